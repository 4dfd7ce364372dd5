/*
 * Builds lists of vertical and horizontal snap lines from object bounds, then matches a
 * rectangle's edges against them or against a regular grid. Collecting appends unsorted records; a
 * search sorts them first, because the lookup is a binary search. FindSnaps tries the grid and
 * turns to the object lines only when the grid catches nothing. The result points at line records
 * or at the two grid records inside the set, and DrawGuides turns those pointers into strokes that
 * reach across the selection.
 */
#include "document/TDW_KoltSnapLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "draw/CDW_DrawContext.h"

namespace {

// Truncation towards zero, kept inside the 32-bit range (a stray huge or NaN bound must not
// overflow the conversion).
std::int32_t SnapLinesTruncate(double value) {
  if (!(value == value)) return 0;
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(std::clamp(value, kMin, kMax));
}

// Widened to 64 bits before subtracting: two 32-bit coordinates can lie up to 4294967295 apart,
// which would overflow a 32-bit difference.
std::int64_t SnapLinesDistance(std::int32_t a, std::int32_t b) {
  return std::llabs(static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b));
}

constexpr std::uint32_t kSnapLinesGuideBlue = 0x00FF0000u;  // 0x00BBGGRR

}  // namespace

int TDW_KoltSnapResult::Count() const {
  const TDW_KoltSnapLine* refs[] = {leftEdge, horizontalCenter, rightEdge,
                                    topEdge,  verticalCenter,   bottomEdge};
  return static_cast<int>(
      std::count_if(std::begin(refs), std::end(refs), [](const auto* ref) { return ref != nullptr; }));
}

TDW_KoltSnapLines::TDW_KoltSnapLines() {
  verticalGrid_.gridFlag = 1;
  horizontalGrid_.gridFlag = 1;
}

// Frees the line records, so pointers into these lists from an earlier search dangle afterwards.
// Two empty lists count as sorted.
void TDW_KoltSnapLines::Clear() {
  vertical_.clear();
  horizontal_.clear();
  sorted_ = true;
}

// Appends to whatever the set already holds, so a fresh collection needs Clear first.
void TDW_KoltSnapLines::CollectFromPage(TDW_KoltPage* page, bool skipSelected) {
  if (page == nullptr || page->GetRoot() == nullptr) return;
  for (CDW_KoltObject* child : page->GetRoot()->GetChildren()) AddObjectLines(child, skipSelected);
  SortLines();
}

void TDW_KoltSnapLines::AddObject(CDW_KoltObject* object, bool skipSelected) {
  AddObjectLines(object, skipSelected);
}

// With the group switch on, a container adds no lines of its own and each member is judged by its
// own selected state. Bounds from (10, 20) to (110, 60) give vertical lines at x 10 and 110, both
// spanning y 20 to 60.
void TDW_KoltSnapLines::AddObjectLines(CDW_KoltObject* object, bool skipSelected) {
  if (object == nullptr) return;
  if (snapIntoGroups_ && CDW_KoltObject::IsContainerKind(object->GetKind())) {
    for (CDW_KoltObject* child : object->GetChildren()) AddObjectLines(child, skipSelected);
    return;
  }
  if (skipSelected && object->IsSelected()) return;
  const TDW_ObjectRect& bounds = object->GetBounds();
  const double l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
  const double centerX = l + (r - l) / 2, centerY = t + (b - t) / 2;
  AddLine(vertical_, l, t, b, object);
  AddLine(vertical_, r, t, b, object);
  // A centre line has no length: both ends of its span are the centre on the other axis, y 40 for
  // a box from 20 to 60.
  if (snapToCenters_) AddLine(vertical_, centerX, centerY, centerY, object);
  AddLine(horizontal_, t, l, r, object);
  AddLine(horizontal_, b, l, r, object);
  if (snapToCenters_) AddLine(horizontal_, centerY, centerX, centerX, object);
  sorted_ = false;
}

void TDW_KoltSnapLines::AddLine(LineList& lines, double coordinate, double spanStart, double spanEnd,
                                CDW_KoltObject* object) {
  auto line = std::make_unique<TDW_KoltSnapLine>();
  line->coordinate = SnapLinesTruncate(coordinate);
  line->spanStart = SnapLinesTruncate(spanStart);
  line->spanEnd = SnapLinesTruncate(spanEnd);
  line->object = object;
  lines.push_back(std::move(line));
}

