/*
 * Both outputs are zeroed first, so each early way out leaves 0 x 0, not stale values.
 */
#include "workspace/window/CDW_KoltControlMatScrollView.h"

#include "workspace/window/CDW_KoltWorkspaceDialog.h"

void CDW_KoltControlMatScrollView::GetScrollOffset(int& width, int& height) {
  width = 0;
  height = 0;
  if (window_ == nullptr) return;
  if (CDW_KoltControlMatUI* canvas = window_->GetCanvas()) canvas->GetScrollOffset(width, height);
}
