// The generator and effect commands of the main window: puzzle, rotated duplicate, line fill,
// pierce and knockout, each a dialog made for the current page (or its selection) and handed to
// its runner, which runs it modally over the window and deletes it.
#include "designtools/ui/CDW_KoltKnockoutDialog.h"
#include "designtools/ui/CDW_KoltLineFillDialog.h"
#include "designtools/ui/CDW_KoltPierceDialog.h"
#include "designtools/ui/CDW_KoltPuzzleGeneratorDialog.h"
#include "designtools/ui/CDW_KoltRotatedDuplicateDialog.h"
#include "document/TDW_KoltPage.h"
#include "workspace/commands/WorkspaceDesignToolsHost.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

void CDW_KoltWorkspaceUI::OpenPuzzleGenerator() {
  TDW_WorkspaceDesignToolsHost host(*this);
  CDW_KoltPuzzleGeneratorDialog dialog(&host);
  RunDialogModal(dialog, CDW_KoltPuzzleGeneratorDialog::kNibName, CDW_KoltPuzzleGeneratorDialog::kDialogId,
                 GetWindow());
}

void CDW_KoltWorkspaceUI::OpenRotatedDuplicate() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // The host lives until the dialog has been run and deleted.
  TDW_WorkspaceDesignToolsHost host(*this);
  host.ResetTools();
  RunRotatedDuplicateDialog(new CDW_KoltRotatedDuplicateDialog(&host, page));
}

void CDW_KoltWorkspaceUI::RunRotatedDuplicateDialog(CDW_KoltRotatedDuplicateDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltRotatedDuplicateDialog::kNibName, CDW_KoltRotatedDuplicateDialog::kDialogId,
                 GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::ShowLineFill() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_WorkspaceDesignToolsHost host(*this);
  RunLineFillDialog(new CDW_KoltLineFillDialog(&host, &page->GetSelection()));
}

void CDW_KoltWorkspaceUI::RunLineFillDialog(CDW_KoltLineFillDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltLineFillDialog::kNibName, CDW_KoltLineFillDialog::kDialogId, GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::ShowPierce() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_WorkspaceDesignToolsHost host(*this);
  RunPierceDialog(new CDW_KoltPierceDialog(&host, &page->GetSelection()));
}

void CDW_KoltWorkspaceUI::RunPierceDialog(CDW_KoltPierceDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltPierceDialog::kNibName, CDW_KoltPierceDialog::kDialogId, GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::ShowKnockout() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // The knockout tells the top object by the stacking order.
  page->RenumberObjects();
  TDW_WorkspaceDesignToolsHost host(*this);
  RunKnockoutDialog(new CDW_KoltKnockoutDialog(&host, &page->GetSelection()));
}

void CDW_KoltWorkspaceUI::RunKnockoutDialog(CDW_KoltKnockoutDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltKnockoutDialog::kNibName, CDW_KoltKnockoutDialog::kDialogId, GetWindow());
  delete dialog;
}
