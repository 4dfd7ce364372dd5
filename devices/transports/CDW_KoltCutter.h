// The base of a cutter model family: one object stands for one maker's machine line and holds the
// settings of all its models, the selected model, the maker's names and codes, the conversions
// between design coordinates (1/96 inch) and device units, and the creation of a driver for a send.
//
// Threading: used on the main thread; a driver calls GetSettings, the conversions,
// MapDesignToDevice and AdjustDevicePoint on the send worker while the main thread leaves the
// cutter alone. Nothing is locked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"

class CDW_FilePath;
class CDW_KoltDevice;
class CDW_XmlNode;
class CDW_XmlWriter;

class CDW_KoltCutter {
 public:
  std::int32_t makerCode = 0;
  std::int32_t modelIndex = 0;
  std::uint32_t capabilityFlags = 0;
  std::uint32_t capabilityFlags2 = 0;
  bool prefsLoaded = false;
  double outputMargins[4] = {0, 0, 0, 0};  // left, right, top, bottom
  CDW_String prefsName;                     // base name of the prefs file; the maker's text
  CDW_String companyName;                   // maker key in preferences and files
  std::int32_t savedModelIndex = 0;
  std::vector<CDW_KoltCutterSettings*> models;  // not owned (the family holds them as members)
  std::vector<CDW_String> modelNames;           // parallel to models

  CDW_KoltCutter() = default;
  CDW_KoltCutter(const CDW_KoltCutter&) = delete;
  CDW_KoltCutter& operator=(const CDW_KoltCutter&) = delete;
  virtual ~CDW_KoltCutter() = default;

  // The code the job preparation chooses the cut-order strategy by.
  virtual int GetKind() const = 0;
  virtual int GetCompanyId() const { return 0; }
  // Stored unchecked; GetSettingsForIndex decides what an index outside the list gives.
  virtual void SetModelIndex(int index) { modelIndex = index; }
  // Selects the model of that exact name when it is listed; true in every case.
  virtual bool SelectModelByName(const char* name);
  // A new driver for one send, referring back to this cutter; the caller owns it. May be null.
  virtual CDW_KoltDevice* CreateDevice() = 0;
  // The settings of the selected model (owned by the cutter), or null.
  virtual CDW_KoltCutterSettings* GetSettings() = 0;
  virtual CDW_KoltCutterSettings* FindSettingsByName(const char* name);
  CDW_KoltRegMarksBase* GetRegMarks();
  virtual CDW_KoltCutMaterialPresetManager* GetMaterialPresetManager();
  virtual CDW_KoltCutMaterialPreset* GetCurrentMaterialPreset();
  virtual CDW_KoltBladePresetManager* GetBladePresetManager();
  virtual void GetCompanyName(CDW_String& out) { (void)out; }
  // Empty when modelIndex lies outside the list.
  virtual void GetModelName(CDW_String& out);
  virtual void FillModelList(std::vector<std::string>& list);
  virtual void FillMaterialList(std::vector<std::string>& list);
  virtual void FillBladeList(std::vector<std::string>& list);
  virtual void FillExtraList(int value);
  virtual void GetSpeedRange(int* outMin, int* outMax);
  virtual void GetForceRange(int* outMin, int* outMax);
  virtual void FormatSpeed(int value, CDW_String& out) { out.Format("%d", value); }
  virtual void FormatForce(int value, CDW_String& out) { out.Format("%d", value); }
  // Inches; 1 x 1 in the base.
  virtual void GetWorkArea(double* outWidth, double* outHeight);
  virtual int SpeedToDisplay(int value) { return value; }
  virtual int ForceToDisplay(int value) { return value; }
  virtual int SliderToSpeed(int value) { return value; }
  virtual int SliderToForce(int value) { return value; }

  // Design units (1/96 inch) and device units of the selected model's resolution.
  virtual double DeviceToDesignX(double x);
  virtual double DeviceToDesignY(double y);
  virtual double DesignToDeviceX(double x);
  virtual double DesignToDeviceY(double y);
  // Design point to device units through the process-wide registration-mark alignment.
  virtual void MapDesignToDevice(double x, double y, double* outX, double* outY);
  // Turns a device point into the machine's orientation (the process-wide output orientation).
  virtual void AdjustDevicePoint(double* x, double* y);
  // The preset files of the selected model, or of every model, in folder. True.
  virtual bool LoadPresets(const CDW_FilePath& folder, bool allModels);
  virtual bool SavePresets(const CDW_FilePath& folder, bool allModels);
  // The cutter prefs file prefsFolder/prefsName.dat holding every model's settings XML. Written
  // through a temporary file: a failed write answers false and keeps the old file.
  virtual bool SavePrefs(const CDW_FilePath& prefsFolder);
  // Applies the file once per run (prefsLoaded); false when it is missing, damaged or names
  // another company.
  virtual bool LoadPrefs(const CDW_FilePath& prefsFolder);
  // The model elements of a cutter_prefs element, each to the settings of its name.
  virtual bool ReadModelXml(const CDW_XmlNode& element);
  // The cutter element of a cut job sent over the local network.
  virtual bool WriteXml(CDW_XmlWriter& writer);
  // Appends a model (not owned) and runs its Init with every group.
  virtual void AddModelSettings(CDW_KoltCutterSettings* settings);

  int GetModelIndex() const { return modelIndex; }
  void RememberModel() { savedModelIndex = modelIndex; }
  void RestoreModel() { modelIndex = savedModelIndex; }

 protected:
  // The settings a model index selects in a family that keeps one settings object per model:
  // models[index], or GetGenericSettings for an index outside the list (−1 from an empty list).
  CDW_KoltCutterSettings* GetSettingsForIndex(int index);
  // What an unknown model index gives; the families name their generic model here. The first
  // model in the base, null without models.
  virtual CDW_KoltCutterSettings* GetGenericSettings();
  // The selected model's units per inch; a damaged value (0 or less) gives the default.
  double UnitsX();
  double UnitsY();
};
