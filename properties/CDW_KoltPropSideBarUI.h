// The properties side bar right of the canvas: the tab strip 'uPrb' with one icon tab per property
// section stacked in groups, the properties view 'vhPr' where each group shows its selected
// section under a title header, the properties split bar 'uPsp' that widens or narrows the
// properties view, and the placeholder view used to mark where a pane goes. The main window owns
// them and binds them to its views; the properties panel attaches the sections to the tabs.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/CDW_OffscreenContext.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_ControlSplitBar.h"
#include "framework/CDW_ControlStaticLink.h"
#include "properties/TDW_PropSideBarGroup.h"

class CDW_ImagePng;
class CDW_KoltPropertiesOwner;
class CDW_KoltPropertiesSectionUI4;
struct TDW_WorkspaceLayout;

// One tab of the strip.
class CDW_KoltPropSideBarUI_Entry {
 public:
  // Tab ids; 1 is the grip entry every group has.
  enum : std::int32_t { kGrip = 1, kDocument, kPosSize, kAppearance, kStyle, kText, kLayers, kHints };

  explicit CDW_KoltPropSideBarUI_Entry(std::int32_t id);
  virtual ~CDW_KoltPropSideBarUI_Entry();
  CDW_KoltPropSideBarUI_Entry(const CDW_KoltPropSideBarUI_Entry&) = delete;
  CDW_KoltPropSideBarUI_Entry& operator=(const CDW_KoltPropSideBarUI_Entry&) = delete;

  virtual void SetSelected(bool selected) { selected_ = selected; }

  // Keeps the section and its pane's frame at (0, 0). Except for Layers and Hints the pane goes
  // into a vertical scroll view made in window; false when that cannot be made (the tab then
  // shows nothing).
  bool AttachSection(CDW_KoltPropertiesSectionUI4* section, WindowRef window = nullptr);
  // Forgets the section (its panel goes), taking its pane out of the scroll view.
  void DetachSection();
  // UpdateFromSelection, then the pane (or its scroll view) into the group's content pane.
  void Show(TDW_PropSideBarGroup* group);
  void Resize(int width, int height);
  void Hide();

  std::int32_t GetId() const { return id_; }
  int GetTitleId() const;
  int GetTabHeight() const {
    return IsGrip() ? TDW_PropSideBarGroup::kGripHeight : TDW_PropSideBarGroup::kTabHeight;
  }
  // The pane's root-view height; 0 without a section or pane.
  int GetSectionHeight() const;
  bool IsGrip() const { return id_ == kGrip; }
  bool IsSelected() const { return selected_; }
  // Ignored for an index outside the icon list.
  void SetImageIndex(int index);
  int GetImageIndex() const { return imageIndex_; }
  // The icon at the index; the list grows with empty icons up to it.
  CDW_ImagePng& GetImage(int index);
  // A selected tab draws the selection background first, then every tab its current icon.
  void Draw(CDW_OffscreenContext& context, int x, int y, const CDW_ImagePng* selectedBackground) const;

  CDW_KoltPropertiesSectionUI4* GetSection() const { return section_; }
  HIViewRef GetScrollView() const { return scrollView_; }
  HIViewRef GetScrollContent() const { return scrollContent_; }
  const TDW_Rect& GetContentRect() const { return contentRect_; }
  float GetScrollOrigin() const { return scrollOrigin_; }

  TDW_PropSideBarGroup* group = nullptr;

 private:
  static OSStatus HandleScrollable(EventHandlerCallRef next, EventRef event, void* self);
  void DisposeScrollViews();

  std::int32_t id_ = 0;
  std::vector<std::unique_ptr<CDW_ImagePng>> images_;
  int imageIndex_ = 0;
  bool selected_ = false;
  CDW_KoltPropertiesSectionUI4* section_ = nullptr;
  TDW_Rect contentRect_;
  HIViewRef scrollView_ = nullptr;
  HIViewRef scrollContent_ = nullptr;
  EventHandlerRef scrollHandler_ = nullptr;
  float scrollOrigin_ = 0;
};

// The tab strip.
class CDW_KoltPropSideBarUI : public CDW_Control {
 public:
  static constexpr int kEntryCount = 7;
  static constexpr std::uint32_t kControlId = FourCC("uPrb");

  explicit CDW_KoltPropSideBarUI(CDW_KoltPropertiesOwner* mainWindow);
  ~CDW_KoltPropSideBarUI() override;

  virtual bool SpareQueryTrue() { return true; }
  // One step of a grip drag to the pointer's y (strip coordinates), then redraw.
  virtual void ContinueGripDrag(int y);
  virtual bool SpareQueryFalse() { return false; }
  virtual void EndGripDrag();
  // A grip merges the next group, a tab splits its group there; then FitGroups and redraw.
  virtual void DoubleClickAt(int x, int y);
  virtual void SpareNotify() {}
  // Ids 2..8 select that tab in its group, any other id Document; the caller redraws.
  virtual void SelectEntryById(std::int32_t id);

  // Icons, the first group with the seven tabs, the offscreen picture, the handlers; every group
  // shows its first tab.
  bool OnAttached() override;
  bool DestroyControl() override;

