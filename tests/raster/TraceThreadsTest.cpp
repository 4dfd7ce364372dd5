// Tracing on several threads: a page shaped like a scanned sheet (text, line art, a halftoned
// picture, discs and rings), in black and white and in colour, must trace to the very same shape,
// contour for contour and bit for bit, and the very same SVG bytes, whatever the thread count; and
// the work spreader must cover every index once and pass an exception on.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "raster/filters/TDW_PaletteColorList.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/CDW_TraceBitmap4Color.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceParallel.h"
#include "tests/raster/TracePageSupport.h"
#include "tests/support/TempDir.h"

namespace {

// A sheet drawn with cairo in shades of grey: paragraphs of text in three sizes, a frame and
// diagonal hairlines, discs and rings, and a grey ramp halftoned into dots of every size (many
// small contours and pixels meeting at corners, where the turn policy decides).
struct Sheet {
  int width = 0, height = 0;
  std::vector<std::uint8_t> grey;  // one byte a pixel, rows top down
};

Sheet DrawSheet(int width, int height) {
  Sheet sheet{width, height, {}};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  const char* words[] = {"Cut", "the",       "vinyl",      "along", "traced", "outlines,", "weed",
                         "and", "transfer;", "0123456789", "@&%$#", "QUARTZ", "jigsaw",    "Oboe"};
  double y = 60;
  int word = 0;
  for (const double size : {34.0, 18.0, 11.0}) {
    cairo_set_font_size(cr, size);
    for (int line = 0; line < 7; ++line, y += size * 1.4) {
      double x = 40;
      while (x < width * 0.62) {
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, words[word % 14]);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, words[word % 14], &extents);
        x += extents.x_advance + size * 0.4;
        ++word;
      }
    }
  }
  cairo_set_line_width(cr, 1.3);
  cairo_rectangle(cr, 20.5, 20.5, width - 41, height - 41);
  for (int i = 0; i < 12; ++i) {
    cairo_move_to(cr, width * 0.66, 40 + i * 9.0);
    cairo_line_to(cr, width - 40, 90 + i * 13.0);
  }
  cairo_stroke(cr);
  for (int i = 0; i < 40; ++i) {
    const double cx = width * 0.68 + (i % 5) * 44, cy = height * 0.3 + (i / 5) * 40, r = 6 + (i * 7) % 14;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    if (i % 2 == 1) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_arc(cr, cx, cy, r * 0.55, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
    }
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  sheet.grey.resize(static_cast<std::size_t>(width) * height);
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      const unsigned char* p = data + static_cast<std::size_t>(py) * stride + px * 4;
      sheet.grey[static_cast<std::size_t>(py) * width + px] =
          static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
    }
  cairo_surface_destroy(surface);
  // The halftoned ramp in the lower half: a dot per 6-pixel cell, growing across the page.
  for (int py = height / 2; py < height - 30; ++py)
    for (int px = 30; px < width - 30; ++px) {
      const double level = static_cast<double>(px - 30) / (width - 60);
      const double cx = (px / 6) * 6 + 3, cy = (py / 6) * 6 + 3;
      const double r = 3.6 * std::sqrt(level) + 0.2 * std::sin(py * 0.05);
      if ((px + 0.5 - cx) * (px + 0.5 - cx) + (py + 0.5 - cy) * (py + 0.5 - cy) <= r * r)
        sheet.grey[static_cast<std::size_t>(py) * width + px] = 0;
    }
  return sheet;
}

// The sheet in black and white, as the trace dialog's black-and-white filter hands it over.
std::vector<std::uint8_t> Threshold(const Sheet& sheet) {
  std::vector<std::uint8_t> out(sheet.grey.size());
  std::transform(sheet.grey.begin(), sheet.grey.end(), out.begin(),
                 [](std::uint8_t v) { return static_cast<std::uint8_t>(v < 128 ? 0 : 255); });
  return out;
}

struct Traced {
  std::int32_t code = -99;
  std::unique_ptr<CDW_KoltObject> result;
  std::string svg;
};

