// The Advanced pane of the engrave settings dialog (nib window "IDD_ENGRAVE_SETTINGS_ADVANCED_QEL",
// pane ID 2210): scaling corrections, the job position with its custom start point, the engraving
// direction, the border, the vector handling, the cluster distance, the low-speed flag and, on the
// model with two laser sources, the laser source. Lengths show in the document's mat unit.
//
// The pane shows the current preset and writes every change into the working preset, which the
// dialog then makes current. Rules between values (no centring and no position 0 with the rotary
// on, no custom start point below position 2) never change the shown preset: the corrected values
// go to the working preset like an edit. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engrave/ui/CDW_KoltEngraveSettingsPane.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticLink.h"

class CDW_KoltEngravePreset;

class CDW_KoltEngraveSettingsPane_Advanced : public CDW_KoltEngraveSettingsPane {
 public:
  static constexpr std::int32_t kPaneId = 2210;
  // The model with two laser sources.
  static constexpr int kTwoSourceModelIndex = 2;
  // First string of each list: positions 0..3, vector handling 0..3, directions 0..1, sources 0..2.
  enum : int {
    kStringFirstPosition = 1378,
    kStringFirstVector = 1382,
    kStringFirstDirection = 1386,
    kStringFirstSource = 1411,
  };
  static constexpr int kScalingLimit = 50;

  explicit CDW_KoltEngraveSettingsPane_Advanced(CDW_KoltEngraveSettingsDialog* dialog);
  ~CDW_KoltEngraveSettingsPane_Advanced() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // A box was left: its value is taken when it reads as a new one.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  void UpdateFromSettings() override;
  bool ValidateControls() override { return true; }
  // After a model change the laser-source list shows for the model with two sources only.
  void ReloadForModel() override { ShowLaserSourceControls(); }

  // Unit kind 0 inches, 1 millimetres, 2 centimetres; any other kind keeps the factor and shows
  // inches. The start and border boxes reach up to the model's work area.
  virtual void SetUnits(std::int32_t unitKind);
  void ShowLaserSourceControls();

  double GetUnitFactor() const { return unitFactor_; }
  // 1 while the position list lacks its first item (the rotary is on), else 0.
  int GetPositionOffset() const { return positionOffset_; }

  CDW_ControlSlider& ScalingXSlider() { return scalingXSlider_; }
  CDW_ControlSlider& ScalingYSlider() { return scalingYSlider_; }
  CDW_ControlEditBox& ScalingXBox() { return scalingXBox_; }
  CDW_ControlEditBox& ScalingYBox() { return scalingYBox_; }
  CDW_ControlDropList& PositionList() { return positionList_; }
  CDW_ControlCheckBox& CentreBox() { return centreBox_; }
  CDW_ControlCheckBox& StartPointBox() { return startPointBox_; }
  CDW_ControlEditBoxMeasure& StartXBox() { return startXBox_; }
  CDW_ControlEditBoxMeasure& StartYBox() { return startYBox_; }
  CDW_ControlDropList& DirectionList() { return directionList_; }
  CDW_ControlCheckBox& BorderBox() { return borderBox_; }
  CDW_ControlEditBoxMeasure& BorderXBox() { return borderXBox_; }
  CDW_ControlEditBoxMeasure& BorderYBox() { return borderYBox_; }
  CDW_ControlDropList& VectorList() { return vectorList_; }
  CDW_ControlCheckBox& ClusterBox() { return clusterBox_; }
  CDW_ControlEditBoxMeasure& ClusterDistanceBox() { return clusterDistanceBox_; }
  CDW_ControlCheckBox& LowSpeedBox() { return lowSpeedBox_; }
  CDW_ControlCheckBox& BandingBox() { return bandingBox_; }
  CDW_ControlGroupBox& LaserGroup() { return laserGroup_; }
  CDW_ControlDropList& LaserSourceList() { return laserSourceList_; }

 private:
  CDW_KoltEngravePreset* Current() const;
  int ModelIndex() const;
  // Stores the value into the working preset when it differs from the current preset's and reports
  // it; true when stored. The working preset first takes the values the pane shows.
  template <typename T>
  bool StoreValue(T CDW_KoltEngravePreset::*field, T value);
  void RedrawPreview();
  void FillPositionList(int offset);
  // The visibility rules of the position; clears USE_ORIGINAL below position 2 (in the working
  // preset when the shown preset holds it).
  void ApplyPositionRules(int position);
  void ShowLength(CDW_ControlEditBoxMeasure& box, double inches, bool enabled);
  // The length typed into a box, in inches; false when the box is empty or shows what the pane put
  // there.
  bool TypedLength(CDW_ControlEditBoxMeasure& box, double& inches);
  void OnScalingSlider(CDW_ControlSlider& slider, CDW_ControlEditBox& box, std::int32_t CDW_KoltEngravePreset::*field);
  void OnScalingTyped(CDW_ControlEditBox& box, CDW_ControlSlider& slider, std::int32_t CDW_KoltEngravePreset::*field);
  void OnBoxStepped(CDW_ControlEditBox* box);

  CDW_ControlSlider scalingXSlider_;
  CDW_ControlSlider scalingYSlider_;
  CDW_ControlEditBox scalingXBox_;
  CDW_ControlEditBox scalingYBox_;
  CDW_ControlDropList positionList_;
  CDW_ControlCheckBox centreBox_;
  CDW_ControlCheckBox startPointBox_;
  CDW_ControlEditBoxMeasure startXBox_;
  CDW_ControlEditBoxMeasure startYBox_;
  CDW_ControlDropList directionList_;
  CDW_ControlCheckBox borderBox_;
  CDW_ControlEditBoxMeasure borderXBox_;
  CDW_ControlEditBoxMeasure borderYBox_;
  CDW_ControlDropList vectorList_;
  CDW_ControlCheckBox clusterBox_;
  CDW_ControlEditBoxMeasure clusterDistanceBox_;
  CDW_ControlCheckBox lowSpeedBox_;
  CDW_ControlCheckBox bandingBox_;
  CDW_ControlGroupBox laserGroup_;
  CDW_ControlDropList laserSourceList_;
  int positionOffset_ = 0;
  double unitFactor_ = 1.0;
  // The text each length box got from the pane: leaving a box that still shows it changes nothing.
  std::map<const CDW_ControlEditBoxMeasure*, std::string> shownLengths_;
};
