// The generic HPGL driver: the whole job built in memory and sent in one write ("IN;SP1;" ...
// "!PG;PA;PU0,0;", coordinates y first). The four shapes are cut with software drag-knife
// compensation: a simulated drag knife whose tip trails the rendered tool path must trace the
// design. Failing transports give an error.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/drivers/CDW_KoltDeviceHpglGeneric.h"
#include "devices/drivers/CDW_KoltHpglCommandBuilder.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "geometry/CDW_KoltPath.h"
#include "tests/devices/HpglParse.h"

namespace {

using namespace kolt::test;

// A generic driver whose machine search finds the recording transport.
class FakeGeneric : public CDW_KoltDeviceHpglGeneric {
 public:
  std::shared_ptr<TransportRecord> record = std::make_shared<TransportRecord>();
  bool IsPresent() override {
    if (!cutter) return false;
    hpglHolder.AdoptPrinter(std::make_unique<RecordingTransport>(record));
    return true;
  }

 protected:
  void Settle(int) override {}
};

class GenericHpgl : public ::testing::Test {
 protected:
  JobCutter cutter;

  void SetUp() override {
    TDW_CutToolParams::Shared().Reset();
    SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
    SetCurrentCutter(&cutter);
    CDW_KoltCutterModelSettings& s = cutter.settings;
    s.unitsPerInchX = 1000;
    s.unitsPerInchY = 1500;
    s.tool.speed = 10;
    s.tool.pressure = 20;
    s.tool.bladeOffset = 25;
    s.tool.overcut = 40;
  }
  void TearDown() override {
    SetCurrentCutter(nullptr);
    TDW_CutToolParams::Shared().Reset();
  }
};

TEST_F(GenericHpgl, CompensatedShapesTraceTheDesign) {
  for (Shape shape : {Shape::kSquare, Shape::kCircle, Shape::kSquareWithHole, Shape::kOpenPath}) {
    SCOPED_TRACE(ShapeName(shape));
    FakeGeneric driver;
    CutJob job(shape);
    job.Request(cutter.settings);
    ASSERT_TRUE(driver.SendJob(&cutter.settings, nullptr)) << driver.error;
    const std::string& bytes = driver.record->bytes;
    EXPECT_EQ(driver.record->writes, 1) << "the whole job in one write";
    EXPECT_EQ(bytes.rfind("IN;SP1;PA;PU", 0), 0u) << bytes.substr(0, 40);
    const std::string tail = "PA;PU0,0;!PG;PA;PU0,0;";
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
    PlotStream plot = ParseSemicolon(bytes, /*yFirst=*/true);
    EXPECT_TRUE(plot.unknown.empty()) << plot.unknown.front();
    std::vector<Polyline> cuts = CutStrokes(plot.strokes);
    std::vector<const CDW_KoltPath*> contours = job.Contours();
    ASSERT_EQ(cuts.size(), contours.size());
    Outline outline = OutlineOf(contours, 1000, 1500);
    Outline tips;
    for (const Polyline& cut : cuts) tips.push_back(DragTipTrace(cut, 25));
    double stray = 0;
    for (const auto& trace : tips) stray = std::max(stray, StrayDistance(trace, outline));
    EXPECT_LE(stray, 1.0) << "the blade tip leaves the design";
    EXPECT_LE(UncutDistance(outline, tips), 1.0) << "the blade tip misses part of the design";
    // At corners the tool path itself leaves the design: it swings about the corner.
    if (shape != Shape::kCircle) {
      EXPECT_GT(StrayDistance(CutSamples(cuts, 2), outline), 10.0);
    }
    // Overcut: a closed contour's tip trace runs 40 units past its start.
    for (size_t i = 0; i < contours.size(); ++i) {
      if (!contours[i]->closed) continue;
      EXPECT_NEAR(OutlineLength(tips[i]), OutlineLength(outline[i]) + 40, 4.0) << "contour " << i;
    }
  }
}

TEST_F(GenericHpgl, PenOnlyJobMatchesTheDesignWithoutCompensation) {
  cutter.settings.tool.holderKind = CDW_KoltCutterSettingsToolData::kHolderPen;
  cutter.settings.useSoftwareSpeedForce = true;
  FakeGeneric driver;
  CutJob job(Shape::kSquareWithHole);
  job.Request(cutter.settings);
  ASSERT_TRUE(driver.SendJob(&cutter.settings, nullptr));
  EXPECT_EQ(driver.record->bytes.rfind("IN;SP1;US10;VS10;FS20;", 0), 0u) << "speed and force as they are";
  ExpectCutsMatchDesign(ParseSemicolon(driver.record->bytes, true).strokes, job, 0, 1000, 1500);
}

TEST_F(GenericHpgl, FailingTransportsEndTheJobWithAnError) {
  struct Case {
    const char* name;
    int failAt, shortAt, closeAt;
    bool refuseOpen;
    int error;
  } cases[] = {
      {"the write fails", 0, -1, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"a short write", -1, 0, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"the stream is closed", -1, -1, 0, false, CDW_KoltDevice::kErrorWriteFailed},
      {"the port does not open", -1, -1, -1, true, CDW_KoltDevice::kErrorNoMachine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGeneric driver;
    driver.record->failAtWrite = c.failAt;
    driver.record->shortAtWrite = c.shortAt;
    driver.record->closeAtWrite = c.closeAt;
    driver.record->refuseOpen = c.refuseOpen;
    CutJob job(Shape::kSquare);
    job.Request(cutter.settings);
    EXPECT_FALSE(driver.SendJob(&cutter.settings, nullptr));
    EXPECT_EQ(driver.error, c.error);
  }
}

TEST_F(GenericHpgl, MovesAreTruncatedAndWrittenYFirst) {
  FakeGeneric driver;
  driver.cutter = &cutter;
  driver.builder.reset(new CDW_KoltHpglCommandBuilder());
  driver.builder->MoveTo(100.7, 20.2);
  driver.BeginText();
  driver.RenderGeneric(nullptr);
  EXPECT_EQ(driver.buffer, "IN;SP1;PA;PU20,100;PA;PU0,0;!PG;PA;PU0,0;");
}

TEST_F(GenericHpgl, LongJobsGrowTheBufferWithoutLosingText) {
  FakeGeneric driver;
  driver.BeginText();
  std::string want = "IN;SP1;";
  for (int i = 0; i < 300; ++i) {
    driver.AppendPenDown(i, 2 * i);
    want += "PA;PD" + std::to_string(2 * i) + "," + std::to_string(i) + ";";
  }
  driver.EndText();
  EXPECT_EQ(driver.buffer, want + "!PG;PA;PU0,0;");
}

}  // namespace
