/*
 * Draws a set of path objects over a grid into an off-screen picture, which painting then copies
 * to the window. SetObjects fills the preview shape and runs Rebuild, which draws the grid first
 * and the objects above it, then saves the result in a second picture. HighlightCommand starts
 * from that saved picture, so a highlight can change without redrawing the objects. Window events
 * reach the view through handlers that hold a plain pointer to it, so they are removed before the
 * control or the view goes away.
 */
#include "geometry/ui/CDW_KoltControlObjectPathPreview.h"

#include <cmath>

#include "document/CDW_KoltPathCommand.h"
#include "framework/ClickDrawEvents.h"
#include "framework/ControlCreation.h"
#include "windowing/HIView.h"

namespace {

// DrawOutline flags of the two looks: outlined or filled, with or without node marks.
constexpr std::uint32_t kPathPreviewOutlined = 0x20200;
constexpr std::uint32_t kPathPreviewFilled = 0x20002;
constexpr std::uint32_t kPathPreviewWithNodes = 453;
constexpr std::uint32_t kPathPreviewPlain = 5;

}  // namespace

CDW_KoltControlObjectPathPreview::CDW_KoltControlObjectPathPreview() = default;

CDW_KoltControlObjectPathPreview::~CDW_KoltControlObjectPathPreview() { RemoveHandler(); }

void CDW_KoltControlObjectPathPreview::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlObjectPathPreview::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

// Both pictures share one size, so copying either onto the other at 0, 0 covers it fully.
void CDW_KoltControlObjectPathPreview::SizePictures(int width, int height) {
  visible_.Create(width, height, CDW_DrawContext::kKindWindow);
  cache_.Create(width, height, CDW_DrawContext::kKindWindow);
}

bool CDW_KoltControlObjectPathPreview::OnAttached() {
  // Attaching again must not leave an earlier handler installed beside the new one.
  RemoveHandler();
  TDW_Rect client;
  GetClientRect(client);
  width_ = client.Width();
  height_ = client.Height();
  SizePictures(width_, height_);
  visible_.FillAll(kWhite);
  visibleRect_ = {0, 0, width_, height_};
  SetControlReference(control_, this);
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

OSStatus CDW_KoltControlObjectPathPreview::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_KoltControlObjectPathPreview*>(self);
  TDW_ClickDrawHooks hooks;
  hooks.pictureWidth = view->width_;
  hooks.pictureHeight = view->height_;
  hooks.refit = [view] { view->Rebuild(); };
  hooks.click = [view](int x, int y, std::uint32_t modifiers) { view->OnClick(x, y, modifiers); };
  hooks.paint = [view](CGContextRef context) {
    // The context is set only while Paint runs, so no later call can draw into one whose paint
    // event has ended.
    view->paintContext_ = context;
    view->Paint();
    view->paintContext_ = nullptr;
  };
  return DispatchClickDrawEvent(event, *view, hooks);
}

void CDW_KoltControlObjectPathPreview::Paint() { PaintPictureArea(paintContext_, visible_, width_, height_); }

bool CDW_KoltControlObjectPathPreview::OnClick(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }

void CDW_KoltControlObjectPathPreview::Rebuild() {
  // Objects may be set before the control exists; they stay in preview_ until a later Rebuild
  // draws them.
  if (control_ == nullptr) return;
  TDW_Rect client;
  GetClientRect(client);
  // Pictures of 300 by 200 are kept for a client of 200 by 150, which uses their top left part. A
  // client of 200 by 250 is too high, so both are made anew at that size.
  if (!visible_.IsValid() || client.Width() > visible_.GetWidth() || client.Height() > visible_.GetHeight()) {
    SizePictures(client.Width(), client.Height());
  }
  width_ = client.Width();
  height_ = client.Height();
  visibleRect_ = {0, 0, width_, height_};
  visible_.FillAll(kWhite);
  visible_.SetLineWidth(1);
  DrawGrid();
  DrawObjects(1);
}

void CDW_KoltControlObjectPathPreview::DrawGrid() {
  visible_.SetColor(kGridGrey);
  // Counting from 1 leaves out the line on the edge. With a step of 10, a width of 95 gives lines
  // at 10 to 90.
  for (int i = 1; i <= width_ / kGridStep; ++i) {
    visible_.MoveTo(i * kGridStep, 0);
    visible_.LineTo(i * kGridStep, height_);
  }
  for (int i = 1; i <= height_ / kGridStep; ++i) {
    visible_.MoveTo(0, i * kGridStep);
    visible_.LineTo(width_, i * kGridStep);
  }
  visible_.Stroke(false);
}

TDW_Rect CDW_KoltControlObjectPathPreview::GetTargetRect() const {
  // Every margin comes from the width, the vertical ones too.
  const double m = std::trunc(0.05 * width_);
  // For 200 by 100 the margin is 10, giving 10, 10, 190, 90.
  return TDW_Rect{static_cast<std::int32_t>(m), static_cast<std::int32_t>(m),
                  static_cast<std::int32_t>(std::trunc(width_ - 0.1 * width_ + m)),
                  static_cast<std::int32_t>(std::trunc(height_ - 0.1 * width_ + m))};
}

void CDW_KoltControlObjectPathPreview::DrawObjects(std::uint32_t flags) {
  if (objects_ == nullptr) return;
  const std::uint32_t drawFlags = ((flags & 2) != 0 ? kPathPreviewFilled : kPathPreviewOutlined) |
                                  ((flags & 1) != 0 ? kPathPreviewWithNodes : kPathPreviewPlain);
  preview_.FitToRect(visible_, GetTargetRect(), drawFlags, 0, 0);
  // Saved before any highlight is drawn, so HighlightCommand can return to this state.
  visible_.PaintOnto(0, 0, cache_);
}

bool CDW_KoltControlObjectPathPreview::SetObjects(const std::vector<CDW_KoltObject*>* objects) {
  // Clearing first keeps the former objects out of the new preview; a null list leaves just the
  // grid.
  preview_.Clear();
  if (objects != nullptr) preview_.AddChildren(*objects, false);
  objects_ = objects;
  Rebuild();
  Redraw();
  return true;
}

void CDW_KoltControlObjectPathPreview::HighlightCommand(const CDW_KoltPathCommand* command) {
  if (command == nullptr) return;
  // Restoring the saved picture wipes the previous highlight. The command is then drawn with the
  // same target rectangle as the objects, so that it lines up with them.
  cache_.PaintOnto(0, 0, visible_);
  preview_.DrawCommand(command, visible_, GetTargetRect());
  Redraw();
}
