/*
 * Keeps the list of picked path nodes and runs the edits on them. Toggle fills the list and sets
 * the anchor's selected mark; RemoveAt and Clear take it off again, so they write to the nodes and
 * need them alive. The edits walk the entries, change nodes through their contours and tell the
 * owning objects. DeleteNodes and RemoveObjectStyles also drop entries, because the nodes behind
 * them disappear.
 */
#include "document/TDW_NodeSelection.h"

#include <algorithm>
#include <cmath>

#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

template <typename T>
void NodeSelectionAddOnce(std::vector<T*>& list, T* item) {
  if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The stored contour comes first because DeleteNodes clears anchors while their contour is still
// needed.
CDW_KoltPath* NodeSelectionContourOf(const TDW_NodeSelectionEntry& entry) {
  return entry.contour != nullptr ? entry.contour : entry.anchor != nullptr ? entry.anchor->owner : nullptr;
}

}  // namespace

bool TDW_NodeSelection::Toggle(CDW_KoltObject* object, CDW_KoltPathNode* node, CDW_KoltPath* contour, int flags) {
  if (object == nullptr || node == nullptr) return false;
  if ((flags & kSkipHandles) != 0 && node->IsHandle()) return false;
  // The search compares anchors only, so a clicked handle does not find the entry of its anchor:
  // it adds another one, even with kToggle.
  const auto listed = std::find_if(entries.begin(), entries.end(),
                                   [node](const TDW_NodeSelectionEntry& e) { return e.anchor == node; });
  if (listed != entries.end()) {
    if ((flags & kToggle) == 0) return false;
    RemoveAt(static_cast<std::size_t>(listed - entries.begin()));
    return true;
  }
  CDW_KoltPathNode* anchor = node->IsHandle() ? node->OwningAnchor() : node;
  if (anchor == nullptr) return false;
  anchor->selected = 1;
  entries.push_back({object, anchor, node->IsHandle() ? node : nullptr, contour != nullptr ? contour : anchor->owner});
  return true;
}

// Afterwards MoveBy moves the anchors of these entries instead of the handles.
void TDW_NodeSelection::ForgetHandles() {
  for (TDW_NodeSelectionEntry& entry : entries) entry.handle = nullptr;
}

void TDW_NodeSelection::Clear() {
  for (const TDW_NodeSelectionEntry& entry : entries)
    if (entry.anchor != nullptr) entry.anchor->selected = 0;
  entries.clear();
}

void TDW_NodeSelection::RemoveAt(std::size_t index) {
  if (index >= entries.size()) return;
  CDW_KoltPathNode* anchor = entries[index].anchor;
  // Erased first, so that Contains below sees only the remaining entries.
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
  // A handle click can list an anchor twice; it stays marked while any entry holds it.
  if (anchor != nullptr && !Contains(anchor)) anchor->selected = 0;
}

bool TDW_NodeSelection::Contains(const CDW_KoltPathNode* node) const {
  return node != nullptr && std::any_of(entries.begin(), entries.end(),
                                        [node](const TDW_NodeSelectionEntry& e) { return e.anchor == node; });
}

bool TDW_NodeSelection::IsSingleNodeWithHandles() const {
  return entries.size() == 1 && entries.front().anchor != nullptr && entries.front().anchor->HasHandles();
}

void TDW_NodeSelection::RemoveObjectStyles() {
  // The objects are collected up front because the loop below shrinks entries while it runs.
  std::vector<CDW_KoltObject*> objects;
  for (const TDW_NodeSelectionEntry& entry : entries) NodeSelectionAddOnce(objects, entry.object);
  for (CDW_KoltObject* object : objects) {
    std::int32_t style = kStyleNormal;
    object->GetStyle(style);
    // RemoveAt writes to the anchor, so it has to run before RemoveStyle. Going backwards keeps
    // the lower indexes valid across each erase.
    if (style != kStyleNormal) {
      // Removing a style rebuilds the object's contours: its listed nodes are about to go.
      for (std::size_t i = entries.size(); i-- > 0;)
        if (entries[i].object == object) RemoveAt(i);
    }
    object->RemoveStyle();
  }
}

int TDW_NodeSelection::SetCusp() {
  int count = 0;
  for (const TDW_NodeSelectionEntry& entry : entries) {
    CDW_KoltPath* contour = NodeSelectionContourOf(entry);
    // A refused conversion leaves the object unmarked. The object pointer is used untested below
    // because Toggle lists no entry without one.
    if (contour == nullptr || !contour->SetCuspAt(entry.anchor)) continue;
    ++count;
    entry.object->MarkModified();
  }
  return count;
}

int TDW_NodeSelection::SetNodeKind(std::int32_t type) {
  int count = 0;
  for (const TDW_NodeSelectionEntry& entry : entries) {
    CDW_KoltPath* contour = NodeSelectionContourOf(entry);
    if (contour == nullptr || !contour->ConvertNode(entry.anchor, type)) continue;
    ++count;
    entry.object->MarkModified();
  }
  return count;
}

