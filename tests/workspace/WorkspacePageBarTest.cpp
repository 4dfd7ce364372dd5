// The main window's page bar and page dialog on the real window (offscreen): clicks on tabs, close
// marks, the add button and the page list zone, reordering by drag, the double click that opens
// the page dialog, and the dialog itself with its one undo step for a new page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/InterfaceBundle.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/commands/CDW_KoltPageDialog.h"
#include "workspace/window/CDW_KoltControlPageBar.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// The window with its page pop-up observed.
class PageBarWindow : public CDW_KoltWorkspaceDialog {
 public:
  void PopUpPageMenu(CDW_Menu& menu) override {
    shownItems.clear();
    for (int i = 0; i < menu.CountItems(); ++i) {
      MenuCommand command = 0;
      GetMenuItemCommandID(menu.GetMenuRef(), MenuItemIndex(i + 1), &command);
      shownItems.push_back(command);
    }
    RunPageMenuChoice(choice);
  }
  std::uint32_t choice = 0;
  std::vector<std::uint32_t> shownItems;
};

class WorkspacePageBar : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    window = std::make_unique<PageBarWindow>();
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    bar = window->GetPageBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetControl(), nullptr);
  }
  void TearDown() override {
    window.reset();
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // Only pages named by the letters, the first one current, no history.
  void AddPages(const std::string& names) {
    document->DeleteAllPages();
    for (char letter : names) {
      auto* page = new TDW_KoltPage(document);
      page->SetName(std::string(1, letter).c_str());
      ASSERT_TRUE(document->AddPage(page));
    }
    document->SelectPage(0);
    document->GetUndoManager()->Clear();
    window->RefreshPageBar();
    ASSERT_EQ(bar->GetTabEdges().size(), names.size());
  }
  std::string PageNames() const {
    std::string names;
    for (int i = 0; i < document->PageCount(); ++i) names += document->PageAt(i)->GetName().GetText();
    return names;
  }
  std::string CurrentName() const {
    return document->GetCurrentPage() != nullptr ? document->GetCurrentPage()->GetName().GetText() : "<none>";
  }
  TDW_Rect BarFrame() {
    TDW_Rect frame;
    bar->GetFrame(frame);
    return frame;
  }
  // A point of the bar (x from its left edge, halfway down) in the window's content.
  Point At(int x) {
    const TDW_Rect frame = BarFrame();
    return Point{SInt16(frame.top + frame.Height() / 2), SInt16(frame.left + x)};
  }
  // A press and release there; the bar's tracking of a press on a tab gets the release.
  bool ClickBar(int x) { return TestSendMouseDrag(window->GetWindow(), {At(x)}); }
  // The window's double-click handler at the bar point (it gets global points).
  bool DoubleClickBar(int x) {
    HIPoint point{double(x), double(BarFrame().Height() / 2)};
    if (HIViewConvertGlobalPoint(&point, bar->GetControl(), true) != noErr) return false;
    return window->OnDoubleClick(int(point.x), int(point.y), 0);
  }
  // The left edge and the right edge of tab i.
  int Left(int i) const { return i == 0 ? 0 : bar->GetTabEdges()[std::size_t(i) - 1]; }
  int Right(int i) const { return bar->GetTabEdges()[std::size_t(i)]; }
  // The page dialog's name box, bound as the dialog binds it.
  static std::string NameShown(WindowRef dialog) {
    CDW_ControlEditBox box;
    if (!box.AttachByControlId(FourCC("ePgn"), &dialog, CDW_KoltPageDialog::kDialogId)) return "<no box>";
    return box.GetWholeText();
  }
  static void TypeName(WindowRef dialog, const char* text) {
    CDW_ControlEditBox box;
    ASSERT_TRUE(box.AttachByControlId(FourCC("ePgn"), &dialog, CDW_KoltPageDialog::kDialogId));
    box.SetText(text, false);
  }

  std::unique_ptr<PageBarWindow> window;
  TDW_KoltDocument* document = nullptr;
  CDW_KoltControlPageBar* bar = nullptr;
};

}  // namespace

TEST_F(WorkspacePageBar, TheBarLiesUnderTheCanvasAndNarrowsWithIt) {
  TDW_Rect scroll;
  window->GetMatScrollView().GetFrame(scroll);
  TDW_Rect frame = BarFrame();
  EXPECT_EQ(frame.top, scroll.bottom);
  EXPECT_EQ(frame.left, scroll.left);
  EXPECT_EQ(frame.Width(), scroll.Width());
  EXPECT_EQ(bar->GetBarHeight(), frame.Height());
  window->ResizeSideBar(40);
  window->GetMatScrollView().GetFrame(scroll);
  frame = BarFrame();
  EXPECT_EQ(frame.right, scroll.right);
}

