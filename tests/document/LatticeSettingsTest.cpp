// TDW_LatticeSettings: defaults, copies and comparison, the bars of each family (counts, places,
// the working area and its turns) and damaged records that must build nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_LatticeSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

constexpr double kInch = 96.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct LatticeBox {
  double left, top, right, bottom;
};

// The box of a contour's anchor points, in internal units.
LatticeBox BoxOf(const CDW_KoltPath& contour) {
  LatticeBox box{1e300, 1e300, -1e300, -1e300};
  for (const CDW_KoltPathNode* node : contour.nodes) {
    box.left = std::min(box.left, node->x);
    box.top = std::min(box.top, node->y);
    box.right = std::max(box.right, node->x);
    box.bottom = std::max(box.bottom, node->y);
  }
  return box;
}

TDW_LatticeSettings Lattice(double width, double gap, double angle, double rotation, std::int32_t lines) {
  TDW_LatticeSettings s;
  s.lineWidth = width;
  s.gap = gap;
  s.angle = angle;
  s.rotation = rotation;
  s.lines = lines;
  return s;
}

TEST(LatticeSettings, DefaultsCopiesAndDiffers) {
  const TDW_LatticeSettings defaults;
  EXPECT_EQ(0.1, defaults.lineWidth);
  EXPECT_EQ(0.3, defaults.gap);
  EXPECT_EQ(30.0, defaults.angle);
  EXPECT_EQ(0.0, defaults.rotation);
  EXPECT_FALSE(defaults.inverse);
  EXPECT_EQ(3, defaults.lines);

  struct Case {
    const char* name;
    void (*change)(TDW_LatticeSettings&);
  };
  const Case cases[] = {
      {"width", [](TDW_LatticeSettings& s) { s.lineWidth = 0.2; }},
      {"gap", [](TDW_LatticeSettings& s) { s.gap = 0.31; }},
      {"angle", [](TDW_LatticeSettings& s) { s.angle = 30.0000001; }},
      {"rotation", [](TDW_LatticeSettings& s) { s.rotation = -5; }},
      {"inverse", [](TDW_LatticeSettings& s) { s.inverse = true; }},
      {"lines", [](TDW_LatticeSettings& s) { s.lines = 1; }},
  };
  for (const Case& c : cases) {
    TDW_LatticeSettings changed;
    c.change(changed);
    EXPECT_TRUE(changed.Differs(defaults)) << c.name;
    EXPECT_TRUE(defaults.IsDifferent(changed)) << c.name;
    TDW_LatticeSettings copy;
    copy.CopyFrom(changed);
    EXPECT_FALSE(copy.Differs(changed)) << c.name;
    std::unique_ptr<TDW_ObjectRecord> record(changed.Copy());
    ASSERT_NE(nullptr, AsLatticeSettings(record.get())) << c.name;
    EXPECT_FALSE(record->IsDifferent(changed)) << c.name;
  }
  EXPECT_FALSE(TDW_LatticeSettings().Differs(defaults));
}

// A record of another kind is never equal to lattice settings.
class LatticeOtherRecord : public TDW_ObjectRecord {
 public:
  TDW_ObjectRecord* Copy() const override { return new LatticeOtherRecord; }
  bool IsDifferent(const TDW_ObjectRecord&) const override { return true; }
};

TEST(LatticeSettings, OtherRecordsDifferAndAreNoLattice) {
  const LatticeOtherRecord other;
  EXPECT_TRUE(TDW_LatticeSettings().IsDifferent(other));
  EXPECT_EQ(nullptr, AsLatticeSettings(&other));
  EXPECT_EQ(nullptr, AsLatticeSettings(nullptr));
}

