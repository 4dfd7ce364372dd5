// The page and open-document operations of the main window: the page dialog commands, deleting the
// current page after a question, choosing and moving pages, the page menus, and switching and
// reordering the open documents.
#include <vector>

#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltWorkspace.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/Alerts.h"
#include "windowing/CarbonEvents.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

constexpr int kPagesDeleteTitleText = 3151;
constexpr int kPagesDeleteMessageText = 3150;
constexpr int kPagesDeleteStepText = 4001;
constexpr int kPagesAddItemText = 1129;
constexpr int kPagesDeleteItemText = 1130;
constexpr const char* kPagesDialogWindow = "IDD_PAGE";
constexpr std::int32_t kPagesDialogSignature = 2106;

// The autosave index lists the pages by position: after a page went or moved it is written again.
void PagesRewriteAutosaveList(TDW_KoltDocument& document) {
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  if (manager == nullptr) return;
  manager->GetAutosave().ResetPageCount();
  manager->GetAutosave().Write(&document, TDW_KoltAutosave::kWriteAllPages);
}

void PagesAnswerDelete(std::int32_t answer, void* window) {
  static_cast<CDW_KoltWorkspaceUI*>(window)->DeletePageAnswer(answer);
}

// One item per page of the document after what the menu holds, with the page's name and the
// command 6500 + index; answers how many went in.
int PagesAppendPageItems(CDW_Menu& menu, const TDW_KoltDocument& document) {
  int added = 0;
  for (int i = 0; i < document.PageCount(); ++i) {
    const TDW_KoltPage* page = document.PageAt(i);
    const char* name = page != nullptr && page->GetName().GetText() != nullptr ? page->GetName().GetText() : "";
    if (menu.AppendItem(CDW_KoltWorkspaceUI::kFirstPageCommand + std::uint32_t(i), name, 0, 0, false, false)) ++added;
  }
  return added;
}

}  // namespace

// ---- page commands ----

void CDW_KoltWorkspaceUI::AddPage() {
  ResetCanvasTools();
  RunPageDialog(NewPageDialog(nullptr));
}

void CDW_KoltWorkspaceUI::ShowPageProperties() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  ResetCanvasTools();
  RunPageDialog(NewPageDialog(page));
}

void CDW_KoltWorkspaceUI::RunPageDialog(CDW_Dialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, kPagesDialogWindow, kPagesDialogSignature, GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::DeletePageAsk() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  const char* name = page->GetName().GetText() != nullptr ? page->GetName().GetText() : "";
  // The page's name is an argument of the message, never its format.
  auto* request = new CDW_AlertRequest(GetMainWindowRef(), kAlertFlagsQuestion, PagesAnswerDelete, this);
  MessageBoxById(request, kPagesDeleteTitleText, kPagesDeleteMessageText, name);
}

void CDW_KoltWorkspaceUI::DeletePageAnswer(std::int32_t answer) {
  if (answer != kAlertResultOk) return;
  TDW_KoltDocument* document = GetDocument();
  TDW_KoltPage* page = GetCurrentPage();
  if (document == nullptr || page == nullptr) return;
  ResetCanvasTools();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(kPagesDeleteStepText, 1);
  if (step != nullptr) step->BeginPageSnapshot(0);
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->SetCaretBlinking(false);
  document->DeletePage(page, step);
  RefreshPropertiesPanel();
  RefreshPageBar();
  RebuildPageMenu();
  RefreshCanvas(0);
  RefreshLayersPanel(false);
  UpdateLayerMenu();
  // Only a step that holds the deleted page can bring it back; an empty one would offer an Undo
  // that restores nothing.
  if (step != nullptr && GetChangeCounter(false) != 0 && step->GetItemCount() > 0) {
    step->StoreItems();
    step->EndPageSnapshot(0);
    CommitUndoAction(step);
  } else {
    delete step;
  }
  PagesRewriteAutosaveList(*document);
}

void CDW_KoltWorkspaceUI::SelectPage(int index) {
  TDW_KoltDocument* document = GetDocument();
  if (document != nullptr) {
    TDW_KoltPage* before = document->GetCurrentPage();
    document->SelectPage(index);
    if (document->GetCurrentPage() != before)
      if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->SetCaretBlinking(false);
  }
  RefreshPropertiesPanel();
  RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
  RefreshPageBar();
  RefreshLayersPanel(false);
  UpdateLayerMenu();
}

bool CDW_KoltWorkspaceUI::MovePage(int from, int to) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return false;
  const std::vector<TDW_KoltPage*> before = document->pages;
  document->MovePage(from, to);
  // The order helper answers true for some moves that change nothing; what counts is the order.
  const bool moved = document->pages != before;
  if (moved) PagesRewriteAutosaveList(*document);
  return moved;
}

void CDW_KoltWorkspaceUI::RebuildPageMenu() {
  CDW_Menu* menu = GetPageMenu();
  if (menu == nullptr || menu->GetMenuRef() == nullptr) {
    SetPageListCount(0);
    return;
  }
  const int fixed = menu->CountItems() - GetPageListCount();
  while (menu->CountItems() > fixed && menu->CountItems() > 0) menu->RemoveLastItem();
  TDW_KoltDocument* document = GetDocument();
  SetPageListCount(document != nullptr ? PagesAppendPageItems(*menu, *document) : 0);
}

// ---- open documents ----

TDW_KoltDocument* CDW_KoltWorkspaceUI::SelectDocument(int index) {
  TDW_KoltWorkspace* entry = GetDocumentEntry();
  TDW_KoltDocument* document = entry != nullptr ? entry->DocumentAt(index) : nullptr;
  if (document == nullptr) return nullptr;
  if (document != entry->GetCurrentDocument()) {
    entry->SelectDocumentAt(index);
    NewDocument(2);
  }
  return document;
}

int CDW_KoltWorkspaceUI::MoveDocument(int from, int to) {
  if (from == to) return 0;
  if (TDW_KoltWorkspace* entry = GetDocumentEntry()) entry->MoveDocument(from, to);
  return 1;
}

// ---- the window's page pop-up menu ----

void CDW_KoltWorkspaceDialog::ShowPageMenu() {
  if (pageMenu_.GetMenuRef() == nullptr) return;
  pageMenu_.RemoveAll();
  SetPageListCount(0);
  pageMenu_.AppendItem(FourCC("mPgn"), CDW_String(kPagesAddItemText), 0, 0, false, false);
  pageMenu_.AppendItem(FourCC("mPgd"), CDW_String(kPagesDeleteItemText), 0, 0, false, false);
  pageMenu_.AppendSeparator();
  RebuildPageMenu();
  EnableCommand(pageMenu_, FourCC("mPgn"), true);
  EnableCommand(pageMenu_, FourCC("mPgd"), true);
  PopUpPageMenu(pageMenu_);
}

void CDW_KoltWorkspaceDialog::PopUpPageMenu(CDW_Menu& menu) {
  Point where{};
  GetGlobalMouse(&where);
  const std::int32_t chosen = menu.PopUp(where.h, where.v);
  if (chosen > 0) RunPageMenuChoice(std::uint32_t(chosen));
}

void CDW_KoltWorkspaceDialog::RunPageMenuChoice(std::uint32_t command) {
  if (command == FourCC("mPgd")) {
    DeletePageAsk();
  } else if (command == FourCC("mPgn")) {
    AddPage();
  } else if (command >= kFirstPageCommand && command - kFirstPageCommand < std::uint32_t(GetPageListCount())) {
    SelectPage(int(command - kFirstPageCommand));
  }
}
