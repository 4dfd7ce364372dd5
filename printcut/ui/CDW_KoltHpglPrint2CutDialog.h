// The manual print-and-cut wizard: an intro page and one page per corner mark. On each mark page
// the user jogs the cutter head over the printed mark and confirms; the wizard turns the head
// position into a found mark (mark space, TDW_PrintCutWizardFlow), moves the head towards the next
// expected mark and, after the last one, has the mark set compute the alignment that the cut then
// applies. It also carries the run's cut settings and turns the ticked colour groups into the
// run's single colour job.
//
// CDW_KoltMarvidPrint2CutSpDialog is the form the cut front end creates for the Qel cutters (the
// settings rows, the speed-and-force switch and the poll timer; the laser sits the other way along
// y). Run modally from "IDD_PRINTCUT_HPGL_SP2"; answers 'ok  ' (alignment computed; the driver
// stays open in jog mode for the cut), 'bCal' or 'not!'. Main thread only.
#pragma once

#include <cstdint>

#include "cutting/ui/CDW_KoltCutSettingsMaterialControls4.h"
#include "devices/dialogs/CDW_KoltHpglControllerDialogBase.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlStaticText.h"
#include "printcut/TDW_PrintCutWizardFlow.h"
#include "printcut/TDW_RegMarkRecord.h"

class CDW_KoltCutMaterialPreset;
class CDW_KoltPrintCutWizardHost;
class CDW_KoltRegMarks;
class CDW_KoltRegMarksBase;
class TDW_CutJobList;
class TDW_KoltDocument;

class CDW_KoltHpglPrint2CutDialog : public CDW_KoltHpglControllerDialogBase, public CDW_KoltCutSettingsMaterialControls4 {
 public:
  static constexpr std::int32_t kDialogId = 2152;
  // Capability bits of the material controls group that the wizard reads.
  static constexpr std::uint32_t kCapHolder = 0x10;
  static constexpr std::uint32_t kCapSettingsRows = 0x40;
  static constexpr std::uint32_t kCapSpeedForceSwitch = 0x1000;
  static constexpr std::uint32_t kCapPollTimer = 0x8000000;
  // Strings: "Next", "Cut", no position yet, the error heading, nothing ticked, alignment failed.
  enum : int {
    kTextNext = 1050,
    kTextCut = 1060,
    kTextNoPosition = 10021,
    kAlertHeading = 10000,
    kAlertNothingTicked = 3093,
    kAlertNoAlignment = 3480,
  };

  // All borrowed; jobs may be null. The mark set comes from the driver's cutter model.
  CDW_KoltHpglPrint2CutDialog(CDW_KoltControllerOwner* mainWindow, TDW_KoltDocument* document, TDW_CutJobList* jobs,
                              CDW_KoltDevice* driver, TDW_RegMarkRecord* record);
  ~CDW_KoltHpglPrint2CutDialog() override;

  // The cut front end that runs the wizard: error reports and printing go through it.
  void SetOwner(CDW_KoltPrintCutWizardHost* owner) { host_ = owner; }

  // ---- the wizard's operations ----
  // toMark: head position (without the laser offset) to mark space; otherwise back.
  virtual void ConvertMarkPoint(double x, double y, double* a, double* b, bool toMark);
  virtual void LoadSettings();
  virtual bool ApplySettings();
  virtual void SetHelpFolder();
  // Design units to device units through the cutter model.
  virtual double DesignToDeviceX(double v);
  virtual double DesignToDeviceY(double v);
  virtual bool StartJog();
  virtual void MoveHead(double x, double y);
  virtual void OnCal();
  virtual void EndWizard(std::int32_t answer);
  // Each stores a head position as a found mark; false when the alignment it computes fails.
  virtual bool RecordTopLeft(int headX, int headY);
  virtual bool RecordTopRight(int headX, int headY);
  virtual bool RecordBottomLeft(int headX, int headY);
  virtual bool RecordBottomRight(int headX, int headY);
  virtual void RemoveLaserOffset(int headX, int headY, double* x, double* y);
  virtual void ShowPage(int page);
  virtual void Next();
  virtual void Previous();
  virtual void PrintWithMarks();
  virtual void Navigate(int step);
  virtual void RefreshRanges();
  virtual void OnSpeedForceSwitch();
  virtual void OnPresetApplied(const CDW_KoltCutMaterialPreset* preset);
  virtual void UpdateSpeedText();
  // The pad's centre (and Next) with the head position.
  virtual void OnMarkPicked(int headX, int headY);
  // Modal error alert; overridable so that tests see it without a window.
  virtual void ShowErrorAlert(int headingId, int messageId);

