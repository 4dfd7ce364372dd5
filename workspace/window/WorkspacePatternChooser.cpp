// The fill-pattern chooser opened from the Appearance section's fill button.
#include <memory>

#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/TDW_PatternFill.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyPatternsDialog.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Undo label of the step, and the alert of a picture that cannot be read.
constexpr int kPatternFillStepText = 2932;
constexpr int kPatternAlertTitle = 3022;
constexpr int kPatternAlertText = 3023;

}  // namespace

bool CDW_KoltWorkspaceDialog::RunPatternChooser() {
  TDW_KoltPage* page = GetCurrentPage();
  CDW_KoltMyLibraryHost* host = GetLibraryHost();
  if (page == nullptr || host == nullptr || page->GetSelection().Count() == 0) return false;
  TDW_ObjectSelection& selection = page->GetSelection();
  if (!patternImages_) patternImages_ = std::make_shared<CDW_KoltFileEntryFolder>();

  CDW_KoltMyPatternsDialog chooser(host, GetPatternLibraryManager(), patternImages_.get());
  // The chooser opens on the pattern the first selected object wears.
  const TDW_ObjectRecord* record = nullptr;
  selection.At(0)->GetPatternFillPtr(record);
  chooser.SetStartFill(dynamic_cast<const TDW_PatternFill*>(record));
  const std::int32_t code =
      chooser.DoModal(GetMainNibRef(), CDW_KoltMyPatternsDialog::kWindowName, GetWindow(),
                      CDW_KoltMyPatternsDialog::kDialogId);
  const TDW_KoltChosenPattern& chosen = chooser.GetChosenPattern();
  // Cancel, or OK without a pattern: the selection and the history stay as they were.
  if (code != kDialogResultOk || !chosen.chosen) return false;

  TDW_PatternFill fill;
  fill.SetSourceType(chosen.sourceType);
  if (!fill.SetSource(chosen.path, host->GetDigiKeyStore())) {
    ErrorAlertById(GetWindow(), kPatternAlertTitle, kPatternAlertText);
    return false;
  }
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(kPatternFillStepText, 0);
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  bool applied = false;
  for (int i = 0; i < selection.Count(); ++i) {
    CDW_KoltObject* object = selection.At(i);
    // An object that takes no pattern keeps its fill type too.
    if (object == nullptr || !object->SetPatternFill(&fill)) continue;
    object->SetFillType(kFillPattern);
    applied = true;
  }
  const bool changed = applied && GetChangeCounter(false) != 0;
  CommitUndoActionIfChanged(step, changed);
  RefreshCanvas(0);
  RefreshLayersList(true);
  return changed;
}
