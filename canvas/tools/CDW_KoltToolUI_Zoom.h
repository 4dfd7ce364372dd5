// The zoom tools: tool id 6 zooms in by 1.2 at a click (0.8 with Option) or to a dragged rectangle;
// tool id 7 zooms out by 0.8 at a click, never below 0.2. They change the view only, never the
// page, and record no undo step. Points are view pixels. Main thread only.
#pragma once

#include <cstdint>

#include "canvas/tools/CDW_KoltToolUI.h"
#include "draw/TDW_Rect.h"

class CDW_KoltToolUI_Zoom : public CDW_KoltToolUI {
 public:
  static constexpr int kZoomDrag = 17;
  static constexpr double kZoomInStep = 1.2;
  static constexpr double kZoomOutStep = 0.8;
  // A drag becomes a rectangle once it leaves this many view pixels in either direction.
  static constexpr int kDragSlop = 10;

  explicit CDW_KoltToolUI_Zoom(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI(canvas) {}
  ~CDW_KoltToolUI_Zoom() override;

  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  bool MouseMoved(int x, int y, std::uint32_t modifiers) override;
  // Command pushes the arrow tool, Option the zoom-out tool (as temporary tools).
  bool ModifiersChanged(std::uint32_t modifiers) override;
  // A running drag only refreshes the view.
  bool Cancel() override;

  // The drag's rectangle follows the pointer (view pixels); Space held moves it whole.
  virtual void ZoomDragUpdate(int x, int y);
  // apply: zoom to the rectangle, or by a step at the press point for a click; else only refresh.
  virtual void ZoomDragFinish(bool apply);

  bool IsLargeEnough() const { return largeEnough_; }

  // The zoom the document keeps (the canvas's without a document), and setting it around a point
  // in inches; values outside (0.01, 100) are refused and change nothing.
  static double CurrentZoom(CDW_KoltControlMatUI& canvas);
  static void SetZoomAround(CDW_KoltControlMatUI& canvas, double zoom, double x, double y);

 private:
  bool Dragging() const;

  bool largeEnough_ = false;
  int startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;  // view pixels
  int lastX_ = 0, lastY_ = 0;
  TDW_Rect drawn_;
  bool shown_ = false;
};

class CDW_KoltToolUI_ZoomOut : public CDW_KoltToolUI {
 public:
  static constexpr double kMinimumZoom = 0.2;

  explicit CDW_KoltToolUI_ZoomOut(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI(canvas) {}
  ~CDW_KoltToolUI_ZoomOut() override;

  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
};
