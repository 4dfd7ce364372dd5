// The laser's raster filter: level tables, transparency, the channel kernels, and dithering that
// runs on across band seams as if the raster were converted whole.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "base/image/CDW_Image.h"
#include "engrave/raster/CDW_KoltEngraveImageFilterGrayscale.h"

namespace {

// A 32-bit picture of one colour (red, green, blue, alpha).
void FillFilterPicture(CDW_Image& image, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                 std::uint8_t a) {
  // A failed ASSERT in this helper returns to the calling test, which then goes on.
  ASSERT_TRUE(image.Create(width, height, 32, nullptr, false));
  for (int i = 0; i < width * height; ++i) {
    // Pixels are addressed as one run, row after row without gaps, four bytes each in the order
    // red, green, blue, alpha.
    unsigned char* p = image.GetPixels() + i * 4;
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  }
}

// A 32-bit picture whose grey runs along a diagonal ramp, opaque.
void RampFilterPicture(CDW_Image& image, int width, int height, int firstRow) {
  ASSERT_TRUE(image.Create(width, height, 32, nullptr, false));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = image.GetPixels() + (y * width + x) * 4;
      // firstRow places a band inside the larger ramp: column 2 of row 1 in a band that starts at
      // 5 gets 2 * 7 + 6 * 3 = 32, the same as row 6 of the whole picture. The remainder takes the
      // ramp back to 0 after 255.
      const auto grey = static_cast<unsigned char>((x * 7 + (firstRow + y) * 3) % 256);
      p[0] = p[1] = p[2] = grey;
      p[3] = 255;
    }
  }
}

std::vector<std::uint8_t> FilterBytes(const CDW_Image& image) {
  // Two pointers in braces pick the vector's range constructor, because pointers do not convert to
  // bytes. The result is a copy, so later changes to the image do not reach it.
  return {image.GetPixels(), image.GetPixels() + image.GetByteLength()};
}

// The count is held between 2 and 255: 1 and -4 become 2, and 300 becomes 255.
TEST(RasterFilterTest, LevelTablesClampTheLevelCount) {
  struct Case {
    int levels;
    int storedLevels;
    std::vector<std::pair<int, int>> entries;  // grey, output
  };
  // The three-level row fits a step of 255 / 2 = 127, which gives the outputs 0, 127 and 254 but
  // not 255. A grey goes to the nearest output: 63 is 63 from 0 and 64 from 127, so it becomes 0,
  // while 64 becomes 127.
  const std::vector<Case> cases = {
      {2, 2, {{0, 0}, {127, 0}, {128, 255}, {255, 255}}},
      {255, 255, {{0, 0}, {1, 1}, {127, 127}, {200, 200}, {255, 255}}},
      {3, 3, {{0, 0}, {63, 0}, {64, 127}, {190, 127}, {191, 254}, {255, 254}}},
      {1, 2, {{127, 0}, {128, 255}}},
      {-4, 2, {{127, 0}, {128, 255}}},
      {300, 255, {{17, 17}, {254, 254}}},
  };
  for (const Case& c : cases) {
    CDW_KoltEngraveImageFilterGrayscale filter;
    filter.SetGreyLevels(c.levels);
    // The table is built by hand because no Convert runs here; the tests that convert do without
    // this call.
    filter.BuildLevelTable();
    EXPECT_EQ(filter.GetGreyLevels(), c.storedLevels) << c.levels;
    for (const auto& [grey, output] : c.entries) {
      EXPECT_EQ(filter.GetLevelTable()[grey], output) << "levels " << c.levels << " grey " << grey;
    }
  }
}

