// The shape tools: one drag on the canvas draws an ellipse (tool id 22), a star (23), a triangle
// (25), a rounded rectangle (26), a polygon (27) or a spiral (30). The shape follows the pointer
// as live feedback (feedback kind 25, points in inches) and the release, Esc or a cancelled
// tracking places it on the current page, selected, as one undo step.
//
// The star, polygon, rounded rectangle and spiral read their options from the settings record and
// keep the shape they placed last as the document's pending shape, so an option changed while the
// tool stays current rebuilds that shape in place. They discard a drag shorter than 4 document
// units in both directions. Geometry is built in document units (1/96 inch).
//
// Ownership: the shape being dragged belongs to the tool until the page takes it; the pending
// shape afterwards belongs to its page, and the tool checks it is still there before touching it.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_Point.h"
#include "canvas/tools/CDW_KoltToolUI_Stroke.h"

class CDW_KoltObjectShape;
class CDW_KoltToolData;

class CDW_KoltToolUI_Shape : public CDW_KoltToolUI_Stroke {
 public:
  static constexpr int kFeedbackKind = 25;
  static constexpr int kAddObjectLabel = 4009;
  // A drag shorter than this (document units) in x and in y adds nothing.
  static constexpr double kMinimumDrag = 4;

  explicit CDW_KoltToolUI_Shape(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI_Stroke(canvas) {}
  // A shape still being dragged never reached a page: it goes with the tool.
  ~CDW_KoltToolUI_Shape() override;

  // Forgets the pending shape; the shape itself stays.
  void Reset() override;

  // Moves the drag to view point (x, y): erases the last frame, changes the shape, draws it.
  void UpdateDrag(int x, int y) override;
  // Finishes the drag (release, Esc or a cancelled tracking): places the shape, or discards a
  // still click.
  void Commit() override;

  // The pending shape when it still lies on the document's current page, else null (and a stale
  // one is forgotten).
  CDW_KoltObjectShape* GetPendingShape();

 protected:
  int FeedbackKind() const override { return kFeedbackKind; }
  void StartDrag(double x, double y) override;
  // Creates the shape at press point p (inches) and makes it pending.
  virtual void StartShape(const CDW_PointD& p) = 0;
  // Fits the shape to the drag from the feedback's start to q (inches).
  virtual void ChangeShape(const CDW_PointD& q) = 0;
  // Whether the tool keeps the placed shape as its pending shape (and so discards still clicks).
  virtual bool KeepsPendingShape() const { return true; }
  // Last changes before the shape is placed: the drawing style, by default all of it.
  virtual void FinishShape(CDW_KoltObjectShape& shape);

  // A new shape, aspect ratio free, made the pending shape (the previous one is only forgotten).
  CDW_KoltObjectShape* NewPendingShape();
  void ForgetPendingShape();
  CDW_KoltToolData* ToolData() const;
  // The box spanned by a and b (inches); with Shift a square grown from its left/top corner.
  static void DragBox(const CDW_PointD& a, const CDW_PointD& b, bool square, double box[4]);
  // Rebuilt geometry keeps the object's stored transform; bounds follow.
  static void ReapplyTransform(CDW_KoltObjectShape& shape);

 private:
  // Puts the shape on the current page, selected alone, as one "Add Object" step.
  bool PlaceShape(CDW_KoltObjectShape* shape);
  void EraseFrame(CDW_KoltObjectShape& shape);

  // The shape of the running drag; owned until placed.
  CDW_KoltObjectShape* drawing_ = nullptr;
  // Identifies the placed pending shape on its page.
  std::int32_t pendingId_ = 0;
};

// Tool id 22: the ellipse spans the drag's box (a circle with Shift). Always placed.
class CDW_KoltToolUI_ShapeCircle : public CDW_KoltToolUI_Shape {
 public:
  using CDW_KoltToolUI_Shape::CDW_KoltToolUI_Shape;

 protected:
  void StartShape(const CDW_PointD& p) override;
  void ChangeShape(const CDW_PointD& q) override;
  bool KeepsPendingShape() const override { return false; }
};

// Tool id 25: an isosceles triangle spanning the drag's box, apex at the middle of the top edge.
class CDW_KoltToolUI_ShapeTriangle : public CDW_KoltToolUI_ShapeCircle {
 public:
  using CDW_KoltToolUI_ShapeCircle::CDW_KoltToolUI_ShapeCircle;

 protected:
  void StartShape(const CDW_PointD& p) override;
};

// Tool id 26: the rectangle is rebuilt at every step so its corners keep the radius setting.
class CDW_KoltToolUI_ShapeRectRounded : public CDW_KoltToolUI_Shape {
 public:
  using CDW_KoltToolUI_Shape::CDW_KoltToolUI_Shape;
  void OptionsChanged() override;

 protected:
  void StartShape(const CDW_PointD& p) override;
  void ChangeShape(const CDW_PointD& q) override;

 private:
  double lastRect_[4] = {0, 0, 0, 0};  // document units
  double radius_ = 0.2;                // inches
};

// Tool id 23: the press is the centre, the pointer the first outer point.
class CDW_KoltToolUI_ShapeStar : public CDW_KoltToolUI_Shape {
 public:
  using CDW_KoltToolUI_Shape::CDW_KoltToolUI_Shape;
  void OptionsChanged() override;
  // The unit geometry from the settings into the shape.
  virtual void BuildGeometry(CDW_KoltObjectShape& shape);

 protected:
  void StartShape(const CDW_PointD& p) override;
  void ChangeShape(const CDW_PointD& q) override;
};

// Tool id 27: as the star, with the corner count setting.
class CDW_KoltToolUI_ShapePolygon : public CDW_KoltToolUI_ShapeStar {
 public:
  using CDW_KoltToolUI_ShapeStar::CDW_KoltToolUI_ShapeStar;
  void OptionsChanged() override;
  void BuildGeometry(CDW_KoltObjectShape& shape) override;

 protected:
  void StartShape(const CDW_PointD& p) override;

 private:
  std::int32_t corners_ = 5;
};

// Tool id 30: an open spiral from the press point out to the pointer; placed with the stroke
// style only, smoothed by a curve fit.
class CDW_KoltToolUI_ShapeSpiral : public CDW_KoltToolUI_Shape {
 public:
  // The fit's tolerance, document units.
  static constexpr double kFitTolerance = 0.2;

  using CDW_KoltToolUI_Shape::CDW_KoltToolUI_Shape;
  void OptionsChanged() override;
  // The spiral from start to end (inches) into the pending shape (created when there is none).
  void BuildSpiral(const CDW_PointD& start, const CDW_PointD& end);

 protected:
  void StartShape(const CDW_PointD& p) override;
  void ChangeShape(const CDW_PointD& q) override;
  void FinishShape(CDW_KoltObjectShape& shape) override;

 private:
  static void FitFirstContour(CDW_KoltObjectShape& shape);
  CDW_PointD start_, end_;  // the last drag, inches
};
