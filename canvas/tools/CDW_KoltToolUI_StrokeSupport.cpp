/*
 * Runs a press's mouse tracking, closes an undo step, and draws the pointer position and the
 * marquee for dragging tools. A tool passes its own update to TrackToolDrag, and that update can
 * call the two drawing helpers. No state is kept here, so the caller carries the last rectangle
 * from one DrawToolMarquee call to the next.
 */
#include "canvas/tools/CDW_KoltToolUI_StrokeSupport.h"

#include <algorithm>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/ChangeCounter.h"
#include "document/undo/CDW_UndoAction_Kolt.h"

namespace {
constexpr std::uint32_t kMarqueeBlue = 0x00FF0000;  // 0x00BBGGRR
}

bool TrackToolDrag(CDW_KoltToolUI& tool, const std::function<void(int, int)>& update, bool updateOnCancel, int& x,
                   int& y) {
  CDW_KoltControlMatUI* canvas = tool.GetCanvas();
  for (;;) {
    const MouseTrackingResult result = tool.TrackMouse();
    const bool cancelled = result == kMouseTrackingUserCancelled;
    // When a skipped cancel is the first result, x and y still hold the caller's values.
    if (!cancelled || updateOnCancel) {
      canvas->GetMouseInView(x, y);
      update(x, y);
    }
    if (cancelled) return false;
    if (result == kMouseTrackingMouseReleased) return true;
  }
}

bool CommitToolStepIfChanged(CDW_KoltToolUI& tool, CDW_UndoAction_Kolt* step) {
  if (step == nullptr) return false;
  // Reading also resets the counter, so the next step counts from zero.
  if (GetChangeCounter(true) == 0) {
    delete step;
    return false;
  }
  step->StoreItems();
  step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  tool.CommitUndoAction(step);
  return true;
}

void ShowToolPointerPosition(CDW_KoltControlMatUI& canvas) {
  int vx = 0, vy = 0;
  canvas.GetMouseInView(vx, vy);
  double x = 0, y = 0;
  canvas.ViewToDocument(vx, vy, x, y);
  const double factor = canvas.GetUnitFactor();
  if (CDW_KoltMatOwner* owner = canvas.GetOwner()) owner->ShowCursorPosition(x * factor, y * factor);
}

TDW_Rect DrawToolMarquee(CDW_KoltControlMatUI& canvas, const TDW_Rect& previous, bool shown, int x0, int y0, int x1,
                         int y1) {
  CDW_DrawContext& display = canvas.Layer(CDW_KoltControlMatUI::kDisplayLayer);
  if (shown) {
    // The margin covers the stroke's edge: a rectangle from 10 to 30 is restored from 8 to 32, a
    // width of 24.
    const TDW_Rect& r = previous;
    canvas.Layer(CDW_KoltControlMatUI::kObjectLayer)
        .BlitRect(r.left - 2, r.top - 2, r.left - 2, r.top - 2, r.Width() + 4, r.Height() + 4, display);
  }
  // Sorting the corners keeps width and height from going negative when the drag runs up or left.
  const TDW_Rect rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  canvas.DrawSelectionOverlay(display);
  display.Save();
  display.SetLineWidth(1);
  display.SetDashed(1);
  display.SetColor(kMarqueeBlue);
  display.AddRect(rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height());
  display.Stroke();
  display.Restore();
  canvas.Flush(false);
  canvas.RequestRedraw();
  return rect;
}
