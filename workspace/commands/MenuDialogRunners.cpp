// Dialogs of the main window's menus that the window runs itself: the font preview, the
// preferences, and the runners of the layer properties, send-to-page and tiling dialogs, whose
// dialogs come later (their factories make none yet, so their commands stay disabled); and the
// paste that fills the cutting area with copies.
#include <utility>

#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectClipboard.h"
#include "document/TDW_ObjectSelection.h"
#include "document/ChangeCounter.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/CDW_KoltOptionsDialog.h"
#include "framework/TDW_AppSettings.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "text/CDW_KoltFontManager.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/ui/CDW_KoltFontPreviewDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

constexpr const char* kRunnersLayerPropertiesWindow = "IDD_LAYER_PROPERTIES";
constexpr std::int32_t kRunnersLayerPropertiesSignature = 2110;
constexpr const char* kRunnersSendLayerWindow = "IDD_SEND_LAYER";
constexpr std::int32_t kRunnersSendLayerSignature = 2114;
// The font preview's apply button: the selection takes the font as one step, and the text
// section of the properties follows.
constexpr std::uint32_t kRunnersFontPreviewApplyFlags =
    CDW_KoltWorkspaceUI::kApplyFontToSelection | CDW_KoltWorkspaceUI::kApplyFontRefreshText;
// Space between the copies of a fill and around them, in inches.
constexpr double kRunnersPasteSpecialGap = 0.2;

}  // namespace

// ---- font preview ----

void CDW_KoltWorkspaceUI::ShowFontPreview() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  auto* sample = dynamic_cast<CDW_KoltObjectGroupText*>(page->GetSelection().GetSingleText());
  RunFontPreviewDialog(new CDW_KoltFontPreviewDialog(
      GetFontManager(), GetLibraryHost()->GetDigiKeyStore(), sample, [this](CDW_KoltFont* font, int index) {
        const bool applied = ApplyFont(font, index, kRunnersFontPreviewApplyFlags);
        RefreshCanvas(0);
        return applied;
      }));
}

void CDW_KoltWorkspaceUI::RunFontPreviewDialog(CDW_KoltFontPreviewDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltFontPreviewDialog::kWindowName, CDW_KoltFontPreviewDialog::kDialogId,
                 GetWindow());
  delete dialog;
}

// ---- layers panel dialogs ----

void CDW_KoltWorkspaceUI::ShowLayerProperties() { RunLayerPropertiesDialog(nullptr); }

void CDW_KoltWorkspaceUI::RunLayerPropertiesDialog(CDW_KoltObject* object) {
  if (object == nullptr) {
    TDW_KoltPage* page = GetCurrentPage();
    if (page == nullptr || page->GetSelection().Count() == 0) return;
  }
  CDW_Dialog* dialog = NewLayerPropertiesDialog(object);
  if (dialog == nullptr) return;
  const std::int32_t answer = RunDialogModal(*dialog, kRunnersLayerPropertiesWindow, kRunnersLayerPropertiesSignature, GetWindow());
  if (answer == kDialogResultOk) {
    RefreshCanvas(0);
    RefreshLayersPanel(false);
  }
  delete dialog;
}

void CDW_KoltWorkspaceUI::RunSendToPageDialog() {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr || document->PageCount() < 2) return;
  ResetCanvasTools();
  CDW_Dialog* dialog = NewSendLayerDialog();
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, kRunnersSendLayerWindow, kRunnersSendLayerSignature, GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::RunTilingDialog(CDW_Dialog* dialog) {
  // There is no tiling window to run it in; the runner still owns what it is given.
  delete dialog;
}

// ---- preferences ----

bool CDW_KoltWorkspaceUI::ShowPreferences(int page) {
  TDW_AppSettings& settings = GetAppSettings();
  const TDW_KoltDocument* document = GetDocument();
  // The settings' unit is otherwise the one written at the last quit, and applying the settings
  // afterwards would put the document back in it.
  if (document != nullptr && document->units >= 0 && document->units <= 2) settings.lastMatUnits = document->units;
  CDW_KoltOptionsDialog dialog(this, settings, page, document != nullptr ? document->units : -1);
  const std::int32_t answer = RunDialogModal(dialog, "IDD_PREFS4", kOptionsDialogId, GetWindow());
  // Drawing reads this preference from its own copy.
  SetFillClosedOnly(settings.fillClosedOnly);
  if (answer == kDialogResultOk) {
    ApplySettings(false);
    RefreshCanvas(0);
  }
  return true;
}

// ---- paste special ----

void CDW_KoltWorkspaceUI::PasteSpecial() {
  TDW_KoltDocument* document = GetDocument();
  TDW_KoltPage* page = GetCurrentPage();
  // Nothing copied: nothing to fill the area with.
  if (document == nullptr || page == nullptr || GetObjectClipboard().Count() == 0) return;
  ResetCanvasTools();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(kPasteSpecialStepText, 0);
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  TDW_FillArea area;
  area.left = document->GetCutAreaLeft();
  area.right = document->GetCutAreaRight();
  area.top = document->GetCutAreaTop();
  area.bottom = document->GetCutAreaBottom();
  if (document->orientation == 1) {
    std::swap(area.left, area.top);
    std::swap(area.right, area.bottom);
  }
  area.spacing = kRunnersPasteSpecialGap;
  GetObjectClipboard().Fill(page, area);
  RefreshCanvas(0);
  RefreshLayersPanel(false);
  if (GetChangeCounter(false) == 0) {
    delete step;
    return;
  }
  if (step != nullptr) {
    step->StoreItems();
    step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    CommitUndoAction(step);
  }
}
