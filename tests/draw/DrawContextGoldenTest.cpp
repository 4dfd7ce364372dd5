// Scenes drawn through the drawing context and compared with reference images.
#include <gtest/gtest.h>

#include <string>

#include "GoldenImage.h"
#include "base/CDW_String.h"
#include "base/image/CDW_Image.h"
#include "draw/CDW_DrawContext.h"
#include "draw/FontLookup.h"
#include "draw/TDW_Font.h"

namespace {

using kolt::test::CompareWithGolden;
using kolt::test::GoldenTolerance;

constexpr GoldenTolerance kShapes{2, 0};
// Glyph rasterisation may move by a level here and there between FreeType builds.
constexpr GoldenTolerance kText{24, 40};

// Text references are drawn with DejaVu Sans from fonts-dejavu-core; any other file would not
// match them.
bool HaveReferenceFont() {
  TDW_FontFile file;
  const std::string name = "/DejaVuSans.ttf";
  // The font lookup may find a substitute, so the path has to end in the expected file name. The
  // leading slash makes the whole name match, and the length check keeps the subtraction in
  // compare from wrapping on a short path.
  return FindFontFile("DejaVu Sans", false, false, file) && file.path.size() >= name.size() &&
         file.path.compare(file.path.size() - name.size(), name.size(), name) == 0;
}

TEST(DrawContextGolden, PathsFillsStrokesAndDashes) {
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(160, 120, CDW_DrawContext::kKindImage));
  context.FillAll(0x00FFFFFF);
  // Even-odd: a frame from two nested rectangles.
  context.SetColor(0x00CC6600);
  // Points inside the inner rectangle are enclosed twice and stay unpainted, which leaves a frame
  // 12 units thick: 22 - 10 on one side and 60 - 48 on the other.
  context.AddRect(TDW_Rect{10, 10, 60, 60});
  context.AddRect(TDW_Rect{22, 22, 48, 48});
  context.Fill();
  // A closed curve, filled then stroked with round joins.
  context.MoveTo(80, 55);
  context.CurveTo(80, 10, 150, 10, 150, 55);
  context.LineTo(115, 35);
  context.ClosePath();
  // Colours hold red in the lowest byte, so this one has red FF, green C0 and blue 00.
  context.SetColor(0x0000C0FF);
  // The argument keeps the path after filling, so the Stroke below can outline the same curve.
  context.Fill(true);
  context.SetLineWidth(3);
  context.SetLineJoin(1);
  context.SetColor(0x00000000);
  context.Stroke();
  // Circle and dashes.
  context.SetLineWidth(2);
  context.AddCircle(35, 90, 20);
  context.SetColor(0x00008000);
  context.Stroke();
  context.SetDashed(1);
  context.MoveTo(70, 75);
  context.LineTo(150, 75);
  context.Stroke();
  context.MoveTo(70, 85);
  context.DashedLineTo(150, 85, 6);
  context.Stroke();
  // Dashing stays on until it is switched off, and the shapes below need solid lines.
  context.SetDashed(0);
  // Rotated square about its centre, rounded rectangle, sunken frame.
  context.Save();
  // The order matters: moving the origin first makes the rotation turn about (90, 102). The square
  // runs from -8 to 8 so that its centre is on that origin.
  context.Translate(90, 102);
  context.Rotate(30);
  context.FillRect(-8, -8, 8, 8, 0x00800080);
  // Without this, the shapes below would be drawn moved and rotated too.
  context.Restore();
  context.FillRoundRect(TDW_Rect{110, 92, 150, 112}, 6, 0x00FF0000);
  context.DrawSunkenFrame(TDW_Rect{4, 4, 156, 116});
  context.FrameRect(TDW_Rect{0, 0, 160, 120}, 0x000000FF);
  EXPECT_EQ(context.GetSaveDepth(), 0);
  // An empty string means that the images match; any other text shows up in the failure message.
  EXPECT_EQ(CompareWithGolden(context.GetSurface(), "shapes", kShapes), "");
}

TEST(DrawContextGolden, LinearAndRadialGradientsWithOpacity) {
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(160, 80, CDW_DrawContext::kKindImage));
  context.FillAll(0x00FFFFFF);
  TDW_GradientPaint linear;
  linear.startX = 10;
  linear.endX = 70;
  // Each stop holds a position, a colour and an opacity: red through green to blue, with the blue
  // end at a quarter opacity.
  linear.stops = {{0.0f, 0x000000FF, 1.0f}, {0.5f, 0x0000FF00, 1.0f}, {1.0f, 0x00FF0000, 0.25f}};
  context.AddRect(10, 10, 60, 60);
  context.FillGradient(linear, 1.0, false);

  TDW_GradientPaint radial;
  radial.kind = TDW_GradientPaint::kRadial;
  // Both circles share one centre, so the colour changes evenly from radius 5 out to 30, the
  // radius of the path filled below.
  radial.startX = radial.endX = 115;
  radial.startY = radial.endY = 40;
  radial.startRadius = 5;
  radial.endRadius = 30;
  radial.stops = {{0.0f, 0x0000FFFF, 1.0f}, {1.0f, 0x00800000, 1.0f}};
  context.AddCircle(115, 40, 30);
  // Half opacity applies to the whole fill, and the last argument keeps the circle for the Stroke
  // that follows.
  context.FillGradient(radial, 0.5, true);
  EXPECT_TRUE(cairo_has_current_point(context.GetContext())) << "preserve keeps the path";
  context.SetColor(0);
  context.Stroke();
  EXPECT_EQ(CompareWithGolden(context.GetSurface(), "gradients", kShapes), "");
}

