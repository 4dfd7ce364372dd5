/*
 * Lets the user choose a firmware file and sends it to the cutter from a second thread while a
 * modal please-wait window occupies the main thread. A chosen file goes to the driver first, and
 * its approval enables the update button. One job record inside the dialog carries the pointers to
 * the worker and the outcome back. The order matters: the window object is made, then the thread,
 * then the modal loop runs, then comes the join, and the window object is destroyed last.
 */
#include "devices/dialogs/CDW_KoltHpglFirmwareUpdateDialog.h"

#include <chrono>
#include <memory>

#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "framework/Alerts.h"
#include "framework/CDW_FileDialog.h"
#include "framework/CDW_KoltPleaseWaitDialog.h"

namespace {

// How often the worker looks whether the please-wait window is up yet.
constexpr auto kFirmwareWindowPoll = std::chrono::milliseconds(5);

}  // namespace

void FirmwareUpdateWorker(TDW_FirmwareUpdateJob* job) {
  // The transfer touches the connection settings: it waits until the main thread is inside the
  // please-wait window's modal loop.
  while (job->progress != nullptr && !job->progress->IsVisible() && !job->windowEnded.load())
    std::this_thread::sleep_for(kFirmwareWindowPoll);
  bool result = false;
  CDW_KoltDevice* driver = job->driver;
  CDW_KoltCutterSettings* settings = driver != nullptr ? driver->GetSettings() : nullptr;
  if (driver != nullptr && settings != nullptr) {
    TDW_ConnectionSettings& connection = settings->connection;
    const std::int32_t timeout = connection.timeout, vmin = connection.vmin, vtime = connection.vtime;
    // Just this one bit of the flow control is remembered, so the restore leaves the other bits
    // alone.
    const bool xonXoff = (connection.flowControl & TDW_ConnectionSettings::kFlowXonXoff) != 0;
    connection.timeout = CDW_KoltHpglFirmwareUpdateDialog::kTransferTimeout;
    connection.vmin = CDW_KoltHpglFirmwareUpdateDialog::kTransferVmin;
    connection.vtime = CDW_KoltHpglFirmwareUpdateDialog::kTransferVtime;
    // Binary data may hold the bytes 0x11 and 0x13, which XON/XOFF would take as resume and pause
    // instead of content.
    connection.flowControl &= ~TDW_ConnectionSettings::kFlowXonXoff;
    // A machine that cannot be opened is a failed transfer, not an attempt to send.
    if (driver->OpenForControl(job->owner, 0)) result = driver->SendFirmware();
    // Runs after a failed open as well, and before the restore, so the old values return once the
    // connection has been closed.
    driver->CloseTransport();
    connection.timeout = timeout;
    connection.vmin = vmin;
    connection.vtime = vtime;
    if (xonXoff) connection.flowControl |= TDW_ConnectionSettings::kFlowXonXoff;
  }
  job->driver = nullptr;
  job->result = result;
  // The pointer is still valid here because StartUpdate destroys the window object after joining
  // this thread.
  if (job->progress != nullptr && !job->windowEnded.load()) job->progress->Close();
}

CDW_KoltHpglFirmwareUpdateDialog::CDW_KoltHpglFirmwareUpdateDialog(CDW_Dialog* workspace, CDW_KoltCutter* cutter,
                                                                   CDW_KoltDevice* driver, TDW_KoltDocument* document)
    : owner_(document), cutter_(cutter), driver_(driver), workspace_(workspace) {}

CDW_KoltHpglFirmwareUpdateDialog::~CDW_KoltHpglFirmwareUpdateDialog() {
  // Destroying a joinable std::thread terminates the program, hence the join; the flag releases a
  // worker still waiting for the window.
  if (job_.thread.joinable()) {
    job_.windowEnded = true;
    job_.thread.join();
  }
}

bool CDW_KoltHpglFirmwareUpdateDialog::BindControls() {
  BindControl(FourCC("sBin"), fileLabel_);
  BindControl(FourCC("bUpd"), updateButton_);
  return true;
}

bool CDW_KoltHpglFirmwareUpdateDialog::InitControls() {
  fileLabel_.Clear(true);
  updateButton_.Enable(false);
  return true;
}

bool CDW_KoltHpglFirmwareUpdateDialog::OnInitDialog() {
  BindControls();
  InitControls();
  return true;
}

bool CDW_KoltHpglFirmwareUpdateDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  switch (id) {
    case FourCC("bBin"):
      ChooseFile();
      return true;
    case FourCC("bUpd"):
      StartUpdate();
      return true;
    case FourCC("not!"):
      EndDialog(kDialogResultCancel);
      return true;
    default:
      return false;
  }
}

void CDW_KoltHpglFirmwareUpdateDialog::ChooseFile() {
  TDW_FileDialogSettings settings;
  settings.filters.AddKnownFilter("*.bin", false, 0, 65535);
  settings.filters.AddAllFilesFilter(65535);
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitChooseFile();
  // Cancelling keeps an earlier accepted file and the state of the button.
  if (!dialog.Run(settings, result, GetWindow()) || !result.hasPaths) return;
  if (driver_ != nullptr && driver_->LoadFirmwareFile(result.first)) {
    firmwarePath_ = result.first;
    fileLabel_.SetText(firmwarePath_.GetPosixText().c_str(), true);
    updateButton_.Enable(true);
    return;
  }
  // A rejected file also withdraws the one accepted before it: SendFirmware takes no path, so the
  // label must not go on naming the old file.
  firmwarePath_ = CDW_FilePath();
  fileLabel_.Clear(true);
  updateButton_.Enable(false);
  MessageBoxByIdMain(GetWindow(), kErrorTitleText, kRejectedFileText);
}

void CDW_KoltHpglFirmwareUpdateDialog::StartUpdate() {
  // Assigning to a std::thread that is still joinable would terminate the program.
  if (job_.thread.joinable()) return;
  job_.driver = driver_;
  job_.owner = owner_;
  // The job is reused when the user tries again after a failure, so both flags are reset before
  // the new thread can read them.
  job_.result = false;
  job_.windowEnded = false;
  auto pleaseWait = std::make_unique<CDW_ProgressHUD>();
  job_.progress = pleaseWait.get();
  // The thread has to start before Show, which does not return until the window has ended.
  job_.thread = std::thread(FirmwareUpdateWorker, &job_);
  TDW_ProgressHudParams params;
  params.ownerWindow = GetWindow();
  params.parentWindow = GetWindow();
  pleaseWait->Show(params);
  job_.windowEnded = true;
  job_.thread.join();
  job_.progress = nullptr;
  pleaseWait.reset();
  SleepMilliseconds(kSettleMilliseconds);
  if (job_.result) {
    MessageBoxByIdMain(GetWindow(), kDoneTitleText, kSentText);
    EndDialog(kDialogResultOk);
  } else {
    MessageBoxByIdMain(GetWindow(), kErrorTitleText, kSendFailedText);
  }
}
