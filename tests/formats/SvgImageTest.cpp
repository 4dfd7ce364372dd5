/*
 * Checks how SVG image elements are read and how their pictures are decoded, using libpng, libjpeg
 * and giflib as independent oracles. Helpers build small PNG, JPEG and GIF files in memory and
 * decode them to straight RGBA; Pictures pairs the bytes with those expected pixels. The tests
 * then pass the same bytes to LoadImage, as a data URL or as a linked file, and compare the
 * results within a tolerance. Others cover references that must give a status and no pixels, the
 * size limit, attribute reading, copying and the JPEG decoders called directly.
 */
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/CDW_Base64.h"
#include "formats/svg/TDW_SvgImage.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace dwsvgparser;
using Bytes = std::vector<unsigned char>;

// ---- Fixtures written, and read back, with the format libraries themselves ---------------------

struct PngFixture {
  int width;
  int height;
  int colorType;  // PNG_COLOR_TYPE_...
  int bitDepth;
  // A 16-bit sample takes two bytes, high byte first.
  Bytes samples;  // packed rows as libpng takes them
  // May stay empty, in which case MakePng writes no PLTE chunk; a palette image needs it filled.
  std::vector<png_color> palette;
  // May be shorter than the palette: colours past its end are opaque.
  Bytes transparency;  // tRNS entries of a palette image
};

void PngAppend(png_structp png, png_bytep data, png_size_t length) {
  // The pointer is the one given to png_set_write_fn, here the output string of MakePng.
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

std::string MakePng(const PngFixture& fixture) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, so a failed fixture comes out as an empty
  // string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngAppend, nullptr);
  png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!fixture.palette.empty()) {
    png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
  }
  if (!fixture.transparency.empty()) {
    png_set_tRNS(png, info, fixture.transparency.data(), static_cast<int>(fixture.transparency.size()), nullptr);
  }
  // Palette and transparency have to be set by now, as this call writes the chunks that precede
  // the image data.
  png_write_info(png, info);
  // libpng works out the row size from width, colour type and depth: 4 pixels of 16-bit grey with
  // alpha take 4 * 2 * 2 = 16 bytes. The samples must hold that many bytes for each row, as
  // nothing here checks their length.
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  for (int y = 0; y < fixture.height; ++y) png_write_row(png, fixture.samples.data() + rowBytes * y);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct PngReader {
  const std::string* data;
  std::size_t offset;
};

void PngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp in ReadPngRgba, so a short file never
  // reaches the copy below.
  if (reader->offset + length > reader->data->size()) png_error(png, "short");
  std::memcpy(out, reader->data->data() + reader->offset, length);
  reader->offset += length;
}

