// The effect tool commands of the main window: the lattice, shadow layer and extrude dialogs,
// each made for the current page (or its selection) and run modally over the window.
#include "designtools/ui/CDW_KoltFxExtrudeDialog.h"
#include "designtools/ui/CDW_KoltLatticeDialog.h"
#include "designtools/ui/CDW_KoltShadowLayerDialog.h"
#include "document/TDW_KoltPage.h"
#include "workspace/commands/WorkspaceDesignToolsHost.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

void CDW_KoltWorkspaceUI::ShowLattice() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // The host lives until the dialog has been run and deleted.
  TDW_WorkspaceDesignToolsHost host(*this);
  RunLatticeDialog(new CDW_KoltLatticeDialog(&host, &page->GetSelection()));
}

void CDW_KoltWorkspaceUI::RunLatticeDialog(CDW_KoltLatticeDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltLatticeDialog::kNibName, CDW_KoltLatticeDialog::kDialogId, GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::ShowShadowLayer() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_WorkspaceDesignToolsHost host(*this);
  RunShadowLayerDialog(new CDW_KoltShadowLayerDialog(&host, page));
}

void CDW_KoltWorkspaceUI::RunShadowLayerDialog(CDW_KoltShadowLayerDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltShadowLayerDialog::kNibName, CDW_KoltShadowLayerDialog::kDialogId, GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::ShowExtrude() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_WorkspaceDesignToolsHost host(*this);
  host.ResetTools();
  CDW_KoltFxExtrudeDialog dialog(&host, page);
  RunDialogModal(dialog, CDW_KoltFxExtrudeDialog::kNibName, CDW_KoltFxExtrudeDialog::kDialogId, GetWindow());
}
