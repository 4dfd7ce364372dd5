/*
 * Holds cutting-material presets and the manager that owns, filters, searches and selects them. A
 * preset is a set of values plus presentFields, whose bits say which optional values count; two
 * tables tie attribute, bit, field and range together for the code that reads, writes, compares
 * and copies them. The manager keeps owning lists of standard and user presets and, beside them,
 * visible lists of borrowed pointers that lookups and positions use. Load, AddStandard and AddUser
 * change just the owning lists, so FilterByToolKind has to run afterwards before new presets can
 * be found or selected. When nothing else fits, the selection falls back to the built-in custom
 * preset.
 */
#include "devices/drivers/CDW_KoltCutMaterialPreset.h"

#include <algorithm>
#include <cstring>

#include "base/CDW_FilePath.h"
#include "base/CDW_PreferencesStore.h"
#include "base/CDW_String.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "devices/drivers/CDW_KoltBladePreset.h"
#include "devices/drivers/PresetFiles.h"

namespace {

using Material = CDW_KoltCutMaterialPreset;

// An optional integer field: its attribute, bit and the range values read from outside keep.
struct MaterialIntField {
  const char* attribute;
  std::int32_t bit;
  // A pointer to member lets one table row serve any preset object, as in preset.*entry.field.
  std::int32_t Material::*field;
  std::int32_t low;
  std::int32_t high;
};

// Speed, pressure and the three extra speeds share this one upper limit.
constexpr std::int32_t kMaxSpeed = kolt_presets::kMaxSpeedOrForce;
constexpr std::int32_t kMaxLength = kolt_presets::kMaxLength;
constexpr std::int32_t kMaxIndex = kolt_presets::kMaxIndex;

// Speed and pressure come first and the holder and abt sit between them and these (see WriteXml).
constexpr MaterialIntField kMaterialSpeedPressure[] = {
    {"speed", Material::kHasSpeed, &Material::speed, 0, kMaxSpeed},
    {"pressure", Material::kHasPressure, &Material::pressure, 0, kMaxSpeed},
};
// In the file's attribute order; abt is written between mc and szd.
constexpr MaterialIntField kMaterialOptional[] = {
    {"bo", Material::kHasOffset, &Material::bladeOffset, 0, kMaxLength},
    {"boi", Material::kHasOffsetIndex, &Material::bladeOffsetIndex, 0, kMaxIndex},
    {"ov", Material::kHasOvercut, &Material::overcut, 0, kMaxLength},
    {"ovi", Material::kHasOvercutIndex, &Material::overcutIndex, 0, kMaxIndex},
    {"qi", Material::kHasQuality, &Material::qualityIndex, 0, kMaxIndex},
    {"mc", Material::kHasPasses, &Material::passes, kolt_presets::kMinPasses, kolt_presets::kMaxPasses},
    {"szd", Material::kHasStartDepth, &Material::startDepth, 0, kMaxIndex},
    {"ezd", Material::kHasEndDepth, &Material::endDepth, 0, kMaxIndex},
    {"msp", Material::kHasUpSpeed, &Material::upSpeed, 0, kMaxSpeed},
    {"plsp", Material::kHasPlungeSpeed, &Material::plungeSpeed, 0, kMaxSpeed},
    {"lfsp", Material::kHasLiftSpeed, &Material::liftSpeed, 0, kMaxSpeed},
};

// A missing attribute leaves both the value and its bit as they were, so reading into a filled
// preset merges. A value outside the range is pulled to the nearer end and still counts as
// present: a speed of -5 is kept as 0.
void ReadMaterialInt(const CDW_XmlAttributes& attributes, const MaterialIntField& entry, Material& preset) {
  CDW_XmlNode value;
  if (!attributes.Get(entry.attribute, value)) return;
  preset.*entry.field = kolt_presets::Clamp(value.GetInt(0), entry.low, entry.high);
  preset.presentFields |= entry.bit;
}

// A field whose bit is clear is left out altogether, so that reading the file back leaves the bit
// clear too.
void WriteMaterialInt(CDW_XmlWriter& writer, const MaterialIntField& entry, const Material& preset) {
  if (!preset.Has(entry.bit)) return;
  kolt_presets::WriteIntAttribute(writer, entry.attribute, preset.*entry.field);
}

// Null for a type that is neither cut nor draw. Callers must test for it: WriteXml then writes an
// empty text and SavePrefs writes no type key.
const char* MaterialTypeText(std::int32_t type) {
  return type == Material::kTypeCut ? "cut" : (type == Material::kTypeDraw ? "draw" : nullptr);
}

// Whether the candidate equals the query in the values the query marks present (length before
// index), with the query's type.
bool MaterialValuesMatch(const Material& candidate, const Material& query, bool withHolder) {
  // The type has no present bit, so it is compared even when the query marks nothing else.
  if (candidate.type != query.type) return false;
  if (query.Has(Material::kHasSpeed) && candidate.speed != query.speed) return false;
  if (query.Has(Material::kHasPressure) && candidate.pressure != query.pressure) return false;
  // When the query marks both a length and an index, the length decides and the index is not
  // looked at. The candidate's own bits are not consulted; its stored value is compared as it is.
  if (query.Has(Material::kHasOffset)) {
    if (candidate.bladeOffset != query.bladeOffset) return false;
  } else if (query.Has(Material::kHasOffsetIndex) && candidate.bladeOffsetIndex != query.bladeOffsetIndex) {
    return false;
  }
  if (query.Has(Material::kHasOvercut)) {
    if (candidate.overcut != query.overcut) return false;
  } else if (query.Has(Material::kHasOvercutIndex) && candidate.overcutIndex != query.overcutIndex) {
    return false;
  }
  if (query.Has(Material::kHasPasses) && candidate.passes != query.passes) return false;
  if (query.Has(Material::kHasQuality) && candidate.qualityIndex != query.qualityIndex) return false;
  // The holder counts for user presets but not for standard ones, whose search passes false here.
  if (withHolder && query.Has(Material::kHasHolder) && candidate.holderName != query.holderName) return false;
  return true;
}

// A null name means any name and matches each preset; an empty name matches just a preset with an
// empty name.
bool MaterialNameIs(const Material& preset, const char* presetName, bool caseSensitive) {
  if (!presetName) return true;
  return caseSensitive ? preset.name == presetName
                       : kolt_presets::CompareNoCase(preset.name, presetName) == 0;
}

}  // namespace

