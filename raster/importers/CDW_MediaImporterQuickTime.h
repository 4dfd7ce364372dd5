// Picture kinds the program has no decoder of its own for, opened through the platform's media
// framework as timed movies (PNM, TGA, ICO, animated cursors, ICNS, XPM, XBM, QuickTime image
// files). Frames are rendered on request; nothing decoded is kept here. The sources carry no sound,
// so the sound operations answer false or none.
#pragma once

#include "platform/QuickTime.h"
#include "raster/importers/CDW_MediaImporter.h"

struct TDW_QuickTimeMovie {
  Movie movie = nullptr;
  std::int32_t audioPosition = 0;  // movie ticks where the next sound export starts
  ComponentInstance soundExporter = nullptr;
};

class CDW_MediaImporterQuickTime : public CDW_MediaImporter {
 public:
  CDW_MediaImporterQuickTime();
  ~CDW_MediaImporterQuickTime() override;

  // Status 0 and the path kept on success, status 2 otherwise.
  bool Open(const CDW_FilePath& path) override;
  CDW_MediaImporter* Clone() const override { return new CDW_MediaImporterQuickTime; }
  void GetSize(std::int32_t& width, std::int32_t& height) const override;
  // Keeps the movie box's left and top.
  void SetSize(std::int32_t width, std::int32_t height) override;
  // Whether the framework opens the file: only content identified as one of its kinds.
  bool CanOpen(const CDW_FilePath& path) override;
  bool HasVideo() const override;
  bool HasAudio() const override;
  std::int32_t GetDuration() const override;
  void SetTicksPerSecond(std::int32_t ticks) override;
  std::int32_t GetTicksPerSecond() const override;
  void SetTime(std::int32_t time) override;
  std::int32_t GetTime() const override;
  std::int32_t GetDurationMilliseconds() const override;
  std::int32_t CopyPixels(std::int32_t, unsigned char*, const TDW_PixelRect*, int) override { return 0; }
  // The frame at the time at the movie box's size (the rectangle clipped to it), depth 32 as
  // R, G, B, A, else R, G, B. Moves the movie box to the origin. False without a movie, for an
  // empty area or a size beyond the image limits.
  bool RenderToImage(std::int32_t time, CDW_Image& image, const TDW_PixelRect* rect, int depth) override;
  bool SetAudioFormat(const TDW_MediaAudioFormat& format) override;
  bool GetAudioFormat(TDW_MediaAudioFormat& format) const override;
  unsigned char* ReadAudio(std::int32_t start, std::int32_t length, std::int32_t& byteCount,
                           std::int32_t& nextTime) override;
  bool GetVideoInfo(TDW_MediaVideoInfo& info) const override;
  bool GetAudioInfo(TDW_MediaAudioInfo& info) const override;

 private:
  // Opens the path into the record; false when the framework refuses it.
  static bool OpenMovie(const CDW_FilePath& path, TDW_QuickTimeMovie& record);
  // The first track whose media handler type is one of the two (second may be 0).
  Track FindTrackOfType(OSType type, OSType other) const;
  double FrameRate(Track video) const;

  TDW_QuickTimeMovie movie_;
};
