// The cutter settings base: Init by group, unit conversions, origin offsets, tools and save
// states, ports, the value tables, the preset lists, deleted presets forgotten by every tool
// record, and the preset files through the cutter (checked by xmllint and read back).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <limits>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_PreferencesStore.h"
#include "base/xml/CDW_XmlWriterMemory.h"
#include "tests/support/PrivatePreferences.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "tests/support/TempDir.h"

namespace {

using Settings = CDW_KoltCutterSettings;
using ToolRecord = CDW_KoltCutterSettingsToolData;
using BladeP = CDW_KoltBladePreset;
using MaterialP = CDW_KoltCutMaterialPreset;

// Settings with a second tool of their own, as a two-holder model has.
class TwoToolSettings : public Settings {
 public:
  // Takes the settings object as its owner, as the base's own record does, where tool.owner is
  // checked to be the settings holding it.
  ToolRecord second{this};
  // toolCount has to agree with GetTool below. SelectTool accepts indexes under it, and SaveState
  // captures that number of records, so a 2 here is what brings the second record into both.
  TwoToolSettings() : Settings(nullptr, "Two") { toolCount = 2; }
  // An index other than 1 falls back to the first record, so a caller with a wrong index gets a
  // usable record and not null.
  ToolRecord* GetTool(int index) override { return index == 1 ? &second : &tool; }
};

// Registers two settings objects that are members of the cutter itself. The members exist by the
// time the constructor body runs, so their addresses can go straight to AddModelSettings.
class PresetFileCutter : public CDW_KoltCutter {
 public:
  // The model name becomes part of the preset file names, as in "Blade_Model č.xml", so these
  // names also put UTF-8 and a space into the paths.
  Settings first{this, "Model č"};
  Settings second{this, "Model 漢"};
  PresetFileCutter() {
    // The order of registration sets the model index: first is 0, second is 1. The damaged-file
    // test relies on this, since a cutter whose index was not changed loads the presets of first.
    AddModelSettings(&first);
    AddModelSettings(&second);
  }
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  // Follows modelIndex, so the selected model decides which settings a caller sees.
  CDW_KoltCutterSettings* GetSettings() override { return GetSettingsForIndex(modelIndex); }
};

// Skips the check without failing when xmllint is not installed, so the suite also runs on
// machines without it. The path goes through the shell in single quotes, which lets spaces and
// UTF-8 pass but means it must not hold a single quote itself.
void ExpectXmllintAcceptsSettingsFile(const std::string& path) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return;
  EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0) << path;
}

// Passes a null cutter, which shows that settings can be built and named without one.
TEST(CutterSettings, ConstructionGivesTheDefaultsAndFileNames) {
  Settings s(nullptr, "Felmor");
  EXPECT_STREQ(s.modelName.c_str(), "Felmor");
  EXPECT_STREQ(s.bladePresetFileName.c_str(), "Blade_Felmor.xml");
  EXPECT_STREQ(s.materialPresetFileName.c_str(), "Cut_Felmor.xml");
  EXPECT_EQ(s.GetBladePresetManager(), &s.bladePresets);
  EXPECT_EQ(s.GetMaterialPresetManager(), &s.materialPresets);
  // 1016 units per inch is 40 units per millimetre (1016 / 25.4). The tool defaults below are in
  // these units: a blade offset of 12 is 0.30 mm and an overcut of 40 is 1 mm.
  EXPECT_EQ(s.unitsPerInchX, 1016);
  EXPECT_EQ(s.connection.baudRate, 9600);
  EXPECT_EQ(s.connection.flowControl, TDW_ConnectionSettings::kFlowXonXoff);
  EXPECT_DOUBLE_EQ(s.tool.bladeOffset, 12.0);
  EXPECT_DOUBLE_EQ(s.tool.overcut, 40.0);
  EXPECT_EQ(s.tool.owner, &s);
  // A port record sits at the index equal to its type. Other code indexes ports by
  // currentPortType, so the two must stay equal.
  for (int type = 0; type < Settings::kPortTypeCount; ++type) EXPECT_EQ(s.ports[type].type, type);
  EXPECT_EQ(s.jobDocument, nullptr);
  EXPECT_EQ(s.GetDeviceFamily(), 0);
  // Renaming the model must derive the preset file names again, or presets would go on being saved
  // under the old model's name.
  s.SetModelName("Gastin");
  EXPECT_STREQ(s.bladePresetFileName.c_str(), "Blade_Gastin.xml");
}

