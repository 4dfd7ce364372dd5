// Text benchmarks: laying out 10,000 characters (glyph loading, line stacking, full justification)
// and the font manager's start-up scan of the installed fonts (enumeration, records, sort).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/FontCatalog.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"

namespace {

// Finds the regular face by its file name, since other faces can share the family name. The ending
// is 15 characters long, and the size check keeps size() - 15 from wrapping below zero. An empty
// result makes the caller skip the benchmark.
std::string DejaVuSans() {
  std::vector<TDW_InstalledFont> fonts;
  ListInstalledFonts(fonts);
  for (const TDW_InstalledFont& font : fonts) {
    if (font.family == "DejaVu Sans" && font.path.size() > 15 &&
        font.path.compare(font.path.size() - 15, 15, "/DejaVuSans.ttf") == 0) {
      return font.path;
    }
  }
  return {};
}

// 10,000 characters of prose in lines of about 60 characters.
std::u32string Prose() {
  const std::u32string words = U"the quick brown fox jumps over a lazy dog while Kolt cuts vinyl ";
  std::u32string text;
  while (text.size() < 10000) {
    text += words;
    // The phrase has 64 characters and a remainder of 60 is always less, so each copy's trailing
    // space becomes a line break.
    if (text.size() % 60 < words.size()) text.back() = U'\n';
  }
  // 157 copies make 10,048 characters; the cut leaves a last line of 16 without a break.
  text.resize(10000);
  return text;
}

void BM_LayOut10000Characters(benchmark::State& state) {
  CDW_KoltFont font;
  const std::string path = DejaVuSans();
  if (path.empty() || !font.SetFileFont(CDW_FilePath(path.c_str()))) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  const std::u32string text = Prose();
  for (auto _ : state) {
    CDW_KoltObjectGroupText object;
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
      // Each line is placed at the same height, told apart only by its line number; x is the sum
      // of the advances before this glyph.
      glyph->Translate(x, -glyph->GetAscent(), kTransformKeepPoints | kTransformStore);
      object.AddChild(glyph);
      x += glyph->GetAdvanceWidth();
      // Counted after the glyph is added, so a line break belongs to the line it ends.
      if (c == U'\n') {
        ++line;
        x = 0;
      }
    }
    object.SetLineSpacing(0.05);
    object.SetAlignMode(CDW_KoltObjectGroupText::kAlignFull);
    benchmark::DoNotOptimize(object.MaxLineWidth());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LayOut10000Characters)->Unit(benchmark::kMillisecond);

void BM_FontManagerStartUpScan(benchmark::State& state) {
  for (auto _ : state) {
    // A new manager each time, so no pass starts with the fonts of the one before.
    CDW_KoltFontManager manager;
    manager.ScanInstalledFonts(0);
    manager.SortAndRemoveDuplicates();
    benchmark::DoNotOptimize(manager.GetFontCount(0));
  }
}
BENCHMARK(BM_FontManagerStartUpScan)->Unit(benchmark::kMillisecond);

}  // namespace
