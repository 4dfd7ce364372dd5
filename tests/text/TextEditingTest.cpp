// Typing, deleting, the caret and the selection of a horizontal text object; the current text
// format gathered from glyphs. Glyph places are checked against the font's advances read with
// FreeType directly (no kerning: advance x size x tracking).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include "tests/text/TextTestSupport.h"
#include "document/TDW_KoltPageTextServices.h"
#include "text/TDW_TextFont.h"
#include "text/TextServices.h"

namespace {

// Horizontal advances of a font file in em units, read with a FreeType library of the test's own.
class EditingAdvances {
 public:
  // A font that cannot be opened leaves face_ null. Ok() reports that, and the destructor then
  // skips the face but still releases the library.
  explicit EditingAdvances(const std::string& path) {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
  }
  // The face goes first: FT_Done_FreeType destroys the faces that belong to its library, so
  // releasing the face afterwards would touch freed memory.
  ~EditingAdvances() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  // Copying is forbidden because two copies would each release the same FreeType handles.
  EditingAdvances(const EditingAdvances&) = delete;
  EditingAdvances& operator=(const EditingAdvances&) = delete;
  bool Ok() const { return face_ != nullptr; }
  // FT_LOAD_NO_SCALE makes FreeType report the advance in font design units, so dividing by
  // units_per_EM gives ems: 1024 units in a 2048-unit font are 0.5. Needs Ok() to be true. A load
  // error returns -1, which can match no real advance. A character the font lacks gives no error
  // but the advance of its missing-glyph shape.
  double Em(char32_t c) const {
    if (FT_Load_Char(face_, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return -1;
    return static_cast<double>(face_->glyph->advance.x) / face_->units_per_EM;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Fixture for typing and editing with one real font. font_ is a member, so it outlives the texts
// and loose glyphs that the tests keep in local variables, and path_ lets a test open the same
// file again with FreeType directly.
class TextEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = kolt::test::DejaVuSansFile();
    // A fatal failure in SetUp keeps the test body from running, so a machine without the font
    // reports a failure here instead of many misleading position errors.
    ASSERT_FALSE(path_.empty()) << "DejaVu Sans is not installed";
    ASSERT_TRUE(font_.SetFileFont(CDW_FilePath(path_.c_str())));
  }

  // Returns a new glyph that the caller must hand to a text or own itself. The load is checked
  // with EXPECT because gtest's ASSERT macros can only be used in functions returning void.
  CDW_KoltObjectGlyph* Glyph(char32_t c, double size = 0.5, double tracking = 1.0) {
    auto* glyph = new CDW_KoltObjectGlyph;
    TDW_GlyphFormat format;
    format.character = c;
    format.font = &font_;
    format.size = size;
    format.tracking = tracking;
    EXPECT_TRUE(glyph->LoadGlyph(format));
    return glyph;
  }

  // Typed character by character at the caret.
  std::unique_ptr<CDW_KoltObjectGroupText> Typed(const std::u32string& characters, double size = 0.5,
                                                 double tracking = 1.0) {
    // The caret is not set between characters: each insertion leaves it behind the new glyph, so
    // the next one lands after it. The finished text therefore has its caret at the end and
    // nothing selected.
    auto text = std::make_unique<CDW_KoltObjectGroupText>();
    for (char32_t c : characters) EXPECT_TRUE(text->InsertCharacter(Glyph(c, size, tracking), nullptr));
    return text;
  }

  // Line breaks are glyphs too and appear in the result, so "ab", a break and "cd" give five
  // characters. Caret indices in the tests count them as well.
  static std::u32string Characters(const CDW_KoltObjectGroupText& text) {
    std::u32string out;
    for (const CDW_KoltObjectGlyph* g : text.Glyphs()) out += g->GetCharacter();
    return out;
  }
  // Row 2 of the matrix holds the translation. Dividing by 96 brings it to the unit in which font
  // sizes and advances are given, so it can be compared with a sum of advances.
  static double X(const CDW_KoltObject* g) { return g->GetObjectMatrix().m[2][0] / 96.0; }
  // The translation places the top of the glyph and y grows downwards, so adding the ascent gives
  // the baseline. A glyph on baseline 0 has a translation of minus its ascent.
  static double Baseline(const CDW_KoltObjectGlyph* g) { return g->GetObjectMatrix().m[2][1] / 96.0 + g->GetAscent(); }
  static std::vector<int> Lines(const CDW_KoltObjectGroupText& text) {
    std::vector<int> out;
    for (const CDW_KoltObjectGlyph* g : text.Glyphs()) out.push_back(g->GetLine());
    return out;
  }
  // A point in the left or right quarter of a glyph's box (user units).
  static void PointIn(const CDW_KoltObjectGlyph* g, bool left, double& x, double& y) {
    // The quarter points keep clear of the middle of the box, where a click changes from meaning
    // "before this glyph" to "after it". The height is halved so the point is well inside the
    // line.
    x = g->GetX() + g->GetWidth() * (left ? 0.25 : 0.75);
    y = g->GetY() + g->GetHeight() * 0.5;
  }

  std::string path_;
  CDW_KoltFont font_;
};

// Compares the layout with advances taken straight from the font file, so an error shared by the
// text object's placing and its own advance widths would still show.
TEST_F(TextEditing, TypedGlyphsSitAtTheSumOfTheFontAdvancesTimesSizeAndTracking) {
  EditingAdvances advances(path_);
  ASSERT_TRUE(advances.Ok());
  struct PlaceCase {
    double size, tracking;
  };
  // Size and tracking are varied apart and together. With size 0.5 and tracking 1.4 each glyph
  // moves the next one by its em advance times 0.7; with 2.0 and 0.8 by its em advance times 1.6.
  const PlaceCase cases[] = {{0.5, 1.0}, {1.25, 1.0}, {0.5, 1.4}, {2.0, 0.8}};
  const std::u32string word = U"AVAWAY To";  // pairs a kerning table would pull together
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " x " + std::to_string(c.tracking));
    std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(word, c.size, c.tracking);
    const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
    // Must be fatal, because the loop below uses the glyph index to read word as well.
    ASSERT_EQ(word.size(), glyphs.size());
    // Running sum of the advances of the glyphs already passed, which is the expected left edge of
    // the current one. It starts at 0, so the first glyph must sit exactly at the origin.
    double x = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      EXPECT_NEAR(x, X(glyphs[i]), 1e-9) << "glyph " << i;
      EXPECT_NEAR(0.0, Baseline(glyphs[i]), 1e-9) << "glyph " << i;
      EXPECT_NEAR(advances.Em(word[i]) * c.size * c.tracking, glyphs[i]->GetAdvanceWidth(), 1e-9);
      x += advances.Em(word[i]) * c.size * c.tracking;
    }
    EXPECT_EQ(static_cast<int>(word.size()), text->GetCaretIndex());
  }
}