Traced TraceSheet(const std::vector<std::uint8_t>& pixels, int width, int height, int threads,
                  const TDW_TraceParams& settings, const kolt::test::TempDir& dir) {
  const std::string svg = dir.File("threads-" + std::to_string(threads) + ".svg");
  CDW_TraceBitmap4 tracer;
  tracer.SetThreadCount(threads);
  Traced out;
  out.code = tracer.TracePixels(pixels.data(), width, height, 8, width, CDW_FilePath(svg.c_str()), settings);
  out.result.reset(tracer.GetResult());
  out.svg = kolt::test::ReadFileBytes(svg);
  return out;
}

TEST(TraceThreads, SheetTracesAlikeOnAnyNumberOfThreads) {
  const Sheet sheet = DrawSheet(827, 1169);  // A4 at 100 dpi
  const std::vector<std::uint8_t> pixels = Threshold(sheet);
  kolt::test::TempDir dir;
  struct Case {
    const char* name;
    int turnPolicy;
    int optimizeCurves;
    double resolution;
    std::vector<int> threads;
  };
  for (const Case& c :
       {Case{"defaults", -1, 1, 72, {3, 0}}, Case{"random turns, no optimising", 6, 0, 72, {5}},
        Case{"majority turns at 300 dpi", 5, 1, 300, {2}}}) {
    SCOPED_TRACE(c.name);
    TDW_TraceParams settings;
    settings.writeSvgFile = 1;
    if (c.turnPolicy >= 0) settings.turnPolicy = c.turnPolicy;
    settings.optimizeCurves = c.optimizeCurves;
    settings.resolution = c.resolution;
    const Traced one = TraceSheet(pixels, sheet.width, sheet.height, 1, settings, dir);
    ASSERT_EQ(one.code, CDW_TraceBitmap4::kTraceOk);
    ASSERT_NE(one.result, nullptr);
    // A page, not a toy: thousands of contours, so that every thread gets many runs of them.
    ASSERT_GT(one.result->GetPathList()->PathCount(), 2000);
    ASSERT_GT(one.svg.size(), 100000u);
    for (const int threads : c.threads) {
      SCOPED_TRACE("threads " + std::to_string(threads));
      const Traced many = TraceSheet(pixels, sheet.width, sheet.height, threads, settings, dir);
      ASSERT_EQ(many.code, CDW_TraceBitmap4::kTraceOk);
      EXPECT_TRUE(tracetest::SameObjectTree(one.result.get(), many.result.get()));
      EXPECT_TRUE(one.svg == many.svg) << "the SVG pages differ";
    }
  }
}

TEST(TraceThreads, SmallAndEmptyPicturesTraceAlike) {
  kolt::test::TempDir dir;
  TDW_TraceParams settings;
  settings.writeSvgFile = 1;
  // No ink, one pixel, all ink, and a few contours (fewer than one thread's run).
  const int width = 40, height = 30;
  std::vector<std::vector<std::uint8_t>> pictures(4, std::vector<std::uint8_t>(width * height, 255));
  pictures[1][15 * width + 20] = 0;
  std::fill(pictures[2].begin(), pictures[2].end(), 0);
  for (int y = 5; y < 25; ++y)
    for (int x = 3; x < 37; ++x)
      if ((x / 6 + y / 6) % 2 == 0) pictures[3][y * width + x] = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE("picture " + std::to_string(i));
    const Traced one = TraceSheet(pictures[i], width, height, 1, settings, dir);
    const Traced many = TraceSheet(pictures[i], width, height, 6, settings, dir);
    ASSERT_EQ(one.code, CDW_TraceBitmap4::kTraceOk);
    ASSERT_EQ(many.code, CDW_TraceBitmap4::kTraceOk);
    EXPECT_TRUE(tracetest::SameObjectTree(one.result.get(), many.result.get()));
    EXPECT_EQ(one.svg, many.svg);
  }
}

// The sheet in colours: the grey levels fall into six bands, each a palette colour.
void ColourSheet(const Sheet& sheet, CDW_Image& image) {
  static const std::uint8_t bands[6][3] = {{10, 10, 10},  {200, 30, 40},  {30, 160, 60},
                                           {40, 60, 210}, {230, 210, 40}, {255, 255, 255}};
  ASSERT_TRUE(image.Create(sheet.width, sheet.height, 24, nullptr, false));
  std::uint8_t* px = image.GetPixels();
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      // Bands follow the grey and, across the page, its position: every colour meets every other.
      const int band =
          (sheet.grey[static_cast<std::size_t>(y) * sheet.width + x] / 64 + x / 300 + y / 450) % 6;
      std::copy(bands[band], bands[band] + 3, px);
      px += 3;
    }
  auto* palette = new TDW_Palette();
  for (const auto& band : bands) {
    auto record = std::make_unique<TDW_PaletteColor>();
    record->red = band[0];
    record->green = band[1];
    record->blue = band[2];
    palette->push_back(std::move(record));
  }
  image.SetPalette(palette);
}

