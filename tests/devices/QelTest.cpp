// The Qel cutter dialect: jobs of a square, a circle, a square with a hole and an open path sent to a
// recording transport and written to a ".plt" file, parsed back and compared with the design;
// failing transports; the header variants; mark sensing; jogging; a printer-queue job handed to a
// stand-in `lp`.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "tests/devices/HpglParse.h"
#include "tests/support/TempDir.h"

namespace {

using namespace kolt::test;

// A Qel driver whose machine search finds the recording transport, or nothing when the machine is
// "away", or searches for real.
class FakeQel : public RecordingDriver<CDW_KoltDeviceQel, &CDW_KoltDeviceQel::qelHolder> {
 public:
  bool machineThere = true;
  bool realSearch = false;
  bool IsPresent() override {
    if (realSearch) return CDW_KoltDeviceQel::IsPresent();
    return machineThere && RecordingDriver::IsPresent();
  }
};

class Qel : public DriverJobTest {
 protected:
  FakeQel driver;
  RecordingProgress progress;

  void SetUp() override {
    DriverJobTest::SetUp();
    cutter.settings.useSoftwareSpeedForce = true;
  }

  bool Send(CutJob& job) {
    job.Request(cutter.settings);
    return driver.SendJob(&cutter.settings, &progress);
  }
  void ToFile() {
    CDW_FilePath path(dir.File("job").c_str());
    driver.SetOutputFile(&path);
  }
  std::string FileBytes() const { return ReadFileBytes(dir.File("job.plt")); }
};

// Checks a parsed Qel job against the design: header, every cut within a unit of the outline and
// the whole outline cut, overcut of the closed contours, park and page end.
void ExpectJobMatches(const std::string& bytes, const CutJob& job, double overcut, const std::string& header) {
  PlotStream plot = ParseSemicolon(bytes);
  EXPECT_TRUE(plot.unknown.empty()) << plot.unknown.front();
  ASSERT_EQ(bytes.compare(0, header.size(), header), 0) << bytes.substr(0, 60);
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(bytes.size() - 9), "PU0,0;PG;") << "park at the origin, then page end";
  ExpectCutsMatchDesign(plot.strokes, job, overcut, 1000, 1500);
}

TEST_F(Qel, ShapesReachTheMachineAndTheFileAsDesigned) {
  const std::string header = "IN;PA;SP0;VS30;FS100;AS0.2;TO0.250;AB;PU";
  for (Shape shape : {Shape::kSquare, Shape::kCircle, Shape::kSquareWithHole, Shape::kOpenPath}) {
    for (bool toFile : {false, true}) {
      SCOPED_TRACE(std::string(ShapeName(shape)) + (toFile ? " into a file" : " to the machine"));
      FakeQel fresh;
      CutJob job(shape);
      job.Request(cutter.settings);
      if (toFile) {
        CDW_FilePath path(dir.File("job").c_str());
        fresh.SetOutputFile(&path);
      }
      RecordingProgress receiver;
      ASSERT_TRUE(fresh.SendJob(&cutter.settings, &receiver)) << fresh.error;
      EXPECT_EQ(fresh.error, 0);
      const std::string bytes = toFile ? FileBytes() : fresh.record->bytes;
      ExpectJobMatches(bytes, job, 40, header);
      EXPECT_EQ(fresh.record->opens, toFile ? 0 : 1) << "a file job never opens the machine";
      EXPECT_EQ(fresh.record->closes, toFile ? 0 : 1);
      EXPECT_EQ(receiver.messages.back(), toFile ? 1244 : 1003);
      // The machine compensates the blade itself; the user's stored settings are left alone.
      EXPECT_EQ(cutter.settings.tool.bladeOffset, 25);
      EXPECT_EQ(cutter.settings.tool.overcut, 40);
    }
  }
}

TEST_F(Qel, CommandsLeaveInTheTransportsChunks) {
  CutJob job(Shape::kSquare);
  driver.record->chunkSize = 32;
  ASSERT_TRUE(Send(job));
  // Header and pen commands gathered into 32-byte writes, the last one shorter.
  const size_t bytes = driver.record->bytes.size();
  EXPECT_EQ(driver.record->writes, static_cast<int>((bytes + 31) / 32));
}

