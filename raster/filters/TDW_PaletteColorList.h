// The palette a raster image may carry: an ordered list of owned colour records, palette index i
// being record i. It is the image's own palette type, so CDW_Image::SetPalette takes it over.
#pragma once

#include <cstdint>

#include "base/image/CDW_Image.h"

using TDW_PaletteColorList = TDW_Palette;

// Replaces the list's records by one new record per table entry of four bytes (red, green, blue,
// unused); every record's fourth byte is 0.
void SetImagePaletteColors(TDW_PaletteColorList& list, const std::uint8_t* table, std::uint32_t count);
// The record at the index, or null outside 0 .. count - 1.
const TDW_PaletteColor* GetImagePaletteColor(const TDW_PaletteColorList& list, std::int32_t index);
// The record as a colour integer: red | green << 8 | blue << 16, always opaque (0xFF000000).
inline std::uint32_t GetPaletteColorValue(const TDW_PaletteColor& color) {
  return 0xFF000000u | std::uint32_t(color.blue) << 16 | std::uint32_t(color.green) << 8 | color.red;
}
