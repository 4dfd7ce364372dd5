// Keyed lists of gradient presets: the two built-in presets and the user's ".grad" files. The
// gradient dialog shows the list with key 0. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "designtools/CDW_KoltGradientRecord.h"

class TDW_GradientPresetList {
 public:
  explicit TDW_GradientPresetList(std::int32_t key) : key_(key) {}

  // "BW Linear" (selected) and "BW Radial", both built in with the default stops.
  void AddBuiltIns();
  // Deletes every preset, then adds the built-ins.
  void Reset();
  // Appends a preset (the list owns it); false for null.
  bool Add(CDW_KoltGradientRecord* preset);
  // Deletes the first preset with the id; true when one was deleted.
  bool RemoveById(std::int32_t id);
  CDW_KoltGradientRecord* GetAt(int index) const;
  int GetCount() const { return static_cast<int>(presets_.size()); }
  // False when a user preset already carries the name, letter case ignored.
  bool IsNameFree(const CDW_String& name) const;
  // Reads every ".grad" item of the folder (extension in any case, listing order) into a new user
  // preset; unreadable files are skipped. True.
  bool LoadFolder(const CDW_FilePath& folder);

  CDW_KoltGradientRecord* GetSelected() const { return selected_; }
  void SetSelected(CDW_KoltGradientRecord* preset) { selected_ = preset; }
  std::int32_t GetKey() const { return key_; }

 private:
  std::vector<std::unique_ptr<CDW_KoltGradientRecord>> presets_;
  CDW_KoltGradientRecord* selected_ = nullptr;
  std::int32_t key_ = 0;
};

// A new empty list registered under the key; null when the key is in use.
TDW_GradientPresetList* CreateGradientPresetList(std::int32_t key);
TDW_GradientPresetList* FindGradientPresetList(std::int32_t key);
// Deletes every list (at shutdown and between tests).
void ClearGradientPresetLists();

// Why a preset could not be saved.
enum class TDW_PresetSaveResult { kSaved, kBadName, kWriteFailed };

// Writes a user preset into folder as the preset's name with the extension ".grad" (a last
// dot-suffix of the name is replaced). The name must be one file-name component (no "/", not
// empty, "." or ".."); the file is written through a temporary and renamed.
TDW_PresetSaveResult SaveGradientPreset(CDW_KoltGradientRecord& preset, const CDW_FilePath& folder);
// The ".grad" file name a preset name gives, or empty when the name is not one file-name component.
std::string GradientPresetFileName(const std::string& name);
