#include "engrave/ui/CDW_KoltControlPreview.h"

#include <cairo.h>

#include "framework/ControlCreation.h"

CDW_KoltControlPreview::~CDW_KoltControlPreview() { RemoveHandler(); }

void CDW_KoltControlPreview::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlPreview::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

bool CDW_KoltControlPreview::FitBuffer() {
  if (control_ == nullptr) return false;
  TDW_Rect client;
  GetClientRect(client);
  if (buffer_.GetWidth() != client.Width() || buffer_.GetHeight() != client.Height() || !buffer_.IsValid())
    buffer_.Create(client.Width(), client.Height(), CDW_DrawContext::kKindImage);
  return buffer_.IsValid();
}

bool CDW_KoltControlPreview::OnAttached() {
  RemoveHandler();
  if (!FitBuffer()) return false;
  buffer_.FillAll(kBackground);
  SetControlReference(control_, this);
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlDraw}};
  return InstallControlEventHandler(control_, HandleEvent, 1, kEvents, this, &handler_) == noErr;
}

bool CDW_KoltControlPreview::ShowDrawing(const CDW_DrawContext& drawing) {
  if (!FitBuffer() || !drawing.IsValid()) return false;
  const int cw = buffer_.GetWidth(), ch = buffer_.GetHeight();
  const int iw = drawing.GetWidth(), ih = drawing.GetHeight();
  buffer_.FillAll(kBackground);
  // Scaled down to fit, never up; the aspect stays.
  int fw = iw, fh = ih;
  if (fw > cw) {
    fh = int(std::int64_t(fh) * cw / fw);
    fw = cw;
  }
  if (fh > ch) {
    fw = int(std::int64_t(iw) * ch / ih);
    fh = ch;
  }
  if (fw <= 0 || fh <= 0) {
    shown_ = TDW_Rect();
    Invalidate();
    return true;
  }
  const int ox = (cw - fw) / 2, oy = (ch - fh) / 2;
  shown_ = {ox, oy, ox + fw, oy + fh};
  buffer_.Save();
  buffer_.Translate(ox, oy);
  buffer_.Scale(double(fw) / iw, double(fh) / ih);
  drawing.PaintOnto(0, 0, buffer_);
  buffer_.Restore();
  Invalidate();
  return true;
}

void CDW_KoltControlPreview::Clear() {
  if (!FitBuffer()) return;
  buffer_.FillAll(0xffffff);
  shown_ = TDW_Rect();
  Invalidate();
}

OSStatus CDW_KoltControlPreview::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_KoltControlPreview*>(self);
  if (GetEventClass(event) != kEventClassControl || GetEventKind(event) != kEventControlDraw)
    return eventNotHandledErr;
  cairo_t* context = nullptr;
  if (GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context, nullptr,
                        &context) != noErr ||
      !context || !view->buffer_.IsValid())
    return eventNotHandledErr;
  view->buffer_.Flush();
  cairo_save(context);
  cairo_set_source_surface(context, view->buffer_.GetSurface(), 0, 0);
  cairo_paint(context);
  cairo_restore(context);
  return noErr;
}
