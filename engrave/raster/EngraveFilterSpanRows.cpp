// Span rows of the engrave raster filter: the bands of a pass are mostly transparent, and a
// transparent pixel with no error diffused into it always comes out white and diffuses nothing.
// The rows are walked in chunks of columns; a chunk with no opaque pixel and no error is written
// white without touching the error rows. Everything else runs the very arithmetic of DitherRows.
#include <algorithm>
#include <array>
#include <cstring>

#include "engrave/raster/CDW_KoltEngraveImageFilterGrayscale.h"

namespace {

// The whole number 0..255 a grey sum stands for, as DitherRows reads it: 255 from 255 up, the
// truncated sum above 0, else 0. Sums stay within a few hundred, so truncating first is safe and
// keeps the clamps in integer moves.
inline int SpanRowsWholeLevel(float sum) {
  int whole = static_cast<int>(sum);
  whole = whole < 0 ? 0 : whole;
  return whole > 255 ? 255 : whole;
}

// The level table of a two-level engraving: black below 128, white from 128.
const std::array<std::uint8_t, 256>& SpanRowsStepTable() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> step{};
    for (int i = 128; i < 256; ++i) step[static_cast<std::size_t>(i)] = 255;
    return step;
  }();
  return table;
}

}  // namespace

void CDW_KoltEngraveImageFilterGrayscale::BeginSpanRows() {
  BuildLevelTable();
  if (GetDitherMethod() >= 1 && GetDitherMethod() <= 4) PrepareDither();
  spanMethod_ = LaserMethod();
  if (spanMethod_ == 0) return;
  if (errors_.empty() || bufferWidth_ != rasterWidth_) SetSize(rasterWidth_, rasterHeight_);
  const std::size_t chunks = (static_cast<std::size_t>(bufferWidth_) + kSpanChunk - 1) / kSpanChunk;
  // Rows dithered another way since the last span row leave errors the flags do not know.
  if (errorDirty_.size() != chunks * kErrorRows || spanRowCount_ != rowCount_) {
    errorDirty_.assign(chunks * kErrorRows, 1);
  }
  errorBase_ = 0;
  // Errors are whole numbers -255..255: every weighted share is looked up in double precision and
  // added to the float entry as DitherRows adds it (one rounding, as the preview's dither does).
  const int taps = kErrorRows * kSpanTaps;
  spreadTable_.assign(static_cast<std::size_t>(taps) * 511, 0.0);
  const int left = GetLeftReach(), right = GetRightReach();
  if (right - left + 1 > kSpanTaps || right > kSpanTaps) return;
  for (int m = 0; m < kErrorRows; ++m) {
    const int count = m == 0 ? right : right - left + 1;
    if (m > 0 && m > GetRowsBelow()) break;
    for (int t = 0; t < count; ++t) {
      double* table = spreadTable_.data() + static_cast<std::size_t>(m * kSpanTaps + t) * 511 + 255;
      for (int e = -255; e <= 255; ++e) table[e] = GetKernelWeight(m, t) * static_cast<double>(e);
    }
  }
}

void CDW_KoltEngraveImageFilterGrayscale::EndSpanRows() {
  if (spanMethod_ == 0 || errorBase_ == 0) return;
  // Back to row 0 being the current one, as DitherRows keeps them.
  const std::size_t stride = static_cast<std::size_t>(bufferWidth_);
  std::rotate(errors_.begin(), errors_.begin() + static_cast<std::ptrdiff_t>(errorBase_ * stride), errors_.end());
  const std::size_t chunks = errorDirty_.size() / kErrorRows;
  std::rotate(errorDirty_.begin(), errorDirty_.begin() + static_cast<std::ptrdiff_t>(errorBase_ * chunks),
              errorDirty_.end());
  errorBase_ = 0;
}

