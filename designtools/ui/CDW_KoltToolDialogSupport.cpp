/*
 * Shared helpers that turn a tool dialog's text into checked numbers, run its undo step from
 * opening to commit or drop, and keep its layout in proportion. An opened step belongs to the
 * dialog until one of the closing helpers takes it by reference, hands it to the host or deletes
 * it, and nulls the pointer. Dialogs that preview changes on the selection use the appearance
 * pair, whose cancel path undoes the step. ToolDialogFinish merely drops it. The layout helpers
 * share a bounds array that must be filled before it is used for growing.
 */
#include "designtools/ui/CDW_KoltToolDialogSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/CDW_String.h"
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "draw/TDW_Rect.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"

// The parser stops at the first character it cannot use, and only blanks may follow: " 12.5 "
// gives 12.5, while "12.5 mm" is refused at the m. The caller's value is written only on success.
bool ToolDialogReadNumber(CDW_ControlEditBox& box, double& value) {
  const std::string text = box.GetWholeText();
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const char* end = nullptr;
  const double number = ParseClassicDouble(text.c_str() + first, &end);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  // An end equal to the start means that no number was read at all, as with "abc". The finite test
  // also turns away infinities and NaN.
  if (end == nullptr || end == text.c_str() + first || *end != '\0' || !std::isfinite(number)) return false;
  value = number;
  return true;
}

// A zero factor needs no test of its own: the division then yields an infinity or NaN, which the
// second check refuses, leaving inches untouched.
bool ToolDialogReadInches(CDW_ControlEditBoxMeasure& box, double factor, double& inches) {
  double value = 0;
  if (!box.GetDoubleChecked(value) || !std::isfinite(value)) return false;
  const double converted = value / factor;
  if (!std::isfinite(converted)) return false;
  inches = converted;
  return true;
}

// The factor is the number of document units in one inch, so ToolDialogReadInches divides by it:
// 5.08 in a centimetre document is 5.08 / 2.54 = 2 inches.
bool ToolDialogUnitOf(std::int32_t unitKind, std::int32_t& unit, double& factor) {
  switch (unitKind) {
    case 0:
      unit = CDW_ControlEditBoxMeasure::kUnitInch;
      factor = 1.0;
      return true;
    case 1:
      unit = CDW_ControlEditBoxMeasure::kUnitMm;
      factor = 25.4;
      return true;
    case 2:
      unit = CDW_ControlEditBoxMeasure::kUnitCm;
      factor = 2.54;
      return true;
    default:
      return false;
  }
}

CDW_UndoAction_Kolt* ToolDialogOpenStep(CDW_KoltDesignToolsUIHost* host, const TDW_KoltPage* page, int labelText,
                                        std::int32_t mode) {
  if (host == nullptr || page == nullptr) return nullptr;
  const CDW_String label(labelText);
  CDW_UndoAction_Kolt* step = host->CreateUndoActionText(label.GetText(), 0);
  if (step != nullptr) step->BeginPageSnapshot(mode);
  return step;
}

// Items are stored and the snapshot closed before the host receives the step, because the step is
// no longer the caller's after that. Nulling the pointer makes a second commit or close do
// nothing.
void ToolDialogCommitStep(CDW_KoltDesignToolsUIHost* host, CDW_UndoAction_Kolt*& step, std::int32_t mode) {
  if (step == nullptr) return;
  step->StoreItems();
  step->EndPageSnapshot(mode);
  if (host != nullptr) host->CommitUndoAction(step);
  else delete step;
  step = nullptr;
}

// Call this before the first preview edit, since the items must record the attributes as they
// were. The change counter is reset even when no step results.
CDW_UndoAction_Kolt* ToolDialogOpenAppearanceStep(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection,
                                                  const char* label) {
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = host != nullptr ? host->CreateUndoActionText(label, 0) : nullptr;
  if (step == nullptr) return nullptr;
  if (selection != nullptr) selection->RecordAppearanceUndo(step);
  step->BeginPageSnapshot(0);
  step->StoreItemsAsCopy();
  return step;
}

// On cancel the undo has to run before the delete, as the step holds the only record used here to
// restore the objects.
void ToolDialogCloseAppearanceStep(CDW_KoltDesignToolsUIHost* host, CDW_UndoAction_Kolt*& step, bool commit) {
  if (step == nullptr) return;
  if (commit) {
    ToolDialogCommitStep(host, step, 0);
    return;
  }
  // The appearance items put back every attribute a preview changed, effects included.
  step->Undo();
  delete step;
  step = nullptr;
  if (host != nullptr) host->RefreshCanvas(0);
}

// Any code other than OK counts as a cancel. The step is settled before the dialog is told to end.
void ToolDialogEndAppearance(CDW_Dialog& dialog, CDW_KoltDesignToolsUIHost* host, CDW_UndoAction_Kolt*& step,
                             std::int32_t code) {
  ToolDialogCloseAppearanceStep(host, step, code == kDialogResultOk);
  if (host != nullptr) host->RefreshLayersList(false);
  dialog.EndDialog(code);
}

void ToolDialogRefreshHost(CDW_KoltDesignToolsUIHost* host) {
  if (host == nullptr) return;
  host->RefreshCanvas(0);
  host->RefreshLayersList(false);
}

// The selection is emptied first so that it ends up holding just the copies the page accepted. A
// refused copy has no owner, hence DeleteSelf.
void ToolDialogPlaceCopies(TDW_KoltPage& page, const std::vector<CDW_KoltObject*>& sources,
                           const std::vector<CDW_KoltObject*>& copies, CDW_UndoAction_Kolt* step) {
  TDW_ObjectSelection& selection = page.GetSelection();
  selection.Clear();
  for (CDW_KoltObject* copy : copies) {
    if (!page.AddObject(copy, 0, step)) {
      copy->DeleteSelf();
      continue;
    }
    selection.Add(copy, false, false);
  }
  for (CDW_KoltObject* source : sources) page.DeleteObject(source, step);
}

// Unlike ToolDialogCloseAppearanceStep, dropping the step here undoes nothing, so a caller that
// does not commit must already have left the page as it should stay.
void ToolDialogFinish(CDW_Dialog& dialog, CDW_KoltDesignToolsUIHost* host, CDW_UndoAction_Kolt*& step, bool commit,
                      std::int32_t code) {
  if (commit) {
    ToolDialogCommitStep(host, step, 0);
  } else {
    delete step;
    step = nullptr;
  }
  ToolDialogRefreshHost(host);
  dialog.EndDialog(code);
}

void ToolDialogStartLayout(CDW_Dialog& dialog, CDW_ControlLayout& layout, std::int32_t bounds[4]) {
  TDW_Rect rect;
  dialog.GetContentBounds(rect);
  bounds[0] = rect.left;
  bounds[1] = rect.top;
  bounds[2] = rect.right;
  bounds[3] = rect.bottom;
  layout.SetSize(rect.Width(), rect.Height());
}

// Growth is measured from the opening size, not from the last resize: with an opening width of
// 400, a width of 450 gives 50 and a width of 380 gives 0, so controls never shrink below their
// opening layout.
void ToolDialogGrowLayout(CDW_ControlLayout& layout, const std::int32_t bounds[4], int width, int height) {
  const int growX = std::max(0, width - (bounds[2] - bounds[0]));
  const int growY = std::max(0, height - (bounds[3] - bounds[1]));
  layout.ResizeFromOrigin(growX, growY);
}
