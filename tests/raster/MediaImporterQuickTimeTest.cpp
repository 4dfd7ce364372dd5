/*
 * Checks the importer that takes the remaining still formats and animated cursors, on its own and
 * through the importer registry. The fixture writes files into a temporary directory, either from
 * bytes in the tests or by running ImageMagick on a six-pixel PPM, and the importer opens them
 * from there. Decoded pixels are compared with ImageMagick's decoding or with known colours. Tests
 * that need the tool skip themselves without it, and registries are destroyed after each test
 * because they outlive the function that creates them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "raster/importers/CDW_MediaImporterQuickTime.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "tests/raster/MediaImporterOracle.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::OraclePicture;
using kolt::test::TempDir;

// Red, green, blue / yellow, black, white.
const std::string kQuickTimePpm =
    std::string("P6\n3 2\n255\n") + std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\0\0\0\0\xff\xff\xff", 18);

// Googletest builds a new fixture object for each test, so files put into dir_ by one test are not
// seen by the next.
class MediaImporterQuickTimeTest : public ::testing::Test {
 protected:
  // Also frees the importers handed to a registry, which the registry owns from their registration
  // on.
  void TearDown() override { DestroyMediaImporterRegistries(); }
  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.File(name);
    kolt::test::WriteFileBytes(path, bytes);
    return path;
  }
  // A fixture written by ImageMagick from the PPM above; empty when it cannot be made.
  std::string Convert(const std::string& name, const std::string& format, const std::string& options) {
    // The format prefix on the target makes ImageMagick use that writer whatever the file name
    // says. The result is an empty path on failure, so callers check it before opening.
    const std::string source = Put("source.ppm", kQuickTimePpm);
    const std::string target = dir_.File(name);
    const std::string command = "convert " + source + " " + options + " " + format + ":" + target + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? target : std::string();
  }

  TempDir dir_;
};

TEST_F(MediaImporterQuickTimeTest, DecodesFixturesToTheOutsideDecodersPixels) {
  if (!kolt::test::OracleToolExists("convert")) GTEST_SKIP() << "ImageMagick missing";
  struct Case {
    const char* name;
    const char* format;  // ImageMagick's writer, or none for the bytes below
    // Serves two purposes: file content when format is null, otherwise extra options for convert,
    // such as "-compress none" to get the ASCII form of a PPM.
    std::string bytes;
    const char* codec;
  };
  // Written by hand where ImageMagick's writer is ambiguous: its TGA rows against the origin flag,
  // its XPM colour names against other name tables.
  std::string tga("\0\0\2\0\0\0\0\0\0\0\0\0\3\0\2\0\x18\x20", 18);
  // TGA stores blue, green, red, so 0, 0, 255 is red. The header's 0x18 means 24 bits and 0x20
  // puts the first row at the top, which gives the same six colours as the PPM.
  for (unsigned char value : {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 255, 255, 0, 0, 0, 255, 255, 255}) tga += static_cast<char>(value);
  // Three columns, two rows, four colours, one character per pixel. The transparent colour d is
  // declared but used by neither row, so the parser must accept None while the picture stays
  // opaque.
  const std::string xpm =
      "/* XPM */\nstatic char *p[] = {\n\"3 2 4 1\",\n\"a c #FF0000\",\n\"b c #00FF80\",\n\"c c #102030\",\n"
      "\"d c None\",\n\"abc\",\n\"cba\"};\n";
  const Case cases[] = {
      {"plain.ppm", "ppm", "", "PNM"},       {"grey.pgm", "pgm", "", "PNM"},   {"mono.pbm", "pbm", "", "PNM"},
      {"ascii.ppm", "ppm", "-compress none", "PNM"}, {"icon.ico", "ico", "", "ICO"}, {"bitmap.xbm", "xbm", "", "XBM"},
      {"top.tga", nullptr, tga, "TGA"},      {"pixmap.xpm", nullptr, xpm, "XPM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.format ? Convert(c.name, c.format, c.bytes) : Put(c.name, c.bytes);
    ASSERT_FALSE(path.empty());
    OraclePicture expected;
    // The reference is decoded from the finished fixture, not from the source PPM, because writing
    // a grey or bilevel file already changes the colours. Dropping alpha leaves plain RGB to
    // compare.
    ASSERT_TRUE(kolt::test::OracleParsePnm(kolt::test::OracleRun("convert " + path + " -alpha off ppm:-"), expected));
    CDW_MediaImporterQuickTime importer;
    ASSERT_TRUE(importer.CanOpen(CDW_FilePath(path.c_str())));
    ASSERT_TRUE(importer.Open(CDW_FilePath(path.c_str())));
    EXPECT_EQ(importer.GetStatus(), 0);
    std::int32_t width = 0, height = 0;
    importer.GetSize(width, height);
    EXPECT_EQ(width, expected.width);
    EXPECT_EQ(height, expected.height);
    CDW_Image image;
    ASSERT_TRUE(importer.RenderToImage(0, image, nullptr, 24));
    ASSERT_EQ(image.GetBitsPerPixel(), 24);
    EXPECT_EQ(kolt::test::OracleRgbOf(image.GetPixels(), image.GetWidth(), image.GetHeight(), 24), expected.rgb);
    TDW_MediaVideoInfo info;
    ASSERT_TRUE(importer.GetVideoInfo(info));
    EXPECT_STREQ(info.codecName, c.codec);
    EXPECT_EQ(info.width, expected.width);
    EXPECT_EQ(info.frameRate, 0.0);  // a still has no frame rate, and no division by its zero duration
    EXPECT_EQ(importer.GetDurationMilliseconds(), 0);
  }
}

TEST_F(MediaImporterQuickTimeTest, RendersAreasAtBothDepthsAndScaledBoxes) {
  CDW_MediaImporterQuickTime importer;
  ASSERT_TRUE(importer.Open(CDW_FilePath(Put("six.ppm", kQuickTimePpm).c_str())));
  CDW_Image image;
  ASSERT_TRUE(importer.RenderToImage(0, image, nullptr, 32));
  ASSERT_EQ(image.GetBitsPerPixel(), 32);
  // The first two pixels, red and green, with alpha filled in as 255 because a PPM has none.
  EXPECT_EQ(std::vector<unsigned char>(image.GetPixels(), image.GetPixels() + 8),
            (std::vector<unsigned char>{255, 0, 0, 255, 0, 255, 0, 255}));
  // A rectangle reaching past the frame is clipped to it.
  const TDW_PixelRect beyond{2, 1, 9, 9};
  // Rectangles are left, top, right, bottom with the last two exclusive. Clipping 2, 1, 9, 9 to
  // the 3 x 2 frame leaves column 2 of row 1, the white pixel.
  ASSERT_TRUE(importer.RenderToImage(0, image, &beyond, 24));
  EXPECT_EQ(image.GetWidth(), 1);
  EXPECT_EQ(image.GetHeight(), 1);
  EXPECT_EQ(std::vector<unsigned char>(image.GetPixels(), image.GetPixels() + 3),
            (std::vector<unsigned char>{255, 255, 255}));
  const TDW_PixelRect outside{5, 5, 9, 9};
  // Nothing is left after clipping, which counts as a failure and not as an empty image.
  EXPECT_FALSE(importer.RenderToImage(0, image, &outside, 24));
  // SetSize scales the frame; sizes beyond the image limits are refused before anything is made.
  importer.SetSize(6, 4);
  ASSERT_TRUE(importer.RenderToImage(0, image, nullptr, 24));
  EXPECT_EQ(image.GetWidth(), 6);
  // Rows follow each other without padding: row 3 starts at 3 * 6 * 3 = 54, and column 5 adds 15,
  // so this is byte 69, the last pixel's red.
  EXPECT_EQ(image.GetPixels()[6 * 3 * 3 + 5 * 3], 255);  // bottom right: white
  // SetSize itself reports nothing; the refusal shows only when a render is asked for. 70000 x
  // 70000 is 4.9 billion pixels, more than a 32-bit count can hold.
  importer.SetSize(70000, 70000);
  EXPECT_FALSE(importer.RenderToImage(0, image, nullptr, 24));
}

TEST_F(MediaImporterQuickTimeTest, RefusesContentOfOtherKindsAndHostileSizes) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The first three are document formats that must be turned down by their content. The two large
  // PPM files have well-formed headers, but declare sizes the importer must reject, with at most
  // one pixel of data behind them.
  const Case cases[] = {
      {"drawing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\"/>"},
      {"drawing.pdf", "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n"},
      {"page.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 2 2\n"},
      {"huge.ppm", "P6\n65536 2\n255\n\xff"},
      {"wide.ppm", "P6\n60000 60000\n255\n\xff\xff\xff"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CDW_FilePath path(Put(c.name, c.bytes).c_str());
    CDW_MediaImporterQuickTime importer;
    EXPECT_FALSE(importer.CanOpen(path));
    EXPECT_FALSE(importer.Open(path));
    // Status 2 goes with a refused file, as 0 goes with an opened one; rendering and video info
    // must then fail as well.
    EXPECT_EQ(importer.GetStatus(), 2);
    CDW_Image image;
    EXPECT_FALSE(importer.RenderToImage(0, image, nullptr, 24));
    TDW_MediaVideoInfo info;
    EXPECT_FALSE(importer.GetVideoInfo(info));
  }
  CDW_MediaImporterQuickTime importer;
  EXPECT_FALSE(importer.Open(CDW_FilePath(dir_.File("missing.ppm").c_str())));
}

TEST_F(MediaImporterQuickTimeTest, TheRegistryAsksItFirstForUnknownExtensions) {
  TDW_MediaImporterRegistry* registry = CreateMediaImporterRegistry(nullptr);
  ASSERT_NE(registry, nullptr);
  // The registry takes ownership of the importer, so nothing here deletes it.
  RegisterStillImageImporters(*registry, new CDW_MediaImporterQuickTime);
  struct Case {
    const char* name;
    std::string bytes;
    // Found and opens are separate because an extension can select an importer whose Open then
    // rejects the content.
    bool found;
    bool opens;
  };
  const Case cases[] = {
      {"picture.ppm", kQuickTimePpm, true, true},
      {"no-extension", kQuickTimePpm, true, true},
      {"drawing.pdf", "%PDF-1.4\n", true, false},  // settled by the extension, refused by content
      {"drawing.xyz", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", false, false},
      {"notes.txt", "just text\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CDW_FilePath path(Put(c.name, c.bytes).c_str());
    // Passing true asks for a clone, which the caller owns; the registered importer itself must
    // not end up in a unique_ptr.
    std::unique_ptr<CDW_MediaImporter> importer(registry->FindImporter(path, true, 1));
    ASSERT_EQ(importer != nullptr, c.found);
    // Where no importer was expected, the null pointer has passed the assertion and must not be
    // used below.
    if (!importer) continue;
    EXPECT_EQ(importer->GetKind(), CDW_MediaImporter::kKindQuickTime);
    EXPECT_EQ(importer->Open(path), c.opens);
  }
}

// An animated cursor of two icons shown 6 jiffies (100 ms) each.
std::string QuickTimeAni(const std::string& first, const std::string& second) {
  // Appends the lowest byte first, as RIFF requires: 36 becomes 24 00 00 00 in hexadecimal. Adding
  // single characters keeps the zero bytes.
  auto le32 = [](std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
  };
  auto chunk = [&](const char* id, const std::string& body) {
    return std::string(id) + le32(static_cast<std::uint32_t>(body.size())) + body + (body.size() % 2 ? "\0" : "");
  };
  // Nine 32-bit fields make the 36 bytes that the first field states. Then come two frames and two
  // steps, four unused fields, the rate of 6 jiffies, and flag 1, which says that the frames are
  // icon files.
  const std::string header = le32(36) + le32(2) + le32(2) + le32(0) + le32(0) + le32(0) + le32(0) + le32(6) + le32(1);
  const std::string frames = std::string("fram") + chunk("icon", first) + chunk("icon", second);
  // A list's size covers its type word, which is why "fram" and "ACON" belong to the bodies and
  // are not added outside the sizes.
  const std::string body = std::string("ACON") + chunk("anih", header) + chunk("LIST", frames);
  return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

TEST_F(MediaImporterQuickTimeTest, AnAnimatedCursorIsATimedMovie) {
  if (!kolt::test::OracleToolExists("convert")) GTEST_SKIP() << "ImageMagick missing";
  ASSERT_EQ(std::system(("convert -size 4x4 xc:red ico:" + dir_.File("red.ico") + " >/dev/null 2>&1").c_str()), 0);
  ASSERT_EQ(std::system(("convert -size 4x4 xc:blue ico:" + dir_.File("blue.ico") + " >/dev/null 2>&1").c_str()), 0);
  const std::string path = Put("cursor.ani", QuickTimeAni(kolt::test::ReadFileBytes(dir_.File("red.ico")),
                                                          kolt::test::ReadFileBytes(dir_.File("blue.ico"))));
  CDW_MediaImporterQuickTime importer;
  ASSERT_TRUE(importer.Open(CDW_FilePath(path.c_str())));
  // At 1000 ticks per second a tick is a millisecond, so two icons of 100 ms give a duration of
  // 200 and a rate of 2 / 0.2 s = 10.
  importer.SetTicksPerSecond(1000);
  EXPECT_EQ(importer.GetDuration(), 200);
  EXPECT_EQ(importer.GetDurationMilliseconds(), 200);
  TDW_MediaVideoInfo info;
  ASSERT_TRUE(importer.GetVideoInfo(info));
  EXPECT_STREQ(info.codecName, "ANI");
  EXPECT_DOUBLE_EQ(info.frameRate, 10.0);
  struct Case {
    std::int32_t time;
    unsigned char red, blue;
  };
  // A frame begins exactly at its start time: 99 still shows red and 100 shows blue. A time past
  // the end, such as 500, keeps the last frame.
  for (const Case c : {Case{0, 255, 0}, Case{99, 255, 0}, Case{100, 0, 255}, Case{500, 0, 255}}) {
    CDW_Image image;
    ASSERT_TRUE(importer.RenderToImage(c.time, image, nullptr, 24));
    EXPECT_EQ(image.GetPixels()[0], c.red) << c.time;
    EXPECT_EQ(image.GetPixels()[2], c.blue) << c.time;
  }
  // The importer remembers the time last rendered as it was requested, not cut back to the
  // duration of 200.
  EXPECT_EQ(importer.GetTime(), 500);
}

TEST_F(MediaImporterQuickTimeTest, AnswersTheSoundOperationsWithoutASoundTrack) {
  CDW_MediaImporterQuickTime importer;
  ASSERT_TRUE(importer.Open(CDW_FilePath(Put("six.ppm", kQuickTimePpm).c_str())));
  EXPECT_TRUE(importer.HasVideo());
  EXPECT_FALSE(importer.HasAudio());
  TDW_MediaAudioInfo audio;
  EXPECT_FALSE(importer.GetAudioInfo(audio));
  TDW_MediaAudioFormat format;
  format.sampleRate = 22050;
  format.channelCount = 2;
  // The format is refused for lack of a sound track but is stored all the same, as the read-back
  // below shows.
  EXPECT_FALSE(importer.SetAudioFormat(format));
  TDW_MediaAudioFormat stored;
  ASSERT_TRUE(importer.GetAudioFormat(stored));
  EXPECT_EQ(stored.sampleRate, 22050);
  EXPECT_EQ(stored.channelCount, 2);
  // Starting at -1 makes it visible that ReadAudio writes a byte count of 0 even though it returns
  // no data.
  std::int32_t bytes = -1, next = -1;
  EXPECT_EQ(importer.ReadAudio(0, 0, bytes, next), nullptr);
  EXPECT_EQ(bytes, 0);
  importer.SetTicksPerSecond(1000);
  EXPECT_EQ(importer.GetTicksPerSecond(), 1000);
  EXPECT_EQ(importer.MillisecondsToTime(1500), 1500);
}

}  // namespace
