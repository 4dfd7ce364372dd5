// The panes of the font view: on the left the list of every font (name and sample), on the right
// the grid of the chosen font's glyphs. Choosing a row applies the font to the selected text;
// clicking a glyph cell places that glyph on the page. The list owns one font entry per row; the
// font records stay the font manager's. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/CDW_ControlListView.h"
#include "library/entries/CDW_KoltFileEntryFolderFont.h"
#include "library/ui/CDW_KoltControlLibraryTree.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbnailGrid.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"

class CDW_KoltFont;
class CDW_KoltMyLibraryHost;
class CDW_KoltMyLibraryTreeView_Fonts;
class CDW_KoltObjectGlyph;

using TDW_KoltFontRowList = std::vector<CDW_KoltFont*>;

// The font list: column 0 the font's name, column 1 its sample.
class CDW_KoltControlMyLibraryListView_Fonts : public CDW_ControlListView {
 public:
  static constexpr int kNameColumnTitle = 1217;
  static constexpr int kSampleColumnTitle = 1218;
  static constexpr int kColumnWidth = 280;
  static constexpr std::size_t kMaxNameLength = 256;

  explicit CDW_KoltControlMyLibraryListView_Fonts(CDW_KoltMyLibraryTreeView_Fonts* pane = nullptr) : pane_(pane) {}
  // Deletes the row entries.
  ~CDW_KoltControlMyLibraryListView_Fonts() override;

  // The list's own attachment, then the two columns.
  bool OnAttached() override;
  // Also deletes the row entries.
  bool RemoveAllItems() override;
  // One row and one font entry per font, in list order.
  void FillFontList(const TDW_KoltFontRowList& fonts);
  // The row's entry; null outside the rows.
  CDW_KoltFileEntryFolderFont* EntryAt(int row) const;
  int GetRowCount() const { return int(entries_.size()); }

 private:
  CDW_KoltMyLibraryTreeView_Fonts* pane_;  // not owned
  std::vector<std::unique_ptr<CDW_KoltFileEntryFolderFont>> entries_;
};

// The font tree: never bound to an interface control; font items carry the font icon.
class CDW_KoltControlMyLibraryTree_Fonts : public CDW_KoltControlMyLibraryTree {
 public:
  static constexpr int kFontImage = 2;
  static constexpr int kMaxTitleLength = 63;

  using CDW_KoltControlMyLibraryTree::CDW_KoltControlMyLibraryTree;

  // The base's attachment, then the font icon as image 2.
  bool OnAttached() override;
  // An item for a font entry: its title (at most 63 characters), image 2.
  DW_TVITEM* InsertFontItem(CDW_KoltFileEntry* entry, DW_TVITEM* parent);

 private:
  TDW_Icon fontIcon_{1};
};

// The left pane of the font view: the font list instead of a tree, and no folder buttons.
class CDW_KoltMyLibraryTreeView_Fonts : public CDW_KoltMyLibraryTreeView {
 public:
  static constexpr std::uint32_t kFontList = FourCC("lvFl");

  explicit CDW_KoltMyLibraryTreeView_Fonts(CDW_KoltMyLibraryViewUI* owner);
  ~CDW_KoltMyLibraryTreeView_Fonts() override;

  bool OnInitDialog() override;
  // 'lvFl': the chosen row's font is applied to the selected text and its glyphs are shown.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  CDW_KoltControlMyLibraryTree* GetTree() override { return &tree_; }
  DW_TVITEM* AddItem(CDW_KoltFileEntry* entry, DW_TVITEM* parent) override;
  // Removes every row (deleting the row entries) and forgets the kept entries.
  void Clear() override;

  // Applies the font of the row and shows the row's glyphs; false for a row without a font.
  bool ChooseRow(int row);
  CDW_KoltControlMyLibraryListView_Fonts& GetFontList() { return list_; }

 private:
  CDW_KoltMyLibraryHost* GetHost();

