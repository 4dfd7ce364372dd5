// The registration-mark alignment computed from expected and found corner positions: the cases
// the mapping must meet, OpenCV's similarity estimate as an outside oracle on exact data, and the
// degenerate positions that must leave the alignment alone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQel.h"
#include "devices/transports/CDW_KoltCutter.h"

namespace {

// The smallest cutter that can map points: both axes share one resolution, so a device position is
// inches times units. It creates no device, as the alignment is pure arithmetic on mark positions.
class AlignCutter : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings settings{this, "QEL"};
  explicit AlignCutter(int units) {
    settings.unitsPerInchX = units;
    settings.unitsPerInchY = units;
  }
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
};

// The seven values in the order of the alignment functions: offset X and Y in inches, scale X and
// Y, turn, then pivot X and Y in inches.
struct Alignment {
  double v[7];
};

// Reads the record shared by the whole process, which ComputeAlignment writes and
// MapDesignToDevice applies.
Alignment CurrentAlignment() {
  Alignment a{};
  GetRegMarkAlignment(&a.v[0], &a.v[1], &a.v[2], &a.v[3], &a.v[4], &a.v[5], &a.v[6]);
  return a;
}

class RegMarkAlignment : public ::testing::Test {
 protected:
  // The record outlives each test, so it is set to the identity (no offset, scale 1, no turn)
  // before and after; otherwise one test's alignment would move the points of the next.
  void SetUp() override { SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0); }
  void TearDown() override { SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0); }

  // Corners in inches: top-left, top-right, bottom-right, bottom-left.
  static void Place(CDW_KoltRegMarks& marks, double units, const cv::Point2d expected[4],
                    const cv::Point2d found[4]) {
    // The corners arrive going round the rectangle, but the expected positions are stored as x, y
    // pairs row by row, so the last two swap. At 1016 units per inch, the bottom-right corner (7,
    // 5) has i = 2 and goes to expected[6] = 7112 and expected[7] = 5080.
    const int block[4] = {0, 2, 6, 4};  // tl, tr, br, bl in the block order tl, tr, bl, br
    for (int i = 0; i < 4; ++i) {
      marks.expected[block[i]] = expected[i].x * units;
      marks.expected[block[i] + 1] = expected[i].y * units;
    }
    marks.SetFoundTopLeft(found[0].x * units, found[0].y * units);
    marks.SetFoundTopRight(found[1].x * units, found[1].y * units);
    // Index 3 is bottom-left and index 2 bottom-right, following the order of the corner arrays.
    marks.SetFoundBottomLeft(found[3].x * units, found[3].y * units);
    marks.SetFoundBottomRight(found[2].x * units, found[2].y * units);
  }
};

