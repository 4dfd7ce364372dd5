// Children, ancestors, z-order, tags, counts, collectors, kind tests and layer walks.
#include <algorithm>
#include <optional>
#include <unordered_set>

#include "document/CDW_KoltObject.h"

#include "geometry/CDW_KoltPathList.h"
#include "geometry/SegmentGeometry.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"

namespace {
// Product of the object matrices of obj's ancestors: parent first, then each higher one.
TDW_Matrix3x3 AncestorProduct(const CDW_KoltObject* parent) {
  // An object without ancestors skips the loop and gets the default-constructed matrix back.
  TDW_Matrix3x3 product;
  for (const CDW_KoltObject* a = parent; a != nullptr; a = a->GetParent()) {
    // The running product is both the first factor and the result, so each higher ancestor is
    // multiplied onto what the lower ones have already given.
    TDW_Matrix3x3::Multiply(product, a->GetObjectMatrix(), product);
  }
  return product;
}

// Gives a child that leaves the tree the matrices of its ancestors. Every leaf below it updates
// its ancestors' bounds; batched, each parent is united once instead of once per leaf below it
// (the same bounds: every walk still ends at the root).
void BakeInAncestors(CDW_KoltObject* child, const TDW_Matrix3x3& product) {
  // The batch works by its lifetime: it has to be declared before the matrix is applied, and it
  // closes when the function returns.
  TDW_ParentBoundsBatch batch;
  child->ApplyMatrixToPaths(product, kTransformStore);
}

// A leaf without children is not an empty container, and neither is a container that holds only
// empty containers, since just the direct child count is looked at.
bool IsEmptyContainer(const CDW_KoltObject* obj) {
  return CDW_KoltObject::IsContainerKind(obj->GetKind()) && obj->GetChildCount() == 0;
}
}  // namespace

// ---- children and parent ------------------------------------------------------------------

// Takes the child into the tree below this object: link, layer colour, parent and page.
void CDW_KoltObject::AdoptChild(CDW_KoltObject* child) {
  // One linked child is remembered per object, so adopting another of that kind replaces the
  // remembered one.
  if (child->GetKind() == kKindLinked) rare_.Set(&TDW_ObjectRareState::linkedObject, child);
  // Folders and the root leave the child's colours alone; any other parent imposes its own layer
  // colour on the whole subtree.
  if (kind_ != kKindFolder && kind_ != kKindRoot) child->SetLayerColorRecursive(layerColor_);
  child->SetParent(this);
  child->SetPageRecursive(page_);
}

// Returns true without moving anything when the child is already in the list. A negative index
// means the front, and an index at or past the end appends: with 3 children, -2 becomes 0 and 7
// appends. Only null gives false.
bool CDW_KoltObject::InsertChild(CDW_KoltObject* child, int index) {
  if (child == nullptr) return false;
  // Only an adopted child can already be in the list; the search would make filling a page quadratic.
  if (child->GetParent() == this && IndexOfChild(child) >= 0) return true;
  // This sets the parent link, so the test for an already listed child has to come before it;
  // afterwards every child would pass as adopted.
  AdoptChild(child);
  if (index < 0) index = 0;
  // Decided before the list grows, because the child count changes with the insertion.
  const bool last = index >= GetChildCount();
  if (!last) {
    children_.insert(children_.begin() + index, child);
  } else {
    children_.push_back(child);
  }
  // An empty container adds nothing to the bounds, so its insertion triggers no recompute and is
  // only noted as stale.
  if (!IsEmptyContainer(child)) {
    // The child is already in the list, so a count of 2 means it has at least one sibling whose
    // bounds must be kept.
    if (!controlBounds_.IsZero() && GetChildCount() >= 2) {
      // Size minus one leaves out the child just inserted: the question is whether the bounds were
      // the union of its siblings. It is asked before any rectangle changes, and stale bounds or
      // an open batch rule the short way out.
      const bool wasUnion = IsUnionOf(children_.size() - 1) && !staleBelow_ && !ParentBoundsBatchOpen();
      // Without control bounds the child has nothing to widen with yet, so everything is
      // recomputed from the children.
      if (child->controlBounds_.IsZero()) {
        UpdateBounds();
        MarkModified();
        return true;
      }
      // The siblings' union is already this object's: the child only widens it, so neither the
      // siblings nor the ancestors' other children need going over again.
      child->UpdateOwnBounds();
      // Copies of the rectangles from before the fold; the ancestors' update needs them to tell
      // what changed.
      const TDW_ObjectRect oldBounds = bounds_;
      const TDW_ObjectRect oldControl = controlBounds_;
      if (wasUnion && FoldChangedChild(this, child, TDW_ObjectRect(), TDW_ObjectRect(), false, last)) {
        NoteUnionOfChildren();
        UpdateParentBoundsAfterChange(oldBounds, oldControl);
        MarkModified();
        return true;
      }
      // The short way was not open: widen by the child first, then let the UpdateBounds below go
      // over the children.
      bounds_.Widen(child->bounds_);
      controlBounds_.Widen(child->controlBounds_);
    } else {
      // For a first child, or when there were no control bounds, the child's rectangles are taken
      // over outright; widening would mix in the old values.
      bounds_ = child->bounds_;
      controlBounds_ = child->controlBounds_;
    }
    UpdateBounds();
  } else {
    NoteStaleBelow();
  }
  MarkModified();
  return true;
}

