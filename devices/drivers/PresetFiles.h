// Helpers shared by the blade and material preset files: replacing a file safely, walking child
// elements, the user-list order, preference keys and the ranges values read from outside are kept
// in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

class CDW_FilePath;
class CDW_XmlNode;
class CDW_XmlWriter;

namespace kolt_presets {

// Ranges that values read from files and preferences are held in, so that damaged files cannot
// feed huge or negative values to the drivers. Lengths are device units; a pass count beyond the
// passes list is never offered.
inline constexpr std::int32_t kMaxLength = 100000;
inline constexpr std::int32_t kMaxIndex = 1000;
inline constexpr std::int32_t kMaxSpeedOrForce = 100000;
inline constexpr std::int32_t kMinPasses = 1;
inline constexpr std::int32_t kMaxPasses = 10;

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high);
// A double to an integer by truncation, NaN as 0 and out-of-range values held at the int limits.
std::int32_t TruncateToInt(double value);

// Writes the file through a temporary file in the same folder that replaces the old one only when
// every write and the close succeeded; otherwise the old file stays and the answer is false.
bool WriteXmlFileReplacing(const CDW_FilePath& path, const std::function<void(CDW_XmlWriter&)>& body);
// The same for a plain text file holding exactly text.
bool WriteTextFileReplacing(const CDW_FilePath& path, const std::string& text);
// The common part: writeTemporary fills the temporary file (true for success), which then
// replaces the file at path.
bool ReplaceFileWith(const CDW_FilePath& path, const std::function<bool(const CDW_FilePath& temporary)>& writeTemporary);

// Calls visit for each child element of parent named name, in document order (one pass, so that
// a file with many elements reads in linear time).
void ForEachChildNamed(const CDW_XmlNode& parent, const char* name,
                       const std::function<void(const CDW_XmlNode&)>& visit);
// True when the element carries at least one attribute.
bool HasAnyAttribute(const CDW_XmlNode& element);

// Byte-wise ASCII case-insensitive comparison (negative, zero, positive).
int CompareNoCase(const std::string& a, const std::string& b);

// One attribute, with its leading space: name="value" (text escaped, booleans as true/false).
void WriteIntAttribute(CDW_XmlWriter& writer, const char* name, std::int32_t value);
void WriteDoubleAttribute(CDW_XmlWriter& writer, const char* name, double value);
void WriteBoolAttribute(CDW_XmlWriter& writer, const char* name, bool value);
void WriteTextAttribute(CDW_XmlWriter& writer, const char* name, const char* text);

// Reads a preset file: the list element rootName (its name attribute into listName) and each
// "preset" element in it through readPreset. False when the file cannot be read or holds no list.
bool ReadPresetList(const CDW_FilePath& path, const char* rootName, std::string& listName,
                    const std::function<void(const CDW_XmlNode&)>& readPreset);
// Writes the list element rootName named listName around what writePresets writes, replacing the
// file safely.
bool WritePresetList(const CDW_FilePath& path, const char* rootName, const std::string& listName,
                     const std::function<void(CDW_XmlWriter&)>& writePresets);

// User presets in the order that adding them one by one gives (equal names keep their arrival
// order), without a quadratic cost for a file with very many presets.
template <class UserPresets>
void SortUserPresets(UserPresets& presets) {
  std::stable_sort(presets.begin(), presets.end(),
                   [](const auto& a, const auto& b) { return CompareNoCase(a->name, b->name) > 0; });
}

// prefix + suffix built in a 256-byte key: the prefix is cut (never inside a UTF-8 sequence) so
// that the key fits.
std::string PrefsKey(const char* prefix, const char* suffix);

}  // namespace kolt_presets
