/*
 * Keeps a gradient's colour stops in order of position, and four geometry points in three copies.
 * base_ is the starting state, current_ includes the transforms stored so far, and drawn_ is what
 * the point and radius getters report. A transform is computed from current_ into drawn_, so it
 * can be tried repeatedly without adding up. CommitTransform makes the drawn state the new base,
 * while RestoreFromBase computes the other two copies again from base_ and savedMatrix_.
 */
#include "designtools/CDW_KoltGradientRecord.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {
std::atomic<std::int32_t> gGradientNextId{1};  // importers make gradients on workers

constexpr std::uint32_t kGradientBlack = 0xFF000000u;
constexpr std::uint32_t kGradientWhite = 0xFFFFFFFFu;

// Half of the whole part of an extent, rounded down; 0 for extents that are not finite.
double GradientHalfExtent(double extent) {
  // The limit keeps the value well inside the 64-bit range, as converting a larger double would be
  // undefined.
  if (!std::isfinite(extent) || std::fabs(extent) > 9.0e15) return 0.0;
  const auto whole = static_cast<std::int64_t>(std::trunc(extent));
  // The fraction goes first, then the shift rounds down: 5.9 gives 2, and -3 gives -2.
  return static_cast<double>(whole >> 1);
}

double GradientDistance(const CDW_KoltGradientRecord::Point& a, const CDW_KoltGradientRecord::Point& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}
}  // namespace

// The counter gives each constructed record a new id; Assign can later replace it by another
// record's.
CDW_KoltGradientRecord::CDW_KoltGradientRecord(int builtIn) : id_(gGradientNextId++), builtIn_(builtIn) {
  stops_.push_back({0.0f, kGradientBlack, 1.0f});
  stops_.push_back({1.0f, kGradientWhite, 1.0f});
}

// ---- stops --------------------------------------------------------------------------------------

void CDW_KoltGradientRecord::SetStop(float position, std::uint32_t colour, float opacity) {
  // NaN equals nothing and has no place in an order, so it would defeat both the search for an
  // existing stop and the sorted insert.
  if (!std::isfinite(position)) position = 0.0f;
  for (TDW_KoltGradientStop& stop : stops_) {
    // An exact match is overwritten, so two stops never come to share a position through this
    // method.
    if (stop.position == position) {
      stop.colour = colour;
      stop.opacity = opacity;
      return;
    }
  }
  const auto at = std::upper_bound(stops_.begin(), stops_.end(), position,
                                   [](float p, const TDW_KoltGradientStop& s) { return p < s.position; });
  stops_.insert(at, {position, colour, opacity});
}

bool CDW_KoltGradientRecord::GetStop(int index, TDW_KoltGradientStop& out) const {
  if (index < 0 || index >= GetStopCount()) return false;
  out = stops_[static_cast<std::size_t>(index)];
  return true;
}

void CDW_KoltGradientRecord::SetTwoStops(std::uint32_t startColour, float startOpacity, std::uint32_t endColour,
                                         float endOpacity) {
  stops_.clear();
  stops_.push_back({0.0f, startColour, startOpacity});
  stops_.push_back({1.0f, endColour, endOpacity});
}

