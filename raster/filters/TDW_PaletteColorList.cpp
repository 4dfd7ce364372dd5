/*
 * Fills an image palette from a packed table of four-byte entries and looks its records up by
 * index.
 */
#include "raster/filters/TDW_PaletteColorList.h"

void SetImagePaletteColors(TDW_PaletteColorList& list, const std::uint8_t* table, std::uint32_t count) {
  list.clear();
  // The old records are gone by now, so a null table leaves the list empty whatever the count.
  if (!table) return;
  list.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i, table += 4) {
    auto record = std::make_unique<TDW_PaletteColor>();
    record->red = table[0];
    record->green = table[1];
    record->blue = table[2];
    record->alpha = 0;
    list.push_back(std::move(record));
  }
}

const TDW_PaletteColor* GetImagePaletteColor(const TDW_PaletteColorList& list, std::int32_t index) {
  if (index < 0 || std::size_t(index) >= list.size()) return nullptr;
  return list[std::size_t(index)].get();
}
