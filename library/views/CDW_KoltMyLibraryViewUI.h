// The shell of a library view: an embedded pane of the library window split by the library
// splitter bar into a tree pane on the left and a file pane on the right. The per-kind views
// (designs, fonts, projects) derive from it; the shell holds what they share and the defaults of
// their operations. The view never owns the manager's folders, only the tree items that show them.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_Dialog.h"
#include "framework/CDW_Menu.h"

class CDW_KoltFileEntry;
class CDW_KoltFileEntryFolder;
class CDW_KoltFileEntrySelection;
class CDW_KoltMyLibraryHost;
class CDW_KoltMyLibraryManager;
class CDW_KoltMyLibrarySplitterView;
class CDW_KoltMyLibraryThumbView;
class CDW_KoltMyLibraryTreeView;
class CDW_KoltMyLibraryUI;
class CDW_KoltObject;
struct DW_TVITEM;

class CDW_KoltMyLibraryViewUI : public CDW_Dialog {
 public:
  // Library kinds.
  enum : std::int32_t { kLibraryDesigns = 1, kLibraryFonts = 3, kLibraryProjects = 4 };
  // View name string ids.
  enum : int { kNameDesigns = 1241, kNameFonts = 1242, kNameProjects = 1243 };
  // Neither pane gets narrower than this.
  static constexpr int kMinimumPaneWidth = 10;
  // Flag of AddDownloadedFile: the file belongs to the library's own folder, not the downloads.
  static constexpr std::uint32_t kDownloadToLibraryFolder = 1;

  // Both windows borrowed.
  CDW_KoltMyLibraryViewUI(CDW_KoltMyLibraryUI* libraryWindow, CDW_KoltMyLibraryHost* mainWindow,
                          const CDW_String& viewName);
  // Frees the button menu and removes the drag handlers.
  ~CDW_KoltMyLibraryViewUI() override;

  bool OnInitDialog() override { return true; }
  // Lays out the splitter and both panes, neither narrower than kMinimumPaneWidth.
  bool OnSize(int width, int height) override;
  // The pointer moves over the file pane (which tracks the thumbnail under it).
  bool OnMouseMove(int x, int y, std::uint32_t modifiers) override;

  virtual std::int32_t GetLibraryKind() { return libraryKind_; }
  virtual const CDW_String& GetViewName() { return viewName_; }
  // An object or entry chosen outside the panes.
  virtual void OpenObject(CDW_KoltObject* object) { (void)object; }
  virtual void OpenEntry(CDW_KoltFileEntry* entry) { (void)entry; }
  virtual CDW_KoltMyLibraryTreeView* GetTreeView() = 0;
  virtual CDW_KoltMyLibraryThumbView* GetThumbView() = 0;
  // Moves the splitter to x (kept so that both panes stay at least kMinimumPaneWidth wide), the
  // tree pane to width x and the file pane to the rest; each pane receives OnSize.
  virtual void SetSplitPosition(int x);
  virtual CDW_KoltMyLibraryManager* GetManager() { return nullptr; }
  virtual CDW_Menu* GetButtonMenu() { return buttonMenu_.get(); }
  // A button-menu command arriving as a command event; true when handled.
  virtual bool OnMenuCommand(std::uint32_t code) {
    (void)code;
    return false;
  }
  // The library window's menu button was pressed; pops the button menu up at the global point.
  virtual void ShowButtonMenu(const Point& where) { PopUpButtonMenu(where); }
  virtual CDW_KoltMyLibraryHost* GetWorkspace() { return mainWindow_; }
  virtual CDW_FilePath& GetLibraryPath() { return libraryPath_; }
  virtual bool ReloadDownloads() { return true; }
  virtual bool Reload() { return true; }
  virtual bool Unload() { return true; }
  // Copies the file into the folder and records it in the catalogue.
  virtual bool ImportFile(const CDW_FilePath& path, CDW_KoltFileEntryFolder* folder) {
    (void)path;
    (void)folder;
    return false;
  }
  virtual void ShowFolder(CDW_KoltFileEntry* folder) { (void)folder; }
  virtual bool AddFavorite(CDW_KoltFileEntry* entry, bool refresh) {
    (void)entry;
    (void)refresh;
    return false;
  }
  virtual bool RemoveFavorite(CDW_KoltFileEntry* entry) {
    (void)entry;
    return false;
  }
  // Shows the manager's search results for the text on the right (the manager frees the previous
  // ones); false without a manager or results.
  virtual bool Search(const char* text);
  // Writes the entry's texts into the manager's catalogue; false without a manager.
  virtual bool UpdateCatalogEntry(CDW_KoltFileEntry* entry);
  virtual CDW_KoltFileEntrySelection* GetSelection() { return selection_.get(); }
  virtual bool GetUpdateFlag() { return updateFlag_; }
  virtual void SetUpdateFlag(bool flag) { updateFlag_ = flag; }
  // A finished download (flags: kDownloadToLibraryFolder).
  virtual bool AddDownloadedFile(const CDW_FilePath& path, std::uint32_t flags) {
    (void)path;
    (void)flags;
    return true;
  }
  virtual bool LoadTestFolder() { return true; }
  // A file was written at `saved` (may be empty): what the view shows of it is listed again.
  virtual bool Refresh(const CDW_FilePath& saved) {
    (void)saved;
    return true;
  }
  // Installs the window's drag tracking and receive handlers; the view takes no drop.
  virtual bool EnableDragHandlers();
  // The folder entry for the folder path below root (root's own path answers root); missing folder
  // entries are created, added to their parents and given tree items. Null when path does not lie
  // below root.
  virtual CDW_KoltFileEntryFolder* MakeFolderPath(const CDW_FilePath& path, CDW_KoltFileEntryFolder* root);
  // Adds a tree item under `item` for every sub-folder of `folder`, recursing except below the
  // product library (type 1).
  void AddFolderItems(CDW_KoltFileEntry* folder, DW_TVITEM* item);

