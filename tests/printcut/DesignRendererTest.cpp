// The design renderer: option defaults, bitmap sizes and crop placement in both orientations,
// backgrounds, object filters, the drop shadow's offset, opacity and blur, and the raster files
// written through the private temporary PNG.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "printcut/TDW_DesignRenderer.h"
#include "raster/importers/CDW_ImageBmp.h"
#include "raster/trace/TraceWorkFolder.h"
#include "tests/document/ObjectTestSupport.h"
#include "tests/printcut/DesignRendererTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Fills are 0x00BBGGRR; the fixture fills red unless told.
constexpr std::uint32_t kBlue = 0x00FF0000u;
// Fills and read-back use different byte orders: a red fill of 0x000000FF reads back as
// 0xFFFF0000, and kBlue as 0xFF0000FF. A fill constant can't be compared with what Pixel()
// returns.
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000u;  // ARGB as read back below
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

// Files whose names start with prefix in the renderer's private working folder.
int CountScratchFiles(const std::string& prefix) {
  // The folder is found by asking for the path of a working file named "probe" and cutting it at
  // the last slash.
  CDW_FilePath probe;
  // No working path, or a folder that can't be opened further down, also counts as zero files.
  if (!SetToTraceWorkingFile("probe", probe)) return 0;
  std::string folder = probe.GetPosixText();
  folder = folder.substr(0, folder.rfind('/'));
  int count = 0;
  if (DIR* dir = opendir(folder.c_str())) {
    // rfind with position 0 can match only at the start of the name, which makes the test below a
    // prefix test.
    while (dirent* entry = readdir(dir))
      if (std::string(entry->d_name).rfind(prefix, 0) == 0) ++count;
    closedir(dir);
  }
  return count;
}

// Tests add objects, set the fixture's options and document fields, call Render() and then look at
// the renderer's bitmap through these helpers. Options stay as set from one Render() to the next
// within a test, so a later step inherits what an earlier one changed.
class DesignRendererTest : public kolt::test::DesignRendererFixture {
 protected:
  DesignRendererTest() : DesignRendererFixture(12000) {}

  // A sharp, opaque shadow moved by (dx, dy) inches.
  void SharpShadow(double dx, double dy) {
    // Colour and the per-object flag are left alone here, so a test that depends on either sets it
    // itself.
    options.shadow = true;
    options.shadowOffsetX = dx;
    options.shadowOffsetY = dy;
    options.shadowBlur = 0;
    options.shadowOpacity = 1;
  }

  int Width() { return renderer.GetContext().GetWidth(); }
  int Height() { return renderer.GetContext().GetHeight(); }
  // The pixel as ARGB with premultiplied colour, as the surface holds it.
  std::uint32_t Pixel(int x, int y) {
    // The context is flushed first so that pending drawing has reached the pixel memory before it
    // is read.
    CDW_DrawContext& context = renderer.GetContext();
    context.Flush();
    bool flipped = false;
    // Rows are stepped by the stride, not by width times four, because rows may be padded. Nothing
    // checks x and y, so they must lie inside the bitmap.
    const unsigned char* p = context.GetPixels(flipped) + y * context.GetStride() + x * 4;
    // The bytes lie as blue, green, red, alpha: 0, 0, 255, 255 becomes 0xFFFF0000. Each is widened
    // to 32 unsigned bits before its shift, since an alpha of 255 shifted by 24 as an int would
    // run into the sign bit.
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  }
  unsigned Alpha(int x, int y) { return Pixel(x, y) >> 24; }
};

TEST(RenderOptionsTest, InitGivesTheDefaults) {
  TDW_RenderOptions options;
  // These four fields are moved off their defaults first, so that the checks below show Init()
  // resetting them and not just values left by construction.
  options.horizontalResolution = 300;
  options.shadow = true;
  options.backgroundColor = 0;
  options.tiling = true;
  options.Init();
  EXPECT_EQ(options.horizontalResolution, 96);
  EXPECT_EQ(options.verticalResolution, 96);
  EXPECT_EQ(options.svgUnits, 0);
  EXPECT_FALSE(options.regMarks);
  EXPECT_FALSE(options.selectedOnly);
  EXPECT_FALSE(options.transparentBackground);
  EXPECT_FALSE(options.svgFixedDpi);
  EXPECT_FALSE(options.cropToDesign);
  EXPECT_EQ(options.marginX, 0);
  EXPECT_EQ(options.marginY, 0);
  EXPECT_EQ(options.backgroundColor, 0xFFFFFFFFu);
  EXPECT_EQ(options.shadowColor, 0xFF000000u);
  EXPECT_FALSE(options.shadow);
  EXPECT_FALSE(options.shadowPerObject);
  EXPECT_EQ(options.shadowOffsetX, 0.5);
  EXPECT_EQ(options.shadowOffsetY, 0.1);
  EXPECT_EQ(options.shadowOpacity, 0.5);
  EXPECT_EQ(options.shadowBlur, 5.0);
  EXPECT_EQ(options.tileList, nullptr);
  EXPECT_FALSE(options.tiling);
}

