// Line layout of text objects in the two test fonts: advances, line stacking and spacing,
// alignment and full justification, and copies keeping the layout settings.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"
#include "tests/text/TextTestSupport.h"
#include "text/TDW_FontFaceCache.h"

namespace {

// The font is named by a function, not a path, so the lookup runs in SetUp when a test starts and
// not while the suite's parameters are built.
struct LayoutFontCase {
  const char* label;
  std::string (*file)();
};

class TextLayoutTest : public ::testing::TestWithParam<LayoutFontCase> {
 protected:
  void SetUp() override {
    const std::string path = GetParam().file();
    ASSERT_FALSE(path.empty()) << GetParam().label << " is not installed";
    ASSERT_TRUE(font_.SetFileFont(CDW_FilePath(path.c_str())));
  }
  // The matrix holds 96 units for one unit of advance, so the division lets the tests compare
  // places with advance widths directly.
  static double X(const CDW_KoltObjectGlyph* g) { return g->GetObjectMatrix().m[2][0] / 96.0; }
  // The matrix places the top of a glyph's cell, so the ascent and the font's vertical offset are
  // added to reach the baseline. A result of 0 is the baseline of the first line.
  static double Baseline(const CDW_KoltObjectGlyph* g) {
    return g->GetObjectMatrix().m[2][1] / 96.0 + g->GetAscent() + g->GetFontVOffset();
  }
  CDW_KoltFont font_;
};

TEST_P(TextLayoutTest, HelloFollowsTheAdvancesOnOneBaseline) {
  std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, U"Hello", 0.5));
  const auto glyphs = text->Glyphs();
  ASSERT_EQ(glyphs.size(), 5u);
  double x = 0;
  for (const CDW_KoltObjectGlyph* g : glyphs) {
    EXPECT_NEAR(X(g), x, 1e-12);
    EXPECT_NEAR(Baseline(g), 0, 1e-12);
    EXPECT_EQ(g->GetLine(), 1);
    // Displayed outline = local outline scaled by the size and moved by the glyph's place.
    const CDW_KoltPathNode* n = g->GetPathList()->PathAt(0)->nodes[0];
    EXPECT_NEAR(n->x, n->localX * 0.5 + x * 96, 1e-9);
    x += g->GetAdvanceWidth();
  }
  // A line ends at the last glyph's width, not at its advance. With advances 3, 2 and 4 and a last
  // width of 3.5 the line measures 9 - 4 + 3.5 = 8.5.
  EXPECT_NEAR(text->MaxLineWidth(), x - glyphs.back()->GetAdvanceWidth() + glyphs.back()->GetWidth(), 1e-12);
}

TEST_P(TextLayoutTest, LayoutUsesPlainAdvancesWhereTheFontKerns) {
  // Layout places glyphs by their advances alone, as stored texts expect; a kerning pair of the
  // font does not move them.
  FT_Face face = font_.GetFace(nullptr);
  ASSERT_NE(face, nullptr);
  // Stays zero for a font without a kerning table. The value is only printed when the check below
  // fails; it takes no part in the expected place.
  FT_Vector kern{0, 0};
  if (FT_HAS_KERNING(face)) {
    FT_Get_Kerning(face, FT_Get_Char_Index(face, 'A'), FT_Get_Char_Index(face, 'V'), FT_KERNING_UNSCALED, &kern);
  }
  std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, U"AV", 1.0));
  const auto glyphs = text->Glyphs();
  EXPECT_NEAR(X(glyphs[1]), glyphs[0]->GetAdvanceWidth(), 1e-12) << "font kerning for AV: " << kern.x;
}

