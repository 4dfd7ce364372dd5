// Pattern fill drawing of a 12 x 24 inch object with 0.25 inch tiles at 96 pixels per inch, beside
// cairo painting the same tile repeated (EXTEND_REPEAT) over the same area. The fill's draw
// includes reading and resampling its picture. A canvas repaint of the pattern-filled object
// (the object drawing with its kept cell) stands beside the repaint of the same object filled flat.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_PatternFill.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

constexpr double kWidthInches = 12, kHeightInches = 24, kTileInches = 0.25;
constexpr int kPictureSide = 96;  // the pattern picture, pixels (72 per inch)

class PatternBench {
 public:
  PatternBench() {
    char folder[] = "/tmp/patternfill-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    folder_ = folder;
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((folder_ + "/").c_str()));
    picture_.Create(kPictureSide, kPictureSide, 32, nullptr, false);
    unsigned char* p = picture_.GetPixels();
    for (int y = 0; y < kPictureSide; ++y)
      for (int x = 0; x < kPictureSide; ++x, p += 4) {
        p[0] = static_cast<unsigned char>(x * 2), p[1] = static_cast<unsigned char>(y * 2);
        p[2] = static_cast<unsigned char>((x ^ y) * 3), p[3] = 255;
      }
    const std::string source = folder_ + "/tile.png";
    ok_ = WritePngFile(kPictureSide, kPictureSide, 32, picture_.GetPixels(), CDW_FilePath(source.c_str())) &&
          fill_.SetSource(CDW_FilePath(source.c_str()), nullptr);
    fill_.SetTileWidth(kTileInches);
    fill_.SetTileHeight(kTileInches);
    const double rect[4] = {0, 0, kWidthInches * 96, kHeightInches * 96};
    object_.GetPathList()->AddRect(rect);
    object_.UpdateBoundsFromPaths();
  }
  ~PatternBench() {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  bool ok() const { return ok_; }
  TDW_PatternFill& fill() { return fill_; }
  CDW_KoltObjectShape& object() { return object_; }
  const CDW_Image& picture() const { return picture_; }

 private:
  std::string folder_;
  CDW_Image picture_;
  TDW_PatternFill fill_;
  CDW_KoltObjectShape object_;
  bool ok_ = false;
};

void BM_PatternFillDraw(benchmark::State& state) {
  PatternBench bench;
  if (!bench.ok()) return state.SkipWithError("no pattern picture");
  bench.fill().SetRotate(static_cast<double>(state.range(0)));
  CDW_DrawContext context;
  for (auto _ : state) {
    if (!bench.fill().Draw(context, &bench.object(), TDW_PatternFill::kDrawForce)) state.SkipWithError("draw failed");
    cairo_surface_flush(context.GetSurface());
    benchmark::DoNotOptimize(context.GetSurface());
  }
  state.counters["pixels"] = static_cast<double>(context.GetWidth()) * context.GetHeight();
}
BENCHMARK(BM_PatternFillDraw)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

// The same tile already resampled, repeated by cairo over the same area (rotated about its centre
// for a non-zero argument, into the area the fill uses then).
void BM_CairoRepeat(benchmark::State& state) {
  PatternBench bench;
  const int tile = static_cast<int>(kTileInches * 96);
  const int W = static_cast<int>(kWidthInches * 96), H = static_cast<int>(kHeightInches * 96);
  const double rotate = static_cast<double>(state.range(0));
  int areaW = W, areaH = H;
  if (rotate != 0) {
    const int d = static_cast<int>(std::sqrt(static_cast<float>(W * W + H * H)));
    areaW += ((d - W) / tile * 2 + 2) * tile;
    areaH += ((d - H) / tile * 2 + 2) * tile;
  }
  CDW_DrawContext full;
  full.Create(kPictureSide, kPictureSide, CDW_DrawContext::kKindImage);
  full.DrawImage(bench.picture(), 0, 0, false);
  cairo_surface_t* tileSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tile, tile);
  cairo_t* t = cairo_create(tileSurface);
  cairo_scale(t, static_cast<double>(tile) / kPictureSide, static_cast<double>(tile) / kPictureSide);
  cairo_set_source_surface(t, full.GetSurface(), 0, 0);
  cairo_paint(t);
  cairo_destroy(t);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, areaW, areaH);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (rotate != 0) {
      cairo_translate(cr, W / 2.0, H / 2.0);
      cairo_rotate(cr, rotate * M_PI / 180);
      cairo_translate(cr, -areaW / 2.0, -areaH / 2.0);
    }
    cairo_set_source_surface(cr, tileSurface, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(target);
  }
  state.counters["pixels"] = static_cast<double>(areaW) * areaH;
  cairo_surface_destroy(target);
  cairo_surface_destroy(tileSurface);
}
BENCHMARK(BM_CairoRepeat)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

// The object drawn onto a canvas-sized context at 96 pixels per inch, again and again: filled with
// the pattern (argument 1) or flat (argument 0).
void BM_ObjectRepaint(benchmark::State& state) {
  PatternBench bench;
  if (!bench.ok()) return state.SkipWithError("no pattern picture");
  RegisterPatternFillServices();
  CDW_KoltObjectShape& object = bench.object();
  object.SetStrokeType(kStrokeNone);
  object.SetFillType(state.range(0) != 0 ? kFillPattern : kFillColor);
  if (state.range(0) != 0 && !object.SetPatternFill(&bench.fill())) return state.SkipWithError("no pattern fill");
  CDW_DrawContext context;
  context.Create(static_cast<int>(kWidthInches * 96), static_cast<int>(kHeightInches * 96), CDW_DrawContext::kKindImage);
  for (auto _ : state) {
    DrawOutline(object, context, kDrawFill, 0, 0);
    cairo_surface_flush(context.GetSurface());
    benchmark::DoNotOptimize(context.GetSurface());
  }
}
BENCHMARK(BM_ObjectRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
