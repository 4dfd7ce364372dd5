// Inserting an existing glyph into a text without undo: at the caret or over the selection, the
// following glyphs moving by the difference of advances, the glyph keeping its own transform.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/text/TextTestSupport.h"

namespace {

// A text whose caret and selection the test sets directly.
class InsertCaretText : public CDW_KoltObjectGroupText {
 public:
  void Select(int caret, int end) {
    caretIndex_ = caret;
    selectionEnd_ = end;
  }
  int Caret() const { return caretIndex_; }
  int End() const { return selectionEnd_; }
};

class InsertGlyphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = kolt::test::DejaVuSansFile();
    ASSERT_FALSE(path.empty()) << "DejaVu Sans is not installed";
    ASSERT_TRUE(font_.SetFileFont(CDW_FilePath(path.c_str())));
  }

  CDW_KoltObjectGlyph* Glyph(char32_t c) {
    auto* glyph = new CDW_KoltObjectGlyph;
    TDW_GlyphFormat format;
    format.character = c;
    format.font = &font_;
    format.size = 0.5;
    EXPECT_TRUE(glyph->LoadGlyph(format));
    glyph->Translate(0, -glyph->GetAscent(), kTransformKeepPoints | kTransformStore);
    return glyph;
  }

  // "abc" typed into a text whose caret the test sets.
  std::unique_ptr<InsertCaretText> Abc() {
    std::unique_ptr<CDW_KoltObjectGroupText> typed(kolt::test::TypeText(font_, U"abc", 0.5));
    auto text = std::make_unique<InsertCaretText>();
    const std::vector<CDW_KoltObject*> glyphs = typed->GetChildren();
    for (CDW_KoltObject* glyph : glyphs) {
      typed->RemoveChild(glyph, false, nullptr);
      text->AddChild(glyph);
    }
    return text;
  }

  static std::u32string Characters(const CDW_KoltObjectGroupText& text) {
    std::u32string out;
    for (const CDW_KoltObjectGlyph* g : text.Glyphs()) out += g->GetCharacter();
    return out;
  }
  static double X(const CDW_KoltObject* g) { return g->GetObjectMatrix().m[2][0] / 96.0; }

  CDW_KoltFont font_;
};

TEST_F(InsertGlyphTest, InsertsAtTheCaretOrOverTheSelection) {
  struct InsertCase {
    int caret, end;
    std::u32string expected;
    int caretAfter;
  };
  const InsertCase cases[] = {
      {0, 0, U"xabc", 1},  {1, 1, U"axbc", 2}, {3, 3, U"abcx", 4},
      {1, 2, U"axc", 2},   {3, 1, U"ax", 2},   {10, 10, U"abcx", 4},
      {-4, 0, U"xabc", 1},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.caret) + "," + std::to_string(c.end));
    std::unique_ptr<InsertCaretText> text = Abc();
    const std::vector<CDW_KoltObjectGlyph*> before = text->Glyphs();
    std::vector<double> xs, advances;
    for (const CDW_KoltObjectGlyph* g : before) {
      xs.push_back(X(g));
      advances.push_back(g->GetAdvanceWidth());
    }
    text->Select(c.caret, c.end);
    CDW_KoltObjectGlyph* x = Glyph(U'x');
    ASSERT_TRUE(text->InsertGlyph(x));
    EXPECT_EQ(c.expected, Characters(*text));
    EXPECT_EQ(c.caretAfter, text->Caret());
    EXPECT_EQ(c.caretAfter, text->End());
    EXPECT_EQ(text.get(), x->GetParent());
    // The glyph keeps its own place; those after it move by its advance less the removed ones.
    EXPECT_DOUBLE_EQ(0.0, X(x));
    const int first = std::clamp(std::min(c.caret, c.end), 0, 3);
    const int last = std::clamp(std::max(c.caret, c.end), 0, 3);
    double removed = 0;
    for (int i = first; i < last; ++i) removed += advances[static_cast<std::size_t>(i)];
    const double shift = x->GetAdvanceWidth() - removed;
    for (int i = last; i < 3; ++i) {
      EXPECT_NEAR(xs[static_cast<std::size_t>(i)] + shift, X(before[static_cast<std::size_t>(i)]), 1e-12);
    }
    for (int i = 0; i < first; ++i) {
      EXPECT_DOUBLE_EQ(xs[static_cast<std::size_t>(i)], X(before[static_cast<std::size_t>(i)]));
    }
  }
}

TEST_F(InsertGlyphTest, TheGlyphIsShownThroughTheTextTransform) {
  std::unique_ptr<InsertCaretText> text = Abc();
  text->Translate(1, 0.5, kTransformStore);
  CDW_KoltObjectGlyph* x = Glyph(U'x');
  ASSERT_TRUE(text->InsertGlyph(x));
  const CDW_KoltPathNode* node = x->GetPathList()->PathAt(0)->nodes[0];
  const double shownX = node->x, shownY = node->y;
  // What a full recompute gives is what the insertion showed.
  text->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  EXPECT_DOUBLE_EQ(shownX, node->x);
  EXPECT_DOUBLE_EQ(shownY, node->y);
  EXPECT_NEAR(node->x, node->localX * 0.5 + 96, 1e-9);
}

TEST_F(InsertGlyphTest, RefusesWhatItCannotOwn) {
  std::unique_ptr<InsertCaretText> text = Abc();
  EXPECT_FALSE(text->InsertGlyph(nullptr));
  // A glyph of this text or of another one is already owned.
  CDW_KoltObjectGlyph* own = text->Glyphs()[1];
  EXPECT_FALSE(text->InsertGlyph(own));
  std::unique_ptr<InsertCaretText> other = Abc();
  EXPECT_FALSE(text->InsertGlyph(other->Glyphs()[0]));
  EXPECT_EQ(U"abc", Characters(*text));
  EXPECT_EQ(U"abc", Characters(*other));
}

}  // namespace
