// The Stamp pane of the engrave settings dialog (nib window "IDD_ENGRAVE_SETTINGS_STAMP_QEL", pane
// ID 2213, shown in stamp mode): the stamp pitch in millimetres and the shoulder of every raised
// face, its width (0 to 14) and curve (-10 to 10), with a cross-section of the shoulder that they
// give. Values are read from the current preset; every change goes into the working preset and is
// reported to the dialog. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "engrave/ui/CDW_KoltControlPreview.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlSmallControls.h"

class CDW_KoltEngravePreset;

class CDW_KoltEngraveSettingsPane_Stamp : public CDW_KoltEngraveSettingsPane {
 public:
  static constexpr std::int32_t kPaneId = 2213;
  static constexpr int kWidthCount = 15;   // shoulder widths 0..14
  static constexpr int kCurveCount = 21;   // shoulder curves -10..10
  static constexpr int kStepCount = 15;    // steps out from the face
  static constexpr int kMaxWidth = kWidthCount - 1;
  static constexpr int kMaxCurve = 10;
  static constexpr double kMinPitch = 0.0, kMaxPitch = 60.0;  // millimetres
  // Heights are k / 123: 123 the stamp face, 20 the floor.
  static constexpr int kFaceHeight = 123;
  static constexpr std::uint32_t kFaceColour = 0x000000;
  static constexpr std::uint32_t kShoulderColour = 0xff0000;  // blue (0x00BBGGRR)

  explicit CDW_KoltEngraveSettingsPane_Stamp(CDW_KoltEngraveSettingsDialog* dialog);
  ~CDW_KoltEngraveSettingsPane_Stamp() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Leaving one of the three boxes commits it and answers true; other controls answer false.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  void UpdateFromSettings() override;
  bool ValidateControls() override { return true; }

  // Draws the current preset's shoulder into the profile drawing and shows it in the view.
  void DrawShoulderProfile();
  // The cross-section of a shoulder (width and curve held to their ranges) on a white drawing.
  void DrawShoulderProfileInto(CDW_DrawContext& drawing, int width, int curve) const;
  // The height of the shoulder at a step (0 next to the face) for a width and curve, as a fraction
  // of the face height; widths and curves outside their ranges read the nearest.
  float ProfileHeight(int width, int curve, int step) const;
  // The level (percent of full depth) of step i (1..15) that the formula gives.
  static int ShoulderLevel(int width, int curve, int step);

  CDW_ControlEditBoxMeasure& PitchBox() { return pitchBox_; }
  CDW_ControlSlider& CurveSlider() { return curveSlider_; }
  CDW_ControlSlider& WidthSlider() { return widthSlider_; }
  CDW_ControlEditBox& CurveBox() { return curveBox_; }
  CDW_ControlEditBox& WidthBox() { return widthBox_; }
  CDW_KoltControlPreview& ProfileView() { return profileView_; }
  const CDW_DrawContext& ProfileDrawing() const { return profileDrawing_; }

 private:
  CDW_KoltEngravePreset* Current() const;
  CDW_KoltEngravePreset* Working() const;
  // Fills the table entries of one shoulder width.
  void FillProfileWidth(int width);
  // Stores an integer field in the working preset when it differs from the current preset's,
  // reports it and redraws the profile.
  void StoreShoulder(std::int32_t CDW_KoltEngravePreset::*field, int value);
  void OnCurveSlider();
  void OnWidthSlider();
  void CommitPitchBox();
  void CommitShoulderBox(CDW_ControlEditBox& box, CDW_ControlSlider& slider,
                         std::int32_t CDW_KoltEngravePreset::*field, int low, int high);
  void OnBoxStepped(CDW_ControlEditBox* box);

  CDW_ControlEditBoxMeasure pitchBox_;
  CDW_ControlSlider curveSlider_;
  CDW_ControlSlider widthSlider_;
  CDW_ControlEditBox curveBox_;
  CDW_ControlEditBox widthBox_;
  CDW_KoltControlPreview profileView_;
  float profile_[kWidthCount][kCurveCount][kStepCount] = {};
  CDW_DrawContext profileDrawing_;
};
