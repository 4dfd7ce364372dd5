// The perspective dialog: the three turning angles in degrees, whatever the document's unit.
#pragma once

#include "designtools/CDW_KoltFxPerspective.h"
#include "designtools/ui/CDW_KoltFxDialog.h"

class CDW_KoltFxDialog_Perspective : public CDW_KoltFxDialog {
 public:
  CDW_KoltFxDialog_Perspective(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;
  bool ValidateControls() override;

  CDW_KoltFxPerspective* Effect() const { return static_cast<CDW_KoltFxPerspective*>(effect_.get()); }
  // 0 x, 1 y, 2 z.
  CDW_ControlEditBox& AngleBox(int axis) { return angleBoxes_[axis]; }

 private:
  // The box of the axis read into its angle.
  bool TakeAngle(int axis);

  CDW_ControlEditBox angleBoxes_[3];
};
