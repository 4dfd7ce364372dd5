// The settings of the Qel vinyl cutters: blade offset and overcut chosen from index tables, named
// quality levels, the acceleration and tool-offset commands of the Qel dialect, an optical
// registration-mark set, and the line's standard blade and material presets. The model classes
// (CDW_KoltCutterSettings_QelModels.h) differ only in their quality levels.
#pragma once

#include <cstdint>

#include "cutting/settings/CDW_KoltCutterSettings_Hpgl.h"
#include "cutting/settings/TDW_QelLineSettings.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQel.h"

class CDW_KoltCutterSettings_Qel : public TDW_QelLineSettings<CDW_KoltCutterSettings_Hpgl> {
 public:
  CDW_KoltRegMarks_AutoScanQel regMarks;

  explicit CDW_KoltCutterSettings_Qel(CDW_KoltCutter* ownerCutter = nullptr, const char* name = "");

  // Resets only the groups asked (the model classes pass theirs on unchanged).
  void Init(std::uint32_t groups) override;
  int GetDeviceFamily() override { return 2; }
  CDW_KoltRegMarksBase* GetRegMarkSettings() override { return &regMarks; }
};
