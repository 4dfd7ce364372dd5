// Blade presets: a named holder setting (blade or pen) with a blade offset and an overcut, each as
// a length in device units or as an index into the cutter model's tables, and the manager that
// keeps a model's standard presets, its two custom presets and the user's presets (stored in the
// model's "Blade_%s.xml"). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDW_FilePath;
class CDW_PreferencesStore;
class CDW_XmlNode;
class CDW_XmlWriter;

class CDW_KoltBladePreset {
 public:
  enum : std::int32_t {
    kHasOffset = 0x1,
    kHasOvercut = 0x2,
    kHasOffsetIndex = 0x4,
    kHasOvercutIndex = 0x8,
    kOptionHolderOffset = 0x10,
    kOptionPreset = 0x40,
  };
  enum : std::int32_t { kKindCut = 0, kKindDraw = 1 };

  std::int32_t presentFields = 0;
  std::int32_t offeredFields = 0;
  std::string name;
  std::int32_t bladeOffset = 0;  // device units
  std::int32_t bladeOffsetIndex = 0;
  std::int32_t overcut = 0;  // device units
  std::int32_t overcutIndex = 0;
  std::int32_t kind = kKindCut;
  bool isStandard = true;

  CDW_KoltBladePreset() = default;
  // first goes to the offset index when bits hold kHasOffsetIndex, else to the offset; second to
  // the overcut index when bits hold kHasOvercutIndex, else to the overcut.
  CDW_KoltBladePreset(const char* presetName, std::int32_t first, std::int32_t second, std::int32_t bits,
                      std::int32_t presetKind);
  virtual ~CDW_KoltBladePreset() = default;

  // Everything but offeredFields.
  virtual CDW_KoltBladePreset& Assign(const CDW_KoltBladePreset& other);
  virtual bool Matches(const CDW_KoltBladePreset& query) const;
  // Reads one `preset` element; values are kept in range. False only without attributes.
  virtual bool ReadXml(const CDW_XmlNode& element);
  virtual void WriteXml(CDW_XmlWriter& writer) const;
  virtual void SavePrefs(CDW_PreferencesStore& prefs, const char* prefix) const;
  virtual void LoadPrefs(const CDW_PreferencesStore& prefs, const char* prefix);

  // The present bits and held values; withIdentity also isStandard, name and kind.
  void CopyValues(const CDW_KoltBladePreset& other, bool withIdentity);
  bool Has(std::int32_t bit) const { return (presentFields & bit) != 0; }
};

// Owns its standard and user presets. Combined positions: standard 0..n-1, the custom cut preset
// at n, user presets from n + 1; the custom draw preset has none.
class CDW_KoltBladePresetManager {
 public:
  CDW_KoltBladePresetManager();
  CDW_KoltBladePresetManager(const CDW_KoltBladePresetManager&) = delete;
  CDW_KoltBladePresetManager& operator=(const CDW_KoltBladePresetManager&) = delete;
  // Deletes the presets without calling the deletion hook (its owner is going too).
  virtual ~CDW_KoltBladePresetManager();

  virtual CDW_KoltBladePresetManager* GetManager() { return this; }
  // User presets of the file; true when it held at least one `blade_presets` element.
  virtual bool Load(const CDW_FilePath& path, bool clearFirst);
  virtual CDW_KoltBladePreset* Clear();
  virtual bool IsModified() const { return changed_; }
  virtual void SetModified(bool changed) { changed_ = changed; }
  // Writes the user presets when forced or changed; the old file stays when writing fails.
  virtual bool Save(const CDW_FilePath& path, bool force);
  virtual bool AddStandard(CDW_KoltBladePreset* preset, bool select);  // takes ownership
  virtual bool AddUser(CDW_KoltBladePreset* preset);                   // takes ownership
  virtual bool RemoveUser(CDW_KoltBladePreset* preset);
  virtual bool RemoveUserAt(int index);
  virtual CDW_KoltBladePreset* GetAt(int position) const;
  virtual CDW_KoltBladePreset* GetStandardAt(int index) const;
  virtual CDW_KoltBladePreset* GetUserAt(int index) const;
  virtual int GetStandardCount() const { return static_cast<int>(standard_.size()); }
  virtual int GetStandardCountPlusOne() const { return GetStandardCount() + 1; }
  virtual int IndexOf(const CDW_KoltBladePreset* preset) const;
  virtual CDW_KoltBladePreset* FindByValues(const CDW_KoltBladePreset* query, int* outPosition) const;
  virtual CDW_KoltBladePreset* FindStandardByValues(const CDW_KoltBladePreset* query, int* outPosition) const;
  virtual CDW_KoltBladePreset* FindUserByValues(const CDW_KoltBladePreset* query, int* outPosition) const;

  CDW_KoltBladePreset* GetSelected(int* outPosition) const;
  void Select(CDW_KoltBladePreset* preset);
  CDW_KoltBladePreset* SelectAt(int position);
  CDW_KoltBladePreset* GetDefaultCutPreset(int* outPosition);
  CDW_KoltBladePreset* GetDefaultDrawPreset(int* outPosition);
  CDW_KoltBladePreset* FindStandardByName(const char* presetName, int* outPosition);
  CDW_KoltBladePreset* FindUserByName(const char* presetName, int* outPosition) const;

  CDW_KoltBladePreset* GetCustomCut() { return &customCut_; }
  CDW_KoltBladePreset* GetCustomDraw() { return &customDraw_; }
  int GetUserCount() const { return static_cast<int>(user_.size()); }
  // Called with each preset just before it is deleted, so that records borrowing it forget it.
  void SetPresetDeletedHook(std::function<void(const CDW_KoltBladePreset*)> hook) {
    deletedHook_ = std::move(hook);
  }

  std::string name;  // the file's `name` attribute

 private:
  using PresetList = std::vector<std::unique_ptr<CDW_KoltBladePreset>>;
  void InsertUser(std::unique_ptr<CDW_KoltBladePreset> preset);
  void DeleteUserAt(std::size_t index);
  static int IndexIn(const PresetList& list, const CDW_KoltBladePreset* preset);

  CDW_KoltBladePreset* selected_;
  CDW_KoltBladePreset customCut_;
  CDW_KoltBladePreset customDraw_;
  CDW_KoltBladePreset* defaultCut_ = nullptr;
  CDW_KoltBladePreset* defaultDraw_ = nullptr;
  PresetList standard_;
  PresetList user_;  // descending case-insensitive name order
  bool changed_ = false;
  std::function<void(const CDW_KoltBladePreset*)> deletedHook_;
};
