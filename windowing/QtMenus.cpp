// Menus on QMenu, the menu bar, and menus and menu bars from interface files.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <algorithm>

#include "windowing/InterfaceBuilder.h"
#include "windowing/Menus.h"
#include "windowing/NibFile.h"
#include "windowing/QtApplication.h"
#include "windowing/QtWindowWidget.h"

// Carries a Carbon-style menu interface on Qt: a MenuRef is a heap record that owns one QMenu, and
// its items are QActions that also hold a command code and attribute bits. Menus come from calls
// or from interface files, and the menu bar is one shared list from which the windows' QMenuBars
// are refilled. A chosen item travels from QMenu::triggered to a command event sent to the user
// focus target, while a pop-up returns its choice to the caller. Handles are checked against the
// live registry before they are used, and items are addressed by 1-based position.
struct OpaqueMenuRef {
  MenuID id = 0;
  QMenu* menu = nullptr;               // owned
  std::vector<MenuRef> ownedSubmenus;  // built with this menu from the interface file
  OpaqueEventTargetRef target;
  bool poppedUp = false;  // a pop-up answers its choice instead of sending it
};

namespace {
// The bar's menus in display order. DisposeMenu takes a menu out of this list, so code that
// disposes several of them must loop over a copy.
std::vector<MenuRef> gMenuBar;
// Counts child elements over a whole interface-file build, nested menus and separators included:
// the 1000th passes, the 1001st fails the build.
constexpr int kMaxMenuItems = 1000;
// The top menu is depth 0, so depths 0 to 8 are accepted. Searches use the same bound, which also
// ends the recursion if a menu was attached below itself.
constexpr int kMaxMenuDepth = 8;

bool IsLiveMenu(MenuRef menu) { return IsLive(menu); }

// An item's command and attributes are fields of its action: as two named properties they cost
// every one of the start's 700 items a property table of its own.
class KoltMenuAction : public QAction {
 public:
  KoltMenuAction(const QString& text, QObject* parent) : QAction(text, parent) {}
  MenuCommand command = 0;
  UInt32 attributes = 0;
};

// Null for a null action or one that NewItem did not make; the readers below then answer 0.
KoltMenuAction* KoltItem(QAction* action) { return dynamic_cast<KoltMenuAction*>(action); }
MenuCommand ItemCommand(QAction* action) {
  const KoltMenuAction* item = KoltItem(action);
  return item != nullptr ? item->command : 0;
}
UInt32 ItemAttributes(QAction* action) {
  const KoltMenuAction* item = KoltItem(action);
  return item != nullptr ? item->attributes : 0;
}

// Turns a 1-based item position into its action, separators counted. With three items, 3 gives
// actions[2], while 0 and 4 give null, which callers report as a missing item.
QAction* ItemAction(MenuRef menu, MenuItemIndex item) {
  if (!IsLiveMenu(menu) || item < 1) return nullptr;
  const QList<QAction*> actions = menu->menu->actions();
  return item <= actions.size() ? actions[item - 1] : nullptr;
}

// Wraps the item in an HICommand and sends it at once. A menu that is popped up sends nothing,
// because PopUpMenuSelectCommand returns the command itself.
void SendMenuCommand(MenuRef menu, QAction* action) {
  if (!IsLiveMenu(menu) || menu->poppedUp) return;
  HICommand command;
  command.attributes = kHICommandFromMenu;
  command.commandID = ItemCommand(action);
  command.menuRef = menu;
  // indexOf counts from 0 and answers -1 for an action not in this menu, so the event carries a
  // 1-based index, or 0 when there is none.
  command.menuItemIndex = MenuItemIndex(menu->menu->actions().indexOf(action) + 1);
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  // A handler may dispose the menu during this call; after it only the event is touched.
  SendEventToEventTarget(e, GetUserFocusEventTarget());
  ReleaseEvent(e);
}

// Makes the item but does not place it: the caller adds or inserts it. The QMenu is its parent,
// which frees it with the menu and lets SendItemsOfMenu tell whose item it is.
QAction* NewItem(MenuRef menu, const QString& text, UInt32 attributes, MenuCommand command) {
  auto* action = new KoltMenuAction(text, menu->menu);
  action->command = command;
  action->attributes = attributes;
  action->setSeparator(attributes & kMenuItemAttrSeparator);
  action->setEnabled(!(attributes & kMenuItemAttrDisabled));
  return action;
}

// One connection per menu instead of one per item. A menu also hears the items of the submenus it
// opened: each item is sent by the menu that owns it.
void SendItemsOfMenu(MenuRef menu) {
  QObject::connect(menu->menu, &QMenu::triggered, [menu](QAction* action) {
    if (action == nullptr || action->parent() != menu->menu || KoltItem(action) == nullptr) return;
    // Marks belong to the program: undo Qt's own toggle, the command sets the mark it wants.
    if (action->isCheckable()) action->setChecked(!action->isChecked());
    // By now the mark is back as it was before the click, so a handler that asks IsMenuItemChecked
    // about a checked item still gets true.
    SendMenuCommand(menu, action);
  });
}

// Depth-first search in display order, testing an item before its submenu. instance is shared by
// reference and counts down over all levels: to find instance 2 with one match in a submenu and
// one after it, the first lowers it to 1 and the second to 0, which is the hit. It must start at 1
// or more.
bool FindCommand(MenuRef menu, MenuCommand command, UInt32& instance, MenuRef* outMenu, MenuItemIndex* outIndex,
                 int depth) {
  if (!IsLiveMenu(menu) || depth > kMaxMenuDepth) return false;
  const QList<QAction*> actions = menu->menu->actions();
  for (int i = 0; i < actions.size(); ++i) {
    if (ItemCommand(actions[i]) == command && --instance == 0) {
      if (outMenu) *outMenu = menu;
      if (outIndex) *outIndex = MenuItemIndex(i + 1);
      return true;
    }
    if (QMenu* sub = actions[i]->menu()) {
      // NewMenuRecord stored the record's address in this property. DisposeMenu frees the record
      // while its QMenu still waits for deletion, so the address may be stale; the recursive call
      // tests it before reading through it.
      auto* subRef = reinterpret_cast<MenuRef>(sub->property("koltMenu").value<quintptr>());
      if (FindCommand(subRef, command, instance, outMenu, outIndex, depth + 1)) return true;
    }
  }
  return false;
}

// Tests the menu itself, then its submenus in item order, so the first of several menus with the
// same id wins.
MenuRef FindMenuId(MenuRef menu, MenuID id, int depth) {
  if (!IsLiveMenu(menu) || depth > kMaxMenuDepth) return nullptr;
  if (menu->id == id) return menu;
  for (QAction* a : menu->menu->actions())
    if (QMenu* sub = a->menu())
      if (MenuRef found = FindMenuId(reinterpret_cast<MenuRef>(sub->property("koltMenu").value<quintptr>()), id, depth + 1))
        return found;
  return nullptr;
}

// Common constructor of all menu records. A QMenu is a widget, so callers must have run
// EnsureQtApplication first. It gets no parent here; DisposeMenu is what frees it.
MenuRef NewMenuRecord(MenuID id, const QString& title) {
  auto* m = new OpaqueMenuRef;
  m->id = id;
  m->menu = new QMenu(title);
  // The way back from a QMenu reached through an item to its record.
  m->menu->setProperty("koltMenu", QVariant::fromValue(quintptr(m)));
  SendItemsOfMenu(m);
  m->target.kind = OpaqueEventTargetRef::kMenu;
  m->target.menu = m;
  // The registry holds a pointer into the record, so the record must stay at this address until
  // DisposeMenu unregisters it.
  RegisterTarget(&m->target);
  RegisterLive(m);
  return m;
}

// Builds a menu element: <menu id title> with <item>, <separator/> and nested <menu>.
MenuRef BuildMenu(const CDW_XmlNode& node, int depth, int& count) {
  if (depth > kMaxMenuDepth) return nullptr;
  MenuRef menu = NewMenuRecord(MenuID(AttrInt(node, "id", 0)), QString::fromStdString(Attr(node, "title")));
  CDW_XmlNodeList children;
  node.GetChildren(children);
  for (int i = 0; i < children.GetCount(); ++i) {
    CDW_XmlNode child;
    children.GetAt(i, child);
    const std::string name = ElementName(child);
    // count is shared with the nested calls and rises before the name is looked at, so elements of
    // unknown names use up the limit too.
    if (++count > kMaxMenuItems) {
      // Submenus finished so far are in ownedSubmenus and go with the menu. The null result makes
      // each outer level do the same, so a failed build leaves no partial menu behind.
      DisposeMenu(menu);
      return nullptr;
    }
    if (name == "separator") {
      menu->menu->addAction(NewItem(menu, {}, kMenuItemAttrSeparator, 0));
    } else if (name == "item") {
      UInt32 command = 0;
      // One command that cannot be parsed fails the whole build, not just its item.
      if (!ParseFourCC(Attr(child, "command"), command)) {
        DisposeMenu(menu);
        return nullptr;
      }
      QAction* a = NewItem(menu, QString::fromStdString(Attr(child, "title")),
                           AttrBool(child, "enabled", true) ? 0u : UInt32(kMenuItemAttrDisabled), command);
      menu->menu->addAction(a);
      const std::string key = Attr(child, "key");
      if (!key.empty()) {
        // Builds Qt's portable text form: key "S" with shift set gives "Ctrl+Shift+S". Qt's Ctrl
        // stands for the Command key on macOS.
        QString shortcut = "Ctrl+";
        if (AttrBool(child, "shift", false)) shortcut += "Shift+";
        if (AttrBool(child, "alt", false)) shortcut += "Alt+";
        a->setShortcut(QKeySequence(shortcut + QString::fromStdString(key)));
      }
      if (AttrBool(child, "checked", false)) {
        // Must come before the mark, as only a checkable action shows one.
        a->setCheckable(true);
        a->setChecked(true);
      }
      // A submenu is a <menu> inside the item.
      CDW_XmlNodeList inner;
      child.GetChildren(inner);
      for (int j = 0; j < inner.GetCount(); ++j) {
        CDW_XmlNode sub;
        inner.GetAt(j, sub);
        // Other elements inside an item are skipped, and the break below lets only the first menu
        // count.
        if (ElementName(sub) != "menu") continue;
        MenuRef subMenu = BuildMenu(sub, depth + 1, count);
        if (!subMenu) {
          DisposeMenu(menu);
          return nullptr;
        }
        // The item's text replaces whatever title the nested menu element gave.
        subMenu->menu->setTitle(a->text());
        a->setMenu(subMenu->menu);
        // QAction::setMenu does not take ownership, so the record is kept here for DisposeMenu.
        menu->ownedSubmenus.push_back(subMenu);
        break;
      }
    }
  }
  return menu;
}
}  // namespace

