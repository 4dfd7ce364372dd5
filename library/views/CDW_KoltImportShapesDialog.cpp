/*
 * OK and Cancel both end the dialog with their own command id as the result.
 */
#include "library/views/CDW_KoltImportShapesDialog.h"

bool CDW_KoltImportShapesDialog::OnCommand(std::uint32_t id, EventRef*) {
  if (id == std::uint32_t(kDialogResultOk) || id == std::uint32_t(kDialogResultCancel)) {
    EndDialog(std::int32_t(id));
    return true;
  }
  return false;
}
