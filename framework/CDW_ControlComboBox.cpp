/*
 * Builds a combo box from two controls: an edit box for the text and a narrow pop-up button, the
 * arrow, for the list. The inherited control_ is the arrow, while position, height and text are
 * those of edit_. Choosing an item changes the pop-up's value, and HandleChoice then copies the
 * item's text into the edit box. Items live in menu_, and each change to them goes through Commit
 * so that the pop-up's range follows. The menu is disposed here only if ownsMenu_ says it was made
 * here.
 */
#include "framework/CDW_ControlComboBox.h"

#include <cstdlib>
#include <string>

#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/Menus.h"

namespace {
constexpr int kArrowWidth = 22;
constexpr MenuID kComboMenuId = 9999;
constexpr size_t kItemTextMax = 255;

// At most 255 bytes, cut at a character boundary so the text stays valid UTF-8.
std::string ItemText(const char* text) {
  std::string s(text ? text : "");
  if (s.size() <= kItemTextMax) return s;
  // s[end] is the first byte to be cut. If it continues a character, the cut moves back to where
  // that character starts. With 254 ASCII bytes and then a two-byte character, byte 255 is a
  // continuation, so the cut falls at 254 and the whole character is dropped.
  size_t end = kItemTextMax;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}
}  // namespace

CDW_ControlComboBox::~CDW_ControlComboBox() { CDW_ControlComboBox::DestroyControl(); }

bool CDW_ControlComboBox::DestroyControl() {
  if (handler_) {
    RemoveEventHandler(handler_);
    handler_ = nullptr;
  }
  // Runs before the base destroys the control, because an owned menu is first taken off the pop-up
  // through control_.
  DropMenu();
  return CDW_Control::DestroyControl();
}

void CDW_ControlComboBox::DropMenu() {
  // A menu read from a bound pop-up stays the pop-up's; only one made here is disposed here.
  if (ownsMenu_ && menu_) {
    MenuRef none = nullptr;
    if (control_) SetControlData(control_, 0, kControlPopupButtonMenuHandleTag, sizeof none, &none);
    DisposeMenu(menu_);
  }
  menu_ = nullptr;
  ownsMenu_ = false;
}

bool CDW_ControlComboBox::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                         const char* text) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, text) || !dialog) return false;
  // Rect takes top, left, bottom, right. For a rect from 10 to 110 across, the arrow covers
  // 88..110 and the edit box 10..88.
  const Rect arrowBounds{SInt16(rect.top - 2), SInt16(rect.right - kArrowWidth), SInt16(rect.bottom),
                         SInt16(rect.right)};
  CFStringRef title = CFStringCreateWithCString(nullptr, text ? text : "", kCFStringEncodingMacRoman);
  ControlRef popup = nullptr;
  OSStatus status = CreatePopupButtonControl(dialog->GetWindow(), &arrowBounds, title, -12345, true, -1, 0, 0, &popup);
  CFRelease(title);
  if (status != noErr) {
    lastError_ = status;
    return false;
  }
  control_ = popup;
  MenuRef menu = nullptr;
  status = CreateNewMenu(kComboMenuId, 0, &menu);
  if (status != noErr) {
    lastError_ = status;
    DisposeControl(popup);
    control_ = nullptr;
    return false;
  }
  menu_ = menu;
  ownsMenu_ = true;
  SetControlData(control_, 0, kControlPopupButtonMenuHandleTag, sizeof menu, &menu);
  TDW_Rect textRect = rect;
  textRect.right = rect.right - kArrowWidth;
  if (!edit_.Create(dialog, EditBoxId(controlId), textRect, "")) {
    lastError_ = edit_.GetLastError();
    // The menu goes first, as DropMenu still needs control_ to detach it. After the pop-up is
    // disposed, control_ is cleared so that later calls do not use it.
    DropMenu();
    DisposeControl(popup);
    control_ = nullptr;
    return false;
  }
  if (!InstallChoiceHandler(kEventControlValueFieldChanged)) return false;
  return AttachToDialog(dialog, controlId);
}

bool CDW_ControlComboBox::OnAttached() {
  if (owning_ || menu_) return true;  // creation in code has set everything up
  const std::uint32_t editId = EditBoxId(controlId_);
  HIViewRef root = rootView_;
  WindowRef window = window_;
  // The edit box is found through the window by control ID when there is a window, and otherwise
  // through the root view by view ID.
  const bool bound = window ? edit_.AttachByControlId(editId, &window, dialogId_)
                            : edit_.AttachByViewId(editId, &root, dialogId_);
  if (!bound) return false;
  MenuRef menu = nullptr;
  lastError_ = GetControlData(control_, 0, kControlPopupButtonMenuHandleTag, sizeof menu, &menu, nullptr);
  if (lastError_ != noErr || !menu) return false;
  menu_ = menu;
  // This menu came with the pop-up, so DropMenu will only forget it.
  ownsMenu_ = false;
  return InstallChoiceHandler(kEventControlValueFieldChanged);
}

bool CDW_ControlComboBox::InstallChoiceHandler(UInt32 kind) {
  // A handler already in place is kept, so a choice is not handled twice.
  if (handler_) return true;
  const EventTypeSpec types[] = {{kEventClassControl, kind}};
  lastError_ = InstallControlEventHandler(control_, HandleChoice, 1, types, this, &handler_);
  return lastError_ == noErr;
}