bool CDW_KoltObject::AddChild(CDW_KoltObject* child) { return InsertChild(child, GetChildCount()); }

// Does the work of repeated AddChild calls with at most one recompute of the bounds. Returns how
// many children were really appended; nulls and children already listed are skipped, including one
// that appears twice in the argument, since its first occurrence is in children_ by then.
int CDW_KoltObject::AppendChildrenDeferred(const std::vector<CDW_KoltObject*>& children) {
  // One past the last child whose AddChild would have recomputed the bounds: AddChild leaves the
  // bounds alone for an empty container, so those appended after that child must not count.
  std::size_t counted = 0;
  int appended = 0;
  for (CDW_KoltObject* child : children) {
    if (child == nullptr) continue;
    // A child's parent link is set on adoption; only then can it already be in the list.
    if (child->GetParent() == this && IndexOfChild(child) >= 0) continue;
    AdoptChild(child);
    children_.push_back(child);
    // Example: shapes A and B and then an empty folder C appended to an empty list leave counted
    // at 2 and the return value at 3.
    if (!IsEmptyContainer(child)) counted = children_.size();
    MarkModified();
    ++appended;
  }
  if (appended > 0) NoteStaleBelow();
  if (counted == 0) return appended;
  // AddChild's last recompute saw only the children up to the counted one.
  std::vector<CDW_KoltObject*> later(children_.begin() + static_cast<std::ptrdiff_t>(counted), children_.end());
  // Cuts the list short for the recompute only. The vector holds plain pointers, so no object is
  // destroyed, and the cut-off ones go back behind the others right after; in the example
  // UpdateBounds sees A and B but not C.
  children_.resize(counted);
  UpdateBounds();
  children_.insert(children_.end(), later.begin(), later.end());
  if (!later.empty()) NoteStaleBelow();
  return appended;
}

// Puts the children in as one block at the index, in the order given, and returns how many went
// in. When a child is listed twice its last occurrence counts: A, B, A goes in as B, A.
int CDW_KoltObject::InsertChildrenDeferred(const std::vector<CDW_KoltObject*>& children, int index) {
  index = std::clamp(index, 0, GetChildCount());
  // Adopted in the order one insertion after another would take them: the last first.
  std::vector<CDW_KoltObject*> run;
  run.reserve(children.size());
  // Children moved in come unlinked: the run taken so far is only looked through for one linked
  // here already, and indexed the first time that happens.
  std::unordered_set<const CDW_KoltObject*> taken;
  std::size_t indexed = 0;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CDW_KoltObject* child = *it;
    if (child == nullptr) continue;
    if (child->GetParent() == this) {
      // A child adopted in this loop already has this object as its parent but is not yet in
      // children_, so the run must be searched too. The indexed counter marks how much of the run
      // the set already holds, so each entry is hashed at most once.
      for (; indexed < run.size(); ++indexed) taken.insert(run[indexed]);
      if (taken.count(child) != 0 || IndexOfChild(child) >= 0) continue;
    }
    AdoptChild(child);
    run.push_back(child);
    MarkModified();
  }
  if (run.empty()) return 0;
  // The run was gathered last first; this restores the caller's order.
  std::reverse(run.begin(), run.end());
  // Empty containers inserted after the last child that counts leave the bounds alone, as
  // InsertChild does; they come first in the run.
  std::size_t firstCounted = 0;
  while (firstCounted < run.size() && IsEmptyContainer(run[firstCounted])) ++firstCounted;
  const auto at = children_.begin() + index;
  if (firstCounted < run.size()) {
    // Example: for the run E, A, F, where E and F are empty containers and A is a shape, A and F
    // go in first and the bounds are computed, then E is placed in front of them. A run of empty
    // containers alone computes no bounds.
    children_.insert(at, run.begin() + static_cast<std::ptrdiff_t>(firstCounted), run.end());
    UpdateBounds();
  }
  if (firstCounted > 0) {
    // The position is worked out again from begin(), because the insertion above may have moved
    // the vector's storage and made the iterator invalid. The index itself still holds, as the
    // first block went in at or after it.
    children_.insert(children_.begin() + index, run.begin(), run.begin() + static_cast<std::ptrdiff_t>(firstCounted));
    NoteStaleBelow();
  }
  return static_cast<int>(run.size());
}

