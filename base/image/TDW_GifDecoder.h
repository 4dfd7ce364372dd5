// GIF87a/GIF89a reader with its own LZW decompressor. Every frame of the file is painted in file
// order onto one screen-sized canvas, each frame through its own colour table (the local one, else
// the global one); the result is one still picture of 24 bits (R, G, B) or 32 bits (straight
// R, G, B, A), rows top to bottom.
//
// Transparency (graphic control extension): a frame's transparent pixels leave what lies beneath
// (earlier frames); where nothing was painted the canvas is alpha 0 at depth 32 and the background
// colour at depth 24. Colour tables shorter than 256 entries are padded with black.
// The header must name version 87a or 89a. The screen size is checked against the image limits, and
// the canvas is made only once the first frame's data have been read; a screen of more than
// 4096 x 4096 pixels needs a first frame covering at least a quarter of it; frames must
// lie inside the screen; a file that ends after its last complete frame without the trailer is
// accepted; a damaged code stream fails. Failures leave the image untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class CDW_Image;

class TDW_GifDecoder {
 public:
  // Last error codes.
  enum : int {
    kErrorNone = 0,
    kErrorOpen = 1,       // the file does not open, or no memory block was given
    kErrorShort = 2,      // the data end early
    kErrorFormat = 3,     // not a GIF, an unexpected record byte, or a damaged frame
    kErrorMemory = 4,     // allocation failed
    kErrorSize = 5,       // screen size zero or beyond the image limits, or a large screen mostly empty
  };

  TDW_GifDecoder() = default;
  TDW_GifDecoder(const TDW_GifDecoder&) = delete;
  TDW_GifDecoder& operator=(const TDW_GifDecoder&) = delete;
  ~TDW_GifDecoder();

  // Closes a file opened by DecodeFile/Probe and forgets a memory block.
  void Close();
  // Whether the file starts with "GIF87a" or "GIF89a" and a readable screen descriptor.
  bool Probe(const char* path);
  // depth: 24 or 32 (anything else counts as 32). True with the picture in image.
  bool DecodeFile(const char* path, CDW_Image& image, int depth);
  bool DecodeMemory(const unsigned char* data, std::size_t length, CDW_Image& image, int depth);

  int GetLastError() const { return lastError_; }
  int GetScreenWidth() const { return screenWidth_; }
  int GetScreenHeight() const { return screenHeight_; }
  int GetFrameCount() const { return frameCount_; }

 private:
  struct ColorTable {
    int count = 0;  // entries present in the file; the rest of the 256 are black
    unsigned char rgb[256 * 3] = {};
  };
  struct FrameState;

  bool Decode(CDW_Image& image, int depth);
  // Closes what was open and opens path for reading; false (error set) when it cannot.
  bool OpenFile(const char* path);
  bool ReadBytes(unsigned char* out, std::size_t count);
  bool ReadByte(unsigned char& out);
  bool ReadScreenDescriptor();
  bool ReadColorTable(int flags, ColorTable& table);
  bool SkipSubBlocks();
  // Decodes one image descriptor's frame onto the canvas; dataEnded is set when the data ran
  // out after every pixel was decoded (a missing trailer).
  bool ReadFrame(bool& dataEnded);
  bool ReadGraphicControl();
  // The screen-sized canvas, made once, filled as no frame has painted it yet.
  bool MakeCanvas();
  bool NextCode(FrameState& frame, int& code);
  // Decodes count indices of the frame, then skips its remaining data.
  bool DecodeFrameIndices(FrameState& frame, unsigned char* indices, std::size_t count, bool& dataEnded);

  // Input.
  std::FILE* file_ = nullptr;
  const unsigned char* data_ = nullptr;
  std::size_t length_ = 0;
  std::size_t offset_ = 0;

  int lastError_ = kErrorNone;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  int backgroundIndex_ = 0;
  int frameCount_ = 0;
  int depth_ = 32;
  ColorTable global_;
  // Graphic control of the next frame.
  int transparentIndex_ = -1;

  // Canvas of the screen in the output's format: R, G, B (and A at depth 32) per pixel.
  unsigned char* canvas_ = nullptr;
};

// One-shot helpers: a fresh decoder, closed afterwards.
bool DecodeGifMemory(const unsigned char* data, std::size_t length, CDW_Image& image, int depth);
bool DecodeGifFile(const char* path, CDW_Image& image, int depth);
