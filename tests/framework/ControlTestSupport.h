// Driving views as a user would in framework tests: finding them, giving them the focus, typing.
#pragma once

#include <string>

#include "platform/qt/ControlDefinitions.h"
#include "platform/qt/HIView.h"
#include "platform/qt/QtTestHooks.h"

namespace kolt::test {

inline ControlRef FindView(WindowRef window, const char (&sig)[5], int id) {
  const ControlID cid{FourCC(sig), id};
  ControlRef found = nullptr;
  GetControlByID(window, &cid, &found);
  return found;
}

// Gives the view the keyboard focus and selects its whole text.
inline void FocusAndSelectAll(WindowRef window, ControlRef view) {
  SetKeyboardFocus(window, view, 0);
  ControlEditTextSelectionRec all;
  all.selStart = 0;
  all.selEnd = 32000;
  SetControlData(view, 0, kControlEditTextSelectionTag, sizeof all, &all);
}

inline void TypeText(WindowRef window, const std::u16string& text) {
  for (char16_t c : text) TestSendKey(window, c);
}

inline void PressReturn(WindowRef window) { TestSendKey(window, u'\r', 36); }
inline void PressTab(WindowRef window, UInt32 modifiers = 0) { TestSendKey(window, u'\t', 48, modifiers); }

inline std::string ViewText(ControlRef view) {
  Size size = 0;
  GetControlDataSize(view, 0, kControlEditTextTextTag, &size);
  std::string text(size_t(size > 0 ? size : 0), '\0');
  if (size > 0) GetControlData(view, 0, kControlEditTextTextTag, size, text.data(), &size);
  return text;
}

}  // namespace kolt::test