// Returns true for any child that is not null, even one not in the list; whether it was found
// shows only in outIndex, which is left untouched otherwise.
bool CDW_KoltObject::RemoveChild(CDW_KoltObject* child, bool deleteIt, int* outIndex) {
  if (child == nullptr) return false;
  const int index = IndexOfChild(child);
  // The kind is read up front because the child may be gone after DeleteSelf.
  const bool wasLinked = child->GetKind() == kKindLinked;
  if (index >= 0) {
    children_.erase(children_.begin() + index);
    if (deleteIt) {
      if (rare_.Get().linkedObject == child) rare_.Set(&TDW_ObjectRareState::linkedObject, nullptr);
      child->DeleteSelf();
    } else {
      // The product starts with this object's own matrix, so the child keeps its place once no
      // ancestor transforms it any more. The parent link is cut only afterwards, since the bake
      // updates the bounds of the ancestors through it.
      BakeInAncestors(child, AncestorProduct(this));
      child->SetParent(nullptr);
    }
    if (outIndex != nullptr) *outIndex = index;
    // This object keeps the rectangles the child widened.
    NoteStaleBelow();
  }
  MarkModified();
  UpdateAncestorBounds();
  if (wasLinked || (index >= 0 && rare_.Get().linkedObject == child))
    rare_.Set(&TDW_ObjectRareState::linkedObject, nullptr);
  return true;
}

// Removes many children in one pass over the list, with a set lookup per child instead of a search
// and an erase for each. The children kept stay in their order. Returns the number removed.
int CDW_KoltObject::RemoveChildrenDeferred(const std::vector<CDW_KoltObject*>& children, bool deleteThem,
                                           bool bakeIn) {
  std::unordered_set<const CDW_KoltObject*> doomed;
  for (CDW_KoltObject* child : children) {
    if (child != nullptr && child->GetParent() == this) doomed.insert(child);
  }
  // With no child of this object in the argument nothing is marked as modified, whereas
  // RemoveChild marks the object in any case.
  if (doomed.empty()) return 0;
  // The unbaked children note this object for one union once they are gone, not one each.
  std::optional<TDW_ParentBoundsBatch> unbaked;
  // Held in an optional so that the batch can be opened on a condition and still last until the
  // function returns, which is after the shorter list has been swapped in.
  if (!bakeIn && !deleteThem) unbaked.emplace();
  // All the removed children share the same chain of ancestors, so one product serves for each of
  // them.
  const TDW_Matrix3x3 product = AncestorProduct(this);
  int removed = 0;
  std::vector<CDW_KoltObject*> kept;
  kept.reserve(children_.size());
  for (CDW_KoltObject* child : children_) {
    if (doomed.count(child) == 0) {
      kept.push_back(child);
      continue;
    }
    ++removed;
    if (rare_.Get().linkedObject == child) rare_.Set(&TDW_ObjectRareState::linkedObject, nullptr);
    if (deleteThem) {
      child->DeleteSelf();
    } else {
      // Unbaked, the child's rectangles count as changed and its ancestors are united again all
      // the same, as the bake leaves them.
      if (bakeIn) {
        BakeInAncestors(child, product);
      } else {
        child->NoteBoundsChangedOutsideUnion();
        // Climbs through the parent link, so it has to run before that link is cleared below.
        child->UpdateAncestorBounds();
      }
      child->SetParent(nullptr);
    }
  }
  children_.swap(kept);
  NoteStaleBelow();
  MarkModified();
  UpdateAncestorBounds();
  return removed;
}

bool CDW_KoltObject::RemoveFromParent() {
  if (parent_ == nullptr) return false;
  // The object is not deleted. It leaves with its ancestors' matrices applied to its paths, as
  // RemoveChild does for a child that lives on.
  return parent_->RemoveChild(this, false, nullptr);
}

bool CDW_KoltObject::ReplaceChild(CDW_KoltObject* oldChild, CDW_KoltObject* newChild) {
  if (oldChild == nullptr || newChild == nullptr) return false;
  const int index = IndexOfChild(oldChild);
  if (index < 0) return false;
  // The new child goes in first and pushes the old one up by one place: replacing B in A, B, C
  // with N gives A, N, B, C and then A, N, C. The old child is found again by pointer, so the
  // shift does not matter, and it is not deleted.
  if (!InsertChild(newChild, index)) return false;
  return RemoveChild(oldChild, false, nullptr);
}

