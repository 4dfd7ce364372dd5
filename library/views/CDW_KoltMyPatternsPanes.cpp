/*
 * Turns clicks in the pattern views' panes into calls on the view that owns them. On the left, a
 * picture browsed for becomes a new entry handed to the Images view, while the folder tree passes
 * its selection to the owner view and reloads after pictures are added. On the right, a chosen
 * thumbnail goes through the owner view to the chooser. Each thumbnail pane keeps its last folder,
 * so that a refresh can show it again.
 */
#include "library/views/CDW_KoltMyPatternsPanes.h"

#include <algorithm>
#include <string>

#include "base/FilePathList.h"
#include "framework/Alerts.h"
#include "framework/CDW_FileDialog.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntryPattern.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyPatternsViewUI.h"
#include "online/TDW_KoltPublishProject.h"

namespace {

// Output flags of the publishing pass of added pictures: pattern files and the plain pictures.
constexpr std::uint32_t kPatternPublishOutput = 48;

}  // namespace

CDW_KoltMyPatternsTreeView::CDW_KoltMyPatternsTreeView(CDW_KoltMyPatternsViewUI* owner)
    : CDW_KoltMyLibraryTreeView(owner) {}

// Images: left pane.

CDW_KoltMyPatternsTreeView_Image::CDW_KoltMyPatternsTreeView_Image(CDW_KoltMyPatternsViewUI_Image* owner)
    : CDW_KoltMyPatternsTreeView(owner), imageOwner_(owner) {}

bool CDW_KoltMyPatternsTreeView_Image::OnInitDialog() {
  CDW_KoltMyPatternsTreeView::OnInitDialog();
  BindControl(kBrowseButton, browseButton_);
  return true;
}

bool CDW_KoltMyPatternsTreeView_Image::OnCommand(std::uint32_t id, EventRef*) {
  if (id != kBrowseButton) return false;
  Browse();
  return true;
}

// The new entry belongs to this method until AddEntry accepts it, so both failure paths after its
// creation delete it. Cancelling returns before anything is allocated.
bool CDW_KoltMyPatternsTreeView_Image::Browse() {
  TDW_FileDialogSettings settings;
  settings.flags = kFileDialogMessage | kFileDialogFilters;
  settings.message = CDW_String(kBrowsePrompt);
  static const char* const kAllImages[] = {"*.bmp", "*.gif", "*.jpg", "*.png"};
  // The count 4 must match the length of kAllImages. The loop below then offers eight single
  // types, four of which (pct, psd, tiff and tga) are not in the combined filter.
  settings.filters.AddFilter("All Images", 4, kAllImages, 65535);
  for (const char* pattern : {"*.bmp", "*.gif", "*.jpg", "*.pct", "*.png", "*.psd", "*.tiff", "*.tga"})
    settings.filters.AddKnownFilter(pattern, false, 0, 65535);
  settings.filters.AddAllFilesFilter(65535);
  TDW_FileDialogResult result;
  if (!CDW_FileDialog::InitChooseFile().Run(settings, result, GetWindow()) || !result.hasPaths) return false;
  auto* entry = new CDW_KoltFileEntryPattern();
  if (!entry->SetFromPath(result.first, 0)) {
    delete entry;
    ErrorAlertById(GetWindow(), CDW_KoltMyPatternsViewUI_Image::kAlertTitleBadPicture,
                   CDW_KoltMyPatternsViewUI_Image::kAlertBadPicture);
    return false;
  }
  // A refused entry has not been taken by the images folder, so it is freed here; after success it
  // must not be deleted.
  if (!imageOwner_ || !imageOwner_->AddEntry(entry)) {
    delete entry;
    return false;
  }
  return true;
}

// My Patterns: left pane.

CDW_KoltMyPatternsTreeView_MyPatterns::CDW_KoltMyPatternsTreeView_MyPatterns(CDW_KoltMyPatternsViewUI* owner)
    : CDW_KoltMyLibraryFolderTreePane(owner, std::make_unique<CDW_KoltControlMyPatternsTree_MyPatterns>()) {}

