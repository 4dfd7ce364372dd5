// The data browser on a Qt tree view: a QAbstractItemModel over item IDs that asks the owner's
// item-data callback for every cell, with the owner's notifications on selection and opening, and
// row drags handed to the drag callbacks.
#include "windowing/DataBrowser.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWheelEvent>
#include <algorithm>
#include <cairo.h>
#include <limits>
#include <memory>
#include <unordered_map>

#include "windowing/Appearance.h"
#include "windowing/DataBrowserView.h"
#include "windowing/QtWindowWidget.h"
#include "windowing/WindowDrops.h"

// Shows an owner's items as rows and cells. This struct is one cell's answer: the owner's callback
// fills it through the SetDataBrowserItemData calls, the model caches it by item and property, and
// painting and default sorting read it from there. Rows are a tree of nodes owned by the model and
// indexed by ID. Owner callbacks can run in the middle of an operation and may add or remove rows,
// so code that goes on afterwards looks nodes up again by ID. The public calls reach the view
// through ViewOf, and the test calls at the end drive it with synthetic mouse events.
struct OpaqueDataBrowserItemDataRef {
  DataBrowserPropertyID property = 0;
  // Starts as a refusal; Cell overwrites it with whatever the owner's callback returned.
  OSStatus status = errDataBrowserPropertyNotSupported;
  // Tells a text that was set, even an empty one, from no text at all: data() gives an invalid
  // QVariant for the latter.
  bool hasText = false;
  QString text;
  bool hasIcon = false;
  QImage icon;
  bool hasValue = false;
  // Minimum and maximum have no flag of their own. An owner that sets just the value 30 gets a bar
  // on the default scale from 0 to 100.
  SInt32 value = 0, minimum = 0, maximum = 100;
  // ButtonRank checks this flag when sorting. The check state in data() reads the button directly,
  // so a cell without an answer shows as unchecked through the default below.
  bool hasButton = false;
  ThemeButtonValue button = kThemeButtonOff;
  bool hasBoolean = false;
  bool boolean = false;
};

namespace {
// Gives a null image for a null surface, for one that is not an image surface and for pixel
// formats other than the two named here. SetDataBrowserItemDataIcon turns that null image into an
// error for the owner.
QImage ImageOfSurface(cairo_surface_t* surface) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return {};
  // Cairo requires a flush before the pixels are read directly, so that pending drawing has
  // reached them.
  cairo_surface_flush(surface);
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return {};
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  // This QImage merely wraps cairo's memory. Cairo's ARGB32 is premultiplied in native byte order,
  // which matches Qt's premultiplied format, so no conversion is needed.
  const QImage view(cairo_image_surface_get_data(surface), width, height, cairo_image_surface_get_stride(surface),
                    format == CAIRO_FORMAT_ARGB32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  // The deep copy lets the icon stay in the cell cache after the owner has destroyed or redrawn
  // the surface.
  return view.copy();
}

// Progress-bar cells.
class ProgressDelegate : public QStyledItemDelegate {
 public:
  explicit ProgressDelegate(DataBrowserModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
  // Draws a bar when the column is a progress column and the owner gave a value. Anything else
  // goes to the standard delegate, so a progress cell without a value stays blank, data() having
  // no text for it.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const OpaqueDataBrowserItemDataRef* cell = model_->CellAt(index);
    if (!cell || !model_->IsProgressColumn(index.column()) || !cell->hasValue) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionProgressBar bar;
    // Leaves two pixels free on each side, so bars in neighbouring rows do not touch.
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.minimum = cell->minimum;
    bar.maximum = cell->maximum;
    bar.progress = cell->value;
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
  }

 private:
  // Not owned: the view creates both the model and this delegate and is the parent of both.
  DataBrowserModel* model_;
};
}  // namespace

// ---- model ----

namespace {
// Sets the upward link alone. The caller must still put the node among the parent's children, give
// it its row and enter it in nodes_.
DataBrowserNode* NewNode(DataBrowserItemID id, DataBrowserNode* parent) {
  auto* node = new DataBrowserNode;
  node->id = id;
  node->parent = parent;
  return node;
}
}  // namespace

// The root node stands for kDataBrowserNoItem. It is a member, not an entry of nodes_, so walks
// over nodes_ meet real items and nothing else.
DataBrowserModel::DataBrowserModel(DataBrowserView* view) : QAbstractItemModel(view), view_(view) {
  root_.open = true;
}

DataBrowserModel::~DataBrowserModel() { FreeChildren(&root_); }

// Deletes the subtree below the node, deepest first, and takes each ID out of nodes_. It sends no
// row signals, so callers must already have taken the rows out of the view, or be destroying the
// model.
void DataBrowserModel::FreeChildren(DataBrowserNode* node) {
  for (DataBrowserNode* child : node->children) {
    FreeChildren(child);
    nodes_.erase(child->id);
    delete child;
  }
  node->children.clear();
}

// Gives the root for kDataBrowserNoItem and null for an unknown ID. Callers that must not work on
// the root, such as removal, have to rule it out themselves.
DataBrowserNode* DataBrowserModel::Find(DataBrowserItemID id) {
  if (id == kDataBrowserNoItem) return &root_;
  auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : it->second;
}

// The stored row is a hint: it is used if the parent really has this node there, otherwise a
// linear search finds the row and stores it. The node must have a parent, so the root may not be
// passed.
int DataBrowserModel::RowOf(const DataBrowserNode* node) const {
  const auto& siblings = node->parent->children;
  if (node->row >= 0 && std::size_t(node->row) < siblings.size() && siblings[std::size_t(node->row)] == node)
    return node->row;
  node->row = int(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
  return node->row;
}

// Rewrites the row hints from the first position that changed; rows before it keep theirs. After
// an insertion at row 2 that makes six children, rows 2 to 5 are rewritten.
void DataBrowserModel::Renumber(DataBrowserNode* container, std::size_t from) {
  for (std::size_t i = from; i < container->children.size(); ++i) container->children[i]->row = int(i);
}

// The root becomes the invalid index, which is Qt's name for the top level. Other indexes carry
// the node pointer itself, so they are good only while the node lives.
QModelIndex DataBrowserModel::IndexOf(const DataBrowserNode* node, int column) const {
  if (!node || node == &root_) return {};
  return createIndex(RowOf(node), column, const_cast<DataBrowserNode*>(node));
}

// The inverse of IndexOf: an invalid index means the root, so the result is never null for an
// index made by this model.
DataBrowserNode* DataBrowserModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<DataBrowserNode*>(index.internalPointer()) : const_cast<DataBrowserNode*>(&root_);
}

QModelIndex DataBrowserModel::index(int row, int column, const QModelIndex& parent) const {
  const DataBrowserNode* p = NodeOf(parent);
  if (row < 0 || column < 0 || row >= int(p->children.size()) || column >= columnCount()) return {};
  return createIndex(row, column, p->children[std::size_t(row)]);
}

// Parents are reported in column 0, as Qt's tree models do. For a top-level row IndexOf gets the
// root and so returns the invalid index.
QModelIndex DataBrowserModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return IndexOf(NodeOf(child)->parent, 0);
}

// By Qt's convention children hang on column 0 alone; the other cells of a row report none.
int DataBrowserModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  return int(NodeOf(parent)->children.size());
}

// At least one column is reported, so rows can have indexes before the owner adds a column. CellAt
// returns null for that placeholder, which leaves it blank.
int DataBrowserModel::columnCount(const QModelIndex&) const { return std::max<int>(1, int(columns_.size())); }

// A row without children yet still gets its disclosure arrow if the owner calls it a container.
// That question may run the owner's callback and fills the cache, hence the const_cast.
bool DataBrowserModel::hasChildren(const QModelIndex& parent) const {
  const DataBrowserNode* node = NodeOf(parent);
  if (!node->children.empty()) return true;
  return node != &root_ && parent.column() <= 0 && const_cast<DataBrowserModel*>(this)->IsContainer(node->id);
}

// True for a container that has not been opened. OpenContainer sets the open flag before it
// notifies the owner, which ends this state even when the owner adds no rows.
bool DataBrowserModel::canFetchMore(const QModelIndex& parent) const {
  const DataBrowserNode* node = NodeOf(parent);
  return node != &root_ && !node->open && const_cast<DataBrowserModel*>(this)->IsContainer(node->id);
}

// Loading goes through the view, so the owner hears that the container opened and can add its rows
// in answer.
void DataBrowserModel::fetchMore(const QModelIndex& parent) {
  if (DataBrowserNode* node = NodeOf(parent); node != &root_) view_->OpenContainer(node->id);
}

// Cells are not editable, and no drag flag is set: row drags are run by the view's own mouse
// handlers and not by Qt's item dragging.
Qt::ItemFlags DataBrowserModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (ColumnType(index.column()) == kDataBrowserCheckboxType) f |= Qt::ItemIsUserCheckable;
  return f;
}

// A column out of range, including the placeholder of a browser without columns, counts as text.
DataBrowserPropertyType DataBrowserModel::ColumnType(int column) const {
  return column >= 0 && column < int(columns_.size()) ? columns_[std::size_t(column)].type : kDataBrowserTextType;
}

