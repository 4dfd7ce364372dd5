// The registration-mark setters and the settings XML of the Qel line: a cutter prefs file written
// and read back by a fresh cutter, checked by xmllint, and damaged mark values refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/CDW_FilePath.h"
#include "cutting/models/CDW_KoltCutter_Qel.h"
#include "cutting/models/CDW_KoltCutter_QelVantor.h"
#include "tests/support/TempDir.h"

namespace {

// Without xmllint on the machine the check passes silently, so a green run does not prove that it
// took place. With --noout and no schema it tests well-formedness only.
void ExpectXmllintAccepts(const std::string& path) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return;
  // The path stands in single quotes for the shell, so spaces are fine but a path with a single
  // quote would break the command.
  EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0) << path;
}

// Applies every row to both marks classes. A setter must store an accepted value exactly, and
// report false and change nothing for a refused one.
TEST(RegMarks, SettersRefuseValuesOutsideTheirRanges) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* what;
    // Each row pairs a setter with the field it writes, so one loop can cover all three
    // properties.
    bool (CDW_KoltRegMarksBase::*set)(double);
    double CDW_KoltRegMarksBase::*field;
    double value;
    bool accepted;
  };
  // The limits themselves are accepted: 1 to 2, 10 to 50, and 0.03937 to 1.9685 inches for the
  // margin. These decimals are rounded, so 1 / 25.4 (0.0393701) just passes while 50 / 25.4
  // (1.968504) is just too large. NaN compares false with everything, so a range check must accept
  // what is inside, not reject what is outside.
  const Row rows[] = {
      {"thickness", &CDW_KoltRegMarksBase::SetThickness, &CDW_KoltRegMarksBase::thickness, 1.0, true},
      {"thickness", &CDW_KoltRegMarksBase::SetThickness, &CDW_KoltRegMarksBase::thickness, 2.0, true},
      {"thickness", &CDW_KoltRegMarksBase::SetThickness, &CDW_KoltRegMarksBase::thickness, 0.99, false},
      {"thickness", &CDW_KoltRegMarksBase::SetThickness, &CDW_KoltRegMarksBase::thickness, 2.01, false},
      {"thickness", &CDW_KoltRegMarksBase::SetThickness, &CDW_KoltRegMarksBase::thickness, nan, false},
      {"size", &CDW_KoltRegMarksBase::SetSize, &CDW_KoltRegMarksBase::markSize, 10, true},
      {"size", &CDW_KoltRegMarksBase::SetSize, &CDW_KoltRegMarksBase::markSize, 50, true},
      {"size", &CDW_KoltRegMarksBase::SetSize, &CDW_KoltRegMarksBase::markSize, 9.99, false},
      {"size", &CDW_KoltRegMarksBase::SetSize, &CDW_KoltRegMarksBase::markSize, 50.01, false},
      {"size", &CDW_KoltRegMarksBase::SetSize, &CDW_KoltRegMarksBase::markSize, inf, false},
      {"size", &CDW_KoltRegMarksBase::SetSize, &CDW_KoltRegMarksBase::markSize, -15, false},
      {"margin", &CDW_KoltRegMarksBase::SetMargin, &CDW_KoltRegMarksBase::markOffset, 0.03937, true},
      {"margin", &CDW_KoltRegMarksBase::SetMargin, &CDW_KoltRegMarksBase::markOffset, 1.9685, true},
      {"margin", &CDW_KoltRegMarksBase::SetMargin, &CDW_KoltRegMarksBase::markOffset, 1 / 25.4, true},
      {"margin", &CDW_KoltRegMarksBase::SetMargin, &CDW_KoltRegMarksBase::markOffset, 0.0393, false},
      {"margin", &CDW_KoltRegMarksBase::SetMargin, &CDW_KoltRegMarksBase::markOffset, 50 / 25.4, false},
      {"margin", &CDW_KoltRegMarksBase::SetMargin, &CDW_KoltRegMarksBase::markOffset, nan, false},
  };
  CDW_KoltCutter_Qel qel;
  CDW_KoltCutter_QelVantor vantor;
  for (CDW_KoltRegMarksBase* marks : {qel.tovel.GetRegMarkSettings(), vantor.settings.GetRegMarkSettings()}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << row.what << " " << row.value);
      // Goes back to the defaults, so that a value accepted in one row is not the starting point
      // of the next.
      marks->Reset();
      const double before = marks->*row.field;
      EXPECT_EQ((marks->*row.set)(row.value), row.accepted);
      if (row.accepted) {
        EXPECT_DOUBLE_EQ(marks->*row.field, row.value);
      } else {
        EXPECT_DOUBLE_EQ(marks->*row.field, before);
      }
    }
  }
}

