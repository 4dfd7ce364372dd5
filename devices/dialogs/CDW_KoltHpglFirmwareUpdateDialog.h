// The firmware update window "IDD_FIRMWARE_UPDATE": the user picks a firmware file, the driver
// judges it, and the update sends it to the cutter on a worker thread while the please-wait window
// runs modally. The driver's connection settings are switched to short reads for the transfer and
// put back afterwards, whatever the outcome.
//
// Threading: the dialog lives on the main thread. The worker starts the transfer only once the
// please-wait window is up (the main thread is then inside its modal loop and leaves the settings
// alone), and it is the worker that closes the window; the main thread reads the result after it
// has joined the worker. Ownership: the cutter, driver, document and windows are borrowed.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "base/CDW_FilePath.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltCutter;
class CDW_KoltDevice;
class CDW_ProgressHUD;
class TDW_KoltDocument;

// The worker's argument, held inside the dialog.
struct TDW_FirmwareUpdateJob {
  CDW_KoltDevice* driver = nullptr;
  TDW_KoltDocument* owner = nullptr;  // passed on to the driver's OpenForControl
  CDW_ProgressHUD* progress = nullptr;
  std::thread thread;
  bool result = false;
  // Set by the main thread once the please-wait window has ended, so that a worker still waiting
  // for a window that never came up goes on.
  std::atomic<bool> windowEnded{false};
};

// The worker's body: waits for the please-wait window, opens the driver for control with short
// reads and no XON/XOFF, sends the firmware, closes the connection, restores the settings, stores
// the result and closes the window.
void FirmwareUpdateWorker(TDW_FirmwareUpdateJob* job);

class CDW_KoltHpglFirmwareUpdateDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2236;
  static constexpr const char* kNibName = "IDD_FIRMWARE_UPDATE";
  static constexpr int kErrorTitleText = 10000;
  static constexpr int kDoneTitleText = 10026;
  static constexpr int kRejectedFileText = 3236;
  static constexpr int kSentText = 3237;
  static constexpr int kSendFailedText = 3238;
  // Connection values of the transfer: read time-out (ms), bytes per read, read time (1/10 s).
  static constexpr std::int32_t kTransferTimeout = 10;
  static constexpr std::int32_t kTransferVmin = 0;
  static constexpr std::int32_t kTransferVtime = 1;
  // The cutter restarts after an update before it answers again.
  static constexpr int kSettleMilliseconds = 1000;

  CDW_KoltHpglFirmwareUpdateDialog(CDW_Dialog* workspace, CDW_KoltCutter* cutter, CDW_KoltDevice* driver,
                                   TDW_KoltDocument* document);
  ~CDW_KoltHpglFirmwareUpdateDialog() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // 'bBin': the open-file dialog for "*.bin" files; the driver judges the chosen file.
  virtual void ChooseFile();
  // 'bUpd': the transfer behind the please-wait window, then the outcome's alert; success ends
  // the dialog with 'ok  '.
  virtual void StartUpdate();

  const CDW_FilePath& GetFirmwarePath() const { return firmwarePath_; }
  CDW_ControlButton& UpdateButton() { return updateButton_; }
  CDW_ControlStaticText& FileLabel() { return fileLabel_; }

 private:
  CDW_ControlButton updateButton_;
  CDW_ControlStaticText fileLabel_;
  TDW_KoltDocument* owner_ = nullptr;
  // Kept as the dialog was given them; the update itself goes through the driver.
  [[maybe_unused]] CDW_KoltCutter* cutter_ = nullptr;
  CDW_KoltDevice* driver_ = nullptr;
  [[maybe_unused]] CDW_Dialog* workspace_ = nullptr;
  CDW_FilePath firmwarePath_;
  TDW_FirmwareUpdateJob job_;
};
