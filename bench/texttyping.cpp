// Typing into a text on a path and into an arched text: the cost of one more character at 30 and
// at 300 characters (glyph loading excluded: typed glyphs are copies of loaded ones), beside one
// recompute of every glyph's points of the 300-character text (ApplyMatrixToPaths).
// A text on a path is laid out again after every typed character, as the page does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFonts.h"
#include "document/CDW_KoltObjectPath.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "platform/FontCatalog.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupTextArch.h"
#include "text/CDW_KoltObjectGroupTextPath.h"

namespace {

// Loaded glyphs of the letters and the space, for the layout kind.
struct TypingGlyphs {
  CDW_KoltFont font;
  std::vector<std::unique_ptr<CDW_KoltObjectGlyph>> glyphs;

  bool Load(std::int32_t glyphType) {
    const std::string path = BenchDejaVuSansFile();
    if (path.empty() || !font.SetFileFont(CDW_FilePath(path.c_str()))) return false;
    const std::u32string letters = U"the quick brown fox jumps over a lazy dog ";
    for (char32_t c : letters) {
      auto glyph = std::make_unique<CDW_KoltObjectGlyph>();
      TDW_GlyphFormat format;
      format.character = c;
      format.font = &font;
      format.size = 0.2;
      format.glyphType = glyphType;
      if (!glyph->LoadGlyph(format)) return false;
      glyphs.push_back(std::move(glyph));
    }
    return true;
  }

  CDW_KoltObjectGlyph* Copy(std::size_t i) const {
    return static_cast<CDW_KoltObjectGlyph*>(glyphs[i % glyphs.size()]->Clone(kCloneGeometry, 0xFFFF));
  }
};

// A spiral guide of about 1,300 nodes, long enough for 300 characters (internal units).
std::unique_ptr<CDW_KoltObjectPath> TypingGuide() {
  auto guide = std::make_unique<CDW_KoltObjectPath>();
  auto* contour = new CDW_KoltPath;
  for (int i = 0; i < 1300; ++i) {
    const double t = i * 0.02;
    const double r = 200 + 20 * t;
    const double x = 600 + r * std::cos(t), y = 600 + r * std::sin(t);
    if (i == 0) {
      contour->MoveTo(x, y);
    } else {
      contour->LineTo(x, y);
    }
  }
  guide->GetPathList()->AppendPath(contour);
  return guide;
}

// Types the n-th character at the end of a text of n - 1 characters, timing that alone; the
// character is removed again outside the timing.
template <typename Text>
void TypeOneMore(benchmark::State& state, Text& text, const TypingGlyphs& glyphs, bool rebuild) {
  const auto n = static_cast<std::size_t>(state.range(0));
  for (std::size_t i = 0; i + 1 < n; ++i) {
    text.InsertCharacter(glyphs.Copy(i), nullptr);
    if (rebuild) text.RebuildGuide();
  }
  for (auto _ : state) {
    CDW_KoltObjectGlyph* glyph = glyphs.Copy(n - 1);
    text.SetCaretIndex(static_cast<int>(n - 1));
    const auto start = std::chrono::steady_clock::now();
    text.InsertCharacter(glyph, nullptr);
    if (rebuild) text.RebuildGuide();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    text.DeleteAtCaret(1, nullptr);
  }
}

void BM_TypeOnPath(benchmark::State& state) {
  TypingGlyphs glyphs;
  if (!glyphs.Load(2)) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  std::unique_ptr<CDW_KoltObjectPath> guide = TypingGuide();
  CDW_KoltObjectGroupTextPath text;
  text.SetGuidePath(guide.get());
  TypeOneMore(state, text, glyphs, true);
}
BENCHMARK(BM_TypeOnPath)->Arg(30)->Arg(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TypeOnArc(benchmark::State& state) {
  TypingGlyphs glyphs;
  if (!glyphs.Load(3)) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  CDW_KoltObjectGroupTextArch text(3.0, 0);
  TypeOneMore(state, text, glyphs, false);
}
BENCHMARK(BM_TypeOnArc)->Arg(30)->Arg(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One recompute of the points of all 300 glyphs of a text on a path.
void BM_RecomputeAll300(benchmark::State& state) {
  TypingGlyphs glyphs;
  if (!glyphs.Load(2)) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  std::unique_ptr<CDW_KoltObjectPath> guide = TypingGuide();
  CDW_KoltObjectGroupTextPath text;
  text.SetGuidePath(guide.get());
  for (std::size_t i = 0; i < 300; ++i) text.InsertCharacter(glyphs.Copy(i), nullptr);
  text.RebuildGuide();
  for (auto _ : state) text.ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
}
BENCHMARK(BM_RecomputeAll300)->Unit(benchmark::kMicrosecond);

}  // namespace
