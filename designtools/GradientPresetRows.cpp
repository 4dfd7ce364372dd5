/*
 * Converts between pixels and rows for a preset list scrolled by whole rows, and draws those rows.
 * Counting, hit testing and drawing share one row height, so they must change together.
 */
#include "designtools/GradientPresetRows.h"

#include <cmath>

#include "designtools/TDW_GradientPresetList.h"
#include "draw/CDW_DrawContext.h"
#include "draw/TDW_Font.h"
#include "draw/TDW_Rect.h"

int GradientPresetVisibleRows(double height) {
  if (!std::isfinite(height) || height < kGradientPresetRowHeight) return 0;
  if (height > 1e9) height = 1e9;
  const auto whole = static_cast<int>(height);
  int rows = whole / kGradientPresetRowHeight;
  // A height of 100 gives 3 rows with 4 pixels over, hence 2, while 96 gives 3. The fraction was
  // cut off earlier, so 96.5 also gives 3.
  if (whole % kGradientPresetRowHeight != 0) --rows;
  return rows < 0 ? 0 : rows;
}

int GradientPresetIndexAt(double y, int firstRow, int presetCount) {
  if (!std::isfinite(y) || y < 0 || y > 1e9 || firstRow < 0) return -1;
  // The sum is 64-bit so that a large firstRow cannot overflow it. With y 70 and firstRow 5 the
  // index is 2 + 5 = 7.
  const long long index = static_cast<long long>(y / kGradientPresetRowHeight) + firstRow;
  return index < presetCount ? static_cast<int>(index) : -1;
}

void RenderGradientPresetRows(CDW_DrawContext& context, const TDW_GradientPresetList* list, int firstRow,
                              int width, int height, std::int32_t selectedId) {
  context.FillAll(0xFFFFFFFFu);
  if (list == nullptr || firstRow < 0 || firstRow >= list->GetCount()) return;
  TDW_Font font;
  font.SetSize(10);
  context.SetFont(font);
  TDW_Rect row{0, 0, width, kGradientPresetRowHeight};
  TDW_Rect swatch{4, 4, 28, 28};
  // Stops once a row would start at or below height, so a partly visible last row is still drawn.
  for (int i = firstRow; i < list->GetCount() && row.top < height; ++i) {
    CDW_KoltGradientRecord* preset = list->GetAt(i);
    if (selectedId != 0 && preset->GetId() == selectedId) context.FillRect(row, 0xFFFFD5B5u);
    context.FrameRect(row, 0xFFCCCCCCu);
    preset->DrawInRect(context, swatch, true);
    context.FrameRect(swatch, 0xFF000000u);
    context.SetColor(0xFF000000u);
    context.DrawText(preset->GetName(), 40, row.top + 21);
    row.top += kGradientPresetRowHeight;
    row.bottom += kGradientPresetRowHeight;
    swatch.top += kGradientPresetRowHeight;
    swatch.bottom += kGradientPresetRowHeight;
  }
}
