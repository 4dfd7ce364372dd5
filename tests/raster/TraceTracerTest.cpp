// The pixel tracer's entry points: results and error codes, scaling, the shape's contours and the
// SVG text, which must read back through the SVG importer as the same outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/TDW_TraceParams.h"
#include "tests/raster/TraceTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using tracetest::Contour;
using tracetest::Picture;

// Keeps the return code beside the shape because a trace can report an error and still hand over a
// shape, as a failed SVG write does. The shape is null when the tracer has no result.
struct TracerRun {
  int32_t code = 0;
  std::unique_ptr<CDW_KoltObject> shape;
};

// Traces 8-bit pixels whose rows carry no padding, so the row length passed is simply the width.
// GetResult returns a raw pointer, and the unique_ptr takes it here; the shape must outlive the
// tracer, which is destroyed on return. With the default svg argument the path is empty, which
// suits settings that do not ask for a file.
TracerRun TracerTrace(const Picture& pic, const TDW_TraceParams& s, const std::string& svg = "") {
  CDW_TraceBitmap4 tracer;
  TracerRun run;
  run.code = tracer.TracePixels(pic.pixels.data(), pic.width, pic.height, 8, pic.width, CDW_FilePath(svg.c_str()), s);
  run.shape.reset(tracer.GetResult());
  return run;
}

// A ring holding a dot, a square (corners) and a disc (curves).
Picture TracerMixedPicture() {
  Picture p(90, 60);
  p.Disc(25, 30, 22);
  // The order of drawing matters. 255 is paper painted over the first disc, leaving ink between
  // radius 12 and 22, and the dot of radius 5 has to come after it or it would be wiped out.
  p.Disc(25, 30, 12, 255);
  p.Disc(25, 30, 5);
  p.Rect(55, 8, 80, 30);
  p.Disc(70, 45, 9);
  return p;
}

