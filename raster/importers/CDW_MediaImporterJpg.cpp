/*
 * Decodes a JPEG in one step when opened, settles its resolution in dots per inch, and keeps
 * packed R, G, B pixels in the base class's picture fields. Open resets the resolution and error
 * state first, turns the file's density into a resolution, and may then replace that with a guess
 * for wide pictures. Rendering goes through the base class and then stamps the resolution on the
 * image. CanOpen decodes no pixels: it runs libjpeg on the header alone, with its own error
 * handling.
 */
#include "raster/importers/CDW_MediaImporterJpg.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "base/image/CDW_ImageJpg.h"
#include "base/image/JpegErrorManager.h"

namespace {

// Wider pictures without a usable density are taken for scans at 300 dpi.
constexpr int kJpgImporterScanWidth = 2000;

// What a header probe holds, outside the frame libjpeg's error return jumps back to.
struct JpgImporterProbe {
  jpeg_decompress_struct decompressor{};
  TDW_JpegErrorManager errors;
  std::FILE* file = nullptr;
  bool created = false;
  ~JpgImporterProbe() {
    if (created) jpeg_destroy_decompress(&decompressor);
    if (file) std::fclose(file);
  }
};

// A libjpeg error jumps back to the setjmp and comes out as a plain false. The probe lives in the
// caller's frame, so its destructor still runs and releases the decompressor before the file.
bool JpgImporterReadHeader(JpgImporterProbe& probe) {
  if (setjmp(probe.errors.jump)) return false;
  jpeg_create_decompress(&probe.decompressor);
  probe.created = true;
  jpeg_stdio_src(&probe.decompressor, probe.file);
  return jpeg_read_header(&probe.decompressor, TRUE) == JPEG_HEADER_OK;
}

}  // namespace

void CDW_MediaImporterJpg::SetResolutionFromDensity(int unit, int x, int y) {
  densityUnit_ = unit;
  horizontalResolution_ = verticalResolution_ = 0;
  if (unit == 1) {
    horizontalResolution_ = x;
    verticalResolution_ = y;
  } else if (unit == 2) {
    // Dots per centimetre to dots per inch: 118 gives 299.72, rounded to 300.
    horizontalResolution_ = static_cast<std::int32_t>(std::lround(x * 2.54));
    verticalResolution_ = static_cast<std::int32_t>(std::lround(y * 2.54));
  }
  // A zero density, or a unit other than 1 and 2, ends up as 72, each axis on its own.
  if (horizontalResolution_ == 0) horizontalResolution_ = 72;
  if (verticalResolution_ == 0) verticalResolution_ = 72;
}

bool CDW_MediaImporterJpg::Open(const CDW_FilePath& path) {
  ReleasePicture();
  horizontalResolution_ = verticalResolution_ = 0;
  densityUnit_ = 0;
  lastError_ = 0;
  CDW_ImageJpg jpeg;
  const bool decoded = jpeg.LoadFromFile(path);
  lastError_ = jpeg.GetErrorCode();
  status_ = lastError_ == CDW_ImageJpg::kErrorSizeBeyondLimits ? kStatusTooLarge : 0;
  if (!decoded) return false;
  SetResolutionFromDensity(jpeg.GetDensityUnit(), jpeg.GetDensityX(), jpeg.GetDensityY());
  // The scan guess replaces only a density the file does not really give.
  const bool givesDensity = (densityUnit_ == 1 || densityUnit_ == 2) &&
                            !(horizontalResolution_ == 72 && verticalResolution_ == 72);
  // A picture 2480 wide with unit 0 becomes 300 dpi. Setting the unit to 1 makes GetResolution
  // report the guess as a real value.
  if (jpeg.GetWidth() > kJpgImporterScanWidth && !givesDensity) {
    horizontalResolution_ = verticalResolution_ = 300;
    densityUnit_ = 1;
  }
  if (!AdoptPicture(jpeg)) return false;
  if (bitsPerPixel_ == 32) {
    // CMYK pictures come with alpha 255, which a JPEG never carries.
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // Source and destination overlap, hence memmove. Going forwards works because pixel i is
    // written at i * 3, never beyond its source at i * 4.
    for (std::size_t i = 0; i < count; ++i) std::memmove(pixels_.get() + i * 3, pixels_.get() + i * 4, 3);
    bitsPerPixel_ = 24;
  }
  return true;
}

bool CDW_MediaImporterJpg::GetResolution(std::int32_t& horizontal, std::int32_t& vertical) const {
  if (densityUnit_ <= 0) {
    horizontal = vertical = 72;
    return false;
  }
  horizontal = horizontalResolution_;
  vertical = verticalResolution_;
  return true;
}

bool CDW_MediaImporterJpg::CanOpen(const CDW_FilePath& path) {
  JpgImporterProbe probe;
  probe.file = OpenFile(path, "rb");
  if (!probe.file) return false;
  probe.decompressor.err = InstallJpegErrorManager(probe.errors);
  const bool header = JpgImporterReadHeader(probe);
  lastError_ = probe.errors.messageCode;
  return header && lastError_ == 0;
}

bool CDW_MediaImporterJpg::TakePixels(CDW_Image& image) {
  if (!pixels_) return false;
  // The importer gives up the pixels before Create runs, so a second call returns false even if
  // Create failed.
  if (!image.Create(width_, height_, bitsPerPixel_, pixels_.release(), false)) return false;
  return true;
}

bool CDW_MediaImporterJpg::RenderToImage(std::int32_t time, CDW_Image& image, const TDW_PixelRect* rect, int depth) {
  if (!CDW_MediaImporterStill::RenderToImage(time, image, rect, depth)) return false;
  std::int32_t horizontal = 72, vertical = 72;
  GetResolution(horizontal, vertical);
  image.SetResolution(horizontal, vertical);
  return true;
}
