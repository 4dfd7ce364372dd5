// The switch between the thumbnail grid and a list that the design pane and the My Patterns pane
// share: the view-mode segments (segment 0 the list, segment 1 the thumbnails), the two mode
// commands and the list beside the grid. A pane derives from it beside its pane base and hands it
// itself and its list; it keeps the folder it shows itself. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlStaticLink.h"

class CDW_KoltControlMyLibraryThumbListView;
class CDW_KoltFileEntryFolder;
class CDW_KoltMyLibraryThumbView;

class CDW_KoltThumbListMode {
 public:
  static constexpr std::uint32_t kViewMode = FourCC("rViw");
  static constexpr std::uint32_t kList = FourCC("lvTh");
  static constexpr std::uint32_t kModeThumbnails = FourCC("rVwI");
  static constexpr std::uint32_t kModeList = FourCC("rVwL");
  enum : std::int32_t { kDisplayThumbnails = 0, kDisplayList = 1 };

  // 0 thumbnails, 1 list; the controls of the mode are shown and the folder shown again.
  void SetDisplayMode(std::int32_t mode);
  std::int32_t GetDisplayMode() const { return displayMode_; }
  CDW_ControlSegmentedView& ViewModeControl() { return viewMode_; }

 protected:
  // Neither is owned; the list may still be unconstructed here (it is only kept).
  CDW_KoltThumbListMode(CDW_KoltMyLibraryThumbView& pane, CDW_KoltControlMyLibraryThumbListView& list)
      : pane_(pane), list_(list) {}
  ~CDW_KoltThumbListMode() = default;

  // After the pane's own controls: binds the segments and the list (growing with the pane) and
  // starts in thumbnail mode.
  void BindListMode(CDW_ControlLayout& layout);
  // The list's row chosen ('lvTh', the entry opens), the mode commands and the segments; false for
  // any other id.
  bool OnListModeCommand(std::uint32_t id);
  // The folder goes to the list or to the grid, as the mode has it.
  void ShowFolderInMode(CDW_KoltFileEntryFolder* folder);

 private:
  CDW_KoltMyLibraryThumbView& pane_;
  CDW_KoltControlMyLibraryThumbListView& list_;
  CDW_ControlSegmentedView viewMode_;
  std::int32_t displayMode_ = kDisplayThumbnails;
};
