/*
 * Draws a gradient bar into an offscreen canvas and keeps its companion controls in step with the
 * selected stop. Changes to the gradient reach the screen through RedrawChain or Invalidate, which
 * render the canvas anew, mark the view for redraw and let the marker strip draw itself again; a
 * later draw event only copies the canvas. The gradient record is shared with the strip, while the
 * selected index is kept here and read by the strip.
 */
#include "designtools/ui/CDW_KoltControlFillGradient.h"

#include <algorithm>
#include <cmath>

#include "designtools/CDW_KoltGradientRecord.h"
#include "designtools/ui/CDW_KoltControlFillGradientSlider.h"
#include "framework/CDW_ControlColorButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/ControlCreation.h"

CDW_KoltControlFillGradient::CDW_KoltControlFillGradient(CDW_KoltGradientRecord* gradient,
                                                         CDW_KoltControlFillGradientSlider* strip,
                                                         CDW_ControlColorButton* colourButton,
                                                         CDW_ControlEditBox* positionBox,
                                                         CDW_KoltControlFillGradient* linked)
    : linked_(linked),
      colourButton_(colourButton),
      positionBox_(positionBox),
      strip_(strip),
      gradient_(gradient) {}

CDW_KoltControlFillGradient::~CDW_KoltControlFillGradient() { RemoveHandler(); }

void CDW_KoltControlFillGradient::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlFillGradient::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

bool CDW_KoltControlFillGradient::OnAttached() {
  // Attaching again must not leave a second set of handlers behind, so the old ones go first. The
  // new ones are installed last, when the canvas they paint from has been made and drawn.
  RemoveHandler();
  SelectStop(-1);
  TDW_Rect client;
  GetClientRect(client);
  bounds_ = TDW_Rect{0, 0, client.Width(), client.Height()};
  inner_ = TDW_Rect{kInset, kInset, bounds_.right - kInset, bounds_.bottom - kInset};
  canvas_.Release();
  canvas_.Create(bounds_.Width(), bounds_.Height(), CDW_DrawContext::kKindWindow);
  Render();
  SetControlReference(control_, this);
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

OSStatus HandleGradientControlEvent(EventRef event, CDW_Control& control, CDW_DrawContext& canvas,
                                    bool& leftClick, int& x, int& y) {
  leftClick = false;
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      cairo_t* context = DrawEventContext(event);
      // A failed copy is reported as not handled, so the event can be passed on.
      return context && PaintOffscreen(context, canvas) ? noErr : eventNotHandledErr;
    }
    case kEventControlClick: {
      // Starts as the left button, so a click event without a button parameter counts as a left
      // click.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr,
                        &button);
      leftClick = button == 1;
      if (leftClick) control.GetMousePosition(x, y);
      // Clicks of other buttons are taken too, but leave leftClick false and x, y untouched.
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

OSStatus CDW_KoltControlFillGradient::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  // The bar itself takes no clicks.
  auto* bar = static_cast<CDW_KoltControlFillGradient*>(self);
  bool leftClick = false;
  int x = 0, y = 0;
  return HandleGradientControlEvent(event, *bar, bar->canvas_, leftClick, x, y);
}

void CDW_KoltControlFillGradient::StrokeFrameLine(std::uint32_t colour, double x0, double y0, double x1,
                                                  double y1, double x2, double y2) {
  // Half-pixel offsets keep the one-pixel lines on whole pixels; the outermost lines would fall just
  // past the right and bottom edges, so they take the last pixel there.
  const double right = bounds_.right - 1, bottom = bounds_.bottom - 1;
  canvas_.SetColor(colour);
  // In a bar 200 pixels wide the inner right edge is 198, so a line asked for at r + 2 = 200 is
  // held at 199 and drawn at 199.5, the middle of the last pixel column.
  canvas_.MoveTo(std::min(x0, right) + 0.5, std::min(y0, bottom) + 0.5);
  canvas_.LineTo(std::min(x1, right) + 0.5, std::min(y1, bottom) + 0.5);
  canvas_.LineTo(std::min(x2, right) + 0.5, std::min(y2, bottom) + 0.5);
  canvas_.Stroke();
}

void CDW_KoltControlFillGradient::Render() {
  if (!canvas_.IsValid()) return;
  canvas_.FillAll(kWhite);
  canvas_.SetLineWidth(1);
  const double l = inner_.left, t = inner_.top, r = inner_.right, b = inner_.bottom;
  StrokeFrameLine(kFrameGrey, r + 2, t - 2, l - 2, t - 2, l - 2, b + 2);
  StrokeFrameLine(kFrameBlack, r - 1, t - 1, l - 1, t - 1, l - 1, b - 1);
  StrokeFrameLine(kWhite, l - 2, b + 1, r + 1, b + 1, r + 1, t - 2);
  StrokeFrameLine(kFrameLightGrey, l - 2, b + 2, r + 2, b + 2, r + 2, t - 2);
  // Without a gradient the bar shows the frame around a white area.
  if (gradient_ == nullptr) return;
  const int kind = gradient_->GetKind();
  // The kind is changed in the shared record only while drawing and put back straight after;
  // otherwise a preview forced to linear would change the gradient being edited.
  if (forceLinear_) gradient_->SetKind(CDW_KoltGradientRecord::kLinear);
  gradient_->DrawInRect(canvas_, inner_, true);
  gradient_->SetKind(kind);
}

void CDW_KoltControlFillGradient::Invalidate() {
  // The canvas is rendered before the view is marked, so the next draw event copies the new
  // picture.
  Render();
  CDW_Control::Invalidate();
  if (strip_ != nullptr) strip_->RenderMarkers();
}

void CDW_KoltControlFillGradient::RedrawChain() {
  // The recursion ends at a bar that has no link or links to itself. A ring of two or more bars
  // must not be built, as it would never end.
  if (linked_ != nullptr && linked_ != this) linked_->RedrawChain();
  Invalidate();
}

void CDW_KoltControlFillGradient::SelectStop(int index) {
  TDW_KoltGradientStop stop;
  // Index -1 and indices the gradient refuses end here, so selected_ holds either -1 or an index
  // that was valid when it was set. After stops are added, moved or removed it has to be set
  // again.
  if (gradient_ == nullptr || !gradient_->GetStop(index, stop)) {
    selected_ = -1;
    if (colourButton_ != nullptr) colourButton_->Enable(false);
    if (positionBox_ != nullptr) positionBox_->Enable(false);
    return;
  }
  // Must be set before ShowSelectedPosition, which reads the stop through it.
  selected_ = index;
  if (colourButton_ != nullptr) {
    colourButton_->SetColor(stop.colour, true);
    colourButton_->Enable(true);
  }
  ShowSelectedPosition();
  if (positionBox_ != nullptr) positionBox_->Enable(true);
}

void CDW_KoltControlFillGradient::ShowSelectedPosition() {
  TDW_KoltGradientStop stop;
  if (positionBox_ == nullptr || gradient_ == nullptr || !gradient_->GetStop(selected_, stop)) return;
  // Cut off rather than rounded: a position of 0.996 shows 99, and 100 appears only at the very
  // end.
  positionBox_->SetInt(static_cast<int>(std::trunc(stop.position * 100.0f)), true);
}
