// The traced page handed to the SVG importer in parts against the page's SVG text: the path's
// operations must be exactly those the reader parses from the text, and the import the very same
// objects, on generated pictures of every kind of outline; and coverage masks read as the grey
// pictures they stand for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "formats/svg/TDW_SvgPathData.h"
#include "formats/svg/TDW_SvgTracedPage.h"
#include "raster/trace/CDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceParams.h"
#include "tests/raster/TracePageSupport.h"

namespace {

struct PagePicture {
  std::string name;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // four bytes a pixel, white background
};

PagePicture MakePicture(const std::string& name, int width, int height, unsigned seed,
                        bool (*ink)(int x, int y, int w, int h, std::mt19937& rng)) {
  PagePicture pic{name, width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4, 255)};
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (ink(x, y, width, height, rng))
        std::memset(pic.pixels.data() + (static_cast<size_t>(y) * width + x) * 4, 0, 3);
  return pic;
}

std::vector<PagePicture> PagePictures() {
  std::vector<PagePicture> out;
  // Round blobs with slanted bars and noise: curves, corners and straight runs at all angles.
  for (const int size : {9, 40, 97, 160})
    out.push_back(MakePicture("blobs " + std::to_string(size), size, size, 11u + size,
                              [](int x, int y, int w, int h, std::mt19937& rng) {
                                const int dx = x - w / 3, dy = y - h / 2;
                                return dx * dx + 2 * dy * dy < w * h / 9 || (x + 2 * y) % 23 < 5 || rng() % 13 == 0;
                              }));
  // Rings inside rings: holes, and islands inside the holes.
  out.push_back(MakePicture("nested rings", 150, 130, 3, [](int x, int y, int, int, std::mt19937&) {
    const int dx = x - 75, dy = y - 65;
    const int r2 = dx * dx + dy * dy;
    return (r2 < 60 * 60 && r2 > 45 * 45) || (r2 < 30 * 30 && r2 > 18 * 18) || r2 < 8 * 8;
  }));
  // One-pixel lines and lone pixels (the tracer's speckle size decides on them).
  out.push_back(MakePicture("thin lines", 64, 48, 5, [](int x, int y, int, int, std::mt19937& rng) {
    return x == 7 || y == 30 || x == y || rng() % 97 == 0;
  }));
  // All ink, and no ink at all (nothing drawn: neither route gives an object).
  out.push_back(MakePicture("all ink", 20, 12, 1, [](int, int, int, int, std::mt19937&) { return true; }));
  out.push_back(MakePicture("no ink", 20, 12, 1, [](int, int, int, int, std::mt19937&) { return false; }));
  // Far from the origin: long coordinates in the text.
  out.push_back(MakePicture("wide stripes", 1500, 20, 9, [](int x, int y, int, int, std::mt19937&) {
    return (x / 37) % 2 == 0 && y > 3 && y < 17 && x > 1100;
  }));
  return out;
}

// The path text of the page's one path element.
std::string PathText(const std::string& page) {
  const size_t from = page.find("<path d=\"");
  if (from == std::string::npos) return std::string();
  const size_t to = page.find('"', from + 9);
  return page.substr(from + 9, to - from - 9);
}

