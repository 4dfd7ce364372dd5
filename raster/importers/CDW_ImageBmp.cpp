/*
 * Turns the separate colour planes delivered by BmpRead into the interleaved, top-down pixels of
 * an image. Loading from a file decodes into a temporary picture and passes it to LoadFromPicture,
 * which creates the pixel storage, fills it and then sets the resolution.
 */
#include "raster/importers/CDW_ImageBmp.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/CDW_FilePath.h"

CDW_ImageBmp::~CDW_ImageBmp() { CDW_ImageBmp::Reset(); }

void CDW_ImageBmp::Reset() {
  ReleasePixels();
  width_ = height_ = 0;
  bitsPerPixel_ = 0;
  byteLength_ = 0;
}

bool CDW_ImageBmp::LoadFromFile(const CDW_FilePath& path) {
  TDW_BmpPicture picture;
  // BmpRead answers true on failure, the reverse of this method.
  if (BmpRead(path.GetPathText(kPathStylePOSIX).c_str(), picture)) return false;
  return LoadFromPicture(picture);
}

bool CDW_ImageBmp::LoadFromPicture(const TDW_BmpPicture& picture) {
  const int rows = std::abs(picture.height);
  const bool alpha = !picture.alpha.empty();
  const std::size_t step = alpha ? 4 : 3;
  if (!Create(picture.width, rows, alpha ? 32 : 24, nullptr, false)) return false;
  const auto width = static_cast<std::size_t>(picture.width);
  for (int row = 0; row < rows; ++row) {
    // A positive height stores the bottom row first.
    const int target = picture.height > 0 ? rows - 1 - row : row;
    unsigned char* out = pixels_ + static_cast<std::size_t>(target) * width * step;
    const std::size_t from = static_cast<std::size_t>(row) * width;
    for (std::size_t x = 0; x < width; ++x, out += step) {
      out[0] = picture.red[from + x];
      out[1] = picture.green[from + x];
      out[2] = picture.blue[from + x];
      if (alpha) out[3] = picture.alpha[from + x];
    }
  }
  // The colours were copied as they are, not multiplied by alpha.
  SetPremultiplied(false);
  const auto dotsPerInch = [](std::int32_t perMetre) {
    // 2835 pixels per metre gives 72.009, so 72; a zero or negative value also gives 72.
    return perMetre > 0 ? static_cast<int>(std::lround(perMetre * 0.0254)) : 72;
  };
  SetResolution(dotsPerInch(picture.horizontalPixelsPerMetre), dotsPerInch(picture.verticalPixelsPerMetre));
  return true;
}
