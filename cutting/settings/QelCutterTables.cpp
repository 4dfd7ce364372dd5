/*
 * Maps small integer indexes to lengths, list texts and device commands, and fills the preset
 * managers with the standard presets. Lookups check the index against the table and fall back to a
 * neutral answer, so a stale index does not read outside an array. The presets store indexes into
 * these same tables, which makes the row order part of the stored data. Lists are filled in table
 * order, so a list position is also the table index.
 */
#include "cutting/settings/QelCutterTables.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "base/CDW_String.h"
#include "devices/drivers/CDW_KoltBladePreset.h"
#include "devices/drivers/CDW_KoltCutMaterialPreset.h"

namespace kolt_qel_tables {
namespace {

// One length in three forms: mm for arithmetic, text for the lists, command for the device. None
// is derived from another, so a change to one must be made in all three.
struct QelBladeOffsetRow {
  double mm;
  const char* text;
  const char* command;
};
// The presets below refer to rows by position (2 is 0.25 mm, 5 is 0.5 mm), so a row inserted in
// the middle would shift their meaning. Row 0 also supplies the fallback command.
const QelBladeOffsetRow kQelBladeOffsets[] = {
    {0.0, "0.0 (None)", "TO0.000;"}, {0.175, "0.175", "TO0.175;"}, {0.25, "0.25", "TO0.250;"},
    {0.275, "0.275", "TO0.275;"},   {0.3, "0.3", "TO0.300;"},     {0.5, "0.5", "TO0.500;"},
    {0.75, "0.75", "TO0.750;"},     {1.0, "1.0", "TO1.000;"},
};

struct QelOvercutRow {
  double mm;
  const char* text;
};
// Rows rise in steps of 0.25 mm, so the length is index * 0.25: index 5 is 1.25 mm and the last,
// 12, is 3.0 mm.
const QelOvercutRow kQelOvercuts[] = {
    {0.0, "0.0 (None)"}, {0.25, "0.25"}, {0.5, "0.50"}, {0.75, "0.75"}, {1.0, "1.0"},
    {1.25, "1.25"},      {1.5, "1.50"},  {1.75, "1.75"}, {2.0, "2.0"},   {2.25, "2.25"},
    {2.5, "2.50"},       {2.75, "2.75"}, {3.0, "3.0"},
};

// N is deduced from the array itself, so the bound follows the table when rows are added. The
// result points into a static table and stays valid; null means the index has no row.
template <class Row, std::size_t N>
const Row* QelTableRow(const Row (&rows)[N], int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? &rows[index] : nullptr;
}

// Row 0 goes in without the suffix because its text already ends in "(None)". With " mm" the
// offset list starts "0.0 (None)", "0.175 mm", "0.25 mm". The table needs at least one row.
template <class Row, std::size_t N>
void FillQelTexts(const Row (&rows)[N], std::vector<std::string>& list, const char* suffix) {
  list.clear();
  list.emplace_back(rows[0].text);
  for (std::size_t index = 1; index < N; ++index) list.push_back(std::string(rows[index].text) + suffix);
}

// Names and acceleration commands are parallel arrays paired by position. A name alone does not
// fix the command: "Draft" is "AS0.7;" with two levels, "AS2.8;" with four and "AS4.2;" with five.
const char* const kQelTwoNames[] = {"Fine", "Draft"};
const char* const kQelTwoAcceleration[] = {"AS0.2;", "AS0.7;"};
const char* const kQelFiveNames[] = {"Small Letter", "Fine", "Normal", "Fair", "Draft"};
const char* const kQelFiveAcceleration[] = {"AS0.2;", "AS0.7;", "AS1.4;", "AS2.8;", "AS4.2;"};
const char* const kQelFourNames[] = {"Fine", "Normal", "Fair", "Draft"};
const char* const kQelFourAcceleration[] = {"AS0.2;", "AS0.7;", "AS1.4;", "AS2.8;"};

// Standard preset names live in the string table.
std::string QelPresetName(int id) {
  CDW_String text;
  text.LoadResourceString(id);
  return text.ToStdString();
}

}  // namespace

// The count is written by hand and is the only bound the lookups check, so it must not exceed the
// length of either array. The extern declarations in the header give these const objects external
// linkage.
const QualityLevels kTwoLevels{2, kQelTwoNames, kQelTwoAcceleration};
const QualityLevels kFiveLevels{5, kQelFiveNames, kQelFiveAcceleration};
const QualityLevels kFourLevels{4, kQelFourNames, kQelFourAcceleration};

double BladeOffsetMm(int index) {
  const QelBladeOffsetRow* row = QelTableRow(kQelBladeOffsets, index);
  return row ? row->mm : 0.0;
}

double OvercutMm(int index) {
  const QelOvercutRow* row = QelTableRow(kQelOvercuts, index);
  return row ? row->mm : 0.0;
}

const char* ToolOffsetCommand(int index) {
  const QelBladeOffsetRow* row = QelTableRow(kQelBladeOffsets, index);
  return row ? row->command : kQelBladeOffsets[0].command;
}

int OvercutDeviceUnits(double mm, double unitsPerInch) {
  // Written as a negation so that NaN gives 0 as well as zero and negative lengths.
  if (!(mm > 0)) return 0;
  // The fraction is dropped, not rounded: 0.25 mm at 1000 units per inch is 9.84 and becomes 9.
  const double units = std::trunc(unitsPerInch * mm / 25.4);
  // Stops a result too large for int, or NaN from unitsPerInch, before the cast, where the
  // conversion would be undefined.
  if (!(units < std::numeric_limits<int>::max())) return 0;
  return static_cast<int>(units);
}

void FillBladeOffsetTexts(std::vector<std::string>& list, const char* suffix) {
  FillQelTexts(kQelBladeOffsets, list, suffix);
}

void FillOvercutTexts(std::vector<std::string>& list, const char* suffix) { FillQelTexts(kQelOvercuts, list, suffix); }

void QualityText(const QualityLevels& levels, int index, CDW_String& out) {
  out.Set(index >= 0 && index < levels.count ? levels.names[index] : "");
}

void FillQualityTexts(const QualityLevels& levels, std::vector<std::string>& list) {
  list.assign(levels.names, levels.names + levels.count);
}

void AccelerationText(const QualityLevels& levels, int index, CDW_String& out) {
  out.Set(index >= 0 && index < levels.count ? levels.acceleration[index] : "AS0.2;");
}

void AddStandardBladePresets(CDW_KoltBladePresetManager& manager, int drawNameId) {
  struct Row {
    int nameId, kind, offsetIndex;
    bool selected;
  };
  // Not static, unlike the material rows below, because drawNameId is known only at the call. The
  // offset indexes mean 0.25 mm, 0.5 mm and none.
  const Row rows[] = {
      {1347, CDW_KoltBladePreset::kKindCut, 2, true},
      {1348, CDW_KoltBladePreset::kKindCut, 5, false},
      {drawNameId, CDW_KoltBladePreset::kKindDraw, 0, false},
  };
  for (const Row& row : rows) {
    // The new preset is handed to the manager and not deleted here. The temporary name string
    // lives only until the end of this statement, which covers the constructor call.
    manager.AddStandard(new CDW_KoltBladePreset(QelPresetName(row.nameId).c_str(), row.offsetIndex, 0,
                                                CDW_KoltBladePreset::kHasOffsetIndex, row.kind),
                        row.selected);
  }
}

void AddStandardMaterialPresets(CDW_KoltCutMaterialPresetManager& manager) {
  struct Row {
    int nameId, speed, pressure, offsetIndex;
    bool makeDefault;
  };
  // The offset index is 2 (0.25 mm) in each row but 1351, which uses 5 (0.5 mm). Only row 1334 is
  // marked as default; keep it to one.
  static constexpr Row kRows[] = {
      {1357, 3, 14, 2, false}, {1350, 3, 31, 2, false}, {1351, 3, 45, 5, false},
      {1334, 5, 14, 2, true},  {1352, 5, 24, 2, false}, {1353, 5, 21, 2, false},
      {1354, 8, 15, 2, false}, {1355, 3, 38, 2, false}, {1356, 5, 27, 2, false},
  };
  for (const Row& row : kRows) {
    auto* preset = new CDW_KoltCutMaterialPreset(QelPresetName(row.nameId).c_str(), row.speed, row.pressure,
                                                 CDW_KoltCutMaterialPreset::kTypeCut);
    preset->SetBladeOffsetIndex(row.offsetIndex, true);
    // Overcut index 0 is the "0.0 (None)" row, so the standard materials start without overcut.
    preset->SetOvercutIndex(0, true);
    manager.AddStandard(preset, row.makeDefault);
  }
  // The custom preset is fetched from the manager, not created here, and gets the same speed and
  // pressure as the default row, 5 and 14.
  CDW_KoltCutMaterialPreset* custom = manager.GetCustom(nullptr);
  custom->SetSpeed(5, true);
  custom->SetPressure(14, true);
}

}  // namespace kolt_qel_tables
