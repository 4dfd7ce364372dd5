// The main window's quick toolbar and status bar: made at start-up in their placeholders' places,
// kept to the window's edges, and the edit commands' buttons enabled with their menu items.
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

void CDW_KoltWorkspaceDialog::CreateQuickbar() {
  if (quickbar_ != nullptr) return;
  auto bar = std::make_unique<CDW_KoltQuickbarUI>(this);
  if (!bar->Attach()) return;
  quickbar_ = std::move(bar);
}

void CDW_KoltWorkspaceDialog::CreateStatusBar() {
  if (statusBar_ != nullptr) return;
  auto bar = std::make_unique<CDW_KoltStatusBarUI>(this);
  if (!bar->Attach()) return;
  statusBar_ = std::move(bar);
  // Both bars run along the bottom edge and widen with the window; the layout was laid out
  // before the status bar took its place, so both are registered here.
  windowLayout_.AddView(statusBar_->GetRootView(), false, true, true, false);
  if (quickbar_ != nullptr && quickbar_->GetRootView() != nullptr)
    windowLayout_.AddView(quickbar_->GetRootView(), false, true, true, false);
}

void CDW_KoltWorkspaceDialog::EnableUndo(bool enable) {
  CDW_KoltWorkspaceUI::EnableUndo(enable);
  if (quickbar_ != nullptr) quickbar_->GetUndoButton().SetEnabled(enable);
}

void CDW_KoltWorkspaceDialog::EnableRedo(bool enable) {
  CDW_KoltWorkspaceUI::EnableRedo(enable);
  if (quickbar_ != nullptr) quickbar_->GetRedoButton().SetEnabled(enable);
}

void CDW_KoltWorkspaceDialog::EnableCut(bool enable) {
  CDW_KoltWorkspaceUI::EnableCut(enable);
  if (quickbar_ != nullptr) quickbar_->GetCutButton().SetEnabled(enable);
}

void CDW_KoltWorkspaceDialog::EnableCopy(bool enable) {
  CDW_KoltWorkspaceUI::EnableCopy(enable);
  if (quickbar_ != nullptr) quickbar_->GetCopyButton().SetEnabled(enable);
}

void CDW_KoltWorkspaceDialog::EnablePaste(bool enable) {
  CDW_KoltWorkspaceUI::EnablePaste(enable);
  if (quickbar_ != nullptr) quickbar_->GetPasteButton().SetEnabled(enable);
}
