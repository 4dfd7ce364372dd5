// The dithered conversion: depths, rectangles, ordered tiles and error diffusion, the latter
// against a straightforward whole-image diffusion written from the method's description.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "raster/filters/CDW_ImageFilterDitherBase.h"

namespace {

// Quantizer with `levels` evenly spaced output values.
class ConvertDitherFilter : public CDW_ImageFilterDitherBase {
 public:
  // At least 2 levels are needed, since QuantizeDither divides by levels_ - 1.
  explicit ConvertDitherFilter(int levels = 2) : levels_(levels) {}

 protected:
  // Rounds to the nearest step, then spreads the steps over 0 to 255. With 2 levels 127 gives 254
  // / 255 = 0 and 128 gives 1, so black turns to white between them. With 3 levels the outputs are
  // 0, 127 and 255.
  int QuantizeDither(int value) const override {
    const int step = (value * (levels_ - 1) + 127) / 255;
    return step * 255 / (levels_ - 1);
  }

 private:
  int levels_;
};

// An image of another depth than the dithering accepts.
class SixteenBitImage : public CDW_Image {
 public:
  // Create makes real storage for 2 x 2 pixels at 8 bits; the fields are then overwritten to claim
  // 1 x 2 at 16 bits. Both take 2 bytes a row, so the claimed size still fits the buffer.
  SixteenBitImage() {
    Create(2, 2, 8, nullptr, false);
    bitsPerPixel_ = 16;
    width_ = 1;
  }
};

std::unique_ptr<CDW_Image> GreyImage(int width, int height, const std::vector<int>& values,
                                     int bits = 8) {
  auto image = std::make_unique<CDW_Image>();
  EXPECT_TRUE(image->Create(width, height, bits, nullptr, false));
  const int bytes = bits / 8;
  // Writes the same value to every byte of a pixel, alpha included at 32 bits. Rows are taken to
  // follow each other without fill.
  for (int i = 0; i < width * height; ++i)
    for (int b = 0; b < bytes; ++b) image->GetPixels()[i * bytes + b] = std::uint8_t(values[i]);
  return image;
}

// Returns the first byte of each pixel, which stands for the whole pixel only where its channels
// are equal.
std::vector<int> Values(const CDW_Image& image) {
  const int bytes = image.GetBitsPerPixel() / 8;
  std::vector<int> values;
  for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
    values.push_back(image.GetPixels()[i * bytes]);
  return values;
}

// Runs the conversion over a whole image, 8 bits to 8 bits; the null rectangle selects everything.
std::vector<int> Dither(int method, int width, int height, const std::vector<int>& grey,
                        int levels = 2) {
  auto source = GreyImage(width, height, grey);
  CDW_Image destination;
  destination.Create(width, height, 8, nullptr, false);
  ConvertDitherFilter dither(levels);
  dither.SetDitherMethod(method);
  EXPECT_TRUE(dither.ConvertDithered(*source, destination, nullptr));
  return Values(destination);
}

// Error diffusion over a whole-image error buffer with every target checked against the image.
std::vector<int> ReferenceDiffusion(int method, int width, int height,
                                    const std::vector<int>& grey, int levels) {
  struct Kernel {
    double divisor;
    int left, right, below;
    std::vector<int> row0;
    std::vector<std::vector<int>> rows;
  };
  // Weights by method number: 2 is Floyd-Steinberg, 3 Jarvis, 4 Stucki. row0 holds the weights to
  // the right of the pixel and rows those of the lines below, starting at column left. Each set
  // adds up to its divisor, for example 7 + 3 + 5 + 1 = 16.
  const Kernel kernels[] = {
      {16, -1, 1, 1, {7}, {{3, 5, 1}}},
      {48, -2, 2, 2, {7, 5}, {{3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}}},
      {42, -2, 2, 2, {8, 4}, {{2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}}},
  };
  // Only methods 2 to 4 have an entry; another number would index outside the table.
  const Kernel& k = kernels[method - 2];
  // Must give the same values as ConvertDitherFilter::QuantizeDither, or the comparison would
  // measure the quantizers and not the diffusion.
  auto quantize = [levels](int v) { return (v * (levels - 1) + 127) / 255 * 255 / (levels - 1); };
  std::vector<float> error(std::size_t(width) * height, 0.0f);
  std::vector<int> out(grey.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float sum = float(grey[y * width + x]) + error[y * width + x];
      // The sum is cut to an integer and clamped before quantizing, and the error is taken from
      // the clamped value. White that receives more error thus stays at 255 and passes nothing on.
      const int v = std::min(255, std::max(0, int(sum)));
      const int q = quantize(v);
      out[y * width + x] = q;
      const int d = v - q;
      // Shares that would land outside the image are dropped, not given to other pixels. With
      // Floyd-Steinberg an error of 100 sends 43.75 right, 18.75 down left, 31.25 down and 6.25
      // down right.
      for (int j = 1; j <= k.right; ++j)
        if (x + j < width)
          error[y * width + x + j] += float(k.row0[j - 1] / k.divisor * d);
      for (int m = 1; m <= k.below; ++m)
        for (int i = k.left; i <= k.right; ++i)
          if (y + m < height && x + i >= 0 && x + i < width) {
            float& e = error[(y + m) * width + x + i];
            // Here the sum is formed in double and rounded once, while the same-row step above
            // rounds its share to float before adding. The results must match exactly, and a
            // last-bit difference can move int(sum) by one, so keep both forms.
            e = float(double(e) + k.rows[m - 1][i - k.left] / k.divisor * d);
          }
    }
  return out;
}

}  // namespace