// Changes a value in every group listed, calls Init with one mask, and compares each group with
// its expected flag. A false flag matters as much as a true one: it shows that Init left the other
// groups alone.
TEST(CutterSettings, InitResetsOnlyTheGroupsAsked) {
  // One flag for each group the test can observe. The last two rows use the named masks: the
  // defaults button leaves connection, ports and cut mode as they are, while kAllGroups resets the
  // lot.
  struct Case {
    std::uint32_t groups;
    bool units, comp, origin, connection, ports, cutMode, jog, move;
  };
  const Case cases[] = {
      {0x0, false, false, false, false, false, false, false, false},
      {0x1, true, false, false, false, false, false, false, false},
      {0x2, false, true, false, false, false, false, false, false},
      {0x8, false, false, true, false, false, false, false, false},
      {0x80, false, false, false, true, false, false, false, false},
      {0x100, false, false, false, false, true, false, false, false},
      {0x200, false, false, false, false, false, true, false, false},
      {0x10000, false, false, false, false, false, false, true, false},
      {0x20000, false, false, false, false, false, false, false, true},
      {Settings::kDefaultsButtonGroups, true, true, true, false, false, false, true, true},
      {Settings::kAllGroups, true, true, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    Settings s;
    // The values from here to the Init call all differ from the defaults, otherwise a reset could
    // not be told from a value that was left alone.
    s.unitsPerInchX = 7;
    s.compensationBladeWidth = 1;
    s.tool.bladeOffset = 99;
    s.originOffsetX = 33;
    s.connection.baudRate = 115200;
    s.currentPortType = kPortTcp;
    s.ports[kPortSerial].path = "/dev/ttyS9";
    s.cutMode = 2;
    s.jogSteps[3] = 1;
    s.moveSpeed = 9;
    s.overcutStyle = 1;
    s.portTypeMask = 0xFF;
    s.tool.qualityIndex = 4;
    s.Init(c.groups);
    SCOPED_TRACE(::testing::Message() << std::hex << c.groups);
    EXPECT_EQ(s.unitsPerInchX == 1016, c.units);
    // This group covers two places, the compensation width in the settings and the blade offset in
    // the tool record.
    EXPECT_EQ(s.compensationBladeWidth == 28 && s.tool.bladeOffset == 12.0, c.comp);
    EXPECT_EQ(s.originOffsetX == 0, c.origin);
    // Resetting the connection also moves the current port back to USB, while the port records
    // belong to a group of their own.
    EXPECT_EQ(s.connection.baudRate == 9600 && s.currentPortType == kPortUsb, c.connection);
    EXPECT_EQ(s.ports[kPortSerial].path.IsEmpty(), c.ports);
    EXPECT_EQ(s.cutMode == 0, c.cutMode);
    EXPECT_EQ(s.jogSteps[3] == 300, c.jog);
    EXPECT_EQ(s.moveSpeed == 5, c.move);
    // Written by every call.
    EXPECT_EQ(s.overcutStyle, 0);
    // These fields belong to no group, so even a mask of 0 resets them.
    EXPECT_EQ(s.portTypeMask, 1u);
    EXPECT_EQ(s.tool.qualityIndex, 0);
  }
}

TEST(CutterSettings, UnitConversionsAndOriginOffsets) {
  Settings s;
  // Unit 0 is inches and unit 1 is millimetres: 25.4 mm is one inch, so 1016 device units, and 2
  // inches below are 2032.
  EXPECT_DOUBLE_EQ(s.ToDeviceX(25.4, 1), 1016);
  EXPECT_DOUBLE_EQ(s.FromDeviceX(1016, 0), 1);
  EXPECT_DOUBLE_EQ(s.FromDeviceY(1016, 1), 25.4);
  EXPECT_DOUBLE_EQ(s.ToDeviceY(2, 0), 2032);
  // Other unit codes, here 2 and 5, mean device units already, and the value passes through
  // unchanged in both directions.
  EXPECT_DOUBLE_EQ(s.ToDeviceX(17.5, 2), 17.5);
  EXPECT_DOUBLE_EQ(s.FromDeviceX(17.5, 5), 17.5);
  s.unitsPerInchX = 0;  // damaged: never a division by zero
  EXPECT_TRUE(std::isfinite(s.FromDeviceX(1016, 0)));

  // outX and outY are the offsets expected after an accepted call; for a refused one the test
  // expects the earlier offsets and ignores them.
  struct Case {
    double x, y;
    int unit;
    bool accepted;
    int outX, outY;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // X and Y round differently. X is cut toward zero, so -2.7 gives -2. The expected Y values fit
  // adding 0.5 before the cut: 2.7 becomes 3.2 and gives 3, and -1016 becomes -1015.5 and gives
  // -1015. In the third row 0.5 mm times 40 gives 20. A NaN or a value too large for an int is
  // refused.
  const Case cases[] = {
      {-2.7, 2.7, 2, true, -2, 3},
      {1, -1, 0, true, 1016, -1015},
      {0.5, 0, 1, true, 20, 0},
      {nan, 0, 2, false, 0, 0},
      {0, 1e300, 2, false, 0, 0},
  };
  for (const Case& c : cases) {
    Settings t;
    // Starting from 5 and 6 shows that a refusal writes neither axis, even when just one of the
    // two inputs is bad.
    t.originOffsetX = 5;
    t.originOffsetY = 6;
    EXPECT_EQ(t.SetOriginOffset(c.x, c.y, c.unit), c.accepted) << c.x << "," << c.y;
    EXPECT_EQ(t.originOffsetX, c.accepted ? c.outX : 5) << c.x;
    EXPECT_EQ(t.originOffsetY, c.accepted ? c.outY : 6) << c.y;
  }
  Settings m;
  // At 40 units per millimetre, 40 reads back as 1.0 mm and -80 as -2.0 mm, so the sign survives
  // the conversion.
  m.originOffsetX = 40;
  m.originOffsetY = -80;
  double x = 0, y = 0;
  m.GetOriginOffset(&x, &y, 1);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, -2.0);
}

TEST(CutterSettings, ToolValuesInMillimetres) {
  Settings s;
  // 0.25 mm times 40 units per millimetre is stored as 10 device units. Reading it back with tool
  // index 3 still works, because a one-tool model answers every index with its single record.
  s.SetBladeOffsetMm(0.25, 0);
  EXPECT_DOUBLE_EQ(s.tool.bladeOffset, 10.0);
  EXPECT_DOUBLE_EQ(s.GetBladeOffsetMm(3), 0.25);
  s.SetOvercutMm(0.1, 0);
  EXPECT_NEAR(s.GetOvercutMm(0), 0.1, 1e-12);
  struct Case {
    double overcut;
    int device;
    bool has;
  };
  // The two getters can disagree. GetOvercutDevice cuts toward zero and gives 0 for what does not
  // fit an int, while HasOvercut asks whether the stored double is above zero. So 0.2 and 1e100
  // give 0 device units but still count as an overcut, and NaN counts as none.
  const Case cases[] = {{40.9, 40, true}, {-3.7, -3, false}, {0, 0, false}, {0.2, 0, true},
                        {std::numeric_limits<double>::quiet_NaN(), 0, false}, {1e100, 0, true}};
  for (const Case& c : cases) {
    s.tool.overcut = c.overcut;
    EXPECT_EQ(s.GetOvercutDevice(0), c.device) << c.overcut;
    EXPECT_EQ(s.HasOvercut(0), c.has) << c.overcut;
  }
  CDW_String text;
  s.tool.qualityIndex = 3;
  s.GetQualityText(0, text);
  EXPECT_STREQ(text.c_str(), "3");
  // The string still holds "3" from the quality text, so an empty result shows that the call
  // clears its output and does not merely leave it alone.
  s.GetAccelerationText(0, text);
  EXPECT_TRUE(text.IsEmpty());
}

// Each getter turns a small index into a fixed value. An index outside the table gives the last
// entry, so a damaged setting still yields a usable number: a curve resolution of 7 or -1 gives
// 20, the same as 2.
TEST(CutterSettings, ValueTables) {
  const int curve[][2] = {{0, 50}, {1, 35}, {2, 20}, {7, 20}, {-1, 20}};
  const int large[][2] = {{0, 1000}, {1, 750}, {2, 500}, {9, 500}};
  const int small[][2] = {{0, 60}, {1, 30}, {2, 20}, {-3, 20}};
  Settings s;
  for (const auto& c : curve) {
    s.curveResolution = c[0];
    EXPECT_EQ(s.GetCurveResolutionValue(), c[1]) << c[0];
  }
  for (const auto& c : large) {
    // The same commSpeed index feeds both the large and the small table; the getter called decides
    // which scale comes back.
    s.commSpeed = c[0];
    EXPECT_EQ(s.GetCommSpeedValueLarge(), c[1]) << c[0];
  }
  for (const auto& c : small) {
    s.commSpeed = c[0];
    EXPECT_EQ(s.GetCommSpeedValueSmall(), c[1]) << c[0];
  }
}

TEST(CutterSettings, PortsAndToolSelection) {
  Settings s;
  // Types outside the array fall back to the USB record, which keeps the array access in bounds
  // and the returned pointer valid.
  for (int type : {-1, 9, 1000}) {
    s.currentPortType = type;
    EXPECT_EQ(s.GetCurrentPortRecord(), &s.ports[kPortUsb]) << type;
  }
  s.currentPortType = kPortTcp;
  EXPECT_EQ(s.GetCurrentPortRecord(), &s.ports[kPortTcp]);
  TDW_DevicePort given;
  given.type = kPortTcp;
  given.port = 9100;
  given.path = "10.0.0.5";
  given.name = "Shop & \"Cutter\"";
  // Copies the given record into the slot of the current port type, which was set to TCP above and
  // matches given.type.
  s.SetCurrentPort(&given);
  EXPECT_EQ(s.ports[kPortTcp].port, 9100);
  EXPECT_STREQ(s.ports[kPortTcp].path.c_str(), "10.0.0.5");
  // Null empties the current slot but leaves its type, so the rule that a slot's index equals its
  // type still holds afterwards.
  s.SetCurrentPort(nullptr);
  EXPECT_TRUE(s.ports[kPortTcp].path.IsEmpty());
  EXPECT_EQ(s.ports[kPortTcp].type, kPortTcp);

  TwoToolSettings two;
  EXPECT_TRUE(two.SelectTool(1));
  EXPECT_EQ(two.currentTool, 1);
  // A refused index must leave the earlier choice in place, so currentTool stays 1 through -1, 2
  // (one past the end) and 100.
  for (int index : {-1, 2, 100}) {
    EXPECT_FALSE(two.SelectTool(index)) << index;
    EXPECT_EQ(two.currentTool, 1);
  }
  EXPECT_EQ(s.GetTool(5), &s.tool);
}

// The saved state holds one copy per tool record. Both live records are changed afterwards, so a
// restore that reached just the first tool would leave 40 in the second.
TEST(CutterSettings, SaveStateRestoresEveryTool) {
  TwoToolSettings s;
  s.tool.speed = 3;
  s.second.speed = 4;
  ASSERT_TRUE(s.SaveState());
  ASSERT_NE(s.saveState, nullptr);
  EXPECT_EQ(s.saveState->tools.size(), 2u);
  s.tool.speed = 30;
  s.second.speed = 40;
  s.RestoreState();
  EXPECT_EQ(s.tool.speed, 3);
  EXPECT_EQ(s.second.speed, 4);
  // A restore uses the state up, which is why the second RestoreState has nothing to work on.
  EXPECT_EQ(s.saveState, nullptr);
  s.RestoreState();  // nothing saved: nothing happens
  ASSERT_TRUE(s.SaveState());
  s.DiscardState();
  EXPECT_EQ(s.saveState, nullptr);
  CDW_KoltCutterSettings::SAVE_STATE state;
  // Capturing from no settings is reported as a failure and does not crash.
  EXPECT_FALSE(state.Capture(nullptr));
}

// Tool records and saved copies hold plain pointers to presets owned elsewhere. Removing a preset
// must therefore clear it in the live records and in the saved state, or a later restore would
// bring back a pointer to a deleted preset.
TEST(CutterSettings, DeletedPresetsAreForgottenByEveryToolRecord) {
  TwoToolSettings s;
  // The new presets are handed to the preset lists and not deleted by the test. After RemoveUser,
  // blade is not used again.
  auto* blade = new BladeP("mine", 10, 0, BladeP::kHasOffset, BladeP::kKindCut);
  auto* keptBlade = new BladeP("kept", 10, 0, BladeP::kHasOffset, BladeP::kKindCut);
  s.bladePresets.AddUser(blade);
  s.bladePresets.AddUser(keptBlade);
  auto* material = new MaterialP("card", 5, 6, MaterialP::kTypeCut);
  s.materialPresets.AddUser(material, 0);
  // Refilters after the add and before the test counts the user presets and removes one by
  // position.
  s.materialPresets.Refilter();
  s.tool.SetBladePreset(blade);
  s.second.SetBladePreset(blade);
  s.tool.SetMaterialPreset(material);
  s.second.SetMaterialPreset(material);
  ASSERT_TRUE(s.SaveState());  // the saved copies hold the presets too
  // This comes after the save on purpose: the live second tool now has keptBlade while its saved
  // copy still has blade. The removal must clear the copy and leave the live choice alone.
  s.second.SetBladePreset(keptBlade);

  EXPECT_TRUE(s.bladePresets.RemoveUser(blade));
  EXPECT_EQ(s.tool.GetBladePreset(), nullptr);
  EXPECT_EQ(s.second.GetBladePreset(), keptBlade);
  for (const auto& saved : s.saveState->tools) EXPECT_EQ(saved->GetBladePreset(), nullptr);

  int position = -1;
  ASSERT_NE(s.materialPresets.GetUserCount(), 0);
  // The material list removes by position where the blade list removed by pointer; the tool
  // records have to forget the preset either way.
  EXPECT_TRUE(s.materialPresets.RemoveUser(0, 0));
  (void)position;
  EXPECT_EQ(s.tool.GetMaterialPreset(), nullptr);
  EXPECT_EQ(s.second.GetMaterialPreset(), nullptr);
  for (const auto& saved : s.saveState->tools) EXPECT_EQ(saved->GetMaterialPreset(), nullptr);
  s.RestoreState();
  EXPECT_EQ(s.second.GetBladePreset(), nullptr);  // the restored copy had forgotten it too
}

// A label is the preset's name followed by the values its flags mark as present, turned from
// device units into millimetres with two decimals.
TEST(CutterSettings, BladePresetLabels) {
  Settings s;
  s.AddDefaultBladePresets();
  // At 40 units per millimetre, an offset of 20 shows as 0.50 mm and an overcut of 8 as 0.20 mm.
  s.bladePresets.AddUser(new BladeP("Deep", 20, 8, BladeP::kHasOffset | BladeP::kHasOvercut, BladeP::kKindCut));
  // These values are flagged as indexes and not as lengths, so they are not converted: the label
  // shows 0.00 mm for both, not the 0.05 mm that 2 / 40 would give.
  s.bladePresets.AddUser(new BladeP("Index", 2, 1, BladeP::kHasOffsetIndex | BladeP::kHasOvercutIndex,
                                    BladeP::kKindCut));
  // With no flags set there is nothing to show, so the label is the bare name without brackets.
  s.bladePresets.AddUser(new BladeP("Bare", 0, 0, 0, BladeP::kKindCut));
  std::vector<std::string> list;
  s.FillBladePresetList(list);
  // Stops the test here when the list is too short, since the lines below read list[2] and start
  // an iterator at the fourth entry.
  ASSERT_GE(list.size(), 6u);
  EXPECT_EQ(list[0], "Blade (0.30 mm)");
  EXPECT_EQ(list[1], "Pen (0.00 mm, 0.00 mm)");
  const std::string custom = s.bladePresets.GetCustomCut()->name;
  EXPECT_EQ(list[2], custom);
  // The first three entries have fixed places: the two standard presets, then the custom one. The
  // user presets after them are sorted here, so the test does not depend on their order.
  std::vector<std::string> users(list.begin() + 3, list.end());
  std::sort(users.begin(), users.end());
  EXPECT_EQ(users, (std::vector<std::string>{"Bare", "Deep (0.50 mm, 0.20 mm)", "Index (0.00 mm, 0.00 mm)"}));

  // The two switches act separately: one drops the values from the labels, the other drops the
  // custom and user presets from the list.
  s.showBladeValues = false;
  s.listCustomAndUserBladePresets = false;
  s.FillBladePresetList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"Blade", "Pen"}));
  // With no active list, the fill must still empty the vector, which holds two entries from the
  // call before. Selecting, loading and saving report failure by null or false.
  s.activeBladePresets = nullptr;
  s.FillBladePresetList(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(s.GetSelectedBladePreset(nullptr), nullptr);
  EXPECT_FALSE(s.LoadBladePresets(CDW_FilePath("/nonexistent")));
  EXPECT_FALSE(s.SaveBladePresets(CDW_FilePath("/nonexistent")));

  // A long name is cut to the label buffer, never overrun.
  Settings t;
  t.bladePresets.AddStandard(new BladeP(std::string(300, 'x').c_str(), 12, 0, BladeP::kHasOffset, BladeP::kKindCut),
                             true);
  t.FillBladePresetList(list);
  ASSERT_FALSE(list.empty());
  // 127 characters plus the terminating null fill 128 bytes, so the 300-character name is cut and
  // the values no longer fit.
  EXPECT_EQ(list[0].size(), 127u);
}

