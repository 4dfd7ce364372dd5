// The groups of the properties side bar: each group is a vertical band of the tab strip and of the
// properties view; in the strip it shows its tabs and a grip band at its bottom, in the properties
// view a title header, a content pane with the selected section's pane and a group split bar.
// The list keeps the groups stacked without gaps (first top 0) and does the layout: resizing with
// neighbours giving way, splitting at a tab, merging, making room and restoring saved heights.
// Heights and positions are pixels of the strip's coordinates. Groups never own entries.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "draw/TDW_Rect.h"
#include "windowing/HIView.h"

class CDW_KoltControlPropertiesGroupSplitBar;
class CDW_KoltPropertiesParentView;
class CDW_KoltPropSideBarUI;
class CDW_KoltPropSideBarUI_Entry;
class CDW_OffscreenContext;
class TDW_PropSideBarGroupList;

class TDW_PropSideBarGroup {
 public:
  static constexpr std::int32_t kGripHeight = 7;
  static constexpr std::int32_t kTabMargin = 22;
  static constexpr std::int32_t kTabGap = 10;
  static constexpr std::int32_t kTabHeight = 32;
  // What one tab adds to the minimum height.
  static constexpr std::int32_t kTabStep = kTabHeight + kTabGap;

  explicit TDW_PropSideBarGroup(TDW_PropSideBarGroupList* list);
  ~TDW_PropSideBarGroup();
  TDW_PropSideBarGroup(const TDW_PropSideBarGroup&) = delete;
  TDW_PropSideBarGroup& operator=(const TDW_PropSideBarGroup&) = delete;

  // Both adjust the minimum height (adding also raises the height to it) and restack the list;
  // relayout also lays out the views.
  void AddEntry(CDW_KoltPropSideBarUI_Entry* entry, bool relayout);
  void RemoveEntry(CDW_KoltPropSideBarUI_Entry* entry, bool relayout);
  // Hides the previous entry, shows the new one in the content pane; null only hides.
  void Select(CDW_KoltPropSideBarUI_Entry* entry);
  // The tab whose 32-pixel span contains y (strip coordinates); null in margins and gaps.
  CDW_KoltPropSideBarUI_Entry* EntryAt(int y) const;
  void SetHeight(std::int32_t height, bool relayout);
  void SetTop(std::int32_t top, bool relayout);
  // The tallest section pane among the entries + margin + grip.
  std::int32_t GetNaturalHeight() const;
  // Content pane at top + margin, height - grip - margin; the split bar under it; the selected
  // entry fitted to the content pane.
  void LayoutViews();
  void CreateViews(const TDW_Rect& rect);
  void DestroyViews();
  // Sets the width of the content pane and split bar and refits the selected pane.
  void SetWidth(int width);

  std::int32_t GetTop() const { return top_; }
  std::int32_t GetHeight() const { return height_; }
  std::int32_t GetBottom() const { return top_ + height_; }
  std::int32_t GetMinHeight() const { return minHeight_; }
  const std::vector<CDW_KoltPropSideBarUI_Entry*>& GetEntries() const { return entries_; }
  CDW_KoltPropSideBarUI_Entry* GetSelected() const { return selected_; }
  CDW_KoltPropSideBarUI_Entry* GetGripEntry() const { return gripEntry_.get(); }
  TDW_PropSideBarGroupList* GetList() const { return list_; }
  HIViewRef GetContentPane() const { return contentPane_; }
  CDW_KoltControlPropertiesGroupSplitBar* GetSplitBar() const { return splitBar_.get(); }
  // The content pane's size; 0, 0 without views.
  void GetContentSize(int& width, int& height) const;

 private:
  std::int32_t top_ = 0;
  std::int32_t height_ = 0;
  std::int32_t minHeight_ = kGripHeight + kTabMargin;
  std::vector<CDW_KoltPropSideBarUI_Entry*> entries_;
  CDW_KoltPropSideBarUI_Entry* selected_ = nullptr;
  std::unique_ptr<CDW_KoltPropSideBarUI_Entry> gripEntry_;
  TDW_PropSideBarGroupList* list_ = nullptr;
  HIViewRef contentPane_ = nullptr;
  EventHandlerRef contentHandler_ = nullptr;
  std::unique_ptr<CDW_KoltControlPropertiesGroupSplitBar> splitBar_;
};

class TDW_PropSideBarGroupList {
 public:
  explicit TDW_PropSideBarGroupList(CDW_KoltPropSideBarUI* strip);
  ~TDW_PropSideBarGroupList();
  TDW_PropSideBarGroupList(const TDW_PropSideBarGroupList&) = delete;
  TDW_PropSideBarGroupList& operator=(const TDW_PropSideBarGroupList&) = delete;

  // A new empty group (height 29) at min(index, count) (0 for a negative index), with its views
  // when the properties view exists; the list is restacked.
  TDW_PropSideBarGroup* AddGroup(int index);
  // Destroys the group and its views; its entries are left without a group.
  void RemoveGroup(TDW_PropSideBarGroup* group);
  // Growing takes from the group below down to its minimum and stays inside the strip; shrinking
  // stops at the minimum and the group below grows by what was given up.
  void ResizeGroup(TDW_PropSideBarGroup* group, std::int32_t height);
  void SetGroupHeightForRestore(TDW_PropSideBarGroup* group, std::int32_t height);
  // Frees amount pixels for the group (already grown): free space below the last group first,
  // then the other groups from the last upward down to their minimums.
  void MakeRoom(TDW_PropSideBarGroup* group, std::int32_t amount);
  // Groups below their minimum grow upward, the group above giving way (after splits and merges).
  void FitGroups();
  // Moves the entry and the tabs below it into a new group right below; nothing for a first tab.
  void SplitOff(CDW_KoltPropSideBarUI_Entry* entry);
  // Merges the group after the grip's group into it.
  void MergeNext(CDW_KoltPropSideBarUI_Entry* gripEntry);
  void MergeAll();
  // The entry with the id in any group (grip entries excluded); null when none.
  CDW_KoltPropSideBarUI_Entry* FindEntry(std::int32_t id) const;
  // A tab, a group's grip entry (last 7 rows of a group, outside tabs), or null.
  CDW_KoltPropSideBarUI_Entry* HitTest(int x, int y) const;
  void DrawAll(CDW_OffscreenContext& context) const;
  // Tops from 0 down by heights; relayout lays the views out as well.
  void Restack(bool relayout);

  int GetCount() const { return static_cast<int>(groups_.size()); }
  TDW_PropSideBarGroup* GetGroup(int index) const;
  int IndexOf(const TDW_PropSideBarGroup* group) const;
  TDW_PropSideBarGroup* GetLast() const { return groups_.empty() ? nullptr : groups_.back().get(); }
  // The strip's height when it has a view, else the height set here.
  std::int32_t GetClientHeight() const;
  void SetClientHeight(std::int32_t height) { clientHeight_ = height; }
  CDW_KoltPropertiesParentView* GetView() const { return view_; }
  void SetView(CDW_KoltPropertiesParentView* view) { view_ = view; }
  CDW_KoltPropSideBarUI* GetStrip() const { return strip_; }

 private:
  std::vector<std::unique_ptr<TDW_PropSideBarGroup>> groups_;
  CDW_KoltPropertiesParentView* view_ = nullptr;
  CDW_KoltPropSideBarUI* strip_ = nullptr;
  std::int32_t clientHeight_ = 0;
};
