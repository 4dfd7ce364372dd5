// The duplicate, simplify and path offset commands of the main window: each opens its dialog on
// the current page, its OK adding exactly one undo step with its label and its Cancel none.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/LanguageBundles.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/InterfaceBundle.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// The four-character code of a text of four characters.
std::uint32_t PathToolCode(const char* text) {
  return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
         std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

class PathToolCommands : public kolt::test::MainWindowPageTest {
 protected:
  // Sends the command; a dialog that opens is answered with the button. Whether one opened.
  bool Command(const char* code, const char* button) {
    const std::string hit(button);
    bool opened = false;
    TestQueueModalAnswer([&opened, hit](WindowRef w) {
      opened = true;
      EXPECT_TRUE(TestHitControlByID(w, PathToolCode(hit.c_str())));
    });
    window->OnCommand(PathToolCode(code), nullptr);
    TestClearModalAnswers();
    return opened;
  }
};

TEST_F(PathToolCommands, EachOkIsOneStepAndEachCancelNone) {
  SelectSquare();
  const std::string before = kolt::test::DumpPage(page);
  for (const char* code : {"mOdu", "mNsm", "mNof"}) {
    EXPECT_TRUE(Command(code, "not!")) << code;
    EXPECT_EQ(StepCount(), 0) << code;
    EXPECT_EQ(kolt::test::DumpPage(page), before) << code;
  }
  struct Case {
    const char* code;
    const char* label;
  };
  const Case cases[] = {{"mOdu", "Duplicate"}, {"mNsm", "Simplify"}, {"mNof", "Path Offset"}};
  int steps = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Each command works on what the one before left selected.
    if (page->GetSelection().Count() == 0) page->GetSelection().Add(page->GetRoot()->GetChildren()[0], false, false);
    EXPECT_TRUE(Command(c.code, "ok  "));
    EXPECT_EQ(StepCount(), ++steps);
    EXPECT_EQ(LastLabel(), c.label);
    EXPECT_EQ(page->GetRoot()->GetChildCount(), 1);
  }
  // The offset grew the square by a tenth of an inch on every side.
  EXPECT_NEAR(page->GetRoot()->GetChildren()[0]->GetBounds().left, 96 - 9.6, 0.2);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(document->GetUndoManager()->Undo());
  EXPECT_EQ(kolt::test::DumpPage(page), before);
}

}  // namespace
