// The path tool commands of the main window: the duplicate, simplify and path offset dialogs, each
// made for the current page and run modally over the window, then deleted.
#include "canvas/CDW_KoltControlMatUI.h"
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltDuplicateDialog.h"
#include "designtools/ui/CDW_KoltPathOffsetDialog.h"
#include "designtools/ui/CDW_KoltSimplifyDialog.h"
#include "document/TDW_KoltPage.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// The main window as the path tool dialogs see it.
class PathToolHost : public CDW_KoltDesignToolsUIHost {
 public:
  explicit PathToolHost(CDW_KoltWorkspaceUI& window) : window_(window) {}

  // Any tool action in progress ends before a dialog that edits the page is made.
  void ResetTools() {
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

void CDW_KoltWorkspaceUI::ShowDuplicate() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // The host lives until the dialog has been run and deleted.
  PathToolHost host(*this);
  host.ResetTools();
  RunDuplicateDialog(new CDW_KoltDuplicateDialog(&host, page));
}

void CDW_KoltWorkspaceUI::RunDuplicateDialog(CDW_KoltDuplicateDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltDuplicateDialog::kNibName, CDW_KoltDuplicateDialog::kDialogId, GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::ShowSimplify() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  PathToolHost host(*this);
  RunSimplifyDialog(new CDW_KoltSimplifyDialog(&host, &page->GetSelection().objects));
}

void CDW_KoltWorkspaceUI::RunSimplifyDialog(CDW_KoltSimplifyDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltSimplifyDialog::kNibName, CDW_KoltSimplifyDialog::kDialogId, GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::ShowPathOffset() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  PathToolHost host(*this);
  host.ResetTools();
  RunPathOffsetDialog(new CDW_KoltPathOffsetDialog(&host, page));
}

void CDW_KoltWorkspaceUI::RunPathOffsetDialog(CDW_KoltPathOffsetDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltPathOffsetDialog::kNibName, CDW_KoltPathOffsetDialog::kDialogId, GetWindow());
  delete dialog;
}
