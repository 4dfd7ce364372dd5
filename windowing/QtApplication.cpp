// The Qt application object, created on first use on the interface thread.
#include "windowing/QtApplication.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "platform/SystemInfo.h"

namespace {
// Creates the QApplication on demand and keeps the platform layer informed about the primary
// screen. EnsureQtApplication builds the object first, because the input filter and the screen
// registration that follow work on it. FollowPrimaryScreen registers the screen again when its
// geometry changes, and runs anew when another screen becomes primary.
int gArgc = 1;
char gArg0[] = "koltbeam";
char* gArgv[] = {gArg0, nullptr};
}  // namespace

void InstallInputFilter();  // QtInput.cpp
bool MouseTrackingRuns();   // QtEventLoop.cpp

namespace {
// The system report and the window placement read the screen from the platform layer, which
// knows only what is registered here.
void RegisterScreen(const QScreen* screen) {
  kolt::platform::ScreenInfo info;
  if (screen != nullptr) {
    const QRect whole = screen->geometry(), available = screen->availableGeometry();
    info.width = whole.width();
    info.height = whole.height();
    info.depth = screen->depth();
    info.availableLeft = available.left();
    info.availableTop = available.top();
    // QRect::right() is left + width - 1, so the edge is added up instead: left 0 and width 1920
    // give 1920.
    info.availableRight = available.left() + available.width();
    info.availableBottom = available.top() + available.height();
  }
  kolt::platform::SetMainScreenInfo(info);
}

void FollowPrimaryScreen(QScreen* screen) {
  RegisterScreen(screen);
  if (screen == nullptr) return;
  QObject::connect(screen, &QScreen::geometryChanged, screen, [screen] { RegisterScreen(screen); });
  QObject::connect(screen, &QScreen::availableGeometryChanged, screen, [screen] { RegisterScreen(screen); });
}
}  // namespace

bool EnsureQtApplication(int argc, char** argv) {
  if (QCoreApplication::instance()) return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  if (argc > 0 && argv) {
    // QApplication keeps a reference to argc, so the count must live in a static, not in the
    // parameter.
    gArgc = argc;
    new QApplication(gArgc, argv);
  } else {
    new QApplication(gArgc, gArgv);
  }
  QApplication::setQuitOnLastWindowClosed(false);
  InstallInputFilter();
  FollowPrimaryScreen(QGuiApplication::primaryScreen());
  QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, qApp, FollowPrimaryScreen);
  return true;
}

bool IsMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

namespace {
void RunIdleCall(void (*call)()) {
  // The main loop is the first level; a drag's or a dialog's runs inside it.
  if (QThread::currentThread()->loopLevel() > 1 || MouseTrackingRuns()) {
    PostMainLoopIdleCall(call, 50);
    return;
  }
  call();
}

// An idle call due now is posted at low priority, as Qt posts the windows' repaints: it comes
// after those already asked for, where a queued call or a zero timer would run first and hold a
// changed screen back.
class IdleCallEvent : public QEvent {
 public:
  static QEvent::Type Kind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }
  explicit IdleCallEvent(void (*call)()) : QEvent(Kind()), call_(call) {}
  void (*const call_)();
};

class IdleCallReceiver : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != IdleCallEvent::Kind()) return QObject::event(event);
    RunIdleCall(static_cast<IdleCallEvent*>(event)->call_);
    return true;
  }
};

IdleCallReceiver* IdleReceiver() {
  // A child of the application, which deletes it; made again for a later application.
  static QPointer<IdleCallReceiver> receiver;
  if (receiver.isNull()) {
    receiver = new IdleCallReceiver;
    receiver->moveToThread(qApp->thread());
    receiver->setParent(qApp);
  }
  return receiver.data();
}
}  // namespace

void PostMainLoopIdleCall(void (*call)(), int delayMilliseconds) {
  if (call == nullptr || !EnsureQtApplication()) return;
  if (delayMilliseconds <= 0) {
    QCoreApplication::postEvent(IdleReceiver(), new IdleCallEvent(call), Qt::LowEventPriority);
    return;
  }
  QTimer::singleShot(delayMilliseconds, qApp, [call] { RunIdleCall(call); });
}