void CDW_KoltObject::RemoveAllChildren(bool deleteThem) {
  if (children_.empty()) return;
  const TDW_Matrix3x3 product = AncestorProduct(this);
  std::vector<CDW_KoltObject*> old;
  // The list is emptied before the children are touched, so bounds updates that start in one of
  // them find no siblings here to unite.
  old.swap(children_);
  for (CDW_KoltObject* child : old) {
    if (deleteThem) {
      child->DeleteSelf();
    } else {
      child->ApplyMatrixToPaths(product, kTransformStore);
      child->SetParent(nullptr);
    }
  }
  rare_.Set(&TDW_ObjectRareState::linkedObject, nullptr);
  NoteStaleBelow();
  MarkModified();
  UpdateAncestorBounds();
}

// The child count is tested before going down, so a container that only becomes empty through this
// call stays: a folder holding just an empty group loses the group and is itself left in place.
void CDW_KoltObject::RemoveEmptyContainers(bool deleteThem) {
  // Only the containers among the children, in their order: a layer of shapes copies nothing.
  std::vector<CDW_KoltObject*> containers;
  // Collected into a list of its own because RemoveChild erases from children_, which must not
  // happen while it is being iterated.
  for (CDW_KoltObject* child : children_)
    if (IsContainerKind(child->GetKind())) containers.push_back(child);
  for (CDW_KoltObject* child : containers) {
    if (child->GetChildCount() == 0) {
      RemoveChild(child, deleteThem, nullptr);
    } else {
      child->RemoveEmptyContainers(deleteThem);
    }
  }
}

// A linear search by pointer among the direct children; -1 stands for null as well as for not
// found.
int CDW_KoltObject::IndexOfChild(const CDW_KoltObject* obj) const {
  if (obj == nullptr) return -1;
  auto it = std::find(children_.begin(), children_.end(), obj);
  return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

CDW_KoltObject* CDW_KoltObject::ChildAt(int index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Looks at direct children only and returns the first match. The out index is written only on a
// match.
CDW_KoltObject* CDW_KoltObject::FindChildById(std::int32_t id, int* outIndex) const {
  for (int i = 0; i < GetChildCount(); ++i) {
    if (children_[static_cast<std::size_t>(i)]->GetId() == id) {
      if (outIndex != nullptr) *outIndex = i;
      return children_[static_cast<std::size_t>(i)];
    }
  }
  return nullptr;
}

void CDW_KoltObject::ChildIndexAndCount(const CDW_KoltObject* obj, int& index, int& count) const {
  index = IndexOfChild(obj);
  count = GetChildCount();
}

CDW_KoltObject* CDW_KoltObject::PreviousSibling(int* outIndex) const {
  if (parent_ == nullptr) return nullptr;
  const int position = parent_->IndexOfChild(this);
  // The index is held at 0 for the first child, for which null is returned: position 3 gives index
  // 2, position 0 gives index 0 and no sibling. Without a parent it is not written.
  if (outIndex != nullptr) *outIndex = std::max(position - 1, 0);
  return position > 0 ? parent_->ChildAt(position - 1) : nullptr;
}

// ---- ancestors ----------------------------------------------------------------------------

CDW_KoltObject* CDW_KoltObject::GetTopLevelAncestor() const {
  // An object directly below the root, or without a parent, has no such ancestor and is not
  // returned itself. For root, layer, group, shape, the shape gives the layer and the layer gives
  // null.
  if (parent_ == nullptr || parent_->GetKind() == kKindRoot) return nullptr;
  CDW_KoltObject* a = parent_;
  while (a->parent_ != nullptr && a->parent_->GetKind() != kKindRoot) a = a->parent_;
  return a;
}

CDW_KoltObject* CDW_KoltObject::GetTopmostGroup() const {
  // Only the direct parent has to be a group; the object returned is the ancestor just below the
  // root, whatever its kind.
  if (parent_ == nullptr || parent_->GetKind() == kKindRoot || !parent_->IsGroup()) return nullptr;
  return GetTopLevelAncestor();
}

CDW_KoltObject* CDW_KoltObject::GetFolder() const {
  // Starts at the parent, so a folder gets the folder around it and not itself; the nearest one
  // wins.
  for (CDW_KoltObject* a = parent_; a != nullptr; a = a->parent_) {
    if (a->GetKind() == kKindFolder) return a;
  }
  return nullptr;
}

int CDW_KoltObject::Depth() const {
  int depth = 0;
  // The root is not counted: an object directly below it has depth 0, a shape in a layer there has
  // depth 1.
  for (CDW_KoltObject* a = parent_; a != nullptr && a->GetKind() != kKindRoot; a = a->parent_) ++depth;
  return depth;
}

// ---- z-order ------------------------------------------------------------------------------

void CDW_KoltObject::BringToFront() {
  if (parent_ == nullptr || parent_->GetChildCount() < 2) return;
  auto& v = parent_->children_;
  const int i = parent_->IndexOfChild(this);
  // Later in the list means further to the front. The limit of size minus 2 turns away an object
  // that is last already, and no change is recorded for it.
  if (i < 0 || i > static_cast<int>(v.size()) - 2) return;
  // Moves this object to the end and keeps the order of the others: B in A, B, C, D gives A, C, D,
  // B.
  std::rotate(v.begin() + i, v.begin() + i + 1, v.end());
  // The union stands as it was, but a tie between edges may now fall to another child.
  parent_->unionOfChildren_ = -1;
  parent_->NoteStaleBelow();
  BumpChange();
}

void CDW_KoltObject::BringForward() {
  if (parent_ == nullptr || parent_->GetChildCount() < 2) return;
  auto& v = parent_->children_;
  const int i = parent_->IndexOfChild(this);
  if (i < 0 || i > static_cast<int>(v.size()) - 2) return;
  std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i) + 1]);
  // Swapping neighbours can shift a tie between equal edges as well, so the remembered union is
  // dropped here too.
  parent_->unionOfChildren_ = -1;
  parent_->NoteStaleBelow();
  BumpChange();
}

