/*
 * Gathers the leaf objects under a selection, makes one simplified copy of each and, on request,
 * writes the copies' outlines back into the leaves. Each build starts by discarding the previous
 * lists and copies, so pointers obtained from an earlier build end there.
 */
#include "shapes/TDW_KoltSimplifyPreview.h"

#include "base/TDW_Matrix3x3.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "shapes/CDW_KoltObjectLivarot.h"
#include "shapes/FreehandShape.h"

TDW_KoltSimplifyPreview::~TDW_KoltSimplifyPreview() { Release(); }

void TDW_KoltSimplifyPreview::Release() {
  // The pairs point to these same copies, so each copy is deleted through this list alone.
  for (CDW_KoltObject* copy : copies_) delete copy;
  for (Pair* pair : pairs_) delete pair;
  copies_.clear();
  pairs_.clear();
}

void TDW_KoltSimplifyPreview::CollectLeaves(CDW_KoltObject* object) {
  if (object == nullptr) return;
  if (object->GetChildCount() == 0) {
    if (object->GetKind() != kKindPath) leaves_.push_back(object);
    return;
  }
  CDW_KoltObject* text = nullptr;
  CDW_KoltObject* path = nullptr;
  if (CDW_KoltObject::GetTextPathPair(object, text, path)) {
    CollectLeaves(text);
    return;
  }
  for (CDW_KoltObject* child : object->GetChildren()) CollectLeaves(child);
}

void TDW_KoltSimplifyPreview::Build(const std::vector<CDW_KoltObject*>& objects, double tolerance, bool apply,
                                    CDW_UndoAction_Kolt* undo) {
  leaves_.clear();
  Release();
  const TDW_UndoItemFactory& hooks = GetUndoItemFactory();
  // The snapshot opens before any leaf is altered; either hook may be unset.
  if (undo != nullptr && hooks.beginPageSnapshot != nullptr) hooks.beginPageSnapshot(undo, 1);
  for (CDW_KoltObject* object : objects) CollectLeaves(object);
  pairs_.reserve(leaves_.size());
  copies_.reserve(leaves_.size());
  for (CDW_KoltObject* leaf : leaves_) {
    // Collecting leaves out null objects, so the copy is not null. An object listed twice gets two
    // copies.
    CDW_KoltObject* copy = MakeSimplifiedCopy(leaf, tolerance);
    copy->SetTags(leaf->GetTags());
    pairs_.push_back(new Pair{leaf, copy});
    copies_.push_back(copy);
  }
  // All copies exist before the first leaf changes.
  if (apply) {
    for (const Pair* pair : pairs_) {
      pair->leaf->ReplacePaths(pair->copy->GetPathList(), CDW_KoltPathList::kCopyResetLocal);
      CDW_KoltObject* top = pair->leaf->GetTopLevelAncestor();
      if (top == nullptr) top = pair->leaf;
      top->ApplyMatrixToPaths(TDW_Matrix3x3{}, 0);
    }
  }
  if (undo != nullptr && hooks.endPageSnapshot != nullptr) hooks.endPageSnapshot(undo, 1);
}
