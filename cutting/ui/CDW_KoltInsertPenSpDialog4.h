// The insert-pen prompt of a cut run with the material controls: the user may adjust the values of
// the pen's tool before the pen job is sent. Only the pen's tool is shown; pen presets are listed.
// Run as "IDD_INSERT_PEN4" (or "IDD_INSERT_PEN4_KNKFORCE"); results as the base prompt's.
// Main thread only.
#pragma once

#include <cstdint>

#include "cutting/ui/CDW_KoltCutSettingsMaterialControls4.h"
#include "cutting/ui/CDW_KoltInsertPenDialog.h"

class CDW_KoltCutter;
class TDW_KoltDocument;

class CDW_KoltInsertPenSpDialog4 : public CDW_KoltInsertPenDialog,
                                   public CDW_KoltCutSettingsMaterialControls4 {
 public:
  static constexpr std::int32_t kDialogId = 2160;

  // toolIndex: the tool the pen goes into (the pen record carries none).
  CDW_KoltInsertPenSpDialog4(const TDW_Pen& pen, TDW_KoltDocument* document, CDW_KoltCutter* cutter,
                             int toolIndex = 0);

  bool OnInitDialog() override;
  using CDW_KoltCutSettingsMaterialControls4::OnCommand;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void LoadControls() override;
  bool SaveControls() override;

  int GetToolIndex() const { return toolIndex_; }

 private:
  int toolIndex_;
};
