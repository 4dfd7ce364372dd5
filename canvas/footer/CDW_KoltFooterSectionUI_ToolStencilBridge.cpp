/*
 * Connects the bridge width box and the hidden mode box to the stored preferences.
 * UpdateFromSettings reads the document's unit and fills both controls; leaving the width box or
 * stepping its arrows sends the typed width back through OnFocusChange. Both directions share
 * unitFactor_: stored inches are multiplied by it for display and typed values are divided by it,
 * so it has to be read before the box is filled.
 */
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolStencilBridge.h"

#include <cmath>

#include "framework/TDW_AppSettings.h"

bool CDW_KoltFooterSectionUI_ToolStencilBridge::BindControls() {
  BindControl(kWidthBox, width_);
  BindControl(kModeBox, mode_);
  mode_.Show(false);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolStencilBridge::InitControls() {
  width_.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  width_.InstallKeyFilter(this, 0xFFFF);
  width_.AttachArrows(0.1, 99999, 0.25);
  width_.Stepped.Add(this, &CDW_KoltFooterSectionUI_ToolStencilBridge::OnBoxNotify);
  return true;
}

void CDW_KoltFooterSectionUI_ToolStencilBridge::UpdateFromSettings() {
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  ReadDocumentUnit(unitFactor_, unit);
  width_.SetUnit(unit, false);
  const TDW_AppSettings& settings = GetAppSettings();
  width_.SetDouble(settings.stencilWidth * unitFactor_, 0, 3, true);
  mode_.SetChecked(settings.stencilNeg, true);
}

bool CDW_KoltFooterSectionUI_ToolStencilBridge::OnCommand(std::uint32_t id, EventRef*) {
  if (id != kModeBox) return false;
  GetAppSettings().stencilNeg = mode_.IsChecked();
  return true;
}

void CDW_KoltFooterSectionUI_ToolStencilBridge::OnBoxNotify(CDW_ControlEditBox* box) {
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

bool CDW_KoltFooterSectionUI_ToolStencilBridge::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr || previous != width_.GetControl()) return false;
  double value = 0;
  // A bridge needs a width: text that is no positive number is ignored.
  if (width_.GetTextLength() == 0 || !width_.GetDoubleChecked(value)) return true;
  // With a factor of 25.4, a typed 12.7 is stored as 0.5 inches. The finite test below also drops
  // the infinity that a zero factor would give.
  const double inches = value / unitFactor_;
  if (std::isfinite(inches) && inches > 0) GetAppSettings().stencilWidth = inches;
  return true;
}