TEST(TracePageTest, PageInPartsImportsAsItsTextDoes) {
  int compared = 0;
  for (const PagePicture& pic : PagePictures()) {
    for (const double resolution : {72.0, 96.0, 300.0}) {
      for (const bool shortNumbers : {false, true}) {
        SCOPED_TRACE(pic.name + " at " + std::to_string(resolution) + (shortNumbers ? " short" : " long"));
        TDW_TraceParams settings;
        settings.resolution = resolution;
        settings.SetCornerThresholdPercent(60);
        CDW_TraceBitmap textTracer, pageTracer;
        textTracer.SetShortSvgNumbers(shortNumbers);
        std::string text;
        dwsvgparser::TDW_SvgTracedPage page;
        ASSERT_EQ(textTracer.TracePixelsToText(pic.pixels.data(), pic.width, pic.height, 32, pic.width * 4, text,
                                               settings),
                  CDW_TraceBitmap::kTraceOk);
        ASSERT_EQ(pageTracer.TracePixelsToPage(pic.pixels.data(), pic.width, pic.height, 32, pic.width * 4, page,
                                               settings),
                  CDW_TraceBitmap::kTraceOk);

        // The operations, bit for bit, as the reader parses them from the text.
        dwsvgparser::TDW_SvgPathData parsed;
        ASSERT_EQ(dwsvgparser::ParsePathData(parsed, PathText(text).c_str()), dwsvgparser::Success);
        ASSERT_EQ(parsed.ops, page.path.ops);
        ASSERT_EQ(parsed.args.size(), page.path.args.size());
        for (size_t i = 0; i < parsed.args.size(); ++i)
          ASSERT_TRUE(tracetest::SameBits(parsed.args[i], page.path.args[i]))
              << "value " << i << ": " << parsed.args[i] << " vs " << page.path.args[i];

        for (const std::uint32_t flags :
             {std::uint32_t{CDW_KoltObjectImporterSvg::kKeepPosition | CDW_KoltObjectImporterSvg::kRead96Dpi},
              std::uint32_t{0}, std::uint32_t{CDW_KoltObjectImporterSvg::kRead72Dpi}}) {
          CDW_KoltObjectImporterSvg textImporter, pageImporter;
          std::unique_ptr<CDW_KoltObject> fromText(textImporter.ImportFromMemory(text.data(), text.size(), flags));
          std::unique_ptr<CDW_KoltObject> fromPage(pageImporter.ImportTracedPage(page, flags));
          EXPECT_EQ(fromText == nullptr, pic.name == "no ink");
          EXPECT_TRUE(tracetest::SameObjectTree(fromText.get(), fromPage.get())) << "flags " << flags;
          ++compared;
        }
      }
    }
  }
  EXPECT_EQ(compared, 9 * 3 * 2 * 3);
}

// Numbers at awkward scales (tiny ones that round to signed zeros, huge ones that printf writes)
// read back from the page in parts as from the text.
TEST(TracePageTest, HardNumbersReadBackAsFromText) {
  // A tracer at a resolution whose scale makes many written values land on ties.
  for (const double resolution : {0.0005 * 72, 72.0 / 3.0, 1e14, 72.0 * 1000.5}) {
    SCOPED_TRACE(resolution);
    PagePicture pic = MakePicture("ties", 30, 30, 2, [](int x, int y, int, int, std::mt19937& rng) {
      return (x - 15) * (x - 15) + (y - 12) * (y - 12) < 80 || rng() % 11 == 0;
    });
    TDW_TraceParams settings;
    settings.resolution = resolution;
    CDW_TraceBitmap textTracer, pageTracer;
    std::string text;
    dwsvgparser::TDW_SvgTracedPage page;
    ASSERT_EQ(textTracer.TracePixelsToText(pic.pixels.data(), 30, 30, 32, 120, text, settings),
              CDW_TraceBitmap::kTraceOk);
    ASSERT_EQ(pageTracer.TracePixelsToPage(pic.pixels.data(), 30, 30, 32, 120, page, settings),
              CDW_TraceBitmap::kTraceOk);
    dwsvgparser::TDW_SvgPathData parsed;
    ASSERT_EQ(dwsvgparser::ParsePathData(parsed, PathText(text).c_str()), dwsvgparser::Success);
    ASSERT_FALSE(parsed.ops.empty());
    ASSERT_EQ(parsed.ops, page.path.ops);
    ASSERT_EQ(parsed.args.size(), page.path.args.size());
    for (size_t i = 0; i < parsed.args.size(); ++i)
      ASSERT_TRUE(tracetest::SameBits(parsed.args[i], page.path.args[i])) << "value " << i;
    CDW_KoltObjectImporterSvg textImporter, pageImporter;
    const std::uint32_t flags = CDW_KoltObjectImporterSvg::kKeepPosition | CDW_KoltObjectImporterSvg::kRead96Dpi;
    std::unique_ptr<CDW_KoltObject> fromText(textImporter.ImportFromMemory(text.data(), text.size(), flags));
    std::unique_ptr<CDW_KoltObject> fromPage(pageImporter.ImportTracedPage(page, flags));
    EXPECT_TRUE(tracetest::SameObjectTree(fromText.get(), fromPage.get()));
  }
}

