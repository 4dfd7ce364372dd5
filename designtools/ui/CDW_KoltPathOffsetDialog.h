// The path offset dialog: replaces the outlines of the selected objects by outlines grown
// outwards (or, with the inset box, shrunk inwards) by a distance, with mitred, rounded or square
// corners. The offset outlines follow every edit on the canvas (overlay list 0); OK writes them
// into the objects in one page-snapshot undo step, Cancel leaves the page and its history as they
// were. Every run starts at 0.1 in outwards, mitred, miter limit 1; the inset box turns the
// distance in force inwards or outwards. Made with the main window and the current page, run on
// its nib, deleted afterwards. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "shapes/TDW_OffsetOptions.h"

class CDW_KoltDesignToolsUIHost;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;

class CDW_KoltPathOffsetDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2999;
  static constexpr const char* kNibName = "IDD_PATH_OFFSET";
  static constexpr int kStepText = 4098;
  // The corner list's texts: mitred, rounded, square.
  static constexpr int kCornerTexts[3] = {1306, 1307, 1308};
  static constexpr std::int32_t kPreviewList = 0;
  static constexpr double kOutsetDistance = 0.1;  // inches
  static constexpr double kInsetDistance = 0.05;
  static constexpr int kAlertTitle = 10000;
  // Why OK made nothing: an outline past the offset's bounds, or an offset that leaves no outline.
  static constexpr int kRefusedText = 5124;
  static constexpr int kNothingLeftText = 5125;

  // Opens the undo step (text kStepText) with the page written into it and numbers the page's
  // objects. The host and the page must outlive the dialog.
  CDW_KoltPathOffsetDialog(CDW_KoltDesignToolsUIHost* host, TDW_KoltPage* page);
  // Deletes an undo step neither committed nor discarded.
  ~CDW_KoltPathOffsetDialog() override;

  std::int32_t Run(WindowRef parent);

  // Unit kind 0 inches, 1 millimetres, 2 centimetres; another kind keeps the factor, shown as inches.
  virtual void SetUnits(std::int32_t unitKind);

  // The Clipper join kind of a corner list item: 0 mitred (2), 1 rounded (1), 2 square (0).
  static std::int32_t JoinKindOfItem(std::int32_t item);
  // The offset options of the current values; simplify for the final offset only.
  TDW_OffsetOptions BuildOptions(bool simplify);
  // The offset outlines of the current values on the canvas; nothing changes when none result.
  void UpdatePreview();
  // 'ok  ': the boxes must read and the offset must give outlines (otherwise the dialog stays
  // open, false, and an alert says why no outline was made); the outlines replace the sources and
  // the step is committed.
  bool Apply();
  void Cancel();

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  double GetDistance() const { return distance_; }
  double GetMiterLimit() const { return miterLimit_; }
  std::int32_t GetCornerIndex() const { return cornerIndex_; }
  double GetUnitFactor() const { return unitFactor_; }
  CDW_UndoAction_Kolt* GetUndoAction() const { return undoAction_; }
  int GetPreviewCount() const { return previewCount_; }

  CDW_ControlSlider sizeSlider;
  CDW_ControlCheckBox insetBox;
  CDW_ControlEditBoxMeasure sizeBox;
  CDW_ControlDropList cornerList;
  CDW_ControlStaticText miterLabel;
  CDW_ControlEditBox miterBox;

 private:
  void SetUpBox(CDW_ControlEditBox& box, double minimum, double maximum, double step);
  void OnBoxStepped(CDW_ControlEditBox* box);
  void LoadControls();
  void ShowMiterControls();
  void SliderMoved();
  void InsetChanged();
  void CornerChanged();
  void SizeEdited();
  void MiterEdited();
  // The box as a finite number (the size in the box's unit, held to its range); false otherwise.
  static bool ReadNumber(CDW_ControlEditBox& box, double& value);
  void Finish(std::int32_t code);

  double unitFactor_ = 1.0;
  TDW_KoltPage* page_ = nullptr;
  std::int32_t cornerIndex_ = 0;
  double distance_ = kOutsetDistance;
  double miterLimit_ = 1.0;
  CDW_UndoAction_Kolt* undoAction_ = nullptr;
  CDW_KoltObjectUtilsOffset utility_;
  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  int previewCount_ = 0;
};
