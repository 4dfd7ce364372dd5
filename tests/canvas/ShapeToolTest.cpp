// The shape tools driven by scripted drags on an offscreen canvas: the points of stars, polygons,
// ellipses, rounded rectangles and spirals against their construction, each placed shape one
// "Add Object" step that undoes exactly, still clicks and Esc, option changes rebuilding the last
// shape in place (and never a deleted one), and hostile option values.
#include <cmath>
#include <functional>
#include <numbers>

#include "canvas/tools/CDW_KoltToolUI_Shape.h"
#include "canvas/tools/ShapeBuilders.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/canvas/ShapeToolTestSupport.h"

using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;
using kolt::test::TrackStep;

namespace {

using ShapeTool = kolt::test::ShapeToolTest;
using kolt::test::Anchors;
using kolt::test::kPi;

// Star and polygon: the unit geometry rotated so its first point faces the pointer, scaled to the
// drag's length and placed with its bounds' left/top at the press point less that length.
TEST_F(ShapeTool, StarsAndPolygonsHaveTheirPointsAlongTheDrag) {
  struct Case {
    bool star;
    int count;
    double ratio;
    double dx, dy;  // inches from the press point
  };
  const Case cases[] = {{true, 5, 0.5, 1.5, 0},   {true, 5, 0.5, 0, 1.2},  {true, 3, 0.3, -1, -1},
                        {true, 8, 0.7, 0.4, -2},  {false, 3, 0, 0, 1.5},   {false, 6, 0, -1.3, 0.2},
                        {false, 5, 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.star ? "star " : "polygon ") << c.count << " to " << c.dx << "," << c.dy);
    Fresh();
    GetAppSettings().shapeStarPts = c.count;
    GetAppSettings().shapeStarRadius = c.ratio;
    GetAppSettings().shapePolyCorners = c.count;
    if (c.star)
      Use<CDW_KoltToolUI_ShapeStar>();
    else
      Use<CDW_KoltToolUI_ShapePolygon>();
    const auto before = PageState();
    Drag(5, 5, 5 + c.dx, 5 + c.dy);
    ASSERT_EQ(ChildCount(), 1);
    const std::vector<CDW_PointD> points = Anchors(*Last());
    const int n = c.star ? 2 * c.count : c.count;
    ASSERT_EQ(static_cast<int>(points.size()), n);
    // Expected: about the press point, first point towards the pointer, then clockwise.
    const double rho = std::hypot(end.x - start.x, end.y - start.y) * 96;
    const double phi = std::atan2(end.y - start.y, end.x - start.x);
    std::vector<CDW_PointD> want;
    double minX = 1e300, minY = 1e300;
    for (int i = 0; i < n; ++i) {
      const double r = (!c.star || i % 2 == 0) ? rho : rho * c.ratio;
      const double a = phi + 2 * kPi * i / n;
      want.push_back({r * std::cos(a), r * std::sin(a)});
      minX = std::min(minX, want.back().x);
      minY = std::min(minY, want.back().y);
    }
    for (int i = 0; i < n; ++i) {
      const double x = want[i].x - minX + (start.x * 96 - rho);
      const double y = want[i].y - minY + (start.y * 96 - rho);
      EXPECT_NEAR(points[i].x, x, 1e-6) << i;
      EXPECT_NEAR(points[i].y, y, 1e-6) << i;
    }
    EXPECT_EQ(Pending(), Last());
    ExpectOneAddStep(before);
  }
}

