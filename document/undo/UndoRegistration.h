// Hooks the undo history into the document model (see document/TDW_KoltDocumentUndoHooks.h):
// documents constructed afterwards get a CDW_UndoManager_Kolt, and steps handed to page and
// selection edits take the items those edits make. Called once at start-up, before the first
// document is made. Main thread only.
#pragma once

void RegisterUndoHistory();
