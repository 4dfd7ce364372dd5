// Input reaches a window's handlers in the order it came, however much of it one pass of the event
// loop brings (a busy machine hands over the click and the typing after it together): keys typed
// after a click wait until the press, and the tracking loop it runs, have been handled; a menu
// shortcut among them fires in its turn; the key map still shows a key held during the drag.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

#include "platform/KeyMap.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "tests/support/WhenReady.h"

namespace {

bool SpaceDown() {
  KeyMap keys{};
  GetKeys(keys);
  return IsKeyInMap(keys, kKeyCodeSpace);
}

// A window whose mouse-down handler tracks the pointer until the release, as the canvas tools do,
// and that records each press, the end of its handling and each key that reaches it.
class InputOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ClearKeyStates();
    const Rect bounds{60, 60, 360, 460};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &window_), noErr);
    static const EventTypeSpec kTypes[] = {{kEventClassMouse, kEventMouseDown},
                                           {kEventClassKeyboard, kEventRawKeyDown}};
    ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(window_), OnEvent, 2, kTypes, this, &handler_), noErr);
    ShowWindow(window_);
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible()) native_ = widget->windowHandle();
    ASSERT_NE(native_, nullptr);
  }
  void TearDown() override {
    if (handler_) RemoveEventHandler(handler_);
    TestDisposeAllWindows();
    ClearKeyStates();
  }

  static OSStatus OnEvent(EventHandlerCallRef, EventRef event, void* data) {
    auto* self = static_cast<InputOrder*>(data);
    if (GetEventClass(event) == kEventClassKeyboard) {
      char character = 0;
      GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &character);
      self->log_.push_back(std::string("key ") + character);
      return noErr;
    }
    self->log_.push_back("press");
    for (int step = 0; step < 100; ++step) {
      Point where;
      MouseTrackingResult result = kMouseTrackingTimedOut;
      if (TrackMouseLocation(nullptr, &where, &result) != noErr) break;
      if (result == kMouseTrackingMouseDragged && !self->dragged_) {
        self->spaceInDrag_ = SpaceDown();
        self->dragged_ = true;
      }
      if (result == kMouseTrackingMouseReleased) break;
    }
    self->log_.push_back("press handled");
    return noErr;
  }

  // Input queued for the window all at once, as the window system hands it over: nothing runs
  // before the whole of it is queued.
  void PostMouse(QEvent::Type type, int dx = 0) {
    const QPointF global(native_->mapToGlobal(QPoint(150 + dx, 120)));
    QCursor::setPos(global.toPoint());
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    auto* event = new QMouseEvent(type, native_->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    event->setTimestamp(NextTime());
    QCoreApplication::postEvent(native_, event);
  }
  void PostKey(QEvent::Type type, int key, const QString& text) {
    auto* event = new QKeyEvent(type, key, Qt::NoModifier, text);
    event->setTimestamp(NextTime());
    QCoreApplication::postEvent(native_, event);
  }
  // Each event later than the one before, as the window system stamps them (far apart: no two
  // presses make a double click).
  static ulong NextTime() {
    static ulong time = 0;
    return time += 1000;
  }
  void PostTyped(char character) {
    const QString text(QChar::fromLatin1(character));
    PostKey(QEvent::KeyPress, QChar(text.at(0)).toUpper().unicode(), text);
    PostKey(QEvent::KeyRelease, QChar(text.at(0)).toUpper().unicode(), text);
  }
  // Runs the event loop until the log holds count entries; a tick keeps the loop turning, and a
  // generous bound ends a wait for an entry that never comes.
  bool RunUntilLogged(std::size_t count) {
    QTimer tick;
    tick.start(10);
    for (int turn = 0; turn < 3000 && log_.size() < count; ++turn)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return log_.size() >= count;
  }

  WindowRef window_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  QWindow* native_ = nullptr;
  std::vector<std::string> log_;
  bool dragged_ = false, spaceInDrag_ = false;
};

TEST_F(InputOrder, KeysTypedAfterAClickWaitUntilThePressAndItsTrackingAreHandled) {
  PostTyped('a');
  PostMouse(QEvent::MouseButtonPress);
  PostMouse(QEvent::MouseButtonRelease);
  PostTyped('k');
  PostTyped('o');
  ASSERT_TRUE(RunUntilLogged(5));
  EXPECT_EQ(log_, (std::vector<std::string>{"key a", "press", "press handled", "key k", "key o"}));
  // Keys typed once the press is done go straight on.
  PostTyped('l');
  ASSERT_TRUE(RunUntilLogged(6));
  EXPECT_EQ(log_.back(), "key l");
}

TEST_F(InputOrder, AShortcutTypedDuringTheDragFiresAfterThePress) {
  QAction shortcut;
  shortcut.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  shortcut.setShortcutContext(Qt::ApplicationShortcut);
  QObject::connect(&shortcut, &QAction::triggered, [this] { log_.push_back("shortcut"); });
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible()) widget->addAction(&shortcut);
  PostMouse(QEvent::MouseButtonPress);
  // Once the press tracks, the keys come from the window system the way a real keyboard's do
  // (the shortcut looked up before the window sees the key), then the release.
  kolt::test::WhenReady([this] { return !log_.empty(); }, [this] {
    TestSendSystemKey(window_, 'k', 0, cmdKey);
    TestSendSystemKey(window_, 'o');
    PostMouse(QEvent::MouseButtonRelease);
  });
  ASSERT_TRUE(RunUntilLogged(4));
  // The shortcut took its key: the window saw only the letter after it.
  EXPECT_EQ(log_, (std::vector<std::string>{"press", "press handled", "shortcut", "key o"}));
}

TEST_F(InputOrder, AKeyHeldDuringTheDragIsInTheKeyMapAtOnceAndReachesTheWindowAfterThePress) {
  PostMouse(QEvent::MouseButtonPress);
  PostKey(QEvent::KeyPress, Qt::Key_Space, " ");
  PostMouse(QEvent::MouseMove, 20);
  // The drag step saw the key map; then the release, and the key let go.
  kolt::test::WhenReady([this] { return dragged_; }, [this] {
    PostMouse(QEvent::MouseButtonRelease, 20);
    PostKey(QEvent::KeyRelease, Qt::Key_Space, " ");
  });
  ASSERT_TRUE(RunUntilLogged(3));
  EXPECT_TRUE(spaceInDrag_);
  EXPECT_EQ(log_, (std::vector<std::string>{"press", "press handled", "key  "}));
  // Delivered late, the key goes down and up once: it is not left held.
  EXPECT_FALSE(SpaceDown());
}

}  // namespace
