/*
 * Lists the drawing commands of the given objects, one row each, and ties every row to a highlight
 * in the preview. Initialisation binds the controls, walks the object tree down to its leaves and
 * appends each contour's commands to commands_; a row carries the index of its record there as its
 * user value. A selection, whether it comes as a command or through the list's own callback, ends
 * in OnCommand, which reads that index back and passes the record to the preview. Rows and
 * commands_ therefore have to be cleared and filled together.
 */
#include "geometry/ui/CDW_KoltPathDetailDialog.h"

#include <algorithm>

#include "document/CDW_KoltObject.h"
#include "framework/ControlCreation.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Every effect's contours: the outline the object gives for output.
constexpr int kPathDetailAllEffects = 255;

}  // namespace

CDW_KoltPathDetailDialog::CDW_KoltPathDetailDialog(const std::vector<CDW_KoltObject*>& objects)
    : objects_(objects) {}

CDW_KoltPathDetailDialog::~CDW_KoltPathDetailDialog() = default;

bool CDW_KoltPathDetailDialog::OnInitDialog() {
  BindControl(FourCC("uPrv"), preview_);
  BindControl(FourCC("ok  "), ok_);
  BindControl(FourCC("lvFl"), list_);
  BindControl(FourCC("sInf"), info_);
  // Keeps a second run of OnInitDialog from registering the same handler again.
  if (!selectionWatched_) {
    list_.SelectionChanged.Add(this, &CDW_KoltPathDetailDialog::OnListSelectionChanged);
    selectionWatched_ = true;
  }

  _DW_LVCOLUMN column;
  column.flags = kListColumnWidth;
  column.width = kColumnWidth;
  list_.InsertColumn(list_.GetColumnCount(), column);
  // The size at this moment is the baseline from which OnSize measures growth, so it is taken
  // before any resize is handled.
  GetContentBounds(initialBounds_);
  info_.Clear(true);

  layout_.Clear();
  layout_.AddControl(&preview_, false, false, true, true);
  layout_.AddControl(&list_, false, false, false, true);
  layout_.AddControl(&ok_, true, true, false, false);
  layout_.AddControl(&info_, true, true, false, false);

  // The preview gets the address of the dialog's own copy of the vector, not of the caller's,
  // which may be gone by the time the preview rebuilds.
  preview_.SetObjects(&objects_);
  commands_.clear();
  list_.RemoveAllItems();
  rowCount_ = 0;
  for (CDW_KoltObject* object : objects_) AddObjectPaths(object);
  return true;
}

// Walks depth first, so rows follow the order of the objects and, within a leaf, of its contours.
// Null children and null contours are skipped, and an object with children adds nothing of its
// own.
void CDW_KoltPathDetailDialog::AddObjectPaths(CDW_KoltObject* object) {
  if (object == nullptr) return;
  if (object->GetChildCount() > 0) {
    for (CDW_KoltObject* child : object->GetChildren()) AddObjectPaths(child);
    return;
  }
  const CDW_KoltPathList* paths = object->GetEffectivePathList(kPathDetailAllEffects);
  if (paths == nullptr) return;
  for (const CDW_KoltPath* contour : paths->paths) {
    if (contour != nullptr) AddPathCommands(*contour);
  }
}

// Each cast relies on GetKind naming the record's real class. With divisor 96, a line to (48, 96)
// reads "L (0.5000, 1.0000)".
std::string CDW_KoltPathDetailDialog::FormatCommand(const CDW_KoltPathCommand& command, double divisor) {
  switch (command.GetKind()) {
    case CDW_KoltPathCommand::kMove: {
      const auto& move = static_cast<const CDW_KoltPathCommandMove&>(command);
      return FormatClassic("M (%.04f, %.04f)", move.x / divisor, move.y / divisor);
    }
    case CDW_KoltPathCommand::kLine: {
      const auto& line = static_cast<const CDW_KoltPathCommandLine&>(command);
      return FormatClassic("L (%.04f, %.04f)", line.x1 / divisor, line.y1 / divisor);
    }
    case CDW_KoltPathCommand::kCubic: {
      const auto& cubic = static_cast<const CDW_KoltPathCommandCubic&>(command);
      return FormatClassic("C (%.04f, %.04f), (%.04f, %.04f), (%.04f, %.04f)", cubic.x1 / divisor,
                              cubic.y1 / divisor, cubic.x2 / divisor, cubic.y2 / divisor, cubic.x3 / divisor,
                              cubic.y3 / divisor);
    }
    default:
      return "Unknown";
  }
}

void CDW_KoltPathDetailDialog::AddPathCommands(const CDW_KoltPath& contour) {
  // AppendCommands adds at the end, so this marks where the contour starts. With 5 records present
  // and 3 added, the rows get indices 5 to 7, and " close" can only go to 7.
  const std::size_t first = commands_.size();
  CDW_KoltPathCommand::AppendCommands(contour, commands_);
  const double divisor = unitFlag_ == 1 ? UnitsPerInch : 1.0;
  for (std::size_t i = first; i < commands_.size(); ++i) {
    std::string text = FormatCommand(*commands_[i], divisor);
    if (contour.closed != 0 && i + 1 == commands_.size()) text += " close";
    _DW_LVITEM row;
    row.mask = kListItemText | kListItemUserValue;
    row.row = rowCount_++;
    // The row borrows the buffer of text, which has to stay alive and unchanged until AddItem
    // returns.
    row.text = text.c_str();
    // The row's data: the index of its record.
    row.userValue = static_cast<std::int32_t>(i);
    list_.AddItem(row);
  }
}

bool CDW_KoltPathDetailDialog::OnSize(int width, int height) {
  // Growth is measured from the initial size, not the previous one, so repeated resizes do not add
  // up. From an initial width of 600, a width of 700 gives 100 and a width of 550 gives 0. The
  // layout runs before Rebuild, which works from the preview's new size.
  const int dx = std::max(0, width - initialBounds_.Width());
  const int dy = std::max(0, height - initialBounds_.Height());
  layout_.ResizeFromOrigin(dx, dy);
  preview_.Rebuild();
  preview_.Redraw();
  return true;
}

bool CDW_KoltPathDetailDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  if (id == FourCC("ok  ")) {
    EndDialog(kDialogResultOk);
    return true;
  }
  if (id == FourCC("lvFl")) {
    const int row = list_.GetSelectedIndex();
    // A negative index means no selection; the last highlight then stays as it is. The index read
    // back from the row is checked against commands_ before use.
    if (row >= 0) {
      _DW_LVITEM item;
      item.mask = kListItemUserValue;
      item.row = row;
      if (list_.GetItem(item) && item.userValue >= 0 && static_cast<std::size_t>(item.userValue) < commands_.size()) {
        preview_.HighlightCommand(commands_[static_cast<std::size_t>(item.userValue)].get());
      }
    }
    return true;
  }
  return false;
}

void CDW_KoltPathDetailDialog::OnListSelectionChanged(CDW_ControlListView* /*list*/) {
  OnCommand(FourCC("lvFl"), nullptr);
}