void CDW_KoltEngraveImageFilterGrayscale::ConvertSpanRow(const TDW_KoltGreySpan* spans, std::size_t count,
                                                         unsigned char* out) {
  const int width = rasterWidth_;
  std::memset(out, 255, static_cast<std::size_t>(std::max(0, width)));
  const int method = spanMethod_;
  if (method == 0) {
    for (std::size_t s = 0; s < count; ++s) {
      const int end = std::min(spans[s].end, width);
      const std::uint8_t value = levelTable_[spans[s].grey];
      for (int x = std::max(0, spans[s].begin); x < end; ++x) out[x] = value;
    }
    return;
  }
  const int row = rowCount_;
  if (method == 1) {
    const int tile = GetTileSize();
    const int levels = GetLevelCount();
    for (std::size_t s = 0; s < count; ++s) {
      const int end = std::min(spans[s].end, width);
      const int level = static_cast<int>(spans[s].grey / 255.0 * (levels - 1) + 0.5);
      for (int x = std::max(0, spans[s].begin); x < end; ++x) {
        out[x] = levelTable_[PatternCell(level, x % tile, row % tile) != 0 ? 255 : 0];
      }
    }
  } else {
    const int left = GetLeftReach();
    const int right = GetRightReach();
    const int below = std::min<int>(GetRowsBelow(), kErrorRows - 1);
    const std::size_t stride = static_cast<std::size_t>(bufferWidth_);
    const int chunks = static_cast<int>(errorDirty_.size() / kErrorRows);
    const int reach = (std::max(-left, right) + kSpanChunk - 1) / kSpanChunk;
    auto errorRow = [&](int m) { return errors_.data() + static_cast<std::size_t>((errorBase_ + m) % kErrorRows) * stride; };
    auto dirtyRow = [&](int m) {
      return errorDirty_.data() + static_cast<std::size_t>((errorBase_ + m) % kErrorRows) * chunks;
    };
    float* current = errorRow(0);
    std::uint8_t* currentDirty = dirtyRow(0);
    float* lowerRows[kErrorRows] = {};
    for (int m = 1; m <= below; ++m) lowerRows[m] = errorRow(m);
    const int rowsBelow = std::max(0, std::min(below, rasterHeight_ - 1 - row));
    const int taps = right - left + 1;
    const bool tabled = taps <= kSpanTaps && right <= kSpanTaps;
    const bool floyd = tabled && left == -1 && right == 1 && below == 1;
    // Two levels: the table is a step at 128, a compare instead of a load on the critical path.
    const bool twoLevels = std::memcmp(levelTable_, SpanRowsStepTable().data(), 256) == 0;
    const double* share0 = spreadTable_.data() + 255;
    const double* share10 = share0 + static_cast<std::size_t>(kSpanTaps) * 511;
    const double* share11 = share10 + 511;
    const double* share12 = share11 + 511;
    std::size_t s = 0;
    for (int c = 0; c < chunks; ++c) {
      const int x0 = c * kSpanChunk;
      const int x1 = std::min(width, x0 + kSpanChunk);
      while (s < count && spans[s].end <= x0) ++s;
      const bool opaqueHere = s < count && spans[s].begin < x1;
      if (!opaqueHere && currentDirty[c] == 0) continue;
      bool spread = false;
      std::size_t k = s;
      if (floyd) {
        // Stretches of one grey and opacity; the classic four taps straight from the table.
        float* lower = lowerRows[1];
        int x = x0;
        while (x < x1) {
          while (k < count && spans[k].end <= x) ++k;
          const bool opaque = k < count && spans[k].begin <= x;
          const int stretchEnd = std::min(x1, opaque ? spans[k].end : k < count ? spans[k].begin : x1);
          const float grey = opaque ? static_cast<float>(spans[k].grey) : 0.0f;
          // The error carried to the right stays in a register; memory gets it too, for the
          // next stretch.
          float carried = x < stretchEnd ? current[x] : 0.0f;
          for (; x < stretchEnd; ++x) {
            const float sum = grey + carried;
            // Clamping first gives the same whole number as the tests of DitherRows.
            const int index = SpanRowsWholeLevel(sum);
            const int value = twoLevels ? (index >= 128 ? 255 : 0) : levelTable_[index];
            if (opaque) out[x] = static_cast<std::uint8_t>(value);
            const int error = index - value;
            carried = x + 1 < width ? current[x + 1] : 0.0f;
            if (error == 0) continue;
            spread = true;
            if (x + 1 < width) {
              carried += share0[error];
              current[x + 1] = carried;
            }
            if (rowsBelow > 0) {
              if (x > 0) lower[x - 1] += share10[error];
              lower[x] += share11[error];
              if (x + 1 < width) lower[x + 1] += share12[error];
            }
          }
        }
      }
      for (int x = floyd ? x1 : x0; x < x1; ++x) {
        while (k < count && spans[k].end <= x) ++k;
        const bool opaque = k < count && spans[k].begin <= x;
        const int grey = opaque ? spans[k].grey : 0;
        const float sum = static_cast<float>(grey) + current[x];
        const int index = sum >= 255.0f ? 255 : sum > 0.0f ? static_cast<int>(sum) : 0;
        const std::uint8_t value = levelTable_[index];
        if (opaque) out[x] = value;
        if (index == value) continue;
        spread = true;
        const int error = index - value;
        if (tabled) {
          const double* share = spreadTable_.data() + 255 + error;
          for (int j = 1; j <= right && x + j < width; ++j) current[x + j] += share[(j - 1) * 511];
          const bool inside = x + left >= 0 && x + right < width;
          for (int m = 1; m <= rowsBelow; ++m) {
            float* lower = lowerRows[m];
            const double* rowShare = share + static_cast<std::size_t>(m * kSpanTaps) * 511;
            if (inside) {
              for (int i = 0; i < taps; ++i) lower[x + left + i] += rowShare[i * 511];
            } else {
              for (int i = left; i <= right; ++i) {
                const int at = x + i;
                if (at < 0 || at >= width) continue;
                lower[at] += rowShare[(i - left) * 511];
              }
            }
          }
          continue;
        }
        for (int j = 1; j <= right && x + j < width; ++j) {
          current[x + j] += GetKernelWeight(0, j - 1) * static_cast<double>(error);
        }
        for (int m = 1; m <= rowsBelow; ++m) {
          float* lower = lowerRows[m];
          for (int i = left; i <= right; ++i) {
            const int at = x + i;
            if (at < 0 || at >= width) continue;
            lower[at] += GetKernelWeight(m, i - left) * static_cast<double>(error);
          }
        }
      }
      if (!spread) continue;
      const int from = std::max(0, c - reach), to = std::min(chunks - 1, c + reach);
      for (int d = c; d <= to; ++d) currentDirty[d] = 1;
      for (int m = 1; m <= below; ++m) {
        std::uint8_t* flags = dirtyRow(m);
        for (int d = from; d <= to; ++d) flags[d] = 1;
      }
    }
    // The current row leaves the ring's front and comes back as its last, empty row.
    for (int c = 0; c < chunks; ++c) {
      if (currentDirty[c] == 0) continue;
      const int x0 = c * kSpanChunk;
      const int x1 = std::min(width, x0 + kSpanChunk);
      std::fill(current + x0, current + x1, 0.0f);
      currentDirty[c] = 0;
    }
    errorBase_ = (errorBase_ + 1) % kErrorRows;
  }
  ++rowCount_;
  spanRowCount_ = rowCount_;
}