// The target lies inside the record and is valid only until DisposeMenu.
EventTargetRef GetMenuEventTarget(MenuRef menu) { return IsLiveMenu(menu) ? &menu->target : nullptr; }

// The unnamed attributes argument is ignored. On success the caller owns the menu and ends it with
// DisposeMenu.
OSStatus CreateNewMenu(MenuID menuID, UInt32, MenuRef* outMenu) {
  if (!outMenu || !EnsureQtApplication()) return paramErr;
  *outMenu = NewMenuRecord(menuID, {});
  return noErr;
}

MenuRef NewMenu(MenuID menuID, const unsigned char* pascalTitle) {
  if (!EnsureQtApplication()) return nullptr;
  QString title;
  // A Pascal string starts with its length and has no terminator: the bytes 4, F, i, l, e give
  // "File". The text is read as UTF-8.
  if (pascalTitle) title = QString::fromUtf8(reinterpret_cast<const char*>(pascalTitle + 1), pascalTitle[0]);
  return NewMenuRecord(menuID, title);
}

// Frees the record, its QMenu and the submenus built with it from an interface file. Submenus
// attached through SetMenuItemHierarchicalMenu are left to their owner. A handle that is no longer
// live is ignored, so a submenu disposed earlier does no harm in the loop.
void DisposeMenu(MenuRef menu) {
  if (!IsLiveMenu(menu)) return;
  for (MenuRef sub : menu->ownedSubmenus) DisposeMenu(sub);
  gMenuBar.erase(std::remove(gMenuBar.begin(), gMenuBar.end(), menu), gMenuBar.end());
  // Both registrations must end before the delete, or lookups would reach freed memory.
  UnregisterLive(menu);
  UnregisterTarget(&menu->target);
  // Deferred, because a command handler may dispose the menu while its QMenu is still emitting the
  // signal that led there.
  menu->menu->deleteLater();
  delete menu;
}

