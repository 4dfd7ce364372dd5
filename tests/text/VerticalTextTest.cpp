// Vertical text: glyphs stand one below the other, each stepping down by its font size, centred
// on the column axis; typing, deleting and format changes keep the column.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltWorkspace.h"
#include "document/TDW_TextElements.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltObjectGroupTextVertical.h"

namespace {

// A column glyph with stored values only (no outline, so no width): advance = size.
CDW_KoltObjectGlyph* VerticalTestGlyph(double size) {
  // No font is involved, so the column tests rest on the sizes alone. Ascent and descent split the
  // size 0.8 to 0.2 and add up to it.
  auto* glyph = new CDW_KoltObjectGlyph;
  TDW_GlyphFileValues values;
  values.character = 'v';
  values.advanceWidth = size;
  values.fontSize = size;
  values.ascent = 0.8 * size;
  values.descent = 0.2 * size;
  values.em = 96;
  values.glyphType = 1;
  values.glyphTransform.m[0][0] = values.glyphTransform.m[1][1] = size;
  glyph->SetFileValues(values);
  glyph->ResetToGlyphTransform();
  return glyph;
}

// The matrix holds page units, 96 to the inch; dividing gives inches, the unit of the sizes and of
// the expected tops.
double VerticalTop(const CDW_KoltObjectGlyph* glyph) { return glyph->GetObjectMatrix().m[2][1] / 96.0; }

std::vector<double> VerticalTops(const CDW_KoltObjectGroupText& text) {
  std::vector<double> tops;
  for (const CDW_KoltObjectGlyph* glyph : text.Glyphs()) tops.push_back(VerticalTop(glyph));
  return tops;
}

// A wrong glyph count ends this helper before the loop, which would otherwise index past the
// shorter list. The calling test goes on.
void VerticalExpectTops(const CDW_KoltObjectGroupText& text, const std::vector<double>& expected,
                        const char* label) {
  const std::vector<double> tops = VerticalTops(text);
  ASSERT_EQ(tops.size(), expected.size()) << label;
  for (std::size_t i = 0; i < tops.size(); ++i)
    EXPECT_NEAR(tops[i], expected[i], 1e-9) << label << " glyph " << i;
}

// The insert point of the current document of workspace 0, made when missing.
TDW_KoltDocument* VerticalDocument() {
  // The workspace outlives a single test and its insert point carries over, so tests that check
  // the point set it to 0 first.
  TDW_KoltWorkspace* workspace = FindWorkspace(0);
  if (workspace == nullptr) workspace = CreateWorkspace(0);
  return workspace != nullptr ? workspace->GetCurrentDocument() : nullptr;
}

// Needs a current document; the tests that use it assert beforehand that there is one.
double VerticalInsertY() {
  double x = 0, y = 0;
  VerticalDocument()->GetInsertPoint(x, y);
  return y;
}

// Types the glyphs one after another. The caret ends behind the last one, so callers set it anew
// before an edit.
std::unique_ptr<CDW_KoltObjectGroupTextVertical> VerticalColumn(const std::vector<double>& sizes) {
  auto text = std::make_unique<CDW_KoltObjectGroupTextVertical>();
  for (double size : sizes) EXPECT_TRUE(text->InsertCharacter(VerticalTestGlyph(size), nullptr));
  return text;
}

// Each top is the sum of the sizes above it: 1, 2 and 1 give 0, 1 and 3. The insert point lands
// below the last glyph, at 3 + 1 = 4.
TEST(VerticalTextTest, ColumnStepsBySizeAndTheInsertPointFollows) {
  ASSERT_NE(VerticalDocument(), nullptr);
  VerticalDocument()->SetInsertPoint(0, 0);
  std::unique_ptr<CDW_KoltObjectGroupTextVertical> text = VerticalColumn({1, 2, 1});
  EXPECT_EQ(text->GetLayoutKind(), 1);
  VerticalExpectTops(*text, {0, 1, 3}, "typed");
  EXPECT_NEAR(VerticalInsertY(), 4, 1e-12);
  EXPECT_EQ(text->GetCaretIndex(), 3);
}

// One edit of the column with sizes 1, 2 and 1. The insert point is at 0 just before the edit, so
// insertMove is both its move and its final y.
struct VerticalEditCase {
  const char* label;
  // The selection runs between these two positions in either direction; equal values mean that
  // nothing is selected.
  int caret, selectionEnd;
  double typedSize;  // 0: no typing
  int deleteFlags;   // -1: no delete
  int removed;
  std::vector<double> tops;
  double insertMove;
};

class VerticalEditCases : public ::testing::TestWithParam<VerticalEditCase> {};

TEST_P(VerticalEditCases, EditsKeepTheColumn) {
  const VerticalEditCase& c = GetParam();
  ASSERT_NE(VerticalDocument(), nullptr);
  std::unique_ptr<CDW_KoltObjectGroupTextVertical> text = VerticalColumn({1, 2, 1});
  // Set only after the column is typed, because that typing moves the insert point too; from here
  // on just the edit counts.
  VerticalDocument()->SetInsertPoint(0, 0);
  text->SetCaretIndex(c.caret);
  text->SetSelectionEnd(c.selectionEnd);
  if (c.typedSize > 0) {
    ASSERT_TRUE(text->InsertCharacter(VerticalTestGlyph(c.typedSize), nullptr));
  }
  if (c.deleteFlags >= 0) {
    // Flag 1 removes the glyph before the caret and flag 0 the one behind it; a selection is
    // removed as a whole. At an end with nothing to remove the count is 0 and the column stays.
    EXPECT_EQ(text->DeleteAtCaret(c.deleteFlags, nullptr), c.removed) << c.label;
  }
  VerticalExpectTops(*text, c.tops, c.label);
  EXPECT_NEAR(VerticalInsertY(), c.insertMove, 1e-12) << c.label;
}

// Two more traces: 0.5 typed at the top pushes the old tops 0, 1 and 3 down to 0.5, 1.5 and 3.5.
// Deleting the selection takes out sizes 1 and 2, so the last glyph goes from 3 to 0 and the
// insert point moves by -3.
INSTANTIATE_TEST_SUITE_P(Edits, VerticalEditCases,
                         ::testing::Values(
                             // The middle glyph typed over by a glyph of 0.5: the last glyph moves up by 1.5.
                             VerticalEditCase{"replace middle", 1, 2, 0.5, -1, 0, {0, 1, 1.5}, 0.5},
                             VerticalEditCase{"insert at top", 0, 0, 0.5, -1, 0, {0, 0.5, 1.5, 3.5}, 0.5},
                             VerticalEditCase{"backspace at end", 3, 3, 0, 1, 1, {0, 1}, -1},
                             VerticalEditCase{"backspace at top", 0, 0, 0, 1, 0, {0, 1, 3}, 0},
                             VerticalEditCase{"delete first", 0, 0, 0, 0, 1, {0, 2}, 0},
                             VerticalEditCase{"delete at bottom", 3, 3, 0, 0, 0, {0, 1, 3}, 0},
                             VerticalEditCase{"delete selection", 2, 0, 0, 1, 2, {0}, -3}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so the spaces of the label are replaced.
                           std::string name = info.param.label;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST(VerticalTextTest, FormatChangesMoveTheGlyphsBelowForGood) {
  struct FormatCase {
    const char* label;
    bool tracking;
    double value;
    std::vector<double> tops;
  };
  // The first glyph's step starts at 1. With tracking 2 or size 2 it becomes 2, and the tops below
  // go from 1 and 3 to 2 and 4. With size 0.5 both move up by 0.5, to 0.5 and 2.5.
  const FormatCase cases[] = {
      {"tracking 2 on the first glyph", true, 2.0, {0, 2, 4}},
      // A grown glyph keeps its top and the glyphs below make room for its new step.
      {"size 2 for the first glyph", false, 2.0, {0, 2, 4}},
      {"size 0.5 for the first glyph", false, 0.5, {0, 0.5, 2.5}},
  };
  for (const FormatCase& c : cases) {
    std::unique_ptr<CDW_KoltObjectGroupTextVertical> text = VerticalColumn({1, 2, 1});
    text->SetCaretIndex(0);
    // Selects the first glyph only, so the others keep their format and merely shift.
    text->SetSelectionEnd(1);
    if (c.tracking) {
      ASSERT_TRUE(text->SetFontTracking(c.value, false));
    } else {
      ASSERT_TRUE(text->SetFontSize(c.value, 0, false));
    }
    VerticalExpectTops(*text, c.tops, c.label);
    // Still so after an edit further down.
    text->SetCaretIndex(3);
    // Typing at the end must not bring back the old tops of the glyphs above.
    ASSERT_TRUE(text->InsertCharacter(VerticalTestGlyph(1), nullptr));
    std::vector<double> tops = c.tops;
    // The last glyph has size 1, so the new one stands 1 below it.
    tops.push_back(c.tops.back() + 1);
    VerticalExpectTops(*text, tops, c.label);
  }
}

TEST(VerticalTextTest, RealGlyphsAreCentredOnTheAxis) {
  const std::string file = kolt::test::DejaVuSansFile();
  ASSERT_FALSE(file.empty()) << "DejaVu Sans is not installed";
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(file.c_str())));
  CDW_KoltObjectGroupTextVertical text;
  // The expected top of the next glyph in inches, growing by one font size per character.
  double y = 0;
  for (char32_t ch : std::u32string(U"WiM")) {
    auto* glyph = new CDW_KoltObjectGlyph;
    TDW_GlyphFormat format;
    format.character = ch;
    format.font = &font;
    format.size = 0.75;
    format.glyphType = 1;
    ASSERT_TRUE(glyph->LoadGlyph(format));
    // In this layout the advance is the font size, the same for the wide W and the narrow i.
    EXPECT_NEAR(glyph->GetAdvanceWidth(), 0.75, 1e-12);
    const double width = glyph->GetWidth();
    // Taken before the insertion, so that the checks below measure just the shift that inserting
    // adds to the glyph's own offset.
    const double x0 = glyph->GetObjectMatrix().m[2][0], y0 = glyph->GetObjectMatrix().m[2][1];
    ASSERT_TRUE(text.InsertCharacter(glyph, nullptr));
    // Half the width to the left puts the glyph's middle on the axis: a width of 0.5 inches would
    // shift it by 24 units.
    EXPECT_NEAR(glyph->GetObjectMatrix().m[2][0] - x0, -0.5 * width * 96, 1e-9);
    EXPECT_NEAR(glyph->GetObjectMatrix().m[2][1] - y0, y * 96, 1e-9);
    y += 0.75;
  }
  // Caret segments run across the column at the glyphs' tops and bottoms, one em wide.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  text.SetCaretIndex(3);
  text.GetCaretRect(x0, y0, x1, y1);
  EXPECT_NEAR(x1 - x0, 0.75 * 96, 1e-9);
}

TEST(VerticalTextTest, EmptyTextKeepsTheCaretAtTheFormerTop) {
  std::unique_ptr<CDW_KoltObjectGroupTextVertical> text = VerticalColumn({1});
  EXPECT_EQ(text->DeleteAtCaret(1, nullptr), 1);
  EXPECT_TRUE(text->Glyphs().empty());
  // Nothing is left to delete, which is reported as 0 glyphs removed.
  EXPECT_EQ(text->DeleteAtCaret(1, nullptr), 0);
  // Starting values other than 0, so that the checks fail if the rectangle is left unset.
  double x0 = 5, y0 = 5, x1 = 5, y1 = 5;
  text->GetCaretRect(x0, y0, x1, y1);
  EXPECT_NEAR(y0, 0, 1e-9);
  EXPECT_NEAR(y1, 0, 1e-9);
  EXPECT_FALSE(text->InsertCharacter(nullptr, nullptr));
  EXPECT_FALSE(text->InsertGlyph(nullptr));
}

TEST(VerticalTextTest, UndoReinsertionKeepsThePlaceAndMovesTheRest) {
  std::unique_ptr<CDW_KoltObjectGroupTextVertical> text = VerticalColumn({1, 1});
  CDW_KoltObjectGlyph* glyph = VerticalTestGlyph(2);
  // Gives the glyph its place before it goes in: one inch down, which is the top of the second
  // glyph. That glyph then has to move from 1 to 3, by the size 2 of the newcomer.
  glyph->Translate(0, 1, kTransformKeepPoints | kTransformStore);
  text->SetCaretIndex(1);
  ASSERT_TRUE(text->InsertGlyph(glyph));
  VerticalExpectTops(*text, {0, 1, 3}, "reinserted");
}

}  // namespace
