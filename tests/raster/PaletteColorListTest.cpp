/*
 * Checks the palette list: filling it from a table of four-byte entries, looking colours up by
 * index, and handing a list over to an image. Colours turns a list into packed values so that
 * whole palettes can be compared at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/image/CDW_Image.h"
#include "raster/filters/TDW_PaletteColorList.h"

namespace {

std::vector<std::uint32_t> Colours(const TDW_PaletteColorList& list) {
  std::vector<std::uint32_t> out;
  for (const auto& record : list) out.push_back(GetPaletteColorValue(*record));
  return out;
}

}  // namespace

TEST(PaletteColorList, FillsFromATable) {
  const std::uint8_t first[] = {10, 20, 30, 99, 1, 2, 3, 4};
  const std::uint8_t second[] = {7, 8, 9, 0};
  TDW_PaletteColorList list;
  SetImagePaletteColors(list, first, 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->red, 10);
  EXPECT_EQ(list[0]->green, 20);
  EXPECT_EQ(list[0]->blue, 30);
  // The table's fourth byte, 99 here, is not taken over as alpha.
  EXPECT_EQ(list[0]->alpha, 0);
  // Red sits in the lowest byte and the top byte is FF: 10, 20, 30 becomes 1E 14 0A below it.
  EXPECT_EQ(Colours(list), (std::vector<std::uint32_t>{0xFF1E140Au, 0xFF030201u}));
  // Filling replaces the earlier colours instead of appending, and a count of 0 empties the list.
  SetImagePaletteColors(list, second, 1);
  EXPECT_EQ(Colours(list), (std::vector<std::uint32_t>{0xFF090807u}));
  SetImagePaletteColors(list, first, 0);
  EXPECT_TRUE(list.empty());
}

TEST(PaletteColorList, LooksUpOnlyIndicesInside) {
  const std::uint8_t table[] = {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0};
  TDW_PaletteColorList list;
  SetImagePaletteColors(list, table, 3);
  struct Case {
    std::int32_t index;
    int red;  // 0: none
  };
  // Covers both ends: with three entries, 2 is the last valid index and 3 the first invalid one.
  for (Case c : {Case{-1, 0}, Case{0, 1}, Case{2, 3}, Case{3, 0}, Case{INT32_MAX, 0}}) {
    SCOPED_TRACE(c.index);
    const TDW_PaletteColor* record = GetImagePaletteColor(list, c.index);
    if (c.red == 0) {
      EXPECT_EQ(record, nullptr);
    } else {
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->red, c.red);
    }
  }
}

TEST(PaletteColorList, AnImageOwnsItsPalette) {
  // The leak checker catches a palette that is not deleted.
  const std::uint8_t table[] = {5, 6, 7, 0};
  CDW_Image image;
  ASSERT_TRUE(image.Create(1, 1, 24, nullptr, false));
  // The second round replaces a palette the image already owns, which it must then delete itself.
  for (int round = 0; round < 2; ++round) {
    auto list = std::make_unique<TDW_PaletteColorList>();
    SetImagePaletteColors(*list, table, 1);
    // After release the image is the sole owner of the list.
    image.SetPalette(list.release());
  }
  ASSERT_NE(image.GetPalette(), nullptr);
  EXPECT_EQ(Colours(*image.GetPalette()), (std::vector<std::uint32_t>{0xFF070605u}));
  image.SetPalette(nullptr);
  EXPECT_EQ(image.GetPalette(), nullptr);
}
