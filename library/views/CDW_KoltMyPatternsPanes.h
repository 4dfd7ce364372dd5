// The panes of the two pattern views. Left: the Images view's browse button (its tree is never
// shown) and the My Patterns view's folder tree with its four buttons. Right: the thumbnail panes,
// whose chosen thumbnail becomes the chooser's pattern; the Images pane has no search, the My
// Patterns pane switches between the grid and a list. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticLink.h"
#include "library/ui/CDW_KoltControlMyPatternsThumbnails.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"
#include "library/ui/CDW_KoltThumbListMode.h"
#include "library/views/CDW_KoltMyLibraryTreeView_MyLibrary.h"

class CDW_KoltMyPatternsViewUI;
class CDW_KoltMyPatternsViewUI_Image;

// Left pane base of the pattern views.
class CDW_KoltMyPatternsTreeView : public CDW_KoltMyLibraryTreeView {
 public:
  explicit CDW_KoltMyPatternsTreeView(CDW_KoltMyPatternsViewUI* owner);
};

// The Images view's left pane: a browse button that adds a picture file to the list.
class CDW_KoltMyPatternsTreeView_Image : public CDW_KoltMyPatternsTreeView {
 public:
  static constexpr std::uint32_t kBrowseButton = FourCC("bBrs");
  static constexpr int kBrowsePrompt = 2172;

  explicit CDW_KoltMyPatternsTreeView_Image(CDW_KoltMyPatternsViewUI_Image* owner);

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  CDW_KoltControlMyLibraryTree* GetTree() override { return &tree_; }
  // The hidden tree holds no folder: nothing to show.
  void OnSelectionChanged(CDW_KoltFileEntry* folder) override { (void)folder; }
  // The open dialog for a picture; the chosen file becomes a pattern entry of the list (alert
  // 3022/3023 when it cannot be read). False when cancelled or refused.
  bool Browse();

 private:
  CDW_KoltMyPatternsViewUI_Image* imageOwner_;  // not owned
  CDW_ControlButton browseButton_;
  CDW_KoltControlMyPatternsTree tree_{this};  // never bound
};

// The My Patterns view's left pane.
class CDW_KoltMyPatternsTreeView_MyPatterns : public CDW_KoltMyLibraryFolderTreePane {
 public:
  // File kinds of the image chooser: several pictures.
  static constexpr std::uint32_t kChoosePictures = 9;

  explicit CDW_KoltMyPatternsTreeView_MyPatterns(CDW_KoltMyPatternsViewUI* owner);

  // The view shows the folder, then the buttons follow its type.
  void OnSelectionChanged(CDW_KoltFileEntry* folder) override;
  // The add-patterns button: AddPatterns.
  void AddFiles(CDW_KoltFileEntry* folder) override { AddPatterns(folder); }
  // Chosen pictures become digital pattern files in the folder (one publishing pass), each
  // picture is imported once, and the tree reloads with the folder selected again.
  void AddPatterns(CDW_KoltFileEntry* folder);
  // Reloads the view and selects the folder of the same path again; nothing when it is gone.
  void ReloadTree() override;
  void SelectFolder(CDW_KoltFileEntry* folder);
  CDW_KoltFileEntry* GetChosenFolder() const { return chosen_; }

  static bool PatternButtonStates(const CDW_KoltFileEntry* folder, TDW_KoltFolderButtonStates& states);

 protected:
  bool ButtonStatesFor(CDW_KoltFileEntry* folder, TDW_KoltFolderButtonStates& states) override {
    return PatternButtonStates(folder, states);
  }
  std::uint32_t AddFilesKinds() override { return kChoosePictures; }

 private:
  CDW_KoltFileEntry* chosen_ = nullptr;  // not owned
};

// Right pane base: a chosen thumbnail goes to the chooser.
class CDW_KoltMyPatternsThumbView : public CDW_KoltMyLibraryThumbView {
 public:
  explicit CDW_KoltMyPatternsThumbView(CDW_KoltMyPatternsViewUI* owner);
  // The information line shows the entry, the chooser takes it (nothing for none).
  void OpenEntry(CDW_KoltFileEntry* entry) override;
  void InsertObject(CDW_KoltObject* object) override;
};

class CDW_KoltMyPatternsThumbView_Image : public CDW_KoltMyPatternsThumbView {
 public:
  explicit CDW_KoltMyPatternsThumbView_Image(CDW_KoltMyPatternsViewUI* owner);
  // Grid, scroll view, information line and slider; no search.
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void ShowFolder(CDW_KoltFileEntryFolder* folder) override;
  void RefreshFolder() override { ShowFolder(folder_); }
  CDW_KoltControlMyLibraryThumbnails* GetThumbnails() override { return &grid_; }
  void SetHidden(bool hidden) { hidden_ = hidden; }
  CDW_KoltControlMyPatternsThumbnails_Image& GetGrid() { return grid_; }

 private:
  CDW_KoltControlMyPatternsThumbnails_Image grid_;
  bool hidden_ = false;
};

class CDW_KoltMyPatternsThumbView_MyPatterns : public CDW_KoltMyPatternsThumbView, public CDW_KoltThumbListMode {
 public:
  explicit CDW_KoltMyPatternsThumbView_MyPatterns(CDW_KoltMyPatternsViewUI* owner);
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  void ShowFolder(CDW_KoltFileEntryFolder* folder) override;
  void RefreshFolder() override { ShowFolder(folder_); }
  CDW_KoltControlMyLibraryThumbnails* GetThumbnails() override { return &grid_; }
  CDW_KoltControlMyPatternsThumbListView& GetList() { return list_; }
  CDW_KoltControlMyPatternsThumbnails_MyPatterns& GetGrid() { return grid_; }

 private:
  CDW_KoltControlMyPatternsThumbListView list_;
  CDW_KoltControlMyPatternsThumbnails_MyPatterns grid_;
};
