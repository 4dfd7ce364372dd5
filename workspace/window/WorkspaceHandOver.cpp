// The File menu's hand-over of the current page to a running version 2.
#include "formats/CDW_KoltObjectExporterKolt2.h"
#include "framework/Alerts.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

class WorkspaceHandOverHost : public CDW_KoltHandOverHost {
 public:
  explicit WorkspaceHandOverHost(CDW_KoltWorkspaceUI& window) : window_(window) {}
  TDW_KoltDocument* GetHandOverDocument() override { return window_.GetDocument(); }
  void ShowHandOverAlert(int headlineId, int textId) override {
    MessageBoxByIdMain(window_.GetMainWindowRef(), headlineId, textId);
  }

 private:
  CDW_KoltWorkspaceUI& window_;
};

}  // namespace

void CDW_KoltWorkspaceUI::SendToVersion2() {
  WorkspaceHandOverHost host(*this);
  CDW_FilePath importFolder;
  // Every outcome the user must know of has been shown by then.
  SendPageToVersion2(importFolder, host);
}