// Typing replaces a selection if there is one and otherwise inserts at the caret. Either way the
// caret ends just behind the new glyph with nothing selected.
TEST_F(TextEditing, TypingAtTheCaretAndOverASelection) {
  struct TypeCase {
    const char* what;
    int caret, end;
    std::u32string expected;
    int caretAfter;
  };
  // The reversed selection from 3 to 1 covers the same glyphs as 1 to 3: b and c go, x takes index
  // 1 and the caret ends at 2. A caret of 9 in a text of four glyphs acts like 4, so x is appended
  // and the caret becomes 5.
  const TypeCase cases[] = {
      {"at the start", 0, 0, U"xabcd", 1},
      {"in the middle", 2, 2, U"abxcd", 3},
      {"at the end", 4, 4, U"abcdx", 5},
      {"over three glyphs", 1, 4, U"ax", 2},
      {"over a reversed selection", 3, 1, U"axd", 2},
      {"caret past the end", 9, 9, U"abcdx", 5},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(U"abcd");
    text->SetCaretIndex(c.caret);
    // Has to follow SetCaretIndex, which moves the selection end along with the caret. In the
    // opposite order the selection would collapse and the range cases would just insert.
    text->SetSelectionEnd(c.end);
    ASSERT_TRUE(text->InsertCharacter(Glyph(U'x'), nullptr));
    EXPECT_EQ(c.expected, Characters(*text));
    EXPECT_EQ(c.caretAfter, text->GetCaretIndex());
    EXPECT_EQ(c.caretAfter, text->GetSelectionEnd());
    // Left-aligned single line: every glyph at the sum of the advances before it.
    double x = 0;
    // The glyphs' own advance widths are good enough here, since the previous test ties them to
    // the font file. The point is that the glyphs after the insertion or deletion have moved
    // along.
    for (const CDW_KoltObjectGlyph* g : text->Glyphs()) {
      EXPECT_NEAR(x, X(g), 1e-9);
      x += g->GetAdvanceWidth();
    }
  }
  CDW_KoltObjectGroupText empty;
  // A null glyph is refused with false and leaves the text without children.
  EXPECT_FALSE(empty.InsertCharacter(nullptr, nullptr));
  EXPECT_EQ(0, empty.GetChildCount());
}