// The expected size of 3 counts one standard, one custom and one user preset, although the test
// adds just two: the custom entry comes from the list itself.
TEST(CutterSettings, MaterialPresetListIsStandardCustomThenUser) {
  Settings s;
  s.materialPresets.AddStandard(new MaterialP("Vinyl", 5, 5, MaterialP::kTypeCut), true);
  s.materialPresets.AddUser(new MaterialP("Card & <Board>", 3, 9, MaterialP::kTypeCut), 0);
  // Filters again after both adds, before the list is filled.
  s.materialPresets.FilterByToolKind(0);
  std::vector<std::string> list;
  s.FillMaterialPresetList(list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], "Vinyl");
  // The name appears as it was typed; escaping belongs to the file and must not leak into the
  // list.
  EXPECT_EQ(list[2], "Card & <Board>");
}

// Writes the presets of two models, has the files checked as XML, and reads them with a second
// cutter, so nothing left in the writer's memory can make the comparison pass.
TEST(CutterSettings, PresetFilesRoundTripThroughTheCutter) {
  kolt::test::TempDir dir;
  const CDW_FilePath folder(dir.path().c_str());
  // The names mix UTF-8 with the characters XML gives a meaning to. The last one holds both kinds
  // of quote, so choosing the other quote for the attribute would not be enough; it has to be
  // escaped.
  const char* names[] = {"Blade č", "漢 pen", "A & B", "<sharp>", "\"quoted\" 'one'"};
  {
    PresetFileCutter cutter;
    for (Settings* s : cutter.models) {
      for (const char* name : names) {
        s->bladePresets.AddUser(new BladeP(name, 14, 3, BladeP::kHasOffset | BladeP::kHasOvercut, BladeP::kKindCut));
        s->materialPresets.AddUser(new MaterialP(name, 4, 7, MaterialP::kTypeCut), 0);
      }
      // Marks both lists as changed by hand, so the save does not hinge on whether adding a preset
      // sets these flags.
      s->bladePresets.SetModified(true);
      s->materialPresets.SetChanged(true);
    }
    // True asks for every model and not just the selected one; four files are expected below, two
    // for each model.
    EXPECT_TRUE(cutter.SavePresets(folder, true));
  }
  for (const char* file : {"Blade_Model č.xml", "Cut_Model č.xml", "Blade_Model 漢.xml", "Cut_Model 漢.xml"}) {
    ExpectXmllintAcceptsSettingsFile(dir.File(file));
  }
  PresetFileCutter reread;
  EXPECT_TRUE(reread.LoadPresets(folder, true));
  for (Settings* s : reread.models) {
    std::vector<std::string> blades, materials;
    for (int i = 0; i < s->bladePresets.GetUserCount(); ++i) blades.push_back(s->bladePresets.GetUserAt(i)->name);
    for (int i = 0; i < s->materialPresets.GetAllUserCount(); ++i) {
      materials.push_back(s->materialPresets.GetUserAt(i)->name);
    }
    // Both sides are sorted before the comparison, which checks the set of names and not the order
    // in the file.
    std::sort(blades.begin(), blades.end());
    std::sort(materials.begin(), materials.end());
    std::vector<std::string> expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(blades, expected) << s->modelName.c_str();
    EXPECT_EQ(materials, expected) << s->modelName.c_str();
    // The standard presets come first, the file's presets after them.
    ASSERT_EQ(s->bladePresets.GetStandardCount(), 2);
    EXPECT_EQ(s->bladePresets.GetStandardAt(0)->name, "Blade");
  }
  // Only the selected model with the flag off; a damaged file keeps the defaults.
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("Blade_Model č.xml"), "<xml><blades name=\"x\"><preset "));
  // The file just written breaks off inside a tag. Loading still returns true: the first model has
  // its two standard presets and no user presets. The second model has no standard presets at all,
  // which shows that with the flag off it was not touched.
  PresetFileCutter damaged;
  EXPECT_TRUE(damaged.LoadPresets(folder, false));
  EXPECT_EQ(damaged.first.bladePresets.GetUserCount(), 0);
  EXPECT_EQ(damaged.first.bladePresets.GetStandardCount(), 2);
  EXPECT_EQ(damaged.second.bladePresets.GetStandardCount(), 0);
}

