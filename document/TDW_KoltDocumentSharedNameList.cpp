/*
 * Keeps the process-wide lists in one owning vector that lookups scan from front to back, so the
 * earliest registered of two lists with equal ids is the one found.
 */
#include "document/TDW_KoltDocumentSharedNameList.h"

#include <algorithm>
#include <cstring>

namespace {

std::vector<std::unique_ptr<TDW_SharedNameList>>& Registry() {
  static std::vector<std::unique_ptr<TDW_SharedNameList>> registry;
  return registry;
}

}  // namespace

TDW_SharedNameEntry* TDW_SharedNameList::FindByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& entry : entries)
    if (std::strcmp(entry->name.c_str(), name) == 0) return entry.get();
  return nullptr;
}

bool TDW_SharedNameList::AddPicked(TDW_SharedNameEntry* entry) {
  if (entry == nullptr || std::find(picked.begin(), picked.end(), entry) != picked.end()) return false;
  picked.push_back(entry);
  return true;
}

TDW_SharedNameList* FindSharedNameList(std::int32_t id) {
  for (const auto& list : Registry())
    if (list->id == id) return list.get();
  return nullptr;
}

TDW_SharedNameList* RegisterSharedNameList(std::unique_ptr<TDW_SharedNameList> list) {
  if (!list) return nullptr;
  // Growing the vector moves only the owning pointers, so list addresses handed out earlier stay
  // valid.
  Registry().push_back(std::move(list));
  return Registry().back().get();
}
