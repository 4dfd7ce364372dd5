// The data browser: a list or tree of rows shown in a view that holds only item IDs. Every cell it
// shows is asked of its owner through the item-data callback, and every selection, opening and
// drag is reported through the other callbacks, so the model lives with the owner. Rows of one
// container are shown in ascending item ID order until the browser is first sorted (a sort call, a
// click on a sortable column's header or a change of sort property or order); from then on by its
// sort property and order. Item IDs must be unique in the browser and non-zero (0,
// kDataBrowserNoItem, names the root container). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/CoreFoundation.h"
#include "windowing/CarbonTypes.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/Drag.h"

using DataBrowserItemID = UInt32;
using DataBrowserPropertyID = UInt32;
using DataBrowserPropertyType = OSType;
using DataBrowserPropertyFlags = UInt32;
using DataBrowserItemState = UInt32;
using DataBrowserItemNotification = UInt32;
using DataBrowserSetOption = UInt32;
using DataBrowserTableViewColumnIndex = UInt32;
using ThemeButtonValue = UInt16;
using DataBrowserSortOrder = UInt16;
struct OpaqueDataBrowserItemDataRef;
using DataBrowserItemDataRef = OpaqueDataBrowserItemDataRef*;

inline constexpr DataBrowserItemID kDataBrowserNoItem = 0;
inline constexpr OSStatus errDataBrowserNotConfigured = -4970;
inline constexpr OSStatus errDataBrowserItemNotFound = -4971;
inline constexpr OSStatus errDataBrowserItemNotAdded = -4975;
inline constexpr OSStatus errDataBrowserPropertyNotFound = -4972;
inline constexpr OSStatus errDataBrowserPropertyNotSupported = -4979;

// Properties the browser asks of every item.
enum : DataBrowserPropertyID {
  kDataBrowserItemNoProperty = 0,
  kDataBrowserItemIsActiveProperty = 1,
  kDataBrowserItemIsSelectableProperty = 2,
  kDataBrowserItemIsEditableProperty = 3,
  kDataBrowserItemIsContainerProperty = 4,
};

// Column kinds.
enum : DataBrowserPropertyType {
  kDataBrowserCustomType = FourCC("????"),
  kDataBrowserIconType = FourCC("icnr"),
  kDataBrowserTextType = FourCC("text"),
  kDataBrowserIconAndTextType = FourCC("ticn"),
  kDataBrowserCheckboxType = FourCC("chbx"),
  kDataBrowserProgressBarType = FourCC("prog"),
};

// Column flags.
enum : DataBrowserPropertyFlags {
  kDataBrowserPropertyIsEditable = 0x1,
  kDataBrowserListViewSelectionColumn = 0x10000,
  kDataBrowserListViewMovableColumn = 0x20000,
  kDataBrowserListViewSortableColumn = 0x40000,
};

enum : DataBrowserItemState {
  kDataBrowserItemNoState = 0,
  kDataBrowserItemIsSelected = 1,
  kDataBrowserItemAnyState = 0xFFFFFFFF,
};

enum : DataBrowserItemNotification {
  kDataBrowserItemAdded = 1,
  kDataBrowserItemRemoved = 2,
  kDataBrowserItemSelected = 5,
  kDataBrowserItemDeselected = 6,
  kDataBrowserItemDoubleClicked = 7,
  kDataBrowserContainerOpened = 8,
  kDataBrowserContainerClosing = 9,
  kDataBrowserContainerClosed = 10,
  kDataBrowserSelectionSetChanged = 14,
};

enum : DataBrowserSetOption {
  kDataBrowserItemsAdd = 0,
  kDataBrowserItemsAssign = 1,
  kDataBrowserItemsToggle = 2,
  kDataBrowserItemsRemove = 3,
};

enum : DataBrowserSortOrder {
  kDataBrowserOrderUndefined = 0,
  kDataBrowserOrderIncreasing = 1,
  kDataBrowserOrderDecreasing = 2,
};

enum : ThemeButtonValue { kThemeButtonOff = 0, kThemeButtonOn = 1, kThemeButtonMixed = 2 };