// Straight RGBA through libpng's own expansions (no gamma handling: the fixtures carry none).
Bytes ReadPngRgba(const std::string& data, int& width, int& height) {
  PngReader reader{&data, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Bytes pixels;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  png_set_read_fn(png, &reader, PngRead);
  png_read_info(png, info);
  // Together these four steps bring any PNG to 8-bit RGBA: palettes, low depths and tRNS are
  // expanded, 16-bit samples scaled down, grey tripled, and alpha 255 added where the image has
  // none. The buffer size below relies on 4 bytes per pixel.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Has to follow the transformations and precede the reading, so that libpng sets up its rows for
  // the new format.
  png_read_update_info(png, info);
  width = static_cast<int>(png_get_image_width(png, info));
  height = static_cast<int>(png_get_image_height(png, info));
  pixels.resize(static_cast<std::size_t>(width) * height * 4);
  std::vector<png_bytep> rows(height);
  // The row pointers lead into pixels, which must not be resized from here on.
  for (int y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<std::size_t>(width) * 4 * y;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return pixels;
}

// RGBA by libjpeg: grey replicated, CMYK (Adobe files inverted) by the plain formula.
Bytes ReadJpegRgba(const std::string& data, int& width, int& height) {
  jpeg_decompress_struct decompressor{};
  jpeg_error_mgr errors{};
  // The standard handler ends the process on a fatal error, so this function may only be given
  // complete JPEG data.
  decompressor.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&decompressor);
  jpeg_mem_src(&decompressor, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  jpeg_read_header(&decompressor, TRUE);
  jpeg_start_decompress(&decompressor);
  width = static_cast<int>(decompressor.output_width);
  height = static_cast<int>(decompressor.output_height);
  // 1 for grey, 3 for RGB, 4 for CMYK; the branches below depend on it.
  const int n = decompressor.output_components;
  Bytes row(static_cast<std::size_t>(width) * n);
  Bytes pixels;
  while (decompressor.output_scanline < decompressor.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&decompressor, rows, 1);
    for (int x = 0; x < width; ++x) {
      const unsigned char* s = row.data() + x * n;
      if (n == 1) {
        pixels.insert(pixels.end(), {s[0], s[0], s[0], 255});
      } else if (n == 3) {
        pixels.insert(pixels.end(), {s[0], s[1], s[2], 255});
      } else {
        int ink[4];
        // After this step 255 means full ink in both cases, since Adobe files store 255 for no
        // ink.
        for (int i = 0; i < 4; ++i) ink[i] = decompressor.saw_Adobe_marker ? 255 - s[i] : s[i];
        // Black scales down what the colour ink leaves: no cyan and black 128 give 255 * 127 / 255
        // = 127, and full cyan gives red 0.
        for (int i = 0; i < 3; ++i) pixels.push_back(static_cast<unsigned char>((255 - ink[i]) * (255 - ink[3]) / 255));
        pixels.push_back(255);
      }
    }
  }
  jpeg_finish_decompress(&decompressor);
  jpeg_destroy_decompress(&decompressor);
  return pixels;
}

int GifAppend(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  // giflib takes any other count as a failed write.
  return length;
}

// One frame of palette indices; index `transparent` (or -1) is see-through.
std::string MakeGif(int width, int height, const std::vector<GifColorType>& colors, const Bytes& indices,
                    int transparent) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifAppend, &error);
  // giflib accepts only a power of two as the number of colours, and returns null for others.
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
  // The transparency extension belongs to GIF89a. The version must be chosen before the screen
  // descriptor, as the file header is written along with that.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  if (transparent >= 0) {
    GraphicsControlBlock control{};
    control.TransparentColor = transparent;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    // The extension applies to the image that follows it, so it has to come before the image
    // descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
  }
  // Without a colour map of its own, the frame uses the screen's map.
  EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
  for (int y = 0; y < height; ++y) {
    EGifPutLine(gif, const_cast<GifPixelType*>(indices.data() + static_cast<std::size_t>(y) * width), width);
  }
  EGifCloseFile(gif, &error);
  // giflib made its own copy for the screen, so this one is still ours to free.
  GifFreeMapObject(map);
  return out;
}

struct GifReader {
  const std::string* data;
  std::size_t offset;
};

int GifRead(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<GifReader*>(gif->UserData);
  // The offset never passes the end, so the subtraction cannot wrap; at the end of the data the
  // result is a short count or 0.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), reader->data->size() - reader->offset);
  std::memcpy(out, reader->data->data() + reader->offset, n);
  reader->offset += n;
  return static_cast<int>(n);
}

// The first frame by giflib, transparent pixels alpha 0.
Bytes ReadGifRgba(const std::string& data, int& width, int& height) {
  GifReader reader{&data, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, GifRead, &error);
  DGifSlurp(gif);
  width = gif->SWidth;
  height = gif->SHeight;
  GraphicsControlBlock control{};
  // Stays in force when the frame has no graphics control extension. With the zero from the
  // initialiser, palette index 0 would count as transparent instead.
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  DGifSavedExtensionToGCB(gif, 0, &control);
  const SavedImage& frame = gif->SavedImages[0];
  // A frame's local colour map takes precedence over the global one.
  const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
  Bytes pixels;
  // Walks the frame's raster by screen size, which holds only for a frame that covers the whole
  // screen, as MakeGif writes it.
  for (int i = 0; i < width * height; ++i) {
    const int index = frame.RasterBits[i];
    const GifColorType c = map->Colors[index];
    pixels.insert(pixels.end(), {c.Red, c.Green, c.Blue,
                                 static_cast<unsigned char>(index == control.TransparentColor ? 0 : 255)});
  }
  DGifCloseFile(gif, &error);
  return pixels;
}

