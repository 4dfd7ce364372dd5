/*
 * Runs a three-page wizard in which the cutter's own sensor finds the printed marks. InitAll binds
 * the controls and shows the intro; Next moves to the scan page or clicks the centre of the jog
 * pad, and ShowPosition hands a reported position to OnMarkPicked, which does the work of the
 * current page. page_ says which page that is, and marks_, taken from the driver's cutter, carries
 * the marks from the scan to the alignment. The Qel variant replaces the page, picking and ending
 * steps, and closes after asking for the scan without reading anything back.
 */
#include "printcut/ui/CDW_KoltHpglAutoPrint2CutDialog.h"

#include "devices/drivers/CDW_KoltCutMaterialPreset.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/CDW_KoltRegMarks.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/Alerts.h"
#include "printcut/ui/CDW_KoltHpglPrint2CutDialog.h"
#include "printcut/ui/CDW_KoltPrintCutWizardHost.h"
#include "printcut/ui/Print2CutWizardSteps.h"

CDW_KoltHpglAutoPrint2CutDialog::CDW_KoltHpglAutoPrint2CutDialog(CDW_KoltControllerOwner* mainWindow,
                                                                 TDW_KoltDocument* document, TDW_CutJobList* jobs,
                                                                 CDW_KoltDevice* driver, TDW_RegMarkRecord* record)
    : CDW_KoltHpglControllerDialogBase(mainWindow, driver),
      CDW_KoltCutSettingsMaterialControls4(this, document, driver != nullptr ? driver->cutter : nullptr),
      record_(record),
      jobs_(jobs) {
  TakeCutterRanges(CDW_KoltCutMaterialPresetManager::kFilterBlade);
  marks_ = cutter != nullptr ? cutter->GetRegMarks() : nullptr;
}

CDW_KoltHpglAutoPrint2CutDialog::~CDW_KoltHpglAutoPrint2CutDialog() = default;

void CDW_KoltHpglAutoPrint2CutDialog::ShowHelp(const char* page) {
  helpPage_ = page;
  ShowHelpPage(page);
}

void CDW_KoltHpglAutoPrint2CutDialog::ShowErrorAlert(int headingId, int messageId) {
  ErrorAlertById(GetWindow(), headingId, messageId);
}

void CDW_KoltHpglAutoPrint2CutDialog::SetHelpFolder() { helpFolder_ = HintFolderFor("PrintCutAuto"); }

// ---- opening -----------------------------------------------------------------------------------

bool CDW_KoltHpglAutoPrint2CutDialog::OpenPages() {
  CDW_KoltCutSettingsMaterialControls4::BindControls();
  CDW_KoltCutSettingsMaterialControls4::InitControls();
  // A repeated copy knows where it is: straight to the scan.
  const CDW_KoltCutterSettings* settings = GetCutterSettings();
  // A pass count of 1 leaves the flag false and a count of 2 sets it. ShowPage reads it, so it has
  // to be set before InitAll shows the intro.
  skipIntro_ = settings != nullptr && settings->printCutPassCount > 1;
  if (Has(kCapSpeedForceSwitch)) {
    BindControl(FourCC("cFSp"), speedForceSwitch_);
    speedForceSwitch_.Show(true);
  }
  if (Has(kFlagHolder)) BindHolderControls();
  Print2CutBindOptionRows(*this);
  ShowSlidersByCapability();
  if (marks_ != nullptr) marks_->SetShow(true);
  SetHelpFolder();
  BindHelpView();
  Print2CutTakeExpectedMarks(marks_, record_);
  BindControl(FourCC("bPrv"), previousButton_);
  BindControl(FourCC("bNxt"), nextButton_);
  BindControl(FourCC("bCal"), calibrateButton_);
  LoadSettings();
  page_ = kIntro;
  return true;
}

bool CDW_KoltHpglAutoPrint2CutDialog::InitAll() {
  OpenPages();
  // With skipIntro_ set, ShowPage runs on into Next, so OpenPages must already have bound the
  // buttons and loaded the settings.
  ShowPage(kIntro);
  return true;
}

bool CDW_KoltQelAutoPrint2CutDialog::InitAll() {
  OpenPages();
  ShowPage(kIntro);
  calibrateButton_.Show(false);
  return true;
}

// ---- pages -------------------------------------------------------------------------------------

void CDW_KoltHpglAutoPrint2CutDialog::ShowIntroPage() {
  ShowHelp("intro");
  previousButton_.Enable(false);
  nextButton_.Enable(true);
  nextButton_.SetTitleById(kTextNext, true);
  if (jogPad_) {
    jogPad_->SetPadMode(CDW_KoltControlBladeMoverHpgl::kModeArrows);
    jogPad_->SetActive(false);
  }
}

