// The design-tool dialogs the side bar's Appearance section opens through the window.
#include "designtools/ui/CDW_KoltEditLineStyleDialog.h"
#include "designtools/ui/CDW_KoltGradientDialog.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "workspace/commands/WorkspaceDesignToolsHost.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

bool CDW_KoltWorkspaceDialog::RunGradientDialog() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  const CDW_KoltGradient* gradient = nullptr;
  page->GetSelection().GetCommonGradient(gradient);
  // The host lives until the dialog has been run and deleted.
  TDW_WorkspaceDesignToolsHost host(*this);
  host.ResetTools();
  CDW_KoltGradientDialog dialog(&host, gradient, nullptr);
  return RunDialogModal(dialog, CDW_KoltGradientDialog::kNibName, CDW_KoltGradientDialog::kDialogId, GetWindow()) ==
         kDialogResultOk;
}

bool CDW_KoltWorkspaceDialog::RunLineStyleDialog(int index) {
  TDW_DashStyleList& list = TDW_DashStyleList::Instance();
  const TDW_DashStyle* style = index >= 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
  CDW_KoltEditLineStyleDialog dialog(&list, style);
  return RunDialogModal(dialog, CDW_KoltEditLineStyleDialog::kNibName, CDW_KoltEditLineStyleDialog::kDialogId,
                        GetWindow()) == kDialogResultOk;
}
