// Floyd-Steinberg of two levels over whole bands of span rows, eight rows at once.
//
// With the weights 7, 3, 5 and 1 sixteenths every error share is a whole number of sixteenths
// and every sum stays far below 2^20 of them, so the float arithmetic of the row-by-row filter is
// exact: the same errors held as whole numbers of sixteenths give the very same dots.
//
// Row r of a group of eight trails row r - 1 by two columns (a dot needs the errors of the three
// dots above it), so one vector step dithers column t - 2r of every row r. The error a row leaves
// for the row below goes straight to the next lane; the last lane's goes to the error row of the
// next group. Blocks of eight steps where no row has an opaque dot and no error of a whole level
// is pending are skipped: there every dot of every row is clear and diffuses nothing.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include "engrave/raster/CDW_KoltEngraveImageFilterGrayscale.h"

namespace {

typedef std::int32_t WaveLanes __attribute__((vector_size(32)));
typedef std::uint32_t WaveBits __attribute__((vector_size(32)));

constexpr int kWaveRows = 8;
constexpr int kWaveBlock = 8;  // steps per block
constexpr int kWavePad = 16;   // error cells before column 0 (the last lane writes from -15)
// Steps past the last column until the last row has left it, with its errors.
constexpr int kWaveTail = 2 * (kWaveRows - 1) + 2;

struct WaveState {
  const CDW_KoltEngraveImageFilterGrayscale::WaveEvent* next;  // the next grey change
  alignas(32) std::int32_t greys[kWaveRows];                   // each row's sixteenfold grey now
  WaveLanes cur;    // each row's error entering its dot
  WaveLanes carry;  // 7 e of each row's last dot, for its next dot
  WaveLanes a;      // 5 e + e of the dot before: the error below the last dot, so far
  WaveLanes b;      // e: the error below the next dot, so far
  WaveBits white;   // the block's dots so far, one bit per step, the first step highest
};

struct WaveRow {
  const CDW_KoltEngraveImageFilterGrayscale::WaveEvent* events;  // by step, ending at a sentinel
  std::int32_t* dots;  // per block, each row's eight dots as bits
  const std::int32_t* in;  // padded by kWavePad
  std::int32_t* out;       // padded by kWavePad
  int width;
};

template <bool Masked>
inline __attribute__((always_inline)) void WaveStep(WaveState& st, int t, const WaveRow& row) {
  const WaveLanes zero = {};
  // Greys change only where a span begins or ends.
  while (st.next->step <= t) {
    st.greys[st.next->lane] = st.next->grey;
    ++st.next;
  }
  WaveLanes greys;
  std::memcpy(&greys, st.greys, sizeof greys);
  // The carry comes last: the sum before it does not wait for the previous dot.
  WaveLanes s = (greys + st.cur) + st.carry;
  if (Masked) {
    // Columns outside the row take and give nothing.
    const WaveLanes skew = {0, 2, 4, 6, 8, 10, 12, 14};
    const WaveLanes x = (zero + t) - skew;
    s &= (x >= zero) & (x < zero + row.width);
  }
  WaveLanes q = s >> 4;
  q = q > zero ? q : zero;
  q = q > zero + 255 ? zero + 255 : q;
  const WaveLanes high = q > zero + 127;
  // 7 e taken as 7 q - 7 (255 or 0): one step shorter from q to the next dot.
  st.carry = ((q << 3) - q) - (high & (7 * 255));
  const WaveLanes e = q - (high & 255);
  const WaveLanes twice = e + e, thrice = twice + e;
  const WaveLanes below = st.a + thrice;
  st.a = st.b + (thrice + twice);
  st.b = e;
  st.white = (st.white + st.white) - (WaveBits)high;  // high is -1 for a white dot
  // The last row's finished error cell is column t - 15 of the next group's first row.
  row.out[t + 1] = below[kWaveRows - 1];
  st.cur = __builtin_shufflevector(below, zero + row.in[t + 1 + kWavePad], 8, 0, 1, 2, 3, 4, 5, 6);
}

inline __attribute__((always_inline)) bool WaveQuiet(const WaveState& st) {
  // The first row's next error is read afresh after a skip; the dots' bits are no state.
  const WaveLanes later = {0, -1, -1, -1, -1, -1, -1, -1};
  const WaveLanes any = (st.cur & later) | st.carry | st.a | st.b;
  std::uint64_t words[4];
  std::memcpy(words, &any, sizeof words);
  return (words[0] | words[1] | words[2] | words[3]) == 0;
}

// Runs the marked blocks and every block after them until the errors have died out; marks the
// blocks of the next error row that were written. A clear dot whose error is below one, with
// nothing carried into it, diffuses nothing: blocks of such dots need no run.
inline __attribute__((always_inline)) void WaveRunBody(const WaveRow& row, const std::uint8_t* marks, int blocks,
                                                       std::uint8_t* outMarks) {
  WaveState st = {};
  st.next = row.events;
  bool quiet = true, resume = true;
  for (int i = 0; i < blocks; ++i) {
    if (quiet && marks[i] == 0) {
      resume = true;
      continue;
    }
    const int t0 = i * kWaveBlock;
    if (resume) {
      st.cur = WaveLanes{} + 0;
      st.cur[0] = row.in[t0 + kWavePad];
      resume = false;
    }
    if (t0 >= 2 * (kWaveRows - 1) && t0 + kWaveBlock <= row.width) {
      for (int t = t0; t < t0 + kWaveBlock; ++t) WaveStep<false>(st, t, row);
    } else {
      for (int t = t0; t < t0 + kWaveBlock; ++t) WaveStep<true>(st, t, row);
    }
    std::memcpy(row.dots + static_cast<std::size_t>(i) * kWaveRows, &st.white, sizeof st.white);
    if (i >= 2) outMarks[i - 2] = 1;
    if (i >= 1) outMarks[i - 1] = 1;
    quiet = WaveQuiet(st);
  }
}

__attribute__((target("avx2"))) void WaveRunWide(const WaveRow& row, const std::uint8_t* marks, int blocks,
                                                  std::uint8_t* outMarks) {
  WaveRunBody(row, marks, blocks, outMarks);
}

void WaveRunPlain(const WaveRow& row, const std::uint8_t* marks, int blocks, std::uint8_t* outMarks) {
  WaveRunBody(row, marks, blocks, outMarks);
}

bool WaveHasWideVectors() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}