// Ownership is the subject here as much as the error code: the tracer keeps returning its last
// result, while the caller is the one who deletes it.
TEST(TraceTracer, NullPixelsAreAnErrorAndLeaveTheResultAlone) {
  CDW_TraceBitmap4 tracer;
  TDW_TraceParams s;
  EXPECT_EQ(tracer.TracePixels(nullptr, 10, 10, 8, 10, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceNoPixels);
  EXPECT_EQ(tracer.GetResult(), nullptr);

  Picture pic(4, 4);
  pic.Rect(1, 1, 3, 3);
  ASSERT_EQ(tracer.TracePixels(pic.pixels.data(), 4, 4, 8, 4, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceOk);
  // The test owns the shape from here on. GetResult can return this same pointer again, so later
  // calls may compare it, but wrapping it in a second unique_ptr would delete it twice.
  std::unique_ptr<CDW_KoltObject> first(tracer.GetResult());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(tracer.TracePixels(nullptr, 4, 4, 8, 4, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceNoPixels);
  EXPECT_EQ(tracer.GetResult(), first.get());

  // A second trace replaces the result; the first stays with its taker.
  ASSERT_EQ(tracer.TracePixels(pic.pixels.data(), 4, 4, 8, 4, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceOk);
  std::unique_ptr<CDW_KoltObject> second(tracer.GetResult());
  // Both shapes are still alive at this point, so different addresses really mean two objects and
  // not memory used again after a delete.
  EXPECT_NE(second.get(), first.get());
  // Reading the first shape after the second trace would touch freed memory if the tracer had
  // deleted its earlier result.
  EXPECT_EQ(first->GetPathList()->PathCount(), 1);
}

TEST(TraceTracer, BlankAndFullPicturesAndInvertedInput) {
  struct FillCase {
    uint8_t fill;
    bool invert;
    int contours;
  };
  // 0 is ink and 255 is paper, and invertInput swaps them. A picture that ends up all ink gives
  // one outline, one that ends up all paper gives none, but both must return kTraceOk and a shape.
  for (const FillCase c : {FillCase{255, false, 0}, {0, false, 1}, {0, true, 0}, {255, true, 1}}) {
    Picture pic(13, 7);
    std::fill(pic.pixels.begin(), pic.pixels.end(), c.fill);
    TDW_TraceParams s;
    s.invertInput = c.invert ? 1 : 0;
    TracerRun run = TracerTrace(pic, s);
    ASSERT_EQ(run.code, CDW_TraceBitmap4::kTraceOk);
    ASSERT_NE(run.shape, nullptr);
    const std::vector<Contour> contours = tracetest::ContoursOf(*run.shape->GetPathList());
    ASSERT_EQ(static_cast<int>(contours.size()), c.contours) << int(c.fill) << " " << c.invert;
    if (c.contours == 0) continue;
    // One closed contour along the border: four corners, each two straight lines.
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (const auto& seg : contours[0].segments) {
      EXPECT_EQ(seg.kind, 'L');
      // For a line, pts[0] and pts[1] are its end point. The contour is closed, so the end points
      // alone visit every corner and give the full extent.
      for (int k = 0; k < 2; ++k) {
        lo[k] = std::min(lo[k], seg.pts[k]);
        hi[k] = std::max(hi[k], seg.pts[k]);
      }
    }
    EXPECT_EQ(contours[0].segments.size(), 8u);
    EXPECT_DOUBLE_EQ(lo[0], 0);
    EXPECT_DOUBLE_EQ(lo[1], 0);
    // Outlines run along the outer edges of the pixels: 13 columns span 0 to 13. Pixel centres or
    // indices would end at 12.
    EXPECT_DOUBLE_EQ(hi[0], 13);
    EXPECT_DOUBLE_EQ(hi[1], 7);
  }
}

TEST(TraceTracer, ResolutionScalesEveryCoordinate) {
  const Picture pic = TracerMixedPicture();
  TDW_TraceParams s;
  // ContoursOf returns its own vector of contours. The traced shape is a temporary that is
  // destroyed at the end of this statement, so no pointer into its path list may be kept.
  const std::vector<Contour> base = tracetest::ContoursOf(*TracerTrace(pic, s).shape->GetPathList());
  for (double resolution : {144.0, 36.0}) {
    s.resolution = resolution;
    TracerRun run = TracerTrace(pic, s);
    // Coordinates grow in proportion to the resolution, and the factor brings them back to those
    // of 72. At 144 a point at 13 comes out at 26, and 26 x 72 / 144 is 13 again; at 36 it comes
    // out at 6.5 and the factor is 2. The default settings must therefore behave like a resolution
    // of 72.
    const std::vector<Contour> scaled = tracetest::ContoursOf(*run.shape->GetPathList(), 72.0 / resolution);
    EXPECT_EQ(tracetest::CompareContours(scaled, base, 1e-9), "") << resolution;
  }
}

TEST(TraceTracer, TraceImageTakesEightBitImagesOnly) {
  const Picture pic = TracerMixedPicture();
  CDW_Image image;
  // Create takes a pointer to writable pixels while pic is const, hence the cast. Nothing may
  // write through it.
  ASSERT_TRUE(image.Create(pic.width, pic.height, 8, const_cast<uint8_t*>(pic.pixels.data()), true));
  TDW_TraceParams s;
  CDW_TraceBitmap4 tracer;
  ASSERT_EQ(tracer.TraceImage(image, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceOk);
  std::unique_ptr<CDW_KoltObject> shape(tracer.GetResult());
  // The tolerance is 0: going through an image must give exactly the numbers that the bare pixels
  // give.
  EXPECT_EQ(tracetest::CompareContours(tracetest::ContoursOf(*shape->GetPathList()),
                                       tracetest::ContoursOf(*TracerTrace(pic, s).shape->GetPathList()), 0),
            "");
  CDW_Image rgb;
  ASSERT_TRUE(rgb.Create(4, 4, 24, nullptr, false));
  CDW_TraceBitmap4 other;
  // A 24-bit image is refused with an error rather than converted, and the tracer is left without
  // a result.
  EXPECT_EQ(other.TraceImage(rgb, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceBitmapFailed);
  EXPECT_EQ(other.GetResult(), nullptr);
}

TEST(TraceTracerSvg, FileReadsBackThroughTheSvgImporterAsTheShape) {
  kolt::test::TempDir dir;
  for (double resolution : {72.0, 36.0}) {
    for (uint8_t optimise : {uint8_t{0}, uint8_t{1}}) {
      TDW_TraceParams s;
      s.writeSvgFile = 1;
      s.resolution = resolution;
      s.optimizeCurves = optimise;
      const std::string path = dir.File("trace.svg");
      // The filler is meant to be longer than the SVG, so any part of it left behind the new text
      // would show up in the search for xxx below.
      ASSERT_TRUE(kolt::test::WriteFileBytes(path, std::string(100000, 'x')));  // replaced, not appended to
      TracerRun run = TracerTrace(TracerMixedPicture(), s, path);
      ASSERT_EQ(run.code, CDW_TraceBitmap4::kTraceOk);
      const std::string text = kolt::test::ReadFileBytes(path);
      // The page size is the picture's size in pixels written as points. It is the same for both
      // resolutions, although the shape's coordinates are halved at 36.
      EXPECT_NE(text.find(" width=\"90pt\" height=\"60pt\" viewBox=\"0 0 90 60\"\n"), std::string::npos);
      EXPECT_EQ(text.find("xxx"), std::string::npos);
      // Outline, hole, then the dot in the hole: absolute M, relative m for the hole.
      const size_t d = text.find("<path d=\"");
      ASSERT_NE(d, std::string::npos);
      // The searched text is nine characters long, so d + 9 is the first character of the path
      // data.
      EXPECT_EQ(text[d + 9], 'M');
      EXPECT_NE(text.find(" z m"), std::string::npos);

      CDW_KoltObjectImporterSvg importer;
      std::unique_ptr<CDW_KoltObject> imported(
          importer.Import(CDW_FilePath(path.c_str()), CDW_KoltObjectImporterSvg::kKeepPosition |
                                                          CDW_KoltObjectImporterSvg::kRead96Dpi));
      ASSERT_NE(imported, nullptr);
      // A path unit is 1pt in the file: 96/72 document units.
      const double f = 72.0 / 96.0;
      std::vector<Contour> back = tracetest::ContoursOf(imported.get(), f);
      // Relative numbers of three decimals drift a little; the importer closes the gap with a
      // line that short.
      for (Contour& c : back) {
        if (c.segments.size() < 2) continue;
        const tracetest::Segment& last = c.segments.back();
        const tracetest::Segment& before = c.segments[c.segments.size() - 2];
        // A segment's numbers end with its end point, so the last two are x and y whatever the
        // kind: for a curve of six numbers this points at the fifth.
        const double* end = before.pts + before.count - 2;
        // The line added by the importer starts where the segment before it ends, so the distance
        // between the two end points is its length. Longer closing lines belong to the outline and
        // stay.
        if (last.kind == 'L' && std::abs(last.pts[0] - end[0]) + std::abs(last.pts[1] - end[1]) < 0.02)
          c.segments.pop_back();
      }
      EXPECT_EQ(tracetest::CompareContours(back, tracetest::ContoursOf(*run.shape->GetPathList()), 0.02),
                "")
          << "resolution " << resolution << " optimise " << int(optimise);
    }
  }
}

TEST(TraceTracerSvg, EmptyTraceAndZeroHeightHeader) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("empty.svg");
  TDW_TraceParams s;
  s.writeSvgFile = 1;
  Picture pic(9, 0);
  const uint8_t dummy = 255;
  CDW_TraceBitmap4 tracer;
  // Even a picture without rows needs a pixel pointer that is not null, or the call would return
  // kTraceNoPixels. The address of dummy serves for that.
  ASSERT_EQ(tracer.TracePixels(&dummy, 9, 0, 8, 9, CDW_FilePath(path.c_str()), s), CDW_TraceBitmap4::kTraceOk);
  std::unique_ptr<CDW_KoltObject> shape(tracer.GetResult());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetPathList()->PathCount(), 0);
  // An empty trace still writes a complete document with an empty d attribute. The height of 0
  // becomes 1 in both the height and the viewBox.
  EXPECT_EQ(kolt::test::ReadFileBytes(path),
            "<?xml version=\"1.0\" standalone=\"no\"?>\n"
            "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
            " \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
            "<svg version=\"1.0\" xmlns=\"http://www.w3.org/2000/svg\"\n"
            " width=\"9pt\" height=\"1pt\" viewBox=\"0 0 9 1\"\n"
            " >\n"
            "<g transform=\"scale(1.000000,1.000000)\"\n"
            "fill=\"#000000\" stroke=\"none\">\n"
            "<path d=\"\"/>\n"
            "</g>\n"
            "</svg>\n");
}

TEST(TraceTracerSvg, CommandLettersAreWrittenOnlyWhenTheyChange) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("letters.svg");
  TDW_TraceParams s;
  s.writeSvgFile = 1;
  s.optimizeCurves = 0;
  Picture disc(40, 40);
  disc.Disc(20, 20, 15);
  ASSERT_EQ(TracerTrace(disc, s, path).code, CDW_TraceBitmap4::kTraceOk);
  std::string text = kolt::test::ReadFileBytes(path);
  std::string data = text.substr(text.find("d=\"") + 3);
  data = data.substr(0, data.find('"'));
  // Curves only: one M, one c, then groups of six numbers, then z.
  EXPECT_EQ(std::count(data.begin(), data.end(), 'M'), 1);
  EXPECT_EQ(std::count(data.begin(), data.end(), 'c'), 1);
  EXPECT_EQ(std::count(data.begin(), data.end(), 'l'), 0);
  EXPECT_EQ(data.substr(data.size() - 2), "z ");
  // Every number is followed by a blank, and so is the z. Four curves, for instance, give 2 + 4 x
  // 6 = 26 numbers and 27 blanks; taking off the two numbers of M leaves 24, a multiple of six.
  const long numbers = std::count(data.begin(), data.end(), ' ') - 1;  // blanks after numbers, less "z "
  EXPECT_EQ((numbers - 2) % 6, 0);

  // A square's corners: the letter l once, then pairs.
  s.cornerThreshold = 0;
  Picture square(10, 10);
  square.Rect(2, 2, 8, 8);
  ASSERT_EQ(TracerTrace(square, s, path).code, CDW_TraceBitmap4::kTraceOk);
  text = kolt::test::ReadFileBytes(path);
  data = text.substr(text.find("d=\"") + 3);
  data = data.substr(0, data.find('"'));
  // The path starts at the middle of a side, and each corner takes two lines of 3. From (5,8) it
  // goes to (2,8), (2,5), (2,2), (5,2), (8,2), (8,5), (8,8) and back to (5,8).
  EXPECT_EQ(data, "M5.000 8.000 l-3.000 0.000 0.000 -3.000 0.000 -3.000 3.000 0.000 3.000 0.000 0.000 3.000 "
                  "0.000 3.000 -3.000 0.000 z ");
}

TEST(TraceTracerSvg, WriteFailuresAreReportedAndTheShapeIsKept) {
  kolt::test::TempDir dir;
  TDW_TraceParams s;
  s.writeSvgFile = 1;
  Picture pic(6, 6);
  pic.Rect(1, 1, 5, 5);
  // The parent folders do not exist, so the file cannot be opened. The trace itself has succeeded
  // by then, and its shape must still be handed over.
  TracerRun run = TracerTrace(pic, s, dir.File("missing/folder/trace.svg"));
  EXPECT_EQ(run.code, CDW_TraceBitmap4::kTraceSvgWriteFailed);
  ASSERT_NE(run.shape, nullptr);
  EXPECT_EQ(run.shape->GetPathList()->PathCount(), 1);

  // A folder standing at the path is neither replaced nor removed.
  const std::string folder = dir.File("folder.svg");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  EXPECT_EQ(TracerTrace(pic, s, folder).code, CDW_TraceBitmap4::kTraceSvgWriteFailed);
  struct stat folderStat {};
  EXPECT_EQ(::stat(folder.c_str(), &folderStat), 0);
  EXPECT_TRUE(S_ISDIR(folderStat.st_mode));

  // A folder that cannot be written to.
  const std::string locked = dir.File("locked");
  ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
  // Root can write to a folder in spite of mode 0500. The case is therefore checked only where the
  // system really denies writing.
  if (::access((locked + "/.").c_str(), W_OK) != 0) {
    EXPECT_EQ(TracerTrace(pic, s, locked + "/trace.svg").code, CDW_TraceBitmap4::kTraceSvgWriteFailed);
  }
  ::chmod(locked.c_str(), 0700);

  // A device that accepts the open but no data.
  struct stat st {};
  // Linux has this device, on which every write fails for lack of space; systems without it skip
  // the block.
  if (::stat("/dev/full", &st) == 0) {
    CDW_TraceBitmap4 tracer;
    ASSERT_EQ(tracer.TracePixels(pic.pixels.data(), 6, 6, 8, 6, CDW_FilePath(), TDW_TraceParams()), 0);
    std::unique_ptr<CDW_KoltObject> shape(tracer.GetResult());
    TDW_TracePathList none;
    // Even with no paths there is a header to write, and that must fail. If output is buffered,
    // the error for such a short text appears only when it is flushed or closed, so those results
    // count too.
    EXPECT_FALSE(tracer.WriteSvg(CDW_FilePath("/dev/full"), none, 6, 6));
    // A trace pointed at it reports the failed write and leaves the device in place.
    EXPECT_EQ(TracerTrace(pic, s, "/dev/full").code, CDW_TraceBitmap4::kTraceSvgWriteFailed);
    struct stat after {};
    ASSERT_EQ(::stat("/dev/full", &after), 0);
    // It must still be a character device: removing the path after the failure, or renaming a
    // finished file over it, would show here.
    EXPECT_TRUE(S_ISCHR(after.st_mode));
  }
}

}  // namespace
