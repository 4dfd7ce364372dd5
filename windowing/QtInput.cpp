// Keyboard and mouse input of windows turned into events, and control hits.
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWindow>
#include <deque>
#include <memory>

#include "platform/KeyMap.h"
#include "windowing/QtApplication.h"
#include "windowing/QtWindowWidget.h"

bool MouseTrackingRuns();
void ReplayHeldKeysLater();
bool FeedMouseTracker(const QPointF& global, Qt::KeyboardModifiers modifiers, MouseTrackingResult result);

namespace {
struct KeyCodes {
  int qtKey;
  UInt32 virtualKey;
  char charCode;
};
// Virtual key codes and character codes of the keys the program tests for.
constexpr KeyCodes kKeys[] = {
    {Qt::Key_Return, 36, 13},   {Qt::Key_Enter, 76, 3},    {Qt::Key_Tab, 48, 9},
    {Qt::Key_Escape, 53, 27},   {Qt::Key_Backspace, 51, 8}, {Qt::Key_Delete, 117, 127},
    {Qt::Key_Left, 123, 28},    {Qt::Key_Right, 124, 29},  {Qt::Key_Up, 126, 30},
    {Qt::Key_Down, 125, 31},    {Qt::Key_Home, 115, 1},    {Qt::Key_End, 119, 4},
    {Qt::Key_PageUp, 116, 11},  {Qt::Key_PageDown, 121, 12}, {Qt::Key_Space, 49, ' '},
};

EventRef MakeKeyEvent(UInt32 kind, const QKeyEvent* key) {
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassKeyboard, kind, 0, 0, &e);
  UInt32 virtualKey = 0;
  char charCode = 0;
  for (const KeyCodes& k : kKeys)
    if (k.qtKey == key->key()) {
      virtualKey = k.virtualKey;
      charCode = k.charCode;
    }
  const QString text = key->text();
  if (!charCode && !text.isEmpty() && text.at(0).unicode() < 0x80) charCode = char(text.at(0).unicode());
  const UInt32 modifiers = ModifiersFromQt(key->modifiers());
  SetEventParameter(e, kEventParamKeyCode, typeUInt32, sizeof virtualKey, &virtualKey);
  SetEventParameter(e, kEventParamKeyMacCharCodes, typeChar, 1, &charCode);
  SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  SetEventParameter(e, kEventParamKeyUnicodes, typeUnicodeText, ByteCount(text.size()) * 2, text.utf16());
  return e;
}

}  // namespace

// Return and Enter hit the default button, Escape the cancel button, when nothing took the key.
// A modal window without a cancel button takes Escape as a click of its close box.
bool StandardKey(WindowRef window, const QKeyEvent* key) {
  if (qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())) return false;
  ControlRef button = nullptr;
  const bool escape = key->key() == Qt::Key_Escape && !(key->modifiers() & ~Qt::KeypadModifier);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
    button = window->defaultButton;
  else if (escape)
    button = window->cancelButton;
  if (!IsLive(button) || !button->widget || !button->widget->isVisible() || !button->widget->isEnabled()) {
    if (!escape || !window->widget || !window->widget->isVisible()) return false;
    if (window->modalLoop) {
      window->widget->close();
      return true;
    }
    // A sheet has no close box: one without Cancel has only its answer button.
    ControlRef only = window->defaultButton;
    if (!IsLive(window->sheetParent) || !IsLive(only) || !only->widget || !only->widget->isEnabled()) return false;
    SendControlHit(only, 0);
    return true;
  }
  SendControlHit(button, 0);
  return true;
}

