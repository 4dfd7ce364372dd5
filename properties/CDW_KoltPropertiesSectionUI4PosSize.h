// The Position and size section of the side bar (pane "IDD_PROPERTIES_POSITION2"): the position
// of a chosen reference point of the selection's bounding box, its width and height (optionally
// keeping proportions), and buttons that nudge, align, rotate and mirror the selection. Every
// geometry edit is one undo step; an edit that changes nothing leaves none.
//
// Lengths are held in inches and shown times the unit factor (1 inches, 25.4 millimetres, 2.54
// centimetres) with three decimals and the unit suffix. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "properties/CDW_KoltControlPropertiesPosition.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"

class TDW_ObjectSelection;

class CDW_KoltPropertiesSectionUI4PosSize : public CDW_KoltPropertiesSectionUI4 {
 public:
  static constexpr int kPaneHeight = 270;
  // Undo labels.
  static constexpr int kMoveText = 4057, kResizeText = 4059, kRotateText = 4060;
  // Typed sizes below this many inches are raised to it.
  static constexpr double kMinimumSize = 0.05;
  // The little arrows' ranges, in the shown unit; typed values beyond them are refused.
  static constexpr double kPositionLimit = 99999, kSizeMinimum = 0.1, kSizeLimit = 99999, kArrowStep = 0.25;

  explicit CDW_KoltPropertiesSectionUI4PosSize(CDW_KoltPropertiesUI4* owner);
  ~CDW_KoltPropertiesSectionUI4PosSize() override;

  void ShowPane() override {}
  // The nudge, align, rotate, mirror buttons and the two check boxes.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // A box losing the focus (or finished with Return, Enter or Tab) commits its value.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  bool AttachControls() override;
  bool PrepareControls() override;
  void UpdateFromSelection() override;
  bool OnDocumentChanged() override { return true; }
  void UpdateUnits() override;
  void SpareHookC() override {}

  // The canvas moved, resized or turned the selection: the boxes follow.
  virtual void RefreshGeometry();
  virtual void OnWidthEditCommitted(CDW_ControlEditBox* box);
  virtual void OnHeightEditCommitted(CDW_ControlEditBox* box);
  virtual void OnXEditCommitted(CDW_ControlEditBox* box);
  virtual void OnYEditCommitted(CDW_ControlEditBox* box);
  // Unit 0 inches, 1 millimetres, 2 centimetres; another unit keeps the factor and shows inches.
  virtual void SetDisplayUnit(std::int32_t unit);
  virtual void CommitX();
  virtual void CommitY();
  virtual void CommitWidth();
  virtual void CommitHeight();
  // The wanted left / top edge in inches from the box; false when the box holds no usable number.
  virtual bool ReadX(double& value);
  virtual bool ReadY(double& value);
  // The wanted size in inches, at least kMinimumSize; false as above.
  virtual bool ReadWidth(double& value);
  virtual bool ReadHeight(double& value);
  // bounds: left, top, right, bottom in inches.
  virtual void ShowX(const double bounds[4]);
  virtual void ShowY(const double bounds[4]);
  // Everything but the reference point control.
  virtual void EnableControls(bool enable);
  virtual void NudgeLeft();
  virtual void NudgeRight();
  virtual void NudgeUp();
  virtual void NudgeDown();
  virtual void OnKeepRatioChanged();
  virtual void OnAlignToPageChanged();
  virtual void AlignLeft();
  virtual void AlignCenterH();
  virtual void AlignRight();
  virtual void AlignTop();
  virtual void AlignCenterV();
  virtual void AlignBottom();
  virtual void RotateClockwise();
  virtual void RotateCounterClockwise();
  virtual void FlipHorizontal();
  virtual void FlipVertical();

  // X and Y from the selection's bounds for the current reference point.
  void RefreshPositionFields();
  // The align-to-page box shows the main window's setting.
  void ShowAlignToPage();

  double GetUnitFactor() const { return unitFactor_; }
  CDW_ControlEditBoxMeasure& XBox() { return xBox_; }
  CDW_ControlEditBoxMeasure& YBox() { return yBox_; }
  CDW_ControlEditBoxMeasure& WidthBox() { return widthBox_; }
  CDW_ControlEditBoxMeasure& HeightBox() { return heightBox_; }
  CDW_ControlCheckBox& KeepRatioBox() { return keepRatioBox_; }
  CDW_ControlCheckBox& AlignToPageBox() { return alignToPageBox_; }
  CDW_KoltControlPropertiesPosition& ReferencePointControl() { return referencePoint_; }

 private:
  // The four boxes' little arrows, once the pane is in a window.
  void AttachArrows();
  using SelectionChange = std::function<void(TDW_ObjectSelection& selection)>;
  // One undo step labelled labelId around change on the current page's non-empty selection:
  // transform items recorded when the change counter moved, otherwise the step is deleted. True
  // when a step was committed.
  bool TransformStep(int labelId, const SelectionChange& change);
  // The current page's selection when it holds an object; null otherwise.
  TDW_ObjectSelection* CurrentSelection() const;
  // The value typed into a box in inches: false for an empty box, no number, not finite, or
  // beyond limit (in the shown unit).
  bool ReadLength(CDW_ControlEditBoxMeasure& box, double limit, double& inches);
  void ShowLength(CDW_ControlEditBoxMeasure& box, double inches);
  // True when the box still holds the text the section last put there.
  bool Unchanged(CDW_ControlEditBoxMeasure& box) const;
  // The box shows its previous value again.
  void Restore(CDW_ControlEditBoxMeasure& box);
  void ShowAll(TDW_ObjectSelection& selection);
  // X (horizontal) or Y from the selection's current bounds.
  void ShowMoved(bool horizontal);
  // Reference rectangle of the align buttons (inches): the page area or the selection's bounds.
  void AlignReference(TDW_ObjectSelection& selection, double rect[4]) const;
  using AlignOperation = void (TDW_ObjectSelection::*)(double, double, double, double);
  void Align(AlignOperation operation, bool horizontal);
  void Nudge(void (TDW_ObjectSelection::*operation)(double), bool horizontal);
  void RotateBy(double angle);
  // A position commit (SetX / SetY) or a size commit (SetWidth / SetHeight then back to the corner).
  void CommitPosition(CDW_ControlEditBoxMeasure& box, bool horizontal);
  void CommitSize(CDW_ControlEditBoxMeasure& box, bool horizontal);
  double NudgeIncrement() const;

  CDW_ControlEditBoxMeasure xBox_, yBox_, widthBox_, heightBox_;
  CDW_ControlBevelButton nudgeLeft_, nudgeRight_, nudgeUp_, nudgeDown_;
  CDW_ControlBevelButton alignLeft_, alignCenterH_, alignRight_, alignTop_, alignCenterV_, alignBottom_;
  CDW_ControlBevelButton rotateCw_, rotateCcw_, flipH_, flipV_;
  CDW_ControlCheckBox keepRatioBox_, alignToPageBox_;
  CDW_KoltControlPropertiesPosition referencePoint_;
  double unitFactor_ = 1.0;
  // The text each box got from the section last, so that leaving an untouched box (whose text is
  // rounded) changes nothing.
  std::string shown_[4];
};
