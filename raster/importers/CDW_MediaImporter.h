// The interface of every raster importer, shaped for time-based media, and the shared behaviour of
// the still-image importers (BMP, GIF, JPEG, PNG, TIFF), which answer the time, frame and sound
// operations with fixed values.
//
// Use: take a fresh importer from the registry, Open the file, RenderToImage at 24 or 32 bits,
// delete the importer. Main thread only; nothing shows a message or throws.
#pragma once

#include <cstdint>
#include <memory>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"

// A zero member stands for the source's own value.
struct TDW_MediaAudioFormat {
  double sampleRate = 0.0;  // Hz
  std::int32_t sampleSize = 0;
  std::int32_t channelCount = 0;
  std::uint32_t formatCode = 0;
};

struct TDW_MediaVideoInfo {
  std::int32_t duration = 0;  // milliseconds
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t depth = 0;
  double frameRate = 0.0;
  char codecName[32] = {};
};

struct TDW_MediaAudioInfo {
  std::int32_t duration = 0;  // milliseconds
  double sampleRate = 0.0;    // kHz
  std::int32_t sampleSize = 0;
  std::int32_t channelCount = 0;
  char compressionName[64] = {};
};

class CDW_MediaImporter {
 public:
  // Kind codes of the importer classes.
  enum : std::int32_t { kKindQuickTime = 3, kKindJpg = 6, kKindPng = 7, kKindBmp = 8, kKindGif = 9, kKindTiff = 11 };
  // Status of CopyPixels when there is nothing to copy (no pixels, an area outside the image or an
  // unsupported depth).
  enum : std::int32_t { kStatusParamError = -50 };
  // Status after an Open that failed because the picture is larger than the image limits allow:
  // the file may be sound, the program does not take it.
  enum : std::int32_t { kStatusTooLarge = 3 };

  CDW_MediaImporter() = default;
  CDW_MediaImporter(const CDW_MediaImporter&) = delete;
  CDW_MediaImporter& operator=(const CDW_MediaImporter&) = delete;
  virtual ~CDW_MediaImporter() = default;

  // Decodes the whole file, replacing what an earlier Open decoded.
  virtual bool Open(const CDW_FilePath& path) = 0;
  // A new, empty importer of the same class, owned by the caller.
  virtual CDW_MediaImporter* Clone() const = 0;
  // Dots per inch; 72 x 72 and true here.
  virtual bool GetResolution(std::int32_t& horizontal, std::int32_t& vertical) const;
  virtual void GetSize(std::int32_t& width, std::int32_t& height) const = 0;
  virtual void SetSize(std::int32_t width, std::int32_t height) = 0;
  // Whether this importer reads the file; keeps nothing.
  virtual bool CanOpen(const CDW_FilePath& path) = 0;
  virtual bool HasVideo() const = 0;
  virtual bool HasAudio() const = 0;
  virtual std::int32_t GetDuration() const = 0;
  virtual void SetTicksPerSecond(std::int32_t ticks) = 0;
  virtual std::int32_t GetTicksPerSecond() const = 0;
  virtual void SetTime(std::int32_t time) = 0;
  virtual std::int32_t GetTime() const = 0;
  // Conversions between milliseconds and ticks, truncated toward zero; 0 while there are no ticks
  // per second.
  virtual std::int32_t MillisecondsToTime(std::uint32_t milliseconds) const;
  virtual std::int32_t GetTimeMilliseconds() const;
  virtual std::int32_t GetDurationMilliseconds() const;
  // Hands the decoded pixels to the image without a copy; false here.
  virtual bool TakePixels(CDW_Image& image);
  // Writes the rectangle's pixels (the whole image for none; clipped to the image) at depth 24 or 32
  // into the buffer, rows one after another, each of the clipped width. 0 when written.
  virtual std::int32_t CopyPixels(std::int32_t time, unsigned char* buffer, const TDW_PixelRect* rect, int depth) = 0;
  // Replaces the image's pixels with the rectangle's (clipped as above) at depth 24 or 32.
  virtual bool RenderToImage(std::int32_t time, CDW_Image& image, const TDW_PixelRect* rect, int depth) = 0;
  virtual bool SetAudioFormat(const TDW_MediaAudioFormat& format) = 0;
  virtual bool GetAudioFormat(TDW_MediaAudioFormat& format) const = 0;
  // A new[] buffer of sound samples, or null.
  virtual unsigned char* ReadAudio(std::int32_t start, std::int32_t length, std::int32_t& byteCount,
                                   std::int32_t& nextTime) = 0;
  virtual bool GetVideoInfo(TDW_MediaVideoInfo& info) const = 0;
  virtual bool GetAudioInfo(TDW_MediaAudioInfo& info) const = 0;

