// The grayscale filter: its level tables, the eight grey formulas, the fourth byte of 32-bit
// results, the in-place Apply, refused modes, and mode 0 dithering like the dithering base with
// the level table as its quantizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/image/CDW_Image.h"
#include "raster/filters/CDW_ImageFilterGrayscale.h"

namespace {

// A one-pixel image of the given depth holding the bytes.
std::unique_ptr<CDW_Image> GrayscalePixel(int bits, std::vector<unsigned char> bytes) {
  auto image = std::make_unique<CDW_Image>();
  // EXPECT is used because the fatal ASSERT macros can't appear in a function that returns a
  // value. A failed Create is reported, but the caller still receives the image.
  EXPECT_TRUE(image->Create(1, 1, bits, bytes.data(), true));
  return image;
}

std::unique_ptr<CDW_Image> GrayscaleImage(int width, int height, int bits) {
  auto image = std::make_unique<CDW_Image>();
  EXPECT_TRUE(image->Create(width, height, bits, nullptr, false));
  return image;
}

TEST(GrayscaleFilter, LevelTablesSpreadTheLevelsEvenlyAndClampTheCount) {
  struct LevelCase {
    int count, stored;
    std::vector<std::pair<int, int>> greyToLevel;
  };
  // The expected levels fit a whole-number step of 255 / (count - 1) with greys rounded to the
  // nearest multiple. Four levels step by 85, so 42 goes to 0 and 43 to 85. Three step by 127, so
  // 255 only reaches 254. Twenty step by 13, where 254 would round to 260 and is held at 255.
  // Counts outside 2 to 255 are clamped.
  const LevelCase cases[] = {
      {2, 2, {{0, 0}, {127, 0}, {128, 255}, {255, 255}}},
      {4, 4, {{42, 0}, {43, 85}, {170, 170}, {255, 255}}},
      {255, 255, {{0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}}},
      {20, 20, {{247, 247}, {254, 255}, {255, 255}}},
      {3, 3, {{63, 0}, {64, 127}, {255, 254}}},
      {1, 2, {{127, 0}, {128, 255}}},
      {0, 2, {{127, 0}, {128, 255}}},
      {-7, 2, {{127, 0}, {128, 255}}},
      {300, 255, {{77, 77}}},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.count);
    CDW_ImageFilterGrayscale filter;
    filter.SetLevelCount(c.count);
    // The table has to be built after the count is set, since it is read here without a
    // conversion.
    filter.BuildLevelTable();
    EXPECT_EQ(filter.GetGrayLevelCount(), c.stored);
    for (const auto& [grey, level] : c.greyToLevel) EXPECT_EQ(filter.GetLevelTable()[grey], level) << grey;
  }
}

TEST(GrayscaleFilter, TheFormulasOfModesOneToSeven) {
  struct FormulaCase {
    int mode;
    std::vector<unsigned char> rgb;
    int grey;
  };
  // Mode 3 is halfway between the largest and smallest channel, (200 + 10) / 2 = 105. Mode 4
  // weights the channels and drops the fraction: pure green gives 0.587 * 255 = 149.7, stored as
  // 149. Mode 0 is left out because it goes through the dithering base.
  const FormulaCase cases[] = {
      {1, {10, 200, 31}, 200}, {2, {10, 200, 31}, 10},  {3, {10, 200, 31}, 105}, {4, {255, 255, 255}, 255},
      {4, {255, 0, 0}, 76},    {4, {0, 255, 0}, 149},   {4, {0, 0, 255}, 29},    {5, {10, 200, 31}, 10},
      {6, {10, 200, 31}, 200}, {7, {10, 200, 31}, 31},
  };
  for (const FormulaCase& c : cases) {
    SCOPED_TRACE(CDW_ImageFilterGrayscale::GetModeName(c.mode));
    for (int bits : {24, 32}) {
      std::vector<unsigned char> bytes = c.rgb;
      if (bits == 32) bytes.push_back(255);
      auto source = GrayscalePixel(bits, bytes);
      for (int outBits : {8, 24, 32}) {
        auto target = GrayscaleImage(1, 1, outBits);
        // A planted value proves that the conversion itself writes the fourth byte, since a fresh
        // buffer might already hold zero. Modes 1 to 7 leave 0 there, unlike mode 0, which leaves
        // 255.
        if (outBits == 32) target->GetPixels()[3] = 77;
        CDW_ImageFilterGrayscale filter;
        filter.SetMode(c.mode);
        ASSERT_TRUE(filter.Convert(*source, *target));
        const unsigned char* out = target->GetPixels();
        // An 8-bit target has a single grey byte per pixel; the others repeat the grey in three
        // colour bytes.
        for (int i = 0; i < (outBits == 8 ? 1 : 3); ++i) EXPECT_EQ(out[i], c.grey) << bits << " to " << outBits;
        if (outBits == 32) {
          EXPECT_EQ(out[3], 0);
        }
      }
    }
  }
}

