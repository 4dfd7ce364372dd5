/*
 * Keeps an icon button's hover and pressed flags up to date through one Carbon handler and paints
 * the button from them. Enter and exit events flip the hover flag and ask for a repaint, and the
 * draw event then reads it. Attaching installs the handler before it loads the images, so when the
 * installation fails the icon slots are left as they were.
 */
#include "properties/CDW_KoltLayersButton.h"

#include "framework/ControlCreation.h"

CDW_KoltLayersButton::CDW_KoltLayersButton(CDW_KoltPropertiesSectionUI4* section, std::int32_t kind)
    : section_(section), kind_(kind) {}

// The handler carries this object as its data pointer, so it has to go before the object does.
CDW_KoltLayersButton::~CDW_KoltLayersButton() { RemoveHandler(); }

void CDW_KoltLayersButton::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

const char* CDW_KoltLayersButton::IconFileOfKind(std::int32_t kind) {
  switch (kind) {
    case kNewLayer:
      return "layer_single.icns";
    case kNewFolder:
      return "layer_folderadd.icns";
    case kDelete:
      return "layer_trash.icns";
    default:
      return nullptr;
  }
}

bool CDW_KoltLayersButton::OnAttached() {
  // Attaching again would otherwise overwrite handler_ and leave the earlier handler installed
  // with no reference to remove it by.
  RemoveHandler();
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlHit},
                                          {kEventClassControl, kEventControlTrackingAreaEntered},
                                          {kEventClassControl, kEventControlTrackingAreaExited},
                                          {kEventClassControl, kEventControlDraw}};
  if (InstallControlEventHandler(control_, HandleEvent, 4, kEvents, this, &handler_) != noErr) return false;
  HIViewNewTrackingArea(control_, nullptr, 0, &trackingArea_);
  pressed_ = false;
  hover_ = false;
  icons_[kKindIcon].LoadPng(IconFileOfKind(kind_), 0);
  icons_[kHoverIcon].LoadPng(kHoverIconFile, 0);
  icons_[kSelectedIcon].LoadPng(kSelectedIconFile, 0);
  return true;
}

void CDW_KoltLayersButton::Draw(cairo_t* context) {
  const int width = GetWidth(), height = GetHeight();
  if (!context || width <= 0 || height <= 0) return;
  // The hover image goes down first so that the icon lies on top of it. On a button 30 wide it
  // spans 24 pixels from 3, and the icon 18 pixels from 6.
  if (hover_)
    DrawIconInRect(context, icons_[kHoverIcon], kHoverInset, kHoverInset, width - 2 * kHoverInset,
                   height - 2 * kHoverInset);
  DrawIconInRect(context, icons_[kKindIcon], kIconInset, kIconInset, width - 2 * kIconInset,
                 height - 2 * kIconInset);
}

OSStatus CDW_KoltLayersButton::HandleEvent(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_KoltLayersButton*>(data);
  if (GetEventClass(event) != kEventClassControl) return CallNextEventHandler(next, event);
  switch (GetEventKind(event)) {
    case kEventControlHit:
      // Leaving the switch hands the hit to the next handler; returning noErr here would swallow
      // the command.
      self->pressed_ = true;
      break;
    case kEventControlTrackingAreaEntered:
      self->hover_ = true;
      self->Invalidate();
      break;
    case kEventControlTrackingAreaExited:
      self->hover_ = false;
      self->Invalidate();
      break;
    case kEventControlDraw:
      // The whole button is drawn here; the standard bevel would paint over it.
      if (cairo_t* context = DrawEventContext(event)) {
        self->Draw(context);
        return noErr;
      }
      break;
    default:
      break;
  }
  return CallNextEventHandler(next, event);
}
