/*
 * Turns a dash pattern into x ranges and strokes them as one path across the middle of the buffer.
 * SetStyle and OnAttached both repaint through DrawPreview, where DrawDashes adds the segments
 * that DashSpans works out and a single Stroke paints them.
 */
#include "designtools/ui/CDW_KoltControlLineStylePreview.h"

#include <algorithm>
#include <cmath>

#include "document/TDW_DashStyle.h"

bool CDW_KoltControlLineStylePreview::OnAttached() {
  if (!CDW_ControlBuffered::OnAttached()) return false;
  DrawPreview();
  return true;
}

void CDW_KoltControlLineStylePreview::SetStyle(const TDW_DashStyle* style) {
  style_ = style;
  DrawPreview();
  Redraw();
}

std::vector<std::pair<int, int>> CDW_KoltControlLineStylePreview::DashSpans(const TDW_DashStyle* style, int left,
                                                                           int right) {
  std::vector<std::pair<int, int>> spans;
  const int start = left + kInset, end = right - kInset;
  if (start >= end) return spans;
  const int count = style != nullptr ? std::clamp(style->GetCount(), 0, TDW_DashStyle::kLengths) : 0;
  if (count == 0) {
    spans.emplace_back(start, end);
    return spans;
  }
  // Lengths 3.7 and 2 over 0 to 20 walk from 4 to 16: dashes 4-7, 9-12 and 14-17, the last running
  // past the end. Dash and gap alternate apart from the index, so a single length 5 gives dashes
  // and gaps of 5.
  int x = start;
  bool dash = true;
  for (int index = 0; x < end; index = (index + 1) % count, dash = !dash) {
    const double length = style->GetLength(index);
    // Lengths below one point (or not finite) would stall the walk.
    const int step = std::isfinite(length) ? static_cast<int>(std::clamp(length, 1.0, double(kLongestStep))) : 1;
    if (dash) spans.emplace_back(x, x + step);
    x += step;
  }
  return spans;
}

void CDW_KoltControlLineStylePreview::DrawDashes(int left, int right, int y) {
  for (const auto& [from, to] : DashSpans(style_, left, right)) {
    buffer_.MoveTo(from, y + 0.5);
    buffer_.LineTo(to, y + 0.5);
  }
}

void CDW_KoltControlLineStylePreview::DrawPreview() {
  if (!FitBuffer()) return;
  buffer_.FillAll(kWhite);
  const int width = buffer_.GetWidth(), height = buffer_.GetHeight();
  buffer_.Save();
  buffer_.SetColor(kBlack);
  buffer_.SetLineWidth(1.0);
  DrawDashes(0, width, height / 2);
  buffer_.Stroke();
  buffer_.Restore();
}