// The up, plunge and lift speeds start equal to the cutting speed as sensible values to hold, but
// their bits stay clear, so they are not written or compared until something marks them present.
CDW_KoltCutMaterialPreset::CDW_KoltCutMaterialPreset(const char* presetName, std::int32_t presetSpeed,
                                                     std::int32_t presetPressure, std::int32_t presetType)
    : name(presetName ? presetName : ""),
      speed(presetSpeed),
      pressure(presetPressure),
      type(presetType),
      upSpeed(presetSpeed),
      plungeSpeed(presetSpeed),
      liftSpeed(presetSpeed),
      presentFields(kHasSpeed | kHasPressure) {}

// Switching a field off clears its bit and keeps the old value, and the value argument is then
// ignored.
void CDW_KoltCutMaterialPreset::SetField(std::int32_t& field, std::int32_t value, std::int32_t bit, bool on) {
  if (on) {
    field = value;
    presentFields |= bit;
  } else {
    presentFields &= ~bit;
  }
}

// Copies the blade preset's name and standard flag instead of keeping the pointer, so the blade
// preset may be deleted later. Switching on with a null preset changes nothing, and an earlier
// holder stays.
void CDW_KoltCutMaterialPreset::SetHolder(const CDW_KoltBladePreset* bladePreset, bool on) {
  if (!on) {
    presentFields &= ~kHasHolder;
    return;
  }
  if (!bladePreset) return;
  holderName = bladePreset->name;
  holderIsStandard = bladePreset->isStandard;
  presentFields |= kHasHolder;
}

