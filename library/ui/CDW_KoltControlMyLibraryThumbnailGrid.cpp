/*
 * Connects the thumbnail grid to its control: it turns draw, click and timer events into calls on
 * the grid's state and shows the finished page. EventHandler sends a single press through
 * MouseDown to TrackClick, which follows the pointer until release and either ends in MouseUp or
 * runs a drag of the selection. Draw copies page_ to the window, while composition_ supplies the
 * pixels that undo a hover picture. Scrolling lays the cells out again for the new offset. The
 * timers hold a pointer to the grid, so they have to be removed before it goes.
 */
#include "library/ui/CDW_KoltControlMyLibraryThumbnailGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"
#include "platform/Pasteboard.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/DataBrowser.h"
#include "windowing/Drag.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/ScrollViews.h"

namespace {
constexpr double kThumbGridDoubleClickSeconds = 0.5;
constexpr int kThumbGridHoverSize = 96;
constexpr std::uint32_t kThumbGridWhite = 0x00FFFFFF;
constexpr std::uint32_t kThumbGridHoverErase = 1;
constexpr std::uint32_t kThumbGridHoverPart = 2;
}  // namespace

CDW_KoltControlMyLibraryThumbnails::CDW_KoltControlMyLibraryThumbnails() = default;

CDW_KoltControlMyLibraryThumbnails::~CDW_KoltControlMyLibraryThumbnails() {
  // Timers go first: each one carries this object as its data, and one left running would call
  // into a dead object.
  RemoveTimers();
  if (trackingArea_ != nullptr) HIViewDisposeTrackingArea(trackingArea_);
  if (handler_ != nullptr) RemoveEventHandler(handler_);
}

void CDW_KoltControlMyLibraryThumbnails::RemoveTimers() {
  for (EventLoopTimerRef* timer : {&clickTimer_, &hoverTimer_, &animationTimer_})
    if (*timer != nullptr) {
      RemoveEventLoopTimer(*timer);
      *timer = nullptr;
    }
  clickTimerArmed_ = false;
  hoverCounter_ = 0;
}

bool CDW_KoltControlMyLibraryThumbnails::OnAttached() {
  if (!CDW_ControlScrollViewContent::OnAttached()) return false;
  return Init();
}

bool CDW_KoltControlMyLibraryThumbnails::Init() {
  // Named with its class, because a plain Init() here would call this method again.
  CDW_KoltControlMyLibraryThumbView::Init();
  trackingState_ = kTrackIdle;
  lastPressedIndex_ = -1;
  hoveredIndex_ = -1;
  // A second Init finds handler_ set and does not install the events twice. The count 4 in the
  // install call has to match the table.
  if (control_ != nullptr && handler_ == nullptr) {
    static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlDraw},
                                            {kEventClassControl, kEventControlClick},
                                            {kEventClassControl, kEventControlContextualMenuClick},
                                            {kEventClassControl, kEventControlHit}};
    InstallControlEventHandler(control_, EventHandler, 4, kEvents, this, &handler_);
    if (trackingArea_ == nullptr) HIViewNewTrackingArea(control_, nullptr, 0, &trackingArea_);
  }
  NotifyScrollInfoChanged();
  return InitGridState();
}

void CDW_KoltControlMyLibraryThumbnails::GetViewSize(int& width, int& height) {
  TDW_Rect rect;
  // The control's own rectangle counts once it has a width, as long as viewSizeSet_ is off;
  // otherwise the inherited size applies.
  if (control_ != nullptr && !viewSizeSet_ && CDW_ControlScrollViewContent::GetClientRect(rect) && rect.Width() > 0) {
    width = rect.Width();
    height = rect.Height();
    return;
  }
  CDW_KoltControlMyLibraryThumbnailsUI::GetViewSize(width, height);
}

bool CDW_KoltControlMyLibraryThumbnails::GetClientRect(TDW_Rect& rect) {
  return CDW_ControlScrollViewContent::GetClientRect(rect);
}

void CDW_KoltControlMyLibraryThumbnails::Invalidate() {
  if (control_ != nullptr) CDW_ControlScrollViewContent::Invalidate();
}

void CDW_KoltControlMyLibraryThumbnails::NotifyScrollInfoChanged() {
  if (control_ == nullptr) return;
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassScrollable, kEventScrollableInfoChanged, GetCurrentEventTime(), 0, &event) !=
      noErr)
    return;
  ControlRef view = control_;
  SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof view, &view);
  SendEventToEventTarget(event, GetControlEventTarget(view));
  ReleaseEvent(event);
}

