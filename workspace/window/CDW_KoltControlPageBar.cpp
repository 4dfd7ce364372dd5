/*
 * Turns presses on the page bar into page commands of the main window and puts the prepared bar
 * image on screen. Hit testing runs on the tab edges left by the last Render, so Redraw renders at
 * once and leaves the drawing to a later event. A press on a tab selects its page and may then
 * become a drag, which draws a marker on a copy of the bar and moves the page on release. The
 * handler holds a raw pointer to the bar and is removed before the bar or its view goes.
 */
#include "workspace/window/CDW_KoltControlPageBar.h"

#include <cairo.h>

#include <cstdlib>

#include "base/CDW_String.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "windowing/HIView.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

constexpr int kPageBarAddItemText = 1129;
constexpr int kPageBarDeleteItemText = 1130;
constexpr std::uint32_t kPageBarListCommand = FourCC("bPgm");

}  // namespace

CDW_KoltControlPageBar::CDW_KoltControlPageBar(CDW_KoltWorkspaceUI* mainWindow)
    : CDW_KoltControlPageBarUI(mainWindow), mainWindow_(mainWindow) {}

CDW_KoltControlPageBar::~CDW_KoltControlPageBar() { RemoveHandlers(); }

void CDW_KoltControlPageBar::RemoveHandlers() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlPageBar::OnAttached() {
  SetFontSize(kFontSize);
  InitBar();
  if (menu_.GetMenuRef() == nullptr) menu_.LoadFromNib(GetMainNibRef(), kMenuName);
  // Earlier handlers go first, so attaching again does not leave two sets answering the same
  // event. The menu, by contrast, is loaded only if it is not there yet.
  RemoveHandlers();
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

bool CDW_KoltControlPageBar::DestroyControl() {
  RemoveHandlers();
  return CDW_Control::DestroyControl();
}

bool CDW_KoltControlPageBar::Redraw() {
  // The tab edges follow the pages at once, so that a click before the next draw hits what is
  // about to be shown.
  Render();
  ShowImage(kShowBar);
  return true;
}

void CDW_KoltControlPageBar::ShowImage(int which) {
  // Any value other than kShowOverlay falls back to the bar image.
  shownImage_ = which == kShowOverlay ? kShowOverlay : kShowBar;
  if (control_ != nullptr) HIViewSetNeedsDisplay(control_, true);
}

OSStatus CDW_KoltControlPageBar::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* bar = static_cast<CDW_KoltControlPageBar*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlClick: {
      // Starts at 1 so that an event without a click count is handled as a single press.
      UInt32 clicks = 1;
      GetEventParameter(event, kEventParamClickCount, typeUInt32, nullptr, sizeof clicks, nullptr, &clicks);
      // The second press of a double click goes to the window's double-click handler.
      if (clicks >= 2) return noErr;
      int x = 0, y = 0;
      bar->GetMousePosition(x, y);
      bar->HandleClick(x, y, 0);
      return noErr;
    }
    case kEventControlDraw: {
      cairo_t* context = DrawEventContext(event);
      if (context == nullptr) return eventNotHandledErr;
      bar->DrawInContext(context);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

void CDW_KoltControlPageBar::DrawInContext(cairo_t* context) {
  if (context == nullptr) return;
  Render();
  const CDW_OffscreenContext& shown = shownImage_ == kShowOverlay ? overlayImage_ : barImage_;
  int width = 0, height = 0;
  shown.GetSize(width, height);
  cairo_save(context);
  // Turns the image upside down within its own height, as the image and the view count y in
  // opposite directions: with a height of 24, y = 0 lands at 24 and y = 24 at 0.
  cairo_translate(context, 0, height);
  cairo_scale(context, 1, -1);
  shown.DrawTo(context, 0, 0);
  cairo_restore(context);
}

bool CDW_KoltControlPageBar::OnClick(int x, int y) {
  MouseDown(x, y, TakesDrags());
  return true;
}

void CDW_KoltControlPageBar::MouseDown(int x, int y, bool track) {
  pressX_ = x;
  pressY_ = y;
  // All press state is reset before any early return, so a press outside the tabs leaves no
  // earlier tab ready to be dragged.
  mode_ = kModeIdle;
  dragging_ = false;
  targetIndex_ = 0;
  pressedIndex_ = -1;
  if (mainWindow_ == nullptr) return;
  for (std::size_t i = 0; i < tabEdges_.size(); ++i) {
    // Copied before SelectPage, so the close box test below uses the edge that was clicked even if
    // selecting lays the tabs out again.
    const int right = tabEdges_[i];
    // Each entry is a tab's right edge, so the first edge beyond x names the tab. With edges 60
    // and 130, x = 59 hits tab 0 while x = 60 already hits tab 1.
    if (x >= right) continue;
    pressedIndex_ = static_cast<int>(i);
    mainWindow_->SelectPage(pressedIndex_);
    // The page was selected just before because DeletePageAsk takes no index. Returning here
    // leaves the mode idle, so a press on the close box cannot start a drag.
    if (x > right - kCloseBoxWidth) {
      mainWindow_->DeletePageAsk();
      return;
    }
    mode_ = kModePressed;
    if (track) TrackPress();
    return;
  }
  if (x < GetLastEdge() + addButtonWidth_) {
    mainWindow_->AddPage();
    return;
  }
  TDW_Rect client;
  GetClientRect(client);
  if (x > client.right - kListButtonWidth && x < client.right && y > client.top && y < client.bottom)
    OnPageListButton();
}

// Holds the caller in a loop until the button is released. If tracking fails, the loop ends too,
// and OnMouseUp still finishes the press with the last known point.
void CDW_KoltControlPageBar::TrackPress() {
  if (control_ == nullptr) return;
  MouseTrackingResult result = kMouseTrackingMouseDragged;
  int x = pressX_, y = pressY_;
  while (result != kMouseTrackingMouseReleased) {
    HIPoint point;
    if (TrackMouseLocationWithOptions(nullptr, 0, kEventDurationForever, &point, nullptr, &result) != noErr) break;
    HIViewConvertGlobalPoint(&point, control_, false);
    x = int(point.x);
    y = int(point.y);
    if (result != kMouseTrackingMouseReleased) OnMouseDragged(x, y);
  }
  OnMouseUp(x, y);
}

bool CDW_KoltControlPageBar::OnMouseDragged(int x, int y) {
  if (mode_ != kModePressed) return false;
  if (!dragging_) {
    // With a press at x = 40, moving to 41 is still a click and 42 starts the drag. Once begun, it
    // stays a drag even if the pointer returns.
    if (std::abs(x - pressX_) <= kDragThreshold && std::abs(y - pressY_) <= kDragThreshold) return true;
    dragging_ = true;
  }
  GetDropIndex(x, targetIndex_, markerX_);
  // Both images are always made together at one size.
  int width = 0, height = 0;
  barImage_.GetSize(width, height);
  // The clean bar is copied over the overlay on each move, which wipes the marker drawn for the
  // previous position.
  barImage_.CopyRectToContext(nullptr, overlayImage_, nullptr);
  overlayImage_.FillRect(TDW_Rect{markerX_, 0, markerX_ + 1, height}, 0);
  ShowImage(kShowOverlay);
  return true;
}

bool CDW_KoltControlPageBar::OnMouseUp(int x, int y) {
  (void)x;
  (void)y;
  // Without a drag there is nothing to move: the page was already selected on the press.
  const bool moved = dragging_ && mainWindow_ != nullptr;
  if (moved) {
    mainWindow_->MovePage(pressedIndex_, targetIndex_);
    // Lays the tabs out for the new page order and switches back from the overlay, which removes
    // the marker.
    Redraw();
  }
  mode_ = kModeIdle;
  dragging_ = false;
  return moved;
}

bool CDW_KoltControlPageBar::DoubleClick(int x, int y) {
  TDW_Rect client;
  GetClientRect(client);
  // Left and top belong to the bar, right and bottom do not. The check is needed because the tab
  // search below compares only x with right edges.
  if (mainWindow_ == nullptr || x < client.left || x >= client.right || y < client.top || y >= client.bottom)
    return false;
  for (std::size_t i = 0; i < tabEdges_.size(); ++i) {
    if (x >= tabEdges_[i]) continue;
    // Selecting comes first, since ShowPageProperties is given no page.
    mainWindow_->SelectPage(static_cast<int>(i));
    mainWindow_->ShowPageProperties();
    return true;
  }
  return false;
}

bool CDW_KoltControlPageBar::DoubleClickAtGlobal(int x, int y) {
  if (control_ == nullptr) return false;
  HIPoint point{double(x), double(y)};
  if (HIViewConvertGlobalPoint(&point, control_, false) != noErr) return false;
  return DoubleClick(int(point.x), int(point.y));
}

void CDW_KoltControlPageBar::RebuildMenu() {
  if (menu_.GetMenuRef() == nullptr) return;
  menu_.RemoveAll();
  menu_.AppendItem(FourCC("mPgn"), CDW_String(kPageBarAddItemText), 0, 0, false, false);
  menu_.AppendItem(FourCC("mPgd"), CDW_String(kPageBarDeleteItemText), 0, 0, false, false);
  menu_.AppendSeparator();
  TDW_KoltDocument* document = mainWindow_ != nullptr ? mainWindow_->GetDocument() : nullptr;
  // Without a document the menu keeps just its two fixed items and the separator.
  if (document == nullptr) return;
  for (int i = 0; i < document->PageCount(); ++i) {
    const TDW_KoltPage* page = document->PageAt(i);
    const char* name = page != nullptr && page->GetName().GetText() != nullptr ? page->GetName().GetText() : "";
    // The page index is carried in the command code, so the items must follow document order: the
    // third page gets kFirstPageCommand + 2. A missing page or name still gets an item, with empty
    // text.
    menu_.AppendItem(CDW_KoltWorkspaceUI::kFirstPageCommand + std::uint32_t(i), name, 0, 0, false, false);
  }
}

void CDW_KoltControlPageBar::RebuildAndSelectFromMenu() {
  RebuildMenu();
  if (mainWindow_ != nullptr) mainWindow_->SelectPage(-static_cast<int>(CDW_KoltWorkspaceUI::kFirstPageCommand));
}

void CDW_KoltControlPageBar::OnPageListButton() {
  // Goes through the window's command handling with a null event, so the bar's own menu_ is not
  // used here.
  if (mainWindow_ != nullptr) mainWindow_->OnCommand(kPageBarListCommand, nullptr);
}
