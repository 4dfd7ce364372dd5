/*
 * Shows a blade preset built by the caller and, on OK, passes it to the manager or copies it over
 * the user preset of the same name. OnInitDialog binds the controls, fills the type list and then
 * shows the preset, in that order, because ShowPreset selects an item of that list. Only the name
 * and the type can be edited; the lengths are plain text. preset_ is owned until Apply succeeds
 * and is null from then on.
 */
#include "cutting/ui/CDW_KoltCutAddBladePreset4Dialog.h"

#include <cstdio>

#include "base/CDW_String.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/Alerts.h"

CDW_KoltCutAddBladePreset4Dialog::CDW_KoltCutAddBladePreset4Dialog(TDW_KoltDocument* document,
                                                                   CDW_KoltCutter* cutter,
                                                                   CDW_KoltBladePresetManager* manager,
                                                                   CDW_KoltBladePreset* preset)
    : document_(document), cutter_(cutter), manager_(manager), preset_(preset) {}

// Frees a preset that was never taken, as after Cancel; after a successful Apply the pointer is
// null and the delete does nothing.
CDW_KoltCutAddBladePreset4Dialog::~CDW_KoltCutAddBladePreset4Dialog() { delete preset_; }

bool CDW_KoltCutAddBladePreset4Dialog::BindControls() {
  BindControl(FourCC("eNam"), nameBox);
  BindControl(FourCC("sTyL"), typeLabel);
  BindControl(FourCC("sTyp"), typeText);
  BindControl(FourCC("mTyp"), typeList);
  BindControl(FourCC("sBlL"), offsetLabel);
  BindControl(FourCC("sBlo"), offsetText);
  BindControl(FourCC("sOvL"), overcutLabel);
  BindControl(FourCC("sOvr"), overcutText);
  return true;
}

bool CDW_KoltCutAddBladePreset4Dialog::InitControls() {
  typeList.RemoveAll();
  // The position in the list is the kind value itself: ShowPreset selects by kind and Apply stores
  // the selection as kind. Reordering these items would swap the meaning.
  typeList.AddItem("Cut");
  typeList.AddItem("Draw");
  typeList.EndUpdate();
  return true;
}

bool CDW_KoltCutAddBladePreset4Dialog::OnInitDialog() {
  BindControls();
  InitControls();
  ShowPreset();
  return true;
}

void CDW_KoltCutAddBladePreset4Dialog::ShowPreset() {
  if (preset_ == nullptr) return;
  const CDW_KoltBladePreset& p = *preset_;
  CDW_KoltCutterSettings* settings = cutter_ != nullptr ? cutter_->GetSettings() : nullptr;
  typeList.SetSelection(p.kind);
  typeText.SetTextById(p.kind == CDW_KoltBladePreset::kKindDraw ? 1061 : 1060, true);
  typeLabel.Show(true);
  typeText.Show(true);
  // Label and value are shown only here, so a length the preset does not have leaves its pair of
  // controls as it was.
  auto showMm = [](CDW_ControlStaticText& label, CDW_ControlStaticText& value, double mm) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f mm", mm);
    value.SetText(text, true);
    label.Show(true);
    value.Show(true);
  };
  if (settings != nullptr) {
    // A length in device units wins over an index and is converted by the settings; an index is
    // looked up in the model's table, where the Qel tables turn 2 into "0.25 mm". Without settings
    // neither can be turned into millimetres.
    if (p.Has(CDW_KoltBladePreset::kHasOffset)) {
      showMm(offsetLabel, offsetText, settings->FromDeviceX(p.bladeOffset, 1));
    } else if (p.Has(CDW_KoltBladePreset::kHasOffsetIndex)) {
      showMm(offsetLabel, offsetText, settings->BladeOffsetIndexToMm(p.bladeOffsetIndex));
    }
    if (p.Has(CDW_KoltBladePreset::kHasOvercut)) {
      showMm(overcutLabel, overcutText, settings->FromDeviceX(p.overcut, 1));
    } else if (p.Has(CDW_KoltBladePreset::kHasOvercutIndex)) {
      showMm(overcutLabel, overcutText, settings->OvercutIndexToMm(p.overcutIndex));
    }
  }
  nameBox.SetText(p.name.c_str(), true);
}

bool CDW_KoltCutAddBladePreset4Dialog::Apply() {
  if (preset_ == nullptr || manager_ == nullptr) return false;
  const int kind = typeList.GetSelection();
  // A negative selection means no item is chosen, and the preset keeps its kind.
  if (kind >= 0) preset_->kind = kind;
  if (!ReadName(preset_->name)) return false;
  if (CDW_KoltBladePreset* existing = manager_->FindUserByName(preset_->name.c_str(), nullptr)) {
    char shown[256];
    // Cuts the name to 255 bytes for the question only; the preset keeps it whole.
    std::snprintf(shown, sizeof shown, "%s", preset_->name.c_str());
    // Any other answer keeps the window open with preset_ still owned, so another name can be
    // tried.
    if (StandardAlertById(GetWindow(), 0x208, 1266, 1267, shown) != kAlertResultOk) return false;
    // The values change; the presence flags of the existing preset stay.
    existing->kind = preset_->kind;
    existing->bladeOffset = preset_->bladeOffset;
    existing->bladeOffsetIndex = preset_->bladeOffsetIndex;
    existing->overcut = preset_->overcut;
    existing->overcutIndex = preset_->overcutIndex;
    manager_->Select(existing);
    // Its values have been copied into the existing preset, so this object is no longer needed.
    delete preset_;
  } else {
    manager_->AddUser(preset_);
    manager_->Select(preset_);
  }
  // Cleared on both paths: the object is now either deleted or in the manager's hands, and the
  // destructor must not delete it again.
  preset_ = nullptr;
  return true;
}