  std::int32_t GetKind() const { return kind_; }
  std::int32_t GetStatus() const { return status_; }
  bool WasTooLarge() const { return status_ == kStatusTooLarge; }
  const CDW_FilePath& GetSourcePath() const { return sourcePath_; }

 protected:
  explicit CDW_MediaImporter(std::int32_t kind) : kind_(kind) {}

  std::int32_t kind_ = 0;
  std::int32_t status_ = 0;
  CDW_FilePath sourcePath_;
  TDW_MediaAudioFormat audioFormat_;
};

// What the still-image importers share: the decoded picture (rows top to bottom, R, G, B or
// R, G, B, A, no row fill) and the fixed answers of the time and sound operations.
class CDW_MediaImporterStill : public CDW_MediaImporter {
 public:
  void GetSize(std::int32_t& width, std::int32_t& height) const override;
  void SetSize(std::int32_t, std::int32_t) override {}
  bool HasVideo() const override { return true; }
  bool HasAudio() const override { return false; }
  std::int32_t GetDuration() const override { return 0; }
  void SetTicksPerSecond(std::int32_t) override {}
  std::int32_t GetTicksPerSecond() const override { return 0; }
  void SetTime(std::int32_t) override {}
  std::int32_t GetTime() const override { return 0; }
  std::int32_t CopyPixels(std::int32_t time, unsigned char* buffer, const TDW_PixelRect* rect, int depth) override;
  // Sets the image's transparency flag from HasTransparency; the resolution is left to subclasses.
  bool RenderToImage(std::int32_t time, CDW_Image& image, const TDW_PixelRect* rect, int depth) override;
  bool SetAudioFormat(const TDW_MediaAudioFormat&) override { return false; }
  bool GetAudioFormat(TDW_MediaAudioFormat& format) const override;
  unsigned char* ReadAudio(std::int32_t, std::int32_t, std::int32_t& byteCount, std::int32_t& nextTime) override;
  bool GetVideoInfo(TDW_MediaVideoInfo& info) const override;
  bool GetAudioInfo(TDW_MediaAudioInfo&) const override { return false; }

  int GetBitsPerPixel() const { return bitsPerPixel_; }
  const unsigned char* GetPixels() const { return pixels_.get(); }

 protected:
  CDW_MediaImporterStill(std::int32_t kind, const char* codecName) : CDW_MediaImporter(kind), codecName_(codecName) {}
  // Frees the decoded picture.
  void ReleasePicture();
  // Takes the image's 24- or 32-bit pixels as the decoded picture (the image keeps its size but
  // no pixels); false for other depths or an empty image.
  bool AdoptPicture(CDW_Image& image);
  // Whether RenderToImage flags the image as transparent.
  virtual bool HasTransparency() const { return false; }

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t bitsPerPixel_ = 0;
  std::unique_ptr<unsigned char[]> pixels_;

 private:
  // The rectangle (or the whole picture) clipped to the picture; false when nothing is left.
  bool ClipArea(const TDW_PixelRect* rect, TDW_PixelRect& area) const;
  void ConvertArea(const TDW_PixelRect& area, unsigned char* out, int depth) const;

  const char* codecName_;
};
