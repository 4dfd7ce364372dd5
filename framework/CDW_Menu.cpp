/*
 * Builds, changes and pops up platform menus through a MenuRef that the wrapper holds but does not
 * release. Create, LoadFromNib or AttachMenuRef must supply that reference first; without one
 * there are no items to find. Calls that accept either a command ID or an index go through
 * ItemNumber, which turns both into the platform's 1-based item number, with 0 for not found. Item
 * texts pass through WithCF, which owns the temporary CFString. A list of heap-allocated records,
 * filled by CreateItemRecords, runs parallel to the items and holds their icons.
 */
#include "framework/CDW_Menu.h"

#include <cstring>

#include "framework/InterfaceBundle.h"
#include "windowing/Menus.h"

namespace {
// Runs call with a temporary CFString made from text, null counting as empty, and releases the
// string afterwards. The callback is a plain function pointer, so callers pass their arguments as
// a struct on the stack through data; that works because call runs before this returns.
bool WithCF(const char* text, OSStatus (*call)(CFStringRef, void*), void* data) {
  CDW_String s(text ? text : "");
  CFStringRef cf = s.CreateCFString();
  if (!cf) return false;
  const bool ok = call(cf, data) == noErr;
  CFRelease(cf);
  return ok;
}

}  // namespace

bool LoadMenuBar(const char* name) {
  GetMainNibRef();
  if (SetMenuBarByName(name) != noErr) return false;
  // This system has no application menu of its own: Quit and Preferences stay in the program's
  // menus, where the interface file puts them.
  return true;
}

// An unknown menu ID leaves the wrapper with whatever menu it had, and the caller is not told.
void TDW_MenuBar::AttachMenu(CDW_Menu& menu, MenuID menuId) {
  if (MenuRef m = GetMenuHandle(menuId)) menu.AttachMenuRef(m);
}

MenuRef TDW_MenuBar::GetMenu(MenuID menuId) { return GetMenuHandle(menuId); }

CDW_Menu::CDW_Menu(MenuRef menu) : icon_(1) {
  if (menu) AttachMenuRef(menu);
}

CDW_Menu::~CDW_Menu() {
  for (MENU_ITEM_DRAW* r : records_) delete r;
  records_.clear();
}

// Gives the reference to the caller; afterwards CountItems answers 0 and ItemNumber finds nothing
// until another menu is attached.
MenuRef CDW_Menu::Detach() {
  MenuRef menu = menu_;
  menu_ = nullptr;
  return menu;
}

// Only the reference is stored: a menu held before is replaced without being released.
void CDW_Menu::AttachMenuRef(MenuRef menu) {
  menu_ = menu;
  attached_ = true;
}

bool CDW_Menu::Create(MenuID menuId, const char* title) {
  std::strncpy(title_, title ? title : "", 255);
  title_[255] = '\0';
  // NewMenu takes a Pascal string: a length byte, then the characters without a terminator. The
  // length must fit one byte, hence the cut to 255 above; "File" gives pascal[0] = 4 and the
  // letters in bytes 1 to 4.
  unsigned char pascal[256];
  pascal[0] = static_cast<unsigned char>(std::strlen(title_));
  std::memcpy(pascal + 1, title_, pascal[0]);
  MenuRef menu = NewMenu(menuId, pascal);
  if (!menu) return false;
  AttachMenuRef(menu);
  return true;
}

bool CDW_Menu::LoadFromNib(TDW_NibRef*, const char* name) {
  MenuRef menu = nullptr;
  if (CreateMenuByName(name, &menu) != noErr) return false;
  AttachMenuRef(menu);
  return true;
}

int CDW_Menu::CountItems() { return menu_ ? CountMenuItems(menu_) : 0; }

int CDW_Menu::IndexOfCommand(std::uint32_t commandId) {
  // 0-based position of the item, like every other index of this class.
  const int count = CountItems();
  // The first match wins when several items share the command. Without a menu the count is 0, so
  // the answer is -1.
  for (int i = 0; i < count; ++i) {
    MenuCommand command = 0;
    if (GetMenuItemCommandID(menu_, MenuItemIndex(i + 1), &command) == noErr && command == commandId) return i;
  }
  return -1;
}

