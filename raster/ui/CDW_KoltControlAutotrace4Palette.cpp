/*
 * Draws a palette as a grid of colour cells and turns clicks into changes of the per-colour trace
 * flags. Render reads the dialog's prepared palette and flags into an off-screen surface, and the
 * draw event just copies that surface to the window. A change therefore becomes visible in two
 * steps, Render and then the base class's Invalidate. Render also settles columns_ and rows_, on
 * which scrolling and hit testing depend. The vertical scroll origin counts rows, not pixels.
 */
#include "raster/ui/CDW_KoltControlAutotrace4Palette.h"

#include <algorithm>

#include "framework/CDW_ControlScrollView.h"
#include "framework/ControlCreation.h"
#include "raster/filters/TDW_PaletteColorList.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/ui/CDW_KoltAutotrace4Dialog.h"

namespace {
constexpr std::uint32_t kTrace4PaletteWhite = 0xFFFFFFFFu;
}  // namespace

CDW_KoltControlAutotrace4Palette::~CDW_KoltControlAutotrace4Palette() { RemoveHandler(); }

// Attaching, destroying and the destructor all come here, so it can run with nothing installed or
// more than once.
void CDW_KoltControlAutotrace4Palette::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

// The handlers carry this object's pointer, so they go before the base class destroys the control.
bool CDW_KoltControlAutotrace4Palette::DestroyControl() {
  RemoveHandler();
  return CDW_ControlScrollViewContent::DestroyControl();
}

// The order matters: the surface is rendered before the handlers go in, so the first draw event
// finds a picture, and the scroll refresh comes last because it needs the row count from Render.
// The result is false if the base attach or the handler installation fails.
bool CDW_KoltControlAutotrace4Palette::OnAttached() {
  RemoveHandler();
  if (!CDW_ControlScrollViewContent::OnAttached()) return false;
  if (GetScrollView()) GetScrollView()->SetLineSize(1, kCellSize);
  TDW_Rect client;
  GetClientRect(client);
  viewWidth_ = client.Width();
  viewHeight_ = client.Height();
  // A control narrower than a cell still shows one column.
  columns_ = std::max(1, viewWidth_ / kCellSize);
  surface_.Release();
  // Clamped to 1 x 1 for a control attached without a size; Render replaces the surface once the
  // client area has one.
  surface_.Create(std::max(1, viewWidth_), std::max(1, viewHeight_), CDW_DrawContext::kKindWindow);
  Render();
  if (!InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_)) return false;
  RefreshScrollInfo();
  return true;
}

OSStatus CDW_KoltControlAutotrace4Palette::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* palette = static_cast<CDW_KoltControlAutotrace4Palette*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      cairo_t* context = DrawEventContext(event);
      if (!context || !palette->surface_.IsValid()) return eventNotHandledErr;
      // Pending drawing must have reached the surface before cairo reads it as a source.
      palette->surface_.Flush();
      cairo_save(context);
      cairo_set_source_surface(context, palette->surface_.GetSurface(), 0, 0);
      cairo_rectangle(context, 0, 0, palette->viewWidth_, palette->viewHeight_);
      cairo_fill(context);
      cairo_restore(context);
      return noErr;
    }
    case kEventControlClick: {
      // Stays 1, a primary click, when the event brings no button. Other buttons are swallowed
      // without effect.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr,
                        &button);
      if (button != 1) return noErr;
      double x = 0, y = 0;
      palette->GetMousePosition(x, y);
      palette->ToggleColorAt(int(x), int(y));
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

int CDW_KoltControlAutotrace4Palette::PaletteSize() const {
  if (!dialog_) return 0;
  const TDW_PaletteColorList* list = dialog_->GetPreparedBitmap().GetPalette();
  return list ? int(list->size()) : 0;
}

int CDW_KoltControlAutotrace4Palette::OriginRow() {
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  return std::max(0, y);
}

void CDW_KoltControlAutotrace4Palette::GetScrollOffset(int& width, int& height) {
  width = viewWidth_;
  height = rows_;
}

void CDW_KoltControlAutotrace4Palette::ScrollTo(int x, int y) {
  if (GetScrollView()) GetScrollView()->ScrollToPosition(x, y);
  Render();
  // Calls the base class directly, because this class's own Invalidate would render a second time.
  CDW_ControlScrollViewContent::Invalidate();
}

void CDW_KoltControlAutotrace4Palette::OnScrolled(bool redraw) {
  Render();
  if (redraw) CDW_ControlScrollViewContent::Invalidate();
}

