// The settings base of the laser engravers: the cutter settings with the plotters' defaults plus the
// model's engrave presets (an embedded preset manager), the two resolution values of the laser job
// and the model's work area.
//
// Threading: as the cutter settings; the send worker reads the resolutions and the current preset
// while the main thread leaves the settings alone.
#pragma once

#include "cutting/settings/CDW_KoltCutterSettings_Hpgl.h"
#include "engrave/settings/CDW_KoltEngravePresetManager.h"

class CDW_FilePath;

class CDW_KoltCutterSettings_Engrave : public CDW_KoltCutterSettings_Hpgl {
 public:
  CDW_KoltEngravePresetManager engravePresets;
  CDW_KoltEngravePresetManager* activeEngravePresets = &engravePresets;
  // Inches; the engraver family gives each model its own area.
  double workAreaWidth = 1.0, workAreaHeight = 1.0;

  // owner is borrowed and may be null (tests).
  explicit CDW_KoltCutterSettings_Engrave(CDW_KoltCutter* ownerCutter = nullptr, const char* name = "");

  // The manager in use; never null unless a subclass points it elsewhere.
  virtual CDW_KoltEngravePresetManager* GetEngravePresetManager() { return activeEngravePresets; }
  // The horizontal resolution of the laser job for a preset's resolution index (the "*t%dR" value
  // and the factor of horizontal positions), and the vertical one (the "&u%dD" value and the
  // factor of vertical positions). 100 here for every index.
  virtual int GetResolutionX(int resolutionIndex);
  virtual int GetResolutionY(int resolutionIndex);
  // The model's built-in presets; none here.
  virtual void ResetPresets() {}
  // ResetPresets, then the manager adds the ".GL" presets of the folder tree without clearing.
  // False only without a manager (a missing folder still answers true).
  virtual bool LoadPresets(const CDW_FilePath& folder);

  void SetWorkArea(double width, double height);
  void GetWorkArea(double* outWidth, double* outHeight) const;
};