TEST_F(TextEditing, ALineBreakMovesTheRestOfTheLineToANewLineBelow) {
  std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(U"abcd");
  // Setting the caret alone also clears the selection. If the end had stayed at 4 after typing,
  // the line break would replace c and d instead of going in front of them.
  text->SetCaretIndex(2);
  ASSERT_TRUE(text->InsertCharacter(Glyph(U'\n'), nullptr));
  EXPECT_EQ(U"ab\ncd", Characters(*text));
  EXPECT_EQ((std::vector<int>{1, 1, 1, 2, 2}), Lines(*text));
  const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
  // c and d were placed behind a and b before the break; now c restarts at 0 and d follows by the
  // advance of c.
  EXPECT_NEAR(0.0, X(glyphs[3]), 1e-9);
  EXPECT_NEAR(glyphs[3]->GetAdvanceWidth(), X(glyphs[4]), 1e-9);
  // All glyphs have the same size, so the line height of one of them is the distance from one
  // baseline to the next.
  const double lineStep = glyphs[0]->LineHeight();
  EXPECT_NEAR(Baseline(glyphs[0]) + lineStep, Baseline(glyphs[3]), 1e-9);
  EXPECT_NEAR(Baseline(glyphs[3]), Baseline(glyphs[4]), 1e-9);
  // Typing after the break continues the second line.
  text->SetCaretIndex(3);
  ASSERT_TRUE(text->InsertCharacter(Glyph(U'x'), nullptr));
  EXPECT_EQ(U"ab\nxcd", Characters(*text));
  EXPECT_EQ((std::vector<int>{1, 1, 1, 2, 2, 2}), Lines(*text));
  EXPECT_NEAR(0.0, X(text->Glyphs()[3]), 1e-9);
}

// Flag 1 removes the glyph before the caret and flag 0 the one after it. With a selection the flag
// makes no difference: the selected glyphs go and the caret moves to the lower end of the range.
TEST_F(TextEditing, DeletingAtTheCaret) {
  struct DeleteCase {
    const char* what;
    std::u32string start;
    int caret, end, flags;
    int removed;
    std::u32string expected;
    int caretAfter;
  };
  // With the caret at 2 in "abcd", Backspace takes b at index 1 and moves the caret to 1, while
  // Delete takes c and leaves the caret at 2. At either end of the text there is nothing to take,
  // so the count is 0. Removing the break glyph joins two lines, and a selection from 1 to 4
  // across it removes b, the break and c.
  const DeleteCase cases[] = {
      {"Backspace in the middle", U"abcd", 2, 2, 1, 1, U"acd", 1},
      {"Delete in the middle", U"abcd", 2, 2, 0, 1, U"abd", 2},
      {"Backspace at the start", U"abcd", 0, 0, 1, 0, U"abcd", 0},
      {"Delete at the end", U"abcd", 4, 4, 0, 0, U"abcd", 4},
      {"a selection", U"abcd", 3, 1, 0, 2, U"ad", 1},
      {"a selection with Backspace", U"abcd", 0, 4, 1, 4, U"", 0},
      {"Delete joins the next line", U"ab\ncd", 2, 2, 0, 1, U"abcd", 2},
      {"Backspace joins the lines", U"ab\ncd", 3, 3, 1, 1, U"abcd", 2},
      {"a selection across the break", U"ab\ncd", 1, 4, 0, 3, U"ad", 1},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(c.start);
    text->SetCaretIndex(c.caret);
    text->SetSelectionEnd(c.end);
    EXPECT_EQ(c.removed, text->DeleteAtCaret(c.flags, nullptr));
    EXPECT_EQ(c.expected, Characters(*text));
    EXPECT_EQ(c.caretAfter, text->GetCaretIndex());
    // What remains is one line placed by its advances on one baseline.
    double x = 0;
    for (const CDW_KoltObjectGlyph* g : text->Glyphs()) {
      // The checks below assume a single line starting at 0, so a result that still held a line
      // break would be left out of them.
      if (c.expected.find(U'\n') != std::u32string::npos) break;
      EXPECT_EQ(1, g->GetLine());
      EXPECT_NEAR(x, X(g), 1e-9);
      EXPECT_NEAR(0.0, Baseline(g), 1e-9);
      x += g->GetAdvanceWidth();
    }
  }
  CDW_KoltObjectGroupText empty;
  // An empty text has nothing on either side of the caret, so both directions report 0.
  EXPECT_EQ(0, empty.DeleteAtCaret(1, nullptr));
  EXPECT_EQ(0, empty.DeleteAtCaret(0, nullptr));
}

