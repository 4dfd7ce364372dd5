// GIF files through the GIF decoder: 24-bit R, G, B, or 32-bit R, G, B, A flagged as transparent
// when the picture has transparent pixels.
#pragma once

#include "base/image/TDW_GifDecoder.h"
#include "raster/importers/CDW_MediaImporter.h"

class CDW_MediaImporterGif : public CDW_MediaImporterStill {
 public:
  CDW_MediaImporterGif() : CDW_MediaImporterStill(kKindGif, "GIF") {}

  bool Open(const CDW_FilePath& path) override;
  CDW_MediaImporter* Clone() const override { return new CDW_MediaImporterGif; }
  // Whether the file starts with "GIF" and a readable screen descriptor.
  bool CanOpen(const CDW_FilePath& path) override;
  int GetLastError() const { return decoder_.GetLastError(); }

 protected:
  bool HasTransparency() const override { return bitsPerPixel_ == 32; }

 private:
  TDW_GifDecoder decoder_;
};