std::string Base64(const std::string& bytes) {
  CDW_Base64 encoder;
  encoder.Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // The explicit length makes the result independent of any terminator after the encoded text.
  return std::string(reinterpret_cast<const char*>(encoder.GetData()), static_cast<std::size_t>(encoder.GetLength()));
}

// Compares decoded pixels with an oracle's, channel by channel within tolerance; alpha-0 pixels
// compare by alpha only.
void ExpectPixels(const TDW_SvgImage& image, const Bytes& expected, int width, int height, int tolerance,
                  const std::string& what) {
  // A failed ASSERT leaves only this helper, not the calling test, but it keeps the loop below
  // from reading missing or wrongly sized pixels.
  ASSERT_NE(image.pixels, nullptr) << what;
  ASSERT_EQ(image.pixel_width, static_cast<unsigned>(width)) << what;
  ASSERT_EQ(image.pixel_height, static_cast<unsigned>(height)) << what;
  // Counts channels out of tolerance so that a wholly wrong picture prints five failures, not
  // thousands.
  int reported = 0;
  for (std::size_t i = 0; i < expected.size(); i += 4) {
    const int channels = expected[i + 3] == 0 ? 1 : 4;
    // Starts at 3, the alpha byte alone, when the expected pixel is fully transparent, and at 0
    // otherwise.
    for (int c = 4 - channels; c < 4; ++c) {
      const int got = image.pixels[i + c];
      if (std::abs(got - expected[i + c]) > tolerance && reported++ < 5) {
        ADD_FAILURE() << what << ": pixel " << i / 4 << " channel " << c << " is " << got << ", expected "
                      << int(expected[i + c]);
      }
    }
  }
}

Bytes Gradient(int width, int height, int channels) {
  Bytes out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Neighbouring channels lie 70 apart, modulo 256, so swapped channels show up. Pixel x = 1,
      // y = 0 gets 37, 107, 177, 247; at x = 6, y = 4 the fourth channel is 222 + 44 + 210 = 476,
      // stored as 220.
      for (int c = 0; c < channels; ++c) out.push_back(static_cast<unsigned char>((x * 37 + y * 11 + c * 70) % 256));
    }
  }
  return out;
}

// The picture kinds an SVG file may embed or link.
struct Picture {
  const char* what;
  // Also chooses the oracle that fills in the expected pixels and size.
  const char* mime;  // after "data:image/"
  std::string bytes;
  Bytes expected;
  int width = 0, height = 0;
  int tolerance = 0;
};

