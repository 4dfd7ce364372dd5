/*
 * Keeps a tree of nodes behind a Carbon Data Browser, which itself knows rows only by number. Its
 * callbacks reach the object through the control reference, look up the node by ID and supply
 * icon, text or whether it has children. Child rows are handed over when their container opens, so
 * the nodes are the full data and the browser holds just what has been shown. Selections and
 * context clicks come back as notifications and end in OnSelect or OnContextMenu. Attach before
 * adding items, since attaching restarts the numbering.
 */
#include "framework/CDW_ControlTree.h"

#include <algorithm>
#include <cstring>

#include "base/CDW_CFString.h"
#include "windowing/Appearance.h"
#include "windowing/HIView.h"

namespace {
constexpr UInt32 kCustomEventClass = FourCC("hidb");
// The drag data type under which a dragged row's item ID is read in OnReceiveDrag.
constexpr FlavorType kItemIdFlavor = FourCC("magn");

// The copy is allocated with new[] and belongs to the node; DeleteNode and SetItem free it with
// delete[]. Null stays null, which means a row without text.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

void DeleteNode(DW_TVITEM* node) {
  // Frees the whole subtree, but does not take the node out of its parent's list. Callers erase or
  // clear that entry themselves.
  for (DW_TVITEM* child : node->children) DeleteNode(child);
  node->children.clear();
  delete[] node->text;
  node->text = nullptr;
  delete node;
}

// Depth-first, each node before its children.
DW_TVITEM* FindById(const std::vector<DW_TVITEM*>& list, std::uint32_t id) {
  // A walk over the nodes for each lookup, as there is no index by ID.
  for (DW_TVITEM* node : list) {
    if (std::uint32_t(node->nodeId) == id) return node;
    if (DW_TVITEM* found = FindById(node->children, id)) return found;
  }
  return nullptr;
}

// Compares pointers only, so that a record naming a deleted node is never read.
bool ContainsPointer(const std::vector<DW_TVITEM*>& list, const DW_TVITEM* wanted) {
  for (const DW_TVITEM* node : list)
    if (node == wanted || ContainsPointer(node->children, wanted)) return true;
  return false;
}

// Null until OnAttached has stored the object, hence the test in the callbacks.
CDW_ControlTree* TreeOf(ControlRef browser) { return static_cast<CDW_ControlTree*>(GetControlReference(browser)); }
}  // namespace

CDW_ControlTree::CDW_ControlTree() = default;

CDW_ControlTree::~CDW_ControlTree() {
  DataBrowserCallbacks none;
  // The browser's callbacks are replaced before the rows go, so that removing them does not call
  // into an object being destroyed.
  SetDataBrowserCallbacks(control_, &none);
  if (handler_) RemoveEventHandler(handler_);
  RemoveDataBrowserItems(control_, kDataBrowserNoItem, 0, nullptr, kDataBrowserItemNoProperty);
  // The nodes go whether or not the browser is still there (its window may be gone already).
  DeleteNodes();
  icons_.clear();
  ItemEvent.Enable(false);
}

void CDW_ControlTree::DeleteNodes() {
  for (DW_TVITEM* node : topLevel_) DeleteNode(node);
  topLevel_.clear();
  // Numbers start again at 1, so the browser must have dropped its rows first. Otherwise an old
  // row would share its ID with a new node.
  nextItemId_ = 1;
  lastSelectedId_ = 0;
}