TEST(RasterFilterTest, TwoLevelsWithoutDitheringThresholdAtHalfAndKeepTransparentWhite) {
  struct Case {
    std::uint8_t r, g, b, a;
    std::uint8_t expected;
  };
  // Alpha 0 gives white whatever the colour, but alpha 1 already counts as opaque: black at alpha
  // 1 comes out as 0 and is not blended with white. Greys 127 and 128 sit on either side of the
  // threshold; pure red falls below it and yellow above.
  const Case cases[] = {
      {127, 127, 127, 255, 0}, {128, 128, 128, 255, 255}, {0, 0, 0, 0, 255},
      {0, 0, 0, 1, 0},         {255, 0, 0, 255, 0},       {255, 255, 0, 255, 255},
  };
  for (const Case& c : cases) {
    CDW_KoltEngraveImageFilterGrayscale filter;
    filter.SetGreyLevels(2);
    filter.SetSize(3, 2);
    CDW_Image source, target;
    FillFilterPicture(source, 3, 2, c.r, c.g, c.b, c.a);
    ASSERT_TRUE(target.Create(3, 2, 8, nullptr, false));
    ASSERT_TRUE(filter.Convert(source, target, nullptr));
    for (std::uint8_t byte : FilterBytes(target)) EXPECT_EQ(byte, c.expected) << int(c.r) << "," << int(c.a);
  }
}

TEST(RasterFilterTest, TransparentPixelsStayWhiteWithEveryDitherMethod) {
  for (int method = 0; method <= 4; ++method) {
    CDW_KoltEngraveImageFilterGrayscale filter;
    filter.SetGreyLevels(2);
    filter.SetDitherMethod(method);
    filter.SetSize(16, 16);
    CDW_Image source, target;
    // Black under alpha 0 would come out as 0 if a dither method looked at the colour and ignored
    // the transparency.
    FillFilterPicture(source, 16, 16, 0, 0, 0, 0);
    ASSERT_TRUE(target.Create(16, 16, 8, nullptr, false));
    ASSERT_TRUE(filter.Convert(source, target, nullptr));
    // ASSERT stops at the first wrong byte instead of reporting up to 16 * 16 = 256 of them.
    for (std::uint8_t byte : FilterBytes(target)) ASSERT_EQ(byte, 255) << "method " << method;
  }
}

TEST(RasterFilterTest, ErrorDiffusionOfMidGreyEngravesAboutHalf) {
  for (int method = 2; method <= 4; ++method) {
    CDW_KoltEngraveImageFilterGrayscale filter;
    filter.SetGreyLevels(2);
    filter.SetDitherMethod(method);
    filter.SetSize(64, 64);
    CDW_Image source, target;
    FillFilterPicture(source, 64, 64, 128, 128, 128, 255);
    ASSERT_TRUE(target.Create(64, 64, 8, nullptr, false));
    ASSERT_TRUE(filter.Convert(source, target, nullptr));
    int black = 0;
    for (std::uint8_t byte : FilterBytes(target)) {
      ASSERT_TRUE(byte == 0 || byte == 255);
      black += byte == 0 ? 1 : 0;
    }
    // 128 of 255 is just over half, so about 4096 / 2 = 2048 pixels should be black. The margin is
    // 4096 / 20 = 204 either way.
    EXPECT_NEAR(black, 64 * 64 / 2, 64 * 64 / 20) << "method " << method;
    EXPECT_EQ(filter.GetRowCount(), 64);
  }
}

