// The Qt classes behind the data browser. Internal to platform/qt.
#pragma once

#include <QAbstractItemModel>
#include <QItemSelection>
#include <QTreeView>
#include <unordered_map>
#include <vector>

#include "platform/qt/DataBrowser.h"
#include "platform/qt/QtObjects.h"

// One item of the browser: its children are its rows, in ascending ID order while byId is set.
struct DataBrowserNode {
  // The key under which the model's node map finds the item; parent and children carry the tree
  // itself.
  DataBrowserItemID id = 0;
  DataBrowserNode* parent = nullptr;
  // A child is listed here and also in the model's node map, so removing one means clearing both
  // places, or the map would still lead to freed memory.
  std::vector<DataBrowserNode*> children;  // owned
  bool open = false;
  // True from the start, since an empty list is in order. Whoever puts the children in another
  // order has to clear it, because it vouches for the ID order.
  bool byId = true;
};

// Columns are handed over as a complete vector through SetColumns; Columns() gives them out
// read-only, so a change means building a new vector.
struct DataBrowserColumn {
  DataBrowserPropertyID property = 0;
  DataBrowserPropertyType type = kDataBrowserTextType;
  DataBrowserPropertyFlags flags = 0;
  QString title;
  int minimumWidth = 0;
  int maximumWidth = 0;
  int justification = 0;
};

// Model and view hold pointers to each other, so one of them has to be declared ahead.
class DataBrowserView;

// Rows are the items; every cell comes from the owner's item-data callback, asked once and kept
// until the owner updates the item.
class DataBrowserModel : public QAbstractItemModel {
 public:
  // The view is needed from the start: it holds the owner's callbacks, from which the cells come.
  explicit DataBrowserModel(DataBrowserView* view);
  ~DataBrowserModel() override;

  // Qt requires index and parent to be inverses: the parent of an index made under p has to be p
  // again, or the tree view walks wrong branches.
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // Answered separately from rowCount, so that a row can be shown as expandable before its
  // children have been loaded; canFetchMore and fetchMore are Qt's hooks for loading them.
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Gives write access to the tree. Rows changed directly through it send none of Qt's begin and
  // end signals, which attached views depend on.
  DataBrowserNode& Root() { return root_; }
  // The map is read-only here but the nodes it points to are not.
  const std::unordered_map<DataBrowserItemID, DataBrowserNode*>& Nodes() const { return nodes_; }
  DataBrowserNode* Find(DataBrowserItemID id);
  int RowOf(const DataBrowserNode* node) const;
  QModelIndex IndexOf(const DataBrowserNode* node, int column) const;
  DataBrowserNode* NodeOf(const QModelIndex& index) const;
  const std::vector<DataBrowserColumn>& Columns() const { return columns_; }
  void SetColumns(std::vector<DataBrowserColumn> columns);
  void SetDisclosure(DataBrowserPropertyID property) { disclosure_ = property; }
  DataBrowserPropertyType ColumnType(int column) const;
  bool IsProgressColumn(int column) const;
  const OpaqueDataBrowserItemDataRef* CellAt(const QModelIndex& index) const;
  // Not const, unlike CellAt: a first request may have to ask the owner and store the answer.
  const OpaqueDataBrowserItemDataRef* Cell(DataBrowserItemID id, DataBrowserPropertyID property);
  bool IsContainer(DataBrowserItemID id);
  void Invalidate(DataBrowserItemID id, DataBrowserPropertyID property);
  void InvalidateAll();
  void ChangedRows(DataBrowserNode* container, int first, int last);
  // The IDs come by value, so they can be reordered here without touching the caller's list.
  void AddItems(DataBrowserNode* container, std::vector<DataBrowserItemID> ids);
  void RemoveNode(DataBrowserNode* node);
  void RemoveChildren(DataBrowserNode* container);
  void Sort(DataBrowserNode* container, bool children, DataBrowserItemCompareProcPtr compare,
            DataBrowserPropertyID property, ControlRef browser);

 private:
  void FreeChildren(DataBrowserNode* node);
  void SortRecursive(DataBrowserNode* container, bool children, DataBrowserItemCompareProcPtr compare,
                     DataBrowserPropertyID property, ControlRef browser);

  DataBrowserView* view_;
  // Held by value, so it lives exactly as long as the model; the nodes below it are reached
  // through pointers.
  DataBrowserNode root_;
  // An index for finding nodes by ID; ownership runs through the children vectors.
  std::unordered_map<DataBrowserItemID, DataBrowserNode*> nodes_;
  std::vector<DataBrowserColumn> columns_;
  DataBrowserPropertyID disclosure_ = 0;
  // A cell is named by item and property together, which the single 64-bit key has to stand for.
  // Entries of an unordered_map stay in place when it grows, so a pointer to one holds until that
  // entry is erased.
  std::unordered_map<std::uint64_t, OpaqueDataBrowserItemDataRef> cache_;
};

class DataBrowserView : public QTreeView {
 public:
  explicit DataBrowserView(ControlRef control);
  ~DataBrowserView() override;

  DataBrowserModel* Model() { return model_; }
  DataBrowserCallbacks& Callbacks() { return callbacks_; }
  // One call serves both directions: set tells whether data carries a new value to the owner or is
  // to be filled by it.
  OSStatus AskItemData(DataBrowserItemID id, OpaqueDataBrowserItemDataRef* data, bool set);
  void Notify(DataBrowserItemID id, DataBrowserItemNotification message);
  void OpenContainer(DataBrowserItemID id);
  void CloseContainer(DataBrowserItemID id);
  void ApplyColumns(std::vector<DataBrowserColumn> columns);
  DataBrowserItemID ItemAt(const QPoint& viewportPoint) const;
  // Static, because an event handler is a plain function without an object; whatever instance it
  // needs has to come through userData.
  static OSStatus StandardContextualClick(EventHandlerCallRef next, EventRef event, void* userData);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool Alive() const;
  void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void SendContextualMenuClick(const QPointF& global);
  void StartDrag(UInt32 modifiers);
  void TrackDrag(const QPoint& viewportPoint);
  void FinishDrag();

  ControlRef control_;
  DataBrowserModel* model_;
  DataBrowserCallbacks callbacks_;
  bool changingExpansion_ = false;
  QPoint pressPoint_;
  // Press, move and release arrive as separate calls, so what the press hit is kept here for the
  // later ones; kDataBrowserNoItem stands for none.
  DataBrowserItemID pressItem_ = kDataBrowserNoItem;
  // Null while there is no drag. A drag from NewDrag has to go back through DisposeDrag, which
  // also takes it off the list of live drags.
  DragRef drag_ = nullptr;
  DataBrowserItemID dragTarget_ = kDataBrowserNoItem;
  bool dragAccepted_ = false;
};