bool CDW_ControlTree::OnAttached() {
  nextItemId_ = 1;
  lastSelectedId_ = 0;
  SetControlReference(control_, this);
  DataBrowserListViewColumnDesc column;
  column.propertyDesc.propertyID = kTreeColumnProperty;
  column.propertyDesc.propertyType = kDataBrowserIconAndTextType;
  column.propertyDesc.propertyFlags = 0x70000;
  column.headerBtnDesc.minimumWidth = minimumWidth_;
  column.headerBtnDesc.maximumWidth = maximumWidth_;
  column.headerBtnDesc.btnFontStyle.flags = 0x47;
  column.headerBtnDesc.btnFontStyle.size = 8;
  AddDataBrowserListViewColumn(control_, &column, kDataBrowserListViewAppendColumn);
  // The column must exist before it can carry the disclosure triangles.
  SetDataBrowserListViewDisclosureColumn(control_, kTreeColumnProperty, true);
  SetAutomaticControlDragTrackingEnabledForWindow(GetControlOwner(control_), true);
  // Fills in the defaults first; the entries set below replace single ones, and the menu callbacks
  // keep the default unless the object has its own.
  InitDataBrowserCallbacks(&callbacks_);
  callbacks_.itemDataCallback = ItemDataCallback;
  callbacks_.itemNotificationCallback = ItemNotificationCallback;
  callbacks_.acceptDragCallback = AcceptDragCallback;
  callbacks_.receiveDragCallback = ReceiveDragCallback;
  callbacks_.addDragItemCallback = AddDragItemCallback;
  if (getContextualMenu_) callbacks_.getContextualMenuCallback = getContextualMenu_;
  if (selectContextualMenu_) callbacks_.selectContextualMenuCallback = selectContextualMenu_;
  // On failure neither the event handler nor AfterAttach follows.
  if (SetDataBrowserCallbacks(control_, &callbacks_) != noErr) return false;
  const EventTypeSpec types[] = {{kEventClassControl, kEventControlContextualMenuClick}, {kCustomEventClass, 1}};
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
  InstallControlEventHandler(control_, EventHandler, 2, types, this, &handler_);
  AfterAttach();
  return true;
}

// ID 0 is the browser's "no item" and belongs to no node, since numbering starts at 1.
DW_TVITEM* CDW_ControlTree::FindNode(std::uint32_t itemId) { return itemId ? FindById(topLevel_, itemId) : nullptr; }

// Tells whether a pointer from a caller still names a node of this tree, without reading through
// it. The public methods that take a node use it before touching the node.
bool CDW_ControlTree::Contains(const DW_TVITEM* node) const { return node && ContainsPointer(topLevel_, node); }

DW_TVITEM* CDW_ControlTree::AddItem(const DW_TVINSERTSTRUCT& insert) {
  // Pointer values below 4 are not nodes and put the item at the top level.
  DW_TVITEM* parent = reinterpret_cast<std::uintptr_t>(insert.parent) < 4 ? nullptr : insert.parent;
  if (parent && !Contains(parent)) return nullptr;
  const DW_TVITEM& from = insert.item;
  auto* node = new DW_TVITEM;
  // The node names itself, so a copy of its record can be passed to GetItem or SetItem, which find
  // the node through this field.
  node->item = node;
  node->mask = from.mask;
  if (from.mask & kTreeItemText) node->text = CopyText(from.text);
  // Without the image bit the item gets image 0, the first icon added.
  node->image = (from.mask & kTreeItemImage) ? from.image : 0;
  if (from.mask & kTreeItemSelectedImage) node->selectedImage = from.selectedImage;
  if (from.mask & kTreeItemUserValue) node->userValue = from.userValue;
  // A removed item's number is not given out again until the whole tree is emptied or attached
  // anew.
  node->nodeId = std::int32_t(nextItemId_++);
  const DataBrowserItemID id = DataBrowserItemID(node->nodeId);
  if (!parent) {
    // The node is listed before the browser hears of it, because the browser may ask for its data
    // at once and FindNode must find it.
    topLevel_.push_back(node);
    if (AddDataBrowserItems(control_, kDataBrowserNoItem, 1, &id, kTreeColumnProperty) != noErr) return nullptr;
    return node;
  }
  parent->children.push_back(node);
  node->parent = parent;
  const DataBrowserItemID parentId = DataBrowserItemID(parent->nodeId);
  // An open parent needs the row now. A closed one gets its rows from OnContainerOpened later.
  if (IsDataBrowserContainerOpen(control_, parentId))
    AddDataBrowserItems(control_, parentId, 1, &id, kTreeColumnProperty);
  else  // the parent may just have become a container: let the browser ask again
    UpdateDataBrowserItems(control_, kDataBrowserNoItem, 1, &parentId, kTreeColumnProperty, kDataBrowserItemNoProperty);
  return node;
}

