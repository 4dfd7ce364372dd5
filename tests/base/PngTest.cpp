/*
 * Builds small PNG files in memory, decodes them through CDW_ImagePng and compares the resulting
 * bytes with hand-worked pixels. A PngSpec goes through MakePng to become file bytes, Decode hands
 * those to the image, and Pixels copies the result out for comparison. The table from DecodeCases
 * feeds both the decoding test and the round trip through EncodePng, SaveToFile and LoadPngFile.
 * Files that libpng would not write, such as ones whose header claims a huge size, are assembled
 * byte by byte by HandMadePng. The damage tests cut and alter valid files and check that failure
 * is reported as a plain false.
 */
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// What the fixture writer puts into a PNG; rows are packed as libpng expects for the type.
struct PngSpec {
  // Takes what the fixtures here have in common, so a case fits in one braced list; palette,
  // background and interlacing keep their defaults until set afterwards.
  PngSpec(int w, int h, int depth, int type, Bytes packedRows)
      : width(w), height(h), bitDepth(depth), colorType(type), rows(std::move(packedRows)) {}
  int width = 0;
  int height = 0;
  int bitDepth = 8;
  int colorType = PNG_COLOR_TYPE_RGB;
  // The length must be a whole multiple of height, because MakePng finds the bytes per row by
  // dividing the two.
  Bytes rows;
  std::vector<png_color> palette;
  Bytes paletteAlpha;
  // Not owned: the colour must stay alive until MakePng has returned.
  const png_color_16* background = nullptr;
  bool interlace = false;
};