TEST_F(Qel, FailingTransportsEndTheJobWithAnError) {
  const TransportFailure cases[] = {
      {"header write fails", 0, -1, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"a pen move fails", 3, -1, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"a short write", -1, 2, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"the stream closes mid-job", -1, -1, 4, false, CDW_KoltDevice::kErrorWriteFailed},
      {"the machine does not open", -1, -1, -1, true, CDW_KoltDevice::kErrorNoMachine},
  };
  for (const TransportFailure& c : cases) {
    SCOPED_TRACE(c.name);
    FakeQel fresh;
    ArmFailure(*fresh.record, c);
    CutJob job(Shape::kSquareWithHole);
    job.Request(cutter.settings);
    EXPECT_FALSE(fresh.SendJob(&cutter.settings, nullptr));
    EXPECT_EQ(fresh.error, c.error);
    // Nothing more is sent once a command was lost.
    int failedAt = c.failAt >= 0 ? c.failAt : c.shortAt >= 0 ? c.shortAt : c.closeAt;
    if (failedAt >= 0) {
      EXPECT_EQ(fresh.record->writes, failedAt + 1);
    }
  }
}

TEST_F(Qel, MissingMachineAndUnwritableFileAreErrors) {
  CutJob job(Shape::kSquare);
  driver.machineThere = false;
  EXPECT_FALSE(Send(job));
  EXPECT_EQ(driver.error, CDW_KoltDevice::kErrorNoMachine);

  FakeQel toFile;
  CDW_FilePath path(dir.File("no-such-folder/job").c_str());
  toFile.SetOutputFile(&path);
  job.Request(cutter.settings);
  EXPECT_FALSE(toFile.SendJob(&cutter.settings, nullptr));
  EXPECT_EQ(toFile.error, CDW_KoltDevice::kErrorWriteFailed);
  EXPECT_EQ(toFile.record->opens, 0);
}

TEST_F(Qel, HeaderWithoutSoftwareSpeedAndForce) {
  cutter.settings.useSoftwareSpeedForce = false;
  CutJob job(Shape::kOpenPath);
  ToFile();
  ASSERT_TRUE(Send(job));
  EXPECT_EQ(FileBytes().rfind("IN;PA;SP0;AS0.2;TO0.250;AB;PU", 0), 0u) << FileBytes();
}

// A tool that nothing has set yet holds speed and force 0; the machine gets the model's lowest
// instead of a speed at which it would not cut.
TEST_F(Qel, UnsetSpeedAndForceAreRaisedToTheModelsLowest) {
  CDW_KoltCutterSettingsToolData* tool = cutter.settings.GetTool(0);
  tool->speed = 0;
  tool->pressure = 0;
  CutJob job(Shape::kOpenPath);
  ToFile();
  ASSERT_TRUE(Send(job));
  EXPECT_EQ(FileBytes().rfind("IN;PA;SP0;VS3;FS5;", 0), 0u) << FileBytes().substr(0, 40);
}

TEST_F(Qel, XDistancesTakeTheXUnitsAndYDistancesTheYUnits) {
  // Advance after the cut: one inch in X units past the farthest X cut (3 inches of the square).
  cutter.settings.afterCut = 1;
  cutter.settings.afterCutAdvance = 1.0;
  CutJob job(Shape::kSquare);
  job.jobList.copiesOn = true;
  job.jobList.copyColumns = 2;  // along Y
  job.jobList.copyRows = 2;  // along X
  job.jobList.spacingVertical = 0.5;
  job.jobList.spacingHorizontal = 0.5;
  ASSERT_TRUE(Send(job));
  PlotStream plot = ParseSemicolon(driver.record->bytes);
  std::vector<std::pair<int, int>> corners;
  for (const Polyline& stroke : plot.strokes) {
    if (stroke.points.size() < 2) continue;
    int minX = stroke.points[0].first, minY = stroke.points[0].second;
    for (auto& p : stroke.points) {
      minX = std::min(minX, p.first);
      minY = std::min(minY, p.second);
    }
    corners.emplace_back(minX, minY);
  }
  // The square is 2000 x 3000 device units; steps add half an inch: 500 along X, 750 along Y.
  const std::vector<std::pair<int, int>> want = {{1000, 1500}, {1000, 5250}, {3500, 5250}, {3500, 1500}};
  ASSERT_EQ(corners.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(corners[i].first, want[i].first, 1) << i;
    EXPECT_NEAR(corners[i].second, want[i].second, 1) << i;
  }
  const std::string& bytes = driver.record->bytes;
  EXPECT_EQ(bytes.substr(bytes.size() - 12), "PU6500,0;PG;") << "farthest X 5500 + 1000";
}

