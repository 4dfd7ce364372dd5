// Colour tracing: a 24-bit image with a palette becomes one filled and stroked shape per selected
// palette colour, each an ordinary trace of the pixels of its colour, all in one group. With
// stackLayers a layer also covers the pixels of every layer before it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "raster/trace/CDW_TraceBitmap4.h"

class CDW_KoltObjectGroup;

class CDW_TraceBitmap4Color : public CDW_TraceBitmap4 {
 public:
  struct Layer {
    uint32_t color = 0;  // 0x00BBGGRR with 0xFF on top
    std::unique_ptr<CDW_KoltObjectShape> shape;  // until it is handed to the result group
  };

  CDW_TraceBitmap4Color() = default;
  ~CDW_TraceBitmap4Color() override;

  // image: 3 bytes per pixel with a palette whose first 256 records may each make a layer, as the
  // settings' paletteSelection flags say. kTraceNoPalette without a palette; kTraceNoPixels or
  // kTraceBitmapFailed for an image that is not 24-bit pixels; kTraceSvgWriteFailed (the result
  // group still set) when writeSvgFile is set and the file could not be written.
  int32_t TraceImage(const CDW_Image& image, const CDW_FilePath& svgPath, const TDW_TraceParams& settings) override;

  // Layers of the last trace that are in the result group, first palette colour first.
  const std::vector<Layer>& GetLayers() const { return layers_; }
  int32_t GetFilledLayerCount() const { return filledLayers_; }

 private:
  bool WriteColorSvg(const CDW_FilePath& path, const CDW_KoltObjectGroup& group, int32_t width, int32_t height);

  const TDW_TraceParams* settings_ = nullptr;
  std::vector<Layer> layers_;
  int32_t filledLayers_ = 0;
};
