// The top and left rulers: graduated in the document's display unit with 0 at the mat origin,
// painted into their own layers and put on the display layer with the pointer guides.
#include <algorithm>
#include <cstdio>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "draw/TDW_Font.h"

namespace {
constexpr std::uint32_t kRulerWhite = 0xFFFFFF;
constexpr std::uint32_t kRulerRed = 0x0000FF;
constexpr std::uint32_t kRulerGrey = 0x888888;

struct RulerGraduation {
  double labelsPerInch = 1;  // k
  int labelStep = 1;         // s
  int subdivisions = 4;      // n
};

// Both metric cases space labels 2.54 to the inch and differ in the printed step: unit 1 reads 0,
// 10, 20 where unit 2 reads 0, 1, 2. Other units, and a null document, keep the defaults of one
// label per inch in four parts.
RulerGraduation RulerGraduationFor(const TDW_KoltDocument* document, double zoom) {
  RulerGraduation g;
  const int unit = document != nullptr ? document->units : 0;
  if (unit == 1 || unit == 2) {
    g.labelsPerInch = 2.54;
    g.labelStep = unit == 1 ? 10 : 1;
    // At zoom 2 a label interval is 96 * 2 / 2.54 = 75.6 pixels, so tenths are about 7.6 pixels
    // apart; at zoom 1 fifths give that same gap.
    g.subdivisions = zoom >= 2.0 ? 10 : 5;
  }
  return g;
}
}  // namespace

void CDW_KoltControlMatUI::SetRulersVisible(bool visible, bool redraw) {
  // Only the flag changes here; Flush reads it the next time it runs.
  rulersVisible_ = visible;
  if (redraw) InvalidateView();
}

// Paints the two ruler layers only. Flush copies them to the display, so after a change of scroll,
// zoom or unit this has to run before it, as in Refresh.
void CDW_KoltControlMatUI::DrawRulers() {
  CDW_DrawContext& h = layers_[kRulerH];
  CDW_DrawContext& v = layers_[kRulerV];
  const double r = rulerThickness_;
  h.FillAll(kRulerWhite);
  v.FillAll(kRulerWhite);
  for (CDW_DrawContext* layer : {&h, &v}) {
    layer->SetColor(0);
    layer->SetLineWidth(1);
  }
  // The half pixel centres the one-wide line on the last pixel row. It is drawn before the
  // translation below, so scrolling doesn't move it.
  h.MoveTo(0, r - 0.5);
  h.LineTo(h.GetWidth(), r - 0.5);
  h.Stroke();
  v.MoveTo(r - 0.5, 0);
  v.LineTo(r - 0.5, v.GetHeight());
  v.Stroke();

  h.Save();
  v.Save();
  h.Translate(-scrollX_, 0);
  v.Translate(0, -scrollY_);
  const RulerGraduation grad = RulerGraduationFor(GetDocument(), zoom_);
  // Pixels between labels: 96 at zoom 1 in inches, about 37.8 in metric.
  const double g = 96.0 * zoom_ / grad.labelsPerInch;
  TDW_Font font;
  font.SetSize(8);
  h.SetFont(font);
  v.SetFont(font);
  const double x0 = matOriginX_, y0 = matOriginY_;
  char text[32];

  // Rounded down to whole labels: a width of 12 in metric gives 30.48, so the labels run from j =
  // 0 to 30.
  const int lastX = static_cast<int>(wholeWidth_ * grad.labelsPerInch);
  // Each cell is one interval wide and starts half an interval early, which centres the number
  // over its tick.
  double m = x0 - g / 2;
  for (int j = 0; j <= lastX; ++j, m += g) {
    std::snprintf(text, sizeof text, "%d", j * grad.labelStep);
    const int left = static_cast<int>(m);
    h.DrawTextInRect(text, {left, 0, static_cast<int>(left + g), static_cast<int>(r / 2 - 2)},
                     CDW_DrawContext::kAlignCenter);
  }
  const int lastY = static_cast<int>(wholeHeight_ * grad.labelsPerInch);
  double o = y0 - 4;
  for (int j = 0; j <= lastY; ++j, o += g) {
    std::snprintf(text, sizeof text, "%d", j * grad.labelStep);
    // The cell runs from right to left so that its middle lies at a quarter of the ruler.
    const int top = static_cast<int>(o);
    v.DrawTextInRect(text, {static_cast<int>(r / 2), top, 0, top + 8}, CDW_DrawContext::kAlignCenter);
  }

  const int n = grad.subdivisions;
  const double d = g / n;
  const double minorTop = static_cast<int>(0.75 * r);
  h.MoveTo(x0 + 0.5, r / 2);
  h.LineTo(x0 + 0.5, r);
  h.Stroke();
  const int ticksX = static_cast<int>(wholeWidth_ * grad.labelsPerInch * n);
  double p = x0;
  for (int i = 1; i <= ticksX; ++i) {
    p += d;
    // Only the drawn position is cut to a whole pixel; p keeps its fraction, so rounding errors
    // don't add up along the ruler.
    const double x = static_cast<int>(p) + 0.5;
    // Every n-th tick falls on a label and starts at half the thickness, the others at three
    // quarters: 10 and 15 for a ruler of 20.
    h.MoveTo(x, i % n == 0 ? r / 2 : minorTop);
    h.LineTo(x, r);
    h.Stroke();
  }
  v.MoveTo(r / 2, y0 + 0.5);
  v.LineTo(r, y0 + 0.5);
  const int ticksY = static_cast<int>(wholeHeight_ * grad.labelsPerInch * n);
  p = y0;
  for (int i = 1; i <= ticksY; ++i) {
    p += d;
    const double y = static_cast<int>(p) + 0.5;
    v.MoveTo(i % n == 0 ? r / 2 : minorTop, y);
    v.LineTo(r, y);
  }
  // Draws the origin tick and all the vertical ruler's graduations as one path.
  v.Stroke();
  h.Restore();
  v.Restore();
}

