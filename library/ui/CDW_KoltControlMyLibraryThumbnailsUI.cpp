/*
 * Draws a library folder as a scrolling grid of thumbnails and turns presses, moves and releases
 * into selecting, opening, dragging or expanding. Tiles go at a fixed size into a one-row strip,
 * the strip is scaled into rows on a composition, and the composition is copied to the page that
 * is shown. Layout drives that path from the geometry and the scroll offset, so both must be
 * current before it renders. For a design opened in place, the expanded layout adds a band of its
 * extra designs below its row. BeginPress, PointerMoved and MouseUp share one tracking state and
 * are meant to run in that order.
 */
#include "library/ui/CDW_KoltControlMyLibraryThumbnailsUI.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <set>

#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"
#include "draw/TDW_Font.h"
#include "library/entries/CDW_KoltFileEntryDigi.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "online/CDW_KoltDigiFile.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"

namespace {
constexpr const char* kThumbnailsPlaceholderIcon = "shape_holder_128.icns";
constexpr std::uint32_t kThumbnailsWhite = 0x00FFFFFF;
constexpr std::uint32_t kThumbnailsBlack = 0x00000000;
// Extra pixels the page gets beyond the view's width and beyond the height of the visible rows.
constexpr int kThumbnailsPageMargin = 80;
// Height of the bar above each group of extra designs. Measuring, drawing and hit testing all add
// it, so they stay in step only through this one value.
constexpr int kThumbnailsTitleBar = 16;
// A hostile file may claim any number of designs: the strip never grows past this many tiles
// (one bitmap row of 100-point tiles stays within what a drawing surface can hold).
constexpr int kThumbnailsMaxStripParts = 320;
}  // namespace

CDW_KoltControlMyLibraryThumbnailsUI::CDW_KoltControlMyLibraryThumbnailsUI() = default;

CDW_KoltControlMyLibraryThumbnailsUI::~CDW_KoltControlMyLibraryThumbnailsUI() = default;

// Derives the grid from view size, zoom and file count. With 100-point cells, a 450 x 300 view and
// 10 files this gives 4 columns, 5 visible rows (3.99 + 1.5, cut), 3 rows of files, a used width
// of 400 and a content height of 300.
CDW_KoltControlMyLibraryThumbnailsUI::Geometry CDW_KoltControlMyLibraryThumbnailsUI::ComputeGeometry(int width,
                                                                                                     int height,
                                                                                                     double zoom,
                                                                                                     int count) {
  Geometry g;
  g.cell = zoom * kTile;
  // Keeps the divisions below away from zero at a tiny zoom.
  if (g.cell < 1) g.cell = 1;
  const double c = g.cell;
  g.columns = static_cast<int>(width / c);
  g.visibleRows = static_cast<int>((height + c - 1) / c + 1.5);
  g.usedWidth = static_cast<int>(g.columns * c);
  g.usedHeight = static_cast<int>(g.visibleRows * c);
  // The used width above keeps the column count of the view, while the column count itself may
  // shrink below: 3 files in a 450-point view give 3 columns but a used width of 400. No files
  // give 0 columns, which is why callers test for fewer than one before dividing.
  if (g.columns > 0 && g.columns < count) {
    g.rows = (count + g.columns - 1) / g.columns;
  } else {
    // Everything fits in one row: as many columns as files.
    g.columns = std::max(count, 0);
    g.rows = count > 0 ? 1 : 0;
  }
  g.pageWidth = std::max(static_cast<int>(g.columns * c), width);
  g.pageHeight = std::max(static_cast<int>(std::max(g.rows, g.visibleRows) * c), height);
  g.contentHeight = static_cast<int>(g.rows * c);
  return g;
}

void CDW_KoltControlMyLibraryThumbnailsUI::GetViewSize(int& width, int& height) {
  width = viewWidth_;
  height = viewHeight_;
}

// Sizes below 1 become 1, so a collapsed view still has a positive extent.
void CDW_KoltControlMyLibraryThumbnailsUI::SetViewSize(int width, int height) {
  viewWidth_ = std::max(width, 1);
  viewHeight_ = std::max(height, 1);
  viewSizeSet_ = true;
}

int CDW_KoltControlMyLibraryThumbnailsUI::GetFileCount() const {
  return folder_ != nullptr ? static_cast<int>(folder_->GetFiles().size()) : 0;
}

// A selection set directly on the grid takes precedence over the owner view's; with neither, the
// result is null and callers have to cope with that.
CDW_KoltFileEntrySelection* CDW_KoltControlMyLibraryThumbnailsUI::GetSelection() {
  if (selection_ != nullptr) return selection_;
  return ownerView_ != nullptr ? ownerView_->GetSelection() : nullptr;
}

// The pane gets the entry first; the owner view opens it only when there is no pane.
void CDW_KoltControlMyLibraryThumbnailsUI::OpenEntry(CDW_KoltFileEntry* entry) {
  if (entry == nullptr) return;
  if (pane_ != nullptr)
    pane_->OpenEntry(entry);
  else if (ownerView_ != nullptr)
    ownerView_->OpenEntry(entry);
}

void CDW_KoltControlMyLibraryThumbnailsUI::ShowEntryInfo(CDW_KoltFileEntry* entry) {
  if (pane_ != nullptr) pane_->ShowEntryInfo(entry);
}

// The info display is cleared only after the base class reports success, so a refused delete
// leaves it as it was.
bool CDW_KoltControlMyLibraryThumbnailsUI::DeleteFile(CDW_KoltFileEntry* entry) {
  if (!CDW_KoltControlMyLibraryThumbView::DeleteFile(entry)) return false;
  ShowEntryInfo(nullptr);
  return true;
}

