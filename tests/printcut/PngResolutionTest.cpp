// PNG export carries its resolution: the pHYs chunk that pngcheck and ImageMagick read, with the
// pixels the renderer drew left as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "printcut/TDW_DesignRenderer.h"
#include "tests/printcut/DesignRendererTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// What a command prints on its standard output (its errors joined in).
std::string PngToolOutput(const std::string& command) {
  std::string out;
  // A pipe that cannot be opened gives an empty string, the same as a command that prints nothing.
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

// The shell's "command -v" prints something only for a tool it finds, so empty output means
// absent. The name goes into the command unquoted and must be a plain word.
bool PngToolExists(const char* tool) { return !PngToolOutput(std::string("command -v ") + tool).empty(); }

// The chunk types of a PNG file, in order.
std::string PngChunkTypes(const std::string& bytes) {
  std::string types;
  // Starts after the 8-byte signature. A chunk takes at least 12 bytes (length, type and CRC, 4
  // each), so the bound keeps the reads below inside the string.
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    // The length is big-endian: 00 00 01 02 gives 258. Going through uint8_t stops a byte of 0x80
    // or more from being sign-extended where char is signed.
    const std::uint32_t length = std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
                                 std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
    types += bytes.substr(at + 4, 4) + " ";
    // The length counts only the data: a header with 13 data bytes moves from 8 to 33. A length
    // running past the end of the file ends the loop.
    at += 12 + std::size_t{length};
  }
  return types;
}

class PngResolutionTest : public kolt::test::DesignRendererFixture {
 protected:
  PngResolutionTest() : DesignRendererFixture(12000) {}
};

TEST_F(PngResolutionTest, APngExportCarriesItsResolutionInPixelsPerMetre) {
  ASSERT_TRUE(PngToolExists("pngcheck")) << "Debian's pngcheck is the oracle";
  Add({1, 1, 1.5, 1.25});
  options.cropToDesign = true;
  // The 0.5 by 0.25 inch rectangle grows to 0.7 by 0.45 with a margin on each side, which at 300
  // dpi is 210 by 135 pixels.
  options.marginX = options.marginY = 0.1;
  kolt::test::TempDir dir;
  struct Case {
    double horizontal, vertical;
    const char* perMetre;  // as pngcheck -v prints it
    int width, height;
  };
  // 300 dpi = 11811.02 pixels per metre; 72 = 2834.65; 150 = 5905.51: rounded to nearest.
  const Case cases[] = {
      {300, 300, "11811x11811 pixels/meter (300 dpi)", 210, 135},
      {72, 72, "2835x2835 pixels/meter (72 dpi)", 50, 32},
      {150, 72, "5906x2835 pixels/meter", 105, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horizontal);
    options.horizontalResolution = c.horizontal;
    options.verticalResolution = c.vertical;
    // Setup is what receives the options, so it must run again after each change of resolution.
    ASSERT_TRUE(renderer.Setup(&document, &page, options));
    // Each pass overwrites the same file, so the 150 by 72 case is the one left for the check
    // after the loop.
    const std::string path = dir.File("design.png");
    ASSERT_TRUE(renderer.RenderToPng(CDW_FilePath(path.c_str())));
    const std::string check = PngToolOutput("pngcheck -v '" + path + "'");
    EXPECT_NE(check.find("chunk pHYs"), std::string::npos) << check;
    EXPECT_NE(check.find(c.perMetre), std::string::npos) << check;
    EXPECT_NE(check.find("No errors detected"), std::string::npos) << check;  // CRCs and order hold
    // One pHYs, right after the header, before the image data.
    const std::string types = PngChunkTypes(kolt::test::ReadFileBytes(path));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(types.rfind("IHDR pHYs ", 0), 0u) << types;
    EXPECT_EQ(types.find("pHYs"), types.rfind("pHYs")) << types;

    CDW_ImagePng image;
    ASSERT_TRUE(image.LoadPngFile(CDW_FilePath(path.c_str())));
    // One pixel of slack covers fractional sizes: 0.7 inch at 72 dpi is 50.4 pixels.
    EXPECT_NEAR(image.GetWidth(), c.width, 1);
    EXPECT_NEAR(image.GetHeight(), c.height, 1);
  }
  if (PngToolExists("identify")) {
    const std::string path = dir.File("design.png");
    // The stored 5906 pixels per metre come back as about 150.01 dpi, so only the first three
    // characters are compared.
    EXPECT_EQ(PngToolOutput("identify -units PixelsPerInch -format '%x' '" + path + "'").substr(0, 3), "150");
  }
}

TEST_F(PngResolutionTest, AFileThatIsNoPngIsLeftAloneAndRefused) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("text.png");
  // At 48 bytes the text is longer than a PNG signature and header chunk together (33), so its
  // content, not its length, must cause the refusal.
  ASSERT_TRUE(kolt::test::WriteFileBytes(path, "not a picture at all, but long enough to be read"));
  EXPECT_FALSE(SetPngFileResolution(CDW_FilePath(path.c_str()), 300, 300));
  EXPECT_EQ(kolt::test::ReadFileBytes(path), "not a picture at all, but long enough to be read");
  EXPECT_FALSE(SetPngFileResolution(CDW_FilePath(dir.File("missing.png").c_str()), 300, 300));
}

}  // namespace
