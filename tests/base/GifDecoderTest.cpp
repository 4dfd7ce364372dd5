// The GIF decoder against pictures written by giflib's encoder (an outside LZW encoder) and
// against small hand-made files for the damaged and unusual cases giflib will not write.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "base/image/TDW_GifDecoder.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Palette = std::vector<std::uint32_t>;  // 0xRRGGBB each

// One image as WriteWithGiflib consumes it. The writer slices rows out of indices without a check,
// so it must hold at least width * height entries.
struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  Palette local;          // empty: the global table
  int transparent = -1;   // graphic control extension when >= 0
  std::vector<std::uint8_t> indices;  // width * height, rows top to bottom
};

// Output callback for giflib. UserData is the address of the Bytes object given to EGifOpen, so
// the file grows in memory. giflib takes a result other than the requested length as a write
// error.
int GifSinkWrite(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// The caller releases the map with GifFreeMapObject. GifMakeMapObject refuses a count that is not
// a power of two, so the count is rounded up: 3 colours get a table of 4, the last entry black.
ColorMapObject* MakeMap(const Palette& colours) {
  int count = 2;
  while (count < static_cast<int>(colours.size())) count *= 2;
  std::vector<GifColorType> entries(count);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    entries[i].Red = static_cast<GifByteType>(colours[i] >> 16);
    entries[i].Green = static_cast<GifByteType>(colours[i] >> 8);
    entries[i].Blue = static_cast<GifByteType>(colours[i]);
  }
  return GifMakeMapObject(count, entries.data());
}

// Rows in the order the file stores them.
std::vector<int> StoredRowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // The four interlace passes. Height 10 gives rows 0 8, then 4, then 2 6, then 1 3 5 7 9, so each
  // row comes once. A pass that starts beyond the height adds nothing.
  const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  }
  return rows;
}

// A GIF written by giflib.
Bytes WriteWithGiflib(int width, int height, const Palette& global, int background, const std::vector<GifFrame>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifSinkWrite, &error);
  EXPECT_NE(gif, nullptr);
  if (gif == nullptr) return out;
  // Selects GIF89a, which the graphic control extension below belongs to. It has to precede the
  // screen descriptor, because that call writes the signature.
  EGifSetGifVersion(gif, true);
  ColorMapObject* globalMap = global.empty() ? nullptr : MakeMap(global);
  EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 8, background, globalMap), GIF_OK);
  for (const GifFrame& f : frames) {
    if (f.transparent >= 0) {
      // Packed flags with just the transparency bit set, a two-byte delay of 0, then the
      // transparent index. The extension applies to the image after it, so it goes out before the
      // descriptor.
      const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(f.transparent)};
      EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control), GIF_OK);
    }
    ColorMapObject* localMap = f.local.empty() ? nullptr : MakeMap(f.local);
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, localMap), GIF_OK);
    // giflib only records the interlaced flag and stores lines as they arrive, so the reordering
    // has to happen here.
    for (int row : StoredRowOrder(f.height, f.interlaced)) {
      std::vector<GifPixelType> line(f.indices.begin() + row * f.width, f.indices.begin() + (row + 1) * f.width);
      EXPECT_EQ(EGifPutLine(gif, line.data(), f.width), GIF_OK);
    }
    if (localMap != nullptr) GifFreeMapObject(localMap);
  }
  // Closing writes the trailer and releases gif, so out is a complete file only after this call.
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  if (globalMap != nullptr) GifFreeMapObject(globalMap);
  return out;
}

// Little-endian 16-bit.
void Put16(Bytes& b, int v) {
  b.push_back(static_cast<unsigned char>(v & 0xFF));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

// LSB-first code packer into data sub-blocks.
struct CodeWriter {
  Bytes data;
  std::uint32_t buffer = 0;
  int bits = 0;
  // Adds a code above the bits still waiting, then moves out full bytes. Codes 4, 0, 6 at width 3
  // make 4 + 6 * 64 = 388 = 0x184: byte 0x84 is stored and a single 1 bit waits.
  void Put(int code, int width) {
    // Fewer than 8 bits wait between calls, so a code of up to 24 bits fits the buffer. A code
    // wider than its stated width would spill into the next one.
    buffer |= static_cast<std::uint32_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      data.push_back(static_cast<unsigned char>(buffer & 0xFF));
      buffer >>= 8;
      bits -= 8;
    }
  }
  // Writes each sub-block behind its length byte, which limits a block to 255 bytes: 300 bytes
  // become 255 and 45. Call it once, after the last Put, since the waiting bits are not cleared.
  void AppendBlocksTo(Bytes& out) {
    if (bits > 0) data.push_back(static_cast<unsigned char>(buffer & 0xFF));
    for (std::size_t i = 0; i < data.size(); i += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - i);
      out.push_back(static_cast<unsigned char>(n));
      out.insert(out.end(), data.begin() + i, data.begin() + i + n);
    }
    out.push_back(0);
  }
};

