/*
 * Draws the objects into an off-screen buffer whenever the list changes, and answers the control's
 * draw event by painting that buffer with cairo. Changing the list therefore refits the buffer,
 * fills it white, draws and invalidates, while the event handler never touches the objects. The
 * handler is installed on attaching with a raw pointer to this control, so it has to be removed
 * before the control goes.
 */
#include "formats/ui/CDW_KoltControlObjectPreview.h"

#include <cairo.h>

#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"
#include "framework/ControlCreation.h"

namespace {
constexpr std::uint32_t kObjectPreviewFlags = kDrawStroke | kDrawFill | kDrawChildren;
constexpr int kObjectPreviewInset = 4;
}  // namespace

CDW_KoltControlObjectPreview::~CDW_KoltControlObjectPreview() { RemoveHandler(); }

void CDW_KoltControlObjectPreview::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlObjectPreview::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

bool CDW_KoltControlObjectPreview::FitBuffer() {
  if (control_ == nullptr) return false;
  TDW_Rect client;
  GetClientRect(client);
  // The buffer is made anew only when the size differs or it is not valid; otherwise the old one
  // is reused.
  if (buffer_.GetWidth() != client.Width() || buffer_.GetHeight() != client.Height() || !buffer_.IsValid())
    buffer_.Create(client.Width(), client.Height(), CDW_DrawContext::kKindImage);
  return buffer_.IsValid();
}

bool CDW_KoltControlObjectPreview::OnAttached() {
  // Drops a handler left from an earlier attachment, so that only one is registered.
  RemoveHandler();
  if (!FitBuffer()) return false;
  buffer_.FillAll(0xFFFFFF);
  SetControlReference(control_, this);
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlDraw}};
  return InstallControlEventHandler(control_, HandleEvent, 1, kEvents, this, &handler_) == noErr;
}

void CDW_KoltControlObjectPreview::SetObjects(const std::vector<CDW_KoltObject*>& objects) {
  // Only the pointers are copied: the caller's vector may go afterwards, the objects may not.
  objects_ = objects;
  RedrawObjects();
}

void CDW_KoltControlObjectPreview::Clear() {
  objects_.clear();
  RedrawObjects();
}

void CDW_KoltControlObjectPreview::RedrawObjects() {
  if (!FitBuffer()) return;
  buffer_.FillAll(0xFFFFFF);
  // A 100 by 80 control gives a drawing rectangle from (4, 4) to (96, 76). At a width or height of
  // 8 or less nothing remains and the buffer stays white.
  const TDW_Rect rect{kObjectPreviewInset, kObjectPreviewInset, buffer_.GetWidth() - kObjectPreviewInset,
                      buffer_.GetHeight() - kObjectPreviewInset};
  if (rect.Width() > 0 && rect.Height() > 0)
    for (CDW_KoltObject* object : objects_)
      if (object != nullptr) DrawInRect(*object, buffer_, rect, kObjectPreviewFlags, 0, 0);
  Invalidate();
}

OSStatus CDW_KoltControlObjectPreview::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_KoltControlObjectPreview*>(self);
  if (GetEventClass(event) != kEventClassControl || GetEventKind(event) != kEventControlDraw)
    return eventNotHandledErr;
  cairo_t* context = nullptr;
  if (GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context, nullptr,
                        &context) != noErr ||
      !context || !view->buffer_.IsValid())
    return eventNotHandledErr;
  view->buffer_.Flush();
  // Save and restore keep the buffer from staying the source of the context, which belongs to the
  // event.
  cairo_save(context);
  cairo_set_source_surface(context, view->buffer_.GetSurface(), 0, 0);
  cairo_paint(context);
  cairo_restore(context);
  return noErr;
}
