/*
 * Reads a whole PNG file into memory, decodes it to straight alpha, and keeps either R, G, B, A
 * pixels with a separate alpha mask or packed R, G, B. Open clears what the previous file left
 * behind before Decode fills it in again. The presence of the mask is what marks the picture as
 * transparent, so it must be reset even when the next file is opaque.
 */
#include "raster/importers/CDW_MediaImporterPng.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/image/CDW_ImagePng.h"

namespace {

constexpr unsigned char kPngImporterSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Pixels per metre to dots per inch; 0 keeps the caller's value.
std::int32_t PngImporterDotsPerInch(std::uint32_t perMetre) {
  // Adding 0.5 before the cut rounds to nearest: 2835 per metre is 72.009 and gives 72. Anything
  // below 20 per metre gives 0.
  return static_cast<std::int32_t>(perMetre * 0.0254 + 0.5);
}

}  // namespace

bool CDW_MediaImporterPng::Open(const CDW_FilePath& path) {
  ReleasePicture();
  status_ = 0;
  alphaMask_.reset();
  hasBackground_ = false;
  horizontalResolution_ = verticalResolution_ = 72;
  fileData_.reset(ReadFile(path, fileLength_));
  if (!fileData_) {
    fileLength_ = 0;
    return false;
  }
  return Decode();
}

bool CDW_MediaImporterPng::Decode() {
  CDW_ImagePng png;
  // Transparency stays alpha: composing it onto the bKGD colour and keying that colour out again
  // would also make opaque pixels of that colour transparent.
  png.SetComposeOnBackground(false);
  if (!png.DecodePngStraight(fileData_.get(), fileLength_)) {
    if (png.IsSizeBeyondLimits()) status_ = kStatusTooLarge;
    return false;
  }

  std::uint32_t physX = 0, physY = 0;
  int unit = 0;
  // Unit 1 is the metre. With another unit the values only describe the pixel shape, so 72 stays.
  if (png.GetPhysicalDensity(physX, physY, unit) && unit == 1) {
    if (const std::int32_t x = PngImporterDotsPerInch(physX); x != 0) horizontalResolution_ = x;
    if (const std::int32_t y = PngImporterDotsPerInch(physY); y != 0) verticalResolution_ = y;
  }
  if (const unsigned char* background = png.GetBackground()) {
    // Copied because the decoder that owns the colour is gone when Decode returns.
    std::memcpy(background_, background, 3);
    hasBackground_ = true;
  }

  const int width = png.GetWidth();
  const int height = png.GetHeight();
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  unsigned char* pixels = png.GetPixels();
  if (png.GetChannels() == 4) {
    alphaMask_.reset(new (std::nothrow) unsigned char[count]);
    if (!alphaMask_) return false;
    for (std::size_t i = 0; i < count; ++i) {
      unsigned char* pixel = pixels + i * 4;
      // Fully transparent pixels turn white with alpha still 0: 10, 20, 30, 0 becomes 255, 255,
      // 255, 0.
      if (pixel[3] == 0) std::memset(pixel, 255, 3);
      alphaMask_[i] = pixel[3];
    }
    return AdoptPicture(png);
  }
  // Opaque: the 32-bit decode drops to R, G, B.
  for (std::size_t i = 0; i < count; ++i) std::memmove(pixels + i * 3, pixels + i * 4, 3);
  if (!AdoptPicture(png)) return false;
  // Set after adoption, since the decoder's picture still counts as 32-bit although its bytes are
  // already packed to three per pixel.
  bitsPerPixel_ = 24;
  return true;
}

bool CDW_MediaImporterPng::GetResolution(std::int32_t& horizontal, std::int32_t& vertical) const {
  horizontal = horizontalResolution_;
  vertical = verticalResolution_;
  return true;
}

bool CDW_MediaImporterPng::CanOpen(const CDW_FilePath& path) {
  std::FILE* file = OpenFile(path, "rb");
  if (!file) return false;
  unsigned char head[8] = {};
  // A file shorter than the eight signature bytes is refused here.
  const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
  std::fclose(file);
  return read && std::memcmp(head, kPngImporterSignature, sizeof head) == 0;
}

bool CDW_MediaImporterPng::RenderToImage(std::int32_t time, CDW_Image& image, const TDW_PixelRect* rect, int depth) {
  if (!CDW_MediaImporterStill::RenderToImage(time, image, rect, depth)) return false;
  std::int32_t horizontal = 72, vertical = 72;
  GetResolution(horizontal, vertical);
  image.SetResolution(horizontal, vertical);
  return true;
}
