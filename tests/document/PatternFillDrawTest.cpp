// Drawing a pattern fill: the tiling against a reference made independently from the placement
// rules (tile by tile, offsets, mirrors) and painted by cairo as a repeating surface pattern
// through the fill's rotation and skew; the area's size and margins, redraw skipping, clearing,
// fill alpha, RenderToImage at the output resolution, and hostile values and pictures.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_PatternFill.h"
#include "draw/CDW_DrawContext.h"
#include "tests/document/ObjectTestSupport.h"
#include "tests/document/PatternDrawSupport.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::kPatternPictureHeight;
using kolt::test::kPatternPictureWidth;
using kolt::test::TempDir;

// Edges in inches, in the form AddInchRectContour reads.
struct PatternInches {
  double left, top, right, bottom;
};

// One row of the tiling table, fed both to the fill's setters and to the reference. Origins and
// offset are in inches, rotate and skew in degrees, and an offsetType of 0 means no offset.
struct TilingCase {
  const char* name;
  double originX, originY;
  std::int32_t offsetType;
  double offset;
  bool mirrorH, mirrorV;
  double rotate, skew;
};

// Floor division for the placement rules.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The placement rules written out per pixel: which picture pixel lands at tile-space (x, y).
class TilingRules {
 public:
  // Works out the start of tile (0, 0) and the shift of odd rows or columns once; At then needs
  // only integer arithmetic.
  TilingRules(const TilingCase& c, int tw, int th) : c_(c), tw_(tw), th_(th) {
    x0_ = Start(c.originX, tw);
    y0_ = Start(c.originY, th);
    // Columns slide vertically, so their shift wraps by tile height; rows wrap by tile width.
    const int tile = c.offsetType == TDW_PatternFill::kOffsetColumn ? th : tw;
    // The cast drops the fraction: an offset of 0.1 is 9.6 pixels and counts as 9, so m is 24 + 9
    // = 33 for a row.
    std::int64_t m = tile + static_cast<std::int64_t>(96.0 * c.offset);
    while (m - tile > tile) m -= tile;
    // For m = 33 the shift is 33 - 48 = -15, the same place as +9 but one tile earlier. That whole
    // tile matters when mirroring, because it changes which tiles have an odd index. An offset of
    // 0.4 gives 38, m falls from 62 to 38, and the shift is -10.
    shift_ = m - 2 * tile;
  }
  std::int64_t x0() const { return x0_; }
  std::int64_t y0() const { return y0_; }

  // Finds the tile (i, j) that covers the point, then the position (u, v) inside it. Floor
  // division keeps u and v within the tile left of and above the start too: x - x0 = -1 gives i =
  // -1 and u = 23, where plain division would give i = 0 and u = -1.
  std::uint32_t At(std::int64_t x, std::int64_t y) const {
    std::int64_t i = 0, j = 0, u = 0, v = 0;
    if (c_.offsetType == TDW_PatternFill::kOffsetColumn) {
      // The column index comes first, because it decides where the tiles of this column start
      // vertically.
      i = FloorDiv(x - x0_, tw_);
      // Odd is tested as != 0, since -1 % 2 is -1 in C++ and a test for 1 would miss negative
      // columns.
      const std::int64_t start = y0_ + (i % 2 != 0 ? shift_ : 0);
      j = FloorDiv(y - start, th_);
      u = x - x0_ - i * tw_;
      v = y - start - j * th_;
    } else {
      // Here the row comes first, as its parity decides the horizontal start. Without an offset
      // type the shift is ignored and the tiles form a plain grid.
      j = FloorDiv(y - y0_, th_);
      const std::int64_t start =
          x0_ + (c_.offsetType == TDW_PatternFill::kOffsetRow && j % 2 != 0 ? shift_ : 0);
      i = FloorDiv(x - start, tw_);
      u = x - start - i * tw_;
      v = y - y0_ - j * th_;
    }
    // Mirroring flips the reading position inside an odd tile, u = 0 becoming 23, and leaves the
    // tile where it is.
    if (c_.mirrorH && i % 2 != 0) u = tw_ - 1 - u;
    if (c_.mirrorV && j % 2 != 0) v = th_ - 1 - v;
    const int px = static_cast<int>(u), py = static_cast<int>(v);
    using kolt::test::PatternPictureChannel;
    // Packs the channels as cairo's ARGB32 word, channel 0 in the red byte. Full alpha means
    // premultiplying changes nothing.
    return 0xFF000000u | (PatternPictureChannel(px, py, 0) << 16) | (PatternPictureChannel(px, py, 1) << 8) |
           PatternPictureChannel(px, py, 2);
  }

