// TIFF files through libtiff's RGBA reader: always 32-bit R, G, B, A; the resolution from the file
// in inches or centimetres. And the uncompressed 8-bit RGB TIFF writer.
#pragma once

#include "raster/importers/CDW_MediaImporter.h"

class CDW_MediaImporterTiff : public CDW_MediaImporterStill {
 public:
  CDW_MediaImporterTiff() : CDW_MediaImporterStill(kKindTiff, "TIFF") {}

  // False when libtiff does not open the file, the size is empty or beyond the image limits, or the
  // pixels cannot be read.
  bool Open(const CDW_FilePath& path) override;
  CDW_MediaImporter* Clone() const override { return new CDW_MediaImporterTiff; }
  // Dots per inch for ResolutionUnit 2 (truncated) and 3 (from centimetres, rounded); for any other
  // unit false with the outputs unchanged.
  bool GetResolution(std::int32_t& horizontal, std::int32_t& vertical) const override;
  // Whether libtiff opens the file.
  bool CanOpen(const CDW_FilePath& path) override;
  // Also sets the image's resolution where GetResolution gives one: a scan placed at 72 dots per
  // inch would come in many times too big.
  bool RenderToImage(std::int32_t time, CDW_Image& image, const TDW_PixelRect* rect, int depth) override;

 protected:
  bool HasTransparency() const override { return false; }

 private:
  float horizontalResolution_ = 0.0f;
  float verticalResolution_ = 0.0f;
  std::int32_t resolutionUnit_ = 1;
};

// Writes an uncompressed 8-bit RGB TIFF (alpha of 32-bit pixels dropped) from top-down 24- or
// 32-bit pixels at the resolution in dots per inch, replacing a file at the path. False for other
// depths, an empty size or any failed create or write.
bool WriteTiffFile(int width, int height, int bitsPerPixel, const unsigned char* pixels, const CDW_FilePath& path,
                   float resolution = 300.0f);