// Looks at the fields present in this preset, not at those present in the other. The answer can
// therefore depend on the side asked: with no bits set here, an offset that is present only in the
// other preset makes no difference.
bool CDW_KoltCutMaterialPreset::OptionalFieldsEqual(const CDW_KoltCutMaterialPreset& other) const {
  for (const MaterialIntField& entry : kMaterialOptional) {
    if (Has(entry.bit) && this->*entry.field != other.*entry.field) return false;
  }
  if (Has(kHasHolder) && holderName != other.holderName) return false;
  if (Has(kHasAbt) && abt != other.abt) return false;
  return true;
}

bool CDW_KoltCutMaterialPreset::Equals(const CDW_KoltCutMaterialPreset& other, bool withStandardFlag) const {
  if (type != other.type || !EqualsIgnoringType(other)) return false;
  return !withStandardFlag || isStandard == other.isStandard;
}

// Speed, pressure and the name, case included, are compared whether or not their bits are set.
bool CDW_KoltCutMaterialPreset::EqualsIgnoringType(const CDW_KoltCutMaterialPreset& other) const {
  return pressure == other.pressure && speed == other.speed && name == other.name &&
         OptionalFieldsEqual(other);
}

// Takes over the other preset's bits as a whole but copies optional values just where the other
// marks them present. An absent field keeps this preset's old value behind a cleared bit; speed
// and pressure are copied regardless of their bits.
CDW_KoltCutMaterialPreset& CDW_KoltCutMaterialPreset::Assign(const CDW_KoltCutMaterialPreset& other) {
  speed = other.speed;
  pressure = other.pressure;
  isStandard = other.isStandard;
  name = other.name;
  type = other.type;
  presentFields = other.presentFields;
  for (const MaterialIntField& entry : kMaterialOptional) {
    if (other.Has(entry.bit)) this->*entry.field = other.*entry.field;
  }
  if (other.Has(kHasHolder)) {
    holderName = other.holderName;
    holderIsStandard = other.holderIsStandard;
  }
  if (other.Has(kHasAbt)) abt = other.abt;
  return *this;
}

// The caller owns the result. Unlike Assign, the copy also carries the values of fields that are
// not marked present.
CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPreset::Clone() const {
  return new CDW_KoltCutMaterialPreset(*this);
}

// Overlays the element on the current values: what the element does not mention stays. Fails,
// without changing anything, when the element has no attributes.
bool CDW_KoltCutMaterialPreset::ReadXml(const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes) || !kolt_presets::HasAnyAttribute(element)) return false;
  CDW_XmlNode text;
  if (attributes.Get("name", text)) name = text.GetTextString();
  for (const MaterialIntField& entry : kMaterialSpeedPressure) ReadMaterialInt(attributes, entry, *this);
  CDW_XmlNode typeNode;
  // Text other than these two spellings, including an empty one, leaves the type as it was.
  if (attributes.Get("type", typeNode)) {
    const std::string value = typeNode.GetTextString();
    if (value == "cut")
      type = kTypeCut;
    else if (value == "draw")
      type = kTypeDraw;
  }
  CDW_XmlNode holder;
  if (attributes.Get("h", holder)) {
    std::string value = holder.GetTextString();
    // An empty holder name counts as no holder, so the bit is not set and a name already held is
    // kept.
    if (!value.empty()) {
      holderName = std::move(value);
      presentFields |= kHasHolder;
    }
  }
  for (const MaterialIntField& entry : kMaterialOptional) ReadMaterialInt(attributes, entry, *this);
  CDW_XmlNode abtNode;
  if (attributes.Get("abt", abtNode)) {
    abt = abtNode.GetBool();
    presentFields |= kHasAbt;
  }
  return true;
}

