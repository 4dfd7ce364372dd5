// The freehand tool, tool id 14: the pointer positions of a drag are collected and drawn as a thin
// line; at release (or Esc) they are thinned, fitted with cubics and placed on the page as a new
// open shape with the current draw style's stroke and no fill, as one add-object step.
// Points are view pixels. Main thread only.
#pragma once

#include <memory>

#include "canvas/tools/CDW_KoltToolUI_Stroke.h"

class CDW_KoltToolUI_DrawFreehand : public CDW_KoltToolUI_Stroke {
 public:
  static constexpr int kFreehandDrag = 19;

  explicit CDW_KoltToolUI_DrawFreehand(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI_Stroke(canvas) {}
  ~CDW_KoltToolUI_DrawFreehand() override;

  void UpdateDrag(int x, int y) override;
  void Commit() override;

  // The stroke being drawn, or null.
  const CDW_KoltObjectShapeFreehand* GetStroke() const { return stroke_.get(); }

 protected:
  int FeedbackKind() const override { return kFreehandDrag; }
  void StartDrag(double x, double y) override;

 private:
  std::unique_ptr<CDW_KoltObjectShapeFreehand> stroke_;
};
