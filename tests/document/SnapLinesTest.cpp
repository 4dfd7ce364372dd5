// The page's snap lines: collecting object edges and centres, the search with its tolerance, the
// grid on both sides of zero, and the guides drawn for a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltSnapLines.h"
#include "draw/CDW_DrawContext.h"
#include "tests/document/ObjectTestSupport.h"

namespace {

constexpr std::uint32_t kAllEdges = TDW_KoltSnapLines::kLeft | TDW_KoltSnapLines::kTop |
                                    TDW_KoltSnapLines::kRight | TDW_KoltSnapLines::kBottom;

// Keeps the order of the lines, so a comparison also checks the sorting.
std::vector<std::int32_t> Coordinates(const std::vector<std::unique_ptr<TDW_KoltSnapLine>>& lines) {
  std::vector<std::int32_t> out;
  for (const auto& line : lines) out.push_back(line->coordinate);
  return out;
}

// Where a reference points: its coordinate, or "none".
std::string Where(const TDW_KoltSnapLine* line) { return line ? std::to_string(line->coordinate) : "none"; }

class SnapLinesTest : public ::testing::Test {
 protected:
  SnapLinesTest() {
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
    ResetSwitches();
  }
  ~SnapLinesTest() override { ResetSwitches(); }

  // The switches and the grid step are static and outlive a page. They are reset before and after
  // each test so that one test's setting cannot reach the next.
  static void ResetSwitches() {
    TDW_KoltSnapLines::SetSnapToObjectCenters(false);
    TDW_KoltSnapLines::SetSnapToObjectLines(false);
    TDW_KoltSnapLines::SetSnapToGrid(false);
    TDW_KoltSnapLines::SetSnapToGuides(false);
    TDW_KoltSnapLines::SetGridStep(1.0);
  }

  // The bounds are refreshed once the object is on the page, because the snap lines are taken from
  // them.
  CDW_KoltObject* Add(double l, double t, double r, double b) {
    CDW_KoltObject* shape = kolt::test::MakeRect(l, t, r, b);
    page->AddObject(shape, 0, nullptr);
    shape->UpdateBoundsDeep();
    return shape;
  }

  TDW_KoltSnapLines& Lines() { return *page->GetSnapGuides(); }

  TDW_KoltDocument document;
  TDW_KoltPage* page;
};

}  // namespace

TEST_F(SnapLinesTest, ThePageOwnsOneEmptySet) {
  ASSERT_NE(page->GetSnapGuides(), nullptr);
  EXPECT_TRUE(Lines().GetVerticalLines().empty());
  EXPECT_TRUE(Lines().GetHorizontalLines().empty());
  TDW_KoltSnapResult result;
  EXPECT_EQ(Lines().FindSnaps({0, 0, 10, 10}, kAllEdges, result), 0);
}

TEST_F(SnapLinesTest, ObjectEdgesAreCollectedSortedAndSkipSelected) {
  // Out of order on purpose, one object with a negative position.
  Add(300, 20, 400, 60);
  // Its edges at 150 and 250 are the ones that must be missing from the lists below.
  CDW_KoltObject* selected = Add(150, 150, 250, 250);
  Add(-200, -150, -100, -50);
  Add(96, 96, 192, 192);
  ASSERT_EQ(selected->GetBounds().left, 150);
  page->GetSelection().Add(selected, false, false);

  Lines().CollectFromPage(page, true);
  // Each of the three other objects gives a left and a right line here, and a top and a bottom
  // line below, merged in ascending order across zero.
  EXPECT_EQ(Coordinates(Lines().GetVerticalLines()),
            (std::vector<std::int32_t>{-200, -100, 96, 192, 300, 400}));
  EXPECT_EQ(Coordinates(Lines().GetHorizontalLines()),
            (std::vector<std::int32_t>{-150, -50, 20, 60, 96, 192}));
  // Index 2 is the line at x = 96; its span is the object's extent along the line, from top 96 to
  // bottom 192.
  const TDW_KoltSnapLine& left = *Lines().GetVerticalLines()[2];
  EXPECT_EQ(left.spanStart, 96);
  EXPECT_EQ(left.spanEnd, 192);
  EXPECT_EQ(left.gridFlag, 0);
  EXPECT_NE(left.object, nullptr);

  // Without skipping, the selection gives its lines as well; Clear empties both lists.
  Lines().Clear();
  Lines().CollectFromPage(page, false);
  EXPECT_EQ(Lines().GetVerticalLines().size(), 8u);
  Lines().Clear();
  EXPECT_TRUE(Lines().GetVerticalLines().empty());
  Lines().CollectFromPage(nullptr, false);
  EXPECT_TRUE(Lines().GetHorizontalLines().empty());
}

