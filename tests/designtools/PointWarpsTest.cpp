// The title crawl, tuna can and spherical map warps: every output point against the warp's formula
// at the source point it came from (the identity warp of the same flattened sources), the
// settings' folding and refusals, the can's guide outline, the points without an image, subdivision near the horizon, and the effect
// base's commit of groups that a commit override detaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "designtools/CDW_KoltFx.h"
#include "designtools/CDW_KoltFxRandomEdge.h"
#include "designtools/CDW_KoltFxSphericalMap.h"
#include "designtools/CDW_KoltFxTitleCrawl.h"
#include "designtools/CDW_KoltFxTunaCan.h"
#include "designtools/CDW_KoltFxWave.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/CDW_KoltTranslateCurve.h"
#include "tests/designtools/WarpFormulaCheck.h"
#include "tests/undo/UndoTestSupport.h"

namespace {

using namespace warpcheck;

constexpr double kPointWarpNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPointWarpInf = std::numeric_limits<double>::infinity();

// A formula's image, or the point itself where the formula has no usable image.
XY PointWarpOrKeep(double x, double y, XY image) {
  return Usable(image.x, image.y) ? image : XY{x, y};
}

XY PointWarpTitleCrawl(double x, double y, double cx, double cy, double angle, double distance) {
  const double d = distance * 96 * std::tan(angle * std::numbers::pi / 180);
  const double b = y - cy;
  return PointWarpOrKeep(x, y, {cx + (x - cx) * d / (d + b), cy + b * d / (d + b)});
}

XY PointWarpTunaCan(double x, double y, double cx, double tilt, double diameter) {
  const double D = diameter * 96, R = D / 2;
  const double s = std::sin(-tilt * std::numbers::pi / 180);
  const double t = (x - cx) * 1.999990243152822 / D;
  return PointWarpOrKeep(x, y, {cx + R * std::sin(t), y + s * R * std::cos(t)});
}

XY PointWarpSpherical(double x, double y, const double* bounds, int amount) {
  const double W = (bounds[2] - bounds[0]) * 96, H = (bounds[3] - bounds[1]) * 96;
  const double cx = (bounds[0] + (bounds[2] - bounds[0]) / 2) * 96;
  const double cy = (bounds[1] + (bounds[3] - bounds[1]) / 2) * 96;
  const double left = cx - W / 2, top = cy - H / 2;
  const double u = x - left, v = y - top;
  double a = amount / 100.0;
  a = a < -1 ? -1 : a > 1 ? 1 : a;
  double R = -2;
  if (H >= 1) R = std::fmin(std::ceil(H / 2) - 1, std::floor(H) - 3);
  const double k = a * R;
  const double fx = (W / 2 - u) / (W / 2) * k;
  const double fy = (H / 2 - v) / (H / 2) * k;
  const double ox = a < 0 ? -fx : 0, oy = a < 0 ? -fy : 0;
  const double yy = std::trunc(fy * std::sin(std::numbers::pi * u / W) + v + oy);
  const double xx = std::trunc(fx * std::sin(std::numbers::pi * v / H) + u + ox);
  return PointWarpOrKeep(x, y, {left + xx, top + yy});
}

double PointWarpCentre(const double* bounds, int axis) {
  return (bounds[axis] + (bounds[axis + 2] - bounds[axis]) / 2) * 96;
}

TEST(TitleCrawlWarp, EveryOutputPointFollowsTheFormula) {
  struct Case {
    double angle, distance;
  };
  // The default, a steep and a shallow tilt, a forward tilt and one that puts the horizon inside
  // the design (distance 0.5 inch at 45 degrees: the horizon 48 units from the centre line).
  const Case cases[] = {{-45, 3}, {-80, 3}, {-10, 1}, {30, 2}, {45, 0.5}, {-45, 0.5}, {170, 4}};
  const auto objects = Outlines();
  for (const Case& c : cases) {
    SCOPED_TRACE("angle " + std::to_string(c.angle) + " distance " + std::to_string(c.distance));
    CDW_KoltFxTitleCrawl effect;
    GiveSources(effect, objects);
    effect.settings.angle = c.angle;
    effect.settings.distance = c.distance;
    ASSERT_TRUE(effect.Update());
    const double cx = PointWarpCentre(effect.GetBounds(), 0), cy = PointWarpCentre(effect.GetBounds(), 1);
    const int points = CheckAll(effect, [&](double x, double y) {
      return PointWarpTitleCrawl(x, y, cx, cy, c.angle, c.distance);
    });
    EXPECT_GT(points, 500);
  }
}

TEST(TunaCanWarp, EveryOutputPointFollowsTheFormula) {
  struct Case {
    double tilt, diameter;
  };
  const Case cases[] = {{-10, 3}, {0, 3}, {25, 1.5}, {-60, 0.4}, {90, 8}};
  const auto objects = Outlines();
  for (const Case& c : cases) {
    SCOPED_TRACE("tilt " + std::to_string(c.tilt) + " diameter " + std::to_string(c.diameter));
    CDW_KoltFxTunaCan effect;
    GiveSources(effect, objects);
    effect.settings.tilt = c.tilt;
    effect.settings.diameter = c.diameter;
    ASSERT_TRUE(effect.Update());
    const double cx = PointWarpCentre(effect.GetBounds(), 0);
    const int points =
        CheckAll(effect, [&](double x, double y) { return PointWarpTunaCan(x, y, cx, c.tilt, c.diameter); });
    EXPECT_GT(points, 500);
  }
}

TEST(SphericalMapWarp, EveryOutputPointFollowsTheFormula) {
  const int amounts[] = {1, 0, 50, 100, -1, -40, -100, 250, -999};
  const auto objects = Outlines();
  for (int amount : amounts) {
    SCOPED_TRACE("amount " + std::to_string(amount));
    CDW_KoltFxSphericalMap effect;
    GiveSources(effect, objects);
    effect.settings.strength = amount;
    ASSERT_TRUE(effect.Update());
    const double* bounds = effect.GetBounds();
    const int points =
        CheckAll(effect, [&](double x, double y) { return PointWarpSpherical(x, y, bounds, amount); });
    EXPECT_GT(points, 500);
  }
}

// A warp set up for bounds given in document units.
template <class Warp>
void PointWarpPrepare(Warp& warp, double left, double top, double right, double bottom) {
  warp.sourceBounds[0] = left / 96;
  warp.sourceBounds[1] = top / 96;
  warp.sourceBounds[2] = right / 96;
  warp.sourceBounds[3] = bottom / 96;
  warp.ComputeCenter();
}

TEST(TitleCrawlWarp, PointsWithoutAnImageKeepTheirPlace) {
  struct Case {
    const char* what;
    double angle, distance, x, y;
    double expectX, expectY;
  };
  // Bounds 0..192 both ways: the centre is (96, 96). At 45 degrees and 1 inch d = 96 (up to the
  // tangent's rounding), so the horizon lies at y = 0.
  const double d45 = 96 * std::tan(45 * std::numbers::pi / 180);
  const Case cases[] = {
      {"angle 0 off the centre line", 0, 3, 150, 20, 96, 96},
      {"angle 0 on the centre line", 0, 3, 150, 96, 150, 96},
      {"angle 0 at the centre", 0, 3, 96, 96, 96, 96},
      {"angle 180 on the centre line", 180, 3, 40, 96, 40, 96},
      {"horizon exactly", 45, 1, 130, 96 - d45, 130, 96 - d45},
      {"centre line is fixed", 45, 1, 10, 96, 10, 96},
      {"distance 0", -45, 0, 150, 96, 150, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltTranslateCurve_StarWars warp;
    PointWarpPrepare(warp, 0, 0, 192, 192);
    warp.SetAngle(c.angle);
    warp.SetDistance(c.distance);
    double x = kPointWarpNaN, y = kPointWarpNaN;
    warp.TranslatePoint(c.x, c.y, x, y);
    EXPECT_NEAR(x, c.expectX, 1e-9);
    EXPECT_NEAR(y, c.expectY, 1e-9);
  }
  // The defaults of the warp and of the effect's settings.
  CDW_KoltTranslateCurve_StarWars warp;
  EXPECT_DOUBLE_EQ(warp.angle, -40);
  EXPECT_DOUBLE_EQ(warp.distance, 3);
  CDW_KoltFxTitleCrawlSettings settings;
  EXPECT_DOUBLE_EQ(settings.angle, -45);
  EXPECT_DOUBLE_EQ(settings.distance, 3);
}

TEST(TitleCrawlWarp, PointsNextToTheHorizonStayUsable) {
  CDW_KoltTranslateCurve_StarWars warp;
  PointWarpPrepare(warp, 0, 0, 192, 192);
  warp.SetAngle(45);
  warp.SetDistance(1);
  const double horizon = 96 - 96 * std::tan(45 * std::numbers::pi / 180);
  for (double offset : {1e-300, 1e-12, 1e-9, 1e-6, 1e-3, -1e-12, -1e-6, -1e-3}) {
    double x = 0, y = 0;
    warp.TranslatePoint(150, horizon + offset, x, y);
    EXPECT_TRUE(Usable(x, y)) << offset;
    const XY expected = PointWarpTitleCrawl(150, horizon + offset, 96, 96, 45, 1);
    EXPECT_DOUBLE_EQ(x, expected.x) << offset;
    EXPECT_DOUBLE_EQ(y, expected.y) << offset;
  }
}

TEST(TunaCanWarp, CentreEdgeAndDiameterZero) {
  CDW_KoltFxTunaCan effect;
  CDW_KoltTranslateCurve_TunaCan& warp = effect.warp;
  PointWarpPrepare(warp, 0, 0, 300, 100);  // centre (150, 50)
  const double R = 3.0 * 96 / 2, s = std::sin(10 * std::numbers::pi / 180);
  double x = 0, y = 0;
  warp.TranslatePoint(150, 30, x, y);
  EXPECT_DOUBLE_EQ(x, 150);
  EXPECT_NEAR(y, 30 + s * R, 1e-9);
  // A quarter turn round the can lands on its right edge.
  warp.TranslatePoint(150 + R * std::numbers::pi / 2 * (2 / 1.999990243152822), 30, x, y);
  EXPECT_NEAR(x, 150 + R, 1e-9);
  EXPECT_NEAR(y, 30, 1e-9);

  // A can of diameter 0 (which the dialogs refuse) has no image: every point keeps its place.
  for (double diameter : {0.0, -0.0, kPointWarpNaN, kPointWarpInf}) {
    effect.settings.diameter = diameter;
    for (const XY p : {XY{150, 30}, XY{10.5, -7}, XY{400, 99}}) {
      warp.TranslatePoint(p.x, p.y, x, y);
      ASSERT_TRUE(std::isfinite(x) && std::isfinite(y)) << diameter;
      const XY expected = PointWarpTunaCan(p.x, p.y, 150, -10, diameter);
      EXPECT_DOUBLE_EQ(x, expected.x) << diameter;
      EXPECT_DOUBLE_EQ(y, expected.y) << diameter;
    }
  }
  effect.settings.diameter = 0;
  warp.TranslatePoint(10.5, -7, x, y);
  EXPECT_DOUBLE_EQ(x, 10.5);
  EXPECT_DOUBLE_EQ(y, -7);
}

TEST(WarpSettings, WhatTheDialogsAccept) {
  struct Case {
    double value;
    bool angle, distance, tilt, diameter;
  };
  const Case cases[] = {
      {-45, true, false, true, false}, {3, true, true, true, true},       {0, false, false, true, false},
      {180, false, true, true, true},  {-360, false, false, true, false}, {90, true, true, true, true},
      {1e-9, true, true, true, true},  {kPointWarpNaN, false, false, false, false},
      {kPointWarpInf, false, false, false, false}, {-kPointWarpInf, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CDW_KoltFxTitleCrawlSettings::IsValidAngle(c.value), c.angle);
    EXPECT_EQ(CDW_KoltFxTitleCrawlSettings::IsValidDistance(c.value), c.distance);
    EXPECT_EQ(CDW_KoltFxTunaCanSettings::IsValidTilt(c.value), c.tilt);
    EXPECT_EQ(CDW_KoltFxTunaCanSettings::IsValidDiameter(c.value), c.diameter);
  }
  CDW_KoltFxTunaCanSettings can;
  EXPECT_DOUBLE_EQ(can.tilt, -10);
  EXPECT_DOUBLE_EQ(can.diameter, 3);
}

// The setters the dialogs go through: angles folded below a full turn, the title crawl's angles
// without perspective refused, lengths above 0 and strengths within -100 ... 100 only.
TEST(WarpSettings, SettersFoldAndRefuse) {
  struct Case {
    double value;
    bool angleTaken;
    double angle;  // title crawl afterwards (from -45)
    bool heightTaken, tiltTaken;
    double tilt;  // tuna can afterwards (from -10)
    bool maximumTaken;
  };
  const Case cases[] = {
      {725, true, 5, true, true, 5, true},
      {-725, true, -5, false, true, -5, false},
      {-30, true, -30, false, true, -30, false},
      {360, false, -45, true, true, 0, true},
      {0, false, -45, false, true, 0, false},
      {180, false, -45, true, true, 180, true},
      {-540, false, -45, false, true, -180, false},
      {0.5, true, 0.5, true, true, 0.5, false},
      {1, true, 1, true, true, 1, true},
      {4e15 + 0.5, true, 40.5, true, true, 40.5, true},  // whole turns come off without a loop
      {kPointWarpNaN, false, -45, false, false, -10, false},
      {kPointWarpInf, false, -45, false, false, -10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CDW_KoltFxTitleCrawlSettings crawl;
    EXPECT_EQ(crawl.SetAngle(c.value), c.angleTaken);
    EXPECT_DOUBLE_EQ(crawl.angle, c.angle);
    EXPECT_EQ(crawl.SetHeight(c.value), c.heightTaken);
    EXPECT_DOUBLE_EQ(crawl.GetHeight(), c.heightTaken ? c.value : 3.0);
    CDW_KoltFxTunaCanSettings can;
    EXPECT_EQ(can.SetTilt(c.value), c.tiltTaken);
    EXPECT_DOUBLE_EQ(can.tilt, c.tilt);
    EXPECT_EQ(can.SetDiameter(c.value), c.heightTaken);
    EXPECT_DOUBLE_EQ(can.diameter, c.heightTaken ? c.value : 3.0);
    CDW_KoltFxRandomEdgeSettings edge;
    EXPECT_EQ(edge.SetMaximum(c.value), c.maximumTaken);
    EXPECT_DOUBLE_EQ(edge.GetAmount(), c.maximumTaken ? c.value : 10.0);
  }
  for (int strength : {-101, -100, 0, 1, 100, 101, 1 << 30}) {
    CDW_KoltFxSphericalMapSettings sphere;
    const bool taken = strength >= -100 && strength <= 100;
    EXPECT_EQ(sphere.SetStrength(strength), taken) << strength;
    EXPECT_EQ(sphere.strength, taken ? strength : 1);
  }
}

// The tuna can's guide: both rims become ellipses that run once around the can, the sides land on
// the can's edges; the preview shows it unfilled after the warped artwork and drops it.
TEST(TunaCanWarp, TheCanOutline) {
  const auto objects = Outlines();
  for (double tilt : {-10.0, 0.0, 25.0}) {
    SCOPED_TRACE(tilt);
    CDW_KoltFxTunaCan effect;
    GiveSources(effect, objects);
    ASSERT_TRUE(effect.settings.SetTilt(tilt));
    ASSERT_TRUE(effect.settings.SetDiameter(4));
    ASSERT_TRUE(effect.Update());
    const CDW_KoltPathList* can = effect.GetCanOutline();
    ASSERT_NE(can, nullptr);
    ASSERT_EQ(can->PathCount(), 4);
    const double* b = effect.GetBounds();
    const double cx = (b[0] + b[2]) / 2 * 96, r = 4 * 96 / 2.0, s = std::sin(-tilt * std::numbers::pi / 180);
    const double rims[2] = {b[1] * 96 - 20, b[3] * 96 + 20};
    for (int i = 0; i < 4; ++i) {
      const CDW_KoltPath* contour = can->PathAt(i);
      EXPECT_FALSE(contour->closed);
      EXPECT_GT(contour->NodeCount(), 20);
      double left = 1e300, right = -1e300;
      for (const CDW_KoltPathNode* n : contour->nodes) {
        ASSERT_TRUE(std::isfinite(n->x) && std::isfinite(n->y));
        left = std::min(left, n->x);
        right = std::max(right, n->x);
        if (i < 2) {
          // On the ellipse about the rim's line: x = cx + r sin t, y = rim + s r cos t.
          const double sinT = (n->x - cx) / r;
          EXPECT_LE(std::fabs(sinT), 1 + 1e-9);
          const double cosAbs = std::sqrt(std::max(0.0, 1 - sinT * sinT));
          EXPECT_NEAR(std::fabs(n->y - rims[i]), std::fabs(s) * r * cosAbs, 1e-6 * r);
        } else {
          EXPECT_NEAR(n->x, cx + (i == 2 ? -r : r), 1e-6 * r);
        }
      }
      if (i < 2) {
        EXPECT_NEAR(left, cx - r, 1e-6 * r);
        EXPECT_NEAR(right, cx + r, 1e-6 * r);
      }
    }
    std::unique_ptr<CDW_KoltObjectGroup> group(effect.BuildResult());
    ASSERT_EQ(group->GetChildCount(), 4);
    std::int32_t fill = -1;
    group->ChildAt(3)->GetFillType(fill);
    EXPECT_EQ(fill, 0);
    EXPECT_EQ(group->ChildAt(3)->GetPathList()->PathCount(), 4);
    EXPECT_EQ(effect.GetCanOutline(), nullptr);
    std::unique_ptr<CDW_KoltObjectGroup> again(effect.BuildResult());
    EXPECT_EQ(again->GetChildCount(), 3);
  }
}

TEST(SphericalMapWarp, RadiusOfHeight) {
  struct Case {
    double height, radius;
  };
  const Case cases[] = {{96, 47}, {10, 4}, {10.5, 5}, {3, 0}, {1, -2}, {0.99, -2}, {0, -2}, {2, -1}, {4, 1}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(CDW_KoltTranslateCurve_SphericalMap::RadiusOfHeight(c.height), c.radius) << c.height;
}

TEST(SphericalMapWarp, EdgeCases) {
  struct Case {
    const char* what;
    int amount;
    double left, top, right, bottom;
    double x, y;
    double expectX, expectY;
  };
  // Bounds 0..200 x 0..96: W/2 = 100, H/2 = 48, R = 47.
  const Case cases[] = {
      {"amount 0 truncates to whole units", 0, 0, 0, 200, 96, 10.7, 20.9, 10, 20},
      {"amount 0 truncates towards zero from the edges", 0, 0.5, 0.25, 200.5, 96.25, 10.7, 20.9, 10.5, 20.25},
      {"left edge at mid-height moves right by k", 100, 0, 0, 200, 96, 0, 48, 47, 48},
      {"corners stay", 100, 0, 0, 200, 96, 0, 0, 0, 0},
      {"centre stays", 100, 0, 0, 200, 96, 100, 48, 100, 48},
      {"beyond 100 acts as 100", 500, 0, 0, 200, 96, 0, 48, 47, 48},
      {"negative: side middle stays", -100, 0, 0, 200, 96, 0, 48, 0, 48},
      {"negative: corner moves in", -100, 0, 0, 200, 96, 0, 0, 47, 47},
      {"beyond -100 acts as -100", -400, 0, 0, 200, 96, 0, 0, 47, 47},
      {"zero width keeps the point", 50, 100, 0, 100, 96, 100, 30, 100, 30},
      {"zero width elsewhere keeps the point", 50, 100, 0, 100, 96, 90.5, 30.25, 90.5, 30.25},
      {"zero height keeps the point", 50, 0, 40, 200, 40, 30.5, 40, 30.5, 40},
      {"zero size keeps the point", -30, 5, 5, 5, 5, 5.5, 5.5, 5.5, 5.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltFxSphericalMap effect;
    effect.settings.strength = c.amount;
    PointWarpPrepare(effect.warp, c.left, c.top, c.right, c.bottom);
    double x = kPointWarpNaN, y = kPointWarpNaN;
    effect.warp.TranslatePoint(c.x, c.y, x, y);
    EXPECT_NEAR(x, c.expectX, 1e-9);
    EXPECT_NEAR(y, c.expectY, 1e-9);
  }
  // Without an effect the warp uses the default amount of 1.
  CDW_KoltTranslateCurve_SphericalMap plain(nullptr);
  PointWarpPrepare(plain, 0, 0, 200, 96);
  double x = 0, y = 0;
  plain.TranslatePoint(0, 48, x, y);
  EXPECT_DOUBLE_EQ(x, std::trunc(0.47));
}

// Degenerate settings on real outlines: every point finite and, where the formula has no image,
// on its source place.
TEST(PointWarps, DegenerateSettingsGiveFiniteOutlines) {
  const auto objects = Outlines();
  // A flat line as a selection of zero height, and a vertical one of zero width.
  std::vector<std::unique_ptr<CDW_KoltObject>> flat;
  {
    auto* line = new CDW_KoltObjectShape;
    line->GetPathList()->MoveTo(0, 50, 0);
    line->GetPathList()->LineTo(300, 50);
    line->GetPathList()->EndPath(0);
    flat.emplace_back(line);
    auto* upright = new CDW_KoltObjectShape;
    upright->GetPathList()->MoveTo(400, 0, 0);
    upright->GetPathList()->LineTo(400, 300);
    upright->GetPathList()->EndPath(0);
    std::vector<std::unique_ptr<CDW_KoltObject>> tall;
    tall.emplace_back(upright);
    for (auto* set : {&flat, &tall}) {
      for (int amount : {100, -100, 1}) {
        CDW_KoltFxSphericalMap effect;
        GiveSources(effect, *set);
        effect.settings.strength = amount;
        ASSERT_TRUE(effect.Update());
        CheckAll(effect, [](double px, double py) { return XY{px, py}; });
      }
    }
  }
  for (double angle : {0.0, 180.0, -180.0, 360.0}) {
    SCOPED_TRACE(angle);
    CDW_KoltFxTitleCrawl effect;
    GiveSources(effect, objects);
    effect.settings.angle = angle;  // as a damaged value would arrive
    ASSERT_TRUE(effect.Update());
    const double cx = PointWarpCentre(effect.GetBounds(), 0), cy = PointWarpCentre(effect.GetBounds(), 1);
    CheckAll(effect, [&](double px, double py) { return PointWarpTitleCrawl(px, py, cx, cy, angle, 3); });
    for (const auto& [object, record] : effect.GetSources())
      for (const CDW_KoltPath* contour : record->warped->paths)
        for (const CDW_KoltPathNode* n : contour->nodes) {
          // Off the centre line everything falls onto the centre.
          if (n->y != cy) {
            EXPECT_NEAR(n->x, cx, 1e-6);
            EXPECT_NEAR(n->y, cy, 1e-6);
          }
        }
  }
  for (double distance : {0.0, kPointWarpNaN}) {
    CDW_KoltFxTitleCrawl effect;
    GiveSources(effect, objects);
    effect.settings.distance = distance;
    ASSERT_TRUE(effect.Update());
    const double cx = PointWarpCentre(effect.GetBounds(), 0), cy = PointWarpCentre(effect.GetBounds(), 1);
    CheckAll(effect, [&](double px, double py) { return PointWarpTitleCrawl(px, py, cx, cy, -45, distance); });
  }
  CDW_KoltFxTunaCan can;
  GiveSources(can, objects);
  can.settings.diameter = 0;
  ASSERT_TRUE(can.Update());
  CheckAll(can, [](double px, double py) { return XY{px, py}; });
}

// Curves and long lines that cross the horizon (where the title crawl has no image): the
// subdivision ends and writes only finite points.
TEST(TitleCrawlWarp, SubdivisionAcrossTheHorizonEnds) {
  CDW_KoltPathList list(nullptr);
  list.MoveTo(-2000, -2000, 0);
  list.CurveTo(2000, -2000, -2000, 2000, 2000, 2000);
  list.LineTo(-5000, 30);
  list.CurveTo(100, -20000, 100, 20000, -100, 0);
  list.EndPath(CDW_KoltPathList::kEndClose);
  const double rect[4] = {-300, -300, 300, 300};
  list.AddCircle(rect);
  const double bounds[4] = {-1, -1, 1, 1};  // centre (0, 0)
  for (double angle : {45.0, -45.0, 0.0, 179.9999}) {
    for (double distance : {1.0, 0.001}) {
      SCOPED_TRACE("angle " + std::to_string(angle) + " distance " + std::to_string(distance));
      CDW_KoltTranslateCurve_StarWars warp;
      warp.SetAngle(angle);
      warp.SetDistance(distance);
      std::unique_ptr<CDW_KoltPathList> out(warp.TranslatePathList(&list, bounds));
      ASSERT_NE(out, nullptr);
      int nodes = 0;
      for (const CDW_KoltPath* contour : out->paths)
        for (const CDW_KoltPathNode* n : contour->nodes) {
          ++nodes;
          ASSERT_TRUE(Usable(n->x, n->y));
        }
      EXPECT_GT(nodes, 0);
    }
  }
}

// A wild amplitude stretches a contour across metres: smoothing leaves that one a polyline (its
// refit would take minutes) and still fits the short one into curves.
TEST(PointWarps, SmoothingLeavesOverlongContoursAsTheyAre) {
  std::vector<std::unique_ptr<CDW_KoltObject>> objects;
  objects.emplace_back(Polygon({{0, 0}, {300, 0}, {300, 60}, {0, 60}}));
  CDW_KoltFxWave wave;
  GiveSources(wave, objects);
  ASSERT_TRUE(wave.settings.SetAmplitude(-100));
  ASSERT_TRUE(wave.Update());
  CDW_KoltPath* contour = wave.GetSources().begin()->second->warped->PathAt(0);
  ASSERT_GT(contour->GetLength(), CDW_KoltFx::kSmoothMaxLength);
  const int nodes = contour->NodeCount();
  ASSERT_TRUE(wave.SmoothResults());
  EXPECT_EQ(contour->NodeCount(), nodes);

  ASSERT_TRUE(wave.settings.SetAmplitude(0.3));
  ASSERT_TRUE(wave.Update());
  contour = wave.GetSources().begin()->second->warped->PathAt(0);
  const int dense = contour->NodeCount();
  ASSERT_TRUE(wave.SmoothResults());
  EXPECT_LT(contour->NodeCount(), dense);
}

// An effect whose commit takes each source out of its parent itself, as the contract for commit
// overrides says: former parents are detached by the chain and must be freed by the end of the
// commit (the leak checker watches).
class PointWarpDetachingFx : public CDW_KoltFx {
 public:
  bool Commit(CDW_UndoAction_Kolt* /*undoStep*/) override {
    TDW_KoltPage* page = nullptr;
    auto* result = new CDW_KoltObjectGroup;
    for (const auto& [source, record] : sources_) {
      if (page == nullptr) page = source->GetPage();
      auto* shape = new CDW_KoltObjectShape;
      if (record->source != nullptr) shape->ReplacePaths(record->source, 0);
      result->AddChild(shape);
      CDW_KoltObject* parent = source->GetParent();
      if (parent == nullptr) continue;
      if (page != nullptr) page->GetSelection().Forget(source);
      parent->RemoveChild(source, true, nullptr);
      DetachChain(parent);
      detachedDuringCommit = std::max(detachedDuringCommit, GetDetachedCount());
    }
    if (page != nullptr) page->AddObject(result, 1, nullptr);
    else delete result;
    releasedWith = page;
    EndCommit(page);
    return true;
  }
  void ReleaseCache(TDW_KoltPage* page) override { cachePage = page; }

  std::size_t detachedDuringCommit = 0;
  TDW_KoltPage* releasedWith = nullptr;
  TDW_KoltPage* cachePage = reinterpret_cast<TDW_KoltPage*>(1);
};

using PointWarpPage = warpcheck::PageTest;

TEST_F(PointWarpPage, GroupsTheChainDetachesAreFreedAfterTheCommit) {
  // outer { inner { a, b }, c } and a loose shape d.
  auto* outer = new CDW_KoltObjectGroup;
  auto* inner = new CDW_KoltObjectGroup;
  inner->AddChild(Polygon({{0, 0}, {10, 0}, {10, 10}}));
  inner->AddChild(Polygon({{20, 0}, {30, 0}, {30, 10}}));
  outer->AddChild(inner);
  outer->AddChild(Polygon({{40, 0}, {50, 0}, {50, 10}}));
  outer->SetName("Outer");
  page_->AddObject(outer, 1, nullptr);
  auto* loose = Polygon({{60, 0}, {70, 0}, {70, 10}});
  page_->AddObject(loose, 1, nullptr);
  page_->GetSelection().Add(outer, false, false);
  page_->GetSelection().Add(loose, false, false);

  PointWarpDetachingFx effect;
  ASSERT_TRUE(effect.SetSources(page_->GetSelection(), CDW_KoltFx::kFlattenSources));
  ASSERT_EQ(effect.GetSources().size(), 4u);
  page_->GetSelection().Clear();
  ASSERT_TRUE(effect.Commit(nullptr));
  EXPECT_GT(effect.detachedDuringCommit, 0u);
  EXPECT_EQ(effect.GetDetachedCount(), 0u);
  EXPECT_EQ(effect.cachePage, page_);
  EXPECT_TRUE(effect.GetSources().empty());
  // Only the result group is left on the page: the emptied groups left the document.
  ASSERT_EQ(page_->GetRoot()->GetChildCount(), 1);
  EXPECT_EQ(page_->GetRoot()->ChildAt(0)->GetChildCount(), 4);
}

TEST_F(PointWarpPage, DetachChainStopsAtLeavesEmptyGroupsAndTheRoot) {
  auto* group = new CDW_KoltObjectGroup;
  group->AddChild(Polygon({{0, 0}, {10, 0}, {10, 10}}));
  page_->AddObject(group, 1, nullptr);
  auto* empty = new CDW_KoltObjectGroup;
  page_->AddObject(empty, 1, nullptr);
  CDW_KoltObject* leaf = group->ChildAt(0);

  CDW_KoltFx effect;
  effect.DetachChain(nullptr);
  effect.DetachChain(leaf);
  effect.DetachChain(empty);
  effect.DetachChain(page_->GetRoot());
  EXPECT_EQ(effect.GetDetachedCount(), 0u);
  EXPECT_EQ(page_->GetRoot()->GetChildCount(), 2);
  // A filled group leaves the page and stays with the effect, which frees it.
  effect.DetachChain(group);
  EXPECT_EQ(effect.GetDetachedCount(), 1u);
  EXPECT_EQ(page_->GetRoot()->GetChildCount(), 1);
  // A commit with no sources still ends by freeing it, with no page for the cache.
  ASSERT_TRUE(effect.Commit(nullptr));
  EXPECT_EQ(effect.GetDetachedCount(), 0u);
}

}  // namespace
