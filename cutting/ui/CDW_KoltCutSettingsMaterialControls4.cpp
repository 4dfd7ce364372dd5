/*
 * Runs the tool, material and holder controls of a cut settings window and keeps the controls, the
 * current tool's data and the selected presets in step. A changed slider, measure box or index
 * list goes into the tool first; if the current material preset holds another value, the selection
 * moves to the custom preset. Choosing a preset runs the other way, from preset to tool and
 * controls, with updating set so that the holder code does not move the selection to custom.
 * BindControls and the optional Bind methods come first, since many handlers return at once until
 * bound is set.
 */
#include "cutting/ui/CDW_KoltCutSettingsMaterialControls4.h"

#include <cmath>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "cutting/ui/CDW_KoltCutAddBladePreset4Dialog.h"
#include "cutting/ui/CDW_KoltCutAddPreset4Dialog.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/CDW_Dialog.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppData.h"

namespace {

using MaterialControlsPreset = CDW_KoltCutMaterialPreset;
using MaterialControlsHolder = CDW_KoltBladePreset;

// MaterialControlsHolder mode entries: blade holders 1291..1293, pen holders 1294 and 1295.
constexpr int kMaterialControlsBladeModes[] = {1291, 1292, 1293};
// The place in these arrays is the entry number that FillHolderModes and ApplyHolderMode work
// with, so the order carries meaning: blade entry 2 and pen entry 1 are the ones that stand for
// forceCutDraw.
constexpr int kMaterialControlsPenModes[] = {1294, 1295};
// The row gives the number of passes as row + 1, so the ten rows stand for 1 to 10 passes and
// their order must not change. The text IDs are not consecutive, which is why they are listed.
constexpr int kMaterialControlsPassesIds[] = {1101, 1102, 1103, 1104, 1105, 1415, 1416, 1417, 1418, 1419};

// A null holder is not a draw holder, so FillHolderModes gives it the blade entries. Callers that
// must tell "no holder" from "cut holder" have to test for null themselves, as SyncTools does.
bool MaterialControlsIsDraw(const MaterialControlsHolder* preset) {
  return preset != nullptr && preset->kind == MaterialControlsHolder::kKindDraw;
}

}  // namespace

CDW_KoltCutSettingsMaterialControls4::CDW_KoltCutSettingsMaterialControls4(CDW_Dialog* owner,
                                                                           TDW_KoltDocument* currentDocument,
                                                                           CDW_KoltCutter* cutterModel)
    : ownerDialog(owner), document(currentDocument), cutter(cutterModel) {
  if (cutter != nullptr) {
    // The flags are copies. UpdateToolList and the optional Bind methods change bits in them
    // later, and that leaves the cutter's own capability flags as they were.
    flags = cutter->capabilityFlags;
    flags2 = cutter->capabilityFlags2;
  }
}

CDW_KoltCutterSettings* CDW_KoltCutSettingsMaterialControls4::GetCutterSettings() const {
  return cutter != nullptr ? cutter->GetSettings() : nullptr;
}

// Looks the tool up again on each call through settings->currentTool, so after SelectTool the same
// call answers another tool. Null without a cutter or without settings.
CDW_KoltCutterSettingsToolData* CDW_KoltCutSettingsMaterialControls4::GetCurrentTool() const {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  return settings != nullptr ? settings->GetTool(settings->currentTool) : nullptr;
}

CDW_KoltCutMaterialPresetManager* CDW_KoltCutSettingsMaterialControls4::MaterialManager() const {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  return settings != nullptr ? settings->GetMaterialPresetManager() : nullptr;
}

CDW_KoltBladePresetManager* CDW_KoltCutSettingsMaterialControls4::HolderManager() const {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  return settings != nullptr ? settings->GetBladePresetManager() : nullptr;
}

// The old rows are dropped first, so callers set the selection again after a refill.
void CDW_KoltCutSettingsMaterialControls4::FillDropList(CDW_ControlDropList& list,
                                                        const std::vector<std::string>& items) {
  list.RemoveAll();
  for (const std::string& item : items) list.AddItem(item.c_str());
  list.EndUpdate();
}

// Answers false when there is no application data or the presets path is empty. The callers then
// skip saving, while the change they made to the presets in memory stands.
bool CDW_KoltCutSettingsMaterialControls4::GetPresetsFolder(CDW_FilePath& out) {
  const TDW_AppData* data = GetCurrentAppData();
  if (data == nullptr || data->paths[kAppFolderPresets].GetPosixText().empty()) return false;
  out = data->paths[kAppFolderPresets];
  return true;
}

// --- Binding and filling ------------------------------------------------------------------------

bool CDW_KoltCutSettingsMaterialControls4::BindControls() {
  if (ownerDialog == nullptr) return false;
  CDW_Dialog& d = *ownerDialog;
  d.BindControl(FourCC("sTol"), toolLabel);
  d.BindControl(FourCC("mTol"), toolList);
  d.BindControl(FourCC("mMat"), materialList);
  d.BindControl(FourCC("sSpL"), speedLabel);
  d.BindControl(FourCC("sPsL"), pressureLabel);
  d.BindControl(FourCC("slSp"), speedSlider);
  d.BindControl(FourCC("slPr"), pressureSlider);
  d.BindControl(FourCC("sSpd"), speedText);
  d.BindControl(FourCC("sPrs"), pressureText);
  // Optional controls are bound under the same capability bit that guards their later use. A
  // control bound or used without its bit would get out of step with InitControls and StoreToTool,
  // which test that bit again.
  if (Has2(kFlag2UpSpeedSlider)) {
    d.BindControl(FourCC("sUpL"), upSpeedLabel);
    d.BindControl(FourCC("slUp"), upSpeedSlider);
    d.BindControl(FourCC("sUpd"), upSpeedText);
  }
  d.BindControl(FourCC("bAdd"), addButton);
  d.BindControl(FourCC("bRem"), removeButton);
  addButton.SetIconFile("addpreset.png", 0);
  removeButton.SetIconFile("removepreset.png", 0);
  if (Has2(kFlag2Depths)) {
    d.BindControl(FourCC("sPd1"), depthLabel1);
    d.BindControl(FourCC("sPd2"), depthLabel2);
    d.BindControl(FourCC("mPd1"), startDepthList);
    d.BindControl(FourCC("mPd2"), endDepthList);
  }
  if (Has2(kFlag2PlungeLift)) {
    d.BindControl(FourCC("mPls"), plungeSpeedList);
    d.BindControl(FourCC("mLfs"), liftSpeedList);
  }
  if (Has2(kFlag2SpeedList)) d.BindControl(FourCC("mSpd"), speedList);
  if (Has2(kFlag2UpSpeedList)) d.BindControl(FourCC("mSpu"), upSpeedList);
  // Opens the handlers that test bound. The holder, blade offset, overcut, quality and passes
  // controls are not bound here; each of those groups has its own Bind method, called for the
  // windows that have it.
  bound = true;
  return true;
}

// Gives the sliders their ranges, shows or hides them by capability and fills the optional lists
// from the settings. The ranges come from speedRange and forceRange, so those arrays must hold
// their values before this runs; both speed sliders share speedRange.
bool CDW_KoltCutSettingsMaterialControls4::InitControls() {
  speedSlider.SetRange(speedRange[0], speedRange[1], false);
  if (Has2(kFlag2UpSpeedSlider)) upSpeedSlider.SetRange(speedRange[0], speedRange[1], false);
  pressureSlider.SetRange(forceRange[0], forceRange[1], false);
  const bool speed = Has(kFlagSpeedSlider);
  speedLabel.Show(speed);
  speedSlider.Show(speed);
  speedText.Show(speed);
  if (Has2(kFlag2UpSpeedSlider)) {
    upSpeedLabel.Show(true);
    upSpeedSlider.Show(true);
    upSpeedText.Show(true);
  }
  const bool force = Has(kFlagForceSlider);
  pressureLabel.Show(force);
  pressureSlider.Show(force);
  pressureText.Show(force);
  if (CDW_KoltCutterSettings* settings = GetCutterSettings()) {
    std::vector<std::string> items;
    // One vector serves all the lists, so it is cleared before each filler runs; the filler is
    // passed as a pointer to a member function of the settings. Note the letters below: the plunge
    // list takes list D and the lift list takes list C.
    auto fill = [&](CDW_ControlDropList& list,
                    void (CDW_KoltCutterSettings::*filler)(std::vector<std::string>&)) {
      items.clear();
      (settings->*filler)(items);
      FillDropList(list, items);
    };
    if (Has2(kFlag2Depths)) {
      fill(startDepthList, &CDW_KoltCutterSettings::FillExtraListA);
      fill(endDepthList, &CDW_KoltCutterSettings::FillExtraListB);
    }
    if (Has2(kFlag2PlungeLift)) {
      fill(plungeSpeedList, &CDW_KoltCutterSettings::FillExtraListD);
      fill(liftSpeedList, &CDW_KoltCutterSettings::FillExtraListC);
    }
    if (Has2(kFlag2SpeedList)) fill(speedList, &CDW_KoltCutterSettings::FillExtraListE);
    if (Has2(kFlag2UpSpeedList)) fill(upSpeedList, &CDW_KoltCutterSettings::FillExtraListF);
  }
  UpdateToolList();
  return true;
}

// Derives kFlagMultiTool from the tool count instead of trusting the copied capability bits: with
// one tool the bit is cleared and the tool controls are hidden, with two or more it is set and
// they are shown. The list is disabled while the window works on a single tool.
void CDW_KoltCutSettingsMaterialControls4::UpdateToolList() {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  const bool several = settings != nullptr && settings->toolCount >= 2;
  if (several) {
    flags |= kFlagMultiTool;
  } else {
    flags &= ~static_cast<std::uint32_t>(kFlagMultiTool);
  }
  // The settings classes give the tools no names: the list stays as the window holds it.
  toolLabel.Show(several);
  toolList.Show(several);
  toolList.Enable(!singleTool);
}

// The rows come from the settings, but the handlers use a row number directly as a position in the
// manager (GetAt, SelectAt). Both must therefore have the same order: standard presets, the custom
// preset at GetStandardCount(), then the user presets.
void CDW_KoltCutSettingsMaterialControls4::FillMaterialList(CDW_KoltCutMaterialPresetManager* manager) {
  (void)manager;
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  if (settings == nullptr) return;
  std::vector<std::string> items;
  settings->FillMaterialPresetList(items);
  FillDropList(materialList, items);
}

