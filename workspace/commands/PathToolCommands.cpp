// The path tool commands of the main window: the duplicate, simplify and path offset dialogs, each
// made for the current page and run modally over the window, then deleted.
#include "designtools/ui/CDW_KoltDuplicateDialog.h"
#include "designtools/ui/CDW_KoltPathOffsetDialog.h"
#include "designtools/ui/CDW_KoltSimplifyDialog.h"
#include "document/TDW_KoltPage.h"
#include "workspace/commands/WorkspaceDesignToolsHost.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

void CDW_KoltWorkspaceUI::ShowDuplicate() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // The host lives until the dialog has been run and deleted.
  TDW_WorkspaceDesignToolsHost host(*this);
  host.ResetTools();
  RunDuplicateDialog(new CDW_KoltDuplicateDialog(&host, page));
}

void CDW_KoltWorkspaceUI::RunDuplicateDialog(CDW_KoltDuplicateDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltDuplicateDialog::kNibName, CDW_KoltDuplicateDialog::kDialogId, GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::ShowSimplify() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_WorkspaceDesignToolsHost host(*this);
  RunSimplifyDialog(new CDW_KoltSimplifyDialog(&host, &page->GetSelection().objects));
}

void CDW_KoltWorkspaceUI::RunSimplifyDialog(CDW_KoltSimplifyDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltSimplifyDialog::kNibName, CDW_KoltSimplifyDialog::kDialogId, GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::ShowPathOffset() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_WorkspaceDesignToolsHost host(*this);
  RunPathOffsetDialog(new CDW_KoltPathOffsetDialog(&host, page));
}

void CDW_KoltWorkspaceUI::RunPathOffsetDialog(CDW_KoltPathOffsetDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltPathOffsetDialog::kNibName, CDW_KoltPathOffsetDialog::kDialogId, GetWindow());
  delete dialog;
}