bool DataBrowserModel::IsProgressColumn(int column) const { return ColumnType(column) == kDataBrowserProgressBarType; }

// Null means an invalid index or the placeholder column. The pointer leads into the cache and has
// the lifetime described at Cell.
const OpaqueDataBrowserItemDataRef* DataBrowserModel::CellAt(const QModelIndex& index) const {
  if (!index.isValid() || index.column() >= int(columns_.size())) return nullptr;
  return const_cast<DataBrowserModel*>(this)->Cell(NodeOf(index)->id, columns_[std::size_t(index.column())].property);
}

// Answers from the cache, or asks the owner once and keeps the answer, refusals included. The
// pointer holds until the entry is erased or the cache cleared, so do not keep it across calls
// into the owner's code.
const OpaqueDataBrowserItemDataRef* DataBrowserModel::Cell(DataBrowserItemID id, DataBrowserPropertyID property) {
  // The item ID fills the upper 32 bits and the property the lower: item 2 with property 5 gives
  // 0x0000000200000005.
  const std::uint64_t key = (std::uint64_t(id) << 32) | property;
  auto it = cache_.find(key);
  if (it != cache_.end()) return &it->second;
  // Filled as a local and not inside the cache, because the owner's callback may call back in and
  // clear the cache while it still holds this pointer.
  OpaqueDataBrowserItemDataRef data;
  data.property = property;
  data.status = view_->AskItemData(id, &data, false);
  // If the callback led to the same cell being cached meanwhile, emplace keeps that entry and this
  // returns it.
  return &cache_.emplace(key, std::move(data)).first->second;
}

// Without a disclosure column no row is a container and the owner is not asked. With one, the
// owner must both succeed and have set a boolean; a bare noErr counts as no.
bool DataBrowserModel::IsContainer(DataBrowserItemID id) {
  if (!disclosure_) return false;
  const OpaqueDataBrowserItemDataRef* cell = Cell(id, kDataBrowserItemIsContainerProperty);
  return cell->status == noErr && cell->hasBoolean && cell->boolean;
}

QVariant DataBrowserModel::data(const QModelIndex& index, int role) const {
  const OpaqueDataBrowserItemDataRef* cell = CellAt(index);
  if (!cell) return {};
  const DataBrowserPropertyType type = ColumnType(index.column());
  switch (role) {
    case Qt::DisplayRole:
      // These types draw a picture, a box or a bar, so any text the owner supplied is withheld
      // from the view.
      if (type == kDataBrowserIconType || type == kDataBrowserCheckboxType || type == kDataBrowserProgressBarType)
        return {};
      return cell->hasText ? QVariant(cell->text) : QVariant();
    case Qt::DecorationRole:
      if ((type == kDataBrowserIconType || type == kDataBrowserIconAndTextType) && cell->hasIcon) return cell->icon;
      return {};
    case Qt::CheckStateRole:
      // Values other than on and mixed, and cells with no answer, show as unchecked.
      if (type != kDataBrowserCheckboxType) return {};
      return cell->button == kThemeButtonOn ? Qt::Checked
             : cell->button == kThemeButtonMixed ? Qt::PartiallyChecked
                                                 : Qt::Unchecked;
    default: return {};
  }
}

// Takes nothing but a check-state change in a checkbox column. The new state is offered to the
// owner and not stored here, so the owner's own data stays the one source of what is shown.
bool DataBrowserModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || ColumnType(index.column()) != kDataBrowserCheckboxType)
    return false;
  OpaqueDataBrowserItemDataRef data;
  data.property = columns_[std::size_t(index.column())].property;
  data.hasButton = true;
  // Two states are sent to the owner: a value of Qt::PartiallyChecked would go out as off.
  data.button = value.toInt() == Qt::Checked ? kThemeButtonOn : kThemeButtonOff;
  const DataBrowserItemID id = NodeOf(index)->id;
  const OSStatus status = view_->AskItemData(id, &data, true);
  // The cached answer has to go before the signal, since the repaint reads the cell again. If the
  // owner refused the change, the box thus returns to the owner's state.
  Invalidate(id, data.property);
  emit dataChanged(index, index);
  return status == noErr;
}

QVariant DataBrowserModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size())) return {};
  const DataBrowserColumn& c = columns_[std::size_t(section)];
  if (role == Qt::DisplayRole) return c.title;
  if (role == Qt::TextAlignmentRole)
    return int((c.justification > 0 ? Qt::AlignHCenter : c.justification < 0 ? Qt::AlignRight : Qt::AlignLeft) |
               Qt::AlignVCenter);
  return {};
}

// With no property named it drops the row's answers for the current columns and its is-container
// answer. It sends no signal; callers report the change or remove the row themselves.
void DataBrowserModel::Invalidate(DataBrowserItemID id, DataBrowserPropertyID property) {
  if (property == kDataBrowserItemNoProperty) {
    for (const DataBrowserColumn& c : columns_) cache_.erase((std::uint64_t(id) << 32) | c.property);
    cache_.erase((std::uint64_t(id) << 32) | kDataBrowserItemIsContainerProperty);
  } else {
    cache_.erase((std::uint64_t(id) << 32) | property);
  }
}

void DataBrowserModel::InvalidateAll() { cache_.clear(); }

// First and last are both included, and the change covers every column of those rows. An empty
// range, with first above last, does nothing.
void DataBrowserModel::ChangedRows(DataBrowserNode* container, int first, int last) {
  if (first > last) return;
  emit dataChanged(IndexOf(container->children[std::size_t(first)], 0),
                   IndexOf(container->children[std::size_t(last)], columnCount() - 1));
}

// Adds the IDs that are new to the whole browser, since an ID can stand in one place only. Zero,
// repeats and IDs already present are dropped silently: 5, 3, 3, 0 becomes 3, 5. The container's
// byId flag records whether its rows ascend by ID and decides how later additions are placed.
void DataBrowserModel::AddItems(DataBrowserNode* container, std::vector<DataBrowserItemID> ids) {
  const auto taken = [this](DataBrowserItemID id) { return id == kDataBrowserNoItem || nodes_.count(id); };
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  ids.erase(std::remove_if(ids.begin(), ids.end(), taken), ids.end());
  if (ids.empty()) return;
  if (container->children.empty()) {
    // The rows of a container being filled from empty take the browser's order at once.
    const DataBrowserItemID containerId = container == &root_ ? kDataBrowserNoItem : container->id;
    // Runs once the owner has sorted the browser; until then new rows stay in ID order.
    if (sorted_ && ids.size() > 1) {
      ids = Ordered(std::move(ids));
      container = Find(containerId);  // the owner's answers may have changed the browser
      if (!container) return;
      // The owner may have added some of these IDs during the sort callbacks, so they are filtered
      // a second time before nodes are made.
      ids.erase(std::remove_if(ids.begin(), ids.end(), taken), ids.end());
      if (ids.empty()) return;
      // If rows arrived during those callbacks, this is no longer a first filling. The placement
      // below compares the lowest and each single ID, so the list must ascend again.
      if (!container->children.empty()) std::sort(ids.begin(), ids.end());
    }
    if (container->children.empty()) container->byId = std::is_sorted(ids.begin(), ids.end());
  }
  auto& children = container->children;
  const QModelIndex parentIndex = IndexOf(container, 0);
  // The test for no children comes first because back() needs one. With rows 2, 4, 9 in ID order,
  // adding 10 and 12 takes this branch; adding 3 and 12 does not.
  if (children.empty() || !container->byId || ids.front() > children.back()->id) {
    // A block after the last row: the common case, and where rows go in a container sorted other
    // than by ID until it is sorted again.
    const int first = int(children.size());
    // Qt wants the last row itself here, not one past it, hence the minus one.
    beginInsertRows(parentIndex, first, first + int(ids.size()) - 1);
    for (DataBrowserItemID id : ids) {
      auto* node = NewNode(id, container);
      node->row = int(children.size());
      children.push_back(node);
      nodes_[id] = node;
    }
    endInsertRows();
    return;
  }
  // New IDs may fall into separate gaps, so each is announced as its own insertion. With rows 2,
  // 4, 9 and new IDs 3 and 12, ID 3 goes to row 1 and then 12 to row 4.
  for (DataBrowserItemID id : ids) {
    auto it = std::lower_bound(children.begin(), children.end(), id,
                               [](const DataBrowserNode* n, DataBrowserItemID v) { return n->id < v; });
    const int row = int(it - children.begin());
    beginInsertRows(parentIndex, row, row);
    auto* node = NewNode(id, container);
    children.insert(children.begin() + row, node);
    // Done before endInsertRows, because the views may ask for indexes of the shifted rows as soon
    // as it signals.
    Renumber(container, std::size_t(row));
    nodes_[id] = node;
    endInsertRows();
  }
}

// Takes one row and all below it out of the browser. The node must not be the root, which has no
// parent. Its ID leaves nodes_ and the cache, so the same ID can be added again and is then asked
// about afresh.
void DataBrowserModel::RemoveNode(DataBrowserNode* node) {
  DataBrowserNode* container = node->parent;
  const int row = RowOf(node);
  beginRemoveRows(IndexOf(container, 0), row, row);
  container->children.erase(container->children.begin() + row);
  Renumber(container, std::size_t(row));
  endRemoveRows();
  // Memory is freed after endRemoveRows, because until then indexes held by the view still carry
  // the node's pointer.
  FreeChildren(node);
  nodes_.erase(node->id);
  Invalidate(node->id, kDataBrowserItemNoProperty);
  delete node;
}

