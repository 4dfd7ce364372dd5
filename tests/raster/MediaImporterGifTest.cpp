/*
 * Feeds the GIF importer pictures assembled byte by byte, plus one written by ImageMagick, and
 * checks depth, colour, transparency and refusals. GifTestPicture supplies a valid file, which the
 * tests use whole, patch or cut short before writing it to a temporary directory. Each importer is
 * then opened on that path, and its pixels are read only after Open has succeeded. The comparison
 * with ImageMagick is skipped where the tool is not installed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/importers/CDW_MediaImporterGif.h"
#include "tests/raster/MediaImporterOracle.h"
#include "tests/support/TempDir.h"

namespace {

using GifTestBytes = std::vector<unsigned char>;
using kolt::test::TempDir;

// 1 x 1 screen, global table white and black, one frame of index 0; with the graphic control
// block index 0 is transparent.
std::string GifTestPicture(bool transparent) {
  // The explicit lengths here and below are needed because the bytes contain zeros, at which a
  // plain literal would end. 13 bytes of signature and screen plus two 3-byte colours make 19.
  const std::string head("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00", 19);
  // The 01 after the block size sets the transparency flag, and the last byte but one names index
  // 0 as the transparent one.
  const std::string control("\x21\xf9\x04\x01\x00\x00\x00\x00", 8);
  // With a minimum code size of 2 the codes start 3 bits wide, lowest bit first: 44 01 reads as 4
  // (clear), 0 (the pixel) and 5 (end).
  const std::string frame(",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 16);
  return head + (transparent ? control : "") + frame;
}

TEST(MediaImporterGifTest, TransparentPicturesStayAt32BitsAndAreFlagged) {
  struct Case {
    const char* name;
    bool transparent;
    int depth;
    GifTestBytes pixel;
  };
  const std::vector<Case> cases = {
      {"opaque", false, 24, {255, 255, 255}},
      {"transparent index", true, 32, {}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("case.gif");
    kolt::test::WriteFileBytes(path, GifTestPicture(c.transparent));
    CDW_MediaImporterGif importer;
    ASSERT_TRUE(importer.CanOpen(path.c_str()));
    ASSERT_TRUE(importer.Open(path.c_str()));
    ASSERT_EQ(importer.GetBitsPerPixel(), c.depth);
    // A transparent pixel's colour carries no meaning; its alpha does.
    if (c.transparent) {
      // Byte 3 is the alpha of the first pixel, present because the depth was just asserted to be
      // 32.
      EXPECT_EQ(importer.GetPixels()[3], 0);
    } else {
      EXPECT_EQ(GifTestBytes(importer.GetPixels(), importer.GetPixels() + 3), c.pixel);
    }
    // The flag reports the picture's transparency whatever depth is asked for, so it must be set
    // even on a 24-bit image that has no alpha to show it.
    for (int depth : {24, 32}) {
      CDW_Image image;
      ASSERT_TRUE(importer.RenderToImage(0, image, nullptr, depth));
      EXPECT_EQ(image.GetFlag(), c.transparent);
      if (depth == 32) {
        EXPECT_EQ(image.GetPixels()[3], c.transparent ? 0 : 255);
      }
    }
    TDW_MediaVideoInfo info;
    ASSERT_TRUE(importer.GetVideoInfo(info));
    EXPECT_STREQ(info.codecName, "GIF");
    EXPECT_EQ(info.depth, c.depth);
  }
}

TEST(MediaImporterGifTest, BothVersionsOfTheFormatOpen) {
  TempDir dir;
  for (const char* version : {"87a", "89a"}) {
    SCOPED_TRACE(version);
    std::string bytes = GifTestPicture(false);
    // Bytes 3 to 5 hold the version, so the rest of the file stays identical in both rounds.
    bytes.replace(3, 3, version);
    kolt::test::WriteFileBytes(dir.File("v.gif"), bytes);
    CDW_MediaImporterGif importer;
    EXPECT_TRUE(importer.CanOpen(dir.File("v.gif").c_str()));
    ASSERT_TRUE(importer.Open(dir.File("v.gif").c_str()));
    EXPECT_EQ(GifTestBytes(importer.GetPixels(), importer.GetPixels() + 3), (GifTestBytes{255, 255, 255}));
  }
}

TEST(MediaImporterGifTest, PixelsMatchAnOutsideDecoder) {
  if (!kolt::test::OracleToolExists("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir dir;
  // 7 x 5 in eight colours, written as PPM and turned into a GIF by the outside tool.
  std::string ppm = "P6\n7 5\n255\n";
  // Two bits of i and its remainder by 3 give 2 x 2 x 2 = 8 colours, few enough for a GIF palette
  // to hold exactly.
  for (int i = 0; i < 35; ++i) {
    ppm += static_cast<char>((i & 1) ? 255 : 0);
    ppm += static_cast<char>((i & 2) ? 255 : 0);
    ppm += static_cast<char>((i % 3) ? 128 : 0);
  }
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("in.ppm"), ppm));
  const std::string path = dir.File("made.gif");
  ASSERT_EQ(std::system(("convert '" + dir.File("in.ppm") + "' '" + path + "' 2>/dev/null").c_str()), 0);
  CDW_MediaImporterGif importer;
  ASSERT_TRUE(importer.Open(path.c_str()));
  kolt::test::OraclePicture oracle;
  // The expected pixels are decoded from the GIF itself, not taken from the PPM, so both decoders
  // read the same file.
  ASSERT_TRUE(kolt::test::OracleParsePnm(kolt::test::OracleRun("convert '" + path + "' ppm:-"), oracle));
  std::int32_t width = 0, height = 0;
  importer.GetSize(width, height);
  ASSERT_EQ(width, oracle.width);
  ASSERT_EQ(height, oracle.height);
  EXPECT_EQ(kolt::test::OracleRgbOf(importer.GetPixels(), width, height, importer.GetBitsPerPixel()), oracle.rgb);
}

TEST(MediaImporterGifTest, DamagedFilesFail) {
  TempDir dir;
  const std::string good = GifTestPicture(false);
  // Cutting six bytes from the 35 of the good file leaves the frame's descriptor but none of its
  // pixel data. The last case announces a data block of two bytes and delivers one.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"signature only", good.substr(0, 6)},
      {"not a GIF", "BM" + good.substr(2)},
      {"cut in the frame", good.substr(0, good.size() - 6)},
      {"unknown version", "GIF88a" + good.substr(6)},
      // A screen of 16384 x 16383 declared by 14 bytes: refused before a canvas is made.
      {"huge screen without a frame", std::string("GIF89a\x00\x40\xff\x3f\x00\x00\x00;", 14)},
      {"huge screen with only extensions",
       std::string("GIF89a\x00\x40\xff\x3f\x00\x00\x00\x21\xf9\x04\x01\x00\x00\x00\x00\x21\xfe\x01x\x00;", 27)},
      {"huge screen, frame data cut",
       std::string("GIF89a\x00\x40\xff\x3f\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\x08\x00\x01\x00\x00\x02\x02\x44",
                   32)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    kolt::test::WriteFileBytes(dir.File("bad.gif"), bytes);
    CDW_MediaImporterGif importer;
    EXPECT_FALSE(importer.Open(dir.File("bad.gif").c_str()));
    CDW_Image image;
    // A failed Open must leave no picture behind that could still be rendered.
    EXPECT_FALSE(importer.RenderToImage(0, image, nullptr, 24));
  }
}

}  // namespace
