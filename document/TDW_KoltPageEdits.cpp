// Structural edits of a page: adding, deleting, duplicating and moving objects, typed glyphs.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageGrouping.h"
#include "document/TDW_KoltPageTextServices.h"

namespace {

// Records an AddLayer item for the object when the step can take one.
void RecordAddLayer(TDW_KoltPage* page, CDW_KoltObject* object, CDW_UndoAction_Kolt* undoStep) {
  // Silently records nothing when the step cannot take items or no AddLayer maker is registered;
  // the object stays in the tree either way.
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  if (!kolt_undo::CanRecord(undoStep) || undo.newAddLayer == nullptr) return;
  kolt_undo::Append(undoStep, undo.newAddLayer(page, object));
}

// Climbs the parent links from object, so an object counts as its own ancestor and a null object
// gives false.
bool IsAncestorOrSelf(const CDW_KoltObject* candidate, const CDW_KoltObject* object) {
  for (const CDW_KoltObject* walk = object; walk != nullptr; walk = walk->GetParent())
    if (walk == candidate) return true;
  return false;
}

// A text laid along an outline starts where the outline was clicked (the insert point) when that
// point lies on it; otherwise at the outline's start.
void StartAtInsertPoint(CDW_KoltObject* text, const CDW_KoltObject& source, const TDW_KoltDocument* document) {
  // With no guide, document or registered function the text keeps the start it was created with,
  // and the same holds when LengthToPoint finds no length for the click.
  const CDW_KoltObjectPath* guide = CDW_KoltObjectPath::GuideOf(source);
  const auto setStart = TextServices().isPathReady;
  if (guide == nullptr || document == nullptr || setStart == nullptr) return;
  double length = 0.0;
  if (guide->LengthToPoint(document->insertPointX, document->insertPointY, length)) setStart(text, length);
}

// ---- the refresh before a move into a container ----
// Refreshing an object's transform (Transform with the identity) places every leaf's points again
// from its matrix. A leaf that would come out of it bit for bit as it went in is left alone; the
// rest is refreshed as before, so the page ends up the same at a fraction of the cost.

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool SameBits(const TDW_Matrix3x3& a, const TDW_Matrix3x3& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!SameBits(a.m[i][j], b.m[i][j])) return false;
  return true;
}

bool SameBits(const TDW_ObjectRect& rect, const double box[4]) {
  return SameBits(rect.left, box[0]) && SameBits(rect.top, box[1]) && SameBits(rect.right, box[2]) &&
         SameBits(rect.bottom, box[3]);
}

// A container whose Transform only hands the identity on to its children: its own matrix and
// the layout matrices Transform resets are the identity already.
bool PassesIdentityOn(const CDW_KoltObject& object) {
  const std::type_info& type = typeid(object);
  if (type != typeid(CDW_KoltObjectGroupFolder) && type != typeid(CDW_KoltObjectGroup) &&
      type != typeid(CDW_KoltObjectRoot))
    return false;
  const TDW_Matrix3x3 identity;
  if (!SameBits(object.GetObjectMatrix(), identity)) return false;
  for (int i = 0; i < 3; ++i)
    if (!SameBits(object.GetLayoutMatrix(i), identity)) return false;
  return true;
}