MenuItemIndex CDW_Menu::ItemNumber(std::uint32_t commandOrIndex, bool byIndex) {
  if (!menu_) return 0;
  // The index is unsigned, so a negative one passed by a caller becomes huge and fails the range
  // test. With three items, index 2 gives item 3 and index 3 gives 0.
  if (byIndex) return commandOrIndex < CountMenuItems(menu_) ? MenuItemIndex(commandOrIndex + 1) : 0;
  MenuRef found = nullptr;
  MenuItemIndex index = 0;
  // The platform search also descends into submenus. A match there is refused, because its item
  // number would address an unrelated item of this menu.
  if (GetIndMenuItemWithCommandID(menu_, commandOrIndex, 1, &found, &index) != noErr || found != menu_) return 0;
  return index;
}

// True means the item could be queried, not that it has a submenu: for an item without one, target
// stays as it was.
bool CDW_Menu::GetSubmenu(int index, CDW_Menu& target) {
  if (!menu_ || index < 0) return false;
  MenuRef sub = nullptr;
  if (GetMenuItemHierarchicalMenu(menu_, MenuItemIndex(index + 1), &sub) != noErr) return false;
  if (sub) target.AttachMenuRef(sub);
  return true;
}

// The new item goes behind platform item number afterIndex, so it ends up at 0-based index
// afterIndex: 0 puts it first, 2 puts it between the old indexes 1 and 2.
bool CDW_Menu::InsertItem(int afterIndex, std::uint32_t commandId, const char* text, std::uint8_t, std::uint16_t,
                          bool) {
  if (!menu_ || afterIndex < 0) return false;
  struct Args {
    MenuRef menu;
    int after;
    std::uint32_t command;
  } args{menu_, afterIndex, commandId};
  return WithCF(text, [](CFStringRef cf, void* d) {
    auto* a = static_cast<Args*>(d);
    return InsertMenuItemTextWithCFString(a->menu, cf, MenuItemIndex(a->after), 0, a->command);
  }, &args);
}

bool CDW_Menu::AppendItem(std::uint32_t commandId, const char* text, std::uint8_t modifiers, std::uint16_t commandKey,
                          bool virtualKey, bool customDraw) {
  if (!menu_) return false;
  struct Args {
    MenuRef menu;
    std::uint32_t command;
  } args{menu_, commandId};
  if (!WithCF(text, [](CFStringRef cf, void* d) {
        auto* a = static_cast<Args*>(d);
        return AppendMenuItemTextWithCFString(a->menu, cf, 0, a->command, nullptr);
      }, &args))
    return false;
  // The item just appended is the last one, so the count is its number. This must be read before
  // anything else is added.
  const MenuItemIndex item = CountMenuItems(menu_);
  if (commandKey) SetMenuItemCommandKey(menu_, item, virtualKey, commandKey);
  if (modifiers) SetMenuItemModifiers(menu_, item, modifiers);
  if (customDraw) ChangeMenuItemAttributes(menu_, item, kMenuItemAttrCustomDraw, 0);
  return true;
}

bool CDW_Menu::AppendItem(std::uint32_t commandId, const CDW_String& text, std::uint8_t modifiers,
                          std::uint16_t commandKey, bool virtualKey, bool customDraw) {
  return AppendItem(commandId, text.GetText(), modifiers, commandKey, virtualKey, customDraw);
}

bool CDW_Menu::AppendSeparator() {
  if (!menu_) return false;
  return AppendMenuItemTextWithCFString(menu_, nullptr, kMenuItemAttrSeparator, 0, nullptr) == noErr;
}

bool CDW_Menu::RemoveItem(std::uint32_t commandOrIndex, bool byIndex) {
  const MenuItemIndex item = ItemNumber(commandOrIndex, byIndex);
  if (!item) return false;
  DeleteMenuItem(menu_, item);
  return true;
}

bool CDW_Menu::RemoveLastItem() {
  const int count = CountItems();
  if (count == 0) return false;
  DeleteMenuItem(menu_, MenuItemIndex(count));
  return true;
}