TEST(DrawContextGolden, ImagesOfEveryDepth) {
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(100, 40, CDW_DrawContext::kKindImage));
  context.FillAll(0x00FFFFFF);
  CDW_Image rgba;
  ASSERT_TRUE(rgba.Create(30, 30, 32, nullptr, false));
  CDW_Image rgb;
  ASSERT_TRUE(rgb.Create(30, 30, 24, nullptr, false));
  CDW_Image grey;
  ASSERT_TRUE(grey.Create(30, 30, 8, nullptr, false));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      // Pixels are addressed without padding between rows, at 4, 3 and 1 bytes each. The largest
      // products, 29 * 8 and 58 * 4, are both 232 and fit in a byte; alpha falls from 255 in the
      // top row to 23 in the bottom one.
      unsigned char* p = rgba.GetPixels() + (y * 30 + x) * 4;
      p[0] = static_cast<unsigned char>(x * 8);
      p[1] = 40;
      p[2] = static_cast<unsigned char>(y * 8);
      p[3] = static_cast<unsigned char>(255 - y * 8);
      unsigned char* q = rgb.GetPixels() + (y * 30 + x) * 3;
      q[0] = static_cast<unsigned char>(y * 8);
      q[1] = static_cast<unsigned char>(x * 8);
      q[2] = 200;
      grey.GetPixels()[y * 30 + x] = static_cast<unsigned char>((x + y) * 4);
    }
  }
  // DrawImage replaces pixels: the 32-bit image keeps its own alpha over the white.
  context.DrawImage(rgba, 3, 5, false);
  context.DrawImage(rgb, 36, 5, true);
  context.DrawImage(grey, 69, 5, false);
  EXPECT_EQ(CompareWithGolden(context.GetSurface(), "images", kShapes), "");
}

TEST(DrawContextGolden, TextAlignedInRectangles) {
  if (!HaveReferenceFont()) GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not what fontconfig finds";
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(200, 90, CDW_DrawContext::kKindImage));
  context.FillAll(0x00FFFFFF);
  TDW_Font font;
  font.SetFamilyName("DejaVu Sans");
  font.SetSize(14);
  font.SetItalic(true);  // not used by this context
  context.SetFont(font);
  context.SetColor(0);
  // The escapes are two letters of two UTF-8 bytes each, so text outside ASCII is covered too.
  context.DrawText(CDW_String("Kolt 1.11 \xC3\xA4\xC3\xB6"), 6, 20);
  const TDW_Rect rows[3] = {{6, 26, 194, 46}, {6, 48, 194, 68}, {6, 70, 194, 88}};
  const char* texts[3] = {"left", "centred", "right"};
  // The loop index is also the alignment: 0 is left, 1 is centred and 2 is right.
  for (int align = 0; align < 3; ++align) {
    context.FrameRect(rows[align], 0x00C0C0C0);
    context.SetColor(0x00200080);
    context.DrawTextInRect(texts[align], rows[align], align);
  }
  EXPECT_EQ(CompareWithGolden(context.GetSurface(), "text", kText), "");
}

TEST(DrawContextGolden, TextInRectStartsWhereTheAlignmentPutsIt) {
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(100, 20, CDW_DrawContext::kKindImage));
  TDW_Font font;
  // The font must be set before measuring, so that cairo measures with the font that is later
  // drawn. The expected positions come from that measurement, so no particular font file is
  // needed.
  context.SetFont(font);
  cairo_text_extents_t extents;
  cairo_text_extents(context.GetContext(), "Wide text", &extents);
  const TDW_Rect rect{0, 0, 100, 18};
  // For a text 60 wide, the three starts would be 0, 50 - 30 = 20 and 100 - 60 = 40.
  const double expectedStart[3] = {0.0, 50.0 - 0.5 * extents.width, 100.0 - extents.width};
  // The value 7 is not a known alignment and must behave like left.
  for (int align : {0, 1, 2, 7}) {
    context.DrawTextInRect("Wide text", rect, align);
    double x = 0;
    double y = 0;
    cairo_get_current_point(context.GetContext(), &x, &y);
    // Drawing text moves cairo's current point on by the advance, so subtracting it gives back the
    // start.
    EXPECT_NEAR(x - extents.x_advance, expectedStart[align == 7 ? 0 : align], 0.01) << "align " << align;
    EXPECT_EQ(y, 18.0) << "baseline on the bottom";
  }
}

}  // namespace
