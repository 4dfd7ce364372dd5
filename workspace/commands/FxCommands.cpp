// The warp effect commands of the main window: each makes its effect's dialog on the current
// page's selection and runs it on the window of its kind.
#include "designtools/ui/CDW_KoltFxDialog.h"
#include "designtools/ui/CDW_KoltFxDialog_3dRotate.h"
#include "designtools/ui/CDW_KoltFxDialog_Perspective.h"
#include "designtools/ui/CDW_KoltFxDialog_RandomEdge.h"
#include "designtools/ui/CDW_KoltFxDialog_SphericalMap.h"
#include "designtools/ui/CDW_KoltFxDialog_TitleCrawl.h"
#include "designtools/ui/CDW_KoltFxDialog_TunaCan.h"
#include "document/TDW_KoltPage.h"
#include "workspace/commands/WorkspaceDesignToolsHost.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

void CDW_KoltWorkspaceUI::OpenFxDialog(FxDialogMaker make) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || make == nullptr) return;
  // The host lives until the dialog has been run and deleted.
  TDW_WorkspaceDesignToolsHost host(*this);
  RunFxDialog(make(&host, &page->GetSelection()));
}

void CDW_KoltWorkspaceUI::OpenFx3dRotate() {
  OpenFxDialog(&CDW_KoltFxDialog::Make<CDW_KoltFxDialog_3dRotate>);
}
void CDW_KoltWorkspaceUI::OpenFxPerspective() {
  OpenFxDialog(&CDW_KoltFxDialog::Make<CDW_KoltFxDialog_Perspective>);
}
void CDW_KoltWorkspaceUI::OpenFxWave() { OpenFxDialog(&CDW_KoltFxDialog::Make<CDW_KoltFxDialog_Wave>); }
void CDW_KoltWorkspaceUI::OpenFxRandomEdge() {
  OpenFxDialog(&CDW_KoltFxDialog::Make<CDW_KoltFxDialog_RandomEdge>);
}
void CDW_KoltWorkspaceUI::OpenFxSphericalMap() {
  OpenFxDialog(&CDW_KoltFxDialog::Make<CDW_KoltFxDialog_SphericalMap>);
}
void CDW_KoltWorkspaceUI::OpenFxTitleCrawl() {
  OpenFxDialog(&CDW_KoltFxDialog::Make<CDW_KoltFxDialog_TitleCrawl>);
}
void CDW_KoltWorkspaceUI::OpenFxTunaCan() { OpenFxDialog(&CDW_KoltFxDialog::Make<CDW_KoltFxDialog_TunaCan>); }

void CDW_KoltWorkspaceUI::RunFxDialog(CDW_KoltFxDialog* dialog) {
  if (dialog == nullptr) return;
  const char* nib = CDW_KoltFxDialog::NibNameOfKind(dialog->GetKind());
  if (nib != nullptr) RunDialogModal(*dialog, nib, CDW_KoltFxDialog::kDialogId, GetWindow());
  delete dialog;
}
