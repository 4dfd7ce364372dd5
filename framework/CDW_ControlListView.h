// The multi-column list of the widget set, over a data browser in list mode. The list keeps its
// own columns, rows and cells; the browser holds only item IDs (row position + 1) and asks the list
// for every cell. Selection changes are reported through three delegates. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_String.h"
#include "framework/CDW_Control.h"
#include "framework/TDW_Event.h"
#include "windowing/DataBrowser.h"

struct TDW_Icon;

// Cell content bits of _DW_LVITEM::mask.
enum : std::uint32_t {
  kListItemText = 0x1,
  kListItemImage = 0x2,
  kListItemUserValue = 0x10,
  kListItemCheck = 0x10000,
  kListItemProgress = 0x20000,
};

// Column kind and content bits of _DW_LVCOLUMN::flags (the first matching kind decides).
enum : std::uint32_t {
  kListColumnIcon = 0x02,
  kListColumnTitle = 0x10,
  kListColumnWidth = 0x20,
  kListColumnCustom = 0x10000,
  kListColumnCheckBox = 0x20000,
  kListColumnProgress = 0x40000,
  kListColumnFormatRight = 0x20,  // in format: right-aligned title when columns are re-created
};

// The record through which callers add, change and read cells; the item events carry one.
struct _DW_LVITEM {
  std::uint32_t mask = 0;
  std::int32_t row = 0;
  std::int32_t column = 0;
  std::int32_t state = 0;
  std::int32_t stateMask = 0;
  const char* text = nullptr;  // UTF-8; GetItem points it at the cell's own text
  std::int32_t textCapacity = 0;
  std::int32_t image = 0;
  std::int32_t userValue = 0;
  std::int32_t reserved = 0;
  std::uint8_t checkState = 0;
  std::int32_t progressValue = 0;
};

// What the caller passes to add a column; copied.
struct _DW_LVCOLUMN {
  std::uint32_t flags = 0;
  std::uint32_t format = 0;
  std::uint32_t width = 0;  // low 16 bits: the column's maximum width, with kListColumnWidth
  CDW_String title;         // with kListColumnTitle
};

// One cell, owned by its row.
struct TDW_ListCell {
  std::int32_t row = 0;
  std::int32_t column = 0;
  std::uint32_t mask = 0;
  CDW_String text;
  std::int32_t userValue = 0;
  std::int32_t image = 0;
  std::uint8_t checkState = 0;
  std::int32_t progressValue = 0;
};

// One row, owned by the list: one cell per column (at least one), and an optional retained
// object that derived lists attach; it is released with the row.
struct TDW_ListRow {
  TDW_ListRow() = default;
  TDW_ListRow(const TDW_ListRow&) = delete;
  TDW_ListRow& operator=(const TDW_ListRow&) = delete;
  ~TDW_ListRow() {
    if (object) CFRelease(object);
  }
  DataBrowserItemID itemId = 0;
  std::vector<TDW_ListCell> cells;
  CFTypeRef object = nullptr;
};

class CDW_ControlListView : public CDW_Control {
 public:
  CDW_ControlListView();
  ~CDW_ControlListView() override;

  bool OnAttached() override;
  std::intptr_t Hook2() override { return 0; }
  void Hook1() override {}

  // Inserts a column at index (at or past the end appends); its index, or -1 when the browser
  // refuses an appended column.
  int InsertColumn(int index, const _DW_LVCOLUMN& column);
  bool RemoveAllColumns();
  // Inserts a row at min(item.row, row count) with its first cell from the record; the position,
  // or -1 when the browser refuses the item.
  int AddItem(const _DW_LVITEM& item);
  bool SetItem(const _DW_LVITEM& item);
  // Reads text (the pointer stays valid while the cell's text is unchanged), user value and check
  // state of one cell.
  bool GetItem(_DW_LVITEM& item);
  virtual bool RemoveAllItems();
  int GetItemCount();
  int GetSelectedIndex();
  // The number of selected rows; with an array, fills their 0-based indices in display order.
  int GetSelectedItems(int* rows);
  bool SelectItem(int row, bool select);
  bool SelectItems(const int* rows, int count, bool select);
  bool ClearSelection();
  void BeginUpdate() {}
  void EndUpdate() {}
  virtual void NotifyItemSelected(int row);
  virtual void OnContextMenu(int row) { (void)row; }
  virtual bool HandleCustomEvent(EventRef event) {
    (void)event;
    return false;
  }

  // The image list: appended icons are owned; cells name them by index.
  void ReserveImages(std::size_t count) { images_.reserve(count); }
  void AddImage(TDW_Icon* icon);
  void ClearImages();
  int GetImageCount() const { return int(images_.size()); }

  int GetColumnCount() const { return int(columns_.size()); }
  int GetRowCount() const { return int(rows_.size()); }
  TDW_ListRow* GetRow(int row) { return row >= 0 && row < GetRowCount() ? rows_[std::size_t(row)].get() : nullptr; }
  bool IsContextClick() const { return contextClick_ != 0; }

  TDW_Event<_DW_LVITEM*> ItemSelected;
  TDW_Event<_DW_LVITEM*> ItemDeselected;
  TDW_Event<CDW_ControlListView*> SelectionChanged;

 protected:
  static OSStatus ItemDataCallback(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                   DataBrowserItemDataRef itemData, Boolean setValue);
  static void ItemNotificationCallback(ControlRef browser, DataBrowserItemID item, DataBrowserItemNotification message);
  static OSStatus EventHandler(EventHandlerCallRef next, EventRef event, void* userData);
  OSStatus ItemData(DataBrowserItemID item, DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                    bool setValue);
  void FireItemEvent(TDW_Event<_DW_LVITEM*>& event, int row);
  bool AppendBrowserColumn(int index, const _DW_LVCOLUMN& column);
  bool RecreateBrowserColumns();
  void UpdateAllItems();
  void FreeRows();

  std::vector<_DW_LVCOLUMN> columns_;
  std::vector<std::unique_ptr<TDW_ListRow>> rows_;
  std::vector<TDW_Icon*> images_;
  std::uint8_t contextClick_ = 0;
  std::uint8_t contextFlag2_ = 0;
  DataBrowserCallbacks callbacks_;
  EventHandlerRef handler_ = nullptr;
};