void CDW_KoltCutSettingsMaterialControls4::EnableSliders(bool on) {
  speedSlider.Enable(on);
  pressureSlider.Enable(on);
  if (Has2(kFlag2UpSpeedSlider)) upSpeedSlider.Enable(on);
}

// Sets nothing; it maps a units number to the edit box unit. 1 gives millimetres, 2 centimetres,
// and any other value, 0 included, gives inches.
int CDW_KoltCutSettingsMaterialControls4::SetUnitsKind(int kind) {
  switch (kind) {
    case 1:
      return CDW_ControlEditBoxMeasure::kUnitMm;
    case 2:
      return CDW_ControlEditBoxMeasure::kUnitCm;
    default:
      return CDW_ControlEditBoxMeasure::kUnitInch;
  }
}

// --- Commands -----------------------------------------------------------------------------------

bool CDW_KoltCutSettingsMaterialControls4::OnCommand(std::uint32_t id) {
  switch (id) {
    case FourCC("bAdd"):
      OnAddMaterialPreset();
      return true;
    case FourCC("bRem"):
      OnRemoveMaterialPreset();
      return true;
    case FourCC("bAdH"):
      OnAddHolderPreset();
      return true;
    case FourCC("bRmH"):
      OnRemoveHolderPreset();
      return true;
    case FourCC("cPpx"):
      OnPenOptionChecked();
      return true;
    case FourCC("mAut"):
      OnHolderModeSelected();
      return true;
    case FourCC("mBof"):
      OnBladeOffsetIndexSelected();
      return true;
    case FourCC("mHol"):
      OnHolderSelected();
      return true;
    case FourCC("mMat"):
      OnMaterialSelected();
      return true;
    case FourCC("mMul"):
      OnPassesSelected();
      return true;
    case FourCC("mOvr"):
      OnOvercutIndexSelected();
      return true;
    case FourCC("mQul"):
      OnQualitySelected();
      return true;
    case FourCC("mTol"):
      OnToolSelected();
      return true;
    case FourCC("slPr"):
      OnPressureSlider();
      return true;
    case FourCC("slSp"):
      OnSpeedSlider();
      return true;
    case FourCC("slUp"):
      OnUpSpeedSlider();
      return true;
    default:
      return false;
  }
}

// Treats the key as if the box had just lost the focus, so a typed value is taken by the same path
// as when the user leaves the box.
bool CDW_KoltCutSettingsMaterialControls4::OnMeasureKey(CDW_ControlEditBox* box) {
  return OnFocusChanged(nullptr, box != nullptr ? box->GetControl() : nullptr);
}

// --- Values shown -------------------------------------------------------------------------------

void CDW_KoltCutSettingsMaterialControls4::ShowSpeedsAndPressure(const MaterialControlsPreset* preset) {
  ShowSpeed(preset);
  if (Has2(kFlag2UpSpeedSlider)) ShowUpSpeed(preset);
  ShowPressure(preset);
}

// Besides showing the speed this writes it to the current tool. Preset and tool hold the cutter's
// value, while text and slider use the display position from SpeedToDisplay; SliderToSpeed leads
// back when the user moves the slider.
void CDW_KoltCutSettingsMaterialControls4::ShowSpeed(const MaterialControlsPreset* preset) {
  CDW_KoltCutterSettingsToolData* tool = GetCurrentTool();
  if (preset == nullptr || tool == nullptr) return;
  const int position = cutter->SpeedToDisplay(preset->speed);
  tool->speed = preset->speed;
  CDW_String text;
  cutter->FormatSpeed(position, text);
  speedText.SetTextString(text, true);
  speedSlider.SetValue(position, true);
}

void CDW_KoltCutSettingsMaterialControls4::ShowUpSpeed(const MaterialControlsPreset* preset) {
  CDW_KoltCutterSettingsToolData* tool = GetCurrentTool();
  if (preset == nullptr || tool == nullptr) return;
  const int position = cutter->SpeedToDisplay(preset->upSpeed);
  tool->upSpeed = preset->upSpeed;
  CDW_String text;
  cutter->FormatSpeed(position, text);
  upSpeedText.SetTextString(text, true);
  upSpeedSlider.SetValue(position, true);
}

// Works like ShowSpeed, with the force conversion: the raw pressure goes to the tool, the display
// position to slider and text. Without a preset or a current tool nothing changes.
void CDW_KoltCutSettingsMaterialControls4::ShowPressure(const MaterialControlsPreset* preset) {
  CDW_KoltCutterSettingsToolData* tool = GetCurrentTool();
  if (preset == nullptr || tool == nullptr) return;
  const int position = cutter->ForceToDisplay(preset->pressure);
  tool->pressure = preset->pressure;
  CDW_String text;
  cutter->FormatForce(position, text);
  pressureText.SetTextString(text, true);
  pressureSlider.SetValue(position, true);
}

// Makes the custom preset current in the manager, the list and the tool, and returns it so that
// the caller can write the changed value into it. Callers switch first and write afterwards; that
// way the value lands in the custom preset and the named preset keeps its own. Null without a
// manager or a tool, and then nothing has been switched.
MaterialControlsPreset* CDW_KoltCutSettingsMaterialControls4::SwitchToCustomPreset() {
  CDW_KoltCutMaterialPresetManager* manager = MaterialManager();
  CDW_KoltCutterSettingsToolData* tool = GetCurrentTool();
  if (manager == nullptr || tool == nullptr) return nullptr;
  int position = 0;
  MaterialControlsPreset* custom = manager->GetCustom(&position);
  manager->SelectAt(position);
  materialList.SetSelection(position);
  tool->SetMaterialPreset(custom);
  return custom;
}

// Used when the kind of holder no longer fits the material preset: the custom preset becomes
// current and takes the given type. Unlike SwitchToCustomPreset it also hides the remove button
// and still selects in the manager when there is no current tool.
void CDW_KoltCutSettingsMaterialControls4::MoveMaterialToCustom(int type) {
  CDW_KoltCutMaterialPresetManager* manager = MaterialManager();
  if (manager == nullptr) return;
  int position = 0;
  MaterialControlsPreset* custom = manager->GetCustom(&position);
  materialList.SetSelection(position);
  removeButton.Show(false);
  custom->type = type;
  manager->Select(custom);
  if (CDW_KoltCutterSettingsToolData* tool = GetCurrentTool()) tool->SetMaterialPreset(custom);
}

// One pass needs one depth, so the end depth label and list are hidden and the first label gets
// text 1342. With 3 passes, for example, it gets text 1343 and the end depth controls appear.
void CDW_KoltCutSettingsMaterialControls4::UpdateDepthLabels(int passes) {
  if (!Has2(kFlag2Depths)) return;
  const bool several = passes != 1;
  depthLabel1.SetTextById(several ? 1343 : 1342, true);
  depthLabel2.Show(several);
  endDepthList.Show(several);
}

// --- MaterialControlsPreset presets
// ---------------------------------------------------------------------------