TEST(TraceThreads, ColourSheetTracesAlikeOnAnyNumberOfThreads) {
  const Sheet sheet = DrawSheet(620, 877);  // A4 at 75 dpi
  CDW_Image image;
  ColourSheet(sheet, image);
  kolt::test::TempDir dir;
  for (const int stack : {1, 0}) {
    SCOPED_TRACE(stack != 0 ? "stacked" : "side by side");
    TDW_TraceParams settings;
    settings.SelectAllPaletteColors();
    settings.stackLayers = stack;
    settings.removeBackground = 0;
    settings.paletteSelection[2] = 0;  // a colour left out: the later layers move up
    settings.writeSvgFile = 1;
    std::unique_ptr<CDW_KoltObject> first;
    std::string firstSvg;
    // 2 threads: waves of two layers and a lone last one; 4: a full wave and a part one.
    for (const int threads : {1, 2, 4, 0}) {
      SCOPED_TRACE("threads " + std::to_string(threads));
      const std::string svg = dir.File("colour-" + std::to_string(threads) + ".svg");
      CDW_TraceBitmap4Color tracer;
      tracer.SetThreadCount(threads);
      ASSERT_EQ(tracer.TraceImage(image, CDW_FilePath(svg.c_str()), settings), CDW_TraceBitmap4::kTraceOk);
      std::unique_ptr<CDW_KoltObject> group(tracer.GetResult());
      ASSERT_NE(group, nullptr);
      ASSERT_EQ(group->GetChildCount(), 5);
      const std::string text = kolt::test::ReadFileBytes(svg);
      if (threads == 1) {
        first = std::move(group);
        firstSvg = text;
        continue;
      }
      EXPECT_TRUE(tracetest::SameObjectTree(first.get(), group.get()));
      EXPECT_TRUE(firstSvg == text) << "the SVG pages differ";
    }
  }
}

TEST(TraceThreads, SpreaderCoversEveryIndexOnceInRuns) {
  struct Case {
    std::size_t count;
    int threads;
    std::size_t grain;
  };
  for (const Case& c : {Case{0, 4, 8}, Case{1, 4, 8}, Case{7, 4, 8}, Case{1000, 4, 8}, Case{1000, 1, 8},
                        Case{999, 16, 1}, Case{65, 3, 64}, Case{50, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.count) + " on " + std::to_string(c.threads) + " by " +
                 std::to_string(c.grain));
    std::vector<std::atomic<int>> seen(c.count);
    std::atomic<bool> badRun{false};
    TraceParallelFor(c.count, c.threads, c.grain, [&](std::size_t begin, std::size_t end) {
      // Runs start on a multiple of the grain and hold at most grain indices.
      const std::size_t grain = std::max<std::size_t>(c.grain, 1);
      if (begin % grain != 0 || end <= begin || end - begin > grain || end > c.count) badRun = true;
      for (std::size_t i = begin; i < end; ++i) ++seen[i];
    });
    EXPECT_FALSE(badRun);
    for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(seen[i].load(), 1) << "index " << i;
  }
  EXPECT_EQ(TraceThreadCount(5), 5);
  EXPECT_GE(TraceThreadCount(0), 1);
}

TEST(TraceThreads, SpreaderPassesAnExceptionOnAfterEveryThreadEnded) {
  std::atomic<int> running{0};
  EXPECT_THROW(TraceParallelFor(400, 4, 1,
                                [&](std::size_t begin, std::size_t) {
                                  ++running;
                                  if (begin == 37) throw std::runtime_error("run 37");
                                  --running;
                                }),
               std::runtime_error);
  // Only the failed run is left counted: every other run that started also ended.
  EXPECT_EQ(running.load(), 1);
}

}  // namespace
