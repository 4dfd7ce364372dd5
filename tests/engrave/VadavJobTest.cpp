// The laser job writer: whole streams assembled by hand from the job format (empty job, a stroked
// square, model 5's pen table, rotary, position modes, factor signs), the same bytes to a file and
// to the connection, and every way a send can fail ending with an error code.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "base/CDW_FilePath.h"
#include "tests/engrave/VadavJobSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace kolt::test::vadav;
using kolt::test::ReadFileBytes;
using kolt::test::TempDir;

class VadavJob : public VadavJobTest {
 protected:
  TempDir dir;

  std::string SendToFile(TestEngraver& driver, const std::string& name = "job") {
    CDW_FilePath path;
    path.SetPath(dir.File(name).c_str());
    driver.SetOutputFile(&path);
    EXPECT_TRUE(driver.SendJob(cutter.GetSettings(), nullptr)) << "error " << driver.error;
    return ReadFileBytes(dir.File(name + ".engrave"));
  }
};

TEST_F(VadavJob, EmptyJobIsHeaderPensSetupEndMoveAndTrailer) {
  TestEngraver driver;
  driver.cutter = &cutter;
  const std::string bytes = SendToFile(driver);
  // POSITION 0 ends with a pulsed relative move to the work area's width (458 mm at 381 dpi).
  const std::string want = Header() + DefaultPenTable(false, false) + RasterSetup(kXres, kYres) +
                           Move(6870, 0, true, true) + Trailer();
  EXPECT_EQ(Visible(bytes), Visible(want));
  EXPECT_TRUE(driver.record->pauses.empty()) << "no pauses on a file";
}

// A 2 x 2 inch square from (1, 1), its path starting at the corner (3, 1): the head moves to that
// point, then relative HPGL with the first black pen (the stream's y points up), the part ends,
// and the end move takes the head to the work area's width on the line y = 0.
TEST_F(VadavJob, StrokedSquareIsOneRelativeHpglPath) {
  AddStrokedSquare(96, 96, 288, 288);
  TestEngraver driver;
  const std::string bytes = SendToFile(driver);
  const std::string vector = Move(3 * kXres, kYres, false, true) + kEsc + "%1B;PR;SP1;" + "SP1;" + "PU0,0;" +
                             "PD0,-2032;" + "PD-2032,0;" + "PD0,2032;" + "PD2032,0;" + "PU;ZS0;RS0;" + kEsc +
                             "%1A";
  // The head ends at (3, 1) inch: 18.031496 - 3 inches right, 1 inch up.
  const std::string want = Header() + DefaultPenTable(false, false) + RasterSetup(kXres, kYres) + vector +
                           Move(5727, -304, true, true) + Trailer();
  EXPECT_EQ(Visible(bytes), Visible(want));
  EXPECT_TRUE(driver.record->pauses.empty()) << "no pauses on a file";
  TestEngraver machine;
  ASSERT_TRUE(machine.SendJob(cutter.GetSettings(), nullptr));
  EXPECT_EQ(machine.record->pauses, (std::vector<int>{10, 2000}))
      << "the pen table text, then the vector part";
}

TEST_F(VadavJob, FileAndConnectionCarryTheSameBytes) {
  AddStrokedSquare(96, 96, 288, 288);
  for (int model : {0, 5}) {
    SCOPED_TRACE(model);
    cutter.SetModelIndex(model);
    Request();
    TestEngraver toFile;
    const std::string file = SendToFile(toFile, "m" + std::to_string(model));
    TestEngraver toMachine;
    ASSERT_TRUE(toMachine.SendJob(cutter.GetSettings(), nullptr)) << toMachine.error;
    EXPECT_EQ(Visible(toMachine.record->bytes), Visible(file));
    EXPECT_EQ(toMachine.record->opens, 1);
  }
}

