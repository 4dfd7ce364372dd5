// The raster blocks of the laser job: one block per rectangle of a raster pass, a head move, the
// block header, one compressed row per scan line (one bit per dot, grey levels or stamp rows) and
// the block end.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engrave/driver/CDW_KoltDeviceQelEngraver.h"
#include "engrave/driver/TDW_VadavRasterSource.h"
#include "engrave/driver/VadavRowCompress.h"
#include "engrave/driver/VadavText.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/TDW_LaserPenTable.h"

using kolt_vadav::AppendFormat;
using kolt_vadav::RoundValue;

// Fills levels with percentages rising from 0 to at most 100. Width sets the divisor M (1 to 15),
// and the sign of curve picks the shape. With width 4, M is 5: curve 0 gives 20, 40, 60, 80, 100
// and then stays at 100, while curve 1 bends the start down to 6, 18, 38, 66, 100.
void CDW_KoltDeviceQelEngraver::StampLevels(int curve, int width, int levels[16]) {
  const int L = std::clamp(curve, -10, 10);
  const int M = std::clamp(width, 0, 14) + 1;
  levels[0] = 0;
  for (int i = 1; i < 16; ++i) {
    int v = 0;
    if (L > 0) {
      v = i * 100 / M;
      for (int k = 0; k < L; ++k) v = std::min(100, v * i / M + 2);
    } else if (L == 0) {
      v = std::min(100, i * 100 / M);
    } else {
      // A negative curve computes the bend from the far end and subtracts it from 100, so the rise
      // comes late: with width 4 and curve -1, entry 11 is 2, entry 12 is 38 and entry 15 is 98.
      v = (16 - i) * 100 / M;
      for (int k = 0; k < -L; ++k) v = std::min(100, v * (16 - i) / M - 2);
      // The bend can fall below 0 (width 14, curve -1, entry 15 gives -2), so the difference needs
      // its own cap at 100.
      v = std::min(100, 100 - v);
    }
    levels[i] = v;
  }
}

namespace {

#if defined(__SSE2__)
// Each byte's bits in the opposite order.
const std::array<std::uint8_t, 256>& VadavBlockReversedBits() {
  // Built once, on first use. The gathered mask has the first dot in its lowest bit, but the
  // stream wants it in the highest, so 0x01 maps to 0x80.
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> reversed{};
    for (int v = 0; v < 256; ++v) {
      int r = 0;
      for (int k = 0; k < 8; ++k) r |= ((v >> k) & 1) << (7 - k);
      reversed[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(r);
    }
    return reversed;
  }();
  return table;
}
#endif

// One bit per dot, most significant first: set for a dark dot (below 128). Sixteen dots at a
// time where the top bits can be gathered in one instruction, else eight: the multiply gathers
// the eight top bits into one byte in dot order.
void VadavBlockPackDots(const std::uint8_t* pixels, int width, std::uint8_t* bits) {
  // The caller must pass zeroed bits: all-light groups of sixteen are skipped without a write, and
  // the closing loop only sets bits.
  int b = 0;
#if defined(__SSE2__)
  const std::array<std::uint8_t, 256>& reversed = VadavBlockReversedBits();
  for (; b + 2 <= width / 8; b += 2) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + static_cast<size_t>(b) * 8));
    // Top bit set: a light dot; the dark ones are the zeros.
    const int dark = ~_mm_movemask_epi8(sixteen) & 0xFFFF;
    if (dark == 0) continue;
    bits[b] = reversed[static_cast<std::size_t>(dark & 0xFF)];
    bits[b + 1] = reversed[static_cast<std::size_t>(dark >> 8)];
  }
#endif
  // The eight-dot step depends on byte order. On a big-endian machine whole equals b, which leaves
  // the remaining dots to the one-by-one loop.
  const int whole = std::endian::native == std::endian::little ? width / 8 : b;
  for (; b < whole; ++b) {
    std::uint64_t v = 0;
    std::memcpy(&v, pixels + static_cast<size_t>(b) * 8, 8);
    const std::uint64_t dark = (~v >> 7) & 0x0101010101010101ull;
    // The multiply moves the flag of dot k to bit 63 - k without carries, so a group with only its
    // first and last dots dark gives 0x81.
    bits[b] = dark == 0 ? 0 : static_cast<std::uint8_t>((dark * 0x8040201008040201ull) >> 56);
  }
  for (int c = whole * 8; c < width; ++c) {
    if (pixels[c] < 128) bits[c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
  }
}

}  // namespace

// Can be called after each row: an incomplete piece stays in block for the next call, so piece
// borders do not depend on row lengths. A block of 25000 bytes goes out as two pieces of 10240,
// and the remaining 4520 wait for more rows or for last. Once error is set, the text is dropped.
void CDW_KoltDeviceQelEngraver::WriteBlockPieces(std::string& block, bool last) {
  constexpr size_t kPiece = 10240;
  if (error != kErrorNone) {
    block.clear();
    return;
  }
  if (outputFile) {
    if (last || block.size() >= (1u << 20)) {
      WriteText(block);
      block.clear();
    }
    return;
  }
  size_t at = 0;
  while (block.size() - at >= kPiece) {
    if (!WriteBytes(block.data() + at, kPiece)) {
      block.clear();
      return;
    }
    at += kPiece;
    Settle(8);
  }
  block.erase(0, at);
  if (last && !block.empty()) {
    WriteBytes(block.data(), block.size());
    Settle(10);
    block.clear();
  }
}

