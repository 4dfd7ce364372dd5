/*
 * Checks image scaling on pixel rows small enough to work out by hand. BuildTentWeights gives each
 * target position a range of source positions with weights, and ResamplePixels applies such
 * weights across and down. The tests look at the weights first, then at the rounded bytes for each
 * direction, pixel depth and refused request.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/image/ImageResampler.h"

namespace {

// Takes ownership of the returned array and turns a refusal, which is null, into an empty vector.
std::vector<unsigned char> Resample(const std::vector<unsigned char>& in, int w, int h, int dw, int dh, int depth) {
  std::unique_ptr<unsigned char[]> out(ResamplePixels(in.data(), w, h, dw, dh, depth));
  if (!out) return {};
  return std::vector<unsigned char>(out.get(), out.get() + static_cast<std::size_t>(dw) * dh * (depth / 8));
}

TEST(ResamplerTest, HalvingUsesATentOfThreeColumns) {
  // Target size first, then source size: 4 columns made from 8.
  const TDW_ResampleTable table = BuildTentWeights(4, 8);
  ASSERT_EQ(table.count, 4);
  // At a ratio of 2 the tent reaches 2 columns to either side, so 2 + 1 + 2.
  EXPECT_EQ(table.taps, 5);
  const TDW_ResampleEntry& edge = table.entries[0];
  EXPECT_EQ(edge.first, 0);
  // The left half of the tent falls outside the image. The remaining 0.5 and 0.25 are divided by
  // their sum of 0.75 to add up to 1 again.
  EXPECT_NEAR(edge.weights[0], 2.0 / 3, 1e-12);
  EXPECT_NEAR(edge.weights[1], 1.0 / 3, 1e-12);
  EXPECT_NEAR(edge.weights[2], 0.0, 1e-12);
  for (int i = 1; i < 4; ++i) {
    const TDW_ResampleEntry& entry = table.entries[static_cast<std::size_t>(i)];
    for (int p = entry.first; p <= entry.last; ++p) {
      // Target i is centred on source column 2i: for i = 2, column 4 gets 0.5, columns 3 and 5 get
      // 0.25.
      const double expected = p == 2 * i ? 0.5 : (p == 2 * i - 1 || p == 2 * i + 1) ? 0.25 : 0.0;
      EXPECT_NEAR(entry.weights[static_cast<std::size_t>(p - entry.first)], expected, 1e-12) << i << " " << p;
    }
  }
  // Results are rounded to nearest: 13.33 gives 13, and the last sum of 232.5 gives 233.
  const std::vector<unsigned char> row = {0, 40, 80, 120, 160, 200, 240, 250};
  // 2/3*0 + 1/3*40; 0.25*40 + 0.5*80 + 0.25*120; ...; 0.25*200 + 0.5*240 + 0.25*250
  EXPECT_EQ(Resample(row, 8, 1, 4, 1, 8), (std::vector<unsigned char>{13, 80, 160, 233}));
}

TEST(ResamplerTest, DoublingInterpolatesAndKeepsTheEnds) {
  // Target i lies at source position i / 2, so odd ones are midpoints: 10 and 20 give 15. The last
  // would lie at 3.5 and has just the final pixel to draw on, so 100 repeats.
  const std::vector<unsigned char> column = {10, 20, 60, 100};
  // As a column, so the vertical pass is the one under test.
  EXPECT_EQ(Resample(column, 1, 4, 1, 8, 8), (std::vector<unsigned char>{10, 15, 20, 40, 60, 80, 100, 100}));
  EXPECT_EQ(Resample(column, 4, 1, 8, 1, 8), (std::vector<unsigned char>{10, 15, 20, 40, 60, 80, 100, 100}));
}

TEST(ResamplerTest, ChannelsAreResampledAlike) {
  // Two 32-bit pixels: every byte, alpha included, follows the same weights.
  const std::vector<unsigned char> pixels = {0, 100, 200, 0, 100, 200, 0, 255};
  // The second pixel is the midpoint of both; its alpha is 127.5, rounded to 128.
  EXPECT_EQ(Resample(pixels, 2, 1, 4, 1, 32),
            (std::vector<unsigned char>{0, 100, 200, 0, 50, 150, 100, 128, 100, 200, 0, 255, 100, 200, 0, 255}));
  const std::vector<unsigned char> rgb = {7, 8, 9};
  EXPECT_EQ(Resample(rgb, 1, 1, 3, 2, 24), (std::vector<unsigned char>{7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9}));
}

TEST(ResamplerTest, RefusesNothingToDoAndImpossibleSizes) {
  const std::vector<unsigned char> pixels(12, 1);
  // An unchanged size also gives null, so callers must not read null as an error alone.
  EXPECT_EQ(ResamplePixels(pixels.data(), 2, 2, 2, 2, 24), nullptr);
  EXPECT_EQ(ResamplePixels(pixels.data(), 2, 2, 0, 2, 24), nullptr);
  EXPECT_EQ(ResamplePixels(pixels.data(), 2, 2, -3, 2, 24), nullptr);
  EXPECT_EQ(ResamplePixels(pixels.data(), 2, 2, 4, 4, 16), nullptr);
  // The result would need 3 * 2^40 bytes, far beyond 32-bit arithmetic.
  EXPECT_EQ(ResamplePixels(pixels.data(), 2, 2, 1 << 20, 1 << 20, 24), nullptr);
  EXPECT_EQ(ResamplePixels(nullptr, 2, 2, 4, 4, 24), nullptr);
}

TEST(ResamplerTest, ShrinkingAFlatImageKeepsItsValue) {
  // Uneven ratios expose weights that do not add up to 1: even a small shortfall could turn 173
  // into 172.
  const std::vector<unsigned char> flat(97 * 61 * 3, 173);
  const std::vector<unsigned char> small = Resample(flat, 97, 61, 13, 7, 24);
  ASSERT_EQ(small.size(), 13u * 7u * 3u);
  for (unsigned char value : small) EXPECT_EQ(value, 173);
}

}  // namespace
