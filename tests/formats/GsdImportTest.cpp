/*
 * Checks the GSD reader and the importer built on it against small files put together in memory.
 * GsdBytes appends the header and the records, and ReadGsdBytes writes them to a temporary folder
 * and runs ReadGsdFile over them. With a GsdLog installed as the reader's callbacks, each drawing
 * call comes back as a short string in the order it was made. GsdImported sends the same kind of
 * bytes through CDW_KoltObjectImporterGsd and holds the object that results. Files give y upwards
 * from the bottom of the page while results count downwards from its top, so expected y values are
 * the page height minus the file's value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "formats/gsd/CDW_KoltObjectImporterGsd.h"
#include "formats/gsd/TDW_GsdReader.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// A GSD file: the signature, the fixed block, then records.
struct GsdBytes {
  // Left open to the tests, which append raw bytes where a record carries data outside the usual
  // value block.
  std::string b;

  // 16 signature bytes and 112 zero bytes, so the first record starts at offset 128.
  GsdBytes() {
    b = "GRAPHTEC PRT&CUT";
    b += std::string(28 * 4, '\0');
  }
  // Keeps the low eight bits, which lets U16 pass v >> 8 without masking. Each append returns the
  // object so that records can be chained.
  GsdBytes& U8(unsigned v) {
    b.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  // Low byte first: 0x1234 is written as 34 12. U32 and F64 build on this and are little-endian as
  // well.
  GsdBytes& U16(unsigned v) { return U8(v).U8(v >> 8); }
  GsdBytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  // The bits of the double are copied into an integer with memcpy, since reading them through a
  // cast pointer would break the aliasing rules.
  GsdBytes& F64(double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    return U32(static_cast<std::uint32_t>(v)).U32(static_cast<std::uint32_t>(v >> 32));
  }
  // A record is a code, a group and a value block that opens with its type. Type 0 holds one byte
  // and has no count, unlike the types written by Int, Doubles and Text.
  GsdBytes& Byte(int code, int group, unsigned value) { return U8(code).U8(group).U8(0).U8(value); }
  GsdBytes& Int(int code, int group, std::uint32_t value) { return U8(code).U8(group).U8(3).U8(1).U32(value); }
  // The count is a single byte, so one record can describe at most 255 values.
  GsdBytes& Doubles(int code, int group, const std::vector<double>& values) {
    U8(code).U8(group).U8(4).U8(static_cast<unsigned>(values.size()));
    for (double v : values) F64(v);
    return *this;
  }
  GsdBytes& Text(int code, int group, const std::string& text) {
    U8(code).U8(group).U8(5).U8(static_cast<unsigned>(text.size()));
    b += text;
    return *this;
  }
  // The height given here is the one y is measured against: on a page 100 high, a point at y 10 is
  // reported at 90.
  GsdBytes& Page(double w, double h) { return Doubles(3, 3, {w, h}); }
  GsdBytes& Start() { return Byte(0, 4, 0); }
  // The number picks how the points that follow are understood. These tests use 0 for a line, 1
  // for a polyline, 4 for arcs and ellipses, 5 for a spline, 6 for text, 7 for a rectangle and 8
  // for an image.
  GsdBytes& Kind(int kind) { return Byte(1, 4, static_cast<unsigned>(kind)); }
  GsdBytes& Point(int code, double x, double y) { return Doubles(code, 4, {x, y}); }
  GsdBytes& Closed(bool closed) { return Byte(22, 4, closed ? 1 : 0); }
  // Two bytes without a value block. Group 16 stops the reader whatever follows.
  GsdBytes& End() { return U8(0).U8(16); }
  // Four corners in order around the rectangle and no Closed record: the reader closes a rectangle
  // by itself at the fourth corner.
  GsdBytes& Rect(double l, double t, double r, double bt) {
    Start().Kind(7);
    return Point(10, l, t).Point(10, r, t).Point(10, r, bt).Point(10, l, bt);
  }
};

// The reader keeps a pointer to the log as its context, so a log has to outlive the reading it
// records.
struct GsdLog {
  std::vector<std::string> calls;
  std::vector<double> numbers;  // of the last call with numbers
  int imageWidth = 0, imageHeight = 0;
  unsigned char pixels[6] = {};

  static GsdLog& Of(void* c) { return *static_cast<GsdLog*>(c); }
  // Rounding to whole numbers keeps floating-point noise out of the string comparisons; the tests
  // therefore use points that land on whole numbers.
  static std::string P(double x, double y) { return std::to_string(std::lround(x)) + "," + std::to_string(std::lround(y)); }
  // The lambdas capture nothing and find their log through the context pointer that each callback
  // receives last.
  void Install(TDW_GsdReader& reader) {
    reader.context = this;
    TDW_GsdCallbacks& cb = reader.callbacks;
    cb.BeginShape = [](void* c) { Of(c).calls.push_back("begin"); };
    cb.EndShape = [](void* c) { Of(c).calls.push_back("end"); };
    cb.ClosePath = [](void* c) { Of(c).calls.push_back("close"); };
    cb.SetFillColor = [](std::uint32_t v, void* c) { Of(c).calls.push_back("fill" + std::to_string(v)); };
    cb.SetStrokeColor = [](std::uint32_t v, void* c) { Of(c).calls.push_back("stroke" + std::to_string(v)); };
    cb.MoveTo = [](double x, double y, void* c) { Of(c).calls.push_back("M" + P(x, y)); };
    cb.LineTo = [](double x, double y, void* c) { Of(c).calls.push_back("L" + P(x, y)); };
    // The two control points are dropped, so the log shows where a curve ends but not its form.
    cb.CurveTo = [](double, double, double, double, double x, double y, void* c) { Of(c).calls.push_back("C" + P(x, y)); };
    cb.AddEllipse = [](double cx, double cy, double rx, double ry, void* c) {
      Of(c).calls.push_back("ellipse");
      Of(c).numbers = {cx, cy, rx, ry};
    };
    cb.AddArc = [](double cx, double cy, double rx, double ry, double s, double e, double ratio, void* c) {
      Of(c).calls.push_back("arc");
      Of(c).numbers = {cx, cy, rx, ry, s, e, ratio};
    };
    cb.AddText = [](const CDW_FileGraphtecGsd_Text* t, void* c) { Of(c).calls.push_back("text:" + t->text); };
    cb.AddImage = [](const CDW_FileGraphtecGsd_Image* image, void* c) {
      GsdLog& log = Of(c);
      log.calls.push_back("image");
      log.imageWidth = image->bitmap.GetWidth();
      log.imageHeight = image->bitmap.GetHeight();
      // Copies no more than the bitmap holds at three bytes a pixel: 3 bytes for a 1 by 1 image, 6
      // from two pixels on.
      std::memcpy(log.pixels, image->bitmap.GetPixels(), std::min<std::size_t>(6, 3u * log.imageWidth * log.imageHeight));
    };
  }
};

// With a null log no callbacks are installed, which also tests that the reader can walk a file
// without anyone listening.
bool ReadGsdBytes(const std::string& bytes, GsdLog* log) {
  TempDir dir;
  const std::string path = dir.File("drawing.gsd");
  WriteFileBytes(path, bytes);
  TDW_GsdReader reader;
  if (log != nullptr) log->Install(reader);
  return ReadGsdFile(reader, CDW_FilePath(path.c_str()));
}

// Uses EXPECT because ASSERT cannot return from a function that gives a value. After a failed read
// the calls made so far are still returned.
std::vector<std::string> Calls(const GsdBytes& f) {
  GsdLog log;
  EXPECT_TRUE(ReadGsdBytes(f.b, &log));
  return log.calls;
}

// ---- Reader ----------------------------------------------------------------------------------------

TEST(GsdReader, SignatureIsComparedByteByByte) {
  GsdBytes f;
  f.Page(100, 100).Rect(0, 0, 1, 1).End();
  EXPECT_TRUE(ReadGsdBytes(f.b, nullptr));
  // Flipping 0x20 only changes the case of a letter: the first byte turns from G to g, the last
  // from T to t. A comparison that ignored case or stopped before byte 15 would accept one of
  // them.
  for (const std::size_t at : {std::size_t{0}, std::size_t{15}}) {
    std::string bad = f.b;
    bad[at] ^= 0x20;
    EXPECT_FALSE(ReadGsdBytes(bad, nullptr)) << at;
  }
  // A correct beginning of 12 bytes is still too short for the 16-byte signature.
  EXPECT_FALSE(ReadGsdBytes("GRAPHTEC PRT", nullptr));
  TDW_GsdReader reader;
  EXPECT_FALSE(ReadGsdFile(reader, CDW_FilePath("/nonexistent/x.gsd")));
  EXPECT_EQ(reader.errorCode, TDW_GsdReader::kErrorOpen);
}

// Feeds single value blocks straight to ReadGsdParameters, without a file around them, and checks
// both the values and the number of bytes taken. A wrong byte count would shift every record after
// the block.
TEST(GsdReader, ParameterBlocks) {
  struct Case {
    const char* what;
    std::string bytes;  // value type first
    std::vector<std::int64_t> ints;
    std::vector<double> doubles;
    std::string text;
    std::size_t consumed;
  };
  // Type 4 with a count of 2. The loop adds two raw doubles of 8 bytes, which makes the 18 bytes
  // expected as consumed.
  std::string twoDoubles("\x04\x02", 2);
  for (double d : {1.5, -2.0}) {
    char raw[8];
    std::memcpy(raw, &d, 8);
    twoDoubles.append(raw, 8);
  }
  const Case cases[] = {
      {"type 0", std::string("\x00\x05", 2), {5}, {}, "keep", 2},
      {"type 1", std::string("\x01\x02\x07\xFF", 4), {7, 255}, {}, "keep", 4},
      {"type 2", std::string("\x02\x01\x34\x12", 4), {0x1234}, {}, "keep", 4},
      {"type 3", std::string("\x03\x01\x78\x56\x34\x12", 6), {0x12345678}, {}, "keep", 6},
      {"type 4", twoDoubles, {}, {1.5, -2.0}, "keep", 18},
      {"type 5", std::string("\x05\x02hi", 4), {}, {}, "hi", 4},
      {"other type", std::string("\x09\x05", 2), {}, {}, "keep", 1},
  };
  for (const Case& c : cases) {
    TDW_GsdReader reader;
    TDW_GsdDocument document;
    // Leftovers from an earlier record. The number lists must be replaced even by a block that has
    // no numbers, while the string survives everything but type 5.
    document.parameterString = "keep";
    document.integers = {99};
    document.doubles = {99.0};
    std::string data = c.bytes;
    reader.bits.SetBuffer(reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()),
                          CDW_BitReader::kCopyBuffer);
    // The type byte is read here and counts towards the position. An unknown type therefore
    // consumes 1 byte and leaves the next one to be read as something else.
    ReadGsdParameters(document, reader.bits.ReadUInt8(), reader);
    EXPECT_EQ(document.integers, c.ints) << c.what;
    EXPECT_EQ(document.doubles, c.doubles) << c.what;
    EXPECT_EQ(document.parameterString, c.text) << c.what;
    EXPECT_EQ(reader.bits.GetPosition(), c.consumed) << c.what;
    // Popping past the end yields 0.
    for (std::size_t i = 0; i < c.ints.size(); ++i) document.PopInt();
    EXPECT_EQ(document.PopInt(), 0) << c.what;
    // Values are popped from the front: for the two doubles, 1.5 comes out first.
    EXPECT_EQ(document.PopDouble(), c.doubles.empty() ? 0.0 : c.doubles[0]) << c.what;
  }
}

// Code 11 announces how many code 12 points follow, and the third of three ends the path without a
// further record. Closed is written before the points because the last point already decides
// between close and end. The path opens with a line, not a move.
TEST(GsdReader, PolylineCountsDownToItsEnd) {
  for (const bool closed : {false, true}) {
    GsdBytes f;
    f.Page(100, 50).Start().Kind(1).Closed(closed).Int(11, 4, 3);
    f.Point(12, 1, 10).Point(12, 2, 20).Point(12, 3, 30).End();
    EXPECT_EQ(Calls(f), (std::vector<std::string>{"begin", "L1,40", "L2,30", "L3,20", closed ? "close" : "end"}));
  }
}

// Drawing waits for the last point a shape needs, the second of a line or the fourth of a
// rectangle. A colour record that arrives between the points is thus reported before the move, as
// stroke77 is here.
TEST(GsdReader, LinesAndRectanglesEmitWhenTheirPointsArrive) {
  GsdBytes f;
  f.Page(100, 10).Start().Kind(0).Point(10, 1, 1);
  f.Int(4, 4, 77);  // stroke colour through the base record
  f.Point(10, 2, 2);
  f.Start().Kind(7).Point(10, 0, 0).Point(10, 5, 0).Point(10, 5, 5);
  // Group 5 sets the fill. It stands between the third and fourth corner, so fill9 has to show up
  // ahead of M0,10.
  f.Byte(16, 5, 9);
  f.Point(10, 0, 5).End();
  EXPECT_EQ(Calls(f), (std::vector<std::string>{"begin", "stroke77", "M1,9", "L2,8", "end", "begin", "fill9", "M0,10",
                                                "L5,10", "L5,5", "L0,5", "close"}));
}

// The first code 10 point is the centre and the second holds the radii. A y radius of 0 is worked
// out from the ratio: 5 times 0.5 gives 2.5. The centre's y is turned over, 100 - 30 = 70, but the
// angles are passed on as they are.
TEST(GsdReader, ArcRecords) {
  struct Case {
    const char* what;
    bool closed;
    double ratio;  // 0: no code 21
    std::vector<double> angles;
    double radiusY;
    const char* call;
    std::vector<double> numbers;
  };
  const Case cases[] = {
      {"circle", true, 1, {}, 0, "ellipse", {20, 70, 5, 5}},
      {"ellipse by ratio", true, 0.5, {}, 0, "ellipse", {20, 70, 5, 2.5}},
      {"given ry", true, 0, {}, 3, "ellipse", {20, 70, 5, 3}},
      {"open arc", false, 2, {0, 1.5}, 0, "arc", {20, 70, 5, 10, 0, 1.5, 2}},
      {"open arc, one angle", false, 1, {1}, 0, "", {}},
  };
  for (const Case& c : cases) {
    GsdBytes f;
    f.Page(200, 100).Start().Kind(4).Point(10, 20, 30).Point(10, 5, c.radiusY);
    for (double a : c.angles) f.Doubles(20, 4, {a});
    if (c.ratio != 0) f.Doubles(21, 4, {c.ratio});
    f.Closed(c.closed).End();
    GsdLog log;
    ASSERT_TRUE(ReadGsdBytes(f.b, &log)) << c.what;
    const std::string last = log.calls.back();
    // An empty name means that nothing may be drawn, as for an open arc with one angle; the log
    // then stops at begin and its numbers stay empty.
    EXPECT_EQ(last, *c.call ? c.call : "begin") << c.what;
    EXPECT_EQ(log.numbers, c.numbers) << c.what;
  }
}

// While an image is being read, Kind(0) does not turn it into a line and the two points draw
// nothing. Code 53 ends the image, after which the same records do draw a line.
TEST(GsdReader, ImageRecordTakesEveryCodeUntilItsEnd) {
  GsdBytes f;
  f.Page(100, 100).Start().Kind(8).Kind(0).Point(10, 1, 1).Point(10, 2, 2);  // no line inside the image
  f.Byte(53, 4, 0);
  f.Start().Kind(0).Point(10, 1, 1).Point(10, 2, 2).End();
  EXPECT_EQ(Calls(f), (std::vector<std::string>{"begin", "begin", "M1,99", "L2,98", "end"}));
}

TEST(GsdReader, GroupSixteenEndsTheWalk) {
  GsdBytes f;
  f.Page(100, 100).End().Rect(0, 0, 1, 1);
  EXPECT_EQ(Calls(f), std::vector<std::string>{});
}

// Both odd records must be stepped over by exactly their own length. One byte too many or too few
// and the rectangle behind them would no longer be recognised.
TEST(GsdReader, SkippedTextAndUnknownRecords) {
  GsdBytes f;
  // A group 5 record followed by a length byte and that many characters, 3 and "abc".
  f.Page(100, 100).Byte(5, 5, 0).U8(3).b += "abc";
  f.Byte(7, 9, 1).U8(1).U8(2).U8(99).Rect(0, 0, 1, 1).End();  // unknown group, then an unknown type
  EXPECT_EQ(Calls(f), (std::vector<std::string>{"begin", "M0,100", "L1,100", "L1,99", "L0,99", "close"}));
}

// A cubic spline needs four knots more than it has control points: 8 for 4, 9 for 5. Three points
// with 7 knots satisfy that sum but are too few for a cubic, and 4 points with 7 knots miss it.
// Both leave just the begin.
TEST(GsdReader, SplinesNeedFourControlPointsAndMatchingKnots) {
  struct Case {
    const char* what;
    int controlPoints;
    std::vector<double> knots;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"one segment", 4, {0, 0, 0, 0, 1, 1, 1, 1}, {"begin", "M0,100", "C3,97", "end"}},
      {"two segments", 5, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {"begin", "M0,100", "C2,98", "C4,96", "end"}},
      {"three control points", 3, {0, 0, 0, 1, 1, 1, 1}, {"begin"}},
      {"knot count off", 4, {0, 0, 0, 0, 1, 1, 1}, {"begin"}},
  };
  for (const Case& c : cases) {
    GsdBytes f;
    f.Page(100, 100).Start().Kind(5).Int(17, 4, static_cast<std::uint32_t>(c.knots.size()));
    // The points lie on the diagonal at even steps. With five of them the inner knot sits halfway,
    // so by symmetry the two curves meet at 2,2, logged as C2,98.
    for (int i = 0; i < c.controlPoints; ++i) f.Point(14, i, i);
    for (double k : c.knots) f.Doubles(18, 4, {k});
    f.End();
    EXPECT_EQ(Calls(f), c.calls) << c.what;
  }
}

// Two pixels of three bytes make a row of 6, stored as 8. The rectangle after the image shows
// whether the reader went on at the right byte.
TEST(GsdReader, BitmapRowsArePaddedToFourBytes) {
  GsdBytes f;
  f.Page(100, 100).Start().Kind(8).Doubles(48, 4, {20, 10}).Point(10, 5, 50);
  // The value block of code 50 is followed by width, height, bits per pixel and a 16-bit field,
  // then by the rows.
  f.Byte(50, 4, 0).U32(2).U32(1).U32(24).U16(0);
  f.b += std::string("\x01\x02\x03\x04\x05\x06\xEE\xEE", 8);
  f.Byte(53, 4, 0).Rect(0, 0, 1, 1).End();
  GsdLog log;
  ASSERT_TRUE(ReadGsdBytes(f.b, &log));
  ASSERT_GE(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[1], "image");
  EXPECT_EQ(log.imageWidth, 2);
  EXPECT_EQ(log.imageHeight, 1);
  // The first and third byte of each pixel change places: 1 2 3 in the file becomes 3 2 1 in the
  // bitmap.
  const unsigned char expected[6] = {3, 2, 1, 6, 5, 4};
  EXPECT_EQ(std::memcmp(log.pixels, expected, 6), 0);
  EXPECT_EQ(log.calls.back(), "close") << "the padding was stepped over";
}

// 60000 by 60000 at three bytes a pixel is 10.8 billion bytes, beyond what 32 bits can count, so a
// size computed in 32 bits would come out far too small.
TEST(GsdReader, BitmapsLargerThanTheDataAreRefused) {
  struct Case {
    std::uint32_t w, h, bpp;
  };
  for (const Case& c : {Case{60000, 60000, 24}, Case{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, Case{100000, 1, 24}}) {
    GsdBytes f;
    f.Page(100, 100).Start().Kind(8).Byte(50, 4, 0).U32(c.w).U32(c.h).U32(c.bpp).U16(0);
    // The wide single row gets all of its 300000 bytes and four more, so its refusal cannot come
    // from the data running out.
    if (c.h == 1) f.b += std::string(300000 + 4, '\0');
    f.End();
    EXPECT_FALSE(ReadGsdBytes(f.b, nullptr)) << c.w;
  }
}

// One file with nested rectangles, a circle, an open arc, a spline, text and an image, so that
// cutting or changing it reaches the handling of each of these.
GsdBytes RichGsd() {
  GsdBytes f;
  f.Page(210, 297).Int(1, 3, 4).Int(38, 8, 1).Doubles(37, 8, {1}).Doubles(36, 8, {2});
  f.Rect(10, 10, 100, 100).Rect(20, 20, 30, 30);
  f.Start().Kind(4).Point(10, 50, 50).Point(10, 10, 0).Closed(true);
  f.Start().Kind(4).Point(10, 50, 50).Point(10, 10, 5).Doubles(20, 4, {0}).Doubles(20, 4, {3}).Closed(false);
  f.Start().Kind(5).Int(17, 4, 8);
  for (int i = 0; i < 4; ++i) f.Point(14, i * 10, i * 5);
  for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) f.Doubles(18, 4, {k});
  f.Start().Kind(6).Point(10, 5, 5).Doubles(32, 4, {0, 10}).Text(34, 4, "AB").Text(35, 4, "DejaVu Sans");
  // The last record is a type 1 block written by hand: a count of 2, then two single-byte values.
  f.Byte(33, 4, 0).Byte(37, 4, 0).U8(38).U8(4).U8(1).U8(2).U8(0).U8(0);
  f.Start().Kind(8).Doubles(48, 4, {20, 10}).Point(10, 5, 50).Byte(50, 4, 0).U32(1).U32(1).U32(24).U16(0).U32(0x00FF00FF);
  f.Byte(53, 4, 0).End();
  return f;
}

// What a damaged file yields is left open, object or null. The test passes when each call returns
// and the process survives.
TEST(GsdReader, TruncatedAndMutatedFilesNeverHang) {
  const std::string full = RichGsd().b;
  GsdLog log;
  // The undamaged file must read well first, or the rounds below would test little more than an
  // early refusal.
  ASSERT_TRUE(ReadGsdBytes(full, &log));
  TempDir dir;
  const std::string path = dir.File("m.gsd");
  for (std::size_t n = 0; n < full.size(); n += 5) {
    WriteFileBytes(path, full.substr(0, n));
    TDW_GsdReader reader;
    ReadGsdFile(reader, CDW_FilePath(path.c_str()));
    CDW_KoltObjectImporterGsd importer;
    CDW_KoltObject* result = importer.Import(CDW_FilePath(path.c_str()), 0);
    if (result != nullptr) result->DeleteSelf();
  }
  // The fixed seed gives the same 200 files on each run, so a failure can be repeated.
  std::mt19937 random(26);
  for (int round = 0; round < 200; ++round) {
    std::string bytes = full;
    // Offsets start at 16, behind the signature, so the changed files still get past the first
    // check and into the records.
    for (int i = 0; i < 4; ++i) bytes[16 + random() % (bytes.size() - 16)] = static_cast<char>(random());
    WriteFileBytes(path, bytes);
    CDW_KoltObjectImporterGsd importer;
    CDW_KoltObject* result = importer.Import(CDW_FilePath(path.c_str()), 0);
    if (result != nullptr) result->DeleteSelf();
  }
}

// ---- Importer ----------------------------------------------------------------------------------------

struct GsdImported {
  TempDir dir;
  // Stays null when the import fails, so tests assert on it before looking inside. The destructor
  // releases it through DeleteSelf.
  CDW_KoltObject* root = nullptr;
  explicit GsdImported(const GsdBytes& f, const char* name = "plate.gsd") {
    const std::string path = dir.File(name);
    WriteFileBytes(path, f.b);
    CDW_KoltObjectImporterGsd importer;
    root = importer.Import(CDW_FilePath(path.c_str()), 0);
  }
  ~GsdImported() {
    if (root != nullptr) root->DeleteSelf();
  }
};

// Document units per millimetre, at 96 units to the inch: 10 mm is about 37.8 units.
constexpr double kMm = 96.0 / 25.4;

// A file with one shape gives that shape itself and no group around it. The rectangle runs from 10
// to 30 above the bottom of a page 100 high, so it lies between 70 and 90 from the top.
TEST(GsdImport, SingleRectangleComesBackAloneNamedLikeTheFile) {
  GsdBytes f;
  f.Page(100, 100).Rect(10, 10, 20, 30).End();
  GsdImported in(f);
  ASSERT_NE(in.root, nullptr);
  EXPECT_EQ(in.root->GetKind(), 2);
  EXPECT_STREQ(in.root->GetName().c_str(), "plate.gsd");
  const TDW_ObjectRect& b = in.root->GetBounds();
  EXPECT_NEAR(b.left, 10 * kMm, 1e-6);
  EXPECT_NEAR(b.top, 70 * kMm, 1e-6);
  EXPECT_NEAR(b.bottom, 90 * kMm, 1e-6);
  EXPECT_TRUE(in.root->GetPathList()->PathAt(0)->closed);
}

// The rectangle from 20 to 30 lies inside the one from 10 to 90 and joins it as a second contour.
// The one from 95 to 99 lies outside and stays separate, hence two children, the first with two
// paths.
TEST(GsdImport, NestedRectanglesBecomeOneCompoundShape) {
  GsdBytes f;
  f.Page(100, 100).Rect(10, 10, 90, 90).Rect(20, 20, 30, 30).Rect(95, 95, 99, 99).End();
  GsdImported in(f);
  ASSERT_NE(in.root, nullptr);
  ASSERT_EQ(in.root->GetKind(), 16);
  ASSERT_EQ(in.root->GetChildCount(), 2);
  EXPECT_EQ(in.root->ChildAt(0)->GetPathList()->PathCount(), 2);
}

// The y radius is 0 and there is no ratio record, in which case the x radius serves for both.
TEST(GsdImport, ClosedCircleIsAnEllipsePath) {
  GsdBytes f;
  f.Page(100, 100).Start().Kind(4).Point(10, 50, 50).Point(10, 10, 0).Closed(true).End();
  GsdImported in(f);
  ASSERT_NE(in.root, nullptr);
  const TDW_ObjectRect& b = in.root->GetBounds();
  EXPECT_NEAR(b.right - b.left, 20 * kMm, 1e-6);
  EXPECT_NEAR(b.bottom - b.top, 20 * kMm, 1e-6);
  EXPECT_TRUE(in.root->GetPathList()->PathAt(0)->closed);
}

// Each quarter turn becomes one cubic, and a contour has one starting node plus three per cubic: a
// half circle has 7 nodes. From pi/2 to 0 the arc runs on through pi to a full turn, three
// quarters, and does not go back by one. The bounds get 0.05 mm of room because cubics only
// approximate an arc.
TEST(GsdImport, ArcSegmentsAndSweeps) {
  struct Case {
    const char* what;
    double start, end, ry;
    std::size_t cubics;
    double width, height;  // of the bounds, millimetres
  };
  const Case cases[] = {
      {"half circle", 0, M_PI, 0, 2, 20, 10},
      {"three quarters", 0, 1.5 * M_PI, 0, 3, 20, 20},
      {"end before start takes the larger sweep", M_PI / 2, 0, 0, 3, 20, 20},
      {"elliptical half uses ry", 0, M_PI, 4, 2, 20, 4},
  };
  for (const Case& c : cases) {
    GsdBytes f;
    f.Page(100, 100).Start().Kind(4).Point(10, 50, 50).Point(10, 10, c.ry);
    f.Doubles(20, 4, {c.start}).Doubles(20, 4, {c.end}).Closed(false).End();
    GsdImported in(f);
    ASSERT_NE(in.root, nullptr) << c.what;
    const CDW_KoltPathList* list = in.root->GetPathList();
    ASSERT_EQ(list->PathCount(), 1) << c.what;
    const CDW_KoltPath* contour = list->PathAt(0);
    EXPECT_EQ(contour->nodes.size(), 1 + 3 * c.cubics) << c.what;
    EXPECT_FALSE(contour->closed) << c.what;
    const TDW_ObjectRect& b = in.root->GetBounds();
    EXPECT_NEAR(b.right - b.left, c.width * kMm, 0.05 * kMm) << c.what;
    EXPECT_NEAR(b.bottom - b.top, c.height * kMm, 0.05 * kMm) << c.what;
  }
}

TEST(GsdImport, ArcAnglesCountCounterClockwiseWithYUp) {
  // A quarter from 0 to pi/2 about (50, 50) page-up: it rises, so in the drawing it goes upwards.
  GsdBytes f;
  // The centre is at half the page height, where turning y over leaves it at 50, so the end points
  // show the direction alone. The arc ends at 60 from the bottom, which is 40 from the top.
  f.Page(100, 100).Start().Kind(4).Point(10, 50, 50).Point(10, 10, 0);
  f.Doubles(20, 4, {0}).Doubles(20, 4, {M_PI / 2}).Closed(false).End();
  GsdImported in(f);
  ASSERT_NE(in.root, nullptr);
  const CDW_KoltPath* contour = in.root->GetPathList()->PathAt(0);
  EXPECT_NEAR(contour->nodes.front()->x, 60 * kMm, 1e-6);
  EXPECT_NEAR(contour->nodes.front()->y, 50 * kMm, 1e-6);
  EXPECT_NEAR(contour->nodes.back()->x, 50 * kMm, 1e-6);
  EXPECT_NEAR(contour->nodes.back()->y, 40 * kMm, 1e-6);
}

// Three starts come before the corners, as Rect brings its own. The empty ones must not turn the
// result into a group.
TEST(GsdImport, RepeatedObjectStartsLeaveOneShape) {
  GsdBytes f;
  f.Page(100, 100).Start().Start().Rect(1, 1, 2, 2).End();
  GsdImported in(f);
  ASSERT_NE(in.root, nullptr);
  EXPECT_EQ(in.root->GetKind(), 2);
}

// From 0xA0 up a byte is its own code point. Between 0x80 and 0x9F Windows-1252 has its own
// characters, such as the euro sign at 0x80, and a byte without a character, like 0x81, gives 0.
TEST(GsdImport, TextBytesAreWindowsLatin1) {
  struct Case {
    unsigned char byte;
    char32_t character;
  };
  const Case cases[] = {{'A', U'A'}, {0x80, U'\u20AC'}, {0x81, 0}, {0x96, U'\u2013'}, {0x9F, U'\u0178'},
                        {0xA0, U'\u00A0'}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'}};
  for (const Case& c : cases) {
    EXPECT_EQ(CDW_KoltObjectImporterGsd::TextByteToCharacter(c.byte), c.character) << int{c.byte};
  }
}

TEST(GsdImport, TextStaysTextWithItsLowerLeftAtTheAnchor) {
  GsdBytes f;
  f.Page(100, 100).Start().Kind(6).Point(10, 25.4, 50.8).Doubles(32, 4, {0, 25.4}).Text(34, 4, "AB");
  f.Text(35, 4, "DejaVu Sans").U8(38).U8(4).U8(1).U8(2).U8(0).U8(0).End();
  GsdImported in(f);
  ASSERT_NE(in.root, nullptr);
  ASSERT_EQ(in.root->GetKind(), 8);
  // Without the font the object is still text but has no glyph children, so the rest cannot be
  // checked on that machine. With it, "AB" gives one child per letter.
  if (in.root->GetChildCount() == 0) GTEST_SKIP() << "no DejaVu Sans here";
  EXPECT_EQ(in.root->GetChildCount(), 2);
  double x = 0, y = 0;
  in.root->GetPosition(x, y);
  EXPECT_NEAR(x, 1.0, 1e-6);
  // Positions are in inches. The anchor is 49.2 mm below the top of the page, about 1.94 inches,
  // and the text is one inch high, so its upper edge lies at about 0.94.
  EXPECT_NEAR(y, (100 - 50.8) / 25.4 - 1.0, 1e-6);
}

TEST(GsdImport, ImagesArePlacedByTheirLowerLeftCorner) {
  GsdBytes f;
  f.Page(100, 100).Start().Kind(8).Doubles(48, 4, {25.4, 50.8}).Point(10, 25.4, 25.4);
  // A single pixel takes 3 bytes and one of padding, written here as one 32-bit value.
  f.Byte(50, 4, 0).U32(1).U32(1).U32(24).U16(0).U32(0x00FF00FF).Byte(53, 4, 0).End();
  GsdImported in(f);
  ASSERT_NE(in.root, nullptr);
  // The empty shape of the object start stays beside the picture.
  CDW_KoltObject* image = nullptr;
  for (int i = 0; i < in.root->GetChildCount(); ++i) {
    if (in.root->ChildAt(i)->GetKind() == 13) image = in.root->ChildAt(i);
  }
  // Covers an import that gives the picture alone, without a group.
  if (in.root->GetKind() == 13) image = in.root;
  ASSERT_NE(image, nullptr);
  const TDW_ObjectRect& b = image->GetBounds();
  EXPECT_NEAR(b.left, 96, 1e-6);
  EXPECT_NEAR(b.right - b.left, 96, 1e-6);
  EXPECT_NEAR(b.bottom - b.top, 192, 1e-6);
  EXPECT_NEAR(b.bottom, (100 - 25.4) * kMm, 1e-6);
}

// A damaged signature and a missing file both give null, not an empty object.
TEST(GsdImport, UnreadableFilesImportNothing) {
  GsdBytes f;
  f.Rect(0, 0, 1, 1).End();
  std::string bad = f.b;
  bad[3] = 'x';
  TempDir dir;
  WriteFileBytes(dir.File("bad.gsd"), bad);
  CDW_KoltObjectImporterGsd importer;
  EXPECT_EQ(importer.Import(CDW_FilePath(dir.File("bad.gsd").c_str()), 0), nullptr);
  EXPECT_EQ(importer.Import(CDW_FilePath(dir.File("missing.gsd").c_str()), 0), nullptr);
}

}  // namespace