 private:
  // The origin brought into (-tile, 0]: the first column or row never leaves a band unpainted.
  static std::int64_t Start(double origin, int tile) {
    // An origin of 0.1 is 9 whole pixels; being positive it drops by one tile to -15. An origin of
    // 3.3 gives 316, remainder 4, hence -20.
    std::int64_t s = static_cast<std::int64_t>(std::trunc(origin * 96)) % tile;
    if (s > 0) s -= tile;
    return s;
  }
  TilingCase c_;
  int tw_, th_;
  std::int64_t x0_ = 0, y0_ = 0, shift_ = 0;
};

// The reference: one 2 x 2 tile cell from the rules, repeated by cairo through the fill's matrix.
cairo_surface_t* ReferenceTiling(const TilingCase& c, int W, int H, int areaW, int areaH) {
  const int tw = kPatternPictureWidth, th = kPatternPictureHeight;
  const TilingRules rules(c, tw, th);
  // Offsets and mirrors depend only on whether an index is odd, so the tiling repeats after two
  // tiles each way and this cell holds one full period.
  cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * tw, 2 * th);
  auto* data = cairo_image_surface_get_data(cell);
  // The stride is in bytes and is cairo's choice, so rows are stepped by it and not by the width.
  const int stride = cairo_image_surface_get_stride(cell);
  for (int y = 0; y < 2 * th; ++y)
    for (int x = 0; x < 2 * tw; ++x)
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = rules.At(rules.x0() + x, rules.y0() + y);
  // The pixels were written behind cairo's back; it has to be told before the surface is used as a
  // source.
  cairo_surface_mark_dirty(cell);

  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, areaW, areaH);
  cairo_t* cr = cairo_create(out);
  // Brings the angle into 0 to 360, so 390 becomes 30 and -45 becomes 315.
  const double rotate = std::fmod(std::fmod(c.rotate, 360.0) + 360.0, 360.0);
  const double skew = std::fmod(std::fmod(c.skew, 360.0) + 360.0, 360.0);
  if (rotate != 0 || skew != 0) {
    // Shifts by half the margins, so the object's rectangle lands at the output's top left. The
    // centre of the turn, the middle of the area, then falls on (W / 2, H / 2).
    cairo_translate(cr, -(areaW - W) / 2.0, -(areaH - H) / 2.0);
    cairo_translate(cr, areaW / 2.0, areaH / 2.0);
    cairo_rotate(cr, rotate * M_PI / 180);
    cairo_matrix_t shear;
    // Moves x by the skew angle in radians times y, not by its tangent: 15 degrees gives 0.262
    // where the tangent is 0.268. As the transform is added after the rotation, points are sheared
    // first and then rotated.
    cairo_matrix_init(&shear, 1, 0, skew * M_PI / 180, 1, 0, 0);
    cairo_transform(cr, &shear);
    cairo_translate(cr, -areaW / 2.0, -areaH / 2.0);
  }
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t start;
  // A pattern matrix maps drawing space to the cell, so the start is subtracted: position x0 must
  // read cell column 0.
  cairo_matrix_init_translate(&start, -static_cast<double>(rules.x0()), -static_cast<double>(rules.y0()));
  cairo_pattern_set_matrix(pattern, &start);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
  cairo_surface_destroy(cell);
  // Callers read the pixels directly, so pending drawing has to be finished. They also own the
  // surface and must destroy it.
  cairo_surface_flush(out);
  return out;
}