void CDW_KoltCutSettingsMaterialControls4::OnMaterialSelected() {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  CDW_KoltCutMaterialPresetManager* manager = MaterialManager();
  if (!bound || settings == nullptr || manager == nullptr) {
    // OnToolSelected sets this flag just before calling. It has to be cleared on this early way
    // out too, or the user's next choice of a preset would count as made by the program and skip
    // the reset of the passes.
    programmaticSelect = false;
    return;
  }
  CDW_KoltCutterSettingsToolData* tool = settings->GetTool(settings->currentTool);
  int customPosition = 0;
  MaterialControlsPreset* custom = manager->GetCustom(&customPosition);
  const int index = materialList.GetSelection();
  MaterialControlsPreset* preset = manager->GetAt(index);
  // The custom preset takes its values from the tool, the reverse of a named preset. Choosing it
  // therefore leaves the settings as they are and only stops tying them to a named preset.
  if (index == customPosition || preset == custom) {
    tool->SetMaterialPreset(custom);
    tool->StoreToMaterialPreset(custom);
    updating = true;
    manager->Select(custom);
    removeButton.Show(false);
    UpdateDepthLabels(custom->passes);
  } else if (preset != nullptr) {
    tool->ApplyMaterialPreset(preset);
    tool->SetMaterialPreset(preset);
    // From here to the end the holder and index handlers run as part of applying this preset. With
    // updating set, ApplyHolderPreset does not move the material selection to custom when the
    // holder's values differ from the preset's.
    updating = true;
    // Must come before the lists are set below. OnBladeOffsetIndexSelected and
    // OnOvercutIndexSelected compare the new index with the manager's current preset; with this
    // preset already current the two are equal and the selection stays on it.
    manager->Select(preset);
    // User presets stand after the custom row. With the custom preset at position 12, rows 13 and
    // up can be removed, while rows 0 to 11 are standard presets.
    removeButton.Show(index > customPosition);
    // The presence bits are tested because the Show methods also write to the tool. Without the
    // test a preset that holds no speed would replace the tool's speed with whatever its unused
    // field contains.
    if (preset->Has(MaterialControlsPreset::kHasSpeed) && Has(kFlagSpeedSlider)) ShowSpeed(preset);
    if (preset->Has(MaterialControlsPreset::kHasUpSpeed) && Has2(kFlag2UpSpeedSlider)) ShowUpSpeed(preset);
    if (preset->Has(MaterialControlsPreset::kHasPressure) && Has(kFlagForceSlider)) ShowPressure(preset);
    // A window has the offset as a measure box, known by its flag, or as an index list, known by
    // being bound. Setting a list row from code is followed by a direct call of the handler, so
    // that tool and holder take the index too.
    if (Has(kFlagBladeOffsetBox) && preset->Has(MaterialControlsPreset::kHasOffset)) {
      ShowDeviceValue(bladeOffsetBox, preset->bladeOffset);
    } else if (IsBound(bladeOffsetList) && preset->Has(MaterialControlsPreset::kHasOffsetIndex)) {
      bladeOffsetList.SetSelection(preset->bladeOffsetIndex);
      OnBladeOffsetIndexSelected();
    }
    if (Has(kFlagOvercutBox) && preset->Has(MaterialControlsPreset::kHasOvercut)) {
      ShowDeviceValue(overcutBox, preset->overcut);
    } else if (IsBound(overcutList) && preset->Has(MaterialControlsPreset::kHasOvercutIndex)) {
      overcutList.SetSelection(preset->overcutIndex);
      OnOvercutIndexSelected();
    }
    if (Has2(kFlag2Depths)) {
      // Depths and list speeds count from 1 and rows from 0: a start depth of 3 selects row 2.
      // StoreToTool adds the 1 back.
      startDepthList.SetSelection(preset->startDepth - 1);
      endDepthList.SetSelection(preset->endDepth - 1);
    }
    if (Has2(kFlag2PlungeLift)) {
      plungeSpeedList.SetSelection(preset->plungeSpeed - 1);
      liftSpeedList.SetSelection(preset->liftSpeed - 1);
    }
    if (Has2(kFlag2SpeedList)) speedList.SetSelection(preset->speed - 1);
    if (Has2(kFlag2UpSpeedList)) upSpeedList.SetSelection(preset->upSpeed - 1);

    CDW_KoltBladePresetManager* holders = HolderManager();
    if (Has(kFlagHolder) && holders != nullptr) {
      // position collects the outcome of the search: 0 or more is a row of the holder list, -1
      // asks for the custom draw preset, and -2 means that the holder has already been applied and
      // nothing is left to do.
      int position = -1;
      MaterialControlsHolder* selectedHolder = holders->GetSelected(nullptr);
      // No selected holder counts as a draw holder here, which steers the fallbacks below away
      // from the custom cut row.
      const bool selectedIsDraw = selectedHolder == nullptr || MaterialControlsIsDraw(selectedHolder);
      MaterialControlsHolder* found = nullptr;
      if (preset->Has(MaterialControlsPreset::kHasHolder)) {
        // The preset refers to its holder by name, and the standard and user holders are searched
        // separately, so equal names in the two groups do not get mixed up. If the name is gone,
        // the result is the custom draw preset after a draw holder, otherwise the custom cut row
        // at GetStandardCount().
        found = preset->holderIsStandard ? holders->FindStandardByName(preset->holderName.c_str(), &position)
                                         : holders->FindUserByName(preset->holderName.c_str(), &position);
        // The custom draw preset has no list position: it is taken as it is.
        if (found == holders->GetCustomDraw()) {
          ApplyHolderPreset(found);
          found = nullptr;
          position = -2;
        } else if (found == nullptr) {
          position = selectedIsDraw ? -1 : holders->GetStandardCount();
        }
      } else if (preset->type == MaterialControlsPreset::kTypeDraw) {
        // A draw material that names no holder takes the default draw holder. If that is the
        // custom draw preset it has no row, so position goes back to -1 and the branch at the end
        // applies it directly.
        if (holders->GetDefaultDrawPreset(&position) == holders->GetCustomDraw()) position = -1;
      } else {
        MaterialControlsHolder query;
        query.kind = MaterialControlsHolder::kKindCut;
        // The tool already carries this preset's values through ApplyMaterialPreset, so the query
        // looks for a cut holder that matches the new settings. Without a match the result is row
        // 0 if custom and user holders are not listed or the last holder was a draw holder, else
        // the custom cut row.
        FillBladePresetFromTool(&query);
        if (holders->FindByValues(&query, &position) == nullptr) {
          position =
              (!settings->listCustomAndUserBladePresets || selectedIsDraw) ? 0 : holders->GetStandardCount();
        }
      }
      if (position >= 0) {
        holderList.SetSelection(position);
        OnHolderSelected();
      } else if (position == -1) {
        // A draw holder that is not listed is the custom draw preset, never the first user preset.
        ApplyHolderPreset(holders->GetCustomDraw());
      }
    }
    if (Has(kFlagPasses)) {
      if (preset->Has(MaterialControlsPreset::kHasPasses)) {
        passesList.SetSelection(preset->passes - 1);
        // The depth controls depend on the number of passes, so each change of the passes list
        // from code is followed by this call.
        UpdateDepthLabels(preset->passes);
      } else if (!programmaticSelect && settings->defaultPassesToOne) {
        // A material without its own number of passes goes back to one pass, but only when the
        // user chose it and the settings ask for that. When OnToolSelected makes the choice,
        // programmaticSelect is set and the tool's stored passes survive.
        tool->passes = 1;
        passesList.SetSelection(0);
        UpdateDepthLabels(1);
      }
    }
    if (IsBound(qualityList) && preset->Has(MaterialControlsPreset::kHasQuality))
      qualityList.SetSelection(preset->qualityIndex);
  }
  updating = false;
  programmaticSelect = false;
}

namespace {

// The slider's handler: the tool and the custom preset take the value when it differs from the
// current preset's.
template <typename ToValue, typename Format, typename Field>
void MaterialControlsSliderMoved(CDW_KoltCutSettingsMaterialControls4& group, CDW_ControlSlider& slider,
                                 CDW_ControlStaticText& text, ToValue toValue, Format format, Field field,
                                 std::int32_t CDW_KoltCutterSettingsToolData::*toolField, std::int32_t bit) {
  CDW_KoltCutMaterialPresetManager* manager =
      group.GetCutterSettings() != nullptr ? group.GetCutterSettings()->GetMaterialPresetManager() : nullptr;
  CDW_KoltCutterSettingsToolData* tool = group.GetCurrentTool();
  if (manager == nullptr || tool == nullptr || group.cutter == nullptr) return;
  // The comparison value is the current preset's, not the tool's. Without a current preset it is
  // 0.
  const MaterialControlsPreset* current = manager->GetCurrent(nullptr);
  const std::int32_t old = current != nullptr ? current->*field : 0;
  const int position = slider.GetValue();
  const int value = toValue(position);
  CDW_String shown;
  format(position, shown);
  // The text follows the slider before the checks below, so it stays right even when the value is
  // unchanged or a preset is being applied.
  text.SetTextString(shown, true);
  // An example: the current preset has speed 10. A position that converts to 10 ends here; one
  // that converts to 12 goes into the tool and the custom preset becomes current with 12. Later
  // moves are then compared with the custom preset.
  if (value == old || group.updating) return;
  tool->*toolField = value;
  if (MaterialControlsPreset* custom = group.SwitchToCustomPreset()) {
    custom->*field = value;
    // The custom preset may not have held this value so far. Without the bit, choosing or
    // comparing presets would treat the new value as absent.
    custom->presentFields |= bit;
  }
}

}  // namespace

void CDW_KoltCutSettingsMaterialControls4::OnSpeedSlider() {
  if (cutter == nullptr) return;
  // The shared handler needs two conversions: SliderToSpeed gives the value that is stored,
  // FormatSpeed the text for the slider position itself.
  MaterialControlsSliderMoved(
      *this, speedSlider, speedText, [&](int p) { return cutter->SliderToSpeed(p); },
      [&](int p, CDW_String& out) { cutter->FormatSpeed(p, out); }, &MaterialControlsPreset::speed,
      &CDW_KoltCutterSettingsToolData::speed, MaterialControlsPreset::kHasSpeed);
}

void CDW_KoltCutSettingsMaterialControls4::OnUpSpeedSlider() {
  if (cutter == nullptr) return;
  MaterialControlsSliderMoved(
      *this, upSpeedSlider, upSpeedText, [&](int p) { return cutter->SliderToSpeed(p); },
      [&](int p, CDW_String& out) { cutter->FormatSpeed(p, out); }, &MaterialControlsPreset::upSpeed,
      &CDW_KoltCutterSettingsToolData::upSpeed, MaterialControlsPreset::kHasUpSpeed);
}

void CDW_KoltCutSettingsMaterialControls4::OnPressureSlider() {
  if (cutter == nullptr) return;
  MaterialControlsSliderMoved(
      *this, pressureSlider, pressureText, [&](int p) { return cutter->SliderToForce(p); },
      [&](int p, CDW_String& out) { cutter->FormatForce(p, out); }, &MaterialControlsPreset::pressure,
      &CDW_KoltCutterSettingsToolData::pressure, MaterialControlsPreset::kHasPressure);
}

// Loads the chosen tool into all the controls. The order matters: SelectTool comes first because
// GetCurrentTool and the handlers called below work on the current tool, and the material preset
// comes last because choosing it can set speeds, holder and passes once more.
void CDW_KoltCutSettingsMaterialControls4::OnToolSelected() {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  if (!bound || settings == nullptr) return;
  refreshing = true;
  const int index = toolList.GetSelection();
  // With no row selected the current tool stays, and the controls are simply loaded again from it.
  if (index >= 0) settings->SelectTool(index);
  // The refill drops the material selection; it is set again further down, once the position of
  // the tool's preset is known.
  FillMaterialList(MaterialManager());
  CDW_KoltCutterSettingsToolData* tool = settings->GetTool(settings->currentTool);
  CDW_String text;
  if (Has(kFlagSpeedSlider)) {
    const int position = cutter->SpeedToDisplay(tool->speed);
    cutter->FormatSpeed(position, text);
    speedText.SetTextString(text, true);
    speedSlider.SetValue(position, true);
  }
  if (Has2(kFlag2UpSpeedSlider)) {
    const int position = cutter->SpeedToDisplay(tool->upSpeed);
    cutter->FormatSpeed(position, text);
    upSpeedText.SetTextString(text, true);
    upSpeedSlider.SetValue(position, true);
  }
  if (Has(kFlagForceSlider)) {
    const int position = cutter->ForceToDisplay(tool->pressure);
    cutter->FormatForce(position, text);
    pressureText.SetTextString(text, true);
    pressureSlider.SetValue(position, true);
  }
  if (Has(kFlagBladeOffsetBox)) {
    ShowDeviceValue(bladeOffsetBox, tool->bladeOffset);
  } else if (IsBound(bladeOffsetList)) {
    bladeOffsetList.SetSelection(tool->bladeOffsetIndex);
  }
  if (Has(kFlagOvercutBox)) {
    ShowDeviceValue(overcutBox, tool->overcut);
  } else if (IsBound(overcutList)) {
    overcutList.SetSelection(tool->overcutIndex);
  }
  CDW_KoltBladePresetManager* holders = HolderManager();
  if (Has(kFlagHolder) && holders != nullptr) {
    // The custom draw preset is not in the holder list, so IndexOf could not place it and the
    // fallback below would turn a pen into the custom cut holder. It is applied directly instead.
    if (tool->GetBladePreset() != nullptr && tool->GetBladePreset() == holders->GetCustomDraw()) {
      ApplyHolderPreset(holders->GetCustomDraw());
    } else {
      int position = holders->IndexOf(tool->GetBladePreset());
      if (position < 0) {
        // A holder that the list does not know is replaced by the entry at GetStandardCount(), the
        // custom cut preset, and the tool is pointed at it before the row is selected.
        position = holders->GetStandardCount();
        tool->SetBladePreset(holders->GetAt(position));
      }
      holderList.SetSelection(position);
      OnHolderSelected();
    }
  }
  if (IsBound(qualityList)) qualityList.SetSelection(tool->qualityIndex);
  if (Has(kFlagPasses)) {
    passesList.SetSelection(tool->passes - 1);
    UpdateDepthLabels(tool->passes);
  }
  if (Has2(kFlag2Depths)) {
    startDepthList.SetSelection(tool->startDepth - 1);
    endDepthList.SetSelection(tool->endDepth - 1);
  }
  if (Has2(kFlag2PlungeLift)) {
    plungeSpeedList.SetSelection(tool->plungeSpeed - 1);
    liftSpeedList.SetSelection(tool->liftSpeed - 1);
  }
  if (Has2(kFlag2SpeedList)) speedList.SetSelection(tool->speed - 1);
  if (Has2(kFlag2UpSpeedList)) upSpeedList.SetSelection(tool->upSpeed - 1);
  CDW_KoltCutMaterialPresetManager* manager = MaterialManager();
  if (manager != nullptr && cutter->GetCurrentMaterialPreset() != nullptr) {
    int position = manager->IndexOf(tool->GetMaterialPreset());
    // A tool whose preset is not in the manager's list, for example because it is filtered out or
    // unset, falls back to the custom row at GetStandardCount().
    if (position < 0) position = manager->GetStandardCount();
    tool->SetMaterialPreset(manager->SelectAt(position));
    materialList.SetSelection(position);
    // Marks the following call as made by the program, so that a preset without passes does not
    // reset the tool's passes to 1. OnMaterialSelected clears the flag itself.
    programmaticSelect = true;
    OnMaterialSelected();
  }
  // Reported while refreshing is still set, so code that reacts to changed values can tell loading
  // a tool from an edit by the user.
  OnValuesChanged();
  refreshing = false;
}

