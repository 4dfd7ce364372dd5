// A thin bar between two panes, drawn from PNG images of the application's resources. The base
// bar draws itself and reports presses; derived bars track the drag and keep the bar between the
// limits. Main thread only.
#pragma once

#include <cairo.h>

#include <array>

#include "framework/CDW_Control.h"
#include "windowing/ControlDefinitions.h"

// The thickness of a split bar before its images are loaded, in pixels.
int GetSplitBarThickness();

class CDW_ControlSplitBar : public CDW_Control {
 public:
  // orientation 1: a vertical bar between left and right panes; any other value: horizontal.
  explicit CDW_ControlSplitBar(int orientation);
  ~CDW_ControlSplitBar() override;

  // Makes the bar as a new view over the rectangle (in the parent's coordinates) inside the
  // parent view and shows it. False when the view cannot be made; a bar whose images cannot be
  // loaded is made but draws nothing.
  virtual bool Create(const TDW_Rect& rect, HIViewRef parent);
  virtual int SplitBarHook1() { return 0; }
  // A press at (x, y) in the bar's coordinates; derived bars start their drag here.
  virtual bool OnMouseDown(int x, int y, std::uint32_t modifiers);
  // Calls OnDrag while dragging.
  virtual int OnMouseMoved(int x, int y);
  virtual int SplitBarHook2() { return 0; }
  // Ends the drag.
  virtual int OnMouseUp();
  virtual void SplitBarHook3() {}
  virtual void OnDrag(int x, int y) {
    (void)x;
    (void)y;
  }
  virtual void SplitBarHook4() {}

  // Loads the images and installs the click and draw handler; false when an image is missing or
  // cannot be decoded.
  bool OnAttached() override;
  bool DestroyControl() override;

  void SetLimits(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
  }
  int GetMinimum() const { return minimum_; }
  int GetMaximum() const { return maximum_; }
  int GetThickness() const { return thickness_; }
  int GetOrientation() const { return orientation_; }
  bool IsDragging() const { return dragging_; }
  HIViewRef GetParentView() const { return parent_; }

 protected:
  // Image indexes, in loading order.
  enum { kHSplitter, kVSplitter, kHRidges, kVRidges, kImageCount = 8 };

  void Draw(cairo_t* context);

  int thickness_ = 7;
  bool dragging_ = false;
  int orientation_ = 0;
  int minimum_ = 0;
  int maximum_ = 0;
  // Further positions kept by derived bars.
  std::array<int, 4> positions_{};

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void ReleaseImages();
  void RemoveHandler();

  std::array<cairo_surface_t*, kImageCount> images_{};  // owned
  HIViewRef parent_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;  // owned: lets presses reach the view
};