MenuID GetMenuID(MenuRef menu) { return IsLiveMenu(menu) ? menu->id : 0; }

OSStatus SetMenuTitleWithCFString(MenuRef menu, CFStringRef title) {
  if (!IsLiveMenu(menu)) return paramErr;
  menu->menu->setTitle(QStringFromCF(title));
  return noErr;
}

OSStatus CopyMenuTitleAsCFString(MenuRef menu, CFStringRef* outTitle) {
  if (!IsLiveMenu(menu) || !outTitle) return paramErr;
  *outTitle = CFStringFromQ(menu->menu->title());
  return noErr;
}

UInt16 CountMenuItems(MenuRef menu) { return IsLiveMenu(menu) ? UInt16(menu->menu->actions().size()) : 0; }

// instance counts from 1. A null menu searches the whole bar from left to right, with the
// countdown carried from menu to menu: if the first menu holds one match, instance 2 is the first
// match after it. Either output may be null.
OSStatus GetIndMenuItemWithCommandID(MenuRef menu, MenuCommand command, UInt32 instance, MenuRef* outMenu,
                                     MenuItemIndex* outIndex) {
  if (instance == 0) return paramErr;
  if (menu) return FindCommand(menu, command, instance, outMenu, outIndex, 0) ? noErr : menuItemNotFoundErr;
  for (MenuRef m : gMenuBar)
    if (FindCommand(m, command, instance, outMenu, outIndex, 0)) return noErr;
  return menuItemNotFoundErr;
}

OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand* outCommand) {
  QAction* a = ItemAction(menu, item);
  if (!a || !outCommand) return menuItemNotFoundErr;
  *outCommand = ItemCommand(a);
  return noErr;
}

OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand command) {
  QAction* a = ItemAction(menu, item);
  if (!a) return menuItemNotFoundErr;
  // An action of another type has no field for a command.
  KoltMenuAction* itemAction = KoltItem(a);
  if (itemAction == nullptr) return menuItemNotFoundErr;
  itemAction->command = command;
  return noErr;
}

OSStatus AppendMenuItemTextWithCFString(MenuRef menu, CFStringRef text, UInt32 attributes, MenuCommand command,
                                        MenuItemIndex* outNewItem) {
  if (!IsLiveMenu(menu)) return paramErr;
  menu->menu->addAction(NewItem(menu, QStringFromCF(text), attributes, command));
  // The item was added last, so the new count is its index.
  if (outNewItem) *outNewItem = CountMenuItems(menu);
  return noErr;
}

OSStatus InsertMenuItemTextWithCFString(MenuRef menu, CFStringRef text, MenuItemIndex afterItem, UInt32 attributes,
                                        MenuCommand command) {
  if (!IsLiveMenu(menu)) return paramErr;
  // Inserting after item 1 means before item 2, and afterItem 0 puts the new item first. With
  // three items, afterItem 3 looks up item 4 and gets null, for which insertAction appends. Later
  // items move up by one index.
  QAction* before = ItemAction(menu, MenuItemIndex(afterItem + 1));
  menu->menu->insertAction(before, NewItem(menu, QStringFromCF(text), attributes, command));
  return noErr;
}

void DeleteMenuItem(MenuRef menu, MenuItemIndex item) {
  if (QAction* a = ItemAction(menu, item)) {
    menu->menu->removeAction(a);
    // removeAction only detaches the item, which would otherwise live as long as its parent QMenu.
    // Deletion is deferred in case the item's own command is running.
    a->deleteLater();
  }
}

OSStatus SetMenuItemTextWithCFString(MenuRef menu, MenuItemIndex item, CFStringRef text) {
  QAction* a = ItemAction(menu, item);
  if (!a) return menuItemNotFoundErr;
  a->setText(QStringFromCF(text));
  return noErr;
}

OSStatus CopyMenuItemTextAsCFString(MenuRef menu, MenuItemIndex item, CFStringRef* outText) {
  QAction* a = ItemAction(menu, item);
  if (!a || !outText) return menuItemNotFoundErr;
  *outText = CFStringFromQ(a->text());
  return noErr;
}

