// The HPGL, Qel and Vantor settings: Init by group, the blade-offset, overcut and quality tables
// with their command texts and lists, the standard presets and the registration-mark set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "cutting/models/CDW_KoltCutter_Qel.h"
#include "cutting/models/CDW_KoltCutter_QelVantor.h"
#include "cutting/settings/CDW_KoltCutterSettings_QelModels.h"
#include "cutting/settings/CDW_KoltCutterSettings_QelVantor.h"
#include "tests/support/TempDir.h"

namespace {

using Tool = CDW_KoltCutterSettingsToolData;

// The getter is passed as a pointer to a base-class member, and a call through it still reaches an
// override, so one helper serves every model class. The int argument is always 0 here.
std::string QelText(void (CDW_KoltCutterSettings::*get)(int, CDW_String&), CDW_KoltCutterSettings& settings) {
  // The getter fills a CDW_String that dies with this call, so the text is copied into the
  // returned std::string.
  CDW_String out;
  (settings.*get)(0, out);
  return out.c_str();
}

// Values no Init writes, so that a reset is seen.
void ScrambleQelSettings(CDW_KoltCutterSettings& s) {
  // 7 differs from the values the tests expect of a reset field: 0, 572 or 952 for the laser
  // offsets, 28 and 33 for the compensation, 12 and 40 for the tool lengths, 2 and 0 for the
  // indexes. A field that still reads 7 was therefore not written.
  s.referenceLaserOffsetX = s.referenceLaserOffsetY = 7;
  s.laserOffsetX = s.laserOffsetY = 7;
  s.unitsPerInch = s.unitsPerInchX = s.unitsPerInchY = 500;
  s.originOffsetX = s.originOffsetY = 7;
  s.compensationBladeWidth = s.compensationMinAngle = 7;
  s.tool.bladeOffset = s.tool.overcut = 7;
  s.tool.bladeOffsetIndex = s.tool.overcutIndex = s.tool.qualityIndex = 7;
  s.tool.holderKind = Tool::kHolderPen;
  s.tool.forceCutDraw = true;
  s.overcutStyle = 7;
  s.useSoftwareSpeedForce = false;
  s.cutMode = 2;
  // Nine bits set, which matches neither the 0x23 of the Qel models nor the 0x81 of Vantor, so a
  // rewritten mask is told apart from an untouched one.
  s.portTypeMask = 0x1FF;
  s.currentPortType = kPortSerial;
  // Every port record gets the same mark, whatever types the model offers, so a test can ask of
  // each record whether Init rewrote it.
  for (int type = 0; type < CDW_KoltCutterSettings::kPortTypeCount; ++type) {
    s.ports[type].path = "/dev/kept";
    s.ports[type].port = 77;
  }
  s.connection.baudRate = 115200;
  s.connection.dataBits = 7;
  s.connection.tcpPort = 4242;
  s.printCutMarkMode = 4;
}

// Port 77 is the mark left by ScrambleQelSettings. The answer means something only after that
// call, and it looks at the port number, not at the path.
bool QelPortKept(const CDW_KoltCutterSettings& s, int type) { return s.ports[type].port == 77; }

// Scrambles every field, resets all groups at once and then checks both sides: the fields that
// must come back and the few that must keep their scrambled value.
TEST(QelSettingsInit, EveryGroupGivesTheQelDefaults) {
  // The first argument is the owning cutter, which the marks set points back to. Init does its
  // work without one, so null is enough here.
  CDW_KoltCutterSettings_QelHarnel s(nullptr, "Harnel");
  ScrambleQelSettings(s);
  s.Init(CDW_KoltCutterSettings::kAllGroups);
  EXPECT_EQ(s.referenceLaserOffsetX, 0);
  EXPECT_EQ(s.referenceLaserOffsetY, 0);
  EXPECT_EQ(s.laserOffsetX, 0);
  EXPECT_EQ(s.unitsPerInchX, 1016);
  EXPECT_EQ(s.unitsPerInchY, 1016);
  EXPECT_EQ(s.originOffsetX, 0);
  EXPECT_EQ(s.compensationBladeWidth, 28);
  EXPECT_EQ(s.compensationMinAngle, 33);
  // The lengths and the table indexes are separate defaults and need not agree: the overcut length
  // is 40 while overcut index 0 means none. The Qel getters read the indexes, as the table tests
  // below show.
  EXPECT_DOUBLE_EQ(s.tool.bladeOffset, 12.0);
  EXPECT_DOUBLE_EQ(s.tool.overcut, 40.0);
  EXPECT_EQ(s.tool.bladeOffsetIndex, 2);
  EXPECT_EQ(s.tool.overcutIndex, 0);
  EXPECT_EQ(s.tool.qualityIndex, 0);
  EXPECT_EQ(s.overcutStyle, 1);
  EXPECT_TRUE(s.useSoftwareSpeedForce);
  EXPECT_EQ(s.cutMode, 0);
  // Three bits, for the three types this line offers: USB, serial and TCP. The settings XML writes
  // a connection element for these types only.
  EXPECT_EQ(s.portTypeMask, 0x23u);
  EXPECT_EQ(s.currentPortType, kPortUsb);
  // The reset rewrites seven records, including types outside the offered mask, and each rewritten
  // record must carry the type of its own slot.
  for (int type : {kPortUsb, kPortSerial, kPortParallel, kPortBluetooth, kPortLocalNet, kPortAirPrint, kPortTcp}) {
    EXPECT_FALSE(QelPortKept(s, type)) << type;
    EXPECT_EQ(s.ports[type].type, type);
  }
  // The printer and Bluetooth LE records are not part of the reset, so they still hold the mark.
  EXPECT_TRUE(QelPortKept(s, kPortPrinter));
  EXPECT_TRUE(QelPortKept(s, kPortBluetoothLE));
  EXPECT_EQ(s.connection.baudRate, 9600);
  EXPECT_EQ(s.connection.dataBits, 8);
  EXPECT_EQ(s.connection.tcpPort, 9100);
  // Not a group of the Qel Init.
  EXPECT_EQ(s.tool.holderKind, Tool::kHolderPen);
  EXPECT_EQ(s.printCutMarkMode, 4);
}

// One settings object to reset. The pointer is borrowed from a cutter or a local that must outlive
// the table.
struct PartialInitRow {
  const char* what;
  CDW_KoltCutterSettings* settings;
  // The offered port types expected after any Init, whatever groups are passed.
  std::uint32_t mask;
};

// Runs three resets on each model class, scrambling again before each so that no result leaks from
// one to the next: the dialog's default groups, no group at all, and the connection group alone.
TEST(QelSettingsInit, ModelClassesResetOnlyTheGroupsPassedAndKeepTheConnection) {
  CDW_KoltCutter_Qel cutter;
  CDW_KoltCutterSettings_QelVantor vantor(nullptr, "Vantor");
  const PartialInitRow rows[] = {
      {"two-level model", &cutter.harnel, 0x23},    {"five-level model", &cutter.movar, 0x23},
      {"four-level model", &cutter.haldis, 0x23},   {"generic", &cutter.generic, 0x23},
      {"vantor", &vantor, 0x81},
  };
  for (const PartialInitRow& row : rows) {
    SCOPED_TRACE(row.what);
    CDW_KoltCutterSettings& s = *row.settings;
    // The settings dialog's defaults: no connection group.
    ScrambleQelSettings(s);
    // These groups bring back units, origin, compensation and tool indexes. Connection, cut mode,
    // speed and force handling and the laser offset must stay as scrambled, so that a user who
    // restores defaults does not lose the port in use.
    s.Init(CDW_KoltCutterSettings::kDefaultsButtonGroups);
    EXPECT_EQ(s.unitsPerInchX, 1016);
    EXPECT_EQ(s.compensationBladeWidth, 28);
    EXPECT_EQ(s.tool.bladeOffsetIndex, 2);
    EXPECT_EQ(s.originOffsetX, 0);
    EXPECT_EQ(s.currentPortType, kPortSerial) << "a partial reset keeps the chosen connection";
    EXPECT_TRUE(QelPortKept(s, kPortSerial));
    EXPECT_EQ(s.connection.baudRate, 115200);
    EXPECT_EQ(s.connection.tcpPort, 4242);
    EXPECT_EQ(s.cutMode, 2) << "0x200 not asked";
    EXPECT_FALSE(s.useSoftwareSpeedForce) << "0x1000 not asked";
    EXPECT_EQ(s.laserOffsetX, 7) << "0x10 not asked";
    // The mask, the overcut style and the reference laser offset come back although no requested
    // group covers them. The Init(0) step below proves that they depend on no group.
    EXPECT_EQ(s.portTypeMask, row.mask);
    EXPECT_EQ(s.overcutStyle, 1);
    EXPECT_EQ(s.referenceLaserOffsetX, 0);

    // No group: only what every Init writes.
    ScrambleQelSettings(s);
    s.Init(0);
    // 500 is the scrambled value: with an empty group mask the units are left alone, and so are
    // the tool indexes and the holder.
    EXPECT_EQ(s.unitsPerInchX, 500);
    EXPECT_EQ(s.tool.bladeOffsetIndex, 7);
    EXPECT_EQ(s.tool.qualityIndex, 7);
    EXPECT_EQ(s.tool.holderKind, Tool::kHolderPen);
    EXPECT_EQ(s.currentPortType, kPortSerial);
    EXPECT_EQ(s.portTypeMask, row.mask);
    EXPECT_EQ(s.overcutStyle, 1);
    EXPECT_EQ(s.referenceLaserOffsetY, 0);

    // The connection group alone.
    ScrambleQelSettings(s);
    // 0x80 restores the chosen port type and the line parameters such as the baud rate, but not
    // the port records, so both groups are needed for a full connection reset.
    s.Init(0x80);
    EXPECT_EQ(s.currentPortType, kPortUsb);
    EXPECT_EQ(s.connection.baudRate, 9600);
    EXPECT_TRUE(QelPortKept(s, kPortUsb)) << "the records are group 0x100";
    EXPECT_EQ(s.compensationBladeWidth, 7);
  }
}

TEST(QelSettingsInit, VantorDifferences) {
  CDW_KoltCutterSettings_QelVantor s(nullptr, "Vantor");
  ScrambleQelSettings(s);
  // 0x400 resets the holder and the forced cut/draw flag. The Harnel settings leave the holder
  // alone even when all groups are passed, so this group matters to Vantor and not to them.
  s.Init(0x400);
  EXPECT_EQ(s.tool.holderKind, Tool::kHolderBlade);
  EXPECT_FALSE(s.tool.forceCutDraw);
  EXPECT_EQ(s.portTypeMask, 0x81u);
  EXPECT_EQ(s.overcutStyle, 1);
  EXPECT_EQ(s.referenceLaserOffsetX, 0);
  // The blade-offset index belongs to another group and keeps its 7.
  EXPECT_EQ(s.tool.bladeOffsetIndex, 7);

  ScrambleQelSettings(s);
  s.Init(CDW_KoltCutterSettings::kAllGroups);
  EXPECT_EQ(s.portTypeMask, 0x81u);
  EXPECT_EQ(s.currentPortType, kPortUsb);
  EXPECT_EQ(s.connection.tcpPort, 4242) << "no print-server port of its own";
  // Vantor offers AirPrint and not TCP, and its reset follows that: the AirPrint record is
  // rewritten while the TCP record and its port number stay.
  EXPECT_FALSE(QelPortKept(s, kPortAirPrint));
  EXPECT_TRUE(QelPortKept(s, kPortTcp)) << "no TCP record";
  EXPECT_TRUE(s.useSoftwareSpeedForce);
  EXPECT_EQ(s.tool.bladeOffsetIndex, 2);
}

TEST(HpglSettingsInit, PlotterDefaultsAndUntouchedFields) {
  CDW_KoltCutterSettings_Hpgl s(nullptr, "Plotter");
  ScrambleQelSettings(s);
  s.Init(0);
  // The reference offset is written even with no group, as in the Qel classes, but with the
  // plotter's own pair in place of zeros.
  EXPECT_EQ(s.referenceLaserOffsetY, 952);
  EXPECT_EQ(s.referenceLaserOffsetX, 572);
  EXPECT_EQ(s.portTypeMask, 0x1FFu) << "the HPGL Init leaves the offered types";
  EXPECT_EQ(s.overcutStyle, 7);
  EXPECT_EQ(s.tool.bladeOffsetIndex, 7);

  ScrambleQelSettings(s);
  s.Init(CDW_KoltCutterSettings::kAllGroups);
  // Only with its group does the working laser offset take the same 572 and 952 as the reference.
  EXPECT_EQ(s.laserOffsetX, 572);
  EXPECT_EQ(s.laserOffsetY, 952);
  EXPECT_EQ(s.unitsPerInchX, 1016);
  EXPECT_EQ(s.originOffsetY, 0);
  EXPECT_EQ(s.compensationMinAngle, 33);
  EXPECT_DOUBLE_EQ(s.tool.overcut, 40.0);
  // The overcut length above is restored, yet the blade-offset index is not touched by this class
  // at all.
  EXPECT_EQ(s.tool.bladeOffsetIndex, 7);
  EXPECT_FALSE(s.useSoftwareSpeedForce);
  EXPECT_EQ(s.cutMode, 0);
  EXPECT_EQ(s.portTypeMask, 0x1FFu);
  EXPECT_EQ(s.currentPortType, kPortSerial);
  EXPECT_EQ(s.connection.baudRate, 9600);
  EXPECT_EQ(s.connection.tcpPort, 4242);
  for (int type : {kPortUsb, kPortSerial, kPortParallel, kPortBluetooth, kPortLocalNet}) {
    EXPECT_FALSE(QelPortKept(s, type)) << type;
  }
  // These four and the five above cover the nine port types named in these tests, so each record
  // is checked as either reset or kept.
  for (int type : {kPortPrinter, kPortAirPrint, kPortTcp, kPortBluetoothLE}) EXPECT_TRUE(QelPortKept(s, type)) << type;
  EXPECT_EQ(s.GetDeviceFamily(), 0);
  // A plotter has no marks set, so callers of GetRegMarkSettings must be ready for null.
  EXPECT_EQ(s.GetRegMarkSettings(), nullptr);
}

TEST(QelSettings, ConstructionMarksAndOptions) {
  CDW_KoltCutter_Qel cutter;
  // Vantor is given the Qel cutter as owner, so that one expected pointer holds for both marks
  // sets in the loop.
  CDW_KoltCutterSettings_QelVantor vantor(&cutter, "Vantor");
  // The casts give both elements one type. Without them the braced list mixes two pointer types
  // and cannot be deduced.
  for (CDW_KoltCutterSettings* s : {static_cast<CDW_KoltCutterSettings*>(&cutter.tovel),
                                    static_cast<CDW_KoltCutterSettings*>(&vantor)}) {
    SCOPED_TRACE(s->modelName.c_str());
    // Both option bits must be set. Masking first leaves the other bits free to differ between
    // models.
    EXPECT_EQ(s->dialogOptions & 0x80004u, 0x80004u);
    EXPECT_EQ(s->extraOptions, 8u);
    EXPECT_TRUE(s->defaultPassesToOne);
    EXPECT_EQ(s->GetDeviceFamily(), 2);
    CDW_KoltRegMarksBase* marks = s->GetRegMarkSettings();
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->cutter, &cutter);
    EXPECT_EQ(marks->layoutMode, 3);
    EXPECT_DOUBLE_EQ(marks->thickness, 1.0);
    EXPECT_DOUBLE_EQ(marks->markSize, 15.0);
    // The mark offset is kept in inches: 5 mm / 25.4 is about 0.197.
    EXPECT_DOUBLE_EQ(marks->markOffset, 5 / 25.4);
  }
  // The getter returns a base pointer, so the dynamic_cast is what proves which marks class each
  // settings class holds.
  EXPECT_NE(dynamic_cast<CDW_KoltRegMarks_AutoScanQel*>(cutter.tovel.GetRegMarkSettings()), nullptr);
  EXPECT_NE(dynamic_cast<CDW_KoltRegMarks_AutoScanQelVantor*>(vantor.GetRegMarkSettings()), nullptr);
}

