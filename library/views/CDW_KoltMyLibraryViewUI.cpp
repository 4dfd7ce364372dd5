/*
 * Forms the common shell of a library view: a tree pane and a file pane with a splitter between
 * them, the folder on show and the button menu. CreatePanes builds the panes, and each OnSize then
 * divides the width again through SetSplitPosition. The file grid, the selection and the tree
 * items all point at entries owned by the manager. Methods that may free entries therefore call
 * ForgetShownFolder first and remove tree items before the entries behind them. Menu choices go
 * from PopUpButtonMenu to OnMenuCommand.
 */
#include "library/views/CDW_KoltMyLibraryViewUI.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/managers/CDW_KoltMyLibraryManager.h"
#include "library/ui/CDW_KoltControlLibraryTree.h"
#include "library/ui/CDW_KoltMyLibrarySplitterView.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryUI.h"

namespace {

constexpr std::uint32_t kViewShellDownloads = FourCC("mDWM");
constexpr std::uint32_t kViewShellLogin = FourCC("mLgI");
constexpr std::uint32_t kViewShellMissing = FourCC("mSMy");
constexpr int kViewShellMissingDesignsKind = 15;
constexpr std::uint32_t kViewShellTreePane = FourCC("uTre");
constexpr std::uint32_t kViewShellThumbPane = FourCC("vThm");
// The menu item's text buffer holds 63 characters.
constexpr std::size_t kViewShellItemTextMax = 63;

// A pane is an embedded view of the library window: its own frame is set, since moving the
// pane as a dialog would move the whole window.
void ViewShellPlacePane(CDW_Dialog* pane, int left, int width, int height) {
  HIViewRef root = pane->GetRootView();
  HIRect frame;
  if (root && pane->IsEmbedded() && HIViewGetFrame(root, &frame) == noErr) {
    // Only the horizontal origin and the size change; the pane keeps its vertical position.
    frame.origin.x = left;
    frame.size.width = width;
    frame.size.height = height;
    HIViewSetFrame(root, &frame);
  } else {
    pane->SetSize(width, height);
  }
  // The pane is told its size explicitly in both cases, so that it lays out its own controls.
  pane->OnSize(width, height);
}

}  // namespace

CDW_KoltMyLibraryViewUI::CDW_KoltMyLibraryViewUI(CDW_KoltMyLibraryUI* libraryWindow,
                                                 CDW_KoltMyLibraryHost* mainWindow, const CDW_String& viewName)
    : mainWindow_(mainWindow), libraryWindow_(libraryWindow), viewName_(viewName) {}

CDW_KoltMyLibraryViewUI::~CDW_KoltMyLibraryViewUI() {
  // Drops are switched off before the members go, so none can arrive at a half-destroyed view.
  EnableDrop(false);
  buttonMenu_.reset();
}

int CDW_KoltMyLibraryViewUI::GetSplitterWidth() const {
  // A missing splitter or one without a bar counts as 0, so the pane arithmetic needs no special
  // case.
  return splitter_ && splitter_->HasBar() ? splitter_->GetSplitterWidth() : 0;
}

bool CDW_KoltMyLibraryViewUI::CreateSplitter(int x, const char* classId) {
  splitter_ = std::make_unique<CDW_KoltMyLibrarySplitterView>(this);
  // The class id has to be set before Create, which makes the splitter's view.
  if (classId) splitter_->SetClassId(classId);
  return splitter_->Create(x, 0, GetHeight());
}

void CDW_KoltMyLibraryViewUI::SetSplitterPanes(CDW_Dialog* left, CDW_Dialog* right) {
  leftPane_ = left;
  rightPane_ = right;
  if (splitter_) splitter_->SetPanes(left, right);
}

void CDW_KoltMyLibraryViewUI::RecordWindowBounds() {
  TDW_Rect bounds{};
  if (libraryWindow_ && GetContentBounds(bounds))
    libraryWindow_->SetViewBounds(int(bounds.left), int(bounds.top), int(bounds.right), int(bounds.bottom));
}