// The eight dots of a block's bits, the highest bit first: 255 for a set bit, else 0.
const std::array<std::uint64_t, 256>& WaveExpandTable() {
  static const std::array<std::uint64_t, 256> table = [] {
    std::array<std::uint64_t, 256> expand{};
    for (int bits = 0; bits < 256; ++bits) {
      unsigned char eight[kWaveBlock];
      for (int k = 0; k < kWaveBlock; ++k) eight[k] = (bits >> (kWaveBlock - 1 - k)) & 1 ? 255 : 0;
      std::memcpy(&expand[static_cast<std::size_t>(bits)], eight, sizeof eight);
    }
    return expand;
  }();
  return table;
}

int WaveBlocks(int width) { return (width + kWaveTail + kWaveBlock - 1) / kWaveBlock; }

}  // namespace

bool CDW_KoltEngraveImageFilterGrayscale::WaveUsable() const {
  if (spanMethod_ != 2 || rasterWidth_ <= 0 || bufferWidth_ != rasterWidth_) return false;
  if (errors_.size() != static_cast<std::size_t>(bufferWidth_) * kErrorRows) return false;
  if (GetLeftReach() != -1 || GetRightReach() != 1 || GetRowsBelow() != 1) return false;
  if (GetKernelWeight(0, 0) != 7 / 16.0 || GetKernelWeight(1, 0) != 3 / 16.0 ||
      GetKernelWeight(1, 1) != 5 / 16.0 || GetKernelWeight(1, 2) != 1 / 16.0) {
    return false;
  }
  for (int i = 0; i < 256; ++i) {
    if (levelTable_[i] != (i < 128 ? 0 : 255)) return false;
  }
  return true;
}

