// Floyd-Steinberg of two levels over whole bands of span rows, sixteen (or eight) rows at once.
//
// With the weights 7, 3, 5 and 1 sixteenths every error share is a whole number of sixteenths
// and every sum stays far below 2^20 of them, so the float arithmetic of the row-by-row filter is
// exact: the same errors held as whole numbers of sixteenths give the very same dots.
//
// Row r of a group trails row r - 1 by two columns (a dot needs the errors of the three dots
// above it), so one vector step dithers column t - 2r of every row r. The error a row leaves for
// the row below goes straight to the next lane; the last lane's goes to the error row of the next
// group. A group of sixteen rows is two vectors of eight whose chains of dependent steps overlap.
// Blocks of eight steps where no row has an opaque dot and no error of a whole level is pending
// are skipped: there every dot of every row is clear and diffuses nothing.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <utility>

#include "engrave/raster/CDW_KoltEngraveImageFilterGrayscale.h"

namespace {

typedef std::int32_t WaveLanes __attribute__((vector_size(32)));
typedef std::uint32_t WaveBits __attribute__((vector_size(32)));

constexpr int kWaveLanes = 8;   // rows per vector
constexpr int kWaveMaxRows = 16;
constexpr int kWaveBlock = 8;   // steps per block
constexpr int kWavePad = 32;    // error cells before column 0 (the last lane writes from -31)

// Steps past the last column until the last row has left it, with its errors.
constexpr int WaveTail(int rows) { return 2 * (rows - 1) + 2; }

template <int Vectors>
struct WaveState {
  const CDW_KoltEngraveImageFilterGrayscale::WaveEvent* next;   // the next grey change
  alignas(32) std::int32_t greys[Vectors * kWaveLanes];         // each row's sixteenfold grey now
  WaveLanes cur[Vectors];    // each row's error entering its dot
  WaveLanes carry[Vectors];  // 7 e of each row's last dot, for its next dot
  WaveLanes a[Vectors];      // 5 e + e of the dot before: the error below the last dot, so far
  WaveLanes b[Vectors];      // e: the error below the next dot, so far
  WaveBits white[Vectors];   // the block's dots so far, one bit per step, the first step highest
};

struct WaveRow {
  const CDW_KoltEngraveImageFilterGrayscale::WaveEvent* events;  // by step, ending at a sentinel
  std::int32_t* dots;  // per block, each row's eight dots as bits
  const std::int32_t* in;  // padded by kWavePad
  std::int32_t* out;       // padded by kWavePad
  int width;
};

template <int Vectors, bool Masked>
inline __attribute__((always_inline)) void WaveStep(WaveState<Vectors>& st, int t, const WaveRow& row) {
  constexpr int rows = Vectors * kWaveLanes;
  const WaveLanes zero = {};
  // Greys change only where a span begins or ends.
  while (st.next->step <= t) {
    st.greys[st.next->lane] = st.next->grey;
    ++st.next;
  }
  WaveLanes turned[Vectors];
  for (int v = 0; v < Vectors; ++v) {
    WaveLanes greys;
    std::memcpy(&greys, st.greys + v * kWaveLanes, sizeof greys);
    // The error from above comes last: the rest of the sum does not wait for it.
    WaveLanes s = (greys + st.carry[v]) + st.cur[v];
    if (Masked) {
      // Columns outside the row take and give nothing.
      const WaveLanes skew = {0, 2, 4, 6, 8, 10, 12, 14};
      const WaveLanes x = (zero + (t - 2 * kWaveLanes * v)) - skew;
      s &= (x >= zero) & (x < zero + row.width);
    }
    // A white dot (255) from 128 up; the test reads the sum, beside the clamp.
    const WaveLanes high = s > zero + (128 * 16 - 1);
    WaveLanes q = s >> 4;
    q = q > zero ? q : zero;
    q = q > zero + 255 ? zero + 255 : q;
    const WaveLanes e = q - (high & 255);
    st.carry[v] = (e << 3) - e;
    const WaveLanes twice = e + e, thrice = twice + e;
    const WaveLanes below = st.a[v] + thrice;
    st.a[v] = st.b[v] + (thrice + twice);
    st.b[v] = e;
    st.white[v] = (st.white[v] + st.white[v]) - (WaveBits)high;  // high is -1 for a white dot
    // Each lane's error moves to the next lane; lane 0 takes the last lane's.
    turned[v] = __builtin_shufflevector(below, below, 7, 0, 1, 2, 3, 4, 5, 6);
  }
  // The last row's finished error cell is column t - (2 rows - 1) of the next group's first row.
  row.out[t + kWavePad - (2 * rows - 1)] = turned[Vectors - 1][0];
  st.cur[0] = __builtin_shufflevector(turned[0], zero + row.in[t + 1 + kWavePad], 8, 1, 2, 3, 4, 5, 6, 7);
  for (int v = 1; v < Vectors; ++v) {
    st.cur[v] = __builtin_shufflevector(turned[v], turned[v - 1], 8, 1, 2, 3, 4, 5, 6, 7);
  }
}

template <int Vectors>
inline __attribute__((always_inline)) bool WaveQuiet(const WaveState<Vectors>& st) {
  // The first row's next error is read afresh after a skip; the dots' bits are no state.
  const WaveLanes later = {0, -1, -1, -1, -1, -1, -1, -1};
  WaveLanes any = (st.cur[0] & later) | st.carry[0] | st.a[0] | st.b[0];
  for (int v = 1; v < Vectors; ++v) any |= st.cur[v] | st.carry[v] | st.a[v] | st.b[v];
  std::uint64_t words[4];
  std::memcpy(words, &any, sizeof words);
  return (words[0] | words[1] | words[2] | words[3]) == 0;
}

// Runs the marked blocks and every block after them until the errors have died out; marks the
// blocks of the next error row that were written. A clear dot whose error is below one, with
// nothing carried into it, diffuses nothing: blocks of such dots need no run.
template <int Vectors>
inline __attribute__((always_inline)) void WaveRunBody(const WaveRow& row, const std::uint8_t* marks, int blocks,
                                                       std::uint8_t* outMarks) {
  constexpr int rows = Vectors * kWaveLanes;
  // The blocks of error cells a block of steps finishes: columns 8 i - (2 rows - 1) on.
  constexpr int lag = rows / 4;
  WaveState<Vectors> st = {};
  st.next = row.events;
  bool quiet = true, resume = true;
  for (int i = 0; i < blocks; ++i) {
    if (quiet && marks[i] == 0) {
      resume = true;
      continue;
    }
    const int t0 = i * kWaveBlock;
    if (resume) {
      st.cur[0] = WaveLanes{} + 0;
      st.cur[0][0] = row.in[t0 + kWavePad];
      resume = false;
    }
    if (t0 >= 2 * (rows - 1) && t0 + kWaveBlock <= row.width) {
      for (int t = t0; t < t0 + kWaveBlock; ++t) WaveStep<Vectors, false>(st, t, row);
    } else {
      for (int t = t0; t < t0 + kWaveBlock; ++t) WaveStep<Vectors, true>(st, t, row);
    }
    std::memcpy(row.dots + static_cast<std::size_t>(i) * rows, st.white, sizeof st.white);
    if (i >= lag) outMarks[i - lag] = 1;
    if (i >= lag - 1) outMarks[i - lag + 1] = 1;
    quiet = WaveQuiet(st);
  }
}

__attribute__((target("avx2"))) void WaveRunWide(const WaveRow& row, const std::uint8_t* marks, int blocks,
                                                  std::uint8_t* outMarks) {
  WaveRunBody<1>(row, marks, blocks, outMarks);
}

__attribute__((target("avx2"))) void WaveRunWide2(const WaveRow& row, const std::uint8_t* marks, int blocks,
                                                   std::uint8_t* outMarks) {
  WaveRunBody<2>(row, marks, blocks, outMarks);
}

void WaveRunPlain(const WaveRow& row, const std::uint8_t* marks, int blocks, std::uint8_t* outMarks) {
  WaveRunBody<1>(row, marks, blocks, outMarks);
}

void WaveRunPlain2(const WaveRow& row, const std::uint8_t* marks, int blocks, std::uint8_t* outMarks) {
  WaveRunBody<2>(row, marks, blocks, outMarks);
}

std::atomic<bool> gWaveWideAllowed{true};

bool WaveHasWideVectors() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide && gWaveWideAllowed.load(std::memory_order_relaxed);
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

// A grey change as one number: by step, then the end of a span (grey 0) before a beginning.
// Steps are below 2^31 and sixteenfold greys below 2^24.
std::uint64_t WaveKey(int step, int lane, int grey) {
  return (static_cast<std::uint64_t>(step) << 32) | (static_cast<std::uint64_t>(grey) << 8) |
         static_cast<std::uint64_t>(lane);
}

int WaveBlocks(int width, int rows) { return (width + WaveTail(rows) + kWaveBlock - 1) / kWaveBlock; }

}  // namespace