// Empties a container but leaves its open flag alone; CloseContainer resets that itself.
void DataBrowserModel::RemoveChildren(DataBrowserNode* container) {
  if (container->children.empty()) return;
  beginRemoveRows(IndexOf(container, 0), 0, int(container->children.size()) - 1);
  std::vector<DataBrowserNode*> gone;
  // The swap empties the container in one step between the two signals, while the nodes stay
  // allocated until the view has let go of their indexes.
  gone.swap(container->children);
  endRemoveRows();
  for (DataBrowserNode* node : gone) {
    FreeChildren(node);
    nodes_.erase(node->id);
    delete node;
  }
  // Clears the whole cache at once and not row by row, so answers for other rows are asked for
  // again too.
  InvalidateAll();
}

// The reset invalidates every index and makes the view forget selection and expansion, though the
// nodes themselves stay. Go through ApplyColumns, which saves and restores both.
void DataBrowserModel::SetColumns(std::vector<DataBrowserColumn> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  cache_.clear();
  endResetModel();
}

int DataBrowserModel::ColumnOf(DataBrowserPropertyID property) const {
  auto it = std::find_if(columns_.begin(), columns_.end(),
                         [property](const DataBrowserColumn& c) { return c.property == property; });
  return it == columns_.end() ? -1 : int(it - columns_.begin());
}

// Falls back to the first column when no sort property was chosen or the chosen one has no column
// any more. With no columns at all it gives kDataBrowserItemNoProperty.
DataBrowserPropertyID DataBrowserModel::SortProperty() const {
  if (sortProperty_ && ColumnOf(sortProperty_) >= 0) return sortProperty_;
  return columns_.empty() ? kDataBrowserItemNoProperty : columns_.front().property;
}

namespace {
// A stable bottom-up merge sort that stays in bounds and gives a permutation whatever the
// comparison answers, so an owner's inconsistent compare callback cannot corrupt the rows.
template <class T, class Less>
void MergeSort(std::vector<T>& v, Less less) {
  const std::size_t n = v.size();
  if (n < 2) return;
  std::vector<T> merged(n);
  // Each pass merges neighbouring sorted runs of this width into runs twice as long. Five elements
  // take passes of width 1, 2 and 4.
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      // Clamping to n handles a short or missing second run: with n = 5, width 2 and lo = 4, both
      // bounds are 5 and the last element is simply copied.
      const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      // An element of the right run goes first only if it is strictly less, so equal elements keep
      // their order. Every element is copied exactly once, whatever less answers.
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) merged[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
      while (i < mid) merged[k++] = v[i++];
      while (j < hi) merged[k++] = v[j++];
    }
    v.swap(merged);
  }
}

// What the default order compares of one row's sort cell.
struct SortKey {
  // Carried along to turn sorted positions back into items, and as the last tie-breaker between
  // texts.
  DataBrowserItemID id = 0;
  QString folded, text;
  // Wider than the owner's 32-bit value, which leaves room for a rank below any value the owner
  // can give.
  qint64 value = 0;
};

// Increasing order runs off, mixed, on. A cell without a button value ranks with off.
int ButtonRank(const OpaqueDataBrowserItemDataRef& cell) {
  if (!cell.hasButton) return 0;
  return cell.button == kThemeButtonOn ? 2 : cell.button == kThemeButtonMixed ? 1 : 0;
}

// Compares without case first, then exactly, then by ID. "Apple" and "apple" fold to the same
// text, so the exact comparison puts "Apple" first; two identical texts go by ID.
bool TextBefore(const SortKey& a, const SortKey& b) {
  if (const int c = a.folded.compare(b.folded); c != 0) return c < 0;
  if (const int c = a.text.compare(b.text); c != 0) return c < 0;
  return a.id < b.id;
}
}  // namespace

// Returns the same IDs in the browser's sort order and changes no rows. It may call the owner's
// compare or item-data callback many times, so callers must not hold node pointers across it.
std::vector<DataBrowserItemID> DataBrowserModel::Ordered(std::vector<DataBrowserItemID> ids) {
  if (ids.size() < 2) return ids;
  const DataBrowserPropertyID property = SortProperty();
  const bool increasing = sortOrder_ != kDataBrowserOrderDecreasing;
  if (DataBrowserItemCompareProcPtr compare = view_->Compare()) {
    ControlRef browser = view_->Control();
    // "Before" both ways is no order at all: such a pair counts as equal and keeps its order.
    const auto before = [&](DataBrowserItemID a, DataBrowserItemID b) {
      return compare(browser, a, b, property) && !compare(browser, b, a, property);
    };
    // Decreasing order swaps the arguments and does not reverse the result, so rows that compare
    // equal keep their given order in both directions.
    MergeSort(ids, [&](DataBrowserItemID a, DataBrowserItemID b) { return increasing ? before(a, b) : before(b, a); });
    return ids;
  }
  const int column = ColumnOf(property);
  const DataBrowserPropertyType type = column >= 0 ? columns_[std::size_t(column)].type : kDataBrowserCustomType;
  const bool byText = type == kDataBrowserTextType || type == kDataBrowserIconAndTextType;
  const bool byValue = type == kDataBrowserCheckboxType || type == kDataBrowserProgressBarType;
  // Icon and custom columns, and a browser without columns, offer nothing to compare, so their
  // rows go by ID.
  if (!byText && !byValue) {
    std::sort(ids.begin(), ids.end());
    if (!increasing) std::reverse(ids.begin(), ids.end());
    return ids;
  }
  // All keys are read before sorting starts. The comparisons then never call the owner, and an
  // answer that changes meanwhile cannot upset the order.
  std::vector<SortKey> keys(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SortKey& key = keys[i];
    key.id = ids[i];
    const OpaqueDataBrowserItemDataRef& cell = *Cell(ids[i], property);
    if (byText) {
      if (cell.hasText) key.text = cell.text;
      key.folded = key.text.toCaseFolded();
    } else if (type == kDataBrowserCheckboxType) {
      key.value = ButtonRank(cell);
    } else {
      // A bar without a value sorts below every value the owner can set, negative ones included.
      key.value = cell.hasValue ? qint64(cell.value) : std::numeric_limits<qint64>::min();
    }
  }
  // Positions are sorted in place of the keys, which spares moving the strings. Checkboxes of
  // items 7, 8, 9 that are on, off and mixed have ranks 2, 0, 1; the positions become 1, 2, 0 and
  // the result 8, 9, 7.
  std::vector<std::size_t> order(ids.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto before = [&](std::size_t a, std::size_t b) {
    return byText ? TextBefore(keys[a], keys[b]) : keys[a].value < keys[b].value;
  };
  MergeSort(order, [&](std::size_t a, std::size_t b) { return increasing ? before(a, b) : before(b, a); });
  std::vector<DataBrowserItemID> out(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) out[i] = keys[order[i]].id;
  return out;
}

// Works out the order for a container and, if asked, for everything below it, without moving a
// row. It works on a copy of the child IDs and each level looks its container up again, since the
// owner's callbacks may delete nodes in between.
void DataBrowserModel::PlanSort(DataBrowserItemID container, bool children, std::vector<SortPlan>& plans) {
  const DataBrowserNode* node = Find(container);
  if (!node || node->children.empty()) return;
  std::vector<DataBrowserItemID> ids;
  ids.reserve(node->children.size());
  for (const DataBrowserNode* child : node->children) ids.push_back(child->id);
  // A single row needs no plan, but the recursion below still goes into it.
  if (ids.size() > 1) plans.push_back({container, Ordered(ids)});
  if (!children) return;
  for (DataBrowserItemID id : ids) PlanSort(id, true, plans);
}

void DataBrowserModel::ApplySort(const SortPlan& plan) {
  // The callbacks were asked before: take the order only while it still names exactly the rows.
  DataBrowserNode* container = Find(plan.container);
  if (!container || plan.order.size() != container->children.size()) return;
  std::vector<DataBrowserNode*> next;
  next.reserve(plan.order.size());
  // The planned IDs are distinct, so an equal count and the same parent for each prove that they
  // are exactly the current rows. One mismatch leaves the container as it was.
  for (DataBrowserItemID id : plan.order) {
    DataBrowserNode* node = Find(id);
    if (!node || node == &root_ || node->parent != container) return;
    next.push_back(node);
  }
  container->children.swap(next);
  container->byId = std::is_sorted(plan.order.begin(), plan.order.end());
  Renumber(container, 0);
}

void DataBrowserModel::Sort(DataBrowserNode* container, bool children) {
  // Set even when there is nothing to sort: rows filled in later then take the sort order, and the
  // header shows its mark.
  sorted_ = true;
  std::vector<SortPlan> plans;
  // All of the owner's callbacks run here, before the layout change is announced, so owner code
  // never meets a half-sorted model.
  PlanSort(container == &root_ ? kDataBrowserNoItem : container->id, children, plans);
  if (plans.empty()) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The view ties selection and expansion to persistent indexes, which name a row number. The
  // nodes behind them are noted before the move, and each index is rebuilt afterwards from its
  // node with the same column.
  const QModelIndexList before = persistentIndexList();
  std::vector<DataBrowserNode*> nodes;
  nodes.reserve(std::size_t(before.size()));
  for (const QModelIndex& i : before) nodes.push_back(NodeOf(i));
  for (const SortPlan& plan : plans) ApplySort(plan);
  QModelIndexList after;
  after.reserve(before.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) after << IndexOf(nodes[i], before[int(i)].column());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- view ----

DataBrowserView::DataBrowserView(ControlRef control) : control_(control), model_(new DataBrowserModel(this)) {
  setModel(model_);
  setUniformRowHeights(true);
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Qt's own sorting stays off; a header click goes to OnHeaderClicked, and the model does the
  // ordering.
  setSortingEnabled(false);
  setItemDelegate(new ProgressDelegate(model_, this));
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(true);
  header()->setStretchLastSection(false);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int section) { OnHeaderClicked(section); });
  // Must follow setModel, which creates the selection model connected here.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            OnSelectionChanged(selected, deselected);
          });
  // The flag is set while OpenContainer and CloseContainer expand or collapse rows themselves, so
  // that these handlers act on the user's clicks and not on the code's own changes.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    if (!changingExpansion_) OpenContainer(model_->NodeOf(index)->id);
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    if (!changingExpansion_) CloseContainer(model_->NodeOf(index)->id);
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) Notify(model_->NodeOf(index)->id, kDataBrowserItemDoubleClicked);
  });
}