bool CDW_Menu::RemoveAll() {
  // Item 1 is deleted n times, since the remaining items move up after each deletion; counting
  // upwards would skip items.
  for (int n = CountItems(); n > 0; --n) DeleteMenuItem(menu_, 1);
  for (MENU_ITEM_DRAW* r : records_) delete r;
  records_.clear();
  return true;
}

bool CDW_Menu::UncheckAll() {
  const int count = CountItems();
  for (int i = 1; i <= count; ++i) CheckMenuItem(menu_, MenuItemIndex(i), false);
  return true;
}

bool CDW_Menu::CheckItem(std::uint32_t commandOrIndex, bool byIndex, bool check) {
  const MenuItemIndex item = ItemNumber(commandOrIndex, byIndex);
  if (!item) return false;
  CheckMenuItem(menu_, item, check);
  return true;
}

bool CDW_Menu::EnableItem(std::uint32_t commandOrIndex, bool byIndex, bool enable) {
  if (!menu_) return false;
  if (!byIndex) {
    // Checked first because the enable and disable calls report nothing: a command that is
    // missing, or present only in a submenu, answers false here.
    if (!ItemNumber(commandOrIndex, false)) return false;
    if (enable)
      EnableMenuCommand(menu_, commandOrIndex);
    else
      DisableMenuCommand(menu_, commandOrIndex);
    return true;
  }
  const MenuItemIndex item = ItemNumber(commandOrIndex, true);
  if (!item) return false;
  if (enable)
    EnableMenuItem(menu_, item);
  else
    DisableMenuItem(menu_, item);
  return true;
}

bool CDW_Menu::EnableAll(bool enable) {
  if (!menu_) return false;
  // Item 0 is the menu as a whole; the items keep their own states.
  if (enable)
    EnableMenuItem(menu_, 0);
  else
    DisableMenuItem(menu_, 0);
  return true;
}

bool CDW_Menu::SetItemText(const char* text, std::uint32_t commandOrIndex, bool byIndex) {
  const MenuItemIndex item = ItemNumber(commandOrIndex, byIndex);
  if (!item) return false;
  struct Args {
    MenuRef menu;
    MenuItemIndex item;
  } args{menu_, item};
  return WithCF(text, [](CFStringRef cf, void* d) {
    auto* a = static_cast<Args*>(d);
    return SetMenuItemTextWithCFString(a->menu, a->item, cf);
  }, &args);
}

bool CDW_Menu::SetItemText(const CDW_String& text, std::uint32_t commandOrIndex, bool byIndex) {
  return SetItemText(text.GetText(), commandOrIndex, byIndex);
}

bool CDW_Menu::SetItemTextById(int stringId, std::uint32_t commandOrIndex, bool byIndex) {
  CDW_String text(stringId);
  return SetItemText(text.GetText(), commandOrIndex, byIndex);
}

std::int32_t CDW_Menu::PopUp(int x, int y) {
  if (!menu_) return -1;
  MenuCommand command = 0;
  // The platform call takes the vertical coordinate first. Both are narrowed to 16 bits, so they
  // must lie between -32768 and 32767.
  if (PopUpMenuSelectCommand(menu_, SInt16(y), SInt16(x), &command) != noErr) return -1;
  return std::int32_t(command);
}

// Existing records keep their place and contents: with two records and five items, three are
// added. It must run before SetItemIcon, which refuses an index that has no record.
void CDW_Menu::CreateItemRecords() {
  const int count = CountItems();
  for (int i = int(records_.size()); i < count; ++i) records_.push_back(new MENU_ITEM_DRAW);
}

bool CDW_Menu::SetItemIcon(const char* iconFileName, int index) {
  if (index < 0 || index >= int(records_.size())) return false;
  TDW_Icon& icon = records_[std::size_t(index)]->icon;
  const bool loaded = icon.LoadPng(iconFileName, 0);
  if (cairo_surface_t* image = icon.GetDrawImage()) {
    // Drawing still pending in cairo has to reach the pixel memory before the raw data is read
    // below.
    cairo_surface_flush(image);
    SetMenuItemIconPixels(menu_, MenuItemIndex(index + 1), cairo_image_surface_get_width(image),
                          cairo_image_surface_get_height(image), cairo_image_surface_get_stride(image),
                          cairo_image_surface_get_data(image));
  }
  return loaded;
}
