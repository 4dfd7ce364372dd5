// The custom material size window "IDD_CUSTOM_MATERIAL_SIZE": a width and a height in inches for
// the material drawn on the mat. It edits two integers (thousandths of an inch) that the caller
// owns and writes them back only when OK is pressed with both values from 2 to 40 inches; other
// values keep the window open without a message. The box 'eMtw' carries the height and 'eMth' the
// width. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltCustomMaterialSizeDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2158;
  static constexpr double kMinimumInches = 2.0;
  static constexpr double kMaximumInches = 40.0;
  // Digits and at most one decimal point, no sign.
  static constexpr std::uint32_t kDecimalFilter = 6;

  // width and height are borrowed: the caller's material size in thousandths of an inch.
  CDW_KoltCustomMaterialSizeDialog(std::int32_t* width, std::int32_t* height);
  ~CDW_KoltCustomMaterialSizeDialog() override;

  bool OnInitDialog() override;
  // 'ok  ' and 'not!' are handled (true); every other command is left to the base (false).
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  CDW_ControlEditBox& HeightBox() { return heightBox_; }
  CDW_ControlEditBox& WidthBox() { return widthBox_; }

  // Thousandths to inches and back; inches are truncated toward zero.
  static double ThousandthsToUnits(std::int32_t value);
  static std::int32_t UnitsToThousandths(double inches);

 private:
  CDW_ControlEditBox heightBox_;  // 'eMtw'
  CDW_ControlEditBox widthBox_;   // 'eMth'
  std::int32_t* width_;
  std::int32_t* height_;
};
