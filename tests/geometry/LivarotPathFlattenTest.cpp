// Flattening of the engine path: point counts, source data, polyline indexes, the step limit,
// arcs and splines, and hostile input.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/livarot/LivarotPath.h"

namespace {

using Cmd = LivarotPathCommand;

std::vector<LivarotPolylinePoint> FlattenTestPoints(const LivarotPath& path) {
  std::vector<LivarotPolylinePoint> out;
  for (int i = 0; i < path.PointCount(); ++i) out.push_back(path.Point(i));
  return out;
}

// Cubic from Bézier control points, in the tangent form the path takes.
void FlattenTestBezier(LivarotPath& path, double x0, double y0, double x1, double y1, double x2,
                  double y2, double x3, double y3) {
  path.AppendCubic(x3, y3, 3 * (x1 - x0), 3 * (y1 - y0), 3 * (x3 - x2), 3 * (y3 - y2));
}

void FlattenTestEvaluate(const double (&c)[8], double t, double& x, double& y) {
  const double r = 1 - t;
  const double b0 = r * r * r, b1 = 3 * t * r * r, b2 = 3 * t * t * r, b3 = t * t * t;
  x = b0 * c[0] + b1 * c[2] + b2 * c[4] + b3 * c[6];
  y = b0 * c[1] + b1 * c[3] + b2 * c[5] + b3 * c[7];
}

TEST(LivarotFlatten, EmptyAndFirstCommand) {
  LivarotPath empty;
  EXPECT_TRUE(empty.Flatten(0.1));
  EXPECT_EQ(empty.PointCount(), 0);

  LivarotPath path;
  path.AppendLine(3, 4);  // becomes a move
  path.AppendLine(5, 4);
  path.Flatten(0.1);
  ASSERT_EQ(path.PointCount(), 2);
  EXPECT_EQ(path.Point(0).kind, LivarotPolylinePoint::kStart);
  EXPECT_EQ(path.Point(0).x, 3);
  EXPECT_EQ(path.Point(1).kind, LivarotPolylinePoint::kOrdinary);
  // Flattening ended the sub-path: the next line starts a new one.
  EXPECT_EQ(path.StateFlags() & LivarotPath::kSubpathOpen, 0u);
  EXPECT_EQ(path.Command(0).count, 2);
  path.AppendLine(9, 9);
  EXPECT_EQ(path.Command(2).Kind(), Cmd::kMove);
}

TEST(LivarotFlatten, CubicCounts) {
  struct Case {
    const char* name;
    double c[8];
    double tolerance;
    int minInterior, maxInterior;
  };
  const Case cases[] = {
      {"tangents along the chord", {0, 0, 2, 0, 8, 0, 10, 0}, 0.001, 0, 0},
      {"tangents along the chord, coarse", {0, 0, 2, 0, 8, 0, 10, 0}, 5, 0, 0},
      {"gentle arch coarse", {0, 0, 3, 1, 7, 1, 10, 0}, 10, 0, 0},
      {"arch fine", {0, 0, 0, 50, 100, 50, 100, 0}, 0.01, 50, 255},
      {"depth bounds the output", {0, 0, 0, 5000, 5000, 5000, 5000, 0}, 1e-9, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LivarotPath path;
    path.AppendMove(c.c[0], c.c[1]);
    FlattenTestBezier(path, c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5], c.c[6], c.c[7]);
    path.Flatten(c.tolerance);
    const int interior = path.PointCount() - 2;
    EXPECT_GE(interior, c.minInterior);
    EXPECT_LE(interior, c.maxInterior);
    // The tracked form gives the same points, each on the curve at its parameter.
    path.FlattenTracked(c.tolerance);
    EXPECT_EQ(path.PointCount() - 2, interior);
    for (const LivarotPolylinePoint& p : FlattenTestPoints(path)) {
      double x, y;
      FlattenTestEvaluate(c.c, p.sourceParameter, x, y);
      EXPECT_NEAR(std::hypot(x - p.x, y - p.y), 0, 1e-9) << p.sourceParameter;
    }
  }
}

TEST(LivarotFlatten, ClosedCubicUsesTangentLengths) {
  // End equal to start: subdivides when a squared tangent length reaches the tolerance.
  for (const double tangent : {0.1, 3.0}) {
    SCOPED_TRACE(tangent);
    LivarotPath path;
    path.AppendMove(0, 0);
    path.AppendCubic(0, 0, tangent, 0, 0, tangent);
    path.Flatten(1.0);
    if (tangent * tangent < 1.0) {
      EXPECT_EQ(path.PointCount(), 1);  // end equals start: dropped as a duplicate
    } else {
      EXPECT_GT(path.PointCount(), 2);
    }
  }
}

TEST(LivarotFlatten, DuplicateTakesPreviousIndex) {
  LivarotPath path;
  path.AppendMove(1, 1);
  path.AppendLine(1, 1);
  path.AppendLine(4, 1);
  path.AppendClose();
  path.Flatten(0.1);
  ASSERT_EQ(path.PointCount(), 3);
  EXPECT_EQ(path.Command(0).polylineIndex, 0);
  EXPECT_EQ(path.Command(1).polylineIndex, 0);  // duplicate: the move's point
  EXPECT_EQ(path.Command(2).polylineIndex, 1);
  EXPECT_EQ(path.Command(3).polylineIndex, 2);  // the close pushes the start again
  EXPECT_EQ(path.Point(2).x, 1);
  EXPECT_EQ(path.Point(2).kind, LivarotPolylinePoint::kOrdinary);
}

TEST(LivarotFlatten, TrackedSources) {
  LivarotPath path;
  path.AppendMove(0, 0);
  path.AppendLine(10, 0);
  FlattenTestBezier(path, 10, 0, 10, 10, 0, 10, 0, 0);
  path.AppendClose();
  path.FlattenTracked(0.5);
  EXPECT_TRUE(path.TracksSource());
  const auto points = FlattenTestPoints(path);
  ASSERT_GT(points.size(), 4u);
  EXPECT_EQ(points[0].sourceCommand, 0);
  EXPECT_EQ(points[1].sourceCommand, 1);
  EXPECT_EQ(points[1].sourceParameter, 1.0);
  double previous = 0;
  for (size_t i = 2; i + 1 < points.size(); ++i) {
    ASSERT_EQ(points[i].sourceCommand, 2);
    EXPECT_GT(points[i].sourceParameter, previous);  // in curve order
    previous = points[i].sourceParameter;
  }
  EXPECT_EQ(points.back().sourceCommand, 2);  // the close repeats the start: a duplicate of it
  EXPECT_EQ(path.Command(1).polylineIndex, -1);  // tracked flattening writes no indexes
  // Switching back empties and replaces the polyline without source data.
  path.Flatten(0.5);
  EXPECT_FALSE(path.TracksSource());
  EXPECT_EQ(path.Point(1).sourceCommand, -1);
}

TEST(LivarotFlatten, MaxStepCuts) {
  struct Case {
    double length, tolerance;
    std::vector<double> xs;
  };
  const Case cases[] = {
      {2.5, 0.25, {0, 1, 2, 2.5}},
      {2.0, 0.25, {0, 1, 2}},
      {0.5, 0.25, {0, 0.5}},
      {2.5, 0.0, {0, 2.5}},  // no positive step: nothing cut
      {2.5, -1.0, {0, 2.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    LivarotPath path;
    path.AppendMove(0, 0);
    path.AppendLine(c.length, 0);
    EXPECT_TRUE(path.FlattenWithMaxStep(c.tolerance));
    std::vector<double> xs;
    for (const auto& p : FlattenTestPoints(path)) xs.push_back(p.x);
    EXPECT_EQ(xs, c.xs);
  }
}

TEST(LivarotFlatten, MaxStepBoundsEveryPiece) {
  LivarotPath path;
  path.AppendMove(0, 0);
  path.AppendLine(37, 3);
  FlattenTestBezier(path, 37, 3, 60, 40, -10, 50, 5, 20);
  path.AppendClose();
  const double tolerance = 0.2;
  path.FlattenWithMaxStep(tolerance);
  const auto points = FlattenTestPoints(path);
  ASSERT_GT(points.size(), 50u);
  for (size_t i = 1; i < points.size(); ++i) {
    EXPECT_LE(std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y),
              4 * tolerance + 1e-9);
  }
  EXPECT_EQ(points.back().x, 0);
  EXPECT_EQ(points.back().y, 0);
}

TEST(LivarotFlatten, SplinePieces) {
  // One control point: a single quadratic piece from the current point to the end.
  LivarotPath path;
  path.AppendMove(0, 0);
  path.OpenSpline(1);
  Cmd control;
  control.kindWord = Cmd::kSplineControl;
  control.x = 5;
  control.y = 10;
  path.AppendRecord(control);
  path.FinishSpline(10, 0);
  path.Flatten(0.01);
  const auto points = FlattenTestPoints(path);
  ASSERT_GT(points.size(), 3u);
  for (const auto& p : points) {
    // On the parabola through (0,0), (5,5), (10,0) with control (5,10): y = 2x - x^2/5.
    EXPECT_NEAR(p.y, 2 * p.x - p.x * p.x / 5, 1e-9);
  }
  EXPECT_EQ(path.Command(1).polylineIndex, static_cast<int>(points.size()) - 1);
  EXPECT_EQ(path.Command(2).polylineIndex, -1);

  // Two control points: the point between the pieces is the midpoint of the controls, and the
  // second control record takes its index.
  LivarotPath two;
  two.AppendMove(0, 0);
  two.OpenSpline(2);
  control.x = 0;
  control.y = 10;
  two.AppendRecord(control);
  control.x = 10;
  two.AppendRecord(control);
  two.FinishSpline(10, 0);
  two.Flatten(0.01);
  const int middle = two.Command(3).polylineIndex;
  ASSERT_GT(middle, 0);
  EXPECT_EQ(two.Point(middle).x, 5);
  EXPECT_EQ(two.Point(middle).y, 10);

  // No control points: the end point alone.
  LivarotPath none;
  none.AppendMove(0, 0);
  none.OpenSpline(0);
  none.FinishSpline(3, 3);
  none.Flatten(0.01);
  EXPECT_EQ(none.PointCount(), 2);
}

TEST(LivarotFlatten, Arcs) {
  struct Case {
    bool largeArc, decreasing;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << c.largeArc << c.decreasing);
    LivarotPath path;
    path.AppendMove(1, 0);
    Cmd arc;
    arc.kindWord = Cmd::kArc;
    arc.x = 0;
    arc.y = 1;
    arc.radiusX = arc.radiusY = 1;
    arc.largeArc = c.largeArc;
    arc.decreasingAngle = c.decreasing;
    path.AppendRecord(arc);
    path.FlattenTracked(0.1);
    const auto points = FlattenTestPoints(path);
    const int interior = static_cast<int>(points.size()) - 2;
    EXPECT_NEAR(interior, c.largeArc ? 47 : 15, 1);
    // All on one unit circle, about (0, 0) or (1, 1), in steps of 0.1 radian.
    const double cx = std::hypot(points[1].x, points[1].y) < 1.0001 &&
                              std::hypot(points[1].x, points[1].y) > 0.9999
                          ? 0
                          : 1;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
      EXPECT_NEAR(std::hypot(points[i].x - cx, points[i].y - cx), 1.0, 1e-9);
      EXPECT_EQ(points[i].sourceCommand, 1);
      EXPECT_GT(points[i].sourceParameter, 0);
      EXPECT_LT(points[i].sourceParameter, 1);
      if (i >= 2) {
        EXPECT_NEAR(std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y),
                    2 * std::sin(0.05), 1e-9);
      }
    }
  }
  // Radii of 0.0001 or less: a straight segment.
  LivarotPath flat;
  flat.AppendMove(0, 0);
  Cmd arc;
  arc.kindWord = Cmd::kArc;
  arc.x = 5;
  arc.radiusX = 0.0001;
  arc.radiusY = 4;
  flat.AppendRecord(arc);
  flat.Flatten(0.1);
  EXPECT_EQ(flat.PointCount(), 2);
}

