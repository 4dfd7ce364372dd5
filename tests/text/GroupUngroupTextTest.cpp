// Ungrouping real text objects: horizontal and vertical texts split into a "<Text Folder>" of
// one-glyph texts that keep every letter in its place; arched texts become glyph shapes; the page's
// Ungroup reaches them once both libraries have registered, in either order.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/CDW_KoltObjectUtilsPath.h"
#include "tests/text/TextTestSupport.h"
#include "text/TextServices.h"

namespace {

// A text of a given layout kind; copies of the same class keep it.
class UngroupLayoutText : public CDW_KoltObjectGroupText {
 public:
  // The cases below use 0 for horizontal, 1 for vertical and 3 for arched text.
  explicit UngroupLayoutText(int layout) { layoutKind_ = layout; }
  // The split test casts every piece back to this class. Library code cannot name a class local to
  // this file, so it can only create such pieces through this override.
  CDW_KoltObject* NewSameKind() const override { return new UngroupLayoutText(layoutKind_); }
};

using UngroupPoints = std::vector<std::pair<double, double>>;

// Collects the displayed points, not the local ones, contour by contour in node order, so that two
// results can be compared index by index.
UngroupPoints UngroupShownPoints(const CDW_KoltObject& object) {
  UngroupPoints out;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths)
    for (const CDW_KoltPathNode* node : contour->nodes) out.emplace_back(node->x, node->y);
  return out;
}

class GroupUngroupText : public ::testing::Test {
 protected:
  void SetUp() override {
    // The services are shared by the whole process and the tests replace them. They are saved
    // before the first assertion, so TearDown has the right set to put back even if SetUp stops
    // early.
    saved_ = TextServices();
    const std::string path = kolt::test::DejaVuSansFile();
    ASSERT_FALSE(path.empty()) << "DejaVu Sans is not installed";
    ASSERT_TRUE(font_.SetFileFont(CDW_FilePath(path.c_str())));
  }
  void TearDown() override { SetTextServices(saved_); }

  // The characters typed as usual, in a text of the layout kind.
  UngroupLayoutText* Typed(const std::u32string& characters, int layout) {
    std::unique_ptr<CDW_KoltObjectGroupText> typed(kolt::test::TypeText(font_, characters, 0.5));
    auto* text = new UngroupLayoutText(layout);
    // A copy of the list, because RemoveChild changes the children while the loop runs. Each glyph
    // leaves the typed text before it joins the new one, so the typed text no longer holds it when
    // it is deleted on return.
    const std::vector<CDW_KoltObject*> glyphs = typed->GetChildren();
    for (CDW_KoltObject* glyph : glyphs) {
      typed->RemoveChild(glyph, false, nullptr);
      text->AddChild(glyph);
    }
    return text;
  }

  CDW_KoltFont font_;
  TDW_TextServices saved_;
};

TEST_F(GroupUngroupText, SplitKeepsEveryLetterInItsPlace) {
  RegisterTextServices();
  RegisterPathConversionServices();
  struct SplitCase {
    const char* what;
    int layout;
    // dx and dy are in inches like the advances: a move by 1 shifts the displayed points by 96.
    double dx, dy, angle;
    std::u32string characters;
  };
  const SplitCase cases[] = {
      {"horizontal", 0, 0, 0, 0, U"abc"},
      {"horizontal, moved", 0, 2, 1, 0, U"abc"},
      {"horizontal, moved and turned", 0, 1, 1, 40, U"abc"},
      {"two lines", 0, 0.5, 0, 0, U"ab\ncd"},
      {"vertical", 1, 0, 0, 0, U"xyz"},
      {"vertical, moved", 1, -1, 3, 0, U"xyz"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_KoltPage page(nullptr);
    auto* layer = new CDW_KoltObjectGroupFolder;
    page.GetRoot()->AddChild(layer);
    auto* sibling = new CDW_KoltObjectGroupFolder;
    sibling->SetName("sibling");
    layer->AddChild(sibling);
    UngroupLayoutText* text = Typed(c.characters, c.layout);
    // Placed in front of the sibling, so that a folder put in the text's old place would be told
    // apart from one added at the end.
    layer->InsertChild(text, 0);
    // Guide point, weld and layer colour get recognisable values here, as each piece is checked
    // for them after the split.
    text->SetGuidePoint(3, 4);
    text->SetWeld(true);
    text->SetLayerColorRecursive(0xABCDEF);
    text->Translate(c.dx, c.dy, kTransformStore);
    if (c.angle != 0) text->Rotate(c.angle, c.angle, 0, 0, kTransformStore);
    // Taken before the split, because the text does not survive it. The glyph objects do: the same
    // pointers are expected inside the pieces.
    const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
    std::vector<UngroupPoints> shown;
    for (const CDW_KoltObjectGlyph* g : glyphs) shown.push_back(UngroupShownPoints(*g));

    ASSERT_TRUE(CDW_KoltObjectUtilsPath::UngroupObjects({text}));
    // The text is gone; the folder comes after the text's siblings.
    ASSERT_EQ(2, layer->GetChildCount());
    EXPECT_EQ(sibling, layer->ChildAt(0));
    CDW_KoltObject* folder = layer->ChildAt(1);
    EXPECT_EQ(kKindFolder, folder->GetKind());
    EXPECT_EQ("<Text Folder>", folder->GetName().ToStdString());
    ASSERT_EQ(static_cast<int>(glyphs.size()), folder->GetChildCount());
    double advance = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      auto* piece = dynamic_cast<UngroupLayoutText*>(folder->ChildAt(static_cast<int>(i)));
      ASSERT_NE(nullptr, piece);
      ASSERT_EQ(1, piece->GetChildCount());
      EXPECT_EQ(glyphs[i], piece->ChildAt(0));
      EXPECT_EQ(c.layout, piece->GetLayoutKind());
      double gx = 0, gy = 0;
      piece->GetGuidePoint(gx, gy);
      EXPECT_EQ(3.0, gx);
      EXPECT_EQ(4.0, gy);
      bool weld = false;
      piece->GetWeld(weld);
      EXPECT_TRUE(weld);
      EXPECT_EQ(0xABCDEFu, piece->GetLayerColor());
      // Each one-glyph text sits at the running advance along its direction.
      const TDW_Matrix3x3& m = piece->GetObjectMatrix();
      // The expected translation leaves out dx, dy, the angle and the line break. With advances of
      // 0.25 and 0.5, the third piece is expected at 0.75 * 96 = 72 along its direction and 0
      // across it. The recompute below starts at the piece, so piece and glyph must hold the rest
      // of the placement between them.
      EXPECT_NEAR(c.layout == 0 ? advance * 96 : 0, m.m[2][0], 1e-9);
      EXPECT_NEAR(c.layout == 1 ? advance * 96 : 0, m.m[2][1], 1e-9);
      // Added after the checks, so each piece is compared with the sum of the advances before it.
      // Vertical texts step by the advance width as well.
      advance += glyphs[i]->GetAdvanceWidth();
      // Recomputed from the matrices, the letter is where it was.
      piece->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
      const UngroupPoints now = UngroupShownPoints(*glyphs[i]);
      ASSERT_EQ(shown[i].size(), now.size());
      for (std::size_t k = 0; k < now.size(); ++k) {
        EXPECT_NEAR(shown[i][k].first, now[k].first, 1e-9);
        EXPECT_NEAR(shown[i][k].second, now[k].second, 1e-9);
      }
    }
  }
}

