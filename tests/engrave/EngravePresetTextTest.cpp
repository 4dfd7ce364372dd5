// The laser settings text: what the writer puts down, what a round trip keeps, the reader's header
// and key rules, and damaged or hostile texts (which leave the preset as it was).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engrave/models/CDW_KoltCutterSettings_Engrave.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// The line feed is dropped from each line and a final one adds no empty line, so the count equals
// the number of line feeds in a text that ends with one. A carriage return would stay in the line.
std::vector<std::string> PresetTextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The file name is fixed, so each call in the same folder replaces the text of the call before.
// The bytes are returned so that a caller can keep a text beyond that.
std::string PresetTextWritten(const CDW_KoltEngravePreset& preset, const TempDir& dir) {
  const std::string path = dir.File("written.GL");
  EXPECT_TRUE(WriteLaserSettings(preset, CDW_FilePath(path.c_str())));
  return ReadFileBytes(path);
}

// The value of the first line "key=..." of the text, or "<none>".
std::string PresetTextValue(const std::string& text, const std::string& key) {
  for (const std::string& line : PresetTextLines(text)) {
    // The equals sign is part of the comparison, so a key does not match a longer one that begins
    // with it: LEVEL_1 passes over LEVEL_16. A line shorter than the key compares unequal and does
    // no harm.
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  }
  return "<none>";
}

// Five known headers, so that a text built on it is read.
const char* const kPresetTextFrame = "[VERSION]\n[OPTION]\n[ADVANCE]\n[PAPER]\n[STAMP]\n";

// Reads text into preset through a file; the reader's answer.
bool ReadPresetText(CDW_KoltEngravePreset& preset, const TempDir& dir, const std::string& text,
                    const char* name = "read.GL") {
  // The reader names the preset after the file, without its extension. Presets that are to be
  // compared with IsEqual must therefore be read from files of the same name.
  const std::string path = dir.File(name);
  EXPECT_TRUE(WriteFileBytes(path, text));
  return ReadLaserSettings(preset, CDW_FilePath(path.c_str()));
}

TEST(EngravePresetText, DefaultPresetWritesEverySectionInOrder) {
  TempDir dir;
  CDW_KoltEngravePreset preset("p", nullptr);
  const std::string text = PresetTextWritten(preset, dir);
  const std::vector<std::string> lines = PresetTextLines(text);
  ASSERT_EQ(lines.size(), 293u);  // no MACH_NAME without an owner; PEN1A for pen 1's word 0
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos);

  std::vector<std::string> headers;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '[') headers.push_back(line);
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"[VERSION]", "[OPTION]", "[PEN]", "[ADVANCE]", "[PAPER]", "[RASTER]",
                                               "[STAMP]", "[LASER_TUNING]", "[IMAGE_TUNING]"}));
  EXPECT_EQ(lines[1], "VERSION=301");
  EXPECT_EQ(lines.back(), "FACTOR=0");

  // The values are in the units of the text: a speed of 50.0 is written in tenths as 500 and a
  // FIELD_X of one inch as 25400. PEN1FREQ is 0 although the pen's own frequency is 30. PEN2A is
  // absent because pen 2 is opaque, so its alpha needs no line.
  struct Expected {
    const char* key;
    const char* value;
  } expected[] = {
      {"MARK_MODE", "0"},       {"RESOLUTION", "300"},  {"PPI", "0"},
      {"MIRROR", "0"},          {"MATERIAL", ""},       {"PEN1R", "0"},
      {"PEN2R", "255"},         {"PEN16G", "128"},      {"PEN1POWER", "50"},
      {"PEN1SPEED", "500"},     {"PEN1RAST", "1"},      {"PEN1PPI", "400"},
      {"PEN1FREQ", "0"},        {"PEN1BLOWV", "0"},     {"PEN16AUTOFOCUS", "0"},
      {"BORDER_VERTICAL_MARGIN", "10000"},              {"CLUSTER_DIST", "10008"},
      {"NO_SKIP_WHITE", "0"},   {"USE_smartcenter", "0"}, {"FIELD_X", "25400"},
      {"UNIT", "0"},            {"EXTEND", "0"},        {"DITHER_MX", "8"},
      {"PITCH", "30"},          {"LEVEL_1", "0"},       {"LEVEL_8", "46"},
      {"LEVEL_16", "100"},      {"LEVEL1_15", "93"},    {"LEVEL1_16", "100"},
      {"LEVEL1_32", "100"},     {"PEN1A", "0"},         {"PEN2A", "<none>"},
  };
  for (const Expected& row : expected) EXPECT_EQ(PresetTextValue(text, row.key), row.value) << row.key;
  // Order inside the sections where the text fixes it.
  EXPECT_LT(text.find("BORDER_VERTICAL_MARGIN="), text.find("BORDER_HORIZONTAL_MARGIN="));
  // The order is offset first, then diameter.
  EXPECT_LT(text.find("RO_OFFS="), text.find("RO_DIAM="));
  // The keys are grouped by pen: the last key of pen 1 comes before the first key of pen 2.
  EXPECT_LT(text.find("PEN1AUTOFOCUS="), text.find("PEN2R="));
}

TEST(EngravePresetText, ModelNameOfTheOwnerSettingsIsWritten) {
  TempDir dir;
  // The model name travels from these settings through their preset manager to the preset that is
  // written. The settings are declared first, so they are destroyed last and still exist while the
  // text is made.
  CDW_KoltCutterSettings_Engrave settings(nullptr, "Brisa");
  CDW_KoltEngravePreset preset("p", settings.GetEngravePresetManager());
  const std::vector<std::string> lines = PresetTextLines(PresetTextWritten(preset, dir));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "[VERSION]");
  EXPECT_EQ(lines[1], "MACH_NAME=Brisa");
  EXPECT_EQ(lines[2], "VERSION=301");
}