// One tile-sized drawing surface, reused for each thumbnail before it is scaled into a strip.
bool CDW_KoltControlMyLibraryThumbnailsUI::CreateScratchContext() {
  return scratch_.Create(kTile, kTile, CDW_DrawContext::kKindWindow);
}

bool CDW_KoltControlMyLibraryThumbnailsUI::InitGridState() {
  // -1 marks that no strip has been rendered; it can't equal a computed first index, so the next
  // RenderStrip with a folder does real work.
  firstVisible_ = -1;
  renderedCount_ = 0;
  lastRendered_ = 0;
  stripColumns_ = 0;
  stripRows_ = 0;
  trackingState_ = kTrackIdle;
  lastPressedIndex_ = -1;
  hoveredIndex_ = -1;
  // Loaded only while neither form of the icon is present, so a repeated initialisation keeps the
  // icons it has.
  if (placeholderIcon_.image == nullptr && placeholderIcon_.iconRef == nullptr)
    placeholderIcon_.LoadPng(kThumbnailsPlaceholderIcon, 0);
  if (extrasIcon_.image == nullptr && extrasIcon_.iconRef == nullptr) extrasIcon_.LoadPng(kThumbnailsPlaceholderIcon, 0);
  CreateScratchContext();
  context200_.Create(200, 200, CDW_DrawContext::kKindWindow);
  if (folder_ == nullptr && state_ != kStateExtrasOpen) {
    // Every library view makes its grid at start, most of them hidden behind another tab.
    page_.Release();
    composition_.Release();
    // With the flag set, Layout below computes the geometry and returns before it creates any
    // surface. The picture is made later, by MakeDeferredPicture or by the first layout with a
    // folder.
    pictureDeferred_ = true;
  } else {
    pictureDeferred_ = false;
    page_.Create(600, 600, CDW_DrawContext::kKindWindow);
    page_.FillAll(kGrey);
  }
  Layout(true, false);
  return true;
}

// Makes the grey page that InitGridState put off. It does nothing once the picture exists, so it
// can be called repeatedly; the flag is cleared first because Layout would otherwise return early
// again.
void CDW_KoltControlMyLibraryThumbnailsUI::MakeDeferredPicture() {
  if (!pictureDeferred_) return;
  pictureDeferred_ = false;
  page_.Create(600, 600, CDW_DrawContext::kKindWindow);
  page_.FillAll(kGrey);
  Layout(false, false);
}

// Switches the grid to another folder, or to none with null. Selection, hover, last press and open
// strip are all dropped first, because they are indexes or entries of the previous folder's list.
bool CDW_KoltControlMyLibraryThumbnailsUI::SetFolder(CDW_KoltFileEntryFolder* folder) {
  // Leaves the expanded state before Layout runs, so that the plain layout is used for the new
  // folder.
  state_ = kStateBusy;
  scrollOffset_ = 0;
  NotifyScrollInfoChanged();
  if (CDW_KoltFileEntrySelection* selection = GetSelection()) selection->Clear();
  lastPressedIndex_ = -1;
  hoveredEntry_ = nullptr;
  hoveredIndex_ = -1;
  // No strip stays open over another folder's files.
  expandedBundle_ = nullptr;
  expandedBundleIndex_ = -1;
  hitInsideStrip_ = false;
  stripHeight_ = stripTop_ = stripBottom_ = 0;
  CDW_KoltControlMyLibraryThumbView::SetFolder(folder);
  folder_ = folder;
  if (folder != nullptr) {
    // The rebuild is needed here: the new folder can have the same columns and first index as the
    // old one, and RenderStrip would then keep the old folder's tiles.
    Layout(true, true);
    Invalidate();
  } else {
    page_.FillAll(kGrey);
  }
  state_ = kStateBrowsing;
  return true;
}

// Goes back to the top and lays out again. Tiles already rendered may be reused, since they are
// kept at a fixed size and scaled only when the rows are composed.
bool CDW_KoltControlMyLibraryThumbnailsUI::Relayout() {
  Layout(true, false);
  Invalidate();
  return true;
}

bool CDW_KoltControlMyLibraryThumbnailsUI::SetZoom(double zoom) {
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!(zoom > 0)) return false;
  zoom_ = zoom;
  return Relayout();
}

// Only the lower end is limited here. An offset past the last row leaves RenderStrip with no
// visible tiles, and the page shows plain grey.
void CDW_KoltControlMyLibraryThumbnailsUI::ScrollToOffset(int offset) {
  scrollOffset_ = std::max(offset, 0);
  Layout(false, false);
  Invalidate();
}

// Restores the page from the composition. Anything drawn straight onto the page, such as the
// rubber band, disappears with this copy.
void CDW_KoltControlMyLibraryThumbnailsUI::CopyCompositionToPage() {
  if (!page_.IsValid() || !composition_.IsValid()) return;
  page_.FillAll(kGrey);
  composition_.PaintOnto(0, 0, page_);
}