TEST_F(ShapeTool, EllipsesAndRoundedRectanglesSpanTheDragBox) {
  struct Case {
    bool ellipse;
    double ax, ay, bx, by;
    bool shift;
    double left, top, right, bottom;  // inches
  };
  // Shift squares the box from its left/top corner, whichever way the drag runs.
  const Case cases[] = {
      {true, 2, 2, 4, 3, false, 2, 2, 4, 3},   {true, 4, 3, 2, 2, false, 2, 2, 4, 3},
      {true, 4, 4, 3, 2, true, 3, 2, 5, 4},    {true, 2, 2, 5, 3, true, 2, 2, 5, 5},
      {false, 1, 1, 3, 2, false, 1, 1, 3, 2},  {false, 3, 2, 1, 1, true, 1, 1, 3, 3},
      {false, 1, 1, 1.5, 4, true, 1, 1, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.ellipse ? "ellipse " : "rounded ") << c.ax << "," << c.ay << " to " << c.bx
                                    << "," << c.by << (c.shift ? " shift" : ""));
    Fresh();
    GetAppSettings().shapeRrectRadius = 0.25;
    if (c.ellipse)
      Use<CDW_KoltToolUI_ShapeCircle>();
    else
      Use<CDW_KoltToolUI_ShapeRectRounded>();
    const auto before = PageState();
    Drag(c.ax, c.ay, c.bx, c.by, c.shift ? std::vector<int>{kKeyCodeShift} : std::vector<int>{});
    ASSERT_EQ(ChildCount(), 1);
    // The expected box from the points the tool saw.
    double box[4] = {std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x),
                     std::max(start.y, end.y)};
    if (c.shift) {
      const double w = box[2] - box[0], h = box[3] - box[1];
      if (w <= h)
        box[2] = box[0] + h;
      else
        box[3] = box[1] + w;
    }
    EXPECT_NEAR(box[0], c.left, 0.02);
    EXPECT_NEAR(box[3], c.bottom, 0.02);
    const TDW_ObjectRect& b = Last()->GetBounds();
    EXPECT_NEAR(b.left, box[0] * 96, 1e-6);
    EXPECT_NEAR(b.top, box[1] * 96, 1e-6);
    EXPECT_NEAR(b.right, box[2] * 96, 1e-6);
    EXPECT_NEAR(b.bottom, box[3] * 96, 1e-6);
    const std::vector<CDW_PointD> points = Anchors(*Last());
    if (c.ellipse) {
      // Four quarter arcs from the leftmost point through the top, right and bottom.
      ASSERT_EQ(points.size(), 4u);
      const double cx = (box[0] + box[2]) * 48, cy = (box[1] + box[3]) * 48;
      const CDW_PointD want[4] = {{box[0] * 96, cy}, {cx, box[1] * 96}, {box[2] * 96, cy}, {cx, box[3] * 96}};
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, want[i].x, 1e-6) << i;
        EXPECT_NEAR(points[i].y, want[i].y, 1e-6) << i;
      }
      EXPECT_EQ(Pending(), nullptr);
    } else {
      // Rebuilt, not scaled: every corner keeps the 24-unit radius, so no anchor sits on a corner
      // and the straight edges start 24 units in.
      for (const CDW_PointD& p : points) {
        const bool onCorner = (std::fabs(p.x - box[0] * 96) < 1e-6 || std::fabs(p.x - box[2] * 96) < 1e-6) &&
                              (std::fabs(p.y - box[1] * 96) < 1e-6 || std::fabs(p.y - box[3] * 96) < 1e-6);
        EXPECT_FALSE(onCorner) << p.x << "," << p.y;
      }
      bool edgeStart = false;
      for (const CDW_PointD& p : points)
        edgeStart |= std::fabs(p.y - box[1] * 96) < 1e-6 && std::fabs(p.x - (box[0] * 96 + 24)) < 1e-6;
      EXPECT_TRUE(edgeStart);
      EXPECT_EQ(Pending(), Last());
    }
    ExpectOneAddStep(before);
  }
}

TEST_F(ShapeTool, AStillClickAddsNothingButAnEllipse) {
  const std::function<void()> tools[] = {
      [&] { Use<CDW_KoltToolUI_ShapeStar>(); }, [&] { Use<CDW_KoltToolUI_ShapePolygon>(); },
      [&] { Use<CDW_KoltToolUI_ShapeRectRounded>(); }, [&] { Use<CDW_KoltToolUI_ShapeSpiral>(); }};
  for (const auto& use : tools) {
    Fresh();
    use();
    Drag(3, 3, 3.01, 3.01);
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_EQ(StepCount(), 0);
    EXPECT_EQ(Pending(), nullptr);
  }
  Fresh();
  Use<CDW_KoltToolUI_ShapeCircle>();
  Drag(3, 3, 3, 3);
  EXPECT_EQ(ChildCount(), 1);
  EXPECT_EQ(StepCount(), 1);
}

