// The puzzle dialog: sizes a jigsaw pattern (opening with the mat's size and one-inch pieces),
// shows a generated pattern in its preview, generates new ones on 'bUpd' and places the shown
// pattern on the current page as one undo step on OK; Cancel places nothing. When the boxes were
// changed since the last 'bUpd', OK places a pattern of what they hold. The radius arrows reach
// down to 0, the square corners the dialog opens with. Made with the main window, run on its nib,
// deleted afterwards. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "designtools/PuzzleGenerator.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_Dialog.h"
#include "framework/CDW_KoltControlObjectPreview.h"

class CDW_KoltDesignToolsUIHost;
class CDW_KoltObject;
class CDW_KoltObjectShape;

class CDW_KoltPuzzleGeneratorDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2983;
  static constexpr const char* kNibName = "IDD_PUZZLE";
  static constexpr int kStepText = 4099;

  // The host must outlive the dialog.
  explicit CDW_KoltPuzzleGeneratorDialog(CDW_KoltDesignToolsUIHost* host);
  // Deletes the preview pattern when it was not placed.
  ~CDW_KoltPuzzleGeneratorDialog() override;

  std::int32_t Run(WindowRef parent);

  virtual void EndWithResult(std::int32_t code);
  void OnEditBoxChanged(CDW_ControlEditBox* box);
  // The mat's size and one column and one row per whole inch of it, in the document's unit; then
  // a new pattern.
  virtual void WriteControls();
  // Reads the six boxes through the settings' setters; false at the first refusal. Empty boxes
  // keep their values.
  virtual bool ValidateControls();
  // Places the shown pattern (a new one when there is none, or when the boxes changed since it was
  // made) on the current page, selected, as one undo step. False (the dialog stays open) when the
  // boxes are refused or there is no page.
  virtual bool Apply();
  virtual bool CanCancel() { return true; }
  // ValidateControls, then a new pattern.
  virtual void UpdatePreview();
  // A new pattern of the settings in the preview.
  void RebuildPreview();

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  const TDW_PuzzleSettings& GetSettings() const { return settings_; }
  const CDW_KoltObjectShape* GetPreviewShape() const { return previewShape_; }
  double GetUnitFactor() const { return unitFactor_; }

  CDW_KoltControlObjectPreview preview;
  CDW_ControlEditBoxMeasure widthBox;
  CDW_ControlEditBoxMeasure heightBox;
  CDW_ControlEditBoxMeasure radiusBox;
  CDW_ControlEditBox columnsBox;
  CDW_ControlEditBox rowsBox;
  CDW_ControlEditBox variationBox;
  CDW_ControlButton updateButton;
  CDW_ControlButton okButton;
  CDW_ControlButton cancelButton;

 private:

  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  double unitFactor_ = 1.0;
  CDW_ControlLayout layout_;
  std::int32_t initialBounds_[4] = {0, 0, 0, 0};
  CDW_KoltObjectShape* previewShape_ = nullptr;  // owned until placed
  std::vector<CDW_KoltObject*> previewList_;
  TDW_PuzzleSettings settings_;
};
