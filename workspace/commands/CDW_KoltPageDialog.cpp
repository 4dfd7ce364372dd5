// The page window and the main window's factory and runner for it.
#include "workspace/commands/CDW_KoltPageDialog.h"

#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Doubles as the command id that OnCommand receives and the code that Close hands to EndDialog, so
// whoever runs the dialog sees which button ended it.
constexpr std::uint32_t kPageDialogOk = FourCC("ok  ");
constexpr std::uint32_t kPageDialogCancel = FourCC("not!");
// Page colours keep red, green and blue; the picker's top byte is not part of them.
constexpr std::uint32_t kPageDialogColorMask = 0x00FFFFFFu;

}  // namespace

// The canvas tools are reset first, so anything that changes comes before the counter restarts and
// the snapshot begins. Without a main window no step is opened, and Accept then refuses.
CDW_KoltPageDialog::CDW_KoltPageDialog(CDW_KoltWorkspaceUI* mainWindow, TDW_KoltPage* page)
    : mainWindow_(mainWindow), page_(page) {
  if (mainWindow_ == nullptr) return;
  mainWindow_->ResetCanvasTools();
  ResetChangeCounter();
  step_ = mainWindow_->CreateUndoAction(kStepText, 1);
  if (step_ != nullptr) step_->BeginPageSnapshot(0);
}

// Drops the step only if it is still held, as after a cancel. Accept nulls the pointer once the
// step is committed or deleted, which makes this delete a no-op.
CDW_KoltPageDialog::~CDW_KoltPageDialog() { delete step_; }

bool CDW_KoltPageDialog::BindControls() {
  BindControl(FourCC("ePgn"), nameBox);
  BindControl(FourCC("bPgc"), colorButton);
  return true;
}

// Binding comes first because the lines below write straight into the controls.
bool CDW_KoltPageDialog::OnInitDialog() {
  BindControls();
  TDW_KoltDocument* document = mainWindow_ != nullptr ? mainWindow_->GetDocument() : nullptr;
  if (page_ != nullptr) {
    nameBox.SetTextString(page_->GetName(), false);
    // The mask clears the top byte: 0xFF336699 is shown as 0x00336699.
    colorButton.SetColor(page_->GetColor() & kPageDialogColorMask, false);
  } else if (document != nullptr) {
    // Shown only: a cancelled dialog leaves the document's counters where they were.
    CDW_String proposed;
    document->FormatPageName(proposed, false);
    nameBox.SetTextString(proposed, false);
    colorButton.SetColor(document->NextPageColor(false) & kPageDialogColorMask, false);
  }
  return true;
}

bool CDW_KoltPageDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  switch (id) {
    case kPageDialogOk:
      // A refused Accept still counts as a handled command, so the result is true while the window
      // stays open.
      if (Accept()) Close(kPageDialogOk);
      return true;
    case kPageDialogCancel:
      Close(kPageDialogCancel);
      return true;
    default:
      return false;
  }
}

bool CDW_KoltPageDialog::Accept() {
  if (mainWindow_ == nullptr) return false;
  nameBox.GetText(name_);
  // Tested before anything is changed: the page and the open step are untouched, so OK can be
  // pressed again.
  if (name_.IsEmpty()) {
    ErrorAlertById(mainWindow_->GetWindow(), kAlertTitleText, kNoNameText);
    return false;
  }
  color_ = colorButton.GetColor() & kPageDialogColorMask;
  if (page_ != nullptr) {
    page_->SetName(name_.GetText());
    page_->SetColor(color_);
    mainWindow_->RefreshPropertiesPanel();
    mainWindow_->RefreshPageBar();
    mainWindow_->RebuildPageMenu();
    // A new name or colour is not an undo step.
    delete step_;
    // Cleared so that the destructor does not delete the step a second time.
    step_ = nullptr;
    return true;
  }
  TDW_KoltDocument* document = mainWindow_->GetDocument();
  if (document == nullptr) return false;
  auto* page = new TDW_KoltPage(document);
  page->SetName(name_.GetText());
  page->SetColor(color_);
  document->AddPage(page);
  // From here GetPage returns the added page, and another Accept would rename it instead of adding
  // a second one.
  page_ = page;
  mainWindow_->RefreshPropertiesPanel();
  mainWindow_->RefreshPageBar();
  mainWindow_->RefreshCanvas(1);
  mainWindow_->RefreshLayersPanel(false);
  mainWindow_->RebuildPageMenu();
  if (step_ != nullptr) {
    // The step is filled, stored and its snapshot ended, with the same argument 0 it began with,
    // before the commit. After that it is no longer this dialog's to delete.
    step_->AddItem(new CDW_UndoActionItem_Kolt_AddPage(document, page));
    step_->StoreItems();
    step_->EndPageSnapshot(0);
    mainWindow_->CommitUndoAction(step_);
    step_ = nullptr;
  }
  // The autosave index lists the pages by position.
  if (CDW_UndoManager_Kolt* manager = document->GetUndoManager()) {
    manager->GetAutosave().ResetPageCount();
    manager->GetAutosave().Write(document, TDW_KoltAutosave::kWriteAllPages);
  }
  return true;
}

// Shared by OK and cancel, so the main window is told in both cases, after the dialog has ended.
void CDW_KoltPageDialog::Close(std::int32_t code) {
  EndDialog(code);
  if (mainWindow_ != nullptr) mainWindow_->OnPageDialogClosed();
}

// ---- the main window's side ----

CDW_Dialog* CDW_KoltWorkspaceUI::NewPageDialog(TDW_KoltPage* page) { return new CDW_KoltPageDialog(this, page); }
