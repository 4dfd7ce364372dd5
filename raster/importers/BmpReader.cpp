#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/image/ImageLimits.h"
#include "raster/importers/CDW_ImageBmp.h"

namespace {

constexpr std::uint16_t kBmpReaderMagic = 16973;  // "BM" read as one big-endian number
constexpr std::uint32_t kBmpReaderHeader1Size = 14;
constexpr std::uint32_t kBmpReaderInfoSize = 40;
constexpr std::uint32_t kBmpReaderLargestInfoSize = 124;

void BmpReaderFatal(const char* where, const char* what) {
  std::printf("\n%s: Fatal error!\n%s", where, what);
}

void BmpReaderRefuse(const char* reason, long value) {
  BmpReaderFatal("BMP_READ", "");
  std::printf("  %s%ld\n", reason, value);
}

// The whole stream's length, or -1.
long BmpReaderStreamLength(std::FILE* file) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file);
  if (std::fseek(file, here, SEEK_SET) != 0) return -1;
  return length;
}

// Checks the headers against each other and the file's length; prints why on failure.
bool BmpReaderHeadersRefused(const TDW_BmpHeader1& header1, const TDW_BmpHeader2& header2, long fileLength,
                             std::uint32_t tableEntries) {
  if (header2.size < kBmpReaderInfoSize || header2.size > kBmpReaderLargestInfoSize) {
    BmpReaderRefuse("Unsupported info header size = ", static_cast<long>(header2.size));
    return true;
  }
  if (header2.width <= 0 || header2.height == 0 || header2.height == INT32_MIN ||
      !IsImageSizeAllowed(header2.width, std::abs(static_cast<std::int64_t>(header2.height)), 24)) {
    BmpReaderRefuse("Unsupported picture size, width = ", static_cast<long>(header2.width));
    return true;
  }
  if (header2.bitsPerPixel != 8 && header2.bitsPerPixel != 24) {
    BmpReaderFatal("BMP_READ", "");
    std::printf("  Unrecognized value of BITSPERPIXEL = %d\n", header2.bitsPerPixel);
    return true;
  }
  if (header2.compression != 0) {
    BmpReaderRefuse("Compressed bitmaps are not read, COMPRESSION = ", static_cast<long>(header2.compression));
    return true;
  }
  if (header2.bitsPerPixel == 8 && header2.colorsUsed > 256) {
    BmpReaderRefuse("Too many palette colors, COLORSUSED = ", static_cast<long>(header2.colorsUsed));
    return true;
  }
  const std::uint64_t tableEnd = std::uint64_t{kBmpReaderHeader1Size} + header2.size + std::uint64_t{4} * tableEntries;
  if (header1.offset < tableEnd || static_cast<std::int64_t>(header1.offset) > fileLength) {
    BmpReaderRefuse("The pixel data offset lies outside the file, OFFSET = ", static_cast<long>(header1.offset));
    return true;
  }
  return false;
}

void BmpReaderPixelMissing(int bitsPerPixel, int byteInRow, int row) {
  if (bitsPerPixel == 24) {
    static const char* const kChannels[3] = {"B", "G", "R"};
    BmpReaderFatal("BMP_24_DATA_READ", "");
    std::printf("  Failed reading %s for pixel (%d,%d).\n", kChannels[byteInRow % 3], byteInRow / 3, row);
    BmpReaderFatal("BMP_READ", "  BMP_24_DATA_READ failed.\n");
  } else {
    BmpReaderFatal("BMP_08_DATA_READ", "");
    std::printf("  Failed reading R for pixel (%d,%d).\n", byteInRow, row);
    BmpReaderFatal("BMP_READ", "  BMP_08_DATA_READ failed.\n");
  }
}

