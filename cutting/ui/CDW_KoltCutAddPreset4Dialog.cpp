/*
 * Lets the user name a material preset and tick which of its values it should hold. Two masks in
 * the preset drive the window: offeredFields decides which groups appear, and presentFields holds
 * the ticks. ShowPreset reads both masks into the controls, and Apply builds a new presentFields
 * from the check boxes. Apply then adds the preset or overwrites the user preset of that name, and
 * saves the presets if a folder is known. preset_ is owned until Apply takes it.
 */
#include "cutting/ui/CDW_KoltCutAddPreset4Dialog.h"

#include <cstdio>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/Alerts.h"
#include "framework/TDW_AppData.h"

namespace {

using AddPresetMaterial = CDW_KoltCutMaterialPreset;

// These values index the id table, checks and values alike, so a new group needs an enumerator and
// a table row at the same position, and a case in Offered.
enum AddPresetGroup : int {
  kAddPresetSpeed,
  kAddPresetForce,
  kAddPresetHolder,
  kAddPresetOffset,
  kAddPresetOvercut,
  kAddPresetPasses,
  kAddPresetQuality,
  kAddPresetDepths,
  kAddPresetUpSpeed,
  kAddPresetPlunge,
  kAddPresetLift,
};

struct AddPresetGroupIds {
  std::uint32_t check;
  std::uint32_t value;
};

// Rows follow the order of AddPresetGroup. A missing row would still compile and leave that group
// with zero codes, while a row too many is a compile error.
constexpr AddPresetGroupIds kAddPresetGroupIds[CDW_KoltCutAddPreset4Dialog::kGroupCount] = {
    {FourCC("cSpd"), FourCC("sSpd")}, {FourCC("cPrs"), FourCC("sPrs")}, {FourCC("cHld"), FourCC("sHld")},
    {FourCC("cBlo"), FourCC("sBlo")}, {FourCC("cOvr"), FourCC("sOvr")}, {FourCC("cMlc"), FourCC("sMlc")},
    {FourCC("cQul"), FourCC("sQul")}, {FourCC("cCdp"), FourCC("sCdp")}, {FourCC("cSpU"), FourCC("sSpU")},
    {FourCC("cSpP"), FourCC("sSpP")}, {FourCC("cSpL"), FourCC("sSpL")}};

// Always two decimals, so 0.5 becomes "0.50 mm". Returning a std::string lets the text outlive the
// local buffer.
std::string AddPresetMm(double mm) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f mm", mm);
  return text;
}

}  // namespace

CDW_KoltCutAddPreset4Dialog::CDW_KoltCutAddPreset4Dialog(TDW_KoltDocument* document, CDW_KoltCutter* cutter,
                                                         CDW_KoltCutMaterialPresetManager* manager,
                                                         CDW_KoltCutMaterialPreset* preset)
    : document_(document), cutter_(cutter), manager_(manager), preset_(preset) {}

// Covers Cancel and closing without success; once Apply has succeeded the pointer is null.
CDW_KoltCutAddPreset4Dialog::~CDW_KoltCutAddPreset4Dialog() { delete preset_; }

bool CDW_KoltCutAddPreset4Dialog::BindControls() {
  BindControl(FourCC("eNam"), nameBox);
  BindControl(FourCC("sTyp"), typeText);
  for (int group = 0; group < kGroupCount; ++group) {
    BindControl(kAddPresetGroupIds[group].check, checks[group]);
    BindControl(kAddPresetGroupIds[group].value, values[group]);
  }
  return true;
}

bool CDW_KoltCutAddPreset4Dialog::OnInitDialog() {
  BindControls();
  InitControls();
  ShowPreset();
  return true;
}

