// Range setters of the text object (size, width, tracking, offsets, font) over the selection or
// the whole text, replacement of missing fonts by name, the text's name and prefix, and the
// selection's text settings reaching text objects through the page's text services.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "document/TDW_ObjectSelection.h"
#include "tests/text/TextTestSupport.h"
#include "text/TDW_TextFont.h"
#include "text/TextServices.h"

namespace {

// Fixture with two clearly different fonts: texts are typed in the sans font and the serif font
// serves as the one to change to. Both are members, so they outlive the texts of a test.
class TextFormatting : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string sans = kolt::test::DejaVuSansFile();
    const std::string serif = kolt::test::LiberationSerifFile();
    ASSERT_FALSE(sans.empty()) << "DejaVu Sans is not installed";
    ASSERT_FALSE(serif.empty()) << "Liberation Serif is not installed";
    ASSERT_TRUE(sans_.SetFileFont(CDW_FilePath(sans.c_str())));
    ASSERT_TRUE(serif_.SetFileFont(CDW_FilePath(serif.c_str())));
  }

  // The caller gets ownership of the new glyph and normally passes it on to a text. The font is a
  // parameter so that one text can mix several.
  CDW_KoltObjectGlyph* Glyph(char32_t c, CDW_KoltFont& font, double size = 0.5) {
    auto* glyph = new CDW_KoltObjectGlyph;
    TDW_GlyphFormat format;
    format.character = c;
    format.font = &font;
    format.size = size;
    EXPECT_TRUE(glyph->LoadGlyph(format));
    return glyph;
  }
  // Leaves the caret at the end with nothing selected, all glyphs in the sans font at size 0.5.
  // The expected factors and sizes in the tests start from these values.
  std::unique_ptr<CDW_KoltObjectGroupText> Typed(const std::u32string& characters) {
    auto text = std::make_unique<CDW_KoltObjectGroupText>();
    for (char32_t c : characters) EXPECT_TRUE(text->InsertCharacter(Glyph(c, sans_), nullptr));
    return text;
  }
  // Translation without the alignment shift, which glyphs keep separately. Lines of a centred text
  // therefore start at 0 here too.
  static double X(const CDW_KoltObject* g) { return g->GetObjectMatrix().m[2][0] / 96.0; }
  static double Baseline(const CDW_KoltObjectGlyph* g) { return g->GetObjectMatrix().m[2][1] / 96.0 + g->GetAscent(); }
  // Each glyph of each line at the sum of the advances before it on its line.
  static void ExpectPlacedByAdvances(const CDW_KoltObjectGroupText& text) {
    double x = 0;
    int line = 0;
    for (const CDW_KoltObjectGlyph* g : text.Glyphs()) {
      if (g->GetLine() != line) x = 0, line = g->GetLine();
      EXPECT_NEAR(x, X(g), 1e-9) << "character " << static_cast<unsigned>(g->GetCharacter());
      x += g->GetAdvanceWidth();
    }
  }

  CDW_KoltFont sans_, serif_;
};

// A range setter changes the glyphs between caret and selection end, or the whole text when all is
// set, and then closes up or spreads the glyphs behind them.
TEST_F(TextFormatting, SizeWidthAndTrackingMoveTheFollowersOverTheRange) {
  struct RangeCase {
    const char* what;
    int setter;  // 0 size, 1 width, 2 tracking
    double value;
    int caret, end;
    bool all;
    std::vector<double> factors;  // each glyph's advance afterwards over before
  };
  // Going from size 0.5 to 1.0 doubles an advance, and tracking 1.5 instead of 1.0 makes it one
  // and a half times as wide. The range 1 to 3 covers b and c, hence the factors 1, 2, 2, 1. With
  // caret and end both at 2 no glyph changes, yet the setter still returns true.
  const RangeCase cases[] = {
      {"size of all", 0, 1.0, 0, 0, true, {2, 2, 2, 2}},
      {"size of the middle", 0, 1.0, 1, 3, false, {1, 2, 2, 1}},
      {"size with nothing selected", 0, 1.0, 2, 2, false, {1, 1, 1, 1}},
      {"tracking of all", 2, 1.5, 0, 0, true, {1.5, 1.5, 1.5, 1.5}},
      {"tracking of the last", 2, 0.5, 3, 4, false, {1, 1, 1, 0.5}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(U"abcd");
    // Recorded before the setter runs, so the factors compare each glyph with itself and do not
    // depend on the font's actual widths.
    std::vector<double> before;
    for (const CDW_KoltObjectGlyph* g : text->Glyphs()) before.push_back(g->GetAdvanceWidth());
    text->SetCaretIndex(c.caret);
    text->SetSelectionEnd(c.end);
    if (c.setter == 0) {
      EXPECT_TRUE(text->SetFontSize(c.value, 0, c.all));
    }
    if (c.setter == 2) {
      EXPECT_TRUE(text->SetFontTracking(c.value, c.all));
    }
    const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      EXPECT_NEAR(before[i] * c.factors[i], glyphs[i]->GetAdvanceWidth(), 1e-9) << "glyph " << i;
    }
    // The advances alone would not show whether d moved when b and c grew; this checks the
    // positions as well.
    ExpectPlacedByAdvances(*text);
  }
}

