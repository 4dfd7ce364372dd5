/*
 * Keeps registered lists of cutter families, each found by its id, and stores the configured list
 * in the preferences. Lists hold plain pointers, so one family can be a member of several lists at
 * once; loading looks families up in the default list and puts those same objects into the list
 * being loaded. The default list must therefore be created and filled before anything is loaded.
 * Every change of a list's current cutter passes through one setter, which for the configured list
 * also moves the process-wide current cutter that drivers read.
 */
#include "framework/TDW_CutterList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "base/CDW_FilePath.h"
#include "base/CDW_PreferencesStore.h"
#include "base/CDW_String.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/InstallerFiles.h"
#include "framework/TDW_AppData.h"
#include "framework/TDW_AppSettings.h"

namespace {

// The registry owns its lists through unique_ptr, so a list pointer handed out earlier stays valid
// when the vector grows.
std::vector<std::unique_ptr<TDW_CutterList>>& CutterListRegistry() {
  static std::vector<std::unique_ptr<TDW_CutterList>> lists;
  return lists;
}

TDW_DefaultCuttersHook gCutterListDefaultsHook = nullptr;

// Key names are formatted into a buffer of this size.
constexpr std::size_t kCutterListKeySize = 256;

// The format must take exactly one int: "cutter%d_company" with index 2 gives "cutter2_company".
std::string CutterListKey(const char* format, int index) {
  char key[kCutterListKeySize];
  std::snprintf(key, sizeof key, format, index);
  return key;
}

std::string CutterDisplayName(CDW_KoltCutter* cutter) {
  CDW_String name;
  cutter->GetCompanyName(name);
  return name.GetText();
}

// Only the letters A to Z are folded; other bytes compare by their unsigned value. When one name
// is the start of the other, the shorter sorts first: "AB" against "abc" matches for two
// characters, then gives -1.
int CompareCutterNamesNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Returns the default list's own object, not a copy, or null when that list does not exist or has
// no such company.
CDW_KoltCutter* FindDefaultCutter(const char* company) {
  TDW_CutterList* defaults = FindCutterList(kDefaultCutterList);
  return defaults ? defaults->FindByCompany(company) : nullptr;
}

// The program's folder record, or one filled from the folder places when none is registered.
bool CutterListAppFolder(TDW_AppFolder index, CDW_FilePath& out) {
  // A registered record counts only if its path for this folder is filled in; otherwise the path
  // is worked out afresh below.
  if (const TDW_AppData* record = GetCurrentAppData(); record && !record->paths[index].GetPosixText().empty()) {
    out = record->paths[index];
    return true;
  }
  TDW_AppData places;
  FillAppDataPaths(places);
  if (places.paths[index].GetPosixText().empty()) return false;
  out = places.paths[index];
  return true;
}

void LoadCutterListSettings(const CDW_PreferencesStore& store) {
  if (TDW_CutterList* list = FindCutterList(kConfiguredCutterList)) list->LoadFromPreferences(store);
}

void SaveCutterListSettings(CDW_PreferencesStore& store) {
  if (TDW_CutterList* list = FindCutterList(kConfiguredCutterList)) {
    // Writes the cutters' own prefs files first. Their result is not passed on, so the list still
    // reaches the store if a file could not be written.
    list->SaveCutterPrefs();
    list->SaveToPreferences(store);
  }
}

}  // namespace

TDW_CutterList::~TDW_CutterList() {
  // Resets the process-wide cutter only if it is still this list's current one. The member
  // families are not deleted here.
  if (id_ == kConfiguredCutterList && current_ && GetCurrentCutter() == current_) SetCurrentCutter(nullptr);
}

void TDW_CutterList::SetCurrentMember(CDW_KoltCutter* cutter) {
  current_ = cutter;
  // Drivers read the process-wide current cutter; it follows the configured list.
  if (id_ == kConfiguredCutterList) SetCurrentCutter(cutter);
}

bool TDW_CutterList::Contains(const CDW_KoltCutter* cutter) const {
  return cutter && std::find(cutters_.begin(), cutters_.end(), cutter) != cutters_.end();
}

CDW_KoltCutter* TDW_CutterList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return cutters_[static_cast<std::size_t>(index)];
}

bool TDW_CutterList::Clear(bool deleteCutters) {
  // The current cutter is dropped before anything is deleted, so neither this list nor, for the
  // configured list, the drivers are left pointing at a destroyed family.
  SetCurrentMember(nullptr);
  std::vector<CDW_KoltCutter*> members;
  members.swap(cutters_);
  if (deleteCutters) {
    for (CDW_KoltCutter* cutter : members) {
      // No other list may keep a pointer to a destroyed family.
      for (auto& list : CutterListRegistry())
        if (list.get() != this) list->Forget(cutter);
      // Covers a process-wide current cutter that was not set through any list's current member.
      if (GetCurrentCutter() == cutter) SetCurrentCutter(nullptr);
      delete cutter;
    }
  }
  return true;
}