void CDW_KoltMyLibraryViewUI::SetSplitPosition(int x) {
  int width = 0, height = 0;
  GetWidthHeight(width, height);
  const int bar = GetSplitterWidth();
  // Neither pane may vanish under the bar.
  x = std::max(x, kMinimumPaneWidth);
  // The upper limit leaves room for the bar and a minimum right pane. Were the minimum 50, a view
  // 400 wide with a bar of 8 would hold x between 50 and 342. In a view too narrow for both panes
  // the inner max wins and x becomes the minimum.
  x = std::min(x, std::max(kMinimumPaneWidth, width - bar - kMinimumPaneWidth));
  // The clamped value is stored, so the next OnSize starts from the split actually used.
  extentSplit_ = x;
  if (splitter_ && splitter_->HasBar()) {
    splitter_->MoveBar(x);
    splitter_->SetHeight(height);
  }
  if (leftPane_) {
    leftPane_->SetSize(x, height);
    leftPane_->OnSize(x, height);
  }
  if (rightPane_) {
    const int rightWidth = std::max(kMinimumPaneWidth, width - x - bar);
    ViewShellPlacePane(rightPane_, x + bar, rightWidth, height);
  }
}

// Builds from left to right, because the file pane starts where the bar ends and GetSplitterWidth
// knows the bar only after CreateSplitter. Both panes must be non-null. The split is only recorded
// here; OnSize applies it later.
void CDW_KoltMyLibraryViewUI::CreatePanes(const PaneWindows& windows, CDW_Dialog* treePane, CDW_Dialog* thumbPane) {
  int width = 0, height = 0;
  GetWidthHeight(width, height);
  TDW_Rect treeFrame{0, 0, windows.treeWidth, height};
  treePane->CreateEmbeddedIn(GetMainNibRef(), windows.treeWindow, kViewShellTreePane, &treeFrame, this,
                             windows.treeViewId, true);
  CreateSplitter(windows.treeWidth, windows.splitterClassId);
  const int left = windows.treeWidth + GetSplitterWidth();
  TDW_Rect thumbFrame{left, 0, left + width, height};
  thumbPane->CreateEmbeddedIn(GetMainNibRef(), windows.thumbWindow, kViewShellThumbPane, &thumbFrame, this,
                              windows.thumbViewId, true);
  SetSplitterPanes(treePane, thumbPane);
  extentSplit_ = windows.treeWidth;
}

// Makes the grid, the selection and the current folder let go of their entries without deleting
// any. It has to run before anything that may free those entries, or they would be left with
// dangling pointers.
void CDW_KoltMyLibraryViewUI::ForgetShownFolder() {
  if (CDW_KoltMyLibraryThumbView* thumbs = GetThumbView()) thumbs->ShowFolder(nullptr);
  if (selection_) selection_->Clear();
  currentFolder_ = nullptr;
}

void CDW_KoltMyLibraryViewUI::UnloadFolders() {
  // The order matters: first the grid and selection let go, then the tree items disappear, and
  // only then does the manager clear the entries they pointed to.
  ForgetShownFolder();
  if (CDW_KoltMyLibraryTreeView* pane = GetTreeView()) pane->Clear();
  if (CDW_KoltMyLibraryManager* manager = GetManager()) manager->ClearTree();
}

bool CDW_KoltMyLibraryViewUI::CopyFileIntoFolder(const CDW_FilePath& path, CDW_KoltFileEntryFolder* folder) {
  CDW_KoltMyLibraryManager* manager = GetManager();
  if (!folder || !manager) return false;
  CDW_FilePath copy;
  const std::string name = path.GetFileNameText(false);
  // The copy's path comes back in copy and is used for the new entry. A failed copy ends here,
  // before any entry is made.
  if (!path.CopyTo(folder->GetPath(), name.c_str(), false, &copy)) return false;
  // The entry is deleted at once and not added to the folder, so the view shows the file only
  // after its folder is listed again.
  delete manager->CreateFileEntry(copy, 0);
  return true;
}

