/*
 * Checks how objects are sorted into colour groups, and what the ticked groups then yield. Make
 * builds one-inch squares from short descriptions and the fixture keeps them alive, because the
 * groups hold plain pointers. Describe turns the built groups into a string, so group order, kind,
 * colour and member order are compared in one step. The second test builds one set of groups,
 * switches their ticks and reads back objects and bounds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/drivers/TDW_CutColorJob.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

using Groups = CDW_KoltCutByColor::CUT_COLOR_GROUPS;

class ColourGroupImage : public CDW_KoltObjectShape {
 public:
  ColourGroupImage() { kind_ = kKindImage; }
};

// The members of one object row: what it looks like and where it lies (inches).
struct Look {
  enum Kind { kRedFill, kRedStroke, kBlueStroke, kPlain, kImage, kLayerKey } kind;
  double x = 0, y = 0;
};

class ColourGroups : public ::testing::Test {
 protected:
  CDW_KoltObject* Make(const Look& look) {
    std::unique_ptr<CDW_KoltObjectShape> shape =
        look.kind == Look::kImage ? std::make_unique<ColourGroupImage>() : std::make_unique<CDW_KoltObjectShape>();
    // The path is given in 96 units to the inch, while the bounds the tests read back are in
    // inches. A look at (4, 2) becomes 384, 192, 480, 288 and covers (4, 2) to (5, 3).
    const double rect[4] = {look.x * 96, look.y * 96, (look.x + 1) * 96, (look.y + 1) * 96};
    shape->GetPathList()->AddRect(rect);
    shape->UpdateBounds();
    // Both paints are cleared first, so an object has just the one its kind adds, and a plain or
    // image look has neither.
    shape->SetFillType(kFillNone);
    shape->SetStrokeType(kStrokeNone);
    switch (look.kind) {
      case Look::kRedFill:
        shape->SetFillType(kFillColor);
        shape->SetFillColor(kRed);
        break;
      case Look::kRedStroke:
        shape->SetStrokeType(kStrokeColor);
        shape->SetStrokeColor(kRed);
        break;
      case Look::kBlueStroke:
        shape->SetStrokeType(kStrokeColor);
        shape->SetStrokeColor(kBlue);
        break;
      case Look::kLayerKey:
        shape->SetCutDrawType(kCutDrawColorLayerKeyCut);
        break;
      default:
        break;
    }
    owned.push_back(std::move(shape));
    return owned.back().get();
  }
  // Each group as "kind:colour:[member indexes]".
  static std::string Describe(const Groups& groups, const std::vector<CDW_KoltObject*>& objects) {
    std::string text;
    for (const Groups::Group* g : groups.Groups()) {
      // A group that is not ticked gets a minus after its colour. The expected strings have none,
      // so they also demand that fresh groups start ticked.
      text += std::to_string(g->kind) + ":" + std::to_string(g->color) + (g->checked ? "" : "-") + ":[";
      // Members are written as indexes into the input without a separator, which is readable only
      // with at most ten objects. An object found in several groups shows up in each of them.
      for (const CDW_KoltObject* m : g->members)
        for (size_t i = 0; i < objects.size(); ++i)
          if (objects[i] == m) text += std::to_string(i);
      text += "]";
    }
    return text;
  }
  // As decimals in the expected strings these are 255 and 16711680.
  static constexpr std::uint32_t kRed = 0x0000FF, kBlue = 0xFF0000;
  std::vector<std::unique_ptr<CDW_KoltObject>> owned;
};

TEST_F(ColourGroups, ObjectsSortIntoGroupsByColourImageAndKey) {
  struct Case {
    const char* name;
    std::vector<Look> looks;
    std::string groups;
  };
  // In the layer key case the key is object 1, yet the image group reads 21 and the blue group 31:
  // the key comes after a group's own members, even when it stood before them in the input.
  const Case cases[] = {
      {"a red fill and a red stroke share a group", {{Look::kRedFill}, {Look::kRedStroke}}, "1:255:[01]"},
      {"colours in order of first use",
       {{Look::kBlueStroke}, {Look::kRedFill}, {Look::kBlueStroke}},
       "1:16711680:[02]1:255:[1]"},
      {"no fill and no stroke", {{Look::kPlain}, {Look::kRedFill}, {Look::kPlain}}, "0:0:[02]1:255:[1]"},
      {"only images: one checked image group", {{Look::kImage}, {Look::kImage}}, "4095:0:[01]"},
      {"a layer key joins every group, the image group too",
       {{Look::kRedFill}, {Look::kLayerKey}, {Look::kImage}, {Look::kBlueStroke}},
       "1:255:[01]4095:0:[21]1:16711680:[31]"},
      {"a layer key alone makes no group", {{Look::kLayerKey}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CDW_KoltObject*> objects;
    for (const Look& look : c.looks) objects.push_back(Make(look));
    Groups groups;
    EXPECT_TRUE(groups.Build(objects));
    EXPECT_EQ(Describe(groups, objects), c.groups);
    EXPECT_EQ(groups.CountChecked(), std::int32_t(groups.Groups().size()));
    for (const Groups::Group* g : groups.Groups()) EXPECT_EQ(g->imageGroup, g->kind == Groups::kImages);
  }
}

TEST_F(ColourGroups, CheckedGroupsGiveTheirObjectsAndBounds) {
  // Red at (1, 1) and (4, 2), blue at (0, 6), a key at (2, 2).
  std::vector<CDW_KoltObject*> objects{Make({Look::kRedFill, 1, 1}), Make({Look::kBlueStroke, 0, 6}),
                                       Make({Look::kRedStroke, 4, 2}), Make({Look::kLayerKey, 2, 2})};
  Groups groups;
  groups.Build(objects);
  ASSERT_EQ(groups.Groups().size(), 2u);
  struct Case {
    bool red, blue;
    std::vector<int> checkedObjects;
    bool hasBounds;
    double bounds[4];
  };
  // Ticking red alone spans (1, 1) to (5, 3). Blue alone covers (0, 6) to (1, 7), and the key at
  // (2, 2) to (3, 3) widens that to 0, 2, 3, 7. With both ticked the key, object 3, is listed
  // twice, once for each group.
  const Case cases[] = {{true, true, {0, 2, 3, 1, 3}, true, {0, 1, 5, 7}},
                        {true, false, {0, 2, 3}, true, {1, 1, 5, 3}},
                        {false, true, {1, 3}, true, {0, 2, 3, 7}},
                        {false, false, {}, false, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.red) + std::to_string(c.blue));
    groups.Groups()[0]->checked = c.red;
    groups.Groups()[1]->checked = c.blue;
    std::vector<CDW_KoltObject*> checked;
    groups.CollectCheckedObjects(checked);
    std::vector<CDW_KoltObject*> expected;
    for (int i : c.checkedObjects) expected.push_back(objects[i]);
    EXPECT_EQ(checked, expected);
    EXPECT_EQ(groups.CountChecked(), int(c.red) + int(c.blue));
    // Filled with nines so that the last case proves the rectangle is set to zeros when nothing is
    // ticked, and not just left alone.
    double rect[4] = {9, 9, 9, 9};
    EXPECT_EQ(groups.GetCheckedBounds(rect), c.hasBounds);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(rect[i], c.bounds[i]) << i;
    // Every member, ticked or not, group by group.
    std::vector<CDW_KoltObject*> all;
    groups.CollectAllObjects(all);
    EXPECT_EQ(all, (std::vector<CDW_KoltObject*>{objects[0], objects[2], objects[3], objects[1], objects[3]}));
  }
  // The copy holds the same group pointers, so it is compared before Clear empties the groups.
  std::vector<Groups::Group*> copy;
  groups.CopyGroupList(copy);
  EXPECT_EQ(copy, groups.Groups());
  groups.Clear();
  double rect[4];
  EXPECT_FALSE(groups.GetCheckedBounds(rect));
  std::vector<CDW_KoltObject*> none;
  groups.CollectAllObjects(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
