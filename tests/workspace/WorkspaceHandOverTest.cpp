// The File menu's hand-over to version 2 from the main window: offered, dispatched, and shown.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"
#include "tests/formats/HandOverTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/workspace/WorkspaceWindowSupport.h"

namespace {

class WorkspaceHandOver : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(kolt::test::OpenMainWindowResources()); }
  void TearDown() override { kolt::test::CloseMainWindowResources(); }

  // Texts of the next alert, which is closed with OK.
  void WatchNextAlert() {
    // Cleared first so that texts from an earlier alert cannot satisfy a later AlertShowed.
    alertTexts_.clear();
    // The lambda is queued here and runs once a modal window opens, so this must be called before
    // the action that may raise the alert. The texts are copied before the OK hit, while the
    // window is still open.
    TestQueueModalAnswer([this](WindowRef w) {
      alertTexts_ = TestWindowTexts(w);
      TestHitControlByID(w, FourCC("ok  "));
    });
  }
  // Matches a whole text, not a part of it: an alert that merely contains the string among other
  // words does not count.
  bool AlertShowed(int stringId) const {
    const std::string text(CDW_String(stringId).GetText());
    return std::find(alertTexts_.begin(), alertTexts_.end(), text) != alertTexts_.end();
  }
  std::string HandOverFile() const { return temp_.File("data/Tarn Welde/Import/kolt2.vrun2"); }
  // True for a directory as well as a file; the tests use it for both the Import folder and the
  // hand-over file.
  static bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  }

  kolt::test::TempDir temp_;
  // Built from temp_, so it must stay declared after it: members are initialised in declaration
  // order and destroyed in reverse.
  kolt::test::ScopedDataHome dataHome_{temp_.File("data")};
  std::vector<std::string> alertTexts_;
};

}  // namespace

TEST_F(WorkspaceHandOver, TheCommandIsOfferedAndShowsWhyNothingWasSent) {
  EXPECT_FALSE(CDW_KoltWorkspaceUI::IsAbsentCommand(FourCC("m2s2")));
  kolt::test::ProgramNameTurn turn;
  ASSERT_TRUE(turn.held());

  CDW_KoltWorkspaceUI window;
  WatchNextAlert();
  EXPECT_TRUE(window.OnCommand(FourCC("m2s2"), nullptr));
  // The queued answer is used up when a modal window takes it, so 0 left means that an alert came.
  EXPECT_EQ(TestPendingModalAnswers(), 0) << "no alert was shown";
  EXPECT_TRUE(AlertShowed(10000));
  EXPECT_TRUE(AlertShowed(3154));
  EXPECT_FALSE(Exists(temp_.File("data/Tarn Welde/Import")));
}

TEST_F(WorkspaceHandOver, TheCurrentPageGoesToARunningVersionTwo) {
  kolt::test::HandOverStage stage(temp_.path(), true);
  ASSERT_TRUE(stage.Ready());

  CDW_KoltWorkspaceUI window;
  TDW_KoltDocument* document = window.GetDocument();
  ASSERT_NE(document, nullptr);
  auto* page = new TDW_KoltPage(document);
  document->AddPage(page);
  auto* shape = new CDW_KoltObjectShape();
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(96, 96);
  contour->LineTo(192, 96);
  contour->LineTo(192, 192);
  contour->LineTo(96, 96);
  // A right triangle with corners (96,96), (192,96) and (192,192). The last LineTo returns to the
  // start, and the closed flag is set separately.
  contour->closed = 1;
  shape->GetPathList()->AppendPath(contour);
  // Runs after the contour is in the path list, because the bounds are worked out from the paths
  // held there.
  shape->UpdateBoundsFromPaths();
  page->GetRoot()->AddChild(shape);

  // An alert would take this answer instead of waiting for a click.
  WatchNextAlert();
  window.SendToVersion2();
  // The reverse of the test above: the answer is still queued, so no modal window took it.
  EXPECT_EQ(TestPendingModalAnswers(), 1) << "an alert was shown";
  EXPECT_TRUE(Exists(HandOverFile()));
  EXPECT_EQ(stage.listener().Collect().size(), 1u);
}
