// Trace settings: defaults, the dialogs' percent conversions and refused values; pixel packing
// into the one-bit trace bitmap.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "raster/trace/TDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceParams.h"

namespace {

// Exercises the trace settings record through its setters, percent getters and plain public
// fields, then the packing of byte-per-pixel rows into 32-bit words. Writing a field directly puts
// in values such as 1.7 or -0.5 without passing a setter's range check, which is how the getters'
// own limits are reached. Each test builds its own record or bitmap, so no state passes between
// them.
TEST(TraceParams, PercentConversionsRoundAndClamp) {
  TDW_TraceParams p;
  EXPECT_EQ(p.GetCornerThresholdPercent(), 75);  // the default 1.0
  EXPECT_EQ(p.GetThresholdPercent(), 50);
  EXPECT_EQ(p.GetCurveTolerancePercent(), 20);
  // With entries of 0 or 1, a sum of 2 means that the first and last colours both start out
  // selected.
  EXPECT_EQ(p.paletteSelection[0] + p.paletteSelection[255], 2);

  ASSERT_TRUE(p.SetCornerThresholdPercent(100));
  EXPECT_DOUBLE_EQ(p.cornerThreshold, 1.333);
  EXPECT_EQ(p.GetCornerThresholdPercent(), 100);
  // 4/3 is just over the 1.333 that stands for full scale, about 100.03 percent, and must still
  // show as 100.
  p.cornerThreshold = 4.0 / 3.0;
  EXPECT_EQ(p.GetCornerThresholdPercent(), 100);
  p.cornerThreshold = -0.5;
  EXPECT_LT(p.GetCornerThresholdPercent(), 0);  // no lower clamp

  struct PercentCase {
    double stored;
    int shown;
  };
  // 0.004 is 0.4 percent and shows 0, while 0.005 is rounded up to 1; 1.7 and -0.3 are held at 100
  // and 0.
  for (const PercentCase c : {PercentCase{0.004, 0}, {0.005, 1}, {0.994, 99}, {1.7, 100}, {-0.3, 0}}) {
    p.threshold = c.stored;
    p.curveTolerance = c.stored;
    EXPECT_EQ(p.GetThresholdPercent(), c.shown) << c.stored;
    EXPECT_EQ(p.GetCurveTolerancePercent(), c.shown) << c.stored;
  }
}

TEST(TraceParams, OutOfRangeValuesAreRefusedAndLeaveTheRecordAlone) {
  TDW_TraceParams p;
  EXPECT_FALSE(p.SetColorCount(1));
  EXPECT_FALSE(p.SetColorCount(256));
  EXPECT_EQ(p.GetColorCount(), 5);
  EXPECT_TRUE(p.SetColorCount(255));
  // 31 is refused and 30 accepted below, so 30 is the upper limit; the refusal comes first so that
  // the default can still be seen.
  EXPECT_FALSE(p.SetSampleAmount(31));
  EXPECT_EQ(p.sampleAmount, 0);
  EXPECT_TRUE(p.SetSampleAmount(30));
  EXPECT_FALSE(p.SetSpeckleSize(101));
  EXPECT_EQ(p.GetSpeckleSize(), 2);
  EXPECT_FALSE(p.SetThresholdPercent(101));
  EXPECT_DOUBLE_EQ(p.threshold, 0.5);
  EXPECT_FALSE(p.SetCornerThresholdPercent(101));
  EXPECT_DOUBLE_EQ(p.cornerThreshold, 1.0);
  EXPECT_FALSE(p.SetCurveTolerancePercent(101));
  EXPECT_DOUBLE_EQ(p.curveTolerance, 0.2);
  EXPECT_TRUE(p.SetCurveTolerancePercent(100));
  EXPECT_DOUBLE_EQ(p.curveTolerance, 1.0);
}

TEST(TracePacking, BackgroundValueDependsOnDepthAndInversion) {
  struct PackCase {
    int depth;
    bool invert;
    uint8_t fill;
    bool expectEmpty;
  };
  const PackCase cases[] = {
      {8, false, 255, true}, {8, true, 0, true},   {8, false, 0, false},
      {8, true, 255, false}, {24, true, 255, true}, {32, true, 0, false},
  };
  for (const PackCase& c : cases) {
    // Seven bytes a row are handed in for every depth, so the depth changes only which value
    // counts as background.
    std::vector<uint8_t> pixels(7 * 3, c.fill);
    TDW_TraceBitmap bm;
    ASSERT_TRUE(PackTracePixels(pixels.data(), 7, 3, c.depth, 7, c.invert, bm));
    bool empty = true;
    // The scan takes in the unused low bits of each word too, so a stray bit beyond the width also
    // counts as ink.
    for (uint32_t w : bm.words) empty = empty && w == 0;
    EXPECT_EQ(empty, c.expectEmpty) << "depth " << c.depth << " invert " << c.invert << " fill " << int(c.fill);
    if (!c.expectEmpty) {
      EXPECT_EQ(bm.words[0], 0xFE000000u);
    }  // seven pixels, nothing beyond the width
  }
}

TEST(TracePacking, NarrowRowsPackLikePaddedRowsAndHonourRowBytes) {
  // 33 pixels wide with a row stride of 40 bytes; junk in the stride must not be read.
  const int w = 33, h = 4, stride = 40, wide = 64;
  std::vector<uint8_t> narrow(static_cast<size_t>(stride) * h, 0);
  // 64 pixels fill exactly two words, and the 255 in columns 33 to 63 is background, so both
  // bitmaps should hold equal words.
  std::vector<uint8_t> padded(static_cast<size_t>(wide) * h, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The ink moves one column right with each row; row 2 inks column 32, the one real pixel of
      // the second word.
      const uint8_t v = ((x * 7 + y * 3) % 5 == 0) ? 0 : 255;
      narrow[static_cast<size_t>(y) * stride + x] = v;
      padded[static_cast<size_t>(y) * wide + x] = v;
    }
  TDW_TraceBitmap a, b;
  ASSERT_TRUE(PackTracePixels(narrow.data(), w, h, 8, stride, false, a));
  ASSERT_TRUE(PackTracePixels(padded.data(), wide, h, 8, wide, false, b));
  ASSERT_EQ(a.wordsPerRow, 2);
  EXPECT_EQ(a.words, b.words);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(a.Get(x, y), narrow[static_cast<size_t>(y) * stride + x] == 0) << x << "," << y;
  EXPECT_TRUE(a.Get(0, 0));
  // Positions just left of and just below the picture read as no ink.
  EXPECT_FALSE(a.Get(-1, 0));
  EXPECT_FALSE(a.Get(0, h));
}

TEST(TracePacking, ImpossibleSizesFail) {
  TDW_TraceBitmap bm;
  const uint8_t pixel = 0;
  EXPECT_FALSE(PackTracePixels(&pixel, -1, 1, 8, 1, false, bm));
  EXPECT_FALSE(PackTracePixels(&pixel, 1, -5, 8, 1, false, bm));
}

}  // namespace
