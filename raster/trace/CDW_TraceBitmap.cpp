#include "raster/trace/CDW_TraceBitmap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/ImageLimits.h"
#include "formats/svg/TDW_SvgTracedPage.h"
#include "raster/importers/CDW_ImageBmp.h"
#include "raster/trace/TDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceOutline.h"
#include "raster/trace/TraceWorkFolder.h"

namespace {

// A file read through a buffer of its own, with its position, little-endian numbers and a sticky
// end-of-file.
class TraceBmpInput {
 public:
  explicit TraceBmpInput(std::FILE* f) : file_(f) {}
  ~TraceBmpInput() { std::fclose(file_); }
  TraceBmpInput(const TraceBmpInput&) = delete;
  TraceBmpInput& operator=(const TraceBmpInput&) = delete;

  int Byte() {
    if (next_ == end_ && !Refill()) {
      ended_ = true;
      return 0;
    }
    ++pos_;
    return *next_++;
  }
  // Fills dst with the next n bytes; false (the rest of dst unspecified) at the end of the file.
  bool Read(uint8_t* dst, size_t n) {
    while (n > 0) {
      if (next_ == end_ && !Refill()) {
        ended_ = true;
        return false;
      }
      const size_t take = std::min(n, static_cast<size_t>(end_ - next_));
      std::memcpy(dst, next_, take);
      next_ += take;
      dst += take;
      n -= take;
      pos_ += take;
    }
    return true;
  }
  uint32_t U16() {
    const uint32_t a = Byte();
    return a | static_cast<uint32_t>(Byte()) << 8;
  }
  uint32_t U32() {
    const uint32_t a = U16();
    return a | U16() << 16;
  }
  // Reads up to position to (no move backwards).
  void SkipTo(uint64_t to) {
    while (pos_ < to && !ended_) {
      if (next_ == end_ && !Refill()) {
        ended_ = true;
        return;
      }
      const uint64_t take = std::min<uint64_t>(to - pos_, static_cast<uint64_t>(end_ - next_));
      next_ += take;
      pos_ += take;
    }
  }
  bool Ended() const { return ended_; }
  uint64_t Pos() const { return pos_; }

 private:
  bool Refill() {
    if (file_ == nullptr) return false;
    const size_t got = std::fread(buffer_, 1, sizeof buffer_, file_);
    next_ = buffer_;
    end_ = buffer_ + got;
    return got > 0;
  }

  std::FILE* file_;
  uint8_t buffer_[65536];
  const uint8_t* next_ = buffer_;
  const uint8_t* end_ = buffer_;
  uint64_t pos_ = 0;
  bool ended_ = false;
};

// The ink limit on red + green + blue: a pixel is ink when its sum is at most 3 x 255 x threshold.
// Sums are whole numbers, so the cut-off may be rounded down; -1 marks no pixel at all (a negative
// or undefined cut-off).
int TraceInkLimit(double threshold) {
  const double cutOff = 3.0 * 255.0 * threshold;
  if (!(cutOff >= 0)) return -1;
  return cutOff >= 765 ? 765 : static_cast<int>(std::floor(cutOff));
}

static_assert(std::endian::native == std::endian::little, "a pixel's first three bytes are its low 24 bits");

// Marks the ink of one row of width pixels, step bytes apart, whose first three bytes are the
// channels (grey: one byte taken three times), 32 pixels a word into row.
void TraceThresholdRow(const uint8_t* pixels, int step, bool grey, int32_t width, int limit, uint32_t* row) {
  int32_t x = 0;
  for (int32_t word = 0; x < width; ++word) {
    const int32_t count = std::min<int32_t>(32, width - x);
    uint32_t bits = 0;
    if (step == 4 && count == 32) {
      // Four bytes a pixel (the usual picture), mostly runs of one colour: a word of pure white
      // or pure black is decided at once, any other pixel by pixel.
      uint32_t all = 0xFFFFFFFFu, any = 0;
      for (int i = 0; i < 32; ++i) {
        uint32_t v;
        std::memcpy(&v, pixels + 4 * i, 4);
        all &= v;
        any |= v;
      }
      if ((all & 0xFFFFFFu) == 0xFFFFFFu) {
        bits = limit >= 765 ? 0xFFFFFFFFu : 0;
      } else if ((any & 0xFFFFFFu) == 0) {
        bits = limit >= 0 ? 0xFFFFFFFFu : 0;
      } else {
#if defined(__SSE2__)
        // Four pixels at a time: the sums of their three channels against the limit.
        static constexpr uint8_t kReversedNibble[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
        const __m128i low = _mm_set1_epi32(0xFF), cut = _mm_set1_epi32(limit);
        for (int g = 0; g < 8; ++g) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16 * g));
          const __m128i blueGreen = _mm_add_epi32(_mm_and_si128(v, low), _mm_and_si128(_mm_srli_epi32(v, 8), low));
          const __m128i sum = _mm_add_epi32(blueGreen, _mm_and_si128(_mm_srli_epi32(v, 16), low));
          const __m128 overLanes = _mm_castsi128_ps(_mm_cmpgt_epi32(sum, cut));
          const unsigned over = static_cast<unsigned>(_mm_movemask_ps(overLanes));
          // Lane j is pixel 4g + j, which goes to bit 31 - 4g - j.
          bits |= static_cast<uint32_t>(kReversedNibble[~over & 0xFu]) << (28 - 4 * g);
        }
#else
        for (int i = 0; i < 32; ++i)
          bits |= static_cast<uint32_t>(pixels[4 * i] + pixels[4 * i + 1] + pixels[4 * i + 2] <= limit)
                  << (31 - i);
#endif
      }
      pixels += 128;
      x += 32;
    } else {
      for (int32_t i = 0; i < count; ++i, ++x, pixels += step) {
        const int sum = grey ? 3 * pixels[0] : pixels[0] + pixels[1] + pixels[2];
        bits |= static_cast<uint32_t>(sum <= limit) << (31 - i);
      }
    }
    row[word] = bits;
  }
}

