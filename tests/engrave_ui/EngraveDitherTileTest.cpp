// A uniform grey fill dithered by the engrave preview and by the laser job's raster: for every
// halftone the Raster pane offers (each ordered pattern with each of its matrix sizes, each
// diffusion kernel) the two show the same dots. At 96 dots per inch the job's raster has the
// preview's pixel grid and the whole pictures are compared; at a finer resolution the first tiles.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/models/CDW_KoltCutterSettings_Engrave.h"
#include "engrave/raster/TDW_KoltEngraveRaster.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/ui/CDW_KoltControlEngravePreview.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Raster.h"
#include "geometry/CDW_KoltPathList.h"
#include "printcut/ui/CDW_KoltControlCutPreviewData.h"
#include "windowing/QtApplication.h"

namespace {

using DitherTileRows = std::vector<std::vector<std::uint8_t>>;

// An engraver whose every resolution index answers one dots-per-inch value.
class DitherTileEngraver : public CDW_KoltCutterSettings_Engrave {
 public:
  explicit DitherTileEngraver(int dpi) : dpi_(dpi) {}
  int GetResolutionX(int) override { return dpi_; }
  int GetResolutionY(int) override { return dpi_; }

 private:
  int dpi_;
};

class DitherTilePreview : public CDW_KoltControlCutEngravePreview {
 public:
  using CDW_KoltControlCutEngravePreview::CDW_KoltControlCutEngravePreview;
  void UseData(CDW_KoltControlCutPreviewData* data) { data_ = data; }
};

// One halftone as the Raster pane stores it.
struct DitherTileMode {
  int halftone, pattern, size, diffusion;
};

std::string DitherTileName(const DitherTileMode& m) {
  std::ostringstream name;
  if (m.halftone == 0)
    name << "ordered pattern " << m.pattern << " size " << m.size;
  else
    name << "diffusion " << m.diffusion;
  return name.str();
}

// Every halftone the pane offers: the pattern list's items with each matrix item the pattern
// lists, then the diffusion list's items.
std::vector<DitherTileMode> DitherTileOfferedModes() {
  std::vector<DitherTileMode> modes;
  for (int pattern = 0; pattern < 4; ++pattern) {
    const int items = pattern == CDW_KoltEngraveSettingsPane_Raster::kPattern45Degree ? 4 : 7;
    for (int item = 0; item < items; ++item)
      modes.push_back({0, pattern, CDW_KoltEngraveSettingsPane_Raster::MatrixSizeOfItem(pattern, item), 0});
  }
  for (int diffusion = 0; diffusion < 3; ++diffusion) modes.push_back({1, 1, 8, diffusion});
  return modes;
}

class EngraveDitherTile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    document.SetMatSizeThousandths(2000, 2000);
    document.orientation = 1;
  }

  // A filled rectangle of the grey over the whole 2 x 2 in mat.
  void FillMat(std::uint32_t grey) {
    fill = std::make_unique<CDW_KoltObjectShape>();
    const double rect[4] = {0, 0, 192, 192};
    fill->GetPathList()->AddRect(rect);
    fill->GetPathList()->UpdateBounds();
    fill->UpdateBounds();
    fill->SetFillType(kFillColor);
    fill->SetFillColor(grey);
    fill->SetStrokeType(kStrokeNone);
    fill->SetOrderNumber(1);
  }

  DitherTileRows PreviewDots() {
    CDW_KoltControlCutEngravePreviewData data;
    data.AddObject(fill.get());
    DitherTilePreview preview(&document);
    preview.UseData(&data);
    preview.SetupDesignSurface(2, 2);
    preview.BuildEngravePreview(&settings, false);
    DitherTileRows rows;
    const CDW_Image* dots = preview.GetDotImage();
    if (!dots) return rows;
    for (int y = 0; y < dots->GetHeight(); ++y) {
      const std::uint8_t* row = dots->GetPixels() + std::size_t(y) * dots->GetRowBytes();
      rows.emplace_back(row, row + dots->GetWidth());
    }
    return rows;
  }

  DitherTileRows JobDots(int dpi) {
    DitherTileEngraver engraver(dpi);
    TDW_KoltRasterRequest request;
    request.objects = {fill.get()};
    request.areaWidth = 2;
    request.areaHeight = 2;
    request.settings = &settings;
    request.document = &document;
    request.engraverSettings = &engraver;
    request.bounds[2] = request.bounds[3] = 2;
    TDW_KoltEngraveRaster raster;
    DitherTileRows rows;
    if (!raster.Prepare(request) || raster.GetPasses().size() != 1) return rows;
    TDW_KoltRasterPass& pass = *raster.GetPasses()[0];
    const TDW_PixelRect all{0, 0, pass.GetRasterWidth(), pass.GetRasterRows()};
    if (!pass.BeginRowsTopDown(all)) return rows;
    for (int y = 0; y < all.bottom; ++y) {
      const unsigned char* row = pass.NextRow();
      if (!row) break;
      rows.emplace_back(row, row + pass.GetRasterWidth());
    }
    return rows;
  }

  void UseMode(const DitherTileMode& mode) {
    settings.MARK_MODE = 0;
    settings.HALFTONE = mode.halftone;
    settings.DITHER_PT = mode.pattern;
    settings.DITHER_MX = mode.size;
    settings.ERR_DIFFU_TYPE = mode.diffusion;
  }

  // The first rows and columns of a picture.
  static DitherTileRows Corner(const DitherTileRows& rows, int size) {
    DitherTileRows corner;
    for (int y = 0; y < size && y < int(rows.size()); ++y)
      corner.emplace_back(rows[y].begin(), rows[y].begin() + std::min<std::size_t>(size, rows[y].size()));
    return corner;
  }
  // Empty when the job's dots are the preview's; else where and how they differ.
  static std::string Differences(const DitherTileRows& job, const DitherTileRows& preview) {
    if (job.size() != preview.size()) return "rows " + std::to_string(job.size()) + " vs " + std::to_string(preview.size());
    int count = 0;
    std::string first;
    for (std::size_t y = 0; y < job.size(); ++y) {
      if (job[y].size() != preview[y].size()) return "row " + std::to_string(y) + " has another width";
      for (std::size_t x = 0; x < job[y].size(); ++x) {
        if (job[y][x] == preview[y][x]) continue;
        if (count++ == 0)
          first = "first at column " + std::to_string(x) + " row " + std::to_string(y) + ": job " +
                  std::to_string(job[y][x]) + ", preview " + std::to_string(preview[y][x]);
      }
    }
    return count == 0 ? std::string() : std::to_string(count) + " dots differ, " + first;
  }
  static int Black(const DitherTileRows& rows) {
    int black = 0;
    for (const auto& row : rows)
      for (std::uint8_t v : row) black += v == 0;
    return black;
  }

  TDW_KoltDocument document;
  CDW_KoltEngravePreset settings{"tile", nullptr};
  std::unique_ptr<CDW_KoltObjectShape> fill;
};

