// Tiled SVG export with overlaps, checked by rendering every file with rsvg-convert: each tile's
// declared page holds the tile with its overlap strips and shows there exactly what the whole
// export shows over that rectangle, and the tiles put together give the whole export again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltTiling.h"
#include "formats/CDW_KoltObjectExporter.h"
#include "formats/svg/CDW_KoltObjectExporterSvg.h"
#include "geometry/CDW_KoltPath.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kTiledDpi = 24;  // quarter inches are whole pixels
constexpr int kTiledUnitsPerPixel = 96 / kTiledDpi;

bool TiledHasTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string TiledReadFile(const std::string& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
  }
  return bytes;
}

// The ink of every pixel (0 white .. 255 black) of an SVG rendered by rsvg-convert on white.
struct TiledRaster {
  int width = 0, height = 0;
  std::vector<int> ink;
  int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return ink[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
};

bool TiledRender(const std::string& svg, const std::string& png, TiledRaster& out) {
  std::remove(png.c_str());
  const std::string command = "rsvg-convert --dpi-x " + std::to_string(kTiledDpi) + " --dpi-y " +
                              std::to_string(kTiledDpi) + " -b white -f png -o '" + png + "' '" + svg +
                              "' 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  const std::string bytes = TiledReadFile(png);
  CDW_ImagePng image;
  if (!image.DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 24)) return false;
  out.width = image.GetWidth();
  out.height = image.GetHeight();
  out.ink.assign(std::size_t(out.width) * std::size_t(out.height), 0);
  const int step = image.GetBitsPerPixel() / 8;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.ink[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] =
          255 - image.GetPixels()[std::size_t(y) * std::size_t(image.GetRowBytes()) + std::size_t(x * step)];
  return true;
}

std::string TiledAttribute(const std::string& text, const std::string& name) {
  const std::regex pattern("<svg[^>]*\\s" + name + "=\"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(text, match, pattern) ? match[1].str() : std::string();
}

class SvgTiledOverlap : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = new TDW_KoltPage(&document_);
    document_.AddPage(page_);
    document_.SetMatSizeThousandths(12000, 12000);
    document_.orientation = 0;
    // Shapes across the tile edges at 6 in, one in each corner and a slanted one through the middle.
    AddPolygon({{1, 1}, {11, 1}, {11, 2}, {1, 2}});                // across the column edge
    AddPolygon({{5.5, 5.5}, {6.5, 5.5}, {6.5, 6.5}, {5.5, 6.5}});  // over all four tiles
    AddPolygon({{5.75, 7}, {6.25, 7}, {6.25, 11.75}, {5.75, 11.75}});
    AddPolygon({{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}});
    AddPolygon({{11.5, 11.5}, {12, 11.5}, {12, 12}, {11.5, 12}});
    AddPolygon({{3, 9}, {9, 3}, {9.5, 3.5}, {3.5, 9.5}});
    AddPolygon({{8, 6.125}, {10, 5.875}, {10, 6.125}});
  }

  void AddPolygon(const std::vector<std::pair<double, double>>& inches) {
    auto* object = new CDW_KoltObjectShape();
    auto* contour = new CDW_KoltPath();
    contour->MoveTo(inches[0].first * 96, inches[0].second * 96);
    for (std::size_t i = 1; i < inches.size(); ++i)
      contour->LineTo(inches[i].first * 96, inches[i].second * 96);
    contour->LineTo(inches[0].first * 96, inches[0].second * 96);
    contour->closed = 1;
    object->GetPathList()->AppendPath(contour);
    object->UpdateBoundsFromPaths();
    object->SetFillType(kFillColor);
    object->SetFillColor(0);
    object->SetStrokeType(kStrokeNone);
    page_->GetRoot()->AddChild(object);
  }

  kolt::test::TempDir temp_;
  TDW_KoltDocument document_;
  TDW_KoltPage* page_ = nullptr;
};

