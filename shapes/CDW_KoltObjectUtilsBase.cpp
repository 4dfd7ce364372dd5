/*
 * Gathers document objects for an operation and later swaps its result into the tree. Adding an
 * object walks its folders down to leaves, and the object is listed as a source only if a leaf was
 * found, so sources_ and leaves_ fill together. The collecting methods then read those lists for
 * childless objects or for objects with contours. ReplaceSources ends the run: it inserts the
 * result, detaches the sources, clears their entries in both lists and only then deletes them. The
 * lists hold plain borrowed pointers, so code that deletes an object must clear its entries first.
 */
#include "shapes/CDW_KoltObjectUtilsBase.h"

#include <algorithm>
#include <unordered_set>

#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Rhinestone, lattice, shadow, line fill and pierce: every outline output may use.
constexpr int kUtilsBaseAllEffects = 0x1F;

// Mode 2 of RefreshTransform: bake the current geometry into the points, identity matrix.
constexpr int kUtilsBaseBakeGeometry = kTransformCommit;

// An object counts as inside itself, and a null object is inside nothing.
bool UtilsBaseIsInside(const CDW_KoltObject* object, const CDW_KoltObject* ancestor) {
  for (const CDW_KoltObject* a = object; a != nullptr; a = a->GetParent()) {
    if (a == ancestor) return true;
  }
  return false;
}

}  // namespace

CDW_KoltObjectUtilsBase::~CDW_KoltObjectUtilsBase() = default;

CDW_KoltObjectUtilsBase& CDW_KoltObjectUtilsBase::Reset() {
  sources_.clear();
  leaves_.clear();
  changed_ = true;
  return *this;
}

void CDW_KoltObjectUtilsBase::AddPageObjects(TDW_KoltPage* page, int flags) {
  if (page == nullptr || page->GetRoot() == nullptr) return;
  // A copy: adding never changes the tree, but the caller's list must not alias the root's.
  const std::vector<CDW_KoltObject*> layers = page->GetRoot()->GetChildren();
  AddObjects(layers, flags);
}

void CDW_KoltObjectUtilsBase::AddObjects(const std::vector<CDW_KoltObject*>& list, int flags) {
  for (CDW_KoltObject* object : list) AddObject(object, flags);
}

void CDW_KoltObjectUtilsBase::AddObject(CDW_KoltObject* object, int flags) {
  // The leaves are appended by this call itself, so calling it again just to test an object would
  // list them twice.
  if (CollectLeaves(object, flags) > 0) {
    changed_ = true;
    sources_.push_back(object);
  }
}

void CDW_KoltObjectUtilsBase::CollectTargets(std::vector<CDW_KoltObject*>& out, int flags) {
  if (leaves_.empty()) return;
  std::vector<CDW_KoltObject*> stack;
  for (CDW_KoltObject* leaf : leaves_) {
    stack.assign(1, leaf);
    // Preorder without recursion: deep trees from files must not exhaust the stack.
    while (!stack.empty()) {
      CDW_KoltObject* object = stack.back();
      stack.pop_back();
      if (object == nullptr) continue;
      const std::vector<CDW_KoltObject*>& children = object->GetChildren();
      if (!children.empty()) {
        // Pushed in reverse because the stack pops from its end: children a, b, c go in as c, b, a
        // and come out as a, b, c.
        stack.insert(stack.end(), children.rbegin(), children.rend());
        continue;
      }
      // The flags are tested on childless objects only, so a visible child of a hidden group is
      // still collected here.
      if ((flags & kSkipLocked) != 0 && object->IsLocked()) continue;
      if ((flags & kSkipInvisible) != 0 && !object->IsVisible()) continue;
      out.push_back(object);
    }
  }
  // Works on the whole of out, including entries the caller had put there before the call.
  RemoveAdjacentRepeats(out);
}

void CDW_KoltObjectUtilsBase::RefreshSources(const std::vector<CDW_KoltObject*>& list) {
  std::vector<CDW_KoltObject*> tops;
  GetTopObjects(list, tops);
  for (CDW_KoltObject* top : tops) {
    if (top != nullptr) top->RefreshTransform(kUtilsBaseBakeGeometry);
  }
}

