#include "base/image/TDW_GifDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/image/CDW_Image.h"
#include "base/image/ImageLimits.h"

namespace {
constexpr int kGifMaxCodes = 4096;
constexpr int kGifMaxCodeWidth = 12;
// A screen of more pixels than this is made only for a first frame that covers at least a quarter
// of it: a few bytes declaring a vast screen around a small frame would otherwise cost a
// screen-sized canvas of background.
constexpr std::size_t kGifLargeScreenPixels = std::size_t{4096} * 4096;

// "GIF" and one of the two versions the format has.
bool IsGifHeader(const unsigned char* header) {
  return std::memcmp(header, "GIF87a", 6) == 0 || std::memcmp(header, "GIF89a", 6) == 0;
}
}  // namespace

// LZW state of one frame: codes are read least significant bit first from the data sub-blocks.
struct TDW_GifDecoder::FrameState {
  int minCodeSize = 0;
  int clearCode = 0;
  int endCode = 0;
  int nextCode = 0;
  int codeWidth = 0;
  int previous = -1;
  std::uint32_t bitBuffer = 0;
  int bitCount = 0;
  int blockLeft = 0;       // bytes left in the current sub-block
  bool terminated = false;  // the zero-length sub-block was read
  std::uint16_t prefix[kGifMaxCodes] = {};
  unsigned char suffix[kGifMaxCodes] = {};
  unsigned char stack[kGifMaxCodes + 1] = {};

  void Reset() {
    nextCode = endCode + 1;
    codeWidth = minCodeSize + 1;
    previous = -1;
  }
};

TDW_GifDecoder::~TDW_GifDecoder() {
  Close();
  delete[] canvas_;
}

void TDW_GifDecoder::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  data_ = nullptr;
  length_ = 0;
  offset_ = 0;
}

bool TDW_GifDecoder::ReadBytes(unsigned char* out, std::size_t count) {
  if (file_ != nullptr) {
    if (std::fread(out, 1, count, file_) == count) return true;
  } else if (data_ != nullptr && offset_ <= length_ && count <= length_ - offset_) {
    std::memcpy(out, data_ + offset_, count);
    offset_ += count;
    return true;
  }
  lastError_ = kErrorShort;
  return false;
}

bool TDW_GifDecoder::ReadByte(unsigned char& out) { return ReadBytes(&out, 1); }

bool TDW_GifDecoder::ReadColorTable(int flags, ColorTable& table) {
  table = ColorTable{};
  table.count = 1 << ((flags & 7) + 1);
  return ReadBytes(table.rgb, static_cast<std::size_t>(table.count) * 3);
}

bool TDW_GifDecoder::ReadScreenDescriptor() {
  unsigned char d[7];
  if (!ReadBytes(d, sizeof d)) return false;
  screenWidth_ = d[0] | (d[1] << 8);
  screenHeight_ = d[2] | (d[3] << 8);
  backgroundIndex_ = d[5];
  global_ = ColorTable{};
  // Checked before any table or canvas is read or made.
  if (!IsImageSizeAllowed(screenWidth_, screenHeight_, 32)) {
    lastError_ = kErrorSize;
    return false;
  }
  if ((d[4] & 0x80) != 0) return ReadColorTable(d[4], global_);
  return true;
}

bool TDW_GifDecoder::SkipSubBlocks() {
  unsigned char length = 0;
  unsigned char block[255];
  for (;;) {
    if (!ReadByte(length)) return false;
    if (length == 0) return true;
    if (!ReadBytes(block, length)) return false;
  }
}

bool TDW_GifDecoder::ReadGraphicControl() {
  unsigned char length = 0;
  if (!ReadByte(length)) return false;
  if (length == 0) return true;
  unsigned char block[255];
  if (!ReadBytes(block, length)) return false;
  if (length >= 4) transparentIndex_ = (block[0] & 1) != 0 ? block[3] : -1;
  return SkipSubBlocks();
}

bool TDW_GifDecoder::OpenFile(const char* path) {
  lastError_ = kErrorNone;
  Close();
  file_ = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (file_ == nullptr) lastError_ = kErrorOpen;
  return file_ != nullptr;
}

bool TDW_GifDecoder::Probe(const char* path) {
  if (!OpenFile(path)) return false;
  unsigned char header[6];
  bool ok = ReadBytes(header, sizeof header);
  if (ok && !IsGifHeader(header)) {
    lastError_ = kErrorFormat;
    ok = false;
  }
  ok = ok && ReadScreenDescriptor();
  Close();
  return ok;
}

bool TDW_GifDecoder::DecodeFile(const char* path, CDW_Image& image, int depth) {
  if (!OpenFile(path)) return false;
  const bool ok = Decode(image, depth);
  Close();
  return ok;
}

bool TDW_GifDecoder::DecodeMemory(const unsigned char* data, std::size_t length, CDW_Image& image, int depth) {
  lastError_ = kErrorNone;
  Close();
  if (data == nullptr) {
    lastError_ = kErrorOpen;
    return false;
  }
  data_ = data;
  length_ = length;
  offset_ = 0;
  const bool ok = Decode(image, depth);
  Close();
  return ok;
}

