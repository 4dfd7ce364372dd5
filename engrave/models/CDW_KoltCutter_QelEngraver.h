// The Qel laser-engraver family: one cutter object holding the settings of every engraver model,
// each model's work area, the laser driver for a send, the turn of device points into the
// engraver's orientation, and the loading and saving of every model's engrave presets.
//
// Model indexes follow the model list (0 "Brisa" to 15 "Lunett"); 16 "Wyvell" is reached only by
// SetModelIndex; any other index gives the generic "QELEngrave" settings.
//
// User presets live in one folder per model, named after the model, inside the engrave-presets
// folder (SetPresetsFolderFinder), or inside the folder the list hands over when none is known.
#pragma once

#include <vector>

#include "engrave/models/CDW_KoltCutterSettings_QelEngraverModels.h"
#include "devices/transports/CDW_KoltCutter.h"

class CDW_KoltCutter_QelEngraver : public CDW_KoltCutter {
 public:
  // Fills out with the folder that holds the models' preset folders; false when it is not known.
  using PresetsFolderFinder = bool (*)(CDW_FilePath& out);

  // Construction order; destruction runs in reverse.
  CDW_KoltCutterSettings_QelEngraver generic{this, "QELEngrave"};
  CDW_KoltCutterSettings_QelEngraverBrisa brisa{this, "Brisa"};
  CDW_KoltCutterSettings_QelEngraverDunmar dunmar{this, "Dunmar"};
  CDW_KoltCutterSettings_QelEngraverIstren istren{this, "Istren"};
  CDW_KoltCutterSettings_QelEngraverElvar elvar{this, "Elvar"};
  CDW_KoltCutterSettings_QelEngraverGorval gorval{this, "Gorval"};
  CDW_KoltCutterSettings_QelEngraverGorval pelloc{this, "Pelloc"};
  CDW_KoltCutterSettings_QelEngraverFennick fennick{this, "Fennick"};
  CDW_KoltCutterSettings_QelEngraverHadrel cadrow{this, "Cadrow"};
  CDW_KoltCutterSettings_QelEngraverHadrel arvane{this, "Arvane"};
  CDW_KoltCutterSettings_QelEngraverHadrel dimmock{this, "Dimmock"};
  CDW_KoltCutterSettings_QelEngraverHadrel bressel{this, "Bressel"};
  CDW_KoltCutterSettings_QelEngraverMirrel mirrel{this, "Mirrel"};
  CDW_KoltCutterSettings_QelEngraverCalvo calvo{this, "Calvo"};
  CDW_KoltCutterSettings_QelEngraverJastel jastel{this, "Jastel"};
  CDW_KoltCutterSettings_QelEngraverKelmar kelmar{this, "Kelmar"};
  CDW_KoltCutterSettings_QelEngraverLunett lunett{this, "Lunett"};
  CDW_KoltCutterSettings_QelEngraverHadrel wyvell{this, "Wyvell"};

  CDW_KoltCutter_QelEngraver();

  int GetKind() const override { return 0; }
  int GetCompanyId() const override { return 13; }
  // A new laser driver referring to this cutter; the caller owns it.
  CDW_KoltDevice* CreateDevice() override;
  // Never null.
  CDW_KoltCutterSettings* GetSettings() override;
  // The engraver settings of the selected model; never null.
  CDW_KoltCutterSettings_QelEngraver* GetEngraverSettings();
  void GetCompanyName(CDW_String& out) override { out.Set("QEL"); }
  void GetSpeedRange(int* outMin, int* outMax) override;
  void GetForceRange(int* outMin, int* outMax) override;
  void FormatSpeed(int value, CDW_String& out) override;
  void FormatForce(int value, CDW_String& out) override;
  // The selected model's work area, inches.
  void GetWorkArea(double* outWidth, double* outHeight) override;
  // Device units. With the output angle 0 the point is turned a quarter within the material of
  // the output height; the current preset's scaling corrections apply in both orientations.
  void AdjustDevicePoint(double* x, double* y) override;
  // The engrave presets take the place of the blade and material presets. Without allModels the
  // selected model's presets in folder itself; with it every model's (Wyvell's too) in its own
  // folder, made when missing so that presets added later have a place. True.
  bool LoadPresets(const CDW_FilePath& folder, bool allModels) override;
  // The user presets that have no file yet (added while their folder was missing) are written into
  // their model's folder; the others were written when they were added. True; false when a
  // folder could not be made or a preset not written (the others are still tried).
  bool SavePresets(const CDW_FilePath& folder, bool allModels) override;

  void SetPresetsFolderFinder(PresetsFolderFinder finder) { presetsFolderFinder_ = finder; }

 protected:
  CDW_KoltCutterSettings* GetGenericSettings() override { return &generic; }

 private:
  // The models whose presets are kept: the listed ones, then Wyvell, which SetModelIndex reaches.
  std::vector<CDW_KoltCutterSettings_QelEngraver*> PresetModels();
  // The folder of the models' preset folders: the finder's, else the one given.
  CDW_FilePath PresetsRoot(const CDW_FilePath& given) const;

  PresetsFolderFinder presetsFolderFinder_ = nullptr;
};
