/*
 * Names, renames and deletes the stored workspace layouts. The save and rename dialogs share one
 * path through Accept, which checks the typed name, looks it up among the stored layouts and asks
 * TakeStoredName what to do about a clash; the two differ only in that answer. The manage dialog
 * keeps rows_ in step with its list, so that a selected row leads to its layout, and refills both
 * after a rename or delete. Deleting takes two steps, with the layout held in pendingDelete_
 * between the question and its answer.
 */
#include "workspace/commands/WorkspaceDialogs.h"

#include <string>

#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_WorkspaceLayout.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

constexpr std::uint32_t kWorkspacesOk = FourCC("ok  ");
constexpr std::uint32_t kWorkspacesCancel = FourCC("not!");

// An empty or overlong name is refused with its alert; true when the name may be used.
bool WorkspaceNameUsable(WindowRef parent, const CDW_String& name) {
  if (name.IsEmpty()) {
    ErrorAlertById(parent, kolt_workspaces::kAlertTitleText, kolt_workspaces::kNoNameText);
    return false;
  }
  // A name of exactly 255 is accepted; 256 is the first length refused.
  if (name.GetLength() > kolt_workspaces::kMaxNameLength) {
    ErrorAlertById(parent, kolt_workspaces::kAlertTitleText, kolt_workspaces::kNameTooLongText,
                   kolt_workspaces::kMaxNameLength);
    return false;
  }
  return true;
}

// The name as a row shows it: at most the longest name's bytes, never cut inside a character.
std::string WorkspaceShownName(const CDW_String& name) {
  std::string text = name.ToStdString();
  if (text.size() <= std::size_t(kolt_workspaces::kMaxNameLength)) return text;
  // text[end] is the first byte dropped. If it continues a character, the cut would split that
  // character, so the end moves back to where the character starts. With a two-byte character at
  // bytes 254 and 255, end goes from 255 to 254 and the whole character is left out.
  std::size_t end = std::size_t(kolt_workspaces::kMaxNameLength);
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

WindowRef WorkspacesParent(CDW_KoltWorkspaceDialog* mainWindow) {
  return mainWindow != nullptr ? mainWindow->GetWindow() : nullptr;
}

// The alert's callback carries only an untyped pointer. It must be the manage dialog itself, which
// is what DeleteSelected passes.
void WorkspacesDeleteAnswered(std::int32_t answer, void* dialog) {
  static_cast<CDW_KoltManageWorkspaceDialog*>(dialog)->AnswerDelete(answer);
}

}  // namespace

// ---- save and rename ----

CDW_KoltWorkspaceNameDialog::CDW_KoltWorkspaceNameDialog(CDW_KoltWorkspaceDialog* mainWindow,
                                                         TDW_WorkspaceLayout* layout)
    : mainWindow_(mainWindow), layout_(layout) {}

bool CDW_KoltWorkspaceNameDialog::BindControls() {
  BindControl(FourCC("eNam"), nameBox);
  return true;
}

bool CDW_KoltWorkspaceNameDialog::OnInitDialog() {
  BindControls();
  if (layout_ != nullptr) nameBox.SetTextString(layout_->name, false);
  return true;
}

bool CDW_KoltWorkspaceNameDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  switch (id) {
    case kWorkspacesOk:
      // A refused name still counts as a handled command: the alert has been shown and the dialog
      // stays open with the typed text.
      if (Accept()) EndDialog(kWorkspacesOk);
      return true;
    case kWorkspacesCancel:
      EndDialog(kWorkspacesCancel);
      return true;
    default:
      return false;
  }
}

bool CDW_KoltWorkspaceNameDialog::Accept() {
  if (layout_ == nullptr) return false;
  CDW_String name;
  nameBox.GetText(name);
  const WindowRef parent = WorkspacesParent(mainWindow_);
  if (!WorkspaceNameUsable(parent, name)) return false;
  // The lookup runs before the name is written. In a rename the layout is itself a stored one, so
  // writing first would make every new name look taken.
  const bool taken = GetAppSettings().FindWorkspaceLayout(name.GetText()) != nullptr;
  if (taken && !TakeStoredName(parent, name)) return false;
  // Reached only when all checks have passed, so a refused or cancelled dialog leaves the layout
  // as it was.
  layout_->name = name;
  layout_->modified = true;
  return true;
}

