// The answers every settings class of the Qel line gives to the cutter-side queries, on top of the
// base it is given (the HPGL settings for the vinyl cutters, the engrave settings for the lasers):
// blade offset and overcut chosen by index, the named quality levels, the acceleration and
// tool-offset commands, and the line's standard blade and material presets.
#pragma once

#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "cutting/settings/QelCutterTables.h"

template <class Base>
class TDW_QelLineSettings : public Base {
 public:
  using Base::Base;

  // Millimetres from the tool's indexes; SetBladeOffsetMm and SetOvercutMm still set the lengths,
  // which these do not read.
  double GetBladeOffsetMm(int toolIndex) override {
    return BladeOffsetIndexToMm(this->GetTool(toolIndex)->bladeOffsetIndex);
  }
  double BladeOffsetIndexToMm(int index) override { return kolt_qel_tables::BladeOffsetMm(index); }
  double GetOvercutMm(int toolIndex) override { return OvercutIndexToMm(this->GetTool(toolIndex)->overcutIndex); }
  double OvercutIndexToMm(int index) override { return kolt_qel_tables::OvercutMm(index); }
  int GetOvercutDevice(int toolIndex) override {
    return kolt_qel_tables::OvercutDeviceUnits(GetOvercutMm(toolIndex), this->unitsPerInchX);
  }
  bool HasOvercut(int toolIndex) override { return this->GetTool(toolIndex)->overcutIndex > 0; }
  void QualityIndexToText(int index, CDW_String& out) override {
    kolt_qel_tables::QualityText(GetQualityLevels(), index, out);
  }
  void FillBladeOffsetList(std::vector<std::string>& list) override { kolt_qel_tables::FillBladeOffsetTexts(list, ""); }
  void FillQualityList(std::vector<std::string>& list) override {
    kolt_qel_tables::FillQualityTexts(GetQualityLevels(), list);
  }
  void FillOvercutList(std::vector<std::string>& list) override { kolt_qel_tables::FillOvercutTexts(list, ""); }
  void AddDefaultBladePresets() override { kolt_qel_tables::AddStandardBladePresets(this->bladePresets, 1349); }
  void AddDefaultMaterialPresets() override { kolt_qel_tables::AddStandardMaterialPresets(this->materialPresets); }
  void GetAccelerationText(int toolIndex, CDW_String& out) override {
    kolt_qel_tables::AccelerationText(GetQualityLevels(), this->GetTool(toolIndex)->qualityIndex, out);
  }
  void GetToolOffsetText(int toolIndex, CDW_String& out) override {
    out.Set(kolt_qel_tables::ToolOffsetCommand(this->GetTool(toolIndex)->bladeOffsetIndex));
  }

 protected:
  // The quality levels of the model: two ("Fine", "Draft") unless a model class says otherwise.
  virtual const kolt_qel_tables::QualityLevels& GetQualityLevels() const { return kolt_qel_tables::kTwoLevels; }
};