bool CDW_KoltMyLibraryViewUI::Search(const char* text) {
  CDW_KoltMyLibraryManager* manager = GetManager();
  if (!manager) return false;
  // The manager frees the previous results: nothing may still show them.
  ForgetShownFolder();
  // Null text is searched as an empty string. If no result folder comes back, the view stays
  // without a shown folder, as the previous one has already been forgotten.
  CDW_KoltFileEntryFolder* results = manager->Search(text ? text : "");
  if (!results) return false;
  if (CDW_KoltMyLibraryThumbView* thumbs = GetThumbView()) thumbs->ShowFolder(results);
  currentFolder_ = results;
  return true;
}

bool CDW_KoltMyLibraryViewUI::UpdateCatalogEntry(CDW_KoltFileEntry* entry) {
  CDW_KoltMyLibraryManager* manager = GetManager();
  return manager && entry && manager->UpdateCatalogEntry(entry);
}

// Adds items for all sub-folders, depth first, each parent before its children. Called directly on
// the product library folder it adds that folder's children but nothing below them; when the
// recursion meets that folder, it adds its item alone.
void CDW_KoltMyLibraryViewUI::AddFolderItems(CDW_KoltFileEntry* folder, DW_TVITEM* item) {
  CDW_KoltMyLibraryTreeView* pane = GetTreeView();
  if (!folder || !pane) return;
  for (CDW_KoltFileEntry* sub : folder->GetFolders()) {
    DW_TVITEM* subItem = pane->AddItem(sub, item);
    // The product library shows its first level only.
    if (folder->GetFolderType() != kKoltFolderKoltLibrary && sub->GetFolderType() != kKoltFolderKoltLibrary)
      AddFolderItems(sub, subItem);
  }
}

void CDW_KoltMyLibraryViewUI::OnFolderEntryMade(CDW_KoltFileEntry* folder, CDW_KoltFileEntry* parent) {
  CDW_KoltMyLibraryTreeView* pane = GetTreeView();
  CDW_KoltControlMyLibraryTree* tree = pane ? pane->GetTree() : nullptr;
  if (!tree) return;
  // If the parent has no item, the new folder gets none either, rather than turning up at the top
  // level of the tree.
  if (DW_TVITEM* parentItem = tree->FindItem(parent, nullptr)) pane->AddItem(folder, parentItem);
}

void CDW_KoltMyLibraryViewUI::RefreshFolderItemText(DW_TVITEM* item) {
  CDW_KoltMyLibraryTreeView* pane = GetTreeView();
  CDW_KoltControlMyLibraryTree* tree = pane ? pane->GetTree() : nullptr;
  if (!item || !tree) return;
  if (CDW_KoltFileEntry* folder = tree->GetItemEntry(item)) tree->UpdateItemText(item, folder, true);
}

void CDW_KoltMyLibraryViewUI::RefreshFolderLabel(CDW_KoltFileEntry* folder) {
  CDW_KoltMyLibraryTreeView* pane = GetTreeView();
  CDW_KoltControlMyLibraryTree* tree = pane ? pane->GetTree() : nullptr;
  if (!folder || !folder->IsFolder() || !tree) return;
  if (DW_TVITEM* item = tree->FindItem(folder, nullptr)) tree->UpdateItemText(item, folder, false);
}

void CDW_KoltMyLibraryViewUI::ShowListedFolder(CDW_KoltFileEntry* folder) {
  RefreshFolderLabel(folder);
  if (CDW_KoltMyLibraryThumbView* thumbs = GetThumbView())
    thumbs->ShowFolder(dynamic_cast<CDW_KoltFileEntryFolder*>(folder));
  // Recorded even when the grid got null, so LeaveShownFolder can still clear that folder's files
  // later.
  currentFolder_ = folder;
}