// The contextual-menu click a browser sends to itself (class kEventClassControl) on a right click,
// with kEventParamMouseLocation; the browser's own handler selects the row under the mouse.
inline constexpr UInt32 kEventControlContextualMenuClick = 12;

using DataBrowserItemDataProcPtr = OSStatus (*)(ControlRef browser, DataBrowserItemID item,
                                                DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                                                Boolean setValue);
using DataBrowserItemCompareProcPtr = Boolean (*)(ControlRef browser, DataBrowserItemID itemOne,
                                                  DataBrowserItemID itemTwo, DataBrowserPropertyID sortProperty);
using DataBrowserItemNotificationProcPtr = void (*)(ControlRef browser, DataBrowserItemID item,
                                                    DataBrowserItemNotification message);
using DataBrowserAddDragItemProcPtr = Boolean (*)(ControlRef browser, DragRef drag, DataBrowserItemID item,
                                                  ItemReference* itemRef);
using DataBrowserAcceptDragProcPtr = Boolean (*)(ControlRef browser, DragRef drag, DataBrowserItemID item);
using DataBrowserReceiveDragProcPtr = Boolean (*)(ControlRef browser, DragRef drag, DataBrowserItemID item);
using DataBrowserGetContextualMenuProcPtr = void (*)(ControlRef browser, MenuRef* menu, UInt32* helpType,
                                                     CFStringRef* helpItemString, void* selection);
using DataBrowserSelectContextualMenuProcPtr = void (*)(ControlRef browser, MenuRef menu, UInt32 selectionType,
                                                        SInt16 menuID, MenuItemIndex menuItem);

// Null members are not called. A drag starts only with an add-drag-item callback; the browser puts
// each dragged row's item ID on its drag item as the 4-byte flavour 'magn'.
struct DataBrowserCallbacks {
  UInt32 version = 0;
  DataBrowserItemDataProcPtr itemDataCallback = nullptr;
  DataBrowserItemCompareProcPtr itemCompareCallback = nullptr;
  DataBrowserItemNotificationProcPtr itemNotificationCallback = nullptr;
  DataBrowserAddDragItemProcPtr addDragItemCallback = nullptr;
  DataBrowserAcceptDragProcPtr acceptDragCallback = nullptr;
  DataBrowserReceiveDragProcPtr receiveDragCallback = nullptr;
  DataBrowserGetContextualMenuProcPtr getContextualMenuCallback = nullptr;
  DataBrowserSelectContextualMenuProcPtr selectContextualMenuCallback = nullptr;
};
inline constexpr UInt32 kDataBrowserLatestCallbacks = 0;
// Clears every callback.
OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks* callbacks);
// Replaces the browser's callbacks (copied) and redisplays every row.
OSStatus SetDataBrowserCallbacks(ControlRef browser, const DataBrowserCallbacks* callbacks);

// Header font style of a column: only the flags, size and justification (0 default, 1 centred,
// -1 right) are used.
struct DataBrowserListViewHeaderDesc {
  UInt32 version = 0;
  UInt16 minimumWidth = 0;
  UInt16 maximumWidth = 0;
  SInt16 titleOffset = 0;
  CFStringRef titleString = nullptr;  // not retained; copied by the call
  // The order a first click on this column's header sorts in (kDataBrowserOrderDecreasing, else
  // increasing).
  DataBrowserSortOrder initialOrder = 0;
  ControlFontStyleRec btnFontStyle;
  UInt32 btnContentInfo = 0;
};
struct DataBrowserTableViewColumnDesc {
  DataBrowserPropertyID propertyID = 0;
  DataBrowserPropertyType propertyType = kDataBrowserTextType;
  DataBrowserPropertyFlags propertyFlags = 0;
};
struct DataBrowserListViewColumnDesc {
  DataBrowserTableViewColumnDesc propertyDesc;
  DataBrowserListViewHeaderDesc headerBtnDesc;
};
inline constexpr UInt32 kDataBrowserListViewLatestHeaderDesc = 0;
inline constexpr DataBrowserTableViewColumnIndex kDataBrowserListViewAppendColumn = 0xFFFFFFFF;

// Columns. A property ID names at most one column; paramErr for a duplicate.
OSStatus AddDataBrowserListViewColumn(ControlRef browser, const DataBrowserListViewColumnDesc* column,
                                      DataBrowserTableViewColumnIndex position);
