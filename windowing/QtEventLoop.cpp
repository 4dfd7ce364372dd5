// Event loops: the application loop, nested modal loops per window, loops with a time-out, timers,
// events posted from worker threads, and mouse tracking.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <deque>
#include <vector>

#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtWindowWidget.h"

struct OpaqueEventLoopRef {
  QEventLoop* loop = nullptr;  // null for the main loop while it is not running
  bool quit = false;
};

struct OpaqueEventLoopTimerRef {
  QTimer* timer = nullptr;
  EventLoopTimerUPP proc = nullptr;
  void* userData = nullptr;
  EventTimerInterval interval = 0;
  bool firing = false;
  bool removed = false;
};

namespace {
OpaqueEventLoopRef gMainLoop;
std::vector<OpaqueEventLoopRef*> gLoopStack;
std::vector<WindowRef> gModalStack;
std::atomic<std::uint64_t> gPostGeneration{1};
QPointer<QObject> gPostReceiver;

int ToMs(double seconds) {
  if (seconds <= 0) return 0;
  const double ms = seconds * 1000.0;
  return ms > 2e9 ? 2000000000 : int(ms + 0.5);
}

struct TrackedMouse {
  HIPoint point;
  UInt32 modifiers = 0;
  MouseTrackingResult result = kMouseTrackingTimedOut;
  bool scripted = false;  // queued by a test drag: the pointer moves there when it is answered
};
struct Tracker {
  QEventLoop loop;
  TrackedMouse mouse;
};
Tracker* gTracker = nullptr;
// Mouse events that arrived while tracking, oldest first: several may come in one pass of the loop.
std::deque<TrackedMouse> gTracked;
}  // namespace

EventLoopRef GetMainEventLoop() { return &gMainLoop; }
EventLoopRef GetCurrentEventLoop() { return gLoopStack.empty() ? &gMainLoop : gLoopStack.back(); }
EventQueueRef GetMainEventQueue() { return reinterpret_cast<EventQueueRef>(&gMainLoop); }

void RunApplicationEventLoop() {
  EnsureQtApplication();
  QEventLoop loop;
  gMainLoop.loop = &loop;
  gMainLoop.quit = false;
  gLoopStack.push_back(&gMainLoop);
  loop.exec();
  gLoopStack.erase(std::find(gLoopStack.begin(), gLoopStack.end(), &gMainLoop));
  gMainLoop.loop = nullptr;
}

void QuitApplicationEventLoop() {
  gMainLoop.quit = true;
  if (gMainLoop.loop) gMainLoop.loop->exit(0);
}

OSStatus RunCurrentEventLoop(EventTimeout timeout) {
  if (!EnsureQtApplication()) return eventInternalErr;
  if (timeout <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return eventLoopTimedOutErr;
  }
  OpaqueEventLoopRef record;
  QEventLoop loop;
  record.loop = &loop;
  gLoopStack.push_back(&record);
  QTimer::singleShot(ToMs(timeout), &loop, [&loop] { loop.exit(1); });
  const int code = loop.exec();
  gLoopStack.erase(std::find(gLoopStack.begin(), gLoopStack.end(), &record));
  return code == 1 ? eventLoopTimedOutErr : eventLoopQuitErr;
}

OSStatus QuitEventLoop(EventLoopRef loop) {
  if (!loop) return paramErr;
  loop->quit = true;
  if (loop->loop) loop->loop->exit(0);
  return noErr;
}

void PushModalWindow(WindowRef window) { gModalStack.push_back(window); }
void PopModalWindow(WindowRef window) {
  for (auto it = gModalStack.end(); it != gModalStack.begin();) {
    --it;
    if (*it == window) {
      gModalStack.erase(it);
      return;
    }
  }
}
WindowRef GetFrontModalWindow() {
  for (auto it = gModalStack.rbegin(); it != gModalStack.rend(); ++it)
    if (IsLive(*it)) return *it;
  return nullptr;
}

namespace {
QPointer<QWidget>& HandedKeyboard() {
  static QPointer<QWidget> window;
  return window;
}
}  // namespace