TEST(EngravePresetText, NumbersAreRoundedToNearestAndHeldIn32Bits) {
  struct Row {
    const char* what;
    // A plain function pointer is enough here because the lambdas capture nothing.
    void (*set)(CDW_KoltEngravePreset&);
    const char* key;
    const char* value;
  } rows[] = {
      {"negative length", [](CDW_KoltEngravePreset& p) { p.POSX = -0.0001; }, "POSX", "-3"},
      {"small negative length", [](CDW_KoltEngravePreset& p) { p.POSY = -0.00001; }, "POSY", "0"},
      {"tenth of an inch", [](CDW_KoltEngravePreset& p) { p.BORDER_HORIZONTAL_MARGIN = 0.1; },
       "BORDER_HORIZONTAL_MARGIN", "2540"},
      {"power truncated", [](CDW_KoltEngravePreset& p) { p.pens.GetPen(0)->power = 57.9; }, "PEN1POWER", "57"},
      {"speed in tenths", [](CDW_KoltEngravePreset& p) { p.pens.GetPen(1)->speed = 12.34; }, "PEN2SPEED", "123"},
      {"speed rounds up", [](CDW_KoltEngravePreset& p) { p.pens.GetPen(1)->speed = 12.37; }, "PEN2SPEED", "124"},
      {"pitch in hundredths", [](CDW_KoltEngravePreset& p) { p.PITCH = 1.239; }, "PITCH", "124"},
      {"huge length saturates", [](CDW_KoltEngravePreset& p) { p.FIELD_X = 1e300; }, "FIELD_X", "2147483647"},
      {"huge negative length saturates", [](CDW_KoltEngravePreset& p) { p.POSX = -1e300; }, "POSX", "-2147483648"},
      {"not a number", [](CDW_KoltEngravePreset& p) { p.FIELD_Y = std::nan(""); }, "FIELD_Y", "0"},
      {"resolution index out of range", [](CDW_KoltEngravePreset& p) { p.RESOLUTION = 9; }, "RESOLUTION", "300"},
      {"resolution index 7", [](CDW_KoltEngravePreset& p) { p.RESOLUTION = 7; }, "RESOLUTION", "1000"},
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CDW_KoltEngravePreset preset("p", nullptr);
    row.set(preset);
    EXPECT_EQ(PresetTextValue(PresetTextWritten(preset, dir), row.key), row.value);
  }
}

TEST(EngravePresetText, RoundTripKeepsWhatTheTextCarries) {
  TempDir dir;
  // The members are moved away from their defaults, so that a key lost by the writer or the reader
  // shows up as a default in the preset read back.
  CDW_KoltEngravePreset written("Original", nullptr);
  written.MARK_MODE = 1;
  written.RESOLUTION = 6;
  written.MIRROR = written.IMMEDIATE = written.PREVIEW = true;
  written.SCALING_X = -17;
  written.SCALING_Y = 42;
  written.POSITION = 3;
  written.BOTTOM_UP = 1;
  written.POSX = 1.5;
  written.POSY = 2.25;
  written.USE_smartcenter = written.BORDER_CHECK = written.CLUSTER_CHECK = written.BANDINGREE = true;
  written.BORDER_HORIZONTAL_MARGIN = 0.1;
  written.BORDER_VERTICAL_MARGIN = 0.5;
  written.VECTOR_FUNCTION = 2;
  written.CLUSTER_DIST = 0.25;
  written.FACTOR = -7;
  written.FIELD_X = 24.0;
  written.FIELD_Y = 12.0;
  written.RO_DIAM = 3.0;
  written.RO_OFFS = 0.75;
  written.ROTARY = true;
  written.CONTRAST = -30;
  written.HALFTONE = 1;
  written.DITHER_MX = 4;
  written.DITHER_PT = 3;
  written.DITHER_ENHANCE = true;
  written.ERR_DIFFU_TYPE = 2;
  written.PITCH = 0.45;
  written.laserSource = 2;
  written.stampShoulderCurve = 5;
  written.stampShoulderWidth = 3;
  // This is a reference into the written preset, so the changes made through it further down alter
  // that preset too.
  TDW_LaserPen& pen = *written.pens.GetPen(4);
  pen.color = 0xFF123456;
  // Power loses its fraction in the text and speed keeps one decimal: 57.9 comes back as 57, and
  // 12.34 is written as 123 and comes back as 12.3.
  pen.power = 57.9;
  pen.speed = 12.34;
  pen.ppi = 1525;
  pen.raster = false;
  pen.air = pen.autofocus = true;
  // The frequency is not carried by the text, so the preset read back keeps the default of 30.
  pen.frequency = 77;
  written.pens.GetPen(15)->vector = false;

  // The space in the file name must survive, since the name without its extension becomes the
  // preset's name.
  const std::string path = dir.File("Wood 3mm.GL");
  ASSERT_TRUE(WriteLaserSettings(written, CDW_FilePath(path.c_str())));
  CDW_KoltEngravePreset read("other", nullptr);
  ASSERT_TRUE(ReadLaserSettings(read, CDW_FilePath(path.c_str())));

  EXPECT_STREQ(read.name.c_str(), "Wood 3mm");
  EXPECT_EQ(read.filePath.GetPosixText(), path);
  // The documented losses, then everything else equal.
  const TDW_LaserPen& back = *read.pens.GetPen(4);
  EXPECT_EQ(back.power, 57.0);
  EXPECT_DOUBLE_EQ(back.speed, 12.3);
  EXPECT_EQ(back.frequency, 30);
  // These three are not in the text either, so they hold their defaults after reading.
  EXPECT_EQ(read.laserSource, 0);
  EXPECT_EQ(read.stampShoulderCurve, 0);
  EXPECT_EQ(read.stampShoulderWidth, 14);
  EXPECT_NEAR(read.BORDER_HORIZONTAL_MARGIN, 2540 / 25400.0, 1e-12);
  EXPECT_NEAR(read.POSY, 2.25, 1.0 / 25400);
  EXPECT_DOUBLE_EQ(read.PITCH, 0.45);

  // The known losses are now written into the original, so that one IsEqual can compare everything
  // else exactly. The frequency needs no such step because IsEqual leaves it out.
  pen.power = 57.0;
  pen.speed = back.speed;
  written.laserSource = 0;
  written.stampShoulderCurve = 0;
  written.stampShoulderWidth = 14;
  // Each length is put on the grid of the text, 25400 steps to the inch. The two divisions, by
  // 1000 and then by 25.4, matter for an exact comparison: one division by 25400 can differ in the
  // last bit.
  for (double* length : {&written.POSX, &written.POSY, &written.BORDER_HORIZONTAL_MARGIN, &written.BORDER_VERTICAL_MARGIN,
                         &written.CLUSTER_DIST, &written.FIELD_X, &written.FIELD_Y, &written.RO_DIAM, &written.RO_OFFS}) {
    *length = std::round(*length * 25400.0) / 1000.0 / 25.4;
  }
  written.PITCH = read.PITCH;
  written.name = "Wood 3mm";
  EXPECT_TRUE(read.IsEqual(written));
  // The raster members are outside IsEqual: compare them one by one.
  EXPECT_EQ(read.CONTRAST, -30);
  EXPECT_EQ(read.HALFTONE, 1);
  EXPECT_EQ(read.DITHER_MX, 4);
  EXPECT_EQ(read.DITHER_PT, 3);
  EXPECT_TRUE(read.DITHER_ENHANCE);
  EXPECT_EQ(read.ERR_DIFFU_TYPE, 2);
  // Written again, the text is the same apart from nothing: the file is stable.
  EXPECT_EQ(PresetTextWritten(read, dir), ReadFileBytes(path));
}