TEST_F(WorkspacePageBar, AClickSelectsATabAndItsCloseMarkSelectsThenAsksBeforeDeleting) {
  AddPages("ABC");
  ASSERT_TRUE(ClickBar(Left(2) + 3));
  EXPECT_EQ(CurrentName(), "C");

  for (OSType answer : {FourCC("not!"), FourCC("ok  ")}) {
    std::string currentWhenAsked;
    TestQueueModalAnswer([&](WindowRef alert) {
      currentWhenAsked = CurrentName();
      TestHitControlByID(alert, answer);
    });
    ASSERT_TRUE(ClickBar(Right(1) - 2));
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    EXPECT_EQ(currentWhenAsked, "B");
    EXPECT_EQ(PageNames(), answer == FourCC("ok  ") ? "AC" : "ABC");
  }
  // The tabs follow the deleted page.
  EXPECT_EQ(bar->GetTabEdges().size(), 2u);
}

TEST_F(WorkspacePageBar, TheAddButtonOpensThePageDialogWithTheNextNameAndColourUnspent) {
  AddPages("AB");
  CDW_String proposed;
  document->FormatPageName(proposed, false);
  const std::uint32_t colour = document->NextPageColor(false);

  // Cancelled twice: nothing is added and the proposal stays the same.
  for (int round = 0; round < 2; ++round) {
    std::string shown;
    TestQueueModalAnswer([&](WindowRef dialog) {
      shown = NameShown(dialog);
      TestHitControlByID(dialog, FourCC("not!"));
    });
    ASSERT_TRUE(ClickBar(Right(1) + 5));
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    EXPECT_EQ(shown, proposed.GetText());
    EXPECT_EQ(PageNames(), "AB");
    EXPECT_EQ(document->GetUndoManager()->GetStepCount(), 0);
    EXPECT_EQ(document->NextPageColor(false), colour);
  }

  TestQueueModalAnswer([&](WindowRef dialog) {
    TypeName(dialog, "Z");
    TestHitControlByID(dialog, FourCC("ok  "));
  });
  ASSERT_TRUE(ClickBar(Right(1) + 5));
  EXPECT_EQ(PageNames(), "ABZ");
  EXPECT_EQ(CurrentName(), "Z");
  EXPECT_EQ(document->GetCurrentPage()->GetColor() & 0xFFFFFFu, colour & 0xFFFFFFu);
  EXPECT_EQ(bar->GetTabEdges().size(), 3u);
  CDW_UndoManager_Kolt* manager = document->GetUndoManager();
  ASSERT_EQ(manager->GetStepCount(), 1);
  EXPECT_STREQ(manager->GetUndoStep()->GetLabel().GetText(), CDW_String(1129).GetText());
  ASSERT_TRUE(manager->Undo());
  EXPECT_EQ(PageNames(), "AB");
}

TEST_F(WorkspacePageBar, ADoubleClickOnATabRenamesThatPageWithoutAnUndoStepAndRefusesAnEmptyName) {
  AddPages("ABC");
  std::string shown;
  std::vector<std::string> alert;
  bool openAfterAlert = false;
  TestQueueModalAnswer([&](WindowRef dialog) {
    shown = NameShown(dialog);
    TypeName(dialog, "");
    TestQueueModalAnswer([&](WindowRef box) {
      alert = TestWindowTexts(box);
      TestHitControlByID(box, FourCC("ok  "));
    });
    TestHitControlByID(dialog, FourCC("ok  "));
    openAfterAlert = IsWindowVisible(dialog);
    TypeName(dialog, "Back");
    TestHitControlByID(dialog, FourCC("ok  "));
    // A second dialog would take this answer: exactly one opens.
    TestQueueModalHit(FourCC("not!"));
  });
  ASSERT_TRUE(DoubleClickBar(Left(1) + 3));
  EXPECT_EQ(TestPendingModalAnswers(), 1);
  TestClearModalAnswers();
  EXPECT_EQ(shown, "B");
  EXPECT_TRUE(openAfterAlert);
  bool named = false;
  for (const std::string& text : alert) named = named || text == CDW_String(CDW_KoltPageDialog::kNoNameText).GetText();
  EXPECT_TRUE(named);
  EXPECT_EQ(PageNames(), "ABackC");
  EXPECT_EQ(CurrentName(), "Back");
  EXPECT_EQ(document->GetUndoManager()->GetStepCount(), 0);

  // Behind the tabs a double click is not the bar's.
  EXPECT_FALSE(bar->DoubleClick(Right(2) + 2, 5));
  EXPECT_FALSE(bar->DoubleClick(3, -1));
}

