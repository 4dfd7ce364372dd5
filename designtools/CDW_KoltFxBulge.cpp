/*
 * Warps a design by stretching each point's distance from the box's centre lines to fit four cubic
 * side curves. Update turns the bounds and amounts into a box and limits, builds the curves and
 * only then translates the sources, because the warp calls back into MapPoint, which reads all of
 * these. MapPoint finds the curve opposite a point by a straight probe from the centre line. The
 * settings keep linked sides in step at the time a first side or a link mode is set, so the
 * geometry code reads plain values and knows nothing of links.
 */
#include "designtools/CDW_KoltFxBulge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

constexpr double kBulgeUnits = 96.0;

// A linked second side's amount from the first side's.
double BulgeLinkedAmount(std::int32_t link, double amount) {
  // Amounts count outward on both sides, so opposite signs bend both curves the same way: 0.5 at
  // the top and -0.5 at the bottom move both middles up by half an inch.
  return link == CDW_KoltFxBulgeSettings::kLinkOpposite ? -amount : amount;
}

// Any other mode number counts as not linked.
bool BulgeLinked(std::int32_t link) {
  return link == CDW_KoltFxBulgeSettings::kLinkOpposite || link == CDW_KoltFxBulgeSettings::kLinkSame;
}

bool BulgeStoreAmount(double value, double& amount) {
  if (!std::isfinite(value)) return false;
  amount = value;
  return true;
}

bool BulgeStoreInset(double value, double& inset) {
  // Only NaN has to be refused, since clamp would let it through; an infinite value ends at 0 or
  // 100.
  if (std::isnan(value)) return false;
  inset = std::clamp(value, 0.0, 100.0);
  return true;
}

// First side setters: store, then follow with the linked side.
bool BulgeSetFirstAmount(double value, std::int32_t link, double& first, double& second) {
  // A refused value returns before the linked side is touched, so the pair stays as it was.
  if (!BulgeStoreAmount(value, first)) return false;
  if (BulgeLinked(link)) second = BulgeLinkedAmount(link, first);
  return true;
}

bool BulgeSetFirstInset(double value, std::int32_t link, double& first, double& second) {
  if (!BulgeStoreInset(value, first)) return false;
  if (BulgeLinked(link)) second = first;
  return true;
}

void BulgeSetLink(std::int32_t mode, std::int32_t& link, double firstAmount, double firstInset,
                  double& secondAmount, double& secondInset) {
  link = mode;
  if (!BulgeLinked(mode)) return;
  secondAmount = BulgeLinkedAmount(mode, firstAmount);
  secondInset = firstInset;
}

// The first crossing of the probe from -> to with the curve, as the coordinate the axis names.
bool BulgeProbe(const TDW_BezierSegment& curve, const CDW_PointD& from, const CDW_PointD& to, bool wantY,
                double& hit) {
  std::vector<CDW_PointD> points;
  std::vector<double> parameters;
  // On a miss hit is not written, and MapPoint leaves that coordinate where it was.
  if (curve.Intersect(from, to, points, parameters) < 1 || points.empty()) return false;
  hit = wantY ? points[0].y : points[0].x;
  return true;
}

void BulgeCurveTo(CDW_KoltPathList& list, const TDW_BezierSegment& s) {
  // Each side is a path of its own: top and bottom both run left to right, left and right both top
  // to bottom, so they do not join end to start.
  list.MoveTo(s.p0.x, s.p0.y, 0);
  list.CurveTo(s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.p3.x, s.p3.y);
  list.EndPath(0);
}

}  // namespace

bool CDW_KoltFxBulgeSettings::SetTopAmount(double value) {
  return BulgeSetFirstAmount(value, topBottomLink, topAmount, bottomAmount);
}
bool CDW_KoltFxBulgeSettings::SetTopInset(double value) {
  return BulgeSetFirstInset(value, topBottomLink, topInset, bottomInset);
}
// Changes the bottom only, even when linked; the value lasts until SetTopAmount or a linked mode
// overwrites it.
bool CDW_KoltFxBulgeSettings::SetBottomAmount(double value) { return BulgeStoreAmount(value, bottomAmount); }
bool CDW_KoltFxBulgeSettings::SetBottomInset(double value) { return BulgeStoreInset(value, bottomInset); }
bool CDW_KoltFxBulgeSettings::SetLeftAmount(double value) {
  return BulgeSetFirstAmount(value, leftRightLink, leftAmount, rightAmount);
}
bool CDW_KoltFxBulgeSettings::SetLeftInset(double value) {
  return BulgeSetFirstInset(value, leftRightLink, leftInset, rightInset);
}
bool CDW_KoltFxBulgeSettings::SetRightAmount(double value) { return BulgeStoreAmount(value, rightAmount); }
bool CDW_KoltFxBulgeSettings::SetRightInset(double value) { return BulgeStoreInset(value, rightInset); }

bool CDW_KoltFxBulgeSettings::SetTopBottomLink(std::int32_t mode) {
  BulgeSetLink(mode, topBottomLink, topAmount, topInset, bottomAmount, bottomInset);
  return true;
}

bool CDW_KoltFxBulgeSettings::SetLeftRightLink(std::int32_t mode) {
  BulgeSetLink(mode, leftRightLink, leftAmount, leftInset, rightAmount, rightInset);
  return true;
}

CDW_KoltTranslateCurve_Bulge::CDW_KoltTranslateCurve_Bulge(CDW_KoltFxBulge* effect) : effect_(effect) {}