// Reads |height| rows of pixels from the stream's position into the planes, through the colour
// table for 8 bits. The caller has made sure the stream holds every pixel byte.
bool BmpReaderRows(std::FILE* file, TDW_BmpPicture& picture, const unsigned char* table, std::uint32_t entries,
                   std::int64_t available) {
  const auto width = static_cast<std::size_t>(picture.width);
  const auto rows = static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(picture.height)));
  const std::size_t pixelBytes = width * static_cast<std::size_t>(picture.bitsPerPixel / 8);
  const std::size_t stride = (pixelBytes + 3) / 4 * 4;
  std::vector<unsigned char> line(stride);
  for (std::size_t row = 0; row < rows; ++row) {
    const std::size_t want = std::min<std::int64_t>(static_cast<std::int64_t>(stride), available);
    const std::size_t got = std::fread(line.data(), 1, want, file);
    available -= static_cast<std::int64_t>(got);
    if (got < pixelBytes) {
      BmpReaderPixelMissing(picture.bitsPerPixel, static_cast<int>(got), static_cast<int>(row));
      return true;
    }
    if (got < stride) {
      std::printf("\n%s - Warning!\n", picture.bitsPerPixel == 24 ? "BMP_24_DATA_READ" : "BMP_08_DATA_READ");
      std::printf("  Failed while reading padding character %d\n  of total %d characters\n  at the end of line %d\n\n"
                  "  This is a minor error.\n",
                  static_cast<int>(got - pixelBytes), static_cast<int>(stride - pixelBytes), static_cast<int>(row));
    }
    unsigned char* red = picture.red.data() + row * width;
    unsigned char* green = picture.green.data() + row * width;
    unsigned char* blue = picture.blue.data() + row * width;
    for (std::size_t x = 0; x < width; ++x) {
      if (picture.bitsPerPixel == 24) {
        blue[x] = line[x * 3];
        green[x] = line[x * 3 + 1];
        red[x] = line[x * 3 + 2];
      } else if (line[x] < entries) {
        blue[x] = table[line[x] * 4];
        green[x] = table[line[x] * 4 + 1];
        red[x] = table[line[x] * 4 + 2];
      }  // indices beyond the table stay black
    }
  }
  return false;
}

}  // namespace

bool BmpReadUInt16(std::FILE* file, std::uint16_t& value) {
  unsigned char bytes[2];
  if (std::fread(bytes, 1, 2, file) != 2) return true;
  value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  return false;
}

bool BmpReadUInt32(std::FILE* file, std::uint32_t& value) {
  std::uint16_t low = 0, high = 0;
  if (BmpReadUInt16(file, low) || BmpReadUInt16(file, high)) return true;
  value = static_cast<std::uint32_t>(low) | static_cast<std::uint32_t>(high) << 16;
  return false;
}

bool BmpHeader1Read(std::FILE* file, TDW_BmpHeader1& header) {
  return BmpReadUInt16(file, header.type) || BmpReadUInt32(file, header.fileSize) ||
         BmpReadUInt16(file, header.reserved1) || BmpReadUInt16(file, header.reserved2) ||
         BmpReadUInt32(file, header.offset);
}

bool BmpHeader2Read(std::FILE* file, TDW_BmpHeader2& header) {
  std::uint32_t width = 0, height = 0, horizontal = 0, vertical = 0;
  const bool failed = BmpReadUInt32(file, header.size) || BmpReadUInt32(file, width) || BmpReadUInt32(file, height) ||
                      BmpReadUInt16(file, header.planes) || BmpReadUInt16(file, header.bitsPerPixel) ||
                      BmpReadUInt32(file, header.compression) || BmpReadUInt32(file, header.imageSize) ||
                      BmpReadUInt32(file, horizontal) || BmpReadUInt32(file, vertical) ||
                      BmpReadUInt32(file, header.colorsUsed) || BmpReadUInt32(file, header.colorsImportant);
  header.width = static_cast<std::int32_t>(width);
  header.height = static_cast<std::int32_t>(height);
  header.horizontalPixelsPerMetre = static_cast<std::int32_t>(horizontal);
  header.verticalPixelsPerMetre = static_cast<std::int32_t>(vertical);
  return failed;
}

bool BmpPaletteRead(std::FILE* file, int count, unsigned char* blue, unsigned char* green, unsigned char* red,
                    unsigned char* alpha) {
  unsigned char* const planes[4] = {blue, green, red, alpha};
  static const char* const kNames[4] = {"B", "G", "R", "A"};
  for (int entry = 0; entry < count; ++entry) {
    for (int channel = 0; channel < 4; ++channel) {
      const int byte = std::fgetc(file);
      if (byte == EOF) {
        BmpReaderFatal("BMP_PALETTE_READ", "");
        std::printf("  Failed reading %s for palette color %d.\n", kNames[channel], entry);
        return true;
      }
      planes[channel][entry] = static_cast<unsigned char>(byte);
    }
  }
  return false;
}

