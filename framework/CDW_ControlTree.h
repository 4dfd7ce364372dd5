// The hierarchical list of the widget set, over a data browser in list mode with one disclosure
// column. Every node is a DW_TVITEM owned by the tree; the browser holds only item IDs and shows a
// node's children once the node is opened. The browser's callbacks end in virtual operations so
// that derived trees override item data, selection, opening, drag and drop and the contextual
// menu one by one. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/CDW_Control.h"
#include "framework/TDW_Event.h"
#include "draw/IconServices.h"
#include "windowing/DataBrowser.h"

// Valid-field bits of DW_TVITEM::mask.
enum : std::uint32_t {
  kTreeItemText = 0x1,
  kTreeItemImage = 0x2,
  kTreeItemUserValue = 0x4,
  kTreeItemSelectedImage = 0x20,
};

// A node of the tree, or a caller's record naming one (item points at the node). In a node the
// text is an owned copy and item points at the node itself.
struct DW_TVITEM {
  DW_TVITEM() = default;
  DW_TVITEM(const DW_TVITEM&) = delete;
  DW_TVITEM& operator=(const DW_TVITEM&) = delete;
  // Releases the attached object; a node's text is freed by the tree.
  ~DW_TVITEM() {
    if (object) CFRelease(object);
  }
  std::int32_t itemId = 0;  // written by GetItem
  std::int32_t unused = 0;
  std::uint32_t mask = 0;
  DW_TVITEM* item = nullptr;
  std::int32_t state = 0;
  std::int32_t stateMask = 0;
  char* text = nullptr;
  std::int32_t textCapacity = 0;
  std::int32_t image = -1;
  std::int32_t selectedImage = 0;
  std::int32_t childrenCount = 0;
  std::int32_t userValue = 0;
  std::int32_t nodeId = 0;
  DW_TVITEM* parent = nullptr;
  std::vector<DW_TVITEM*> children;  // owned in a node
  CFTypeRef object = nullptr;        // retained
};

// What AddItem takes: the parent node (null, or any value below 4: top level), an ignored
// insert-after word, and the new node's fields (mask, text, image, selected image, user value).
struct DW_TVINSERTSTRUCT {
  DW_TVITEM* parent = nullptr;
  std::int32_t insertAfter = 0;
  DW_TVITEM item;
};

class CDW_ControlTree : public CDW_Control {
 public:
  CDW_ControlTree();
  ~CDW_ControlTree() override;

  bool OnAttached() override;

  // The new node (owned by the tree), or null when the browser refuses a top-level node (which
  // then stays in the model unseen) or the parent is not a node of this tree.
  DW_TVITEM* AddItem(const DW_TVINSERTSTRUCT& insert);
  bool SetItem(const DW_TVITEM& record);
  // False when the named node is no longer in the tree.
  bool GetItem(DW_TVITEM& record);
  bool RemoveItem(DW_TVITEM* node);
  bool RemoveAllItems();
  bool SelectItem(DW_TVITEM* node);
  DW_TVITEM* GetSelectedItem();
  DW_TVITEM* GetFirstChild(DW_TVITEM* node);
  DW_TVITEM* GetNextSibling(DW_TVITEM* node);
  // Appends an icon reference (not released by the tree); answers the new count.
  int AddIcon(IconRef icon);
  bool SortItems();
  // Derived trees reduce selection handling to remembering the item ID.
  void SetMute(bool mute) { mute_ = mute; }
  std::uint32_t GetLastSelectedId() const { return lastSelectedId_; }
  std::uint32_t GetNextItemId() const { return nextItemId_; }
  DW_TVITEM* FindNode(std::uint32_t itemId);

  virtual int CompareItems(DW_TVITEM* a, DW_TVITEM* b) {
    (void)a;
    (void)b;
    return 1;
  }
  virtual OSStatus GetItemData(DataBrowserItemID item, DataBrowserItemDataRef itemData);
  virtual OSStatus SetItemData(DataBrowserItemID item, DataBrowserItemDataRef itemData);
  virtual void OnContainerOpened(DataBrowserItemID item);
  virtual void OnItemSelected(DataBrowserItemID item);
  virtual bool OnAcceptDrag(DragRef drag, DataBrowserItemID item);
  virtual bool OnReceiveDrag(DragRef drag, DataBrowserItemID item);
  virtual bool OnAddDragItem(DragRef drag, DataBrowserItemID item, ItemReference* itemRef);
  virtual bool HandleCustomEvent(EventRef event) {
    (void)event;
    return false;
  }
  virtual void OnContextMenu(DW_TVITEM* node) { (void)node; }
  virtual void OnSelect(DW_TVITEM* node) { (void)node; }
  virtual void OnItemActivated(DW_TVITEM* node) { (void)node; }
  virtual bool AfterAttach() { return true; }

  TDW_Event<DW_TVITEM*> ItemEvent;

 protected:
  static OSStatus ItemDataCallback(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                   DataBrowserItemDataRef itemData, Boolean setValue);
  static void ItemNotificationCallback(ControlRef browser, DataBrowserItemID item, DataBrowserItemNotification message);
  static Boolean AcceptDragCallback(ControlRef browser, DragRef drag, DataBrowserItemID item);
  static Boolean ReceiveDragCallback(ControlRef browser, DragRef drag, DataBrowserItemID item);
  static Boolean AddDragItemCallback(ControlRef browser, DragRef drag, DataBrowserItemID item, ItemReference* itemRef);
  static OSStatus EventHandler(EventHandlerCallRef next, EventRef event, void* userData);
  bool Contains(const DW_TVITEM* node) const;
  void DeleteNodes();

  std::vector<DW_TVITEM*> topLevel_;
  std::uint8_t contextClick_ = 0;
  std::uint8_t contextMenuShown_ = 0;
  std::vector<IconRef> icons_;
  DataBrowserCallbacks callbacks_;
  DataBrowserGetContextualMenuProcPtr getContextualMenu_ = nullptr;
  DataBrowserSelectContextualMenuProcPtr selectContextualMenu_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  std::uint32_t nextItemId_ = 1;
  std::uint32_t lastSelectedId_ = 0;
  bool mute_ = false;
  std::uint16_t minimumWidth_ = 20;
  std::uint16_t maximumWidth_ = 400;
};

// The tree's one column.
inline constexpr DataBrowserPropertyID kTreeColumnProperty = 2048;
