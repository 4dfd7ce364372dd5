/*
 * Moves objects between parents to form and dissolve groups, and runs the erase tool over a page.
 * The page methods copy the selection, clear it, and pass the copy to the kolt_grouping functions,
 * which work on plain object lists and know nothing of selections. Removals go through
 * DetachObjects or MoveChildren so that bounds are updated in batches. Erasing collects the
 * objects the shape meets, reduces them to leaves, and hands those to a registered operation kept
 * in one process-wide slot.
 */
#include "document/TDW_KoltPageGrouping.h"

#include <unordered_map>
#include <unordered_set>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"

namespace {

// Returns a reference so that the same function serves to read and to set the slot, which is null
// until something is registered.
TDW_EraseOperation& EraseOperation() {
  static TDW_EraseOperation operation = nullptr;
  return operation;
}

// Offers an object to the erase operation: containers pass on the children that overlap the
// shape, visible unlocked leaves become operands.
void OfferToErase(CDW_KoltObject* object, const CDW_KoltObject* shape, std::vector<CDW_KoltObject*>& operands) {
  if (object->GetChildCount() > 0) {
    for (CDW_KoltObject* child : object->GetChildren())
      if (child->OverlapsBounds(shape)) OfferToErase(child, shape, operands);
    return;
  }
  if (object->IsVisible() && !object->IsLocked()) operands.push_back(object);
}

// Clears the entries after index that are the object (or, with subtree, lie inside it): it is
// about to be deleted, and a list naming it twice must not reach it again.
void GroupingForgetLaterEntries(std::vector<CDW_KoltObject*>& list, std::size_t index, const CDW_KoltObject* object,
                        bool subtree) {
  // The subtree is walked while it still exists, and list entries are then compared by address
  // only, without being dereferenced.
  std::unordered_set<const CDW_KoltObject*> doomed{object};
  std::vector<const CDW_KoltObject*> stack;
  if (subtree) stack.push_back(object);
  while (!stack.empty()) {
    const CDW_KoltObject* o = stack.back();
    stack.pop_back();
    for (const CDW_KoltObject* child : o->GetChildren()) {
      doomed.insert(child);
      stack.push_back(child);
    }
  }
  for (std::size_t j = index + 1; j < list.size(); ++j) {
    if (doomed.count(list[j]) != 0) list[j] = nullptr;
  }
}

}  // namespace

// Setting null turns erasing off: EraseWithShape then returns 0 before it touches the selection.
void SetEraseOperation(TDW_EraseOperation operation) { EraseOperation() = operation; }

