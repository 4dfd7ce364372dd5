// Raster passes of a laser job: grouping by pen with knock-outs, the raster grid in both
// orientations with mirror and scale corrections, bands rendered lazily and freed as the scan
// leaves them, scans in both directions, inversion and the dither settings of the preset.
// At 96 dots per inch one document unit is one dot, so expected rows are worked out by hand:
// without antialiasing a dot is engraved when its centre lies inside the shape.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/models/CDW_KoltCutterSettings_Engrave.h"
#include "engrave/raster/TDW_KoltEngraveRaster.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/TDW_LaserPenTable.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// An engraver whose every resolution index answers one dots-per-inch value.
class FixedResolutionEngraver : public CDW_KoltCutterSettings_Engrave {
 public:
  explicit FixedResolutionEngraver(int dpi) : dpi_(dpi) {}
  int GetResolutionX(int) override { return dpi_; }
  int GetResolutionY(int) override { return dpi_; }

 private:
  int dpi_;
};

using PassRows = std::vector<std::vector<std::uint8_t>>;

struct RasterJob {
  explicit RasterJob(int dpi = 96) : engraver(dpi) {
    settings.HALFTONE = 2;  // no dithering: plain threshold
    request.settings = &settings;
    request.document = &document;
    request.engraverSettings = &engraver;
    request.areaWidth = 4;
    request.areaHeight = 4;
  }

  // A filled rectangle (document units) of colour 0x00BBGGRR, or an ellipse inside it.
  CDW_KoltObjectShape* AddShape(double l, double t, double r, double b, std::uint32_t fill, bool ellipse = false) {
    auto shape = std::make_unique<CDW_KoltObjectShape>();
    const double rect[4] = {l, t, r, b};
    if (ellipse) {
      shape->GetPathList()->AddEllipse(rect);
    } else {
      shape->GetPathList()->AddRect(rect);
    }
    shape->GetPathList()->UpdateBounds();
    shape->UpdateBounds();
    shape->SetFillType(kFillColor);
    shape->SetFillColor(fill);
    shape->SetStrokeType(kStrokeNone);
    shape->SetOrderNumber(static_cast<std::int32_t>(shapes.size()) + 1);
    request.objects.push_back(shape.get());
    shapes.push_back(std::move(shape));
    return shapes.back().get();
  }

  bool Prepare() {
    double box[4] = {0, 0, 0, 0};
    CDW_KoltObject::UnionBoundsOf(request.objects, box);
    for (int i = 0; i < 4; ++i) request.bounds[i] = box[i];  // already inches
    return raster.Prepare(request);
  }

  FixedResolutionEngraver engraver;
  CDW_KoltEngravePreset settings{"test", nullptr};
  TDW_KoltDocument document;
  TDW_KoltRasterRequest request;
  std::vector<std::unique_ptr<CDW_KoltObjectShape>> shapes;
  TDW_KoltEngraveRaster raster;
};

// Every row of the rectangle in scan order (empty for a null row); also the most band pictures
// alive at once.
PassRows ScanPass(TDW_KoltRasterPass& pass, const TDW_PixelRect& rect, bool bottomUp, int* mostLive = nullptr) {
  PassRows rows;
  const bool started = bottomUp ? pass.BeginRowsBottomUp(rect) : pass.BeginRowsTopDown(rect);
  if (!started) return rows;
  int live = pass.CountRenderedBands();
  for (int i = 0; i < rect.Height(); ++i) {
    const unsigned char* row = pass.NextRow();
    rows.emplace_back(row != nullptr ? std::vector<std::uint8_t>(row, row + pass.GetRasterWidth())
                                     : std::vector<std::uint8_t>());
    live = std::max(live, pass.CountRenderedBands());
  }
  if (mostLive != nullptr) *mostLive = live;
  return rows;
}

TDW_PixelRect WholePassRaster(const TDW_KoltRasterPass& pass) {
  return {0, 0, pass.GetRasterWidth(), pass.GetRasterRows()};
}

// The expected raster: 0 where engraved(column, row) holds, else 255.
PassRows ExpectedPassRows(int width, int height, const std::function<bool(int, int)>& engraved) {
  PassRows rows(height, std::vector<std::uint8_t>(width, 255));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows[y][x] = engraved(x, y) ? 0 : 255;
  }
  return rows;
}