OSStatus RemoveDataBrowserTableViewColumn(ControlRef browser, DataBrowserPropertyID column);
OSStatus GetDataBrowserTableViewColumnCount(ControlRef browser, UInt32* outCount);
// The column that shows the disclosure triangles of containers.
OSStatus SetDataBrowserListViewDisclosureColumn(ControlRef browser, DataBrowserPropertyID column,
                                                Boolean expandableRows);

// Items. Adding skips IDs already in the browser; the container must be the root or an item in
// the browser. Removing with numItems 0 removes every item of the container; otherwise each named
// item (and what is shown under it) wherever it is. Updating with numItems 0 redisplays every item
// of the container; property kDataBrowserItemNoProperty redisplays all their cells.
OSStatus AddDataBrowserItems(ControlRef browser, DataBrowserItemID container, UInt32 numItems,
                             const DataBrowserItemID* items, DataBrowserPropertyID preSortProperty);
OSStatus RemoveDataBrowserItems(ControlRef browser, DataBrowserItemID container, UInt32 numItems,
                                const DataBrowserItemID* items, DataBrowserPropertyID preSortProperty);
OSStatus UpdateDataBrowserItems(ControlRef browser, DataBrowserItemID container, UInt32 numItems,
                                const DataBrowserItemID* items, DataBrowserPropertyID preSortProperty,
                                DataBrowserPropertyID propertyID);
// Counts and lists the items of the container (recurse: also those shown below its items) in the
// state (kDataBrowserItemAnyState or kDataBrowserItemIsSelected), in display order.
OSStatus GetDataBrowserItemCount(ControlRef browser, DataBrowserItemID container, Boolean recurse,
                                 DataBrowserItemState state, UInt32* outCount);
OSStatus GetDataBrowserItems(ControlRef browser, DataBrowserItemID container, Boolean recurse,
                             DataBrowserItemState state, std::vector<DataBrowserItemID>& outItems);
bool IsDataBrowserItemSelected(ControlRef browser, DataBrowserItemID item);
// Changes the selection; selection and deselection notifications follow as for a user's click.
OSStatus SetDataBrowserSelectedItems(ControlRef browser, UInt32 numItems, const DataBrowserItemID* items,
                                     DataBrowserSetOption operation);
// Opening sends kDataBrowserContainerOpened (the owner adds the children then); closing sends
// kDataBrowserContainerClosing, removes the items shown below it and sends ...Closed.
OSStatus OpenDataBrowserContainer(ControlRef browser, DataBrowserItemID container);
OSStatus CloseDataBrowserContainer(ControlRef browser, DataBrowserItemID container);
bool IsDataBrowserContainerOpen(ControlRef browser, DataBrowserItemID container);
// Re-sorts the container's rows (and, when asked, those shown below them) by the sort property and
// order. With a compare callback, the callback decides ("a before b"; an answer of true both ways
// counts as equal). Without one the cells of the sort property decide: texts case-insensitively
// (then case-sensitively, then by item ID), check boxes off < mixed < on, progress bars and other
// cells with a value by value (equal values keep their order), anything else by item ID. Decreasing
// reverses. Once sorted, the items added to an empty container (the children of a container being
// opened) arrive in the sort order; items added to a container that already has rows go after its
// last row until the next sort, since an owner may add an ID before it can answer for its cells.
// The compare and item-data callbacks must not add or remove items while a sort asks them.
OSStatus SortDataBrowserContainer(ControlRef browser, DataBrowserItemID container, Boolean sortChildren);
// The sort column: the first column's property until another is set (and again when the set one is
// removed). errDataBrowserPropertyNotFound for a property that is no column. Changing it, or the
// order, re-sorts the whole browser; the header shows the sort column and order.
OSStatus SetDataBrowserSortProperty(ControlRef browser, DataBrowserPropertyID property);
OSStatus GetDataBrowserSortProperty(ControlRef browser, DataBrowserPropertyID* outProperty);
// kDataBrowserOrderIncreasing (the start) or kDataBrowserOrderDecreasing; paramErr for another.
OSStatus SetDataBrowserSortOrder(ControlRef browser, DataBrowserSortOrder order);
OSStatus GetDataBrowserSortOrder(ControlRef browser, DataBrowserSortOrder* outOrder);
// The scroll position in pixels from the top and the left.
OSStatus GetDataBrowserScrollPosition(ControlRef browser, UInt32* outTop, UInt32* outLeft);
OSStatus SetDataBrowserScrollPosition(ControlRef browser, UInt32 top, UInt32 left);
// Makes the item's row visible.
OSStatus RevealDataBrowserItem(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property);
// The bounds of the item's cell in the window's content coordinates (property 0: the whole row).
// errDataBrowserItemNotFound when the item is not shown.
OSStatus GetDataBrowserItemPartBounds(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                      UInt32 part, Rect* outBounds);
// The item whose row is at the point of the window's content, or kDataBrowserNoItem.
DataBrowserItemID GetDataBrowserItemAtPoint(ControlRef browser, Point where);

