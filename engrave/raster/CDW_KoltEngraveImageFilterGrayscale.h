// The laser's raster filter: turns a rendered band of the design into one byte per pixel for the
// engraver (0 engraved, 255 not). Transparent pixels become white; grey values are optionally
// dithered (ordered or error diffusion) and quantised through a table of grey levels.
//
// It is the "Grayscale" filter with the laser's own mode 0 (transparency and dithering that runs
// on across bands); modes 1..7, the level table and Apply are the grayscale filter's.
//
// A raster pass makes one filter, sizes it once for the whole raster (SetSize) and converts its
// bands top to bottom: the error rows and the row count persist between Convert calls, so the
// dithering runs on across band seams. Only five error rows of the raster width are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/filters/CDW_ImageFilterGrayscale.h"

class CDW_Image;
struct TDW_PixelRect;

// Opaque pixels [begin, end) of one grey in a row of a band; the rest of the row is transparent.
struct TDW_KoltGreySpan {
  int begin = 0;
  int end = 0;
  std::uint8_t grey = 0;
};

class CDW_KoltEngraveImageFilterGrayscale : public CDW_ImageFilterGrayscale {
 public:
  static constexpr int kErrorRows = 5;

  CDW_KoltEngraveImageFilterGrayscale() = default;

  // A new filter with the default settings (nothing is copied).
  CDW_ImageFilter* Clone() const override;

  // 2 for a two-level engraving, 255 for grey output; clamped to 2..255 when the table is built.
  void SetGreyLevels(std::int32_t levels) { SetLevelCount(levels); }
  // 0 the laser kernel; 1 max, 2 min, 3 mid, 4 luma, 5..7 one channel.
  void SetKernel(std::int32_t selector) { SetMode(selector); }
  // Restarts the error rows and the row count for a raster of this size.
  void SetSize(int width, int height);
  // Converts the source into the target (same width and height; 8, 24 or 32 bits). False for a
  // kernel outside 0..7 (target untouched). Sources of other depths leave the target untouched.
  bool Convert(const CDW_Image& source, CDW_Image& target, const TDW_PixelRect* rect);

  std::int32_t GetGreyLevels() const { return GetGrayLevelCount(); }
  std::int32_t GetKernel() const { return GetMode(); }
  int GetRowCount() const { return rowCount_; }
  int GetBufferWidth() const { return bufferWidth_; }
  int GetBufferRows() const { return bufferRows_; }

  // The same output as Convert of a 32-bit band, taken one row at a time from its opaque spans
  // (sorted, not overlapping): transparent stretches that carry no error are skipped. Rows are
  // the raster width; BeginSpanRows before a band's rows, EndSpanRows after them.
  void BeginSpanRows();
  void ConvertSpanRow(const TDW_KoltGreySpan* spans, std::size_t count, unsigned char* out);
  void EndSpanRows();
  // A whole band of span rows (rowStarts: rows + 1 offsets into spans) into the band picture's
  // rows (rowBytes apart), with the same bytes and error state as BeginSpanRows, a
  // ConvertSpanRow per row and EndSpanRows. whiteRows: the rows are all 255 already (only the
  // opaque dots are written then).
  void ConvertSpanBand(const TDW_KoltGreySpan* spans, const std::size_t* rowStarts, int rows,
                       unsigned char* pixels, std::size_t rowBytes, bool whiteRows = false);
  // Whether band dithering may use the processor's wide vectors where it has them (the default);
  // the plain path gives the same dots, and turning them off lets it run on any machine.
  static void AllowWideVectors(bool allowed);
  // The same a few rows at a time, so that rows are read while they are in the cache: Begin,
  // Continue until at least the given rows of the band are converted (whole groups of sixteen
  // rows where it can, then of eight), End for the rest. The spans and pixels stay the caller's
  // until End; nothing else may be converted in between.
  void BeginSpanBand(const TDW_KoltGreySpan* spans, const std::size_t* rowStarts, int rows,
                     unsigned char* pixels, std::size_t rowBytes, bool whiteRows);
  void ContinueSpanBand(int rows);
  void EndSpanBand();
  // Rows converted since BeginSpanBand; false outside Begin..End.
  int GetSpanBandRowsDone() const { return band_.done; }
  bool IsSpanBandOpen() const { return band_.open; }

 private:
  // The method the laser kernel runs: 0 when the stored one is outside 1..4 or has no tile.
  int LaserMethod() const;
  void ConvertLaser(const CDW_Image& source, CDW_Image& target, const TDW_PixelRect* rect);
  // Dithers the rows of a 32- or 8-bit source. errors: rows of width floats, kErrorRows of them;
  // firstRow is the phase and row number of the source's top row within a raster of rasterRows.
  void DitherRows(const CDW_Image& source, CDW_Image& target, int method, std::vector<float>& errors,
                  int width, int firstRow, int rasterRows);

  std::vector<float> errors_;  // kErrorRows rows of the buffer width
  int rasterWidth_ = 0;
  int rasterHeight_ = 0;
  int rowCount_ = 0;
  int bufferWidth_ = 0;
  int bufferRows_ = 0;
  // Span rows: errors_ is a ring starting at errorBase_ between BeginSpanRows and EndSpanRows;
  // per error row and chunk of kSpanChunk columns, whether it may hold an error (empty: unknown).
  static constexpr int kSpanChunk = 32;
  static constexpr int kSpanTaps = 8;  // kernel columns the share table holds per row
  int spanMethod_ = 0;
  int errorBase_ = 0;
  int spanRowCount_ = -1;
  std::vector<std::uint8_t> errorDirty_;
  std::vector<double> spreadTable_;  // each kernel weight times every error -255..255


 public:
  // From the step on, a row (lane) of a group dithers this sixteenfold grey.
  struct WaveEvent {
    std::int32_t step;
    std::int32_t lane;
    std::int32_t grey;
  };

 private:
  // Floyd-Steinberg of two levels on whole bands, sixteen or eight rows at a time (see
  // EngraveFloydWavefront.cpp). Errors are kept exactly, in sixteenths, as whole numbers.
  bool WaveUsable() const;
  bool WaveLoad();
  // groupRows: 16 or 8 rows from rowStarts on.
  void WaveGroup(const TDW_KoltGreySpan* spans, const std::size_t* rowStarts, unsigned char* pixels,
                 std::size_t rowBytes, bool whiteRows, int groupRows);
  void WaveStore();
  std::vector<std::int32_t> waveIn_, waveOut_;    // error rows entering and leaving a group
  std::vector<std::uint8_t> waveInMark_, waveOutMark_;  // blocks of eight columns that may hold errors
  std::vector<std::uint8_t> waveInRun_, waveOutRun_;    // blocks with an error of one level or more
  std::vector<std::uint8_t> waveMark_;            // blocks a group works on
  std::vector<WaveEvent> waveEvents_;             // grey changes of a group's rows, by step
  std::vector<std::uint64_t> waveKeys_, waveSorted_;  // the same as numbers, for sorting
  std::vector<std::uint32_t> waveBucket_;         // where each block's keys go
  std::vector<std::int32_t> waveDots_;            // per block, each row's eight dots as bits
  struct SpanBand {
    const TDW_KoltGreySpan* spans = nullptr;
    const std::size_t* rowStarts = nullptr;
    unsigned char* pixels = nullptr;
    std::size_t rowBytes = 0;
    int rows = 0;
    int done = 0;
    bool white = false;
    bool wave = false;  // groups of rows at a time from the error state loaded
    bool open = false;
  };
  SpanBand band_;
};