// Makes the presets of the tools agree with the managers and with the window's mode, then loads
// the selected tool into the controls. In pen mode a tool gets a pen material and a draw holder,
// in blade mode draw materials and draw holders are replaced; without a mode only presets unknown
// to the managers are exchanged.
void CDW_KoltCutSettingsMaterialControls4::SyncTools() {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  if (!bound || settings == nullptr) return;
  // With singleTool set and selectedTool 1 the loop covers just tool 1 (from 1 up to, not
  // including, 2). Otherwise it runs through all tools of the settings.
  const int first = singleTool ? selectedTool : 0;
  const int end = singleTool ? selectedTool + 1 : settings->toolCount;
  for (int i = first; i < end; ++i) {
    CDW_KoltCutMaterialPresetManager* materials = settings->GetOwnMaterialPresetManager();
    CDW_KoltBladePresetManager* holders = settings->GetOwnBladePresetManager();
    CDW_KoltCutterSettingsToolData* tool = settings->GetTool(i);
    if (tool == nullptr) continue;
    if (materials != nullptr) {
      MaterialControlsPreset* preset = tool->GetMaterialPreset();
      if (penMode) {
        // Pen mode replaces the material whatever it was. If there is no default pen preset, the
        // custom preset is used and marked as a draw preset, so that the type still fits the mode.
        preset = materials->GetDefaultPenPreset(nullptr);
        if (preset == nullptr) {
          preset = materials->GetCustom(nullptr);
          preset->type = MaterialControlsPreset::kTypeDraw;
        }
        tool->SetMaterialPreset(preset);
      } else if (bladeMode) {
        // Blade mode is milder: a cut material, or none, is left alone, and only a draw material
        // gives way to the custom preset, which is marked as a cut preset.
        if (preset != nullptr && preset->type == MaterialControlsPreset::kTypeDraw) {
          preset = materials->GetCustom(nullptr);
          preset->type = MaterialControlsPreset::kTypeCut;
          tool->SetMaterialPreset(preset);
        }
      }
      if (materials->IndexOf(tool->GetMaterialPreset()) >= 0) {
        materials->Select(tool->GetMaterialPreset());
      } else {
        // The tool's preset is not in this manager, so the tool takes over the manager's current
        // one, and the custom preset if nothing is current. After this step the tool does not keep
        // a preset that the list cannot show.
        MaterialControlsPreset* current = materials->GetCurrent(nullptr);
        tool->SetMaterialPreset(current != nullptr ? current : materials->GetCustom(nullptr));
      }
    }
    if (holders != nullptr) {
      // The prompts put a holder of their kind on the tool; a tool without one counts as not of it.
      if (penMode && !MaterialControlsIsDraw(tool->GetBladePreset())) {
        tool->SetBladePreset(holders->GetDefaultDrawPreset(nullptr));
      } else if (bladeMode &&
                 (tool->GetBladePreset() == nullptr || MaterialControlsIsDraw(tool->GetBladePreset()))) {
        tool->SetBladePreset(holders->GetDefaultCutPreset(nullptr));
      }
      MaterialControlsHolder* holder = tool->GetBladePreset();
      if (holder != nullptr && holder == holders->GetCustomDraw()) {
        // Kept: the custom draw preset has no list position but is a valid holder.
      } else if (holders->IndexOf(holder) >= 0) {
        holders->Select(holder);
      } else {
        // The same rule for holders: an unlisted one gives way to the selected holder, or to the
        // custom cut preset when none is selected.
        MaterialControlsHolder* selected = holders->GetSelected(nullptr);
        tool->SetBladePreset(selected != nullptr ? selected : holders->GetCustomCut());
      }
    }
  }
  // The loop leaves the managers' selection at whichever tool came last. Selecting the wanted tool
  // again and running OnToolSelected brings selection and controls back to that tool.
  settings->SelectTool(selectedTool);
  toolList.SetSelection(selectedTool);
  OnToolSelected();
}

// Writes the state of the controls to the tool when the window is accepted or left. A control
// without a selection or with an unreadable number leaves its field untouched, and the answer is
// true even if there was nothing to store to.
bool CDW_KoltCutSettingsMaterialControls4::StoreToTool() {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  if (!bound || settings == nullptr) return true;
  int toolIndex = toolList.GetSelection();
  // A hidden or empty tool list has no selected row; the current tool is meant then.
  if (toolIndex < 0) toolIndex = settings->currentTool;
  CDW_KoltCutterSettingsToolData* tool = settings->GetTool(toolIndex);
  if (CDW_KoltCutMaterialPresetManager* manager = MaterialManager())
    manager->SelectAt(materialList.GetSelection());
  double mm = 0;
  int selection = -1;
  // The settings take the box value in millimetres together with the tool index, so no conversion
  // is needed here. The index list is read only if the box is not in use or holds no valid number.
  if (Has(kFlagBladeOffsetBox) && bladeOffsetBox.GetDoubleChecked(mm)) {
    settings->SetBladeOffsetMm(mm, toolIndex);
  } else if (IsBound(bladeOffsetList) && (selection = bladeOffsetList.GetSelection()) >= 0) {
    tool->bladeOffsetIndex = selection;
  }
  if (Has(kFlagOvercutBox) && overcutBox.GetDoubleChecked(mm)) {
    settings->SetOvercutMm(mm, toolIndex);
  } else if (IsBound(overcutList) && (selection = overcutList.GetSelection()) >= 0) {
    tool->overcutIndex = selection;
  }
  CDW_KoltBladePresetManager* holders = HolderManager();
  if (Has(kFlagHolder) && holders != nullptr) {
    // For the custom draw preset the holder list still shows some other row. Reading that row
    // would select the wrong holder, so the tool's own reference is checked first.
    MaterialControlsHolder* holder = tool->GetBladePreset() == holders->GetCustomDraw()
                                         ? holders->GetCustomDraw()
                                         : holders->SelectAt(holderList.GetSelection());
    if (holder != nullptr) {
      tool->holderOffsetFlag = (holder->presentFields & MaterialControlsHolder::kOptionHolderOffset) != 0;
      const int entry = holderModeList.GetSelection();
      // The mode is applied again from the list because holderKind, forceCutDraw and
      // promptBladeOrPen are derived from the kind of holder and the entry together.
      if (entry >= 0) ApplyHolderMode(holder, entry);
    }
  }
  if (Has(kFlagPasses) && (selection = passesList.GetSelection()) >= 0) tool->passes = selection + 1;
  if (IsBound(qualityList) && (selection = qualityList.GetSelection()) >= 0) tool->qualityIndex = selection;
  // Row 0 stands for the value 1. An empty selection (-1) is skipped; otherwise it would be stored
  // as 0, which is outside the range of these lists.
  auto fromList = [](CDW_ControlDropList& list, std::int32_t& field) {
    const int chosen = list.GetSelection();
    if (chosen >= 0) field = chosen + 1;
  };
  if (Has2(kFlag2Depths)) {
    fromList(startDepthList, tool->startDepth);
    fromList(endDepthList, tool->endDepth);
  }
  if (Has2(kFlag2PlungeLift)) {
    fromList(plungeSpeedList, tool->plungeSpeed);
    fromList(liftSpeedList, tool->liftSpeed);
  }
  if (Has2(kFlag2SpeedList)) fromList(speedList, tool->speed);
  if (Has2(kFlag2UpSpeedList)) fromList(upSpeedList, tool->upSpeed);
  return true;
}