  // Shows Text when flag is set, unless Text shares its group with Layers.
  void ShowTextSection(bool flag);
  // Nothing selected: Document takes Position and size's place and comes to the front of its
  // group unless that group holds Layers. Otherwise Position and size takes Document's place.
  void ShowDocumentOrPosition(bool nothingSelected);
  void UpdateDocumentIcon();
  // The tab switch of a selection change, only while "auto_prop_tabs" is on: Text for an all-text
  // selection, Position and size for another one, Document for none.
  void FollowSelection(bool empty, bool allText);
  // The first tab id and height of every non-empty group.
  void SaveLayout(TDW_WorkspaceLayout* record) const;
  // Ignores a missing record or lists of different lengths; unknown ids and missing groups are
  // skipped; the last group fills the strip.
  void RestoreLayout(const TDW_WorkspaceLayout* record);
  void ResetLayout();
  void ResetLayoutLayersApart();
  void OnPropertiesViewResized(const TDW_Rect& rect);

  // A press in strip coordinates: a tab is selected, a grip is dragged until the button is
  // released; a click count of 2 goes to DoubleClickAt. The strip's click handler passes the
  // count its event carries; double clicks that reach only the window (its OnDoubleClick) are
  // handed here by the window.
  void ClickAt(int x, int y, int clickCount);
  // Starts a grip drag, as a press on a grip does before it tracks the mouse.
  void BeginGripDrag(CDW_KoltPropSideBarUI_Entry* grip, int y);
  // The strip's size changed: the last group fills it.
  void OnStripResized();
  // Invalidate the properties view, redraw the picture, mark the strip for display.
  void Refresh();
  // Draws the offscreen picture anew (background, frame, groups) and the view from it.
  bool Redraw() override;

  CDW_KoltPropSideBarUI_Entry* GetEntry(std::int32_t id) const;
  TDW_PropSideBarGroupList& GetGroups() { return groups_; }
  const TDW_PropSideBarGroupList& GetGroups() const { return groups_; }
  CDW_KoltPropertiesOwner* GetMainWindow() const { return mainWindow_; }
  // "prop_selected.png"; null before the strip is attached.
  const CDW_ImagePng* GetSelectedBackground() const { return background_.get(); }
  const CDW_OffscreenContext& GetPicture() const { return offscreen_; }
  bool IsGripDragging() const { return dragging_; }
  // Forgets every section (before the panel deletes them).
  void DetachSections();

  // The drag state shared with the group split bars.
  int dragStartY = 0;
  int dragStartHeight = 0;

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandlers();
  void EnsurePicture();

  std::unique_ptr<CDW_ImagePng> background_;
  std::array<std::unique_ptr<CDW_KoltPropSideBarUI_Entry>, kEntryCount> entries_;
  TDW_PropSideBarGroupList groups_;
  CDW_OffscreenContext offscreen_;
  CDW_KoltPropertiesOwner* mainWindow_ = nullptr;
  bool dragging_ = false;
  CDW_KoltPropSideBarUI_Entry* dragGrip_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  EventHandlerRef boundsHandler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};

// The properties view 'vhPr': group headers; its new bounds reach the strip.
class CDW_KoltPropertiesParentView : public CDW_Control {
 public:
  static constexpr std::uint32_t kControlId = FourCC("vhPr");

  // Registers itself as the list's view.
  CDW_KoltPropertiesParentView(CDW_KoltPropertiesOwner* mainWindow, TDW_PropSideBarGroupList* groups);
  ~CDW_KoltPropertiesParentView() override;

  bool OnAttached() override;
  bool DestroyControl() override;
  void SetBounds(const TDW_Rect& rect) override;
  void Draw(CGContextRef context);

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);

  // Kept in the field order; nothing reads it.
  [[maybe_unused]] CDW_KoltPropertiesOwner* mainWindow_ = nullptr;
  TDW_PropSideBarGroupList* groups_ = nullptr;
  EventHandlerRef handler_ = nullptr;
};

// The vertical bar 'uPsp' left of the properties view.
class CDW_KoltControlPropertiesSplitBar : public CDW_ControlSplitBar {
 public:
  static constexpr std::uint32_t kControlId = FourCC("uPsp");

  explicit CDW_KoltControlPropertiesSplitBar(CDW_KoltPropertiesOwner* mainWindow);

  // Limits for a strip whose left edge is at stripLeft: maximum stripLeft - 7; minimum
  // stripLeft - 300 from 350 on, else 50.
  static void LimitsForStrip(int stripLeft, int& minimum, int& maximum);
  void SetLimitsForStrip(int stripLeft);
  // Tracks the mouse until release, moving the bar inside its limits.
  bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
  // One step of the drag: the pointer at windowX (window coordinates); answers the new x.
  int DragTo(int windowX);

 private:
  CDW_KoltPropertiesOwner* mainWindow_ = nullptr;
  int grab_ = 0;
};

// The horizontal bar under each group's content pane.
class CDW_KoltControlPropertiesGroupSplitBar : public CDW_ControlSplitBar {
 public:
  explicit CDW_KoltControlPropertiesGroupSplitBar(TDW_PropSideBarGroup* group);

  bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
  // One step of the drag: the pointer at viewY (properties view coordinates).
  void DragTo(int viewY);
  // Records the group's height and the pointer in the strip's drag state.
  void BeginDrag(int viewY);

 private:
  TDW_PropSideBarGroup* group_ = nullptr;
};

// A view filled opaque red that marks where a pane goes.
class CDW_KoltControlPlaceholder : public CDW_ControlPlaceholder {
 public:
  ~CDW_KoltControlPlaceholder() override;
  bool OnAttached() override;
  bool DestroyControl() override;

 private:
  static OSStatus HandleDraw(EventHandlerCallRef next, EventRef event, void* self);
  EventHandlerRef handler_ = nullptr;
};
