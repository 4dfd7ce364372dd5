// The device commands of the main window: the current cutter's driver is opened for control and
// runs its operation (Test Connection: the model's test exchange, whose outcome the window then
// reports) on a worker thread while the please-wait window runs on the main thread; the worker
// hands the window back through the main queue, and only one operation is about at a time.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/LanguageBundles.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_CutterList.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// What the drivers did, from whichever thread; an operation may be held until the test lets it go.
struct DeviceLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
  TDW_KoltDocument* openedWith = nullptr;
  bool hold = false;

  void Add(const std::string& call) {
    std::lock_guard<std::mutex> guard(mutex);
    calls.push_back(call);
    threads.push_back(std::this_thread::get_id());
    changed.notify_all();
  }
  void WaitWhileHeld() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return !hold; });
  }
  void Release() {
    std::lock_guard<std::mutex> guard(mutex);
    hold = false;
    changed.notify_all();
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> guard(mutex);
    return calls;
  }
};

class DeviceRecordingDriver : public CDW_KoltDevice {
 public:
  explicit DeviceRecordingDriver(DeviceLog& log) : log_(log) {}
  ~DeviceRecordingDriver() override { log_.Add("deleted"); }
  bool OpenForControl(TDW_KoltDocument* doc, int ownerValue) override {
    {
      std::lock_guard<std::mutex> guard(log_.mutex);
      log_.openedWith = doc;
    }
    log_.Add("open " + std::to_string(ownerValue));
    return true;
  }
  bool ControlOperation0() override { return Run("operation 0"); }
  bool ControlOperation1() override { return Run("operation 1"); }
  ConnectionProbe ProbeConnection(TDW_KoltDocument* doc, std::string& answer) override {
    {
      std::lock_guard<std::mutex> guard(log_.mutex);
      log_.openedWith = doc;
    }
    Run("probe");
    answer = "QEL Felmor";
    return kProbeAnswered;
  }

 private:
  bool Run(const char* name) {
    log_.Add(name);
    log_.WaitWhileHeld();
    return false;
  }
  DeviceLog& log_;
};

class DeviceTestCutter : public CDW_KoltCutter {
 public:
  explicit DeviceTestCutter(DeviceLog& log) : log_(log) {}
  int GetKind() const override { return 10; }
  CDW_KoltDevice* CreateDevice() override {
    ++drivers;
    return makesDriver ? new DeviceRecordingDriver(log_) : nullptr;
  }
  CDW_KoltCutterSettings* GetSettings() override { return &settings_; }
  int drivers = 0;
  bool makesDriver = true;

 private:
  DeviceLog& log_;
  CDW_KoltCutterSettings settings_;
};

// The window with its modal runs through RunDialogModal recorded instead of shown (the cutter
// manager); the please-wait window runs for real.
class DeviceWorkspace : public CDW_KoltWorkspaceUI {
 public:
  std::vector<std::string> modalNibs;
  std::vector<std::string> reports;  // the connection tests' outcomes: probe, answer, port

  void ReportConnectionTest(std::int32_t probe, const std::string& answer, const std::string& port) override {
    reports.push_back(std::to_string(probe) + " " + answer + " on " + port);
  }

 protected:
  std::int32_t RunDialogModal(CDW_Dialog&, const char* nibName, std::int32_t, WindowRef) override {
    modalNibs.push_back(nibName);
    return kDialogResultOk;
  }
};

class WorkspaceDeviceCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    configured = CreateCutterList(kConfiguredCutterList);
    ASSERT_NE(configured, nullptr);
    ASSERT_TRUE(configured->Add(&cutter));
    ASSERT_TRUE(configured->SetCurrent(&cutter));
  }
  void TearDown() override {
    log.Release();
    configured->Clear(false);
    DeleteCutterLists();
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // The please-wait window takes this answer when its modal run starts; the window is left for
  // the worker's "done" to close.
  void WatchPleaseWait(std::function<void()> whileUp = nullptr) {
    pleaseWaitRuns = 0;
    TestQueueModalAnswer([this, whileUp](WindowRef) {
      ++pleaseWaitRuns;
      if (whileUp) whileUp();
    });
  }

  DeviceLog log;
  DeviceTestCutter cutter{log};
  TDW_CutterList* configured = nullptr;
  int pleaseWaitRuns = 0;
};