bool CDW_KoltEngraveImageFilterGrayscale::WaveLoad() {
  const int width = rasterWidth_;
  const std::size_t stride = static_cast<std::size_t>(bufferWidth_);
  // Only the current error row may hold errors, all of them whole sixteenths.
  const float* current = errors_.data() + static_cast<std::size_t>(errorBase_ % kErrorRows) * stride;
  for (int m = 1; m < kErrorRows; ++m) {
    const float* row = errors_.data() + static_cast<std::size_t>((errorBase_ + m) % kErrorRows) * stride;
    if (std::any_of(row, row + stride, [](float v) { return v != 0.0f; })) return false;
  }
  const int blocks = WaveBlocks(width);
  const std::size_t cells = static_cast<std::size_t>(blocks) * kWaveBlock + 2 * kWavePad;
  waveIn_.assign(cells, 0);
  waveOut_.assign(cells, 0);
  waveInMark_.assign(static_cast<std::size_t>(blocks), 0);
  waveOutMark_.assign(static_cast<std::size_t>(blocks), 0);
  waveInRun_.assign(static_cast<std::size_t>(blocks), 0);
  waveOutRun_.assign(static_cast<std::size_t>(blocks), 0);
  waveMark_.assign(static_cast<std::size_t>(blocks), 0);
  waveDots_.assign(static_cast<std::size_t>(blocks) * kWaveRows, 0);
  for (int x = 0; x < width; ++x) {
    const float sixteenths = current[x] * 16.0f;
    if (!(sixteenths > -1048576.0f && sixteenths < 1048576.0f)) return false;
    const auto whole = static_cast<std::int32_t>(sixteenths);
    if (static_cast<float>(whole) != sixteenths) return false;
    waveIn_[static_cast<std::size_t>(x + kWavePad)] = whole;
    if (whole != 0) waveInMark_[static_cast<std::size_t>(x / kWaveBlock)] = 1;
    if (whole >= 16) waveInRun_[static_cast<std::size_t>(x / kWaveBlock)] = 1;
  }
  return true;
}

void CDW_KoltEngraveImageFilterGrayscale::WaveStore() {
  const int width = rasterWidth_;
  const std::size_t stride = static_cast<std::size_t>(bufferWidth_);
  float* current = errors_.data() + static_cast<std::size_t>(errorBase_ % kErrorRows) * stride;
  const std::size_t chunks = errorDirty_.size() / kErrorRows;
  std::uint8_t* dirty = errorDirty_.data() + static_cast<std::size_t>(errorBase_ % kErrorRows) * chunks;
  std::fill(dirty, dirty + chunks, 0);
  for (int x = 0; x < width; ++x) {
    const std::int32_t whole = waveIn_[static_cast<std::size_t>(x + kWavePad)];
    current[x] = static_cast<float>(whole) / 16.0f;
    if (whole != 0) dirty[static_cast<std::size_t>(x / kSpanChunk)] = 1;
  }
}

void CDW_KoltEngraveImageFilterGrayscale::WaveGroup(const TDW_KoltGreySpan* spans, const std::size_t* rowStarts,
                                                    unsigned char* pixels, std::size_t rowBytes, bool whiteRows) {
  const int width = rasterWidth_;
  const int blocks = WaveBlocks(width);
  std::copy(waveInRun_.begin(), waveInRun_.end(), waveMark_.begin());
  waveEvents_.clear();
  for (int r = 0; r < kWaveRows; ++r) {
    for (std::size_t k = rowStarts[r]; k < rowStarts[r + 1]; ++k) {
      const int begin = std::max(0, spans[k].begin), end = std::min(width, spans[k].end);
      if (begin >= end) continue;
      if (spans[k].grey != 0) {
        waveEvents_.push_back({begin + 2 * r, r, spans[k].grey * 16});
        waveEvents_.push_back({end + 2 * r, r, 0});
      }
      std::fill(waveMark_.begin() + (begin + 2 * r) / kWaveBlock, waveMark_.begin() + (end - 1 + 2 * r) / kWaveBlock + 1,
                1);
    }
  }
  // By step; where one span ends as the next begins, the end first.
  std::sort(waveEvents_.begin(), waveEvents_.end(), [](const WaveEvent& a, const WaveEvent& b) {
    return a.step != b.step ? a.step < b.step : a.grey < b.grey;
  });
  waveEvents_.push_back({std::numeric_limits<std::int32_t>::max(), 0, 0});
  const WaveRow row = {waveEvents_.data(), waveDots_.data(), waveIn_.data(), waveOut_.data(), width};
  if (WaveHasWideVectors()) {
    WaveRunWide(row, waveMark_.data(), blocks, waveOutMark_.data());
  } else {
    WaveRunPlain(row, waveMark_.data(), blocks, waveOutMark_.data());
  }
  const auto& expand = WaveExpandTable();
  for (int r = 0; r < kWaveRows; ++r) {
    unsigned char* out = pixels + static_cast<std::size_t>(r) * rowBytes;
    if (!whiteRows) std::memset(out, 255, static_cast<std::size_t>(width));
    for (std::size_t k = rowStarts[r]; k < rowStarts[r + 1]; ++k) {
      const int begin = std::max(0, spans[k].begin), end = std::min(width, spans[k].end);
      // A block's eight bits at a time: steps t of row r are its columns t - 2 r.
      const int last = end + 2 * r;
      int t = begin + 2 * r;
      auto bit = [&](int step) {
        const std::int32_t bits = waveDots_[static_cast<std::size_t>(step / kWaveBlock) * kWaveRows + r];
        return static_cast<unsigned char>(-((bits >> (kWaveBlock - 1 - step % kWaveBlock)) & 1));
      };
      for (; t < last && t % kWaveBlock != 0; ++t) out[t - 2 * r] = bit(t);
      for (; t + kWaveBlock <= last; t += kWaveBlock) {
        const std::uint64_t bytes =
            expand[static_cast<std::uint8_t>(waveDots_[static_cast<std::size_t>(t / kWaveBlock) * kWaveRows + r])];
        std::memcpy(out + (t - 2 * r), &bytes, sizeof bytes);
      }
      for (; t < last; ++t) out[t - 2 * r] = bit(t);
    }
  }
  // Back to an empty error row for the group after next.
  for (int i = 0; i < blocks; ++i) {
    if (waveInMark_[static_cast<std::size_t>(i)] != 0) {
      std::memset(waveIn_.data() + static_cast<std::size_t>(i) * kWaveBlock + kWavePad, 0,
                  kWaveBlock * sizeof(std::int32_t));
    }
  }
  // Of the error cells written: which blocks hold any error (to clear later) and which hold one
  // of a whole level or more (to run).
  for (int i = 0; i < blocks; ++i) {
    if (waveOutMark_[static_cast<std::size_t>(i)] == 0) continue;
    const std::int32_t* cell = waveOut_.data() + static_cast<std::size_t>(i) * kWaveBlock + kWavePad;
    bool any = false, whole = false;
    for (int k = 0; k < kWaveBlock; ++k) {
      any |= cell[k] != 0;
      whole |= cell[k] >= 16;
    }
    waveOutMark_[static_cast<std::size_t>(i)] = any ? 1 : 0;
    waveOutRun_[static_cast<std::size_t>(i)] = whole ? 1 : 0;
  }
  std::swap(waveIn_, waveOut_);
  std::swap(waveInMark_, waveOutMark_);
  std::swap(waveInRun_, waveOutRun_);
  std::fill(waveOutMark_.begin(), waveOutMark_.end(), 0);
  std::fill(waveOutRun_.begin(), waveOutRun_.end(), 0);
}