// Every preset the reader accepts is written and read back as it was, and written again gives the
// same text: bare headers (all defaults, pen 1's colour word 0), opaque black beside it, and seeded
// texts that set every key the text carries to values across and beyond their ranges.
TEST(EngravePresetText, EveryAcceptedPresetRoundTrips) {
  // The reader counts headers and not distinct ones, so five [PEN] lines are enough for a text to
  // be accepted. The first two entries are used again by index after the loop and must stay in
  // front.
  std::vector<std::pair<std::string, std::string>> texts = {
      {"five bare pen headers", "[PEN]\n[PEN]\n[PEN]\n[PEN]\n[PEN]\n"},
      {"opaque black on pen 3", std::string(kPresetTextFrame) + "[PEN]\nPEN3R=0\nPEN3G=0\nPEN3B=0\n"},
      {"pen 1 made opaque", std::string(kPresetTextFrame) + "[PEN]\nPEN1G=0\n"},
  };
  const char* const optionKeys[] = {"MARK_MODE", "RESOLUTION", "MIRROR", "INVERT", "IMMEDIATE", "USE_ACC_AREA", "PREVIEW"};
  const char* const advanceKeys[] = {"SCALING_X", "SCALING_Y", "BORDER_CHECK", "BORDER_VERTICAL_MARGIN",
                                     "BORDER_HORIZONTAL_MARGIN", "POSITION", "VECTOR_FUNCTION", "BOTTOM_UP",
                                     "CLUSTER_CHECK", "CLUSTER_DIST", "LOW_SPEED", "USE_ORIGINAL", "USE_smartcenter",
                                     "POSX", "POSY", "BANDINGREE"};
  const char* const paperKeys[] = {"FIELD_X", "FIELD_Y", "ROTARY", "RO_OFFS", "RO_DIAM"};
  const char* const rasterKeys[] = {"CONTRAST", "HALFTONE", "DITHER_MX", "DITHER_PT", "DITHER_ENHANCE", "ERR_DIFFU_TYPE"};
  const char* const penKeys[] = {"R", "G", "B", "A", "POWER", "SPEED", "RAST", "VECT", "PPI", "BLOWR", "AUTOFOCUS"};
  const int resolutions[] = {125, 250, 300, 380, 500, 600, 760, 1000};
  // The seed is fixed and the generator's sequence is laid down by the C++ standard. Taking
  // remainders, instead of using a library distribution, keeps the texts the same on each
  // platform.
  std::mt19937 random(47);
  // Four ranges are equally likely: 0 to 2 for flags and small choices, -100 to 100, a million
  // either way, and the full signed 32-bit range from -2147483648 to 2147483647.
  auto number = [&random]() -> long long {
    switch (random() % 4) {
      case 0: return static_cast<long long>(random() % 3);
      case 1: return static_cast<long long>(random() % 201) - 100;
      case 2: return static_cast<long long>(random() % 2000001) - 1000000;
      default: return static_cast<long long>(random()) - 2147483648LL;
    }
  };
  for (int round = 0; round < 60; ++round) {
    std::string text = "[VERSION]\nVERSION=301\n[OPTION]\n";
    // RESOLUTION is drawn from the eight known values, since the reader ignores other numbers and
    // would leave the index at its default.
    for (const char* key : optionKeys)
      text += std::string(key) + "=" +
              std::to_string(std::string(key) == "RESOLUTION" ? resolutions[random() % 8] : number()) + "\n";
    text += "[PEN]\n";
    // About a third of the pen keys are left out, so that set values and defaults are mixed within
    // one pen.
    for (int pen = 1; pen <= 16; ++pen)
      for (const char* key : penKeys)
        if (random() % 3 != 0) text += "PEN" + std::to_string(pen) + key + "=" + std::to_string(number()) + "\n";
    text += "[ADVANCE]\n";
    for (const char* key : advanceKeys) text += std::string(key) + "=" + std::to_string(number()) + "\n";
    text += "[PAPER]\n";
    for (const char* key : paperKeys) text += std::string(key) + "=" + std::to_string(number()) + "\n";
    text += "[RASTER]\n";
    for (const char* key : rasterKeys) text += std::string(key) + "=" + std::to_string(number()) + "\n";
    text += "[STAMP]\nPITCH=" + std::to_string(number()) + "\n[IMAGE_TUNING]\nFACTOR=" + std::to_string(number()) + "\n";
    texts.emplace_back("seeded round " + std::to_string(round), text);
  }

  TempDir dir;
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what);
    CDW_KoltEngravePreset first("p", nullptr);
    // All three reads in this loop use the name p.GL. The file name becomes the preset's name, and
    // a different one would make IsEqual fail.
    ASSERT_TRUE(ReadPresetText(first, dir, text, "p.GL"));
    const std::string written = PresetTextWritten(first, dir);
    CDW_KoltEngravePreset second("other", nullptr);
    ASSERT_TRUE(ReadPresetText(second, dir, written, "p.GL"));
    // Lengths the text did not set (defaults) come back on its micrometre grid, all else as it was.
    EXPECT_TRUE(second.pens.IsEqual(first.pens));
    // A default length may lie between two steps of the grid, so the first round trip can move it
    // by up to half a step, 0.5 / 25400 inch.
    EXPECT_NEAR(second.CLUSTER_DIST, first.CLUSTER_DIST, 0.5 / 25400);
    CDW_KoltEngravePreset third("other", nullptr);
    ASSERT_TRUE(ReadPresetText(third, dir, PresetTextWritten(second, dir), "p.GL"));
    // From the second preset on, the lengths are already on the grid, so a further round trip must
    // be exact.
    EXPECT_TRUE(third.IsEqual(second));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(second.pens.GetPen(i)->color, first.pens.GetPen(i)->color) << "pen " << i + 1;
    // The raster members are outside IsEqual, so they are compared here one at a time.
    EXPECT_EQ(second.CONTRAST, first.CONTRAST);
    EXPECT_EQ(second.HALFTONE, first.HALFTONE);
    EXPECT_EQ(second.DITHER_MX, first.DITHER_MX);
    EXPECT_EQ(second.DITHER_PT, first.DITHER_PT);
    EXPECT_EQ(second.DITHER_ENHANCE, first.DITHER_ENHANCE);
    EXPECT_EQ(second.ERR_DIFFU_TYPE, first.ERR_DIFFU_TYPE);
    EXPECT_EQ(PresetTextWritten(second, dir), written);
  }
  // The bare headers give the defaults, pen 1's word 0 included, and so does their round trip.
  CDW_KoltEngravePreset bare("p", nullptr);
  // Reading no keys at all must leave word 0 on pen 1 and not turn it into opaque black.
  ASSERT_TRUE(ReadPresetText(bare, dir, texts[0].second, "bare.GL"));
  EXPECT_EQ(bare.pens.GetPen(0)->color, 0u);
  CDW_KoltEngravePreset back("p", nullptr);
  ASSERT_TRUE(ReadPresetText(back, dir, PresetTextWritten(bare, dir), "bare.GL"));
  EXPECT_EQ(back.pens.GetPen(0)->color, 0u);
  CDW_KoltEngravePreset opaque("p", nullptr);
  ASSERT_TRUE(ReadPresetText(opaque, dir, texts[1].second, "black.GL"));
  CDW_KoltEngravePreset black("p", nullptr);
  ASSERT_TRUE(ReadPresetText(black, dir, PresetTextWritten(opaque, dir), "black.GL"));
  // Both pens carry 0 for red, green and blue in the text. Only the alpha line of pen 1 tells its
  // word 0 from the 0xFF000000 of pen 3, and the two must stay apart after the round trip.
  EXPECT_EQ(black.pens.GetPen(0)->color, 0u);
  EXPECT_EQ(black.pens.GetPen(2)->color, 0xFF000000u);
}

