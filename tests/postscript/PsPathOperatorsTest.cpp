// Path construction, painting, device and the added Level-2 operators: the paths they build (as
// pathbbox reports them, within half a point of Ghostscript), what reaches the paint callbacks,
// and image data that must never run as program text.
#include <gtest/gtest.h>

#include <cmath>

#include "postscript/operators/PsImageData.h"
#include "tests/postscript/PsGraphicsTestSupport.h"

namespace {

const PsOperatorCase kPathCases[] = {
    {"0 0 moveto 10 20 lineto pathbbox", "[0.0 0.0 10.0 20.0]"},
    {"10 10 moveto 5 0 rlineto 0 5 rlineto currentpoint", "[15.0 15.0]"},
    {"10 10 moveto 5 0 rlineto 0 5 rlineto pathbbox", "[10.0 10.0 15.0 15.0]"},
    {"0 0 moveto 0 100 100 100 100 0 curveto pathbbox", "[0.0 0.0 100.0 100.0]"},
    // closepath takes the current point back to the subpath's start.
    {"0 0 moveto 50 0 rlineto 0 50 rlineto closepath 10 0 rlineto currentpoint", "[10.0 0.0]"},
    {"5 5 moveto 50 0 rlineto 0 50 rlineto closepath closepath currentpoint", "[5.0 5.0]"},
    {"0 0 moveto 4 { 50 0 rlineto 0 50 rlineto -50 0 rlineto closepath } repeat pathbbox",
     "[0.0 0.0 50.0 50.0]", nullptr, "repeat"},
    {"10 10 translate 0 0 moveto 5 0 rlineto 0 5 rlineto closepath 2 2 rmoveto currentpoint", "[2.0 2.0]"},
    // The current point stays where it was placed when the CTM changes afterwards.
    {"0 0 moveto 10 10 translate currentpoint", "[-10.0 -10.0]"},
    {"0 0 moveto 10 10 translate 5 0 rlineto 2 2 scale pathbbox", "[-5.0 -5.0 -2.5 -5.0]"},
    {"0 0 moveto 2 2 scale 5 0 rlineto currentpoint", "[5.0 0.0]"},
    {"10 10 moveto 0 90 90 90 90 0 rcurveto currentpoint", "[100.0 10.0]"},
    // The box is in user space, whatever the CTM.
    {"10 20 translate 0 0 moveto 5 5 lineto pathbbox", "[0.0 0.0 5.0 5.0]"},
    {"2 3 scale 0 0 moveto 5 5 lineto pathbbox", "[0.0 0.0 5.0 5.0]"},
    {"45 rotate 0 0 moveto 10 0 lineto pathbbox", "[0.0 -5.0 10.0 5.0]"},
    // Arcs are Bezier segments, after a line from the current point.
    {"100 100 50 0 90 arc pathbbox", "[100.0 100.0 150.0 150.0]"},
    {"100 100 50 0 90 arc currentpoint", "[100.0 150.0]"},
    {"100 100 50 0 360 arc closepath pathbbox", "[50.0 50.0 150.0 150.0]"},
    {"100 100 50 90 0 arcn pathbbox", "[100.0 100.0 150.0 150.0]"},
    {"100 100 50 0 90 arcn pathbbox", "[50.0 50.0 150.0 150.0]"},
    {"100 100 50 0 -90 arc pathbbox", "[50.0 50.0 150.0 150.0]"},
    {"100 100 50 45 45 arc currentpoint", "[135.355 135.355]"},
    {"0 0 moveto 100 100 50 0 90 arc pathbbox", "[0.0 0.0 150.0 150.0]"},
    {"2 2 scale 10 10 5 0 180 arc pathbbox", "[5.0 10.0 15.0 15.0]"},
    {"0 0 moveto 100 0 100 100 50 arct currentpoint", "[100.0 50.0]"},
    {"0 0 moveto 100 0 100 100 50 arct pathbbox", "[0.0 0.0 100.0 50.0]"},
    {"0 0 moveto 100 0 100 100 50 arcto", "[50.0 0.0 100.0 50.0]"},
    {"0 0 moveto 100 0 0 0 50 arcto 4 { pop } repeat pathbbox", "[0.0 0.0 100.0 0.0]", nullptr, "repeat"},
    {"100 0 moveto 0 0 0 100 20 arcto", "[20.0 0.0 0.0 20.0]"},
    {"0 0 moveto 10 10 lineto flattenpath reversepath pathbbox", "[0.0 0.0 10.0 10.0]"},
    {"0 0 moveto 10 10 lineto clip eoclip initclip pathbbox", "[0.0 0.0 10.0 10.0]"},
    {"0 0 moveto 10 10 lineto newpath 5 5 moveto 6 7 lineto pathbbox", "[5.0 5.0 6.0 7.0]"},
    {"{} {} {} {} pathforall count", "[0]"},
    {"1 2 infill", "[false]"},
    {"1 2 ineofill", "[false]"},
    {"1 2 3 4 5 moveto", "[1 2 3]"},
    {"5 moveto", "error 3"},
    {"1 2 3 4 5 curveto", "error 3"},
    {"1 2 3 4 arc", "error 3"},
    {"1 2 3 4 arcto", "error 3"},
    // The current path is kept around a painted rectangle.
    {"0 0 moveto 5 5 lineto 10 20 30 40 rectfill pathbbox", "[0.0 0.0 5.0 5.0]"},
    {"0 0 moveto 5 5 lineto [10 20 30 40 1 1 1 1] rectstroke pathbbox", "[0.0 0.0 5.0 5.0]"},
    {"10 20 30 40 matrix rectstroke count", "[0]"},
    {"10 20 30 40 rectclip count", "[0]"},
    {"[10 20 30 40] rectclip count", "[0]"},
    {"1 2 3 rectfill", "error 3"},
    {"/Helvetica 12 selectfont count", "[0]"},
    {"1 1 8 [1 0 0 1 0 0] (abc) false 3 colorimage count", "[0]"},
    {"1 1 8 [1 0 0 1 0 0] (a) (b) (c) true 3 colorimage count", "[0]"},
    {"1 1 8 [1 0 0 1 0 0] (a) image count", "[0]"},
    {"1 1 true [1 0 0 1 0 0] (a) imagemask count", "[0]"},
    {"(nofile) status", "[false]"},
    // Kept: status answers false for every file.
    {"currentfile status", "[false]", "[true]", "currentfile"},
    {"showpage copypage erasepage count", "[0]"},
    // A point that cannot be placed ends the run with code 6 instead of reaching a shape.
    {"1 0 div 1 moveto", "error 6", nullptr, "div"},
    {"0 0 scale 0 0 moveto pathbbox", "error 6"},
    // Kept: clippath gives no path, strokepath leaves the path, a missing point reads as 0 0.
    {"0 0 moveto 10 10 lineto clippath pathbbox", "[0.0 0.0 0.0 0.0]", "[0.0 0.0 595.0 842.0]"},
    {"currentpoint", "[0.0 0.0]", "error /nocurrentpoint"},
    {"pathbbox", "[0.0 0.0 0.0 0.0]", "error /nocurrentpoint"},
    {"/a /b moveto pathbbox", "[0.0 0.0 0.0 0.0]", "error 2"},
};

// Inline image samples in the file after the operator are skipped, not run.
const PsOperatorCase kImageDataCases[] = {
    {"2 2 8 [1 0 0 1 0 0] {currentfile 4 string readhexstring pop} image\nFF00AA11\n7", "[7]"},
    {"2 2 8 [1 0 0 1 0 0] {currentfile 4 string readhexstring pop} image\nFF 00\nAA\n11 7", "[7]"},
    {"4 1 true [1 0 0 1 0 0] {currentfile 1 string readhexstring pop} imagemask\nF0\n7", "[7]"},
    {"<< /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 /Decode [0 1] /ImageMatrix [1 0 0 1 0 0]\n"
     "/DataSource {currentfile 2 string readhexstring pop} >> image\n{}(]FF00\n7",
     "[7]"},
    {"1 1 8 [1 0 0 1 0 0] {currentfile 3 string readhexstring pop} false 3 colorimage\nFF0000\n7", "[7]"},
    {"1 1 8 [1 0 0 1 0 0] {currentfile 1 string readhexstring pop} dup dup true 3 colorimage\nFF\n00\n11\n7",
     "[7]"},
    {"2 1 8 [1 0 0 1 0 0] {currentfile 2 string readstring pop} image\n{(7", "[7]", nullptr, "readstring"},
};

// Samples read through a filter of the input, up to the filter's end marker.
const PsOperatorCase kFilteredImageDataCases[] = {
    {"2 1 8 [1 0 0 1 0 0] currentfile /ASCIIHexDecode filter image\nFF 0\n0>7", "[7]"},
    {"2 1 8 [1 0 0 1 0 0] currentfile /ASCII85Decode filter image\n!%%~>7", "[7]"},
    {"2 1 8 [1 0 0 1 0 0] currentfile /ASCII85Decode filter /FlateDecode filter image\nGar8S!WW3)!!E~>7",
     "[7]"},
};

TEST(PsPathOperators, Table) { ExpectPsGraphicsTable(kPathCases, 1e-3); }

// Path results within half a point of what Ghostscript's pathbbox reports.
TEST(PsPathOperators, TableMatchesGhostscript) { ExpectPsGraphicsTableMatchesGhostscript(kPathCases, 0.5); }

TEST(PsPathOperators, InlineImageDataIsSkipped) { ExpectPsGraphicsTable(kImageDataCases, 1e-9); }

TEST(PsPathOperators, InlineImageDataMatchesGhostscript) {
  // Ghostscript reads the samples itself; the dictionary row's odd samples are its own departure.
  ExpectPsGraphicsTableMatchesGhostscript(kImageDataCases, 1e-9, PsGhostscriptStyle::kInline);
}

TEST(PsPathOperators, FilteredImageDataIsSkipped) { ExpectPsGraphicsTable(kFilteredImageDataCases, 1e-9); }

TEST(PsPathOperators, SkippingImageDataStopsWhereTheSamplesEnd) {
  struct Case {
    TDW_PsImageDataKind kind;
    std::int64_t bytes;
    const char* input;
    bool complete;
    const char* rest;
  };
  const Case cases[] = {
      {TDW_PsImageDataKind::kAscii85, 0, "ab>c~>rest", true, "rest"},
      {TDW_PsImageDataKind::kAscii85, 0, "abc", false, ""},
      {TDW_PsImageDataKind::kAsciiHex, 0, "0A 1b\n>rest", true, "rest"},
      {TDW_PsImageDataKind::kHexBytes, 2, "0A\n x1 Brest", true, "rest"},
      {TDW_PsImageDataKind::kHexBytes, 2, "0A1", false, ""},
      {TDW_PsImageDataKind::kRawBytes, 3, "\x01>~rest", true, "rest"},
      {TDW_PsImageDataKind::kRawBytes, 3, "ab", false, ""},
      {TDW_PsImageDataKind::kNone, 5, "rest", true, "rest"},
      // A filter not known by name: whichever encoding the text turns out to be.
      {TDW_PsImageDataKind::kEncodedText, 0, "Gar8>O^^~>rest", true, "rest"},
      {TDW_PsImageDataKind::kEncodedText, 0, "0A 1b>rest", true, "rest"},
      {TDW_PsImageDataKind::kEncodedText, 0, "ab\x01rest", true, "rest"},
  };
  for (const Case& c : cases) {
    const std::string input = c.input;
    std::size_t at = 0;
    const bool complete = PsSkipImageData(
        {c.kind, c.bytes}, [&] { return at < input.size() ? static_cast<unsigned char>(input[at++]) : -1; });
    EXPECT_EQ(complete, c.complete) << c.input;
    EXPECT_EQ(input.substr(at), c.rest) << c.input;
  }
}

TEST(PsPathOperators, FilteredImageDataMatchesGhostscript) {
  ExpectPsGraphicsTableMatchesGhostscript(kFilteredImageDataCases, 1e-9, PsGhostscriptStyle::kInline);
}

TEST(PsPathOperators, ImageDataRunningToTheEndFails) {
  const PsPaintRecord run =
      RunPsPainting("9 1 8 [1 0 0 1 0 0] {currentfile 9 string readhexstring pop} image\nFF");
  EXPECT_FALSE(run.result);
  EXPECT_EQ(run.errorCode, 3);
}

struct PsPaintCase {
  const char* program;
  const char* calls;  // kinds in order: c = colour, f = fill, s = stroke
};

std::string PsPaintKinds(const PsPaintRecord& run) {
  std::string kinds;
  for (const PsPaintCall& call : run.calls) kinds += call.kind[0];
  return kinds;
}

TEST(PsPaintOperators, CallbacksInOrder) {
  const PsPaintCase cases[] = {
      {"0 0 moveto 10 0 lineto stroke", "cs"},
      {"fill", "cf"},
      {"0 0 moveto 10 0 lineto eofill", "cf"},
      {"0 0 moveto 10 0 lineto gsave fill grestore stroke", "cfcs"},
      {"0 0 moveto 10 10 lineto clippath stroke", "cs"},
      {"10 10 20 20 rectfill 10 10 20 20 rectstroke", "cfcs"},
      {"1 2 infill pop showpage 0 0 moveto fill", "cf"},
      {"0 0 moveto 1 1 lineto ufill", ""},
  };
  for (const PsPaintCase& c : cases) {
    const PsPaintRecord run = RunPsPainting(c.program);
    EXPECT_EQ(PsPaintKinds(run), c.calls) << c.program;
  }
}

// The points each painted path arrived with, "x y" pairs, "c" after a control point, "|" between
// subpaths and "/" between painted paths.
std::string PsPaintedPoints(const PsPaintRecord& run) {
  std::string text;
  for (const PsPaintCall& call : run.calls) {
    if (call.kind == "color") continue;
    if (!text.empty()) text += " / ";
    for (std::size_t i = 0; i < call.subpaths.size(); ++i) {
      if (i > 0) text += " | ";
      for (std::size_t j = 0; j < call.subpaths[i].points.size(); ++j) {
        const TDW_PsPathPoint& point = call.subpaths[i].points[j];
        char one[64];
        std::snprintf(one, sizeof one, "%s%g %g%s", j ? ", " : "", point.x, point.y,
                      point.control ? "c" : "");
        text += one;
      }
    }
  }
  return text;
}

TEST(PsPaintOperators, PaintedPoints) {
  const PsPaintCase cases[] = {
      {"0 0 lineto stroke", ""},
      {"0 0 moveto 10 0 lineto 10 10 lineto closepath fill", "0 0, 10 0, 10 10, 0 0"},
      {"0 0 moveto gsave 10 0 lineto grestore stroke", "0 0"},
      {"0 0 moveto gsave 10 0 lineto closepath stroke grestore stroke", "0 0, 10 0, 0 0 / 0 0"},
      {"0 0 moveto 1 1 moveto 2 2 lineto stroke", "1 1, 2 2"},
      {"0 0 moveto 1 1 moveto 2 2 moveto 3 3 lineto stroke", "2 2, 3 3"},
      {"0 0 moveto 1 1 rmoveto 2 2 lineto stroke", "1 1, 2 2"},
      {"0 0 moveto 5 0 lineto 1 1 moveto 2 2 moveto 3 3 lineto stroke", "0 0, 5 0 | 2 2, 3 3"},
      {"0 0 moveto 5 0 lineto closepath 1 1 moveto 2 2 lineto stroke", "0 0, 5 0, 0 0 | 1 1, 2 2"},
      {"10 20 translate 2 2 scale 1 1 moveto 2 0 rlineto stroke", "12 22, 16 22"},
      {"0 0 moveto 1 2 3 4 5 6 curveto stroke", "0 0, 1 2c, 3 4c, 5 6"},
      {"0 0 moveto 1 2 3 4 5 6 curveto 1 1 rcurveto stroke", ""},
      {"0 0 moveto 1 1 2 2 3 3 rcurveto fill", "0 0, 1 1c, 2 2c, 3 3"},
      {"0 0 moveto 100 0 100 100 50 arct stroke", "0 0, 50 0, 77.6142 0c, 100 22.3858c, 100 50"},
      {"5 5 10 10 rectfill", "5 5, 15 5, 15 15, 5 15, 5 5"},
  };
  for (const PsPaintCase& c : cases)
    EXPECT_EQ(PsPaintedPoints(RunPsPainting(c.program)), c.calls) << c.program;
}

TEST(PsPaintOperators, StrokeHandsColourAndPathThenClears) {
  const PsPaintRecord run = RunPsPainting("1 0 0 setrgbcolor newpath 0 0 moveto 100 0 lineto stroke");
  ASSERT_TRUE(run.result);
  ASSERT_EQ(run.calls.size(), 2u);
  EXPECT_EQ(run.calls[0].rgb[0], 1.0);
  EXPECT_EQ(run.calls[0].rgb[1], 0.0);
  ASSERT_EQ(run.calls[1].subpaths.size(), 1u);
  ASSERT_EQ(run.calls[1].subpaths[0].points.size(), 2u);
  EXPECT_EQ(run.calls[1].subpaths[0].points[1].x, 100.0);
  EXPECT_EQ(run.calls[1].role, kPsPaintAlone);
  EXPECT_EQ(run.pathPointsAfter, 0u);
}

TEST(PsPaintOperators, RectanglesAreClosedContours) {
  const PsPaintRecord run = RunPsPainting("0 0 moveto [10 20 30 40 0 0 5 5] rectfill");
  ASSERT_EQ(run.calls.size(), 2u);
  const std::vector<TDW_PsSubpath>& rects = run.calls[1].subpaths;
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_TRUE(rects[0].closed);
  ASSERT_EQ(rects[0].points.size(), 5u);
  EXPECT_EQ(rects[0].points[2].x, 40.0);
  EXPECT_EQ(rects[0].points[2].y, 60.0);
  EXPECT_EQ(rects[0].points[4].x, 10.0);
  EXPECT_EQ(run.pathPointsAfter, 1u);  // the moveto before rectfill is still the current path
}

TEST(PsPaintOperators, ASegmentAfterClosepathStartsANewSubpath) {
  const PsPaintRecord run =
      RunPsPainting("0 0 moveto 10 0 lineto 10 10 lineto closepath closepath 0 10 lineto stroke");
  ASSERT_EQ(run.calls.size(), 2u);
  const std::vector<TDW_PsSubpath>& subpaths = run.calls[1].subpaths;
  ASSERT_EQ(subpaths.size(), 2u);
  EXPECT_TRUE(subpaths[0].closed);
  EXPECT_EQ(subpaths[0].points.size(), 4u);  // a second closepath adds nothing
  ASSERT_EQ(subpaths[1].points.size(), 2u);
  EXPECT_EQ(subpaths[1].points[0].x, 0.0);
  EXPECT_EQ(subpaths[1].points[0].y, 0.0);
  EXPECT_EQ(subpaths[1].points[1].y, 10.0);
  EXPECT_FALSE(subpaths[1].closed);
}

TEST(PsPaintOperators, ArcsAreCubicSegments) {
  const PsPaintRecord run = RunPsPainting("0 0 moveto 0 0 10 0 180 arc stroke");
  ASSERT_EQ(run.calls.size(), 2u);
  ASSERT_EQ(run.calls[1].subpaths.size(), 1u);
  const std::vector<TDW_PsPathPoint>& points = run.calls[1].subpaths[0].points;
  // moveto, the line to the arc's start, then two quarter turns of control, control, end.
  ASSERT_EQ(points.size(), 8u);
  EXPECT_FALSE(points[1].control);
  EXPECT_TRUE(points[2].control && points[3].control && !points[4].control);
  EXPECT_NEAR(points[4].x, 0, 1e-9);
  EXPECT_NEAR(points[4].y, 10, 1e-9);
  EXPECT_NEAR(points[7].x, -10, 1e-9);
  // A quarter circle's control points lie 4/3 tan(22.5 degrees) of the radius along the tangent.
  EXPECT_NEAR(points[2].y, 10 * 4.0 / 3.0 * std::tan(M_PI / 8), 1e-9);
}

TEST(PsPaintOperators, NoPointThatIsNotFiniteReachesACallback) {
  const char* programs[] = {
      "[1e308 0 0 1e308 0 0] setmatrix 0 0 moveto 1e308 1e308 lineto stroke",
      "0 0 moveto 1e308 1e308 1e308 0 360 arc fill",
      "[1e308 0 0 1e308 0 0] setmatrix 0 0 moveto 1e308 1e308 1 1 2 2 curveto stroke",
  };
  for (const char* program : programs) {
    const PsPaintRecord run = RunPsPainting(program);
    EXPECT_EQ(run.errorCode, 6) << program;
    for (const PsPaintCall& call : run.calls)
      for (const TDW_PsSubpath& subpath : call.subpaths)
        for (const TDW_PsPathPoint& point : subpath.points)
          EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << program;
  }
}

// The fill-and-stroke hand-over: one path, first to the fill callback, then to the stroke
// callback, each with its role and colour, cleared only after both.
TEST(PsPaintOperators, FillAndStrokeShareOnePath) {
  PsTextFile file(PsProgramFile("0 0 moveto 10 0 lineto 10 10 lineto closepath"));
  CDW_PostscriptVM_Context context;
  PsPaintRecord record;
  context.userData = &record;
  context.colorCallback = [](double r, double g, double b, void* user) {
    PsPaintCall call;
    call.kind = "color";
    call.rgb[0] = r;
    call.rgb[1] = g;
    call.rgb[2] = b;
    static_cast<PsPaintRecord*>(user)->calls.push_back(call);
  };
  context.fillPathCallback = [](TDW_PsPath* path, void* user) { PsRecordPath("fill", path, user); };
  context.strokePathCallback = [](TDW_PsPath* path, void* user) { PsRecordPath("stroke", path, user); };
  ASSERT_TRUE(context.Start(file.get()));
  ASSERT_TRUE(context.Continue());
  CDW_PostscriptVM_Object_GState& state = *context.gstateStack.Current();
  // The path survives the end of the run; paint it as the fill-and-stroke operators do.
  state.SetGray(0.2, true);
  state.SetGray(0.0, false);
  state.PaintFillAndStroke(context);
  ASSERT_EQ(PsPaintKinds(record), "cfcs");
  EXPECT_EQ(record.calls[0].rgb[0], 0.2);
  EXPECT_EQ(record.calls[1].role, kPsPaintFillThenStroke);
  EXPECT_EQ(record.calls[3].role, kPsPaintStrokeAfterFill);
  EXPECT_EQ(record.calls[1].path, record.calls[3].path);
  EXPECT_EQ(record.calls[3].subpaths.size(), 1u);
  EXPECT_EQ(state.path.PointCount(), 0u);
  EXPECT_EQ(state.path.paintRole, kPsPaintAlone);
}

// A path cleared and made again holds only its new points, whatever storage it kept: small and
// large subpaths, more of them than are kept, cleared several times over.
TEST(PsPaintOperators, ClearedPathStartsEmptyEachTime) {
  TDW_PsPath path;
  for (int round = 0; round < 4; ++round) {
    const int subpaths = 10 + round * 7;
    for (int s = 0; s < subpaths; ++s) {
      ASSERT_TRUE(path.StartSubpath(round, s));
      const int points = s % 5 == 0 ? 100 + s : 3 + s % 4;
      for (int p = 1; p < points; ++p) ASSERT_TRUE(path.AddPoint(p, -p, p % 3 != 0));
    }
    ASSERT_EQ(path.subpaths.size(), static_cast<std::size_t>(subpaths));
    for (int s = 0; s < subpaths; ++s) {
      const std::vector<TDW_PsPathPoint>& points = path.subpaths[s].points;
      const std::size_t count = s % 5 == 0 ? 100 + s : 3 + s % 4;
      ASSERT_EQ(points.size(), count) << round << " " << s;
      EXPECT_EQ(points[0].x, round);
      EXPECT_EQ(points[0].y, s);
      EXPECT_FALSE(points[0].control);
      EXPECT_EQ(points.back().x, static_cast<double>(count - 1));
      EXPECT_FALSE(path.subpaths[s].closed);
    }
    path.Clear();
    EXPECT_EQ(path.PointCount(), 0u);
    EXPECT_EQ(path.CurrentSubpath(), nullptr);
  }
}

}  // namespace
