// The main window's three pages of the project information dialog: the colours the design fills
// with, the rhinestones it needs and the fonts and characters it uses. Each shows one table for
// the page chosen in 'mPag' (or for all pages, item 0) in the list 'lvSz' with a total in 'sCnt'.
// Tables are counted on first need and kept; the panes only read the document, which does not
// change while the modal dialog is open.
//
// CDW_KoltProjectInfoPaneMaker is what the main window hands the dialog as its owner: it makes
// these panes and takes the notes step onto the window's history. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "designtools/RhinestoneCounter.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlListView.h"
#include "framework/CDW_ControlStaticText.h"
#include "properties/CDW_KoltProjectInfoDialog.h"
#include "workspace/panels/ProjectInfoCounters.h"

class CDW_KoltWorkspaceUI;
class TDW_KoltPage;

// The drop list, total and list of a counting pane, and the choice between page tables.
class CDW_KoltProjectInfoTablePane : public CDW_KoltProjectInfoPane {
 public:
  // Item 0 of the page list.
  enum : int { kAllPagesText = 1309 };
  // Rows with a colour swatch keep room for this many icons from the start.
  static constexpr std::size_t kReservedIcons = 16;
  static constexpr int kSwatchSize = 16;

  explicit CDW_KoltProjectInfoTablePane(CDW_KoltProjectInfoDialog* dialog) : CDW_KoltProjectInfoPane(dialog) {}

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // The current page chosen in the list, counted and shown.
  bool LoadFromProject() override;
  bool SaveToProject() override { return true; }

  // Item 0 all pages, item i page i - 1; false (nothing shown anew) for an item naming no page.
  bool ShowChoice(int item);

  CDW_ControlDropList& GetPageList() { return pageList_; }
  CDW_ControlStaticText& GetTotalText() { return total_; }
  CDW_ControlListView& GetList() { return list_; }

 protected:
  // The pane's columns (flags, width, title).
  virtual void AddColumns() = 0;
  // One empty cache slot per page, none for all pages.
  virtual void ResetCache(std::size_t pageCount) = 0;
  virtual void ShowPageTable(std::size_t pageIndex, const TDW_KoltPage* page) = 0;
  virtual void ShowAllPagesTable() = 0;

  void AddColumn(std::uint32_t flags, std::uint32_t width, const CDW_String& title);
  // Empties the list and its swatch icons.
  void ClearList();
  // A new row whose first cell shows the colour's swatch and "RR GG BB"; its index, -1 on failure.
  int AddColorRow(std::uint32_t colour);
  void SetCell(int row, int column, const char* text);

  CDW_ControlDropList pageList_;
  CDW_ControlStaticText total_;
  CDW_ControlListView list_;
};

// Tables of one kind, one per page and one for all pages, made when first needed.
template <typename Table>
class CDW_KoltProjectInfoCountPane : public CDW_KoltProjectInfoTablePane {
 public:
  using CDW_KoltProjectInfoTablePane::CDW_KoltProjectInfoTablePane;

  // Null before the table was needed.
  const Table* GetPageTable(std::size_t index) const {
    return index < pages_.size() ? pages_[index].get() : nullptr;
  }
  const Table* GetAllPagesTable() const { return all_.get(); }

 protected:
  virtual void Count(const TDW_KoltPage* page, Table& table) = 0;
  virtual void Merge(Table& target, const Table& source) = 0;
  virtual void ShowTable(const Table& table) = 0;

  void ResetCache(std::size_t pageCount) override {
    pages_.clear();
    pages_.resize(pageCount);
    all_.reset();
  }
  const Table& PageTable(std::size_t index, const TDW_KoltPage* page) {
    if (index >= pages_.size()) pages_.resize(index + 1);
    if (!pages_[index]) {
      pages_[index] = std::make_unique<Table>();
      Count(page, *pages_[index]);
    }
    return *pages_[index];
  }
  void ShowPageTable(std::size_t index, const TDW_KoltPage* page) override { ShowTable(PageTable(index, page)); }
  void ShowAllPagesTable() override;

  std::vector<std::unique_ptr<Table>> pages_;
  std::unique_ptr<Table> all_;
};

class CDW_KoltProjectInfoPane_Colors : public CDW_KoltProjectInfoCountPane<TDW_ColorCount> {
 public:
  using CDW_KoltProjectInfoCountPane::CDW_KoltProjectInfoCountPane;

 protected:
  void AddColumns() override;
  void Count(const TDW_KoltPage* page, TDW_ColorCount& table) override;
  void Merge(TDW_ColorCount& target, const TDW_ColorCount& source) override;
  void ShowTable(const TDW_ColorCount& table) override;
};

class CDW_KoltProjectInfoPane_Rhinestones : public CDW_KoltProjectInfoCountPane<TDW_RhinestoneCount> {
 public:
  using CDW_KoltProjectInfoCountPane::CDW_KoltProjectInfoCountPane;

 protected:
  void AddColumns() override;
  void Count(const TDW_KoltPage* page, TDW_RhinestoneCount& table) override;
  void Merge(TDW_RhinestoneCount& target, const TDW_RhinestoneCount& source) override;
  void ShowTable(const TDW_RhinestoneCount& table) override;
};

class CDW_KoltProjectInfoPane_Fonts : public CDW_KoltProjectInfoCountPane<TDW_FontCount> {
 public:
  // Bytes of a font name shown.
  static constexpr std::size_t kNameBytes = 127;

  using CDW_KoltProjectInfoCountPane::CDW_KoltProjectInfoCountPane;

 protected:
  void AddColumns() override;
  void Count(const TDW_KoltPage* page, TDW_FontCount& table) override;
  void Merge(TDW_FontCount& target, const TDW_FontCount& source) override;
  void ShowTable(const TDW_FontCount& table) override;
};

// The main window as the dialog's owner.
class CDW_KoltProjectInfoPaneMaker : public CDW_KoltProjectInfoOwner {
 public:
  explicit CDW_KoltProjectInfoPaneMaker(CDW_KoltWorkspaceUI* window) : window_(window) {}

  CDW_KoltProjectInfoPane* CreateProjectInfoPane(int kind, CDW_KoltProjectInfoDialog* dialog) override;
  void CommitProjectInfoStep(CDW_UndoAction* step) override;
  void OnDialogClosed(std::uint32_t code) override;

 private:
  CDW_KoltWorkspaceUI* window_;  // not owned
};
