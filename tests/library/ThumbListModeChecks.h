// The grid-or-list switch of a thumbnail pane worked as a user would: the view-mode pop-up and the
// two mode commands, each time checking that only the mode's controls are visible (the grid's
// scroll view lies over the list, so it must go with the grid) and that the pane's folder is
// shown in the mode's control. The pane must be shown in its window with `folder` chosen.
#pragma once

#include <gtest/gtest.h>

#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbListView.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"
#include "library/ui/CDW_KoltThumbListMode.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

inline void ExpectThumbListModeSwitches(CDW_KoltMyLibraryThumbView& pane, CDW_KoltThumbListMode& modes,
                                        CDW_KoltControlMyLibraryThumbListView& list, CDW_KoltFileEntryFolder* folder) {
  ASSERT_NE(folder, nullptr);
  ASSERT_FALSE(folder->GetFiles().empty());
  CDW_KoltControlMyLibraryThumbnails& grid = *pane.GetThumbnails();
  auto expectMode = [&](std::int32_t mode, const char* step) {
    SCOPED_TRACE(step);
    const bool thumbnails = mode == CDW_KoltThumbListMode::kDisplayThumbnails;
    EXPECT_EQ(modes.GetDisplayMode(), mode);
    EXPECT_EQ(list.IsVisible(), !thumbnails);
    EXPECT_EQ(grid.IsVisible(), thumbnails);
    EXPECT_EQ(pane.GridScrollView().IsVisible(), thumbnails);
    EXPECT_EQ(pane.SizeSlider().IsVisible(), thumbnails);
    EXPECT_EQ(pane.InfoText().IsVisible(), thumbnails);
    EXPECT_EQ(pane.GetFolder(), folder);
    if (thumbnails) {
      EXPECT_EQ(grid.GetFolder(), folder);
    } else {
      EXPECT_EQ(list.GetFolder(), folder);
      EXPECT_EQ(list.GetRowCount(), int(folder->GetFiles().size()));
    }
  };
  expectMode(CDW_KoltThumbListMode::kDisplayThumbnails, "at start");
  // The pop-up's first segment is the list, its second the thumbnails.
  modes.ViewModeControl().SetSelected(0);
  ASSERT_TRUE(TestHitControl(modes.ViewModeControl().GetControl()));
  expectMode(CDW_KoltThumbListMode::kDisplayList, "list segment");
  modes.ViewModeControl().SetSelected(1);
  ASSERT_TRUE(TestHitControl(modes.ViewModeControl().GetControl()));
  expectMode(CDW_KoltThumbListMode::kDisplayThumbnails, "thumbnails segment");
  EXPECT_TRUE(pane.OnCommand(CDW_KoltThumbListMode::kModeList, nullptr));
  expectMode(CDW_KoltThumbListMode::kDisplayList, "list command");
  EXPECT_TRUE(pane.OnCommand(CDW_KoltThumbListMode::kModeThumbnails, nullptr));
  expectMode(CDW_KoltThumbListMode::kDisplayThumbnails, "thumbnails command");
}

}  // namespace kolt::test
