// Every tool dialog that the main window's menus open ends on Escape, whichever box has the
// keyboard, and the canvas takes the next click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/QtTestHooks.h"

namespace dialogescape {

// Packs the first four characters into one number, first character in the top byte: "sall" gives
// 0x73616C6C. It reads exactly four bytes, so a shorter text must not be passed. The unsigned cast
// keeps a byte above 0x7F from sign-extending over the characters already packed.
std::uint32_t Code(const char* text) {
  std::uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code = code << 8 | static_cast<unsigned char>(text[i]);
  return code;
}

class DialogEscapeMenus : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    // The resources have to be open before the nib is loaded; TearDown closes them only after the
    // window is gone.
    kolt::test::OpenMainWindowResources();
    window = std::make_unique<CDW_KoltWorkspaceDialog>();
    // Either a true return or an existing window counts as success.
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
    page = window->GetCurrentPage();
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    // Answers still queued may refer to locals of a finished test, so they go before anything else
    // is torn down.
    TestClearModalAnswers();
    window.reset();
    kolt::test::CloseMainWindowResources();
    UndoEnvironmentTest::TearDown();
  }
  // Two more squares side by side, and everything selected through Edit > Select All.
  void SelectTwoSquares() {
    page->GetSelection().Clear();
    for (double left : {96.0, 288.0}) {
      CDW_KoltObject* square = kolt::test::MakeRectShape(left, 96, left + 96, 192);
      ASSERT_TRUE(page->AddObject(square, 0, nullptr));
    }
    window->RefreshCanvas(0);
    ASSERT_TRUE(TestChooseMenuCommand(Code("sall")));
    // Squares from earlier rounds stay on the page, so the selection grows with each dialog and
    // only a lower bound can be checked.
    ASSERT_GE(page->GetSelection().Count(), 2);
  }

  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
  // Borrowed from the window; not to be used after the window is reset.
  TDW_KoltPage* page = nullptr;
};

struct MenuDialog {
  const char* name;
  const char* code;
};

TEST_F(DialogEscapeMenus, EscapeEndsEveryToolDialogAndTheCanvasTakesTheNextClick) {
  const std::vector<MenuDialog> dialogs = {
      {"Duplicate", "mOdu"},     {"Rotated Duplicate", "mOdr"}, {"Simplify", "mNsm"},
      {"Path Offset", "mNof"},   {"Path Details", "mNdt"},      {"Custom Mat Size", "mSz5"},
      {"Rhinestones", "mOrh"},   {"Shadow Layer", "mOsh"},      {"Wave", "mOWv"},
      {"Title Crawl", "mOTc"},   {"Tuna Can", "mOTu"},          {"Line Fill", "mOlf"},
      {"Pierce", "mOpc"},        {"Knockout", "mOKn"},          {"Object on Path", "mOOp"},
      {"Text Size", "mTso"},
  };
  for (const MenuDialog& d : dialogs) {
    SCOPED_TRACE(d.name);
    SelectTwoSquares();
    // Counted after the squares are added, so a difference later can only come from the dialog.
    const int objectsBefore = page->GetRoot()->GetChildCount();
    WindowRef opened = nullptr;
    // Queued before the command, because the dialog runs and ends inside TestChooseMenuCommand.
    TestQueueModalAnswer([&opened](WindowRef w) {
      opened = w;
      // 53 is the Mac virtual key code of Escape.
      EXPECT_TRUE(TestSendSystemKey(w, 0, 53));
    });
    ASSERT_TRUE(TestChooseMenuCommand(Code(d.code)));
    // Still null means the answer never ran. It holds a reference to this round's variable, so it
    // is dropped before the next dialog is tried.
    if (!opened) {
      ADD_FAILURE() << "the menu item opened no dialog";
      TestClearModalAnswers();
      continue;
    }
    EXPECT_FALSE(IsValidWindowPtr(opened)) << "Escape left the dialog open";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(page->GetRoot()->GetChildCount(), objectsBefore) << "Escape changed the page";
    // A click on an empty part of the page reaches the canvas: the selection goes.
    ASSERT_GT(page->GetSelection().Count(), 0);
    CDW_KoltControlMatUI* canvas = window->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    double vx = 0, vy = 0;
    canvas->DocumentToView(5.5, 4.5, vx, vy);  // inches, clear of both squares
    Rect bounds{};
    GetControlBounds(canvas->GetViewRef(), &bounds);
    // A Point takes the vertical coordinate first. The view position is offset by the control's
    // corner and rounded: top 20 and vy 100.6 give 121.
    const Point at{SInt16(std::lround(bounds.top + vy)), SInt16(std::lround(bounds.left + vx))};
    // A drag with a single point is a plain click.
    EXPECT_TRUE(TestSendMouseDrag(window->GetWindow(), {at}));
    EXPECT_EQ(page->GetSelection().Count(), 0) << "the click after the dialog did not reach the canvas";
    TestClearModalAnswers();
  }
}

}  // namespace dialogescape
