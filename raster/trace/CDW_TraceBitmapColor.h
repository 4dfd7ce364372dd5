// The colour variant of the older tracer: reduces the image to at most colorCount colours with an
// octree quantizer of its own, traces one layer per palette colour (the darkest first) and writes
// the layers as SVG groups. Coordinates are image pixels, y downwards, not scaled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/svgtk/CDW_SvgPath.h"
#include "base/svgtk/CDW_SvgPathCommand.h"
#include "raster/trace/CDW_TraceBitmap.h"

struct TDW_TraceLayer {
  CDW_FilePath file;                         // the layer's SVG file; empty until the layer is traced
  uint32_t colour = 0;                       // 0xFF, blue, green, red from the high byte down
  std::unique_ptr<svgtk::CDW_SvgPath> path;  // null until traced; released once written
  std::vector<std::unique_ptr<svgtk::CDW_SvgPathCommand>> commands;  // the path's commands
};

// One colour of a reduced image: red, green, blue.
struct TDW_TraceRgb {
  uint8_t r = 0, g = 0, b = 0;
};

// The colour reduction: a palette of at most colorCount colours sorted by red + green + blue
// (ascending) and one palette index per pixel, rows top first. pixels holds rows of 3 (or, for 32
// to 39 bits, 4) bytes per pixel, red first. False for an empty size, no pixels or colorCount < 1.
bool ReduceTraceColors(const uint8_t* pixels, int32_t width, int32_t height, int32_t bitsPerPixel,
                       int32_t colorCount, bool smooth, std::vector<TDW_TraceRgb>& palette,
                       std::vector<int32_t>& indexes);

class CDW_TraceBitmapColor : public CDW_TraceBitmap {
 public:
  static constexpr int32_t kTraceNoColors = 1;  // no pixels, an empty size, another depth

  CDW_TraceBitmapColor() = default;
  ~CDW_TraceBitmapColor() override = default;

  // Results: 0, kTraceNoColors, or kTraceSvgWriteFailed when a layer file or the one SVG file
  // could not be completely written (the layers are then still listed).
  int32_t Trace(const CDW_Image& image, const CDW_FilePath& svgPath,
                const TDW_TraceParams& settings) override;

  // Layers of the last trace in palette order; the dialog walks them from the last.
  const std::vector<TDW_TraceLayer>& GetLayers() const { return layers_; }

 private:
  bool TraceLayer(int32_t k, const std::vector<int32_t>& grey, int32_t width, int32_t height);

  const TDW_TraceParams* settings_ = nullptr;
  std::vector<TDW_TraceLayer> layers_;
  int32_t nonEmptyCount_ = 0;
};
