// Convert to paths on real text objects: one shape per glyph holding the glyph's outline where it
// is shown, in the text's colours and with the glyph's tags, however the text was moved.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/CDW_KoltObjectUtilsPath.h"
#include "tests/text/TextTestSupport.h"

namespace {

using ConvertTextPoints = std::vector<std::pair<double, double>>;

// Flattens an object's outline into one list of node coordinates, contour after contour in list
// order. Contour breaks are not kept, so a comparison sees the number, order and position of the
// nodes but not which contour each belongs to.
ConvertTextPoints ConvertTextShownPoints(const CDW_KoltObject& object) {
  ConvertTextPoints out;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths)
    for (const CDW_KoltPathNode* node : contour->nodes) out.emplace_back(node->x, node->y);
  return out;
}

// The size check is an ASSERT, so it leaves this helper before the loop could index past the
// shorter list. It returns from the helper only; the calling test carries on with its next check.
void ExpectSamePoints(const ConvertTextPoints& expected, const ConvertTextPoints& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(expected[i].first, actual[i].first, 1e-9) << i;
    EXPECT_NEAR(expected[i].second, actual[i].second, 1e-9) << i;
  }
}

TEST(ConvertToPathsText, ThreeLettersBecomeThreeShapesWhereTheyAreShown) {
  CDW_KoltFont font;
  const std::string path = kolt::test::DejaVuSansFile();
  ASSERT_FALSE(path.empty()) << "DejaVu Sans is not installed";
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(path.c_str())));
  struct MoveCase {
    const char* what;
    double dx, dy, angle;
  };
  for (const MoveCase& c : {MoveCase{"in place", 0, 0, 0}, MoveCase{"moved", 1.5, 0.25, 0},
                            MoveCase{"moved and turned", 0.5, 2, 30}}) {
    SCOPED_TRACE(c.what);
    TDW_KoltPage page(nullptr);
    auto* layer = new CDW_KoltObjectGroupFolder;
    page.GetRoot()->AddChild(layer);
    CDW_KoltObjectGroupText* text = kolt::test::TypeText(font, U"a\u00e9g", 0.75);
    text->SetName("word");
    text->SetFillColor(0x00FF00);
    text->SetStrokeColor(0x123456);
    const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
    // Each glyph gets a tag of its own, 100, 101 and 102, so a shape that received its neighbour's
    // tags is noticed.
    for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i]->AddTag(static_cast<std::int32_t>(100 + i), true);
    layer->AddChild(text);
    text->Translate(c.dx, c.dy, kTransformStore);
    if (c.angle != 0) text->Rotate(c.angle, c.angle, 0, 0, kTransformStore);
    // Outlines and tags are copied before the conversion, because afterwards the layer holds a
    // group in place of the text and the comparison needs the state from before.
    std::vector<ConvertTextPoints> shown;
    std::vector<std::vector<std::int32_t>> tags;
    for (const CDW_KoltObjectGlyph* g : glyphs) {
      shown.push_back(ConvertTextShownPoints(*g));
      tags.push_back(g->GetTags());
    }

    CDW_KoltObjectUtilsPath utility;
    utility.AddObjects({text}, 0);
    ASSERT_TRUE(utility.Run(0));
    // Still one child: the new group takes the place of the text instead of being added beside it.
    ASSERT_EQ(1, layer->GetChildCount());
    const CDW_KoltObject* group = layer->ChildAt(0);
    EXPECT_EQ(kKindGroup, group->GetKind());
    EXPECT_EQ("word", group->GetName().ToStdString());
    ASSERT_EQ(3, group->GetChildCount());
    for (int i = 0; i < 3; ++i) {
      const CDW_KoltObject* shape = group->ChildAt(i);
      EXPECT_EQ(kKindShape, shape->GetKind());
      ExpectSamePoints(shown[static_cast<std::size_t>(i)], ConvertTextShownPoints(*shape));
      EXPECT_EQ(tags[static_cast<std::size_t>(i)], shape->GetTags());
      // The equality above would also hold for two empty lists, so the glyph's own tag is looked
      // up as well.
      EXPECT_TRUE(std::find(shape->GetTags().begin(), shape->GetTags().end(), 100 + i) != shape->GetTags().end());
      // Both start at 0, which differs from either expected colour, so a getter that writes
      // nothing makes the checks fail.
      std::uint32_t fill = 0, stroke = 0;
      shape->GetFillColor(fill);
      shape->GetStrokeColor(stroke);
      EXPECT_EQ(0x00FF00u, fill);
      EXPECT_EQ(0x123456u, stroke);
    }
  }
}

}  // namespace
