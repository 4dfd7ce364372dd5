// Small builders shared by the design-object tests.
#pragma once

#include <string>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"

namespace kolt::test {

// A square with a name, for tests that find objects by name.
inline CDW_KoltObjectShape* Square(double x, double y, double edge, const char* name = "") {
  auto* shape = new CDW_KoltObjectShape();
  const double rect[4] = {x, y, x + edge, y + edge};
  shape->GetPathList()->AddRect(rect);
  shape->SetName(name);
  return shape;
}

// A rectangular shape in internal units (left, top, right, bottom).
inline CDW_KoltObjectShape* MakeRect(double l, double t, double r, double b) {
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {l, t, r, b};
  shape->GetPathList()->AddRect(rect);
  return shape;
}

// Gives `object` a closed contour around inch corners (any struct with left/top/right/bottom),
// drawn by hand so writers see exactly these five nodes.
template <class InchCorners>
inline void AddInchRectContour(CDW_KoltObject* object, const InchCorners& r) {
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(r.left * 96, r.top * 96);
  contour->LineTo(r.right * 96, r.top * 96);
  contour->LineTo(r.right * 96, r.bottom * 96);
  contour->LineTo(r.left * 96, r.bottom * 96);
  contour->LineTo(r.left * 96, r.top * 96);
  contour->closed = 1;
  object->GetPathList()->AppendPath(contour);
  object->UpdateBoundsFromPaths();
}

inline std::string RectText(const TDW_ObjectRect& r) {
  return std::string("(").append(std::to_string(r.left)) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

}  // namespace kolt::test
