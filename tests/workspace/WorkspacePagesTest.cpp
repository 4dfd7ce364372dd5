// The main window's page and open-document operations on the real window (offscreen): deleting
// the current page after the question, choosing and moving pages, the page menus and the open
// documents.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltWorkspace.h"
#include "document/undo/CDW_UndoActionItem_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// The window with its pop-up and its page bar observed.
class PagesWindow : public CDW_KoltWorkspaceDialog {
 public:
  // Stands in for the on-screen pop-up: it records the command of each item in menu order and then
  // runs the preset choice at once, so a test gets through the menu without waiting for a user.
  // Item indexes start at 1, and an item that has no command is recorded as 0.
  void PopUpPageMenu(CDW_Menu& menu) override {
    shownItems.clear();
    for (int i = 0; i < menu.CountItems(); ++i) {
      MenuCommand command = 0;
      GetMenuItemCommandID(menu.GetMenuRef(), MenuItemIndex(i + 1), &command);
      shownItems.push_back(command);
    }
    RunPageMenuChoice(choice);
  }
  // Counts the call without running the base version, so the tests can tell exactly how often an
  // operation asked for a refresh.
  void RefreshPageBar() override { ++pageBarRefreshes; }
  void NewDocument(std::int32_t mode) override { newDocumentModes.push_back(mode); }

  // Must be set before the menu opens and stays in force until it is changed; 0 stands for a menu
  // dismissed without a choice.
  std::uint32_t choice = 0;
  std::vector<std::uint32_t> shownItems;
  int pageBarRefreshes = 0;
  std::vector<std::int32_t> newDocumentModes;
};

// An undo item that keeps a deleted page, as the page items of the undo history will.
class PagesKeptPage : public CDW_UndoActionItem_Kolt {
 public:
  // Takes ownership of the page: the destructor deletes it, so nobody else may delete it once the
  // item exists.
  explicit PagesKeptPage(TDW_KoltPage* page) : page_(page) {}
  ~PagesKeptPage() override { delete page_; }

 private:
  TDW_KoltPage* page_;
};

class WorkspacePages : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    window = std::make_unique<PagesWindow>();
    // Passes on a false result too, as long as a window exists afterwards.
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
  }
  void TearDown() override {
    window.reset();
    // The factory is global, so one installed by a test would otherwise leak into the tests that
    // follow.
    SetUndoItemFactory(savedFactory);
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // Only pages named by the letters, the first one current.
  void AddPages(const std::string& names) {
    // Emptying the document first lets a test call this once per case and start each from the same
    // pages. The undo history is not cleared here, and a test that depends on it does that itself.
    document->DeleteAllPages();
    for (char letter : names) {
      auto* page = new TDW_KoltPage(document);
      page->SetName(std::string(1, letter).c_str());
      ASSERT_TRUE(document->AddPage(page));
    }
    document->SelectPage(0);
  }
  std::string PageNames() const {
    std::string names;
    for (int i = 0; i < document->PageCount(); ++i) names += document->PageAt(i)->GetName().GetText();
    return names;
  }
  std::string CurrentName() const {
    return document->GetCurrentPage() != nullptr ? document->GetCurrentPage()->GetName().GetText() : "<none>";
  }

  // Copied while the fixture is constructed, before SetUp and the test body run, so it holds the
  // factory from before any change a test makes.
  TDW_UndoItemFactory savedFactory = GetUndoItemFactory();
  std::unique_ptr<PagesWindow> window;
  TDW_KoltDocument* document = nullptr;
};

struct DeleteAnswerCase {
  const char* name;
  OSType button;  // the alert's button: 'ok  ' is Yes, 'not!' is No
  const char* pagesAfter;
  const char* currentAfter;
};

}  // namespace

