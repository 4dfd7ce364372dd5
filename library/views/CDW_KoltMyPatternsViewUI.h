// The shells of the fill-pattern chooser's two views: a library view (tree pane, splitter bar,
// thumbnail pane) whose chosen thumbnail goes to the chooser instead of onto the page. The My
// Patterns shell browses the pattern library manager's folders; the Images shell keeps a flat list
// of loose picture files in the main window's images folder and records them in its own "Patterns"
// catalogue. The views never own the manager's entries. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "library/catalogues/TDW_KoltFilesCatalogue.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"

class CDW_KoltFileEntryFolder;
class CDW_KoltMyLibraryManager_Patterns;
class CDW_KoltMyPatternsDialog;
class TDW_PatternFill;

class CDW_KoltMyPatternsViewUI : public CDW_KoltMyLibraryViewUI {
 public:
  // View kinds.
  enum : std::int32_t { kViewMyPatterns = 1, kViewImages = 3 };
  // View name string ids.
  enum : int { kNameImages = 1321, kNameMyPatterns = 1322 };

  // The chooser and the main window are borrowed.
  CDW_KoltMyPatternsViewUI(CDW_KoltMyPatternsDialog* chooser, CDW_KoltMyLibraryHost* mainWindow,
                           const CDW_String& viewName);
  ~CDW_KoltMyPatternsViewUI() override;

  // A thumbnail was chosen: a non-null entry becomes the chooser's pattern.
  virtual void ChooseEntry(CDW_KoltFileEntry* entry);
  void OpenEntry(CDW_KoltFileEntry* entry) override { ChooseEntry(entry); }
  // The picture of a fill that no view holds, added to the view; null when the view keeps no
  // loose pictures or the picture cannot be read.
  virtual CDW_KoltFileEntry* AddPatternImage(const TDW_PatternFill& fill) {
    (void)fill;
    return nullptr;
  }
  // Takes an entry out of a view whose files are not the library's (the Images list): the
  // picture on disk is left alone. False for any other view or entry.
  virtual bool DropLooseEntry(CDW_KoltFileEntry* entry) {
    (void)entry;
    return false;
  }
  // The pattern library manager (the main window's), null without one.
  CDW_KoltMyLibraryManager_Patterns* GetPatternManager();
  CDW_KoltMyLibraryManager* GetManager() override;
  CDW_KoltMyPatternsDialog* GetChooser() const { return chooser_; }
  std::int32_t GetViewKind() const { return libraryKind_; }
  // The button menu pops up when the view has one.
  void ShowButtonMenu(const Point& where) override;
  // 'mLgI': logout when logged in (the chooser's views load again), else the login dialog over
  // the view; false for any other command.
  bool OnMenuCommand(std::uint32_t code) override;

 protected:
  CDW_KoltMyPatternsDialog* chooser_;  // not owned
};

// The Images shell: the "Patterns" catalogue of loose pictures and the images folder.
class CDW_KoltMyPatternsViewUI_Image : public CDW_KoltMyPatternsViewUI {
 public:
  static constexpr int kAlertTitleBadPicture = 3022, kAlertBadPicture = 3023;

  CDW_KoltMyPatternsViewUI_Image(CDW_KoltMyPatternsDialog* chooser, CDW_KoltMyLibraryHost* mainWindow,
                                 const CDW_String& viewName);
  ~CDW_KoltMyPatternsViewUI_Image() override;

  // The chooser shows the entry, the images folder takes it and the grid shows the folder again;
  // false for null or an entry already listed.
  virtual bool AddEntry(CDW_KoltFileEntry* entry);
  // The listed entry of the picture at path; null when none.
  virtual CDW_KoltFileEntry* FindImageEntry(const CDW_FilePath& path);
  // A pattern entry made from the picture and handed to AddEntry; null (alert 3022/3023) when
  // the picture cannot be read.
  virtual CDW_KoltFileEntry* CreatePatternEntry(const CDW_FilePath& path);
  bool DropLooseEntry(CDW_KoltFileEntry* entry) override;

  CDW_KoltFileEntryFolder* GetImagesFolder() const { return images_; }
  TDW_KoltFilesCatalogue& GetCatalogue() { return catalogue_; }
  bool UpdateCatalogEntry(CDW_KoltFileEntry* entry) override;

 protected:
  // Shows the images folder in the thumbnail pane again.
  virtual void ShowImages() {}

  TDW_KoltFilesCatalogue catalogue_{"Patterns"};
  CDW_KoltFileEntryFolder* images_ = nullptr;  // the main window's
};

// The My Patterns shell: the pattern favourites and the design library's shared files catalogue.
class CDW_KoltMyPatternsViewUI_MyLibrary : public CDW_KoltMyPatternsViewUI {
 public:
  CDW_KoltMyPatternsViewUI_MyLibrary(CDW_KoltMyPatternsDialog* chooser, CDW_KoltMyLibraryHost* mainWindow,
                                     const CDW_String& viewName);
  ~CDW_KoltMyPatternsViewUI_MyLibrary() override;

  // The library entry of the fill's picture, found by its path in the shared files catalogue;
  // null when the catalogue does not list it or the tree does not hold it.
  virtual CDW_KoltFileEntry* FindCatalogEntry(const TDW_PatternFill& fill);
  virtual void SelectFolder(CDW_KoltFileEntry* folder) { (void)folder; }
  virtual void SelectStartFolder() {}
  // Store ids of the digital patterns in the shared files catalogue.
  virtual bool CollectStoreIds(std::vector<std::uint32_t>& ids);
};
