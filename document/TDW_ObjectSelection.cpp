#include "document/TDW_ObjectSelection.h"

#include <algorithm>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

// An object counts as inside itself. Forget relies on that to drop the object together with its
// content, while RemoveDescendantsOf has to exclude it by hand. A null object gives false.
bool IsInside(const CDW_KoltObject* object, const CDW_KoltObject* ancestor) {
  for (const CDW_KoltObject* walk = object; walk != nullptr; walk = walk->GetParent())
    if (walk == ancestor) return true;
  return false;
}

bool IsTextPathPair(const CDW_KoltObject* object) {
  CDW_KoltObject* text = nullptr;
  CDW_KoltObject* path = nullptr;
  return CDW_KoltObject::GetTextPathPair(object, text, path);
}

}  // namespace

TDW_ObjectSelection::TDW_ObjectSelection(TDW_KoltPage* owningPage)
    : detached(owningPage == nullptr), page(owningPage) {}

// ---- list maintenance ---------------------------------------------------------------------------

void TDW_ObjectSelection::Add(CDW_KoltObject* object, bool toggle, bool force) {
  if (object == nullptr || object->IsLocked() || (!object->IsVisible() && !force)) return;
  if (toggle && object->IsSelected()) {
    // The flag goes first, because SplitSelectedAncestors lists the children that still carry it
    // and would otherwise put this object back.
    object->SetSelected(false, true);
    SplitSelectedAncestors(object);
    const auto it = std::find(objects.begin(), objects.end(), object);
    if (it != objects.end()) objects.erase(it);
    return;
  }
  // Both tests are needed: the flag finds an object already covered by a selected container,
  // Contains finds one in a detached list, where Add sets no flags.
  if (object->IsSelected() || Contains(object)) return;
  objects.push_back(object);
  if (!detached) object->SetSelected(true, true);
  // Only a container can hold listed objects: Select All of plain shapes stays linear.
  if (!object->GetChildren().empty()) RemoveDescendantsOf(object);
}

// siblings must not be this selection's own objects vector, since Clear empties that before the
// loop reads it.
void TDW_ObjectSelection::SelectSiblings(const std::vector<CDW_KoltObject*>& siblings) {
  Clear();
  objects.reserve(siblings.size());
  for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) {
    CDW_KoltObject* object = *it;
    if (object == nullptr || object->IsLocked() || !object->IsVisible() || object->IsSelected()) continue;
    objects.push_back(object);
    if (!detached) object->SetSelected(true, true);
  }
}

void TDW_ObjectSelection::AddInOrder(const std::vector<CDW_KoltObject*>& list) {
  objects.reserve(objects.size() + list.size());
  for (CDW_KoltObject* object : list) {
    if (object == nullptr) continue;
    // Listed objects of an attached selection carry the flag: no search of the list is needed.
    if (detached || !object->GetChildren().empty()) {
      Add(object, false, false);
      continue;
    }
    if (object->IsLocked() || !object->IsVisible() || object->IsSelected()) continue;
    objects.push_back(object);
    object->SetSelected(true, true);
  }
}

// Goes by the flag, not the list: an object selected through its container is removed and answers
// true, while one listed without a flag, as AppendUnmarked may leave it, stays listed and answers
// false.
bool TDW_ObjectSelection::Remove(CDW_KoltObject* object) {
  if (object == nullptr || !object->IsSelected()) return false;
  object->SetSelected(false, true);
  SplitSelectedAncestors(object);
  const auto it = std::find(objects.begin(), objects.end(), object);
  if (it != objects.end()) objects.erase(it);
  return true;
}

// Replaces each selected container above object by its children that are still selected. Example:
// G holds H and X, H holds A and B, all are flagged and only G is listed. When A is dropped, H
// loses its flag and B is listed; then G loses its flag and X is listed, but H is not, as its flag
// is gone. Walking from the nearest ancestor outwards is what keeps H out.
void TDW_ObjectSelection::SplitSelectedAncestors(CDW_KoltObject* object) {
  for (CDW_KoltObject* ancestor = object->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
    if (!ancestor->IsSelected()) continue;
    ancestor->SetSelected(false, false);
    const auto it = std::find(objects.begin(), objects.end(), ancestor);
    if (it != objects.end()) objects.erase(it);
    for (CDW_KoltObject* child : ancestor->GetChildren())
      if (child->IsSelected() && !Contains(child)) objects.push_back(child);
  }
}

void TDW_ObjectSelection::RemoveDescendantsOf(CDW_KoltObject* object) {
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [object](CDW_KoltObject* listed) {
                                 return listed != object && IsInside(listed, object);
                               }),
                objects.end());
}

void TDW_ObjectSelection::Clear() {
  nodes.Clear();
  if (!detached)
    for (CDW_KoltObject* object : objects) object->SetSelected(false, true);
  objects.clear();
}