TEST_F(ShapeTool, EscOrACancelledTrackingPlacesTheShapeDrawnSoFar) {
  // Cancelled tracking.
  // The cancelling result still moves the drag: 5 points facing right span 1 + cos 36 degrees radii.
  Use<CDW_KoltToolUI_ShapeStar>();
  Drag(3, 3, 4, 3, {}, true);
  ASSERT_EQ(ChildCount(), 1);
  EXPECT_EQ(StepCount(), 1);
  const TDW_ObjectRect& b = Last()->GetBounds();
  EXPECT_NEAR(b.right - b.left, (end.x - start.x) * 96 * (1 + std::cos(kPi / 5)), 1e-6);
  // Esc while the drag runs (the canvas calls Cancel from inside the tracking loop).
  Fresh();
  Use<CDW_KoltToolUI_ShapeRectRounded>();
  struct EscTracking : CDW_KoltToolUI::TrackingSource {
    EscTracking(kolt::test::TestMat& m, CDW_KoltToolUI& t) : mat(m), tool(t) {}
    MouseTrackingResult NextResult(CDW_KoltControlMatUI&) override {
      if (++calls == 1) {
        mat.mouseX += 120;
        mat.mouseY += 80;
        return kMouseTrackingMouseDragged;
      }
      tool.Cancel();
      return kMouseTrackingMouseReleased;
    }
    kolt::test::TestMat& mat;
    CDW_KoltToolUI& tool;
    int calls = 0;
  } esc(*mat, *tool);
  CDW_KoltToolUI::SetTrackingSource(&esc);
  ToView(2, 2, mat->mouseX, mat->mouseY);
  tool->MouseDown(mat->mouseX, mat->mouseY, 0);
  CDW_KoltToolUI::SetTrackingSource(nullptr);
  EXPECT_EQ(ChildCount(), 1);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(mat->GetFeedback().kind, 0);
  // Esc with no drag running changes nothing.
  tool->Cancel();
  EXPECT_EQ(StepCount(), 1);
}

TEST_F(ShapeTool, SpiralPointsFollowTheirConstruction) {
  std::vector<CDW_PointD> points;
  const CDW_PointD centre{100, 100}, towards{100, 196};  // end straight below
  kolt_shapes::SpiralOptions options;
  EXPECT_EQ(kolt_shapes::SpiralPoints(centre, towards, options, points), 1080);
  ASSERT_EQ(points.size(), 1080u);
  // Starts at the centre, then one degree a point clockwise on the screen; the last point one
  // degree short of the pointer's direction, at 1079/1080 of the radius.
  EXPECT_NEAR(points[0].x, 100, 1e-9);
  EXPECT_NEAR(points[0].y, 100, 1e-9);
  for (int k : {1, 90, 500, 1079}) {
    const double r = 96.0 * k / 1080, a = kPi / 2 + k * kPi / 180;  // screen angle, y down
    EXPECT_NEAR(points[k].x, 100 + r * std::cos(a), 1e-6) << k;
    EXPECT_NEAR(points[k].y, 100 + r * std::sin(a), 1e-6) << k;
  }
  options.clockwise = false;
  kolt_shapes::SpiralPoints(centre, towards, options, points);
  EXPECT_NEAR(points[90].x, 100 + 96.0 * 90 / 1080, 1e-6);
  // Inner radius: points nearer than it are left out; beyond the end radius none remain.
  options.innerRadius = 50;
  kolt_shapes::SpiralPoints(centre, towards, options, points);
  EXPECT_EQ(points.size(), 518u);
  options.innerRadius = 200;
  kolt_shapes::SpiralPoints(centre, towards, options, points);
  EXPECT_TRUE(points.empty());
  // A changing spacing: turns spread outwards, the first point beyond the end radius still kept.
  options = {};
  options.divergence = 3;
  const int computed = kolt_shapes::SpiralPoints(centre, towards, options, points);
  EXPECT_EQ(static_cast<int>(points.size()), computed);
  EXPECT_GT(std::hypot(points.back().x - 100, points.back().y - 100), 96);
  EXPECT_LE(std::hypot(points[points.size() - 2].x - 100, points[points.size() - 2].y - 100), 96);
}

