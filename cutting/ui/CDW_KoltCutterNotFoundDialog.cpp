/*
 * Looks up an advice string for the maker id given at construction and shows it in the window,
 * which ends on OK.
 */
#include "cutting/ui/CDW_KoltCutterNotFoundDialog.h"

int CDW_KoltCutterNotFoundDialog::MessageIdForMaker(std::int32_t makerId) {
  switch (makerId) {
    case 4: return 3078;
    case 7: return 3068;
    case 9: return 3079;
    case 28: return 3075;
    case 43: return 3077;
    case 46: return 3133;
    case 50: return 3080;
    default: return 3107;
  }
}

bool CDW_KoltCutterNotFoundDialog::OnInitDialog() {
  BindControl(FourCC("sMsg"), message_);
  message_.SetTextById(MessageIdForMaker(makerId_), true);
  return true;
}

bool CDW_KoltCutterNotFoundDialog::OnCommand(std::uint32_t id, EventRef*) {
  // Other ids, cancel among them, are reported as unhandled and do not end the window here.
  if (id != static_cast<std::uint32_t>(kDialogResultOk)) return false;
  EndDialog(kDialogResultOk);
  return true;
}
