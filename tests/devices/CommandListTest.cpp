// The command builder and the cut path filling: filters, flattening, pierce points, marks, mirror.
#include <gtest/gtest.h>

#include <cmath>

#include "devices/drivers/CDW_KoltHpglCommandBuilder.h"
#include "devices/drivers/CDW_KoltHpglCommandCutLineStart.h"
#include "devices/drivers/CDW_KoltHpglCommandCutPath.h"
#include "devices/drivers/TDW_CutToolParams.h"

namespace {

class CommandList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tool parameters are shared by the whole process, so each test starts from a reset and
    // leaves one behind. tool0 is set after Reset so that the reset cannot replace it.
    TDW_CutToolParams::Shared().Reset();
    TDW_CutToolParams::Shared().tool0 = TDW_CutToolSet{0, 0, false, false};
  }
  void TearDown() override { TDW_CutToolParams::Shared().Reset(); }
};

TEST_F(CommandList, TinyLineWidensBoundsButAddsNothing) {
  CDW_KoltHpglCommandBuilder builder;
  // Neither axis moves by more than 1, so no path is started, yet the bounds still take in the end
  // point.
  builder.LineTo(0, 0, 0.6, 0.9);
  EXPECT_EQ(builder.path, nullptr);
  EXPECT_DOUBLE_EQ(builder.GetBounds()[2], 0.6);
  EXPECT_DOUBLE_EQ(builder.GetBounds()[3], 0.9);
  builder.BeginPierce();
  // The same short line now does create a path, because a pierce is pending and needs a start
  // point to attach to.
  builder.LineTo(0, 0, 0.6, 0.9);
  ASSERT_NE(builder.path, nullptr);
  EXPECT_EQ(builder.path->inputPoints.size(), 1u);
  EXPECT_EQ(builder.path->pierce, 1);
}

