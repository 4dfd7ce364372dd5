/*
 * Gives the laser settings their fallback behaviour: one resolution of 100 for every index, a
 * stored work area, and a preset load that resets before it reads the folder. The reset is a
 * virtual call, so a subclass decides which presets the folder's files are added to.
 */
#include "engrave/models/CDW_KoltCutterSettings_Engrave.h"

#include "base/CDW_FilePath.h"

CDW_KoltCutterSettings_Engrave::CDW_KoltCutterSettings_Engrave(CDW_KoltCutter* ownerCutter, const char* name)
    : CDW_KoltCutterSettings_Hpgl(ownerCutter, name), engravePresets("", this) {}

int CDW_KoltCutterSettings_Engrave::GetResolutionX(int resolutionIndex) {
  (void)resolutionIndex;
  return 100;
}

int CDW_KoltCutterSettings_Engrave::GetResolutionY(int resolutionIndex) {
  (void)resolutionIndex;
  return 100;
}

bool CDW_KoltCutterSettings_Engrave::LoadPresets(const CDW_FilePath& folder) {
  CDW_KoltEngravePresetManager* manager = GetEngravePresetManager();
  if (manager == nullptr) return false;
  ResetPresets();
  manager->LoadFolder(folder, false);
  return true;
}

void CDW_KoltCutterSettings_Engrave::SetWorkArea(double width, double height) {
  workAreaWidth = width;
  workAreaHeight = height;
}

// Either pointer may be null when the caller needs one side.
void CDW_KoltCutterSettings_Engrave::GetWorkArea(double* outWidth, double* outHeight) const {
  if (outWidth) *outWidth = workAreaWidth;
  if (outHeight) *outHeight = workAreaHeight;
}
