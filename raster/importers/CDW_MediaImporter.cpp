/*
 * Supplies the default time conversions and the picture handling shared by the still-image
 * importers. A subclass decodes into an image and gives its pixels to AdoptPicture; from then on
 * the importer owns them. CopyPixels and RenderToImage both clip the requested rectangle with
 * ClipArea and then let ConvertArea write it, so ConvertArea relies on an area already checked.
 * The time argument of both is ignored, as a still has one picture.
 */
#include "raster/importers/CDW_MediaImporter.h"

#include <algorithm>
#include <cstring>
#include <new>

bool CDW_MediaImporter::GetResolution(std::int32_t& horizontal, std::int32_t& vertical) const {
  horizontal = 72;
  vertical = 72;
  return true;
}

std::int32_t CDW_MediaImporter::MillisecondsToTime(std::uint32_t milliseconds) const {
  // Dividing by a double keeps the fraction: 1500 ms at 60 ticks per second gives 90, not 60.
  return static_cast<std::int32_t>(milliseconds / 1000.0 * GetTicksPerSecond());
}

std::int32_t CDW_MediaImporter::GetTimeMilliseconds() const {
  const std::int32_t ticks = GetTicksPerSecond();
  // Still importers report 0 ticks per second, so this guard keeps them from dividing by zero.
  if (ticks == 0) return 0;
  return static_cast<std::int32_t>(static_cast<double>(GetTime()) / ticks * 1000.0);
}

std::int32_t CDW_MediaImporter::GetDurationMilliseconds() const {
  const std::int32_t ticks = GetTicksPerSecond();
  if (ticks == 0) return 0;
  return static_cast<std::int32_t>(static_cast<double>(GetDuration()) / ticks * 1000.0);
}

bool CDW_MediaImporter::TakePixels(CDW_Image&) { return false; }

void CDW_MediaImporterStill::GetSize(std::int32_t& width, std::int32_t& height) const {
  width = width_;
  height = height_;
}

void CDW_MediaImporterStill::ReleasePicture() {
  pixels_.reset();
  width_ = height_ = bitsPerPixel_ = 0;
}

bool CDW_MediaImporterStill::AdoptPicture(CDW_Image& image) {
  const int depth = image.GetBitsPerPixel();
  // Everything is checked before the first member changes, so a refused image leaves the current
  // picture as it was.
  if ((depth != 24 && depth != 32) || !image.GetPixels() || image.GetWidth() <= 0 || image.GetHeight() <= 0) {
    return false;
  }
  width_ = image.GetWidth();
  height_ = image.GetHeight();
  bitsPerPixel_ = depth;
  // Frees the earlier picture and takes ownership; the buffer is later released with delete[].
  pixels_.reset(image.DetachPixels());
  return true;
}

bool CDW_MediaImporterStill::ClipArea(const TDW_PixelRect* rect, TDW_PixelRect& area) const {
  // For a 100 x 50 picture, a rectangle with left -10, top 20, right 30, bottom 80 becomes 0, 20,
  // 30, 50.
  area = TDW_PixelRect{0, 0, width_, height_};
  if (rect) {
    area.left = std::max(rect->left, 0);
    area.top = std::max(rect->top, 0);
    area.right = std::min(rect->right, width_);
    area.bottom = std::min(rect->bottom, height_);
  }
  // The area is filled in even when the answer is false, so callers must test the result before
  // using it.
  return pixels_ && area.right > area.left && area.bottom > area.top;
}

void CDW_MediaImporterStill::ConvertArea(const TDW_PixelRect& area, unsigned char* out, int depth) const {
  const std::size_t inStep = static_cast<std::size_t>(bitsPerPixel_ / 8);
  const std::size_t outStep = static_cast<std::size_t>(depth / 8);
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * inStep;
  for (int row = area.top; row < area.bottom; ++row) {
    // Source rows span the full picture width, output rows only the area's: at 24 bits and width
    // 100, row 2 and column 5 start at byte 615.
    const unsigned char* in = pixels_.get() + static_cast<std::size_t>(row) * rowBytes + area.left * inStep;
    // Equal depths allow a whole row to be copied at once, alpha included.
    if (inStep == outStep) {
      const std::size_t bytes = static_cast<std::size_t>(area.Width()) * outStep;
      std::memcpy(out, in, bytes);
      out += bytes;
      continue;
    }
    for (int column = area.left; column < area.right; ++column, in += inStep, out += outStep) {
      // Going from 32 to 24 bits drops alpha; going from 24 to 32 makes each pixel opaque.
      std::memcpy(out, in, 3);
      if (outStep == 4) out[3] = 255;
    }
  }
}

std::int32_t CDW_MediaImporterStill::CopyPixels(std::int32_t, unsigned char* buffer, const TDW_PixelRect* rect,
                                                int depth) {
  TDW_PixelRect area;
  if (!buffer || (depth != 24 && depth != 32) || !ClipArea(rect, area)) return kStatusParamError;
  ConvertArea(area, buffer, depth);
  return 0;
}

bool CDW_MediaImporterStill::RenderToImage(std::int32_t, CDW_Image& image, const TDW_PixelRect* rect, int depth) {
  TDW_PixelRect area;
  if ((depth != 24 && depth != 32) || !ClipArea(rect, area)) return false;
  const std::size_t bytes = static_cast<std::size_t>(area.Width()) * static_cast<std::size_t>(area.Height()) *
                            static_cast<std::size_t>(depth / 8);
  // The non-throwing form turns a lack of memory into false, with the image not yet touched.
  auto* buffer = new (std::nothrow) unsigned char[bytes];
  if (!buffer) return false;
  ConvertArea(area, buffer, depth);
  if (!image.Create(area.Width(), area.Height(), depth, buffer, false)) return false;
  image.SetFlag(HasTransparency());
  return true;
}

bool CDW_MediaImporterStill::GetAudioFormat(TDW_MediaAudioFormat& format) const {
  format = audioFormat_;
  return true;
}

unsigned char* CDW_MediaImporterStill::ReadAudio(std::int32_t, std::int32_t, std::int32_t& byteCount,
                                                 std::int32_t& nextTime) {
  byteCount = 0;
  nextTime = 0;
  return nullptr;
}

bool CDW_MediaImporterStill::GetVideoInfo(TDW_MediaVideoInfo& info) const {
  if (!pixels_) return false;
  info = TDW_MediaVideoInfo{};
  info.width = width_;
  info.height = height_;
  info.depth = bitsPerPixel_;
  // The structure was just zeroed, so copying at most 31 characters leaves a terminating zero.
  std::strncpy(info.codecName, codecName_, sizeof info.codecName - 1);
  return true;
}
