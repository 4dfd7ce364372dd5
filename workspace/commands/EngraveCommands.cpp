// The engrave commands of the main window and the runner of the engrave settings dialog.
#include "devices/transports/CDW_KoltCutter.h"
#include "engrave/ui/CDW_KoltEngraveUI.h"
#include "framework/CDW_Dialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Starts the engrave front end for a cutter and runs its settings dialog, whose answer goes back
// to engraveUI_.
constexpr std::int32_t kEngraveCommandsDialogId = 2207;

}  // namespace

std::int32_t CDW_KoltWorkspaceUI::SendToEngraver() {
  CDW_KoltCutter* cutter = GetCurrentCutter();
  if (cutter == nullptr) {
    ShowCutterManager();
    return 0;
  }
  engraveUI_->Start(cutter, 0);
  return 1;
}

// Uses the given cutter as it is, without the null check and manager window of SendToEngraver.
std::int32_t CDW_KoltWorkspaceUI::EngraveWithCutter(CDW_KoltCutter* cutter) {
  engraveUI_->Start(cutter, 0);
  return 1;
}

bool CDW_KoltWorkspaceUI::RunEngraveDialog(CDW_Dialog* dialog) {
  if (dialog == nullptr) return false;
  const std::int32_t answer = RunDialogModal(*dialog, "IDD_ENGRAVE", kEngraveCommandsDialogId, GetWindow());
  delete dialog;
  // The dialog is already deleted here; only its answer is passed on.
  if (engraveUI_) engraveUI_->OnSettingsResult(answer);
  return true;
}