TEST_F(SnapLinesTest, LinesAddedOneByOneAreSearchedInOrder) {
  // Added from right to left, so the lines are in order only if something sorts them. 453 lies 3
  // units from the line at 450, the right edge of the object that starts at 400.
  for (int i = 9; i >= 0; --i) Lines().AddObject(Add(i * 100, 0, i * 100 + 50, 50), false);
  Lines().AddObject(nullptr, false);
  TDW_KoltSnapResult result;
  EXPECT_EQ(Lines().FindSnaps({453, 500, 600, 600}, TDW_KoltSnapLines::kLeft, result), 1);
  EXPECT_EQ(Where(result.leftEdge), "450");
  const std::vector<std::int32_t> xs = Coordinates(Lines().GetVerticalLines());
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
}

TEST_F(SnapLinesTest, EdgesSnapWithinTheTolerance) {
  Add(96, 96, 192, 192);
  Add(96, 300, 200, 400);  // the same left edge as the first
  Add(-200, -150, -100, -50);
  Lines().CollectFromPage(page, false);

  struct Case {
    const char* what;
    TDW_KoltSnapRect rect;
    std::uint32_t flags;
    const char* left;
    const char* top;
    const char* right;
    const char* bottom;
  };
  // The vertical lines lie at -200, -100, 96, 192 and 200, the horizontal ones at -150, -50, 96,
  // 192, 300 and 400. The tolerance is 10 units inclusive: 106 reaches 96, 107 does not. A left
  // edge at 190 has 192 at 2 units and 200 at 8, so 192 wins. kExact drops the tolerance, but the
  // position is cut to a whole number first, so 96.9 still meets 96. Coordinates of 1e300 do not
  // fit a line's integer and must find nothing.
  const Case cases[] = {
      {"exactly on the shared left edge", {96, 500, 140, 520}, kAllEdges, "96", "none", "none", "none"},
      {"ten units off snaps", {106, 500, 140, 520}, kAllEdges, "96", "none", "none", "none"},
      {"eleven units off does not", {107, 500, 140, 520}, kAllEdges, "none", "none", "none", "none"},
      {"the nearer of two lines", {190, 90, 1000, 1000}, kAllEdges, "192", "96", "none", "none"},
      {"only the requested edges",
       {96, 96, 192, 192},
       TDW_KoltSnapLines::kRight | TDW_KoltSnapLines::kBottom,
       "none",
       "none",
       "192",
       "192"},
      {"exact: on the line",
       {200, 400, 300, 450},
       kAllEdges | TDW_KoltSnapLines::kExact,
       "200",
       "400",
       "none",
       "none"},
      {"exact: one unit off",
       {201, 401, 300, 450},
       kAllEdges | TDW_KoltSnapLines::kExact,
       "none",
       "none",
       "none",
       "none"},
      {"negative coordinates", {-205, -145, -95, -58}, kAllEdges, "-200", "-150", "-100", "-50"},
      {"a fraction is truncated",
       {96.9, 500, 140, 520},
       kAllEdges | TDW_KoltSnapLines::kExact,
       "96",
       "none",
       "none",
       "none"},
      {"far outside the range", {1e300, -1e300, 1e300, 1e300}, kAllEdges, "none", "none", "none", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_KoltSnapResult result;
    const int count = Lines().FindSnaps(c.rect, c.flags, result);
    EXPECT_EQ(Where(result.leftEdge), c.left);
    EXPECT_EQ(Where(result.topEdge), c.top);
    EXPECT_EQ(Where(result.rightEdge), c.right);
    EXPECT_EQ(Where(result.bottomEdge), c.bottom);
    EXPECT_EQ(result.horizontalCenter, nullptr);
    EXPECT_EQ(result.verticalCenter, nullptr);
    EXPECT_EQ(count, result.Count());
  }
}

TEST_F(SnapLinesTest, CentresAreLinesAndAreSearchedWhateverTheFlags) {
  TDW_KoltSnapLines::SetSnapToObjectCenters(true);
  Add(100, 200, 300, 260);
  Lines().CollectFromPage(page, false);
  EXPECT_EQ(Coordinates(Lines().GetVerticalLines()), (std::vector<std::int32_t>{100, 200, 300}));
  EXPECT_EQ(Coordinates(Lines().GetHorizontalLines()), (std::vector<std::int32_t>{200, 230, 260}));
  const TDW_KoltSnapLine& centre = *Lines().GetVerticalLines()[1];
  // A centre line has no length: its span starts and ends at the object's centre, y = 230.
  EXPECT_EQ(centre.spanStart, 230);
  EXPECT_EQ(centre.spanEnd, 230);

  TDW_KoltSnapResult result;
  // A rectangle whose centre lies 4 units off x = 200 and 2 units off y = 230.
  EXPECT_EQ(Lines().FindSnaps({156, 182, 252, 282}, 0, result), 2);
  EXPECT_EQ(Where(result.horizontalCenter), "200");
  EXPECT_EQ(Where(result.verticalCenter), "230");
}

TEST_F(SnapLinesTest, GroupsGiveTheirBoundsOrTheirMembers) {
  auto* group = new CDW_KoltObjectGroup();
  group->AddChild(kolt::test::MakeRect(0, 0, 50, 50));
  group->AddChild(kolt::test::MakeRect(100, 100, 150, 150));
  page->AddObject(group, 0, nullptr);
  group->UpdateBoundsDeep();

  struct Case {
    bool intoGroups;
    std::vector<std::int32_t> vertical;
  };
  // As a whole the group spans 0 to 150; by its members, 0..50 and 100..150, it gives four lines.
  const Case cases[] = {{false, {0, 150}}, {true, {0, 50, 100, 150}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intoGroups ? "members" : "group");
    TDW_KoltSnapLines::SetSnapToObjectLines(c.intoGroups);
    Lines().Clear();
    Lines().CollectFromPage(page, false);
    EXPECT_EQ(Coordinates(Lines().GetVerticalLines()), c.vertical);
    EXPECT_EQ(Coordinates(Lines().GetHorizontalLines()), c.vertical);
  }
}

TEST_F(SnapLinesTest, GridSnapsToTheNearestLineOnEitherSide) {
  Add(0, 0, 1000, 1000);  // object lines the grid must win over
  // Collected once; the step set in each case takes effect at the search without collecting again.
  Lines().CollectFromPage(page, false);
  TDW_KoltSnapLines::SetSnapToGrid(true);
  const double in = UnitsPerInch;

  struct Case {
    const char* what;
    double step;
    double left;
    double top;
    std::uint32_t flags;
    const char* gridLeft;
    const char* gridTop;
    const char* gridRight;
  };
  // With 96 units to the inch, 2.05 in is 196.8 and 1.95 in is 187.2, both near 192; the same must
  // hold below zero. Quarter inch lines lie 24 apart, so 24.96 gives 24 and 71.04 gives 72. There
  // the right edge, 168.96, is within 1 unit of 168 but stays unset: the right is tried only when
  // the left found nothing, as in the last case, where 4 in is 384. Exact does not cut off the
  // fraction here, so 192.96 misses 192.
  const Case cases[] = {
      {"just past a line", 1.0, 2.05 * in, 5.5 * in, kAllEdges, "192", "none", "none"},
      {"just before a line", 1.0, 1.95 * in, 5.5 * in, kAllEdges, "192", "none", "none"},
      {"negative, towards zero", 1.0, -1.95 * in, -2.05 * in, kAllEdges, "-192", "-192", "none"},
      {"negative, away from zero", 1.0, -2.05 * in, -1.95 * in, kAllEdges, "-192", "-192", "none"},
      {"on zero", 1.0, 0, 0.5 * in, kAllEdges | TDW_KoltSnapLines::kExact, "0", "none", "none"},
      {"a quarter inch step", 0.25, 0.26 * in, 0.74 * in, kAllEdges, "24", "72", "none"},
      {"exact: just off a line", 1.0, 2.01 * in, 5.5 * in, kAllEdges | TDW_KoltSnapLines::kExact, "none",
       "none", "none"},
      {"the right edge when the left does not snap", 1.0, 2.5 * in, 5.5 * in, kAllEdges, "none", "none",
       "384"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_KoltSnapLines::SetGridStep(c.step);
    // One inch and a half wide and tall: right at left + 1.5 in, bottom at top + 1.5 in.
    const TDW_KoltSnapRect rect{c.left, c.top, c.left + 1.5 * in, c.top + 1.5 * in};
    TDW_KoltSnapResult result;
    Lines().FindSnaps(rect, c.flags, result);
    EXPECT_EQ(Where(result.leftEdge), c.gridLeft);
    EXPECT_EQ(Where(result.topEdge), c.gridTop);
    EXPECT_EQ(Where(result.rightEdge), c.gridRight);
    if (result.leftEdge != nullptr) {
      // The flag tells a grid line from an object line at the same place: the object's left edge
      // is at 0 as well.
      EXPECT_EQ(result.leftEdge->gridFlag, 1);
    }
  }
}

TEST_F(SnapLinesTest, NoUsableGridStepLeavesTheObjectLines) {
  Add(0, 0, 96, 96);
  Lines().CollectFromPage(page, false);
  TDW_KoltSnapLines::SetSnapToGrid(true);
  for (double step :
       {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(step);
    TDW_KoltSnapLines::SetGridStep(step);
    TDW_KoltSnapResult result;
    // SnapToGrid finds nothing with a zero, negative, NaN or infinite step, and FindSnaps then
    // falls back to the object lines. Each edge lies 3 units from 0 or 96, so all four snap.
    EXPECT_EQ(Lines().SnapToGrid({3, 3, 93, 93}, kAllEdges, result), 0);
    EXPECT_EQ(Lines().FindSnaps({3, 3, 93, 93}, kAllEdges, result), 4);
    ASSERT_NE(result.leftEdge, nullptr);
    EXPECT_EQ(result.leftEdge->gridFlag, 0);
  }
}

TEST_F(SnapLinesTest, GuidesSpanTheLineAndTheSelection) {
  Add(100, 20, 200, 80);
  CDW_KoltObject* moved = Add(100, 150, 180, 250);
  page->GetSelection().Add(moved, false, false);
  // Skipping the selection matters: the left edge of moved is itself at 100 and would otherwise
  // give a line of its own to snap to.
  Lines().CollectFromPage(page, true);

  TDW_KoltSnapResult result;
  ASSERT_EQ(
      Lines().FindSnaps({100, 150, 180, 250}, TDW_KoltSnapLines::kLeft | TDW_KoltSnapLines::kExact, result),
      1);
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(300, 300, CDW_DrawContext::kKindImage));
  context.FillAll(0x00FFFFFF);
  TDW_Rect guideRect;
  // The right and bottom of the rectangle lie one past the last unit, hence 101 and 251.
  EXPECT_EQ(Lines().DrawGuides(page->GetSelection(), result, &context, guideRect), 1);
  // From the line's top (20) to the selection's bottom (250), along x = 100.
  EXPECT_EQ(guideRect, (TDW_Rect{100, 20, 101, 251}));

  bool flipped = false;
  context.Flush();
  const unsigned char* pixels = context.GetPixels(flipped);
  const auto pixel = [&](int x, int y) { return pixels + y * context.GetStride() + x * 4; };
  // The one-pixel line at x = 100 falls on the columns 99 and 100: blue stays full there while
  // red drops, so the guide is blue.
  for (int y : {25, 120, 245}) {
    // The three heights fall in the object's span 20..80, in the gap below it, and in the
    // selection at 150..250, so the guide has to be unbroken.
    SCOPED_TRACE(y);
    EXPECT_EQ(pixel(99, y)[0], 255);
    EXPECT_EQ(pixel(100, y)[0], 255);
    EXPECT_LT(std::min(pixel(99, y)[2], pixel(100, y)[2]), 200);
  }
  EXPECT_EQ(pixel(150, 120)[2], 255);  // away from the guide: still white

  // A second guide grows the rectangle; nothing drawn without a context, nothing for an empty result.
  TDW_KoltSnapResult both = result;
  ASSERT_EQ(
      Lines().FindSnaps({120, 150, 200, 250}, TDW_KoltSnapLines::kRight | TDW_KoltSnapLines::kExact, result),
      1);
  // The copy was taken before the second search wrote to result, so it still holds the left guide.
  both.rightEdge = result.rightEdge;
  // Without a context the guides are still counted and the rectangle is still worked out: the line
  // at x = 200 extends it to 201.
  EXPECT_EQ(Lines().DrawGuides(page->GetSelection(), both, nullptr, guideRect), 2);
  EXPECT_EQ(guideRect, (TDW_Rect{100, 20, 201, 251}));
  EXPECT_EQ(Lines().DrawGuides(page->GetSelection(), TDW_KoltSnapResult(), &context, guideRect), 0);
}
