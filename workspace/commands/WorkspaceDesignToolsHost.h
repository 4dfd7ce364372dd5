// The main window as the design tool dialogs see it: every call goes to the window. Made on the
// stack by a command and kept alive until its dialog has been run and deleted.
#pragma once

#include <cstdint>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"

class CDW_KoltWorkspaceUI;

class TDW_WorkspaceDesignToolsHost : public CDW_KoltDesignToolsUIHost {
 public:
  explicit TDW_WorkspaceDesignToolsHost(CDW_KoltWorkspaceUI& window) : window_(window) {}

  // Ends any tool action in progress on the canvas; called before a dialog that edits the page is made.
  void ResetTools();

  TDW_KoltDocument* GetDocument() override;
  TDW_KoltPage* GetCurrentPage() override;
  WindowRef GetMainWindowRef() override;
  CDW_UndoAction_Kolt* CreateUndoActionText(const char* label, std::int32_t flags) override;
  void CommitUndoAction(CDW_UndoAction_Kolt* step) override;
  void RefreshCanvas(std::uint32_t flags) override;
  void RefreshLayersList(bool redraw) override;
  void AddPreviewObject(CDW_KoltObject* object, std::int32_t list) override;
  void ClearPreviewObjects(bool deleteObjects) override;

 private:
  CDW_KoltWorkspaceUI& window_;
};