TEST_F(TextFormatting, ALargerSizeRestacksTheLines) {
  std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(U"ab\ncd");
  EXPECT_TRUE(text->SetFontSize(2.0, 0, true));
  const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
  EXPECT_DOUBLE_EQ(2.0, glyphs[0]->GetFontSize());
  // The distance between two baselines is the descent and leading of the upper line plus the
  // ascent of the lower one, all read after the change to size 2.0. Glyph 3 is c, because the line
  // break is glyph 2.
  EXPECT_NEAR(Baseline(glyphs[0]) + glyphs[0]->GetDescent() + glyphs[0]->GetLeading() + glyphs[3]->GetAscent(),
              Baseline(glyphs[3]), 1e-9);
  EXPECT_NEAR(Baseline(glyphs[3]), Baseline(glyphs[4]), 1e-9);
  ExpectPlacedByAdvances(*text);
}

// Vertical offset, rotation, skew and rotate type do not alter the advance, so no glyph may move
// sideways, not even the one that is changed.
TEST_F(TextFormatting, OffsetRotationAndSkewLeaveTheOtherGlyphsInPlace) {
  for (int setter = 0; setter < 4; ++setter) {
    SCOPED_TRACE(setter);
    std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(U"abcd");
    std::vector<double> xs;
    for (const CDW_KoltObjectGlyph* g : text->Glyphs()) xs.push_back(X(g));
    text->SetCaretIndex(1);
    // The range 1 to 2 holds just b, leaving a before it and c and d behind it as witnesses.
    text->SetSelectionEnd(2);
    if (setter == 0) {
      EXPECT_TRUE(text->SetFontVOffset(0.1, false));
    }
    if (setter == 1) {
      EXPECT_TRUE(text->SetRotation(30, false));
    }
    if (setter == 2) {
      EXPECT_TRUE(text->SetSkew(10, false));
    }
    if (setter == 3) {
      EXPECT_TRUE(text->SetRotateType(1, false));
    }
    const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
    for (std::size_t i = 0; i < glyphs.size(); ++i) EXPECT_DOUBLE_EQ(xs[i], X(glyphs[i]));
    // Outside its own round a value must still be 0, so this also shows that one setter does not
    // write into another's field.
    EXPECT_DOUBLE_EQ(setter == 0 ? 0.1 : 0.0, glyphs[1]->GetFontVOffset());
    EXPECT_DOUBLE_EQ(setter == 1 ? 30.0 : 0.0, glyphs[1]->GetFontRotate());
    // A sum of zeros: the neighbours a and c must have picked up nothing from b.
    EXPECT_DOUBLE_EQ(0.0, glyphs[0]->GetFontVOffset() + glyphs[0]->GetFontRotate() + glyphs[2]->GetFontRotate());
  }
}

TEST_F(TextFormatting, TrackingWithNothingSelectedChangesNoGlyphButRealigns) {
  std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(U"ab\nlonger");
  text->SetAlignMode(CDW_KoltObjectGroupText::kAlignCenter);
  // Spoil the first line's alignment by hand; the setter puts it back.
  text->Glyphs()[0]->SetAlignOffset(0, 0);
  text->SetCaretIndex(1);
  // Returns true and realigns the lines although the range is empty; the loop below confirms that
  // tracking 3.0 reached no glyph.
  EXPECT_TRUE(text->SetFontTracking(3.0, false));
  const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
  for (const CDW_KoltObjectGlyph* g : glyphs) EXPECT_DOUBLE_EQ(1.0, g->GetFontTracking());
  // The alignment shift is stored relative to the font size and in the matrix scale, so it is
  // multiplied by the size and divided by 96. The second glyph was not spoiled and serves as the
  // reference for the first.
  const double offset = glyphs[1]->GetJustX() * glyphs[1]->GetFontSize() / 96.0;
  // Line "ab" is shorter than "longer", so centring must push it to the right.
  EXPECT_GT(offset, 0.0);
  EXPECT_NEAR(offset, glyphs[0]->GetJustX() * glyphs[0]->GetFontSize() / 96.0, 1e-12);
}

