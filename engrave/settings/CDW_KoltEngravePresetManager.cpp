/*
 * Keeps an engraver model's factory, working and user presets and tracks the current one by
 * pointer. LoadFolder walks the folder tree, and each file that reads well goes through
 * InsertUserPreset, which keeps the list sorted. The lists own their presets through unique_ptr,
 * so pointers survive insertions, while combined indexes shift and should be fetched again after a
 * change. Whatever destroys the current preset must first, or in the same call, point current_
 * back at the working preset.
 */
#include "engrave/settings/CDW_KoltEngravePresetManager.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/PresetFiles.h"

namespace {

constexpr int kWorkingPresetNameId = 1339;

// The real path of an existing folder, links resolved; empty when it cannot be resolved.
std::string EngravePresetRealFolder(const std::string& path) {
  char resolved[PATH_MAX];
  return !path.empty() && ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

}  // namespace

// Members are initialised in declaration order: current_ takes the address of working_ before it
// is built, and working_ receives this before settings_ is set. Both hold because the address and
// the pointer are merely stored at that stage.
CDW_KoltEngravePresetManager::CDW_KoltEngravePresetManager(const char* name, CDW_KoltCutterSettings_Engrave* settings)
    : current_(&working_), working_("", this), settings_(settings) {
  (void)name;
  working_.name.LoadResourceString(kWorkingPresetNameId);
}

CDW_KoltEngravePresetManager::~CDW_KoltEngravePresetManager() { Clear(); }

// Factory presets go too, so after a LoadFolder with clearFirst they have to be added again.
void CDW_KoltEngravePresetManager::Clear() {
  factory_.clear();
  user_.clear();
  current_ = &working_;
}

bool CDW_KoltEngravePresetManager::LoadFolder(const CDW_FilePath& folder, bool clearFirst) {
  if (!folder.CheckExists()) return false;
  folder_ = folder;
  if (clearFirst) Clear();
  // The result is not checked: a folder that exists but cannot be listed still becomes the current
  // folder and yields true. Without clearFirst, loading the same folder twice adds its presets
  // twice.
  LoadFolderItems(folder);
  return true;
}

void CDW_KoltEngravePresetManager::LoadFolderItems(const CDW_FilePath& folder) {
  FilePathList items;
  if (!folder.ListFolder(items)) return;
  // Name order, so that presets of equal names land in the same order on every machine.
  std::vector<std::pair<std::string, CDW_FilePath*>> named;
  named.reserve(items.items.size());
  // The pairs borrow their path pointers from items, which must therefore outlive the loop below.
  for (CDW_FilePath* item : items.items) named.emplace_back(item->GetFileNameText(false), item);
  std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  for (const auto& [fileName, item] : named) {
    if (item->IsFolder()) {
      // A link could lead out of the preset folder or round in a circle.
      if (!item->IsAlias()) LoadFolderItems(*item);
      continue;
    }
    if (kolt_presets::CompareNoCase(item->GetExtensionText(false), "GL") != 0) continue;
    auto preset = std::make_unique<CDW_KoltEngravePreset>(this);
    // Ownership passes on only after a successful read; otherwise the unique_ptr destroys the
    // preset and the file is skipped.
    if (ReadLaserSettings(*preset, *item)) InsertUserPreset(preset.release());
  }
}

bool CDW_KoltEngravePresetManager::InsertUserPreset(CDW_KoltEngravePreset* preset) {
  if (!preset) return false;
  std::unique_ptr<CDW_KoltEngravePreset> owned(preset);
  owned->isFactory = false;
  const std::string newName = owned->name.c_str();
  // Descending order: the new preset goes in front of the first name that compares lower.
  const auto place = std::partition_point(user_.begin(), user_.end(), [&](const auto& existing) {
    return kolt_presets::CompareNoCase(existing->name.c_str(), newName) >= 0;
  });
  user_.insert(place, std::move(owned));
  return true;
}

bool CDW_KoltEngravePresetManager::AddFactoryPreset(CDW_KoltEngravePreset* preset, bool makeDefault) {
  if (!preset) return false;
  preset->isFactory = true;
  factory_.emplace_back(preset);
  if (makeDefault) {
    current_ = preset;
    // Assign leaves the working preset's own name alone; current_ is the factory preset, not this
    // copy.
    working_.Assign(*preset);
  }
  return true;
}

bool CDW_KoltEngravePresetManager::IsInPresetFolder(const CDW_FilePath& file) const {
  const std::string folder = EngravePresetRealFolder(folder_.GetPathText());
  const std::string parent = EngravePresetRealFolder(file.GetParentPathText(false));
  if (folder.empty() || parent.empty()) return false;
  if (folder == "/") return false;  // never treat the whole file system as the preset folder
  // The added slash stops a sibling from matching: for "/a/Laser", the parent "/a/Laser/sub"
  // passes but "/a/Laser2" does not.
  return parent == folder || parent.compare(0, folder.size() + 1, folder + "/") == 0;
}

bool CDW_KoltEngravePresetManager::RemoveUserPreset(int index) {
  if (index < 0 || index >= GetUserPresetCount()) return false;
  CDW_KoltEngravePreset* preset = user_[static_cast<std::size_t>(index)].get();
  CDW_FilePath& file = preset->filePath;
  // Only the model's own preset files: a preset may carry the path of a settings file loaded
  // from anywhere.
  if (!file.GetPosixText().empty() && file.CheckExists() && !file.IsFolder() && IsInPresetFolder(file)) {
    file.DeleteFile(false);  // a file that cannot be removed still leaves the list
  }
  // This and the file deletion come before the erase, which destroys the preset and the path that
  // file refers to.
  if (current_ == preset) current_ = &working_;
  user_.erase(user_.begin() + index);
  return true;
}

CDW_KoltEngravePreset* CDW_KoltEngravePresetManager::GetCurrentPresetIndex(int* outIndex) const {
  const int factoryCount = GetFactoryPresetCount();
  int index = -1;
  if (current_ == &working_) {
    index = factoryCount;
  } else {
    for (int i = 0; i < factoryCount && index < 0; ++i) {
      if (factory_[static_cast<std::size_t>(i)].get() == current_) index = i;
    }
    for (int j = 0; j < GetUserPresetCount() && index < 0; ++j) {
      if (user_[static_cast<std::size_t>(j)].get() == current_) index = factoryCount + 1 + j;
    }
  }
  // With 2 factory and 3 user presets, the working preset is 2 and the user presets are 3 to 5. An
  // unlisted preset also reports 5, so only the null result tells the two apart.
  if (outIndex) *outIndex = index >= 0 ? index : factoryCount + GetUserPresetCount();
  return index >= 0 ? current_ : nullptr;
}

CDW_KoltEngravePreset* CDW_KoltEngravePresetManager::GetPresetByIndex(int index) const {
  const int factoryCount = GetFactoryPresetCount();
  // The working preset adds one entry, so an index equal to the sum of both counts is still valid
  // and names the last entry.
  if (index < 0 || index > factoryCount + GetUserPresetCount()) return nullptr;
  if (index < factoryCount) return factory_[static_cast<std::size_t>(index)].get();
  if (index == factoryCount) return const_cast<CDW_KoltEngravePreset*>(&working_);
  return user_[static_cast<std::size_t>(index - factoryCount - 1)].get();
}

void CDW_KoltEngravePresetManager::SelectPreset(CDW_KoltEngravePreset* preset) {
  // The working preset is the answer unless a list holds the pointer. The argument is only
  // compared, not dereferenced.
  current_ = &working_;
  if (!preset) return;
  for (const auto& candidate : factory_) {
    if (candidate.get() == preset) current_ = preset;
  }
  for (const auto& candidate : user_) {
    if (candidate.get() == preset) current_ = preset;
  }
}

void CDW_KoltEngravePresetManager::SelectPresetByIndex(int index) {
  CDW_KoltEngravePreset* preset = GetPresetByIndex(index);
  current_ = preset ? preset : &working_;
}

// When nothing matches, outIndex is left untouched, so callers should test the returned pointer.
CDW_KoltEngravePreset* CDW_KoltEngravePresetManager::FindUserPresetByName(const char* name, int* outIndex) const {
  if (!name) return nullptr;
  for (std::size_t j = 0; j < user_.size(); ++j) {
    if (kolt_presets::CompareNoCase(user_[j]->name.c_str(), name) == 0) {
      if (outIndex) *outIndex = GetFactoryPresetCount() + 1 + static_cast<int>(j);
      return user_[j].get();
    }
  }
  return nullptr;
}

CDW_FilePath CDW_KoltEngravePresetManager::ModelPresetFolder(const CDW_FilePath& userDataFolder, const char* modelName) {
  CDW_FilePath folder = JoinPresetPath(userDataFolder, CDW_String(kPresetFolderName));
  // A null model name is joined as an empty text.
  return JoinPresetPath(folder, CDW_String(modelName ? modelName : ""));
}
