// The drivers' live-control operations: jog steps of the model, the operations no machine of the
// system has (absolute moves, polling, reading sensed marks, tool changes) sending nothing, mark
// sensing asked for before a send, and the device layer's global offsets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/drivers/CDW_KoltDeviceHpglGeneric.h"
#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/CDW_KoltDeviceQelVantor.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "tests/devices/HpglParse.h"

namespace {

using namespace kolt::test;

using LiveQel = RecordingDriver<CDW_KoltDeviceQel, &CDW_KoltDeviceQel::qelHolder>;
using LiveVantor = RecordingDriver<CDW_KoltDeviceQelVantor, &CDW_KoltDeviceQelVantor::vantorHolder>;

// GoogleTest builds a fresh fixture for each test, so the changes a test makes to the inherited
// cutter and its settings do not reach the next one.
class LiveControl : public DriverJobTest {};

TEST_F(LiveControl, JogStepsComeFromTheModel) {
  // Without a cutter there are no settings to take a step from, so the answer is the same 1 that
  // an out-of-range kind gets below.
  CDW_KoltDevice plain;
  EXPECT_EQ(plain.GetJogStep(2), 1) << "no model";
  LiveQel driver;
  driver.cutter = &cutter;
  // Five different values, none of them 1: a wrong index shows up as the wrong number, and an
  // answer of 1 can only be the fallback.
  const int stored[5] = {3, 11, 57, 333, 999};
  for (int kind = 0; kind < 5; ++kind) cutter.settings.jogSteps[kind] = stored[kind];
  // Runs past both ends of the table. Kind 3 must give 333, while -2, -1 and 5 to 7 must give 1
  // instead of reading outside the five stored steps.
  for (int kind = -2; kind < 8; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(driver.GetJogStep(kind), kind >= 0 && kind < 5 ? stored[kind] : 1);
  }
}

// Nothing of these reaches a Qel or Vantor machine, jogging or not, and the tool changes answer
// false.
TEST_F(LiveControl, OperationsWithoutAMachineFeatureSendNothing) {
  LiveQel qel;
  LiveVantor vantor;
  CDW_KoltDeviceHpglGeneric generic;
  CDW_KoltDevice* drivers[] = {&qel, &vantor, &generic};
  for (CDW_KoltDevice* driver : drivers) {
    driver->cutter = &cutter;
    CDW_KoltRegMarksBase marks;
    EXPECT_FALSE(driver->SupportsToolChange());
    EXPECT_FALSE(driver->ReadSensedRegMarks(&marks));
    EXPECT_FALSE(driver->ReadSensedRegMarks(nullptr));
  }
  // The casts give both list entries one common type, which the braced list needs. The generic
  // driver is left out: it is never opened here, and only its return values and requested position
  // are checked.
  for (auto* driver : {static_cast<CDW_KoltDeviceHpgl*>(&qel), static_cast<CDW_KoltDeviceHpgl*>(&vantor)}) {
    ASSERT_TRUE(driver->OpenForControl(nullptr, 0));
    driver->BeginJog();
  }
  // Taken after opening and BeginJog, so the start-up bytes are not counted against the operations
  // in the loop below.
  const std::string qelStart = qel.record->bytes, vantorStart = vantor.record->bytes;
  for (CDW_KoltDevice* driver : drivers) {
    driver->MoveHeadTo(1000, 2000);
    driver->Poll();
    EXPECT_FALSE(driver->BringToolToChangePosition(0));
    EXPECT_FALSE(driver->BringToolToChangePosition(1));
    EXPECT_FALSE(driver->HoldForToolChange(2000, 0));
    EXPECT_FALSE(driver->PresentHolderForNewTool());
    // The target of MoveHeadTo(1000, 2000) must not be remembered either; both coordinates stay at
    // 0.
    EXPECT_EQ(driver->requestedX, 0);
    EXPECT_EQ(driver->requestedY, 0);
  }
  EXPECT_EQ(qel.record->bytes, qelStart);
  EXPECT_EQ(vantor.record->bytes, vantorStart);
  // Comparing with literals proves that the recording works. If nothing had been recorded, the two
  // equality checks above would hold for empty strings.
  EXPECT_EQ(qelStart, "IN;PA;SP0;VS15;");
  EXPECT_EQ(vantorStart, "\x1B.R99:IN;PA;SP0;VS15;");
  qel.Cleanup();
  vantor.Cleanup();
}

// With the sense flag a send to the machine starts by sensing the model's marks; without it the
// job starts at once. The flag is kept for the next job.
TEST_F(LiveControl, SenseFlagLeadsASendWithMarkSensing) {
  CDW_KoltRegMarksBase marks;
  marks.horizontalSpan = 5000;
  marks.verticalSpan = 7000;
  marks.markSize = 25.4;
  // The settings hold only the address, so the marks are declared outside the loop and outlive the
  // four sends.
  cutter.settings.marks = &marks;
  const std::string sensing = "\x1B.D4;0;0;1000:\x1B.D1;5000;7000:";
  // The start member is the beginning of the expected stream, not the whole of it. For Vantor the
  // sensing commands belong between its own opening bytes and IN;PA;SP0;, not ahead of both.
  struct Case {
    const char* name;
    bool vantor;
    bool sense;
    std::string start;
  } cases[] = {
      {"Qel, sensing", false, true, sensing + "IN;PA;SP0;"},
      {"Qel, no sensing", false, false, "IN;PA;SP0;"},
      {"Vantor, sensing", true, true, "\x1B.R99:" + sensing + "IN;PA;SP0;"},
      {"Vantor, no sensing", true, false, "\x1B.R99:IN;PA;SP0;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveQel qel;
    LiveVantor vantor;
    // Both drivers are built on each pass and one is used. The job runs through the common base
    // class, but the recorded bytes are taken from the concrete driver, where the record member is
    // reached.
    CDW_KoltDeviceHpgl& driver = c.vantor ? static_cast<CDW_KoltDeviceHpgl&>(vantor) : qel;
    const std::string& bytes = c.vantor ? vantor.record->bytes : qel.record->bytes;
    driver.cutter = &cutter;
    EXPECT_FALSE(driver.GetSenseRegMarks());
    driver.SetSenseRegMarks(c.sense);
    EXPECT_EQ(driver.GetSenseRegMarks(), c.sense);
    CutJob job(Shape::kSquare);
    job.document.orientation = 0;
    job.Request(cutter.settings);
    ASSERT_TRUE(driver.SendJob(&cutter.settings, nullptr)) << driver.error;
    // Compares just the first c.start.size() bytes; the square's own cutting commands follow and
    // are not checked here.
    EXPECT_EQ(bytes.compare(0, c.start.size(), c.start), 0) << bytes.substr(0, 60);
    // With sensing, the first D1 command of the stream must be the one carrying the 5000 span.
    // Without it, no D1 may appear anywhere in the job, not just at its start.
    EXPECT_EQ(bytes.find("\x1B.D1"), c.sense ? bytes.find("\x1B.D1;5000") : std::string::npos);
    EXPECT_EQ(driver.GetSenseRegMarks(), c.sense);
  }
}

// Four different values, one of them negative, show that each setter has its own slot and that the
// sign survives. They are read only after all four are stored, so a setter that overwrote
// another's value would be noticed.
TEST(LiveControlOffsets, GlobalOffsetsKeepWhatIsStored) {
  SetDeviceOriginOffsetX(120);
  SetDeviceOriginOffsetY(-45);
  SetDeviceLaserOffsetX(572);
  SetDeviceLaserOffsetY(952);
  EXPECT_EQ(GetDeviceOriginOffsetX(), 120);
  EXPECT_EQ(GetDeviceOriginOffsetY(), -45);
  EXPECT_EQ(GetDeviceLaserOffsetX(), 572);
  EXPECT_EQ(GetDeviceLaserOffsetY(), 952);
  // The offsets are global to the process, so they go back to 0 here; otherwise later tests in the
  // same program would start with 120, -45, 572 and 952.
  for (auto set :
       {SetDeviceOriginOffsetX, SetDeviceOriginOffsetY, SetDeviceLaserOffsetX, SetDeviceLaserOffsetY})
    set(0);
  // The OR of the four values is 0 only if each of them is 0, so one comparison covers them all.
  EXPECT_EQ(
      GetDeviceOriginOffsetX() | GetDeviceOriginOffsetY() | GetDeviceLaserOffsetX() | GetDeviceLaserOffsetY(),
      0);
}

}  // namespace