DataBrowserView::~DataBrowserView() {
  // Cleared first so that Alive() is false from here on and nothing during the teardown reaches
  // the owner's callbacks.
  control_ = nullptr;
  if (drag_) DisposeDrag(drag_);
}

bool DataBrowserView::Alive() const { return control_ && IsLive(control_); }

// With set false the owner is asked to fill in the data; with set true the data carries the user's
// new value to the owner. The property must be filled in beforehand, as it is what the callback
// receives.
OSStatus DataBrowserView::AskItemData(DataBrowserItemID id, OpaqueDataBrowserItemDataRef* data, bool set) {
  if (!Alive() || !callbacks_.itemDataCallback) return errDataBrowserPropertyNotSupported;
  return callbacks_.itemDataCallback(control_, id, data->property, data, set);
}

// The owner may add, remove or close things in answer, so a caller must look up again any node it
// wants to use afterwards.
void DataBrowserView::Notify(DataBrowserItemID id, DataBrowserItemNotification message) {
  if (Alive() && callbacks_.itemNotificationCallback) callbacks_.itemNotificationCallback(control_, id, message);
}

// Copies all IDs before the first notification, because the owner may remove rows in answer and
// the indexes would then be stale. The owner hears every deselection, then every selection, then
// one message for the whole change.
void DataBrowserView::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  std::vector<DataBrowserItemID> off, on;
  for (const QModelIndex& i : deselected.indexes())
    if (i.column() == 0) off.push_back(model_->NodeOf(i)->id);
  for (const QModelIndex& i : selected.indexes())
    if (i.column() == 0) on.push_back(model_->NodeOf(i)->id);
  for (DataBrowserItemID id : off) Notify(id, kDataBrowserItemDeselected);
  for (DataBrowserItemID id : on) Notify(id, kDataBrowserItemSelected);
  if (!off.empty() || !on.empty()) Notify(kDataBrowserNoItem, kDataBrowserSelectionSetChanged);
}

void DataBrowserView::OpenContainer(DataBrowserItemID id) {
  DataBrowserNode* node = model_->Find(id);
  if (!node || node->id == kDataBrowserNoItem || node->open) return;
  // Set before the notification, so that a nested call for the same container, or canFetchMore,
  // already finds it open and the owner is not told twice.
  node->open = true;
  Notify(id, kDataBrowserContainerOpened);
  node = model_->Find(id);  // the owner may have removed it
  if (!node) return;
  changingExpansion_ = true;
  // Expansion comes after the notification, when the owner has had its chance to add the child
  // rows.
  expand(model_->IndexOf(node, 0));
  changingExpansion_ = false;
}

// The owner hears of the closing while the children still exist, and again once they are gone.
// Closing discards the rows, so the owner has to add them again at the next opening.
void DataBrowserView::CloseContainer(DataBrowserItemID id) {
  DataBrowserNode* node = model_->Find(id);
  if (!node || node->id == kDataBrowserNoItem || !node->open) return;
  Notify(id, kDataBrowserContainerClosing);
  node = model_->Find(id);
  if (!node) return;
  changingExpansion_ = true;
  collapse(model_->IndexOf(node, 0));
  changingExpansion_ = false;
  model_->RemoveChildren(node);
  // Reset after the children are gone: with the flag already false, canFetchMore would offer the
  // container for loading during the removal.
  node->open = false;
  Notify(id, kDataBrowserContainerClosed);
}

// A click on the column already sorted by turns the order round; a click on another sortable
// column selects it with its own initial order. On a column that is not sortable only the mark is
// put back.
void DataBrowserView::OnHeaderClicked(int section) {
  const auto& columns = model_->Columns();
  if (Alive() && section >= 0 && section < int(columns.size()) &&
      (columns[std::size_t(section)].flags & kDataBrowserListViewSortableColumn)) {
    const DataBrowserColumn& column = columns[std::size_t(section)];
    // Rows still in ID order are in no column's order: the first click sorts without turning round.
    if (column.property == model_->SortProperty() && model_->Sorted()) {
      model_->SetSortOrder(model_->SortOrder() == kDataBrowserOrderDecreasing ? kDataBrowserOrderIncreasing
                                                                               : kDataBrowserOrderDecreasing);
    } else if (column.property != model_->SortProperty()) {
      model_->SetSortProperty(column.property);
      model_->SetSortOrder(column.initialOrder);
    }
    SortAll();
  }
  // The header moved its mark on the click; it stays on the sort column.
  ShowSortIndicator();
}

void DataBrowserView::SortAll() {
  model_->Sort(&model_->Root(), true);
  ShowSortIndicator();
}

// As Qt's sorting is disabled on the view, setting the indicator moves the mark and starts no
// sort.
void DataBrowserView::ShowSortIndicator() {
  // Rows in ID order before the first sort show no column as sorted.
  header()->setSortIndicator(model_->Sorted() ? model_->ColumnOf(model_->SortProperty()) : -1,
                             model_->SortOrder() == kDataBrowserOrderDecreasing ? Qt::DescendingOrder
                                                                                : Qt::AscendingOrder);
}

DataBrowserItemID DataBrowserView::ItemAt(const QPoint& viewportPoint) const {
  const QModelIndex index = indexAt(viewportPoint);
  return index.isValid() ? model_->NodeOf(index)->id : kDataBrowserNoItem;
}

// A right click goes out as a contextual-menu event and skips QTreeView, which leaves the
// selection to the handlers of that event. A left press also notes the row under it as the
// possible start of a drag.
void DataBrowserView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    SendContextualMenuClick(event->globalPosition());
    return;
  }
  pressPoint_ = event->position().toPoint();
  pressItem_ = event->button() == Qt::LeftButton ? ItemAt(pressPoint_) : kDataBrowserNoItem;
  QTreeView::mousePressEvent(event);
}

// A drag starts once the left button, pressed on a row, has travelled Qt's drag distance, counted
// as horizontal plus vertical: at a distance of 10, 6 across and 4 down is enough.
void DataBrowserView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (!drag_ && pressItem_ && (event->buttons() & Qt::LeftButton) &&
      (p - pressPoint_).manhattanLength() >= QApplication::startDragDistance())
    StartDrag(ModifiersFromQt(event->modifiers()));
  // Tested afresh because StartDrag may give up. The move then goes to QTreeView as usual, and the
  // next one tries again.
  if (drag_) {
    TrackDrag(p);
    return;
  }
  QTreeView::mouseMoveEvent(event);
}

void DataBrowserView::mouseReleaseEvent(QMouseEvent* event) {
  pressItem_ = kDataBrowserNoItem;
  if (drag_) {
    // The modifiers and the target are brought up to the moment of release, so the drop is judged
    // by these and not by the last mouse move.
    SetDragModifiers(drag_, ModifiersFromQt(event->modifiers()));
    TrackDrag(event->position().toPoint());
    FinishDrag();
    return;
  }
  QTreeView::mouseReleaseEvent(event);
}

void DataBrowserView::SendContextualMenuClick(const QPointF& global) {
  if (!Alive()) return;
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassControl, kEventControlContextualMenuClick, GetCurrentEventTime(), 0, &e);
  const HIPoint where{global.x(), global.y()};
  // A copy, so that nothing after sending needs the view: a handler may have closed it.
  ControlRef c = control_;
  SetEventParameter(e, kEventParamDirectObject, typeControlRef, sizeof c, &c);
  SetEventParameter(e, kEventParamMouseLocation, typeHIPoint, sizeof where, &where);
  SendEventToEventTarget(e, GetControlEventTarget(c));
  ReleaseEvent(e);
}