// Attribute order is name, speed, pressure, type, h, then the optional table with abt placed
// inside it.
void CDW_KoltCutMaterialPreset::WriteXml(CDW_XmlWriter& writer) const {
  writer.WriteRaw("<preset");
  kolt_presets::WriteTextAttribute(writer, "name", name.c_str());
  for (const MaterialIntField& entry : kMaterialSpeedPressure) WriteMaterialInt(writer, entry, *this);
  const char* typeText = MaterialTypeText(type);
  // The type is written even when it has no text; ReadXml ignores the empty value.
  writer.WriteRaw(" type=\"").WriteRaw(typeText ? typeText : "").WriteRaw("\"");
  if (Has(kHasHolder)) kolt_presets::WriteTextAttribute(writer, "h", holderName.c_str());
  for (const MaterialIntField& entry : kMaterialOptional) {
    // The start depth row only marks the place. The abt test comes before that row's own bit is
    // checked, so abt is written once even when the preset has no start depth.
    if (entry.bit == kHasStartDepth && Has(kHasAbt)) kolt_presets::WriteBoolAttribute(writer, "abt", abt);
    WriteMaterialInt(writer, entry, *this);
  }
  writer.WriteRaw(" />\n");
}

// Stores name, pressure, speed and type under keys made from the prefix. The optional fields, the
// holder and the present bits are not stored.
void CDW_KoltCutMaterialPreset::SavePrefs(CDW_PreferencesStore& prefs, const char* prefix) const {
  prefs.SetString(kolt_presets::PrefsKey(prefix, "_name").c_str(), name.c_str());
  prefs.SetInt(kolt_presets::PrefsKey(prefix, "_pressure").c_str(), pressure);
  prefs.SetInt(kolt_presets::PrefsKey(prefix, "_speed").c_str(), speed);
  if (const char* typeText = MaterialTypeText(type)) {
    prefs.SetString(kolt_presets::PrefsKey(prefix, "_type").c_str(), typeText);
  }
}

// A missing key leaves its value unchanged, and stored numbers are clamped like those from a file.
// The present bits are not touched.
void CDW_KoltCutMaterialPreset::LoadPrefs(const CDW_PreferencesStore& prefs, const char* prefix) {
  char buffer[256];
  if (prefs.GetText(kolt_presets::PrefsKey(prefix, "_name").c_str(), buffer, sizeof buffer)) name = buffer;
  std::int32_t value = 0;
  if (prefs.GetInt(kolt_presets::PrefsKey(prefix, "_pressure").c_str(), &value)) {
    pressure = kolt_presets::Clamp(value, 0, kMaxSpeed);
  }
  if (prefs.GetInt(kolt_presets::PrefsKey(prefix, "_speed").c_str(), &value)) {
    speed = kolt_presets::Clamp(value, 0, kMaxSpeed);
  }
  if (prefs.GetText(kolt_presets::PrefsKey(prefix, "_type").c_str(), buffer, sizeof buffer)) {
    if (std::strcmp(buffer, "cut") == 0)
      type = kTypeCut;
    else if (std::strcmp(buffer, "draw") == 0)
      type = kTypeDraw;
  }
}

// ---------------------------------------------------------------------------------------------

CDW_KoltCutMaterialPresetManager::CDW_KoltCutMaterialPresetManager(const char* managerName)
    : customPreset_(),
      currentPreset_(&customPreset_),
      rememberedPen_(&customPreset_),
      rememberedBlade_(&customPreset_) {
  // The current and both remembered pointers start at the custom preset, and later code resets
  // them to it instead of to null, so they can be used without a null test.
  name = managerName ? managerName : "";
  customPreset_.name = CDW_String(1339).ToStdString();
}

CDW_KoltCutMaterialPresetManager::~CDW_KoltCutMaterialPresetManager() {
  // Clear reports each preset through the hook, so the hook is dropped first to keep destruction
  // from calling out to other objects.
  deletedHook_ = nullptr;
  Clear();
}

