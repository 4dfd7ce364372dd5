// The Qel and Vantor cutter families: the model table (names, settings objects, speed and force
// ranges), the shared and generic settings, display formats, drivers and the Vantor orientation.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cutting/models/CDW_KoltCutter_Qel.h"
#include "cutting/models/CDW_KoltCutter_QelVantor.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/CDW_KoltDeviceQelVantor.h"
#include "tests/devices/MatOnMachineCheck.h"

namespace {

// One expected result per model index. listName and settings are held apart because a model can be
// listed under its own name while GetSettings hands out another model's object, and the speed and
// force maxima are checked against the cutter rather than that object.
struct QelModelRow {
  int index;
  const char* listName;  // GetModelName; empty without a list entry
  const char* settings;  // modelName of what GetSettings gives
  int speedMax, forceMax;
  // Compared with the number of entries FillQualityList puts into an empty vector.
  int qualityLevels;
};

// Indexes 4, 5, 8 and 9 borrow another model's settings. The ranges still follow the index: 6 and
// 8 both give "Wendal", yet their top speeds are 17 and 15. Indexes 23 to 25 have settings but no
// list name, and 26, 1000 and -1 give the same results as the generic 23, so an index outside the
// table must never yield null.
const QelModelRow kQelModelRows[] = {
    {0, "Tovel", "Tovel", 13, 50, 2},       {1, "Quenra", "Quenra", 20, 80, 2},
    {2, "Harnel", "Harnel", 13, 50, 2},     {3, "Dabrin", "Dabrin", 13, 50, 2},
    {4, "Felmor", "Harnel", 13, 50, 2},     {5, "Gastin", "Dabrin", 13, 50, 2},
    {6, "Wendal", "Wendal", 17, 70, 2},     {7, "Yorrik", "Yorrik", 17, 70, 2},
    {8, "Zenoth", "Wendal", 15, 70, 2},     {9, "Corvin", "Yorrik", 15, 70, 2},
    {10, "Norwel", "Norwel", 20, 80, 2},    {11, "Movar", "Movar", 51, 120, 5},
    {12, "Nalbec", "Nalbec", 51, 120, 5},   {13, "Orrin", "Orrin", 51, 120, 5},
    {14, "Ulmet", "Ulmet", 51, 120, 5},     {15, "Velmar", "Velmar", 51, 120, 5},
    {16, "Haldis", "Haldis", 20, 80, 4},    {17, "Gennor", "Gennor", 20, 80, 4},
    {18, "Ketrin", "Ketrin", 24, 100, 2},   {19, "Fiskel", "Fiskel", 24, 100, 4},
    {20, "Lomber", "Lomber", 51, 120, 5},   {21, "Ebbrin", "Ebbrin", 51, 120, 5},
    {22, "Drossel", "Drossel", 13, 50, 2},  {23, "", "QEL", 10, 50, 2},
    {24, "", "Ivrel", 20, 80, 4},           {25, "", "Ostrel", 20, 80, 2},
    {26, "", "QEL", 10, 50, 2},             {1000, "", "QEL", 10, 50, 2},
    {-1, "", "QEL", 10, 50, 2},
};

// The order matters as much as the content, since a name's position is its model index: "Drossel"
// comes last, at position 22, the index that SelectModelByName gives for it.
TEST(QelCutter, ModelListHoldsTheTwentyThreeListedModelsInIndexOrder) {
  CDW_KoltCutter_Qel cutter;
  std::vector<std::string> list;
  cutter.FillModelList(list);
  const std::vector<std::string> want = {"Tovel",  "Quenra", "Harnel", "Dabrin", "Felmor", "Gastin",
                                         "Wendal", "Yorrik", "Zenoth", "Corvin", "Norwel", "Movar",
                                         "Nalbec", "Orrin",  "Ulmet",  "Velmar", "Haldis", "Gennor",
                                         "Ketrin", "Fiskel", "Lomber", "Ebbrin", "Drossel"};
  EXPECT_EQ(list, want);
}

// One cutter goes through all the rows, so each SetModelIndex has to replace everything the
// previous index selected.
TEST(QelCutter, EachIndexSelectsItsSettingsRangesAndQualityLevels) {
  CDW_KoltCutter_Qel cutter;
  for (const QelModelRow& row : kQelModelRows) {
    SCOPED_TRACE(row.index);
    cutter.SetModelIndex(row.index);
    CDW_KoltCutterSettings* settings = cutter.GetSettings();
    // The pointer is dereferenced from here on, so a null ends the whole test, not just this row.
    ASSERT_NE(settings, nullptr);
    EXPECT_STREQ(settings->modelName.c_str(), row.settings);
    CDW_String name;
    cutter.GetModelName(name);
    EXPECT_STREQ(name.c_str(), row.listName);
    int low = 0, high = 0;
    cutter.GetSpeedRange(&low, &high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, row.speedMax);
    cutter.GetForceRange(&low, &high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, row.forceMax);
    std::vector<std::string> levels;
    settings->FillQualityList(levels);
    EXPECT_EQ(static_cast<int>(levels.size()), row.qualityLevels);
    // Every object a model index reaches has the Qel defaults, not the plain base ones.
    EXPECT_EQ(settings->portTypeMask, 0x23u);
    EXPECT_EQ(settings->overcutStyle, 1);
    EXPECT_EQ(settings->tool.bladeOffsetIndex, 2);
    EXPECT_EQ(settings->GetDeviceFamily(), 2);
  }
}

// Two lookups are told apart here: models and FindSettingsByName reach the object that belongs to
// a name, while GetSettings and GetRegMarks give the one in effect for the current index. For
// "Felmor" at index 4 the first is felmor and the second is harnel.
TEST(QelCutter, SharedRowsKeepTheirOwnObjectsForPrefs) {
  CDW_KoltCutter_Qel cutter;
  // Must hold before models[4] is read.
  ASSERT_EQ(cutter.models.size(), 23u);
  EXPECT_EQ(cutter.models[4], &cutter.felmor);
  EXPECT_STREQ(cutter.felmor.modelName.c_str(), "Felmor");
  EXPECT_EQ(cutter.FindSettingsByName("Felmor"), &cutter.felmor);
  EXPECT_EQ(cutter.FindSettingsByName("Ivrel"), nullptr) << "not in the model list";
  cutter.SetModelIndex(4);
  EXPECT_EQ(cutter.GetSettings(), &cutter.harnel);
  EXPECT_EQ(cutter.GetRegMarks(), &cutter.harnel.regMarks);
  // One past the last entry of models, whose indexes run from 0 to 22, so the generic object
  // answers.
  cutter.SetModelIndex(23);
  EXPECT_EQ(cutter.GetSettings(), &cutter.generic);
}

TEST(QelCutter, FamilyValuesFormatsAndDrivers) {
  CDW_KoltCutter_Qel qel;
  CDW_KoltCutter_QelVantor vantor;
  // companyKey is matched against the companyName field and companyName against the text from
  // GetCompanyName; for the Vantor these are "qelvantor" and "QEL Vantor". modelIndex is the value
  // a newly constructed cutter starts with.
  struct Row {
    CDW_KoltCutter* cutter;
    int modelIndex, kind, companyId;
    const char *prefsName, *companyKey, *companyName;
    std::uint32_t capabilities;
  };
  const Row rows[] = {
      {&qel, 2, 3, 12, "QEL", "qel", "QEL", 0x17ef717b},
      {&vantor, 23, 0, 14, "QEL Vantor", "qelvantor", "QEL Vantor", 0x17fe317b},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.prefsName);
    CDW_KoltCutter& cutter = *row.cutter;
    EXPECT_EQ(cutter.makerCode, 10);
    EXPECT_EQ(cutter.modelIndex, row.modelIndex);
    EXPECT_EQ(cutter.GetKind(), row.kind);
    EXPECT_EQ(cutter.GetCompanyId(), row.companyId);
    EXPECT_STREQ(cutter.prefsName.c_str(), row.prefsName);
    EXPECT_STREQ(cutter.companyName.c_str(), row.companyKey);
    EXPECT_EQ(cutter.capabilityFlags, row.capabilities);
    CDW_String text;
    cutter.GetCompanyName(text);
    EXPECT_STREQ(text.c_str(), row.companyName);
    // A speed step shows as 3 cm/s and a force step as 5 g, so 10 gives 30 and 50 gives 250. Zero
    // is formatted too, although the speed range starts at 1.
    cutter.FormatSpeed(10, text);
    EXPECT_STREQ(text.c_str(), "30 cm/s");
    cutter.FormatForce(50, text);
    EXPECT_STREQ(text.c_str(), "250 g");
    cutter.FormatSpeed(0, text);
    EXPECT_STREQ(text.c_str(), "0 cm/s");
    // The caller owns the new device, which keeps a plain pointer back to its cutter; the cutter
    // therefore has to outlive it, as the two locals above do.
    std::unique_ptr<CDW_KoltDevice> device(cutter.CreateDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->cutter, &cutter);
  }
  // The loop sees only the base class, so the concrete driver type of each family is checked here.
  std::unique_ptr<CDW_KoltDevice> qelDevice(qel.CreateDevice());
  EXPECT_NE(dynamic_cast<CDW_KoltDeviceQel*>(qelDevice.get()), nullptr);
  std::unique_ptr<CDW_KoltDevice> vantorDevice(vantor.CreateDevice());
  EXPECT_NE(dynamic_cast<CDW_KoltDeviceQelVantor*>(vantorDevice.get()), nullptr);
}