// The same raster converted whole and in bands of uneven heights gives the same bytes: the error
// rows and the ordered phase carry across the seams. A second SetSize starts over.
TEST(RasterFilterTest, BandsAcrossSeamsMatchTheWholeConversion) {
  struct Case {
    int method;
    int pattern;
    int size;
  };
  // Pattern and matrix size vary for method 1; the other methods keep one setting. The sizes make
  // a seam fall on different matrix rows: row 16 gives 16 % 8 = 0, but 16 % 3 = 1 and 16 % 6 = 4.
  const Case cases[] = {{1, 0, 8}, {1, 1, 8}, {1, 1, 3}, {1, 3, 6}, {2, 1, 8}, {3, 1, 8}, {4, 1, 8}};
  constexpr int kWidth = 37, kHeight = 29;
  // These add up to kHeight, with seams at rows 5, 16 and 17. The band of one row has to hand on
  // the diffusion error without a second row of its own.
  const int bandHeights[] = {5, 11, 1, 12};
  for (const Case& c : cases) {
    CDW_KoltEngraveImageFilterGrayscale whole;
    whole.SetGreyLevels(2);
    whole.SetDitherMethod(c.method);
    whole.SetOrderedPattern(c.pattern);
    whole.SetMatrixSize(c.size);
    whole.SetSize(kWidth, kHeight);
    CDW_Image source, expected;
    RampFilterPicture(source, kWidth, kHeight, 0);
    ASSERT_TRUE(expected.Create(kWidth, kHeight, 8, nullptr, false));
    ASSERT_TRUE(whole.Convert(source, expected, nullptr));

    CDW_KoltEngraveImageFilterGrayscale banded;
    banded.SetGreyLevels(2);
    banded.SetDitherMethod(c.method);
    banded.SetOrderedPattern(c.pattern);
    banded.SetMatrixSize(c.size);
    for (int round = 0; round < 2; ++round) {
      // Takes the height of the whole raster, once per round. Calling it for each band would reset
      // the error rows and the matrix phase at every seam.
      banded.SetSize(kWidth, kHeight);
      int row = 0;
      for (int height : bandHeights) {
        CDW_Image band, out;
        RampFilterPicture(band, kWidth, height, row);
        ASSERT_TRUE(out.Create(kWidth, height, 8, nullptr, false));
        ASSERT_TRUE(banded.Convert(band, out, nullptr));
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < kWidth; ++x) {
            // Row y of the band is row + y of the whole: the second band starts at row 5, so its
            // first byte is compared with byte 5 * 37 = 185.
            ASSERT_EQ(out.GetPixels()[y * kWidth + x], expected.GetPixels()[(row + y) * kWidth + x])
                << "method " << c.method << " pattern " << c.pattern << " size " << c.size << " row "
                << row + y << " column " << x << " round " << round;
          }
        }
        row += height;
      }
      // If SetSize did not restart the count, the second round would end at 2 * 29 = 58.
      EXPECT_EQ(banded.GetRowCount(), kHeight);
    }
  }
}

TEST(RasterFilterTest, OrderedDitherOfMidGreyWithBayerTwoIsACheckerboard) {
  CDW_KoltEngraveImageFilterGrayscale filter;
  filter.SetGreyLevels(2);
  filter.SetDitherMethod(1);
  filter.SetOrderedPattern(1);
  filter.SetMatrixSize(2);
  filter.SetSize(6, 4);
  CDW_Image source, target;
  FillFilterPicture(source, 6, 4, 128, 128, 128, 255);
  ASSERT_TRUE(target.Create(6, 4, 8, nullptr, false));
  ASSERT_TRUE(filter.Convert(source, target, nullptr));
  for (int y = 0; y < 4; ++y) {
    // A grey of 128 passes the two cells on one diagonal of the 2 by 2 matrix and fails the other
    // two. The tile repeats, so an even x + y is white and an odd one black.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(target.GetPixels()[y * 6 + x], (x + y) % 2 == 0 ? 255 : 0) << x << "," << y;
  }
}

TEST(RasterFilterTest, RefusedKernelsAndDepthsLeaveTheTargetAlone) {
  CDW_Image source32, source24, target;
  FillFilterPicture(source32, 4, 4, 0, 0, 0, 255);
  ASSERT_TRUE(source24.Create(4, 4, 24, nullptr, false));
  std::fill(source24.GetPixels(), source24.GetPixels() + source24.GetByteLength(), 0);
  ASSERT_TRUE(target.Create(4, 4, 8, nullptr, false));
  // A marker value: converting the black source would leave 0 in its place.
  std::fill(target.GetPixels(), target.GetPixels() + target.GetByteLength(), 77);

  CDW_KoltEngraveImageFilterGrayscale filter;
  filter.SetKernel(9);
  EXPECT_FALSE(filter.Convert(source32, target, nullptr));
  filter.SetKernel(-1);
  EXPECT_FALSE(filter.Convert(source32, target, nullptr));
  filter.SetKernel(0);
  // True does not mean that anything was converted. The 24-bit source is passed over, and only the
  // bytes of the target show it.
  EXPECT_TRUE(filter.Convert(source24, target, nullptr));  // the laser kernel reads 8 or 32 bits
  for (std::uint8_t byte : FilterBytes(target)) EXPECT_EQ(byte, 77);
}