TEST(QelSettings, BladeOffsetTableCommandsAndLists) {
  struct Row {
    int index;
    double mm;
    const char* command;
  };
  // Valid indexes run from 0 to 7. Anything outside, such as 8, -1 or 1000, counts as no offset
  // and must not read past the table.
  const Row rows[] = {{0, 0.0, "TO0.000;"},   {1, 0.175, "TO0.175;"}, {2, 0.25, "TO0.250;"}, {3, 0.275, "TO0.275;"},
                      {4, 0.3, "TO0.300;"},   {5, 0.5, "TO0.500;"},   {6, 0.75, "TO0.750;"}, {7, 1.0, "TO1.000;"},
                      {8, 0.0, "TO0.000;"},   {-1, 0.0, "TO0.000;"},  {1000, 0.0, "TO0.000;"}};
  CDW_KoltCutterSettings_QelTovel qel(nullptr, "Tovel");
  CDW_KoltCutterSettings_QelVantor vantor(nullptr, "Vantor");
  for (CDW_KoltCutterSettings* s : {static_cast<CDW_KoltCutterSettings*>(&qel),
                                    static_cast<CDW_KoltCutterSettings*>(&vantor)}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << s->modelName.c_str() << " index " << row.index);
      // Only the index is set, so this loop also relies on a new Vantor object not having the pen
      // holder. With a pen its command would be TO0.000; in every row.
      s->tool.bladeOffsetIndex = row.index;
      s->tool.bladeOffset = 999;  // the length is not what the Qel line reads
      EXPECT_DOUBLE_EQ(s->GetBladeOffsetMm(0), row.mm);
      EXPECT_DOUBLE_EQ(s->BladeOffsetIndexToMm(row.index), row.mm);
      // The command prints the millimetres with three decimals, so index 2 gives 0.25 and then
      // TO0.250; in the text.
      EXPECT_EQ(QelText(&CDW_KoltCutterSettings::GetToolOffsetText, *s), row.command);
    }
  }
  // The old entry must vanish: filling a list replaces its content and does not append. The Vantor
  // call below reuses the filled list for the same reason.
  std::vector<std::string> list{"stale"};
  qel.FillBladeOffsetList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"0.0 (None)", "0.175", "0.25", "0.275", "0.3", "0.5", "0.75", "1.0"}));
  vantor.FillBladeOffsetList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"0.0 (None)", "0.175 mm", "0.25 mm", "0.275 mm", "0.3 mm", "0.5 mm",
                                            "0.75 mm", "1.0 mm"}));

  // The Vantor machine must not offset a pen.
  vantor.tool.bladeOffsetIndex = 5;
  vantor.tool.holderKind = Tool::kHolderPen;
  EXPECT_EQ(QelText(&CDW_KoltCutterSettings::GetToolOffsetText, vantor), "TO0.000;");
  vantor.tool.holderKind = Tool::kHolderBlade;
  EXPECT_EQ(QelText(&CDW_KoltCutterSettings::GetToolOffsetText, vantor), "TO0.500;");
  qel.tool.bladeOffsetIndex = 5;
  qel.tool.holderKind = Tool::kHolderPen;
  // The Qel classes ignore the holder, so index 5 still sends 0.5 mm with a pen. Only Vantor
  // forces zero.
  EXPECT_EQ(QelText(&CDW_KoltCutterSettings::GetToolOffsetText, qel), "TO0.500;");
}

