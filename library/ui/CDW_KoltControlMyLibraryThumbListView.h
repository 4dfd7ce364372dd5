// The list presentation of a library folder's files: one row per file with its icon, title,
// category, artist, type and date; a right-click on a row shows the file menu. The rows follow the
// folder's file list (row n is file n). Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlListView.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbView.h"

class CDW_KoltControlMyLibraryThumbListView : public CDW_ControlListView,
                                              public CDW_KoltControlMyLibraryThumbView {
 public:
  // Column titles.
  static constexpr int kTitleColumnId = 1217, kCategoryColumnId = 1219, kArtistColumnId = 1220,
                       kTypeColumnId = 1221, kDateColumnId = 1222;
  // Every cell text is cut to this many characters.
  static constexpr int kMaxCellCharacters = 127;

  explicit CDW_KoltControlMyLibraryThumbListView(CDW_KoltMyLibraryViewUI* ownerView = nullptr) {
    SetOwnerView(ownerView);
  }

  // Loads the file menus, then adds the five columns.
  bool OnAttached() override;
  void OnContextMenu(int row) override;
  // Shows the folder's files.
  bool SetFolder(CDW_KoltFileEntryFolder* folder) override;
  void FillRows(CDW_KoltFileEntryFolder* folder);

  std::int32_t GetIconSize() const { return iconSize_; }

 private:
  std::int32_t iconSize_ = 32;
};
