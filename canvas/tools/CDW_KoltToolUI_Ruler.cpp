#include "canvas/tools/CDW_KoltToolUI_Ruler.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/TDW_KoltDocument.h"

namespace {

constexpr double kRulerUnitsPerInch = 96.0;
constexpr double kRulerDegreesPerRadian = 57.29577951308232;
constexpr std::size_t kRulerTextLimit = 31;

// Two decimals, '.' whatever the process locale; a value that rounds to zero loses its sign.
std::string RulerNumber(double value) {
  if (!std::isfinite(value)) return "0.00";
  if (std::fabs(value) < 0.005) value = 0;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (result.ec != std::errc()) return "0.00";
  return std::string(buffer, result.ptr);
}

std::string RulerText(std::string text) {
  if (text.size() > kRulerTextLimit) text.resize(kRulerTextLimit);
  return text;
}

// Blits the area spanned by two view points, grown on every side, from the object layer onto the
// display layer. Coordinates are clamped so that a far-off point cannot overflow.
void RulerRepaint(CDW_KoltControlMatUI& canvas, double x0, double y0, double x1, double y1, int grow) {
  const double limit = 1e6;
  auto clip = [limit](double v) { return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.0; };
  const int left = static_cast<int>(clip(std::min(x0, x1))) - grow;
  const int top = static_cast<int>(clip(std::min(y0, y1))) - grow;
  const int right = static_cast<int>(clip(std::max(x0, x1))) + grow;
  const int bottom = static_cast<int>(clip(std::max(y0, y1))) + grow;
  canvas.Layer(CDW_KoltControlMatUI::kObjectLayer)
      .BlitRect(left, top, left, top, right - left, bottom - top, canvas.Layer(CDW_KoltControlMatUI::kDisplayLayer));
}

// With Shift the line keeps its length and turns to the nearest 45 degrees; the remainder is taken
// of the whole degrees, so 22.9 rounds down and 23 up.
CDW_PointD RulerSnap(const CDW_PointD& s, const CDW_PointD& d) {
  const double dx = d.x - s.x, dy = d.y - s.y;
  const double a = std::atan2(dy, dx) * kRulerDegreesPerRadian;
  const int whole = static_cast<int>(a);
  const int k = whole % 45;
  int b = (whole / 45) * 45;
  if (k >= 23) b += 45;
  if (k <= -23) b -= 45;
  const double length = std::hypot(dx, dy);
  const double radians = b / kRulerDegreesPerRadian;
  return {s.x + length * std::cos(radians), s.y + length * std::sin(radians)};
}

}  // namespace

TDW_RulerReadout FormatRulerReadout(const CDW_PointD& start, const CDW_PointD& end, int unit) {
  double factor = 1;
  const char* suffix = "";
  switch (unit) {
    case 0:
      suffix = "in.";
      break;
    case 1:
      factor = 25.4;
      suffix = "mm";
      break;
    case 2:
      factor = 2.54;
      suffix = "cm";
      break;
    default:
      break;
  }
  const double dx = end.x - start.x, dy = end.y - start.y;
  // The format's "%s" after a space: an empty suffix still leaves the space.
  const std::string space = std::string(" ") + suffix;
  TDW_RulerReadout r;
  r.start = start;
  r.end = end;
  r.position = RulerText(RulerNumber(start.x * factor) + ", " + RulerNumber(start.y * factor) + space);
  r.size = RulerText(RulerNumber(std::fabs(dx) * factor) + " x " + RulerNumber(std::fabs(dy) * factor) + space);
  r.distance = RulerText(RulerNumber(std::hypot(dx, dy) * factor) + space);
  r.angle = RulerText(RulerNumber(std::atan2(dy, dx) * kRulerDegreesPerRadian));
  return r;
}

CDW_KoltToolUI_Ruler::~CDW_KoltToolUI_Ruler() = default;

void CDW_KoltToolUI_Ruler::StartDrag(double x, double y) {
  start_ = last_ = {x, y};
  lineShown_ = false;
  // The selection frame and grips vanish while measuring.
  TDW_Rect frame;
  if (canvas_->GetSelectionViewRect(frame)) RulerRepaint(*canvas_, frame.left, frame.top, frame.right, frame.bottom, 8);
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

void CDW_KoltToolUI_Ruler::EraseLine(const CDW_PointD& start, const CDW_PointD& end) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  canvas_->DocumentToView(start.x, start.y, x0, y0);
  canvas_->DocumentToView(end.x, end.y, x1, y1);
  RulerRepaint(*canvas_, std::trunc(x0), std::trunc(y0), std::trunc(x1), std::trunc(y1), 10);
}

void CDW_KoltToolUI_Ruler::UpdateDrag(int x, int y) {
  if (!Dragging()) return;
  CDW_PointD d;
  canvas_->ViewToDocument(x, y, d.x, d.y);
  if (CDW_KoltControlMatUI::IsShiftDown()) d = RulerSnap(start_, d);
  EraseLine(start_, last_);
  DrawStrokeLine({start_.x * kRulerUnitsPerInch, start_.y * kRulerUnitsPerInch},
                 {d.x * kRulerUnitsPerInch, d.y * kRulerUnitsPerInch}, kLineColour, true);
  lineShown_ = true;
  last_ = d;
  canvas_->GetFeedback().currentX = d.x;
  canvas_->GetFeedback().currentY = d.y;
  const TDW_KoltDocument* document = GetDocument();
  readout_ = FormatRulerReadout(start_, d, document != nullptr ? document->units : 0);
  hasReadout_ = true;
  if (sink_ != nullptr) sink_->ShowMeasurement(readout_);
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

void CDW_KoltToolUI_Ruler::Commit() {
  if (lineShown_) EraseLine(start_, last_);
  lineShown_ = false;
  canvas_->DrawSelectionOverlay(canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer));
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}
