/*
 * Runs live jogging so the user can place the head, then ends with the head left there or
 * returned. InitAll binds the controls and opens the machine; BeginJogging starts the driver and
 * may reset its origin. OK, the centre button and cancel all meet in EndWithCode, where the result
 * code decides how jogging ends.
 */
#include "cutting/ui/CDW_KoltHpglSetOriginDialog.h"

#include "cutting/ui/HpglJogMachineOpening.h"
#include "devices/drivers/CDW_KoltDevice.h"

CDW_KoltHpglSetOriginDialog::CDW_KoltHpglSetOriginDialog(CDW_KoltControllerOwner* owner,
                                                         CDW_KoltDevice* driver)
    : CDW_KoltHpglControllerDialogBase(owner, driver) {}

CDW_KoltHpglSetOriginDialog::~CDW_KoltHpglSetOriginDialog() = default;

bool CDW_KoltHpglSetOriginDialog::BindControls() {
  BindControl(FourCC("sMvx"), moveXText_);
  BindControl(FourCC("sMvy"), moveYText_);
  BindControl(FourCC("bRes"), resetButton_);
  BindHelpView();
  return true;
}

bool CDW_KoltHpglSetOriginDialog::InitControls() {
  helpFolder_ = HintFolderFor("SetOrigin");
  CDW_KoltCutterSettings* settings = driver_ != nullptr ? driver_->GetSettings() : nullptr;
  if (settings != nullptr) {
    moveXText_.SetDouble(moveX_, 0, 3, true);
    moveYText_.SetDouble(moveY_, 0, 3, true);
    // The same option bit is tested again in BeginJogging, so models that show this button also
    // have their origin reset on entry.
    if (settings->dialogOptions & kOptionResetOrigin) resetButton_.Show(true);
  }
  ShowIntroHelp();
  return OpenHpglJogMachine(*this);
}

bool CDW_KoltHpglSetOriginDialog::InitAll() {
  BindControls();
  // The result can be dropped because no step follows; when the machine does not open, the dialog
  // has already ended.
  InitControls();
  return true;
}

void CDW_KoltHpglSetOriginDialog::BeginJogging() {
  if (jogging_ || driver_ == nullptr) return;
  driver_->BeginJog();
  jogging_ = true;
  CDW_KoltCutterSettings* settings = driver_->GetSettings();
  // The reset follows BeginJog, as it is sent to a driver already in jog mode.
  if (settings != nullptr && (settings->dialogOptions & kOptionResetOrigin)) driver_->ResetOrigin();
}

bool CDW_KoltHpglSetOriginDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  switch (id) {
    case static_cast<std::uint32_t>(kDialogResultOk):
      OnOk();
      return true;
    case static_cast<std::uint32_t>(kDialogResultCancel):
      EndWithCode(kDialogResultCancel);
      return true;
    case FourCC("bRes"):
      OnResetButton();
      return true;
    default:
      return false;
  }
}

void CDW_KoltHpglSetOriginDialog::ShowPosition(int* x, int* y) {
  (void)x, (void)y;
  OnOk();
}

bool CDW_KoltHpglSetOriginDialog::OnOk() {
  EndWithCode(kDialogResultOk);
  return true;
}

void CDW_KoltHpglSetOriginDialog::OnResetButton() {
  if (driver_ != nullptr) driver_->ResetOrigin();
}

void CDW_KoltHpglSetOriginDialog::EndWithCode(std::int32_t code) {
  if (driver_ != nullptr) {
    // If jogging never began, EndJog is skipped but Cleanup still runs. The window closes only
    // after both.
    if (jogging_) {
      driver_->EndJog(code == kDialogResultOk ? kEndJogStay : kEndJogToOrigin);
      jogging_ = false;
    }
    driver_->Cleanup();
  }
  EndDialog(code);
}

void CDW_KoltHpglSetOriginDialog::ShowIntroHelp() { ShowHelpPage("intro"); }