// Angle 0 and rotation 0: no enlargement; 1 / 0.4 + 1 gives 3 bars at 0, 0.4 and 0.8 inch, each a
// closed rectangle of the bar width over the whole height, started at its top-left corner.
TEST(LatticeSettings, StraightColumnsAndRowsOnAnInchSquare) {
  for (const bool columns : {true, false}) {
    const TDW_LatticeSettings s = Lattice(0.1, 0.3, 0, 0, columns ? 2 : 1);
    std::unique_ptr<CDW_KoltObjectShape> bars(columns ? s.BuildColumns(2, 3, 1, 1) : s.BuildRows(2, 3, 1, 1));
    ASSERT_NE(nullptr, bars) << columns;
    const CDW_KoltPathList* list = bars->GetPathList();
    ASSERT_EQ(3, list->PathCount()) << columns;
    for (int i = 0; i < 3; ++i) {
      const CDW_KoltPath* bar = list->PathAt(i);
      EXPECT_NE(0, bar->closed);
      const LatticeBox box = BoxOf(*bar);
      const double along = (columns ? 2 : 3) + 0.4 * i;
      EXPECT_NEAR(along * kInch, columns ? box.left : box.top, 1e-9) << columns << " bar " << i;
      EXPECT_NEAR((along + 0.1) * kInch, columns ? box.right : box.bottom, 1e-9) << columns << " bar " << i;
      EXPECT_NEAR((columns ? 3 : 2) * kInch, columns ? box.top : box.left, 1e-9);
      EXPECT_NEAR((columns ? 4 : 3) * kInch, columns ? box.bottom : box.right, 1e-9);
      EXPECT_NEAR(box.left, bar->nodes.front()->x, 1e-9);
      EXPECT_NEAR(box.top, bar->nodes.front()->y, 1e-9);
    }
    double rx = 0, ry = 0;
    bars->GetReferencePoint(rx, ry);
    EXPECT_NEAR(2.5, rx, 1e-12);
    EXPECT_NEAR(3.5, ry, 1e-12);
  }
}

TEST(LatticeSettings, FamiliesFollowTheLineBits) {
  struct Case {
    std::int32_t lines;
    bool columns, rows;
  };
  for (const Case& c :
       {Case{0, false, false}, Case{1, false, true}, Case{2, true, false}, Case{3, true, true}}) {
    const TDW_LatticeSettings s = Lattice(0.1, 0.3, 0, 0, c.lines);
    std::unique_ptr<CDW_KoltObjectShape> columns(s.BuildColumns(0, 0, 1, 1)), rows(s.BuildRows(0, 0, 1, 1));
    EXPECT_EQ(c.columns, columns != nullptr) << c.lines;
    EXPECT_EQ(c.rows, rows != nullptr) << c.lines;
  }
}

// A turned lattice works on the rectangle grown right and down by twice its diagonal; columns
// turn by the angle and then the rotation, rows by the rotation only, about the area's centre.
TEST(LatticeSettings, TurnedBarsCoverTheGrownArea) {
  struct Case {
    const char* name;
    double angle, rotation;
    bool columns;
    bool barsLieFlat;  // the turned bars run left to right
  };
  const Case cases[] = {
      {"columns turned a quarter by the angle", 90, 0, true, true},
      {"columns turned by angle and rotation", 30, 60, true, true},
      {"rows turned a quarter by the rotation", 0, 90, false, false},
      {"rows ignore the angle", 90, 0, false, true},
      {"a half turn keeps columns upright", 120, 60, true, false},
  };
  const double grown = 1 + 2 * static_cast<double>(std::sqrt(2.0f));
  const int expectedBars = static_cast<int>(std::floor(grown / 0.4)) + 1;
  for (const Case& c : cases) {
    const TDW_LatticeSettings s = Lattice(0.1, 0.3, c.angle, c.rotation, 3);
    std::unique_ptr<CDW_KoltObjectShape> bars(c.columns ? s.BuildColumns(0, 0, 1, 1)
                                                        : s.BuildRows(0, 0, 1, 1));
    ASSERT_NE(nullptr, bars) << c.name;
    ASSERT_EQ(expectedBars, bars->GetPathList()->PathCount()) << c.name;
    double rx = 0, ry = 0;
    bars->GetReferencePoint(rx, ry);
    EXPECT_NEAR(grown / 2, rx, 1e-6) << c.name;
    EXPECT_NEAR(grown / 2, ry, 1e-6) << c.name;
    for (const CDW_KoltPath* bar : bars->GetPathList()->paths) {
      const LatticeBox box = BoxOf(*bar);
      const double across = c.barsLieFlat ? box.bottom - box.top : box.right - box.left;
      const double along = c.barsLieFlat ? box.right - box.left : box.bottom - box.top;
      EXPECT_NEAR(0.1 * kInch, across, 1e-6) << c.name;
      EXPECT_NEAR(grown * kInch, along, 1e-6) << c.name;
      // Every bar stays inside the working area turned about its centre.
      for (const CDW_KoltPathNode* node : bar->nodes)
        EXPECT_LE(std::hypot(node->x - rx * kInch, node->y - ry * kInch), grown * kInch) << c.name;
    }
  }
}

