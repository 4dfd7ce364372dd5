// The font size dialog ("IDD_FONT_SIZE"): the user types the text size in the document's measuring
// unit; confirming sets the size of the text format (the current one unless another is given).
// A size of 0 or less is refused and the dialog stays open. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_Dialog.h"

class TDW_TextFont;

class CDW_KoltFontSizeDialog : public CDW_Dialog {
 public:
  static constexpr const char* kWindowName = "IDD_FONT_SIZE";
  static constexpr std::int32_t kDialogId = 2122;
  // Document units: 0 inches, 1 millimetres, 2 centimetres.
  enum : std::int32_t { kUnitInches = 0, kUnitMillimetres = 1, kUnitCentimetres = 2 };

  // format: the text format to set (null: the current text format).
  explicit CDW_KoltFontSizeDialog(std::int32_t documentUnit, TDW_TextFont* format = nullptr);

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void SetUnit(std::int32_t unit);

  double GetUnitFactor() const { return unitFactor_; }
  CDW_ControlEditBoxMeasure& GetSizeBox() { return sizeBox_; }

 private:
  double unitFactor_ = 1.0;  // displayed units per inch
  CDW_ControlEditBoxMeasure sizeBox_;
  std::int32_t documentUnit_;
  TDW_TextFont* format_;
};