// Three box passes in a row approach a bell curve. A box of width w has the variance (w * w - 1) /
// 12 and the variances of the passes add up: 9, 9 and 11 give (80 + 80 + 120) / 12 = 23.3, near
// the 25 of sigma 5.
TEST(DesignRendererBlurTest, BoxesStandInForTheGaussian) {
  struct Case {
    double sigma;
    std::array<int, 3> boxes;
  };
  // Zero, negative and NaN deviations must all give boxes of width 1, which average a pixel with
  // nothing but itself. NaN needs its own case because each ordered comparison with it is false.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {5, {9, 9, 11}}, {0, {1, 1, 1}}, {1, {1, 1, 3}}, {2, {3, 3, 5}}, {-3, {1, 1, 1}}, {nan, {1, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(TDW_DesignRenderer::BlurBoxes(c.sigma), c.boxes) << c.sigma;
  // An absurd deviation stays within int arithmetic.
  const auto huge = TDW_DesignRenderer::BlurBoxes(1e300);
  // 1e300 is far beyond int, where a plain conversion from double is undefined. The width must
  // still come out odd, so that the box has a centre pixel.
  EXPECT_GT(huge[0], 1);
  EXPECT_EQ(huge[0] % 2, 1);
}

// BlurLayer() is called here on a hand-made layer, with Init() and two options but no Setup() or
// page, so the arithmetic can be checked pixel by pixel.
TEST(DesignRendererBlurTest, BoxPassMeansAreTruncatedAndClippedAtTheEdges) {
  TDW_DesignRenderer renderer;
  renderer.Init();
  // Full opacity keeps the expected values plain means of 255 and 0.
  renderer.options.shadowOpacity = 1.0;
  renderer.options.shadowBlur = 1;  // boxes 1, 1, 3: only the last row and column passes spread
  CDW_DrawContext layer;
  ASSERT_TRUE(layer.Create(5, 3, CDW_DrawContext::kKindImage));
  layer.FillRect(0, 1, 1, 2, 0x00FFFFFFu);  // pixel (0, 1)
  layer.FillRect(3, 1, 4, 2, 0x00FFFFFFu);  // pixel (3, 1)
  renderer.BlurLayer(layer);
  layer.Flush();
  bool flipped = false;
  // One stride past the start is row 1, the row that holds the two inked pixels.
  const unsigned char* row = layer.GetPixels(flipped) + layer.GetStride();
  // Along row 1 the end pixels average over two, the others over three (127, 85, 85, 85, 127);
  // down the columns row 1 then averages over three rows and the edge rows over two.
  const int expected[5] = {42, 28, 28, 28, 42};
  // Byte 3 of a pixel is its alpha. Row 1 starts as 255, 0, 0, 255, 0; across, the first pixel
  // gives (255 + 0) / 2 = 127 and the second (255 + 0 + 0) / 3 = 85; down, these become 127 / 3 =
  // 42 and 85 / 3 = 28.
  for (int x = 0; x < 5; ++x) EXPECT_EQ(row[x * 4 + 3], expected[x]) << x;
  // The edge rows show the truncation: 127 / 2 is 63.5 and 85 / 2 is 42.5, so rounding up would
  // give 64 and 43.
  const int edge[5] = {63, 42, 42, 42, 63};
  const unsigned char* top = layer.GetPixels(flipped);
  const unsigned char* bottom = top + 2 * layer.GetStride();
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(top[x * 4 + 3], edge[x]) << x;
    EXPECT_EQ(bottom[x * 4 + 3], edge[x]) << x;
  }
}