// The browser's own answer to a contextual-menu click: the row under the mouse becomes the
// selection (a row already selected keeps the selection as it is).
OSStatus DataBrowserView::StandardContextualClick(EventHandlerCallRef, EventRef event, void* userData) {
  auto* view = static_cast<DataBrowserView*>(userData);
  HIPoint where;
  if (GetEventParameter(event, kEventParamMouseLocation, typeHIPoint, nullptr, sizeof where, nullptr, &where) != noErr)
    return noErr;
  // The event carries a screen position, while indexAt wants one inside the viewport.
  const QPoint local = view->viewport()->mapFromGlobal(QPoint(int(where.x), int(where.y)));
  const QModelIndex index = view->indexAt(local);
  if (index.isValid() && !view->selectionModel()->isSelected(index))
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return noErr;
}

// Needs the owner's add-item callback. Dragging a selected row takes the whole selection along,
// including selected rows inside containers; dragging an unselected row takes that row alone.
void DataBrowserView::StartDrag(UInt32 modifiers) {
  if (!Alive() || !callbacks_.addDragItemCallback) return;
  std::vector<DataBrowserItemID> items;
  if (IsDataBrowserItemSelected(control_, pressItem_))
    GetDataBrowserItems(control_, kDataBrowserNoItem, true, kDataBrowserItemIsSelected, items);
  else
    items.push_back(pressItem_);
  NewDrag(&drag_);
  SetDragModifiers(drag_, modifiers);
  // Item references count up from 1, and the callback gets a pointer with which it can replace its
  // own. An item the callback declines is left out, though its number stays used.
  ItemReference next = 1;
  for (DataBrowserItemID id : items) {
    ItemReference reference = next++;
    if (Alive() && callbacks_.addDragItemCallback(control_, drag_, id, &reference))
      AddDragItemFlavor(drag_, reference, FourCC("magn"), &id, sizeof id, 0);
  }
  UInt16 count = 0;
  CountDragItems(drag_, &count);
  // The owner declined every row: the empty drag is dropped and drag_ cleared, so mouse moves
  // count as ordinary ones again.
  if (count == 0) {
    DisposeDrag(drag_);
    drag_ = nullptr;
    return;
  }
  dragAccepted_ = false;
}

// Asks the owner anew at each position; empty space gives kDataBrowserNoItem as the target.
// Without an accept callback the drag is not accepted, unlike in dragMoveEvent.
void DataBrowserView::TrackDrag(const QPoint& viewportPoint) {
  dragTarget_ = ItemAt(viewportPoint);
  dragAccepted_ = Alive() && callbacks_.acceptDragCallback && callbacks_.acceptDragCallback(control_, drag_, dragTarget_);
}

void DataBrowserView::FinishDrag() {
  DragRef drag = drag_;
  // Let go of before the owner's callback runs, so that neither a nested mouse event nor the
  // view's destructor touches a drag that is disposed of here.
  drag_ = nullptr;
  if (dragAccepted_ && Alive() && callbacks_.receiveDragCallback)
    callbacks_.receiveDragCallback(control_, drag, dragTarget_);
  DisposeDrag(drag);
  SetThemeCursor(kThemeArrowCursor);
}

// Takes only drags that InProcessDragFor recognises, and only when the owner can receive them.
void DataBrowserView::dragEnterEvent(QDragEnterEvent* event) {
  if (Alive() && callbacks_.receiveDragCallback && InProcessDragFor(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void DataBrowserView::dragMoveEvent(QDragMoveEvent* event) {
  if (!Alive() || !callbacks_.receiveDragCallback || !InProcessDragFor(event->mimeData())) {
    event->ignore();
    return;
  }
  // A drag reference is made for this one event and disposed of after the callback; the owner must
  // not keep it.
  DragRef drag = NewDragForQtData(event->mimeData());
  const DataBrowserItemID target = ItemAt(event->position().toPoint());
  // A missing accept callback counts as acceptance here, since the receive callback can still
  // refuse at the drop.
  const bool accepted = !callbacks_.acceptDragCallback || callbacks_.acceptDragCallback(control_, drag, target);
  DisposeDrag(drag);
  if (accepted)
    event->acceptProposedAction();
  else
    event->ignore();
}

void DataBrowserView::dropEvent(QDropEvent* event) {
  if (!Alive() || !callbacks_.receiveDragCallback || !InProcessDragFor(event->mimeData())) {
    event->ignore();
    return;
  }
  DragRef drag = NewDragForQtData(event->mimeData());
  const QPoint global = viewport()->mapToGlobal(event->position().toPoint());
  Point mouse;
  // The drop position is handed over in screen coordinates, cut to the 16 bits of a Point.
  mouse.h = SInt16(global.x());
  mouse.v = SInt16(global.y());
  SetDragMouse(drag, mouse);
  const DataBrowserItemID target = ItemAt(event->position().toPoint());
  const bool taken = callbacks_.receiveDragCallback(control_, drag, target);
  DisposeDrag(drag);
  if (taken)
    event->acceptProposedAction();
  else
    event->ignore();
}

namespace {
// Common entry of the calls below: null for a dead control, another kind of control or one without
// a widget. Otherwise it gives the control's view, creating it at the first call.
DataBrowserView* ViewOf(ControlRef c) {
  if (!IsLive(c) || c->kind != kControlKindDataBrowser || !c->widget) return nullptr;
  if (auto* v = dynamic_cast<DataBrowserView*>(c->widget.data())) return v;
  // The first browser call turns the plain view of the interface file into a data browser.
  QWidget* old = c->widget;
  auto* v = new DataBrowserView(c);
  v->setParent(old->parentWidget());
  v->setGeometry(old->geometry());
  // Reads what was set on the old widget itself. isEnabled() would also be false under a disabled
  // parent, and that state would then stick to the new view; isHidden() below is used in the same
  // way.
  v->setEnabled(!old->testAttribute(Qt::WA_ForceDisabled));
  v->setVisible(!old->isHidden());
  c->widget = v;
  old->hide();
  old->setParent(nullptr);
  // Deletion waits for the event loop, as one of the old widget's own functions may still be
  // running.
  old->deleteLater();
  const EventTypeSpec contextual{kEventClassControl, kEventControlContextualMenuClick};
  InstallEventHandler(GetControlEventTarget(c), DataBrowserView::StandardContextualClick, 1, &contextual, v, nullptr);
  return v;
}

// Turns viewport coordinates into those of the window's content. Both are mapped to the top-level
// widget and subtracted: a viewport corner at (20, 130) with the content at (0, 30) gives (20,
// 100). Without a content widget the rectangle comes back unchanged.
QRect ToWindow(DataBrowserView* v, ControlRef c, const QRect& viewportRect) {
  QWidget* content = IsLive(c->window) && c->window->root ? c->window->root->widget.data() : nullptr;
  if (!content) return viewportRect;
  return QRect(v->viewport()->mapTo(content->window(), viewportRect.topLeft()) -
                   content->mapTo(content->window(), QPoint(0, 0)),
               viewportRect.size());
}

// Lists a container before its children, in row order. Asking for the selected state gives
// selected rows, asking for any state gives all, and any other state gives the rows that are not
// selected.
void ListItems(DataBrowserView* v, DataBrowserNode* container, bool recurse, DataBrowserItemState state,
               std::vector<DataBrowserItemID>& out) {
  for (DataBrowserNode* node : container->children) {
    if (state == kDataBrowserItemAnyState ||
        (state == kDataBrowserItemIsSelected) == v->selectionModel()->isSelected(v->Model()->IndexOf(node, 0)))
      out.push_back(node->id);
    if (recurse) ListItems(v, node, true, state, out);
  }
}
}  // namespace

OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks* callbacks) {
  if (!callbacks) return paramErr;
  *callbacks = DataBrowserCallbacks();
  return noErr;
}

OSStatus SetDataBrowserCallbacks(ControlRef browser, const DataBrowserCallbacks* callbacks) {
  DataBrowserView* v = ViewOf(browser);
  if (!v || !callbacks) return v ? paramErr : errDataBrowserNotConfigured;
  // The structure is copied, so the owner may discard its own afterwards.
  v->Callbacks() = *callbacks;
  // Drops are enabled only when the owner can receive them, on the view and on its viewport, the
  // widget the rows are drawn in.
  const bool takesDrops = callbacks->receiveDragCallback != nullptr;
  v->setAcceptDrops(takesDrops);
  v->viewport()->setAcceptDrops(takesDrops);
  // Cached answers came from the earlier callbacks and would otherwise stay on show.
  v->Model()->InvalidateAll();
  v->viewport()->update();
  return noErr;
}

OSStatus AddDataBrowserListViewColumn(ControlRef browser, const DataBrowserListViewColumnDesc* column,
                                      DataBrowserTableViewColumnIndex position) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  // Property IDs up to the is-container one are kept for the browser's own questions. A column
  // using one would share its cache entries.
  if (!column || column->propertyDesc.propertyID <= kDataBrowserItemIsContainerProperty) return paramErr;
  std::vector<DataBrowserColumn> columns = v->Model()->Columns();
  // A column is found by its property throughout, so a second column with the same one is refused.
  for (const DataBrowserColumn& c : columns)
    if (c.property == column->propertyDesc.propertyID) return paramErr;
  DataBrowserColumn c;
  c.property = column->propertyDesc.propertyID;
  c.type = column->propertyDesc.propertyType;
  c.flags = column->propertyDesc.propertyFlags;
  c.title = QStringFromCF(column->headerBtnDesc.titleString);
  c.minimumWidth = column->headerBtnDesc.minimumWidth;
  c.maximumWidth = column->headerBtnDesc.maximumWidth;
  c.justification = column->headerBtnDesc.btnFontStyle.just;
  // Any initial order other than decreasing is stored as increasing, so the model holds just these
  // two.
  c.initialOrder = column->headerBtnDesc.initialOrder == kDataBrowserOrderDecreasing ? kDataBrowserOrderDecreasing
                                                                                      : kDataBrowserOrderIncreasing;
  // A position past the end appends: with three columns, position 9 becomes 3.
  const std::size_t at = position >= columns.size() ? columns.size() : std::size_t(position);
  columns.insert(columns.begin() + std::ptrdiff_t(at), c);
  v->ApplyColumns(std::move(columns));
  return noErr;
}

void DataBrowserView::ApplyColumns(std::vector<DataBrowserColumn> columns) {
  // A model reset forgets the selection and the open rows: keep them across it.
  std::vector<DataBrowserItemID> selected, open;
  // Kept as IDs because the reset invalidates indexes while the nodes live on, so each ID can be
  // found again afterwards.
  ListItems(this, &model_->Root(), true, kDataBrowserItemIsSelected, selected);
  for (const auto& [id, node] : model_->Nodes())
    if (node->open) open.push_back(id);
  model_->SetColumns(std::move(columns));
  // These containers are still loaded and marked open; they merely need expanding again, without
  // word to the owner.
  changingExpansion_ = true;
  for (DataBrowserItemID id : open) expand(model_->IndexOf(model_->Find(id), 0));
  changingExpansion_ = false;
  // The owner already knows this selection, so restoring it must not send notifications. The
  // signals that would repaint the rows are blocked too, which is why the viewport is updated at
  // the end.
  const QSignalBlocker quiet(selectionModel());
  for (DataBrowserItemID id : selected)
    selectionModel()->select(model_->IndexOf(model_->Find(id), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const auto& cols = model_->Columns();
  for (std::size_t i = 0; i < cols.size(); ++i) {
    // A column starts at its maximum width, or at 100 if it has none, but not below its minimum:
    // limits of 50 and 200 give 200, a minimum of 120 with no maximum gives 120.
    const int width = cols[i].maximumWidth > 0 ? cols[i].maximumWidth : 100;
    header()->resizeSection(int(i), std::max<int>(width, cols[i].minimumWidth));
  }
  header()->setSectionsMovable(false);
  ShowSortIndicator();
  viewport()->update();
}

OSStatus RemoveDataBrowserTableViewColumn(ControlRef browser, DataBrowserPropertyID column) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  std::vector<DataBrowserColumn> columns = v->Model()->Columns();
  auto it = std::find_if(columns.begin(), columns.end(), [column](const DataBrowserColumn& c) { return c.property == column; });
  if (it == columns.end()) return errDataBrowserPropertyNotFound;
  columns.erase(it);
  v->Model()->ColumnRemoved(column);
  v->ApplyColumns(std::move(columns));
  return noErr;
}

OSStatus GetDataBrowserTableViewColumnCount(ControlRef browser, UInt32* outCount) {
  DataBrowserView* v = ViewOf(browser);
  if (!v || !outCount) return v ? paramErr : errDataBrowserNotConfigured;
  *outCount = UInt32(v->Model()->Columns().size());
  return noErr;
}

OSStatus SetDataBrowserListViewDisclosureColumn(ControlRef browser, DataBrowserPropertyID column, Boolean expandable) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  const auto& columns = v->Model()->Columns();
  auto it = std::find_if(columns.begin(), columns.end(), [column](const DataBrowserColumn& c) { return c.property == column; });
  if (it == columns.end()) return errDataBrowserPropertyNotFound;
  // Zero turns disclosure off: IsContainer then answers no for every row.
  v->Model()->SetDisclosure(expandable ? column : 0);
  v->setRootIsDecorated(expandable);
  v->setTreePosition(int(it - columns.begin()));
  return noErr;
}

OSStatus AddDataBrowserItems(ControlRef browser, DataBrowserItemID container, UInt32 numItems,
                             const DataBrowserItemID* items, DataBrowserPropertyID) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  if (numItems && !items) return paramErr;
  DataBrowserNode* parent = v->Model()->Find(container);
  if (!parent) return errDataBrowserItemNotFound;
  // IDs that AddItems drops, such as those already present, are not reported; the call still
  // returns noErr.
  v->Model()->AddItems(parent, std::vector<DataBrowserItemID>(items, items + numItems));
  return noErr;
}

