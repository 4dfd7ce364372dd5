// Grid and rotated copies: where every copy lands, their names and grouping, and the lists and
// settings that make nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "designtools/TDW_DuplicateSettings.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

constexpr double kDupUnitsPerInch = 96.0;

// A rectangle given in inches.
std::unique_ptr<CDW_KoltObject> DupRect(double l, double t, double r, double b, const char* name) {
  auto shape = std::make_unique<CDW_KoltObjectShape>();
  // The path is in units, while the positions, sizes and gaps the tests compare are in inches.
  const double rect[4] = {l * kDupUnitsPerInch, t * kDupUnitsPerInch, r * kDupUnitsPerInch, b * kDupUnitsPerInch};
  shape->GetPathList()->AddRect(rect);
  // The bounds have to be brought up to date after the rectangle is added, since the tests read
  // positions and sizes from the shape.
  shape->UpdateBoundsFromPaths();
  shape->SetName(name);
  return shape;
}

// Keeps the sources alive in owners and offers the same objects as the raw pointers that the
// functions under test take. Both vectors have the same order.
struct DupOwned {
  std::vector<std::unique_ptr<CDW_KoltObject>> owners;
  std::vector<CDW_KoltObject*> list;
  void Add(std::unique_ptr<CDW_KoltObject> object) {
    // The raw pointer is taken first, because the move on the next line leaves object empty.
    list.push_back(object.get());
    owners.push_back(std::move(object));
  }
};

// The copies come back as raw pointers owned by the caller, so each test calls this once it has
// finished with a result.
void DupFree(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* object : out) delete object;
  out.clear();
}

std::string DupName(const CDW_KoltObject* object) { return object->GetName().GetText(); }

TEST(Duplicates, UnionBoundsCoverEveryObjectAndSkipNulls) {
  DupOwned sources;
  sources.Add(DupRect(1, 2, 3, 3, "a"));
  sources.Add(DupRect(-1, 4, 0, 6, "b"));
  std::vector<CDW_KoltObject*> list = {nullptr, sources.list[0], nullptr, sources.list[1]};
  double l = 0, t = 0, r = 0, b = 0;
  // The two rectangles share no area, and each supplies some of the sides: left -1 and bottom 6
  // come from "b", top 2 and right 3 from "a".
  ASSERT_TRUE(GetUnionBounds(list, l, t, r, b));
  EXPECT_DOUBLE_EQ(-1, l);
  EXPECT_DOUBLE_EQ(2, t);
  EXPECT_DOUBLE_EQ(3, r);
  EXPECT_DOUBLE_EQ(6, b);
  // An empty list and a list of nothing but nulls are refused in the same way.
  EXPECT_FALSE(GetUnionBounds({}, l, t, r, b));
  EXPECT_FALSE(GetUnionBounds({nullptr}, l, t, r, b));
}

// Copies are made row by row, column by column, and every object of the list in its order; each
// column moves by the union width plus the gap, each row by the union height plus the gap.
TEST(Duplicates, GridCopiesLandAtTheirCellsInOrder) {
  struct Case {
    const char* what;
    int rows, columns;
    double hGap, vGap;
  };
  // Negative gaps are allowed. With a union 1.5 high, the gap -1.5 makes a row step of 0, so both
  // rows land on the same place, and -100 sends each row 98.5 inches further up.
  const Case cases[] = {
      {"defaults", 1, 1, 0.2, 0.2},       {"two by three", 2, 3, 0.2, 0.2},  {"no gap", 3, 2, 0, 0},
      {"overlapping", 2, 2, -0.75, -1.5}, {"far apart", 1, 4, 100, 0},       {"one column", 5, 1, 0.3, -100},
  };
  DupOwned sources;
  sources.Add(DupRect(0.5, 1, 1.5, 2, "left"));   // the union: 0.5 ... 3 wide, 1 ... 2.5 high
  sources.Add(DupRect(2, 1.5, 3, 2.5, "right"));
  const double width = 2.5, height = 1.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_DuplicateSettings settings;
    settings.rows = c.rows;
    settings.columns = c.columns;
    settings.horizontalSpacing = c.hGap;
    settings.verticalSpacing = c.vGap;
    std::vector<CDW_KoltObject*> out;
    ASSERT_TRUE(MakeDuplicates(sources.list, out, settings));
    // The factor 2 is the number of sources: each cell holds a copy of both.
    ASSERT_EQ(std::size_t(c.rows * c.columns * 2), out.size());
    EXPECT_EQ(std::int64_t(out.size()), settings.CopyCount(2));
    // k runs through the result once while the loops go by row, column and source, so a copy made
    // in another order fails on its position or name.
    std::size_t k = 0;
    for (int r = 0; r < c.rows; ++r) {
      for (int col = 0; col < c.columns; ++col) {
        for (const CDW_KoltObject* source : sources.list) {
          const CDW_KoltObject* copy = out[k++];
          double sx, sy, x, y, sw, sh, w, h;
          source->GetPosition(sx, sy);
          source->GetSize(sw, sh);
          copy->GetPosition(x, y);
          copy->GetSize(w, h);
          // The step comes from the union, not from the object's own width: with a gap of 0.2,
          // "right" in column 1 lies at 2 + 2.7 = 4.7.
          EXPECT_NEAR(sx + col * (width + c.hGap), x, 1e-9) << "row " << r << " column " << col;
          EXPECT_NEAR(sy + r * (height + c.vGap), y, 1e-9) << "row " << r << " column " << col;
          EXPECT_NEAR(sw, w, 1e-9);
          EXPECT_NEAR(sh, h, 1e-9);
          EXPECT_EQ(DupName(source) + " <dup>", DupName(copy));
          // Without grouping the copies are loose objects, which is why they can be deleted one by
          // one.
          EXPECT_EQ(nullptr, copy->GetParent());
        }
      }
    }
    DupFree(out);
  }
  // The sources are read, never changed.
  EXPECT_EQ("left", DupName(sources.list[0]));
  double x, y;
  sources.list[1]->GetPosition(x, y);
  EXPECT_DOUBLE_EQ(2, x);
  EXPECT_DOUBLE_EQ(1.5, y);
}