struct PresetTextCase {
  const char* what;
  std::string text;
  bool accepted;
  // It is called for each row whatever the reader answers, so it must not be left empty: calling
  // an empty std::function throws.
  std::function<void(const CDW_KoltEngravePreset&)> check;
};

TEST(EngravePresetText, ReaderRules) {
  const std::string frame = kPresetTextFrame;
  // Green 300 is 0x12C; its low byte 0x2C goes into the second byte and the pen becomes opaque,
  // hence 0xFF002C00. In the long-line row "NOTE=" and 250 letters fill exactly 255 characters, so
  // "[PAPER]" begins the next piece and is taken as a header.
  const PresetTextCase cases[] = {
      {"resolution 333 leaves the index", frame + "[OPTION]\nRESOLUTION=333\n", true,
       [](const CDW_KoltEngravePreset& p) { EXPECT_EQ(p.RESOLUTION, 2); }},
      {"resolution 1000 is index 7", frame + "[OPTION]\nRESOLUTION=1000\n", true,
       [](const CDW_KoltEngravePreset& p) {
         EXPECT_EQ(p.RESOLUTION, 7);
         EXPECT_EQ(p.GetResolutionDpi(), 1000);
       }},
      {"a flag is set only by 1", frame + "[OPTION]\nMIRROR=2\nINVERT=1x\nPREVIEW= 1\n", true,
       [](const CDW_KoltEngravePreset& p) {
         // The number is compared with 1, so 2 does not set the flag. Reading it skips leading
         // spaces and stops at the first character that is no digit, so " 1" and "1x" both count
         // as 1.
         EXPECT_FALSE(p.MIRROR);
         EXPECT_TRUE(p.INVERT);
         EXPECT_TRUE(p.PREVIEW);
       }},
      {"green 300 keeps the low byte and makes the pen opaque", frame + "[PEN]\nPEN3G=300\n", true,
       [](const CDW_KoltEngravePreset& p) { EXPECT_EQ(p.pens.GetPen(2)->color, 0xFF002C00u); }},
      {"pen 1 red makes black opaque", frame + "[PEN]\nPEN1R=0\n", true,
       [](const CDW_KoltEngravePreset& p) { EXPECT_EQ(p.pens.GetPen(0)->color, 0xFF000000u); }},
      {"pen numbers past 16 or with a leading zero are not pens",
       frame + "[PEN]\nPEN17R=7\nPEN01R=7\nPEN0R=7\nPEN100R=7\n", true,
       [](const CDW_KoltEngravePreset& p) {
         // All sixteen pens are compared with their defaults, so a refused number that landed on
         // some other pen would be noticed too.
         for (int i = 0; i < 16; ++i) EXPECT_EQ(p.pens.GetPen(i)->color, TDW_LaserPenTable::DefaultColor(i)) << i;
       }},
      {"pen 16 keys", frame + "[PEN]\nPEN16POWER=80\nPEN16SPEED=125\nPEN16VECT=0\nPEN16BLOWR=1\nPEN16PPI=900\n", true,
       [](const CDW_KoltEngravePreset& p) {
         const TDW_LaserPen& pen = *p.pens.GetPen(15);
         EXPECT_EQ(pen.power, 80.0);
         // The text holds the speed in tenths, so 125 is 12.5.
         EXPECT_DOUBLE_EQ(pen.speed, 12.5);
         EXPECT_FALSE(pen.vector);
         EXPECT_TRUE(pen.air);
         EXPECT_EQ(pen.ppi, 900);
       }},
      {"an unknown header keeps the section",
       frame + "[IMAGE_TUNING]\n[NOTES]\nFACTOR=-4\n", true,
       [](const CDW_KoltEngravePreset& p) { EXPECT_EQ(p.FACTOR, -4); }},
      {"keys belong to their section", frame + "[RASTER]\nFACTOR=9\nMIRROR=1\n[PAPER]\nCONTRAST=5\n", true,
       [](const CDW_KoltEngravePreset& p) {
         // Each key stands under a section it does not belong to, and is ignored although the key
         // itself is known elsewhere.
         EXPECT_EQ(p.FACTOR, 0);
         EXPECT_FALSE(p.MIRROR);
         EXPECT_EQ(p.CONTRAST, 0);
       }},
      {"text after a header is ignored", "[VERSION] x\n[OPTION]junk\n[PEN]\n[ADVANCE]\n[PAPER]\n[OPTION]  \nMARK_MODE=2\n",
       true, [](const CDW_KoltEngravePreset& p) { EXPECT_EQ(p.MARK_MODE, 2); }},
      {"LANGUAGE counts without a line feed", "[OPTION]\nMARK_MODE=3\n[PEN]\n[PAPER]\n[RASTER]\n[LANGUAGE]", true,
       [](const CDW_KoltEngravePreset& p) { EXPECT_EQ(p.MARK_MODE, 3); }},
      {"LANGUAGE lines are ignored", frame + "[LANGUAGE]\nMARK_MODE=3\n", true,
       [](const CDW_KoltEngravePreset& p) { EXPECT_EQ(p.MARK_MODE, 0); }},
      {"leading equals signs are skipped", frame + "[OPTION]\n==MIRROR=1\n", true,
       [](const CDW_KoltEngravePreset& p) { EXPECT_TRUE(p.MIRROR); }},
      {"an empty value is no line", frame + "[ADVANCE]\nSCALING_X=\nSCALING_Y=x\n", true,
       [](const CDW_KoltEngravePreset& p) {
         // The result is the default for both keys. The first has no value and is skipped, and the
         // second has no digits to read.
         EXPECT_EQ(p.SCALING_X, 0);
         EXPECT_EQ(p.SCALING_Y, 0);
       }},
      {"keys are case-sensitive", frame + "[ADVANCE]\nuse_smartcenter=1\nUSE_SMARTCENTER=1\nscaling_x=5\n", true,
       [](const CDW_KoltEngravePreset& p) {
         EXPECT_FALSE(p.USE_smartcenter);
         EXPECT_EQ(p.SCALING_X, 0);
       }},
      {"carriage returns end the number", "[OPTION]\r\nMARK_MODE=1\r\n[PEN]\r\n[ADVANCE]\r\n[PAPER]\r\n[STAMP]\r\nPITCH=45\r\n",
       true,
       [](const CDW_KoltEngravePreset& p) {
         // The carriage return must neither hide a header nor spoil a value: the section is still
         // found and the number still ends at its last digit.
         EXPECT_EQ(p.MARK_MODE, 1);
         EXPECT_DOUBLE_EQ(p.PITCH, 0.45);
       }},
      {"a long line is read in pieces of 255", frame + "[OPTION]\nNOTE=" + std::string(250, 'a') + "[PAPER]\nFIELD_X=50800\n",
       true, [](const CDW_KoltEngravePreset& p) { EXPECT_NEAR(p.FIELD_X, 2.0, 1e-12); }},
      {"rotary is stored as it stands", frame + "[ADVANCE]\nPOSITION=0\nUSE_smartcenter=1\n[PAPER]\nROTARY=1\n", true,
       [](const CDW_KoltEngravePreset& p) {
         // The reader does not apply the rules of SetRotary, which would move position 0 to 1 and
         // clear USE_smartcenter. A preset saved in this state therefore comes back unchanged.
         EXPECT_TRUE(p.ROTARY);
         EXPECT_EQ(p.POSITION, 0);
         EXPECT_TRUE(p.USE_smartcenter);
       }},
      {"version and laser tuning lines are not read", "[VERSION]\nVERSION=7\nFACTOR=3\n[OPTION]\n[PEN]\n[PAPER]\n[LASER_TUNING]\nFACTOR=5\n",
       true, [](const CDW_KoltEngravePreset& p) { EXPECT_EQ(p.FACTOR, 0); }},
  };
  TempDir dir;
  for (const PresetTextCase& row : cases) {
    SCOPED_TRACE(row.what);
    // A new preset for each row means that a member the text does not set holds its default, which
    // several checks rely on.
    CDW_KoltEngravePreset preset("before", nullptr);
    EXPECT_EQ(ReadPresetText(preset, dir, row.text), row.accepted);
    row.check(preset);
  }
}

