// Test affordances: clicks, keys, canned answers for modal loops, and window images.
#include "windowing/QtTestHooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <deque>

#include "windowing/Menus.h"
#include "windowing/QtWindowWidget.h"

// Qt's own test library delivers keys to shortcuts through this QtGui entry point.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* object, ulong timestamp, int key,
                                               Qt::KeyboardModifiers modifiers, const QString& text,
                                               bool autorepeat, ushort count);
// The window system's entry points that QtGui exports for synthetic input (the test library's
// own clicks and keys use them).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace {
// Oldest first. TakeModalAnswer uses up one entry per window, and entries left over wait for later
// windows until they are cleared.
std::deque<TestModalAnswer> gAnswers;
// Timestamp in milliseconds for synthetic system events. It only grows, so later events never seem
// older than earlier ones.
int gSystemTime = 1000;

// Whether a user could hit the control. isVisibleTo ignores whether the window itself is shown, so
// controls of a window not yet on screen count, while those inside a hidden container do not.
bool Reachable(ControlRef c) {
  if (!IsLive(c) || !c->widget || !IsLive(c->window) || !c->window->root) return false;
  return c->widget->isEnabled() && c->widget->isVisibleTo(c->window->widget);
}

struct KeyName {
  UInt32 virtualKey;
  int qtKey;
};
// Consulted before the character. A code not listed leaves the key to the character in upper case,
// so 'a' becomes 65, which is Qt::Key_A.
constexpr KeyName kKeyNames[] = {{36, Qt::Key_Return}, {76, Qt::Key_Enter}, {48, Qt::Key_Tab}, {53, Qt::Key_Escape},
                             {51, Qt::Key_Backspace}, {117, Qt::Key_Delete}, {123, Qt::Key_Left},
                             {124, Qt::Key_Right}, {126, Qt::Key_Up}, {125, Qt::Key_Down}, {49, Qt::Key_Space}};

// Follows Qt's macOS convention, where Command is ControlModifier and the Control key is
// MetaModifier. Other bits are dropped.
Qt::KeyboardModifiers QtModifiers(UInt32 m) {
  Qt::KeyboardModifiers out;
  if (m & cmdKey) out |= Qt::ControlModifier;
  if (m & shiftKey) out |= Qt::ShiftModifier;
  if (m & optionKey) out |= Qt::AltModifier;
  if (m & controlKey) out |= Qt::MetaModifier;
  return out;
}

// Where the system delivers a key meant for the window: an open pop-up (a drop list's list, a
// menu) takes every key; a modal dialog that is not one of our windows (a file picker) comes next;
// else the window's focus widget.
QWidget* KeyTarget(WindowRef window) {
  QWidget* top = QApplication::activePopupWidget();
  if (!top) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !dynamic_cast<KoltWindowWidget*>(modal)) top = modal;
  }
  if (!top) top = window->widget;
  // The child that last took focus in this window, even while the window is inactive; without one
  // the window itself gets the key.
  QWidget* focus = top->focusWidget();
  return focus ? focus : top;
}

// Sends straight to the widget under the point, given in the root view's coordinates. The handlers
// run before this returns and may dispose the window, so callers check it between events.
void SendMouse(WindowRef window, QEvent::Type type, const QPoint& local, Qt::MouseButton button,
               Qt::MouseButtons buttons, UInt32 modifiers) {
  QWidget* root = window->root->widget;
  QWidget* target = root->childAt(local);
  // childAt finds nothing over bare background or outside the view.
  if (!target) target = root;
  const QPoint global = root->mapToGlobal(local);
  // The real pointer moves too, for handlers that read the cursor position instead of the event.
  QCursor::setPos(global);
  // Going through global coordinates suits a target at any nesting: for a widget at (10, 20) in
  // the root, a click at (15, 25) arrives as (5, 5).
  QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons,
                    QtModifiers(modifiers));
  QApplication::sendEvent(target, &event);
}
}  // namespace

void TakeModalAnswer(WindowRef window) {
  // answerTaken limits a window to one answer, however often its loop or sheet reports in.
  if (!IsLive(window) || window->answerTaken || gAnswers.empty()) return;
  window->answerTaken = true;
  TestModalAnswer answer = std::move(gAnswers.front());
  gAnswers.pop_front();
  // The window may be closed before the timer fires and its address reused by a new one. The
  // serial tells them apart, so the answer never reaches the wrong window.
  const std::uint64_t serial = window->target.serial;
  // A zero timer runs the answer from the event loop, after the caller has gone on, and not within
  // this call.
  QTimer::singleShot(0, qApp, [window, serial, answer] {
    if (LiveTargetSerial(&window->target) == serial && IsLive(window)) answer(window);
  });
}

