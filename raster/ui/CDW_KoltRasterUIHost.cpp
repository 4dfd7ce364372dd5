/*
 * Makes undo steps for the current page and uses them to add a new object to it. A step stays with
 * its caller until committed; AddObject opens the snapshot before the page changes and closes it
 * before committing.
 */
#include "raster/ui/CDW_KoltRasterUIHost.h"

#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"

namespace {
constexpr int kRasterHostAddObjectLabel = 4009;
}  // namespace

CDW_UndoAction_Kolt* CDW_KoltRasterUIHost::CreateUndoAction(int labelId, std::int32_t flags) {
  return NewPageUndoStep(GetCurrentPage(), labelId, flags);
}

// Goes from page to document to undo manager, so a gap at any link gives null; a null label
// becomes empty text.
CDW_UndoAction_Kolt* CDW_KoltRasterUIHost::CreateUndoActionText(const char* label, std::int32_t flags) {
  TDW_KoltPage* page = GetCurrentPage();
  TDW_KoltDocument* document = page != nullptr ? page->GetDocument() : nullptr;
  CDW_UndoManager_Kolt* manager = document != nullptr ? document->GetUndoManager() : nullptr;
  return manager != nullptr ? manager->NewStep(document, label != nullptr ? label : "", flags) : nullptr;
}

void CDW_KoltRasterUIHost::CommitUndoAction(CDW_UndoAction_Kolt* step) { PushUndoStep(step); }

bool CDW_KoltRasterUIHost::AddObject(CDW_KoltObject* object, std::uint32_t flags) {
  TDW_KoltPage* page = GetCurrentPage();
  if (object == nullptr) return false;
  if (page == nullptr) {
    delete object;
    return false;
  }
  TDW_KoltDocument* document = page->GetDocument();
  if ((flags & kAddAtInsertionPoint) != 0 && document != nullptr)
    object->SetPosition(document->insertPointX, document->insertPointY);
  // A null step, whether from the flag or a failed creation, doesn't stop the insertion: flags
  // 0xC0 place the object at the insertion point without undo.
  CDW_UndoAction_Kolt* step = (flags & kAddWithoutUndo) != 0 ? nullptr : CreateUndoAction(kRasterHostAddObjectLabel, 0);
  // The step keeps the whole page: one undo takes the new object away again.
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  // On refusal both the uncommitted step and the object are deleted here, so callers must drop
  // their pointer after false.
  if (!page->AddObject(object, 1, step)) {
    delete step;
    delete object;
    return false;
  }
  page->GetSelection().Clear();
  page->GetSelection().Add(object, false, false);
  if (step != nullptr) {
    step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    CommitUndoAction(step);
  }
  RefreshCanvas(0);
  RefreshLayersList(true);
  return true;
}