  // The run's colour-job list becomes one job holding the objects of the ticked colour groups;
  // false, with the list unchanged, when no group is ticked. No list: true.
  static bool CollectTickedGroups(TDW_CutJobList* jobs);

  // ---- CDW_Dialog and the controller base ----
  using CDW_KoltCutSettingsMaterialControls4::OnCommand;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void ShowPosition(int* x, int* y) override;
  void OnTimer() override;
  bool InitAll() override;
  bool OnOk() override;

  // ---- the material controls' change hooks ----
  void OnToolSelected() override;
  void OnMaterialSelected() override;
  void OnHolderSelected() override;

  // ---- state, for the front end and tests ----
  int GetPage() const { return page_; }
  TDW_RegMarkRecord* GetRecord() const { return record_; }
  CDW_KoltRegMarksBase* GetMarkSet() const { return marks_; }
  TDW_CutJobList* GetJobs() const { return jobs_; }
  CDW_ControlStaticText& ReadoutText(int index) { return readouts_[index]; }
  CDW_ControlButton& NextButton() { return nextButton_; }
  CDW_ControlButton& PreviousButton() { return previousButton_; }
  CDW_ControlCheckBox& SpeedForceSwitch() { return speedForceSwitch_; }
  const char* GetHelpPage() const { return helpPage_; }

 protected:
  // The page's registration kind is absolute points.
  bool IsAbsolutePage() const;
  int LayoutMode() const;
  int MatOrientation() const;
  TDW_PrintCutConversion MakeConversion() const;
  // Stores a confirmed corner page's mark in its slot and answers the slot.
  int StoreCorner(int page, int headX, int headY);
  void ShowReadout(int index, const TDW_RegMarkPoint& point);
  void ShowHelp(const char* page);
  // Moves the head to a point of mark space.
  void MoveHeadToMark(const TDW_RegMarkPoint& point);
  // Hands the slots to the mark set (the chosen corners) and computes the alignment.
  bool AlignFrom(bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);
  // The colour-job list becomes one job of the ticked groups; false (with the alert) when none is.
  bool RebuildColorJob();
  CDW_KoltRegMarks* MarkPositions() const;

  CDW_ControlStaticText readouts_[3];  // 'sRg1', 'sRg2', 'sRg3'
  CDW_ControlCheckBox speedForceSwitch_;
  CDW_ControlButton nextButton_;
  CDW_ControlButton previousButton_;
  int page_ = 0;
  TDW_RegMarkRecord* record_;
  TDW_CutJobList* jobs_;
  CDW_KoltRegMarksBase* marks_ = nullptr;
  CDW_KoltPrintCutWizardHost* host_ = nullptr;
  const char* helpPage_ = "";
};

class CDW_KoltMarvidPrint2CutSpDialog : public CDW_KoltHpglPrint2CutDialog {
 public:
  static constexpr std::uint32_t kExtraCapabilities = 0x8001040;

  CDW_KoltMarvidPrint2CutSpDialog(CDW_KoltControllerOwner* mainWindow, TDW_KoltDocument* document,
                                  TDW_CutJobList* jobs, CDW_KoltDevice* driver, TDW_RegMarkRecord* record);

  void RemoveLaserOffset(int headX, int headY, double* x, double* y) override;
};
