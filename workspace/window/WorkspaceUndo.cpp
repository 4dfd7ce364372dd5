// The undo entry points of the main window and its edit menu: undo, redo, copy, cut, paste, paste
// in place, select all and deselect all. Every edit made here is one page snapshot step.
#include <cstring>
#include <string>

#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/Alerts.h"
#include "windowing/SystemClipboard.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// The length of the longest start of text[0, length) that fits in limit bytes and does not end
// inside a UTF-8 character.
std::size_t UndoTextFitLength(const char* text, std::size_t length, std::size_t limit) {
  if (length <= limit) return length;
  std::size_t end = limit;
  // Back over continuation bytes to the lead byte of the character that does not fit.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

constexpr int kStepsDroppedTitleText = 5100;
constexpr int kStepsDroppedText = 5101;

}  // namespace

// ---- entry points ----

CDW_UndoAction_Kolt* CDW_KoltWorkspaceUI::CreateUndoAction(int labelId, std::int32_t flags) {
  return CreateUndoActionText(CDW_String(labelId).GetText(), flags);
}

CDW_UndoAction_Kolt* CDW_KoltWorkspaceUI::CreateUndoActionText(const char* label, std::int32_t flags) {
  TDW_KoltDocument* document = GetDocument();
  CDW_UndoManager_Kolt* manager = document != nullptr ? document->GetUndoManager() : nullptr;
  return manager != nullptr ? manager->NewStep(document, label != nullptr ? label : "", flags) : nullptr;
}

void CDW_KoltWorkspaceUI::CommitUndoAction(CDW_UndoAction_Kolt* step) {
  if (step == nullptr) return;
  CDW_UndoManager_Kolt* manager = GetUndoManager();
  // A step made for another document than the current one goes to its own history.
  if (manager == nullptr || step->GetDocument() != GetDocument())
    PushUndoStep(step);
  else
    manager->AddStep(step);
  UpdateUndoMenu();
  TellDroppedUndoSteps();
}

bool CDW_KoltWorkspaceUI::CommitUndoActionIfChanged(CDW_UndoAction_Kolt* step, bool changed) {
  if (step == nullptr || !changed) {
    delete step;
    return false;
  }
  step->StoreItems();
  step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  CommitUndoAction(step);
  return true;
}

void CDW_KoltWorkspaceUI::TellDroppedUndoSteps() {
  CDW_UndoManager_Kolt* manager = GetUndoManager();
  if (manager != nullptr && manager->TakeDiskFullNotice())
    NoteAlertById(GetWindow(), kStepsDroppedTitleText, kStepsDroppedText);
}

void CDW_KoltWorkspaceUI::LoadUndoLabels() {
  undoLabel_ = CDW_String(kUndoLabelText);
  redoLabel_ = CDW_String(kRedoLabelText);
}

CDW_String CDW_KoltWorkspaceUI::FormatUndoItemText(const CDW_String& itemLabel, const CDW_String& stepLabel) {
  const char* item = itemLabel.GetText() != nullptr ? itemLabel.GetText() : "";
  const char* label = stepLabel.GetText() != nullptr ? stepLabel.GetText() : "";
  // "%s (%s)" within the item's 128 bytes: what does not fit is cut at a character boundary, so
  // that the item never shows half a character.
  constexpr std::size_t kLimit = kUndoItemTextSize - 1;
  std::string text(item, UndoTextFitLength(item, std::strlen(item), kLimit));
  if (text.size() + 2 < kLimit) {
    text += " (";
    text.append(label, UndoTextFitLength(label, std::strlen(label), kLimit - 1 - text.size()));
    text += ")";
  }
  CDW_String result;
  result.SetText(text.c_str());
  return result;
}

