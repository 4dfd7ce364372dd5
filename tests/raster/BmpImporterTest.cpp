/*
 * Checks reading and writing of BMP files byte by byte. A fixture describes a file field by field,
 * one helper turns it into bytes, and another saves those bytes to a temporary file, opens it
 * through the importer and hands back R, G, B rows with the top row first. Reader cases compare
 * those rows with hand-computed values or with ImageMagick's decoding, or expect a refusal or a
 * printed message. Writer cases go the other way: they write known pixels and compare the stored
 * bytes at fixed offsets. Comparisons with ImageMagick run only where its convert tool is found.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "raster/importers/CDW_ImageBmp.h"
#include "raster/importers/CDW_MediaImporterBmp.h"
#include "tests/raster/MediaImporterOracle.h"
#include "tests/support/TempDir.h"

namespace {

using BmpTestBytes = std::vector<unsigned char>;
using kolt::test::TempDir;

// A BMP file described field by field; pixels are the rows exactly as stored (fill included).
struct BmpFixture {
  // The defaults describe a 2 x 2 picture at 24 bits, so a case sets only what it is about. The
  // rows have no default: at this size they take 16 bytes, 6 of pixels and 2 of fill for each row.
  std::int32_t width = 2;
  std::int32_t height = 2;
  std::uint16_t bitsPerPixel = 24;
  std::uint32_t headerSize = 40;
  std::uint32_t compression = 0;
  std::int32_t pixelsPerMetre = 0;
  std::uint32_t colorsUsed = 0;
  BmpTestBytes table;             // B, G, R, A entries
  std::uint32_t gap = 0;   // bytes between the table and the pixels
  std::int64_t offset = -1;  // -1: where the pixels really start
  BmpTestBytes rows;
  std::string magic = "BM";
};

// Lowest byte first, as BMP stores its numbers: 0x0102 in 2 bytes becomes 02 01. Bytes above the
// requested count are dropped. Negative sizes arrive cast to unsigned, so -2 is stored as FE FF FF
// FF.
void BmpPut(BmpTestBytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Lays out the 14-byte file header, the info header, the colour table, the gap and the rows, in
// that order. With the defaults the pixels start at 14 + 40 = 54. Nothing is checked here, so
// contradictory fields reach the reader as they stand, which the refusal cases rely on.
std::string BuildBmp(const BmpFixture& f) {
  const std::uint32_t start = 14 + f.headerSize + static_cast<std::uint32_t>(f.table.size()) + f.gap;
  BmpTestBytes out(f.magic.begin(), f.magic.end());
  BmpPut(out, start + static_cast<std::uint32_t>(f.rows.size()), 4);
  BmpPut(out, 0, 4);
  // An explicit offset changes only this field. The rows stay where they are and the size field
  // above still counts from the real start.
  BmpPut(out, f.offset < 0 ? start : static_cast<std::uint32_t>(f.offset), 4);
  BmpPut(out, f.headerSize, 4);
  BmpPut(out, static_cast<std::uint32_t>(f.width), 4);
  BmpPut(out, static_cast<std::uint32_t>(f.height), 4);
  BmpPut(out, 1, 2);
  BmpPut(out, f.bitsPerPixel, 2);
  BmpPut(out, f.compression, 4);
  // Run-length data say their length.
  BmpPut(out, f.compression == 1 || f.compression == 2 ? static_cast<std::uint32_t>(f.rows.size()) : 0, 4);
  BmpPut(out, static_cast<std::uint32_t>(f.pixelsPerMetre), 4);
  BmpPut(out, static_cast<std::uint32_t>(f.pixelsPerMetre), 4);
  BmpPut(out, f.colorsUsed, 4);
  BmpPut(out, 0, 4);
  // The fields above fill 54 bytes whatever headerSize says. A size of 124 pads up to byte 138; a
  // size of 12 cuts the header back to 26 bytes. Either way the table begins where the declared
  // header ends.
  out.resize(14 + f.headerSize, 0xEE);  // the rest of a V4 or V5 header
  out.insert(out.end(), f.table.begin(), f.table.end());
  out.resize(out.size() + f.gap, 0xDD);
  out.insert(out.end(), f.rows.begin(), f.rows.end());
  return std::string(out.begin(), out.end());
}

// Loads through the importer; the picture's R, G, B top row first.
bool LoadBmp(const std::string& bytes, BmpTestBytes& rgb, int& width, int& height, std::int32_t* dpi = nullptr) {
  // The directory lives until the return, and the pixels are copied into rgb while the importer
  // still exists. On a refusal rgb, width and height keep what the caller put there.
  TempDir dir;
  const std::string path = dir.File("case.bmp");
  kolt::test::WriteFileBytes(path, bytes);
  CDW_MediaImporterBmp importer;
  if (!importer.Open(path.c_str())) return false;
  importer.GetSize(width, height);
  // The importer's buffer is taken as three bytes a pixel without row fill, whatever depth the
  // file had.
  rgb.assign(importer.GetPixels(), importer.GetPixels() + static_cast<std::size_t>(width * height * 3));
  std::int32_t other = 0;
  // Only the first of the two values is handed on; BuildBmp writes the same number for both
  // directions.
  if (dpi) importer.GetResolution(*dpi, other);
  return true;
}

TEST(BmpReaderTest, ReadsRowsFillTablesAndOrder) {
  struct Case {
    const char* name;
    BmpFixture fixture;
    int width, height;
    BmpTestBytes rgb;  // top row first
  };
  std::vector<Case> cases;
  // 24 bits: fill of width mod 4 bytes; rows stored bottom-up as B, G, R.
  for (int width : {5, 6, 7, 8}) {
    BmpFixture f;
    f.width = width;
    f.height = 2;
    BmpTestBytes expected;
    BmpTestBytes bottom, top;
    for (int x = 0; x < width; ++x) {
      bottom.insert(bottom.end(), {static_cast<unsigned char>(x), 100, 200});          // B, G, R
      top.insert(top.end(), {static_cast<unsigned char>(x), 50, static_cast<unsigned char>(150 + x)});
    }
    // A row takes 3 * width bytes and must end on a multiple of 4. Since 3w + w is 4w, width mod 4
    // bytes complete it: width 5 gives 15 + 1 = 16, width 7 gives 21 + 3 = 24, width 8 needs none.
    const std::size_t fill = static_cast<std::size_t>(width % 4);
    f.rows = bottom;
    // The fill is 0x77 and not 0, so fill bytes taken for pixels would show up in the comparison.
    f.rows.resize(f.rows.size() + fill, 0x77);
    f.rows.insert(f.rows.end(), top.begin(), top.end());
    f.rows.resize(f.rows.size() + fill, 0x77);
    // The row stored last comes out first, with blue and red swapped: x, 50, 150 + x in the file
    // is expected as 150 + x, 50, x.
    for (int x = 0; x < width; ++x) expected.insert(expected.end(), {static_cast<unsigned char>(150 + x), 50, static_cast<unsigned char>(x)});
    for (int x = 0; x < width; ++x) expected.insert(expected.end(), {200, 100, static_cast<unsigned char>(x)});
    cases.push_back({width == 5 ? "24 bits, 5 wide" : width == 6 ? "24 bits, 6 wide" : width == 7 ? "24 bits, 7 wide" : "24 bits, 8 wide",
                     f, width, 2, expected});
  }
  {
    // 8 bits through the colour table, 3 wide (1 fill byte), 2 entries given.
    BmpFixture f;
    f.width = 3;
    f.height = 1;
    f.bitsPerPixel = 8;
    f.colorsUsed = 2;
    // Index 1 selects the second entry, stored as B 40, G 50, R 60, and so yields 60, 50, 40. The
    // fourth byte of an entry does not reach the result.
    f.table = {10, 20, 30, 0, 40, 50, 60, 0};
    f.rows = {1, 0, 1, 0};
    cases.push_back({"8 bits through the table", f, 3, 1, {60, 50, 40, 30, 20, 10, 60, 50, 40}});
  }
  {
    // Colours used 0: the full table of 256 entries lies before the pixels.
    BmpFixture f;
    f.width = 2;
    f.height = 1;
    f.bitsPerPixel = 8;
    // With 1024 table bytes the pixels start at 54 + 1024 = 1078. Entry 255 is the last one, so a
    // table read only in part would give a wrong first pixel.
    f.table.assign(256 * 4, 0);
    f.table[255 * 4 + 2] = 255;  // entry 255 is red
    f.table[7 * 4] = 9;          // entry 7 is a dark blue
    f.rows = {255, 7, 0, 0};
    cases.push_back({"8 bits with the implied table", f, 2, 1, {255, 0, 0, 0, 0, 9}});
  }
  {
    // Negative height: rows stored top to bottom.
    BmpFixture f;
    f.width = 1;
    f.height = -2;
    // The first stored row is now the top one: 1, 2, 3 becomes the first pixel 3, 2, 1. The height
    // reported is 2, not -2.
    f.rows = {1, 2, 3, 0, 4, 5, 6, 0};
    cases.push_back({"top-down rows", f, 1, 2, {3, 2, 1, 6, 5, 4}});
  }
  {
    // A V5 header followed by a gap: pixels start at the offset.
    BmpFixture f;
    f.width = 1;
    f.height = 1;
    f.headerSize = 124;
    // Pixels start at 14 + 124 + 6 = 144. Reading them straight after the header would pick up the
    // 0xDD bytes of the gap.
    f.gap = 6;
    f.rows = {7, 8, 9, 0};
    cases.push_back({"V5 header and a gap", f, 1, 1, {9, 8, 7}});
  }
  {
    // The file ends inside the last row's fill bytes: every pixel is there.
    BmpFixture f;
    f.width = 1;
    f.height = 2;
    // Seven of eight bytes: the missing one is the fill of the row stored last, which is the top
    // row. The same cut in an earlier row is refused, as the next test shows.
    f.rows = {1, 2, 3, 0, 4, 5, 6};
    cases.push_back({"cut in the last fill", f, 1, 2, {6, 5, 4, 3, 2, 1}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpTestBytes rgb;
    int width = 0, height = 0;
    ASSERT_TRUE(LoadBmp(BuildBmp(c.fixture), rgb, width, height));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(rgb, c.rgb);
  }
}

TEST(BmpReaderTest, RefusesDamagedAndUnsupportedFiles) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each damaged file starts from the same 2 x 2 picture and changes one field, or a few that
  // belong together. The rows keep their 16 bytes whatever the change does to size or depth.
  const auto with = [](auto change) {
    BmpFixture f;
    f.rows = {1, 2, 3, 4, 5, 6, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0};
    change(f);
    return BuildBmp(f);
  };
  // 54 header bytes and 16 row bytes, 70 in all; the cuts below count from this. 10 bytes end
  // inside the file header and 30 inside the info header. 70 - 12 leaves one whole pixel and the
  // blue of the next, 70 - 9 leaves the first stored row with one of its two fill bytes.
  const std::string good = with([](BmpFixture&) {});
  // Several cases are wrong only when fields are put together. 4 bits with no colour count imply
  // 16 entries, 64 bytes, yet the pixels are declared at 54; 200 colours need 800 bytes before
  // that same offset. The lowest 32-bit height has no positive counterpart, so negating it cannot
  // give a row count.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"header 1 cut", good.substr(0, 10)},
      {"header 2 cut", good.substr(0, 30)},
      {"PNG bytes", std::string("\x89PNG\r\n\x1a\n", 8) + good.substr(8)},
      {"2 bits", with([](BmpFixture& f) { f.bitsPerPixel = 2; })},
      {"4 bits without its table", with([](BmpFixture& f) { f.bitsPerPixel = 4; })},
      {"24 bits run-length compressed", with([](BmpFixture& f) { f.compression = 1; })},
      {"8 bits run-length coded top-down", with([](BmpFixture& f) {
         // Depth, compression and table fit each other here. The negative height is what clashes,
         // because BMP allows run-length coding only for rows stored bottom-up.
         f.bitsPerPixel = 8;
         f.compression = 1;
         f.height = -2;
         f.colorsUsed = 1;
         f.table = {0, 0, 0, 0};
       })},
      {"JPEG inside", with([](BmpFixture& f) { f.compression = 4; })},
      {"colour masks on 24 bits", with([](BmpFixture& f) { f.compression = 3; })},
      {"core header", with([](BmpFixture& f) { f.headerSize = 12; })},
      {"huge header", with([](BmpFixture& f) { f.headerSize = 100000; })},
      {"zero width", with([](BmpFixture& f) { f.width = 0; })},
      {"negative width", with([](BmpFixture& f) { f.width = -2; })},
      {"zero height", with([](BmpFixture& f) { f.height = 0; })},
      {"lowest height", with([](BmpFixture& f) { f.height = INT32_MIN; })},
      {"size beyond the limits", with([](BmpFixture& f) { f.width = 70000; })},
      {"huge size, few bytes", with([](BmpFixture& f) { f.width = 10000; f.height = 10000; })},
      {"offset beyond the file", with([](BmpFixture& f) { f.offset = 100000; })},
      {"offset inside the header", with([](BmpFixture& f) { f.offset = 20; })},
      {"too many colours", with([](BmpFixture& f) { f.bitsPerPixel = 8; f.colorsUsed = 257; })},
      {"table beyond the offset", with([](BmpFixture& f) { f.bitsPerPixel = 8; f.colorsUsed = 200; })},
      {"cut inside a pixel", good.substr(0, good.size() - 12)},
      {"cut inside an earlier fill", good.substr(0, good.size() - 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpTestBytes rgb;
    int width = 0, height = 0;
    EXPECT_FALSE(LoadBmp(c.bytes, rgb, width, height));
  }
}

TEST(BmpReaderTest, DiagnosticsNameTheProblem) {
  // One pixel of three bytes needs one fill byte, which is absent: hence the 1 in the warning text
  // below.
  BmpFixture cutFill;
  cutFill.width = 1;
  cutFill.height = 1;
  cutFill.rows = {1, 2, 3};
  BmpFixture deep;
  deep.bitsPerPixel = 2;
  deep.rows.assign(16, 0);
  // Two pixels need six bytes. Four hold the first pixel and the blue of the second, so reading
  // stops at the green of pixel (1,0).
  BmpFixture cutPixel;
  cutPixel.width = 2;
  cutPixel.height = 1;
  cutPixel.rows = {1, 2, 3, 4};
  // 16973 is 0x424D, the letters B and M with B as the high byte. The texts are searched as
  // fragments, so the output around them may change freely.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"PN" + BuildBmp(cutFill).substr(2),
       {"BMP_READ: Fatal error!", "The file's internal magic number is not \"BM\".", "with the numeric value 16973",
        "Instead, it is \"PN\"."}},
      {BuildBmp(deep), {"Unrecognized value of BITSPERPIXEL = 2"}},
      {BuildBmp(cutPixel), {"BMP_24_DATA_READ: Fatal error!", "Failed reading G for pixel (1,0).", "BMP_24_DATA_READ failed."}},
      {BuildBmp(cutFill), {"BMP_24_DATA_READ - Warning!", "of total 1 characters", "This is a minor error."}},
  };
  for (const auto& [bytes, texts] : cases) {
    TempDir dir;
    kolt::test::WriteFileBytes(dir.File("case.bmp"), bytes);
    TDW_BmpPicture picture;
    ::testing::internal::CaptureStdout();
    BmpRead(dir.File("case.bmp").c_str(), picture);
    // Text still held in the C library's buffer is pushed out before the captured output is
    // collected.
    std::fflush(stdout);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    for (const std::string& text : texts) EXPECT_NE(printed.find(text), std::string::npos) << text << " in\n" << printed;
  }
}

TEST(BmpReaderTest, ReadsEveryStorageAsAnOutsideDecoderDoes) {
  // The expected pixels come from convert alone, so without it there is nothing to compare with
  // and the test is skipped, not failed.
  if (!kolt::test::OracleToolExists("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  struct Case {
    const char* name;
    BmpFixture fixture;
  };
  std::vector<Case> cases;
  BmpTestBytes grey16;  // 16 entries, B, G, R, A: a different colour each
  for (int i = 0; i < 16; ++i) {
    // Entry 0 is not black: it is B 0, G 255, R 40. Pixels skipped by the run-length codes
    // therefore show a colour of their own.
    grey16.insert(grey16.end(), {static_cast<unsigned char>(i * 16), static_cast<unsigned char>(255 - i * 9),
                                 static_cast<unsigned char>(i * 5 + 40), 0});
  }
  {
    // Runs, a stored run of odd length (filled to 16 bits), an end of row before the row is full,
    // a move right and up, and the end of the bitmap before the last row: what the codes skip is
    // entry 0.
    BmpFixture f;
    f.width = 7;
    f.height = 4;
    f.bitsPerPixel = 8;
    f.compression = 1;
    f.colorsUsed = 16;
    f.table = grey16;
    // A pair is a count and an index; a count of 0 opens a code. Row 0 asks for 3 + 3 + 2 = 8
    // pixels in a row of 7, so the second 9 falls past the edge. The move starts at x 0 of row 2
    // and lands at x 2 of row 3, where two pixels of entry 12 follow, so row 2 gets no pixel at
    // all.
    f.rows = {3, 5, 0, 3, 1, 2, 3, 0, 2, 9, 0, 0,  // row 0: 5 5 5 1 2 3 9
              4, 7, 0, 0,                          // row 1: 7 7 7 7, then skipped
              0, 2, 2, 1, 2, 12, 0, 1,             // two right, one up: row 3 from x 2 on; end
              0, 0, 0, 0};                         // what follows the end code is not read
    cases.push_back({"8 bits run-length coded", f});
    // The list holds copies, so changing f from here on leaves the case already added alone.
    f.compression = 2;
    // At 4 bits the stored indices 1, 2, 3 take two bytes, 0x12 and 0x30, so no fill byte follows
    // them as it did at 8 bits.
    f.bitsPerPixel = 4;
    // The same moves in 4 bits: runs take turns between two indices.
    f.rows = {5, 0x5A, 0, 3, 0x12, 0x30, 0, 0,  // row 0: 5 A 5 A 5 1 2 3 (7 wide: the 8th drops)
              4, 0x77, 0, 0,                    // row 1
              0, 2, 2, 1, 1, 0xC0, 0, 1, 0, 0, 0, 0};
    cases.push_back({"4 bits run-length coded", f});
  }
  {
    // 3 wide at 4 bits: two pixels to a byte, the first in the high half, rows filled to 4 bytes.
    BmpFixture f;
    f.width = 3;
    f.height = 2;
    f.bitsPerPixel = 4;
    f.colorsUsed = 16;
    f.table = grey16;
    // The first row reads as indices 1, 15, 8; the low half of its second byte belongs to no
    // pixel.
    f.rows = {0x1F, 0x80, 0, 0, 0x23, 0x40, 0, 0};
    cases.push_back({"4 bits", f});
    f.width = 10;
    f.bitsPerPixel = 1;
    f.colorsUsed = 2;
    f.table.resize(8);
    // Ten pixels take two bytes, the leftmost in the highest bit: 0xA5, 0x40 reads 1010010101, and
    // the last six bits are unused.
    f.rows = {0xA5, 0x40, 0, 0, 0x0F, 0xC0, 0, 0};
    cases.push_back({"1 bit", f});
  }
  {
    // 5-5-5 without masks and 32 bits whose fourth byte carries nothing, top-down.
    BmpFixture f;
    f.width = 3;
    f.height = 1;
    f.bitsPerPixel = 16;
    // Three words, low byte first: 0x001F is full blue, 0x03E0 full green, and 0x7C21 is red 31
    // with green 1 and blue 1. Six bytes are filled to eight.
    f.rows = {0x1F, 0x00, 0xE0, 0x03, 0x21, 0x7C, 0, 0};
    cases.push_back({"16 bits", f});
    f.height = -2;
    f.bitsPerPixel = 32;
    // Four bytes a pixel need no fill at any width: 3 * 4 * 2 = 24 bytes.
    f.rows = {1, 2, 3, 0x99, 40, 50, 60, 0, 200, 100, 0, 7, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 255, 0};
    cases.push_back({"32 bits top-down", f});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("case.bmp");
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, BuildBmp(c.fixture)));
    BmpTestBytes rgb;
    int width = 0, height = 0;
    ASSERT_TRUE(LoadBmp(BuildBmp(c.fixture), rgb, width, height));
    kolt::test::OraclePicture oracle;
    // Turning alpha off keeps the fourth byte of 32-bit pixels out of the result, and depth 8
    // gives one byte a sample, so the output can be compared with rgb byte for byte.
    const std::string decoded = kolt::test::OracleRun("convert '" + path + "' -alpha off -depth 8 ppm:-");
    ASSERT_TRUE(kolt::test::OracleParsePnm(decoded, oracle));
    ASSERT_EQ(width, oracle.width);
    ASSERT_EQ(height, oracle.height);
    EXPECT_EQ(rgb, oracle.rgb);
  }
}

TEST(BmpReaderTest, ResolutionFromPixelsPerMetre) {
  // Dots per inch are pixels per metre times 0.0254, rounded: 11811 gives 299.9994, so 300, and
  // 3780 gives 96.012, so 96. Zero and negative values fall back to 72.
  const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {{11811, 300}, {3780, 96}, {0, 72}, {-5, 72}};
  for (const auto& [perMetre, dpi] : cases) {
    SCOPED_TRACE(perMetre);
    BmpFixture f;
    f.width = 1;
    f.height = 1;
    f.pixelsPerMetre = perMetre;
    f.rows = {0, 0, 0, 0};
    BmpTestBytes rgb;
    int width = 0, height = 0;
    std::int32_t got = 0;
    ASSERT_TRUE(LoadBmp(BuildBmp(f), rgb, width, height, &got));
    EXPECT_EQ(got, dpi);
  }
}

TEST(BmpReaderTest, ProbeLooksForTheMagic) {
  TempDir dir;
  CDW_MediaImporterBmp importer;
  // The two letters alone are enough for the probe, although such a file has no header to load.
  const std::vector<std::pair<std::string, bool>> cases = {{"BM", true}, {"BMxxxx", true}, {"B", false}, {"MB..", false},
                                                           {"GIF89a", false}};
  for (const auto& [bytes, accepted] : cases) {
    kolt::test::WriteFileBytes(dir.File("probe"), bytes);
    EXPECT_EQ(importer.CanOpen(dir.File("probe").c_str()), accepted) << bytes;
  }
  EXPECT_FALSE(importer.CanOpen(dir.File("missing").c_str()));
}

TEST(BmpWriterTest, TheResolutionIsWrittenAsPixelsPerMetre) {
  TempDir dir;
  const BmpTestBytes pixels(2 * 2 * 3, 128);
  // Goes from the highest byte down, so the byte at the lowest address ends up lowest. The offsets
  // used below, 38 and 42, lie 24 and 28 bytes into the info header and hold the horizontal and
  // vertical pixels per metre.
  auto word = [](const std::string& file, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(file[at + std::size_t(i)]);
    return value;
  };
  // 300 / 0.0254 is 11811.02 and 150 / 0.0254 is 5905.51, hence 11811 and 5906. Each direction is
  // judged for itself: 1e300 is written as 0 while the 1 beside it becomes 39.
  struct Case {
    double horizontal, vertical;
    std::uint32_t x, y;
  };
  // Rounded to the nearest whole pixel per metre; what cannot be a resolution is left unset.
  const Case cases[] = {{300, 300, 11811, 11811},
                        {72, 150, 2835, 5906},
                        {96, 0, 3780, 0},
                        {std::nan(""), -20, 0, 0},
                        {1e300, 1, 0, 39}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horizontal);
    const std::string path = dir.File("dpi.bmp");
    ASSERT_TRUE(WriteBmp24File(2, 2, 24, pixels.data(), path.c_str(), c.horizontal, c.vertical));
    const std::string file = kolt::test::ReadFileBytes(path);
    ASSERT_EQ(file.size(), 54u + 16u);
    EXPECT_EQ(word(file, 38), c.x);
    EXPECT_EQ(word(file, 42), c.y);
    // The pixels are those of the plain writer.
    ASSERT_TRUE(WriteBmp24File(2, 2, 24, pixels.data(), dir.File("plain.bmp").c_str()));
    EXPECT_EQ(file.substr(54), kolt::test::ReadFileBytes(dir.File("plain.bmp")).substr(54));
  }
  EXPECT_FALSE(WriteBmp24File(0, 2, 24, pixels.data(), dir.File("none.bmp").c_str(), 300.0, 300.0));
}

TEST(BmpWriterTest, Writes24BitRowsBottomUpWithZeroFill) {
  TempDir dir;
  // 3 x 2 at 32 bits: alpha dropped, rows of 9 pixel bytes and 3 zero fill bytes.
  const BmpTestBytes pixels = {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 10, 11, 12, 9, 13, 14, 15, 9, 16, 17, 18, 9};
  ASSERT_TRUE(WriteBmp24File(3, 2, 32, pixels.data(), dir.File("out.bmp").c_str()));
  const std::string file = kolt::test::ReadFileBytes(dir.File("out.bmp"));
  ASSERT_EQ(file.size(), 54u + 24u);
  const BmpTestBytes rows(file.begin() + 54, file.end());
  EXPECT_EQ(rows, (BmpTestBytes{12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0, 3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0}));

  // Read back by our reader and an outside one, from 24- and 8-bit sources.
  const BmpTestBytes grey = {0, 60, 120, 180, 240, 255};
  const std::vector<std::pair<int, BmpTestBytes>> sources = {{32, pixels}, {8, grey}};
  for (const auto& [depth, source] : sources) {
    SCOPED_TRACE(depth);
    const std::string path = dir.File("round.bmp");
    ASSERT_TRUE(WriteBmp24File(3, 2, depth, source.data(), path.c_str()));
    BmpTestBytes expected;
    for (std::size_t i = 0; i < 6; ++i) {
      // A grey source repeats its one byte in all three channels; the 32-bit source advances four
      // bytes a pixel and leaves out the fourth.
      for (int c = 0; c < 3; ++c) expected.push_back(depth == 8 ? source[i] : source[i * 4 + static_cast<std::size_t>(c)]);
    }
    BmpTestBytes rgb;
    int width = 0, height = 0;
    ASSERT_TRUE(LoadBmp(kolt::test::ReadFileBytes(path), rgb, width, height));
    EXPECT_EQ(rgb, expected);
    if (!kolt::test::OracleToolExists("convert")) continue;
    kolt::test::OraclePicture oracle;
    ASSERT_TRUE(kolt::test::OracleParsePnm(kolt::test::OracleRun("convert '" + path + "' ppm:-"), oracle));
    EXPECT_EQ(oracle.rgb, expected);
  }
}

TEST(BmpWriterTest, Writes1BitRowsAgainstTheThreshold) {
  TempDir dir;
  struct Case {
    const char* name;
    int width;
    int depth;
    BmpTestBytes pixels;
    std::size_t rowBytes;
    BmpTestBytes firstRow;
  };
  BmpTestBytes wide(92 * 3, 255);
  BmpTestBytes ten(10 * 3, 0);
  ten[9 * 3 + 2] = 180;  // the last pixel (0, 0, 180) is white
  // Grey 179 stays black while a lone blue of 180 turns white, so neither sum nor mean decides:
  // 537 against 180. Pixels fill a byte from its highest bit, so black then white gives 0x40. 92
  // pixels take 11.5 bytes, which makes 12 with a last byte of 0xF0.
  const std::vector<Case> cases = {
      {"179 grey is black, 180 blue is white", 2, 24, {179, 179, 179, 0, 0, 180}, 4, {0x40, 0, 0, 0}},
      {"grey source", 3, 8, {180, 179, 255}, 4, {0xA0, 0, 0, 0}},
      {"92 wide", 92, 24, wide, 12, BmpTestBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}},
      {"10 wide", 10, 24, ten, 4, {0x00, 0x40, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("one.bmp");
    ASSERT_TRUE(WriteBmp1File(c.width, 1, c.depth, c.pixels.data(), path.c_str()));
    const std::string file = kolt::test::ReadFileBytes(path);
    // 62 is 14 + 40 plus a colour table of two 4-byte entries.
    ASSERT_EQ(file.size(), 62 + c.rowBytes);
    EXPECT_EQ(BmpTestBytes(file.begin() + 62, file.end()), c.firstRow);
    if (!kolt::test::OracleToolExists("convert")) continue;
    kolt::test::OraclePicture oracle;
    ASSERT_TRUE(kolt::test::OracleParsePnm(kolt::test::OracleRun("convert '" + path + "' ppm:-"), oracle));
    ASSERT_EQ(oracle.width, c.width);
    for (int x = 0; x < c.width; ++x) {
      // Takes the expected colour from the bits compared above. The outside decoder then confirms
      // that the file's colour table shows a set bit as white.
      const bool white = (c.firstRow[static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8))) != 0;
      EXPECT_EQ(oracle.rgb[static_cast<std::size_t>(x) * 3], white ? 255 : 0) << "pixel " << x;
    }
  }
}

TEST(BmpWriterTest, ReportsFailedWritesAndBadSources) {
  const BmpTestBytes pixels(12, 0);
  TempDir dir;
  EXPECT_FALSE(WriteBmp24File(2, 2, 24, pixels.data(), (dir.path() + "/missing/out.bmp").c_str()));
  EXPECT_FALSE(WriteBmp1File(2, 2, 24, pixels.data(), (dir.path() + "/missing/out.bmp").c_str()));
  // /dev/full can be opened but fails writes for lack of space. With so little data a buffered
  // failure may surface only at flush or close, and it must still be reported. Not every system
  // has the device, hence the check.
  if (::access("/dev/full", W_OK) == 0) {
    EXPECT_FALSE(WriteBmp24File(2, 2, 24, pixels.data(), "/dev/full"));
    EXPECT_FALSE(WriteBmp1File(2, 2, 24, pixels.data(), "/dev/full"));
  }
  // These paths can be written to, so it is the source that gets refused: zero width, a depth of
  // 16, no pixels, and an image that was never created.
  EXPECT_FALSE(WriteBmp24File(0, 2, 24, pixels.data(), dir.File("a.bmp").c_str()));
  EXPECT_FALSE(WriteBmp24File(2, 2, 16, pixels.data(), dir.File("a.bmp").c_str()));
  EXPECT_FALSE(WriteBmp24File(2, 2, 24, nullptr, dir.File("a.bmp").c_str()));
  CDW_Image empty;
  EXPECT_FALSE(WriteBmp1Image(empty, dir.File("a.bmp").c_str()));
}

}  // namespace
