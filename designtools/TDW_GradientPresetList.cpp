/*
 * Keeps gradient presets in lists that a process-wide registry finds by key. A list owns its
 * presets, while the selection is a plain pointer that must be cleared or replaced before its
 * preset is deleted. A newly created list stays empty until built-ins, folder files or single
 * presets are added. Saving works on one preset and a folder, without touching any list.
 */
#include "designtools/TDW_GradientPresetList.h"

#include <algorithm>

#include "base/FilePathList.h"
#include "document/XmlFileReplace.h"

namespace {
// Holding the lists by unique_ptr keeps pointers handed out by the create and find functions valid
// while the vector grows; they end with ClearGradientPresetLists.
std::vector<std::unique_ptr<TDW_GradientPresetList>>& GradientPresetRegistry() {
  static std::vector<std::unique_ptr<TDW_GradientPresetList>> lists;
  return lists;
}

bool GradientPresetIsGradFile(const CDW_FilePath& item) {
  std::string extension = item.GetExtensionText(false);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return extension == "grad";
}
}  // namespace

void TDW_GradientPresetList::AddBuiltIns() {
  auto linear = std::make_unique<CDW_KoltGradientRecord>(1);
  linear->SetName("BW Linear");
  // The raw pointer is taken before the move; the record itself stays where it is when its owner
  // moves into the vector.
  selected_ = linear.get();
  presets_.push_back(std::move(linear));
  auto radial = std::make_unique<CDW_KoltGradientRecord>(1);
  radial->SetKind(CDW_KoltGradient::kRadial);
  radial->SetName("BW Radial");
  presets_.push_back(std::move(radial));
}

void TDW_GradientPresetList::Reset() {
  selected_ = nullptr;
  presets_.clear();
  AddBuiltIns();
}

bool TDW_GradientPresetList::Add(CDW_KoltGradientRecord* preset) {
  if (preset == nullptr) return false;
  // Ownership passes here, so the caller must neither delete the preset nor add it a second time.
  presets_.emplace_back(preset);
  return true;
}

bool TDW_GradientPresetList::RemoveById(std::int32_t id) {
  for (auto it = presets_.begin(); it != presets_.end(); ++it) {
    if ((*it)->GetId() != id) continue;
    // Removing the selected preset leaves nothing selected; no neighbour takes its place.
    if (selected_ == it->get()) selected_ = nullptr;
    presets_.erase(it);
    return true;
  }
  return false;
}

CDW_KoltGradientRecord* TDW_GradientPresetList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return presets_[static_cast<std::size_t>(index)].get();
}

bool TDW_GradientPresetList::IsNameFree(const CDW_String& name) const {
  for (const auto& preset : presets_) {
    // Built-in presets are passed over, so a user preset may be called "BW Linear".
    if (preset->GetBuiltIn() == 0 && preset->GetName().Equals(name, false)) return false;
  }
  return true;
}

bool TDW_GradientPresetList::LoadFolder(const CDW_FilePath& folder) {
  FilePathList items;
  // A folder that cannot be listed counts as one without presets.
  if (!folder.ListFolder(items)) return true;
  for (int i = 0; i < items.GetCount(); ++i) {
    const CDW_FilePath* item = GetFilePathListItem(items, i);
    if (item == nullptr || !GradientPresetIsGradFile(*item)) continue;
    auto preset = std::make_unique<CDW_KoltGradientRecord>(0);
    if (preset->ReadFile(*item)) presets_.push_back(std::move(preset));
  }
  return true;
}

TDW_GradientPresetList* CreateGradientPresetList(std::int32_t key) {
  if (FindGradientPresetList(key) != nullptr) return nullptr;
  auto& lists = GradientPresetRegistry();
  lists.push_back(std::make_unique<TDW_GradientPresetList>(key));
  return lists.back().get();
}

TDW_GradientPresetList* FindGradientPresetList(std::int32_t key) {
  for (const auto& list : GradientPresetRegistry()) {
    if (list->GetKey() == key) return list.get();
  }
  return nullptr;
}

void ClearGradientPresetLists() { GradientPresetRegistry().clear(); }

std::string GradientPresetFileName(const std::string& name) {
  std::string stem = name;
  const auto dot = stem.rfind('.');
  // A leading dot is not a suffix: ".hidden" would otherwise become an empty stem.
  if (dot != std::string::npos && dot > 0) stem.erase(dot);
  // Both forms need the test. "a.b/c" cuts to the harmless stem "a", so only the full name shows
  // the slash; "..." cuts to "..", which only the stem test refuses.
  if (!IsSingleFileNameComponent(name) || !IsSingleFileNameComponent(stem)) return {};
  return stem + ".grad";
}

TDW_PresetSaveResult SaveGradientPreset(CDW_KoltGradientRecord& preset, const CDW_FilePath& folder) {
  const std::string fileName = GradientPresetFileName(preset.GetName().ToStdString());
  if (fileName.empty()) return TDW_PresetSaveResult::kBadName;
  CDW_FilePath path;
  if (!path.SetToFolderItem(fileName.c_str(), folder)) return TDW_PresetSaveResult::kWriteFailed;
  return preset.WriteFile(&path) ? TDW_PresetSaveResult::kSaved : TDW_PresetSaveResult::kWriteFailed;
}