// A button is clicked through Qt, so a check box toggles and its usual signals follow; any other
// control gets the hit event directly. True means the hit was delivered, not that something
// handled it.
bool TestHitControl(ControlRef control) {
  if (!Reachable(control)) return false;
  if (auto* button = qobject_cast<QAbstractButton*>(control->widget.data())) {
    button->click();
    return true;
  }
  SendControlHit(control, 0);
  return true;
}

// Searches the view tree in display order. An id of -1 accepts any id with the signature. The
// first match decides, so the result is false if that one is disabled or hidden, even when a later
// one would do.
bool TestHitControlByID(WindowRef window, OSType signature, SInt32 id) {
  if (!IsLive(window)) return false;
  std::vector<ControlRef> stack{window->root};
  while (!stack.empty()) {
    ControlRef c = stack.back();
    stack.pop_back();
    if (c->kind != kControlKindRoot && c->id.signature == signature && (id == -1 || c->id.id == id))
      return TestHitControl(c);
    // Children go on the stack in reverse so the first is popped first: for A and B, A and its
    // whole subtree are visited before B.
    stack.insert(stack.end(), c->children.rbegin(), c->children.rend());
  }
  return false;
}

bool TestSendKey(WindowRef window, char16_t character, UInt32 virtualKeyCode, UInt32 modifiers) {
  if (!IsLive(window)) return false;
  int key = 0;
  for (const KeyName& k : kKeyNames)
    if (k.virtualKey == virtualKeyCode) key = k.qtKey;
  const QString text = character ? QString(QChar(character)) : QString();
  if (!key && character) key = QChar(character).toUpper().unicode();
  QWidget* target = KeyTarget(window);
  // A Command key goes to the menu items' key equivalents first, as a key from the system does;
  // only when no enabled item (and no field) takes it does the window get it.
  if ((modifiers & cmdKey) != 0 &&
      qt_sendShortcutOverrideEvent(target, 0, key, QtModifiers(modifiers), text, false, ushort(text.size())))
    return true;
  QKeyEvent press(QEvent::KeyPress, key, QtModifiers(modifiers), text);
  QApplication::sendEvent(target, &press);
  // The press may have closed the window; the key still counts as sent.
  if (!IsLive(window)) return true;
  // Looked up again, because the press may have opened or closed a pop-up, moved the focus or
  // deleted the earlier target.
  target = KeyTarget(window);
  QKeyEvent release(QEvent::KeyRelease, key, QtModifiers(modifiers), text);
  QApplication::sendEvent(target, &release);
  return true;
}

bool TestSendMouseClick(WindowRef window, int x, int y, int button, int clickCount, UInt32 modifiers) {
  if (!IsLive(window) || !window->root) return false;
  // 2 is the right button, 3 the middle one, and any other number the left.
  const Qt::MouseButton b = button == 2 ? Qt::RightButton : button == 3 ? Qt::MiddleButton : Qt::LeftButton;
  const QPoint p(x, y);
  SendMouse(window, QEvent::MouseButtonPress, p, b, b, modifiers);
  if (IsLive(window)) SendMouse(window, QEvent::MouseButtonRelease, p, b, Qt::NoButton, modifiers);
  // A double click follows Qt's order: press, release, double-click, release. Higher counts are
  // treated as 2.
  if (clickCount >= 2 && IsLive(window)) {
    SendMouse(window, QEvent::MouseButtonDblClick, p, b, b, modifiers);
    if (IsLive(window)) SendMouse(window, QEvent::MouseButtonRelease, p, b, Qt::NoButton, modifiers);
  }
  return true;
}

// Enters at the native window, so Qt itself picks the widget and applies modal blocking and pop-up
// handling, which SendMouse bypasses. The window must therefore be visible and have a native
// handle.
bool TestSendSystemMouseClick(WindowRef window, int x, int y) {
  if (!IsLive(window) || !window->root || !window->root->widget || !window->widget->isVisible()) return false;
  QWindow* native = window->widget->windowHandle();
  if (!native) return false;
  const QPoint global = window->root->widget->mapToGlobal(QPoint(x, y));
  // The entry point wants coordinates of the native window, which need not start where the content
  // view does.
  const QPointF local = native->mapFromGlobal(QPointF(global));
  QCursor::setPos(global);
  // Far apart in time: two clicks never make a double click.
  gSystemTime += 1000;
  qt_handleMouseEvent(native, local, QPointF(global), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                      Qt::NoModifier, gSystemTime);
  // The press may have closed the window or destroyed its native handle, so the release is sent
  // only if both are still there.
  if (!IsLive(window) || !window->widget || !window->widget->windowHandle()) return true;
  qt_handleMouseEvent(native, local, QPointF(global), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                      Qt::NoModifier, gSystemTime + 10);
  return true;
}

