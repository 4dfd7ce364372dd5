// The PLT exporter: the header, moves mapped to each origin corner, curve steps by quality, what
// is left out (hidden, printed, pictures), groups and folders descended, refusals that leave no
// file, and hp2xx reading every export back as the design's outlines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "formats/CDW_KoltObjectExporter.h"
#include "formats/plt/CDW_KoltObjectExporterPlt.h"
#include "tests/document/ObjectTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

struct PltRect {
  double left, top, right, bottom;  // inches
};

struct PltPoint {
  double x, y;
};

bool PltHasTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Returns what the command writes to standard output, and an empty string when the pipe cannot be
// opened. The exit status from pclose is dropped, so a caller who needs it must have the command
// print it, as the hp2xx test does with rc=$?.
std::string PltRun(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  return out;
}

// Every PU/PD move of an HPGL text (integers or hp2xx's decimals) in order.
std::vector<std::pair<bool, PltPoint>> PltMoves(const std::string& text) {
  std::vector<std::pair<bool, PltPoint>> moves;
  // Group 1 is the pen letter, groups 2 and 3 the coordinates. A command must hold exactly one
  // pair to match, so the header's PW and a PU or PD without coordinates add no move.
  const std::regex pattern("P([UD])(-?[0-9.]+),(-?[0-9.]+);");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    moves.push_back({(*it)[1].str() == "D", {std::stod((*it)[2].str()), std::stod((*it)[3].str())}});
  return moves;
}

bool PltExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Gives each test a document with one page and a mat of 12 by 12 inches. Document positions are in
// 96ths of an inch, and at the default 1016 plotter units per inch the far edge of the mat is 12 *
// 1016 = 12192.
class PltExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = new TDW_KoltPage(&document_);
    document_.AddPage(page_);
    document_.SetMatSizeThousandths(12000, 12000);
    document_.orientation = 0;
  }

  // Builds a rectangle without a parent, so that a test can put it into a group or folder; the
  // caller must attach it. It exports as five moves, one PU and four PD, on which the move counts
  // in the tests are built.
  CDW_KoltObjectShape* Shape(const PltRect& r) {
    auto* object = new CDW_KoltObjectShape();
    kolt::test::AddInchRectContour(object, r);
    return object;
  }
  CDW_KoltObjectShape* Add(const PltRect& r) {
    CDW_KoltObjectShape* object = Shape(r);
    page_->GetRoot()->AddChild(object);
    return object;
  }
  // A shape of one open cubic in document units.
  CDW_KoltObjectShape* AddCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                double y3) {
    auto* object = new CDW_KoltObjectShape();
    auto* contour = new CDW_KoltPath();
    contour->MoveTo(x0, y0);
    contour->CurveTo(x1, y1, x2, y2, x3, y3);
    object->GetPathList()->AppendPath(contour);
    object->UpdateBoundsFromPaths();
    page_->GetRoot()->AddChild(object);
    return object;
  }

  // The options are taken by reference because the exporter writes the width and height back into
  // them. The file name is the same by default, so a later call replaces the bytes of an earlier
  // one. An unexpected answer is recorded, but the file is still read.
  std::string Export(TDW_ExportOptions& options, bool expectOk = true, const char* name = "out.plt") {
    const std::string path = temp_.File(name);
    CDW_KoltObjectExporterPlt exporter;
    EXPECT_EQ(exporter.Export(&document_, page_, CDW_FilePath(path.c_str()), &options), expectOk);
    return kolt::test::ReadFileBytes(path);
  }

  static constexpr const char* kHeader = "IN;\nVS32,1;WU0;\nPW0.350,1;\nLT;SP1;\n";

  kolt::test::TempDir temp_;
  TDW_KoltDocument document_;
  TDW_KoltPage* page_ = nullptr;
};

TEST_F(PltExportTest, EmptyPageIsTheHeaderAndPenPutAway) {
  TDW_ExportOptions options;
  EXPECT_EQ(Export(options), std::string(kHeader) + "SP0;\n");
  EXPECT_EQ(options.width, 12.0);
  EXPECT_EQ(options.height, 12.0);

  // 1.23456 must come out as 1.235: the width is rounded to three decimals, where cutting it off
  // would give 1.234.
  options.velocity = 7;
  options.penWidth = 1.23456;
  EXPECT_EQ(Export(options), "IN;\nVS7,1;WU0;\nPW1.235,1;\nLT;SP1;\nSP0;\n");
}

