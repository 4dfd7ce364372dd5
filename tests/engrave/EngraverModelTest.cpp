// The Qel engraver family and its settings: the model list and each index's settings, work area
// and resolutions, the family's values, Init by group, the cutter-side tables and the turn of
// device points.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "engrave/models/CDW_KoltCutter_QelEngraver.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "tests/support/TempDir.h"

namespace {

// Checks the engraver family and its settings classes by building them directly, with no device
// attached, and comparing what they answer with tables of expected values. Model tests select an
// index on the family and look at the settings object it hands back; the others construct a
// settings class on its own. The Init tests work in a fixed order: fill a fresh object with marker
// values, call Init, then see which markers were replaced. Output orientation is set by a free
// function and outlives a test, so the tests that turn points run in a fixture that puts it back.
template <class T>
bool EngraverIs(CDW_KoltCutterSettings* s) {
  // The cast also succeeds for classes derived from T. Every model's class derives from the
  // generic one, so the generic rows of the model table compare typeid instead; this check would
  // accept any model there.
  return dynamic_cast<T*>(s) != nullptr;
}

// One expected model. Sizes are in millimetres and the test divides them by 25.4, since the family
// answers in inches.
struct EngraverModelRow {
  int index;
  const char* name;
  // A std::function holds both the EngraverIs instances and the captureless lambdas of the generic
  // rows.
  std::function<bool(CDW_KoltCutterSettings*)> hasClass;
  double widthMm, heightMm;
};

TEST(EngraverModels, EachIndexSelectsItsSettingsClassAndWorkArea) {
  using namespace std::placeholders;
  // Several indices share a class but not always an area: Hadrel serves 640 x 460 for indices 7 to
  // 10 and 458 x 305 for index 16, so the area follows the model and not the class. Gorval and
  // Pelloc are given in inches and multiplied by 25.4, which the test's division undoes. Indices
  // 17 and -1 lie outside the models and must give the generic settings.
  const EngraverModelRow rows[] = {
      {0, "Brisa", EngraverIs<CDW_KoltCutterSettings_QelEngraverBrisa>, 458, 305},
      {1, "Dunmar", EngraverIs<CDW_KoltCutterSettings_QelEngraverDunmar>, 635, 458},
      {2, "Istren", EngraverIs<CDW_KoltCutterSettings_QelEngraverIstren>, 960, 610},
      {3, "Elvar", EngraverIs<CDW_KoltCutterSettings_QelEngraverElvar>, 640, 460},
      {4, "Gorval", EngraverIs<CDW_KoltCutterSettings_QelEngraverGorval>, 33.8583 * 25.4, 24.0157 * 25.4},
      {5, "Pelloc", EngraverIs<CDW_KoltCutterSettings_QelEngraverGorval>, 33.8583 * 25.4, 24.0157 * 25.4},
      {6, "Fennick", EngraverIs<CDW_KoltCutterSettings_QelEngraverFennick>, 640, 460},
      {7, "Cadrow", EngraverIs<CDW_KoltCutterSettings_QelEngraverHadrel>, 640, 460},
      {8, "Arvane", EngraverIs<CDW_KoltCutterSettings_QelEngraverHadrel>, 640, 460},
      {9, "Dimmock", EngraverIs<CDW_KoltCutterSettings_QelEngraverHadrel>, 640, 460},
      {10, "Bressel", EngraverIs<CDW_KoltCutterSettings_QelEngraverHadrel>, 640, 460},
      {11, "Mirrel", EngraverIs<CDW_KoltCutterSettings_QelEngraverMirrel>, 1300, 905},
      {12, "Calvo", EngraverIs<CDW_KoltCutterSettings_QelEngraverCalvo>, 300, 210},
      {13, "Jastel", EngraverIs<CDW_KoltCutterSettings_QelEngraverJastel>, 635, 458},
      {14, "Kelmar", EngraverIs<CDW_KoltCutterSettings_QelEngraverKelmar>, 966, 610},
      {15, "Lunett", EngraverIs<CDW_KoltCutterSettings_QelEngraverLunett>, 1300, 905},
      {16, "Wyvell", EngraverIs<CDW_KoltCutterSettings_QelEngraverHadrel>, 458, 305},
      {17, "QELEngrave", [](CDW_KoltCutterSettings* s) { return typeid(*s) == typeid(CDW_KoltCutterSettings_QelEngraver); },
       458, 305},
      {-1, "QELEngrave", [](CDW_KoltCutterSettings* s) { return typeid(*s) == typeid(CDW_KoltCutterSettings_QelEngraver); },
       458, 305},
  };
  // One family serves all rows, so each selection also has to replace what the row before it left.
  CDW_KoltCutter_QelEngraver family;
  std::vector<CDW_KoltCutterSettings*> seen;
  for (const EngraverModelRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "index " << row.index << " " << row.name);
    family.SetModelIndex(row.index);
    CDW_KoltCutterSettings* settings = family.GetSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_STREQ(settings->modelName.c_str(), row.name);
    EXPECT_TRUE(row.hasClass(settings));
    EXPECT_EQ(settings->owner, &family);
    double width = 0, height = 0;
    family.GetWorkArea(&width, &height);
    EXPECT_NEAR(width, row.widthMm / 25.4, 1e-9);
    EXPECT_NEAR(height, row.heightMm / 25.4, 1e-9);
    // The settings carry their own model's area, whichever model is selected.
    auto* engraver = static_cast<CDW_KoltCutterSettings_Engrave*>(settings);
    EXPECT_NEAR(engraver->workAreaWidth, width, 1e-9);
    EXPECT_NEAR(engraver->workAreaHeight, height, 1e-9);
    // The two out-of-range rows both expect the generic settings, so only the real models 0 to 16
    // must each have an object of their own.
    if (row.index >= 0 && row.index <= 16) {
      EXPECT_EQ(std::find(seen.begin(), seen.end(), settings), seen.end()) << "rows sharing a class keep own objects";
      seen.push_back(settings);
    }
  }
}