TEST(EngravePresetText, ValuesAreHeldInTheirRanges) {
  const PresetTextCase cases[] = {
      {"huge integers saturate and clamp",
       "[OPTION]\nMARK_MODE=99999999999999999999999\n[ADVANCE]\nSCALING_X=99999999999999999999\nSCALING_Y=-99999999999\n"
       "POSITION=-1\nVECTOR_FUNCTION=12\nBOTTOM_UP=7\n[PEN]\n[PAPER]\n[RASTER]\nCONTRAST=-2147483649\nHALFTONE=3\n"
       "DITHER_MX=999\nDITHER_PT=-3\nERR_DIFFU_TYPE=9\n[IMAGE_TUNING]\nFACTOR=2147483648\n",
       true,
       [](const CDW_KoltEngravePreset& p) {
         // Numbers too long for 32 bits must stop at the limit before the range is applied. If
         // they wrapped round instead, a huge value could end up small or negative and pass as
         // valid.
         EXPECT_EQ(p.MARK_MODE, 3);
         EXPECT_EQ(p.SCALING_X, 50);
         EXPECT_EQ(p.SCALING_Y, -50);
         EXPECT_EQ(p.POSITION, 0);
         EXPECT_EQ(p.VECTOR_FUNCTION, 3);
         EXPECT_EQ(p.BOTTOM_UP, 1);
         EXPECT_EQ(p.CONTRAST, -50);
         EXPECT_EQ(p.HALFTONE, 1);
         EXPECT_EQ(p.DITHER_MX, 10);
         EXPECT_EQ(p.DITHER_PT, 0);
         EXPECT_EQ(p.ERR_DIFFU_TYPE, 2);
         // 2147483648 is one more than a signed 32-bit number can hold. Wrapped, it would be
         // negative; held at the limit, it is cut down to the upper end, 20.
         EXPECT_EQ(p.FACTOR, 20);
       }},
      {"lengths stay within 1000 in and the rotary offset within 200 mm",
       std::string(kPresetTextFrame) +
           "[ADVANCE]\nPOSX=99999999999\nPOSY=-99999999999\nBORDER_VERTICAL_MARGIN=-5\nCLUSTER_DIST=2147483647\n"
           "[PAPER]\nFIELD_X=99999999999\nFIELD_Y=-1\nRO_DIAM=26000000\nRO_OFFS=250000\n[STAMP]\nPITCH=99999999\n",
       true,
       [](const CDW_KoltEngravePreset& p) {
         // A position may be negative and is held between -1000 and 1000 inches, while margins and
         // field sizes stop at 0 from below.
         EXPECT_EQ(p.POSX, 1000.0);
         EXPECT_EQ(p.POSY, -1000.0);
         EXPECT_EQ(p.BORDER_VERTICAL_MARGIN, 0.0);
         EXPECT_EQ(p.CLUSTER_DIST, 1000.0);
         EXPECT_EQ(p.FIELD_X, 1000.0);
         EXPECT_EQ(p.FIELD_Y, 0.0);
         // 26000000 / 25400 is about 1023.6 inches, just over the limit of 1000.
         EXPECT_EQ(p.RO_DIAM, 1000.0);
         // 250000 thousandths of a millimetre are 250 mm. The offset has its own limit of 200 mm,
         // about 7.87 inches, far below that of the other lengths.
         EXPECT_DOUBLE_EQ(p.RO_OFFS, 200.0 / 25.4);
         EXPECT_EQ(p.PITCH, 60.0);
       }},
      {"pen values stay in the pane's ranges",
       std::string(kPresetTextFrame) + "[PEN]\nPEN1POWER=4000000000\nPEN2POWER=-8\nPEN1SPEED=0\nPEN2SPEED=99999\nPEN1PPI=5\nPEN2PPI=99999999999\n",
       true,
       [](const CDW_KoltEngravePreset& p) {
         EXPECT_EQ(p.pens.GetPen(0)->power, 100.0);
         EXPECT_EQ(p.pens.GetPen(1)->power, 0.0);
         // Speed does not go down to 0: the lowest value kept is 0.1, one step of the text's
         // tenths.
         EXPECT_DOUBLE_EQ(p.pens.GetPen(0)->speed, 0.1);
         EXPECT_EQ(p.pens.GetPen(1)->speed, 100.0);
         EXPECT_EQ(p.pens.GetPen(0)->ppi, 30);
         EXPECT_EQ(p.pens.GetPen(1)->ppi, 1525);
       }},
  };
  TempDir dir;
  for (const PresetTextCase& row : cases) {
    SCOPED_TRACE(row.what);
    CDW_KoltEngravePreset preset("before", nullptr);
    EXPECT_EQ(ReadPresetText(preset, dir, row.text), row.accepted);
    row.check(preset);
    // What was read writes back without any conversion leaving 32 bits.
    const std::string text = PresetTextWritten(preset, dir);
    CDW_KoltEngravePreset again("again", nullptr);
    EXPECT_TRUE(ReadPresetText(again, dir, text, "again.GL"));
    // The two presets have different names, read and again, yet their texts must agree: the name
    // comes from the file and is not written into it.
    EXPECT_EQ(PresetTextWritten(again, dir), text);
  }
}

