/*
 * Keeps a list's columns, rows and cells and feeds them to a data browser on demand. The browser
 * knows rows by ID and columns by property ID, both derived from position: row r is item r + 1 and
 * column c is property 2001 + c. Changes go to the browser and to the vectors together, followed
 * by an update that makes the browser ask ItemData for the cells again. In the other direction,
 * notifications turn item IDs back into rows and fire the delegates. Both static callbacks find
 * the list through the control reference, which OnAttached sets.
 */
#include "framework/CDW_ControlListView.h"

#include <algorithm>

#include "base/CDW_CFString.h"
#include "draw/TDW_Icon.h"
#include "windowing/HIView.h"

namespace {
constexpr DataBrowserPropertyID kFirstColumnProperty = 2001;
constexpr UInt32 kCustomEventClass = FourCC("hidb");

// The order of the tests decides when several kinds are set: custom wins over all others, and icon
// wins over check box and progress. 0x12 is kListColumnIcon with kListColumnTitle, so an icon
// column that has a title also shows text.
DataBrowserPropertyType ColumnType(std::uint32_t flags) {
  if (flags & kListColumnCustom) return kDataBrowserCustomType;
  if ((flags & 0x12) == 0x12) return kDataBrowserIconAndTextType;
  if (flags & kListColumnIcon) return kDataBrowserIconType;
  if (flags & kListColumnCheckBox) return kDataBrowserCheckboxType;
  if (flags & kListColumnProgress) return kDataBrowserProgressBarType;
  return kDataBrowserTextType;
}

// Holds the title's CFString for the duration of one column call.
struct TitleHolder {
  // The string stays null for a column without kListColumnTitle. The holder must live until the
  // add call has returned, because the descriptor only borrows the reference.
  explicit TitleHolder(const _DW_LVCOLUMN& c) {
    if (c.flags & kListColumnTitle) string = c.title.CreateCFString();
  }
  ~TitleHolder() {
    if (string) CFRelease(string);
  }
  CFStringRef string = nullptr;
};
}  // namespace

CDW_ControlListView::CDW_ControlListView() = default;

CDW_ControlListView::~CDW_ControlListView() {
  // Silenced first, so that removing the items below cannot call subscribers with a list that is
  // being destroyed.
  ItemSelected.Enable(false);
  ItemDeselected.Enable(false);
  SelectionChanged.Enable(false);
  // The browser may outlive this object (a window of the interface file): it must not call back.
  DataBrowserCallbacks none;
  SetDataBrowserCallbacks(control_, &none);
  RemoveAllItems();
  // RemoveAllItems keeps the rows when the browser refuses the removal, so they are dropped here
  // in either case.
  FreeRows();  // also when the browser is already gone with its window
  columns_.clear();
  if (handler_) RemoveEventHandler(handler_);
  ClearImages();
}

bool CDW_ControlListView::OnAttached() {
  // Must precede the callbacks, which get from the browser to this object through the reference.
  SetControlReference(control_, this);
  InitDataBrowserCallbacks(&callbacks_);
  callbacks_.itemDataCallback = ItemDataCallback;
  callbacks_.itemNotificationCallback = ItemNotificationCallback;
  if (SetDataBrowserCallbacks(control_, &callbacks_) != noErr) return false;
  const EventTypeSpec types[] = {{kEventClassControl, kEventControlContextualMenuClick}, {kCustomEventClass, 1}};
  // On a second attach the old handler goes first, so that one event is not handled twice.
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
  InstallControlEventHandler(control_, EventHandler, 2, types, this, &handler_);
  return true;
}

void CDW_ControlListView::AddImage(TDW_Icon* icon) {
  // A null icon takes no slot, so the indices used by cells count only the icons really added.
  if (icon) images_.push_back(icon);
}

// Cells keep their image indices. ItemData checks them against the list size, so an index left
// without an icon supplies none.
void CDW_ControlListView::ClearImages() {
  for (TDW_Icon* icon : images_) {
    icon->Release();
    delete icon;
  }
  images_.clear();
}

