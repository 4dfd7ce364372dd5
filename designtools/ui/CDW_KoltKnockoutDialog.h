// The knockout dialog: takes the gap around the top selected object, previews the knockout on the
// canvas (overlay list 2) and on OK replaces the selected objects by it in one undo step. With
// fewer than two selected objects there is no knockout: OK changes nothing and the selection
// stays. The dialog owns its preview result; the canvas only shows it, so the canvas lists are
// emptied (without deleting) before the result is ever deleted. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltDesignToolsUIHost;
class CDW_KoltObject;
class CDW_UndoAction_Kolt;
class TDW_ObjectSelection;

class CDW_KoltKnockoutDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2996;
  static constexpr const char* kNibName = "IDD_KNOCKOUT";
  static constexpr const char* kStepLabel = "FX";
  static constexpr std::int32_t kPreviewList = 2;

  // Opens the undo step. The host and the selection (may be null) must outlive the dialog; the
  // page is renumbered by the caller.
  CDW_KoltKnockoutDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);
  // Takes the preview off the canvas, then deletes it and any undo step still held.
  ~CDW_KoltKnockoutDialog() override;

  std::int32_t Run(WindowRef parent);

  // Reads the box (an empty or unreadable one keeps the offset); true when the offset changed.
  bool ReadOffset();
  // A new knockout of the selection shown on the canvas (nothing shown without one).
  void Preview();
  // Places the knockout in place of the selected objects and commits the step; without a
  // knockout nothing changes. Then the dialog ends with 'ok  '.
  void Apply();

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  double GetOffset() const { return offset_; }
  const CDW_KoltObject* GetPreviewResult() const { return result_; }

  CDW_ControlEditBoxMeasure offsetBox;

 private:
  void DropResult();
  void RunKnockout(std::int32_t previewFlag);
  void ShowOffset(int decimals);

  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  TDW_ObjectSelection* selection_ = nullptr;
  CDW_UndoAction_Kolt* undoAction_ = nullptr;
  CDW_KoltObject* result_ = nullptr;  // owned until placed
  double offset_ = 0.0;
  double unitFactor_ = 1.0;
};