// A shape or path of the base class's Transform (no shadow outline or gradient) whose matrix times
// the identity is its matrix, whose points are that matrix applied to its saved points and whose
// rectangles are its contours': Transform with the identity would write what is there.
bool AlreadyRefreshed(const CDW_KoltObject& leaf) {
  const std::type_info& type = typeid(leaf);
  if (type != typeid(CDW_KoltObjectShape) && type != typeid(CDW_KoltObjectPath)) return false;
  if (leaf.GetChildCount() != 0 || leaf.GetShadowObject() != nullptr || leaf.GetGradientPtr() != nullptr)
    return false;
  const CDW_KoltPathList* list = leaf.GetPathList();
  if (list == nullptr) return false;
  TDW_Matrix3x3 n;
  TDW_Matrix3x3::Multiply(leaf.GetObjectMatrix(), TDW_Matrix3x3(), n);
  if (!SameBits(n, leaf.GetObjectMatrix())) return false;
  // The placement of CDW_KoltPath::ApplyMatrix, term by term. Through the identity a finite,
  // non-zero coordinate comes out as it is (a zero comes out +0, a non-finite one may not).
  const double a = n.m[0][0], b = n.m[0][1], c = n.m[1][0], d = n.m[1][1], e = n.m[2][0], f = n.m[2][1];
  const bool identity = SameBits(n, TDW_Matrix3x3());
  double points[4] = {0, 0, 0, 0}, curve[4] = {0, 0, 0, 0};
  bool first = true;
  for (const CDW_KoltPath* path : list->paths) {
    for (const CDW_KoltPathNode* node : path->nodes) {
      const double x = node->localX, y = node->localY;
      if (identity && x != 0 && y != 0 && std::isfinite(x) && std::isfinite(y)) {
        if (!SameBits(node->x, x) || !SameBits(node->y, y)) return false;
        continue;
      }
      if (!SameBits(node->x, x * a + y * c + e) || !SameBits(node->y, x * b + y * d + f)) return false;
    }
    // The union CDW_KoltPathList::RebuildBounds makes of the contours' boxes.
    for (int i = 0; i < 4; ++i) {
      const bool low = i < 2;
      points[i] = first ? path->pointBounds[i]
                        : (low ? std::min(points[i], path->pointBounds[i]) : std::max(points[i], path->pointBounds[i]));
      curve[i] = first ? path->curveBounds[i]
                       : (low ? std::min(curve[i], path->curveBounds[i]) : std::max(curve[i], path->curveBounds[i]));
    }
    first = false;
  }
  if (!first) {
    for (int i = 0; i < 4; ++i)
      if (!SameBits(points[i], list->pointBounds[i]) || !SameBits(curve[i], list->curveBounds[i])) return false;
  }
  return SameBits(leaf.GetBounds(), list->curveBounds) && SameBits(leaf.GetControlBounds(), list->pointBounds);
}

// RefreshTransform(0) of the object, leaving out the leaves it would not change.
void RefreshWhereItChanges(CDW_KoltObject* object) {
  if (PassesIdentityOn(*object)) {
    for (CDW_KoltObject* child : object->GetChildren()) RefreshWhereItChanges(child);
    return;
  }
  if (AlreadyRefreshed(*object)) return;
  object->RefreshTransform(0);
}

}  // namespace

bool kolt_grouping::IsRefreshedLeaf(const CDW_KoltObject& leaf) { return AlreadyRefreshed(leaf); }

// A glyph cannot stand directly under the root, so it is handed to AddGlyph, which finds or makes
// a text for it. Other objects become children of the root, and the undo item is made once the
// object is in place.
bool TDW_KoltPage::AddObject(CDW_KoltObject* object, int flags, CDW_UndoAction_Kolt* undoStep) {
  if (object == nullptr || root == nullptr) return false;
  if (object->GetKind() == kKindGlyph) return AddGlyph(object, flags, undoStep);
  object->SetPageRecursive(this);
  if ((flags & 1) != 0) object->SetLayerColorRecursive(NextLayerColor());
  root->AddChild(object);
  RecordAddLayer(this, object, undoStep);
  return true;
}

// Puts a typed glyph into the single selected text, or builds a new text from the glyph's own
// layout when there is none. The undo item depends on which happened: a whole layer for a new
// text, just the glyph for an existing one.
bool TDW_KoltPage::AddGlyph(CDW_KoltObject* glyph, int flags, CDW_UndoAction_Kolt* undoStep) {
  const TDW_TextServices& text = TextServices();
  if (text.insertCharacter == nullptr) return false;
  CDW_KoltObject* target = selection.GetSingleText();
  const bool created = target == nullptr;
  CDW_KoltObject* pathSource = nullptr;
  glyph->SetPageRecursive(this);
  if (created) {
    const int layout = TextLayoutOf(glyph);
    if (layout < 0 || layout > 3 || text.newText == nullptr) return false;
    if (layout == 2) {
      // Has to be read before selection.Clear() below, because the selected path is the outline
      // the new text will follow. Without exactly one such path a layout 2 text is refused before
      // anything is added to the tree.
      pathSource = selection.GetSinglePathObject();
      if (pathSource == nullptr) return false;
    }
    target = text.newText(layout, pathSource);
    if (target == nullptr) return false;
    if (layout == 2) StartAtInsertPoint(target, *pathSource, document);
    target->SetPageRecursive(this);
    if ((flags & 1) != 0) target->SetLayerColorRecursive(NextLayerColor());
    root->AddChild(target);
    // Text along a path is left out here because StartAtInsertPoint has already used the click as
    // a length along the outline.
    if (layout != 2 && document != nullptr) target->SetPosition(document->insertPointX, document->insertPointY);
    // Selecting the new text makes GetSingleText find it for the next typed glyph, so typing goes
    // on in the same text.
    selection.Clear();
    selection.Add(target, false, false);
  }
  text.insertCharacter(target, glyph, undoStep);
  target->UpdateTextName();

  const bool alongPath = TextLayoutOf(target) == 2;
  // With the text already selected, adding its outline lets GroupSelectionAs wrap the two in one
  // group path. That call records no undo item itself; the group is recorded further down.
  if (created && alongPath) {
    selection.Add(pathSource, false, false);
    GroupSelectionAs(true);
    // Leaving the selection took the text's caret back to its start: the next letter goes after
    // the first one.
    if (text.setCaretIndex != nullptr) text.setCaretIndex(target, target->GetChildCount());
  } else if (!created && alongPath && text.rebuildGuide != nullptr) {
    text.rebuildGuide(target);
  }

  if (created) {
    // A text laid along a path now stands inside its group path: the added layer is that group.
    CDW_KoltObject* added = target->GetTopLevelAncestor();
    RecordAddLayer(this, added != nullptr ? added : target, undoStep);
  } else {
    // The text was there before this step, so only the glyph is recorded; an AddLayer item would
    // claim the whole text as new.
    const TDW_UndoItemFactory& undo = GetUndoItemFactory();
    if (kolt_undo::CanRecord(undoStep) && undo.newAddGlyph != nullptr)
      kolt_undo::Append(undoStep, undo.newAddGlyph(this, glyph));
  }
  return true;
}