TEST_F(EngraveDitherTile, PreviewAndJobDitherAUniformGreyAlike) {
  const std::uint32_t greys[] = {0x404040, 0x808080, 0xB4B4B4};
  for (const DitherTileMode& mode : DitherTileOfferedModes()) {
    for (std::uint32_t grey : greys) {
      SCOPED_TRACE(testing::Message() << DitherTileName(mode) << " grey " << (grey & 0xFF));
      UseMode(mode);
      FillMat(grey);
      const DitherTileRows preview = PreviewDots();
      ASSERT_EQ(preview.size(), 192u);
      // A real dither: some dots of each kind.
      const int black = Black(preview);
      EXPECT_GT(black, 0);
      EXPECT_LT(black, 192 * 192);
      EXPECT_EQ(Differences(JobDots(96), preview), "");
      // A finer grid: the same dots from the corner on.
      EXPECT_EQ(Differences(Corner(JobDots(300), 40), Corner(preview, 40)), "");
    }
  }
}

TEST_F(EngraveDitherTile, BrightnessShiftsBothAlike) {
  const DitherTileMode modes[] = {{0, 1, 4, 0}, {0, 3, 6, 0}, {1, 1, 8, 0}, {1, 1, 8, 2}};
  for (const DitherTileMode& mode : modes) {
    for (int contrast : {-35, 20, 50}) {
      SCOPED_TRACE(testing::Message() << DitherTileName(mode) << " contrast " << contrast);
      UseMode(mode);
      settings.CONTRAST = contrast;
      FillMat(0x808080);
      const DitherTileRows preview = PreviewDots();
      ASSERT_EQ(preview.size(), 192u);
      EXPECT_EQ(Differences(JobDots(96), preview), "");
    }
  }
  settings.CONTRAST = 0;
}

TEST_F(EngraveDitherTile, BothOrientationsDitherInTheMachinesRowOrder) {
  document.SetMatSizeThousandths(2000, 2000);
  const DitherTileMode modes[] = {{0, 2, 5, 0}, {1, 1, 8, 1}};
  for (int orientation : {0, 1}) {
    for (const DitherTileMode& mode : modes) {
      SCOPED_TRACE(testing::Message() << DitherTileName(mode) << " orientation " << orientation);
      document.orientation = orientation;
      UseMode(mode);
      FillMat(0x6E6E6E);
      const DitherTileRows preview = PreviewDots();
      ASSERT_EQ(preview.size(), 192u);
      EXPECT_EQ(Differences(JobDots(96), preview), "");
    }
  }
}

}  // namespace