void CDW_KoltWorkspaceUI::UpdateUndoMenu() {
  CDW_UndoManager_Kolt* manager = GetUndoManager();
  if (manager == nullptr) {
    editMenu_.SetItemTextById(kUndoLabelText, FourCC("undV"), false);
    editMenu_.SetItemTextById(kRedoLabelText, FourCC("redV"), false);
    EnableUndo(false);
    EnableRedo(false);
    return;
  }
  const CDW_UndoAction* undo = manager->GetUndoStep();
  const CDW_UndoAction* redo = manager->GetRedoStep();
  if (editMenu_.GetMenuRef() != nullptr) {
    editMenu_.SetItemText(undo != nullptr ? FormatUndoItemText(undoLabel_, undo->GetLabel()) : undoLabel_,
                          FourCC("undV"), false);
    editMenu_.SetItemText(redo != nullptr ? FormatUndoItemText(redoLabel_, redo->GetLabel()) : redoLabel_,
                          FourCC("redV"), false);
  }
  EnableUndo(manager->CanUndo());
  EnableRedo(manager->CanRedo());
}

// ---- undo and redo ----

void CDW_KoltWorkspaceUI::Undo() {
  CDW_UndoManager_Kolt* manager = GetUndoManager();
  if (manager == nullptr || !manager->CanUndo()) return;
  manager->SetState(CDW_UndoManager::kUndoCommand);
  ResetCanvasTools();
  const auto* step = dynamic_cast<const CDW_UndoAction_Kolt*>(manager->GetUndoStep());
  const bool done = manager->Undo();
  manager->SetState(CDW_UndoManager::kIdle);
  AfterHistoryChange(done && step != nullptr && step->IsMoveStep() ? step : nullptr);
  TellDroppedUndoSteps();
}

void CDW_KoltWorkspaceUI::Redo() {
  CDW_UndoManager_Kolt* manager = GetUndoManager();
  if (manager == nullptr || !manager->CanRedo()) return;
  manager->SetState(CDW_UndoManager::kRedoCommand);
  ResetCanvasTools();
  const auto* step = dynamic_cast<const CDW_UndoAction_Kolt*>(manager->GetRedoStep());
  const bool done = manager->Redo();
  manager->SetState(CDW_UndoManager::kIdle);
  AfterHistoryChange(done && step != nullptr && step->IsMoveStep() ? step : nullptr);
}

void CDW_KoltWorkspaceUI::AfterHistoryChange(const CDW_UndoAction_Kolt* move) {
  RefreshPropertiesPanel();
  UpdateUndoMenu();
  if (TDW_KoltPage* page = GetCurrentPage()) {
    UpdateObjectMenu(true, &page->GetSelection());
    UpdatePathMenu(true, &page->GetSelection());
  }
  // A move undone or redone puts back exactly the page the canvas drew beside it.
  CDW_KoltControlMatUI* canvas = move != nullptr ? GetCanvas() : nullptr;
  if (canvas == nullptr || !canvas->ShowKeptPicture(move)) RefreshCanvas(0);
  RefreshLayersList(true);
  RefreshLayersPanel(false);
}

// ---- clipboard commands ----

void CDW_KoltWorkspaceUI::PutObjectMarkerOnClipboard() {
  const std::int32_t marker = kObjectFlavorMarker;
  clipboard_.RegisterFormat(kObjectFlavor, kObjectFlavorCode);
  clipboard_.SetData(kObjectFlavor, &marker, sizeof marker);
  // The system clipboard holds the program's copy from now on, not what was there before.
  SynchronizeClipboard();
}

void CDW_KoltWorkspaceUI::UpdatePasteFromClipboard() {
  SynchronizeClipboard();
  std::uint32_t code = 0;
  const int kind = clipboard_.HasData(CDW_Clipboard::kWantText | CDW_Clipboard::kWantRegistered, &code);
  // Text is pasted too (Paste hands it to PasteText): it is offered like copied objects. Copied
  // objects are pasted only while the program's own marker is the system clipboard's content.
  if (kind == CDW_Clipboard::kHasText || (kind == CDW_Clipboard::kHasRegistered && code == kObjectFlavorCode))
    EnablePaste(true);
}