bool TDW_KoltPage::InsertObjectBehind(CDW_KoltObject* object, CDW_KoltObject* before, int flags) {
  if (object == nullptr || before == nullptr || before->GetParent() == nullptr) return false;
  CDW_KoltObject* parent = before->GetParent();
  if ((flags & 1) != 0) object->SetLayerColorRecursive(NextLayerColor());
  // The index is one below that of before and is held at 0: index 3 gives 2, while 1 and 0 both
  // give 0.
  const int index = std::max(parent->IndexOfChild(before) - 1, 0);
  return parent->InsertChild(object, index);
}

// Takes the object out of the tree, then removes its parent too if that was a container left
// empty, and so on upward. For example, deleting the sole object of a folder that is itself the
// sole child of another folder removes both folders. At the end the object goes to the undo step
// or is destroyed.
bool TDW_KoltPage::DeleteObject(CDW_KoltObject* object, CDW_UndoAction_Kolt* undoStep) {
  if (object == nullptr) return false;
  CDW_KoltObject* formerParent = object->GetParent();
  if (formerParent != nullptr && formerParent->GetKind() == kKindGroupPath) {
    // The group path goes in the object's place. It is the parent the emptiness test looks at,
    // and it is no container kind: nothing further is deleted.
    object = formerParent;
    formerParent = nullptr;
  }
  // The selection must not keep pointers to objects that leave the tree.
  selection.Forget(object);

  // The delete item is made while the object still has its parent and its place among the
  // siblings; after RemoveChild that position could no longer be read from the tree.
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  CDW_UndoActionItem_Kolt* item = nullptr;
  if (kolt_undo::CanRecord(undoStep) && undo.newDeleteLayer != nullptr) item = undo.newDeleteLayer(this, object);

  // The object is detached without being deleted, since the undo item or DeleteSelf below still
  // needs it.
  if (object->GetParent() != nullptr) object->GetParent()->RemoveChild(object, false, nullptr);

  // Runs after the object is detached, so removing the parent cannot take the object along. It
  // also comes before the append below, so the parent's item enters the step ahead of the object's
  // own.
  if (formerParent != nullptr && CDW_KoltObject::IsContainerKind(formerParent->GetKind()) &&
      formerParent->GetChildCount() == 0)
    DeleteObject(formerParent, undoStep);

  // Append answers whether the step took the item. If it did, the item owns the object; if not,
  // nobody else does and it is destroyed here.
  if (!kolt_undo::Append(undoStep, item)) object->DeleteSelf();
  return true;
}

bool TDW_KoltPage::DeleteSelection(CDW_UndoAction_Kolt* undoStep) {
  // A copy is needed because Clear empties the selection's own list before the targets are worked
  // out.
  const std::vector<CDW_KoltObject*> listed = selection.objects;
  selection.Clear();
  // Two selected children of one group path both stand for that group path: delete it once.
  std::vector<CDW_KoltObject*> targets;
  for (CDW_KoltObject* object : listed) {
    if (object == nullptr) continue;
    CDW_KoltObject* parent = object->GetParent();
    CDW_KoltObject* target = parent != nullptr && parent->GetKind() == kKindGroupPath ? parent : object;
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
  }
  for (CDW_KoltObject* target : targets) DeleteObject(target, undoStep);
  // The counter rises by one for the whole selection, however many objects went; an empty
  // selection leaves it alone although the answer is still true.
  if (!listed.empty()) ++GlobalChangeCounter;
  return true;
}