// A one-frame GIF with the given code stream (code size 2: clear 4, end 5, 3-bit codes while the
// table stays below 8 entries), the caller choosing the codes.
Bytes RawGif(int width, int height, const Palette& global, const std::vector<int>& codes, bool trailer = true) {
  // Some tests patch this layout by offset: width at 6, height at 8, colour table at 13, then 10
  // bytes of image separator and descriptor, then the code size.
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(b, width);
  Put16(b, height);
  // A size field of n stands for 2 << n entries: 2 colours give 0, 3 or 4 give 1. Entries without
  // a colour are written as black.
  int bitsField = 0;
  while ((2 << bitsField) < static_cast<int>(global.size())) ++bitsField;
  b.push_back(static_cast<unsigned char>(global.empty() ? 0 : 0x80 | bitsField));
  b.push_back(0);
  b.push_back(0);
  for (int i = 0; i < (global.empty() ? 0 : (2 << bitsField)); ++i) {
    const std::uint32_t c = i < static_cast<int>(global.size()) ? global[i] : 0;
    b.push_back(static_cast<unsigned char>(c >> 16));
    b.push_back(static_cast<unsigned char>(c >> 8));
    b.push_back(static_cast<unsigned char>(c));
  }
  b.push_back(0x2C);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, width);
  Put16(b, height);
  b.push_back(0);
  b.push_back(2);
  CodeWriter w;
  // The width is fixed. After a clear the first code adds no entry, the second adds 6 and the
  // third 7, after which a decoder reads 4 bits, so longer runs need another clear code.
  for (int code : codes) w.Put(code, 3);
  w.AppendBlocksTo(b);
  if (trailer) b.push_back(0x3B);
  return b;
}

// Pixels as literal codes, a clear code before every pair so the code width stays 3.
std::vector<int> LiteralCodes(const std::vector<int>& pixels) {
  // Pixels 0 1 2 3 become 4 0 1 4 2 3 5. Pixels must be 0 to 3, the literals of code size 2.
  std::vector<int> codes;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i % 2 == 0) codes.push_back(4);
    codes.push_back(pixels[i]);
  }
  codes.push_back(5);
  return codes;
}