TEST_F(TextEditing, CaretMovesByGlyphsAndBetweenLines) {
  // One text serves all cases, because caret moves leave the glyphs alone and each case sets its
  // own starting caret.
  std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(U"abc\ndef\ngh");
  struct MoveCase {
    const char* what;
    int caret;
    int move;  // 1 right, -1 left, 2 up, 3 up to start, 4 down, 5 down to end
    int expected;
  };
  // Up and down keep the place within the line: caret 5 stands after d, and going up puts it after
  // a at 1; going down from 1 returns to 5. With no line above or below, the caret goes to the
  // start or end of the text, as from 2 to 0 and from 9 to 10.
  const MoveCase cases[] = {
      {"right", 1, 1, 2},           {"right at the end", 10, 1, 10},  {"left", 1, -1, 0},
      {"left at the start", 0, -1, 0}, {"up from line 1", 2, 2, 0},  {"up to the start", 9, 3, 0},
      {"up from line 2", 5, 2, 1},  {"down from line 1", 1, 4, 5},   {"down from the last line", 9, 4, 10},
      {"down to the end", 1, 5, 10},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    text->SetCaretIndex(c.caret);
    switch (c.move) {
      case 1: text->MoveCaret(1); break;
      case -1: text->MoveCaret(-1); break;
      case 2: text->MoveCaretUp(false); break;
      case 3: text->MoveCaretUp(true); break;
      case 4: text->MoveCaretDown(false); break;
      default: text->MoveCaretDown(true); break;
    }
    EXPECT_EQ(c.expected, text->GetCaretIndex());
    // The selection end travels with the caret, so a move leaves nothing selected.
    EXPECT_EQ(c.expected, text->GetSelectionEnd());
  }
}

// A click in the left part of a glyph puts the caret before it and one in the right part puts it
// behind. A drag keeps the caret as the fixed end and moves the selection end.
TEST_F(TextEditing, ClicksPlaceTheCaretAndDragsExtendTheSelection) {
  std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(U"abcd");
  const CDW_KoltObjectGlyph* third = text->Glyphs()[2];
  double x = 0, y = 0;
  PointIn(third, true, x, y);
  // The return value is the glyph that was hit, while the caret shows the side: the third glyph
  // has index 2, so its left part gives caret 2 and its right part caret 3.
  EXPECT_EQ(third, text->SetCaretFromPoint(x, y));
  EXPECT_EQ(2, text->GetCaretIndex());
  PointIn(third, false, x, y);
  EXPECT_EQ(third, text->SetCaretFromPoint(x, y));
  EXPECT_EQ(3, text->GetCaretIndex());
  EXPECT_EQ(third, text->GlyphAtPoint(x, y));
  // Dragging to the first glyph's left half selects the first three glyphs.
  PointIn(text->Glyphs()[0], true, x, y);
  EXPECT_EQ(text->Glyphs()[0], text->ExtendSelectionToPoint(x, y));
  int first = -1, last = -1;
  // The range comes back in ascending order although the drag ran backwards, from the caret at 3
  // to a selection end of 0.
  text->GetSelectionRange(first, last);
  EXPECT_EQ(0, first);
  EXPECT_EQ(3, last);
  // Far away: nothing hit, nothing changed.
  EXPECT_EQ(nullptr, text->SetCaretFromPoint(100, 100));
  EXPECT_EQ(nullptr, text->GlyphAtPoint(100, 100));
  // Still the caret of the last successful click: the drag moved the selection end and the miss
  // moved nothing.
  EXPECT_EQ(3, text->GetCaretIndex());
  // Deselecting resets the caret.
  text->SetSelected(true, false);
  text->SetSelected(false, false);
  EXPECT_EQ(0, text->GetCaretIndex());
  EXPECT_EQ(0, text->GetSelectionEnd());
}