TEST_F(PltExportTest, SquareAtEachOriginCorner) {
  Add({0, 0, 1, 1});
  struct Case {
    std::int32_t corner;
    const char* moves;
  };
  // The mat is 12192 units each way, so a right-hand corner turns x into 12192 - x and a bottom
  // corner turns y into 12192 - y: 1016 becomes 11176. The order of the points stays the same at
  // each corner; only the values are mirrored.
  const Case cases[] = {
      {0, "PU0,0;\nPD1016,0;\nPD1016,1016;\nPD0,1016;\nPD0,0;\n"},
      {1, "PU12192,0;\nPD11176,0;\nPD11176,1016;\nPD12192,1016;\nPD12192,0;\n"},
      {2, "PU0,12192;\nPD1016,12192;\nPD1016,11176;\nPD0,11176;\nPD0,12192;\n"},
      {3, "PU12192,12192;\nPD11176,12192;\nPD11176,11176;\nPD12192,11176;\nPD12192,12192;\n"},
      {9, "PU0,0;\nPD1016,0;\nPD1016,1016;\nPD0,1016;\nPD0,0;\n"},  // unknown: as top left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner);
    TDW_ExportOptions options;
    options.originCorner = c.corner;
    EXPECT_EQ(Export(options), std::string(kHeader) + c.moves + "SP0;\n");
  }
}

TEST_F(PltExportTest, ClosedContourIsClosedOnlyWhenItEndsElsewhere) {
  // The contour has three points and ends at (96, 96), away from its start, so with the flag set
  // the last side back to 0,0 has to come from the exporter.
  auto* object = new CDW_KoltObjectShape();
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(0, 0);
  contour->LineTo(96, 0);
  contour->LineTo(96, 96);
  contour->closed = 1;
  object->GetPathList()->AppendPath(contour);
  object->UpdateBoundsFromPaths();
  page_->GetRoot()->AddChild(object);
  TDW_ExportOptions options;
  EXPECT_EQ(Export(options), std::string(kHeader) + "PU0,0;\nPD1016,0;\nPD1016,1016;\nPD0,0;\nSP0;\n");
  // The flag is changed through the pointer after the contour was appended, so the list must hold
  // this very object and not a copy.
  contour->closed = 0;
  EXPECT_EQ(Export(options), std::string(kHeader) + "PU0,0;\nPD1016,0;\nPD1016,1016;\nSP0;\n");
}

TEST_F(PltExportTest, LandscapeExchangesTheMatForTheCorners) {
  // The mat is stored as 12 by 24 inches and orientation 1 exchanges the sides. Seen from the
  // bottom right corner, the square's point (0, 0) therefore lands on 24 * 1016 = 24384 and 12 *
  // 1016 = 12192.
  document_.SetMatSizeThousandths(12000, 24000);
  document_.orientation = 1;
  Add({0, 0, 1, 1});
  TDW_ExportOptions options;
  options.originCorner = TDW_ExportOptions::kOriginBottomRight;
  const std::string text = Export(options);
  EXPECT_EQ(options.width, 24.0);
  EXPECT_EQ(options.height, 12.0);
  EXPECT_NE(text.find("PU24384,12192;\n"), std::string::npos) << text;
}

