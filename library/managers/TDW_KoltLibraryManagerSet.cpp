/*
 * Keeps one borrowed manager pointer per library kind, with the kind as array index, and the index
 * of the current one. A kind is range-checked before it is used as an index. The current index
 * falls back to -1 when its slot is emptied or given another manager, so GetCurrent needs no more
 * than a test of the sign.
 */
#include "library/managers/TDW_KoltLibraryManagerSet.h"

#include "library/managers/CDW_KoltMyLibraryManager.h"

namespace {
bool ManagerSetKnownKind(int kind) { return kind >= 0 && kind < TDW_KoltLibraryManagerSet::kKindCount; }
}  // namespace

bool TDW_KoltLibraryManagerSet::Add(CDW_KoltMyLibraryManager* manager) {
  if (manager == nullptr) return false;
  const int kind = manager->GetLibraryKind();
  if (!ManagerSetKnownKind(kind)) return false;
  // Adding the same manager again keeps it current; a different one in the current slot clears the
  // choice.
  if (managers_[kind] != manager && current_ == kind) current_ = -1;
  managers_[kind] = manager;
  return true;
}

bool TDW_KoltLibraryManagerSet::Remove(const CDW_KoltMyLibraryManager* manager) {
  if (manager == nullptr) return false;
  for (int kind = 0; kind < kKindCount; ++kind)
    if (managers_[kind] == manager) {
      managers_[kind] = nullptr;
      if (current_ == kind) current_ = -1;
      return true;
    }
  return false;
}

CDW_KoltMyLibraryManager* TDW_KoltLibraryManagerSet::Get(int kind) const {
  return ManagerSetKnownKind(kind) ? managers_[kind] : nullptr;
}

bool TDW_KoltLibraryManagerSet::SetCurrent(int kind) {
  if (Get(kind) == nullptr) return false;
  current_ = kind;
  return true;
}

bool TDW_KoltLibraryManagerSet::SetCurrent(const CDW_KoltMyLibraryManager* manager) {
  for (int kind = 0; kind < kKindCount; ++kind)
    if (manager != nullptr && managers_[kind] == manager) {
      current_ = kind;
      return true;
    }
  return false;
}