// Drops the pointer without deleting the family and, unlike Remove, chooses no new current cutter.
void TDW_CutterList::Forget(const CDW_KoltCutter* cutter) {
  auto it = std::find(cutters_.begin(), cutters_.end(), cutter);
  if (it == cutters_.end()) return;
  if (current_ == cutter) SetCurrentMember(nullptr);
  cutters_.erase(it);
}

bool TDW_CutterList::SetCurrent(CDW_KoltCutter* cutter) {
  // Null is accepted and means no current cutter; a family outside the list is refused.
  if (cutter && !Contains(cutter)) return false;
  SetCurrentMember(cutter);
  return true;
}

void TDW_CutterList::InsertSorted(CDW_KoltCutter* cutter) {
  if (!cutter) return;
  const std::string name = CutterDisplayName(cutter);
  // Finds the first member that sorts strictly after the new name, so equal names keep their order
  // of insertion: "ALPHA" added to "Alpha", "Beta" goes between them.
  auto at = std::find_if(cutters_.begin(), cutters_.end(), [&](CDW_KoltCutter* member) {
    return CompareCutterNamesNoCase(CutterDisplayName(member), name) > 0;
  });
  cutters_.insert(at, cutter);
}

bool TDW_CutterList::Add(CDW_KoltCutter* cutter) {
  if (!cutter || Contains(cutter)) return false;
  InsertSorted(cutter);
  return true;
}

bool TDW_CutterList::Remove(CDW_KoltCutter* cutter, bool deleteIt) {
  auto it = std::find(cutters_.begin(), cutters_.end(), cutter);
  if (!cutter || it == cutters_.end()) return false;
  if (current_ == cutter) SetCurrentMember(nullptr);
  cutters_.erase(it);
  if (deleteIt) {
    for (auto& list : CutterListRegistry())
      if (list.get() != this) list->Forget(cutter);
    delete cutter;
  }
  // The list is sorted, so the first remaining name becomes current, or none when the list is now
  // empty.
  SetCurrentMember(cutters_.empty() ? nullptr : cutters_.front());
  return true;
}

CDW_KoltCutter* TDW_CutterList::FindByCompany(const char* name) const {
  if (!name) return nullptr;
  // The match is exact, including case, unlike the comparison used for sorting.
  for (CDW_KoltCutter* cutter : cutters_)
    if (std::strcmp(cutter->companyName.c_str(), name) == 0) return cutter;
  return nullptr;
}

bool TDW_CutterList::LoadPresets(const CDW_FilePath& folder) {
  for (CDW_KoltCutter* cutter : cutters_) cutter->LoadPresets(folder, true);
  return true;
}

bool TDW_CutterList::SavePresets(const CDW_FilePath& folder) {
  for (CDW_KoltCutter* cutter : cutters_) cutter->SavePresets(folder, true);
  return true;
}

bool TDW_CutterList::SaveCutterPrefs() {
  CDW_FilePath folder;
  // An empty list succeeds without creating the folder.
  if (cutters_.empty()) return true;
  if (!GetCutterPrefsFolder(folder)) return false;
  std::error_code error;
  // The error is not examined here; if the folder cannot be made, the result of the writes below
  // decides.
  std::filesystem::create_directories(folder.GetPosixText(), error);
  return SaveCutterPrefs(folder);
}

bool TDW_CutterList::SaveCutterPrefs(const CDW_FilePath& folder) {
  bool written = true;
  // SavePrefs stands before the && so that the remaining cutters are still written after one
  // fails.
  for (CDW_KoltCutter* cutter : cutters_) written = cutter->SavePrefs(folder) && written;
  return written;
}

bool TDW_CutterList::SaveToPreferences(CDW_PreferencesStore& store) const {
  // Two members give total_cutters = 2 and the keys of cutter0 and cutter1, numbered in list
  // order.
  store.SetInt("total_cutters", GetCount());
  for (int i = 0; i < GetCount(); ++i) {
    CDW_KoltCutter* cutter = cutters_[static_cast<std::size_t>(i)];
    // The family's own name of its model is what reading selects by, so that every chosen model
    // comes back; the maker registry's text stands in for a model the family does not list.
    CDW_String company, model;
    cutter->GetModelName(model);
    if (model.IsEmpty()) GetMakerAndModelName(cutter, company, model);
    store.SetString(CutterListKey("cutter%d_company", i).c_str(), cutter->companyName.c_str());
    store.SetString(CutterListKey("cutter%d_model", i).c_str(), model.c_str());
  }
  if (current_) store.SetString("cutter_current", current_->companyName.c_str());
  return true;
}

