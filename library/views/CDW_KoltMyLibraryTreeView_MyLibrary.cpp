/*
 * Runs the folder tree beside the file pane for two views, designs and projects. The shared pane
 * binds the buttons and the tree, turns button commands into folder work and lists top-level
 * entries it does not own. A choice in the tree reaches OnSelectionChanged, which informs the base
 * and then sets the buttons from the subclass's table by folder type. Dropped files move on disk
 * first and in the entry tree second. A reload remembers the selected folder by path and looks it
 * up again, since the old entry may be gone. OnInitDialog has to run first, because it binds the
 * controls.
 */
#include "library/views/CDW_KoltMyLibraryTreeView_MyLibrary.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/FilePathList.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltSvgFolderDialogs.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryAddFolderDialog.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"

namespace {

// The top-level folder (directly below the root) holding the entry; the entry itself when it is
// one, null when it hangs in no tree.
CDW_KoltFileEntry* FolderPaneTopLevel(CDW_KoltFileEntry* entry) {
  while (entry && entry->GetParent() && entry->GetParent()->GetKind() != kKoltEntryRoot) entry = entry->GetParent();
  // The climb stops just below the root, or at an entry without a parent, which is then returned
  // itself. Only a null argument gives null.
  return entry;
}

}  // namespace

CDW_KoltMyLibraryFolderTreePane::CDW_KoltMyLibraryFolderTreePane(CDW_KoltMyLibraryViewUI* owner,
                                                                 std::unique_ptr<CDW_KoltControlMyLibraryTree> tree)
    : CDW_KoltMyLibraryTreeView(owner), tree_(std::move(tree)) {
  // The parameter is empty after the move, so the member is used. The tree must not be null: it is
  // dereferenced here without a test.
  tree_->SetPane(this);
}

CDW_KoltMyLibraryFolderTreePane::~CDW_KoltMyLibraryFolderTreePane() { kept_.clear(); }

CDW_KoltMyLibraryHost* CDW_KoltMyLibraryFolderTreePane::GetHost() {
  return owner_ ? owner_->GetWorkspace() : nullptr;
}

bool CDW_KoltMyLibraryFolderTreePane::OnInitDialog() {
  CDW_KoltMyLibraryTreeView::OnInitDialog();
  BindControl(kButtonAddFolder, addFolderButton_);
  addFolderButton_.SetIconFile("layer_folderadd.icns", 0);
  BindControl(kButtonDeleteFolder, deleteFolderButton_);
  deleteFolderButton_.SetIconFile("layer_trash.icns", 0);
  BindControl(kButtonAddFiles, addFilesButton_);
  addFilesButton_.SetIconFile("layer_fileadd.icns", 0);
  BindControl(kButtonReload, reloadButton_);
  reloadButton_.SetIconFile("reload.icns", 0);
  // No folder is chosen yet, so the three folder buttons start disabled until SetButtons enables
  // them. Reload needs no folder and is left alone.
  addFolderButton_.Enable(false);
  deleteFolderButton_.Enable(false);
  addFilesButton_.Enable(false);
  BindControl(kTreeControl, *tree_);
  // The handler is named through the base class, but it is virtual, so a choice in the tree runs
  // the override of the design or project pane.
  tree_->FolderChosen.Add(static_cast<CDW_KoltMyLibraryTreeView*>(this), &CDW_KoltMyLibraryTreeView::OnSelectionChanged);
  layout_.AddControl(tree_.get(), false, false, true, true);
  return true;
}

bool CDW_KoltMyLibraryFolderTreePane::OnCommand(std::uint32_t id, EventRef*) {
  CDW_KoltFileEntry* selected = tree_->GetSelectedEntry();
  switch (id) {
    case kButtonAddFiles:
      AddFiles(selected);
      return true;
    case kButtonAddFolder:
      AddFolder(selected);
      return true;
    case kButtonDeleteFolder:
      DeleteFolder(selected);
      return true;
    case kButtonReload:
      ReloadTree();
      return true;
    default:
      return false;
  }
}

// An entry without a parent item counts as top level and is recorded once, even if it is added
// again. Entries below another item are not recorded, so RemoveItem finds nothing to forget for
// them.
DW_TVITEM* CDW_KoltMyLibraryFolderTreePane::AddItem(CDW_KoltFileEntry* entry, DW_TVITEM* parent) {
  if (!entry) return nullptr;
  if (!parent && std::find(kept_.begin(), kept_.end(), entry) == kept_.end()) kept_.push_back(entry);
  return tree_->InsertFolderItem(entry, parent);
}

