// Placing objects on the current page, deleting at the text caret and reading the selected text.
// Every edit here is one undo step: a page snapshot, or the deleted glyphs as items.
#include <algorithm>
#include <string>

#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Commits the step when the change counter moved, else deletes it; true when committed.
bool PlacingFinishStep(CDW_KoltWorkspaceUI& window, CDW_UndoAction_Kolt* step) {
  if (step == nullptr) return false;
  if (GetChangeCounter(false) == 0) {
    delete step;
    return false;
  }
  step->StoreItems();
  step->EndPageSnapshot(step->GetMode());
  window.CommitUndoAction(step);
  return true;
}

}  // namespace

int CDW_KoltWorkspaceUI::AddObject(CDW_KoltObject* object, std::uint32_t flags, double x, double y) {
  TDW_KoltPage* page = GetCurrentPage();
  if (object == nullptr || page == nullptr) return 0;
  CDW_KoltObject* placed = object;
  if ((flags & kPlaceCopy) != 0) {
    placed = object->Clone(kCloneGeometry, 0xFFFF);
    if (placed == nullptr) return 0;
    // The copy keeps its shape as shown, without a transform still pending.
    placed->CommitPoints();
  }

  double& originX = placementRow_[0];
  double& originY = placementRow_[1];
  double& extentX = placementRow_[2];
  double& extentY = placementRow_[3];
  if ((flags & kPlaceAtOrigin) != 0) {
    placed->SetPosition(0, 0);
  } else if ((flags & kPlaceAtPlacementPoint) != 0) {
    if (CDW_KoltControlMatUI* canvas = GetCanvas()) {
      double px = 0, py = 0;
      canvas->GetPlacementPoint(px, py);
      placed->SetPosition(px, py);
    }
  } else if ((flags & kPlaceStartRow) != 0) {
    placed->SetPosition(x, y);
    originX = x;
    originY = y;
    extentX = x + placed->GetWidth();
    extentY = y + placed->GetHeight();
  } else if ((flags & kPlaceNextInRow) != 0) {
    const double left = extentX, top = originY;
    placed->SetPosition(left, top);
    originX = std::min(originX, left);
    originY = std::min(originY, top);
    extentX = std::max(extentX, left + placed->GetWidth());
    extentY = std::max(extentY, top + placed->GetHeight());
  }

  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = nullptr;
  if ((flags & kPlaceNoUndo) == 0) {
    step = CreateUndoAction(kAddObjectStepText, 2);
    if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  }
  if (!page->AddObject(placed, 1, nullptr)) {
    delete step;
    if (placed != object) delete placed;
    return 0;
  }
  page->ClearSelection();
  page->GetSelection().Add(placed, false, false);
  // The snapshot holds the page: the added object needs no item of its own.
  PlacingFinishStep(*this, step);

  if ((flags & kPlaceQuiet) == 0) {
    RefreshCanvas(0);
    SelectionChanged(&page->GetSelection(), false);
  }
  return 1;
}

void CDW_KoltWorkspaceUI::GetPlacementRow(double& originX, double& originY, double& extentX, double& extentY) const {
  originX = placementRow_[0];
  originY = placementRow_[1];
  extentX = placementRow_[2];
  extentY = placementRow_[3];
}

int CDW_KoltWorkspaceUI::DeleteTextAtCaret(bool backward) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return 0;
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(kTextEditStepText, 0);
  // Each deleted glyph is an item of the step.
  if (step != nullptr) step->BeginPageSnapshot(0);
  // The page's first mode (its true) is the glyph before the caret, which Backspace removes.
  page->DeleteTextAtCaret(backward, step);
  PlacingFinishStep(*this, step);
  RefreshLayersList(true);
  return 1;
}

int CDW_KoltWorkspaceUI::GetSelectedText(CDW_String& out) {
  TDW_KoltPage* page = GetCurrentPage();
  if (GetDocument() == nullptr || page == nullptr || page->GetSelection().Count() == 0) return 0;
  std::string text;
  if (const auto* group = dynamic_cast<const CDW_KoltObjectGroupText*>(page->GetSelection().At(0))) {
    for (const CDW_KoltObjectGlyph* glyph : group->Glyphs()) {
      const char32_t c = glyph->GetCharacter();
      text += c <= 32 || c > 125 ? '_' : static_cast<char>(c);
    }
  }
  out.SetText(text.c_str());
  return 1;
}
