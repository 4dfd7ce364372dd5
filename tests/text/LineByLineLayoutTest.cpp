// Line spacing and alignment lay a text out line by line; the result must be the one the steps
// give one after another over the whole text (StackLines, ApplyAlignment, a full recompute), which
// a subclass of the text still takes; stretched lines (fit mode 2) recompute only the glyphs they
// changed, where a subclass recomputes the whole text for each. Compared bit for bit on generated
// texts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectHiliteBox.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/text/TextTestSupport.h"

namespace {

// Lays out with the steps over the whole text (the line-by-line path is for the text class itself).
class StepwiseText : public CDW_KoltObjectGroupText {};

void PutValue(std::vector<std::uint64_t>& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  out.push_back(bits);
}

void PutList(std::vector<std::uint64_t>& out, const CDW_KoltPathList& list) {
  for (double v : list.pointBounds) PutValue(out, v);
  for (double v : list.curveBounds) PutValue(out, v);
  for (const CDW_KoltPath* contour : list.paths) {
    for (double v : contour->curveBounds) PutValue(out, v);
    for (const CDW_KoltPathNode* n : contour->nodes) {
      for (double v : {n->x, n->y, n->localX, n->localY}) PutValue(out, v);
    }
  }
}

void PutRect(std::vector<std::uint64_t>& out, const TDW_ObjectRect& r) {
  for (double v : {r.left, r.top, r.right, r.bottom}) PutValue(out, v);
}

// Every placed value of the text: its bounds, each glyph's matrix, offsets, bounds and points,
// and its hilite box.
std::vector<std::uint64_t> Placed(const CDW_KoltObjectGroupText& text) {
  std::vector<std::uint64_t> out;
  PutRect(out, text.GetBounds());
  PutRect(out, text.GetControlBounds());
  for (const CDW_KoltObjectGlyph* g : text.Glyphs()) {
    for (const auto& row : g->GetObjectMatrix().m) {
      for (double v : row) PutValue(out, v);
    }
    for (double v : {g->GetJustX(), g->GetSpacingOffsetX(), g->GetFontSize(), g->GetAdvanceWidth()})
      PutValue(out, v);
    PutRect(out, g->GetBounds());
    PutRect(out, g->GetControlBounds());
    PutList(out, *g->GetPathList());
    PutRect(out, g->GetHiliteBox()->GetBounds());
    PutList(out, *g->GetHiliteBox()->GetPathList());
  }
  const TDW_TextFitOptions* fit = text.GetFitOptions();
  PutValue(out, fit->targetWidth);
  return out;
}

// Typed as reading does: each glyph at the end of its line; sizes vary so that lines differ in
// height and width.
void Fill(CDW_KoltObjectGroupText& text, CDW_KoltFont& font, const std::u32string& characters,
          unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> size(0, 3);
  double x = 0;
  int line = 1;
  for (char32_t c : characters) {
    auto* glyph = new CDW_KoltObjectGlyph;
    TDW_GlyphFormat format;
    format.character = c;
    format.font = &font;
    format.size = 0.2 + 0.1 * size(random);
    ASSERT_TRUE(glyph->LoadGlyph(format));
    glyph->SetLine(line);
    glyph->Translate(x, -glyph->GetAscent(), kTransformKeepPoints | kTransformStore);
    ASSERT_TRUE(text.InsertGlyph(glyph));
    x += glyph->GetAdvanceWidth();
    if (c == U'\n') x = 0, ++line;
  }
}

TEST(LineByLineLayout, SpacingAndAlignmentEqualTheWholeTextSteps) {
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(kolt::test::DejaVuSansFile().c_str())));
  const std::u32string texts[] = {
      U"Lines of text\nstacked and aligned\n\nwith an empty line,\nWord\na b\nand a last one",
      U"single line only",
      U"\n\nstarts with breaks\n",
      // Many lines, some of them empty: stretched lines recompute only what they changed.
      U"one\ntwo words\n\nthree words here\nx\n\n\nfour of them now\nfive\nsix and\nseven\n",
  };
  struct LayoutCase {
    std::int32_t align;
    std::int32_t fitMode;  // -1: the default options
    std::int32_t remember;
    double spacing;
  };
  const LayoutCase cases[] = {
      {CDW_KoltObjectGroupText::kAlignLeft, -1, 1, 0.05}, {CDW_KoltObjectGroupText::kAlignCenter, -1, 1, 0.1},
      {CDW_KoltObjectGroupText::kAlignRight, -1, 1, 0},   {CDW_KoltObjectGroupText::kAlignFull, 1, 1, 0.02},
      {CDW_KoltObjectGroupText::kAlignFull, 0, 1, -0.03}, {CDW_KoltObjectGroupText::kAlignFull, 3, 1, 0.04},
      {CDW_KoltObjectGroupText::kAlignFull, 1, 0, 0.01},  {CDW_KoltObjectGroupText::kAlignFull, 2, 1, 0.02},
      {CDW_KoltObjectGroupText::kAlignFull, 2, 0, -0.01},
  };
  unsigned seed = 1;
  for (const std::u32string& characters : texts) {
    for (const LayoutCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "align " << c.align << " fit " << c.fitMode << " remember "
                                      << c.remember << " text " << seed);
      CDW_KoltObjectGroupText fast;
      StepwiseText steps;
      for (CDW_KoltObjectGroupText* text : {&fast, static_cast<CDW_KoltObjectGroupText*>(&steps)}) {
        Fill(*text, font, characters, seed);
        if (c.fitMode >= 0) {
          TDW_TextFitOptions options;
          options.mode = c.fitMode;
          options.remember = c.remember;
          options.targetWidth = 7.5;
          text->SetFitOptions(options);
        }
        // Spacing before and after the alignment, and a change of alignment on a spaced text.
        text->SetLineSpacing(c.spacing);
        text->SetAlignMode(c.align);
        text->SetLineSpacing(c.spacing * 2 + 0.01);
        text->SetAlignMode(c.align == CDW_KoltObjectGroupText::kAlignRight
                               ? CDW_KoltObjectGroupText::kAlignCenter
                               : CDW_KoltObjectGroupText::kAlignRight);
        text->SetAlignMode(c.align);
        // A size change over a range realigns glyphs that moved without being computed again.
        text->SetCaretIndex(2);
        text->SetSelectionEnd(static_cast<int>(characters.size()) - 2);
        text->SetFontSize(0.35, 0, false);
        // The steps on their own, with no recompute after them: what the alignment computes
        // while it runs is the result.
        text->StackLines(1);
        text->ApplyAlignment();
      }
      const std::vector<std::uint64_t> a = Placed(fast), b = Placed(steps);
      ASSERT_EQ(a.size(), b.size());
      std::size_t differ = 0;
      for (std::size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i] ? 1 : 0;
      EXPECT_EQ(differ, 0u) << "of " << a.size() << " values";
      ++seed;
    }
  }
}

}  // namespace
