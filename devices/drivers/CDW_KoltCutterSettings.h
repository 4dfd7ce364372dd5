// Everything that can be set for one cutter model: resolution, offsets, blade compensation, what
// happens after a cut, the connection (one port record per connection type plus the serial-line
// record), jog distances, speeds, the tool record, the model's blade and material presets, and the
// job request of a send.
//
// Units: lengths kept in device units are 1/unitsPerInchX inch along X and 1/unitsPerInchY along Y.
// Unit codes of the converting operations: 0 inch, 1 millimetre, any other value device units.
// Threading: written on the main thread; the send worker reads the job request, the tool records
// and the connection fields while a send runs. Nothing is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "devices/drivers/CDW_KoltBladePreset.h"
#include "devices/drivers/CDW_KoltCutMaterialPreset.h"
#include "devices/drivers/CDW_KoltCutterSettingsToolData.h"
#include "devices/transports/TDW_ConnectionSettings.h"
#include "devices/transports/TDW_DevicePort.h"

class CDW_FilePath;
class CDW_KoltCutter;
class CDW_PreferencesStore;
class CDW_XmlAttributes;
class CDW_XmlNode;
class CDW_XmlWriter;
class CDW_KoltRegMarksBase;
class TDW_CutColorJob;
class TDW_CutJobList;
class TDW_DirectCommandList;
class TDW_KoltDocument;

class CDW_KoltCutterSettings {
 public:
  static constexpr int kPortTypeCount = 9;
  static constexpr std::uint32_t kAllGroups = 0xFFFFF;
  // The groups the settings dialog's defaults button resets.
  static constexpr std::uint32_t kDefaultsButtonGroups = 0x3486F;

  // Saved tool values of a run, one record per tool in tool order.
  class SAVE_STATE {
   public:
    virtual ~SAVE_STATE() = default;
    // Copies every tool record of settings; false only for null settings.
    virtual bool Capture(CDW_KoltCutterSettings* settings);
    // Copies the saved records back into settings' tools.
    virtual void Restore(CDW_KoltCutterSettings* settings);

    std::vector<std::unique_ptr<CDW_KoltCutterSettingsToolData>> tools;
  };

  std::uint32_t dialogOptions = 0;
  std::uint32_t extraOptions = 0;
  std::unique_ptr<SAVE_STATE> saveState;
  std::int32_t cutMode = 0;          // 0 wysiwyg, 1 origin, 2 centre
  std::int32_t commandLanguage = 0;  // 0 custom, 1 hpgl, 2 dmpl, 3 gpgl
  std::int32_t afterCut = 0;         // 0 rewind, 1 advance, 2 nothing
  double afterCutAdvance = 1.0;      // inches beyond the job's extent
  std::int32_t printCutPassLimit = 0, printCutPassCount = 0;
  std::int32_t referenceLaserOffsetY = 0, referenceLaserOffsetX = 0;  // device units
  std::int32_t laserOffsetX = 0, laserOffsetY = 0;                    // device units
  std::int32_t compensationBladeWidth = 28;                          // 0..40
  std::int32_t compensationMinAngle = 33;
  std::int32_t originOffsetX = 0, originOffsetY = 0;  // device units, -5000..5000
  std::int32_t holderOffsetX = 0, holderOffsetY = 0;  // device units, second holder; not persisted
  std::int32_t rotaryToolOffsetX = 0, rotaryToolOffsetY = 0;
  std::int32_t toolSurfaceHeight = 300;
  std::int32_t overcutStyle = 0;
  bool useSoftwareSpeedForce = false;
  std::int32_t unitsPerInch = 1016, unitsPerInchX = 1016, unitsPerInchY = 1016;
  std::uint32_t portTypeMask = 1;
  CDW_String modelName;
  std::int32_t printCutMarkMode = 1;
  std::int32_t scoringPressure = 5;
  std::int32_t previewSpeed = 5;
  std::int32_t moveSpeed = 5;
  bool useMoveSpeed = false;
  std::int32_t jogSteps[5] = {2, 10, 50, 300, 1016};  // device units per jog level
  std::int32_t toolCount = 1;
  std::int32_t currentTool = 0;
  bool showBladeValues = true;
  std::int32_t curveResolution = 1;  // 0 low, 1 normal, 2 high
  std::int32_t commSpeed = 2;        // 0 slow, 1 medium, 2 fast
  bool cutSelectionOnly = false;
  bool mirrorHorizontal = false, mirrorVertical = false;
  bool useSimpleSpeedForce = false;
  bool listCustomAndUserBladePresets = true;
  bool defaultPassesToOne = false;
  std::int32_t currentPortType = kPortUsb;
  TDW_DevicePort ports[kPortTypeCount];  // indexed by port type
  TDW_ConnectionSettings connection;
  CDW_KoltCutterSettingsToolData tool{this};
  CDW_KoltCutter* owner = nullptr;  // not owned

