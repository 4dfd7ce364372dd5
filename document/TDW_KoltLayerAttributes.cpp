/*
 * Copies layer attribute records while counting the assignments, and counts the users of shared
 * file pairs so that the last release deletes the files. Add and Remove must balance under the
 * same primary file name: the first Add creates the entry, later ones only raise its count, and
 * Remove lowers it until the last use goes. The registry methods hold one mutex while they touch
 * the map, and each registry is created on its first use.
 */
#include "document/TDW_KoltLayerAttributes.h"

TDW_KoltLayerAttributes::TDW_KoltLayerAttributes() {
  InitColorValue(color);
  color.red = color.green = color.blue = 0.9;
}

void TDW_KoltLayerAttributes::Assign(const TDW_KoltLayerAttributes& other) {
  if (this != &other) {
    text1 = other.text1;
    text2 = other.text2;
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    angle = other.angle;
    reserved = other.reserved;
    value1 = other.value1;
    value2 = other.value2;
    keepAspect = other.keepAspect;
    flag1 = other.flag1;
    flag2 = other.flag2;
    flag3 = other.flag3;
    CopyColorValue(color, other.color);
  }
  // Assigning a record to itself copies nothing but still raises the count.
  ++changeCount;
}

void TDW_NamedRegistry::Add(const CDW_FilePath& primaryFile, const CDW_FilePath& companionFile) {
  if (!primaryFile.Exists()) return;
  const std::string key = primaryFile.GetFileNameText();
  const std::lock_guard<std::mutex> lock(mutex_);
  // Two paths with the same file name text share one entry, so the second pair's paths are not
  // stored.
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Entry& entry = entries_[key];
    entry.primaryFile = primaryFile;
    entry.companionFile = companionFile;
    entry.useCount = 1;
  } else {
    ++it->second.useCount;
  }
}

void TDW_NamedRegistry::Remove(const CDW_FilePath& primaryFile) {
  const std::string key = primaryFile.GetFileNameText();
  if (key.empty()) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  Entry& entry = it->second;
  // After two Adds the count is 2: the first Remove lowers it to 1, the second lands here and
  // deletes the paths stored in the entry, not the path passed in.
  if (entry.useCount <= 1) {
    // A failed delete is not reported; the entry goes all the same.
    if (entry.primaryFile.Exists()) entry.primaryFile.DeleteFile(false);
    if (entry.companionFile.Exists()) entry.companionFile.DeleteFile(false);
    entries_.erase(it);
    return;
  }
  --entry.useCount;
}

std::int32_t TDW_NamedRegistry::UseCount(const CDW_FilePath& primaryFile) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(primaryFile.GetFileNameText());
  return it == entries_.end() ? 0 : it->second.useCount;
}

std::size_t TDW_NamedRegistry::EntryCount() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

void TDW_NamedRegistry::Clear() {
  const std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

// The registries are never destroyed: their users include process-wide records (the current
// drawing style keeps a pattern fill) that are destroyed at exit in no order relative to them.
TDW_NamedRegistry& TDW_ImageFileRegistry::Get() {
  static TDW_NamedRegistry* const registry = new TDW_NamedRegistry;
  return *registry;
}

TDW_NamedRegistry& PatternImageRegistry() {
  static TDW_NamedRegistry* const registry = new TDW_NamedRegistry;
  return *registry;
}
