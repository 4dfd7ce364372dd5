// Qt drag events on a window's content widget turned into drags for the window's handlers.
#include "windowing/WindowDrops.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/Pasteboard.h"
#include "windowing/QtObjects.h"

namespace {
// Turns Qt's enter, move, leave and drop events on a window's content widget into the drag
// messages its handlers expect. UpdateWindowDropTarget switches the widget's drops on and installs
// one WindowDropFilter under this name. The filter holds a single DragRef from entry to leave or
// drop, made by NewDragForQtData from the event's data and updated with mouse and modifiers before
// messages go out. Handlers may close the window while they run, so the filter asks again whether
// it is live before it goes on.
constexpr const char* kFilterName = "koltWindowDrops";

void PutFlavor(kolt::platform::Pasteboard& pasteboard, std::size_t item, const std::string& type,
               const QByteArray& bytes) {
  // The item number counts from 1, as on the pasteboard.
  pasteboard.PutItemFlavor(item, type, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           std::size_t(bytes.size()), kolt::platform::kPasteboardFlavorNoFlags);
}

// One item per URL; every other format is a flavour of the first item (after its URL), being the
// same dragged thing in another form.
void FillPasteboard(kolt::platform::Pasteboard& pasteboard, const QMimeData* mime) {
  if (!mime) return;
  // With two URLs and a text, items 1 and 2 hold the URLs and the text joins item 1; with no URL
  // the text makes item 1 by itself.
  std::size_t item = 0;
  for (const QUrl& url : mime->urls())
    PutFlavor(pasteboard, ++item, url.isLocalFile() ? "public.file-url" : "public.url", url.toEncoded());
  for (const QString& format : mime->formats()) {
    // The list has already been split into items above; copied again, it would repeat all the URLs
    // inside the first one.
    if (format == QLatin1String("text/uri-list")) continue;
    // Plain text is encoded anew as UTF-8 under the system's type name; the other formats keep
    // Qt's name and bytes.
    if (format == QLatin1String("text/plain"))
      PutFlavor(pasteboard, 1, kolt::platform::kUTTypeUTF8PlainText, mime->text().toUtf8());
    else
      PutFlavor(pasteboard, 1, format.toStdString(), mime->data(format));
  }
}

// Watches one window's content widget; a child of that widget, so it goes with it. One drag lives
// from the entry to the leave or the drop.
class WindowDropFilter : public QObject {
 public:
  // The serial is kept beside the pointer because a later window may get the same address; Live()
  // accepts the window only when both match.
  WindowDropFilter(WindowRef window, QWidget* content)
      : QObject(content), window_(window), serial_(window->target.serial) {
    setObjectName(QLatin1String(kFilterName));
  }
  ~WindowDropFilter() override { EndDrag(); }