  // The job request the front ends fill before a send (all borrowed).
  TDW_KoltDocument* jobDocument = nullptr;
  TDW_CutColorJob* jobColorJob = nullptr;
  TDW_CutJobList* jobList = nullptr;
  std::int32_t jobNumber = 0;  // 1-based
  std::int32_t jobCount = 0;
  TDW_DirectCommandList* directJob = nullptr;

  CDW_KoltBladePresetManager bladePresets;
  CDW_KoltBladePresetManager* activeBladePresets = &bladePresets;
  CDW_String bladePresetFileName, materialPresetFileName;
  CDW_KoltCutMaterialPresetManager materialPresets;
  CDW_KoltCutMaterialPresetManager* activeMaterialPresets = &materialPresets;

  // owner is borrowed and may be null (tests, transports).
  explicit CDW_KoltCutterSettings(CDW_KoltCutter* ownerCutter = nullptr, const char* name = "");
  CDW_KoltCutterSettings(const CDW_KoltCutterSettings&) = delete;
  CDW_KoltCutterSettings& operator=(const CDW_KoltCutterSettings&) = delete;
  virtual ~CDW_KoltCutterSettings();

  virtual void Init(std::uint32_t groups);
  virtual void SetModelName(const char* name);
  virtual int GetDeviceFamily() { return 0; }
  virtual CDW_KoltRegMarksBase* GetRegMarkSettings() { return nullptr; }

  virtual double ToDeviceX(double value, int unit);
  virtual double ToDeviceY(double value, int unit);
  virtual double FromDeviceX(double value, int unit);
  virtual double FromDeviceY(double value, int unit);
  virtual double GetBladeOffsetMm(int toolIndex);
  virtual double BladeOffsetIndexToMm(int index);
  virtual void SetBladeOffsetMm(double mm, int toolIndex);
  virtual double GetOvercutMm(int toolIndex);
  virtual double OvercutIndexToMm(int index);
  virtual void SetOvercutMm(double mm, int toolIndex);
  // The tool's overcut in whole device units (truncated toward zero).
  virtual int GetOvercutDevice(int toolIndex);
  virtual bool HasOvercut(int toolIndex);
  virtual void GetOriginOffset(double* outX, double* outY, int unit);
  // Each offset becomes the converted value plus 0.5, truncated toward zero; a value that is not
  // a number or beyond the int range is refused (false, nothing changed).
  virtual bool SetOriginOffset(double x, double y, int unit);
  virtual void SetPrintCutMarkMode(int mode) { printCutMarkMode = mode; }
  virtual void GetQualityText(int toolIndex, CDW_String& out);
  virtual void QualityIndexToText(int index, CDW_String& out);
  virtual void SetPresetFileNames(const char* modelKey);
  // Refuses a value of 0 or less (false, nothing changed): every conversion divides by it.
  virtual bool SetResolution(int unitsPerInchValue);
  // Copies the record (type, port number, path, name) into the current type's record; null resets
  // that record keeping its type.
  virtual void SetCurrentPort(const TDW_DevicePort* port);
  virtual bool SelectTool(int index);
  // The tool record (the embedded one whatever the index); never null.
  virtual CDW_KoltCutterSettingsToolData* GetTool(int index);
  virtual CDW_KoltBladePresetManager* GetOwnBladePresetManager() { return &bladePresets; }
  virtual CDW_KoltBladePresetManager* GetBladePresetManager() { return activeBladePresets; }
  virtual CDW_KoltBladePreset* GetSelectedBladePreset(int* outPosition);
  virtual CDW_KoltCutMaterialPresetManager* GetMaterialPresetManager() { return activeMaterialPresets; }
  virtual CDW_KoltCutMaterialPresetManager* GetOwnMaterialPresetManager() { return &materialPresets; }