std::vector<Picture> Pictures() {
  std::vector<Picture> out;
  const auto add = [&](const char* what, const char* mime, const std::string& bytes, int tolerance) {
    // The expected pixels and size start empty and are filled by the matching reader below; a mime
    // type without one would leave them empty, which the embedding test rejects.
    Picture p{what, mime, bytes, {}, 0, 0, tolerance};
    if (std::strcmp(mime, "png") == 0) p.expected = ReadPngRgba(bytes, p.width, p.height);
    if (std::strcmp(mime, "jpeg") == 0) p.expected = ReadJpegRgba(bytes, p.width, p.height);
    if (std::strcmp(mime, "gif") == 0) p.expected = ReadGifRgba(bytes, p.width, p.height);
    out.push_back(std::move(p));
  };
  // Straight colour in every alpha, white at half alpha among them.
  Bytes rgba = Gradient(7, 5, 4);
  rgba[0] = rgba[1] = rgba[2] = 255;
  rgba[3] = 128;
  // Alpha 1 on the second pixel: a decoder that multiplied by alpha and divided again would lose
  // nearly all of its colour.
  rgba[7] = 1;
  add("PNG with alpha", "png", MakePng({7, 5, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba, {}, {}}), 0);
  add("PNG RGB", "png", MakePng({6, 4, PNG_COLOR_TYPE_RGB, 8, Gradient(6, 4, 3), {}, {}}), 0);
  add("PNG grey", "png", MakePng({5, 3, PNG_COLOR_TYPE_GRAY, 8, Gradient(5, 3, 1), {}, {}}), 0);
  // Four bytes per pixel here mean two 16-bit samples, grey and alpha. The tolerance of 1 leaves
  // room for different rounding from 16 to 8 bits.
  add("PNG 16-bit grey with alpha", "png", MakePng({4, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 16, Gradient(4, 2, 4), {}, {}}), 1);
  // Index 1 is fully transparent and index 2 has alpha 77, while index 3 lies past the three
  // transparency entries and stays opaque.
  add("PNG palette with transparency", "png",
      MakePng({4, 2, PNG_COLOR_TYPE_PALETTE, 8, Bytes{0, 1, 2, 3, 3, 2, 1, 0},
               {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}}, Bytes{255, 0, 77}}),
      0);
  // JPEG decoders may round differently, so these pictures get a tolerance, unlike the lossless
  // ones.
  kolt::test::JpegRecipe rgb{16, 8, 3, JCS_RGB, Gradient(16, 8, 3)};
  rgb.fullChroma = true;
  add("JPEG RGB", "jpeg", kolt::test::MakeJpeg(rgb), 2);
  add("JPEG grey", "jpeg", kolt::test::MakeJpeg({16, 8, 1, JCS_GRAYSCALE, Gradient(16, 8, 1)}), 2);
  Bytes ink;
  // Bands four pixels wide: full cyan, full magenta, half black and bare paper, which should come
  // out near (0,255,255), (255,0,255), (127,127,127) and white.
  const unsigned char inks[4][4] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 0, 128}, {0, 0, 0, 0}};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      for (int c = 0; c < 4; ++c) ink.push_back(static_cast<unsigned char>(255 - inks[x / 4][c]));  // Adobe: inverted
    }
  }
  kolt::test::JpegRecipe cmyk{16, 8, 4, JCS_CMYK, ink};
  cmyk.fullChroma = true;
  add("JPEG CMYK", "jpeg", kolt::test::MakeJpeg(cmyk), 4);
  const std::vector<GifColorType> colors = {{0, 0, 0}, {255, 0, 0}, {0, 128, 255}, {9, 8, 7}};
  add("GIF with transparency", "gif", MakeGif(5, 3, colors, Bytes{0, 1, 2, 3, 1, 2, 3, 0, 1, 2, 3, 3, 2, 1, 0}, 3), 0);
  return out;
}

TEST(SvgImageTest, EmbeddedPicturesGiveTheOutsideDecodersPixels) {
  for (const Picture& picture : Pictures()) {
    // An empty result means the fixture or its oracle failed, and would otherwise make the pixel
    // loop pass without comparing anything.
    ASSERT_FALSE(picture.expected.empty()) << picture.what;
    TDW_SvgImage image;
    image.href = std::string("data:image/") + picture.mime + ";base64," + Base64(picture.bytes);
    // The folder may be empty because a data URL carries its own bytes.
    ASSERT_EQ(LoadImage(image, ""), Success) << picture.what;
    ExpectPixels(image, picture.expected, picture.width, picture.height, picture.tolerance, picture.what);
  }
}