// Reads raw memory: the surface must be flushed first and the point must lie inside it.
std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  const auto* data = cairo_image_surface_get_data(surface);
  return reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
}

// Largest difference in a single byte, alpha included. Comparing whole words would let a small
// change in a high byte outweigh a large one in a low byte.
int ChannelDifference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8)
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

class PatternFillDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the registration below changes the shared table, so that TearDown can put it
    // back.
    saved_ = ObjectServices();
    PatternImageRegistry().Clear();
    // The assets folder must point at the temporary one before the fill takes its source.
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
    RegisterPatternFillServices();
    ASSERT_TRUE(kolt::test::MakePatternFill(fill_, sources_.File("tile.png")));
  }
  void TearDown() override {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    PatternImageRegistry().Clear();
    ObjectServices() = saved_;
  }

  // Makes object w x h inches at the page's top left.
  static void Outline(CDW_KoltObjectShape& object, double w, double h) {
    kolt::test::AddInchRectContour(&object, PatternInches{0, 0, w, h});
  }

  // Members are destroyed in reverse order, so the fill goes before the folders holding its
  // pictures.
  TempDir assets_;
  TempDir sources_;
  TDW_ObjectServices saved_;
  TDW_PatternFill fill_;
};

TEST_F(PatternFillDrawTest, TilingMatchesRepeatingReference) {
  const TilingCase cases[] = {
      {"plain", 0, 0, 0, 0, false, false, 0, 0},
      {"plain origin", 0.1, -0.05, 0, 0, false, false, 0, 0},
      {"origin beyond a tile", 3.3, 2.01, 0, 0, false, false, 0, 0},
      {"row offset", 0, 0, TDW_PatternFill::kOffsetRow, 0.1, false, false, 0, 0},
      {"row offset over a tile, mirrored", 0.02, 0, TDW_PatternFill::kOffsetRow, 0.4, true, false, 0, 0},
      {"negative row offset", 0, 0.03, TDW_PatternFill::kOffsetRow, -0.3, true, true, 0, 0},
      {"column offset", 0, 0, TDW_PatternFill::kOffsetColumn, 0.05, false, false, 0, 0},
      {"column offset mirrored", -0.1, 0.2, TDW_PatternFill::kOffsetColumn, 0.2, true, true, 0, 0},
      {"mirror across", 0, 0, 0, 0, true, false, 0, 0},
      {"mirror down", 0, 0, 0, 0, false, true, 0, 0},
      {"mirror both", 0.07, 0.07, 0, 0, true, true, 0, 0},
      {"rotated", 0, 0, 0, 0, false, false, 30, 0},
      {"rotated past a turn", 0, 0, 0, 0, false, false, 390, 0},
      {"rotated backwards", 0, 0, 0, 0, true, false, -45, 0},
      {"skewed", 0, 0, 0, 0, false, false, 0, 15},
      {"all at once", 0.13, -0.2, TDW_PatternFill::kOffsetRow, 0.1, true, true, 45, 10},
      {"column, turned", 0, 0, TDW_PatternFill::kOffsetColumn, 0.07, true, false, 100, 0},
  };
  // Two by one inches gives 192 x 96 pixels, a whole number of tiles each way.
  CDW_KoltObjectShape object;
  Outline(object, 2, 1);
  const int W = 192, H = 96, tw = kPatternPictureWidth, th = kPatternPictureHeight;
  for (const TilingCase& c : cases) {
    SCOPED_TRACE(c.name);
    fill_.SetOriginX(c.originX);
    fill_.SetOriginY(c.originY);
    fill_.SetOffsetType(c.offsetType);
    fill_.SetOffset(c.offset);
    fill_.SetMirrorH(c.mirrorH);
    fill_.SetMirrorV(c.mirrorV);
    fill_.SetRotate(c.rotate);
    fill_.SetSkew(c.skew);
    // A new context for each case, so no earlier tiling can be mistaken for this one.
    CDW_DrawContext context;
    ASSERT_TRUE(fill_.Draw(context, &object, 0));
    int areaW = W, areaH = H;
    if (std::fmod(c.rotate, 360.0) != 0 || c.skew != 0) {
      // A turned area has to cover the diagonal, here 214 after truncation. The width grows by (22
      // / 24) * 2 + 2 = 2 tiles to 240, the height by (118 / 12) * 2 + 2 = 20 tiles to 336. The
      // even count puts whole tiles on both sides, so the margins do not move the tiling against
      // the object.
      const int d = static_cast<int>(std::sqrt(static_cast<float>(W * W + H * H)));
      areaW += ((d - W) / tw * 2 + 2) * tw;
      areaH += ((d - H) / th * 2 + 2) * th;
    }
    ASSERT_EQ(context.GetWidth(), areaW);
    ASSERT_EQ(context.GetHeight(), areaH);
    cairo_surface_t* reference = ReferenceTiling(c, W, H, areaW, areaH);
    cairo_surface_flush(context.GetSurface());
    // Margins add at least two tiles to the width, so the width alone tells whether the fill was
    // turned.
    const bool turned = areaW != W;
    int off = 0, worst = 0;
    // The object's own rectangle: with margins only this part lies on the object.
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const int difference = ChannelDifference(PixelAt(context.GetSurface(), x, y), PixelAt(reference, x, y));
        worst = std::max(worst, difference);
        if (difference > 8) ++off;
      }
    }
    cairo_surface_destroy(reference);
    if (turned) {
      // At most 92 of the 18432 pixels may differ by more than 8.
      EXPECT_LE(off, W * H / 200) << "worst " << worst;  // resampling at the cell's edges only
    } else {
      // Without a turn nothing is resampled, so the match must be exact.
      EXPECT_EQ(worst, 0);
    }
  }
}

