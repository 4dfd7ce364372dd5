// A warp effect whose OK computes for long, chosen from the main window's menu: OK opens the
// progress window, which names the stage and moves its bar while the effect is computed; its
// Cancel stops the computation and leaves the page, the history and the effect's dialog as they
// were; a second OK then puts the result on the page as one undo step, and the keys reach the main
// window again once the windows are gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "designtools/ui/CDW_KoltFxDialog.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/CDW_KoltProgressDialog.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace fxprogress {

std::uint32_t Code(const char* text) {
  return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
         std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

// What the progress window showed while it was watched.
struct Seen {
  std::vector<std::string> texts;         // each status text, once, in the order shown
  std::map<std::string, int> highestBar;  // the bar's highest value while each text showed
  bool cancelEnabled = false;
  bool pauseVisible = true;
};

// Holds OK's computation at the end of each stage until the test has seen that stage in the
// progress window (its name, and when asked its bar at the end while the name showed), so that no
// stage runs by unseen however the threads are scheduled.
class StageGate {
 public:
  // Main thread, before OK: what the next computation waits for.
  void Expect(bool untilFullBar) {
    std::lock_guard<std::mutex> guard(lock_);
    seen_.clear();
    untilFullBar_ = untilFullBar;
  }
  // Main thread, after each look at the window.
  void Saw(const std::string& text, int bar) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      int& highest = seen_.try_emplace(text, -1).first->second;
      highest = std::max(highest, bar);
    }
    changed_.notify_all();
  }
  // Computation thread, as a stage ends. Bounded, so that a window that never shows the stage
  // fails the test instead of hanging it.
  void Wait(const std::string& text) {
    std::unique_lock<std::mutex> guard(lock_);
    const bool seen = changed_.wait_for(guard, std::chrono::minutes(2), [&] {
      const auto it = seen_.find(text);
      return it != seen_.end() && (!untilFullBar_ || it->second >= 100);
    });
    if (!seen) timedOut_.push_back(text);
  }
  std::vector<std::string> TimedOut() {
    std::lock_guard<std::mutex> guard(lock_);
    return timedOut_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::map<std::string, int> seen_;
  bool untilFullBar_ = false;
  std::vector<std::string> timedOut_;
};

ControlRef ProgressControl(WindowRef w, const char* code) {
  const ControlID id{Code(code), CDW_KoltProgressDialog::kDialogId};
  ControlRef control = nullptr;
  return GetControlByID(w, &id, &control) == noErr ? control : nullptr;
}

std::string StatusText(WindowRef w) {
  ControlRef status = ProgressControl(w, "sSta");
  CFStringRef title = nullptr;
  if (status == nullptr || CopyControlTitleAsCFString(status, &title) != noErr || title == nullptr) return "";
  CDW_String text;
  text.SetFromCFString(title);
  CFRelease(title);
  return text.GetText() != nullptr ? text.GetText() : "";
}

