#include "canvas/tools/CDW_KoltToolUI_Rectangle.h"

#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"

CDW_KoltToolUI_ShapeRect::~CDW_KoltToolUI_ShapeRect() = default;

void CDW_KoltToolUI_ShapeRect::StartShape(const CDW_PointD&) {
  CDW_KoltObjectShape* shape = NewPendingShape();
  // A unit rectangle of one inch, sized down to the drag at once.
  const double rect[4] = {0, 0, 96, 96};
  shape->GetPathList()->AddRect(rect);
  shape->GetPathList()->UpdateBounds();
  shape->SetSize(0.01, 0.01);
}
