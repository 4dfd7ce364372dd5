/*
 * Supplies the default undo handling for the dialogs: the current page leads to its document and
 * on to that document's undo manager, and a gap anywhere in this chain gives null, so callers must
 * cope without a step.
 */
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"

#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"

CDW_UndoAction_Kolt* CDW_KoltDesignToolsUIHost::CreateUndoActionText(const char* label, std::int32_t flags) {
  TDW_KoltPage* page = GetCurrentPage();
  TDW_KoltDocument* document = page != nullptr ? page->GetDocument() : nullptr;
  CDW_UndoManager_Kolt* manager = document != nullptr ? document->GetUndoManager() : nullptr;
  return manager != nullptr ? manager->NewStep(document, label != nullptr ? label : "", flags) : nullptr;
}

void CDW_KoltDesignToolsUIHost::CommitUndoAction(CDW_UndoAction_Kolt* step) { PushUndoStep(step); }
