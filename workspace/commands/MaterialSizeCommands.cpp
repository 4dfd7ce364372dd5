// The main window's custom material size command.
#include "cutting/ui/CDW_KoltCustomMaterialSizeDialog.h"
#include "document/TDW_KoltDocument.h"
#include "framework/InterfaceBundle.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

bool CDW_KoltWorkspaceDialog::AskCustomMaterialSize(std::int32_t& height, std::int32_t& width) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return false;
  std::int32_t editedWidth = 0, editedHeight = 0;
  // The document fills width first, while this method's own parameters take height first, so the
  // order must be kept straight here and in the assignments below.
  document->GetMaterialSizeThousandths(editedWidth, editedHeight);
  CDW_KoltCustomMaterialSizeDialog dialog(&editedWidth, &editedHeight);
  if (dialog.DoModal(GetMainNibRef(), "IDD_CUSTOM_MATERIAL_SIZE", GetWindow(),
                     CDW_KoltCustomMaterialSizeDialog::kDialogId) != kDialogResultOk)
    return false;
  // The caller's values are written only after OK; a cancel or a missing document leaves them
  // untouched.
  height = editedHeight;
  width = editedWidth;
  return true;
}
