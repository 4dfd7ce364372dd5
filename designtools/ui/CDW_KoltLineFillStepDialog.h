// What the line fill and pierce dialogs share: an undo step that records the appearance of every
// selected object when the dialog is made (so that Cancel puts back whatever the previews set),
// the spacing box 'eSpc' in the document's unit, and closing with the step committed or undone.
// Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltDesignToolsUIHost;
class CDW_KoltObject;
class CDW_UndoAction_Kolt;
class TDW_ObjectRecord;
class TDW_ObjectSelection;

class CDW_KoltLineFillStepDialog : public CDW_Dialog {
 public:
  // The smallest spacing either dialog takes, inches: a smaller one would make endless lines or points.
  static constexpr double kMinimumSpacing = 0.001;

  // Deletes an undo step still held.
  ~CDW_KoltLineFillStepDialog() override;

  std::int32_t Run(WindowRef parent);

  // Reads the controls and, when they are accepted, sets the effect on every selected object;
  // false (nothing set) when a value is refused.
  virtual bool Preview() = 0;

  // 'bPrv' previews, 'ok  ' previews and commits unless refused, 'not!' cancels; all answer true.
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  CDW_UndoAction_Kolt* GetUndoAction() const { return undoAction_; }
  double GetUnitFactor() const { return unitFactor_; }

  CDW_ControlEditBoxMeasure spacingBox;

 protected:
  enum class Reading { kEmpty, kTaken, kRefused };

  // Opens the step labelled with the string table text. The host and the selection (may be null:
  // nothing to change) must outlive the dialog.
  CDW_KoltLineFillStepDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection, int labelText,
                             const char* nibName, std::int32_t dialogId);

  // 'eSpc': unsigned decimals, key filter, arrows 0.001 to 99 by 0.1, stepping reported to
  // OnFocusChange; then the document's unit.
  void SetUpSpacingBox();
  void ShowSpacing(double inches);
  // The box in inches: empty, taken, or refused (not a number, not finite, below kMinimumSpacing).
  Reading ReadSpacing(double& inches);
  // The settings record of the first selected object (or child of one) that has one, by getter.
  const TDW_ObjectRecord* FirstRecord(const TDW_ObjectRecord* (CDW_KoltObject::*getter)() const) const;
  // 'ok  ' commits the step, anything else undoes and drops it; then the dialog ends.
  void CloseWith(std::int32_t code);

  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  TDW_ObjectSelection* selection_ = nullptr;

 private:
  void OnSpacingStepped(CDW_ControlEditBox* box);

  CDW_UndoAction_Kolt* undoAction_ = nullptr;
  const char* nibName_;
  std::int32_t dialogId_;
  double unitFactor_ = 1.0;
};
