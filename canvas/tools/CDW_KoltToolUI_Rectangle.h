// The rectangle tool, tool id 21: the rectangle between the press and the pointer (a square grown
// from the box's top-left corner with Shift) follows the drag and is placed in the current draw
// style at release or Esc, as one add-object step. A click places a rectangle of zero size.
// Main thread only.
#pragma once

#include "canvas/tools/CDW_KoltToolUI_Shape.h"

class CDW_KoltToolUI_ShapeRect : public CDW_KoltToolUI_ShapeCircle {
 public:
  using CDW_KoltToolUI_ShapeCircle::CDW_KoltToolUI_ShapeCircle;
  ~CDW_KoltToolUI_ShapeRect() override;

 protected:
  void StartShape(const CDW_PointD& p) override;
};