// A preset with values away from the defaults, to see that a refused text changes none of them.
void PresetTextDistinct(CDW_KoltEngravePreset& preset) {
  preset.MARK_MODE = 2;
  preset.RESOLUTION = 5;
  preset.SCALING_X = 9;
  preset.FIELD_X = 7.0;
  preset.CONTRAST = 12;
  preset.pens.GetPen(3)->power = 33.0;
  // The path is set as well, because a successful read replaces it with the path of the file.
  preset.filePath.SetPath("/kept/path.GL");
}

TEST(EngravePresetText, RefusedTextsLeaveThePresetAsItWas) {
  std::mt19937 random(20261217);
  std::string junk(4096, '\0');
  for (char& c : junk) c = static_cast<char>(random() & 0xFF);
  for (std::size_t i = 0; i < junk.size(); ++i) {
    // A random '[' at the start of a line could begin a header. Replacing it keeps the junk free
    // of headers whatever the generator gives.
    if (junk[i] == '[') junk[i] = ']';  // no header at all
  }
  // Five known headers are needed, and the second row stops one short with otherwise good values.
  // The last row needs explicit lengths, 33 and 9, because a string built from the literal alone
  // would end at the first NUL. Its NULs spoil [OPTION] and [STAMP], which leaves three headers.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"four known headers", "[OPTION]\nMARK_MODE=1\n[PEN]\nPEN4POWER=90\n[ADVANCE]\nSCALING_X=-3\n[PAPER]\nFIELD_X=2540\n"},
      {"only OPTION and PEN", "[OPTION]\nMARK_MODE=3\n[PEN]\nPEN1R=255\n"},
      {"unknown headers do not count", "[NOTES]\n[A]\n[B]\n[C]\n[D]\n[E]\nMARK_MODE=1\n"},
      {"binary junk", junk},
      {"a NUL ends a piece", std::string("[OPTION\0]\n[PEN]\n[PAPER]\n[RASTER]\n", 33) + std::string("[STAMP\0]\n", 9)},
  };
  TempDir dir;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    CDW_KoltEngravePreset preset("kept", nullptr);
    PresetTextDistinct(preset);
    // The reference is built in the same way and is not given to the reader. IsEqual also covers
    // the name, which a successful read would have changed; CONTRAST and the path lie outside it
    // and are checked separately.
    CDW_KoltEngravePreset reference("kept", nullptr);
    PresetTextDistinct(reference);
    EXPECT_FALSE(ReadPresetText(preset, dir, row.text));
    EXPECT_TRUE(preset.IsEqual(reference));
    EXPECT_EQ(preset.CONTRAST, 12);
    EXPECT_EQ(preset.filePath.GetPosixText(), "/kept/path.GL");
  }
}