// A name's position in the list is its model index: Calvo stands at position 12 and selecting it
// by name gives modelIndex 12. Wyvell, index 16, can be selected by index but is not listed. A
// model added in the middle would shift the indices after it.
TEST(EngraverModels, ModelListHoldsTheSixteenListedNames) {
  CDW_KoltCutter_QelEngraver family;
  std::vector<std::string> list;
  family.FillModelList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"Brisa", "Dunmar", "Istren", "Elvar", "Gorval", "Pelloc", "Fennick",
                                            "Cadrow", "Arvane", "Dimmock", "Bressel", "Mirrel", "Calvo", "Jastel",
                                            "Kelmar", "Lunett"}));
  ASSERT_EQ(family.models.size(), 16u);
  EXPECT_TRUE(family.SelectModelByName("Calvo"));
  EXPECT_EQ(family.modelIndex, 12);
  family.SelectModelByName("Wyvell");  // not listed: the selection stays
  EXPECT_EQ(family.modelIndex, 12);
  // Model names and makers as the rest of the program shows them.
  CDW_String company, model;
  family.SetModelIndex(7);
  // Index 7 shares its class with three other models, so the name has to come from the selected
  // model. The company text is filled as well but not compared.
  GetMakerAndModelName(&family, company, model);
  EXPECT_STREQ(model.c_str(), "Cadrow");
}

TEST(EngraverModels, FamilyValues) {
  CDW_KoltCutter_QelEngraver family;
  EXPECT_EQ(family.makerCode, 11);
  EXPECT_EQ(family.modelIndex, 0);
  EXPECT_STREQ(family.prefsName.c_str(), "QEL");
  EXPECT_STREQ(family.companyName.c_str(), "qelengraver");
  // Masked, so the family may have further bits set; every bit of the mask must be present.
  EXPECT_EQ(family.capabilityFlags & 0x17ED717Bu, 0x17ED717Bu);
  EXPECT_EQ(family.GetKind(), 0);
  EXPECT_EQ(family.GetCompanyId(), 13);
  CDW_String text;
  family.GetCompanyName(text);
  EXPECT_STREQ(text.c_str(), "QEL");
  int low = 0, high = 0;
  family.GetSpeedRange(&low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 10);
  family.GetForceRange(&low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 50);
  // Both texts are checked at the top of their range: speed step 10 reads 30 cm/s and force step
  // 50 reads 250 g.
  family.FormatSpeed(10, text);
  EXPECT_STREQ(text.c_str(), "30 cm/s");
  family.FormatForce(50, text);
  EXPECT_STREQ(text.c_str(), "250 g");
}

