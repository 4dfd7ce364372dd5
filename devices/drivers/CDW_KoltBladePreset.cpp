/*
 * Keeps blade presets (offset, overcut and kind) and the manager that owns them in a standard and
 * a user list, beside two built-in custom presets. Flag bits in a preset tell which of its values
 * count, as a length, an index or both, and reading, writing, copying and searching go by them.
 * The manager numbers its entries in one sequence: standard presets, the custom cut preset, then
 * user presets. The selection and the defaults are plain pointers to presets the manager holds, so
 * code that removes a preset has to move the selection off it first. Loading and saving concern
 * the user list, which is kept sorted by name.
 */
#include "devices/drivers/CDW_KoltBladePreset.h"

#include <algorithm>
#include <cstring>

#include "base/CDW_FilePath.h"
#include "base/CDW_PreferencesStore.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "devices/drivers/PresetFiles.h"

namespace {

using kolt_presets::Clamp;

// The attribute's integer when present.
bool ReadBladeInt(const CDW_XmlAttributes& attributes, const char* key, std::int32_t& out) {
  // When the attribute is missing, out keeps its earlier value and the caller leaves the matching
  // flag unset.
  CDW_XmlNode value;
  if (!attributes.Get(key, value)) return false;
  out = value.GetInt(0);
  return true;
}

// Any other kind gives null: WriteXml turns that into an empty type, SavePrefs leaves the key
// unwritten.
const char* BladeKindText(std::int32_t kind) {
  return kind == CDW_KoltBladePreset::kKindCut ? "cut"
                                               : (kind == CDW_KoltBladePreset::kKindDraw ? "draw" : nullptr);
}

// Limits the four values whether or not their flags are set; a negative offset such as -5 becomes
// 0.
void ClampBladeValues(CDW_KoltBladePreset& preset) {
  preset.bladeOffset = Clamp(preset.bladeOffset, 0, kolt_presets::kMaxLength);
  preset.overcut = Clamp(preset.overcut, 0, kolt_presets::kMaxLength);
  preset.bladeOffsetIndex = Clamp(preset.bladeOffsetIndex, 0, kolt_presets::kMaxIndex);
  preset.overcutIndex = Clamp(preset.overcutIndex, 0, kolt_presets::kMaxIndex);
}

// Whether the candidate has the query's kind, offset and overcut (length first, then index).
bool BladeValuesMatch(const CDW_KoltBladePreset& candidate, const CDW_KoltBladePreset& query) {
  using P = CDW_KoltBladePreset;
  if (candidate.kind != query.kind) return false;
  // The query's flags alone decide what is compared. A query flagged with both length 25 and index
  // 3 is matched on 25, and the index is ignored; with neither flag the offset does not matter.
  if (query.Has(P::kHasOffset)) {
    if (candidate.bladeOffset != query.bladeOffset) return false;
  } else if (query.Has(P::kHasOffsetIndex) && candidate.bladeOffsetIndex != query.bladeOffsetIndex) {
    return false;
  }
  if (query.Has(P::kHasOvercut)) {
    if (candidate.overcut != query.overcut) return false;
  } else if (query.Has(P::kHasOvercutIndex) && candidate.overcutIndex != query.overcutIndex) {
    return false;
  }
  return true;
}

}  // namespace

// The bits decide where the two numbers go. With kHasOffsetIndex and kHasOvercut, the values 3 and
// 10 become offset index 3 and overcut length 10. Without an index bit a number is taken as a
// length, even if its length bit is not set either. Nothing is clamped here.
CDW_KoltBladePreset::CDW_KoltBladePreset(const char* presetName, std::int32_t first, std::int32_t second,
                                         std::int32_t bits, std::int32_t presetKind)
    : presentFields(bits), offeredFields(bits), name(presetName ? presetName : ""), kind(presetKind) {
  if (bits & kHasOffsetIndex)
    bladeOffsetIndex = first;
  else
    bladeOffset = first;
  if (bits & kHasOvercutIndex)
    overcutIndex = second;
  else
    overcut = second;
}

// offeredFields is not copied, so the target goes on offering the fields it was made with.
CDW_KoltBladePreset& CDW_KoltBladePreset::Assign(const CDW_KoltBladePreset& other) {
  CopyValues(other, true);
  return *this;
}