// Item data: the item-data callback answers through these. Texts are copied.
OSStatus SetDataBrowserItemDataText(DataBrowserItemDataRef itemData, CFStringRef text);
// The icon as a cairo image surface (ARGB32 or RGB24); copied, the caller keeps the surface.
OSStatus SetDataBrowserItemDataIcon(DataBrowserItemDataRef itemData, struct _cairo_surface* image);
OSStatus SetDataBrowserItemDataValue(DataBrowserItemDataRef itemData, SInt32 value);
OSStatus SetDataBrowserItemDataMinimum(DataBrowserItemDataRef itemData, SInt32 value);
OSStatus SetDataBrowserItemDataMaximum(DataBrowserItemDataRef itemData, SInt32 value);
OSStatus SetDataBrowserItemDataButtonValue(DataBrowserItemDataRef itemData, ThemeButtonValue value);
OSStatus GetDataBrowserItemDataButtonValue(DataBrowserItemDataRef itemData, ThemeButtonValue* outValue);
OSStatus SetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef itemData, Boolean value);
OSStatus GetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef itemData, Boolean* outValue);
OSStatus GetDataBrowserItemDataProperty(DataBrowserItemDataRef itemData, DataBrowserPropertyID* outProperty);

// Test affordances: the user's mouse and wheel on a browser, sent to its view as real input.
// Click on the item's row (button 1 left, 2 right; clickCount 2 double-clicks).
bool TestDataBrowserClickItem(ControlRef browser, DataBrowserItemID item, int button = 1, int clickCount = 1,
                              UInt32 modifiers = 0);
// Click on the disclosure triangle of the item's row.
bool TestDataBrowserClickDisclosure(ControlRef browser, DataBrowserItemID item);
// Click on the check box of the item's cell in the column.
bool TestDataBrowserClickCheckbox(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property);
// Press on one row, move over the other (kDataBrowserNoItem: the empty space below the rows) and
// release there.
bool TestDataBrowserDragItem(ControlRef browser, DataBrowserItemID from, DataBrowserItemID to, UInt32 modifiers = 0);
// Turns the mouse wheel over the browser: positive pixels scroll down.
bool TestDataBrowserScrollWheel(ControlRef browser, int pixels);
// Paints the visible rows as a redraw does (asks the item-data callback for what is visible).
bool TestDataBrowserRender(ControlRef browser);
// Click on the header of the property's column, in the middle of its section. A click on a sortable
// column's header sorts the whole browser by it: in its initial order, or in the other order when it
// is the sort column already.
bool TestDataBrowserClickHeader(ControlRef browser, DataBrowserPropertyID property);
// The item IDs of the rows the view shows, top to bottom (open containers' rows included).
std::vector<DataBrowserItemID> TestDataBrowserShownRows(ControlRef browser);
// The column the header marks as sorted (its property; 0 before the first sort) and the order it
// shows.
DataBrowserPropertyID TestDataBrowserHeaderSortIndicator(ControlRef browser, DataBrowserSortOrder* outOrder);
// The header titles of the columns in display order, '|'-separated.
std::string TestDataBrowserHeaderTitles(ControlRef browser);
// The text and check state Qt shows for the item's cell; false when the item is not shown.
bool TestDataBrowserCellText(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                             std::string& text, int* checkState = nullptr);
