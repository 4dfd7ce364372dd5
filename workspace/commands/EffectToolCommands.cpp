// The effect tool commands of the main window: the lattice, shadow layer and extrude dialogs,
// each made for the current page (or its selection) and run modally over the window.
#include "canvas/CDW_KoltControlMatUI.h"
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltFxExtrudeDialog.h"
#include "designtools/ui/CDW_KoltLatticeDialog.h"
#include "designtools/ui/CDW_KoltShadowLayerDialog.h"
#include "document/TDW_KoltPage.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// The main window as these dialogs see it; any tool action in progress ends when one is made.
class EffectToolHost : public CDW_KoltDesignToolsUIHost {
 public:
  explicit EffectToolHost(CDW_KoltWorkspaceUI& window) : window_(window) {
    if (CDW_KoltControlMatUI* canvas = window_.GetCanvas()) canvas->ResetTools();
  }

  TDW_KoltDocument* GetDocument() override { return window_.GetDocument(); }
  TDW_KoltPage* GetCurrentPage() override { return window_.GetCurrentPage(); }
  WindowRef GetMainWindowRef() override { return window_.GetMainWindowRef(); }
  CDW_UndoAction_Kolt* CreateUndoActionText(const char* label, std::int32_t flags) override {
    return window_.CreateUndoActionText(label, flags);
  }
  void CommitUndoAction(CDW_UndoAction_Kolt* step) override { window_.CommitUndoAction(step); }
  void RefreshCanvas(std::uint32_t flags) override { window_.RefreshCanvas(flags); }
  void RefreshLayersList(bool redraw) override { window_.RefreshLayersList(redraw); }
  void AddPreviewObject(CDW_KoltObject* object, std::int32_t list) override { window_.AddPreviewObject(object, list); }
  void ClearPreviewObjects(bool deleteObjects) override { window_.ClearPreviewObjects(deleteObjects); }

 private:
  CDW_KoltWorkspaceUI& window_;
};

}  // namespace

void CDW_KoltWorkspaceUI::ShowLattice() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // The host lives until the dialog has been run and deleted.
  EffectToolHost host(*this);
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
  EffectToolHost host(*this);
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
  EffectToolHost host(*this);
  CDW_KoltFxExtrudeDialog dialog(&host, page);
  RunDialogModal(dialog, CDW_KoltFxExtrudeDialog::kNibName, CDW_KoltFxExtrudeDialog::kDialogId, GetWindow());
}
