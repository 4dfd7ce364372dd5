// The pierce dialog: edits the pierce spacing of the selected objects. 'bPrv' applies it to the
// selection at once; OK applies it and commits one undo step, Cancel puts back the appearance and
// effects the selection had when the dialog opened. Main thread only.
#pragma once

#include "designtools/ui/CDW_KoltLineFillStepDialog.h"
#include "document/TDW_PierceSettings.h"

class CDW_KoltPierceDialog : public CDW_KoltLineFillStepDialog {
 public:
  static constexpr std::int32_t kDialogId = 2993;
  static constexpr const char* kNibName = "IDD_PIERCE";
  static constexpr int kStepText = 4097;

  CDW_KoltPierceDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  // Reads the spacing (an empty box keeps it) and, when it is accepted, sets the pierce of every
  // selected object; false for a refused spacing.
  bool Preview() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  const TDW_PierceSettings& GetSettings() const { return settings_; }

 private:
  TDW_PierceSettings settings_;
};