TEST_F(WorkspaceDeviceCommands, EachCommandRunsItsOperationOnAWorkerBehindThePleaseWaitWindow) {
  struct Case {
    const char* name;
    std::uint32_t code;
    std::vector<std::string> calls;
  } cases[] = {{"mMTl", FourCC("mMTl"), {"open 0", "operation 0", "deleted"}},
               {"mMTu", FourCC("mMTu"), {"open 0", "operation 1", "deleted"}},
               {"mMTt", FourCC("mMTt"), {"probe", "deleted"}}};
  DeviceWorkspace window;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> guard(log.mutex);
      log.calls.clear();
      log.threads.clear();
      log.openedWith = nullptr;
    }
    // The operation is held until the please-wait window is up: it runs behind that window.
    log.hold = true;
    bool heldWhileUp = false;
    WatchPleaseWait([&] {
      heldWhileUp = window.IsDeviceOperationPending();
      log.Release();
    });
    EXPECT_TRUE(window.OnCommand(c.code, nullptr));
    EXPECT_TRUE(heldWhileUp);
    // The command returns once the worker is done: nothing is left pending.
    EXPECT_FALSE(window.IsDeviceOperationPending());
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    EXPECT_EQ(pleaseWaitRuns, 1) << "the please-wait window ran";
    EXPECT_EQ(log.Calls(), c.calls);
    for (const std::thread::id& thread : log.threads) EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(log.openedWith, window.GetDocument());
  }
  EXPECT_EQ(cutter.drivers, 3);
  EXPECT_TRUE(window.modalNibs.empty()) << "no cutter manager with a cutter";
  // Only the connection test reports, after its please-wait window: the USB cutter answered.
  EXPECT_EQ(window.reports, std::vector<std::string>{std::to_string(CDW_KoltDevice::kProbeAnswered) +
                                                     " QEL Felmor on USB"});
}

TEST_F(WorkspaceDeviceCommands, NoCommandStartsWhileAnOperationIsPending) {
  DeviceWorkspace window;
  log.hold = true;
  std::vector<std::int32_t> answersWhilePending;
  bool pendingWhileUp = false;
  WatchPleaseWait([&] {
    pendingWhileUp = window.IsDeviceOperationPending();
    // Commands chosen while the first operation still holds its driver.
    for (std::int32_t operation : {2, 0, 1}) answersWhilePending.push_back(window.RunDeviceOperation(operation));
    log.Release();
  });
  EXPECT_EQ(window.RunDeviceOperation(0), 1);
  EXPECT_TRUE(pendingWhileUp);
  EXPECT_EQ(answersWhilePending, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(cutter.drivers, 1) << "no second driver was made";
  EXPECT_EQ(log.Calls(), (std::vector<std::string>{"open 0", "operation 0", "deleted"}));
  EXPECT_FALSE(window.IsDeviceOperationPending());

  // Once it is over, the next operation runs.
  WatchPleaseWait();
  EXPECT_EQ(window.RunDeviceOperation(2), 1);
  EXPECT_EQ(cutter.drivers, 2);
}

TEST_F(WorkspaceDeviceCommands, WhatRunsNothing) {
  struct Case {
    const char* name;
    bool cutterConfigured;
    bool makesDriver;
    std::int32_t operation;
    bool opensManager;
  } cases[] = {
      {"no cutter, operation 0", false, true, 0, true},
      {"no cutter, operation 1", false, true, 1, true},
      {"no cutter, operation 2", false, true, 2, true},
      {"a cutter without a driver", true, false, 0, false},
      {"an operation beyond the three", true, true, 3, false},
      {"a negative operation", true, true, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(configured->SetCurrent(c.cutterConfigured ? &cutter : nullptr));
    cutter.makesDriver = c.makesDriver;
    DeviceWorkspace window;
    WatchPleaseWait();
    EXPECT_EQ(window.RunDeviceOperation(c.operation), 0);
    EXPECT_EQ(TestPendingModalAnswers(), 1) << "no please-wait window";
    TestClearModalAnswers();
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_EQ(window.modalNibs, c.opensManager ? std::vector<std::string>{"IDD_CUTTER_MANAGER"}
                                               : std::vector<std::string>{});
    EXPECT_FALSE(window.IsDeviceOperationPending());
  }
}

}  // namespace