TEST_F(Qel, MarkSensingLeadsAFileJob) {
  CDW_KoltRegMarksBase marks;
  marks.horizontalSpan = 5000;
  marks.verticalSpan = 7000;
  marks.markSize = 25.4;
  cutter.settings.marks = &marks;
  driver.SetRegMarkMode(true);
  CutJob job(Shape::kSquare);
  job.document.orientation = 0;  // horizontal: the spans go in as they are
  ToFile();
  ASSERT_TRUE(Send(job));
  const std::string want = "\x1B.D4;0;0;1000:\x1B.D1;5000;7000:IN;PA;SP0;";
  EXPECT_EQ(FileBytes().compare(0, want.size(), want), 0) << FileBytes().substr(0, 60);

  FakeQel vertical;
  vertical.SetRegMarkMode(true);
  CutJob verticalJob(Shape::kSquare);
  verticalJob.document.orientation = 1;
  verticalJob.Request(cutter.settings);
  CDW_FilePath verticalPath(dir.File("vertical").c_str());
  vertical.SetOutputFile(&verticalPath);
  ASSERT_TRUE(vertical.SendJob(&cutter.settings, nullptr));
  EXPECT_EQ(ReadFileBytes(dir.File("vertical.plt")).find("\x1B.D1;7000;5000:"), 14u);
}

TEST_F(Qel, JogStepsAccumulateAndEndJogNeedsBeginJog) {
  cutter.settings.jogSteps[2] = 100;
  driver.EndJog(1);
  ASSERT_TRUE(driver.OpenForControl(nullptr, 0));
  driver.EndJog(1);
  EXPECT_EQ(driver.record->bytes, "") << "EndJog without BeginJog sends nothing";
  driver.BeginJog();
  for (int i = 0; i < 3; ++i) driver.JogXPlus(2);
  driver.JogYMinus(2);
  driver.EndJog(1);
  EXPECT_EQ(driver.record->bytes, "IN;PA;SP0;VS15;PU100,0;PU200,0;PU300,0;PU300,-100;PU0,0;NR;");
  driver.Cleanup();
}

// A printer-queue port: the job is collected in the queue's job file and handed to `lp` (a
// stand-in on PATH) when the job ends; a refused job is an error of its own.
TEST_F(Qel, PrinterQueueJobIsHandedToTheQueue) {
  const std::string bin = dir.File("bin");
  ASSERT_EQ(::mkdir(bin.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(dir.File("tmp").c_str(), 0700), 0);
  ASSERT_TRUE(WriteFileBytes(bin + "/lp",
                             "#!/bin/sh\neval last=\\${$#}\ncp \"$last\" \"$KOLT_LP_JOB\"\n"
                             "exit \"${KOLT_LP_EXIT:-0}\"\n"));
  ASSERT_EQ(::chmod((bin + "/lp").c_str(), 0700), 0);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string savedTmp = oldTmp ? oldTmp : "";
  setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
  setenv("TMPDIR", dir.File("tmp").c_str(), 1);
  setenv("KOLT_LP_JOB", dir.File("lp-job").c_str(), 1);

  cutter.settings.currentPortType = kPortPrinter;
  cutter.settings.ports[kPortPrinter].path = "cutter_queue";
  cutter.settings.ports[kPortPrinter].port = kPrinterQueuePortNumber;
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "queue refuses" : "queue takes the job");
    setenv("KOLT_LP_EXIT", refused ? "1" : "0", 1);
    FakeQel queued;
    queued.realSearch = true;
    CutJob job(Shape::kSquare);
    job.Request(cutter.settings);
    bool sent = queued.SendJob(&cutter.settings, nullptr);
    EXPECT_EQ(sent, !refused);
    EXPECT_EQ(queued.error, refused ? CDW_KoltDevice::kErrorQueueRefused : CDW_KoltDevice::kErrorNone);
    if (!refused) ExpectJobMatches(ReadFileBytes(dir.File("lp-job")), job, 40, "IN;PA;SP0;VS30;FS100;");
  }
  setenv("PATH", savedPath.c_str(), 1);
  if (oldTmp) {
    setenv("TMPDIR", savedTmp.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  unsetenv("KOLT_LP_JOB");
  unsetenv("KOLT_LP_EXIT");
}

}  // namespace