// Marks the ink of one row of an 8-bit coverage mask, 32 pixels a word into row: a pixel is ink
// when its coverage is at least minCoverage (0: every pixel, above 255: none).
void TraceMaskRow(const uint8_t* mask, int32_t width, int minCoverage, uint32_t* row) {
  static constexpr auto kReversedBytes = [] {
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
      int r = 0;
      for (int b = 0; b < 8; ++b)
        if (v & (1 << b)) r |= 0x80 >> b;
      table[v] = static_cast<uint8_t>(r);
    }
    return table;
  }();
  int32_t x = 0;
  for (int32_t word = 0; x < width; ++word) {
    const int32_t count = std::min<int32_t>(32, width - x);
    uint32_t bits = 0;
#if defined(__SSE2__)
    if (count == 32 && minCoverage >= 1 && minCoverage <= 255) {
      // Bytes compared as signed after flipping their top bits: coverage >= minCoverage.
      const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
      const __m128i below = _mm_set1_epi8(static_cast<char>((minCoverage - 1) ^ 0x80));
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + 16));
      const unsigned first = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_xor_si128(a, flip), below)));
      const unsigned second = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_xor_si128(b, flip), below)));
      // Pixel i goes to bit 31 - i; words of background or of ink only (most of a mask) need no
      // reordering.
      if ((first | second) == 0 || (first & second) == 0xFFFFu) {
        bits = first == 0 ? 0 : 0xFFFFFFFFu;
      } else {
        bits = static_cast<uint32_t>(kReversedBytes[first & 0xFF]) << 24 |
               static_cast<uint32_t>(kReversedBytes[first >> 8]) << 16 |
               static_cast<uint32_t>(kReversedBytes[second & 0xFF]) << 8 | kReversedBytes[second >> 8];
      }
      mask += 32;
      x += 32;
      row[word] = bits;
      continue;
    }
#endif
    for (int32_t i = 0; i < count; ++i, ++x, ++mask)
      bits |= static_cast<uint32_t>(mask[0] >= minCoverage) << (31 - i);
    row[word] = bits;
  }
}

// Writes file-order pixels into the bitmap; a run past the row's end goes on in the next row
// unless it is cut, and nothing lands beyond the last row.
class TraceBmpCursor {
 public:
  explicit TraceBmpCursor(TDW_TraceBitmap& bm) : bm_(bm) {}
  void Put(bool black, bool cutAtRowEnd) {
    if (x_ >= bm_.width) {
      if (cutAtRowEnd) return;
      x_ = 0;
      ++y_;
    }
    if (y_ < bm_.height && x_ >= 0 && y_ >= 0 && black) bm_.Set(x_, y_);
    ++x_;
  }
  void NextRow() {
    x_ = 0;
    ++y_;
  }
  void Move(int dx, int dy) {
    x_ += dx;
    y_ += dy;
  }
  bool Done() const { return y_ >= bm_.height; }

