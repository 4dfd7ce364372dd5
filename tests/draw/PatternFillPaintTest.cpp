// The object drawing paints a pattern fill's tiles inside the outline at the density of the
// context it draws on: for every tiling setting, DrawOutline of a pattern-filled shape on a context
// at 96 and at 250 pixels per inch shows, inside the shape, the tiling the fill draws alone at
// that resolution. A colour override (knock-outs, shadows) fills flat; alpha, a dimmed canvas and
// a fill changed after a paint are honoured; a fill without a readable picture falls back to the
// flat colour.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectDrawing.h"
#include "document/ObjectServices.h"
#include "document/TDW_PatternFill.h"
#include "draw/CDW_DrawContext.h"
#include "tests/document/ObjectTestSupport.h"
#include "tests/document/PatternDrawSupport.h"
#include "tests/support/TempDir.h"

namespace {

// The shape: 2 x 1 inches with its top left at (1, 0.5) inches, on a page of 4 x 2 inches.
constexpr double kLeft = 1.0, kTop = 0.5, kWidth = 2.0, kHeight = 1.0;
struct PaintInches {
  double left, top, right, bottom;
};

std::uint32_t PaintPixel(cairo_surface_t* surface, int x, int y) {
  const auto* data = cairo_image_surface_get_data(surface);
  return reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
}

int PaintDifference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8)
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

class PatternFillPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ObjectServices();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
    RegisterPatternFillServices();
    ASSERT_TRUE(kolt::test::MakePatternFill(fill_, sources_.File("tile.png")));
    kolt::test::AddInchRectContour(&shape_, PaintInches{kLeft, kTop, kLeft + kWidth, kTop + kHeight});
    shape_.SetFillType(kFillPattern);
    shape_.SetFillColor(0x00FF00);
    shape_.SetStrokeType(kStrokeNone);
  }
  void TearDown() override {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    ObjectServices() = saved_;
  }

  // The page drawn at ppi pixels per inch with the flags.
  void DrawPage(CDW_DrawContext& page, double ppi, std::uint32_t flags) {
    ASSERT_TRUE(page.Create(int(4 * ppi), int(2 * ppi), CDW_DrawContext::kKindImage));
    page.Clear();
    page.Save();
    page.Scale(ppi / 96, ppi / 96);
    DrawOutline(shape_, page, flags, 0xFF0000, 0xFF0000);
    page.Restore();
    page.Flush();
  }

  // Dots inside the shape (one pixel in from its edge) whose colour differs by more than 8 levels
  // from the fill's own tiling at that resolution; worst is the largest difference.
  int DifferingFromTiling(CDW_DrawContext& page, double ppi, int& worst, int& judged) {
    CDW_DrawContext tiling;
    EXPECT_TRUE(fill_.Draw(tiling, &shape_, TDW_PatternFill::kDrawForce, nullptr, ppi, ppi));
    tiling.Flush();
    const int x0 = int(std::lround(kLeft * ppi)), y0 = int(std::lround(kTop * ppi));
    const int w = int(kWidth * ppi), h = int(kHeight * ppi);
    int off = 0;
    worst = 0;
    judged = 0;
    for (int y = 1; y < h - 1; ++y) {
      for (int x = 1; x < w - 1; ++x) {
        const int d = PaintDifference(PaintPixel(page.GetSurface(), x0 + x, y0 + y), PaintPixel(tiling.GetSurface(), x, y));
        worst = std::max(worst, d);
        if (d > 8) ++off;
        ++judged;
      }
    }
    return off;
  }

  kolt::test::TempDir assets_;
  kolt::test::TempDir sources_;
  TDW_ObjectServices saved_;
  TDW_PatternFill fill_;
  CDW_KoltObjectShape shape_;
};

