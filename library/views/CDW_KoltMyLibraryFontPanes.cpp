/*
 * Lists fonts by name, applies the chosen one and draws its glyphs as a grid. ChooseRow uses one
 * row number twice, for the font in the manager's all-fonts list and for the entry in the list
 * control, so the rows must be filled in that list's order. The glyph pane hands an entry to the
 * grid, whose SetFolder resets the scroll state and forces RenderFontStrip to draw the visible
 * glyphs side by side into one strip. Hit testing then relies on the column count and scroll
 * offset left by rendering and scrolling. The list control owns the entries; pane and grid only
 * borrow them.
 */
#include "library/views/CDW_KoltMyLibraryFontPanes.h"

#include <cairo.h>

#include <algorithm>
#include <string>

#include "document/ObjectDrawing.h"
#include "library/entries/CDW_KoltFileEntryFolderFont.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/CDW_KoltObjectGlyph.h"

namespace {

// Both layers are centred in the 100 unit cell: 2 + 96 + 2 for the frame and 12 + 76 + 12 for the
// glyph image.
constexpr int kFontPaneCell = 100;
constexpr int kFontPaneFrameInset = 2;
constexpr int kFontPaneFrameSize = 96;
constexpr int kFontPaneImageInset = 12;
constexpr int kFontPaneImageSize = 76;

// Paints a surface scaled into a rectangle of the target surface.
void FontPanePaintScaled(cairo_surface_t* target, cairo_surface_t* source, int x, int y, int width, int height) {
  if (!target || !source) return;
  const int sourceWidth = cairo_image_surface_get_width(source);
  const int sourceHeight = cairo_image_surface_get_height(source);
  // A zero size would be a divisor in the scale below.
  if (sourceWidth <= 0 || sourceHeight <= 0) return;
  cairo_t* cr = cairo_create(target);
  // The move comes before the scaling so that x and y stay in target units. A source 100 wide
  // painted 76 wide gets the factor 0.76.
  cairo_translate(cr, x, y);
  cairo_scale(cr, double(width) / sourceWidth, double(height) / sourceHeight);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

}  // namespace

// Font list.

CDW_KoltControlMyLibraryListView_Fonts::~CDW_KoltControlMyLibraryListView_Fonts() = default;

bool CDW_KoltControlMyLibraryListView_Fonts::OnAttached() {
  if (!CDW_ControlListView::OnAttached()) return false;
  // Columns that are already there are kept, so attaching again does not add a second pair.
  if (GetColumnCount() > 0) return true;
  _DW_LVCOLUMN name;
  name.flags = kListColumnTitle | kListColumnWidth;
  name.width = kColumnWidth;
  name.title = CDW_String(kNameColumnTitle);
  InsertColumn(0, name);
  // The samples are shown as text: no font-preview drawing is installed.
  _DW_LVCOLUMN sample;
  sample.flags = kListColumnTitle | kListColumnWidth;
  sample.width = kColumnWidth;
  sample.title = CDW_String(kSampleColumnTitle);
  InsertColumn(1, sample);
  return true;
}

bool CDW_KoltControlMyLibraryListView_Fonts::RemoveAllItems() {
  const bool removed = CDW_ControlListView::RemoveAllItems();
  // Pointers handed out by EntryAt dangle from here on, so a pane still showing one of these
  // entries has to be given another folder beforehand.
  entries_.clear();
  return removed;
}

void CDW_KoltControlMyLibraryListView_Fonts::FillFontList(const TDW_KoltFontRowList& fonts) {
  RemoveAllItems();
  for (CDW_KoltFont* font : fonts) {
    auto entry = std::make_unique<CDW_KoltFileEntryFolderFont>();
    entry->SetFont(font);
    // A null font still gets a row and an entry, with an empty name, so that the row numbers stay
    // in step with the given list.
    std::string name = font ? font->GetName().GetText() : "";
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
    _DW_LVITEM row;
    row.mask = kListItemText;
    // The entry count before the push is the new row's number, which keeps row n and entries_[n]
    // together.
    row.row = int(entries_.size());
    row.text = name.c_str();
    entries_.push_back(std::move(entry));
    AddItem(row);
  }
}

CDW_KoltFileEntryFolderFont* CDW_KoltControlMyLibraryListView_Fonts::EntryAt(int row) const {
  return row >= 0 && row < int(entries_.size()) ? entries_[std::size_t(row)].get() : nullptr;
}

// Font tree.

bool CDW_KoltControlMyLibraryTree_Fonts::OnAttached() {
  const bool attached = CDW_KoltControlMyLibraryTree::OnAttached();
  // The image is loaded only if the icon has none yet. The loop pads the icon list with empty
  // slots: starting from none, slots 0 and 1 stay empty and the font icon gets index 2, the number
  // InsertFontItem uses. A missing image does not make the attachment fail.
  if (fontIcon_.GetDrawImage() || fontIcon_.LoadPng("truetype.icns", 0)) {
    while (int(icons_.size()) < kFontImage) AddIcon(nullptr);
    AddIcon(fontIcon_.iconRef);
  }
  return attached;
}

DW_TVITEM* CDW_KoltControlMyLibraryTree_Fonts::InsertFontItem(CDW_KoltFileEntry* entry, DW_TVITEM* parent) {
  if (!entry) return nullptr;
  std::string title = entry->GetTitle().GetText();
  if (title.size() > std::size_t(kMaxTitleLength)) title.resize(std::size_t(kMaxTitleLength));
  DW_TVINSERTSTRUCT insert;
  insert.parent = parent;
  insert.item.mask = kTreeItemText | kTreeItemImage | kTreeItemUserValue | kTreeItemSelectedImage;
  insert.item.text = title.data();
  insert.item.image = kFontImage;
  insert.item.selectedImage = kFontImage;
  insert.item.userValue = KeyOf(entry);
  DW_TVITEM* item = AddItem(insert);
  insert.item.text = nullptr;  // the record must not free the title
  return item;
}

// Font list pane.

CDW_KoltMyLibraryTreeView_Fonts::CDW_KoltMyLibraryTreeView_Fonts(CDW_KoltMyLibraryViewUI* owner)
    : CDW_KoltMyLibraryTreeView(owner), list_(this), tree_(this) {}

// The body runs before the members are destroyed, so kept_ is emptied while list_ and tree_ still
// exist.
CDW_KoltMyLibraryTreeView_Fonts::~CDW_KoltMyLibraryTreeView_Fonts() { kept_.clear(); }

CDW_KoltMyLibraryHost* CDW_KoltMyLibraryTreeView_Fonts::GetHost() { return owner_ ? owner_->GetWorkspace() : nullptr; }

bool CDW_KoltMyLibraryTreeView_Fonts::OnInitDialog() {
  CDW_KoltMyLibraryTreeView::OnInitDialog();
  BindControl(kFontList, list_);
  layout_.AddControl(&list_, false, false, true, true);
  return true;
}

bool CDW_KoltMyLibraryTreeView_Fonts::ChooseRow(int row) {
  CDW_KoltMyLibraryHost* host = GetHost();
  CDW_KoltFontManager* fonts = host ? host->GetFontManager() : nullptr;
  CDW_KoltFont* font = fonts ? fonts->GetFontAt(row, CDW_KoltFontManager::kListAll) : nullptr;
  // A font can only have come through the host, so host is known to be set below.
  if (!font) return false;
  host->ApplyFont(font, row, CDW_KoltMyLibraryHost::kApplyFontFromLibrary);
  if (owner_) owner_->ShowFolder(list_.EntryAt(row));
  return true;
}

bool CDW_KoltMyLibraryTreeView_Fonts::OnCommand(std::uint32_t id, EventRef* event) {
  if (id == kFontList) {
    // The command counts as handled even when the row has no font and ChooseRow answers false.
    ChooseRow(list_.GetSelectedIndex());
    return true;
  }
  return CDW_KoltMyLibraryTreeView::OnCommand(id, event);
}

DW_TVITEM* CDW_KoltMyLibraryTreeView_Fonts::AddItem(CDW_KoltFileEntry* entry, DW_TVITEM* parent) {
  if (entry && entry->IsFolder() && entry->GetFolderType() == kKoltFolderFont) return tree_.InsertFontItem(entry, parent);
  return CDW_KoltMyLibraryTreeView::AddItem(entry, parent);
}

void CDW_KoltMyLibraryTreeView_Fonts::Clear() {
  list_.RemoveAllItems();
  // The tree items carry keys made from entries, so they go before kept_ is emptied.
  tree_.RemoveAllItems();
  kept_.clear();
}

// Glyph grid.

CDW_KoltControlMyLibraryThumbnails_Fonts::CDW_KoltControlMyLibraryThumbnails_Fonts() = default;

CDW_KoltControlMyLibraryThumbnails_Fonts::~CDW_KoltControlMyLibraryThumbnails_Fonts() = default;

CDW_KoltMyLibraryHost* CDW_KoltControlMyLibraryThumbnails_Fonts::GetHost() {
  return ownerView_ ? ownerView_->GetWorkspace() : nullptr;
}

bool CDW_KoltControlMyLibraryThumbnails_Fonts::SetFolder(CDW_KoltFileEntryFolder* folder) {
  // The cast gives null for a null folder or another kind of folder; rendering then stops early
  // and drawnCells_ stays 0.
  fontEntry_ = dynamic_cast<CDW_KoltFileEntryFolderFont*>(folder);
  hoveredGlyph_ = nullptr;
  scrollOffset_ = 0;
  // No real first index is -1, so an unforced render after a failed one tries again instead of
  // taking the strip for current.
  firstGlyph_ = -1;
  drawnCells_ = 0;
  lastGlyph_ = 0;
  folder_ = folder;
  RenderFontStrip(true);
  Invalidate();
  return fontEntry_ != nullptr;
}

int CDW_KoltControlMyLibraryThumbnails_Fonts::RenderFontStrip(bool force) {
  int width = 0, height = 0;
  GetViewSize(width, height);
  const double cell = zoom_ * kFontPaneCell;
  // Below 1 the int(cell) divisor further down would be 0.
  if (cell < 1) return lastGlyph_;
  const int columns = int(width / cell);
  // The surplus covers rows cut off at the top and bottom. At zoom 1 a view of 450 by 320 has 4
  // columns and int(4.19 + 1.5) = 5 rows; at scroll offset 250 the first glyph is 250 / 100 * 4 =
  // 8.
  const int rows = int((height + cell - 1) / cell + 1.5);
  const int first = (std::max(scrollOffset_, 0) / int(cell)) * columns;
  // Scrolling within a row changes none of the three: offsets 250 and 290 both start at row 2, so
  // the strip is reused.
  if (!force && first == firstGlyph_ && columns == columns_ && rows == rows_) return lastGlyph_;
  columns_ = columns;
  rows_ = rows;
  if (!fontEntry_) return lastGlyph_;
  CDW_KoltMyLibraryHost* host = GetHost();
  if (!fontEntry_->PrepareGlyphs(host ? host->GetDigiKeyStore() : nullptr, true)) return lastGlyph_;
  TDW_KoltFontGlyphSet* glyphs = fontEntry_->GetGlyphSet();
  if (!glyphs) return lastGlyph_;
  const int available = glyphs->GetAvailableCount();
  // The last page is cut short: with 10 glyphs and first = 8 only 2 cells are drawn, and a start
  // past the end gives 0.
  const int cells = first < available ? std::min(available - first, columns * rows) : 0;
  // At least one cell is kept, so the strip never gets a width of 0.
  const int stripWidth = std::max(cells, 1) * kFontPaneCell;
  if (!glyphStrip_.IsValid() || glyphStrip_.GetWidth() != stripWidth || glyphStrip_.GetHeight() != kFontPaneCell)
    glyphStrip_.Create(stripWidth, kFontPaneCell, 1);
  glyphStrip_.FillAll(kStripGrey);
  if (!glyphCell_.IsValid()) glyphCell_.Create(kFontPaneCell, kFontPaneCell, 1);
  int drawn = 0;
  for (int i = 0; i < cells; ++i) {
    CDW_KoltObjectGlyph* glyph = glyphs->GetGlyph(first + i);
    if (!glyph) break;
    // One cell context serves all glyphs, so the fill wipes the previous one.
    glyphCell_.FillAll(0xFFFFFFFF);
    glyphCell_.SetColor(0);
    glyphCell_.SetLineWidth(2);
    // The glyph is fitted between 24 and 76 of the cell, leaving a margin inside the image that is
    // then shrunk to 76.
    const TDW_Rect inside{kGlyphInset, kGlyphInset, kFontPaneCell - kGlyphInset, kFontPaneCell - kGlyphInset};
    DrawInRect(*glyph, glyphCell_, inside,
               kDrawFill | kDrawStroke | kDrawFillColourOverride | kDrawStrokeColourOverride, kGlyphColour,
               kGlyphColour);
    const int left = kFontPaneCell * i;
    // The frame goes first because the glyph image is painted over its middle. Without a frame
    // image the call returns at once and the glyph is still drawn. Cell 3 has its frame at 302 and
    // its image at 312.
    FontPanePaintScaled(glyphStrip_.GetSurface(), cellFrame_.GetDrawImage(), left + kFontPaneFrameInset,
                        kFontPaneFrameInset, kFontPaneFrameSize, kFontPaneFrameSize);
    FontPanePaintScaled(glyphStrip_.GetSurface(), glyphCell_.GetSurface(), left + kFontPaneImageInset,
                        kFontPaneImageInset, kFontPaneImageSize, kFontPaneImageSize);
    ++drawn;
  }
  firstGlyph_ = first;
  drawnCells_ = drawn;
  // The clamp makes an empty strip at index 0 answer 0, the same as one drawn glyph; drawnCells_
  // tells them apart.
  lastGlyph_ = std::max(first + drawn - 1, 0);
  return lastGlyph_;
}

void CDW_KoltControlMyLibraryThumbnails_Fonts::ScrollGlyphsTo(int offset) {
  scrollOffset_ = std::max(offset, 0);
  RenderFontStrip(false);
  // The repaint is needed even when the strip was reused, since the offset within the row has
  // moved.
  Invalidate();
}

int CDW_KoltControlMyLibraryThumbnails_Fonts::FindGlyph(int x, int y, int* left, int* top) {
  const int cell = int(zoom_ * kFontPaneCell);
  if (cell <= 0 || columns_ <= 0 || x < 0 || y < 0) return -1;
  const int column = x / cell;
  // A point right of the last column must not wrap into the next row's index.
  if (column >= columns_) return -1;
  // With 4 columns of 100 and offset 250, the point (250, 120) is column 2, row 370 / 100 = 3,
  // index 14. The corner answered is (200, 300), so top counts from the start of the content, not
  // of the view.
  const int row = (y + std::max(scrollOffset_, 0)) / cell;
  if (left) *left = column * cell;
  if (top) *top = row * cell;
  return row * columns_ + column;
}

CDW_KoltObjectGlyph* CDW_KoltControlMyLibraryThumbnails_Fonts::GetGlyphAt(int index) {
  // Takes FindGlyph's -1 as it is, so callers can chain the two without a check.
  if (index < 0 || !fontEntry_) return nullptr;
  TDW_KoltFontGlyphSet* glyphs = fontEntry_->GetGlyphSet();
  return glyphs ? glyphs->GetGlyph(index) : nullptr;
}

bool CDW_KoltControlMyLibraryThumbnails_Fonts::MouseDown(int x, int y) {
  CDW_KoltObjectGlyph* glyph = GetGlyphAt(FindGlyph(x, y, nullptr, nullptr));
  if (glyph && pane_) pane_->InsertObject(glyph);
  return glyph != nullptr;
}

bool CDW_KoltControlMyLibraryThumbnails_Fonts::OnHit(int, int, std::uint32_t) { return false; }

void CDW_KoltControlMyLibraryThumbnails_Fonts::MouseMoved(int x, int y, std::uint32_t) {
  if (state_ == kStateOpening || state_ == kStateClosing || trackingState_ != kTrackIdle) return;
  int left = 0, top = 0;
  const int index = FindGlyph(x, y, &left, &top);
  CDW_KoltObjectGlyph* glyph = GetGlyphAt(index);
  // Moving within one cell ends here and causes no repaint.
  if (glyph == hoveredGlyph_) return;
  hoveredGlyph_ = glyph;
  hoveredIndex_ = glyph ? index : -1;
  hoverX_ = left + 4;
  hoverY_ = top + 4;
  Invalidate();
}

// Glyph pane.

CDW_KoltMyLibraryThumbView_Fonts::CDW_KoltMyLibraryThumbView_Fonts(CDW_KoltMyLibraryViewUI* ownerView)
    : CDW_KoltMyLibraryThumbView(ownerView) {
  // The grid needs both links: the pane to place a pressed glyph, the owner view to reach the
  // host's key store when glyphs are prepared.
  grid_.SetPane(this);
  grid_.SetOwnerView(ownerView);
}

CDW_KoltMyLibraryThumbView_Fonts::~CDW_KoltMyLibraryThumbView_Fonts() = default;

void CDW_KoltMyLibraryThumbView_Fonts::ShowFolder(CDW_KoltFileEntryFolder* folder) {
  // The cast reads the old folder, so that entry must still be alive when another one is shown.
  auto* previous = dynamic_cast<CDW_KoltFileEntryFolderFont*>(folder_);
  // The grid lets go of the glyphs before they are freed.
  grid_.SetFolder(nullptr);
  // Showing the same entry again keeps its glyphs.
  if (previous && previous != folder) previous->ReleaseGlyphs();
  folder_ = folder;
  grid_.SetFolder(folder);
  info_.SetText(folder ? folder->GetTitle().GetText() : "", true);
}

void CDW_KoltMyLibraryThumbView_Fonts::InsertObject(CDW_KoltObject* object) {
  // The glyph belongs to the font's glyph set, so it is not deleted when there is no owner view.
  if (ownerView_) ownerView_->OpenObject(object);
}