void CheckMenuItem(MenuRef menu, MenuItemIndex item, bool checked) {
  if (QAction* a = ItemAction(menu, item)) {
    // Always checkable, so that an item whose mark starts off still has its mark's place.
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

bool IsMenuItemChecked(MenuRef menu, MenuItemIndex item) {
  QAction* a = ItemAction(menu, item);
  return a && a->isChecked();
}

// Item 0 means the whole menu. Both the QMenu and its menuAction are switched, the latter being
// the entry shown in the bar or a parent menu.
void EnableMenuItem(MenuRef menu, MenuItemIndex item) {
  if (item == 0 && IsLiveMenu(menu))
    menu->menu->setEnabled(true), menu->menu->menuAction()->setEnabled(true);
  else if (QAction* a = ItemAction(menu, item))
    a->setEnabled(true);
}

void DisableMenuItem(MenuRef menu, MenuItemIndex item) {
  if (item == 0 && IsLiveMenu(menu))
    menu->menu->setEnabled(false), menu->menu->menuAction()->setEnabled(false);
  else if (QAction* a = ItemAction(menu, item))
    a->setEnabled(false);
}

// Item 0 asks about the menu as a whole, matching EnableMenuItem and DisableMenuItem.
bool IsMenuItemEnabled(MenuRef menu, MenuItemIndex item) {
  if (item == 0) return IsLiveMenu(menu) && menu->menu->isEnabled();
  QAction* a = ItemAction(menu, item);
  return a && a->isEnabled();
}

namespace {
// Walks the matches by raising instance until the search fails; with two matches the third search
// ends the loop. This works because enabling an item never changes which items match. A null menu
// covers the whole bar.
void SetCommandEnabled(MenuRef menu, MenuCommand command, bool enabled) {
  for (UInt32 instance = 1;; ++instance) {
    MenuRef found = nullptr;
    MenuItemIndex index = 0;
    if (GetIndMenuItemWithCommandID(menu, command, instance, &found, &index) != noErr) return;
    if (QAction* a = ItemAction(found, index)) a->setEnabled(enabled);
  }
}
}  // namespace

void EnableMenuCommand(MenuRef menu, MenuCommand command) { SetCommandEnabled(menu, command, true); }
void DisableMenuCommand(MenuRef menu, MenuCommand command) { SetCommandEnabled(menu, command, false); }

// Looks at the first match only, and answers false when there is none.
bool IsMenuCommandEnabled(MenuRef menu, MenuCommand command) {
  MenuRef found = nullptr;
  MenuItemIndex index = 0;
  if (GetIndMenuItemWithCommandID(menu, command, 1, &found, &index) != noErr) return false;
  return IsMenuItemEnabled(found, index);
}

OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, UInt32 set, UInt32 clear) {
  QAction* a = ItemAction(menu, item);
  if (!a) return menuItemNotFoundErr;
  // clear is applied last, so a bit named in both arguments ends up off.
  const UInt32 attributes = (ItemAttributes(a) | set) & ~clear;
  if (KoltMenuAction* itemAction = KoltItem(a)) itemAction->attributes = attributes;
  a->setSeparator(attributes & kMenuItemAttrSeparator);
  // The enabled state is touched only when the caller names that bit. EnableMenuItem and
  // DisableMenuItem do not update the stored attributes, so applying them each time would undo
  // those calls.
  if ((set | clear) & kMenuItemAttrDisabled) a->setEnabled(!(attributes & kMenuItemAttrDisabled));
  return noErr;
}

OSStatus GetMenuItemAttributes(MenuRef menu, MenuItemIndex item, UInt32* outAttributes) {
  QAction* a = ItemAction(menu, item);
  if (!a || !outAttributes) return menuItemNotFoundErr;
  *outAttributes = ItemAttributes(a);
  return noErr;
}

OSStatus SetMenuItemCommandKey(MenuRef menu, MenuItemIndex item, bool virtualKey, UInt16 key) {
  QAction* a = ItemAction(menu, item);
  // Only character keys are supported; a missing item is reported ahead of that.
  if (!a || virtualKey) return a ? paramErr : menuItemNotFoundErr;
  // Replaces the whole shortcut, earlier modifiers included, so SetMenuItemModifiers has to be
  // called after this.
  a->setShortcut(QKeySequence(QString("Ctrl+") + QChar(key)));
  return noErr;
}

OSStatus SetMenuItemModifiers(MenuRef menu, MenuItemIndex item, UInt8 modifiers) {
  QAction* a = ItemAction(menu, item);
  if (!a) return menuItemNotFoundErr;
  // Without a key there is nothing to modify, and the modifiers are not remembered for a key set
  // later.
  if (a->shortcut().isEmpty()) return noErr;
  QKeyCombination combination = a->shortcut()[0];
  // The modifiers are rebuilt, not added to the old ones, and Command is implied unless switched
  // off. Shift alone turns Ctrl+S into Ctrl+Shift+S.
  Qt::KeyboardModifiers m = (modifiers & kMenuNoCommandModifier) ? Qt::NoModifier : Qt::ControlModifier;
  if (modifiers & kMenuShiftModifier) m |= Qt::ShiftModifier;
  if (modifiers & kMenuOptionModifier) m |= Qt::AltModifier;
  if (modifiers & kMenuControlModifier) m |= Qt::MetaModifier;
  a->setShortcut(QKeySequence(QKeyCombination(m, combination.key())));
  return noErr;
}

OSStatus SetMenuItemIconFromFile(MenuRef menu, MenuItemIndex item, const char* imagePath) {
  QAction* a = ItemAction(menu, item);
  if (!a || !imagePath) return menuItemNotFoundErr;
  QPixmap pixmap;
  if (!pixmap.load(QString::fromUtf8(imagePath))) return paramErr;
  a->setIcon(QIcon(pixmap));
  return noErr;
}

OSStatus SetMenuItemIconPixels(MenuRef menu, MenuItemIndex item, int width, int height, int stride,
                               const unsigned char* pixels) {
  QAction* a = ItemAction(menu, item);
  if (!a) return menuItemNotFoundErr;
  // A pixel takes 4 bytes, so a row 16 pixels wide needs a stride of at least 64.
  if (!pixels || width <= 0 || height <= 0 || stride < width * 4) return paramErr;
  // This QImage only wraps the caller's buffer; the copy below frees the icon from the buffer's
  // lifetime.
  const QImage image(pixels, width, height, stride, QImage::Format_ARGB32_Premultiplied);
  a->setIcon(QIcon(QPixmap::fromImage(image.copy())));
  return noErr;
}

// An item without a submenu is no error: the result is noErr with a null submenu.
OSStatus GetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex item, MenuRef* outSubmenu) {
  QAction* a = ItemAction(menu, item);
  if (!a || !outSubmenu) return menuItemNotFoundErr;
  *outSubmenu = a->menu() ? reinterpret_cast<MenuRef>(a->menu()->property("koltMenu").value<quintptr>()) : nullptr;
  return noErr;
}

