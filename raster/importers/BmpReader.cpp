/*
 * Reads plain, masked or run-length coded bitmaps into separate red, green, blue and optional
 * alpha planes. BmpReadStream sets the order: both headers, their check against the stream's
 * length, then masks or palette into a layout, and last the pixels, which that layout turns into
 * colours. The picture is not touched until the headers, tables and length checks have passed; a
 * failure after that leaves it partly filled. The reading functions return true on failure and
 * false on success, and most failures print their reason to standard output.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/image/ImageLimits.h"
#include "base/image/PictureReadCancel.h"
#include "raster/importers/CDW_ImageBmp.h"

namespace {

constexpr std::uint16_t kBmpReaderMagic = 16973;  // "BM" read as one big-endian number
constexpr std::uint32_t kBmpReaderHeader1Size = 14;
constexpr std::uint32_t kBmpReaderInfoSize = 40;
// Headers from 40 to 124 bytes are accepted; their first 40 bytes share one layout, which is what
// BmpHeader2Read reads.
constexpr std::uint32_t kBmpReaderLargestInfoSize = 124;
// Compression codes of the info header.
constexpr std::uint32_t kBmpReaderPlain = 0;
constexpr std::uint32_t kBmpReaderRle8 = 1;
constexpr std::uint32_t kBmpReaderRle4 = 2;
constexpr std::uint32_t kBmpReaderBitFields = 3;
constexpr std::uint32_t kBmpReaderAlphaBitFields = 6;
// Pixels a byte of run-length data may stand for at most, rows and moves skipped included.
constexpr std::int64_t kBmpReaderRunLengthSpan = 2048;

// Prints and returns, in spite of its wording; the caller still has to return true itself.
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
  // A result of -1 later fails the offset check in BmpReaderHeadersRefused, so callers need no
  // test of their own.
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file);
  if (std::fseek(file, here, SEEK_SET) != 0) return -1;
  return length;
}

bool BmpReaderIndexed(int bitsPerPixel) { return bitsPerPixel <= 8; }

// One colour mask: where its bits start and how many there are.
struct BmpReaderChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // Finds the lowest set bit and the run of set bits from there: 0x03E0 gives shift 5 and 5 bits.
  explicit BmpReaderChannel(std::uint32_t m = 0) : mask(m) {
    // A zero mask has no set bit for the first loop to stop at; it stays at 0 bits, which marks an
    // absent channel.
    if (mask == 0) return;
    while (((mask >> shift) & 1u) == 0) ++shift;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u) != 0) ++bits;
  }
  // The channel's value of a pixel as 8 bits: fewer bits are repeated to fill them, so that the
  // largest value is 255; more bits keep their top 8.
  unsigned char Of(std::uint32_t pixel) const {
    // Needed for the loop below too, which would not advance with steps of 0 bits.
    if (bits == 0) return 0;
    const std::uint32_t value = (pixel & mask) >> shift;
    // For example a 10-bit 1023 becomes 1023 >> 2 = 255.
    if (bits >= 8) return static_cast<unsigned char>(value >> (bits - 8));
    std::uint32_t out = 0;
    // Copies of the value are laid end to end from the top bit down, the last one cut off. With 5
    // bits, 22 gives 22 << 3 = 176 and then 22 >> 2 = 5, together 181; a single set bit is
    // repeated eight times to 255.
    for (int at = 8 - bits; at > -bits; at -= bits) out |= at >= 0 ? value << at : value >> -at;
    return static_cast<unsigned char>(out);
  }
};

// How the pixels of a file become colours.
struct BmpReaderLayout {
  int bitsPerPixel = 0;
  std::uint32_t compression = 0;
  std::vector<unsigned char> table;  // B, G, R, A entries
  // Stays 0 for 16, 24 and 32 bits, where no table is read even if the header gives a colour
  // count.
  std::uint32_t entries = 0;
  // Used for 16- and 32-bit pixels. An alpha channel with at least one bit is what makes the
  // picture get an alpha plane.
  BmpReaderChannel red, green, blue, alpha;
};

// Checks the headers against each other and the file's length; prints why on failure.
bool BmpReaderHeadersRefused(const TDW_BmpHeader1& header1, const TDW_BmpHeader2& header2, long fileLength,
                             std::uint64_t tableEnd) {
  // The lower bound makes sure that the 40 bytes already read all belong to the info header; the
  // 12-byte variant is refused.
  if (header2.size < kBmpReaderInfoSize || header2.size > kBmpReaderLargestInfoSize) {
    BmpReaderRefuse("Unsupported info header size = ", static_cast<long>(header2.size));
    return true;
  }
  // A negative height is allowed and means rows stored top-down. INT32_MIN is refused because it
  // has no positive counterpart in 32 bits.
  if (header2.width <= 0 || header2.height == 0 || header2.height == INT32_MIN ||
      !IsImageSizeAllowed(header2.width, std::abs(static_cast<std::int64_t>(header2.height)), 32)) {
    BmpReaderRefuse("Unsupported picture size, width = ", static_cast<long>(header2.width));
    return true;
  }
  const int depth = header2.bitsPerPixel;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) {
    BmpReaderFatal("BMP_READ", "");
    std::printf("  Unrecognized value of BITSPERPIXEL = %d\n", depth);
    return true;
  }
  const std::uint32_t c = header2.compression;
  // Plain storage goes with each accepted depth, a run-length code with exactly one, and colour
  // masks with 16 or 32 bits. Later steps rely on this: a file never has both masks and a palette.
  const bool fits = c == kBmpReaderPlain || (c == kBmpReaderRle8 && depth == 8) ||
                    (c == kBmpReaderRle4 && depth == 4) || ((c == kBmpReaderBitFields || c == kBmpReaderAlphaBitFields) && (depth == 16 || depth == 32));
  if (!fits) {
    BmpReaderRefuse("Unsupported compression for this depth, COMPRESSION = ", static_cast<long>(c));
    return true;
  }
  // Run-length rows always run bottom-up.
  if ((c == kBmpReaderRle8 || c == kBmpReaderRle4) && header2.height < 0) {
    BmpReaderRefuse("Run-length coded bitmaps cannot be stored top-down, HEIGHT = ", static_cast<long>(header2.height));
    return true;
  }
  if (BmpReaderIndexed(depth) && header2.colorsUsed > 256) {
    BmpReaderRefuse("Too many palette colors, COLORSUSED = ", static_cast<long>(header2.colorsUsed));
    return true;
  }
  // The pixels may not start inside the headers, masks or palette. An offset equal to the length
  // passes and leaves 0 pixel bytes for the later length checks to judge.
  if (header1.offset < tableEnd || static_cast<std::int64_t>(header1.offset) > fileLength) {
    BmpReaderRefuse("The pixel data offset lies outside the file, OFFSET = ", static_cast<long>(header1.offset));
    return true;
  }
  return false;
}

const char* BmpReaderStage(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return "BMP_01_DATA_READ";
    case 4: return "BMP_04_DATA_READ";
    case 8: return "BMP_08_DATA_READ";
    case 16: return "BMP_16_DATA_READ";
    case 24: return "BMP_24_DATA_READ";
    default: return "BMP_32_DATA_READ";
  }
}

void BmpReaderPixelMissing(int bitsPerPixel, int byteInRow, int row) {
  const char* stage = BmpReaderStage(bitsPerPixel);
  BmpReaderFatal(stage, "");
  // Three bytes make a pixel here, so byte 7 of a row is reported as G of pixel 2.
  if (bitsPerPixel == 24) {
    static const char* const kChannels[3] = {"B", "G", "R"};
    std::printf("  Failed reading %s for pixel (%d,%d).\n", kChannels[byteInRow % 3], byteInRow / 3, row);
  } else {
    // Names the first pixel that the missing byte holds: at 4 bits byte 3 gives column 6, at 16
    // bits byte 5 gives column 2.
    const int column = bitsPerPixel >= 8 ? byteInRow / (bitsPerPixel / 8) : byteInRow * (8 / bitsPerPixel);
    std::printf("  Failed reading R for pixel (%d,%d).\n", column, row);
  }
  std::printf("\nBMP_READ: Fatal error!\n  %s failed.\n", stage);
}

// The colour of a table index into the planes at i; indices beyond the table stay black.
void BmpReaderPutIndex(TDW_BmpPicture& picture, const BmpReaderLayout& layout, std::size_t i, unsigned index) {
  // Relies on the planes being filled with 0 before any index is put.
  if (index >= layout.entries) return;
  picture.blue[i] = layout.table[index * 4];
  picture.green[i] = layout.table[index * 4 + 1];
  picture.red[i] = layout.table[index * 4 + 2];
}

// One stored row (fill excluded) into the planes from index first on.
void BmpReaderConvertRow(const unsigned char* line, std::size_t width, TDW_BmpPicture& picture,
                         const BmpReaderLayout& layout, std::size_t first) {
  const int depth = layout.bitsPerPixel;
  for (std::size_t x = 0; x < width; ++x) {
    const std::size_t i = first + x;
    if (BmpReaderIndexed(depth)) {
      // The first pixel sits in the most significant bits of its byte.
      const std::size_t bit = x * static_cast<std::size_t>(depth);
      const unsigned byte = line[bit / 8];
      // Shifts the pixel down to the lowest bits and masks off its neighbours. At 4 bits, pixel 3
      // starts at bit 12, so it is in byte 1 with a shift of 8 - 4 - 4 = 0: the low half of that
      // byte.
      const unsigned index = (byte >> (8 - depth - static_cast<int>(bit % 8))) & ((1u << depth) - 1u);
      BmpReaderPutIndex(picture, layout, i, index);
    } else if (depth == 24) {
      picture.blue[i] = line[x * 3];
      picture.green[i] = line[x * 3 + 1];
      picture.red[i] = line[x * 3 + 2];
    } else {
      std::uint32_t pixel = 0;
      const std::size_t bytes = static_cast<std::size_t>(depth / 8);
      // Pixels are stored low byte first; putting them together bytewise gives the same number on
      // any host, which the masks need.
      for (std::size_t b = 0; b < bytes; ++b) pixel |= static_cast<std::uint32_t>(line[x * bytes + b]) << (8 * b);
      picture.red[i] = layout.red.Of(pixel);
      picture.green[i] = layout.green.Of(pixel);
      picture.blue[i] = layout.blue.Of(pixel);
      if (!picture.alpha.empty()) picture.alpha[i] = layout.alpha.Of(pixel);
    }
  }
}

// Reads |height| stored rows from the stream's position into the planes. The caller has made sure
// the stream holds every pixel byte.
bool BmpReaderRows(std::FILE* file, TDW_BmpPicture& picture, const BmpReaderLayout& layout, std::int64_t available) {
  const auto width = static_cast<std::size_t>(picture.width);
  // Rows are counted without the sign of the height; they go into the planes in stored order,
  // whichever direction that is.
  const auto rows = static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(picture.height)));
  const std::size_t pixelBytes = (width * static_cast<std::size_t>(layout.bitsPerPixel) + 7) / 8;
  // Rows are filled up to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and a stride of
  // 16.
  const std::size_t stride = (pixelBytes + 3) / 4 * 4;
  std::vector<unsigned char> line(stride);
  for (std::size_t row = 0; row < rows; ++row) {
    // A cancelled read looks like a failed one to the caller, with the rows read so far left in
    // the planes.
    if (kolt_picture_cancel::Requested()) return true;  // true: not read
    // The last row may come without its fill bytes, so no more is asked for than the stream still
    // holds.
    const std::size_t want = std::min<std::int64_t>(static_cast<std::int64_t>(stride), available);
    const std::size_t got = std::fread(line.data(), 1, want, file);
    available -= static_cast<std::int64_t>(got);
    // Missing pixel bytes end the read, while missing fill bytes further down only print a
    // warning, since the row itself is complete.
    if (got < pixelBytes) {
      BmpReaderPixelMissing(layout.bitsPerPixel, static_cast<int>(got), static_cast<int>(row));
      return true;
    }
    if (got < stride) {
      std::printf("\n%s - Warning!\n", BmpReaderStage(layout.bitsPerPixel));
      std::printf("  Failed while reading padding character %d\n  of total %d characters\n  at the end of line %d\n\n"
                  "  This is a minor error.\n",
                  static_cast<int>(got - pixelBytes), static_cast<int>(stride - pixelBytes), static_cast<int>(row));
    }
    BmpReaderConvertRow(line.data(), width, picture, layout, row * width);
  }
  return false;
}

// Decodes run-length coded 8- or 4-bit data (the whole rest of the stream) into the planes.
// Pixels the codes skip take entry 0 of the table, as where the data end before the end code.
bool BmpReaderRunLength(std::FILE* file, TDW_BmpPicture& picture, const BmpReaderLayout& layout,
                        std::int64_t available) {
  const auto width = static_cast<std::size_t>(picture.width);
  // No absolute value is needed: the header check refuses run-length data with a negative height.
  const auto rows = static_cast<std::size_t>(picture.height);
  std::vector<unsigned char> data(static_cast<std::size_t>(available));
  if (std::fread(data.data(), 1, data.size(), file) != data.size()) {
    BmpReaderFatal("BMP_RLE_DATA_READ", "  The run-length coded pixels could not be read.\n");
    return true;
  }
  // Indices are collected first and turned into colours at the end, so pixels that no code reaches
  // keep index 0 and still get a table colour.
  std::vector<unsigned char> indices(width * rows, 0);
  const bool four = layout.compression == kBmpReaderRle4;
  std::size_t at = 0, x = 0, y = 0;
  auto put = [&](unsigned index) {
    // Pixels beyond the row's end are dropped and do not wrap into the next row; x still counts
    // on, until an end of row code sets it back to 0.
    if (x < width && y < rows) indices[y * width + x] = static_cast<unsigned char>(index);
    ++x;
  };
  // Returns true so that a caller can print the reason and fail in one statement.
  const auto damaged = [](const char* what) {
    BmpReaderFatal("BMP_RLE_DATA_READ", "");
    std::printf("  %s\n", what);
    return true;
  };
  // Codes come in pairs of bytes, so a single byte left at the end is ignored. Passing the top row
  // ends the loop as well, with or without an end code.
  while (at + 1 < data.size() && y < rows) {
    const unsigned count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      // A run: one index repeated, or for 4 bits two indices taking turns.
      for (unsigned n = 0; n < count; ++n) put(four ? (n % 2 == 0 ? value >> 4 : value & 15u) : value);
      // At 4 bits a count of 5 with value 0x12 gives the indices 1, 2, 1, 2, 1.
      continue;
    }
    if (value == 0) {  // end of the row
      x = 0;
      ++y;
    } else if (value == 1) {  // end of the bitmap
      break;
    } else if (value == 2) {  // a move right and up
      if (at + 1 >= data.size()) return damaged("A move ends before its offsets.");
      // The move is relative to the current position and x is not reset; a move beyond the last
      // row simply ends the loop.
      x += data[at];
      y += data[at + 1];
      at += 2;
    } else {  // value stored indices, filled to a 16-bit boundary
      // Here value is at least 3, as 0, 1 and 2 are the codes above. Five 4-bit indices take (5 +
      // 1) / 2 = 3 bytes.
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      // Must come before the loop, which reads the data without checking again.
      if (at + bytes > data.size()) return damaged("Stored pixels run past the end of the file.");
      for (unsigned n = 0; n < value; ++n) {
        const unsigned byte = data[at + (four ? n / 2 : n)];
        put(four ? (n % 2 == 0 ? byte >> 4 : byte & 15u) : byte);
      }
      // An odd byte count is followed by one fill byte, so 3 bytes advance by 4. If that last fill
      // byte is absent, the position passes the end and the loop stops.
      at += (bytes + 1) / 2 * 2;
    }
  }
  for (std::size_t i = 0; i < indices.size(); ++i) BmpReaderPutIndex(picture, layout, i, indices[i]);
  return false;
}

}  // namespace

bool BmpReadUInt16(std::FILE* file, std::uint16_t& value) {
  unsigned char bytes[2];
  if (std::fread(bytes, 1, 2, file) != 2) return true;
  // Built from single bytes, low one first, so the host's byte order plays no part. On failure the
  // value keeps what it had.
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
  // The calls must stay in file order, as each takes the next bytes of the 14; the first failure
  // skips the rest.
  return BmpReadUInt16(file, header.type) || BmpReadUInt32(file, header.fileSize) ||
         BmpReadUInt16(file, header.reserved1) || BmpReadUInt16(file, header.reserved2) ||
         BmpReadUInt32(file, header.offset);
}

bool BmpHeader2Read(std::FILE* file, TDW_BmpHeader2& header) {
  // Start at 0 because they are copied into the header even when reading stops early.
  std::uint32_t width = 0, height = 0, horizontal = 0, vertical = 0;
  const bool failed = BmpReadUInt32(file, header.size) || BmpReadUInt32(file, width) || BmpReadUInt32(file, height) ||
                      BmpReadUInt16(file, header.planes) || BmpReadUInt16(file, header.bitsPerPixel) ||
                      BmpReadUInt32(file, header.compression) || BmpReadUInt32(file, header.imageSize) ||
                      BmpReadUInt32(file, horizontal) || BmpReadUInt32(file, vertical) ||
                      BmpReadUInt32(file, header.colorsUsed) || BmpReadUInt32(file, header.colorsImportant);
  // The file's 32 bits are reinterpreted as signed here, which is how a top-down height becomes
  // negative.
  header.width = static_cast<std::int32_t>(width);
  header.height = static_cast<std::int32_t>(height);
  header.horizontalPixelsPerMetre = static_cast<std::int32_t>(horizontal);
  header.verticalPixelsPerMetre = static_cast<std::int32_t>(vertical);
  return failed;
}

bool BmpPaletteRead(std::FILE* file, int count, unsigned char* blue, unsigned char* green, unsigned char* red,
                    unsigned char* alpha) {
  // The order of this array is the order of the four bytes in a file entry. Each plane needs room
  // for count values; on failure the entries before the cut are already written.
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

// The stream must be seekable and stand at its start, since the masks, palette and pixels are
// found by absolute offsets. It is left open, at no particular position.
bool BmpReadStream(std::FILE* file, TDW_BmpPicture& picture) {
  TDW_BmpHeader1 header1;
  if (BmpHeader1Read(file, header1)) {
    BmpReaderFatal("BMP_READ", "  BMP_HEADER1_READ failed.\n");
    return true;
  }
  // The two bytes were read low byte first, so "BM" arrives as 0x4D42; swapped it is 0x424D, or
  // 16973.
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
  BmpReaderLayout layout;
  layout.bitsPerPixel = header2.bitsPerPixel;
  layout.compression = header2.compression;
  const bool masked = header2.compression == kBmpReaderBitFields || header2.compression == kBmpReaderAlphaBitFields;
  // The colour masks sit in the longer headers, or right after the short one.
  const int maskCount = header2.compression == kBmpReaderAlphaBitFields ? 4 : 3;
  // With the 40-byte header, three masks add 12 bytes and four add 16 before the table end. In a
  // longer header they are already counted in its size.
  const std::uint32_t masksAfterHeader = masked && header2.size == kBmpReaderInfoSize ? 4u * maskCount : 0u;
  // An indexed file without a count carries the full table.
  if (BmpReaderIndexed(header2.bitsPerPixel)) {
    // Runs before the depth is checked. An indexed depth is at most 8, so the shift gives 256
    // entries at most, and a depth such as 5 is refused a few steps later.
    layout.entries = header2.colorsUsed != 0 ? header2.colorsUsed : 1u << header2.bitsPerPixel;
  }
  // Summed in 64 bits so that a huge colour count cannot wrap round to a small offset. An 8-bit
  // file with a 40-byte header and a full table gives 14 + 40 + 4 * 256 = 1078.
  const std::uint64_t tableEnd = std::uint64_t{kBmpReaderHeader1Size} + header2.size + masksAfterHeader +
                                 std::uint64_t{4} * layout.entries;
  const long fileLength = BmpReaderStreamLength(file);
  if (BmpReaderHeadersRefused(header1, header2, fileLength, tableEnd)) return true;

  if (masked) {
    std::uint32_t masks[4] = {0, 0, 0, 0};
    // A longer header may hold fewer than four masks: 52 bytes leave room for (52 - 40) / 4 = 3,
    // and from 56 on the fourth, alpha, is read too, even with compression code 3.
    const int available = header2.size == kBmpReaderInfoSize ? maskCount
                          : static_cast<int>(std::min<std::uint32_t>(4, (header2.size - kBmpReaderInfoSize) / 4));
    // One offset, 54, serves both cases: right after the short header or just past the first 40
    // bytes of a longer one.
    if (std::fseek(file, static_cast<long>(kBmpReaderHeader1Size + kBmpReaderInfoSize), SEEK_SET) != 0) return true;
    for (int i = 0; i < available; ++i) {
      if (BmpReadUInt32(file, masks[i])) {
        BmpReaderFatal("BMP_READ", "  BMP_MASKS_READ failed.\n");
        return true;
      }
    }
    layout.red = BmpReaderChannel(masks[0]);
    layout.green = BmpReaderChannel(masks[1]);
    layout.blue = BmpReaderChannel(masks[2]);
    layout.alpha = BmpReaderChannel(masks[3]);
  } else if (header2.bitsPerPixel == 16) {
    // Plain 16-bit pixels have 5 bits per colour; the top bit is not used and no alpha plane
    // results.
    layout.red = BmpReaderChannel(0x7C00);
    layout.green = BmpReaderChannel(0x03E0);
    layout.blue = BmpReaderChannel(0x001F);
  } else if (header2.bitsPerPixel == 32) {
    // The fourth byte of a plain 32-bit pixel carries nothing.
    layout.red = BmpReaderChannel(0x00FF0000);
    layout.green = BmpReaderChannel(0x0000FF00);
    layout.blue = BmpReaderChannel(0x000000FF);
  }

  if (layout.entries > 0) {
    layout.table.assign(static_cast<std::size_t>(layout.entries) * 4, 0);
    // BmpPaletteRead fills separate planes, kept here one after another: blue from 0, green from
    // n, red from 2n, alpha from 3n. The loop below interleaves them into the table.
    std::vector<unsigned char> planes(layout.table.size());
    const std::size_t n = layout.entries;
    if (std::fseek(file, static_cast<long>(kBmpReaderHeader1Size + header2.size), SEEK_SET) != 0 ||
        BmpPaletteRead(file, static_cast<int>(n), planes.data(), planes.data() + n, planes.data() + 2 * n,
                       planes.data() + 3 * n)) {
      BmpReaderFatal("BMP_READ", "  BMP_PALETTE_READ failed.\n");
      return true;
    }
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t c = 0; c < 4; ++c) layout.table[i * 4 + c] = planes[c * n + i];
    }
  }
  // Pixels start where the file says: V4 and V5 headers and gaps lie before them.
  if (std::fseek(file, static_cast<long>(header1.offset), SEEK_SET) != 0) return true;
  // Cannot be negative, as the header check refused offsets beyond the stream's length.
  const std::int64_t available = fileLength - static_cast<std::int64_t>(header1.offset);
  const std::int64_t rows = std::abs(static_cast<std::int64_t>(header2.height));
  // Run-length data have no length known beforehand, so they get a coarse test: 1000 x 1000 pixels
  // / 2048 = 488, and fewer than 488 bytes are refused.
  const bool runLength = header2.compression == kBmpReaderRle8 || header2.compression == kBmpReaderRle4;
  if (!runLength) {
    // In 64 bits, since width times depth can exceed 32. The test below asks for whole strides
    // except for the last row, whose fill bytes may be absent.
    const std::int64_t pixelBytes = (std::int64_t{header2.width} * header2.bitsPerPixel + 7) / 8;
    const std::int64_t stride = (pixelBytes + 3) / 4 * 4;
    // Checked before the planes are allocated: a short file never makes large planes.
    if (available < stride * (rows - 1) + pixelBytes) {
      // Finds the first missing pixel for the message. With a stride of 8, 6 pixel bytes and 23
      // bytes present, row 2 breaks off at byte 7, inside its fill, so row 3, byte 0 is reported.
      const std::int64_t row = available / stride;
      const std::int64_t inRow = available % stride;
      // Rows lost after a cut inside fill bytes are missing pixels as well.
      const bool inFill = inRow >= pixelBytes;
      BmpReaderPixelMissing(header2.bitsPerPixel, inFill ? 0 : static_cast<int>(inRow),
                            static_cast<int>(inFill ? row + 1 : row));
      return true;
    }
  } else if (rows * header2.width / kBmpReaderRunLengthSpan > std::max<std::int64_t>(available, 1)) {
    // A code makes at most 255 pixels of two bytes: a file far too short for its size is damaged,
    // and never makes large planes.
    BmpReaderFatal("BMP_RLE_DATA_READ", "  The run-length coded pixels are too few for the picture size.\n");
    return true;
  }
  picture.width = header2.width;
  // The sign is kept because the planes hold rows as stored: a positive height means that the
  // bottom row comes first.
  picture.height = header2.height;
  picture.bitsPerPixel = header2.bitsPerPixel;
  picture.horizontalPixelsPerMetre = header2.horizontalPixelsPerMetre;
  picture.verticalPixelsPerMetre = header2.verticalPixelsPerMetre;
  const auto planeSize = static_cast<std::size_t>(rows * header2.width);
  picture.red.assign(planeSize, 0);
  picture.green.assign(planeSize, 0);
  picture.blue.assign(planeSize, 0);
  picture.alpha.clear();
  // Without alpha bits the plane stays empty, which BmpReaderConvertRow takes as the sign to skip
  // it.
  if (layout.alpha.bits > 0) picture.alpha.assign(planeSize, 255);
  // Both readers go on from the pixel offset set above, so nothing may move the stream in between.
  if (runLength) return BmpReaderRunLength(file, picture, layout, available);
  return BmpReaderRows(file, picture, layout, available);
}

bool BmpRead(const char* path, TDW_BmpPicture& picture) {
  // A null path is reported like a file that cannot be opened.
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) {
    std::printf("\nBMP_READ - Fatal error!\n  Could not open the input file.\n");
    return true;
  }
  const bool failed = BmpReadStream(file, picture);
  // Closed after success and failure alike, as BmpReadStream leaves the stream open.
  std::fclose(file);
  return failed;
}
