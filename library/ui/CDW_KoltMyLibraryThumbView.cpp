/*
 * Connects the pane's controls to the objects that do the work: slider moves and resizes go to the
 * grid, search text to the owner view, and opened designs and projects to the main window, reached
 * through the owner view's workspace. The grid comes from GetThumbnails, which a derived class
 * answers and which may be null, so each use here fetches and tests it. OnInitDialog has to run
 * before the first resize, because it records the starting size and registers the controls that
 * OnSize then lays out.
 */
#include "library/ui/CDW_KoltMyLibraryThumbView.h"

#include <algorithm>

#include "base/CDW_String.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "windowing/HIView.h"

CDW_KoltMyLibraryThumbView::~CDW_KoltMyLibraryThumbView() = default;

bool CDW_KoltMyLibraryThumbView::PreTranslateEvent(EventRef*) { return false; }

bool CDW_KoltMyLibraryThumbView::OnInitDialog() {
  int width = 0, height = 0;
  GetWidthHeight(width, height);
  // Nothing here updates frame_ later: it stays the starting size, from which OnSize works out the
  // total growth.
  frame_ = TDW_Rect{0, 0, width, height};
  CDW_KoltControlMyLibraryThumbnails* grid = GetThumbnails();
  BindControl(kGridScrollView, scrollView_);
  BindControl(kInfoText, info_);
  info_.Clear(false);
  BindControl(kSearchField, search_);
  search_.Clear(false);
  search_.SetInputFilter(0);
  search_.InstallKeyFilter(this, 0);
  BindControl(kSearchButton, searchButton_);
  searchButton_.SetIconFile("search.icns", 0);
  if (grid) {
    BindControl(kGridControl, *grid);
    scrollView_.SetGrid(grid);
  }
  BindControl(kSizeSlider, slider_);
  slider_.SetRange(kSliderMinimum, kSliderMaximum, false);
  slider_.SetValue(kSliderStart, false);
  // The grid gets its first zoom explicitly, before any slider command arrives: the start value 5
  // gives 5 / 10.0 = 0.5.
  if (grid) grid->SetZoom(ZoomForSliderValue(slider_.GetValue()));
  layout_.AddControl(&slider_, false, true, true, false);
  layout_.AddControl(&searchButton_, true, false, false, false);
  layout_.AddControl(&search_, false, false, true, false);
  layout_.AddControl(&scrollView_, false, false, true, true);
  return true;
}

bool CDW_KoltMyLibraryThumbView::OnCommand(std::uint32_t id, EventRef*) {
  if (id == kSizeSlider) {
    if (CDW_KoltControlMyLibraryThumbnails* grid = GetThumbnails())
      grid->SetZoom(ZoomForSliderValue(slider_.GetValue()));
    return true;
  }
  if (id == kSearchButton) {
    RunSearch();
    return true;
  }
  return false;
}

bool CDW_KoltMyLibraryThumbView::OnFocusChange(ControlRef, ControlRef previousControl) {
  // Leaving the search field (another control clicked, Return or Tab typed) runs the search.
  if (previousControl && previousControl == search_.GetControl()) RunSearch();
  return false;
}

// Only a negative result from GetText or a missing owner view stops the search; a zero result
// still reaches the owner view's Search.
bool CDW_KoltMyLibraryThumbView::RunSearch() {
  CDW_String text;
  if (search_.GetText(text) < 0 || !ownerView_) return false;
  return ownerView_->Search(text.GetText());
}

// Growth is counted from the starting size, not from the previous one, and is never negative: for
// a pane that started 400 wide, 500 gives 100 and 350 gives 0. The grid is laid out last, after
// the controls around it have been resized.
bool CDW_KoltMyLibraryThumbView::OnSize(int width, int height) {
  layout_.ResizeFromOrigin(std::max(0, width - frame_.Width()), std::max(0, height - frame_.Height()));
  if (CDW_KoltControlMyLibraryThumbnails* grid = GetThumbnails()) grid->Relayout();
  return false;
}

