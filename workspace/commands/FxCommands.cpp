// The warp effect commands of the main window: each makes its effect's dialog on the current
// page's selection and runs it on the window of its kind.
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltFxDialog.h"
#include "document/TDW_KoltPage.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// The main window as the design tool dialogs see it.
class FxCommandsHost : public CDW_KoltDesignToolsUIHost {
 public:
  explicit FxCommandsHost(CDW_KoltWorkspaceUI& window) : window_(window) {}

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

void CDW_KoltWorkspaceUI::ShowFxDialog(std::uint32_t code) {
  TDW_KoltPage* page = GetCurrentPage();
  TDW_ObjectSelection* selection = page != nullptr ? &page->GetSelection() : nullptr;
  // The host lives until the dialog has been run and deleted.
  FxCommandsHost host(*this);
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
