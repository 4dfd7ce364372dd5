// The custom view inside a scroll view: the base of every scrolling preview and palette. It
// answers the scrollable-view protocol through its scroll view and draws itself shifted by the
// scroll origin (derived classes install their own draw handler). Main thread only.
#pragma once

#include "framework/CDW_Control.h"

class CDW_ControlScrollView;

class CDW_ControlScrollViewContent : public CDW_Control {
 public:
  CDW_ControlScrollViewContent() = default;
  // Unlinks itself from its scroll view.
  ~CDW_ControlScrollViewContent() override;

  // Installs the handler of the scrollable events; derived classes call it first.
  bool OnAttached() override;
  bool DestroyControl() override;

  // Links this content with the scroll view (not owned; null unlinks) and the scroll view with it.
  // Call it once both are bound.
  virtual void SetScrollView(CDW_ControlScrollView* scrollView);
  // The client rectangle at (0, 0).
  virtual void GetVisibleRect(TDW_Rect& rect);
  // The scroll view's origin, or 0, 0 without one.
  virtual void GetScrollOrigin(int& x, int& y);
  // After every scroll information request or scroll; derived contents redraw when redraw is set.
  virtual void OnScrolled(bool redraw) { (void)redraw; }
  // Derived contents announce changed scroll information here.
  virtual void RefreshScrollInfo() {}

  // The full width and height of what the content draws (pixels, or rows for contents that
  // scroll by rows).
  void GetScrollOffset(int& width, int& height) override = 0;

  CDW_ControlScrollView* GetScrollView() const { return scrollView_; }

 private:
  static OSStatus HandleScrollable(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();

  CDW_ControlScrollView* scrollView_ = nullptr;
  EventHandlerRef handler_ = nullptr;
};
