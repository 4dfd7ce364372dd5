// The folder tree on the left of every library view: the pane that keeps the view's top-level
// folder entries and runs the folder commands, and the tree control that shows the folders with
// their file counts, offers the folder menu, lets folders be dragged onto folders and takes the
// files dragged from the thumbnail grid. Only folders appear in the tree. Main thread only.
//
// Drags carry only a registration of the process's drag registry (framework/TDW_KoltDragRegistry.h):
// a folder drag names the tree's own list, a file drag the grid's list of the view's selection.
// A drop is taken only when the drag was made by this program and its record names a list that is
// still registered; anything else is refused.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/CDW_FilePath.h"
#include "draw/TDW_Icon.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlTree.h"
#include "framework/CDW_Dialog.h"
#include "framework/CDW_Menu.h"
#include "framework/TDW_Event.h"
#include "framework/TDW_KoltDragRegistry.h"
#include "library/entries/CDW_KoltFileEntry.h"

class CDW_KoltFileEntryFolder;
class CDW_KoltFileEntrySelection;
class CDW_KoltMyLibraryTreeView;
class CDW_KoltMyLibraryViewUI;

// What a file drag of a thumbnail grid names: the owner view's selection (borrowed; the grid
// unregisters the list before the drag ends).
class TDW_KoltFileEntryDragList : public TDW_KoltDragList {
 public:
  explicit TDW_KoltFileEntryDragList(CDW_KoltFileEntrySelection* selection = nullptr) : selection_(selection) {}
  std::size_t GetCount() const override;
  CDW_KoltFileEntrySelection* GetSelection() const { return selection_; }
  void SetSelection(CDW_KoltFileEntrySelection* selection) { selection_ = selection; }

 private:
  CDW_KoltFileEntrySelection* selection_;
};

// What a folder drag of a tree names: the dragged item of that tree.
class TDW_KoltTreeDragList : public TDW_KoltDragList {
 public:
  std::size_t GetCount() const override { return itemId != 0 ? 1 : 0; }
  std::uint32_t itemId = 0;
};

// Reads the drag's library record: the first flavour of the drag's pasteboard that conforms to
// kKoltDragFlavor (items in order, flavours in order). False when there is none, when the data
// is not one record, or when the drag came from outside this program.
bool ReadKoltLibraryDragRecord(DragRef drag, TDW_KoltDragRecord& record);

class CDW_KoltControlMyLibraryTree : public CDW_ControlTree, public TDW_KoltFileEntryListener {
 public:
  // Commands of the folder menu "IDR_CMENU_SVG_TREE".
  static constexpr std::uint32_t kCommandAddFolder = FourCC("mFad");
  static constexpr std::uint32_t kCommandAddFiles = FourCC("mIad");
  static constexpr std::uint32_t kCommandRename = FourCC("mFrn");
  static constexpr std::uint32_t kCommandDelete = FourCC("mFdl");
  static constexpr int kMaxLabelLength = 63;
  static constexpr int kAlertTitle = 10000;
  static constexpr int kAlertCannotMove = 3144;

  explicit CDW_KoltControlMyLibraryTree(CDW_KoltMyLibraryTreeView* pane = nullptr);
  ~CDW_KoltControlMyLibraryTree() override;

  void SetPane(CDW_KoltMyLibraryTreeView* pane) { pane_ = pane; }
  CDW_KoltMyLibraryTreeView* GetPane() const { return pane_; }

  // Registers the folder icons (image 0 closed, 1 open), loads the folder menu, then the tree's
  // own attachment.
  bool OnAttached() override;
  // Folder names without regard to ASCII case.
  int CompareItems(DW_TVITEM* a, DW_TVITEM* b) override;
  bool OnAcceptDrag(DragRef drag, DataBrowserItemID item) override;
  bool OnReceiveDrag(DragRef drag, DataBrowserItemID item) override;
  bool OnAddDragItem(DragRef drag, DataBrowserItemID item, ItemReference* itemRef) override;
  // The folder menu (OnItemContextMenu).
  void OnContextMenu(DW_TVITEM* node) override;
  // A folder chosen (OnItemSelect, OnItemReselect): fires FolderChosen with its entry.
  void OnSelect(DW_TVITEM* node) override;

  // The registration named by the drag's record, when the drag came from this program and the
  // record names a live list of the kind; null otherwise.
  virtual TDW_KoltDragList* GetDragRecord(DragRef drag, TDW_KoltDragRecord* record = nullptr);
  virtual void MoveItem(std::uint32_t draggedId, std::uint32_t targetId);
  // Moves the folder on disk into the target folder and re-parents entry and item; alert 3144
  // when the move is not allowed or fails.
  virtual void MoveFolder(DW_TVITEM* dragged, CDW_KoltFileEntry* folder, DW_TVITEM* target,
                          CDW_KoltFileEntry* targetFolder);

  // The item text of a folder: "%s" or "%s (%d)" with the number of its own files, at most 63
  // characters; the title is used (withName false) or the name.
  static void FormatFolderLabel(const CDW_KoltFileEntry* folder, bool withName, std::string& out);
  // Whether a folder of the type may be moved (dragged type 0 only) onto a target folder type.
  static bool CanMoveFolder(std::int32_t draggedType, std::int32_t targetType);
  // The menu enabling of a folder type: add (folder and files) and rename/delete; false for
  // types whose items are left as they are.
  static bool GetFolderMenuEnabling(std::int32_t folderType, bool& addEnabled, bool& editEnabled);