TEST(TracePageTest, RefusedPixelsGiveNoPage) {
  CDW_TraceBitmap tracer;
  dwsvgparser::TDW_SvgTracedPage page;
  page.svgAttributes = {"width", "1"};
  const std::vector<std::uint8_t> few(64, 0);
  EXPECT_EQ(tracer.TracePixelsToPage(nullptr, 4, 2, 32, 16, page, TDW_TraceParams()), CDW_TraceBitmap::kTraceNoPixels);
  EXPECT_TRUE(page.svgAttributes.empty());
  EXPECT_EQ(tracer.TracePixelsToPage(few.data(), 4, 2, 16, 8, page, TDW_TraceParams()), CDW_TraceBitmap::kTraceNoPixels);
  EXPECT_TRUE(page.path.IsEmpty());
}

}  // namespace

namespace {

// A coverage mask reads as the grey picture 255 - coverage: the same bitmap at every threshold,
// whatever the width (whole words and the rest of a row).
TEST(TraceInkMaskTest, MaskReadsAsItsGreyPicture) {
  std::mt19937 rng(5);
  for (const int width : {1, 31, 32, 33, 64, 100}) {
    const int height = 7;
    std::vector<std::uint8_t> mask(static_cast<size_t>(width + 3) * height), grey(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) {
      const unsigned r = rng() % 4;
      mask[i] = r == 0 ? 0 : r == 1 ? 255 : static_cast<std::uint8_t>(rng() % 256);
      grey[i] = static_cast<std::uint8_t>(255 - mask[i]);
    }
    for (const double threshold : {0.5, 0.0, 1.0, 0.25, 0.9, -1.0}) {
      SCOPED_TRACE("width " + std::to_string(width) + ", threshold " + std::to_string(threshold));
      TDW_TraceBitmap fromMask, fromGrey;
      ASSERT_EQ(ReadTraceInkMask(mask.data(), width, height, width + 3, threshold, fromMask), kTraceBmpOk);
      ASSERT_EQ(ReadTracePixels(grey.data(), width, height, 8, width + 3, threshold, fromGrey), kTraceBmpOk);
      EXPECT_EQ(fromMask.words, fromGrey.words);
    }
  }
  TDW_TraceBitmap out;
  EXPECT_EQ(ReadTraceInkMask(nullptr, 4, 4, 4, 0.5, out), CDW_TraceBitmap::kTraceNoPixels);
  const std::vector<std::uint8_t> few(16, 255);
  EXPECT_EQ(ReadTraceInkMask(few.data(), 8, 2, 4, 0.5, out), CDW_TraceBitmap::kTraceNoPixels);
}

}  // namespace

namespace {

// A page whose operations do not hold together draws nothing (no read past the arguments).
TEST(TracePageTest, BrokenOperationsDrawNothing) {
  for (int variant = 0; variant < 3; ++variant) {
    dwsvgparser::TDW_SvgTracedPage page;
    page.svgAttributes = {"width", "10pt", "height", "10pt", "viewBox", "0 0 10 10"};
    page.groupAttributes = {"fill", "#000000"};
    page.path.ops = {dwsvgparser::SvgPathOp::MoveTo, dwsvgparser::SvgPathOp::LineTo, dwsvgparser::SvgPathOp::LineTo,
                     dwsvgparser::SvgPathOp::ClosePath};
    page.path.args = {1, 1, 5, 1, 5, 5};
    if (variant == 0) page.path.args.pop_back();
    if (variant == 1) page.path.args.push_back(3);
    if (variant == 2) page.path.args[3] = std::numeric_limits<double>::quiet_NaN();
    CDW_KoltObjectImporterSvg importer;
    std::unique_ptr<CDW_KoltObject> result(importer.ImportTracedPage(page, 0));
    EXPECT_EQ(result, nullptr) << "variant " << variant;
  }
  // The same operations whole do draw.
  dwsvgparser::TDW_SvgTracedPage page;
  page.svgAttributes = {"width", "10pt", "height", "10pt", "viewBox", "0 0 10 10"};
  page.path.ops = {dwsvgparser::SvgPathOp::MoveTo, dwsvgparser::SvgPathOp::LineTo, dwsvgparser::SvgPathOp::LineTo,
                   dwsvgparser::SvgPathOp::ClosePath};
  page.path.args = {1, 1, 5, 1, 5, 5};
  CDW_KoltObjectImporterSvg importer;
  std::unique_ptr<CDW_KoltObject> result(importer.ImportTracedPage(page, 0));
  EXPECT_NE(result, nullptr);
}

}  // namespace