TEST(QelSettings, OvercutTableDeviceUnitsAndLists) {
  struct Row {
    int index;
    double mm;
    // Expected length at 1016 units per inch, which is 40 units per millimetre: 0.75 mm gives 30.
    int device1016;
  };
  // The table climbs in steps of 0.25 mm up to index 12, or 3 mm. Indexes 13 and -1 fall outside
  // and give 0.
  const Row rows[] = {{0, 0.0, 0},     {1, 0.25, 10},   {2, 0.5, 20},    {3, 0.75, 30},  {4, 1.0, 40},
                      {5, 1.25, 50},   {6, 1.5, 60},    {7, 1.75, 70},   {8, 2.0, 80},   {9, 2.25, 90},
                      {10, 2.5, 100},  {11, 2.75, 110}, {12, 3.0, 120},  {13, 0.0, 0},   {-1, 0.0, 0}};
  CDW_KoltCutterSettings_QelUlmet qel(nullptr, "Ulmet");
  CDW_KoltCutterSettings_QelVantor vantor(nullptr, "Vantor");
  for (CDW_KoltCutterSettings* s : {static_cast<CDW_KoltCutterSettings*>(&qel),
                                    static_cast<CDW_KoltCutterSettings*>(&vantor)}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << s->modelName.c_str() << " index " << row.index);
      // Set again for each row, since the end of the previous row leaves 1000 behind.
      s->unitsPerInchX = 1016;
      s->tool.overcutIndex = row.index;
      s->tool.overcut = 999;
      EXPECT_DOUBLE_EQ(s->GetOvercutMm(0), row.mm);
      EXPECT_DOUBLE_EQ(s->OvercutIndexToMm(row.index), row.mm);
      EXPECT_EQ(s->GetOvercutDevice(0), row.device1016);
      // This answer goes by the index alone: 13 lies past the table and has length 0, yet it still
      // counts as having an overcut.
      EXPECT_EQ(s->HasOvercut(0), row.index > 0);
      // Truncated toward zero: 1 mm at 1000 per inch is 39.37.
      s->unitsPerInchX = 1000;
      // At 0.25 mm the quotient is 9.84 and the result must be 9, where rounding would give 10.
      EXPECT_EQ(s->GetOvercutDevice(0), static_cast<int>(row.mm * 1000 / 25.4));
    }
  }
  std::vector<std::string> list;
  qel.FillOvercutList(list);
  // Quarter and half steps show two decimals and whole millimetres one. Vantor uses the same
  // numbers with the unit added.
  EXPECT_EQ(list, (std::vector<std::string>{"0.0 (None)", "0.25", "0.50", "0.75", "1.0", "1.25", "1.50", "1.75",
                                            "2.0", "2.25", "2.50", "2.75", "3.0"}));
  vantor.FillOvercutList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"0.0 (None)", "0.25 mm", "0.50 mm", "0.75 mm", "1.0 mm", "1.25 mm",
                                            "1.50 mm", "1.75 mm", "2.0 mm", "2.25 mm", "2.50 mm", "2.75 mm",
                                            "3.0 mm"}));
}

