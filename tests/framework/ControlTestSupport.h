// Driving views as a user would in framework tests: finding them, giving them the focus, typing.
#pragma once

#include <string>

#include "windowing/ControlDefinitions.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/MacWindows.h"
#include "windowing/HIView.h"
#include "windowing/QtTestHooks.h"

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

#include <functional>
#include <vector>

#include "framework/CDW_Dialog.h"

namespace kolt::test {

// A dialog whose steps are given by the test; it records commands and focus changes.
class HostDialog : public CDW_Dialog {
 public:
  std::function<bool(HostDialog&)> init;
  std::vector<std::uint32_t> commands;
  std::vector<std::pair<ControlRef, ControlRef>> focusChanges;

  bool OnInitDialog() override { return !init || init(*this); }
  bool OnCommand(std::uint32_t id, EventRef*) override {
    commands.push_back(id);
    if (id == kDialogResultOk || id == kDialogResultCancel) return EndDialog(std::int32_t(id));
    return false;
  }
  bool OnFocusChange(ControlRef newControl, ControlRef previous) override {
    focusChanges.emplace_back(newControl, previous);
    return false;
  }
  int FinishedEdits(ControlRef box) const {
    int n = 0;
    for (const auto& f : focusChanges) n += f.first == nullptr && f.second == box;
    return n;
  }
  // Runs the named window modally with the answer.
  std::int32_t Run(const char* name, std::int32_t id, std::function<void(WindowRef)> answer) {
    TestQueueModalAnswer([answer](WindowRef w) {
      answer(w);
      TestHitControlByID(w, FourCC("not!"));
    });
    return DoModal(nullptr, name, nullptr, id);
  }
};

}  // namespace kolt::test