void CDW_KoltTranslateCurve_Bulge::TranslatePoint(double x, double y, double& outX, double& outY) {
  if (effect_ == nullptr) {
    outX = x;
    outY = y;
    return;
  }
  double mappedX = x, mappedY = y;
  effect_->MapPoint(x, y, mappedX, mappedY);
  KeepUsableWarpPoint(x, y, mappedX, mappedY, outX, outY);
}

CDW_KoltFxBulge::CDW_KoltFxBulge() : warp(this) {}

CDW_KoltFxBulge::~CDW_KoltFxBulge() {
  ClearResults();
  delete envelope_;
}

bool CDW_KoltFxBulge::Update() {
  ClearResults();
  const double k = kBulgeUnits;
  boxLeft_ = bounds_[0] * k;
  boxTop_ = bounds_[1] * k;
  boxRight_ = bounds_[2] * k;
  boxBottom_ = bounds_[3] * k;
  halfWidth_ = (boxRight_ - boxLeft_) * 0.5;
  halfHeight_ = (boxBottom_ - boxTop_) * 0.5;
  centreX_ = boxLeft_ + halfWidth_;
  centreY_ = boxTop_ + halfHeight_;
  // Limits lie the amount outside the box, or inside it for a negative amount: 0.5 inch puts this
  // one 48 units left of the box. MapPoint uses them to end its probes.
  leftLimit_ = boxLeft_ - settings.leftAmount * k;
  topLimit_ = boxTop_ - settings.topAmount * k;
  rightLimit_ = boxRight_ + settings.rightAmount * k;
  bottomLimit_ = boxBottom_ + settings.bottomAmount * k;
  BuildEnvelope();
  return TranslateSources(warp);
}

void CDW_KoltFxBulge::BuildEnvelope() {
  delete envelope_;
  // A cubic's middle takes 3/4 of its handles' offset, hence the 4/3: an amount of 0.5 inch puts
  // the handles 64 units out and the middle 48.
  const double k = kHandleFactor * kBulgeUnits;
  const double L = boxLeft_, T = boxTop_, R = boxRight_, B = boxBottom_;
  // Insets are a percentage of the side they lie on: 25 on a side 200 long places the handles 50
  // from each end.
  const double a = settings.topInset / 100 * (R - L);
  const double b = settings.rightInset / 100 * (B - T);
  const double c = settings.bottomInset / 100 * (R - L);
  const double d = settings.leftInset / 100 * (B - T);
  // The end points stay on the box's corners whatever the settings, so neighbouring curves meet
  // there.
  top_.Set(L, T, L + a, T - k * settings.topAmount, R - a, T - k * settings.topAmount, R, T);
  right_.Set(R, T, R + k * settings.rightAmount, T + b, R + k * settings.rightAmount, B - b, R, B);
  bottom_.Set(L, B, L + c, B + k * settings.bottomAmount, R - c, B + k * settings.bottomAmount, R, B);
  left_.Set(L, T, L - k * settings.leftAmount, T + d, L - k * settings.leftAmount, B - d, L, B);
  envelope_ = new CDW_KoltPathList(nullptr);
  for (const TDW_BezierSegment* s : {&top_, &right_, &bottom_, &left_}) BulgeCurveTo(*envelope_, *s);
  envelope_->RecomputeAllBounds();
}

void CDW_KoltFxBulge::MapPoint(double x, double y, double& outX, double& outY) const {
  const double cx = centreX_, cy = centreY_;
  outX = x;
  outY = y;
  double hit = 0;
  // A flat box has no side to bend along that axis (and the ratio would divide by zero).
  if (halfHeight_ > 0) {
    // The probe is upright through x and starts on the centre line. With cy = 100, a half height
    // of 50 and a hit at 26, y = 75 lies halfway out and goes to 100 + (26 - 100) * 25 / 50 = 63.
    // A point on the centre line takes neither branch and keeps its y.
    if (y < cy && BulgeProbe(top_, {x, cy}, {x, topLimit_ - kProbeReach}, true, hit))
      outY = cy + (hit - cy) * (cy - y) / halfHeight_;
    else if (y > cy && BulgeProbe(bottom_, {x, cy}, {x, bottomLimit_ + kProbeReach}, true, hit))
      outY = cy + (hit - cy) * (y - cy) / halfHeight_;
  }
  if (halfWidth_ > 0) {
    // Probes at the original y, not at outY, so the two axes are worked out independently and
    // their order does not matter.
    if (x < cx && BulgeProbe(left_, {cx, y}, {leftLimit_ - kProbeReach, y}, false, hit))
      outX = cx + (hit - cx) * (cx - x) / halfWidth_;
    else if (x > cx && BulgeProbe(right_, {cx, y}, {rightLimit_ + kProbeReach, y}, false, hit))
      outX = cx + (hit - cx) * (x - cx) / halfWidth_;
  }
}

CDW_KoltObjectGroup* CDW_KoltFxBulge::BuildResult() {
  CDW_KoltObjectGroup* group = CDW_KoltFx::BuildResult();
  // There is no envelope before the first Update, and then the group holds only what the base
  // class built.
  if (envelope_ != nullptr) {
    auto* outline = new CDW_KoltObjectShape;
    outline->ReplacePaths(envelope_, 0);
    // Set on the outline alone, so the warped shapes keep their own fill.
    outline->SetFillType(kFillNone);
    group->AddChild(outline);
  }
  return group;
}