TEST(QelSettings, QualityLevelsAndAccelerationByModelClass) {
  // The variables are named after the number of quality levels. Vantor has two levels and shares
  // the names of the two-level class.
  CDW_KoltCutterSettings_QelDrossel two(nullptr, "Drossel");
  CDW_KoltCutterSettings_QelVelmar five(nullptr, "Velmar");
  CDW_KoltCutterSettings_QelFiskel four(nullptr, "Fiskel");
  CDW_KoltCutterSettings_QelVantor vantor(nullptr, "Vantor");
  struct Row {
    CDW_KoltCutterSettings* settings;
    int index;
    const char* quality;
    const char* acceleration;
  };
  // The acceleration follows the position in the list and not the name: Draft gives 0.7 with two
  // levels, 2.8 with four and 4.2 with five. An index outside the list has an empty name and falls
  // back to the first value, 0.2.
  const Row rows[] = {
      {&two, 0, "Fine", "AS0.2;"},           {&two, 1, "Draft", "AS0.7;"},    {&two, 2, "", "AS0.2;"},
      {&two, 3, "", "AS0.2;"},               {&two, -1, "", "AS0.2;"},        {&vantor, 0, "Fine", "AS0.2;"},
      {&vantor, 1, "Draft", "AS0.7;"},       {&vantor, 2, "", "AS0.2;"},      {&five, 0, "Small Letter", "AS0.2;"},
      {&five, 1, "Fine", "AS0.7;"},          {&five, 2, "Normal", "AS1.4;"},  {&five, 3, "Fair", "AS2.8;"},
      {&five, 4, "Draft", "AS4.2;"},         {&five, 5, "", "AS0.2;"},        {&four, 0, "Fine", "AS0.2;"},
      {&four, 1, "Normal", "AS0.7;"},        {&four, 2, "Fair", "AS1.4;"},    {&four, 3, "Draft", "AS2.8;"},
      {&four, 4, "", "AS0.2;"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.settings->modelName.c_str() << " quality " << row.index);
    row.settings->tool.qualityIndex = row.index;
    EXPECT_EQ(QelText(&CDW_KoltCutterSettings::GetQualityText, *row.settings), row.quality);
    CDW_String text;
    row.settings->QualityIndexToText(row.index, text);
    EXPECT_STREQ(text.c_str(), row.quality);
    EXPECT_EQ(QelText(&CDW_KoltCutterSettings::GetAccelerationText, *row.settings), row.acceleration);
    EXPECT_EQ(QelText(&CDW_KoltCutterSettings::GetExtraCommandText, *row.settings), "");
  }
  // The same vector is filled with five, then four, then two names, so entries left over from a
  // longer list would show.
  std::vector<std::string> list{"stale"};
  five.FillQualityList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"Small Letter", "Fine", "Normal", "Fair", "Draft"}));
  four.FillQualityList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"Fine", "Normal", "Fair", "Draft"}));
  two.FillQualityList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"Fine", "Draft"}));
}