// Must run for a preset before it is deleted: it redirects the manager's own pointers and then
// passes the still living preset to the hook. Callers take the preset out of the visible lists
// themselves.
void CDW_KoltCutMaterialPresetManager::Forget(const CDW_KoltCutMaterialPreset* preset) {
  if (currentPreset_ == preset) currentPreset_ = &customPreset_;
  if (rememberedPen_ == preset) rememberedPen_ = &customPreset_;
  if (rememberedBlade_ == preset) rememberedBlade_ = &customPreset_;
  if (lastAddedUser_ == preset) lastAddedUser_ = nullptr;
  if (deletedHook_) deletedHook_(preset);
}

void CDW_KoltCutMaterialPresetManager::Clear() {
  // The visible lists borrow from the owning ones, so they are emptied before anything is
  // destroyed.
  visibleStandard_.clear();
  visibleUser_.clear();
  // Keeps the presets alive until the function returns. The hook thus receives living presets
  // while the manager's lists are already empty. The custom preset, the filter mode and the
  // changed flag survive.
  PresetList doomed;
  doomed.swap(standardPresets_);
  for (auto& preset : userPresets_) doomed.push_back(std::move(preset));
  userPresets_.clear();
  for (const auto& preset : doomed) Forget(preset.get());
  currentPreset_ = rememberedPen_ = rememberedBlade_ = &customPreset_;
}

bool CDW_KoltCutMaterialPresetManager::Load(const CDW_FilePath& path, bool clearFirst) {
  // Tested before clearing, so a missing file leaves the present presets in place even when
  // clearFirst is set.
  if (!path.Exists()) return false;
  if (clearFirst) Clear();
  const bool found = kolt_presets::ReadPresetList(path, "cut_material_presets", name, [&](const CDW_XmlNode& element) {
    auto preset = std::make_unique<CDW_KoltCutMaterialPreset>();
    // An element without attributes is skipped and the rest of the file is still read.
    if (!preset->ReadXml(element)) return;
    preset->isStandard = false;
    // Taken before the move empties the local pointer. The preset itself stays at the same address
    // when the list grows or is sorted, so the pointer remains good.
    lastAddedUser_ = preset.get();
    userPresets_.push_back(std::move(preset));
  });
  // AddUser's binary search depends on this order. The visible lists are not rebuilt here.
  kolt_presets::SortUserPresets(userPresets_);
  return found;
}

bool CDW_KoltCutMaterialPresetManager::Save(const CDW_FilePath& path, bool force) {
  // Nothing to write counts as success, and the file is not touched.
  if (!force && !changed_) return true;
  return kolt_presets::WritePresetList(path, "cut_material_presets", name, [&](CDW_XmlWriter& writer) {
    // Goes through the owning list, not the visible one, so presets hidden by the filter are
    // written as well.
    for (const auto& preset : userPresets_) preset->WriteXml(writer);
  });
}

// Takes ownership; standard presets keep the order in which they are added. With makeDefault the
// preset becomes current, and the custom preset starts from its speed and pressure.
bool CDW_KoltCutMaterialPresetManager::AddStandard(CDW_KoltCutMaterialPreset* preset, bool makeDefault) {
  if (!preset) return false;
  preset->isStandard = true;
  standardPresets_.emplace_back(preset);
  if (makeDefault) {
    currentPreset_ = preset;
    customPreset_.SetSpeed(preset->speed, true);
    customPreset_.SetPressure(preset->pressure, true);
  }
  return true;
}

bool CDW_KoltCutMaterialPresetManager::AddUser(CDW_KoltCutMaterialPreset* preset, int flags) {
  if (!preset) return false;
  preset->isStandard = false;
  // Descending order: "compares below the new name" holds for a tail, so a binary search finds
  // the place a walk from the front would.
  const auto place = std::partition_point(
      userPresets_.begin(), userPresets_.end(),
      [&](const auto& existing) { return kolt_presets::CompareNoCase(existing->name, preset->name) >= 0; });
  userPresets_.emplace(place, preset);
  lastAddedUser_ = preset;
  if (flags & kMarkChanged) changed_ = true;
  return true;
}

