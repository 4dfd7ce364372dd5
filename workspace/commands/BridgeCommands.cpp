// The stencil bridge command of the main window: the bridge dialog made for the current page's
// selected objects and run modally over the window, then deleted.
#include "designtools/ui/CDW_KoltStencilBridgeDialog.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "workspace/commands/WorkspaceDesignToolsHost.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

void CDW_KoltWorkspaceUI::ShowStencilBridge() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // The host lives until the dialog has been run and deleted.
  TDW_WorkspaceDesignToolsHost host(*this);
  RunBridgeDialog(new CDW_KoltStencilBridgeDialog(&host, page->GetSelection().objects));
}

void CDW_KoltWorkspaceUI::RunBridgeDialog(CDW_KoltStencilBridgeDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltStencilBridgeDialog::kNibName, CDW_KoltStencilBridgeDialog::kDialogId, GetWindow());
  delete dialog;
}