TEST(Duplicates, TwoRowsThreeColumnsOfAnInchSquare) {
  DupOwned sources;
  // The name is empty, so the suffix with its leading space is all that the copies' names hold.
  sources.Add(DupRect(0, 0, 1, 1, ""));
  TDW_DuplicateSettings settings;
  settings.rows = 2;
  settings.columns = 3;
  std::vector<CDW_KoltObject*> out;
  ASSERT_TRUE(MakeDuplicates(sources.list, out, settings));
  ASSERT_EQ(6u, out.size());
  // The spacings keep their default 0.2, so each step is 1 + 0.2 = 1.2 inches in both directions,
  // and the three columns of the first row come before the second row.
  const double expected[6][2] = {{0, 0}, {1.2, 0}, {2.4, 0}, {0, 1.2}, {1.2, 1.2}, {2.4, 1.2}};
  for (std::size_t i = 0; i < 6; ++i) {
    double x, y;
    out[i]->GetPosition(x, y);
    EXPECT_NEAR(expected[i][0], x, 1e-9) << i;
    EXPECT_NEAR(expected[i][1], y, 1e-9) << i;
    EXPECT_EQ(" <dup>", DupName(out[i]));
  }
  DupFree(out);
}

TEST(Duplicates, GroupSettingGathersEveryCopyIntoOneNamedGroup) {
  DupOwned sources;
  sources.Add(DupRect(0, 0, 1, 1, "a"));
  auto nested = std::make_unique<CDW_KoltObjectGroup>();
  nested->SetName("g");
  // release gives up the pointer so that the group becomes the one owner of the child.
  nested->AddChild(DupRect(2, 0, 3, 1, "inner").release());
  sources.Add(std::move(nested));
  // Both ways of copying are set to three copies of the two sources, so the same checks for six
  // children serve both.
  for (bool rotated : {false, true}) {
    SCOPED_TRACE(rotated);
    std::vector<CDW_KoltObject*> out;
    if (rotated) {
      TDW_RotatedDuplicateSettings settings;
      settings.count = 3;
      settings.group = true;
      ASSERT_TRUE(MakeRotatedDuplicates(sources.list, out, settings));
    } else {
      TDW_DuplicateSettings settings;
      settings.rows = 3;
      settings.columns = 1;
      settings.group = true;
      ASSERT_TRUE(MakeDuplicates(sources.list, out, settings));
    }
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ("<duplicate>", DupName(out[0]));
    ASSERT_EQ(6, out[0]->GetChildCount());
    for (int i = 0; i < 6; ++i) {
      const CDW_KoltObject* copy = out[0]->GetChildren()[std::size_t(i)];
      EXPECT_EQ(out[0], copy->GetParent());
      // The copies of the two sources alternate within the group, so even places hold "a" and odd
      // ones "g".
      EXPECT_EQ(std::string(i % 2 == 0 ? "a" : "g") + " <dup>", DupName(copy));
    }
    // A copied group keeps its children, whose names stay.
    const CDW_KoltObject* groupCopy = out[0]->GetChildren()[1];
    ASSERT_EQ(1, groupCopy->GetChildCount());
    EXPECT_EQ("inner", DupName(groupCopy->GetChildren()[0]));
    DupFree(out);
  }
}