// Takes the first three bytes as red, green and blue and the rows as packed without padding. Needs
// a 24- or 32-bit image and coordinates inside it.
std::uint32_t PixelRgb(const CDW_Image& image, int x, int y) {
  const int bpp = image.GetBitsPerPixel() / 8;
  const unsigned char* p = image.GetPixels() + (static_cast<std::size_t>(y) * image.GetWidth() + x) * bpp;
  return (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
}
int PixelAlpha(const CDW_Image& image, int x, int y) {
  return image.GetPixels()[(static_cast<std::size_t>(y) * image.GetWidth() + x) * 4 + 3];
}

bool Decode(const Bytes& bytes, CDW_Image& image, int depth, TDW_GifDecoder* decoder = nullptr) {
  TDW_GifDecoder own;
  TDW_GifDecoder& d = decoder != nullptr ? *decoder : own;
  return d.DecodeMemory(bytes.data(), bytes.size(), image, depth);
}

// Random indices over a small alphabet give long repeated strings (deep code chains, a full table).
std::vector<std::uint8_t> RandomIndices(int count, int alphabet, unsigned seed) {
  // The C++ standard fixes the sequence of mt19937, and a plain remainder avoids the standard
  // distributions, whose results differ between libraries. A seed therefore gives the same picture
  // everywhere.
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(count);
  for (auto& i : v) i = static_cast<std::uint8_t>(rng() % alphabet);
  return v;
}

// 37 is odd, so the red bytes of up to 256 entries all differ and a wrong index shows as a wrong
// colour. Entry 1 with salt 3 is 0x280BFE: 37 + 3 = 0x28, 11 = 0x0B, 255 - 1 = 0xFE.
Palette RampPalette(int count, std::uint32_t salt) {
  Palette p;
  for (int i = 0; i < count; ++i) p.push_back(((i * 37u + salt) & 0xFF) << 16 | ((i * 11u) & 0xFF) << 8 | (255 - i));
  return p;
}

TEST(GifDecoder, MatchesGiflibPixelsAtBothDepths) {
  struct Case {
    const char* name;
    int width, height, colours, alphabet;
    bool interlaced;
  };
  const Case cases[] = {
      {"tiny two colours", 3, 2, 2, 2, false},
      {"long strings fill the code table", 200, 150, 4, 3, false},
      {"many colours", 97, 61, 256, 256, false},
      {"interlaced height 10", 7, 10, 16, 5, true},
      {"interlaced tall", 33, 41, 64, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GifFrame f;
    f.width = c.width;
    f.height = c.height;
    f.interlaced = c.interlaced;
    f.indices = RandomIndices(c.width * c.height, c.alphabet, static_cast<unsigned>(c.width * 7 + c.height));
    const Palette palette = RampPalette(c.colours, 3);
    const Bytes gif = WriteWithGiflib(c.width, c.height, palette, 0, {f});
    for (int depth : {24, 32}) {
      CDW_Image image;
      ASSERT_TRUE(Decode(gif, image, depth)) << depth;
      ASSERT_EQ(image.GetWidth(), c.width);
      ASSERT_EQ(image.GetHeight(), c.height);
      ASSERT_EQ(image.GetBitsPerPixel(), depth);
      EXPECT_FALSE(image.IsPremultiplied());
      // Mismatches are counted, so a broken decoder yields one number instead of tens of thousands
      // of messages for the 200 x 150 case.
      int wrong = 0;
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
          if (PixelRgb(image, x, y) != palette[f.indices[y * c.width + x]]) ++wrong;
          if (depth == 32 && PixelAlpha(image, x, y) != 255) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0) << depth;
    }
  }
}

// The expected pixel is found in reverse order of painting: frame two where its index is visible,
// else frame one, else the untouched screen, which is clear at 32 bits and has the background
// colour at 24.
TEST(GifDecoder, EachFrameUsesItsOwnTableAndTransparencyShowsWhatIsBeneath) {
  const Palette global = {0x000000, 0x102030};
  const Palette tableA = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  const Palette tableB = {0x111111, 0x222222, 0x333333, 0x444444};
  // Frame 1: the top 4 x 3 of a 6 x 4 screen through table A; frame 2: a 3 x 2 block at (2, 1)
  // through table B with index 3 transparent.
  GifFrame one;
  one.width = 4;
  one.height = 3;
  one.local = tableA;
  one.indices = RandomIndices(12, 4, 5);
  GifFrame two;
  two.left = 2;
  two.top = 1;
  two.width = 3;
  two.height = 2;
  two.local = tableB;
  two.transparent = 3;
  // The rows are 0 3 1 and 3 2 3, so frame two paints (2, 1), (4, 1) and (3, 2). Its gaps at (3,
  // 1) and (2, 2) show frame one, while (4, 2) lies outside frame one and stays unpainted.
  two.indices = {0, 3, 1, 3, 2, 3};
  const Bytes gif = WriteWithGiflib(6, 4, global, 1, {one, two});

  for (int depth : {24, 32}) {
    SCOPED_TRACE(depth);
    CDW_Image image;
    TDW_GifDecoder decoder;
    ASSERT_TRUE(Decode(gif, image, depth, &decoder));
    EXPECT_EQ(decoder.GetFrameCount(), 2);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const bool inTwo = x >= 2 && x < 5 && y >= 1 && y < 3;
        // Points outside frame two also get index 3, so they take the same path as its transparent
        // pixels.
        const int twoIndex = inTwo ? two.indices[(y - 1) * 3 + (x - 2)] : 3;
        const bool inOne = x < 4 && y < 3;
        if (twoIndex != 3) {
          EXPECT_EQ(PixelRgb(image, x, y), tableB[twoIndex]);
        } else if (inOne) {
          EXPECT_EQ(PixelRgb(image, x, y), tableA[one.indices[y * 4 + x]]);
          if (depth == 32) {
            EXPECT_EQ(PixelAlpha(image, x, y), 255);
          }
        } else if (depth == 32) {
          EXPECT_EQ(PixelAlpha(image, x, y), 0);  // nothing painted here
        } else {
          EXPECT_EQ(PixelRgb(image, x, y), global[1]);  // the background colour
        }
      }
    }
  }
}

