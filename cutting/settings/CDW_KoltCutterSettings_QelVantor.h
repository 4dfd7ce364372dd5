// The settings of the Qel Vantor cutters: the Qel line's tables and commands on the HPGL settings,
// with "mm" in the length lists, no tool offset for a pen, its own draw preset name, and the USB
// and print-server connections only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cutting/settings/CDW_KoltCutterSettings_Hpgl.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQelVantor.h"

class CDW_KoltCutterSettings_QelVantor : public CDW_KoltCutterSettings_Hpgl {
 public:
  CDW_KoltRegMarks_AutoScanQelVantor regMarks;

  explicit CDW_KoltCutterSettings_QelVantor(CDW_KoltCutter* ownerCutter = nullptr, const char* name = "");

  // Resets only the groups asked.
  void Init(std::uint32_t groups) override;
  int GetDeviceFamily() override { return 2; }
  CDW_KoltRegMarksBase* GetRegMarkSettings() override { return &regMarks; }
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
  // "TO0.000;" for a pen: the machine must not offset it.
  void GetToolOffsetText(int toolIndex, CDW_String& out) override;
};
