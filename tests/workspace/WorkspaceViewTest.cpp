// The mat, material, orientation, unit, snap and display commands of the real main window
// (offscreen): what each code changes in the settings, the document and the canvas, and the check
// marks its menus show.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/LanguageBundles.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltSnapLines.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/MacWindows.h"
#include "windowing/QtTestHooks.h"
#include "windowing/ScrollViews.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Packs a code from a table at run time, first character in the top byte: "mGrd" becomes
// 0x6D477264. The casts to an unsigned byte keep a negative char from spreading its sign over the
// other bytes.
std::uint32_t ViewCode(const char* code) {
  return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
         (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

// The menu wrapper counts from zero and the Menu Manager from one. A command without an item reads
// as unchecked.
bool Checked(CDW_Menu& menu, std::uint32_t code) {
  const int index = menu.IndexOfCommand(code);
  return index >= 0 && IsMenuItemChecked(menu.GetMenuRef(), MenuItemIndex(index + 1));
}

// As with the check mark, a command without an item reads as disabled, so the index is tested
// before the Menu Manager is asked.
bool Enabled(CDW_Menu& menu, std::uint32_t code) {
  const int index = menu.IndexOfCommand(code);
  return index >= 0 && IsMenuItemEnabled(menu.GetMenuRef(), MenuItemIndex(index + 1));
}

// The settings these commands change, put back after each test (the record is the process's).
struct ViewSettingsCopy {
  explicit ViewSettingsCopy(const TDW_AppSettings& s)
      : showRulers(s.showRulers), showGrid(s.showGrid), showMatCakeCircles(s.showMatCakeCircles),
        outlinesOnly(s.outlinesOnly), printOutlinesOnly(s.printOutlinesOnly), snapGrid(s.snapGrid),
        snapObj(s.snapObj), snapObjC(s.snapObjC), snapObjL(s.snapObjL), snapGuide(s.snapGuide) {}
  // Four of the snap switches are also kept as static state in the snap lines, so putting back the
  // record alone would let a test's values leak into the next one. The object snapping switch has
  // no setter here.
  void Restore(TDW_AppSettings& s) const {
    s.showRulers = showRulers;
    s.showGrid = showGrid;
    s.showMatCakeCircles = showMatCakeCircles;
    s.outlinesOnly = outlinesOnly;
    s.printOutlinesOnly = printOutlinesOnly;
    s.snapGrid = snapGrid;
    s.snapObj = snapObj;
    s.snapObjC = snapObjC;
    s.snapObjL = snapObjL;
    s.snapGuide = snapGuide;
    TDW_KoltSnapLines::SetSnapToGrid(snapGrid);
    TDW_KoltSnapLines::SetSnapToObjectCenters(snapObjC);
    TDW_KoltSnapLines::SetSnapToObjectLines(snapObjL);
    TDW_KoltSnapLines::SetSnapToGuides(snapGuide);
  }
  bool showRulers, showGrid, showMatCakeCircles, outlinesOnly, printOutlinesOnly;
  bool snapGrid, snapObj, snapObjC, snapObjL, snapGuide;
};

// Runs the real window with its menu bar, mat canvas and scroll view. Settings and snap lines are
// shared by the whole process, so the fixture copies the settings when it is constructed and
// writes them back in TearDown.
class WorkspaceView : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    window = std::make_unique<CDW_KoltWorkspaceDialog>();
    // Passes if the window gets created here or if it already has one, whatever the call itself
    // answers.
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    // The document may come with a page already; a new one is added only when it has none.
    if (document->GetCurrentPage() == nullptr) {
      ASSERT_TRUE(document->AddPage(new TDW_KoltPage(document)));
    }
    canvas = window->GetCanvas();
  }
  void TearDown() override {
    window.reset();
    // The settings are put back after the window is gone, so nothing the window does while closing
    // can overwrite them.
    saved.Restore(GetAppSettings());
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // A menu holding the items of the codes, for the canvas's context menus.
  static void FillMenu(CDW_Menu& menu, MenuID id, std::initializer_list<const char*> codes) {
    // The code serves as both command and item text. Items start out unchecked, and a test has the
    // window update the menu before reading it.
    ASSERT_TRUE(menu.Create(id, "Test"));
    for (const char* code : codes) menu.AppendItem(ViewCode(code), code, 0, 0, false, false);
  }

  // This initializer runs when the fixture is constructed, before SetUp builds a window, so it
  // holds the values from before the test.
  ViewSettingsCopy saved{GetAppSettings()};
  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
  TDW_KoltDocument* document = nullptr;
  CDW_KoltControlMatUI* canvas = nullptr;
};

// The pointer to member lets one loop read a different setting for each command; inFileMenu tells
// which menu carries the check mark.
struct ViewSwitchCase {
  const char* code;
  bool TDW_AppSettings::*setting;
  bool inFileMenu;
};

}  // namespace

