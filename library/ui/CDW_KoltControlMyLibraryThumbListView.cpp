/*
 * Turns a folder's files into the rows of a list control and hands row actions to the shared file
 * commands. FillRows stores the folder, empties the rows and images and builds both again, so a
 * refresh is simply another SetFolder with the same folder; rename and move in the base class rely
 * on this. Row numbers double as indexes into the file list, which is how a right-click finds its
 * entry.
 */
#include "library/ui/CDW_KoltControlMyLibraryThumbListView.h"

#include <string>

#include "base/CDW_String.h"
#include "draw/TDW_Icon.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"

namespace {

// The first count characters of a UTF-8 text (continuation bytes never start a character).
std::string ThumbListCutText(const char* text, int count) {
  std::string cut;
  for (const char* p = text ? text : ""; *p; ++p) {
    // The count goes down on a character's first byte only, so a character is not split: cutting
    // "aéb" to 2 keeps a and both bytes of é, then stops at b.
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80 && count-- == 0) break;
    cut += *p;
  }
  return cut;
}

}  // namespace

bool CDW_KoltControlMyLibraryThumbListView::OnAttached() {
  if (!CDW_ControlListView::OnAttached()) return false;
  Init();
  iconSize_ = 32;
  const struct {
    int titleId;
    std::uint32_t width;
    bool icon;
  } columns[] = {{kTitleColumnId, 300, true},
                 {kCategoryColumnId, 200, false},
                 {kArtistColumnId, 200, false},
                 {kTypeColumnId, 100, false},
                 {kDateColumnId, 200, false}};
  int index = 0;
  for (const auto& c : columns) {
    _DW_LVCOLUMN column;
    column.flags = kListColumnTitle | kListColumnWidth | (c.icon ? std::uint32_t(kListColumnIcon) : 0u);
    column.width = c.width;
    column.title = CDW_String(c.titleId);
    InsertColumn(index++, column);
  }
  return true;
}

bool CDW_KoltControlMyLibraryThumbListView::SetFolder(CDW_KoltFileEntryFolder* folder) {
  FillRows(folder);
  return true;
}

void CDW_KoltControlMyLibraryThumbListView::FillRows(CDW_KoltFileEntryFolder* folder) {
  folder_ = folder;
  RemoveAllItems();
  ClearImages();
  if (!folder) return;
  const auto& files = folder->GetFiles();
  for (std::size_t i = 0; i < files.size(); ++i) {
    CDW_KoltFileEntry* entry = files[i];
    // item.text is a bare pointer into this string, so the string has to live until AddItem
    // returns.
    const std::string title = ThumbListCutText(entry->GetTitle().GetText(), kMaxCellCharacters);
    _DW_LVITEM item;
    item.mask = kListItemText | kListItemUserValue | kListItemImage;
    item.row = int(i);
    item.text = title.c_str();
    item.userValue = int(i);
    item.image = -1;  // a row without an icon shows none, not the first row's
    if (TDW_Icon* icon = entry->CreateIcon(iconSize_)) {
      // Read before AddImage, the count is the new image's index: with 3 images it is 3. It can
      // fall behind the row number, because files without an icon add no image.
      item.image = GetImageCount();
      AddImage(icon);
    }
    const int row = AddItem(item);
    const char* cells[] = {entry->GetCategory().GetText(), entry->GetArtist().GetText(),
                           entry->GetExtension().GetText(), entry->GetDate().GetText()};
    // Column 0 already holds the title, so column 1 takes cells[0], the category.
    for (int column = 1; column <= 4; ++column) {
      const std::string text = ThumbListCutText(cells[column - 1], kMaxCellCharacters);
      _DW_LVITEM cell;
      cell.mask = kListItemText;
      cell.row = row;
      cell.column = column;
      cell.text = text.c_str();
      SetItem(cell);
    }
  }
}

void CDW_KoltControlMyLibraryThumbListView::OnContextMenu(int row) {
  if (CDW_KoltFileEntry* entry = GetEntryAt(row)) ShowContextMenu(entry);
}