TEST(RasterFilterTest, ChannelKernelsPickTheirGrey) {
  // Indexed by kernel, so entry 0 is a filler. For (10, 200, 60), 105 is (10 + 200) / 2, halfway
  // between the smallest and largest value, and 127 agrees with the usual luma weights: 0.299 * 10
  // + 0.587 * 200 + 0.114 * 60 = 127.23. Green is also the largest value and red the smallest, so
  // 200 and 10 turn up twice.
  const int expected[8] = {0, 200, 10, 105, 127, 10, 200, 60};
  for (int kernel = 1; kernel <= 7; ++kernel) {
    CDW_KoltEngraveImageFilterGrayscale filter;
    // With 255 levels the table leaves these greys as they are, so the kernel's own result is
    // seen.
    filter.SetGreyLevels(255);
    filter.SetKernel(kernel);
    CDW_Image source, target;
    FillFilterPicture(source, 2, 1, 10, 200, 60, 255);
    ASSERT_TRUE(target.Create(2, 1, 32, nullptr, false));
    ASSERT_TRUE(filter.Convert(source, target, nullptr));
    const unsigned char* p = target.GetPixels();
    EXPECT_EQ(p[0], expected[kernel]) << kernel;
    EXPECT_EQ(p[2], expected[kernel]) << kernel;
    // The fourth byte ends up as 0, not as the source's alpha of 255.
    EXPECT_EQ(p[3], 0) << kernel;
  }
}

TEST(RasterFilterTest, RectangleLimitsThePlainConversionAndApplyMakesGrey) {
  CDW_KoltEngraveImageFilterGrayscale filter;
  filter.SetGreyLevels(2);
  CDW_Image source, target;
  FillFilterPicture(source, 4, 4, 255, 255, 255, 255);
  // Blackens pixel (1, 1), at byte (1 * 4 + 1) * 4 = 20. Its alpha stays 255, since a transparent
  // pixel would come out white.
  source.GetPixels()[(1 * 4 + 1) * 4] = 0, source.GetPixels()[(1 * 4 + 1) * 4 + 1] = 0,
                                 source.GetPixels()[(1 * 4 + 1) * 4 + 2] = 0;
  ASSERT_TRUE(target.Create(4, 4, 8, nullptr, false));
  // 9 is neither black nor white, so untouched bytes stand out.
  std::fill(target.GetPixels(), target.GetPixels() + 16, 9);
  // The right and bottom edges are exclusive: columns 1 and 2 of rows 1 and 2, so 2 * 2 = 4
  // pixels. The output is packed from the start of the target, so source pixel (1, 1) lands at
  // byte 0 and not at 1 * 4 + 1 = 5.
  const TDW_PixelRect rect{1, 1, 3, 3};
  ASSERT_TRUE(filter.Convert(source, target, &rect));
  // Four pixels written in sequence, the black one first; the rest untouched.
  EXPECT_EQ(target.GetPixels()[0], 0);
  EXPECT_EQ(target.GetPixels()[1], 255);
  EXPECT_EQ(target.GetPixels()[3], 255);
  EXPECT_EQ(target.GetPixels()[4], 9);

  CDW_Image picture;
  FillFilterPicture(picture, 2, 1, 10, 200, 60, 33);
  // Apply works in place and does not use the two levels set above: the grey is (10 + 200) / 2 =
  // 105 rather than 0 or 255, and the alpha of 33 is kept.
  ASSERT_TRUE(filter.Apply(picture));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(picture.GetPixels()[i * 4], 105);
    EXPECT_EQ(picture.GetPixels()[i * 4 + 2], 105);
    EXPECT_EQ(picture.GetPixels()[i * 4 + 3], 33);
  }
  // Clone returns a raw pointer that the caller owns, taken over here by the unique_ptr.
  std::unique_ptr<CDW_ImageFilter> copy(filter.Clone());
  EXPECT_EQ(copy->GetName(), "Grayscale");
}

}  // namespace