// Without an item the tree is searched for the entry's own. An entry that has no item at all still
// counts as removed; false comes back when both arguments are null or the tree refuses.
bool CDW_KoltMyLibraryFolderTreePane::RemoveItem(CDW_KoltFileEntry* entry, DW_TVITEM* item) {
  auto kept = std::find(kept_.begin(), kept_.end(), entry);
  if (kept != kept_.end()) kept_.erase(kept);
  if (!item && entry) item = tree_->FindItem(entry, nullptr);
  return item ? tree_->RemoveItem(item) : entry != nullptr;
}

void CDW_KoltMyLibraryFolderTreePane::Clear() {
  // Removing items can report a selection change for an entry that is going away. The design
  // pane's OnSelectionChanged returns early while this flag is set, so it must be raised before
  // RemoveAllItems and lowered after it.
  clearing_ = true;
  kept_.clear();
  tree_->RemoveAllItems();
  clearing_ = false;
}

bool CDW_KoltMyLibraryFolderTreePane::ReloadRememberingSelection(CDW_FilePath& remembered) {
  bool hadSelection = false;
  if (CDW_KoltFileEntry* selected = tree_->GetSelectedEntry()) {
    // The path has to be copied before the reload, which may delete the selected entry. Callers
    // must likewise drop any entry pointer they held and search by path.
    remembered = selected->GetPath();
    hadSelection = true;
  }
  if (owner_) owner_->Reload();
  return hadSelection;
}

void CDW_KoltMyLibraryFolderTreePane::SetButtons(CDW_KoltFileEntry* folder) {
  TDW_KoltFolderButtonStates states;
  // The table can decline a folder type. The buttons then keep the state of the folder chosen
  // before, and the contents of states are ignored.
  if (!ButtonStatesFor(folder, states)) return;
  addFolderButton_.Enable(states.addFolder);
  deleteFolderButton_.Enable(states.deleteFolder);
  addFilesButton_.Enable(states.addFiles);
}

TDW_KoltFolderButtonStates CDW_KoltMyLibraryFolderTreePane::GetButtonStates() {
  TDW_KoltFolderButtonStates states;
  states.addFolder = addFolderButton_.IsEnabled();
  states.deleteFolder = deleteFolderButton_.IsEnabled();
  states.addFiles = addFilesButton_.IsEnabled();
  return states;
}

void CDW_KoltMyLibraryFolderTreePane::AddFiles(CDW_KoltFileEntry* folder) {
  // The folder passed in is only a proposal: CommandFolder settles which one the command works on,
  // and null ends it quietly.
  folder = CommandFolder(folder);
  CDW_KoltMyLibraryHost* host = GetHost();
  if (!folder || !host || !owner_) return;
  FilePathList paths;
  if (!host->ChooseFiles(paths, AddFilesKinds()) || paths.GetCount() == 0) return;
  // The cast gives null when the entry is not of the folder class, and ImportFile then receives a
  // null target. The tree is reloaded once after all files, not once per file; a cancelled or
  // empty choice skips the reload.
  auto* target = dynamic_cast<CDW_KoltFileEntryFolder*>(folder);
  for (int i = 0; i < paths.GetCount(); ++i)
    if (const CDW_FilePath* path = GetFilePathListItem(paths, i)) owner_->ImportFile(*path, target);
  ReloadTree();
}

void CDW_KoltMyLibraryFolderTreePane::RefreshTopLevelText(CDW_KoltFileEntry* entry) {
  CDW_KoltFileEntry* top = FolderPaneTopLevel(entry);
  if (!top) return;
  if (DW_TVITEM* item = tree_->FindItem(top, nullptr)) tree_->UpdateItemText(item, top, true);
}

// Moves the file on disk before touching the entry tree, so a failed move leaves the entry with
// its old parent and path. An entry already in the folder counts as not moved. The folder must not
// be null; DropEntries checks that.
bool CDW_KoltMyLibraryFolderTreePane::MoveEntryInto(CDW_KoltFileEntry* entry, CDW_KoltFileEntry* folder) {
  if (!entry || !entry->CanMove() || entry->GetParent() == folder) return false;
  const CDW_FilePath source = entry->GetPath();
  CDW_FilePath target;
  const std::string name = source.GetFileNameText(false);
  // Never replaces a file of the same name in the target folder.
  if (!target.SetToFolderItem(name.c_str(), folder->GetPath()) || target.Exists()) return false;
  // The move works on a copy, so the entry's own path changes only after success.
  CDW_FilePath moving = source;
  if (!moving.MoveTo(target, false)) return false;
  // The entry leaves its old parent before the new one takes it, so it never hangs in two folders.
  entry->Detach();
  entry->SetPath(target);
  folder->AddChild(entry, 0);
  return true;
}

