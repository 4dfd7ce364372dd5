/*
 * Draws a scrolling list of pens and lets a click choose one. Paint renders the visible rows into
 * offscreen_, and the draw event copies that picture to the screen, so a change shows only after
 * Paint and then Invalidate. The vertical scroll origin counts rows, not pixels, and Paint,
 * OnPress and GetScrollOffset share that unit. The set and the selected pen are borrowed pointers
 * and must outlive their use here.
 */
#include "engrave/ui/CDW_KoltControlPenColors.h"

#include <algorithm>

#include "document/TDW_Pen.h"
#include "draw/TDW_Font.h"
#include "engrave/pens/TDW_PenSet.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/ControlCreation.h"

namespace {

constexpr std::uint32_t kPenColorsWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kPenColorsBlack = 0xFF000000u;
constexpr int kPenColorsTextX = 32;
constexpr int kPenColorsBaseline = 17;
constexpr int kPenColorsFontSize = 10;

}  // namespace

CDW_KoltControlPenColors::~CDW_KoltControlPenColors() { RemoveHandler(); }

void CDW_KoltControlPenColors::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlPenColors::DestroyControl() {
  RemoveHandler();
  return CDW_ControlScrollViewContent::DestroyControl();
}

bool CDW_KoltControlPenColors::OnAttached() {
  // Attaching again would otherwise leave the earlier handlers installed beside the new ones.
  RemoveHandler();
  if (!CDW_ControlScrollViewContent::OnAttached()) return false;
  if (GetScrollView()) {
    GetScrollView()->SetLineSize(1, kRowHeight);
    GetScrollView()->SetScrollOrigin(0, 0);
  }
  TDW_Rect client;
  GetClientRect(client);
  offscreen_.Create(client.Width(), client.Height(), CDW_DrawContext::kKindImage);
  // Painted before the handlers exist, so the first draw event finds a finished picture in the
  // offscreen.
  Paint();
  if (!InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_)) return false;
  RefreshScrollInfo();
  return true;
}

OSStatus CDW_KoltControlPenColors::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* list = static_cast<CDW_KoltControlPenColors*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      cairo_t* context = DrawEventContext(event);
      return context && PaintOffscreen(context, list->offscreen_) ? noErr : eventNotHandledErr;
    }
    case kEventControlClick: {
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
      int x = 0, y = 0;
      list->GetMousePosition(x, y);
      list->OnPress(x, y, button);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

void CDW_KoltControlPenColors::ShowSet(TDW_PenSet* set, TDW_Pen* selected) {
  set_ = set;
  selected_ = selected;
  // Paint comes before RefreshScrollInfo because it also sets contentWidth_, which GetScrollOffset
  // reports.
  Paint();
  RefreshScrollInfo();
  Invalidate();
}

void CDW_KoltControlPenColors::Refresh(bool notify) {
  Paint();
  if (notify) RefreshScrollInfo();
  Invalidate();
}

int CDW_KoltControlPenColors::GetFirstRow() {
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  return std::max(0, y);
}

void CDW_KoltControlPenColors::OnPress(int x, int y, int button) {
  (void)x;
  // A negative y is refused because integer division cuts towards zero: -5 / 24 is 0 and would
  // pick the first visible row.
  if (button != 1 || !set_ || y < 0) return;
  // With row 3 on top, a press at y = 50 gives 50 / 24 + 3 = row 5.
  const int row = y / kRowHeight + GetFirstRow();
  TDW_Pen* pen = set_->GetPen(row);
  if (!pen) return;
  selected_ = pen;
  Paint();
  Invalidate();
}

void CDW_KoltControlPenColors::GetScrollOffset(int& width, int& height) {
  width = contentWidth_;
  height = set_ ? set_->PenCount() : 0;
}

void CDW_KoltControlPenColors::OnScrolled(bool redraw) {
  Paint();
  if (redraw) Invalidate();
}

void CDW_KoltControlPenColors::RefreshScrollInfo() {
  CDW_ControlScrollView* view = GetScrollView();
  if (!view || view->GetContent() != this) return;
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  view->ScrollToPosition(x, y);
}

void CDW_KoltControlPenColors::Paint() {
  if (!offscreen_.IsValid()) return;
  offscreen_.FillAll(kPenColorsWhite);
  if (!set_) return;
  const int first = GetFirstRow();
  // Scrolled past the end, for example after a switch to a shorter set: the list stays white and
  // contentWidth_ keeps its last value.
  if (first >= set_->PenCount()) return;
  TDW_Rect client;
  GetClientRect(client);
  contentWidth_ = client.Width();
  const int height = offscreen_.GetHeight();
  TDW_Font font;
  font.SetSize(kPenColorsFontSize);
  offscreen_.SetFont(font);
  TDW_Rect row{0, 0, contentWidth_, kRowHeight};
  TDW_Rect swatch{4, 4, 20, 20};
  for (int index = first; index < set_->PenCount() && row.top < height; ++index) {
    const TDW_Pen* pen = set_->GetPen(index);
    // Compared by id, so the highlight does not depend on selected_ being the same object as the
    // pen in the set.
    if (selected_ && pen->id == selected_->id) offscreen_.FillRect(row, kSelectedRowColor);
    offscreen_.FrameRect(row, kRowFrameColor);
    // The upper byte is forced to opaque: a stored 0x000000FF is painted as 0xFF0000FF, plain red.
    offscreen_.FillRect(swatch, 0xFF000000u | (pen->color & 0x00FFFFFFu));
    offscreen_.SetColor(kPenColorsBlack);
    offscreen_.DrawText(pen->name, kPenColorsTextX, row.top + kPenColorsBaseline);
    row.top += kRowHeight;
    row.bottom += kRowHeight;
    swatch.top += kRowHeight;
    swatch.bottom += kRowHeight;
  }
}
