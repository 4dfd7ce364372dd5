// A pattern fill over a small picture whose every pixel differs (opaque), so a shifted, flipped or
// missing tile shows in a pixel comparison. The picture is tile-sized at 96 pixels per inch, so
// drawing it at 96 pixels per inch resamples nothing.
#pragma once

#include <string>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/TDW_PatternFill.h"

namespace kolt::test {

constexpr int kPatternPictureWidth = 24;   // 0.25 inch tiles
constexpr int kPatternPictureHeight = 12;  // 0.125 inch tiles

inline unsigned char PatternPictureChannel(int x, int y, int channel) {
  switch (channel) {
    case 0: return static_cast<unsigned char>(10 * x + 3);
    case 1: return static_cast<unsigned char>(20 * y + 5);
    case 2: return static_cast<unsigned char>((x * 7 + y * 13) % 256);
    default: return 255;
  }
}

inline void MakePatternPicture(CDW_Image& image, int width = kPatternPictureWidth, int height = kPatternPictureHeight) {
  image.Create(width, height, 32, nullptr, false);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) image.GetPixels()[y * image.GetRowBytes() + x * 4 + c] = PatternPictureChannel(x, y, c);
}

// Writes the picture as a PNG file at path and makes it the fill's source; false when either fails.
inline bool MakePatternFill(TDW_PatternFill& fill, const std::string& path) {
  CDW_Image image;
  MakePatternPicture(image);
  if (!WritePngFile(image.GetWidth(), image.GetHeight(), 32, image.GetPixels(), CDW_FilePath(path.c_str()))) return false;
  if (!fill.SetSource(CDW_FilePath(path.c_str()), nullptr)) return false;
  fill.SetTileWidth(kPatternPictureWidth / 96.0);
  fill.SetTileHeight(kPatternPictureHeight / 96.0);
  return true;
}

}  // namespace kolt::test