TEST(EngravePresetText, FilesThatAreNoSettingsTextAreRefusedWithoutWaiting) {
  TempDir dir;
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here. A
  // reader that opened it in the plain way would hang the test instead of failing it.
  const std::string fifo = dir.File("pipe.GL");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir.File("big.GL");
  // Five good headers come first, so the refusal must come from the filler that follows, 2097152
  // bytes of it, and not from a missing header.
  ASSERT_TRUE(WriteFileBytes(big, std::string(kPresetTextFrame) + std::string(2 << 20, '#')));
  const std::string folder = dir.File("folder.GL");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  // The last two are a file that does not exist and an empty path.
  for (const std::string& path : {fifo, big, folder, dir.File("missing.GL"), std::string()}) {
    SCOPED_TRACE(path);
    CDW_KoltEngravePreset preset("kept", nullptr);
    PresetTextDistinct(preset);
    EXPECT_FALSE(ReadLaserSettings(preset, CDW_FilePath(path.c_str())));
    EXPECT_STREQ(preset.name.c_str(), "kept");
    EXPECT_EQ(preset.MARK_MODE, 2);
  }
}

// Seeded texts of real keys, odd numbers and junk: whatever is read stays in range and writes back.
TEST(EngravePresetText, MixedHostileTextsStayInRange) {
  // The pieces include a run of 300 letters, longer than the 255 characters read at a time, a bare
  // '[', bytes that are not valid UTF-8 and a number far beyond 64 bits. Joined at random, they
  // give split keys, doubled signs and headers in the middle of lines.
  const std::vector<std::string> pieces = {"[OPTION]\n", "[PEN]\n", "[ADVANCE]\n", "[PAPER]\n", "[RASTER]\n", "[STAMP]\n",
                                "[IMAGE_TUNING]\n", "[LANGUAGE]", "MARK_MODE=", "RESOLUTION=", "PEN16PPI=",
                                "PEN9SPEED=", "PEN3B=", "POSX=", "FIELD_Y=", "RO_OFFS=", "DITHER_MX=", "PITCH=",
                                "FACTOR=", "SCALING_X=", "=", "\n", "-", "99999999999999999999", "1", "\r\n",
                                std::string(300, 'x'), "\xff\xfe", " ", "["};
  std::mt19937 random(15);
  TempDir dir;
  int accepted = 0;
  for (int round = 0; round < 200; ++round) {
    std::string text;
    // A text is made of 20 to 219 pieces.
    const int count = 20 + static_cast<int>(random() % 200);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    CDW_KoltEngravePreset preset("p", nullptr);
    // A refusal is a proper answer to such a text, so the round is skipped. The range checks apply
    // to accepted texts.
    if (!ReadPresetText(preset, dir, text)) continue;
    ++accepted;
    SCOPED_TRACE(round);
    EXPECT_GE(preset.RESOLUTION, 0);
    EXPECT_LE(preset.RESOLUTION, 7);
    EXPECT_GE(preset.DITHER_MX, 2);
    EXPECT_LE(preset.DITHER_MX, 10);
    EXPECT_LE(std::fabs(preset.POSX), 1000.0);
    // The limit is not a round number in inches, so a tiny allowance covers the rounding of the
    // division.
    EXPECT_LE(preset.RO_OFFS, 200.0 / 25.4 + 1e-12);
    for (int i = 0; i < preset.pens.GetCount(); ++i) {
      EXPECT_GE(preset.pens.GetPen(i)->ppi, 30);
      EXPECT_LE(preset.pens.GetPen(i)->speed, 100.0);
    }
    CDW_KoltEngravePreset again("p", nullptr);
    // What the writer makes of an accepted preset must be accepted in turn, however odd the first
    // text was.
    EXPECT_TRUE(ReadPresetText(again, dir, PresetTextWritten(preset, dir), "again.GL"));
  }
  EXPECT_GT(accepted, 20);  // the mix reaches the reader's value handling, not only its refusals
}

