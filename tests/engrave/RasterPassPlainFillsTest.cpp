// Passes of plain opaque fills (drawn a strip at a time on one surface that the passes of a job
// share, read back as spans and dithered eight rows at a time) give the very rows of drawing
// every band whole and converting it dot by dot, which is what a pass with one other object
// does. Overlapping shapes of several pens across band and strip seams, scanned top-down and
// bottom-up, passes read one after another and read again.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/models/CDW_KoltCutterSettings_Engrave.h"
#include "engrave/raster/TDW_KoltEngraveRaster.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

class PlainFillsEngraver : public CDW_KoltCutterSettings_Engrave {
 public:
  int GetResolutionX(int) override { return 130; }
  int GetResolutionY(int) override { return 130; }
};

using PlainFillsRows = std::vector<std::vector<std::uint8_t>>;

struct PlainFillsJob {
  // hidden: one more, invisible object, which no pen draws but which makes every pass draw its
  // bands whole.
  PlainFillsJob(int diffusion, bool hidden) {
    settings.MARK_MODE = 1;
    settings.HALFTONE = 1;
    settings.ERR_DIFFU_TYPE = diffusion;
    request.settings = &settings;
    request.document = &document;
    request.engraverSettings = &engraver;
    request.areaWidth = 4;
    request.areaHeight = 4.5;  // 585 rows: bands of 260 (strips of 87, 87 and 86), the last one shorter
    std::mt19937 random(915);
    const std::uint32_t colours[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x404040};
    for (int i = 0; i < 160; ++i) {
      const double size = 5 + static_cast<double>(random() % 120);
      const double l = static_cast<double>(random() % 380) - 10, t = static_cast<double>(random() % 430) - 10;
      Add(l, t, l + size * (0.5 + (random() % 10) / 10.0), t + size, colours[random() % 6], random() % 3 == 0,
          static_cast<std::int32_t>(random() % 40));
    }
    if (hidden) Add(50, 50, 60, 60, 0x000000, false, 7)->SetVisible(false);
    request.bounds[0] = 0;
    request.bounds[1] = 0;
    request.bounds[2] = 4;
    request.bounds[3] = 4.5;
  }

  CDW_KoltObjectShape* Add(double l, double t, double r, double b, std::uint32_t fill, bool ellipse,
                           std::int32_t order) {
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
    // Ties in the tree order knock nothing out; the rest do.
    shape->SetOrderNumber(order);
    request.objects.push_back(shape.get());
    shapes.push_back(std::move(shape));
    return shapes.back().get();
  }

  PlainFillsRows Scan(std::size_t pass, bool bottomUp) {
    TDW_KoltRasterPass& p = *raster.GetPasses()[pass];
    const TDW_PixelRect rect{0, 0, p.GetRasterWidth(), p.GetRasterRows()};
    // The driver ends the other passes' scans before it starts one.
    for (const auto& other : raster.GetPasses()) {
      if (other.get() != &p) other->EndRows();
    }
    PlainFillsRows rows(static_cast<std::size_t>(rect.Height()));
    if (!(bottomUp ? p.BeginRowsBottomUp(rect) : p.BeginRowsTopDown(rect))) return {};
    for (int i = 0; i < rect.Height(); ++i) {
      const unsigned char* row = p.NextRow();
      const int y = bottomUp ? rect.bottom - 1 - i : i;
      if (row != nullptr) rows[static_cast<std::size_t>(y)].assign(row, row + p.GetRasterWidth());
    }
    return rows;
  }

  PlainFillsEngraver engraver;
  CDW_KoltEngravePreset settings{"test", nullptr};
  TDW_KoltDocument document;
  TDW_KoltRasterRequest request;
  std::vector<std::unique_ptr<CDW_KoltObjectShape>> shapes;
  TDW_KoltEngraveRaster raster;
};

TEST(RasterPassPlainFills, RowsMatchBandsDrawnWhole) {
  for (int diffusion : {0, 1}) {
    SCOPED_TRACE(diffusion == 0 ? "Floyd-Steinberg" : "Stucki");
    for (bool bottomUp : {false, true}) {
      SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
      PlainFillsJob fast(diffusion, false), whole(diffusion, true);
      ASSERT_TRUE(fast.raster.Prepare(fast.request));
      ASSERT_TRUE(whole.raster.Prepare(whole.request));
      ASSERT_EQ(fast.raster.GetPasses().size(), whole.raster.GetPasses().size());
      ASSERT_GE(fast.raster.GetPasses().size(), 3u);
      // Each pass read twice, after the others: the second reading goes on from the dither state
      // the first one left.
      for (int round = 0; round < 2; ++round) {
        for (std::size_t pass = 0; pass < fast.raster.GetPasses().size(); ++pass) {
          SCOPED_TRACE(testing::Message() << "round " << round << " pass " << pass);
          const PlainFillsRows expected = whole.Scan(pass, bottomUp);
          const PlainFillsRows got = fast.Scan(pass, bottomUp);
          ASSERT_EQ(expected.size(), got.size());
          int dark = 0;
          for (std::size_t y = 0; y < expected.size(); ++y) {
            ASSERT_EQ(expected[y], got[y]) << "row " << y;
            for (std::uint8_t v : got[y]) dark += v == 0 ? 1 : 0;
          }
          EXPECT_GT(dark, 0);
        }
      }
    }
  }
}

}  // namespace