// Caret 0 stands on the leading edge of the first glyph, and a caret further on stands on the
// trailing edge of the glyph before it. A caret behind a final line break is the exception, as no
// glyph exists yet on the line where it belongs.
TEST_F(TextEditing, TheCaretRectangleFollowsTheGlyphEdges) {
  std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(U"ab\n");
  const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
  struct EdgeCase {
    int caret;
    int glyph;
    bool leading;
  };
  // Caret index, the glyph whose edge is expected, and which edge. Caret 2 uses the trailing edge
  // of b at index 1, not the leading edge of the break glyph that follows.
  const EdgeCase cases[] = {{0, 0, true}, {1, 0, false}, {2, 1, false}};
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.caret);
    text->SetCaretIndex(c.caret);
    double x0, y0, x1, y1, e0, f0, e1, f1;
    text->GetCaretRect(x0, y0, x1, y1);
    glyphs[static_cast<std::size_t>(c.glyph)]->GetCaretEdge(&e0, &f0, &e1, &f1, c.leading);
    EXPECT_DOUBLE_EQ(e0, x0);
    EXPECT_DOUBLE_EQ(f0, y0);
    EXPECT_DOUBLE_EQ(e1, x1);
    EXPECT_DOUBLE_EQ(f1, y1);
  }
  // After a final line break the caret stands one line lower, at the line's start.
  text->SetCaretIndex(3);
  double x0, y0, x1, y1, e0, f0, e1, f1;
  text->GetCaretRect(x0, y0, x1, y1);
  glyphs[2]->GetCaretEdge(&e0, &f0, &e1, &f1, true);
  // Line heights are in size units while caret rectangles use the scale of the object matrix,
  // hence the factor 96. The caret is one line height tall, so its top lies h and its bottom 2h
  // below the top of the break glyph.
  const double h = glyphs[2]->LineHeight() * 96;
  EXPECT_NEAR(f0 + h, y0, 1e-9);
  EXPECT_NEAR(f0 + 2 * h, y1, 1e-9);
}

// Gathers the format shown for a selection. Values come from the first glyph of the range and a
// mixed flag is raised where a later glyph differs; with a bare caret the glyph before it decides,
// or the first glyph when the caret is at the start.
TEST_F(TextEditing, TheSelectionFormatKeepsTheFirstGlyphsValuesAndMarksDifferences) {
  std::unique_ptr<CDW_KoltObjectGroupText> text = Typed(U"abcd");
  text->SetAlignMode(CDW_KoltObjectGroupText::kAlignCenter);
  text->SetCaretIndex(2);
  text->SetSelectionEnd(4);
  // Enlarges just c and d, giving sizes 0.5, 0.5, 1.0, 1.0. The whole text then reports 0.5 and
  // mixed, the last two 1.0 and not mixed, and a caret at 2 reports the 0.5 of b.
  text->SetFontSize(1.0, 0, false);
  struct FormatCase {
    const char* what;
    int caret, end;
    double size;
    bool sizeMixed;
  };
  const FormatCase cases[] = {
      {"all four", 0, 4, 0.5, true},
      {"the last two", 2, 4, 1.0, false},
      {"caret after the second", 2, 2, 0.5, false},
      {"caret at the start", 0, 0, 0.5, false},
      {"caret at the end", 4, 4, 1.0, false},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_TextFont format;
    // Raised beforehand to prove that gathering clears a stale flag: the glyphs share one skew, so
    // it must be down afterwards.
    format.SetMixed(TDW_TextFont::kMixedSkew, true);
    text->SetCaretIndex(c.caret);
    text->SetSelectionEnd(c.end);
    EXPECT_TRUE(text->GetSelectionFormat(format));
    EXPECT_DOUBLE_EQ(c.size, format.GetSize());
    EXPECT_EQ(c.sizeMixed, format.IsMixed(TDW_TextFont::kMixedSize));
    EXPECT_FALSE(format.IsMixed(TDW_TextFont::kMixedFont));
    EXPECT_FALSE(format.IsMixed(TDW_TextFont::kMixedSkew));
    EXPECT_FALSE(format.IsMixed(TDW_TextFont::kMixedLineSpacing));
    EXPECT_EQ(CDW_KoltObjectGroupText::kAlignCenter, format.GetJustify());
    EXPECT_FALSE(format.GetFont().DiffersFrom(font_));
  }
  CDW_KoltObjectGroupText empty;
  TDW_TextFont format;
  // Without a glyph there is nothing to read a format from, so the call returns false.
  EXPECT_FALSE(empty.GetSelectionFormat(format));
}

