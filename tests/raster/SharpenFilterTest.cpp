/*
 * Builds small grey 24-bit images, usually with one odd pixel, runs the sharpening filter over
 * them in place and compares single channels or the whole buffer with values worked out by hand.
 * The one bright pixel makes each kernel weight visible on its own, since a neighbour changes only
 * by its weight times the step in brightness. Other cases cover images too small to sharpen, flat
 * images, the refusals of the static convolution, the choice of kernel width, and cloning through
 * the base class.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "raster/filters/CDW_ImageFilterSharpen.h"

namespace {

// A 24-bit image of one grey with one pixel of another.
std::unique_ptr<CDW_Image> SharpenSpikeImage(int width, int height, int base, int spikeX,
                                             int spikeY, int spike) {
  // The checks here are EXPECT and not ASSERT because a function that returns a value cannot use
  // ASSERT. A negative spikeX leaves the image flat, whatever the other spike arguments hold.
  auto image = std::make_unique<CDW_Image>();
  EXPECT_TRUE(image->Create(width, height, 24, nullptr, false));
  std::fill_n(image->GetPixels(), image->GetByteLength(), std::uint8_t(base));
  if (spikeX >= 0)
    std::fill_n(image->GetPixels() + (spikeY * width + spikeX) * 3, 3, std::uint8_t(spike));
  return image;
}

// Rows are taken as packed without padding, as in the helper above: at width 9, pixel (4, 3)
// channel 1 is byte (3 * 9 + 4) * 3 + 1 = 94.
int SharpenChannel(const CDW_Image& image, int x, int y, int channel = 0) {
  return image.GetPixels()[(y * image.GetWidth() + x) * 3 + channel];
}

}  // namespace

TEST(SharpenFilter, FiveByFiveWeightsAroundOneBrightPixel) {
  // Normalised weights: centre 1.51707, nearest -0.08883, diagonal -0.03268, two steps along a
  // row or column -0.00442, a knight's step -0.00163. On 128 with a spike of 255 (127 more):
  struct Case {
    int dx, dy, expected;
  };
  // The centre comes to 128 + 127 * 1.51707 = 320.7 and is clamped to 255; a nearest neighbour to
  // 128 - 127 * 0.08883 = 116.7, so 117. The knight's step loses only 0.2 and rounds back to 128,
  // and the corners lie outside the kernel's reach of two pixels.
  const Case cases[] = {{0, 0, 255},  {1, 0, 117}, {0, -1, 117}, {1, 1, 124},  {-1, 1, 124},
                        {2, 0, 127},  {0, 2, 127}, {2, 1, 128},  {4, 4, 128},  {-4, -4, 128}};
  auto image = SharpenSpikeImage(9, 9, 128, 4, 4, 255);
  CDW_ImageFilterSharpen sharpen;
  ASSERT_TRUE(sharpen.Apply(*image));
  for (const Case& c : cases)
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_EQ(SharpenChannel(*image, 4 + c.dx, 4 + c.dy, channel), c.expected)
          << c.dx << "," << c.dy;
}

TEST(SharpenFilter, NarrowImagesUseASmallerKernel) {
  // 3 x 10: n = 3, centre 1.50160, nearest -0.09168, diagonal -0.03374.
  auto image = SharpenSpikeImage(3, 10, 100, 1, 5, 200);
  CDW_ImageFilterSharpen sharpen;
  ASSERT_TRUE(sharpen.Apply(*image));
  EXPECT_EQ(SharpenChannel(*image, 1, 5), 250);
  EXPECT_EQ(SharpenChannel(*image, 1, 4), 91);
  EXPECT_EQ(SharpenChannel(*image, 0, 5), 91);
  EXPECT_EQ(SharpenChannel(*image, 0, 4), 97);
  EXPECT_EQ(SharpenChannel(*image, 1, 7), 100);
}

TEST(SharpenFilter, SizesThatLeaveTheImageAlone) {
  struct Case {
    int width, height;
  };
  // Apply reports success here although no byte may change, so callers cannot tell from its result
  // whether anything was sharpened. 9 x 4 is wide enough but too low, 2 x 9 the reverse.
  for (Case c : {Case{4, 4}, Case{2, 9}, Case{9, 4}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    auto image = SharpenSpikeImage(c.width, c.height, 90, 0, 0, 180);
    std::vector<std::uint8_t> before(image->GetPixels(), image->GetPixels() + image->GetByteLength());
    CDW_ImageFilterSharpen sharpen;
    EXPECT_TRUE(sharpen.Apply(*image));
    EXPECT_EQ(std::vector<std::uint8_t>(image->GetPixels(), image->GetPixels() + image->GetByteLength()),
              before);
  }
}

TEST(SharpenFilter, UniformImagesStayUniformUpToTheBorders) {
  // The weights sum to 1, so a flat 77 must come out as 77. A border pixel that simply lost the
  // weights falling outside the image would drift from it.
  auto image = SharpenSpikeImage(7, 6, 77, -1, -1, 0);
  CDW_ImageFilterSharpen sharpen;
  ASSERT_TRUE(sharpen.Apply(*image));
  EXPECT_TRUE(std::all_of(image->GetPixels(), image->GetPixels() + image->GetByteLength(),
                          [](std::uint8_t v) { return v == 77; }));
}

TEST(SharpenFilter, ConvolveRefusesOrdersItCannotUse) {
  auto image = SharpenSpikeImage(5, 3, 10, 1, 1, 250);
  const std::vector<std::uint8_t> before(image->GetPixels(), image->GetPixels() + image->GetByteLength());
  // Twenty-five ones are enough for order 5, so that call is refused for the image's height and
  // not for a short kernel.
  const std::vector<double> kernel(25, 1.0);
  EXPECT_FALSE(CDW_ImageFilterSharpen::Convolve(*image, 2, kernel.data()));
  EXPECT_FALSE(CDW_ImageFilterSharpen::Convolve(*image, 5, kernel.data()));  // taller than the image
  EXPECT_FALSE(CDW_ImageFilterSharpen::Convolve(*image, -1, kernel.data()));
  EXPECT_FALSE(CDW_ImageFilterSharpen::Convolve(*image, 3, nullptr));
  CDW_Image grey;
  ASSERT_TRUE(grey.Create(5, 5, 8, nullptr, false));
  EXPECT_FALSE(CDW_ImageFilterSharpen::Convolve(grey, 3, kernel.data()));
  // Refusals must come before the first pixel is written; the averaging below also relies on the
  // image still holding 10 and 250.
  EXPECT_EQ(std::vector<std::uint8_t>(image->GetPixels(), image->GetPixels() + image->GetByteLength()),
            before);
  // A positive box kernel averages: the spike spreads as 250 / 9 over its 3 x 3 block.
  EXPECT_TRUE(CDW_ImageFilterSharpen::Convolve(*image, 3, kernel.data()));
  // The corner sees the spike once among nine samples: (8 * 10 + 250) / 9 = 36.67, which rounds to
  // 37.
  EXPECT_EQ(SharpenChannel(*image, 0, 0), int(10 + 240 / 9.0 + 0.5));
}

TEST(SharpenFilter, KernelWidth) {
  struct Case {
    double radius, sigma;
    int width;
  };
  // A positive radius gives 2 * ceil(radius) + 1, so 2.2 needs 7. With a zero or negative radius
  // the width follows sigma, growing from 7 at 1.0 to 11 at 2.0 and not falling below 3.
  const Case cases[] = {{2.0, 1.0, 5}, {0.5, 1.0, 3}, {2.2, 1.0, 7}, {0.0, 1.0, 7},
                        {-1.0, 1.0, 7}, {0.0, 0.3, 3}, {0.0, 0.0, 3}, {0.0, 2.0, 11}};
  for (const Case& c : cases)
    EXPECT_EQ(CDW_ImageFilterSharpen::KernelWidth(c.radius, c.sigma), c.width)
        << c.radius << " " << c.sigma;
}

TEST(SharpenFilter, NameAndClone) {
  CDW_ImageFilterSharpen sharpen;
  EXPECT_EQ(sharpen.GetName(), "Sharpen");
  std::unique_ptr<CDW_ImageFilter> copy(sharpen.Clone());
  // The cast through the base pointer shows that Clone keeps the derived type; the caller owns the
  // raw pointer it returns.
  ASSERT_NE(dynamic_cast<CDW_ImageFilterSharpen*>(copy.get()), nullptr);
  EXPECT_EQ(copy->GetName(), "Sharpen");
  EXPECT_FALSE(copy->HandleControl(1000));
  std::unique_ptr<CDW_ImageFilter> plain(CDW_ImageFilter().Clone());
  EXPECT_EQ(plain->GetName(), "");
}