 private:
  TDW_TraceBitmap& bm_;
  int64_t x_ = 0;
  int64_t y_ = 0;
};

int32_t TraceBmpReadRle(TraceBmpInput& in, TDW_TraceBitmap& out, const std::vector<bool>& black, bool four) {
  TraceBmpCursor cursor(out);
  auto isBlack = [&](unsigned index) { return index < black.size() && black[index]; };
  for (;;) {
    const int count = in.Byte();
    const int value = in.Byte();
    if (in.Ended()) return kTraceBmpShortPixels;
    if (count > 0) {
      for (int i = 0; i < count; ++i) {
        const unsigned index = four ? ((i & 1) ? value & 0x0F : value >> 4) : static_cast<unsigned>(value);
        cursor.Put(isBlack(index), four);
      }
    } else if (value == 0) {
      cursor.NextRow();
    } else if (value == 1) {
      return kTraceBmpOk;
    } else if (value == 2) {
      const int dx = in.Byte();
      const int dy = in.Byte();
      if (in.Ended()) return kTraceBmpShortPixels;
      cursor.Move(dx, dy);
    } else {
      const int bytes = four ? (value + 1) / 2 : value;
      int done = 0;
      for (int b = 0; b < bytes; ++b) {
        const int v = in.Byte();
        if (four) {
          if (done++ < value) cursor.Put(isBlack(static_cast<unsigned>(v >> 4)), false);
          if (done++ < value) cursor.Put(isBlack(static_cast<unsigned>(v & 0x0F)), false);
        } else {
          cursor.Put(isBlack(static_cast<unsigned>(v)), false);
        }
      }
      if (bytes & 1) in.Byte();
      if (in.Ended()) return kTraceBmpShortPixels;
    }
  }
}

}  // namespace