TEST(GrayscaleFilter, ModeNamesAndRefusedModes) {
  EXPECT_STREQ(CDW_ImageFilterGrayscale::GetModeName(0), "Average");
  EXPECT_STREQ(CDW_ImageFilterGrayscale::GetModeName(3), "Desaturation");
  EXPECT_STREQ(CDW_ImageFilterGrayscale::GetModeName(7), "Single Color - Blue Channel");
  EXPECT_STREQ(CDW_ImageFilterGrayscale::GetModeName(8), "");
  for (int mode : {-1, 8, 100}) {
    auto source = GrayscalePixel(24, {1, 2, 3});
    auto target = GrayscaleImage(1, 1, 8);
    // The marker lets the test tell a refusal before writing from one that has already touched the
    // target.
    target->GetPixels()[0] = 42;
    CDW_ImageFilterGrayscale filter;
    filter.SetMode(mode);
    EXPECT_FALSE(filter.Convert(*source, *target));
    EXPECT_EQ(target->GetPixels()[0], 42) << "nothing written";
  }
  CDW_ImageFilterGrayscale changed;
  changed.SetMode(5);
  changed.SetLevelCount(3);
  // The clone is a new filter with default settings, not a copy of this one: mode 5 and 3 levels
  // come back as mode 0 and 255 levels. The caller owns it.
  std::unique_ptr<CDW_ImageFilter> clone(changed.Clone());
  auto* grey = dynamic_cast<CDW_ImageFilterGrayscale*>(clone.get());
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->GetMode(), 0);
  EXPECT_EQ(grey->GetGrayLevelCount(), 255);
  EXPECT_EQ(clone->GetName(), "Grayscale");
}

TEST(GrayscaleFilter, ApplyMixesTheColoursInPlaceWithoutLevels) {
  CDW_ImageFilterGrayscale filter;
  // Two levels would turn both results below black, as 85 and 113 lie under 128. Getting them
  // unchanged shows that Apply doesn't use the level table.
  filter.SetLevelCount(2);
  auto red = GrayscalePixel(24, {255, 0, 0});
  EXPECT_TRUE(filter.Apply(*red));
  EXPECT_EQ(std::vector<unsigned char>(red->GetPixels(), red->GetPixels() + 3), (std::vector<unsigned char>{85, 85, 85}));
  // A 32-bit pixel keeps its alpha.
  auto green = GrayscalePixel(32, {0, 255, 0, 9});
  EXPECT_TRUE(filter.Apply(*green));
  // The plain mean of this pixel would be 255 / 3 = 85, so 113 shows that Apply mixes the channels
  // differently from mode 0 of Convert.
  EXPECT_EQ(std::vector<unsigned char>(green->GetPixels(), green->GetPixels() + 4),
            (std::vector<unsigned char>{113, 113, 113, 9}));
}