TEST_F(WorkspacePages, DeletingAsksWithThePagesNameAndOnlyYesDeletes) {
  const DeleteAnswerCase cases[] = {
      {"yes deletes the current page", FourCC("ok  "), "AC", "A"},
      {"no keeps it", FourCC("not!"), "ABC", "B"},
  };
  for (const DeleteAnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    AddPages("ABC");
    // Leaves only this round's deletion to be counted. The first round ends with an undone step,
    // which must not affect the check in the second.
    document->GetUndoManager()->Clear();
    document->SelectPage(1);
    std::vector<std::string> shown;
    // The answer has to be queued before the command, since the alert is modal and runs inside
    // OnCommand. The lambda refers to locals that outlive that call.
    TestQueueModalAnswer([&](WindowRef alert) {
      shown = TestWindowTexts(alert);
      TestHitControlByID(alert, c.button);
    });
    ASSERT_TRUE(window->OnCommand(FourCC("mPgd"), nullptr));
    // Nothing left in the queue proves that the alert really opened and took the answer.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    bool named = false;
    // The name counts only with its quotation marks, so a stray capital B in another text of the
    // alert cannot satisfy the check.
    for (const std::string& text : shown) named = named || text.find("\"B\"") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(PageNames(), c.pagesAfter);
    EXPECT_EQ(CurrentName(), c.currentAfter);
    // Yes is one step, whose undo brings the page back at its place; No leaves no step.
    const bool deleted = c.button == FourCC("ok  ");
    EXPECT_EQ(deleted, document->GetUndoManager()->CanUndo());
    if (deleted) {
      ASSERT_TRUE(document->GetUndoManager()->Undo());
      EXPECT_EQ(PageNames(), "ABC");
      EXPECT_EQ(CurrentName(), "B");
    }
  }
}

TEST_F(WorkspacePages, AnswersOtherThanYesChangeNothing) {
  AddPages("AB");
  // The last value differs from 'ok  ' in its final character alone, so a near match must not pass
  // for Yes.
  for (std::int32_t answer : {kAlertResultNo, kAlertResultCancel, std::int32_t(0), std::int32_t(FourCC("ok !"))}) {
    window->DeletePageAnswer(answer);
    EXPECT_EQ(PageNames(), "AB");
    EXPECT_EQ(window->pageBarRefreshes, 0);
  }
  EXPECT_FALSE(document->GetUndoManager()->CanUndo());
}

TEST_F(WorkspacePages, APageNameIsShownAsTextNotReadAsAFormat) {
  AddPages("A");
  // If the name were used as a format string, %s and %n would read or write through arguments that
  // were never passed.
  document->GetCurrentPage()->SetName("%s%n%x");
  std::vector<std::string> shown;
  TestQueueModalAnswer([&](WindowRef alert) {
    shown = TestWindowTexts(alert);
    TestHitControlByID(alert, FourCC("not!"));
  });
  window->DeletePageAsk();
  bool literal = false;
  for (const std::string& text : shown) literal = literal || text.find("\"%s%n%x\"") != std::string::npos;
  EXPECT_TRUE(literal);
  EXPECT_EQ(document->PageCount(), 1);
}

TEST_F(WorkspacePages, DeletingTheOnlyPageLeavesANewEmptyOne) {
  AddPages("A");
  TDW_KoltPage* only = document->GetCurrentPage();
  // The shape makes the old page non-empty, so the IsEmpty check below can tell a new page from
  // the old one kept in place.
  ASSERT_TRUE(only->AddObject(kolt::test::MakeRectShape(0, 0, 96, 96), 0, nullptr));
  // The id is saved now because the page must not be read after the deletion. Ids are compared
  // instead of pointers, as a new page could be given a freed address.
  const std::int32_t oldId = only->GetId();
  window->DeletePageAnswer(kAlertResultOk);
  ASSERT_EQ(document->PageCount(), 1);
  ASSERT_NE(document->GetCurrentPage(), nullptr);
  EXPECT_NE(document->GetCurrentPage()->GetId(), oldId);
  EXPECT_TRUE(document->GetCurrentPage()->IsEmpty());
  EXPECT_EQ(window->pageBarRefreshes, 1);
}

TEST_F(WorkspacePages, AStepThatHoldsTheDeletedPageIsOneLabelledUndoStep) {
  // Starts from a copy of the current factory, so only the item for deleted pages is replaced.
  TDW_UndoItemFactory factory = GetUndoItemFactory();
  factory.newDeletePage = [](TDW_KoltDocument*, TDW_KoltPage* page) -> CDW_UndoActionItem_Kolt* {
    return new PagesKeptPage(page);
  };
  SetUndoItemFactory(factory);
  AddPages("AB");
  window->DeletePageAnswer(kAlertResultOk);
  EXPECT_EQ(PageNames(), "B");
  CDW_UndoManager_Kolt* manager = document->GetUndoManager();
  ASSERT_TRUE(manager->CanUndo());
  ASSERT_NE(manager->GetUndoStep(), nullptr);
  EXPECT_STREQ(manager->GetUndoStep()->GetLabel().GetText(), CDW_String(4001).GetText());
}

