// The FCM importer and exporter: pieces, contours, closedness and line kinds through files, the
// thumbnail the exporter makes, and files that cannot be read or written.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "formats/fcm/CDW_KoltObjectExporterFcm.h"
#include "formats/fcm/CDW_KoltObjectImporterFcm.h"
#include "formats/fcm/TDW_FcmFile.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/OutputPreparation.h"
#include "tests/support/PrivateTemporaryFolder.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;

// Objects are released through DeleteSelf, so a plain unique_ptr with its default delete would not
// do.
struct FcmObjectDeleter {
  void operator()(CDW_KoltObject* object) const {
    if (object != nullptr) object->DeleteSelf();
  }
};
using FcmObjectPtr = std::unique_ptr<CDW_KoltObject, FcmObjectDeleter>;

// A shape of one contour through the points (document units); closed when asked.
CDW_KoltObjectShape* FcmPolygon(const std::vector<std::pair<double, double>>& points, bool closed,
                                std::int32_t cutType = 0) {
  // Returns a raw pointer, which the tests hand on to a page or a group. There must be at least
  // one point, since the first is read without a check.
  auto* shape = new CDW_KoltObjectShape();
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(points[0].first, points[0].second, 0);
  for (std::size_t i = 1; i < points.size(); ++i) list->LineTo(points[i].first, points[i].second);
  list->EndPath(closed ? CDW_KoltPathList::kEndClose : 0);
  // The contour was built directly in the path list, so the bounds are brought up to date
  // afterwards.
  shape->UpdateBoundsFromPaths();
  shape->SetCutDrawType(cutType);
  return shape;
}

CDW_KoltObjectShape* FcmSquare(double left, double top, double side, std::int32_t cutType = 0) {
  // The first corner is not repeated, because closing the contour adds the last edge.
  return FcmPolygon({{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}}, true, cutType);
}

// One line per shape: its cut type, then per contour its closedness and anchors in 1/100 inch.
std::vector<std::string> FcmDescribe(const CDW_KoltObject* root) {
  std::vector<std::string> out;
  // A failed import then shows up as an empty list in the comparison instead of a crash.
  if (root == nullptr) return out;
  for (const CDW_KoltObject* shape : root->GetChildren()) {
    // Stays -1 in the text if the shape sets no cut type.
    std::int32_t cutType = -1;
    shape->GetCutDrawType(cutType);
    std::string line = "type " + std::to_string(cutType);
    for (const CDW_KoltPath* contour : shape->GetPathList()->paths) {
      line += contour->closed != 0 ? " | closed" : " | open";
      // There are 96 document units to the inch, so dividing by 0.96 gives 1/100 inch: 96 becomes
      // 100. An "h" marks a handle, so curves cannot pass for straight lines.
      for (const CDW_KoltPathNode* node : contour->nodes)
        line += (node->IsHandle() ? " h" : " ") + std::to_string(std::lround(node->x / 0.96)) + "," +
                std::to_string(std::lround(node->y / 0.96));
    }
    out.push_back(line);
  }
  return out;
}

// Reads the low byte first. The four bytes from at on must exist.
std::uint32_t FcmU32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Counts the entries of the temporary folder whose names start with "fcm-". Comparing the number
// before and after an export shows whether a working folder was left behind. It is 0 if the folder
// cannot be found or opened.
int FcmPrivateFolderCount() {
  CDW_FilePath base;
  if (!base.SetToTemporaryItem("", true)) return 0;
  int count = 0;
  if (DIR* dir = ::opendir(base.GetPathText().c_str())) {
    while (dirent* entry = ::readdir(dir))
      if (std::string(entry->d_name).rfind("fcm-", 0) == 0) ++count;
    ::closedir(dir);
  }
  return count;
}