TEST(EngraverResolutions, TablesByClassAndIndex) {
  struct Row {
    int index;
    int qelX, qelY, calvo;
  };
  // The Qel classes differ between the axes at indices 2 and 5 only. Any index outside 0 to 7
  // falls back to 381 for them, their value at index 3, and to 300 for Calvo, its value at index
  // 2. The engrave base answers 100 whatever the index.
  const Row rows[] = {
      {0, 127, 127, 200}, {1, 254, 254, 250}, {2, 381, 304, 300},  {3, 381, 381, 381},  {4, 508, 508, 500},
      {5, 762, 609, 600}, {6, 762, 762, 762}, {7, 1016, 1016, 1000}, {8, 381, 381, 300}, {-1, 381, 381, 300},
      {1000, 381, 381, 300},
  };
  CDW_KoltCutterSettings_Engrave base(nullptr, "base");
  CDW_KoltCutterSettings_QelEngraver generic(nullptr, "QELEngrave");
  CDW_KoltCutterSettings_QelEngraverBrisa brisa(nullptr, "Brisa");
  CDW_KoltCutterSettings_QelEngraverHadrel hadrel(nullptr, "Cadrow");
  CDW_KoltCutterSettings_QelEngraverCalvo calvo(nullptr, "Calvo");
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "index " << row.index);
    EXPECT_EQ(base.GetResolutionX(row.index), 100);
    EXPECT_EQ(base.GetResolutionY(row.index), 100);
    // The casts give the braced list a single element type, which the loop needs. They also make
    // the calls go through the base type, whose own answer is 100, so the values show that the
    // overrides are reached.
    for (CDW_KoltCutterSettings_Engrave* s : {static_cast<CDW_KoltCutterSettings_Engrave*>(&generic),
                                              static_cast<CDW_KoltCutterSettings_Engrave*>(&brisa),
                                              static_cast<CDW_KoltCutterSettings_Engrave*>(&hadrel)}) {
      EXPECT_EQ(s->GetResolutionX(row.index), row.qelX) << s->modelName.c_str();
      EXPECT_EQ(s->GetResolutionY(row.index), row.qelY) << s->modelName.c_str();
    }
    EXPECT_EQ(calvo.GetResolutionX(row.index), row.calvo);
    EXPECT_EQ(calvo.GetResolutionY(row.index), row.calvo);
  }
}

TEST(EngraverResolutions, APresetAsksTheFamilysSelectedModel) {
  CDW_KoltCutter_QelEngraver family;
  CDW_KoltEngravePreset preset("p", nullptr);
  preset.RESOLUTION = 2;  // 300 dots per inch
  struct Row {
    int modelIndex, x, y;
  };
  // The preset stores only an index and stays untouched here; the settings passed in turn it into
  // a resolution. Index 2 gives 381 x 304 on models 0 and 5, but 300 x 300 on Calvo.
  for (const Row& row : {Row{0, 381, 304}, Row{12, 300, 300}, Row{5, 381, 304}}) {
    family.SetModelIndex(row.modelIndex);
    auto* settings = family.GetEngraverSettings();
    EXPECT_EQ(preset.GetResolutionX(settings), row.x) << row.modelIndex;
    EXPECT_EQ(preset.GetResolutionY(settings), row.y) << row.modelIndex;
  }
  // At index 3 Calvo's table agrees with the other Qel models, so 381 is right here although index
  // 2 differed.
  preset.RESOLUTION = 3;
  family.SetModelIndex(12);
  EXPECT_EQ(preset.GetResolutionX(family.GetEngraverSettings()), 381);
  EXPECT_EQ(preset.GetResolutionY(family.GetEngraverSettings()), 381);
}

