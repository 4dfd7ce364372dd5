// Overcut, drag-knife compensation, closed-path restarts and swivel arcs of the command list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "devices/drivers/CDW_KoltHpglCommandBuilder.h"
#include "devices/drivers/CDW_KoltHpglCommandCutLineStart.h"
#include "devices/drivers/CDW_KoltHpglCommandCutPath.h"
#include "devices/drivers/CutAngles.h"
#include "devices/drivers/TDW_CutToolParams.h"

namespace {

// Checks the points and commands that result when paths are appended to a command list or drawn
// through the builder. A test sets the shared tool parameters, appends its path and then reads
// outputPoints, so the parameters have to be in place before the append. The list also carries a
// blade direction from one path to the next, which decides where a closed path starts and whether
// a swivel arc precedes a path, so the order of the commands matters.
struct Pt {
  double x, y;
};

class BladeComp : public ::testing::Test {
 protected:
  // The parameters are one shared object, so they are reset on both sides of a test; otherwise one
  // test's offset or overcut would leak into the next.
  void SetUp() override { TDW_CutToolParams::Shared().Reset(); }
  void TearDown() override { TDW_CutToolParams::Shared().Reset(); }

  static void SetTool(double offset, bool compensation, double overcut, bool overcutOn, int style) {
    TDW_CutToolParams& p = TDW_CutToolParams::Shared();
    // The set is filled by position, and its order differs from this function's arguments: overcut
    // length comes before the compensation switch. Only tool0 is changed; tool1 keeps its reset
    // values.
    p.tool0 = TDW_CutToolSet{offset, overcut, compensation, overcutOn};
    p.OvercutStyle = style;
  }

  // N points give N-1 segments, so fewer than two give an empty path. The closed argument only
  // sets the flag: the caller must repeat the first point at the end to get the closing side.
  static CDW_KoltHpglCommandCutPath* MakePath(const std::vector<Pt>& points, bool closed) {
    auto* path = new CDW_KoltHpglCommandCutPath();
    for (size_t i = 1; i < points.size(); ++i)
      path->AddSegment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    path->closed = closed ? 1 : 0;
    return path;
  }

  static void ExpectPoints(const TDW_CutPointList& got, const std::vector<Pt>& want) {
    // Stops this helper before the loop can index past the shorter list; the calling test still
    // goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i]->x, want[i].x, 1e-6) << "point " << i;
      EXPECT_NEAR(got[i]->y, want[i].y, 1e-6) << "point " << i;
    }
  }
};

TEST_F(BladeComp, CornerGetsArcAboutTheTrueCorner) {
  SetTool(28, true, 0, false, 0);
  TDW_HpglCommandList list;
  auto* path = MakePath({{0, 0}, {100, 0}, {100, 100}}, false);
  list.Append(path);
  std::vector<Pt> want = {{28, 0}, {128, 0}};
  // The arc advances in steps of 22 degrees and ends with a shorter one, 88 to 90, to land exactly
  // on the new direction. Its ends repeat the neighbouring points (128, 0) and (100, 28), so ten
  // points are expected.
  for (double h : {0.0, 22.0, 44.0, 66.0, 88.0, 90.0}) {
    want.push_back({100 + 28 * std::cos(h / kolt_cut::kDegreesPerRadian), 28 * std::sin(h / kolt_cut::kDegreesPerRadian)});
  }
  want.push_back({100, 28});
  want.push_back({100, 128});
  ExpectPoints(path->outputPoints, want);
}

TEST_F(BladeComp, GentleBendsArePushedForwardWithoutArcs) {
  SetTool(28, true, 0, false, 0);
  TDW_HpglCommandList list;
  // Turns of 20 degrees; the last segment is shorter than 10 units.
  double a1 = 20 / kolt_cut::kDegreesPerRadian;
  Pt p2{100 + 100 * std::cos(a1), 100 * std::sin(a1)};
  double a2 = 40 / kolt_cut::kDegreesPerRadian;
  Pt p3{p2.x + 5 * std::cos(a2), p2.y + 5 * std::sin(a2)};
  auto* path = MakePath({{0, 0}, {100, 0}, p2, p3}, false);
  list.Append(path);
  // Each point moves 28 along the segment arriving at it, the first along the one leaving it. The
  // last moves 32, four more than the offset, because its segment is only 5 long.
  ExpectPoints(path->outputPoints, {{28, 0},
                                    {128, 0},
                                    {p2.x + 28 * std::cos(a1), p2.y + 28 * std::sin(a1)},
                                    {p3.x + 32 * std::cos(a2), p3.y + 32 * std::sin(a2)}});
}