void CDW_KoltObject::SendBackward() {
  if (parent_ == nullptr || parent_->GetChildCount() < 2) return;
  auto& v = parent_->children_;
  const int i = parent_->IndexOfChild(this);
  // Covers both an object not found, at -1, and one that is at the back already, at 0.
  if (i < 1) return;
  std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i) - 1]);
  parent_->unionOfChildren_ = -1;
  parent_->NoteStaleBelow();
  BumpChange();
}

void CDW_KoltObject::SendToBack() {
  if (parent_ == nullptr || parent_->GetChildCount() < 2) return;
  auto& v = parent_->children_;
  const int i = parent_->IndexOfChild(this);
  if (i < 1) return;
  // Only the part up to this object turns: C in A, B, C, D gives C, A, B, D.
  std::rotate(v.begin(), v.begin() + i, v.begin() + i + 1);
  parent_->unionOfChildren_ = -1;
  parent_->NoteStaleBelow();
  BumpChange();
}

// ---- tags ---------------------------------------------------------------------------------

bool CDW_KoltObject::HasTags() const {
  if (!rare_.Get().tags.empty()) return true;
  return std::any_of(children_.begin(), children_.end(), [](const CDW_KoltObject* c) { return c->HasTags(); });
}

// With keep the tag joins the others unless it is there already; without it the tag replaces them
// all. Tag 0 is refused before anything is cleared, so it cannot be used to empty the list.
void CDW_KoltObject::AddTag(std::int32_t tag, bool keep) {
  if (tag == 0) return;
  std::vector<std::int32_t>& tags = rare_.Own().tags;
  if (keep) {
    if (std::find(tags.begin(), tags.end(), tag) != tags.end()) return;
  } else {
    tags.clear();
  }
  tags.push_back(tag);
}

void CDW_KoltObject::RemoveTag(std::int32_t tag) {
  if (tag == 0) return;
  const std::vector<std::int32_t>& tags = rare_.Get().tags;
  auto it = std::find(tags.begin(), tags.end(), tag);
  if (it != tags.end()) rare_.Own().tags.erase(it);
}

// Appends to out without clearing it or dropping duplicates; when recursive, the tags of the
// children come before those of the object itself.
void CDW_KoltObject::CollectTags(std::vector<std::int32_t>& out, bool recursive) const {
  if (recursive) {
    for (const CDW_KoltObject* child : children_) child->CollectTags(out, true);
  }
  const std::vector<std::int32_t>& tags = rare_.Get().tags;
  out.insert(out.end(), tags.begin(), tags.end());
}

void CDW_KoltObject::MergeTagsFrom(const CDW_KoltObject& other) {
  const std::vector<std::int32_t>& added = other.rare_.Get().tags;
  // With no tags on either side, Own is not called and the rare state stays as it is.
  if (added.empty() && rare_.Get().tags.empty()) return;
  std::vector<std::int32_t>& tags = rare_.Own().tags;
  tags.insert(tags.end(), added.begin(), added.end());
  // std::unique drops only neighbouring equals, so the sort has to come first. It also gives up
  // the order in which tags were added: 5, 2 merged with 2, 9 becomes 2, 5, 9.
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
}

// ---- counts and collectors ----------------------------------------------------------------

int CDW_KoltObject::CountPaths(bool recursive) const {
  // The object's own output paths count whether or not it has children; recursion then adds those
  // of the whole subtree.
  int n = GetOutputPathList()->PathCount();
  if (recursive) {
    for (const CDW_KoltObject* c : children_) n += c->CountPaths(true);
  }
  return n;
}

