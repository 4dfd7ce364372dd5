/*
 * Keeps the scroll origin for a content view and speaks the scrollable-view protocol for it. The
 * content's event handler calls OnGetScrollInfo and OnScrollTo, which read or update the origin
 * here and then call the content's OnScrolled. Scrolling from code goes through ScrollToPosition,
 * which stores the origin and sends an event that leads back to OnGetScrollInfo. The two objects
 * point at each other without ownership, so each destructor undoes the link.
 */
#include "framework/CDW_ControlScrollView.h"

#include <algorithm>

#include "framework/CDW_ControlScrollViewContent.h"
#include "windowing/ScrollViews.h"

namespace {
enum : UInt32 { kEventAttributeUserEvent = 1 };
}  // namespace

CDW_ControlScrollView::~CDW_ControlScrollView() {
  // The content's SetScrollView calls back into SetContent(nullptr) here. The test leaves alone a
  // content that has since moved to another scroll view.
  if (content_ && content_->GetScrollView() == this) content_->SetScrollView(nullptr);
}

void CDW_ControlScrollView::SetContent(CDW_ControlScrollViewContent* content) {
  content_ = content;
  // Both views must exist before the system can bind them. Until then only the pointer is kept,
  // and the content's OnAttached calls SetContent again.
  if (content_ && control_ && content_->GetControl())
    HIScrollViewSetScrollable(control_, content_->GetControl());
}

void CDW_ControlScrollView::GetVisibleRect(TDW_Rect& rect) {
  rect = {};
  if (content_) content_->GetVisibleRect(rect);
}

int CDW_ControlScrollView::GetScrollRange(int& maxX, int& maxY) {
  maxX = maxY = 0;
  if (!content_) return 0;
  int width = 0, height = 0;
  content_->GetScrollOffset(width, height);
  TDW_Rect visible;
  content_->GetVisibleRect(visible);
  int rows = visible.Height();
  // With a line height of 20, a visible height of 100 gives 5 rows, while 110 gives 5 - 1 = 4. For
  // 30 rows of content, 4 visible rows make maxY 26.
  if (lineHeight_ != 1) rows = rows / lineHeight_ - (rows % lineHeight_ != 0 ? 1 : 0);
  maxX = std::max(0, width - visible.Width());
  maxY = std::max(0, height - rows);
  return rows;
}

void CDW_ControlScrollView::ScrollToPosition(int x, int y) {
  if (!content_) return;
  int maxX = 0, maxY = 0;
  GetScrollRange(maxX, maxY);
  originX_ = std::clamp(x, 0, maxX);
  originY_ = std::clamp(y, 0, maxY);
  // Set before the event goes out, because OnGetScrollInfo reads and clears it while answering. If
  // no event can be created, it stays set for the next information request.
  redrawPending_ = true;
  // The scroll view answers by asking for the information again, which redraws the content.
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassScrollable, kEventScrollableInfoChanged, GetCurrentEventTime(),
                  kEventAttributeUserEvent, &event) != noErr)
    return;
  ControlRef view = content_->GetControl();
  if (view) {
    SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof view, &view);
    SendEventToEventTarget(event, GetControlEventTarget(view));
  }
  ReleaseEvent(event);
}

void CDW_ControlScrollView::SetScrollOrigin(int x, int y) { ScrollToPosition(x, y); }

void CDW_ControlScrollView::ResetContentScroll() {
  if (content_) content_->ScrollTo(0, 0);
}

void CDW_ControlScrollView::GetScrollOrigin(int& x, int& y) {
  x = originX_;
  y = originY_;
}

void CDW_ControlScrollView::RefreshScrollInfo() {
  if (content_) content_->RefreshScrollInfo();
}

void CDW_ControlScrollView::GetScrollOffset(int& width, int& height) {
  width = height = 0;
  if (content_) content_->GetScrollOffset(width, height);
}

void CDW_ControlScrollView::ScrollTo(int x, int y) {
  // Handled by the content alone; the origin stored here is not changed.
  if (content_) content_->ScrollTo(x, y);
}

void CDW_ControlScrollView::SetLineSize(int horizontal, int vertical) {
  lineWidth_ = std::max(1, horizontal);
  lineHeight_ = std::max(1, vertical);
}

OSStatus CDW_ControlScrollView::OnGetScrollInfo(CDW_ControlScrollView* scrollView, EventRef event) {
  if (!scrollView || !scrollView->content_) return eventNotHandledErr;
  CDW_ControlScrollViewContent* content = scrollView->content_;
  int width = 0, height = 0;
  content->GetScrollOffset(width, height);
  TDW_Rect client;
  content->GetClientRect(client);
  const int viewWidth = client.Width(), viewHeight = client.Height();
  // The outer max wins when the content is smaller than the view: width 100 in a view of 200 gives
  // -100, then 0. Width 500 limits the origin to 300.
  scrollView->originX_ = std::max(0, std::min(scrollView->originX_, width - viewWidth));
  scrollView->originY_ = std::max(0, std::min(scrollView->originY_, height - viewHeight));
  const HISize viewSize{double(viewWidth), double(viewHeight)};
  const HISize imageSize{double(width), double(height)};
  const HISize lineSize{1, 1};
  const HIPoint origin{double(scrollView->originX_), double(scrollView->originY_)};
  SetEventParameter(event, kEventParamViewSize, typeHISize, sizeof viewSize, &viewSize);
  SetEventParameter(event, kEventParamImageSize, typeHISize, sizeof imageSize, &imageSize);
  SetEventParameter(event, kEventParamLineSize, typeHISize, sizeof lineSize, &lineSize);
  SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof origin, &origin);
  const bool redraw = scrollView->redrawPending_;
  // Cleared before OnScrolled, so a scroll started inside that call can set it afresh.
  scrollView->redrawPending_ = false;
  content->OnScrolled(redraw);
  return noErr;
}

OSStatus CDW_ControlScrollView::OnScrollTo(CDW_ControlScrollView* scrollView, EventRef event) {
  if (!scrollView || !scrollView->content_) return eventNotHandledErr;
  HIPoint origin;
  const OSStatus status =
      GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof origin, nullptr, &origin);
  if (status != noErr) return status;
  // The conversion drops the fraction: 12.7 becomes 12.
  scrollView->originX_ = int(origin.x);
  scrollView->originY_ = int(origin.y);
  scrollView->content_->OnScrolled(true);
  return noErr;
}
