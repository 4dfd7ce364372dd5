/*
 * Cuts an object's outline into open pieces that follow its dash pattern. Build copies the pattern
 * from the source, then sends each contour through WalkContour, which passes straight segments to
 * WalkLine and cubic ones to WalkCurve. Both walkers share the place in the pattern, the pen state
 * and a pending start point, so a dash can run on from one segment into the next. Advance steps to
 * the next pattern length and spends a budget that covers the whole build. CollectDashObjects
 * stores one finished object in the source's rare state and can hand a second one to the caller.
 */
#include "document/CDW_KoltObjectDash.h"

#include <cmath>
#include <vector>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/ContourWalk.h"

namespace {

// Measuring a curve and finding a point along it must use the same number of chords, or a length
// from one would not fit the other. Each chord spans 0.02 of the parameter.
constexpr int kDashCurveChords = 50;

// Evaluates the cubic with Bernstein weights; c holds x and y in turn for start, first handle,
// second handle and end. At t = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125.
void DashCurvePoint(const double c[8], double t, double& x, double& y) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
  x = a * c[0] + b * c[2] + d * c[4] + e * c[6];
  y = a * c[1] + b * c[3] + d * c[5] + e * c[7];
}

// Sums the straight chords between sampled points, so the result is never longer than the true
// arc, apart from rounding.
double DashCurveLength(const double c[8]) {
  double length = 0, px = c[0], py = c[1];
  for (int i = 1; i <= kDashCurveChords; ++i) {
    double x = 0, y = 0;
    DashCurvePoint(c, static_cast<double>(i) / kDashCurveChords, x, y);
    length += std::hypot(x - px, y - py);
    px = x;
    py = y;
  }
  return length;
}

// The parameter where the arc length from the start reaches target; false past the end.
bool DashCurveParameterAt(const double c[8], double target, double& t) {
  double walked = 0, px = c[0], py = c[1];
  for (int i = 1; i <= kDashCurveChords; ++i) {
    double x = 0, y = 0;
    DashCurvePoint(c, static_cast<double>(i) / kDashCurveChords, x, y);
    const double chord = std::hypot(x - px, y - py);
    // A chord of zero length is passed over, which keeps the division below from dividing by zero.
    if (chord > 0 && walked + chord >= target) {
      // Interpolates linearly within the chord. With chords of length 10 and a target of 15, the
      // second chord is reached with walked = 10, giving t = (1 + 5 / 10) / 50 = 0.03.
      t = (static_cast<double>(i - 1) + (target - walked) / chord) / kDashCurveChords;
      return true;
    }
    walked += chord;
    px = x;
    py = y;
  }
  return false;
}

// Splits the cubic at t into first and second halves.
void DashSplitCurve(const double c[8], double t, double first[8], double second[8]) {
  // De Casteljau's construction, one axis at a time. For 0, 2, 4, 6 at t = 0.5 the halves are 0,
  // 1, 2, 3 and 3, 4, 5, 6; both use the same m, so they meet exactly.
  for (int axis = 0; axis < 2; ++axis) {
    const double p0 = c[axis], p1 = c[2 + axis], p2 = c[4 + axis], p3 = c[6 + axis];
    const double a = p0 + (p1 - p0) * t, b = p1 + (p2 - p1) * t, d = p2 + (p3 - p2) * t;
    const double ab = a + (b - a) * t, bd = b + (d - b) * t;
    const double m = ab + (bd - ab) * t;
    first[axis] = p0;
    first[2 + axis] = a;
    first[4 + axis] = ab;
    first[6 + axis] = m;
    second[axis] = m;
    second[2 + axis] = bd;
    second[4 + axis] = d;
    second[6 + axis] = p3;
  }
}

}  // namespace

CDW_KoltObjectDash::CDW_KoltObjectDash() { kind_ = kKindDash; }

CDW_KoltObject* BuildDashObject(CDW_KoltObject& source) {
  auto* dash = new CDW_KoltObjectDash;
  if (dash->Build(&source)) return dash;
  dash->DeleteSelf();
  return nullptr;
}