void TDW_ObjectSelection::AppendUnmarked(CDW_KoltObject* object, bool clearFirst) {
  // The duplicate test precedes clearFirst, so an object already listed leaves the whole selection
  // as it is.
  if (object == nullptr || Contains(object)) return;
  if (clearFirst) Clear();
  objects.push_back(object);
}

bool TDW_ObjectSelection::Contains(const CDW_KoltObject* object) const {
  return std::find(objects.begin(), objects.end(), object) != objects.end();
}

// Parent links must still be intact, because IsInside climbs them to find the object's content.
void TDW_ObjectSelection::Forget(const CDW_KoltObject* object) {
  if (object == nullptr) return;
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [object](CDW_KoltObject* listed) { return IsInside(listed, object); }),
                objects.end());
  // Counting down keeps the unvisited indices valid after a removal, and i-- > 0 ends at 0 without
  // wrapping the unsigned index.
  for (std::size_t i = nodes.entries.size(); i-- > 0;)
    if (IsInside(nodes.entries[i].object, object)) nodes.RemoveAt(i);
}

CDW_KoltObject* TDW_ObjectSelection::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return objects[static_cast<std::size_t>(index)];
}

int TDW_ObjectSelection::CountObjects(CDW_KoltObject** last) const {
  int count = 0;
  CDW_KoltObject* lastObject = nullptr;
  for (CDW_KoltObject* object : objects) {
    if (object->GetKind() == kKindFolder) {
      CDW_KoltObject* inner = nullptr;
      count += static_cast<const CDW_KoltObjectGroupFolder*>(object)->CountContent(&inner);
      // inner overwrites lastObject even when it stays null. A text followed by a folder whose
      // content counts 0 and yields no object gives a count of 1 with a null last, which
      // GetSingleText tests for.
      lastObject = inner;
    } else {
      ++count;
      lastObject = object;
    }
  }
  if (last != nullptr) *last = lastObject;
  return count;
}

void TDW_ObjectSelection::SortByTreeOrder() {
  // Sorting goes by stored order numbers, so the page renews them first; a selection without a
  // page sorts by the numbers as they stand.
  if (page != nullptr) page->RenumberObjects();
  CDW_KoltObject::SortByOrderNumber(objects);
}

// ---- queries ------------------------------------------------------------------------------------

CDW_KoltObject* TDW_ObjectSelection::GetSingleText() const {
  CDW_KoltObject* only = nullptr;
  if (CountObjects(&only) != 1 || only == nullptr) return nullptr;
  if (only->GetKind() == kKindText) return only;
  if (only->GetKind() == kKindGroupPath) {
    CDW_KoltObject* text = static_cast<const CDW_KoltObjectGroupPath*>(only)->GetTextChild();
    if (text != nullptr && text->GetKind() == kKindText) return text;
  }
  return nullptr;
}

CDW_KoltObject* TDW_ObjectSelection::GetSinglePathObject() const {
  if (objects.size() != 1) return nullptr;
  const CDW_KoltPathList* output = objects.front()->GetOutputPathList();
  return output != nullptr && output->PathCount() == 1 ? objects.front() : nullptr;
}

CDW_KoltObject* TDW_ObjectSelection::GetActiveFolder() const {
  if (objects.empty()) return nullptr;
  CDW_KoltObject* last = objects.back();
  return last->GetKind() == kKindFolder ? last : last->GetFolder();
}

bool TDW_ObjectSelection::IsMultiple() const {
  return objects.size() > 1 || (objects.size() == 1 && objects.front()->GetChildCount() > 1);
}

bool TDW_ObjectSelection::HasSeveralPaths() const {
  int paths = 0;
  for (const CDW_KoltObject* object : objects) {
    paths += object->CountPaths(true);
    if (paths > 1) return true;
  }
  return false;
}

bool TDW_ObjectSelection::CanUngroup() const {
  if (objects.size() != 1) return false;
  const std::int32_t kind = objects.front()->GetKind();
  return (kind == kKindGroup || kind == 4 || kind == kKindText) && !IsTextPathPair(objects.front());
}

CDW_KoltObject* TDW_ObjectSelection::FindFirstImage() const {
  for (CDW_KoltObject* object : objects)
    if (object->GetKind() == kKindImage) return object;
  return nullptr;
}

bool TDW_ObjectSelection::IsAllImages() const {
  // The emptiness test matters because std::all_of is true for an empty range.
  return !objects.empty() &&
         std::all_of(objects.begin(), objects.end(), [](const CDW_KoltObject* o) { return o->GetKind() == kKindImage; });
}

bool TDW_ObjectSelection::IsAllText() const {
  return !objects.empty() && std::all_of(objects.begin(), objects.end(), [](const CDW_KoltObject* o) {
           return o->GetKind() == kKindText || IsTextPathPair(o);
         });
}

bool TDW_ObjectSelection::IsAllTextOnPath() const {
  return !objects.empty() && std::all_of(objects.begin(), objects.end(), IsTextPathPair);
}

bool TDW_ObjectSelection::HasEffects() const {
  return std::any_of(objects.begin(), objects.end(), [](const CDW_KoltObject* o) { return o->HasEffects(); });
}