// Reorders the owning pointers, not the records, so results from earlier searches stay valid. The
// stable sort keeps lines with equal coordinates in the order they were collected.
void TDW_KoltSnapLines::SortLines() {
  if (sorted_) return;
  const auto byCoordinate = [](const std::unique_ptr<TDW_KoltSnapLine>& a,
                               const std::unique_ptr<TDW_KoltSnapLine>& b) {
    return a->coordinate < b->coordinate;
  };
  std::stable_sort(vertical_.begin(), vertical_.end(), byCoordinate);
  std::stable_sort(horizontal_.begin(), horizontal_.end(), byCoordinate);
  sorted_ = true;
}

const std::vector<std::unique_ptr<TDW_KoltSnapLine>>& TDW_KoltSnapLines::GetVerticalLines() {
  SortLines();
  return vertical_;
}

const std::vector<std::unique_ptr<TDW_KoltSnapLine>>& TDW_KoltSnapLines::GetHorizontalLines() {
  SortLines();
  return horizontal_;
}

// Needs a sorted list. lower_bound finds the first line at or after the target, so only that line
// and the one before it can be nearest. With lines at 100 and 112, a value of 105.9 becomes 105
// and picks 100 (5 against 7); 106 is a tie, and the strict comparison keeps 112.
const TDW_KoltSnapLine* TDW_KoltSnapLines::Nearest(const LineList& lines, double value,
                                                   std::int32_t tolerance) {
  if (lines.empty()) return nullptr;
  const std::int32_t target = SnapLinesTruncate(value);
  const auto above = std::lower_bound(
      lines.begin(), lines.end(), target,
      [](const std::unique_ptr<TDW_KoltSnapLine>& line, std::int32_t v) { return line->coordinate < v; });
  const TDW_KoltSnapLine* best = nullptr;
  if (above != lines.end()) best = above->get();
  if (above != lines.begin()) {
    const TDW_KoltSnapLine* below = std::prev(above)->get();
    if (best == nullptr ||
        SnapLinesDistance(below->coordinate, target) < SnapLinesDistance(best->coordinate, target))
      best = below;
  }
  // best is set here, since a non-empty list gives at least one neighbour. The limit is inclusive:
  // a distance equal to the tolerance still snaps.
  return SnapLinesDistance(best->coordinate, target) <= tolerance ? best : nullptr;
}

int TDW_KoltSnapLines::FindSnaps(const TDW_KoltSnapRect& rect, std::uint32_t flags,
                                 TDW_KoltSnapResult& result) {
  result.Clear();
  if (snapToGrid_) {
    const int grid = SnapToGrid(rect, flags, result);
    if (grid > 0) return grid;
  }
  SortLines();
  const std::int32_t tolerance = (flags & kExact) != 0 ? 0 : kTolerance;
  if ((flags & kLeft) != 0) result.leftEdge = Nearest(vertical_, rect.left, tolerance);
  if ((flags & kRight) != 0) result.rightEdge = Nearest(vertical_, rect.right, tolerance);
  if ((flags & kTop) != 0) result.topEdge = Nearest(horizontal_, rect.top, tolerance);
  if ((flags & kBottom) != 0) result.bottomEdge = Nearest(horizontal_, rect.bottom, tolerance);
  // Centres follow the switch alone; no edge bit in flags selects them, though kExact still
  // narrows their tolerance.
  if (snapToCenters_) {
    result.horizontalCenter = Nearest(vertical_, rect.left + (rect.right - rect.left) / 2, tolerance);
    result.verticalCenter = Nearest(horizontal_, rect.top + (rect.bottom - rect.top) / 2, tolerance);
  }
  return result.Count();
}

// Leaves record untouched unless the edge snaps. With a step of 96, an edge at 90 lies between 0
// and 96 and takes 96, which is 6 away; an edge at -5 lies between -96 and 0 and takes 0.
// Distances use the untruncated doubles, so a tolerance of 0 asks for an exact match.
bool TDW_KoltSnapLines::SnapEdgeToGrid(double edge, double step, std::int32_t tolerance,
                                       TDW_KoltSnapLine& record) {
  // The grid lines on both sides of the edge, towards minus infinity first, so that an edge just
  // before a line snaps as well as one just past it, on either side of zero.
  const double below = std::floor(edge / step) * step;
  const double above = below + step;
  const double nearest = edge - below <= above - edge ? below : above;
  if (!(std::fabs(nearest - edge) <= tolerance)) return false;
  // Grid lines need not fall on whole units: with a step of 9.6 the line at 28.8 is recorded as
  // 29.
  record.coordinate = SnapLinesTruncate(std::round(nearest));
  return true;
}

