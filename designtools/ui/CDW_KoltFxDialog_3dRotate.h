// The 3D rotate dialog: the three turning angles (whole degrees, folded into -360 ... 360) and the
// perspective (0 ... 100 percent), each as a box and a slider that follow one another.
#pragma once

#include "designtools/CDW_KoltFx3dRotate.h"
#include "designtools/ui/CDW_KoltFxDialog.h"
#include "framework/CDW_ControlSmallControls.h"

class CDW_KoltFxDialog_3dRotate : public CDW_KoltFxDialog {
 public:
  // The box and slider pairs: angles x, y, z, then the perspective.
  enum : int { kAngleX = 0, kAngleY = 1, kAngleZ = 2, kPerspective = 3, kValueCount = 4 };

  CDW_KoltFxDialog_3dRotate(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;
  bool ValidateControls() override;

  CDW_KoltFx3dRotate* Effect() const { return static_cast<CDW_KoltFx3dRotate*>(effect_.get()); }
  CDW_ControlEditBox& ValueBox(int value) { return boxes_[value]; }
  CDW_ControlSlider& ValueSlider(int value) { return sliders_[value]; }

 private:
  // The value's setting, and its setter.
  double Stored(int value) const;
  bool Store(int value, double number);
  // The box read into its setting (angles as whole degrees); true for an empty box.
  bool TakeBox(int value);
  // The setting shown in the slider (and the box as well with both).
  void ShowValue(int value, bool inBox);

  CDW_ControlEditBox boxes_[kValueCount];
  CDW_ControlSlider sliders_[kValueCount];
};
