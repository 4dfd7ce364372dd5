/*
 * Passes each call of the design tool dialogs to the main window unchanged, keeping no state but
 * the window reference, so the window must outlive this object.
 */
#include "workspace/commands/WorkspaceDesignToolsHost.h"

#include "canvas/CDW_KoltControlMatUI.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

// Not part of the host interface, unlike the other methods here: a command calls it on this
// concrete type, and a dialog holding only the interface cannot reach it.
void TDW_WorkspaceDesignToolsHost::ResetTools() { window_.ResetCanvasTools(); }

TDW_KoltDocument* TDW_WorkspaceDesignToolsHost::GetDocument() { return window_.GetDocument(); }

TDW_KoltPage* TDW_WorkspaceDesignToolsHost::GetCurrentPage() { return window_.GetCurrentPage(); }

WindowRef TDW_WorkspaceDesignToolsHost::GetMainWindowRef() { return window_.GetMainWindowRef(); }

CDW_UndoAction_Kolt* TDW_WorkspaceDesignToolsHost::CreateUndoActionText(const char* label, std::int32_t flags) {
  return window_.CreateUndoActionText(label, flags);
}

void TDW_WorkspaceDesignToolsHost::CommitUndoAction(CDW_UndoAction_Kolt* step) { window_.CommitUndoAction(step); }

void TDW_WorkspaceDesignToolsHost::RefreshCanvas(std::uint32_t flags) { window_.RefreshCanvas(flags); }

void TDW_WorkspaceDesignToolsHost::RefreshLayersList(bool redraw) { window_.RefreshLayersList(redraw); }

void TDW_WorkspaceDesignToolsHost::AddPreviewObject(CDW_KoltObject* object, std::int32_t list) {
  window_.AddPreviewObject(object, list);
}

void TDW_WorkspaceDesignToolsHost::ClearPreviewObjects(bool deleteObjects) {
  window_.ClearPreviewObjects(deleteObjects);
}
