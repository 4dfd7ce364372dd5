// The HPGL renderer: a page of a square, a circle and a square hole is emitted through the command
// builder, rendered, parsed back and compared with the design within one device unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltDeviceHpgl.h"
#include "devices/drivers/CDW_KoltHpglCommandBuilder.h"
#include "devices/drivers/CDW_KoltProgress.h"
#include "devices/drivers/CutJobEmitter.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "geometry/CDW_KoltPath.h"
#include "tests/devices/HpglParse.h"

namespace {

class TestCutter : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings settings;
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  void AdjustDevicePoint(double* x, double* y) override {
    (void)x;
    (void)y;
  }
};

// Collects what the renderer flushes instead of writing it anywhere.
class CapturingHpgl : public CDW_KoltDeviceHpgl {
 public:
  std::string stream;
  void Flush() override {
    stream += text;
    text.clear();
  }

 protected:
  void Settle(int) override {}
};

using kolt::test::ParsePlain;
using kolt::test::Polyline;

class Hpgl : public ::testing::Test {
 protected:
  TestCutter cutter;
  CapturingHpgl driver;

  void SetUp() override {
    TDW_CutToolParams::Shared().Reset();
    TDW_CutToolSet off{0, 0, false, false};
    TDW_CutToolParams::Shared().tool0 = off;
    driver.cutter = &cutter;
    driver.builder.reset(new CDW_KoltHpglCommandBuilder());
  }
  void TearDown() override { TDW_CutToolParams::Shared().Reset(); }

  void Emit(CDW_KoltPath& contour) { kolt_cut::EmitContour(contour, &cutter, *driver.builder, 1); }
};

// Design units: 96 per inch; device: 1016 per inch.
double ToDevice(double design) { return design / 96 * 1016; }

TEST_F(Hpgl, PageOfSquareCircleAndHoleMatchesTheDesign) {
  CDW_KoltPath square;
  square.MoveTo(96, 96);
  square.LineTo(192, 96);
  square.LineTo(192, 192);
  square.LineTo(96, 192);
  square.LineTo(96, 96);
  square.closed = 1;
  CDW_KoltPath hole(CDW_KoltPath::kRoleInner);
  hole.MoveTo(120, 120);
  hole.LineTo(168, 120);
  hole.LineTo(168, 168);
  hole.LineTo(120, 168);
  hole.LineTo(120, 120);
  hole.closed = 1;
  CDW_KoltPath circle;
  circle.AddCircle(288, 96, 384, 192);
  Emit(square);
  Emit(hole);
  Emit(circle);
  ASSERT_TRUE(driver.RenderCommandList(nullptr));
  std::vector<Polyline> lines = ParsePlain(driver.stream);
  ASSERT_GE(lines.size(), 4u);  // three contours and the park move
  // Square: its corners in order, restarted at the first side along the initial blade direction
  // (90 degrees).
  const std::vector<std::pair<double, double>> corners = {{192, 96}, {192, 192}, {96, 192}, {96, 96}, {192, 96}};
  ASSERT_EQ(lines[0].points.size(), corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    EXPECT_NEAR(lines[0].points[i].first, ToDevice(corners[i].first), 1.0) << i;
    EXPECT_NEAR(lines[0].points[i].second, ToDevice(corners[i].second), 1.0) << i;
  }
  // Hole: cut as well while blackout mode is off.
  EXPECT_EQ(lines[1].points.size(), 5u);
  EXPECT_NEAR(lines[1].points[0].first, ToDevice(120), 1.0);
  // Circle: every point within a unit of the circle (chord ends lie on it).
  double cx = ToDevice(336), cy = ToDevice(144), r = ToDevice(48);
  ASSERT_GT(lines[2].points.size(), 8u);
  for (auto& p : lines[2].points) EXPECT_NEAR(std::hypot(p.first - cx, p.second - cy), r, 1.0);
  // Park at the origin and page end.
  EXPECT_NE(driver.stream.find("U0,0 !PG;"), std::string::npos);
}

TEST_F(Hpgl, BlackoutModeSkipsHoles) {
  CDW_KoltPath hole(CDW_KoltPath::kRoleInner);
  hole.MoveTo(0, 0);
  hole.LineTo(96, 0);
  hole.LineTo(96, 96);
  hole.closed = 1;
  Emit(hole);
  driver.blackoutMode = true;
  ASSERT_TRUE(driver.RenderCommandList(nullptr));
  EXPECT_EQ(driver.stream, "U0,0 !PG;");
}

TEST_F(Hpgl, PenDownDropsPointsCloserThanThreeUnits) {
  driver.PenUp(0, 0);
  driver.PenDown(10, 10);
  driver.PenDown(12, 12);  // 2 apart: dropped
  driver.PenDown(15, 15);  // 3 apart: kept
  EXPECT_EQ(driver.stream, "U0,0 D10,10 D15,15 ");
}

TEST_F(Hpgl, CopiesAreCutInASerpentine) {
  CDW_KoltPath line;
  line.MoveTo(0, 0);
  line.LineTo(96, 0);
  Emit(line);
  driver.copiesAlongY = 3;
  driver.copiesAlongX = 2;
  driver.copyStepX = 2000;
  driver.copyStepY = 500;
  ASSERT_TRUE(driver.RenderCommandList(nullptr));
  std::vector<Polyline> lines = ParsePlain(driver.stream);
  ASSERT_EQ(lines.size(), 7u);
  const int wantY[] = {0, 500, 1000, 1000, 500, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(lines[i].points[0].first, i < 3 ? 0 : 2000) << i;
    EXPECT_EQ(lines[i].points[0].second, wantY[i]) << i;
  }
}

TEST_F(Hpgl, ParseReplyAndJogSteps) {
  int a = 0, b = 0;
  EXPECT_TRUE(driver.ParseReply("!P:120,-35;", &a, &b));
  EXPECT_EQ(a, 120);
  EXPECT_EQ(b, -35);
  EXPECT_TRUE(driver.ParseReply("!P:1", &a, &b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(driver.ParseReply("P:1,2;", &a, &b));
  EXPECT_FALSE(driver.ParseReply("!P", &a, &b));
  EXPECT_EQ(driver.GetJogStep(7), 1);
  EXPECT_EQ(driver.GetJogStep(4), 1016);
}

TEST_F(Hpgl, AdvanceAfterCutUsesTheXConversion) {
  cutter.settings.unitsPerInchX = 1000;
  cutter.settings.unitsPerInchY = 2000;
  cutter.settings.afterCut = 1;
  cutter.settings.afterCutAdvance = 1.0;
  driver.maxX = 100;
  driver.Park();
  EXPECT_EQ(driver.stream, "U1100,0 !PG;");
}

TEST_F(Hpgl, CancelStopsTheWalk) {
  CDW_KoltProgress receiver;
  receiver.SetCancelled(true);
  CDW_KoltPath line;
  line.MoveTo(0, 0);
  line.LineTo(96, 0);
  Emit(line);
  ASSERT_TRUE(driver.RenderCommandList(&receiver));
  EXPECT_EQ(driver.stream, "U0,0 !PG;");
}

}  // namespace