int CDW_KoltGradientRecord::AddInterpolatedStop(float x) {
  // As in SetStop, a position that is not finite counts as 0.
  if (!std::isfinite(x)) x = 0.0f;
  for (std::size_t i = 0; i < stops_.size(); ++i) {
    // An existing stop is returned unchanged instead of adding a second one at its place.
    if (stops_[i].position == x) return static_cast<int>(i);
  }
  std::uint32_t colour = kGradientBlack;
  if (!stops_.empty()) {
    // Outside the outermost stops the nearer end's colour is taken as it is.
    if (x <= stops_.front().position) {
      colour = stops_.front().colour;
    } else if (x >= stops_.back().position) {
      colour = stops_.back().colour;
    } else {
      // x lies strictly between the first and the last stop here, so the search ends inside the
      // list and next is at least 1.
      std::size_t next = 0;
      while (stops_[next].position < x) ++next;
      const TDW_KoltGradientStop& a = stops_[next - 1];
      const TDW_KoltGradientStop& b = stops_[next];
      // No stop sits exactly at x, so a lies before it and b after it, and the divisor is above 0.
      const float f = (x - a.position) / (b.position - a.position);
      int largest = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const int d = std::abs(static_cast<int>((b.colour >> shift) & 0xFF) - static_cast<int>((a.colour >> shift) & 0xFF));
        largest = std::max(largest, d);
      }
      // Equal colour channels need no blending, and the division by m below must not meet a 0.
      if (largest == 0) {
        colour = a.colour;
      } else {
        const float m = static_cast<float>(largest);
        colour = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          const int pa = static_cast<int>((a.colour >> shift) & 0xFF);
          const int pb = static_cast<int>((b.colour >> shift) & 0xFF);
          // The m cancels out, which leaves a straight blend cut to a whole number. Halfway from
          // black to white, 255 / 255 * 127.5 gives 127, so the colour is 0xFF7F7F7F.
          const int v = pa + static_cast<int>(static_cast<float>(pb - pa) / m * (f * m));
          colour |= static_cast<std::uint32_t>(std::clamp(v, 0, 255)) << shift;
        }
      }
    }
  }
  const auto at = std::upper_bound(stops_.begin(), stops_.end(), x,
                                   [](float p, const TDW_KoltGradientStop& s) { return p < s.position; });
  // The new stop is fully opaque, whatever the opacity of its neighbours.
  const auto inserted = stops_.insert(at, {x, colour, 1.0f});
  return static_cast<int>(inserted - stops_.begin());
}

int CDW_KoltGradientRecord::RemoveStop(int index) {
  if (index < 0 || index >= GetStopCount()) return -1;
  // The last two stops cannot be removed. The 0 returned here is also a normal answer, so only the
  // stop count tells whether one went.
  if (stops_.size() <= 2) return 0;
  stops_.erase(stops_.begin() + index);
  // The answer is the index of the stop before the removed one, or 0 when the first was removed.
  return index > 0 ? index - 1 : 0;
}

int CDW_KoltGradientRecord::MoveStop(int index, float position) {
  if (index < 0 || index >= GetStopCount()) return -1;
  position = std::isfinite(position) ? std::clamp(position, 0.0f, 1.0f) : 0.0f;
  for (const TDW_KoltGradientStop& stop : stops_) {
    // A position already taken, the stop's own included, leaves everything as it is.
    if (stop.position == position) return index;
  }
  // Copied before the erase, which shifts the elements behind it.
  const TDW_KoltGradientStop moved{position, stops_[static_cast<std::size_t>(index)].colour,
                                   stops_[static_cast<std::size_t>(index)].opacity};
  stops_.erase(stops_.begin() + index);
  const auto at = std::upper_bound(stops_.begin(), stops_.end(), position,
                                   [](float p, const TDW_KoltGradientStop& s) { return p < s.position; });
  // The index can change: with stops at 0, 0.5 and 1, moving the first to 0.75 returns 1.
  return static_cast<int>(stops_.insert(at, moved) - stops_.begin());
}

void CDW_KoltGradientRecord::Reverse() {
  // Turning the list round as well keeps it ascending once the positions are mirrored: 0, 0.25, 1
  // becomes 0, 0.75, 1.
  std::reverse(stops_.begin(), stops_.end());
  for (TDW_KoltGradientStop& stop : stops_) stop.position = 1.0f - stop.position;
}

// ---- geometry ---------------------------------------------------------------------------------

void CDW_KoltGradientRecord::SetAllCopies(const Point points[4]) {
  // With the three copies equal no transform is pending, so matrix_ has to be the identity.
  for (int i = 0; i < 4; ++i) base_[i] = current_[i] = drawn_[i] = points[i];
  matrix_.SetIdentity();
}

void CDW_KoltGradientRecord::SetLinearGeometry(double x0, double y0, double x1, double y1) {
  // A linear gradient has no use for the circle points, so they keep their base values.
  const Point points[4] = {{x0, y0}, {x1, y1}, base_[kStartCircle], base_[kEndCircle]};
  SetAllCopies(points);
}

