// Drawing 1,000 font samples (font-file outlines and installed-font text) against cairo filling
// the same strings' outlines (cairo_text_path) with the same faces and sizes. Goal: samples at
// most 3x the plain fill.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "bench/BenchFonts.h"
#include "draw/FontLookup.h"
#include "platform/FontCatalog.h"
#include "text/CDW_KoltFont.h"
#include "text/TDW_FontSampleList.h"

namespace {

constexpr int kFontSamplesCount = 1000;
// Row height in pixels. The target surface is exactly this high, and the reference derives its
// font size and baseline from it.
constexpr int kFontSamplesRowHeight = 20;

struct FontSamplesTarget {
  FontSamplesTarget()
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, kFontSamplesRowHeight)),
        cr(cairo_create(surface)) {}
  ~FontSamplesTarget() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // Declared before cr because members are initialised in declaration order and cr is created from
  // this surface.
  cairo_surface_t* surface;
  cairo_t* cr;
};

// Times one reused list entry, with the font loaded and the list filled before the loop. An
// iteration is 1,000 draws, so a result in milliseconds reads directly as microseconds per sample.
void RunSamples(benchmark::State& state, bool fileFont) {
  const std::string path = BenchDejaVuSansFile();
  if (path.empty()) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  // Declared before samples, so the font is destroyed after the list that was filled with its
  // address.
  CDW_KoltFont font;
  if (fileFont ? !font.SetFileFont(CDW_FilePath(path.c_str())) : !font.SetSystemFontByPostScriptName("DejaVuSans")) {
    state.SkipWithError("font not found");
    return;
  }
  TDW_FontSampleList samples;
  samples.Fill({&font});
  FontSamplesTarget target;
  const TDW_Rect row{0, 0, 100, kFontSamplesRowHeight};
  for (auto _ : state) {
    for (int i = 0; i < kFontSamplesCount; ++i) {
      samples.GetAt(0)->Draw(target.cr, kFontSamplesRowHeight, row, TDW_FontSample::kMenuLayout, nullptr);
    }
    // Flushed inside the timed loop so that any drawing cairo still holds back is counted;
    // RunTextPath does the same.
    cairo_surface_flush(target.surface);
  }
}

// The same strings as outlines through cairo, filled: a face over the same file at the size
// whose ink the sample shows (0.7 of the row).
void RunTextPath(benchmark::State& state, const char* text) {
  const std::string path = BenchDejaVuSansFile();
  cairo_font_face_t* face = path.empty() ? nullptr : CreateFontFaceFromFile(path.c_str(), 0);
  if (face == nullptr) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  FontSamplesTarget target;
  cairo_set_font_face(target.cr, face);
  cairo_set_font_size(target.cr, 0.7 * kFontSamplesRowHeight);
  for (auto _ : state) {
    for (int i = 0; i < kFontSamplesCount; ++i) {
      // Clips only ever intersect, so save and restore give each round a fresh one. The clip spans
      // x 112 to 200, the baseline lies at 20 - 4 = 16, and the font size is 0.7 * 20 = 14.
      cairo_save(target.cr);
      cairo_rectangle(target.cr, 112, 1, 88, kFontSamplesRowHeight);
      cairo_clip(target.cr);
      cairo_move_to(target.cr, 112, kFontSamplesRowHeight - 4);
      cairo_text_path(target.cr, text);
      cairo_set_source_rgb(target.cr, 0, 0, 0);
      cairo_fill(target.cr);
      cairo_restore(target.cr);
    }
    cairo_surface_flush(target.surface);
  }
  // Drops only this function's reference: the context holds its own until target is destroyed on
  // return.
  cairo_font_face_destroy(face);
}

void BM_FontFileSamples(benchmark::State& state) { RunSamples(state, true); }
void BM_InstalledFontSamples(benchmark::State& state) { RunSamples(state, false); }
void BM_TextPathOutlineString(benchmark::State& state) { RunTextPath(state, "abcdeABCDE"); }
void BM_TextPathInstalledString(benchmark::State& state) { RunTextPath(state, "ABCDEabcde"); }

// Each sample benchmark is registered just before its outline reference, so the two times to
// compare are printed together.
BENCHMARK(BM_FontFileSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPathOutlineString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstalledFontSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPathInstalledString)->Unit(benchmark::kMillisecond);

}  // namespace
