// Opening the machine for the small jogging dialogs (set origin, replace tool): on success jogging
// starts and the pad takes clicks; otherwise the not-found window explains and the dialog ends.
#pragma once

#include <cstdint>

#include "cutting/ui/CDW_KoltCutterNotFoundDialog.h"
#include "devices/dialogs/CDW_KoltControlBladeMoverHpgl.h"
#include "devices/dialogs/CDW_KoltControllerOwner.h"
#include "devices/drivers/CDW_KoltDevice.h"

// The maker whose advice the not-found window shows for the jogging machines.
inline constexpr std::int32_t kHpglJogNotFoundMaker = 40;

// False, with the dialog ended as 'not!', when the machine does not open.
template <class JogDialog>
bool OpenHpglJogMachine(JogDialog& dialog) {
  CDW_KoltControllerOwner* owner = dialog.GetOwner();
  TDW_KoltDocument* document = owner != nullptr ? owner->GetDocument() : nullptr;
  CDW_KoltDevice* driver = dialog.GetDriver();
  CDW_KoltControlBladeMoverHpgl* pad = dialog.GetJogPad();
  if (driver != nullptr && driver->OpenForControl(document, 0)) {
    dialog.BeginJogging();
    if (pad != nullptr) {
      pad->SetPadEnabled(true);
      pad->SetPadMode(CDW_KoltControlBladeMoverHpgl::kModeOk);
    }
    return true;
  }
  if (pad != nullptr) pad->SetPadEnabled(false);
  CDW_KoltCutterNotFoundDialog notFound(kHpglJogNotFoundMaker);
  notFound.DoModal(nullptr, "IDD_CUTTER_NOT_FOUND_SILHOUETTE", dialog.GetWindow(),
                   CDW_KoltCutterNotFoundDialog::kDialogId);
  dialog.EndWithCode(kDialogResultCancel);
  return false;
}