TEST(RegMarks, SegmentStepsLayoutAndReset) {
  CDW_KoltCutter_Qel qel;
  CDW_KoltRegMarksBase& marks = qel.generic.regMarks;
  // Zero is a valid step. Negative values and NaN are refused and leave the earlier 0 and 250 in
  // place.
  EXPECT_TRUE(marks.SetSegmentStepX(0));
  EXPECT_TRUE(marks.SetSegmentStepY(250));
  EXPECT_FALSE(marks.SetSegmentStepX(-1));
  EXPECT_FALSE(marks.SetSegmentStepY(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_DOUBLE_EQ(marks.segX, 0);
  EXPECT_DOUBLE_EQ(marks.segY, 250);
  marks.SetSegmentMarks(true);
  marks.SetShow(true);
  // Layout and sizes are all moved off their defaults first, so that the Reset below has something
  // to undo.
  marks.SetLayoutMode(8);
  ASSERT_TRUE(marks.SetThickness(1.5));
  ASSERT_TRUE(marks.SetSize(40));
  ASSERT_TRUE(marks.SetMargin(1));
  marks.Reset();
  EXPECT_EQ(marks.layoutMode, 3);
  EXPECT_DOUBLE_EQ(marks.thickness, 1.0);
  EXPECT_DOUBLE_EQ(marks.markSize, 15.0);
  EXPECT_DOUBLE_EQ(marks.markOffset, 5 / 25.4);
  // Reset leaves the rest alone.
  EXPECT_TRUE(marks.segmentedMarks);
  EXPECT_TRUE(marks.show);
  EXPECT_DOUBLE_EQ(marks.segY, 250);
}

// Changes several models, saves, inspects the raw file and then loads it into a second cutter.
// Every model is compared, so a value stored under the wrong model would show.
TEST(QelSettingsXml, CutterPrefsRoundTripEveryListedModel) {
  kolt::test::TempDir dir;
  const CDW_FilePath folder(dir.path().c_str());
  CDW_KoltCutter_Qel written;
  written.SetModelIndex(4);  // Felmor: its own element, Harnel's values in a cut
  written.felmor.tool.bladeOffsetIndex = 5;
  written.felmor.tool.overcutIndex = 4;
  written.felmor.tool.qualityIndex = 1;
  written.felmor.tool.speed = 9;
  written.felmor.tool.pressure = 33;
  written.felmor.currentPortType = kPortTcp;
  // Holds non-ASCII letters, an ampersand, angle brackets and quotes, which XML must escape or
  // encode. The path has to come back unchanged.
  written.felmor.ports[kPortTcp].path = "cutter č & <漢> \"x\"";
  written.felmor.ports[kPortTcp].port = 9100;
  written.felmor.ports[kPortSerial].path = "/dev/ttyUSB1";
  written.felmor.useSoftwareSpeedForce = false;
  // The file stores the layout as a short text. Layout 1 here and layout 8 on movar account for
  // the 3t and paper elements looked for below.
  written.felmor.regMarks.SetLayoutMode(1);
  ASSERT_TRUE(written.felmor.regMarks.SetThickness(1.5));
  ASSERT_TRUE(written.felmor.regMarks.SetSize(22.5));
  ASSERT_TRUE(written.felmor.regMarks.SetMargin(0.5));
  // Changes on two other models show that each has its own element and that saving is not limited
  // to the selected one.
  written.harnel.tool.bladeOffsetIndex = 7;
  written.movar.tool.qualityIndex = 4;
  written.movar.regMarks.SetLayoutMode(8);
  ASSERT_TRUE(written.SavePrefs(folder));
  const std::string path = dir.File("QEL.dat");
  ExpectXmllintAccepts(path);
  const std::string bytes = kolt::test::ReadFileBytes(path);
  // The root element names the selected model, Felmor, and not Harnel, whose settings are used for
  // cutting.
  EXPECT_NE(bytes.find("<cutter_prefs c=\"qel\" m=\"Felmor\">"), std::string::npos) << bytes.substr(0, 200);
  EXPECT_NE(bytes.find("<regmarks t=\"3t\""), std::string::npos);
  EXPECT_NE(bytes.find("<regmarks t=\"paper\""), std::string::npos);
  // Only the offered connection types (USB, serial, TCP) are written.
  EXPECT_NE(bytes.find("<conn_tcp>"), std::string::npos);
  EXPECT_EQ(bytes.find("<conn_airprint>"), std::string::npos);
  EXPECT_EQ(bytes.find("<conn_parallel>"), std::string::npos);

  // A new cutter holds only defaults, so each changed value found in it must come from the file.
  CDW_KoltCutter_Qel read;
  ASSERT_TRUE(read.LoadPrefs(folder));
  EXPECT_EQ(read.modelIndex, 4);
  // The index is Felmor's but GetSettings answers with Harnel's object, so code that wants
  // Felmor's own values must reach them through the models list or the member.
  EXPECT_EQ(read.GetSettings(), &read.harnel);
  // Checked before the loop, which indexes both lists with one counter.
  ASSERT_EQ(read.models.size(), written.models.size());
  for (std::size_t i = 0; i < read.models.size(); ++i) {
    const CDW_KoltCutterSettings& a = *written.models[i];
    const CDW_KoltCutterSettings& b = *read.models[i];
    SCOPED_TRACE(a.modelName.c_str());
    EXPECT_EQ(b.tool.bladeOffsetIndex, a.tool.bladeOffsetIndex);
    EXPECT_EQ(b.tool.overcutIndex, a.tool.overcutIndex);
    EXPECT_EQ(b.tool.qualityIndex, a.tool.qualityIndex);
    EXPECT_EQ(b.tool.speed, a.tool.speed);
    EXPECT_EQ(b.tool.pressure, a.tool.pressure);
    EXPECT_EQ(b.currentPortType, a.currentPortType);
    EXPECT_EQ(b.useSoftwareSpeedForce, a.useSoftwareSpeedForce);
    EXPECT_EQ(b.unitsPerInchX, a.unitsPerInchX);
    EXPECT_EQ(b.ports[kPortTcp].path, a.ports[kPortTcp].path);
    EXPECT_EQ(b.ports[kPortTcp].port, a.ports[kPortTcp].port);
    EXPECT_EQ(b.ports[kPortSerial].path, a.ports[kPortSerial].path);
    // GetRegMarkSettings is not const. Casting is allowed because both cutters are non-const
    // objects, and the marks are only read.
    const CDW_KoltRegMarksBase* am = const_cast<CDW_KoltCutterSettings&>(a).GetRegMarkSettings();
    const CDW_KoltRegMarksBase* bm = const_cast<CDW_KoltCutterSettings&>(b).GetRegMarkSettings();
    EXPECT_EQ(bm->layoutMode, am->layoutMode);
    // Values pass through decimal text, and one like 5 / 25.4 has no short exact form, so a small
    // tolerance is needed.
    EXPECT_NEAR(bm->thickness, am->thickness, 1e-5);
    EXPECT_NEAR(bm->markSize, am->markSize, 1e-5);
    EXPECT_NEAR(bm->markOffset, am->markOffset, 1e-5);
  }
  EXPECT_EQ(read.felmor.regMarks.layoutMode, 1);
  EXPECT_DOUBLE_EQ(read.felmor.regMarks.markSize, 22.5);
}

TEST(QelSettingsXml, VantorWritesOnlyItsOfferedConnections) {
  kolt::test::TempDir dir;
  const CDW_FilePath folder(dir.path().c_str());
  CDW_KoltCutter_QelVantor written;
  written.settings.currentPortType = kPortAirPrint;
  written.settings.ports[kPortAirPrint].path = "printer.local";
  ASSERT_TRUE(written.SavePrefs(folder));
  const std::string path = dir.File("QEL Vantor.dat");
  ExpectXmllintAccepts(path);
  const std::string bytes = kolt::test::ReadFileBytes(path);
  // USB is written although AirPrint is the chosen type: what decides is whether the model offers
  // the type, not whether it is in use.
  EXPECT_NE(bytes.find("<conn_usb>"), std::string::npos);
  EXPECT_NE(bytes.find("<conn_airprint>"), std::string::npos);
  EXPECT_EQ(bytes.find("<conn_serial>"), std::string::npos);
  EXPECT_EQ(bytes.find("<conn_tcp>"), std::string::npos);
  // The text for layout 3, the default, which was not changed here.
  EXPECT_NE(bytes.find("<regmarks t=\"4\""), std::string::npos);

  CDW_KoltCutter_QelVantor read;
  ASSERT_TRUE(read.LoadPrefs(folder));
  EXPECT_EQ(read.modelIndex, 23);
  EXPECT_EQ(read.settings.currentPortType, kPortAirPrint);
  EXPECT_EQ(read.settings.ports[kPortAirPrint].path, "printer.local");
}

TEST(QelSettingsXml, DamagedMarkValuesAreRefused) {
  struct Row {
    const char* attributes;
    int layout;
    double thickness, size, margin;
  };
  const double margin = 5 / 25.4;
  // The first row sits on the limits and is taken whole. The others must each give layout 3,
  // thickness 1, size 15 and 5 mm: numbers out of range, not finite, too large for a double
  // (1e999), not numeric or empty, an unknown or wrongly cased layout name, and no attributes at
  // all.
  const Row rows[] = {
      {"t=\"1br\" thick=\"2\" size=\"50\" margin=\"0.03937\"", 7, 2, 50, 0.03937},
      {"t=\"5\" thick=\"9\" size=\"500\" margin=\"-1\"", 3, 1, 15, margin},
      {"t=\"\" thick=\"nan\" size=\"inf\" margin=\"1e999\"", 3, 1, 15, margin},
      {"t=\"PAPER\" thick=\"abc\" size=\"\" margin=\"\"", 3, 1, 15, margin},
      {"", 3, 1, 15, margin},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.attributes);
    kolt::test::TempDir dir;
    const std::string file = std::string("<xml version=\"1.0\" encoding=\"UTF-8\">\n<cutter_prefs c=\"qel\" m=\"Tovel\">\n") +
                             "<model n=\"Tovel\" >\n<settings uix=\"1016\">\n<regmarks " + row.attributes +
                             " />\n</settings>\n</model>\n</cutter_prefs></xml>\n";
    ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("QEL.dat"), file));
    // Built anew for each row, so that a refused value leaves the defaults to be seen.
    CDW_KoltCutter_Qel cutter;
    // A bad mark value does not fail the load: the rest of the file still counts.
    ASSERT_TRUE(cutter.LoadPrefs(CDW_FilePath(dir.path().c_str())));
    EXPECT_EQ(cutter.modelIndex, 0);
    const CDW_KoltRegMarksBase& marks = cutter.tovel.regMarks;
    EXPECT_EQ(marks.layoutMode, row.layout);
    EXPECT_DOUBLE_EQ(marks.thickness, row.thickness);
    EXPECT_DOUBLE_EQ(marks.markSize, row.size);
    EXPECT_DOUBLE_EQ(marks.markOffset, row.margin);
  }
}

}  // namespace
