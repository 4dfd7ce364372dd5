/*
 * Keeps paths newest first in memory but numbers them oldest first in the preferences. Save writes
 * the front entry under the highest number, and Load feeds the numbers upwards through Add, which
 * puts each path at the front, so the order survives the round trip. The maximum limits how many
 * entries are searched and saved, not how many are held.
 */
#include "framework/TDW_RecentFileList.h"

#include <strings.h>

#include <cstdio>

#include "base/CDW_PreferencesStore.h"

namespace {

// Keys are built in a fixed buffer; a stem too long for it builds no key.
bool MakeKey(char (&key)[32], const char* stem, const char* format, int number) {
  // The pattern is assembled first: "_%d" gives "%s_%d", so stem "recent" and number 3 yield
  // "recent_3". With "_max" the number is passed but not used.
  char pattern[16];
  std::snprintf(pattern, sizeof pattern, "%%s%s", format);
  const int n = std::snprintf(key, sizeof key, pattern, stem, number);
  return n > 0 && static_cast<std::size_t>(n) < sizeof key;
}

}  // namespace

void TDW_RecentFileList::Add(const CDW_FilePath& path) {
  // The text is taken before anything is erased, because path may refer to an entry of this very
  // list.
  const std::string text = path.GetPosixText();
  const std::size_t searched = std::min<std::size_t>(entries_.size(), maximum_);
  for (std::size_t i = 0; i < searched; ++i) {
    if (strcasecmp(entries_[i]->GetPosixText().c_str(), text.c_str()) == 0) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  entries_.insert(entries_.begin(), std::make_unique<CDW_FilePath>(text.c_str()));
}

void TDW_RecentFileList::Clear() {
  entries_.clear();
  maximum_ = kDefaultMaximum;
}

void TDW_RecentFileList::Assign(const TDW_RecentFileList& other) {
  // The list is emptied before copying, so other must be a different object; operator= checks that
  // before calling.
  Clear();
  maximum_ = other.maximum_;
  for (const auto& entry : other.entries_) entries_.push_back(std::make_unique<CDW_FilePath>(*entry));
}

bool TDW_RecentFileList::Save(CDW_PreferencesStore& store, const char* stem) const {
  char key[32];
  if (!stem || !MakeKey(key, stem, "_max", 0)) return false;
  store.SetUInt(key, maximum_);
  const std::size_t count = std::min<std::size_t>(entries_.size(), maximum_);
  for (std::size_t i = 0; i < count; ++i) {
    // With three entries, index 0 is stored as _3 and index 2 as _1.
    if (MakeKey(key, stem, "_%d", static_cast<int>(count - i)))
      store.SetString(key, entries_[i]->GetPosixText().c_str());
  }
  // Keys left from a longer list would otherwise come back as the most recent entries.
  for (int number = static_cast<int>(count) + 1; MakeKey(key, stem, "_%d", number) && store.Has(key); ++number)
    store.Remove(key);
  return true;
}

void TDW_RecentFileList::Load(const CDW_PreferencesStore& store, const char* stem) {
  char key[32];
  if (!stem || !MakeKey(key, stem, "_max", 0)) return;
  std::int32_t maximum = 0;
  // Without a stored maximum the list stays as it is. Load never clears, so paths it reads go in
  // front of entries already held.
  if (!store.GetInt32(key, &maximum)) return;
  maximum_ = static_cast<std::uint32_t>(maximum);
  if (maximum_ == 0) return;
  // A negative stored maximum turns into a huge unsigned one; the fixed bound and the stop at the
  // first missing number keep the loop finite.
  for (std::uint32_t number = 1; number <= maximum_ && number < 100000; ++number) {
    char text[256];
    if (!MakeKey(key, stem, "_%d", static_cast<int>(number)) || !store.GetText(key, text, sizeof text)) break;
    CDW_FilePath path(text);
    if (path.Exists()) Add(path);
  }
}