// Values no Init writes, so that a reset is seen.
void ScrambleEngraverSettings(CDW_KoltCutterSettings& s) {
  s.referenceLaserOffsetX = s.referenceLaserOffsetY = 7;
  s.laserOffsetX = s.laserOffsetY = 7;
  s.unitsPerInch = s.unitsPerInchX = s.unitsPerInchY = 500;
  s.originOffsetX = s.originOffsetY = 7;
  s.compensationBladeWidth = s.compensationMinAngle = 7;
  s.tool.bladeOffset = s.tool.overcut = 7;
  s.tool.bladeOffsetIndex = s.tool.overcutIndex = s.tool.qualityIndex = 7;
  s.overcutStyle = 7;
  s.useSoftwareSpeedForce = false;
  s.cutMode = 2;
  s.portTypeMask = 0x1FF;
  // Serial is neither of the port types the Qel Init is expected to leave, USB and printer, so a
  // skipped assignment shows up.
  s.currentPortType = kPortSerial;
  // Every port type gets the same mark, 77, so the check can tell port by port which ones Init
  // replaced.
  for (int type = 0; type < CDW_KoltCutterSettings::kPortTypeCount; ++type) {
    s.ports[type].path = "/dev/kept";
    s.ports[type].port = 77;
  }
  s.connection.baudRate = 115200;
  s.connection.dataBits = 7;
}

// Each flag says whether that group's fields should hold their defaults (true) or still the
// scrambled values (false). Rows fill the flags by position, so a new flag changes the meaning of
// every initializer.
struct EngraverInitExpect {
  bool laser, units, origin, compensation, speedForce, cutMode, ports, serial;
};

// Expects an object that went through ScrambleEngraverSettings and then the Init of a Qel class.
// The first four checks take no flag: the reference laser offsets, overcut style and port mask are
// set whatever groups are asked.
void ExpectEngraverInit(CDW_KoltCutterSettings& s, const EngraverInitExpect& e) {
  EXPECT_EQ(s.referenceLaserOffsetX, 0);
  EXPECT_EQ(s.referenceLaserOffsetY, 0);
  EXPECT_EQ(s.overcutStyle, 1);
  EXPECT_EQ(s.portTypeMask, 0x41u);
  EXPECT_EQ(s.laserOffsetX, e.laser ? 0 : 7);
  EXPECT_EQ(s.laserOffsetY, e.laser ? 0 : 7);
  EXPECT_EQ(s.unitsPerInchX, e.units ? 1016 : 500);
  EXPECT_EQ(s.unitsPerInchY, e.units ? 1016 : 500);
  EXPECT_EQ(s.unitsPerInch, e.units ? 1016 : 500);
  EXPECT_EQ(s.originOffsetX, e.origin ? 0 : 7);
  EXPECT_EQ(s.compensationBladeWidth, e.compensation ? 0 : 7);
  EXPECT_EQ(s.compensationMinAngle, e.compensation ? 33 : 7);
  EXPECT_EQ(s.tool.qualityIndex, e.compensation ? 0 : 7);
  EXPECT_EQ(s.tool.bladeOffsetIndex, e.compensation ? 0 : 7);
  EXPECT_EQ(s.tool.overcutIndex, e.compensation ? 0 : 7);
  // The stored lengths are never zeroed.
  EXPECT_EQ(s.tool.bladeOffset, 7);
  EXPECT_EQ(s.tool.overcut, 7);
  // The scramble stored false and the group sets true, so the flag itself is the expected value.
  EXPECT_EQ(s.useSoftwareSpeedForce, e.speedForce);
  EXPECT_EQ(s.cutMode, e.cutMode ? 0 : 2);
  for (int type : {kPortUsb, kPortSerial, kPortParallel, kPortBluetooth, kPortLocalNet, kPortAirPrint})
    EXPECT_EQ(s.ports[type].port == 77, !e.ports) << "port type " << type;
  // These three port types keep their mark even when all groups are asked.
  for (int type : {kPortPrinter, kPortBluetoothLE, kPortTcp}) EXPECT_EQ(s.ports[type].port, 77) << type;
  EXPECT_EQ(s.connection.baudRate, e.serial ? 9600 : 115200);
  EXPECT_EQ(s.connection.dataBits, e.serial ? 8 : 7);
  // The current port type moves even with no group asked: from serial to USB, or to the printer
  // when the serial group is included.
  EXPECT_EQ(s.currentPortType, e.serial ? kPortPrinter : kPortUsb);
}

