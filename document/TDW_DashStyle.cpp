#include "document/TDW_DashStyle.h"

bool TDW_DashStyle::SamePattern(const TDW_DashStyle& other) const {
  if (segmentCount != other.segmentCount) return false;
  const int used = segmentCount < 0 ? 0 : (segmentCount > 4 ? 4 : segmentCount);
  for (int i = 0; i < used; ++i) {
    if (dash[i] != other.dash[i] || gap[i] != other.gap[i]) return false;
  }
  return true;
}

TDW_DashStyleList::TDW_DashStyleList() {
  TDW_DashStyle scored;
  scored.segmentCount = 1;
  scored.dash[0] = 12.0;
  scored.gap[0] = 6.0;
  AddLocked(scored);
}

TDW_DashStyleList& TDW_DashStyleList::Instance() {
  static TDW_DashStyleList list;
  return list;
}

const TDW_DashStyle* TDW_DashStyleList::FindEqual(const TDW_DashStyle& style) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return FindEqualLocked(style);
}

const TDW_DashStyle* TDW_DashStyleList::Add(const TDW_DashStyle& style) {
  std::lock_guard<std::mutex> lock(mutex_);
  return AddLocked(style);
}

const TDW_DashStyle* TDW_DashStyleList::FindOrAdd(const TDW_DashStyle& style) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const TDW_DashStyle* same = FindEqualLocked(style)) return same;
  return AddLocked(style);
}

int TDW_DashStyleList::GetCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(styles_.size());
}

const TDW_DashStyle* TDW_DashStyleList::FindEqualLocked(const TDW_DashStyle& style) const {
  for (const auto& entry : styles_) {
    if (entry->SamePattern(style)) return entry.get();
  }
  return nullptr;
}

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