void CDW_KoltMyLibraryViewUI::LeaveShownFolder(CDW_KoltFileEntry* next) {
  // Saved first, because ForgetShownFolder sets currentFolder_ to null.
  CDW_KoltFileEntry* previous = currentFolder_;
  // The grid and the selection let go of the files before any of them is deleted.
  ForgetShownFolder();
  // The files of the folder being left are freed unless the same folder is shown again or it is a
  // special folder, which keeps its children.
  if (previous && previous != next && !previous->IsSpecialFolder()) previous->ClearChildren(kKoltClearFiles);
}

DW_TVITEM* CDW_KoltMyLibraryViewUI::AddRootFolderItem(DW_TVITEM*& item, CDW_KoltFileEntry* folder) {
  CDW_KoltMyLibraryTreeView* pane = GetTreeView();
  // The caller's own item variable is filled, and it becomes null when the folder or the pane is
  // missing. AddFolderItems ignores a null folder, so no check is needed before it.
  item = folder && pane ? pane->AddItem(folder, nullptr) : nullptr;
  AddFolderItems(folder, item);
  return item;
}

void CDW_KoltMyLibraryViewUI::RemoveRootFolderItem(DW_TVITEM*& item, CDW_KoltFileEntry* folder) {
  CDW_KoltMyLibraryTreeView* pane = GetTreeView();
  if (item && pane) pane->RemoveItem(folder, item);
  // Cleared in every case, so a second call does nothing and the caller keeps no pointer to a
  // removed item.
  item = nullptr;
}

bool CDW_KoltMyLibraryViewUI::ReplaceTestFolder(DW_TVITEM*& item, CDW_KoltFileEntry* oldFolder,
                                                const std::function<CDW_KoltFileEntry*()>& rebuild) {
  ForgetShownFolder();
  // The manager owns the test folder and replaces it itself: only its item goes here.
  RemoveRootFolderItem(item, oldFolder);
  // May delete the old folder, so the grid, the selection and the tree item have let go of it
  // above. If it returns null, the old item is already gone and item stays null.
  CDW_KoltFileEntry* test = rebuild();
  CDW_KoltMyLibraryTreeView* pane = GetTreeView();
  if (!test || !pane) return false;
  item = pane->AddItem(test, nullptr);
  if (CDW_KoltControlMyLibraryTree* tree = pane->GetTree()) {
    tree->SelectItem(nullptr);
    if (item) tree->SelectItem(item);
  }
  // Reported directly, so the new folder is shown even if the tree has no item to select for it.
  pane->OnSelectionChanged(test);
  return true;
}

bool CDW_KoltMyLibraryViewUI::AddFavoriteWith(CDW_KoltFileEntry* entry, CDW_KoltFileEntry* favorites,
                                              DW_TVITEM* favoritesItem, bool refresh,
                                              const std::function<bool()>& add) {
  // An entry the favorites folder already borrows is refused, which prevents duplicates.
  if (!entry || !favorites || entry->IsBorrowedBy(favorites)) return false;
  if (!add()) return false;
  if (refresh) RefreshFolderItemText(favoritesItem);
  return true;
}

bool CDW_KoltMyLibraryViewUI::RemoveFavoriteWith(CDW_KoltFileEntry* entry, CDW_KoltFileEntry* favorites,
                                                 DW_TVITEM* favoritesItem, const std::function<bool()>& remove) {
  if (!entry || !favorites || !entry->IsBorrowedBy(favorites)) return false;
  const bool removed = remove();
  // The label is refreshed and the favorites are shown again even when remove fails; only the
  // return value tells the difference.
  RefreshFolderItemText(favoritesItem);
  ShowFolder(favorites);
  return removed;
}