bool CDW_ControlTree::SetItem(const DW_TVITEM& record) {
  DW_TVITEM* node = record.item;
  // Checked before the node is read, because the record may name an item deleted in the meantime.
  if (!Contains(node)) return false;
  if (record.mask & kTreeItemText) {
    delete[] node->text;
    node->text = CopyText(record.text);
  }
  // Only text and user value can be changed here; other bits of the mask have no effect.
  if (record.mask & kTreeItemUserValue) node->userValue = record.userValue;
  const DataBrowserItemID id = DataBrowserItemID(node->nodeId);
  UpdateDataBrowserItems(control_, kDataBrowserNoItem, 1, &id, kTreeColumnProperty, kDataBrowserItemNoProperty);
  return true;
}

bool CDW_ControlTree::GetItem(DW_TVITEM& record) {
  DW_TVITEM* node = record.item;
  if (!Contains(node)) return false;
  record.itemId = node->nodeId;
  // Hands out the node's own text, not a copy. It stays valid until the text is set again or the
  // item is removed, and the caller must not free it.
  if (record.mask & kTreeItemText) record.text = node->text;
  if (record.mask & kTreeItemUserValue) record.userValue = node->userValue;
  return true;
}

bool CDW_ControlTree::RemoveItem(DW_TVITEM* node) {
  if (!node || !Contains(node)) return false;
  const DataBrowserItemID id = DataBrowserItemID(node->nodeId);
  // The browser goes first: when it refuses, the nodes stay as they were and both sides still
  // agree.
  if (RemoveDataBrowserItems(control_, kDataBrowserNoItem, 1, &id, kTreeColumnProperty) != noErr) return false;
  std::vector<DW_TVITEM*>& list = node->parent ? node->parent->children : topLevel_;
  auto it = std::find(list.begin(), list.end(), node);
  if (it == list.end()) return false;
  list.erase(it);
  // Frees the descendants too, so pointers to them are dead after this call.
  DeleteNode(node);
  return true;
}

bool CDW_ControlTree::RemoveAllItems() {
  // A count of 0 with no list means every item. The nodes are deleted only after the browser has
  // let go of the rows.
  if (RemoveDataBrowserItems(control_, kDataBrowserNoItem, 0, nullptr, kTreeColumnProperty) != noErr) return false;
  DeleteNodes();
  return true;
}

bool CDW_ControlTree::SelectItem(DW_TVITEM* node) {
  if (!node || !Contains(node)) {
    // A null or unknown node clears the selection, and the result is still false.
    SetDataBrowserSelectedItems(control_, 0, nullptr, kDataBrowserItemsAssign);
    return false;
  }
  std::vector<DataBrowserItemID> ancestors;
  for (DW_TVITEM* p = node->parent; p; p = p->parent) ancestors.push_back(DataBrowserItemID(p->nodeId));
  // Opened from the outermost inwards, as a row exists only once its container is open. For D
  // under B under A the list is B, A, and A is opened before B.
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) OpenDataBrowserContainer(control_, *it);
  const DataBrowserItemID id = DataBrowserItemID(node->nodeId);
  // Asks the browser afterwards, so true means that the row really is selected.
  return SetDataBrowserSelectedItems(control_, 1, &id, kDataBrowserItemsAssign) == noErr &&
         IsDataBrowserItemSelected(control_, id);
}

DW_TVITEM* CDW_ControlTree::GetSelectedItem() {
  UInt32 count = 0;
  // The browser only tells whether something is selected; which item it is comes from the ID noted
  // in OnItemSelected. If that node has been removed, the result is null.
  if (GetDataBrowserItemCount(control_, kDataBrowserNoItem, true, kDataBrowserItemIsSelected, &count) != noErr ||
      count == 0)
    return nullptr;
  return FindNode(lastSelectedId_);
}

DW_TVITEM* CDW_ControlTree::GetFirstChild(DW_TVITEM* node) {
  // Null asks for the first top-level item, so a walk over the tree can start without a node.
  if (!node) return topLevel_.empty() ? nullptr : topLevel_.front();
  if (!Contains(node)) return nullptr;
  return node->children.empty() ? nullptr : node->children.front();
}

DW_TVITEM* CDW_ControlTree::GetNextSibling(DW_TVITEM* node) {
  if (!Contains(node)) return nullptr;
  const std::vector<DW_TVITEM*>& list = node->parent ? node->parent->children : topLevel_;
  auto it = std::find(list.begin(), list.end(), node);
  return it == list.end() || it + 1 == list.end() ? nullptr : *(it + 1);
}

