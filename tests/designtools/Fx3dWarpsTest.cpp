// The 3D rotate and perspective warps on generated outlines: every emitted point is the turned
// source point (turned by Eigen, not by our matrices) projected as the effect says, every point
// finite; what the settings take; the eye's own plane and what lies behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <eigen3/Eigen/Geometry>
#include <limits>
#include <memory>
#include <vector>

#include "designtools/CDW_KoltFx3dRotate.h"
#include "designtools/CDW_KoltFxPerspective.h"
#include "tests/designtools/WarpFormulaCheck.h"

namespace {

using warpcheck::XY;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Eigen::Vector3d Turned(double dx, double dy, double ax, double ay, double az) {
  const double k = std::numbers::pi / 180.0;
  const Eigen::Matrix3d r = (Eigen::AngleAxisd(az * k, Eigen::Vector3d::UnitZ()) *
                             Eigen::AngleAxisd(ay * k, Eigen::Vector3d::UnitY()) *
                             Eigen::AngleAxisd(ax * k, Eigen::Vector3d::UnitX()))
                                .toRotationMatrix();
  return r * Eigen::Vector3d(dx, dy, 0);
}

// The 3D rotate's image of (x, y) for bounds in inches; the source point where it has none.
XY Rotate3dFormula(double x, double y, const double* bounds, double ax, double ay, double az,
                   double perspective) {
  const XY c = warpcheck::Centre(bounds);
  const Eigen::Vector3d t = Turned(x - c.x, y - c.y, ax, ay, az);
  double px = t.x(), py = t.y();
  if (perspective != 0) {
    const double side = std::max(bounds[2] - bounds[0], bounds[3] - bounds[1]) * 96;
    const double eye = side * (0.5 + (100 - std::min(perspective, 100.0)) / 100);
    if (t.z() + eye <= 0) return {x, y};
    px = px * eye / (t.z() + eye);
    py = py * eye / (t.z() + eye);
  }
  if (!warpcheck::Usable(c.x + px, c.y + py)) return {x, y};
  return {c.x + px, c.y + py};
}

struct Settings3d {
  double ax, ay, az, perspective;
};

TEST(Rotate3dWarp, EveryOutputPointFollowsTheFormula) {
  const Settings3d cases[] = {
      {0, 0, 0, 0},     {0, 0, 90, 0},    {180, 0, 0, 0},   {0, 180, 0, 0},
      {90, 0, 0, 0},    {30, -20, 45, 0}, {30, -20, 45, 1}, {-60, 35, 10, 50},
      {45, 45, 0, 100}, {90, 0, 0, 100},  {0, 80, 0, 80},   {200, -300, 15, 25},
  };
  const auto objects = warpcheck::Outlines();
  for (const Settings3d& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ax << ", " << c.ay << ", " << c.az << " at " << c.perspective
                                    << "%");
    CDW_KoltFx3dRotate effect;
    warpcheck::GiveSources(effect, objects);
    ASSERT_TRUE(effect.settings.SetAngleX(c.ax));
    ASSERT_TRUE(effect.settings.SetAngleY(c.ay));
    ASSERT_TRUE(effect.settings.SetAngleZ(c.az));
    ASSERT_TRUE(effect.settings.SetPerspective(c.perspective));
    ASSERT_TRUE(effect.Update());
    const double* bounds = effect.GetBounds();
    const int points = warpcheck::CheckAll(effect, [&](double x, double y) {
      return Rotate3dFormula(x, y, bounds, c.ax, c.ay, c.az, c.perspective);
    });
    EXPECT_GT(points, 500);
  }
}

TEST(PerspectiveWarp, EveryOutputPointFollowsTheFormula) {
  const Settings3d cases[] = {{0, 0, 0, 0},  {60, 0, 0, 0}, {0, 0, 90, 0},   {0, 0, -33, 0},
                              {90, 0, 0, 0}, {0, 90, 0, 0}, {25, 50, 75, 0}, {-725, 400, 3600, 0}};
  const auto objects = warpcheck::Outlines();
  for (const Settings3d& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ax << ", " << c.ay << ", " << c.az);
    CDW_KoltFxPerspective effect;
    warpcheck::GiveSources(effect, objects);
    ASSERT_TRUE(effect.settings.SetAngleX(c.ax));
    ASSERT_TRUE(effect.settings.SetAngleY(c.ay));
    ASSERT_TRUE(effect.settings.SetAngleZ(c.az));
    ASSERT_TRUE(effect.Update());
    const double* bounds = effect.GetBounds();
    const int points = warpcheck::CheckAll(
        effect, [&](double x, double y) { return Rotate3dFormula(x, y, bounds, c.ax, c.ay, c.az, 0); });
    EXPECT_GT(points, 500);
  }
}

