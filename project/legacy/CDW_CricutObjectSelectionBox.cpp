/*
 * Builds a closed outline in em units with a grip on each point, then places both in legacy units.
 * BuildOutline fixes the em positions, and Update recomputes the placed positions from them, so
 * repeated updates do not add up. GetExtents reads the placed grips and so relies on an earlier
 * BuildOutline and Update.
 */
#include "project/legacy/CDW_CricutObjectSelectionBox.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kCricutBoxEm = 1024.0;
// Grips sit this far outside the owner's rectangle (inches).
constexpr double kCricutGripMargin = 0.2;

}  // namespace

CDW_CricutObjectSelectionBox::CDW_CricutObjectSelectionBox() {
  kind_ = kCricutKindSelectionBox;
  w_ = h_ = 1.0;
  emAspectW_ = emAspectH_ = 1.0;
  unitFactor_ = kCricutUnitsPerInch / kCricutBoxEm;
}

CDW_CricutObjectSelectionBox::~CDW_CricutObjectSelectionBox() = default;

void CDW_CricutObjectSelectionBox::ClearOutlines() { CDW_CricutObject::ClearOutlines(); }

void CDW_CricutObjectSelectionBox::ResetUnitFactor() { unitFactor_ = kCricutUnitsPerInch / kCricutBoxEm; }

void CDW_CricutObjectSelectionBox::BuildOutline(double scaleX, double scaleY) {
  ClearOutlines();
  outlines_.push_back(std::make_unique<TDW_CricutPath>());
  currentContour_ = outlines_.back().get();
  const double a = 512 * scaleX;
  const double b = 512 * scaleY;
  // The ninth point repeats the first, which closes the outline. With both scales 1, a is 512 and
  // the far corner lies at 1024, 1024.
  const double corners[kGripCount][2] = {{0, 0},     {a, 0},     {2 * a, 0}, {2 * a, b}, {2 * a, 2 * b},
                                         {a, 2 * b}, {0, 2 * b}, {0, b},     {0, 0}};
  grips_.clear();
  for (const auto& c : corners) {
    AddPoint(c[0], c[1], TDW_CricutPoint::kLine);
    TDW_CricutPoint grip;
    grip.x = grip.emX = CricutFloat(c[0]);
    grip.y = grip.emY = CricutFloat(c[1]);
    grips_.push_back(grip);
  }
  currentContour_ = nullptr;
  refW_ = w_;
  refH_ = h_;
}

// PlaceGrips rewrites the grips from their em positions, so the parent's turn has to come after it
// and is applied once per update.
void CDW_CricutObjectSelectionBox::Update() {
  const double a = emAspectW_ * 512;
  const double b = emAspectH_ * 512;
  ApplyTransform(a, b);
  PlaceGrips(a, b);
  RotateGripsWithParent();
}

void CDW_CricutObjectSelectionBox::PlaceGrips(double a, double b) {
  ResetExtents();
  // The margin counts on both sides. With width 1, aspect 1 and x 0, 1024 em become 56 * 1.4 =
  // 78.4 units, so unturned grips run from -11.2 to 67.2.
  const double sx = unitFactor_ * (w_ + 2 * kCricutGripMargin) / emAspectW_;
  const double sy = unitFactor_ * (h_ + 2 * kCricutGripMargin) / emAspectH_;
  const double ra = angle_ * std::numbers::pi / 180.0;
  const double rs = skew_ * std::numbers::pi / 180.0;
  const double tx = kCricutUnitsPerInch * (x_ - kCricutGripMargin) + sx * a;
  const double ty = kCricutUnitsPerInch * (y_ - kCricutGripMargin) + sy * b;
  for (TDW_CricutPoint& g : grips_) {
    const double dx = (g.emX - a) * sx;
    const double dy = (g.emY - b) * sy;
    // X uses the angle and Y the skew, so the grips turn rigidly only while both are equal.
    const double X = dx * std::cos(ra) - dy * std::sin(ra) + tx;
    const double Y = dx * std::sin(rs) + dy * std::cos(rs) + ty;
    g.x = CricutFloat(X);
    g.y = CricutFloat(Y);
    ExtendBounds(X, Y);
  }
}

void CDW_CricutObjectSelectionBox::RotateGripsWithParent() {
  if (parent_ == nullptr) return;
  const double rp = parent_->GetAngle() * std::numbers::pi / 180.0;
  const double rq = parent_->GetSkew() * std::numbers::pi / 180.0;
  // The pivot is the middle of the parent's size without its position, because the grips are kept
  // relative to the parent's origin; GetExtents adds the ancestors' positions.
  const double cx = kCricutUnitsPerInch * parent_->GetWidth() / 2;
  const double cy = kCricutUnitsPerInch * parent_->GetHeight() / 2;
  for (TDW_CricutPoint& g : grips_) {
    const double dx = g.x - cx;
    const double dy = g.y - cy;
    g.x = CricutFloat(dx * std::cos(rp) - dy * std::sin(rp) + cx);
    g.y = CricutFloat(dx * std::sin(rq) + dy * std::cos(rq) + cy);
  }
}

void CDW_CricutObjectSelectionBox::GetExtents(double& minX, double& minY, double& maxX, double& maxY) const {
  minX = minY = 99999;
  maxX = maxY = 0;
  const double ox = kCricutUnitsPerInch * SumAncestorX();
  const double oy = kCricutUnitsPerInch * SumAncestorY();
  bool first = true;
  for (const TDW_CricutPoint& g : grips_) {
    const double x = g.x + ox;
    const double y = g.y + oy;
    // The first grip replaces the start values; otherwise a frame wholly at negative x would
    // report maxX 0. Without grips the start values remain, an inverted box.
    if (first) {
      minX = maxX = x;
      minY = maxY = y;
      first = false;
      continue;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
}

CDW_CricutObject* CDW_CricutObjectSelectionBox::HitTestAt(std::int32_t x, std::int32_t y) {
  return ContainsPointInOutline(x, y) ? this : nullptr;
}
