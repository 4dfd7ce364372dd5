// The warp effect commands of the main window: each makes its effect's dialog on the current
// page's selection and runs it on the window of its kind.
#include "designtools/ui/CDW_KoltFxDialog.h"
#include "document/TDW_KoltPage.h"
#include "workspace/commands/WorkspaceDesignToolsHost.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

void CDW_KoltWorkspaceUI::ShowFxDialog(std::uint32_t code) {
  TDW_KoltPage* page = GetCurrentPage();
  TDW_ObjectSelection* selection = page != nullptr ? &page->GetSelection() : nullptr;
  // The host lives until the dialog has been run and deleted.
  TDW_WorkspaceDesignToolsHost host(*this);
  switch (code) {
    case FourCC("mOWv"):
      RunFxDialog(new CDW_KoltFxDialog_Wave(&host, selection));
      return;
    default:
      return;
  }
}

void CDW_KoltWorkspaceUI::RunFxDialog(CDW_KoltFxDialog* dialog) {
  if (dialog == nullptr) return;
  const char* nib = CDW_KoltFxDialog::NibNameOfKind(dialog->GetKind());
  if (nib != nullptr) RunDialogModal(*dialog, nib, CDW_KoltFxDialog::kDialogId, GetWindow());
  delete dialog;
}