OSStatus RemoveDataBrowserItems(ControlRef browser, DataBrowserItemID container, UInt32 numItems,
                                const DataBrowserItemID* items, DataBrowserPropertyID) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  // A count of zero means every row in the container, or every row in the browser when the
  // container is kDataBrowserNoItem.
  if (numItems == 0) {
    DataBrowserNode* parent = v->Model()->Find(container);
    if (!parent) return errDataBrowserItemNotFound;
    v->Model()->RemoveChildren(parent);
    return noErr;
  }
  if (!items) return paramErr;
  OSStatus status = noErr;
  // Each ID is looked up just before its removal, because removing a container takes its rows
  // along. For a list with a container and then its child, the child is no longer found: the error
  // is returned, but the rest of the list is still removed.
  for (UInt32 i = 0; i < numItems; ++i) {
    DataBrowserNode* node = items[i] == kDataBrowserNoItem ? nullptr : v->Model()->Find(items[i]);
    if (node)
      v->Model()->RemoveNode(node);
    else
      status = errDataBrowserItemNotFound;
  }
  return status;
}

OSStatus UpdateDataBrowserItems(ControlRef browser, DataBrowserItemID container, UInt32 numItems,
                                const DataBrowserItemID* items, DataBrowserPropertyID, DataBrowserPropertyID property) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  DataBrowserModel* m = v->Model();
  // A count of zero means the whole container; up to 64 listed rows are refreshed one by one. The
  // container matters in this branch alone.
  if (numItems == 0 || numItems > 64) {
    // Many rows: forget every answer at once; the view asks again for what it shows.
    m->InvalidateAll();
    if (DataBrowserNode* parent = m->Find(container); parent && !parent->children.empty())
      m->ChangedRows(parent, 0, int(parent->children.size()) - 1);
    v->viewport()->update();
    return noErr;
  }
  if (!items) return paramErr;
  for (UInt32 i = 0; i < numItems; ++i) {
    DataBrowserNode* node = m->Find(items[i]);
    // Rows that are not in the browser are passed over without an error.
    if (!node || node == &m->Root()) continue;
    m->Invalidate(items[i], property);
    const int row = m->RowOf(node);
    m->ChangedRows(node->parent, row, row);
  }
  return noErr;
}

OSStatus GetDataBrowserItemCount(ControlRef browser, DataBrowserItemID container, Boolean recurse,
                                 DataBrowserItemState state, UInt32* outCount) {
  if (!outCount) return paramErr;
  std::vector<DataBrowserItemID> items;
  const OSStatus status = GetDataBrowserItems(browser, container, recurse, state, items);
  *outCount = status == noErr ? UInt32(items.size()) : 0;
  return status;
}

OSStatus GetDataBrowserItems(ControlRef browser, DataBrowserItemID container, Boolean recurse,
                             DataBrowserItemState state, std::vector<DataBrowserItemID>& out) {
  out.clear();
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  DataBrowserNode* parent = v->Model()->Find(container);
  if (!parent) return errDataBrowserItemNotFound;
  // A shortcut for the direct children in any state, which needs no look at the selection.
  if (state == kDataBrowserItemAnyState && !recurse) {
    out.reserve(parent->children.size());
    for (DataBrowserNode* n : parent->children) out.push_back(n->id);
    return noErr;
  }
  ListItems(v, parent, recurse, state, out);
  return noErr;
}

bool IsDataBrowserItemSelected(ControlRef browser, DataBrowserItemID item) {
  DataBrowserView* v = ViewOf(browser);
  DataBrowserNode* node = v && item ? v->Model()->Find(item) : nullptr;
  return node && v->selectionModel()->isSelected(v->Model()->IndexOf(node, 0));
}

OSStatus SetDataBrowserSelectedItems(ControlRef browser, UInt32 numItems, const DataBrowserItemID* items,
                                     DataBrowserSetOption operation) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  if (numItems && !items) return paramErr;
  QItemSelection selection;
  const int lastColumn = v->Model()->columnCount() - 1;
  for (UInt32 i = 0; i < numItems; ++i) {
    // Unknown IDs and zero are skipped, so the operation applies to the rows that exist.
    DataBrowserNode* node = items[i] ? v->Model()->Find(items[i]) : nullptr;
    if (node) selection.select(v->Model()->IndexOf(node, 0), v->Model()->IndexOf(node, lastColumn));
  }
  QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
  switch (operation) {
    case kDataBrowserItemsAdd: flags |= QItemSelectionModel::Select; break;
    case kDataBrowserItemsAssign: flags |= QItemSelectionModel::ClearAndSelect; break;
    case kDataBrowserItemsToggle: flags |= QItemSelectionModel::Toggle; break;
    case kDataBrowserItemsRemove: flags |= QItemSelectionModel::Deselect; break;
    // Refused before the selection is touched.
    default: return paramErr;
  }
  // Assigning a list without a single known row clears the selection.
  if (operation == kDataBrowserItemsAssign && selection.isEmpty())
    v->selectionModel()->clearSelection();
  else
    v->selectionModel()->select(selection, flags);
  return noErr;
}