// A family whose names hold characters that need escaping.
class PrefsFileCutter : public CDW_KoltCutter {
 public:
  Settings plain{this, "Model č"};
  // This name has to survive as an XML attribute value, with an ampersand, angle brackets and both
  // kinds of quote in it.
  Settings wide{this, "漢 & <B> \"q\" 'a'"};
  PrefsFileCutter() {
    // Gives the preferences file its name, "QEL.dat", which the tests below write and damage
    // directly.
    prefsName.Set("QEL");
    // The company name is written into the file and compared on loading; a file that names another
    // company is refused.
    companyName.Set("qel č & <co>");
    AddModelSettings(&plain);
    AddModelSettings(&wide);
  }
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return GetSettingsForIndex(modelIndex); }
};

// Sets values that differ from the defaults but stay inside the limits applied on loading, such as
// 31 for a width capped at 40 and -4999 for an offset capped at -5000. Otherwise a correct load
// would change them. The seed makes two models differ, so a mix-up between them shows;
// originOffsetY is 4000 + seed, so the seed must stay at 1000 or below.
void FillUnusualValues(Settings& s, int seed) {
  s.unitsPerInchX = 2032 + seed;
  s.unitsPerInchY = 1000 + seed;
  s.laserOffsetX = -17 - seed;
  s.laserOffsetY = 23;
  s.compensationBladeWidth = 31;
  s.compensationMinAngle = 45;
  s.originOffsetX = -4999;
  s.originOffsetY = 4000 + seed;
  s.rotaryToolOffsetX = 7;
  s.rotaryToolOffsetY = -8;
  s.toolSurfaceHeight = 250;
  s.useSoftwareSpeedForce = true;
  s.cutMode = 2;
  s.afterCut = 1;
  s.afterCutAdvance = 2.5;
  s.cutSelectionOnly = true;
  s.mirrorVertical = true;
  s.tool.holderKind = ToolRecord::kHolderByJob;
  s.tool.bladeOffset = 9.5;
  s.tool.overcut = 33.25;
  s.tool.bladeOffsetIndex = 3;
  s.tool.qualityIndex = 2;
  s.tool.forceCutDraw = true;
  s.tool.speed = 11 + seed;
  s.tool.pressure = 70;
  s.tool.passes = 3;
  s.tool.startDepth = -4;
  s.connection.baudRate = 115200;
  s.commandLanguage = 1;
  s.commSpeed = 0;
  s.printCutMarkMode = 3;
  s.scoringPressure = 9;
  s.useMoveSpeed = true;
  s.moveSpeed = 12;
  s.jogSteps[2] = 77;
  s.jogSteps[3] = 700;
  s.portTypeMask = 0x1FF;
  s.ports[kPortTcp].path = "host & <x> \"y\"";
  s.ports[kPortTcp].port = 9100;
  s.ports[kPortSerial].path = "/dev/ttyč";
}

