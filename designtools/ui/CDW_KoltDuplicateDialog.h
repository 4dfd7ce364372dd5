// The duplicate dialog: replaces the selected objects of the current page by a grid of copies,
// rows x columns of the whole selection, optionally in one group. The copies are shown on the
// canvas (overlay list 0) while the grid is edited; a grid of more than kLiveCopyLimit copies is
// shown only when 'bPrv' is pressed. OK adds the copies and removes the sources in one undo step
// of items; Cancel leaves the page and its history as they were. Every run starts from the
// default settings. Made with the main window and the current page, run on its nib, deleted
// afterwards. Main thread only.
#pragma once

#include <cstdint>

#include "designtools/TDW_DuplicateSettings.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltDesignToolsUIHost;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;

class CDW_KoltDuplicateDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2130;
  static constexpr const char* kNibName = "IDD_DUPLICATE";
  static constexpr int kStepText = 4082;
  static constexpr int kAlertTitle = 10000;
  static constexpr int kColumnsRefusedText = 3066;
  static constexpr int kRowsRefusedText = 3067;
  // The largest number of rows or columns (the arrows' reach).
  static constexpr int kMaxPerSide = 1000;
  // Grids of more copies than this wait for 'bPrv' instead of following every edit.
  static constexpr std::int64_t kLiveCopyLimit = 10000;
  // The canvas overlay list the copies are shown in.
  static constexpr std::int32_t kPreviewList = 0;

  // Opens the undo step (text kStepText, items only). The host and the page (may be null: nothing
  // to copy) must outlive the dialog.
  CDW_KoltDuplicateDialog(CDW_KoltDesignToolsUIHost* host, TDW_KoltPage* page);
  // Deletes an undo step still held.
  ~CDW_KoltDuplicateDialog() override;

  // Runs the dialog modally on its nib over parent; the answer of DoModal.
  std::int32_t Run(WindowRef parent);

  // 'ok  ' after copies were made commits the undo step, anything else discards it; then the
  // dialog ends.
  virtual void EndModal(std::int32_t code);
  virtual void LoadControls();
  // Reads the boxes into the settings: rows and columns must be whole numbers from 1 to
  // kMaxPerSide (otherwise the alert and false); an empty or unreadable spacing keeps its value.
  // With rewrite the spacing boxes show the values taken.
  virtual bool ReadControls(bool rewrite);
  // Whether MakeDuplicates makes copies of the selection (they are thrown away).
  virtual bool CanDuplicate();
  // After an edit: the copies of the read settings shown on the canvas, when there are not more
  // than kLiveCopyLimit of them; a larger grid clears the shown copies until 'bPrv'.
  virtual void UpdatePreview();
  // 'ok  ': the copies replace the sources in the undo step, then the dialog ends with 'ok  '
  // (with nothing selected, without a step). False (the dialog stays open) when the boxes are
  // refused.
  virtual bool Apply();
  // Unit kind 0 inches, 1 millimetres, 2 centimetres: factor, arrows and suffix of the spacing boxes.
  void SetUnits(std::int32_t unitKind);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  const TDW_DuplicateSettings& GetSettings() const { return settings_; }
  double GetUnitFactor() const { return unitFactor_; }
  CDW_UndoAction_Kolt* GetUndoAction() const { return undoAction_; }
  // Copies shown so far (each a run of MakeDuplicates for the canvas).
  int GetPreviewCount() const { return previewCount_; }

  CDW_ControlEditBox columnsBox;
  CDW_ControlEditBox rowsBox;
  CDW_ControlEditBoxMeasure horizontalBox;
  CDW_ControlEditBoxMeasure verticalBox;
  CDW_ControlCheckBox groupBox;

 private:
  void SetUpBox(CDW_ControlEditBox& box, std::uint32_t filter, double minimum, double maximum, double step);
  void OnBoxStepped(CDW_ControlEditBox* box);
  bool IsOwnBox(ControlRef control) const;
  // Shows the copies of the current settings, whatever their number.
  void ShowCopies();
  void ShowSpacing();
  std::vector<CDW_KoltObject*> SelectedObjects() const;

  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  TDW_KoltPage* page_ = nullptr;
  TDW_DuplicateSettings settings_;
  CDW_UndoAction_Kolt* undoAction_ = nullptr;
  double unitFactor_ = 1.0;
  int previewCount_ = 0;
  bool made_ = false;  // OK made copies
};
