// A scroll view of the interface file that scrolls a custom content view: the scroll view keeps
// the scroll origin and answers the scrollable-view protocol on the content's behalf; the content
// draws itself shifted by the origin. Main thread only.
#pragma once

#include "framework/CDW_Control.h"

class CDW_ControlScrollViewContent;

class CDW_ControlScrollView : public CDW_Control {
 public:
  CDW_ControlScrollView() = default;
  ~CDW_ControlScrollView() override;

  // Called by the content's SetScrollView; the content is not owned and must outlive the link
  // (its destructor unlinks itself). Null unlinks.
  virtual void SetContent(CDW_ControlScrollViewContent* content);
  // The content's visible rectangle at (0, 0); empty without content.
  virtual void GetVisibleRect(TDW_Rect& rect);
  // The largest origin in content units (rows vertically when the line size is not 1); answers
  // the number of visible rows. 0, 0 and 0 without content.
  virtual int GetScrollRange(int& maxX, int& maxY);
  // Clamps the origin to the range, stores it and tells the scroll view the information changed,
  // which redraws the content. Ignored without content.
  virtual void ScrollToPosition(int x, int y);
  virtual void ResetContentScroll();
  virtual void ScrollViewHook() {}
  virtual void GetScrollOrigin(int& x, int& y);
  virtual void RefreshScrollInfo();
  virtual void SetScrollOrigin(int x, int y);

  // The content's full size (0, 0 without content).
  void GetScrollOffset(int& width, int& height) override;
  // Passed on to the content.
  void ScrollTo(int x, int y) override;

  // The protocol answers, called from the content's handler for kEventScrollableGetInfo and
  // kEventScrollableScrollTo. eventNotHandledErr without a scroll view or content.
  static OSStatus OnGetScrollInfo(CDW_ControlScrollView* scrollView, EventRef event);
  static OSStatus OnScrollTo(CDW_ControlScrollView* scrollView, EventRef event);

  CDW_ControlScrollViewContent* GetContent() const { return content_; }
  // The step of one scroll line in content units; values below 1 count as 1.
  void SetLineSize(int horizontal, int vertical);
  bool IsRedrawPending() const { return redrawPending_; }

 private:
  CDW_ControlScrollViewContent* content_ = nullptr;
  int lineWidth_ = 1;
  int lineHeight_ = 1;
  int originX_ = 0;
  int originY_ = 0;
  bool redrawPending_ = false;
};