// Compares the fields that both the XML file and the preference store bring back unchanged. The
// blade offset is not among them, because the store keeps it as a whole number; the callers check
// it themselves.
void ExpectSameSettings(const Settings& a, const Settings& b) {
  EXPECT_EQ(a.unitsPerInchX, b.unitsPerInchX);
  EXPECT_EQ(a.unitsPerInchY, b.unitsPerInchY);
  EXPECT_EQ(a.laserOffsetX, b.laserOffsetX);
  EXPECT_EQ(a.laserOffsetY, b.laserOffsetY);
  EXPECT_EQ(a.compensationBladeWidth, b.compensationBladeWidth);
  EXPECT_EQ(a.compensationMinAngle, b.compensationMinAngle);
  EXPECT_EQ(a.originOffsetX, b.originOffsetX);
  EXPECT_EQ(a.originOffsetY, b.originOffsetY);
  EXPECT_EQ(a.rotaryToolOffsetX, b.rotaryToolOffsetX);
  EXPECT_EQ(a.toolSurfaceHeight, b.toolSurfaceHeight);
  EXPECT_EQ(a.useSoftwareSpeedForce, b.useSoftwareSpeedForce);
  EXPECT_EQ(a.cutMode, b.cutMode);
  EXPECT_EQ(a.afterCut, b.afterCut);
  EXPECT_DOUBLE_EQ(a.afterCutAdvance, b.afterCutAdvance);
  EXPECT_EQ(a.cutSelectionOnly, b.cutSelectionOnly);
  EXPECT_EQ(a.mirrorHorizontal, b.mirrorHorizontal);
  EXPECT_EQ(a.mirrorVertical, b.mirrorVertical);
  EXPECT_EQ(a.tool.bladeOffsetIndex, b.tool.bladeOffsetIndex);
  EXPECT_EQ(a.tool.qualityIndex, b.tool.qualityIndex);
  EXPECT_EQ(a.connection.baudRate, b.connection.baudRate);
  EXPECT_EQ(a.currentPortType, b.currentPortType);
  EXPECT_EQ(a.commandLanguage, b.commandLanguage);
  EXPECT_EQ(a.commSpeed, b.commSpeed);
  EXPECT_EQ(a.printCutMarkMode, b.printCutMarkMode);
  EXPECT_EQ(a.useMoveSpeed, b.useMoveSpeed);
  EXPECT_EQ(a.moveSpeed, b.moveSpeed);
  EXPECT_EQ(a.jogSteps[2], b.jogSteps[2]);
  EXPECT_EQ(a.jogSteps[3], b.jogSteps[3]);
}

