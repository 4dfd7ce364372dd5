// The stencil bridge command 'mOBg' of the main window: the dialog opens on the selection; Cancel
// and an OK without lines leave no step, a line clicked across the square and OK leave one step
// "Stencil Bridge" that splits the square and undoes to the very page.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/TDW_AppSettings.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/QtTestHooks.h"

namespace {

class BridgeCommand : public kolt::test::MainWindowPageTest {
 protected:
  void SetUp() override {
    MainWindowPageTest::SetUp();
    neg_ = GetAppSettings().stencilNeg;
    GetAppSettings().stencilNeg = true;
  }
  void TearDown() override {
    GetAppSettings().stencilNeg = neg_;
    MainWindowPageTest::TearDown();
  }
  // 'mOBg', the opened dialog driven by drive; whether it opened.
  bool Command(const std::function<void(WindowRef)>& drive) {
    bool opened = false;
    TestQueueModalAnswer([&opened, drive](WindowRef w) {
      opened = true;
      drive(w);
    });
    window->OnCommand(FourCC("mOBg"), nullptr);
    TestClearModalAnswers();
    return opened;
  }

  bool neg_ = true;
};

TEST_F(BridgeCommand, OkWithALineIsOneStepAndCancelNone) {
  SelectSquare();
  const std::string before = kolt::test::DumpPage(page);
  for (const OSType answer : {FourCC("not!"), FourCC("ok  ")}) {
    EXPECT_TRUE(Command([answer](WindowRef w) { EXPECT_TRUE(TestHitControlByID(w, answer)); }));
    EXPECT_EQ(StepCount(), 0);
    EXPECT_EQ(kolt::test::DumpPage(page), before);
  }
  // The preview's middle (its pane at 20, 116, 480 x 340) is the square's middle: an invert line
  // there spans the square.
  EXPECT_TRUE(Command([](WindowRef w) {
    EXPECT_TRUE(TestSendMouseDrag(w, {Point{static_cast<short>(116 + 170), static_cast<short>(20 + 240)}}));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  }));
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), "Stencil Bridge");
  ASSERT_EQ(page->GetRoot()->GetChildCount(), 1);
  EXPECT_EQ(page->GetRoot()->ChildAt(0)->GetPathList()->PathCount(), 2);
  ASSERT_TRUE(document->GetUndoManager()->Undo());
  EXPECT_EQ(kolt::test::DumpPage(page), before);
}

}  // namespace