TEST(QelSettings, StandardBladePresets) {
  CDW_KoltCutterSettings_QelTovel qel(nullptr, "Tovel");
  CDW_KoltCutterSettings_QelVantor vantor(nullptr, "Vantor");
  for (CDW_KoltCutterSettings* s : {static_cast<CDW_KoltCutterSettings*>(&qel),
                                    static_cast<CDW_KoltCutterSettings*>(&vantor)}) {
    SCOPED_TRACE(s->modelName.c_str());
    // A new, empty folder means that there is no user file, so only the built-in presets can
    // appear. Loading must still succeed.
    kolt::test::TempDir dir;
    ASSERT_TRUE(s->LoadBladePresets(CDW_FilePath(dir.path().c_str())));
    CDW_KoltBladePresetManager& manager = s->bladePresets;
    ASSERT_EQ(manager.GetStandardCount(), 3);
    struct Want {
      const char* name;
      int kind, offsetIndex;
    };
    // Through the blade-offset table, index 2 is 0.25 mm, 5 is 0.5 mm and 0 is no offset.
    const Want want[] = {{"Regular Blade", CDW_KoltBladePreset::kKindCut, 2},
                         {"Advanced Blade", CDW_KoltBladePreset::kKindCut, 5},
                         {"Pen", CDW_KoltBladePreset::kKindDraw, 0}};
    for (int i = 0; i < 3; ++i) {
      const CDW_KoltBladePreset* preset = manager.GetStandardAt(i);
      EXPECT_EQ(preset->name, want[i].name) << i;
      EXPECT_EQ(preset->kind, want[i].kind) << i;
      EXPECT_EQ(preset->bladeOffsetIndex, want[i].offsetIndex) << i;
      // Compared for equality, not masked: the offset index must be the only field that a standard
      // blade preset carries.
      EXPECT_EQ(preset->presentFields, CDW_KoltBladePreset::kHasOffsetIndex) << i;
    }
    // Starts at -1, so that the 0 checked below must have been written by GetSelected.
    int position = -1;
    EXPECT_EQ(manager.GetSelected(&position), manager.GetStandardAt(0));
    EXPECT_EQ(position, 0);
    // The list shows the millimetres of the index.
    std::vector<std::string> list;
    s->FillBladePresetList(list);
    ASSERT_GE(list.size(), 2u);
    // Index 5 shown as a length with two decimals. The unit appears for the Qel model too,
    // although its own offset list has none.
    EXPECT_EQ(list[1], "Advanced Blade (0.50 mm)");
  }
}

