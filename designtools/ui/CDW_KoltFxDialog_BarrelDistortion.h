// The barrel distortion dialog: one whole-number strength from -100 to 100. A strength outside it
// is refused and the box shows the stored strength again. Main thread only.
#pragma once

#include "designtools/CDW_KoltFxBarrelDistortion.h"
#include "designtools/ui/CDW_KoltFxDialog.h"
#include "framework/CDW_ControlEditBox.h"

class CDW_KoltFxDialog_BarrelDistortion : public CDW_KoltFxDialog {
 public:
  CDW_KoltFxDialog_BarrelDistortion(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;
  bool ValidateControls() override;

  CDW_KoltFxBarrelDistortion* Barrel() const {
    return static_cast<CDW_KoltFxBarrelDistortion*>(effect_.get());
  }
  CDW_ControlEditBox& StrengthBox() { return strengthBox_; }

 private:
  // Reads the box into the strength: true for an empty box or an accepted value.
  bool TakeStrength();

  CDW_ControlEditBox strengthBox_;
};
