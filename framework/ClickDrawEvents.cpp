/*
 * Routes a self-painting control's click and draw events to the hooks its owner supplies. A click
 * hands over position and modifiers; a draw first calls refit if the picture's size no longer
 * matches, then paint. Events of other kinds, and a draw without a context, are answered as not
 * handled.
 */
#include "framework/ClickDrawEvents.h"

#include <cairo.h>

#include "draw/CDW_DrawContext.h"
#include "draw/TDW_Rect.h"
#include "framework/CDW_Control.h"
#include "framework/ControlCreation.h"

OSStatus DispatchClickDrawEvent(EventRef event, CDW_Control& control, const TDW_ClickDrawHooks& hooks) {
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlClick: {
      UInt32 modifiers = 0;
      GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
      int x = 0, y = 0;
      control.GetMousePosition(x, y);
      if (hooks.click) hooks.click(x, y, modifiers);
      return noErr;
    }
    case kEventControlDraw: {
      CGContextRef context = DrawEventContext(event);
      if (context == nullptr) return eventNotHandledErr;
      TDW_Rect client;
      control.GetClientRect(client);
      // One differing side is enough: a 300 x 200 picture in a 300 x 180 control is refitted,
      // before paint runs.
      if ((client.Width() != hooks.pictureWidth || client.Height() != hooks.pictureHeight) && hooks.refit)
        hooks.refit();
      // Keeps a hook's source, clip or transform changes from leaking into later drawing on this
      // context.
      cairo_save(context);
      if (hooks.paint) hooks.paint(context);
      cairo_restore(context);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

void PaintPictureArea(CGContextRef context, CDW_DrawContext& picture, int width, int height) {
  if (context == nullptr || !picture.IsValid()) return;
  picture.Flush();
  cairo_set_source_surface(context, picture.GetSurface(), 0, 0);
  cairo_rectangle(context, 0, 0, width, height);
  cairo_fill(context);
}
