// Material presets: a named set of cut settings for one material (speed, force, tool kind and the
// optional holder, offsets, passes, quality, depths and speeds), and the manager that keeps a
// model's standard presets, its custom preset and the user's presets (stored in the model's
// "Cut_%s.xml"), filtered by tool kind for the lists. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDW_FilePath;
class CDW_KoltBladePreset;
class CDW_PreferencesStore;
class CDW_XmlNode;
class CDW_XmlWriter;

class CDW_KoltCutMaterialPreset {
 public:
  enum : std::int32_t {
    kHasSpeed = 0x0001,
    kHasPressure = 0x0002,
    kHasHolder = 0x0004,
    kHasOffset = 0x0008,
    kHasOffsetIndex = 0x0010,
    kHasOvercut = 0x0020,
    kHasOvercutIndex = 0x0040,
    kHasPasses = 0x0080,
    kHasQuality = 0x0100,
    kHasAbt = 0x0200,
    kHasStartDepth = 0x0400,
    kHasEndDepth = 0x0800,
    kHasUpSpeed = 0x1000,
    kHasPlungeSpeed = 0x2000,
    kHasLiftSpeed = 0x4000,
  };
  enum : std::int32_t { kTypeCut = 0, kTypeDraw = 1 };

  std::string name;
  std::int32_t speed = 0;
  std::int32_t pressure = 0;
  std::int32_t type = kTypeCut;
  std::string holderName;
  bool holderIsStandard = true;
  std::int32_t bladeOffset = 0;  // device units
  std::int32_t bladeOffsetIndex = 0;
  std::int32_t overcut = 0;  // device units
  std::int32_t overcutIndex = 0;
  std::int32_t passes = 1;
  std::int32_t qualityIndex = 0;
  bool abt = false;
  std::int32_t startDepth = 0;
  std::int32_t endDepth = 0;
  std::int32_t upSpeed = 0;
  std::int32_t plungeSpeed = 0;
  std::int32_t liftSpeed = 0;
  std::int32_t presentFields = 0;
  std::int32_t offeredFields = 0;
  bool isStandard = true;

  CDW_KoltCutMaterialPreset() = default;
  // Speed and pressure present; the up, plunge and lift speeds take the speed, not present.
  CDW_KoltCutMaterialPreset(const char* presetName, std::int32_t presetSpeed, std::int32_t presetPressure,
                            std::int32_t presetType);
  virtual ~CDW_KoltCutMaterialPreset() = default;

  virtual bool Equals(const CDW_KoltCutMaterialPreset& other, bool withStandardFlag) const;
  virtual bool EqualsIgnoringType(const CDW_KoltCutMaterialPreset& other) const;
  // Everything present in the other, but offeredFields.
  virtual CDW_KoltCutMaterialPreset& Assign(const CDW_KoltCutMaterialPreset& other);
  // Reads one `preset` element; values are kept in range. False for an element without attributes.
  virtual bool ReadXml(const CDW_XmlNode& element);
  virtual void WriteXml(CDW_XmlWriter& writer) const;
  virtual void SavePrefs(CDW_PreferencesStore& prefs, const char* prefix) const;
  virtual void LoadPrefs(const CDW_PreferencesStore& prefs, const char* prefix);

  // A new copy of every field (the caller owns it).
  CDW_KoltCutMaterialPreset* Clone() const;
  bool Has(std::int32_t bit) const { return (presentFields & bit) != 0; }
  // on stores the value and sets its bit; off clears the bit and keeps the value.
  void SetSpeed(std::int32_t value, bool on) { SetField(speed, value, kHasSpeed, on); }
  void SetPressure(std::int32_t value, bool on) { SetField(pressure, value, kHasPressure, on); }
  void SetBladeOffset(std::int32_t value, bool on) { SetField(bladeOffset, value, kHasOffset, on); }
  void SetBladeOffsetIndex(std::int32_t value, bool on) {
    SetField(bladeOffsetIndex, value, kHasOffsetIndex, on);
  }
  void SetOvercut(std::int32_t value, bool on) { SetField(overcut, value, kHasOvercut, on); }
  void SetOvercutIndex(std::int32_t value, bool on) { SetField(overcutIndex, value, kHasOvercutIndex, on); }
  void SetPasses(std::int32_t value, bool on) { SetField(passes, value, kHasPasses, on); }
  void SetQualityIndex(std::int32_t value, bool on) { SetField(qualityIndex, value, kHasQuality, on); }
  void SetStartDepth(std::int32_t value, bool on) { SetField(startDepth, value, kHasStartDepth, on); }
  void SetEndDepth(std::int32_t value, bool on) { SetField(endDepth, value, kHasEndDepth, on); }
  void SetUpSpeed(std::int32_t value, bool on) { SetField(upSpeed, value, kHasUpSpeed, on); }
  void SetPlungeSpeed(std::int32_t value, bool on) { SetField(plungeSpeed, value, kHasPlungeSpeed, on); }
  void SetLiftSpeed(std::int32_t value, bool on) { SetField(liftSpeed, value, kHasLiftSpeed, on); }
  // The blade preset's name and standard flag, with the holder bit; off clears the bit.
  void SetHolder(const CDW_KoltBladePreset* bladePreset, bool on);

 private:
  void SetField(std::int32_t& field, std::int32_t value, std::int32_t bit, bool on);
  bool OptionalFieldsEqual(const CDW_KoltCutMaterialPreset& other) const;
};

// Owns its standard and user presets. Combined positions over the visible views: standard 0..S-1,
// the custom preset at S, user presets from S + 1.
class CDW_KoltCutMaterialPresetManager {
 public:
  enum : int { kFilterAll = 0, kFilterBlade = 1, kFilterPen = 2 };
  enum : int { kMarkChanged = 2 };

