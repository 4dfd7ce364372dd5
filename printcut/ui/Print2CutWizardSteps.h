// What the manual and the automatic print-and-cut wizards do alike: the buttons both answer, the
// option rows they bind, the speed-and-force switch and opening the cutter for the run. Main
// thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Dialog.h"

class CDW_ControlCheckBox;
class CDW_KoltCutSettingsMaterialControls4;
class CDW_KoltHpglControllerDialogBase;
class CDW_KoltPrintCutWizardHost;
class CDW_KoltRegMarksBase;
struct TDW_RegMarkRecord;

// Binds the option rows the cutter has: quality, passes, blade offset and overcut.
void Print2CutBindOptionRows(CDW_KoltCutSettingsMaterialControls4& group);

// Copies the mark set's expected corners into the record; nothing without either.
void Print2CutTakeExpectedMarks(const CDW_KoltRegMarksBase* marks, TDW_RegMarkRecord* record);

// The switch shows the stored choice and the sliders follow it; nothing when the cutter has none.
void Print2CutLoadSpeedForceSwitch(CDW_KoltCutSettingsMaterialControls4& group, CDW_ControlCheckBox& speedForce);
void Print2CutStoreSpeedForceSwitch(CDW_KoltCutSettingsMaterialControls4& group, CDW_ControlCheckBox& speedForce);

// Opens the driver for control; false, with the host reporting why, when that fails.
bool Print2CutOpenForRun(CDW_KoltHpglControllerDialogBase& dialog, CDW_KoltCutSettingsMaterialControls4& group,
                         CDW_KoltPrintCutWizardHost* host);

// The buttons every wizard page answers alike; false for any other id.
template <class Wizard>
bool Print2CutAnswerCommand(Wizard& wizard, std::uint32_t id) {
  switch (id) {
    case FourCC("bCal"):
      wizard.OnCal();
      return true;
    case FourCC("bNxt"):
      wizard.Next();
      return true;
    case FourCC("bPrn"):
      wizard.PrintWithMarks();
      return true;
    case FourCC("bPrv"):
      wizard.Previous();
      return true;
    case FourCC("cFSp"):
      wizard.OnSpeedForceSwitch();
      return true;
    case FourCC("not!"):
      if (auto* marks = wizard.GetMarkSet()) marks->SetShow(false);
      wizard.EndWizard(kDialogResultCancel);
      return true;
    default:
      return false;
  }
}
