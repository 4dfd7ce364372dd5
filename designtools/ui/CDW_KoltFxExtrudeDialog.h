// The extrude dialog ("IDD_FX_EXTRUDE"): collects the extrusion settings of the selected shapes,
// shows the extrusion as a live preview on the canvas (overlay list 1), and on OK puts it behind
// the selection as a new object "3D Extrude" in one undo step; Cancel leaves page and history as
// they were. A plain dialog, made with the main window and the current page, run modally, deleted
// afterwards. Main thread only.
#pragma once

#include <cstdint>

#include "designtools/CDW_KoltFxExtrudeMaker.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltDesignToolsUIHost;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;

class CDW_KoltFxExtrudeDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2920;
  static constexpr const char* kNibName = "IDD_FX_EXTRUDE";
  static constexpr int kStepText = 4062;
  static constexpr std::int32_t kPreviewList = 1;

  // Opens the undo step (items only) and numbers the page's objects. Host and page must outlive
  // the dialog; either may be null.
  CDW_KoltFxExtrudeDialog(CDW_KoltDesignToolsUIHost* host, TDW_KoltPage* page);
  ~CDW_KoltFxExtrudeDialog() override;

  std::int32_t Run(WindowRef parent);

  bool BindControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  // Unit kind 0 inches, 1 millimetres, 2 centimetres; any other keeps ranges and factor.
  virtual void SetUnits(std::int32_t unitKind);
  void ShowSettings();
  // The boxes into the settings; false (nothing changed) when a box is empty or no number.
  bool ReadSettings(bool reformat);
  void UpdatePreview();
  // 'ok  ': false while the dialog stays open.
  bool Apply();
  void Cancel();

  const TDW_ExtrudeSettings& GetSettings() const { return settings_; }
  double GetUnitFactor() const { return unitFactor_; }
  bool IsLivePreview() const { return livePreview_; }
  int GetPreviewCount() const { return previewCount_; }

  CDW_ControlEditBoxMeasure xBox;
  CDW_ControlEditBoxMeasure yBox;
  CDW_ControlEditBoxMeasure depthBox;
  CDW_ControlEditBox zBox;
  CDW_ControlCheckBox perspectiveBox;
  CDW_ControlCheckBox previewBox;
  CDW_ControlCheckBox mergeBox;

 private:
  void OnBoxStepped(CDW_ControlEditBox* box);
  // The extrusion of the selected objects with the settings (caller owns it), or null.
  CDW_KoltObject* BuildExtrusion();

  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  TDW_KoltPage* page_ = nullptr;
  TDW_ExtrudeSettings settings_;
  CDW_UndoAction_Kolt* undoAction_ = nullptr;
  bool livePreview_ = true;
  double unitFactor_ = 1.0;
  int previewCount_ = 0;
};
