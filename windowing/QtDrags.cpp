// The program's own drags as Qt drags: the drag's pasteboard becomes the Qt data (one format per
// flavour), its picture the drag pixmap. A target in the program recognises the data by identity
// and reads the original drag's pasteboard; anything dragged in from outside is never taken for it.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <string>
#include <vector>

#include "platform/Pasteboard.h"
#include "windowing/QtObjects.h"
#include "windowing/QtTestHooks.h"
#include "windowing/WindowDrops.h"

namespace {

// The drag TrackDrag is now running, with the exact data object offered to targets. Neither
// pointer is owned here, and both are null between drags.
struct QtDragsRunning {
  const QMimeData* mime = nullptr;
  DragRef drag = nullptr;
};
QtDragsRunning gQtDragsRunning;

struct QtDragsQueuedDrop {
  WindowRef window;
  int x;
  int y;
  UInt32 modifiers;
};
// Each TrackDrag call uses up one entry, oldest first, in place of a real drag. With the queue
// empty, Qt runs the drag.
std::deque<QtDragsQueuedDrop> gQtDragsQueued;

// Always returns an object, empty if the pasteboard can't be had, and the caller owns it.
// Pasteboard items count from 1. QMimeData keeps one value per format, so when items share a
// flavour the last one stands.
QMimeData* QtDragsMimeOf(DragRef drag) {
  auto* mime = new QMimeData;
  kolt::platform::Pasteboard* pasteboard = nullptr;
  if (GetDragPasteboard(drag, &pasteboard) != noErr) return mime;
  for (std::size_t item = 1; item <= pasteboard->GetItemCount(); ++item)
    for (const std::string& type : pasteboard->CopyItemFlavors(item)) {
      std::vector<std::uint8_t> data;
      if (pasteboard->CopyItemFlavorData(item, type, data))
        mime->setData(QString::fromStdString(type),
                      QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())));
    }
  return mime;
}

Qt::KeyboardModifiers QtDragsModifiers(UInt32 m) {
  Qt::KeyboardModifiers out;
  if (m & cmdKey) out |= Qt::ControlModifier;
  if (m & shiftKey) out |= Qt::ShiftModifier;
  if (m & optionKey) out |= Qt::AltModifier;
  return out;
}

// What the system does with a drag released over a window: enter, move and drop on the widget
// under the point that takes drops.
bool QtDragsDeliver(const QtDragsQueuedDrop& drop, QMimeData* mime) {
  // The window may have closed since the drop was queued.
  if (!IsLive(drop.window) || !drop.window->root || !drop.window->root->widget) return false;
  QWidget* content = drop.window->root->widget;
  const QPoint at(drop.x, drop.y);
  QWidget* target = content->childAt(at);
  if (target == nullptr) target = content;
  while (target != nullptr && !target->acceptDrops()) target = target->parentWidget();
  if (target == nullptr) return false;
  // Handlers may delete the target while an event is being delivered, and this pointer then turns
  // null.
  QPointer<QWidget> alive(target);
  const QPointF local = target->mapFrom(content, at);
  const Qt::KeyboardModifiers keys = QtDragsModifiers(drop.modifiers);
  QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, keys);
  // The event starts out refused, so only an explicit accept from the target counts. Each later
  // step is sent only if the one before was accepted.
  enter.ignore();
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted() || !alive) return false;
  QDragMoveEvent move(local.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, keys);
  move.ignore();
  QApplication::sendEvent(target, &move);
  if (!move.isAccepted() || !alive) return false;
  QDropEvent dropEvent(local, Qt::CopyAction, mime, Qt::NoButton, keys);
  dropEvent.ignore();
  QApplication::sendEvent(target, &dropEvent);
  return dropEvent.isAccepted();
}

}  // namespace

DragRef InProcessDragFor(const QMimeData* mime) {
  // The null test matters because the stored pointer is also null when no drag is running, and the
  // two would match.
  if (mime == nullptr || mime != gQtDragsRunning.mime || !IsDragValid(gQtDragsRunning.drag)) return nullptr;
  return gQtDragsRunning.drag;
}

OSStatus TrackDrag(DragRef drag, ControlRef source) {
  if (!IsDragValid(drag)) return badDragRefErr;
  if (gQtDragsRunning.drag != nullptr) return paramErr;  // one drag at a time
  QMimeData* mime = QtDragsMimeOf(drag);
  // This is set before delivery because targets call InProcessDragFor while the drag runs.
  gQtDragsRunning = {mime, drag};
  bool taken = false;
  if (!gQtDragsQueued.empty()) {
    const QtDragsQueuedDrop drop = gQtDragsQueued.front();
    gQtDragsQueued.pop_front();
    SetDragModifiers(drag, drop.modifiers);
    taken = QtDragsDeliver(drop, mime);
    // No QDrag takes the data on this path, so it is deleted here.
    delete mime;
  } else {
    QObject* from = IsLive(source) && source->widget ? static_cast<QObject*>(source->widget.data())
                                                     : static_cast<QObject*>(qApp);
    // exec runs an event loop in which the source widget, the drag's parent, may be deleted along
    // with the drag. The QPointer shows that before deleteLater is called.
    QPointer<QDrag> qtDrag = new QDrag(from);
    qtDrag->setMimeData(mime);  // the drag owns it
    const unsigned char* rgba = nullptr;
    int width = 0, height = 0;
    Point offset;
    if (GetDragImageOf(drag, rgba, width, height, offset) && width > 0 && height > 0) {
      // QImage only wraps the drag's pixels, four bytes each, so a copy is made for the pixmap.
      const QImage image(rgba, width, height, width * 4, QImage::Format_RGBA8888);
      qtDrag->setPixmap(QPixmap::fromImage(image.copy()));
      // The offset places the image relative to the pointer, while Qt wants the pointer's place in
      // the image. An offset of (-12, -8) gives a hot spot of (12, 8).
      qtDrag->setHotSpot(QPoint(-offset.h, -offset.v));
    }
    taken = qtDrag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction) != Qt::IgnoreAction;
    if (qtDrag) qtDrag->deleteLater();
  }
  // Cleared on both paths; otherwise the next TrackDrag would be refused.
  gQtDragsRunning = {};
  return taken ? noErr : dragNotAcceptedErr;
}

void TestQueueDragDrop(WindowRef window, int x, int y, UInt32 modifiers) {
  gQtDragsQueued.push_back({window, x, y, modifiers});
}

void TestClearDragDrops() { gQtDragsQueued.clear(); }

void TestSetDragFromOutside(DragRef drag, bool outside) {
  // Only the drag's attributes change; InProcessDragFor still recognises its data.
  SetDragAttributesOf(drag, outside ? DragAttributes{0} : DragAttributes{kDragInsideSenderApplication});
}