TEST(EngraverSettingsInit, GenericResetsTheGroupsAskedAndModelsEveryGroup) {
  struct Row {
    std::uint32_t groups;
    EngraverInitExpect generic;
  };
  // Also what Calvo is held to on each row: a model class resets every group even when Init is
  // given 0.
  const EngraverInitExpect all{true, true, true, true, true, true, true, true};
  // Some rows ask for several bits at once, such as 0x1 | 0x8 for units and origin. They prove the
  // combined result, not which bit resets which field.
  const Row rows[] = {
      {0, {false, false, false, false, false, false, false, false}},
      {0x10, {true, false, false, false, false, false, false, false}},
      {0x1 | 0x8, {false, true, true, false, false, false, false, false}},
      {0x2 | 0x1000 | 0x200, {false, false, false, true, true, true, false, false}},
      {0x100, {false, false, false, false, false, false, true, false}},
      {0x80, {false, false, false, false, false, false, false, true}},
      {CDW_KoltCutterSettings::kAllGroups, all},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << "groups 0x" << row.groups);
    // Both objects are made anew for each row, so nothing reset by an earlier row can hide a
    // missing reset.
    CDW_KoltCutterSettings_QelEngraver generic(nullptr, "QELEngrave");
    ScrambleEngraverSettings(generic);
    generic.Init(row.groups);
    ExpectEngraverInit(generic, row.generic);
    CDW_KoltCutterSettings_QelEngraverCalvo calvo(nullptr, "Calvo");
    ScrambleEngraverSettings(calvo);
    calvo.Init(row.groups);
    ExpectEngraverInit(calvo, all);
  }
}

// The counterpart of the Qel expectations. The base writes nonzero laser offsets, leaves the port
// mask alone and does overwrite the stored blade offset and overcut lengths, which the Qel classes
// keep. The order of the two calls matters: units must still read 500 after group 0x10 and 1016
// only after all groups.
TEST(EngraverSettingsInit, EngraveBaseKeepsThePlottersDefaults) {
  CDW_KoltCutterSettings_Engrave s(nullptr, "base");
  ScrambleEngraverSettings(s);
  s.Init(0x10);
  EXPECT_EQ(s.laserOffsetX, 572);
  EXPECT_EQ(s.laserOffsetY, 952);
  EXPECT_EQ(s.referenceLaserOffsetX, 572);
  EXPECT_EQ(s.referenceLaserOffsetY, 952);
  EXPECT_EQ(s.unitsPerInchX, 500);
  EXPECT_EQ(s.portTypeMask, 0x1FFu);
  s.Init(CDW_KoltCutterSettings::kAllGroups);
  EXPECT_EQ(s.portTypeMask, 0x1FFu);
  EXPECT_EQ(s.unitsPerInchX, 1016);
  EXPECT_EQ(s.compensationBladeWidth, 28);
  EXPECT_EQ(s.tool.bladeOffset, 12.0);
  EXPECT_EQ(s.tool.overcut, 40.0);
  // The scramble had already stored false, so this shows only that the base does not switch it on
  // as the Qel classes do.
  EXPECT_FALSE(s.useSoftwareSpeedForce);
  EXPECT_EQ(s.ports[kPortUsb].port, 0);
  EXPECT_EQ(s.ports[kPortTcp].port, 77);
}

TEST(EngraverSettings, ConstructionOptions) {
  CDW_KoltCutterSettings_QelEngraverBrisa s(nullptr, "Brisa");
  EXPECT_EQ(s.dialogOptions & 0x80004u, 0x80004u);
  EXPECT_EQ(s.extraOptions, 8u);
  EXPECT_TRUE(s.defaultPassesToOne);
  // The manager is a member of the settings object, so each model keeps presets of its own and the
  // pointer lives no longer than the settings.
  EXPECT_EQ(s.GetEngravePresetManager(), &s.engravePresets);
}

std::string EngraverText(void (CDW_KoltCutterSettings::*get)(int, CDW_String&), CDW_KoltCutterSettings& s) {
  CDW_String out;
  (s.*get)(0, out);
  // The text is copied into the returned string before the local goes out of scope.
  return out.c_str();
}

