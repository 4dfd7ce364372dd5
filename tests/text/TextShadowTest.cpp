// Shadow outlines of text: a glyph's outline is placed through its layout and the font size, and
// its blackout outline must lie the chosen page distance outside the letter, also once the text
// is resized unevenly. An "H" of DejaVu Sans has straight stems and bars at its extremes, so its
// mitred outline's box is the letter's box grown by the distance on every side.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "tests/text/TextTestSupport.h"

namespace {

constexpr double kUnitsPerInch = 96.0;
constexpr double kShadowInches = 0.05;

// The box of a path list's current points (anchors and handles).
TDW_ObjectRect PointBox(const CDW_KoltPathList& list) {
  TDW_ObjectRect box{1e300, 1e300, -1e300, -1e300};
  for (const CDW_KoltPath* contour : list.paths)
    for (const CDW_KoltPathNode* node : contour->nodes) {
      box.left = std::min(box.left, node->x), box.top = std::min(box.top, node->y);
      box.right = std::max(box.right, node->x), box.bottom = std::max(box.bottom, node->y);
    }
  return box;
}

class TextShadow : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ObjectServices().buildShadow;
    RegisterShadowOutlineBuilder();
    const std::string sans = kolt::test::DejaVuSansFile();
    ASSERT_FALSE(sans.empty()) << "DejaVu Sans is not installed";
    ASSERT_TRUE(font_.SetFileFont(CDW_FilePath(sans.c_str())));
  }
  void TearDown() override { ObjectServices().buildShadow = saved_; }

  // The glyph's outline lies the distance outside the letter on the page.
  static void ExpectGrownBox(const CDW_KoltObject& glyph, const char* what) {
    ASSERT_NE(nullptr, glyph.GetShadowObject()) << what;
    const TDW_ObjectRect letter = PointBox(*glyph.GetPathList());
    const TDW_ObjectRect outline = PointBox(*glyph.GetShadowObject()->GetPathList());
    const double grow = kShadowInches * kUnitsPerInch;
    // The outline is simplified at 0.1 units.
    EXPECT_NEAR(letter.left - grow, outline.left, 0.15) << what;
    EXPECT_NEAR(letter.top - grow, outline.top, 0.15) << what;
    EXPECT_NEAR(letter.right + grow, outline.right, 0.15) << what;
    EXPECT_NEAR(letter.bottom + grow, outline.bottom, 0.15) << what;
  }

  CDW_KoltFont font_;
  CDW_KoltObjectShape* (*saved_)(CDW_KoltObject&) = nullptr;
};

TEST_F(TextShadow, BlackoutOutlineOfALetterKeepsItsPageDistance) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  CDW_KoltObjectGroupText* text = kolt::test::TypeText(font_, U"H", 1.0);
  page->AddObject(text, 0, nullptr);
  ASSERT_EQ(1, text->GetChildCount());
  ASSERT_TRUE(text->SetShadowSize(kShadowInches));
  text->SetStyle(kStyleShadowBlackout, false);
  ASSERT_TRUE(text->SetShadowType(kShadowPointed, true));
  ExpectGrownBox(*text->ChildAt(0), "as typed");

  TDW_ObjectSelection& selection = page->GetSelection();
  selection.Add(text, false, true);
  double w = 0, h = 0;
  selection.GetSize(w, h);
  selection.SaveTransformState();
  selection.SetSize(w * 3, h * 0.5, false);
  selection.EndTransform();
  ExpectGrownBox(*text->ChildAt(0), "resized unevenly");
}

}  // namespace