// Copy i turns by i steps about the pivot: x' = px + dx cos a + dy sin a, y' = py - dx sin a + dy cos a
// for the offset (dx, dy) of a point from the pivot (y grows downwards).
TEST(Duplicates, RotatedCopiesTurnAboutTheChosenPivot) {
  struct Case {
    const char* what;
    int count, custom, direction, hPivot, vPivot;
    double angle, offsetX, offsetY, step;
  };
  // With custom 0 the angle of 10 is ignored and the step is 360 / count, such as 72 for five
  // copies; with custom 1 the angle itself is the step. Direction 0 negates the step and direction
  // 1 keeps it.
  const Case cases[] = {
      {"four, even steps, negated", 4, 0, 0, 1, 1, 10, 0, 0, -90},
      {"four, even steps, kept", 4, 0, 1, 1, 1, 10, 0, 0, 90},
      {"custom angle", 3, 1, 0, 1, 1, 30, 0, 0, -30},
      {"top left corner", 2, 1, 1, 0, 0, 45, 0, 0, 45},
      {"bottom right corner", 5, 0, 0, 2, 2, 10, 0, 0, -72},
      {"offset pivot", 6, 0, 1, 1, 0, 10, 1.5, -2, 60},
  };
  DupOwned sources;
  sources.Add(DupRect(0, 0, 1, 1, "a"));  // the union: 0 ... 4 by 0 ... 1
  sources.Add(DupRect(3, 0, 4, 1, "b"));
  // Indexed by the pivot settings: 0 is the left or top of the union, 1 its middle and 2 its right
  // or bottom.
  const double pivotsX[3] = {0, 2, 4}, pivotsY[3] = {0, 0.5, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_RotatedDuplicateSettings settings;
    settings.count = c.count;
    settings.customAngle = c.custom;
    settings.angle = c.angle;
    settings.direction = c.direction;
    settings.horizontalPivot = c.hPivot;
    settings.verticalPivot = c.vPivot;
    settings.pivotOffsetX = c.offsetX;
    settings.pivotOffsetY = c.offsetY;
    EXPECT_DOUBLE_EQ(c.step, settings.StepAngle());
    // The offset is added to the chosen pivot in inches: the last case gives (2 + 1.5, 0 - 2) =
    // (3.5, -2), which lies outside the union.
    const double px = pivotsX[c.hPivot] + c.offsetX, py = pivotsY[c.vPivot] + c.offsetY;
    std::vector<CDW_KoltObject*> out;
    ASSERT_TRUE(MakeRotatedDuplicates(sources.list, out, settings));
    ASSERT_EQ(std::size_t(2 * c.count), out.size());
    for (int i = 0; i < c.count; ++i) {
      const double a = i * c.step * M_PI / 180;
      for (int s = 0; s < 2; ++s) {
        // The result is ordered copy by copy with both sources inside each, so copy 1 of "b" is at
        // index 3.
        const CDW_KoltObject* copy = out[std::size_t(2 * i + s)];
        double sx, sy, x, y;
        // Centres are compared because the corner of an upright bounding box does not follow the
        // turn, while the centre does.
        sources.list[std::size_t(s)]->GetCenter(sx, sy);
        copy->GetCenter(x, y);
        const double dx = sx - px, dy = sy - py;
        // In the first case "a" has its centre at (0.5, 0.5) and the pivot is (2, 0.5), so dx =
        // -1.5 and dy = 0. Copy 1 turns by -90 degrees and lands at (2, 0.5 - 1.5) = (2, -1),
        // straight above the pivot.
        EXPECT_NEAR(px + dx * std::cos(a) + dy * std::sin(a), x, 1e-6) << "copy " << i << " of " << s;
        EXPECT_NEAR(py - dx * std::sin(a) + dy * std::cos(a), y, 1e-6) << "copy " << i << " of " << s;
        EXPECT_EQ(DupName(sources.list[std::size_t(s)]) + " <dup>", DupName(copy));
      }
    }
    // Copy 0 is not turned at all.
    double x, y;
    // The first entry is the copy of "a", whose corner is at (0, 0), so this holds for whatever
    // pivot the case chose.
    out[0]->GetPosition(x, y);
    EXPECT_NEAR(0, x, 1e-9);
    EXPECT_NEAR(0, y, 1e-9);
    DupFree(out);
  }
}

