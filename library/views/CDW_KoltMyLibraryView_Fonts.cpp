/*
 * Fills the left list with the font manager's rows and shows the chosen entry's glyphs in the
 * right grid. The grid and currentFolder_ point at entries the list deletes, so FillFontList,
 * Unload and Reload call ShowFolder(nullptr) before they touch the rows. Two managers take part:
 * the host's font manager supplies the rows, while the library's font folder manager is cleared or
 * reloaded alongside. SelectFont goes the other way, turning a font into a row through RowForFont
 * and showing that row's entry.
 */
#include "library/views/CDW_KoltMyLibraryView_Fonts.h"

#include <strings.h>

#include <algorithm>

#include "framework/InterfaceBundle.h"
#include "library/managers/CDW_KoltMyLibraryManager_Fonts.h"
#include "library/views/CDW_KoltMyLibraryFontPanes.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"

namespace {

// Case is ignored and equal names count as in order: "arial", "Courier", "courier" is sorted,
// "Times", "arial" is not. An empty list is sorted too.
bool FontViewSortedByName(const TDW_FontList& fonts) {
  return std::is_sorted(fonts.begin(), fonts.end(), [](const CDW_KoltFont* a, const CDW_KoltFont* b) {
    return strcasecmp(a->GetName().GetText(), b->GetName().GetText()) < 0;
  });
}

}  // namespace

CDW_KoltMyLibraryView_Fonts::CDW_KoltMyLibraryView_Fonts(CDW_KoltMyLibraryUI* libraryWindow,
                                                         CDW_KoltMyLibraryHost* mainWindow, const CDW_String& viewName)
    : CDW_KoltMyLibraryViewUI_Fonts(libraryWindow, mainWindow, viewName),
      treePane_(std::make_unique<CDW_KoltMyLibraryTreeView_Fonts>(this)),
      thumbPane_(std::make_unique<CDW_KoltMyLibraryThumbView_Fonts>(this)) {}

CDW_KoltMyLibraryView_Fonts::~CDW_KoltMyLibraryView_Fonts() {
  // The glyph grid lets go of the list's font entries before the list deletes them.
  ForgetShownFolder();
}

CDW_KoltMyLibraryTreeView* CDW_KoltMyLibraryView_Fonts::GetTreeView() { return treePane_.get(); }
CDW_KoltMyLibraryThumbView* CDW_KoltMyLibraryView_Fonts::GetThumbView() { return thumbPane_.get(); }

bool CDW_KoltMyLibraryView_Fonts::OnInitDialog() {
  LoadButtonMenu(kButtonMenuName);
  CreatePanes({kTreeWindow, kTreeViewId, kThumbWindow, kThumbViewId, kTreeWidth, kSplitterClassId}, treePane_.get(),
              thumbPane_.get());
  FillFontList();
  RecordWindowBounds();
  SizeToView();
  return true;
}

bool CDW_KoltMyLibraryView_Fonts::OnMouseDown(int, int, std::uint32_t) { return false; }

bool CDW_KoltMyLibraryView_Fonts::OnMenuCommand(std::uint32_t code) {
  if (code == kCommandAddFonts) {
    if (mainWindow_) mainWindow_->AddFontFiles();
    return true;
  }
  return CDW_KoltMyLibraryViewUI_Fonts::OnMenuCommand(code);
}

// An entry that is not a CDW_KoltFileEntryFolder turns into null in the cast and empties the grid
// just as a null argument does.
void CDW_KoltMyLibraryView_Fonts::ShowFolder(CDW_KoltFileEntry* folder) {
  auto* font = dynamic_cast<CDW_KoltFileEntryFolder*>(folder);
  thumbPane_->ShowFolder(font);
  currentFolder_ = font;
}

void CDW_KoltMyLibraryView_Fonts::FillFontList() {
  // The list deletes its entries: the grid must not show one of them any more.
  ShowFolder(nullptr);
  CDW_KoltFontManager* fonts = mainWindow_ ? mainWindow_->GetFontManager() : nullptr;
  // Without a font manager the rows stay empty, and the list is still filled with them so that no
  // old row remains.
  TDW_KoltFontRowList rows;
  if (fonts) rows = fonts->GetFontList(CDW_KoltFontManager::kListAll);
  treePane_->GetFontList().FillFontList(rows);
}

bool CDW_KoltMyLibraryView_Fonts::Unload() {
  ShowFolder(nullptr);
  treePane_->Clear();
  if (CDW_KoltMyLibraryManager_Fonts* manager = GetFontManager()) manager->ClearTree();
  return true;
}

bool CDW_KoltMyLibraryView_Fonts::Reload() {
  ShowFolder(nullptr);
  treePane_->Clear();
  // The manager reloads before FillFontList, which then builds the rows from scratch.
  if (CDW_KoltMyLibraryManager_Fonts* manager = GetFontManager()) manager->Reload();
  FillFontList();
  return true;
}

bool CDW_KoltMyLibraryView_Fonts::LoadFontFolder() {
  CDW_KoltMyLibraryManager_Fonts* manager = GetFontManager();
  // The folder manager is reloaded only while it has no system fonts folder; the rows are filled
  // again in either case.
  if (manager && !manager->GetSystemFontsFolder()) manager->Reload();
  FillFontList();
  return true;
}

int CDW_KoltMyLibraryView_Fonts::RowForFont(CDW_KoltFont* font, int index) {
  CDW_KoltFontManager* fonts = mainWindow_ ? mainWindow_->GetFontManager() : nullptr;
  if (!font || !fonts) return -1;
  const TDW_FontList& all = fonts->GetFontList(CDW_KoltFontManager::kListAll);
  if (FontViewSortedByName(all)) return IndexOfFontName(all, font->GetName().GetText());
  // Index 0 means "not given", so a caller cannot ask for the first row this way. In an unsorted
  // list index 5 gives row 5, while in a sorted one the name decides and the 5 is ignored.
  if (index != 0) return index;
  return fonts->IndexOfFont(font);
}

bool CDW_KoltMyLibraryView_Fonts::SelectFont(CDW_KoltFont* font, int index) {
  if (!font) return false;
  const int row = RowForFont(font, index);
  CDW_KoltControlMyLibraryListView_Fonts& list = treePane_->GetFontList();
  // The old selection goes before the row is checked, so a font without a row leaves nothing
  // selected and returns false.
  list.ClearSelection();
  if (!list.EntryAt(row)) return false;
  list.SelectItem(row, true);
  ShowFolder(list.EntryAt(row));
  return true;
}

bool CDW_KoltMyLibraryView_Fonts::Search(const char* text) {
  CDW_KoltMyLibraryManager* manager = GetManager();
  return manager && manager->Search(text ? text : "") != nullptr;
}