// Returns true when states has been set and false for an unlisted folder type, which leaves states
// as the caller passed it. Null or a plain file counts as a known case with all three off. For
// example, folder type 2 gives on, off, on, and type 5 gives the reverse.
bool CDW_KoltMyPatternsTreeView_MyPatterns::PatternButtonStates(const CDW_KoltFileEntry* folder,
                                                                TDW_KoltFolderButtonStates& states) {
  if (!folder || !folder->IsFolder()) {
    states = {};
    return true;
  }
  switch (folder->GetFolderType()) {
    case 0:
    case 3:
      states = {true, true, true};
      return true;
    case 2:
    case kKoltFolderMyPatterns:
      states = {true, false, true};
      return true;
    case 5:
      states = {false, true, false};
      return true;
    case kKoltFolderKoltLibrary:
    case kKoltFolderFavorites:
    case kKoltFolderDownloads:
    case 7:
    case kKoltFolderRecentDownloads:
      states = {};
      return true;
    default:
      return false;
  }
}

void CDW_KoltMyPatternsTreeView_MyPatterns::OnSelectionChanged(CDW_KoltFileEntry* folder) {
  // Selection changes that arrive while the tree is being cleared are ignored, so they neither
  // change chosen_ nor make the view show another folder.
  if (IsClearing()) return;
  chosen_ = folder;
  if (owner_) owner_->ShowFolder(folder);
  SetButtons(folder);
}

void CDW_KoltMyPatternsTreeView_MyPatterns::AddPatterns(CDW_KoltFileEntry* folder) {
  folder = CommandFolder(folder);
  CDW_KoltMyLibraryHost* host = GetHost();
  if (!folder || !host || !owner_) return;
  FilePathList paths;
  if (!host->ChooseFiles(paths, kChoosePictures) || paths.GetCount() == 0) return;
  TDW_KoltPublishProject project;
  for (int i = 0; i < paths.GetCount(); ++i)
    if (const CDW_FilePath* path = GetFilePathListItem(paths, i)) project.AddImageItem(*path);
  project.SetCategory("Miscellaneous");
  project.SetAuthor(host->GetAccountUserName().c_str());
  // All pictures are gathered in one project first, so the pattern files are written in a single
  // pass; the loop below then imports each picked path separately.
  project.WriteItems(folder->GetPath(), kPatternPublishOutput);
  auto* target = dynamic_cast<CDW_KoltFileEntryFolder*>(folder);
  for (int i = 0; i < paths.GetCount(); ++i)
    if (const CDW_FilePath* path = GetFilePathListItem(paths, i)) owner_->ImportFile(*path, target);
  // Comes last because the reload may replace the tree's entries; neither folder nor target may be
  // used after it.
  ReloadTree();
}

void CDW_KoltMyPatternsTreeView_MyPatterns::ReloadTree() {
  CDW_FilePath remembered;
  const bool hadFolder = ReloadRememberingSelection(remembered);
  // Cleared before the early return, so chosen_ never keeps pointing at an entry from before the
  // reload. The folder is found again by its remembered path, not by its old pointer.
  chosen_ = nullptr;
  if (!hadFolder) return;
  CDW_KoltFileEntry* found = nullptr;
  if (DW_TVITEM* item = tree_->FindItemByPath(remembered, nullptr, &found)) {
    // Dropping the selection first makes the next call a real change even if the item was already
    // selected. OnSelectionChanged is then called directly with the entry just found, which sets
    // chosen_, the view and the buttons.
    tree_->SelectItem(nullptr);
    tree_->SelectItem(item);
    OnSelectionChanged(found);
  }
}

void CDW_KoltMyPatternsTreeView_MyPatterns::SelectFolder(CDW_KoltFileEntry* folder) {
  if (!folder) return;
  tree_->SelectEntry(folder);
  OnSelectionChanged(folder);
}

// Right panes.

CDW_KoltMyPatternsThumbView::CDW_KoltMyPatternsThumbView(CDW_KoltMyPatternsViewUI* owner)
    : CDW_KoltMyLibraryThumbView(owner) {}