// Rebuilds the stored dash object on each call and returns whether there is one now. An object
// that is welded, outside the area or without a dashing style ends up with none.
bool CDW_KoltObject::CollectDashObjects(std::vector<CDW_KoltObject*>* out) {
  bool welded = false;
  GetWeld(welded);
  CDW_KoltObject* made = nullptr;
  if (!welded && !IsOutsideArea() && GetCustomStroke() != nullptr && GetCustomStroke()->dash[0] != 0)
    made = BuildDashObject(*this);
  CDW_KoltObject* old = rare_.Get().dashObject;
  // The field gets its new value, possibly null, before the old object is deleted, so it never
  // points at a deleted one.
  rare_.Set(&TDW_ObjectRareState::dashObject, made);
  if (old != nullptr) old->DeleteSelf();
  if (made == nullptr) return false;
  // The caller gets a separately built object, because the stored one is deleted by the next call
  // and the two must not share an owner.
  if (out != nullptr)
    if (CDW_KoltObject* second = BuildDashObject(*this)) out->push_back(second);
  return true;
}

// With detach the field is cleared and the caller takes over the object. Without it the pointer is
// only borrowed, and the next CollectDashObjects deletes what it points to.
CDW_KoltObject* CDW_KoltObject::TakeDashObject(bool detach) {
  CDW_KoltObject* dash = rare_.Get().dashObject;
  if (detach) rare_.Set(&TDW_ObjectRareState::dashObject, nullptr);
  return dash;
}

bool CDW_KoltObjectDash::Build(CDW_KoltObject* source) {
  dashSource_ = source;
  SetSource(source);
  if (source == nullptr) return false;
  const TDW_DashStyle* style = source->GetCustomStroke();
  if (style == nullptr) return false;
  TDW_DashStyle pattern;
  // Works on a private copy, so that counting the segments does not alter the source's style.
  pattern.CopyFrom(*style);
  pattern.CountSegments();
  if (pattern.segmentCount == 0 || !pattern.IsUsable()) return false;
  count_ = pattern.GetCount();
  for (int i = 0; i < TDW_DashStyle::kLengths; ++i) lengths_[i] = pattern.GetLength(i);
  int start = 0;
  // Finds where the style's offset falls in the pattern: which length, and how much of it is left.
  // WalkContour returns to this place for each contour.
  pattern.StartPhase(start, startRemaining_);
  startIndex_ = start;
  index_ = 0;
  Reset();
  // Set once per build and not per contour, so all contours together draw on the same allowance.
  budget_ = kMaxPieces;
  if (const CDW_KoltPathList* list = source->GetEffectivePathList(0xFFFF)) {
    for (const CDW_KoltPath* contour : list->paths) {
      if (contour != nullptr) WalkContour(*contour);
    }
  }
  GetPathList()->EndPath(0);
  UpdateBoundsFromPaths();
  std::int32_t cutDraw = 0;
  source->GetCutDrawType(cutDraw);
  SetCutDrawType(cutDraw);
  std::int32_t tool = 0;
  source->GetTool(tool);
  SetTool(tool);
  MergeTagsFrom(*source);
  return true;
}

// Goes to the next pattern length, wrapping at count_, and swaps dash and gap. The state has
// already moved on when false reports a spent budget; gaps use up the budget as dashes do.
bool CDW_KoltObjectDash::Advance() {
  penDown_ = !penDown_;
  index_ = count_ > 0 ? (index_ + 1) % count_ : 0;
  remaining_ = lengths_[index_];
  if (budget_ == 0) return false;
  --budget_;
  return true;
}

void CDW_KoltObjectDash::StartDashAt(double x, double y) {
  dashPending_ = true;
  dashStartX_ = x;
  dashStartY_ = y;
}

// Opens the output contour once per dash. Later calls do nothing until the next StartDashAt, so
// the following segments extend the same contour.
void CDW_KoltObjectDash::OpenPendingDash() {
  if (!dashPending_) return;
  GetPathList()->MoveTo(dashStartX_, dashStartY_, 0);
  dashPending_ = false;
}

