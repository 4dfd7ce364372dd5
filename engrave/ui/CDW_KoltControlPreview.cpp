#include "engrave/ui/CDW_KoltControlPreview.h"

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