int CDW_ControlTree::AddIcon(IconRef icon) {
  icons_.push_back(icon);
  // Returns the new count, not the index: the first icon gives 1, while items refer to it as image
  // 0.
  return int(icons_.size());
}

bool CDW_ControlTree::SortItems() {
  return SortDataBrowserContainer(control_, kDataBrowserNoItem, true) == noErr;
}

OSStatus CDW_ControlTree::GetItemData(DataBrowserItemID item, DataBrowserItemDataRef itemData) {
  DW_TVITEM* node = FindNode(item);
  if (!node) return errDataBrowserPropertyNotSupported;
  OSStatus status = errDataBrowserPropertyNotSupported;
  // An image number outside the list leaves the row without an icon and is no error.
  if (node->image >= 0 && node->image < int(icons_.size()) && icons_[std::size_t(node->image)])
    status = SetDataBrowserItemDataIcon(itemData, GetIconRefImage(icons_[std::size_t(node->image)]));
  if (!node->text) return status;
  CFStringRef text = CreateCFStringFromUtf8(node->text);
  if (!text) return status;
  // When there is text, its status is the result and replaces that of the icon. A row without text
  // returns the icon's status, or "not supported" when it has no icon either.
  status = SetDataBrowserItemDataText(itemData, text);
  CFRelease(text);
  return status;
}

OSStatus CDW_ControlTree::SetItemData(DataBrowserItemID, DataBrowserItemDataRef) {
  return errDataBrowserPropertyNotSupported;
}

void CDW_ControlTree::OnContainerOpened(DataBrowserItemID item) {
  DW_TVITEM* node = FindNode(item);
  if (!node || node->children.empty()) return;
  std::vector<DataBrowserItemID> ids;
  ids.reserve(node->children.size());
  for (DW_TVITEM* child : node->children) ids.push_back(DataBrowserItemID(child->nodeId));
  // Supplies the children in list order in one call. AddItem adds no rows to a closed container,
  // so this is where they first appear.
  AddDataBrowserItems(control_, item, UInt32(ids.size()), ids.data(), kTreeColumnProperty);
}

void CDW_ControlTree::OnItemSelected(DataBrowserItemID item) {
  // Noted even while muted, so GetSelectedItem stays right after selections that report nothing.
  lastSelectedId_ = item;
  if (mute_) return;
  if (DW_TVITEM* node = FindNode(item)) {
    if (contextClick_) {
      OnContextMenu(node);
      // A context click shows the menu and then takes the selection off the row again. The flag
      // set next tells EventHandler that the menu has already been shown.
      SetDataBrowserSelectedItems(control_, 1, &item, kDataBrowserItemsRemove);
      contextMenuShown_ = 1;
    } else {
      OnSelect(node);
    }
  }
  // Used up by one selection, so the next ordinary one goes to OnSelect.
  contextClick_ = 0;
}

bool CDW_ControlTree::OnAcceptDrag(DragRef drag, DataBrowserItemID) {
  SInt16 modifiers = 0;
  GetDragModifiers(drag, &modifiers, nullptr, nullptr);
  // Bit 0x80 is dropped before the tests: 0x980 becomes 0x900 and gives the alias cursor.
  const UInt32 keys = UInt32(UInt16(modifiers)) & ~0x80u;
  // Both bits must be tested first, since 0x900 would also pass the test for 0x800 and show the
  // copy cursor.
  if ((keys & 0x900) == 0x900)
    SetThemeCursor(kThemeAliasArrowCursor);
  else if (keys & 0x800)
    SetThemeCursor(kThemeCopyArrowCursor);
  else
    SetThemeCursor(kThemeArrowCursor);
  return true;
}