// AddGlyph collects glyphs until ClearGlyphs empties the list, and GatherFromGlyphs evaluates all
// that are in it, whichever text they belong to. The first glyph supplies the values.
TEST_F(TextEditing, GatheringFromSeveralTextsAndFonts) {
  std::unique_ptr<CDW_KoltObjectGroupText> first = Typed(U"ab");
  std::unique_ptr<CDW_KoltObjectGroupText> second = Typed(U"cd");
  first->SetLineSpacing(0.1);
  second->SetLineSpacing(0.2);
  TDW_TextFont format;
  for (CDW_KoltObjectGlyph* g : first->Glyphs()) format.AddGlyph(g);
  EXPECT_TRUE(format.GatherFromGlyphs());
  EXPECT_FALSE(format.IsMixed(TDW_TextFont::kMixedLineSpacing));
  EXPECT_DOUBLE_EQ(0.1, format.GetLineSpacing());
  for (CDW_KoltObjectGlyph* g : second->Glyphs()) format.AddGlyph(g);
  // The list now holds a, b, c and d. Their texts have spacings 0.1 and 0.2, so the flag goes up
  // while the value stays at the 0.1 of the first text.
  EXPECT_TRUE(format.GatherFromGlyphs());
  EXPECT_TRUE(format.IsMixed(TDW_TextFont::kMixedLineSpacing));
  EXPECT_DOUBLE_EQ(0.1, format.GetLineSpacing());

  // A bold copy of the same font is the same font for the format.
  CDW_KoltFont bold;
  bold.Assign(font_);
  bold.SetBold(true);
  auto* plainGlyph = Glyph(U'x');
  auto* boldGlyph = new CDW_KoltObjectGlyph;
  TDW_GlyphFormat glyphFormat;
  glyphFormat.character = U'y';
  glyphFormat.font = &bold;
  glyphFormat.size = 0.5;
  ASSERT_TRUE(boldGlyph->LoadGlyph(glyphFormat));
  // These two glyphs are not put into a text, so the test has to delete them itself; the format
  // just refers to them.
  std::unique_ptr<CDW_KoltObjectGlyph> plainOwner(plainGlyph), boldOwner(boldGlyph);
  // Without this the four glyphs of the two texts would be evaluated along with the new pair.
  format.ClearGlyphs();
  format.AddGlyph(plainGlyph);
  format.AddGlyph(boldGlyph);
  EXPECT_TRUE(format.GatherFromGlyphs());
  EXPECT_FALSE(format.IsMixed(TDW_TextFont::kMixedFont));
  // Another font file is another font.
  const std::string serif = kolt::test::LiberationSerifFile();
  // The serif font is optional here: without it the test ends as passed on the checks made so far.
  if (serif.empty()) return;
  CDW_KoltFont other;
  ASSERT_TRUE(other.SetFileFont(CDW_FilePath(serif.c_str())));
  glyphFormat.font = &other;
  auto* otherGlyph = new CDW_KoltObjectGlyph;
  // Declared after the font it uses, so the glyph is destroyed before that font.
  std::unique_ptr<CDW_KoltObjectGlyph> otherOwner(otherGlyph);
  ASSERT_TRUE(otherGlyph->LoadGlyph(glyphFormat));
  format.AddGlyph(otherGlyph);
  EXPECT_TRUE(format.GatherFromGlyphs());
  EXPECT_TRUE(format.IsMixed(TDW_TextFont::kMixedFont));
}