TEST_F(WorkspacePageBar, DraggingATabMovesItsPageToTheInsertionPlace) {
  struct Case {
    const char* name;
    int from;
    int toTab;      // the tab dropped on, -1 behind every tab
    bool rightHalf;
    const char* after;
  };
  const Case cases[] = {
      {"first tab onto the right half of the third", 0, 2, true, "BCA"},
      {"first tab onto the left half of the third", 0, 2, false, "BAC"},
      {"last tab onto the first", 2, 0, false, "CAB"},
      {"middle tab behind every tab", 1, -1, false, "ACB"},
      {"a tab onto its own right half", 0, 0, true, "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddPages("ABC");
    const int press = Left(c.from) + 3;
    int drop = Right(2) + 10;
    if (c.toTab >= 0) drop = c.rightHalf ? Right(c.toTab) - 2 : Left(c.toTab) + 2;
    const Point p0 = At(press), p1 = At((press + drop) / 2 + 3), p2 = At(drop);
    ASSERT_TRUE(TestSendMouseDrag(window->GetWindow(), {p0, p1, p2}));
    EXPECT_EQ(PageNames(), c.after);
    EXPECT_EQ(bar->GetDragMode(), CDW_KoltControlPageBar::kModeIdle);
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(bar->GetShownImage(), CDW_KoltControlPageBarUI::kShowBar);
  }
  // A press that moves one pixel is no drag.
  AddPages("ABC");
  const Point start = At(5), nudge = At(6);
  ASSERT_TRUE(TestSendMouseDrag(window->GetWindow(), {start, nudge, nudge}));
  EXPECT_EQ(PageNames(), "ABC");
}

TEST_F(WorkspacePageBar, ADragShowsTheInsertionMarkerOnTheOverlay) {
  AddPages("ABC");
  bar->MouseDown(3, 5, false);
  EXPECT_EQ(bar->GetDragMode(), CDW_KoltControlPageBar::kModePressed);
  EXPECT_EQ(bar->GetPressedIndex(), 0);
  EXPECT_TRUE(bar->OnMouseDragged(4, 6));
  EXPECT_FALSE(bar->IsDragging());
  EXPECT_EQ(bar->GetShownImage(), CDW_KoltControlPageBarUI::kShowBar);
  bar->OnMouseDragged(Right(2) - 2, 5);
  EXPECT_TRUE(bar->IsDragging());
  EXPECT_EQ(bar->GetTargetIndex(), 3);
  EXPECT_EQ(bar->GetMarkerX(), Right(2));
  EXPECT_EQ(bar->GetShownImage(), CDW_KoltControlPageBarUI::kShowOverlay);
  // The marker column is black on the overlay only.
  CDW_OffscreenContext& overlay = bar->GetOverlayImage();
  cairo_surface_flush(cairo_get_target(overlay.GetContext()));
  const auto* row = reinterpret_cast<const std::uint32_t*>(overlay.GetPixels() + 3 * overlay.GetBytesPerRow());
  EXPECT_EQ(row[Right(2)] & 0xFFFFFFu, 0u);
  EXPECT_NE(row[Right(2) + 3] & 0xFFFFFFu, 0u);
  EXPECT_TRUE(bar->OnMouseUp(Right(2) - 2, 5));
  EXPECT_EQ(PageNames(), "BCA");
  EXPECT_EQ(bar->GetShownImage(), CDW_KoltControlPageBarUI::kShowBar);
  // A release without a drag moves nothing; without a press a drag does nothing.
  EXPECT_FALSE(bar->OnMouseUp(3, 5));
  EXPECT_FALSE(bar->OnMouseDragged(90, 5));
  EXPECT_EQ(PageNames(), "BCA");
}

TEST_F(WorkspacePageBar, ThePageListZoneShowsTheWindowsPageMenu) {
  AddPages("ABC");
  window->choice = CDW_KoltWorkspaceUI::kFirstPageCommand + 2;
  ASSERT_TRUE(ClickBar(BarFrame().Width() - 10));
  EXPECT_EQ(window->shownItems,
            (std::vector<std::uint32_t>{FourCC("mPgn"), FourCC("mPgd"), 0, 6500, 6501, 6502}));
  EXPECT_EQ(CurrentName(), "C");
  // Between the add button and the zone a click does nothing.
  window->shownItems.clear();
  ASSERT_TRUE(ClickBar(BarFrame().Width() - 80));
  EXPECT_TRUE(window->shownItems.empty());
  EXPECT_EQ(PageNames(), "ABC");
}

TEST_F(WorkspacePageBar, TheBarsOwnMenuListsThePagesAndItsRebuildSelectsNoPage) {
  AddPages("AB");
  document->SelectPage(1);
  bar->RebuildAndSelectFromMenu();
  CDW_Menu* menu = bar->GetContextMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->GetMenuRef(), nullptr);
  std::vector<std::uint32_t> items;
  for (int i = 0; i < menu->CountItems(); ++i) {
    MenuCommand command = 0;
    GetMenuItemCommandID(menu->GetMenuRef(), MenuItemIndex(i + 1), &command);
    items.push_back(command);
  }
  EXPECT_EQ(items, (std::vector<std::uint32_t>{FourCC("mPgn"), FourCC("mPgd"), 0, 6500, 6501}));
  EXPECT_EQ(CurrentName(), "B");
}
