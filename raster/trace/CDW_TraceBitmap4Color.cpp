#include "raster/trace/CDW_TraceBitmap4Color.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/svgtk/CDW_SvgFile.h"
#include "base/svgtk/CDW_SvgGroup.h"
#include "base/svgtk/CDW_SvgPath.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/CDW_KoltPathList.h"
#include "raster/filters/TDW_PaletteColorList.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceWorkFolder.h"

namespace {

constexpr int32_t kColorTraceFillColor = 1;  // fill and stroke type: plain colour
constexpr size_t kColorTraceFlaggedEntries = 256;

// Sets the mask's pixels whose three bytes are the colour; clears the others unless keep.
void ColorTraceMarkLayer(const CDW_Image& image, uint8_t r, uint8_t g, uint8_t b, bool keep,
                         TDW_TraceBitmap& mask) {
  const int32_t width = image.GetWidth();
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    const uint8_t* px = image.GetPixels() + static_cast<size_t>(y) * rowBytes;
    uint32_t* words = mask.Row(y);
    for (int32_t w = 0; w < mask.wordsPerRow; ++w) {
      uint32_t bits = 0;
      const int32_t end = std::min(width - w * 32, 32);
      for (int32_t k = 0; k < end; ++k, px += 3)
        if (px[0] == r && px[1] == g && px[2] == b) bits |= 0x80000000u >> k;
      words[w] = keep ? (words[w] | bits) : bits;
    }
  }
}

}  // namespace

CDW_TraceBitmap4Color::~CDW_TraceBitmap4Color() = default;

int32_t CDW_TraceBitmap4Color::TraceImage(const CDW_Image& image, const CDW_FilePath& svgPath,
                                          const TDW_TraceParams& settings) {
  layers_.clear();
  filledLayers_ = 0;
  settings_ = &settings;
  scaleSource_ = settings.resolution;
  const TDW_PaletteColorList* palette = image.GetPalette();
  if (palette == nullptr) return kTraceNoPalette;
  if (image.GetPixels() == nullptr) return kTraceNoPixels;
  if (image.GetBitsPerPixel() != 24) return kTraceBitmapFailed;
  const int32_t width = image.GetWidth(), height = image.GetHeight();

  TDW_TraceBitmap mask;
  if (!mask.Allocate(width, height)) return kTraceBitmapFailed;

  const size_t flagged = std::min(palette->size(), kColorTraceFlaggedEntries);
  for (size_t index = 0; index < flagged; ++index) {
    const TDW_PaletteColor* record = (*palette)[index].get();
    if (settings.paletteSelection[index] == 0 || record == nullptr) continue;
    Layer layer;
    layer.color = GetPaletteColorValue(*record);
    ColorTraceMarkLayer(image, record->red, record->green, record->blue, settings.stackLayers != 0, mask);
    TDW_TracePathList paths;
    if (DecomposeTraceBitmap(mask, settings, paths) && ProcessTracePaths(paths, settings) == 0) {
      layer.shape.reset(BuildShape(paths, width, height));
      layer.shape->SetFillType(kColorTraceFillColor);
      layer.shape->SetFillColor(layer.color);
      layer.shape->SetStrokeType(kColorTraceFillColor);
      layer.shape->SetStrokeColor(layer.color);
      if (layer.shape->CountOutlineNodes() > 0) ++filledLayers_;
    }
    layers_.push_back(std::move(layer));
  }

  auto* group = new CDW_KoltObjectGroup();
  result_ = group;
  // The layers that traced to nothing go, wherever they are in the list: dropping the last ones
  // instead would lose a filled colour for each empty one before it.
  std::erase_if(layers_, [](const Layer& l) { return l.shape == nullptr || l.shape->CountOutlineNodes() <= 0; });
  if (settings.removeBackground != 0 && layers_.size() >= 2) layers_.pop_back();

  int number = 0;
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
    it->shape->SetName(std::to_string(++number).c_str());
    group->AddChild(it->shape.release());
  }

  if (settings.writeSvgFile != 0 && !WriteColorSvg(svgPath, *group, width, height)) return kTraceSvgWriteFailed;
  return kTraceOk;
}

bool CDW_TraceBitmap4Color::WriteColorSvg(const CDW_FilePath& path, const CDW_KoltObjectGroup& group,
                                          int32_t width, int32_t height) {
  CDW_FilePath target(path);
  ClearTraceOutputFile(target);
  svgtk::CDW_SvgHeader header;
  header.SetSize(width, height, svgtk::kSvgUnitPx);
  svgtk::CDW_SvgFile file;
  if (!file.Open(target, header, true)) return false;

  // Groups and paths do not own what they hold: these lists do.
  std::vector<std::unique_ptr<svgtk::CDW_SvgPath>> svgPaths;
  std::vector<std::unique_ptr<svgtk::CDW_SvgPathCommand>> commands;
  auto* svgGroup = new svgtk::CDW_SvgGroup();
  for (const CDW_KoltObject* child : group.GetChildren()) {
    auto svgPath = std::make_unique<svgtk::CDW_SvgPath>();
    uint32_t color = 0;
    child->GetFillColor(color);
    auto* style = new svgtk::CDW_SvgStyle();
    style->SetFlags(svgtk::kSvgStyleFill | svgtk::kSvgStyleStroke);
    style->SetFillColor(color);
    style->SetStrokeColor(color);
    svgPath->SetStyle(style);
    auto add = [&](svgtk::CDW_SvgPathCommand* command) {
      commands.emplace_back(command);
      svgPath->AddCommand(command);
    };
    const CDW_KoltPathList* list = child->GetPathList();
    for (const CDW_KoltPath* contour : list != nullptr ? list->paths : std::vector<CDW_KoltPath*>()) {
      const auto& nodes = contour->nodes;
      size_t k = 0;
      while (k < nodes.size() && nodes[k]->IsHandle()) ++k;
      if (k == nodes.size()) continue;
      add(new svgtk::CDW_SvgPathCommandMoveTo(nodes[k]->x, nodes[k]->y, true));
      for (++k; k < nodes.size();) {
        if (nodes[k]->IsHandle()) {
          if (k + 2 >= nodes.size()) break;
          add(new svgtk::CDW_SvgPathCommandCubicCurve(nodes[k]->x, nodes[k]->y, nodes[k + 1]->x, nodes[k + 1]->y,
                                                      nodes[k + 2]->x, nodes[k + 2]->y, true));
          k += 3;
        } else {
          add(new svgtk::CDW_SvgPathCommandLineTo(nodes[k]->x, nodes[k]->y, true));
          ++k;
        }
      }
      if (contour->closed != 0) add(new svgtk::CDW_SvgPathCommandClosePath());
    }
    svgGroup->AddChild(svgPath.get());
    svgPaths.push_back(std::move(svgPath));
  }
  file.WriteObject(svgGroup, false);
  return file.Close();
}
