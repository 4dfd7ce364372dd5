// The Qt classes behind the data browser. Internal to windowing.
#pragma once

#include <QAbstractItemModel>
#include <QItemSelection>
#include <QTreeView>
#include <unordered_map>
#include <vector>

#include "windowing/DataBrowser.h"
#include "windowing/QtObjects.h"

// One item of the browser: its children are its rows, in ascending ID order while byId is set (new
// items then go in by ID; otherwise after the last row).
struct DataBrowserNode {
  DataBrowserItemID id = 0;
  DataBrowserNode* parent = nullptr;
  std::vector<DataBrowserNode*> children;  // owned
  bool open = false;
  bool byId = true;
  mutable int row = 0;  // the place among its siblings; checked before use, found again when stale
};

struct DataBrowserColumn {
  DataBrowserPropertyID property = 0;
  DataBrowserPropertyType type = kDataBrowserTextType;
  DataBrowserPropertyFlags flags = 0;
  QString title;
  int minimumWidth = 0;
  int maximumWidth = 0;
  int justification = 0;
  DataBrowserSortOrder initialOrder = kDataBrowserOrderIncreasing;
};

class DataBrowserView;

// Rows are the items; every cell comes from the owner's item-data callback, asked once and kept
// until the owner updates the item.
class DataBrowserModel : public QAbstractItemModel {
 public:
  explicit DataBrowserModel(DataBrowserView* view);
  ~DataBrowserModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  DataBrowserNode& Root() { return root_; }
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
  const OpaqueDataBrowserItemDataRef* Cell(DataBrowserItemID id, DataBrowserPropertyID property);
  bool IsContainer(DataBrowserItemID id);
  void Invalidate(DataBrowserItemID id, DataBrowserPropertyID property);
  void InvalidateAll();
  void ChangedRows(DataBrowserNode* container, int first, int last);
  void AddItems(DataBrowserNode* container, std::vector<DataBrowserItemID> ids);
  void RemoveNode(DataBrowserNode* node);
  void RemoveChildren(DataBrowserNode* container);
  int ColumnOf(DataBrowserPropertyID property) const;
  // The sort column's property (the first column's while none is set; 0 without columns).
  DataBrowserPropertyID SortProperty() const;
  void SetSortProperty(DataBrowserPropertyID property) { sortProperty_ = property; }
  // A removed sort column hands the sort to the first column.
  void ColumnRemoved(DataBrowserPropertyID property) {
    if (sortProperty_ == property) sortProperty_ = 0;
  }
  DataBrowserSortOrder SortOrder() const { return sortOrder_; }
  void SetSortOrder(DataBrowserSortOrder order) { sortOrder_ = order; }
  bool Sorted() const { return sorted_; }
  // Re-sorts the container's rows (and with children, every row below it) by the sort property and
  // order; the callbacks are asked first, then the new order goes in as one layout change.
  void Sort(DataBrowserNode* container, bool children);

 private:
  struct SortPlan {
    DataBrowserItemID container;
    std::vector<DataBrowserItemID> order;
  };
  void FreeChildren(DataBrowserNode* node);
  void Renumber(DataBrowserNode* container, std::size_t from);
  std::vector<DataBrowserItemID> Ordered(std::vector<DataBrowserItemID> ids);
  void PlanSort(DataBrowserItemID container, bool children, std::vector<SortPlan>& plans);
  void ApplySort(const SortPlan& plan);

  DataBrowserView* view_;
  DataBrowserNode root_;
  std::unordered_map<DataBrowserItemID, DataBrowserNode*> nodes_;
  std::vector<DataBrowserColumn> columns_;
  DataBrowserPropertyID disclosure_ = 0;
  std::unordered_map<std::uint64_t, OpaqueDataBrowserItemDataRef> cache_;
  DataBrowserPropertyID sortProperty_ = 0;  // 0: the first column
  DataBrowserSortOrder sortOrder_ = kDataBrowserOrderIncreasing;
  bool sorted_ = false;  // sorted by property once; until then rows stand in ID order
};

class DataBrowserView : public QTreeView {
 public:
  explicit DataBrowserView(ControlRef control);
  ~DataBrowserView() override;

  DataBrowserModel* Model() { return model_; }
  DataBrowserCallbacks& Callbacks() { return callbacks_; }
  // The owner's compare callback while the control lives (null otherwise or when none is set).
  DataBrowserItemCompareProcPtr Compare() const { return Alive() ? callbacks_.itemCompareCallback : nullptr; }
  ControlRef Control() const { return control_; }
  OSStatus AskItemData(DataBrowserItemID id, OpaqueDataBrowserItemDataRef* data, bool set);
  void Notify(DataBrowserItemID id, DataBrowserItemNotification message);
  void OpenContainer(DataBrowserItemID id);
  void CloseContainer(DataBrowserItemID id);
  void ApplyColumns(std::vector<DataBrowserColumn> columns);
  DataBrowserItemID ItemAt(const QPoint& viewportPoint) const;
  // Sorts the whole browser by its sort property and order and marks the header.
  void SortAll();
  void ShowSortIndicator();
  static OSStatus StandardContextualClick(EventHandlerCallRef next, EventRef event, void* userData);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The program's own drags (TrackDrag) reach the drag callbacks; outside data is not taken.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool Alive() const;
  void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void OnHeaderClicked(int section);
  void SendContextualMenuClick(const QPointF& global);
  void StartDrag(UInt32 modifiers);
  void TrackDrag(const QPoint& viewportPoint);
  void FinishDrag();

  ControlRef control_;
  DataBrowserModel* model_;
  DataBrowserCallbacks callbacks_;
  bool changingExpansion_ = false;
  QPoint pressPoint_;
  DataBrowserItemID pressItem_ = kDataBrowserNoItem;
  DragRef drag_ = nullptr;
  DataBrowserItemID dragTarget_ = kDataBrowserNoItem;
  bool dragAccepted_ = false;
};