TEST_F(WorkspacePages, SelectingAPageRefreshesEvenWhenTheIndexIsOutOfRange) {
  AddPages("ABC");
  struct {
    // The pages are added once, so each case starts from the page the previous one left. After 2
    // and 0 the current page is A, and -1, 3 and 99 leave it there; 3 is the first index past the
    // end.
    int index;
    const char* current;
  } const cases[] = {{2, "C"}, {0, "A"}, {-1, "A"}, {3, "A"}, {99, "A"}};
  int refreshes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    window->SelectPage(c.index);
    EXPECT_EQ(CurrentName(), c.current);
    // The expected count rises in every round, including those whose index is refused.
    EXPECT_EQ(window->pageBarRefreshes, ++refreshes);
  }
}

TEST_F(WorkspacePages, ThePageMenuListsThePagesAndCarriesOutTheChoice) {
  AddPages("ABC");
  // A page's command is the first page command plus its index, so adding 2 picks the third page,
  // C.
  window->choice = window->kFirstPageCommand + 2;
  ASSERT_TRUE(window->OnCommand(FourCC("bPgm"), nullptr));
  EXPECT_EQ(window->shownItems,
            (std::vector<std::uint32_t>{FourCC("mPgn"), FourCC("mPgd"), 0, 6500, 6501, 6502}));
  EXPECT_EQ(CurrentName(), "C");
  // The page items are commands of the window as well, within the pages listed last.
  EXPECT_TRUE(window->OnCommand(6501, nullptr));
  EXPECT_EQ(CurrentName(), "B");
  // With three pages the commands run from 6500 to 6502, so 6503 is the first the window must
  // leave unhandled.
  EXPECT_FALSE(window->OnCommand(6503, nullptr));

  // Dismissed, or an item that is no longer listed: nothing happens.
  for (std::uint32_t dismissed : {0u, 6503u, 6599u}) {
    window->choice = dismissed;
    window->ShowPageMenu();
    EXPECT_EQ(CurrentName(), "B");
  }
  // Choosing the delete item leads to the same question as the command does, so a Yes is queued
  // first. B is current at this point, which leaves AC.
  window->choice = FourCC("mPgd");
  TestQueueModalHit(FourCC("ok  "));
  window->ShowPageMenu();
  EXPECT_EQ(PageNames(), "AC");
}

TEST_F(WorkspacePages, ThePageMenuButtonOpensThePageMenuAndKeepsToTheCanvasRightEdge) {
  CDW_KoltMenuButton& button = window->GetPageMenuButton();
  ASSERT_NE(button.GetControl(), nullptr);
  EXPECT_EQ(button.GetControlId(), FourCC("bPgm"));
  AddPages("ABC");
  window->choice = window->kFirstPageCommand + 1;
  ASSERT_TRUE(TestHitControlByID(window->GetWindow(), FourCC("bPgm")));
  // Two commands, one separator and three pages.
  EXPECT_EQ(window->shownItems.size(), 6u);
  EXPECT_EQ(CurrentName(), "B");

  TDW_Rect content, before, after, scroll;
  ASSERT_TRUE(window->GetSize(content));
  button.GetFrame(before);
  ASSERT_TRUE(window->SetSize(content.Width() + 120, content.Height()));
  // Called with the size just set, so that the layout has run before the frames are read.
  window->OnSize(content.Width() + 120, content.Height());
  button.GetFrame(after);
  window->GetMatScrollView().GetFrame(scroll);
  // The button keeps its distance from the right edge: 120 more in width shifts it by 120 and
  // leaves its top and width alone.
  EXPECT_EQ(after.left, before.left + 120);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.Width(), before.Width());
  EXPECT_LE(after.right, scroll.right);

  // Dragging the side bar's split bar left moves the button with the canvas's right edge.
  TDW_Rect dragged, narrowed;
  ASSERT_TRUE(window->ResizeSideBar(30));
  button.GetFrame(dragged);
  window->GetMatScrollView().GetFrame(narrowed);
  // The side bar takes its 30 from the canvas, so the button moves left by 30 from its place after
  // the resize.
  EXPECT_EQ(dragged.left, after.left - 30);
  EXPECT_EQ(dragged.Width(), after.Width());
  EXPECT_EQ(narrowed.right, scroll.right - 30);
}