TEST(QelSettings, StandardMaterialPresets) {
  CDW_KoltCutterSettings_QelTovel qel(nullptr, "Tovel");
  CDW_KoltCutterSettings_QelVantor vantor(nullptr, "Vantor");
  struct Want {
    const char* name;
    int speed, pressure, offsetIndex;
  };
  // Only the heaviest cardstock takes offset index 5, or 0.5 mm. The other eight use index 2, or
  // 0.25 mm.
  const Want want[] = {
      {"Cardstock (120lb.)", 3, 14, 2},    {"Cardstock (250lb.)", 3, 31, 2}, {"Cardstock (350lb.)", 3, 45, 5},
      {"Copy Paper", 5, 14, 2},            {"Flocked heat transfer", 5, 24, 2}, {"Heat transfer", 5, 21, 2},
      {"Sign Vinyl", 8, 15, 2},            {"Soft Magnet (0.2mm)", 3, 38, 2},
      {"Printable tatoo paper (0.22mm)", 5, 27, 2},
  };
  for (CDW_KoltCutterSettings* s : {static_cast<CDW_KoltCutterSettings*>(&qel),
                                    static_cast<CDW_KoltCutterSettings*>(&vantor)}) {
    SCOPED_TRACE(s->modelName.c_str());
    // As at start-up: the standard presets, then the user's file (none here).
    kolt::test::TempDir dir;
    ASSERT_TRUE(s->LoadMaterialPresets(CDW_FilePath(dir.path().c_str())));
    CDW_KoltCutMaterialPresetManager& manager = s->materialPresets;
    // Stops here if the count is wrong, because the loop below reads nine entries by position.
    ASSERT_EQ(manager.GetStandardCount(), 9);
    for (int i = 0; i < 9; ++i) {
      const CDW_KoltCutMaterialPreset* preset = manager.GetStandardAt(i);
      SCOPED_TRACE(i);
      EXPECT_EQ(preset->name, want[i].name);
      EXPECT_EQ(preset->type, CDW_KoltCutMaterialPreset::kTypeCut);
      EXPECT_EQ(preset->speed, want[i].speed);
      EXPECT_EQ(preset->pressure, want[i].pressure);
      EXPECT_EQ(preset->bladeOffsetIndex, want[i].offsetIndex);
      EXPECT_EQ(preset->overcutIndex, 0);
      // Overcut index 0 is a stated choice of no overcut and is flagged as present, while the
      // number of passes is not part of the preset.
      EXPECT_TRUE(preset->Has(CDW_KoltCutMaterialPreset::kHasOffsetIndex));
      EXPECT_TRUE(preset->Has(CDW_KoltCutMaterialPreset::kHasOvercutIndex));
      EXPECT_FALSE(preset->Has(CDW_KoltCutMaterialPreset::kHasPasses));
    }
    int position = -1;
    EXPECT_EQ(manager.GetCurrent(&position), manager.GetStandardAt(3)) << "Copy Paper is the default";
    // The custom preset is not empty at the start: it already has a speed and pressure, equal to
    // the 5 and 14 of Copy Paper.
    CDW_KoltCutMaterialPreset* custom = manager.GetCustom(nullptr);
    EXPECT_EQ(custom->speed, 5);
    EXPECT_EQ(custom->pressure, 14);
    EXPECT_TRUE(custom->Has(CDW_KoltCutMaterialPreset::kHasSpeed));
    EXPECT_TRUE(custom->Has(CDW_KoltCutMaterialPreset::kHasPressure));
  }
}

}  // namespace
