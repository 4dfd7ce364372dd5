// PNG files through the PNG decoder: 24-bit R, G, B, or 32-bit R, G, B, A with an alpha mask when
// the file carries transparency; the resolution from pHYs.
#pragma once

#include <cstddef>
#include <memory>

#include "raster/importers/CDW_MediaImporter.h"

class CDW_MediaImporterPng : public CDW_MediaImporterStill {
 public:
  CDW_MediaImporterPng() : CDW_MediaImporterStill(kKindPng, "PNG") {}

  bool Open(const CDW_FilePath& path) override;
  CDW_MediaImporter* Clone() const override { return new CDW_MediaImporterPng; }
  // The pHYs resolution in dots per inch, 72 x 72 without one; always true.
  bool GetResolution(std::int32_t& horizontal, std::int32_t& vertical) const override;
  // Whether the file begins with the PNG signature.
  bool CanOpen(const CDW_FilePath& path) override;
  // Also sets the image's resolution.
  bool RenderToImage(std::int32_t time, CDW_Image& image, const TDW_PixelRect* rect, int depth) override;

  // The bKGD colour (R, G, B) of the file, or null.
  const unsigned char* GetBackground() const { return hasBackground_ ? background_ : nullptr; }
  // One alpha value per pixel, rows top to bottom, or null for pictures without transparency.
  const unsigned char* GetAlphaMask() const { return alphaMask_.get(); }

 protected:
  bool HasTransparency() const override { return alphaMask_ != nullptr; }

 private:
  bool Decode();

  std::int32_t horizontalResolution_ = 72;
  std::int32_t verticalResolution_ = 72;
  bool hasBackground_ = false;
  unsigned char background_[3] = {};
  std::unique_ptr<unsigned char[]> alphaMask_;
  std::unique_ptr<unsigned char[]> fileData_;
  std::size_t fileLength_ = 0;
};
