/*
 * Decodes a BMP through a temporary CDW_ImageBmp, takes over its pixels and keeps its resolution,
 * which RenderToImage later passes on to the target image.
 */
#include "raster/importers/CDW_MediaImporterBmp.h"

#include <cstdio>

#include "raster/importers/CDW_ImageBmp.h"

bool CDW_MediaImporterBmp::Open(const CDW_FilePath& path) {
  // Clearing first means a failed load leaves no picture and 72 dpi, not the values of an earlier
  // file.
  ReleasePicture();
  horizontalResolution_ = verticalResolution_ = 72;
  CDW_ImageBmp bmp;
  if (!bmp.LoadFromFile(path)) return false;
  horizontalResolution_ = bmp.GetHorizontalResolution();
  verticalResolution_ = bmp.GetVerticalResolution();
  return AdoptPicture(bmp);
}

bool CDW_MediaImporterBmp::GetResolution(std::int32_t& horizontal, std::int32_t& vertical) const {
  horizontal = horizontalResolution_;
  vertical = verticalResolution_;
  return true;
}

bool CDW_MediaImporterBmp::CanOpen(const CDW_FilePath& path) {
  std::FILE* file = OpenFile(path, "rb");
  if (!file) return false;
  char head[2] = {};
  // A file shorter than two bytes is refused. Only the signature is tested, so Open can still fail
  // afterwards.
  const bool read = std::fread(head, 1, 2, file) == 2;
  std::fclose(file);
  return read && head[0] == 'B' && head[1] == 'M';
}

bool CDW_MediaImporterBmp::RenderToImage(std::int32_t time, CDW_Image& image, const TDW_PixelRect* rect, int depth) {
  if (!CDW_MediaImporterStill::RenderToImage(time, image, rect, depth)) return false;
  image.SetResolution(horizontalResolution_, verticalResolution_);
  return true;
}
