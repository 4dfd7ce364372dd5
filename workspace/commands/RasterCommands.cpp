// The image commands of the main window: the trace dialogs, the image effect dialogs, and what
// those dialogs ask of the window (the canvas's preview overlays and the shared trace settings).
#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltPage.h"
#include "raster/ui/CDW_KoltAutotrace4Dialog.h"
#include "raster/ui/CDW_KoltAutotraceDialog.h"
#include "raster/ui/CDW_KoltImageFxDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {
constexpr std::int32_t kAutotraceDialogSignature = 2964;
}  // namespace

bool CDW_KoltWorkspaceUI::ShowAutotrace() {
  CDW_KoltAutotrace4Dialog dialog(this);
  RunDialogModal(dialog, "IDD_AUTOTRACE4", kAutotraceDialogSignature, GetWindow());
  return false;
}

void CDW_KoltWorkspaceUI::ShowImageFx(std::int32_t kind) {
  if (CDW_KoltImageFxDialog::NibNameOfKind(kind) == nullptr) return;
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  RunImageFxDialog(NewImageFxDialog(kind, this, &page->GetSelection()));
}

void CDW_KoltWorkspaceUI::RunImageFxDialog(CDW_KoltImageFxDialog* dialog) {
  if (dialog == nullptr) return;
  const char* nib = CDW_KoltImageFxDialog::NibNameOfKind(dialog->GetKind());
  if (nib != nullptr) RunDialogModal(*dialog, nib, CDW_KoltImageFxDialog::kDialogId, GetWindow());
  delete dialog;
}

CDW_KoltAutotraceDialog* CDW_KoltWorkspaceUI::CreateAutotraceDialog() { return new CDW_KoltAutotraceDialog(this); }

void CDW_KoltWorkspaceUI::AddPreviewObject(CDW_KoltObject* object, std::int32_t list) {
  if (object == nullptr) return;
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) {
    canvas->AddPreviewObject(object, list);
    return;
  }
  // Nothing could show it; the lists would otherwise lose it.
  delete object;
}

void CDW_KoltWorkspaceUI::ClearPreviewObjects(bool deleteObjects) {
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->ClearPreviewObjects(deleteObjects);
}

const std::vector<CDW_KoltObject*>& CDW_KoltWorkspaceUI::GetPreviewObjects(int list) {
  static const std::vector<CDW_KoltObject*> kRasterCommandsNoPreviews;
  CDW_KoltControlMatUI* canvas = GetCanvas();
  return canvas != nullptr ? canvas->GetPreviewObjects(list) : kRasterCommandsNoPreviews;
}