// ---- bounds -------------------------------------------------------------------------------------

bool TDW_ObjectSelection::UnionBounds(double rect[4], int flags) const {
  // rect is written only once an object contributes; the first one seeds it, so its earlier
  // contents never enter the union.
  bool found = false;
  for (const CDW_KoltObject* object : objects) {
    const TDW_ObjectRect& b = object->GetBounds();
    // An all-zero box would drag the union to the origin: with boxes 0, 0, 0, 0 and 96, 96, 192,
    // 192 the left edge would be 0 instead of 96.
    if (b.IsZero()) continue;
    if (!found || (flags & 1) != 0) {
      rect[0] = b.left, rect[1] = b.top, rect[2] = b.right, rect[3] = b.bottom;
      found = true;
      if ((flags & 1) != 0) return true;
      continue;
    }
    rect[0] = std::min(rect[0], b.left);
    rect[1] = std::min(rect[1], b.top);
    rect[2] = std::max(rect[2], b.right);
    rect[3] = std::max(rect[3], b.bottom);
  }
  return found;
}

void TDW_ObjectSelection::GetBounds(double rect[4], int flags) const {
  if (objects.empty()) {
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    return;
  }
  if (PendingBounds(rect, flags)) return;
  UnionBounds(rect, flags);
}

void TDW_ObjectSelection::GetBoundsInUnits(double rect[4], int flags) const {
  if (objects.empty()) {
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    return;
  }
  double internal[4];
  if (!PendingBounds(internal, flags) && !UnionBounds(internal, flags)) return;
  for (int i = 0; i < 4; ++i) rect[i] = internal[i] / UnitsPerInch;
}

void TDW_ObjectSelection::GetPosition(double& x, double& y) const {
  double rect[4] = {0, 0, 0, 0};
  GetBounds(rect, 0);
  x = rect[0] / UnitsPerInch;
  y = rect[1] / UnitsPerInch;
}

void TDW_ObjectSelection::GetSize(double& width, double& height) const {
  double rect[4] = {0, 0, 0, 0};
  GetBounds(rect, 0);
  width = (rect[2] - rect[0]) / UnitsPerInch;
  height = (rect[3] - rect[1]) / UnitsPerInch;
}

void TDW_ObjectSelection::GetCenter(double& x, double& y) const {
  double rect[4] = {0, 0, 0, 0};
  GetBounds(rect, 0);
  x = (rect[0] + (rect[2] - rect[0]) / 2) / UnitsPerInch;
  y = (rect[1] + (rect[3] - rect[1]) / 2) / UnitsPerInch;
}

// ---- text objects -------------------------------------------------------------------------------

void TDW_ObjectSelection::CollectTexts(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& out, int flags) {
  if (object == nullptr) return;
  if (object->GetKind() == kKindText) {
    // The flags combine: 9 takes layouts 0 and 3. A text of another layout is skipped, and the
    // return below keeps its children from being searched.
    const int layout = TextLayoutOf(object);
    if (((flags & 1) != 0 && layout == 0) || ((flags & 2) != 0 && layout == 1) || ((flags & 8) != 0 && layout == 3))
      out.push_back(object);
    return;
  }
  CDW_KoltObject* text = nullptr;
  CDW_KoltObject* path = nullptr;
  // Tested before descending, otherwise the pair's text would be picked by its layout and not by
  // flag 4.
  if (CDW_KoltObject::GetTextPathPair(object, text, path)) {
    if ((flags & 4) != 0) out.push_back(text);
    return;
  }
  for (CDW_KoltObject* child : object->GetChildren()) CollectTexts(child, out, flags);
}

void TDW_ObjectSelection::EndTextEditing() {
  const auto setLineIndex = TextServices().setLineIndex;
  if (setLineIndex == nullptr) return;
  for (CDW_KoltObject* object : objects) {
    CDW_KoltObject* text = nullptr;
    CDW_KoltObject* path = nullptr;
    if (object->GetKind() == kKindText)
      setLineIndex(object, 0);
    else if (CDW_KoltObject::GetTextPathPair(object, text, path))
      setLineIndex(text, 0);
  }
}

bool TDW_ObjectSelection::DeleteEmptyTexts(TDW_KoltPage* targetPage, CDW_UndoAction_Kolt* undoStep) {
  TDW_KoltPage* owner = targetPage != nullptr ? targetPage : page;
  if (owner == nullptr) return false;
  std::vector<CDW_KoltObject*> empty;
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    if ((*it)->GetKind() != kKindText || (*it)->GetChildCount() != 0) continue;
    (*it)->SetSelected(false, true);
    empty.push_back(*it);
  }
  if (empty.empty()) return false;
  // Emptied before the deletions so that the list holds no pointer to an object being deleted; the
  // texts to delete are held in their own vector.
  objects.clear();
  for (CDW_KoltObject* text : empty) owner->DeleteObject(text, undoStep);
  return true;
}