TEST(Duplicates, SettingTheCustomAngleOffSpreadsTheCopiesEvenly) {
  TDW_RotatedDuplicateSettings settings;
  EXPECT_EQ(1, settings.count);
  EXPECT_DOUBLE_EQ(10, settings.angle);
  settings.count = 8;
  // Switching the custom angle on leaves the stored angle alone; switching it off replaces it with
  // 360 / 8 = 45.
  settings.SetCustomAngle(1);
  EXPECT_EQ(1, settings.customAngle);
  EXPECT_DOUBLE_EQ(10, settings.angle);
  settings.SetCustomAngle(0);
  EXPECT_DOUBLE_EQ(45, settings.angle);
  // A count of 0 has no even step to divide out, so the angle keeps its last value.
  settings.count = 0;
  settings.SetCustomAngle(0);
  EXPECT_DOUBLE_EQ(45, settings.angle);
}

TEST(Duplicates, RefusedListsAndSettingsMakeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  DupOwned sources;
  sources.Add(DupRect(0, 0, 1, 1, "a"));
  struct GridCase {
    const char* what;
    bool empty;
    int rows, columns;
    double hGap, vGap;
  };
  // The NaN and infinite gaps sit in different fields, so both spacings are checked. The case
  // called empty passes a list that holds one null.
  const GridCase grids[] = {{"empty list", true, 2, 2, 0.2, 0.2},  {"no rows", false, 0, 2, 0.2, 0.2},
                            {"negative columns", false, 2, -3, 0.2, 0.2}, {"NaN gap", false, 2, 2, nan, 0.2},
                            {"infinite gap", false, 2, 2, 0.2, -inf}};
  for (const GridCase& c : grids) {
    SCOPED_TRACE(c.what);
    TDW_DuplicateSettings settings;
    settings.rows = c.rows;
    settings.columns = c.columns;
    settings.horizontalSpacing = c.hGap;
    settings.verticalSpacing = c.vGap;
    // Grouping is on so that a refusal which left an empty group behind would show up in out.
    settings.group = true;
    std::vector<CDW_KoltObject*> out;
    EXPECT_FALSE(MakeDuplicates(c.empty ? std::vector<CDW_KoltObject*>{nullptr} : sources.list, out, settings));
    EXPECT_TRUE(out.empty());
  }
  struct TurnCase {
    const char* what;
    int count;
    double angle, offsetX;
  };
  const TurnCase turns[] = {{"no copies", 0, 10, 0}, {"NaN angle", 3, nan, 0}, {"infinite offset", 3, 10, inf}};
  for (const TurnCase& c : turns) {
    SCOPED_TRACE(c.what);
    TDW_RotatedDuplicateSettings settings;
    settings.count = c.count;
    // The custom angle has to be on, as otherwise the NaN in angle would not enter the step.
    settings.customAngle = 1;
    settings.angle = c.angle;
    settings.pivotOffsetX = c.offsetX;
    std::vector<CDW_KoltObject*> out;
    EXPECT_FALSE(MakeRotatedDuplicates(sources.list, out, settings));
    EXPECT_TRUE(out.empty());
  }
  std::vector<CDW_KoltObject*> out;
  // The default settings ask for one copy, so the empty list alone is the reason for the refusal.
  EXPECT_FALSE(MakeRotatedDuplicates({}, out, TDW_RotatedDuplicateSettings()));
}

TEST(Duplicates, CopyCountSaturatesInsteadOfOverflowing) {
  TDW_DuplicateSettings settings;
  settings.rows = 1000;
  settings.columns = 1000;
  EXPECT_EQ(1000000, settings.CopyCount(1));
  EXPECT_EQ(3000000, settings.CopyCount(3));
  EXPECT_EQ(0, settings.CopyCount(0));
  settings.rows = std::numeric_limits<std::int32_t>::max();
  settings.columns = std::numeric_limits<std::int32_t>::max();
  // The rows times the columns, just under 2^62, still fit in 64 bits; it is the factor 2^40 for
  // the sources that goes past the limit, and the count then stops at the largest value.
  EXPECT_EQ(std::numeric_limits<std::int64_t>::max(), settings.CopyCount(std::size_t(1) << 40));
  // The columns are still at their maximum, so a zero factor has to win over the saturation.
  settings.rows = 0;
  EXPECT_EQ(0, settings.CopyCount(5));
}

}  // namespace