TEST(CutterSettingsXml, PrefsFileRoundTripsEveryModel) {
  kolt::test::TempDir dir;
  const CDW_FilePath folder(dir.path().c_str());
  PrefsFileCutter written;
  FillUnusualValues(written.plain, 0);
  FillUnusualValues(written.wide, 5);
  // The two models get different port types and, through the seed, different numbers, so values
  // read into the wrong model cannot go unnoticed.
  written.plain.currentPortType = kPortAirPrint;
  written.wide.currentPortType = kPortTcp;
  // Selects the second model, so the index read back as 1 must come from the file and cannot be
  // the starting value.
  written.SetModelIndex(1);
  ASSERT_TRUE(written.SavePrefs(folder));
  ExpectXmllintAcceptsSettingsFile(dir.File("QEL.dat"));

  PrefsFileCutter read;
  ASSERT_TRUE(read.LoadPrefs(folder));
  EXPECT_TRUE(read.prefsLoaded);
  EXPECT_EQ(read.modelIndex, 1);
  // Pairs each written model with the one read back: a is the source and b the result.
  for (auto [a, b] : {std::pair{&written.plain, &read.plain}, std::pair{&written.wide, &read.wide}}) {
    SCOPED_TRACE(a->modelName.c_str());
    ExpectSameSettings(*a, *b);
    EXPECT_EQ(b->tool.holderKind, ToolRecord::kHolderByJob);
    EXPECT_DOUBLE_EQ(b->tool.bladeOffset, 9.5);
    EXPECT_DOUBLE_EQ(b->tool.overcut, 33.25);
    EXPECT_TRUE(b->tool.forceCutDraw);
    // Compared with the written model and not with a constant, since the seed makes it 11 for one
    // model and 16 for the other.
    EXPECT_EQ(b->tool.speed, a->tool.speed);
    EXPECT_EQ(b->tool.passes, 3);
    EXPECT_EQ(b->tool.startDepth, -4);
    EXPECT_STREQ(b->ports[kPortTcp].path.c_str(), "host & <x> \"y\"");
    EXPECT_EQ(b->ports[kPortTcp].port, 9100);
    EXPECT_EQ(b->ports[kPortTcp].type, kPortTcp);
    EXPECT_STREQ(b->ports[kPortSerial].path.c_str(), "/dev/ttyč");
  }
  EXPECT_EQ(read.plain.currentPortType, kPortAirPrint);  // written as "airprint", read back

  // Applied once per run: a later change to the file is not read.
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("QEL.dat"), "garbage"));
  // prefsLoaded is already true, so the call succeeds without parsing the file, which now holds
  // garbage.
  EXPECT_TRUE(read.LoadPrefs(folder));

  // The cutter element of a job.
  CDW_XmlWriterMemory memory;
  ASSERT_TRUE(memory.OpenMemory(TDW_XmlFileOptions{}));
  EXPECT_TRUE(written.WriteXml(memory));
  ASSERT_TRUE(memory.Close());
  // Built with the explicit length, after Close has finished the document, so the text does not
  // rely on a terminating null in the buffer.
  const std::string job(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());
  EXPECT_NE(job.find("<cutter company=\"qel č &amp; &lt;co&gt;\""), std::string::npos) << job;
  // The multicut value 3 is the tool's passes and software_sp is useSoftwareSpeedForce, both from
  // FillUnusualValues. The match runs on through the closing tag, so this element must be the last
  // one in the cutter.
  EXPECT_NE(job.find("<settings multicut=\"3\" software_sp=\"true\" />\n</cutter>\n"), std::string::npos) << job;
}

// Wraps the given text in a small preferences file for "Model č", the name of the plain model. The
// pieces are inserted as they are, so callers pass ready XML such as uix="0", and the default
// company is the escaped form of the name PrefsFileCutter sets.
std::string CutterPrefsFixture(const std::string& settingsAttributes, const std::string& children,
                               const std::string& company = "qel č &amp; &lt;co&gt;") {
  return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<cutter_prefs c=\"" + company +
         "\" m=\"Model č\">\n<model n=\"Model č\" >\n<settings " + settingsAttributes + ">\n" + children +
         "</settings>\n</model>\n</cutter_prefs></xml>\n";
}

