/*
 * Shows how often colours, rhinestones and fonts occur in the project, for one page or for all
 * pages together. The common pane owns the page menu and the list and turns a menu choice into
 * either a page table or the merged table; each concrete pane supplies its columns, its counting
 * and merging, and the way its table becomes rows. InitControls must run before a choice is shown,
 * as it sets up the columns, the menu and the cache. The maker at the end creates the panes and
 * links them to the main window's undo manager.
 */
#include "workspace/panels/CDW_KoltProjectInfoPanes.h"

#include <string>

#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "draw/TDW_Icon.h"
#include "framework/ControlCreation.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Column records: a title and a width, and an image before the text.
constexpr std::uint32_t kInfoTextColumn = kListColumnTitle | kListColumnWidth;
constexpr std::uint32_t kInfoSwatchColumn = kInfoTextColumn | kListColumnIcon;
constexpr int kInfoColorTitle = 1147;
constexpr int kInfoFontTitle = 1217;

// The lowest byte is printed first and the highest is ignored: 0x00112233 gives "33 22 11".
std::string InfoColorText(std::uint32_t colour) {
  return FormatClassic("%02X %02X %02X", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                       unsigned((colour >> 16) & 0xFF));
}

// At most limit bytes, never half a character.
std::string InfoFitUtf8(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // Moves the cut back while the first dropped byte continues a character. With a limit of 4 and
  // "abc" followed by a two-byte character, byte 4 is the second half of that character, so end
  // becomes 3 and "abc" is returned.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

// ---- the counting panes' common part ----

bool CDW_KoltProjectInfoTablePane::BindControls() {
  BindControl(FourCC("mPag"), pageList_);
  BindControl(FourCC("sCnt"), total_);
  BindControl(FourCC("lvSz"), list_);
  return true;
}

bool CDW_KoltProjectInfoTablePane::InitControls() {
  AddColumns();
  pageList_.RemoveAll();
  // The entry for all pages takes item 0, so page i is item i + 1. LoadFromProject and ShowChoice
  // both count on this shift.
  pageList_.AddItemById(kAllPagesText);
  TDW_KoltDocument* document = GetDocument();
  const int pages = document != nullptr ? document->PageCount() : 0;
  for (int i = 0; i < pages; ++i) {
    const char* name = document->PageAt(i)->GetName().GetText();
    pageList_.AddItem(name != nullptr ? name : "");
  }
  // Sized with the same page count that filled the menu, so each page item has its place.
  ResetCache(std::size_t(pages));
  return true;
}

bool CDW_KoltProjectInfoTablePane::OnInitDialog() {
  BindControls();
  InitControls();
  return true;
}

bool CDW_KoltProjectInfoTablePane::OnCommand(std::uint32_t id, EventRef*) {
  if (id != FourCC("mPag")) return false;
  ShowChoice(pageList_.GetSelection());
  return true;
}

// Opens on the current page: page 2 selects item 3, which ShowChoice turns back into page 2.
// Without a document or a current page it answers false and shows nothing.
bool CDW_KoltProjectInfoTablePane::LoadFromProject() {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return false;
  const int current = document->CurrentPageIndex();
  if (current < 0) return false;
  pageList_.SetSelection(current + 1);
  return ShowChoice(current + 1);
}

bool CDW_KoltProjectInfoTablePane::ShowChoice(int item) {
  TDW_KoltDocument* document = GetDocument();
  // An item equal to the page count is valid because of the extra first entry: three pages give
  // items 0 to 3. The count is read again here, so an item beyond the document's present pages is
  // refused.
  if (document == nullptr || item < 0 || item > document->PageCount()) return false;
  if (item == 0)
    ShowAllPagesTable();
  else
    ShowPageTable(std::size_t(item - 1), document->PageAt(item - 1));
  return true;
}

void CDW_KoltProjectInfoTablePane::AddColumn(std::uint32_t flags, std::uint32_t width, const CDW_String& title) {
  _DW_LVCOLUMN column;
  column.flags = flags;
  column.width = width;
  column.title = title;
  // New columns go to the end, so the order of the AddColumn calls fixes the column numbers that
  // the ShowTable methods give to SetCell.
  list_.InsertColumn(list_.GetColumnCount(), column);
}

void CDW_KoltProjectInfoTablePane::ClearList() {
  list_.RemoveAllItems();
  // The swatches go with their rows; otherwise each table shown would add its images to those of
  // the one before.
  list_.ClearImages();
  list_.ReserveImages(kReservedIcons);
}

int CDW_KoltProjectInfoTablePane::AddColorRow(std::uint32_t colour) {
  // The count before the swatch is added is the index the swatch gets, so it has to be read first.
  const int image = list_.GetImageCount();
  list_.AddImage(CreateColorIcon(colour, kSwatchSize));
  const std::string text = InfoColorText(colour);
  _DW_LVITEM item;
  item.mask = kListItemText | kListItemImage;
  item.row = list_.GetItemCount();
  item.column = 0;
  item.text = text.c_str();
  item.image = image;
  return list_.AddItem(item);
}

void CDW_KoltProjectInfoTablePane::SetCell(int row, int column, const char* text) {
  // Callers pass on the row they got from adding an item without checking it, so a negative one is
  // dropped here.
  if (row < 0) return;
  _DW_LVITEM item;
  item.mask = kListItemText;
  item.row = row;
  item.column = column;
  // Only the pointer is set. Callers often pass the text of a temporary string, which lasts until
  // this call has returned.
  item.text = text;
  list_.SetItem(item);
}

// The merged table is built on the first request by adding up the tables of all pages, and is then
// kept in all_ for later requests. Without a document it stays empty.
template <typename Table>
void CDW_KoltProjectInfoCountPane<Table>::ShowAllPagesTable() {
  if (!all_) {
    all_ = std::make_unique<Table>();
    TDW_KoltDocument* document = this->GetDocument();
    const int pages = document != nullptr ? document->PageCount() : 0;
    for (int i = 0; i < pages; ++i) Merge(*all_, PageTable(std::size_t(i), document->PageAt(i)));
  }
  ShowTable(*all_);
}

// The member above is defined in this source file, so the template must be instantiated here for
// each table type in use. A pane with a new table type needs its own line.
template class CDW_KoltProjectInfoCountPane<TDW_ColorCount>;
template class CDW_KoltProjectInfoCountPane<TDW_RhinestoneCount>;
template class CDW_KoltProjectInfoCountPane<TDW_FontCount>;

// ---- colours ----

void CDW_KoltProjectInfoPane_Colors::AddColumns() {
  AddColumn(kInfoSwatchColumn, 300, CDW_String(kInfoColorTitle));
  AddColumn(kInfoTextColumn, 300, CDW_String("Shapes"));
}

void CDW_KoltProjectInfoPane_Colors::Count(const TDW_KoltPage* page, TDW_ColorCount& table) {
  CDW_KoltObjectUtilsColorCounter::CountPage(page, &table);
}

void CDW_KoltProjectInfoPane_Colors::Merge(TDW_ColorCount& target, const TDW_ColorCount& source) {
  CDW_KoltObjectUtilsColorCounter::Merge(target, source);
}

void CDW_KoltProjectInfoPane_Colors::ShowTable(const TDW_ColorCount& table) {
  ClearList();
  // The total is the number of colours in the table, not the sum of the shapes.
  total_.SetInt(int(table.size()), true);
  for (const auto& [colour, count] : table) {
    const int row = AddColorRow(colour);
    SetCell(row, 1, FormatClassic("%d", count).c_str());
  }
}

// ---- rhinestones ----

void CDW_KoltProjectInfoPane_Rhinestones::AddColumns() {
  AddColumn(kInfoSwatchColumn, 200, CDW_String(kInfoColorTitle));
  AddColumn(kInfoTextColumn, 200, CDW_String("Size"));
  AddColumn(kInfoTextColumn, 200, CDW_String("Stones"));
}

void CDW_KoltProjectInfoPane_Rhinestones::Count(const TDW_KoltPage* page, TDW_RhinestoneCount& table) {
  CDW_KoltObjectUtilsRhinestoneCounter::CountPage(page, &table);
}

void CDW_KoltProjectInfoPane_Rhinestones::Merge(TDW_RhinestoneCount& target, const TDW_RhinestoneCount& source) {
  CDW_KoltObjectUtilsRhinestoneCounter::Merge(target, source);
}

// Gives one row to each pair of colour and size: a colour with two sizes and another with one make
// three rows, and the first colour's swatch is added twice. The total here is the sum of the
// stones, not the number of rows.
void CDW_KoltProjectInfoPane_Rhinestones::ShowTable(const TDW_RhinestoneCount& table) {
  ClearList();
  std::int64_t total = 0;
  for (const auto& [colour, sizes] : table.colours) {
    for (const auto& [size, count] : sizes) {
      const int row = AddColorRow(colour);
      SetCell(row, 1, FormatClassic("%.2f mm", size).c_str());
      SetCell(row, 2, FormatClassic("%d", count).c_str());
      total += count;
    }
  }
  total_.SetText(FormatClassic("%lld", static_cast<long long>(total)).c_str(), true);
}

// ---- fonts ----

void CDW_KoltProjectInfoPane_Fonts::AddColumns() {
  AddColumn(kInfoTextColumn, 300, CDW_String(kInfoFontTitle));
  AddColumn(kInfoTextColumn, 300, CDW_String("Characters"));
}

void CDW_KoltProjectInfoPane_Fonts::Count(const TDW_KoltPage* page, TDW_FontCount& table) {
  CDW_KoltObjectUtilsFontCounter::CountPage(page, &table);
}

void CDW_KoltProjectInfoPane_Fonts::Merge(TDW_FontCount& target, const TDW_FontCount& source) {
  CDW_KoltObjectUtilsFontCounter::Merge(target, source);
}

void CDW_KoltProjectInfoPane_Fonts::ShowTable(const TDW_FontCount& table) {
  ClearList();
  total_.SetInt(int(table.size()), true);
  for (const auto& [name, count] : table) {
    // Shortened for display only; the table keeps the full name. Two long names that differ only
    // past the limit therefore show as two rows with the same text. The string must stay alive
    // until AddItem has run, as the item holds just its pointer.
    const std::string shown = InfoFitUtf8(name, kNameBytes);
    _DW_LVITEM item;
    item.mask = kListItemText;
    item.row = list_.GetItemCount();
    item.text = shown.c_str();
    // The item is added while the arguments are evaluated, and its row number tells SetCell where
    // the count goes.
    SetCell(list_.AddItem(item), 1, FormatClassic("%d", count).c_str());
  }
}

// ---- the main window as owner ----

CDW_KoltProjectInfoPane* CDW_KoltProjectInfoPaneMaker::CreateProjectInfoPane(int kind,
                                                                            CDW_KoltProjectInfoDialog* dialog) {
  // The caller gets a newly allocated pane, or null for a kind not listed.
  switch (kind) {
    case kPaneColors: return new CDW_KoltProjectInfoPane_Colors(dialog);
    case kPaneFonts: return new CDW_KoltProjectInfoPane_Fonts(dialog);
    case kPaneRhinestones: return new CDW_KoltProjectInfoPane_Rhinestones(dialog);
    default: return nullptr;
  }
}

// Takes over the step: it goes to the undo manager, or is deleted here when there is none, so the
// caller must not use it afterwards as its own.
void CDW_KoltProjectInfoPaneMaker::CommitProjectInfoStep(CDW_UndoAction* step) {
  CDW_UndoManager_Kolt* manager = window_ != nullptr ? window_->GetUndoManager() : nullptr;
  if (manager == nullptr) {
    delete step;
    return;
  }
  manager->AddStep(step);
  // The menu is updated after the step is added, so that it can reflect it. window_ cannot be null
  // here, since the manager came from it.
  window_->UpdateUndoMenu();
}

void CDW_KoltProjectInfoPaneMaker::OnDialogClosed(std::uint32_t code) {
  if (window_ != nullptr) window_->OnDialogClosed(code);
}