// Mode 0 is the dithering base's conversion: plain levels without a method, and for ordered and
// diffused methods the same result as the base's own conversion with the level table.
TEST(GrayscaleFilter, AverageModeDithersWithTheLevelTable) {
  // Neither side is a multiple of the 4 x 4 tile used below, so the pattern is cut off at the
  // right and bottom edges.
  const int width = 37, height = 23;
  auto source = GrayscaleImage(width, height, 32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = source->GetPixels() + (y * width + x) * 4;
      // The three ramps stay within a byte, peaking at 36 * 7 = 252, 22 * 11 = 242 and 58 * 3 =
      // 174, so none of them wraps round.
      p[0] = static_cast<unsigned char>(x * 7);
      p[1] = static_cast<unsigned char>(y * 11);
      p[2] = static_cast<unsigned char>((x + y) * 3);
      p[3] = 255;
    }
  // No method: each pixel is the level of its mean.
  {
    CDW_ImageFilterGrayscale filter;
    filter.SetLevelCount(4);
    auto target = GrayscaleImage(width, height, 32);
    ASSERT_TRUE(filter.Convert(*source, *target));
    for (int i = 0; i < width * height; ++i) {
      const unsigned char* p = source->GetPixels() + i * 4;
      const unsigned char* q = target->GetPixels() + i * 4;
      // The mean is a whole-number division, so its fraction is dropped before the lookup.
      EXPECT_EQ(q[0], filter.GetLevelTable()[(p[0] + p[1] + p[2]) / 3]) << i;
      EXPECT_EQ(q[3], 255) << "mode 0 leaves the fourth byte opaque";
    }
  }
  for (int method : {1, 2, 3, 4}) {
    SCOPED_TRACE(method);
    CDW_ImageFilterGrayscale filter;
    filter.SetLevelCount(2);
    filter.SetDitherMethod(method);
    // Pattern and matrix size matter to method 1 only; methods 2 to 4 use diffusion kernels.
    filter.SetOrderedPattern(1);
    filter.SetMatrixSize(4);
    auto target = GrayscaleImage(width, height, 8);
    ASSERT_TRUE(filter.Convert(*source, *target));
    CDW_ImageFilterGrayscale reference;
    reference.SetLevelCount(2);
    // ConvertDithered is called directly here, so the table its quantizer reads must be built by
    // hand, after the level count is set.
    reference.BuildLevelTable();
    reference.SetDitherMethod(method);
    reference.SetOrderedPattern(1);
    reference.SetMatrixSize(4);
    auto expected = GrayscaleImage(width, height, 8);
    ASSERT_TRUE(reference.ConvertDithered(*source, *expected, nullptr));
    int black = 0;
    for (int i = 0; i < width * height; ++i) {
      const unsigned char v = target->GetPixels()[i];
      EXPECT_TRUE(v == 0 || v == 255);
      black += v == 0;
    }
    // Guards the comparison below: two images of a single colour would also be equal.
    EXPECT_GT(black, 0);
    EXPECT_LT(black, width * height);
    EXPECT_TRUE(std::equal(target->GetPixels(), target->GetPixels() + width * height, expected->GetPixels()));
  }
}

// Uniform 50 % grey through two levels: error diffusion gives about half the pixels black.
TEST(GrayscaleFilter, DiffusedUniformGreyKeepsItsBrightness) {
  const int side = 64;
  auto source = GrayscaleImage(side, side, 8);
  // Without diffusion 128 maps to 255 and the whole target would be white, so a count near half
  // can only come from errors being carried on.
  std::fill(source->GetPixels(), source->GetPixels() + side * side, 128);
  for (int method : {2, 3, 4}) {
    SCOPED_TRACE(method);
    CDW_ImageFilterGrayscale filter;
    filter.SetLevelCount(2);
    filter.SetDitherMethod(method);
    auto target = GrayscaleImage(side, side, 8);
    ASSERT_TRUE(filter.Convert(*source, *target));
    int white = 0;
    for (int i = 0; i < side * side; ++i) white += target->GetPixels()[i] == 255;
    // The white share should match the grey value: 4096 * 128 / 255 gives 2056 pixels, with 4096 /
    // 50 = 81 allowed either way for errors lost at the edges.
    EXPECT_NEAR(white, side * side * 128 / 255, side * side / 50);
  }
}

}  // namespace