TEST_F(RegMarkAlignment, TheCasesOfTheMapping) {
  const cv::Point2d e[4] = {{1, 1}, {7, 1}, {7, 5}, {1, 5}};
  struct Case {
    const char* name;
    int units;
    cv::Point2d shift;  // inches
    double offsetX, offsetY;
  };
  // The offset must come back in inches whatever the resolution: ten units at 1000 per inch are
  // 0.01.
  const Case cases[] = {
      {"found where expected", 1016, {0, 0}, 0, 0},
      {"all moved alike", 1016, {0.5, -0.25}, 0.5, -0.25},
      {"ten units right at 1000 per inch", 1000, {0.01, 0}, 0.01, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlignCutter cutter(c.units);
    CDW_KoltRegMarks_AutoScanQel marks(&cutter);
    cv::Point2d f[4];
    // Moving all corners alike keeps the shape, so the computed scale must stay 1 and the turn 0.
    for (int i = 0; i < 4; ++i) f[i] = e[i] + c.shift;
    Place(marks, c.units, e, f);
    ASSERT_TRUE(marks.ComputeAlignment(nullptr));
    const Alignment a = CurrentAlignment();
    EXPECT_NEAR(a.v[0], c.offsetX, 1e-12);
    EXPECT_NEAR(a.v[1], c.offsetY, 1e-12);
    EXPECT_NEAR(a.v[2], 1, 1e-12);
    EXPECT_NEAR(a.v[3], 1, 1e-12);
    EXPECT_NEAR(a.v[4], 0, 1e-12);
    // The pivot is the midpoint of the expected corners (1, 1) and (7, 5), which is (4, 3); the
    // shift does not move it.
    EXPECT_NEAR(a.v[5], 4, 1e-12) << "pivot between top-left and bottom-right";
    EXPECT_NEAR(a.v[6], 3, 1e-12);
    double x = 0, y = 0;
    // Design units are 96 to the inch, so this is the point (1, 2) in inches. With the shift (0.5,
    // -0.25) at 1016 units it lands on 1.5 * 1016 = 1524 and 1.75 * 1016 = 1778.
    cutter.MapDesignToDevice(96, 192, &x, &y);
    EXPECT_NEAR(x, (1 + c.shift.x) * c.units, 1e-9);
    EXPECT_NEAR(y, (2 + c.shift.y) * c.units, 1e-9);
  }
  // The identity maps exactly onto the plain conversion.
  SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
  AlignCutter cutter(1016);
  for (double p : {0.0, 1.0, 95.5, 1234.25, -40.0}) {
    double x = 0, y = 0;
    cutter.MapDesignToDevice(p, 2 * p, &x, &y);
    // Compared exactly, not within a tolerance: with the identity set, the mapping may not add
    // even a rounding error, for zero, fractional or negative positions.
    EXPECT_EQ(x, cutter.DesignToDeviceX(p));
    EXPECT_EQ(y, cutter.DesignToDeviceY(2 * p));
  }
}

// Exact similarity data: OpenCV's estimate of the found corners from the expected ones maps every
// design point where the computed alignment does.
TEST_F(RegMarkAlignment, MapsPointsAsOpenCvSimilarityEstimate) {
  struct Case {
    const char* name;
    double degrees, scale, tx, ty;  // found = scale * turn(expected) + t, inches
    int units;
  };
  const Case cases[] = {
      {"shift only", 0, 1, 0.125, -0.5, 1016},
      {"half a degree", 0.5, 1, 0.02, 0.03, 1016},
      {"minus two degrees, shrunk", -2, 0.995, -0.1, 0.2, 1016},
      {"thirty degrees, grown", 30, 1.02, 1, -1, 1000},
      {"upside down", 180, 1, 8, 6, 1016},
      {"Pythagorean turn, 5/4", std::atan2(4.0, 3.0) * 57.29577951308232, 1.25, 0.25, 0.5, 1000},
  };
  const cv::Point2d e[4] = {{0.75, 0.5}, {8.25, 0.5}, {8.25, 6.0}, {0.75, 6.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 57.29577951308232 is the number of degrees in a radian.
    const double t = c.degrees / 57.29577951308232;
    cv::Point2d f[4];
    for (int i = 0; i < 4; ++i) {
      // For the last case the cosine is 0.6 and the sine 0.8, so with scale 1.25 the corner (0.75,
      // 0.5) is found at 0.5625 - 0.5 + 0.25 = 0.3125 and 0.75 + 0.375 + 0.5 = 1.625.
      f[i] = {c.scale * (std::cos(t) * e[i].x - std::sin(t) * e[i].y) + c.tx,
              c.scale * (std::sin(t) * e[i].x + std::cos(t) * e[i].y) + c.ty};
    }
    std::vector<cv::Point2d> from(e, e + 4), to(f, f + 4);
    // The estimate is a 2 by 3 matrix limited to turn, one scale for both axes and shift, the same
    // kind of change that made the found corners. LMEDS needs no distance threshold, and noArray
    // leaves out the list of inliers.
    cv::Mat m = cv::estimateAffinePartial2D(from, to, cv::noArray(), cv::LMEDS);
    // An empty matrix means no estimate was found; the test must stop before its elements are
    // read.
    ASSERT_FALSE(m.empty());

    AlignCutter cutter(c.units);
    CDW_KoltRegMarks_AutoScanQel marks(&cutter);
    Place(marks, c.units, e, f);
    ASSERT_TRUE(marks.ComputeAlignment(nullptr));
    // The grid takes in marks, points between them and points outside their rectangle, such as 0
    // and 11.5, where a small error in turn or scale grows with the distance.
    for (double px : {0.0, 0.75, 3.0, 8.25, 11.5}) {
      for (double py : {0.0, 0.5, 2.5, 6.0, 11.5}) {
        double x = 0, y = 0;
        cutter.MapDesignToDevice(px * 96, py * 96, &x, &y);
        const double ox = m.at<double>(0, 0) * px + m.at<double>(0, 1) * py + m.at<double>(0, 2);
        const double oy = m.at<double>(1, 0) * px + m.at<double>(1, 1) * py + m.at<double>(1, 2);
        // OpenCV worked in inches, so the device position is divided by the resolution before
        // comparing.
        EXPECT_NEAR(x / c.units, ox, 1e-6) << px << ", " << py;
        EXPECT_NEAR(y / c.units, oy, 1e-6) << px << ", " << py;
      }
    }
  }
}

TEST_F(RegMarkAlignment, DegeneratePositionsAreRefusedAndChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const cv::Point2d good[4] = {{1, 1}, {7, 1}, {7, 5}, {1, 5}};
  struct Case {
    const char* name;
    cv::Point2d e[4], f[4];
  };
  // An empty list leaves all four points at (0, 0). In the last case the positions are finite in
  // inches, but 1e307 times 1016 exceeds the largest double, so Place hands infinities to the
  // marks.
  const Case cases[] = {
      {"every mark found in one place",
       {good[0], good[1], good[2], good[3]},
       {{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
      {"top corners found together", {good[0], good[1], good[2], good[3]}, {{1, 1}, {1, 1}, {7, 5}, {1, 5}}},
      {"right corners found together",
       {good[0], good[1], good[2], good[3]},
       {{1, 1}, {7, 1}, {7, 1}, {1, 5}}},
      {"nothing built: all expected at zero", {}, {good[0], good[1], good[2], good[3]}},
      {"expected right corners together",
       {{1, 1}, {7, 1}, {7, 1}, {1, 5}},
       {good[0], good[1], good[2], good[3]}},
      {"found not a number", {good[0], good[1], good[2], good[3]}, {{nan, 1}, {7, 1}, {7, 5}, {1, 5}}},
      {"found infinite", {good[0], good[1], good[2], good[3]}, {{1, 1}, {7, 1}, {7, inf}, {1, 5}}},
      {"expected infinite", {{1, 1}, {inf, 1}, {7, 5}, {1, 5}}, {good[0], good[1], good[2], good[3]}},
      {"found beyond the device range",
       {good[0], good[1], good[2], good[3]},
       {{-1e307, 1}, {1e307, 1}, {1e307, 5}, {1, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every value here differs from the identity, so a refused computation that reset the record
    // would be noticed as well as one that wrote a bad result.
    ASSERT_TRUE(SetRegMarkAlignment(0.1, -0.2, 1.01, 0.99, 3, 2, 1));
    const Alignment before = CurrentAlignment();
    AlignCutter cutter(1016);
    CDW_KoltRegMarks_AutoScanQel marks(&cutter);
    Place(marks, 1016, c.e, c.f);
    EXPECT_FALSE(marks.ComputeAlignment(nullptr));
    const Alignment after = CurrentAlignment();
    for (int i = 0; i < 7; ++i) EXPECT_EQ(after.v[i], before.v[i]) << i;
    // The kept alignment must still be usable for mapping after the refusal.
    double x = 0, y = 0;
    cutter.MapDesignToDevice(500, 700, &x, &y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
  }
  // The record itself takes no value that is not finite.
  const Alignment before = CurrentAlignment();
  // One bad value is enough to refuse the whole call, be it in the first, a middle or the last
  // place.
  EXPECT_FALSE(SetRegMarkAlignment(nan, 0, 1, 1, 0, 0, 0));
  EXPECT_FALSE(SetRegMarkAlignment(0, 0, 1, inf, 0, 0, 0));
  EXPECT_FALSE(SetRegMarkAlignment(0, 0, 1, 1, 0, 0, -inf));
  // The record left by the last case above must be intact, which also rules out storing the good
  // values of a refused call.
  const Alignment after = CurrentAlignment();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(after.v[i], before.v[i]) << i;
  // A set without positions has nothing to align by.
  CDW_KoltRegMarksBase plain;
  EXPECT_FALSE(plain.ComputeAlignment(nullptr));
}

// Values set through the rotation functions must be read back through the orientation functions,
// and the other way round. The fixture does not cover this record, so the test saves it first and
// restores it at the end.
TEST(RegMarkOutputRotation, OneRecordUnderBothNames) {
  double angle = 0, width = 0, height = 0;
  GetOutputOrientation(&angle, &width, &height);
  SetOutputRotation(90, 12, 24);
  double a = 0, w = 0, h = 0;
  GetOutputOrientation(&a, &w, &h);
  EXPECT_EQ(a, 90);
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 24);
  SetOutputOrientation(0, 8.5, 11);
  // Starting from -1 shows that the 0 was written by the call; this getter delivers the angle as
  // an int, while the other uses a double.
  int r = -1;
  GetOutputRotation(&r, &w, &h);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(w, 8.5);
  EXPECT_EQ(h, 11);
  SetOutputOrientation(angle, width, height);
}

}  // namespace
