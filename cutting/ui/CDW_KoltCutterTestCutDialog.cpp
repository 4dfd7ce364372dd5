/*
 * Lets the user try tool values on the machine before accepting them. The constructor saves the
 * state of the cutter's settings, cancel restores it, and the destructor discards the saved copy
 * whichever way the window ended. InitDialog binds the common controls first, then the groups
 * whose capability flags are set, and syncs them last. The host, when there is one, hears of the
 * end after the window has closed.
 */
#include "cutting/ui/CDW_KoltCutterTestCutDialog.h"

#include "cutting/ui/CDW_KoltCutHost.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/transports/CDW_KoltCutter.h"

CDW_KoltCutterTestCutDialog::CDW_KoltCutterTestCutDialog(CDW_KoltCutHost* host, CDW_KoltCutter* cutterModel,
                                                         CDW_KoltDevice* driver, std::int32_t unused)
    : CDW_KoltCutSettingsMaterialControls4(this, host != nullptr ? host->GetDocument() : nullptr,
                                           cutterModel),
      settings_(cutterModel != nullptr ? cutterModel->GetSettings() : nullptr),
      driver_(driver),
      host_(host),
      unused_(unused) {
  TakeCutterRanges(CDW_KoltCutMaterialPresetManager::kFilterAll);
  // Must stay paired with the DiscardState in the destructor; cancel calls RestoreState in
  // between, while the saved state still exists.
  if (settings_ != nullptr) settings_->SaveState();
}

CDW_KoltCutterTestCutDialog::~CDW_KoltCutterTestCutDialog() {
  if (settings_ != nullptr) settings_->DiscardState();
}

bool CDW_KoltCutterTestCutDialog::BindControls() {
  BindControl(FourCC("bDef"), defaultsButton);
  return CDW_KoltCutSettingsMaterialControls4::BindControls();
}

bool CDW_KoltCutterTestCutDialog::InitControls() {
  return CDW_KoltCutSettingsMaterialControls4::InitControls();
}

bool CDW_KoltCutterTestCutDialog::OnInitDialog() {
  InitDialog();
  return true;
}

void CDW_KoltCutterTestCutDialog::InitDialog() {
  BindControls();
  InitControls();
  if (Has(kFlagHolder)) BindHolderControls();
  if (Has(kFlagQuality)) BindQualityList();
  if (Has(kFlagPasses)) BindPassesList();
  if (Has(kFlagBladeOffsetBox)) BindBladeOffsetBox();
  if (Has(kFlagBladeOffsetList)) BindBladeOffsetList();
  if (Has(kFlagOvercutBox)) BindOvercutBox();
  if (Has(kFlagOvercutList)) BindOvercutList();
  SyncTools();
}

bool CDW_KoltCutterTestCutDialog::OnCommand(std::uint32_t id, EventRef*) {
  // The shared material controls get each command first; the cases below see only what they
  // decline.
  if (CDW_KoltCutSettingsMaterialControls4::OnCommand(id)) return true;
  switch (id) {
    case FourCC("bCut"):
      // The values shown are stored before the cut is sent, and a failed store sends nothing. An
      // error is reported only when both driver and host exist, with kind 0 if there is no cutter.
      // The window stays open for another try.
      if (StoreToTool() && driver_ != nullptr && !driver_->TestCut(document) && host_ != nullptr) {
        host_->ReportJobError(cutter != nullptr ? cutter->GetKind() : 0, driver_->error, GetWindow());
      }
      return true;
    case FourCC("bDef"):
      return true;
    case static_cast<std::uint32_t>(kDialogResultCancel):
      if (settings_ != nullptr) settings_->RestoreState();
      EndWithResult(kDialogResultCancel);
      return true;
    case static_cast<std::uint32_t>(kDialogResultOk):
      // Values that cannot be stored keep the window open.
      if (StoreToTool()) EndWithResult(kDialogResultOk);
      return true;
    default:
      return false;
  }
}

bool CDW_KoltCutterTestCutDialog::OnFocusChange(ControlRef newControl, ControlRef previousControl) {
  return OnFocusChanged(newControl, previousControl);
}

void CDW_KoltCutterTestCutDialog::EndWithResult(std::int32_t code) {
  EndDialog(code);
  if (host_ != nullptr) host_->OnDialogClosed(static_cast<std::uint32_t>(code));
}
