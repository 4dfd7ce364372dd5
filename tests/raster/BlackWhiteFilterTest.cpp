/*
 * Checks two filters that reduce images to black and white, one by a plain threshold or a numbered
 * dither method, the other by a mode plus a kernel kind. Helpers build small in-memory images and
 * flatten results to ints, so expectations can be written as short literal vectors. Convert writes
 * into a destination the caller has already created at the right size, while Apply changes an
 * image in place. Refusals are tested by filling the destination with 9, a value neither black nor
 * white, and checking that it survives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/image/CDW_Image.h"
#include "raster/filters/CDW_ImageFilterBlackWhite.h"
#include "raster/filters/CDW_ImageFilterHalftone.h"

namespace {

// A width x 1 image of the given depth whose pixel x has grey greys[x] in its colour bytes and
// alpha 77.
void MakeGreyRow(CDW_Image& image, int bits, const std::vector<int>& greys) {
  // ASSERT_TRUE returns without a value when it fails, so it needs a void function; the image is
  // therefore filled through a reference.
  ASSERT_TRUE(image.Create(int(greys.size()), 1, bits, nullptr, false));
  const int bytes = bits / 8;
  // Pixels are addressed as tightly packed, with no padding counted. Byte 3 exists only at 32
  // bits, so the alpha value has no effect on 24-bit rows.
  for (std::size_t x = 0; x < greys.size(); ++x)
    for (int b = 0; b < bytes; ++b) image.GetPixels()[x * bytes + b] = std::uint8_t(b == 3 ? 77 : greys[x]);
}

// Reads one byte per pixel: the whole pixel at 8 bits, but just the first channel at 24 and 32.
// The values become int so they compare directly with the literal vectors and print as numbers on
// failure.
std::vector<int> FirstBytes(const CDW_Image& image) {
  std::vector<int> out;
  const int bytes = image.GetBitsPerPixel() / 8;
  for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i) out.push_back(image.GetPixels()[i * bytes]);
  return out;
}

// A 16 x 16 horizontal ramp 0 .. 255 in 24 bits.
void MakeRamp(CDW_Image& image) {
  ASSERT_TRUE(image.Create(16, 16, 24, nullptr, false));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      for (int b = 0; b < 3; ++b) image.GetPixels()[(y * 16 + x) * 3 + b] = std::uint8_t(x * 17);
}

// The callback is a plain function with no state of its own, so the count lives at file scope and
// a test must reset it before use.
int blackWhiteEvents = 0;
void CountBlackWhiteEvent(CDW_ImageFilter*) { ++blackWhiteEvents; }

}  // namespace

TEST(BlackWhiteFilter, ThresholdByMethod) {
  struct Case {
    const char* what;
    int method, threshold;
    std::vector<int> greys, expected;
  };
  // A pixel turns white only when strictly above the threshold: 127 stays black at 127, and even
  // 255 stays black at 255. In the two diffusion rows with threshold 255, each black pixel leaves
  // a positive error, which must still not lift its neighbour to white.
  const Case cases[] = {
      {"plain threshold splits at 127", 0, 127, {0, 127, 128, 255}, {0, 0, 255, 255}},
      {"threshold 255, no dithering", 0, 255, {0, 128, 254, 255}, {0, 0, 0, 0}},
      {"threshold 255, ordered", 1, 255, {0, 128, 254, 255}, {0, 0, 0, 0}},
      {"threshold 255, Floyd", 2, 255, {255, 255, 255, 255}, {0, 0, 0, 0}},
      {"threshold 255, Stucki", 4, 255, {255, 255, 255, 255}, {0, 0, 0, 0}},
      // Error 128 - 255 = -127: 7/16 of it pulls the next 128 down to 72.
      {"Floyd carries the error", 2, 100, {128, 128}, {255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_Image source, destination;
    MakeGreyRow(source, 24, c.greys);
    ASSERT_TRUE(destination.Create(source.GetWidth(), 1, 8, nullptr, false));
    CDW_ImageFilterBlackWhite filter;
    filter.SetThreshold(c.threshold);
    filter.SetDitherMethod(c.method);
    ASSERT_TRUE(filter.Convert(source, destination));
    EXPECT_EQ(FirstBytes(destination), c.expected);
  }
}

TEST(BlackWhiteFilter, ARectangleGoesIntoAnEightBitImageOfItsSize) {
  CDW_Image source;
  ASSERT_TRUE(source.Create(4, 3, 32, nullptr, false));
  for (int i = 0; i < 12; ++i)
    for (int b = 0; b < 4; ++b) source.GetPixels()[i * 4 + b] = std::uint8_t(i % 2 ? 200 : 10);
  CDW_ImageFilterBlackWhite filter;
  // The right and bottom edges are exclusive, so this covers 4 - 1 = 3 columns and 3 - 1 = 2 rows,
  // matching the 3 x 2 destination.
  const TDW_PixelRect rect{1, 1, 4, 3};
  CDW_Image destination;
  ASSERT_TRUE(destination.Create(3, 2, 8, nullptr, false));
  ASSERT_TRUE(filter.Convert(source, destination, &rect));
  // Pixel index 5 (x 1, y 1) is odd, so the rows start white.
  EXPECT_EQ(FirstBytes(destination), (std::vector<int>{255, 0, 255, 255, 0, 255}));
}

TEST(BlackWhiteFilter, UnsupportedImagesAreRefusedAndLeftAlone) {
  // The image class makes only 8, 24 and 32 bits; an image never created has depth 0.
  CDW_ImageFilterBlackWhite filter;
  CDW_Image source, unset, destination, wider;
  ASSERT_TRUE(source.Create(2, 1, 24, nullptr, false));
  // Grey 200 would come out as 255, so a conversion that went ahead would visibly replace the 9s.
  std::fill_n(source.GetPixels(), source.GetByteLength(), 200);
  ASSERT_TRUE(destination.Create(2, 1, 8, nullptr, false));
  ASSERT_TRUE(wider.Create(3, 1, 8, nullptr, false));
  std::fill_n(destination.GetPixels(), 2, 9);
  std::fill_n(wider.GetPixels(), 3, 9);
  EXPECT_FALSE(filter.Convert(unset, destination));
  EXPECT_FALSE(filter.Convert(source, unset));
  EXPECT_FALSE(filter.Convert(source, wider));
  // Its size, 2 x 1, matches the destination, so the refusal comes from the right edge 3 lying
  // beyond the source width 2.
  const TDW_PixelRect outside{1, 0, 3, 1};
  EXPECT_FALSE(filter.Convert(source, destination, &outside));
  EXPECT_EQ(FirstBytes(destination), (std::vector<int>{9, 9}));
  EXPECT_EQ(FirstBytes(wider), (std::vector<int>{9, 9, 9}));
}

TEST(BlackWhiteFilter, ApplyThresholdsOnlyTwentyFourBitImages) {
  CDW_ImageFilterBlackWhite blackWhite;
  CDW_ImageFilterHalftone halftone;  // threshold 100
  CDW_Image image;
  // No threshold is set here, so the greys sit on either side of the default 127.
  MakeGreyRow(image, 24, {128, 127});
  ASSERT_TRUE(blackWhite.Apply(image));
  EXPECT_EQ(std::vector<int>(image.GetPixels(), image.GetPixels() + 6),
            (std::vector<int>{255, 255, 255, 0, 0, 0}));

  // (100, 100, 101): the mean 100 is not above 100.
  ASSERT_TRUE(image.Create(1, 1, 24, nullptr, false));
  // The sum is 301, and 301 / 3 is 100 in whole numbers; a fractional mean of 100.33 would have
  // passed the threshold.
  image.GetPixels()[0] = 100, image.GetPixels()[1] = 100, image.GetPixels()[2] = 101;
  ASSERT_TRUE(halftone.Apply(image));
  EXPECT_EQ(std::vector<int>(image.GetPixels(), image.GetPixels() + 3), (std::vector<int>{0, 0, 0}));

  // Convert accepts 32-bit sources, but Apply must refuse them and leave all 8 bytes, alpha
  // included, as they were.
  CDW_Image rgba;
  MakeGreyRow(rgba, 32, {200, 10});
  const std::vector<int> before(rgba.GetPixels(), rgba.GetPixels() + 8);
  EXPECT_FALSE(blackWhite.Apply(rgba));
  EXPECT_FALSE(halftone.Apply(rgba));
  EXPECT_EQ(std::vector<int>(rgba.GetPixels(), rgba.GetPixels() + 8), before);
}

TEST(BlackWhiteFilter, ThresholdIsASettingWithEvents) {
  CDW_ImageFilterBlackWhite filter;
  blackWhiteEvents = 0;
  filter.GetChangeEvent().Add(&CountBlackWhiteEvent);
  // 127 is already the default and the second 40 repeats the current value, so just the change
  // from 127 to 40 raises the event.
  filter.SetThreshold(127);
  filter.SetThreshold(40);
  filter.SetThreshold(40);
  EXPECT_EQ(blackWhiteEvents, 1);
  filter.SetDitherMethod(3);
  // The clone comes back as a base pointer that the caller must delete, hence the unique_ptr.
  std::unique_ptr<CDW_ImageFilter> copy(filter.Clone());
  auto* clone = dynamic_cast<CDW_ImageFilterBlackWhite*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetThreshold(), 40);
  // The clone keeps the threshold but not the dither method, which is back at 0 although 3 was set
  // above.
  EXPECT_EQ(clone->GetDitherMethod(), 0);
  EXPECT_EQ(clone->GetName(), "Black & White");
}

TEST(HalftoneFilter, ModesDitherToBlackAndWhite) {
  CDW_Image ramp;
  MakeRamp(ramp);
  struct Case {
    const char* what;
    int mode, kernelKind, blackWhiteMethod;
  };
  // Kernel kinds and method numbers run in different orders: kind 1 pairs with method 4 and kind 2
  // with method 3.
  const Case cases[] = {
      {"ordered", 0, 0, 1},
      {"Floyd", 1, 0, 2},
      {"Stucki", 1, 1, 4},
      {"Jarvis", 1, 2, 3},
      {"unknown kernel kind diffuses with Floyd", 1, 9, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The source stays at 24 bits while the destination depth varies, so each mode is checked
    // writing every depth.
    for (int bits : {8, 24, 32}) {
      SCOPED_TRACE(bits);
      CDW_ImageFilterHalftone halftone;
      halftone.SetMode(c.mode);
      halftone.SetKernelKind(c.kernelKind);
      halftone.SetOrderedPattern(2);
      halftone.SetMatrixSize(4);
      CDW_Image destination;
      ASSERT_TRUE(destination.Create(16, 16, bits, nullptr, false));
      ASSERT_TRUE(halftone.Convert(ramp, destination));
      // Never a copy of the source: only black and white, and both of them.
      const std::vector<int> values = FirstBytes(destination);
      EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](int v) { return v == 0 || v == 255; }));
      // An all-black or all-white result would pass the check above, so both colours must also be
      // present.
      EXPECT_NE(std::count(values.begin(), values.end(), 0), 0);
      EXPECT_NE(std::count(values.begin(), values.end(), 255), 0);
      // The same conversion as the black-and-white filter with threshold 100.
      CDW_ImageFilterBlackWhite blackWhite;
      blackWhite.SetThreshold(100);
      blackWhite.SetDitherMethod(c.blackWhiteMethod);
      // Pattern and matrix size must equal those given to the halftone filter, or the ordered case
      // would not be comparable.
      blackWhite.SetOrderedPattern(2);
      blackWhite.SetMatrixSize(4);
      CDW_Image expected;
      ASSERT_TRUE(expected.Create(16, 16, bits, nullptr, false));
      ASSERT_TRUE(blackWhite.Convert(ramp, expected));
      EXPECT_EQ(values, FirstBytes(expected));
    }
  }
}

TEST(HalftoneFilter, UnknownModesWriteNothing) {
  CDW_Image ramp;
  MakeRamp(ramp);
  // These values lie just outside the valid modes 0 and 1. Unlike an unknown kernel kind, which
  // falls back to Floyd, an unknown mode makes Convert fail.
  for (int mode : {-1, 2}) {
    SCOPED_TRACE(mode);
    CDW_ImageFilterHalftone halftone;
    halftone.SetMode(mode);
    CDW_Image destination;
    ASSERT_TRUE(destination.Create(16, 16, 24, nullptr, false));
    std::fill_n(destination.GetPixels(), destination.GetByteLength(), 9);
    EXPECT_FALSE(halftone.Convert(ramp, destination));
    EXPECT_EQ(destination.GetPixels()[100], 9);
  }
  CDW_ImageFilterHalftone halftone;
  // Mode and kernel kind are both valid here, so the refusals below are due to the uncreated
  // images.
  halftone.SetMode(1);
  halftone.SetKernelKind(2);
  CDW_Image unset, destination;
  ASSERT_TRUE(destination.Create(16, 16, 8, nullptr, false));
  std::fill_n(destination.GetPixels(), destination.GetByteLength(), 9);
  EXPECT_FALSE(halftone.Convert(unset, destination));
  EXPECT_FALSE(halftone.Convert(ramp, unset));
  EXPECT_EQ(destination.GetPixels()[0], 9);
  std::unique_ptr<CDW_ImageFilter> copy(halftone.Clone());
  auto* clone = dynamic_cast<CDW_ImageFilterHalftone*>(copy.get());
  ASSERT_NE(clone, nullptr);
  // Mode 1 was set on the original, so 0 shows that cloning does not carry the mode over.
  EXPECT_EQ(clone->GetMode(), 0);
  EXPECT_EQ(clone->GetThreshold(), 100);
}
