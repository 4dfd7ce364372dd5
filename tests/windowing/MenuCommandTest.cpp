#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <vector>

#include "windowing/CarbonEvents.h"
#include "windowing/MenuItemDrawing.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

constexpr MenuCommand kFirst = FourCC("fst1"), kNested = FourCC("nst1"), kRenamed = FourCC("rnm1");

struct MenuText {
  explicit MenuText(const char* text) : ref(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8)) {}
  ~MenuText() { CFRelease(ref); }
  CFStringRef ref;
};

// A menu ("First", "More" with the submenu "Nested") and every command that reaches the application.
class MenuCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_EQ(CreateNewMenu(300, 0, &menu_), noErr);
    ASSERT_EQ(CreateNewMenu(301, 0, &submenu_), noErr);
    ASSERT_EQ(AppendMenuItemTextWithCFString(menu_, MenuText("First").ref, 0, kFirst, nullptr), noErr);
    ASSERT_EQ(AppendMenuItemTextWithCFString(menu_, MenuText("More").ref, 0, 0, nullptr), noErr);
    ASSERT_EQ(SetMenuItemHierarchicalMenu(menu_, 2, submenu_), noErr);
    ASSERT_EQ(AppendMenuItemTextWithCFString(submenu_, MenuText("Nested").ref, 0, kNested, nullptr), noErr);
    static const EventTypeSpec kProcess{kEventClassCommand, kEventCommandProcess};
    ASSERT_EQ(InstallEventHandler(GetApplicationEventTarget(), OnCommand, 1, &kProcess, this, &handler_), noErr);
  }
  void TearDown() override {
    if (handler_) RemoveEventHandler(handler_);
    QtMenuOf(menu_)->hide();
    QtMenuOf(submenu_)->hide();
    DisposeMenu(submenu_);
    DisposeMenu(menu_);
  }
  static OSStatus OnCommand(EventHandlerCallRef, EventRef event, void* data) {
    HICommand command{};
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
    static_cast<MenuCommandTest*>(data)->sent_.push_back(command.commandID);
    return noErr;
  }
  // Runs the event loop until ready holds (menus open on their own timers); a tick wakes the loop
  // so that a state that never comes ends the wait after a generous bound.
  static bool Wait(const std::function<bool()>& ready) {
    QTimer tick;
    tick.start(10);
    for (int turn = 0; turn < 3000 && !ready(); ++turn) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return ready();
  }
  static void Click(QMenu* menu, QAction* action) {
    const QPoint at = menu->actionGeometry(action).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, QPointF(at), QPointF(menu->mapToGlobal(at)), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(menu, &event);
    }
  }
  MenuRef menu_ = nullptr, submenu_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  std::vector<MenuCommand> sent_;
};

// A nested item chosen with the mouse reaches the menu that opened its submenu too: the command is
// sent once, by the submenu that holds the item.
TEST_F(MenuCommandTest, AnItemChosenWithTheMouseOrByItsCommandIsSentOnce) {
  QMenu* top = QtMenuOf(menu_);
  QMenu* nested = QtMenuOf(submenu_);
  top->popup(QPoint(40, 40));
  ASSERT_TRUE(Wait([&] { return top->isVisible(); }));
  Click(top, top->actions().at(1));
  ASSERT_TRUE(Wait([&] { return nested->isVisible(); }));
  Click(nested, nested->actions().at(0));
  ASSERT_TRUE(Wait([&] { return !sent_.empty(); }));
  QApplication::processEvents();
  EXPECT_EQ(sent_, std::vector<MenuCommand>{kNested});

  sent_.clear();
  top->popup(QPoint(40, 40));
  ASSERT_TRUE(Wait([&] { return top->isVisible(); }));
  Click(top, top->actions().at(0));
  ASSERT_TRUE(Wait([&] { return !sent_.empty(); }));
  EXPECT_EQ(sent_, std::vector<MenuCommand>{kFirst});

  // As a keyboard equivalent does: the item's own trigger.
  sent_.clear();
  ASSERT_TRUE(TestChooseMenuCommand(kNested, menu_));
  EXPECT_EQ(sent_, std::vector<MenuCommand>{kNested});
}

// An item's command and attributes are read back as set, and a changed command is what is sent.
TEST_F(MenuCommandTest, CommandsAndAttributesAreKeptPerItem) {
  MenuCommand command = 0;
  ASSERT_EQ(GetMenuItemCommandID(menu_, 1, &command), noErr);
  EXPECT_EQ(command, kFirst);
  ASSERT_EQ(SetMenuItemCommandID(menu_, 1, kRenamed), noErr);
  ASSERT_EQ(GetMenuItemCommandID(menu_, 1, &command), noErr);
  EXPECT_EQ(command, kRenamed);
  ASSERT_TRUE(TestChooseMenuCommand(kRenamed, menu_));
  EXPECT_EQ(sent_, std::vector<MenuCommand>{kRenamed});
  EXPECT_FALSE(TestChooseMenuCommand(kFirst, menu_));

  UInt32 attributes = 0;
  ASSERT_EQ(ChangeMenuItemAttributes(submenu_, 1, kMenuItemAttrDisabled, 0), noErr);
  ASSERT_EQ(GetMenuItemAttributes(submenu_, 1, &attributes), noErr);
  EXPECT_EQ(attributes, UInt32(kMenuItemAttrDisabled));
  EXPECT_FALSE(IsMenuItemEnabled(submenu_, 1));
  EXPECT_FALSE(TestChooseMenuCommand(kNested, menu_));
  ASSERT_EQ(ChangeMenuItemAttributes(submenu_, 1, 0, kMenuItemAttrDisabled), noErr);
  ASSERT_EQ(GetMenuItemAttributes(submenu_, 1, &attributes), noErr);
  EXPECT_EQ(attributes, 0u);
  EXPECT_TRUE(TestChooseMenuCommand(kNested, menu_));
  // An item number past the end has no command.
  EXPECT_EQ(GetMenuItemCommandID(menu_, 9, &command), menuItemNotFoundErr);
}

}  // namespace