void CDW_KoltControlMyLibraryThumbnails::GetContentSize(int& width, int& height) {
  width = geometry_.pageWidth;
  height = geometry_.contentHeight;
}

// Answers the size of the content, whatever the name suggests; the current vertical position is in
// scrollOffset_.
void CDW_KoltControlMyLibraryThumbnails::GetScrollOffset(int& width, int& height) { GetContentSize(width, height); }

void CDW_KoltControlMyLibraryThumbnails::OnScrolled(bool redraw) {
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  if (y != scrollOffset_) {
    scrollOffset_ = y;
    Layout(false, false);
    redraw = true;
  }
  if (redraw) Invalidate();
}

void CDW_KoltControlMyLibraryThumbnails::ScrollTo(int x, int y) {
  if (CDW_ControlScrollView* view = GetScrollView())
    view->SetScrollOrigin(x, y);
  else
    ScrollToOffset(y);
}

void CDW_KoltControlMyLibraryThumbnails::Draw(cairo_t* context) {
  if (context == nullptr || (!page_.IsValid() && !PictureDeferred())) return;
  int width = 0, height = 0;
  GetViewSize(width, height);
  const int cell = std::max(1, static_cast<int>(std::floor(geometry_.cell)));
  // The page begins at a whole row of cells, so just the remainder is shifted: at cell 100 and
  // offset 250 the page starts with the row at 200 and is drawn 50 higher. The minimum of 1 for
  // cell prevents a division by zero here.
  const int shift = std::max(scrollOffset_, 0) % cell;
  cairo_save(context);
  if (PictureDeferred()) {
    // The grey 600 x 600 page that has no bitmap yet.
    cairo_rectangle(context, 0, 0, width, height);
    cairo_clip(context);
    cairo_set_source_rgb(context, ((kGrey >> 16) & 0xFF) / 255.0, ((kGrey >> 8) & 0xFF) / 255.0, (kGrey & 0xFF) / 255.0);
    cairo_rectangle(context, 0, -shift, 600, 600);
  } else {
    cairo_set_source_surface(context, page_.GetSurface(), 0, -shift);
    cairo_rectangle(context, 0, 0, width, height);
  }
  cairo_fill(context);
  cairo_restore(context);
}

OSStatus CDW_KoltControlMyLibraryThumbnails::EventHandler(EventHandlerCallRef next, EventRef event, void* self) {
  (void)next;
  auto* grid = static_cast<CDW_KoltControlMyLibraryThumbnails*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      cairo_t* context = nullptr;
      if (GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context, nullptr,
                            &context) != noErr)
        return eventNotHandledErr;
      grid->drawContext_ = context;
      grid->Draw(context);
      // The context belongs to the event being handled, so it must not be kept after the draw.
      grid->drawContext_ = nullptr;
      return noErr;
    }
    case kEventControlClick: {
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
      if (button != 1) return noErr;
      UInt32 clicks = 1, modifiers = 0;
      GetEventParameter(event, kEventParamClickCount, typeUInt32, nullptr, sizeof clicks, nullptr, &clicks);
      if (GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                            &modifiers) != noErr)
        modifiers = GetCurrentKeyModifiers();
      int x = 0, y = 0;
      grid->GetMousePosition(x, y);
      // A press belongs to the view under the pointer: one that reaches the view with the pointer
      // elsewhere (the platform repeats the press that started a drag once the drop is over) is
      // not a click here.
      int width = 0, height = 0;
      grid->GetViewSize(width, height);
      if (x < 0 || y < 0 || x >= width || y >= height) return noErr;
      // Even counts are double clicks, so four quick clicks give two of them, and the third counts
      // as a new press.
      if (clicks % 2 == 0) {
        grid->DoubleClick();
      } else if (grid->MouseDown(x, y)) {
        grid->TrackClick(x, y, modifiers);
      }
      return noErr;
    }
    case kEventControlContextualMenuClick: {
      int x = 0, y = 0;
      grid->GetMousePosition(x, y);
      return grid->RightClick(x, y) ? noErr : eventNotHandledErr;
    }
    case kEventControlHit: {
      int x = 0, y = 0;
      grid->GetMousePosition(x, y);
      grid->OnHit(x, y, GetCurrentKeyModifiers());
      // The hit is passed on but reported as not handled, so other handlers can still receive it.
      return eventNotHandledErr;
    }
    default:
      return eventNotHandledErr;
  }
}