bool CDW_ControlListView::AppendBrowserColumn(int index, const _DW_LVCOLUMN& column) {
  const DataBrowserPropertyType type = ColumnType(column.flags);
  const bool check = type == kDataBrowserCheckboxType;
  const bool progress = type == kDataBrowserProgressBarType;
  DataBrowserListViewColumnDesc desc;
  desc.propertyDesc.propertyID = kFirstColumnProperty + DataBrowserPropertyID(index);
  desc.propertyDesc.propertyType = type;
  desc.propertyDesc.propertyFlags = check ? 0x60001 : 0x70000;
  // A check box column is fixed at 30, minimum and maximum alike. Others may shrink to 10, or to 0
  // for progress, and reach the given width or 100 when none is given.
  desc.headerBtnDesc.minimumWidth = progress ? 0 : check ? 30 : 10;
  desc.headerBtnDesc.maximumWidth = check ? 30 : (column.flags & kListColumnWidth) ? UInt16(column.width & 0xFFFF) : 100;
  const TitleHolder title(column);
  desc.headerBtnDesc.titleString = title.string;
  desc.headerBtnDesc.btnFontStyle.flags = 0x47;
  desc.headerBtnDesc.btnFontStyle.size = 10;
  desc.headerBtnDesc.btnFontStyle.just = check || progress ? 1 : 0;
  return AddDataBrowserListViewColumn(control_, &desc, kDataBrowserListViewAppendColumn) == noErr;
}

// Property IDs follow position, so a column put in the middle shifts the IDs of those after it:
// inserting at 1 turns the old 2002 into 2003. Hence all browser columns are removed and added
// again in the order of columns_, which must already hold the new column.
bool CDW_ControlListView::RecreateBrowserColumns() {
  UInt32 count = 0;
  GetDataBrowserTableViewColumnCount(control_, &count);
  for (UInt32 i = 0; i < count + 1; ++i) RemoveDataBrowserTableViewColumn(control_, kFirstColumnProperty + i);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const _DW_LVCOLUMN& column = columns_[i];
    DataBrowserPropertyType type = ColumnType(column.flags);
    // Custom and progress columns are declared as text here, unlike in AppendBrowserColumn; the
    // other kinds stay as ColumnType chose them.
    if (type == kDataBrowserCustomType || type == kDataBrowserProgressBarType) type = kDataBrowserTextType;
    const bool check = type == kDataBrowserCheckboxType;
    DataBrowserListViewColumnDesc desc;
    desc.propertyDesc.propertyID = kFirstColumnProperty + DataBrowserPropertyID(i);
    desc.propertyDesc.propertyType = type;
    desc.propertyDesc.propertyFlags = 0x70000 | (check ? 0x1 : 0);
    desc.headerBtnDesc.minimumWidth = 0;
    desc.headerBtnDesc.maximumWidth = check ? 30 : (column.flags & kListColumnWidth) ? UInt16(column.width & 0xFFFF) : 100;
    const TitleHolder title(column);
    desc.headerBtnDesc.titleString = title.string;
    desc.headerBtnDesc.btnFontStyle.flags = 0x47;
    desc.headerBtnDesc.btnFontStyle.size = 10;
    desc.headerBtnDesc.btnFontStyle.just = (column.format & kListColumnFormatRight) ? -1 : 0;
    if (AddDataBrowserListViewColumn(control_, &desc, kDataBrowserListViewAppendColumn) != noErr) return false;
  }
  return true;
}

void CDW_ControlListView::UpdateAllItems() {
  // No item list and a count of zero address every item, so all visible cells are asked for again.
  UpdateDataBrowserItems(control_, kDataBrowserNoItem, 0, nullptr, kDataBrowserItemNoProperty,
                         kDataBrowserItemNoProperty);
}

int CDW_ControlListView::InsertColumn(int index, const _DW_LVCOLUMN& column) {
  const int count = GetColumnCount();
  // A negative index appends as well. The browser goes first, so a refusal leaves columns_ and the
  // rows untouched.
  if (index < 0 || index >= count) {
    if (!AppendBrowserColumn(count, column)) return -1;
    columns_.push_back(column);
    // Rows hold one cell per column but at least one. A row added before there were columns
    // therefore gets no new cell for the first column, which shows the cell it already has.
    for (auto& row : rows_)
      while (row->cells.size() < columns_.size()) row->cells.emplace_back();
    UpdateAllItems();
    return count;
  }
  columns_.insert(columns_.begin() + index, column);
  // The empty cell goes in at the new column's index, so the existing cells stay under their own
  // columns.
  for (auto& row : rows_)
    while (row->cells.size() < columns_.size()) row->cells.insert(row->cells.begin() + index, TDW_ListCell());
  RecreateBrowserColumns();
  return index;
}

