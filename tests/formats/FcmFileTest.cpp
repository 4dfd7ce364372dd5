// The FCM codec: the bytes it writes, what a reader reports from them, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_BitStream.h"
#include "base/CDW_FilePath.h"
#include "formats/fcm/TDW_FcmFile.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;

// Builds the value from the highest byte down, so the file's low byte comes first: B8 74 00 00
// gives 0x74B8 = 29880. There is no bounds check, so the test must know that at + 4 bytes exist.
std::uint32_t FcmFileU32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  // Without the cast a byte such as 0xB8 could be a negative char, and the OR would then fill the
  // upper bits with ones.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

std::uint16_t FcmFileU16At(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Every callback as one line of text, values rounded to 1/100 mm.
struct FcmTrace {
  // Kept in the order of the callbacks, so a test can compare whole sequences as well as counts.
  std::vector<std::string> calls;

  // Stores this as the context, so the trace must stay at its address for as long as the file may
  // call back. The lambdas capture nothing and get the trace back through their last argument.
  void Attach(TDW_FcmFile& file) {
    TDW_FcmCallbacks& c = file.callbacks;
    c.context = this;
    c.BeginPiece = [](void* t) { static_cast<FcmTrace*>(t)->Add("begin"); };
    c.EndPiece = [](void* t) { static_cast<FcmTrace*>(t)->Add("end"); };
    c.MoveTo = [](double x, double y, void* t) { static_cast<FcmTrace*>(t)->Add("M", {x, y}); };
    c.LineTo = [](double x, double y, void* t) { static_cast<FcmTrace*>(t)->Add("L", {x, y}); };
    c.CurveTo = [](double a, double b, double cc, double d, double x, double y, void* t) {
      static_cast<FcmTrace*>(t)->Add("C", {a, b, cc, d, x, y});
    };
    // The radius comes first, then the centre: a circle of 5 mm around (10 mm, 5 mm) gives "O 500
    // 1000 500".
    c.AddCircle = [](double r, double x, double y, void* t) { static_cast<FcmTrace*>(t)->Add("O", {r, x, y}); };
    // The line holds the raw flags and then the closed state as 1 or 0, so "P 18 1" is a closed
    // path with flags 0x12.
    c.EndPath = [](std::int32_t flags, bool closed, void* t) {
      static_cast<FcmTrace*>(t)->Add("P", {static_cast<double>(flags), closed ? 1.0 : 0.0});
    };
  }
  void Add(const char* name, std::initializer_list<double> values = {}) {
    std::string line = name;
    for (double v : values) {
      line += ' ';
      // The conversion truncates towards zero, so half a unit is added away from zero first: -0.6
      // becomes -1.1 and prints -1, while -0.3 becomes -0.8 and prints 0, without a minus sign.
      line += std::to_string(static_cast<long long>(v >= 0 ? v + 0.5 : v - 0.5));
    }
    calls.push_back(line);
  }
};

class FcmFileTest : public ::testing::Test {
 protected:
  // The thumbnail is five bytes long. The offsets in the tests below count on that length.
  void SetUp() override {
    thumbnail_ = dir_.File("thumb.bin");
    kolt::test::WriteFileBytes(thumbnail_, "THUMB");
  }
  // Replaces whatever thumbnail path the file had, then writes to memory. The result is built with
  // an explicit size because the format contains zero bytes.
  std::string Written(TDW_FcmFile& file) {
    CDW_BitStreamLittleEndian out;
    file.thumbnailPath.SetPath(thumbnail_.c_str());
    EXPECT_TRUE(file.Write(out));
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
  }
  // Loads with a fresh file object and returns the trace even when the load fails, so a test can
  // see which callbacks came before the failure.
  static FcmTrace Read(const std::string& bytes, bool expectOk = true) {
    FcmTrace trace;
    TDW_FcmFile file;
    trace.Attach(file);
    EXPECT_EQ(expectOk, file.LoadBuffer(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    return trace;
  }
  // A piece whose box is 0..20 mm by 0..10 mm: its centre is (10 mm, 5 mm).
  static TDW_FcmPiece* AddBoxPiece(TDW_FcmFile& file) {
    auto piece = std::make_unique<TDW_FcmPiece>();
    piece->maxX = 20;
    piece->maxY = 10;
    file.AddPiece(std::move(piece));
    // The document keeps ownership. The pointer is for further set-up while the file lives.
    return file.document.pieces.back().get();
  }

  TempDir dir_;
  std::string thumbnail_;
};

// Fixes the byte layout with a title of four characters. Later tests derive their offsets from the
// same layout with other title lengths.
TEST_F(FcmFileTest, HeaderOfTitleCardWithoutPieces) {
  TDW_FcmFile file;
  file.title.Set("Card");
  const std::string bytes = Written(file);
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ("#FCM0100", bytes.substr(0, 8));
  EXPECT_EQ(400000001u, FcmFileU32At(bytes, 8));
  const std::uint32_t n = 4, t = 5;
  // The length counts from offset 16 through the value 100 that follows "1WEB": 8 short name + 1
  // count + 2n title + 8 fixed + 4 size + t + 4 + 4. Here that is 42 bytes, ending at 58.
  EXPECT_EQ(29 + 2 * n + t, FcmFileU32At(bytes, 12));
  EXPECT_EQ(std::string("Card\0\0\0\0", 8), bytes.substr(16, 8));
  EXPECT_EQ(4, bytes[24]);
  // Title characters take two bytes each, so the fourth one starts at 25 + 3 * 2 = 31.
  EXPECT_EQ('C', FcmFileU16At(bytes, 25));
  EXPECT_EQ('d', FcmFileU16At(bytes, 31));
  // The last two of these eight bytes, at 39, are the marker that MarkerVariants changes.
  EXPECT_EQ(std::string("\x01\x20\x00\x01\x20\x00\x03\x03", 8), bytes.substr(33, 8));
  EXPECT_EQ(t, FcmFileU32At(bytes, 41));
  EXPECT_EQ("THUMB", bytes.substr(45, 5));
  EXPECT_EQ("1WEB", bytes.substr(50, 4));
  const std::vector<std::uint32_t> tail = {100, 16, 0, 29667, 29880, 700, 0, 0, 0};
  // Has to stop the test on a mismatch, because the loop below reads nine values up to the last
  // byte.
  ASSERT_EQ(54 + 4 * tail.size(), bytes.size());
  for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(tail[i], FcmFileU32At(bytes, 54 + 4 * i)) << i;
  EXPECT_TRUE(Read(bytes).calls.empty());
}

// The title is stored twice: as eight bytes padded with zeros, and in full as two-byte characters
// behind a one-byte count. The cases cover the limits of both.
TEST_F(FcmFileTest, TitleForms) {
  struct Case {
    std::string title;
    std::string shortName;  // 8 bytes
    // Counts characters, not bytes: "abcdef", the accented letter and "x" make 8 characters out of
    // 9 bytes. The limit is 255, so 300 letters are cut.
    unsigned count;
  };
  const std::string e = "\xC3\xA9";  // one character of two bytes
  const Case cases[] = {
      {"", std::string(8, '\0'), 0},
      {"Exactly8", "Exactly8", 8},
      {"Longer title", "Longer t", 12},
      // Whole characters only in the short name.
      {"abcdef" + e + "x", "abcdef" + e, 8},
      {"abcdefg" + e, "abcdefg" + std::string(1, '\0'), 8},
      {std::string(300, 'z'), std::string(8, 'z'), 255},
  };
  for (const Case& c : cases) {
    TDW_FcmFile file;
    file.title.Set(c.title.c_str());
    const std::string bytes = Written(file);
    EXPECT_EQ(c.shortName, bytes.substr(16, 8)) << c.title;
    EXPECT_EQ(c.count, static_cast<unsigned char>(bytes[24])) << c.title;
    // The block length follows the cut count: for the 300 letters it is 29 + 510 + 5 = 544.
    EXPECT_EQ(29 + 2 * c.count + 5, FcmFileU32At(bytes, 12)) << c.title;
    EXPECT_TRUE(Read(bytes).calls.empty()) << c.title;
  }
}

// The letter moves on after each hundred and the two digits are the remainder: 257 is 2 * 100 +
// 57, which gives C57.
TEST_F(FcmFileTest, PieceNames) {
  const std::pair<std::int32_t, const char*> cases[] = {{1, "A01"}, {9, "A09"}, {13, "A13"},
                                                        {99, "A99"}, {100, "B00"}, {257, "C57"}};
  for (const auto& [counter, expected] : cases) {
    // Three characters and the terminating zero.
    char name[4];
    FormatFcmPieceName(counter, name);
    EXPECT_STREQ(expected, name) << counter;
  }
  // Written names follow the piece order from A01.
  TDW_FcmFile file;
  for (int i = 0; i < 13; ++i) AddBoxPiece(file);
  const std::string bytes = Written(file);
  // Without a title the cut-data header starts at 50.
  const std::size_t offsetsAt = 50 + 4 * 7;
  // Behind the 13 offsets come a four-byte count and 13 two-byte order numbers: 78 + 52 + 4 + 26 =
  // 160.
  const std::size_t firstPiece = offsetsAt + 4 * 13 + 4 + 2 * 13;
  EXPECT_EQ(13u, FcmFileU32At(bytes, offsetsAt + 4 * 13));
  // The order numbers start at 0, so the last of 13 is 12.
  EXPECT_EQ(12u, FcmFileU16At(bytes, firstPiece - 2));
  // The offsets count from the first record; each empty piece record is 68 bytes.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(68u * (i + 1), FcmFileU32At(bytes, offsetsAt + 4 * i)) << i;
  // An offset names the end of its record, not the start, so the thirteenth one, 884, is also the
  // distance from the first record to the end of the file.
  ASSERT_EQ(firstPiece + 13 * 68, bytes.size());
  // The name fills bytes 61 to 63 of a record, and the path count at 64 completes the 68 bytes.
  EXPECT_EQ("A01", bytes.substr(firstPiece + 61, 3));
  EXPECT_EQ("A13", bytes.substr(firstPiece + 12 * 68 + 61, 3));
}

// Paths are stored relative to the centre of the piece's box and come back absolute. The box must
// therefore be set and the path added to its piece before SetStart. Starts and points are given in
// inches, the radius in millimetres.
TEST_F(FcmFileTest, ContourAndCircleReadBackAbsolute) {
  TDW_FcmFile file;
  TDW_FcmPiece* piece = AddBoxPiece(file);
  auto circle = std::make_unique<TDW_FcmPath>();
  TDW_FcmPath* c = circle.get();
  piece->AddPath(std::move(circle));
  c->flags = kFcmCutClosed;
  ASSERT_TRUE(c->SetCircle(5.0));
  ASSERT_TRUE(c->SetStart(10.0 / 25.4, 5.0 / 25.4));  // the centre of the piece
  // SetCircle added the bit 0x10 to the flags 2 that were set before it.
  EXPECT_EQ(0x12, c->flags);
  EXPECT_EQ(500, c->radius);

  auto contour = std::make_unique<TDW_FcmPath>();
  TDW_FcmPath* p = contour.get();
  piece->AddPath(std::move(contour));
  p->flags = kFcmDrawOpen;
  ASSERT_TRUE(p->SetStart(0, 0));
  // Rounded to nearest on both sides of the centre: the corner stays where it is.
  EXPECT_EQ(-1000, p->startX);
  EXPECT_EQ(-500, p->startY);
  auto lines = std::make_unique<TDW_FcmSegment>();
  lines->type = TDW_FcmSegment::kLines;
  p->AddSegment(std::move(lines));
  // The local pointer is empty after the move, so the segment is reached through its path.
  ASSERT_TRUE(p->LastSegment()->AddPoint(20 / 25.4, 0));
  auto curves = std::make_unique<TDW_FcmSegment>();
  curves->type = TDW_FcmSegment::kCurves;
  p->AddSegment(std::move(curves));
  // Three points make one curve: two control points and then the end point, read back as a single
  // "C" line.
  for (double mm : {20.0, 10.0, 0.0})
    ASSERT_TRUE(p->LastSegment()->AddPoint(mm / 25.4, 10 / 25.4));

  const std::string bytes = Written(file);
  const std::vector<std::string> expected = {
      "begin",       "O 500 1000 500", "P 18 1", "M 0 0", "L 2000 0", "C 2000 1000 1000 1000 0 1000",
      "P 5 0",       "end"};
  EXPECT_EQ(expected, Read(bytes).calls);
}

// An even flags value means closed and an odd one open, and the reader must report the same.
TEST_F(FcmFileTest, ClosedContourCarriesItsByte) {
  for (std::int32_t flags : {kFcmCutClosed, kFcmCutOpen, kFcmDrawClosed, kFcmPrintCutClosed, kFcmPrintCutOpen}) {
    TDW_FcmFile file;
    TDW_FcmPiece* piece = AddBoxPiece(file);
    auto path = std::make_unique<TDW_FcmPath>();
    path->flags = flags;
    TDW_FcmPath* p = path.get();
    piece->AddPath(std::move(path));
    ASSERT_TRUE(p->SetStart(0, 0));
    const bool closed = flags % 2 == 0;
    const std::vector<std::string> calls = Read(Written(file)).calls;
    // With no segments the calls are begin, the start, the end of the path and end, which puts the
    // path line at index 2.
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ("P " + std::to_string(flags) + (closed ? " 1" : " 0"), calls[2]);
  }
}

// Kind 7 is unknown and falls back to the height of kind 0.
TEST_F(FcmFileTest, MatKinds) {
  const std::pair<std::int32_t, std::uint32_t> cases[] = {{0, 29880}, {1, 60360}, {7, 29880}};
  for (const auto& [kind, height] : cases) {
    TDW_FcmFile file;
    file.document.matKind = kind;
    const std::string bytes = Written(file);
    EXPECT_EQ(height, FcmFileU32At(bytes, 50 + 4 * 3)) << kind;
  }
}

TEST_F(FcmFileTest, PositionsBeyondThirtyTwoBitsAreRefused) {
  TDW_FcmFile file;
  TDW_FcmPiece* piece = AddBoxPiece(file);
  auto path = std::make_unique<TDW_FcmPath>();
  TDW_FcmPath* p = path.get();
  piece->AddPath(std::move(path));
  // 1e9 inches are 2.54e12 units of 1/100 mm, far beyond the 2147483647 that a signed 32-bit value
  // can hold.
  EXPECT_FALSE(p->SetStart(1e9, 0));
  EXPECT_FALSE(p->SetStart(0, std::nan("")));
  EXPECT_FALSE(p->SetCircle(1e12));
  // A negative start outside the box is fine: -30 inches are -76200 units, and -77200 from the
  // centre.
  EXPECT_TRUE(p->SetStart(-30, 30));
}

// A small file with one piece of one contour (lines and curves) and one circle, and the offsets of
// the counts in it.
struct FcmSample {
  std::string bytes;
  // Offsets into bytes. The tests overwrite the file there to damage one value at a time.
  std::size_t markerAt, thumbnailCountAt, pieceCountAt, pathCountAt, runCountAt, lineCountAt, circleCountAt,
      typeAt;
};

// Takes the thumbnail path as an argument because it stands outside the fixture. The offsets below
// hold for exactly this content: a title of two characters, a five-byte thumbnail and one piece.
FcmSample MakeFcmSample(const std::string& thumbnailPath) {
  TDW_FcmFile file;
  file.title.Set("ab");
  file.thumbnailPath.SetPath(thumbnailPath.c_str());
  auto piece = std::make_unique<TDW_FcmPiece>();
  piece->maxX = 10;
  piece->maxY = 10;
  TDW_FcmPiece* at = piece.get();
  file.AddPiece(std::move(piece));
  auto contour = std::make_unique<TDW_FcmPath>();
  TDW_FcmPath* p = contour.get();
  at->AddPath(std::move(contour));
  p->SetStart(0, 0);
  auto lines = std::make_unique<TDW_FcmSegment>();
  // The segment keeps its default type, lines, which is written as 0.
  p->AddSegment(std::move(lines));
  p->LastSegment()->AddPoint(0.1, 0.1);
  auto circle = std::make_unique<TDW_FcmPath>();
  TDW_FcmPath* c = circle.get();
  at->AddPath(std::move(circle));
  c->SetCircle(1);
  c->SetStart(0.2, 0.2);
  CDW_BitStreamLittleEndian out;
  file.Write(out);
  FcmSample s;
  s.bytes.assign(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
  // n = 2, T = 5: the header block ends at 16 + 29 + 4 + 5 = 54.
  s.markerAt = 25 + 4 + 6;
  s.thumbnailCountAt = 25 + 4 + 8;
  s.pieceCountAt = 54 + 4 * 5;
  // Seven header values, one offset, the count of order numbers and one order number lie before
  // the record: 54 + 28 + 4 + 4 + 2 = 92.
  const std::size_t record = 54 + 4 * 7 + 4 + 4 + 2;
  s.pathCountAt = record + 64;
  const std::size_t contourAt = s.pathCountAt + 4 + 4;
  s.runCountAt = contourAt + 8;
  s.typeAt = contourAt + 4 * 7;
  s.lineCountAt = s.typeAt + 4;
  // Skips the line count, its one point of eight bytes and the four bytes that lead the next path.
  const std::size_t circleAt = s.lineCountAt + 4 + 8 + 4;
  s.circleCountAt = circleAt + 12;
  return s;
}

void FcmFilePutU32(std::string& bytes, std::size_t at, std::uint32_t v) {
  // Overwrites four bytes in place, low byte first, so the file keeps its length.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Guards the damage tests below: with a shifted layout they would overwrite other bytes and might
// be refused for the wrong reason.
TEST_F(FcmFileTest, SampleOffsetsMatchTheLayout) {
  const FcmSample s = MakeFcmSample(thumbnail_);
  EXPECT_EQ(0x0303, FcmFileU16At(s.bytes, s.markerAt));
  EXPECT_EQ(5u, FcmFileU32At(s.bytes, s.thumbnailCountAt));
  EXPECT_EQ(1u, FcmFileU32At(s.bytes, s.pieceCountAt));
  EXPECT_EQ(2u, FcmFileU32At(s.bytes, s.pathCountAt));
  EXPECT_EQ(1u, FcmFileU32At(s.bytes, s.runCountAt));
  EXPECT_EQ(0u, FcmFileU32At(s.bytes, s.typeAt));
  EXPECT_EQ(1u, FcmFileU32At(s.bytes, s.lineCountAt));
  EXPECT_EQ(1u, FcmFileU32At(s.bytes, s.circleCountAt));
  // Begin, start, line and path end for the contour, circle and path end for the circle, then end.
  EXPECT_EQ(7u, Read(s.bytes).calls.size());
}

TEST_F(FcmFileTest, MarkerVariants) {
  const FcmSample s = MakeFcmSample(thumbnail_);
  const std::vector<std::string> plain = Read(s.bytes).calls;
  std::string other = s.bytes;
  // Changes the high byte of the marker. This second value must read exactly like the first.
  other[s.markerAt + 1] = 4;  // 0x0403
  EXPECT_EQ(plain, Read(other).calls);
  // No marker among the first 19 values and a zero 20th: refused.
  std::string none = s.bytes;
  none[s.markerAt] = 0;
  none[s.markerAt + 1] = 0;
  EXPECT_TRUE(Read(none, false).calls.empty());
  std::string magic = s.bytes;
  magic[2] = 'X';
  EXPECT_TRUE(Read(magic, false).calls.empty());
}

TEST_F(FcmFileTest, UnknownSegmentTypeStopsTheParse) {
  FcmSample s = MakeFcmSample(thumbnail_);
  // The known types are 0 for lines and 1 for curves, so 2 is the first unknown one.
  FcmFilePutU32(s.bytes, s.typeAt, 2);
  const std::vector<std::string> calls = Read(s.bytes, false).calls;
  // Callbacks made before the bad value stand, but neither the path nor the piece is ended.
  EXPECT_EQ((std::vector<std::string>{"begin", "M 0 0"}), calls);
}

TEST_F(FcmFileTest, CountsBeyondTheDataAreRefused) {
  const FcmSample s = MakeFcmSample(thumbnail_);
  struct Case {
    const char* what;
    std::size_t at;
  };
  const Case cases[] = {{"thumbnail", s.thumbnailCountAt}, {"pieces", s.pieceCountAt}, {"paths", s.pathCountAt},
                        {"runs", s.runCountAt},            {"points", s.lineCountAt},   {"circles", s.circleCountAt}};
  for (const Case& c : cases) {
    // The values are -1 when read as signed, the largest signed value, one that reaches 2^31 when
    // multiplied by the 8 bytes of a point, and a modest one that still exceeds the data.
    for (std::uint32_t v : {0xffffffffu, 0x7fffffffu, 0x10000000u, 1000u}) {
      std::string bytes = s.bytes;
      FcmFilePutU32(bytes, c.at, v);
      TDW_FcmFile file;
      FcmTrace trace;
      trace.Attach(file);
      EXPECT_FALSE(file.LoadBuffer(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()))
          << c.what << " " << v;
      // The intact sample makes 7 calls, so a bad count must not set off a flood of them.
      EXPECT_LT(trace.calls.size(), 10u) << c.what;
    }
  }
}

TEST_F(FcmFileTest, EveryTruncationEndsWithoutHarm) {
  const FcmSample s = MakeFcmSample(thumbnail_);
  const std::size_t full = Read(s.bytes).calls.size();
  for (std::size_t length = 0; length < s.bytes.size(); ++length) {
    TDW_FcmFile file;
    FcmTrace trace;
    trace.Attach(file);
    const bool ok = file.LoadBuffer(reinterpret_cast<const unsigned char*>(s.bytes.data()), length);
    // Without a byte of the marker the load has to fail. For longer cuts the test leaves the
    // result open and limits the number of calls.
    if (length <= s.markerAt) {
      EXPECT_FALSE(ok) << length;
    }
    EXPECT_LE(trace.calls.size(), full + 2) << length;
  }
}

TEST_F(FcmFileTest, LoadAndSaveFiles) {
  const FcmSample s = MakeFcmSample(thumbnail_);
  const std::string path = dir_.File("a.fcm");
  kolt::test::WriteFileBytes(path, s.bytes);
  TDW_FcmFile reader;
  EXPECT_TRUE(reader.Load(CDW_FilePath(path.c_str())));
  EXPECT_EQ(TDW_FcmFile::kErrorNone, reader.GetError());
  TDW_FcmFile missing;
  EXPECT_FALSE(missing.Load(CDW_FilePath(dir_.File("none.fcm").c_str())));
  EXPECT_EQ(TDW_FcmFile::kErrorOpen, missing.GetError());
  TDW_FcmFile folder;
  // A folder is a path that exists but cannot be loaded as a file.
  EXPECT_FALSE(folder.Load(CDW_FilePath(dir_.path().c_str())));

  // Saving replaces a file; without a readable thumbnail nothing is written and an old file stays.
  const std::string out = dir_.File("out.fcm");
  kolt::test::WriteFileBytes(out, "old");
  TDW_FcmFile writer;
  writer.thumbnailPath.SetPath(thumbnail_.c_str());
  EXPECT_TRUE(writer.Save(CDW_FilePath(out.c_str())));
  EXPECT_EQ("#FCM0100", kolt::test::ReadFileBytes(out).substr(0, 8));
  // The successful save above replaced the content, so it is put back for the two failing saves.
  kolt::test::WriteFileBytes(out, "old");
  TDW_FcmFile noThumbnail;
  noThumbnail.thumbnailPath.SetPath(dir_.File("absent.bmp").c_str());
  EXPECT_FALSE(noThumbnail.Save(CDW_FilePath(out.c_str())));
  kolt::test::WriteFileBytes(dir_.File("empty.bmp"), "");
  TDW_FcmFile emptyThumbnail;
  emptyThumbnail.thumbnailPath.SetPath(dir_.File("empty.bmp").c_str());
  EXPECT_FALSE(emptyThumbnail.Save(CDW_FilePath(out.c_str())));
  // Checked after both an absent and an empty thumbnail: neither save may have touched the target.
  EXPECT_EQ("old", kolt::test::ReadFileBytes(out));
  TDW_FcmFile badFolder;
  badFolder.thumbnailPath.SetPath(thumbnail_.c_str());
  EXPECT_FALSE(badFolder.Save(CDW_FilePath(dir_.File("no/such/out.fcm").c_str())));
}

}  // namespace
