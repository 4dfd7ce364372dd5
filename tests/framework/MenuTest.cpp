/*
 * Checks menus loaded from interface files: how their commands reach a window, and how items are
 * enabled, marked, edited and popped up. The fixture writes the files and opens the bundle, after
 * which a test loads either the whole menu bar or a single pop-up. Commands chosen from the bar
 * arrive at the shown main window, which records them in order. The menu wrapper counts items from
 * 0, whereas the windowing functions count from 1, and separators take up a position too.
 */
#include "framework/CDW_Menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "framework/CDW_Dialog.h"
#include "windowing/MenuItemDrawing.h"
#include "windowing/Menus.h"
#include "tests/framework/NibTestSupport.h"

namespace {
// Menu 1003 hangs below the second item of menu 1002, which gives the tests a command that sits
// one level deeper.
const char* kBar = R"(<menubar name="IDR_MENUBAR">
  <menu id="1000" title="File"><item title="New" command="mNew" key="N"/><separator/><item title="Quit" command="quit" key="Q"/></menu>
  <menu id="1001" title="Edit"><item title="Undo" command="undo"/><separator/><item title="Preferences" command="pref"/></menu>
  <menu id="1002" title="Help"><item title="About" command="abou"/><item title="More"><menu id="1003" title="More"><item title="Deep" command="deep"/></menu></item></menu>
</menubar>)";

class MenuTest : public NibFixture {
 protected:
  void SetUp() override {
    // The base setup comes first because it creates the folders these files go into; the bundle is
    // opened once they are written.
    NibFixture::SetUp();
    WriteNib("English", "IDR_MENUBAR", kBar);
    WriteNib("English", "IDD_MAIN", R"(<window name="IDD_MAIN" kind="document" title="Main" width="400" height="300"/>)");
    // Command codes have four characters, so the short ones are padded with spaces and must be
    // looked up with the same padding.
    WriteNib("English", "IDR_POP", R"(<menu name="IDR_POP" id="1100" title="Pop"><item title="A" command="mA  "/><item title="B" command="mB  "/><item title="C" command="mC  "/><item title="D" command="mD  "/><item title="E" command="mE  "/></menu>)");
    ASSERT_TRUE(OpenInterfaceBundle());
  }
};

// Returns true for every command, so each one counts as handled and the recorded list shows the
// exact order of arrival.
struct MainWindow : CDW_Dialog {
  std::vector<std::uint32_t> commands;
  bool OnCommand(std::uint32_t id, EventRef*) override {
    commands.push_back(id);
    return true;
  }
};

TEST_F(MenuTest, MenuCommandsReachTheMainWindowsHandler) {
  ASSERT_TRUE(LoadMenuBar("IDR_MENUBAR"));
  // A failed load must leave the bar already installed in place, since the commands chosen below
  // come from it.
  EXPECT_FALSE(LoadMenuBar("IDR_NONE"));
  MainWindow main;
  ASSERT_TRUE(main.CreateFromNib(nullptr, "IDD_MAIN", nullptr, 1));
  main.Show(true);
  EXPECT_TRUE(TestChooseMenuCommand(FourCC("quit")));
  EXPECT_TRUE(TestChooseMenuCommand(FourCC("deep")));
  EXPECT_TRUE(TestChooseMenuCommand(FourCC("pref")));
  EXPECT_EQ(main.commands, (std::vector<std::uint32_t>{FourCC("quit"), FourCC("deep"), FourCC("pref")}));
  CDW_Menu file;
  TDW_MenuBar bar;
  bar.AttachMenu(file, 1000);
  ASSERT_TRUE(file.IsAttached());
  // New is 0, the separator 1 and Quit 2.
  EXPECT_EQ(file.IndexOfCommand(FourCC("quit")), 2);
  // The middle argument tells whether the first is a position; false here means it is a command
  // code. The last one is the new state.
  EXPECT_TRUE(file.EnableItem(FourCC("quit"), false, false));
  EXPECT_FALSE(TestChooseMenuCommand(FourCC("quit")));
  EXPECT_TRUE(file.EnableItem(FourCC("quit"), false, true));
  EXPECT_TRUE(file.EnableAll(false));
  EXPECT_FALSE(TestChooseMenuCommand(FourCC("mNew")));
  EXPECT_TRUE(file.EnableAll(true));
  EXPECT_TRUE(TestChooseMenuCommand(FourCC("mNew")));
  CDW_Menu help(GetMenuHandle(1002)), more;
  // Position 1 of the Help menu is "More", whose submenu must be the very menu registered as 1003.
  EXPECT_TRUE(help.GetSubmenu(1, more));
  EXPECT_EQ(more.GetMenuRef(), GetMenuHandle(1003));
}