bool CDW_ControlListView::RemoveAllColumns() {
  bool ok = true;
  // Going from the last column down keeps the remaining IDs equal to their positions; i is
  // one-based, so column i - 1 has property 2000 + i. A refusal ends the loop with the browser and
  // columns_ still in step.
  for (int i = GetColumnCount(); i >= 1; --i) {
    if (RemoveDataBrowserTableViewColumn(control_, 2000 + DataBrowserPropertyID(i)) != noErr) {
      ok = false;
      break;
    }
    columns_.erase(columns_.begin() + (i - 1));
    // The last remaining cell of a row is kept, so its content shows again once a column is added.
    for (auto& row : rows_)
      if (std::size_t(i - 1) < row->cells.size() && row->cells.size() > 1) row->cells.erase(row->cells.begin() + (i - 1));
  }
  UpdateAllItems();
  return ok;
}

int CDW_ControlListView::AddItem(const _DW_LVITEM& item) {
  // The browser is given the next higher ID wherever the row goes, so its IDs stay 1 to n without
  // gaps. The position is settled in rows_: with three rows, inserting at 1 adds ID 4 and
  // renumbers rows 1 to 3 as 2, 3 and 4.
  const DataBrowserItemID id = DataBrowserItemID(rows_.size() + 1);
  if (AddDataBrowserItems(control_, kDataBrowserNoItem, 1, &id, kDataBrowserItemNoProperty) != noErr) return -1;
  auto row = std::make_unique<TDW_ListRow>();
  TDW_ListCell cell;
  cell.row = item.row;
  cell.column = item.column;
  cell.mask = item.mask;
  if ((item.mask & kListItemText) && item.text) cell.text.Set(item.text);
  cell.userValue = (item.mask & kListItemUserValue) ? item.userValue : 0;
  cell.image = (item.mask & kListItemImage) ? item.image : 0;
  if (item.mask & kListItemCheck) cell.checkState = item.checkState;
  // The record always fills the first cell, whatever its column says; other columns are filled
  // through SetItem.
  row->cells.push_back(std::move(cell));
  while (row->cells.size() < columns_.size()) row->cells.emplace_back();
  // Clamps the position: with three rows, -5 becomes 0 and 99 becomes 3.
  const std::size_t at = std::min<std::size_t>(std::size_t(std::max(0, item.row)), rows_.size());
  rows_.insert(rows_.begin() + std::ptrdiff_t(at), std::move(row));
  for (std::size_t i = at; i < rows_.size(); ++i) rows_[i]->itemId = DataBrowserItemID(i + 1);
  // Every row from the insertion point on now answers to another ID, so one new item needs a full
  // refresh.
  UpdateAllItems();
  return int(at);
}

bool CDW_ControlListView::SetItem(const _DW_LVITEM& item) {
  TDW_ListRow* row = GetRow(item.row);
  if (!row || item.column < 0 || item.column >= int(row->cells.size())) return false;
  TDW_ListCell& cell = row->cells[std::size_t(item.column)];
  // The mask is replaced, not merged, and ItemData shows only what it names. Setting just
  // kListItemUserValue on a text cell keeps the text stored but stops it from being displayed, so
  // pass all the bits the cell is to show.
  cell.mask = item.mask;
  if (item.mask & kListItemText) cell.text.SetText(item.text);
  if (item.mask & kListItemUserValue) cell.userValue = item.userValue;
  if (item.mask & kListItemImage) cell.image = item.image;
  if (item.mask & kListItemCheck) cell.checkState = item.checkState;
  if (item.mask & kListItemProgress) cell.progressValue = item.progressValue;
  const DataBrowserItemID id = row->itemId;
  return UpdateDataBrowserItems(control_, kDataBrowserNoItem, 1, &id, kDataBrowserItemNoProperty,
                                kDataBrowserItemNoProperty) == noErr;
}

