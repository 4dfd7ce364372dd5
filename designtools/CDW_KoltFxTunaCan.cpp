/*
 * Bends a design round an upright cylinder and draws the can behind the effect as four lines.
 * Update warps the sources, then lays out the can flat and sends it through the same warp, so that
 * both follow the same curve. The finished outline waits in outline_ until BuildResult turns it
 * into a shape and adds it to the group.
 */
#include "designtools/CDW_KoltFxTunaCan.h"

#include <cmath>
#include <numbers>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"

bool CDW_KoltFxTunaCanSettings::IsValidDiameter(double inches) { return std::isfinite(inches) && inches > 0; }

bool CDW_KoltFxTunaCanSettings::IsValidTilt(double degrees) { return std::isfinite(degrees); }

bool CDW_KoltFxTunaCanSettings::SetTilt(double degrees) {
  if (!IsValidTilt(degrees)) return false;
  tilt = FoldAngleBelowTurn(degrees);
  return true;
}

bool CDW_KoltFxTunaCanSettings::SetDiameter(double inches) {
  if (!IsValidDiameter(inches)) return false;
  diameter = inches;
  return true;
}

CDW_KoltTranslateCurve_TunaCan::CDW_KoltTranslateCurve_TunaCan(CDW_KoltFxTunaCan* effect) : effect_(effect) {}

void CDW_KoltTranslateCurve_TunaCan::TranslatePoint(double x, double y, double& outX, double& outY) {
  const double tilt = effect_ != nullptr ? effect_->settings.tilt : CDW_KoltFxTunaCanSettings::kDefaultTilt;
  const double diameter =
      (effect_ != nullptr ? effect_->settings.diameter : CDW_KoltFxTunaCanSettings::kDefaultDiameter) * 96.0;
  const double radius = diameter / 2.0;
  const double s = std::sin(-tilt * std::numbers::pi / 180.0);
  const double t = (x - center[0]) * kWrapFactor / diameter;
  // The sine keeps x within one radius of the centre however wide the design is. At tilt 30 and a
  // diameter of 2 inches the radius is 96 and s is -0.5, so the centre column rises 48 units; at
  // tilt 0 no row moves.
  const double mappedX = center[0] + radius * std::sin(t);
  const double mappedY = y + s * radius * std::cos(t);
  KeepUsableWarpPoint(x, y, mappedX, mappedY, outX, outY);
}

CDW_KoltFxTunaCan::CDW_KoltFxTunaCan() : warp(this) {}

CDW_KoltFxTunaCan::~CDW_KoltFxTunaCan() { ClearResults(); }

bool CDW_KoltFxTunaCan::Update() {
  ClearResults();
  TranslateSources(warp);
  outline_ = BuildCanOutline();
  // The warp returns a separate list that this pointer takes over; when it returns null, the flat
  // outline stays in use.
  if (std::unique_ptr<CDW_KoltPathList> warped{warp.TranslatePathList(outline_.get(), bounds_)})
    outline_ = std::move(warped);
  return true;
}

std::unique_ptr<CDW_KoltPathList> CDW_KoltFxTunaCan::BuildCanOutline() const {
  constexpr double kRimMargin = 20.0;
  const double left = bounds_[0] * 96.0, top = bounds_[1] * 96.0;
  const double right = bounds_[2] * 96.0, bottom = bounds_[3] * 96.0;
  const double cx = (left + right) / 2;
  const double circumference = settings.diameter * std::numbers::pi * 96.0;
  const double rimTop = top - kRimMargin, rimBottom = bottom + kRimMargin;
  // Laid out as on an unrolled can: two rims one circumference long and two sides a quarter of it
  // from the centre. A diameter of 2 inches gives about 603 units, so the sides stand about 151
  // either side of cx.
  const double lines[4][4] = {
      {cx - circumference / 2, rimTop, cx + circumference / 2, rimTop},
      {cx - circumference / 2, rimBottom, cx + circumference / 2, rimBottom},
      {cx - circumference / 4, rimTop, cx - circumference / 4, rimBottom},
      {cx + circumference / 4, rimTop, cx + circumference / 4, rimBottom},
  };
  auto outline = std::make_unique<CDW_KoltPathList>();
  for (const auto& line : lines) {
    outline->MoveTo(line[0], line[1], CDW_KoltPathList::kEndCloseIfEndsMeet);
    outline->LineTo(line[2], line[3]);
  }
  outline->EndPath(0);
  // Has to come before the warp, which maps single points and could not bend a line known by its
  // two ends alone.
  outline->FlattenPaths(5.0, 1.0, false);
  return outline;
}

CDW_KoltObjectGroup* CDW_KoltFxTunaCan::BuildResult() {
  CDW_KoltObjectGroup* group = CDW_KoltFx::BuildResult();
  if (outline_ != nullptr) {
    auto* can = new CDW_KoltObjectShape;
    can->ReplacePaths(outline_.get(), 0);
    can->SetFillType(0);
    group->AddChild(can);
    // The outline is used up here, so a second call without another Update adds no can.
    outline_.reset();
  }
  return group;
}
