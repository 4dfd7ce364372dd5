// The knife, tool id 11: while the button is held a dashed red line runs from the press point to
// the pointer (45-degree steps with Shift); at release, or when the drag is cancelled, every
// visible, unlocked object whose bounds the line crosses is cut along it by the knife utility, as
// one undo step of whole-page snapshots. A line that cuts nothing records nothing.
// Points are view pixels; the feedback keeps the line's ends in inches. Main thread only.
#pragma once

#include "base/CDW_Point.h"
#include "canvas/tools/CDW_KoltToolUI_Stroke.h"

class CDW_KoltToolUI_Cut : public CDW_KoltToolUI_Stroke {
 public:
  static constexpr int kKnifeDrag = 22;
  static constexpr int kKnifeLabel = 4092;

  explicit CDW_KoltToolUI_Cut(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI_Stroke(canvas) {}
  ~CDW_KoltToolUI_Cut() override;

  void UpdateDrag(int x, int y) override;
  void Commit() override;

  // The end of a Shift drag from start towards end (inches): the same length, the angle taken to
  // a multiple of 45 degrees by its whole degrees (22 rounds down, 23 up; negative angles mirror).
  static CDW_PointD ConstrainAngle(const CDW_PointD& start, const CDW_PointD& end);

 protected:
  int FeedbackKind() const override { return kKnifeDrag; }
  void StartDrag(double x, double y) override;

 private:
  // Repaints the line's area from the object layer (view pixels of both ends, 10 pixels around).
  void EraseLine(const CDW_PointD& a, const CDW_PointD& b);
};