// The information line is updated even for a null entry, but ChooseEntry ignores null, so the
// chooser keeps its pattern.
void CDW_KoltMyPatternsThumbView::OpenEntry(CDW_KoltFileEntry* entry) {
  ShowEntryInfo(entry);
  if (auto* view = dynamic_cast<CDW_KoltMyPatternsViewUI*>(ownerView_)) view->ChooseEntry(entry);
}

void CDW_KoltMyPatternsThumbView::InsertObject(CDW_KoltObject* object) {
  // Patterns are chosen, never placed.
  (void)object;
}

CDW_KoltMyPatternsThumbView_Image::CDW_KoltMyPatternsThumbView_Image(CDW_KoltMyPatternsViewUI* owner)
    : CDW_KoltMyPatternsThumbView(owner) {
  grid_.SetPane(this);
  grid_.SetOwnerView(owner);
}

bool CDW_KoltMyPatternsThumbView_Image::OnInitDialog() {
  int width = 0, height = 0;
  GetWidthHeight(width, height);
  frame_ = TDW_Rect{0, 0, width, height};
  BindControl(kGridScrollView, scrollView_);
  BindControl(kInfoText, info_);
  info_.Clear(false);
  BindControl(kGridControl, grid_);
  scrollView_.SetGrid(&grid_);
  BindControl(kSizeSlider, slider_);
  // The range is set before the value, so the start position is placed within the right limits.
  // The zoom is then computed from the slider itself, by the same conversion that OnCommand uses,
  // so the first display agrees with later moves.
  slider_.SetRange(kSliderMinimum, kSliderMaximum, false);
  slider_.SetValue(kSliderStart, false);
  grid_.SetZoom(ZoomForSliderValue(slider_.GetValue()));
  layout_.AddControl(&slider_, false, true, true, false);
  layout_.AddControl(&scrollView_, false, false, true, true);
  if (!hidden_) {
    grid_.Show(true);
    scrollView_.Show(true);
    slider_.Show(true);
    info_.Show(true);
  }
  return true;
}

bool CDW_KoltMyPatternsThumbView_Image::OnCommand(std::uint32_t id, EventRef*) {
  if (id != kSizeSlider) return false;
  grid_.SetZoom(ZoomForSliderValue(slider_.GetValue()));
  return true;
}

// Reports focus changes as unhandled and does not pass them to the base pane.
bool CDW_KoltMyPatternsThumbView_Image::OnFocusChange(ControlRef, ControlRef) { return false; }

void CDW_KoltMyPatternsThumbView_Image::ShowFolder(CDW_KoltFileEntryFolder* folder) {
  // The folder is remembered even while the pane is hidden, so RefreshFolder can put it in the
  // grid once SetHidden(false) has been called.
  folder_ = folder;
  if (!hidden_) grid_.SetFolder(folder);
}

// Base classes are built before members, so the list mode receives a reference to a list_ that is
// not yet constructed; it may keep the reference but must not use the list in its constructor.
CDW_KoltMyPatternsThumbView_MyPatterns::CDW_KoltMyPatternsThumbView_MyPatterns(CDW_KoltMyPatternsViewUI* owner)
    : CDW_KoltMyPatternsThumbView(owner), CDW_KoltThumbListMode(*this, list_), list_(owner) {
  grid_.SetPane(this);
  grid_.SetOwnerView(owner);
}

bool CDW_KoltMyPatternsThumbView_MyPatterns::OnInitDialog() {
  CDW_KoltMyPatternsThumbView::OnInitDialog();
  BindListMode(layout_);
  return true;
}

bool CDW_KoltMyPatternsThumbView_MyPatterns::OnCommand(std::uint32_t id, EventRef* event) {
  // The list mode sees each command first; the base pane gets only those it does not claim.
  return OnListModeCommand(id) || CDW_KoltMyPatternsThumbView::OnCommand(id, event);
}

void CDW_KoltMyPatternsThumbView_MyPatterns::ShowFolder(CDW_KoltFileEntryFolder* folder) {
  folder_ = folder;
  ShowFolderInMode(folder);
}
