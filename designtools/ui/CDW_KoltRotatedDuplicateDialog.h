// The rotated duplicate dialog: turns the selection into a ring or fan of copies about a common
// centre, by default three quarters of the selection's height below its middle. The copies are
// shown on the canvas (overlay list 2) as the values change; OK replaces the selected objects by
// them in one undo step of items, Cancel leaves page and history as they were. Made with the main
// window and the current page, run on its nib, deleted afterwards. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "designtools/TDW_DuplicateSettings.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltDesignToolsUIHost;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;

class CDW_KoltRotatedDuplicateDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2962;
  static constexpr const char* kNibName = "IDD_DUPLICATE_ROTATE";
  static constexpr int kStepText = 4082;
  static constexpr int kAlertTitle = 10000;
  static constexpr int kCountRefusedText = 4101;
  static constexpr int kModeTexts[2] = {1209, 1212};       // equal division, the typed angle
  static constexpr int kDirectionTexts[2] = {1210, 1211};  // reversed step, the step as it is
  static constexpr int kMaxCount = 1000;
  static constexpr std::int32_t kPreviewList = 2;

  // Opens the undo step (text kStepText, items only). The host and the page (may be null) must
  // outlive the dialog.
  CDW_KoltRotatedDuplicateDialog(CDW_KoltDesignToolsUIHost* host, TDW_KoltPage* page);
  // Deletes an undo step still held.
  ~CDW_KoltRotatedDuplicateDialog() override;

  std::int32_t Run(WindowRef parent);

  // 'ok  ' after copies were made commits the undo step, anything else discards it; then the
  // dialog ends. Nothing reaches the window after it has ended.
  virtual void EndWithResult(std::int32_t code);
  virtual void WriteControls();
  // Reads the boxes: a count from 1 to kMaxCount (otherwise the alert and false); the angle mode
  // (equal division sets the angle to 360 / count) and direction; an angle above 360 reduced by
  // whole turns; the offsets. An empty or unreadable angle or offset keeps its value. With
  // reformat the offset boxes show the values taken.
  virtual bool ReadControls(bool reformat);
  virtual void UpdatePreview();
  // 'ok  ': the copies replace the sources in the undo step, then the dialog ends with 'ok  '.
  // False (the dialog stays open) when the boxes are refused.
  virtual bool Apply();
  // Unit kind 0 inches, 1 millimetres, 2 centimetres: factor, arrows and suffix of the offsets.
  void ApplyUnit(std::int32_t unitKind);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  const TDW_RotatedDuplicateSettings& GetSettings() const { return settings_; }
  double GetUnitFactor() const { return unitFactor_; }

  CDW_ControlEditBox countBox;
  CDW_ControlDropList directionList;
  CDW_ControlDropList modeList;
  CDW_ControlEditBox angleBox;
  CDW_ControlEditBoxMeasure horizontalBox;
  CDW_ControlEditBoxMeasure verticalBox;
  CDW_ControlCheckBox groupBox;

 private:
  void OnBoxStepped(CDW_ControlEditBox* box);
  bool IsOwnBox(ControlRef control) const;
  void ShowOffsets();
  std::vector<CDW_KoltObject*> SelectedObjects() const;

  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  TDW_KoltPage* page_ = nullptr;
  TDW_RotatedDuplicateSettings settings_;
  CDW_UndoAction_Kolt* undoAction_ = nullptr;
  double unitFactor_ = 1.0;
  bool made_ = false;
};