// Worked cases, written out: a quarter turn in the page, mirrors, a flattening and half a
// height at 60 degrees about x.
TEST(Rotate3dWarp, PlainTurnsAboutTheCentre) {
  struct Case {
    const char* what;
    double ax, ay, az;
    double dx, dy;            // a point relative to the centre
    double expectX, expectY;  // its image relative to the centre
  };
  const Case cases[] = {
      {"z 90 turns (dx, dy) to (-dy, dx)", 0, 0, 90, 30, 10, -10, 30},
      {"x 180 mirrors top to bottom", 180, 0, 0, 30, 10, 30, -10},
      {"y 180 mirrors left to right", 0, 180, 0, 30, 10, -30, 10},
      {"x 90 flattens onto the centre line", 90, 0, 0, 30, 10, 30, 0},
      {"x 60 halves the height", 60, 0, 0, 30, 10, 30, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltTranslateCurve_3dRotate rotate;
    CDW_KoltTranslateCurve_Perspective flat;
    for (CDW_KoltTranslateCurve* warp :
         {static_cast<CDW_KoltTranslateCurve*>(&rotate), static_cast<CDW_KoltTranslateCurve*>(&flat)}) {
      warp->sourceBounds[0] = 1;
      warp->sourceBounds[1] = 1;
      warp->sourceBounds[2] = 3;
      warp->sourceBounds[3] = 2;
      warp->ComputeCenter();
    }
    rotate.SetAngleX(c.ax);
    rotate.SetAngleY(c.ay);
    rotate.SetAngleZ(c.az);
    flat.SetAngleX(c.ax);
    flat.SetAngleY(c.ay);
    flat.SetAngleZ(c.az);
    for (CDW_KoltTranslateCurve* warp :
         {static_cast<CDW_KoltTranslateCurve*>(&rotate), static_cast<CDW_KoltTranslateCurve*>(&flat)}) {
      double x = kNaN, y = kNaN;
      warp->TranslatePoint(192 + c.dx, 144 + c.dy, x, y);
      EXPECT_NEAR(x - 192, c.expectX, 1e-9);
      EXPECT_NEAR(y - 144, c.expectY, 1e-9);
    }
  }
}

TEST(Rotate3dWarp, WhatTheSettingsTake) {
  struct Case {
    double value;
    bool angleAccepted;
    double angleStored;
    bool perspectiveAccepted;
  };
  const Case cases[] = {
      {0, true, 0, true},
      {725, true, 5, false},
      {-725, true, -5, false},
      {360, true, 360, false},
      {-360, true, -360, false},
      {720, true, 360, false},
      {-1080, true, -360, false},
      {100, true, 100, true},
      {62.5, true, 62.5, true},
      {101, true, 101, false},
      {-0.5, true, -0.5, false},
      {4e15 + 0.5, true, 40.5, false},  // whole turns come off without a loop
      {kNaN, false, 12, false},
      {-INFINITY, false, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CDW_KoltFx3dRotateSettings s;
    s.angleX = s.angleY = s.angleZ = 12;
    s.perspective = 40;
    EXPECT_EQ(s.SetAngleX(c.value), c.angleAccepted);
    EXPECT_EQ(s.SetAngleY(c.value), c.angleAccepted);
    EXPECT_EQ(s.SetAngleZ(c.value), c.angleAccepted);
    EXPECT_DOUBLE_EQ(s.angleX, c.angleStored);
    EXPECT_DOUBLE_EQ(s.angleY, c.angleStored);
    EXPECT_DOUBLE_EQ(s.angleZ, c.angleStored);
    EXPECT_GE(s.angleX, -360);
    EXPECT_LE(s.angleX, 360);
    EXPECT_EQ(s.SetPerspective(c.value), c.perspectiveAccepted);
    EXPECT_DOUBLE_EQ(s.perspective, c.perspectiveAccepted ? c.value : 40);
  }
  // The perspective's own settings store angles as given.
  CDW_KoltFxPerspectiveSettings flat;
  EXPECT_TRUE(flat.SetAngleX(725));
  EXPECT_TRUE(flat.SetAngleY(-1e6));
  EXPECT_TRUE(flat.SetAngleZ(0.25));
  EXPECT_EQ(flat.angleX, 725);
  EXPECT_EQ(flat.angleY, -1e6);
  EXPECT_EQ(flat.angleZ, 0.25);
}

// A perspective above 100 given to the warp itself acts as 100; the result depends on the shape
// of the selection, not on its size.
TEST(Rotate3dWarp, PerspectiveIsHeldAndScalesWithTheSelection) {
  CDW_KoltTranslateCurve_3dRotate warp;
  warp.SetAngleX(40);
  warp.SetAngleY(-25);
  warp.SetPerspective(250);
  for (double scale : {1.0, 3.0, 0.25}) {
    SCOPED_TRACE(scale);
    warp.sourceBounds[0] = 0;
    warp.sourceBounds[1] = 0;
    warp.sourceBounds[2] = 2 * scale;
    warp.sourceBounds[3] = 1 * scale;
    warp.ComputeCenter();
    const double bounds[4] = {0, 0, 2 * scale, 1 * scale};
    const double x = 40 * scale, y = 10 * scale;
    double outX = kNaN, outY = kNaN;
    warp.TranslatePoint(x, y, outX, outY);
    const XY expected = Rotate3dFormula(x, y, bounds, 40, -25, 0, 100);
    EXPECT_NEAR(outX, expected.x, 1e-9 * scale * 100);
    EXPECT_NEAR(outY, expected.y, 1e-9 * scale * 100);
    // Relative to the centre the image grows with the selection.
    const double unitBounds[4] = {0, 0, 2, 1};
    const XY unit = Rotate3dFormula(40, 10, unitBounds, 40, -25, 0, 100);
    EXPECT_NEAR(outX - 96 * scale, (unit.x - 96) * scale, 1e-9 * scale * 100);
    EXPECT_NEAR(outY - 48 * scale, (unit.y - 48) * scale, 1e-9 * scale * 100);
  }
  EXPECT_DOUBLE_EQ(warp.GetPerspective(), 100);
}

// Points turned onto the eye or past it have no image: they keep their place, everything stays
// finite and the subdivision ends, on points and on whole outlines.
TEST(Rotate3dWarp, PointsAtOrBehindTheEyeKeepTheirPlace) {
  // A square of side 2 inches: at perspective 100 the eye is 96 units in front of the page, and
  // turning 90 degrees about x brings the top edge (dy = -96) to depth -96, onto the eye.
  CDW_KoltTranslateCurve_3dRotate warp;
  warp.sourceBounds[2] = 2;
  warp.sourceBounds[3] = 2;
  warp.ComputeCenter();
  warp.SetAngleX(90);
  warp.SetPerspective(100);
  struct Case {
    double x, y;
    bool kept;
  };
  const Case cases[] = {{96, 0, true}, {0, 0, true}, {150, 0, true}, {96, 1e-3, false}, {96, 192, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    double x = kNaN, y = kNaN;
    warp.TranslatePoint(c.x, c.y, x, y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    if (c.kept) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    } else {
      EXPECT_TRUE(x != c.x || y != c.y);
    }
  }
  // The corners of a square lie 0.71 of its side from the centre, past the eye at perspective 100
  // (0.5 of the side) when they are turned towards it; on the way the images grow without bound.
  std::vector<std::unique_ptr<CDW_KoltObject>> objects;
  objects.emplace_back(warpcheck::Polygon({{0, 0}, {600, 0}, {600, 600}, {0, 600}}));
  objects.emplace_back(warpcheck::Ring(300, 300, 290, 250));
  for (const Settings3d& c :
       {Settings3d{45, 45, 0, 100}, Settings3d{-45, -45, 30, 100}, Settings3d{0, 90, 0, 100}}) {
    SCOPED_TRACE(testing::Message() << c.ax << ", " << c.ay << ", " << c.az);
    CDW_KoltFx3dRotate effect;
    warpcheck::GiveSources(effect, objects);
    effect.settings.angleX = c.ax;
    effect.settings.angleY = c.ay;
    effect.settings.angleZ = c.az;
    effect.settings.perspective = c.perspective;
    ASSERT_TRUE(effect.Update());
    const double* bounds = effect.GetBounds();
    int kept = 0;
    warpcheck::CheckAll(effect, [&](double x, double y) {
      const XY image = Rotate3dFormula(x, y, bounds, c.ax, c.ay, c.az, c.perspective);
      if (image.x == x && image.y == y) ++kept;
      return image;
    });
    EXPECT_GT(kept, 0) << "the case must reach behind the eye";
  }
}

}  // namespace
