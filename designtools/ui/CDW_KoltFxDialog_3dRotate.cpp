/*
 * Keeps each number of a rotate effect in step across an edit box, a slider and the effect's
 * settings. One value index picks the control ids, the box, the slider and the setting, so loops
 * treat all pairs alike. An edit is stored in the settings first, then the partner control and the
 * live preview follow. The effect exists only once InitControls has run, and the handlers do
 * nothing of their own before that.
 */
#include "designtools/ui/CDW_KoltFxDialog_3dRotate.h"

#include <cmath>
#include <memory>

#include "framework/InterfaceBundle.h"

namespace {

struct RotateControlIds {
  std::uint32_t box;
  std::uint32_t slider;
};

// Indexed by value, so the rows must stay in the order kAngleX, kAngleY, kAngleZ, kPerspective. A
// swapped row would tie a control to another value's setting.
constexpr RotateControlIds kRotateControls[CDW_KoltFxDialog_3dRotate::kValueCount] = {
    {FourCC("eOfx"), FourCC("sOfx")},
    {FourCC("eOfy"), FourCC("sOfy")},
    {FourCC("eOfz"), FourCC("sOfz")},
    {FourCC("ePer"), FourCC("sPer")}};

}  // namespace

CDW_KoltFxDialog_3dRotate::CDW_KoltFxDialog_3dRotate(CDW_KoltDesignToolsUIHost* host,
                                                     TDW_ObjectSelection* selection)
    : CDW_KoltFxDialog(host, selection) {
  kind_ = kKind3DRotate;
}

bool CDW_KoltFxDialog_3dRotate::BindControls() {
  CDW_KoltFxDialog::BindControls();
  for (int value = 0; value < kValueCount; ++value) {
    BindControl(kRotateControls[value].box, boxes_[value]);
    BindControl(kRotateControls[value].slider, sliders_[value]);
  }
  return true;
}

bool CDW_KoltFxDialog_3dRotate::InitControls() {
  CDW_KoltFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltFx3dRotate>());
  for (int value = 0; value < kValueCount; ++value) {
    // Angles get a signed range and steps of 10, the perspective 0 to 100 and steps of 5. Box and
    // slider must get the same limits, as each is set from the other's number.
    const bool angle = value != kPerspective;
    SetUpBox(boxes_[value],
             angle ? CDW_ControlEditBox::kFilterSignedInteger : CDW_ControlEditBox::kFilterDecimal,
             angle ? -360 : 0, angle ? 360 : 100, angle ? 10 : 5);
    sliders_[value].SetRange(angle ? -360 : 0, angle ? 360 : 100, false);
  }
  return true;
}

double CDW_KoltFxDialog_3dRotate::Stored(int value) const {
  const CDW_KoltFx3dRotateSettings& s = Effect()->settings;
  switch (value) {
    case kAngleX:
      return s.angleX;
    case kAngleY:
      return s.angleY;
    case kAngleZ:
      return s.angleZ;
    default:
      return s.perspective;
  }
}

bool CDW_KoltFxDialog_3dRotate::Store(int value, double number) {
  CDW_KoltFx3dRotateSettings& s = Effect()->settings;
  switch (value) {
    case kAngleX:
      return s.SetAngleX(number);
    case kAngleY:
      return s.SetAngleY(number);
    case kAngleZ:
      return s.SetAngleZ(number);
    default:
      return s.SetPerspective(number);
  }
}

void CDW_KoltFxDialog_3dRotate::ShowValue(int value, bool inBox) {
  // The settings hold -360 ... 360 and 0 ... 100, so the whole part fits an int.
  const int whole = static_cast<int>(std::trunc(Stored(value)));
  // The box is left alone when the number came from it, so the user's text stays as typed while
  // the slider moves.
  if (inBox) boxes_[value].SetInt(whole, true);
  sliders_[value].SetValue(whole, true);
}

void CDW_KoltFxDialog_3dRotate::WriteControls() {
  if (Effect() == nullptr) return;
  ApplyDocumentUnits();
  for (int value = 0; value < kValueCount; ++value) ShowValue(value, true);
  PreviewIfLive();
}

bool CDW_KoltFxDialog_3dRotate::TakeBox(int value) {
  return TakeNumber(boxes_[value], [this, value](double number) {
    // A read angle of 45.7 is stored as 45, while a perspective of 12.5 keeps its fraction and
    // only the slider shows it as 12.
    return Store(value, value == kPerspective ? number : std::trunc(number));
  });
}

bool CDW_KoltFxDialog_3dRotate::OnCommand(std::uint32_t id, EventRef* event) {
  // The base class sees the command first, and one it handles never reaches the sliders.
  if (CDW_KoltFxDialog::OnCommand(id, event)) return true;
  if (Effect() == nullptr) return false;
  for (int value = 0; value < kValueCount; ++value) {
    if (id != kRotateControls[value].slider) continue;
    const int position = sliders_[value].GetValue();
    boxes_[value].SetInt(position, true);
    Store(value, position);
    PreviewIfLive();
    return true;
  }
  return false;
}

bool CDW_KoltFxDialog_3dRotate::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (Effect() == nullptr || previousControl == nullptr) return false;
  for (int value = 0; value < kValueCount; ++value) {
    if (previousControl != boxes_[value].GetControl()) continue;
    // A refused number leaves slider and preview on the stored value.
    if (!TakeBox(value)) return false;
    ShowValue(value, false);
    PreviewIfLive();
    return true;
  }
  return false;
}

bool CDW_KoltFxDialog_3dRotate::ValidateControls() {
  if (Effect() == nullptr) return true;
  // Stops at the first refused box, and values taken before it stay in the settings.
  for (int value = 0; value < kValueCount; ++value)
    if (!TakeBox(value)) return false;
  return true;
}