TEST_F(PatternFillDrawTest, AreaSizesAndMargins) {
  struct Case {
    double w, h, tile, rotate, skew;
    int areaW, areaH;
  };
  // With 96 pixel tiles, 22 / 96 is 0 and gives the minimum of 2 tiles across, 192 + 192 = 384.
  // Down, 118 / 96 is 1 and gives 4 tiles, 96 + 384 = 480. In the last row 0.1 inch is 9.6 pixels,
  // cut to 9.
  const Case cases[] = {
      {2, 1, 1, 0, 0, 192, 96},
      {2, 1, 1, 30, 0, 384, 480},  // d = 214: margins of 2 and 4 tiles
      {2, 1, 1, 0, 5, 384, 480},
      {2, 1, 1, 360, 0, 192, 96},  // a full turn is no turn
      {2, 1, 1, 720, 0, 192, 96},
      {0.01, 0.05, 0.05, 0, 0, 9, 9},  // objects below 0.1 inch count as 0.1 inch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " rotate " << c.rotate << " skew " << c.skew);
    CDW_KoltObjectShape object;
  Outline(object, c.w, c.h);
    fill_.SetTileWidth(c.tile);
    fill_.SetTileHeight(c.tile);
    fill_.SetRotate(c.rotate);
    fill_.SetSkew(c.skew);
    CDW_DrawContext context;
    ASSERT_TRUE(fill_.Draw(context, &object, 0));
    EXPECT_EQ(context.GetWidth(), c.areaW);
    EXPECT_EQ(context.GetHeight(), c.areaH);
  }
  // Without an object the area is one inch square.
  fill_.SetRotate(0);
  fill_.SetSkew(0);
  CDW_DrawContext context;
  ASSERT_TRUE(fill_.Draw(context, nullptr, 0));
  EXPECT_EQ(context.GetWidth(), 96);
  EXPECT_EQ(context.GetHeight(), 96);
}

