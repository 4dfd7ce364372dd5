// The design-tool dialogs the side bar's Appearance section opens through the window.
#include "designtools/ui/CDW_KoltEditLineStyleDialog.h"
#include "designtools/ui/CDW_KoltGradientDialog.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/TDW_Pen.h"
#include "engrave/pens/TDW_PenLibrary.h"
#include "engrave/ui/CDW_KoltPenColorDialog.h"
#include "engrave/ui/CDW_KoltPenColorHost.h"
#include "workspace/commands/WorkspaceDesignToolsHost.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// The main window as the pen colour dialog sees it; the dialog makes its undo steps on the page.
class WorkspacePenColorHost : public CDW_KoltPenColorHost {
 public:
  explicit WorkspacePenColorHost(CDW_KoltWorkspaceDialog& window) : window_(window) {}
  TDW_KoltPage* GetCurrentPage() override { return window_.GetCurrentPage(); }
  void RefreshCanvas(bool) override { window_.RefreshCanvas(0); }
  void SetNewObjectPen(const TDW_Pen* pen) override { CurrentDrawStyle().SetPen(pen); }

 private:
  CDW_KoltWorkspaceDialog& window_;
};

}  // namespace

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

bool CDW_KoltWorkspaceDialog::RunPenColorDialog() {
  TDW_PenLibrary* library = FindPenLibrary(0);
  TDW_KoltPage* page = GetCurrentPage();
  if (library == nullptr || page == nullptr) return false;
  const TDW_Pen* common = nullptr;
  page->GetSelection().GetCommonPen(common);
  // The dialog opens on a copy: the object's pen is not the dialog's to change.
  TDW_Pen pen;
  if (common != nullptr) pen = *common;
  WorkspacePenColorHost host(*this);
  CDW_KoltPenColorDialog dialog(library, common != nullptr ? &pen : nullptr, &host, nullptr);
  return RunDialogModal(dialog, "IDD_PEN_COLOR", CDW_KoltPenColorDialog::kDialogId, GetWindow()) ==
         kDialogResultOk;
}