TEST_P(TextLayoutTest, LinesStackByTheirTallestGlyphAndTheLineSpacing) {
  std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, U"ab\nc\n\nd", 0.5, 0, 0.1));
  const auto glyphs = text->Glyphs();
  ASSERT_EQ(glyphs.size(), 7u);
  const int expectedLines[] = {1, 1, 1, 2, 2, 3, 4};
  for (std::size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(glyphs[i]->GetLine(), expectedLines[i]) << i;
  const CDW_KoltObjectGlyph* a = glyphs[0];
  // Baseline to baseline: the descent of the upper line, its leading, the extra spacing of 0.1,
  // then the ascent of the next line. One font and size throughout lets glyph a stand for every
  // line, the empty one included.
  const double step = a->GetDescent() + a->GetLeading() + 0.1 + a->GetAscent();
  EXPECT_NEAR(Baseline(glyphs[0]), 0, 1e-9);
  EXPECT_NEAR(Baseline(glyphs[3]), step, 1e-9);
  EXPECT_NEAR(Baseline(glyphs[5]), 2 * step, 1e-9);
  EXPECT_NEAR(Baseline(glyphs[6]), 3 * step, 1e-9);
  EXPECT_EQ(CDW_KoltObjectGroupText::LineWidth(text->LineGlyphs(3)), 0);
  EXPECT_NEAR(text->LinesHeight(1, 2), 2 * a->LineHeight(), 1e-12);

  // Tighter spacing moves every later line up by the difference.
  text->SetLineSpacing(-0.1);
  // The spacing goes from 0.1 to -0.1, so each gap shrinks by 0.2, and the second line has one gap
  // above it. The first has none and stays at 0.
  EXPECT_NEAR(Baseline(glyphs[3]), step - 0.2, 1e-9);
  EXPECT_NEAR(Baseline(glyphs[0]), 0, 1e-9);
}

TEST_P(TextLayoutTest, CentredAndRightAlignmentMoveShortLines) {
  for (std::int32_t mode : {CDW_KoltObjectGroupText::kAlignCenter, CDW_KoltObjectGroupText::kAlignRight}) {
    SCOPED_TRACE(mode);
    std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, U"Wide line\nab", 0.5, mode));
    const double target = text->MaxLineWidth();
    const double shortWidth = CDW_KoltObjectGroupText::LineWidth(text->LineGlyphs(2));
    // With a target of 4 and a short line of 3, centring moves the line by 0.5 and right alignment
    // by 1.
    const double offset = mode == 1 ? (target - shortWidth) / 2 : target - shortWidth;
    for (const CDW_KoltObjectGlyph* g : text->LineGlyphs(2)) {
      // The stored shift is in outline units before the font size applies: at size 0.5 a shift of
      // 96 moves the glyph by 0.5 layout units.
      EXPECT_NEAR(g->GetJustX() * g->GetFontSize() / 96, offset, 1e-9);
    }
    for (const CDW_KoltObjectGlyph* g : text->LineGlyphs(1)) EXPECT_NEAR(g->GetJustX(), 0, 1e-9);
    // The displayed outline moved, the logical place did not.
    const CDW_KoltObjectGlyph* b = text->LineGlyphs(2)[1];
    EXPECT_NEAR(b->GetX(), X(b) + offset + b->GetLeftBearing(), 0.02);
    text->SetAlignMode(CDW_KoltObjectGroupText::kAlignLeft);
    EXPECT_NEAR(b->GetJustX(), 0, 1e-12);
  }
}