// Dot centres inside an axis-aligned rectangle of raster coordinates.
bool DotInRect(int x, int y, double l, double t, double r, double b) {
  return x + 0.5 > l && x + 0.5 < r && y + 0.5 > t && y + 0.5 < b;
}

int CountPassDifferences(const PassRows& a, const PassRows& b) {
  if (a.size() != b.size()) return 1 << 30;
  int count = 0;
  for (std::size_t y = 0; y < a.size(); ++y) {
    if (a[y].size() != b[y].size()) return 1 << 30;
    for (std::size_t x = 0; x < a[y].size(); ++x) count += a[y][x] != b[y][x] ? 1 : 0;
  }
  return count;
}

TEST(RasterPassTest, RequestWithoutObjectsMakesNoPass) {
  RasterJob job;
  EXPECT_FALSE(job.Prepare());
  EXPECT_TRUE(job.raster.GetPasses().empty());
}

TEST(RasterPassTest, RowsAndBandsFollowResolutionAndHeight) {
  struct Case {
    int dpi;
    double height;
    int rows, bandRows, bands;
  };
  const Case cases[] = {
      {300, 12.0, 3600, 600, 6}, {300, 12.005, 3601, 600, 7}, {96, 4.0, 384, 192, 2}, {125, 0.001, 0, 250, 0},
  };
  for (const Case& c : cases) {
    RasterJob job(c.dpi);
    job.request.areaHeight = c.height;
    job.request.areaWidth = 1.0;
    job.AddShape(10, 10, 20, 20, 0);
    ASSERT_TRUE(job.Prepare());
    ASSERT_EQ(job.raster.GetPasses().size(), 1u);
    const TDW_KoltRasterPass& pass = *job.raster.GetPasses().front();
    EXPECT_EQ(pass.GetRasterRows(), c.rows) << c.dpi << " " << c.height;
    EXPECT_EQ(pass.GetBandRows(), c.bandRows);
    EXPECT_EQ(pass.GetBandCount(), c.bands);
    EXPECT_EQ(pass.GetRasterWidth(), c.dpi);
    EXPECT_EQ(pass.CountRenderedBands(), 0);  // nothing is drawn before a scan
  }
}

// A shape across the seam of two bands gives the rows of the whole picture, in both directions,
// with at most one band picture alive.
TEST(RasterPassTest, ShapeAcrossBandSeamScansAsOnePicture) {
  RasterJob job;
  job.AddShape(40.3, 150.2, 300.7, 250.6, 0x000000);
  ASSERT_TRUE(job.Prepare());
  TDW_KoltRasterPass& pass = *job.raster.GetPasses().front();
  ASSERT_EQ(pass.GetBandCount(), 2);
  const PassRows expected = ExpectedPassRows(384, 384, [](int x, int y) { return DotInRect(x, y, 40.3, 150.2, 300.7, 250.6); });

  int live = 0;
  const PassRows down = ScanPass(pass, WholePassRaster(pass), false, &live);
  EXPECT_EQ(CountPassDifferences(down, expected), 0);
  EXPECT_EQ(live, 1);
  PassRows up = ScanPass(pass, WholePassRaster(pass), true, &live);
  std::reverse(up.begin(), up.end());
  EXPECT_EQ(CountPassDifferences(up, expected), 0);
  EXPECT_EQ(live, 1);
}

TEST(RasterPassTest, ScansServeTheRectangleRowsOnly) {
  RasterJob job;
  job.AddShape(0, 0, 384, 384, 0x000000);
  ASSERT_TRUE(job.Prepare());
  TDW_KoltRasterPass& pass = *job.raster.GetPasses().front();

  // PassRows 180..199 span the seam at 192: the first band is freed when the second is rendered.
  ASSERT_TRUE(pass.BeginRowsTopDown({0, 180, 384, 200}));
  for (int row = 180; row < 200; ++row) {
    ASSERT_NE(pass.NextRow(), nullptr) << row;
    EXPECT_EQ(pass.CountRenderedBands(), 1);
  }
  EXPECT_EQ(pass.NextRow(), nullptr);  // row 200, the rectangle's bottom, is never served
  EXPECT_EQ(pass.NextRow(), nullptr);

  ASSERT_TRUE(pass.BeginRowsBottomUp({0, 0, 384, 10}));
  for (int row = 9; row >= 0; --row) ASSERT_NE(pass.NextRow(), nullptr) << row;
  EXPECT_EQ(pass.NextRow(), nullptr);

  EXPECT_FALSE(pass.BeginRowsTopDown({0, 384, 384, 400}));
  EXPECT_FALSE(pass.BeginRowsBottomUp({0, 384, 384, 400}));
  EXPECT_FALSE(pass.BeginRowsTopDown({0, 50, 384, 50}));
}