TEST(GifDecoder, MissingTrailerAfterCompleteFrameIsAccepted) {
  GifFrame f;
  f.width = 20;
  f.height = 9;
  f.indices = RandomIndices(180, 4, 9);
  const Palette palette = RampPalette(4, 1);
  const Bytes whole = WriteWithGiflib(20, 9, palette, 0, {f});
  // The cuts below count back from the end, so the trailer must be the last byte. Dropping 2 also
  // removes the zero-length block, and dropping 20 takes 18 bytes of code data as well.
  ASSERT_EQ(whole.back(), 0x3B);
  CDW_Image reference;
  ASSERT_TRUE(Decode(whole, reference, 32));

  struct Cut {
    const char* name;
    std::size_t dropped;
    bool decodes;
  };
  const Cut cuts[] = {
      {"no trailer", 1, true},
      {"no trailer, no block terminator", 2, true},
      {"cut inside the code stream", 20, false},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.name);
    const Bytes cut(whole.begin(), whole.end() - static_cast<long>(c.dropped));
    CDW_Image image;
    ASSERT_EQ(Decode(cut, image, 32), c.decodes);
    if (c.decodes) {
      ASSERT_EQ(image.GetByteLength(), reference.GetByteLength());
      EXPECT_TRUE(std::equal(image.GetPixels(), image.GetPixels() + image.GetByteLength(), reference.GetPixels()));
    } else {
      EXPECT_EQ(image.GetPixels(), nullptr);  // no partial picture
    }
  }
}

TEST(GifDecoder, IndicesBeyondAShortTableAreBlack) {
  // Two table entries, pixels using indices 0..3 of a code size of 2.
  const Bytes gif = RawGif(4, 1, {0xFF8040, 0x20A0C0}, LiteralCodes({0, 1, 2, 3}));
  CDW_Image image;
  ASSERT_TRUE(Decode(gif, image, 24));
  EXPECT_EQ(PixelRgb(image, 0, 0), 0xFF8040u);
  EXPECT_EQ(PixelRgb(image, 1, 0), 0x20A0C0u);
  EXPECT_EQ(PixelRgb(image, 2, 0), 0u);
  EXPECT_EQ(PixelRgb(image, 3, 0), 0u);
}

TEST(GifDecoder, AcceptsBothVersionsAndLocalTableWithoutGlobal) {
  GifFrame f;
  f.width = 5;
  f.height = 3;
  f.local = {0xABCDEF, 0x123456};
  f.indices = RandomIndices(15, 2, 4);
  for (const char* version : {"87a", "89a", "x0!", "90a"}) {
    SCOPED_TRACE(version);
    Bytes gif = WriteWithGiflib(5, 3, {}, 0, {f});
    // Overwrites the three bytes after "GIF". The frame carries no extension, so the rest of the
    // file suits 87a too.
    std::copy(version, version + 3, gif.begin() + 3);
    const bool known = version[0] == '8';
    CDW_Image image;
    TDW_GifDecoder decoder;
    ASSERT_EQ(decoder.DecodeMemory(gif.data(), gif.size(), image, 32), known);
    if (!known) {
      EXPECT_EQ(decoder.GetLastError(), TDW_GifDecoder::kErrorFormat);
      continue;
    }
    for (int i = 0; i < 15; ++i) EXPECT_EQ(PixelRgb(image, i % 5, i / 5), f.local[f.indices[i]]);
  }
}