  // The folder shown on the right (not owned); null when none.
  CDW_KoltFileEntry* GetCurrentFolder() const { return currentFolder_; }
  CDW_KoltMyLibraryUI* GetLibraryWindow() const { return libraryWindow_; }
  CDW_KoltMyLibrarySplitterView* GetSplitter() const { return splitter_.get(); }
  // Takes a drop: the views refuse every one.
  OSStatus OnDrop(DragRef drag) override;

  // The button menu's account item: "Logout (<user>)", the whole text cut to 63 characters, when
  // logged in, else "Login".
  static std::string LoginItemText(bool loggedIn, const std::string& userName);
  bool GetLoginFlag() const { return loginFlag_; }

 protected:
  // Sets the button menu's account item and the login flag from the main window's account.
  void UpdateLoginItem();
  // The commands the views' button menus share: 'mDWM' the download manager, 'mSMy' the
  // missing designs (kind 15), 'mLgI' logout when logged in, else the login dialog over the
  // library window. False for another command.
  bool RunAccountCommand(std::uint32_t code);
  // Updates the account item, pops the button menu up at the point and runs the chosen command
  // through OnMenuCommand; the command, or -1 when dismissed or without a menu.
  std::int32_t PopUpButtonMenu(const Point& where);
  // Creates the button menu from the interface file.
  bool LoadButtonMenu(const char* menuName);
  // MakeFolderPath made the folder entry and added it to parent; it gets a tree item under the
  // parent's item, when the parent has one.
  virtual void OnFolderEntryMade(CDW_KoltFileEntry* folder, CDW_KoltFileEntry* parent);
  // The windows and ids of the two panes a view is split into.
  struct PaneWindows {
    const char* treeWindow;
    std::int32_t treeViewId;
    const char* thumbWindow;
    std::int32_t thumbViewId;
    int treeWidth;
    const char* splitterClassId;  // null: the default class
  };
  // Creates the tree pane at the left, treeWidth wide, the splitter bar and the file pane right of
  // it, all the view's height, and puts the splitter between the panes.
  void CreatePanes(const PaneWindows& windows, CDW_Dialog* treePane, CDW_Dialog* thumbPane);
  // Shows nothing on the right, empties the selection and forgets the shown folder.
  void ForgetShownFolder();
  // Forgets the shown folder, removes every tree item and has the manager delete its folders.
  void UnloadFolders();
  // Copies the file into the folder; making the entry records the copy in the manager's
  // catalogue, and the tree lists it when the folder is shown.
  bool CopyFileIntoFolder(const CDW_FilePath& path, CDW_KoltFileEntryFolder* folder);
  // Sets the item's text again from its folder (the count of files may have changed).
  void RefreshFolderItemText(DW_TVITEM* item);
  // The same for the folder's item, when the tree shows the folder: after its files were listed
  // again the label carries the count found.
  void RefreshFolderLabel(CDW_KoltFileEntry* folder);
  // The shown folder's files were listed again: its label is refreshed, the file pane shows it and
  // it becomes the current folder.
  void ShowListedFolder(CDW_KoltFileEntry* folder);
  // ForgetShownFolder before `next` is shown; the folder shown before drops its listed files unless
  // it is `next` or a special folder (their files are borrowed or the folder's own).
  void LeaveShownFolder(CDW_KoltFileEntry* next);
  // A top-level tree item for the root folder, with items for its sub-folders; `item` receives it
  // (null without a folder).
  DW_TVITEM* AddRootFolderItem(DW_TVITEM*& item, CDW_KoltFileEntry* folder);
  // Removes a top-level item (the folder is only forgotten) and nulls `item`.
  void RemoveRootFolderItem(DW_TVITEM*& item, CDW_KoltFileEntry* folder);
  // The test folder the manager makes anew: nothing shows the old one, its item goes, `rebuild`
  // has the manager replace the folder and answers the new one, which gets a top-level item and
  // is selected and shown. False when the manager made none.
  bool ReplaceTestFolder(DW_TVITEM*& item, CDW_KoltFileEntry* oldFolder,
                         const std::function<CDW_KoltFileEntry*()>& rebuild);
  // The favourites as each library keeps them: false for no entry or Favorites folder, and for an
  // entry already listed there (not listed, for removing); otherwise `add` / `remove` does the
  // library's work, the Favorites item's count is refreshed (when adding, only when `refresh`)
  // and, after removing, Favorites is shown. The answer of `add` / `remove`.
  bool AddFavoriteWith(CDW_KoltFileEntry* entry, CDW_KoltFileEntry* favorites, DW_TVITEM* favoritesItem,
                       bool refresh, const std::function<bool()>& add);
  bool RemoveFavoriteWith(CDW_KoltFileEntry* entry, CDW_KoltFileEntry* favorites, DW_TVITEM* favoritesItem,
                          const std::function<bool()>& remove);
  // UnloadFolders, and the view's top-level items are forgotten.
  void UnloadFolders(std::span<DW_TVITEM*> rootItems);
  // In the destructor of a view with a folder tree: the panes let go of the manager's entries
  // before anything else goes.
  void ReleasePanes();
  // Runs OnSize with the view's size (at the end of OnInitDialog: the panes fill the view).
  void SizeToView();

