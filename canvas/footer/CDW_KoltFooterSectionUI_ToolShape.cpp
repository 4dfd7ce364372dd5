/*
 * Moves shape options between the footer's controls and the settings record. A stepped box is
 * treated as a box that was just left, so both events run through OnFocusChange, which reads the
 * text, checks or clamps it, stores it and then notifies the tool. Storing comes first so that the
 * tool finds the new value when it is told. Settings hold a fraction for the star's radius and
 * inches for lengths, while boxes show percentages and document units, so the unit factor must be
 * current before a length is shown or read.
 */
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolShape.h"

#include <algorithm>
#include <cmath>

#include "document/TDW_KoltDocument.h"
#include "framework/TDW_AppSettings.h"

// ---- star -----------------------------------------------------------------------------------

bool CDW_KoltFooterSectionUI_ToolShapeStar::BindControls() {
  BindControl(kPointsBox, points_);
  BindControl(kRadiusSlider, slider_);
  BindControl(kRadiusBox, radius_);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolShapeStar::InitControls() {
  points_.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  points_.InstallKeyFilter(this, 0xFFFF);
  points_.AttachArrows(kFooterMinimumCount, kFooterMaximumCount, 1);
  points_.Stepped.Add(this, &CDW_KoltFooterSectionUI_ToolShapeStar::OnValueCommitted);
  radius_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  radius_.InstallKeyFilter(this, 0xFFFF);
  radius_.AttachArrows(1, 100, 1);
  radius_.Stepped.Add(this, &CDW_KoltFooterSectionUI_ToolShapeStar::OnValueCommitted);
  slider_.SetRange(0, 100, true);
  return true;
}

void CDW_KoltFooterSectionUI_ToolShapeStar::UpdateFromSettings() {
  const TDW_AppSettings& settings = GetAppSettings();
  points_.SetInt(settings.shapeStarPts, true);
  radius_.SetUnit(CDW_ControlEditBoxMeasure::kUnitPercent, false);
  radius_.SetDouble(settings.shapeStarRadius * 100, 0, 2, true);
  // The slider has whole steps and the cast drops the fraction: 38.5 percent puts it at 38, while
  // the box is given 38.5.
  slider_.SetValue(static_cast<int>(settings.shapeStarRadius * 100), true);
}

bool CDW_KoltFooterSectionUI_ToolShapeStar::OnCommand(std::uint32_t id, EventRef*) {
  if (id != kRadiusSlider) return false;
  const int value = std::clamp(slider_.GetValue(), 0, 100);
  radius_.SetDouble(value, 0, 2, true);
  // Dividing by 100.0 keeps the fraction, 45 giving 0.45; an integer division would give 0 for
  // every value below 100.
  GetAppSettings().shapeStarRadius = value / 100.0;
  NotifyTool();
  return true;
}

void CDW_KoltFooterSectionUI_ToolShapeStar::OnValueCommitted(CDW_ControlEditBox* box) {
  // Null stands for the control gaining focus, which OnFocusChange ignores; the box's control is
  // passed as the one that was left.
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

// Compares the control that was left with the two boxes. Text that cannot be read is answered with
// true, but it stays in the box and the setting keeps its value.
bool CDW_KoltFooterSectionUI_ToolShapeStar::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr) return false;
  if (previous == points_.GetControl()) {
    int count = 0;
    if (!ReadTypedCount(points_, kFooterMinimumCount, kFooterMaximumCount, count)) return true;
    // A count outside the arrows' range would give the tool a degenerate or huge star.
    points_.SetInt(count, true);
    GetAppSettings().shapeStarPts = count;
    NotifyTool();
    return true;
  }
  if (previous != radius_.GetControl()) return false;
  double percent = 0;
  if (!ReadTypedNumber(radius_, percent)) return true;
  // The inner points stay between the centre and the outer points.
  percent = std::clamp(percent, 0.0, 100.0);
  // The clamped number is written back so that box, setting and slider agree: 140 typed shows as
  // 100, is stored as 1.0 and moves the slider to 100.
  radius_.SetDouble(percent, 0, 2, true);
  GetAppSettings().shapeStarRadius = percent / 100;
  slider_.SetValue(static_cast<int>(percent), true);
  NotifyTool();
  return true;
}