// Yes only lets the name through. The stored layout of that name is not touched here; Accept just
// names the caller's layout.
bool CDW_KoltSaveWorkspaceDialog::TakeStoredName(WindowRef parent, const CDW_String& name) {
  // The name is an argument of the message, never its format.
  const std::int32_t answer = StandardAlertById(parent, kReplaceAlertFlags, kolt_workspaces::kAlertTitleText,
                                                kolt_workspaces::kNameTakenText, name.GetText());
  return answer == kAlertResultOk;
}

bool CDW_KoltRenameWorkspaceDialog::TakeStoredName(WindowRef parent, const CDW_String& name) {
  ErrorAlertById(parent, kolt_workspaces::kAlertTitleText, kolt_workspaces::kNameTakenText, name.GetText());
  return false;
}

// ---- manage ----

CDW_KoltManageWorkspaceDialog::CDW_KoltManageWorkspaceDialog(CDW_KoltWorkspaceDialog* mainWindow)
    : mainWindow_(mainWindow) {}

bool CDW_KoltManageWorkspaceDialog::BindControls() {
  BindControl(FourCC("lvWn"), layoutList);
  BindControl(FourCC("bWrn"), renameButton);
  BindControl(FourCC("bWdl"), deleteButton);
  // The guard keeps a second call of BindControls from adding the handler again, which would run
  // it twice for each selection.
  if (!selectionWatched_) {
    layoutList.SelectionChanged.Add(this, &CDW_KoltManageWorkspaceDialog::OnRowSelected);
    selectionWatched_ = true;
  }
  return true;
}

bool CDW_KoltManageWorkspaceDialog::InitControls() {
  // Nothing is selected yet, and both buttons act on the selected row.
  EnableButtons(false);
  // Clearing the columns first leaves exactly one, however often this runs.
  layoutList.RemoveAllColumns();
  _DW_LVCOLUMN column;
  column.flags = kListColumnTitle | kListColumnWidth;
  column.width = kColumnWidth;
  column.title = CDW_String(kColumnText);
  layoutList.InsertColumn(0, column);
  return true;
}

bool CDW_KoltManageWorkspaceDialog::OnInitDialog() {
  BindControls();
  InitControls();
  FillList();
  return true;
}

void CDW_KoltManageWorkspaceDialog::EnableButtons(bool enable) {
  renameButton.Enable(enable);
  deleteButton.Enable(enable);
}

// Rebuilds the list and rows_ together from the settings record. Entry n of rows_ must be the
// layout shown in row n, since GetSelectedLayout relies on nothing else.
void CDW_KoltManageWorkspaceDialog::FillList() {
  layoutList.BeginUpdate();
  layoutList.RemoveAllItems();
  rows_.clear();
  const TDW_AppSettings& settings = GetAppSettings();
  for (int i = 0; i < settings.GetWorkspaceLayoutCount(); ++i) {
    TDW_WorkspaceLayout* layout = settings.GetWorkspaceLayout(i);
    if (layout == nullptr) continue;
    // At most 255 characters of the name.
    const std::string shown = WorkspaceShownName(layout->name);
    _DW_LVITEM item;
    item.mask = kListItemText | kListItemUserValue;
    // The row number is the count of rows added so far, not i, because null layouts are skipped.
    // With layouts 0 and 2 present and 1 null, the rows are 0 and 1 while their user values are 0
    // and 2.
    item.row = static_cast<std::int32_t>(rows_.size());
    item.text = shown.c_str();
    item.userValue = i;
    // A layout the list did not accept is left out of rows_ too; otherwise each later row would
    // lead to the wrong layout.
    if (layoutList.AddItem(item) >= 0) rows_.push_back(layout);
  }
  layoutList.EndUpdate();
}

TDW_WorkspaceLayout* CDW_KoltManageWorkspaceDialog::GetSelectedLayout() {
  const int row = layoutList.GetSelectedIndex();
  // A negative index means no selection.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  return rows_[static_cast<std::size_t>(row)];
}