void CDW_KoltEngraveImageFilterGrayscale::AllowWideVectors(bool allowed) {
  gWaveWideAllowed.store(allowed, std::memory_order_relaxed);
}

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
  // Sized for the largest group; a smaller one runs fewer blocks.
  const int blocks = WaveBlocks(width, kWaveMaxRows);
  const std::size_t cells = static_cast<std::size_t>(blocks) * kWaveBlock + 2 * kWavePad;
  waveIn_.assign(cells, 0);
  waveOut_.assign(cells, 0);
  waveInMark_.assign(static_cast<std::size_t>(blocks), 0);
  waveOutMark_.assign(static_cast<std::size_t>(blocks), 0);
  waveInRun_.assign(static_cast<std::size_t>(blocks), 0);
  waveOutRun_.assign(static_cast<std::size_t>(blocks), 0);
  waveMark_.assign(static_cast<std::size_t>(blocks), 0);
  waveDots_.assign(static_cast<std::size_t>(blocks) * kWaveMaxRows, 0);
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
                                                    unsigned char* pixels, std::size_t rowBytes, bool whiteRows,
                                                    int groupRows) {
  const int width = rasterWidth_;
  const int rows = groupRows == kWaveMaxRows ? kWaveMaxRows : kWaveLanes;
  const int blocks = WaveBlocks(width, rows);
  const int allBlocks = static_cast<int>(waveMark_.size());
  std::copy(waveInRun_.begin(), waveInRun_.end(), waveMark_.begin());
  // Events as keys of step, grey and lane, sorted as plain numbers.
  waveKeys_.clear();
  for (int r = 0; r < rows; ++r) {
    for (std::size_t k = rowStarts[r]; k < rowStarts[r + 1]; ++k) {
      const int begin = std::max(0, spans[k].begin), end = std::min(width, spans[k].end);
      if (begin >= end) continue;
      if (spans[k].grey != 0) {
        waveKeys_.push_back(WaveKey(begin + 2 * r, r, spans[k].grey * 16));
        waveKeys_.push_back(WaveKey(end + 2 * r, r, 0));
      }
      std::fill(waveMark_.begin() + (begin + 2 * r) / kWaveBlock, waveMark_.begin() + (end - 1 + 2 * r) / kWaveBlock + 1,
                1);
    }
  }
  // By step; where one span ends as the next begins, the end first.
  // Each row's keys come in order: bucketed by block, then sorted within blocks by insertion.
  waveBucket_.assign(static_cast<std::size_t>(allBlocks) + 2, 0);
  for (const std::uint64_t key : waveKeys_) ++waveBucket_[static_cast<std::size_t>((key >> 32) / kWaveBlock) + 1];
  for (std::size_t i = 1; i < waveBucket_.size(); ++i) waveBucket_[i] += waveBucket_[i - 1];
  waveSorted_.resize(waveKeys_.size());
  for (const std::uint64_t key : waveKeys_) {
    waveSorted_[waveBucket_[static_cast<std::size_t>((key >> 32) / kWaveBlock)]++] = key;
  }
  for (std::size_t k = 1; k < waveSorted_.size(); ++k) {
    const std::uint64_t key = waveSorted_[k];
    std::size_t j = k;
    for (; j > 0 && waveSorted_[j - 1] > key; --j) waveSorted_[j] = waveSorted_[j - 1];
    waveSorted_[j] = key;
  }
  waveEvents_.resize(waveSorted_.size() + 1);
  for (std::size_t k = 0; k < waveSorted_.size(); ++k) {
    const std::uint64_t key = waveSorted_[k];
    waveEvents_[k] = {static_cast<std::int32_t>(key >> 32), static_cast<std::int32_t>(key & 0xFFu),
                      static_cast<std::int32_t>((key >> 8) & 0xFFFFFFu)};
  }
  waveEvents_.back() = {std::numeric_limits<std::int32_t>::max(), 0, 0};
  const WaveRow row = {waveEvents_.data(), waveDots_.data(), waveIn_.data(), waveOut_.data(), width};
  if (WaveHasWideVectors()) {
    (rows == kWaveMaxRows ? WaveRunWide2 : WaveRunWide)(row, waveMark_.data(), blocks, waveOutMark_.data());
  } else {
    (rows == kWaveMaxRows ? WaveRunPlain2 : WaveRunPlain)(row, waveMark_.data(), blocks, waveOutMark_.data());
  }
  const auto& expand = WaveExpandTable();
  for (int r = 0; r < rows; ++r) {
    unsigned char* out = pixels + static_cast<std::size_t>(r) * rowBytes;
    if (!whiteRows) std::memset(out, 255, static_cast<std::size_t>(width));
    for (std::size_t k = rowStarts[r]; k < rowStarts[r + 1]; ++k) {
      const int begin = std::max(0, spans[k].begin), end = std::min(width, spans[k].end);
      // A block's eight bits at a time: steps t of row r are its columns t - 2 r.
      const int last = end + 2 * r;
      int t = begin + 2 * r;
      auto bit = [&](int step) {
        const std::int32_t bits = waveDots_[static_cast<std::size_t>(step / kWaveBlock) * rows + r];
        return static_cast<unsigned char>(-((bits >> (kWaveBlock - 1 - step % kWaveBlock)) & 1));
      };
      for (; t < last && t % kWaveBlock != 0; ++t) out[t - 2 * r] = bit(t);
      for (; t + kWaveBlock <= last; t += kWaveBlock) {
        const std::uint64_t bytes =
            expand[static_cast<std::uint8_t>(waveDots_[static_cast<std::size_t>(t / kWaveBlock) * rows + r])];
        std::memcpy(out + (t - 2 * r), &bytes, sizeof bytes);
      }
      for (; t < last; ++t) out[t - 2 * r] = bit(t);
    }
  }
  // Back to an empty error row for the group after next.
  for (int i = 0; i < allBlocks; ++i) {
    if (waveInMark_[static_cast<std::size_t>(i)] != 0) {
      std::fill_n(waveIn_.data() + static_cast<std::size_t>(i) * kWaveBlock + kWavePad, kWaveBlock, 0);
    }
  }
  // Of the error cells written: which blocks hold any error (to clear later) and which hold one
  // of a whole level or more (to run).
  for (int i = 0; i < allBlocks; ++i) {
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
  // Groups of rows at a time while each of them passes errors to a row below it.
  band_.wave = rows >= kWaveLanes && rowCount_ + kWaveLanes < rasterHeight_ && WaveUsable() && WaveLoad();
}

void CDW_KoltEngraveImageFilterGrayscale::ContinueSpanBand(int rows) {
  if (!band_.open) return;
  rows = std::min(rows, band_.rows);
  while (band_.done < rows) {
    const int y = band_.done;
    unsigned char* out = band_.pixels + static_cast<std::size_t>(y) * band_.rowBytes;
    // Sixteen rows where the band has them, else eight.
    const int group = y + kWaveMaxRows <= band_.rows && rowCount_ + kWaveMaxRows < rasterHeight_ ? kWaveMaxRows
                                                                                                  : kWaveLanes;
    if (band_.wave && y + group <= band_.rows && rowCount_ + group < rasterHeight_) {
      WaveGroup(band_.spans, band_.rowStarts + y, out, band_.rowBytes, band_.white, group);
      rowCount_ += group;
      band_.done += group;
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
