/*
 * Writes small PNG and JPEG files with libpng and libjpeg, reads them back through the two
 * importers and compares depth, pixels, transparency and resolution with values worked out by
 * hand. Where pngtopnm or djpeg is installed, its decode of the same file serves as a second
 * witness. Fixtures go into a temporary folder under one name that the next case overwrites, so
 * each case opens its file with a fresh importer. Further tests cut or falsify the files and
 * expect opening, and what follows it, to fail.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "raster/importers/CDW_MediaImporterJpg.h"
#include "raster/importers/CDW_MediaImporterPng.h"
#include "tests/raster/MediaImporterOracle.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/TempDir.h"

namespace {

using PngJpegTestBytes = std::vector<unsigned char>;
using kolt::test::TempDir;

// PNG fixtures written with libpng itself.
struct PngFixture {
  // The defaults describe a 2 x 2 picture of 8-bit RGB, which takes 12 sample bytes. A case that
  // changes the size, depth or colour type has to supply samples to match.
  int width = 2;
  int height = 2;
  int bitDepth = 8;
  int colorType = PNG_COLOR_TYPE_RGB;
  PngJpegTestBytes samples;                   // rows of packed samples (16-bit samples big-endian)
  std::vector<png_color> palette;  // colour type 3
  PngJpegTestBytes paletteAlpha;              // tRNS of a palette
  bool hasBackground = false;
  png_color_16 background{};
  bool hasPhys = false;
  // Pixels per unit along each axis. They state a real resolution only when physUnit is the metre;
  // with the unknown unit they give no more than the ratio of the axes.
  png_uint_32 physX = 0, physY = 0;
  int physUnit = PNG_RESOLUTION_METER;
};

// Writes the fixture with libpng and returns false if the file can't be opened or closed. Samples
// go out exactly as given, so their number must be the height times the packed bytes of a row.
bool WritePngFixture(const PngFixture& fixture, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette, tRNS, bKGD and pHYs are set on info before png_write_info, which writes the
  // chunks that precede the picture data. Set later, they would miss their place in the file.
  if (!fixture.palette.empty()) {
    png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
  }
  if (!fixture.paletteAlpha.empty()) {
    png_set_tRNS(png, info, fixture.paletteAlpha.data(), static_cast<int>(fixture.paletteAlpha.size()), nullptr);
  }
  if (fixture.hasBackground) png_set_bKGD(png, info, &fixture.background);
  if (fixture.hasPhys) png_set_pHYs(png, info, fixture.physX, fixture.physY, fixture.physUnit);
  png_write_info(png, info);
  // The row length comes from the samples themselves, which spares a calculation for each colour
  // type: 12 bytes over 2 rows give 6 for RGB, 4 over 2 give 2 for palette indices.
  const std::size_t rowBytes = fixture.samples.size() / static_cast<std::size_t>(fixture.height);
  for (int row = 0; row < fixture.height; ++row) {
    png_write_row(png, fixture.samples.data() + rowBytes * static_cast<std::size_t>(row));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

struct PngCase {
  const char* name;
  PngFixture fixture;
  // A depth of 32 also means that the test expects an alpha mask and a set image flag; at 24 it
  // expects neither.
  int depth;               // bits per pixel decoded
  PngJpegTestBytes pixels;            // expected decoded pixels
  // Expected dots per inch, 72 where the file states no usable resolution.
  int dpiX, dpiY;
};

std::vector<PngCase> PngCases() {
  std::vector<PngCase> cases;
  {
    PngFixture f;
    f.samples = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};
    f.hasPhys = true;
    // 11811 pixels per metre x 0.0254 = 299.9994 dots per inch, so the importer has to round:
    // cutting off the fraction would give 299.
    f.physX = f.physY = 11811;
    cases.push_back({"RGB at 11811 pixels per metre", f, 24, f.samples, 300, 300});
  }
  {
    PngFixture f;
    f.samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    f.hasPhys = true;
    // Unequal values with an unknown unit: neither the numbers nor their 1:2 ratio may reach the
    // resolution, which stays 72 both ways.
    f.physX = 1;
    f.physY = 2;
    f.physUnit = PNG_RESOLUTION_UNKNOWN;
    cases.push_back({"pHYs giving only the aspect", f, 24, f.samples, 72, 72});
  }
  {
    // An opaque pixel of the background colour stays opaque.
    PngFixture f;
    f.samples = {10, 20, 30, 10, 20, 30, 1, 2, 3, 4, 5, 6};
    f.hasBackground = true;
    f.background.red = 10;
    f.background.green = 20;
    f.background.blue = 30;
    cases.push_back({"opaque RGB with bKGD", f, 24, f.samples, 72, 72});
  }
  {
    PngFixture f;
    f.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // The second pixel has alpha 0, and its 50, 60, 70 is expected back as white. The third has
    // the background's colour at alpha 128 and must keep both, neither blended with bKGD nor made
    // transparent.
    f.samples = {10, 20, 30, 255, 50, 60, 70, 0, 10, 20, 30, 128, 1, 2, 3, 255};
    f.hasBackground = true;
    f.background.red = 10;
    f.background.green = 20;
    f.background.blue = 30;
    cases.push_back({"RGBA with bKGD", f, 32, {10, 20, 30, 255, 255, 255, 255, 0, 10, 20, 30, 128, 1, 2, 3, 255},
                     72, 72});
  }
  {
    PngFixture f;
    f.colorType = PNG_COLOR_TYPE_PALETTE;
    f.palette = {{200, 100, 50}, {0, 0, 0}};
    // Alpha by palette index: entry 0 is transparent and entry 1 opaque. The indices 0, 1, 1, 0
    // therefore give white with alpha 0, black, black, and white with alpha 0; the entry's own
    // 200, 100, 50 is not kept.
    f.paletteAlpha = {0, 255};
    f.samples = {0, 1, 1, 0};
    cases.push_back({"palette with tRNS", f, 32, {255, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0},
                     72, 72});
  }
  {
    PngFixture f;
    f.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    f.bitDepth = 16;
    f.width = 2;
    f.height = 1;
    // Two pixels of big-endian grey and alpha pairs: 0x4000 with 0xFFFF, then 0xC000 with 0x8000.
    // The high bytes remain, and the grey is repeated for red, green and blue.
    f.samples = {0x40, 0x00, 0xFF, 0xFF, 0xC0, 0x00, 0x80, 0x00};
    cases.push_back({"16-bit grey with alpha", f, 32, {0x40, 0x40, 0x40, 255, 0xC0, 0xC0, 0xC0, 0x80}, 72, 72});
  }
  return cases;
}

TEST(PngImporterTest, DecodesTransparencyBackgroundAndResolution) {
  TempDir dir;
  for (const PngCase& c : PngCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("case.png");
    ASSERT_TRUE(WritePngFixture(c.fixture, path));
    CDW_MediaImporterPng importer;
    ASSERT_TRUE(importer.CanOpen(path.c_str()));
    ASSERT_TRUE(importer.Open(path.c_str()));
    // Checked with ASSERT because the next line reads as many bytes as the expected pixels hold;
    // at a smaller depth that could run past the decoded ones.
    ASSERT_EQ(importer.GetBitsPerPixel(), c.depth);
    const PngJpegTestBytes got(importer.GetPixels(), importer.GetPixels() + c.pixels.size());
    EXPECT_EQ(got, c.pixels);
    EXPECT_EQ(importer.GetAlphaMask() != nullptr, c.depth == 32);
    std::int32_t x = 0, y = 0;
    // A PNG without a usable pHYs still answers true, with 72 x 72. The JPEG importer answers
    // false in the like case.
    EXPECT_TRUE(importer.GetResolution(x, y));
    EXPECT_EQ(x, c.dpiX);
    EXPECT_EQ(y, c.dpiY);
    CDW_Image image;
    ASSERT_TRUE(importer.RenderToImage(0, image, nullptr, 32));
    // The last argument of RenderToImage is 32 in every case, so the flag has to follow the
    // transparency of the file and not the depth asked for.
    EXPECT_EQ(image.GetFlag(), c.depth == 32);
    EXPECT_EQ(image.GetHorizontalResolution(), c.dpiX);
    // Colours agree with an outside decoder (where alpha is not 0, which we turn white).
    if (!kolt::test::OracleToolExists("pngtopnm")) continue;
    kolt::test::OraclePicture oracle;
    // pamdepth brings 16-bit output down to a maximum of 255, so that samples of every case
    // compare on one scale.
    ASSERT_TRUE(kolt::test::OracleParsePnm(kolt::test::OracleRun("pngtopnm '" + path + "' | pamdepth 255"), oracle));
    const PngJpegTestBytes rgb = kolt::test::OracleRgbOf(importer.GetPixels(), oracle.width, oracle.height, c.depth);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
      // Three samples belong to a pixel, so i / 3 finds its byte in the mask. The depth is tested
      // first because at 24 bits there is no mask to index.
      if (c.depth == 32 && importer.GetAlphaMask()[i / 3] == 0) continue;
      // 16-bit samples: we keep the high byte, the oracle rounds.
      EXPECT_NEAR(rgb[i], oracle.rgb[i], c.fixture.bitDepth == 16 ? 1 : 0) << "sample " << i;
    }
  }
}

TEST(PngImporterTest, RefusesShortAndDamagedFiles) {
  TempDir dir;
  PngFixture f;
  f.samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_TRUE(WritePngFixture(f, dir.File("good.png")));
  const std::string good = kolt::test::ReadFileBytes(dir.File("good.png"));
  // Taking 20 bytes off the end removes the 12 of the IEND chunk, the 4 of the IDAT checksum and
  // the last 4 of the compressed data. The signature is 8 bytes long, so seven bytes can't even
  // hold that.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"seven bytes", good.substr(0, 7)},
      {"signature only", good.substr(0, 8)},
      {"cut in the data", good.substr(0, good.size() - 20)},
      {"no signature", "GIF89a" + good.substr(6)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    kolt::test::WriteFileBytes(dir.File("bad.png"), bytes);
    CDW_MediaImporterPng importer;
    EXPECT_FALSE(importer.Open(dir.File("bad.png").c_str()));
    CDW_Image image;
    // An importer whose Open failed must refuse to render as well, so a caller that overlooks the
    // first result gets no picture.
    EXPECT_FALSE(importer.RenderToImage(0, image, nullptr, 24));
  }
  CDW_MediaImporterPng importer;
  kolt::test::WriteFileBytes(dir.File("short.png"), good.substr(0, 7));
  EXPECT_FALSE(importer.CanOpen(dir.File("short.png").c_str()));
  EXPECT_FALSE(importer.CanOpen(dir.File("missing.png").c_str()));
}

// JPEG fixtures through libjpeg with a chosen JFIF density.
std::string MakeJpegWithDensity(int width, int height, bool jfif, int unit, int x, int y) {
  // Compresses a computed picture in memory and returns the bytes of the JPEG file. Unit 0 gives
  // only an aspect ratio, 1 means dots per inch and 2 dots per centimetre.
  jpeg_compress_struct compressor{};
  jpeg_error_mgr errors{};
  compressor.err = jpeg_std_error(&errors);
  jpeg_create_compress(&compressor);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the memory itself and may replace it as the data grows.
  // The pointer and size are final only after jpeg_finish_compress, and the caller frees the
  // buffer.
  jpeg_mem_dest(&compressor, &buffer, &size);
  compressor.image_width = static_cast<JDIMENSION>(width);
  compressor.image_height = static_cast<JDIMENSION>(height);
  compressor.input_components = 3;
  compressor.in_color_space = JCS_RGB;
  // Needs the input colour space set above, and resets the JFIF and density fields, so the values
  // of the case have to be stored after this call.
  jpeg_set_defaults(&compressor);
  jpeg_set_quality(&compressor, 90, TRUE);
  // The density travels inside the JFIF marker. Without the marker, the values set below never
  // reach the file.
  compressor.write_JFIF_header = jfif ? TRUE : FALSE;
  compressor.density_unit = static_cast<UINT8>(unit);
  compressor.X_density = static_cast<UINT16>(x);
  compressor.Y_density = static_cast<UINT16>(y);
  jpeg_start_compress(&compressor, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  while (compressor.next_scanline < compressor.image_height) {
    for (int i = 0; i < width; ++i) {
      // The cast wraps modulo 256, which keeps the formulas valid for rows 2001 pixels wide: at i
      // = 40 the red is 280 - 256 = 24.
      row[static_cast<std::size_t>(i) * 3] = static_cast<unsigned char>(i * 7);
      row[static_cast<std::size_t>(i) * 3 + 1] = static_cast<unsigned char>(compressor.next_scanline * 30);
      row[static_cast<std::size_t>(i) * 3 + 2] = static_cast<unsigned char>(255 - i * 5);
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&compressor, &pointer, 1);
  }
  jpeg_finish_compress(&compressor);
  jpeg_destroy_compress(&compressor);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

TEST(JpegImporterTest, ResolutionFromTheDensityAndTheScanGuess) {
  struct Case {
    const char* name;
    int width;
    bool jfif;
    int unit, x, y;
    bool answers;
    int dpiX, dpiY;
  };
  // Densities per centimetre are multiplied by 2.54 and rounded: 118 gives 299.72, so 300, and 59
  // gives 149.86, so 150. A picture wider than 2000 pixels is taken for a 300 dpi scan if it has
  // no density or states 72 dpi; at exactly 2000 the guess does not apply.
  const std::vector<Case> cases = {
      {"118 dots per centimetre", 16, true, 2, 118, 118, true, 300, 300},
      {"dots per inch", 16, true, 1, 150, 200, true, 150, 200},
      {"aspect only", 16, true, 0, 1, 1, false, 72, 72},
      {"no JFIF marker", 16, false, 1, 150, 150, false, 72, 72},
      {"2001 wide without density", 2001, true, 0, 1, 1, true, 300, 300},
      {"2001 wide at 72 dpi", 2001, true, 1, 72, 72, true, 300, 300},
      // A density the file really gives is kept, however wide.
      {"2001 wide at 150 dpi", 2001, true, 1, 150, 150, true, 150, 150},
      {"2001 wide at 59 per centimetre", 2001, true, 2, 59, 59, true, 150, 150},
      {"2000 wide without density", 2000, true, 0, 1, 1, false, 72, 72},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("case.jpg");
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, MakeJpegWithDensity(c.width, 2, c.jfif, c.unit, c.x, c.y)));
    CDW_MediaImporterJpg importer;
    ASSERT_TRUE(importer.CanOpen(path.c_str()));
    ASSERT_TRUE(importer.Open(path.c_str()));
    // Starting from -1 shows that GetResolution fills in 72 x 72 even when it answers false.
    std::int32_t x = -1, y = -1;
    EXPECT_EQ(importer.GetResolution(x, y), c.answers);
    EXPECT_EQ(x, c.dpiX);
    EXPECT_EQ(y, c.dpiY);
    CDW_Image image;
    ASSERT_TRUE(importer.RenderToImage(0, image, nullptr, 24));
    EXPECT_EQ(image.GetVerticalResolution(), c.dpiY);
  }
}

TEST(JpegImporterTest, PixelsMatchAnOutsideDecoder) {
  if (!kolt::test::OracleToolExists("djpeg")) GTEST_SKIP() << "djpeg is not installed";
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  };
  PngJpegTestBytes grey(12 * 5), cmyk(12 * 5 * 4);
  // The 60 grey samples run from 0 to 236 without wrapping; the 240 CMYK samples below wrap
  // several times.
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<unsigned char>(i * 4);
  for (std::size_t i = 0; i < cmyk.size(); ++i) cmyk[i] = static_cast<unsigned char>(i * 3);
  kolt::test::JpegRecipe greySpec(12, 5, 1, JCS_GRAYSCALE, grey);
  // 13 x 7 and 12 x 5 are not multiples of the 8-pixel JPEG block, so the decoder must drop the
  // filling at the right and bottom edges.
  const std::vector<Case> cases = {
      {"RGB", MakeJpegWithDensity(13, 7, true, 2, 118, 118)},
      {"grey", kolt::test::MakeJpeg(greySpec)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("case.jpg");
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, c.bytes));
    CDW_MediaImporterJpg importer;
    ASSERT_TRUE(importer.Open(path.c_str()));
    // Grey files are expanded too: the importer is expected to deliver 24 bits for both cases.
    ASSERT_EQ(importer.GetBitsPerPixel(), 24);
    kolt::test::OraclePicture oracle;
    ASSERT_TRUE(kolt::test::OracleParsePnm(kolt::test::OracleRun("djpeg -pnm '" + path + "'"), oracle));
    std::int32_t width = 0, height = 0;
    importer.GetSize(width, height);
    // The sizes must agree before the pixels are converted, since width and height decide how much
    // of the importer's buffer is read.
    ASSERT_EQ(width, oracle.width);
    ASSERT_EQ(height, oracle.height);
    EXPECT_EQ(kolt::test::OracleRgbOf(importer.GetPixels(), width, height, 24), oracle.rgb);
  }
  // CMYK pictures come out at 24 bits as well.
  kolt::test::JpegRecipe cmykSpec(12, 5, 4, JCS_CMYK, cmyk);
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("cmyk.jpg"), kolt::test::MakeJpeg(cmykSpec)));
  CDW_MediaImporterJpg importer;
  ASSERT_TRUE(importer.Open(dir.File("cmyk.jpg").c_str()));
  EXPECT_EQ(importer.GetBitsPerPixel(), 24);
  CDW_Image taken;
  // The pixels can be taken once. The second call further down finds none left and must answer
  // false.
  ASSERT_TRUE(importer.TakePixels(taken));
  EXPECT_EQ(taken.GetBitsPerPixel(), 24);
  EXPECT_EQ(taken.GetWidth(), 12);
  EXPECT_FALSE(importer.TakePixels(taken));
}

TEST(JpegImporterTest, DamagedFilesFailWithAnErrorCode) {
  TempDir dir;
  const std::string good = MakeJpegWithDensity(16, 16, true, 1, 96, 96);
  // The first 20 bytes are the 2-byte start marker and the 18-byte JFIF segment, so that file
  // states a density but has no frame to decode.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"header only", good.substr(0, 20)},
      {"cut in the scan", good.substr(0, good.size() / 2)},
      {"not a JPEG", "BM not a jpeg at all"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    kolt::test::WriteFileBytes(dir.File("bad.jpg"), bytes);
    CDW_MediaImporterJpg importer;
    EXPECT_FALSE(importer.Open(dir.File("bad.jpg").c_str()));
    // After a failed Open there is no picture to describe, so the video info must be refused too.
    TDW_MediaVideoInfo info;
    EXPECT_FALSE(importer.GetVideoInfo(info));
  }
  CDW_MediaImporterJpg importer;
  kolt::test::WriteFileBytes(dir.File("bad.jpg"), "BM not a jpeg");
  EXPECT_FALSE(importer.CanOpen(dir.File("bad.jpg").c_str()));
  // CanOpen alone has to leave an error code behind; this importer was never asked to open the
  // file.
  EXPECT_NE(importer.GetLastError(), 0);
}

}  // namespace