TEST(EngraverSettings, CutterSideTablesOfTheQelLine) {
  CDW_KoltCutterSettings_QelEngraverDunmar s(nullptr, "Dunmar");
  // The last entry of both tables is index 8, one past the eight listed offsets: it must act as no
  // offset, not read beyond the table.
  const double offsets[] = {0.0, 0.175, 0.25, 0.275, 0.3, 0.5, 0.75, 1.0, 0.0};
  const char* const commands[] = {"TO0.000;", "TO0.175;", "TO0.250;", "TO0.275;", "TO0.300;",
                                  "TO0.500;", "TO0.750;", "TO1.000;", "TO0.000;"};
  for (int i = 0; i < 9; ++i) {
    s.tool.bladeOffsetIndex = i;
    EXPECT_DOUBLE_EQ(s.GetBladeOffsetMm(0), offsets[i]) << i;
    EXPECT_EQ(EngraverText(&CDW_KoltCutterSettings::GetToolOffsetText, s), commands[i]) << i;
  }
  // Index 12 is the last overcut step, 3.0 mm; the next index gives 0.
  EXPECT_DOUBLE_EQ(s.OvercutIndexToMm(12), 3.0);
  EXPECT_DOUBLE_EQ(s.OvercutIndexToMm(13), 0.0);
  s.unitsPerInchX = 1016;
  s.tool.overcutIndex = 4;
  // Index 4 is 1.0 mm, in steps of 0.25 mm. At 1016 units per inch a millimetre is 1016 / 25.4 =
  // 40 units, hence 40. The units must be set before the call.
  EXPECT_EQ(s.GetOvercutDevice(0), 40);
  EXPECT_TRUE(s.HasOvercut(0));
  s.tool.overcutIndex = 0;
  EXPECT_EQ(s.GetOvercutDevice(0), 0);
  EXPECT_FALSE(s.HasOvercut(0));
  const struct {
    // An unknown quality has an empty name but still sends the acceleration of Fine.
    int quality;
    const char *name, *acceleration;
  } qualities[] = {{0, "Fine", "AS0.2;"}, {1, "Draft", "AS0.7;"}, {2, "", "AS0.2;"}, {-1, "", "AS0.2;"}};
  for (const auto& q : qualities) {
    s.tool.qualityIndex = q.quality;
    EXPECT_EQ(EngraverText(&CDW_KoltCutterSettings::GetQualityText, s), q.name) << q.quality;
    EXPECT_EQ(EngraverText(&CDW_KoltCutterSettings::GetAccelerationText, s), q.acceleration) << q.quality;
  }
  EXPECT_EQ(EngraverText(&CDW_KoltCutterSettings::GetExtraCommandText, s), "");
  std::vector<std::string> list;
  s.FillBladeOffsetList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"0.0 (None)", "0.175", "0.25", "0.275", "0.3", "0.5", "0.75", "1.0"}));
  // The same vector is passed again without clearing, so the fill methods must replace its content
  // rather than append.
  s.FillQualityList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"Fine", "Draft"}));
  s.FillOvercutList(list);
  EXPECT_EQ(list.size(), 13u);
  EXPECT_EQ(list.front(), "0.0 (None)");
  EXPECT_EQ(list.back(), "3.0");
}

class EngraverOrientation : public ::testing::Test {
 protected:
  // Runs even when a fatal assertion ends the test early, so a turned orientation cannot leak into
  // later tests.
  void TearDown() override { SetOutputOrientation(0, 0, 0); }
};

