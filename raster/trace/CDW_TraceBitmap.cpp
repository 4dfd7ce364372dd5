#include "raster/trace/CDW_TraceBitmap.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/ImageLimits.h"
#include "raster/importers/CDW_ImageBmp.h"
#include "raster/trace/TDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceOutline.h"
#include "raster/trace/TraceWorkFolder.h"

namespace {

// A file read byte by byte with its position, little-endian numbers and a sticky end-of-file.
class TraceBmpInput {
 public:
  explicit TraceBmpInput(std::FILE* f) : file_(f) {}
  ~TraceBmpInput() { std::fclose(file_); }
  TraceBmpInput(const TraceBmpInput&) = delete;
  TraceBmpInput& operator=(const TraceBmpInput&) = delete;

  int Byte() {
    const int c = std::getc(file_);
    if (c == EOF) {
      ended_ = true;
      return 0;
    }
    ++pos_;
    return c;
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
    while (pos_ < to && !ended_) Byte();
  }
  bool Ended() const { return ended_; }
  uint64_t Pos() const { return pos_; }

 private:
  std::FILE* file_;
  uint64_t pos_ = 0;
  bool ended_ = false;
};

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
    for (int32_t y = 0; y < height && result == kTraceBmpOk; ++y) {
      for (uint8_t& b : row) b = static_cast<uint8_t>(in.Byte());
      if (in.Ended()) {
        result = kTraceBmpShortPixels;
        break;
      }
      for (int32_t x = 0; x < width; ++x) {
        bool ink;
        if (direct) {
          const uint8_t* p = row.data() + static_cast<size_t>(x) * (bits / 8);
          ink = static_cast<uint32_t>(p[0]) + p[1] + p[2] <= cutOff;
        } else {
          const uint64_t bit = static_cast<uint64_t>(x) * bits;
          const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
          ink = index < black.size() && black[index];
        }
        if (ink) out.Set(x, y);
      }
    }
  }
  if (result != kTraceBmpOk) return result;
  in.SkipTo(headerStart + fileSize);
  return kTraceBmpOk;
}

int32_t CDW_TraceBitmap::Trace(const CDW_Image& image, const CDW_FilePath& svgPath,
                               const TDW_TraceParams& settings) {
  if (image.GetPixels() == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0) return kTraceNoPixels;
  scaleSource_ = settings.resolution;
  CDW_FilePath bmp;
  if (!SetToTraceWorkingFile("tmp_bmp.bmp", bmp) ||
      !WriteBmp24File(image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(), image.GetPixels(), bmp))
    return kTraceNoPixels;
  TDW_TraceBitmap bitmap;
  const int32_t read = ReadTraceBmp(bmp, settings.threshold, bitmap);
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
