// The Pens pane of the engrave settings dialog (nib window "IDD_ENGRAVE_SETTINGS_PENS_QEL", pane ID
// 2209): the sixteen laser pens of the current preset as a list, and the selected pen's colour,
// speed, power, PPI, passes, air and autofocus, plus frequency, wave, pulse mode and laser source on
// the fiber models. Pens are read from the current preset; every change goes into the working
// preset (which takes the shown preset's pens first) and is reported, so showing a preset never
// writes into it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engrave/ui/CDW_KoltEngraveSettingsPane.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlColorButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlListView.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticText.h"

class CDW_KoltEngravePreset;
struct TDW_LaserPen;

class CDW_KoltEngraveSettingsPane_Pens : public CDW_KoltEngraveSettingsPane {
 public:
  static constexpr std::int32_t kPaneId = 2209;
  // Column keys; the columns a model has are made in key order.
  enum : int {
    kColumnNumber = 0,
    kColumnColor = 1,
    kColumnSpeed = 2,
    kColumnPower = 3,
    kColumnPpi = 4,
    kColumnFrequency = 5,
    kColumnRaster = 6,
    kColumnVector = 7,
    kColumnAir = 8,
    kColumnFocus = 9,
    kColumnPulse = 10,
    kColumnContinuous = 11,
    kColumnWave = 13,
    kColumnSource = 15,
  };

  explicit CDW_KoltEngraveSettingsPane_Pens(CDW_KoltEngraveSettingsDialog* dialog);
  ~CDW_KoltEngraveSettingsPane_Pens() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Commits the value typed into one of the five boxes (the control left); true for those.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  void UpdateFromSettings() override;
  bool ValidateControls() override { return true; }
  void ReloadForModel() override;

  void BuildColumns();
  void FillPenList();
  void ShowSelectedPen();

  // The current engraver model index (0 without an engraver).
  int GetModelIndex() const;
  // The text of a cell as the list shows it ("" for the icon column and unknown keys).
  static std::string CellText(int columnKey, int penIndex, const TDW_LaserPen& pen);

  const std::map<int, int>& ColumnMap() const { return columnMap_; }
  TDW_LaserPen* SelectedPen() const { return selectedPen_; }
  int FrequencyMin() const { return frequencyMin_; }
  int FrequencyMax() const { return frequencyMax_; }
  int WaveMin() const { return waveMin_; }
  int WaveMax() const { return waveMax_; }

  CDW_ControlListView& PenList() { return penList_; }
  CDW_ControlColorButton& ColorButton() { return colorButton_; }
  CDW_ControlStaticText& ColorText() { return colorText_; }
  CDW_ControlStaticText& PpiOffText() { return ppiOffText_; }
  CDW_ControlStaticText& FrequencyLabel() { return frequencyLabel_; }
  CDW_ControlStaticText& WaveLabel() { return waveLabel_; }
  CDW_ControlSlider& SpeedSlider() { return speedSlider_; }
  CDW_ControlSlider& PowerSlider() { return powerSlider_; }
  CDW_ControlSlider& PpiSlider() { return ppiSlider_; }
  CDW_ControlSlider& FrequencySlider() { return frequencySlider_; }
  CDW_ControlSlider& WaveSlider() { return waveSlider_; }
  CDW_ControlEditBox& SpeedBox() { return speedBox_; }
  CDW_ControlEditBox& PowerBox() { return powerBox_; }
  CDW_ControlEditBox& PpiBox() { return ppiBox_; }
  CDW_ControlEditBox& FrequencyBox() { return frequencyBox_; }
  CDW_ControlEditBox& WaveBox() { return waveBox_; }
  CDW_ControlCheckBox& RasterBox() { return rasterBox_; }
  CDW_ControlCheckBox& VectorBox() { return vectorBox_; }
  CDW_ControlCheckBox& AirBox() { return airBox_; }
  CDW_ControlCheckBox& FocusBox() { return focusBox_; }
  CDW_ControlCheckBox& PulseBox() { return pulseBox_; }
  CDW_ControlCheckBox& ContinuousBox() { return continuousBox_; }
  CDW_ControlCheckBox& SourceBox() { return sourceBox_; }

 private:
  CDW_KoltEngravePreset* Current() const;
  void SetModelRanges();
  void ShowModelControls();
  void ShowPpiBox(bool ppiOff);
  void OnSelectionChanged(CDW_ControlListView* list) {
    (void)list;
    ShowSelectedPen();
  }
  void OnBoxStepped(CDW_ControlEditBox* box);
  void SetupBox(CDW_ControlEditBox& box, std::uint32_t filter, double minimum, double maximum, double step);
  // The rule of every edit: compare with the selected pen, take the shown pens into the working
  // preset, write, report, refill. False when nothing was written.
  bool ChangePen(const std::function<bool(const TDW_LaserPen&)>& unchanged,
                 const std::function<void(TDW_LaserPen&)>& write);
  // Reads a typed whole number held to a range; false for an empty or unreadable box.
  static bool ReadBoxInt(CDW_ControlEditBox& box, long minimum, long maximum, int& value);

  std::map<int, int> columnMap_;
  TDW_LaserPen* selectedPen_ = nullptr;
  CDW_ControlListView penList_;
  CDW_ControlStaticText colorLabel_;
  CDW_ControlColorButton colorButton_;
  CDW_ControlStaticText colorText_;
  CDW_ControlSlider speedSlider_;
  CDW_ControlSlider powerSlider_;
  CDW_ControlSlider ppiSlider_;
  CDW_ControlSlider frequencySlider_;
  CDW_ControlSlider waveSlider_;
  CDW_ControlEditBox speedBox_;
  CDW_ControlEditBox powerBox_;
  CDW_ControlEditBox ppiBox_;
  CDW_ControlStaticText ppiOffText_;
  CDW_ControlStaticText frequencyLabel_;
  CDW_ControlStaticText waveLabel_;
  CDW_ControlEditBox frequencyBox_;
  CDW_ControlEditBox waveBox_;
  CDW_ControlCheckBox rasterBox_;
  CDW_ControlCheckBox vectorBox_;
  CDW_ControlCheckBox airBox_;
  CDW_ControlCheckBox focusBox_;
  CDW_ControlCheckBox pulseBox_;
  CDW_ControlCheckBox continuousBox_;
  CDW_ControlCheckBox sourceBox_;
  std::int32_t frequencyMin_ = 0, frequencyMax_ = 0;
  std::int32_t waveMin_ = 0, waveMax_ = 0;
};
