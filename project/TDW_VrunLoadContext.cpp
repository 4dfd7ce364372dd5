/*
 * Keeps track of what a read still waits for and how badly it has gone. Selected ids are noted
 * first with AddPendingSelection, matched by ResolvePendingSelection as objects arrive, and turned
 * into the real selection by ApplyPendingSelection, which empties both lists for the next page.
 */
#include "project/TDW_VrunLoadContext.h"

#include <algorithm>

#include "document/CDW_KoltObject.h"
#include "document/TDW_ObjectSelection.h"

TDW_VrunLoadContext::~TDW_VrunLoadContext() {
  pendingRecords.clear();
  pendingIds.clear();
  waitingParents.clear();
  missingFonts.clear();
}

bool TDW_VrunLoadContext::RegisterMissingFont(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  return missingFonts.emplace(name, nullptr).second;
}

bool TDW_VrunLoadContext::AttachToWaitingParent(CDW_KoltObject* object) {
  if (object == nullptr) return false;
  auto entry = waitingParents.find(object->GetId());
  if (entry != waitingParents.end() && entry->second != nullptr) {
    entry->second->AddChild(object);
    waitingParents.erase(entry);
    return true;
  }
  // No container waits for the object itself, but a folder may wrap one that is waited for; only
  // its first child is tried.
  if (object->GetKind() != kKindFolder) return false;
  CDW_KoltObject* child = object->ChildAt(0);
  if (child == nullptr) return false;
  entry = waitingParents.find(child->GetId());
  if (entry == waitingParents.end() || entry->second == nullptr) return false;
  child->RemoveFromParent();
  entry->second->AddChild(child);
  waitingParents.erase(entry);
  return true;
}

void TDW_VrunLoadContext::AddPendingSelection(std::int32_t objectId) {
  pendingRecords.push_back({objectId, nullptr});
  pendingIds.push_back(objectId);
}

void TDW_VrunLoadContext::ResolvePendingSelection(CDW_KoltObject* object) {
  if (object == nullptr || pendingIds.empty()) return;
  const std::int32_t id = object->GetId();
  auto pending = std::find(pendingIds.begin(), pendingIds.end(), id);
  if (pending == pendingIds.end()) return;
  // An id named twice has two records and two list entries, and a call settles one of each: with 7
  // and 7 pending, the second call for an object 7 fills the second record.
  for (TDW_VrunPendingSelection& record : pendingRecords) {
    if (record.objectId == id && record.object == nullptr) {
      record.object = object;
      break;
    }
  }
  pendingIds.erase(pending);
}

void TDW_VrunLoadContext::ApplyPendingSelection(TDW_ObjectSelection& selection) {
  selection.Clear();
  for (const TDW_VrunPendingSelection& record : pendingRecords) {
    if (record.object != nullptr) selection.Add(record.object, false, false);
  }
  pendingRecords.clear();
  // Ids never matched on this page must not select an object of a later page.
  pendingIds.clear();
}

void TDW_VrunLoadContext::MarkDamaged(const char* why) {
  if (readStatus == kVrunReadClean) readStatus = kVrunReadDamaged;
  if (readProblem.empty() && why != nullptr) readProblem = why;
}

void TDW_VrunLoadContext::Refuse(const char* why) {
  // A refusal replaces the reason given for earlier damage, but a later refusal does not replace
  // the first one's.
  if (readStatus != kVrunReadRefused && why != nullptr) readProblem = why;
  readStatus = kVrunReadRefused;
}
