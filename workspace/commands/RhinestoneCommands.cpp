// The rhinestone command of the main window: the rhinestone dialog on the current page's
// selection, run modally over the window.
#include "designtools/ui/CDW_KoltRhinestoneDialog.h"
#include "document/TDW_KoltPage.h"
#include "workspace/commands/WorkspaceDesignToolsHost.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

void CDW_KoltWorkspaceUI::ShowRhinestone() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // The host lives until the dialog has been run and deleted.
  TDW_WorkspaceDesignToolsHost host(*this);
  RunRhinestoneDialog(new CDW_KoltRhinestoneDialog(&host, &page->GetSelection()));
}

void CDW_KoltWorkspaceUI::RunRhinestoneDialog(CDW_KoltRhinestoneDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltRhinestoneDialog::kNibName, CDW_KoltRhinestoneDialog::kDialogId, GetWindow());
  delete dialog;
}