// ---- polygon --------------------------------------------------------------------------------

bool CDW_KoltFooterSectionUI_ToolShapePolygon::BindControls() {
  BindControl(kCornersBox, corners_);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolShapePolygon::InitControls() {
  corners_.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  corners_.InstallKeyFilter(this, 0xFFFF);
  corners_.AttachArrows(kFooterMinimumCount, kFooterMaximumCount, 1);
  corners_.Stepped.Add(this, &CDW_KoltFooterSectionUI_ToolShapePolygon::OnValueCommitted);
  return true;
}

void CDW_KoltFooterSectionUI_ToolShapePolygon::UpdateFromSettings() {
  corners_.SetInt(GetAppSettings().shapePolyCorners, true);
}

void CDW_KoltFooterSectionUI_ToolShapePolygon::OnValueCommitted(CDW_ControlEditBox* box) {
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

bool CDW_KoltFooterSectionUI_ToolShapePolygon::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr || previous != corners_.GetControl()) return false;
  int count = 0;
  if (!ReadTypedCount(corners_, kFooterMinimumCount, kFooterMaximumCount, count)) return true;
  // Shows the count that is really stored, as a typed 80 is held to 50.
  corners_.SetInt(count, true);
  GetAppSettings().shapePolyCorners = count;
  NotifyTool();
  return true;
}

// ---- rounded rectangle ----------------------------------------------------------------------

bool CDW_KoltFooterSectionUI_ToolShapeRoundRect::BindControls() {
  BindControl(kRadiusBox, radius_);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolShapeRoundRect::InitControls() {
  radius_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  radius_.InstallKeyFilter(this, 0xFFFF);
  radius_.AttachArrows(0.01, 100, 0.1);
  radius_.Stepped.Add(this, &CDW_KoltFooterSectionUI_ToolShapeRoundRect::OnValueCommitted);
  return true;
}

void CDW_KoltFooterSectionUI_ToolShapeRoundRect::UpdateFromSettings() {
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  // unitFactor_ is passed in itself, so a unit that is not known leaves the factor of the last
  // refresh in place. This must run before ShowRadius, which multiplies by it: 0.5 inch shows as
  // 12.7 in a millimetre document.
  ReadDocumentUnit(unitFactor_, unit);
  radius_.SetUnit(unit, false);
  ShowRadius();
}

void CDW_KoltFooterSectionUI_ToolShapeRoundRect::ShowRadius() {
  radius_.SetDouble(GetAppSettings().shapeRrectRadius * unitFactor_, 0, 3, true);
}

void CDW_KoltFooterSectionUI_ToolShapeRoundRect::OnValueCommitted(CDW_ControlEditBox* box) {
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

bool CDW_KoltFooterSectionUI_ToolShapeRoundRect::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr || previous != radius_.GetControl()) return false;
  if (radius_.GetTextLength() == 0) return false;
  double value = 0;
  // Converts the shown length back to inches, 12.7 mm / 25.4 giving 0.5. The -1 makes unreadable
  // text fail the next test just as a negative radius does, so both bring back the stored radius.
  const double inches = ReadTypedNumber(radius_, value) ? value / unitFactor_ : -1;
  // Written as a negated comparison so that NaN is refused too; a plain test for less than 0 would
  // let it through.
  if (!(inches >= 0) || !std::isfinite(inches)) {
    ShowRadius();
    return true;
  }
  GetAppSettings().shapeRrectRadius = inches;
  NotifyTool();
  return true;
}

// ---- spiral ---------------------------------------------------------------------------------

