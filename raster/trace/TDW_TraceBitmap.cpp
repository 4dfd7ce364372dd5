/*
 * Turns 8-bit pixel rows into the packed one-bit bitmap. PackTracePixels sizes the output through
 * Allocate, which also clears it, then fills each row in whole 32-pixel words and finishes with a
 * partial word.
 */
#include "raster/trace/TDW_TraceBitmap.h"

#include <bit>
#include <cstring>
#include <limits>

bool TDW_TraceBitmap::Allocate(int32_t w, int32_t h) {
  if (w < 0 || h < 0) return false;
  const int32_t wpr = static_cast<int32_t>((static_cast<int64_t>(w) + 31) / 32);
  const size_t count = static_cast<size_t>(wpr) * static_cast<size_t>(h);
  // Dividing back shows whether the product wrapped around in size_t.
  if (wpr != 0 && count / static_cast<size_t>(wpr) != static_cast<size_t>(h)) return false;
  if (count > std::numeric_limits<size_t>::max() / sizeof(uint32_t)) return false;
  try {
    words.assign(count, 0u);
  } catch (...) {
    return false;
  }
  width = w;
  height = h;
  wordsPerRow = wpr;
  return true;
}

bool PackTracePixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t depth, int32_t rowBytes,
                     bool invertInput, TDW_TraceBitmap& out) {
  if (!out.Allocate(width, height)) return false;
  // The bitmap is already cleared here, so null pixels give a picture of pure background.
  if (pixels == nullptr || width == 0 || height == 0) return true;
  const uint8_t background = (depth == 8 && invertInput) ? 0 : 255;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * rowBytes;
    uint32_t* dst = out.Row(y);
    static_assert(std::endian::native == std::endian::little, "byte gathering assumes little-endian loads");
    int32_t x0 = 0;
    // Eight bytes at a time: a high bit for every byte that differs from the background, gathered
    // into one byte with the first pixel in its top bit.
    const uint64_t bgPattern = 0x0101010101010101ull * background;
    for (; x0 + 32 <= width; x0 += 32) {
      uint32_t word = 0;
      for (int part = 0; part < 4; ++part) {
        uint64_t v;
        std::memcpy(&v, row + x0 + part * 8, 8);
        v ^= bgPattern;
        // Adding 0x7F carries into bit 7 when a low bit is set, and OR with v catches 0x80 itself.
        // A sum reaches at most 0xFE, so no carry enters the next byte.
        const uint64_t high = (((v & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | v) & 0x8080808080808080ull;
        word = (word << 8) | static_cast<uint32_t>(((high >> 7) * 0x8040201008040201ull) >> 56);
      }
      dst[x0 / 32] = word;
    }
    if (x0 < width) {
      uint32_t word = 0;
      for (int32_t x = x0; x < width; ++x) word = (word << 1) | (row[x] != background ? 1u : 0u);
      // The rest moves to the top bits: width 35 leaves 3 pixels, shifted by 29.
      dst[x0 / 32] = word << (32 - (width - x0));
    }
  }
  return true;
}
