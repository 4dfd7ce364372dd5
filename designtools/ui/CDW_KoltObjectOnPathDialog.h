// The object on path dialog: lays copies of the selected objects along the backmost selected
// object (the path) with the settings of TDW_ObjectOnPathSettings, shows the result on the canvas
// (overlay list 2, with the path) and, on OK, adds it to the page, deleting the path or the copied
// objects as asked, in one page-snapshot undo step. Cancel leaves the page and its history as
// they were: a preview never touches the document.
//
// The canvas only ever gets copies of the preview, so clearing its lists can never free an object
// the dialog or the page still holds. OK builds the result again when a value changed since the
// last preview. Made with the main window and the current page, run on its nib, deleted
// afterwards. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "designtools/CDW_KoltObjectOnPath.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltDesignToolsUIHost;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;

class CDW_KoltObjectOnPathDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2997;
  static constexpr const char* kNibName = "IDD_OBJECT_ON_PATH";
  static constexpr const char* kStepLabel = "FX";
  static constexpr std::int32_t kPreviewList = 2;
  // The drop lists' texts: repeat or fill; top, middle, bottom; no crop, inside, outside.
  static constexpr int kRepeatTexts[2] = {1367, 1368};
  static constexpr int kAlignTexts[3] = {1366, 1365, 1364};
  static constexpr int kCropTexts[3] = {1131, 1362, 1363};
  static constexpr int kMaxRepeatCount = 100;

  // Opens the page-snapshot undo step and numbers the page's objects. The host and the page must
  // outlive the dialog.
  CDW_KoltObjectOnPathDialog(CDW_KoltDesignToolsUIHost* host, TDW_KoltPage* page);
  // Deletes an undo step neither committed nor discarded and a preview never added.
  ~CDW_KoltObjectOnPathDialog() override;

  std::int32_t Run(WindowRef parent);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  // Shows the settings and the document's unit in the controls.
  void UpdateControls();
  // The controls into the settings; boxes that do not read keep their values.
  void ReadControls();
  // A new result of the current values, shown on the canvas; the previous one goes.
  void UpdatePreview();
  // Adds the result (built again when a value changed since the preview) to the page and deletes
  // the path or the sources as asked. False (nothing changed) when there is no result.
  bool Apply();

  const TDW_ObjectOnPathSettings& GetSettings() const { return settings_; }
  double GetUnitFactor() const { return unitFactor_; }
  bool IsPreviewOn() const { return previewOn_; }
  const CDW_KoltObject* GetPreviewObject() const { return preview_; }
  // The selected objects, backmost first: the path, then what is laid along it.
  const std::vector<CDW_KoltObject*>& GetObjects() const { return objects_; }

  CDW_ControlEditBoxMeasure startBox;
  CDW_ControlDropList repeatList;
  CDW_ControlEditBox repeatBox;
  CDW_ControlDropList spacingList;
  CDW_ControlEditBoxMeasure spacingBox;
  CDW_ControlDropList alignList;
  CDW_ControlEditBoxMeasure offsetBox;
  CDW_ControlDropList cropList;
  CDW_ControlCheckBox followBox;
  CDW_ControlCheckBox stretchBox;
  CDW_ControlCheckBox warpBox;
  CDW_ControlCheckBox reverseBox;
  CDW_ControlCheckBox weldBox;
  CDW_ControlCheckBox removePathBox;
  CDW_ControlCheckBox removeSourcesBox;
  CDW_ControlCheckBox previewBox;
  CDW_ControlButton previewButton;

 private:
  void SetUpMeasureBox(CDW_ControlEditBox& box, double minimum, double maximum, double step);
  void OnBoxStepped(CDW_ControlEditBox* box);
  // The result of the settings over the objects (owned by the caller), or null.
  CDW_KoltObject* BuildResult() const;
  // Hands copies of the path and the preview to the canvas's list 2.
  void ShowPreview();
  void DropPreview();
  void Finish(std::int32_t code);

  TDW_ObjectOnPathSettings settings_;
  TDW_ObjectOnPathSettings previewSettings_;  // what the preview was built from
  bool previewOn_ = false;
  CDW_KoltObject* preview_ = nullptr;  // owned until Apply hands it to the page
  CDW_UndoAction_Kolt* undoAction_ = nullptr;
  TDW_KoltPage* page_ = nullptr;
  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  std::vector<CDW_KoltObject*> objects_;
  double unitFactor_ = 1.0;
};