void CDW_KoltMyLibraryViewUI::UnloadFolders(std::span<DW_TVITEM*> rootItems) {
  UnloadFolders();
  // The tree has deleted these items by now, so the caller's variables are reset to keep a later
  // RemoveRootFolderItem from using them.
  for (DW_TVITEM*& item : rootItems) item = nullptr;
}

void CDW_KoltMyLibraryViewUI::ReleasePanes() {
  // Unlike UnloadFolders, this leaves the manager's entries alone and empties only the panes.
  ForgetShownFolder();
  if (CDW_KoltMyLibraryTreeView* pane = GetTreeView()) pane->Clear();
}

void CDW_KoltMyLibraryViewUI::SizeToView() {
  int width = 0, height = 0;
  GetWidthHeight(width, height);
  OnSize(width, height);
}

bool CDW_KoltMyLibraryViewUI::OnMouseMove(int x, int y, std::uint32_t modifiers) {
  CDW_KoltMyLibraryThumbView* thumbs = GetThumbView();
  return thumbs ? thumbs->OnMouseMove(x, y, modifiers) : CDW_Dialog::OnMouseMove(x, y, modifiers);
}

bool CDW_KoltMyLibraryViewUI::OnSize(int width, int height) {
  // An empty size is refused before anything is stored, so the last usable extents remain for the
  // next call.
  if (width <= 0 || height <= 0) return false;
  const int oldWidth = extentWidth_, oldHeight = extentHeight_;
  extentWidth_ = width;
  extentHeight_ = height;
  // The layout takes the growth, not the size: going from 800 to 900 wide passes 100. The first
  // call has no earlier size to compare with and only records the extents.
  if (oldWidth > 0) layout_.Resize(std::max(0, width - oldWidth), std::max(0, height - oldHeight));
  int split = extentSplit_;
  // Without a recorded split the left pane's present width is taken.
  if (split <= 0 && leftPane_) split = leftPane_->GetWidth();
  SetSplitPosition(split);
  return true;
}

bool CDW_KoltMyLibraryViewUI::EnableDragHandlers() { return EnableDrop(true); }

OSStatus CDW_KoltMyLibraryViewUI::OnDrop(DragRef) { return dragNotAcceptedErr; }

// Finds or makes the chain of folder entries from root down to path and returns the last one, or
// null if path is not inside root. With root "/a/Lib", the path "/a/Lib/x//y/" loses its final
// slash, gives the components x and y, and leads to "/a/Lib/x" and then "/a/Lib/x/y".
CDW_KoltFileEntryFolder* CDW_KoltMyLibraryViewUI::MakeFolderPath(const CDW_FilePath& path,
                                                                 CDW_KoltFileEntryFolder* root) {
  if (!root) return nullptr;
  std::string rootText = root->GetPath().GetPosixText();
  std::string target = path.GetPosixText();
  // Folder paths may end in '/'.
  while (rootText.size() > 1 && rootText.back() == '/') rootText.pop_back();
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  if (rootText.empty() || target.empty()) return nullptr;
  if (target == rootText) return root;
  // The slash test keeps "/a/Library" from passing as a folder inside "/a/Lib". The index is
  // valid, because a target that starts with the root text and differs from it must be longer.
  if (target.compare(0, rootText.size(), rootText) != 0 || target[rootText.size()] != '/') return nullptr;
  // Every component is checked before any folder entry is made.
  std::vector<std::string> components;
  for (std::size_t at = rootText.size() + 1; at <= target.size();) {
    std::size_t end = target.find('/', at);
    if (end == std::string::npos) end = target.size();
    std::string component = target.substr(at, end - at);
    at = end + 1;
    // Doubled slashes give empty components, which are skipped.
    if (component.empty()) continue;
    // A path that climbs out of the root is never followed.
    if (component == "." || component == "..") return nullptr;
    components.push_back(std::move(component));
  }
  CDW_KoltFileEntry* folder = root;
  std::string walked = rootText;
  for (const std::string& component : components) {
    walked += "/" + component;
    const CDW_FilePath walkedPath(walked.c_str());
    CDW_KoltFileEntry* child = folder->FindChildFolder(walkedPath);
    if (!child) {
      auto* made = new CDW_KoltFileEntryFolder();
      made->SetFromPath(walkedPath, 0);
      if (!folder->AddChild(made, 0)) {
        // The parent did not take the entry, so it is freed here. Folders made for earlier
        // components stay in the tree.
        delete made;
        return nullptr;
      }
      // Reported once the entry has its parent, and outer folders come before inner ones, so the
      // parent's tree item can already exist when the child needs it.
      OnFolderEntryMade(made, folder);
      child = made;
    }
    folder = child;
  }
  return dynamic_cast<CDW_KoltFileEntryFolder*>(folder);
}

