/*
 * Answers queries about blade offset, overcut, quality and tool offset by turning the indexes
 * stored in a tool record into lengths, texts and command strings. The tool-based queries fetch
 * the record with GetTool and take one index from it. For lengths they then call the index-based
 * method, so a tool's length and the length for an index come from the same row. The tables
 * themselves live in kolt_qel_tables, and no result is cached here.
 */
#include "cutting/settings/CDW_KoltCutterSettings_QelVantor.h"

#include "base/CDW_String.h"
#include "cutting/settings/QelCutterTables.h"

CDW_KoltCutterSettings_QelVantor::CDW_KoltCutterSettings_QelVantor(CDW_KoltCutter* ownerCutter, const char* name)
    : CDW_KoltCutterSettings_Hpgl(ownerCutter, name), regMarks(ownerCutter) {
  // The OR keeps the bits the base constructor left in dialogOptions, whereas extraOptions below
  // is overwritten.
  dialogOptions |= 0x80004;  // registration marks and sensor offsets
  extraOptions = 8;
  defaultPassesToOne = true;
  regMarks.Reset();
}

void CDW_KoltCutterSettings_QelVantor::Init(std::uint32_t groups) {
  // One bit per connection kind, placed at the position of its enumerator, so kinds are added by
  // OR-ing in another shift.
  const std::uint32_t records = (1u << kPortUsb) | (1u << kPortSerial) | (1u << kPortParallel) |
                                (1u << kPortBluetooth) | (1u << kPortLocalNet) | (1u << kPortAirPrint);
  InitQelLine(groups, QelLineDefaults{0x81, records, true, false});
}

double CDW_KoltCutterSettings_QelVantor::GetBladeOffsetMm(int toolIndex) {
  return BladeOffsetIndexToMm(GetTool(toolIndex)->bladeOffsetIndex);
}

double CDW_KoltCutterSettings_QelVantor::BladeOffsetIndexToMm(int index) {
  return kolt_qel_tables::BladeOffsetMm(index);
}

double CDW_KoltCutterSettings_QelVantor::GetOvercutMm(int toolIndex) {
  return OvercutIndexToMm(GetTool(toolIndex)->overcutIndex);
}

double CDW_KoltCutterSettings_QelVantor::OvercutIndexToMm(int index) { return kolt_qel_tables::OvercutMm(index); }

int CDW_KoltCutterSettings_QelVantor::GetOvercutDevice(int toolIndex) {
  // Goes through GetOvercutMm, so index 2 means 0.5 mm; with unitsPerInchX at 1016 that gives 0.5
  // * 1016 / 25.4 = 20 units.
  return kolt_qel_tables::OvercutDeviceUnits(GetOvercutMm(toolIndex), unitsPerInchX);
}

// Index 0 is the "0.0 (None)" row and a negative index has no row, so both answer false.
bool CDW_KoltCutterSettings_QelVantor::HasOvercut(int toolIndex) { return GetTool(toolIndex)->overcutIndex > 0; }

void CDW_KoltCutterSettings_QelVantor::QualityIndexToText(int index, CDW_String& out) {
  kolt_qel_tables::QualityText(kolt_qel_tables::kTwoLevels, index, out);
}

void CDW_KoltCutterSettings_QelVantor::FillBladeOffsetList(std::vector<std::string>& list) {
  kolt_qel_tables::FillBladeOffsetTexts(list, " mm");
}

void CDW_KoltCutterSettings_QelVantor::FillQualityList(std::vector<std::string>& list) {
  kolt_qel_tables::FillQualityTexts(kolt_qel_tables::kTwoLevels, list);
}

void CDW_KoltCutterSettings_QelVantor::FillOvercutList(std::vector<std::string>& list) {
  kolt_qel_tables::FillOvercutTexts(list, " mm");
}

void CDW_KoltCutterSettings_QelVantor::AddDefaultBladePresets() {
  // 1360 is the string table id of the draw preset's name; the ids of the two cut presets are
  // fixed inside the shared function.
  kolt_qel_tables::AddStandardBladePresets(bladePresets, 1360);
}

void CDW_KoltCutterSettings_QelVantor::AddDefaultMaterialPresets() {
  kolt_qel_tables::AddStandardMaterialPresets(materialPresets);
}

void CDW_KoltCutterSettings_QelVantor::GetAccelerationText(int toolIndex, CDW_String& out) {
  // Must use the same levels as QualityIndexToText and FillQualityList, or the name shown and the
  // command would part: index 1 is "Draft" and "AS0.7;".
  kolt_qel_tables::AccelerationText(kolt_qel_tables::kTwoLevels, GetTool(toolIndex)->qualityIndex, out);
}

void CDW_KoltCutterSettings_QelVantor::GetToolOffsetText(int toolIndex, CDW_String& out) {
  // The holder is tested before the index is used, because a pen's record can still carry a blade
  // offset index; index 2 would otherwise yield "TO0.250;".
  const CDW_KoltCutterSettingsToolData* record = GetTool(toolIndex);
  out.Set(record->holderKind == CDW_KoltCutterSettingsToolData::kHolderPen
              ? "TO0.000;"
              : kolt_qel_tables::ToolOffsetCommand(record->bladeOffsetIndex));
}