TEST(LivarotFlatten, ForcedPointCommand) {
  LivarotPath path;
  path.AppendMove(0, 0);
  path.AppendLine(4, 0);
  Cmd forced;
  forced.kindWord = Cmd::kForced;
  path.AppendRecord(forced);
  path.AppendLine(4, 4);
  path.Flatten(0.1);
  ASSERT_EQ(path.PointCount(), 4);
  EXPECT_EQ(path.Point(2).kind, LivarotPolylinePoint::kForced);
  EXPECT_EQ(path.Command(2).polylineIndex, 2);
}

TEST(LivarotFlatten, WeightsFollowThePoints) {
  LivarotPath path;
  path.SetWeighted(true);
  Cmd move;
  move.kindWord = Cmd::kMove | Cmd::kWeightBit;
  move.weight = 2.0;
  path.AppendRecord(move);
  Cmd line;
  line.kindWord = Cmd::kLine | Cmd::kWeightBit;
  line.x = 4;
  line.weight = 4.0;
  path.AppendRecord(line);
  path.FlattenWithMaxStep(0.25);  // cut at 1, 2, 3
  ASSERT_EQ(path.PointCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(path.Point(i).weight, 2.0 + i * 0.5);
}

TEST(LivarotFlatten, HostileInputFinishes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A tolerance that is not a number subdivides to the depth bound and stops.
  LivarotPath path;
  path.AppendMove(0, 0);
  FlattenTestBezier(path, 0, 0, 0, 10, 10, 10, 10, 0);
  EXPECT_TRUE(path.Flatten(nan));
  EXPECT_LE(path.PointCount(), 257);
  EXPECT_TRUE(path.FlattenWithMaxStep(nan));

  // A line too long for the storage at this step: refused at once, the polyline empty.
  LivarotPath huge;
  huge.AppendMove(-1e15, 0);
  huge.AppendLine(1e15, 0);
  EXPECT_FALSE(huge.FlattenWithMaxStep(0.01));
  EXPECT_EQ(huge.PointCount(), 0);
  EXPECT_TRUE(huge.Flatten(0.01));
  EXPECT_EQ(huge.PointCount(), 2);

  // A storage ceiling met half way: a failure, not a truncated polyline.
  LivarotPath capped;
  capped.SetStorageLimit(40 * 20);
  capped.AppendMove(0, 0);
  FlattenTestBezier(capped, 0, 0, 0, 100, 100, 100, 100, 0);
  EXPECT_FALSE(capped.Flatten(0.001));
  EXPECT_EQ(capped.PointCount(), 0);

  // Large arcs with extreme radii stay bounded.
  LivarotPath arcs;
  arcs.AppendMove(0, 0);
  Cmd arc;
  arc.kindWord = Cmd::kArc;
  arc.x = 1e300;
  arc.y = -1e300;
  arc.radiusX = 1e-300 + 1;
  arc.radiusY = 1e300;
  arc.rotation = 1e10;
  arcs.AppendRecord(arc);
  arcs.Flatten(0.1);
  EXPECT_LE(arcs.PointCount(), 200);
}

TEST(LivarotFlatten, HundredThousandCommands) {
  LivarotPath path;
  path.AppendMove(0, 0);
  for (int i = 1; i < 100000; ++i) path.AppendLine(i, (i % 2) * 3.0);
  path.AppendClose();
  EXPECT_TRUE(path.Flatten(0.1));
  EXPECT_EQ(path.PointCount(), 100001);
  EXPECT_EQ(path.Command(100000).polylineIndex, 100000);
}

}  // namespace
