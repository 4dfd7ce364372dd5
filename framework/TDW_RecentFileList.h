// The recent-projects list: paths, most recent first, stored as numbered preference keys.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"

class CDW_PreferencesStore;

class TDW_RecentFileList {
 public:
  static constexpr std::uint32_t kDefaultMaximum = 10;

  TDW_RecentFileList() = default;
  TDW_RecentFileList(const TDW_RecentFileList& other) { Assign(other); }
  TDW_RecentFileList& operator=(const TDW_RecentFileList& other) {
    if (this != &other) Assign(other);
    return *this;
  }

  // Moves an entry equal to the path (ignoring case, among the first Maximum entries) to the front,
  // or inserts the path there. The list is never trimmed here.
  void Add(const CDW_FilePath& path);
  void Clear();  // also sets the maximum back to 10
  void Assign(const TDW_RecentFileList& other);

  // "<stem>_max" and "<stem>_1" (oldest shown) .. "<stem>_n" (most recent).
  bool Save(CDW_PreferencesStore& store, const char* stem) const;
  // Entries whose files no longer exist are dropped.
  void Load(const CDW_PreferencesStore& store, const char* stem);

  std::size_t GetCount() const { return entries_.size(); }
  const CDW_FilePath* GetAt(std::size_t index) const {
    return index < entries_.size() ? entries_[index].get() : nullptr;
  }
  std::uint32_t GetMaximum() const { return maximum_; }
  void SetMaximum(std::uint32_t maximum) { maximum_ = maximum; }

 private:
  std::vector<std::unique_ptr<CDW_FilePath>> entries_;
  std::uint32_t maximum_ = kDefaultMaximum;
};
