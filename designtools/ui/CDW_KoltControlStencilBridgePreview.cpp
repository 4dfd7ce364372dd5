/*
 * Shows a design with its bridge lines and lets the mouse place, move and remove those lines. The
 * offscreen image holds the design and the lines; the guides that follow the mouse are drawn over
 * it in Draw, so a mouse move only invalidates. A click runs Press, MoveTo and Release inside
 * TrackPress, with trackingState_ telling Draw when guides are due. Points are converted with the
 * fit that Render leaves in preview_, so a rendering has to come before a press.
 */
#include "designtools/ui/CDW_KoltControlStencilBridgePreview.h"

#include <cairo.h>

#include <algorithm>

#include "designtools/CDW_KoltObjectStencilBox.h"
#include "designtools/ui/CDW_KoltStencilBridgeDialog.h"
#include "framework/ControlCreation.h"

namespace {

// Outline, children, both colour overrides and unstroked shown: the design as thin light outlines.
constexpr std::uint32_t kBridgePreviewDrawFlags = 0x401F;
constexpr std::uint32_t kBridgePreviewOutline = 0xFFFFFFFFu;
// Red sits in the lowest byte, so this is red and not blue.
constexpr std::uint32_t kBridgePreviewRed = 0xFF0000FFu;

}  // namespace

CDW_KoltControlStencilBridgePreview::~CDW_KoltControlStencilBridgePreview() { RemoveHandler(); }

void CDW_KoltControlStencilBridgePreview::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlStencilBridgePreview::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