// The caller sets row, column and mask. The mask chooses the fields to read, not what the cell
// displays, so a text stored earlier is still returned after SetItem has replaced the cell's mask.
bool CDW_ControlListView::GetItem(_DW_LVITEM& item) {
  TDW_ListRow* row = GetRow(item.row);
  if (!row || item.column < 0 || item.column >= int(row->cells.size())) return false;
  const TDW_ListCell& cell = row->cells[std::size_t(item.column)];
  if (item.mask & kListItemText) item.text = cell.text.GetText();
  if (item.mask & kListItemUserValue) item.userValue = cell.userValue;
  if (item.mask & kListItemCheck) item.checkState = cell.checkState;
  return true;
}

void CDW_ControlListView::FreeRows() { rows_.clear(); }

bool CDW_ControlListView::RemoveAllItems() {
  // An empty list succeeds without asking the browser. Otherwise the browser drops its items
  // first, and the rows stay if it refuses, so that its IDs still find their rows.
  if (!rows_.empty()) {
    if (RemoveDataBrowserItems(control_, kDataBrowserNoItem, 0, nullptr, kDataBrowserItemNoProperty) != noErr)
      return false;
  }
  FreeRows();
  return true;
}

// Counts the browser's items, not rows_, and answers 0 when the browser cannot be asked.
int CDW_ControlListView::GetItemCount() {
  UInt32 count = 0;
  if (GetDataBrowserItemCount(control_, kDataBrowserNoItem, false, kDataBrowserItemAnyState, &count) != noErr) return 0;
  return int(count);
}

int CDW_ControlListView::GetSelectedIndex() {
  std::vector<DataBrowserItemID> items;
  if (GetDataBrowserItems(control_, kDataBrowserNoItem, false, kDataBrowserItemIsSelected, items) != noErr ||
      items.empty())
    return -1;
  // With several rows selected, this is the first one the browser lists.
  return int(items.front()) - 1;
}

// The array must have room for every selected row, since no capacity is passed; a call with null
// gives the count first.
int CDW_ControlListView::GetSelectedItems(int* rows) {
  std::vector<DataBrowserItemID> items;
  if (GetDataBrowserItems(control_, kDataBrowserNoItem, false, kDataBrowserItemIsSelected, items) != noErr) return 0;
  if (rows)
    for (std::size_t i = 0; i < items.size(); ++i) rows[i] = int(items[i]) - 1;
  return int(items.size());
}

bool CDW_ControlListView::SelectItem(int row, bool select) { return SelectItems(&row, 1, select); }

// Replaces the whole selection rather than adding to it. With select false the rows are not looked
// at and nothing stays selected, so SelectItem(3, false) clears the other rows too.
bool CDW_ControlListView::SelectItems(const int* rows, int count, bool select) {
  SetDataBrowserSelectedItems(control_, 0, nullptr, kDataBrowserItemsAssign);
  if (select && rows && count > 0) {
    std::vector<DataBrowserItemID> ids;
    for (int i = 0; i < count; ++i)
      if (rows[i] >= 0) ids.push_back(DataBrowserItemID(rows[i] + 1));
    SetDataBrowserSelectedItems(control_, UInt32(ids.size()), ids.data(), kDataBrowserItemsAdd);
  }
  UpdateAllItems();
  return true;
}

bool CDW_ControlListView::ClearSelection() {
  return SetDataBrowserSelectedItems(control_, 0, nullptr, kDataBrowserItemsAssign) == noErr;
}

// Handlers must accept null, which they get when the row does not exist, such as -1 for item ID 0.
// Otherwise the record names only row and column and has an empty mask, so a handler sets the mask
// and calls GetItem for the content. It lives on the stack and is gone after the event.
void CDW_ControlListView::FireItemEvent(TDW_Event<_DW_LVITEM*>& event, int row) {
  TDW_ListRow* r = GetRow(row);
  if (!r || r->cells.empty()) {
    event.Fire(nullptr);
    return;
  }
  _DW_LVITEM item;
  item.row = row;
  item.column = 0;
  event.Fire(&item);
}

// Raises ItemSelected from code; the browser's selection does not change.
void CDW_ControlListView::NotifyItemSelected(int row) { FireItemEvent(ItemSelected, row); }

OSStatus CDW_ControlListView::ItemDataCallback(ControlRef browser, DataBrowserItemID item,
                                               DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                                               Boolean setValue) {
  auto* self = static_cast<CDW_ControlListView*>(GetControlReference(browser));
  return self ? self->ItemData(item, property, itemData, setValue) : errDataBrowserPropertyNotSupported;
}