namespace kolt_grouping {

// The new group belongs to the caller and is in no tree yet. A list A, B, C gives the children C,
// B, A, all recoloured with the layer colour C had.
CDW_KoltObject* GroupObjects(const std::vector<CDW_KoltObject*>& objects, bool asGroupPath) {
  std::vector<CDW_KoltObject*> list;
  for (CDW_KoltObject* object : objects)
    if (object != nullptr) list.push_back(object);
  if (list.empty()) return nullptr;
  CDW_KoltObject* group = asGroupPath ? new CDW_KoltObjectGroupPath() : new CDW_KoltObjectGroup();
  const std::uint32_t layerColor = list.back()->GetLayerColor();
  DetachObjects(std::vector<CDW_KoltObject*>(list.rbegin(), list.rend()));
  for (auto it = list.rbegin(); it != list.rend(); ++it) group->AddChild(*it);
  group->SetName("<group>");
  group->SetLayerColorRecursive(layerColor);
  return group;
}

bool UngroupObjects(const std::vector<CDW_KoltObject*>& objects) {
  std::vector<CDW_KoltObject*> list = objects;
  for (std::size_t i = 0; i < list.size(); ++i) {
    CDW_KoltObject* object = list[i];
    if (object == nullptr || !object->IsGroup()) continue;
    if (object->GetKind() == kKindText) {
      if (TextServices().breakApart == nullptr) continue;
      // Breaking a text apart deletes it and may delete its glyphs.
      GroupingForgetLaterEntries(list, i, object, true);
      TextServices().breakApart(object);
      continue;
    }
    CDW_KoltObject* parent = object->GetParent();
    if (parent == nullptr || object->GetKind() == kKindRoot) continue;
    // The children leave first, since the RemoveChild below deletes the group. They survive, so
    // only repeats of the group itself are cleared from the list: with G and a group H inside it
    // both listed, H is ungrouped next in its new parent.
    MoveChildren(*object, *parent);
    GroupingForgetLaterEntries(list, i, object, false);
    parent->RemoveChild(object, true, nullptr);
  }
  return true;
}

int MoveChildren(CDW_KoltObject& from, CDW_KoltObject& to) {
  if (&from == &to || from.GetChildCount() == 0) return 0;
  // Copied because the removal empties from's own child list, and the same order is needed for
  // appending.
  const std::vector<CDW_KoltObject*> moved = from.GetChildren();
  {
    // Each child baked in would unite the children left behind and every ancestor's: once instead.
    TDW_ParentBoundsBatch batch;
    from.RemoveChildrenDeferred(moved, false);
  }
  return to.AppendChildrenDeferred(moved);
}

void DetachObjects(const std::vector<CDW_KoltObject*>& objects) {
  std::unordered_set<const CDW_KoltObject*> listed(objects.begin(), objects.end());
  // Keeps the parents in the order they were first met, as the map has no fixed order. Objects A1,
  // B1, A2 of parents A and B give A with A1 and A2, then B with B1.
  std::vector<CDW_KoltObject*> parents;
  std::unordered_map<CDW_KoltObject*, std::vector<CDW_KoltObject*>> byParent;
  for (CDW_KoltObject* object : objects) {
    if (object == nullptr || object->GetParent() == nullptr) continue;
    // One listed inside another is baked in by the other's removal first or not, by list order.
    for (const CDW_KoltObject* a = object->GetParent(); a != nullptr; a = a->GetParent()) {
      // Nothing has been removed yet at this point, so falling back to one-by-one removal in list
      // order still covers every object.
      if (listed.count(a) == 0) continue;
      for (CDW_KoltObject* o : objects)
        if (o != nullptr) o->RemoveFromParent();
      return;
    }
    std::vector<CDW_KoltObject*>& siblings = byParent[object->GetParent()];
    if (siblings.empty()) parents.push_back(object->GetParent());
    siblings.push_back(object);
  }
  TDW_ParentBoundsBatch batch;
  for (CDW_KoltObject* parent : parents) parent->RemoveChildrenDeferred(byParent[parent], false);
}

}  // namespace kolt_grouping

bool TDW_KoltPage::GroupSelection() { return GroupSelectionAs(false); }

// The group is added under the root, wherever its objects came from, and becomes the selection.
// Flags 0 keeps the colour GroupObjects gave it, and no undo item is recorded, so a caller that
// needs one adds it.
bool TDW_KoltPage::GroupSelectionAs(bool asGroupPath) {
  const std::vector<CDW_KoltObject*> listed = selection.objects;
  selection.Clear();
  CDW_KoltObject* group = kolt_grouping::GroupObjects(listed, asGroupPath);
  if (group == nullptr) return false;
  AddObject(group, 0, nullptr);
  selection.Add(group, false, false);
  return true;
}

// Leaves the selection empty and answers true even when nothing listed was a group.
bool TDW_KoltPage::UngroupSelection() {
  const std::vector<CDW_KoltObject*> listed = selection.objects;
  selection.Clear();
  return kolt_grouping::UngroupObjects(listed);
}

int TDW_KoltPage::EraseWithShape(CDW_KoltObject* shape, bool fillOnly, CDW_UndoAction_Kolt* undoStep) {
  if (shape == nullptr || root == nullptr || EraseOperation() == nullptr) return 0;
  selection.Clear();
  // Only the shape's first path serves as the contour; with none, just the bounds test below can
  // select an object.
  const CDW_KoltPath* contour = shape->GetPathList()->PathAt(0);
  std::vector<CDW_KoltObject*> touched;
  for (CDW_KoltObject* object : root->GetChildren()) {
    if (!object->IsVisible() || object->IsLocked()) continue;
    const bool meets = contour != nullptr && object->IntersectsPath(*contour, false);
    // A shape lying wholly inside an object may cross no outline, so enclosing its bounds counts
    // as well.
    if (!meets && !object->EnclosesBounds(shape)) continue;
    object->RefreshTransform(0);
    touched.push_back(object);
  }
  shape->SetOrderNumber(9999999);
  std::vector<CDW_KoltObject*> operands;
  for (CDW_KoltObject* object : touched) OfferToErase(object, shape, operands);
  EraseOperation()(shape, operands, fillOnly ? 7 : 15);
  // Erasing can use up every leaf of a group, folder or text; 255 includes the bits for all three
  // kinds.
  if (!touched.empty()) DeleteEmptyContainersOfPage(255, undoStep);
  // Counts the root's children that were met, not the leaves inside them.
  return static_cast<int>(touched.size());
}