bool BmpReadStream(std::FILE* file, TDW_BmpPicture& picture) {
  TDW_BmpHeader1 header1;
  if (BmpHeader1Read(file, header1)) {
    BmpReaderFatal("BMP_READ", "  BMP_HEADER1_READ failed.\n");
    return true;
  }
  const auto magic = static_cast<std::uint16_t>(header1.type >> 8 | (header1.type & 0xFF) << 8);
  if (magic != kBmpReaderMagic) {
    BmpReaderFatal("BMP_READ", "  The file's internal magic number is not \"BM\".\n");
    std::printf("  with the numeric value %d\n\n  Instead, it is \"%c%c\".\n  with the numeric value %d\n\n"
                "  (Perhaps you need to reverse the byte swapping option!)\n",
                kBmpReaderMagic, header1.type & 0xFF, header1.type >> 8, magic);
    return true;
  }
  TDW_BmpHeader2 header2;
  if (BmpHeader2Read(file, header2)) {
    BmpReaderFatal("BMP_READ", "  BMP_HEADER2_READ failed.\n");
    return true;
  }
  // An 8-bit file without a count carries the full table.
  std::uint32_t entries = header2.colorsUsed;
  if (header2.bitsPerPixel == 8 && entries == 0) entries = 256;
  if (header2.bitsPerPixel != 8) entries = header2.colorsUsed;
  const long fileLength = BmpReaderStreamLength(file);
  if (BmpReaderHeadersRefused(header1, header2, fileLength, entries)) return true;

  std::vector<unsigned char> table(static_cast<std::size_t>(header2.bitsPerPixel == 8 ? entries : 0) * 4);
  if (!table.empty()) {
    std::vector<unsigned char> planes(table.size());
    const std::size_t n = entries;
    if (std::fseek(file, static_cast<long>(kBmpReaderHeader1Size + header2.size), SEEK_SET) != 0 ||
        BmpPaletteRead(file, static_cast<int>(n), planes.data(), planes.data() + n, planes.data() + 2 * n,
                       planes.data() + 3 * n)) {
      BmpReaderFatal("BMP_READ", "  BMP_PALETTE_READ failed.\n");
      return true;
    }
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t c = 0; c < 4; ++c) table[i * 4 + c] = planes[c * n + i];
    }
  }
  // Pixels start where the file says: V4 and V5 headers and gaps lie before them.
  if (std::fseek(file, static_cast<long>(header1.offset), SEEK_SET) != 0) return true;
  const std::int64_t available = fileLength - static_cast<std::int64_t>(header1.offset);
  const std::int64_t rows = std::abs(static_cast<std::int64_t>(header2.height));
  const std::int64_t pixelBytes = std::int64_t{header2.width} * (header2.bitsPerPixel / 8);
  const std::int64_t stride = (pixelBytes + 3) / 4 * 4;
  // Checked before the planes are allocated: a short file never makes large planes.
  if (available < stride * (rows - 1) + pixelBytes) {
    const std::int64_t row = available / stride;
    const std::int64_t inRow = available % stride;
    // Rows lost after a cut inside fill bytes are missing pixels as well.
    const bool inFill = inRow >= pixelBytes;
    BmpReaderPixelMissing(header2.bitsPerPixel, inFill ? 0 : static_cast<int>(inRow),
                          static_cast<int>(inFill ? row + 1 : row));
    return true;
  }
  picture.width = header2.width;
  picture.height = header2.height;
  picture.bitsPerPixel = header2.bitsPerPixel;
  picture.horizontalPixelsPerMetre = header2.horizontalPixelsPerMetre;
  picture.verticalPixelsPerMetre = header2.verticalPixelsPerMetre;
  const auto planeSize = static_cast<std::size_t>(rows * header2.width);
  picture.red.assign(planeSize, 0);
  picture.green.assign(planeSize, 0);
  picture.blue.assign(planeSize, 0);
  return BmpReaderRows(file, picture, table.data(), entries, available);
}

bool BmpRead(const char* path, TDW_BmpPicture& picture) {
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) {
    std::printf("\nBMP_READ - Fatal error!\n  Could not open the input file.\n");
    return true;
  }
  const bool failed = BmpReadStream(file, picture);
  std::fclose(file);
  return failed;
}