// The flags are replaced as a whole, but a value is copied only if the source has it. The other
// members keep old numbers, so check Has before reading one. Without identity, the target keeps
// its name, kind and standard mark, which lets a custom preset take over the values of another.
void CDW_KoltBladePreset::CopyValues(const CDW_KoltBladePreset& other, bool withIdentity) {
  presentFields = other.presentFields;
  if (other.Has(kHasOffset)) bladeOffset = other.bladeOffset;
  if (other.Has(kHasOffsetIndex)) bladeOffsetIndex = other.bladeOffsetIndex;
  if (other.Has(kHasOvercut)) overcut = other.overcut;
  if (other.Has(kHasOvercutIndex)) overcutIndex = other.overcutIndex;
  if (withIdentity) {
    isStandard = other.isStandard;
    name = other.name;
    kind = other.kind;
  }
}

// Here the flags of this preset decide, not those of the query, and a length and an index are both
// compared when both are flagged. The name must agree in case too; the kind is not compared. A
// preset without flags matches by name alone.
bool CDW_KoltBladePreset::Matches(const CDW_KoltBladePreset& query) const {
  if (Has(kHasOffset) && bladeOffset != query.bladeOffset) return false;
  if (Has(kHasOffsetIndex) && bladeOffsetIndex != query.bladeOffsetIndex) return false;
  if (Has(kHasOvercut) && overcut != query.overcut) return false;
  if (Has(kHasOvercutIndex) && overcutIndex != query.overcutIndex) return false;
  return name == query.name;
}

bool CDW_KoltBladePreset::ReadXml(const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return false;
  // The flags are rebuilt from the attributes found, so a field missing in the element ends up
  // unflagged even if it was set before.
  presentFields = 0;
  CDW_XmlNode text;
  if (attributes.Get("name", text)) name = text.GetTextString();
  if (ReadBladeInt(attributes, "bo", bladeOffset)) presentFields |= kHasOffset;
  if (ReadBladeInt(attributes, "boi", bladeOffsetIndex)) presentFields |= kHasOffsetIndex;
  if (ReadBladeInt(attributes, "ov", overcut)) presentFields |= kHasOvercut;
  if (ReadBladeInt(attributes, "ovi", overcutIndex)) presentFields |= kHasOvercutIndex;
  CDW_XmlNode type;
  // A missing or unknown type leaves the kind as it was.
  if (attributes.Get("type", type)) {
    const std::string value = type.GetTextString();
    if (value == "cut")
      kind = kKindCut;
    else if (value == "draw")
      kind = kKindDraw;
  }
  ClampBladeValues(*this);
  return true;
}

void CDW_KoltBladePreset::WriteXml(CDW_XmlWriter& writer) const {
  writer.WriteRaw("<preset");
  kolt_presets::WriteTextAttribute(writer, "name", name.c_str());
  // Unflagged fields are left out, so that ReadXml restores the same set of flags.
  if (Has(kHasOffset)) kolt_presets::WriteIntAttribute(writer, "bo", bladeOffset);
  if (Has(kHasOffsetIndex)) kolt_presets::WriteIntAttribute(writer, "boi", bladeOffsetIndex);
  if (Has(kHasOvercut)) kolt_presets::WriteIntAttribute(writer, "ov", overcut);
  if (Has(kHasOvercutIndex)) kolt_presets::WriteIntAttribute(writer, "ovi", overcutIndex);
  const char* type = BladeKindText(kind);
  writer.WriteRaw(" type=\"").WriteRaw(type ? type : "").WriteRaw("\" />\n");
}

// Stores the name, the offset length and the kind. Overcut, indexes and flags are not stored, and
// LoadPrefs leaves those members untouched.
void CDW_KoltBladePreset::SavePrefs(CDW_PreferencesStore& prefs, const char* prefix) const {
  prefs.SetString(kolt_presets::PrefsKey(prefix, "_name").c_str(), name.c_str());
  prefs.SetInt(kolt_presets::PrefsKey(prefix, "_offset").c_str(), bladeOffset);
  if (const char* type = BladeKindText(kind))
    prefs.SetString(kolt_presets::PrefsKey(prefix, "_type").c_str(), type);
}

