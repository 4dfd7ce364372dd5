// The Document section of the side bar (pane "IDD_PROPERTIES_DOCUMENT2"): the settings of the
// current document and of the workspace that do not depend on the selection: the mat size, the
// mat orientation, the measuring unit, the grid, the fill opacity of objects on the canvas and the
// outline-only view. Nothing here is an undo step; the settings are saved with the others at quit.
//
// The grid size is held in inches and shown times the unit factor (1 inches, 25.4 millimetres,
// 2.54 centimetres) with two decimals and the unit suffix. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticText.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"

class CDW_KoltPropertiesSectionUI4Document : public CDW_KoltPropertiesSectionUI4 {
 public:
  static constexpr int kPaneHeight = 220;
  // 12" x 12", 12" x 24" and the separator come before the custom mats.
  static constexpr int kFixedMatCount = 3;
  static constexpr std::uint32_t kFirstCustomMatCommand = 6900;
  // Texts: the custom size item, the two orientations, the orientation question.
  static constexpr int kCustomSizeText = 1128, kHorizontalText = 1054, kVerticalText = 1055;
  static constexpr int kTurnQuestionTitle = 1318, kTurnQuestionText = 1319;
  // The most grid subdivisions the arrows reach; typed counts may be larger.
  static constexpr int kMaxSubdivisionArrows = 20;

  explicit CDW_KoltPropertiesSectionUI4Document(CDW_KoltPropertiesUI4* owner);
  ~CDW_KoltPropertiesSectionUI4Document() override;

  void ShowPane() override {}
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // The grid boxes commit here (focus lost, Return, Enter, Tab, an arrow step).
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  bool AttachControls() override;
  bool PrepareControls() override;
  void UpdateFromSelection() override;
  bool OnDocumentChanged() override { return true; }
  void UpdateUnits() override;

  // The grid check box shows "show_grid" (after the window toggled the grid).
  virtual void SyncGridCheck();
  virtual void EmptyHookA() {}
  virtual void OnZoomChanged() {}
  virtual void EmptyHookB() {}
  // Range, arrow step, unit factor and suffix of the grid size box for a document unit; another
  // unit code only shows inches.
  virtual void SetGridUnits(std::int32_t unit);
  virtual void EmptyHookC() {}
  virtual void OnMatSizeChosen();
  virtual void EmptyHookD() {}
  virtual void OnOrientationChosen();
  virtual void OnUnitsChosen();
  virtual void EmptyHookE() {}
  virtual void OnGridToggled();

  // The custom mats of the mat size list again from the window's list (after they changed).
  void RebuildCustomMats();
  // The list text of a custom mat of unit code 0 inches, 1 centimetres, 2 millimetres.
  static std::string CustomMatText(const char* name, std::int32_t unit, std::int32_t width, std::int32_t height);

  double GetUnitFactor() const { return unitFactor_; }
  int GetCustomMatCount() const { return customMatCount_; }
  int GetFixedMatCount() const { return fixedMatCount_; }
  CDW_ControlDropList& MatSizeList() { return matSizeList_; }
  CDW_ControlDropList& OrientationList() { return orientationList_; }
  CDW_ControlDropList& UnitsList() { return unitsList_; }
  CDW_ControlCheckBox& ShowGridBox() { return showGridBox_; }
  CDW_ControlEditBoxMeasure& GridSizeBox() { return gridSizeBox_; }
  CDW_ControlEditBox& SubdivisionsBox() { return subdivisionsBox_; }
  CDW_ControlSlider& FillOpacitySlider() { return fillOpacitySlider_; }
  CDW_ControlStaticText& FillOpacityText() { return fillOpacityText_; }
  CDW_ControlCheckBox& OutlinesOnlyBox() { return outlinesOnlyBox_; }

 private:
  // The two boxes' little arrows, once the pane is in a window.
  void AttachArrows();
  void OnGridBoxStepped(CDW_ControlEditBox* box);
  void CommitGridSize();
  void CommitSubdivisions();
  void ShowGridSize();
  void ShowSubdivisions();
  // The canvas grid step from the stored size and count, and the mat redrawn.
  void ApplyGridStep();
  void EnableGridBoxes(bool enable);
  // Sets the document's orientation (turning the pages' objects when asked) and tells the window.
  void SetOrientation(std::int32_t orientation, bool rotate);
  void ShowOrientation();
  static void OnOrientationAnswer(std::int32_t code, void* data);

  CDW_ControlDropList matSizeList_, orientationList_, unitsList_;
  CDW_ControlCheckBox showGridBox_;
  CDW_ControlEditBoxMeasure gridSizeBox_;
  CDW_ControlEditBox subdivisionsBox_;
  CDW_ControlSlider fillOpacitySlider_;
  CDW_ControlStaticText fillOpacityText_;
  CDW_ControlCheckBox outlinesOnlyBox_;
  std::int32_t customMatCount_ = 0;
  std::int32_t fixedMatCount_ = 0;
  double unitFactor_ = 1.0;
  // What the two boxes were last given, so that leaving an untouched (rounded) box stores nothing.
  std::string shownGridSize_, shownSubdivisions_;
};