namespace {

// The key map that code without an event reads (GetKeys): the keys with a code, modifiers included.
void TrackKeyState(const QKeyEvent* key) {
  if (key->isAutoRepeat()) return;
  const bool down = key->type() == QEvent::KeyPress;
  int code = -1;
  switch (key->key()) {
    case Qt::Key_Shift: code = kKeyCodeShift; break;
    case Qt::Key_Alt: code = kKeyCodeOption; break;
    case Qt::Key_Control: code = kKeyCodeCommand; break;
    case Qt::Key_Meta: code = kKeyCodeControl; break;
    default:
      for (const KeyCodes& k : kKeys)
        if (k.qtKey == key->key()) code = int(k.virtualKey);
  }
  SetKeyState(code, down);
}

// A modifier released while another program had the keyboard sends no key event here: the
// modifiers of every input event are the truth.
void TrackModifierState(Qt::KeyboardModifiers modifiers) {
  SetKeyState(kKeyCodeShift, modifiers & Qt::ShiftModifier);
  SetKeyState(kKeyCodeOption, modifiers & Qt::AltModifier);
  SetKeyState(kKeyCodeCommand, modifiers & Qt::ControlModifier);
  SetKeyState(kKeyCodeControl, modifiers & Qt::MetaModifier);
}

// A tracking loop runs inside the handling of the press that started it, and on a busy machine one
// pass of it brings the release and the keys typed after it. Those keys wait until the press has
// been handled to its end (a drag is committed only once its loop has returned), and keys that
// come while some wait queue up behind them: keys and clicks are taken in the order they came.
struct HeldKey {
  QPointer<QWindow> window;
  std::unique_ptr<QKeyEvent> event;
};
std::deque<HeldKey> gHeldKeys;
const QKeyEvent* gReplaying = nullptr;  // the held key being delivered now
bool gReplayPosted = false;

// The held key on its way, or what Qt makes of it: the shortcut check that comes first.
bool IsReplay(const QKeyEvent* key) {
  if (gReplaying == nullptr) return false;
  const bool sameType = key->type() == gReplaying->type() ||
                        (key->type() == QEvent::ShortcutOverride && gReplaying->type() == QEvent::KeyPress);
  return sameType && key->key() == gReplaying->key() && key->modifiers() == gReplaying->modifiers() &&
         key->text() == gReplaying->text();
}

// At the window, before any widget sees it: true when the key waits. The shortcut check of a key
// that waits is answered as taken, so that no menu item fires ahead of the press; the shortcut is
// looked up when the key is delivered.
bool HoldKey(QObject* object, QKeyEvent* key) {
  if (!object->isWindowType() || IsReplay(key) || (!MouseTrackingRuns() && gHeldKeys.empty())) return false;
  if (key->type() != QEvent::ShortcutOverride) {
    // The key map is the present: a modifier pressed during a drag counts at once.
    TrackKeyState(key);
    gHeldKeys.push_back({static_cast<QWindow*>(object), std::unique_ptr<QKeyEvent>(key->clone())});
  }
  key->accept();
  return true;
}

void ReplayHeldKeys() {
  gReplayPosted = false;
  while (!gHeldKeys.empty() && !MouseTrackingRuns()) {
    HeldKey held = std::move(gHeldKeys.front());
    gHeldKeys.pop_front();
    // The keys after it go on inside a loop that its handling runs (a dialog it opens).
    if (!gHeldKeys.empty()) ReplayHeldKeysLater();
    if (!held.window) continue;
    const QKeyEvent* outer = gReplaying;
    gReplaying = held.event.get();
    QCoreApplication::sendEvent(held.window, held.event.get());
    gReplaying = outer;
  }
}

// Sliders, drop lists, lists and number boxes move through their values with these keys, and the
// erase keys are never meant for the page while one of them has the keyboard.
bool IsControlKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return true;
    default: return false;
  }
}

// A key pressed while one of the window's value controls has the keyboard goes to that control
// first: what it takes (or any of its own keys) is its own and never reaches the window's
// handlers, which would move or delete the selection as well. Return, Enter, Escape and Tab stay
// the window's first (default and cancel buttons, focus order). True when the control kept it.
bool ControlKeepsKey(QWidget* focus, QKeyEvent* key) {
  if (key->type() != QEvent::KeyPress) return false;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    default: break;
  }
  if (!qobject_cast<QAbstractSlider*>(focus) && !qobject_cast<QComboBox*>(focus) &&
      !qobject_cast<QAbstractItemView*>(focus) && !qobject_cast<QAbstractSpinBox*>(focus))
    return false;
  key->accept();
  static_cast<QObject*>(focus)->event(key);
  if (key->isAccepted()) return true;
  const bool own = IsControlKey(key->key()) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (own) key->accept();
  return own;
}

bool HandleKey(WindowRef window, QKeyEvent* key) {
  const bool down = key->type() == QEvent::KeyPress;
  EventRef raw = MakeKeyEvent(down ? (key->isAutoRepeat() ? kEventRawKeyRepeat : kEventRawKeyDown) : kEventRawKeyUp, key);
  OSStatus status = SendEventToEventTarget(raw, &window->target);
  if (down && status == eventNotHandledErr && IsLive(window)) {
    EventRef text = nullptr;
    CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent, 0, 0, &text);
    SetEventParameter(text, kEventParamTextInputSendKeyboardEvent, typeEventRef, sizeof raw, &raw);
    const QString chars = key->text();
    SetEventParameter(text, kEventParamKeyUnicodes, typeUnicodeText, ByteCount(chars.size()) * 2, chars.utf16());
    status = SendEventToEventTarget(text, &window->target);
    ReleaseEvent(text);
    if (status == eventNotHandledErr && IsLive(window) && StandardKey(window, key)) status = noErr;
  }
  ReleaseEvent(raw);
  return status != eventNotHandledErr;
}

