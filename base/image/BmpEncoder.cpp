/*
 * Builds uncompressed BMP data in a byte vector. EncodeBmp24 validates its input, lets
 * AppendBmpHeaders write the 54 header bytes, adds the optional colour table and then converts the
 * rows through BmpSourceRgb. Headers, table and pixels are appended strictly in file order,
 * because the offset written in the header has to match where the pixels land.
 */
#include "base/image/BmpEncoder.h"

#include "base/image/ImageLimits.h"

namespace {

// Shifts put the low byte first whatever the host's byte order; 0x1234 is stored as 34 12.
void BmpEncoderPut16(std::vector<unsigned char>& out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>(value >> 8 & 0xFF));
}

void BmpEncoderPut32(std::vector<unsigned char>& out, std::uint32_t value) {
  BmpEncoderPut16(out, value & 0xFFFF);
  BmpEncoderPut16(out, value >> 16);
}

}  // namespace

void AppendBmpHeaders(std::vector<unsigned char>& out, int width, int height, int bitsPerPixel,
                      std::uint32_t offset, std::uint32_t colors, std::size_t stride, std::uint32_t pixelsPerMeter) {
  const auto imageSize = static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height));
  out.push_back('B');
  out.push_back('M');
  BmpEncoderPut32(out, offset + imageSize);
  BmpEncoderPut32(out, 0);
  BmpEncoderPut32(out, offset);
  BmpEncoderPut32(out, 40);
  BmpEncoderPut32(out, static_cast<std::uint32_t>(width));
  // A positive height tells readers that the rows run bottom-up, which is why EncodeBmp24 starts
  // with the last row.
  BmpEncoderPut32(out, static_cast<std::uint32_t>(height));
  BmpEncoderPut16(out, 1);
  BmpEncoderPut16(out, static_cast<std::uint32_t>(bitsPerPixel));
  BmpEncoderPut32(out, 0);  // no compression
  BmpEncoderPut32(out, imageSize);
  BmpEncoderPut32(out, pixelsPerMeter);
  BmpEncoderPut32(out, pixelsPerMeter);
  BmpEncoderPut32(out, colors);
  BmpEncoderPut32(out, colors);
}

bool IsBmpSourceAllowed(int width, int height, int bitsPerPixel, const unsigned char* pixels) {
  // The size is checked as if for 32 bits whatever the real depth, so grey and 24-bit sources get
  // the same size limit as 32-bit ones.
  return pixels && (bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32) &&
         IsImageSizeAllowed(width, height, 32);
}

void BmpSourceRgb(const unsigned char* pixel, int bitsPerPixel, unsigned char rgb[3]) {
  if (bitsPerPixel == 8) {
    rgb[0] = rgb[1] = rgb[2] = pixel[0];
  } else {
    rgb[0] = pixel[0];
    rgb[1] = pixel[1];
    rgb[2] = pixel[2];
  }
}

std::vector<unsigned char> EncodeBmp24(int width, int height, int bitsPerPixel, const unsigned char* pixels,
                                       std::uint32_t pixelsPerMeter, const unsigned char* colorTable,
                                       int colorTableCount) {
  if (!IsBmpSourceAllowed(width, height, bitsPerPixel, pixels) || colorTableCount < 0 || colorTableCount > 256 ||
      (colorTableCount > 0 && !colorTable)) {
    return {};
  }
  const std::size_t step = static_cast<std::size_t>(bitsPerPixel / 8);
  // Rounds the row up to a multiple of 4 bytes. Width 3 is 72 bits: 71 / 32 = 2, times 4 plus 4
  // gives 12, so 9 bytes of pixels and 3 of fill. Width 4 also gives 12, with no fill.
  const std::size_t stride = (static_cast<std::size_t>(width) * 24 - 1) / 32 * 4 + 4;
  std::vector<unsigned char> out;
  out.reserve(54 + static_cast<std::size_t>(colorTableCount) * 4 + stride * static_cast<std::size_t>(height));
  const std::uint32_t count = colorTable ? static_cast<std::uint32_t>(colorTableCount) : 0;
  // The colour count is written as 0 even with a table, since the pixels hold direct colours. The
  // offset leads readers past it: two entries put the pixels at 62.
  AppendBmpHeaders(out, width, height, 24, 54 + 4 * count, 0, stride, pixelsPerMeter);
  if (count > 0) out.insert(out.end(), colorTable, colorTable + count * 4);
  for (int row = height - 1; row >= 0; --row) {
    const unsigned char* in = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * step;
    for (int x = 0; x < width; ++x, in += step) {
      unsigned char rgb[3];
      BmpSourceRgb(in, bitsPerPixel, rgb);
      out.insert(out.end(), {rgb[2], rgb[1], rgb[0]});
    }
    // Fills the row to stride with zeros; for width 4 this adds nothing.
    out.resize(out.size() + stride - static_cast<std::size_t>(width) * 3, 0);
  }
  return out;
}