TEST_F(TextFormatting, AFontChangeKeepsOrderAndLinesAndRealignsACentredText) {
  std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(U"Wide\nab");
  text->SetAlignMode(CDW_KoltObjectGroupText::kAlignCenter);
  EXPECT_TRUE(text->SetFont(&serif_, nullptr, true));
  EXPECT_EQ(CDW_KoltObjectGroupText::kAlignCenter, text->GetJustify());
  const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
  const std::u32string expected = U"Wide\nab";
  const std::vector<int> lines = {1, 1, 1, 1, 1, 2, 2};
  ASSERT_EQ(expected.size(), glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(expected[i], glyphs[i]->GetCharacter());
    EXPECT_EQ(lines[i], glyphs[i]->GetLine());
    EXPECT_FALSE(glyphs[i]->GetFont().DiffersFrom(serif_));
  }
  // The centring shift is not part of these positions, so both lines are still expected to start
  // at 0.
  ExpectPlacedByAdvances(*text);
  // The short line is centred under the long one with the new advances.
  const double wide = CDW_KoltObjectGroupText::LineWidth(text->LineGlyphs(1));
  const double narrow = CDW_KoltObjectGroupText::LineWidth(text->LineGlyphs(2));
  EXPECT_NEAR((wide - narrow) / 2, glyphs[5]->GetJustX() * glyphs[5]->GetFontSize() / 96.0, 1e-9);
  // A selection past the end changes nothing.
  text->SetCaretIndex(7);
  // Seven glyphs make 7 the place behind the last one, so the range is empty. The call still
  // returns true and the last glyph keeps the serif font.
  EXPECT_TRUE(text->SetFont(&sans_, nullptr, false));
  EXPECT_FALSE(text->Glyphs()[6]->GetFont().DiffersFrom(serif_));
}

// Replacement looks fonts up by name and works on runs, meaning neighbouring glyphs with the same
// font. Glyphs whose font name is not in the map stay as they are.
TEST_F(TextFormatting, MissingFontsAreReplacedRunByRun) {
  auto text = std::make_unique<CDW_KoltObjectGroupText>();
  // Makes three runs: a and b in sans, c in serif, d in sans.
  CDW_KoltFont* fonts[] = {&sans_, &sans_, &serif_, &sans_};
  const std::u32string characters = U"abcd";
  for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(text->InsertCharacter(Glyph(characters[i], *fonts[i]), nullptr));
  CDW_KoltFont mono;
  const std::string monoFile = kolt::test::InstalledFontFile("DejaVu Sans Mono", "/DejaVuSansMono.ttf");
  if (monoFile.empty()) GTEST_SKIP() << "DejaVu Sans Mono is not installed";
  ASSERT_TRUE(mono.SetFileFont(CDW_FilePath(monoFile.c_str())));
  const std::map<std::string, const CDW_KoltFont*> replacements = {{sans_.GetName().c_str(), &mono}};
  text->SetCaretIndex(2);
  // The result counts runs and not glyphs: three glyphs change, but they form two runs, one on
  // each side of c.
  EXPECT_EQ(2, text->ReplaceFonts(replacements));
  const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
  EXPECT_FALSE(glyphs[0]->GetFont().DiffersFrom(mono));
  EXPECT_FALSE(glyphs[1]->GetFont().DiffersFrom(mono));
  EXPECT_FALSE(glyphs[2]->GetFont().DiffersFrom(serif_));
  EXPECT_FALSE(glyphs[3]->GetFont().DiffersFrom(mono));
  // A replacement puts the caret back to the start and clears the selection, from the 2 set above.
  EXPECT_EQ(0, text->GetCaretIndex());
  EXPECT_EQ(0, text->GetSelectionEnd());
  ExpectPlacedByAdvances(*text);
  // Nothing to replace: nothing changes, the caret stays.
  text->SetCaretIndex(3);
  // The name matches no glyph, so the count is 0 and the caret is not reset either.
  EXPECT_EQ(0, text->ReplaceFonts({{"No Such Font", &sans_}}));
  EXPECT_EQ(3, text->GetCaretIndex());
}

