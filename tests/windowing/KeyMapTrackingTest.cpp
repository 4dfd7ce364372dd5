// The key map follows the key events of the program's windows, and the modifiers of mouse events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <memory>

#include "platform/KeyMap.h"
#include "windowing/QtApplication.h"

namespace {

// Reads a fresh map on each call, so the answer covers the events delivered up to that moment.
bool KeyDown(int code) {
  KeyMap keys{};
  GetKeys(keys);
  return IsKeyInMap(keys, code);
}

class KeyMapTracking : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    widget_ = std::make_unique<QWidget>();
    // Key states outlive a test: the mouse test ends with Space still down, which would otherwise
    // show up in whichever test runs next.
    ClearKeyStates();
  }
  void TearDown() override {
    widget_.reset();
    ClearKeyStates();
  }
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) {
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    // sendEvent returns only after delivery, so the event can live on the stack and the map can be
    // read straight afterwards.
    QApplication::sendEvent(widget_.get(), &event);
  }
  void Mouse(Qt::KeyboardModifiers modifiers) {
    // Position and buttons are the same in every call, so the modifiers alone can change the map.
    QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(widget_.get(), &event);
  }
  std::unique_ptr<QWidget> widget_;
};

}  // namespace

TEST_F(KeyMapTracking, KeysGoDownAndUpWithTheirEvents) {
  struct Case {
    int qtKey;
    int code;
  };
  // Qt's Control is paired with the Command code and Qt's Meta with the Control code, following
  // Qt's naming on the Mac.
  const Case cases[] = {{Qt::Key_Shift, kKeyCodeShift},     {Qt::Key_Alt, kKeyCodeOption},
                        {Qt::Key_Control, kKeyCodeCommand}, {Qt::Key_Meta, kKeyCodeControl},
                        {Qt::Key_Space, kKeyCodeSpace},     {Qt::Key_Escape, 53}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Key(QEvent::KeyPress, c.qtKey, Qt::NoModifier);
    EXPECT_TRUE(KeyDown(c.code));
    // A repeat's release is no release: the key is still held.
    Key(QEvent::KeyRelease, c.qtKey, Qt::NoModifier, true);
    EXPECT_TRUE(KeyDown(c.code));
    Key(QEvent::KeyRelease, c.qtKey, Qt::NoModifier);
    EXPECT_FALSE(KeyDown(c.code));
  }
}

TEST_F(KeyMapTracking, MouseEventsCarryTheModifiersButNotTheSpaceBar) {
  Key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  // No key press was sent for Shift or Alt, so they can be down only through this event's
  // modifiers.
  Mouse(Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_TRUE(KeyDown(kKeyCodeShift));
  EXPECT_TRUE(KeyDown(kKeyCodeOption));
  EXPECT_FALSE(KeyDown(kKeyCodeCommand));
  // Shift let go while another program had the keyboard: the next mouse event tells.
  Mouse(Qt::NoModifier);
  EXPECT_FALSE(KeyDown(kKeyCodeShift));
  EXPECT_FALSE(KeyDown(kKeyCodeOption));
  EXPECT_TRUE(KeyDown(kKeyCodeSpace));
}
