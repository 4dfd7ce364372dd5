// The PLT export options window "IDD_EXPORT_PLT_OPTIONS": origin corner, plotter units per inch,
// curve quality, pen width and velocity of an export options record (not owned). OK reads the
// boxes back into the record; a box that does not hold a usable number keeps the record's value
// (units per inch must lie within 1-100000). Cancel leaves the record as it was. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_Dialog.h"

struct TDW_ExportOptions;

class CDW_KoltExportPltOptionsDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2223;
  static constexpr const char* kWindowName = "IDD_EXPORT_PLT_OPTIONS";

  explicit CDW_KoltExportPltOptionsDialog(TDW_ExportOptions* options) : options_(options) {}
  ~CDW_KoltExportPltOptionsDialog() override = default;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // The record into the controls, and the controls back into the record.
  void WriteControls();
  void ReadControls();

  CDW_ControlDropList originList;
  CDW_ControlEditBox unitsBox;
  CDW_ControlDropList qualityList;
  CDW_ControlEditBox penWidthBox;
  CDW_ControlEditBox velocityBox;

 private:
  TDW_ExportOptions* options_;  // not owned
};
