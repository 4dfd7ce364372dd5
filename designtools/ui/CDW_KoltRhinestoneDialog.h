// The rhinestone dialog ("IDD_RHINESTONE"): a stone from the palette, a size typed or picked from
// the chart of standard SS/PP stone sizes, a spacing and outline or fill placement for the
// selected objects. 'bPrv' lays the stones out on the canvas and shows their count; OK makes one
// undo step "Rhinestones" whose undo puts every object's former settings back; Cancel puts them
// back and leaves the history as it was. A size or spacing box that does not read as a number is
// reported and OK stays open. Made with the main window and the current page's selection, run
// modally, deleted afterwards. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/CDW_String.h"
#include "designtools/ui/CDW_KoltControlRhinestoneStones.h"
#include "document/TDW_RhinestoneSettings.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlListView.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltDesignToolsUIHost;
class CDW_KoltObject;
class CDW_UndoAction_Kolt;
class TDW_ObjectSelection;
class TDW_Stone;

// One row of the stone size chart: the size the size box takes and the four column texts.
struct TDW_StoneSizeRow {
  double size = 0.0;  // millimetres
  CDW_String ss;
  CDW_String pp;
  CDW_String mm;
  CDW_String inch;
};

class CDW_KoltRhinestoneDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2137;
  static constexpr const char* kNibName = "IDD_RHINESTONE";
  static constexpr int kStepLabelText = 4093;
  static constexpr int kSsHeaderText = 1169;
  static constexpr int kPpHeaderText = 1170;
  static constexpr int kValueAlertTitle = 10001;
  static constexpr int kValueRefusedText = 4172;
  // Shown after the count when a layout stopped at the most stones one build places.
  static constexpr int kCapReachedText = 4173;

  // Opens the undo step with an appearance item for every selected object. The host and the
  // selection must outlive the dialog; either may be null.
  CDW_KoltRhinestoneDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);
  // Deletes an undo step still held.
  ~CDW_KoltRhinestoneDialog() override;

  std::int32_t Run(WindowRef parent);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // Shows the settings (the defaults for null); without a stone, stone 0 of catalogue 0.
  virtual void LoadSettings(const TDW_RhinestoneSettings* settings);
  virtual int GetSelectedSizeRow();
  // Selects the row (none for -1) without touching the size box.
  virtual void SelectSizeRow(int row);
  // The size box takes the chosen row's size.
  virtual void OnSizeRowChosen();
  // The first row whose size is at least the size; -1 above the chart (or for no number).
  virtual int FindSizeRow(double size) const;
  // OK: false (after telling the user) when a box does not read as a number; true otherwise,
  // having applied the settings unless there is no stone at all.
  virtual bool ApplySettings();
  // 'bPrv': applies the settings and shows the stone count; false when a box does not read as a
  // number (the user is told) or there is no stone.
  virtual bool PreviewSettings();
  virtual bool IsSizeValid();
  virtual bool IsSpacingValid();

  // The total stones of the selection, and whether any of its layouts stopped at the most stones.
  std::size_t GetStoneCount() const;
  bool IsCapReached() const;
  static const std::vector<TDW_StoneSizeRow>& GetSizeRows();
  int GetRefusals() const { return refusals_; }

  CDW_ControlStaticText countLabel;
  CDW_ControlStaticText countText;
  CDW_ControlListView sizeList;
  CDW_ControlEditBox sizeBox;
  CDW_ControlEditBox spacingBox;
  CDW_ControlCheckBox fillBox;
  CDW_KoltControlRhinestoneStones stones;
  CDW_KoltControlRhinestoneStonesScrollView stonesScroll;

 private:
  enum class Reading { kOk, kRefused, kNoStone };
  // The controls into settings.
  Reading ReadSettings(TDW_RhinestoneSettings& settings);
  void Apply(const TDW_RhinestoneSettings& settings);
  void FillSizeList();
  void ShowCount();
  std::size_t CountStones(bool& capped) const;
  void Refuse();
  void CloseWith(std::int32_t code);
  void OnListSelection(CDW_ControlListView* list);

  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  TDW_ObjectSelection* selection_ = nullptr;
  CDW_UndoAction_Kolt* undoAction_ = nullptr;
  int refusals_ = 0;
  bool loading_ = false;
};
