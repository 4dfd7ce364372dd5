// The project view of the library window: the project library manager's folders (Favorites, the
// user's project folder, My Downloads, Recent Downloads) on the left, the chosen folder's projects
// on the right. A project chosen here opens after the save-changes question. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "library/catalogues/TDW_KoltFilesCatalogue.h"
#include "library/views/CDW_KoltMyLibraryViewUI_Projects.h"

class CDW_KoltMyLibraryThumbView_Projects;
class CDW_KoltMyLibraryTreeView_Projects;
struct DW_TVITEM;

class CDW_KoltMyLibraryView_Projects : public CDW_KoltMyLibraryViewUI_Projects {
 public:
  static constexpr const char* kButtonMenuName = "IDR_BMENU_PROJECTS";
  static constexpr const char* kTreeWindow = "IDD_PROJECTS_TREE_VIEW";
  static constexpr const char* kThumbWindow = "IDD_PROJECTS_THUMB_VIEW";
  static constexpr std::int32_t kTreeViewId = 2185;
  static constexpr std::int32_t kThumbViewId = 2186;
  static constexpr int kTreeWidth = 212;
  static constexpr const char* kSplitterClassId = "com.tarnwelde.kolt.myLibSplitterViewProjects";
  static constexpr std::uint32_t kCommandMissingDesigns = FourCC("mSMy");
  enum RootItem : int { kItemFavorites, kItemProjects, kItemDownloads, kItemRecentDownloads, kRootItemCount };

  CDW_KoltMyLibraryView_Projects(CDW_KoltMyLibraryUI* libraryWindow, CDW_KoltMyLibraryHost* mainWindow,
                                 const CDW_String& viewName);
  ~CDW_KoltMyLibraryView_Projects() override;

  bool OnInitDialog() override;
  bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;

  CDW_KoltMyLibraryTreeView* GetTreeView() override;
  CDW_KoltMyLibraryThumbView* GetThumbView() override;
  void ShowFolder(CDW_KoltFileEntry* folder) override;
  bool AddFavorite(CDW_KoltFileEntry* entry, bool refresh) override;
  bool RemoveFavorite(CDW_KoltFileEntry* entry) override;
  // flags kDownloadToLibraryFolder: the file lands in the project folder and not in Recent
  // Downloads; otherwise in My Downloads and Recent Downloads.
  bool AddDownloadedFile(const CDW_FilePath& path, std::uint32_t flags) override;
  bool Unload() override;
  bool Reload() override;
  bool ImportFile(const CDW_FilePath& path, CDW_KoltFileEntryFolder* folder) override;
  // A project saved below the project folder gets the folder items it lies in; the shown folder
  // lists its projects again from disk and the project folder's label counts them.
  bool Refresh(const CDW_FilePath& saved) override;

  // Adds the four root folders' items in their order, each with its sub-folders.
  void FillTree();
  DW_TVITEM* GetRootItem(RootItem which) const { return rootItems_[which]; }

 private:
  void RefreshItemText(RootItem which);

  std::unique_ptr<CDW_KoltMyLibraryTreeView_Projects> treePane_;
  std::unique_ptr<CDW_KoltMyLibraryThumbView_Projects> thumbPane_;
  CDW_ControlLayout viewLayout_;
  DW_TVITEM* rootItems_[kRootItemCount] = {};
  // Named "Projects"; the view's own operations never open it.
  TDW_KoltFilesCatalogue catalogue_;
};