int TDW_KoltSnapLines::SnapToGrid(const TDW_KoltSnapRect& rect, std::uint32_t flags,
                                  TDW_KoltSnapResult& result) {
  const double step = gridStep_ * UnitsPerInch;
  if (!(step > 0) || !std::isfinite(step)) return 0;
  const std::int32_t tolerance = (flags & kExact) != 0 ? 0 : kTolerance;
  int count = 0;
  // Each axis has one record, so only one of its edges can use it: left is tried before right, and
  // top before bottom. The next grid search that snaps overwrites the coordinate seen through
  // earlier results.
  if ((flags & kLeft) != 0 && SnapEdgeToGrid(rect.left, step, tolerance, verticalGrid_)) {
    result.leftEdge = &verticalGrid_;
    ++count;
  } else if ((flags & kRight) != 0 && SnapEdgeToGrid(rect.right, step, tolerance, verticalGrid_)) {
    result.rightEdge = &verticalGrid_;
    ++count;
  }
  if ((flags & kTop) != 0 && SnapEdgeToGrid(rect.top, step, tolerance, horizontalGrid_)) {
    result.topEdge = &horizontalGrid_;
    ++count;
  } else if ((flags & kBottom) != 0 && SnapEdgeToGrid(rect.bottom, step, tolerance, horizontalGrid_)) {
    result.bottomEdge = &horizontalGrid_;
    ++count;
  }
  return count;
}

namespace {

// Right and bottom lie one past the line, which gives even a straight guide an area: x 50 from y
// 20 to 80 becomes 50, 20, 51, 81. Without that, the next call would take the rectangle for empty
// and replace it.
void SnapLinesCover(TDW_Rect& rect, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const TDW_Rect line{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
  if (rect.Width() <= 0 || rect.Height() <= 0) {
    rect = line;
    return;
  }
  rect.left = std::min(rect.left, line.left);
  rect.top = std::min(rect.top, line.top);
  rect.right = std::max(rect.right, line.right);
  rect.bottom = std::max(rect.bottom, line.bottom);
}

}  // namespace

int TDW_KoltSnapLines::DrawGuides(const TDW_ObjectSelection& selection, const TDW_KoltSnapResult& result,
                                  CDW_DrawContext* context, TDW_Rect& guideRect) {
  double bounds[4] = {0, 0, 0, 0};
  selection.GetBounds(bounds, 0);
  const std::int32_t left = SnapLinesTruncate(bounds[0]), top = SnapLinesTruncate(bounds[1]);
  const std::int32_t right = SnapLinesTruncate(bounds[2]), bottom = SnapLinesTruncate(bounds[3]);
  const std::int32_t centerX = SnapLinesTruncate(bounds[0] + (bounds[2] - bounds[0]) / 2);
  const std::int32_t centerY = SnapLinesTruncate(bounds[1] + (bounds[3] - bounds[1]) / 2);

  struct Guide {
    std::int32_t x1, y1, x2, y2;
  };
  std::vector<Guide> guides;
  // Stretches the line's span to take in the selection: an object edge spanning 20 to 60 and a
  // selection from 100 to 140 give one guide from 20 to 140.
  const auto vertical = [&](const TDW_KoltSnapLine* line, std::int32_t nearEdge, std::int32_t farEdge) {
    if (line == nullptr) return;
    guides.push_back({line->coordinate, std::min(line->spanStart, nearEdge), line->coordinate,
                      std::max(line->spanEnd, farEdge)});
  };
  const auto horizontal = [&](const TDW_KoltSnapLine* line, std::int32_t nearEdge, std::int32_t farEdge) {
    if (line == nullptr) return;
    guides.push_back({std::min(line->spanStart, nearEdge), line->coordinate, std::max(line->spanEnd, farEdge),
                      line->coordinate});
  };
  vertical(result.leftEdge, top, bottom);
  vertical(result.rightEdge, top, bottom);
  horizontal(result.topEdge, left, right);
  horizontal(result.bottomEdge, left, right);
  if (snapToCenters_) {
    vertical(result.horizontalCenter, centerY, centerY);
    horizontal(result.verticalCenter, centerX, centerX);
  }
  if (guides.empty()) return 0;

  for (const Guide& guide : guides) SnapLinesCover(guideRect, guide.x1, guide.y1, guide.x2, guide.y2);
  if (context != nullptr && context->GetContext() != nullptr) {
    cairo_t* cr = context->GetContext();
    context->Save();
    for (const Guide& guide : guides) {
      context->MoveTo(guide.x1, guide.y1);
      context->LineTo(guide.x2, guide.y2);
    }
    // The path is already in device space: one pixel whatever the zoom.
    cairo_identity_matrix(cr);
    context->SetLineWidth(1);
    context->SetColor(kSnapLinesGuideBlue);
    context->Stroke();
    context->Restore();
  }
  return static_cast<int>(guides.size());
}