TEST_F(ShapeTool, HostileSpiralOptionsAreBounded) {
  struct Case {
    double turns, divergence, inner, radius;
    int most;
  };
  // A crowding spacing over a long radius or absurd turns would run for millions of points.
  const Case cases[] = {{3, 0.5, 0, 1e5, kolt_shapes::kMaxSpiralPoints},
                        {1e9, 1, 0, 96, kolt_shapes::kMaxSpiralPoints},
                        {1e9, 2, 0, 1e9, kolt_shapes::kMaxSpiralPoints},
                        {NAN, 1, 0, 96, 0},
                        {3, INFINITY, 0, 96, 0},
                        {-2, 1, 0, 96, 0},
                        {0, 1, 0, 96, 0}};
  for (const Case& c : cases) {
    std::vector<CDW_PointD> points;
    kolt_shapes::SpiralOptions options{c.turns, c.divergence, c.inner, true};
    const int computed = kolt_shapes::SpiralPoints({0, 0}, {c.radius, 0}, options, points);
    EXPECT_LE(computed, c.most) << c.turns << " " << c.divergence;
    EXPECT_LE(static_cast<int>(points.size()), c.most);
    if (c.most == 0) {
      EXPECT_TRUE(points.empty());
    }
  }
}

TEST_F(ShapeTool, ASpiralIsPlacedOpenUnfilledAndFitted) {
  // 10 turns: 3600 points, more than the fitter's first buffers hold.
  for (double turns : {3.0, 10.0}) {
    Fresh();
    GetAppSettings().spiralTurns = turns;
    GetAppSettings().spiralSpacing = 1;
    GetAppSettings().spiralStart = 0;
    GetAppSettings().spiralFlag = true;
    Use<CDW_KoltToolUI_ShapeSpiral>();
    const auto before = PageState();
    Drag(4, 4, 6, 4);
    ASSERT_EQ(ChildCount(), 1);
    CDW_KoltObject& spiral = *Last();
    ASSERT_EQ(spiral.GetPathList()->PathCount(), 1);
    const CDW_KoltPath& contour = *spiral.GetPathList()->PathAt(0);
    EXPECT_FALSE(contour.closed);
    std::int32_t fill = -1;
    spiral.GetFillType(fill);
    EXPECT_EQ(fill, 0);
    // Far fewer nodes than points, every anchor on the spiral within the tolerance.
    const int anchors = contour.AnchorCount();
    EXPECT_LT(anchors, 360 * turns / 4);
    std::vector<CDW_PointD> dense;
    kolt_shapes::SpiralPoints(start * 96, end * 96, {turns, 1, 0, true}, dense);
    for (const CDW_PointD& p : Anchors(spiral)) {
      double best = 1e300;
      for (const CDW_PointD& q : dense) best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
      EXPECT_LT(best, 0.5) << p.x << "," << p.y;
    }
    EXPECT_EQ(Pending(), &spiral);
    ExpectOneAddStep(before);
  }
}

