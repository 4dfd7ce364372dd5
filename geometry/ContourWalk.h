// Walking a contour's segments: skip leading handles to the first anchor; then a handle starts a
// cubic (handle, handle, anchor) when at least three nodes remain, otherwise the walk stops; an
// anchor is a line. Internal to the geometry and document libraries.
#pragma once

#include <vector>

#include "geometry/CDW_KoltPathNode.h"

namespace kolt_geometry {

struct ContourSegment {
  bool cubic = false;
  CDW_KoltPathNode* start = nullptr;
  CDW_KoltPathNode* handle1 = nullptr;
  CDW_KoltPathNode* handle2 = nullptr;
  CDW_KoltPathNode* end = nullptr;
  int endIndex = 0;
};

// Index of the first anchor, or -1.
inline int FirstAnchorIndex(const std::vector<CDW_KoltPathNode*>& nodes) {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (!nodes[i]->IsHandle()) return static_cast<int>(i);
  return -1;
}

// Calls visit(segment) for every segment; visit returns false to stop early.
template <typename Visit>
void WalkSegments(const std::vector<CDW_KoltPathNode*>& nodes, Visit visit) {
  int i = FirstAnchorIndex(nodes);
  if (i < 0) return;
  const int count = static_cast<int>(nodes.size());
  CDW_KoltPathNode* start = nodes[i];
  ++i;
  while (i < count) {
    ContourSegment s;
    s.start = start;
    if (nodes[i]->IsHandle()) {
      if (i + 2 >= count) return;
      s.cubic = true;
      s.handle1 = nodes[i];
      s.handle2 = nodes[i + 1];
      s.end = nodes[i + 2];
      i += 3;
    } else {
      s.end = nodes[i];
      i += 1;
    }
    s.endIndex = i - 1;
    start = s.end;
    if (!visit(s)) return;
  }
}

}  // namespace kolt_geometry