// Builds a new preset from what the controls show and passes it to the naming dialog. Reading the
// controls and not the tool means that rows without a handler of their own, such as depths and
// plunge speed, are included.
void CDW_KoltCutSettingsMaterialControls4::OnAddMaterialPreset() {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  CDW_KoltCutMaterialPresetManager* manager = MaterialManager();
  if (!bound || settings == nullptr || manager == nullptr) return;
  auto* preset = new MaterialControlsPreset();
  // The preset starts without any value; each setter called with true below adds its own, so the
  // preset holds just what this window's controls can supply.
  preset->presentFields = 0;
  if (const MaterialControlsPreset* selected = manager->GetAt(materialList.GetSelection())) {
    preset->name = selected->name;
    preset->type = selected->type;
  }
  // offeredFields records which values the dialog may put up for choice. It is kept apart from the
  // values that are present, so a value the user leaves out is still known as one that was on
  // offer.
  auto offer = [&](std::int32_t bit) { preset->offeredFields |= bit; };
  if (Has(kFlagSpeedSlider)) {
    preset->SetSpeed(cutter->SliderToSpeed(speedSlider.GetValue()), true);
    offer(MaterialControlsPreset::kHasSpeed);
  } else if (Has2(kFlag2SpeedList)) {
    preset->SetSpeed(speedList.GetSelection() + 1, true);
    offer(MaterialControlsPreset::kHasSpeed);
  }
  if (Has(kFlagForceSlider)) {
    preset->SetPressure(cutter->SliderToForce(pressureSlider.GetValue()), true);
    offer(MaterialControlsPreset::kHasPressure);
  }
  if (Has2(kFlag2UpSpeedSlider)) {
    preset->SetUpSpeed(cutter->SliderToSpeed(upSpeedSlider.GetValue()), true);
    offer(MaterialControlsPreset::kHasUpSpeed);
  } else if (Has2(kFlag2UpSpeedList)) {
    preset->SetUpSpeed(upSpeedList.GetSelection() + 1, true);
    offer(MaterialControlsPreset::kHasUpSpeed);
  }
  CDW_KoltBladePresetManager* holders = HolderManager();
  if (Has(kFlagHolder) && holders != nullptr) {
    const int position = holderList.GetSelection();
    const MaterialControlsHolder* holder = CurrentHolderPreset();
    if (holder != nullptr) {
      // The holder in use decides the type, over the type copied from the selected preset: a cut
      // preset saved while a pen is in the holder becomes a draw preset.
      preset->type = holder->kind == MaterialControlsHolder::kKindDraw ? MaterialControlsPreset::kTypeDraw
                                                                       : MaterialControlsPreset::kTypeCut;
      // Only a named holder is referenced: never either custom preset.
      if (holder != holders->GetCustomDraw() && holder != holders->GetCustomCut() &&
          position != holders->GetStandardCount()) {
        preset->SetHolder(holder, true);
        offer(MaterialControlsPreset::kHasHolder);
      }
    }
  }
  std::int32_t device = 0;
  // The box is tried first, and its value goes in as device units. With no box, or no valid number
  // in it, a bound list supplies an index instead, which is a separate field with its own bit.
  if (Has(kFlagBladeOffsetBox) && ReadMeasureBox(bladeOffsetBox, device)) {
    preset->SetBladeOffset(device, true);
    offer(MaterialControlsPreset::kHasOffset);
  } else if (IsBound(bladeOffsetList) && bladeOffsetList.GetSelection() >= 0) {
    preset->SetBladeOffsetIndex(bladeOffsetList.GetSelection(), true);
    offer(MaterialControlsPreset::kHasOffsetIndex);
  }
  if (Has(kFlagOvercutBox) && ReadMeasureBox(overcutBox, device)) {
    preset->SetOvercut(device, true);
    offer(MaterialControlsPreset::kHasOvercut);
  } else if (IsBound(overcutList) && overcutList.GetSelection() >= 0) {
    preset->SetOvercutIndex(overcutList.GetSelection(), true);
    offer(MaterialControlsPreset::kHasOvercutIndex);
  }
  if (IsBound(qualityList) && qualityList.GetSelection() >= 0) {
    preset->SetQualityIndex(qualityList.GetSelection(), true);
    offer(MaterialControlsPreset::kHasQuality);
  }
  if (Has(kFlagPasses) && passesList.GetSelection() >= 0) {
    preset->SetPasses(passesList.GetSelection() + 1, true);
    offer(MaterialControlsPreset::kHasPasses);
  }
  if (Has2(kFlag2Depths)) {
    preset->SetStartDepth(startDepthList.GetSelection() + 1, true);
    preset->SetEndDepth(endDepthList.GetSelection() + 1, true);
    offer(MaterialControlsPreset::kHasStartDepth | MaterialControlsPreset::kHasEndDepth);
  }
  if (Has2(kFlag2PlungeLift)) {
    preset->SetPlungeSpeed(plungeSpeedList.GetSelection() + 1, true);
    preset->SetLiftSpeed(liftSpeedList.GetSelection() + 1, true);
    offer(MaterialControlsPreset::kHasPlungeSpeed | MaterialControlsPreset::kHasLiftSpeed);
  }
  // The dialog owns the preset from here on, so it is not deleted in this method, neither after a
  // cancel nor after an error.
  CDW_KoltCutAddPreset4Dialog dialog(document, cutter, manager, preset);
  const std::int32_t result =
      dialog.DoModal(GetMainNibRef(), "IDD_CUT_ADD_PRESET4", ownerDialog->GetWindow(), kAddPresetDialogId);
  if (result != kDialogResultOk) return;
  // The list needs its new row before the selection can be set. The position is then taken from
  // the manager, as the new preset's place in the list is not known here.
  FillMaterialList(manager);
  int position = -1;
  if (manager->GetCurrent(&position) != nullptr) {
    materialList.SetSelection(position);
    removeButton.Show(position > manager->GetStandardCount());
  }
}

void CDW_KoltCutSettingsMaterialControls4::OnRemoveMaterialPreset() {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  CDW_KoltCutMaterialPresetManager* manager = MaterialManager();
  if (!bound || settings == nullptr || manager == nullptr) return;
  const int standard = manager->GetStandardCount();
  // User presets are counted from 0 after the custom row. With 12 standard presets the custom one
  // is row 12, so row 15 is user preset 15 - 12 - 1 = 2. The row has to be read before the list is
  // refilled.
  manager->RemoveUser(materialList.GetSelection() - standard - 1,
                      CDW_KoltCutMaterialPresetManager::kMarkChanged);
  CDW_FilePath folder;
  if (GetPresetsFolder(folder)) settings->SaveMaterialPresets(folder);
  FillMaterialList(manager);
  // After a removal the list stands on the custom row, whose position equals the number of
  // standard presets.
  materialList.SetSelection(standard);
  removeButton.Show(false);
}

// Adds a cut preset from given numbers without a dialog. Answers 1 when it was added or replaced,
// and -1 without settings, manager or name, or when a user preset has that name and replace is
// false. A missing presets folder does not change the answer; the preset is then just not saved.
int CDW_KoltCutSettingsMaterialControls4::AddMaterialPresetNamed(const char* name, int speed, int pressure,
                                                                 bool replace) {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  CDW_KoltCutMaterialPresetManager* manager =
      cutter != nullptr ? cutter->GetMaterialPresetManager() : nullptr;
  if (settings == nullptr || manager == nullptr || name == nullptr) return -1;
  MaterialControlsPreset* existing = manager->FindUserByName(name, nullptr);
  if (existing != nullptr && !replace) return -1;
  MaterialControlsPreset* added =
      new MaterialControlsPreset(name, speed, pressure, MaterialControlsPreset::kTypeCut);
  if (existing != nullptr) {
    // Replacing keeps one preset of the name.
    existing->Assign(*added);
    // Set after Assign, so the replaced entry remains a user preset whatever was copied. The
    // object itself stays in place, which keeps a tool's pointer to it valid; only the temporary
    // one is deleted.
    existing->isStandard = false;
    delete added;
    added = existing;
  } else {
    manager->AddUser(added, CDW_KoltCutMaterialPresetManager::kMarkChanged);
    // The manager shows a filtered list, so it has to be filtered again before the new preset can
    // be given a row by the refill below.
    manager->Refilter();
  }
  // The new preset becomes the current one; the preset that was current keeps its own values.
  manager->Select(added);
  FillMaterialList(manager);
  manager->SetChanged(true);
  CDW_FilePath folder;
  if (GetPresetsFolder(folder)) settings->SaveMaterialPresets(folder);
  return 1;
}

// --- MaterialControlsHolder, blade offset, overcut, quality and passes
// --------------------------------------------

void CDW_KoltCutSettingsMaterialControls4::SetupMeasureBox(CDW_ControlEditBoxMeasure& box) {
  box.SetUnit(CDW_ControlEditBoxMeasure::kUnitMm, false);
  box.AttachArrows(0, 5, 0.05);
  box.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  if (ownerDialog != nullptr) box.InstallKeyFilter(ownerDialog, 0);
}

bool CDW_KoltCutSettingsMaterialControls4::ReadMeasureBox(CDW_ControlEditBoxMeasure& box,
                                                          std::int32_t& deviceUnits) {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  double mm = 0;
  if (settings == nullptr || !IsBound(box) || !box.GetDoubleChecked(mm)) return false;
  // Stored values are whole device units: 10.6 becomes 11, and a half is rounded away from zero,
  // so 2.5 becomes 3.
  const double device = std::round(settings->ToDeviceX(mm, 1));
  // Casting a double that does not fit into 32 bits is undefined, so values of 2.0e9 and above in
  // size are refused. The test is written with a negation so that NaN, for which every comparison
  // is false, is refused as well. deviceUnits keeps its old content then.
  if (!(std::fabs(device) < 2.0e9)) return false;
  deviceUnits = static_cast<std::int32_t>(device);
  return true;
}

void CDW_KoltCutSettingsMaterialControls4::ShowDeviceValue(CDW_ControlEditBoxMeasure& box,
                                                           double deviceUnits) {
  if (CDW_KoltCutterSettings* settings = GetCutterSettings()) {
    box.SetDouble(settings->FromDeviceX(deviceUnits, 1), 0, 2, true);
  }
}

void CDW_KoltCutSettingsMaterialControls4::RefillHolderList() {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  if (settings == nullptr) return;
  std::vector<std::string> items;
  settings->FillBladePresetList(items);
  FillDropList(holderList, items);
}

void CDW_KoltCutSettingsMaterialControls4::BindHolderControls() {
  if (ownerDialog == nullptr) return;
  // Turns on the holder steps in the handlers, which look at this flag and not at the controls.
  // Both buttons start hidden; ApplyHolderPreset decides about them once a holder is applied.
  flags |= kFlagHolder;
  ownerDialog->BindControl(FourCC("mHol"), holderList);
  ownerDialog->BindControl(FourCC("mAut"), holderModeList);
  ownerDialog->BindControl(FourCC("cPpx"), penOptionBox);
  ownerDialog->BindControl(FourCC("bAdH"), addHolderButton);
  ownerDialog->BindControl(FourCC("bRmH"), removeHolderButton);
  addHolderButton.SetIconFile("addpreset.png", 0);
  removeHolderButton.SetIconFile("removepreset.png", 0);
  holderList.Show(true);
  holderModeList.Show(true);
  addHolderButton.Show(false);
  removeHolderButton.Show(false);
  RefillHolderList();
}