TEST_F(PltExportTest, CurveStepsFollowTheQuality) {
  // 96 units per inch: plotter units are document units.
  struct Case {
    const char* name;
    std::int32_t quality;
    double length;
    std::size_t moves;
  };
  // The counts agree with whole steps of 10, 30 and 40 units for high, normal and low, and at
  // least three of them: 101 / 10 gives 10, 101 / 30 gives 3, 401 / 40 gives 10, and 51 / 40 would
  // give 1 but is raised to 3.
  const Case cases[] = {
      {"100 units at high", TDW_ExportOptions::kQualityHigh, 100, 10},
      {"100 units at normal", TDW_ExportOptions::kQualityNormal, 100, 3},
      {"300 units at normal", TDW_ExportOptions::kQualityNormal, 300, 10},
      {"400 units at low", TDW_ExportOptions::kQualityLow, 400, 10},
      {"50 units at low still three", TDW_ExportOptions::kQualityLow, 50, 3},
      {"unknown quality as low", 7, 400, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page_->GetRoot()->RemoveAllChildren(true);
    // A straight cubic from (10, 10) along x, a little longer than the length.
    const double l = c.length + 1;
    // Control points at the thirds of the line make the cubic run evenly along it, so its length
    // is l itself. The extra unit keeps the quotient clear of a whole number, where rounding could
    // cost a step.
    AddCurve(10, 10, 10 + l / 3, 10, 10 + 2 * l / 3, 10, 10 + l, 10);
    TDW_ExportOptions options;
    options.unitsPerInch = 96;
    options.quality = c.quality;
    const std::string text = Export(options);
    const auto moves = PltMoves(text);
    ASSERT_EQ(moves.size(), c.moves + 1) << text;
    EXPECT_FALSE(moves[0].first);
    EXPECT_EQ(moves[0].second.x, 10);
    // The start is not repeated; the end is the last step.
    EXPECT_GT(moves[1].second.x, 10);
    EXPECT_EQ(moves.back().second.x, std::trunc(10 + l));
    for (std::size_t i = 1; i < moves.size(); ++i) EXPECT_TRUE(moves[i].first);
  }
}

TEST_F(PltExportTest, HiddenPrintedAndPicturesAreLeftOutWhileGroupsAreDescended) {
  Add({0, 0, 1, 1})->SetVisible(false);
  Add({1, 0, 2, 1})->SetCutDrawType(kCutDrawPrintCutPrint);
  page_->GetRoot()->AddChild(new CDW_KoltObjectImage());
  auto* group = new CDW_KoltObjectGroup();
  group->AddChild(Shape({2, 0, 3, 1}));
  // The folder sits inside the group, so the shape at inch 3 is reached only by descending two
  // levels. The hidden shape at inch 5 checks that visibility is tested down there as well.
  auto* folder = new CDW_KoltObjectGroupFolder();
  folder->AddChild(Shape({3, 0, 4, 1}));
  auto* hiddenInFolder = Shape({5, 0, 6, 1});
  hiddenInFolder->SetVisible(false);
  folder->AddChild(hiddenInFolder);
  group->AddChild(folder);
  page_->GetRoot()->AddChild(group);
  Add({4, 0, 5, 1})->SetCutDrawType(kCutDrawDraw);
  TDW_ExportOptions options;
  const auto moves = PltMoves(Export(options));
  std::vector<double> starts;
  for (const auto& [down, point] : moves)
    if (!down) starts.push_back(point.x / 1016.0);
  // Inches 0 and 5 are hidden and 1 is printed, which leaves 2, 3 and 4 in drawing order. 2032 /
  // 1016.0 is exactly 2, so the doubles can be compared for equality. The fifteen moves are three
  // rectangles of five.
  EXPECT_EQ(starts, (std::vector<double>{2, 3, 4}));
  EXPECT_EQ(moves.size(), 15u);
}

TEST_F(PltExportTest, BlackoutLeavesOutInnerContours) {
  CDW_KoltObjectShape* object = Add({0, 0, 3, 3});
  auto* hole = new CDW_KoltPath();
  hole->MoveTo(96, 96);
  hole->LineTo(192, 96);
  hole->LineTo(192, 192);
  hole->LineTo(96, 96);
  hole->closed = 1;
  hole->role = CDW_KoltPath::kRoleInner;
  object->GetPathList()->AppendPath(hole);
  for (std::int32_t style : {kStyleNormal, kStyleBlackout, kStyleShadowBlackout}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(object->SetStyle(style, false));
    TDW_ExportOptions options;
    std::size_t ups = 0;
    for (const auto& move : PltMoves(Export(options))) ups += move.first ? 0 : 1;
    EXPECT_EQ(ups, style == kStyleNormal ? 2u : 1u);
  }
}

// Far more text than one write holds: every move arrives, in order, and the file ends properly.
TEST_F(PltExportTest, LargePagesAreWrittenWhole) {
  constexpr int kSide = 70;
  for (int row = 0; row < kSide; ++row)
    for (int column = 0; column < kSide; ++column)
      Add({column * 0.1, row * 0.1, column * 0.1 + 0.05, row * 0.1 + 0.05});
  TDW_ExportOptions options;
  const std::string text = Export(options);
  const auto moves = PltMoves(text);
  ASSERT_EQ(moves.size(), std::size_t{kSide} * kSide * 5);
  EXPECT_EQ(text.substr(text.size() - 5), "SP0;\n");
  // The last square takes the last five moves, so its pen-up is fifth from the end. Its left edge
  // lies at 6.9 inches: 6.9 * 1016 = 7010.4, cut to 7010.
  const auto& last = moves[moves.size() - 5];
  EXPECT_FALSE(last.first);
  EXPECT_EQ(last.second.x, std::trunc((kSide - 1) * 0.1 * 96 * (1016 / 96.0)));
}

TEST_F(PltExportTest, RefusalsLeaveNoFile) {
  Add({0, 0, 1, 1});
  struct Case {
    const char* name;
    std::int32_t units;
    PltRect extra;  // a second shape; all zero for none
  };
  // Signed 32 bits end at 2147483647. Inch 30000 at 100000 units per inch is 3000000000, and inch
  // 3000000 at 1016 is 3048000000, so both points go past it although the units themselves are
  // allowed.
  const Case cases[] = {
      {"no units per inch", 0, {}},
      {"negative units per inch", -5, {}},
      {"units per inch above the limit", 100001, {}},
      {"a point beyond 32 bits", 100000, {30000, 0, 30001, 1}},
      {"a point beyond 32 bits at the default units", 1016, {3000000, 0, 3000001, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An extra shape stays on the page for the cases after it. The one at inch 30000 is only
    // 30480000 units at 1016 per inch, so the last case is refused for its own shape.
    if (c.extra.right > 0) Add(c.extra);
    TDW_ExportOptions options;
    options.unitsPerInch = c.units;
    const std::string path = temp_.File("refused.plt");
    CDW_KoltObjectExporterPlt exporter;
    EXPECT_FALSE(exporter.Export(&document_, page_, CDW_FilePath(path.c_str()), &options));
    EXPECT_FALSE(PltExists(path));
  }
  // The limits themselves are accepted.
  page_->GetRoot()->RemoveAllChildren(true);
  // The far shapes had to go first: at 100000 units per inch they would be refused for their
  // points, whatever the limit check says.
  Add({0, 0, 1, 1});
  for (std::int32_t units : {1, 100000}) {
    TDW_ExportOptions options;
    options.unitsPerInch = units;
    EXPECT_FALSE(Export(options).empty()) << units;
  }
}

TEST_F(PltExportTest, MissingPageFolderAndFailedWritesAnswerFalse) {
  Add({0, 0, 1, 1});
  TDW_ExportOptions options;
  CDW_KoltObjectExporterPlt exporter;
  const std::string path = temp_.File("none.plt");
  EXPECT_FALSE(exporter.Export(&document_, nullptr, CDW_FilePath(path.c_str()), &options));
  EXPECT_FALSE(exporter.Export(&document_, page_, CDW_FilePath(path.c_str()), nullptr));
  EXPECT_FALSE(PltExists(path));
  CDW_KoltObjectExporterPlt second;
  EXPECT_FALSE(second.Export(&document_, page_, CDW_FilePath(temp_.File("no/such/folder.plt").c_str()), &options));
  CDW_KoltObjectExporterPlt third;
  EXPECT_FALSE(third.Export(&document_, page_, CDW_FilePath(temp_.path().c_str()), &options));
  // A device that takes no bytes: the write fails at the flush or the close.
  if (PltExists("/dev/full")) {
    CDW_KoltObjectExporterPlt full;
    EXPECT_FALSE(full.Export(&document_, page_, CDW_FilePath("/dev/full"), &options));
    // Where the other refusals leave no file, a device must still be there afterwards: clearing up
    // after a failed write may not delete it.
    EXPECT_TRUE(PltExists("/dev/full"));
  }
}

// hp2xx reads every export, and the points it plots lie on the design's outlines: a square, a
// circle and a rotated triangle, within one plotter unit (truncation) plus the circle's cubic
// approximation; the chords between them stay within the curve step of the circle.
TEST_F(PltExportTest, Hp2xxReadsTheOutlinesAtEveryCornerQualityAndOrientation) {
  if (!PltHasTool("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
  document_.SetMatSizeThousandths(12000, 24000);
  // Square 1..3 inches, circle centre (6, 4) radius 1.5 inch, triangle.
  Add({1, 1, 3, 3});
  auto* circle = new CDW_KoltObjectShape();
  const double box[4] = {4.5 * 96, 2.5 * 96, 7.5 * 96, 5.5 * 96};
  circle->GetPathList()->AddCircle(box);
  circle->UpdateBoundsFromPaths();
  page_->GetRoot()->AddChild(circle);
  auto* triangle = new CDW_KoltObjectShape();
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(96 * 2, 96 * 8);
  contour->LineTo(96 * 5, 96 * 7);
  contour->LineTo(96 * 3, 96 * 10);
  contour->LineTo(96 * 2, 96 * 8);
  contour->closed = 1;
  triangle->GetPathList()->AppendPath(contour);
  triangle->UpdateBoundsFromPaths();
  page_->GetRoot()->AddChild(triangle);

  // Distance from a point (inches) to the design's outlines.
  auto segment = [](PltPoint p, PltPoint a, PltPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // t is the foot of the perpendicular as a fraction of the segment, held to 0..1 so that past
    // an end the distance is taken to the end point. A segment of zero length would divide by
    // zero; the polygons below have none.
    const double t = std::max(0.0, std::min(1.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy)));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
  };
  auto distance = [&](PltPoint p) {
    // The outlines are written out again in inches, so they must be changed together with the
    // shapes built above. For the circle the distance is the gap between the point's distance from
    // the centre and the radius.
    const std::vector<PltPoint> square = {{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}};
    const std::vector<PltPoint> tri = {{2, 8}, {5, 7}, {3, 10}, {2, 8}};
    double best = std::abs(std::hypot(p.x - 6, p.y - 4) - 1.5);
    for (const auto* poly : {&square, &tri})
      for (std::size_t i = 1; i < poly->size(); ++i) best = std::min(best, segment(p, (*poly)[i - 1], (*poly)[i]));
    return best;
  };

  for (int orientation : {0, 1}) {
    document_.orientation = orientation;
    for (std::int32_t corner = 0; corner < 4; ++corner)
      for (std::int32_t quality = 0; quality < 3; ++quality) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation << " corner " << corner << " quality "
                                        << quality);
        TDW_ExportOptions options;
        options.originCorner = corner;
        options.quality = quality;
        const std::string plt = temp_.File("read.plt");
        // Built here and not through the Export helper, because the mat size in plotter units is
        // read from the exporter after the export.
        CDW_KoltObjectExporterPlt exporter;
        ASSERT_TRUE(exporter.Export(&document_, page_, CDW_FilePath(plt.c_str()), &options));
        const std::string read = temp_.File("read.hpgl");
        std::remove(read.c_str());
        // True size over the whole mat, so hp2xx keeps the plotter coordinates.
        const std::string range = " -x 0 -X " + std::to_string(exporter.matWidthUnits) + " -y 0 -Y " +
                                  std::to_string(exporter.matHeightUnits);
        // Through standard output: hp2xx aborts on an output path of 100 characters or more, which
        // a long temporary folder gives.
        const std::string log = PltRun("hp2xx -q -t -m hpgl" + range + " -f - '" + plt + "' </dev/null 2>&1 >'" +
                                       read + "'; echo \"rc=$?\"");
        // PltRun drops the exit status, so the command echoes it. As 2>&1 stands before the
        // redirection to the file, error messages still go to the pipe and show up in the log,
        // while the plot goes to the file.
        EXPECT_NE(log.find("rc=0"), std::string::npos) << log;
        // hp2xx breaks long runs, lifting and lowering the pen where it stands: not a move of ours.
        std::vector<std::pair<bool, PltPoint>> moves;
        // Kept are the pen-down moves, the first move, and a pen-up that goes somewhere else than
        // the last kept point. The empty() test has to come before back(), which needs an element.
        for (const auto& move : PltMoves(kolt::test::ReadFileBytes(read)))
          if (move.first || moves.empty() || move.second.x != moves.back().second.x ||
              move.second.y != moves.back().second.y)
            moves.push_back(move);
        ASSERT_EQ(moves.size(), PltMoves(kolt::test::ReadFileBytes(plt)).size())
            << kolt::test::ReadFileBytes(read).substr(0, 3000);
        const double w = exporter.matWidthUnits, h = exporter.matHeightUnits;
        const double unit = 1.0 / 1016.0;
        const double step = CDW_KoltObjectExporterPlt::CurveStep(quality) * unit;
        int ups = 0;
        PltPoint last{0, 0};
        for (const auto& [down, q] : moves) {
          double x = q.x, y = q.y;
          // The mirroring is its own inverse: on a mat 12 inches wide, 12192 - 11176 = 1016 is
          // again one inch from the left.
          if (corner == 1 || corner == 3) x = w - x;
          if (corner == 2 || corner == 3) y = h - y;
          const PltPoint p{x * unit, y * unit};
          // Truncation moves a point by less than a unit each way; the circle's cubics add a little.
          EXPECT_LT(distance(p), std::sqrt(2.0) * unit + 0.001) << p.x << ", " << p.y;
          if (down) {
            // Chord midpoints: within a unit plus the curve step of the outline.
            const PltPoint mid{(p.x + last.x) / 2, (p.y + last.y) / 2};
            EXPECT_LT(distance(mid), 2 * unit + step) << mid.x << ", " << mid.y;
          } else {
            ++ups;
          }
          last = p;
        }
        // One pen-up for each outline, the square, the circle and the triangle, so no contour was
        // broken into several strokes.
        EXPECT_EQ(ups, 3);
      }
  }
}

}  // namespace
