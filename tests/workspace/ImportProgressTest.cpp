// Reading an outside file runs off the interface thread: a read that outlasts the quiet time shows
// the progress window, whose Cancel stops it; nothing is placed and nothing is said.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/TDW_KoltPage.h"
#include "tests/workspace/ImportQuietEnvironment.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/NavServices.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltImportRun.h"

namespace {

using kolt::test::opening::ShownWindowTest;

// PostScript that paints small squares for far longer than any test waits: each square's points
// widen the run's step budget by more than the busy loop before it spends.
std::string SlowEps() {
  return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n"
         "1 1 250000 { pop 1 1 1000 { pop } for\n"
         "  newpath 10 10 moveto 20 10 lineto 20 20 lineto 10 20 lineto closepath stroke } for\n"
         "%%EOF\n";
}

class ImportProgress : public ShownWindowTest {
 protected:
  void SetUp() override {
    ShownWindowTest::SetUp();
    CDW_KoltImportRun::SetQuietSeconds(0);
  }
  void TearDown() override {
    CDW_KoltImportRun::SetQuietSeconds(kolt::test::kImportQuietSeconds);
    TestClearModalAnswers();
    ShownWindowTest::TearDown();
  }
};

}  // namespace

// By every road that reads PostScript: the progress window comes up with its status and an
// enabled Cancel; Cancel ends the read, the page stays as it was, no alert follows, and the keys
// reach the main window again.
TEST_F(ImportProgress, CancelStopsASlowReadAndPlacesNothing) {
  const std::string eps = Write("slow.eps", SlowEps());
  const std::string ai = Write("slow.ai", SlowEps());
  const struct {
    const char* road;
    std::function<void()> run;
  } roads[] = {
      {"File > Import",
       [&] {
         TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {eps}); });
         EXPECT_FALSE(window->ImportFile());
       }},
      {"opening by name", [&] { EXPECT_FALSE(window->OpenFileByExtension(CDW_FilePath(ai.c_str()))); }},
      {"a drop", [&] { window->OnDropFile(CDW_FilePath(eps.c_str()), nullptr); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    const std::string before = kolt::test::DumpPage(page);
    std::vector<std::string> texts;
    bool cancelEnabled = false;
    TestQueueModalAnswer([&](WindowRef progress) {
      texts = TestWindowTexts(progress);
      cancelEnabled = TestHitControlByID(progress, FourCC("not!"));
    });
    // An alert after the cancel would take this answer.
    int alerts = 0;
    TestQueueModalAnswer([&](WindowRef alert) {
      ++alerts;
      TestHitControlByID(alert, FourCC("ok  "));
    });
    road.run();
    EXPECT_TRUE(cancelEnabled);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Reading the file..."), texts.end());
    EXPECT_EQ(alerts, 0);
    EXPECT_TRUE(window->WasReadCancelled());
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(kolt::test::DumpPage(page), before);
    TestClearModalAnswers();
  }
  // The keys reach the main window again: its tool keys choose tools.
  ASSERT_TRUE(TestSendKey(window->GetWindow(), u'z'));
  EXPECT_EQ(document->toolData.currentTool, kToolZoom);
}

// A read that ends within the quiet time shows no window: the file is placed as one step.
TEST_F(ImportProgress, AQuickReadShowsNoWindow) {
  CDW_KoltImportRun::SetQuietSeconds(kolt::test::kImportQuietSeconds);
  int windows = 0;
  TestQueueModalAnswer([&](WindowRef) { ++windows; });
  EXPECT_TRUE(window->ImportPostScriptFile(CDW_FilePath(Write("art.eps", kolt::test::opening::Eps()).c_str())));
  EXPECT_EQ(windows, 0);
  EXPECT_FALSE(window->WasReadCancelled());
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(TopLevelCount(), 1);
}

// The page chooser reads each page (its preview, then the page it places) off the interface
// thread too: a slow page shows the progress window, and OK places the page as one step.
TEST_F(ImportProgress, ThePdfPageChooserReadsOffTheInterfaceThread) {
  std::string squares;
  for (int i = 0; i < 20000; ++i) squares += std::to_string(i % 190) + " " + std::to_string(i / 190 % 190) + " 4 4 re f\n";
  using kolt::test::pdf::Stream;
  const std::string pdf = Write("pages.pdf", kolt::test::pdf::BuildPdf({
                                                 "<< /Type /Catalog /Pages 2 0 R >>",
                                                 "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                                                 "/Resources << >> /Contents 5 0 R >>",
                                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                                                 "/Resources << >> /Contents 5 0 R >>",
                                                 Stream("", squares),
                                             }));
  int progressWindows = 0, choosers = 0;
  for (int i = 0; i < 8; ++i) {
    TestQueueModalAnswer([&](WindowRef w) {
      const std::vector<std::string> texts = TestWindowTexts(w);
      if (std::find(texts.begin(), texts.end(), "Reading the file...") != texts.end()) {
        ++progressWindows;
        return;
      }
      ++choosers;
      TestHitControlByID(w, FourCC("ok  "));
    });
  }
  EXPECT_TRUE(window->ChoosePdfPages(CDW_FilePath(pdf.c_str()), 2));
  TestClearModalAnswers();
  EXPECT_EQ(choosers, 1);
  EXPECT_GE(progressWindows, 1);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(page->GetSelection().Count(), 1);
  ASSERT_TRUE(TestSendKey(window->GetWindow(), u'z'));
  EXPECT_EQ(document->toolData.currentTool, kToolZoom);
}
