// The folder-tree panes of the design and project views: four folder buttons over the folder
// tree, the buttons set by the chosen folder's type, and the files dragged from the file pane and
// dropped on a folder (moved there, or added to Favorites). The tree items show the manager's
// folders; the panes never delete them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/CDW_ControlButton.h"
#include "library/ui/CDW_KoltControlLibraryTree.h"

class CDW_KoltMyLibraryHost;

// The enabling of the three folder buttons.
struct TDW_KoltFolderButtonStates {
  bool addFolder = false;
  bool deleteFolder = false;
  bool addFiles = false;
  bool operator==(const TDW_KoltFolderButtonStates&) const = default;
};

// The design tree: the base's tree with its drag record.
class CDW_KoltControlMyLibraryTree_MyLibrary : public CDW_KoltControlMyLibraryTree {
 public:
  using CDW_KoltControlMyLibraryTree::CDW_KoltControlMyLibraryTree;
};

// The project tree: the same drag record as the design tree.
class CDW_KoltControlMyLibraryTree_Projects : public CDW_KoltControlMyLibraryTree {
 public:
  using CDW_KoltControlMyLibraryTree::CDW_KoltControlMyLibraryTree;
};

// What the design and project tree panes share.
class CDW_KoltMyLibraryFolderTreePane : public CDW_KoltMyLibraryTreeView {
 public:
  static constexpr std::uint32_t kButtonAddFolder = FourCC("bFad");
  static constexpr std::uint32_t kButtonDeleteFolder = FourCC("bFdl");
  static constexpr std::uint32_t kButtonAddFiles = FourCC("bAdd");
  static constexpr std::uint32_t kButtonReload = FourCC("bRel");
  static constexpr std::uint32_t kTreeControl = FourCC("lvFl");
  static constexpr int kAlertNotAccepted = 3142;
  static constexpr int kAlertNotMoved = 3143;

  // The tree control is the pane's own.
  CDW_KoltMyLibraryFolderTreePane(CDW_KoltMyLibraryViewUI* owner, std::unique_ptr<CDW_KoltControlMyLibraryTree> tree);
  // The kept top-level entries are the manager's: they are forgotten, never deleted.
  ~CDW_KoltMyLibraryFolderTreePane() override;

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  CDW_KoltControlMyLibraryTree* GetTree() override { return tree_.get(); }
  // Keeps the entry among the top-level entries when it has no parent item, and adds its item.
  DW_TVITEM* AddItem(CDW_KoltFileEntry* entry, DW_TVITEM* parent) override;
  // Removes the item; the entry is only forgotten (the manager owns it).
  bool RemoveItem(CDW_KoltFileEntry* entry, DW_TVITEM* item) override;
  void DeleteFolderEntries() override {}
  void Clear() override;
  void AddFiles(CDW_KoltFileEntry* folder) override;
  // Moves the dropped files into a folder of type 0, 2 or 6 (alert 3143 once when any could not
  // be moved), adds them to Favorites (type 4), and refuses any other target (alert 3142).
  void DropEntries(CDW_KoltFileEntrySelection* selection, CDW_KoltFileEntry* folder) override;

  // Sets the three buttons for the folder (the table of the pane's kind).
  void SetButtons(CDW_KoltFileEntry* folder);
  TDW_KoltFolderButtonStates GetButtonStates();
  // Recomputes the texts of the top-level folder above the entry and of its sub-folders.
  void RefreshTopLevelText(CDW_KoltFileEntry* entry);
  bool IsClearing() const { return clearing_; }

 protected:
  // The button table of the pane's kind; false: leave the buttons as they are.
  virtual bool ButtonStatesFor(CDW_KoltFileEntry* folder, TDW_KoltFolderButtonStates& states) = 0;
  // The file kinds offered by AddFiles.
  virtual std::uint32_t AddFilesKinds() = 0;
  CDW_KoltMyLibraryHost* GetHost();
  // Moves one entry's file into the folder on disk and in the tree; false when it may not move
  // or the move failed.
  bool MoveEntryInto(CDW_KoltFileEntry* entry, CDW_KoltFileEntry* folder);
  // Has the owner view reload its tree; `remembered` receives the path of the folder selected
  // before. False when none was selected.
  bool ReloadRememberingSelection(CDW_FilePath& remembered);

  CDW_ControlButton addFolderButton_;
  CDW_ControlButton deleteFolderButton_;
  CDW_ControlButton addFilesButton_;
  CDW_ControlButton reloadButton_;
  std::unique_ptr<CDW_KoltControlMyLibraryTree> tree_;
  bool clearing_ = false;
};

class CDW_KoltMyLibraryTreeView_MyLibrary : public CDW_KoltMyLibraryFolderTreePane {
 public:
  static constexpr const char* kAddFolderWindow = "IDD_MY_LIBRARY_ADD_FOLDER";

  explicit CDW_KoltMyLibraryTreeView_MyLibrary(CDW_KoltMyLibraryViewUI* owner);

  // Ignored while the pane clears its tree; otherwise the view shows the folder, the buttons
  // follow its type and the main window refreshes its menus.
  void OnSelectionChanged(CDW_KoltFileEntry* folder) override;
  // The add-folder sheet: a linked folder (filled from its disk folder) or a new plain folder.
  void AddFolder(CDW_KoltFileEntry* folder) override;
  // Reloads the view and selects the folder of the same path again (else the start folder).
  void ReloadTree() override;
  // Left release while dragging: nothing in the design pane.
  virtual void OnDragRelease() {}

  // The design pane's button table: false for the types whose buttons stay as they are.
  static bool DesignButtonStates(const CDW_KoltFileEntry* folder, TDW_KoltFolderButtonStates& states);

 protected:
  bool ButtonStatesFor(CDW_KoltFileEntry* folder, TDW_KoltFolderButtonStates& states) override {
    return DesignButtonStates(folder, states);
  }
  std::uint32_t AddFilesKinds() override;
};

class CDW_KoltMyLibraryTreeView_Projects : public CDW_KoltMyLibraryFolderTreePane {
 public:
  explicit CDW_KoltMyLibraryTreeView_Projects(CDW_KoltMyLibraryViewUI* owner);

  // The view shows the folder first, then the buttons follow its type.
  void OnSelectionChanged(CDW_KoltFileEntry* folder) override;
  // Reloads the view and selects the folder of the same path again; without it, nothing.
  void ReloadTree() override;

  static bool ProjectButtonStates(const CDW_KoltFileEntry* folder, TDW_KoltFolderButtonStates& states);

 protected:
  bool ButtonStatesFor(CDW_KoltFileEntry* folder, TDW_KoltFolderButtonStates& states) override {
    return ProjectButtonStates(folder, states);
  }
  std::uint32_t AddFilesKinds() override;
};
