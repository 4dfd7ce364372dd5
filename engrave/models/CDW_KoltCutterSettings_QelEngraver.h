// The settings of the Qel laser engravers ("QELEngrave" and the model classes of
// CDW_KoltCutterSettings_QelEngraverModels.h): the resolution tables of the laser job, the factory
// preset "< Original Settings >", the preset list of the settings dialog, the defaults of a laser
// model, and the Qel cutter line's answers to the cutter-side queries (the laser job does not use
// them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cutting/settings/TDW_QelLineSettings.h"
#include "engrave/models/CDW_KoltCutterSettings_Engrave.h"

class CDW_KoltCutterSettings_QelEngraver : public TDW_QelLineSettings<CDW_KoltCutterSettings_Engrave> {
 public:
  static constexpr const char* kFactoryPresetName = "< Original Settings >";

  explicit CDW_KoltCutterSettings_QelEngraver(CDW_KoltCutter* ownerCutter = nullptr, const char* name = "");

  // Resets the groups asked; the model classes reset every group whatever they are asked. The
  // engrave presets are left alone (ResetPresets resets them).
  void Init(std::uint32_t groups) override;

  // Resolution index 0..7 of a preset to the machine's resolutions; 381 outside the table.
  int GetResolutionX(int resolutionIndex) override;
  int GetResolutionY(int resolutionIndex) override;
  // Appends one more factory preset "< Original Settings >" (the model's work area as its field)
  // and resets the working preset the same way.
  void ResetPresets() override;
  // The file of the model's preset folder that keeps the working preset from one run to the next;
  // not a ".GL" file, so the folder's loading lists no user preset for it.
  static constexpr const char* kWorkingPresetFileName = "Custom Settings.txt";
  // ResetPresets, then the ".GL" presets of the folder tree, then the working preset as the last
  // run left it in the folder (a damaged or missing file leaves the defaults). True, also for a
  // missing folder.
  bool LoadPresets(const CDW_FilePath& folder) override;
  // Keeps the working preset in the folder for the next run; at the model's defaults it needs no
  // file, and an older one is removed. False when the file could not be written or removed.
  bool SaveWorkingPreset(const CDW_FilePath& folder);
  // The names of the manager's presets in its combined order (factory, working, user).
  virtual void FillPresetList(std::vector<std::string>& list);

 protected:
  void InitGroups(std::uint32_t groups);
  // Sets a preset to the defaults with this model's work area as its field.
  void ResetToModelDefaults(CDW_KoltEngravePreset& preset);
};