// The index refers to the visible list, which can differ from the owning one. With Z (draw) and M
// (cut) under the blade filter, M is visible at 0 but owned at 1, so the owner is found by
// pointer.
bool CDW_KoltCutMaterialPresetManager::RemoveUser(int visibleIndex, int flags) {
  if (visibleIndex < 0 || visibleIndex >= GetUserCount()) return false;
  CDW_KoltCutMaterialPreset* preset = visibleUser_[static_cast<std::size_t>(visibleIndex)];
  visibleUser_.erase(visibleUser_.begin() + visibleIndex);
  const auto owned = std::find_if(userPresets_.begin(), userPresets_.end(),
                                  [&](const auto& candidate) { return candidate.get() == preset; });
  // Holds the preset until the return, so that Forget and the hook still see a living object.
  std::unique_ptr<CDW_KoltCutMaterialPreset> doomed;
  if (owned != userPresets_.end()) {
    doomed = std::move(*owned);
    userPresets_.erase(owned);
  }
  Forget(preset);
  if (flags & kMarkChanged) changed_ = true;
  return true;
}

// Combined positions run through visible standard presets, the custom preset, then visible user
// presets. With three standard ones, 0 to 2 are standard, 3 is custom and 4 is user index 0.
// Positions outside give null, and the numbers shift whenever the filter changes.
CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::GetAt(int position) const {
  const int s = GetStandardCount();
  if (position == s) return const_cast<CDW_KoltCutMaterialPreset*>(&customPreset_);
  if (position < s) return GetStandardAt(position);
  return GetUserAt(position - s - 1);
}

CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::GetStandardAt(int index) const {
  return index >= 0 && index < GetStandardCount() ? visibleStandard_[static_cast<std::size_t>(index)]
                                                  : nullptr;
}

CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::GetUserAt(int index) const {
  return index >= 0 && index < GetUserCount() ? visibleUser_[static_cast<std::size_t>(index)] : nullptr;
}

CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::GetCustom(int* outPosition) {
  if (outPosition) *outPosition = GetStandardCount();
  return &customPreset_;
}

// A standard preset wins over a user preset with the same values. The custom preset is not
// searched, and outPosition is left alone when nothing is found.
CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::FindByValues(
    const CDW_KoltCutMaterialPreset* query, int* outPosition) const {
  if (CDW_KoltCutMaterialPreset* found = FindStandardByValues(query, outPosition)) return found;
  return FindUserByValues(query, outPosition);
}

CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::FindStandardByValues(
    const CDW_KoltCutMaterialPreset* query, int* outPosition) const {
  // With no bits set, the type alone would decide and the first preset of that type would match,
  // so such a query finds nothing.
  if (!query || query->presentFields == 0) return nullptr;
  for (std::size_t i = 0; i < visibleStandard_.size(); ++i) {
    if (!MaterialValuesMatch(*visibleStandard_[i], *query, false)) continue;
    if (outPosition) *outPosition = static_cast<int>(i);
    return visibleStandard_[i];
  }
  return nullptr;
}

CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::FindUserByValues(
    const CDW_KoltCutMaterialPreset* query, int* outPosition) const {
  if (!query || query->presentFields == 0) return nullptr;
  for (std::size_t i = 0; i < visibleUser_.size(); ++i) {
    if (!MaterialValuesMatch(*visibleUser_[i], *query, true)) continue;
    // The extra 1 steps over the custom preset's position.
    if (outPosition) *outPosition = GetStandardCount() + 1 + static_cast<int>(i);
    return visibleUser_[i];
  }
  return nullptr;
}

