/*
 * Moves the freehand smoothing, the brush width and the eraser's width, shape and keep-closed
 * switch between footer controls and the settings record. Each section fills its controls in
 * UpdateFromSettings and writes edits back from OnFocusChange or OnCommand. The eraser reuses the
 * brush's width handling and only redirects it through WidthSetting to its own preference, so a
 * change to the brush code affects both tools.
 */
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolStroke.h"

#include <cmath>

#include "framework/TDW_AppSettings.h"

// ---- freehand -------------------------------------------------------------------------------

bool CDW_KoltFooterSectionUI_ToolFreehand::BindControls() {
  BindControl(kSmoothBox, smooth_);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolFreehand::InitControls() {
  smooth_.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  smooth_.InstallKeyFilter(this, 0xFFFF);
  smooth_.AttachArrows(0, 100, 1);
  smooth_.Stepped.Add(this, &CDW_KoltFooterSectionUI_ToolFreehand::OnValueCommitted);
  return true;
}

void CDW_KoltFooterSectionUI_ToolFreehand::UpdateFromSettings() {
  const double smooth = GetAppSettings().freehandSmooth;
  // The clamp comes before the cast because converting a double outside the range of int is
  // undefined; an infinite or NaN preference shows as 0.
  smooth_.SetInt(std::isfinite(smooth) ? static_cast<int>(std::fmax(-1e9, std::fmin(1e9, smooth))) : 0, true);
}

void CDW_KoltFooterSectionUI_ToolFreehand::OnValueCommitted(CDW_ControlEditBox* box) {
  // An arrow step is treated as if the box had just lost the focus, so stepping and typing share
  // one path to the settings.
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

bool CDW_KoltFooterSectionUI_ToolFreehand::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr || previous != smooth_.GetControl()) return false;
  int value = 0;
  // The curve fit takes a smoothing of 0 to 100.
  if (!ReadTypedCount(smooth_, 0, 100, value)) return false;
  // The accepted number is written back so that the box shows exactly what is stored, even when
  // the typed text was outside 0 to 100.
  smooth_.SetInt(value, true);
  GetAppSettings().freehandSmooth = value;
  return true;
}

// ---- brush ----------------------------------------------------------------------------------

bool CDW_KoltFooterSectionUI_ToolBrush::BindControls() {
  BindControl(kWidthBox, width_);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolBrush::InitControls() {
  width_.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  width_.InstallKeyFilter(this, 0xFFFF);
  width_.AttachArrows(0.1, 99999, 0.25);
  width_.Stepped.Add(this, &CDW_KoltFooterSectionUI_ToolBrush::OnValueCommitted);
  return true;
}

// Returns a reference, since the same call serves for reading in ShowWidth and for storing in
// OnFocusChange. An override changes which preference both of them use.
double& CDW_KoltFooterSectionUI_ToolBrush::WidthSetting() { return GetAppSettings().brushThick; }

void CDW_KoltFooterSectionUI_ToolBrush::ShowWidth() { width_.SetDouble(WidthSetting() * unitFactor_, 0, 3, true); }

void CDW_KoltFooterSectionUI_ToolBrush::UpdateFromSettings() {
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  ReadDocumentUnit(unitFactor_, unit);
  width_.SetUnit(unit, false);
  // Has to follow ReadDocumentUnit and SetUnit, because ShowWidth multiplies by unitFactor_ and
  // would otherwise show the width in the previous unit.
  ShowWidth();
}

void CDW_KoltFooterSectionUI_ToolBrush::OnValueCommitted(CDW_ControlEditBox* box) {
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

bool CDW_KoltFooterSectionUI_ToolBrush::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr || previous != width_.GetControl()) return false;
  // An empty box counts as not handled: the stored width stays and the box is not refilled.
  if (width_.GetTextLength() == 0) return false;
  double value = 0;
  // Text that cannot be read becomes 0 and so takes the same restoring branch as a zero or
  // negative width. With a factor of 2.54, a typed 5.08 is stored as 2 inches.
  const double inches = ReadTypedNumber(width_, value) ? value / unitFactor_ : 0;
  if (inches > 0 && std::isfinite(inches))
    WidthSetting() = inches;
  else
    ShowWidth();
  return true;
}

// ---- eraser ---------------------------------------------------------------------------------

double& CDW_KoltFooterSectionUI_ToolErase::WidthSetting() { return GetAppSettings().eraseThick; }

bool CDW_KoltFooterSectionUI_ToolErase::BindControls() {
  CDW_KoltFooterSectionUI_ToolBrush::BindControls();
  BindControl(kShapeList, shape_);
  BindControl(kKeepClosedBox, keepClosed_);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolErase::InitControls() {
  CDW_KoltFooterSectionUI_ToolBrush::InitControls();
  // Clearing first keeps a repeated call from doubling the entries. The order of the two items
  // matters, because eraseShape stores the position in this list.
  shape_.RemoveAll();
  shape_.AddItemById(kRoundShapeText);
  shape_.AddItemById(kSquareShapeText);
  return true;
}

void CDW_KoltFooterSectionUI_ToolErase::UpdateFromSettings() {
  CDW_KoltFooterSectionUI_ToolBrush::UpdateFromSettings();
  const TDW_AppSettings& settings = GetAppSettings();
  shape_.SetSelection(settings.eraseShape);
  keepClosed_.SetChecked(settings.eraseKeepClosed, true);
}

bool CDW_KoltFooterSectionUI_ToolErase::OnCommand(std::uint32_t id, EventRef*) {
  if (id == kShapeList) {
    const int index = shape_.GetSelection();
    // A negative index means that no item is selected; the stored shape is then kept, though the
    // command still counts as handled.
    if (index >= 0) GetAppSettings().eraseShape = index;
    return true;
  }
  if (id == kKeepClosedBox) {
    GetAppSettings().eraseKeepClosed = keepClosed_.IsChecked();
    return true;
  }
  return false;
}
