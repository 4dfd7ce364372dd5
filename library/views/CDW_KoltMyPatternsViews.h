// The fill-pattern chooser's two views: Images (loose picture files in the main window's images
// folder) and My Patterns (the pattern library manager's five roots). Each embeds its two panes
// around a splitter bar. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "library/views/CDW_KoltMyPatternsPanes.h"
#include "library/views/CDW_KoltMyPatternsViewUI.h"

class CDW_KoltMyPatternsView_Image : public CDW_KoltMyPatternsViewUI_Image {
 public:
  static constexpr const char* kTreeWindow = "IDD_MY_PATTERNSIMG_TREE_VIEW";
  static constexpr std::int32_t kTreeViewId = 2928;
  static constexpr const char* kThumbWindow = "IDD_MY_PATTERNSIMG_THUMB_VIEW";
  static constexpr std::int32_t kThumbViewId = 2929;
  static constexpr const char* kSplitterClass = "com.tarnwelde.kolt.myPatSplitterView2";
  static constexpr int kTreeWidth = 240;

  CDW_KoltMyPatternsView_Image(CDW_KoltMyPatternsDialog* chooser, CDW_KoltMyLibraryHost* mainWindow,
                               const CDW_String& viewName);
  ~CDW_KoltMyPatternsView_Image() override;

  bool OnInitDialog() override;
  bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
  CDW_KoltMyLibraryTreeView* GetTreeView() override { return treePane_.get(); }
  CDW_KoltMyLibraryThumbView* GetThumbView() override { return thumbPane_.get(); }
  void ShowFolder(CDW_KoltFileEntry* folder) override;
  // The pattern library's catalogue search; the grid shows its results.
  bool Search(const char* text) override;
  // A pattern entry from the fill's import path, titled by its source's file name, recorded in
  // the "Patterns" catalogue and listed; null when the picture cannot be read.
  CDW_KoltFileEntry* AddPatternImage(const TDW_PatternFill& fill) override;

  CDW_KoltMyPatternsTreeView_Image& GetImageTreePane() { return *treePane_; }
  CDW_KoltMyPatternsThumbView_Image& GetImageThumbPane() { return *thumbPane_; }

 protected:
  void ShowImages() override;

 private:
  std::unique_ptr<CDW_KoltMyPatternsTreeView_Image> treePane_;
  std::unique_ptr<CDW_KoltMyPatternsThumbView_Image> thumbPane_;
};

class CDW_KoltMyPatternsView_MyLibrary : public CDW_KoltMyPatternsViewUI_MyLibrary {
 public:
  static constexpr const char* kButtonMenuName = "IDR_BMENU_MY_PATTERNS";
  static constexpr const char* kTreeWindow = "IDD_MY_PATTERNS_TREE_VIEW";
  static constexpr std::int32_t kTreeViewId = 2924;
  static constexpr const char* kThumbWindow = "IDD_MY_PATTERNS_THUMB_VIEW";
  static constexpr std::int32_t kThumbViewId = 2925;
  static constexpr int kTreeWidth = 240;
  static constexpr std::uint32_t kCommandImportPatterns = FourCC("mLIm");
  enum RootItem : int {
    kItemFavorites,
    kItemProductLibrary,
    kItemMyPatterns,
    kItemDownloads,
    kItemRecentDownloads,
    kItemTest,
    kItemCount
  };

  CDW_KoltMyPatternsView_MyLibrary(CDW_KoltMyPatternsDialog* chooser, CDW_KoltMyLibraryHost* mainWindow,
                                   const CDW_String& viewName);
  ~CDW_KoltMyPatternsView_MyLibrary() override;

  bool OnInitDialog() override;
  bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
  CDW_KoltMyLibraryTreeView* GetTreeView() override { return treePane_.get(); }
  CDW_KoltMyLibraryThumbView* GetThumbView() override { return thumbPane_.get(); }
  void FillTree();
  // Product library as it is; Favorites and Recent Downloads from their catalogues; any other
  // folder listed again from disk.
  void ShowFolder(CDW_KoltFileEntry* folder) override;
  bool Unload() override;
  bool Reload() override;
  // Copies the picture or pattern file into the folder and records it; false without a folder
  // or when the copy fails.
  bool ImportFile(const CDW_FilePath& path, CDW_KoltFileEntryFolder* folder) override;
  // True when the entry was added to Favorites (and to the favourites catalogue); false when it
  // is listed there already or there is no Favorites folder.
  bool AddFavorite(CDW_KoltFileEntry* entry, bool refresh) override;
  bool RemoveFavorite(CDW_KoltFileEntry* entry) override;
  // A downloaded digital pattern joins "My Downloads" and Recent Downloads; false for another
  // file.
  bool AddDownloadedFile(const CDW_FilePath& path, std::uint32_t flags) override;
  bool LoadTestFolder() override;
  void SelectFolder(CDW_KoltFileEntry* folder) override;
  void SelectStartFolder() override;
  // 'mLIm' runs ImportPatterns; the shell's commands otherwise.
  bool OnMenuCommand(std::uint32_t code) override;
  DW_TVITEM* GetRootItem(RootItem which) const { return rootItems_[which]; }

  CDW_KoltMyPatternsTreeView_MyPatterns& GetPatternTreePane() { return *treePane_; }
  CDW_KoltMyPatternsThumbView_MyPatterns& GetPatternThumbPane() { return *thumbPane_; }
  // The import-patterns dialog over the view's window; the tree reloads when it imported.
  void ImportPatterns();

 private:
  DW_TVITEM* AddRootItem(RootItem which, CDW_KoltFileEntry* folder);
  void RefreshItemText(RootItem which) { RefreshFolderItemText(rootItems_[which]); }

  std::unique_ptr<CDW_KoltMyPatternsTreeView_MyPatterns> treePane_;
  std::unique_ptr<CDW_KoltMyPatternsThumbView_MyPatterns> thumbPane_;
  DW_TVITEM* rootItems_[kItemCount] = {};
};
