// The main window's scan-and-cut command: the dialog straightens a picture of the mat and places
// it on the current page.
#include <memory>

#include "document/TDW_KoltPage.h"
#include "printcut/ui/CDW_KoltScanCutDialog.h"
#include "printcut/ui/CDW_KoltScanCutHost.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// The dialog's view of the main window.
class ScanCutCommandsHost : public CDW_KoltScanCutHost {
 public:
  explicit ScanCutCommandsHost(CDW_KoltWorkspaceUI& window) : window_(window) {}
  TDW_KoltDocument* GetDocument() override { return window_.GetDocument(); }
  WindowRef GetMainWindowRef() override { return window_.GetMainWindowRef(); }
  void ResetCanvasTools() override { window_.ResetCanvasTools(); }
  bool PlaceObject(CDW_KoltObject* object) override { return window_.AddObject(object, 0, 0, 0) != 0; }

 private:
  CDW_KoltWorkspaceUI& window_;
};

}  // namespace

void CDW_KoltWorkspaceUI::ShowScanAndCut() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  page->RenumberObjects();
  ScanCutCommandsHost host(*this);
  auto dialog = std::make_unique<CDW_KoltScanCutDialog>(&host, page);
  RunDialogModal(*dialog, CDW_KoltScanCutDialog::kNibName, CDW_KoltScanCutDialog::kDialogId, GetMainWindowRef());
}