int CDW_KoltObject::CountNodes(bool recursive) const {
  int n = GetOutputPathList()->CountNodes();
  if (recursive) {
    for (const CDW_KoltObject* c : children_) n += c->CountNodes(true);
  }
  return n;
}

int CDW_KoltObject::CountAnchors(bool recursive) const {
  int n = GetOutputPathList()->CountAnchors();
  if (recursive) {
    for (const CDW_KoltObject* c : children_) n += c->CountAnchors(true);
  }
  return n;
}

void CDW_KoltObject::CollectIfCuttable(std::vector<CDW_KoltObject*>& out) {
  if (CanBeCut()) out.push_back(this);
}
void CDW_KoltObject::CollectIfPrintable(std::vector<CDW_KoltObject*>& out) {
  if (IsPrintable()) out.push_back(this);
}
void CDW_KoltObject::CollectIfStroked(std::vector<CDW_KoltObject*>& out) {
  if (HasStroke()) out.push_back(this);
}
void CDW_KoltObject::CollectIfFilled(std::vector<CDW_KoltObject*>& out) {
  if (HasFill()) out.push_back(this);
}
void CDW_KoltObject::CollectIfVisibleImage(std::vector<CDW_KoltObject*>& out) {
  if (IsVisible() && kind_ == kKindImage) out.push_back(this);
}
void CDW_KoltObject::CollectIfVisibleSkipImages(std::vector<CDW_KoltObject*>& out, int flags) {
  // Bit 1 of flags leaves images out; without it the result is that of CollectIfVisible.
  if (IsVisible() && !((flags & 1) != 0 && kind_ == kKindImage)) out.push_back(this);
}
void CDW_KoltObject::CollectIfVisible(std::vector<CDW_KoltObject*>& out) {
  if (IsVisible()) out.push_back(this);
}

// Whatever has no children counts as a leaf, an empty container included. Bit 1 of flags skips
// invisible leaves and bit 2 locked ones. An object with children is passed through without
// testing its own visibility or lock.
void CDW_KoltObject::CollectLeaves(std::vector<CDW_KoltObject*>& out, int flags) {
  if (!children_.empty()) {
    for (CDW_KoltObject* child : children_) child->CollectLeaves(out, flags);
    return;
  }
  if ((flags & 2) != 0 && IsLocked()) return;
  if ((flags & 1) != 0 && !IsVisible()) return;
  out.push_back(this);
}

// ---- kind tests ---------------------------------------------------------------------------

bool CDW_KoltObject::CanBeCut() const {
  // An object with a path guide, an invisible one and one marked for the print half of print and
  // cut are turned away before any path is looked at.
  if (rare_.Get().pathGuide != nullptr || !IsVisible() || cutDrawType_ == kCutDrawPrintCutPrint) return false;
  for (const CDW_KoltPath* p : GetOutputPathList()->paths) {
    // A path with a single node has no segment to cut, so at least one path with two nodes is
    // needed.
    if (p != nullptr && p->NodeCount() > 1) return true;
  }
  return false;
}

bool CDW_KoltObject::IsPrintable() const {
  // The counterpart of CanBeCut: kCutDrawPrintCutCut rules out printing and kCutDrawPrintCutPrint
  // rules out cutting, while other types may pass both tests. No path is required here.
  return rare_.Get().pathGuide == nullptr && IsVisible() && cutDrawType_ != kCutDrawPrintCutCut &&
         cutDrawType_ != kCutDrawColorLayerKeyCut;
}

bool CDW_KoltObject::HasStroke() const {
  return rare_.Get().pathGuide == nullptr && IsVisible() && strokeType_ != kStrokeNone;
}

bool CDW_KoltObject::HasFill() const {
  return rare_.Get().pathGuide == nullptr && IsVisible() && fillType_ != kFillNone;
}

// ---- helpers ------------------------------------------------------------------------------

void CDW_KoltObject::HidePieceChildren() {
  for (CDW_KoltObject* child : children_) {
    const CDW_String& n = child->GetName();
    if (n.EqualsText("Pieces", true) || n.EqualsText("Piece", true) ||
        n.EqualsText("Embellishments", true) || n.EqualsText("Embellishment", true)) {
      child->SetVisible(false);
    }
  }
}

CDW_KoltObject* CDW_KoltObject::DispatchToChildren(int a, int b) {
  CDW_KoltObject* result = this;
  // Each child overwrites the result, so the last child's answer is returned; an object without
  // children answers with itself.
  for (CDW_KoltObject* child : children_) result = child->DispatchToChildren(a, b);
  return result;
}