TEST(QelCutter, SelectByNameAndTheGenericModel) {
  CDW_KoltCutter_Qel qel;
  EXPECT_TRUE(qel.SelectModelByName("Drossel"));
  EXPECT_EQ(qel.modelIndex, 22);
  EXPECT_TRUE(qel.SelectModelByName("drossel"));
  EXPECT_EQ(qel.modelIndex, 22) << "names compare case-sensitively";

  CDW_KoltCutter_QelVantor vantor;
  // Any name is accepted, even a Qel model's or an empty one, and so is the null below: the call
  // returns true and the index stays 23.
  for (const char* name : {"Vantor", "Tovel", "", "anything"}) {
    vantor.SetModelIndex(0);
    EXPECT_TRUE(vantor.SelectModelByName(name));
    EXPECT_EQ(vantor.modelIndex, 23) << name;
  }
  EXPECT_TRUE(vantor.SelectModelByName(nullptr));
  EXPECT_EQ(vantor.modelIndex, 23);
  std::vector<std::string> list;
  vantor.FillModelList(list);
  EXPECT_EQ(list, std::vector<std::string>{"Vantor"});
  // The single list entry sits at position 0 while modelIndex is 23, so for this family a list
  // position is not a model index.
  for (int index : {-1, 0, 23, 99}) {
    vantor.SetModelIndex(index);
    EXPECT_EQ(vantor.modelIndex, 23) << "the manager's list position " << index << " keeps the one model";
    EXPECT_EQ(vantor.GetSettings(), &vantor.settings);
  }
  int low = 0, high = 0;
  vantor.GetSpeedRange(&low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 10);
  vantor.GetForceRange(&low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 70);
}