// Only what lies below object is tested; object itself is not a candidate in this pass.
int TDW_KoltPage::DeleteEmptyContainers(CDW_KoltObject* object, int flags, CDW_UndoAction_Kolt* undoStep) {
  int count = 0;
  if (object != nullptr) DeleteEmptyContainersIn(object, flags, undoStep, count);
  return count;
}

int TDW_KoltPage::DeleteEmptyContainersOfPage(int flags, CDW_UndoAction_Kolt* undoStep) {
  return DeleteEmptyContainers(root, flags, undoStep);
}

void TDW_KoltPage::DeleteEmptyContainersIn(CDW_KoltObject* object, int flags, CDW_UndoAction_Kolt* undoStep,
                                           int& count) {
  // Works on a copy because DeleteObject takes entries out of the live child list during the loop.
  const std::vector<CDW_KoltObject*> children = object->GetChildren();
  for (CDW_KoltObject* child : children) {
    // A child that has children is searched but not tested again afterwards. If the search empties
    // it, DeleteObject's own check on the former parent may remove it, and count does not include
    // that removal.
    if (child->GetChildCount() > 0) {
      DeleteEmptyContainersIn(child, flags, undoStep, count);
      continue;
    }
    const std::int32_t kind = child->GetKind();
    // Each bit enables one kind: flags 3 deletes empty groups and folders but keeps empty texts,
    // and 255 covers all three kinds.
    const bool doomed = (kind == kKindGroup && (flags & 1) != 0) || (kind == kKindFolder && (flags & 2) != 0) ||
                        (kind == kKindText && (flags & 4) != 0);
    if (!doomed) continue;
    selection.Remove(child);
    DeleteObject(child, undoStep);
    ++count;
  }
}

bool TDW_KoltPage::DuplicateObject(CDW_KoltObject* object, CDW_UndoAction_Kolt* undoStep) {
  if (object == nullptr) {
    // Loops over a copy of the selection and answers true whatever the single duplications
    // returned.
    for (CDW_KoltObject* listed : std::vector<CDW_KoltObject*>(selection.objects)) DuplicateObject(listed, undoStep);
    return true;
  }
  CDW_KoltObject* parent = object->GetParent();
  if (parent == nullptr) return false;
  CDW_KoltObject* copy = object->Clone(kCloneGeometry, 0xffff);
  if (copy == nullptr) return false;
  // The copy joins the original's parent, so a duplicate made inside a group stays in that group.
  parent->AddChild(copy);
  CDW_KoltObject* top = parent->GetTopLevelAncestor();
  (top != nullptr ? top : parent)->ReapplyMatrix(0);
  RecordAddLayer(this, copy, undoStep);
  return true;
}

bool TDW_KoltPage::MoveSelectionInto(CDW_KoltObject* target, CDW_KoltObject* after) {
  if (target == nullptr || root == nullptr) return false;
  CDW_KoltObject* owner = target->GetTopLevelAncestor();
  RefreshWhereItChanges(owner != nullptr ? owner : target);
  std::vector<CDW_KoltObject*> moving = selection.objects;
  selection.Clear();
  // An object cannot move into itself or into something inside it.
  moving.erase(std::remove_if(moving.begin(), moving.end(),
                              [&](CDW_KoltObject* o) { return o == nullptr || IsAncestorOrSelf(o, target); }),
               moving.end());
  kolt_grouping::DetachObjects(moving);
  const int position = after != nullptr ? target->IndexOfChild(after) + 1 : 0;
  // One after another at the same place: the last moved ends up first.
  target->InsertChildrenDeferred(std::vector<CDW_KoltObject*>(moving.rbegin(), moving.rend()), position);
  root->RemoveEmptyContainers(true);
  return true;
}

// Needs a single selected text and a registered function. True means the request was passed on,
// not that a glyph went; the change counter rises only when something was deleted.
bool TDW_KoltPage::DeleteTextAtCaret(bool forward, CDW_UndoAction_Kolt* undoStep) {
  CDW_KoltObject* text = selection.GetSingleText();
  if (text == nullptr || TextServices().deleteAtCaret == nullptr) return false;
  if (TextServices().deleteAtCaret(text, forward ? 1 : 2, undoStep) > 0) ++GlobalChangeCounter;
  return true;
}
