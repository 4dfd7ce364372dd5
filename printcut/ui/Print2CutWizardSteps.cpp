/*
 * Moves values between a wizard's controls, the cutter's stored settings and its mark record, and
 * opens the driver for the run. Most steps first test a bit in the control group's flags, so a row
 * or switch the cutter lacks is left alone. The speed-and-force switch has to be loaded before it
 * is stored, or the box's unloaded state would overwrite the setting.
 */
#include "printcut/ui/Print2CutWizardSteps.h"

#include "cutting/ui/CDW_KoltCutSettingsMaterialControls4.h"
#include "devices/dialogs/CDW_KoltHpglControllerDialogBase.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/CDW_KoltRegMarks.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/CDW_ControlButton.h"
#include "printcut/TDW_RegMarkRecord.h"
#include "printcut/ui/CDW_KoltHpglPrint2CutDialog.h"
#include "printcut/ui/CDW_KoltPrintCutWizardHost.h"

namespace {

bool Print2CutStepsHas(const CDW_KoltCutSettingsMaterialControls4& group, std::uint32_t bit) {
  return (group.flags & bit) != 0;
}

}  // namespace

void Print2CutBindOptionRows(CDW_KoltCutSettingsMaterialControls4& group) {
  using Group = CDW_KoltCutSettingsMaterialControls4;
  // Each bit is tested on its own, so a group can have the box, the list, both or neither for
  // blade offset and for overcut.
  if (Print2CutStepsHas(group, Group::kFlagQuality)) group.BindQualityList();
  if (Print2CutStepsHas(group, Group::kFlagPasses)) group.BindPassesList();
  if (Print2CutStepsHas(group, Group::kFlagBladeOffsetBox)) group.BindBladeOffsetBox();
  if (Print2CutStepsHas(group, Group::kFlagBladeOffsetList)) group.BindBladeOffsetList();
  if (Print2CutStepsHas(group, Group::kFlagOvercutBox)) group.BindOvercutBox();
  if (Print2CutStepsHas(group, Group::kFlagOvercutList)) group.BindOvercutList();
}

void Print2CutTakeExpectedMarks(const CDW_KoltRegMarksBase* marks, TDW_RegMarkRecord* record) {
  if (record == nullptr) return;
  // The cast gives null for a null pointer and for a mark set of another type, so in both cases
  // the record keeps what it had.
  const auto* positions = dynamic_cast<const CDW_KoltRegMarks*>(marks);
  if (positions == nullptr) return;
  // The source is a flat array of pairs: corner 2, for example, comes from elements 4 and 5.
  for (int i = 0; i < 4; ++i) record->expected[i] = {positions->expected[2 * i], positions->expected[2 * i + 1]};
}

void Print2CutLoadSpeedForceSwitch(CDW_KoltCutSettingsMaterialControls4& group, CDW_ControlCheckBox& speedForce) {
  if (!Print2CutStepsHas(group, CDW_KoltHpglPrint2CutDialog::kCapSpeedForceSwitch)) return;
  const CDW_KoltCutterSettings* settings = group.GetCutterSettings();
  // Without cutter settings the switch shows off, and the sliders are disabled with it.
  const bool on = settings != nullptr && settings->useSoftwareSpeedForce;
  speedForce.SetChecked(on, true);
  group.EnableSliders(on);
}

void Print2CutStoreSpeedForceSwitch(CDW_KoltCutSettingsMaterialControls4& group,
                                    CDW_ControlCheckBox& speedForce) {
  if (!Print2CutStepsHas(group, CDW_KoltHpglPrint2CutDialog::kCapSpeedForceSwitch)) return;
  // A group without cutter settings stores nothing.
  if (CDW_KoltCutterSettings* settings = group.GetCutterSettings())
    settings->useSoftwareSpeedForce = speedForce.IsChecked();
}

bool Print2CutOpenForRun(CDW_KoltHpglControllerDialogBase& dialog, CDW_KoltCutSettingsMaterialControls4& group,
                         CDW_KoltPrintCutWizardHost* host) {
  CDW_KoltDevice* driver = dialog.GetDriver();
  // Both a missing driver and a refused opening fall through to the report below.
  if (driver != nullptr && driver->OpenForControl(group.document, 0)) return true;
  // Without a host the failure is told only by the false result. With one, a missing cutter is
  // reported as maker code 0 and a missing driver as kErrorNoMachine; otherwise the driver's own
  // error is used.
  if (host != nullptr)
    host->ReportOutputError(group.cutter != nullptr ? group.cutter->makerCode : 0,
                            driver != nullptr ? driver->error : CDW_KoltDevice::kErrorNoMachine, dialog.GetWindow());
  return false;
}
