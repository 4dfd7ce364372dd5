#include "raster/trace/CDW_TraceBitmap4Color.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/svgtk/CDW_SvgFile.h"
#include "base/svgtk/CDW_SvgGroup.h"
#include "base/svgtk/CDW_SvgPath.h"
#include "base/svgtk/CDW_SvgPathCommand.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/CDW_KoltPathList.h"
#include "raster/filters/TDW_PaletteColorList.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceParallel.h"
#include "raster/trace/TraceWorkFolder.h"

namespace {

constexpr int32_t kColorTraceFillColor = 1;  // fill and stroke type: plain colour
constexpr size_t kColorTraceFlaggedEntries = 256;

// Sets the row's mask bits of the pixels whose three bytes are the colour, on top of the bits of
// below (the layer before, when layers are stacked) or alone when below is null.
void ColorTraceMarkRow(const uint8_t* px, int32_t width, int32_t words, uint8_t r, uint8_t g, uint8_t b,
                       const uint32_t* below, uint32_t* out) {
  for (int32_t w = 0; w < words; ++w) {
    uint32_t bits = 0;
    const int32_t end = std::min(width - w * 32, 32);
    for (int32_t k = 0; k < end; ++k, px += 3)
      if (px[0] == r && px[1] == g && px[2] == b) bits |= 0x80000000u >> k;
    out[w] = below != nullptr ? (below[w] | bits) : bits;
  }
}

// Appends the number as the SVG file writes it: six significant digits in the shortest of the
// fixed and exponent forms ("%g"), with a point whatever the locale.
void ColorTraceAppendNumber(std::string& out, double value) {
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  out.append(buf, written.ptr);
}

// The path data the SVG path commands of the contour write: leading handles skipped, a move to
// the first anchor, a line to each later anchor, a curve through each handle and the two nodes
// after it (none once fewer than three nodes are left), and a close for a closed contour.
void ColorTraceContourText(const CDW_KoltPath& contour, std::string& out) {
  const auto& nodes = contour.nodes;
  size_t k = 0;
  while (k < nodes.size() && nodes[k]->IsHandle()) ++k;
  if (k == nodes.size()) return;
  const auto point = [&](const char* lead, const CDW_KoltPathNode& node) {
    out += lead;
    ColorTraceAppendNumber(out, node.x);
    out += ' ';
    ColorTraceAppendNumber(out, node.y);
    out += ' ';
  };
  point("M ", *nodes[k]);
  for (++k; k < nodes.size();) {
    if (nodes[k]->IsHandle()) {
      if (k + 2 >= nodes.size()) break;
      out += "C ";
      for (size_t j = k; j < k + 3; ++j) {
        ColorTraceAppendNumber(out, nodes[j]->x);
        out += ' ';
        ColorTraceAppendNumber(out, nodes[j]->y);
        out += ' ';
      }
      k += 3;
    } else {
      point("L ", *nodes[k]);
      ++k;
    }
  }
  if (contour.closed != 0) out += 'z';
}

// Path data written ahead of time, handed to the file as it stands.
class ColorTraceSvgText : public svgtk::CDW_SvgPathCommand {
 public:
  explicit ColorTraceSvgText(std::string text) : text_(std::move(text)) {}
  void Write(svgtk::CDW_SvgFile& file) override { file.WriteText(text_.c_str()); }

 private:
  std::string text_;
};

struct ColorTraceEntry {
  const TDW_PaletteColor* record;
  uint32_t color;
};

// Layers traced side by side: each runs on a thread of its own.
struct ColorTraceWork {
  TDW_TraceBitmap mask;
  TDW_TracePathList paths;
  bool traced = false;
};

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

  TDW_TraceBitmap below;  // the last mask of the wave before, for stacked layers
  if (!below.Allocate(width, height)) return kTraceBitmapFailed;
  std::vector<ColorTraceEntry> entries;
  const size_t flagged = std::min(palette->size(), kColorTraceFlaggedEntries);
  for (size_t index = 0; index < flagged; ++index) {
    const TDW_PaletteColor* record = (*palette)[index].get();
    if (settings.paletteSelection[index] == 0 || record == nullptr) continue;
    entries.push_back({record, GetPaletteColorValue(*record)});
  }