void CDW_KoltDeviceQelEngraver::EncodeBlockRows(int pass, const CDW_KoltEngravePreset& preset, int left,
                                                int top, int right, int bottom, bool bottomUp,
                                                std::string& out) {
  const int rows = std::max(0, bottom - top);
  const int w = std::max(0, right - left);
  // Row width padded to whole bytes of dots, 13 becoming 16. WriteRasterBlock announces the same
  // figure in the header, so the two calculations must agree.
  const int w8 = (w + 7) / 8 * 8;
  if (rows == 0) return;
  const int rectangle[4] = {left, top, left + w, top + rows};
  // If no walk can start, the rows are still encoded, all white, because the block header has
  // already announced their number.
  const bool walking = raster && w > 0 && raster->BeginRows(pass, rectangle, bottomUp);
  const int rowLength = raster ? raster->GetRowLength(pass) : 0;
  // The pixel of column c of the next scan line; white where the walk has no pixels. A row that
  // covers the whole block is read in place.
  std::vector<std::uint8_t> padded(static_cast<size_t>(w), 255);
  const std::uint8_t* pixels = padded.data();
  bool rowGiven = false;
  auto nextLine = [&]() {
    const std::uint8_t* row = walking ? raster->NextRow(pass) : nullptr;
    rowGiven = row != nullptr;
    // Columns past the row's end stay white: with a row of 100 dots, left 90 and w 20, ten dots
    // are copied and ten are 255.
    const int available = row ? std::clamp(rowLength - left, 0, w) : 0;
    if (row && w > 0 && available == w) {
      // Points into the source's own row, so pixels must be used before the following nextLine
      // call.
      pixels = row + left;
      return;
    }
    std::fill(padded.begin(), padded.end(), 255);
    if (row) std::copy(row + left, row + left + available, padded.begin());
    pixels = padded.data();
  };

  // Stamp rows are encoded from the complete mask, so all lines are collected first. Mask row r is
  // the r-th line of the walk, counted from the bottom when bottomUp is set. The result stays in
  // out for the caller to write.
  if (preset.MARK_MODE == 3) {
    const int bytesPerRow = (w + 7) / 8;
    TDW_VadavStampJob stamp;
    stamp.width = w;
    stamp.rows = rows;
    stamp.bytesPerRow = bytesPerRow;
    stamp.padding = w8 - w;
    stamp.mask.assign(static_cast<size_t>(bytesPerRow) * rows, 0);
    for (int r = 0; r < rows; ++r) {
      nextLine();
      std::uint8_t* maskRow = stamp.mask.data() + static_cast<size_t>(r) * bytesPerRow;
      for (int c = 0; c < w; ++c) {
        if (pixels[static_cast<size_t>(c)] < 128)
          maskRow[c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
      }
    }
    stamp.pitch = StampPitchDots(preset);
    const TDW_LaserPen* first = preset.pens.FindFirstBlack(nullptr);
    stamp.power = static_cast<std::int16_t>(first ? kolt_vadav::TruncValue(first->power * 199 / 100) : 0);
    stamp.engraveSetBits = !preset.INVERT;
    StampLevels(preset.stampShoulderCurve, preset.stampShoulderWidth, stamp.levels);
    if (!EncodeVadavStampRows(stamp, out)) error = kErrorIncompleteJob;
    return;
  }

  std::vector<std::uint8_t> data;
  std::vector<std::pair<int, int>> ink;
  const TDW_LaserPen* pen1 = preset.pens.GetPen(0);
  const double pen1Power = pen1 ? pen1->power : 0;
  for (int r = 0; r < rows; ++r) {
    nextLine();
    if (preset.MARK_MODE == 2) {
      data.assign(static_cast<size_t>(w8), 0);
      for (int c = 0; c < w; ++c) {
        // Darkness scaled towards 200, then by the power of pen 0 whatever the pass: black gives
        // about 199.2, or about 99.6 at power 50, and white gives 0.
        const double level = std::min(200.0, (255 - pixels[static_cast<size_t>(c)]) * 200.0 / 256);
        data[static_cast<size_t>(c)] =
            static_cast<std::uint8_t>(kolt_vadav::TruncValue(level * pen1Power / 100) & 0xFF);
      }
    } else {
      // One bit per dot here, against one byte per dot for grey levels: 13 dots take 2 bytes
      // instead of 16. The zero fill is what VadavBlockPackDots needs, and it leaves dots outside
      // the ink stretches light.
      data.assign(static_cast<size_t>(w8 / 8), 0);
      // Only where the row may hold dark dots: the rest of a mostly white row is not read.
      if (rowGiven && raster->GetRowInk(pass, ink)) {
        for (const auto& [first, end] : ink) {
          // Stretches count columns of the whole pass row, hence the subtraction of left. The
          // start is rounded down to a byte border: first 30 with left 10 gives 20, so packing
          // begins at dot 16, byte 2. Neighbouring stretches may then touch the same byte, which
          // repeats the same dots.
          const int from = std::max(0, first - left) / 8 * 8, to = std::min(w, end - left);
          if (from < to) VadavBlockPackDots(pixels + from, to - from, data.data() + from / 8);
        }
      } else {
        VadavBlockPackDots(pixels, w, data.data());
      }
    }
    AppendVadavRow(out, data.data(), static_cast<int>(data.size()));
    // Handing on after each row keeps out small; header text already in it leaves with the first
    // piece.
    WriteBlockPieces(out, false);
    if (error != kErrorNone) return;
  }
}

// Writes the head move first, then collects header, rows and end in one text that WriteBlockPieces
// sends. Does nothing without a preset, a raster source or positive resolutions, or once error is
// set.
void CDW_KoltDeviceQelEngraver::WriteRasterBlock(int pass, const double rectangle[4]) {
  CDW_KoltEngravePreset* preset = GetPreset();
  if (!preset || !raster || error != kErrorNone) return;
  const int xres = GetXres(), yres = GetYres();
  if (xres <= 0 || yres <= 0) return;
  rasterPen = preset->pens.FindNearest(raster->GetPassColour(pass), &rasterPenIndex);
  double x0 = rectangle[0], y0 = rectangle[1], x1 = rectangle[2], y1 = rectangle[3];
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  double areaWidth = 0, areaHeight = 0;
  raster->GetPassArea(pass, &areaWidth, &areaHeight);
  // The pass area in dots limits right and bottom, while left and top are held at 0 or above. A
  // rectangle wholly outside gives zero rows or width, not negative ones.
  const int W = kolt_vadav::TruncValue(areaWidth * xres);
  const int H = kolt_vadav::TruncValue(areaHeight * yres);
  const int left = std::max(0, RoundValue(x0));
  const int top = std::max(0, RoundValue(y0));
  const int right = std::min(W, RoundValue(x1));
  const int bottom = std::min(H, RoundValue(y1));
  const int rows = std::max(0, bottom - top);
  const int w = std::max(0, right - left);
  const int w8 = (w + 7) / 8 * 8;
  const bool bottomUp = preset->BOTTOM_UP != 0;

  // Head move to the block's first scan line.
  double x = static_cast<double>(left) / xres;
  double y = static_cast<double>(bottomUp ? bottom : top) / yres;
  // The first block goes through MoveToJobPosition with its plain position; for later blocks the x
  // offset and the preset's placement are worked in here.
  if (blockCount == 0) {
    MoveToJobPosition(x, y, 0);
  } else {
    x += xOffset;
    // Measures from the job's centre, which USE_ORIGINAL then puts on POSX, POSY. With an extent
    // from 1 to 5 inches, x = 2 becomes -1, or 5 when POSX is 6.
    if (preset->POSITION == 3) {
      const double width = extent[2] - extent[0], height = extent[3] - extent[1];
      x -= extent[0];
      y -= extent[1];
      if (preset->USE_ORIGINAL) {
        x += preset->POSX - width / 2;
        y += preset->POSY - height / 2;
      } else {
        x -= width / 2;
        y -= height / 2;
      }
    }
    WritePosition(x, y, kPositionRelative);
  }

  const int mode = preset->MARK_MODE == 2 ? 3 : preset->MARK_MODE == 3 ? 4 : 1;
  // Speed and power are sent in tenths, 12.5 becoming 125, and as 0 when no pen was found.
  const int speedValue = rasterPen ? RoundValue(rasterPen->speed * 10) : 0;
  const int powerValue = rasterPen ? RoundValue(rasterPen->power * 10) : 0;
  std::string block;
  AppendFormat(block, "%s!r%dM%s!r%dB", escape, mode, escape, bottomUp ? 1 : 0);
  AppendFormat(block, "%s!r%dI%s!r%dK%s!r%dP", escape, speedValue, escape, speedValue, escape, powerValue);
  AppendFormat(block, "%s!r2D", escape);
  AppendFormat(block, "%s*r%dT%s*r%dS", escape, rows, escape, w8);
  AppendFormat(block, "%s*b%dM%s*r%dA", escape, 1, escape, 1);
  EncodeBlockRows(pass, *preset, left, top, right, bottom, bottomUp, block);
  // After a failure neither the block end nor the head bookkeeping below is carried out.
  if (error != kErrorNone) return;
  AppendFormat(block, "%s*rC", escape);
  // For a pen with air set, a second raster start and end without rows follows the block.
  if (rasterPen && rasterPen->air) AppendFormat(block, "%s!r0D%s*r1A%s*rC", escape, escape, escape);
  WriteBlockPieces(block, true);

  // Follows the head over the block's height: 254 dots at 508 per inch add 0.5, or subtract it
  // when scanning upwards. The swap above keeps y1 - y0 from being negative.
  emittedY += bottomUp ? -(y1 - y0) / yres : (y1 - y0) / yres;
  ++blockCount;
}
