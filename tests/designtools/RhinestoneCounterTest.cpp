// Counting rhinestones per colour and stone size on a page, merging page counts into a total, and
// the selection's total over groups, with the stones each rhinestone effect really laid out as
// the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "designtools/CDW_KoltObjectRhinestone.h"
#include "designtools/RhinestoneCounter.h"
#include "designtools/TDW_StoneCatalogue.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_RhinestoneSettings.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

constexpr std::uint32_t kRed = 0x000000FF;
constexpr std::uint32_t kBlue = 0x00FF0000;

class RhinestoneCounter : public testing::Test {
 protected:
  void SetUp() override {
    ClearStoneCatalogues();
    RegisterRhinestoneBuilder();
    document = std::make_unique<TDW_KoltDocument>();
    page = new TDW_KoltPage(document.get());
    document->AddPage(page);
  }
  void TearDown() override {
    page = nullptr;
    document.reset();
    ClearStoneCatalogues();
  }

  // A rectangle outlined with stones of the size (mm) in the colour; its stone count is returned.
  CDW_KoltObjectShape* Stoned(double width, double height, std::uint32_t colour, double sizeMm, int* stones) {
    auto* shape = new CDW_KoltObjectShape;
    const double rect[4] = {0, 0, width, height};
    shape->GetPathList()->AddRect(rect);
    shape->GetPathList()->UpdateBounds();
    shape->SetFillColor(colour);
    TDW_RhinestoneSettings settings;
    settings.sizeMm = sizeMm;
    settings.spacingMm = 1;
    EXPECT_TRUE(shape->SetRhinestoneSettings(&settings, true));
    const auto* effect = dynamic_cast<const CDW_KoltObjectRhinestone*>(shape->GetRhinestoneObject());
    EXPECT_NE(effect, nullptr);
    *stones = effect != nullptr ? static_cast<int>(effect->GetStoneCount()) : 0;
    EXPECT_GT(*stones, 0);
    return shape;
  }

  std::unique_ptr<TDW_KoltDocument> document;
  TDW_KoltPage* page = nullptr;
};

TEST_F(RhinestoneCounter, CountsPerColourAndSizeAcrossGroups) {
  int a = 0, b = 0, c = 0, d = 0;
  page->AddObject(Stoned(300, 200, kRed, 2.0, &a), 0, nullptr);
  CDW_KoltObject* group = new CDW_KoltObjectGroup;
  group->AddChild(Stoned(400, 100, kRed, 2.0, &b));
  group->AddChild(Stoned(200, 200, kRed, 2.5, &c));
  page->AddObject(group, 0, nullptr);
  page->AddObject(Stoned(250, 250, kBlue, 2.0, &d), 0, nullptr);
  auto* plain = new CDW_KoltObjectShape;
  page->AddObject(plain, 0, nullptr);

  TDW_RhinestoneCount counts;
  ASSERT_TRUE(CDW_KoltObjectUtilsRhinestoneCounter::CountPage(page, &counts));
  ASSERT_EQ(2u, counts.colours.size());
  // Same colour and size: one entry holding both objects' stones.
  EXPECT_EQ(a + b, counts.Get(kRed, 2.0));
  EXPECT_EQ(c, counts.Get(kRed, 2.5));
  EXPECT_EQ(2u, counts.colours.at(kRed).size());
  EXPECT_EQ(d, counts.Get(kBlue, 2.0));
  EXPECT_EQ(a + b + c + d, counts.Total());

  // A second page's map merged with the first into an empty total.
  TDW_RhinestoneCount total, other;
  other.Add(kBlue, 2.0, 5);
  other.Add(kBlue, 3.0, 7);
  CDW_KoltObjectUtilsRhinestoneCounter::Merge(total, counts);
  EXPECT_EQ(counts.colours, total.colours);
  CDW_KoltObjectUtilsRhinestoneCounter::Merge(total, other);
  EXPECT_EQ(d + 5, total.Get(kBlue, 2.0));
  EXPECT_EQ(7, total.Get(kBlue, 3.0));
  EXPECT_EQ(a + b, total.Get(kRed, 2.0));

  // The selection's total: a group sums its children, a plain shape counts nothing.
  CDW_KoltObjectUtilsRhinestoneCounter counter;
  counter.AddObjects({group, plain}, 0);
  EXPECT_EQ(b + c, counter.CountStones());
  CDW_KoltObjectUtilsRhinestoneCounter none;
  none.AddObjects({plain}, 0);
  EXPECT_EQ(0, none.CountStones());

  CDW_KoltObjectUtilsRhinestoneCounter::Free(total);
  EXPECT_TRUE(total.colours.empty());
}

TEST_F(RhinestoneCounter, MissingPageOrMapLeavesCountsAlone) {
  TDW_RhinestoneCount counts;
  counts.Add(kRed, 1.5, 3);
  EXPECT_FALSE(CDW_KoltObjectUtilsRhinestoneCounter::CountPage(nullptr, &counts));
  EXPECT_FALSE(CDW_KoltObjectUtilsRhinestoneCounter::CountPage(page, nullptr));
  EXPECT_EQ(3, counts.Total());
  ASSERT_TRUE(CDW_KoltObjectUtilsRhinestoneCounter::CountPage(page, &counts));
  EXPECT_EQ(3, counts.Total());
}

// Damaged sizes keep the map ordered, and sums stop at the largest count instead of wrapping.
TEST_F(RhinestoneCounter, HostileSizesAndCountsStayOrderedAndBounded) {
  TDW_RhinestoneCount counts;
  const double nan = std::nan("");
  counts.Add(kRed, nan, 1);
  counts.Add(kRed, 2.0, 1);
  counts.Add(kRed, nan, 1);
  counts.Add(kRed, -1.0, 1);
  ASSERT_EQ(3u, counts.colours.at(kRed).size());
  EXPECT_EQ(-1.0, counts.colours.at(kRed).begin()->first);
  EXPECT_TRUE(std::isnan(counts.colours.at(kRed).rbegin()->first));
  EXPECT_EQ(2, counts.colours.at(kRed).rbegin()->second);
  counts.Add(kBlue, 1.0, 2000000000);
  counts.Add(kBlue, 1.0, 2000000000);
  EXPECT_EQ(2147483647, counts.Get(kBlue, 1.0));
}

}  // namespace