  // Layers go in waves of one per thread: their masks are marked together, row by row, then each
  // is traced on a thread of its own; a wave of one layer spreads its own trace over the threads.
  // Only whole layers are handed to the threads, and the shapes are made here in palette order,
  // so the result is that of one thread doing one layer after the other.
  const int threads = TraceThreadCount(threads_);
  const bool stack = settings.stackLayers != 0;
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  const size_t waveSize = static_cast<size_t>(std::max(1, threads));
  std::vector<ColorTraceWork> wave;
  for (size_t first = 0; first < entries.size(); first += waveSize) {
    const size_t count = std::min(waveSize, entries.size() - first);
    wave.clear();
    wave.resize(count);
    for (ColorTraceWork& work : wave)
      if (!work.mask.Allocate(width, height)) return kTraceBitmapFailed;
    TraceParallelFor(static_cast<size_t>(height), threads_, 64, [&](size_t begin, size_t end) {
      for (size_t y = begin; y < end; ++y) {
        const uint8_t* px = image.GetPixels() + y * rowBytes;
        const int32_t row = static_cast<int32_t>(y);
        for (size_t k = 0; k < count; ++k) {
          const TDW_PaletteColor& c = *entries[first + k].record;
          const uint32_t* under = !stack ? nullptr : k > 0 ? wave[k - 1].mask.Row(row)
                                                 : first > 0 ? below.Row(row) : nullptr;
          ColorTraceMarkRow(px, width, wave[k].mask.wordsPerRow, c.red, c.green, c.blue, under,
                            wave[k].mask.Row(row));
        }
      }
    });
    if (count == 1) {
      wave[0].traced = TraceBitmapPaths(wave[0].mask, settings, threads_, wave[0].paths) == 0;
    } else {
      TraceParallelFor(count, threads_, 1, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k)
          wave[k].traced = DecomposeTraceBitmap(wave[k].mask, settings, wave[k].paths) &&
                           ProcessTracePaths(wave[k].paths, settings, 1) == 0;
      });
    }
    for (size_t k = 0; k < count; ++k) {
      Layer layer;
      layer.color = entries[first + k].color;
      if (wave[k].traced) {
        layer.shape.reset(BuildShape(wave[k].paths, width, height));
        layer.shape->SetFillType(kColorTraceFillColor);
        layer.shape->SetFillColor(layer.color);
        layer.shape->SetStrokeType(kColorTraceFillColor);
        layer.shape->SetStrokeColor(layer.color);
        if (layer.shape->CountOutlineNodes() > 0) ++filledLayers_;
      }
      wave[k].paths.Clear();
      layers_.push_back(std::move(layer));
    }
    if (stack) below = std::move(wave.back().mask);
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
  // The path data of every contour is written on the tracer's threads, as the path's commands
  // would write it; each shape's path then holds its contours' text in order.
  struct ContourText {
    const CDW_KoltPath* contour;
    std::string text;
  };
  std::vector<std::vector<ContourText>> texts;
  for (const CDW_KoltObject* child : group.GetChildren()) {
    texts.emplace_back();
    const CDW_KoltPathList* list = child->GetPathList();
    if (list != nullptr)
      for (const CDW_KoltPath* contour : list->paths) texts.back().push_back({contour, std::string()});
  }
  std::vector<ContourText*> all;
  for (std::vector<ContourText>& shape : texts)
    for (ContourText& contour : shape) all.push_back(&contour);
  TraceParallelFor(all.size(), threads_, 16, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) ColorTraceContourText(*all[i]->contour, all[i]->text);
  });
  for (size_t c = 0; c < group.GetChildren().size(); ++c) {
    const CDW_KoltObject* child = group.GetChildren()[c];
    auto svgPath = std::make_unique<svgtk::CDW_SvgPath>();
    uint32_t color = 0;
    child->GetFillColor(color);
    auto* style = new svgtk::CDW_SvgStyle();
    style->SetFlags(svgtk::kSvgStyleFill | svgtk::kSvgStyleStroke);
    style->SetFillColor(color);
    style->SetStrokeColor(color);
    svgPath->SetStyle(style);
    std::string data;
    size_t length = 0;
    for (const ContourText& contour : texts[c]) length += contour.text.size();
    data.reserve(length);
    for (ContourText& contour : texts[c]) {
      data += contour.text;
      std::string().swap(contour.text);
    }
    auto* command = new ColorTraceSvgText(std::move(data));
    commands.emplace_back(command);
    svgPath->AddCommand(command);
    svgGroup->AddChild(svgPath.get());
    svgPaths.push_back(std::move(svgPath));
  }
  file.WriteObject(svgGroup, false);
  return file.Close();
}
