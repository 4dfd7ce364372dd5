// The barrel distortion: the strength's range, every emitted point against the sine profiles at
// its source point, the corner and middle cases on a one-inch square, and selections of
// no width or height, which stay as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "designtools/CDW_KoltFxBarrelDistortion.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/designtools/WarpFormulaCheck.h"

namespace {

using warpcheck::XY;

// The barrel profiles written out from their description.
XY BarrelFormula(double x, double y, const double* bounds, int strength) {
  // Bounds come in inches as left, top, right, bottom, and the points are in units of 96 to the
  // inch, so a 1-inch side gives W = 96.
  const double W = (bounds[2] - bounds[0]) * 96, H = (bounds[3] - bounds[1]) * 96;
  const XY c = warpcheck::Centre(bounds);
  const double L = c.x - W / 2, T = c.y - H / 2;
  const double u = x - L, v = y - T;
  const double s = strength / 100.0;
  const double clamped = s < -1 ? -1 : s > 1 ? 1 : s;
  // The height is cut to a whole number before the test against 0, so 0.5 units counts as 0 and
  // gives the fixed amplitude -2. A height of 10 gives min(7, 4) = 4. The width has no say in the
  // amplitude, which serves both axes.
  const int n = static_cast<int>(H);
  const double A = n <= 0 ? -2 : std::min(n - 3.0, std::ceil(H / 2) - 1);
  const double k = clamped * A;
  // The pull falls off linearly: ky is +k on the top edge, 0 on the middle line and -k on the
  // bottom edge, so both halves move towards the centre when k is positive.
  const double ky = k * (H / 2 - v) / (H / 2), kx = k * (W / 2 - u) / (W / 2);
  double yy = v + ky * std::sin(std::numbers::pi * u / W);
  double xx = u + kx * std::sin(std::numbers::pi * v / H);
  // For negative strengths taking ky away leaves ky * (sin - 1), which is 0 in the middle of an
  // edge and largest at its ends. At the corner (0, 0) with k = -47, ky is -47 and the sine is 0,
  // so yy becomes 47.
  if (s < 0) {
    yy -= ky;
    xx -= kx;
  }
  return {L + xx, T + yy};
}

TEST(BarrelDistortionSettings, StrengthRange) {
  struct Case {
    int value;
    bool stored;
  };
  // A value out of range is refused, not clamped: the setter returns false and the default 10
  // stays. Both ends, -100 and 100, still belong to the range.
  const Case cases[] = {{-101, false}, {-100, true}, {0, true},   {37, true},
                        {100, true},   {101, false}, {150, false}};
  for (const Case& c : cases) {
    CDW_KoltFxBarrelDistortionSettings settings;
    EXPECT_EQ(settings.GetStrength(), 10);
    EXPECT_EQ(settings.SetStrength(c.value), c.stored) << c.value;
    EXPECT_EQ(settings.GetStrength(), c.stored ? c.value : 10) << c.value;
  }
}

TEST(BarrelDistortionWarp, EveryOutputPointFollowsTheProfiles) {
  const auto objects = warpcheck::Outlines();
  for (int strength : {10, 0, 100, -100, -37, 55, 1, -1}) {
    SCOPED_TRACE("strength " + std::to_string(strength));
    CDW_KoltFxBarrelDistortion effect;
    warpcheck::GiveSources(effect, objects);
    ASSERT_TRUE(effect.settings.SetStrength(strength));
    ASSERT_TRUE(effect.Update());
    // The bounds are read after Update and handed to the formula as they are, in inches.
    const double* bounds = effect.GetBounds();
    const int points = warpcheck::CheckAll(
        effect, [&](double x, double y) { return BarrelFormula(x, y, bounds, strength); });
    // A lower limit on the number of points keeps the test from passing when hardly any point was
    // compared.
    EXPECT_GT(points, 500);
  }
}

TEST(BarrelDistortionWarp, MiddlesAndCornersOfAOneInchSquare) {
  struct Case {
    const char* what;
    int strength;
    double x, y;  // on the square 0..96
    double expectX, expectY;
  };
  // A = min(96 - 3, 48 - 1) = 47.
  const Case cases[] = {
      {"top middle pulled in", 100, 48, 0, 48, 47},
      {"bottom middle pulled in", 100, 48, 96, 48, 49},
      {"left middle pulled in", 100, 0, 48, 47, 48},
      {"corner stays", 100, 0, 0, 0, 0},
      {"far corner stays", 100, 96, 96, 96, 96},
      {"centre stays", 100, 48, 48, 48, 48},
      {"barrel: corner in on both axes", -100, 0, 0, 47, 47},
      {"barrel: opposite corner", -100, 96, 96, 49, 49},
      {"barrel: top middle stays", -100, 48, 0, 48, 0},
      {"barrel: right middle stays", -100, 96, 48, 96, 48},
      {"strength 0 keeps everything", 0, 17, 3, 17, 3},
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    // MapPoint takes the box in units here, unlike BarrelFormula, which takes inches.
    CDW_KoltTranslateCurve_BarrelDistortion::MapPoint(c.x, c.y, c.strength, 0, 0, 96, 96, x, y);
    EXPECT_NEAR(x, c.expectX, 1e-9) << c.what;
    EXPECT_NEAR(y, c.expectY, 1e-9) << c.what;
  }
  // Below one unit of height the amplitude is -2: the middles move outward by up to 2 units.
  double x = 0, y = 0;
  // x = 50 is the middle of the 100 wide box, where the sine is 1, so the top point moves by the
  // whole amplitude, from 0 to -2.
  CDW_KoltTranslateCurve_BarrelDistortion::MapPoint(50, 0, 100, 0, 0, 100, 0.5, x, y);
  EXPECT_NEAR(y, -2, 1e-9);
  // Strengths beyond the range count as the range's ends.
  double x2 = 0, y2 = 0;
  // Without the clamp 250 would give 2.5 * 47 = 117.5, beyond the bottom of the box.
  CDW_KoltTranslateCurve_BarrelDistortion::MapPoint(48, 0, 250, 0, 0, 96, 96, x2, y2);
  EXPECT_NEAR(y2, 47, 1e-9);
}

TEST(BarrelDistortionWarp, ALineWithoutWidthOrHeightStaysAsItIs) {
  struct Case {
    const char* what;
    warpcheck::XY from, to;
  };
  // One of the two extents is 0 in each case, and the profiles divide by both, so the expected
  // mapping is the identity for all three strengths.
  const Case cases[] = {{"horizontal", {10, 40}, {300, 40}}, {"vertical", {50, -20}, {50, 260}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<CDW_KoltObject>> objects;
    auto* line = new CDW_KoltObjectShape;
    line->GetPathList()->MoveTo(c.from.x, c.from.y, 0);
    line->GetPathList()->LineTo(c.to.x, c.to.y);
    line->GetPathList()->EndPath(0);
    // From here the vector owns the line; the raw pointer serves only to fill in the path.
    objects.emplace_back(line);
    for (int strength : {100, -100, 10}) {
      CDW_KoltFxBarrelDistortion effect;
      warpcheck::GiveSources(effect, objects);
      ASSERT_TRUE(effect.settings.SetStrength(strength));
      ASSERT_TRUE(effect.Update());
      const int points = warpcheck::CheckAll(effect, [](double x, double y) { return XY{x, y}; });
      EXPECT_GT(points, 1);
    }
  }
}

}  // namespace