// Model 5: frequency, mode and source blocks; each raw 16-byte block is a write of its own after
// the text before it, and on the connection every text piece is followed by a 10 ms pause.
TEST_F(VadavJob, ModelFiveWritesRawBlocksSeparately) {
  cutter.SetModelIndex(5);
  Request();
  TestEngraver driver;
  ASSERT_TRUE(driver.SendJob(cutter.GetSettings(), nullptr)) << driver.error;
  const std::string header = Header();
  const std::string pens = DefaultPenTable(true, true);
  const std::string& bytes = driver.record->bytes;
  ASSERT_GE(bytes.size(), header.size() + pens.size());
  EXPECT_EQ(Visible(bytes.substr(0, header.size() + pens.size())), Visible(header + pens));
  const std::vector<int>& sizes = driver.record->writeSizes;
  ASSERT_GE(sizes.size(), 5u);
  const int textBeforeS = static_cast<int>(pens.find(kEsc + "!v16S") + 6);
  EXPECT_EQ(sizes[0], static_cast<int>(header.size()));
  EXPECT_EQ(sizes[1], textBeforeS);
  EXPECT_EQ(sizes[2], 16);
  EXPECT_EQ(sizes[3], 6);  // ESC "!v16D"
  EXPECT_EQ(sizes[4], 16);
  ASSERT_GE(driver.record->pauses.size(), 2u);
  EXPECT_EQ(driver.record->pauses[0], 10);
  EXPECT_EQ(driver.record->pauses[1], 10);
}

