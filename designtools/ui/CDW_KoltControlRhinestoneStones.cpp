/*
 * Lays the stones of catalogue 0 out in square cells on an offscreen image and turns clicks back
 * into stones by the same grid. FitToControl keeps the stored size, the columns and the image in
 * step with the control; drawing, rendering and hit testing each call it first, so they share one
 * layout. A click runs from HandleEvent through ChooseAt and CellIndexAt to SelectStone, which
 * renders again and invalidates. The chosen stone is held as a bare pointer that Render reads, so
 * it has to stay alive while chosen.
 */
#include "designtools/ui/CDW_KoltControlRhinestoneStones.h"

#include <algorithm>

#include "designtools/TDW_StoneCatalogue.h"
#include "framework/ControlCreation.h"

CDW_KoltControlRhinestoneStones::~CDW_KoltControlRhinestoneStones() { RemoveHandler(); }

void CDW_KoltControlRhinestoneStones::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlRhinestoneStones::DestroyControl() {
  RemoveHandler();
  return CDW_ControlScrollViewContent::DestroyControl();
}

bool CDW_KoltControlRhinestoneStones::OnAttached() {
  RemoveHandler();
  if (!CDW_ControlScrollViewContent::OnAttached()) return false;
  // Render takes the control's size and makes the offscreen image.
  width_ = height_ = 0;
  // With the stored size at 0 a non-empty client area counts as changed, which forces a new image
  // even at the old size.
  Render();
  if (!InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_)) return false;
  RefreshScrollInfo();
  return true;
}

OSStatus CDW_KoltControlRhinestoneStones::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* stones = static_cast<CDW_KoltControlRhinestoneStones*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      // Laid out anew since the last rendering: the cells follow the new width.
      if (stones->FitToControl()) stones->Render();
      CGContextRef context = DrawEventContext(event);
      return context != nullptr && PaintOffscreen(context, stones->surface_) ? noErr : eventNotHandledErr;
    }
    case kEventControlClick: {
      // Stays 1, the primary button, if the event carries no button; clicks of other buttons are
      // taken but do nothing.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
      if (button != 1) return noErr;
      double x = 0, y = 0;
      stones->GetMousePosition(x, y);
      stones->ChooseAt(static_cast<int>(x), static_cast<int>(y));
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

void CDW_KoltControlRhinestoneStones::GetScrollOffset(int& width, int& height) {
  width = width_;
  height = kContentHeight;
}

// The image does not depend on the scroll origin, so a scroll needs no new rendering.
void CDW_KoltControlRhinestoneStones::OnScrolled(bool redraw) {
  if (redraw) CDW_ControlScrollViewContent::Invalidate();
}

void CDW_KoltControlRhinestoneStones::RefreshScrollInfo() {
  CDW_ControlScrollView* view = GetScrollView();
  if (view == nullptr || view->GetContent() != this) return;
  // Scrolling to where it stands makes the scroll view ask for the sizes again.
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  view->ScrollToPosition(x, y);
}

bool CDW_KoltControlRhinestoneStones::FitToControl() {
  TDW_Rect client;
  GetClientRect(client);
  if (client.Width() <= 0 || client.Height() <= 0 || (client.Width() == width_ && client.Height() == height_))
    return false;
  width_ = client.Width();
  height_ = client.Height();
  columns_ = width_ / kCellSize;
  surface_.Release();
  surface_.Create(width_, height_, CDW_DrawContext::kKindWindow);
  return true;
}

void CDW_KoltControlRhinestoneStones::Render() {
  FitToControl();
  if (!surface_.IsValid()) return;
  surface_.FillAll(kWhite);
  gridHeight_ = 0;
  const TDW_StoneCatalogue* catalogue = FindStoneCatalogue(0);
  if (catalogue == nullptr) return;
  const int count = catalogue->GetStoneCount();
  // Rounded up: 400 pixels make 10 columns, and 23 stones then need 2 full rows and a third for
  // the last 3, a grid 120 high. A control narrower than one cell has 0 columns, which must not
  // reach the divisions.
  const int rows = columns_ > 0 ? count / columns_ + (count % columns_ != 0 ? 1 : 0) : 0;
  gridHeight_ = rows * kCellSize;
  for (int index = 0; columns_ > 0 && index < count; ++index) {
    const int left = (index % columns_) * kCellSize, top = (index / columns_) * kCellSize;
    // Rows run downwards, so the stones after this one lie below the image too; gridHeight_ still
    // counts them.
    if (top >= height_) break;
    const TDW_Rect cell{left, top, left + kCellSize, top + kCellSize};
    const TDW_Stone* stone = catalogue->GetStone(index);
    DrawStone(stone, surface_, cell);
    // Compared by the stone's shape, as two entries of one shape are one stone.
    if (chosen_ != nullptr && stone != nullptr && stone->GetObject() == chosen_->GetObject())
      surface_.FrameRect(cell, kChosenFrame);
  }
}

void CDW_KoltControlRhinestoneStones::SelectStone(const TDW_Stone* stone, bool redraw) {
  if (stone == nullptr) {
    const TDW_StoneCatalogue* catalogue = FindStoneCatalogue(0);
    stone = catalogue != nullptr ? catalogue->GetStone(0) : nullptr;
  }
  chosen_ = stone;
  if (!redraw) return;
  Render();
  CDW_ControlScrollViewContent::Invalidate();
}

int CDW_KoltControlRhinestoneStones::CellIndexAt(int x, int y) {
  // The control may have been laid out again since the last rendering.
  FitToControl();
  // Negative points are refused before the division, which would round -5 / 40 to 0 and hit the
  // first column. The strip right of the last full column is no cell: at width 410, x 405 gives
  // column 10, while the columns end at 9.
  if (x < 0 || y < 0 || columns_ <= 0 || x / kCellSize >= columns_) return -1;
  // With 10 columns the point (85, 45) is column 2 of row 1, index 12.
  const int index = x / kCellSize + (y / kCellSize) * columns_;
  const TDW_StoneCatalogue* catalogue = FindStoneCatalogue(0);
  return catalogue != nullptr && catalogue->GetStone(index) != nullptr ? index : -1;
}

bool CDW_KoltControlRhinestoneStones::ChooseAt(int x, int y) {
  const int index = CellIndexAt(x, y);
  if (index < 0) return false;
  // An index of 0 or more means CellIndexAt has just found both catalogue and stone, so neither is
  // null here.
  SelectStone(FindStoneCatalogue(0)->GetStone(index), true);
  return true;
}