std::string CDW_KoltMyLibraryViewUI::LoginItemText(bool loggedIn, const std::string& userName) {
  if (!loggedIn) return "Login";
  std::string text = "Logout (" + userName + ")";
  // "Logout (" and the closing bracket take 9 characters, so a name of up to 54 fits whole; a
  // longer one is cut at the end and loses the bracket.
  if (text.size() > kViewShellItemTextMax) text.resize(kViewShellItemTextMax);
  return text;
}

void CDW_KoltMyLibraryViewUI::UpdateLoginItem() {
  const bool loggedIn = mainWindow_ && mainWindow_->IsLoggedIn();
  // Stored even without a menu, because RunAccountCommand reads this flag to choose between login
  // and logout.
  loginFlag_ = loggedIn;
  if (!buttonMenu_) return;
  const std::string text = LoginItemText(loggedIn, loggedIn ? mainWindow_->GetAccountUserName() : std::string());
  buttonMenu_->SetItemText(text.c_str(), kViewShellLogin, false);
}

bool CDW_KoltMyLibraryViewUI::RunAccountCommand(std::uint32_t code) {
  if (!mainWindow_) return false;
  switch (code) {
    case kViewShellDownloads:
      mainWindow_->ShowDownloadManager();
      return true;
    case kViewShellMissing:
      mainWindow_->OpenMissingDesigns(kViewShellMissingDesignsKind);
      return true;
    case kViewShellLogin:
      // Uses the flag from the last UpdateLoginItem rather than asking the host again, so the
      // command matches the text the menu showed.
      if (loginFlag_) {
        mainWindow_->Logout();
      } else {
        // The library window's logic class is not a dialog itself, so this cast looks for the
        // dialog the real window also derives from. Without one, the login sheet goes to this
        // view's window.
        auto* window = dynamic_cast<CDW_Dialog*>(libraryWindow_);
        mainWindow_->ShowLogin(window ? window->GetWindow() : GetWindow());
      }
      return true;
    default:
      return false;
  }
}

std::int32_t CDW_KoltMyLibraryViewUI::PopUpButtonMenu(const Point& where) {
  if (!buttonMenu_) return -1;
  // The login text is brought up to date just before the menu opens, since the account may have
  // changed since the last time.
  UpdateLoginItem();
  const std::int32_t command = buttonMenu_->PopUp(where.h, where.v);
  // Only a positive result is a command; anything else is returned to the caller without being
  // run.
  if (command > 0) OnMenuCommand(std::uint32_t(command));
  return command;
}

bool CDW_KoltMyLibraryViewUI::LoadButtonMenu(const char* menuName) {
  auto menu = std::make_unique<CDW_Menu>();
  // The menu is built in a local variable, so a failed load leaves the previous buttonMenu_ in
  // place.
  if (!menu->LoadFromNib(GetMainNibRef(), menuName)) return false;
  // Sign-in, downloads and missing designs have no window in this edition.
  for (std::uint32_t code : {kViewShellLogin, kViewShellDownloads, kViewShellMissing}) menu->EnableItem(code, false, false);
  buttonMenu_ = std::move(menu);
  return true;
}