TEST_F(PatternFillDrawTest, RedrawsOnlyAfterAChangeAndStartsCleared) {
  CDW_KoltObjectShape object;
  Outline(object, 1, 1);
  CDW_DrawContext context;
  ASSERT_TRUE(fill_.Draw(context, &object, 0));
  // A successful draw resets the counter; a change after it is what makes the next unforced draw
  // repaint.
  EXPECT_EQ(fill_.GetChangeCounter(), 0);
  auto marker = [&] {
    cairo_surface_flush(context.GetSurface());
    return PixelAt(context.GetSurface(), 5, 5);
  };
  const std::uint32_t tiled = marker();
  // Paints over the sampled pixel, so a later redraw can be told from a skipped one.
  context.FillRect(0, 0, 10, 10, 0x0000FF);
  const std::uint32_t marked = marker();
  // If the mark looked like the tile, the checks below would prove nothing.
  ASSERT_NE(marked, tiled);

  // Same fill, same size: the context is left alone.
  ASSERT_TRUE(fill_.Draw(context, &object, 0));
  EXPECT_EQ(marker(), marked);
  // Forced, or after a change of the fill, of the object's size or of its fill alpha: redrawn.
  ASSERT_TRUE(fill_.Draw(context, &object, TDW_PatternFill::kDrawForce));
  EXPECT_EQ(marker(), tiled);

  // Half alpha twice over the same context stays half: each redraw starts from a cleared area.
  object.SetFillAlpha(0.5);
  ASSERT_TRUE(fill_.Draw(context, &object, 0));
  // Draw took the alpha over from the object into the fill.
  EXPECT_EQ(fill_.GetFillAlpha(), 0.5);
  const std::uint32_t half = marker();
  EXPECT_NEAR(static_cast<int>(half >> 24), 128, 1);
  ASSERT_TRUE(fill_.Draw(context, &object, TDW_PatternFill::kDrawForce));
  // Painting half alpha over an uncleared half would raise alpha to about 191 instead of 128.
  EXPECT_EQ(marker(), half);

  // An offset type outside 0..2 places no tiles: the area stays cleared.
  fill_.SetOffsetType(7);
  // Draw still reports success, although it leaves the area transparent.
  ASSERT_TRUE(fill_.Draw(context, &object, 0));
  EXPECT_EQ(marker(), 0u);
}

TEST_F(PatternFillDrawTest, StoredCopyAndWorkingPictureDrawAlike) {
  CDW_KoltObjectShape object;
  Outline(object, 1, 0.5);
  CDW_DrawContext working, stored;
  ASSERT_TRUE(fill_.Draw(working, &object, TDW_PatternFill::kDrawForce));
  ASSERT_TRUE(fill_.Draw(stored, &object, TDW_PatternFill::kDrawForce | TDW_PatternFill::kDrawFromStored));
  cairo_surface_flush(working.GetSurface());
  cairo_surface_flush(stored.GetSurface());
  // Steps of 7 and 5 share no factor with the 12 x 24 pixel tile, so the samples fall on different
  // places within it.
  for (int y = 0; y < 48; y += 7)
    for (int x = 0; x < 96; x += 5)
      EXPECT_EQ(PixelAt(working.GetSurface(), x, y), PixelAt(stored.GetSurface(), x, y)) << x << "," << y;
}

