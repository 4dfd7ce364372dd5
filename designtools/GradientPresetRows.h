// The rows of the gradient preset list as the presets pane shows them: 32-pixel rows, each with
// a swatch of the gradient and its name, the picked preset highlighted. The control that hosts
// them scrolls by whole rows and draws this into its offscreen context.
#pragma once

#include <cstdint>

class CDW_DrawContext;
class TDW_GradientPresetList;

inline constexpr int kGradientPresetRowHeight = 32;

// Whole rows visible in a client height: height / 32, one fewer when the height is not a
// multiple of 32 (a partly shown row does not count). 0 for heights below one row.
int GradientPresetVisibleRows(double height);
// The preset index under y (pixels from the client's top) with firstRow scrolled off the top;
// -1 when no preset is there.
int GradientPresetIndexAt(double y, int firstRow, int presetCount);
// Draws the list from firstRow into a width x height context: white ground; per preset a row
// (light blue when its id is selectedId, selectedId 0 for none), a grey frame, the gradient
// fitted into the swatch (4, 4)-(28, 28) with a black frame, and the name at (40, 21).
void RenderGradientPresetRows(CDW_DrawContext& context, const TDW_GradientPresetList* list, int firstRow,
                              int width, int height, std::int32_t selectedId);