// Damaged project files: no bars at all, whatever the record asks for.
TEST(LatticeSettings, DamagedRecordsBuildNothing) {
  struct Case {
    const char* name;
    TDW_LatticeSettings settings;
    double width, height;
  };
  const Case cases[] = {
      {"NaN width", Lattice(kNaN, 0.3, 0, 0, 3), 1, 1},
      {"infinite width", Lattice(kInf, 0.3, 0, 0, 3), 1, 1},
      {"NaN gap", Lattice(0.1, kNaN, 0, 0, 3), 1, 1},
      {"infinite gap", Lattice(0.1, -kInf, 0, 0, 3), 1, 1},
      {"period 0", Lattice(0, 0, 0, 0, 3), 1, 1},
      {"negative period", Lattice(0.1, -0.2, 0, 0, 3), 1, 1},
      {"widths that cancel", Lattice(1e300, -1e300, 0, 0, 3), 1, 1},
      {"NaN angle", Lattice(0.1, 0.3, kNaN, 0, 3), 1, 1},
      {"infinite rotation", Lattice(0.1, 0.3, 0, kInf, 3), 1, 1},
      {"bars closer than the grid", Lattice(1e-9, 1e-9, 0, 0, 3), 1, 1},
      {"a million bars on a big object", Lattice(0.1, 0.3, 0, 0, 3), 400000, 400000},
      {"a NaN object size", Lattice(0.1, 0.3, 0, 0, 3), kNaN, 1},
      {"an infinite object size", Lattice(0.1, 0.3, 30, 0, 3), kInf, 1},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CDW_KoltObjectShape> columns(c.settings.BuildColumns(0, 0, c.width, c.height));
    std::unique_ptr<CDW_KoltObjectShape> rows(c.settings.BuildRows(0, 0, c.width, c.height));
    EXPECT_EQ(nullptr, columns) << c.name;
    EXPECT_EQ(nullptr, rows) << c.name;
  }
}

TEST(LatticeSettings, TheBarBoundGrowsWithTheExtent) {
  // Widths that add up exactly: a period of 1/512 inch.
  const TDW_LatticeSettings s = Lattice(1.0 / 1024, 1.0 / 1024, 0, 0, 3);
  // An inch holds 9601 grid steps: the 513 bars asked fit.
  EXPECT_EQ(513, s.BarCount(1));
  // A hundredth of an inch holds 97 steps: the 6 bars asked fit.
  EXPECT_EQ(6, s.BarCount(0.01));
  // 51201 bars pass the cap of one family.
  EXPECT_EQ(-1, s.BarCount(100));
  // 501 bars are more than a hundredth of an inch holds.
  EXPECT_EQ(-1, Lattice(1e-5, 1e-5, 0, 0, 3).BarCount(0.01));
  EXPECT_EQ(TDW_LatticeSettings::kMaxBarsPerFamily, TDW_LatticeSettings::MaxBars(1e6));
  EXPECT_EQ(1, TDW_LatticeSettings::MaxBars(0));
  EXPECT_EQ(0, TDW_LatticeSettings::MaxBars(kNaN));
  EXPECT_EQ(-1, s.BarCount(-1));
}

TEST(LatticeSettings, BuildOutlineNeedsTheRegisteredBuilder) {
  const TDW_ObjectServices saved = ObjectServices();
  ObjectServices().buildLattice = nullptr;
  CDW_KoltObjectShape shape;
  const double rect[4] = {0, 0, 96, 96};
  shape.GetPathList()->AddRect(rect);
  shape.GetPathList()->UpdateBounds();
  const TDW_LatticeSettings s;
  EXPECT_EQ(nullptr, s.BuildOutline(&shape));
  EXPECT_EQ(nullptr, s.BuildOutline(nullptr));
  ObjectServices() = saved;
}

}  // namespace
