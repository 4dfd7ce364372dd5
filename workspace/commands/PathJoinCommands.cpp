// The main window's path commands built on the object utilities: joining open strokes whose ends
// meet ('mNjn'), turning strokes into filled outlines ('mNst') and the object on path dialog
// ('mOOp'). Each edit of the page is one undo step; a run that changes nothing leaves none.
#include <functional>
#include <vector>

#include "designtools/ui/CDW_KoltObjectOnPathDialog.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "shapes/CDW_KoltObjectUtilsBase.h"
#include "shapes/CDW_KoltPathJoin.h"
#include "shapes/StrokePath.h"
#include "workspace/commands/WorkspaceDesignToolsHost.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Runs one utility over the page's selected top-level objects inside a page-snapshot step.
void RunPathUtilityStep(CDW_KoltWorkspaceUI& window, TDW_KoltPage& page, int labelId,
                        CDW_KoltObjectUtilsBase& utility, const std::function<void()>& apply) {
  window.ResetCanvasTools();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = window.CreateUndoAction(labelId, 0);
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  page.RenumberObjects();
  std::vector<CDW_KoltObject*> top;
  utility.GetTopObjects(page.GetSelection().objects, top);
  CDW_KoltObject::SortByOrderNumber(top);
  utility.AddObjects(top, 0);
  page.GetSelection().Clear();
  apply();
  window.RefreshCanvas(0);
  window.RefreshPropertiesPanel();
  if (GetChangeCounter(true) != 0 && step != nullptr) {
    step->StoreItems();
    step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    window.CommitUndoAction(step);
  } else {
    delete step;
  }
}

}  // namespace

void CDW_KoltWorkspaceUI::JoinPaths() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  CDW_KoltObjectUtilsPathSegmentJoin join;
  RunPathUtilityStep(*this, *page, kJoinStepText, join, [&join] { join.Apply(); });
}

void CDW_KoltWorkspaceUI::StrokePaths() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  CDW_KoltObjectUtilsStrokePath stroke;
  RunPathUtilityStep(*this, *page, kStrokeStepText, stroke, [&stroke] { stroke.Apply(); });
}

void CDW_KoltWorkspaceUI::ShowObjectOnPath() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  page->RenumberObjects();
  // The host lives until the dialog has been run and deleted.
  TDW_WorkspaceDesignToolsHost host(*this);
  RunObjectOnPathDialog(new CDW_KoltObjectOnPathDialog(&host, page));
}

void CDW_KoltWorkspaceUI::RunObjectOnPathDialog(CDW_KoltObjectOnPathDialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltObjectOnPathDialog::kNibName, CDW_KoltObjectOnPathDialog::kDialogId,
                 GetWindow());
  delete dialog;
}
