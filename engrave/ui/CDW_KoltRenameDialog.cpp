/*
 * Prompts for one name and hands it back through the caller's request. OK reads the box and asks
 * the validator; only an accepted name is stored before the prompt ends, while Cancel leaves the
 * request's name unchanged.
 */
#include "engrave/ui/CDW_KoltRenameDialog.h"

bool CDW_KoltRenameDialog::OnInitDialog() {
  if (!request_) return false;
  SetTitleById(request_->title);
  BindControl(FourCC("sNam"), label_);
  BindControl(FourCC("eNam"), nameBox_);
  label_.SetTextById(request_->label, true);
  nameBox_.SetTextString(request_->name, true);
  return true;
}

bool CDW_KoltRenameDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case static_cast<std::uint32_t>(kDialogResultCancel):
      EndDialog(kDialogResultCancel);
      return true;
    case static_cast<std::uint32_t>(kDialogResultOk): {
      char buffer[kNameCapacity] = {};
      // A failed read counts as an empty name, which the validator then judges.
      if (nameBox_.GetTextBuffer(buffer, int(sizeof buffer)) < 0) buffer[0] = '\0';
      const CDW_String entered(buffer);
      if (request_->validator && !request_->validator(entered, request_->kind, GetWindow(), request_->context))
        return true;
      request_->name = entered;
      EndDialog(kDialogResultOk);
      return true;
    }
    default:
      return false;
  }
}
