// The font preview grid.
#include "text/ui/CDW_KoltControlFontPreview.h"

#include <algorithm>
#include <cmath>

#include "document/ObjectDrawing.h"
#include "draw/TDW_Font.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/ControlCreation.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/ui/CDW_KoltFontPreviewDialog.h"

namespace {
constexpr std::uint32_t kFontPreviewWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kFontPreviewBlack = 0xFF000000u;
constexpr int kFontPreviewNarrowCell = 149;  // cells up to this wide sit in 166-wide columns
// The pitch is the distance between the left edges of neighbouring cells, gap included.
constexpr int kFontPreviewColumnPitch = 166;
constexpr int kFontPreviewNameHeight = 14;
constexpr int kFontPreviewInset = 4;
}  // namespace

// The three pointers are only stored, and the destructor does not delete them. The manager and the
// dialog may be null: the grid is then empty, or no button is updated.
CDW_KoltControlFontPreview::CDW_KoltControlFontPreview(CDW_KoltFontManager* manager, const TDW_DigiKeyStore* context,
                                                       CDW_KoltFontPreviewDialog* dialog)
    : manager_(manager), context_(context), dialog_(dialog) {}

CDW_KoltControlFontPreview::~CDW_KoltControlFontPreview() { RemoveHandler(); }

// Reached from attaching, destroying and the destructor, so it can run more than once for the same
// control.
void CDW_KoltControlFontPreview::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlFontPreview::DestroyControl() {
  // The handlers hold a pointer to this object, so they go before the control is torn down.
  RemoveHandler();
  return CDW_ControlScrollViewContent::DestroyControl();
}

int CDW_KoltControlFontPreview::FontCount() const {
  return manager_ != nullptr ? manager_->GetFontCount(CDW_KoltFontManager::kListAll) : 0;
}

int CDW_KoltControlFontPreview::GetCellWidth() const {
  // The fraction is cut, and the floor of 1 keeps a tiny scale from producing an empty cell.
  return std::max(1, static_cast<int>(sampleWidth_ * scale_));
}

int CDW_KoltControlFontPreview::GetCellHeight() const {
  return std::max(1, static_cast<int>(sampleHeight_ * scale_));
}

const CDW_KoltObject* CDW_KoltControlFontPreview::GetClone(int index) const {
  if (index < 0 || index >= GetCloneSlots()) return nullptr;
  return clones_[static_cast<std::size_t>(index)].get();
}

// The view size is stored as given, while the surface is at least 1 by 1. Render compares the
// stored size with the client area to notice a resize.
void CDW_KoltControlFontPreview::ResizeOffscreen(int width, int height) {
  viewWidth_ = width;
  viewHeight_ = height;
  offscreen_.Release();
  offscreen_.Create(std::max(1, width), std::max(1, height), CDW_DrawContext::kKindWindow);
}

// Sets up the picture, the slots and the handlers, in that order, so the first draw event already
// finds a rendered surface. Handlers from an earlier attachment are removed first.
bool CDW_KoltControlFontPreview::OnAttached() {
  RemoveHandler();
  if (!CDW_ControlScrollViewContent::OnAttached()) return false;
  TDW_Rect client;
  GetClientRect(client);
  // A provisional value; Render works out the real column count from the cell size.
  columns_ = std::max(1, client.Width() / 40);
  ResizeOffscreen(client.Width(), client.Height());
  clones_.clear();
  // One slot per font, so a slot's index is the font's index in the full list.
  clones_.resize(static_cast<std::size_t>(FontCount()));
  Render(false);
  if (!InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_)) return false;
  RefreshScrollInfo();
  // Scrolls to the top only if the view is showing this control and not some other content.
  if (GetScrollView() != nullptr && GetScrollView()->GetContent() == this) GetScrollView()->ScrollToPosition(0, 0);
  return true;
}

