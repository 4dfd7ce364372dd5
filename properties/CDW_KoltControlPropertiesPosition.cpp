/*
 * Shows a box with nine dots and lets a click choose one as the reference point, numbered 3 x row
 * + column. The choice lives in one file-level variable, so every instance shares it. A press runs
 * from HandleEvent through OnPress, which stores the point, has the section refresh its fields and
 * invalidates the control; Draw then reads the variable back to place the red mark.
 */
#include "properties/CDW_KoltControlPropertiesPosition.h"

#include <cairo.h>

#include <algorithm>

#include "framework/ControlCreation.h"
#include "properties/CDW_KoltPropertiesSectionUI4PosSize.h"

namespace {

// Outlasts any single control, so a newly made one starts with the last choice. It is written only
// through SetReferencePoint, which checks the range.
std::int32_t gReferencePoint = CDW_KoltControlPropertiesPosition::kTopLeft;

constexpr int kDotSize = 4;
constexpr int kArm = 8;
constexpr double kMarkWidth = 2.0;

// Column or row of a coordinate: 0 or 1 as divided, anything further the last one.
int PositionCell(int coordinate, int extent) {
  const int third = extent / 3;
  // An extent below 3 would make the division below divide by zero.
  if (third <= 0) return coordinate > 0 ? 2 : 0;
  // An extent of 50 gives thirds of 16, so 48 and 49 divide to 3 and are clamped to 2; a negative
  // coordinate ends at 0.
  return std::clamp(coordinate / third, 0, 2);
}

// Only adds to the path; the single cairo_stroke in Draw paints both lines of the mark.
void PositionStroke(cairo_t* context, int x0, int y0, int x1, int y1) {
  cairo_move_to(context, x0, y0);
  cairo_line_to(context, x1, y1);
}

}  // namespace

CDW_KoltControlPropertiesPosition::CDW_KoltControlPropertiesPosition(CDW_KoltPropertiesSectionUI4PosSize* section)
    : section_(section) {}

// The handlers were installed with this object as their data, so they must not outlive it.
CDW_KoltControlPropertiesPosition::~CDW_KoltControlPropertiesPosition() { RemoveHandler(); }

void CDW_KoltControlPropertiesPosition::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

std::int32_t CDW_KoltControlPropertiesPosition::GetReferencePoint() { return gReferencePoint; }

void CDW_KoltControlPropertiesPosition::SetReferencePoint(std::int32_t point) {
  // A point out of range is ignored and the previous one stays.
  if (point >= kTopLeft && point <= kBottomRight) gReferencePoint = point;
}

std::int32_t CDW_KoltControlPropertiesPosition::PointAt(int x, int y, int width, int height) {
  // In a 60 x 60 box, x = 25 and y = 45 give column 1 and row 2, hence point 7.
  return 3 * PositionCell(y, height) + PositionCell(x, width);
}

bool CDW_KoltControlPropertiesPosition::OnAttached() {
  // Attaching again first drops the earlier handlers, whose references would otherwise be
  // overwritten.
  RemoveHandler();
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

bool CDW_KoltControlPropertiesPosition::Enable(bool enable) {
  clickable_ = enable;
  return true;
}

void CDW_KoltControlPropertiesPosition::OnPress(int x, int y, int button) {
  if (button != 1 || !clickable_) return;
  // Stored before the section refreshes, so that the fields can already use the new point.
  SetReferencePoint(PointAt(x, y, GetWidth(), GetHeight()));
  if (section_) section_->RefreshPositionFields();
  Invalidate();
}

void CDW_KoltControlPropertiesPosition::Draw(cairo_t* context, int w, int h) const {
  if (!context || w <= 0 || h <= 0) return;
  cairo_save(context);
  cairo_set_antialias(context, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(context, 0, 0, w, h);
  cairo_set_source_rgb(context, 1, 1, 1);
  cairo_fill(context);
  // The half pixel offset centres the one pixel line on the outermost pixels.
  cairo_rectangle(context, 0.5, 0.5, w - 1, h - 1);
  cairo_set_source_rgb(context, 0.6, 0.6, 0.6);
  cairo_set_line_width(context, 1);
  cairo_stroke(context);

  // For a width of 50 the dots start at 2, 23 and 44; the last ends at 48, as far from its edge as
  // the first.
  const int xs[3] = {2, w / 2 - 2, w - 6}, ys[3] = {2, h / 2 - 2, h - 6};
  cairo_set_source_rgb(context, 0, 0, 0);
  for (int y : ys)
    for (int x : xs) cairo_rectangle(context, x, y, kDotSize, kDotSize);
  cairo_fill(context);

  const std::int32_t point = gReferencePoint;
  if (point >= kTopLeft && point <= kBottomRight) {
    const int column = point % 3, row = point / 3;
    // The mark's lines run along the outer edges, 2 pixels in, or through the middle.
    const int left = 2, right = w - 2, top = 2, bottom = h - 2, cx = w / 2, cy = h / 2;
    // The arm points inwards from either edge. A middle column or row also gets edge values here,
    // but the branches below use the centre instead.
    const int edgeX = column == 0 ? left : right, inX = column == 0 ? kArm : -kArm;
    const int edgeY = row == 0 ? top : bottom, inY = row == 0 ? kArm : -kArm;
    // A corner gets an L, the middle of a side a T and the centre a cross. Point 5 in a 50 x 50
    // box draws x = 48 from y = 17 to 33, and an arm at y = 25 to x = 40.
    if (column != 1 && row != 1) {
      PositionStroke(context, edgeX, edgeY, edgeX + inX, edgeY);
      PositionStroke(context, edgeX, edgeY, edgeX, edgeY + inY);
    } else if (column == 1 && row != 1) {
      PositionStroke(context, cx - kArm, edgeY, cx + kArm, edgeY);
      PositionStroke(context, cx, edgeY, cx, edgeY + inY);
    } else if (column != 1) {
      PositionStroke(context, edgeX, cy - kArm, edgeX, cy + kArm);
      PositionStroke(context, edgeX, cy, edgeX + inX, cy);
    } else {
      PositionStroke(context, cx - kArm, cy, cx + kArm, cy);
      PositionStroke(context, cx, cy - kArm, cx, cy + kArm);
    }
    cairo_set_source_rgb(context, 1, 0, 0);
    cairo_set_line_width(context, kMarkWidth);
    cairo_stroke(context);
  }
  cairo_restore(context);
}

OSStatus CDW_KoltControlPropertiesPosition::HandleEvent(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_KoltControlPropertiesPosition*>(data);
  if (GetEventClass(event) != kEventClassControl) return CallNextEventHandler(next, event);
  switch (GetEventKind(event)) {
    case kEventControlClick: {
      // Stays 1 when the event carries no button, so such a press counts.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
      int x = 0, y = 0;
      self->GetMousePosition(x, y);
      self->OnPress(x, y, button);
      // Every press is taken here, counted or not.
      return noErr;
    }
    case kEventControlDraw:
      // Without a context the event passes on to the next handler.
      if (cairo_t* context = DrawEventContext(event)) {
        self->Draw(context, self->GetWidth(), self->GetHeight());
        return noErr;
      }
      break;
    default:
      break;
  }
  return CallNextEventHandler(next, event);
}