TEST(DitherConvert, DiffusionMatchesWholeImageReference) {
  // A fixed seed makes each run use the same pixels. Taking the generator's output directly also
  // avoids the standard distributions, whose results differ between libraries.
  std::mt19937 random(15);
  struct Size {
    int width, height;
  };
  for (int method : {2, 3, 4})
    for (Size size : {Size{1, 7}, Size{2, 5}, Size{3, 3}, Size{37, 23}, Size{64, 1}})
      for (int levels : {2, 3, 5}) {
        SCOPED_TRACE("method " + std::to_string(method) + " " + std::to_string(size.width) +
                     "x" + std::to_string(size.height) + " levels " + std::to_string(levels));
        std::vector<int> grey(std::size_t(size.width) * size.height);
        for (int& g : grey) g = int(random() % 256);
        EXPECT_EQ(Dither(method, size.width, size.height, grey, levels),
                  ReferenceDiffusion(method, size.width, size.height, grey, levels));
      }
}

TEST(DitherConvert, DiffusionAtTheEdges) {
  struct Case {
    const char* what;
    int method, width, height;
    std::vector<int> grey, expected;
  };
  // Each pair of neighbouring values straddles the threshold of 128. Down a column, 97 + 31.25 is
  // cut to 128 and turns white, while 96 gives 127 and stays black. Along the last row 7/16 of 100
  // is 43.75, so 85 reaches 128 and 84 only 127. In the last case 5/16 of -55 is -17.19, which
  // takes 145 down to 127.
  const Case cases[] = {
      // One pixel wide: only 5/16 of 100 (31.25) reaches the pixel below.
      {"floyd column below threshold", 2, 1, 2, {100, 96}, {0, 0}},
      {"floyd column at threshold", 2, 1, 2, {100, 97}, {0, 255}},
      // The last row sends its error only to the right.
      {"floyd last row", 2, 2, 1, {100, 85}, {0, 255}},
      {"floyd last row short", 2, 2, 1, {100, 84}, {0, 0}},
      // Jarvis at column 0: 7/48 of 96 (14) reaches (0, 1) and 5/48 (10) reaches (1, 1); white
      // pixels take the rest without passing error on.
      {"jarvis column 0", 3, 3, 2, {96, 255, 255, 114, 255, 255}, {0, 255, 255, 255, 255, 255}},
      {"jarvis column 0 short", 3, 3, 2, {96, 255, 255, 113, 255, 255}, {0, 255, 255, 0, 255, 255}},
      {"jarvis column 1", 3, 3, 2, {96, 255, 255, 255, 118, 255}, {0, 255, 255, 255, 255, 255}},
      {"jarvis column 1 short", 3, 3, 2, {96, 255, 255, 255, 117, 255}, {0, 255, 255, 255, 0, 255}},
      // Bright pixels push negative error: a white 200 costs 55.
      {"negative error", 2, 1, 2, {200, 145}, {255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Dither(c.method, c.width, c.height, c.grey), c.expected);
  }
}

TEST(DitherConvert, OrderedBayerTwoMakesACheckerboardOfMidGrey) {
  ConvertDitherFilter dither;
  dither.SetDitherMethod(1);
  dither.SetOrderedPattern(1);
  dither.SetMatrixSize(2);
  // Without dithering 128 would become 255 everywhere, so the zeros come from the tile. Four
  // columns and three rows make the 2 x 2 tile repeat in both directions.
  auto source = GreyImage(4, 3, std::vector<int>(12, 128));
  CDW_Image destination;
  destination.Create(4, 3, 8, nullptr, false);
  ASSERT_TRUE(dither.ConvertDithered(*source, destination, nullptr));
  EXPECT_EQ(Values(destination),
            (std::vector<int>{255, 0, 255, 0, 0, 255, 0, 255, 255, 0, 255, 0}));
}

TEST(DitherConvert, OrderedBlackAndWhiteStayForEveryTile) {
  for (int pattern = 0; pattern <= 3; ++pattern)
    for (int size = 1; size <= 11; ++size)
      for (int grey : {0, 255}) {
        SCOPED_TRACE(std::to_string(pattern) + "/" + std::to_string(size));
        ConvertDitherFilter dither;
        dither.SetDitherMethod(1);
        dither.SetOrderedPattern(pattern);
        dither.SetMatrixSize(size);
        // 13 is a multiple of no size from 2 to 11, so apart from size 1 each row ends in an
        // incomplete tile.
        auto source = GreyImage(13, 11, std::vector<int>(13 * 11, grey));
        CDW_Image destination;
        destination.Create(13, 11, 8, nullptr, false);
        ASSERT_TRUE(dither.ConvertDithered(*source, destination, nullptr));
        EXPECT_EQ(Values(destination), std::vector<int>(13 * 11, grey));
      }
}

TEST(DitherConvert, NoneAndUnknownMethodsOnlyQuantize) {
  const std::vector<int> grey = {0, 60, 100, 127, 128, 200, 250, 255};
  // 127 is black and 128 white, with nothing passed between neighbours. Floyd-Steinberg would
  // carry error from 60 and 100 along the first row and turn the 127 white.
  const std::vector<int> expected = {0, 0, 0, 0, 255, 255, 255, 255};
  for (int method : {0, 5, -2, 1000}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(Dither(method, 4, 2, grey), expected);
  }
}

TEST(DitherConvert, ColourSourcesAndDestinations) {
  // A 24-bit source is read as the integer mean of red, green and blue.
  CDW_Image source;
  ASSERT_TRUE(source.Create(2, 1, 24, nullptr, false));
  // 383 / 3 is 127.67. Cut down to 127 it falls on the black side, while rounding to 128 would
  // turn the pixel white.
  const std::uint8_t rgb[] = {255, 0, 128, 100, 200, 90};  // means 127 and 130
  std::copy(std::begin(rgb), std::end(rgb), source.GetPixels());
  for (int bits : {8, 24, 32}) {
    SCOPED_TRACE(bits);
    CDW_Image destination;
    ASSERT_TRUE(destination.Create(2, 1, bits, nullptr, false));
    // Filled with 7, which is no expected result, so a byte the conversion left alone would be
    // noticed.
    std::fill_n(destination.GetPixels(), destination.GetByteLength(), 7);
    ConvertDitherFilter dither;
    ASSERT_TRUE(dither.ConvertDithered(source, destination, nullptr));
    const int bytes = bits / 8;
    for (int x = 0; x < 2; ++x) {
      const std::uint8_t* pixel = destination.GetPixels() + x * bytes;
      for (int b = 0; b < std::min(bytes, 3); ++b) EXPECT_EQ(pixel[b], x == 0 ? 0 : 255);
      // The fourth byte must come out as 255 for the black pixel as well as for the white one.
      if (bytes == 4) {
        EXPECT_EQ(pixel[3], 255);
      }
    }
  }
}

TEST(DitherConvert, RectangleSelectsTheArea) {
  std::vector<int> grey(5 * 4);
  for (int i = 0; i < 20; ++i) grey[i] = i % 5 < 2 ? 0 : 255;
  auto source = GreyImage(5, 4, grey, 32);
  CDW_Image destination;
  ASSERT_TRUE(destination.Create(3, 2, 8, nullptr, false));
  ConvertDitherFilter dither;
  dither.SetDitherMethod(2);
  // Left, top, right, bottom, with right and bottom excluded: 4 - 1 by 3 - 1 matches the 3 x 2
  // destination. Source columns 1 to 3 are selected, of which only column 1 is black. Pure black
  // and white leave no error, so the diffusion does not blur the check.
  const TDW_PixelRect rect{1, 1, 4, 3};
  ASSERT_TRUE(dither.ConvertDithered(*source, destination, &rect));
  EXPECT_EQ(Values(destination), (std::vector<int>{0, 255, 255, 0, 255, 255}));
}

TEST(DitherConvert, BadInputIsRefusedAndLeavesTheDestination) {
  auto source = GreyImage(4, 4, std::vector<int>(16, 100));
  SixteenBitImage odd;
  struct Case {
    const char* what;
    const CDW_Image* source;
    int destinationBits, width, height;
    bool withRect;
    TDW_PixelRect rect;
  };
  // The destination of the 16-bit case is 1 x 2 like its source, which leaves the depth as the
  // only mismatch. Where withRect is false the rectangle is ignored and a null pointer is passed.
  const Case cases[] = {
      {"unsupported source depth", &odd, 8, 1, 2, false, {}},
      {"destination of another size", source.get(), 8, 3, 4, false, {}},
      {"rectangle past the right", source.get(), 8, 3, 4, true, {2, 0, 5, 4}},
      {"rectangle above the top", source.get(), 8, 2, 2, true, {0, -1, 2, 1}},
      {"empty rectangle", source.get(), 8, 1, 1, true, {2, 2, 2, 3}},
      {"rectangle of another size", source.get(), 8, 2, 2, true, {0, 0, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_Image destination;
    ASSERT_TRUE(destination.Create(c.width, c.height, c.destinationBits, nullptr, false));
    std::fill_n(destination.GetPixels(), destination.GetByteLength(), 9);
    // All four methods run on the same destination, and the 9s are checked after the last, so a
    // write by one of them would show up there.
    for (int method : {0, 1, 2, 4}) {
      ConvertDitherFilter dither;
      dither.SetDitherMethod(method);
      EXPECT_FALSE(dither.ConvertDithered(*c.source, destination, c.withRect ? &c.rect : nullptr));
    }
    EXPECT_EQ(Values(destination), std::vector<int>(std::size_t(c.width) * c.height, 9));
  }
  // A destination of an unsupported depth is refused the same way.
  ConvertDitherFilter dither;
  EXPECT_FALSE(dither.ConvertDithered(*source, odd, nullptr));
}