void CDW_KoltCutSettingsMaterialControls4::BindBladeOffsetBox() {
  if (ownerDialog == nullptr) return;
  flags |= kFlagBladeOffsetBox;
  ownerDialog->BindControl(FourCC("sBof"), bladeOffsetLabel);
  ownerDialog->BindControl(FourCC("eBof"), bladeOffsetBox);
  SetupMeasureBox(bladeOffsetBox);
  bladeOffsetLabel.Show(true);
  bladeOffsetBox.Show(true);
}

void CDW_KoltCutSettingsMaterialControls4::ShowBladeOffsetBox(bool show) {
  bladeOffsetLabel.Show(show);
  bladeOffsetBox.Show(show);
}

// Sets no flag, in contrast to BindBladeOffsetBox: the handlers take kFlagBladeOffsetBox for the
// box and IsBound for the list. A window binds one of the two; with both, the box would win in
// most handlers.
void CDW_KoltCutSettingsMaterialControls4::BindBladeOffsetList() {
  if (ownerDialog == nullptr) return;
  ownerDialog->BindControl(FourCC("sBof"), bladeOffsetLabel);
  ownerDialog->BindControl(FourCC("mBof"), bladeOffsetList);
  bladeOffsetLabel.Show(true);
  bladeOffsetList.Show(true);
  if (CDW_KoltCutterSettings* settings = GetCutterSettings()) {
    std::vector<std::string> items;
    settings->FillBladeOffsetList(items);
    FillDropList(bladeOffsetList, items);
  }
}

void CDW_KoltCutSettingsMaterialControls4::BindOvercutList() {
  if (ownerDialog == nullptr) return;
  ownerDialog->BindControl(FourCC("sOvr"), overcutLabel);
  ownerDialog->BindControl(FourCC("mOvr"), overcutList);
  overcutLabel.Show(true);
  overcutList.Show(true);
  if (CDW_KoltCutterSettings* settings = GetCutterSettings()) {
    std::vector<std::string> items;
    settings->FillOvercutList(items);
    FillDropList(overcutList, items);
  }
}

// The flag makes the handlers read and show the overcut as a length in device units. Windows that
// offer a fixed set of steps use BindOvercutList, where an index is stored instead.
void CDW_KoltCutSettingsMaterialControls4::BindOvercutBox() {
  if (ownerDialog == nullptr) return;
  flags |= kFlagOvercutBox;
  ownerDialog->BindControl(FourCC("sOvr"), overcutLabel);
  ownerDialog->BindControl(FourCC("eOvr"), overcutBox);
  SetupMeasureBox(overcutBox);
  overcutLabel.Show(true);
  overcutBox.Show(true);
}

void CDW_KoltCutSettingsMaterialControls4::ShowOvercutBox(bool show) { overcutBox.Show(show); }

void CDW_KoltCutSettingsMaterialControls4::BindQualityList() {
  if (ownerDialog == nullptr) return;
  ownerDialog->BindControl(FourCC("sQul"), qualityLabel);
  ownerDialog->BindControl(FourCC("mQul"), qualityList);
  qualityLabel.Show(true);
  qualityList.Show(true);
  if (CDW_KoltCutterSettings* settings = GetCutterSettings()) {
    std::vector<std::string> items;
    settings->FillQualityList(items);
    FillDropList(qualityList, items);
  }
}

void CDW_KoltCutSettingsMaterialControls4::BindPassesList() {
  if (ownerDialog == nullptr) return;
  flags |= kFlagPasses;
  ownerDialog->BindControl(FourCC("sMul"), passesLabel);
  ownerDialog->BindControl(FourCC("mMul"), passesList);
  passesLabel.Show(true);
  passesList.Show(true);
  passesList.RemoveAll();
  for (int id : kMaterialControlsPassesIds) passesList.AddItemById(id);
  passesList.EndUpdate();
}

// The custom draw preset has to be recognised by the tool's pointer, because it has no row; the
// list's selection is then out of date. In all other cases the row decides.
CDW_KoltBladePreset* CDW_KoltCutSettingsMaterialControls4::CurrentHolderPreset() {
  CDW_KoltBladePresetManager* holders = HolderManager();
  CDW_KoltCutterSettingsToolData* tool = GetCurrentTool();
  if (holders == nullptr) return nullptr;
  if (tool != nullptr && tool->GetBladePreset() != nullptr &&
      tool->GetBladePreset() == holders->GetCustomDraw()) {
    return holders->GetCustomDraw();
  }
  return holders->GetAt(holderList.GetSelection());
}

// Fills the mode list for the kind of holder, then turns the tool's flags into the entry to
// select. On the way it also corrects flags that do not go together, so the tool may change just
// by showing the modes.
void CDW_KoltCutSettingsMaterialControls4::FillHolderModes(const MaterialControlsHolder* preset) {
  holderModeList.RemoveAll();
  if (MaterialControlsIsDraw(preset)) {
    for (int id : kMaterialControlsPenModes) holderModeList.AddItemById(id);
  } else {
    for (int id : kMaterialControlsBladeModes) holderModeList.AddItemById(id);
  }
  holderModeList.EndUpdate();
  CDW_KoltCutterSettingsToolData* tool = GetCurrentTool();
  if (tool == nullptr) return;
  int entry = 0;
  if (MaterialControlsIsDraw(preset)) {
    tool->promptBladeOrPen = false;
    // For a pen the choice is between two entries, and forceCutDraw alone tells them apart.
    entry = tool->forceCutDraw ? 1 : 0;
  } else if (tool->holderKind == CDW_KoltCutterSettingsToolData::kHolderByJob || tool->promptBladeOrPen) {
    // Either sign of a choice per job, the holder kind or the prompt flag, leads to entry 0. The
    // prompt flag is set and forceCutDraw cleared so that the flags agree with that entry.
    tool->forceCutDraw = false;
    tool->promptBladeOrPen = true;
    entry = 0;
  } else {
    tool->promptBladeOrPen = false;
    tool->holderKind = CDW_KoltCutterSettingsToolData::kHolderBlade;
    // A blade with forceCutDraw set shows entry 2, without it entry 1.
    entry = tool->forceCutDraw ? 2 : 1;
  }
  holderModeList.SetSelection(entry);
}

// The reverse of FillHolderModes. For a blade, entry 0 gives kHolderByJob with the prompt on, 1 a
// plain blade and 2 a blade with forceCutDraw. No selection (-1) works like entry 1 for a blade
// and like entry 0 for a pen.
void CDW_KoltCutSettingsMaterialControls4::ApplyHolderMode(const MaterialControlsHolder* preset, int entry) {
  CDW_KoltCutterSettingsToolData* tool = GetCurrentTool();
  if (tool == nullptr || preset == nullptr) return;
  if (MaterialControlsIsDraw(preset)) {
    tool->holderKind = CDW_KoltCutterSettingsToolData::kHolderPen;
    tool->forceCutDraw = entry == 1;
    tool->promptBladeOrPen = false;
  } else {
    tool->holderKind = entry == 0 ? CDW_KoltCutterSettingsToolData::kHolderByJob
                                  : CDW_KoltCutterSettingsToolData::kHolderBlade;
    tool->forceCutDraw = entry == 2;
    tool->promptBladeOrPen = entry == 0;
  }
}

// The label is shared by box and list, so whichever of them this window has is shown or hidden
// along with it.
void CDW_KoltCutSettingsMaterialControls4::ShowBladeOffsetGroup(bool show) {
  bladeOffsetLabel.Show(show);
  if (Has(kFlagBladeOffsetBox)) bladeOffsetBox.Show(show);
  if (IsBound(bladeOffsetList)) bladeOffsetList.Show(show);
}

void CDW_KoltCutSettingsMaterialControls4::ShowOvercutGroup(bool show) {
  overcutLabel.Show(show);
  if (Has(kFlagOvercutBox)) overcutBox.Show(show);
  if (IsBound(overcutList)) overcutList.Show(show);
}

// Works from the list row, so it cannot reach the custom draw preset; code that wants that one
// calls ApplyHolderPreset directly.
void CDW_KoltCutSettingsMaterialControls4::OnHolderSelected() {
  CDW_KoltBladePresetManager* holders = HolderManager();
  if (!bound || holders == nullptr) return;
  ApplyHolderPreset(holders->SelectAt(holderList.GetSelection()));
}