OSStatus CDW_ControlListView::ItemData(DataBrowserItemID item, DataBrowserPropertyID property,
                                       DataBrowserItemDataRef itemData, bool setValue) {
  // This property's ID is below the column range, so it has to be answered before the next test
  // turns it away.
  if (property == kDataBrowserItemIsEditableProperty) return SetDataBrowserItemDataBooleanValue(itemData, true);
  if (property < 2000) return errDataBrowserPropertyNotSupported;
  // Turns IDs into positions: item 5 with property 2003 is row 4, column 2. Property 2000 gives
  // column -1, which finds no cell.
  TDW_ListRow* row = GetRow(int(item) - 1);
  const int column = int(property) - 2001;
  TDW_ListCell* cell = row && column >= 0 && column < int(row->cells.size()) ? &row->cells[std::size_t(column)] : nullptr;
  if (setValue) {
    if (!cell || !(cell->mask & kListItemCheck)) return errDataBrowserPropertyNotSupported;
    // A click toggles the stored state whatever value the browser proposes.
    cell->checkState = cell->checkState ? 0 : 1;
    // Hands back the toggled state, so that the browser shows what the cell now stores.
    return SetDataBrowserItemDataButtonValue(itemData, cell->checkState ? kThemeButtonOn : kThemeButtonOff);
  }
  if (!cell) return errDataBrowserPropertyNotSupported;
  OSStatus status = errDataBrowserPropertyNotSupported;
  // Image, check and progress exclude each other in this order. An image can still be followed by
  // the text below, as an icon-and-text column needs, whereas a check cell returns at once and its
  // text is not used.
  if (cell->mask & kListItemImage) {
    if (cell->image >= 0 && cell->image < int(images_.size()) && images_[std::size_t(cell->image)])
      SetDataBrowserItemDataIcon(itemData, images_[std::size_t(cell->image)]->GetDrawImage());
  } else if (cell->mask & kListItemCheck) {
    return SetDataBrowserItemDataButtonValue(itemData, cell->checkState ? kThemeButtonOn : kThemeButtonOff);
  } else if (cell->mask & kListItemProgress) {
    SetDataBrowserItemDataValue(itemData, cell->progressValue);
  }
  if (cell->mask & kListItemText) {
    CFStringRef text = CreateCFStringFromUtf8(cell->text.GetText());
    if (text) {
      status = SetDataBrowserItemDataText(itemData, text);
      // The created string is this method's own reference and is released whether or not the
      // browser took the text.
      CFRelease(text);
    }
  }
  return status;
}

void CDW_ControlListView::ItemNotificationCallback(ControlRef browser, DataBrowserItemID item,
                                                   DataBrowserItemNotification message) {
  auto* self = static_cast<CDW_ControlListView*>(GetControlReference(browser));
  if (!self) return;
  switch (message) {
    // Item IDs are one-based and rows zero-based: item 1 is reported as row 0. The two item events
    // name a single row, while SelectionChanged passes the list, whose selection the handler can
    // then read.
    case kDataBrowserItemSelected: self->FireItemEvent(self->ItemSelected, int(item) - 1); break;
    case kDataBrowserItemDeselected: self->FireItemEvent(self->ItemDeselected, int(item) - 1); break;
    case kDataBrowserSelectionSetChanged: self->SelectionChanged.Fire(self); break;
    default: break;
  }
}

OSStatus CDW_ControlListView::EventHandler(EventHandlerCallRef next, EventRef event, void* userData) {
  auto* self = static_cast<CDW_ControlListView*>(userData);
  if (GetEventClass(event) == kEventClassControl && GetEventKind(event) == kEventControlContextualMenuClick) {
    // Set before the browser handles the click, so that IsContextClick is already true for
    // selection events raised by it, and stays true through OnContextMenu.
    self->contextClick_ = 1;
    CallNextEventHandler(next, event);  // the browser selects the row under the mouse
    const int row = self->GetSelectedIndex();
    // A click that leaves no row selected opens no menu, yet the event still counts as handled.
    if (row >= 0) self->OnContextMenu(row);
    self->contextClick_ = 0;
    self->contextFlag2_ = 0;
    return noErr;
  }
  if (GetEventClass(event) == kCustomEventClass && GetEventKind(event) == 1)
    return self->HandleCustomEvent(event) ? noErr : eventNotHandledErr;
  return eventNotHandledErr;
}