OSStatus OpenDataBrowserContainer(ControlRef browser, DataBrowserItemID container) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  if (!container || !v->Model()->Find(container)) return errDataBrowserItemNotFound;
  v->OpenContainer(container);
  return noErr;
}

OSStatus CloseDataBrowserContainer(ControlRef browser, DataBrowserItemID container) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  if (!container || !v->Model()->Find(container)) return errDataBrowserItemNotFound;
  v->CloseContainer(container);
  return noErr;
}

bool IsDataBrowserContainerOpen(ControlRef browser, DataBrowserItemID container) {
  DataBrowserView* v = ViewOf(browser);
  DataBrowserNode* node = v && container ? v->Model()->Find(container) : nullptr;
  return node && node->open;
}

OSStatus SortDataBrowserContainer(ControlRef browser, DataBrowserItemID container, Boolean sortChildren) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  DataBrowserNode* node = v->Model()->Find(container);
  if (!node) return errDataBrowserItemNotFound;
  v->Model()->Sort(node, sortChildren);
  v->ShowSortIndicator();
  return noErr;
}

OSStatus SetDataBrowserSortProperty(ControlRef browser, DataBrowserPropertyID property) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  if (v->Model()->ColumnOf(property) < 0) return errDataBrowserPropertyNotFound;
  // SortProperty() includes the fallback to the first column. Naming that column while none was
  // chosen therefore counts as no change: it is stored, but nothing is sorted.
  const bool changed = property != v->Model()->SortProperty();
  v->Model()->SetSortProperty(property);
  if (changed) v->SortAll();
  return noErr;
}

OSStatus GetDataBrowserSortProperty(ControlRef browser, DataBrowserPropertyID* outProperty) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  if (!outProperty) return paramErr;
  *outProperty = v->Model()->SortProperty();
  return noErr;
}

OSStatus SetDataBrowserSortOrder(ControlRef browser, DataBrowserSortOrder order) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  if (order != kDataBrowserOrderIncreasing && order != kDataBrowserOrderDecreasing) return paramErr;
  // Setting the order already in force returns early, so it does not sort rows that are still in
  // ID order.
  if (order == v->Model()->SortOrder()) return noErr;
  v->Model()->SetSortOrder(order);
  v->SortAll();
  return noErr;
}

OSStatus GetDataBrowserSortOrder(ControlRef browser, DataBrowserSortOrder* outOrder) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  if (!outOrder) return paramErr;
  *outOrder = v->Model()->SortOrder();
  return noErr;
}

OSStatus GetDataBrowserScrollPosition(ControlRef browser, UInt32* outTop, UInt32* outLeft) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  // Carries out a pending layout first; until then the scroll bars may still have the range from
  // before the last change of rows.
  v->doItemsLayout();
  if (outTop) *outTop = UInt32(std::max(0, v->verticalScrollBar()->value()));
  if (outLeft) *outLeft = UInt32(std::max(0, v->horizontalScrollBar()->value()));
  return noErr;
}

OSStatus SetDataBrowserScrollPosition(ControlRef browser, UInt32 top, UInt32 left) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  v->doItemsLayout();
  // Limited to the largest int, so a huge value does not turn negative. The scroll bar then limits
  // it to its own range, which makes such a value mean the very end.
  v->verticalScrollBar()->setValue(int(std::min<UInt32>(top, 0x7FFFFFFF)));
  v->horizontalScrollBar()->setValue(int(std::min<UInt32>(left, 0x7FFFFFFF)));
  return noErr;
}

OSStatus RevealDataBrowserItem(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return errDataBrowserNotConfigured;
  DataBrowserNode* node = item ? v->Model()->Find(item) : nullptr;
  if (!node) return errDataBrowserItemNotFound;
  v->scrollTo(v->Model()->IndexOf(node, 0));
  return noErr;
}

OSStatus GetDataBrowserItemPartBounds(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                      UInt32, Rect* outBounds) {
  DataBrowserView* v = ViewOf(browser);
  if (!v || !outBounds) return v ? paramErr : errDataBrowserNotConfigured;
  DataBrowserNode* node = item ? v->Model()->Find(item) : nullptr;
  if (!node) return errDataBrowserItemNotFound;
  QRect r;
  const auto& columns = v->Model()->Columns();
  if (property == kDataBrowserItemNoProperty) {
    // The bounds of a whole row are the union of its cells.
    r = v->visualRect(v->Model()->IndexOf(node, 0));
    for (int c = 1; c < v->Model()->columnCount(); ++c) r |= v->visualRect(v->Model()->IndexOf(node, c));
  } else {
    auto it = std::find_if(columns.begin(), columns.end(), [property](const DataBrowserColumn& c) { return c.property == property; });
    if (it == columns.end()) return errDataBrowserPropertyNotFound;
    r = v->visualRect(v->Model()->IndexOf(node, int(it - columns.begin())));
  }
  // A row that is not laid out, for instance inside a collapsed container, has an empty rectangle
  // and is reported as not found.
  if (r.isEmpty()) return errDataBrowserItemNotFound;
  // QRect's bottom() and right() are the last pixels inside, while a Rect's edges lie just
  // outside: a top of 40 and a height of 18 give bottom() 57 and an edge of 58.
  const QRect w = ToWindow(v, browser, r);
  *outBounds = Rect{SInt16(w.top()), SInt16(w.left()), SInt16(w.bottom() + 1), SInt16(w.right() + 1)};
  return noErr;
}

DataBrowserItemID GetDataBrowserItemAtPoint(ControlRef browser, Point where) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return kDataBrowserNoItem;
  // Maps the viewport's first pixel to find its offset in the window; subtracting that turns the
  // window point into a viewport point.
  const QRect origin = ToWindow(v, browser, QRect(0, 0, 1, 1));
  return v->ItemAt(QPoint(where.h - origin.left(), where.v - origin.top()));
}

OSStatus SetDataBrowserItemDataText(DataBrowserItemDataRef d, CFStringRef text) {
  if (!d || !text) return paramErr;
  d->text = QStringFromCF(text);
  d->hasText = true;
  return noErr;
}
OSStatus SetDataBrowserItemDataIcon(DataBrowserItemDataRef d, cairo_surface_t* image) {
  if (!d) return paramErr;
  d->icon = ImageOfSurface(image);
  // An image that cannot be converted also removes an icon set earlier on this cell.
  d->hasIcon = !d->icon.isNull();
  return d->hasIcon ? noErr : paramErr;
}
OSStatus SetDataBrowserItemDataValue(DataBrowserItemDataRef d, SInt32 value) {
  if (!d) return paramErr;
  d->value = value;
  d->hasValue = true;
  return noErr;
}
OSStatus SetDataBrowserItemDataMinimum(DataBrowserItemDataRef d, SInt32 value) {
  if (!d) return paramErr;
  d->minimum = value;
  return noErr;
}
OSStatus SetDataBrowserItemDataMaximum(DataBrowserItemDataRef d, SInt32 value) {
  if (!d) return paramErr;
  d->maximum = value;
  return noErr;
}
OSStatus SetDataBrowserItemDataButtonValue(DataBrowserItemDataRef d, ThemeButtonValue value) {
  if (!d) return paramErr;
  d->button = value;
  d->hasButton = true;
  return noErr;
}
// Meant for an owner reading the user's new state when AskItemData is called with set true. If no
// button value was set, it gives the default, off, with noErr.
OSStatus GetDataBrowserItemDataButtonValue(DataBrowserItemDataRef d, ThemeButtonValue* out) {
  if (!d || !out) return paramErr;
  *out = d->button;
  return noErr;
}
OSStatus SetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef d, Boolean value) {
  if (!d) return paramErr;
  d->boolean = value;
  d->hasBoolean = true;
  return noErr;
}
OSStatus GetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef d, Boolean* out) {
  if (!d || !out) return paramErr;
  *out = d->boolean;
  return noErr;
}
OSStatus GetDataBrowserItemDataProperty(DataBrowserItemDataRef d, DataBrowserPropertyID* out) {
  if (!d || !out) return paramErr;
  *out = d->property;
  return noErr;
}

// ---- test affordances ----