// The counterpart of TestSendKey through the native window: Qt chooses the receiver and handles
// shortcuts, so KeyTarget is not needed.
bool TestSendSystemKey(WindowRef window, char16_t character, UInt32 virtualKeyCode, UInt32 modifiers) {
  if (!IsLive(window) || !window->widget || !window->widget->isVisible()) return false;
  QWindow* native = window->widget->windowHandle();
  if (!native) return false;
  int key = 0;
  for (const KeyName& k : kKeyNames)
    if (k.virtualKey == virtualKeyCode) key = k.qtKey;
  const QString text = character ? QString(QChar(character)) : QString();
  if (!key && character) key = QChar(character).toUpper().unicode();
  qt_handleKeyEvent(native, QEvent::KeyPress, key, QtModifiers(modifiers), text, false, 1);
  if (!IsLive(window) || !window->widget || !window->widget->windowHandle()) return true;
  qt_handleKeyEvent(native, QEvent::KeyRelease, key, QtModifiers(modifiers), text, false, 1);
  return true;
}

// Only queues the event, so it can be posted before a call that runs its own event loop and arrive
// inside it. Press and release are separate calls.
bool TestPostSystemMouse(WindowRef window, int x, int y, bool down) {
  if (!IsLive(window) || !window->root || !window->root->widget || !window->widget->isVisible()) return false;
  QWindow* native = window->widget->windowHandle();
  if (!native) return false;
  const QPoint global = window->root->widget->mapToGlobal(QPoint(x, y));
  QCursor::setPos(global);
  // A full second per event keeps two posted clicks from merging into a double click.
  gSystemTime += 1000;
  auto* event = new QMouseEvent(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease,
                                native->mapFromGlobal(QPointF(global)), QPointF(global), Qt::LeftButton,
                                down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  event->setTimestamp(ulong(gSystemTime));
  // The event queue takes ownership, which is why the event is on the heap.
  QCoreApplication::postEvent(native, event);
  return true;
}

bool TestPostSystemKey(WindowRef window, char16_t character, UInt32 virtualKeyCode, UInt32 modifiers) {
  if (!IsLive(window) || !window->widget || !window->widget->isVisible()) return false;
  QWindow* native = window->widget->windowHandle();
  if (!native) return false;
  int key = 0;
  for (const KeyName& k : kKeyNames)
    if (k.virtualKey == virtualKeyCode) key = k.qtKey;
  const QString text = character ? QString(QChar(character)) : QString();
  if (!key && character) key = QChar(character).toUpper().unicode();
  // Both halves are queued at once, press first, with timestamps 10 ms apart.
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    auto* event = new QKeyEvent(type, key, QtModifiers(modifiers), text);
    event->setTimestamp(ulong(gSystemTime += 10));
    QCoreApplication::postEvent(native, event);
  }
  return true;
}

bool TestSendMouseMove(WindowRef window, int x, int y, UInt32 modifiers) {
  if (!IsLive(window) || !window->root) return false;
  SendMouse(window, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoButton, modifiers);
  return true;
}

void QueueScriptedMouseTracking(const QPointF& global, UInt32 modifiers, MouseTrackingResult result);
void ClearScriptedMouseTracking();

// The first point is the press, later ones are drags, and the last is also the release. Points A,
// B, C give a press at A, drags to B and C, and a release at C; a single point gives a press and
// release with no drag.
bool TestSendMouseDrag(WindowRef window, const std::vector<Point>& points, UInt32 modifiers) {
  if (points.empty() || !IsLive(window) || !window->root || !window->root->widget) return false;
  QWidget* root = window->root->widget;
  const QPoint first(points.front().h, points.front().v), last(points.back().h, points.back().v);
  for (std::size_t i = 1; i < points.size(); ++i)
    QueueScriptedMouseTracking(QPointF(root->mapToGlobal(QPoint(points[i].h, points[i].v))), modifiers,
                               kMouseTrackingMouseDragged);
  // The script must be complete before the press is sent, because a handler that tracks the mouse
  // does so inside that call.
  QueueScriptedMouseTracking(QPointF(root->mapToGlobal(last)), modifiers, kMouseTrackingMouseReleased);
  QCursor::setPos(root->mapToGlobal(first));
  SendMouse(window, QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton, modifiers);
  // Drops steps that no handler consumed, so they cannot leak into a later drag.
  ClearScriptedMouseTracking();
  if (IsLive(window)) SendMouse(window, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton, modifiers);
  return true;
}

