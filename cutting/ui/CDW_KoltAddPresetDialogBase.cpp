/*
 * Routes the two closing commands of the add-preset windows: Cancel ends the dialog at once, while
 * OK first runs the derived class's Apply, which can fetch the name through ReadName.
 */
#include "cutting/ui/CDW_KoltAddPresetDialogBase.h"

#include "base/CDW_String.h"
#include "framework/Alerts.h"

bool CDW_KoltAddPresetDialogBase::OnCommand(std::uint32_t id, EventRef*) {
  if (id == static_cast<std::uint32_t>(kDialogResultCancel)) {
    EndDialog(kDialogResultCancel);
    return true;
  }
  if (id == static_cast<std::uint32_t>(kDialogResultOk)) {
    if (Apply()) EndDialog(kDialogResultOk);
    // True even when Apply refused, since the command itself was handled.
    return true;
  }
  return false;
}

bool CDW_KoltAddPresetDialogBase::ReadName(std::string& out) {
  CDW_String name;
  // On refusal out keeps its former value.
  if (nameBox.GetText(name) <= 0 || name.GetText()[0] == '\0') {
    ErrorAlertById(GetWindow(), 10000, 3074);
    return false;
  }
  out = name.GetText();
  return true;
}