TEST(SvgImageTest, HalfTransparentWhiteStaysStraight) {
  TDW_SvgImage image;
  // The prefix is in capitals: scheme, type and encoding must be recognised whatever their case.
  image.href = "DATA:IMAGE/PNG;BASE64," + Base64(MakePng({1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, Bytes{255, 255, 255, 128},
                                                           {}, {}}));
  ASSERT_EQ(LoadImage(image, ""), Success);
  // Premultiplied pixels would read 128, 128, 128, 128 here.
  EXPECT_EQ(Bytes(image.pixels.get(), image.pixels.get() + 4), (Bytes{255, 255, 255, 128}));
}

TEST(SvgImageTest, LinkedFilesGiveTheSamePixels) {
  kolt::test::TempDir folder;
  const char* extensions[] = {"png", "jpg", "gif"};
  int index = 0;
  for (const Picture& picture : Pictures()) {
    // The space in the name is deliberate: the file is stored under the plain name, while the link
    // has to spell it %20.
    const std::string name = std::string("pic ") + std::to_string(index++) + "." +
                             (std::strcmp(picture.mime, "png") == 0 ? extensions[0]
                              : std::strcmp(picture.mime, "jpeg") == 0 ? extensions[1] : extensions[2]);
    ASSERT_TRUE(kolt::test::WriteFileBytes(folder.File(name), picture.bytes));
    std::string escaped = name;
    escaped.replace(escaped.find(' '), 1, "%20");
    // The first form holds the full path, the second only a file name that LoadImage must look up
    // in the folder it is given.
    for (const std::string& href : {"file://" + folder.File(escaped), "file://" + escaped}) {
      TDW_SvgImage image;
      image.href = href;
      ASSERT_EQ(LoadImage(image, folder.path()), Success) << picture.what << " " << href;
      ExpectPixels(image, picture.expected, picture.width, picture.height, picture.tolerance, picture.what);
    }
  }
}

TEST(SvgImageTest, ReferencesThatDrawNothing) {
  kolt::test::TempDir folder;
  const std::string png = MakePng({1, 1, PNG_COLOR_TYPE_RGB, 8, Bytes{1, 2, 3}, {}, {}});
  ASSERT_TRUE(kolt::test::WriteFileBytes(folder.File("a.png"), png));
  ASSERT_TRUE(kolt::test::WriteFileBytes(folder.File("notes.txt"), "just text"));
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a loader
  // that did this would hang instead of returning FileNotFound.
  ASSERT_EQ(mkfifo(folder.File("pipe.png").c_str(), 0600), 0);
  // A header that claims far more pixels (15000 x 15000, within the image limits) than its data
  // could hold.
  const auto chunk = [](const std::string& type, const std::string& data) {
    std::string out;
    // Writes the length with the highest byte first, as PNG requires: 13 becomes 0, 0, 0, 13.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((data.size() >> shift) & 0xFF);
    const std::string body = type + data;
    // A PNG checksum covers the type and the data but not the length. With valid checksums the
    // chunks themselves are in order, so the size claim is what gets tested.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    out += body;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((crc >> shift) & 0xFF);
    return out;
  };
  // The explicit lengths 8 and 13 keep the zero bytes inside the literals. 0x3A98 is 15000, and at
  // 8-bit RGBA the picture would need 15000 * 15000 * 4 = 900,000,000 bytes.
  const std::string bomb = std::string("\x89PNG\r\n\x1a\n", 8) +
                           chunk("IHDR", std::string("\0\0\x3a\x98\0\0\x3a\x98\x08\x06\0\0\0", 13)) +
                           chunk("IDAT", "") + chunk("IEND", "");
  ASSERT_TRUE(kolt::test::WriteFileBytes(folder.File("bomb.png"), bomb));

  struct Case {
    const char* what;
    std::string href;
    std::string base;
    SvgStatus status;
  };
  // For data URLs the declared type picks the decoder, so PNG bytes called JPEG fail as a JPEG.
  // The same broken PNG gives ImageNotPng as data but ParseError as a file. The escaped NUL case
  // matters because a.png exists: a name cut off at the NUL would load it.
  const Case cases[] = {
      {"jpg is not a data type", "data:image/jpg;base64," + Base64(png), "", ParseError},
      {"svg data", "data:image/svg+xml;base64,PHN2Zy8+", "", ParseError},
      {"no data", "data:image/png;base64,", "", ParseError},
      {"damaged PNG data", "data:image/png;base64," + Base64(png.substr(0, 20)), "", ImageNotPng},
      {"PNG data named JPEG", "data:image/jpeg;base64," + Base64(png), "", ImageNotJpeg},
      {"damaged GIF data", "data:image/gif;base64," + Base64("GIF89a\x01"), "", ParseError},
      {"a web address", "http://example.com/a.png", folder.path(), ParseError},
      {"a bare relative name", "a.png", folder.path(), ParseError},
      {"relative without a folder", "file://a.png", "", FileNotFound},
      {"a missing file", "file://" + folder.File("missing.png"), "", FileNotFound},
      {"a folder", "file://" + folder.path(), "", FileNotFound},
      {"a pipe", "file://" + folder.File("pipe.png"), "", FileNotFound},
      {"an escaped NUL", "file://a.png%00.png", folder.path(), FileNotFound},
      {"a text file", "file://notes.txt", folder.path(), ParseError},
      {"a PNG header beyond its data", "file://bomb.png", folder.path(), ParseError},
      {"the same as data", "data:image/png;base64," + Base64(bomb), "", ImageNotPng},
  };
  for (const Case& c : cases) {
    TDW_SvgImage image;
    image.href = c.href;
    EXPECT_EQ(LoadImage(image, c.base), c.status) << c.what;
    EXPECT_EQ(image.pixels, nullptr) << c.what;
    EXPECT_EQ(LoadImage(image, folder.path()), c.status) << c.what << " (decoded once)";
  }
}