TEST_F(PatternFillPaint, TheOutlineShowsTheFillsTilingAtTheContextsDensity) {
  struct Case {
    const char* name;
    double originX, originY;
    std::int32_t offsetType;
    double offset;
    bool mirrorH, mirrorV;
    double rotate, skew;
  } const cases[] = {
      {"plain", 0, 0, 0, 0, false, false, 0, 0},
      {"origin", 0.1, -0.05, 0, 0, false, false, 0, 0},
      {"row offset, mirrored", 0.02, 0, TDW_PatternFill::kOffsetRow, 0.4, true, false, 0, 0},
      {"column offset", 0, 0, TDW_PatternFill::kOffsetColumn, 0.05, false, true, 0, 0},
      {"rotated", 0, 0, 0, 0, false, false, 30, 0},
      {"all at once", 0.13, -0.2, TDW_PatternFill::kOffsetRow, 0.1, true, true, 45, 10},
  };
  for (const Case& c : cases) {
    fill_.SetOriginX(c.originX);
    fill_.SetOriginY(c.originY);
    fill_.SetOffsetType(c.offsetType);
    fill_.SetOffset(c.offset);
    fill_.SetMirrorH(c.mirrorH);
    fill_.SetMirrorV(c.mirrorV);
    fill_.SetRotate(c.rotate);
    fill_.SetSkew(c.skew);
    ASSERT_TRUE(shape_.SetPatternFill(&fill_));
    for (const double ppi : {96.0, 250.0}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(ppi)));
      CDW_DrawContext page;
      DrawPage(page, ppi, kDrawFill | kDrawStroke);
      int worst = 0, judged = 0;
      const int off = DifferingFromTiling(page, ppi, worst, judged);
      if (c.rotate == 0 && c.skew == 0) {
        EXPECT_EQ(worst, 0);
      } else {
        EXPECT_LE(off, judged / 200) << "worst " << worst;  // resampling at the cell's edges only
      }
      // Nothing lands outside the outline.
      EXPECT_EQ(PaintPixel(page.GetSurface(), int(kLeft * ppi) - 2, int(kTop * ppi) + 10), 0u);
      EXPECT_EQ(PaintPixel(page.GetSurface(), int((kLeft + kWidth) * ppi) + 2, int(kTop * ppi) + 10), 0u);
    }
  }
}

TEST_F(PatternFillPaint, OverridesAlphaAndChangesAfterAPaint) {
  ASSERT_TRUE(shape_.SetPatternFill(&fill_));
  const int cx = int((kLeft + 0.5) * 96), cy = int((kTop + 0.5) * 96);

  // A colour override fills flat: a knock-out or a shadow takes the whole outline.
  CDW_DrawContext flat;
  DrawPage(flat, 96, kDrawFill | kDrawFillColourOverride);
  EXPECT_EQ(PaintPixel(flat.GetSurface(), cx, cy), 0xFF0000FFu);  // colour 1, blue

  // Alpha: the fill's own and the canvas's dimming multiply the tiling's coverage.
  CDW_DrawContext opaque, half, dimmed;
  DrawPage(opaque, 96, kDrawFill);
  shape_.SetFillAlpha(0.5);
  DrawPage(half, 96, kDrawFill);
  shape_.SetFillAlpha(1.0);
  DrawPage(dimmed, 96, kDrawFill | kDrawDimmed);
  EXPECT_EQ(PaintPixel(opaque.GetSurface(), cx, cy) >> 24, 255u);
  EXPECT_NEAR(double(PaintPixel(half.GetSurface(), cx, cy) >> 24), 128, 1);
  EXPECT_NEAR(double(PaintPixel(dimmed.GetSurface(), cx, cy) >> 24), 204, 1);

  // A new fill after a paint shows at once (the kept cell is not reused).
  fill_.SetMirrorH(1);
  fill_.SetOffsetType(TDW_PatternFill::kOffsetRow);
  fill_.SetOffset(0.1);
  ASSERT_TRUE(shape_.SetPatternFill(&fill_));
  CDW_DrawContext changed;
  DrawPage(changed, 96, kDrawFill);
  int worst = 0, judged = 0;
  EXPECT_EQ(DifferingFromTiling(changed, 96, worst, judged), 0);
  EXPECT_EQ(worst, 0);

  // Without a readable picture the outline is filled with the flat colour.
  TDW_PatternFill missing;
  missing.SetSource(CDW_FilePath(sources_.File("none.png").c_str()), nullptr);
  ASSERT_TRUE(shape_.SetPatternFill(&missing));
  CDW_DrawContext fallback;
  DrawPage(fallback, 96, kDrawFill);
  EXPECT_EQ(PaintPixel(fallback.GetSurface(), cx, cy), 0xFF00FF00u);
}

}  // namespace