OSStatus SetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex item, MenuRef submenu) {
  QAction* a = ItemAction(menu, item);
  if (!a) return menuItemNotFoundErr;
  // A null or disposed submenu detaches the present one. The caller keeps ownership, and the
  // submenu's title stays as it is.
  a->setMenu(IsLiveMenu(submenu) ? submenu->menu : nullptr);
  return noErr;
}

OSStatus PopUpMenuSelectCommand(MenuRef menu, SInt16 top, SInt16 left, MenuCommand* outCommand) {
  if (!IsLiveMenu(menu)) return paramErr;
  // The chosen item's command is returned, not sent.
  menu->poppedUp = true;
  // exec runs its own event loop until the menu closes. QPoint takes x first, hence left before
  // top.
  QAction* chosen = menu->menu->exec(QPoint(left, top));
  // The menu may have been disposed inside that loop, so it is tested again before the write.
  if (IsLiveMenu(menu)) menu->poppedUp = false;
  if (!chosen) return userCanceledErr;
  if (outCommand) *outCommand = ItemCommand(chosen);
  return noErr;
}

// Searches the bar and its submenus; a menu attached to neither is not found, even if it is live.
MenuRef GetMenuHandle(MenuID menuID) {
  for (MenuRef m : gMenuBar)
    if (MenuRef found = FindMenuId(m, menuID, 0)) return found;
  return nullptr;
}