QWidget* KeyboardWindowBefore(QWidget* modal) {
  QWidget* active = QApplication::activeWindow();
  if (active == nullptr || !active->isVisible()) active = HandedKeyboard();
  return active != modal && active != nullptr && active->isVisible() ? active : nullptr;
}

void HandKeyboardBack(QWidget* window, bool raise) {
  if (window == nullptr || !window->isVisible()) return;
  HandedKeyboard() = window;
  if (raise) window->raise();
  window->activateWindow();
}

OSStatus RunAppModalLoopForWindow(WindowRef window) {
  if (!IsLive(window) || !window->widget) return errInvalidWindowRef;
  if (window->modalLoop) return paramErr;  // one loop per window
  QWidget* w = window->widget;
  // Callers make the window app-modal before they show it; one shown otherwise is hidden and
  // shown again, which a window manager may not survive (see SetWindowModality).
  SetWindowModality(window, kWindowModalityAppModal, nullptr);
  // The window that had the keyboard gets it back when this one has gone: without a window
  // manager nobody else would give it.
  const QPointer<QWidget> previous = KeyboardWindowBefore(w);
  QEventLoop loop;
  window->modalLoop = &loop;
  PushModalWindow(window);
  OpaqueEventLoopRef record;
  record.loop = &loop;
  gLoopStack.push_back(&record);
  const std::uint64_t serial = window->target.serial;
  TakeModalAnswer(window);
  loop.exec();
  gLoopStack.erase(std::find(gLoopStack.begin(), gLoopStack.end(), &record));
  PopModalWindow(window);
  if (LiveTargetSerial(&window->target) == serial && IsLive(window)) {
    window->modalLoop = nullptr;
    // Qt takes a window off its modal list only when it hides while still modal: a window
    // made non-modal while shown would keep every other window blocked after it has gone.
    SetWindowModality(window, kWindowModalityNone, nullptr);
  }
  HandKeyboardBack(previous, false);
  return noErr;
}

OSStatus QuitAppModalLoopForWindow(WindowRef window) {
  if (!IsLive(window)) return errInvalidWindowRef;
  if (window->modalLoop) window->modalLoop->exit(0);
  return noErr;
}

OSStatus InstallEventLoopTimer(EventLoopRef, EventTimerInterval fireDelay, EventTimerInterval interval,
                               EventLoopTimerUPP proc, void* userData, EventLoopTimerRef* outTimer) {
  if (!proc || !outTimer || !EnsureQtApplication()) return paramErr;
  auto* t = new OpaqueEventLoopTimerRef;
  t->proc = proc;
  t->userData = userData;
  t->interval = interval;
  t->timer = new QTimer;
  t->timer->setSingleShot(true);
  QObject::connect(t->timer, &QTimer::timeout, [t] {
    if (t->interval > 0) t->timer->start(ToMs(t->interval));
    t->firing = true;
    t->proc(t, t->userData);
    t->firing = false;
    if (t->removed) {
      t->timer->deleteLater();
      delete t;
    }
  });
  if (fireDelay >= 0) t->timer->start(ToMs(fireDelay));
  *outTimer = t;
  return noErr;
}

OSStatus RemoveEventLoopTimer(EventLoopTimerRef timer) {
  if (!timer || timer->removed) return paramErr;
  timer->timer->stop();
  if (timer->firing) {
    timer->removed = true;  // freed when its callback returns
    return noErr;
  }
  delete timer->timer;
  delete timer;
  return noErr;
}

OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef timer, EventTimerInterval nextFire) {
  if (!timer || timer->removed) return paramErr;
  if (nextFire < 0)
    timer->timer->stop();
  else
    timer->timer->start(ToMs(nextFire));
  return noErr;
}

void DropPostedEvents() { gPostGeneration.fetch_add(1); }

OSStatus PostEventToQueue(EventQueueRef, EventRef event, EventPriority) {
  if (!event) return paramErr;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return eventInternalErr;
  EventTargetRef target = nullptr;
  GetEventParameter(event, kEventParamPostTarget, typeEventTargetRef, nullptr, sizeof target, nullptr, &target);
  if (!target) target = GetApplicationEventTarget();
  const std::uint64_t serial = LiveTargetSerial(target);
  if (!serial) return paramErr;
  const std::uint64_t generation = gPostGeneration.load();
  RetainEvent(event);
  // Queued calls to one receiver run in posting order.
  QMetaObject::invokeMethod(
      app,
      [event, target, serial, generation] {
        if (generation == gPostGeneration.load() && LiveTargetSerial(target) == serial)
          SendEventToEventTarget(event, target);
        ReleaseEvent(event);
      },
      Qt::QueuedConnection);
  return noErr;
}

