// The main window's commands of the vector file formats that run a dialog of their own.
#include "canvas/CDW_KoltControlMatUI.h"
#include "formats/ui/CDW_KoltBatchFcmDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

void CDW_KoltWorkspaceUI::ShowBatchFcm() {
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->ResetTools();
  auto* dialog = new CDW_KoltBatchFcmDialog();
  RunDialogModal(*dialog, "IDD_BATCH_FCM", CDW_KoltBatchFcmDialog::kDialogId, GetWindow());
  delete dialog;
}
