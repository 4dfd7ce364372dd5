/*
 * Keeps a control's picture in an off-screen buffer and paints it when the toolbox sends the
 * control a draw event. OnAttached sizes and fills the buffer, then installs HandleEvent with this
 * object as its data, so the handler has to be removed before the object goes. Whatever buffer_
 * holds when the event comes is what appears.
 */
#include "framework/CDW_ControlBuffered.h"

#include <cairo.h>

#include "framework/ControlCreation.h"

CDW_ControlBuffered::~CDW_ControlBuffered() { RemoveHandler(); }

void CDW_ControlBuffered::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_ControlBuffered::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

bool CDW_ControlBuffered::FitBuffer() {
  if (control_ == nullptr) return false;
  TDW_Rect client;
  GetClientRect(client);
  // A valid buffer that already fits is kept with its contents. A remade one is not filled here,
  // so the caller must paint it.
  if (buffer_.GetWidth() != client.Width() || buffer_.GetHeight() != client.Height() || !buffer_.IsValid())
    buffer_.Create(client.Width(), client.Height(), CDW_DrawContext::kKindImage);
  return buffer_.IsValid();
}

bool CDW_ControlBuffered::OnAttached() {
  RemoveHandler();
  if (!FitBuffer()) return false;
  buffer_.FillAll(background_);
  SetControlReference(control_, this);
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlDraw}};
  return InstallControlEventHandler(control_, HandleEvent, 1, kEvents, this, &handler_) == noErr;
}

OSStatus CDW_ControlBuffered::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_ControlBuffered*>(self);
  if (GetEventClass(event) != kEventClassControl || GetEventKind(event) != kEventControlDraw)
    return eventNotHandledErr;
  cairo_t* context = nullptr;
  if (GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context, nullptr,
                        &context) != noErr ||
      !context || !view->buffer_.IsValid())
    return eventNotHandledErr;
  // Flushed first so that drawing still pending in the buffer is in the surface before it is
  // copied.
  view->buffer_.Flush();
  cairo_save(context);
  cairo_set_source_surface(context, view->buffer_.GetSurface(), 0, 0);
  cairo_paint(context);
  cairo_restore(context);
  return noErr;
}