bool TDW_CutterList::LoadFromPreferences(const CDW_PreferencesStore& store) {
  std::int32_t total = 0;
  store.GetInt("total_cutters", &total);
  // The entries are written without gaps: the first missing one ends them, so a damaged count
  // never walks a long run of absent keys.
  for (std::int32_t i = 0; i < total; ++i) {
    CDW_String company;
    if (!store.GetString(CutterListKey("cutter%d_company", i).c_str(), company)) break;
    CDW_KoltCutter* cutter = FindDefaultCutter(company.c_str());
    // An unknown company or one already in the list is skipped, while a missing key ends the loop.
    if (!cutter || Contains(cutter)) continue;
    InsertSorted(cutter);
    // The model comes back with the list; the cutter's own prefs file, when there is one, is
    // applied over it when the cutter becomes current.
    CDW_String model;
    if (store.GetString(CutterListKey("cutter%d_model", i).c_str(), model) && !model.IsEmpty())
      cutter->SelectModelByName(model.c_str());
  }
  CDW_String current;
  if (!store.GetString("cutter_current", current)) return true;
  // The name is looked up in this list, so a current cutter whose entry was skipped above leaves
  // no current cutter.
  SetCurrentMember(FindByCompany(current.c_str()));
  return true;
}

// Takes in a cutter file once: the file is deleted after reading, whether or not it could be
// parsed. False means it was missing or unreadable.
bool TDW_CutterList::LoadFile(const CDW_FilePath& path) {
  if (!path.Exists()) return false;
  CDW_FilePath file(path);
  CDW_XmlReader reader;
  CDW_XmlNode root;
  CDW_XmlNodeList children;
  if (!reader.LoadFile(path) || !reader.GetRoot(root) || !root.GetChildren(children)) {
    file.DeleteFile(false);
    return false;
  }
  for (int i = 0; i < children.GetCount(); ++i) {
    CDW_XmlNode child;
    CDW_String name;
    if (!children.GetAt(i, child) || !child.GetName(name) || !name.EqualsText("cutters", true)) continue;
    CDW_XmlNodeList entries;
    if (child.GetChildren(entries)) {
      for (int j = 0; j < entries.GetCount(); ++j) {
        CDW_XmlNode entry, company;
        CDW_String entryName;
        CDW_XmlAttributes attributes;
        if (!entries.GetAt(j, entry) || !entry.GetName(entryName) || !entryName.EqualsText("cutter", true)) continue;
        if (!entry.GetAttributes(attributes) || !attributes.Get("company", company)) continue;
        CDW_KoltCutter* cutter = FindDefaultCutter(company.GetTextString().c_str());
        if (!cutter) continue;
        if (!Contains(cutter)) InsertSorted(cutter);
        // Runs for every recognised entry, even one already in the list, so the last recognised
        // entry in the file ends up current.
        SetCurrentMember(cutter);
      }
    }
    // Only the first "cutters" element is read.
    break;
  }
  file.DeleteFile(false);
  return true;
}

TDW_CutterList* CreateCutterList(std::int32_t id) {
  // An id can be registered once; a second request gets null, not the existing list.
  if (FindCutterList(id)) return nullptr;
  CutterListRegistry().push_back(std::make_unique<TDW_CutterList>(id));
  return CutterListRegistry().back().get();
}

TDW_CutterList* FindCutterList(std::int32_t id) {
  for (auto& list : CutterListRegistry())
    if (list->GetId() == id) return list.get();
  return nullptr;
}

void DeleteCutterLists() {
  // Clearing first resets the current cutters while all lists still exist. The families are not
  // deleted, but list pointers obtained earlier become invalid.
  for (auto& list : CutterListRegistry()) list->Clear(false);
  CutterListRegistry().clear();
}

void SetDefaultCuttersHook(TDW_DefaultCuttersHook hook) { gCutterListDefaultsHook = hook; }

void AddDefaultCutters(TDW_CutterList* list) {
  // Does nothing until a hook has been set, which leaves the list as it was.
  if (list && gCutterListDefaultsHook) gCutterListDefaultsHook(*list, GetInstallerKind());
}

bool GetCutterPrefsFolder(CDW_FilePath& out) { return CutterListAppFolder(kAppFolderPrefs, out); }

bool GetCutterPresetsFolder(CDW_FilePath& out) { return CutterListAppFolder(kAppFolderPresets, out); }

bool GetEngravePresetsFolder(CDW_FilePath& out) { return CutterListAppFolder(kAppFolderEngravePresets, out); }

// Has to run before the settings are loaded or saved for the configured list to take part.
void RegisterCutterListSettings() {
  TDW_SettingsListHooks hooks;
  hooks.load = LoadCutterListSettings;
  hooks.save = SaveCutterListSettings;
  SetCutterSettingsHooks(hooks);
}
