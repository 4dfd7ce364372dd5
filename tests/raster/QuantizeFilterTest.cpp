/*
 * Runs the closest-colour and quantize filters on tiny images whose results can be worked out by
 * hand. Helpers build an image from colour triples and turn pixels and palette back into lists, so
 * that a whole result is compared at once. The closest-colour filter writes black or white into a
 * destination created beforehand, while the quantize filter sets up its own result and attaches a
 * palette. Both are also given input they must refuse, with a check that the destination keeps its
 * bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/image/CDW_Image.h"
#include "raster/filters/CDW_ImageFilterClosestColor.h"
#include "raster/filters/CDW_ImageFilterQuantize2.h"
#include "raster/filters/TDW_PaletteColorList.h"

namespace {

using Rgb = std::vector<int>;

// An image of the depth from rows of red, green, blue triples (alpha 200 for 32 bits).
void MakeImage(CDW_Image& image, int bits, int width, const std::vector<Rgb>& pixels) {
  // The number of pixels must be a multiple of the width, or the division drops the rest and the
  // loop below writes past the image. A failed ASSERT leaves only this helper, not the test that
  // called it.
  const int height = int(pixels.size()) / width;
  ASSERT_TRUE(image.Create(width, height, bits, nullptr, false));
  const int bytes = bits / 8;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    for (int b = 0; b < 3; ++b) image.GetPixels()[i * bytes + b] = std::uint8_t(pixels[i][b]);
    if (bytes == 4) image.GetPixels()[i * bytes + 3] = 200;
  }
}

// Returns one value per pixel for 8-bit images and three for deeper ones. Alpha is left out, so a
// test that cares about it reads the bytes itself. Pixels are taken as lying one after another,
// without padding between rows.
std::vector<Rgb> Pixels(const CDW_Image& image) {
  std::vector<Rgb> out;
  const int bytes = image.GetBitsPerPixel() / 8;
  for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i) {
    const unsigned char* p = image.GetPixels() + i * bytes;
    out.push_back(bytes == 1 ? Rgb{p[0]} : Rgb{p[0], p[1], p[2]});
  }
  return out;
}

std::vector<Rgb> PaletteOf(const CDW_Image& image) {
  std::vector<Rgb> out;
  // An image without a palette gives an empty list, which a test can compare like any other.
  if (!image.GetPalette()) return out;
  for (const auto& record : *image.GetPalette()) out.push_back({record->red, record->green, record->blue});
  return out;
}

// Quantizes the pixels (one row unless width says otherwise) to count colours.
CDW_Image* Quantized(const std::vector<Rgb>& pixels, int count, int width = 0) {
  // The caller owns the returned image, and gets it even when Convert fails, since EXPECT only
  // records the failure. The default single row lies wholly within the border that smoothing
  // spares, so the expected colours stay exact.
  CDW_Image source;
  MakeImage(source, 24, width ? width : int(pixels.size()), pixels);
  CDW_ImageFilterQuantize2 filter;
  filter.SetColorCount(count);
  auto* result = new CDW_Image;
  EXPECT_TRUE(filter.Convert(source, *result));
  return result;
}

}  // namespace

TEST(ClosestColorFilter, WeightedDistanceAgainstTheThreshold) {
  struct Case {
    const char* what;
    std::int32_t colour;
    int threshold;
    Rgb pixel;
    int expected;
  };
  // Colours hold red in the lowest byte: 0x00302010 is red 16, green 32, blue 48. Pixels within
  // the threshold become 0, the others 255. The limits fit differences weighted by 0.299, 0.587
  // and 0.114 and joined as the root of their squares: green against black is 149.7, blue 29.1 and
  // white 170.5.
  const Case cases[] = {
      {"threshold 0, the colour itself", 0x00302010, 0, {16, 32, 48}, 0},
      {"threshold 0, one step off", 0x00302010, 0, {16, 32, 49}, 255},
      {"white against black at 170", 0, 170, {255, 255, 255}, 255},
      {"white against black at 171", 0, 171, {255, 255, 255}, 0},
      {"green against black at 149", 0, 149, {0, 255, 0}, 255},
      {"green against black at 150", 0, 150, {0, 255, 0}, 0},
      {"blue weighs little", 0, 30, {0, 0, 255}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int bits : {24, 32}) {
      CDW_Image source, destination;
      MakeImage(source, bits, 1, {c.pixel});
      ASSERT_TRUE(destination.Create(1, 1, 32, nullptr, false));
      CDW_ImageFilterClosestColor filter;
      filter.SetThreshold(c.threshold);
      filter.SetColor(c.colour);
      ASSERT_TRUE(filter.Convert(source, destination));
      EXPECT_EQ(Pixels(destination)[0], (Rgb{c.expected, c.expected, c.expected}));
      // The fourth byte is 0 for both source depths, so the source's alpha of 200 is not carried
      // over.
      EXPECT_EQ(destination.GetPixels()[3], 0);
    }
  }
}

TEST(ClosestColorFilter, ARectangleReadsWholePixelsOfTheSourceDepth) {
  for (int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    CDW_Image source, destination;
    // Row 0: red, green; row 1: green, red.
    MakeImage(source, bits, 2, {{255, 0, 0}, {0, 255, 0}, {0, 255, 0}, {255, 0, 0}});
    ASSERT_TRUE(destination.Create(1, 2, 8, nullptr, false));
    CDW_ImageFilterClosestColor filter;
    filter.SetThreshold(0);
    filter.SetColor(0x0000FF00);
    // Left, top, right, bottom, with right and bottom outside. This takes column 1 of both rows,
    // green then red, so the green searched for gives 0 and the red 255. Its first pixel starts at
    // byte 3 or 4, depending on the source depth.
    const TDW_PixelRect column{1, 0, 2, 2};
    ASSERT_TRUE(filter.Convert(source, destination, &column));
    EXPECT_EQ(Pixels(destination), (std::vector<Rgb>{{0}, {255}}));
  }
}

TEST(ClosestColorFilter, RefusesWhatItCannotConvert) {
  CDW_ImageFilterClosestColor filter;
  CDW_Image grey, rgb, destination, unset;
  ASSERT_TRUE(grey.Create(2, 1, 8, nullptr, false));
  MakeImage(rgb, 24, 2, {{1, 2, 3}, {4, 5, 6}});
  ASSERT_TRUE(destination.Create(2, 1, 8, nullptr, false));
  // The 9s mark the destination: after the refusals below, both must still be there.
  std::fill_n(destination.GetPixels(), 2, 9);
  EXPECT_FALSE(filter.Convert(grey, destination));
  EXPECT_FALSE(filter.Convert(rgb, unset));
  // Left equals right, so the rectangle holds no pixels.
  const TDW_PixelRect empty{1, 0, 1, 1};
  EXPECT_FALSE(filter.Convert(rgb, destination, &empty));
  EXPECT_EQ(Pixels(destination), (std::vector<Rgb>{{9}, {9}}));
  // Apply: the mean against the threshold, 24-bit images only.
  filter.SetThreshold(3);
  ASSERT_TRUE(filter.Apply(rgb));
  EXPECT_EQ(Pixels(rgb), (std::vector<Rgb>{{0, 0, 0}, {255, 255, 255}}));
  grey.GetPixels()[0] = 50;
  EXPECT_FALSE(filter.Apply(grey));
  EXPECT_EQ(grey.GetPixels()[0], 50);
}

TEST(QuantizeFilter, ReducedPalettes) {
  struct Case {
    const char* what;
    std::vector<Rgb> pixels;
    int count;
    std::vector<Rgb> palette;
    std::vector<Rgb> result;
  };
  // The count is an upper limit, so one colour asked to become five stays one. A mean loses its
  // fraction: a white pixel among three black ones gives 255 / 4 = 63.75, stored as 63. Palettes
  // are sorted by the sum of their channels, here 10, 100, 200, whatever the order of the pixels.
  const Case cases[] = {
      {"one colour to five",
       {{9, 8, 7}, {9, 8, 7}, {9, 8, 7}},
       5,
       {{9, 8, 7}},
       {{9, 8, 7}, {9, 8, 7}, {9, 8, 7}}},
      {"one colour: the mean",
       {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}},
       1,
       {{63, 63, 63}},
       {{63, 63, 63}, {63, 63, 63}, {63, 63, 63}, {63, 63, 63}}},
      {"few colours stay as they are, sorted by sum",
       {{200, 0, 0}, {0, 0, 10}, {200, 0, 0}, {0, 100, 0}},
       5,
       {{0, 0, 10}, {0, 100, 0}, {200, 0, 0}},
       {{200, 0, 0}, {0, 0, 10}, {200, 0, 0}, {0, 100, 0}}},
      // (0,0,0) and (2,0,0) meet two levels up and are the cheapest leaves: they merge to their
      // mean, while white stays.
      {"the cheapest leaves merge",
       {{0, 0, 0}, {2, 0, 0}, {255, 255, 255}, {255, 255, 255}},
       2,
       {{1, 0, 0}, {255, 255, 255}},
       {{1, 0, 0}, {1, 0, 0}, {255, 255, 255}, {255, 255, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CDW_Image> result(Quantized(c.pixels, c.count));
    // The result holds full colours rather than palette indices; the palette comes along as a list
    // of the colours in use.
    EXPECT_EQ(result->GetBitsPerPixel(), 24);
    EXPECT_EQ(PaletteOf(*result), c.palette);
    EXPECT_EQ(Pixels(*result), c.result);
  }
}

TEST(QuantizeFilter, EveryPixelTakesAColourOfItsPalette) {
  // 12 x 9 of many colours, reduced to 4.
  std::vector<Rgb> pixels;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) pixels.push_back({x * 21, y * 31, (x * y * 7) % 256});
  // The counts run from a single colour to 300, more than the 108 pixels there are. The inner 8 x
  // 5 pixels are smoothed, so the result is checked against its own palette and not against the
  // source.
  for (int count : {1, 2, 4, 7, 300}) {
    SCOPED_TRACE(count);
    std::unique_ptr<CDW_Image> result(Quantized(pixels, count, 12));
    const std::vector<Rgb> palette = PaletteOf(*result);
    ASSERT_FALSE(palette.empty());
    EXPECT_LE(int(palette.size()), count);
    // Neighbours may have equal sums; the order between such colours is left open.
    for (std::size_t i = 1; i < palette.size(); ++i)
      EXPECT_LE(palette[i - 1][0] + palette[i - 1][1] + palette[i - 1][2],
                palette[i][0] + palette[i][1] + palette[i][2]);
    for (const Rgb& p : Pixels(*result))
      EXPECT_NE(std::find(palette.begin(), palette.end(), p), palette.end());
  }
}

TEST(QuantizeFilter, SmoothingSparesTheTwoPixelBorder) {
  // 5 x 5 black with a white centre: only the centre is smoothed, to 15 * 255 / 159 = 24; its
  // neighbour (1, 2) in the border would be 12 * 255 / 159 = 19 if it were smoothed.
  std::vector<Rgb> pixels(25, Rgb{0, 0, 0});
  pixels[12] = {255, 255, 255};
  std::unique_ptr<CDW_Image> result(Quantized(pixels, 5, 5));
  const std::vector<Rgb> out = Pixels(*result);
  EXPECT_EQ(out[12], (Rgb{24, 24, 24}));
  EXPECT_EQ(out[11], (Rgb{0, 0, 0}));
  // The palette holds 24 and not 255, so the colours are gathered from the smoothed picture and
  // not from the source.
  EXPECT_EQ(PaletteOf(*result), (std::vector<Rgb>{{0, 0, 0}, {24, 24, 24}}));
}

TEST(QuantizeFilter, ARectangleOfEitherDepth) {
  for (int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    CDW_Image source, result;
    MakeImage(source, bits, 3,
              {{1, 1, 1}, {50, 60, 70}, {80, 90, 100}, {2, 2, 2}, {50, 60, 70}, {80, 90, 100}});
    CDW_ImageFilterQuantize2 filter;
    // Takes columns 1 and 2 of both rows. The 1, 1, 1 and 2, 2, 2 of column 0 must appear neither
    // as pixels nor through a shifted row start.
    const TDW_PixelRect rect{1, 0, 3, 2};
    ASSERT_TRUE(filter.Convert(source, result, &rect));
    EXPECT_EQ(result.GetWidth(), 2);
    EXPECT_EQ(result.GetHeight(), 2);
    EXPECT_EQ(Pixels(result), (std::vector<Rgb>{{50, 60, 70}, {80, 90, 100}, {50, 60, 70}, {80, 90, 100}}));
  }
}

TEST(QuantizeFilter, NoResultLeavesTheDestinationAlone) {
  CDW_Image source, grey, destination;
  MakeImage(source, 24, 2, {{1, 2, 3}, {4, 5, 6}});
  ASSERT_TRUE(grey.Create(2, 1, 8, nullptr, false));
  ASSERT_TRUE(destination.Create(1, 1, 8, nullptr, false));
  destination.GetPixels()[0] = 9;
  CDW_ImageFilterQuantize2 filter;
  const TDW_PixelRect empty{0, 0, 0, 1};
  // Reaches one column past the 2-pixel source. The filter refuses such a rectangle instead of
  // clipping it.
  const TDW_PixelRect outside{0, 0, 3, 1};
  struct Case {
    const char* what;
    int count;
    const CDW_Image* image;
    const TDW_PixelRect* rect;
  };
  for (const Case& c : {Case{"no colours", 0, &source, nullptr}, Case{"negative count", -3, &source, nullptr},
                        Case{"8-bit source", 5, &grey, nullptr}, Case{"empty rectangle", 5, &source, &empty},
                        Case{"rectangle outside", 5, &source, &outside}}) {
    SCOPED_TRACE(c.what);
    filter.SetColorCount(c.count);
    EXPECT_FALSE(filter.Convert(*c.image, destination, c.rect));
    // The destination starts as one 8-bit pixel of value 9, so a changed depth or byte would show
    // that a refused call had touched it.
    EXPECT_EQ(destination.GetBitsPerPixel(), 8);
    EXPECT_EQ(destination.GetPixels()[0], 9);
  }
  filter.SetColorCount(9);
  std::unique_ptr<CDW_ImageFilter> copy(filter.Clone());
  // Clone gives a filter of the same type, but with a count of 5 rather than the 9 set above:
  // whoever clones it has to set the count again.
  EXPECT_EQ(dynamic_cast<CDW_ImageFilterQuantize2&>(*copy).GetColorCount(), 5);
}

TEST(QuantizeFilter, LargeImagesKeepTheirColours) {
  // One row (never smoothed) of 60,000 pixels in eight colours: many node blocks, all kept.
  const int width = 60000;
  std::vector<Rgb> pixels;
  for (int x = 0; x < width; ++x) {
    // Runs of 100 pixels step through the eight corners of the colour cube, bit 0 of k giving red,
    // bit 1 green and bit 2 blue. At x = 500, k is 5 and the pixel is 255, 0, 255.
    const int k = (x / 100) % 8;
    pixels.push_back({(k & 1) * 255, (k >> 1 & 1) * 255, (k >> 2) * 255});
  }
  std::unique_ptr<CDW_Image> result(Quantized(pixels, 8, width));
  EXPECT_EQ(PaletteOf(*result).size(), 8u);
  // Eight colours fit the limit of eight, so nothing may merge and every pixel must come back
  // unchanged.
  EXPECT_EQ(Pixels(*result), pixels);
}