namespace {
// sendEvent delivers at once, so the handlers and the owner's callbacks have run by the time this
// returns, and the target may be gone.
void SendMouse(QWidget* target, QEvent::Type type, const QPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
  const QPoint global = target->mapToGlobal(p);
  QMouseEvent event(type, QPointF(p), QPointF(global), button, buttons, modifiers);
  QApplication::sendEvent(target, &event);
}

Qt::KeyboardModifiers QtModifiers(UInt32 m) {
  Qt::KeyboardModifiers out;
  // Command maps to Qt's Control and control to Qt's Meta, the arrangement Qt itself uses on
  // macOS.
  if (m & cmdKey) out |= Qt::ControlModifier;
  if (m & shiftKey) out |= Qt::ShiftModifier;
  if (m & optionKey) out |= Qt::AltModifier;
  if (m & controlKey) out |= Qt::MetaModifier;
  return out;
}

// Scrolls the row into view before measuring, as the result is in viewport coordinates. The view
// is handed out even when the result is false, and it is null if the control has none.
bool ViewportPoint(ControlRef browser, DataBrowserItemID item, int column, QPoint& out, DataBrowserView*& v) {
  v = ViewOf(browser);
  DataBrowserNode* node = v && item ? v->Model()->Find(item) : nullptr;
  if (!node) return false;
  v->doItemsLayout();
  v->scrollTo(v->Model()->IndexOf(node, 0));
  const QRect r = v->visualRect(v->Model()->IndexOf(node, column));
  if (r.isEmpty()) return false;
  out = r.center();
  return true;
}
}  // namespace

bool TestDataBrowserClickItem(ControlRef browser, DataBrowserItemID item, int button, int clickCount, UInt32 modifiers) {
  DataBrowserView* v = nullptr;
  QPoint p;
  if (!ViewportPoint(browser, item, 0, p, v)) return false;
  const Qt::MouseButton b = button == 2 ? Qt::RightButton : Qt::LeftButton;
  const Qt::KeyboardModifiers m = QtModifiers(modifiers);
  // A guarded pointer, because any of these events may run owner code that closes the browser.
  QPointer<QWidget> viewport = v->viewport();
  SendMouse(viewport, QEvent::MouseButtonPress, p, b, b, m);
  if (viewport) SendMouse(viewport, QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
  if (clickCount >= 2 && viewport) {
    // Qt's own sequence for a double click: press, release, double-click event, release, with no
    // second plain press.
    SendMouse(viewport, QEvent::MouseButtonDblClick, p, b, b, m);
    if (viewport) SendMouse(viewport, QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
  }
  return true;
}

bool TestDataBrowserClickDisclosure(ControlRef browser, DataBrowserItemID item) {
  DataBrowserView* v = nullptr;
  QPoint p;
  if (!ViewportPoint(browser, item, v ? v->treePosition() : 0, p, v)) return false;
  const QRect r = v->visualRect(v->Model()->IndexOf(v->Model()->Find(item), std::max(0, v->treePosition())));
  // The arrow is drawn in the indentation to the left of the cell's contents, so the click goes
  // half an indentation to the left of its edge.
  const QPoint arrow(r.left() - v->indentation() / 2, r.center().y());
  SendMouse(v->viewport(), QEvent::MouseButtonPress, arrow, Qt::LeftButton, Qt::LeftButton, {});
  if (ViewOf(browser)) SendMouse(v->viewport(), QEvent::MouseButtonRelease, arrow, Qt::LeftButton, Qt::NoButton, {});
  return true;
}

bool TestDataBrowserClickCheckbox(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return false;
  const auto& columns = v->Model()->Columns();
  auto it = std::find_if(columns.begin(), columns.end(), [property](const DataBrowserColumn& c) { return c.property == property; });
  if (it == columns.end()) return false;
  const int column = int(it - columns.begin());
  QPoint p;
  if (!ViewportPoint(browser, item, column, p, v)) return false;
  // The check box sits where the style draws it inside the cell.
  QStyleOptionViewItem option;
  option.initFrom(v);
  option.rect = v->visualRect(v->Model()->IndexOf(v->Model()->Find(item), column));
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box = v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, v);
  // If the style reports no place for the box, the centre of the cell is clicked.
  const QPoint at = box.isValid() ? box.center() : p;
  SendMouse(v->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, {});
  SendMouse(v->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, {});
  return true;
}

bool TestDataBrowserDragItem(ControlRef browser, DataBrowserItemID from, DataBrowserItemID to, UInt32 modifiers) {
  DataBrowserView* v = nullptr;
  QPoint start, end;
  if (!ViewportPoint(browser, from, 0, start, v)) return false;
  if (to == kDataBrowserNoItem) {
    // Aims just above the lower edge of the viewport. If the rows reach that far there is no empty
    // space to drop on, and the test call fails.
    end = QPoint(start.x(), v->viewport()->height() - 2);
    if (v->ItemAt(end) != kDataBrowserNoItem) return false;
  } else {
    DataBrowserView* same = nullptr;
    if (!ViewportPoint(browser, to, 0, end, same)) return false;
    ViewportPoint(browser, from, 0, start, v);  // revealing the target may have scrolled
  }
  const Qt::KeyboardModifiers m = QtModifiers(modifiers);
  QWidget* viewport = v->viewport();
  SendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, m);
  // One pixel beyond the drag distance, so that this first move starts the drag and the second
  // carries it to its target.
  const QPoint step = start + QPoint(0, QApplication::startDragDistance() + 1);
  SendMouse(viewport, QEvent::MouseMove, step, Qt::NoButton, Qt::LeftButton, m);
  SendMouse(viewport, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton, m);
  SendMouse(viewport, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton, m);
  return true;
}

bool TestDataBrowserScrollWheel(ControlRef browser, int pixels) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return false;
  v->doItemsLayout();
  const QPoint p = v->viewport()->rect().center();
  // Qt scrolls down on a negative vertical delta, so a positive pixel count moves further down the
  // list.
  QWheelEvent wheel(QPointF(p), QPointF(v->viewport()->mapToGlobal(p)), QPoint(0, -pixels), QPoint(0, -pixels),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(v->viewport(), &wheel);
  return true;
}

bool TestDataBrowserRender(ControlRef browser) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return false;
  v->doItemsLayout();
  // Painting into a pixmap runs the delegates and the owner's callbacks even when the window is
  // not on screen.
  return !v->grab().isNull();
}

bool TestDataBrowserClickHeader(ControlRef browser, DataBrowserPropertyID property) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return false;
  const int column = v->Model()->ColumnOf(property);
  QHeaderView* header = v->header();
  if (column < 0 || header->isHidden()) return false;
  v->doItemsLayout();
  const QPoint p(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  // A column scrolled out of sight cannot be clicked, so this reports failure and sends no event.
  if (!header->viewport()->rect().contains(p)) return false;
  QPointer<QWidget> target = header->viewport();
  SendMouse(target, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, {});
  if (target) SendMouse(target, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, {});
  return true;
}

std::vector<DataBrowserItemID> TestDataBrowserShownRows(ControlRef browser) {
  std::vector<DataBrowserItemID> out;
  DataBrowserView* v = ViewOf(browser);
  if (!v) return out;
  v->doItemsLayout();
  // indexBelow follows the rows as displayed: it enters expanded containers and passes over the
  // contents of collapsed ones.
  for (QModelIndex i = v->Model()->index(0, 0); i.isValid(); i = v->indexBelow(i))
    out.push_back(v->Model()->NodeOf(i)->id);
  return out;
}

DataBrowserPropertyID TestDataBrowserHeaderSortIndicator(ControlRef browser, DataBrowserSortOrder* outOrder) {
  DataBrowserView* v = ViewOf(browser);
  if (!v || !v->header()->isSortIndicatorShown()) return kDataBrowserItemNoProperty;
  const int section = v->header()->sortIndicatorSection();
  const auto& columns = v->Model()->Columns();
  if (section < 0 || section >= int(columns.size())) return kDataBrowserItemNoProperty;
  if (outOrder)
    *outOrder = v->header()->sortIndicatorOrder() == Qt::DescendingOrder ? kDataBrowserOrderDecreasing
                                                                         : kDataBrowserOrderIncreasing;
  return columns[std::size_t(section)].property;
}

std::string TestDataBrowserHeaderTitles(ControlRef browser) {
  DataBrowserView* v = ViewOf(browser);
  if (!v) return {};
  std::string out;
  for (int i = 0; i < int(v->Model()->Columns().size()); ++i) {
    if (i) out += '|';
    // Goes by position on screen: logicalIndex gives the column shown at place i.
    out += v->Model()->headerData(v->header()->logicalIndex(i), Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
  }
  return out;
}

bool TestDataBrowserCellText(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                             std::string& text, int* checkState) {
  DataBrowserView* v = ViewOf(browser);
  DataBrowserNode* node = v && item ? v->Model()->Find(item) : nullptr;
  if (!node) return false;
  const auto& columns = v->Model()->Columns();
  auto it = std::find_if(columns.begin(), columns.end(), [property](const DataBrowserColumn& c) { return c.property == property; });
  if (it == columns.end()) return false;
  const QModelIndex index = v->Model()->IndexOf(node, int(it - columns.begin()));
  text = v->Model()->data(index, Qt::DisplayRole).toString().toStdString();
  if (checkState) {
    // The model gives no check state outside checkbox columns, and that is reported as -1.
    const QVariant state = v->Model()->data(index, Qt::CheckStateRole);
    *checkState = state.isValid() ? state.toInt() : -1;
  }
  return true;
}
