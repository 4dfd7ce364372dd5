/*
 * Runs a dialog of three angle boxes over a perspective effect that InitControls creates and hands
 * to the base dialog. WriteControls copies the effect's angles into the boxes, and TakeAngle
 * carries a box back into its angle, either when focus leaves that box or for all three at
 * validation. WriteControls, OnFocusChange and ValidateControls check that the effect exists
 * before they touch it, and TakeAngle relies on that check.
 */
#include "designtools/ui/CDW_KoltFxDialog_Perspective.h"

#include <memory>

#include "framework/InterfaceBundle.h"

namespace {

// Indexed by axis, so the order must match angleBoxes_ and the choice of setter in TakeAngle.
constexpr std::uint32_t kPerspectiveBoxIds[3] = {FourCC("eOfx"), FourCC("eOfy"), FourCC("eOfz")};

}  // namespace

CDW_KoltFxDialog_Perspective::CDW_KoltFxDialog_Perspective(CDW_KoltDesignToolsUIHost* host,
                                                           TDW_ObjectSelection* selection)
    : CDW_KoltFxDialog(host, selection) {
  kind_ = kKindPerspective;
}

bool CDW_KoltFxDialog_Perspective::BindControls() {
  CDW_KoltFxDialog::BindControls();
  for (int axis = 0; axis < 3; ++axis) BindControl(kPerspectiveBoxIds[axis], angleBoxes_[axis]);
  return true;
}

bool CDW_KoltFxDialog_Perspective::InitControls() {
  CDW_KoltFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltFxPerspective>());
  for (CDW_ControlEditBox& box : angleBoxes_)
    SetUpBox(box, CDW_ControlEditBox::kFilterSignedDecimal, -360, 360, 1);
  return true;
}

void CDW_KoltFxDialog_Perspective::WriteControls() {
  if (Effect() == nullptr) return;
  // The angles take no unit factor, but the frame keeps every dialog's factor current.
  ApplyDocumentUnits();
  const CDW_KoltFxPerspectiveSettings& s = Effect()->settings;
  const double angles[3] = {s.angleX, s.angleY, s.angleZ};
  for (int axis = 0; axis < 3; ++axis) angleBoxes_[axis].SetDouble(angles[axis], 0, 3, true);
  PreviewIfLive();
}

bool CDW_KoltFxDialog_Perspective::TakeAngle(int axis) {
  CDW_KoltFxPerspectiveSettings& s = Effect()->settings;
  return TakeNumber(angleBoxes_[axis], [&s, axis](double degrees) {
    return axis == 0 ? s.SetAngleX(degrees) : axis == 1 ? s.SetAngleY(degrees) : s.SetAngleZ(degrees);
  });
}

bool CDW_KoltFxDialog_Perspective::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (Effect() == nullptr || previousControl == nullptr) return false;
  for (int axis = 0; axis < 3; ++axis) {
    if (previousControl != angleBoxes_[axis].GetControl()) continue;
    // A refused angle leaves without a preview, so the canvas is not redrawn for it.
    if (!TakeAngle(axis)) return false;
    PreviewIfLive();
    return true;
  }
  return false;
}

// The axes are taken in order and the first refusal stops the loop: if y is refused, x has already
// been taken and z is not read.
bool CDW_KoltFxDialog_Perspective::ValidateControls() {
  if (Effect() == nullptr) return true;
  for (int axis = 0; axis < 3; ++axis)
    if (!TakeAngle(axis)) return false;
  return true;
}
