// The line fill dialog: edits the hatch settings of the selected objects. Previews apply the
// settings to the selection at once ('bPrv', or every accepted value while 'cPrv' is ticked);
// OK applies them and commits one undo step, Cancel puts back the appearance and effects the
// selection had when the dialog opened. Main thread only.
#pragma once

#include "designtools/ui/CDW_KoltLineFillStepDialog.h"
#include "document/TDW_LineFillSettings.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"

class CDW_KoltLineFillDialog : public CDW_KoltLineFillStepDialog {
 public:
  static constexpr std::int32_t kDialogId = 2992;
  static constexpr const char* kNibName = "IDD_LINE_FILL";
  static constexpr int kStepText = 4096;

  CDW_KoltLineFillDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  // Reads the boxes into the settings; false when the spacing is refused. Empty boxes keep their
  // values; an angle of 360 or more is reduced by whole turns.
  bool ReadControls();
  // Reads the controls and, when they are accepted, sets the line fill of every selected object.
  bool Preview() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  const TDW_LineFillSettings& GetSettings() const { return settings_; }
  bool IsLivePreview() const { return livePreview_; }

  CDW_ControlEditBox angleBox;
  CDW_ControlEditBox directionsBox;
  CDW_ControlCheckBox alternateBox;
  CDW_ControlCheckBox keepOutlineBox;
  CDW_ControlCheckBox livePreviewBox;

 private:
  void WriteControls();
  void OnBoxStepped(CDW_ControlEditBox* box);

  TDW_LineFillSettings settings_;
  bool livePreview_ = false;
};