// out is cleared before list is read, so the two must not be the same vector.
void CDW_KoltObjectUtilsBase::GetTopObjects(const std::vector<CDW_KoltObject*>& list,
                                            std::vector<CDW_KoltObject*>& out) {
  out.clear();
  for (CDW_KoltObject* object : list) {
    if (object == nullptr) continue;
    CDW_KoltObject* top = object->GetTopLevelAncestor();
    out.push_back(top != nullptr ? top : object);
  }
  RemoveAdjacentRepeats(out);
}

CDW_KoltObject* CDW_KoltObjectUtilsBase::GetAnchorObject() {
  return sources_.empty() ? nullptr : sources_.front();
}

void CDW_KoltObjectUtilsBase::CollectPathObjects(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* source : sources_) CollectPathObjectsOf(source, out);
}

int CDW_KoltObjectUtilsBase::CollectLeaves(CDW_KoltObject* object, int flags) {
  if (object == nullptr) return 0;
  // A skipped folder returns here before its children are seen, so its whole subtree is left out
  // whatever the children's own state.
  if ((flags & kSkipLocked) != 0 && object->IsLocked()) return 0;
  if ((flags & kSkipInvisible) != 0 && !object->IsVisible()) return 0;
  if (object->GetKind() != kKindFolder) {
    leaves_.push_back(object);
    return 1;
  }
  int found = 0;
  for (CDW_KoltObject* child : object->GetChildren()) found += CollectLeaves(child, flags);
  return found;
}

bool CDW_KoltObjectUtilsBase::ReplaceObject(CDW_KoltObject* oldObject, CDW_KoltObject* newObject) {
  if (oldObject == nullptr || newObject == nullptr || oldObject == newObject) return false;
  CDW_KoltObject* parent = oldObject->GetParent();
  if (parent == nullptr) return false;
  // The new object must not hold the old one: deleting old would delete part of new's tree.
  if (UtilsBaseIsInside(parent, newObject)) return false;
  const int index = parent->IndexOfChild(oldObject);
  // The index stays usable when newObject was an earlier sibling. With [new, x, old, y] the index
  // is 2; detaching gives [x, old, y], inserting gives [x, old, new, y], and removing old leaves
  // [x, new, y]. Detaching first also takes newObject out of oldObject's subtree before that is
  // deleted.
  if (newObject->GetParent() != nullptr) newObject->RemoveFromParent();
  parent->InsertChild(newObject, index);
  parent->RemoveChild(oldObject, true, nullptr);
  return true;
}

bool CDW_KoltObjectUtilsBase::ReplaceSources(CDW_KoltObject* result) {
  if (result == nullptr) return false;
  // The anchor is itself listed, so this finds the anchor, or null when there are no sources or
  // the first entry has been cleared.
  CDW_KoltObject* place = FindListedAncestor(GetAnchorObject());
  // With nested sources the nearest listed ancestor is deleted with an outer source; the result
  // goes where the outermost of them is so that it survives.
  while (place != nullptr && place->GetParent() != nullptr) {
    CDW_KoltObject* outer = FindListedAncestor(place->GetParent());
    if (outer == nullptr) break;
    place = outer;
  }
  if (place == nullptr || place->GetParent() == nullptr) return false;
  CDW_KoltObject* parent = place->GetParent();
  parent->InsertChild(result, parent->IndexOfChild(place));
  // Sources are taken out first and deleted at the end, so that a source listed twice or inside
  // another one is recognised by its ancestors without touching a deleted object, and thousands of
  // sources cost one walk each instead of a scan of the list per source.
  std::unordered_set<const CDW_KoltObject*> removed;
  std::vector<CDW_KoltObject*> taken;
  // Relies on descendants of a detached source still reaching it through their parent links, so it
  // must run before anything is deleted.
  auto insideRemoved = [&removed](const CDW_KoltObject* object) {
    for (const CDW_KoltObject* a = object; a != nullptr; a = a->GetParent())
      if (removed.count(a) != 0) return true;
    return false;
  };
  for (CDW_KoltObject* source : sources_) {
    // RemoveFromParent changes the tree, so it stands last, after the checks that can rule a
    // source out. For sources A, B inside A, and A again, only the first A is taken.
    if (source == nullptr || source == result || insideRemoved(source) || !source->RemoveFromParent()) continue;
    removed.insert(source);
    taken.push_back(source);
  }
  // A separate pass, because a source listed before its outer source is known to be inside it only
  // once all have been detached.
  for (CDW_KoltObject*& entry : sources_)
    if (entry != nullptr && insideRemoved(entry)) entry = nullptr;
  for (CDW_KoltObject*& leaf : leaves_)
    if (leaf != nullptr && insideRemoved(leaf)) leaf = nullptr;
  // A source taken before its outer one is already detached from it, so neither deletion reaches
  // the other.
  for (CDW_KoltObject* source : taken) source->DeleteSelf();
  return true;
}