void CDW_KoltMyLibraryFolderTreePane::DropEntries(CDW_KoltFileEntrySelection* selection, CDW_KoltFileEntry* folder) {
  if (!selection || !folder) return;
  // A target that is not a folder gets -1, which matches no accepted type and so ends at the
  // refusal alert below.
  const std::int32_t type = folder->IsFolder() ? folder->GetFolderType() : -1;
  // A copy: moving entries can change the selection under the loop.
  std::vector<CDW_KoltFileEntry*> entries;
  for (const auto& [index, entry] : selection->GetEntries()) entries.push_back(entry);
  if (type == kKoltFolderPlain || type == kKoltFolderMyLibrary || type == kKoltFolderDownloads) {
    int failed = 0;
    for (CDW_KoltFileEntry* entry : entries) {
      // The old top-level folder must be found before the move, because afterwards the entry's
      // parent is the new folder. Both ends are refreshed, but only once when the move stays
      // within one top-level folder.
      CDW_KoltFileEntry* oldTop = FolderPaneTopLevel(entry->GetParent());
      if (!MoveEntryInto(entry, folder)) {
        ++failed;
        continue;
      }
      CDW_KoltFileEntry* newTop = FolderPaneTopLevel(folder);
      RefreshTopLevelText(newTop);
      if (oldTop && oldTop != newTop) RefreshTopLevelText(oldTop);
    }
    if (failed != 0) ErrorAlertById(GetWindow(), kAlertTitle, kAlertNotMoved);
    return;
  }
  if (type == kKoltFolderFavorites && !entries.empty() && owner_) {
    // Only the last call passes true: three entries give false, false, true. An empty selection
    // does not get here and ends in the refusal alert.
    for (std::size_t i = 0; i < entries.size(); ++i) owner_->AddFavorite(entries[i], i + 1 == entries.size());
    return;
  }
  ErrorAlertById(GetWindow(), kAlertTitle, kAlertNotAccepted);
}

// Design pane.

CDW_KoltMyLibraryTreeView_MyLibrary::CDW_KoltMyLibraryTreeView_MyLibrary(CDW_KoltMyLibraryViewUI* owner)
    : CDW_KoltMyLibraryFolderTreePane(owner, std::make_unique<CDW_KoltControlMyLibraryTree_MyLibrary>()) {}

bool CDW_KoltMyLibraryTreeView_MyLibrary::DesignButtonStates(const CDW_KoltFileEntry* folder,
                                                             TDW_KoltFolderButtonStates& states) {
  // Everything starts disabled, so a null entry, a non-folder or a type without a case yields true
  // with all three off. That switches the buttons off, whereas false leaves them untouched.
  states = TDW_KoltFolderButtonStates{};
  if (!folder || !folder->IsFolder()) return true;
  switch (folder->GetFolderType()) {
    case kKoltFolderPlain:
    case 3:
      states = {true, true, true};
      return true;
    case kKoltFolderMyLibrary:
      states = {true, false, true};
      return true;
    case kKoltFolderSearchResults:
      states = {false, true, false};
      return true;
    case kKoltFolderSvgCuts:
    case kKoltFolderTest:
    case kKoltFolderShortcut:
      return false;
    default:
      return true;
  }
}

std::uint32_t CDW_KoltMyLibraryTreeView_MyLibrary::AddFilesKinds() {
  return CDW_KoltMyLibraryHost::kChooseSeveral | CDW_KoltMyLibraryHost::kChooseSvg;
}

void CDW_KoltMyLibraryTreeView_MyLibrary::OnSelectionChanged(CDW_KoltFileEntry* folder) {
  // While Clear empties the tree, neither the view nor the menus may follow a selection whose
  // entry is being dropped.
  if (clearing_) return;
  CDW_KoltMyLibraryTreeView::OnSelectionChanged(folder);
  SetButtons(folder);
  if (CDW_KoltMyLibraryHost* host = GetHost()) host->RefreshMenus();
}