TEST_F(WorkspaceView, DisplaySwitchesFlipTheirSettingAndCheckMark) {
  const ViewSwitchCase cases[] = {
      {"mGrd", &TDW_AppSettings::showGrid, false},
      {"mSrl", &TDW_AppSettings::showRulers, false},
      {"mScc", &TDW_AppSettings::showMatCakeCircles, false},
      {"mDou", &TDW_AppSettings::outlinesOnly, false},
      {"mPrO", &TDW_AppSettings::printOutlinesOnly, true},
  };
  TDW_AppSettings& settings = GetAppSettings();
  for (const ViewSwitchCase& c : cases) {
    SCOPED_TRACE(c.code);
    CDW_Menu& menu = c.inFileMenu ? window->FileMenu() : window->ViewMenu();
    ASSERT_GE(menu.IndexOfCommand(ViewCode(c.code)), 0);
    EXPECT_FALSE(CDW_KoltWorkspaceUI::IsAbsentCommand(ViewCode(c.code)));
    const bool before = settings.*c.setting;
    // The command is sent twice, to the opposite value and back, so both directions are checked
    // and the setting ends where it began, whatever that was.
    for (bool expected : {!before, before}) {
      ASSERT_TRUE(window->OnCommand(ViewCode(c.code), nullptr));
      EXPECT_EQ(settings.*c.setting, expected);
      EXPECT_EQ(Checked(menu, ViewCode(c.code)), expected);
    }
  }
}

TEST_F(WorkspaceView, RulersFollowTheirSwitchOnTheCanvas) {
  TDW_AppSettings& settings = GetAppSettings();
  // Two rounds show the canvas following the switch both on and off, without assuming which state
  // comes first.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(window->OnCommand(FourCC("mSrl"), nullptr));
    EXPECT_EQ(canvas->AreRulersVisible(), settings.showRulers);
  }
}

