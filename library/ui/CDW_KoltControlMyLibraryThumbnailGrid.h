// The thumbnail grid of a library file pane: the view that shows the grid state of
// CDW_KoltControlMyLibraryThumbnailsUI, takes the pointer (click, shift-click, command-click,
// rubber band, drag of the selection, right click, hover magnifier) and scrolls inside its scroll
// view, CDW_KoltControlMyLibraryThumbScrollView. Main thread only.
//
// A drag of the selection registers the owner view's selection with the process's drag registry
// for the time of the drag and carries only the registration's record ("com.tarnwelde.dragdrop"),
// with a picture of the selected cells, to any window of the program.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "framework/CDW_ControlScrollView.h"
#include "framework/CDW_ControlScrollViewContent.h"
#include "library/ui/CDW_KoltControlLibraryTree.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbnailsUI.h"

class CDW_KoltControlMyLibraryThumbScrollView;

class CDW_KoltControlMyLibraryThumbnails : public CDW_KoltControlMyLibraryThumbnailsUI,
                                           public CDW_ControlScrollViewContent {
 public:
  // Interface file ids of the grid and of its scroll view.
  static constexpr std::uint32_t kGridControlId = FourCC("uThm");
  static constexpr std::uint32_t kScrollViewId = FourCC("uThs");
  static constexpr double kHoverInterval = 2.0;

  CDW_KoltControlMyLibraryThumbnails();
  // Removes the timers and the drag registration.
  ~CDW_KoltControlMyLibraryThumbnails() override;

  // Init: the file menus, the view's events, the grid state.
  bool OnAttached() override;
  bool Init() override;

  // The control's size once it is bound.
  void GetViewSize(int& width, int& height) override;
  void Invalidate() override;
  void NotifyScrollInfoChanged() override;
  bool GetClientRect(TDW_Rect& rect) override;
  // The content size: page width and content height.
  void GetScrollOffset(int& width, int& height) override;
  void OnScrolled(bool redraw) override;
  void ScrollTo(int x, int y) override;

  // Pointer handlers (view coordinates).
  virtual bool MouseDown(int x, int y);
  // The selecting press: follows the pointer until the button is released, starts the drag of the
  // selection or the rubber band, and ends with MouseUp at the release point.
  virtual bool TrackClick(int x, int y, std::uint32_t modifiers);
  virtual void DoubleClick();
  virtual bool OnHit(int x, int y, std::uint32_t modifiers) {
    (void)x;
    (void)y;
    (void)modifiers;
    return false;
  }
  virtual bool RightClick(int x, int y);
  virtual void MouseMoved(int x, int y, std::uint32_t modifiers);
  virtual void OnClickTimer() { clickTimerArmed_ = false; }
  virtual void OnAnimationTimer() {}
  virtual void GetContentSize(int& width, int& height);
  // Starts the drag of the selection from the view point; false when no drag could be made
  // (the tracking state is then idle).
  virtual bool StartSelectionDrag(int x, int y);

  // The hover magnifier: a 96 x 96 square at full size over the cell at (x, y).
  void DrawHover(int index, int x, int y, std::uint32_t flags);
  void OnHoverTimer();
  // Draws the page into the view's context (the draw event).
  void Draw(cairo_t* context);

  // While set, the hover magnifier is not drawn and its timer does nothing.
  void SuspendHover(bool suspend) { hoverSuspended_ = suspend; }
  int GetHoveredIndex() const { return hoveredIndex_; }
  int GetDoubleClickCount() const { return doubleClicks_; }

 protected:
  void ArmClickTimer() override;
  static OSStatus EventHandler(EventHandlerCallRef next, EventRef event, void* self);
  static void ClickTimerProc(EventLoopTimerRef timer, void* self);
  static void HoverTimerProc(EventLoopTimerRef timer, void* self);
  void RemoveTimers();
  void ViewPointOfGlobal(const Point& global, int& x, int& y);

  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
  EventLoopTimerRef clickTimer_ = nullptr;
  EventLoopTimerRef hoverTimer_ = nullptr;
  EventLoopTimerRef animationTimer_ = nullptr;
  cairo_t* drawContext_ = nullptr;  // during the draw event only
  TDW_KoltFileEntryDragList dragList_;
};

// The scroll view around the grid; its scroll information is the grid's content size.
class CDW_KoltControlMyLibraryThumbScrollView : public CDW_ControlScrollView {
 public:
  bool OnAttached() override { return true; }
  // Links the grid as the scrolled content (both must be bound).
  void SetGrid(CDW_KoltControlMyLibraryThumbnails* grid);
  CDW_KoltControlMyLibraryThumbnails* GetGrid() const { return grid_; }

 private:
  CDW_KoltControlMyLibraryThumbnails* grid_ = nullptr;  // not owned
};