// A switch whose mark starts off still shows as a switch, and choosing a marked item changes its
// mark only when the program says so.
TEST_F(MenuTest, MarksAreSetByTheProgramAlone) {
  ASSERT_TRUE(LoadMenuBar("IDR_MENUBAR"));
  MainWindow main;
  ASSERT_TRUE(main.CreateFromNib(nullptr, "IDD_MAIN", nullptr, 1));
  main.Show(true);
  CDW_Menu file;
  TDW_MenuBar bar;
  bar.AttachMenu(file, 1000);
  ASSERT_TRUE(file.CheckItem(FourCC("mNew"), false, false));
  QAction* item = QtMenuOf(file.GetMenuRef())->actions().at(0);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_FALSE(IsMenuItemChecked(file.GetMenuRef(), 1));
  EXPECT_TRUE(TestChooseMenuCommand(FourCC("mNew")));
  EXPECT_FALSE(IsMenuItemChecked(file.GetMenuRef(), 1));
  ASSERT_TRUE(file.CheckItem(FourCC("mNew"), false, true));
  // Qt flips the mark of a checkable action when it is triggered, so the mark set just before
  // survives only if it is put back.
  item->trigger();
  EXPECT_TRUE(IsMenuItemChecked(file.GetMenuRef(), 1));
  EXPECT_EQ(main.commands, (std::vector<std::uint32_t>{FourCC("mNew"), FourCC("mNew")}));
}

TEST_F(MenuTest, ItemsByCommandAndByIndex) {
  CDW_Menu menu;
  // A wrapper with no menu attached refuses to mark an item, but unmarking everything and counting
  // still work because there is nothing to do.
  EXPECT_FALSE(menu.CheckItem(0, true, true));
  EXPECT_TRUE(menu.UncheckAll());
  EXPECT_EQ(menu.CountItems(), 0);
  ASSERT_TRUE(menu.LoadFromNib(nullptr, "IDR_POP"));
  EXPECT_EQ(menu.IndexOfCommand(FourCC("zzzz")), -1);
  EXPECT_EQ(menu.IndexOfCommand(FourCC("mE  ")), 4);
  EXPECT_TRUE(menu.CheckItem(FourCC("mB  "), false, true));
  // The item at wrapper position 1 is item 2 for the windowing function.
  EXPECT_TRUE(IsMenuItemChecked(menu.GetMenuRef(), 2));
  EXPECT_TRUE(menu.UncheckAll());
  EXPECT_FALSE(IsMenuItemChecked(menu.GetMenuRef(), 2));
  EXPECT_FALSE(menu.CheckItem(FourCC("zzzz"), false, true));
  EXPECT_TRUE(menu.SetItemText("Bee", 1, true));
  // Goes in at position 0 and is removed again by its command, as is the separator appended below,
  // so the five original items remain when the records are created.
  EXPECT_TRUE(menu.InsertItem(0, FourCC("mTop"), "Top", 0, 0, false));
  EXPECT_EQ(menu.IndexOfCommand(FourCC("mTop")), 0);
  EXPECT_TRUE(menu.RemoveItem(FourCC("mTop"), false));
  EXPECT_TRUE(menu.AppendSeparator());
  EXPECT_TRUE(menu.RemoveLastItem());
  menu.CreateItemRecords();
  EXPECT_EQ(menu.CountItemRecords(), 5);
  EXPECT_FALSE(menu.SetItemIcon("bool_union.png", 5));
  // Removing the items must drop their records as well, or the records would describe items that
  // no longer exist.
  EXPECT_TRUE(menu.RemoveAll());
  EXPECT_EQ(menu.CountItems(), 0);
  EXPECT_EQ(menu.CountItemRecords(), 0);
  EXPECT_FALSE(menu.RemoveLastItem());
  // Detaching hands the menu back to the caller, who then has to dispose of it.
  DisposeMenu(menu.Detach());
}

// Acts on the pop-up once it is on screen.
void WhenPoppedUp(std::function<void(QMenu*)> act) {
  // Must be called before the menu is popped up: that call does not return until the menu closes,
  // so only a timer running inside its event loop can reach the menu.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) {
        // Stopped before acting so that it cannot fire again while the action runs. Deletion is
        // deferred because this code is still running inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        act(menu);
        return;
      }
  });
  timer->start(5);
}

TEST_F(MenuTest, PopUpAnswersTheChosenCommandOrMinusOne) {
  CDW_Menu menu;
  ASSERT_TRUE(menu.LoadFromNib(nullptr, "IDR_POP"));
  // Closing without a choice must answer -1.
  WhenPoppedUp([](QMenu* m) { m->close(); });
  EXPECT_EQ(menu.PopUp(50, 50), -1);
  WhenPoppedUp([](QMenu* m) {
    m->setActiveAction(m->actions()[2]);
    // The event is delivered directly and not queued, so it may live on the stack.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(m, &enter);
  });
  EXPECT_EQ(menu.PopUp(50, 50), std::int32_t(FourCC("mC  ")));
  DisposeMenu(menu.Detach());
}
}  // namespace
