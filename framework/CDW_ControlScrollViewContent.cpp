/*
 * Receives the scrollable events of a content view's control and hands them to the linked scroll
 * view, which answers them and calls OnScrolled. OnAttached installs the handler and repeats the
 * link, since the control may be created after SetScrollView was called.
 */
#include "framework/CDW_ControlScrollViewContent.h"

#include "framework/CDW_ControlScrollView.h"
#include "windowing/ScrollViews.h"

CDW_ControlScrollViewContent::~CDW_ControlScrollViewContent() {
  RemoveHandler();
  if (scrollView_ && scrollView_->GetContent() == this) scrollView_->SetContent(nullptr);
}

bool CDW_ControlScrollViewContent::OnAttached() {
  // Attaching a second time would otherwise leave two handlers on the same object.
  RemoveHandler();
  static const EventTypeSpec kScrollable[] = {{kEventClassScrollable, kEventScrollableGetInfo},
                                              {kEventClassScrollable, kEventScrollableScrollTo}};
  if (InstallControlEventHandler(control_, HandleScrollable, 2, kScrollable, this, &handler_) != noErr)
    return false;
  // Bound again after the link: the scroll view drives the new view.
  if (scrollView_ && scrollView_->GetContent() == this) scrollView_->SetContent(this);
  return true;
}

bool CDW_ControlScrollViewContent::DestroyControl() {
  // The handler carries a pointer to this object, so it goes before the control does.
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

void CDW_ControlScrollViewContent::RemoveHandler() {
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
}

OSStatus CDW_ControlScrollViewContent::HandleScrollable(EventHandlerCallRef, EventRef event, void* self) {
  auto* content = static_cast<CDW_ControlScrollViewContent*>(self);
  switch (GetEventKind(event)) {
    case kEventScrollableGetInfo:
      return CDW_ControlScrollView::OnGetScrollInfo(content->scrollView_, event);
    case kEventScrollableScrollTo:
      return CDW_ControlScrollView::OnScrollTo(content->scrollView_, event);
    default:
      return eventNotHandledErr;
  }
}

void CDW_ControlScrollViewContent::SetScrollView(CDW_ControlScrollView* scrollView) {
  // Moving from one scroll view to another clears the old one first, but only if it still holds
  // this content and not a newer one.
  if (scrollView_ && scrollView_ != scrollView && scrollView_->GetContent() == this)
    scrollView_->SetContent(nullptr);
  scrollView_ = scrollView;
  if (scrollView_) scrollView_->SetContent(this);
}

void CDW_ControlScrollViewContent::GetVisibleRect(TDW_Rect& rect) { GetClientRect(rect); }

void CDW_ControlScrollViewContent::GetScrollOrigin(int& x, int& y) {
  x = y = 0;
  if (scrollView_) scrollView_->GetScrollOrigin(x, y);
}