bool CDW_KoltControlMyLibraryThumbnails::MouseDown(int x, int y) {
  if (state_ == kStateBusy) return false;
  doubleClickSeen_ = false;
  lastPressedIndex_ = FindEntry(x, y, nullptr, nullptr, 0);
  return true;
}

void CDW_KoltControlMyLibraryThumbnails::ViewPointOfGlobal(const Point& global, int& x, int& y) {
  Rect bounds;
  GetScreenBounds(&bounds);
  x = global.h - bounds.left;
  y = global.v - bounds.top;
}

bool CDW_KoltControlMyLibraryThumbnails::TrackClick(int x, int y, std::uint32_t modifiers) {
  BeginPress(x, y, modifiers);
  const bool band = bandArmed_;
  // BeginPress decides what the press may become; with neither the pressed state nor an armed band
  // there is nothing to follow, and the release is handled at once.
  if (trackingState_ != kTrackPressed && !band) return MouseUp(x, y);
  int lastX = x, lastY = y;
  for (;;) {
    Point global;
    MouseTrackingResult result = kMouseTrackingMouseReleased;
    if (TrackMouseLocation(nullptr, &global, &result) != noErr) break;
    ViewPointOfGlobal(global, lastX, lastY);
    // A move with the button up means the release went elsewhere.
    if (result == kMouseTrackingMouseReleased || result == kMouseTrackingMouseMoved) break;
    if (PointerMoved(lastX, lastY)) {
      // The drag runs to its end inside this call. When none could be created, MouseUp is skipped,
      // which is why StartSelectionDrag sets the state back to idle itself.
      if (!StartSelectionDrag(lastX, lastY)) return false;
      return MouseUp(lastX, lastY);
    }
  }
  return MouseUp(lastX, lastY);
}

bool CDW_KoltControlMyLibraryThumbnails::StartSelectionDrag(int x, int y) {
  CDW_KoltFileEntrySelection* selection = GetSelection();
  DragRef drag = nullptr;
  if (NewDrag(&drag) != noErr || drag == nullptr) {
    trackingState_ = kTrackIdle;
    return false;
  }
  trackingState_ = kTrackDragging;
  dragList_.SetSelection(selection);
  // The record stands for dragList_ on the pasteboard: the registry is given the list, and the
  // record's bytes travel under a flavor meant for this program alone. It stays registered until
  // TrackDrag returns, which is after the drop.
  const TDW_KoltDragRecord record =
      TDW_KoltDragRegistry::Shared().Register(TDW_KoltDragRecord::kKindLibraryEntries, &dragList_);
  kolt::platform::Pasteboard* pasteboard = nullptr;
  if (GetDragPasteboard(drag, &pasteboard) == noErr && pasteboard != nullptr) {
    const auto bytes = record.ToBytes();
    pasteboard->PutItemFlavor(1, kKoltDragFlavor, bytes.data(), bytes.size(),
                              kolt::platform::kPasteboardFlavorSenderOnly);
  }
  // The picture: the selected cells as they are shown, cut to their bounds.
  CDW_DrawContext picture;
  // The picture is optional: if the bitmap cannot be made, the drag still runs without one.
  if (composition_.IsValid() &&
      picture.Create(composition_.GetWidth(), composition_.GetHeight(), CDW_DrawContext::kKindImage)) {
    picture.FillAll(kThumbGridWhite);
    TDW_Rect bounds;
    DrawSelectionImage(picture, bounds);
    if (bounds.Width() > 1) {
      picture.Flush();
      // Four bytes a pixel with no padding: bounds of 200 by 100 take 80000 bytes. Source rows are
      // stride bytes apart instead.
      std::vector<unsigned char> rgba(static_cast<std::size_t>(bounds.Width()) * bounds.Height() * 4);
      bool flipped = false;
      const unsigned char* pixels = picture.GetPixels(flipped);
      const int stride = picture.GetStride();
      for (int row = 0; row < bounds.Height() && pixels != nullptr; ++row)
        for (int col = 0; col < bounds.Width(); ++col) {
          const unsigned char* p = pixels + (bounds.top + row) * stride + (bounds.left + col) * 4;
          unsigned char* q = rgba.data() + (static_cast<std::size_t>(row) * bounds.Width() + col) * 4;
          // Bytes 0 and 2 change places, which turns blue-first pixels into the red-first order of
          // the drag image; alpha is set to 255, fully opaque.
          q[0] = p[2];
          q[1] = p[1];
          q[2] = p[0];
          q[3] = 255;
        }
      Point offset;
      // The offset runs from the pointer to the picture's corner: bounds.left 40 with the pointer
      // at 100 gives -60, so the picture begins 60 to the left of the pointer.
      offset.h = SInt16(bounds.left - x);
      offset.v = SInt16(bounds.top - y);
      SetDragImagePixels(drag, rgba.data(), bounds.Width(), bounds.Height(), offset);
    }
  }
  TrackDrag(drag, control_);
  TDW_KoltDragRegistry::Shared().Unregister(record);
  dragList_.SetSelection(nullptr);
  DisposeDrag(drag);
  return true;
}

