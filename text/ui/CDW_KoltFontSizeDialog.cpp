// The font size dialog.
#include "text/ui/CDW_KoltFontSizeDialog.h"

#include "text/TDW_TextFont.h"

// Edits the size held by a text format, converting between the format's inches and the unit shown
// in the box. SetUnit picks the factor, which is multiplied in for display and divided out again
// on confirming. The format is not owned and is written only when the user confirms, so cancelling
// leaves it untouched.
CDW_KoltFontSizeDialog::CDW_KoltFontSizeDialog(std::int32_t documentUnit, TDW_TextFont* format)
    : documentUnit_(documentUnit), format_(format != nullptr ? format : &CurrentTextFormat()) {}

bool CDW_KoltFontSizeDialog::OnInitDialog() {
  BindControl(FourCC("eSiz"), sizeBox_);
  sizeBox_.SetInputFilter(6);  // digits and one decimal point
  sizeBox_.InstallKeyFilter(this, 0xFFFF);
  // The unit must be set before the size is shown, since the next line uses its factor: 0.5 inch
  // in millimetres appears as 12.7.
  SetUnit(documentUnit_);
  sizeBox_.SetDouble(format_->GetSize() * unitFactor_, 0, 3, true);
  return true;
}

void CDW_KoltFontSizeDialog::SetUnit(std::int32_t unit) {
  switch (unit) {
    case kUnitInches:
      unitFactor_ = 1.0;
      sizeBox_.SetUnit(CDW_ControlEditBoxMeasure::kUnitInch, false);
      break;
    case kUnitMillimetres:
      unitFactor_ = 25.4;
      sizeBox_.SetUnit(CDW_ControlEditBoxMeasure::kUnitMm, false);
      break;
    case kUnitCentimetres:
      unitFactor_ = 2.54;
      sizeBox_.SetUnit(CDW_ControlEditBoxMeasure::kUnitCm, false);
      break;
    default:
      sizeBox_.SetUnit(CDW_ControlEditBoxMeasure::kUnitInch, false);
      break;
  }
}

bool CDW_KoltFontSizeDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  if (id == FourCC("not!")) return EndDialog(kDialogResultCancel);
  if (id == FourCC("ok  ")) {
    double value = 0;
    if (!sizeBox_.GetDoubleChecked(value)) return true;  // an empty box does nothing
    // An entry of 12.7 with factor 25.4 is stored as 0.5. When SetSize refuses the value, the
    // dialog stays open for another try.
    if (format_->SetSize(value / unitFactor_)) EndDialog(kDialogResultOk);
    return true;
  }
  return false;
}

bool CDW_KoltFontSizeDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (previousControl == nullptr || previousControl != sizeBox_.GetControl()) return false;
  double value = 0;
  // Dividing and multiplying by the same factor keeps the typed value, apart from rounding; the
  // effect is that the box's text is written afresh when focus leaves it.
  if (sizeBox_.GetDoubleChecked(value)) sizeBox_.SetDouble(value / unitFactor_ * unitFactor_, 0, 3, true);
  return true;
}