// A file can be well formed and still hold unusable values. Loading then succeeds, and each bad
// value is limited, replaced by the default or ignored on its own.
TEST(CutterSettingsXml, DamagedAndUnusualValues) {
  struct Case {
    const char* name;
    std::string attributes;
    std::string children;
    std::function<void(const Settings&)> check;
  };
  // Out-of-range numbers move to the nearest limit (cbw 90 becomes 40), while text has to match
  // exactly, so "Center" leaves cutmode at 0. Numbers may be hexadecimal: 0x400 is 1024. A tool
  // index of 1 on a one-tool model lands in its single record.
  const Case cases[] = {
      {"cutmode center", "cutmode=\"center\"", "", [](const Settings& s) { EXPECT_EQ(s.cutMode, 2); }},
      {"cutmode other case", "cutmode=\"Center\"", "", [](const Settings& s) { EXPECT_EQ(s.cutMode, 0); }},
      {"blade width beyond range", "cbw=\"90\"", "", [](const Settings& s) { EXPECT_EQ(s.compensationBladeWidth, 40); }},
      {"zero resolution", "uix=\"0\" uiy=\"-5\"", "",
       [](const Settings& s) {
         // A resolution of zero or below would break the conversions that divide by it, so the
         // default replaces it.
         EXPECT_EQ(s.unitsPerInchX, 1016);
         EXPECT_EQ(s.unitsPerInchY, 1016);
       }},
      {"resolution not a number", "uix=\"nan\" uiy=\"abc\"", "",
       [](const Settings& s) {
         EXPECT_EQ(s.unitsPerInchX, 1016);
         EXPECT_EQ(s.unitsPerInchY, 1016);
       }},
      {"hex resolution", "uix=\"0x400\"", "", [](const Settings& s) { EXPECT_EQ(s.unitsPerInchX, 1024); }},
      {"advance not a number", "aftercut_adv=\"nan\"", "",
       [](const Settings& s) { EXPECT_DOUBLE_EQ(s.afterCutAdvance, 1.0); }},
      {"origin beyond range", "box=\"2147483647\" boy=\"-99999999999\"", "",
       [](const Settings& s) {
         // Both ends are limited to 5000 device units; the second input does not even fit 32 bits
         // and must not wrap round to a small number.
         EXPECT_EQ(s.originOffsetX, 5000);
         EXPECT_EQ(s.originOffsetY, -5000);
       }},
      {"tool index past one tool", "", "<tool i=\"1\" spc=\"9\" />",
       [](const Settings& s) { EXPECT_EQ(s.tool.speed, 9); }},
      {"tool without index", "", "<tool spc=\"9\" /><tool i=\"0\" prs=\"4\" />",
       [](const Settings& s) {
         // Without an index the element belongs to no tool, so its speed is dropped, while the
         // following element is still applied.
         EXPECT_EQ(s.tool.speed, 0);
         EXPECT_EQ(s.tool.pressure, 4);
       }},
      {"boolean case", "", "<tool i=\"0\" force_cd=\"TRUE\" bp_prompt=\"1\" />",
       [](const Settings& s) {
         // The word true is accepted in any case as far as this shows, but "1" is not read as
         // true.
         EXPECT_TRUE(s.tool.forceCutDraw);
         EXPECT_FALSE(s.tool.promptBladeOrPen);
       }},
      {"damaged tool values", "",
       "<tool i=\"0\" bl_off=\"nan\" bl_ov=\"-1e308\" multic=\"100000\" spc=\"-4\" qi=\"99999999\" />",
       [](const Settings& s) {
         // NaN has no nearest limit, so the default of 12 stays, while the other values are
         // limited: overcut and speed to 0, passes to 10.
         EXPECT_DOUBLE_EQ(s.tool.bladeOffset, 12.0);
         EXPECT_DOUBLE_EQ(s.tool.overcut, 0);
         EXPECT_EQ(s.tool.passes, 10);
         EXPECT_EQ(s.tool.speed, 0);
         EXPECT_LE(s.tool.qualityIndex, 1000);
       }},
      {"unknown blade preset", "", "<tool i=\"0\" preset_h=\"nowhere\" preset_h_lk=\"false\" />",
       [](const Settings& s) {
         // A preset name that is not in the list selects the custom preset, so the tool is not
         // left without one.
         ASSERT_NE(s.tool.GetBladePreset(), nullptr);
         EXPECT_EQ(s.tool.GetBladePreset(), const_cast<Settings&>(s).bladePresets.GetCustomCut());
       }},
      {"empty last keeps the type", "", "<connection last=\"\" baud=\"0\" />",
       [](const Settings& s) {
         // An empty port name leaves the current type alone, and a baud rate of 0 gives way to
         // 9600.
         EXPECT_EQ(s.currentPortType, kPortUsb);
         EXPECT_EQ(s.connection.baudRate, 9600);
       }},
      {"tcp wrapper with usb only", "",
       "<connection last=\"tcpip\" ><conn_tcp><devport t=\"usb\" p=\"5\" path=\"h\" /></conn_tcp></connection>",
       [](const Settings& s) {
         // The inner element claims to be a USB port, but the slot it is read into decides the
         // type, so slot and type still agree.
         EXPECT_EQ(s.currentPortType, kPortTcp);
         EXPECT_EQ(s.ports[kPortTcp].type, kPortTcp);
       }},
      {"airprint", "", "<connection last=\"airprint\" />",
       [](const Settings& s) { EXPECT_EQ(s.currentPortType, kPortAirPrint); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder and a new cutter for each case, because a cutter applies its preferences once
    // and would not read a second file.
    kolt::test::TempDir dir;
    ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("QEL.dat"), CutterPrefsFixture(c.attributes, c.children)));
    PrefsFileCutter cutter;
    EXPECT_TRUE(cutter.LoadPrefs(CDW_FilePath(dir.path().c_str())));
    c.check(cutter.plain);
  }
}

// None of these files may be accepted, and a refusal must leave no trace: prefsLoaded stays false
// and the settings keep their defaults.
TEST(CutterSettingsXml, HostileFilesGiveFalse) {
  std::string deep;
  // 20000 open tags are about 60 KB of pure nesting; the parser has to give up on them and not run
  // out of stack.
  for (int i = 0; i < 20000; ++i) deep += "<a>";
  // In order: an empty file, binary bytes, a file cut off inside an attribute, one for another
  // company, one nested too deep, and one that names no company.
  const std::string files[] = {
      "",
      "\x01\x02\xff garbage",
      "<xml><cutter_prefs c=\"qel č &amp; &lt;co&gt;\"><model n=\"Model č\"><settings uix=\"",
      CutterPrefsFixture("cutmode=\"center\"", "", "someone else"),
      "<xml>" + deep + "</xml>",
      "<xml version=\"1.0\"><cutter_prefs><model n=\"Model č\" /></cutter_prefs></xml>",
  };
  for (const std::string& bytes : files) {
    kolt::test::TempDir dir;
    ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("QEL.dat"), bytes));
    PrefsFileCutter cutter;
    EXPECT_FALSE(cutter.LoadPrefs(CDW_FilePath(dir.path().c_str()))) << bytes.substr(0, 60);
    EXPECT_FALSE(cutter.prefsLoaded);
    // The file for the other company sets cutmode to "center", so a 0 here proves that nothing was
    // applied before the refusal.
    EXPECT_EQ(cutter.plain.cutMode, 0);
  }
  PrefsFileCutter missing;
  EXPECT_FALSE(missing.LoadPrefs(CDW_FilePath("/nonexistent/folder")));
}