// With the rulers hidden this returns at once, so even a true invalidate has no effect.
void CDW_KoltControlMatUI::Flush(bool invalidate) {
  if (!rulersVisible_) return;
  // Drawing on the mat's pixels: the strips under the rulers are kept aside first.
  const bool shared = DisplaySharesMat();
  if (shared) BorrowMatStrips();
  CDW_DrawContext& display = shared ? layers_[kDisplayLayer] : Display();
  int mx = 0, my = 0;
  GetMouseInView(mx, my);
  const int r = rulerThickness_;
  // Held at or beyond the ruler thickness, so the guides stay out of the corner where the rulers
  // meet.
  const int gx = std::max(r, mx + hotSpotX_), gy = std::max(r, my + hotSpotY_);
  layers_[kRulerH].PaintOnto(0, 0, display);
  layers_[kRulerV].PaintOnto(0, 0, display);

  display.Save();
  TDW_KoltPage* page = GetCurrentPage();
  // Shades the selection's extent on both rulers, half transparent so that the graduations painted
  // just before still show through.
  if (feedbackKind_ >= 2 && feedbackKind_ <= 8 && page != nullptr && page->GetSelection().Count() > 0) {
    double x = 0, y = 0, w = 0, h = 0;
    page->GetSelection().GetPosition(x, y);
    page->GetSelection().GetSize(w, h);
    double vx0, vy0, vx1, vy1;
    DocumentToView(x, y, vx0, vy0);
    DocumentToView(x + w, y + h, vx1, vy1);
    display.SetColorAlpha(kRulerGrey, 0.5);
    display.AddRect(vx0, 0, vx1 - vx0, r);
    display.AddRect(0, vy0, r, vy1 - vy0);
    display.Fill();
  }
  display.Restore();

  display.Save();
  display.SetLineWidth(1);
  display.SetDashed(1);
  display.SetColor(kRulerRed);
  display.MoveTo(gx + 0.5, 0);
  display.LineTo(gx + 0.5, r);
  display.MoveTo(0, gy + 0.5);
  display.LineTo(r, gy + 0.5);
  display.Stroke();
  display.SetDashed(0);
  display.Restore();
  if (invalidate) InvalidateDisplay();
}
