// Shapes of closed polygons given in inches, for the tests that compare design tools with GEOS.
// Test code.
#pragma once

#include <array>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"

namespace inchrings {

using Ring = std::vector<std::array<double, 2>>;

// One closed contour per ring, bounds updated.
inline CDW_KoltObjectShape* Shape(const std::vector<Ring>& rings) {
  auto* shape = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = shape->GetPathList();
  for (const Ring& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      if (i == 0) list->MoveTo(ring[i][0] * 96, ring[i][1] * 96, 0);
      else list->LineTo(ring[i][0] * 96, ring[i][1] * 96);
    }
    list->EndPath(CDW_KoltPathList::kEndClose);
  }
  shape->UpdateBoundsFromPaths();
  return shape;
}

}  // namespace inchrings
