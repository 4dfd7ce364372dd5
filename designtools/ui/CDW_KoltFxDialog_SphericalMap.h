// The spherical map dialog: one whole-number box for the strength in percent (-100 ... 100); a
// refused value is replaced in the box by the current strength.
#pragma once

#include "designtools/CDW_KoltFxSphericalMap.h"
#include "designtools/ui/CDW_KoltFxDialog.h"

class CDW_KoltFxDialog_SphericalMap : public CDW_KoltFxDialog {
 public:
  CDW_KoltFxDialog_SphericalMap(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;
  bool ValidateControls() override;

  CDW_KoltFxSphericalMap* Effect() const { return static_cast<CDW_KoltFxSphericalMap*>(effect_.get()); }
  CDW_ControlEditBox& StrengthBox() { return strengthBox_; }

 private:
  bool TakeStrength();

  CDW_ControlEditBox strengthBox_;
};
