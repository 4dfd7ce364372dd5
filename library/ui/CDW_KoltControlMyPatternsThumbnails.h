// The pattern views' presentations of a folder: the thumbnail grid (one click chooses the pattern
// for the fill-pattern chooser; no selection, rubber band or drag), the list, the folder tree, and
// the file commands they share. A pattern that is read-only (a protected digital pattern) or part
// of the product library is never renamed, deleted or tagged. Deleting a library pattern moves it
// to the Trash and drops its catalogue rows; a loose picture of the Images list only leaves the
// list. Main thread only.
#pragma once

#include <cstdint>

#include "library/ui/CDW_KoltControlLibraryTree.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbListView.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbnailGrid.h"

class CDW_KoltMyPatternsViewUI;

// The rules and commands of pattern files, for the grid and the list.
class CDW_KoltMyPatternsFileCommands {
 public:
  // Whether the entry's file may be renamed, deleted or tagged.
  static bool IsEditable(const CDW_KoltFileEntry* entry);
  // Loads both menus from the interface file; the help item goes, rename and tags stay.
  static bool LoadMenus(CDW_Menu& plain, CDW_Menu& favorites);
  // Enables rename, delete and edit tags of the menu for the entry.
  static void EnableItems(CDW_Menu& menu, const CDW_KoltFileEntry* entry);
  // Delete: a loose picture leaves its view, a library file goes to the Trash (with its
  // catalogue rows) through `trash`. False when the entry may not be deleted.
  static bool Delete(CDW_KoltControlMyLibraryThumbView& commands, CDW_KoltFileEntry* entry,
                     bool (*trash)(CDW_KoltControlMyLibraryThumbView&, CDW_KoltFileEntry*));
  // The tags dialog for the entry over the view.
  static bool EditTags(CDW_KoltMyLibraryViewUI* view, CDW_KoltFileEntry* entry);
};

// The grid base: the pattern file commands on the design grid's state and drawing.
class CDW_KoltControlMyPatternsThumbnailsUI : public CDW_KoltControlMyLibraryThumbnails {
 public:
  bool Init() override;
  std::int32_t ShowContextMenu(CDW_KoltFileEntry* entry) override;
  bool RenameFile(CDW_KoltFileEntry* entry) override;
  bool DeleteFile(CDW_KoltFileEntry* entry) override;
  bool EditTags(CDW_KoltFileEntry* entry) override;
  // The menu ShowContextMenu would use, with its items set for the entry.
  CDW_Menu& PreparePatternMenu(CDW_KoltFileEntry* entry);

 private:
  static bool Trash(CDW_KoltControlMyLibraryThumbView& commands, CDW_KoltFileEntry* entry);
};

// The grid: a press chooses the pattern under it (none in a gutter or past the last cell, which
// also clears the information line); double clicks and releases do nothing.
class CDW_KoltControlMyPatternsThumbnails : public CDW_KoltControlMyPatternsThumbnailsUI {
 public:
  // Chooses and answers false, so no press tracking (selection, band, drag) follows.
  bool MouseDown(int x, int y) override;
  void DoubleClick() override {}
  bool OnHit(int x, int y, std::uint32_t modifiers) override {
    (void)x, (void)y, (void)modifiers;
    return false;
  }
  // The entry that a press at (x, y) would choose; null for none.
  CDW_KoltFileEntry* EntryAtPoint(int x, int y);
};

class CDW_KoltControlMyPatternsThumbnails_Image : public CDW_KoltControlMyPatternsThumbnails {};
class CDW_KoltControlMyPatternsThumbnails_MyPatterns : public CDW_KoltControlMyPatternsThumbnails {};

// The list presentation of the My Patterns view: the design library's list with the pattern file
// commands.
class CDW_KoltControlMyPatternsThumbListView : public CDW_KoltControlMyLibraryThumbListView {
 public:
  using CDW_KoltControlMyLibraryThumbListView::CDW_KoltControlMyLibraryThumbListView;
  bool Init() override;
  std::int32_t ShowContextMenu(CDW_KoltFileEntry* entry) override;
  bool RenameFile(CDW_KoltFileEntry* entry) override;
  bool DeleteFile(CDW_KoltFileEntry* entry) override;
  bool EditTags(CDW_KoltFileEntry* entry) override;

 private:
  static bool Trash(CDW_KoltControlMyLibraryThumbView& commands, CDW_KoltFileEntry* entry);
};

// The folder trees of the pattern views: the design library's tree.
class CDW_KoltControlMyPatternsTree : public CDW_KoltControlMyLibraryTree {
 public:
  using CDW_KoltControlMyLibraryTree::CDW_KoltControlMyLibraryTree;
};

class CDW_KoltControlMyPatternsTree_MyPatterns : public CDW_KoltControlMyPatternsTree {
 public:
  using CDW_KoltControlMyPatternsTree::CDW_KoltControlMyPatternsTree;
};