// Drawing merely copies the offscreen surface; nothing is rendered during a draw event, so each
// change must call Render before it invalidates. Clicks go to ToggleSelectionAt.
OSStatus CDW_KoltControlFontPreview::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* preview = static_cast<CDW_KoltControlFontPreview*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      cairo_t* context = DrawEventContext(event);
      if (context == nullptr || !preview->offscreen_.IsValid()) return eventNotHandledErr;
      // Pending drawing has to reach the surface before cairo reads from it.
      preview->offscreen_.Flush();
      cairo_save(context);
      cairo_set_source_surface(context, preview->offscreen_.GetSurface(), 0, 0);
      cairo_rectangle(context, 0, 0, preview->viewWidth_, preview->viewHeight_);
      cairo_fill(context);
      cairo_restore(context);
      return noErr;
    }
    case kEventControlClick: {
      // Stays 1 if the event carries no button parameter, so such a click counts as the primary
      // button.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
      // Other buttons are reported as handled and do nothing.
      if (button != 1) return noErr;
      int x = 0, y = 0;
      preview->GetMousePosition(x, y);
      preview->ToggleSelectionAt(x, y);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

int CDW_KoltControlFontPreview::ScrollY() {
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  return std::max(0, y);
}

// Reports the extent of the content, not a position. The width is that of the view, and the height
// is the one computed by the last Render.
void CDW_KoltControlFontPreview::GetScrollOffset(int& width, int& height) {
  width = viewWidth_;
  height = contentHeight_;
}

void CDW_KoltControlFontPreview::ScrollTo(int x, int y) {
  // Scrolling comes first because Render reads the scroll position to decide which rows to draw.
  if (GetScrollView() != nullptr) GetScrollView()->ScrollToPosition(x, y);
  Render(false);
  CDW_ControlScrollViewContent::Invalidate();
}

void CDW_KoltControlFontPreview::OnScrolled(bool redraw) {
  Render(false);
  if (redraw) CDW_ControlScrollViewContent::Invalidate();
}

void CDW_KoltControlFontPreview::RefreshScrollInfo() {
  CDW_ControlScrollView* view = GetScrollView();
  if (view == nullptr || view->GetContent() != this) return;
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  // Requests the position the view already has, so the visible place is meant to stay the same.
  view->ScrollToPosition(x, y);
}

// Fills the slot of one font with a copy of the sample set in that font. A filled slot is left
// alone, so repeated calls cost little.
void CDW_KoltControlFontPreview::Prepare(int fontIndex) {
  if (sample_ == nullptr || fontIndex < 0 || fontIndex >= GetCloneSlots()) return;
  if (clones_[static_cast<std::size_t>(fontIndex)] != nullptr) return;
  // No null test is needed for the manager: the slots are sized by FontCount, which is 0 without
  // one, so the range test above has already returned.
  CDW_KoltFont* font = manager_->GetFontAt(fontIndex, CDW_KoltFontManager::kListAll);
  if (font == nullptr) return;
  std::unique_ptr<CDW_KoltObject> copy(sample_->Clone(kCloneGeometry, 0xffff));
  auto* text = dynamic_cast<CDW_KoltObjectGroupText*>(copy.get());
  // On this return the unique pointer frees the copy, and the slot stays empty.
  if (text == nullptr) return;
  text->SetFont(font, context_, true);
  text->SetFillColor(0);
  text->SetStrokeColor(0);
  clones_[static_cast<std::size_t>(fontIndex)] = std::move(copy);
}

// The sample is kept as a plain pointer and cloned again later, whenever Render meets an empty
// slot, so it must outlive its use here or be replaced through this method.
void CDW_KoltControlFontPreview::SetSampleObject(CDW_KoltObjectGroupText* object) {
  // Existing copies were made from the previous sample and would show the wrong text.
  clones_.clear();
  selection_.clear();
  sample_ = object;
  selectedOnly_ = false;
  if (object != nullptr) {
    double w = 0, h = 0;
    // The size is scaled by 96 and cut to whole pixels: 1.5 gives 144, while 0.005 gives 0.48,
    // which is cut to 0 and raised to 1.
    object->GetSize(w, h);
    // A sample narrower or lower than a pixel still takes one: the grid divides by its size.
    sampleWidth_ = std::max(1, static_cast<int>(w * 96));
    sampleHeight_ = std::max(1, static_cast<int>(h * 96));
    clones_.resize(static_cast<std::size_t>(FontCount()));
    const int first = std::min(kPrepareBatch, FontCount());
    // Only the first batch is copied at once; Render prepares the others as their cells come into
    // view.
    for (int i = 0; i < first; ++i) Prepare(i);
  } else {
    sampleWidth_ = sampleHeight_ = 100;
    clones_.resize(static_cast<std::size_t>(FontCount()));
  }
  Render(false);
}

void CDW_KoltControlFontPreview::SetScale(double scale) {
  if (scale == scale_ && !std::isnan(scale)) return;
  // Zero, negative and non-finite scales fall back to 1.
  scale_ = std::isfinite(scale) && scale > 0 ? scale : 1.0;
  Render(false);
  CDW_ControlScrollViewContent::Invalidate();
}

void CDW_KoltControlFontPreview::ClearSelection() {
  selection_.clear();
  if (!selectedOnly_) {
    // Only the frame colours change, so the samples need not be drawn again.
    Render(true);
    CDW_ControlScrollViewContent::Invalidate();
  } else {
    // Here only the mode is switched off; the full grid comes with the next rendering.
    selectedOnly_ = false;
  }
}

// Gives a font only when exactly one is selected and its index still lies within the list;
// otherwise the index is -1 and the result null.
CDW_KoltFont* CDW_KoltControlFontPreview::GetSingleSelection(int& index) {
  index = -1;
  if (selection_.size() != 1 || manager_ == nullptr) return nullptr;
  if (selection_[0] < 0 || selection_[0] >= FontCount()) return nullptr;
  index = selection_[0];
  return manager_->GetFontAt(index, CDW_KoltFontManager::kListAll);
}

// Lays out the grid and draws the rows in view onto the offscreen surface. With framesOnly the
// background and samples already there are kept, and just the frames and names are drawn over
// them. It also leaves the margin, gap, column count and content height that CellAt and
// GetScrollOffset rely on.
void CDW_KoltControlFontPreview::Render(bool framesOnly) {
  TDW_Rect client;
  GetClientRect(client);
  if (client.Width() > 0 && client.Height() > 0 && (client.Width() != viewWidth_ || client.Height() != viewHeight_)) {
    columns_ = std::max(1, client.Width() / sampleWidth_);
    ResizeOffscreen(client.Width(), client.Height());
  }
  if (!offscreen_.IsValid()) return;
  if (!framesOnly) offscreen_.FillAll(kBackground);

  const int w = GetCellWidth(), h = GetCellHeight();
  leftMargin_ = 10;
  columnGap_ = 16;
  if (w <= kFontPreviewNarrowCell) {
    // Narrow cells share a fixed pitch, and the right edge of the first one stays at 110. A width
    // of 100 gives gap 66 and margin 10; a width of 60 gives gap 106 and margin 50.
    columnGap_ = kFontPreviewColumnPitch - w;
    leftMargin_ = 110 - w;
  }
  const int pitch = w + columnGap_;
  const int rowPitch = h + kLabelHeight;
  // In a view 700 wide with cells of 100 this is (700 - 10) / 166 = 4 columns.
  columns_ = std::max(1, (viewWidth_ - leftMargin_) / pitch);
  int visibleRows = (viewHeight_ - kTopMargin) / rowPitch;
  const int count = selectedOnly_ ? static_cast<int>(selection_.size()) : FontCount();
  // Rounded up by the remainder test: 10 fonts in 4 columns give 2 full rows and a third for the
  // last 2.
  int rowsNeeded = count / columns_;
  if (count % columns_ != 0) {
    ++rowsNeeded;
    ++visibleRows;
  }
  contentHeight_ = rowsNeeded * rowPitch + kTopMargin;

  TDW_Font nameFont;
  nameFont.SetSize(10);
  offscreen_.SetFont(nameFont);

  const int y = ScrollY();
  // Starts at the first row that is at least partly visible. With a row pitch of 120, 4 columns
  // and a scroll position of 350, row 2 comes first, so position is 8 and the grid is moved up by
  // the remaining 110.
  int position = columns_ * (y / rowPitch);
  const int shift = y % rowPitch;
  int top = kTopMargin - shift;
  // Two more rows than computed are allowed for, since scrolling can cut a row at the top and at
  // the bottom; the position test stops the loop at the last font.
  for (int row = 0; row < visibleRows + 2 && position < count; ++row, top += rowPitch) {
    int left = leftMargin_;
    for (int column = 0; column < columns_ && position < count; ++column, ++position, left += pitch) {
      const TDW_Rect cell{left, top, left + w, top + h};
      const TDW_Rect name{left, top + h, left + w, top + h + kFontPreviewNameHeight};
      int fontIndex = position;
      bool selected = false;
      if (selectedOnly_) {
        // In this mode a position counts within the selection and has to be translated to a font
        // index; in the full grid the two are the same.
        fontIndex = selection_[static_cast<std::size_t>(position)];
        selected = true;
      } else {
        // Depends on selection_ being sorted, which ToggleSelectionAt takes care of.
        selected = std::binary_search(selection_.begin(), selection_.end(), position);
      }
      if (!framesOnly) offscreen_.FillRect(cell, kFontPreviewWhite);
      offscreen_.FrameRect(cell, selected ? kSelectedFrame : kFrame);
      CDW_KoltObject* clone =
          fontIndex >= 0 && fontIndex < GetCloneSlots() ? clones_[static_cast<std::size_t>(fontIndex)].get() : nullptr;
      if (clone != nullptr) {
        if (!framesOnly) {
          const TDW_Rect inner{cell.left + kFontPreviewInset, cell.top + kFontPreviewInset,
                               cell.right - kFontPreviewInset, cell.bottom - kFontPreviewInset};
          DrawInRect(*clone, offscreen_, inner, kDrawStroke | kDrawFill | kDrawChildren, 0, 0);
        }
      } else if (sample_ != nullptr) {
        // Copies for this cell and the next ones, shown from the next rendering on.
        for (int p = position; p < count && p < position + kPrepareBatch; ++p) {
          // Prepare ignores slots that are already filled, so overlapping batches from
          // neighbouring cells do no double work.
          Prepare(selectedOnly_ ? selection_[static_cast<std::size_t>(p)] : p);
        }
      }
      CDW_KoltFont* font = manager_ != nullptr ? manager_->GetFontAt(fontIndex, CDW_KoltFontManager::kListAll) : nullptr;
      if (font != nullptr) {
        offscreen_.SetColor(kFontPreviewBlack);
        offscreen_.DrawTextInRect(font->GetName().c_str(), name, CDW_DrawContext::kAlignLeft);
      }
    }
  }
}

// Reverses the layout of Render: it turns a point in the view into a font index, or -1. It uses
// the margin, gap and column count stored by the last Render, so those must match what is on
// screen.
int CDW_KoltControlFontPreview::CellAt(int x, int y) {
  const int y0 = ScrollY();
  const int pitch = GetCellWidth() + columnGap_;
  const int rowPitch = GetCellHeight() + kLabelHeight;
  const int dx = x - leftMargin_;
  const int dy = y + y0 - kTopMargin;
  // Left of the grid, above it, in the gap after a cell or right of the last column: no cell.
  if (dx < 0 || dy < 0) return -1;
  const int column = dx / pitch;
  // With pitch 166 and gap 66, dx 120 lies in column 0 but past its edge at 100, so it hits
  // nothing; dx 180 is in column 1.
  if (pitch * (column + 1) - columnGap_ < dx || column >= columns_) return -1;
  // Rows are divided by the full row pitch, so a click on the name below a sample selects that
  // sample.
  const int position = column + (dy / rowPitch) * columns_;
  if (selectedOnly_) {
    // Returns the font index stored in the selection, not the position in the grid.
    return position < static_cast<int>(selection_.size()) ? selection_[static_cast<std::size_t>(position)] : -1;
  }
  return position < GetCloneSlots() ? position : -1;
}

// Selects the font under the point, or deselects it if it was selected. A click outside the cells
// changes nothing and returns false.
bool CDW_KoltControlFontPreview::ToggleSelectionAt(int x, int y) {
  const int index = CellAt(x, y);
  if (index < 0) return false;
  auto found = std::find(selection_.begin(), selection_.end(), index);
  if (found != selection_.end()) {
    selection_.erase(found);
  } else {
    selection_.push_back(index);
    // Keeps the order that the binary search in Render needs; erasing does not disturb it.
    std::sort(selection_.begin(), selection_.end());
  }
  // In the full grid only a frame changes colour. With only selected fonts shown, removing one
  // moves the cells after it, so everything has to be drawn again.
  Render(!selectedOnly_);
  CDW_ControlScrollViewContent::Invalidate();
  // Comes after the selection has changed, so the dialog can judge by the new state.
  if (dialog_ != nullptr) dialog_->UpdateApplyButton();
  return true;
}