TEST_F(TextFormatting, NamesAndPrefixesUseTheLowByteOfEachCharacter) {
  struct NameCase {
    std::u32string characters;
    int n;
    const char* name;
    const char* prefix;
  };
  // A space becomes an underscore and the name is cut to eight characters, so "abcdefghij" is
  // named "abcdefgh". The number limits the prefix: 3 gives "abc", 5 is more than "ab" has and
  // gives all of it, and 0 sets no such limit. The last printable value that is kept is '}', which
  // is 125.
  const NameCase cases[] = {
      {U"A B", 0, "A_B", "A_B"},
      {U"abcdefghij", 3, "abcdefgh", "abc"},
      {U"abc", 3, "abc", "abc"},
      {U"ab", 5, "ab", "ab"},
      // '~' is 126; U+00E9 is 0xE9 and U+1F600 ends in 0x00: all outside the printable range.
      {U"x}~\u00e9\U0001F600", 0, "x}___", "x}___"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(c.characters);
    text->UpdateTextName();
    std::string prefix;
    text->GetTextPrefix(prefix, c.n);
    EXPECT_STREQ(c.name, text->GetName().c_str());
    EXPECT_EQ(c.prefix, prefix);
  }
}

// Settings made on a selection pass through the registered services to each selected text. Texts
// with nothing selected inside them change only when the setter is told to take all glyphs.
TEST_F(TextFormatting, SelectionTextSettingsReachTheSelectedTexts) {
  const TDW_TextServices saved = TextServices();
  RegisterTextServices();
  TDW_KoltPage page(nullptr);
  std::unique_ptr<CDW_KoltObjectGroupText> first = Typed(U"ab");
  std::unique_ptr<CDW_KoltObjectGroupText> second = Typed(U"cd\nef");
  TDW_ObjectSelection selection(&page);
  // The selection holds plain pointers while the unique_ptrs keep ownership, so the list is
  // emptied again at the end of the test.
  selection.objects = {first.get(), second.get()};
  // Only the glyphs selected in each text, unless all.
  first->SetCaretIndex(1);
  first->SetSelectionEnd(2);
  // In the first text the range 1 to 2 holds just b. The second text still has its caret at the
  // end from typing and nothing selected, so it keeps size 0.5.
  EXPECT_TRUE(selection.SetFontSize(1.0, false, nullptr));
  EXPECT_DOUBLE_EQ(0.5, first->Glyphs()[0]->GetFontSize());
  EXPECT_DOUBLE_EQ(1.0, first->Glyphs()[1]->GetFontSize());
  EXPECT_DOUBLE_EQ(0.5, second->Glyphs()[0]->GetFontSize());
  struct SettingCase {
    const char* what;
    bool (*set)(TDW_ObjectSelection&);
    double (*get)(const CDW_KoltObjectGlyph&);
    double expected;
  };
  // All cases pass true and so reach every glyph whatever is selected. They run one after another
  // on the same two texts, and the size of 0.75 set here is still there for the format checks
  // further down.
  const SettingCase cases[] = {
      {"size", [](TDW_ObjectSelection& s) { return s.SetFontSize(0.75, true, nullptr); },
       [](const CDW_KoltObjectGlyph& g) { return g.GetFontSize(); }, 0.75},
      {"tracking", [](TDW_ObjectSelection& s) { return s.SetTracking(1.25, true, nullptr); },
       [](const CDW_KoltObjectGlyph& g) { return g.GetFontTracking(); }, 1.25},
      {"vertical offset", [](TDW_ObjectSelection& s) { return s.SetVerticalOffset(0.1, true, nullptr); },
       [](const CDW_KoltObjectGlyph& g) { return g.GetFontVOffset(); }, 0.1},
      {"character width", [](TDW_ObjectSelection& s) { return s.SetCharWidth(0.8, true, nullptr); },
       [](const CDW_KoltObjectGlyph& g) { return g.GetFontWidth(); }, 0.8},
      {"rotation", [](TDW_ObjectSelection& s) { return s.SetTextRotation(15, true, nullptr); },
       [](const CDW_KoltObjectGlyph& g) { return g.GetFontRotate(); }, 15},
      {"skew", [](TDW_ObjectSelection& s) { return s.SetTextSkew(5, true, nullptr); },
       [](const CDW_KoltObjectGlyph& g) { return g.GetFontSkew(); }, 5},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.set(selection));
    for (const CDW_KoltObjectGroupText* text : {first.get(), second.get()}) {
      for (const CDW_KoltObjectGlyph* g : text->Glyphs()) EXPECT_DOUBLE_EQ(c.expected, c.get(*g));
    }
  }
  EXPECT_TRUE(selection.SetLineSpacing(0.2, nullptr));
  EXPECT_DOUBLE_EQ(0.2, second->GetLineSpace());
  EXPECT_TRUE(selection.SetAlignment(CDW_KoltObjectGroupText::kAlignRight));
  EXPECT_EQ(CDW_KoltObjectGroupText::kAlignRight, first->GetJustify());
  EXPECT_EQ(CDW_KoltObjectGroupText::kAlignRight, second->GetJustify());
  // The count matches the two selected texts, not their seven glyphs.
  EXPECT_EQ(2, selection.SetFont(&serif_, 0, true, nullptr));
  EXPECT_FALSE(second->Glyphs()[4]->GetFont().DiffersFrom(serif_));

  // The common format: every glyph of both texts, or the first text's selection.
  second->SetFontSize(0.3, 0, true);
  TDW_TextFont format;
  EXPECT_TRUE(selection.GetTextFormat(format, true));
  // Two glyphs from the first text and five from the second, whose line break counts as a glyph.
  EXPECT_EQ(7u, format.GetGlyphs().size());
  EXPECT_TRUE(format.IsMixed(TDW_TextFont::kMixedSize));
  EXPECT_FALSE(format.IsMixed(TDW_TextFont::kMixedFont));
  // The line spacing went to both texts alike.
  EXPECT_FALSE(format.IsMixed(TDW_TextFont::kMixedLineSpacing));
  TDW_TextFont firstOnly;
  first->SetCaretIndex(0);
  first->SetSelectionEnd(2);
  // Without the all flag the range 0 to 2 of the first text supplies both glyphs. The 0.3 of the
  // second text stays out, so the size is 0.75 and not mixed.
  EXPECT_TRUE(selection.GetTextFormat(firstOnly, false));
  EXPECT_EQ(2u, firstOnly.GetGlyphs().size());
  EXPECT_FALSE(firstOnly.IsMixed(TDW_TextFont::kMixedSize));
  EXPECT_DOUBLE_EQ(0.75, firstOnly.GetSize());
  selection.objects.clear();
  // The service table is global, so the earlier one is put back for other tests.
  SetTextServices(saved);
}

