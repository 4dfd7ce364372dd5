// The bulge warp: the settings' links and clamps, every emitted point against the side curves at
// its source point (the curves crossed by an independent root search), the worked cases on a box,
// and the envelope the preview shows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "designtools/CDW_KoltFxBulge.h"
#include "document/CDW_KoltObjectGroup.h"
#include "tests/designtools/WarpFormulaCheck.h"

namespace {

using warpcheck::XY;

// A cubic Bezier curve in Bernstein form. At t = 1/2 its weights are 1, 3, 3, 1 over 8, so the two
// inner points together count for 3/4 of the middle.
struct BulgeCubic {
  XY p[4];
  XY At(double t) const {
    const double u = 1 - t;
    return {u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
            u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
  }
  // The other coordinate where the curve's x (or y) equals value; a curve monotone in it assumed.
  bool Cross(double value, bool alongX, double& other) const {
    auto f = [&](double t) { return (alongX ? At(t).x : At(t).y) - value; };
    double lo = 0, hi = 1;
    // Both ends on the same side of value means no crossing: the result is false and other keeps
    // what it held. An end lying exactly on value makes the product 0 and goes on, so the corners
    // of a box are found too.
    if (f(lo) * f(hi) > 0) return false;
    // Each round halves the interval, and 200 rounds are more than a double can resolve, so no
    // separate tolerance is needed.
    for (int i = 0; i < 200; ++i) {
      const double mid = (lo + hi) / 2;
      // Comparing the side of mid with the side of lo, instead of testing for a fixed sign, makes
      // the search work for rising and falling curves alike.
      if ((f(lo) <= 0) == (f(mid) <= 0))
        lo = mid;
      else
        hi = mid;
    }
    other = alongX ? At(lo).y : At(lo).x;
    return true;
  }
};

// The bulge of the settings over the bounds, written out from its description.
XY BulgeFormula(double x, double y, const double* bounds, const CDW_KoltFxBulgeSettings& s) {
  const double L = bounds[0] * 96, T = bounds[1] * 96, R = bounds[2] * 96, B = bounds[3] * 96;
  // Moving both inner control points by some distance moves the middle of the curve by 3/4 of it,
  // hence the 4/3: an amount of 1 inch shifts the control points by 128 units and the middle by
  // 96.
  const double hw = (R - L) / 2, hh = (B - T) / 2, cx = L + hw, cy = T + hh, k = 4.0 / 3 * 96;
  // Insets are percentages of the side they run along: the width for top and bottom, the height
  // for left and right. From 0 to 100 they keep the curve monotone along its side, as Cross
  // requires; at 100 the two inner points have changed places and the slope just touches 0 in the
  // middle.
  const double a = s.topInset / 100 * (R - L), b = s.rightInset / 100 * (B - T);
  const double c = s.bottomInset / 100 * (R - L), d = s.leftInset / 100 * (B - T);
  // y grows downwards, so a positive amount is subtracted at the top and left and added at the
  // bottom and right: positive bulges outwards on all four sides.
  const BulgeCubic top{{{L, T}, {L + a, T - k * s.topAmount}, {R - a, T - k * s.topAmount}, {R, T}}};
  const BulgeCubic bottom{{{L, B}, {L + c, B + k * s.bottomAmount}, {R - c, B + k * s.bottomAmount}, {R, B}}};
  const BulgeCubic left{{{L, T}, {L - k * s.leftAmount, T + d}, {L - k * s.leftAmount, B - d}, {L, B}}};
  const BulgeCubic right{{{R, T}, {R + k * s.rightAmount, T + b}, {R + k * s.rightAmount, B - b}, {R, B}}};
  XY out{x, y};
  double hit = 0;
  // The shift is full on the edge and fades to nothing at the centre line. On a box 192 by 96 with
  // the top up 1 inch, (96, 24) has hit = -96 and goes to 48 + (-144) * 24 / 48 = -24. Both axes
  // read the source x and y, never the already moved out, so their order does not matter.
  if (y < cy && top.Cross(x, true, hit)) out.y = cy + (hit - cy) * (cy - y) / hh;
  if (y > cy && bottom.Cross(x, true, hit)) out.y = cy + (hit - cy) * (y - cy) / hh;
  if (x < cx && left.Cross(y, false, hit)) out.x = cx + (hit - cx) * (cx - x) / hw;
  if (x > cx && right.Cross(y, false, hit)) out.x = cx + (hit - cx) * (x - cx) / hw;
  return out;
}

TEST(BulgeSettings, LinksAndInsetClamps) {
  CDW_KoltFxBulgeSettings s;
  // Unlinked: each side its own.
  s.SetTopAmount(0.5);
  s.SetTopInset(30);
  EXPECT_DOUBLE_EQ(s.bottomAmount, 0);
  EXPECT_DOUBLE_EQ(s.bottomInset, 0);
  // Linking copies what the link says, later first-side edits follow it.
  struct Case {
    int link;
    double bottomAmount;
  };
  // Link 1 gives the second side the opposite amount and link 2 the same amount; the inset is
  // copied unchanged under both.
  for (const Case& c : {Case{1, -0.5}, Case{2, 0.5}}) {
    CDW_KoltFxBulgeSettings t = s;
    EXPECT_TRUE(t.SetTopBottomLink(c.link));
    EXPECT_DOUBLE_EQ(t.bottomAmount, c.bottomAmount) << c.link;
    EXPECT_DOUBLE_EQ(t.bottomInset, 30) << c.link;
    // The top goes from 0.5 to 2, four times as much, so the linked bottom has to be four times
    // its former value as well.
    t.SetTopAmount(2);
    t.SetTopInset(10);
    EXPECT_DOUBLE_EQ(t.bottomAmount, c.bottomAmount * 4) << c.link;
    EXPECT_DOUBLE_EQ(t.bottomInset, 10) << c.link;
    // Back to independent: the values stay, the first side no longer moves the second.
    t.SetTopBottomLink(0);
    t.SetTopAmount(0.25);
    EXPECT_DOUBLE_EQ(t.bottomAmount, c.bottomAmount * 4) << c.link;
    CDW_KoltFxBulgeSettings u = s;
    // The fields are written directly while the sides are unlinked, so the values on the right can
    // only come from setting the link. The bottom staying 0 shows that the two pairs are linked
    // separately.
    u.leftAmount = 0.75;
    u.leftInset = 20;
    u.SetLeftRightLink(c.link);
    EXPECT_DOUBLE_EQ(u.rightAmount, c.link == 1 ? -0.75 : 0.75);
    EXPECT_DOUBLE_EQ(u.rightInset, 20);
    EXPECT_DOUBLE_EQ(u.bottomAmount, 0);
  }
  struct Inset {
    double typed, stored;
  };
  // Insets out of range are clamped to 0 or 100 and the setter still returns true.
  for (const Inset& i : {Inset{150, 100}, Inset{-5, 0}, Inset{42, 42}, Inset{100, 100}}) {
    CDW_KoltFxBulgeSettings t;
    EXPECT_TRUE(t.SetTopInset(i.typed));
    EXPECT_TRUE(t.SetRightInset(i.typed));
    EXPECT_DOUBLE_EQ(t.topInset, i.stored) << i.typed;
    EXPECT_DOUBLE_EQ(t.rightInset, i.stored) << i.typed;
  }
  // NaN is refused instead, and the amount set earlier stays.
  EXPECT_FALSE(s.SetTopAmount(std::nan("")));
  EXPECT_DOUBLE_EQ(s.topAmount, 0.5);
}

TEST(BulgeWarp, EveryOutputPointFollowsTheSideCurves) {
  struct Case {
    const char* what;
    double amounts[4];  // top, bottom, left, right (inches)
    double insets[4];
  };
  const Case cases[] = {
      {"nothing", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"top up", {1, 0, 0, 0}, {0, 0, 0, 0}},
      {"all out with insets", {0.5, 0.4, 0.3, 0.6}, {10, 25, 40, 50}},
      {"pinched", {-0.4, -0.3, -0.5, -0.2}, {0, 20, 30, 5}},
      {"arched", {0.5, -0.5, 0, 0}, {15, 15, 0, 0}},
  };
  const auto objects = warpcheck::Outlines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltFxBulge effect;
    warpcheck::GiveSources(effect, objects);
    // A reference, so the formula reads the settings as the effect has stored them and not the
    // numbers of the table.
    CDW_KoltFxBulgeSettings& s = effect.settings;
    s.SetTopAmount(c.amounts[0]);
    s.SetBottomAmount(c.amounts[1]);
    s.SetLeftAmount(c.amounts[2]);
    s.SetRightAmount(c.amounts[3]);
    s.SetTopInset(c.insets[0]);
    s.SetBottomInset(c.insets[1]);
    s.SetLeftInset(c.insets[2]);
    s.SetRightInset(c.insets[3]);
    ASSERT_TRUE(effect.Update());
    const double* bounds = effect.GetBounds();
    const int points = warpcheck::CheckAll(
        effect, [&](double x, double y) { return BulgeFormula(x, y, bounds, s); }, 1e-6);
    EXPECT_GT(points, 500);
  }
}

TEST(BulgeWarp, TopEdgeRisesByTheAmountAndTheCentreLinesStay) {
  // A box two inches wide and one high: centre (96, 48).
  std::vector<std::unique_ptr<CDW_KoltObject>> box;
  box.emplace_back(warpcheck::Polygon({{0, 0}, {192, 0}, {192, 96}, {0, 96}}));
  CDW_KoltFxBulge effect;
  warpcheck::GiveSources(effect, box);
  struct Case {
    const char* what;
    double x, y, expectX, expectY;
  };
  // All amounts are still 0 here, so the four curves lie on the edges of the box and each point
  // maps to itself.
  const Case unchanged[] = {{"corner", 0, 0, 0, 0},
                            {"middle", 96, 48, 96, 48},
                            {"lower half", 96, 72, 96, 72},
                            {"left side", 0, 30, 0, 30}};
  ASSERT_TRUE(effect.Update());
  for (const Case& c : unchanged) {
    double x = 0, y = 0;
    effect.MapPoint(c.x, c.y, x, y);
    EXPECT_NEAR(x, c.expectX, 1e-9) << c.what;
    EXPECT_NEAR(y, c.expectY, 1e-9) << c.what;
  }
  effect.settings.SetTopAmount(1);
  // The amount changed after the previous Update, so it is run again before any point is mapped.
  ASSERT_TRUE(effect.Update());
  double x = 0, top = 0, half = 0, nearCorner = 0, corner = 0, lower = 0;
  effect.MapPoint(96, 0, x, top);
  EXPECT_NEAR(x, 96, 1e-9);
  EXPECT_NEAR(top, -96, 1e-6);  // one inch up
  effect.MapPoint(96, 24, x, half);
  EXPECT_NEAR(half, 24 - 48, 1e-6);  // halfway to the centre line: half the rise
  // The curve climbs from the corner to its middle, so a point between them rises by more than
  // nothing but less than the full 96.
  effect.MapPoint(20, 0, x, nearCorner);
  EXPECT_LT(nearCorner, 0);
  EXPECT_GT(nearCorner, -96);
  effect.MapPoint(0, 0, x, corner);
  EXPECT_NEAR(corner, 0, 1e-6);
  // This point lies below the centre line at y = 48, where the bottom curve decides, and that one
  // is still flat.
  effect.MapPoint(150, 90, x, lower);
  EXPECT_NEAR(lower, 90, 1e-9);

  // The preview: the warped box and the envelope of four open curves, the top one 1 inch up at
  // its middle.
  std::unique_ptr<CDW_KoltObjectGroup> preview(effect.BuildResult());
  ASSERT_EQ(preview->GetChildCount(), 2);
  const CDW_KoltObject* envelope = preview->ChildAt(1);
  std::int32_t fill = -1;
  envelope->GetFillType(fill);
  EXPECT_EQ(fill, kFillNone);
  ASSERT_EQ(envelope->GetPathList()->PathCount(), 4);
  for (const CDW_KoltPath* c : envelope->GetPathList()->paths) EXPECT_FALSE(c->closed);
  const TDW_BezierSegment& curve = effect.TopCurve();
  // The curve's y at t = 1/2: the ends lie at 0 and the inner points at -128, which gives 6 * -128
  // / 8 = -96.
  EXPECT_NEAR((curve.p0.y + 3 * curve.p1.y + 3 * curve.p2.y + curve.p3.y) / 8, -96, 1e-9);
}

TEST(BulgeWarp, FlatSelectionsAndWildAmountsGiveFinitePoints) {
  struct Case {
    const char* what;
    std::vector<XY> line;
    double amount;
  };
  // The lines have no height or no width, which leaves a half extent of 0. An amount of -3 moves
  // the middle of the top edge 288 units down, while the centre is only 100 below it, so the sides
  // cross each other.
  const Case cases[] = {
      {"horizontal line", {{0, 50}, {300, 50}}, 1},
      {"vertical line", {{40, 0}, {40, 300}}, -1},
      {"huge amount", {{0, 0}, {300, 0}, {300, 200}, {0, 200}}, 1e6},
      {"pinched past the centre", {{0, 0}, {300, 0}, {300, 200}, {0, 200}}, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<CDW_KoltObject>> objects;
    objects.emplace_back(warpcheck::Polygon(c.line));
    CDW_KoltFxBulge effect;
    warpcheck::GiveSources(effect, objects);
    // Writing through pointers to the fields gives all four sides the same amount without going
    // through the setters.
    for (double* amount : {&effect.settings.topAmount, &effect.settings.bottomAmount,
                           &effect.settings.leftAmount, &effect.settings.rightAmount})
      *amount = c.amount;
    ASSERT_TRUE(effect.Update());
    for (const auto& [object, record] : effect.GetSources()) {
      ASSERT_NE(record->warped, nullptr);
      EXPECT_GT(record->warped->CountNodes(), 1);
      // No positions are compared here: with such amounts each node only has to pass Usable.
      for (const CDW_KoltPath* contour : record->warped->paths)
        for (const CDW_KoltPathNode* node : contour->nodes) EXPECT_TRUE(warpcheck::Usable(node->x, node->y));
    }
  }
}

}  // namespace
