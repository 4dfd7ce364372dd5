// The text object's own transform operations: composing a transform, saving and restoring it,
// and removing all glyphs (detached glyphs stay where they were drawn).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/text/TextTestSupport.h"

namespace {

// Fixture with a laid-out text on two lines. Its tests take a snapshot of the glyph bounds, put
// the text object through transform, restore or removal calls, and compare the bounds with the
// snapshot index by index. Transform alone changes just the object's matrix, and
// ApplyMatrixToPaths then carries that matrix on to the glyphs. Tests with several cases call
// SetUp themselves to start each case from a fresh text.
class TextTransformOverrides : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string sans = kolt::test::DejaVuSansFile();
    ASSERT_FALSE(sans.empty()) << "DejaVu Sans is not installed";
    ASSERT_TRUE(sans_.SetFileFont(CDW_FilePath(sans.c_str())));
    text_.reset(kolt::test::TypeText(sans_, U"ab\ncd", 0.5));
    // Two letters, the line break and two letters: the break is a child too, with empty bounds.
    ASSERT_EQ(5, text_->GetChildCount());
    text_->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  }
  // The shift sits in the bottom row, so a point multiplies the matrix from the left, as a row.
  static TDW_Matrix3x3 Moved(double dx, double dy) {
    TDW_Matrix3x3 m;
    m.m[2][0] = dx;
    m.m[2][1] = dy;
    return m;
  }
  // Scales about the origin, so a glyph's position scales along with its size.
  static TDW_Matrix3x3 Scaled(double sx, double sy) {
    TDW_Matrix3x3 m;
    m.m[0][0] = sx;
    m.m[1][1] = sy;
    return m;
  }
  static void ExpectRect(const TDW_ObjectRect& want, const TDW_ObjectRect& got, const char* what) {
    EXPECT_NEAR(want.left, got.left, 1e-6) << what;
    EXPECT_NEAR(want.top, got.top, 1e-6) << what;
    EXPECT_NEAR(want.right, got.right, 1e-6) << what;
    EXPECT_NEAR(want.bottom, got.bottom, 1e-6) << what;
  }
  static void ExpectMatrix(const TDW_Matrix3x3& want, const TDW_Matrix3x3& got) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(want.m[r][c], got.m[r][c], 1e-9) << r << "," << c;
  }
  // The rectangles are copied out, so a snapshot stays as it was while the glyphs move on.
  std::vector<TDW_ObjectRect> GlyphBounds() const {
    std::vector<TDW_ObjectRect> out;
    for (const CDW_KoltObjectGlyph* g : text_->Glyphs()) out.push_back(g->GetBounds());
    return out;
  }

  // Declared before the text so that it is destroyed after it: the glyphs were loaded with a
  // pointer to this font.
  CDW_KoltFont sans_;
  std::unique_ptr<CDW_KoltObjectGroupText> text_;
};

TEST_F(TextTransformOverrides, TransformOnlyComposesUntilTheGlyphsAreRecomputed) {
  struct TransformCase {
    const char* what;
    TDW_Matrix3x3 first, second;
    double dx, dy;  // expected shift of every glyph once recomputed (for pure moves)
    bool pureMove;
  };
  // The expected shift is the sum of both moves: 10 - 4 = 6 across and 5 + 20 = 25 down. The
  // scaling case leaves its shift at zero because it is checked by width.
  const TransformCase cases[] = {
      {"one move", Moved(30, -12), TDW_Matrix3x3(), 30, -12, true},
      {"two moves add up", Moved(10, 5), Moved(-4, 20), 6, 25, true},
      {"scale then move", Scaled(2, 2), Moved(7, 0), 0, 0, false},
  };
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::vector<TDW_ObjectRect> before = GlyphBounds();
    const TDW_Matrix3x3 start = text_->GetObjectMatrix();
    text_->Transform(c.first, 0);
    text_->Transform(c.second, 0);
    TDW_Matrix3x3 want, composed;
    // New transforms are appended: start, then first, then second. The order shows in the scaling
    // case, where the other order would scale the move as well.
    TDW_Matrix3x3::Multiply(start, c.first, composed);
    TDW_Matrix3x3::Multiply(composed, c.second, want);
    ExpectMatrix(want, text_->GetObjectMatrix());
    // Composition only: no glyph has moved yet, and none took the matrix into its own.
    std::vector<TDW_ObjectRect> now = GlyphBounds();
    for (std::size_t i = 0; i < before.size(); ++i) ExpectRect(before[i], now[i], "before recompute");
    // The identity adds no movement of its own; the call makes the glyphs take up the matrix
    // composed so far.
    text_->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
    now = GlyphBounds();
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i].IsZero()) continue;  // the line break has no ink
      if (!c.pureMove) {
        // A move does not change a width, so only the factor 2 of the scaling shows here.
        EXPECT_NEAR(2 * (before[i].right - before[i].left), now[i].right - now[i].left, 1e-6);
        continue;
      }
      TDW_ObjectRect moved = before[i];
      moved.left += c.dx, moved.right += c.dx, moved.top += c.dy, moved.bottom += c.dy;
      ExpectRect(moved, now[i], "after recompute");
    }
  }
}

