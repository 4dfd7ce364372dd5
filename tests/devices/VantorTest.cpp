// The Vantor cutter dialect: jobs of the four shapes to a recording transport (reset sequence and
// full header) and to a ".plt" file (bare header), compared with the design; failing transports;
// the test cut's passes; the print-and-cut origin with exchanged axes and the second-holder offset.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/drivers/CDW_KoltDeviceQelVantor.h"
#include "devices/drivers/CDW_KoltHpglCommandBuilder.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "tests/devices/HpglParse.h"
#include "tests/support/TempDir.h"

namespace {

using namespace kolt::test;

// A Vantor driver whose machine search finds the recording transport.
using FakeVantor = RecordingDriver<CDW_KoltDeviceQelVantor, &CDW_KoltDeviceQelVantor::vantorHolder>;

class Vantor : public DriverJobTest {
 protected:
  void SetUp() override {
    DriverJobTest::SetUp();
    cutter.settings.useSoftwareSpeedForce = true;
  }
};

TEST_F(Vantor, ShapesReachTheMachineAndTheFileAsDesigned) {
  for (Shape shape : {Shape::kSquare, Shape::kCircle, Shape::kSquareWithHole, Shape::kOpenPath}) {
    for (bool toFile : {false, true}) {
      SCOPED_TRACE(std::string(ShapeName(shape)) + (toFile ? " into a file" : " to the machine"));
      FakeVantor driver;
      CutJob job(shape);
      job.Request(cutter.settings);
      if (toFile) {
        CDW_FilePath path(dir.File("job.svg").c_str());  // any extension is replaced
        driver.SetOutputFile(&path);
      }
      ASSERT_TRUE(driver.SendJob(&cutter.settings, nullptr)) << driver.error;
      const std::string bytes = toFile ? ReadFileBytes(dir.File("job.plt")) : driver.record->bytes;
      // A file copy carries no speed, force, acceleration or tool-offset commands.
      const std::string header = toFile ? "IN;PA;SP0;AB;PU" : "\x1B.R99:IN;PA;SP0;VS30;FS100;AS0.2;TO0.250;AB;PU";
      EXPECT_EQ(bytes.compare(0, header.size(), header), 0) << bytes.substr(0, 60);
      PlotStream plot = ParseSemicolon(bytes);
      ASSERT_FALSE(plot.commands.empty());
      EXPECT_EQ(plot.unknown.size(), toFile ? 0u : 0u);
      // Park with afterCut 0 moves nothing: the last cut is followed by the page end.
      ASSERT_GE(plot.commands.size(), 2u);
      EXPECT_EQ(plot.commands.back(), "PG");
      EXPECT_EQ(plot.commands[plot.commands.size() - 2].substr(0, 2), "PD");
      // The machine compensates the blade: no software compensation, settings untouched.
      ExpectCutsMatchDesign(plot.strokes, job, 40, 1000, 1500);
      EXPECT_EQ(cutter.settings.tool.bladeOffset, 25);
      EXPECT_EQ(driver.record->opens, toFile ? 0 : 1);
    }
  }
}

TEST_F(Vantor, FailingTransportsEndTheJobWithAnError) {
  const TransportFailure cases[] = {
      {"header write fails", 0, -1, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"a pen move fails", 4, -1, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"a short write", -1, 1, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"the stream closes mid-job", -1, -1, 3, false, CDW_KoltDevice::kErrorWriteFailed},
  };
  for (const TransportFailure& c : cases) {
    SCOPED_TRACE(c.name);
    FakeVantor driver;
    ArmFailure(*driver.record, c);
    CutJob job(Shape::kCircle);
    job.Request(cutter.settings);
    EXPECT_FALSE(driver.SendJob(&cutter.settings, nullptr));
    EXPECT_EQ(driver.error, c.error);
    int failedAt = c.failAt >= 0 ? c.failAt : c.shortAt >= 0 ? c.shortAt : c.closeAt;
    EXPECT_EQ(driver.record->writes, failedAt + 1) << "nothing is sent after a lost command";
  }
}

TEST_F(Vantor, TestCutRepeatsCrossAndSquarePerPass) {
  struct Case {
    int passes;
    std::string body;
  } cases[] = {
      {3,
       "PU86,200;PD314,200;PU200,86;PD200,314;PU86,200;PD314,200;PU200,86;PD200,314;"
       "PU86,200;PD314,200;PU200,86;PD200,314;PU0,0;"
       "PD0,400;PD400,400;PD400,0;PD0,0;PD0,400;PD400,400;PD400,0;PD0,0;PD0,400;PD400,400;PD400,0;PD0,0;"},
      {0, "PU0,0;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passes);
    cutter.settings.tool.passes = c.passes;
    FakeVantor driver;
    ASSERT_TRUE(driver.TestCut(nullptr));
    EXPECT_EQ(driver.record->bytes, "\x1B.R99:IN;PA;SP0;AS0.2;TO0.250;VS30;FS100;" + c.body + "PU;PG;");
  }
}

TEST_F(Vantor, PrintAndCutOriginExchangesTheAxes) {
  CDW_KoltRegMarksBase marks;
  marks.markRect[0] = 1;  // inches
  marks.markRect[1] = 2;
  cutter.settings.marks = &marks;
  FakeVantor driver;
  driver.cutter = &cutter;
  driver.regMarkMode = true;
  driver.ComputeOrigin();
  // (1, 2) inches map to (1000, 3000) device units; the origin takes them negated and exchanged.
  EXPECT_EQ(driver.originX, -3000);
  EXPECT_EQ(driver.originY, -1000);
}

TEST_F(Vantor, CornerOriginWithSecondHolderOffset) {
  cutter.settings.cutMode = 1;
  cutter.settings.tool.holderOffsetFlag = true;
  cutter.settings.holderOffsetX = 100;
  cutter.settings.holderOffsetY = 200;
  FakeVantor driver;
  CutJob job(Shape::kSquare);
  job.Request(cutter.settings);
  ASSERT_TRUE(driver.SendJob(&cutter.settings, nullptr));
  std::vector<Polyline> cuts = CutStrokes(ParseSemicolon(driver.record->bytes).strokes);
  ASSERT_EQ(cuts.size(), 1u);
  int minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
  for (auto& p : cuts[0].points) {
    minX = std::min(minX, p.first);
    minY = std::min(minY, p.second);
    maxX = std::max(maxX, p.first);
    maxY = std::max(maxY, p.second);
  }
  EXPECT_EQ(minX, -100);
  EXPECT_EQ(minY, -200);
  EXPECT_EQ(maxX - minX, 2000) << "two inches in X units";
  EXPECT_EQ(maxY - minY, 3000) << "two inches in Y units";
}

}  // namespace
