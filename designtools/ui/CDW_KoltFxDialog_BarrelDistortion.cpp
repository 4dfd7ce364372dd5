/*
 * Ties a single whole-number box to the strength of a barrel distortion effect. Leaving the box
 * stores its number and refreshes the live preview, and ValidateControls reads it through the same
 * TakeStrength. InitControls creates the effect, and until then the other methods leave the box
 * alone.
 */
#include "designtools/ui/CDW_KoltFxDialog_BarrelDistortion.h"

#include <memory>

#include "designtools/ui/CDW_KoltFxDialog_Wrapper.h"
#include "framework/ControlCreation.h"

CDW_KoltFxDialog_BarrelDistortion::CDW_KoltFxDialog_BarrelDistortion(CDW_KoltDesignToolsUIHost* host,
                                                                     TDW_ObjectSelection* selection)
    : CDW_KoltFxDialog(host, selection) {
  kind_ = kKindBarrelDistortion;
}

bool CDW_KoltFxDialog_BarrelDistortion::BindControls() {
  CDW_KoltFxDialog::BindControls();
  BindControl(FourCC("eThr"), strengthBox_);
  return true;
}

bool CDW_KoltFxDialog_BarrelDistortion::InitControls() {
  CDW_KoltFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltFxBarrelDistortion>());
  // The limits come from the settings class, so the box and the setter's own constants stay
  // together when the range changes.
  SetUpBox(strengthBox_, CDW_ControlEditBox::kFilterSignedInteger,
           CDW_KoltFxBarrelDistortionSettings::kMinStrength, CDW_KoltFxBarrelDistortionSettings::kMaxStrength,
           1);
  return true;
}

void CDW_KoltFxDialog_BarrelDistortion::WriteControls() {
  if (Barrel() == nullptr) return;
  strengthBox_.SetInt(Barrel()->settings.GetStrength(), true);
  if (IsLive()) UpdatePreview();
}

bool CDW_KoltFxDialog_BarrelDistortion::TakeStrength() {
  int value = 0;
  bool valid = true;
  if (!FxDistortReadWhole(strengthBox_, value, valid)) return valid;
  return Barrel()->settings.SetStrength(value);
}

// Without an effect there is nothing to refuse, so the check passes.
bool CDW_KoltFxDialog_BarrelDistortion::ValidateControls() { return Barrel() == nullptr || TakeStrength(); }

bool CDW_KoltFxDialog_BarrelDistortion::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (Barrel() == nullptr || previousControl == nullptr || previousControl != strengthBox_.GetControl())
    return false;
  if (!TakeStrength()) {
    // SetStrength refused the number or the text could not be read, so the stored strength is
    // written back over it and no preview is made.
    strengthBox_.SetInt(Barrel()->settings.GetStrength(), true);
    return false;
  }
  if (IsLive()) UpdatePreview();
  return true;
}
