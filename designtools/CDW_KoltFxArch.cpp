/*
 * Bends a design round an ellipse by walking each point's horizontal offset along four quarter
 * arcs and then moving it along the normal. Update takes the radii from the settings, builds and
 * measures the arcs, sends the sources through the warp and builds the guide ellipse last. The
 * warp makes a point relative to its centre and calls back into the effect's MapPoint, which reads
 * the arcs, so these must be ready before a point is translated. BuildResult adds the guide
 * ellipse to the base class's group.
 */
#include "designtools/CDW_KoltFxArch.h"

#include <cmath>
#include <limits>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

constexpr double kArchUnits = 96.0;
// Quarter arcs in walking order: clockwise (forwards) and anticlockwise (backwards).
constexpr int kArchClockwise[4] = {CDW_KoltFxArch::kUpperRight, CDW_KoltFxArch::kLowerRight,
                                   CDW_KoltFxArch::kLowerLeft, CDW_KoltFxArch::kUpperLeft};
// The arcs are stored clockwise, so this order also needs each arc walked from its end to its
// start.
constexpr int kArchAnticlockwise[4] = {CDW_KoltFxArch::kUpperLeft, CDW_KoltFxArch::kLowerLeft,
                                       CDW_KoltFxArch::kLowerRight, CDW_KoltFxArch::kUpperRight};
// A walk that has not ended after this many laps beyond the skipped ones keeps its point.
constexpr int kArchMaxLaps = 3;

bool ArchPositive(double value) { return std::isfinite(value) && value > 0; }

// The outward normal on a quarter arc, from the derivative's magnitudes.
CDW_PointD ArchNormal(int arc, const CDW_PointD& d) {
  // Swapping the components gives the perpendicular; the quadrant alone supplies the signs, so the
  // walking direction does not matter. At the top point the derivative is (d, 0), which gives (0,
  // -d) on the upper right arc: straight up, as y grows downwards.
  const double ax = std::fabs(d.x), ay = std::fabs(d.y);
  switch (arc) {
    case CDW_KoltFxArch::kUpperLeft:
      return {-ay, -ax};
    case CDW_KoltFxArch::kUpperRight:
      return {ay, -ax};
    case CDW_KoltFxArch::kLowerRight:
      return {ay, ax};
    default:
      return {-ay, ax};
  }
}

// Moves point by distance towards direction (nothing for a direction of length 0).
CDW_PointD ArchMoveAlong(const CDW_PointD& point, const CDW_PointD& direction, double distance) {
  const double length = std::hypot(direction.x, direction.y);
  // Written as a negation so that a NaN length also leaves the point alone.
  if (!(length > 0)) return point;
  return {point.x + direction.x / length * distance, point.y + direction.y / length * distance};
}

}  // namespace

bool CDW_KoltFxArchSettings::SetWidth(double value) {
  if (!ArchPositive(value)) return false;
  width = value;
  return true;
}

bool CDW_KoltFxArchSettings::SetHeight(double value) {
  if (!ArchPositive(value)) return false;
  height = value;
  return true;
}

bool CDW_KoltFxArchSettings::SetOffset(double value) {
  if (!std::isfinite(value)) return false;
  offset = value;
  return true;
}

CDW_KoltTranslateCurve_Arch::CDW_KoltTranslateCurve_Arch(CDW_KoltFxArch* effect) : effect_(effect) {}

void CDW_KoltTranslateCurve_Arch::ComputeCenter() {
  // Bounds are left, top, right, bottom in inches: 1 to 3 across with the bottom at 2 gives the
  // centre (192, 192).
  center[0] = (sourceBounds[0] + (sourceBounds[2] - sourceBounds[0]) * 0.5) * kArchUnits;
  center[1] = sourceBounds[3] * kArchUnits;
}

void CDW_KoltTranslateCurve_Arch::TranslatePoint(double x, double y, double& outX, double& outY) {
  outX = x;
  outY = y;
  if (effect_ == nullptr) return;
  double a = x - center[0], b = y - center[1];
  // The same variables serve as input and output, which works because MapPoint copies its inputs
  // before it writes.
  effect_->MapPoint(a, b, a, b);
  KeepUsableWarpPoint(x, y, center[0] + a, center[1] + b, outX, outY);
}

CDW_KoltFxArch::CDW_KoltFxArch() : warp(this) {}

CDW_KoltFxArch::~CDW_KoltFxArch() {
  ClearResults();
  delete ellipse_;
}

void CDW_KoltFxArch::BuildArcs() {
  const double rx = radiusX_, ry = radiusY_, k = kArcHandle;
  arcs_[kUpperLeft].Set(-rx, 0, -rx, -k * ry, -k * rx, -ry, 0, -ry);
  arcs_[kUpperRight].Set(0, -ry, k * rx, -ry, rx, -k * ry, rx, 0);
  arcs_[kLowerRight].Set(rx, 0, rx, k * ry, k * rx, ry, 0, ry);
  arcs_[kLowerLeft].Set(0, ry, -k * rx, ry, -rx, k * ry, -rx, 0);
  // Each arc's length as the walk measures it (its chord sum), so that whole laps can be skipped.
  for (TDW_BezierSegment& arc : arcs_) {
    double t = 0;
    // No arc reaches an infinite length, so the call measures the whole arc; GetCircumference and
    // Walk then read arc.length.
    arc.ParameterAtLength(std::numeric_limits<double>::infinity(), t, false);
  }
}