void ReplayHeldKeysLater();  // QtInput.cpp

// Called by the input filter: true while a tracking loop waits for the mouse.
bool MouseTrackingRuns() { return gTracker != nullptr; }

// Called by the input filter: true when a tracking loop took the mouse event.
bool FeedMouseTracker(const QPointF& global, Qt::KeyboardModifiers modifiers, MouseTrackingResult result) {
  if (!gTracker) return false;
  gTracked.push_back({{global.x(), global.y()}, ModifiersFromQt(modifiers), result});
  gTracker->loop.exit(0);
  return true;
}

OSStatus TrackMouseLocationWithOptions(void*, UInt32, EventTimeout timeout, HIPoint* outPoint, UInt32* outModifiers,
                                       MouseTrackingResult* outResult) {
  if (!EnsureQtApplication() || gTracker) return paramErr;
  TrackedMouse mouse;
  HIGetMousePosition(&mouse.point);
  mouse.modifiers = GetCurrentKeyModifiers();
  if (gTracked.empty()) {
    Tracker tracker;
    gTracker = &tracker;
    if (timeout >= 0) QTimer::singleShot(ToMs(timeout), &tracker.loop, [&tracker] { tracker.loop.exit(1); });
    // A drag outlives no window: with none left it ends as a release.
    if (LiveWindows().empty())
      gTracked.push_back({mouse.point, mouse.modifiers, kMouseTrackingMouseReleased});
    else
      tracker.loop.exec();
    gTracker = nullptr;
    // Keys that came meanwhile go on once the press that tracks is handled, or at the latest from
    // the loop that runs next.
    ReplayHeldKeysLater();
  }
  if (!gTracked.empty()) {
    mouse = gTracked.front();
    gTracked.pop_front();
    if (mouse.scripted) QCursor::setPos(QPoint(int(mouse.point.x), int(mouse.point.y)));
  }
  if (mouse.result == kMouseTrackingMouseReleased) gTracked.clear();
  if (outPoint) *outPoint = mouse.point;
  if (outModifiers) *outModifiers = mouse.modifiers;
  if (outResult) *outResult = mouse.result;
  return noErr;
}

OSStatus TrackMouseLocation(void* port, Point* outPoint, MouseTrackingResult* outResult) {
  HIPoint p;
  const OSStatus status = TrackMouseLocationWithOptions(port, 0, kEventDurationForever, &p, nullptr, outResult);
  if (outPoint) {
    outPoint->h = SInt16(p.x);
    outPoint->v = SInt16(p.y);
  }
  return status;
}

// A test drag's tracking results, answered in order by the next tracking loop; clear drops the rest.
void QueueScriptedMouseTracking(const QPointF& global, UInt32 modifiers, MouseTrackingResult result) {
  gTracked.push_back({{global.x(), global.y()}, modifiers, result, true});
}
void ClearScriptedMouseTracking() {
  std::erase_if(gTracked, [](const TrackedMouse& m) { return m.scripted; });
}

// Ends a tracking loop when the windows go away under it.
void CancelMouseTracking() {
  if (gTracker) {
    HIPoint p;
    HIGetMousePosition(&p);
    gTracked.push_back({p, 0, kMouseTrackingMouseReleased});
    gTracker->loop.exit(0);
  }
}

void HIGetMousePosition(HIPoint* outPoint) {
  if (!outPoint) return;
  const QPoint p = QCursor::pos();
  *outPoint = {double(p.x()), double(p.y())};
}

void GetGlobalMouse(Point* outPoint) {
  if (!outPoint) return;
  const QPoint p = QCursor::pos();
  outPoint->h = SInt16(p.x());
  outPoint->v = SInt16(p.y());
}

UInt32 GetCurrentKeyModifiers() { return ModifiersFromQt(QGuiApplication::queryKeyboardModifiers()); }