// Takes the events in until done() holds or the window has gone, looking at the window after each
// pass and telling the gate what it showed: the worker waits for each of its updates to be carried
// out, so a pass brings at most one.
template <typename Done>
void PumpUntil(WindowRef w, Seen& seen, StageGate& gate, Done done) {
  while (IsValidWindowPtr(w) && !done()) {
    const std::string text = StatusText(w);
    ControlRef bar = ProgressControl(w, "pbCt");
    const int value = bar != nullptr ? int(GetControl32BitValue(bar)) : -1;
    if (!text.empty()) {
      if (seen.texts.empty() || seen.texts.back() != text) seen.texts.push_back(text);
      int& highest = seen.highestBar.try_emplace(text, -1).first->second;
      highest = std::max(highest, value);
      gate.Saw(text, value);
    }
    // The window's timer keeps events coming while it is open.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

class FxProgress : public kolt::test::MainWindowPageTest {
 protected:
  FxProgress() : MainWindowPageTest(true) {}
  void SetUp() override {
    MainWindowPageTest::SetUp();
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
    // The progress window shows as soon as OK's computation starts.
    CDW_KoltFxDialog::SetQuietComputeSeconds(0);
    // Enough outlines for a bar that moves by the percent and a Cancel that lands within a stage.
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) {
        CDW_KoltObject* square = kolt::test::MakeRectShape(96 + column * 40, 96 + row * 40, 126 + column * 40,
                                                           126 + row * 40);
        ASSERT_TRUE(page->AddObject(square, 0, nullptr));
        page->GetSelection().Add(square, false, false);
      }
    window->SelectionChanged(&page->GetSelection(), false);
  }
  void TearDown() override {
    CDW_KoltFxDialog::SetTestStageEndGate(nullptr);
    CDW_KoltFxDialog::SetQuietComputeSeconds(0.5);
    MainWindowPageTest::TearDown();
  }
};

TEST_F(FxProgress, TunaCansOkShowsItsProgress_CancelStopsIt_TheNextOkCommits) {
  const std::string before = kolt::test::DumpPage(page);
  const std::string applying = CDW_String(CDW_KoltFxDialog::kApplyingText).GetText();
  const std::string smoothing = CDW_String(CDW_KoltFxDialog::kSmoothingText).GetText();
  StageGate gate;
  CDW_KoltFxDialog::SetTestStageEndGate([&gate, applying, smoothing](int textId) {
    gate.Wait(textId == CDW_KoltFxDialog::kApplyingText ? applying : smoothing);
  });
  Seen cancelled, completed;
  bool dialogStayedOpen = false, pageKept = false, dialogEnded = false;
  int stepsAfterCancel = -1;

  TestQueueModalAnswer([&](WindowRef fx) {
    // The effect's own dialog (its can diameter box), left by OK.
    ASSERT_TRUE(TestHitControlByID(fx, Code("eDia")));
    // The first progress window: watched until its first stage shows, then cancelled.
    TestQueueModalAnswer([&](WindowRef w) {
      cancelled.pauseVisible = IsControlVisible(ProgressControl(w, "bPau"));
      PumpUntil(w, cancelled, gate, [&] { return !cancelled.texts.empty(); });
      cancelled.cancelEnabled = IsControlEnabled(ProgressControl(w, "not!"));
      EXPECT_TRUE(TestHitControlByID(w, Code("not!")));
      PumpUntil(w, cancelled, gate, [] { return false; });
    });
    gate.Expect(false);
    EXPECT_TRUE(TestHitControlByID(fx, Code("ok  ")));
    dialogStayedOpen = IsValidWindowPtr(fx);
    pageKept = kolt::test::DumpPage(page) == before;
    stepsAfterCancel = StepCount();
    if (!dialogStayedOpen) return;
    // The second: watched to its end, each stage held until its bar was seen full.
    TestQueueModalAnswer([&](WindowRef w) { PumpUntil(w, completed, gate, [] { return false; }); });
    gate.Expect(true);
    EXPECT_TRUE(TestHitControlByID(fx, Code("ok  ")));
    dialogEnded = !IsValidWindowPtr(fx);
  });
  ASSERT_TRUE(TestChooseMenuCommand(Code("mOTu")));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  TestClearModalAnswers();
  EXPECT_EQ(gate.TimedOut(), std::vector<std::string>{}) << "stages the progress window never showed";

  // The cancelled run: its first stage named, Cancel offered and Pause not, nothing done to the page.
  ASSERT_FALSE(cancelled.texts.empty()) << "the progress window showed no stage";
  EXPECT_EQ(cancelled.texts.front(), applying);
  EXPECT_TRUE(cancelled.cancelEnabled);
  EXPECT_FALSE(cancelled.pauseVisible);
  EXPECT_TRUE(dialogStayedOpen) << "Cancel in the progress window ended the effect's dialog";
  EXPECT_TRUE(pageKept) << "a cancelled computation changed the page";
  EXPECT_EQ(stepsAfterCancel, 0);

  // The completed run: both stages in order, each with its bar to the end, one undo step.
  EXPECT_EQ(completed.texts, (std::vector<std::string>{applying, smoothing}));
  EXPECT_EQ(completed.highestBar, (std::map<std::string, int>{{applying, 100}, {smoothing, 100}}));
  EXPECT_TRUE(dialogEnded);
  EXPECT_NE(kolt::test::DumpPage(page), before);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), "FX");

  // The keys reach the main window again: its tool keys choose tools, and Undo takes the effect back.
  ASSERT_TRUE(TestSendKey(window->GetWindow(), u'z'));
  EXPECT_EQ(document->toolData.currentTool, kToolZoom);
  ASSERT_TRUE(TestSendKey(window->GetWindow(), u'v'));
  EXPECT_EQ(document->toolData.currentTool, kToolArrow);
  ASSERT_TRUE(TestChooseMenuCommand(Code("undV")));
  EXPECT_EQ(kolt::test::DumpPage(page), before);
}

// A computation over within the quiet time shows no window at all: OK ends the dialog with the result on the page.
TEST_F(FxProgress, OkWithinTheQuietTimeShowsNoProgressWindow) {
  CDW_KoltFxDialog::SetQuietComputeSeconds(600);
  const std::string before = kolt::test::DumpPage(page);
  int windowsDuringOk = 0;
  TestQueueModalAnswer([&](WindowRef fx) {
    TestQueueModalAnswer([&](WindowRef) { ++windowsDuringOk; });
    EXPECT_TRUE(TestHitControlByID(fx, Code("ok  ")));
  });
  ASSERT_TRUE(TestChooseMenuCommand(Code("mOTu")));
  EXPECT_EQ(windowsDuringOk, 0);
  EXPECT_EQ(TestPendingModalAnswers(), 1);
  TestClearModalAnswers();
  EXPECT_NE(kolt::test::DumpPage(page), before);
  EXPECT_EQ(StepCount(), 1);
}

}  // namespace fxprogress