void TestQueueModalAnswer(TestModalAnswer answer) { gAnswers.push_back(std::move(answer)); }

void TestQueueModalHit(OSType signature) {
  // Runs when a modal window takes the answer, and the result of the hit is dropped.
  gAnswers.push_back([signature](WindowRef window) { TestHitControlByID(window, signature); });
}

int TestPendingModalAnswers() { return int(gAnswers.size()); }
void TestClearModalAnswers() { gAnswers.clear(); }

bool TestGrabWindowToPng(WindowRef window, const std::string& pngPath) {
  if (!IsLive(window) || !window->widget) return false;
  QWidget* w = window->widget;
  // A window that was never shown has neither its style nor its layout applied yet; both are
  // forced so the picture has final sizes.
  w->ensurePolished();
  if (w->layout()) w->layout()->activate();
  const QPixmap image = w->grab();
  return !image.isNull() && image.save(QString::fromStdString(pngPath), "PNG");
}

// Saves the pixels already painted for the screen, where TestGrabWindowToPng renders the widgets
// afresh. It fails if there is no backing store yet.
bool TestBackingStoreToPng(WindowRef window, const std::string& pngPath) {
  if (!IsLive(window) || !window->widget) return false;
  QBackingStore* store = window->widget->backingStore();
  QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
  // The cast below holds only for an image-backed store.
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  // Crops to the window, as the store can be larger.
  const QImage image = static_cast<QImage*>(device)->copy(QRect(QPoint(0, 0), window->widget->size()));
  return !image.isNull() && image.save(QString::fromStdString(pngPath), "PNG");
}

void TestDisposeAllWindows() {
  // LiveWindows returns its own vector, so disposing windows does not disturb the loop.
  for (WindowRef w : LiveWindows()) DisposeWindow(w);
  ClearMenuBar();
  DropPostedEvents();
  gAnswers.clear();
  // Objects given to deleteLater, such as the QMenus of the bar, would otherwise wait for an event
  // loop; this deletes them now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window title comes first, then the texts of labels and buttons at any depth, hidden ones
// included. Empty labels are left out, but empty buttons are kept.
std::vector<std::string> TestWindowTexts(WindowRef window) {
  std::vector<std::string> texts;
  if (!IsLive(window) || !window->widget) return texts;
  texts.push_back(window->widget->windowTitle().toStdString());
  for (QWidget* w : window->widget->findChildren<QWidget*>()) {
    if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) texts.push_back(l->text().toStdString());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) texts.push_back(b->text().toStdString());
  }
  return texts;
}

// Plays enter, move and drop on the content widget and stops with false as soon as one step is
// refused or the window goes away.
bool TestDropOnWindow(WindowRef window, int x, int y, const std::vector<std::string>& urls,
                      const std::vector<std::pair<std::string, std::string>>& otherData, UInt32 modifiers) {
  if (!IsLive(window) || !window->root || !window->root->widget) return false;
  QWidget* content = window->root->widget;
  QMimeData mime;
  QList<QUrl> list;
  // The strings are expected in percent-encoded form, so a space is written as %20.
  for (const std::string& url : urls) list.append(QUrl::fromEncoded(QByteArray::fromStdString(url)));
  if (!list.isEmpty()) mime.setUrls(list);
  for (const auto& [type, data] : otherData)
    mime.setData(QString::fromStdString(type), QByteArray::fromStdString(data));
  const QPoint at(x, y);
  const Qt::KeyboardModifiers keys = QtModifiers(modifiers);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, keys);
  // Qt events can start out accepted. Clearing the flag first means that an accepted event was
  // really accepted by a handler.
  enter.ignore();
  QApplication::sendEvent(content, &enter);
  if (!enter.isAccepted() || !IsLive(window)) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, keys);
  move.ignore();
  QApplication::sendEvent(content, &move);
  if (!move.isAccepted() || !IsLive(window)) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, keys);
  drop.ignore();
  QApplication::sendEvent(content, &drop);
  return drop.isAccepted();
}