// Each setter is tried with its mixed flag already raised. An accepted value is stored and lowers
// the flag; a refused one leaves both the old value and the flag as they were.
TEST(TextFormatRecord, SettersTakeTheirValueAndClearTheirMixedFlag) {
  struct SetterCase {
    const char* what;
    TDW_TextFont::MixedFlag flag;
    // Plain function pointers suffice because the lambdas in the table capture nothing.
    bool (*set)(TDW_TextFont&, double);
    double (*get)(const TDW_TextFont&);
    double value;
    bool taken;
  };
  // Size refuses 0 and NaN, and width refuses -1. Tracking, vertical offset and skew accept
  // negative values.
  const SetterCase cases[] = {
      {"size", TDW_TextFont::kMixedSize, [](TDW_TextFont& f, double v) { return f.SetSize(v); },
       [](const TDW_TextFont& f) { return f.GetSize(); }, 2.5, true},
      {"size 0", TDW_TextFont::kMixedSize, [](TDW_TextFont& f, double v) { return f.SetSize(v); },
       [](const TDW_TextFont& f) { return f.GetSize(); }, 0, false},
      {"size NaN", TDW_TextFont::kMixedSize, [](TDW_TextFont& f, double v) { return f.SetSize(v); },
       [](const TDW_TextFont& f) { return f.GetSize(); }, std::nan(""), false},
      {"width", TDW_TextFont::kMixedWidth, [](TDW_TextFont& f, double v) { return f.SetWidth(v); },
       [](const TDW_TextFont& f) { return f.GetWidth(); }, 0.5, true},
      {"width -1", TDW_TextFont::kMixedWidth, [](TDW_TextFont& f, double v) { return f.SetWidth(v); },
       [](const TDW_TextFont& f) { return f.GetWidth(); }, -1, false},
      {"tracking", TDW_TextFont::kMixedTracking, [](TDW_TextFont& f, double v) { return f.SetTracking(v); },
       [](const TDW_TextFont& f) { return f.GetTracking(); }, -0.5, true},
      {"line spacing", TDW_TextFont::kMixedLineSpacing,
       [](TDW_TextFont& f, double v) { return f.SetLineSpacing(v); },
       [](const TDW_TextFont& f) { return f.GetLineSpacing(); }, 0.3, true},
      {"vertical offset", TDW_TextFont::kMixedVOffset, [](TDW_TextFont& f, double v) { return f.SetVOffset(v); },
       [](const TDW_TextFont& f) { return f.GetVOffset(); }, -0.2, true},
      {"rotation", TDW_TextFont::kMixedRotation, [](TDW_TextFont& f, double v) { return f.SetRotate(v); },
       [](const TDW_TextFont& f) { return f.GetRotate(); }, 30, true},
      {"skew", TDW_TextFont::kMixedSkew, [](TDW_TextFont& f, double v) { return f.SetSkew(v); },
       [](const TDW_TextFont& f) { return f.GetSkew(); }, -15, true},
  };
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_TextFont format;
    // The default value, read before the setter runs, is what a refused value must leave in place.
    // Comparing with the refused value would not work for NaN, which equals nothing.
    const double before = c.get(format);
    format.SetMixed(c.flag, true);
    EXPECT_EQ(c.taken, c.set(format, c.value));
    EXPECT_EQ(!c.taken, format.IsMixed(c.flag));
    if (c.taken) {
      EXPECT_DOUBLE_EQ(c.value, c.get(format));
    } else {
      EXPECT_DOUBLE_EQ(before, c.get(format));
    }
  }
  TDW_TextFont format;
  EXPECT_DOUBLE_EQ(1.0, format.GetSize());
  EXPECT_DOUBLE_EQ(1.0, format.GetTracking());
  EXPECT_DOUBLE_EQ(1.0, format.GetWidth());
  EXPECT_EQ(0, format.GetJustify());
  // The justification is an integer, so it does not fit the table of double setters and is checked
  // separately.
  format.SetMixed(TDW_TextFont::kMixedJustify, true);
  format.SetJustify(2);
  EXPECT_EQ(2, format.GetJustify());
  EXPECT_FALSE(format.IsMixed(TDW_TextFont::kMixedJustify));
}

TEST(TextFormatRecord, AssignCopiesValuesAndEachFlagToItsOwnPlace) {
  TDW_TextFont source;
  source.SetSize(3);
  source.SetRotate(12);
  source.SetSkew(4);
  source.SetRotateType(1);
  source.SetJustify(3);
  // Raised after SetRotateType because the setters tested above lower their own flag. Just the
  // rotate type is mixed while plain rotation is not, so a copy that confused the two neighbours
  // would be noticed.
  source.SetMixed(TDW_TextFont::kMixedRotateType, true);
  source.SetTextToolFlag(true);
  TDW_TextFont copy;
  copy.SetMixed(TDW_TextFont::kMixedRotation, false);
  copy.Assign(source);
  EXPECT_DOUBLE_EQ(3, copy.GetSize());
  EXPECT_DOUBLE_EQ(12, copy.GetRotate());
  EXPECT_DOUBLE_EQ(4, copy.GetSkew());
  EXPECT_EQ(1, copy.GetRotateType());
  EXPECT_EQ(3, copy.GetJustify());
  EXPECT_TRUE(copy.IsMixed(TDW_TextFont::kMixedRotateType));
  EXPECT_FALSE(copy.IsMixed(TDW_TextFont::kMixedRotation));
  // The tool flag was true in the source but is not part of what Assign copies, so the copy keeps
  // its own false.
  EXPECT_FALSE(copy.GetTextToolFlag());
  // The other way round.
  TDW_TextFont rotation;
  rotation.SetMixed(TDW_TextFont::kMixedRotation, true);
  // The copy still has the rotate type flag from the first Assign. It must go down now, which
  // shows that flags are overwritten and not merged.
  copy.Assign(rotation);
  EXPECT_TRUE(copy.IsMixed(TDW_TextFont::kMixedRotation));
  EXPECT_FALSE(copy.IsMixed(TDW_TextFont::kMixedRotateType));
}

