// Shared helpers for contour tests: builders and invariants (signed area, node links).
#pragma once

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace kolt::test {

// Builds squares, rectangles and circles for contour tests and checks two properties of a contour:
// its signed area, summed over a flattened outline, and the agreement of its node links and owner
// pointers with the node vector. AddSquare adds to a list that the caller already has, while
// MakeRect and MakeCircle return contours made with new, which the caller must delete or hand on.
inline void AddSquare(CDW_KoltPathList& list, double x0, double y0, double size) {
  const double rect[4] = {x0, y0, x0 + size, y0 + size};
  list.AddRect(rect);
}

// Shoelace area of the contour flattened finely (positive when clockwise on screen, y down).
inline double SignedArea(const CDW_KoltPath& path) {
  std::vector<CDW_PointD> line;
  path.FlattenToList(0.25, 1, false, line);
  double area = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const CDW_PointD& a = line[i];
    // The modulo joins the last point to the first, so an open contour is measured as if it were
    // closed. With no points the loop never runs and the area is 0.
    const CDW_PointD& b = line[(i + 1) % line.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2;
}

inline ::testing::AssertionResult LinksConsistent(const CDW_KoltPath& path) {
  // The expected links come from vector order alone: the first prev and the last next must be
  // null, even when the contour is closed.
  for (size_t i = 0; i < path.nodes.size(); ++i) {
    const CDW_KoltPathNode* n = path.nodes[i];
    const CDW_KoltPathNode* prev = i > 0 ? path.nodes[i - 1] : nullptr;
    const CDW_KoltPathNode* next = i + 1 < path.nodes.size() ? path.nodes[i + 1] : nullptr;
    if (n->prev != prev || n->next != next) return ::testing::AssertionFailure() << "bad links at node " << i;
    if (n->owner != &path) return ::testing::AssertionFailure() << "bad owner at node " << i;
  }
  return ::testing::AssertionSuccess();
}

inline CDW_KoltPath* MakeRect(double x0, double y0, double x1, double y1, bool close = true) {
  auto* p = new CDW_KoltPath(0);
  p->MoveTo(x0, y0);
  p->LineTo(x1, y0);
  p->LineTo(x1, y1);
  p->LineTo(x0, y1);
  if (close) p->Close();
  return p;
}

inline CDW_KoltPath* MakeCircle(double cx, double cy, double r) {
  auto* p = new CDW_KoltPath(0);
  p->AddCircle(cx - r, cy - r, cx + r, cy + r);
  p->Close();
  return p;
}

}  // namespace kolt::test
