/*
 * Compares the bounding boxes of an object's contours and, where two almost coincide, deletes one
 * of them in place. Apply stores the tolerance and hands each source to RemoveDoubles, which reads
 * it from there, so a direct call to RemoveDoubles works with the tolerance of the last Apply.
 * Deleted contours leave null slots while the pairing runs, and the list is compacted once at the
 * end.
 */
#include "shapes/CDW_KoltObjectUtilsRemoveDoubleLines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

struct DoubleLinesContour {
  double box[4] = {0, 0, 0, 0};  // left, top, right, bottom
  double length = -1;            // worked out when first needed
  bool alive = true;
};

bool DoubleLinesNear(const double a[4], const double b[4], double t) {
  return std::fabs(a[0] - b[0]) <= t && std::fabs(a[1] - b[1]) <= t && std::fabs(a[2] - b[2]) <= t &&
         std::fabs(a[3] - b[3]) <= t;
}

}  // namespace

CDW_KoltObjectUtilsRemoveDoubleLines::~CDW_KoltObjectUtilsRemoveDoubleLines() = default;

bool CDW_KoltObjectUtilsRemoveDoubleLines::Apply(double tolerance) {
  tolerance_ = tolerance;
  for (CDW_KoltObject* source : sources_) RemoveDoubles(source);
  return true;
}

std::int32_t CDW_KoltObjectUtilsRemoveDoubleLines::Run(double tolerance, std::int32_t /*flag*/) {
  Apply(tolerance);
  return 1;
}

bool CDW_KoltObjectUtilsRemoveDoubleLines::RemoveDoubles(CDW_KoltObject* object) {
  if (object == nullptr) return false;
  CDW_KoltPathList* list = object->GetPathList();
  const double t = tolerance_;
  // The negated comparison turns away a NaN tolerance as well as a negative one.
  if (list == nullptr || list->paths.size() < 2 || !(t >= 0)) return true;
  std::vector<CDW_KoltPath*>& paths = list->paths;
  const std::size_t count = paths.size();
  std::vector<DoubleLinesContour> info(count);
  // Partners must lie within t on the left edge, so only a window of the contours sorted by
  // their left edge is searched: a traced page holds thousands of contours.
  std::vector<std::size_t> byLeft;
  byLeft.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (paths[i] == nullptr) {
      info[i].alive = false;
      continue;
    }
    paths[i]->ComputeCurveBounds(info[i].box);
    // A non-finite bound is never within any tolerance, so such a contour never pairs.
    if (std::isfinite(info[i].box[0])) byLeft.push_back(i);
  }
  // Ties fall back to the index, so the order is fully determined. A NaN left edge would break the
  // strict ordering std::sort requires, which is another reason such contours are left out above.
  std::sort(byLeft.begin(), byLeft.end(), [&info](std::size_t a, std::size_t b) {
    return info[a].box[0] < info[b].box[0] || (info[a].box[0] == info[b].box[0] && a < b);
  });
  auto lengthOf = [&](std::size_t i) {
    if (info[i].length < 0) info[i].length = paths[i]->GetLength();
    return info[i].length;
  };
  bool removed = false;
  // Each contour still alive gets one turn, which deletes at most one contour. With t = 2 and a
  // left edge of 10, only left edges from 8 to 12 are searched; among the near boxes the shortest
  // contour becomes the partner.
  for (std::size_t r = 0; r < count; ++r) {
    if (!info[r].alive || !std::isfinite(info[r].box[0])) continue;
    const double low = info[r].box[0] - t;
    const double high = info[r].box[0] + t;
    auto it = std::lower_bound(byLeft.begin(), byLeft.end(), low,
                               [&info](std::size_t i, double v) { return info[i].box[0] < v; });
    std::size_t best = count;
    double bestLength = 0;
    for (; it != byLeft.end() && info[*it].box[0] <= high; ++it) {
      const std::size_t q = *it;
      if (q == r || !info[q].alive || !DoubleLinesNear(info[q].box, info[r].box, t)) continue;
      const double length = lengthOf(q);
      // Equal lengths: the first in list order.
      if (best == count || length < bestLength || (length == bestLength && q < best)) {
        best = q;
        bestLength = length;
      }
    }
    if (best == count) continue;
    const double widthR = info[r].box[2] - info[r].box[0];
    const double widthS = info[best].box[2] - info[best].box[0];
    // With widths 100 for r and 98 for the partner, the partner goes; with equal widths r itself
    // goes.
    const std::size_t doomed = widthR > widthS ? best : r;
    info[doomed].alive = false;
    if (list->currentPath == paths[doomed]) list->currentPath = nullptr;
    delete paths[doomed];
    // The slot is kept as null because info and byLeft refer to contours by index; compacting here
    // would shift them.
    paths[doomed] = nullptr;
    removed = true;
  }
  if (removed) {
    list->Compact();
    list->rolesStale = 1;
    list->UpdateBounds();
  }
  return true;
}
