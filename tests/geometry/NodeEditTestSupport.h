// Builders and checks for the node-editing tests: contours written as runs of anchors ('A') and
// handles ('H'), their kinds read back as text, and the smooth/symmetric handle invariants.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"

namespace kolt::test {

struct NodeSpec {
  char kind;  // 'A' anchor, 'H' handle
  double x, y;
};

// A new contour of the given nodes (all cusps), closed when asked; the caller owns it.
inline CDW_KoltPath* BuildContour(const std::vector<NodeSpec>& nodes, bool closed = false) {
  auto* contour = new CDW_KoltPath(0);
  for (const NodeSpec& n : nodes)
    contour->AppendNode(new CDW_KoltPathNode(n.x, n.y, n.kind == 'H' ? CDW_KoltPathNode::kHandle : CDW_KoltPathNode::kAnchor,
                                             CDW_KoltPathNode::kCusp));
  contour->closed = closed ? 1 : 0;
  contour->RecomputeBounds();
  return contour;
}

inline std::string Kinds(const CDW_KoltPath& contour) {
  std::string out;
  for (const CDW_KoltPathNode* n : contour.nodes) out += n->IsHandle() ? 'H' : 'A';
  return out;
}

inline ::testing::AssertionResult At(const CDW_KoltPathNode* node, double x, double y, double tolerance = 1e-9) {
  if (node == nullptr) return ::testing::AssertionFailure() << "no node";
  if (std::fabs(node->x - x) > tolerance || std::fabs(node->y - y) > tolerance)
    return ::testing::AssertionFailure() << "node at (" << node->x << ", " << node->y << "), expected (" << x << ", "
                                         << y << ")";
  if (node->localX != node->x || node->localY != node->y)
    return ::testing::AssertionFailure() << "local point (" << node->localX << ", " << node->localY
                                         << ") differs from the point";
  return ::testing::AssertionSuccess();
}

// The handles on either side of an anchor lie on one line through it, on opposite sides.
inline ::testing::AssertionResult Collinear(const CDW_KoltPathNode* in, const CDW_KoltPathNode* anchor,
                                            const CDW_KoltPathNode* out) {
  const double ax = in->x - anchor->x, ay = in->y - anchor->y;
  const double bx = out->x - anchor->x, by = out->y - anchor->y;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (la == 0 || lb == 0) return ::testing::AssertionFailure() << "a handle lies on its anchor";
  const double cross = (ax * by - ay * bx) / (la * lb);
  const double dot = (ax * bx + ay * by) / (la * lb);
  if (std::fabs(cross) > 1e-9 || dot > -1 + 1e-9)
    return ::testing::AssertionFailure() << "handles not opposite: sine " << cross << ", cosine " << dot;
  return ::testing::AssertionSuccess();
}

inline double DistanceOf(const CDW_KoltPathNode* a, const CDW_KoltPathNode* b) {
  return std::hypot(a->x - b->x, a->y - b->y);
}

}  // namespace kolt::test