void CDW_KoltControlAutotrace4Palette::RefreshScrollInfo() {
  CDW_ControlScrollView* view = GetScrollView();
  if (!view || view->GetContent() != this) return;
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  view->ScrollToPosition(x, y);
}

void CDW_KoltControlAutotrace4Palette::Invalidate() {
  Render();
  CDW_ControlScrollViewContent::Invalidate();
}

void CDW_KoltControlAutotrace4Palette::Refresh() {
  // Rendering first brings rows_ up to date, so GetScrollOffset can answer with the new palette's
  // row count when the view scrolls back to the top.
  Render();
  if (GetScrollView() && GetScrollView()->GetContent() == this) GetScrollView()->ScrollToPosition(0, 0);
  CDW_ControlScrollViewContent::Invalidate();
}

void CDW_KoltControlAutotrace4Palette::Render() {
  const int originRow = OriginRow();
  TDW_Rect client;
  GetClientRect(client);
  // An empty client area keeps the old surface and size.
  if (client.Width() > 0 && client.Height() > 0 &&
      (client.Width() != viewWidth_ || client.Height() != viewHeight_)) {
    viewWidth_ = client.Width();
    viewHeight_ = client.Height();
    surface_.Release();
    surface_.Create(viewWidth_, viewHeight_, CDW_DrawContext::kKindWindow);
  }
  columns_ = std::max(1, viewWidth_ / kCellSize);
  if (!surface_.IsValid()) return;
  surface_.FillAll(kTrace4PaletteWhite);
  const TDW_PaletteColorList* list = dialog_ ? dialog_->GetPreparedBitmap().GetPalette() : nullptr;
  if (!list) return;
  const int count = int(list->size());
  // Rounds up for a partly filled last row: a view 400 pixels wide has 400 / 32 = 12 columns, so
  // 30 colours take 2 full rows and one of 6.
  rows_ = count / columns_ + (count % columns_ != 0 ? 1 : 0);
  const std::uint8_t* flags = dialog_->GetTraceParams().paletteSelection;
  // The first colour of the top visible row: index 12 with 12 columns and one row scrolled away. A
  // row cut off by the bottom edge is still drawn, as the loop tests only the cell's top.
  int index = columns_ * originRow;
  for (int y = 0; index < count && y < surface_.GetHeight(); y += kCellSize) {
    for (int column = 0; column < columns_ && index < count; ++column, ++index) {
      const TDW_PaletteColor* record = GetImagePaletteColor(*list, index);
      if (!record) continue;
      const int left = column * kCellSize, top = y, right = left + kCellSize, bottom = top + kCellSize;
      surface_.FillRect(TDW_Rect{left, top, right, bottom}, GetPaletteColorValue(*record));
      // Flags are read for the first 256 indices only; a colour beyond them is drawn unstruck, and
      // ToggleColorAt refuses it.
      if (index < 256 && flags[index] == 0) {
        surface_.SetLineWidth(1.0);
        surface_.SetColor(kTrace4PaletteWhite);
        surface_.MoveTo(left - 2, top - 2);
        surface_.LineTo(right - 2, bottom - 2);
        surface_.Stroke();
        surface_.SetColor(kStrikeColor);
        surface_.MoveTo(left, top);
        surface_.LineTo(right, bottom);
        surface_.Stroke();
      }
      surface_.DrawSunkenFrame(TDW_Rect{left, top, right, bottom});
    }
  }
}

int CDW_KoltControlAutotrace4Palette::CellIndexAt(int x, int y, int originRow) const {
  // The strip right of the last column and anything left of or above the control is no cell.
  if (x < 0 || y < 0 || x / kCellSize >= columns_) return -1;
  // With 12 columns and one row scrolled away, the point (70, 40) lies in column 2 of the second
  // visible row: (1 + 1) * 12 + 2 = 26.
  const int index = (originRow + y / kCellSize) * columns_ + x / kCellSize;
  const TDW_PaletteColorList* list = dialog_ ? dialog_->GetPreparedBitmap().GetPalette() : nullptr;
  // The last row may be partly filled, so a grid position counts as a cell only if the palette has
  // a record for it.
  if (!list || index < 0 || !GetImagePaletteColor(*list, index)) return -1;
  return index;
}

bool CDW_KoltControlAutotrace4Palette::ToggleColorAt(int x, int y) {
  const int index = CellIndexAt(x, y, OriginRow());
  if (index < 0 || index >= 256) return false;
  // dialog_ needs no check here, since CellIndexAt gives -1 without a dialog.
  std::uint8_t& flag = dialog_->GetTraceParams().paletteSelection[index];
  flag = flag == 0 ? 1 : 0;
  Render();
  CDW_ControlScrollViewContent::Invalidate();
  return true;
}