  DW_TVITEM* InsertFolderItem(CDW_KoltFileEntry* folder, DW_TVITEM* parent);
  void UpdateItemText(DW_TVITEM* item, CDW_KoltFileEntry* folder, bool recurse);
  CDW_KoltFileEntry* GetSelectedEntry();
  bool SelectEntry(CDW_KoltFileEntry* entry);
  DW_TVITEM* FindItem(CDW_KoltFileEntry* entry, DW_TVITEM* start);
  DW_TVITEM* FindItemByPath(const CDW_FilePath& path, DW_TVITEM* start, CDW_KoltFileEntry** outEntry);
  // The folder entry an item shows; null for null, an unknown item or an entry that went away.
  CDW_KoltFileEntry* GetItemEntry(DW_TVITEM* item);
  // Sets the folder menu's four items for the folder's type.
  void PrepareFolderMenu(CDW_KoltFileEntry* folder);
  CDW_Menu& GetFolderMenu() { return menu_; }

  void OnFileEntryRemoved(CDW_KoltFileEntry* entry) override;

  // Fired with the folder entry the user chose.
  TDW_Event<CDW_KoltFileEntry*> FolderChosen;

 protected:
  void ForgetDragList();
  std::int32_t KeyOf(CDW_KoltFileEntry* entry);

  TDW_Icon closedIcon_{1};
  TDW_Icon openIcon_{1};
  CDW_KoltMyLibraryTreeView* pane_;  // not owned
  CDW_Menu menu_;
  TDW_KoltTreeDragList dragList_;
  TDW_KoltDragRecord dragRecord_;
  bool dragRegistered_ = false;
  // Tree items hold a 32-bit key; the keys name the entries.
  std::unordered_map<std::int32_t, CDW_KoltFileEntry*> entries_;
  std::int32_t nextKey_ = 1;
};

class CDW_KoltMyLibraryTreeView : public CDW_Dialog {
 public:
  static constexpr int kAlertTitle = 10000;
  static constexpr int kAlertNoFolder = 3047;
  static constexpr int kAlertCannotDelete = 3033;

  explicit CDW_KoltMyLibraryTreeView(CDW_KoltMyLibraryViewUI* owner);
  // Deletes the kept entries.
  ~CDW_KoltMyLibraryTreeView() override;

  virtual bool TreeHook1() { return false; }
  virtual bool TreeHook2() { return false; }
  virtual bool TreeItemHook(DW_TVITEM* item) {
    (void)item;
    return false;
  }
  virtual bool TreeHook3() { return false; }
  virtual void SetPaneHeight(int height);
  virtual void SetPaneWidth(int width);
  // Tells the owner view to show the folder (null: none).
  virtual void OnSelectionChanged(CDW_KoltFileEntry* folder);
  // Folder commands; a null folder means the selected one.
  virtual void AddFolder(CDW_KoltFileEntry* folder);
  virtual void DeleteFolder(CDW_KoltFileEntry* folder);
  virtual void RenameFolder(CDW_KoltFileEntry* folder);
  virtual void AddFiles(CDW_KoltFileEntry* folder);
  virtual void ReloadTree();
  virtual DW_TVITEM* AddItem(CDW_KoltFileEntry* entry, DW_TVITEM* parent);
  virtual bool RemoveItem(CDW_KoltFileEntry* entry, DW_TVITEM* item);
  virtual void DeleteFolderEntries();
  virtual void Clear();
  virtual CDW_KoltControlMyLibraryTree* GetTree() = 0;
  virtual void SetItemText(DW_TVITEM* item, const char* text);
  // Files of the grid dropped on a folder; nothing in the base.
  virtual void DropEntries(CDW_KoltFileEntrySelection* selection, CDW_KoltFileEntry* folder) {
    (void)selection;
    (void)folder;
  }

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;
  bool OnMouseUp(int x, int y, std::uint32_t modifiers) override;
  bool OnMouseMove(int x, int y, std::uint32_t modifiers) override;

  // Takes the entry off the kept list without deleting it (it got another owner); false when it
  // was not kept.
  bool ReleaseKeptEntry(CDW_KoltFileEntry* entry);
  CDW_KoltMyLibraryViewUI* GetOwnerView() const { return owner_; }
  const std::vector<CDW_KoltFileEntry*>& GetKeptEntries() const { return kept_; }
  CDW_ControlLayout& GetLayout() { return layout_; }

 protected:
  // The folder a command acts on: the given one, else the selected one; alert 3047 when none.
  CDW_KoltFileEntry* CommandFolder(CDW_KoltFileEntry* folder);

  CDW_KoltMyLibraryViewUI* owner_;  // not owned
  CDW_ControlLayout layout_;
  std::vector<CDW_KoltFileEntry*> kept_;  // owned
  std::int32_t frame_[4] = {0, 0, 0, 0};  // left, top, width, height at OnInitDialog
};
