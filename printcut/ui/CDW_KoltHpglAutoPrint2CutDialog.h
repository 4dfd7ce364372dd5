// The automatic print-and-cut wizards, for cutters that find the printed marks with their own
// sensor: an intro page, a scan page and a done page. The general form has the driver sense the
// marks, waits in the scan-marks window until the user says the machine is done, reads the sensed
// marks back and, on the done page, lets the mark set compute the alignment; it answers 'ok  ',
// 'bCal' or 'not!' and always leaves jog mode and closes the connection. The Qel form, which the
// cut front end creates, only queues the mark search for the start of the cut job and answers
// 'bNxt' at once, keeping the connection open for the cut; or 'not!'.
// Run modally from "IDD_PRINTCUT_HPGL_SP4". Main thread only.
#pragma once

#include <cstdint>

#include "cutting/ui/CDW_KoltCutSettingsMaterialControls4.h"
#include "devices/dialogs/CDW_KoltHpglControllerDialogBase.h"
#include "framework/CDW_ControlButton.h"
#include "printcut/TDW_RegMarkRecord.h"

class CDW_KoltPrintCutWizardHost;
class CDW_KoltRegMarksBase;
class TDW_CutJobList;
class TDW_KoltDocument;

class CDW_KoltHpglAutoPrint2CutDialog : public CDW_KoltHpglControllerDialogBase,
                                        public CDW_KoltCutSettingsMaterialControls4 {
 public:
  static constexpr std::int32_t kDialogId = 2152;
  static constexpr std::uint32_t kCapSpeedForceSwitch = 0x1000;
  enum Page : int { kIntro = 0, kScan = 1, kDone = 2 };
  // Strings: "Next", "Cut", "Scan", "Start", the error heading, nothing ticked, marks not read,
  // alignment failed.
  enum : int {
    kTextNext = 1050,
    kTextCut = 1060,
    kTextScan = 1100,
    kTextStart = 1253,
    kAlertHeading = 10000,
    kAlertNothingTicked = 3093,
    kAlertMarksNotRead = 3141,
    kAlertNoAlignment = 3480,
  };

  // All borrowed; jobs may be null. The mark set comes from the driver's cutter model.
  CDW_KoltHpglAutoPrint2CutDialog(CDW_KoltControllerOwner* mainWindow, TDW_KoltDocument* document,
                                  TDW_CutJobList* jobs, CDW_KoltDevice* driver, TDW_RegMarkRecord* record);
  ~CDW_KoltHpglAutoPrint2CutDialog() override;

  // The cut front end that runs the wizard: error reports, printing and the scan window.
  void SetOwner(CDW_KoltPrintCutWizardHost* owner) { host_ = owner; }

  virtual void LoadSettings();
  virtual bool ApplySettings();
  virtual void MoveHead(double x, double y);
  virtual void OnCal();
  virtual void EndWizard(std::int32_t answer);
  virtual void SetHelpFolder();
  virtual void ShowPage(int page);
  virtual void Next();
  virtual void Previous();
  virtual void PrintWithMarks();
  virtual void OnSpeedForceSwitch();
  virtual void Navigate(int step);
  virtual void OnMarkPicked(int headX, int headY);
  virtual void ShowErrorAlert(int headingId, int messageId);

  using CDW_KoltCutSettingsMaterialControls4::OnCommand;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void ShowPosition(int* x, int* y) override;
  bool InitAll() override;
  bool OnOk() override;

  int GetPage() const { return page_; }
  bool GetSkipIntro() const { return skipIntro_; }
  CDW_KoltRegMarksBase* GetMarkSet() const { return marks_; }
  TDW_RegMarkRecord* GetRecord() const { return record_; }
  CDW_ControlButton& NextButton() { return nextButton_; }
  CDW_ControlButton& PreviousButton() { return previousButton_; }
  CDW_ControlButton& CalibrateButton() { return calibrateButton_; }
  CDW_ControlCheckBox& SpeedForceSwitch() { return speedForceSwitch_; }
  const char* GetHelpPage() const { return helpPage_; }

 protected:
  // The opening both forms share.
  bool OpenPages();
  void ShowHelp(const char* page);
  void ShowIntroPage();
  void ShowDonePage();

  CDW_KoltPrintCutWizardHost* host_ = nullptr;
  CDW_KoltRegMarksBase* marks_ = nullptr;
  CDW_ControlButton calibrateButton_;
  CDW_ControlButton nextButton_;
  CDW_ControlButton previousButton_;
  CDW_ControlCheckBox speedForceSwitch_;
  int page_ = kIntro;
  bool skipIntro_ = false;
  TDW_RegMarkRecord* record_;
  TDW_CutJobList* jobs_;
  const char* helpPage_ = "";
};

class CDW_KoltQelAutoPrint2CutDialog : public CDW_KoltHpglAutoPrint2CutDialog {
 public:
  using CDW_KoltHpglAutoPrint2CutDialog::CDW_KoltHpglAutoPrint2CutDialog;

  bool InitAll() override;
  void OnMarkPicked(int headX, int headY) override;
  void EndWizard(std::int32_t answer) override;
  void ShowPage(int page) override;
  void Next() override;
};