// Gives each test a document with one page and its own folder. A typical test adds shapes to the
// page, exports it, and then checks the raw bytes or imports the file and describes the result.
class FcmImportExportTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the services are registered by the time a
  // test exports.
  static void SetUpTestSuite() { RegisterOutputPreparationServices(); }
  void SetUp() override {
    document_.UpdateCutterOffsets();
    page_ = new TDW_KoltPage(&document_);
    document_.AddPage(page_);
  }
  std::string Path(const char* name) const { return dir_.File(name); }
  bool ExportPage(const std::string& path) {
    CDW_KoltObjectExporterFcm exporter;
    TDW_ExportOptions options;
    return exporter.Export(&document_, page_, CDW_FilePath(path.c_str()), &options);
  }
  // The result is null when the file cannot be imported. Otherwise the returned pointer owns the
  // whole imported tree.
  static FcmObjectPtr Import(const std::string& path) {
    CDW_KoltObjectImporterFcm importer;
    return FcmObjectPtr(importer.Import(CDW_FilePath(path.c_str()), 0));
  }

  TempDir dir_;
  TDW_KoltDocument document_;
  TDW_KoltPage* page_ = nullptr;
};

// The three shapes differ in cut type and closedness, so a mix-up between pieces would show in the
// text.
TEST_F(FcmImportExportTest, ThreeShapesGiveThreePiecesAndComeBack) {
  page_->AddObject(FcmSquare(96, 96, 96), 0, nullptr);
  page_->AddObject(FcmPolygon({{300, 100}, {400, 100}, {350, 200}}, true, 1), 0, nullptr);
  page_->AddObject(FcmPolygon({{500, 100}, {600, 150}, {500, 200}}, false, 3), 0, nullptr);
  const std::string path = Path("three.fcm");
  {
    // Counted in a temporary folder of this test's own: other programs export at the same time.
    kolt::test::PrivateTemporaryFolder temporary;
    // Taken inside the scope of the private folder, before the export, so that both counts look at
    // the same place.
    const int foldersBefore = FcmPrivateFolderCount();
    ASSERT_TRUE(ExportPage(path));
    EXPECT_EQ(foldersBefore, FcmPrivateFolderCount());
  }

  const std::string bytes = kolt::test::ReadFileBytes(path);
  ASSERT_GT(bytes.size(), 100u);
  // Title "three", then the thumbnail: a 92 x 100 BMP of 24 bits.
  const std::size_t thumbnailAt = 25 + 2 * 5 + 12;
  const std::uint32_t t = FcmU32(bytes, thumbnailAt - 4);
  // A row of 92 pixels takes 276 bytes, which divides by 4 and needs no padding: 54 + 27600 =
  // 27654 bytes.
  EXPECT_EQ(54u + 92u * 3u * 100u, t);
  EXPECT_EQ("BM", bytes.substr(thumbnailAt, 2));
  // A BMP file holds its width at offset 18 and its height at 22.
  EXPECT_EQ(92u, FcmU32(bytes, thumbnailAt + 18));
  EXPECT_EQ(100u, FcmU32(bytes, thumbnailAt + 22));
  // Skips "1WEB" and the four-byte value after it. The piece count is then value 5 of the header
  // and the mat height value 3.
  const std::size_t cutHeader = thumbnailAt + t + 8;
  EXPECT_EQ(3u, FcmU32(bytes, cutHeader + 4 * 5));
  EXPECT_EQ(29880u, FcmU32(bytes, cutHeader + 4 * 3));

  FcmObjectPtr imported = Import(path);
  ASSERT_NE(nullptr, imported);
  // A closed contour comes back with its first anchor repeated at the end, so the square has five
  // anchors and the triangle four.
  const std::vector<std::string> expected = {
      "type 0 | closed 100,100 200,100 200,200 100,200 100,100",
      // x = 300 units lies half a unit of 1/100 inch above 312: it comes back within 1/200 mm of
      // it, just below.
      "type 1 | closed 312,104 417,104 365,208 312,104",
      "type 3 | open 521,104 625,156 521,208",
  };
  EXPECT_EQ(expected, FcmDescribe(imported.get()));

  // Export, import and export again keep everything.
  TDW_KoltDocument second;
  second.UpdateCutterOffsets();
  auto* page = new TDW_KoltPage(&second);
  second.AddPage(page);
  // Walks a copy of the child list, since RemoveFromParent changes the original during the loop.
  for (CDW_KoltObject* child : std::vector<CDW_KoltObject*>(imported->GetChildren())) {
    // Must come before AddObject: a shape has one parent, and imported must no longer hold it when
    // it releases its tree.
    child->RemoveFromParent();
    page->AddObject(child, 0, nullptr);
  }
  CDW_KoltObjectExporterFcm exporter;
  TDW_ExportOptions options;
  const std::string again = Path("again.fcm");
  ASSERT_TRUE(exporter.Export(&second, page, CDW_FilePath(again.c_str()), &options));
  // The temporary owner lives until the end of the full expression, so the raw pointer is valid
  // while FcmDescribe runs.
  EXPECT_EQ(expected, FcmDescribe(Import(again).get()));
}