TEST(CutterSettingsXml, FailedWriteKeepsTheOldFile) {
  kolt::test::TempDir dir;
  PrefsFileCutter cutter;
  // The folder itself does not exist, so the save fails before there is a target to replace.
  EXPECT_FALSE(cutter.SavePrefs(CDW_FilePath(dir.File("missing").c_str())));
  // The target is a folder: the rename over it fails and the folder stays as it was.
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("QEL.dat")));
  EXPECT_FALSE(cutter.SavePrefs(CDW_FilePath(dir.path().c_str())));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("QEL.dat")));
  std::size_t leftovers = 0;
  // Counts what is in the folder after the failed save. The one expected entry is the QEL.dat
  // folder made above; a second would be a temporary file left behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++leftovers;
  }
  EXPECT_EQ(leftovers, 1u) << "no temporary file stays behind";
}

using CutterSettingsPrefs = kolt::test::PrivatePreferences;

// The fixture supplies private preferences, so the real ones of the user running the tests stay
// out of it. The first half checks a full round trip, the second damages one key at a time.
TEST_F(CutterSettingsPrefs, KeysRoundTripAndDamagedValuesStayInRange) {
  CDW_PreferencesStore store;
  ASSERT_TRUE(store.Open("com.tarnwelde.koltbeam", 1));
  Settings written(nullptr, "Model č");
  FillUnusualValues(written, 1);
  // The store keeps this value as an integer. 12.6 is written as 13, which tells rounding from
  // truncation, since the latter would give 12; the fraction is gone when it is read back.
  written.tool.bladeOffset = 12.6;
  written.curveResolution = 2;
  written.currentPortType = kPortAirPrint;
  // Each key is this prefix plus a suffix, so the odd characters here test the key names as well
  // as the values.
  const char* prefix = "qel_Model č & <漢>";
  EXPECT_TRUE(written.SavePrefs(store, prefix));
  EXPECT_TRUE(store.Has((std::string(prefix) + "_curve_resolution").c_str()));
  std::int32_t stored = 0;
  ASSERT_TRUE(store.GetInt((std::string(prefix) + "_fblade_offset").c_str(), &stored));
  EXPECT_EQ(stored, 13);

  Settings read(nullptr, "Model č");
  // The reader is given the writer's port mask by hand, so the port types can be compared without
  // counting on the store to carry the mask.
  read.portTypeMask = 0x1FF;
  EXPECT_TRUE(read.LoadPrefs(store, prefix));
  ExpectSameSettings(written, read);
  EXPECT_EQ(read.curveResolution, 2);
  EXPECT_DOUBLE_EQ(read.tool.bladeOffset, 13);
  EXPECT_STREQ(read.ports[kPortTcp].path.c_str(), "host & <x> \"y\"");

  struct Case {
    const char* suffix;
    std::int32_t value;
    std::function<void(const Settings&)> check;
  };
  // The origin offset is limited (5001 becomes 5000), but a blade offset outside 0 to 10000 is
  // thrown away and becomes 0, not the nearest end. 10000 itself is still accepted.
  const Case cases[] = {
      {"_compensation_bladewidth", 55, [](const Settings& s) { EXPECT_EQ(s.compensationBladeWidth, 40); }},
      {"_compensation_bladewidth", -3, [](const Settings& s) { EXPECT_EQ(s.compensationBladeWidth, 0); }},
      {"_origin_offset_x", 5001, [](const Settings& s) { EXPECT_EQ(s.originOffsetX, 5000); }},
      {"_origin_offset_x", -70000, [](const Settings& s) { EXPECT_EQ(s.originOffsetX, -5000); }},
      {"_fblade_offset", 10001, [](const Settings& s) { EXPECT_DOUBLE_EQ(s.tool.bladeOffset, 0); }},
      {"_fblade_offset", -1, [](const Settings& s) { EXPECT_DOUBLE_EQ(s.tool.bladeOffset, 0); }},
      {"_fblade_offset", 10000, [](const Settings& s) { EXPECT_DOUBLE_EQ(s.tool.bladeOffset, 10000); }},
      {"_units_inchx", 0, [](const Settings& s) { EXPECT_EQ(s.unitsPerInchX, 1016); }},
      {"_units_inchy", -1016, [](const Settings& s) { EXPECT_EQ(s.unitsPerInchY, 1016); }},
      {"_comm_baudrate", 0, [](const Settings& s) { EXPECT_EQ(s.connection.baudRate, 9600); }},
      {"_jog_fast", -7, [](const Settings& s) { EXPECT_GE(s.jogSteps[3], 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.suffix) + " " + std::to_string(c.value));
    // This is the one key under the "bad" prefix, so the rest of the settings load from missing
    // keys; that is no error, and LoadPrefs still returns true.
    store.SetInt((std::string("bad") + c.suffix).c_str(), c.value);
    Settings s;
    EXPECT_TRUE(s.LoadPrefs(store, "bad"));
    c.check(s);
    // Removed again so that the damaged value does not carry over into a case that uses another
    // suffix.
    store.Remove((std::string("bad") + c.suffix).c_str());
  }
  // Texts that match nothing leave their fields; no regmark key loads as 0.
  store.SetString("text_cutmode", "Center");
  store.SetString("text_curve_resolution", "ultra");
  // Stored as text where a number is expected; the reader must not take it for 0, and the
  // resolution keeps its default.
  store.SetString("text_units_inchx", "wide");
  Settings texts;
  EXPECT_TRUE(texts.LoadPrefs(store, "text"));
  EXPECT_EQ(texts.cutMode, 0);
  EXPECT_EQ(texts.curveResolution, 1);
  EXPECT_EQ(texts.unitsPerInchX, 1016);
  EXPECT_EQ(texts.printCutMarkMode, 0);
}

}  // namespace