OSStatus CDW_ControlComboBox::HandleChoice(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_ControlComboBox*>(data);
  const int item = GetControl32BitValue(self->control_);
  CFStringRef text = nullptr;
  // The pop-up's value is the item number from 1; 0 means nothing is chosen and leaves the text
  // alone.
  if (self->menu_ && item > 0 && CopyMenuItemTextAsCFString(self->menu_, MenuItemIndex(item), &text) == noErr && text) {
    CDW_String chosen;
    chosen.SetFromCFString(text, kCFStringEncodingUTF8);
    CFRelease(text);
    self->edit_.SetText(ItemText(chosen.GetText()).c_str(), true);
  }
  return CallNextEventHandler(next, event);
}

// Gives the pop-up its menu again after a change and fits its range to the items: 1..3 for three
// items, 0..0 for none. Callers must have checked that menu_ is not null.
int CDW_ControlComboBox::Commit() {
  const int count = CountMenuItems(menu_);
  MenuRef menu = menu_;
  SetControlData(control_, 0, kControlPopupButtonMenuHandleTag, sizeof menu, &menu);
  SetControl32BitMinimum(control_, count > 0 ? 1 : 0);
  SetControl32BitMaximum(control_, count);
  return count;
}

// Answers the new number of items, not an index: the third item gives 3, while GetSelection
// reports it as 2. Without a menu the answer is 0.
int CDW_ControlComboBox::AddItem(const char* text) {
  if (!menu_) return 0;
  ScopedCFString cf(ItemText(text).c_str());
  AppendMenuItemTextWithCFString(menu_, cf.get(), 0, 0, nullptr);
  return Commit();
}

int CDW_ControlComboBox::AddItemById(int stringId) {
  CDW_String text(stringId);
  return AddItem(text.GetText());
}

void CDW_ControlComboBox::RemoveAll() {
  if (!menu_) return;
  // Deleted from the last item down, so the numbers of those still to go do not shift.
  for (int n = CountMenuItems(menu_); n > 0; --n) DeleteMenuItem(menu_, MenuItemIndex(n));
  Commit();
}

// Turns the pop-up's count from 1 into an index from 0; value 0, or no control, gives -1. Text
// typed in the edit box plays no part.
int CDW_ControlComboBox::GetSelection() { return control_ ? GetControl32BitValue(control_) - 1 : -1; }

// Writes to the edit control directly, without the 255-byte limit of ItemText and without changing
// the pop-up's selection.
bool CDW_ControlComboBox::SetText(const char* text) {
  if (!text || !edit_.GetControl()) return false;
  return SetControlData(edit_.GetControl(), 0, kControlEditTextTextTag, Size(std::char_traits<char>::length(text)),
                        text) == noErr;
}

bool CDW_ControlComboBox::GetInt(int& value) {
  int checked = 0;
  // The caller's value is written only when the text passes the check, so it keeps its old content
  // on failure.
  if (!edit_.GetIntChecked(checked)) return false;
  value = checked;
  return true;
}

bool CDW_ControlComboBox::GetPosition(int& x, int& y) { return edit_.GetPosition(x, y); }
int CDW_ControlComboBox::GetX() { return edit_.GetX(); }
int CDW_ControlComboBox::GetY() { return edit_.GetY(); }
int CDW_ControlComboBox::GetHeight() { return edit_.GetHeight(); }

// The position of the whole is that of the edit box, and the arrow moves by the same distance.
// With the edit box at 10, 20 and the arrow at 88, 18, Move(30, 25) shifts both by 20, 5 and puts
// the arrow at 108, 23. The old positions must be read before the edit box moves.
bool CDW_ControlComboBox::Move(int x, int y) {
  int ex = 0, ey = 0;
  edit_.GetPosition(ex, ey);
  const int dx = x - ex, dy = y - ey;
  int ax = 0, ay = 0;
  CDW_Control::GetPosition(ax, ay);
  edit_.Move(x, y);
  return CDW_Control::Move(ax + dx, ay + dy);
}

bool CDW_ControlComboBox::SetX(int x) { return Move(x, GetY()); }
bool CDW_ControlComboBox::SetY(int y) { return Move(GetX(), y); }
bool CDW_ControlComboBox::SetHeight(int height) { return edit_.SetHeight(height); }

// Measured from the edit box's left edge to the arrow's right edge: 10 to 110 gives 100.
int CDW_ControlComboBox::GetWidth() {
  Rect arrow;
  CDW_Control::GetBounds(&arrow);
  return arrow.right - edit_.GetX();
}

bool CDW_ControlComboBox::SetWidth(int width) {
  // The edit box takes up the whole difference and the arrow only shifts. Going from 100 to 130,
  // an edit box of 78 grows to 108 and an arrow at 88 moves to 118.
  const int delta = width - GetWidth();
  if (delta == 0) return true;
  int ax = 0, ay = 0;
  CDW_Control::GetPosition(ax, ay);
  edit_.SetWidth(edit_.GetWidth() + delta);
  return CDW_Control::Move(ax + delta, ay);
}

// The height is left unchanged if setting the width fails.
bool CDW_ControlComboBox::SetSize(int width, int height) { return SetWidth(width) && SetHeight(height); }

bool CDW_ControlComboBox::Redraw() {
  edit_.Redraw();
  return CDW_Control::Redraw();
}

bool CDW_ControlComboBox::Show(bool show) {
  edit_.Show(show);
  return CDW_Control::Show(show);
}

bool CDW_ControlComboBox::Enable(bool enable) {
  // Both results are taken before they are combined, so a failure in the edit box does not keep
  // the arrow from being switched.
  const bool inner = edit_.Enable(enable);
  const bool arrow = CDW_Control::Enable(enable);
  return inner && arrow;
}
