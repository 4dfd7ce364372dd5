/*
 * Keeps dash patterns in keyed lists and stores the custom ones in an XML file. A registry owns
 * the lists under one mutex, and a second mutex in each list guards its styles; Instance takes the
 * registry's first and then the list's, so they must not be nested the other way round. New
 * entries go through AddLocked, which stores a copy and hands out a pointer to it. SetFolder has
 * to come before Save or Load, since both return false while the folder is empty.
 */
#include "document/TDW_DashStyle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/XmlFileReplace.h"

namespace {

const char* const kDashStyleFileName = "custom_strokes.xml";

std::mutex& DashStyleRegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::unique_ptr<TDW_DashStyleList>>& DashStyleRegistry() {
  static std::vector<std::unique_ptr<TDW_DashStyleList>> lists;
  return lists;
}

TDW_DashStyleList* DashStyleFindLocked(std::int32_t key) {
  for (const auto& list : DashStyleRegistry()) {
    if (list->GetKey() == key) return list.get();
  }
  return nullptr;
}

}  // namespace

// ---- style --------------------------------------------------------------------------------------

TDW_DashStyle::TDW_DashStyle(const double lengths[kLengths]) {
  for (int i = 0; i < kLengths; ++i) SetLength(i, lengths[i]);
  CountSegments();
}

// Even indexes are dashes and odd ones gaps, so index 3 is gap[1].
double TDW_DashStyle::GetLength(int index) const {
  if (index < 0 || index >= kLengths) return 0.0;
  return (index & 1) == 0 ? dash[index / 2] : gap[index / 2];
}

void TDW_DashStyle::SetLength(int index, double value) {
  if (index < 0 || index >= kLengths) return;
  ((index & 1) == 0 ? dash[index / 2] : gap[index / 2]) = value;
}

// Counts up to the first zero length. An odd run gets its last dash repeated as the closing gap:
// 6, 3, 2, 0 becomes 6, 3, 2, 2 with segmentCount 2.
void TDW_DashStyle::CountSegments() {
  int used = 0;
  while (used < kLengths && GetLength(used) != 0.0) ++used;
  if ((used & 1) != 0) {
    SetLength(used, GetLength(used - 1));
    ++used;
  }
  segmentCount = used / 2;
}

void TDW_DashStyle::CopyFrom(const TDW_DashStyle& other) {
  custom = other.custom;
  offset = other.offset;
  segmentCount = other.segmentCount;
  for (int i = 0; i < kPairs; ++i) {
    dash[i] = other.dash[i];
    gap[i] = other.gap[i];
  }
}

// The custom flag counts too: a custom 6/3 doesn't equal the built-in 6/3.
bool TDW_DashStyle::Equals(const TDW_DashStyle& other) const { return custom == other.custom && SamePattern(other); }

// Compares exactly, and only the pairs in use; the count is clamped so that a bad one can't read
// past the arrays.
bool TDW_DashStyle::SamePattern(const TDW_DashStyle& other) const {
  if (segmentCount != other.segmentCount || offset != other.offset) return false;
  const int used = segmentCount < 0 ? 0 : (segmentCount > kPairs ? kPairs : segmentCount);
  for (int i = 0; i < used; ++i) {
    if (dash[i] != other.dash[i] || gap[i] != other.gap[i]) return false;
  }
  return true;
}

bool TDW_DashStyle::IsUsable() const {
  if (segmentCount < 0 || segmentCount > kPairs || !std::isfinite(offset)) return false;
  for (int i = 0; i < GetCount(); ++i) {
    const double length = GetLength(i);
    // NaN needs its own test, because it would pass the comparison with the minimum.
    if (!std::isfinite(length) || length < kMinimumLength) return false;
  }
  return true;
}