void CDW_KoltObject::DispatchToChildrenRecursive(int a, bool recursive) {
  if (!recursive) return;
  for (CDW_KoltObject* child : children_) child->DispatchToChildrenRecursive(a, true);
}

// Ascending by order number; objects with equal numbers keep their places relative to each other.
// The comparisons dereference every entry, so the list must hold no nulls.
void CDW_KoltObject::SortByOrderNumber(std::vector<CDW_KoltObject*>& list) {
  const auto before = [](const CDW_KoltObject* a, const CDW_KoltObject* b) {
    return a->GetOrderNumber() < b->GetOrderNumber();
  };
  if (std::is_sorted(list.begin(), list.end(), before)) return;
  // Strictly the other way round (a selection made front to back): no two are equal, so the
  // stable order is the reversed one.
  const auto after = [](const CDW_KoltObject* a, const CDW_KoltObject* b) {
    return a->GetOrderNumber() <= b->GetOrderNumber();
  };
  // Searches for neighbours that do not strictly descend. For 9, 5, 2 there are none and reversing
  // gives 2, 5, 9; for 5, 5, 2 the equal pair is found, and the stable sort keeps those two in
  // order.
  if (std::adjacent_find(list.begin(), list.end(), after) == list.end()) {
    std::reverse(list.begin(), list.end());
    return;
  }
  std::stable_sort(list.begin(), list.end(), before);
}

void CDW_KoltObject::RemoveNullEntries(std::vector<CDW_KoltObject*>& list) {
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

// Writes left, top, right and bottom in inches. True means only that the list was not empty: if
// every entry is null or has zero bounds, the rectangle stays all zeros and the result is still
// true.
bool CDW_KoltObject::UnionBoundsOf(const std::vector<CDW_KoltObject*>& list, double outRect[4]) {
  outRect[0] = outRect[1] = outRect[2] = outRect[3] = 0;
  if (list.empty()) return false;
  bool any = false;
  TDW_ObjectRect u;
  for (const CDW_KoltObject* obj : list) {
    if (obj == nullptr || obj->bounds_.IsZero()) continue;
    // The first rectangle that counts is copied, so the initial value of u never enters the union.
    if (!any) {
      u = obj->bounds_;
      any = true;
    } else {
      u.Widen(obj->bounds_);
    }
  }
  if (any) {
    outRect[0] = u.left / UnitsPerInch;
    outRect[1] = u.top / UnitsPerInch;
    outRect[2] = u.right / UnitsPerInch;
    outRect[3] = u.bottom / UnitsPerInch;
  }
  return true;
}

// A text object laid out on a path reports its layout through DispatchToChildren's owner, the
// text library; here only the kind and the followed guide are known.
bool CDW_KoltObject::GetTextPathPair(const CDW_KoltObject* group, CDW_KoltObject*& outText,
                                     CDW_KoltObject*& outPath) {
  outText = nullptr;
  outPath = nullptr;
  if (group == nullptr || group->GetChildCount() != 2) return false;
  for (int i = 0; i < 2; ++i) {
    CDW_KoltObject* c = group->ChildAt(i);
    if (c->IsTextGroup() && c->GetFollowedGuide() != nullptr) {
      outText = c;
      // With exactly two children, 1 - i is the other one. If both would qualify as the text, the
      // first is taken; the other's kind is not tested.
      outPath = group->ChildAt(1 - i);
      return true;
    }
  }
  return false;
}

// ---- layer walks --------------------------------------------------------------------------

namespace {
// Goes from the front object to the back one and descends only into folders; any other child, a
// group included, is tested as a whole. A hidden or locked walker yields 0 for everything below
// it. The result counts matches, also when selection is null, and says nothing of how toggling
// changed the selection.
template <typename Test>
int WalkChildren(CDW_KoltObject& walker, TDW_ObjectSelection* selection, bool toggle, Test test) {
  if (!walker.IsVisible() || walker.IsLocked()) return 0;
  int hits = 0;
  const auto& children = walker.GetChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CDW_KoltObject* child = *it;
    if (child->GetKind() == kKindFolder) {
      hits += WalkChildren(*child, selection, toggle, test);
      continue;
    }
    if (!test(*child)) continue;
    ++hits;
    if (selection != nullptr) selection->Add(child, toggle, false);
  }
  return hits;
}

// Walks in the same order as WalkChildren but stops at the first match, which is the one nearest
// the front. A folder without a match does not end the search; it goes on with the siblings behind
// it.
template <typename Test>
CDW_KoltObject* FirstHit(CDW_KoltObject& walker, Test test) {
  if (!walker.IsVisible() || walker.IsLocked()) return nullptr;
  const auto& children = walker.GetChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CDW_KoltObject* child = *it;
    if (child->GetKind() == kKindFolder) {
      if (CDW_KoltObject* hit = FirstHit(*child, test)) return hit;
      continue;
    }
    if (test(*child)) return child;
  }
  return nullptr;
}
}  // namespace