// A text of layout 1 made by a registered maker (stands in for the real vertical text).
CDW_KoltObjectGroupText* EditingMakeColumnText(CDW_KoltObject* /*pathSource*/) {
  auto* text = new CDW_KoltObjectGroupText;
  // The name lets the test see that the text came from this maker and not from the built-in
  // horizontal one.
  text->SetName(CDW_String("column"));
  return text;
}

// Drives a text through the table of service functions instead of its methods. The table and the
// layout makers are global, so they are saved first and put back at the end for the tests that
// follow.
TEST_F(TextEditing, ThePageServicesTypeDeleteAndAdoptThroughTheTextObject) {
  const TDW_TextServices saved = TextServices();
  const TDW_TextLayoutMaker savedMakers[] = {GetTextLayoutMaker(1), GetTextLayoutMaker(2), GetTextLayoutMaker(3)};
  // Makers registered earlier in the process would make layout 1 succeed too soon, so all three
  // start out empty.
  for (int layout = 1; layout <= 3; ++layout) SetTextLayoutMaker(layout, nullptr);
  RegisterTextServices();
  const TDW_TextServices& services = TextServices();

  std::unique_ptr<CDW_KoltObject> horizontal(services.newText(0, nullptr));
  // Layout 0 needs no maker: all makers are empty at this point and a text is still created.
  ASSERT_NE(nullptr, dynamic_cast<CDW_KoltObjectGroupText*>(horizontal.get()));
  EXPECT_EQ(nullptr, services.newText(1, nullptr));  // no maker yet
  SetTextLayoutMaker(1, &EditingMakeColumnText);
  std::unique_ptr<CDW_KoltObject> column(services.newText(1, nullptr));
  ASSERT_NE(nullptr, column);
  EXPECT_STREQ("column", column->GetName().c_str());
  EXPECT_EQ(nullptr, services.newText(7, nullptr));

  auto* text = static_cast<CDW_KoltObjectGroupText*>(horizontal.get());
  for (char32_t c : std::u32string(U"abc")) EXPECT_TRUE(services.insertCharacter(text, Glyph(c), nullptr));
  EXPECT_FALSE(services.insertCharacter(column.get(), nullptr, nullptr));
  EXPECT_EQ(U"abc", Characters(*text));
  // Mode 1 takes the glyph before the caret, mode 2 the one after it.
  text->SetCaretIndex(1);
  // The service counts its modes 1 and 2, whereas DeleteAtCaret takes 1 and 0. From caret 1 in
  // "abc", mode 1 removes a and leaves the caret at 0; mode 2 then removes b; a second mode 1
  // finds nothing before the caret and returns 0.
  EXPECT_EQ(1, services.deleteAtCaret(text, 1, nullptr));
  EXPECT_EQ(U"bc", Characters(*text));
  EXPECT_EQ(1, services.deleteAtCaret(text, 2, nullptr));
  EXPECT_EQ(U"c", Characters(*text));
  EXPECT_EQ(0, services.deleteAtCaret(text, 1, nullptr));
  services.setLineIndex(text, 1);
  EXPECT_EQ(1, text->GetCaretIndex());
  services.setLineIndex(text, 0);
  EXPECT_EQ(0, text->GetCaretIndex());

  // Glyphs waiting for a guide join the text in order.
  CDW_KoltObjectGlyph* waiting = Glyph(U'z');
  waiting->Translate(5, 0, kTransformKeepPoints | kTransformStore);
  // A pending glyph is kept apart from the text's children, so it does not show up in Glyphs()
  // until restoreGlyphChildren takes it in.
  text->AddPendingGlyph(waiting);
  services.restoreGlyphChildren(text);
  EXPECT_TRUE(text->GetPendingGlyphs().empty());
  // The caret is at 0, yet z comes after c: adopted glyphs are appended and not typed at the
  // caret. For the same reason z keeps its place at 5 instead of moving up behind c.
  EXPECT_EQ(U"cz", Characters(*text));
  EXPECT_EQ(text, waiting->GetParent());
  EXPECT_NEAR(5.0, X(waiting), 1e-9);

  // Layouts count from 1 and the saved array from 0, hence the minus one.
  for (int layout = 1; layout <= 3; ++layout) SetTextLayoutMaker(layout, savedMakers[layout - 1]);
  SetTextServices(saved);
}

}  // namespace
