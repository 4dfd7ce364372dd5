/*
 * Extends the base cutting run with the print-and-cut wizards and the cutter settings dialog of
 * the main window. Both wizard factories take the same path: check that the run can have a wizard,
 * bring the mark record up to date, note which kind is being made, then pass the run's document,
 * colour jobs, driver and mark record to the dialog by pointer. The noted kind is read back in
 * OnPrintCutResult when the wizard reports its result. The host methods hand error reports and
 * printing on to the window.
 */
#include "workspace/commands/WorkspaceCutUI.h"

#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/InterfaceBundle.h"
#include "printcut/ui/CDW_KoltCutterSettingsDialog.h"
#include "printcut/ui/CDW_KoltHpglAutoPrint2CutDialog.h"
#include "printcut/ui/CDW_KoltHpglPrint2CutDialog.h"
#include "printcut/ui/PrintCutSmallDialogs.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

CDW_KoltWorkspaceCutUI::CDW_KoltWorkspaceCutUI(CDW_KoltWorkspaceUI* window)
    : CDW_KoltCutUI(static_cast<CDW_KoltCutHost*>(window)), window_(window) {}

CDW_KoltWorkspaceCutUI::~CDW_KoltWorkspaceCutUI() = default;

void CDW_KoltWorkspaceCutUI::ConfigurePhases(CDW_KoltCutter* cutter) {
  CDW_KoltCutUI::ConfigurePhases(cutter);
  markRecord_.Clear();
}

void CDW_KoltWorkspaceCutUI::PrepareOrientation() {
  CDW_KoltCutUI::PrepareOrientation();
  // Without settings the laser offsets stay as they were.
  if (const CDW_KoltCutterSettings* settings = Settings()) {
    SetDeviceLaserOffsetX(settings->laserOffsetX);
    SetDeviceLaserOffsetY(settings->laserOffsetY);
  }
}

void CDW_KoltWorkspaceCutUI::OnPrintCutResult(std::int32_t code) {
  const auto id = static_cast<std::uint32_t>(code);
  // Only these two result codes touch the driver. It is set before the base handles the code, so
  // anything the base starts from there already finds the right sensing mode.
  if (driver_ != nullptr && (id == FourCC("ok  ") || id == FourCC("bNxt"))) driver_->SetSenseRegMarks(automaticWizard_);
  CDW_KoltCutUI::OnPrintCutResult(code);
}

bool CDW_KoltWorkspaceCutUI::HasWizards() const {
  // The factories pass driver_ and document_ straight into the wizards, so both must exist as well
  // as the right cutter kind.
  return cutter_ != nullptr && cutter_->makerCode == kWizardCutterKind && driver_ != nullptr && document_ != nullptr;
}

void CDW_KoltWorkspaceCutUI::SyncMarkRecord() {
  const std::uint8_t* record = GetPrintCutRecord();
  // Only the first byte of the run's record is looked at, and no record counts as no marks found.
  markRecord_.marksFound = record != nullptr && record[0] != 0;
}

CDW_Dialog* CDW_KoltWorkspaceCutUI::NewCutterSettingsDialog() {
  CDW_KoltCutterSettings* settings = cutter_ != nullptr ? cutter_->GetSettings() : nullptr;
  // The dialog is built on the settings' own options, so without a cutter or its settings there is
  // nothing to show.
  return settings != nullptr ? new CDW_KoltCutterSettingsDialog(window_, cutter_, settings->dialogOptions, this) : nullptr;
}

CDW_Dialog* CDW_KoltWorkspaceCutUI::NewPrintCutDialog() {
  if (!HasWizards()) return nullptr;
  SyncMarkRecord();
  automaticWizard_ = false;
  auto* dialog = new CDW_KoltMarvidPrint2CutSpDialog(window_, document_, &colorJobs_, driver_, &markRecord_);
  dialog->SetOwner(this);
  return dialog;
}

CDW_Dialog* CDW_KoltWorkspaceCutUI::NewAutoPrintCutDialog() {
  if (!HasWizards()) return nullptr;
  SyncMarkRecord();
  // Set while the dialog is made, because OnPrintCutResult has only the result code and cannot
  // tell from it which wizard ran.
  automaticWizard_ = true;
  auto* dialog = new CDW_KoltQelAutoPrint2CutDialog(window_, document_, &colorJobs_, driver_, &markRecord_);
  dialog->SetOwner(this);
  return dialog;
}

void CDW_KoltWorkspaceCutUI::ReportOutputError(std::int32_t cutterKind, std::int32_t errorCode, WindowRef parent) {
  if (window_) window_->ReportJobError(cutterKind, errorCode, parent);
}

bool CDW_KoltWorkspaceCutUI::PrintWithMarks(TDW_KoltDocument* document) {
  // The main window prints its current document, which is the run's.
  if (window_ == nullptr || document == nullptr || document != window_->GetDocument()) return false;
  return window_->OnCommand(FourCC("prnt"), nullptr);
}

std::int32_t CDW_KoltWorkspaceCutUI::RunScanMarksProgress(WindowRef parent) {
  CDW_KoltProgressScanMarksDialog dialog;
  return dialog.DoModal(GetMainNibRef(), "IDD_PROGRESS_SCAN_MARKS", parent, CDW_KoltProgressScanMarksDialog::kDialogId);
}