// Rebuilds the picture for the current view size, zoom and offset. resetScroll returns to the top
// and sets the pane's scroll range; rebuild draws the tiles afresh instead of reusing them.
void CDW_KoltControlMyLibraryThumbnailsUI::Layout(bool resetScroll, bool rebuild) {
  if (state_ == kStateExtrasOpen) {
    LayoutExpanded(resetScroll, rebuild);
    return;
  }
  int width = 0, height = 0;
  GetViewSize(width, height);
  const int count = GetFileCount();
  geometry_ = ComputeGeometry(width, height, zoom_, folder_ != nullptr ? count : 0);
  if (folder_ == nullptr) {
    // A hidden grid with no folder gets its geometry but no surfaces.
    if (pictureDeferred_) return;
    if (!page_.IsValid()) page_.Create(600, 600, CDW_DrawContext::kKindWindow);
    composition_.Create(page_.GetWidth(), page_.GetHeight(), CDW_DrawContext::kKindWindow);
    composition_.FillAll(kGrey);
    CopyCompositionToPage();
    return;
  }
  pictureDeferred_ = false;
  const double c = geometry_.cell;
  const int pageWidth = width + kThumbnailsPageMargin;
  const int pageHeight = static_cast<int>(geometry_.visibleRows * c) + kThumbnailsPageMargin;
  // Surfaces are replaced only when their size changes, so an ordinary scroll keeps them.
  if (page_.GetWidth() != pageWidth || page_.GetHeight() != pageHeight) {
    page_.Release();
    page_.Create(pageWidth, pageHeight, CDW_DrawContext::kKindWindow);
  }
  if (composition_.GetWidth() != pageWidth || composition_.GetHeight() != pageHeight + stripHeight_) {
    composition_.Release();
    composition_.Create(pageWidth, pageHeight + stripHeight_, CDW_DrawContext::kKindWindow);
  }
  if (resetScroll) {
    // The range is the part of the rows that doesn't fit: 10 rows of 100 in a 300-point view give
    // 700. The offset must be reset before RenderStrip, which derives the first row from it.
    SetPaneScrollRange(std::max(0, static_cast<int>(geometry_.rows * c - height)));
    scrollOffset_ = 0;
  }
  RenderStrip(rebuild);
  ComposeRows();
  CopyCompositionToPage();
  NotifyScrollInfoChanged();
}

