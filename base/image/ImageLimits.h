// Bounds on raster sizes, checked before any pixel buffer is allocated from sizes read from files.
#pragma once

#include <cstdint>

// Largest width or height accepted, in pixels.
constexpr std::int64_t kMaxImageDimension = 65535;
// Largest pixel buffer accepted, in bytes (1 GiB).
constexpr std::int64_t kMaxImageBytes = std::int64_t{1} << 30;

// True when width and height are positive and within the bounds above for the given depth.
inline bool IsImageSizeAllowed(std::int64_t width, std::int64_t height, int bitsPerPixel) {
  if (width <= 0 || height <= 0 || bitsPerPixel <= 0) return false;
  if (width > kMaxImageDimension || height > kMaxImageDimension) return false;
  const std::int64_t bytesPerPixel = (bitsPerPixel + 7) / 8;
  return width * height * bytesPerPixel <= kMaxImageBytes;
}