// Finds where in the pattern a line starts: the index of the dash or gap and how much of it is
// left. With lengths 6, 3 and offset 7 the period is 9; 7 passes the dash and goes 1 into the gap,
// so index is 1 and remaining 2.
void TDW_DashStyle::StartPhase(int& index, double& remaining) const {
  index = 0;
  remaining = GetLength(0);
  const int count = GetCount();
  double period = 0;
  for (int i = 0; i < count; ++i) period += GetLength(i);
  if (offset == 0 || !std::isfinite(offset) || !(period > 0) || !std::isfinite(period)) return;
  double into = std::fmod(offset, period);
  // fmod keeps the sign of the offset: -2 over a period of 9 becomes 7.
  if (into < 0) into += period;
  // Rounding may leave into at the period itself; the walk below then stops on the last length.
  while (index < count - 1 && into >= GetLength(index)) {
    into -= GetLength(index);
    ++index;
  }
  remaining = std::max(0.0, GetLength(index) - into);
}

// ---- list ---------------------------------------------------------------------------------------

TDW_DashStyleList::TDW_DashStyleList(std::int32_t key) : key_(key) {}

// The list with key 0, filled before the registry lock is released so that no other thread finds
// it half built.
TDW_DashStyleList& TDW_DashStyleList::Instance() {
  std::lock_guard<std::mutex> lock(DashStyleRegistryMutex());
  if (TDW_DashStyleList* list = DashStyleFindLocked(0)) return *list;
  DashStyleRegistry().push_back(std::make_unique<TDW_DashStyleList>(0));
  TDW_DashStyleList& list = *DashStyleRegistry().back();
  list.ResetToBuiltIn();
  return list;
}

void TDW_DashStyleList::ResetToBuiltIn() {
  static const double kBuiltIn[6][2] = {{0, 0}, {6, 6}, {6, 3}, {5, 2}, {4, 4}, {2, 2}};
  std::lock_guard<std::mutex> lock(mutex_);
  // Old styles move to retired_ instead of being destroyed, so pointers handed out earlier still
  // refer to live objects.
  for (auto& style : styles_) retired_.push_back(std::move(style));
  styles_.clear();
  for (const auto& pair : kBuiltIn) {
    TDW_DashStyle style;
    style.dash[0] = pair[0];
    style.gap[0] = pair[1];
    style.CountSegments();
    AddLocked(style);
  }
}

const TDW_DashStyle* TDW_DashStyleList::FindEqual(const TDW_DashStyle& style) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return FindEqualLocked(style);
}

const TDW_DashStyle* TDW_DashStyleList::Add(const TDW_DashStyle& style) {
  std::lock_guard<std::mutex> lock(mutex_);
  return AddLocked(style);
}

// Search and insertion share one lock, so two threads can't both add the same style. Add makes no
// such search and can store duplicates.
const TDW_DashStyle* TDW_DashStyleList::FindOrAdd(const TDW_DashStyle& style) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const TDW_DashStyle* same = FindEqualLocked(style)) return same;
  return AddLocked(style);
}

// Changes a custom entry in place, so holders of its pointer see the new pattern under the same
// id. Built-in entries and pointers not in the list, retired ones included, give false.
bool TDW_DashStyleList::Replace(const TDW_DashStyle* entry, const TDW_DashStyle& pattern) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& style : styles_) {
    if (style.get() != entry) continue;
    if (!style->custom) return false;
    style->CopyFrom(pattern);
    // CopyFrom has just overwritten the flag with that of pattern, which may be a built-in style.
    style->custom = true;
    return true;
  }
  return false;
}

int TDW_DashStyleList::GetCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(styles_.size());
}

const TDW_DashStyle* TDW_DashStyleList::FindEqualLocked(const TDW_DashStyle& style) const {
  for (const auto& entry : styles_) {
    if (entry->Equals(style)) return entry.get();
  }
  return nullptr;
}

// The caller holds mutex_. Ids keep rising across a reset, so the id of a retired style can't find
// a newer one.
const TDW_DashStyle* TDW_DashStyleList::AddLocked(const TDW_DashStyle& style) {
  auto copy = std::make_unique<TDW_DashStyle>(style);
  copy->id = nextId_++;
  styles_.push_back(std::move(copy));
  return styles_.back().get();
}

const TDW_DashStyle* TDW_DashStyleList::GetAt(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(styles_.size())) return nullptr;
  return styles_[static_cast<std::size_t>(index)].get();
}

const TDW_DashStyle* TDW_DashStyleList::FindById(std::int32_t id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& entry : styles_) {
    if (entry->id == id) return entry.get();
  }
  return nullptr;
}