// Renders the visible files side by side into one bitmap row, at tile size and independent of the
// zoom. Returns the index of the last rendered file, or 0 when there is none.
int CDW_KoltControlMyLibraryThumbnailsUI::RenderStrip(bool rebuild) {
  const double c = geometry_.cell;
  const int k = geometry_.columns;
  const int cell = std::max(1, static_cast<int>(std::floor(c)));
  // The first index is a whole number of rows: offset 250 with cells of 100 and 4 columns gives 2
  // * 4 = 8. The rest of the offset, 50, is not part of the strip or the composition.
  const int first = (std::max(scrollOffset_, 0) / cell) * k;
  const int rows = geometry_.visibleRows;
  // This compares only the scroll row and the shape of the grid. A change in the files themselves
  // goes unnoticed, so it needs rebuild.
  if (!rebuild && first == firstVisible_ && k == stripColumns_ && rows == stripRows_) return lastRendered_;
  const bool reuse = !rebuild && k == stripColumns_ && firstVisible_ >= 0 && Strip().IsValid();
  const int oldFirst = firstVisible_;
  const int oldCount = reuse ? renderedCount_ : 0;
  stripColumns_ = k;
  stripRows_ = rows;
  if (folder_ == nullptr) {
    firstVisible_ = -1;
    renderedCount_ = 0;
    return 0;
  }
  const int count = GetFileCount();
  const int start = std::max(first, 0);
  // The last screen may be short: 10 files from index 8 leave 2 tiles, although 4 columns by 5
  // rows would hold 20.
  const int visible = start < count ? std::min(k * rows, count - start) : 0;
  CDW_DrawContext& old = Strip();
  // Two strips take turns, because kept tiles are copied from the old one to a different place in
  // the new one. The index flips only after the loop, so the old strip stays readable until then.
  CDW_DrawContext& fresh = strips_[1 - stripIndex_];
  const int stripWidth = std::max(visible, 1) * kTile;
  if (fresh.GetWidth() != stripWidth || fresh.GetHeight() != kTile) {
    fresh.Release();
    fresh.Create(stripWidth, kTile, CDW_DrawContext::kKindWindow);
  }
  fresh.FillAll(kGrey);
  std::set<int> renderedRows;
  for (int i = 0; i < visible; ++i) {
    const int index = start + i;
    const int x0 = kTile * i;
    // Scrolling one row from index 8 to 12, with 4 columns, 5 rows and 40 files, copies 12 to 27
    // and draws only 28 to 31. Without reuse the old count is 0, so nothing matches here.
    if (index >= oldFirst && index < oldFirst + oldCount) {
      // Still visible after a scroll: the tile is taken over as it is.
      old.BlitRect(x0, 0, (index - oldFirst) * kTile, 0, kTile, kTile, fresh);
      continue;
    }
    CDW_KoltFileEntry* entry = GetEntryAt(index);
    scratch_.FillAll(kThumbnailsWhite);
    scratch_.SetColor(kThumbnailsBlack);
    scratch_.SetLineWidth(2);
    if (entry != nullptr) entry->DrawThumbnail(scratch_, TDW_Rect{0, 0, kTile, kTile});
    fresh.DrawIcon(placeholderIcon_, x0 + 2, 2, kTile - 4, kTile - 4);
    if (cairo_t* cr = fresh.GetContext()) {
      cairo_save(cr);
      // The 100-point drawing shrinks to 80 and sits 10 points in, leaving the placeholder visible
      // as a frame around it.
      cairo_translate(cr, x0 + 10, 10);
      cairo_scale(cr, 0.8, 0.8);
      cairo_set_source_surface(cr, scratch_.GetSurface(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    if (entry != nullptr && entry->HasExtras()) fresh.DrawIcon(extrasIcon_, x0 + 2, 2, kTile - 4, kTile - 4);
    ++thumbnailsRendered_;
    // The strip starts on a row boundary, so i / k is the tile's row on the page. The set counts a
    // row once, however many of its tiles were drawn.
    if (k > 0) renderedRows.insert(i / k);
  }
  rowsRendered_ += renderedRows.size();
  stripIndex_ = 1 - stripIndex_;
  firstVisible_ = start;
  renderedCount_ = visible;
  // With no visible tile at index 0 the subtraction would give -1, hence the lower limit.
  lastRendered_ = std::max(start + visible - 1, 0);
  return lastRendered_;
}

// Cuts the strip into rows and scales them to the cell size. The top row of the composition is the
// first visible row, not the exact scroll offset.
void CDW_KoltControlMyLibraryThumbnailsUI::ComposeRows() {
  if (!composition_.IsValid()) return;
  composition_.FillAll(kGrey);
  cairo_t* cr = composition_.GetContext();
  cairo_surface_t* strip = Strip().GetSurface();
  const int k = geometry_.columns;
  const double c = geometry_.cell;
  if (cr == nullptr || strip == nullptr || k < 1) return;
  for (int row = 0; row < geometry_.visibleRows; ++row) {
    // The last row can be shorter than the others; the clipped width keeps the fill within the
    // tiles that were rendered.
    const int tiles = std::min(k, renderedCount_ - row * k);
    if (tiles <= 0) break;
    cairo_save(cr);
    cairo_translate(cr, 2, 2 + row * c);
    cairo_scale(cr, c / kTile, c / kTile);
    // Set after scaling, so the shift is in tile units: row 1 with 4 columns moves the strip left
    // by 400 and brings tile 4 to the left edge.
    cairo_set_source_surface(cr, strip, -static_cast<double>(row * k * kTile), 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, tiles * kTile, kTile);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  composition_.MarkDirty();
}

// The order matters: Layout repaints the composition and so wipes the earlier selection shading
// before the new one is drawn. Shading alone would blend over what is already there and darken
// cells twice, which is why the callers here pass both flags.
void CDW_KoltControlMyLibraryThumbnailsUI::Refresh(std::uint32_t flags) {
  if (flags & kRefreshLayout) Layout((flags & kRefreshResetScroll) != 0, false);
  if (flags & kRefreshSelection) DrawSelection(composition_);
  if (flags & (kRefreshLayout | kRefreshSelection)) {
    CopyCompositionToPage();
    Invalidate();
  }
}

bool CDW_KoltControlMyLibraryThumbnailsUI::IsSelected(int index) {
  CDW_KoltFileEntrySelection* selection = GetSelection();
  return selection != nullptr && selection->Find(index) != nullptr;
}

// Shades the selected cells that are on the page. With first index 8, 4 columns and 100-point
// cells, index 14 is column 2 of row 1, so the rectangle starts at (200, 100).
void CDW_KoltControlMyLibraryThumbnailsUI::DrawSelection(CDW_DrawContext& context) {
  CDW_KoltFileEntrySelection* selection = GetSelection();
  const int k = geometry_.columns;
  if (selection == nullptr || k < 1) return;
  const double c = geometry_.cell;
  const int first = std::max(firstVisible_, 0);
  for (const auto& [index, entry] : selection->GetEntries()) {
    (void)entry;
    if (index < first) continue;
    const int col = (index - first) % k;
    const int row = (index - first) / k;
    // Stopping here instead of skipping relies on the entries coming in ascending index order.
    if (row >= geometry_.visibleRows) break;
    const TDW_Rect cell{static_cast<int>(col * c), static_cast<int>(row * c), static_cast<int>(col * c + c),
                        static_cast<int>(row * c + c)};
    context.FillRectAlpha(cell, kSelectionGrey, kSelectionAlpha);
  }
}

// Copies the selected cells to the same positions in the given context and returns the rectangle
// around them in out. Selected files scrolled off the page are left out; if none is copied, out
// stays a 1 x 1 rectangle, not an empty one.
void CDW_KoltControlMyLibraryThumbnailsUI::DrawSelectionImage(CDW_DrawContext& context, TDW_Rect& out) {
  out = TDW_Rect{0, 0, 1, 1};
  CDW_KoltFileEntrySelection* selection = GetSelection();
  const int k = geometry_.columns;
  if (selection == nullptr || selection->GetCount() == 0 || k < 1) return;
  const double c = geometry_.cell;
  const int first = std::max(firstVisible_, 0);
  bool any = false;
  for (const auto& [index, entry] : selection->GetEntries()) {
    (void)entry;
    if (index < first) continue;
    const int col = (index - first) % k;
    const int row = (index - first) / k;
    if (row >= geometry_.visibleRows) break;
    const int x = static_cast<int>(col * c), y = static_cast<int>(row * c), size = static_cast<int>(c);
    composition_.BlitRect(x, y, x, y, size, size, context);
    const TDW_Rect cell{x, y, x + size, y + size};
    if (!any) {
      out = cell;
      any = true;
    } else {
      out.left = std::min(out.left, cell.left);
      out.top = std::min(out.top, cell.top);
      out.right = std::max(out.right, cell.right);
      out.bottom = std::max(out.bottom, cell.bottom);
    }
  }
}

// Sets design and index as a pair: an entry of another kind, or no entry at all, clears the design
// and makes the index -1.
void CDW_KoltControlMyLibraryThumbnailsUI::SetExpandedIndex(int index) {
  CDW_KoltFileEntry* entry = GetEntryAt(index);
  expandedBundle_ = entry != nullptr && entry->GetKind() == kKoltEntryKolt ? dynamic_cast<CDW_KoltFileEntryKolt*>(entry)
                                                                            : nullptr;
  expandedBundleIndex_ = expandedBundle_ != nullptr ? index : -1;
}

// Lists the number of parts in each group of the expanded design. Measuring, drawing and hit
// testing all number the parts from this list, so a limit applied here holds for all of them. An
// empty result means there is no strip to show.
std::vector<int> CDW_KoltControlMyLibraryThumbnailsUI::GetBundleGroupSizes() {
  std::vector<int> sizes;
  // The folder's list is the authority: a remembered entry that left it is never read.
  CDW_KoltFileEntry* entry = GetEntryAt(expandedBundleIndex_);
  if (entry == nullptr || entry != expandedBundle_) return sizes;
  const CDW_KoltDigiFile* file = expandedBundle_->DetachDigiFile(false);
  if (file == nullptr) return sizes;
  int total = 0;
  for (const CDW_KoltDigiFile_TagExtraContents& group : file->GetExtraContents()) {
    const int parts = static_cast<int>(std::min<std::size_t>(group.designs.size(), kThumbnailsMaxStripParts));
    // The list ends at the first group that would pass the limit: groups of 200 and 150 give just
    // 200, while a first group of 500 is cut to 320.
    if (total + parts > kThumbnailsMaxStripParts) break;
    total += parts;
    sizes.push_back(parts);
  }
  return sizes;
}

// Uses the view's width, not the grid's column count, which shrinks when the folder has few files.
// With 3 files in a 450-point view and 100-point cells, a group of 10 parts still gets 4 columns.
// The result is at least 1, so callers can divide by it.
int CDW_KoltControlMyLibraryThumbnailsUI::GetStripColumns(int parts) {
  int width = 0, height = 0;
  GetViewSize(width, height);
  const int k = static_cast<int>(width / std::max(geometry_.cell, 1.0));
  return (k < 1 || parts <= k) ? std::max(parts, 1) : k;
}

// Hit test for the expanded state. It returns the design's file index for its own cell, or a part
// number counted across all groups for a cell in the strip. The two ranges overlap, so
// hitInsideStrip_ must be read to tell them apart. Other files give -1; left and top are content
// coordinates, with the scroll offset included.
int CDW_KoltControlMyLibraryThumbnailsUI::FindBundleEntry(int x, int y, int* left, int* top) {
  hitInsideStrip_ = false;
  const double c = geometry_.cell;
  const int columns = geometry_.columns;
  // Negative x is refused before the cast, which rounds toward zero and would turn -50 into column
  // 0.
  if (c <= 0 || columns < 1 || x < 0 || expandedBundleIndex_ < 0) return -1;
  const int col = static_cast<int>(x / c);
  const int v = std::max(scrollOffset_, 0) + y;
  if (v < 0) return -1;
  const int bundleRow = expandedBundleIndex_ / columns;
  // The column test stops a point right of the grid from wrapping: with 4 columns, column 5 of row
  // 0 would otherwise count as index 5.
  if (col < columns && col + static_cast<int>(v / c) * columns == expandedBundleIndex_) {
    if (left != nullptr) *left = static_cast<int>(col * c);
    if (top != nullptr) *top = static_cast<int>(bundleRow * c);
    return expandedBundleIndex_;
  }
  // The strip starts on the row after the design's row: per group a title bar, then its rows.
  double groupTop = (bundleRow + 1) * c;
  int earlier = 0;
  for (int parts : GetBundleGroupSizes()) {
    const int k = GetStripColumns(parts);
    const int rows = (parts + k - 1) / k;
    const double cellsTop = groupTop + kThumbnailsTitleBar;
    const double groupBottom = cellsTop + rows * c;
    if (v >= cellsTop && v < groupBottom) {
      const int row = static_cast<int>((v - cellsTop) / c);
      // Example with 100-point cells, 4 columns and the design at index 5: the strip starts at 200
      // and the cells of a first group of 6 parts at 216. Column 1 at height 330 is row 1, so the
      // part is 1 + 4 = 5.
      const int t = col + row * k;
      // A point right of the group's last column belongs to no cell, whatever t says.
      if (col >= k || t < 0 || t >= parts) return -1;
      hitInsideStrip_ = true;
      if (left != nullptr) *left = static_cast<int>(col * c);
      if (top != nullptr) *top = static_cast<int>(cellsTop + row * c);
      return earlier + t;
    }
    if (v < groupBottom) return -1;  // on the group's title bar
    earlier += parts;
    groupTop = groupBottom;
  }
  return -1;
}

// Draws the parts of all groups into one bitmap row, in the numbering FindBundleEntry returns.
// Without parts the strip is a single black tile, so it still has a valid size.
void CDW_KoltControlMyLibraryThumbnailsUI::RenderBundleStrip() {
  const std::vector<int> groups = GetBundleGroupSizes();
  int total = 0;
  for (int parts : groups) total += parts;
  const int width = std::max(total, 1) * kTile;
  if (bundleStrip_.GetWidth() != width || bundleStrip_.GetHeight() != kTile) {
    bundleStrip_.Release();
    bundleStrip_.Create(width, kTile, CDW_DrawContext::kKindWindow);
  }
  bundleStrip_.FillAll(kThumbnailsBlack);
  if (total == 0) return;
  for (int i = 0; i < total; ++i) {
    const int x0 = kTile * i;
    scratch_.FillAll(kThumbnailsWhite);
    scratch_.SetColor(kThumbnailsBlack);
    scratch_.SetLineWidth(2);
    // The extra designs carry no pictures of their own: each is drawn from its design.
    std::unique_ptr<CDW_KoltObject> design(GetBundlePartObject(expandedBundleIndex_, i, true));
    if (design) {
      scratch_.Save();
      DrawInRect(*design, scratch_, TDW_Rect{0, 0, kTile, kTile}, kDrawStroke | kDrawFill | kDrawChildren | kDrawHairline,
                 0, 0);
      scratch_.Restore();
    }
    bundleStrip_.FillRect(TDW_Rect{x0 + 2, 2, x0 + kTile - 2, kTile - 2}, kThumbnailsWhite);
    bundleStrip_.DrawIcon(placeholderIcon_, x0 + 2, 2, kTile - 4, kTile - 4);
    if (cairo_t* cr = bundleStrip_.GetContext()) {
      cairo_save(cr);
      cairo_translate(cr, x0 + 10, 10);
      cairo_scale(cr, 0.8, 0.8);
      cairo_set_source_surface(cr, scratch_.GetSurface(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
  bundleStrip_.MarkDirty();
}

// Draws the title bars and part rows from originY down and returns their height. Measuring runs
// the same loop without drawing, so both give the same height: groups of 6 and 3 parts in 4
// columns of 100 need 16 + 200 + 16 + 100 = 332.
int CDW_KoltControlMyLibraryThumbnailsUI::RenderBundleRows(int originY, bool measureOnly) {
  const double c = geometry_.cell;
  int width = 0, height = 0;
  GetViewSize(width, height);
  const int visibleRows = std::max(geometry_.visibleRows, 1);
  cairo_t* cr = measureOnly ? nullptr : composition_.GetContext();
  cairo_surface_t* strip = bundleStrip_.GetSurface();
  double y = originY;
  int first = 0;
  int groupIndex = 0;
  for (int parts : GetBundleGroupSizes()) {
    ++groupIndex;
    const int k = GetStripColumns(parts);
    const int rows = std::min((parts + k - 1) / k, visibleRows);
    if (cr != nullptr) {
      composition_.FillRect(0, y, width, y + kThumbnailsTitleBar, kThumbnailsBlack);
      // The groups have no names in the file: they are numbered.
      const TDW_Font font;  // the system font, 12 points
      composition_.SetFont(font);
      composition_.SetColor(kThumbnailsWhite);
      const std::string title = std::to_string(groupIndex);
      composition_.DrawTextInRect(title.c_str(),
                                  TDW_Rect{4, static_cast<int>(y), width, static_cast<int>(y) + kThumbnailsTitleBar - 3}, 0);
    }
    y += kThumbnailsTitleBar;
    for (int row = 0; row < rows; ++row) {
      const int tiles = std::min(k, parts - row * k);
      if (cr != nullptr) {
        composition_.FillRect(0, y, width, y + c, kThumbnailsBlack);
        if (strip != nullptr && tiles > 0) {
          cairo_save(cr);
          cairo_translate(cr, 2, y);
          cairo_scale(cr, c / kTile, c / kTile);
          // The shift skips the parts of earlier groups as well as the earlier rows of this one,
          // since the strip runs through all groups without a break.
          cairo_set_source_surface(cr, strip, -static_cast<double>((first + row * k) * kTile), 0);
          cairo_rectangle(cr, 0, 0, tiles * kTile, kTile);
          cairo_fill(cr);
          cairo_restore(cr);
        }
      }
      y += c;
    }
    first += parts;
  }
  if (cr != nullptr) composition_.MarkDirty();
  // Rounded up, so a fractional cell size can't make the reserved gap smaller than the drawn rows.
  return static_cast<int>(std::ceil(y - originY));
}

// Layout for the expanded state: the usual grid is composed and shaded, the design's own cell is
// drawn again at full brightness, and the rows below it move down to make room for the strip.
void CDW_KoltControlMyLibraryThumbnailsUI::LayoutExpanded(bool resetScroll, bool rebuild) {
  int width = 0, height = 0;
  GetViewSize(width, height);
  const int count = GetFileCount();
  geometry_ = ComputeGeometry(width, height, zoom_, folder_ != nullptr ? count : 0);
  const int columns = geometry_.columns;
  if (folder_ == nullptr || columns < 1 || GetEntryAt(expandedBundleIndex_) == nullptr) {
    // Nothing to expand (the folder changed or a bundle that cannot be read): a plain layout.
    stripHeight_ = 0;
    stripTop_ = stripBottom_ = 0;
    const std::int32_t state = state_;
    // Layout sends the expanded state straight back here, so the state is changed for the call;
    // otherwise the two would call each other without end.
    state_ = kStateBrowsing;
    Layout(resetScroll, rebuild);
    state_ = state;
    return;
  }
  const double c = geometry_.cell;
  const std::vector<int> groups = GetBundleGroupSizes();
  int parts = 0;
  for (int count : groups) parts += count;
  // Measured before the surfaces are made, because the composition must be taller by this amount.
  // The geometry was computed afresh above, so the height added to the content does not build up
  // over repeated layouts.
  stripHeight_ = groups.empty() ? 0 : RenderBundleRows(0, true);
  geometry_.contentHeight += stripHeight_;
  const int pageWidth = width + kThumbnailsPageMargin;
  const int pageHeight = static_cast<int>(geometry_.visibleRows * c) + kThumbnailsPageMargin;
  if (page_.GetWidth() != pageWidth || page_.GetHeight() != pageHeight) {
    page_.Release();
    page_.Create(pageWidth, pageHeight, CDW_DrawContext::kKindWindow);
  }
  if (composition_.GetWidth() != pageWidth || composition_.GetHeight() != pageHeight + stripHeight_) {
    composition_.Release();
    composition_.Create(pageWidth, pageHeight + stripHeight_, CDW_DrawContext::kKindWindow);
  }
  if (resetScroll) {
    SetPaneScrollRange(std::max(0, static_cast<int>(geometry_.rows * c + stripHeight_ - height)));
    scrollOffset_ = 0;
  }
  RenderStrip(rebuild);
  // The parts are read from the file: a scroll reuses the tiles.
  if (rebuild || bundleStrip_.GetWidth() != std::max(parts, 1) * kTile) RenderBundleStrip();
  ComposeRows();
  const int bundleRow = expandedBundleIndex_ / columns;
  const int firstRow = std::max(firstVisible_, 0) / columns;
  // Read after RenderStrip, which updates the first index. The row is relative to the page and
  // turns negative once the design has scrolled off the top.
  const int shownRow = bundleRow - firstRow;
  // Content coordinates, unlike stripY below, which is a position on the composition. With 4
  // columns, 100-point cells, design 9 and first index 4, stripTop_ is 300 and stripY is 202.
  stripTop_ = static_cast<int>((bundleRow + 1) * c);
  stripBottom_ = stripTop_ + stripHeight_;
  // Every row shaded but the design's own cell, which is drawn again from the strip.
  composition_.FillRectAlpha(TDW_Rect{0, 0, composition_.GetWidth(), composition_.GetHeight()}, kThumbnailsBlack, 0.5);
  const int shownIndex = expandedBundleIndex_ - std::max(firstVisible_, 0);
  cairo_t* cr = composition_.GetContext();
  if (cr != nullptr && shownIndex >= 0 && shownIndex < renderedCount_ && shownRow >= 0) {
    const double x = 2 + (expandedBundleIndex_ % columns) * c, y = 2 + shownRow * c;
    composition_.FillRect(x, y, x + c, y + c, kGrey);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, c / kTile, c / kTile);
    cairo_set_source_surface(cr, Strip().GetSurface(), -static_cast<double>(shownIndex * kTile), 0);
    cairo_rectangle(cr, 0, 0, kTile, kTile);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // The rows below the design's row move down by the strip's height; the strip fills the gap.
  // Scrolled past the design's row, the strip starts above the page and is clipped there.
  const int stripY = static_cast<int>(2 + (shownRow + 1) * c);
  const int cut = std::max(0, stripY);
  // For a 580-point page and a strip of 332 the composition is 912 high. With the cut at 202, 378
  // points move from 202 to 534 and end exactly at 912.
  const int moving = composition_.GetHeight() - stripHeight_ - cut;
  if (stripHeight_ > 0 && moving > 0 && cr != nullptr) {
    // The copy goes through a second surface because source and target overlap within the
    // composition.
    CDW_DrawContext below;
    if (below.Create(composition_.GetWidth(), moving, CDW_DrawContext::kKindWindow)) {
      composition_.BlitRect(0, 0, 0, cut, composition_.GetWidth(), moving, below);
      below.BlitRect(0, cut + stripHeight_, 0, 0, composition_.GetWidth(), moving, composition_);
    }
  }
  if (stripHeight_ > 0 && stripY < composition_.GetHeight()) RenderBundleRows(stripY, false);
  CopyCompositionToPage();
  NotifyScrollInfoChanged();
}

// Hit test in view coordinates; left and top come back as content coordinates. With offset 250,
// cells of 100 and 4 columns, the point (150, 130) lies at content height 380, so it is column 1
// of row 3, index 13. The index is not checked against the file count, so callers look the entry
// up and treat null as empty space.
int CDW_KoltControlMyLibraryThumbnailsUI::FindEntry(int x, int y, int* left, int* top, std::uint32_t flags) {
  if (flags & (kFindWholeCell | kFindClamp)) {
    // Pulls the point 6 points inside the used area, so a rubber band dragged beyond the edge
    // still finds a cell.
    x = std::max(6, std::min(x, geometry_.usedWidth - 6));
    y = std::max(6, std::min(y, geometry_.usedHeight - 6));
  }
  if (state_ == kStateExtrasOpen) return FindBundleEntry(x, y, left, top);
  const double c = geometry_.cell;
  const int s = std::max(scrollOffset_, 0);
  const int u = x;
  const int v = y + s;
  const int col = static_cast<int>(u / c);
  const int row = static_cast<int>(v / c);
  hitInsideStrip_ = false;
  if (u < kGutter || y < kGutter || u > geometry_.usedWidth) return -1;
  const int index = col + row * geometry_.columns;
  const int size = static_cast<int>(std::floor(c));
  int l = static_cast<int>(col * c), t = static_cast<int>(row * c);
  int r = l + size, b = t + size;
  // Without the whole-cell flag the cell's border doesn't count as a hit, so a press between two
  // thumbnails lands on empty space and can start a rubber band.
  if ((flags & kFindWholeCell) == 0) {
    l += kGutter;
    t += kGutter;
    r -= kGutter;
    b -= kGutter;
  }
  if (u < l || u > r || v < t || v > b) return -1;
  if (left != nullptr) *left = static_cast<int>(col * c);
  if (top != nullptr) *top = static_cast<int>(row * c);
  return index;
}

// Starts a press and updates the selection; returns true when the press is on a file. The tracking
// state set here decides what PointerMoved and MouseUp do next.
bool CDW_KoltControlMyLibraryThumbnailsUI::BeginPress(int x, int y, std::uint32_t modifiers) {
  doubleClickSeen_ = false;
  selectionChanged_ = false;
  bandArmed_ = false;
  const int index = FindEntry(x, y, nullptr, nullptr, 0);
  lastPressedIndex_ = index;
  CDW_KoltFileEntry* entry = GetEntryAt(index);
  CDW_KoltFileEntrySelection* selection = GetSelection();
  pressX_ = x;
  pressY_ = y;
  if (entry == nullptr) {
    trackingState_ = kTrackIdle;
    if (selection != nullptr) selection->Clear();
    Refresh(kRefreshLayout | kRefreshSelection);
    // Pressing empty space only arms the band; it starts once the pointer has moved far enough,
    // and not while a design is expanded.
    bandArmed_ = state_ == kStateBrowsing;
    return false;
  }
  trackingState_ = kTrackPressed;
  if (selection == nullptr) return true;
  if (modifiers & shiftKey) {
    if (selection->GetCount() == 0) {
      selection->Add(index, entry);
    } else {
      // A shift press adds the range from the anchor and keeps what was selected before: anchor 3
      // and a press on 6 add 3 to 6. Without an anchor only the pressed file is added.
      const int anchor = selection->GetAnchor() >= 0 ? selection->GetAnchor() : index;
      for (int i = std::min(anchor, index); i <= std::max(anchor, index); ++i) {
        CDW_KoltFileEntry* in = GetEntryAt(i);
        if (in == nullptr) break;
        selection->Add(i, in);
      }
    }
    Refresh(kRefreshLayout | kRefreshSelection);
    selectionChanged_ = true;
  } else if (modifiers & cmdKey) {
    if (selection->Find(index) != nullptr)
      selection->Remove(index);
    else
      selection->Add(index, entry);
    Refresh(kRefreshLayout | kRefreshSelection);
    // Tells MouseUp that this was a modifier click, so releasing must neither clear the selection
    // nor open the file.
    selectionChanged_ = true;
  } else if (selection->Find(index) == nullptr) {
    selection->Clear();
    selection->Add(index, entry);
    Refresh(kRefreshLayout | kRefreshSelection);
  }
  return true;
}

// Returns true once per press, at the move that turns it into a drag; that is the caller's cue to
// start dragging. The distance is tested for each axis by itself, and a started band keeps
// following the pointer even when it comes back near the press point.
bool CDW_KoltControlMyLibraryThumbnailsUI::PointerMoved(int x, int y) {
  const bool far = std::abs(x - pressX_) > kDragDistance || std::abs(y - pressY_) > kDragDistance;
  if (trackingState_ == kTrackPressed) {
    if (!far) return false;
    trackingState_ = kTrackDragging;
    return true;
  }
  if (bandArmed_ && trackingState_ == kTrackIdle && far) trackingState_ = kTrackRubberBand;
  if (trackingState_ == kTrackRubberBand) UpdateRubberBand(x, y);
  return false;
}

// Ends the press and returns the state to idle. True means a file was opened at once; false covers
// the other endings, including a click left to the timer.
bool CDW_KoltControlMyLibraryThumbnailsUI::MouseUp(int x, int y) {
  bandArmed_ = false;
  CDW_KoltFileEntrySelection* selection = GetSelection();
  switch (trackingState_) {
    case kTrackModified:
      trackingState_ = kTrackIdle;
      return false;
    case kTrackPressed:
      // Released without a drag: a modifier click keeps what it selected, a plain click opens.
      trackingState_ = kTrackIdle;
      if (selectionChanged_) return false;
      break;
    case kTrackDragging:
      trackingState_ = kTrackIdle;
      if (selection != nullptr && selection->GetCount() > 0) {
        selection->Clear();
        Refresh(kRefreshLayout | kRefreshSelection);
      }
      return false;
    case kTrackRubberBand:
      trackingState_ = kTrackIdle;
      Refresh(kRefreshLayout | kRefreshSelection);
      return false;
    default:
      break;
  }
  if (selection != nullptr && selection->GetCount() > 0) {
    selection->Clear();
    Refresh(kRefreshLayout | kRefreshSelection);
  }
  const int index = FindEntry(x, y, nullptr, nullptr, 0);
  // A click counts only if it is released on the index that was pressed. Two misses are both -1
  // and pass this test, so the null check below is needed too.
  if (index != lastPressedIndex_) return false;
  CDW_KoltFileEntry* entry = GetEntryAt(index);
  if (entry == nullptr) return false;
  if (!expandsBundles_) {
    OpenEntry(entry);
    return true;
  }
  if (doubleClickSeen_) return false;
  if (!entry->HasExtras() && state_ != kStateExtrasOpen) {
    OpenEntry(entry);
    return true;
  }
  // A file with extras, or a click while a design is open, waits for the timer, since a second
  // click may still follow. A timer already running is not armed again.
  if (!clickTimerArmed_) ArmClickTimer();
  return false;
}

// Selects the cells the band touches. The selection is built anew on each move, so files drop out
// again when the band shrinks.
void CDW_KoltControlMyLibraryThumbnailsUI::UpdateRubberBand(int x, int y) {
  CDW_KoltFileEntrySelection* selection = GetSelection();
  if (selection == nullptr) return;
  const int left = std::min(pressX_, x), right = std::max(pressX_, x);
  const int top = std::min(pressY_, y), bottom = std::max(pressY_, y);
  selection->Clear();
  const int k = geometry_.columns;
  const std::uint32_t flags = kFindWholeCell | kFindClamp;
  const int e = FindEntry(left, top, nullptr, nullptr, flags);
  const int f = FindEntry(right, top, nullptr, nullptr, flags);
  const int g = FindEntry(left, bottom, nullptr, nullptr, flags);
  if (k >= 1 && e >= 0 && f >= e && g >= e) {
    // The corners give the block: with 4 columns, top left 5, top right 7 and bottom left 13
    // select 5 to 7, 9 to 11 and 13 to 15. A missing entry ends the row, as happens past the last
    // file.
    for (int i = 0; i <= (g - e) / k; ++i)
      for (int index = e + i * k; index <= f + i * k; ++index) {
        CDW_KoltFileEntry* entry = GetEntryAt(index);
        if (entry == nullptr) break;
        selection->Add(index, entry);
      }
  }
  CopyCompositionToPage();
  // Shading and frame go onto the page and not the composition, so the next move starts from a
  // clean copy.
  DrawSelection(page_);
  const int cell = std::max(1, static_cast<int>(std::floor(geometry_.cell)));
  // The page begins on a whole row while the view may begin inside one. At offset 250 with cells
  // of 100 the difference is 50, so a pointer at view height 30 is drawn at page height 80.
  const int shift = std::max(scrollOffset_, 0) % cell;
  page_.Save();
  page_.SetColor(kSelectionGrey);
  page_.SetLineWidth(1);
  page_.SetDashed(1);
  // The half-point shift puts the one-point line on pixel centres, which keeps it sharp.
  page_.AddRect(left + 0.5, top + shift + 0.5, right - left, bottom - top);
  page_.Stroke();
  page_.SetDashed(0);
  page_.Restore();
  Invalidate();
}
