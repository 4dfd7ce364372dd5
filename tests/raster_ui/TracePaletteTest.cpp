// The trace dialog's palette: cells by columns and rows, clicks that toggle a colour (twice back),
// the strike-through, clicks outside every cell, scrolled rows, and at least one column.
#include <cstring>

#include "raster/filters/TDW_PaletteColorList.h"
#include "tests/raster_ui/Autotrace4TestSupport.h"

namespace {

using Trace4Palette = CDW_KoltControlAutotrace4Palette;
using kolt::test::TestPicture;

class TracePalette : public kolt::test::AutotraceBench {
 protected:
  // The surface pixel as 0x00RRGGBB.
  static std::uint32_t Pixel(const CDW_DrawContext& surface, int x, int y) {
    bool flipped = false;
    const unsigned char* data = surface.GetPixels(flipped);
    std::uint32_t value = 0;
    std::memcpy(&value, data + std::size_t(y) * std::size_t(surface.GetStride()) + std::size_t(x) * 4, 4);
    return value & 0xFFFFFFu;
  }
};

TEST_F(TracePalette, CellsToggleTheirColoursAndClicksOutsideDoNothing) {
  // Five colour bands give a palette of up to five colours.
  const TestPicture picture{100,
                            20,
                            {{0, 0, 20, 20, 0x0000FF},
                             {20, 0, 40, 20, 0x00FF00},
                             {40, 0, 60, 20, 0xFF0000},
                             {60, 0, 80, 20, 0x00FFFF},
                             {80, 0, 100, 20, 0x000000}}};
  const std::string file = WritePng("bands.png", picture, 0);
  Run(
      [&](WindowRef) {
        ChooseMode(1);
        Type(dialog->ModeValueBox(), "5");
        Trace4Palette& palette = dialog->Palette();
        const TDW_PaletteColorList* list = dialog->GetPreparedBitmap().GetPalette();
        ASSERT_NE(list, nullptr);
        const int n = int(list->size());
        ASSERT_GE(n, 4);
        palette.SetSize(100, 100);
        palette.Render();
        EXPECT_EQ(palette.GetColumns(), 3);
        EXPECT_EQ(palette.GetRows(), (n + 2) / 3);
        // Cell 4 lies in the second row, second column.
        EXPECT_EQ(palette.CellIndexAt(40, 40, 0), 4 < n ? 4 : -1);
        EXPECT_EQ(palette.CellIndexAt(97, 5, 0), -1);  // right of the last column
        EXPECT_EQ(palette.CellIndexAt(5, 70, 0), -1);  // below the last row
        EXPECT_EQ(palette.CellIndexAt(-1, 5, 0), -1);
        EXPECT_EQ(palette.CellIndexAt(5, 5, 2), -1);  // scrolled past the palette
        EXPECT_EQ(palette.CellIndexAt(5, 5, 1), 3);   // the top row shows the second row
        std::uint8_t* flags = host.traceParams.paletteSelection;
        const std::vector<std::uint8_t> before(flags, flags + 256);
        EXPECT_FALSE(palette.ToggleColorAt(97, 5));
        EXPECT_FALSE(palette.ToggleColorAt(5, 70));
        EXPECT_EQ(std::vector<std::uint8_t>(flags, flags + 256), before);
        // Cell 0 (black, the darkest colour first) gets the red stroke across it and loses it again.
        const std::uint32_t plain = Pixel(palette.GetSurface(), 16, 16);
        ASSERT_TRUE(palette.ToggleColorAt(5, 5));
        EXPECT_EQ(flags[0], 0);
        const std::uint32_t struck = Pixel(palette.GetSurface(), 16, 16);
        EXPECT_GT(struck >> 16, 0xC0u) << std::hex << struck;
        EXPECT_LT((struck >> 8) & 0xFF, 0x40u) << std::hex << struck;
        ASSERT_TRUE(palette.ToggleColorAt(5, 5));
        EXPECT_EQ(flags[0], 1);
        EXPECT_EQ(Pixel(palette.GetSurface(), 16, 16), plain);
        // Narrower than a cell: still one column.
        palette.SetSize(20, 100);
        palette.Render();
        EXPECT_EQ(palette.GetColumns(), 1);
        EXPECT_EQ(palette.GetRows(), n);
        EXPECT_EQ(palette.CellIndexAt(5, 40, 0), 1);
      },
      file);
}

}  // namespace