// Builds one text twice, once through the support code's typing and once by placing and appending
// glyphs by hand, and expects equal lines and bounds. The empty third line checks that a line
// holding nothing but its break also counts.
TEST_F(TextFormatting, AppendingGlyphsGivesTheSameGlyphsAndBoundsAsAFullRecompute) {
  const std::u32string characters = U"Linear layout\nkeeps every bound\n\nthe same";
  std::unique_ptr<CDW_KoltObjectGroupText> reference(kolt::test::TypeText(sans_, characters, 0.5));
  auto appended = std::make_unique<CDW_KoltObjectGroupText>();
  double x = 0;
  int line = 1;
  for (char32_t c : characters) {
    CDW_KoltObjectGlyph* glyph = Glyph(c, sans_);
    glyph->SetLine(line);
    // The glyph gets its x from the running sum and a baseline of 0 whatever its line. The height
    // of the lower lines is thus left to the text's own layout.
    glyph->Translate(x, -glyph->GetAscent(), kTransformKeepPoints | kTransformStore);
    ASSERT_TRUE(appended->InsertGlyph(glyph));
    x += glyph->GetAdvanceWidth();
    // Done after the insertion, so the break itself still belongs to the line it ends and the next
    // character opens the new one.
    if (c == U'\n') x = 0, ++line;
  }
  appended->SetLineSpacing(0);
  appended->SetAlignMode(0);
  appended->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  // Compares exactly, without a tolerance: both ways of building must arrive at the very same
  // numbers.
  auto same = [](const TDW_ObjectRect& a, const TDW_ObjectRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  // Before the final recompute too: the incremental bounds are those of a full union.
  auto partial = std::make_unique<CDW_KoltObjectGroupText>();
  for (char32_t c : std::u32string(U"abc")) ASSERT_TRUE(partial->InsertGlyph(Glyph(c, sans_)));
  // Copied before the recompute so that the bounds grown glyph by glyph can be compared with the
  // ones worked out anew.
  const TDW_ObjectRect grown = partial->GetBounds();
  partial->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  EXPECT_TRUE(same(grown, partial->GetBounds()));

  const std::vector<CDW_KoltObjectGlyph*> a = reference->Glyphs(), b = appended->Glyphs();
  // Fatal, because the loop reads both lists with one index.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_TRUE(same(a[i]->GetBounds(), b[i]->GetBounds())) << "glyph " << i;
    EXPECT_EQ(a[i]->GetLine(), b[i]->GetLine());
  }
  EXPECT_TRUE(same(reference->GetBounds(), appended->GetBounds()));
  EXPECT_TRUE(same(reference->GetControlBounds(), appended->GetControlBounds()));
}

}  // namespace