TEST_F(PatternFillDrawTest, RenderToImageAtOutputResolution) {
  double savedX = 96, savedY = 96;
  // The resolution is shared by all objects, so it is saved here and put back at the end.
  CDW_KoltObject::GetOutputResolution(savedX, savedY);
  CDW_KoltObjectShape owner;
  Outline(owner, 2, 1);
  CDW_KoltObjectPattern pattern;
  pattern.SetPattern(fill_, &owner);

  CDW_KoltObject::SetOutputResolution(192, 192);
  CDW_Image image;
  ASSERT_TRUE(pattern.RenderToImage(image));
  EXPECT_EQ(image.GetWidth(), 384);
  EXPECT_EQ(image.GetHeight(), 192);
  EXPECT_EQ(image.GetBitsPerPixel(), 32);
  EXPECT_EQ(pattern.GetRenderedResolutionX(), 192);
  // Each picture pixel covers 2 x 2 output pixels; sample the middle of the first one's block.
  std::uint32_t pixel = 0;
  ASSERT_TRUE(image.GetPixel(3 * 2 + 1, 2 * 2 + 1, pixel));
  // These bytes run red, green, blue, alpha in memory, unlike the cairo words PixelAt reads.
  // Picture pixel (3, 2) covers output columns 6 to 7 and rows 4 to 5, and (7, 5) is sampled.
  const unsigned char* p = image.GetPixels() + (2 * 2 + 1) * image.GetRowBytes() + (3 * 2 + 1) * 4;
  EXPECT_NEAR(p[0], kolt::test::PatternPictureChannel(3, 2, 0), 12);
  EXPECT_NEAR(p[1], kolt::test::PatternPictureChannel(3, 2, 1), 12);
  EXPECT_EQ(p[3], 255);

  // Without an owner: one inch square.
  CDW_KoltObject::SetOutputResolution(96, 96);
  CDW_KoltObjectPattern alone;
  alone.SetPattern(fill_, nullptr);
  ASSERT_TRUE(alone.RenderToImage(image));
  EXPECT_EQ(image.GetWidth(), 96);

  // No readable picture: an error and an empty image.
  TDW_PatternFill empty;
  CDW_KoltObjectPattern blank;
  blank.SetPattern(empty, &owner);
  EXPECT_FALSE(blank.RenderToImage(image));
  // The image still held the previous 96 pixel result, so a failure must empty it and not just
  // return false.
  EXPECT_EQ(image.GetPixels(), nullptr);
  CDW_KoltObject::SetOutputResolution(savedX, savedY);
}