bool CDW_ControlTree::OnReceiveDrag(DragRef drag, DataBrowserItemID target) {
  UInt16 count = 0;
  CountDragItems(drag, &count);
  // Drag items count from 1.
  for (UInt16 i = 1; i <= count; ++i) {
    DragItemRef reference = 0;
    if (GetDragItemReferenceNumber(drag, i, &reference) != noErr) continue;
    DataBrowserItemID id = 0;
    Size size = sizeof id;
    // The size goes in as the room available and comes back as the length of the data. An item
    // without this flavour, or with data of another length, is skipped and the rest still go on.
    if (GetFlavorData(drag, reference, kItemIdFlavor, &id, &size, 0) != noErr || size != sizeof id) continue;
    if (id == target || id == kDataBrowserNoItem) continue;  // a row dropped on itself stays
    // The row leaves its old place before it is added under the target, as one ID stands for one
    // row.
    RemoveDataBrowserItems(control_, kDataBrowserNoItem, 1, &id, kTreeColumnProperty);
    AddDataBrowserItems(control_, target, 1, &id, kTreeColumnProperty);
  }
  return true;
}

bool CDW_ControlTree::OnAddDragItem(DragRef drag, DataBrowserItemID, ItemReference* itemRef) {
  GetDragItemReferenceNumber(drag, 0, itemRef);
  return true;
}

OSStatus CDW_ControlTree::ItemDataCallback(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                           DataBrowserItemDataRef itemData, Boolean setValue) {
  CDW_ControlTree* self = TreeOf(browser);
  if (!self) return errDataBrowserPropertyNotSupported;
  // Lower property numbers are the browser's own questions. Only the one about containers is
  // answered, with true when the node has children; this is what gives a row its triangle after
  // AddItem has asked for an update.
  if (property < kTreeColumnProperty) {
    if (property != kDataBrowserItemIsContainerProperty || setValue) return errDataBrowserPropertyNotSupported;
    DW_TVITEM* node = self->FindNode(item);
    if (!node) return errDataBrowserPropertyNotSupported;
    return SetDataBrowserItemDataBooleanValue(itemData, !node->children.empty());
  }
  // The browser uses the same callback to read and to store a value; setValue tells which.
  return setValue ? self->SetItemData(item, itemData) : self->GetItemData(item, itemData);
}

void CDW_ControlTree::ItemNotificationCallback(ControlRef browser, DataBrowserItemID item,
                                               DataBrowserItemNotification message) {
  CDW_ControlTree* self = TreeOf(browser);
  if (!self) return;
  if (message == kDataBrowserItemSelected) self->OnItemSelected(item);
  if (message == kDataBrowserContainerOpened) self->OnContainerOpened(item);
}

Boolean CDW_ControlTree::AcceptDragCallback(ControlRef browser, DragRef drag, DataBrowserItemID item) {
  CDW_ControlTree* self = TreeOf(browser);
  // Without an attached tree the drag is refused.
  return self && self->OnAcceptDrag(drag, item);
}

Boolean CDW_ControlTree::ReceiveDragCallback(ControlRef browser, DragRef drag, DataBrowserItemID item) {
  CDW_ControlTree* self = TreeOf(browser);
  return self && self->OnReceiveDrag(drag, item);
}

Boolean CDW_ControlTree::AddDragItemCallback(ControlRef browser, DragRef drag, DataBrowserItemID item,
                                             ItemReference* itemRef) {
  CDW_ControlTree* self = TreeOf(browser);
  return self && self->OnAddDragItem(drag, item, itemRef);
}

OSStatus CDW_ControlTree::EventHandler(EventHandlerCallRef next, EventRef event, void* userData) {
  auto* self = static_cast<CDW_ControlTree*>(userData);
  if (GetEventClass(event) == kEventClassControl && GetEventKind(event) == kEventControlContextualMenuClick) {
    // Set before the event goes on, because the selection made by the browser calls OnItemSelected
    // within the next call, and it must know that this was a context click.
    self->contextClick_ = 1;
    CallNextEventHandler(next, event);  // the browser selects the row under the mouse
    DW_TVITEM* node = self->GetSelectedItem();
    // A row that was already selected may bring no new notification, so the menu is shown from
    // here. The flag prevents a second menu when OnItemSelected has shown one.
    if (node && !self->contextMenuShown_) self->OnContextMenu(node);
    self->contextClick_ = 0;
    self->contextMenuShown_ = 0;
    return noErr;
  }
  // The tree's own event; when HandleCustomEvent declines it, other handlers may still take it.
  if (GetEventClass(event) == kCustomEventClass && GetEventKind(event) == 1)
    return self->HandleCustomEvent(event) ? noErr : eventNotHandledErr;
  return eventNotHandledErr;
}
