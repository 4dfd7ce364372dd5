// The Paper pane of the engrave settings dialog (nib window "IDD_ENGRAVE_SETTINGS_PAPER_QEL", pane
// ID 2211): the engraving field, the rotary attachment (work piece diameter and offset) and the
// image tuning. The field is also the mat of the dialog's document: when the pane changes the
// field, the mat follows, with the field's X along the stored mat height as the dialog reads it
// (so opening and editing never swap the mat). With the rotary on, the field height is the work
// piece's circumference.
//
// The pane shows the current preset and writes every change into the working preset, which the
// dialog then makes current; values the rotary rules derive never go into the shown preset.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engrave/ui/CDW_KoltEngraveSettingsPane.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticLink.h"
#include "framework/CDW_ControlStaticText.h"

class CDW_KoltEngravePreset;

class CDW_KoltEngraveSettingsPane_Paper : public CDW_KoltEngraveSettingsPane {
 public:
  static constexpr std::int32_t kPaneId = 2211;
  static constexpr int kTuningLimit = 20;
  // Lengths in inches: the largest rotary offset (200 mm), the largest diameter (180 mm, 140 mm
  // on model 0) and the field width of model 5 with the rotary on (440 mm).
  static constexpr double kMaxRotaryOffset = 200.0 / 25.4;
  static constexpr double kMaxDiameter = 180.0 / 25.4;
  static constexpr double kMaxDiameterModel0 = 140.0 / 25.4;
  static constexpr double kRotaryFieldWidthModel5 = 440.0 / 25.4;

  explicit CDW_KoltEngraveSettingsPane_Paper(CDW_KoltEngraveSettingsDialog* dialog);
  ~CDW_KoltEngraveSettingsPane_Paper() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  // 'slTu' and 'cRot'.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // A box was left: its value is taken when it reads as a new one. Always false.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  void UpdateFromSettings() override;
  bool ValidateControls() override { return true; }
  // After a model change the rotary controls show for the models that have a rotary attachment.
  void ReloadForModel() override { ShowRotaryControls(); }

  // Unit kind 0 inches, 1 millimetres, 2 centimetres; any other kind keeps the factor and shows
  // inches.
  virtual void SetUnits(std::int32_t unitKind);
  void ShowRotaryControls();
  // The field takes the model's work area (only its width while the rotary is on); true when
  // something changed. The dialog calls it after a model change.
  bool FitFieldToWorkArea();
  // The dialog's model check.
  bool CheckModel() { return FitFieldToWorkArea(); }

  double GetUnitFactor() const { return unitFactor_; }
  double GetFlatFieldX() const { return flatFieldX_; }
  double GetFlatFieldY() const { return flatFieldY_; }

  CDW_ControlEditBoxMeasure& WidthBox() { return widthBox_; }
  CDW_ControlEditBoxMeasure& HeightBox() { return heightBox_; }
  CDW_ControlEditBoxMeasure& DiameterBox() { return diameterBox_; }
  CDW_ControlStaticText& DiameterLabel() { return diameterLabel_; }
  CDW_ControlGroupBox& RotaryGroup() { return rotaryGroup_; }
  CDW_ControlStaticText& OffsetLabel() { return offsetLabel_; }
  CDW_ControlEditBoxMeasure& OffsetBox() { return offsetBox_; }
  CDW_ControlCheckBox& RotaryBox() { return rotaryBox_; }
  CDW_ControlSlider& TuningSlider() { return tuningSlider_; }
  CDW_ControlEditBox& TuningBox() { return tuningBox_; }

 private:
  CDW_KoltEngravePreset* Current() const;
  int ModelIndex() const;
  double DiameterMaximum() const;
  // The working preset, holding what the pane shows, for an edit about to be stored.
  CDW_KoltEngravePreset* StartEdit();
  // Stores the value into the working preset when it differs from the current preset's and reports
  // it; true when stored.
  template <typename T>
  bool StoreValue(T CDW_KoltEngravePreset::*field, T value);
  void OnRotaryChanged();
  void OnTuningSlider();
  void OnTuningTyped();
  // The field the pane shows: the one the job is laid out on, the document's mat (its height
  // along X), whatever field the current preset was saved with.
  void ShownField(double& fieldX, double& fieldY) const;
  // The document's mat takes the field (X along the stored height) and the preview follows.
  void FollowField(double fieldX, double fieldY);
  // The field as the rotary rules want it, written into the working preset (taking the shown
  // preset's values first) when the pane shows another; true when written.
  bool RuleField(double fieldX, double fieldY);
  // A typed width or height: stored into the working preset when it differs from the field shown;
  // true when stored.
  bool StoreField(double CDW_KoltEngravePreset::*field, double value);
  void ShowLength(CDW_ControlEditBoxMeasure& box, double inches, int decimals);
  // The length in a box, in inches: what the pane put there while the box still shows it, else
  // the typed value. False when the box is empty.
  bool BoxLength(CDW_ControlEditBoxMeasure& box, double& inches, bool* typed = nullptr);
  void OnBoxStepped(CDW_ControlEditBox* box);

  CDW_ControlEditBoxMeasure widthBox_;
  CDW_ControlEditBoxMeasure heightBox_;
  CDW_ControlEditBoxMeasure diameterBox_;
  CDW_ControlStaticText diameterLabel_;
  CDW_ControlGroupBox rotaryGroup_;
  CDW_ControlStaticText offsetLabel_;
  CDW_ControlEditBoxMeasure offsetBox_;
  CDW_ControlCheckBox rotaryBox_;
  CDW_ControlSlider tuningSlider_;
  CDW_ControlEditBox tuningBox_;
  // The field as last shown, to restore the flat field when the rotary goes off.
  double flatFieldX_ = 0.0, flatFieldY_ = 0.0;
  double unitFactor_ = 1.0;
  struct ShownLength {
    std::string text;
    double inches = 0.0;
  };
  std::map<const CDW_ControlEditBoxMeasure*, ShownLength> shownLengths_;
};
