// Pictures written by another program (ImageMagick) come in the way the program reads them: an
// image object, a pattern fill and a registry importer each take the size and the resolution the
// file states, and the pixels ImageMagick decodes from the same file. identify and convert are the
// oracles.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/PictureReadCancel.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_PatternFill.h"
#include "raster/importers/CDW_ImageBmp.h"
#include "raster/importers/CDW_MediaImporter.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "tests/raster/MediaImporterOracle.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::OracleParsePnm;
using kolt::test::OraclePicture;
using kolt::test::OracleResolution;
using kolt::test::OracleRun;
using kolt::test::TempDir;

// ImageMagick's decode: R, G, B of every pixel and, for a file with alpha, its alpha as grey.
bool OraclePixels(const std::string& path, bool alpha, OraclePicture& rgb, OraclePicture& mask) {
  if (!OracleParsePnm(OracleRun("convert '" + path + "' -alpha off -depth 8 ppm:-"), rgb)) return false;
  return !alpha || OracleParsePnm(OracleRun("convert '" + path + "' -alpha extract -depth 8 pgm:-"), mask);
}

class PictureFiles : public testing::Test {
 protected:
  void SetUp() override {
    savedRead_ = ObjectServices().readPictureFile;
    ASSERT_EQ(FindMediaImporterRegistry(nullptr), nullptr);
    TDW_MediaImporterRegistry* registry = CreateMediaImporterRegistry(nullptr);
    ASSERT_NE(registry, nullptr);
    RegisterStillImageImporters(*registry, nullptr);
    RegisterPictureFileService();
    TDW_ImageFileRegistry::Get().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
  }
  void TearDown() override {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    TDW_ImageFileRegistry::Get().Clear();
    ObjectServices().readPictureFile = savedRead_;
    DestroyMediaImporterRegistries();
  }

  TempDir assets_;
  TempDir files_;
  decltype(TDW_ObjectServices::readPictureFile) savedRead_ = nullptr;
};