// The write callback gets no string argument, so it fetches the one registered in png_set_write_fn
// through the io pointer.
void AppendTo(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// Fixtures are written with libpng itself, independently of the code under test.
std::string MakePng(const PngSpec& fixture) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handler of our own, libpng reports an error by jumping back here. The caller
  // then gets an empty string, which the decoding test checks before it goes on.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendTo, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(fixture.width), static_cast<png_uint_32>(fixture.height), fixture.bitDepth,
               fixture.colorType, fixture.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be set before the tRNS entries that refer to it, and both before
  // png_write_info, which writes the chunks that precede the image data.
  if (!fixture.palette.empty()) png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
  if (!fixture.paletteAlpha.empty()) {
    png_set_tRNS(png, info, fixture.paletteAlpha.data(), static_cast<int>(fixture.paletteAlpha.size()), nullptr);
  }
  if (fixture.background) png_set_bKGD(png, info, fixture.background);
  png_write_info(png, info);
  // Works for packed depths too: the 2x2 grey case has 4 bytes and so 2 per row, the 4x1 one-bit
  // case a single byte.
  const std::size_t rowBytes = fixture.rows.size() / static_cast<std::size_t>(fixture.height);
  std::vector<png_bytep> rows;
  // libpng wants an array of mutable row pointers; these point straight into the fixture, so
  // nothing is copied.
  for (int y = 0; y < fixture.height; ++y) rows.push_back(const_cast<png_bytep>(fixture.rows.data()) + rowBytes * y);
  // Runs the Adam7 passes itself when interlacing is on, so the same full rows serve both
  // variants.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A depth of 0 leaves the choice to the decoder: the cases below then come out as 24 bits without
// alpha and 32 bits with it.
bool Decode(CDW_ImagePng& image, const std::string& data, int depth = 0) {
  return image.DecodePng(reinterpret_cast<const unsigned char*>(data.data()), data.size(), depth);
}

Bytes Pixels(const CDW_Image& image) {
  return Bytes(image.GetPixels(), image.GetPixels() + image.GetByteLength());
}

// Cuts the fraction off instead of rounding: 200 at alpha 128 is 100.39 and gives 100. The
// expected bytes depend on this.
unsigned char Premultiplied(unsigned channel, unsigned alpha) {
  return alpha == 0 ? 0 : static_cast<unsigned char>(channel * (alpha / 255.0));
}

// Here depth is the bits per pixel expected back, not a request; the tests decode these fixtures
// with depth 0.
struct DecodeCase {
  const char* name;
  PngSpec fixture;
  int depth;
  Bytes expected;
};

std::vector<DecodeCase> DecodeCases() {
  std::vector<DecodeCase> cases;
  cases.push_back({"grey 8", {2, 2, 8, PNG_COLOR_TYPE_GRAY, {0, 100, 200, 255}}, 24,
                   {0, 0, 0, 100, 100, 100, 200, 200, 200, 255, 255, 255}});
  // Sixteen-bit samples are big-endian and keep just their high byte: 0x1234 becomes 0x12 and
  // 0xABCD becomes 0xAB.
  cases.push_back({"grey 16", {2, 1, 16, PNG_COLOR_TYPE_GRAY, {0x12, 0x34, 0xAB, 0xCD}}, 24, {0x12, 0x12, 0x12, 0xAB, 0xAB, 0xAB}});
  // 0xA0 is 1010 0000 in binary. The four leading bits are the pixels, stretched to 255, 0, 255,
  // 0; the rest pads the byte.
  cases.push_back({"grey 1", {4, 1, 1, PNG_COLOR_TYPE_GRAY, {0xA0}}, 24, {255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0}});
  cases.push_back({"rgb 8", {2, 1, 8, PNG_COLOR_TYPE_RGB, {1, 2, 3, 250, 251, 252}}, 24, {1, 2, 3, 250, 251, 252}});
  cases.push_back({"rgb 16", {1, 1, 16, PNG_COLOR_TYPE_RGB, {0x80, 1, 0x40, 2, 0xFF, 3}}, 24, {0x80, 0x40, 0xFF}});
  // Covers the three alpha situations: 255 leaves the colour alone, 128 turns 200, 100, 50 into
  // 100, 50, 25, and 0 wipes the 9s to zero.
  cases.push_back({"rgba 8", {3, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {200, 100, 50, 255, 200, 100, 50, 128, 9, 9, 9, 0}}, 32,
                   {200, 100, 50, 255, Premultiplied(200, 128), Premultiplied(100, 128), Premultiplied(50, 128), 128, 0, 0, 0, 0}});
  cases.push_back({"rgba 16", {1, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, {0x10, 0, 0x20, 0, 0x30, 0, 0xFF, 0xFF}}, 32, {0x10, 0x20, 0x30, 0xFF}});
  // Grey is spread over three channels as well as premultiplied: 90 at alpha 51 is a fifth, so 18
  // in each colour byte.
  cases.push_back({"grey alpha", {2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {90, 255, 90, 51}}, 32,
                   {90, 90, 90, 255, Premultiplied(90, 51), Premultiplied(90, 51), Premultiplied(90, 51), 51}});
  // The indices are out of order so that a decoder copying the palette straight through would
  // fail.
  PngSpec palette{3, 1, 8, PNG_COLOR_TYPE_PALETTE, {2, 0, 1}};
  palette.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  cases.push_back({"palette", palette, 24, {70, 80, 90, 10, 20, 30, 40, 50, 60}});
  PngSpec transparent = palette;
  // Two bits per index are packed from the high end: 0x84 is 10 00 01 00, the last pair being
  // padding.
  transparent.bitDepth = 2;
  transparent.rows = {0x84};  // indices 2, 0, 1
  // Shorter than the palette on purpose. PNG treats entries without an alpha value as opaque, so
  // index 2 keeps 255 while index 0 vanishes and index 1 is scaled by 128.
  transparent.paletteAlpha = {0, 128};
  cases.push_back({"palette 2-bit with tRNS", transparent, 32,
                   {70, 80, 90, 255, 0, 0, 0, 0, Premultiplied(40, 128), Premultiplied(50, 128), Premultiplied(60, 128), 128}});
  return cases;
}

TEST(PngTest, EveryColourTypeDecodesToRgbOrPremultipliedRgba) {
  for (const DecodeCase& c : DecodeCases()) {
    // Interlacing changes the order of the stored data but not the picture, so both variants share
    // one expected result.
    for (bool interlace : {false, true}) {
      PngSpec fixture = c.fixture;
      fixture.interlace = interlace;
      const std::string file = MakePng(fixture);
      ASSERT_FALSE(file.empty()) << c.name;
      CDW_ImagePng image;
      ASSERT_TRUE(Decode(image, file)) << c.name;
      EXPECT_EQ(image.GetBitsPerPixel(), c.depth) << c.name;
      EXPECT_EQ(image.GetWidth(), fixture.width);
      EXPECT_EQ(Pixels(image), c.expected) << c.name << (interlace ? " interlaced" : "");
      EXPECT_EQ(image.GetChannels(), c.depth / 8);
      for (int x = 0; x < fixture.width; ++x) {
        // The alpha is every fourth byte of the first row in a 32-bit image; a 24-bit image
        // answers 0, not 255.
        EXPECT_EQ(image.GetAlphaAt(x, 0), c.depth == 32 ? c.expected[static_cast<std::size_t>(x) * 4 + 3] : 0) << c.name;
      }
      // The first column past the right edge must give 0 instead of reading on into other memory.
      EXPECT_EQ(image.GetAlphaAt(fixture.width, 0), 0);
    }
  }
}

TEST(PngTest, BackgroundChunkComposesAwayTheAlpha) {
  // The fields are palette index, red, green, blue and grey, so the 255 is the blue one.
  const png_color_16 blue{0, 0, 0, 255, 0};
  // One opaque pixel, which must keep its colour, and one fully transparent pixel, which must turn
  // into the background with no trace of the 99s.
  PngSpec fixture{2, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {10, 20, 30, 255, 99, 99, 99, 0}};
  fixture.background = &blue;
  CDW_ImagePng image;
  ASSERT_TRUE(Decode(image, MakePng(fixture)));
  EXPECT_EQ(image.GetBitsPerPixel(), 24);
  EXPECT_EQ(Pixels(image), (Bytes{10, 20, 30, 0, 0, 255}));
  ASSERT_NE(image.GetBackground(), nullptr);
  EXPECT_EQ(Bytes(image.GetBackground(), image.GetBackground() + 3), (Bytes{0, 0, 255}));
  EXPECT_EQ(image.GetAlphaAt(0, 0), 0);

  // Decoding into the same object must drop the earlier background, as this file has no bKGD
  // chunk.
  ASSERT_TRUE(Decode(image, MakePng({1, 1, 8, PNG_COLOR_TYPE_RGB, {1, 2, 3}})));
  EXPECT_EQ(image.GetBackground(), nullptr);
}

TEST(PngTest, RequestedDepth) {
  CDW_ImagePng image;
  // An opaque source asked for as 32 bits gets 255 as its alpha.
  ASSERT_TRUE(Decode(image, MakePng({2, 1, 8, PNG_COLOR_TYPE_RGB, {1, 2, 3, 4, 5, 6}}), 32));
  EXPECT_EQ(Pixels(image), (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
  // With alpha and 24 bits asked for, the premultiplied colour fills exactly 3 bytes a pixel.
  ASSERT_TRUE(Decode(image, MakePng({2, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {200, 100, 50, 255, 9, 9, 9, 0}}), 24));
  EXPECT_EQ(Pixels(image), (Bytes{200, 100, 50, 0, 0, 0}));
  EXPECT_FALSE(Decode(image, MakePng({1, 1, 8, PNG_COLOR_TYPE_RGB, {1, 2, 3}}), 16));
}

TEST(PngTest, EncodedAndWrittenImagesDecodeToTheSamePixels) {
  kolt::test::TempDir dir;
  for (const DecodeCase& c : DecodeCases()) {
    CDW_ImagePng image;
    ASSERT_TRUE(Decode(image, MakePng(c.fixture))) << c.name;
    std::size_t length = 0;
    // The caller owns the returned array and frees it with delete[], hence the array form of
    // unique_ptr.
    std::unique_ptr<unsigned char[]> encoded(EncodePng(image, length));
    ASSERT_NE(encoded, nullptr) << c.name;
    CDW_ImagePng again;
    ASSERT_TRUE(again.DecodePng(encoded.get(), length, 0)) << c.name;
    // Decoded pixels are premultiplied; they are written with straight colour, so decoding the
    // written file gives them back (to within rounding), never darker each time.
    const Bytes first = Pixels(image), second = Pixels(again);
    ASSERT_EQ(first.size(), second.size()) << c.name;
    // One step of tolerance is needed: a stored 100 at alpha 128 means a straight colour of 199.2;
    // kept as 199, it premultiplies back to 99.
    for (std::size_t i = 0; i < first.size(); ++i)
      EXPECT_NEAR(first[i], second[i], 1) << c.name << " byte " << i;
    EXPECT_EQ(again.GetBitsPerPixel(), c.depth);

    const CDW_FilePath path(dir.File("saved.png").c_str());
    ASSERT_TRUE(image.SaveToFile(path)) << c.name;
    CDW_ImagePng loaded;
    ASSERT_TRUE(loaded.LoadPngFile(path)) << c.name;
    // Compared with the copy decoded from memory, not with the first image: both went through one
    // encoding, so these must match exactly.
    EXPECT_EQ(Pixels(loaded), Pixels(again)) << c.name;
  }
  // At alpha 255 and 0 there is nothing to round, so this round trip is checked without tolerance.
  CDW_ImagePng opaque;
  ASSERT_TRUE(Decode(opaque, MakePng({2, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {1, 2, 3, 255, 0, 0, 0, 0}})));
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> encoded(EncodePng(opaque, length));
  CDW_ImagePng again;
  ASSERT_TRUE(again.DecodePng(encoded.get(), length, 0));
  EXPECT_EQ(Pixels(again), (Bytes{1, 2, 3, 255, 0, 0, 0, 0}));
}

TEST(PngTest, GreyImagesAreWrittenAsRgb) {
  kolt::test::TempDir dir;
  CDW_Image grey;
  unsigned char values[] = {0, 77, 200, 255};
  ASSERT_TRUE(grey.Create(2, 2, 8, values, true));
  const CDW_FilePath path(dir.File("grey.png").c_str());
  ASSERT_TRUE(WritePngFile(2, 2, 8, grey.GetPixels(), path));
  CDW_ImagePng loaded;
  ASSERT_TRUE(loaded.LoadPngFile(path));
  EXPECT_EQ(loaded.GetColorType(), PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(Pixels(loaded), (Bytes{0, 0, 0, 77, 77, 77, 200, 200, 200, 255, 255, 255}));

  // Starts at a nonzero value so that the reset to 0 on failure can be seen.
  std::size_t length = 99;
  // An 8-bit image is refused here although WritePngFile has just accepted the same pixels.
  EXPECT_EQ(EncodePng(grey, length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(EncodePng(CDW_Image(), length), nullptr);
  EXPECT_FALSE(WritePngFile(2, 2, 16, values, path));
  EXPECT_FALSE(WritePngFile(2, 2, 8, values, CDW_FilePath(dir.File("no/such/folder/x.png").c_str())));
  EXPECT_FALSE(loaded.LoadPngFile(CDW_FilePath(dir.File("missing.png").c_str())));
}

// Chunk of a hand-made file, with its CRC.
std::string Chunk(const char* type, const Bytes& data) {
  std::string out;
  const std::uint32_t length = static_cast<std::uint32_t>(data.size());
  // PNG numbers are big-endian, so the highest byte goes first. The length counts the data alone,
  // whereas the CRC below covers the type as well.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(length >> shift);
  std::string body(type, 4);
  body.append(data.begin(), data.end());
  out += body;
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(crc >> shift);
  return out;
}

// The header carries whatever size is asked for, but the image data is that of a tiny picture.
// This allows a correct checksum on a false claim.
std::string HandMadePng(std::uint32_t width, std::uint32_t height) {
  Bytes header;
  for (std::uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<unsigned char>(v >> shift));
  }
  // Bit depth 8, colour type 2 for RGB, then the standard compression and filter methods and no
  // interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  // A 1x1 RGB row takes one filter byte and three samples, which these zero bytes cover.
  Bytes raw(4 * 1 + 1, 0);
  Bytes compressed(64);
  // Goes in as the room available and comes out as the bytes used; the buffer is then cut to that.
  uLongf size = compressed.size();
  compress(compressed.data(), &size, raw.data(), raw.size());
  compressed.resize(size);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", compressed) + Chunk("IEND", {});
}

TEST(PngTest, DamagedDataFailsWithoutCrashing) {
  CDW_ImagePng image;
  unsigned char mark[3] = {7, 7, 7};
  ASSERT_TRUE(image.Create(1, 1, 24, mark, true));
  // The address is kept as well as the bytes, to show that a refused file leaves the existing
  // buffer in place.
  unsigned char* before = image.GetPixels();
  EXPECT_FALSE(Decode(image, "GIF89a not a png at all"));
  EXPECT_FALSE(image.DecodePng(nullptr, 100, 0));
  EXPECT_FALSE(Decode(image, std::string("\x89PNG", 4)));
  EXPECT_EQ(image.GetPixels(), before);
  EXPECT_EQ(Pixels(image), (Bytes{7, 7, 7}));

  PngSpec fixture{5, 4, 8, PNG_COLOR_TYPE_RGB_ALPHA, Bytes(5 * 4 * 4, 0x5A)};
  fixture.interlace = true;
  const std::string file = MakePng(fixture);
  // Tries each proper prefix, down to a file that lacks just its last byte; a partly filled
  // picture must not count as success.
  for (std::size_t length = 0; length < file.size(); ++length) {
    EXPECT_FALSE(image.DecodePng(reinterpret_cast<const unsigned char*>(file.data()), length, 0)) << length;
  }
  // Any damaged byte: an error result or a well-formed image, never a crash.
  for (std::size_t i = 8; i < file.size(); ++i) {
    std::string damaged = file;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x55);
    if (Decode(image, damaged)) {
      EXPECT_EQ(image.GetByteLength(), image.GetWidth() * image.GetHeight() * image.GetBitsPerPixel() / 8);
    }
  }
  // Shows that the hand-made file is valid as such, so the failures that follow come from the
  // claimed sizes.
  ASSERT_TRUE(Decode(image, HandMadePng(1, 1)));
  EXPECT_FALSE(Decode(image, HandMadePng(70000, 1)));      // beyond the size limit
  EXPECT_FALSE(Decode(image, HandMadePng(60000, 60000)));  // beyond the byte limit
  EXPECT_FALSE(Decode(image, HandMadePng(16000, 16000)));  // more rows than the data can hold
}

}  // namespace