void CDW_KoltHpglAutoPrint2CutDialog::ShowDonePage() {
  ShowHelp("done");
  previousButton_.Enable(true);
  nextButton_.Enable(true);
  if (jogPad_) jogPad_->SetPadMode(CDW_KoltControlBladeMoverHpgl::kModeCut);
  nextButton_.SetTitleById(kTextCut, true);
}

void CDW_KoltHpglAutoPrint2CutDialog::ShowPage(int page) {
  page_ = page;
  switch (page) {
    case kIntro:
      ShowIntroPage();
      // The flag is cleared before stepping on, so going back later stays on the intro. Once the
      // run has opened, the first Next shows the scan page and the second finds page_ at kScan and
      // clicks the centre of the jog pad.
      if (skipIntro_) {
        skipIntro_ = false;
        Next();
        Next();
      }
      break;
    case kScan:
      // Jog mode is begun each time this page is shown, also on the way back from the done page;
      // EndWizard leaves it.
      if (driver_ != nullptr) driver_->BeginJog();
      jogging_ = true;
      ShowHelp("scan");
      previousButton_.Enable(true);
      nextButton_.Enable(true);
      nextButton_.SetTitleById(kTextScan, true);
      if (jogPad_) {
        jogPad_->SetActive(true);
        jogPad_->SetPadMode(CDW_KoltControlBladeMoverHpgl::kModeOk);
      }
      break;
    case kDone:
      ShowDonePage();
      break;
    default:
      break;
  }
}

// Unlike the general form, this begins no jog mode on the scan page and does not look at
// skipIntro_, so the wizard waits on the intro.
void CDW_KoltQelAutoPrint2CutDialog::ShowPage(int page) {
  page_ = page;
  switch (page) {
    case kIntro:
      ShowIntroPage();
      break;
    case kScan:
      ShowHelp("scan_vantor");
      previousButton_.Enable(true);
      nextButton_.Enable(true);
      nextButton_.SetTitleById(kTextStart, true);
      if (jogPad_) jogPad_->SetPadMode(CDW_KoltControlBladeMoverHpgl::kModeOk);
      break;
    case kDone:
      ShowDonePage();
      break;
    default:
      break;
  }
}

// ---- navigation --------------------------------------------------------------------------------

void CDW_KoltHpglAutoPrint2CutDialog::Navigate(int step) {
  // Only the step forward from the intro needs the run opened; if that fails, the page stays as it
  // is. The target is then held between kIntro and kDone: stepping back from page 0 gives -1,
  // which becomes 0 and shows the intro again.
  if (page_ == kIntro && step > 0 && !Print2CutOpenForRun(*this, *this, host_)) return;
  int page = page_ + step;
  if (page < kIntro) page = kIntro;
  if (page > kDone) page = kDone;
  ShowPage(page);
}

void CDW_KoltHpglAutoPrint2CutDialog::Next() {
  if (page_ == kDone) {
    // The settings go in before the click; when they are refused, the click is left out and the
    // done page stays.
    if (ApplySettings() && jogPad_) jogPad_->ClickCentre();
  } else if (page_ == kScan) {
    if (jogPad_) jogPad_->ClickCentre();
  } else {
    Navigate(1);
  }
}

void CDW_KoltQelAutoPrint2CutDialog::Next() {
  // The scan page applies the settings too, because this form's OnMarkPicked closes the dialog
  // from there and applies nothing itself.
  if (page_ == kScan || page_ == kDone) {
    if (ApplySettings() && jogPad_) jogPad_->ClickCentre();
  } else {
    Navigate(1);
  }
}

void CDW_KoltHpglAutoPrint2CutDialog::Previous() { Navigate(-1); }

// The call serves only as the go-ahead for the current page. The position is not used, since the
// marks come from the sensor, and on the intro page nothing happens.
void CDW_KoltHpglAutoPrint2CutDialog::OnMarkPicked(int headX, int headY) {
  (void)headX;
  (void)headY;
  if (page_ == kScan) {
    if (driver_ != nullptr) driver_->SenseRegMarks(marks_);
    // Without a host there is no window to wait in, and that counts as cancelled. The cast gives
    // both arms of the choice the same type.
    const std::int32_t answer =
        host_ != nullptr ? host_->RunScanMarksProgress(GetWindow()) : static_cast<std::int32_t>(kDialogResultCancel);
    if (answer == kDialogResultOk) {
      // The marks are read back only after an OK answer. A failed read, or no driver, raises the
      // alert and shows the scan page again for another try.
      if (driver_ != nullptr && driver_->ReadSensedRegMarks(marks_)) {
        ShowPage(kDone);
        return;
      }
      ShowErrorAlert(kAlertHeading, kAlertMarksNotRead);
      ShowPage(kScan);
      return;
    }
    // Stopped: leave jog mode where the head is; showing the page again starts it anew.
    if (driver_ != nullptr) driver_->EndJog(0);
    jogging_ = false;
    ShowPage(kScan);
    return;
  }
  if (page_ == kDone) {
    // Applied here as well, since a position can arrive without Next having run. If the alignment
    // cannot be computed, the dialog stays open, so OK is answered only with an alignment in
    // place.
    if (!ApplySettings()) return;
    if (marks_ == nullptr || !marks_->ComputeAlignment(document)) {
      ShowErrorAlert(kAlertHeading, kAlertNoAlignment);
      return;
    }
    EndWizard(kDialogResultOk);
  }
}