void CDW_KoltBladePreset::LoadPrefs(const CDW_PreferencesStore& prefs, const char* prefix) {
  char buffer[256];
  if (prefs.GetText(kolt_presets::PrefsKey(prefix, "_name").c_str(), buffer, sizeof buffer)) name = buffer;
  // Read into a local first, so the member receives a clamped value, or keeps its own when the key
  // is missing.
  std::int32_t offset = 0;
  if (prefs.GetInt(kolt_presets::PrefsKey(prefix, "_offset").c_str(), &offset)) {
    bladeOffset = Clamp(offset, 0, kolt_presets::kMaxLength);
  }
  if (prefs.GetText(kolt_presets::PrefsKey(prefix, "_type").c_str(), buffer, sizeof buffer)) {
    if (std::strcmp(buffer, "cut") == 0)
      kind = kKindCut;
    else if (std::strcmp(buffer, "draw") == 0)
      kind = kKindDraw;
  }
}

// ---------------------------------------------------------------------------------------------

CDW_KoltBladePresetManager::CDW_KoltBladePresetManager()
    : selected_(&customCut_),
      customCut_("< Custom Cut Preset >", 0, 0, 0, CDW_KoltBladePreset::kKindCut),
      customDraw_("< Custom Draw Preset >", 0, 0, 0, CDW_KoltBladePreset::kKindDraw) {}

CDW_KoltBladePresetManager::~CDW_KoltBladePresetManager() {
  // Without the hook, Clear deletes the presets without calling back into other code while the
  // manager is being destroyed.
  deletedHook_ = nullptr;
  Clear();
}

// Empties both lists, the standard one included. The pointers are reset and the presets moved to a
// local list before the hook runs, so the hook finds a manager that is already empty, while the
// preset it is handed lives until this method returns. The custom presets keep their values.
CDW_KoltBladePreset* CDW_KoltBladePresetManager::Clear() {
  selected_ = &customCut_;
  defaultCut_ = nullptr;
  defaultDraw_ = nullptr;
  PresetList doomed;
  doomed.swap(standard_);
  for (auto& preset : user_) doomed.push_back(std::move(preset));
  user_.clear();
  if (deletedHook_) {
    for (const auto& preset : doomed) deletedHook_(preset.get());
  }
  return &customCut_;
}

bool CDW_KoltBladePresetManager::Load(const CDW_FilePath& path, bool clearFirst) {
  // Tested before Clear, so a missing file leaves the present lists intact.
  if (!path.Exists()) return false;
  if (clearFirst) Clear();
  const bool found = kolt_presets::ReadPresetList(path, "blade_presets", name, [&](const CDW_XmlNode& element) {
    auto preset = std::make_unique<CDW_KoltBladePreset>();
    // An element that cannot be read is skipped, and the rest of the list still loads.
    if (!preset->ReadXml(element)) return;
    preset->isStandard = false;
    user_.push_back(std::move(preset));
  });
  // The presets were appended in file order; InsertUser's binary search needs the list sorted.
  kolt_presets::SortUserPresets(user_);
  return found;
}

bool CDW_KoltBladePresetManager::Save(const CDW_FilePath& path, bool force) {
  // An unchanged list counts as saved, and the file is not touched.
  if (!force && !changed_) return true;
  return kolt_presets::WritePresetList(path, "blade_presets", name, [&](CDW_XmlWriter& writer) {
    for (const auto& preset : user_) preset->WriteXml(writer);
  });
}

// Takes ownership of the pointer, so the caller must not delete it. The first preset of each kind
// becomes that kind's default: adding cut A, draw B and cut C leaves A and B as defaults.
bool CDW_KoltBladePresetManager::AddStandard(CDW_KoltBladePreset* preset, bool select) {
  if (!preset) return false;
  preset->isStandard = true;
  standard_.emplace_back(preset);
  if (select) selected_ = preset;
  if (!defaultCut_ && preset->kind == CDW_KoltBladePreset::kKindCut) defaultCut_ = preset;
  if (!defaultDraw_ && preset->kind == CDW_KoltBladePreset::kKindDraw) defaultDraw_ = preset;
  return true;
}

// Takes ownership as AddStandard does, but leaves the selection and the defaults alone.
bool CDW_KoltBladePresetManager::AddUser(CDW_KoltBladePreset* preset) {
  if (!preset) return false;
  preset->isStandard = false;
  InsertUser(std::unique_ptr<CDW_KoltBladePreset>(preset));
  return true;
}