// A null type accepts either type and a null name any name; a given name must match in case as
// well.
CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::FindSpeedPressureIn(const View& view, int speed,
                                                                                 int pressure,
                                                                                 const char* presetName,
                                                                                 const int* type) const {
  for (CDW_KoltCutMaterialPreset* preset : view) {
    if (preset->speed != speed || preset->pressure != pressure) continue;
    if (type && preset->type != *type) continue;
    if (MaterialNameIs(*preset, presetName, true)) return preset;
  }
  return nullptr;
}

CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::FindBySpeedPressure(
    int speed, int pressure, const char* presetName) const {
  if (auto* found = FindSpeedPressureIn(visibleStandard_, speed, pressure, presetName, nullptr)) return found;
  return FindSpeedPressureIn(visibleUser_, speed, pressure, presetName, nullptr);
}

CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::FindBySpeedPressureType(int speed, int pressure,
                                                                                     const char* presetName,
                                                                                     int type) const {
  if (auto* found = FindSpeedPressureIn(visibleStandard_, speed, pressure, presetName, &type)) return found;
  return FindSpeedPressureIn(visibleUser_, speed, pressure, presetName, &type);
}

CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::FindStandard(int speed, int pressure,
                                                                          const char* presetName,
                                                                          int* outPosition) const {
  for (std::size_t i = 0; i < visibleStandard_.size(); ++i) {
    const CDW_KoltCutMaterialPreset& preset = *visibleStandard_[i];
    if (preset.speed != speed || preset.pressure != pressure || !MaterialNameIs(preset, presetName, true))
      continue;
    if (outPosition) *outPosition = static_cast<int>(i);
    return visibleStandard_[i];
  }
  return nullptr;
}

// Compares names without regard to case, unlike FindStandard, and outIndex receives the plain
// index in the visible user list, as RemoveUser expects, not a combined position.
CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::FindUser(int speed, int pressure,
                                                                      const char* presetName,
                                                                      int* outIndex) const {
  for (std::size_t i = 0; i < visibleUser_.size(); ++i) {
    const CDW_KoltCutMaterialPreset& preset = *visibleUser_[i];
    if (preset.speed != speed || preset.pressure != pressure || !MaterialNameIs(preset, presetName, false))
      continue;
    if (outIndex) *outIndex = static_cast<int>(i);
    return visibleUser_[i];
  }
  return nullptr;
}

CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::FindStandardByName(const char* presetName,
                                                                                int* outPosition) {
  if (!presetName) return nullptr;
  for (std::size_t i = 0; i < visibleStandard_.size(); ++i) {
    if (visibleStandard_[i]->name != presetName) continue;
    if (outPosition) *outPosition = static_cast<int>(i);
    return visibleStandard_[i];
  }
  // The custom preset is tried last, so a visible standard preset of the same name hides it.
  if (customPreset_.name == presetName) return GetCustom(outPosition);
  return nullptr;
}

CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::FindUserByName(const char* presetName,
                                                                            int* outPosition) const {
  if (!presetName) return nullptr;
  for (std::size_t i = 0; i < visibleUser_.size(); ++i) {
    if (kolt_presets::CompareNoCase(visibleUser_[i]->name, presetName) != 0) continue;
    if (outPosition) *outPosition = GetStandardCount() + 1 + static_cast<int>(i);
    return visibleUser_[i];
  }
  return nullptr;
}

// Looks at just the first visible standard preset. Under the pen filter it is a pen if there is
// one; with all presets shown, a blade in first place gives null even if pens follow.
CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::GetDefaultPenPreset(int* outPosition) const {
  if (visibleStandard_.empty() || visibleStandard_.front()->type != CDW_KoltCutMaterialPreset::kTypeDraw)
    return nullptr;
  if (outPosition) *outPosition = 0;
  return visibleStandard_.front();
}

