// The output preview of the main window: preview mode with its options window, the canvas's two
// output sets and flags, and the preview options dialog of 'mPro'.
#include <memory>

#include "canvas/CDW_KoltControlMatUI.h"
#include "cutting/ui/CutRunSupport.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/TDW_AppSettings.h"
#include "printcut/ui/PrintCutSmallDialogs.h"
#include "windowing/MacWindows.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

constexpr std::uint32_t kPreviewCommandsHidable[] = {CDW_KoltWorkspaceUI::kPreviewHidesLibrary,
                                                     CDW_KoltWorkspaceUI::kPreviewHidesStore,
                                                     CDW_KoltWorkspaceUI::kPreviewHidesDownloads};

// The watch cursor while the preview is built; the arrow comes back however the build ends.
struct PreviewCommandsBusyCursor {
  PreviewCommandsBusyCursor() { SetWatchCursor(); }
  ~PreviewCommandsBusyCursor() { SetArrowCursor(); }
  PreviewCommandsBusyCursor(const PreviewCommandsBusyCursor&) = delete;
  PreviewCommandsBusyCursor& operator=(const PreviewCommandsBusyCursor&) = delete;
};

CDW_KoltRegMarksBase* PreviewCommandsCutterMarks() {
  CDW_KoltCutter* cutter = CDW_KoltWorkspaceUI::GetCurrentCutter();
  return cutter != nullptr ? cutter->GetRegMarks() : nullptr;
}

}  // namespace

void CDW_KoltWorkspaceUI::ShowPreview() { ShowPreview(GetAppSettings().showPreviewNodes); }

void CDW_KoltWorkspaceUI::ShowPreview(bool showNodes) {
  PreviewCommandsBusyCursor busy;
  CDW_KoltControlMatUI* canvas = GetCanvas();
  TDW_KoltDocument* document = GetDocument();
  if (canvas == nullptr || document == nullptr) return;
  TDW_KoltPage* page = GetCurrentPage();

  TDW_KoltOutputArea area;
  GetRunOutputArea(*document, area.left, area.right, area.top, area.bottom);
  const TDW_AppSettings& settings = GetAppSettings();
  area.simplify = settings.autoSimplify;
  area.simplifyThreshold = settings.autoSimplifyThresh / 100.0;

  std::uint32_t flags = showNodes ? std::uint32_t(kPreviewFlagNodes) : 0u;
  if (CDW_KoltRegMarksBase* marks = PreviewCommandsCutterMarks()) {
    marks->BuildMarks(document, page);
    flags |= kPreviewFlagRegMarks;
  }

  EnterPreviewMode();

  TDW_KoltOutputSet& shown = previewSets_[0];
  shown.ClearClones();
  shown.AddCuttableObjects(page);
  shown.AddVisibleObjects(page);
  // A page that needs a step this program cannot run shows what the set holds: its sources are
  // marked, its output is empty, as a run of it would send nothing.
  shown.Build(area);
  previewSets_[1].ClearClones();
  canvas->ShowOutputPreview(&previewSets_[0], &previewSets_[1], static_cast<int>(flags));
}

void CDW_KoltWorkspaceUI::EnterPreviewMode() {
  // Again during preview mode: the windows hidden the first time are still to be shown afterwards.
  if (previewOptions_ == nullptr) previewHiddenWindows_ = 0;
  for (std::uint32_t bit : kPreviewCommandsHidable) {
    WindowRef window = GetPreviewHidableWindow(bit);
    if (window == nullptr || !IsWindowVisible(window)) continue;
    previewHiddenWindows_ |= bit;
    HideWindow(window);
  }
  EnablePreviewPanels(false);
  previewOptions_.reset();
  previewOptions_ = std::make_unique<CDW_KoltPreviewOptionsDialog4>(this);
  // Open moves the window to its stored place when there is one, and shows it.
  previewOptions_->Open(GetWindow());
}

void CDW_KoltWorkspaceUI::LeavePreviewMode(bool destroyWindowFirst) {
  if (previewOptions_ != nullptr) {
    std::unique_ptr<CDW_KoltPreviewOptionsDialog4> dialog = std::move(previewOptions_);
    if (destroyWindowFirst) dialog->Destroy();
    dialog.reset();
    if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->EndOutputPreview();
    previewSets_[1].ClearClones();
  }
  for (std::uint32_t bit : kPreviewCommandsHidable) {
    if ((previewHiddenWindows_ & bit) == 0) continue;
    if (WindowRef window = GetPreviewHidableWindow(bit)) ShowWindow(window);
  }
  previewHiddenWindows_ = 0;
  EnablePreviewPanels(true);
  RefreshPropertiesPanel();
}

std::uint32_t CDW_KoltWorkspaceUI::GetPreviewFlags() {
  return PreviewFlagsFromSettings(GetAppSettings(), PreviewCommandsCutterMarks() != nullptr);
}

void CDW_KoltWorkspaceUI::ApplyPreviewFlags(std::uint32_t flags) {
  CDW_KoltControlMatUI* canvas = GetCanvas();
  if (canvas == nullptr) return;
  canvas->SetPreviewFlags(static_cast<int>(flags));
  canvas->Refresh(0);
}

void CDW_KoltWorkspaceDialog::ShowPreviewOptions() {
  CDW_KoltPreviewOptionsDialog dialog;
  RunDialogModal(dialog, "IDD_PREVIEW_OPTIONS", CDW_KoltPreviewOptionsDialog::kDialogId, GetWindow());
}