void CDW_KoltBladePresetManager::InsertUser(std::unique_ptr<CDW_KoltBladePreset> preset) {
  // The list is in descending order, so "compares below the new name" holds for a tail of it: a
  // binary search finds the same place as a walk from the front.
  const auto place = std::partition_point(user_.begin(), user_.end(), [&](const auto& existing) {
    return kolt_presets::CompareNoCase(existing->name, preset->name) >= 0;
  });
  // A name equal to an existing one goes after it: inserting "Paper" into "Vinyl", "Paper", "Foil"
  // puts it at index 2.
  user_.insert(place, std::move(preset));
}

// The index must be valid. If the selected preset goes, its values move into the custom preset of
// its kind, which becomes the selection, so the user keeps the same numbers.
void CDW_KoltBladePresetManager::DeleteUserAt(std::size_t index) {
  CDW_KoltBladePreset* preset = user_[index].get();
  if (selected_ == preset) {
    CDW_KoltBladePreset* custom = preset->kind == CDW_KoltBladePreset::kKindDraw ? &customDraw_ : &customCut_;
    custom->CopyValues(*preset, false);
    selected_ = custom;
  }
  // Held here so that the hook sees the list without the preset while the object is still alive.
  std::unique_ptr<CDW_KoltBladePreset> doomed = std::move(user_[index]);
  user_.erase(user_.begin() + static_cast<std::ptrdiff_t>(index));
  if (deletedHook_) deletedHook_(doomed.get());
}

// Finds the preset by address. One that is not in the user list is ignored, and the answer is true
// all the same.
bool CDW_KoltBladePresetManager::RemoveUser(CDW_KoltBladePreset* preset) {
  const int index = IndexIn(user_, preset);
  if (index >= 0) DeleteUserAt(static_cast<std::size_t>(index));
  return true;
}

bool CDW_KoltBladePresetManager::RemoveUserAt(int index) {
  // The index counts within the user list, not in the combined sequence, and DeleteUserAt does not
  // check it.
  if (index < 0 || index >= GetUserCount()) return false;
  DeleteUserAt(static_cast<std::size_t>(index));
  return true;
}

// Compares addresses, so a different preset with equal values is not found.
int CDW_KoltBladePresetManager::IndexIn(const PresetList& list, const CDW_KoltBladePreset* preset) {
  if (!preset) return -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == preset) return static_cast<int>(i);
  }
  return -1;
}

// With 3 standard and 2 user presets, positions 0 to 2 are standard, 3 is the custom cut preset,
// and 4 and 5 are user presets: position 5 becomes user index 5 - 3 - 1 = 1. Negative positions
// and those past the end give null through the range checks of the two getters.
CDW_KoltBladePreset* CDW_KoltBladePresetManager::GetAt(int position) const {
  const int n = GetStandardCount();
  if (position == n) return const_cast<CDW_KoltBladePreset*>(&customCut_);
  if (position < n) return GetStandardAt(position);
  return GetUserAt(position - n - 1);
}

CDW_KoltBladePreset* CDW_KoltBladePresetManager::GetStandardAt(int index) const {
  return index >= 0 && index < GetStandardCount() ? standard_[static_cast<std::size_t>(index)].get()
                                                  : nullptr;
}

CDW_KoltBladePreset* CDW_KoltBladePresetManager::GetUserAt(int index) const {
  return index >= 0 && index < GetUserCount() ? user_[static_cast<std::size_t>(index)].get() : nullptr;
}

// The inverse of GetAt, so the two must change together; -1 means the preset has no position.
int CDW_KoltBladePresetManager::IndexOf(const CDW_KoltBladePreset* preset) const {
  if (!preset) return -1;
  if (preset == &customCut_) return GetStandardCount();
  const int standard = IndexIn(standard_, preset);
  if (standard >= 0) return standard;
  const int user = IndexIn(user_, preset);
  return user >= 0 ? GetStandardCountPlusOne() + user : -1;
}

// Standard presets are searched first, so one of them wins over a user preset with the same
// values.
CDW_KoltBladePreset* CDW_KoltBladePresetManager::FindByValues(const CDW_KoltBladePreset* query,
                                                              int* outPosition) const {
  if (CDW_KoltBladePreset* found = FindStandardByValues(query, outPosition)) return found;
  return FindUserByValues(query, outPosition);
}

