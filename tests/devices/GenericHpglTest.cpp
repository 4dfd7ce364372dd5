// The generic HPGL driver: the whole job built in memory and sent in one write ("IN;SP1;" ...
// "!PG;PA;PU0,0;", coordinates y first). The four shapes are cut with software drag-knife
// compensation: a simulated drag knife whose tip trails the rendered tool path must trace the
// design. Failing transports give an error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/image/CDW_ImagePng.h"
#include "devices/drivers/CDW_KoltDeviceHpglGeneric.h"
#include "devices/drivers/CDW_KoltHpglCommandBuilder.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "geometry/CDW_KoltPath.h"
#include "platform/ProcessSpawn.h"
#include "tests/devices/HpglParse.h"
#include "tests/support/TempDir.h"

namespace {

using namespace kolt::test;

// A generic driver whose machine search finds the recording transport.
using FakeGeneric = RecordingDriver<CDW_KoltDeviceHpglGeneric, &CDW_KoltDeviceHpglGeneric::hpglHolder>;

class GenericHpgl : public DriverJobTest {};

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
  const TransportFailure cases[] = {
      {"the write fails", 0, -1, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"a short write", -1, 0, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"the stream is closed", -1, -1, 0, false, CDW_KoltDevice::kErrorWriteFailed},
      {"the port does not open", -1, -1, -1, true, CDW_KoltDevice::kErrorNoMachine},
  };
  for (const TransportFailure& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGeneric driver;
    ArmFailure(*driver.record, c);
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

// An independent renderer: hp2xx draws a pen job of the generic driver (whose coordinates go y
// first, so the drawing is the design transposed) into a PNG at true size; its dark pixels must
// lie on the design's outline and cover it (placed by the picture's dark extents, since hp2xx crops
// to the drawing).
TEST_F(GenericHpgl, Hp2xxDrawsTheDesign) {
  if (::access("/usr/bin/hp2xx", X_OK) != 0) GTEST_SKIP() << "hp2xx is not installed";
  cutter.settings.unitsPerInchX = 1016;  // hp2xx reads plotter units of 1/1016 inch
  cutter.settings.unitsPerInchY = 1016;
  cutter.settings.tool.holderKind = CDW_KoltCutterSettingsToolData::kHolderPen;
  for (Shape shape : {Shape::kSquareWithHole, Shape::kCircle, Shape::kOpenPath}) {
    SCOPED_TRACE(ShapeName(shape));
    FakeGeneric driver;
    CutJob job(shape);
    job.Request(cutter.settings);
    ASSERT_TRUE(driver.SendJob(&cutter.settings, nullptr));
    ASSERT_TRUE(WriteFileBytes(dir.File("draw.plt"), driver.record->bytes));
    const int dpi = 50;
    // The picture comes on standard output: hp2xx aborts on an output path of 100 characters or
    // more, which a long temporary folder gives.
    kolt::platform::ProcessResult result;
    ASSERT_TRUE(kolt::platform::RunProcess(
        {"/usr/bin/hp2xx", "-q", "-m", "png", "-t", "-d", std::to_string(dpi), "-f", "-", dir.File("draw.plt")},
        result, std::size_t(64) << 20));
    ASSERT_EQ(result.exitStatus, 0);
    const std::string& bytes = result.output;
    CDW_ImagePng image;
    ASSERT_TRUE(image.DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 24));
    std::vector<PointD> dark;
    double left = 1e9, top = 1e9;
    for (int y = 0; y < image.GetHeight(); ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) {
        std::uint32_t colour = 0;
        ASSERT_TRUE(image.GetPixel(x, y, colour));
        if ((colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF) < 3 * 128) {
          dark.push_back({static_cast<double>(x), static_cast<double>(y)});
          left = std::min(left, static_cast<double>(x));
          top = std::min(top, static_cast<double>(y));
        }
      }
    }
    ASSERT_FALSE(dark.empty());
    // The design outline in pixels, transposed: plotter Y runs up, picture rows down.
    Outline outline = OutlineOf(job.Contours(), 1016, 1016);
    for (auto& line : outline) {
      for (PointD& p : line) p = {p.y, p.x};
    }
    double minX = 1e9, maxY = -1e9;
    for (const auto& line : outline) {
      for (const PointD& p : line) {
        minX = std::min(minX, p.x);
        maxY = std::max(maxY, p.y);
      }
    }
    const double scale = dpi / 1016.0;
    for (auto& line : outline) {
      for (PointD& p : line) p = {left + (p.x - minX) * scale, top + (maxY - p.y) * scale};
    }
    EXPECT_LE(StrayDistance(dark, outline), 2.0) << "hp2xx drew something off the design";
    Outline darkDots;
    for (const PointD& p : dark) darkDots.push_back({p});
    double uncut = 0;
    for (const auto& line : outline) {
      for (size_t i = 0; i < line.size(); i += 5) uncut = std::max(uncut, DistanceTo(darkDots, line[i].x, line[i].y));
    }
    EXPECT_LE(uncut, 2.0) << "part of the design is missing from the drawing";
  }
}

}  // namespace
