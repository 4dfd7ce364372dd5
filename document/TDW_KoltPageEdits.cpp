// Structural edits of a page: adding, deleting, duplicating and moving objects, typed glyphs.
#include <algorithm>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageGrouping.h"
#include "document/TDW_KoltPageTextServices.h"

namespace {

// Records an AddLayer item for the object when the step can take one.
void RecordAddLayer(TDW_KoltPage* page, CDW_KoltObject* object, CDW_UndoAction_Kolt* undoStep) {
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  if (!kolt_undo::CanRecord(undoStep) || undo.newAddLayer == nullptr) return;
  kolt_undo::Append(undoStep, undo.newAddLayer(page, object));
}

bool IsAncestorOrSelf(const CDW_KoltObject* candidate, const CDW_KoltObject* object) {
  for (const CDW_KoltObject* walk = object; walk != nullptr; walk = walk->GetParent())
    if (walk == candidate) return true;
  return false;
}

// A text laid along an outline starts where the outline was clicked (the insert point) when that
// point lies on it; otherwise at the outline's start.
void StartAtInsertPoint(CDW_KoltObject* text, const CDW_KoltObject& source, const TDW_KoltDocument* document) {
  const CDW_KoltObjectPath* guide = CDW_KoltObjectPath::GuideOf(source);
  const auto setStart = TextServices().isPathReady;
  if (guide == nullptr || document == nullptr || setStart == nullptr) return;
  double length = 0.0;
  if (guide->LengthToPoint(document->insertPointX, document->insertPointY, length)) setStart(text, length);
}

}  // namespace

bool TDW_KoltPage::AddObject(CDW_KoltObject* object, int flags, CDW_UndoAction_Kolt* undoStep) {
  if (object == nullptr || root == nullptr) return false;
  if (object->GetKind() == kKindGlyph) return AddGlyph(object, flags, undoStep);
  object->SetPageRecursive(this);
  if ((flags & 1) != 0) object->SetLayerColorRecursive(NextLayerColor());
  root->AddChild(object);
  RecordAddLayer(this, object, undoStep);
  return true;
}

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
      pathSource = selection.GetSinglePathObject();
      if (pathSource == nullptr) return false;
    }
    target = text.newText(layout, pathSource);
    if (target == nullptr) return false;
    if (layout == 2) StartAtInsertPoint(target, *pathSource, document);
    target->SetPageRecursive(this);
    if ((flags & 1) != 0) target->SetLayerColorRecursive(NextLayerColor());
    root->AddChild(target);
    if (layout != 2 && document != nullptr) target->SetPosition(document->insertPointX, document->insertPointY);
    selection.Clear();
    selection.Add(target, false, false);
  }
  text.insertCharacter(target, glyph, undoStep);
  target->UpdateTextName();

  const bool alongPath = TextLayoutOf(target) == 2;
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
  const int index = std::max(parent->IndexOfChild(before) - 1, 0);
  return parent->InsertChild(object, index);
}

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

  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  CDW_UndoActionItem_Kolt* item = nullptr;
  if (kolt_undo::CanRecord(undoStep) && undo.newDeleteLayer != nullptr) item = undo.newDeleteLayer(this, object);

  if (object->GetParent() != nullptr) object->GetParent()->RemoveChild(object, false, nullptr);

  if (formerParent != nullptr && CDW_KoltObject::IsContainerKind(formerParent->GetKind()) &&
      formerParent->GetChildCount() == 0)
    DeleteObject(formerParent, undoStep);

  if (!kolt_undo::Append(undoStep, item)) object->DeleteSelf();
  return true;
}

bool TDW_KoltPage::DeleteSelection(CDW_UndoAction_Kolt* undoStep) {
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
  if (!listed.empty()) ++GlobalChangeCounter;
  return true;
}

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
  const std::vector<CDW_KoltObject*> children = object->GetChildren();
  for (CDW_KoltObject* child : children) {
    if (child->GetChildCount() > 0) {
      DeleteEmptyContainersIn(child, flags, undoStep, count);
      continue;
    }
    const std::int32_t kind = child->GetKind();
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
    for (CDW_KoltObject* listed : std::vector<CDW_KoltObject*>(selection.objects)) DuplicateObject(listed, undoStep);
    return true;
  }
  CDW_KoltObject* parent = object->GetParent();
  if (parent == nullptr) return false;
  CDW_KoltObject* copy = object->Clone(kCloneGeometry, 0xffff);
  if (copy == nullptr) return false;
  parent->AddChild(copy);
  CDW_KoltObject* top = parent->GetTopLevelAncestor();
  (top != nullptr ? top : parent)->ReapplyMatrix(0);
  RecordAddLayer(this, copy, undoStep);
  return true;
}

bool TDW_KoltPage::MoveSelectionInto(CDW_KoltObject* target, CDW_KoltObject* after) {
  if (target == nullptr || root == nullptr) return false;
  target->RefreshTopLevelTransform(0);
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

bool TDW_KoltPage::DeleteTextAtCaret(bool forward, CDW_UndoAction_Kolt* undoStep) {
  CDW_KoltObject* text = selection.GetSingleText();
  if (text == nullptr || TextServices().deleteAtCaret == nullptr) return false;
  if (TextServices().deleteAtCaret(text, forward ? 1 : 2, undoStep) > 0) ++GlobalChangeCounter;
  return true;
}