void CDW_KoltEngraveImageFilterGrayscale::ConvertSpanBand(const TDW_KoltGreySpan* spans, const std::size_t* rowStarts,
                                                          int rows, unsigned char* pixels, std::size_t rowBytes,
                                                          bool whiteRows) {
  BeginSpanBand(spans, rowStarts, rows, pixels, rowBytes, whiteRows);
  EndSpanBand();
}

void CDW_KoltEngraveImageFilterGrayscale::BeginSpanBand(const TDW_KoltGreySpan* spans, const std::size_t* rowStarts,
                                                        int rows, unsigned char* pixels, std::size_t rowBytes,
                                                        bool whiteRows) {
  BeginSpanRows();
  band_ = {spans, rowStarts, pixels, rowBytes, std::max(0, rows), 0, whiteRows, false, true};
  // Eight rows at a time while each of them passes errors to a row below it.
  band_.wave = rows >= kWaveRows && rowCount_ + kWaveRows < rasterHeight_ && WaveUsable() && WaveLoad();
}

void CDW_KoltEngraveImageFilterGrayscale::ContinueSpanBand(int rows) {
  if (!band_.open) return;
  rows = std::min(rows, band_.rows);
  while (band_.done < rows) {
    const int y = band_.done;
    unsigned char* out = band_.pixels + static_cast<std::size_t>(y) * band_.rowBytes;
    if (band_.wave && y + kWaveRows <= band_.rows && rowCount_ + kWaveRows < rasterHeight_) {
      WaveGroup(band_.spans, band_.rowStarts + y, out, band_.rowBytes, band_.white);
      rowCount_ += kWaveRows;
      band_.done += kWaveRows;
      continue;
    }
    if (band_.wave) {
      WaveStore();
      spanRowCount_ = rowCount_;
      band_.wave = false;
    }
    ConvertSpanRow(band_.spans + band_.rowStarts[y], band_.rowStarts[y + 1] - band_.rowStarts[y], out);
    ++band_.done;
  }
}

void CDW_KoltEngraveImageFilterGrayscale::EndSpanBand() {
  if (!band_.open) return;
  ContinueSpanBand(band_.rows);
  if (band_.wave) {
    WaveStore();
    spanRowCount_ = rowCount_;
  }
  EndSpanRows();
  band_ = SpanBand();
}