void CDW_KoltWorkspaceUI::CopySelection() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page != nullptr)
    objectClipboard_.Copy(&page->GetSelection());
  else
    objectClipboard_.Clear();
  const int copied = objectClipboard_.Count();
  if (copied > 0) PutObjectMarkerOnClipboard();
  EnablePaste(copied > 0);
}

void CDW_KoltWorkspaceUI::CutSelection() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  objectClipboard_.Copy(&page->GetSelection());
  const int copied = objectClipboard_.Count();
  if (!DeleteSelectionInStep(*page, kCutStepText)) return;
  RefreshCanvas(0);
  RefreshLayersPanel(false);
  if (copied > 0) PutObjectMarkerOnClipboard();
  EnablePaste(copied > 0);
  UpdateObjectMenu(true, &page->GetSelection());
  UpdatePathMenu(true, &page->GetSelection());
}

bool CDW_KoltWorkspaceUI::DeleteSelectionInStep(TDW_KoltPage& page, int labelId) {
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(labelId, 0);
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  // The snapshot keeps the page: the removed objects need no items of their own.
  page.DeleteSelection(nullptr);
  const bool changed = GetChangeCounter(false) != 0;
  CommitUndoActionIfChanged(step, changed);
  return changed;
}

int CDW_KoltWorkspaceUI::DeleteSelection() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return 0;
  if (DeleteSelectionInStep(*page, kDeleteStepText)) {
    RefreshPropertiesPanel();
    RefreshLayersList(true);
  }
  return 1;
}

void CDW_KoltWorkspaceUI::PasteObjects(int labelId, bool withOffset) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || objectClipboard_.Count() == 0) return;
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(labelId, 0);
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  objectClipboard_.Paste(page, withOffset, nullptr);
  CommitUndoActionIfChanged(step, GetChangeCounter(false) != 0);
  RefreshCanvas(0);
  RefreshLayersPanel(false);
  UpdateObjectMenu(true, &page->GetSelection());
  UpdatePathMenu(true, &page->GetSelection());
}

void CDW_KoltWorkspaceUI::Paste() {
  SynchronizeClipboard();
  std::uint32_t code = 0;
  const int kind = clipboard_.HasData(CDW_Clipboard::kWantText | CDW_Clipboard::kWantRegistered, &code);
  if (kind == CDW_Clipboard::kHasRegistered && code == kObjectFlavorCode) {
    PasteObjects(kPasteStepText, true);
  } else if (kind == CDW_Clipboard::kHasText) {
    CDW_String text;
    if (clipboard_.GetText(text, 0)) PasteText(text);
  }
}

void CDW_KoltWorkspaceUI::PasteInPlace() { PasteObjects(kPasteInPlaceStepText, false); }

void CDW_KoltWorkspaceUI::SelectAll() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // The current tool selects (a text being typed into selects its characters) and reports the
  // new selection, so the side bar's sections show it.
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) {
    canvas->SelectAllWithTool();
    return;
  }
  page->SelectAll(true);
  SelectionChanged(&page->GetSelection(), true);
  RefreshCanvas(0);
}

void CDW_KoltWorkspaceUI::DeselectAll() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  page->ClearSelection();
  UpdateObjectMenu(true, &page->GetSelection());
  UpdatePathMenu(true, &page->GetSelection());
  UpdateLayerMenu();
  RefreshCanvas(0);
}

void CDW_KoltWorkspaceUI::SelectionChanged(TDW_ObjectSelection* selection, bool redraw) {
  RefreshPropertiesPanel();
  UpdateObjectMenu(true, selection);
  UpdatePathMenu(true, selection);
  UpdateLayerMenu();
  if (redraw) RefreshLayersPanel(false);
}

void CDW_KoltWorkspaceUI::SendCanvasKey() {
  // The canvas's key handling comes with its tools; until then the key goes nowhere.
}