TEST_F(PatternFillDrawTest, HostileValuesAreRefusedWithoutHarm) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    // NaN and infinity come in as arguments, because a lambda that captured them could not become
    // a plain function pointer.
    void (*apply)(TDW_PatternFill& fill, double nan, double inf);
    bool drawn;
  };
  // Values that are not finite are refused, as are tiles of no, negative or excessive size. Finite
  // but huge angles, origins and offsets still draw. A 300 inch tile is 28800 pixels a side, over
  // 3.3 billion bytes at four per pixel. The NaN offset case switches on the row offset first so
  // that the offset counts.
  const Case cases[] = {
      {"zero tile", [](TDW_PatternFill& f, double, double) { f.SetTileWidth(0); }, false},
      {"negative tile", [](TDW_PatternFill& f, double, double) { f.SetTileHeight(-1); }, false},
      {"NaN tile", [](TDW_PatternFill& f, double n, double) { f.SetTileWidth(n); }, false},
      {"infinite tile", [](TDW_PatternFill& f, double, double i) { f.SetTileHeight(i); }, false},
      {"huge tile", [](TDW_PatternFill& f, double, double) { f.SetTileWidth(1e9); }, false},
      {"tile too big to hold", [](TDW_PatternFill& f, double, double) { f.SetTileWidth(300), f.SetTileHeight(300); }, false},
      {"NaN rotation", [](TDW_PatternFill& f, double n, double) { f.SetRotate(n); }, false},
      {"infinite skew", [](TDW_PatternFill& f, double, double i) { f.SetSkew(-i); }, false},
      {"huge rotation", [](TDW_PatternFill& f, double, double) { f.SetRotate(1e300); }, true},
      {"NaN origin", [](TDW_PatternFill& f, double n, double) { f.SetOriginX(n); }, false},
      {"huge origin", [](TDW_PatternFill& f, double, double) { f.SetOriginY(-1e300); }, true},
      {"NaN offset", [](TDW_PatternFill& f, double n, double) { f.SetOffsetType(1), f.SetOffset(n); }, false},
      {"huge row offset", [](TDW_PatternFill& f, double, double) { f.SetOffsetType(1), f.SetOffset(1e300); }, true},
      {"huge column offset", [](TDW_PatternFill& f, double, double) { f.SetOffsetType(2), f.SetOffset(-1e300); }, true},
      {"negative offset type", [](TDW_PatternFill& f, double, double) { f.SetOffsetType(-5); }, true},
  };
  CDW_KoltObjectShape object;
  Outline(object, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Works on a copy, so a bad value does not carry over to the next case.
    TDW_PatternFill fill(fill_);
    c.apply(fill, nan, inf);
    CDW_DrawContext context;
    EXPECT_EQ(fill.Draw(context, &object, TDW_PatternFill::kDrawForce), c.drawn);
  }

  // Objects too large to hold, a NaN fill alpha (drawn opaque) and a bad resolution.
  CDW_KoltObjectShape huge;
  // 5000 inches is 480000 pixels a side.
  Outline(huge, 5000, 5000);
  CDW_DrawContext context;
  EXPECT_FALSE(fill_.Draw(context, &huge, TDW_PatternFill::kDrawForce));
  CDW_KoltObjectShape object2;
  Outline(object2, 1, 1);
  EXPECT_FALSE(fill_.Draw(context, &object2, TDW_PatternFill::kDrawForce, nullptr, nan, 96));
  EXPECT_FALSE(fill_.Draw(context, &object2, TDW_PatternFill::kDrawForce, nullptr, 96, 0));
}

TEST_F(PatternFillDrawTest, UnreadablePicturesGiveAnErrorAndACleanArea) {
  CDW_KoltObjectShape object;
  Outline(object, 1, 1);
  const std::string junk = sources_.File("junk.png");
  // Begins with the genuine eight byte PNG signature, so a check of the signature alone would
  // accept it; the rest is no valid chunk.
  ASSERT_TRUE(kolt::test::WriteFileBytes(junk, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\xff')));
  const std::string truncated = sources_.File("cut.png");
  const std::string good = kolt::test::ReadFileBytes(fill_.GetWorkingPath().GetPosixText());
  // The first half of a good file: it starts properly and breaks off inside.
  ASSERT_TRUE(kolt::test::WriteFileBytes(truncated, good.substr(0, good.size() / 2)));
  // The last two entries are a file that does not exist and a folder.
  for (const std::string& path : {junk, truncated, sources_.File("missing.png"), sources_.path()}) {
    SCOPED_TRACE(path);
    TDW_PatternFill fill(fill_);
    CDW_DrawContext context;
    ASSERT_TRUE(fill.Draw(context, &object, 0));  // a good tiling first
    const CDW_FilePath none;
    // Both picture paths are replaced, so the draw from the working picture and the one from the
    // stored copy meet the same bad file.
    fill.SetPaths(fill.GetSourcePath(), none, CDW_FilePath(path.c_str()), CDW_FilePath(path.c_str()));
    EXPECT_FALSE(fill.Draw(context, &object, TDW_PatternFill::kDrawForce));
    EXPECT_FALSE(fill.Draw(context, &object, TDW_PatternFill::kDrawForce | TDW_PatternFill::kDrawFromStored));
    ASSERT_EQ(context.GetWidth(), 96);
    cairo_surface_flush(context.GetSurface());
    // The good tiling drawn first would still show here if a failed draw did not clear the area.
    EXPECT_EQ(PixelAt(context.GetSurface(), 10, 10), 0u);  // no stale tiles of the old picture
  }
}

}  // namespace
