/*
 * Keeps lists of custom mat sizes in one registry, found by id, and stores the program's own list
 * in the preferences under numbered keys. Hooks registered during static initialization tie that
 * list to the settings: a load clears and refills it, a save writes it out. The list itself is
 * created on first request. The registry owns the lists and each list owns its entries, so
 * pointers handed out are good only until the entry is removed or the lists are destroyed.
 */
#include "workspace/commands/TDW_CustomMatSizeList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/CDW_PreferencesStore.h"
#include "framework/TDW_AppSettings.h"

namespace {

constexpr std::int32_t kCustomMatListOfProgram = 0;
// Missing entries in a row after which the stored count is taken as damaged.
constexpr int kCustomMatMaxGap = 256;

// A function-local static is built on first call, so the registry is ready even for code that runs
// during static initialization. Holding the lists by pointer keeps their addresses fixed when the
// vector grows.
std::vector<std::unique_ptr<TDW_CustomMatSizeList>>& CustomMatRegistry() {
  static std::vector<std::unique_ptr<TDW_CustomMatSizeList>> lists;
  return lists;
}

// "custom_mat_name_%d" and its siblings for entry i.
std::string CustomMatKey(const char* stem, int index) {
  char key[64];
  std::snprintf(key, sizeof key, "custom_mat_%s_%d", stem, index);
  return key;
}

struct CustomMatUnitText {
  std::int32_t unit;
  const char* text;
};
constexpr CustomMatUnitText kCustomMatUnitTexts[] = {
    {TDW_CustomMatSize::kUnitInch, "in"}, {TDW_CustomMatSize::kUnitCm, "cm"}, {TDW_CustomMatSize::kUnitMm, "mm"}};

// The list of the program joins the settings record's load and save. A load replaces what the list
// holds, so that loading the settings twice never doubles the entries.
void CustomMatLoadHook(const CDW_PreferencesStore& store) {
  TDW_CustomMatSizeList& list = GetCustomMatSizes();
  list.Clear();
  list.LoadPrefs(store);
}

void CustomMatSaveHook(CDW_PreferencesStore& store) { GetCustomMatSizes().SavePrefs(store); }

// The hooks are in place before the settings are first loaded at start.
const bool gCustomMatHooksInstalled = [] {
  TDW_SettingsListHooks hooks;
  hooks.load = CustomMatLoadHook;
  hooks.save = CustomMatSaveHook;
  SetCustomMatSizeSettingsHooks(hooks);
  return true;
}();

}  // namespace

// Stored sizes are thousandths of an inch whatever the entry's own unit: a width of 12000 gives 12
// in, 30.48 cm or 304.8 mm. An unknown unit returns false and leaves both outputs unset.
bool TDW_CustomMatSize::GetSizeIn(std::int32_t inUnit, double& outWidth, double& outHeight) const {
  double factor = 0;
  switch (inUnit) {
    case kUnitInch:
      factor = 1;
      break;
    case kUnitCm:
      factor = 2.54;
      break;
    case kUnitMm:
      factor = 25.4;
      break;
    default:
      return false;
  }
  outWidth = width / 1000.0 * factor;
  outHeight = height / 1000.0 * factor;
  return true;
}

TDW_CustomMatSize* TDW_CustomMatSizeList::At(int index) const {
  return index >= 0 && index < Count() ? entries_[static_cast<std::size_t>(index)].get() : nullptr;
}

TDW_CustomMatSize* TDW_CustomMatSizeList::FindByName(const char* name) const {
  if (name == nullptr || *name == '\0') return nullptr;
  // With duplicate names the earliest entry wins.
  for (const auto& entry : entries_)
    if (entry->name.EqualsText(name, false)) return entry.get();
  return nullptr;
}

TDW_CustomMatSize* TDW_CustomMatSizeList::FindBySizeAndName(const char* name, std::int32_t width,
                                                            std::int32_t height, int* index) const {
  for (int i = 0; i < Count(); ++i) {
    TDW_CustomMatSize* entry = entries_[static_cast<std::size_t>(i)].get();
    // A null name is compared as an empty one here, whereas FindByName rejects both. The index
    // output is written only on a match.
    if (entry->width != width || entry->height != height || !entry->name.EqualsText(name != nullptr ? name : "", false))
      continue;
    if (index != nullptr) *index = i;
    return entry;
  }
  return nullptr;
}

