// BMP files through CDW_ImageBmp: 24-bit R, G, B (32-bit R, G, B, A for a file with alpha); the
// resolution from the pixels per metre.
#pragma once

#include "raster/importers/CDW_MediaImporter.h"

class CDW_MediaImporterBmp : public CDW_MediaImporterStill {
 public:
  CDW_MediaImporterBmp() : CDW_MediaImporterStill(kKindBmp, "BMP") {}

  bool Open(const CDW_FilePath& path) override;
  CDW_MediaImporter* Clone() const override { return new CDW_MediaImporterBmp; }
  // The file's pixels per metre in dots per inch (72 where it gives none); true.
  bool GetResolution(std::int32_t& horizontal, std::int32_t& vertical) const override;
  // Whether the file begins with "BM".
  bool CanOpen(const CDW_FilePath& path) override;
  // Also sets the image's resolution: a scan placed at 72 dots per inch would come in many times
  // too big.
  bool RenderToImage(std::int32_t time, CDW_Image& image, const TDW_PixelRect* rect, int depth) override;

 protected:
  bool HasTransparency() const override { return bitsPerPixel_ == 32; }

 private:
  std::int32_t horizontalResolution_ = 72;
  std::int32_t verticalResolution_ = 72;
};