void CDW_KoltGradientRecord::SetRadialGeometry(double cx0, double cy0, double r0, double cx1, double cy1, double r1) {
  // A radius is stored as a point to the right of its centre, so it is transformed with the other
  // points and read back as a distance.
  const Point points[4] = {{cx0, cy0}, {cx1, cy1}, {cx0 + r0, cy0}, {cx1 + r1, cy1}};
  SetAllCopies(points);
}

void CDW_KoltGradientRecord::SetGeometryInches(double x0, double y0, double x1, double y1) {
  x0 *= 96.0;
  y0 *= 96.0;
  x1 *= 96.0;
  y1 *= 96.0;
  if (kind_ == kRadial) {
    // Both centres and the start circle coincide, giving a start radius of 0, and the end circle
    // passes through the second point: (0, 0) and (3, 4) inches give an end radius of 480.
    const Point points[4] = {{x0, y0}, {x0, y0}, {x0, y0}, {x1, y1}};
    SetAllCopies(points);
  } else {
    const Point points[4] = {{x0, y0}, {x1, y1}, base_[kStartCircle], base_[kEndCircle]};
    SetAllCopies(points);
  }
}

void CDW_KoltGradientRecord::GetLinearPoints(double& x0, double& y0, double& x1, double& y1) const {
  x0 = drawn_[kStart].x;
  y0 = drawn_[kStart].y;
  x1 = drawn_[kEnd].x;
  y1 = drawn_[kEnd].y;
}

void CDW_KoltGradientRecord::GetRadii(double& r0, double& r1) const {
  r0 = GetStartRadius();
  r1 = GetEndRadius();
}

double CDW_KoltGradientRecord::GetStartRadius() const { return GradientDistance(drawn_[kStart], drawn_[kStartCircle]); }
double CDW_KoltGradientRecord::GetEndRadius() const { return GradientDistance(drawn_[kEnd], drawn_[kEndCircle]); }

void CDW_KoltGradientRecord::FitToBounds(double left, double top, double right, double bottom) {
  // A linear gradient then runs from left to right at half height, a radial one from the centre to
  // the right edge. Bounds 0, 0, 101, 50 put the centre at (50, 25), with an end radius of 51.
  const double mid = top + GradientHalfExtent(bottom - top);
  if (kind_ == kLinear) {
    base_[kStart] = {left, mid};
    base_[kEnd] = {right, mid};
  } else if (kind_ == kRadial) {
    const double cx = left + GradientHalfExtent(right - left);
    base_[kStart] = base_[kEnd] = base_[kStartCircle] = {cx, mid};
    base_[kEndCircle] = {right, mid};
  }
  for (int i = 0; i < 4; ++i) current_[i] = drawn_[i] = base_[i];
  matrix_.SetIdentity();
}

void CDW_KoltGradientRecord::ApplyGradientTransform(const TDW_Matrix3x3& t, int flags) {
  // Starts from current_ each time. Two calls with a shift of 10 move the drawn points by 10 in
  // all, but by 20 when flag 4 stores each step.
  for (int i = 0; i < 4; ++i) t.TransformPoint(current_[i].x, current_[i].y, drawn_[i].x, drawn_[i].y);
  if ((flags & 4) != 0) {
    TDW_Matrix3x3::Multiply(matrix_, t, matrix_);
    for (int i = 0; i < 4; ++i) current_[i] = drawn_[i];
  }
}

void CDW_KoltGradientRecord::RestoreFromBase() {
  // Transforms stored since are dropped, because current_ is computed anew from base_ and not from
  // itself.
  matrix_ = savedMatrix_;
  for (int i = 0; i < 4; ++i) {
    matrix_.TransformPoint(base_[i].x, base_[i].y, current_[i].x, current_[i].y);
    drawn_[i] = current_[i];
  }
}

void CDW_KoltGradientRecord::CommitTransform() {
  for (int i = 0; i < 4; ++i) base_[i] = current_[i] = drawn_[i];
  // The transform is now part of base_ itself; left in matrix_, it would be counted twice.
  matrix_.SetIdentity();
}

// ---- identity ---------------------------------------------------------------------------------