// Puts a holder on the tool and brings modes, boxes, lists and buttons into line with it. Holder
// and material influence each other: if the holder contradicts the current material preset in
// type, offset or overcut, the material selection moves to the custom preset.
void CDW_KoltCutSettingsMaterialControls4::ApplyHolderPreset(MaterialControlsHolder* preset) {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  CDW_KoltCutterSettingsToolData* tool = GetCurrentTool();
  CDW_KoltCutMaterialPresetManager* materials = MaterialManager();
  if (settings == nullptr || tool == nullptr) return;
  // This copies the holder's values over the tool's. Code that wants to keep a typed or chosen
  // value must therefore put it into the holder preset before calling. A null holder is still set
  // on the tool, and the controls stay as they are.
  tool->ApplyBladePreset(preset);
  tool->SetBladePreset(preset);
  if (preset == nullptr) return;
  // This pointer is kept for the whole method. After a move to custom the comparisons below still
  // look at the preset that was current when the holder was chosen, not at the custom one.
  const MaterialControlsPreset* current = materials != nullptr ? materials->GetCurrent(nullptr) : nullptr;
  // While a material preset is being put into the controls it decides; nothing moves to custom.
  const bool mayMove = !updating && current != nullptr;
  const bool draw = MaterialControlsIsDraw(preset);
  FillHolderModes(preset);
  if (draw) {
    penOptionBox.SetChecked(tool->penOptionFlag, true);
    penOptionBox.Show(true);
    // A draw holder with a cut material does not fit together. The material goes to the custom
    // preset with the draw type, and the named cut preset stays unchanged.
    if (mayMove && current->type == MaterialControlsPreset::kTypeCut)
      MoveMaterialToCustom(MaterialControlsPreset::kTypeDraw);
  } else {
    penOptionBox.Show(false);
    if (mayMove && current->type == MaterialControlsPreset::kTypeDraw)
      MoveMaterialToCustom(MaterialControlsPreset::kTypeCut);
  }
  if (Has(kFlagBladeOffsetBox)) {
    if (preset->Has(MaterialControlsHolder::kHasOffset)) ShowDeviceValue(bladeOffsetBox, preset->bladeOffset);
    // Three conditions have to hold: the holder has an offset, the material has one, and they
    // differ. With a material offset of 10 and a holder offset of 12 the custom preset takes 12; a
    // material without an offset of its own stays selected.
    if (mayMove && preset->Has(MaterialControlsHolder::kHasOffset) &&
        current->Has(MaterialControlsPreset::kHasOffset) && current->bladeOffset != preset->bladeOffset) {
      if (MaterialControlsPreset* custom = SwitchToCustomPreset()) custom->bladeOffset = preset->bladeOffset;
    }
  } else if (IsBound(bladeOffsetList)) {
    if (preset->Has(MaterialControlsHolder::kHasOffsetIndex))
      bladeOffsetList.SetSelection(preset->bladeOffsetIndex);
    if (mayMove && preset->Has(MaterialControlsHolder::kHasOffsetIndex) &&
        current->Has(MaterialControlsPreset::kHasOffsetIndex) &&
        current->bladeOffsetIndex != preset->bladeOffsetIndex) {
      if (MaterialControlsPreset* custom = SwitchToCustomPreset())
        custom->bladeOffsetIndex = preset->bladeOffsetIndex;
    }
  }
  // Offset and overcut belong to blades, so a draw holder hides both groups.
  ShowBladeOffsetGroup(!draw);
  addHolderButton.Show(!draw && settings->listCustomAndUserBladePresets);
  if (Has(kFlagOvercutBox)) {
    if (preset->Has(MaterialControlsHolder::kHasOvercut)) ShowDeviceValue(overcutBox, preset->overcut);
    if (mayMove && preset->Has(MaterialControlsHolder::kHasOvercut) &&
        current->Has(MaterialControlsPreset::kHasOvercut) && current->overcut != preset->overcut) {
      if (MaterialControlsPreset* custom = SwitchToCustomPreset()) custom->overcut = preset->overcut;
    }
  } else if (IsBound(overcutList)) {
    if (preset->Has(MaterialControlsHolder::kHasOvercutIndex)) overcutList.SetSelection(preset->overcutIndex);
    if (mayMove && preset->Has(MaterialControlsHolder::kHasOvercutIndex) &&
        current->Has(MaterialControlsPreset::kHasOvercutIndex) &&
        current->overcutIndex != preset->overcutIndex) {
      if (MaterialControlsPreset* custom = SwitchToCustomPreset())
        custom->overcutIndex = preset->overcutIndex;
    }
  }
  ShowOvercutGroup(!draw);
  if (mayMove && !draw && IsBound(bladeOffsetList) && preset->Has(MaterialControlsHolder::kHasOffsetIndex)) {
    // Read again because the steps above may already have switched to the custom preset with the
    // holder's index. The values are equal then and no second move is made.
    const MaterialControlsPreset* now = materials->GetCurrent(nullptr);
    if (now != nullptr && now->bladeOffsetIndex != preset->bladeOffsetIndex) {
      MoveMaterialToCustom(MaterialControlsPreset::kTypeCut);
    }
  }
  removeHolderButton.Show(!preset->isStandard);
  OnValuesChanged();
}

// Takes the chosen mode into the tool at once, without selecting the holder again, so typed
// offsets and the material selection are not affected.
void CDW_KoltCutSettingsMaterialControls4::OnHolderModeSelected() {
  const MaterialControlsHolder* preset = CurrentHolderPreset();
  if (!bound || preset == nullptr) return;
  ApplyHolderMode(preset, holderModeList.GetSelection());
  if (MaterialControlsIsDraw(preset)) {
    penOptionBox.Show(true);
    penOptionBox.Enable(!singleTool);
  } else {
    penOptionBox.Show(false);
  }
  OnValuesChanged();
}

void CDW_KoltCutSettingsMaterialControls4::OnPenOptionChecked() {
  if (CDW_KoltCutterSettingsToolData* tool = GetCurrentTool()) tool->penOptionFlag = penOptionBox.IsChecked();
}

// Brings the mode list, the material type and the visible groups into line with the holder in use
// without applying its values to the tool. That is the difference from ApplyHolderPreset, which
// copies offset and overcut.
void CDW_KoltCutSettingsMaterialControls4::UpdateHolderModeControls() {
  const MaterialControlsHolder* preset = CurrentHolderPreset();
  CDW_KoltCutMaterialPresetManager* materials = MaterialManager();
  if (!bound || preset == nullptr) return;
  const bool draw = MaterialControlsIsDraw(preset);
  FillHolderModes(preset);
  const MaterialControlsPreset* current = materials != nullptr ? materials->GetCurrent(nullptr) : nullptr;
  if (current != nullptr && !updating) {
    if (draw && current->type == MaterialControlsPreset::kTypeCut)
      MoveMaterialToCustom(MaterialControlsPreset::kTypeDraw);
    if (!draw && current->type == MaterialControlsPreset::kTypeDraw)
      MoveMaterialToCustom(MaterialControlsPreset::kTypeCut);
  }
  if (!draw) {
    ShowBladeOffsetGroup(true);
    ShowOvercutGroup(true);
    addHolderButton.Show(Has(kFlagBladeOffsetBox) || Has(kFlagOvercutBox));
  } else {
    ShowBladeOffsetBox(false);
    ShowOvercutGroup(false);
    addHolderButton.Show(false);
  }
}

// Copies the tool's offset and overcut into a preset that serves as a search pattern for
// FindByValues. Only the form this window uses, length or index, is filled in and marked as
// present.
void CDW_KoltCutSettingsMaterialControls4::FillBladePresetFromTool(MaterialControlsHolder* preset) {
  CDW_KoltCutterSettingsToolData* tool = GetCurrentTool();
  if (preset == nullptr || tool == nullptr) return;
  if (Has(kFlagBladeOffsetBox)) {
    // The cast cuts off any fraction. Values that came through ReadMeasureBox are whole already
    // and pass unchanged.
    preset->bladeOffset = static_cast<std::int32_t>(tool->bladeOffset);
    preset->presentFields |= MaterialControlsHolder::kHasOffset;
  } else if (IsBound(bladeOffsetList)) {
    preset->bladeOffsetIndex = tool->bladeOffsetIndex;
    preset->presentFields |= MaterialControlsHolder::kHasOffsetIndex;
  }
  if (Has(kFlagOvercutBox)) {
    preset->overcut = static_cast<std::int32_t>(tool->overcut);
    preset->presentFields |= MaterialControlsHolder::kHasOvercut;
  } else if (IsBound(overcutList)) {
    preset->overcutIndex = tool->overcutIndex;
    preset->presentFields |= MaterialControlsHolder::kHasOvercutIndex;
  }
}

namespace {

// The index lists: the tool takes the index, the holder list follows a holder preset of those
// values (or the custom preset of the holder's kind), the material selection moves to custom when
// its preset holds another index.
void MaterialControlsIndexSelected(CDW_KoltCutSettingsMaterialControls4& group, bool overcut) {
  CDW_KoltCutterSettingsToolData* tool = group.GetCurrentTool();
  CDW_KoltCutterSettings* settings = group.GetCutterSettings();
  if (!group.bound || tool == nullptr || settings == nullptr) return;
  CDW_ControlDropList& list = overcut ? group.overcutList : group.bladeOffsetList;
  const int value = list.GetSelection();
  // An empty list answers -1, which must not reach the tool as an index.
  if (value < 0) return;
  const std::int32_t indexBit =
      overcut ? MaterialControlsHolder::kHasOvercutIndex : MaterialControlsHolder::kHasOffsetIndex;
  (overcut ? tool->overcutIndex : tool->bladeOffsetIndex) = value;
  CDW_KoltBladePresetManager* holders = settings->GetBladePresetManager();
  if (holders != nullptr && (group.flags & CDW_KoltCutSettingsMaterialControls4::kFlagHolder) != 0) {
    MaterialControlsHolder query;
    // The search starts from a copy of the tool's holder, so kind and the other value stay the
    // same and just the chosen index differs. The holder itself is not changed.
    if (const MaterialControlsHolder* current = tool->GetBladePreset()) query.Assign(*current);
    (overcut ? query.overcutIndex : query.bladeOffsetIndex) = value;
    query.presentFields |= indexBit;
    int position = -1;
    // If a holder with just these values exists it is selected like a choice by the user, and
    // OnHolderSelected does the rest.
    if (holders->FindByValues(&query, &position) != nullptr) {
      group.holderList.SetSelection(position);
      group.OnHolderSelected();
    } else if (query.kind == MaterialControlsHolder::kKindDraw) {
      // A draw holder's index goes into the custom draw preset, never into a user preset.
      MaterialControlsHolder* custom = holders->GetCustomDraw();
      (overcut ? custom->overcutIndex : custom->bladeOffsetIndex) = value;
      custom->presentFields |= indexBit;
      holders->Select(custom);
      // The custom draw preset has no row to select, so it is put on the tool here, and the change
      // is reported by hand because OnHolderSelected is not involved.
      tool->ApplyBladePreset(custom);
      tool->SetBladePreset(custom);
      group.OnValuesChanged();
    } else {
      position = holders->GetStandardCount();
      MaterialControlsHolder* custom = holders->GetCustomCut();
      (overcut ? custom->overcutIndex : custom->bladeOffsetIndex) = value;
      // Index and bit must be in the custom preset before OnHolderSelected runs. That call copies
      // the preset to the tool and would otherwise bring back the old index.
      custom->presentFields |= indexBit;
      group.holderList.SetSelection(position);
      group.OnHolderSelected();
    }
  }
  CDW_KoltCutMaterialPresetManager* materials = settings->GetMaterialPresetManager();
  if (materials == nullptr) return;
  const std::int32_t materialBit =
      overcut ? MaterialControlsPreset::kHasOvercutIndex : MaterialControlsPreset::kHasOffsetIndex;
  // Read after the holder step, which may already have moved the selection to custom with the new
  // index. Then the values agree and the method ends here, as it does for a material that holds no
  // such index.
  MaterialControlsPreset* current = materials->GetCurrent(nullptr);
  if (current == nullptr || !current->Has(materialBit) ||
      (overcut ? current->overcutIndex : current->bladeOffsetIndex) == value) {
    return;
  }
  int customPosition = 0;
  MaterialControlsPreset* custom = materials->GetCustom(&customPosition);
  // If the custom preset is current already, its index is simply updated and list and tool need no
  // change.
  if (current != custom) {
    materials->SelectAt(customPosition);
    group.materialList.SetSelection(customPosition);
    group.removeButton.Show(false);
    tool->SetMaterialPreset(custom);
  }
  (overcut ? custom->overcutIndex : custom->bladeOffsetIndex) = value;
}

}  // namespace

