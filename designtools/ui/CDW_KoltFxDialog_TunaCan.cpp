/*
 * Runs a dialog of a tilt angle and a can diameter over a tuna can effect created in InitControls.
 * WriteControls derives the diameter from the selection's width and fills both boxes; TakeTilt and
 * TakeDiameter carry typed values back when focus leaves a box and at validation. The diameter is
 * held in inches and multiplied by unitFactor_ for display.
 */
#include "designtools/ui/CDW_KoltFxDialog_TunaCan.h"

#include <memory>

#include "framework/InterfaceBundle.h"

CDW_KoltFxDialog_TunaCan::CDW_KoltFxDialog_TunaCan(CDW_KoltDesignToolsUIHost* host,
                                                   TDW_ObjectSelection* selection)
    : CDW_KoltFxDialog(host, selection) {
  kind_ = kKindTunaCan;
}

bool CDW_KoltFxDialog_TunaCan::BindControls() {
  CDW_KoltFxDialog::BindControls();
  BindControl(FourCC("eAng"), tiltBox_);
  BindControl(FourCC("eDia"), diameterBox_);
  return true;
}

bool CDW_KoltFxDialog_TunaCan::InitControls() {
  CDW_KoltFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltFxTunaCan>());
  SetUpBox(tiltBox_, CDW_ControlEditBox::kFilterSignedDecimal, -360, 360, 1);
  SetUpBox(diameterBox_, CDW_ControlEditBox::kFilterDecimal, 0.01, 100, 1);
  return true;
}

void CDW_KoltFxDialog_TunaCan::ApplyUnitCode(std::int32_t unitCode) { diameterBox_.SetUnit(unitCode, true); }

void CDW_KoltFxDialog_TunaCan::WriteControls() {
  if (Effect() == nullptr) return;
  ApplyDocumentUnits();
  // A selection without width keeps the diameter it has: a can of diameter 0 has no image.
  const double* bounds = Effect()->GetBounds();
  // The width is the third bound minus the first, so bounds from 1 to 5 give 4 * 1.1 = 4.4. This
  // runs on each call, so calling WriteControls again replaces a diameter typed earlier.
  Effect()->settings.SetDiameter((bounds[2] - bounds[0]) * kDiameterOverWidth);
  tiltBox_.SetDouble(Effect()->settings.tilt, 0, 1, true);
  diameterBox_.SetDouble(Effect()->settings.diameter * unitFactor_, 0, 3, true);
  PreviewIfLive();
}

bool CDW_KoltFxDialog_TunaCan::TakeTilt() {
  return TakeNumber(tiltBox_, [this](double degrees) { return Effect()->settings.SetTilt(degrees); });
}

bool CDW_KoltFxDialog_TunaCan::TakeDiameter() {
  return TakeInches(diameterBox_, [this](double inches) { return Effect()->settings.SetDiameter(inches); });
}

bool CDW_KoltFxDialog_TunaCan::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (Effect() == nullptr || previousControl == nullptr) return false;
  if (previousControl == tiltBox_.GetControl()) {
    if (!TakeTilt()) return false;
  } else if (previousControl == diameterBox_.GetControl()) {
    if (!TakeDiameter()) return false;
    // The box is rewritten from the stored diameter, so a length typed in another unit ends up in
    // the document's. A blank box is left blank.
    if (!IsBlank(diameterBox_)) diameterBox_.SetDouble(Effect()->settings.diameter * unitFactor_, 0, 3, true);
  } else {
    return false;
  }
  PreviewIfLive();
  return true;
}

bool CDW_KoltFxDialog_TunaCan::ValidateControls() {
  if (Effect() == nullptr) return true;
  // The tilt goes first; if it is refused, the diameter box is not read.
  return TakeTilt() && TakeDiameter();
}