TEST(EngravePresetText, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  CDW_KoltEngravePreset preset("p", nullptr);
  const std::string path = dir.File("kept.GL");
  ASSERT_TRUE(WriteFileBytes(path, "old contents"));
  preset.MARK_MODE = 1;

  // The temporary file cannot be made: a folder holds its name (this holds for any user, root too).
  const std::string blocker = dir.File(".kept.GL." + std::to_string(::getpid()) + ".tmp");
  ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);
  // With a file inside, the folder can be removed neither as a file nor as an empty folder, so the
  // writer cannot clear the name for itself.
  ASSERT_TRUE(WriteFileBytes(blocker + "/inside", "x"));
  EXPECT_FALSE(WriteLaserSettings(preset, CDW_FilePath(path.c_str())));
  EXPECT_EQ(ReadFileBytes(path), "old contents");
  // The blocker must go before the last write of this test, which needs the same temporary name.
  // The file inside goes first, since rmdir takes only empty folders.
  ASSERT_EQ(::unlink((blocker + "/inside").c_str()), 0);
  ASSERT_EQ(::rmdir(blocker.c_str()), 0);

  // A folder in the place of the file is never replaced, and no temporary file is left behind.
  const std::string folder = dir.File("folder.GL");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_TRUE(WriteFileBytes(folder + "/inside", "x"));
  EXPECT_FALSE(WriteLaserSettings(preset, CDW_FilePath(folder.c_str())));
  EXPECT_EQ(ReadFileBytes(folder + "/inside"), "x");
  struct stat info;
  // stat fails when nothing has that name, so a non-zero answer means that the temporary file was
  // cleaned up after the failure.
  EXPECT_NE(::stat(dir.File(".folder.GL." + std::to_string(::getpid()) + ".tmp").c_str(), &info), 0);

  // The temporary file belongs in the target's folder, so a missing folder makes the write fail;
  // the writer does not create it.
  EXPECT_FALSE(WriteLaserSettings(preset, CDW_FilePath(dir.File("missing/x.GL").c_str())));

  // A writable place is replaced as a whole.
  EXPECT_TRUE(WriteLaserSettings(preset, CDW_FilePath(path.c_str())));
  // MARK_MODE was set to 1 at the start, so finding it shows that the old contents have been
  // replaced by this preset's text.
  EXPECT_EQ(PresetTextValue(ReadFileBytes(path), "MARK_MODE"), "1");
}

}  // namespace
