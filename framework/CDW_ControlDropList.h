// A pop-up button whose menu holds the choices. The menu is the pop-up's own, read at every call;
// after a change the menu is set on the pop-up again so that it shows the new items. Indices are
// 0-based (the pop-up's value is index + 1). Main thread only.
#pragma once

#include "base/CDW_String.h"
#include "framework/CDW_Control.h"

class CDW_ControlDropList : public CDW_Control {
 public:
  // The pop-up's menu; false (and the status as last error) when it cannot be read.
  bool GetMenu(MenuRef& menu);
  // Answer the new item count, -1 when the menu cannot be read.
  int AddItem(const char* text, bool customDrawn = false);
  int AddItemById(int stringId, bool customDrawn = false);
  int AddSeparator();
  // Inserts after `index` items (clamped to 0..count); answers the index, -1 on failure.
  int InsertItem(const char* text, int index);
  // A negative index removes the first item, one at or past the end the last; the new count.
  int RemoveItem(int index);
  bool RemoveLast();
  bool RemoveAll();
  int GetCount();
  // A negative index selects the first item, one past the end the last.
  bool SetSelection(int index);
  // -1 when nothing is selected; the item's text as UTF-8 when text is given.
  int GetSelection(CDW_String* text = nullptr);
  void EndUpdate() {}

 private:
  // Shows the changed menu and sets the range 1..count.
  int Commit(MenuRef menu);
};
