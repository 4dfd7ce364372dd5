#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "document/TDW_Pen.h"
#include "framework/CDW_KoltPleaseWaitDialog.h"
#include "framework/CDW_KoltProgressDialog.h"
#include "framework/InterfaceBundle.h"
#include "windowing/MacWindows.h"
#include "windowing/QtTestHooks.h"
#include "tests/support/WhenReady.h"

namespace {

// Starts a worker thread that runs the job against the dialog's progress interface.
class Worker : public CDW_KoltProgressWorker {
 public:
  template <typename F>
  explicit Worker(F job) : job_(job) {}
  ~Worker() override {
    if (thread_.joinable()) thread_.join();
  }
  bool StartWorker(CDW_KoltProgress* progress) override {
    thread_ = std::thread([this, progress] { job_(*progress); });
    return true;
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::function<void(CDW_KoltProgress&)> job_;
  std::thread thread_;
};

// A worker waits for the main thread's go-ahead, bounded so that a broken window cannot hang it.
void WaitFor(const std::atomic<bool>& flag) {
  for (int i = 0; i < 30000 && !flag; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class Progress : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenInterfaceBundle()); }
  void TearDown() override {
    TestDisposeAllWindows();
    CloseInterfaceBundle();
  }
};
using PleaseWait = Progress;

struct Host : CDW_KoltProgressHost {
  void OnProgressEnded(std::int32_t code) override { ended = code; }
  std::int32_t ended = 0;
};

TEST_F(Progress, AWorkerUpdatesTheWindowAndItClosesWithOkWhenItFinishes) {
  Host host;
  std::atomic<int> seenPosition{-1};
  std::atomic<bool> probed{false};
  Worker worker([&](CDW_KoltProgress& p) {
    p.EnableCancel(true);
    p.SetRange(5, 100);
    p.SetPosition(10);
    p.Increment(3);
    seenPosition = p.GetPosition();
    p.SetStatusText("Cutting");
    p.SetStatusTextById(999999);  // unknown id: empty text, still released
    p.SetStatusText("Cutting page 1");
    TDW_Pen pen;
    pen.name = "Red";
    p.PostPen(pen);
    // The window is read while it is up; only then does the work finish.
    WaitFor(probed);
    p.SetFinished(true);
  });
  CDW_KoltProgressDialog dialog(&host, &worker);
  // The window shows what the worker sent, checked on the main thread while it is up.
  std::string shownText;
  int shownMaximum = 0;
  TestQueueModalAnswer([&](WindowRef) {
    kolt::test::WhenReady(
        [&] {
          CDW_String title;
          dialog.StatusText().GetTitle(title);
          return std::string(title.GetText()) == "Cutting page 1";
        },
        [&] {
          CDW_String title;
          dialog.StatusText().GetTitle(title);
          shownText = title.GetText();
          shownMaximum = dialog.ProgressBar().GetMaximum();
          probed = true;
        });
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(dialog.Run(), kDialogResultOk);
  // A guard against a window that stays up after the work is done, not a speed goal.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  worker.Join();
  EXPECT_EQ(seenPosition, 13);
  EXPECT_EQ(shownText, "Cutting page 1");
  EXPECT_EQ(shownMaximum, 100);
  EXPECT_EQ(host.ended, kDialogResultOk);
  EXPECT_EQ(dialog.GetWindow(), nullptr);
  TestDisposeAllWindows();
}

TEST_F(Progress, CancelDisablesTheButtonsAndTheRunEndsWithNotOk) {
  Host host;
  std::atomic<int> steps{0};
  std::atomic<bool> stoppedByCancel{false};
  Worker worker([&](CDW_KoltProgress& p) {
    p.EnableCancel(true);
    p.EnablePause(true);
    // Works on until cancelled: each update waits for the main thread. The deadline only keeps a
    // Cancel that never comes from hanging the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!p.IsCancelled() && std::chrono::steady_clock::now() < giveUp) {
      p.Increment(1);
      ++steps;
    }
    stoppedByCancel = p.IsCancelled();
    p.SetFinished(true);
  });
  CDW_KoltProgressDialog dialog(&host, &worker);
  TestQueueModalAnswer([&](WindowRef window) {
    // Once the worker has made progress and Cancel is enabled, press it as a user would.
    kolt::test::WhenReady([&] { return steps > 0 && dialog.CancelButton().IsEnabled(); },
              [window] { TestHitControlByID(window, FourCC("not!")); });
  });
  EXPECT_EQ(dialog.Run(), kDialogResultCancel);
  worker.Join();
  EXPECT_TRUE(dialog.IsCancelled());
  EXPECT_GT(steps.load(), 0);
  EXPECT_TRUE(stoppedByCancel);
  TestDisposeAllWindows();
}

TEST_F(Progress, ClosingTheWindowReleasesAWaitingWorkerAndLaterUpdatesReturn) {
  Host host;
  std::atomic<bool> workerDone{false};
  Worker worker([&](CDW_KoltProgress& p) {
    for (int i = 0; i < 1000 && !p.IsCancelled(); ++i) p.Increment(1);
    // The window is gone: these must not wait.
    p.SetStatusText("after close");
    p.Increment(1);
    p.SetFinished(true);
    workerDone = true;
  });
  CDW_KoltProgressDialog dialog(&host, &worker);
  TestQueueModalAnswer([&](WindowRef window) { dialog.OnClose(); (void)window; });
  EXPECT_EQ(dialog.Run(), -1);
  worker.Join();
  EXPECT_TRUE(workerDone);
  EXPECT_TRUE(dialog.IsCancelled());
  TestDisposeAllWindows();
}

TEST_F(Progress, PauseTogglesOnlyWhenAllowed) {
  Host host;
  std::atomic<bool> go{false};
  Worker worker([&](CDW_KoltProgress& p) {
    p.EnableCancel(true);
    p.EnablePause(true);
    WaitFor(go);
    p.AcknowledgePause();
    p.SetFinished(true);
  });
  CDW_KoltProgressDialog dialog(&host, &worker);
  bool pausedAfterPress = false, buttonDisabled = false;
  TestQueueModalAnswer([&](WindowRef) {
    // Pause is pressed once the worker has allowed it; the press shows at once.
    kolt::test::WhenReady([&] { return dialog.IsPauseAllowed() && dialog.PauseButton().IsEnabled(); },
              [&] {
                dialog.OnCommand(FourCC("bPau"), nullptr);
                pausedAfterPress = dialog.IsPaused();
                buttonDisabled = !dialog.PauseButton().IsEnabled();
                go = true;
              });
  });
  EXPECT_EQ(dialog.Run(), kDialogResultOk);
  worker.Join();
  EXPECT_TRUE(pausedAfterPress);
  EXPECT_TRUE(buttonDisabled);
  TestDisposeAllWindows();
}

TEST_F(PleaseWait, TheWorkerClosesTheWindowThroughTheMainThread) {
  CDW_ProgressHUD hud;
  std::thread worker([&] {
    while (!hud.IsVisible()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    hud.Dialog().SetText("Connecting");
    hud.Dialog().EnableCancel(true);
    hud.Close();
  });
  EXPECT_TRUE(hud.Show(TDW_ProgressHudParams()));
  worker.join();
  EXPECT_EQ(hud.GetResult(), kDialogResultOk);
  EXPECT_FALSE(hud.IsVisible());
  TestDisposeAllWindows();
}

TEST_F(PleaseWait, ACloseAskedBeforeTheWindowIsUpStillEndsIt) {
  CDW_ProgressHUD hud;
  std::thread worker([&] { hud.Close(); });
  worker.join();  // returns at once: nothing to wait for
  EXPECT_TRUE(hud.Show(TDW_ProgressHudParams()));
  EXPECT_EQ(hud.GetResult(), kDialogResultOk);
  TestDisposeAllWindows();
}

TEST_F(PleaseWait, CancelEndsTheWindowAndReleasesTheWorker) {
  CDW_ProgressHUD hud;
  std::atomic<bool> released{false};
  std::thread worker([&] {
    while (!hud.IsVisible()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    hud.Dialog().EnableCancel(true);
    while (hud.IsVisible()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    hud.Dialog().SetText("too late");  // returns at once
    released = true;
  });
  TestQueueModalAnswer([&](WindowRef window) {
    kolt::test::WhenReady([&] { return hud.Dialog().CancelButton().IsEnabled(); },
              [window] { TestHitControlByID(window, FourCC("not!")); });
  });
  hud.Show(TDW_ProgressHudParams());
  worker.join();
  EXPECT_EQ(hud.GetResult(), kDialogResultCancel);
  EXPECT_TRUE(released);
  TestDisposeAllWindows();
}

}  // namespace

namespace {
std::string Title(CDW_Control& control) {
  CDW_String title;
  control.GetTitle(title);
  return title.GetText();
}
}  // namespace

TEST_F(Progress, PauseHoldsTheWorkerAtItsNextUpdateUntilResumed) {
  Host host;
  std::atomic<int> steps{0};
  Worker worker([&](CDW_KoltProgress& p) {
    p.EnableCancel(true);
    p.EnablePause(true);
    while (!p.IsCancelled() && steps < 1000000) {
      p.Increment(1);
      ++steps;
    }
    p.SetFinished(true);
  });
  CDW_KoltProgressDialog dialog(&host, &worker);
  int held = -1, afterTicks = -1, ticks = 0;
  std::string pausedTitle, resumedTitle;
  TestQueueModalAnswer([&](WindowRef window) {
    kolt::test::WhenReady([&] { return steps > 0 && dialog.PauseButton().IsEnabled(); }, [&, window] {
      TestHitControlByID(window, FourCC("bPau"));
      // The worker takes the press in at its next update and gives the button back.
      kolt::test::WhenReady([&] { return dialog.PauseButton().IsEnabled(); }, [&, window] {
        held = steps;
        pausedTitle = Title(dialog.PauseButton());
        // A held worker makes no step however long the pause lasts; a few timer rounds show it.
        kolt::test::WhenReady([&] { return ++ticks >= 20; }, [&, window] {
          afterTicks = steps;
          TestHitControlByID(window, FourCC("bPau"));
          kolt::test::WhenReady([&] { return steps > afterTicks + 10 && dialog.PauseButton().IsEnabled(); },
                                [&, window] {
                                  resumedTitle = Title(dialog.PauseButton());
                                  TestHitControlByID(window, FourCC("not!"));
                                });
        });
      });
    });
  });
  EXPECT_EQ(dialog.Run(), kDialogResultCancel);
  worker.Join();
  EXPECT_GE(held, 1);
  EXPECT_EQ(afterTicks, held);
  EXPECT_EQ(pausedTitle, CDW_String(1142).GetText());
  EXPECT_EQ(resumedTitle, CDW_String(1141).GetText());
  EXPECT_GT(steps.load(), held);
  TestDisposeAllWindows();
}

TEST_F(Progress, TheDriversMessageIdsShowTheirTexts) {
  // Preparing, sending to the machine, writing a job file.
  for (int id : {1000, 1003, 1244}) {
    SCOPED_TRACE(id);
    const std::string text = CDW_String(id).GetText();
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, std::to_string(id));
    Host host;
    std::atomic<bool> probed{false};
    Worker worker([&](CDW_KoltProgress& p) {
      p.SetStatusTextById(id);
      WaitFor(probed);
      p.SetFinished(true);
    });
    CDW_KoltProgressDialog dialog(&host, &worker);
    std::string shown;
    TestQueueModalAnswer([&](WindowRef) {
      kolt::test::WhenReady([&] { return !Title(dialog.StatusText()).empty(); }, [&] {
        shown = Title(dialog.StatusText());
        probed = true;
      });
    });
    EXPECT_EQ(dialog.Run(), kDialogResultOk);
    worker.Join();
    EXPECT_EQ(shown, text);
    TestDisposeAllWindows();
  }
}
