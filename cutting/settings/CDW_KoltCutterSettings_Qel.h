// The settings of the Qel vinyl cutters: blade offset and overcut chosen from index tables, named
// quality levels, the acceleration and tool-offset commands of the Qel dialect, an optical
// registration-mark set, and the line's standard blade and material presets. The model classes
// (CDW_KoltCutterSettings_QelModels.h) differ only in their quality levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cutting/settings/CDW_KoltCutterSettings_Hpgl.h"
#include "cutting/settings/QelCutterTables.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQel.h"

class CDW_KoltCutterSettings_Qel : public CDW_KoltCutterSettings_Hpgl {
 public:
  CDW_KoltRegMarks_AutoScanQel regMarks;

  explicit CDW_KoltCutterSettings_Qel(CDW_KoltCutter* ownerCutter = nullptr, const char* name = "");

  // Resets only the groups asked (the model classes pass theirs on unchanged).
  void Init(std::uint32_t groups) override;
  int GetDeviceFamily() override { return 2; }
  CDW_KoltRegMarksBase* GetRegMarkSettings() override { return &regMarks; }
  // Millimetres from the tool's indexes; SetBladeOffsetMm and SetOvercutMm still set the lengths,
  // which these do not read.
  double GetBladeOffsetMm(int toolIndex) override;
  double BladeOffsetIndexToMm(int index) override;
  double GetOvercutMm(int toolIndex) override;
  double OvercutIndexToMm(int index) override;
  int GetOvercutDevice(int toolIndex) override;
  bool HasOvercut(int toolIndex) override;
  void QualityIndexToText(int index, CDW_String& out) override;
  void FillBladeOffsetList(std::vector<std::string>& list) override;
  void FillQualityList(std::vector<std::string>& list) override;
  void FillOvercutList(std::vector<std::string>& list) override;
  void AddDefaultBladePresets() override;
  void AddDefaultMaterialPresets() override;
  void GetAccelerationText(int toolIndex, CDW_String& out) override;
  void GetToolOffsetText(int toolIndex, CDW_String& out) override;

 protected:
  // The quality levels of the model: two ("Fine", "Draft") unless a model class says otherwise.
  virtual const kolt_qel_tables::QualityLevels& GetQualityLevels() const { return kolt_qel_tables::kTwoLevels; }
};
