// The stroke tool pattern shared by the freehand, lasso and rectangle tools: a press starts the
// tool's drag (its own feedback kind), every tracking result updates it, and a release, or a drag
// the user cancels, commits it the same way. Also the stroke collectors those tools fill.
//
// Units: points handed in are view pixels; ViewToDocument gives inches; stroke points are stored
// in internal units (1/96 inch). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/CDW_Point.h"
#include "canvas/tools/CDW_KoltToolUI.h"

class CDW_KoltObject;
class CDW_KoltObjectShape;

// The points of a freehand stroke in the order they arrived, and the shape they make.
class CDW_KoltObjectShapeFreehand {
 public:
  CDW_KoltObjectShapeFreehand() = default;
  virtual ~CDW_KoltObjectShapeFreehand() = default;
  CDW_KoltObjectShapeFreehand(const CDW_KoltObjectShapeFreehand&) = delete;
  CDW_KoltObjectShapeFreehand& operator=(const CDW_KoltObjectShapeFreehand&) = delete;

  // An open shape: the points thinned at 1 internal unit (Douglas-Peucker), fitted with cubics
  // within the smoothing value; null without points. The caller owns the result.
  virtual CDW_KoltObjectShape* BuildShape() const;
  // (x, y) inches.
  void AddPoint(double x, double y);
  // Negative values are stored as 0; not finite ones are ignored.
  void SetSmoothing(double value);
  double GetSmoothing() const { return smoothing_; }
  std::optional<CDW_PointD> LastPoint() const;
  const std::vector<CDW_PointD>& GetPoints() const { return points_; }

 protected:
  // The points kept by the 1-unit thinning.
  std::vector<CDW_PointD> ThinnedPoints() const;

 private:
  std::vector<CDW_PointD> points_;
  double smoothing_ = 20.0;
};

// The lasso's outline: the thinned points joined by straight lines into one closed contour.
class CDW_KoltObjectShapeFreehandLasso : public CDW_KoltObjectShapeFreehand {
 public:
  CDW_KoltObjectShape* BuildShape() const override;
};

class CDW_KoltToolUI_Stroke : public CDW_KoltToolUI {
 public:
  explicit CDW_KoltToolUI_Stroke(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI(canvas) {}
  ~CDW_KoltToolUI_Stroke() override;

  // Starts the drag at the pointer and tracks it to the release; true.
  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  // Commits a running drag and ends the feedback; true.
  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  bool MouseMoved(int x, int y, std::uint32_t modifiers) override;
  // Finishes a running drag as a release does; true.
  bool Cancel() override;

  // One pointer position (view pixels) of the drag.
  virtual void UpdateDrag(int x, int y) = 0;
  virtual void Commit() = 0;

 protected:
  virtual int FeedbackKind() const = 0;
  // The tool's own start at (x, y) inches, after the feedback began.
  virtual void StartDrag(double x, double y) = 0;
  bool Dragging() const;
  // A line of the stroke from a to b (internal units) on the display layer, shown at once.
  void DrawStrokeLine(const CDW_PointD& a, const CDW_PointD& b, std::uint32_t colour, bool dashed);
  // Places the object on the current page, selected, as one add-object step; deletes it without
  // a page.
  void AddObjectAsStep(CDW_KoltObject* object);
};