bool TDW_GifDecoder::Decode(CDW_Image& image, int depth) {
  if (depth != 24) depth = 32;
  frameCount_ = 0;
  transparentIndex_ = -1;
  delete[] canvas_;
  canvas_ = nullptr;

  unsigned char header[6];
  if (!ReadBytes(header, sizeof header)) return false;
  if (!IsGifHeader(header)) {
    lastError_ = kErrorFormat;
    return false;
  }
  if (!ReadScreenDescriptor()) return false;
  depth_ = depth;

  // The canvas is made by the first frame, once its data have been read: a declared screen
  // costs nothing until a frame proves the file real.
  bool done = false;
  while (!done) {
    unsigned char record = 0;
    if (!ReadByte(record)) {
      // A file cut after its last complete frame still gives that picture.
      if (frameCount_ == 0) return false;
      lastError_ = kErrorNone;
      break;
    }
    bool dataEnded = false;
    switch (record) {
      case 0x2C:
        if (!ReadFrame(dataEnded)) return false;
        ++frameCount_;
        if (dataEnded) {
          lastError_ = kErrorNone;
          done = true;
        }
        break;
      case 0x21: {
        unsigned char label = 0;
        const bool ok = ReadByte(label) && (label == 0xF9 ? ReadGraphicControl() : SkipSubBlocks());
        if (!ok) {
          if (frameCount_ == 0) return false;
          lastError_ = kErrorNone;
          done = true;
        }
        break;
      }
      case 0x3B:
        done = true;
        break;
      default:
        lastError_ = kErrorFormat;
        return false;
    }
  }
  if (frameCount_ == 0 || canvas_ == nullptr) {
    lastError_ = kErrorFormat;
    return false;
  }

  // The canvas is in the output's format: the image takes it over without a second screen-sized
  // buffer or a pass over every pixel.
  unsigned char* pixels = canvas_;
  canvas_ = nullptr;
  if (!image.Create(screenWidth_, screenHeight_, depth, pixels, false)) {
    lastError_ = kErrorMemory;
    return false;
  }
  image.SetPremultiplied(false);
  return true;
}

bool TDW_GifDecoder::MakeCanvas() {
  if (canvas_ != nullptr) return true;
  const std::size_t pixels = static_cast<std::size_t>(screenWidth_) * static_cast<std::size_t>(screenHeight_);
  const std::size_t bytes = pixels * static_cast<std::size_t>(depth_ / 8);
  canvas_ = new (std::nothrow) unsigned char[bytes > 0 ? bytes : 1];
  if (canvas_ == nullptr) {
    lastError_ = kErrorMemory;
    return false;
  }
  // Where no frame paints: transparent at depth 32, the background colour at depth 24.
  if (depth_ == 32) {
    std::memset(canvas_, 0, bytes);
  } else if (bytes > 0) {
    // One pixel, then doubling copies: a large screen fills at the speed of memcpy.
    std::memcpy(canvas_, global_.rgb + backgroundIndex_ * 3, 3);
    for (std::size_t filled = 3; filled < bytes; filled *= 2)
      std::memcpy(canvas_ + filled, canvas_, std::min(filled, bytes - filled));
  }
  return true;
}

bool TDW_GifDecoder::ReadFrame(bool& dataEnded) {
  unsigned char d[9];
  if (!ReadBytes(d, sizeof d)) return false;
  const int left = d[0] | (d[1] << 8);
  const int top = d[2] | (d[3] << 8);
  const int width = d[4] | (d[5] << 8);
  const int height = d[6] | (d[7] << 8);
  const bool interlaced = (d[8] & 0x40) != 0;
  auto local = std::make_unique<ColorTable>();
  const bool hasLocal = (d[8] & 0x80) != 0;
  if (hasLocal && !ReadColorTable(d[8], *local)) return false;
  const ColorTable* table = hasLocal ? local.get() : (global_.count > 0 ? &global_ : nullptr);
  const int transparent = transparentIndex_;
  transparentIndex_ = -1;  // a graphic control block applies to one frame
  if (table == nullptr || left + width > screenWidth_ || top + height > screenHeight_) {
    lastError_ = kErrorFormat;
    return false;
  }
  const std::size_t screenPixels =
      static_cast<std::size_t>(screenWidth_) * static_cast<std::size_t>(screenHeight_);
  if (canvas_ == nullptr && screenPixels > kGifLargeScreenPixels &&
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 < screenPixels) {
    lastError_ = kErrorSize;
    return false;
  }

  auto state = std::make_unique<FrameState>();
  unsigned char codeSize = 0;
  if (!ReadByte(codeSize)) return false;
  // Pixel values are bytes; larger sizes have no meaning and would widen the first codes.
  if (codeSize < 1 || codeSize > 8) {
    lastError_ = kErrorFormat;
    return false;
  }
  state->minCodeSize = codeSize;
  state->clearCode = 1 << codeSize;
  state->endCode = state->clearCode + 1;
  state->Reset();

  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::unique_ptr<unsigned char[]> indices(new (std::nothrow) unsigned char[count > 0 ? count : 1]);
  if (!indices) {
    lastError_ = kErrorMemory;
    return false;
  }
  if (!DecodeFrameIndices(*state, indices.get(), count, dataEnded)) return false;
  if (!MakeCanvas()) return false;
  if (count > 0 && width > 0) {
    // Row order: plain, or the four interlace passes.
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    int sourceRow = 0;
    const int passes = interlaced ? 4 : 1;
    const std::size_t bytesPerPixel = static_cast<std::size_t>(depth_ / 8);
    for (int pass = 0; pass < passes; ++pass) {
      const int start = interlaced ? kStart[pass] : 0;
      const int step = interlaced ? kStep[pass] : 1;
      for (int row = start; row < height; row += step, ++sourceRow) {
        const unsigned char* src = indices.get() + static_cast<std::size_t>(sourceRow) * width;
        unsigned char* dst =
            canvas_ + (static_cast<std::size_t>(top + row) * screenWidth_ + left) * bytesPerPixel;
        for (int x = 0; x < width; ++x, dst += bytesPerPixel) {
          const int index = src[x];
          if (index == transparent) continue;  // what lies beneath shows through
          const unsigned char* rgb = table->rgb + index * 3;
          dst[0] = rgb[0];
          dst[1] = rgb[1];
          dst[2] = rgb[2];
          if (bytesPerPixel == 4) dst[3] = 255;
        }
      }
    }
  }
  return true;
}