TEST(GifDecoder, DamagedAndHostileInputFailsCleanly) {
  const Palette two = {0xFFFFFF, 0x000000};
  Bytes outside = RawGif(4, 1, two, LiteralCodes({0, 1, 0, 1}));
  // 13 bytes of signature and screen descriptor, 6 of colour table and 1 separator put the low
  // byte of the left edge at offset 20.
  outside[13 + 6 + 1] = 1;  // frame left 1: 1 + 4 > 4
  Bytes huge = RawGif(4, 1, two, LiteralCodes({0, 1, 0, 1}));
  huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;  // 65535 x 65535 screen
  Bytes zeroWidth = RawGif(4, 1, two, LiteralCodes({0, 1, 0, 1}));
  zeroWidth[6] = zeroWidth[7] = 0;
  Bytes badCodeSize = RawGif(4, 1, two, LiteralCodes({0, 1, 0, 1}));
  // Separator and descriptor take 10 bytes after the table, so offset 29 is the code size.
  badCodeSize[13 + 6 + 10] = 12;
  struct Case {
    const char* name;
    Bytes bytes;
    int error;
  };
  const Case cases[] = {
      {"empty", {}, TDW_GifDecoder::kErrorShort},
      {"not a GIF", {'P', 'N', 'G', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, TDW_GifDecoder::kErrorFormat},
      {"header only", {'G', 'I', 'F', '8', '9', 'a'}, TDW_GifDecoder::kErrorShort},
      {"frame outside the screen", outside, TDW_GifDecoder::kErrorFormat},
      {"screen beyond the pixel limits", huge, TDW_GifDecoder::kErrorSize},
      {"zero-width screen", zeroWidth, TDW_GifDecoder::kErrorSize},
      {"code size above 8", badCodeSize, TDW_GifDecoder::kErrorFormat},
      {"no colour table", RawGif(2, 1, {}, LiteralCodes({0, 1})), TDW_GifDecoder::kErrorFormat},
      // Code 7 is not in the table (the next free code is 6).
      {"code beyond the table", RawGif(2, 1, two, {4, 0, 7, 5}), TDW_GifDecoder::kErrorFormat},
      {"multi-pixel code right after clear", RawGif(2, 1, two, {4, 6, 5}), TDW_GifDecoder::kErrorFormat},
      {"end code before the frame is full", RawGif(4, 1, two, {4, 0, 1, 5}), TDW_GifDecoder::kErrorFormat},
      {"unknown record", [] {
         // The frame before the odd byte is complete, so a finished picture does not excuse an
         // unknown record, although a file that simply ends there is accepted.
         Bytes b = RawGif(2, 1, {0x1, 0x2}, LiteralCodes({0, 1}), false);
         b.push_back(0x99);
         return b;
       }(), TDW_GifDecoder::kErrorFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_Image image;
    TDW_GifDecoder decoder;
    // An empty vector may return a null data(), and null reports kErrorOpen, as checked at the
    // end. A real pointer with length 0 gives kErrorShort.
    static const unsigned char kNothing[1] = {0};
    const unsigned char* data = c.bytes.empty() ? kNothing : c.bytes.data();
    EXPECT_FALSE(decoder.DecodeMemory(data, c.bytes.size(), image, 32));
    EXPECT_EQ(decoder.GetLastError(), c.error);
    EXPECT_EQ(image.GetPixels(), nullptr);
  }
  CDW_Image image;
  TDW_GifDecoder decoder;
  EXPECT_FALSE(decoder.DecodeMemory(nullptr, 10, image, 32));
  EXPECT_EQ(decoder.GetLastError(), TDW_GifDecoder::kErrorOpen);
}

TEST(GifDecoder, KwKwKCodeRepeatsThePreviousString) {
  // 0, then code 6 (= "0" + "0", the entry about to be made), then 1: pixels 0 0 0 1.
  const Bytes gif = RawGif(4, 1, {0x000000, 0xFFFFFF}, {4, 0, 6, 1, 5});
  // Five 3-bit codes fill 15 bits and the padding bit is zero, so the end code reads as 5 at 3
  // bits and also at 4, the width once entry 7 exists.
  CDW_Image image;
  ASSERT_TRUE(Decode(gif, image, 24));
  EXPECT_EQ(PixelRgb(image, 0, 0), 0u);
  EXPECT_EQ(PixelRgb(image, 1, 0), 0u);
  EXPECT_EQ(PixelRgb(image, 2, 0), 0u);
  EXPECT_EQ(PixelRgb(image, 3, 0), 0xFFFFFFu);
}

TEST(GifDecoder, FilesAndProbe) {
  GifFrame f;
  f.width = 6;
  f.height = 2;
  f.indices = RandomIndices(12, 2, 2);
  const Bytes gif = WriteWithGiflib(6, 2, {0x010203, 0x040506}, 0, {f});
  const std::string path = testing::TempDir() + "gif_decoder_probe.gif";
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(gif.data(), 1, gif.size(), file);
  std::fclose(file);

  TDW_GifDecoder decoder;
  EXPECT_TRUE(decoder.Probe(path.c_str()));
  EXPECT_EQ(decoder.GetScreenWidth(), 6);
  CDW_Image image;
  EXPECT_TRUE(DecodeGifFile(path.c_str(), image, 24));
  EXPECT_EQ(image.GetWidth(), 6);
  const std::string missing = testing::TempDir() + "gif_decoder_missing.gif";
  EXPECT_FALSE(decoder.DecodeFile(missing.c_str(), image, 24));
  EXPECT_EQ(decoder.GetLastError(), TDW_GifDecoder::kErrorOpen);
  EXPECT_FALSE(decoder.Probe(missing.c_str()));
  // The checks since the file was written are EXPECTs, which do not leave the test, so the file is
  // removed even after a failure.
  std::remove(path.c_str());
}

}  // namespace