// With the left edge at 100 and a width of 400 the right edge is 500, so x = 150 leaves a width of
// 350; an x past the right edge gives width 0. When there is no root view or its frame cannot be
// read, nothing moves and the result is false.
bool CDW_KoltMyLibraryThumbView::SetLeft(int x) {
  HIViewRef root = GetRootView();
  if (!root) return false;
  HIRect frame;
  if (HIViewGetFrame(root, &frame) != noErr) return false;
  const double right = frame.origin.x + frame.size.width;
  frame.origin.x = x;
  frame.size.width = std::max(0.0, right - x);
  HIViewSetFrame(root, &frame);
  OnSize(int(frame.size.width), int(frame.size.height));
  return true;
}

// The controls are laid out for the requested size even if the base class reports failure; the
// caller gets the base class's result.
bool CDW_KoltMyLibraryThumbView::SetSize(int width, int height) {
  const bool sized = CDW_Dialog::SetSize(width, height);
  OnSize(width, height);
  return sized;
}

// The position is converted to the grid's own coordinates, and the far edges are exclusive: in a
// grid 300 wide, x = 299 is passed on and x = 300 is not. The result is false even when the grid
// was told.
bool CDW_KoltMyLibraryThumbView::OnMouseMove(int x, int y, std::uint32_t modifiers) {
  CDW_KoltControlMyLibraryThumbnails* grid = GetThumbnails();
  if (!grid || !grid->GetControl()) return false;
  HIPoint point{double(x), double(y)};
  HIViewConvertGlobalPoint(&point, grid->GetControl(), false);
  if (point.x >= 0 && point.y >= 0 && point.x < grid->GetWidth() && point.y < grid->GetHeight())
    grid->MouseMoved(int(point.x), int(point.y), modifiers);
  return false;
}

void CDW_KoltMyLibraryThumbView::ShowEntryInfo(CDW_KoltFileEntry* entry) {
  if (entry)
    info_.SetTextString(entry->GetTitle(), true);
  else
    info_.Clear(true);
}

// The folder is kept even when there is no grid, so that a change of display mode can fetch it
// with GetFolder and show it again.
void CDW_KoltMyLibraryThumbView::ShowFolder(CDW_KoltFileEntryFolder* folder) {
  folder_ = folder;
  if (CDW_KoltControlMyLibraryThumbnails* grid = GetThumbnails()) grid->SetFolder(folder);
}

void CDW_KoltMyLibraryThumbView::GetContentSize(int& width, int& height) {
  width = height = 0;
  if (CDW_KoltControlMyLibraryThumbnails* grid = GetThumbnails()) grid->GetContentSize(width, height);
}

void CDW_KoltMyLibraryThumbView::InsertObject(CDW_KoltObject* object) {
  CDW_KoltMyLibraryHost* mainWindow = ownerView_ ? ownerView_->GetWorkspace() : nullptr;
  // The placement flags ask for a copy: the object stays the caller's.
  if (object && mainWindow) mainWindow->AddLibraryObject(object, kPlaceSvg);
}

// The information line is set before any other check, so a null entry clears it and an entry of a
// kind not opened here still shows its title.
void CDW_KoltMyLibraryThumbView::OpenEntry(CDW_KoltFileEntry* entry) {
  ShowEntryInfo(entry);
  if (!entry) return;
  CDW_KoltMyLibraryHost* mainWindow = ownerView_ ? ownerView_->GetWorkspace() : nullptr;
  if (!mainWindow) return;
  switch (entry->GetKind()) {
    case kKoltEntrySvg:
      // The entry keeps its design; the page gets a copy.
      if (CDW_KoltObject* object = entry->GetObject(nullptr)) mainWindow->AddLibraryObject(object, kPlaceSvg);
      break;
    case kKoltEntryVrun:
      // A modified document is offered for saving first; the user may cancel.
      mainWindow->OpenProjectAskingToSave(entry->GetPath());
      break;
    default:
      break;
  }
}
