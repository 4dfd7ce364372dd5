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
  Add(scored);
}

TDW_DashStyleList& TDW_DashStyleList::Instance() {
  static TDW_DashStyleList list;
  return list;
}

const TDW_DashStyle* TDW_DashStyleList::FindEqual(const TDW_DashStyle& style) const {
  for (const auto& entry : styles_) {
    if (entry->SamePattern(style)) return entry.get();
  }
  return nullptr;
}

const TDW_DashStyle* TDW_DashStyleList::Add(const TDW_DashStyle& style) {
  auto copy = std::make_unique<TDW_DashStyle>(style);
  copy->id = nextId_++;
  styles_.push_back(std::move(copy));
  return styles_.back().get();
}

const TDW_DashStyle* TDW_DashStyleList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return styles_[static_cast<std::size_t>(index)].get();
}

const TDW_DashStyle* TDW_DashStyleList::FindById(std::int32_t id) const {
  for (const auto& entry : styles_) {
    if (entry->id == id) return entry.get();
  }
  return nullptr;
}