void CDW_KoltGradientRecord::AssignLook(const CDW_KoltGradient& other) {
  // Assign may overwrite the identity with the other record's, so id, built-in number, name and
  // path are set aside and put back afterwards.
  const std::int32_t id = id_;
  const int builtIn = builtIn_;
  const CDW_String name = name_;
  const CDW_FilePath path = filePath_;
  Assign(other);
  id_ = id;
  builtIn_ = builtIn;
  name_ = name;
  filePath_ = path;
}

void CDW_KoltGradientRecord::Assign(const CDW_KoltGradient& other) {
  // Clearing the stops below would otherwise destroy the very source being copied.
  if (&other == this) return;
  stops_.clear();
  for (int i = 0; i < other.GetStopCount(); ++i) {
    TDW_KoltGradientStop stop;
    if (other.GetStop(i, stop)) SetStop(stop.position, stop.colour, stop.opacity);
  }
  kind_ = other.GetKind();
  if (const auto* record = dynamic_cast<const CDW_KoltGradientRecord*>(&other)) {
    for (int i = 0; i < 4; ++i) {
      current_[i] = record->current_[i];
      drawn_[i] = record->drawn_[i];
      base_[i] = record->base_[i];
    }
    // Between records the identity is copied too, so both then carry the same id; AssignLook
    // avoids that.
    id_ = record->id_;
    name_ = record->name_;
    filePath_ = record->filePath_;
    builtIn_ = record->builtIn_;
    matrix_ = record->matrix_;
    thirdMatrix_ = record->thirdMatrix_;
    return;
  }
  // Another implementation: its drawn geometry becomes this one's.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, r0 = 0, r1 = 0;
  other.GetLinearPoints(x0, y0, x1, y1);
  other.GetRadii(r0, r1);
  // Serves a linear source too, as start and end are the first two points either way. It resets
  // matrix_, so GetMatrix has to come after it.
  SetRadialGeometry(x0, y0, r0, x1, y1, r1);
  other.GetMatrix(matrix_);
}

bool CDW_KoltGradientRecord::Equals(const CDW_KoltGradient& other) const {
  if (other.GetStopCount() != GetStopCount() || other.GetKind() != kind_) return false;
  if (const auto* record = dynamic_cast<const CDW_KoltGradientRecord*>(&other)) {
    // Records are compared by base_, so a transform not yet committed makes no difference, nor do
    // the id, the name and the matrices. The circle points count only for a radial gradient.
    if (!(record->base_[kStart] == base_[kStart]) || !(record->base_[kEnd] == base_[kEnd])) return false;
    if (kind_ == kRadial && (!(record->base_[kStartCircle] == base_[kStartCircle]) ||
                             !(record->base_[kEndCircle] == base_[kEndCircle]))) {
      return false;
    }
  } else {
    double a[4], b[4];
    other.GetLinearPoints(a[0], a[1], a[2], a[3]);
    GetLinearPoints(b[0], b[1], b[2], b[3]);
    if (!std::equal(a, a + 4, b)) return false;
  }
  for (int i = 0; i < GetStopCount(); ++i) {
    TDW_KoltGradientStop s;
    other.GetStop(i, s);
    const TDW_KoltGradientStop& own = stops_[static_cast<std::size_t>(i)];
    // Compared exactly and index by index, with no tolerance.
    if (s.position != own.position || s.colour != own.colour || s.opacity != own.opacity) return false;
  }
  return true;
}

void CDW_KoltGradientRecord::GetStoredGeometry(TDW_KoltGradientGeometry& out) const {
  // SetStoredGeometry must list the copies in this same order, or the points would return to the
  // wrong ones.
  const Point* copies[3] = {base_, current_, drawn_};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 4; ++i) {
      out.points[c][i][0] = copies[c][i].x;
      out.points[c][i][1] = copies[c][i].y;
    }
  out.matrix = matrix_;
  out.thirdMatrix = thirdMatrix_;
}

void CDW_KoltGradientRecord::SetStoredGeometry(const TDW_KoltGradientGeometry& geometry) {
  Point* copies[3] = {base_, current_, drawn_};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 4; ++i) copies[c][i] = {geometry.points[c][i][0], geometry.points[c][i][1]};
  // The matrices are taken over as stored and nothing is recomputed, so a transform that was
  // pending is still pending afterwards.
  matrix_ = geometry.matrix;
  thirdMatrix_ = geometry.thirdMatrix;
}