TEST_F(WorkspacePages, RebuildingThePageMenuKeepsItsFixedItems) {
  CDW_Menu* menu = window->GetPageMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->GetMenuRef(), nullptr);
  // Taken before the first rebuild here, and relies on the menu holding no page items yet.
  const int fixed = menu->CountItems();
  AddPages("AB");
  window->RebuildPageMenu();
  // The second rebuild must replace the page items of the first; if it appended, the count would
  // be fixed + 4.
  window->RebuildPageMenu();
  EXPECT_EQ(menu->CountItems(), fixed + 2);
  EXPECT_EQ(window->GetPageListCount(), 2);
  document->DeletePageAt(0);
  window->RebuildPageMenu();
  EXPECT_EQ(menu->CountItems(), fixed + 1);
  // Commands follow the position in the list, not the page: B moves up to 6500 and 6501
  // disappears.
  EXPECT_EQ(menu->IndexOfCommand(6501), -1);
}

TEST_F(WorkspacePages, MovingAPageAnswersWhetherTheOrderChanged) {
  struct {
    // The target is an insertion place counted before the page is taken out: 0 to 2 puts A in
    // front of C, giving BAC, and 0 to 3 puts it last. A target outside the range is pulled to the
    // nearest end, so 9 acts as 3 and -2 as 0, while a source outside it is refused.
    int from, to;
    bool moved;
    const char* order;
  } const cases[] = {
      {0, 2, true, "BAC"},  {0, 3, true, "BCA"},   {2, 0, true, "CAB"},   {1, 1, false, "ABC"},
      {5, 0, false, "ABC"}, {0, 9, true, "BCA"},   {-3, 1, false, "ABC"}, {1, -2, true, "BAC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    AddPages("ABC");
    EXPECT_EQ(window->MovePage(c.from, c.to), c.moved);
    EXPECT_EQ(PageNames(), c.order);
  }
}

TEST_F(WorkspacePages, OpenDocumentsAreChosenAndReorderedInTheRegistry) {
  TDW_KoltWorkspace* entry = window->GetDocumentEntry();
  ASSERT_NE(entry, nullptr);
  auto* second = new TDW_KoltDocument();
  ASSERT_TRUE(entry->AddDocument(second));
  entry->SelectDocumentAt(0);
  TDW_KoltDocument* first = entry->DocumentAt(0);
  // Drops whatever the setup recorded, so that the modes below come from SelectDocument alone.
  window->newDocumentModes.clear();

  EXPECT_EQ(window->SelectDocument(2), nullptr);
  EXPECT_EQ(window->SelectDocument(-1), nullptr);
  EXPECT_EQ(window->GetDocument(), first);
  EXPECT_TRUE(window->newDocumentModes.empty());
  // The current one again brings nothing up to date.
  EXPECT_EQ(window->SelectDocument(0), first);
  EXPECT_TRUE(window->newDocumentModes.empty());
  EXPECT_EQ(window->SelectDocument(1), second);
  EXPECT_EQ(window->GetDocument(), second);
  // One entry after all the calls so far: only the real change of document brought the window up
  // to date.
  EXPECT_EQ(window->newDocumentModes, (std::vector<std::int32_t>{2}));

  // With two documents index 2 is past the last, so there is nothing to move and the order stays.
  EXPECT_EQ(window->MoveDocument(2, 2), 0);
  EXPECT_EQ(entry->DocumentAt(0), first);
  // Place 2 lies behind both documents, so the first one goes to the end.
  EXPECT_EQ(window->MoveDocument(0, 2), 1);
  EXPECT_EQ(entry->DocumentAt(0), second);
  EXPECT_EQ(entry->DocumentAt(1), first);
  // The selection follows the document and not its index: the second document stays current
  // although it moved from 1 to 0.
  EXPECT_EQ(window->GetDocument(), second);
}
