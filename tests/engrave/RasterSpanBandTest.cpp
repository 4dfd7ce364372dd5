// Whole bands of span rows at once give the very bytes and row count of converting the drawn
// bands whole: for every dither method, rows as narrow as one column or wider than a vector
// step, bands of any height (not a multiple of eight rows), a raster that ends inside a band,
// dots at both edges, dense and sparse rows, and a band converted the plain way in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "base/image/CDW_Image.h"
#include "engrave/raster/CDW_KoltEngraveImageFilterGrayscale.h"

namespace {

struct SpanBandCase {
  const char* name;
  int method;
  int levels;
  int width;
  int bandRows;
  int bands;
  int rasterRows;  // may end inside the last band
  int density;     // percent of rows with spans
};

using SpanBandRows = std::vector<std::vector<TDW_KoltGreySpan>>;

// Stretches of one grey each, many at column 0 or reaching the last column, greys 0..255 with
// black, white and the middle greys that diffuse the most.
SpanBandRows SpanBandMakeRows(const SpanBandCase& c, std::uint32_t seed) {
  std::mt19937 random(seed);
  SpanBandRows rows(static_cast<std::size_t>(c.bandRows * c.bands));
  for (auto& row : rows) {
    if (static_cast<int>(random() % 100) >= c.density) continue;
    int x =
        random() % 3 == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(std::max(1, c.width / 4)));
    while (x < c.width) {
      TDW_KoltGreySpan span;
      span.begin = x;
      span.end = random() % 5 == 0 ? c.width : std::min(c.width, x + 1 + static_cast<int>(random() % 200));
      const int kind = static_cast<int>(random() % 6);
      span.grey = static_cast<std::uint8_t>(kind == 0   ? 0
                                            : kind == 1 ? 255
                                            : kind == 2 ? 127 + random() % 3
                                                        : random() % 256);
      row.push_back(span);
      x = span.end + static_cast<int>(random() % 150);
    }
  }
  return rows;
}

void SpanBandDraw(const SpanBandRows& rows, const SpanBandCase& c, int band, CDW_Image& image) {
  ASSERT_TRUE(image.Create(c.width, c.bandRows, 32, nullptr, false));
  std::fill(image.GetPixels(), image.GetPixels() + image.GetByteLength(), 0);
  for (int y = 0; y < c.bandRows; ++y) {
    for (const TDW_KoltGreySpan& span : rows[static_cast<std::size_t>(band * c.bandRows + y)]) {
      for (int x = span.begin; x < span.end; ++x) {
        unsigned char* p = image.GetPixels() + static_cast<std::size_t>(y) * image.GetRowBytes() + x * 4;
        p[0] = p[1] = p[2] = span.grey;
        p[3] = 255;
      }
    }
  }
}

void SpanBandSetUp(CDW_KoltEngraveImageFilterGrayscale& filter, const SpanBandCase& c) {
  filter.SetKernel(0);
  filter.SetGreyLevels(c.levels);
  filter.SetDitherMethod(c.method);
  filter.SetSize(c.width, c.rasterRows);
}

TEST(RasterSpanBandTest, WholeBandsMatchWholeBandConversion) {
  const SpanBandCase cases[] = {
      {"Floyd-Steinberg", 2, 2, 301, 23, 4, 87, 75},
      {"Floyd-Steinberg, bands of whole groups", 2, 2, 150, 16, 3, 48, 90},
      {"Floyd-Steinberg, raster ends mid band", 2, 2, 97, 40, 3, 101, 80},
      {"Floyd-Steinberg, dense wide rows", 2, 2, 1000, 24, 3, 72, 100},
      {"Floyd-Steinberg, sparse rows", 2, 2, 700, 32, 3, 96, 15},
      {"Floyd-Steinberg, groups of sixteen and eight rows, then single rows", 2, 2, 517, 61, 3, 170, 60},
      {"Floyd-Steinberg, one column", 2, 2, 1, 20, 3, 60, 80},
      {"Floyd-Steinberg, narrower than a group's skew", 2, 2, 13, 20, 3, 60, 80},
      {"Floyd-Steinberg, four levels", 2, 4, 301, 23, 3, 69, 75},
      {"Jarvis-Judice-Ninke", 3, 2, 301, 23, 3, 69, 75},
      {"Stucki", 4, 2, 301, 23, 3, 69, 75},
      {"ordered", 1, 2, 301, 23, 3, 69, 75},
      {"no dither", 0, 2, 301, 23, 3, 69, 75},
  };
  // The wide-vector path where the processor has one, then the plain path every machine runs.
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide vectors" : "plain");
    CDW_KoltEngraveImageFilterGrayscale::AllowWideVectors(wide);
    for (const SpanBandCase& c : cases) {
      SCOPED_TRACE(c.name);
      const SpanBandRows rows = SpanBandMakeRows(c, 1234);
      for (int plainBand = -1; plainBand < c.bands; plainBand += 2) {
        SCOPED_TRACE(plainBand);
        CDW_KoltEngraveImageFilterGrayscale whole, bands;
        SpanBandSetUp(whole, c);
        SpanBandSetUp(bands, c);
        for (int band = 0; band < c.bands; ++band) {
          CDW_Image drawn, expected, got;
          SpanBandDraw(rows, c, band, drawn);
          ASSERT_TRUE(expected.Create(c.width, c.bandRows, 8, nullptr, false));
          ASSERT_TRUE(got.Create(c.width, c.bandRows, 8, nullptr, false));
          std::fill(expected.GetPixels(), expected.GetPixels() + expected.GetByteLength(), 255);
          // Whatever an earlier band left in the picture is overwritten.
          std::fill(got.GetPixels(), got.GetPixels() + got.GetByteLength(), 7);
          ASSERT_TRUE(whole.Convert(drawn, expected, nullptr));
          if (band == plainBand) {
            std::fill(got.GetPixels(), got.GetPixels() + got.GetByteLength(), 255);
            ASSERT_TRUE(bands.Convert(drawn, got, nullptr));
          } else {
            std::vector<TDW_KoltGreySpan> spans;
            std::vector<std::size_t> starts{0};
            for (int y = 0; y < c.bandRows; ++y) {
              const auto& row = rows[static_cast<std::size_t>(band * c.bandRows + y)];
              spans.insert(spans.end(), row.begin(), row.end());
              starts.push_back(spans.size());
            }
            bands.ConvertSpanBand(spans.data(), starts.data(), c.bandRows, got.GetPixels(),
                                  static_cast<std::size_t>(got.GetRowBytes()));
          }
          for (int y = 0; y < c.bandRows; ++y) {
            const unsigned char* e =
                expected.GetPixels() + static_cast<std::size_t>(y) * expected.GetRowBytes();
            const unsigned char* g = got.GetPixels() + static_cast<std::size_t>(y) * got.GetRowBytes();
            ASSERT_EQ(std::vector<unsigned char>(e, e + c.width), std::vector<unsigned char>(g, g + c.width))
                << "band " << band << " row " << y;
          }
          EXPECT_EQ(whole.GetRowCount(), bands.GetRowCount());
        }
      }
    }
  }
  CDW_KoltEngraveImageFilterGrayscale::AllowWideVectors(true);
}

}  // namespace
