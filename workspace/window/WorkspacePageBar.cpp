// The main window's side of its page bar.
#include "workspace/window/CDW_KoltControlPageBar.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

void CDW_KoltWorkspaceDialog::RefreshPageBar() {
  if (pageBar_.GetControl() != nullptr) pageBar_.Redraw();
}
