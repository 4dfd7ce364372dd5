/*
 * Keeps a private list of cloned objects and clones it again for each paste, so the kept ones stay
 * unmoved and one copy can be pasted many times. Offset and counter carry over between pastes:
 * after a copy, three offset pastes move by 0.25, 0.50 and 0.75 and add (1), (2) and (3) to the
 * names.
 */
#include "workspace/window/TDW_KoltObjectClipboard.h"

#include "base/CDW_String.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"

void TDW_KoltObjectClipboard::Clear() {
  for (CDW_KoltObject* object : objects_) delete object;
  objects_.clear();
}

int TDW_KoltObjectClipboard::Copy(const TDW_ObjectSelection& selection) {
  offsetX_ = offsetY_ = 0;
  // Runs before the selection is looked at, so copying an empty selection empties the clipboard.
  Clear();
  for (int i = 0; i < selection.Count(); ++i) {
    const CDW_KoltObject* object = selection.At(i);
    if (object == nullptr) continue;
    if (CDW_KoltObject* copy = object->Clone(kCloneGeometry, 0xffff)) objects_.push_back(copy);
  }
  selection.GetPosition(copiedX_, copiedY_);
  selection.GetSize(copiedWidth_, copiedHeight_);
  pasteCounter_ = 1;
  return Count();
}

int TDW_KoltObjectClipboard::Paste(TDW_KoltPage* page, bool withOffset, CDW_UndoAction_Kolt* step) {
  if (page == nullptr || objects_.empty()) return 0;
  if (withOffset) {
    offsetX_ += kPasteStep;
    offsetY_ += kPasteStep;
  }
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.Clear();
  int added = 0;
  for (const CDW_KoltObject* kept : objects_) {
    CDW_KoltObject* copy = kept->Clone(kCloneGeometry, 0xffff);
    if (copy == nullptr) continue;
    if (withOffset) copy->Translate(offsetX_, offsetY_, 0);
    CDW_String name;
    name.Format("%s (%d)", copy->GetName().GetText(), pasteCounter_);
    copy->SetName(name);
    if (!page->AddObject(copy, 0, step)) {
      // The page did not take this clone, so it must be freed here.
      delete copy;
      continue;
    }
    selection.Add(copy, false, false);
    ++added;
  }
  ++pasteCounter_;
  return added;
}