void CDW_KoltCutSettingsMaterialControls4::OnBladeOffsetIndexSelected() {
  MaterialControlsIndexSelected(*this, false);
}

void CDW_KoltCutSettingsMaterialControls4::OnOvercutIndexSelected() {
  MaterialControlsIndexSelected(*this, true);
}

// Takes the typed value when the offset or overcut box loses the focus; other controls get the
// answer false. The value goes to the tool, then a holder with matching values is looked for, and
// last the material preset is compared.
bool CDW_KoltCutSettingsMaterialControls4::OnFocusChanged(ControlRef newFocus, ControlRef oldFocus) {
  (void)newFocus;
  if (!bound || oldFocus == nullptr) return false;
  bool overcut = false;
  if (Has(kFlagBladeOffsetBox) && oldFocus == bladeOffsetBox.GetControl()) {
    overcut = false;
  } else if (Has(kFlagOvercutBox) && oldFocus == overcutBox.GetControl()) {
    overcut = true;
  } else {
    return false;
  }
  CDW_ControlEditBoxMeasure& box = overcut ? overcutBox : bladeOffsetBox;
  CDW_KoltCutterSettingsToolData* tool = GetCurrentTool();
  std::int32_t device = 0;
  // Text that cannot be read leaves the tool's value alone. The answer is still true, since the
  // event belonged to one of the two boxes.
  if (tool == nullptr || !ReadMeasureBox(box, device)) return true;
  (overcut ? tool->overcut : tool->bladeOffset) = device;
  // Shows the value that was really stored: after rounding to whole device units it can differ a
  // little from what was typed.
  ShowDeviceValue(box, device);
  CDW_KoltBladePresetManager* holders = HolderManager();
  if (Has(kFlagHolder) && holders != nullptr) {
    MaterialControlsHolder query;
    const MaterialControlsHolder* holder = tool->GetBladePreset();
    // A tool without a holder is treated as holding a blade, so the search and its fallback lead
    // to a cut holder.
    query.kind = holder != nullptr ? holder->kind : MaterialControlsHolder::kKindCut;
    // Offset and overcut are both taken from the tool, the one just typed and the other as it was,
    // so a match has to agree in both.
    FillBladePresetFromTool(&query);
    int position = -1;
    if (holders->FindByValues(&query, &position) != nullptr) {
      holderList.SetSelection(position);
      OnHolderSelected();
    } else if (query.kind == MaterialControlsHolder::kKindDraw) {
      MaterialControlsHolder* custom = holders->GetCustomDraw();
      custom->CopyValues(query, false);
      // Applied directly because the custom draw preset has no row. The values are copied in
      // first, as applying it writes them to the tool again.
      ApplyHolderPreset(custom);
    } else {
      // The custom preset takes the typed values, so that selecting it keeps them on the tool.
      holders->GetCustomCut()->CopyValues(query, false);
      holderList.SetSelection(holders->GetStandardCount());
      OnHolderSelected();
    }
  }
  CDW_KoltCutMaterialPresetManager* materials = MaterialManager();
  // Looked up only now, because selecting the holder may have moved the material selection to
  // custom in the meantime.
  const MaterialControlsPreset* current = materials != nullptr ? materials->GetCurrent(nullptr) : nullptr;
  const std::int32_t bit = overcut ? MaterialControlsPreset::kHasOvercut : MaterialControlsPreset::kHasOffset;
  if (current != nullptr && current->Has(bit) &&
      (overcut ? current->overcut : current->bladeOffset) != device) {
    SwitchToCustomPreset();
  }
  return true;
}

// Quality has no link to the holder, so it concerns the tool and the material preset alone. A
// preset that holds no quality stays selected, whichever quality is chosen.
void CDW_KoltCutSettingsMaterialControls4::OnQualitySelected() {
  CDW_KoltCutterSettingsToolData* tool = GetCurrentTool();
  CDW_KoltCutMaterialPresetManager* materials = MaterialManager();
  const int quality = qualityList.GetSelection();
  if (!bound || tool == nullptr || quality < 0) return;
  tool->qualityIndex = quality;
  MaterialControlsPreset* current = materials != nullptr ? materials->GetCurrent(nullptr) : nullptr;
  if (current == nullptr || !current->Has(MaterialControlsPreset::kHasQuality) ||
      current->qualityIndex == quality)
    return;
  int customPosition = 0;
  MaterialControlsPreset* custom = materials->GetCustom(&customPosition);
  if (current != custom) {
    materials->SelectAt(customPosition);
    materialList.SetSelection(customPosition);
    removeButton.Show(false);
    tool->SetMaterialPreset(custom);
  }
  // Written after the switch, so the new quality goes to the custom preset and not to the named
  // preset that was current before.
  custom->qualityIndex = quality;
}

void CDW_KoltCutSettingsMaterialControls4::OnPassesSelected() {
  CDW_KoltCutterSettingsToolData* tool = GetCurrentTool();
  CDW_KoltCutMaterialPresetManager* materials = MaterialManager();
  const int selection = passesList.GetSelection();
  if (!bound || tool == nullptr || selection < 0) return;
  // Row 2 means 3 passes. The same + 1 is used in StoreToTool and OnAddMaterialPreset, and
  // OnMaterialSelected takes it off again.
  const int passes = selection + 1;
  tool->passes = passes;
  const MaterialControlsPreset* current = materials != nullptr ? materials->GetCurrent(nullptr) : nullptr;
  if (current != nullptr && current->Has(MaterialControlsPreset::kHasPasses) && current->passes != passes) {
    if (MaterialControlsPreset* custom = SwitchToCustomPreset()) custom->passes = passes;
  }
  // Runs whether or not the preset changed, since the depth controls depend on the number of
  // passes itself.
  UpdateDepthLabels(passes);
}

// Builds a holder preset from the row shown and the boxes, lets the dialog name it, and after OK
// refills the list, selects the manager's holder and saves. Any other result leaves list and file
// as they are.
void CDW_KoltCutSettingsMaterialControls4::OnAddHolderPreset() {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  CDW_KoltBladePresetManager* holders = HolderManager();
  if (!bound || settings == nullptr || holders == nullptr) return;
  auto* preset = new MaterialControlsHolder();
  if (const MaterialControlsHolder* shown = holders->GetAt(holderList.GetSelection())) {
    preset->name = shown->name;
    preset->kind = shown->kind;
  }
  std::int32_t device = 0;
  if (Has(kFlagBladeOffsetBox) && ReadMeasureBox(bladeOffsetBox, device)) {
    preset->bladeOffset = device;
    preset->presentFields |= MaterialControlsHolder::kHasOffset;
  } else if (IsBound(bladeOffsetList) && bladeOffsetList.GetSelection() >= 0) {
    preset->bladeOffsetIndex = bladeOffsetList.GetSelection();
    preset->presentFields |= MaterialControlsHolder::kHasOffsetIndex;
  }
  if (Has(kFlagOvercutBox) && ReadMeasureBox(overcutBox, device)) {
    preset->overcut = device;
    preset->presentFields |= MaterialControlsHolder::kHasOvercut;
  }
  // All values that could be read are on offer in the dialog; a box with invalid text is neither
  // present nor offered.
  preset->offeredFields = preset->presentFields;
  CDW_KoltCutAddBladePreset4Dialog dialog(document, cutter, holders, preset);
  const std::int32_t result = dialog.DoModal(GetMainNibRef(), "IDD_CUT_ADD_BLADE_PRESET4",
                                             ownerDialog->GetWindow(), kAddBladePresetDialogId);
  if (result != kDialogResultOk) return;
  RefillHolderList();
  int position = -1;
  if (holders->GetSelected(&position) != nullptr) holderList.SetSelection(position);
  holders->SetModified(true);
  CDW_FilePath folder;
  if (GetPresetsFolder(folder)) settings->SaveBladePresets(folder);
}

void CDW_KoltCutSettingsMaterialControls4::OnRemoveHolderPreset() {
  CDW_KoltCutterSettings* settings = GetCutterSettings();
  CDW_KoltBladePresetManager* holders = HolderManager();
  if (!bound || settings == nullptr || holders == nullptr) return;
  // User holders start at GetStandardCountPlusOne(), after the custom cut row. If that is 4, row 5
  // is user holder 1. When the manager refuses the index, nothing is marked as changed or saved.
  if (!holders->RemoveUserAt(holderList.GetSelection() - holders->GetStandardCountPlusOne())) return;
  holders->SetModified(true);
  CDW_FilePath folder;
  if (GetPresetsFolder(folder)) settings->SaveBladePresets(folder);
  RefillHolderList();
  holderList.SetSelection(holders->GetStandardCountPlusOne());
  removeHolderButton.Show(false);
}

// Only fills the range arrays and, if asked, filters the material presets by tool kind. The
// sliders take the ranges in InitControls, so this has to run before it. With kFilterAll the
// manager's present filter is left alone.
void CDW_KoltCutSettingsMaterialControls4::TakeCutterRanges(int materialFilter) {
  if (cutter == nullptr) return;
  cutter->GetSpeedRange(&speedRange[0], &speedRange[1]);
  cutter->GetForceRange(&forceRange[0], &forceRange[1]);
  if (materialFilter == CDW_KoltCutMaterialPresetManager::kFilterAll) return;
  if (CDW_KoltCutMaterialPresetManager* manager = cutter->GetMaterialPresetManager()) {
    manager->FilterByToolKind(materialFilter);
  }
}

// Shows what the capability flags allow and hides nothing, so it can be called to bring the
// sliders back after they were hidden. Hiding those the cutter lacks is done in InitControls.
void CDW_KoltCutSettingsMaterialControls4::ShowSlidersByCapability() {
  if (Has(kFlagSpeedSlider)) {
    speedLabel.Show(true);
    speedSlider.Show(true);
    speedText.Show(true);
  }
  if (Has(kFlagForceSlider)) {
    pressureLabel.Show(true);
    pressureSlider.Show(true);
    pressureText.Show(true);
  }
}