TEST_F(FcmImportExportTest, GroupsBecomeOnePieceAndHiddenOrPrintedObjectsStayOut) {
  auto* group = new CDW_KoltObjectGroup();
  group->AddChild(FcmSquare(96, 96, 48));
  group->AddChild(FcmSquare(192, 96, 48));
  // The children were added by hand, so the group's bounds are updated before it goes to the page.
  group->UpdateBounds();
  page_->AddObject(group, 0, nullptr);
  CDW_KoltObjectShape* hidden = FcmSquare(400, 400, 20);
  hidden->SetVisible(false);
  page_->AddObject(hidden, 0, nullptr);
  // The last argument is cut type 4. Shapes of this type are left out of the file, unlike the
  // types 0, 1 and 3 used elsewhere.
  page_->AddObject(FcmSquare(500, 500, 20, 4), 0, nullptr);
  const std::string path = Path("group.fcm");
  ASSERT_TRUE(ExportPage(path));
  FcmObjectPtr imported = Import(path);
  ASSERT_NE(nullptr, imported);
  // Of three objects on the page the group alone becomes a piece. The check also protects the
  // access to child 0 below.
  ASSERT_EQ(1, imported->GetChildCount());
  // The two squares of the group are now two contours of one shape.
  EXPECT_EQ(2, imported->ChildAt(0)->GetPathList()->PathCount());
}

// Watches the reader's callbacks directly, because the importer's result does not show how lines
// and curves were grouped in the file.
TEST_F(FcmImportExportTest, LineRunsAndCurveRuns) {
  // A closed drawn triangle: one record of flags 4 holding one run of lines.
  page_->AddObject(FcmPolygon({{0, 0}, {96, 0}, {48, 96}}, true, 1), 0, nullptr);
  auto* curve = new CDW_KoltObjectShape();
  CDW_KoltPathList* list = curve->GetPathList();
  list->MoveTo(200, 0, 0);
  list->CurveTo(230, 0, 260, 30, 260, 60);
  list->CurveTo(260, 90, 230, 120, 200, 120);
  // A line after two curves forces a change of run within one contour.
  list->LineTo(150, 120);
  list->EndPath(0);
  curve->UpdateBoundsFromPaths();
  page_->AddObject(curve, 0, nullptr);
  const std::string path = Path("runs.fcm");
  ASSERT_TRUE(ExportPage(path));

  struct Run {
    std::int32_t flags;
    // Pairs of a type, 0 for lines or 1 for curves, and how many of them followed each other.
    std::vector<std::int32_t> runs;  // type, count, ...
  };
  std::vector<Run> seen;
  TDW_FcmFile file;
  // The callbacks capture nothing, so the finished list and the path in progress travel through
  // the context pointer.
  struct Context {
    std::vector<Run>* seen;
    Run current;
  } context{&seen, {}};
  file.callbacks.context = &context;
  file.callbacks.LineTo = [](double, double, void* c) {
    Run& r = static_cast<Context*>(c)->current;
    // The second value from the end is the type of the latest run. If there is none, or it is of
    // the other type, a new pair with count 0 is added and then counted up: three lines give {0,
    // 1}, {0, 2}, {0, 3}.
    if (r.runs.size() < 2 || r.runs[r.runs.size() - 2] != 0) r.runs.insert(r.runs.end(), {0, 0});
    ++r.runs.back();
  };
  file.callbacks.CurveTo = [](double, double, double, double, double, double, void* c) {
    Run& r = static_cast<Context*>(c)->current;
    if (r.runs.size() < 2 || r.runs[r.runs.size() - 2] != 1) r.runs.insert(r.runs.end(), {1, 0});
    ++r.runs.back();
  };
  // The flags arrive with the end of a path, so the record is completed here, stored, and cleared
  // for the next path.
  file.callbacks.EndPath = [](std::int32_t flags, bool, void* c) {
    auto* ctx = static_cast<Context*>(c);
    ctx->current.flags = flags;
    ctx->seen->push_back(ctx->current);
    ctx->current = {};
  };
  ASSERT_TRUE(file.Load(CDW_FilePath(path.c_str())));
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(4, seen[0].flags);
  // Three lines for three corners: the closing edge is written out as a line of its own.
  EXPECT_EQ((std::vector<std::int32_t>{0, 3}), seen[0].runs);
  EXPECT_EQ(3, seen[1].flags);
  // Flags 3 stand for an open contour of cut type 0, the type the curve was left with.
  EXPECT_EQ((std::vector<std::int32_t>{1, 2, 0, 1}), seen[1].runs);
}

