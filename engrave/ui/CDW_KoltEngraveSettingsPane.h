// What every pane of the engrave settings dialog adds to a dialog: show the current preset and
// check its input before the dialog uses it. A pane lives embedded in the dialog's tab control and
// keeps a pointer to the dialog. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltEngraveSettingsDialog;

class CDW_KoltEngraveSettingsPane : public CDW_Dialog {
 public:
  explicit CDW_KoltEngraveSettingsPane(CDW_KoltEngraveSettingsDialog* dialog) : dialog_(dialog) {}

  // Shows the current preset of the current engraver model in the pane's controls.
  virtual void UpdateFromSettings() {}
  // Checks the input; true means the dialog may use it (a pane that refuses tells the user).
  virtual bool ValidateControls() { return true; }
  // The engraver model changed: the pane shows the new model's lists and settings.
  virtual void ReloadForModel() {}

  CDW_KoltEngraveSettingsDialog* GetSettingsDialog() const { return dialog_; }

  // The edit-box unit of a unit kind (0 inches, 1 millimetres, 2 centimetres) and its factor from
  // inches; any other kind shows inches and leaves the factor as it was.
  static std::int32_t LengthUnitOfKind(std::int32_t unitKind, double& factor) {
    switch (unitKind) {
      case 0:
        factor = 1.0;
        return CDW_ControlEditBoxMeasure::kUnitInch;
      case 1:
        factor = 25.4;
        return CDW_ControlEditBoxMeasure::kUnitMm;
      case 2:
        factor = 2.54;
        return CDW_ControlEditBoxMeasure::kUnitCm;
      default:
        return CDW_ControlEditBoxMeasure::kUnitInch;
    }
  }

 protected:
  CDW_KoltEngraveSettingsDialog* dialog_;
};
