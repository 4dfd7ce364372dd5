/*
 * Turns button codes into the results that end small modal windows. Windows whose buttons already
 * carry a result code share one helper, the scan window translates its own codes, and the preview
 * window also copies preferences to and from its boxes. A false from OnCommand means the code was
 * not handled here.
 */
#include "printcut/ui/PrintCutSmallDialogs.h"

#include "framework/TDW_AppSettings.h"

namespace {
// 'ok  ' and 'not!' end the window with their own code; anything else is not handled.
bool SmallDialogEndsWith(CDW_Dialog& dialog, std::uint32_t id) {
  if (id != std::uint32_t(kDialogResultOk) && id != std::uint32_t(kDialogResultCancel)) return false;
  // The button's code is itself the dialog's result, so DoModal's caller can compare the answer
  // with kDialogResultOk.
  dialog.EndDialog(std::int32_t(id));
  return true;
}
}  // namespace

bool CDW_KoltProgressScanMarksDialog::OnInitDialog() {
  BindControl(FourCC("bDon"), done_);
  BindControl(FourCC("bStp"), stop_);
  return true;
}

// These buttons have codes of their own, which SmallDialogEndsWith would not accept, so each is
// mapped to a result here.
bool CDW_KoltProgressScanMarksDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case FourCC("bStp"):
      EndDialog(kDialogResultCancel);
      return true;
    case FourCC("bDon"):
      EndDialog(kDialogResultOk);
      return true;
    default:
      return false;
  }
}

bool CDW_KoltTestConnectionDialog::OnCommand(std::uint32_t id, EventRef*) { return SmallDialogEndsWith(*this, id); }

bool CDW_KoltRegMarksOutBoundsDialog::OnCommand(std::uint32_t id, EventRef*) { return SmallDialogEndsWith(*this, id); }

bool CDW_KoltDesignOutBoundsDialog::OnCommand(std::uint32_t id, EventRef*) { return SmallDialogEndsWith(*this, id); }

bool CDW_KoltPreviewOptionsDialog::OnInitDialog() {
  const TDW_AppSettings& settings = GetAppSettings();
  BindControl(FourCC("cRgm"), regMarks_);
  BindControl(FourCC("cPma"), printMargins_);
  BindControl(FourCC("cPco"), penColors_);
  BindControl(FourCC("cNod"), nodes_);
  // The boxes are set only after all four are bound to their controls in the window.
  regMarks_.SetChecked(settings.showPreviewRegMarks, true);
  printMargins_.SetChecked(settings.showPreviewPrintMargins, true);
  penColors_.SetChecked(settings.showPreviewPenColors, true);
  nodes_.SetChecked(settings.showPreviewNodes, true);
  return true;
}

bool CDW_KoltPreviewOptionsDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case FourCC("ok  "): {
      TDW_AppSettings& settings = GetAppSettings();
      // The boxes are read before EndDialog, while the window is still open. This is the only
      // branch that writes the preferences, so a cancel has nothing to undo.
      settings.showPreviewRegMarks = regMarks_.IsChecked();
      settings.showPreviewPrintMargins = printMargins_.IsChecked();
      settings.showPreviewPenColors = penColors_.IsChecked();
      settings.showPreviewNodes = nodes_.IsChecked();
      EndDialog(kDialogResultOk);
      return true;
    }
    case FourCC("not!"):
      EndDialog(kDialogResultCancel);
      return true;
    default:
      return false;
  }
}
