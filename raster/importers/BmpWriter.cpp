#include <cstdio>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/ImageLimits.h"
#include "raster/importers/CDW_ImageBmp.h"

namespace {

void BmpWriterPut16(std::vector<unsigned char>& out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>(value >> 8 & 0xFF));
}

void BmpWriterPut32(std::vector<unsigned char>& out, std::uint32_t value) {
  BmpWriterPut16(out, value & 0xFFFF);
  BmpWriterPut16(out, value >> 16);
}

// File header and 40-byte info header; the resolution is left 0. Readers check the file size
// against the file, so it is the real one.
void BmpWriterHeaders(std::vector<unsigned char>& out, int width, int height, int bitsPerPixel,
                      std::uint32_t offset, std::uint32_t colors, std::size_t stride) {
  const auto imageSize = static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height));
  out.push_back('B');
  out.push_back('M');
  BmpWriterPut32(out, offset + imageSize);
  BmpWriterPut32(out, 0);
  BmpWriterPut32(out, offset);
  BmpWriterPut32(out, 40);
  BmpWriterPut32(out, static_cast<std::uint32_t>(width));
  BmpWriterPut32(out, static_cast<std::uint32_t>(height));
  BmpWriterPut16(out, 1);
  BmpWriterPut16(out, static_cast<std::uint32_t>(bitsPerPixel));
  BmpWriterPut32(out, 0);  // no compression
  BmpWriterPut32(out, imageSize);
  BmpWriterPut32(out, 0);
  BmpWriterPut32(out, 0);
  BmpWriterPut32(out, colors);
  BmpWriterPut32(out, colors);
}

bool BmpWriterSourceAllowed(int width, int height, int bitsPerPixel, const unsigned char* pixels) {
  return pixels && (bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32) &&
         IsImageSizeAllowed(width, height, 32);
}

// R, G, B of a source pixel (grey three times for 8 bits).
void BmpWriterSourceRgb(const unsigned char* pixel, int bitsPerPixel, unsigned char rgb[3]) {
  if (bitsPerPixel == 8) {
    rgb[0] = rgb[1] = rgb[2] = pixel[0];
  } else {
    rgb[0] = pixel[0];
    rgb[1] = pixel[1];
    rgb[2] = pixel[2];
  }
}

// Writes the bytes to a new file, replacing one; false when anything fails, the close included.
bool BmpWriterSave(const CDW_FilePath& path, const std::vector<unsigned char>& bytes) {
  std::FILE* file = OpenFile(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace

bool WriteBmp24File(int width, int height, int bitsPerPixel, const unsigned char* pixels, const CDW_FilePath& path,
                    const unsigned char* colorTable, int colorTableCount) {
  if (!BmpWriterSourceAllowed(width, height, bitsPerPixel, pixels) || colorTableCount < 0 ||
      colorTableCount > 256 || (colorTableCount > 0 && !colorTable)) {
    return false;
  }
  const std::size_t step = static_cast<std::size_t>(bitsPerPixel / 8);
  const std::size_t stride = (static_cast<std::size_t>(width) * 24 - 1) / 32 * 4 + 4;
  std::vector<unsigned char> out;
  out.reserve(54 + static_cast<std::size_t>(colorTableCount) * 4 + stride * static_cast<std::size_t>(height));
  const std::uint32_t count = colorTable ? static_cast<std::uint32_t>(colorTableCount) : 0;
  BmpWriterHeaders(out, width, height, 24, 54 + 4 * count, 0, stride);
  if (count > 0) out.insert(out.end(), colorTable, colorTable + count * 4);
  for (int row = height - 1; row >= 0; --row) {
    const unsigned char* in = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * step;
    for (int x = 0; x < width; ++x, in += step) {
      unsigned char rgb[3];
      BmpWriterSourceRgb(in, bitsPerPixel, rgb);
      out.insert(out.end(), {rgb[2], rgb[1], rgb[0]});
    }
    out.resize(out.size() + stride - static_cast<std::size_t>(width) * 3, 0);
  }
  return BmpWriterSave(path, out);
}

bool WriteBmp1File(int width, int height, int bitsPerPixel, const unsigned char* pixels, const CDW_FilePath& path) {
  if (!BmpWriterSourceAllowed(width, height, bitsPerPixel, pixels)) return false;
  const std::size_t step = static_cast<std::size_t>(bitsPerPixel / 8);
  const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  std::vector<unsigned char> out;
  out.reserve(62 + stride * static_cast<std::size_t>(height));
  BmpWriterHeaders(out, width, height, 1, 62, 2, stride);
  out.insert(out.end(), {0, 0, 0, 0, 255, 255, 255, 255});
  for (int row = height - 1; row >= 0; --row) {
    const unsigned char* in = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * step;
    const std::size_t start = out.size();
    out.resize(start + stride, 0);
    for (int x = 0; x < width; ++x, in += step) {
      unsigned char rgb[3];
      BmpWriterSourceRgb(in, bitsPerPixel, rgb);
      if (rgb[0] >= 180 || rgb[1] >= 180 || rgb[2] >= 180) {
        out[start + static_cast<std::size_t>(x) / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      }
    }
  }
  return BmpWriterSave(path, out);
}

bool WriteBmp1Image(const CDW_Image& image, const CDW_FilePath& path) {
  return WriteBmp1File(image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(), image.GetPixels(), path);
}
