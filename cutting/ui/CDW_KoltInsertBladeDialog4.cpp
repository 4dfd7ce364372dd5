/*
 * Asks for the blade and offers the shared material controls, limited to blade presets.
 * OnInitDialog sets the mode flags, binds the common controls and the picture, adds the groups the
 * cutter's flags allow, and finally syncs the tools. Commands and focus changes go to the shared
 * controls.
 */
#include "cutting/ui/CDW_KoltInsertBladeDialog4.h"

#include "base/image/CDW_ImagePng.h"
#include "devices/transports/CDW_KoltCutter.h"

CDW_KoltInsertBladeDialog4::CDW_KoltInsertBladeDialog4(TDW_KoltDocument* currentDocument,
                                                       CDW_KoltCutter* cutterModel)
    : CDW_KoltCutSettingsMaterialControls4(this, currentDocument, cutterModel) {
  TakeCutterRanges(CDW_KoltCutMaterialPresetManager::kFilterBlade);
}

bool CDW_KoltInsertBladeDialog4::OnInitDialog() {
  singleTool = true;
  bladeMode = true;
  CDW_KoltCutSettingsMaterialControls4::BindControls();
  CDW_KoltCutSettingsMaterialControls4::InitControls();
  BindControl(FourCC("uImg"), image);
  CDW_ImagePng picture;
  // A missing picture leaves the control empty.
  if (picture.LoadResourcePng("praskon_blade.png")) image.SetImage(picture, 0);
  if (Has(kFlagQuality)) BindQualityList();
  if (Has(kFlagPasses)) BindPassesList();
  if (Has(kFlagHolder)) {
    BindHolderControls();
    // The holder controls must be bound before they can be changed. For a blade prompt the holder
    // mode is shown but locked, and the pen option is hidden.
    holderModeList.Enable(false);
    penOptionBox.Show(false);
  }
  if (Has(kFlagBladeOffsetBox)) BindBladeOffsetBox();
  if (Has(kFlagBladeOffsetList)) BindBladeOffsetList();
  if (Has(kFlagOvercutBox)) BindOvercutBox();
  if (Has(kFlagOvercutList)) BindOvercutList();
  ShowSlidersByCapability();
  PrepareControls();
  return true;
}

bool CDW_KoltInsertBladeDialog4::OnCommand(std::uint32_t id, EventRef*) {
  if (CDW_KoltCutSettingsMaterialControls4::OnCommand(id)) return true;
  if (id == static_cast<std::uint32_t>(kDialogResultCancel) ||
      id == static_cast<std::uint32_t>(kDialogResultOk)) {
    // The command id itself becomes the dialog result, so the caller can tell send from stop.
    EndDialog(static_cast<std::int32_t>(id));
    return true;
  }
  return false;
}

bool CDW_KoltInsertBladeDialog4::OnFocusChange(ControlRef newControl, ControlRef previousControl) {
  return OnFocusChanged(newControl, previousControl);
}