  // The combined preset lists as the drop lists show them (standard, custom, user).
  virtual void FillMaterialPresetList(std::vector<std::string>& list);
  virtual void FillBladePresetList(std::vector<std::string>& list);
  // The model's tables for the material controls' lists; the models that have them fill them.
  virtual void FillBladeOffsetList(std::vector<std::string>& list) { (void)list; }
  virtual void FillQualityList(std::vector<std::string>& list) { (void)list; }
  virtual void FillOvercutList(std::vector<std::string>& list) { (void)list; }
  virtual void FillExtraListA(std::vector<std::string>& list) { (void)list; }
  virtual void FillExtraListB(std::vector<std::string>& list) { (void)list; }
  virtual void FillExtraListC(std::vector<std::string>& list) { (void)list; }
  virtual void FillExtraListD(std::vector<std::string>& list) { (void)list; }
  virtual void FillExtraListE(std::vector<std::string>& list) { (void)list; }
  virtual void FillExtraListF(std::vector<std::string>& list) { (void)list; }
  // One item per tool in tool order, so that an item's index is the tool number (the Style
  // section's tool list).
  virtual void FillToolList(std::vector<std::string>& list);
  virtual void CutterHook(int value) { (void)value; }

  virtual void AddDefaultBladePresets();
  // The preset files in folder, named by bladePresetFileName and materialPresetFileName.
  virtual bool LoadBladePresets(const CDW_FilePath& folder);
  virtual bool SaveBladePresets(const CDW_FilePath& folder);
  virtual void AddDefaultMaterialPresets() {}
  virtual bool LoadMaterialPresets(const CDW_FilePath& folder);
  virtual bool SaveMaterialPresets(const CDW_FilePath& folder);

  // The per-model preference keys, each prefix + "_name". Values read are kept in range; an absent
  // key leaves its field (but "_p2c_regmarks", absent, loads as 0). Both answer true.
  virtual bool LoadPrefs(const CDW_PreferencesStore& prefs, const char* prefix);
  virtual bool SavePrefs(CDW_PreferencesStore& prefs, const char* prefix);
  virtual void SavePresetPrefs(CDW_PreferencesStore& prefs, const char* prefix);
  virtual void LoadPresetPrefs(const CDW_PreferencesStore& prefs, const char* prefix);

  // The cutter settings XML: one `model` element with its `settings` child. Values read are kept
  // in range; a resolution of 0 or less is refused.
  virtual bool WriteModelXml(CDW_XmlWriter& writer);
  virtual bool WriteExtraSettingsAttributes(CDW_XmlWriter& writer);
  virtual bool WriteToolsXml(CDW_XmlWriter& writer);
  virtual bool WriteConnectionXml(CDW_XmlWriter& writer);
  // The registration-mark object has no persisted fields yet: writes nothing.
  virtual bool WriteRegMarksXml(CDW_XmlWriter& writer);
  virtual bool ReadModelXml(const CDW_XmlNode& model);
  virtual bool ReadSettingsXml(const CDW_XmlNode& settings);
  virtual bool ReadExtraSettingsAttributes(const CDW_XmlNode& settings, const CDW_XmlAttributes& attributes);
  virtual bool ReadToolXml(const CDW_XmlNode& toolElement);
  virtual bool ReadConnectionXml(const CDW_XmlNode& connectionElement);
  virtual bool ReadRegMarksXml(const CDW_XmlNode& regmarks);
  virtual bool ReadPortXml(TDW_DevicePort& port, const CDW_XmlNode& wrapper);
  // The short settings element of a cut job sent over the local network.
  virtual bool WriteJobSettingsXml(CDW_XmlWriter& writer);
  virtual bool JobSettingsHook() { return true; }

  virtual std::unique_ptr<SAVE_STATE> NewSaveState() { return std::make_unique<SAVE_STATE>(); }
  virtual bool SaveState();
  virtual void RestoreState();
  virtual void DiscardState() { saveState.reset(); }

  // Command texts of the Qel dialects; empty in the base.
  virtual void GetAccelerationText(int toolIndex, CDW_String& out);
  virtual void GetToolOffsetText(int toolIndex, CDW_String& out);
  virtual void GetExtraCommandText(int toolIndex, CDW_String& out);
  virtual int GetCurveResolutionValue();
  virtual int GetCommSpeedValueLarge();
  virtual int GetCommSpeedValueSmall();

  // The record of currentPortType; any other type gives the USB record. Never null.
  const TDW_DevicePort* GetCurrentPortRecord() const;

 protected:
  // Holds every persisted value in the range the drivers accept (after a file or prefs read).
  void KeepValuesInRange();
  // Group resets shared with the subclasses' Init: blade compensation with the tool's blade offset
  // and overcut lengths (0x2); the serial-line record without the port type (0x80); the port
  // records whose type bit (1 << type) is in typeMask, each keeping its type (0x100).
  void ResetCompensation();
  void ResetSerialLine();
  void ResetPortRecords(std::uint32_t typeMask);

 private:
  void InstallPresetDeletedHooks();
};

// The path folder + "/" + name (one separator).
CDW_FilePath JoinPresetPath(const CDW_FilePath& folder, const CDW_String& name);
