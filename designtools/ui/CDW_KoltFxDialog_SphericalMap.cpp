/*
 * Runs a dialog with one strength box over a spherical map effect created in InitControls.
 * WriteControls shows the stored strength, and TakeStrength reads the box back when focus leaves
 * it and again at validation. The limits come from the settings class, so the box's range and the
 * check in TakeStrength stay the same.
 */
#include "designtools/ui/CDW_KoltFxDialog_SphericalMap.h"

#include <cmath>
#include <memory>

#include "framework/InterfaceBundle.h"

CDW_KoltFxDialog_SphericalMap::CDW_KoltFxDialog_SphericalMap(CDW_KoltDesignToolsUIHost* host,
                                                             TDW_ObjectSelection* selection)
    : CDW_KoltFxDialog(host, selection) {
  kind_ = kKindSphericalMap;
}

bool CDW_KoltFxDialog_SphericalMap::BindControls() {
  CDW_KoltFxDialog::BindControls();
  BindControl(FourCC("eMax"), strengthBox_);
  return true;
}

bool CDW_KoltFxDialog_SphericalMap::InitControls() {
  CDW_KoltFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltFxSphericalMap>());
  SetUpBox(strengthBox_, CDW_ControlEditBox::kFilterSignedInteger,
           CDW_KoltFxSphericalMapSettings::kMinStrength, CDW_KoltFxSphericalMapSettings::kMaxStrength, 1);
  return true;
}

void CDW_KoltFxDialog_SphericalMap::WriteControls() {
  if (Effect() == nullptr) return;
  strengthBox_.SetInt(Effect()->settings.strength, true);
  PreviewIfLive();
}

// The fraction is dropped towards zero before the range test, so with limits of -100 and 100 a
// typed 100.7 is taken as 100, while 101 is refused.
bool CDW_KoltFxDialog_SphericalMap::TakeStrength() {
  return TakeNumber(strengthBox_, [this](double value) {
    // Out of range before the conversion: a huge number must not pass through an int.
    const double whole = std::trunc(value);
    if (whole < CDW_KoltFxSphericalMapSettings::kMinStrength ||
        whole > CDW_KoltFxSphericalMapSettings::kMaxStrength)
      return false;
    return Effect()->settings.SetStrength(static_cast<std::int32_t>(whole));
  });
}

bool CDW_KoltFxDialog_SphericalMap::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (Effect() == nullptr || previousControl == nullptr || previousControl != strengthBox_.GetControl())
    return false;
  // Puts the stored strength back over the refused text. ValidateControls does not do this, so a
  // refusal there leaves the typed text in the box.
  if (!TakeStrength()) {
    strengthBox_.SetInt(Effect()->settings.strength, true);
    return false;
  }
  PreviewIfLive();
  return true;
}

bool CDW_KoltFxDialog_SphericalMap::ValidateControls() { return Effect() == nullptr || TakeStrength(); }