void CDW_KoltManageWorkspaceDialog::OnRowSelected(CDW_ControlListView* list) {
  (void)list;
  EnableButtons(GetSelectedLayout() != nullptr);
}

void CDW_KoltManageWorkspaceDialog::RenameSelected() {
  // Taken before the refill, which removes all items. A rename changes the layout in place and
  // keeps its position, so the same row can be selected again afterwards.
  const int row = layoutList.GetSelectedIndex();
  TDW_WorkspaceLayout* layout = GetSelectedLayout();
  if (layout == nullptr) return;
  CDW_KoltRenameWorkspaceDialog rename(mainWindow_, layout);
  const std::int32_t answer = rename.DoModal(GetMainNibRef(), CDW_KoltRenameWorkspaceDialog::kNibName, GetWindow(),
                                             CDW_KoltRenameWorkspaceDialog::kDialogId);
  if (answer != static_cast<std::int32_t>(kWorkspacesOk)) return;
  FillList();
  layoutList.SelectItem(row, true);
  EnableButtons(GetSelectedLayout() != nullptr);
}

void CDW_KoltManageWorkspaceDialog::DeleteSelected() {
  TDW_WorkspaceLayout* layout = GetSelectedLayout();
  if (layout == nullptr) return;
  // Remembered here so that the answer applies to the layout the question named, whatever row is
  // selected by then.
  pendingDelete_ = layout;
  auto* request = new CDW_AlertRequest(GetWindow(), kDeleteAlertFlags, WorkspacesDeleteAnswered, this);
  MessageBoxById(request, kDeleteTitleText, kDeleteText, layout->name.GetText());
}

void CDW_KoltManageWorkspaceDialog::AnswerDelete(std::int32_t answer) {
  TDW_WorkspaceLayout* layout = pendingDelete_;
  // Cleared whatever the answer is, so a No leaves nothing pending and a repeated answer finds
  // null and does nothing.
  pendingDelete_ = nullptr;
  if (answer != kAlertResultOk || layout == nullptr) return;
  // The settings record renumbers the layouts behind it and keeps the current workspace on its
  // layout; the keys of the freed position go at the next save.
  GetAppSettings().RemoveWorkspaceLayout(layout);
  // rows_ still holds the pointer of the removed layout until this refill. The buttons then go
  // off, as the refilled list has no row chosen by this dialog.
  FillList();
  EnableButtons(false);
}

bool CDW_KoltManageWorkspaceDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  switch (id) {
    // May come in addition to the SelectionChanged event. Handling both does no harm, since the
    // handler only sets the buttons from the current selection.
    case FourCC("lvWn"):
      OnRowSelected(&layoutList);
      return true;
    case FourCC("bWrn"):
      RenameSelected();
      return true;
    case FourCC("bWdl"):
      DeleteSelected();
      return true;
    // Both close the dialog alike: renames and deletes have already been made in the settings
    // record, so Cancel takes nothing back.
    case kWorkspacesOk:
    case kWorkspacesCancel:
      EndDialog(static_cast<std::int32_t>(id));
      return true;
    default:
      return false;
  }
}

// ---- the main window's side ----

bool CDW_KoltWorkspaceDialog::NameNewWorkspace(TDW_WorkspaceLayout& layout) {
  // True means that the layout now carries the accepted name; on false its name and modified flag
  // are unchanged.
  CDW_KoltSaveWorkspaceDialog dialog(this, &layout);
  return RunDialogModal(dialog, CDW_KoltSaveWorkspaceDialog::kNibName, CDW_KoltSaveWorkspaceDialog::kDialogId,
                        GetWindow()) == static_cast<std::int32_t>(kWorkspacesOk);
}

void CDW_KoltWorkspaceDialog::ManageWorkspaces() {
  CDW_KoltManageWorkspaceDialog dialog(this);
  RunDialogModal(dialog, CDW_KoltManageWorkspaceDialog::kNibName, CDW_KoltManageWorkspaceDialog::kDialogId,
                 GetWindow());
  // Done whatever the result code, because the layouts may have changed even when the dialog was
  // closed with Cancel.
  UpdateWorkspaceMenu();
}
