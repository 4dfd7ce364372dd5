// The move, scale and rotate dialogs of the Object menu ("IDD_OBJECT_MOVE4", "IDD_OBJECT_SCALE4",
// "IDD_OBJECT_ROTATE4"): typed values applied live to the current page's selection. Each dialog
// holds one undo step (transform items) from construction until it closes; OK keeps it when
// something changed, Cancel (or OK without a change) puts every selected object back as it was at
// opening and leaves the history alone.
//
// Made by the main window on its current page, run modally over it and deleted; the window must
// outlive the dialog. Lengths are inches inside, shown in the document's unit. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltObject;
class CDW_KoltWorkspaceUI;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;
class TDW_ObjectSelection;

// What the three dialogs share: the owner, the page, the held step and the mode list.
class CDW_KoltObjectTransformDialog : public CDW_Dialog {
 public:
  ~CDW_KoltObjectTransformDialog() override;

  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // OK keeps the step when the change counter moved; otherwise the selection goes back to its
  // state at opening. Then the owner is told and the dialog ends with the code.
  void CloseWithResult(std::uint32_t code);
  // The typed values on the selection; refresh redraws the canvas.
  virtual void Apply(bool refresh) = 0;

  double GetUnitFactor() const { return unitFactor_; }
  bool HoldsUndoStep() const { return action_ != nullptr; }

 protected:
  CDW_KoltObjectTransformDialog(CDW_KoltWorkspaceUI* owner, int labelText, std::uint32_t applyCommand,
                                std::uint32_t modeCommand);
  // The steps of 'ok  ' before the step is kept (the scale dialog's other pages).
  virtual void BeforeCommit() {}
  virtual void ModeChanged() {}
  // Null without a page.
  TDW_ObjectSelection* Selection() const;
  void SelectionShown();
  // The measure box unit of the document's unit; sets the unit factor.
  std::int32_t DocumentBoxUnit();

  CDW_KoltWorkspaceUI* owner_ = nullptr;  // not owned
  TDW_KoltPage* page_ = nullptr;          // not owned
  CDW_UndoAction_Kolt* action_ = nullptr;  // owned until committed
  std::int32_t mode_ = 0;
  double unitFactor_ = 1.0;

 private:
  std::uint32_t applyCommand_;
  std::uint32_t modeCommand_;
};

class CDW_KoltObjectMoveDialog : public CDW_KoltObjectTransformDialog {
 public:
  static constexpr std::int32_t kDialogId = 2117;
  static constexpr const char* kNibName = "IDD_OBJECT_MOVE4";
  static constexpr int kStepText = 4057;

  explicit CDW_KoltObjectMoveDialog(CDW_KoltWorkspaceUI* owner);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  // Mode 0 moves the selection's top-left corner to (x, y), mode 1 by (x, y) from where it was at
  // opening, so that a repeated Apply does not add up.
  void Apply(bool refresh) override;

  CDW_ControlDropList modeList;
  CDW_ControlEditBoxMeasure xBox;
  CDW_ControlEditBoxMeasure yBox;

 private:
  double openLeft_ = 0;
  double openTop_ = 0;
};

class CDW_KoltObjectScaleDialog : public CDW_KoltObjectTransformDialog {
 public:
  static constexpr std::int32_t kDialogId = 2119;
  static constexpr const char* kNibName = "IDD_OBJECT_SCALE4";
  static constexpr int kStepText = 4059;

  explicit CDW_KoltObjectScaleDialog(CDW_KoltWorkspaceUI* owner);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  // Mode 0 sizes the selection to the typed width and height, mode 1 to percentages of its size at
  // opening; a target of 0 or less keeps the opening size. The top-left corner stays.
  void Apply(bool refresh) override;
  // A box was typed into: its value shown again and, with proportions kept, the other box follows.
  void BoxTyped(bool widthBox);

  double GetCurrentWidth() const { return currentWidth_; }
  double GetCurrentHeight() const { return currentHeight_; }

  CDW_ControlDropList modeList;
  CDW_ControlEditBoxMeasure widthBox;
  CDW_ControlEditBoxMeasure heightBox;
  CDW_ControlCheckBox keepBox;
  CDW_ControlCheckBox allPagesBox;
  CDW_ControlCheckBox eachBox;

 protected:
  void BeforeCommit() override;
  void ModeChanged() override;

 private:
  using Bounds = std::array<double, 4>;  // left, top, right, bottom (inches)
  void FillBounds(const TDW_ObjectSelection& selection);
  // Each object sized by itself from its own opening bounds.
  void ScaleEach(TDW_ObjectSelection& selection);
  void ShowCurrentSize();
  void SetBoxRanges();

  std::map<CDW_KoltObject*, Bounds> bounds_;  // objects not owned
  double openWidth_ = 0;
  double openHeight_ = 0;
  double openLeft_ = 0;
  double openTop_ = 0;
  double currentWidth_ = 0;
  double currentHeight_ = 0;
};

class CDW_KoltObjectRotateDialog : public CDW_KoltObjectTransformDialog {
 public:
  static constexpr std::int32_t kDialogId = 2118;
  static constexpr const char* kNibName = "IDD_OBJECT_ROTATE4";
  static constexpr int kStepText = 4060;

  explicit CDW_KoltObjectRotateDialog(CDW_KoltWorkspaceUI* owner);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  // Every Apply starts again from the opening state: mode 0 turns the selection by the angle about
  // its centre, mode 1 turns and skews it.
  void Apply(bool refresh) override;

  CDW_ControlDropList modeList;
  CDW_ControlEditBox angleBox;
  CDW_ControlEditBox skewBox;
  // Shown and hidden with the skew box: a label without its box reads as a fault.
  CDW_Control skewLabel;

 protected:
  void ModeChanged() override;
};

// The values the dialogs remember between two openings (all 0 or off at start); tests reset them.
void ResetTransformDialogMemory();