TEST_F(PictureFiles, ComeInAtTheStatedResolutionWithTheirPixels) {
  if (!kolt::test::OracleToolExists("convert") || !kolt::test::OracleToolExists("identify")) {
    GTEST_SKIP() << "ImageMagick is not installed (scripts/install-deps.sh installs it)";
  }
  // 150 x 90: not square, so that a swapped axis shows. A gradient (90 colours) with a green block,
  // 8 bits a sample: how a 16-bit sample becomes 8 bits is no question here.
  const std::string base = files_.File("base.png");
  ASSERT_EQ(std::system(("convert -size 150x90 -depth 8 gradient:'#ff0000-#0000ff' -fill '#20c040' "
                         "-draw 'rectangle 20,10 70,50' -depth 8 '" + base + "'").c_str()),
            0);
  struct Case {
    const char* file;
    const char* options;  // of convert, between the base picture and the file
    int tolerance;        // JPEG decoders may differ in the last bits
    bool alpha;
  };
  const Case cases[] = {
      {"300dpi.png", "-density 300 -units PixelsPerInch", 0, false},
      {"plain.png", "-strip", 0, false},
      {"300dpi.jpg", "-density 300 -units PixelsPerInch -quality 95", 3, false},
      {"plain.jpg", "-quality 95", 3, false},
      {"600dpi.tiff", "-density 600 -units PixelsPerInch", 0, false},
      // Not a registered extension: the probe finds the TIFF importer.
      {"centimetres.tif", "-density 118.11 -units PixelsPerCentimeter", 0, false},
      {"plain.tiff", "", 0, false},
      {"24bit-300dpi.bmp", "-type TrueColor -density 300 -units PixelsPerInch", 0, false},
      {"24bit-v3.bmp", "-type TrueColor BMP3:", 0, false},
      {"8bit-150dpi.bmp", "-type Palette -compress None -density 150 -units PixelsPerInch", 0, false},
      {"rle8.bmp", "-type Palette -compress RLE -density 600 -units PixelsPerInch", 0, false},
      {"4bit.bmp", "-colors 16 -type Palette -compress None", 0, false},
      {"1bit.bmp", "-monochrome", 0, false},
      // ImageMagick widens the 6 bits of green by a shift alone (63 gives 252): up to 3 apart.
      {"16bit.bmp", "-define bmp:subtype=RGB565", 3, false},
      {"32bit.bmp", "-alpha set -channel A -fx 'i<75?1:0.4' +channel -density 200 -units PixelsPerInch", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = files_.File(c.file);
    std::string target = "'" + path + "'";
    std::string options = c.options;
    if (options.size() >= 5 && options.compare(options.size() - 5, 5, "BMP3:") == 0) {
      options.resize(options.size() - 5);
      target = "BMP3:" + target;
    }
    ASSERT_EQ(std::system(("convert '" + base + "' " + options + " " + target).c_str()), 0);
    double dpiX = 0, dpiY = 0;
    ASSERT_TRUE(OracleResolution(path, dpiX, dpiY));
    OraclePicture rgb, mask;
    ASSERT_TRUE(OraclePixels(path, c.alpha, rgb, mask));
    ASSERT_EQ(rgb.width, 150);
    ASSERT_EQ(rgb.height, 90);

    // The image object: a pixel measures 1 / resolution inch.
    CDW_KoltObjectImage image;
    ASSERT_TRUE(image.LoadFromFile(CDW_FilePath(path.c_str()), nullptr));
    const TDW_ObjectRect& bounds = image.GetBounds();
    EXPECT_NEAR((bounds.right - bounds.left) / 96.0, 150 / dpiX, 0.002 * 150 / dpiX);
    EXPECT_NEAR((bounds.bottom - bounds.top) / 96.0, 90 / dpiY, 0.002 * 90 / dpiY);
    EXPECT_EQ(image.GetHorizontalResolution(), std::lround(dpiX));
    EXPECT_EQ(image.GetVerticalResolution(), std::lround(dpiY));
    CDW_Image picture;
    ASSERT_TRUE(image.LoadImage(picture));
    ASSERT_EQ(picture.GetWidth(), 150);
    ASSERT_EQ(picture.GetHeight(), 90);
    ASSERT_EQ(picture.GetBitsPerPixel(), 32);
    EXPECT_EQ(picture.GetHorizontalResolution(), std::lround(dpiX));
    int worst = 0, alphaWorst = 0;
    for (std::size_t i = 0; i < 150u * 90u; ++i) {
      const unsigned char* p = picture.GetPixels() + i * 4;
      const int alpha = c.alpha ? mask.rgb[i * 3] : 255;
      alphaWorst = std::max(alphaWorst, std::abs(p[3] - alpha));
      if (alpha == 0) continue;  // no colour to compare
      for (std::size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(p[k] - rgb.rgb[i * 3 + k]));
    }
    EXPECT_LE(worst, c.tolerance);
    EXPECT_EQ(alphaWorst, 0);

    // A pattern fill keeps the picture's resolution for its working copy.
    TDW_PatternFill fill;
    ASSERT_TRUE(fill.SetSource(CDW_FilePath(path.c_str()), nullptr));
    EXPECT_EQ(fill.GetResolutionX(), std::lround(dpiX));
    EXPECT_EQ(fill.GetResolutionY(), std::lround(dpiY));

    // Every importer gives the rendered image the resolution, or leaves it where none is stated.
    std::unique_ptr<CDW_MediaImporter> importer(
        FindMediaImporterRegistry(nullptr)->FindImporter(CDW_FilePath(path.c_str()), true, 1));
    ASSERT_NE(importer, nullptr);
    ASSERT_TRUE(importer->Open(CDW_FilePath(path.c_str())));
    CDW_Image rendered;
    rendered.SetResolution(72, 72);
    ASSERT_TRUE(importer->RenderToImage(0, rendered, nullptr, 24));
    EXPECT_EQ(rendered.GetHorizontalResolution(), std::lround(dpiX));
    EXPECT_EQ(rendered.GetVerticalResolution(), std::lround(dpiY));
  }
}

TEST_F(PictureFiles, ReadsARectangleAndRefusesWhatNoImporterReads) {
  // 4 x 3 at 300 dpi, written by our own writer with its pixels known.
  std::vector<unsigned char> pixels(4 * 3 * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
  const std::string bmp = files_.File("known.bmp");
  ASSERT_TRUE(WriteBmp24File(4, 3, 24, pixels.data(), CDW_FilePath(bmp.c_str()), 300.0, 300.0));
  CDW_Image image;
  const TDW_PixelRect inside{1, 1, 3, 3}, past{2, 1, 10, 10}, outside{5, 5, 8, 8};
  ASSERT_TRUE(ReadPictureFile(CDW_FilePath(bmp.c_str()), image, &inside, 32));
  ASSERT_EQ(image.GetWidth(), 2);
  ASSERT_EQ(image.GetHeight(), 2);
  EXPECT_EQ(image.GetHorizontalResolution(), 300);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      const unsigned char* got = image.GetPixels() + (y * 2 + x) * 4;
      const unsigned char* want = pixels.data() + ((y + 1) * 4 + x + 1) * 3;
      EXPECT_EQ(std::vector<unsigned char>(got, got + 4), (std::vector<unsigned char>{want[0], want[1], want[2], 255}));
    }
  }
  // A rectangle reaching past the picture is clipped to it; one outside it reads nothing.
  ASSERT_TRUE(ReadPictureFile(CDW_FilePath(bmp.c_str()), image, &past, 24));
  EXPECT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.GetHeight(), 2);
  EXPECT_FALSE(ReadPictureFile(CDW_FilePath(bmp.c_str()), image, &outside, 24));

  // Text under a picture's name, and a file no importer knows: the image object stays empty.
  const std::string text = files_.File("notes.bmp");
  ASSERT_TRUE(kolt::test::WriteFileBytes(text, "not a picture"));
  const std::string unknown = files_.File("notes");
  ASSERT_TRUE(kolt::test::WriteFileBytes(unknown, "not a picture either"));
  for (const std::string& path : {text, unknown, files_.File("missing.png")}) {
    SCOPED_TRACE(path);
    CDW_KoltObjectImage object;
    EXPECT_FALSE(object.LoadFromFile(CDW_FilePath(path.c_str()), nullptr));
    EXPECT_TRUE(object.GetImagePath().GetPosixText().empty());
  }
  // Without the registry nothing is read.
  DestroyMediaImporterRegistries();
  EXPECT_FALSE(ReadPictureFile(CDW_FilePath(bmp.c_str()), image, nullptr, 32));
}

