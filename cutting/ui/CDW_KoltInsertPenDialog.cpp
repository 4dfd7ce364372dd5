/*
 * Copies the pen's colour and names at construction, shows them when the window opens, and returns
 * the chosen command as the result.
 */
#include "cutting/ui/CDW_KoltInsertPenDialog.h"

CDW_KoltInsertPenDialog::CDW_KoltInsertPenDialog(const TDW_Pen& pen)
    : color_(pen.color),
      name_(pen.name.GetText() != nullptr ? pen.name.GetText() : ""),
      setName_(pen.setName.GetText() != nullptr ? pen.setName.GetText() : "") {}

bool CDW_KoltInsertPenDialog::OnInitDialog() {
  BindControl(FourCC("uCol"), colorImage);
  BindControl(FourCC("sCol"), nameText);
  BindControl(FourCC("sSet"), setText);
  colorImage.FillColor(color_);
  nameText.SetText(name_.c_str(), true);
  setText.SetText(setName_.c_str(), true);
  return true;
}

bool CDW_KoltInsertPenDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case static_cast<std::uint32_t>(kDialogResultOk):
      // A refusal by SaveControls keeps the prompt open; both skip commands bypass that check.
      if (SaveControls()) EndDialog(kDialogResultOk);
      return true;
    case static_cast<std::uint32_t>(kDialogResultCancel):
    case static_cast<std::uint32_t>(kResultSkipAll):
      EndDialog(static_cast<std::int32_t>(id));
      return true;
    default:
      return false;
  }
}
