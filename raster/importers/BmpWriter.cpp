/*
 * Builds each BMP completely in memory and stores it with one write, so refused input never opens
 * a file. The 24-bit functions leave the layout to EncodeBmp24, and one of them then patches the
 * resolution into the finished header. The 1-bit function appends the headers, a two-entry colour
 * table and the packed rows itself.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/BmpEncoder.h"
#include "raster/importers/CDW_ImageBmp.h"

namespace {

// Writes the bytes to a new file, replacing one; false when anything fails, the close included.
bool BmpWriterSave(const CDW_FilePath& path, const std::vector<unsigned char>& bytes) {
  std::FILE* file = OpenFile(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closed even after a short write, so the handle is released. Closing also flushes buffered
  // bytes, so a full disk may show up only here.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

// Pixels per metre of a resolution in dots per inch; 0 for one that cannot be stored.
std::uint32_t BmpWriterPixelsPerMetre(double dpi) {
  if (!std::isfinite(dpi) || dpi <= 0) return 0;
  const double perMetre = std::round(dpi / 0.0254);
  // 300 dpi gives 11811.02, stored as 11811. The upper limit is the largest signed 32-bit value,
  // since readers take the field as signed.
  return perMetre >= 1 && perMetre <= 2147483647.0 ? static_cast<std::uint32_t>(perMetre) : 0;
}

void BmpWriterPut32(std::vector<unsigned char>& out, std::size_t offset, std::uint32_t value) {
  // Lowest byte first whatever the machine's byte order: 2835 (0x0B13) is stored as 13 0B 00 00.
  for (int i = 0; i < 4; ++i) out[offset + std::size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

bool WriteBmp24File(int width, int height, int bitsPerPixel, const unsigned char* pixels,
                    const CDW_FilePath& path, double horizontalDpi, double verticalDpi) {
  std::vector<unsigned char> out = EncodeBmp24(width, height, bitsPerPixel, pixels);
  // 14 bytes of file header plus 40 of info header; with these present, the patches at 38 to 45
  // stay inside the buffer.
  if (out.size() < 54) return false;
  // The info header's two resolution fields (biXPelsPerMeter, biYPelsPerMeter).
  BmpWriterPut32(out, 38, BmpWriterPixelsPerMetre(horizontalDpi));
  BmpWriterPut32(out, 42, BmpWriterPixelsPerMetre(verticalDpi));
  return BmpWriterSave(path, out);
}

bool WriteBmp24File(int width, int height, int bitsPerPixel, const unsigned char* pixels, const CDW_FilePath& path,
                    const unsigned char* colorTable, int colorTableCount) {
  const std::vector<unsigned char> out = EncodeBmp24(width, height, bitsPerPixel, pixels, 0, colorTable, colorTableCount);
  return !out.empty() && BmpWriterSave(path, out);
}

bool WriteBmp1File(int width, int height, int bitsPerPixel, const unsigned char* pixels, const CDW_FilePath& path) {
  if (!IsBmpSourceAllowed(width, height, bitsPerPixel, pixels)) return false;
  const std::size_t step = static_cast<std::size_t>(bitsPerPixel / 8);
  // Rows fill whole 4-byte units: width 33 gives 64 / 32 * 4 = 8 bytes.
  const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  std::vector<unsigned char> out;
  out.reserve(62 + stride * static_cast<std::size_t>(height));
  AppendBmpHeaders(out, width, height, 1, 62, 2, stride);
  // Entry 0 is black and entry 1 white, so a set bit means white.
  out.insert(out.end(), {0, 0, 0, 0, 255, 255, 255, 255});
  for (int row = height - 1; row >= 0; --row) {
    const unsigned char* in = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * step;
    const std::size_t start = out.size();
    // The zero fill makes the row black and its padding zero; the loop below only sets bits.
    out.resize(start + stride, 0);
    for (int x = 0; x < width; ++x, in += step) {
      unsigned char rgb[3];
      BmpSourceRgb(in, bitsPerPixel, rgb);
      if (rgb[0] >= 180 || rgb[1] >= 180 || rgb[2] >= 180) {
        // The leftmost pixel takes the highest bit: x = 10 sets 0x20 in byte 1.
        out[start + static_cast<std::size_t>(x) / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      }
    }
  }
  return BmpWriterSave(path, out);
}

bool WriteBmp1Image(const CDW_Image& image, const CDW_FilePath& path) {
  return WriteBmp1File(image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(), image.GetPixels(), path);
}