UInt16 CountMenuBarMenus() { return UInt16(gMenuBar.size()); }
// index counts from 0 here, unlike item indexes.
MenuRef GetMenuBarMenu(UInt16 index) { return index < gMenuBar.size() ? gMenuBar[index] : nullptr; }

// The bar only borrows the QMenus, so clearing it deletes none and several windows can show the
// same ones.
void FillMenuBar(QMenuBar* bar) {
  if (!bar) return;
  bar->clear();
  for (MenuRef m : gMenuBar) bar->addMenu(m->menu);
}

// Has to follow a replacement of gMenuBar, as the windows' bars keep their own entries.
void RebuildMenuBars() {
  for (WindowRef w : LiveWindows())
    if (IsLive(w) && w->menuBar) FillMenuBar(w->menuBar);
}

void ClearMenuBar() {
  // The bars are emptied before the menus go, so no window shows a menu being disposed; the copy
  // keeps the handles for that last step.
  const std::vector<MenuRef> menus = gMenuBar;
  gMenuBar.clear();
  RebuildMenuBars();
  for (MenuRef m : menus) DisposeMenu(m);
}

OSStatus CreateMenuFromNib(IBNibRef nib, CFStringRef name, MenuRef* outMenu) {
  if (!nib || !name || !outMenu) return paramErr;
  if (!EnsureQtApplication()) return eventInternalErr;
  CDW_XmlReader reader;
  CDW_XmlNode root;
  if (!LoadNibObject(nib, QStringFromCF(name).toStdString(), reader, root)) return kIBCarbonRuntimeCantFindObject;
  if (ElementName(root) != "menu") return kIBCarbonRuntimeObjectNotOfRequestedType;
  int count = 0;
  MenuRef menu = BuildMenu(root, 0, count);
  // Any build failure, such as a bad command or too many items, gets this same code, and outMenu
  // stays untouched.
  if (!menu) return kIBCarbonRuntimeCantFindObject;
  *outMenu = menu;
  return noErr;
}

OSStatus SetMenuBarFromNib(IBNibRef nib, CFStringRef name) {
  if (!nib || !name) return paramErr;
  if (!EnsureQtApplication()) return eventInternalErr;
  CDW_XmlReader reader;
  CDW_XmlNode root;
  if (!LoadNibObject(nib, QStringFromCF(name).toStdString(), reader, root)) return kIBCarbonRuntimeCantFindObject;
  if (ElementName(root) != "menubar") return kIBCarbonRuntimeObjectNotOfRequestedType;
  std::vector<MenuRef> menus;
  CDW_XmlNodeList children;
  root.GetChildren(children);
  // One count for the entire bar, so the item limit applies to all its menus together.
  int count = 0;
  for (int i = 0; i < children.GetCount(); ++i) {
    CDW_XmlNode child;
    children.GetAt(i, child);
    if (ElementName(child) != "menu") continue;
    MenuRef menu = BuildMenu(child, 0, count);
    if (!menu) {
      // The menus built so far are dropped, and the bar in use has not been touched yet.
      for (MenuRef m : menus) DisposeMenu(m);
      return kIBCarbonRuntimeCantFindObject;
    }
    menus.push_back(menu);
  }
  // The old bar goes only once the new one is complete.
  ClearMenuBar();
  gMenuBar = menus;
  RebuildMenuBars();
  return noErr;
}

// Chooses the first match as a user would: a disabled item or menu refuses. The trigger passes
// through the QMenu, so the command is sent by the connection made in SendItemsOfMenu.
bool TestChooseMenuCommand(UInt32 command, MenuRef menu) {
  MenuRef found = nullptr;
  MenuItemIndex index = 0;
  if (GetIndMenuItemWithCommandID(menu, command, 1, &found, &index) != noErr) return false;
  QAction* a = ItemAction(found, index);
  if (!a || !a->isEnabled() || !found->menu->isEnabled()) return false;
  a->trigger();
  return true;
}

QMenu* QtMenuOf(MenuRef menu) { return IsLiveMenu(menu) ? menu->menu : nullptr; }