TEST_F(CommandList, PathWithOnePointIsDestroyedAndResetClearsAll) {
  CDW_KoltHpglCommandBuilder builder;
  builder.BeginPierce();
  builder.LineTo(5, 5, 5, 5);
  builder.EndPath(false);
  EXPECT_EQ(builder.GetCommandCount(), 1);  // only the pierce command
  builder.Mirror(false, false);
  builder.Reset();
  EXPECT_EQ(builder.GetCommandCount(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(builder.GetBounds()[i], 0);
}

TEST_F(CommandList, SegmentFilterComparesTheSegmentsOwnEnds) {
  struct Case {
    double x1, y1;
    size_t points;
  } cases[] = {{1, 1, 1}, {1.5, 0, 2}, {0, -1.5, 2}, {0.5, 1, 1}};
  // A segment counts once either axis moves by more than 1. The test is per axis and not by
  // distance: (1, 1) is about 1.41 long and is still dropped, while (1.5, 0) is kept.
  for (const Case& c : cases) {
    CDW_KoltHpglCommandCutPath path;
    path.AddSegment(0, 0, c.x1, c.y1);
    EXPECT_EQ(path.inputPoints.size(), c.points) << c.x1 << "," << c.y1;
  }
  CDW_KoltHpglCommandCutPath path;
  TDW_CutPoint* start = path.AddSegment(0, 0, 1, 1);
  ASSERT_EQ(path.inputPoints.size(), 1u);
  EXPECT_EQ(start, path.inputPoints[0].get());
  // Moves 2 along x between its own ends, so it is kept although the segment before it was
  // dropped.
  TDW_CutPoint* end = path.AddSegment(1, 1, 3, 1);
  ASSERT_EQ(path.inputPoints.size(), 2u);
  EXPECT_EQ(end->x, 3);
}

TEST_F(CommandList, CurveFlatteningStepCount) {
  // The step count does not simply grow with length: 310 takes fewer steps than 290. The two rows
  // hold both sides of that change.
  struct Case {
    double length;
    size_t steps;
  } cases[] = {{290, 9}, {310, 7}, {50, 3}};
  for (const Case& c : cases) {
    CDW_KoltHpglCommandCutPath path;
    double l = c.length;
    // Control points at thirds of a straight line make the curve exactly l long, and n steps leave
    // n + 1 points.
    path.AddCurve(0, 0, l / 3, 0, 2 * l / 3, 0, l, 0);
    EXPECT_EQ(path.inputPoints.size(), c.steps + 1) << c.length;
    EXPECT_NEAR(path.inputPoints.back()->x, l, 1e-3);
  }
  CDW_KoltHpglCommandCutPath tiny;
  TDW_CutPoint* first = tiny.AddCurve(0, 0, 0.5, 0.5, 0.5, 0.2, 0.9, 0.9);
  ASSERT_EQ(tiny.inputPoints.size(), 1u);
  EXPECT_EQ(first, tiny.inputPoints[0].get());
}

TEST_F(CommandList, DirectionsAndSwivelArcs) {
  CDW_KoltHpglCommandCutPath path;
  path.AddSegment(0, 0, 0, 0);
  EXPECT_EQ(path.LastInputDirection(), 0);
  path.AddSegment(0, 0, 0, -50);
  EXPECT_DOUBLE_EQ(path.LastInputDirection(), 270);
  // Dividing by 57.2957..., the degrees in one radian, turns degrees into radians.
  auto polar = [](double deg) {
    return TDW_CutPoint(10 * std::cos(deg / 57.29577951308232), 10 * std::sin(deg / 57.29577951308232));
  };
  struct Case {
    double from, to;
    size_t points;
  } cases[] = {{-10, 10, 2}, {170, -170, 2}, {30, 30, 1}, {0, 90, 6}, {90, 0, 6}};
  // The arc takes the short way round: from 170 to -170 it sweeps 20 degrees across 180 and needs
  // two points, like -10 to 10. Equal ends leave a single point.
  for (const Case& c : cases) {
    CDW_KoltHpglCommandCutLineStart arc;
    arc.Build(polar(c.from), polar(c.to), TDW_CutPoint(0, 0), 10);
    EXPECT_EQ(arc.outputPoints.size(), c.points) << c.from << " -> " << c.to;
    EXPECT_NEAR(arc.outputPoints.back()->x, polar(c.to).x, 1e-9);
  }
}

TEST_F(CommandList, StartCutLeadIn) {
  CDW_KoltHpglCommandStartCut far(0, 0, 25, 0, 0);
  ASSERT_EQ(far.leadIn.size(), 5u);
  // The lead-in advances by 10, passes the end at 25 to reach 30, then comes back to 25.
  const double want[] = {0, 10, 20, 30, 25};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(far.leadIn[i]->x, want[i]);
  CDW_KoltHpglCommandStartCut near(0, 0, 10, 0, 0);
  ASSERT_EQ(near.leadIn.size(), 3u);
  EXPECT_DOUBLE_EQ(near.leadIn[2]->x, 10);
}

TEST_F(CommandList, MarkPassStartAndMirror) {
  CDW_KoltHpglCommandBuilder builder;
  // There is no path yet, so there is no point to mark.
  EXPECT_FALSE(builder.MarkPassStart(1));
  builder.MoveTo(0, 7.9);
  builder.LineTo(0, 7.9, 100, -7.9);
  EXPECT_TRUE(builder.MarkPassStart(1));
  EXPECT_EQ(builder.path->inputPoints[0]->mark, 1);
  builder.EndPath(false);
  builder.MirrorAbout(false, true, 50, 0);
  // Index 0 holds the command from MoveTo, so the path comes second and the cast depends on that
  // order.
  auto* path = static_cast<CDW_KoltHpglCommandCutPath*>(builder.list.GetAt(1));
  // Mirrored about x = 50, 0 becomes 2 * 50 - 0 = 100.
  EXPECT_EQ(path->outputPoints[0]->x, 100);
  EXPECT_EQ(path->outputPoints[0]->y, 7);   // truncated although only x flips
  // Truncation goes towards zero: -7.9 becomes -7, where rounding down would give -8.
  EXPECT_EQ(path->outputPoints[1]->y, -7);
  EXPECT_EQ(path->inputPoints[0]->y, 7.9);  // input untouched
}

}  // namespace