// A GIF declares a screen of any size within the image limits (the decoder makes a large one only
// for a first frame that covers a quarter of it); an SVG places its pictures only up to 8192 x 8192
// pixels.
TEST(SvgImageTest, PicturesBeyondThePlacingLimitAreRefused) {
  const auto screen = [](int width, int height) {
    // 4100 * 4100 = 16,810,000 pixels is just over a quarter of both screens: 8192 * 8192 / 4 is
    // 16,777,216 and 8193 * 8192 / 4 is 16,779,264. A smaller frame could be refused for its
    // coverage, not for the limit.
    constexpr int kFrame = 4100;
    std::string out;
    int error = 0;
    const std::vector<GifColorType> colors = {{0, 0, 0}, {255, 255, 255}};
    GifFileType* gif = EGifOpen(&out, GifAppend, &error);
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, kFrame, kFrame, false, nullptr);
    // One row serves all lines, which keeps the fixture's memory small.
    std::vector<GifPixelType> row(kFrame, 1);
    for (int y = 0; y < kFrame; ++y) EGifPutLine(gif, row.data(), kFrame);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return "data:image/gif;base64," + Base64(out);
  };
  TDW_SvgImage atLimit;
  atLimit.href = screen(8192, 8192);
  EXPECT_EQ(LoadImage(atLimit, ""), Success);
  EXPECT_EQ(atLimit.pixel_width, 8192u);
  EXPECT_EQ(atLimit.pixel_height, 8192u);
  TDW_SvgImage beyond;
  // One column more than the accepted picture, with the same frame, so only the limit can make the
  // difference.
  beyond.href = screen(8193, 8192);
  EXPECT_EQ(LoadImage(beyond, ""), ParseError);
  EXPECT_EQ(beyond.pixels, nullptr);
  // A refused picture must not leave its size behind, or a caller could take the missing pixels
  // for present ones.
  EXPECT_EQ(beyond.pixel_width, 0u);
}