CDW_KoltObject* CDW_KoltObjectUtilsBase::FindListedAncestor(CDW_KoltObject* object) {
  for (CDW_KoltObject* a = object; a != nullptr; a = a->GetParent()) {
    if (std::find(sources_.begin(), sources_.end(), a) != sources_.end()) return a;
  }
  return nullptr;
}

// Children come before their parent, and a parent with contours of its own is added as well as its
// children.
void CDW_KoltObjectUtilsBase::CollectPathObjectsOf(CDW_KoltObject* object,
                                                   std::vector<CDW_KoltObject*>& out) {
  if (object == nullptr) return;
  for (CDW_KoltObject* child : object->GetChildren()) CollectPathObjectsOf(child, out);
  const CDW_KoltPathList* list = object->GetEffectivePathList(kUtilsBaseAllEffects);
  if (list != nullptr && list->PathCount() > 0) out.push_back(object);
}

bool CDW_KoltObjectUtilsBase::SourceBoundsUnion(const std::vector<CDW_KoltObject*>& list,
                                                TDW_ObjectRect& rect) {
  bool any = false;
  TDW_ObjectRect total;
  for (const CDW_KoltObject* object : list) {
    if (object == nullptr) continue;
    const TDW_ObjectRect& b = object->GetBounds();
    if (!any) {
      // The first bounds are copied whole so that the initial values of total never enter the
      // union. Bounds (0, 0, 10, 10) and (5, -2, 20, 8) give (0, -2, 20, 10).
      total = b;
      any = true;
      continue;
    }
    total.left = std::min(total.left, b.left);
    total.top = std::min(total.top, b.top);
    total.right = std::max(total.right, b.right);
    total.bottom = std::max(total.bottom, b.bottom);
  }
  if (any) rect = total;
  return any;
}

// Only neighbours are compared: A, A, B, A becomes A, B, A.
void CDW_KoltObjectUtilsBase::RemoveAdjacentRepeats(std::vector<CDW_KoltObject*>& list) {
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Must be called while the subtree still exists, since it walks the children, and object must not
// be null. Entries are set to null rather than erased, so the positions of the others stay the
// same.
void CDW_KoltObjectUtilsBase::ForgetSubtree(const CDW_KoltObject* object,
                                            std::initializer_list<std::vector<CDW_KoltObject*>*> lists) {
  std::unordered_set<const CDW_KoltObject*> doomed;
  std::vector<const CDW_KoltObject*> stack{object};
  while (!stack.empty()) {
    const CDW_KoltObject* o = stack.back();
    stack.pop_back();
    doomed.insert(o);
    for (const CDW_KoltObject* child : o->GetChildren()) stack.push_back(child);
  }
  for (std::vector<CDW_KoltObject*>* list : lists) {
    for (CDW_KoltObject*& entry : *list) {
      if (doomed.count(entry) != 0) entry = nullptr;
    }
  }
}