CDW_KoltBladePreset* CDW_KoltBladePresetManager::FindStandardByValues(const CDW_KoltBladePreset* query,
                                                                      int* outPosition) const {
  // A query without flags would match the first preset of its kind, so it finds nothing instead.
  if (!query || query->presentFields == 0) return nullptr;
  for (std::size_t i = 0; i < standard_.size(); ++i) {
    if (!BladeValuesMatch(*standard_[i], *query)) continue;
    if (outPosition) *outPosition = static_cast<int>(i);
    return standard_[i].get();
  }
  return nullptr;
}

CDW_KoltBladePreset* CDW_KoltBladePresetManager::FindUserByValues(const CDW_KoltBladePreset* query,
                                                                  int* outPosition) const {
  // Refuses an empty query as the standard search does; outPosition is written only on a match and
  // counts in the combined sequence.
  if (!query || query->presentFields == 0) return nullptr;
  for (std::size_t i = 0; i < user_.size(); ++i) {
    if (!BladeValuesMatch(*user_[i], *query)) continue;
    if (outPosition) *outPosition = GetStandardCountPlusOne() + static_cast<int>(i);
    return user_[i].get();
  }
  return nullptr;
}

CDW_KoltBladePreset* CDW_KoltBladePresetManager::GetSelected(int* outPosition) const {
  const int position = IndexOf(selected_);
  // A selection without a position is reported as null, and outPosition stays unwritten.
  if (position < 0) return nullptr;
  if (outPosition) *outPosition = position;
  return selected_;
}

// A preset that is not found still has its kind read to choose the fallback, so the pointer must
// be null or refer to a live object.
void CDW_KoltBladePresetManager::Select(CDW_KoltBladePreset* preset) {
  if (preset && IndexOf(preset) >= 0)
    selected_ = preset;
  else if (preset && preset->kind == CDW_KoltBladePreset::kKindDraw)
    selected_ = defaultDraw_;
  else
    selected_ = &customCut_;
}

// Takes a combined position; one that is negative or past the end selects the custom cut preset,
// so the result is not null.
CDW_KoltBladePreset* CDW_KoltBladePresetManager::SelectAt(int position) {
  CDW_KoltBladePreset* preset = position < 0 ? nullptr : GetAt(position);
  selected_ = preset ? preset : &customCut_;
  return selected_;
}

// Falls back to the custom cut preset when no standard cut preset was added; with 2 standard draw
// presets alone, the position is then 2.
CDW_KoltBladePreset* CDW_KoltBladePresetManager::GetDefaultCutPreset(int* outPosition) {
  CDW_KoltBladePreset* preset = defaultCut_ ? defaultCut_ : &customCut_;
  if (outPosition) *outPosition = IndexOf(preset);
  return preset;
}

CDW_KoltBladePreset* CDW_KoltBladePresetManager::GetDefaultDrawPreset(int* outPosition) {
  CDW_KoltBladePreset* preset = defaultDraw_ ? defaultDraw_ : &customDraw_;
  if (outPosition) *outPosition = IndexOf(preset);
  return preset;
}

CDW_KoltBladePreset* CDW_KoltBladePresetManager::FindStandardByName(const char* presetName,
                                                                    int* outPosition) {
  // Comparing a std::string with a null pointer is undefined, so null is turned away first.
  if (!presetName) return nullptr;
  for (std::size_t i = 0; i < standard_.size(); ++i) {
    // The comparison is case-sensitive, unlike the one in FindUserByName.
    if (standard_[i]->name != presetName) continue;
    if (outPosition) *outPosition = static_cast<int>(i);
    return standard_[i].get();
  }
  if (customCut_.name == presetName) {
    if (outPosition) *outPosition = GetStandardCount();
    return &customCut_;
  }
  if (customDraw_.name == presetName) {
    if (outPosition) *outPosition = GetStandardCountPlusOne();
    return &customDraw_;
  }
  return nullptr;
}

CDW_KoltBladePreset* CDW_KoltBladePresetManager::FindUserByName(const char* presetName,
                                                                int* outPosition) const {
  if (!presetName) return nullptr;
  for (std::size_t i = 0; i < user_.size(); ++i) {
    // Ignores case, like the comparison that places new user presets, and the first match in list
    // order is returned.
    if (kolt_presets::CompareNoCase(user_[i]->name, presetName) != 0) continue;
    if (outPosition) *outPosition = GetStandardCountPlusOne() + static_cast<int>(i);
    return user_[i].get();
  }
  return nullptr;
}