// Covers a group that stands alone, one that sits on a page, and none at all. The first is
// exported and stays with the caller, the others are refused.
TEST_F(FcmImportExportTest, ExportGroupMakesOnePieceAndGivesTheGroupBack) {
  auto* group = new CDW_KoltObjectGroup();
  group->AddChild(FcmSquare(300, 300, 48));
  group->AddChild(FcmPolygon({{400, 300}, {450, 350}}, false));
  group->UpdateBounds();
  FcmObjectPtr owned(group);
  const std::string path = Path("batch.fcm");
  CDW_KoltObjectExporterFcm exporter;
  TDW_ExportOptions options;
  ASSERT_TRUE(exporter.ExportGroup(group, CDW_FilePath(path.c_str()), &options));
  // The test still owns the group and releases it itself, so it must not be left attached to a
  // page or a parent.
  EXPECT_EQ(nullptr, group->GetParent());
  EXPECT_EQ(nullptr, group->GetPage());
  // The export moves the group to the origin and leaves it there.
  EXPECT_NEAR(0, group->GetBounds().left, 1e-9);
  EXPECT_NEAR(0, group->GetBounds().top, 1e-9);
  FcmObjectPtr imported = Import(path);
  ASSERT_NE(nullptr, imported);
  ASSERT_EQ(1, imported->GetChildCount());
  // Everything has moved by 300 units: the line from 400 to 450 starts at 100 / 0.96 = 104 and
  // ends at 150 / 0.96 = 156.
  EXPECT_EQ((std::vector<std::string>{"type 0 | closed 0,0 50,0 50,50 0,50 0,0 | open 104,0 156,52"}),
            FcmDescribe(imported.get()));
  // A group that belongs to a tree is not taken away from it.
  auto* inner = new CDW_KoltObjectGroup();
  inner->AddChild(FcmSquare(0, 0, 10));
  page_->AddObject(inner, 0, nullptr);
  // The inner group has a page already, so the export must fail and leave it where it is.
  EXPECT_FALSE(exporter.ExportGroup(inner, CDW_FilePath(Path("inner.fcm").c_str()), &options));
  EXPECT_EQ(page_, inner->GetPage());
  EXPECT_FALSE(exporter.ExportGroup(nullptr, CDW_FilePath(Path("none.fcm").c_str()), &options));
}

TEST_F(FcmImportExportTest, LongMatsDeclareTheLongMat) {
  document_.SetMatSize(12, 24);
  // The offsets were worked out in SetUp for the earlier mat size, so they are updated again after
  // the change.
  document_.UpdateCutterOffsets();
  page_->AddObject(FcmSquare(96, 96, 96), 0, nullptr);
  const std::string path = Path("long.fcm");
  ASSERT_TRUE(ExportPage(path));
  const std::string bytes = kolt::test::ReadFileBytes(path);
  // The title is "long", from the file name: 25 + 8 bytes of title + 12 = 45.
  const std::size_t thumbnailAt = 25 + 2 * 4 + 12;
  const std::size_t cutHeader = thumbnailAt + FcmU32(bytes, thumbnailAt - 4) + 8;
  // The height for a mat 24 inches long, where the default mat of the other tests gives 29880.
  EXPECT_EQ(60360u, FcmU32(bytes, cutHeader + 4 * 3));
}

TEST_F(FcmImportExportTest, UnwritableTargetsFailAndLeaveNothing) {
  page_->AddObject(FcmSquare(96, 96, 96), 0, nullptr);
  EXPECT_FALSE(ExportPage(Path("missing/out.fcm")));
  // The target is an existing folder, which cannot be replaced by a file.
  EXPECT_FALSE(ExportPage(dir_.path()));
  CDW_KoltObjectExporterFcm exporter;
  TDW_ExportOptions options;
  EXPECT_FALSE(exporter.Export(&document_, nullptr, CDW_FilePath(Path("x.fcm").c_str()), &options));
  // The refused export without a page must not have created its target either.
  EXPECT_FALSE(CDW_FilePath(Path("x.fcm").c_str()).Exists());
}

