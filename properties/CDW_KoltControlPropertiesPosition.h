// The reference point picker of the Position and size section: a small square with nine dots, the
// chosen one marked in red. A click on a ninth of the control chooses that ninth's point of the
// selection's bounding box, which the section's X and Y boxes then refer to. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Control.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltPropertiesSectionUI4PosSize;

class CDW_KoltControlPropertiesPosition : public CDW_Control {
 public:
  // Row by row from the top left: 0 top-left, 4 centre, 8 bottom-right.
  enum : std::int32_t { kTopLeft = 0, kCentre = 4, kBottomRight = 8 };

  // The section is borrowed; it owns the control.
  explicit CDW_KoltControlPropertiesPosition(CDW_KoltPropertiesSectionUI4PosSize* section);
  ~CDW_KoltControlPropertiesPosition() override;

  // The chosen point, shared by every section of the process; 0 at start, never stored.
  static std::int32_t GetReferencePoint();
  static void SetReferencePoint(std::int32_t point);

  // The point of the ninth under (x, y) in a view of width x height pixels (origin top left);
  // coordinates on or past the right or bottom border count as the last column or row.
  static std::int32_t PointAt(int x, int y, int width, int height);

  // Installs the click and draw handler.
  bool OnAttached() override;
  void Hook1() override {}
  // Only decides whether clicks count; the view stays enabled and keeps drawing.
  bool Enable(bool enable) override;
  bool IsClickable() const { return clickable_; }

  // A press at (x, y) in view coordinates with the mouse button (1 primary): chooses the point,
  // refreshes the section's X and Y and redraws. Other buttons and presses while not clickable
  // change nothing.
  void OnPress(int x, int y, int button);
  // Draws into a context whose user space is the view, y growing downwards.
  void Draw(cairo_t* context, int width, int height) const;

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* data);
  void RemoveHandler();

  bool clickable_ = true;
  CDW_KoltPropertiesSectionUI4PosSize* section_ = nullptr;  // not owned
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