bool HandleMouse(WindowRef window, QMouseEvent* mouse) {
  UInt32 kind;
  switch (mouse->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: kind = kEventMouseDown; break;
    case QEvent::MouseButtonRelease: kind = kEventMouseUp; break;
    default: kind = mouse->buttons() == Qt::NoButton ? kEventMouseMoved : kEventMouseDragged; break;
  }
  const QPointF global = mouse->globalPosition();
  UInt16 button = 1;
  const Qt::MouseButton b = kind == kEventMouseMoved || kind == kEventMouseDragged ? Qt::NoButton : mouse->button();
  if (b == Qt::RightButton) button = 2;
  if (b == Qt::MiddleButton) button = 3;
  const UInt32 clicks = mouse->type() == QEvent::MouseButtonDblClick ? 2 : 1;
  const UInt32 modifiers = ModifiersFromQt(mouse->modifiers());
  HIPoint where{global.x(), global.y()};
  HIPoint local = where;
  if (window->root && window->root->widget) {
    const QPointF l = window->root->widget->mapFromGlobal(global);
    local = {l.x(), l.y()};
  }
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassMouse, kind, 0, 0, &e);
  SetEventParameter(e, kEventParamMouseLocation, typeHIPoint, sizeof where, &where);
  SetEventParameter(e, kEventParamWindowMouseLocation, typeHIPoint, sizeof local, &local);
  SetEventParameter(e, kEventParamMouseButton, typeMouseButton, sizeof button, &button);
  SetEventParameter(e, kEventParamClickCount, typeUInt32, sizeof clicks, &clicks);
  SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  SetEventParameter(e, kEventParamWindowRef, typeWindowRef, sizeof window, &window);
  const OSStatus status = SendEventToEventTarget(e, &window->target);
  ReleaseEvent(e);
  return status != eventNotHandledErr;
}

std::uint64_t gUserInputCount = 0;

class InputFilter : public QObject {
 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: ++gUserInputCount; break;
      case QEvent::MouseMove:
        if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) ++gUserInputCount;
        break;
      default: break;
    }
    switch (event->type()) {
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (HoldKey(object, key)) return true;
        if (event->type() != QEvent::ShortcutOverride && !IsReplay(key)) TrackKeyState(key);
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: TrackModifierState(static_cast<QMouseEvent*>(event)->modifiers()); break;
      default: break;
    }
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        const MouseTrackingResult r = event->type() == QEvent::MouseButtonRelease ? kMouseTrackingMouseReleased
                                      : m->buttons() != Qt::NoButton             ? kMouseTrackingMouseDragged
                                                                                 : kMouseTrackingMouseMoved;
        if (object->isWidgetType() && FeedMouseTracker(m->globalPosition(), m->modifiers(), r)) return true;
        break;
      }
      default: break;
    }
    if (!object->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(object);
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        // Once, at the window's focus widget (or the window itself without one), not at every
        // parent the key travels through.
        QWidget* focus = widget->window()->focusWidget();
        if (focus ? widget != focus : widget != widget->window()) return false;
        WindowRef window = WindowOfWidget(widget);
        // Keys of a pop-up or dialog opened over the window (a drop list's list, a menu, a file
        // picker) are that pop-up's own: Escape there closes it, not the window below.
        if (!window || widget->window() != window->widget.data()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (focus && ControlKeepsKey(focus, key)) return true;
        return HandleKey(window, key);
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: {
        // A mouse event travels up through the parents as copies; translate it once.
        auto* m = static_cast<QMouseEvent*>(event);
        static QEvent::Type lastType = QEvent::None;
        static quint64 lastTime = 0;
        static QPointF lastPos;
        if (m->type() == lastType && m->timestamp() == lastTime && m->globalPosition() == lastPos) return false;
        lastType = m->type();
        lastTime = m->timestamp();
        lastPos = m->globalPosition();
        WindowRef window = WindowOfWidget(widget);
        const bool handled = window && HandleMouse(window, static_cast<QMouseEvent*>(event));
        // The press is handled to its end: the keys that came during its tracking go now.
        if (m->type() != QEvent::MouseMove && !MouseTrackingRuns() && !gHeldKeys.empty()) ReplayHeldKeys();
        return handled;
      }
      default: return false;
    }
  }
};
}  // namespace

void ReplayHeldKeysLater() {
  if (gHeldKeys.empty() || gReplayPosted || !qApp) return;
  gReplayPosted = true;
  QMetaObject::invokeMethod(qApp, [] { ReplayHeldKeys(); }, Qt::QueuedConnection);
}

std::uint64_t GetUserInputCount() { return gUserInputCount; }

void InstallInputFilter() {
  static InputFilter* filter = nullptr;
  if (filter) return;
  filter = new InputFilter;
  qApp->installEventFilter(filter);
  // Modifiers held at launch count before the first event arrives.
  TrackModifierState(QGuiApplication::queryKeyboardModifiers());
}

void SendControlHit(ControlRef control, UInt32 modifiers) {
  if (!IsLive(control)) return;
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassControl, kEventControlHit, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeControlRef, sizeof control, &control);
  SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  const OSStatus status = SendEventToEventTarget(e, &control->target);
  ReleaseEvent(e);
  // A hit nobody took becomes the control's command, as the standard window handler does.
  if (status != eventNotHandledErr || !IsLive(control) || !control->command || !IsLive(control->window)) return;
  WindowRef window = control->window;
  EventTargetRef target = window->commandTarget && LiveTargetSerial(window->commandTarget)
                              ? window->commandTarget : &window->target;
  HICommand command;
  command.attributes = kHICommandFromControl;
  command.commandID = control->command;
  command.control = control;
  EventRef c = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &c);
  SetEventParameter(c, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  SendEventToEventTarget(c, target);
  ReleaseEvent(c);
}
