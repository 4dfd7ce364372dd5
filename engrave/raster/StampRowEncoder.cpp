/*
 * Walks the plane row by row and turns each dot's distance to the nearest unengraved dot into a
 * power byte. EncodeStampRows checks the request and loops over the rows. EncodeStampRow carries a
 * running distance from left to right through NextShoulderDistance, so dots must be visited in
 * column order. A finished row passes through the output's stream, is compressed and joins the job
 * text, which grows across rows while the stream is cleared for each one.
 */
#include "engrave/raster/StampRowEncoder.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "engrave/driver/CDW_KoltQelEngraverCompress.h"

namespace {

bool StampEngraved(const TDW_KoltBitPlane& plane, int x, int y, bool engraveSetBits) {
  // Tested before the polarity, so dots outside the plane count as not engraved even when clear
  // bits are the engraved ones.
  if (x < 0 || y < 0 || x >= plane.width || y >= plane.height) return false;
  // Dot 10 sits in byte 1 of its row, under the mask 0x80 >> 2 = 0x20.
  const bool set = plane.bits[std::size_t(y) * plane.bytesPerRow + (x >> 3)] & (0x80u >> (x & 7));
  return set == engraveSetBits;
}

bool StampColumnEngraved(const TDW_KoltBitPlane& plane, int x, int top, int bottom,
                         bool engraveSetBits) {
  for (int y = top; y <= bottom; ++y)
    if (!StampEngraved(plane, x, y, engraveSetBits)) return false;
  return true;
}

bool StampRowEngraved(const TDW_KoltBitPlane& plane, int y, int left, int right,
                      bool engraveSetBits) {
  for (int x = left; x <= right; ++x)
    if (!StampEngraved(plane, x, y, engraveSetBits)) return false;
  return true;
}

bool StampPlaneUsable(const TDW_KoltBitPlane& plane) {
  if (plane.width < 0 || plane.height < 0) return false;
  if (plane.width == 0 || plane.height == 0) return true;
  return plane.bits && plane.bytesPerRow >= (plane.width + 7) / 8;
}

}  // namespace

int GrowShoulderDistance(const TDW_KoltBitPlane& plane, int, int x, int y, bool engraveSetBits,
                         int candidate) {
  // Relies on the caller having found the rows between these two engraved, so just the top and
  // bottom edges of the larger square remain to be tested.
  const int p = candidate;
  if (StampRowEngraved(plane, y - p, x - p, x + p, engraveSetBits) &&
      StampRowEngraved(plane, y + p, x - p, x + p, engraveSetBits))
    return p + 1;
  return p;
}

int NextShoulderDistance(const TDW_KoltBitPlane& plane, int shoulderWidth, int x, int y,
                         bool engraveSetBits, int previous) {
  // An unengraved left neighbour, or the plane's edge at x = 0, limits the distance to 1.
  if (x == 0 || previous <= 0) return StampEngraved(plane, x, y, engraveSetBits) ? 1 : 0;
  const int p = previous;
  const int r = p - 1;
  // The square of half-side p - 1 around x - 1 holds all but the new column of the one around x.
  if (!StampColumnEngraved(plane, x + r, y - r, y + r, engraveSetBits)) return p - 1;
  // The cap also saves the wider tests: a dot at full shoulder width cannot gain depth.
  if (p >= shoulderWidth) return p;
  if (!StampColumnEngraved(plane, x + p, y - p, y + p, engraveSetBits)) return p;
  return GrowShoulderDistance(plane, shoulderWidth, x, y, engraveSetBits, p);
}

bool EncodeStampRow(const TDW_KoltBitPlane& plane, int shoulderWidth, int power,
                    bool engraveSetBits, int y, TDW_KoltRasterOutput& output, const int* profile) {
  if (shoulderWidth < 1 || !profile || !StampPlaneUsable(plane) || y < 0 || y >= plane.height ||
      output.padding < 0)
    return false;
  output.stream.Clear();
  std::vector<std::uint8_t> row(std::size_t(plane.width) + std::size_t(output.padding), 0);
  int distance = 0;
  for (int x = 0; x < plane.width; ++x) {
    distance = NextShoulderDistance(plane, shoulderWidth, x, y, engraveSetBits, distance);
    if (distance == 0) continue;
    // Maps distances 1 to S onto entries 1 to 15: with S = 20, distance 5 gives 70 / 20 + 1 =
    // entry 4, and distance 20 gives entry 15.
    const long long depth = profile[std::int64_t(distance) * 14 / shoulderWidth + 1];
    row[x] = std::uint8_t(std::clamp(depth * power / 100, 0LL, 255LL));
  }
  output.stream.WriteBytes(row.data(), int(row.size()));

  TDW_CompressedRow compressed;
  const std::int32_t length = std::int32_t(output.stream.GetSize());
  // An empty row cannot be compressed; it goes out as a command of length 0.
  if (length > 0 &&
      !CDW_KoltQelEngraverCompress().Compress(&compressed, output.stream.GetData(), length))
    return false;
  // The text is untouched until compression has succeeded, so a failed row leaves no partial
  // command.
  char command[32];
  std::snprintf(command, sizeof command, "\x1b*b%dW", int(compressed.length));
  output.text += command;
  output.text.append(reinterpret_cast<const char*>(compressed.bytes.get()),
                     std::size_t(compressed.length));
  return true;
}

bool EncodeStampRows(const TDW_KoltBitPlane& plane, int shoulderWidth, int power,
                     bool engraveSetBits, int bitsPerPixel, TDW_KoltRasterOutput& output,
                     std::int64_t& size, int& rowsWritten, const int* profile) {
  if (shoulderWidth < 1) return false;
  if (bitsPerPixel != 8 || !profile || !StampPlaneUsable(plane)) return false;
  // Rounds up to whole 32-bit words: 10 dots are 80 bits, hence 3 words or 12 bytes.
  const std::int64_t rowBytes = 4 * ((std::int64_t(plane.width) * bitsPerPixel + 31) / 32);
  if (rowBytes > std::numeric_limits<int>::max()) return false;
  if (size == 0) {
    size = rowBytes * plane.height;
    return true;
  }
  rowsWritten = 0;
  output.width = plane.width;
  output.bytesPerRow = int(rowBytes);
  // A plane of width 0 has no row bytes to divide by, so all its rows fit; a negative size fits
  // none.
  const std::int64_t fit = rowBytes > 0 ? std::max<std::int64_t>(size, 0) / rowBytes : plane.height;
  const int rows = int(std::min<std::int64_t>(plane.height, fit));
  for (int y = 0; y < rows; ++y) {
    if (!EncodeStampRow(plane, shoulderWidth, power, engraveSetBits, y, output, profile)) {
      // Rows encoded before the failure stay in the job text, and the count reports them.
      output.rowsWritten = rowsWritten;
      return false;
    }
    ++rowsWritten;
  }
  output.rowsWritten = rowsWritten;
  return true;
}
