/*
 * Edits the menu of a pop-up button in place. A change fetches the menu from the control with
 * GetMenu, alters it and passes it to Commit, which hands it back and resets the value range; no
 * copy of the items is kept here. Callers count from 0, while menu items and the control's value
 * count from 1, so the methods convert at the border.
 */
#include "framework/CDW_ControlDropList.h"

#include <algorithm>

#include "framework/ControlCreation.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/Menus.h"

bool CDW_ControlDropList::GetMenu(MenuRef& menu) {
  menu = nullptr;
  lastError_ = GetControlData(control_, 0, kControlPopupButtonMenuHandleTag, sizeof menu, &menu, nullptr);
  return lastError_ == noErr && menu;
}

// An empty menu gets the range 0..0, and GetSelection reads the value 0 as nothing selected.
int CDW_ControlDropList::Commit(MenuRef menu) {
  const int count = CountMenuItems(menu);
  SetControlData(control_, 0, kControlPopupButtonMenuHandleTag, sizeof menu, &menu);
  SetControl32BitMinimum(control_, count > 0 ? 1 : 0);
  SetControl32BitMaximum(control_, count);
  return count;
}

int CDW_ControlDropList::AddItem(const char* text, bool customDrawn) {
  MenuRef menu = nullptr;
  if (!GetMenu(menu)) return -1;
  ScopedCFString cf(text ? text : "");
  AppendMenuItemTextWithCFString(menu, cf.get(), customDrawn ? UInt32(kMenuItemAttrCustomDraw) : 0u, 0, nullptr);
  return Commit(menu);
}

int CDW_ControlDropList::AddItemById(int stringId, bool customDrawn) {
  CDW_String text(stringId);
  return AddItem(text.GetText(), customDrawn);
}

int CDW_ControlDropList::AddSeparator() {
  MenuRef menu = nullptr;
  if (!GetMenu(menu)) return -1;
  ScopedCFString empty("");
  AppendMenuItemTextWithCFString(menu, empty.get(), kMenuItemAttrSeparator, 0, nullptr);
  return Commit(menu);
}

int CDW_ControlDropList::InsertItem(const char* text, int index) {
  MenuRef menu = nullptr;
  if (!GetMenu(menu)) return -1;
  index = std::clamp(index, 0, int(CountMenuItems(menu)));
  ScopedCFString cf(text ? text : "");
  // The new item goes after the item with this number, so 0 puts it first and 2 makes it the third
  // item, which is index 2 again.
  InsertMenuItemTextWithCFString(menu, cf.get(), MenuItemIndex(index), 0, 0);
  Commit(menu);
  return index;
}

int CDW_ControlDropList::RemoveItem(int index) {
  MenuRef menu = nullptr;
  if (!GetMenu(menu)) return -1;
  const int count = CountMenuItems(menu);
  // With three items, index 7 is held to 2 and deletes item 3. The count is tested first because
  // clamp needs an upper bound no lower than 0.
  if (count > 0) DeleteMenuItem(menu, MenuItemIndex(std::clamp(index, 0, count - 1) + 1));
  return Commit(menu);
}

bool CDW_ControlDropList::RemoveLast() {
  MenuRef menu = nullptr;
  if (GetMenu(menu) && CountMenuItems(menu) > 0) {
    DeleteMenuItem(menu, CountMenuItems(menu));
    Commit(menu);
  }
  return true;
}

bool CDW_ControlDropList::RemoveAll() {
  MenuRef menu = nullptr;
  if (!GetMenu(menu)) return false;
  // Going from the last item down keeps the numbers of the remaining items valid.
  for (int n = CountMenuItems(menu); n > 0; --n) DeleteMenuItem(menu, MenuItemIndex(n));
  Commit(menu);
  return true;
}

int CDW_ControlDropList::GetCount() {
  MenuRef menu = nullptr;
  return GetMenu(menu) ? CountMenuItems(menu) : 0;
}

bool CDW_ControlDropList::SetSelection(int index) {
  // An index past the end relies on the control holding its value to the maximum that Commit set.
  SetControl32BitValue(control_, index < 0 ? 1 : index + 1);
  return true;
}

int CDW_ControlDropList::GetSelection(CDW_String* text) {
  const int value = GetControl32BitValue(control_);
  if (value <= 0) return -1;
  MenuRef menu = nullptr;
  if (text && GetMenu(menu)) {
    CFStringRef item = nullptr;
    // The copied string belongs to this method and must be released; when the copy fails, the
    // caller's text stays as it was.
    if (CopyMenuItemTextAsCFString(menu, MenuItemIndex(value), &item) == noErr && item) {
      text->SetFromCFString(item, kCFStringEncodingUTF8);
      CFRelease(item);
    }
  }
  return value - 1;
}