  // Creates the splitter bar at x with the view's full height and the given view class id; false
  // when its images are missing (the view then has no bar).
  bool CreateSplitter(int x, const char* classId);
  // Puts the splitter above both panes.
  void SetSplitterPanes(CDW_Dialog* left, CDW_Dialog* right);
  // Records the view's window content bounds in the library window.
  void RecordWindowBounds();
  // Width of the splitter bar, 0 without one.
  int GetSplitterWidth() const;

  std::unique_ptr<CDW_KoltMyLibrarySplitterView> splitter_;
  CDW_Dialog* leftPane_ = nullptr;
  CDW_Dialog* rightPane_ = nullptr;
  CDW_ControlLayout layout_;
  CDW_KoltMyLibraryHost* mainWindow_;
  bool updateFlag_ = true;
  std::int32_t libraryKind_ = kLibraryDesigns;
  bool loginFlag_ = false;
  std::unique_ptr<CDW_Menu> buttonMenu_;
  std::unique_ptr<CDW_KoltFileEntrySelection> selection_;
  CDW_KoltFileEntry* currentFolder_ = nullptr;
  CDW_KoltMyLibraryUI* libraryWindow_;
  CDW_FilePath libraryPath_;
  CDW_String viewName_;
  // Size handler extents: the view's size at the last layout and the split position.
  std::int32_t extentWidth_ = 0;
  std::int32_t extentHeight_ = 0;
  std::int32_t extentSplit_ = 0;
};