// Tells whether a group applies to this preset at all, whatever its tick. Offset and overcut can
// be offered either as a length or as an index, so one of the two bits is enough. Without a preset
// no group is offered.
bool CDW_KoltCutAddPreset4Dialog::Offered(int group) const {
  if (preset_ == nullptr) return false;
  const std::int32_t offered = preset_->offeredFields;
  switch (group) {
    case kAddPresetSpeed:
      return (offered & AddPresetMaterial::kHasSpeed) != 0;
    case kAddPresetForce:
      return (offered & AddPresetMaterial::kHasPressure) != 0;
    case kAddPresetHolder:
      return (offered & AddPresetMaterial::kHasHolder) != 0;
    case kAddPresetOffset:
      return (offered & (AddPresetMaterial::kHasOffset | AddPresetMaterial::kHasOffsetIndex)) != 0;
    case kAddPresetOvercut:
      return (offered & (AddPresetMaterial::kHasOvercut | AddPresetMaterial::kHasOvercutIndex)) != 0;
    case kAddPresetPasses:
      return (offered & AddPresetMaterial::kHasPasses) != 0;
    case kAddPresetQuality:
      return (offered & AddPresetMaterial::kHasQuality) != 0;
    case kAddPresetDepths:
      // The start depth alone decides for the group; an end depth offered without it does not
      // bring the group up.
      return (offered & AddPresetMaterial::kHasStartDepth) != 0;
    case kAddPresetUpSpeed:
      return (offered & AddPresetMaterial::kHasUpSpeed) != 0;
    case kAddPresetPlunge:
      return (offered & AddPresetMaterial::kHasPlungeSpeed) != 0;
    case kAddPresetLift:
      return (offered & AddPresetMaterial::kHasLiftSpeed) != 0;
    default:
      return false;
  }
}

// Fills the window from preset_. Speed and force need the cutter to format them, and offset and
// overcut need its settings to convert them; when these are absent, the controls of those groups
// are left as they are. The groups from passes onward are shown or hidden explicitly.
void CDW_KoltCutAddPreset4Dialog::ShowPreset() {
  if (preset_ == nullptr) return;
  const AddPresetMaterial& p = *preset_;
  CDW_KoltCutterSettings* settings = cutter_ != nullptr ? cutter_->GetSettings() : nullptr;
  nameBox.SetText(p.name.c_str(), true);
  nameBox.SelectAll();
  typeText.SetTextById(p.type == AddPresetMaterial::kTypeDraw ? 1061 : 1060, true);
  auto show = [&](int group, bool ticked, const std::string& text) {
    checks[group].Show(true);
    values[group].Show(true);
    checks[group].SetChecked(ticked, true);
    values[group].SetText(text.c_str(), true);
  };
  CDW_String text;
  if (Offered(kAddPresetSpeed) && cutter_ != nullptr) {
    cutter_->FormatSpeed(p.speed, text);
    show(kAddPresetSpeed, p.Has(AddPresetMaterial::kHasSpeed), text.GetText());
  }
  if (Offered(kAddPresetForce) && cutter_ != nullptr) {
    cutter_->FormatForce(p.pressure, text);
    show(kAddPresetForce, p.Has(AddPresetMaterial::kHasPressure), text.GetText());
  }
  if (Offered(kAddPresetHolder)) show(kAddPresetHolder, p.Has(AddPresetMaterial::kHasHolder), p.holderName);
  if (Offered(kAddPresetOffset) && settings != nullptr) {
    // Looks at what is offered, not at what is present, so the tick shown belongs to the same bit
    // that Apply will set for this group.
    if (p.offeredFields & AddPresetMaterial::kHasOffset) {
      show(kAddPresetOffset, p.Has(AddPresetMaterial::kHasOffset),
           AddPresetMm(settings->FromDeviceX(p.bladeOffset, 1)));
    } else {
      show(kAddPresetOffset, p.Has(AddPresetMaterial::kHasOffsetIndex),
           AddPresetMm(settings->BladeOffsetIndexToMm(p.bladeOffsetIndex)));
    }
  }
  if (Offered(kAddPresetOvercut) && settings != nullptr) {
    if (p.offeredFields & AddPresetMaterial::kHasOvercut) {
      show(kAddPresetOvercut, p.Has(AddPresetMaterial::kHasOvercut),
           AddPresetMm(settings->FromDeviceX(p.overcut, 1)));
    } else {
      show(kAddPresetOvercut, p.Has(AddPresetMaterial::kHasOvercutIndex),
           AddPresetMm(settings->OvercutIndexToMm(p.overcutIndex)));
    }
  }
  // Unlike the groups above, one that is not offered is actively hidden here.
  auto hideOr = [&](int group, bool ticked, const std::string& value) {
    if (Offered(group)) {
      show(group, ticked, value);
    } else {
      checks[group].Show(false);
      values[group].Show(false);
    }
  };
  hideOr(kAddPresetPasses, p.Has(AddPresetMaterial::kHasPasses), std::to_string(p.passes));
  if (settings != nullptr) settings->QualityIndexToText(p.qualityIndex, text);
  // text is shared with the speed and force groups and may still hold their result, so without
  // settings an empty text is passed instead.
  hideOr(kAddPresetQuality, p.Has(AddPresetMaterial::kHasQuality), settings != nullptr ? text.GetText() : "");
  std::string depths = std::to_string(p.startDepth);
  // With both depths offered, start 1 and end 3 read "1, 3"; otherwise only the start depth is
  // shown.
  if (p.offeredFields & AddPresetMaterial::kHasEndDepth) depths += ", " + std::to_string(p.endDepth);
  // Depths and the three speeds below start ticked whenever they are offered, whatever
  // presentFields says; the user has to untick them to leave them out.
  hideOr(kAddPresetDepths, true, depths);
  hideOr(kAddPresetUpSpeed, true, std::to_string(p.upSpeed));
  hideOr(kAddPresetPlunge, true, std::to_string(p.plungeSpeed));
  hideOr(kAddPresetLift, true, std::to_string(p.liftSpeed));
}