TEST(SvgImageTest, ReadingTheElement) {
  const std::vector<std::string> attributes = {"x", "1", "y", "2mm", "width", "30", "height", "40",
                                               "xlink:href", "data:image/png;base64,AAAA"};
  TDW_SvgImage image;
  // The payload is no PNG, yet reading succeeds: ReadImage keeps the link, and decoding is left to
  // LoadImage.
  ASSERT_EQ(ReadImage(image, TDW_SvgAttributes(attributes)), Success);
  EXPECT_EQ(image.href, "data:image/png;base64,AAAA");
  EXPECT_EQ(image.y.unit, SvgLengthUnit::Mm);
  EXPECT_EQ(image.y.orientation, SvgOrientation::Vertical);
  EXPECT_EQ(image.width.value, 30);

  // Without the xlink prefix the attribute counts as well. A missing width gives 0 and is no
  // error.
  const std::vector<std::string> plainHref = {"href", "file://x.png"};
  TDW_SvgImage svg2;
  ASSERT_EQ(ReadImage(svg2, TDW_SvgAttributes(plainHref)), Success);
  EXPECT_EQ(svg2.href, "file://x.png");
  EXPECT_EQ(svg2.width.value, 0);

  const std::vector<std::string> negative = {"width", "-1", "xlink:href", "file://x.png"};
  TDW_SvgImage refused;
  // A negative width refuses the element as a whole, so the link that came with it is not kept
  // either.
  EXPECT_EQ(ReadImage(refused, TDW_SvgAttributes(negative)), ParseError);
  EXPECT_TRUE(refused.href.empty());

  TDW_SvgImage decoded;
  decoded.href = "data:image/png;base64," + Base64(MakePng({1, 1, PNG_COLOR_TYPE_RGB, 8, Bytes{1, 2, 3}, {}, {}}));
  decoded.width.value = 5;
  // The source has to be loaded first; otherwise the null pixels in the copy would prove nothing.
  ASSERT_EQ(LoadImage(decoded, ""), Success);
  const TDW_SvgImage copy(decoded);
  EXPECT_EQ(copy.href, decoded.href);
  EXPECT_EQ(copy.width.value, 5);
  // A copy takes the link and the sizes but neither the pixels nor the mark that loading was
  // tried, so it can be loaded on its own.
  EXPECT_EQ(copy.pixels, nullptr);
  EXPECT_FALSE(copy.load_tried);
}

TEST(SvgImageTest, JpegDecoders) {
  // A flat grey of 90 makes the expected value the same for all pixels, whichever one is looked
  // at.
  const std::string jpeg = kolt::test::MakeJpeg({8, 8, 1, JCS_GRAYSCALE, Bytes(64, 90)});
  std::unique_ptr<std::uint8_t[]> pixels;
  unsigned width = 0, height = 0;
  // Has to stop the test on failure, since the checks below read from the pixel buffer.
  ASSERT_EQ(DecodeJpegMemory(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size(), pixels, width, height),
            Success);
  EXPECT_EQ(width, 8u);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixels[c], 90, 1);  // grey: red, green and blue equal
  EXPECT_EQ(pixels[3], 255);
  // Keeps the first third of the file: a cut-off picture must be reported, not returned partly
  // filled.
  const std::string truncated = jpeg.substr(0, jpeg.size() / 3);
  EXPECT_EQ(DecodeJpegMemory(reinterpret_cast<const std::uint8_t*>(truncated.data()), truncated.size(), pixels, width,
                             height),
            ParseError);
  kolt::test::TempDir folder;
  ASSERT_TRUE(kolt::test::WriteFileBytes(folder.File("g.jpg"), jpeg));
  // The output variables are reused from the calls above, so the decoder has to cope with a buffer
  // that may already be set.
  EXPECT_EQ(DecodeJpegFile(folder.File("g.jpg").c_str(), pixels, width, height), Success);
  EXPECT_EQ(DecodeJpegFile(folder.File("none.jpg").c_str(), pixels, width, height), FileNotFound);
}

}  // namespace
