// The design view of the library window: the folder tree of the design library manager on the
// left (Favorites, the product library, My Library, the downloads and the outside design-site
// folders), the chosen folder's designs on the right. The manager owns the folders and the search
// results; the view owns the tree items and its entry selection, and lets go of a shown folder
// before the manager drops it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "library/views/CDW_KoltMyLibraryViewUI_MyLibrary.h"

class CDW_KoltMyLibraryThumbView_MyLibrary;
class CDW_KoltMyLibraryTreeView_MyLibrary;
struct DW_TVITEM;

class CDW_KoltMyLibraryView_MyLibrary : public CDW_KoltMyLibraryViewUI_MyLibrary {
 public:
  static constexpr const char* kButtonMenuName = "IDR_BMENU_MY_LIBRARY";
  static constexpr const char* kTreeWindow = "IDD_MY_LIBRARY_TREE_VIEW";
  static constexpr const char* kThumbWindow = "IDD_MY_LIBRARY_THUMB_VIEW";
  static constexpr std::int32_t kTreeViewId = 2166;
  static constexpr std::int32_t kThumbViewId = 2167;
  static constexpr int kTreeWidth = 212;
  static constexpr const char* kImportShapesWindow = "IDD_IMPORT_SHAPES";
  static constexpr std::int32_t kImportShapesDialogId = 2932;
  // A press this close to the top-left corner starts the view's empty drag.
  static constexpr int kDragCorner = 20;
  // The tree items of the manager's root folders.
  enum RootItem : int {
    kItemFavorites,
    kItemProductLibrary,
    kItemMyLibrary,
    kItemSiteA,
    kItemSiteB,
    kItemDownloads,
    kItemRecentDownloads,
    kItemTest,
    kRootItemCount
  };

  CDW_KoltMyLibraryView_MyLibrary(CDW_KoltMyLibraryUI* libraryWindow, CDW_KoltMyLibraryHost* mainWindow,
                                  const CDW_String& viewName);
  ~CDW_KoltMyLibraryView_MyLibrary() override;

  bool OnInitDialog() override;
  bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;

  CDW_KoltMyLibraryTreeView* GetTreeView() override;
  CDW_KoltMyLibraryThumbView* GetThumbView() override;
  void ImportShapes() override;
  void ShowFolder(CDW_KoltFileEntry* folder) override;
  bool AddFavorite(CDW_KoltFileEntry* entry, bool refresh) override;
  bool RemoveFavorite(CDW_KoltFileEntry* entry) override;
  bool AddDownloadedFile(const CDW_FilePath& path, std::uint32_t flags) override;
  bool LoadTestFolder() override;
  bool Unload() override;
  bool ReloadDownloads() override;
  bool Reload() override;
  bool ImportFile(const CDW_FilePath& path, CDW_KoltFileEntryFolder* folder) override;
  bool ReloadSiteFolder(int index) override;

  // Adds the root folders' items in their order, each with its sub-folders.
  void FillTree();
  DW_TVITEM* GetRootItem(RootItem which) const { return rootItems_[which]; }
  // Whether a left press at the view point starts the view's empty drag.
  static bool StartsCornerDrag(int x, int y) { return x < kDragCorner && y < kDragCorner; }

 private:
  DW_TVITEM* AddRootItem(RootItem which, CDW_KoltFileEntry* folder);
  void RefreshItemText(RootItem which);

  std::unique_ptr<CDW_KoltMyLibraryTreeView_MyLibrary> treePane_;
  std::unique_ptr<CDW_KoltMyLibraryThumbView_MyLibrary> thumbPane_;
  CDW_ControlLayout viewLayout_;
  DW_TVITEM* rootItems_[kRootItemCount] = {};
};
