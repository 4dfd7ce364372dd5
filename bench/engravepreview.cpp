// The engrave preview of a full mat: 10,000 objects on a 24 x 36 inch mat (9,000 filled shapes
// in many colours, engraved as raster, and 1,000 cut outlines, shown as vectors), built with
// Floyd-Steinberg dithering. Measured in the same run against cairo drawing the same paths into a
// surface of the same size plus one plain scalar Floyd-Steinberg pass over that surface.
// Counter "reference_ratio" is the preview's time over the reference's (the goal is at most 1.3);
// run with --benchmark_repetitions to take the median.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <stdlib.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/ui/CDW_KoltControlEngravePreview.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "printcut/ui/CDW_KoltControlCutPreviewData.h"
#include "windowing/QtApplication.h"

namespace {

constexpr double kPreviewBenchWidth = 24;   // inches, the stored mat width
constexpr double kPreviewBenchHeight = 36;  // inches, the stored mat height
constexpr int kPreviewBenchObjects = 10000;
constexpr int kPreviewBenchOutlineEvery = 10;  // every tenth object is a cut outline

class EngravePreviewBenchControl : public CDW_KoltControlCutEngravePreview {
 public:
  using CDW_KoltControlCutEngravePreview::CDW_KoltControlCutEngravePreview;
  void UseData(CDW_KoltControlCutPreviewData* data) { data_ = data; }
};

struct EngravePreviewBenchShape {
  std::vector<double> points;  // x, y pairs, design units (1/96 inch), closed
  std::uint32_t colour;        // red in the low byte
  bool outline;
};

// Squares, triangles and pentagons of 0.1 to 1 inch anywhere on the mat.
std::vector<EngravePreviewBenchShape> EngravePreviewBenchShapes() {
  std::vector<EngravePreviewBenchShape> shapes;
  std::uint32_t seed = 2468;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  for (int i = 0; i < kPreviewBenchObjects; ++i) {
    EngravePreviewBenchShape shape;
    const double size = (0.1 + next() * 0.9) * 96;
    const double x = next() * (kPreviewBenchWidth * 96 - size), y = next() * (kPreviewBenchHeight * 96 - size);
    const int corners = 3 + i % 3;
    for (int c = 0; c < corners; ++c) {
      const double angle = 6.283185307179586 * c / corners + next() * 0.3;
      shape.points.push_back(x + size / 2 * (1 + std::cos(angle)));
      shape.points.push_back(y + size / 2 * (1 + std::sin(angle)));
    }
    shape.colour = static_cast<std::uint32_t>(next() * 0xFFFFFF);
    shape.outline = i % kPreviewBenchOutlineEvery == 0;
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

std::unique_ptr<CDW_KoltObjectShape> EngravePreviewBenchObject(const EngravePreviewBenchShape& shape) {
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(shape.points[0], shape.points[1]);
  for (std::size_t p = 2; p < shape.points.size(); p += 2) contour->LineTo(shape.points[p], shape.points[p + 1]);
  contour->LineTo(shape.points[0], shape.points[1]);
  contour->closed = 1;
  auto object = std::make_unique<CDW_KoltObjectShape>();
  object->GetPathList()->AppendPath(contour);
  if (shape.outline) {
    object->SetFillType(kFillNone);
    object->SetStrokeType(kStrokeColor);
    object->SetStrokeColor(0);
    object->SetCutDrawType(kCutDrawCut);
  } else {
    object->SetStrokeType(kStrokeNone);
    object->SetFillType(kFillColor);
    object->SetFillColor(shape.colour);
  }
  object->UpdateBoundsFromPaths();
  return object;
}

// The textbook pass over the surface's grey (the mean of red, green and blue): float errors of
// the current and the next row, weights 7, 3, 5, 1 / 16, every target checked.
void EngravePreviewBenchPlainFloyd(const unsigned char* pixels, int stride, int width, int height,
                                   std::vector<float>& error, std::vector<std::uint8_t>& out) {
  error.assign(2 * std::size_t(width), 0.0f);
  out.resize(std::size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + std::size_t(y) * stride);
    float* current = error.data() + std::size_t(y % 2) * width;
    float* next = error.data() + std::size_t((y + 1) % 2) * width;
    std::fill(next, next + width, 0.0f);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t word = row[x];
      const int grey = int(((word >> 16) & 0xFF) + ((word >> 8) & 0xFF) + (word & 0xFF)) / 3;
      const float value = grey + current[x];
      const int v = value < 0.0f ? 0 : value > 255.0f ? 255 : int(value);
      const int q = v < 128 ? 0 : 255;
      out[std::size_t(y) * width + x] = std::uint8_t(q);
      const float d = float(v - q);
      if (x + 1 < width) current[x + 1] += d * (7.0f / 16.0f);
      if (y + 1 < height) {
        if (x > 0) next[x - 1] += d * (3.0f / 16.0f);
        next[x] += d * (5.0f / 16.0f);
        if (x + 1 < width) next[x + 1] += d * (1.0f / 16.0f);
      }
    }
  }
}

// Cairo drawing the same paths into a surface of the preview's size (fills in their colours,
// outlines one pixel wide in red), then one dither pass of that surface.
double EngravePreviewBenchReferenceSeconds(const std::vector<EngravePreviewBenchShape>& shapes, int width,
                                           int height, std::vector<float>& error, std::vector<std::uint8_t>& out) {
  const auto start = std::chrono::steady_clock::now();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (const auto& s : shapes) {
    cairo_move_to(cr, s.points[0], s.points[1]);
    for (std::size_t p = 2; p < s.points.size(); p += 2) cairo_line_to(cr, s.points[p], s.points[p + 1]);
    cairo_close_path(cr);
    if (s.outline) {
      cairo_set_source_rgb(cr, 1, 0, 0);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    } else {
      cairo_set_source_rgb(cr, (s.colour & 0xFF) / 255.0, ((s.colour >> 8) & 0xFF) / 255.0,
                           ((s.colour >> 16) & 0xFF) / 255.0);
      cairo_fill(cr);
    }
  }
  cairo_surface_flush(surface);
  EngravePreviewBenchPlainFloyd(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
                                width, height, error, out);
  benchmark::DoNotOptimize(out.data());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EngravePreviewBuild(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!EnsureQtApplication()) {
    state.SkipWithError("no Qt application");
    return;
  }
  TDW_KoltDocument document;
  document.SetMatSizeThousandths(static_cast<std::int32_t>(kPreviewBenchWidth * 1000),
                                 static_cast<std::int32_t>(kPreviewBenchHeight * 1000));
  document.orientation = 1;
  const std::vector<EngravePreviewBenchShape> shapes = EngravePreviewBenchShapes();
  std::vector<std::unique_ptr<CDW_KoltObjectShape>> objects;
  CDW_KoltControlCutEngravePreviewData data;
  for (const auto& shape : shapes) {
    objects.push_back(EngravePreviewBenchObject(shape));
    data.AddObject(objects.back().get());
  }
  CDW_KoltEngravePreset settings{"bench", nullptr};
  settings.HALFTONE = 1;
  settings.ERR_DIFFU_TYPE = 0;  // Floyd-Steinberg
  EngravePreviewBenchControl preview(&document);
  preview.UseData(&data);
  double a = 0, b = 0;
  document.GetMatSizeHeightFirst(a, b);
  preview.SetupDesignSurface(a, b);
  const int width = preview.GetEngraveSurface().GetWidth(), height = preview.GetEngraveSurface().GetHeight();

  std::vector<float> error;
  std::vector<std::uint8_t> out;
  double previewSeconds = 0, referenceSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    preview.BuildEngravePreview(&settings, false);
    benchmark::DoNotOptimize(preview.GetDotImage());
    previewSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    referenceSeconds += EngravePreviewBenchReferenceSeconds(shapes, width, height, error, out);
    state.ResumeTiming();
  }
  state.counters["reference_ratio"] = referenceSeconds > 0 ? previewSeconds / referenceSeconds : 0;
  state.counters["preview_ms"] = previewSeconds * 1000 / static_cast<double>(state.iterations());
  state.counters["reference_ms"] = referenceSeconds * 1000 / static_cast<double>(state.iterations());
}

BENCHMARK(BM_EngravePreviewBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