TEST_F(BladeComp, TurnAcrossTheHalfCircleIsAGentleBend) {
  // Directions 179 and -179 differ by 2 degrees, not 358: no arc.
  SetTool(10, true, 0, false, 0);
  double a = 179 / kolt_cut::kDegreesPerRadian;
  double b = -179 / kolt_cut::kDegreesPerRadian;
  Pt p1{100 * std::cos(a), 100 * std::sin(a)};
  Pt p2{p1.x + 100 * std::cos(b), p1.y + 100 * std::sin(b)};
  TDW_HpglCommandList list;
  auto* path = MakePath({{0, 0}, p1, p2}, false);
  list.Append(path);
  // One output point per input point; an arc would add more.
  EXPECT_EQ(path->outputPoints.size(), 3u);
}

TEST_F(BladeComp, OvercutStyles) {
  struct Case {
    const char* name;
    int style;
    double length;
    bool closed;
    std::vector<Pt> in;
    std::vector<Pt> out;
  };
  std::vector<Pt> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  // Style 1 lengthens both ends in a straight line, while style 0 runs on over the start of a
  // closed path. A length of 150 uses up the 100-unit first side and then 50 of the second, ending
  // at (100, 50).
  std::vector<Case> cases = {
      {"style 1 open", 1, 56, false, {{0, 0}, {100, 0}}, {{-56, 0}, {0, 0}, {100, 0}, {156, 0}}},
      {"style 0 open untouched", 0, 56, false, {{0, 0}, {100, 0}}, {{0, 0}, {100, 0}}},
      {"style 0 closed 56", 0, 56, true, square, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {56, 0}}},
      {"style 0 closed 100", 0, 100, true, square, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {100, 0}}},
      {"style 0 closed 150", 0, 150, true, square,
       {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {100, 0}, {100, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTool(0, false, c.length, true, c.style);
    TDW_HpglCommandList list;
    list.bladeStart = TDW_CutPoint(0, 0);  // blade direction 0: the square keeps its start
    // The direction is given by two points. Left at a new list's 90 degrees, the square would
    // restart at (100, 0) and the expected points would not match.
    list.bladeEnd = TDW_CutPoint(1, 0);
    auto* path = MakePath(c.in, c.closed);
    list.Append(path);
    ExpectPoints(path->outputPoints, c.out);
  }
}

TEST_F(BladeComp, ClosedSquareRestartsAlongTheBlade) {
  SetTool(0, false, 0, false, 0);
  TDW_HpglCommandList list;  // initial blade direction 90
  auto* path = MakePath({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, true);
  path->inputPoints[2]->flags = TDW_CutPoint::kPassMark;
  list.Append(path);
  // The side from (100, 0) to (100, 100) runs at 90 degrees like the blade, so it becomes the
  // first, and the new start is repeated at the end to close the square.
  ExpectPoints(path->outputPoints, {{100, 0}, {100, 100}, {0, 100}, {0, 0}, {100, 0}});
  // The mark stays at index 2, renumbered 1.
  EXPECT_EQ(path->inputPoints[2]->flags & 1, 1);
  EXPECT_EQ(path->inputPoints[2]->mark, 1);
  EXPECT_EQ(path->inputPoints[1]->flags & 1, 0);
}

TEST_F(BladeComp, RotationComparesWrappedAngles) {
  // Blade direction 359 against a first segment at 1 degree: within 5, the start stays.
  CDW_KoltHpglCommandCutPath path;
  double a = 1 / kolt_cut::kDegreesPerRadian;
  path.AddSegment(0, 0, 100 * std::cos(a), 100 * std::sin(a));
  path.AddSegment(100 * std::cos(a), 100 * std::sin(a), 50, 80);
  path.AddSegment(50, 80, 0, 0);
  // Taken as plain numbers, 359 and 1 are 358 apart; wrapped, they are 2 apart.
  path.RotateClosedStart(359);
  EXPECT_EQ(path.inputPoints[0]->x, 0);
  EXPECT_EQ(path.inputPoints[0]->y, 0);
}

TEST_F(BladeComp, PiercePathIsNeitherOvercutNorCompensated) {
  // Compensation and style 1 overcut are both on, so an ordinary cut path would be altered here.
  // The repeated pierce point must survive too.
  SetTool(28, true, 56, true, 1);
  TDW_HpglCommandList list;
  auto* path = new CDW_KoltHpglCommandCutPath();
  path->AddPiercePoint(10, 10);
  path->AddPiercePoint(10, 10);
  path->AddPiercePoint(50, 10);
  list.Append(path);
  ExpectPoints(path->outputPoints, {{10, 10}, {10, 10}, {50, 10}});
}

TEST_F(BladeComp, FirstPathGetsMoveLaterPathsSwivelArc) {
  SetTool(28, true, 0, false, 0);
  CDW_KoltHpglCommandBuilder builder;
  builder.MoveTo(0, 0);
  builder.LineTo(0, 0, 100, 0);
  builder.EndPath(false);
  // Move, inserted Move, path
  ASSERT_EQ(builder.GetCommandCount(), 3);
  auto* firstMove = static_cast<CDW_KoltHpglCommandMove*>(builder.list.GetAt(0));
  // The move is corrected once the path is known: 0 plus the offset of 28 along the path's
  // direction.
  EXPECT_EQ(firstMove->x, 28);
  EXPECT_EQ(builder.list.GetAt(1)->GetType(), CDW_KoltHpglCommand::kMove);
  // Second path at 90 degrees to the blade: an arc is inserted before it.
  builder.MoveTo(200, 0);
  builder.LineTo(200, 0, 200, 100);
  builder.EndPath(false);
  ASSERT_EQ(builder.GetCommandCount(), 6);
  // The type is asserted before the cast because static_cast checks nothing at run time.
  ASSERT_EQ(builder.list.GetAt(4)->GetType(), CDW_KoltHpglCommand::kCutLineStart);
  auto* arc = static_cast<CDW_KoltHpglCommandCutLineStart*>(builder.list.GetAt(4));
  EXPECT_NEAR(arc->centre.x, 200, 1e-9);
  EXPECT_NEAR(arc->centre.y, 0, 1e-9);
  EXPECT_NEAR(arc->outputPoints.front()->x, 228, 1e-9);  // blade down with the old orientation
  EXPECT_NEAR(arc->outputPoints.back()->y, 28, 1e-9);    // swung to the path's direction
  // A path at 359 degrees turns the blade (arc); the next one at 1 degree differs by 2 wrapped
  // degrees and gets none.
  double down = -1 / kolt_cut::kDegreesPerRadian;
  double up = 1 / kolt_cut::kDegreesPerRadian;
  builder.MoveTo(300, 0);
  builder.LineTo(300, 0, 300 + 100 * std::cos(down), 100 * std::sin(down));
  builder.EndPath(false);
  // Move, arc and path add three commands; the next path adds only two.
  EXPECT_EQ(builder.GetCommandCount(), 9);
  builder.MoveTo(500, 0);
  builder.LineTo(500, 0, 500 + 100 * std::cos(up), 100 * std::sin(up));
  builder.EndPath(false);
  EXPECT_EQ(builder.GetCommandCount(), 11);
}

TEST_F(BladeComp, WithoutCompensationMovesKeepTheirTarget) {
  SetTool(28, false, 0, false, 0);
  CDW_KoltHpglCommandBuilder builder;
  builder.MoveTo(5, 5);
  builder.LineTo(5, 5, 100, 5);
  builder.EndPath(false);
  // Neither an extra move nor an arc is inserted, although the offset is still 28.
  ASSERT_EQ(builder.GetCommandCount(), 2);
  EXPECT_EQ(static_cast<CDW_KoltHpglCommandMove*>(builder.list.GetAt(0))->x, 5);
}

TEST_F(BladeComp, ToolOneUsesTheSecondSet) {
  SetTool(0, false, 0, false, 0);
  TDW_CutToolParams::Shared().tool1 = TDW_CutToolSet{10, 0, true, false};
  TDW_HpglCommandList list;
  list.Append(new CDW_KoltHpglCommandToolIndex(1));
  auto* path = MakePath({{0, 0}, {100, 0}}, false);
  list.Append(path);
  ExpectPoints(path->outputPoints, {{10, 0}, {110, 0}});
  list.Append(new CDW_KoltHpglCommandToolIndex(2));
  auto* plain = MakePath({{0, 0}, {100, 0}}, false);
  list.Append(plain);
  ExpectPoints(plain->outputPoints, {{0, 0}, {100, 0}});
}

}  // namespace
