/*
 * Places a bar between two panes and moves their common border while the mouse is held. A press on
 * the bar runs TrackSplitter, which turns each pointer position into a DragTo step; that step
 * clamps the position, moves the bar and then refits both panes around it. The bar's width comes
 * from an image measured in Create and is shared by the clamping and the right pane's start.
 * Create should precede SetPanes, since without a bar SetPanes stores the panes but has nothing to
 * bring to the front.
 */
#include "library/ui/CDW_KoltMyLibrarySplitterView.h"

#include <algorithm>

#include "base/image/CDW_ImagePng.h"
#include "framework/CDW_ControlSplitBar.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "windowing/HIView.h"

namespace {

const char* const kSplitterViewImages[] = {
    "HSplitter.png",         "VSplitter.png",         "HRidges.png",         "VRidges.png",
    "HSplitterDisabled.png", "VSplitterDisabled.png", "HRidgesDisabled.png", "VRidgesDisabled.png"};

}  // namespace

// The bar itself: the framework's vertical split bar, whose press starts the splitter's drag.
class CDW_KoltMyLibrarySplitterView::Bar : public CDW_ControlSplitBar {
 public:
  explicit Bar(CDW_KoltMyLibrarySplitterView* owner) : CDW_ControlSplitBar(1), owner_(owner) {}
  bool OnMouseDown(int, int, std::uint32_t) override {
    // TrackSplitter returns only when the drag is over, so the flag stays set for the whole drag.
    dragging_ = true;
    owner_->TrackSplitter();
    dragging_ = false;
    return true;
  }

 private:
  CDW_KoltMyLibrarySplitterView* owner_;
};

CDW_KoltMyLibrarySplitterView::CDW_KoltMyLibrarySplitterView(CDW_KoltMyLibraryViewUI* ownerView)
    : ownerView_(ownerView) {}

// Defined here, where Bar is complete; the header only declares it, and unique_ptr cannot delete
// an incomplete type.
CDW_KoltMyLibrarySplitterView::~CDW_KoltMyLibrarySplitterView() = default;

bool CDW_KoltMyLibrarySplitterView::SetSplitPosition(int x) {
  if (!ownerView_) return false;
  ownerView_->SetSplitPosition(x);
  return true;
}

bool CDW_KoltMyLibrarySplitterView::RegisterClass() { return true; }

bool CDW_KoltMyLibrarySplitterView::OnInitDialog() {
  GetSize(windowBounds_);
  return true;
}

bool CDW_KoltMyLibrarySplitterView::Create(int x, int y, int height) {
  if (!ownerView_ || !ownerView_->GetRootView()) return false;
  int width = 0;
  // All eight images must load, though only the second, the vertical splitter, supplies the width.
  // Comparing pointers is enough, because name is copied from the same array.
  for (const char* name : kSplitterViewImages) {
    CDW_ImagePng image;
    if (!image.LoadResourcePng(name)) return false;
    if (name == kSplitterViewImages[1]) width = image.GetWidth();
  }
  if (width <= 0) return false;
  RegisterClass();
  auto bar = std::make_unique<Bar>(this);
  if (!bar->Create(TDW_Rect{x, y, x + width, y + height}, ownerView_->GetRootView())) return false;
  // The member is replaced only after the new bar exists, so a failed Create leaves an earlier bar
  // and its width in place.
  bar_ = std::move(bar);
  splitterWidth_ = width;
  HIViewSetNeedsDisplay(bar_->GetControl(), true);
  return true;
}

bool CDW_KoltMyLibrarySplitterView::HasBar() const { return bar_ && bar_->GetControl(); }

void CDW_KoltMyLibrarySplitterView::SetPanes(CDW_Dialog* left, CDW_Dialog* right) {
  leftPane_ = left;
  rightPane_ = right;
  if (!HasBar()) return;
  // Added last, the bar is drawn over both panes.
  HIViewRef parent = HIViewGetSuperview(bar_->GetControl());
  if (parent && HIViewRemoveFromSuperview(bar_->GetControl()) == noErr)
    HIViewAddSubview(parent, bar_->GetControl());
}