// Files written record by record: closedness, line kinds, circles and empty or damaged files.
class FcmImportTest : public FcmImportExportTest {
 protected:
  // Writes through TDW_FcmFile instead of the exporter, so a test chooses the flags of each record
  // itself. The two-byte thumbnail is there because Save fails when it is missing or empty.
  std::string WriteFile(const char* name, std::vector<std::unique_ptr<TDW_FcmPiece>> pieces) {
    const std::string thumbnail = Path("t.bmp");
    kolt::test::WriteFileBytes(thumbnail, "BM");
    TDW_FcmFile file;
    file.thumbnailPath.SetPath(thumbnail.c_str());
    for (auto& piece : pieces) file.AddPiece(std::move(piece));
    const std::string path = Path(name);
    EXPECT_TRUE(file.Save(CDW_FilePath(path.c_str())));
    return path;
  }
  // A piece of 0..10 mm square with a record per flags value: a closed or open square.
  static std::unique_ptr<TDW_FcmPiece> Piece(const std::vector<std::int32_t>& flags) {
    auto piece = std::make_unique<TDW_FcmPiece>();
    piece->maxX = piece->maxY = 10;
    for (std::int32_t f : flags) {
      auto path = std::make_unique<TDW_FcmPath>();
      path->flags = f;
      TDW_FcmPath* p = path.get();
      // The path joins its piece before its start is set, since positions are stored relative to
      // the centre of the piece's box.
      piece->AddPath(std::move(path));
      if ((f & kFcmCircleFlag) != 0) {
        // The circle bit is taken off here, and SetCircle puts it back: 2 with the bit goes in as
        // 2 and becomes 0x12.
        p->flags = f & ~kFcmCircleFlag;
        p->SetCircle(5);
        // The radius above is in millimetres, but positions are in inches, hence the division.
        p->SetStart(5 / 25.4, 5 / 25.4);
        continue;
      }
      p->SetStart(0, 0);
      p->AddSegment(std::make_unique<TDW_FcmSegment>());
      const double mm = 1 / 25.4;
      for (auto [x, y] : {std::pair{10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) p->LastSegment()->AddPoint(x * mm, y * mm);
      // The file needs the closing edge as a point of its own. IsClosed goes by the flags, which
      // were set before this.
      if (p->IsClosed()) p->LastSegment()->AddPoint(0, 0);
    }
    return piece;
  }
};

// Flags 2 and 3 give cut type 0, 4 and 5 give 1, 6 and 7 give 3. An even value is closed and an
// odd one open. Contours of different kinds in one piece, such as 4 with 6, fall back to type 0.
TEST_F(FcmImportTest, LineKindsAndClosedness) {
  struct Case {
    std::vector<std::int32_t> flags;
    std::int32_t cutType;
    std::vector<bool> closed;
  };
  const Case cases[] = {
      {{2, 3}, 0, {true, false}},
      {{4, 5}, 1, {true, false}},
      {{5}, 1, {false}},
      {{6, 7, 6}, 3, {true, false, true}},
      {{4, 6}, 0, {true, true}},
      {{2, 4}, 0, {true, true}},
      {{4 | kFcmCircleFlag, 5}, 1, {true, false}},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<TDW_FcmPiece>> pieces;
    pieces.push_back(Piece(c.flags));
    FcmObjectPtr imported = Import(WriteFile("kinds.fcm", std::move(pieces)));
    ASSERT_NE(nullptr, imported);
    ASSERT_EQ(1, imported->GetChildCount());
    const CDW_KoltObject* shape = imported->ChildAt(0);
    std::int32_t cutType = -1;
    shape->GetCutDrawType(cutType);
    EXPECT_EQ(c.cutType, cutType) << c.flags[0];
    // Has to stop the test on a mismatch, because the loop reads one contour for each expected
    // value.
    ASSERT_EQ(static_cast<int>(c.closed.size()), shape->GetPathList()->PathCount());
    for (std::size_t i = 0; i < c.closed.size(); ++i)
      EXPECT_EQ(c.closed[i], shape->GetPathList()->PathAt(static_cast<int>(i))->closed != 0) << c.flags[0] << " " << i;
  }
}

TEST_F(FcmImportTest, CircleOfFiveMillimetres) {
  std::vector<std::unique_ptr<TDW_FcmPiece>> pieces;
  pieces.push_back(Piece({2 | kFcmCircleFlag}));
  FcmObjectPtr imported = Import(WriteFile("circle.fcm", std::move(pieces)));
  ASSERT_NE(nullptr, imported);
  const TDW_ObjectRect& b = imported->ChildAt(0)->GetBounds();
  // The diameter is 10 mm, which makes 10 / 25.4 * 96 = 37.8 document units.
  EXPECT_NEAR(10 / 25.4 * 96, b.right - b.left, 0.01);
  EXPECT_NEAR(10 / 25.4 * 96, b.bottom - b.top, 0.01);
  // The centre lies 5 mm in and the radius is 5 mm, so the circle touches the left edge at 0.
  EXPECT_NEAR(0, b.left, 0.01);
}

// A valid file without pieces gives an empty root, while a missing or unreadable file gives null.
// Callers can tell the two apart.
TEST_F(FcmImportTest, EmptyDamagedAndMissingFiles) {
  FcmObjectPtr empty = Import(WriteFile("empty.fcm", {}));
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(0, empty->GetChildCount());
  EXPECT_EQ(nullptr, Import(Path("absent.fcm")));
  // Starts like a real file, but the digits that complete "#FCM0100" are missing.
  kolt::test::WriteFileBytes(Path("text.fcm"), "#FCM but not really");
  EXPECT_EQ(nullptr, Import(Path("text.fcm")));
  kolt::test::WriteFileBytes(Path("zero.fcm"), "");
  EXPECT_EQ(nullptr, Import(Path("zero.fcm")));
}

}  // namespace

namespace {

TEST(FcmThumbnailTest, BmpRowsAreBottomUpBlueGreenRedAndPadded) {
  // Two rows of one pixel each: red on top, blue below.
  const unsigned char rgba[] = {255, 0, 0, 255, 0, 0, 255, 255};
  const std::string bmp = EncodeFcmThumbnailBmp(1, 2, rgba);
  // A pixel takes three bytes and a row is padded to a multiple of four, so two rows add 8 bytes
  // to the 54 of the headers.
  ASSERT_EQ(54u + 2 * 4, bmp.size());
  EXPECT_EQ("BM", bmp.substr(0, 2));
  EXPECT_EQ(bmp.size(), FcmU32(bmp, 2));
  EXPECT_EQ(1u, FcmU32(bmp, 18));
  EXPECT_EQ(2u, FcmU32(bmp, 22));
  EXPECT_EQ(24, bmp[28]);
  EXPECT_EQ(2835u, FcmU32(bmp, 38));  // 72 dpi both ways
  EXPECT_EQ(2835u, FcmU32(bmp, 42));
  EXPECT_EQ(std::string("\xFF\x00\x00\x00", 4), bmp.substr(54, 4));  // the blue bottom row first
  // The red top row comes second: blue 0, green 0, red 255 and one byte of padding.
  EXPECT_EQ(std::string("\x00\x00\xFF\x00", 4), bmp.substr(58, 4));
  // Zero, negative and too large sizes give an empty string. The size has to be judged before the
  // pixels are read, since rgba holds two pixels and not 70000.
  for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-1, 5}, {70000, 1}}) EXPECT_TRUE(EncodeFcmThumbnailBmp(w, h, rgba).empty());
  EXPECT_TRUE(EncodeFcmThumbnailBmp(1, 1, nullptr).empty());
}

// An exporter that has not been given a document has nothing to draw, so it reports failure and
// creates no file.
TEST(FcmThumbnailTest, NoDocumentNoThumbnail) {
  TempDir dir;
  CDW_KoltObjectExporterFcm exporter;
  EXPECT_FALSE(exporter.WriteThumbnail(CDW_FilePath(dir.File("t.bmp").c_str())));
  EXPECT_FALSE(CDW_FilePath(dir.File("t.bmp").c_str()).Exists());
}

}  // namespace