// The inverse of GetAt. A preset that the manager owns but the filter hides gives -1, just like an
// unknown one.
int CDW_KoltCutMaterialPresetManager::IndexOf(const CDW_KoltCutMaterialPreset* preset) const {
  if (!preset) return -1;
  if (preset == &customPreset_) return GetStandardCount();
  for (std::size_t i = 0; i < visibleStandard_.size(); ++i) {
    if (visibleStandard_[i] == preset) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < visibleUser_.size(); ++i) {
    if (visibleUser_[i] == preset) return GetStandardCount() + 1 + static_cast<int>(i);
  }
  return -1;
}

bool CDW_KoltCutMaterialPresetManager::IsVisible(const CDW_KoltCutMaterialPreset* preset) const {
  return IndexOf(preset) >= 0;
}

// Keeps one last choice for pens and one for blades, and changes one only when the filter mode
// shows that kind. The preset must not be null. The custom preset can be remembered too, under the
// type it has at that moment.
void CDW_KoltCutMaterialPresetManager::Remember(CDW_KoltCutMaterialPreset* preset) {
  const bool draw = preset->type == CDW_KoltCutMaterialPreset::kTypeDraw;
  const bool cut = preset->type == CDW_KoltCutMaterialPreset::kTypeCut;
  if (draw && (filterMode_ == kFilterPen || filterMode_ == kFilterAll)) rememberedPen_ = preset;
  if (cut && (filterMode_ == kFilterBlade || filterMode_ == kFilterAll)) rememberedBlade_ = preset;
}

CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::SelectAt(int position) {
  // GetAt gives null past the end, so any position without a preset selects the custom one.
  CDW_KoltCutMaterialPreset* preset = position < 0 ? nullptr : GetAt(position);
  currentPreset_ = preset ? preset : &customPreset_;
  Remember(currentPreset_);
  return currentPreset_;
}

void CDW_KoltCutMaterialPresetManager::Select(CDW_KoltCutMaterialPreset* preset) {
  // A preset hidden by the filter is replaced by the custom one, which keeps the selection within
  // what can be shown.
  currentPreset_ = preset && IsVisible(preset) ? preset : &customPreset_;
  Remember(currentPreset_);
}

// Null while the current preset is not in the visible lists, for instance after AddStandard with
// makeDefault and before the next FilterByToolKind.
CDW_KoltCutMaterialPreset* CDW_KoltCutMaterialPresetManager::GetCurrent(int* outPosition) const {
  const int position = IndexOf(currentPreset_);
  if (position < 0) return nullptr;
  if (outPosition) *outPosition = position;
  return currentPreset_;
}

void CDW_KoltCutMaterialPresetManager::FilterByToolKind(int mode) {
  // Set before Select below, because Remember reads it to decide which choice to update.
  filterMode_ = mode;
  const bool pen = mode == kFilterPen;
  const bool blade = mode == kFilterBlade;
  visibleStandard_.clear();
  visibleUser_.clear();
  const std::int32_t wanted =
      pen ? CDW_KoltCutMaterialPreset::kTypeDraw : CDW_KoltCutMaterialPreset::kTypeCut;
  for (const auto& preset : standardPresets_) {
    // Any mode other than pen or blade shows everything, and the wanted type is then not looked
    // at.
    if ((!pen && !blade) || preset->type == wanted) visibleStandard_.push_back(preset.get());
  }
  for (const auto& preset : userPresets_) {
    if ((!pen && !blade) || preset->type == wanted) visibleUser_.push_back(preset.get());
  }
  // With everything shown, the selection and the custom preset's type stay as they are.
  if (!pen && !blade) return;
  // The custom preset takes the type of the tool kind, so that falling back to it also suits the
  // filter and Remember files it under the right kind.
  customPreset_.type = wanted;
  if (currentPreset_->type != wanted) currentPreset_ = &customPreset_;
  // Brings back the last choice for this kind: pick a blade preset, switch to pens and back, and
  // it is current again. This has to follow the rebuilding of the lists, since Select checks
  // visibility against them.
  Select(pen ? rememberedPen_ : rememberedBlade_);
}
