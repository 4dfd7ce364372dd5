// The replace-tool window "IDD_REPLACE_TOOL": a two-step wizard (take the old tool out of its
// holder, then add the new one) with a hint page per step and the machine open for jogging. OK
// (or the pad's centre button) advances, then ends with 'ok  '; cancel ends with 'not!'. Both
// endings return the head to the origin. The holder moves of a tool change are asked of the
// driver only when it supports tool changes. Main thread only.
#pragma once

#include <cstdint>

#include "devices/dialogs/CDW_KoltHpglControllerDialogBase.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlStaticText.h"

class CDW_KoltHpglReplaceToolDialog : public CDW_KoltHpglControllerDialogBase {
 public:
  static constexpr std::int32_t kDialogId = 2217;
  enum Step : int { kStepIntro = 0, kStepAddTool = 1 };
  static constexpr int kNextTitleId = 1050;
  static constexpr int kOkTitleId = 10026;
  // The wait of the tool change: delay and distance.
  static constexpr int kChangeDelay = 2000;
  static constexpr int kChangeDistance = 0;
  static constexpr int kEndJogToOrigin = 1;

  CDW_KoltHpglReplaceToolDialog(CDW_KoltControllerOwner* owner, CDW_KoltDevice* driver);
  ~CDW_KoltHpglReplaceToolDialog() override;

  bool BindControls() override;
  // Reads the tool side, shows the first hint, opens the machine and starts jogging; false (the
  // dialog ended with 'not!') when the machine does not open.
  bool InitControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // The pad's centre button advances like OK.
  void ShowPosition(int* x, int* y) override;
  // BindControls, InitControls, then the first step; true, also when the dialog ended at once.
  bool InitAll() override;
  // On the last step ends with 'ok  ', otherwise goes one step on.
  bool OnOk() override;
  void OnCancel() override { EndWithCode(kDialogResultCancel); }

  virtual void ShowIntroStep();
  virtual void ShowAddToolStep();
  virtual void SetStep(int step);
  // Moves by delta, kept within the two steps.
  virtual void ChangeStep(int delta);
  virtual void BeginJogging();
  virtual void EndWithCode(std::int32_t code);
  virtual void ShowIntroHelp();

  int GetStep() const { return step_; }
  int GetToolSide() const { return toolSide_; }
  CDW_ControlButton& OkButton() { return okButton_; }

 private:
  bool DriverChangesTools() const;

  int step_ = kStepIntro;
  CDW_ControlStaticText firstText_;
  CDW_ControlStaticText secondText_;
  CDW_ControlEditBoxMeasure firstBox_;
  CDW_ControlEditBoxMeasure secondBox_;
  CDW_ControlButton okButton_;  // 'ok  '
  int toolSide_ = 0;            // 1 the right holder, otherwise the left
  [[maybe_unused]] std::int32_t reserved_ = 0;  // kept in the field order; nothing reads it
};
