// The firmware update window with a recording driver: choosing a file, the driver's verdict, the
// transfer on a worker behind the please-wait window with short reads and no XON/XOFF, the
// connection settings put back whatever happened, and the outcome's alert.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/CDW_String.h"
#include "devices/dialogs/CDW_KoltHpglFirmwareUpdateDialog.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "framework/InterfaceBundle.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "tests/support/TempDir.h"
#include "windowing/NavServices.h"
#include "windowing/QtTestHooks.h"

namespace {

class FirmwareCutter : public CDW_KoltCutter {
 public:
  int GetKind() const override { return 10; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  // One settings object is shared by all sides: the test fills it, the worker changes it for the
  // transfer, the driver reads it through its cutter, and the test then checks that it was put
  // back.
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  CDW_KoltCutterSettings settings;
};

// What the transfer saw of the connection settings while it sent.
struct FirmwareSeen {
  // -1 marks a transfer that never ran. Zero would not do, since 0 is the vmin expected during a
  // transfer.
  std::int32_t timeout = -1, vmin = -1, vtime = -1, flowControl = -1;
};

// Accepts files ending in ".bin"; opens and sends as told; records every call and its thread.
class FirmwareRecordingDriver : public CDW_KoltDevice {
 public:
  // The call is noted before the verdict, so refused files show up in Calls too. The comparison is
  // case-sensitive and needs a name before the ending: "a.bin" passes, ".bin" and "a.BIN" don't.
  bool LoadFirmwareFile(const CDW_FilePath& path) override {
    Add("load " + path.GetPosixText());
    const std::string& p = path.GetPosixText();
    return p.size() > 4 && p.compare(p.size() - 4, 4, ".bin") == 0;
  }
  bool OpenForControl(TDW_KoltDocument* doc, int ownerValue) override {
    openedWith = doc;
    Add("open " + std::to_string(ownerValue));
    return opens;
  }
  // The temporary line values exist just while the transfer runs, so they are copied here for the
  // test to check afterwards. The driver must have a cutter with settings by then.
  bool SendFirmware() override {
    const TDW_ConnectionSettings& c = GetSettings()->connection;
    seen = {c.timeout, c.vmin, c.vtime, c.flowControl};
    sendThread = std::this_thread::get_id();
    Add("send");
    return sends;
  }
  // Noted like the other calls, so the tests can see that closing also follows an open that
  // failed.
  bool CloseTransport() override {
    Add("close");
    return true;
  }
  // Returns a copy made under the lock, because the worker adds to the list from its own thread.
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
  }

  bool opens = true;
  bool sends = true;
  FirmwareSeen seen;
  std::thread::id sendThread;
  TDW_KoltDocument* openedWith = nullptr;

 private:
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back(call);
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

class FirmwareUpdateDialog : public kolt::test::InterfaceBundleFixture {
 protected:
  void SetUp() override {
    InterfaceBundleFixture::SetUp();
    // GetSettings reaches the connection settings through this pointer, so it must be set before a
    // transfer is started.
    driver.cutter = &cutter;
    binFile = temp.File("update.bin");
    otherFile = temp.File("update.txt");
    ASSERT_TRUE(kolt::test::WriteFileBytes(binFile, "firmware"));
    ASSERT_TRUE(kolt::test::WriteFileBytes(otherFile, "text"));
  }
  void TearDown() override {
    // Drops file dialog answers that a failed test left queued; otherwise the next test's first
    // file dialog would take them.
    TestClearNavAnswers();
    InterfaceBundleFixture::TearDown();
  }

