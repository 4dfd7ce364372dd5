// The lasso, tool id 15: the dragged points are joined by a dashed blue line; at release (or Esc)
// the outline is closed and the page's objects wholly inside it (even-odd) become the selection,
// or with Shift held those whose bounds meet it. The selection is always replaced.
// Points are view pixels. Main thread only.
#pragma once

#include <memory>

#include "canvas/tools/CDW_KoltToolUI_Stroke.h"

class CDW_KoltToolUI_SelectLasso : public CDW_KoltToolUI_Stroke {
 public:
  static constexpr int kLassoDrag = 20;

  explicit CDW_KoltToolUI_SelectLasso(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI_Stroke(canvas) {}
  ~CDW_KoltToolUI_SelectLasso() override;

  void UpdateDrag(int x, int y) override;
  void Commit() override;

 protected:
  int FeedbackKind() const override { return kLassoDrag; }
  void StartDrag(double x, double y) override;

 private:
  std::unique_ptr<CDW_KoltObjectShapeFreehandLasso> lasso_;
};
