/*
 * Joins the insert-pen prompt to the shared material controls. Start-up binds and fills the
 * controls before the base prompt's own start-up runs; commands go to the controls first and reach
 * the base prompt only when they are not taken there. Loading selects the tool given at
 * construction, and saving goes through StoreToTool.
 */
#include "cutting/ui/CDW_KoltInsertPenSpDialog4.h"

#include "devices/transports/CDW_KoltCutter.h"

CDW_KoltInsertPenSpDialog4::CDW_KoltInsertPenSpDialog4(const TDW_Pen& pen, TDW_KoltDocument* currentDocument,
                                                       CDW_KoltCutter* cutterModel, int toolIndex)
    : CDW_KoltInsertPenDialog(pen),
      CDW_KoltCutSettingsMaterialControls4(this, currentDocument, cutterModel),
      toolIndex_(toolIndex) {
  TakeCutterRanges(CDW_KoltCutMaterialPresetManager::kFilterPen);
}

bool CDW_KoltInsertPenSpDialog4::OnInitDialog() {
  // Set ahead of BindControls and InitControls, so both run with the single-tool pen mode on.
  singleTool = true;
  penMode = true;
  CDW_KoltCutSettingsMaterialControls4::BindControls();
  CDW_KoltCutSettingsMaterialControls4::InitControls();
  if (Has(kFlagQuality)) BindQualityList();
  if (Has(kFlagPasses)) BindPassesList();
  if (Has(kFlagHolder)) {
    BindHolderControls();
    // The holder controls are bound but disabled, so the holder cannot be changed from this
    // prompt.
    holderList.Enable(false);
    holderModeList.Enable(false);
    penOptionBox.Enable(false);
  }
  ShowSlidersByCapability();
  LoadControls();
  return CDW_KoltInsertPenDialog::OnInitDialog();
}

bool CDW_KoltInsertPenSpDialog4::OnCommand(std::uint32_t id, EventRef* event) {
  if (CDW_KoltCutSettingsMaterialControls4::OnCommand(id)) return true;
  return CDW_KoltInsertPenDialog::OnCommand(id, event);
}

bool CDW_KoltInsertPenSpDialog4::OnFocusChange(ControlRef newControl, ControlRef previousControl) {
  return OnFocusChanged(newControl, previousControl);
}

void CDW_KoltInsertPenSpDialog4::LoadControls() {
  selectedTool = toolIndex_;
  SyncTools();
}

bool CDW_KoltInsertPenSpDialog4::SaveControls() { return StoreToTool(); }
