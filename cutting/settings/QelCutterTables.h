// The tables the Qel and Vantor settings share: blade offsets and overcuts by index (millimetres),
// the tool-offset commands, the list texts, the quality levels with their acceleration commands,
// and the standard blade and material presets of the line.
#pragma once

#include <string>
#include <vector>

class CDW_KoltBladePresetManager;
class CDW_KoltCutMaterialPresetManager;
class CDW_String;

namespace kolt_qel_tables {

// 0.0 for an index outside the table.
double BladeOffsetMm(int index);
double OvercutMm(int index);
// "TO0.000;" for an index outside the blade-offset table.
const char* ToolOffsetCommand(int index);
// Truncated toward zero; 0 unless mm is above 0.
int OvercutDeviceUnits(double mm, double unitsPerInch);

// Empty the list, then "0.0 (None)" and every further length with suffix appended.
void FillBladeOffsetTexts(std::vector<std::string>& list, const char* suffix);
void FillOvercutTexts(std::vector<std::string>& list, const char* suffix);

// Quality levels of a model: names by index and the acceleration command of each ("AS0.2;" for
// any index outside them).
struct QualityLevels {
  int count;
  const char* const* names;
  const char* const* acceleration;
};
extern const QualityLevels kTwoLevels;   // "Fine", "Draft"
extern const QualityLevels kFiveLevels;  // "Small Letter" to "Draft"
extern const QualityLevels kFourLevels;  // "Fine" to "Draft"
// The empty text for an index outside the levels.
void QualityText(const QualityLevels& levels, int index, CDW_String& out);
void FillQualityTexts(const QualityLevels& levels, std::vector<std::string>& list);
void AccelerationText(const QualityLevels& levels, int index, CDW_String& out);

// Two cut presets (offset indexes 2, selected, and 5) and a draw preset named by drawNameId.
void AddStandardBladePresets(CDW_KoltBladePresetManager& manager, int drawNameId);
// The nine cut presets of the line, then the custom preset at speed 5 and pressure 14.
void AddStandardMaterialPresets(CDW_KoltCutMaterialPresetManager& manager);

}  // namespace kolt_qel_tables
