// The one-colour tracer's ink cut on pictures in memory, word by word against the rule pixel by
// pixel: red + green + blue at most 3 x 255 x threshold is ink, the picture's bottom row is the
// bitmap's row 0. Rows of 32-bit pixels mix runs of white, black and pure colours (whole words
// decided at once) with scattered colours (decided four pixels at a time).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "raster/trace/CDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceBitmap.h"

namespace {

std::vector<uint8_t> MixedPicture(std::mt19937& random, int width, int height, int bytesPerPixel, int rowBytes) {
  std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes) * height, 0);
  std::uniform_int_distribution<int> byte(0, 255), kind(0, 9), run(1, 70);
  const uint32_t plain[] = {0xFFFFFF, 0x000000, 0x0000FF, 0x7F7F7F, 0x808080, 0xFF00FF};
  for (int y = 0; y < height; ++y) {
    uint8_t* row = pixels.data() + static_cast<size_t>(y) * rowBytes;
    for (int x = 0; x < width;) {
      const int k = kind(random);
      const int n = std::min(width - x, k < 6 ? run(random) : 1);
      const uint32_t colour =
          k < 6 ? plain[k] : static_cast<uint32_t>(byte(random) | byte(random) << 8 | byte(random) << 16);
      for (int i = 0; i < n; ++i, ++x)
        for (int c = 0; c < bytesPerPixel; ++c)
          row[static_cast<size_t>(x) * bytesPerPixel + c] =
              static_cast<uint8_t>(c < 3 ? colour >> (8 * c) : static_cast<uint32_t>(byte(random)));
    }
  }
  return pixels;
}

TEST(TraceThreshold, PicturesInMemoryAreCutPixelByPixel) {
  std::mt19937 random(5);
  const int widths[] = {1, 31, 32, 33, 64, 100, 257};
  const double thresholds[] = {-0.1, 0.0, 0.2, 0.5, 0.6667, 0.999, 1.0, 1.5};
  for (int bytesPerPixel : {4, 3, 1}) {
    for (int width : widths) {
      const int height = 9;
      const int rowBytes = width * bytesPerPixel + 3 * (width % 2);
      const std::vector<uint8_t> pixels = MixedPicture(random, width, height, bytesPerPixel, rowBytes);
      for (double threshold : thresholds) {
        SCOPED_TRACE(std::to_string(bytesPerPixel) + " bytes, width " + std::to_string(width) + ", threshold " +
                     std::to_string(threshold));
        TDW_TraceBitmap bitmap;
        ASSERT_EQ(ReadTracePixels(pixels.data(), width, height, 8 * bytesPerPixel, rowBytes, threshold, bitmap),
                  kTraceBmpOk);
        ASSERT_EQ(bitmap.width, width);
        ASSERT_EQ(bitmap.height, height);
        int wrong = 0;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) {
            const uint8_t* p = pixels.data() + static_cast<size_t>(height - 1 - y) * rowBytes +
                               static_cast<size_t>(x) * bytesPerPixel;
            const int sum = bytesPerPixel == 1 ? 3 * p[0] : p[0] + p[1] + p[2];
            if (bitmap.Get(x, y) != (sum <= 3.0 * 255.0 * threshold)) ++wrong;
          }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

}  // namespace