bool TDW_CustomMatSizeList::Append(TDW_CustomMatSize* entry) {
  if (entry == nullptr) return false;
  // The list takes ownership, so the caller must not delete the entry or append it twice.
  entries_.emplace_back(entry);
  return true;
}

bool TDW_CustomMatSizeList::Remove(TDW_CustomMatSize* entry) {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [entry](const std::unique_ptr<TDW_CustomMatSize>& e) { return e.get() == entry; });
  if (entry == nullptr || found == entries_.end()) return false;
  // Erasing also deletes the entry, and later entries move down one index.
  entries_.erase(found);
  return true;
}

void TDW_CustomMatSizeList::SavePrefs(CDW_PreferencesStore& store) const {
  store.SetInt("custom_mat_sz", Count());
  for (int i = 0; i < Count(); ++i) {
    const TDW_CustomMatSize& entry = *entries_[static_cast<std::size_t>(i)];
    store.SetString(CustomMatKey("name", i).c_str(), entry.name.GetText());
    for (const CustomMatUnitText& unit : kCustomMatUnitTexts)
      if (unit.unit == entry.unit) store.SetString(CustomMatKey("u", i).c_str(), unit.text);
    store.SetInt(CustomMatKey("w", i).c_str(), entry.width);
    store.SetInt(CustomMatKey("h", i).c_str(), entry.height);
  }
}

void TDW_CustomMatSizeList::LoadPrefs(const CDW_PreferencesStore& store) {
  std::int32_t count = 0;
  // Without a positive count nothing is read and the list stays as it was.
  if (!store.GetInt("custom_mat_sz", &count) || count <= 0) return;
  int missing = 0;
  for (int i = 0; i < count; ++i) {
    CDW_String name;
    // A hostile count stops at a long run of missing entries instead of walking billions of keys.
    if (!store.GetString(CustomMatKey("name", i).c_str(), name)) {
      // The run is counted afresh after each entry found: 256 misses in a row are tolerated, the
      // 257th ends the load.
      if (++missing > kCustomMatMaxGap) break;
      continue;
    }
    missing = 0;
    auto entry = std::make_unique<TDW_CustomMatSize>();
    entry->name = name;
    CDW_String unit;
    if (store.GetString(CustomMatKey("u", i).c_str(), unit))
      for (const CustomMatUnitText& known : kCustomMatUnitTexts)
        if (unit.EqualsText(known.text, true)) entry->unit = known.unit;
    store.GetInt(CustomMatKey("w", i).c_str(), &entry->width);
    store.GetInt(CustomMatKey("h", i).c_str(), &entry->height);
    // Entries are added behind those already held, which is why the load hook clears the list
    // first.
    entries_.push_back(std::move(entry));
  }
}

TDW_CustomMatSizeList* CreateCustomMatSizeList(std::int32_t id) {
  // Ids are unique: a second request for the same id gets null, not the existing list.
  if (FindCustomMatSizeList(id) != nullptr) return nullptr;
  CustomMatRegistry().push_back(std::make_unique<TDW_CustomMatSizeList>(id));
  return CustomMatRegistry().back().get();
}

TDW_CustomMatSizeList* FindCustomMatSizeList(std::int32_t id) {
  for (const auto& list : CustomMatRegistry())
    if (list->GetId() == id) return list.get();
  return nullptr;
}

// References from GetCustomMatSizes dangle after this; its next call makes a new, empty list.
void DestroyCustomMatSizeLists() { CustomMatRegistry().clear(); }

TDW_CustomMatSizeList& GetCustomMatSizes() {
  (void)gCustomMatHooksInstalled;
  TDW_CustomMatSizeList* list = FindCustomMatSizeList(kCustomMatListOfProgram);
  // Creation cannot return null here, because the lookup has just shown the id to be free.
  return list != nullptr ? *list : *CreateCustomMatSizeList(kCustomMatListOfProgram);
}
