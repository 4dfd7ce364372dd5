// The main window's weeding command: the weeding dialog on the current page's selection, and the
// shape it makes placed on the page as one undo step.
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "printcut/CDW_KoltObjectWeedBox.h"
#include "printcut/ui/CDW_KoltWeedDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

void CDW_KoltWorkspaceUI::ShowWeed() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  ResetCanvasTools();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(kWeedStepText, 0);
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);

  const TDW_ObjectSelection& selection = page->GetSelection();
  std::vector<CDW_KoltObject*> objects;
  for (int i = 0; i < selection.Count(); ++i)
    if (CDW_KoltObject* object = selection.At(i)) objects.push_back(object);
  const TDW_KoltDocument* document = GetDocument();
  CDW_KoltWeedDialog dialog(this, &objects, document != nullptr ? document->units : 0);
  const std::int32_t code =
      RunDialogModal(dialog, CDW_KoltWeedDialog::kNibName, CDW_KoltWeedDialog::kDialogId, GetWindow());

  CDW_KoltObjectShape* shape = nullptr;
  if (code == kDialogResultOk && dialog.TakeWeedBox() != nullptr) shape = dialog.TakeWeedBox()->BuildWeedShape();
  // The shape is placed inside the weeding step, so that one weeding is one undo step; when
  // nothing is placed no step is left behind.
  if (shape != nullptr && AddObject(shape, kPlaceNoUndo, 0, 0) != 0) {
    if (step != nullptr) {
      step->StoreItems();
      step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      CommitUndoAction(step);
    }
    return;
  }
  delete shape;
  delete step;
}
