/*
 * Switches a pane between its thumbnail grid and its list. Segment clicks and mode commands both
 * end in SetDisplayMode, which shows one set of controls, hides the other and asks the pane to
 * show its folder again; a pane whose ShowFolder calls ShowFolderInMode thereby fills the control
 * now on view. BindListMode comes first, since it binds the controls the rest works on.
 */
#include "library/ui/CDW_KoltThumbListMode.h"

#include "library/ui/CDW_KoltControlMyLibraryThumbListView.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"

void CDW_KoltThumbListMode::BindListMode(CDW_ControlLayout& layout) {
  pane_.BindControl(kViewMode, viewMode_);
  viewMode_.SetSegmentIcon(0, "viewlist.icns", 0);
  viewMode_.SetSegmentIcon(1, "viewicons.icns", 0);
  viewMode_.SetSelected(1);
  pane_.BindControl(kList, list_);
  layout.AddControl(&list_, false, false, true, true);
  SetDisplayMode(kDisplayThumbnails);
}

void CDW_KoltThumbListMode::SetDisplayMode(std::int32_t mode) {
  // Any value other than kDisplayList becomes thumbnails, so displayMode_ holds one of the two
  // modes: 7 is stored as 0.
  displayMode_ = mode == kDisplayList ? kDisplayList : kDisplayThumbnails;
  const bool thumbnails = displayMode_ == kDisplayThumbnails;
  list_.Show(!thumbnails);
  // The scroll view around the grid goes with it: left shown, it would cover the list.
  if (CDW_KoltControlMyLibraryThumbnails* grid = pane_.GetThumbnails()) grid->Show(thumbnails);
  pane_.GridScrollView().Show(thumbnails);
  pane_.SizeSlider().Show(thumbnails);
  pane_.InfoText().Show(thumbnails);
  pane_.ShowFolder(pane_.GetFolder());
}

bool CDW_KoltThumbListMode::OnListModeCommand(std::uint32_t id) {
  switch (id) {
    case kList:
      pane_.OpenEntry(list_.GetEntryAt(list_.GetSelectedIndex()));
      return true;
    case kModeThumbnails:
      SetDisplayMode(kDisplayThumbnails);
      return true;
    case kModeList:
      SetDisplayMode(kDisplayList);
      return true;
    // GetValue counts from 1, so value 1 is segment 0 and value 2 is segment 1.
    case kViewMode:
      // Segment 0 is the list, segment 1 the thumbnails.
      SetDisplayMode(viewMode_.GetValue() - 1 == 0 ? kDisplayList : kDisplayThumbnails);
      return true;
    default:
      return false;
  }
}

void CDW_KoltThumbListMode::ShowFolderInMode(CDW_KoltFileEntryFolder* folder) {
  if (displayMode_ == kDisplayList) {
    list_.SetFolder(folder);
  } else if (CDW_KoltControlMyLibraryThumbnails* grid = pane_.GetThumbnails()) {
    grid->SetFolder(folder);
  }
}