TEST_F(GroupUngroupText, ArchedTextsBecomeGlyphShapesInPlace) {
  RegisterTextServices();
  RegisterPathConversionServices();
  TDW_KoltPage page(nullptr);
  auto* layer = new CDW_KoltObjectGroupFolder;
  page.GetRoot()->AddChild(layer);
  UngroupLayoutText* text = Typed(U"arc", 3);
  // A named text passes its name on to the folder; the unnamed ones in the other tests give "<Text
  // Folder>".
  text->SetName("arc");
  layer->AddChild(text);
  std::vector<UngroupPoints> shown;
  for (const CDW_KoltObjectGlyph* g : text->Glyphs()) shown.push_back(UngroupShownPoints(*g));
  ASSERT_TRUE(CDW_KoltObjectUtilsPath::UngroupObjects({text}));
  ASSERT_EQ(1, layer->GetChildCount());
  const CDW_KoltObject* folder = layer->ChildAt(0);
  EXPECT_EQ(kKindFolder, folder->GetKind());
  EXPECT_EQ("arc", folder->GetName().ToStdString());
  ASSERT_EQ(3, folder->GetChildCount());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(kKindShape, folder->ChildAt(i)->GetKind());
    // Compared exactly, unlike in the split test: nothing is recomputed from matrices here, so the
    // shapes must show the very points the glyphs showed.
    EXPECT_EQ(shown[static_cast<std::size_t>(i)], UngroupShownPoints(*folder->ChildAt(i)));
  }
}

TEST_F(GroupUngroupText, ThePageUngroupsTextsWhicheverLibraryRegistersFirst) {
  for (bool textFirst : {true, false}) {
    SCOPED_TRACE(textFirst);
    // Emptied for each round; otherwise entries left from the round before would hide a dependence
    // on the order. Each registration has to add its own entries and keep those the other has
    // already made.
    SetTextServices(TDW_TextServices());
    if (textFirst) RegisterTextServices();
    RegisterPathConversionServices();
    if (!textFirst) RegisterTextServices();
    TDW_KoltPage page(nullptr);
    CDW_KoltObjectGroupText* text = kolt::test::TypeText(font_, U"ok", 0.5);
    page.AddObject(text, 0, nullptr);
    // Goes through the selection and the page's own command, where the tests above call
    // UngroupObjects directly.
    page.GetSelection().Add(text, false, false);
    ASSERT_TRUE(page.UngroupSelection());
    ASSERT_EQ(1, page.GetRoot()->GetChildCount());
    const CDW_KoltObject* folder = page.GetRoot()->ChildAt(0);
    EXPECT_EQ("<Text Folder>", folder->GetName().ToStdString());
    EXPECT_EQ(2, folder->GetChildCount());
  }
}

TEST_F(GroupUngroupText, WithoutGlyphInsertionATextIsNotSplit) {
  // Only breakApart is filled in; the other entries, glyph insertion among them, keep their
  // defaults.
  TDW_TextServices services;
  services.breakApart = &CDW_KoltObjectUtilsPath::BreakApartText;
  SetTextServices(services);
  TDW_KoltPage page(nullptr);
  CDW_KoltObjectGroupText* text = kolt::test::TypeText(font_, U"no", 0.5);
  page.AddObject(text, 0, nullptr);
  EXPECT_FALSE(CDW_KoltObjectUtilsPath::SplitTextIntoFolder(text));
  // Returns true although the text was not split, so the result alone does not tell that a folder
  // was made. The checks below show the same text object still on the page with both its glyphs.
  EXPECT_TRUE(CDW_KoltObjectUtilsPath::UngroupObjects({text}));
  ASSERT_EQ(1, page.GetRoot()->GetChildCount());
  EXPECT_EQ(text, page.GetRoot()->ChildAt(0));
  EXPECT_EQ(2, text->GetChildCount());
}

}  // namespace
