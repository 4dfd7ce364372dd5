// The wrapper dialog: the top and bottom size of the object to wrap, each as a diameter, radius or
// circumference, its height along the side or upright, where and how large the design lies on the
// pattern and whether the pattern's outline is added. The nine values come from the application
// settings and go back on every accepted check (OK, Update). Sizes the wrapper cannot unroll (a
// slant height below half the diameters' difference) are refused: no preview, OK stays open.
//
// Also here: the box readers the distorting warp dialogs share. Main thread only.
#pragma once

#include <cstdint>

#include "designtools/CDW_KoltFxWrapper.h"
#include "designtools/ui/CDW_KoltFxDialog.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBoxMeasure.h"

// A measure box's number in the box's own unit (a typed unit converted), without holding it to the
// arrows' range: false for an empty box (valid true) and for text that is no finite number (valid
// false).
bool FxDistortReadMeasure(CDW_ControlEditBoxMeasure& box, double& value, bool& valid);
// The same for a whole number (a typed fraction is cut off) of any edit box.
bool FxDistortReadWhole(CDW_ControlEditBox& box, int& value, bool& valid);

class CDW_KoltFxDialog_Wrapper : public CDW_KoltFxDialog {
 public:
  // Modes of the size lists.
  enum : std::int32_t { kDiameter = 0, kRadius = 1, kCircumference = 2 };
  enum : std::int32_t { kSlantHeight = 0, kVerticalHeight = 1 };

  CDW_KoltFxDialog_Wrapper(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;
  bool ValidateControls() override;
  void ApplyUnitCode(std::int32_t unitCode) override;

  // A size list changed: the box's number is stored through the old mode, then shown in the new.
  void OnTopModeChanged();
  void OnBottomModeChanged();
  void OnHeightModeChanged();

  CDW_KoltFxWrapper* Wrapper() const { return static_cast<CDW_KoltFxWrapper*>(effect_.get()); }
  CDW_ControlEditBoxMeasure& TopBox() { return topBox_; }
  CDW_ControlEditBoxMeasure& BottomBox() { return bottomBox_; }
  CDW_ControlEditBoxMeasure& HeightBox() { return heightBox_; }
  CDW_ControlDropList& TopModeList() { return topModeList_; }
  CDW_ControlDropList& BottomModeList() { return bottomModeList_; }
  CDW_ControlDropList& HeightModeList() { return heightModeList_; }
  CDW_ControlCheckBox& TemplateBox() { return templateBox_; }
  CDW_ControlEditBoxMeasure& OffsetXBox() { return offsetXBox_; }
  CDW_ControlEditBoxMeasure& OffsetYBox() { return offsetYBox_; }
  CDW_ControlEditBoxMeasure& ScaleXBox() { return scaleXBox_; }
  CDW_ControlEditBoxMeasure& ScaleYBox() { return scaleYBox_; }
  CDW_ControlCheckBox& ProportionsBox() { return proportionsBox_; }
  std::int32_t GetTopMode() const { return topMode_; }
  std::int32_t GetBottomMode() const { return bottomMode_; }
  std::int32_t GetHeightMode() const { return heightMode_; }

 private:
  // One size box in its mode: stores the box's number (inches) or shows the setting.
  bool StoreSize(int which, std::int32_t mode, double inches);
  double SizeInMode(int which, std::int32_t mode) const;
  void ShowSize(int which);
  // Reads one size box through its mode: false for an empty box, text that is no number or a
  // refusal.
  bool TakeSize(int which);
  void ChangeMode(int which);
  bool TakeOffset(CDW_ControlEditBoxMeasure& box, bool horizontal);
  bool TakeScale(bool horizontal);
  void ShowScales();
  void LoadKeptValues();
  void StoreKeptValues() const;

  std::int32_t topMode_ = kDiameter;
  std::int32_t bottomMode_ = kDiameter;
  std::int32_t heightMode_ = kSlantHeight;
  CDW_ControlEditBoxMeasure topBox_;
  CDW_ControlEditBoxMeasure bottomBox_;
  CDW_ControlEditBoxMeasure heightBox_;
  CDW_ControlDropList topModeList_;
  CDW_ControlDropList bottomModeList_;
  CDW_ControlDropList heightModeList_;
  CDW_ControlCheckBox templateBox_;
  CDW_ControlEditBoxMeasure offsetXBox_;
  CDW_ControlEditBoxMeasure offsetYBox_;
  CDW_ControlEditBoxMeasure scaleXBox_;
  CDW_ControlEditBoxMeasure scaleYBox_;
  CDW_ControlCheckBox proportionsBox_;
};