  explicit CDW_KoltCutMaterialPresetManager(const char* managerName = "");
  CDW_KoltCutMaterialPresetManager(const CDW_KoltCutMaterialPresetManager&) = delete;
  CDW_KoltCutMaterialPresetManager& operator=(const CDW_KoltCutMaterialPresetManager&) = delete;
  // Deletes the presets without calling the deletion hook (its owner is going too).
  virtual ~CDW_KoltCutMaterialPresetManager();

  virtual CDW_KoltCutMaterialPresetManager* GetManager() { return this; }
  virtual bool Load(const CDW_FilePath& path, bool clearFirst);
  virtual void Clear();
  // Writes the user presets when forced or changed; the old file stays when writing fails.
  virtual bool Save(const CDW_FilePath& path, bool force);
  virtual bool AddStandard(CDW_KoltCutMaterialPreset* preset, bool makeDefault);  // takes ownership
  virtual bool AddUser(CDW_KoltCutMaterialPreset* preset, int flags);             // takes ownership
  virtual bool RemoveUser(int visibleIndex, int flags);
  virtual CDW_KoltCutMaterialPreset* GetAt(int position) const;
  virtual CDW_KoltCutMaterialPreset* GetStandardAt(int index) const;
  virtual CDW_KoltCutMaterialPreset* GetUserAt(int index) const;
  virtual int GetStandardCount() const { return static_cast<int>(visibleStandard_.size()); }
  virtual CDW_KoltCutMaterialPreset* GetCustom(int* outPosition);
  virtual CDW_KoltCutMaterialPreset* FindByValues(const CDW_KoltCutMaterialPreset* query,
                                                  int* outPosition) const;
  virtual CDW_KoltCutMaterialPreset* FindStandardByValues(const CDW_KoltCutMaterialPreset* query,
                                                          int* outPosition) const;
  virtual CDW_KoltCutMaterialPreset* FindUserByValues(const CDW_KoltCutMaterialPreset* query,
                                                      int* outPosition) const;
  virtual CDW_KoltCutMaterialPreset* FindBySpeedPressure(int speed, int pressure,
                                                         const char* presetName) const;
  virtual CDW_KoltCutMaterialPreset* FindBySpeedPressureType(int speed, int pressure, const char* presetName,
                                                             int type) const;
  virtual CDW_KoltCutMaterialPreset* FindStandard(int speed, int pressure, const char* presetName,
                                                  int* outPosition) const;
  virtual CDW_KoltCutMaterialPreset* FindUser(int speed, int pressure, const char* presetName,
                                              int* outIndex) const;
  virtual CDW_KoltCutMaterialPreset* FindStandardByName(const char* presetName, int* outPosition);
  virtual CDW_KoltCutMaterialPreset* FindUserByName(const char* presetName, int* outPosition) const;
  virtual CDW_KoltCutMaterialPreset* GetDefaultPenPreset(int* outPosition) const;
  virtual int IndexOf(const CDW_KoltCutMaterialPreset* preset) const;
  virtual CDW_KoltCutMaterialPreset* SelectAt(int position);
  virtual void Select(CDW_KoltCutMaterialPreset* preset);
  virtual CDW_KoltCutMaterialPreset* GetCurrent(int* outPosition) const;

  void FilterByToolKind(int mode);
  void Refilter() { FilterByToolKind(filterMode_); }

  int GetFilterMode() const { return filterMode_; }
  int GetUserCount() const { return static_cast<int>(visibleUser_.size()); }
  int GetAllUserCount() const { return static_cast<int>(userPresets_.size()); }
  CDW_KoltCutMaterialPreset* GetRememberedPen() const { return rememberedPen_; }
  CDW_KoltCutMaterialPreset* GetRememberedBlade() const { return rememberedBlade_; }
  CDW_KoltCutMaterialPreset* GetLastAddedUser() const { return lastAddedUser_; }
  bool IsChanged() const { return changed_; }
  void SetChanged(bool changed) { changed_ = changed; }
  // Called with each preset just before it is deleted, so that records borrowing it forget it.
  void SetPresetDeletedHook(std::function<void(const CDW_KoltCutMaterialPreset*)> hook) {
    deletedHook_ = std::move(hook);
  }

  std::string name;  // the file's `name` attribute

 private:
  using PresetList = std::vector<std::unique_ptr<CDW_KoltCutMaterialPreset>>;
  using View = std::vector<CDW_KoltCutMaterialPreset*>;
  bool IsVisible(const CDW_KoltCutMaterialPreset* preset) const;
  void Remember(CDW_KoltCutMaterialPreset* preset);
  // Drops every borrowed pointer to the preset before it is deleted.
  void Forget(const CDW_KoltCutMaterialPreset* preset);
  CDW_KoltCutMaterialPreset* FindSpeedPressureIn(const View& view, int speed, int pressure,
                                                 const char* presetName, const int* type) const;

  int filterMode_ = kFilterAll;
  CDW_KoltCutMaterialPreset customPreset_;
  PresetList standardPresets_;
  PresetList userPresets_;  // descending case-insensitive name order
  View visibleStandard_;
  View visibleUser_;
  CDW_KoltCutMaterialPreset* currentPreset_;
  CDW_KoltCutMaterialPreset* rememberedPen_;
  CDW_KoltCutMaterialPreset* rememberedBlade_;
  CDW_KoltCutMaterialPreset* lastAddedUser_ = nullptr;
  bool changed_ = false;
  std::function<void(const CDW_KoltCutMaterialPreset*)> deletedHook_;
};