TEST_F(SvgTiledOverlap, EveryTilesPageHoldsItsContentAndTheTilesMakeTheWholePage) {
  if (!TiledHasTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is the oracle";
  CDW_KoltObjectExporterSvg exporter;
  TDW_ExportOptions whole;
  whole.unit = TDW_ExportOptions::kUnitInches;
  ASSERT_TRUE(exporter.Export(&document_, page_, CDW_FilePath(temp_.File("Whole.svg").c_str()), &whole));
  TiledRaster reference;
  ASSERT_TRUE(TiledRender(temp_.File("Whole.svg"), temp_.File("Whole.png"), reference));
  ASSERT_EQ(reference.width, 12 * kTiledDpi);
  ASSERT_EQ(reference.height, 12 * kTiledDpi);

  TDW_KoltTiling tiling;
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column)
      tiling.AppendTile(column * 576, row * 576, (column + 1) * 576, (row + 1) * 576);
  ASSERT_TRUE(tiling.SetColumnOverlap(0.25));
  ASSERT_TRUE(tiling.SetRowOverlap(0.25));
  tiling.SetColumnOverlapOn(true);
  tiling.SetRowOverlapOn(true);
  TDW_ExportOptions tiled;
  tiled.unit = TDW_ExportOptions::kUnitInches;
  tiled.tiled = true;
  tiled.tiles = &tiling;
  ASSERT_TRUE(exporter.Export(&document_, page_, CDW_FilePath(temp_.File("Mat.svg").c_str()), &tiled));

  TiledRaster stitched;
  stitched.width = reference.width;
  stitched.height = reference.height;
  stitched.ink.assign(reference.ink.size(), -1);
  const char* names[] = {"Mat.svg", "Mat_T02.svg", "Mat_T03.svg", "Mat_T04.svg"};
  for (int index = 0; index < 4; ++index) {
    SCOPED_TRACE(names[index]);
    const std::string svg = temp_.File(names[index]);
    const std::string text = TiledReadFile(svg);
    // The page is the tile widened by a quarter inch on every side.
    EXPECT_EQ(TiledAttribute(text, "width"), "6.5in");
    EXPECT_EQ(TiledAttribute(text, "height"), "6.5in");
    TiledRaster tile;
    ASSERT_TRUE(TiledRender(svg, temp_.File(std::string(names[index]) + ".png"), tile));
    ASSERT_EQ(tile.width, 156);
    ASSERT_EQ(tile.height, 156);
    const TDW_KoltTile& own = *tiling.TileAt(index);
    TDW_KoltTileRect widened;
    tiling.WidenTile(own, widened);
    const int offsetX = widened.left / kTiledUnitsPerPixel, offsetY = widened.top / kTiledUnitsPerPixel;
    // Over the whole page, overlap strips included, the tile shows what the whole export shows
    // there (nothing beyond the mat's edges).
    int differing = 0;
    for (int y = 0; y < tile.height; ++y)
      for (int x = 0; x < tile.width; ++x)
        if (std::abs(tile.At(x, y) - reference.At(x + offsetX, y + offsetY)) > 64) ++differing;
    EXPECT_EQ(differing, 0);
    // The union: each pixel of the mat from the tile that owns it.
    for (int y = own.top / kTiledUnitsPerPixel; y < own.bottom / kTiledUnitsPerPixel; ++y)
      for (int x = own.left / kTiledUnitsPerPixel; x < own.right / kTiledUnitsPerPixel; ++x)
        stitched.ink[std::size_t(y) * std::size_t(stitched.width) + std::size_t(x)] =
            tile.At(x - offsetX, y - offsetY);
  }
  int differing = 0, missing = 0, inked = 0;
  for (std::size_t i = 0; i < reference.ink.size(); ++i) {
    if (stitched.ink[i] < 0)
      ++missing;
    else if (std::abs(stitched.ink[i] - reference.ink[i]) > 64)
      ++differing;
    if (reference.ink[i] > 128) ++inked;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inked, 1000);  // the design is there to compare
}

}  // namespace