void CDW_KoltControlMyLibraryThumbnails::DoubleClick() {
  doubleClickSeen_ = true;
  // The first click of the pair may have left the timer waiting; removing it keeps the
  // single-click action from running as well.
  if (clickTimer_ != nullptr) {
    RemoveEventLoopTimer(clickTimer_);
    clickTimer_ = nullptr;
  }
  clickTimerArmed_ = false;
  ++doubleClicks_;
}

void CDW_KoltControlMyLibraryThumbnails::ArmClickTimer() {
  if (clickTimerArmed_) return;
  if (InstallEventLoopTimer(GetMainEventLoop(), kThumbGridDoubleClickSeconds, 0, ClickTimerProc, this,
                            &clickTimer_) == noErr)
    clickTimerArmed_ = true;
}

void CDW_KoltControlMyLibraryThumbnails::ClickTimerProc(EventLoopTimerRef timer, void* self) {
  auto* grid = static_cast<CDW_KoltControlMyLibraryThumbnails*>(self);
  // The timer is removed and both fields are reset before OnClickTimer, so that method may arm a
  // new one.
  RemoveEventLoopTimer(timer);
  grid->clickTimer_ = nullptr;
  grid->clickTimerArmed_ = false;
  grid->OnClickTimer();
}

bool CDW_KoltControlMyLibraryThumbnails::RightClick(int x, int y) {
  CDW_KoltFileEntry* entry = GetEntryAt(FindEntry(x, y, nullptr, nullptr, 0));
  if (entry == nullptr) return false;
  ShowContextMenu(entry);
  return true;
}

void CDW_KoltControlMyLibraryThumbnails::MouseMoved(int x, int y, std::uint32_t modifiers) {
  (void)modifiers;
  if (trackingState_ == kTrackModified || trackingState_ == kTrackDragging || trackingState_ == kTrackRubberBand)
    return;
  if (trackingState_ == kTrackPressed &&
      (std::abs(x - pressX_) > kDragDistance || std::abs(y - pressY_) > kDragDistance))
    return;
  int left = 0, top = 0;
  const int index = FindEntry(x, y, &left, &top, 0);
  if (state_ == kStateExtrasOpen && IsHitInsideStrip()) {
    // A part of the open strip: its design's name in the information line, no magnifier.
    if (hoveredIndex_ >= 0 && hoveredEntry_ != nullptr) DrawHover(hoveredIndex_, hoverX_, hoverY_, kThumbGridHoverErase);
    // A null entry next to an index of 0 or more marks a hovered part. Later moves read this as
    // nothing to erase, since no picture was drawn for it.
    hoveredEntry_ = nullptr;
    if (index != hoveredIndex_) {
      // The design is read when the index differs from the last one, and unique_ptr frees it once
      // its name has been shown. A part that cannot be read leaves hoveredIndex_ at -1.
      std::unique_ptr<CDW_KoltObject> part(GetBundlePartObject(expandedBundleIndex_, index, true));
      if (pane_ != nullptr) pane_->InfoText().SetText(part ? part->GetName().GetText() : "", true);
      hoveredIndex_ = part ? index : -1;
    }
    Invalidate();
    return;
  }
  if (hoveredEntry_ == nullptr) hoveredIndex_ = -1;  // a part was hovered: nothing to erase
  CDW_KoltFileEntry* entry = GetEntryAt(index);
  ShowEntryInfo(entry);
  // The old picture is erased at the old hoverX_ and hoverY_, so this has to come before they are
  // overwritten.
  if (entry != hoveredEntry_ && hoveredIndex_ >= 0) DrawHover(hoveredIndex_, hoverX_, hoverY_, kThumbGridHoverErase);
  hoveredEntry_ = entry;
  hoveredIndex_ = entry != nullptr ? index : -1;
  if (entry != nullptr && !hoverSuspended_) {
    // DrawHover takes 10 off again, so a cell at 100 gives hoverX_ 104 and a picture starting at
    // 94.
    hoverX_ = left + 4;
    hoverY_ = top + 4;
    DrawHover(index, hoverX_, hoverY_, 0);
    if (hoverCounter_ <= 0) {
      hoverCounter_ = 1;
      if (hoverTimer_ == nullptr)
        InstallEventLoopTimer(GetMainEventLoop(), 0, kHoverInterval, HoverTimerProc, this, &hoverTimer_);
    }
  }
  Invalidate();
}