TEST_F(TextTransformOverrides, RestoringTheSavedTransformPutsEveryGlyphBack) {
  const std::vector<TDW_ObjectRect> before = GlyphBounds();
  const TDW_ObjectRect textBefore = text_->GetBounds();
  const TDW_Matrix3x3 start = text_->GetObjectMatrix();
  text_->SaveTransformState();
  // An interactive drag: the matrix is stored and the glyphs follow.
  text_->ApplyMatrixToPaths(Moved(50, 40), kTransformStore);
  // A second step, uneven this time, so that restoring has to return to the saved state and not
  // just take back the latest change.
  text_->ApplyMatrixToPaths(Scaled(1.5, 0.5), kTransformStore);
  // Proves that the glyphs really moved; otherwise the comparisons after the restore would hold
  // trivially.
  ASSERT_NE(before.front().left, text_->Glyphs().front()->GetBounds().left);
  text_->RestoreTransformState();
  ExpectMatrix(start, text_->GetObjectMatrix());
  const std::vector<TDW_ObjectRect> now = GlyphBounds();
  for (std::size_t i = 0; i < before.size(); ++i) ExpectRect(before[i], now[i], "glyph");
  ExpectRect(textBefore, text_->GetBounds(), "text");
}

TEST_F(TextTransformOverrides, RemovingAllGlyphsDetachesOrDestroysThem) {
  for (const bool deleteThem : {false, true}) {
    SCOPED_TRACE(deleteThem ? "delete" : "detach");
    SetUp();
    // A moved text: detached glyphs must keep the place they were drawn at.
    text_->ApplyMatrixToPaths(Moved(24, 36), kTransformStore);
    // A caret away from 0, so that the check for 0 after the removal means something.
    text_->SetCaretIndex(3);
    const std::vector<TDW_ObjectRect> drawn = GlyphBounds();
    // A copy of the pointers, because the text's own list is empty after the removal.
    const std::vector<CDW_KoltObjectGlyph*> glyphs = text_->Glyphs();
    text_->RemoveAllChildren(deleteThem);
    EXPECT_EQ(0, text_->GetChildCount());
    EXPECT_TRUE(text_->Glyphs().empty());
    EXPECT_EQ(0, text_->GetCaretIndex());
    EXPECT_TRUE(text_->GetControlBounds().IsZero());
    if (deleteThem) continue;  // the sanitizer reports a glyph left behind
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      // Detached glyphs belong to the test now, and the pointer frees each one, also when the line
      // break is skipped below.
      std::unique_ptr<CDW_KoltObjectGlyph> glyph(glyphs[i]);
      EXPECT_EQ(nullptr, glyph->GetParent());
      if (drawn[i].IsZero()) continue;
      // Without a parent there is no text matrix above the glyph, so the move by 24 and 36 must
      // have gone into its own state.
      ExpectRect(drawn[i], glyph->GetBounds(), "detached glyph");
      // Recomputing the detached glyph on its own keeps it there.
      glyph->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
      ExpectRect(drawn[i], glyph->GetBounds(), "recomputed glyph");
    }
  }
}

}  // namespace