void CDW_KoltMyLibrarySplitterView::SetHeight(int height) {
  if (HasBar()) bar_->SetHeight(height);
}

void CDW_KoltMyLibrarySplitterView::MoveBar(int x) {
  if (!HasBar()) return;
  HIRect frame;
  if (HIViewGetFrame(bar_->GetControl(), &frame) != noErr) return;
  frame.origin.x = x;
  HIViewSetFrame(bar_->GetControl(), &frame);
}

TDW_Rect CDW_KoltMyLibrarySplitterView::GetBarFrame() {
  TDW_Rect frame{};
  if (HasBar()) bar_->GetFrame(frame);
  return frame;
}

// With a view 500 wide and a bar 6 wide, the highest position is 500 - 6 - 10 = 484, so 490
// becomes 484 and 3 becomes 10. In a view 20 wide the sum gives 4; the outer max lifts it to 10,
// since std::clamp requires that the upper bound is not below the lower one. Without an owner view
// the answer is 10.
int CDW_KoltMyLibrarySplitterView::ClampPosition(int x) {
  const int width = ownerView_ ? ownerView_->GetWidth() : 0;
  const int highest = std::max(kMinimumPaneWidth, width - splitterWidth_ - kMinimumPaneWidth);
  return std::clamp(x, kMinimumPaneWidth, highest);
}

namespace {

// Sets an embedded pane's frame (in its parent view) and tells the pane its new size.
void SplitterSetPaneFrame(CDW_Dialog* pane, double left, double width) {
  if (!pane || !pane->GetRootView()) return;
  HIRect frame;
  if (HIViewGetFrame(pane->GetRootView(), &frame) != noErr) return;
  frame.origin.x = left;
  frame.size.width = width;
  HIViewSetFrame(pane->GetRootView(), &frame);
  pane->OnSize(int(frame.size.width), int(frame.size.height));
}

}  // namespace

int CDW_KoltMyLibrarySplitterView::DragTo(int x) {
  x = ClampPosition(x);
  MoveBar(x);
  // The width given is x itself, so the pane meets the bar when it starts at 0 in its parent.
  if (leftPane_ && leftPane_->GetRootView()) {
    HIRect frame;
    if (HIViewGetFrame(leftPane_->GetRootView(), &frame) == noErr)
      SplitterSetPaneFrame(leftPane_, frame.origin.x, x);
  }
  if (rightPane_ && rightPane_->GetRootView()) {
    HIRect frame;
    if (HIViewGetFrame(rightPane_->GetRootView(), &frame) == noErr) {
      // The right pane keeps its right edge.
      const double left = double(x + splitterWidth_);
      // The right edge is read before the frame changes. With x 200, a bar of 6 and a right edge
      // at 500, the pane starts at 206 and is 294 wide; in a very narrow view the width stops at
      // zero.
      const double right = frame.origin.x + frame.size.width;
      SplitterSetPaneFrame(rightPane_, left, std::max(0.0, right - left));
    }
  }
  return x;
}

void CDW_KoltMyLibrarySplitterView::TrackSplitter() {
  if (!ownerView_) return;
  MouseTrackingResult result = kMouseTrackingMouseDragged;
  while (result != kMouseTrackingMouseReleased) {
    HIPoint point;
    if (TrackMouseLocationWithOptions(nullptr, 0, kEventDurationForever, &point, nullptr, &result) != noErr)
      break;
    // Other results, the release among them, move nothing; the loop condition then ends the drag
    // at the last position used.
    if (result != kMouseTrackingMouseDragged && result != kMouseTrackingMouseMoved) continue;
    // DragTo works in the owner view's coordinates, so the global point is converted first. The
    // bar's left edge goes to the pointer itself, wherever in the bar the press began.
    HIViewConvertGlobalPoint(&point, ownerView_->GetRootView(), false);
    DragTo(int(point.x));
  }
}
