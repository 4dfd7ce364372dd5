// BMP files through CDW_ImageBmp: always 24-bit R, G, B; the resolution from the pixels per metre.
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

 private:
  std::int32_t horizontalResolution_ = 72;
  std::int32_t verticalResolution_ = 72;
};