// A sound 8-bit grey PNG of width x height pixels, all mid grey, its rows deflated one at a time so
// that a picture of a billion pixels takes a megabyte of file and no more memory than a row.
std::string GreyPng(std::uint32_t width, std::uint32_t height) {
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  auto chunk = [&](const std::string& kind, const std::string& data) {
    const std::string body = kind + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(static_cast<std::uint32_t>(crc));
  };
  z_stream z{};
  deflateInit(&z, 9);
  std::string row(std::size_t{width} + 1, '\x80');
  row[0] = '\0';
  std::string packed;
  std::vector<unsigned char> out(1 << 16);
  for (std::uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    z.next_in = reinterpret_cast<Bytef*>(last ? nullptr : row.data());
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      packed.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  const std::string header = be32(width) + be32(height) + std::string("\x08\x00\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// Sound pictures larger than the image limits are told apart from damaged ones, so that the user
// hears which it is: pngcheck finds each large one sound and of its size.
TEST_F(PictureFiles, PicturesPastTheImageLimitsAreToldFromDamagedOnes) {
  if (!kolt::test::OracleToolExists("pngcheck")) {
    GTEST_SKIP() << "pngcheck is not installed (scripts/install-deps.sh installs it)";
  }
  struct Case {
    const char* name;
    std::uint32_t width, height;
    bool truncated;
    bool tooLarge;
  };
  const Case cases[] = {
      {"a billion pixels.png", 30000, 30000, false, true},
      {"too wide.png", 70000, 8, false, true},
      {"within the limits.png", 3000, 2000, false, false},
      {"cut short.png", 3000, 2000, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = files_.File(c.name);
    std::string bytes = GreyPng(c.width, c.height);
    if (c.truncated) bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, bytes));
    // pngcheck reads the whole file, its checksums and its deflated data; OracleRun answers
    // nothing for a file it finds damaged.
    const std::string check = OracleRun("pngcheck '" + path + "'");
    EXPECT_EQ(check.find("(" + std::to_string(c.width) + "x" + std::to_string(c.height) + ",") != std::string::npos,
              !c.truncated)
        << check;
    CDW_Image image;
    bool tooLarge = !c.tooLarge;
    EXPECT_EQ(ReadPictureFile(CDW_FilePath(path.c_str()), image, nullptr, 32, &tooLarge), !c.tooLarge && !c.truncated);
    EXPECT_EQ(tooLarge, c.tooLarge);
    CDW_KoltObjectImage object;
    EXPECT_EQ(object.LoadFromFile(CDW_FilePath(path.c_str()), nullptr), !c.tooLarge && !c.truncated);
    EXPECT_EQ(object.WasTooLarge(), c.tooLarge);
  }
}

}  // namespace

// A reading the user cancelled stops in the decoder's rows and stores nothing; the same reading
// not cancelled gives the picture. Interlaced PNG and progressive JPEG decode in passes.
TEST_F(PictureFiles, ACancelledReadingStopsDecodingAndStoresNothing) {
  if (!kolt::test::OracleToolExists("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  struct Case {
    const char* file;
    const char* options;
    bool decoderStops;  // libtiff decodes in one call: the stop comes after it
  };
  const Case cases[] = {
      {"plain.png", "", true},          {"interlaced.png", "-interlace PNG", true},
      {"plain.jpg", "", true},          {"progressive.jpg", "-interlace JPEG", true},
      {"plain.bmp", "", true},          {"plain.tif", "-compress lzw", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = files_.File(c.file);
    ASSERT_EQ(std::system(("convert -seed 5 -size 300x200 plasma:fractal " + std::string(c.options) + " '" +
                           path + "'").c_str()),
              0);
    const CDW_FilePath file(path.c_str());
    std::atomic<bool> cancel{true};
    {
      const kolt_picture_cancel::Scope scope(&cancel);
      CDW_Image image;
      EXPECT_EQ(ReadPictureFile(file, image, nullptr, 32), !c.decoderStops);
      CDW_KoltObjectImage object;
      EXPECT_FALSE(object.LoadFromFile(file, nullptr));
    }
    cancel = false;
    const kolt_picture_cancel::Scope scope(&cancel);
    CDW_Image image;
    EXPECT_TRUE(ReadPictureFile(file, image, nullptr, 32));
    EXPECT_EQ(image.GetWidth(), 300);
    CDW_KoltObjectImage object;
    EXPECT_TRUE(object.LoadFromFile(file, nullptr));
  }
  // Outside a scope nothing is cancelled.
  CDW_KoltObjectImage object;
  EXPECT_TRUE(object.LoadFromFile(CDW_FilePath(files_.File("plain.png").c_str()), nullptr));
}
