/*
 * Builds WPC drawings byte by byte, writes each to a temporary folder and checks what comes back
 * at two levels. The reader tests hook a log into the callbacks of TDW_WpcReader and compare the
 * sequence of calls, the element tree and the error codes. The importer tests run the same bytes
 * through CDW_KoltObjectImporterWpc and inspect the resulting object tree in document units, where
 * one inch of the file is 96. Callbacks have to be installed before the read starts. An imported
 * root and its picture folder belong to the test, which has to release both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "formats/wpc/CDW_KoltObjectImporterWpc.h"
#include "formats/wpc/TDW_WpcReader.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/formats/WpcTestBytes.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;
using kolt::test::WpcBytes;
using kolt::test::WriteFileBytes;

// What the reader reported, as short texts.
struct WpcLog {
  // Entries stay in call order, so one vector comparison checks both what was reported and how
  // groups and shapes nest.
  std::vector<std::string> calls;
  // Overwritten by each AddImage call, so after a file with several bitmaps these describe the
  // last one.
  int imageWidth = 0, imageHeight = 0, imageDepth = 0;
  unsigned char firstPixel[3] = {0, 0, 0};

  // The lambdas below capture nothing, so the log can reach them only through the context pointer
  // that Install sets.
  static WpcLog& Of(void* c) { return *static_cast<WpcLog*>(c); }
  // Stores the address of this log in the reader, so the log has to stay alive and in place until
  // the read has finished.
  void Install(TDW_WpcReader& reader) {
    reader.context = this;
    TDW_WpcCallbacks& cb = reader.callbacks;
    cb.BeginGroup = [](void* c) { Of(c).calls.push_back("group"); };
    cb.EndGroup = [](void* c) { Of(c).calls.push_back("end-group"); };
    cb.BeginShape = [](void* c) { Of(c).calls.push_back("shape"); };
    cb.EndShape = [](void* c) { Of(c).calls.push_back("end-shape"); };
    cb.MoveTo = [](double x, double y, void* c) {
      // The cast drops the fraction, so 0.5 would be logged as 0. Tests that compare these texts
      // use whole coordinates.
      Of(c).calls.push_back("M" + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    };
    cb.LineTo = [](double x, double y, void* c) {
      Of(c).calls.push_back("L" + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    };
    cb.AddCircle = [](const double*, double, double, double, double, void* c) { Of(c).calls.push_back("circle"); };
    cb.AddEllipse = [](const double*, double, double, double, double, void* c) { Of(c).calls.push_back("ellipse"); };
    cb.AddDrillPoint = [](const double*, void* c) { Of(c).calls.push_back("drill"); };
    cb.AddImage = [](const CDW_Image& image, const double*, void* c) {
      WpcLog& log = Of(c);
      log.calls.push_back("image");
      log.imageWidth = image.GetWidth();
      log.imageHeight = image.GetHeight();
      log.imageDepth = image.GetBitsPerPixel();
      // Copies the first three bytes of the pixel data, so the image needs at least one 24-bit
      // pixel.
      for (int i = 0; i < 3; ++i) log.firstPixel[i] = image.GetPixels()[i];
    };
    cb.AddTextLine = [](const std::vector<TDW_WpcTextRun>& runs, void* c) {
      // Logs the number of runs and not their content: a line with one run gives "text1".
      Of(c).calls.push_back("text" + std::to_string(runs.size()));
    };
  }
};

// Leaves the reader's state to the caller, who can look at the document, the counters or errorCode
// after either result.
bool ReadBytes(const std::string& bytes, TDW_WpcReader& reader) {
  TempDir dir;
  const std::string path = dir.File("drawing.wpc");
  WriteFileBytes(path, bytes);
  return ReadWpcFile(reader, CDW_FilePath(path.c_str()));
}

// A move to (0, 0) and a line to (1, 1), in inches: two segments using one point each.
const std::vector<std::pair<int, std::vector<double>>> kDiagonal = {{0, {0, 0}}, {1, {1, 1}}};

// ---- Reader -----------------------------------------------------------------------------------------

TEST(WpcReader, NewClassThenReferenceReadsTwoPathsWithTheRememberedSchema) {
  WpcBytes f = WpcBytes::FileStart(1, 2);
  f.NewClass("EPath", 104).PathRecord(104, kDiagonal);
  // A reference is only a 16-bit tag and carries no schema, so the reader has to reuse the 104
  // given with class 1. The record layout depends on the schema, so a wrong one would misplace the
  // fields that follow.
  f.Ref(1).PathRecord(104, {{0, {2, 3}}});
  f.Trailer();
  TDW_WpcReader reader;
  WpcLog log;
  log.Install(reader);
  ASSERT_TRUE(ReadBytes(f.b, reader));
  ASSERT_EQ(reader.document.elements.size(), 2u);
  EXPECT_EQ(reader.document.elements[1]->schema, 104);
  EXPECT_EQ(reader.document.elements[1]->GetKind(), kWpcKindPath);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"shape", "M0,0", "L1,1", "end-shape", "shape", "M2,3", "end-shape"}));
  // The 7 is the first word FileStart writes, and the two texts below come from its header. They
  // show that the header fields were read at the right offsets.
  EXPECT_EQ(reader.prologueWord, 7u);
  EXPECT_EQ(reader.document.text1, "doc1");
  EXPECT_EQ(reader.document.text2, "doc2");
}

TEST(WpcReader, ClassesAndObjectsShareOneCounter) {
  // Class A = 1, its object 2, a reference 3, class B = 4 (its object 5), then a reference to B.
  WpcBytes f = WpcBytes::FileStart(1, 4);
  f.NewClass("EPath", 108).PathRecord(108, kDiagonal);
  f.Ref(1).PathRecord(108, kDiagonal);
  f.NewClass("ECircle", 108).CircleRecord(108, 0, 0, 1, 1);
  f.Ref(4).CircleRecord(108, 0, 0, 2, 2);
  f.Trailer();
  TDW_WpcReader reader;
  WpcLog log;
  log.Install(reader);
  ASSERT_TRUE(ReadBytes(f.b, reader));
  EXPECT_EQ(LookupWpcClass(reader, 1), kWpcKindPath);
  EXPECT_EQ(LookupWpcClass(reader, 4), kWpcKindCircle);
  // Number 2 was taken by the first path object, so looking it up as a class finds nothing.
  EXPECT_EQ(LookupWpcClass(reader, 2), kWpcKindNone);
  // Stays at the number of the last new class, although the circle object and one more reference
  // follow it.
  EXPECT_EQ(reader.lastClassNumber, 4u);
  EXPECT_EQ(reader.objectCounter, 4u);
}

TEST(WpcReader, ReferenceToAnObjectNumberIsRefused) {
  WpcBytes f = WpcBytes::FileStart(1, 2);
  f.NewClass("EPath", 104).PathRecord(104, kDiagonal);
  // The class took number 1 and its first object number 2. The tag is well formed, but it points
  // at an object where a class is needed.
  f.Ref(2).PathRecord(104, kDiagonal);
  f.Trailer();
  TDW_WpcReader reader;
  EXPECT_FALSE(ReadBytes(f.b, reader));
}

TEST(WpcReader, PictureInPictureOnlyThroughAReference) {
  // Numbered in turn: the picture class 1, the three pictures 2 to 4, the path class 5.
  WpcBytes ok = WpcBytes::FileStart(1, 2);
  ok.NewClass("EPicture", 104).PictureStart(104, 0).PictureEnd(104);
  ok.Ref(1).PictureStart(104, 1);
  // The innermost picture is opened inside the one from the line above, so two PictureEnd calls
  // are needed, the inner one first.
  ok.Ref(1).PictureStart(104, 1).NewClass("EPath", 104).PathRecord(104, kDiagonal).PictureEnd(104);
  ok.PictureEnd(104);
  ok.Trailer();
  TDW_WpcReader reader;
  WpcLog log;
  log.Install(reader);
  ASSERT_TRUE(ReadBytes(ok.b, reader));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"group", "end-group", "group", "group", "shape", "M0,0", "L1,1",
                                                 "end-shape", "end-group", "end-group"}));
  // The empty picture and the outer one are the top level. The third picture and the path are
  // reached through children.
  ASSERT_EQ(reader.document.elements.size(), 2u);
  ASSERT_EQ(reader.document.elements[1]->children.size(), 1u);
  EXPECT_EQ(reader.document.elements[1]->children[0]->children.size(), 1u);
  EXPECT_EQ(LookupWpcClass(reader, 5), kWpcKindPath);

  WpcBytes bad = WpcBytes::FileStart(1, 1);
  bad.NewClass("EPicture", 104).PictureStart(104, 1);
  // The same nesting as above, but the inner picture names its class again instead of referring to
  // number 1. That form is refused even though its counts and ends match.
  bad.NewClass("EPicture", 104).PictureStart(104, 0).PictureEnd(104);
  bad.PictureEnd(104).Trailer();
  TDW_WpcReader badReader;
  EXPECT_FALSE(ReadBytes(bad.b, badReader));
}

TEST(WpcReader, PathErrors) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::vector<double>>> segments;
    // Replaces the point count that PathRecord would compute. A curve needs three points, so
    // announcing 2 must stop the reader although all six numbers are in the file. For kind 4 the
    // helper would count three points, so the real 1 is given.
    int points;
    int error;
  };
  const Case cases[] = {
      {"one move, no points", {{0, {0, 0}}}, 0, TDW_WpcReader::kErrorOutOfPoints},
      {"curve with two points left", {{2, {0, 0, 1, 1, 2, 2}}}, 2, TDW_WpcReader::kErrorOutOfPoints},
      {"unknown kind", {{4, {0, 0}}}, 1, TDW_WpcReader::kErrorSegmentKind},
  };
  for (const Case& c : cases) {
    WpcBytes f = WpcBytes::FileStart(1, 1);
    f.NewClass("EPath", 104).PathRecord(104, c.segments, 5, 0, {}, c.points).Trailer();
    TDW_WpcReader reader;
    EXPECT_FALSE(ReadBytes(f.b, reader)) << c.what;
    EXPECT_EQ(reader.errorCode, c.error) << c.what;
  }
}

TEST(WpcReader, HeaderBlockFlagAndSchemas) {
  struct Case {
    // With 0 FileStart writes an extra block after the flag, with 1 it leaves that block out, and
    // 2 is refused. The first three cases differ in nothing else.
    std::uint32_t blockFlag;
    const char* name;
    int schema;
    // The accepted schemas depend on the class: 108 works for a path but not for a picture. Class
    // names are case-sensitive, so "Epath" is unknown.
    bool ok;
  };
  const Case cases[] = {
      {0, "EPath", 104, true},        {1, "EPath", 104, true},         {2, "EPath", 104, false},
      {1, "EPath", 100, true},        {1, "EPath", 107, true},         {1, "EPath", 108, true},
      {1, "EPath", 105, false},       {1, "EPicture", 108, false},     {1, "EPicture", 100, true},
      {1, "Epath", 104, false},       {1, "ECircle", 99, false},
  };
  for (const Case& c : cases) {
    WpcBytes f = WpcBytes::FileStart(c.blockFlag, 1);
    // A picture has its own layout, here with no children. The other names all get a path body.
    if (std::string(c.name) == "EPicture") {
      f.NewClass(c.name, c.schema).PictureStart(c.schema, 0).PictureEnd(c.schema);
    } else {
      f.NewClass(c.name, c.schema).PathRecord(c.schema, kDiagonal);
    }
    f.Trailer();
    TDW_WpcReader reader;
    EXPECT_EQ(ReadBytes(f.b, reader), c.ok) << c.blockFlag << " " << c.name << " " << c.schema;
  }
}

TEST(WpcReader, EveryElementKindAtEverySchema) {
  // Lead words, tails and optional fields change in size with the schema. The records stand back
  // to back, so a wrong size in one shifts the ones after it and breaks the expected call list.
  for (const int schema : {100, 104, 107, 108}) {
    WpcBytes f = WpcBytes::FileStart(0, 5);
    f.NewClass("ECircle", schema).CircleRecord(schema, 0, 0, 2, 1);
    f.NewClass("EEllipse", schema).EllipseRecord(schema, 0, 0, 2, 1);
    f.NewClass("CPointDrille", schema).DrillRecord(schema, 0, 0, 1, 1);
    f.NewClass("ETextLine", schema).TextLineRecord(schema, {{"Nowhere", 'A', {0, 0, 10000, 10000}, 1}});
    f.NewClass("EPath", schema).PathRecord(schema, kDiagonal);
    f.Trailer();
    TDW_WpcReader reader;
    WpcLog log;
    log.Install(reader);
    ASSERT_TRUE(ReadBytes(f.b, reader)) << schema;
    EXPECT_EQ(log.calls, (std::vector<std::string>{"circle", "ellipse", "drill", "text1", "shape", "M0,0", "L1,1",
                                                   "end-shape"}))
        << schema;
  }
}

TEST(WpcReader, BitmapsInlineAndExternal) {
  // Two pixels: blue, green, red bytes in the file, red, green, blue in the image.
  const std::string pixels("\x01\x02\x03\x04\x05\x06", 6);
  WpcBytes f = WpcBytes::FileStart(1, 3);
  f.NewClass("EBitmap", 104).BitmapRecord(104, 2, 1, false, pixels, 0, 0, 1, 1);
  // The 37 bytes are deliberately not the 18 that 3 x 2 pixels of three bytes would take. Skipping
  // by image size instead of by the stored count would land in the wrong place.
  f.Ref(1).BitmapRecord(104, 3, 2, true, std::string(37, 'z'), 0, 0, 1, 1);
  f.NewClass("ECircle", 104).CircleRecord(104, 0, 0, 1, 1);
  f.Trailer();
  TDW_WpcReader reader;
  WpcLog log;
  log.Install(reader);
  ASSERT_TRUE(ReadBytes(f.b, reader));
  // The external one skipped exactly its stored byte count: the circle after it reads.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"image", "image", "circle"}));
  // These are the values of the second, external bitmap, which overwrote those of the first in the
  // log.
  EXPECT_EQ(log.imageWidth, 3);
  EXPECT_EQ(log.imageHeight, 2);
  EXPECT_EQ(log.imageDepth, 24);
  EXPECT_EQ(reader.bitmapCount, 2u);

  // The inline bitmap is read again alone so that its pixels stay in the log. The file bytes 1, 2,
  // 3 must come out as 3, 2, 1.
  WpcBytes one = WpcBytes::FileStart(1, 1);
  one.NewClass("EBitmap", 104).BitmapRecord(104, 2, 1, false, pixels, 0, 0, 1, 1).Trailer();
  TDW_WpcReader r1;
  WpcLog l1;
  l1.Install(r1);
  ASSERT_TRUE(ReadBytes(one.b, r1));
  EXPECT_EQ(l1.firstPixel[0], 3);
  EXPECT_EQ(l1.firstPixel[1], 2);
  EXPECT_EQ(l1.firstPixel[2], 1);
}

TEST(WpcReader, HostileCountsAreRefusedWithoutReading) {
  struct Case {
    const char* what;
    WpcBytes bytes;
  };
  std::vector<Case> cases;
  {
    WpcBytes f = WpcBytes::FileStart(1, 1);
    // Announces 2147483647 children and supplies none.
    f.NewClass("EPicture", 104).PictureStart(104, 0x7FFFFFFF).PictureEnd(104).Trailer();
    cases.push_back({"child count", f});
  }
  {
    // The largest value the 16-bit object count can hold, with a single object behind it.
    WpcBytes f = WpcBytes::FileStart(1, 0xFFFF);
    f.NewClass("EPath", 104).PathRecord(104, kDiagonal).Trailer();
    cases.push_back({"object count", f});
  }
  {
    WpcBytes f = WpcBytes::FileStart(1, 1);
    f.NewClass("EPath", 104).PathRecord(104, kDiagonal, 5, 0, {}, 0x7FFFFFFF).Trailer();
    cases.push_back({"point count", f});
  }
  {
    WpcBytes f = WpcBytes::FileStart(1, 1);
    // Assembled from Header and PathBody because PathRecord always writes the true number of
    // segments.
    f.NewClass("EPath", 104).Header(104, 0, 0, 1, 1).PathBody(104).U32(0xFFFFFFF0u).Trailer();
    cases.push_back({"segment count", f});
  }
  {
    WpcBytes style;
    // The block ends right after the count, so 65535 stops are announced and none are present.
    style.U32(0).U32(0).U16(0xFFFF);
    WpcBytes f = WpcBytes::FileStart(1, 1);
    f.NewClass("EPath", 104).PathRecord(104, kDiagonal, 5, 0, style.b).Trailer();
    cases.push_back({"stop count", f});
  }
  {
    WpcBytes style;
    // No stops, then a pattern of 60000 x 60000 at 24 bits. That is 180000 bytes a row and 10.8
    // billion in all, more than 32 bits can count, and no rows follow.
    style.U32(0).U32(0).U16(0).U32(0).U32(5).U32(0).Words(3).U32(60000).U32(60000).U32(24).Words(3);
    WpcBytes f = WpcBytes::FileStart(1, 1);
    f.NewClass("EPath", 104).PathRecord(104, kDiagonal, 5, 0, style.b).Trailer();
    cases.push_back({"pattern rows", f});
  }
  {
    WpcBytes f = WpcBytes::FileStart(1, 1);
    f.NewClass("EBitmap", 104).BitmapRecord(104, 60000, 60000, false, "", 0, 0, 1, 1).Trailer();
    cases.push_back({"bitmap pixels", f});
  }
  {
    WpcBytes f = WpcBytes::FileStart(1, 1);
    // No pixels are stored for an external bitmap, so the refusal has to come from its dimensions.
    // 70000 x 70000 is 4.9 billion, which would wrap to about 605 million in 32 bits.
    f.NewClass("EBitmap", 104).BitmapRecord(104, 70000, 70000, true, "", 0, 0, 1, 1).Trailer();
    cases.push_back({"external bitmap beyond the image limits", f});
  }
  {
    WpcBytes f = WpcBytes::FileStart(1, 1);
    // Repeats the start of BitmapRecord by hand, because that helper takes the stored byte count
    // from its data and cannot announce more than it writes.
    f.NewClass("EBitmap", 104).U8(0).U32(0).U32(0).Str8("x").U8(0).Words(23).U32(24).U32(1).U32(1).Words(7);
    f.U32(1).U32(0).U32(0).U32(0).U32(0x7FFFFFFF).Trailer();
    cases.push_back({"external byte count", f});
  }
  {
    WpcBytes f = WpcBytes::FileStart(1, 1);
    // 268435456 runs announced with an empty list.
    f.NewClass("ETextLine", 104).TextLineRecord(104, {}, 0x10000000u).Trailer();
    cases.push_back({"run count", f});
  }
  {
    // Pictures nested far deeper than any drawing: refused, not recursed into.
    WpcBytes f = WpcBytes::FileStart(1, 1);
    f.NewClass("EPicture", 104).PictureStart(104, 1);
    // With the outer picture this makes 5001 levels, each announcing one child. A reader that
    // recursed without a limit could exhaust the stack.
    for (int i = 0; i < 5000; ++i) f.Ref(1).PictureStart(104, 1);
    cases.push_back({"nesting", f});
  }
  for (Case& c : cases) {
    TDW_WpcReader reader;
    EXPECT_FALSE(ReadBytes(c.bytes.b, reader)) << c.what;
  }
}

// A file with every kind of record, its style block with a pattern.
WpcBytes RichFile() {
  WpcBytes style;
  // One stop at 0.5, then the pattern fields. The stop takes a double and two words, as a
  // comparison with the blocks that have no stops shows.
  style.U32(0).U32(0).U16(1).F64(0.5).U32(0xFF).U32(0).U32(0).U32(5).U32(9).Words(3);
  style.U32(2).U32(2).U32(24).Words(3);
  // Each pattern row carries its own 16-bit length: 2 pixels of 3 bytes make 6, and there are two
  // rows.
  style.U16(6).Raw("abcdef").U16(6).Raw("ghijkl");
  WpcBytes f = WpcBytes::FileStart(0, 3);
  // Four children follow: path, circle, bitmap and text line. With the ellipse and the drill point
  // after PictureEnd, the top level has three objects, as FileStart announces.
  f.NewClass("EPicture", 107).PictureStart(107, 4);
  // One segment of each kind, so the point count is 1 + 1 + 3 + 3 = 8.
  f.NewClass("EPath", 107).PathRecord(107, {{0, {0, 0}}, {1, {1, 0}}, {2, {1, 1, 2, 1, 2, 2}}, {3, {3, 2, 0, 0, 4, 2}}},
                                      0, 0x00112233, style.b);
  f.NewClass("ECircle", 107).CircleRecord(107, 0, 0, 1, 1);
  f.NewClass("EBitmap", 107).BitmapRecord(107, 1, 1, false, "abc", 0, 0, 1, 1);
  f.NewClass("ETextLine", 107).TextLineRecord(107, {{"Nowhere", 'A', {0, 0, 10000, 10000}, 1}});
  f.PictureEnd(107);
  f.NewClass("EEllipse", 107).EllipseRecord(107, 0, 0, 3, 1);
  f.NewClass("CPointDrille", 107).DrillRecord(107, 0, 0, 1, 1);
  f.Trailer();
  return f;
}

TEST(WpcReader, EveryTruncationEndsInFalse) {
  const std::string full = RichFile().b;
  {
    TDW_WpcReader reader;
    // The uncut file has to read first. Otherwise the failures below would prove nothing about the
    // cuts.
    ASSERT_TRUE(ReadBytes(full, reader));
  }
  TempDir dir;
  const std::string path = dir.File("cut.wpc");
  // Steps of 3 give cuts in the middle of words, doubles and texts. The last ones fall inside the
  // 8-byte trailer, so a file without its full trailer is refused too.
  for (std::size_t n = 0; n < full.size(); n += 3) {
    WriteFileBytes(path, full.substr(0, n));
    TDW_WpcReader reader;
    EXPECT_FALSE(ReadWpcFile(reader, CDW_FilePath(path.c_str()))) << n;
  }
}

TEST(WpcReader, MissingFileIsErrorTwo) {
  TDW_WpcReader reader;
  EXPECT_FALSE(ReadWpcFile(reader, CDW_FilePath("/nonexistent/folder/x.wpc")));
  // A file that cannot be opened has its own code, which tells it apart from one with bad content.
  EXPECT_EQ(reader.errorCode, TDW_WpcReader::kErrorOpen);
}

// ---- Importer ----------------------------------------------------------------------------------------

struct Imported {
  // Declared first, so the folder outlives the importer and still holds the source file while the
  // constructor imports it.
  TempDir dir;
  CDW_KoltObjectImporterWpc importer;
  CDW_KoltObject* root = nullptr;
  // The file name matters to the picture tests: exported images take its stem, as in design_1.png.
  explicit Imported(const WpcBytes& f, const char* name = "design.wpc") {
    const std::string path = dir.File(name);
    WriteFileBytes(path, f.b);
    root = importer.Import(CDW_FilePath(path.c_str()), 0);
  }
  ~Imported() {
    // The root is a raw pointer owned here, and a failed import leaves it null. The picture folder
    // is checked separately because it does not depend on the root.
    if (root != nullptr) root->DeleteSelf();
    if (!importer.GetPictureFolder().empty()) std::filesystem::remove_all(importer.GetPictureFolder());
  }
};

WpcBytes OnePath(const std::vector<std::pair<int, std::vector<double>>>& segments, std::uint32_t fillKind = 5,
                 std::uint32_t color = 0) {
  WpcBytes f = WpcBytes::FileStart(1, 1);
  f.NewClass("EPath", 104).PathRecord(104, segments, fillKind, color).Trailer();
  return f;
}

TEST(WpcImport, PathIsMirroredTopToBottom) {
  Imported in(OnePath(kDiagonal));
  ASSERT_NE(in.root, nullptr);
  ASSERT_EQ(in.root->GetChildCount(), 1);
  const CDW_KoltPath* contour = in.root->ChildAt(0)->GetPathList()->PathAt(0);
  ASSERT_NE(contour, nullptr);
  const CDW_KoltPathNode* first = contour->nodes.front();
  const CDW_KoltPathNode* last = contour->nodes.back();
  EXPECT_NEAR(first->x, 0, 1e-9);
  // The file has y pointing up and the document down. With a height of 1 inch, y becomes 96 - 96 *
  // y, so the start at 0 lands on 96 and the end at 1 on 0.
  EXPECT_NEAR(first->y, 96, 1e-9);
  EXPECT_NEAR(last->x, 96, 1e-9);
  EXPECT_NEAR(last->y, 0, 1e-9);
  EXPECT_FALSE(contour->closed);
}

TEST(WpcImport, DrillPointIsABoxWithBothDiagonals) {
  WpcBytes f = WpcBytes::FileStart(1, 1);
  f.NewClass("CPointDrille", 104).DrillRecord(104, 0, 0, 1, 1).Trailer();
  Imported in(f);
  ASSERT_NE(in.root, nullptr);
  const CDW_KoltPathList* list = in.root->ChildAt(0)->GetPathList();
  // The closed outline of the box comes first, then one open contour for each diagonal.
  ASSERT_EQ(list->PathCount(), 3);
  EXPECT_TRUE(list->PathAt(0)->closed);
  EXPECT_FALSE(list->PathAt(1)->closed);
  EXPECT_FALSE(list->PathAt(2)->closed);
}

TEST(WpcImport, CirclesUseHalfTheWidthEllipsesBothHalves) {
  WpcBytes f = WpcBytes::FileStart(1, 2);
  f.NewClass("ECircle", 104).CircleRecord(104, 0, 0, 2, 1);
  f.NewClass("EEllipse", 104).EllipseRecord(104, 0, 0, 2, 1);
  f.Trailer();
  Imported in(f);
  ASSERT_NE(in.root, nullptr);
  ASSERT_EQ(in.root->GetChildCount(), 2);
  const TDW_ObjectRect& circle = in.root->ChildAt(0)->GetBounds();
  const TDW_ObjectRect& ellipse = in.root->ChildAt(1)->GetBounds();
  // Both boxes are 2 x 1 inches. The circle takes its radius from the width, 1 inch, so it is 192
  // units across both ways and taller than its box. The ellipse keeps 192 x 96.
  EXPECT_NEAR(circle.right - circle.left, 192, 1e-6);
  EXPECT_NEAR(circle.bottom - circle.top, 192, 1e-6);
  EXPECT_NEAR(ellipse.right - ellipse.left, 192, 1e-6);
  EXPECT_NEAR(ellipse.bottom - ellipse.top, 96, 1e-6);
  EXPECT_TRUE(in.root->ChildAt(0)->GetPathList()->PathAt(0)->closed);
}

TEST(WpcImport, ArcDirectionPicksTheSide) {
  // From (0, 0) to (2, 0) with radius 1: a half circle above or below the chord (y up in the file,
  // so after the mirror the direction-0 arc lies below the chord's line in document y).
  double extent[2] = {0, 0};
  for (int direction = 0; direction < 2; ++direction) {
    // The first arc number is the radius, the third the direction, and the last two are the end
    // point.
    Imported in(OnePath({{0, {0, 0}}, {3, {1, 0, static_cast<double>(direction), 0, 2, 0}}}));
    ASSERT_NE(in.root, nullptr);
    const CDW_KoltPath* contour = in.root->ChildAt(0)->GetPathList()->PathAt(0);
    ASSERT_NE(contour, nullptr);
    // One start node, then two handles and an end node for each cubic: 1 + 2 * 3 = 7. Each cubic
    // covers a quarter circle.
    EXPECT_EQ(contour->nodes.size(), 7u) << "two cubics";
    const CDW_KoltPathNode* first = contour->nodes.front();
    double farthest = 0;
    for (const CDW_KoltPathNode* node : contour->nodes) {
      // Handles lie off the curve and would distort the measured distance.
      if (node->IsHandle()) continue;
      farthest = std::max(farthest, std::fabs(node->y - first->y));
      // Only the middle node is off the chord, so the sum is about 96 or -96 and its sign tells
      // the side. Measuring from the first node cancels the offset added by mirroring.
      extent[direction] += node->y - first->y;
    }
    EXPECT_NEAR(farthest, 96, 1e-6);
  }
  EXPECT_LT(extent[0] * extent[1], 0) << "the two directions bulge to opposite sides";
}

TEST(WpcImport, ZeroRadiusAndZeroChordArcsDrawNothing) {
  // The first arc has radius 0 and a real chord, the second radius 1 but ends where it starts.
  // Neither gives a usable centre.
  for (const auto& arc : {std::vector<double>{0, 0, 0, 0, 1, 1}, std::vector<double>{1, 1, 0, 0, 0, 0}}) {
    Imported in(OnePath({{0, {0, 0}}, {3, arc}}));
    ASSERT_NE(in.root, nullptr);
    const CDW_KoltPathList* list = in.root->ChildAt(0)->GetPathList();
    // The starting move may leave a lone node behind. Two or more would mean that something was
    // drawn.
    for (int i = 0; i < list->PathCount(); ++i) EXPECT_LE(list->PathAt(i)->nodes.size(), 1u);
  }
}

TEST(WpcImport, FillKinds) {
  struct Case {
    std::uint32_t kind;
    std::int32_t fillType;
  };
  for (const Case& c : {Case{0, 1}, Case{5, 0}}) {
    Imported in(OnePath(kDiagonal, c.kind, 0x00123456));
    ASSERT_NE(in.root, nullptr);
    const CDW_KoltObject* shape = in.root->ChildAt(0);
    // Start values differ from the expected ones, so a getter that wrote nothing would fail the
    // checks.
    std::int32_t type = -1;
    std::uint32_t color = 0;
    shape->GetFillType(type);
    shape->GetFillColor(color);
    EXPECT_EQ(type, c.fillType) << c.kind;
    EXPECT_EQ(color, 0x00123456u) << c.kind;
  }
}

TEST(WpcImport, PicturesAreNumberedInAFolderOfTheirOwn) {
  WpcBytes style;
  // No stops and a 1 x 1 pattern whose only row has 3 bytes.
  style.U32(0).U32(0).U16(0).U32(0).U32(5).U32(0).Words(3).U32(1).U32(1).U32(24).Words(3).U16(3).Raw("abc");
  WpcBytes f = WpcBytes::FileStart(1, 3);
  f.NewClass("EBitmap", 104).BitmapRecord(104, 1, 1, false, "abc", 0, 0, 1, 1);
  f.Ref(1).BitmapRecord(104, 1, 1, false, "def", 1, 1, 3, 2);
  f.NewClass("EPath", 104).PathRecord(104, kDiagonal, 0, 0, style.b);
  f.Trailer();
  Imported first(f);
  // Same bytes and same file name, with both imports alive at once, so a folder derived from the
  // name alone would collide.
  Imported second(f);
  ASSERT_NE(first.root, nullptr);
  ASSERT_NE(second.root, nullptr);
  const std::string folder = first.importer.GetPictureFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder, second.importer.GetPictureFolder());
  // Bitmaps and fill patterns draw from one counter: the two images take 1 and 2, and the pattern
  // continues with 3.
  for (const char* name : {"design_1.png", "design_2.png", "design_grad3.png"}) {
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
  }
  ASSERT_EQ(first.root->GetChildCount(), 3);
  EXPECT_EQ(first.root->ChildAt(0)->GetKind(), 13);
  std::int32_t fillType = -1;
  first.root->ChildAt(2)->GetFillType(fillType);
  // A file fill kind of 0 gives type 1 when the path has no style block. The pattern turns it into
  // type 2.
  EXPECT_EQ(fillType, 2);
  // The second image: 2 x 1 inches at (1, 1), mirrored with the drawing (top 0 .. bottom 2).
  const TDW_ObjectRect& b = first.root->ChildAt(1)->GetBounds();
  EXPECT_NEAR(b.right - b.left, 192, 1e-6);
  EXPECT_NEAR(b.bottom - b.top, 96, 1e-6);
}

TEST(WpcImport, EmptyTextLineAddsNoGroupAndUnknownFontsAreSkipped) {
  WpcBytes f = WpcBytes::FileStart(1, 2);
  f.NewClass("ETextLine", 104).TextLineRecord(104, {});
  f.Ref(1).TextLineRecord(104, {{"No Such Font Anywhere", 'A', {0, 0, 10000, 10000}, 1}});
  f.Trailer();
  Imported in(f);
  ASSERT_NE(in.root, nullptr);
  // The line without runs leaves no object. The one with an unknown font still leaves its group,
  // only without glyphs.
  ASSERT_EQ(in.root->GetChildCount(), 1);
  EXPECT_EQ(in.root->ChildAt(0)->GetKind(), 1);
}

TEST(WpcImport, TextRunsBecomeOutlinesFittedToTheirBoxes) {
  // Two characters, each boxed 0.5 x 1 inch; the drawing is then mirrored as a whole.
  WpcBytes f = WpcBytes::FileStart(1, 1);
  f.NewClass("ETextLine", 104).TextLineRecord(104, {{"DejaVu Sans", 'H', {0, 0, 5000, 10000}, 1},
                                                    {"DejaVu Sans", 'I', {5000, 0, 10000, 10000}, 1}});
  f.Trailer();
  Imported in(f);
  ASSERT_NE(in.root, nullptr);
  ASSERT_EQ(in.root->GetChildCount(), 1);
  const CDW_KoltObject* text = in.root->ChildAt(0);
  // Unknown fonts are skipped silently, so an empty group means the font is not installed and
  // there is nothing to measure.
  if (text->GetChildCount() == 0) GTEST_SKIP() << "no DejaVu Sans here";
  ASSERT_EQ(text->GetChildCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const CDW_KoltObject* glyph = text->ChildAt(i);
    EXPECT_EQ(glyph->GetKind(), 2);
    EXPECT_GT(glyph->GetPathList()->PathCount(), 0);
    const TDW_ObjectRect& b = glyph->GetBounds();
    // Box numbers are ten-thousandths of an inch: 5000 is half an inch or 48 units, and 10000 is
    // 96. The second box starts at 5000, hence the left edge at 48 * i.
    EXPECT_NEAR(b.right - b.left, 48, 1e-6) << i;
    EXPECT_NEAR(b.bottom - b.top, 96, 1e-6) << i;
    EXPECT_NEAR(b.left, 48 * i, 1e-6) << i;
  }
}

TEST(WpcImport, FailedReadReturnsNothing) {
  WpcBytes f = WpcBytes::FileStart(1, 1);
  // The path announces no points for its move, so the reader runs out of them and the import must
  // return null.
  f.NewClass("EPath", 104).PathRecord(104, {{0, {0, 0}}}, 5, 0, {}, 0).Trailer();
  Imported bad(f);
  EXPECT_EQ(bad.root, nullptr);
  CDW_KoltObjectImporterWpc importer;
  EXPECT_EQ(importer.Import(CDW_FilePath("/nonexistent/x.wpc"), 0), nullptr);
}

TEST(WpcImport, EveryTruncationOfARichFileImportsNothing) {
  const std::string full = RichFile().b;
  {
    // Scoped so that the complete import is released before the cut files are tried.
    Imported whole(RichFile());
    ASSERT_NE(whole.root, nullptr);
  }
  TempDir dir;
  const std::string path = dir.File("cut.wpc");
  for (std::size_t n = 0; n < full.size(); n += 13) {
    WriteFileBytes(path, full.substr(0, n));
    CDW_KoltObjectImporterWpc importer;
    CDW_KoltObject* root = importer.Import(CDW_FilePath(path.c_str()), 0);
    EXPECT_EQ(root, nullptr) << n;
    // EXPECT_EQ does not end the loop, so an unexpected root still has to be freed here.
    if (root != nullptr) root->DeleteSelf();
    if (!importer.GetPictureFolder().empty()) std::filesystem::remove_all(importer.GetPictureFolder());
  }
}

TEST(WpcImport, MutatedFilesEndInAGroupOrNothing) {
  const std::string full = RichFile().b;
  TempDir dir;
  const std::string path = dir.File("mutated.wpc");
  // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
  std::mt19937 random(103);
  for (int round = 0; round < 150; ++round) {
    std::string bytes = full;
    // Changes up to three bytes, since a position can be drawn twice or keep its old value.
    for (int i = 0; i < 3; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    WriteFileBytes(path, bytes);
    CDW_KoltObjectImporterWpc importer;
    CDW_KoltObject* root = importer.Import(CDW_FilePath(path.c_str()), 0);
    if (root != nullptr) {
      // A change may hit a byte that does not matter, so a successful import is acceptable as long
      // as the root is a group. Otherwise null is expected.
      EXPECT_EQ(root->GetKind(), 1);
      root->DeleteSelf();
    }
    if (!importer.GetPictureFolder().empty()) std::filesystem::remove_all(importer.GetPictureFolder());
  }
}

}  // namespace
