// The engrave raster filter's span rows give the very bytes of converting the drawn bands whole,
// for every dither method and level count, across band seams, over mostly clear rows (where the
// span rows skip work) and when a band in the middle is converted the plain way.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "base/image/CDW_Image.h"
#include "engrave/raster/CDW_KoltEngraveImageFilterGrayscale.h"

namespace {

constexpr int kSpanTestWidth = 301;
constexpr int kSpanTestBand = 23;
constexpr int kSpanTestBands = 4;

struct SpanTestCase {
  const char* name;
  int method;
  int levels;
  int matrix;
  int pattern;
};

// Rows of opaque spans: a few stretches of one grey each, some rows empty, greys 0..255.
std::vector<std::vector<TDW_KoltGreySpan>> SpanTestRows(int rows, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::vector<TDW_KoltGreySpan>> result(static_cast<std::size_t>(rows));
  for (auto& row : result) {
    if (random() % 4 == 0) continue;
    int x = static_cast<int>(random() % 40);
    while (x < kSpanTestWidth) {
      TDW_KoltGreySpan span;
      span.begin = x;
      span.end = std::min(kSpanTestWidth, x + 1 + static_cast<int>(random() % 60));
      const int kind = static_cast<int>(random() % 5);
      span.grey = static_cast<std::uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : random() % 256);
      row.push_back(span);
      x = span.end + static_cast<int>(random() % 90);
    }
  }
  return result;
}

// The band as it is drawn: opaque grey pixels in the spans, clear ones elsewhere.
void SpanTestBand(const std::vector<std::vector<TDW_KoltGreySpan>>& rows, int band, CDW_Image& image) {
  ASSERT_TRUE(image.Create(kSpanTestWidth, kSpanTestBand, 32, nullptr, false));
  std::fill(image.GetPixels(), image.GetPixels() + image.GetByteLength(), 0);
  for (int y = 0; y < kSpanTestBand; ++y) {
    for (const TDW_KoltGreySpan& span : rows[static_cast<std::size_t>(band * kSpanTestBand + y)]) {
      for (int x = span.begin; x < span.end; ++x) {
        unsigned char* p = image.GetPixels() + static_cast<std::size_t>(y) * image.GetRowBytes() + x * 4;
        p[0] = p[1] = p[2] = span.grey;
        p[3] = 255;
      }
    }
  }
}

void SpanTestSetUp(CDW_KoltEngraveImageFilterGrayscale& filter, const SpanTestCase& c) {
  filter.SetKernel(0);
  filter.SetGreyLevels(c.levels);
  filter.SetDitherMethod(c.method);
  filter.SetMatrixSize(c.matrix);
  filter.SetOrderedPattern(c.pattern);
  filter.SetSize(kSpanTestWidth, kSpanTestBand * kSpanTestBands - 5);
}

TEST(RasterSpanRowsTest, SpanRowsMatchWholeBandConversion) {
  const SpanTestCase cases[] = {
      {"plain two levels", 0, 2, 0, 0},     {"plain grey", 0, 255, 0, 0},
      {"ordered", 1, 2, 8, 0},              {"ordered other pattern", 1, 2, 4, 1},
      {"Floyd-Steinberg", 2, 2, 0, 0},      {"Floyd-Steinberg four levels", 2, 4, 0, 0},
      {"method 3", 3, 2, 0, 0},             {"method 4", 4, 2, 0, 0},
      {"method outside the range", 9, 2, 0, 0},
  };
  const auto rows = SpanTestRows(kSpanTestBand * kSpanTestBands, 77);
  for (const SpanTestCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int plainBand = -1; plainBand < kSpanTestBands; plainBand += 2) {
      SCOPED_TRACE(plainBand);
      CDW_KoltEngraveImageFilterGrayscale whole, spans;
      SpanTestSetUp(whole, c);
      SpanTestSetUp(spans, c);
      for (int band = 0; band < kSpanTestBands; ++band) {
        CDW_Image drawn, expected, got;
        SpanTestBand(rows, band, drawn);
        ASSERT_TRUE(expected.Create(kSpanTestWidth, kSpanTestBand, 8, nullptr, false));
        ASSERT_TRUE(got.Create(kSpanTestWidth, kSpanTestBand, 8, nullptr, false));
        std::fill(expected.GetPixels(), expected.GetPixels() + expected.GetByteLength(), 255);
        std::fill(got.GetPixels(), got.GetPixels() + got.GetByteLength(), 255);
        ASSERT_TRUE(whole.Convert(drawn, expected, nullptr));
        if (band == plainBand) {
          // One band the plain way in between: the span rows go on from its errors.
          ASSERT_TRUE(spans.Convert(drawn, got, nullptr));
        } else {
          spans.BeginSpanRows();
          for (int y = 0; y < kSpanTestBand; ++y) {
            const auto& row = rows[static_cast<std::size_t>(band * kSpanTestBand + y)];
            spans.ConvertSpanRow(row.data(), row.size(), got.GetPixels() + static_cast<std::size_t>(y) * got.GetRowBytes());
          }
          spans.EndSpanRows();
        }
        for (int y = 0; y < kSpanTestBand; ++y) {
          const unsigned char* e = expected.GetPixels() + static_cast<std::size_t>(y) * expected.GetRowBytes();
          const unsigned char* g = got.GetPixels() + static_cast<std::size_t>(y) * got.GetRowBytes();
          ASSERT_EQ(std::vector<unsigned char>(e, e + kSpanTestWidth), std::vector<unsigned char>(g, g + kSpanTestWidth))
              << "band " << band << " row " << y;
        }
        EXPECT_EQ(whole.GetRowCount(), spans.GetRowCount());
      }
    }
  }
}

}  // namespace
