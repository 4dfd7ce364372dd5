// JPEG files through the JPEG decoder: always 24-bit R, G, B (CMYK pictures converted through their
// ICC profile or the plain formula); the resolution from the JFIF density.
#pragma once

#include "raster/importers/CDW_MediaImporter.h"

class CDW_MediaImporterJpg : public CDW_MediaImporterStill {
 public:
  CDW_MediaImporterJpg() : CDW_MediaImporterStill(kKindJpg, "Jpeg") {}

  bool Open(const CDW_FilePath& path) override;
  CDW_MediaImporter* Clone() const override { return new CDW_MediaImporterJpg; }
  // False with 72 x 72 when the file gives no density unit.
  bool GetResolution(std::int32_t& horizontal, std::int32_t& vertical) const override;
  // Whether libjpeg reads a complete header from the file.
  bool CanOpen(const CDW_FilePath& path) override;
  // Hands the decoded pixels to the image; the importer keeps none.
  bool TakePixels(CDW_Image& image) override;
  // Also sets the image's resolution.
  bool RenderToImage(std::int32_t time, CDW_Image& image, const TDW_PixelRect* rect, int depth) override;

  int GetDensityUnit() const { return densityUnit_; }
  // libjpeg's message code (or the decoder's refusal code) that ended the last Open or CanOpen.
  int GetLastError() const { return lastError_; }

 private:
  void SetResolutionFromDensity(int unit, int x, int y);

  std::int32_t horizontalResolution_ = 0;
  std::int32_t verticalResolution_ = 0;
  int densityUnit_ = 0;
  int lastError_ = 0;
};
