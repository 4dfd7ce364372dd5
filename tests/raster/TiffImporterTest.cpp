/*
 * Writes small TIFF files with libtiff, opens them with the importer and compares pixels and
 * resolution with expected values, then does the reverse for the TIFF writer. Pixels are expected
 * as four bytes each, top row first, whatever the depth or row order in the file. Where the
 * command line tools are installed, the same files also go through them as a second opinion;
 * without them a case ends after its own checks. Damaged input and unwritable targets must be
 * reported as failures. Files live in a temporary folder per test, and names are reused from case
 * to case.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include <tiffio.h>

#include "raster/importers/CDW_MediaImporterTiff.h"
#include "tests/raster/MediaImporterOracle.h"
#include "tests/support/TempDir.h"

namespace {

using TiffTestBytes = std::vector<unsigned char>;
using kolt::test::TempDir;

// TIFF fixtures written with libtiff itself, one strip per row.
struct TiffFixture {
  // The defaults describe a 2 x 2 RGB picture with 8 bits a sample, so a case sets only what it is
  // about.
  std::uint32_t width = 2;
  std::uint32_t height = 2;
  std::uint16_t samples = 3;
  std::uint16_t bits = 8;
  std::uint16_t photometric = PHOTOMETRIC_RGB;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  int unit = -1;  // -1: no ResolutionUnit tag
  // Zero leaves the tag out of the file.
  float x = 0.0f, y = 0.0f;
  std::vector<std::uint16_t> colormap;  // red, green, blue planes for palette files
  std::uint16_t compression = COMPRESSION_NONE;
  // Packed rows in file order, which is not top first when the orientation says otherwise. The
  // size must be a multiple of height.
  TiffTestBytes rows;
};

// Sets the tags, writes the rows one by one and returns false if the file cannot be opened or a
// row fails. Height must not be zero, as the row size is found by dividing by it.
bool WriteTiffFixture(const TiffFixture& f, const std::string& path) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (!tiff) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, f.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, f.height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, f.samples);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, f.bits);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, f.photometric);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, f.orientation);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, f.compression);
  if (f.unit >= 0) TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, f.unit);
  if (f.x > 0) TIFFSetField(tiff, TIFFTAG_XRESOLUTION, f.x);
  if (f.y > 0) TIFFSetField(tiff, TIFFTAG_YRESOLUTION, f.y);
  // libtiff takes the length of each colour plane from the bits per sample, so that tag has to be
  // set before this one.
  if (!f.colormap.empty()) {
    const std::size_t n = f.colormap.size() / 3;
    TIFFSetField(tiff, TIFFTAG_COLORMAP, f.colormap.data(), f.colormap.data() + n, f.colormap.data() + 2 * n);
  }
  const std::size_t rowBytes = f.rows.size() / f.height;
  bool ok = true;
  for (std::uint32_t row = 0; row < f.height; ++row) {
    // After a failed row the && skips the remaining writes, but the loop still ends normally so
    // that the file gets closed. The cast is needed because libtiff takes a non-const buffer.
    ok = ok && TIFFWriteScanline(tiff, const_cast<unsigned char*>(f.rows.data()) + rowBytes * row, row, 0) == 1;
  }
  TIFFClose(tiff);
  return ok;
}

TEST(TiffImporterTest, DecodesDepthsOrientationAndResolution) {
  struct Case {
    const char* name;
    TiffFixture fixture;
    TiffTestBytes rgba;  // top row first
    bool answers;
    std::int32_t dpiX, dpiY;
  };
  std::vector<Case> cases;
  {
    TiffFixture f;
    f.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    f.unit = RESUNIT_INCH;
    // Whole numbers are expected from the fractions, and 300.7 must give 300, not 301.
    f.x = 300.7f;
    f.y = 150.2f;
    cases.push_back({"RGB in inches", f, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}, true, 300, 150});
  }
  {
    TiffFixture f;
    f.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    f.unit = RESUNIT_CENTIMETER;
    // 118.11 * 2.54 = 299.9994 and 300 is expected, so merely cutting off the fraction, which
    // suits the inch case, would give 299 here.
    f.x = f.y = 118.11f;
    // The first row in the file is the bottom one, so the expected pixels start with 7, 8, 9.
    f.orientation = ORIENTATION_BOTLEFT;
    cases.push_back({"bottom-up in centimetres", f, {7, 8, 9, 255, 10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 255}, true,
                     300, 300});
  }
  {
    TiffFixture f;
    f.width = 3;
    f.height = 1;
    f.samples = 1;
    f.bits = 1;
    f.photometric = PHOTOMETRIC_MINISBLACK;
    // 0xA0 is 1010 0000 in bits; the first three give white, black, white because 0 means black
    // here.
    f.rows = {0xA0};
    // Without a real unit the values are only an aspect ratio, so no dpi may be reported even
    // though both tags are present.
    f.unit = RESUNIT_NONE;
    f.x = f.y = 2.0f;
    cases.push_back({"1 bit", f, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}, false, -1, -1});
  }
  {
    TiffFixture f;
    f.width = 1;
    f.height = 1;
    f.samples = 1;
    f.bits = 16;
    f.photometric = PHOTOMETRIC_MINISBLACK;
    // Both bytes are equal, so the expected 0x80 does not depend on the machine's byte order.
    const std::uint16_t grey = 0x8080;
    f.rows.assign(reinterpret_cast<const unsigned char*>(&grey), reinterpret_cast<const unsigned char*>(&grey) + 2);
    cases.push_back({"16-bit grey", f, {0x80, 0x80, 0x80, 255}, false, -1, -1});
  }
  {
    TiffFixture f;
    f.width = 2;
    f.height = 1;
    f.samples = 1;
    f.bits = 8;
    f.photometric = PHOTOMETRIC_PALETTE;
    // Three planes of 256 entries follow one another, so index 256 + 2 is the green of entry 2.
    // Its 16-bit 0x8000 comes down to 128.
    f.colormap.assign(3 * 256, 0);
    f.colormap[1] = 0xFFFF;            // entry 1: red
    f.colormap[256 + 2] = 0x8000;      // entry 2: half green
    f.rows = {1, 2};
    cases.push_back({"palette", f, {255, 0, 0, 255, 0, 128, 0, 255}, false, -1, -1});
  }
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("case.tif");
    ASSERT_TRUE(WriteTiffFixture(c.fixture, path));
    CDW_MediaImporterTiff importer;
    ASSERT_TRUE(importer.CanOpen(path.c_str()));
    ASSERT_TRUE(importer.Open(path.c_str()));
    // This must stop the test, since the next check reads four bytes for each pixel.
    ASSERT_EQ(importer.GetBitsPerPixel(), 32);
    EXPECT_EQ(TiffTestBytes(importer.GetPixels(), importer.GetPixels() + c.rgba.size()), c.rgba);
    // When there is no answer, these must still be -1 afterwards: GetResolution may not touch its
    // outputs.
    std::int32_t x = -1, y = -1;
    EXPECT_EQ(importer.GetResolution(x, y), c.answers);
    EXPECT_EQ(x, c.dpiX);
    EXPECT_EQ(y, c.dpiY);
    // The tools are optional; continue skips only this comparison and goes on to the next case.
    if (!kolt::test::OracleToolExists("tiff2rgba") || !kolt::test::OracleToolExists("convert")) continue;
    const std::string converted = dir.File("converted.tif");
    ASSERT_EQ(std::system(("tiff2rgba -c none '" + path + "' '" + converted + "' 2>/dev/null").c_str()), 0);
    kolt::test::OraclePicture oracle;
    // The fourth channel is dropped on both sides, so only colours are compared.
    ASSERT_TRUE(kolt::test::OracleParsePnm(kolt::test::OracleRun("convert '" + converted + "' -alpha off ppm:-"), oracle));
    EXPECT_EQ(kolt::test::OracleRgbOf(importer.GetPixels(), oracle.width, oracle.height, 32), oracle.rgb);
  }
}

TEST(TiffImporterTest, DamagedFilesFailOpen) {
  TempDir dir;
  TiffFixture f;
  f.width = 64;
  f.height = 64;
  // Compression matters: in uncompressed strips, overwritten bytes would still decode as ordinary
  // pixels.
  f.compression = COMPRESSION_LZW;
  for (int i = 0; i < 64 * 64 * 3; ++i) f.rows.push_back(static_cast<unsigned char>(i * 7919 % 251));
  ASSERT_TRUE(WriteTiffFixture(f, dir.File("good.tif")));
  const std::string good = kolt::test::ReadFileBytes(dir.File("good.tif"));
  // The directory offset below is put together low byte first, which holds only for a
  // little-endian file.
  ASSERT_EQ(good.substr(0, 2), "II");
  // The strips lie between the header and the directory that libtiff writes last: damaging them
  // keeps a file that opens but whose pixels cannot be decoded.
  const std::size_t directory = static_cast<unsigned char>(good[4]) | static_cast<unsigned char>(good[5]) << 8 |
                                static_cast<std::size_t>(static_cast<unsigned char>(good[6])) << 16;
  ASSERT_GT(directory, 100u);
  std::string damaged = good;
  // Starts after the 8-byte header and stops before the directory, so both stay readable.
  for (std::size_t i = 8; i < directory; ++i) damaged[i] = static_cast<char>(0xFF);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"header only", good.substr(0, 8)},
      {"not a TIFF", "BM" + good.substr(2)},
      {"damaged strips", damaged},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    kolt::test::WriteFileBytes(dir.File("bad.tif"), bytes);
    CDW_MediaImporterTiff importer;
    // The damaged strips must already fail here, which means the pixels are decoded during Open
    // and not left until rendering.
    EXPECT_FALSE(importer.Open(dir.File("bad.tif").c_str()));
    CDW_Image image;
    // Rendering after a failed Open must fail as well, without pixels to draw from.
    EXPECT_FALSE(importer.RenderToImage(0, image, nullptr, 32));
  }
}

TEST(TiffWriterTest, WritesRgbAtTheCallersResolutionReadBackOutside) {
  TempDir dir;
  // The same six pixels as below with a fourth byte of 9, which must not reach the file.
  const TiffTestBytes rgba = {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 10, 11, 12, 9, 13, 14, 15, 9, 16, 17, 18, 9};
  const TiffTestBytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  struct Case {
    const char* name;
    int depth;
    const TiffTestBytes* pixels;
    bool defaultResolution;
    float resolution;
  };
  const std::vector<Case> cases = {
      {"32 bits at the default", 32, &rgba, true, 300.0f},
      {"24 bits at 600 dpi", 24, &rgb, false, 600.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("out.tif");
    // Two separate calls, so that the first one really uses the default argument, expected to be
    // 300 dpi.
    ASSERT_TRUE(c.defaultResolution ? WriteTiffFile(3, 2, c.depth, c.pixels->data(), path.c_str())
                                    : WriteTiffFile(3, 2, c.depth, c.pixels->data(), path.c_str(), c.resolution));
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    // TIFFGetField writes through untyped pointers, so these types must match what libtiff stores
    // for each tag.
    std::uint16_t samples = 0, fill = 0, unit = 0;
    float x = 0, y = 0;
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_FILLORDER, &fill);
    TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y);
    // Three pixels of three bytes: the 32-bit source, with 12 bytes a row, is written without its
    // fourth byte.
    EXPECT_EQ(TIFFScanlineSize(tiff), 9);
    TIFFClose(tiff);
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(fill, FILLORDER_MSB2LSB);
    EXPECT_EQ(unit, RESUNIT_INCH);
    EXPECT_FLOAT_EQ(x, c.resolution);
    EXPECT_FLOAT_EQ(y, c.resolution);
    CDW_MediaImporterTiff importer;
    ASSERT_TRUE(importer.Open(path.c_str()));
    EXPECT_EQ(kolt::test::OracleRgbOf(importer.GetPixels(), 3, 2, 32), rgb);
    if (!kolt::test::OracleToolExists("convert")) continue;
    kolt::test::OraclePicture oracle;
    ASSERT_TRUE(kolt::test::OracleParsePnm(kolt::test::OracleRun("convert '" + path + "' ppm:-"), oracle));
    EXPECT_EQ(oracle.rgb, rgb);
  }
}

TEST(TiffWriterTest, ReportsFailedWritesAndBadSources) {
  TempDir dir;
  // Large enough for the 64 x 64 case at 24 bits; the 2 x 2 calls read only its start.
  const TiffTestBytes pixels(64 * 64 * 3, 1);
  EXPECT_FALSE(WriteTiffFile(2, 2, 24, pixels.data(), (dir.path() + "/missing/out.tif").c_str()));
  // This device opens normally but fails each write as if the disk were full, so it reaches errors
  // after opening. Systems without it skip the check.
  if (::access("/dev/full", W_OK) == 0) {
    EXPECT_FALSE(WriteTiffFile(64, 64, 24, pixels.data(), "/dev/full"));
  }
  // Unsupported depth, zero width and null pixels are each refused with a writable path, so the
  // path cannot be the cause.
  EXPECT_FALSE(WriteTiffFile(2, 2, 8, pixels.data(), dir.File("a.tif").c_str()));
  EXPECT_FALSE(WriteTiffFile(0, 2, 24, pixels.data(), dir.File("a.tif").c_str()));
  EXPECT_FALSE(WriteTiffFile(2, 2, 24, nullptr, dir.File("a.tif").c_str()));
}

}  // namespace