// A long page walked band by band keeps one band picture alive, however many bands it has.
TEST(RasterPassTest, BandedWalkKeepsOnePictureAlive) {
  RasterJob job(24);
  job.request.areaWidth = 12;
  job.request.areaHeight = 24;
  job.AddShape(0, 0, 96 * 12, 96 * 24, 0x000000, true);
  ASSERT_TRUE(job.Prepare());
  TDW_KoltRasterPass& pass = *job.raster.GetPasses().front();
  ASSERT_EQ(pass.GetBandCount(), 12);
  for (bool bottomUp : {false, true}) {
    int live = 0;
    const PassRows rows = ScanPass(pass, WholePassRaster(pass), bottomUp, &live);
    EXPECT_EQ(rows.size(), 24u * 24u);
    EXPECT_EQ(live, 1) << bottomUp;
  }
}

// Two pens with MARK_MODE 1: the red square under a black circle has the circle knocked out of
// it; the black pass holds the circle whole. Passes come in pen order.
TEST(RasterPassTest, HigherObjectsOfOtherPensKnockOut) {
  RasterJob job;
  job.settings.MARK_MODE = 1;
  job.AddShape(50, 50, 250, 250, 0x0000FF);
  job.AddShape(100, 100, 300, 300, 0x000000, true);
  ASSERT_TRUE(job.Prepare());
  ASSERT_EQ(job.raster.GetPasses().size(), 2u);
  TDW_KoltRasterPass& black = *job.raster.GetPasses()[0];
  TDW_KoltRasterPass& red = *job.raster.GetPasses()[1];
  EXPECT_EQ(black.GetColor(), job.settings.pens.GetPen(0)->color);
  EXPECT_EQ(red.GetColor(), job.settings.pens.GetPen(1)->color);
  EXPECT_EQ(red.GetColor() & 0xFFFFFFu, 0x0000FFu);  // red in the low byte

  auto inCircle = [](int x, int y) {
    const double dx = (x + 0.5 - 200) / 100, dy = (y + 0.5 - 200) / 100;
    return dx * dx + dy * dy;
  };
  const PassRows blackRows = ScanPass(black, WholePassRaster(black), false);
  const PassRows redRows = ScanPass(red, WholePassRaster(red), false);
  // Dots clearly inside or outside the circle (its edge is the curve's business).
  int checked = 0;
  for (int y = 0; y < 384; ++y) {
    for (int x = 0; x < 384; ++x) {
      const double d = inCircle(x, y);
      if (std::abs(d - 1) < 0.05) continue;
      const bool circle = d < 1;
      const bool square = DotInRect(x, y, 50, 50, 250, 250);
      ASSERT_EQ(blackRows[y][x], circle ? 0 : 255) << x << "," << y;
      ASSERT_EQ(redRows[y][x], square && !circle ? 0 : 255) << x << "," << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 384 * 370);
  // One region per pass: the own objects' box.
  ASSERT_EQ(red.GetRegions().size(), 1u);
  EXPECT_DOUBLE_EQ(red.GetRegions()[0].left, 50);
  EXPECT_DOUBLE_EQ(red.GetRegions()[0].bottom, 250);
}

TEST(RasterPassTest, ObjectsGoToTheDefaultPenOutsideColourMode) {
  struct Case {
    int markMode;
    int blackPen;  // -1: no pen is black
    int expectedPen;
  };
  const Case cases[] = {{0, 0, 0}, {0, 3, 3}, {0, -1, 0}, {2, 5, 5}, {3, -1, 0}};
  for (const Case& c : cases) {
    RasterJob job;
    job.settings.MARK_MODE = c.markMode;
    for (int i = 0; i < job.settings.pens.GetCount(); ++i) {
      job.settings.pens.GetPen(i)->color = i == c.blackPen ? 0u : 0xFF000000u | (0x10u * (i + 1));
    }
    job.AddShape(10, 10, 50, 50, 0x0000FF);
    job.AddShape(60, 10, 90, 50, 0x00FF00);
    ASSERT_TRUE(job.Prepare());
    ASSERT_EQ(job.raster.GetPasses().size(), 1u) << c.markMode << " " << c.blackPen;
    EXPECT_EQ(job.raster.GetPasses()[0]->GetGroup()->GetPen(), job.settings.pens.GetPen(c.expectedPen));
    EXPECT_EQ(job.raster.GetPasses()[0]->GetGroup()->GetOwnObjects().size(), 2u);
  }
}

// The grid in both orientations, with mirror and scale corrections: where a rectangle's corners
// land. Orientation 0 turns the design a quarter: column = X (W - y / 96 sx), row = x Y / 96 sy,
// with SCALING_X along the machine's x (the columns) in both orientations.
TEST(RasterPassTest, MappingFollowsOrientationMirrorAndScaling) {
  struct Case {
    int orientation;
    bool mirror;
    int scalingX, scalingY;
    double jobBox[4];  // inches; zeros: the raster objects' box
    double left, top, right, bottom;  // expected region, dots
  };
  // The shape spans x 20..60 and y 100..140 document units; a second shape at x 200..220,
  // y 10..30 widens the box to 20..220 x 10..140.
  const Case cases[] = {
      {1, false, 0, 0, {0, 0, 0, 0}, 20, 100, 60, 140},
      {1, false, 50, 0, {0, 0, 0, 0}, 21, 100, 63, 140},
      {1, false, 0, -50, {0, 0, 0, 0}, 20, 95, 60, 133},
      {1, true, 0, 0, {0, 0, 0, 0}, 180, 100, 220, 140},
      {1, true, 0, 0, {0, 0, 3, 2}, 228, 100, 268, 140},
      {0, false, 0, 0, {0, 0, 0, 0}, 384 - 140, 20, 384 - 100, 60},
      {0, false, 50, 0, {0, 0, 0, 0}, 384 - 147, 20, 384 - 105, 60},
      {0, false, 0, 50, {0, 0, 0, 0}, 384 - 140, 21, 384 - 100, 63},
      {0, true, 0, 0, {0, 0, 0, 0}, 384 - 50, 20, 384 - 10, 60},
  };
  for (const Case& c : cases) {
    RasterJob job;
    job.document.orientation = c.orientation;
    job.settings.MIRROR = c.mirror;
    job.settings.SCALING_X = c.scalingX;
    job.settings.SCALING_Y = c.scalingY;
    std::copy(c.jobBox, c.jobBox + 4, job.request.jobBox);
    job.settings.MARK_MODE = 1;
    job.AddShape(20, 100, 60, 140, 0x000000);
    job.AddShape(200, 10, 220, 30, 0x0000FF);
    ASSERT_TRUE(job.Prepare());
    TDW_KoltRasterPass& pass = *job.raster.GetPasses()[0];
    ASSERT_EQ(pass.GetRegions().size(), 1u);
    const TDW_KoltRasterRect& region = pass.GetRegions()[0];
    const std::string where = "orientation " + std::to_string(c.orientation) + " mirror " +
                              std::to_string(c.mirror) + " scaling " + std::to_string(c.scalingX) + "," +
                              std::to_string(c.scalingY);
    EXPECT_NEAR(region.left, c.left, 1e-9) << where;
    EXPECT_NEAR(region.top, c.top, 1e-9) << where;
    EXPECT_NEAR(region.right, c.right, 1e-9) << where;
    EXPECT_NEAR(region.bottom, c.bottom, 1e-9) << where;
    // The rendered rows put the shape where the region says.
    const PassRows rows = ScanPass(pass, WholePassRaster(pass), false);
    const PassRows expected = ExpectedPassRows(384, 384, [&](int x, int y) {
      return DotInRect(x, y, region.left, region.top, region.right, region.bottom);
    });
    EXPECT_EQ(CountPassDifferences(rows, expected), 0) << where;
  }
}

TEST(RasterPassTest, JobBoundsTurnWithTheDocument) {
  for (int orientation : {1, 0}) {
    RasterJob job;
    job.document.orientation = orientation;
    job.AddShape(96, 48, 192, 288, 0x000000);
    ASSERT_TRUE(job.Prepare());
    const double* b = job.raster.GetJobBounds();
    const double vertical[4] = {1.0, 0.5, 2.0, 3.0};
    const double turned[4] = {1.0, 1.0, 3.5, 2.0};  // (W - bottom, left, W - top, right)
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(b[i], orientation == 1 ? vertical[i] : turned[i]) << i;
  }
}

// Inversion flips the bytes of the region (widened by the border margins), never a byte outside
// the band picture; grey mode is never inverted.
TEST(RasterPassTest, InvertFlipsTheRegionOnly) {
  struct Case {
    bool border;
    double margin;  // inches
    int markMode;
    double l, t, r, b;  // flipped area, dots
  };
  const Case cases[] = {
      {false, 0, 0, 100, 150, 200, 250},
      // The region is the box widened by the margins; the flip widens it once more.
      {true, 0.25, 0, 100 - 24, 150 - 24, 200 + 24, 250 + 24},
      {true, 10, 0, 0, 0, 384, 384},
      {false, 0, 2, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    RasterJob job;
    job.settings.INVERT = true;
    job.settings.MARK_MODE = c.markMode;
    job.settings.BORDER_CHECK = c.border;
    job.settings.BORDER_HORIZONTAL_MARGIN = c.margin / 2;
    job.settings.BORDER_VERTICAL_MARGIN = c.margin / 2;
    job.AddShape(100, 150, 200, 250, 0x000000);
    ASSERT_TRUE(job.Prepare());
    TDW_KoltRasterPass& pass = *job.raster.GetPasses()[0];
    const PassRows rows = ScanPass(pass, WholePassRaster(pass), false);
    const PassRows expected = ExpectedPassRows(384, 384, [&](int x, int y) {
      const bool shape = DotInRect(x, y, 100, 150, 200, 250);
      return DotInRect(x, y, c.l, c.t, c.r, c.b) ? !shape : shape;
    });
    EXPECT_EQ(CountPassDifferences(rows, expected), 0) << c.border << " " << c.margin << " " << c.markMode;
  }
}

TEST(RasterPassTest, GreyModeKeepsGreyLevels) {
  RasterJob job;
  job.settings.MARK_MODE = 2;
  job.settings.INVERT = true;
  job.AddShape(10, 10, 100, 100, 0x808080);
  ASSERT_TRUE(job.Prepare());
  TDW_KoltRasterPass& pass = *job.raster.GetPasses()[0];
  EXPECT_EQ(pass.GetFilter().GetGreyLevels(), 255);
  EXPECT_EQ(pass.GetFilter().GetDitherMethod(), 0);
  const PassRows rows = ScanPass(pass, WholePassRaster(pass), false);
  EXPECT_EQ(rows[50][50], 128);
  EXPECT_EQ(rows[5][5], 255);
}

TEST(RasterPassTest, DitherSettingsComeFromThePreset) {
  struct Case {
    int halftone, diffusion, matrix, pattern;
    int method;  // expected filter method
  };
  const Case cases[] = {
      {0, 0, 2, 1, 1}, {0, 0, 6, 3, 1}, {1, 0, 8, 0, 2}, {1, 1, 8, 0, 4}, {1, 2, 8, 0, 3}, {1, 7, 8, 0, 0}, {5, 0, 8, 0, 0},
  };
  for (const Case& c : cases) {
    RasterJob job;
    job.settings.HALFTONE = c.halftone;
    job.settings.ERR_DIFFU_TYPE = c.diffusion;
    job.settings.DITHER_MX = c.matrix;
    job.settings.DITHER_PT = c.pattern;
    job.AddShape(0, 0, 40, 40, 0x808080);
    ASSERT_TRUE(job.Prepare());
    const CDW_KoltEngraveImageFilterGrayscale& filter = job.raster.GetPasses()[0]->GetFilter();
    EXPECT_EQ(filter.GetDitherMethod(), c.method) << c.halftone << " " << c.diffusion;
    EXPECT_EQ(filter.GetGreyLevels(), 2);
    if (c.method == 1) {
      EXPECT_EQ(filter.GetMatrixSize(), c.matrix);
      EXPECT_EQ(filter.GetOrderedPattern(), c.pattern);
    }
  }
  // Bayer 2 on mid grey: the job engraves the checkerboard the preview shows.
  RasterJob job;
  job.settings.HALFTONE = 0;
  job.settings.DITHER_MX = 2;
  job.settings.DITHER_PT = 1;
  job.AddShape(0, 0, 40, 40, 0x808080);
  ASSERT_TRUE(job.Prepare());
  TDW_KoltRasterPass& pass = *job.raster.GetPasses()[0];
  const PassRows rows = ScanPass(pass, WholePassRaster(pass), false);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(rows[y][x], (x + y) % 2 == 0 ? 255 : 0) << x << "," << y;
  }
}

}  // namespace
