// The driver base: incomplete job requests, the direct send through a recording transport (and
// its failures), the output-file route, repeated clean-up, the network-port answer, the head
// position in inches with separate X and Y units.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "tests/devices/HpglParse.h"
#include "tests/support/TempDir.h"

namespace {

using namespace kolt::test;

// The base class alone, with the connection holder of a Qel driver borrowed for direct sends.
class BareDriver : public CDW_KoltDevice {
 public:
  // Tests clear this to play a machine that is switched off or unplugged.
  bool present = true;
  bool IsPresent() override { return present; }
};

using FakeQel = RecordingDriver<CDW_KoltDeviceQel, &CDW_KoltDeviceQel::qelHolder>;

// The tool parameters and the current cutter are shared by the whole process, so both are reset
// before and after each test; otherwise one test's job could affect the next.
class DriverBase : public ::testing::Test {
 protected:
  JobCutter cutter;
  TempDir dir;

  void SetUp() override {
    TDW_CutToolParams::Shared().Reset();
    SetCurrentCutter(&cutter);
    // X and Y get different resolutions so that code using the wrong axis gives a visibly wrong
    // number.
    cutter.settings.unitsPerInchX = 1000;
    cutter.settings.unitsPerInchY = 1500;
  }
  void TearDown() override {
    // Runs before the fixture's cutter member is destroyed, so the global pointer does not outlive
    // it.
    SetCurrentCutter(nullptr);
    TDW_CutToolParams::Shared().Reset();
  }
};

TEST_F(DriverBase, IncompleteJobRequestsAreRefused) {
  CutJob job(Shape::kSquare);
  // A missing current cutter also refuses the job but leaves error at none, unlike the two
  // incomplete requests.
  struct Case {
    const char* name;
    bool document, colourJob, cutterSet;
    int error;
  } cases[] = {
      {"no document", false, true, true, CDW_KoltDevice::kErrorIncompleteJob},
      {"no colour job", true, false, true, CDW_KoltDevice::kErrorIncompleteJob},
      {"no current cutter", true, true, false, CDW_KoltDevice::kErrorNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeQel driver;
    // Request fills in the job pointers, so it has to come before the lines that take one of them
    // away again.
    job.Request(cutter.settings);
    if (!c.document) cutter.settings.jobDocument = nullptr;
    if (!c.colourJob) cutter.settings.jobColorJob = nullptr;
    SetCurrentCutter(c.cutterSet ? &cutter : nullptr);
    EXPECT_FALSE(driver.SendJob(&cutter.settings, nullptr));
    EXPECT_EQ(driver.error, c.error);
    EXPECT_EQ(driver.record->writes, 0) << "nothing is sent";
  }
}

TEST_F(DriverBase, DirectSendWritesTheEntriesAndReportsLostBytes) {
  CutJob job(Shape::kSquare);
  {
    BareDriver bare;
    // Allocated plainly because the driver takes the list over through directJob; the check
    // further down that directJob is null confirms the handover.
    auto* list = new TDW_DirectCommandList();
    list->cutter = &cutter;
    job.Request(cutter.settings);
    cutter.settings.directJob = list;
    EXPECT_FALSE(bare.SendJobDirect(&cutter.settings, nullptr)) << "no connection holder";
    EXPECT_EQ(bare.error, CDW_KoltDevice::kErrorIncompleteJob);
  }
  // The three numbers are write positions counted from 0 at which the recording transport fails,
  // takes too little or closes; -1 switches that fault off.
  struct Case {
    const char* name;
    int failAt, shortAt, closeAt;
    bool sent;
  } cases[] = {{"all taken", -1, -1, -1, true},
               {"second entry fails", 1, -1, -1, false},
               {"short write", -1, 0, -1, false},
               {"closed after the first entry", -1, -1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeQel driver;
    driver.record->failAtWrite = c.failAt;
    driver.record->shortAtWrite = c.shortAt;
    driver.record->closeAtWrite = c.closeAt;
    auto* list = new TDW_DirectCommandList();
    list->cutter = &cutter;
    list->entries = {"IN;PA;", "PU0,0;PD100,0;", "PG;"};
    job.Request(cutter.settings);
    cutter.settings.directJob = list;
    RecordingProgress progress;
    EXPECT_EQ(driver.SendJobDirect(&cutter.settings, &progress), c.sent);
    EXPECT_EQ(cutter.settings.directJob, nullptr) << "the driver took the list";
    EXPECT_EQ(driver.error, c.sent ? CDW_KoltDevice::kErrorNone : CDW_KoltDevice::kErrorWriteFailed);
    if (c.sent) {
      // The entries go out in order and joined as they are, with no separator added.
      EXPECT_EQ(driver.record->bytes, "IN;PA;PU0,0;PD100,0;PG;");
    }
    // The same two messages come and the connection is closed once whether or not the send
    // succeeds.
    EXPECT_EQ(progress.messages, (std::vector<int>{1000, 1003}));
    EXPECT_TRUE(progress.sendFlag);
    EXPECT_EQ(driver.record->closes, 1);
  }
}

TEST_F(DriverBase, DirectSendToAnAbsentMachine) {
  CutJob job(Shape::kSquare);
  BareDriver bare;
  CDW_KoltUsb_Qel holder;
  // With a holder in place the request is complete, so the failure must come from the presence
  // check and its own error code.
  bare.holder = &holder;
  bare.present = false;
  auto* list = new TDW_DirectCommandList();
  list->cutter = &cutter;
  job.Request(cutter.settings);
  cutter.settings.directJob = list;
  EXPECT_FALSE(bare.SendJobDirect(&cutter.settings, nullptr));
  EXPECT_EQ(bare.error, CDW_KoltDevice::kErrorNoMachine);
  // holder is declared after bare and is destroyed first, so the pointer is cleared before bare's
  // destructor can use it.
  bare.holder = nullptr;
}

TEST_F(DriverBase, OutputFileRouteCanBeRemoved) {
  FakeQel driver;
  CDW_FilePath path(dir.File("job").c_str());
  driver.SetOutputFile(&path);
  ASSERT_NE(driver.GetOutputFile(), nullptr);
  EXPECT_EQ(driver.GetOutputFile()->GetPosixText(), dir.File("job"));
  // Null takes the file route away, so the job below opens the machine connection and job.plt gets
  // no content.
  driver.SetOutputFile(nullptr);
  EXPECT_EQ(driver.GetOutputFile(), nullptr);
  CutJob job(Shape::kOpenPath);
  job.Request(cutter.settings);
  ASSERT_TRUE(driver.SendJob(&cutter.settings, nullptr));
  EXPECT_EQ(driver.record->opens, 1) << "the job went to the machine";
  EXPECT_EQ(ReadFileBytes(dir.File("job.plt")), "");
}

TEST_F(DriverBase, CleanupTwiceFreesNothingTwice) {
  auto driver = std::make_unique<FakeQel>();
  // The path, the list and the builder give Cleanup something to release; the null checks after it
  // show why a second call finds nothing.
  CDW_FilePath path(dir.File("job").c_str());
  driver->SetOutputFile(&path);
  driver->directList = std::make_unique<TDW_DirectCommandList>();
  driver->builder.reset(driver->CreateCommandBuilder());
  EXPECT_TRUE(driver->Cleanup());
  EXPECT_EQ(driver->builder, nullptr);
  EXPECT_EQ(driver->GetOutputFile(), nullptr);
  EXPECT_EQ(driver->directList, nullptr);
  EXPECT_TRUE(driver->Cleanup());
  driver.reset();  // the destructor cleans up once more
}

TEST_F(DriverBase, NetworkPortFollowsThePortType) {
  BareDriver bare;
  // Starts as true so that the call without a cutter can be seen to leave the stored flag alone
  // while it answers false.
  bare.networkPort = true;
  EXPECT_FALSE(bare.IsNetworkPort()) << "no cutter";
  EXPECT_TRUE(bare.networkPort) << "left as it was";
  bare.cutter = &cutter;
  cutter.settings.currentPortType = kPortLocalNet;
  EXPECT_TRUE(bare.IsNetworkPort());
  cutter.settings.currentPortType = kPortUsb;
  EXPECT_FALSE(bare.IsNetworkPort());
  EXPECT_FALSE(bare.WaitUntilDone()) << "nothing to finish without a network or queue job";
}

TEST_F(DriverBase, HeadPositionUsesTheXAndYConversions) {
  BareDriver bare;
  bare.cutter = &cutter;
  bare.headX = 2500;
  bare.headY = 4800;
  cutter.settings.originOffsetX = 500;
  cutter.settings.originOffsetY = 300;
  double x = 0, y = 0;
  bare.GetHeadPosition(&x, &y);
  EXPECT_DOUBLE_EQ(x, 2.0);  // 2000 / 1000
  EXPECT_DOUBLE_EQ(y, 3.0);  // 4500 / 1500
  // In laser pointer mode the laser offset is subtracted as well: (2500 - 500 - 1000) / 1000 is
  // 1.0 and (4800 - 300 - 1500) / 1500 is 2.0.
  bare.laserPointerMode = true;
  cutter.settings.laserOffsetX = 1000;
  cutter.settings.laserOffsetY = 1500;
  bare.GetHeadPosition(&x, &y);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, 2.0);
}

TEST_F(DriverBase, AddHeadOffsetAddsOriginThenCopy) {
  BareDriver bare;
  // Each part has its own decimal place, so a missing or doubled one shows in the sum: 1 + 10 +
  // 100 is 111 and 2 + 20 + 200 is 222.
  bare.originX = 10;
  bare.originY = 20;
  bare.copyX = 100;
  bare.copyY = 200;
  int x = 1, y = 2;
  bare.AddHeadOffset(&x, &y);
  EXPECT_EQ(x, 111);
  EXPECT_EQ(y, 222);
}

}  // namespace