  // DoModal blocks until the window ends, so what happens inside is queued first. A successful
  // update may already have ended the window, hence the check before the cancel button is hit.
  std::int32_t Run(CDW_KoltHpglFirmwareUpdateDialog& dialog, const std::function<void(WindowRef)>& drive) {
    TestQueueModalAnswer([&](WindowRef w) {
      drive(w);
      if (dialog.IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog.DoModal(GetMainNibRef(), CDW_KoltHpglFirmwareUpdateDialog::kNibName, nullptr,
                          CDW_KoltHpglFirmwareUpdateDialog::kDialogId);
  }
  // The click opens the file dialog, so its answer must be queued before the click. An empty path
  // stands for cancelling.
  void Choose(WindowRef w, const std::string& path) {
    if (path.empty())
      TestQueueNavAnswer([](NavDialogRef d) { TestNavCancel(d); });
    else
      TestQueueNavAnswer([path](NavDialogRef d) { TestNavConfirm(d, {path}); });
    ASSERT_TRUE(TestHitControlByID(w, FourCC("bBin")));
  }
  // The next alert's texts are kept and it is answered with OK.
  void WatchAlert() {
    // Call this before the step that raises the alert. The texts replace those of the previous
    // alert, so check them before the next one is shown.
    TestQueueModalAnswer([this](WindowRef w) {
      alerts = TestWindowTexts(w);
      TestHitControlByID(w, FourCC("ok  "));
    });
  }
  // Looks for the string with this id among the texts of the last alert. The whole text must
  // match, not a part of it.
  bool AlertShowed(int stringId) const {
    const std::string text(CDW_String(stringId).GetText());
    for (const std::string& seen : alerts)
      if (seen == text) return true;
    return false;
  }
  // The update: the please-wait window comes first (the worker closes it), then the alert.
  void Update(WindowRef w) {
    // Modal answers are used up in the order queued. The empty one belongs to the please-wait
    // window; without it that window would take the alert's answer and the alert would have none.
    TestQueueModalAnswer([](WindowRef) {});
    WatchAlert();
    ASSERT_TRUE(TestHitControlByID(w, FourCC("bUpd")));
  }
  static std::string Label(CDW_KoltHpglFirmwareUpdateDialog& dialog) {
    // A title without text may come back as null, which can't be put into a std::string, so it
    // becomes "".
    CDW_String text;
    dialog.FileLabel().GetTitle(text);
    return text.GetText() != nullptr ? text.GetText() : "";
  }

  kolt::test::TempDir temp;
  FirmwareCutter cutter;
  FirmwareRecordingDriver driver;
  TDW_KoltDocument documentObject;
  TDW_KoltDocument* document = &documentObject;
  std::string binFile, otherFile;
  std::vector<std::string> alerts;
};

TEST_F(FirmwareUpdateDialog, AFileTheDriverTakesEnablesTheUpdateAndOneItRefusesDoesNot) {
  CDW_KoltHpglFirmwareUpdateDialog dialog(nullptr, &cutter, &driver, document);
  Run(dialog, [&](WindowRef w) {
    EXPECT_EQ(Label(dialog), "");
    EXPECT_FALSE(dialog.UpdateButton().IsEnabled());
    Choose(w, binFile);
    EXPECT_EQ(Label(dialog), binFile);
    EXPECT_TRUE(dialog.UpdateButton().IsEnabled());
    // Cancelling the file dialog changes nothing.
    Choose(w, "");
    EXPECT_EQ(Label(dialog), binFile);
    EXPECT_TRUE(dialog.UpdateButton().IsEnabled());
    // A file the driver refuses: label cleared, button off, the alert.
    WatchAlert();
    Choose(w, otherFile);
    EXPECT_EQ(Label(dialog), "");
    EXPECT_FALSE(dialog.UpdateButton().IsEnabled());
    EXPECT_TRUE(AlertShowed(CDW_KoltHpglFirmwareUpdateDialog::kErrorTitleText));
    EXPECT_TRUE(AlertShowed(CDW_KoltHpglFirmwareUpdateDialog::kRejectedFileText));
  });
  // Two loads for three visits to the file dialog: the cancelled one never reaches the driver.
  EXPECT_EQ(driver.Calls(), (std::vector<std::string>{"load " + binFile, "load " + otherFile}));
}

TEST_F(FirmwareUpdateDialog, ADriverOfThisSystemRefusesEveryFile) {
  // The base class is used as it is, so this checks its own LoadFirmwareFile, which refuses even
  // the ".bin" file that the recording driver takes.
  CDW_KoltDevice plain;
  plain.cutter = &cutter;
  CDW_KoltHpglFirmwareUpdateDialog dialog(nullptr, &cutter, &plain, document);
  Run(dialog, [&](WindowRef w) {
    WatchAlert();
    Choose(w, binFile);
    EXPECT_FALSE(dialog.UpdateButton().IsEnabled());
    EXPECT_TRUE(AlertShowed(CDW_KoltHpglFirmwareUpdateDialog::kRejectedFileText));
  });
}

TEST_F(FirmwareUpdateDialog, TheTransferRunsOnAWorkerWithShortReadsAndTheSettingsComeBack) {
  // The columns opens and sends are what the driver returns, sent says whether SendFirmware must
  // be reached, and succeeds is the outcome shown to the user. The third row adds the bit 0x1 to
  // show that the other flow control bits survive.
  const struct {
    const char* name;
    bool opens, sends;
    std::int32_t flowControl;
    bool sent, succeeds;
  } cases[] = {
      {"sent", true, true, TDW_ConnectionSettings::kFlowXonXoff, true, true},
      {"sent without XON/XOFF", true, true, TDW_ConnectionSettings::kFlowRtsCts, true, true},
      {"refused by the machine", true, false, TDW_ConnectionSettings::kFlowXonXoff | 0x1, true, false},
      {"machine not opened", false, true, TDW_ConnectionSettings::kFlowXonXoff, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new driver per case starts with an empty call list. The cutter is shared between the
    // cases, which is why its connection values are set again below.
    FirmwareRecordingDriver recording;
    recording.cutter = &cutter;
    recording.opens = c.opens;
    recording.sends = c.sends;
    TDW_ConnectionSettings& connection = cutter.settings.connection;
    // 500 and 1 differ from the 10 and 0 used during the transfer, so a missing restore of timeout
    // or vmin would show. vtime is 1 before and during it.
    connection.timeout = 500;
    connection.vmin = 1;
    connection.vtime = 1;
    connection.flowControl = c.flowControl;
    CDW_KoltHpglFirmwareUpdateDialog dialog(nullptr, &cutter, &recording, document);
    const std::int32_t answer = Run(dialog, [&](WindowRef w) {
      Choose(w, binFile);
      Update(w);
    });
    EXPECT_EQ(answer, c.succeeds ? kDialogResultOk : kDialogResultCancel);
    EXPECT_TRUE(AlertShowed(c.succeeds ? CDW_KoltHpglFirmwareUpdateDialog::kDoneTitleText
                                       : CDW_KoltHpglFirmwareUpdateDialog::kErrorTitleText));
    EXPECT_TRUE(AlertShowed(c.succeeds ? CDW_KoltHpglFirmwareUpdateDialog::kSentText
                                       : CDW_KoltHpglFirmwareUpdateDialog::kSendFailedText));
    // "close" is expected in all four cases, even where the machine could not be opened and
    // nothing was sent.
    std::vector<std::string> expected{"load " + binFile, "open 0"};
    if (c.sent) expected.push_back("send");
    expected.push_back("close");
    EXPECT_EQ(recording.Calls(), expected);
    EXPECT_EQ(recording.openedWith, document);
    if (c.sent) {
      // The transfer must not run on the window's thread, which has the please-wait window to
      // serve meanwhile.
      EXPECT_NE(recording.sendThread, std::this_thread::get_id());
      EXPECT_EQ(recording.seen.timeout, 10);
      // As terminal line values, a minimum of 0 with a time of 1 lets a read return after a tenth
      // of a second without data instead of blocking.
      EXPECT_EQ(recording.seen.vmin, 0);
      EXPECT_EQ(recording.seen.vtime, 1);
      // Just the XON/XOFF bits are removed: kFlowXonXoff | 0x1 becomes 0x1, and kFlowRtsCts stays
      // as it was.
      EXPECT_EQ(recording.seen.flowControl, c.flowControl & ~TDW_ConnectionSettings::kFlowXonXoff);
    }
    // The four values must be back after success, after a refused transfer and after a failed open
    // alike.
    EXPECT_EQ(connection.timeout, 500);
    EXPECT_EQ(connection.vmin, 1);
    EXPECT_EQ(connection.vtime, 1);
    EXPECT_EQ(connection.flowControl, c.flowControl);
  }
}

TEST_F(FirmwareUpdateDialog, TheWorkerWithoutADriverOrWindowReportsFailureAndTouchesNothing) {
  TDW_FirmwareUpdateJob job;
  // The worker function is called directly on this thread. A job without a driver ends with a
  // false result instead of using the null pointer.
  FirmwareUpdateWorker(&job);
  EXPECT_FALSE(job.result);
  // A driver without settings cannot be switched to the transfer's line values.
  CDW_KoltDevice bare;
  job.driver = &bare;
  FirmwareUpdateWorker(&job);
  EXPECT_FALSE(job.result);
  // The worker clears the job's driver even when it fails, so a job must be given its driver again
  // before it is reused, as happens below.
  EXPECT_EQ(job.driver, nullptr);
  // With settings and no window, the transfer still restores what it changed.
  cutter.settings.connection.timeout = 500;
  job.driver = &driver;
  FirmwareUpdateWorker(&job);
  EXPECT_TRUE(job.result);
  EXPECT_EQ(cutter.settings.connection.timeout, 500);
  // 10 shows that the timeout really was changed in between, so the 500 above is a restored value
  // and not an untouched one.
  EXPECT_EQ(driver.seen.timeout, 10);
}

}  // namespace