TEST_P(TextLayoutTest, FullJustificationFillsEveryLineToTheWidestLine) {
  std::unique_ptr<CDW_KoltObjectGroupText> text(
      kolt::test::TypeText(font_, U"The quick brown fox\njumps over\nthe lazy dog", 0.4,
                           CDW_KoltObjectGroupText::kAlignFull));
  const double target = text->MaxLineWidth();
  EXPECT_NEAR(text->GetFitOptions()->targetWidth, target, 1e-12);
  for (int line = 2; line <= 3; ++line) {
    SCOPED_TRACE(line);
    std::vector<CDW_KoltObjectGlyph*> glyphs;
    for (CDW_KoltObjectGlyph* g : text->LineGlyphs(line)) {
      if (!g->IsNewline()) glyphs.push_back(g);
    }
    double advances = 0;
    for (const CDW_KoltObjectGlyph* g : glyphs) advances += g->GetAdvanceWidth();
    const CDW_KoltObjectGlyph* last = glyphs.back();
    // The last letter carries the sum of the widened gaps before it: advances of 6 filled to 8 put
    // it 2 to the right.
    const double lastOffset = last->GetSpacingOffsetX() * last->GetFontSize() / 96;
    // Mode 1 spreads only the spaces (letters keep their places within words) until the line's
    // advances sum to the target.
    EXPECT_NEAR(lastOffset + advances, target, 1e-9);
    // The second letter stands before the first space of its line, so nothing has moved it.
    EXPECT_NEAR(glyphs[1]->GetSpacingOffsetX(), 0, 1e-12);
  }
  // Mode 0 spreads a single word's letters evenly.
  std::unique_ptr<CDW_KoltObjectGroupText> word(kolt::test::TypeText(font_, U"Wide words\nab", 0.4));
  TDW_TextFitOptions options = *word->GetFitOptions();
  options.mode = 0;
  word->SetFitOptions(options);
  word->SetAlignMode(CDW_KoltObjectGroupText::kAlignFull);
  const auto ab = word->LineGlyphs(2);
  // Two letters have one gap between them, so the second takes the whole difference to the widest
  // line.
  const double gap = word->MaxLineWidth() - CDW_KoltObjectGroupText::LineWidth(ab);
  EXPECT_NEAR(ab[1]->GetSpacingOffsetX() * ab[1]->GetFontSize() / 96, gap, 1e-9);
}

TEST_P(TextLayoutTest, CopiesKeepJustificationAndLineSpacing) {
  std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, U"ab\ncd", 0.5, 2, 0.25));
  std::unique_ptr<CDW_KoltObject> copy(text->Clone(kCloneGeometry, 0xFFFF));
  auto* copied = dynamic_cast<CDW_KoltObjectGroupText*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetJustify(), 2);
  EXPECT_EQ(copied->GetLineSpace(), 0.25);
  EXPECT_EQ(copied->Glyphs().size(), 5u);
  std::unique_ptr<CDW_KoltObject> second(text->CloneWithAttributes(true));
  EXPECT_EQ(dynamic_cast<CDW_KoltObjectGroupText*>(second.get())->GetLineSpace(), 0.25);
}

// gtest wants test name suffixes that are unique and made of letters, digits and underscores, so
// the labels with their spaces cannot serve. A third font needs its own branch in the lambda.
INSTANTIATE_TEST_SUITE_P(Fonts, TextLayoutTest,
                         ::testing::Values(LayoutFontCase{"DejaVu Sans", &kolt::test::DejaVuSansFile},
                                           LayoutFontCase{"Liberation Serif", &kolt::test::LiberationSerifFile}),
                         [](const auto& info) { return std::string(info.param.label[0] == 'D' ? "DejaVuSans" : "LiberationSerif"); });

TEST(TextJustifyTest, SpacesTakeTheRoomBeyondFullLetterSpread) {
  // A letter (advance 1), a space (0.25), a letter (1), filled to 10 in mode 1: the space gap is
  // (10 - 2) / 1 - 0.25 = 7.75, so the second letter moves 7.75 right.
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(kolt::test::DejaVuSansFile().c_str())));
  std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font, U"H H", 1.0));
  const auto g = text->Glyphs();
  const double a = g[0]->GetAdvanceWidth(), s = g[1]->GetAdvanceWidth();
  const double target = 10 * a;
  text->JustifyLine(g, 2 * a + s, target);
  EXPECT_NEAR(g[2]->GetSpacingOffsetX() / 96, target - 2 * a - s, 1e-9);
  // The room is added after the space, so the space itself stays in place.
  EXPECT_NEAR(g[1]->GetSpacingOffsetX(), 0, 1e-12);
}

}  // namespace