  // True for the four drag events keeps them from the widget's own handling; the rest passes
  // through untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
        Enter(static_cast<QWidget*>(watched), static_cast<QDragEnterEvent*>(event));
        return true;
      case QEvent::DragMove:
        Move(static_cast<QWidget*>(watched), static_cast<QDragMoveEvent*>(event));
        return true;
      case QEvent::DragLeave:
        Leave();
        event->accept();
        return true;
      case QEvent::Drop:
        Drop(static_cast<QWidget*>(watched), static_cast<QDropEvent*>(event));
        return true;
      default:
        return false;
    }
  }

 private:
  bool Live() const { return IsLive(window_) && window_->target.serial == serial_; }

  void Update(QWidget* content, const QDropEvent* event) {
    // Normally made on entry; a move or drop that finds no drag makes one here.
    if (!drag_) drag_ = NewDragForQtData(event->mimeData());
    // Qt's position is relative to the widget, the drag's mouse is in screen coordinates.
    const QPoint global = content->mapToGlobal(event->position().toPoint());
    Point mouse;
    mouse.h = SInt16(global.x());
    mouse.v = SInt16(global.y());
    SetDragMouse(drag_, mouse);
    SetDragModifiers(drag_, ModifiersFromQt(event->modifiers()));
  }

  // May be called with no drag; clearing the pointer keeps a drag from being disposed of twice.
  void EndDrag() {
    if (drag_) DisposeDrag(drag_);
    drag_ = nullptr;
  }

  void Enter(QWidget* content, QDragEnterEvent* event) {
    // Drops what an earlier entry left behind if its leave never came.
    EndDrag();
    if (!Live() || !WindowTakesDrops(window_)) {
      event->ignore();
      return;
    }
    Update(content, event);
    SendDragTracking(window_, kDragTrackingEnterHandler, drag_);
    // Enter-handler comes before enter-window, and Leave sends the counterparts in reverse order;
    // the second message goes out only if the window outlived the first.
    if (Live()) SendDragTracking(window_, kDragTrackingEnterWindow, drag_);
    Answer(event);
  }

  void Move(QWidget* content, QDragMoveEvent* event) {
    if (!Live() || !WindowTakesDrops(window_)) {
      event->ignore();
      return;
    }
    Update(content, event);
    SendDragTracking(window_, kDragTrackingInWindow, drag_);
    Answer(event);
  }

  void Leave() {
    if (drag_ && Live()) {
      SendDragTracking(window_, kDragTrackingLeaveWindow, drag_);
      if (Live()) SendDragTracking(window_, kDragTrackingLeaveHandler, drag_);
    }
    EndDrag();
  }

  void Drop(QWidget* content, QDropEvent* event) {
    if (!Live() || !WindowTakesDrops(window_)) {
      EndDrag();
      event->ignore();
      return;
    }
    Update(content, event);
    // From here on only locals are used: if a handler closes the window, the filter goes too, and
    // its destructor must not dispose of the drag still being delivered.
    DragRef drag = drag_;
    drag_ = nullptr;  // the handlers may take the widget, and this filter, with them
    const std::uint64_t serial = serial_;
    WindowRef window = window_;
    // The handlers are told the drag has left before the receive handlers get it, so tracking
    // feedback is finished by then.
    SendDragTracking(window, kDragTrackingLeaveWindow, drag);
    SendDragTracking(window, kDragTrackingLeaveHandler, drag);
    // The same test as Live(), written with locals because the filter may be gone.
    const bool accepted = IsLive(window) && window->target.serial == serial && SendDragReceive(window, drag) == noErr;
    DisposeDrag(drag);
    if (accepted)
      event->acceptProposedAction();
    else
      event->ignore();
  }

  void Answer(QDropEvent* event) {
    // Asked again after the tracking handlers ran, since they may have closed the window or
    // switched tracking off.
    if (Live() && WindowTakesDrops(window_))
      event->acceptProposedAction();
    else
      event->ignore();
  }

  WindowRef window_;
  std::uint64_t serial_;
  DragRef drag_ = nullptr;
};
}  // namespace

DragRef NewDragForQtData(const QMimeData* mime) {
  DragRef drag = nullptr;
  NewDrag(&drag);
  kolt::platform::Pasteboard* pasteboard = nullptr;
  // Without a pasteboard the drag is still returned, empty, and the caller disposes of it as
  // usual.
  if (GetDragPasteboard(drag, &pasteboard) != noErr) return drag;
  DragRef own = InProcessDragFor(mime);
  kolt::platform::Pasteboard* source = nullptr;
  if (own == nullptr || GetDragPasteboard(own, &source) != noErr) {
    // From outside the program: its data, never taken for one of the program's own drags.
    SetDragAttributesOf(drag, 0);
    FillPasteboard(*pasteboard, mime);
    return drag;
  }
  for (std::size_t item = 1; item <= source->GetItemCount(); ++item)
    for (const std::string& type : source->CopyItemFlavors(item)) {
      std::vector<std::uint8_t> data;
      // A flavour whose data cannot be had is left out and the others still go over. The copies
      // are marked sender-only, whatever flags the source had.
      if (source->CopyItemFlavorData(item, type, data))
        pasteboard->PutItemFlavor(item, type, data.data(), data.size(), kolt::platform::kPasteboardFlavorSenderOnly);
    }
  SInt16 modifiers = 0;
  // Starts with the modifiers of the program's own drag; the filter's Update then replaces them
  // with those of the current event.
  GetDragModifiers(own, &modifiers, nullptr, nullptr);
  SetDragModifiers(drag, UInt16(modifiers));
  return drag;
}

void UpdateWindowDropTarget(WindowRef window, bool tracking) {
  if (!IsLive(window) || !window->root || !window->root->widget) return;
  QWidget* content = window->root->widget;
  // Switching off leaves the filter installed, so that switching on again finds it by name and
  // does not add a second, which would send each message twice. Only direct children are searched,
  // so a filter deeper in the widget tree does not count.
  content->setAcceptDrops(tracking);
  if (tracking && !content->findChild<QObject*>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly))
    content->installEventFilter(new WindowDropFilter(window, content));
}