  CDW_KoltControlMyLibraryListView_Fonts list_;
  CDW_KoltControlMyLibraryTree_Fonts tree_;
};

// The glyph grid: the cells are the glyphs of one font.
class CDW_KoltControlMyLibraryThumbnails_Fonts : public CDW_KoltControlMyLibraryThumbnails {
 public:
  static constexpr std::uint32_t kStripGrey = 0xFFDDDDDD;
  static constexpr std::uint32_t kGlyphColour = 0xFF646464;
  static constexpr int kGlyphInset = 24;

  CDW_KoltControlMyLibraryThumbnails_Fonts();
  ~CDW_KoltControlMyLibraryThumbnails_Fonts() override;

  // Shows the glyphs of a font entry (anything else shows none).
  bool SetFolder(CDW_KoltFileEntryFolder* folder) override;
  // Renders the visible glyph cells into one strip; unless forced, only when the first index,
  // the column count or the row count changed. Answers the last drawn index.
  int RenderFontStrip(bool force) override;
  int RenderStrip(bool rebuild) override { return RenderFontStrip(rebuild); }
  // A press on a cell places its glyph; double clicks and hits do nothing.
  bool MouseDown(int x, int y) override;
  void DoubleClick() override {}
  bool OnHit(int x, int y, std::uint32_t modifiers) override;
  void MouseMoved(int x, int y, std::uint32_t modifiers) override;

  // Scrolls the glyphs to the content offset (points from the top) and renders.
  void ScrollGlyphsTo(int offset);
  // The glyph index under the view point, -1 for none; left and top get the cell's corner.
  int FindGlyph(int x, int y, int* left, int* top);
  CDW_KoltObjectGlyph* GetGlyphAt(int index);

  CDW_KoltFileEntryFolderFont* GetFontEntry() const { return fontEntry_; }
  CDW_KoltObjectGlyph* GetHoveredGlyph() const { return hoveredGlyph_; }
  int GetFirstGlyph() const { return firstGlyph_; }
  int GetDrawnCells() const { return drawnCells_; }
  int GetLastGlyph() const { return lastGlyph_; }
  int GetColumns() const { return columns_; }
  int GetRows() const { return rows_; }
  CDW_DrawContext& GetGlyphStrip() { return glyphStrip_; }

 private:
  CDW_KoltMyLibraryHost* GetHost();

  CDW_KoltFileEntryFolderFont* fontEntry_ = nullptr;  // not owned
  CDW_KoltObjectGlyph* hoveredGlyph_ = nullptr;       // the font's glyph set owns it
  int firstGlyph_ = -1;
  int drawnCells_ = 0;
  int lastGlyph_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  CDW_DrawContext glyphStrip_;
  CDW_DrawContext glyphCell_;
  TDW_Icon cellFrame_{3};
};

// The right pane of the font view: the glyph grid, the information line and the size slider.
class CDW_KoltMyLibraryThumbView_Fonts : public CDW_KoltMyLibraryThumbView {
 public:
  explicit CDW_KoltMyLibraryThumbView_Fonts(CDW_KoltMyLibraryViewUI* ownerView);
  ~CDW_KoltMyLibraryThumbView_Fonts() override;

  // Frees the glyphs of the font shown before, shows the new font's glyphs and its title.
  void ShowFolder(CDW_KoltFileEntryFolder* folder) override;
  CDW_KoltControlMyLibraryThumbnails* GetThumbnails() override { return &grid_; }
  void OpenEntry(CDW_KoltFileEntry* entry) override { (void)entry; }
  // A glyph goes to the main window's glyph insertion; the glyph stays the font's.
  void InsertObject(CDW_KoltObject* object) override;
  CDW_KoltControlMyLibraryThumbnails_Fonts& GetGlyphGrid() { return grid_; }

 private:
  CDW_KoltControlMyLibraryThumbnails_Fonts grid_;
};