int32_t ReadTraceBmp(const CDW_FilePath& path, double threshold, TDW_TraceBitmap& out) {
  const std::string name = path.GetPathText();
  std::FILE* file = name.empty() ? nullptr : std::fopen(name.c_str(), "rb");
  if (file == nullptr) return kTraceBmpCannotOpen;
  TraceBmpInput in(file);

  int c;
  for (;;) {
    c = in.Byte();
    if (in.Ended()) return kTraceBmpEmptyFile;
    if (c == '#') {
      while (!in.Ended() && c != '\n') c = in.Byte();
      if (in.Ended()) return kTraceBmpEmptyFile;
      continue;
    }
    if (c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\r') break;
  }
  if (c != 'B' || in.Byte() != 'M' || in.Ended()) return kTraceBmpNoSignature;
  const uint64_t headerStart = in.Pos() - 2;

  const uint32_t fileSize = in.U32();
  in.U32();
  const uint32_t dataOffset = in.U32();
  const uint32_t infoSize = in.U32();
  if (in.Ended()) return kTraceBmpMalformed;

  int64_t width = 0, height = 0;
  uint32_t planes = 0, bits = 0, compression = 0, colorsUsed = 0;
  int paletteEntryBytes = 4;
  if (infoSize == 12) {
    width = in.U16();
    height = in.U16();
    planes = in.U16();
    bits = in.U16();
    paletteEntryBytes = 3;
  } else if (infoSize == 40 || infoSize == 64) {
    width = static_cast<int32_t>(in.U32());
    height = static_cast<int32_t>(in.U32());
    planes = in.U16();
    bits = in.U16();
    compression = in.U32();
    in.U32();
    in.U32();
    in.U32();
    colorsUsed = in.U32();
    in.U32();
  } else {
    return kTraceBmpMalformed;
  }
  in.SkipTo(headerStart + 14 + infoSize);
  if (in.Ended() || planes != 1) return kTraceBmpMalformed;
  const bool packed = compression == 0 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
  const bool rle = (bits == 8 && compression == 1) || (bits == 4 && compression == 2);
  const bool direct = compression == 0 && (bits == 24 || bits == 32);
  if (!packed && !rle && !direct) return kTraceBmpMalformed;
  // Top-down files and hostile sizes are refused before anything is allocated.
  if (width < 0 || height < 0) return kTraceBmpMalformed;
  if (width != 0 && height != 0 && !IsImageSizeAllowed(width, height, 1)) return kTraceBmpMalformed;
  // An empty picture is 0 x 0: rows without columns hold no bytes, so a huge count of them would
  // only cost time here and in the tracer.
  if (width == 0 || height == 0) width = height = 0;

  const double cutOff = 3.0 * 255.0 * threshold;
  std::vector<bool> black;
  uint32_t brightness[2] = {0, 0};
  if (bits <= 8) {
    const uint64_t entries = colorsUsed != 0 ? colorsUsed : (uint64_t{1} << bits);
    for (uint64_t i = 0; i < entries; ++i) {
      const uint32_t b = in.Byte(), g = in.Byte(), r = in.Byte();
      if (paletteEntryBytes == 4) in.Byte();
      if (in.Ended()) return kTraceBmpMalformed;
      const uint32_t sum = r + g + b;
      if (i < 2) brightness[i] = sum;
      if (i < 256) black.push_back(sum <= cutOff);
    }
  }
  if (infoSize != 12) in.SkipTo(headerStart + dataOffset);

  if (!out.Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height))) return kTraceBmpMalformed;
  int32_t result = kTraceBmpOk;
  if (rle) {
    result = TraceBmpReadRle(in, out, black, bits == 4);
  } else {
    if (bits == 1) {
      // The darker entry is the ink, whatever the threshold says.
      const bool oneIsBlack = brightness[1] <= brightness[0];
      black.assign(2, false);
      black[oneIsBlack ? 1 : 0] = true;
    }
    const uint64_t rowBytes = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    const int limit = TraceInkLimit(threshold);
    for (int32_t y = 0; y < height && result == kTraceBmpOk; ++y) {
      if (!in.Read(row.data(), row.size())) {
        result = kTraceBmpShortPixels;
        break;
      }
      if (direct) {
        TraceThresholdRow(row.data(), static_cast<int>(bits / 8), false, static_cast<int32_t>(width), limit,
                          out.Row(y));
        continue;
      }
      for (int32_t x = 0; x < width; ++x) {
        const uint64_t bit = static_cast<uint64_t>(x) * bits;
        const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index < black.size() && black[index]) out.Set(x, y);
      }
    }
  }
  if (result != kTraceBmpOk) return result;
  in.SkipTo(headerStart + fileSize);
  return kTraceBmpOk;
}

int32_t ReadTracePixels(const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                        int64_t rowBytes, double threshold, TDW_TraceBitmap& out) {
  // What the working BMP's writer accepts.
  if (pixels == nullptr || (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) ||
      !IsImageSizeAllowed(width, height, 32) || rowBytes < static_cast<int64_t>(width) * (bitsPerPixel / 8))
    return CDW_TraceBitmap::kTraceNoPixels;
  if (!out.Allocate(width, height)) return kTraceBmpMalformed;
  const int limit = TraceInkLimit(threshold);
  // The picture's bottom row is the bitmap's row 0, as it comes from the file.
  for (int32_t y = 0; y < height; ++y)
    TraceThresholdRow(pixels + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(rowBytes),
                      bitsPerPixel / 8, bitsPerPixel == 8, width, limit, out.Row(y));
  return kTraceBmpOk;
}

int32_t ReadTraceImage(const CDW_Image& image, double threshold, TDW_TraceBitmap& out) {
  return ReadTracePixels(image.GetPixels(), image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(),
                         image.GetRowBytes(), threshold, out);
}

int32_t ReadTraceInkMask(const uint8_t* mask, int32_t width, int32_t height, int64_t rowBytes, double threshold,
                         TDW_TraceBitmap& out) {
  if (mask == nullptr || !IsImageSizeAllowed(width, height, 32) || rowBytes < width) return CDW_TraceBitmap::kTraceNoPixels;
  if (!out.Allocate(width, height)) return kTraceBmpMalformed;
  // The grey of a pixel is 255 - coverage; it is ink when three times that is at most the limit.
  const int limit = TraceInkLimit(threshold);
  const int minCoverage = limit < 0 ? 256 : std::max(0, 255 - limit / 3);
  for (int32_t y = 0; y < height; ++y)
    TraceMaskRow(mask + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(rowBytes), width, minCoverage,
                 out.Row(y));
  return kTraceBmpOk;
}

