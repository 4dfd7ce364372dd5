// The set-origin window "IDD_SET_ORIGIN": the user jogs the cutter head to where the cut should
// start and confirms with OK or the pad's centre button. The machine is opened for live control
// when the dialog opens and closed when it ends; OK leaves the head where it is ("NR;"), cancel
// returns it to the origin first ("PU0,0;NR;"). A machine that does not open shows the not-found
// window and ends the dialog with 'not!'. Main thread only.
#pragma once

#include <cstdint>

#include "devices/dialogs/CDW_KoltHpglControllerDialogBase.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlStaticText.h"

class CDW_KoltHpglSetOriginDialog : public CDW_KoltHpglControllerDialogBase {
 public:
  static constexpr std::int32_t kDialogId = 2206;
  // Bit of the model's dialogOptions that shows the reset button and resets the origin on entry.
  static constexpr std::uint32_t kOptionResetOrigin = 0x800000;
  // EndJog flags: OK leaves the head where it is, cancel returns it to the origin.
  static constexpr int kEndJogStay = 512;
  static constexpr int kEndJogToOrigin = 1;

  CDW_KoltHpglSetOriginDialog(CDW_KoltControllerOwner* owner, CDW_KoltDevice* driver);
  ~CDW_KoltHpglSetOriginDialog() override;

  bool BindControls() override;
  // Shows the hint page, opens the machine and starts jogging; false (the dialog ended with
  // 'not!') when the machine does not open.
  bool InitControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // The pad's centre button confirms like OK.
  void ShowPosition(int* x, int* y) override;
  // BindControls then InitControls; true, also when the dialog ended at once.
  bool InitAll() override;
  bool OnOk() override;
  void OnCancel() override { EndWithCode(kDialogResultCancel); }

  virtual void BeginJogging();
  virtual void Reserved() {}
  virtual void OnResetButton();
  // Ends jogging as the code says, cleans the driver up and ends the dialog.
  virtual void EndWithCode(std::int32_t code);
  virtual void ShowIntroHelp();

  CDW_ControlButton& ResetButton() { return resetButton_; }

 private:
  CDW_ControlStaticText moveXText_;  // 'sMvx'
  CDW_ControlStaticText moveYText_;  // 'sMvy'
  CDW_ControlEditBoxMeasure moveXBox_;
  CDW_ControlEditBoxMeasure moveYBox_;
  CDW_ControlButton okButton_;
  CDW_ControlButton resetButton_;  // 'bRes'
  double moveX_ = 0.0, moveY_ = 0.0;
};