// Blurring just the area around the ink must give the same bytes as blurring the whole layer.
// Boxes of 9, 9 and 11 carry ink 4 + 4 + 5 = 13 pixels to each side, so an area with less room
// would cut off part of the spread.
TEST(DesignRendererBlurTest, AnAreaWithTheBlurReachAroundTheInkBlursAsTheWholeLayer) {
  struct Case {
    double sigma, opacity;
  };
  const Case cases[] = {{5, 0.5}, {2, 1.0}, {9.5, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sigma " << c.sigma << ", opacity " << c.opacity);
    TDW_DesignRenderer renderer;
    renderer.Init();
    renderer.options.shadowBlur = c.sigma;
    renderer.options.shadowOpacity = c.opacity;
    CDW_DrawContext whole, part;
    ASSERT_TRUE(whole.Create(160, 120, CDW_DrawContext::kKindImage));
    ASSERT_TRUE(part.Create(160, 120, CDW_DrawContext::kKindImage));
    // Both layers get the same ink. The thin second rectangle overlaps the first and sticks out
    // below it, from row 70 to row 90.
    for (CDW_DrawContext* layer : {&whole, &part}) {
      layer->FillRect(60, 40, 90, 70, 0x00FF0000u);
      layer->FillRect(80, 60, 84, 90, 0x000000FFu);
    }
    const int reach = renderer.BlurReach();
    renderer.BlurLayer(whole);
    // The ink spans 60..90 across and 40..90 down, and the area adds the reach on all four sides.
    // If the rectangles above change, these bounds must follow.
    renderer.BlurLayerArea(part, TDW_Rect{60 - reach, 40 - reach, 90 + reach, 90 + reach});
    whole.Flush();
    part.Flush();
    bool flipped = false;
    // Counts rows that differ, not pixels. The comparison takes 160 * 4 bytes of each row, so any
    // padding up to the stride is left out.
    int differing = 0;
    for (int y = 0; y < 120; ++y)
      differing += std::memcmp(whole.GetPixels(flipped) + y * whole.GetStride(),
                               part.GetPixels(flipped) + y * part.GetStride(), 160 * 4) != 0;
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(DesignRendererTest, SetupNeedsAPageAndOwnsTheOutputResolutionUntilRelease) {
  // The output resolution is set through static calls and so outlives a single test. Setting it
  // here gives the checks below a known start.
  CDW_KoltObject::SetOutputResolution(96, 96);
  options.horizontalResolution = 300;
  options.verticalResolution = 150;
  // Without a page Setup() is refused; it must then leave the output resolution at 96 and Render()
  // must fail too.
  EXPECT_FALSE(renderer.Setup(&document, nullptr, options));
  double x = 0, y = 0;
  CDW_KoltObject::GetOutputResolution(x, y);
  EXPECT_EQ(x, 96);
  EXPECT_FALSE(renderer.Render());

  ASSERT_TRUE(renderer.Setup(&document, &page, options));
  CDW_KoltObject::GetOutputResolution(x, y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 150);
  renderer.Release();
  CDW_KoltObject::GetOutputResolution(x, y);
  EXPECT_EQ(x, 96);
  EXPECT_EQ(y, 96);
  EXPECT_FALSE(renderer.GetContext().IsValid());
}

// Sides are inches times resolution, with the fraction dropped. Cropped, the 2 x 1 inch design
// gives (2 + 2 * 0.25) * 96 = 240 by (1 + 2 * 0.5) * 96 = 192. In horizontal orientation the
// design turns but the margins don't: (1 + 0.5) * 96 = 144 by (2 + 1) * 96 = 288.
TEST_F(DesignRendererTest, BitmapSizes) {
  struct Case {
    const char* name;
    std::int32_t matWidth, matHeight, orientation;
    double hres, vres;
    bool crop, shadow;
    // Margins and shadow offsets are inches, the blur is pixels. On a cropped bitmap a shadow adds
    // the size of its offset, whatever its sign, plus the blur and two pixels: 240 + 0.5 * 96 + 3
    // + 2 = 293 and 192 + 0.25 * 96 + 3 + 2 = 221.
    double mx, my, sdx, sdy, blur;
    int width, height;
  };
  // The design (when present) spans 1..3 inches across and 2..3 down.
  const Case cases[] = {
      {"whole mat", 12000, 12000, 1, 96, 96, false, false, 0, 0, 0, 0, 0, 1152, 1152},
      // The mat as the canvas shows a vertical one: its width across, its height down.
      {"stored sizes, unequal resolutions", 12000, 24000, 1, 100, 50, false, false, 0, 0, 0, 0, 0, 1200, 1200},
      {"letter mat", 8500, 11000, 1, 300, 300, false, false, 0, 0, 0, 0, 0, 2550, 3300},
      {"horizontal letter mat turned back", 8500, 11000, 0, 300, 300, false, false, 0, 0, 0, 0, 0, 2550, 3300},
      {"shadow never enlarges the mat", 12000, 12000, 1, 96, 96, false, true, 0, 0, -1, 1, 5, 1152, 1152},
      {"crop vertical", 12000, 12000, 1, 96, 96, true, false, 0.25, 0.5, 0, 0, 0, 240, 192},
      {"crop horizontal turns", 12000, 12000, 0, 96, 96, true, false, 0.25, 0.5, 0, 0, 0, 144, 288},
      {"crop with shadow", 12000, 12000, 1, 96, 96, true, true, 0.25, 0.5, -0.5, 0.25, 3, 293, 221},
      {"crop horizontal with shadow", 12000, 12000, 0, 96, 96, true, true, 0.25, 0.5, 0.5, -0.25, 0, 194,
       314},
      {"crop truncates", 12000, 12000, 1, 100, 100, true, false, 0.004, 0.004, 0, 0, 0, 200, 100},
  };
  Add({1, 2, 3, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Mat sizes are thousandths of an inch: 8500 at 300 dots per inch is 8.5 * 300 = 2550 pixels.
    // Each field of the case is written on every turn, so nothing carries over from the case
    // before.
    document.matWidth = c.matWidth;
    document.matHeight = c.matHeight;
    document.orientation = c.orientation;
    options.horizontalResolution = c.hres;
    options.verticalResolution = c.vres;
    options.cropToDesign = c.crop;
    options.shadow = c.shadow;
    options.marginX = c.mx;
    options.marginY = c.my;
    options.shadowOffsetX = c.sdx;
    options.shadowOffsetY = c.sdy;
    options.shadowBlur = c.blur;
    ASSERT_TRUE(Render());
    EXPECT_EQ(Width(), c.width);
    EXPECT_EQ(Height(), c.height);
  }
}

TEST_F(DesignRendererTest, CroppingAnEmptyPageGivesTheMarginsOnly) {
  struct Case {
    double mx, my;
    int width, height;
  };
  // With no design the size is twice the margin: 2 * 0.5 * 96 = 96 by 2 * 0.25 * 96 = 48. A side
  // never falls below one pixel: 2 * 0.001 * 96 = 0.19 would truncate to 0 and becomes 1.
  const Case cases[] = {{0.5, 0.25, 96, 48}, {0, 0, 1, 1}, {0.001, 0.001, 1, 1}};
  options.cropToDesign = true;
  for (const Case& c : cases) {
    options.marginX = c.mx;
    options.marginY = c.my;
    ASSERT_TRUE(Render());
    EXPECT_EQ(Width(), c.width);
    EXPECT_EQ(Height(), c.height);
    EXPECT_EQ(Pixel(0, 0), kOpaqueWhite);
  }
}

TEST_F(DesignRendererTest, CropPlacesTheDesignInsideTheMargins) {
  Add({1, 2, 3, 3});
  options.cropToDesign = true;
  options.marginX = 0.25;
  options.marginY = 0.5;
  ASSERT_TRUE(Render());
  EXPECT_EQ(Pixel(10, 10), kOpaqueWhite);   // margin
  EXPECT_EQ(Pixel(30, 100), kOpaqueRed);    // just inside the left edge (24 px)
  EXPECT_EQ(Pixel(20, 100), kOpaqueWhite);  // just outside it
  EXPECT_EQ(Pixel(120, 50), kOpaqueRed);    // just below the top edge (48 px)
  EXPECT_EQ(Pixel(120, 45), kOpaqueWhite);
  // Row 140 is still inside the design, whose bottom edge lies at 48 + 96 = 144, so these two
  // checks differ in the column alone.
  EXPECT_EQ(Pixel(215, 140), kOpaqueRed);  // right edge at 216
  EXPECT_EQ(Pixel(218, 140), kOpaqueWhite);
}

TEST_F(DesignRendererTest, HorizontalCropTurnsTheDesignAQuarterTurn) {
  // Design bounds 0..4 across, 0..3 down: A at the top left, B at the bottom right.
  Add({0, 0, 1, 1});
  // Different colours at opposite corners make the direction of the turn visible, which a single
  // square could not.
  Add({3, 2, 4, 3}, kBlue);
  document.orientation = 0;
  options.cropToDesign = true;
  ASSERT_TRUE(Render());
  // The 4 x 3 inch bounds come out 3 x 4 inches. The middle of A, (0.5, 0.5), lands at (3 - 0.5,
  // 0.5) inches, pixel (240, 48); the middle of B, (3.5, 2.5), lands at (0.5, 3.5), pixel (48,
  // 336).
  ASSERT_EQ(Width(), 288);
  ASSERT_EQ(Height(), 384);
  // The design's bottom edge lies along the bitmap's left side: (x, y) ends at (y1 - y, x - x0).
  EXPECT_EQ(Pixel(240, 48), kOpaqueRed);
  EXPECT_EQ(Pixel(48, 336), 0xFF0000FFu);
  // Merely swapping x and y would mirror the design and put A here and B at (240, 336). Both being
  // white tells a turn from a mirror image.
  EXPECT_EQ(Pixel(48, 48), kOpaqueWhite);
  EXPECT_EQ(Pixel(240, 336), kOpaqueWhite);
}

TEST_F(DesignRendererTest, WholeMatInHorizontalOrientationTurnsToo) {
  // The canvas shows the turned mat 24 inches across and 12 down; the bitmap is the mat itself, 12
  // across and 24 down, design x along its height.
  document.matWidth = 12000;
  // Unequal sides let a mix-up of width and height show in the bitmap's size.
  document.matHeight = 24000;
  document.orientation = 0;
  Add({1, 1, 2, 2});
  Add({20, 9, 21, 10}, kBlue);
  ASSERT_TRUE(Render());
  ASSERT_EQ(Width(), 1152);
  ASSERT_EQ(Height(), 2304);
  // (x, y) in inches ends at (12 - y, x): (1.5, 1.5) at (10.5, 1.5), (20.5, 9.5) at (2.5, 20.5).
  EXPECT_EQ(Pixel(1008, 144), kOpaqueRed);
  EXPECT_EQ(Pixel(240, 1968), 0xFF0000FFu);
  // This is where the red square would land if x and y were swapped without the turn.
  EXPECT_EQ(Pixel(144, 144), kOpaqueWhite);
  EXPECT_EQ(Pixel(1008, 1968), kOpaqueWhite);
}

TEST_F(DesignRendererTest, BackgroundColourOrTransparent) {
  // The top byte is zero, yet the background reads back opaque, so a colour's top byte doesn't
  // make it transparent.
  options.backgroundColor = 0x0000FF00u;  // green
  ASSERT_TRUE(Render());
  EXPECT_EQ(Pixel(5, 5), 0xFF00FF00u);
  // backgroundColor is still green here; the transparent setting wins over it and leaves all four
  // bytes zero.
  options.transparentBackground = true;
  ASSERT_TRUE(Render());
  EXPECT_EQ(Pixel(5, 5), 0u);
}

// An object is drawn if it is visible and its type is cut, draw or the print half of print and
// cut. With selectedOnly it must be selected as well.
TEST_F(DesignRendererTest, FiltersObjects) {
  struct Case {
    const char* name;
    std::int32_t cutDrawType;
    bool visible, selected, selectedOnly;
    bool drawn;
  };
  const Case cases[] = {
      {"cut", kCutDrawCut, true, false, false, true},
      {"draw", kCutDrawDraw, true, false, false, true},
      {"print and cut, print", kCutDrawPrintCutPrint, true, false, false, true},
      {"print and cut, cut", kCutDrawPrintCutCut, true, false, false, false},
      {"score", kCutDrawScore, true, false, false, false},
      {"hidden", kCutDrawCut, false, false, false, false},
      {"selected only, nothing selected", kCutDrawCut, true, false, true, false},
      {"selected only, selected", kCutDrawCut, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The page is emptied for each case, because a drawn object left from an earlier case would
    // cover the same pixels and hide a filter's effect.
    page.GetRoot()->RemoveAllChildren(true);
    CDW_KoltObject* object = Add({1, 1, 2, 2});
    object->SetCutDrawType(c.cutDrawType);
    object->SetVisible(c.visible);
    object->SetSelected(c.selected, true);
    options.selectedOnly = c.selectedOnly;
    ASSERT_TRUE(Render());
    // The comparison works both ways: red must be there when the case expects drawing and missing
    // when it doesn't. Pixel 144 is the object's middle, 1.5 * 96.
    EXPECT_EQ(Pixel(144, 144) == kOpaqueRed, c.drawn);
    EXPECT_EQ(Pixel(20, 20), kOpaqueWhite);
  }
}

TEST_F(DesignRendererTest, NegativeShadowOffsetShiftsACroppedDesign) {
  Add({1, 1, 2, 2});
  SharpShadow(-0.5, 0);
  // Zero gives a fully opaque black shadow, since its strength comes from shadowOpacity and not
  // from the colour's top byte.
  options.shadowColor = 0;  // black
  options.cropToDesign = true;
  ASSERT_TRUE(Render());
  // 96 pixels of design, 48 of offset and 2 spare make 146 across; down there is no offset, so 96
  // + 2 = 98. The shadow takes columns 0..96 and the design 48..144.
  ASSERT_EQ(Width(), 146);
  ASSERT_EQ(Height(), 98);
  EXPECT_EQ(Pixel(100, 48), kOpaqueRed);    // the design, moved right by 48 px
  EXPECT_EQ(Pixel(20, 48), kOpaqueBlack);   // its shadow, half an inch to the left
  EXPECT_EQ(Pixel(145, 48), kOpaqueWhite);  // the room left for the blur

  options.cropToDesign = false;  // no crop: nothing shifted
  ASSERT_TRUE(Render());
  // On the whole mat the design stays at columns 96..192 and the shadow at 48..144, so column 60
  // is shadow alone and column 30 lies left of both.
  EXPECT_EQ(Pixel(100, 100), kOpaqueRed);
  EXPECT_EQ(Pixel(60, 100), kOpaqueBlack);
  EXPECT_EQ(Pixel(30, 100), kOpaqueWhite);
}

TEST_F(DesignRendererTest, ShadowOpacityIsExactBeforeTheBlur) {
  struct Case {
    double opacity;
    unsigned alpha;
  };
  // The alpha is 255 times the opacity, truncated: 0.5 gives 127.5 and so 127.
  const Case cases[] = {{1.0, 255}, {0.5, 127}, {0.2, 51}, {0.0, 0}};
  Add({1, 1, 2, 2});
  // On a transparent background the alpha read back is the shadow's own; an opaque one would make
  // it 255 everywhere.
  options.transparentBackground = true;
  SharpShadow(0.5, 0.5);
  for (const Case& c : cases) {
    options.shadowOpacity = c.opacity;
    ASSERT_TRUE(Render());
    // The shadow covers 144..240 both ways and the design ends at 192, so pixel 220 lies in the
    // shadow alone.
    EXPECT_EQ(Alpha(220, 220), c.alpha) << c.opacity;  // shadow only
    EXPECT_EQ(Pixel(110, 110), kOpaqueRed);            // the design covers its shadow
  }
}

TEST_F(DesignRendererTest, ShadowBlurSpreadsAcrossTheEdge) {
  Add({1, 1, 2, 2});
  options.transparentBackground = true;
  SharpShadow(0.5, 0.5);
  ASSERT_TRUE(Render());
  EXPECT_EQ(Alpha(240, 220), 0u);  // shadow's right edge at 240
  options.shadowBlur = 5;
  ASSERT_TRUE(Render());
  // Two columns past the edge and four inside it, both within the 13 pixels that boxes of 9, 9 and
  // 11 reach. A blurred edge passes through about half strength, so the outer one must stay below
  // 128 and the inner one above.
  const unsigned outside = Alpha(242, 220), inside = Alpha(236, 220);
  EXPECT_GT(outside, 0u);
  EXPECT_LT(outside, 128u);
  EXPECT_GT(inside, 128u);
  EXPECT_LT(inside, 255u);
  // Pixel 220 is 20 pixels from the shadow's right and bottom edges, beyond the blur's 13, so its
  // means take in nothing but 255.
  EXPECT_EQ(Alpha(220, 220), 255u);  // far from every edge
}

TEST_F(DesignRendererTest, PerObjectShadowFallsOnEarlierObjectsOnly) {
  // The second object's shadow lands on the first; with one layer under the design it would not.
  Add({1, 1, 2, 2});
  Add({2.25, 1, 3, 2}, kBlue);
  SharpShadow(-0.5, 0);
  options.shadowColor = 0;
  ASSERT_TRUE(Render());
  // The second object's shadow covers columns 168..240 and the first object 96..192, so column 180
  // lies in both. With one shadow layer beneath the whole design, the red object hides it.
  EXPECT_EQ(Pixel(180, 150), kOpaqueRed);
  options.shadowPerObject = true;
  ASSERT_TRUE(Render());
  // With a shadow per object, each is drawn just before its own object and so on top of the
  // objects that came earlier.
  EXPECT_EQ(Pixel(180, 150), kOpaqueBlack);
  EXPECT_EQ(Pixel(250, 150), 0xFF0000FFu);
}

TEST_F(DesignRendererTest, RefusesBitmapsBeyondTheLimitsAndUnusableResolutions) {
  struct Case {
    const char* name;
    double hres, vres;
    bool crop;
    double margin;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // On a 12-inch mat 6000 dots per inch would need 72000 pixels across. At 3000 each way the
  // bitmap would be 36000 x 36000 pixels of 4 bytes, about 5.2 billion bytes, more than 32 bits
  // can count.
  const Case cases[] = {
      {"beyond the largest side", 6000, 96, false, 0},
      {"beyond the pixel bytes", 3000, 3000, false, 0},
      {"zero", 0, 96, false, 0},
      {"negative", 96, -96, false, 0},
      {"infinite", inf, 96, false, 0},
      {"huge margins", 96, 96, true, 1e300},
      {"margins not numbers", 96, 96, true, std::numeric_limits<double>::quiet_NaN()},
  };
  kolt::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.horizontalResolution = c.hres;
    options.verticalResolution = c.vres;
    options.cropToDesign = c.crop;
    options.marginX = options.marginY = c.margin;
    // A refused size must leave no valid bitmap, so that a picture from an earlier render can't be
    // exported in its place.
    EXPECT_FALSE(Render());
    EXPECT_FALSE(renderer.GetContext().IsValid());
    // Exports after the refusal must fail too and must not leave an empty or partial file at the
    // target path.
    const std::string path = dir.File("out.bmp");
    EXPECT_FALSE(renderer.ExportBmp(path.c_str()));
    EXPECT_FALSE(renderer.RenderToPng(dir.File("out.png").c_str()));
    EXPECT_FALSE(CDW_FilePath(path.c_str()).Exists());
    EXPECT_FALSE(CDW_FilePath(dir.File("out.png").c_str()).Exists());
  }
  EXPECT_EQ(CountScratchFiles("bmp-"), 0);
}

TEST_F(DesignRendererTest, RasterExportsCarryTheRenderedPicture) {
  Add({1, 1, 2, 2});
  options.horizontalResolution = 48;
  options.verticalResolution = 48;
  options.cropToDesign = true;
  options.marginX = options.marginY = 0.5;
  kolt::test::TempDir dir;

  // Setup() is enough before RenderToPng(); no Render() call is needed. At 48 dots per inch one
  // inch of design and two half-inch margins make 96 pixels a side.
  ASSERT_TRUE(renderer.Setup(&document, &page, options));
  const std::string png = dir.File("a.png");
  ASSERT_TRUE(renderer.RenderToPng(png.c_str()));
  CDW_ImagePng pngImage;
  ASSERT_TRUE(pngImage.LoadPngFile(png.c_str()));
  EXPECT_EQ(pngImage.GetWidth(), 96);
  EXPECT_EQ(pngImage.GetHeight(), 96);

  const std::string bmp = dir.File("a.bmp");
  ASSERT_TRUE(renderer.ExportBmp(bmp.c_str()));
  CDW_ImageBmp bmpImage;
  ASSERT_TRUE(bmpImage.LoadFromFile(bmp.c_str()));
  ASSERT_EQ(bmpImage.GetWidth(), 96);
  ASSERT_EQ(bmpImage.GetHeight(), 96);
  std::uint32_t colour = 0;
  // The design covers pixels 24..72, so (48, 48) is its middle and (5, 5) is margin. The colours
  // are compared just with each other, which keeps the check free of the channel order GetPixel()
  // uses.
  ASSERT_TRUE(bmpImage.GetPixel(48, 48, colour));
  std::uint32_t margin = 0;
  ASSERT_TRUE(bmpImage.GetPixel(5, 5, margin));
  EXPECT_NE(colour, margin);

  const std::string jpeg = dir.File("a.jpg");
  ASSERT_TRUE(renderer.ExportJpeg(jpeg.c_str()));
  const std::string jpegBytes = kolt::test::ReadFileBytes(jpeg);
  // Stops the test before the substr calls below, which throw if they start past the end of a
  // short file.
  ASSERT_GT(jpegBytes.size(), 20u);
  // A JPEG file opens with the bytes FF D8. The literals carry their lengths because the density
  // bytes below contain zeros, at which a plain C string would end.
  EXPECT_EQ(jpegBytes.substr(0, 2), std::string("\xFF\xD8", 2));
  // JFIF density in dots per inch: unit 1, then 48 x 48.
  EXPECT_EQ(jpegBytes.substr(13, 5), std::string("\x01\x00\x30\x00\x30", 5));

  const std::string tiff = dir.File("a.tif");
  ASSERT_TRUE(renderer.ExportTiff(tiff.c_str()));
  const std::string tiffBytes = kolt::test::ReadFileBytes(tiff);
  // The raw RGB picture is 96 * 96 * 3 = 27648 bytes, so the file must be larger than its unpacked
  // pixels.
  ASSERT_GT(tiffBytes.size(), 96u * 96u * 3u);
  // TIFF allows both byte orders, II for little-endian and MM for big-endian, and either one
  // passes.
  EXPECT_TRUE(tiffBytes.rfind("II*", 0) == 0 || tiffBytes.rfind("MM", 0) == 0);

  // Counted after all the exports: a successful one must also remove the scratch picture it went
  // through.
  EXPECT_EQ(CountScratchFiles("bmp-"), 0);
  EXPECT_EQ(CountScratchFiles("jpg-"), 0);
}

TEST_F(DesignRendererTest, FailedWriteRemovesTheScratchPicture) {
  Add({1, 1, 2, 2});
  ASSERT_TRUE(renderer.Setup(&document, &page, options));
  kolt::test::TempDir dir;
  // The fresh folder has no "missing" subfolder, so the target can't be opened although the page
  // itself can be rendered. This takes the failing path, where the scratch picture must still be
  // removed.
  EXPECT_FALSE(renderer.ExportBmp(dir.File("missing/a.bmp").c_str()));
  EXPECT_FALSE(renderer.ExportJpeg(dir.File("missing/a.jpg").c_str()));
  EXPECT_FALSE(renderer.ExportTiff(dir.File("missing/a.tif").c_str()));
  EXPECT_EQ(CountScratchFiles("bmp-"), 0);
  EXPECT_EQ(CountScratchFiles("jpg-"), 0);
}

}  // namespace

namespace {

TEST_F(DesignRendererTest, VectorExportsGoThroughTheExporters) {
  Add({1, 1, 2, 2});
  kolt::test::TempDir dir;
  options.svgUnits = 1;  // inches
  ASSERT_TRUE(renderer.Setup(&document, &page, options));
  const std::string svg = dir.File("a.svg");
  ASSERT_TRUE(renderer.ExportSvg(svg.c_str()));
  const std::string svgText = kolt::test::ReadFileBytes(svg);
  EXPECT_NE(svgText.find("<svg"), std::string::npos);
  // With inches as the unit, a length in the SVG ends in in" where its attribute closes. On
  // failure the start of the file is printed, where the size attributes are.
  EXPECT_NE(svgText.find("in\""), std::string::npos) << svgText.substr(0, 400);
  const std::string eps = dir.File("a.eps");
  ASSERT_TRUE(renderer.ExportEps(eps.c_str()));
  // An EPS file must begin with this header, so the match has to be at position 0 and not just
  // somewhere in the text.
  EXPECT_EQ(kolt::test::ReadFileBytes(eps).rfind("%!PS-Adobe", 0), 0u);
  const std::string fcm = dir.File("a.fcm");
  EXPECT_TRUE(renderer.ExportFcm(fcm.c_str()));
  EXPECT_FALSE(kolt::test::ReadFileBytes(fcm).empty());
}

TEST_F(DesignRendererTest, VectorExportsWithoutAPageFail) {
  kolt::test::TempDir dir;
  // The refused Setup() leaves the renderer without a page, and each vector export must then
  // report failure, as Render() does.
  EXPECT_FALSE(renderer.Setup(&document, nullptr, options));
  EXPECT_FALSE(renderer.ExportSvg(dir.File("a.svg").c_str()));
  EXPECT_FALSE(renderer.ExportFcm(dir.File("a.fcm").c_str()));
  EXPECT_FALSE(renderer.ExportEps(dir.File("a.eps").c_str()));
}

}  // namespace