// Matches by address, not by pattern: an equal style stored elsewhere gives -1.
int TDW_DashStyleList::IndexOf(const TDW_DashStyle* style) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < styles_.size(); ++i) {
    if (styles_[i].get() == style) return static_cast<int>(i);
  }
  return -1;
}

void TDW_DashStyleList::SetFolder(const CDW_FilePath& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  folder_ = folder;
}

CDW_FilePath TDW_DashStyleList::GetFolder() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return folder_;
}

// Copies the custom styles under the lock and writes them after it is released, so that file
// access doesn't block other users of the list.
bool TDW_DashStyleList::Save() const {
  std::vector<TDW_DashStyle> customs;
  CDW_FilePath path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& style : styles_) {
      if (style->custom) customs.push_back(*style);
    }
    if (folder_.GetPosixText().empty() || !path.SetToFolderItem(kDashStyleFileName, folder_)) return false;
  }
  return WriteXmlFileReplacing(path, [&customs](CDW_XmlWriter& writer) {
    for (const TDW_DashStyle& style : customs) {
      std::string line = "<custom_stroke sz=\"" + std::to_string(style.GetCount()) + "\"";
      // Lengths past the ones in use are written as 0: reading counts the leading non-zero ones,
      // so a stale length there would come back as part of the pattern.
      for (int i = 0; i < TDW_DashStyle::kLengths; ++i) {
        const double length = i < style.GetCount() ? style.GetLength(i) : 0.0;
        line += " p" + std::to_string(i) + "=\"" + FormatSixDigits(length) + "\"";
      }
      if (style.offset != 0) line += " offset=\"" + FormatSixDigits(style.offset) + "\"";
      line += " />\n";
      writer.WriteRaw(line.c_str());
    }
  });
}

// Appends the styles of the file to those already in the list. An unreadable file gives false,
// while an unusable entry is only skipped.
bool TDW_DashStyleList::Load() {
  CDW_FilePath path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (folder_.GetPosixText().empty() || !path.SetToFolderItem(kDashStyleFileName, folder_)) return false;
  }
  CDW_XmlReader reader;
  CDW_XmlNode root;
  CDW_XmlNodeList children;
  if (!reader.LoadFile(path) || !reader.GetRoot(root) || !root.GetChildren(children)) return false;
  CDW_XmlNode child;
  for (int i = 0; i < children.GetCount() && children.GetAt(i, child); ++i) {
    CDW_String name;
    if (!child.GetName(name) || !name.EqualsText("custom_stroke", true)) continue;
    CDW_XmlAttributes attributes;
    child.GetAttributes(attributes);
    double lengths[TDW_DashStyle::kLengths] = {};
    for (int p = 0; p < TDW_DashStyle::kLengths; ++p) {
      CDW_XmlNode value;
      const std::string key = std::string("p").append(std::to_string(p));
      if (attributes.Get(key.c_str(), value)) lengths[p] = value.GetDouble(0.0);
    }
    TDW_DashStyle style(lengths);
    style.custom = true;
    CDW_XmlNode offset;
    if (attributes.Get("offset", offset)) style.offset = offset.GetDouble(0.0);
    if (!style.IsUsable()) continue;
    // Add locks mutex_ itself, so the lock taken above for the path must have ended by now.
    Add(style);
  }
  return true;
}

// Gives null when the key is taken. The registry owns the new list, which starts without the
// built-in styles.
TDW_DashStyleList* CreateDashStyleList(std::int32_t key) {
  std::lock_guard<std::mutex> lock(DashStyleRegistryMutex());
  if (DashStyleFindLocked(key) != nullptr) return nullptr;
  DashStyleRegistry().push_back(std::make_unique<TDW_DashStyleList>(key));
  return DashStyleRegistry().back().get();
}

TDW_DashStyleList* FindDashStyleList(std::int32_t key) {
  std::lock_guard<std::mutex> lock(DashStyleRegistryMutex());
  return DashStyleFindLocked(key);
}

// Destroys the lists with their styles, so pointers and references obtained before are invalid
// afterwards; the next Instance call builds a new list.
void ClearDashStyleLists() {
  std::lock_guard<std::mutex> lock(DashStyleRegistryMutex());
  DashStyleRegistry().clear();
}
