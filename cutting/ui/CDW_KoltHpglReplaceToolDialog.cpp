/*
 * Guides a tool change in two steps, with the driver moving the holder if it supports tool
 * changes. InitAll binds the controls, opens the machine and only then shows the intro step, since
 * that step may already send moves. OK and the pad's centre button both go through OnOk, which
 * advances or ends the dialog. Every ending here runs through EndWithCode, which stops jogging and
 * cleans up the driver before the window closes.
 */
#include "cutting/ui/CDW_KoltHpglReplaceToolDialog.h"

#include <algorithm>

#include "cutting/ui/HpglJogMachineOpening.h"
#include "devices/drivers/CDW_KoltDevice.h"

CDW_KoltHpglReplaceToolDialog::CDW_KoltHpglReplaceToolDialog(CDW_KoltControllerOwner* owner,
                                                             CDW_KoltDevice* driver)
    : CDW_KoltHpglControllerDialogBase(owner, driver) {}

CDW_KoltHpglReplaceToolDialog::~CDW_KoltHpglReplaceToolDialog() = default;

bool CDW_KoltHpglReplaceToolDialog::DriverChangesTools() const {
  return driver_ != nullptr && driver_->SupportsToolChange();
}

bool CDW_KoltHpglReplaceToolDialog::BindControls() {
  BindControl(static_cast<std::uint32_t>(kDialogResultOk), okButton_);
  BindHelpView();
  return true;
}

bool CDW_KoltHpglReplaceToolDialog::InitControls() {
  helpFolder_ = HintFolderFor("ReplaceTool");
  CDW_KoltCutterSettings* settings = driver_ != nullptr ? driver_->GetSettings() : nullptr;
  // Read before ShowIntroHelp, which picks the left or right hint page from it; without settings
  // the left page is used.
  toolSide_ = settings != nullptr ? settings->currentTool : 0;
  ShowIntroHelp();
  okButton_.SetTitleById(kNextTitleId, true);
  return OpenHpglJogMachine(*this);
}

bool CDW_KoltHpglReplaceToolDialog::InitAll() {
  BindControls();
  // A machine that did not open has ended the dialog: no step is shown.
  if (!InitControls()) return true;
  step_ = kStepIntro;
  SetStep(kStepIntro);
  return true;
}

void CDW_KoltHpglReplaceToolDialog::SetStep(int step) {
  step_ = step;
  if (step == kStepAddTool) {
    ShowAddToolStep();
  } else if (step == kStepIntro) {
    ShowIntroStep();
  }
}

void CDW_KoltHpglReplaceToolDialog::ChangeStep(int delta) {
  // From the intro, +1 gives step 1; another +1 would give 2 and is held at 1. The casts give
  // std::clamp three arguments of one type.
  SetStep(std::clamp(step_ + delta, static_cast<int>(kStepIntro), static_cast<int>(kStepAddTool)));
}

void CDW_KoltHpglReplaceToolDialog::ShowIntroStep() {
  ShowIntroHelp();
  okButton_.SetTitleById(kNextTitleId, true);
  // Machines without a tool changer are not asked to move the holder.
  if (DriverChangesTools()) {
    // The holder is brought to the change position before the hold is requested, so the old tool
    // is taken out there.
    driver_->BringToolToChangePosition(toolSide_);
    driver_->HoldForToolChange(kChangeDelay, kChangeDistance);
  }
}

void CDW_KoltHpglReplaceToolDialog::ShowAddToolStep() {
  ShowHelpPage("add_tool");
  okButton_.SetTitleById(kOkTitleId, true);
  if (DriverChangesTools()) driver_->PresentHolderForNewTool();
}

void CDW_KoltHpglReplaceToolDialog::ShowIntroHelp() {
  ShowHelpPage(toolSide_ == 1 ? "intro_right" : "intro_left");
}

bool CDW_KoltHpglReplaceToolDialog::OnOk() {
  if (step_ == kStepAddTool) {
    // The pad is disabled before the dialog ends, so it takes no more input while the machine is
    // being released.
    if (jogPad_) jogPad_->SetPadEnabled(false);
    EndWithCode(kDialogResultOk);
  } else {
    ChangeStep(+1);
  }
  return true;
}

void CDW_KoltHpglReplaceToolDialog::ShowPosition(int* x, int* y) {
  (void)x, (void)y;
  OnOk();
}

bool CDW_KoltHpglReplaceToolDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  if (id == static_cast<std::uint32_t>(kDialogResultCancel)) {
    EndWithCode(kDialogResultCancel);
    return true;
  }
  if (id == static_cast<std::uint32_t>(kDialogResultOk)) {
    OnOk();
    return true;
  }
  return false;
}

void CDW_KoltHpglReplaceToolDialog::BeginJogging() {
  // The jogging_ flag keeps a second call from starting again and tells EndWithCode whether there
  // is anything to end.
  if (jogging_ || driver_ == nullptr) return;
  driver_->BeginJog();
  jogging_ = true;
}

void CDW_KoltHpglReplaceToolDialog::EndWithCode(std::int32_t code) {
  if (driver_ != nullptr) {
    if (jogging_) {
      // Both results send the head to the origin. EndJog comes before Cleanup, and clearing the
      // flag keeps a repeated ending from sending it twice.
      driver_->EndJog(kEndJogToOrigin);
      jogging_ = false;
    }
    driver_->Cleanup();
  }
  EndDialog(code);
}
