#include "shapes/ClipGroups.h"

#include "base/CDW_String.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltPageGrouping.h"

namespace {

// True when object is container or one of its ancestors.
bool ClipGroupHolds(const CDW_KoltObject* object, const CDW_KoltObject* container) {
  for (const CDW_KoltObject* p = container; p != nullptr; p = p->GetParent())
    if (p == object) return true;
  return false;
}

CDW_KoltObject* MarkClipGroup(CDW_KoltObject* group, std::int32_t key, const char* name) {
  group->SetGroupKey(key);
  group->SetName(CDW_String(name));
  return group;
}

CDW_KoltObject* MakeClipGroup(const std::vector<CDW_KoltObject*>& objects, std::int32_t key, const char* name) {
  std::vector<CDW_KoltObject*> list;
  kolt_clip::CollectObjects(list, objects);
  if (list.empty()) return nullptr;
  if (list.size() == 1) {
    CDW_KoltObject* group = list.front();
    if (group->GetKind() != kKindGroup || group->GetChildCount() < 2) return nullptr;
    return MarkClipGroup(group, key, name);
  }
  CDW_KoltObject::SortByOrderNumber(list);
  CDW_KoltObject* target = list.front()->GetParent();
  if (target == nullptr) return nullptr;
  // Moving a listed ancestor of the target into the new group would make the tree a cycle.
  for (const CDW_KoltObject* object : list)
    if (ClipGroupHolds(object, target)) return nullptr;
  const int index = target->IndexOfChild(list.front());
  // The page's grouping appends from the last entry to the first: handed the reversed order, the
  // group's children come out back-most first, and the group takes the back-most layer colour.
  const std::vector<CDW_KoltObject*> reversed(list.rbegin(), list.rend());
  CDW_KoltObject* group = kolt_grouping::GroupObjects(reversed, false);
  if (group == nullptr) return nullptr;
  target->InsertChild(MarkClipGroup(group, key, name), index);
  return group;
}

// Clears the clip key; a name that is still the marked one becomes "<Group>".
void ReleaseClipKey(CDW_KoltObject* object, const char* markedName) {
  object->SetGroupKey(kolt_clip::kGroupKeyPlain);
  if (object->GetName().EqualsText(markedName, true)) object->SetName(CDW_String("<Group>"));
}

}  // namespace

namespace kolt_clip {

void CollectObjects(std::vector<CDW_KoltObject*>& list, const std::vector<CDW_KoltObject*>& objects) {
  for (CDW_KoltObject* object : objects)
    if (object != nullptr) list.push_back(object);
}

CDW_KoltObject* MakeClipPath(const std::vector<CDW_KoltObject*>& list) {
  return MakeClipGroup(list, kGroupKeyClipPath, "<ClipPath>");
}

CDW_KoltObject* MakeClipMask(const std::vector<CDW_KoltObject*>& list) {
  return MakeClipGroup(list, kGroupKeyClipMask, "<ClipMask>");
}

bool ReleaseClipGroups(const std::vector<CDW_KoltObject*>& list) {
  for (CDW_KoltObject* object : list) {
    if (object == nullptr) continue;
    std::int32_t key = kGroupKeyPlain;
    object->GetGroupKey(key);
    if (key == kGroupKeyClipPath) ReleaseClipKey(object, "<ClipPath>");
    if (key == kGroupKeyClipMask) ReleaseClipKey(object, "<ClipMask>");
  }
  return true;
}

}  // namespace kolt_clip