bool CDW_KoltControlStencilBridgePreview::OnAttached() {
  RemoveHandler();
  if (!CDW_Control::OnAttached()) return false;
  offscreen_.Release();
  // Only the background is painted here; the design appears with the next SetObjects or Refresh.
  if (SyncSurface()) offscreen_.FillAll(kBackground);
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

// True means there is an image, with a control one of its current size and at least 1 x 1. A
// change of size loses the content, so callers fill the image afterwards.
bool CDW_KoltControlStencilBridgePreview::SyncSurface() {
  if (control_ == nullptr) return offscreen_.IsValid();
  TDW_Rect client;
  GetClientRect(client);
  const int width = std::max(1, client.Width()), height = std::max(1, client.Height());
  if (!offscreen_.IsValid() || offscreen_.GetWidth() != width || offscreen_.GetHeight() != height) {
    offscreen_.Release();
    if (!offscreen_.Create(width, height, CDW_DrawContext::kKindWindow)) return false;
  }
  return true;
}

// The vector is kept by address, not copied, and has to live until the next call. Without objects
// the box is dropped too, which turns off both the red lines and the editing.
void CDW_KoltControlStencilBridgePreview::SetObjects(const std::vector<CDW_KoltObject*>* objects,
                                                     CDW_KoltObjectStencilBox* box) {
  preview_.Clear();
  objects_ = objects;
  box_ = objects != nullptr ? box : nullptr;
  if (objects != nullptr) {
    preview_.AddChildren(*objects, false);
    if (box != nullptr) preview_.AddObject(box, true);
  }
  Refresh();
}

void CDW_KoltControlStencilBridgePreview::Refresh() {
  if (SyncSurface()) {
    offscreen_.FillAll(kBackground);
    offscreen_.SetLineWidth(1);
    Render();
  }
  CDW_Control::Invalidate();
}

void CDW_KoltControlStencilBridgePreview::Render() {
  if (objects_ == nullptr) return;
  const int width = offscreen_.GetWidth(), height = offscreen_.GetHeight();
  const int m = static_cast<int>(0.05 * width);
  // The margin is 5 % of the width on all four sides: 400 x 300 gives m = 20 and a rectangle from
  // (20, 20) to (380, 280).
  const TDW_Rect rect{m, m, static_cast<int>(width - 0.1 * width + m), static_cast<int>(height - 0.1 * width + m)};
  preview_.FitToRect(offscreen_, rect, kBridgePreviewDrawFlags, kBridgePreviewOutline, kBridgePreviewOutline);
  if (box_ == nullptr) return;
  // The box draws its lines over the fit the objects were drawn with.
  TDW_ObjectPreview::Fit fit;
  fit.scale = preview_.GetScale();
  fit.translateX = preview_.GetTranslateX();
  fit.translateY = preview_.GetTranslateY();
  double previousScale = 1.0;
  // BeginFit hands out the scale to put back, so EndFit has to follow wherever it succeeded.
  if (!TDW_ObjectPreview::BeginFit(offscreen_, fit, previousScale)) return;
  box_->DrawOutline(offscreen_, kBridgePreviewDrawFlags, kBridgePreviewRed, kBridgePreviewRed);
  TDW_ObjectPreview::EndFit(offscreen_, previousScale);
}

void CDW_KoltControlStencilBridgePreview::Draw(CGContextRef context) {
  if (context == nullptr) return;
  PaintOffscreen(context, offscreen_);
  if (trackingState_ == kTrackIdle || owner_ == nullptr) return;
  cairo_save(context);
  cairo_set_line_width(context, 1.0);
  cairo_set_source_rgb(context, 1.0, 1.0, 1.0);
  if (!owner_->IsHorizontalMode()) {
    cairo_move_to(context, mouseX_ + 0.5, 0);
    cairo_line_to(context, mouseX_ + 0.5, offscreen_.GetHeight());
    cairo_stroke(context);
    cairo_restore(context);
    return;
  }
  cairo_move_to(context, 0, mouseY_ + 0.5);
  cairo_line_to(context, offscreen_.GetWidth(), mouseY_ + 0.5);
  // Stroked before the colour changes, since cairo paints a path with the source set at the time
  // of the stroke.
  cairo_stroke(context);
  // The band the bridge will take, around the line.
  double x = 0, y = 0;
  preview_.PixelToDocument(mouseX_, mouseY_, x, y);
  cairo_set_source_rgb(context, 1.0, 0.0, 0.0);
  // The edges are worked out in document units and then mapped to pixels, so the band scales with
  // the design: at y 50 and a band width of 10 they lie at 45 and 55.
  for (const double edge : {y - owner_->GetBandWidth() / 2, y + owner_->GetBandWidth() / 2}) {
    int px = 0, py = 0;
    preview_.DocumentToPixel(x, edge, px, py);
    cairo_move_to(context, 0, py + 0.5);
    cairo_line_to(context, offscreen_.GetWidth(), py + 0.5);
  }
  cairo_stroke(context);
  cairo_restore(context);
}

void CDW_KoltControlStencilBridgePreview::Press(int x, int y) {
  mouseX_ = x;
  mouseY_ = y;
  trackingState_ = kTrackPlacing;
  if (box_ != nullptr) {
    double dx = 0, dy = 0;
    preview_.PixelToDocument(x, y, dx, dy);
    // A press on a line picks it up: it is placed again where the button comes up.
    if (TDW_StencilBridgeLine* line = box_->FindLine(dx, dy)) {
      // The line leaves the box at once. In the remove modes Release adds nothing back, which is
      // how a line is deleted.
      box_->RemoveLine(line);
      trackingState_ = kTrackMoving;
    }
  }
  Refresh();
}

void CDW_KoltControlStencilBridgePreview::MoveTo(int x, int y) {
  mouseX_ = x;
  mouseY_ = y;
  CDW_Control::Invalidate();
}

void CDW_KoltControlStencilBridgePreview::Release(int x, int y) {
  mouseX_ = x;
  mouseY_ = y;
  if (box_ != nullptr && owner_ != nullptr) {
    double dx = 0, dy = 0;
    preview_.PixelToDocument(x, y, dx, dy);
    // The current mode decides direction and type, even for a line that was picked up as another
    // kind.
    switch (owner_->GetMode()) {
      case 0:
        box_->AddHorizontalLine(dx, dy, CDW_KoltObjectStencilBox::kTypeNormal);
        break;
      case 1:
        box_->AddHorizontalLine(dx, dy, CDW_KoltObjectStencilBox::kTypeInvert);
        break;
      case 3:
        box_->AddHorizontalLine(dx, dy, CDW_KoltObjectStencilBox::kTypeShort);
        break;
      case 4:
        box_->AddVerticalLine(dx, dy, CDW_KoltObjectStencilBox::kTypeNormal);
        break;
      case 5:
        box_->AddVerticalLine(dx, dy, CDW_KoltObjectStencilBox::kTypeInvert);
        break;
      case 7:
        box_->AddVerticalLine(dx, dy, CDW_KoltObjectStencilBox::kTypeShort);
        break;
      default:
        break;  // the remove modes place nothing
    }
  }
  trackingState_ = kTrackIdle;
  Refresh();
}

void CDW_KoltControlStencilBridgePreview::TrackPress() {
  int x = 0, y = 0;
  GetMousePosition(x, y);
  Press(x, y);
  for (;;) {
    Point where{};
    MouseTrackingResult result = kMouseTrackingMouseReleased;
    if (TrackMouseLocation(nullptr, &where, &result) != noErr) break;
    GetMousePosition(x, y);
    if (result == kMouseTrackingMouseReleased || result == kMouseTrackingUserCancelled) break;
    MoveTo(x, y);
  }
  // Reached from each exit of the loop, also on an error or a cancel, so that tracking ends and a
  // picked up line can be placed again at the last point.
  Release(x, y);
}

OSStatus CDW_KoltControlStencilBridgePreview::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_KoltControlStencilBridgePreview*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw:
      view->Draw(DrawEventContext(event));
      return noErr;
    case kEventControlClick: {
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
      // Other buttons are taken but do nothing; a click without a button parameter counts as
      // primary.
      if (button == 1) view->TrackPress();
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}