void CDW_KoltControlMyLibraryThumbnails::DrawHover(int index, int x, int y, std::uint32_t flags) {
  if (!page_.IsValid()) return;
  const int cell = std::max(1, static_cast<int>(std::floor(geometry_.cell)));
  const int s = std::max(scrollOffset_, 0);
  // Turns a content position into one on the page: at offset 250 and cell 100, y = 304 becomes 304
  // - 250 + 50 = 104.
  const int yy = y - s + (s % cell);
  const int left = x - 10, top = yy - 10;
  if (flags & kThumbGridHoverErase) {
    // composition_ uses the same coordinates as page_, so copying the square from it removes the
    // hover picture.
    composition_.BlitRect(left, top, left, top, kThumbGridHoverSize, kThumbGridHoverSize, page_);
    return;
  }
  if (flags & kThumbGridHoverPart) return;  // bundle parts are not shown by the base grid
  // The strip has tiles just for the rendered entries: with firstVisible_ 20, index 23 is tile 3,
  // and an index outside the strip draws nothing.
  const int tile = index - std::max(firstVisible_, 0);
  if (tile < 0 || tile >= renderedCount_) return;
  Strip().BlitRect(left, top, kTile * tile + 2, 2, kThumbGridHoverSize, kThumbGridHoverSize, page_);
  page_.MarkDirtyRect(TDW_Rect{left, top, left + kThumbGridHoverSize, top + kThumbGridHoverSize});
  // The tile has just covered this part of the page, so a selected entry gets its grey tint again
  // on top.
  if (IsSelected(index))
    page_.FillRectAlpha(TDW_Rect{left, top, left + kThumbGridHoverSize, top + kThumbGridHoverSize}, kSelectionGrey,
                        kSelectionAlpha);
}

void CDW_KoltControlMyLibraryThumbnails::HoverTimerProc(EventLoopTimerRef timer, void* self) {
  (void)timer;
  static_cast<CDW_KoltControlMyLibraryThumbnails*>(self)->OnHoverTimer();
}

void CDW_KoltControlMyLibraryThumbnails::OnHoverTimer() {
  if (hoverSuspended_) return;
  Point mouse;
  GetGlobalMouse(&mouse);
  Rect bounds;
  const bool inWindow = window_ != nullptr && GetWindowBounds(window_, kWindowStructureRgn, &bounds) == noErr &&
                        mouse.h >= bounds.left && mouse.h < bounds.right && mouse.v >= bounds.top &&
                        mouse.v < bounds.bottom;
  // The counter stands at 1 while a hover is shown. With the pointer inside the window it stays
  // there; the first tick outside, or without a window, takes it to 0 and ends the hover below.
  if (!inWindow) --hoverCounter_;
  if (hoverCounter_ > 0) return;
  if (hoverTimer_ != nullptr) {
    RemoveEventLoopTimer(hoverTimer_);
    hoverTimer_ = nullptr;
  }
  hoverCounter_ = 0;
  if (hoveredIndex_ >= 0) DrawHover(hoveredIndex_, hoverX_, hoverY_, kThumbGridHoverErase);
  hoveredIndex_ = -1;
  hoveredEntry_ = nullptr;
  Invalidate();
}

void CDW_KoltControlMyLibraryThumbScrollView::SetGrid(CDW_KoltControlMyLibraryThumbnails* grid) {
  grid_ = grid;
  // The link goes both ways, so ScrollTo in the grid can move this view.
  if (grid != nullptr) grid->SetScrollView(this);
}