void CDW_KoltMyLibraryTreeView_MyLibrary::AddFolder(CDW_KoltFileEntry* folder) {
  folder = CommandFolder(folder);
  if (!folder) return;
  CDW_KoltMyLibraryAddFolderDialog dialog(folder, CDW_KoltMyLibraryAddFolderDialog::kModeAdd);
  if (dialog.DoModal(GetMainNibRef(), kAddFolderWindow, GetWindow(), CDW_KoltMyLibraryAddFolderDialog::kDialogId) !=
      kDialogResultOk)
    return;
  CDW_KoltFileEntry* added = nullptr;
  if (dialog.IsLinkChosen()) {
    auto* link = new CDW_KoltFileEntryFolderShortcut();
    link->SetFromPath(dialog.GetLinkedPath(), 255);
    added = link;
  } else {
    auto* plain = new CDW_KoltFileEntryFolder();
    plain->SetFromPath(dialog.GetNewPath(), 255);
    added = plain;
  }
  // The parent owns the new folder from here on.
  if (!folder->AddChild(added, 0)) {
    // A refused entry has no owner but this method, so it is deleted here and no tree item is made
    // for it.
    delete added;
    return;
  }
  if (dialog.IsLinkChosen())
    if (auto* manager = dynamic_cast<CDW_KoltMyLibraryManager_MyLibrary*>(owner_ ? owner_->GetManager() : nullptr))
      manager->LoadFolderFiles(added->GetPath(), added, nullptr, nullptr);
  // The item is made after a linked folder has been filled, and the sort then puts it in its place
  // among the others.
  tree_->InsertFolderItem(added, tree_->FindItem(folder, nullptr));
  tree_->SortItems();
}

void CDW_KoltMyLibraryTreeView_MyLibrary::ReloadTree() {
  CDW_FilePath remembered;
  if (!ReloadRememberingSelection(remembered)) return;
  tree_->SelectItem(nullptr);
  CDW_KoltFileEntry* found = nullptr;
  DW_TVITEM* item = tree_->FindItemByPath(remembered, nullptr, &found);
  if (!item || !found) {
    // The former folder is gone, so the manager's basic shapes folder is selected instead. If it
    // has no item either, the method ends with nothing selected.
    auto* manager = dynamic_cast<CDW_KoltMyLibraryManager_MyLibrary*>(owner_ ? owner_->GetManager() : nullptr);
    found = manager ? manager->GetBasicShapes() : nullptr;
    item = found ? tree_->FindItem(found, nullptr) : nullptr;
  }
  if (!item) return;
  tree_->SelectItem(item);
  // Called directly, so the view and the buttons follow the found folder even if selecting the
  // item reports nothing.
  OnSelectionChanged(found);
}

// Project pane.

CDW_KoltMyLibraryTreeView_Projects::CDW_KoltMyLibraryTreeView_Projects(CDW_KoltMyLibraryViewUI* owner)
    : CDW_KoltMyLibraryFolderTreePane(owner, std::make_unique<CDW_KoltControlMyLibraryTree_Projects>()) {}

bool CDW_KoltMyLibraryTreeView_Projects::ProjectButtonStates(const CDW_KoltFileEntry* folder,
                                                             TDW_KoltFolderButtonStates& states) {
  states = TDW_KoltFolderButtonStates{};
  if (!folder || !folder->IsFolder()) return true;
  const std::int32_t type = folder->GetFolderType();
  // Types above this bound keep the buttons as they are. This test comes before the switch, whose
  // default would turn all three off.
  if (type > kKoltFolderRecentDownloads) return false;
  switch (type) {
    case kKoltFolderPlain:
    case 3:
      states = {true, true, true};
      break;
    case kKoltFolderMyLibrary:
      states = {true, false, true};
      break;
    case kKoltFolderSearchResults:
      states = {false, true, false};
      break;
    case kKoltFolderDownloads:
      states = {true, false, false};
      break;
    case kKoltFolderDownloadsChild:
      states = {true, true, false};
      break;
    default:
      break;
  }
  return true;
}

std::uint32_t CDW_KoltMyLibraryTreeView_Projects::AddFilesKinds() {
  return CDW_KoltMyLibraryHost::kChooseSeveral | CDW_KoltMyLibraryHost::kChooseProjects;
}

void CDW_KoltMyLibraryTreeView_Projects::OnSelectionChanged(CDW_KoltFileEntry* folder) {
  CDW_KoltMyLibraryTreeView::OnSelectionChanged(folder);
  SetButtons(folder);
}

void CDW_KoltMyLibraryTreeView_Projects::ReloadTree() {
  CDW_FilePath remembered;
  const bool hadSelection = ReloadRememberingSelection(remembered);
  CDW_KoltFileEntry* found = nullptr;
  if (hadSelection)
    if (DW_TVITEM* item = tree_->FindItemByPath(remembered, nullptr, &found)) {
      tree_->SelectItem(nullptr);
      tree_->SelectItem(item);
    }
  // Runs even when nothing was found: the null folder then disables the three folder buttons,
  // unlike in the design pane, which returns early.
  OnSelectionChanged(found);
}