int32_t CDW_TraceBitmap::Trace(const CDW_Image& image, const CDW_FilePath& svgPath,
                               const TDW_TraceParams& settings) {
  if (image.GetPixels() == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0) return kTraceNoPixels;
  scaleSource_ = settings.resolution;
  // The working BMP has a name of its own, so traces running side by side never share it.
  TDW_TraceScratchFile bmp;
  if (!bmp.Create("tmp_bmp", ".bmp")) return kTraceNoPixels;
  const CDW_FilePath& bmpPath = bmp.Path();
  if (!WriteBmp24File(image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(), image.GetPixels(),
                      bmpPath))
    return kTraceNoPixels;
  TDW_TraceBitmap bitmap;
  const int32_t read = ReadTraceBmp(bmpPath, settings.threshold, bitmap);
  bmp.Remove();
  if (read != kTraceBmpOk) return read;
  TDW_TracePathList paths;
  if (!DecomposeTraceBitmap(bitmap, settings, paths)) return kTraceDecomposeFailed;
  // The file is written from whatever the curve stages produced.
  ProcessTracePaths(paths, settings);
  CDW_FilePath target(svgPath);
  ClearTraceOutputFile(target);
  if (!WriteSvg(target, paths, bitmap.width, bitmap.height, true)) return kTraceSvgWriteFailed;
  return kTraceOk;
}

int32_t CDW_TraceBitmap::TraceToText(const CDW_Image& image, std::string& svgText,
                                     const TDW_TraceParams& settings) {
  return TracePixelsToText(image.GetPixels(), image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(),
                           image.GetRowBytes(), svgText, settings);
}

// The bitmap of the pixels and its processed paths, as every in-memory trace begins.
int32_t CDW_TraceBitmap::TracePixelsToPaths(const uint8_t* pixels, int32_t width, int32_t height,
                                            int bitsPerPixel, int64_t rowBytes, const TDW_TraceParams& settings,
                                            TDW_TraceBitmap& bitmap, TDW_TracePathList& paths) {
  if (pixels == nullptr || width <= 0 || height <= 0) return kTraceNoPixels;
  scaleSource_ = settings.resolution;
  const int32_t read =
      bitsPerPixel == kInkMask
          ? ReadTraceInkMask(pixels, width, height, rowBytes, settings.threshold, bitmap)
          : ReadTracePixels(pixels, width, height, bitsPerPixel, rowBytes, settings.threshold, bitmap);
  if (read != kTraceBmpOk) return read;
  if (!DecomposeTraceBitmap(bitmap, settings, paths)) return kTraceDecomposeFailed;
  ProcessTracePaths(paths, settings);
  return kTraceOk;
}

int32_t CDW_TraceBitmap::TracePixelsToText(const uint8_t* pixels, int32_t width, int32_t height,
                                           int bitsPerPixel, int64_t rowBytes, std::string& svgText,
                                           const TDW_TraceParams& settings) {
  svgText.clear();
  TDW_TraceBitmap bitmap;
  TDW_TracePathList paths;
  const int32_t traced = TracePixelsToPaths(pixels, width, height, bitsPerPixel, rowBytes, settings, bitmap, paths);
  if (traced != kTraceOk) return traced;
  WriteSvgText(svgText, paths, bitmap.width, bitmap.height, true);
  return kTraceOk;
}

int32_t CDW_TraceBitmap::TracePixelsToPage(const uint8_t* pixels, int32_t width, int32_t height,
                                           int bitsPerPixel, int64_t rowBytes, dwsvgparser::TDW_SvgTracedPage& page,
                                           const TDW_TraceParams& settings) {
  page = dwsvgparser::TDW_SvgTracedPage();
  TDW_TraceBitmap bitmap;
  TDW_TracePathList paths;
  const int32_t traced = TracePixelsToPaths(pixels, width, height, bitsPerPixel, rowBytes, settings, bitmap, paths);
  if (traced != kTraceOk) return traced;
  WriteSvgPage(page, paths, bitmap.width, bitmap.height, true);
  return kTraceOk;
}

int32_t CDW_TraceBitmap::TraceInkMaskToPage(const uint8_t* mask, int32_t width, int32_t height, int64_t rowBytes,
                                            dwsvgparser::TDW_SvgTracedPage& page, const TDW_TraceParams& settings) {
  return TracePixelsToPage(mask, width, height, kInkMask, rowBytes, page, settings);
}
