// Marking inner contours (holes). A contour is inner when some other closed contour of the list
// contains it. Only pairs whose bounds allow containment are tested: candidates are found through
// a uniform grid over the contours' corners, and each contour is flattened once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/ContourContainment.h"

namespace {

// The loose bounds test accepts a side that sticks out by less than slack + 1 (truncation).
constexpr double kCandidateMargin = kolt_geometry::kContainmentSlack + 1.0;
constexpr int kMaxGridSide = 1024;

// Buckets contour indices by the minimum corner of their curve bounds.
class CornerGrid {
 public:
  explicit CornerGrid(const std::vector<CDW_KoltPath*>& paths) {
    minX_ = minY_ = HUGE_VAL;
    double maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    std::vector<double> sizes;
    sizes.reserve(paths.size());
    for (const CDW_KoltPath* p : paths) {
      const double* b = p->curveBounds;
      minX_ = std::min(minX_, b[0]);
      minY_ = std::min(minY_, b[1]);
      maxX = std::max(maxX, b[0]);
      maxY = std::max(maxY, b[1]);
      sizes.push_back(std::max(b[2] - b[0], b[3] - b[1]));
    }
    // Cells about the size of a typical contour keep every query to a few cells.
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    double cell = std::max(sizes[sizes.size() / 2], 1.0);
    const double spanX = maxX - minX_, spanY = maxY - minY_;
    cell = std::max({cell, spanX / kMaxGridSide, spanY / kMaxGridSide});
    cell_ = std::isfinite(cell) ? cell : 1.0;
    columns_ = std::clamp(static_cast<int>(spanX / cell_) + 1, 1, kMaxGridSide + 1);
    rows_ = std::clamp(static_cast<int>(spanY / cell_) + 1, 1, kMaxGridSide + 1);
    start_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
    std::vector<int> cellOf(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      cellOf[i] = CellIndex(Column(paths[i]->curveBounds[0]), Row(paths[i]->curveBounds[1]));
      ++start_[cellOf[i] + 1];
    }
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    entries_.resize(paths.size());
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < paths.size(); ++i) entries_[fill[cellOf[i]]++] = static_cast<int>(i);
  }

  // Calls visit(index) for every contour whose minimum corner lies in the rectangle.
  template <typename Visit>
  void Query(double x0, double y0, double x1, double y1, Visit visit) const {
    const int c0 = Column(x0), c1 = Column(x1), r0 = Row(y0), r1 = Row(y1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        const int cell = CellIndex(c, r);
        for (int k = start_[cell]; k < start_[cell + 1]; ++k) visit(entries_[k]);
      }
  }

 private:
  int Column(double x) const { return Clamp((x - minX_) / cell_, columns_); }
  int Row(double y) const { return Clamp((y - minY_) / cell_, rows_); }
  static int Clamp(double v, int count) {
    if (!(v > 0)) return 0;
    return v >= count - 1 ? count - 1 : static_cast<int>(v);
  }
  int CellIndex(int column, int row) const { return row * columns_ + column; }

  double minX_ = 0, minY_ = 0, cell_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<int> start_;
  std::vector<int> entries_;
};

}  // namespace

void CDW_KoltPathList::MarkInnerPaths() {
  rolesStale = 0;
  for (CDW_KoltPath* p : paths) p->role = CDW_KoltPath::kRoleOrdinary;
  if (paths.empty()) return;
  if (paths.size() == 1) {
    paths.front()->role = CDW_KoltPath::kRoleOnly;
    return;
  }
  // A contour is inner when any other contour contains it, so the order of the tests does not
  // change the result; each polyline is built at most once.
  const size_t count = paths.size();
  std::vector<std::vector<CDW_PointD>> polylines(count);
  std::vector<uint8_t> flattened(count, 0);
  auto polyline = [&](size_t i) -> const std::vector<CDW_PointD>& {
    if (flattened[i] == 0) {
      paths[i]->FlattenToList(kolt_geometry::kContainmentTolerance, 1, false, polylines[i]);
      flattened[i] = 1;
    }
    return polylines[i];
  };
  CornerGrid grid(paths);
  for (size_t a = 0; a < count; ++a) {
    CDW_KoltPath* outer = paths[a];
    if (outer->closed == 0) continue;
    const double* b = outer->curveBounds;
    grid.Query(b[0] - kCandidateMargin, b[1] - kCandidateMargin, b[2] + kCandidateMargin,
               b[3] + kCandidateMargin, [&](int index) {
                 CDW_KoltPath* inner = paths[index];
                 if (static_cast<size_t>(index) == a || inner->role == CDW_KoltPath::kRoleInner) return;
                 if (!kolt_geometry::ContainmentBoundsPass(*outer, *inner, true)) return;
                 if (kolt_geometry::PolylineInsidePolyline(polyline(a), polyline(index)))
                   inner->role = CDW_KoltPath::kRoleInner;
               });
  }
}