TEST_F(VadavJob, FactorIsWrittenWithItsSign) {
  const struct {
    int factor;
    const char* text;
  } cases[] = {{-5, "-5"}, {5, "+5"}, {0, "+0"}, {-20, "-20"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    Preset().FACTOR = c.factor;
    TestEngraver driver;
    const std::string bytes = SendToFile(driver, "f");
    EXPECT_NE(bytes.find(RasterSetup(kXres, kYres, c.text)), std::string::npos) << Visible(bytes);
  }
}

// ROTARY: the diameter in micrometres in the header, every x position moved by the rotary offset,
// and no x offset on a model that otherwise has the 50 mm one.
TEST_F(VadavJob, RotaryJob) {
  cutter.SetModelIndex(3);  // Elvar: 50 mm job offset unless rotary
  Request();
  AddStrokedSquare(96, 96, 288, 288);
  CDW_KoltEngravePreset& preset = Preset();
  preset.SetRotary(true);  // POSITION 0 becomes 1
  preset.RO_DIAM = 2.0;
  preset.RO_OFFS = 0.5;
  TestEngraver driver;
  const std::string bytes = SendToFile(driver);
  EXPECT_EQ(driver.xOffset, 0);
  const std::string want = Header(kEsc + "!s50800R") + DefaultPenTable(false, false) +
                           RasterSetup(kXres, kYres) + Move(RoundedInt(3.5 * kXres), kYres, false, true) +
                           kEsc + "%1B;PR;SP1;SP1;" +
                           // the first pen-up lands where the pen is: not written with ROTARY
                           "PD0,-2032;PD-2032,0;PD0,2032;PD2032,0;PU;ZS0;RS0;" + kEsc + "%1A" + Trailer();
  EXPECT_EQ(Visible(bytes), Visible(want));
}

// POSITION 2 without the custom start point: the first move is relative and signed; the end move
// takes the head back by everything the stream moved it.
TEST_F(VadavJob, PositionTwoMovesRelativeAndReturnsToTheStart) {
  AddStrokedSquare(96, 96, 288, 288);
  Preset().POSITION = 2;
  TestEngraver driver;
  const std::string bytes = SendToFile(driver);
  const std::string want = Header() + DefaultPenTable(false, false) + RasterSetup(kXres, kYres) +
                           Move(3 * kXres, kYres, true, true) + kEsc + "%1B;PR;SP1;SP1;PU0,0;" +
                           "PD0,-2032;PD-2032,0;PD0,2032;PD2032,0;PU;ZS0;RS0;" + kEsc + "%1A" +
                           Move(-3 * kXres, -kYres, true, true) + Trailer();
  EXPECT_EQ(Visible(bytes), Visible(want));
}

// POSITION 3 centres the job on the head; with the custom point the job is centred there, and the
// end move goes back to it.
TEST_F(VadavJob, PositionThreeCentresTheJob) {
  AddStrokedSquare(96, 96, 288, 288);
  cutter.SetModelIndex(3);  // 50 mm offset with USE_ORIGINAL
  Request();
  CDW_KoltEngravePreset& preset = Preset();
  preset.POSITION = 3;
  {
    TestEngraver driver;
    const std::string bytes = SendToFile(driver, "plain");
    EXPECT_EQ(driver.xOffset, 0);
    const std::string want = Header() + DefaultPenTable(false, false) + RasterSetup(kXres, kYres) +
                             Move(kXres, -kYres, true, true) + kEsc + "%1B;PR;SP1;SP1;PU0,0;" +
                             "PD0,-2032;PD-2032,0;PD0,2032;PD2032,0;PU;ZS0;RS0;" + kEsc + "%1A" +
                             Move(-kXres, kYres, true, true) + Trailer();
    EXPECT_EQ(Visible(bytes), Visible(want));
  }
  {
    preset.USE_ORIGINAL = true;
    preset.POSX = 4;
    preset.POSY = 5;
    TestEngraver driver;
    const std::string bytes = SendToFile(driver, "custom");
    const double offset = 1.9685039370;
    EXPECT_DOUBLE_EQ(driver.xOffset, offset);
    // The first point (3, 1) lies 1 inch right of and 1 inch above the job's centre, which goes
    // to the custom point moved by the x offset.
    const int x = RoundedInt((4 + offset + 1) * kXres);
    const std::string start = Move(x, RoundedInt(4.0 * kYres), false, true);
    EXPECT_NE(bytes.find(start + kEsc + "%1B;PR;"), std::string::npos) << Visible(bytes);
    const std::string end = Move(RoundedInt((4 + offset) * kXres), 5 * kYres, false, true) + Trailer();
    ASSERT_GE(bytes.size(), end.size());
    EXPECT_EQ(Visible(bytes.substr(bytes.size() - end.size())), Visible(end));
  }
}

TEST_F(VadavJob, JobLeavesTheSettingsAsTheyWere) {
  AddStrokedSquare(96, 96, 288, 288);
  CDW_KoltCutterSettings* settings = cutter.GetSettings();
  CDW_KoltCutterSettingsToolData* tool = settings->GetTool(0);
  tool->bladeOffset = 17;
  tool->overcut = 33;
  for (bool invert : {false, true}) {
    for (int markMode : {0, 2}) {
      SCOPED_TRACE(testing::Message() << "invert " << invert << " mode " << markMode);
      Preset().INVERT = invert;
      Preset().MARK_MODE = markMode;
      TestEngraver ok;
      SendToFile(ok);
      EXPECT_EQ(Preset().INVERT, invert);
      TestEngraver failing;
      failing.record->refuseOpen = true;
      EXPECT_FALSE(failing.SendJob(settings, nullptr));
      EXPECT_EQ(Preset().INVERT, invert);
    }
  }
  EXPECT_EQ(tool->bladeOffset, 17);
  EXPECT_EQ(tool->overcut, 33);
}

TEST_F(VadavJob, VectorPartHasNoBladeCompensationOrOvercut) {
  AddStrokedSquare(96, 96, 288, 288);
  CDW_KoltCutterSettingsToolData* tool = cutter.GetSettings()->GetTool(0);
  tool->bladeOffset = 30;
  tool->overcut = 50;
  TestEngraver driver;
  const std::string bytes = SendToFile(driver);
  EXPECT_NE(bytes.find("PU0,0;PD0,-2032;PD-2032,0;PD0,2032;PD2032,0;PU;ZS0;RS0;"), std::string::npos)
      << Visible(bytes);
}

TEST_F(VadavJob, SendsThatCannotRunEndWithAnErrorCode) {
  AddStrokedSquare(96, 96, 288, 288);
  {
    SCOPED_TRACE("no current cutter");
    SetCurrentCutter(nullptr);
    TestEngraver driver;
    EXPECT_FALSE(driver.SendJob(cutter.GetSettings(), nullptr));
    EXPECT_NE(driver.error, CDW_KoltDevice::kErrorNone);
    EXPECT_TRUE(driver.record->bytes.empty());
    SetCurrentCutter(&cutter);
  }
  {
    SCOPED_TRACE("a model without engrave presets");
    class PlainCutter : public CDW_KoltCutter {
     public:
      CDW_KoltCutterSettings settings;
      int GetKind() const override { return 0; }
      CDW_KoltDevice* CreateDevice() override { return nullptr; }
      CDW_KoltCutterSettings* GetSettings() override { return &settings; }
    } plain;
    plain.settings.jobDocument = &document;
    plain.settings.jobColorJob = &colourJob;
    plain.settings.jobList = &jobList;
    SetCurrentCutter(&plain);
    TestEngraver driver;
    CDW_FilePath path;
    path.SetPath(dir.File("plain").c_str());
    driver.SetOutputFile(&path);
    EXPECT_FALSE(driver.SendJob(&plain.settings, nullptr));
    EXPECT_EQ(driver.error, CDW_KoltDevice::kErrorIncompleteJob);
    struct stat info;
    EXPECT_NE(::stat(dir.File("plain.engrave").c_str(), &info), 0) << "no file is made";
    SetCurrentCutter(&cutter);
  }
  {
    SCOPED_TRACE("a stamp pitch below one dot");
    Preset().MARK_MODE = 3;
    Preset().PITCH = 0.01;
    TestEngraver driver;
    CDW_FilePath path;
    path.SetPath(dir.File("stamp").c_str());
    driver.SetOutputFile(&path);
    EXPECT_FALSE(driver.SendJob(cutter.GetSettings(), nullptr));
    EXPECT_NE(driver.error, CDW_KoltDevice::kErrorNone);
    struct stat info;
    EXPECT_NE(::stat(dir.File("stamp.engrave").c_str(), &info), 0) << "no file is made";
    Preset().MARK_MODE = 0;
  }
  {
    SCOPED_TRACE("an unwritable path");
    TestEngraver driver;
    CDW_FilePath path;
    path.SetPath(dir.File("no-such-folder/job").c_str());
    driver.SetOutputFile(&path);
    EXPECT_FALSE(driver.SendJob(cutter.GetSettings(), nullptr));
    EXPECT_EQ(driver.error, CDW_KoltDevice::kErrorWriteFailed);
  }
  const struct {
    const char* name;
    int failAt, shortAt;
    bool refuseOpen;
    int error;
  } wires[] = {
      {"the first write fails", 0, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"a write in the pen table fails", 2, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"a short write in the vector part", -1, 8, false, CDW_KoltDevice::kErrorWriteFailed},
      {"the connection does not open", -1, -1, true, CDW_KoltDevice::kErrorNoMachine},
  };
  for (const auto& c : wires) {
    SCOPED_TRACE(c.name);
    TestEngraver driver;
    driver.record->failAtWrite = c.failAt;
    driver.record->shortAtWrite = c.shortAt;
    driver.record->refuseOpen = c.refuseOpen;
    EXPECT_FALSE(driver.SendJob(cutter.GetSettings(), nullptr));
    EXPECT_EQ(driver.error, c.error);
  }
}

TEST_F(VadavJob, NameGetsTheExtensionOnce) {
  TestEngraver first;
  SendToFile(first, "a");
  TestEngraver second;
  SendToFile(second, "b.engrave");
  struct stat info;
  EXPECT_EQ(::stat(dir.File("a.engrave").c_str(), &info), 0);
  EXPECT_EQ(::stat(dir.File("b.engrave").c_str(), &info), 0);
  EXPECT_NE(::stat(dir.File("b.engrave.engrave").c_str(), &info), 0);
}

// Mark sensing asked of a model without a mark set is skipped.
TEST_F(VadavJob, MarkSensingWithoutMarksIsSkipped) {
  AddStrokedSquare(96, 96, 288, 288);
  TestEngraver driver;
  driver.SetRegMarkMode(true);
  const std::string bytes = SendToFile(driver);
  EXPECT_EQ(bytes.rfind(Header(), 0), 0u) << Visible(bytes.substr(0, 40));
}

TEST_F(VadavJob, TestJobDrawsTheFrame) {
  TestEngraver driver;
  ASSERT_TRUE(driver.SendTestJob(&document)) << driver.error;
  const std::string want = Header() + DefaultPenTable(false, false) + RasterSetup(kXres, kYres) + kEsc +
                           "%1B;PR;SP1;PU1016,508;PD1016,0;PD0,508;PD-1016,0;PD0,-508;PU;ZS0;RS0;" + kEsc +
                           "%1A" + Trailer();
  EXPECT_EQ(Visible(driver.record->bytes), Visible(want));
  TestEngraver missing;
  missing.record->refuseOpen = true;
  EXPECT_FALSE(missing.SendTestJob(&document));
  EXPECT_EQ(missing.error, CDW_KoltDevice::kErrorNoMachine);
}

TEST_F(VadavJob, CancelStopsTheVectorPartAndStillEndsTheJob) {
  AddStrokedSquare(96, 96, 288, 288);
  TestEngraver driver;
  CancellingProgress progress;
  progress.SetCancelled(true);
  EXPECT_FALSE(driver.SendJob(cutter.GetSettings(), &progress));
  EXPECT_EQ(driver.error, CDW_KoltDevice::kErrorNone);
  const std::string& bytes = driver.record->bytes;
  EXPECT_EQ(bytes.find("PD"), std::string::npos) << Visible(bytes);
  ASSERT_GE(bytes.size(), Trailer().size());
  EXPECT_EQ(bytes.substr(bytes.size() - Trailer().size()), Trailer());
}

// Park's advance runs along x and takes the x conversion (the model's x and y units differ here).
TEST_F(VadavJob, ParkAdvanceTakesTheXConversion) {
  CDW_KoltCutterSettings* settings = cutter.GetSettings();
  settings->unitsPerInchX = 1000;
  settings->unitsPerInchY = 2000;
  settings->afterCut = 1;
  settings->afterCutAdvance = 1.0;
  TestEngraver driver;
  driver.cutter = &cutter;
  const std::string file = dir.File("park");
  driver.outputFile = std::fopen(file.c_str(), "wb");
  ASSERT_NE(driver.outputFile, nullptr);
  driver.maxX = 500;
  driver.Park();
  driver.Cleanup();
  EXPECT_EQ(ReadFileBytes(file), "PU1500,0;PG;");
}

// Values far outside the settings' ranges (a preset changed in memory) still give a job: positions
// saturate instead of converting with undefined behaviour.
TEST_F(VadavJob, HugePositionsAndSizesDoNotBreakTheJob) {
  AddStrokedSquare(96, 96, 288, 288);
  CDW_KoltEngravePreset& preset = Preset();
  preset.POSITION = 2;
  preset.USE_ORIGINAL = true;
  preset.POSX = 1e300;
  preset.POSY = -1e300;
  preset.ROTARY = true;
  preset.RO_DIAM = 1e200;
  preset.RO_OFFS = std::nan("");
  preset.pens.GetPen(0)->speed = 1e20;
  preset.pens.GetPen(0)->power = -1e20;
  TestEngraver driver;
  const std::string bytes = SendToFile(driver);
  EXPECT_NE(bytes.find(kEsc + "!s2147483647R"), std::string::npos) << Visible(bytes.substr(0, 40));
  EXPECT_EQ(bytes.substr(bytes.size() - Trailer().size()), Trailer());
}

// A job file that cannot take the whole job (the process may write no more than 200 bytes into a
// file): the send ends with a write error, not with success.
TEST_F(VadavJob, JobFileThatFillsUpEndsWithAWriteError) {
  AddStrokedSquare(96, 96, 288, 288);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit small = saved;
  small.rlim_cur = 200;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  TestEngraver driver;
  CDW_FilePath path;
  path.SetPath(dir.File("full").c_str());
  driver.SetOutputFile(&path);
  const bool sent = driver.SendJob(cutter.GetSettings(), nullptr);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(sent);
  EXPECT_EQ(driver.error, CDW_KoltDevice::kErrorWriteFailed);
}

}  // namespace