int TDW_NodeSelection::MoveBy(double dx, double dy) {
  dx *= 96.0;
  dy *= 96.0;
  // Tested after scaling, so a finite move that overflows at 96 units per inch is refused too,
  // before any node has moved.
  if (!std::isfinite(dx) || !std::isfinite(dy)) return 0;
  int moved = 0;
  std::vector<CDW_KoltPath*> contours;
  std::vector<CDW_KoltObject*> objects;
  for (const TDW_NodeSelectionEntry& entry : entries) {
    CDW_KoltPathNode* node = entry.handle != nullptr ? entry.handle : entry.anchor;
    if (node == nullptr) continue;
    CDW_KoltPathNode::MoveNode(node, dx, dy);
    ++moved;
    CDW_KoltPath* contour = node->owner;
    if (contour != nullptr && contour->closed != 0) {
      // The seam's twin follows so the contour stays closed.
      CDW_KoltPathNode* twin = node == contour->FirstNode()  ? contour->LastNode()
                               : node == contour->LastNode() ? contour->FirstNode()
                                                             : nullptr;
      // Moving the twin takes its dependent handles along; copying the coordinates then makes both
      // ends exactly equal, which two separate additions need not do.
      if (twin != nullptr && twin != node) {
        CDW_KoltPathNode::MoveNode(twin, dx, dy);
        twin->x = node->x;
        twin->y = node->y;
        twin->localX = node->localX;
        twin->localY = node->localY;
      }
    }
    NodeSelectionAddOnce(contours, contour);
    NodeSelectionAddOnce(objects, entry.object);
  }
  // Left until all nodes have moved, so a contour with many picked nodes is recomputed once.
  for (CDW_KoltPath* contour : contours) contour->RecomputeBoundsAndNotify();
  for (CDW_KoltObject* object : objects) {
    object->UpdateParentGroupPath();
    object->MarkModified();
  }
  return moved;
}

int TDW_NodeSelection::DeleteNodes(std::vector<CDW_KoltObject*>* removedObjects,
                                   std::map<CDW_KoltPath*, CDW_KoltObject*>* contourMap) {
  int deleted = 0;
  std::vector<CDW_KoltObject*> changed;
  // Holds pointers into entries, so that vector must not grow or shrink until the second loop is
  // done.
  std::vector<const TDW_NodeSelectionEntry*> emptied;
  // No entry may keep a node that a deletion took along (an anchor listed twice, a handle).
  auto forget = [this](const CDW_KoltPathNode* gone) {
    for (TDW_NodeSelectionEntry& other : entries) {
      if (other.anchor == gone) other.anchor = nullptr;
      if (other.handle == gone) other.handle = nullptr;
    }
  };
  for (TDW_NodeSelectionEntry& entry : entries) {
    CDW_KoltPath* contour = NodeSelectionContourOf(entry);
    if (contour == nullptr || entry.object == nullptr) continue;
    if (contourMap != nullptr) (*contourMap)[contour] = entry.object;
    // With forget clearing every entry of a deleted node, an anchor listed twice is null at its
    // second entry and is not deleted or counted again.
    if (entry.anchor != nullptr && contour->DeleteNode(entry.anchor, forget)) ++deleted;
    entry.anchor = nullptr;
    // If each deletion takes one anchor, a contour with three listed anchors counts as changed
    // with two left, is queued for removal with one left, and is found already queued with none.
    if (contour->AnchorCount() > 1) {
      NodeSelectionAddOnce(changed, entry.object);
    } else {
      if (contourMap != nullptr) contourMap->erase(contour);
      const bool listed = std::any_of(emptied.begin(), emptied.end(),
                                      [contour](const TDW_NodeSelectionEntry* e) { return e->contour == contour; });
      if (!listed) {
        // With the anchor cleared, this pointer is the second loop's only way to the contour.
        entry.contour = contour;
        emptied.push_back(&entry);
      }
    }
    entry.object->ReapplyMatrix(0);
    entry.object->MarkModified();
  }
  // Contours are destroyed only now because later entries of the first loop may still refer to
  // them.
  for (const TDW_NodeSelectionEntry* entry : emptied) {
    CDW_KoltObject* object = entry->object;
    CDW_KoltPathList* list = entry->contour->ownerList;
    // Only a contour of this object's own or shadow outline is the object's to destroy.
    if (list != nullptr && (list == object->GetPathList() || list == object->GetShadowOrOwnPathList()))
      list->RemovePath(entry->contour);
    if (object->CountOutlinePaths() == 0 && removedObjects != nullptr) NodeSelectionAddOnce(*removedObjects, object);
  }
  Clear();
  for (CDW_KoltObject* object : changed) object->UpdateParentGroupPath();
  return deleted;
}