int CDW_KoltObject::SelectChildrenCrossingLine(double x1, double y1, double x2, double y2,
                                               TDW_ObjectSelection* selection, int flags) {
  const CDW_PointD a(x1, y1), b(x2, y2);
  return WalkChildren(*this, selection, (flags & 8) != 0, [&](CDW_KoltObject& c) {
    const TDW_ObjectRect& r = c.GetBounds();
    // The bounds are stored in units while the line comes in inches, so the corners are converted
    // before they are compared.
    const CDW_PointD tl(r.left / UnitsPerInch, r.top / UnitsPerInch);
    const CDW_PointD tr(r.right / UnitsPerInch, r.top / UnitsPerInch);
    const CDW_PointD br(r.right / UnitsPerInch, r.bottom / UnitsPerInch);
    const CDW_PointD bl(r.left / UnitsPerInch, r.bottom / UnitsPerInch);
    const CDW_PointD edges[4][2] = {{tl, tr}, {tr, br}, {br, bl}, {bl, tl}};
    for (const auto& e : edges) {
      const int k = IntersectSegments(a, b, e[0], e[1], nullptr);
      if (k == 1 || k == 2) return true;
    }
    // A line lying wholly within the bounds meets no edge and needs this test: for a rectangle
    // from 1 to 3 inches both ways, the line from (1.5, 2) to (2.5, 2) is a hit only here. Points
    // on the border count as inside.
    auto inside = [&](const CDW_PointD& p) { return p.x >= tl.x && p.x <= br.x && p.y >= tl.y && p.y <= br.y; };
    return inside(a) && inside(b);
  });
}

int CDW_KoltObject::SelectChildrenTouchingPath(const CDW_KoltPath& contour, TDW_ObjectSelection* selection,
                                               int flags) {
  // The flag works in reverse: enclosed is on by default, and setting bit 0x100 turns it off.
  const bool enclosed = (flags & 0x100) == 0;
  return WalkChildren(*this, selection, (flags & 8) != 0,
                      [&](CDW_KoltObject& c) { return c.IntersectsPath(contour, enclosed); });
}

int CDW_KoltObject::SelectChildrenTouchingRect(double x, double y, double w, double h,
                                               TDW_ObjectSelection* selection, int flags) {
  const bool enclosed = (flags & 0x100) == 0;
  return WalkChildren(*this, selection, (flags & 8) != 0,
                      [&](CDW_KoltObject& c) { return c.HitTestRect(x, y, w, h, enclosed); });
}

int CDW_KoltObject::SelectEditableChildrenInRect(double x, double y, double w, double h,
                                                 TDW_ObjectSelection* selection, int flags) {
  const bool enclosed = (flags & 0x100) == 0;
  return WalkChildren(*this, selection, (flags & 8) != 0, [&](CDW_KoltObject& c) {
    // The editable test comes last, so it is asked only of children the rectangle has hit.
    return c.HitTestRect(x, y, w, h, enclosed) && c.IsEditable();
  });
}

CDW_KoltObject* CDW_KoltObject::SelectChildAt(double x, double y, TDW_ObjectSelection* selection, double tolX,
                                              double tolY, int flags) {
  CDW_KoltObject* hit = FirstHit(*this, [&](CDW_KoltObject& c) {
    // The walk checks visibility and lock only for the object it walks through, so the child's own
    // state is tested here. A child turned down does not block the search, which goes on to the
    // objects behind it.
    if (!c.IsVisible() || c.IsLocked() || !c.HitTestBounds(x, y, tolX, tolY)) return false;
    // Bit 4 asks for a hit on the outline on top of the bounds test; the tolerances apply to the
    // bounds only.
    if ((flags & 4) != 0) return c.HitTestOutline(x, y, (flags & 0x20) != 0 ? 2 : 0);
    return true;
  });
  if (hit != nullptr && selection != nullptr) selection->Add(hit, (flags & 8) != 0, false);
  return hit;
}

CDW_KoltObject* CDW_KoltObject::FindChildAt(double x, double y, TDW_ObjectSelection* selection, double tolX,
                                            double tolY, int flags) {
  // Unlike SelectChildAt, this asks only for the bounds: there is no separate test of the child's
  // visibility, lock or outline, and of the flags only the toggle bit 8 has an effect.
  CDW_KoltObject* hit = FirstHit(*this, [&](CDW_KoltObject& c) { return c.HitTestBounds(x, y, tolX, tolY); });
  if (hit != nullptr && selection != nullptr) selection->Add(hit, (flags & 8) != 0, false);
  return hit;
}
