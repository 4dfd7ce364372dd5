// The one-bit bitmap every tracing stage works on: 32 pixels a word, the leftmost pixel in the most
// significant bit, row 0 first (the top of the image), y growing downwards.
#pragma once

#include <cstdint>
#include <vector>

struct TDW_TraceParams;

struct TDW_TraceBitmap {
  int32_t width = 0;
  int32_t height = 0;
  int32_t wordsPerRow = 0;
  std::vector<uint32_t> words;

  // False when the size is negative or too large to hold.
  bool Allocate(int32_t w, int32_t h);
  // Outside the bitmap every pixel is background.
  bool Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return ((words[static_cast<size_t>(y) * wordsPerRow + x / 32] >> (31 - x % 32)) & 1u) != 0;
  }
  void Set(int x, int y) { words[static_cast<size_t>(y) * wordsPerRow + x / 32] |= 0x80000000u >> (x % 32); }
  uint32_t* Row(int y) { return words.data() + static_cast<size_t>(y) * wordsPerRow; }
  const uint32_t* Row(int y) const { return words.data() + static_cast<size_t>(y) * wordsPerRow; }
};

// Packs rows of 8-bit pixels: a byte equal to the background value (255, or 0 for depth 8 with
// invertInput) is background, any other byte foreground. False when the bitmap cannot be made.
bool PackTracePixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t depth, int32_t rowBytes,
                     bool invertInput, TDW_TraceBitmap& out);