// The output orientation is set through a free function and outlives the cutter objects, so it is
// put back to zero after each test, including one that stopped at a failed assertion.
class VantorOrientation : public ::testing::Test {
 protected:
  void TearDown() override { SetOutputOrientation(0, 0, 0); }
};

TEST_F(VantorOrientation, AdjustDevicePointTurnsOrFlips) {
  struct Row {
    double angle, width, height;
    int unitsY;
    double x, y, wantX, wantY;
  };
  // At angle 0, x stays and y is measured from the other end of the height: 10 in at 1016 units is
  // 10160, so 250 becomes 9910. A zero height leaves just the negated y, 9 to -9. At 90, -90 and
  // 180 the coordinates swap with no flip, whatever the size.
  const Row rows[] = {
      {0, 12, 10, 1016, 100, 250, 100, 10160 - 250},
      {0, 12, 10, 2000, -5, 0, -5, 20000},
      {0, 0, 0, 1016, 7, 9, 7, -9},
      {90, 12, 10, 1016, 100, 250, 250, 100},
      {-90, 12, 10, 1016, 3.5, -8, -8, 3.5},
      {180, 0, 0, 1016, 1, 2, 2, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "angle " << row.angle << " point " << row.x << "," << row.y);
    CDW_KoltCutter_QelVantor vantor;
    vantor.settings.unitsPerInchY = row.unitsY;
    SetOutputOrientation(row.angle, row.width, row.height);
    // AdjustDevicePoint rewrites the point in place, so it works on copies of the row's values.
    double x = row.x, y = row.y;
    vantor.AdjustDevicePoint(&x, &y);
    EXPECT_DOUBLE_EQ(x, row.wantX);
    EXPECT_DOUBLE_EQ(y, row.wantY);
  }
}

// Both families over the mats and orientations: the whole mat lands on the machine, which takes it
// along its stored height, and a design turned with the mat is cut where it was.
TEST_F(VantorOrientation, TheMatLandsOnTheMachineInEitherOrientation) {
  for (const kolt::test::MatCase& mat : kolt::test::kMatCases) {
    CDW_KoltCutter_Qel qel;
    CDW_KoltCutter_QelVantor vantor;
    for (CDW_KoltCutter* cutter : {static_cast<CDW_KoltCutter*>(&qel), static_cast<CDW_KoltCutter*>(&vantor)}) {
      SCOPED_TRACE(cutter == &qel ? "Qel" : "Vantor");
      // The helper takes a single scale for both axes, which is why the X and Y units must be
      // equal before it is called.
      const double units = cutter->GetSettings()->unitsPerInchX;
      ASSERT_EQ(cutter->GetSettings()->unitsPerInchY, units);
      for (const std::int32_t orientation : {1, 0})
        kolt::test::ExpectMatOnMachine(*cutter, cutter->makerCode, mat, orientation, false, units);
      // Runs once per cutter and mat, after both orientations, since it is given no orientation of
      // its own.
      kolt::test::ExpectTurnedDesignCutInPlace(*cutter, cutter->makerCode, mat);
    }
  }
}

// Unlike the Vantor at angle 0, the Qel mirrors x and leaves y alone: across 10 in at 1016 units,
// 100 becomes 10060 and 250 stays.
TEST_F(VantorOrientation, TheQelCutterKeepsTheBaseOrientation) {
  CDW_KoltCutter_Qel qel;
  SetOutputOrientation(0, 10, 10);
  double x = 100, y = 250;
  qel.AdjustDevicePoint(&x, &y);
  EXPECT_DOUBLE_EQ(x, 10160 - 100);
  EXPECT_DOUBLE_EQ(y, 250);
}

}  // namespace
