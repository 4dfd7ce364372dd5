// The main window's cut front end: the run of CDW_KoltCutUI plus the dialogs that live above the
// cutting layer (the print-and-cut wizards and the cutter settings dialog). It keeps the run's
// mark record and serves the wizards as their host (main window, error reports, printing).
// Main thread only.
#pragma once

#include <cstdint>

#include "cutting/ui/CDW_KoltCutUI.h"
#include "printcut/TDW_RegMarkRecord.h"
#include "printcut/ui/CDW_KoltPrintCutWizardHost.h"

class CDW_KoltWorkspaceUI;

class CDW_KoltWorkspaceCutUI : public CDW_KoltCutUI, public CDW_KoltPrintCutWizardHost {
 public:
  // The cutter family that has the print-and-cut wizards.
  static constexpr std::int32_t kWizardCutterKind = 10;

  // The window is borrowed and outlives this object.
  explicit CDW_KoltWorkspaceCutUI(CDW_KoltWorkspaceUI* window);
  ~CDW_KoltWorkspaceCutUI() override;

  // A fresh run starts with a zeroed mark record.
  void ConfigurePhases(CDW_KoltCutter* cutter) override;
  // The output rotation of the base, plus the model's laser offsets for the wizards' conversions.
  void PrepareOrientation() override;
  // After an automatic wizard the job starts by sensing the marks; after the manual one it must
  // not, since sensing resets the alignment the user has just measured.
  void OnPrintCutResult(std::int32_t code) override;

  // Dialog factories; each answers a new dialog for the main window's runner, or null.
  CDW_Dialog* NewCutterSettingsDialog() override;
  CDW_Dialog* NewPrintCutDialog() override;
  CDW_Dialog* NewAutoPrintCutDialog() override;

  // ---- the wizards' host ----
  void ReportOutputError(std::int32_t cutterKind, std::int32_t errorCode, WindowRef parent) override;
  bool PrintWithMarks(TDW_KoltDocument* document) override;
  std::int32_t RunScanMarksProgress(WindowRef parent) override;

  TDW_RegMarkRecord& GetMarkRecord() { return markRecord_; }

 private:
  // The record's marks-found flag follows the run's repeat state before a wizard is made.
  void SyncMarkRecord();
  bool HasWizards() const;

  CDW_KoltWorkspaceUI* window_;
  TDW_RegMarkRecord markRecord_;
  bool automaticWizard_ = false;  // the last wizard made was an automatic one
};