void CDW_KoltObjectDash::WalkContour(const CDW_KoltPath& contour) {
  index_ = startIndex_;
  remaining_ = startRemaining_;
  // Even places in the pattern are dashes and odd ones gaps.
  penDown_ = (startIndex_ & 1) == 0;
  dashPending_ = false;
  if (contour.NodeCount() < 2 || count_ == 0) return;
  // The pattern starts afresh at the contour's first node (in a dash, or in a gap when the
  // offset puts it there), and runs on over its other nodes.
  StartDashAt(contour.nodes.front()->x, contour.nodes.front()->y);
  kolt_geometry::WalkSegments(contour.nodes, [this](const kolt_geometry::ContourSegment& s) {
    if (budget_ == 0) return false;
    if (s.cubic) {
      // The control points as single-precision values, as the pattern has always measured them.
      const double c[8] = {static_cast<float>(s.start->x),   static_cast<float>(s.start->y),
                           static_cast<float>(s.handle1->x), static_cast<float>(s.handle1->y),
                           static_cast<float>(s.handle2->x), static_cast<float>(s.handle2->y),
                           static_cast<float>(s.end->x),     static_cast<float>(s.end->y)};
      WalkCurve(c);
    } else {
      WalkLine(s.start->x, s.start->y, s.end->x, s.end->y);
    }
    return true;
  });
}

void CDW_KoltObjectDash::WalkLine(double px, double py, double ex, double ey) {
  CDW_KoltPathList* out = GetPathList();
  if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(ex) || !std::isfinite(ey)) return;
  const double dx = ex - px, dy = ey - py;
  double f = std::sqrt(static_cast<float>(dx * dx + dy * dy));
  if (!std::isfinite(f)) return;
  // A segment of zero length gets the direction 0, 0 in place of a division by zero.
  const double ux = f > 0 ? dx / f : 0, uy = f > 0 ? dy / f : 0;
  auto drawTo = [this, out](double x, double y) {
    OpenPendingDash();
    out->LineTo(x, y);
  };
  // The segment ends inside the current dash or gap: what is left is carried into the next
  // segment, which is how a dash goes round a corner.
  if (f < remaining_) {
    if (penDown_ && f > 0) drawTo(ex, ey);
    remaining_ -= f;
    return;
  }
  // With dash 4, gap 2 and a line of 10, it draws 0 to 4, starts a dash at 6 and draws 6 to 10.
  // Then f is 0, and the next gap begins with its full 2.
  while (f >= remaining_) {
    px += ux * remaining_;
    py += uy * remaining_;
    if (penDown_) {
      drawTo(px, py);
    } else {
      StartDashAt(px, py);
    }
    f -= remaining_;
    if (!Advance()) return;
    if (remaining_ > f) {
      if (penDown_ && f > 0) drawTo(ex, ey);
      remaining_ -= f;
      return;
    }
  }
}

void CDW_KoltObjectDash::WalkCurve(const double points[8]) {
  CDW_KoltPathList* out = GetPathList();
  for (int i = 0; i < 8; ++i) {
    if (!std::isfinite(points[i])) return;
  }
  auto drawCurve = [this, out](const double c[8]) {
    OpenPendingDash();
    out->CurveTo(c[2], c[3], c[4], c[5], c[6], c[7]);
  };
  double curve[8];
  for (int i = 0; i < 8; ++i) curve[i] = points[i];
  double length = DashCurveLength(curve);
  if (!std::isfinite(length)) return;
  while (length > 0) {
    double t = 0;
    if (!DashCurveParameterAt(curve, remaining_, t)) {
      // A dash or gap longer than the rest of the curve ends at the curve's end.
      if (penDown_) {
        drawCurve(curve);
      } else {
        StartDashAt(curve[6], curve[7]);
      }
      // The unused part of the dash or gap is not carried over: the next segment begins with the
      // following pattern length in full.
      Advance();
      return;
    }
    double first[8], second[8];
    DashSplitCurve(curve, t, first, second);
    if (penDown_) {
      drawCurve(first);
    } else {
      StartDashAt(first[6], first[7]);
    }
    // Continues on the second half, so the next search measures from the cut; length is reduced by
    // subtraction and not measured again.
    for (int i = 0; i < 8; ++i) curve[i] = second[i];
    length -= remaining_;
    if (!Advance()) return;
    if (remaining_ > length) {
      if (penDown_ && length > 0) drawCurve(curve);
      remaining_ -= length;
      return;
    }
  }
}