double CDW_KoltFxArch::GetCircumference() const {
  double sum = 0;
  for (const TDW_BezierSegment& arc : arcs_) sum += arc.length;
  return sum;
}

void CDW_KoltFxArch::BuildEllipse() {
  delete ellipse_;
  // The guide sits about the middle of the bounds, unlike the warp's centre on the bottom edge.
  const double cx = (bounds_[0] + bounds_[2]) / 2 * kArchUnits,
               cy = (bounds_[1] + bounds_[3]) / 2 * kArchUnits;
  ellipse_ = new CDW_KoltPathList(nullptr);
  ellipse_->MoveTo(cx + arcs_[kUpperLeft].p0.x, cy + arcs_[kUpperLeft].p0.y, 0);
  for (const TDW_BezierSegment& s : arcs_)
    ellipse_->CurveTo(cx + s.p1.x, cy + s.p1.y, cx + s.p2.x, cy + s.p2.y, cx + s.p3.x, cy + s.p3.y);
  ellipse_->EndPath(CDW_KoltPathList::kEndClose);
  ellipse_->RecomputeAllBounds();
}

bool CDW_KoltFxArch::Update() {
  ClearResults();
  radiusX_ = settings.width * kArchUnits * 0.5;
  radiusY_ = settings.height * kArchUnits * 0.5;
  BuildArcs();
  TranslateSources(warp);
  BuildEllipse();
  return true;
}

bool CDW_KoltFxArch::Walk(double distance, const int order[4], bool backwards, double& outA, double& outB,
                          double b) {
  double remaining = distance;
  for (int lap = 0; lap < kArchMaxLaps && remaining > 0; ++lap) {
    for (int i = 0; i < 4; ++i) {
      const int index = order[i];
      TDW_BezierSegment& arc = arcs_[index];
      double t = 0;
      // Both calls get the same backwards flag, so that t is read in the direction in which it was
      // found.
      if (arc.ParameterAtLength(remaining, t, backwards)) {
        CDW_PointD point, derivative;
        arc.PointAndDerivativeAt(t, point, derivative, backwards);
        // b is negative above the bottom edge, so -b moves those points outward.
        const CDW_PointD moved = ArchMoveAlong(point, ArchNormal(index, derivative), -b);
        outA = moved.x;
        outB = moved.y;
        return true;
      }
      remaining -= arc.length;
    }
  }
  // outA and outB are untouched here, so the caller's preset values stand.
  return false;
}

void CDW_KoltFxArch::MapPoint(double a, double b, double& outA, double& outB) {
  const double inA = a, inB = b;
  outA = inA;
  outB = inB;
  // The bottom edge's middle needs no walk: it goes to the top point. With a height of 2 inches
  // the radius is 96, so b = -10 becomes -106.
  if (inA == 0) {
    outB = inB - radiusY_;
    return;
  }
  const double circumference = GetCircumference();
  if (!(circumference > 0) || !std::isfinite(circumference) || !std::isfinite(inA)) return;
  double distance = std::fabs(inA);
  // Whole laps end where they began: skip all but one of them so the walk stays short.
  const double laps = std::floor(distance / circumference) - 1;
  // With a circumference of 500, a distance of 1700 gives floor(3.4) - 1 = 2 laps to skip and
  // leaves 700, which Walk covers in its second lap.
  if (laps > 0) distance -= laps * circumference;
  if (inA > 0)
    Walk(distance, kArchClockwise, false, outA, outB, inB);
  else
    Walk(distance, kArchAnticlockwise, true, outA, outB, inB);
}

CDW_KoltObjectGroup* CDW_KoltFxArch::BuildResult() {
  CDW_KoltObjectGroup* group = CDW_KoltFx::BuildResult();
  if (ellipse_ != nullptr) {
    auto* guide = new CDW_KoltObjectShape;
    guide->ReplacePaths(ellipse_, 0);
    group->AddChild(guide);
  }
  // Set after the guide is added, so that it covers the guide too.
  group->SetFillType(kFillNone);
  return group;
}

bool CDW_KoltFxArch::Commit(CDW_UndoAction_Kolt* /*undoStep*/) { return CommitGathered(nullptr, nullptr); }

void CDW_KoltFxArch::ReleaseCache(TDW_KoltPage* page) {
  if (page == nullptr) return;
  delete ellipse_;
  // Must be null after the delete: BuildResult tests it, and BuildEllipse and the destructor
  // delete it again.
  ellipse_ = nullptr;
}
