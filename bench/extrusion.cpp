// The three-dimensional extrusion of a 40-letter text (DejaVu Sans, half an inch high, default
// options: half an inch deep, swept right and down), beside potrace's library tracing the same
// bitmaps (each letter's front and side faces as the extrusion paints them) with the same
// settings. The extrusion's time covers its whole chain: the sweep, painting, tracing the painted
// pixels, writing and importing the traced SVG text and the union of the letters.
#include <benchmark/benchmark.h>
#include <potracelib.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFonts.h"
#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "designtools/CDW_KoltFxExtrudeMaker.h"
#include "designtools/CDW_KoltTranslateCurve_Extrude.h"
#include "document/CDW_KoltObject.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPathList.h"
#include "platform/FontCatalog.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"

namespace {

constexpr char32_t kExtrusionText[] = U"ThreeDimensionalLettersStandOutOnTheMats";
static_assert(sizeof(kExtrusionText) / sizeof(char32_t) == 41, "40 letters");

// The text object: 40 letters on one line, half an inch high, an inch from the page's corner.
std::unique_ptr<CDW_KoltObjectGroupText> ExtrusionText(CDW_KoltFont& font) {
  const std::u32string letters = kExtrusionText;
  auto text = std::make_unique<CDW_KoltObjectGroupText>();
  double x = 1.0;
  for (char32_t c : letters) {
    auto* glyph = new CDW_KoltObjectGlyph;
    TDW_GlyphFormat format;
    format.character = c;
    format.font = &font;
    format.size = 0.5;
    glyph->LoadGlyph(format);
    glyph->Translate(x, 1.0 - glyph->GetAscent(), kTransformStore);
    text->AddChild(glyph);
    x += glyph->GetAdvanceWidth();
  }
  text->UpdateBounds();
  return text;
}

// A potrace bitmap of the pixels the one-colour tracer takes as ink (red + green + blue at most
// half of white), rows top-down as potrace wants them for an upright result.
struct ExtrusionBitmap {
  std::vector<potrace_word> words;
  potrace_bitmap_t bitmap{};
};

ExtrusionBitmap ToPotrace(const CDW_Image& image) {
  constexpr int kBits = sizeof(potrace_word) * 8;
  ExtrusionBitmap out;
  const int w = image.GetWidth(), h = image.GetHeight();
  out.bitmap.w = w;
  out.bitmap.h = h;
  out.bitmap.dy = (w + kBits - 1) / kBits;
  out.words.assign(static_cast<size_t>(out.bitmap.dy) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = 0;
      image.GetPixel(x, y, c);
      const unsigned sum = (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
      if (sum <= 3 * 255 / 2)
        out.words[static_cast<size_t>(h - 1 - y) * out.bitmap.dy + x / kBits] |= potrace_word{1}
                                                                                 << (kBits - 1 - x % kBits);
    }
  out.bitmap.map = out.words.data();
  return out;
}

bool LoadExtrusionFont(benchmark::State& state, CDW_KoltFont& font) {
  const std::string path = BenchDejaVuSansFile();
  if (path.empty() || !font.SetFileFont(CDW_FilePath(path.c_str()))) {
    state.SkipWithError("DejaVu Sans is not installed");
    return false;
  }
  return true;
}

void BM_ExtrudeText40Letters(benchmark::State& state) {
  CDW_KoltFont font;
  if (!LoadExtrusionFont(state, font)) return;
  std::unique_ptr<CDW_KoltObjectGroupText> text = ExtrusionText(font);
  const TDW_ExtrudeOptions options;
  int contours = 0;
  for (auto _ : state) {
    CDW_KoltFxExtrudeMaker maker;
    std::unique_ptr<CDW_KoltObject> result(maker.Build({text.get()}, options));
    if (result == nullptr) {
      state.SkipWithError("the extrusion gave no result");
      break;
    }
    contours = result->GetPathList()->PathCount();
  }
  state.counters["contours"] = contours;
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_ExtrudeText40Letters)->Unit(benchmark::kMillisecond);

void BM_PotraceSameBitmaps(benchmark::State& state) {
  CDW_KoltFont font;
  if (!LoadExtrusionFont(state, font)) return;
  std::unique_ptr<CDW_KoltObjectGroupText> text = ExtrusionText(font);
  std::vector<ExtrusionBitmap> bitmaps;
  for (CDW_KoltObject* glyph : text->GetChildren()) {
    CDW_KoltTranslateCurve_Extrude warp;
    warp.SetDepth(0.5 * 96);
    warp.SetVectorX(96);
    warp.SetVectorY(96);
    CDW_DrawContext context;
    if (!warp.TranslateObjectToList(glyph) || !warp.RenderToContext(context)) continue;
    std::unique_ptr<CDW_Image> image(context.ToImage());
    bitmaps.push_back(ToPotrace(*image));
  }
  potrace_param_t* params = potrace_param_default();
  params->turdsize = 2;
  params->turnpolicy = POTRACE_TURNPOLICY_MINORITY;
  params->alphamax = 60 / 100.0 * 1.333;
  params->opticurve = 1;
  params->opttolerance = 0.2;
  int paths = 0;
  for (auto _ : state) {
    paths = 0;
    for (ExtrusionBitmap& b : bitmaps) {
      b.bitmap.map = b.words.data();
      potrace_state_t* traced = potrace_trace(params, &b.bitmap);
      if (traced == nullptr || traced->status != POTRACE_STATUS_OK) {
        state.SkipWithError("potrace failed");
        potrace_state_free(traced);
        break;
      }
      for (const potrace_path_t* p = traced->plist; p != nullptr; p = p->next) ++paths;
      potrace_state_free(traced);
    }
  }
  state.counters["paths"] = paths;
  potrace_param_free(params);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bitmaps.size()));
}
BENCHMARK(BM_PotraceSameBitmaps)->Unit(benchmark::kMillisecond);

}  // namespace
