// The warp effect commands of the main window: each opens its own dialog on the current page's
// selection, OK adds exactly one undo step "FX" that takes the warp back, Cancel adds none.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

struct FxCommand {
  const char* code;
  const char* control;  // a control that only this command's dialog has
};

const FxCommand kFxCommands[] = {
    {"mO3r", "sOfz"}, {"mOPr", "eOfx"}, {"mOWv", "eCyc"}, {"mORe", "eMax"},
    {"mOSm", "eMax"}, {"mOTc", "eHei"}, {"mOTu", "eDia"},
};

std::uint32_t Code(const char* text) {
  return std::uint32_t(text[0]) << 24 | std::uint32_t(text[1]) << 16 | std::uint32_t(text[2]) << 8 |
         std::uint32_t(text[3]);
}

class FxCommands : public kolt::test::MainWindowPageTest {
 protected:
  // Sends the command; its dialog is answered with the button. Whether a dialog with the
  // command's own control opened.
  bool Command(const FxCommand& command, const char* button) {
    bool opened = false;
    TestQueueModalAnswer([&](WindowRef w) {
      opened = TestHitControlByID(w, Code(command.control));
      EXPECT_TRUE(TestHitControlByID(w, Code(button)));
    });
    window->OnCommand(Code(command.code), nullptr);
    TestClearModalAnswers();
    return opened;
  }
};

TEST_F(FxCommands, EachCommandOpensItsDialogOnTheSelection) {
  SelectSquare();
  const std::string before = kolt::test::DumpPage(page);
  for (const FxCommand& command : kFxCommands) {
    SCOPED_TRACE(command.code);
    EXPECT_FALSE(CDW_KoltWorkspaceUI::IsAbsentCommand(Code(command.code)));
    const int steps = StepCount();
    EXPECT_TRUE(Command(command, "not!"));
    EXPECT_EQ(StepCount(), steps);
    EXPECT_EQ(kolt::test::DumpPage(page), before);
    EXPECT_TRUE(Command(command, "ok  "));
    // The step undone in the round before gives way to the new one.
    EXPECT_EQ(StepCount(), 1);
    EXPECT_EQ(LastLabel(), "FX");
    ASSERT_TRUE(document->GetUndoManager()->Undo());
    EXPECT_EQ(kolt::test::DumpPage(page), before);
    // The next dialog works on the square again.
    page->GetSelection().Clear();
    page->GetSelection().Add(page->GetRoot()->ChildAt(0), false, false);
  }
}

}  // namespace