TEST_F(EngraverOrientation, AdjustDevicePointTurnsAndScales) {
  struct Row {
    double angle, height;
    int scalingX, scalingY, unitsX, unitsY;
    double x, y, wantX, wantY;
  };
  // Scaling counts in thousandths: 10 means 1.01 and -20 means 0.98. At angle 0 the third row
  // gives x = 10 * 1016 - 1.01 * 250 = 9907.5 and y = 100. SCALING_X therefore acts on the
  // incoming y, which becomes the machine's x. The second row has unequal units and shows that the
  // height is converted with unitsPerInchY. At 90 and -90 degrees the point is scaled but not
  // turned.
  const Row rows[] = {
      // A quarter turn within the material: (uY * H - y, x).
      {0, 10, 0, 0, 1016, 1016, 100, 250, 10160 - 250, 100},
      {0, 10, 0, 0, 500, 1000, 100, 250, 10000 - 250, 100},
      // SCALING_X stretches away from the machine's x origin, SCALING_Y scales y.
      {0, 10, 10, 0, 1016, 1016, 100, 250, 10160 - 1.01 * 250, 100},
      {0, 10, 0, -20, 1016, 1016, 100, 250, 10160 - 250, 0.98 * 100},
      {90, 10, 10, 20, 1016, 1016, 100, 250, 1.01 * 100, 1.02 * 250},
      {-90, 10, 0, 0, 1016, 1016, 3.5, -8, 3.5, -8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "angle " << row.angle << " scaling " << row.scalingX << "," << row.scalingY
                                    << " point " << row.x << "," << row.y);
    CDW_KoltCutter_QelEngraver family;
    family.SetModelIndex(3);
    CDW_KoltCutterSettings_QelEngraver* s = family.GetEngraverSettings();
    s->unitsPerInchX = row.unitsX;
    s->unitsPerInchY = row.unitsY;
    // A null index pointer is allowed when the position is not wanted. No presets were loaded, yet
    // a current preset must exist, because the scalings are set on it.
    CDW_KoltEngravePreset* current = s->GetEngravePresetManager()->GetCurrentPresetIndex(nullptr);
    ASSERT_NE(current, nullptr);
    current->SCALING_X = row.scalingX;
    current->SCALING_Y = row.scalingY;
    // The 12 enters none of the expected values; only the angle and the height do.
    SetOutputOrientation(row.angle, 12, row.height);
    double x = row.x, y = row.y;
    family.AdjustDevicePoint(&x, &y);
    EXPECT_NEAR(x, row.wantX, 1e-9);
    EXPECT_NEAR(y, row.wantY, 1e-9);
  }
}

TEST(EngraverModels, CreateDeviceRefersBackToTheFamily) {
  CDW_KoltCutter_QelEngraver family;
  // The device is declared after the family and so destroyed before it, which keeps its cutter
  // pointer valid for its whole life.
  std::unique_ptr<CDW_KoltDevice> device(family.CreateDevice());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->cutter, &family);
}

}  // namespace

namespace {

TEST(EngraverSettings, StandardBladeAndMaterialPresetsOfTheQelLine) {
  CDW_KoltCutterSettings_QelEngraverJastel s(nullptr, "Jastel");
  s.AddDefaultBladePresets();
  CDW_KoltBladePresetManager& blades = s.bladePresets;
  ASSERT_EQ(blades.GetStandardCount(), 3);
  // The offset indices refer to the blade offset table: 2 is 0.25 mm, 5 is 0.5 mm and 0 is no
  // offset, for the pen.
  const struct {
    const char* name;
    int kind, offsetIndex;
  } wantBlades[] = {{"Regular Blade", CDW_KoltBladePreset::kKindCut, 2},
                    {"Advanced Blade", CDW_KoltBladePreset::kKindCut, 5},
                    {"Pen", CDW_KoltBladePreset::kKindDraw, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(blades.GetStandardAt(i)->name, wantBlades[i].name) << i;
    EXPECT_EQ(blades.GetStandardAt(i)->kind, wantBlades[i].kind) << i;
    EXPECT_EQ(blades.GetStandardAt(i)->bladeOffsetIndex, wantBlades[i].offsetIndex) << i;
  }
  int position = -1;
  // Adding the standard blades leaves the first one selected, whereas the materials below start at
  // position 3, Copy Paper.
  EXPECT_EQ(blades.GetSelected(&position), blades.GetStandardAt(0));
  // As the cutter base loads them: the standard presets, then the user's file (none here).
  kolt::test::TempDir dir;
  // Loading must answer true for an empty folder too.
  ASSERT_TRUE(s.LoadMaterialPresets(CDW_FilePath(dir.path().c_str())));
  CDW_KoltCutMaterialPresetManager& materials = s.materialPresets;
  ASSERT_EQ(materials.GetStandardCount(), 9);
  EXPECT_EQ(materials.GetStandardAt(0)->name, "Cardstock (120lb.)");
  EXPECT_EQ(materials.GetStandardAt(3)->name, "Copy Paper");
  EXPECT_EQ(materials.GetStandardAt(8)->name, "Printable tatoo paper (0.22mm)");
  EXPECT_EQ(materials.GetCurrent(&position), materials.GetStandardAt(3));
  EXPECT_EQ(materials.GetCustom(nullptr)->speed, 5);
  EXPECT_EQ(materials.GetCustom(nullptr)->pressure, 14);
}

}  // namespace
