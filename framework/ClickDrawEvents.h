// The click and draw events of a control that paints itself from a picture it keeps at its own
// size (the handler that InstallClickDrawHandlers installs). Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "windowing/CarbonEvents.h"
#include "windowing/CarbonTypes.h"

class CDW_Control;
class CDW_DrawContext;

struct TDW_ClickDrawHooks {
  // The size the picture was made for; a draw at another size first calls refit.
  int pictureWidth = 0;
  int pictureHeight = 0;
  std::function<void()> refit;
  // The mouse position in the control and the modifier keys of the press.
  std::function<void(int x, int y, std::uint32_t modifiers)> click;
  // The draw event's context, saved and restored around the call. It already runs top-down, as
  // the pictures do: no flip is needed.
  std::function<void(CGContextRef context)> paint;
};

// Clicks and draws as the hooks say; any other event is not handled.
OSStatus DispatchClickDrawEvent(EventRef event, CDW_Control& control, const TDW_ClickDrawHooks& hooks);

// The picture's top-left width x height painted at the context's origin: a picture larger than
// the control after a shrink shows only the control's part. Nothing without a context or picture.
void PaintPictureArea(CGContextRef context, CDW_DrawContext& picture, int width, int height);