void CDW_KoltQelAutoPrint2CutDialog::OnMarkPicked(int headX, int headY) {
  (void)headX;
  (void)headY;
  if (page_ == kScan) {
    if (driver_ != nullptr) driver_->SenseRegMarks(marks_);
    EndWizard(kDialogResultOk);
  } else if (page_ == kDone) {
    EndWizard(kDialogResultOk);
  }
}

// Jog mode is left before Cleanup, which closes the connection the driver needs for it.
void CDW_KoltHpglAutoPrint2CutDialog::EndWizard(std::int32_t answer) {
  if (driver_ != nullptr) {
    driver_->EndJog(1);
    driver_->Cleanup();
  }
  jogging_ = false;
  StopTimer();
  EndDialog(answer);
}

void CDW_KoltQelAutoPrint2CutDialog::EndWizard(std::int32_t answer) {
  if (answer == kDialogResultOk) {
    // The cut follows on the open connection.
    StopTimer();
    EndDialog(FourCC("bNxt"));
    return;
  }
  // Answers such as 'bCal' are not followed by the cut, so they take the general ending with
  // EndJog and Cleanup.
  CDW_KoltHpglAutoPrint2CutDialog::EndWizard(answer);
}

void CDW_KoltHpglAutoPrint2CutDialog::MoveHead(double x, double y) {
  // The cast drops the fraction towards zero: 1015.9 goes out as 1015.
  if (driver_ != nullptr) driver_->MoveHeadTo(static_cast<int>(x), static_cast<int>(y));
}

void CDW_KoltHpglAutoPrint2CutDialog::OnCal() { EndWizard(FourCC("bCal")); }

void CDW_KoltHpglAutoPrint2CutDialog::PrintWithMarks() {
  if (host_ != nullptr) host_->PrintWithMarks(document);
}

bool CDW_KoltHpglAutoPrint2CutDialog::OnOk() {
  Next();
  return true;
}

void CDW_KoltHpglAutoPrint2CutDialog::ShowPosition(int* x, int* y) {
  if (x == nullptr || y == nullptr) return;
  OnMarkPicked(*x, *y);
}

// ---- settings ----------------------------------------------------------------------------------

void CDW_KoltHpglAutoPrint2CutDialog::LoadSettings() {
  SyncTools();
  Print2CutLoadSpeedForceSwitch(*this, speedForceSwitch_);
}

bool CDW_KoltHpglAutoPrint2CutDialog::ApplySettings() {
  // The tool is stored first, so its values stay stored even when no group is ticked. A null jobs_
  // passes the group test. The speed and force switch is stored only after both steps have
  // succeeded.
  if (!StoreToTool()) return false;
  if (!CDW_KoltHpglPrint2CutDialog::CollectTickedGroups(jobs_)) {
    ShowErrorAlert(kAlertHeading, kAlertNothingTicked);
    return false;
  }
  Print2CutStoreSpeedForceSwitch(*this, speedForceSwitch_);
  return true;
}

void CDW_KoltHpglAutoPrint2CutDialog::OnSpeedForceSwitch() { EnableSliders(speedForceSwitch_.IsChecked()); }

// ---- commands ----------------------------------------------------------------------------------

bool CDW_KoltHpglAutoPrint2CutDialog::OnCommand(std::uint32_t id, EventRef* event) {
  // The first handler that takes the command ends the search: the settings rows, then the wizard's
  // own commands, and the base gets only what both leave.
  if (CDW_KoltCutSettingsMaterialControls4::OnCommand(id)) return true;
  if (Print2CutAnswerCommand(*this, id)) return true;
  // 'ok  ' (the default button's key) is the OK action: Next.
  return CDW_KoltHpglControllerDialogBase::OnCommand(id, event);
}

bool CDW_KoltHpglAutoPrint2CutDialog::OnFocusChange(ControlRef newControl, ControlRef previousControl) {
  return OnFocusChanged(newControl, previousControl);
}
