/*
 * Keeps a control's picture in a surface and serves its clicks and draws. OnAttached measures the
 * view, makes a white surface and installs HandleEvent, which passes events on through hooks to
 * Refit, OnClick and Blit. The handler holds a plain pointer to this object, so it is removed on
 * destruction, on DestroyControl and before attaching again.
 */
#include "framework/CDW_KoltControlSurfaceView.h"

#include <algorithm>

#include "framework/ClickDrawEvents.h"
#include "framework/ControlCreation.h"
#include "windowing/HIView.h"

namespace {
constexpr std::uint32_t kSurfaceWhite = 0x00FFFFFF;
}  // namespace

CDW_KoltControlSurfaceView::~CDW_KoltControlSurfaceView() { RemoveHandler(); }

void CDW_KoltControlSurfaceView::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlSurfaceView::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

bool CDW_KoltControlSurfaceView::Enable(bool enable) {
  enabled_ = enable;
  return true;
}

// The rectangle is emptied first, so OnAttached, which ignores the result, works with a size of 0
// x 0 on failure.
bool CDW_KoltControlSurfaceView::GetClientRect(TDW_Rect& rect) {
  rect = TDW_Rect();
  if (control_ == nullptr) return false;
  TDW_Rect bounds;
  if (!GetBoundsRect(bounds)) return false;
  rect = {0, 0, bounds.Width(), bounds.Height()};
  return true;
}

bool CDW_KoltControlSurfaceView::CreateSurface(int width, int height) {
  return surface_.Create(std::max(width, 0), std::max(height, 0), CDW_DrawContext::kKindWindow);
}

bool CDW_KoltControlSurfaceView::FitSurface() {
  TDW_Rect client;
  if (!GetClientRect(client)) return false;
  // A remade surface is not painted here; the caller has to fill it, as the old picture is gone.
  if (client.Width() != width_ || client.Height() != height_ || !surface_.IsValid()) {
    CreateSurface(client.Width(), client.Height());
    surface_.SetFillRule(0);
  }
  // The stored size may change only after the comparison above, which detects a resize by it.
  width_ = client.Width();
  height_ = client.Height();
  viewRect_ = {0, 0, width_, height_};
  return true;
}

bool CDW_KoltControlSurfaceView::OnAttached() {
  RemoveHandler();
  TDW_Rect client;
  GetClientRect(client);
  width_ = client.Width();
  height_ = client.Height();
  CreateSurface(width_, height_);
  if (surface_.IsValid()) surface_.FillAll(kSurfaceWhite);
  viewRect_ = {0, 0, width_, height_};
  SetControlReference(control_, this);
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

OSStatus CDW_KoltControlSurfaceView::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_KoltControlSurfaceView*>(self);
  TDW_ClickDrawHooks hooks;
  hooks.pictureWidth = view->width_;
  hooks.pictureHeight = view->height_;
  hooks.refit = [view] { view->Refit(); };
  hooks.click = [view](int x, int y, std::uint32_t modifiers) { view->OnClick(x, y, modifiers); };
  hooks.paint = [view](CGContextRef context) {
    // Blit takes no argument, so the context is lent through the member and cleared again, because
    // it belongs to this one draw event.
    view->paintContext_ = context;
    view->Blit();
    view->paintContext_ = nullptr;
  };
  return DispatchClickDrawEvent(event, *view, hooks);
}

void CDW_KoltControlSurfaceView::Blit() { PaintPictureArea(paintContext_, surface_, width_, height_); }

bool CDW_KoltControlSurfaceView::OnClick(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
