/*
 * Fits a picture into the control's own surface, over a grid, and remembers in shown_ where it
 * landed. ShowImage and Refresh call FitSurface before they draw, and both paint background and
 * grid afresh. Refresh clears shown_ before it fires the event, so a handler may call ShowImage
 * and its result stands.
 */
#include "engrave/ui/CDW_KoltControlPreview.h"

#include <algorithm>

#include "framework/ClickDrawEvents.h"
#include "framework/ControlCreation.h"
#include "windowing/HIView.h"

bool CDW_KoltControlPreview::Resize() {
  TDW_Rect client;
  GetClientRect(client);
  width_ = client.Width();
  height_ = client.Height();
  CreateSurface(width_, height_);
  if (surface_.IsValid()) {
    surface_.SetFillRule(0);
    surface_.FillAll(kWhite);
  }
  viewRect_ = {0, 0, width_, height_};
  shown_ = TDW_Rect();
  return true;
}

bool CDW_KoltControlPreview::ShowImage(const CDW_DrawContext& picture) {
  FitSurface();
  shown_ = TDW_Rect();
  if (!surface_.IsValid()) return true;
  const int cw = width_, ch = height_;
  surface_.FillAll(kBackground);
  surface_.SetLineWidth(1);
  DrawGrid();
  const TDW_Rect& r = picture.GetBounds();
  const int iw = picture.IsValid() ? r.Width() : 0, ih = picture.IsValid() ? r.Height() : 0;
  // A picture without area has nothing to fit (the fit divides by its size).
  if (iw <= 0 || ih <= 0) {
    Invalidate();
    return true;
  }
  // Scaled down to fit, never up; the aspect stays.
  int fw = iw, fh = ih;
  // A 400 x 300 picture in a 200 x 100 control first becomes 200 x 150, then, as 150 is still too
  // high, 133 x 100. The products are taken in 64 bits so that large sizes do not overflow.
  if (iw > cw) {
    fw = cw;
    fh = int(std::int64_t(ih) * cw / iw);
  }
  if (fh > ch) {
    fw = int(std::int64_t(iw) * ch / ih);
    fh = ch;
  }
  // A very flat picture can round to nothing: 10000 x 10 in a width of 200 gives a height of 0, so
  // only the grid remains and shown_ stays empty.
  if (fw > 0 && fh > 0) {
    const int ox = (cw - fw) / 2, oy = (ch - fh) / 2;
    const double sx = double(fw) / iw, sy = double(fh) / ih;
    shown_ = {ox, oy, ox + fw, oy + fh};
    surface_.Save();
    surface_.Scale(sx, sy);
    // The offset is divided by the scale because Translate works in already scaled units; ox / sx
    // lands at pixel ox.
    surface_.Translate(ox / sx, oy / sy);
    picture.PaintOnto(0, 0, surface_);
    surface_.Restore();
  }
  Invalidate();
  return true;
}

bool CDW_KoltControlPreview::ShowDrawing(const CDW_DrawContext& drawing) {
  if (control_ == nullptr || !drawing.IsValid()) return false;
  return ShowImage(drawing);
}

bool CDW_KoltControlPreview::Clear() {
  if (surface_.IsValid()) surface_.FillAll(kWhite);
  shown_ = TDW_Rect();
  Invalidate();
  return true;
}

void CDW_KoltControlPreview::Refresh() {
  FitSurface();
  if (!surface_.IsValid()) return;
  surface_.FillAll(kBackground);
  surface_.SetLineWidth(1);
  DrawGrid();
  shown_ = TDW_Rect();
  // TDW_Event fires only when enabled, not already firing and with handlers.
  event_.Fire(this);
}

void CDW_KoltControlPreview::Invalidate() {
  if (control_ != nullptr) CDW_Control::Invalidate();
}

void CDW_KoltControlPreview::DrawGrid() {
  surface_.SetColor(kGridColour);
  for (int i = 1; i <= width_ / kGridStep; ++i) {
    surface_.MoveTo(i * kGridStep, 0);
    surface_.LineTo(i * kGridStep, height_);
  }
  for (int i = 1; i <= height_ / kGridStep; ++i) {
    surface_.MoveTo(0, i * kGridStep);
    surface_.LineTo(width_, i * kGridStep);
  }
  surface_.Stroke(false);
}