bool TDW_GifDecoder::NextCode(FrameState& s, int& code) {
  while (s.bitCount < s.codeWidth) {
    if (s.blockLeft == 0) {
      unsigned char length = 0;
      if (s.terminated || !ReadByte(length)) return false;
      if (length == 0) {
        s.terminated = true;
        return false;
      }
      s.blockLeft = length;
    }
    unsigned char byte = 0;
    if (!ReadByte(byte)) return false;
    --s.blockLeft;
    s.bitBuffer |= static_cast<std::uint32_t>(byte) << s.bitCount;
    s.bitCount += 8;
  }
  code = static_cast<int>(s.bitBuffer & ((1u << s.codeWidth) - 1u));
  s.bitBuffer >>= s.codeWidth;
  s.bitCount -= s.codeWidth;
  return true;
}

bool TDW_GifDecoder::DecodeFrameIndices(FrameState& s, unsigned char* indices, std::size_t count, bool& dataEnded) {
  std::size_t written = 0;
  unsigned char firstOfPrevious = 0;
  while (written < count) {
    int code = 0;
    if (!NextCode(s, code)) {
      if (lastError_ == kErrorNone) lastError_ = kErrorFormat;  // data ends before the frame is full
      return false;
    }
    if (code == s.clearCode) {
      s.Reset();
      continue;
    }
    if (code == s.endCode) {
      lastError_ = kErrorFormat;
      return false;
    }
    int top = 0;
    if (s.previous < 0) {
      // After a clear only single-pixel codes are defined.
      if (code >= s.clearCode) {
        lastError_ = kErrorFormat;
        return false;
      }
      s.stack[top++] = static_cast<unsigned char>(code);
    } else {
      if (code > s.nextCode || (code == s.nextCode && s.nextCode >= kGifMaxCodes)) {
        lastError_ = kErrorFormat;  // a code the table does not hold yet
        return false;
      }
      int walk = code;
      if (code == s.nextCode) {
        // The string of the previous code followed by its own first pixel.
        s.stack[top++] = firstOfPrevious;
        walk = s.previous;
      }
      // Every entry's prefix is a smaller code, so the walk ends within the table size.
      while (walk >= s.clearCode) {
        s.stack[top++] = s.suffix[walk];
        walk = s.prefix[walk];
      }
      s.stack[top++] = static_cast<unsigned char>(walk);
      if (s.nextCode < kGifMaxCodes) {
        s.prefix[s.nextCode] = static_cast<std::uint16_t>(s.previous);
        s.suffix[s.nextCode] = static_cast<unsigned char>(walk);
        ++s.nextCode;
        if (s.nextCode == (1 << s.codeWidth) && s.codeWidth < kGifMaxCodeWidth) ++s.codeWidth;
      }
    }
    firstOfPrevious = s.stack[top - 1];
    s.previous = code;
    // The string comes out in reverse order of the stack; anything past the frame is dropped.
    while (top > 0 && written < count) indices[written++] = s.stack[--top];
  }
  // The rest of the frame's data up to its terminator; a file ending here ends the picture.
  if (!s.terminated) {
    while (s.blockLeft > 0) {
      unsigned char byte = 0;
      if (!ReadByte(byte)) {
        dataEnded = true;
        return true;
      }
      --s.blockLeft;
    }
    if (!SkipSubBlocks()) dataEnded = true;
  }
  return true;
}

bool DecodeGifMemory(const unsigned char* data, std::size_t length, CDW_Image& image, int depth) {
  TDW_GifDecoder decoder;
  return decoder.DecodeMemory(data, length, image, depth);
}

bool DecodeGifFile(const char* path, CDW_Image& image, int depth) {
  TDW_GifDecoder decoder;
  return decoder.DecodeFile(path, image, depth);
}
