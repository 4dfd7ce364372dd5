#include "cutting/settings/CDW_KoltCutterSettings_Qel.h"

#include "base/CDW_String.h"

CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel(CDW_KoltCutter* ownerCutter, const char* name)
    : CDW_KoltCutterSettings_Hpgl(ownerCutter, name), regMarks(ownerCutter) {
  dialogOptions |= 0x80004;  // registration marks and sensor offsets
  extraOptions = 8;
  defaultPassesToOne = true;
  regMarks.Reset();
}

void CDW_KoltCutterSettings_Qel::Init(std::uint32_t groups) {
  const std::uint32_t records = (1u << kPortUsb) | (1u << kPortSerial) | (1u << kPortParallel) |
                                (1u << kPortBluetooth) | (1u << kPortLocalNet) | (1u << kPortAirPrint) |
                                (1u << kPortTcp);
  InitQelLine(groups, QelLineDefaults{0x23, records, false, true});
}

double CDW_KoltCutterSettings_Qel::GetBladeOffsetMm(int toolIndex) {
  return BladeOffsetIndexToMm(GetTool(toolIndex)->bladeOffsetIndex);
}

double CDW_KoltCutterSettings_Qel::BladeOffsetIndexToMm(int index) { return kolt_qel_tables::BladeOffsetMm(index); }

double CDW_KoltCutterSettings_Qel::GetOvercutMm(int toolIndex) {
  return OvercutIndexToMm(GetTool(toolIndex)->overcutIndex);
}

double CDW_KoltCutterSettings_Qel::OvercutIndexToMm(int index) { return kolt_qel_tables::OvercutMm(index); }

int CDW_KoltCutterSettings_Qel::GetOvercutDevice(int toolIndex) {
  return kolt_qel_tables::OvercutDeviceUnits(GetOvercutMm(toolIndex), unitsPerInchX);
}

bool CDW_KoltCutterSettings_Qel::HasOvercut(int toolIndex) { return GetTool(toolIndex)->overcutIndex > 0; }

void CDW_KoltCutterSettings_Qel::QualityIndexToText(int index, CDW_String& out) {
  kolt_qel_tables::QualityText(GetQualityLevels(), index, out);
}

void CDW_KoltCutterSettings_Qel::FillBladeOffsetList(std::vector<std::string>& list) {
  kolt_qel_tables::FillBladeOffsetTexts(list, "");
}

void CDW_KoltCutterSettings_Qel::FillQualityList(std::vector<std::string>& list) {
  kolt_qel_tables::FillQualityTexts(GetQualityLevels(), list);
}

void CDW_KoltCutterSettings_Qel::FillOvercutList(std::vector<std::string>& list) {
  kolt_qel_tables::FillOvercutTexts(list, "");
}

void CDW_KoltCutterSettings_Qel::AddDefaultBladePresets() {
  kolt_qel_tables::AddStandardBladePresets(bladePresets, 1349);
}

void CDW_KoltCutterSettings_Qel::AddDefaultMaterialPresets() {
  kolt_qel_tables::AddStandardMaterialPresets(materialPresets);
}

void CDW_KoltCutterSettings_Qel::GetAccelerationText(int toolIndex, CDW_String& out) {
  kolt_qel_tables::AccelerationText(GetQualityLevels(), GetTool(toolIndex)->qualityIndex, out);
}

void CDW_KoltCutterSettings_Qel::GetToolOffsetText(int toolIndex, CDW_String& out) {
  out.Set(kolt_qel_tables::ToolOffsetCommand(GetTool(toolIndex)->bladeOffsetIndex));
}