bool CDW_KoltFooterSectionUI_ToolShapeSpiral::BindControls() {
  BindControl(kTurnsBox, turns_);
  BindControl(kDivergenceBox, divergence_);
  BindControl(kInnerRadiusBox, inner_);
  BindControl(kClockwiseBox, clockwise_);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolShapeSpiral::InitControls() {
  struct Box {
    CDW_ControlEditBox* box;
    double minimum, maximum, step;
  };
  // These ranges and steps are for the arrows. Typed values are checked in OnFocusChange, which
  // sets no upper limit, so 80 turns can be typed although the arrows are given 50 as their
  // maximum.
  const Box boxes[] = {{&turns_, 1, 50, 1}, {&divergence_, 0.1, 100, 0.01}, {&inner_, 0, 100, 0.1}};
  for (const Box& b : boxes) {
    b.box->SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
    b.box->InstallKeyFilter(this, 0xFFFF);
    b.box->AttachArrows(b.minimum, b.maximum, b.step);
    b.box->Stepped.Add(this, &CDW_KoltFooterSectionUI_ToolShapeSpiral::OnEditEvent);
  }
  // Fills the boxes during set-up already, which also sets the unit factor before a box can be
  // left.
  UpdateFromSettings();
  return true;
}

// The factor is the number of document units in an inch: an inner radius stored as 0.5 shows as
// 12.7 in millimetres and 1.27 in centimetres. Only the inner radius box gets a unit, as it is the
// spiral's one length.
void CDW_KoltFooterSectionUI_ToolShapeSpiral::SetUnits(std::int32_t unit) {
  std::int32_t boxUnit = CDW_ControlEditBoxMeasure::kUnitInch;
  switch (unit) {
    case 0:
      unitFactor_ = 1.0;
      break;
    case 1:
      unitFactor_ = 25.4;
      boxUnit = CDW_ControlEditBoxMeasure::kUnitMm;
      break;
    case 2:
      unitFactor_ = 2.54;
      boxUnit = CDW_ControlEditBoxMeasure::kUnitCm;
      break;
    default:
      break;
  }
  inner_.SetUnit(boxUnit, false);
}

void CDW_KoltFooterSectionUI_ToolShapeSpiral::UpdateFromSettings() {
  const TDW_KoltDocument* document = GetDocument();
  // Must come before the inner radius is shown below, which uses the factor set here. Without a
  // document the unit is inches.
  SetUnits(document != nullptr ? document->units : 0);
  const TDW_AppSettings& settings = GetAppSettings();
  turns_.SetDouble(settings.spiralTurns, 0, 2, true);
  inner_.SetDouble(settings.spiralStart * unitFactor_, 0, 3, true);
  divergence_.SetDouble(settings.spiralSpacing, 0, 2, true);
  clockwise_.SetChecked(settings.spiralFlag, true);
}

bool CDW_KoltFooterSectionUI_ToolShapeSpiral::OnCommand(std::uint32_t id, EventRef*) {
  if (id != kClockwiseBox) return false;
  GetAppSettings().spiralFlag = clockwise_.IsChecked();
  NotifyTool();
  return true;
}

void CDW_KoltFooterSectionUI_ToolShapeSpiral::OnEditEvent(CDW_ControlEditBox* box) {
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

// First picks the setting, box, factor and limit that belong to the control left, then runs one
// shared path of reading, checking and storing. A new box needs just another branch, but must also
// be bound and hooked up in InitControls.
bool CDW_KoltFooterSectionUI_ToolShapeSpiral::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr) return false;
  TDW_AppSettings& settings = GetAppSettings();
  double* setting = nullptr;
  CDW_ControlEditBox* box = nullptr;
  // A factor of 1 lets values without a unit pass unchanged through the division and
  // multiplication below.
  double factor = 1.0, minimum = 0;
  bool zeroAllowed = false;
  int decimals = 3;
  if (previous == turns_.GetControl()) {
    setting = &settings.spiralTurns;
    box = &turns_;
    decimals = 2;
  } else if (previous == divergence_.GetControl()) {
    setting = &settings.spiralSpacing;
    box = &divergence_;
  } else if (previous == inner_.GetControl()) {
    setting = &settings.spiralStart;
    box = &inner_;
    factor = unitFactor_;
    zeroAllowed = true;
  } else {
    return false;
  }
  if (box->GetTextLength() == 0) return true;
  double typed = 0;
  const bool read = ReadTypedNumber(*box, typed);
  const double value = typed / factor;
  // A failed read is tested first, so the quotient does not count then. With the minimum at 0,
  // zeroAllowed decides the border case: 0 turns is refused, an inner radius of 0 is stored.
  if (!read || !(zeroAllowed ? value >= minimum : value > minimum)) {
    // The stored value is scaled back to the box's unit, so a refused entry in millimetres turns
    // into 12.7 again when 0.5 inch is stored.
    box->SetDouble(*setting * factor, 0, decimals, true);
    return true;
  }
  *setting = value;
  NotifyTool();
  return true;
}
