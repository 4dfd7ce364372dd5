/*
 * Collects the ids and objects below a root and settles which objects keep their ids, drawing new
 * ones from the counter of the document model.
 */
#include "project/VrunObjectIds.h"

#include <algorithm>

#include "document/CDW_KoltObject.h"

void CollectObjectIds(const CDW_KoltObject* root, std::unordered_set<std::int32_t>& out) {
  if (root == nullptr) return;
  for (const CDW_KoltObject* child : root->GetChildren()) {
    out.insert(child->GetId());
    CollectObjectIds(child, out);
  }
}

void CollectObjects(CDW_KoltObject* root, std::vector<CDW_KoltObject*>& out) {
  if (root == nullptr) return;
  for (CDW_KoltObject* child : root->GetChildren()) {
    out.push_back(child);
    CollectObjects(child, out);
  }
}

std::int32_t TakeFreshObjectId() {
  // The document model hands out ids only through construction.
  CDW_KoltObject counter;
  return counter.GetId();
}

void RaiseNextObjectId(std::int32_t next) { CDW_KoltObject::RaiseNextObjectId(next); }

// With used holding 4, maxId 100 and ids 4, 7, 7 and -1, only the first 7 is kept. The counter is
// raised to at least 8 and the other three get fresh ids.
std::int32_t AssignUniqueObjectIds(const std::vector<CDW_KoltObject*>& objects, std::unordered_set<std::int32_t>& used,
                                   std::int32_t maxId) {
  std::int32_t highest = 0;
  std::vector<CDW_KoltObject*> renumber;
  for (CDW_KoltObject* object : objects) {
    const std::int32_t id = object->GetId();
    if (id <= 0 || id > maxId || !used.insert(id).second) {
      renumber.push_back(object);
      continue;
    }
    highest = std::max(highest, id);
  }
  RaiseNextObjectId(highest + 1);
  for (CDW_KoltObject* object : renumber) {
    // used may hold ids above the highest one kept, so drawing repeats until an id is free.
    std::int32_t id = TakeFreshObjectId();
    while (!used.insert(id).second) id = TakeFreshObjectId();
    object->SetId(id);
    highest = std::max(highest, id);
  }
  return highest;
}
