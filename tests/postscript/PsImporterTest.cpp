/*
 * Drives the PostScript importer in two ways and checks the object tree, status, error code and
 * notices it gives. Some tests hand paths straight to its paint methods: BeginImport comes first,
 * SetRgbColor before the paint it applies to, and FinishImport last, returning the group. Others
 * write a small file to a temporary directory and call Import on it. Paths are in points with y
 * upward; the group comes out in units of 1/96 inch with y downward, moved so that the drawing's
 * left and top edges are at 0.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "postscript/CDW_KoltObjectImporterPs.h"
#include "postscript/TDW_PsPath.h"
#include "tests/support/TempDir.h"

namespace {

// Imported objects end through DeleteSelf, not delete, so a plain unique_ptr would not do. The
// test owns the returned group; children fetched from it are borrowed and are used only while it
// lives.
struct ImporterDeleter {
  void operator()(CDW_KoltObject* object) const {
    if (object != nullptr) object->DeleteSelf();
  }
};
using ImportedTree = std::unique_ptr<CDW_KoltObject, ImporterDeleter>;

// One subpath from x, y pairs; a pair written after 'c' is a control point.
TDW_PsSubpath ImporterSubpath(std::initializer_list<double> values, std::initializer_list<int> controlIndexes = {}) {
  TDW_PsSubpath subpath;
  const std::vector<double> v(values);
  // A leftover single value is ignored. controlIndexes counts points, not values, and must stay
  // below their number: in {0, 0, 72, 0, 80, 10, 90, 20} with {2, 3} the control points are 80 10
  // and 90 20.
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) subpath.points.push_back({v[i], v[i + 1], false});
  for (int index : controlIndexes) subpath.points[index].control = true;
  return subpath;
}

void ImporterSquare(TDW_PsPath& path, double left, double bottom, double size) {
  path.subpaths.push_back(ImporterSubpath(
      {left, bottom, left + size, bottom, left + size, bottom + size, left, bottom + size, left, bottom}));
}

CDW_KoltObjectShape* ImporterChild(CDW_KoltObject* group, int index) {
  return dynamic_cast<CDW_KoltObjectShape*>(group->ChildAt(index));
}

std::int32_t ImporterFillType(const CDW_KoltObject* object) {
  std::int32_t type = -1;
  object->GetFillType(type);
  return type;
}

std::int32_t ImporterStrokeType(const CDW_KoltObject* object) {
  std::int32_t type = -1;
  object->GetStrokeType(type);
  return type;
}

std::uint32_t ImporterFillColor(const CDW_KoltObject* object) {
  std::uint32_t color = 0;
  object->GetFillColor(color);
  return color;
}

std::uint32_t ImporterStrokeColor(const CDW_KoltObject* object) {
  std::uint32_t color = 0;
  object->GetStrokeColor(color);
  return color;
}

}  // namespace

TEST(PsImporter, PaintColourWordClampsEachChannel) {
  struct Case {
    double r, g, b;
    std::uint32_t expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // From the top byte down the word holds alpha, blue, green, red. A channel is cut to 0..1,
  // multiplied by 255 and rounded down: 0.5 gives 127.5 and so 7F, 0.2 gives 51 or 33 in hex. NaN
  // counts as 0 and infinity as 1, so the last row reads FF, 33, FF, 00.
  const Case cases[] = {
      {1, 0.5, 0, 0xFF007FFFu},
      {0, 0, 0, 0xFF000000u},
      {1.2, -0.1, 1, 0xFFFF00FFu},
      {nan, std::numeric_limits<double>::infinity(), 0.2, 0xFF33FF00u},
  };
  for (const Case& c : cases) {
    CDW_KoltObjectImporterPs importer;
    importer.SetRgbColor(c.r, c.g, c.b);
    EXPECT_EQ(importer.paintColor, c.expected) << c.r << " " << c.g << " " << c.b;
  }
}

TEST(PsImporter, FilledSquareHasTrueSizeAndStrokeStaysNone) {
  CDW_KoltObjectImporterPs importer;
  importer.BeginImport();
  TDW_PsPath path;
  ImporterSquare(path, 0, 0, 72);
  importer.SetRgbColor(1, 0.5, 0);
  importer.FillPath(&path);
  EXPECT_TRUE(path.subpaths.empty()) << "a painted path is cleared";
  ImportedTree group(importer.FinishImport(true, 0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(importer.GetStatus(), TDW_PsImportStatus::kOk);
  ASSERT_EQ(group->GetChildCount(), 1);
  CDW_KoltObjectShape* shape = ImporterChild(group.get(), 0);
  ASSERT_NE(shape, nullptr);
  // 72 points are one inch, or 96 units: 72 * 96 / 72 = 96.
  const TDW_ObjectRect& b = shape->GetBounds();
  EXPECT_NEAR(b.left, 0, 1e-9);
  EXPECT_NEAR(b.top, 0, 1e-9);
  EXPECT_NEAR(b.right, 96, 1e-9);
  EXPECT_NEAR(b.bottom, 96, 1e-9);
  EXPECT_EQ(ImporterFillType(shape), kFillColor);
  EXPECT_EQ(ImporterFillColor(shape), 0xFF007FFFu);
  EXPECT_EQ(ImporterStrokeType(shape), kStrokeNone);
  ASSERT_EQ(shape->GetPathList()->PathCount(), 1);
}

TEST(PsImporter, YAxisIsMirroredWithinTheDrawing) {
  CDW_KoltObjectImporterPs importer;
  importer.BeginImport();
  TDW_PsPath low, high;
  ImporterSquare(low, 10, 0, 36);    // lower on the page
  ImporterSquare(high, 10, 72, 36);  // higher on the page
  importer.FillPath(&low);
  importer.StrokePath(&high);
  ImportedTree group(importer.FinishImport(true, 0));
  ASSERT_EQ(group->GetChildCount(), 2);
  const TDW_ObjectRect& lowBox = group->ChildAt(0)->GetBounds();
  const TDW_ObjectRect& highBox = group->ChildAt(1)->GetBounds();
  EXPECT_NEAR(lowBox.left, 0, 1e-9) << "the left edge moves to 0";
  EXPECT_NEAR(highBox.top, 0, 1e-9) << "the highest path comes out on top";
  // The drawing spans y 0 to 108. The low square's top at 36 lands at (108 - 36) * 96 / 72 = 96
  // and its bottom at 108 * 96 / 72 = 144.
  EXPECT_NEAR(lowBox.top, 96, 1e-9);
  EXPECT_NEAR(lowBox.bottom, 144, 1e-9);
}

TEST(PsImporter, FillThenStrokeOfOnePaintMakesOneShape) {
  CDW_KoltObjectImporterPs importer;
  importer.BeginImport();
  TDW_PsPath path;
  ImporterSquare(path, 0, 0, 10);
  // The role tells the importer that a stroke of the same path follows, so FillPath keeps the
  // points instead of clearing them.
  path.paintRole = kPsPaintFillThenStroke;
  importer.SetRgbColor(1, 0, 0);
  importer.FillPath(&path);
  EXPECT_FALSE(path.subpaths.empty()) << "the stroke half still needs the path";
  // With this role the stroke goes onto the shape just filled, in the colour set since, instead of
  // making a second one.
  path.paintRole = kPsPaintStrokeAfterFill;
  importer.SetRgbColor(0, 0, 1);
  importer.StrokePath(&path);
  path.paintRole = kPsPaintAlone;
  // A later separate paint of a new path is a new shape.
  path.subpaths.clear();
  ImporterSquare(path, 20, 0, 10);
  importer.StrokePath(&path);
  ImportedTree group(importer.FinishImport(true, 0));
  ASSERT_EQ(group->GetChildCount(), 2);
  CDW_KoltObjectShape* both = ImporterChild(group.get(), 0);
  EXPECT_EQ(ImporterFillType(both), kFillColor);
  EXPECT_EQ(ImporterFillColor(both), 0xFF0000FFu);
  EXPECT_EQ(ImporterStrokeType(both), kStrokeColor);
  EXPECT_EQ(ImporterStrokeColor(both), 0xFFFF0000u);
  EXPECT_EQ(both->GetPathList()->PathCount(), 1);
  EXPECT_EQ(ImporterFillType(group->ChildAt(1)), kFillNone);
}

TEST(PsImporter, CompoundPathCollectsContoursUntilItEnds) {
  CDW_KoltObjectImporterPs importer;
  importer.BeginImport();
  TDW_PsPath path;
  // 1 means a compound path is open with nothing painted yet; the importer adds one for each
  // painted path, so three fills lead to 4.
  path.compound = 1;
  for (int i = 0; i < 3; ++i) {
    ImporterSquare(path, i * 20.0, 0, 10);
    // The fill empties the path even inside a compound. If it did not, the squares would pile up
    // and the shape would hold 1 + 2 + 3 = 6 contours instead of 3.
    importer.FillPath(&path);
  }
  EXPECT_EQ(path.compound, 4);
  importer.EndCompound(&path);
  path.compound = 0;
  ImporterSquare(path, 100, 0, 10);
  importer.FillPath(&path);
  ImportedTree group(importer.FinishImport(true, 0));
  ASSERT_EQ(group->GetChildCount(), 2);
  EXPECT_EQ(ImporterChild(group.get(), 0)->GetPathList()->PathCount(), 3);
  EXPECT_EQ(ImporterChild(group.get(), 1)->GetPathList()->PathCount(), 1);
}

TEST(PsImporter, PathsThatPaintNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<TDW_PsSubpath> subpaths;
    int shapes;
    int contours;
  };
  // A bad coordinate drops its whole subpath, but the other subpaths of the paint stay; a paint
  // with none left makes no shape. 1.7e308 is finite as given, yet times 96 / 72 it is about
  // 2.27e308, above the largest double, near 1.8e308.
  const Case cases[] = {
      {"no subpaths", {}, 0, 0},
      {"an empty subpath", {TDW_PsSubpath()}, 0, 0},
      {"an infinite point", {ImporterSubpath({0, 0, inf, 5})}, 0, 0},
      {"a NaN control point", {ImporterSubpath({0, 0, nan, 1, 2, 2, 3, 3}, {1, 2})}, 0, 0},
      {"a point beyond the range of doubles once scaled", {ImporterSubpath({0, 0, 1.7e308, 5})}, 0, 0},
      {"one finite of two", {ImporterSubpath({0, 0, nan, 5}), ImporterSubpath({0, 0, 5, 5})}, 1, 1},
  };
  for (const Case& c : cases) {
    CDW_KoltObjectImporterPs importer;
    importer.BeginImport();
    TDW_PsPath path;
    path.subpaths = c.subpaths;
    importer.FillPath(&path);
    ImportedTree group(importer.FinishImport(true, 0));
    ASSERT_NE(group, nullptr) << c.what;
    ASSERT_EQ(group->GetChildCount(), c.shapes) << c.what;
    if (c.shapes == 0) continue;
    CDW_KoltObjectShape* shape = ImporterChild(group.get(), 0);
    EXPECT_EQ(shape->GetPathList()->PathCount(), c.contours) << c.what;
    const TDW_ObjectRect& b = shape->GetBounds();
    EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.right) && std::isfinite(b.top) && std::isfinite(b.bottom));
  }
}

TEST(PsImporter, CurveWithoutItsEndPointIsDropped) {
  CDW_KoltObjectImporterPs importer;
  importer.BeginImport();
  TDW_PsPath path;
  // move, line, then a curve cut short after its two control points
  path.subpaths.push_back(ImporterSubpath({0, 0, 72, 0, 80, 10, 90, 20}, {2, 3}));
  importer.StrokePath(&path);
  ImportedTree group(importer.FinishImport(true, 0));
  ASSERT_EQ(group->GetChildCount(), 1);
  CDW_KoltPath* contour = ImporterChild(group.get(), 0)->GetPathList()->PathAt(0);
  ASSERT_NE(contour, nullptr);
  // Only the move and the line are left. The right edge is 72 * 96 / 72 = 96; had the control
  // point at 90 counted, it would be 120.
  EXPECT_EQ(contour->AnchorCount(), 2);
  EXPECT_NEAR(group->ChildAt(0)->GetBounds().right, 96, 1e-9);
}

TEST(PsImporter, StatusOfAnEndedRun) {
  struct Case {
    bool painted;
    bool ranToEnd;
    bool group;
    TDW_PsImportStatus status;
  };
  // A failed run still gives a group if something was painted before the failure; a complete run
  // that painted nothing is a success with an empty group.
  const Case cases[] = {
      {false, true, true, TDW_PsImportStatus::kOk},
      {true, true, true, TDW_PsImportStatus::kOk},
      {false, false, false, TDW_PsImportStatus::kFailed},
      {true, false, true, TDW_PsImportStatus::kFailedAfterPainting},
  };
  for (const Case& c : cases) {
    CDW_KoltObjectImporterPs importer;
    importer.BeginImport();
    TDW_PsPath path;
    if (c.painted) {
      ImporterSquare(path, 0, 0, 10);
      importer.FillPath(&path);
    }
    // 3 is handed over in each row, but the importer reports it only when the run did not reach
    // its end; otherwise the code reads 0.
    ImportedTree group(importer.FinishImport(c.ranToEnd, 3));
    EXPECT_EQ(group != nullptr, c.group) << c.painted << c.ranToEnd;
    EXPECT_EQ(importer.GetStatus(), c.status) << c.painted << c.ranToEnd;
    EXPECT_EQ(importer.GetErrorCode(), c.ranToEnd ? 0 : 3);
    if (group != nullptr) {
      EXPECT_EQ(group->GetChildCount(), c.painted ? 1 : 0);
    }
  }
}

TEST(PsImporter, FilesThatAreNotRun) {
  kolt::test::TempDir dir;
  // The binary EPS header is 30 bytes, with the section's start at byte 4 and its length at byte
  // 8, low byte first. FF FF at 8 claims 65535 bytes.
  std::string binaryHeader(30, '\0');
  const unsigned char magic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
  std::copy(magic, magic + 4, binaryHeader.begin());
  binaryHeader[4] = 30;                            // PostScript at 30...
  binaryHeader[8] = static_cast<char>(0xFF);       // ...for far more bytes than the file has
  binaryHeader[9] = static_cast<char>(0xFF);
  struct Case {
    const char* name;
    std::string bytes;
    TDW_PsImportStatus status;
  };
  // The PostScript header has to open the file: the one on the second line of pdf.ai does not
  // count, and a bare %!PS is refused too. lying.eps has the right signature but a section running
  // past the end of the file, which counts as a failure to open, not as a wrong format.
  const Case cases[] = {
      {"pdf.ai", "%PDF-1.5\n%!PS-Adobe-3.0\n%%EOF\n", TDW_PsImportStatus::kNotPostscript},
      {"plain.eps", "just text, 0 0 moveto\n", TDW_PsImportStatus::kNotPostscript},
      {"short.ps", "%!PS\n%%EOF\n", TDW_PsImportStatus::kNotPostscript},
      {"empty.eps", "", TDW_PsImportStatus::kNotPostscript},
      {"lying.eps", binaryHeader + "%!PS-Adobe-3.0 EPSF-3.0\n%%EOF\n", TDW_PsImportStatus::kCannotOpen},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File(c.name);
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, c.bytes));
    CDW_KoltObjectImporterPs importer;
    // True for all these names, even for the empty file: the content is judged only by Import.
    EXPECT_TRUE(importer.CanImport(path.c_str()));
    ImportedTree group(importer.Import(path.c_str(), 0));
    EXPECT_EQ(group, nullptr) << c.name;
    EXPECT_EQ(importer.GetStatus(), c.status) << c.name;
  }
  CDW_KoltObjectImporterPs importer;
  EXPECT_EQ(importer.Import(dir.File("missing.eps").c_str(), 0), nullptr);
  EXPECT_EQ(importer.GetStatus(), TDW_PsImportStatus::kCannotOpen);
}

TEST(PsImporter, BinaryEpsHeaderReadsOnlyItsPostscriptSection) {
  const std::string postscript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\n";
  // The preview after the section would end the run with an unreadable token if it were read.
  const std::string preview = "<4G> garbage that is no PostScript )}{";
  std::string header(30, '\0');
  const unsigned char magic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
  std::copy(magic, magic + 4, header.begin());
  // Start and length of the PostScript section, then of the preview right behind it. One byte each
  // is enough because the values stay below 256: the section has 63 bytes, so the preview starts
  // at 93.
  header[4] = 30;
  header[8] = static_cast<char>(postscript.size());
  header[12] = static_cast<char>(30 + postscript.size());
  header[16] = static_cast<char>(preview.size());
  kolt::test::TempDir dir;
  const std::string path = dir.File("preview.eps");
  ASSERT_TRUE(kolt::test::WriteFileBytes(path, header + postscript + preview));
  CDW_KoltObjectImporterPs importer;
  ImportedTree group(importer.Import(path.c_str(), 0));
  // The section ends without %%EOF: the run reaches the end of its input, which is an error.
  EXPECT_EQ(importer.GetStatus(), TDW_PsImportStatus::kFailed);
  EXPECT_EQ(importer.GetErrorCode(), 3);
  const std::string withEnd = "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n%%EOF\n";
  // Only the section's length changes, to 44 bytes. The preview's start still reads 93 though it
  // now lies at 74, and the import succeeds all the same.
  header[8] = static_cast<char>(withEnd.size());
  ASSERT_TRUE(kolt::test::WriteFileBytes(path, header + withEnd + preview));
  ImportedTree ended(importer.Import(path.c_str(), 0));
  ASSERT_NE(ended, nullptr);
  EXPECT_EQ(importer.GetStatus(), TDW_PsImportStatus::kOk);
  EXPECT_EQ(ended->GetChildCount(), 0);
}

TEST(PsImporter, ShownTextIsToldOnceItIsLeftOut) {
  const std::string head =
      "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n"
      "/Helvetica findfont 12 scalefont setfont\n0 0 moveto 72 0 lineto 72 72 lineto closepath fill\n";
  struct Case {
    const char* name;
    const char* text;  // what the page does with text
    bool notice;
  };
  // The notice depends on text meant to be drawn: an empty string has no glyphs and stringwidth
  // only measures. The square in the head gives each row something painted.
  const Case cases[] = {
      {"no text", "", false},
      {"show", "20 100 moveto (Hello) show\n", true},
      {"ashow inside a procedure", "/t { 1 0 (Hi) ashow } def 20 100 moveto t\n", true},
      {"xshow", "(ab) [6 6] xshow\n", true},
      {"widthshow", "0 0 32 (a b) widthshow\n", true},
      {"charpath", "(Outline) true charpath stroke\n", true},
      {"an empty string", "() show\n", false},
      {"stringwidth only", "(Hello) stringwidth pop pop\n", false},
  };
  kolt::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("text.eps");
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, head + c.text + "showpage\n%%EOF\n"));
    TDW_ImportNoticeScope scope;
    CDW_KoltObjectImporterPs importer;
    ImportedTree group(importer.Import(path.c_str(), 0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(importer.GetStatus(), TDW_PsImportStatus::kOk);
    EXPECT_EQ(group->GetChildCount(), 1) << "the square is placed";
    const std::uint32_t expected = c.notice ? CDW_KoltObjectImporter::kNoticeTextLeftOut : 0u;
    EXPECT_EQ(importer.GetNotices(), expected);
    EXPECT_EQ(scope.GetNotices(), expected);
  }
  // A run that painted nothing gives no picture, so nothing is said of its text.
  const std::string broken = dir.File("broken.eps");
  // Without %%EOF the run fails, and nothing was painted, so no group comes back even though text
  // was shown.
  ASSERT_TRUE(kolt::test::WriteFileBytes(broken, "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n(Hello) show\n"));
  TDW_ImportNoticeScope scope;
  CDW_KoltObjectImporterPs importer;
  EXPECT_EQ(importer.Import(broken.c_str(), 0), nullptr);
  EXPECT_EQ(scope.GetNotices(), 0u);
}

// A run whose cancel flag is set ends within a few thousand steps, cut short: no group. With the
// flag clear the same file paints all its lines.
TEST(PsImporter, ACancelledImportIsCutShortAndGivesNoGroup) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("lines.eps");
  // The loop counter is the x of moveto, so pass 5 strokes from 5 0 to 10 10. Each stroke is a
  // shape of its own, giving 3000 children when run to the end.
  ASSERT_TRUE(kolt::test::WriteFileBytes(path, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n"
                                               "1 1 3000 { newpath 0 moveto 10 10 lineto stroke } for\n%%EOF\n"));
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "running");
    // Declared before the importer, which is given its address, so that it is destroyed later. It
    // is set before the run starts, so the test needs no second thread.
    std::atomic<bool> cancel{cancelled};
    CDW_KoltObjectImporterPs importer;
    importer.SetCancelFlag(&cancel);
    ImportedTree group(importer.Import(CDW_FilePath(path.c_str()), 0));
    if (cancelled) {
      EXPECT_EQ(group, nullptr);
      EXPECT_EQ(importer.GetStatus(), TDW_PsImportStatus::kCutShort);
    } else {
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(importer.GetStatus(), TDW_PsImportStatus::kOk);
      EXPECT_EQ(group->GetChildCount(), 3000);
    }
  }
}
