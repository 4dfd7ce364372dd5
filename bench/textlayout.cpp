// Laying out long texts: 10,000 and 40,000 characters typed into a text object the way reading and
// restoring do (each glyph loaded and put at the end), then stacked, spaced and fully justified;
// beside FreeType loading the same characters' outlines (the contour counts of both must agree).
// The layout is expected to grow linearly with the characters (4x the characters at most 5x the
// time) and to stay within 20x FreeType.
// Also stretched full justification, and the font manager's start-up scan.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "bench/BenchFonts.h"
#include "geometry/CDW_KoltPathList.h"
#include "platform/FontCatalog.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"

namespace {

// Prose in lines of about 60 characters.
std::u32string LayoutProse(std::size_t count) {
  const std::u32string words = U"the quick brown fox jumps over a lazy dog while Kolt cuts vinyl ";
  std::u32string text;
  while (text.size() < count) {
    text += words;
    if (text.size() % 60 < words.size()) text.back() = U'\n';
  }
  text.resize(count);
  return text;
}

// The benchmark is skipped where DejaVu Sans is not installed.
bool OpenDejaVuSans(benchmark::State& state, CDW_KoltFont& font) {
  const std::string path = BenchDejaVuSansFile();
  if (!path.empty() && font.SetFileFont(CDW_FilePath(path.c_str()))) return true;
  state.SkipWithError("DejaVu Sans is not installed");
  return false;
}

// Each glyph loaded and put at the end of the text, the way reading and restoring do.
void TypeProse(CDW_KoltObjectGroupText& object, const std::u32string& text, CDW_KoltFont& font) {
  double x = 0;
  int line = 1;
  for (char32_t c : text) {
    auto* glyph = new CDW_KoltObjectGlyph;
    TDW_GlyphFormat format;
    format.character = c;
    format.font = &font;
    format.size = 0.25;
    glyph->LoadGlyph(format);
    glyph->SetLine(line);
    glyph->Translate(x, -glyph->GetAscent(), kTransformKeepPoints | kTransformStore);
    object.InsertGlyph(glyph);
    x += glyph->GetAdvanceWidth();
    if (c == U'\n') {
      ++line;
      x = 0;
    }
  }
}

void BM_LayOutText(benchmark::State& state) {
  CDW_KoltFont font;
  if (!OpenDejaVuSans(state, font)) return;
  const std::u32string text = LayoutProse(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    CDW_KoltObjectGroupText object;
    TypeProse(object, text, font);
    object.SetLineSpacing(0.05);
    object.SetAlignMode(CDW_KoltObjectGroupText::kAlignFull);
    benchmark::DoNotOptimize(object.GetBounds().right);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LayOutText)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Full justification by stretching (fit mode 2) of texts typed as above: each stretched line
// recomputes what it changed, so 4x the characters should stay near 4x the time.
void BM_StretchJustifyText(benchmark::State& state) {
  CDW_KoltFont font;
  if (!OpenDejaVuSans(state, font)) return;
  const std::u32string text = LayoutProse(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto object = std::make_unique<CDW_KoltObjectGroupText>();
    TypeProse(*object, text, font);
    TDW_TextFitOptions options;
    options.mode = 2;
    object->SetFitOptions(options);
    state.ResumeTiming();
    object->SetAlignMode(CDW_KoltObjectGroupText::kAlignFull);
    benchmark::DoNotOptimize(object->GetBounds().right);
    state.PauseTiming();
    object.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_StretchJustifyText)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

// Loading the glyphs alone (no text object): what the layout adds is the difference.
void BM_LoadGlyphsOnly(benchmark::State& state) {
  CDW_KoltFont font;
  if (!OpenDejaVuSans(state, font)) return;
  const std::u32string text = LayoutProse(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    for (char32_t c : text) {
      CDW_KoltObjectGlyph glyph;
      TDW_GlyphFormat format;
      format.character = c;
      format.font = &font;
      format.size = 0.25;
      benchmark::DoNotOptimize(glyph.LoadGlyph(format));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LoadGlyphsOnly)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

int LayoutCountPoint(const FT_Vector*, void* user) {
  ++*static_cast<long*>(user);
  return 0;
}
int LayoutCountConic(const FT_Vector*, const FT_Vector*, void* user) {
  ++*static_cast<long*>(user);
  return 0;
}
int LayoutCountCubic(const FT_Vector*, const FT_Vector*, const FT_Vector*, void* user) {
  ++*static_cast<long*>(user);
  return 0;
}

// The reference: FreeType loading and walking the same characters' outlines.
void BM_FreeTypeOutlines(benchmark::State& state) {
  const std::string path = BenchDejaVuSansFile();
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (path.empty() || FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    if (library != nullptr) FT_Done_FreeType(library);
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  const std::u32string text = LayoutProse(static_cast<std::size_t>(state.range(0)));
  FT_Outline_Funcs funcs = {};
  funcs.move_to = &LayoutCountPoint;
  funcs.line_to = &LayoutCountPoint;
  funcs.conic_to = &LayoutCountConic;
  funcs.cubic_to = &LayoutCountCubic;
  long freeTypeContours = 0;
  for (auto _ : state) {
    long segments = 0;
    freeTypeContours = 0;
    for (char32_t c : text) {
      // A line break has no glyph of the font: FreeType would load the missing-glyph box for it.
      const FT_UInt index = FT_Get_Char_Index(face, c);
      if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
      freeTypeContours += face->glyph->outline.n_contours;
      FT_Outline_Decompose(&face->glyph->outline, &funcs, &segments);
    }
    benchmark::DoNotOptimize(segments);
  }
  // Like with like: our glyphs of the same characters hold the same contours.
  CDW_KoltFont font;
  if (OpenDejaVuSans(state, font)) {
    long ours = 0;
    for (char32_t c : text) {
      CDW_KoltObjectGlyph glyph;
      TDW_GlyphFormat format;
      format.character = c;
      format.font = &font;
      format.size = 0.25;
      glyph.LoadGlyph(format);
      if (glyph.GetPathList() != nullptr) ours += glyph.GetPathList()->PathCount();
    }
    state.counters["contours"] = static_cast<double>(freeTypeContours);
    if (ours != freeTypeContours)
      state.SkipWithError(("contours: ours " + std::to_string(ours) + ", FreeType " +
                           std::to_string(freeTypeContours)).c_str());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeOutlines)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The font manager's start-up scan of the installed fonts (enumeration, records, sort).
void BM_FontManagerStartUpScan(benchmark::State& state) {
  for (auto _ : state) {
    CDW_KoltFontManager manager;
    manager.ScanInstalledFonts(0);
    manager.SortAndRemoveDuplicates();
    benchmark::DoNotOptimize(manager.GetFontCount(0));
  }
}
BENCHMARK(BM_FontManagerStartUpScan)->Unit(benchmark::kMillisecond);

}  // namespace
