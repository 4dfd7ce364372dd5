/*
 * Decodes a GIF at 32 bits and keeps that depth only if some pixel is not fully opaque; otherwise
 * the picture is packed to 24 bits.
 */
#include "raster/importers/CDW_MediaImporterGif.h"

#include <cstring>

bool CDW_MediaImporterGif::Open(const CDW_FilePath& path) {
  ReleasePicture();
  CDW_Image image;
  const bool decoded = decoder_.DecodeFile(path.GetPathText(kPathStylePOSIX).c_str(), image, 32);
  decoder_.Close();
  if (!decoded || !AdoptPicture(image)) return false;
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  unsigned char* pixels = pixels_.get();
  for (std::size_t i = 0; i < count; ++i) {
    if (pixels[i * 4 + 3] != 255) return true;  // transparent: stays at 32 bits
  }
  // Packs in place, front to back, so no unread pixel is overwritten: pixel 1 moves from bytes 4-6
  // to 3-5. The ranges overlap, hence memmove.
  for (std::size_t i = 0; i < count; ++i) std::memmove(pixels + i * 3, pixels + i * 4, 3);
  bitsPerPixel_ = 24;
  return true;
}

bool CDW_MediaImporterGif::CanOpen(const CDW_FilePath& path) {
  // A local decoder leaves the member decoder and any opened picture untouched.
  TDW_GifDecoder probe;
  return probe.Probe(path.GetPathText(kPathStylePOSIX).c_str());
}