TEST_F(WorkspaceView, SnapSwitchesFlipTheSettingTheSnapLinesAndTheCheckMark) {
  struct {
    const char* code;
    bool TDW_AppSettings::*setting;
    // Reads the matching static switch of the snap lines. It is null for the object snapping
    // command, where only the setting and the check mark are compared.
    bool (*snapLines)();
  } const cases[] = {
      {"mVSg", &TDW_AppSettings::snapGrid, &TDW_KoltSnapLines::IsSnapToGrid},
      {"mVSb", &TDW_AppSettings::snapObj, nullptr},
      {"mVSc", &TDW_AppSettings::snapObjC, &TDW_KoltSnapLines::IsSnapToObjectCenters},
      {"mVSl", &TDW_AppSettings::snapObjL, &TDW_KoltSnapLines::IsSnapToObjectLines},
      {"mVSd", &TDW_AppSettings::snapGuide, &TDW_KoltSnapLines::IsSnapToGuides},
  };
  TDW_AppSettings& settings = GetAppSettings();
  CDW_Menu& snap = window->SnapMenu();
  ASSERT_NE(snap.GetMenuRef(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const bool before = settings.*c.setting;
    for (bool expected : {!before, before}) {
      ASSERT_TRUE(window->OnCommand(ViewCode(c.code), nullptr));
      EXPECT_EQ(settings.*c.setting, expected);
      EXPECT_EQ(Checked(snap, ViewCode(c.code)), expected);
      if (c.snapLines != nullptr) {
        EXPECT_EQ(c.snapLines(), expected);
      }
    }
  }
}

TEST_F(WorkspaceView, ObjectSnappingOffDisablesCentresAndLinesButKeepsTheirSettings) {
  TDW_AppSettings& settings = GetAppSettings();
  settings.snapObj = true;
  settings.snapObjC = true;
  settings.snapObjL = false;
  // The settings were written directly, without a command, so the menu has to be updated before
  // its items mean anything.
  window->UpdateSnapMenu();
  CDW_Menu& snap = window->SnapMenu();
  EXPECT_TRUE(Enabled(snap, FourCC("mVSc")));
  EXPECT_TRUE(Enabled(snap, FourCC("mVSl")));
  EXPECT_TRUE(Checked(snap, FourCC("mVSc")));
  EXPECT_FALSE(Checked(snap, FourCC("mVSl")));

  // Switching object snapping off greys out both dependent items but leaves their values: centres
  // stay on and checked, lines stay off. Switching it on again below therefore needs to restore
  // nothing but the enabled state.
  ASSERT_TRUE(window->OnCommand(FourCC("mVSb"), nullptr));
  EXPECT_FALSE(settings.snapObj);
  EXPECT_FALSE(Enabled(snap, FourCC("mVSc")));
  EXPECT_FALSE(Enabled(snap, FourCC("mVSl")));
  EXPECT_TRUE(settings.snapObjC);
  EXPECT_FALSE(settings.snapObjL);
  EXPECT_TRUE(Checked(snap, FourCC("mVSc")));

  ASSERT_TRUE(window->OnCommand(FourCC("mVSb"), nullptr));
  EXPECT_TRUE(Enabled(snap, FourCC("mVSc")));
  EXPECT_TRUE(Enabled(snap, FourCC("mVSl")));
}

TEST_F(WorkspaceView, UnitCommandsSetTheDocumentsUnitAndCheckOneItem) {
  struct {
    const char* code;
    std::int32_t unit;  // 0 inch, 1 millimetre, 2 centimetre
    // How many of the unit make an inch: 25.4 millimetres or 2.54 centimetres. The inch row comes
    // last, so it has to switch back from centimetres.
    double factor;
  } const cases[] = {{"mRu3", 1, 25.4}, {"mRu2", 2, 2.54}, {"mRu1", 0, 1.0}};
  CDW_Menu& units = window->UnitsMenu();
  ASSERT_NE(units.GetMenuRef(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_TRUE(window->OnCommand(ViewCode(c.code), nullptr));
    EXPECT_EQ(document->units, c.unit);
    EXPECT_DOUBLE_EQ(canvas->GetUnitFactor(), c.factor);
    // All three items are read after each command, so a check mark left on the previous unit would
    // fail.
    for (const char* item : {"mRu1", "mRu2", "mRu3"})
      EXPECT_EQ(Checked(units, ViewCode(item)), std::string(item) == c.code) << item;
  }
}

TEST_F(WorkspaceView, MatSizesBecomeTheDocumentsMatAndCheckTheirItem) {
  struct {
    const char* code;
    // Sizes are in thousandths of an inch, so 12000 is 12 inches. Part of an inch counts as a
    // whole one, 8270 giving 9 and 37795 giving 38, but a small excess does not: 18032 stays 18
    // and 12008 stays 12.
    std::int32_t width, height;
    // The item expected to carry the check mark. The last three sizes check the custom item,
    // "mSz5", instead of one of their own.
    const char* checked;
    int wholeAcross, wholeDown;  // the canvas's mat in whole inches, vertical orientation
  } const cases[] = {
      {"mSz3", 12000, 24000, "mSz3", 12, 24}, {"mSz2", 12000, 12000, "mSz2", 12, 12},
      {"mSz7", 8270, 11690, "mSz7", 9, 12},   {"mSz6", 11690, 16540, "mSz6", 12, 17},
      {"mSz4", 8500, 11000, "mSz4", 9, 11},   {"mSz8", 18032, 12008, "mSz5", 18, 12},
      {"mSzC", 37795, 24016, "mSz5", 38, 24}, {"mSz1", 6000, 12000, "mSz5", 6, 12},
  };
  // Vertical orientation is fixed first, because the expected whole inches across and down are
  // given for it.
  document->orientation = 1;
  CDW_Menu& mats = window->MatSizeMenu();
  ASSERT_NE(mats.GetMenuRef(), nullptr);
  // This edition leaves the first and the fourth preset out of the menu; their commands stay.
  EXPECT_EQ(mats.IndexOfCommand(FourCC("mSz1")), -1);
  // The custom size item closes the menu.
  EXPECT_EQ(mats.IndexOfCommand(FourCC("mSz5")), mats.CountItems() - 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_TRUE(window->OnCommand(ViewCode(c.code), nullptr));
    EXPECT_EQ(document->matWidth, c.width);
    EXPECT_EQ(document->matHeight, c.height);
    // The material follows a new mat.
    EXPECT_EQ(document->materialWidth, c.width);
    EXPECT_EQ(document->materialHeight, c.height);
    EXPECT_EQ(canvas->GetWholeMatWidth(), c.wholeAcross);
    EXPECT_EQ(canvas->GetWholeMatHeight(), c.wholeDown);
    // Walks the entire menu, so the expected item must be checked and all others must not. The
    // command is reset to 0 for each item, so no item is judged by its neighbour's code.
    for (int i = 0; i < mats.CountItems(); ++i) {
      MenuCommand command = 0;
      GetMenuItemCommandID(mats.GetMenuRef(), MenuItemIndex(i + 1), &command);
      EXPECT_EQ(IsMenuItemChecked(mats.GetMenuRef(), MenuItemIndex(i + 1)), command == ViewCode(c.checked)) << i;
    }
  }
}

TEST_F(WorkspaceView, ASizeTheDocumentRefusesChangesNothing) {
  ASSERT_TRUE(window->OnCommand(FourCC("mSz3"), nullptr));
  const int across = canvas->GetWholeMatWidth(), down = canvas->GetWholeMatHeight();
  // One side too small, one too large and one negative. Each is refused as a pair: the valid 12000
  // beside it is not taken over either, and the mat stays 12 by 24 inches.
  for (auto size : {std::pair{500, 12000}, std::pair{12000, 80000}, std::pair{-12000, 12000}}) {
    window->SelectCustomMat(size.first, size.second);
    EXPECT_EQ(document->matWidth, 12000);
    EXPECT_EQ(document->matHeight, 24000);
    EXPECT_EQ(canvas->GetWholeMatWidth(), across);
    EXPECT_EQ(canvas->GetWholeMatHeight(), down);
  }
  // The custom size item opens its window; cancelled, the mat stays. The custom range is empty.
  TestQueueModalAnswer([](WindowRef w) { TestHitControlByID(w, FourCC("not!")); });
  ASSERT_TRUE(window->OnCommand(FourCC("mSz5"), nullptr));
  // No answer left in the queue means the window did open and took the cancel.
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(document->matHeight, 24000);
  EXPECT_FALSE(window->OnCommand(window->kFirstCustomMatCommand, nullptr));
}

TEST_F(WorkspaceView, MaterialPresetsAreLoweredToTheMatAndChecked) {
  struct {
    const char* code;
    // On the 12 by 12 inch mat chosen below, the 24 by 12 preset is lowered to 12000 by 12000.
    // That is the size of "mPz1", so the check mark goes there and not to "mPz6", the item that
    // was chosen.
    std::int32_t first, second;  // first along the mat's height, second along its width
    const char* checked;
  } const cases[] = {
      {"mPz2", 11000, 8500, "mPz2"}, {"mPz5", 11690, 8270, "mPz5"}, {"mPz3", 8000, 8000, "mPz3"},
      {"mPz6", 12000, 12000, "mPz1"},  // 24 x 12 on a 12 x 12 mat
      {"mPz4", 6000, 6000, "mPz4"},
  };
  ASSERT_TRUE(window->OnCommand(FourCC("mSz2"), nullptr));
  // The window fills in the state of whatever menu it is handed, so a menu built here stands for
  // the canvas's context menu.
  CDW_Menu material;
  FillMenu(material, 1290, {"mPz1", "mPz2", "mPz3", "mPz4", "mPz5", "mPz6", "mPz7"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_TRUE(window->OnCommand(ViewCode(c.code), nullptr));
    EXPECT_EQ(document->materialHeight, c.first);
    EXPECT_EQ(document->materialWidth, c.second);
    window->UpdateMaterialSizeMenu(material);
    for (const char* item : {"mPz1", "mPz2", "mPz3", "mPz4", "mPz5", "mPz6", "mPz7"})
      EXPECT_EQ(Checked(material, ViewCode(item)), std::string(item) == c.checked) << item;
  }
  // A material no preset names checks the custom item; the custom item's window, cancelled,
  // changes nothing.
  ASSERT_TRUE(document->SetMaterialSize(9000, 7000));
  // The size was set on the document directly, so the menu is updated by hand once more.
  window->UpdateMaterialSizeMenu(material);
  EXPECT_TRUE(Checked(material, FourCC("mPz7")));
  TestQueueModalHit(FourCC("not!"));
  ASSERT_TRUE(window->OnCommand(FourCC("mPz7"), nullptr));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  // SetMaterialSize takes the width first, so 9000 is the width that has to survive the cancelled
  // window.
  EXPECT_EQ(document->materialWidth, 9000);
}

TEST_F(WorkspaceView, TurningTheMatAsksOnlyWhenThePageHoldsObjects) {
  document->orientation = 1;
  // An empty page: no question.
  ASSERT_TRUE(window->OnCommand(FourCC("mMoH"), nullptr));
  EXPECT_EQ(document->orientation, 0);
  EXPECT_TRUE(Checked(window->OrientationMenu(), FourCC("mMoH")));
  EXPECT_FALSE(Checked(window->OrientationMenu(), FourCC("mMoV")));
  EXPECT_TRUE(canvas->IsLandscape());
  // The same orientation again asks nothing either, objects or not.
  TDW_KoltPage* page = document->GetCurrentPage();
  // The sides differ, 96 by 192, so a turned shape can be told from an unturned one by its size
  // alone.
  CDW_KoltObject* shape = kolt::test::MakeRectShape(0, 0, 96, 192);
  ASSERT_TRUE(page->AddObject(shape, 0, nullptr));
  ASSERT_TRUE(window->OnCommand(FourCC("mMoH"), nullptr));
  EXPECT_EQ(document->orientation, 0);

  struct {
    const char* name;
    // The button the queued answer presses. The first row turns the mat from 0 to 1 and leaves the
    // shape alone; the second turns it back to 0 and swaps the shape's sides.
    OSType button;
    std::int32_t orientation;
    bool turned;
  } const cases[] = {
      {"no turns only the mat", FourCC("not!"), 1, false},
      {"yes turns the objects too", FourCC("ok  "), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double w0 = 0, h0 = 0;
    shape->GetSize(w0, h0);
    // The answer has to be queued before the command, because the question is asked and answered
    // while OnCommand runs.
    TestQueueModalHit(c.button);
    // Picks the orientation the document does not have, since asking for the current one would
    // raise no question and leave the answer in the queue.
    ASSERT_TRUE(window->OnCommand(ViewCode(document->orientation == 0 ? "mMoV" : "mMoH"), nullptr));
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    EXPECT_EQ(document->orientation, c.orientation);
    EXPECT_EQ(canvas->IsLandscape(), c.orientation == 0);
    double w1 = 0, h1 = 0;
    shape->GetSize(w1, h1);
    EXPECT_NEAR(w1, c.turned ? h0 : w0, 1e-6);
    EXPECT_NEAR(h1, c.turned ? w0 : h0, 1e-6);
  }
  // Any other answer leaves everything as it was.
  const std::int32_t before = document->orientation;
  // Hands the answer over directly, without showing the question; 1 - before is the other
  // orientation, so a turn would be noticed.
  window->AnswerOrientationQuestion(kAlertResultCancel, 1 - before);
  EXPECT_EQ(document->orientation, before);
}

TEST_F(WorkspaceView, TheCanvasSitsInItsScrollViewAndFillsWhatItShows) {
  ASSERT_NE(window->GetMatScrollView().GetControl(), nullptr);
  EXPECT_EQ(HIScrollViewGetScrollable(window->GetMatScrollView().GetControl()), canvas->GetControl());
  // The window is shown and its waiting events are handled first, so that the sizes read below are
  // those of the canvas as laid out.
  ShowWindow(window->GetWindow());
  RunCurrentEventLoop(0);
  Rect view;
  canvas->GetBounds(&view);
  EXPECT_EQ(canvas->GetViewWidth(), view.right - view.left);
  EXPECT_EQ(canvas->GetViewHeight(), view.bottom - view.top);
  EXPECT_EQ(canvas->Layer(CDW_KoltControlMatUI::kDisplayLayer).GetWidth(), view.right - view.left);
  // The scroll view asks the canvas for its extent.
  int w = 0, h = 0, cw = 0, ch = 0;
  window->GetMatScrollView().GetScrollOffset(w, h);
  canvas->GetScrollOffset(cw, ch);
  // An offset above zero shows that the view really is scrolled; two untouched zeros would also
  // have matched each other.
  EXPECT_GT(w, 0);
  EXPECT_EQ(w, cw);
  EXPECT_EQ(h, ch);
}