// Works in steps that can refuse first: the name, then the question about replacing. Until both
// have passed, the manager is unchanged and preset_ is still owned, so returning false leaves a
// window that can be used again.
bool CDW_KoltCutAddPreset4Dialog::Apply() {
  if (preset_ == nullptr || manager_ == nullptr) return false;
  if (!ReadName(preset_->name)) return false;
  const std::int32_t offered = preset_->offeredFields;
  std::int32_t present = 0;
  // Asks Offered first, so the check box of a group that does not apply cannot count. The mask
  // with offered then drops single bits: the depths group passes two, and the end depth falls away
  // if only the start depth is offered.
  auto tick = [&](int group, std::int32_t bits) {
    if (Offered(group) && checks[group].IsChecked()) present |= bits & offered;
  };
  tick(kAddPresetSpeed, AddPresetMaterial::kHasSpeed);
  tick(kAddPresetForce, AddPresetMaterial::kHasPressure);
  tick(kAddPresetHolder, AddPresetMaterial::kHasHolder);
  // An offered length wins over its index; never both.
  tick(kAddPresetOffset, (offered & AddPresetMaterial::kHasOffset) ? AddPresetMaterial::kHasOffset
                                                                   : AddPresetMaterial::kHasOffsetIndex);
  tick(kAddPresetOvercut, (offered & AddPresetMaterial::kHasOvercut) ? AddPresetMaterial::kHasOvercut
                                                                     : AddPresetMaterial::kHasOvercutIndex);
  tick(kAddPresetPasses, AddPresetMaterial::kHasPasses);
  tick(kAddPresetQuality, AddPresetMaterial::kHasQuality);
  tick(kAddPresetDepths, AddPresetMaterial::kHasStartDepth | AddPresetMaterial::kHasEndDepth);
  tick(kAddPresetUpSpeed, AddPresetMaterial::kHasUpSpeed);
  tick(kAddPresetPlunge, AddPresetMaterial::kHasPlungeSpeed);
  tick(kAddPresetLift, AddPresetMaterial::kHasLiftSpeed);
  // Replaces the whole mask. An unticked field loses its bit, but its value stays in the preset.
  preset_->presentFields = present;

  if (AddPresetMaterial* existing = manager_->FindUserByName(preset_->name.c_str(), nullptr)) {
    // Anything but OK goes back to the window, where the user can choose another name.
    if (StandardAlertById(GetWindow(), 0x208, 1266, 1267, preset_->name.c_str()) != kAlertResultOk)
      return false;
    existing->Assign(*preset_);
    // Set after Assign, so the new mask and the user status hold whatever Assign does with these
    // two fields.
    existing->presentFields = present;
    existing->isStandard = false;
    manager_->Select(existing);
    // Only after Assign has read from it; the manager goes on using the existing object.
    delete preset_;
  } else {
    // The manager receives this very object, so it must not be deleted on this path.
    AddPresetMaterial* added = preset_;
    manager_->AddUser(added, CDW_KoltCutMaterialPresetManager::kMarkChanged);
    manager_->Refilter();
    manager_->Select(added);
  }
  // Both branches have given the object up, so the destructor must find null here.
  preset_ = nullptr;
  manager_->SetChanged(true);
  CDW_KoltCutterSettings* settings = cutter_ != nullptr ? cutter_->GetSettings() : nullptr;
  const TDW_AppData* data = GetCurrentAppData();
  // Without settings, application data or a presets folder the save is skipped, yet Apply still
  // succeeds: the preset is already in the manager, which has been marked changed.
  if (settings != nullptr && data != nullptr && !data->paths[kAppFolderPresets].GetPosixText().empty()) {
    settings->SaveMaterialPresets(data->paths[kAppFolderPresets]);
  }
  return true;
}
