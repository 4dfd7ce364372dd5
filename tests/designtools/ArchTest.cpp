// The arch warp: the settings' refusals, every emitted point against a walk along the ellipse's
// quarter arcs at its source point, the worked cases (top point, quarter and half circumference,
// laps), the exact ellipse the bottom edge lands on, and the preview's guide.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "designtools/CDW_KoltFxArch.h"
#include "document/CDW_KoltObjectGroup.h"
#include "geometry/TDW_BezierSegment.h"
#include "tests/designtools/WarpFormulaCheck.h"

namespace {

using warpcheck::XY;

// The arch written out from its description: walk the quarter arcs lap after lap, then move out
// along the quarter's normal.
XY ArchFormula(double a, double b, double width, double height) {
  // Sizes are scaled by 96 and halved, so a width of 3 gives rx = 144. k is the usual control
  // point factor for drawing a quarter ellipse as one cubic curve.
  const double rx = width * 48, ry = height * 48, k = 0.5522847498;
  TDW_BezierSegment arcs[4];
  // The arcs run clockwise on screen, with y growing downwards: left to top, top to right, right
  // to bottom, bottom to left. Each one starts where the previous ends.
  arcs[0].Set(-rx, 0, -rx, -k * ry, -k * rx, -ry, 0, -ry);
  arcs[1].Set(0, -ry, k * rx, -ry, rx, -k * ry, rx, 0);
  arcs[2].Set(rx, 0, rx, k * ry, k * rx, ry, 0, ry);
  arcs[3].Set(0, ry, -k * rx, ry, -rx, k * ry, -rx, 0);
  // No distance to walk, so the point sits straight above or below the top: with ry = 96 and b =
  // -30 it lands at y = -126.
  if (a == 0) return {0, b - ry};
  // Both walks start at the top. Going left takes the arcs in reverse order, and each is also run
  // from its end to its start.
  const int clockwise[4] = {1, 2, 3, 0}, anticlockwise[4] = {0, 3, 2, 1};
  const int* order = a > 0 ? clockwise : anticlockwise;
  const bool backwards = a < 0;
  double r = std::fabs(a);
  while (r > 0) {
    for (int i = 0; i < 4; ++i) {
      TDW_BezierSegment& arc = arcs[order[i]];
      double t = 0;
      // The call fails when r is longer than this arc, so the arc's length is used up and the walk
      // goes on. On a 4 by 4 circle a quarter is about 301.6, so a = 700 uses up two arcs and
      // stops about 96.8 into arcs[3].
      if (!arc.ParameterAtLength(r, t, backwards)) {
        r -= arc.length;
        continue;
      }
      CDW_PointD p, d;
      arc.PointAndDerivativeAt(t, p, d, backwards);
      // The normal is the derivative with its parts swapped. Taking absolute values and the signs
      // of the quarter makes it point outwards whichever way the arc is walked. A negative b then
      // moves out: at the rightmost point, b = -20 gives x = 144 + 20.
      const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
      const XY n{sx[order[i]] * std::fabs(d.y), sy[order[i]] * std::fabs(d.x)};
      const double len = std::hypot(n.x, n.y);
      // A zero derivative gives no direction, and dividing by its length would spoil the result.
      if (len == 0) return {p.x, p.y};
      return {p.x - n.x / len * b, p.y - n.y / len * b};
    }
  }
  return {a, b};
}

TEST(ArchSettings, SizesMustBePositive) {
  struct Case {
    double value;
    bool stored;
  };
  // NaN is listed because it compares false with everything, so a plain "not above zero" test
  // written as value <= 0 would let it in.
  for (const Case& c :
       {Case{0, false}, Case{-1, false}, Case{std::nan(""), false}, Case{0.01, true}, Case{250, true}}) {
    CDW_KoltFxArchSettings s;
    EXPECT_EQ(s.SetWidth(c.value), c.stored) << c.value;
    EXPECT_EQ(s.SetHeight(c.value), c.stored) << c.value;
    // A refused value must leave the default of 3 by 2 in place.
    EXPECT_DOUBLE_EQ(s.width, c.stored ? c.value : 3.0);
    EXPECT_DOUBLE_EQ(s.height, c.stored ? c.value : 2.0);
  }
  CDW_KoltFxArchSettings s;
  EXPECT_TRUE(s.SetOffset(-7.5));
  EXPECT_DOUBLE_EQ(s.offset, -7.5);
}

TEST(ArchWarp, EveryOutputPointFollowsTheWalkAlongTheEllipse) {
  struct Case {
    double width, height;
  };
  // The default, a circle, a flat and a tall ellipse, and one so small that the design wraps
  // round it several times.
  const Case cases[] = {{3, 2}, {4, 4}, {8, 1}, {1.5, 6}, {0.6, 0.4}};
  const auto objects = warpcheck::Outlines();
  for (const Case& c : cases) {
    SCOPED_TRACE("ellipse " + std::to_string(c.width) + " x " + std::to_string(c.height));
    CDW_KoltFxArch effect;
    warpcheck::GiveSources(effect, objects);
    ASSERT_TRUE(effect.settings.SetWidth(c.width));
    ASSERT_TRUE(effect.settings.SetHeight(c.height));
    ASSERT_TRUE(effect.Update());
    const double* bounds = effect.GetBounds();
    // The warp measures from the middle of the bounds' bottom edge. Bounds are multiplied by 96 to
    // match the units of the points, and the formula works relative to this origin, which is added
    // back afterwards.
    const XY origin{(bounds[0] + bounds[2]) / 2 * 96, bounds[3] * 96};
    const int points = warpcheck::CheckAll(
        effect,
        [&](double x, double y) {
          const XY m = ArchFormula(x - origin.x, y - origin.y, c.width, c.height);
          return XY{origin.x + m.x, origin.y + m.y};
        },
        1e-6);
    // Guards against a pass in which hardly any points were compared.
    EXPECT_GT(points, 500);
  }
}

TEST(ArchWarp, PointsOfTheEllipse) {
  CDW_KoltFxArch effect;
  ASSERT_TRUE(effect.settings.SetWidth(3));
  ASSERT_TRUE(effect.settings.SetHeight(2));
  ASSERT_TRUE(effect.Update());
  const double rx = 144, ry = 96;
  // Taken from the effect's own arc, so that a walk of this length ends exactly at the arc's end.
  const double quarter = effect.Arc(CDW_KoltFxArch::kUpperRight).length;
  struct Case {
    const char* what;
    double a, b, expectA, expectB;
  };
  const Case cases[] = {
      {"middle of the bottom edge: the top point", 0, 0, 0, -ry},
      {"h above it: h further up", 0, -30, 0, -ry - 30},
      {"a quarter to the right: the rightmost point", quarter, 0, rx, 0},
      {"and 20 above it: 20 further right", quarter, -20, rx + 20, 0},
      {"a quarter to the left: the leftmost point", -quarter, -20, -rx - 20, 0},
  };
  for (const Case& c : cases) {
    double a = 0, b = 0;
    effect.MapPoint(c.a, c.b, a, b);
    EXPECT_NEAR(a, c.expectA, 0.05) << c.what;
    EXPECT_NEAR(b, c.expectB, 0.05) << c.what;
  }
  // The bottom edge lands on the ellipse itself (up to the quarter arcs' approximation).
  for (double a = -700; a <= 700; a += 13.7) {
    double x = 0, y = 0;
    effect.MapPoint(a, 0, x, y);
    EXPECT_NEAR(x * x / (rx * rx) + y * y / (ry * ry), 1, 1e-3) << a;
  }
}

TEST(ArchWarp, HalfACircumferenceEachWayMeetsAtTheBottomAndLapsRepeat) {
  CDW_KoltFxArch effect;
  ASSERT_TRUE(effect.settings.SetWidth(4));
  ASSERT_TRUE(effect.settings.SetHeight(4));
  ASSERT_TRUE(effect.Update());
  const double circumference = effect.GetCircumference();
  EXPECT_NEAR(circumference, 4 * 96 * 3.141592653589793, 1);
  double ax = 0, ay = 0, bx = 0, by = 0;
  // The radius is 4 * 96 / 2 = 192, so both half walks should meet at (0, 192).
  effect.MapPoint(circumference / 2, 0, ax, ay);
  effect.MapPoint(-circumference / 2, 0, bx, by);
  EXPECT_NEAR(ax, 0, 0.1);
  EXPECT_NEAR(bx, 0, 0.1);
  EXPECT_NEAR(ay, 192, 0.1);
  EXPECT_NEAR(by, 192, 0.1);
  // A design many laps long lands where the same design less a few laps does.
  for (double a : {0.3, -0.3, 0.8}) {
    double xr = 0, yr = 0;
    effect.MapPoint(a * circumference, -10, xr, yr);
    for (int laps : {1, 9}) {
      double x = 0, y = 0;
      // Laps are added with the sign of a, so the walk keeps its direction: -0.3 with nine laps
      // becomes -9.3, not 8.7.
      effect.MapPoint((a + (a < 0 ? -laps : laps)) * circumference, -10, x, y);
      EXPECT_NEAR(x, xr, 1e-3) << a << " " << laps;
      EXPECT_NEAR(y, yr, 1e-3) << a << " " << laps;
    }
  }
  double far = 0, farY = 0;
  // About 829,000 laps of this circle; the call must still finish and give finite numbers.
  effect.MapPoint(1e9, -5, far, farY);
  EXPECT_TRUE(std::isfinite(far) && std::isfinite(farY));
}

TEST(ArchWarp, PreviewShowsOutlinesAndTheGuideAroundTheBoundsCentre) {
  const auto objects = warpcheck::Outlines();
  CDW_KoltFxArch effect;
  warpcheck::GiveSources(effect, objects);
  ASSERT_TRUE(effect.Update());
  std::unique_ptr<CDW_KoltObjectGroup> preview(effect.BuildResult());
  ASSERT_EQ(preview->GetChildCount(), 4);
  for (const CDW_KoltObject* child : preview->GetChildren()) {
    std::int32_t fill = -1;
    child->GetFillType(fill);
    EXPECT_EQ(fill, kFillNone);
  }
  // The guide is the last child, after the outlines.
  const CDW_KoltObject* guide = preview->ChildAt(3);
  double gx = 0, gy = 0;
  guide->GetCenter(gx, gy);
  const double* bounds = effect.GetBounds();
  // The guide is centred on the bounds, unlike the warp itself, which starts from the bottom edge.
  // Its size is the default 3 by 2, in the same units as the bounds.
  EXPECT_NEAR(gx, (bounds[0] + bounds[2]) / 2, 1e-6);
  EXPECT_NEAR(gy, (bounds[1] + bounds[3]) / 2, 1e-6);
  EXPECT_NEAR(guide->GetWidth(), 3, 1e-6);
  EXPECT_NEAR(guide->GetHeight(), 2, 1e-6);
}

}  // namespace