TEST_F(ShapeTool, OptionChangesRebuildTheLastShapeInPlace) {
  GetAppSettings().shapeStarPts = 5;
  GetAppSettings().shapeStarRadius = 0.5;
  auto& star = Use<CDW_KoltToolUI_ShapeStar>();
  Drag(5, 5, 6, 5);
  CDW_KoltObject* placed = Last();
  const TDW_ObjectRect before = placed->GetBounds();
  ASSERT_EQ(Anchors(*placed).size(), 10u);
  GetAppSettings().shapeStarPts = 7;
  star.OptionsChanged();
  ASSERT_EQ(ChildCount(), 1);
  EXPECT_EQ(Last(), placed);
  const std::vector<CDW_PointD> points = Anchors(*placed);
  ASSERT_EQ(points.size(), 14u);
  // Same size, rotation and position: the first point still faces the pointer, a radius away.
  EXPECT_NEAR(std::hypot(points[0].x - points[7].x, points[0].y - points[7].y), 1.5 * 96 * (end.x - start.x), 1e-6);
  EXPECT_NEAR(points[0].y, points[7].y, 1e-6);
  EXPECT_NEAR(placed->GetBounds().right, before.right, 1e-6);
  EXPECT_EQ(StepCount(), 1);

  // Another tool and back: the change reaches nothing.
  star.Reset();
  GetAppSettings().shapeStarPts = 4;
  star.OptionsChanged();
  EXPECT_EQ(Anchors(*placed).size(), 14u);

  // Rounded rectangle and polygon rebuild the same way.
  auto& rounded = Use<CDW_KoltToolUI_ShapeRectRounded>();
  GetAppSettings().shapeRrectRadius = 0.1;
  Drag(1, 1, 3, 2);
  CDW_KoltObject* rect = Last();
  const TDW_ObjectRect rectBounds = rect->GetBounds();
  GetAppSettings().shapeRrectRadius = 0.5;
  rounded.OptionsChanged();
  bool edgeStart = false;
  for (const CDW_PointD& p : Anchors(*rect))
    edgeStart |= std::fabs(p.y - rectBounds.top) < 1e-6 && std::fabs(p.x - (rectBounds.left + 48)) < 1e-6;
  EXPECT_TRUE(edgeStart);
  EXPECT_NEAR(rect->GetBounds().right, rectBounds.right, 1e-6);

  auto& polygon = Use<CDW_KoltToolUI_ShapePolygon>();
  GetAppSettings().shapePolyCorners = 4;
  Drag(8, 8, 8, 9);
  GetAppSettings().shapePolyCorners = 9;
  polygon.OptionsChanged();
  EXPECT_EQ(Anchors(*Last()).size(), 9u);

  // The spiral is rebuilt from its last drag: more turns, same reach.
  auto& spiral = Use<CDW_KoltToolUI_ShapeSpiral>();
  GetAppSettings().spiralTurns = 2;
  GetAppSettings().spiralSpacing = 1;
  GetAppSettings().spiralStart = 0;
  Drag(6, 2, 8, 2);
  CDW_KoltObject* placedSpiral = Last();
  const int fewer = placedSpiral->GetPathList()->PathAt(0)->AnchorCount();
  const double reach = placedSpiral->GetBounds().right;
  GetAppSettings().spiralTurns = 8;
  spiral.OptionsChanged();
  EXPECT_EQ(Last(), placedSpiral);
  EXPECT_GT(placedSpiral->GetPathList()->PathAt(0)->AnchorCount(), fewer);
  EXPECT_NEAR(placedSpiral->GetBounds().right, reach, 1);
  EXPECT_EQ(placedSpiral->GetPathList()->PathCount(), 1);
}

TEST_F(ShapeTool, AShapeDeletedByOtherMeansIsNoLongerRebuilt) {
  auto& star = Use<CDW_KoltToolUI_ShapeStar>();
  GetAppSettings().shapeStarPts = 5;
  Drag(5, 5, 6, 5);
  ASSERT_NE(Pending(), nullptr);
  // Deleted by the window's Delete: the next option change must not reach it.
  owner->DeleteSelection();
  ASSERT_EQ(ChildCount(), 0);
  GetAppSettings().shapeStarPts = 8;
  star.OptionsChanged();
  EXPECT_EQ(Pending(), nullptr);
  EXPECT_EQ(ChildCount(), 0);
  // Undo takes a new star away: the change reaches nothing, and redo brings the star back as it was.
  Drag(2, 2, 3, 2);
  ASSERT_EQ(ChildCount(), 1);
  ASSERT_TRUE(owner->History()->Undo());
  ASSERT_EQ(ChildCount(), 0);
  GetAppSettings().shapeStarPts = 3;
  star.OptionsChanged();
  EXPECT_EQ(Pending(), nullptr);
  ASSERT_TRUE(owner->History()->Redo());
  EXPECT_EQ(Anchors(*Last()).size(), 16u);
}

TEST_F(ShapeTool, StarAndPolygonCountsStayWithinOneToFifty) {
  struct Case {
    int setting;
    int starPoints, polygonCorners;
  };
  const Case cases[] = {{0, 2, 1}, {-7, 2, 1}, {1, 2, 1}, {50, 100, 50}, {51, 100, 50}, {2000000000, 100, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Fresh();
    GetAppSettings().shapeStarPts = c.setting;
    GetAppSettings().shapePolyCorners = c.setting;
    GetAppSettings().shapeStarRadius = NAN;
    Use<CDW_KoltToolUI_ShapeStar>();
    Drag(2, 2, 3, 3);
    ASSERT_EQ(ChildCount(), 1);
    EXPECT_EQ(static_cast<int>(Anchors(*Last()).size()), c.starPoints);
    Use<CDW_KoltToolUI_ShapePolygon>();
    Drag(5, 5, 6, 6);
    ASSERT_EQ(ChildCount(), 2);
    EXPECT_LE(static_cast<int>(Anchors(*Last()).size()), c.polygonCorners);
  }
}

}  // namespace
