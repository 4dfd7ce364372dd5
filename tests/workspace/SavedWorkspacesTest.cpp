// Saved workspaces on the real window (offscreen): saving the arrangement under a name, renaming
// and deleting in the manage window, applying a saved one, and the round trip of the layouts with
// the side bar's groups through the preferences file, hostile stored values included.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/CDW_PreferencesStore.h"
#include "base/CDW_String.h"
#include "framework/TDW_AppSettings.h"
#include "draw/TDW_Rect.h"
#include "framework/TDW_WorkspaceLayout.h"
#include "library/ui/CDW_KoltMyLibraryDialog.h"
#include "platform/Preferences.h"
#include "properties/CDW_KoltPropSideBarUI.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/QtTestHooks.h"
#include "workspace/commands/WorkspaceDialogs.h"

namespace {

using SavedEntry = CDW_KoltPropSideBarUI_Entry;
// The store helpers and the test with hand-written values open this domain directly, so it has to
// be the one TDW_AppSettings loads from and saves to. With another domain, the keys checked here
// would not be those the settings wrote.
constexpr const char* kSavedDomain = "com.tarnwelde.koltbeam";

// Packs the first four characters into one code, the first in the highest byte, and fills a short
// text with spaces: "ok" gives 0x6F6B2020, the same as "ok  ". Characters after the fourth are
// ignored. The cast to unsigned char keeps a character above 127 from being sign-extended over the
// bytes already packed.
std::uint32_t SavedCode(const std::string& text) {
  std::uint32_t code = 0;
  for (std::size_t i = 0; i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
  return code;
}

// A case-sensitive substring search, so "STUDIO" is not found in a text that holds "Studio". An
// empty part is found in any text, which proves nothing; an empty list gives false.
bool SavedTextsHold(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& text : texts)
    if (text.find(part) != std::string::npos) return true;
  return false;
}

// Joins the names in index order, each followed by a semicolon, so that one comparison checks
// count, order and spelling together: Alpha and Beta give "Alpha;Beta;", no layouts give an empty
// string.
std::string SavedNames(const TDW_AppSettings& settings) {
  std::string out;
  for (int i = 0; i < settings.GetWorkspaceLayoutCount(); ++i) out += settings.GetWorkspaceLayout(i)->name.ToStdString() + ";";
  return out;
}

// The layout is made on the heap and handed to AddOrReplaceWorkspaceLayout by the tests, which
// never delete it themselves. Fields other than the name and mainX keep what the constructor gave
// them until a test sets them.
TDW_WorkspaceLayout* SavedLayout(const char* name, std::int32_t mainX) {
  auto* layout = new TDW_WorkspaceLayout;
  layout->name.SetText(name);
  layout->mainX = mainX;
  return layout;
}

// Removing a layout can also change currentWorkspace, so callers set that number after this call,
// not before. The stored keys are not touched until the settings are saved.
void SavedClearLayouts(TDW_AppSettings& settings) {
  while (settings.GetWorkspaceLayoutCount() > 0) settings.RemoveWorkspaceLayout(settings.GetWorkspaceLayout(0));
}

// Numbers used throughout: currentWorkspace is 0 for the basic workspace, 1 for the advanced one
// and 100 plus the index for a saved layout, whose menu command is 6000 plus the same index. The
// third saved layout is therefore 102 and command 6002. The application settings are shared by the
// tests, so they are emptied before and after each one.
class SavedWorkspaces : public kolt::test::MainWindowPageTest {
 protected:
  SavedWorkspaces() : MainWindowPageTest(true) {}
  void SetUp() override {
    MainWindowPageTest::SetUp();
    kolt::platform::ResetPreferencesCache();
    SavedClearLayouts(GetAppSettings());
    // Set after the layouts are cleared, because each removal may renumber the current workspace.
    // Starting at 1 lets a test see whether an action moved the number to 100 or above.
    GetAppSettings().currentWorkspace = 1;
    strip = window->GetPropSideBar();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(window->HasStarted());
  }
  // Runs even when an assertion in SetUp failed, so it uses the settings and not the side bar
  // pointer. The preferences cache is reset last, after the base class has taken the window down.
  void TearDown() override {
    SavedClearLayouts(GetAppSettings());
    GetAppSettings().currentWorkspace = 1;
    MainWindowPageTest::TearDown();
    kolt::platform::ResetPreferencesCache();
  }

  // 'mWks' with the name typed into the save window, then OK; the script first queues the
  // answers of the alerts that OK brings. A window still open after OK is cancelled.
  void SaveAs(const std::string& name, const std::function<void(WindowRef)>& script = {}) {
    // Queued before the command is sent, because the save window is modal and OnCommand does not
    // return until it is closed. The name and the script are captured by value for that later run.
    TestQueueModalAnswer([name, script](WindowRef w) {
      CDW_ControlEditBox box;
      ASSERT_TRUE(box.AttachByControlId(FourCC("eNam"), &w, CDW_KoltSaveWorkspaceDialog::kDialogId));
      EXPECT_EQ(box.GetWholeText(), CDW_String(1152).GetText());
      box.SetText(name.c_str(), false);
      if (script) script(w);
      TestHitControlByID(w, FourCC("ok  "));
      // A refused name or a declined replacement can leave the window open; without this Cancel
      // the modal run started by OnCommand would not end.
      if (IsWindowVisible(w)) TestHitControlByID(w, FourCC("not!"));
    });
    ASSERT_TRUE(window->OnCommand(FourCC("mWks"), nullptr));
    // An answer left in the queue means an alert the script expected never came up; it would
    // otherwise be taken by the next modal window.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
  }
  // The next alert: its texts kept, answered with the button.
  static void AnswerAlert(std::vector<std::string>* texts, const char* button) {
    // The button code is copied because the answer runs after this function has returned. The
    // texts pointer is kept as it is, so the caller's vector must outlive the alert; null means
    // the texts are not wanted.
    const std::string code(button);
    TestQueueModalAnswer([texts, code](WindowRef w) {
      // The texts are read while the alert is still up, before the button that ends it is hit.
      if (texts != nullptr) *texts = TestWindowTexts(w);
      TestHitControlByID(w, SavedCode(code));
    });
  }
  // Collects the commands of the saved layouts in menu order and skips the menu's other items by
  // their range. Comparing the result with {6000, 6001} checks both how many layouts are listed
  // and that their numbers have no gap.
  std::vector<std::uint32_t> WorkspaceItems() {
    std::vector<std::uint32_t> out;
    CDW_Menu& menu = window->WorkspaceMenu();
    for (int i = 0; i < menu.CountItems(); ++i) {
      // Reset for each item, so an item without a command counts as 0 and falls outside the range
      // instead of repeating the one before it.
      MenuCommand command = 0;
      // Menu items are counted from 1 while the loop counts from 0.
      GetMenuItemCommandID(menu.GetMenuRef(), MenuItemIndex(i + 1), &command);
      if (command >= CDW_KoltWorkspaceUI::kFirstWorkspaceCommand && command < CDW_KoltWorkspaceUI::kFirstPageCommand)
        out.push_back(command);
    }
    return out;
  }
  // Gives the ids of the side bar's groups, not their positions. They are read by saving the side
  // bar into a scratch layout, so neither the settings nor the current workspace change.
  std::vector<std::int32_t> GroupTops() {
    TDW_WorkspaceLayout layout;
    window->SaveSideBarLayout(&layout);
    return layout.sectionIds;
  }
  // Opens the store afresh for each question, so the answer comes from the preferences and not
  // from the layouts in memory. A failed open is reported with EXPECT, since a fatal assertion
  // cannot be used in a function that returns a value.
  static bool StoredHas(const char* key) {
    CDW_PreferencesStore store;
    EXPECT_TRUE(store.Open(kSavedDomain, CDW_PreferencesStore::kScopeCurrentUser));
    return store.Has(key);
  }
  static std::string StoredText(const char* key) {
    CDW_PreferencesStore store;
    EXPECT_TRUE(store.Open(kSavedDomain, CDW_PreferencesStore::kScopeCurrentUser));
    CDW_String text;
    return store.GetString(key, text) ? text.ToStdString() : "<none>";
  }

  // Belongs to the window and is fetched anew in SetUp for each test.
  CDW_KoltPropSideBarUI* strip = nullptr;
};

}  // namespace

// Goes through four steps that build on each other: save three arrangements by the menu command,
// write them to the preferences, read them into a second settings object, then apply each one to
// the window.
TEST_F(SavedWorkspaces, SavedArrangementsRoundTripThroughThePreferencesAndApplyAgain) {
  struct Case {
    const char* name;
    std::int32_t units, orientation;
    std::vector<std::int32_t> groups;
    bool libraryShown;
  };
  // The cases differ in unit, orientation, groups and library state, so a value taken from a
  // neighbouring layout shows up. The last name has letters outside ASCII and percent signs, which
  // must come back as plain text and not be taken for a format.
  const std::vector<Case> cases = {
      {"Cutting", 0, 1, {SavedEntry::kDocument}, false},
      {"Engraving in mm", 1, 0, {SavedEntry::kDocument, SavedEntry::kStyle, SavedEntry::kLayers}, true},
      {"Ünïcode – %s%n", 2, 1, {SavedEntry::kDocument, SavedEntry::kLayers}, false},
  };
  TDW_AppSettings& settings = GetAppSettings();
  // The size is given in thousandths of an inch and saved in hundredths with the sides exchanged:
  // 12000 by 24000 is later read as matWidth 2400 and matHeight 1200.
  ASSERT_TRUE(document->SetMatSizeThousandths(12000, 24000));
  // The menu commands reach the main window also while the library window is in front.
  kolt::test::ApplicationCommandRouting routing(window.get());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    document->SetMatUnits(c.units);
    document->SetMatOrientation(c.orientation, false);
    TDW_WorkspaceLayout split;
    split.sectionIds = c.groups;
    // Ids and heights are parallel lists, so each group needs its height at the same index.
    for (std::size_t j = 0; j < c.groups.size(); ++j) split.sectionHeights.push_back(150);
    window->RestoreSideBarLayout(&split);
    ASSERT_EQ(GroupTops(), c.groups);
    // Window > Library where the case asks for the other state; the first case saves a library
    // never made.
    const bool shown = window->GetLibraryWindow() != nullptr && window->GetLibraryWindow()->IsVisible();
    // The command toggles the library, so it is sent only when the state has to change. Over the
    // three cases the library is unmade, then made and shown, then hidden.
    if (shown != c.libraryShown) {
      ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));
    }
    // Once made in the second case, the library window stays in existence when the third case
    // hides it.
    ASSERT_EQ(window->GetLibraryWindow() != nullptr, i > 0);
    SaveAs(c.name);
    ASSERT_EQ(settings.GetWorkspaceLayoutCount(), int(i) + 1);
    // Saving under a new name makes that layout the current one: the first save gives 100, the
    // third 102.
    EXPECT_EQ(settings.currentWorkspace, 100 + int(i));
    EXPECT_TRUE(settings.GetWorkspaceLayout(int(i))->modified);
  }
  std::vector<std::uint32_t> expectedItems;
  for (std::size_t i = 0; i < cases.size(); ++i) expectedItems.push_back(6000 + std::uint32_t(i));
  EXPECT_EQ(WorkspaceItems(), expectedItems);

  // Writing clears each layout's modified mark, which saving the arrangement had set in memory
  // only.
  ASSERT_TRUE(settings.Save());
  EXPECT_FALSE(settings.GetWorkspaceLayout(0)->modified);
  // A separate object, so that what is compared below can have come only from the preferences and
  // not from the layouts still held in memory.
  TDW_AppSettings reread;
  ASSERT_TRUE(reread.Load());
  ASSERT_EQ(reread.GetWorkspaceLayoutCount(), int(cases.size()));
  EXPECT_EQ(reread.currentWorkspace, 100 + int(cases.size()) - 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Values the case chose are compared with the case; frames, mat sizes and heights, which the
    // window supplied, are compared with the layout in memory.
    const TDW_WorkspaceLayout* saved = settings.GetWorkspaceLayout(int(i));
    const TDW_WorkspaceLayout* read = reread.GetWorkspaceLayout(int(i));
    EXPECT_STREQ(read->name.GetText(), c.name);
    EXPECT_EQ(read->matUnits, c.units);
    EXPECT_EQ(read->matOrientation, c.orientation);
    EXPECT_EQ(read->matWidth, saved->matWidth);
    EXPECT_EQ(read->matHeight, saved->matHeight);
    EXPECT_EQ(read->sectionIds, c.groups);
    EXPECT_EQ(read->sectionHeights.size(), c.groups.size());
    EXPECT_EQ(read->sectionHeights, saved->sectionHeights);
    EXPECT_EQ(read->shapesVisible, saved->shapesVisible);
    EXPECT_EQ(read->mainX, saved->mainX);
    EXPECT_EQ(read->mainWidth, saved->mainWidth);
    EXPECT_EQ(read->mainMaximised, saved->mainMaximised);
  }
  // The mat values are the document's size in hundredths of an inch, height first.
  EXPECT_EQ(reread.GetWorkspaceLayout(0)->matWidth, 2400);
  EXPECT_EQ(reread.GetWorkspaceLayout(0)->matHeight, 1200);

  // Applying one brings its groups back and leaves the document's unit and orientation alone.
  document->SetMatUnits(2);
  // Unit 2 with orientation 0 matches none of the saved pairs (0, 1), (1, 0) and (2, 1), so
  // applying any of them would show if it carried over its unit or orientation.
  document->SetMatOrientation(0, false);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // The reset makes sure the groups found after the command come from the layout applied and not
    // from the one before it.
    strip->ResetLayout();
    ASSERT_TRUE(window->OnCommand(6000 + std::uint32_t(i), nullptr));
    EXPECT_EQ(settings.currentWorkspace, 100 + int(i));
    EXPECT_EQ(GroupTops(), cases[i].groups);
    EXPECT_EQ(document->units, 2);
    EXPECT_EQ(document->orientation, 0);
  }
  // Index 3 has no layout. Command 6003 may be handled or not, but it must not be taken as
  // workspace 103.
  EXPECT_FALSE(window->OnCommand(6000 + std::uint32_t(cases.size()), nullptr) &&
               settings.currentWorkspace == 100 + int(cases.size()));
}

TEST_F(SavedWorkspaces, ALibraryWindowNotYetMadeIsSavedHiddenWhereItWouldStand) {
  TDW_AppSettings& settings = GetAppSettings();
  kolt::test::ApplicationCommandRouting routing(window.get());
  // Puts the library's frame and visibility in the same order as frameOf, so both compare as one
  // list. An index without a layout gives an empty list, which fails the comparison instead of
  // reading through null.
  const auto stored = [&](int index) {
    const TDW_WorkspaceLayout* layout = settings.GetWorkspaceLayout(index);
    return layout != nullptr ? std::vector<std::int32_t>{layout->shapesX, layout->shapesY, layout->shapesWidth,
                                                         layout->shapesHeight, layout->shapesVisible}
                             : std::vector<std::int32_t>{};
  };
  const auto frameOf = [](CDW_KoltMyLibraryDialog& library, bool visible) {
    TDW_Rect frame;
    EXPECT_TRUE(library.GetStructureBounds(frame));
    return std::vector<std::int32_t>{frame.left, frame.top, frame.Width(), frame.Height(), visible};
  };
  ASSERT_EQ(window->GetLibraryWindow(), nullptr);

  // Saved before anything asked for it: hidden, where the interface file puts a library window
  // made and never shown.
  SaveAs("Never shown");
  EXPECT_EQ(window->GetLibraryWindow(), nullptr) << "saving made the library window";
  {
    // A second library window, made and never shown, supplies the expected frame. It lives only in
    // this block, so it is gone before the steps that follow, and the main window still has no
    // library of its own.
    CDW_KoltMyLibraryDialog madeAtStart(window->GetLibraryHost());
    ASSERT_TRUE(madeAtStart.Create());
    EXPECT_EQ(stored(0), frameOf(madeAtStart, false));
  }
  // The numbers are checked as well, because the comparison above would also hold if both frames
  // had moved together.
  EXPECT_EQ(stored(0)[0], 100);
  EXPECT_EQ(stored(0)[1], 100);
  EXPECT_EQ(stored(0)[2], 900);
  EXPECT_GE(stored(0)[3], 600);

  // A layout with the library hidden, chosen from Window > Workspace, leaves it unmade; saved
  // again, it stands where that layout put it.
  auto* hidden = SavedLayout("Hidden beside", 10);
  hidden->shapesX = 40;
  hidden->shapesY = 60;
  hidden->shapesWidth = 520;
  hidden->shapesHeight = 380;
  hidden->shapesVisible = false;
  ASSERT_TRUE(settings.AddOrReplaceWorkspaceLayout(hidden));
  // The layout went straight into the settings, so the submenu has to be rebuilt before its item
  // can be chosen. It is the second layout, hence the first workspace command plus 1.
  window->UpdateWorkspaceMenu();
  ASSERT_TRUE(TestChooseMenuCommand(CDW_KoltWorkspaceUI::kFirstWorkspaceCommand + 1));
  EXPECT_EQ(window->GetLibraryWindow(), nullptr) << "a hidden library was made";
  SaveAs("Saved hidden");
  // Index 2, after "Never shown" and "Hidden beside". The extra parentheses keep the macro from
  // splitting the braced list at its commas.
  EXPECT_EQ(stored(2), (std::vector<std::int32_t>{40, 60, 520, 380, 0}));
  // Made now, it takes that frame.
  CDW_KoltMyLibraryDialog* library = window->MakeLibraryWindow();
  ASSERT_NE(library, nullptr);
  // The frame of the applied layout was kept while no window existed and is used when the window
  // is made; it is made hidden, as the layout says.
  EXPECT_EQ(frameOf(*library, false), (std::vector<std::int32_t>{40, 60, 520, 380, 0}));
}

TEST_F(SavedWorkspaces, ALayoutWithTheLibraryShownMakesItAndAMovedLibraryIsSavedWhereItStands) {
  TDW_AppSettings& settings = GetAppSettings();
  kolt::test::ApplicationCommandRouting routing(window.get());
  auto* shown = SavedLayout("Library open", 10);
  shown->shapesX = 300;
  shown->shapesY = 200;
  shown->shapesWidth = 640;
  shown->shapesHeight = 420;
  shown->shapesVisible = true;
  ASSERT_TRUE(settings.AddOrReplaceWorkspaceLayout(shown));
  window->UpdateWorkspaceMenu();
  ASSERT_EQ(window->GetLibraryWindow(), nullptr);
  // Unlike a layout with the library hidden, this one has to make the window, since there is none
  // yet to place and show.
  ASSERT_TRUE(TestChooseMenuCommand(CDW_KoltWorkspaceUI::kFirstWorkspaceCommand));
  CDW_KoltMyLibraryDialog* library = window->GetLibraryWindow();
  ASSERT_NE(library, nullptr) << "the layout's library was not made";
  EXPECT_TRUE(library->IsVisible());
  TDW_Rect frame;
  ASSERT_TRUE(library->GetStructureBounds(frame));
  EXPECT_EQ(frame.left, 300);
  EXPECT_EQ(frame.top, 200);

  // Moved and saved: where it stands now, shown; hidden through Window > Library and saved: the
  // same frame, hidden.
  library->Move(120, 90);
  ASSERT_TRUE(library->GetStructureBounds(frame));
  // The expected frame is read back from the window after the move, so the test asks that the save
  // matches where the library really stands.
  const std::vector<std::int32_t> moved{frame.left, frame.top, frame.Width(), frame.Height()};
  SaveAs("Moved");
  const TDW_WorkspaceLayout* saved = settings.GetWorkspaceLayout(1);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ((std::vector<std::int32_t>{saved->shapesX, saved->shapesY, saved->shapesWidth, saved->shapesHeight}), moved);
  EXPECT_TRUE(saved->shapesVisible);
  // The library is visible here, so the same command that opens it now hides it.
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));
  ASSERT_FALSE(library->IsVisible());
  SaveAs("Moved and hidden");
  // Fetched again because the second save added a new layout at index 2 and left "Moved" at index
  // 1.
  saved = settings.GetWorkspaceLayout(2);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ((std::vector<std::int32_t>{saved->shapesX, saved->shapesY, saved->shapesWidth, saved->shapesHeight}), moved);
  EXPECT_FALSE(saved->shapesVisible);
}

TEST_F(SavedWorkspaces, ANameTakenInAnyCaseIsReplacedOnlyAfterYesAndKeepsTheCurrentNumber) {
  TDW_AppSettings& settings = GetAppSettings();
  document->SetMatUnits(0);
  SaveAs("Studio");
  ASSERT_EQ(SavedNames(settings), "Studio;");
  // A save under a new name would move this number to 100 or above. Put back to 1, it shows that
  // replacing a layout leaves the current workspace as it was.
  settings.currentWorkspace = 1;
  // The unit serves as the marker: 0 in the stored layout means the old one is still there, 2
  // means it was replaced.
  document->SetMatUnits(2);

  std::vector<std::string> question;
  SaveAs("STUDIO", [&](WindowRef) { AnswerAlert(&question, "not!"); });
  EXPECT_EQ(settings.GetWorkspaceLayoutCount(), 1);
  EXPECT_TRUE(SavedTextsHold(question, "STUDIO"));
  EXPECT_EQ(settings.GetWorkspaceLayout(0)->matUnits, 0);

  SaveAs("STUDIO", [&](WindowRef) { AnswerAlert(nullptr, "ok  "); });
  ASSERT_EQ(settings.GetWorkspaceLayoutCount(), 1);
  EXPECT_EQ(settings.GetWorkspaceLayout(0)->matUnits, 2);
  EXPECT_EQ(settings.currentWorkspace, 1);
  // The replaced layout keeps its place, so the menu still has one item and no second command
  // 6001.
  EXPECT_EQ(WorkspaceItems(), std::vector<std::uint32_t>{6000});
}

TEST_F(SavedWorkspaces, EmptyOverlongAndTakenNamesAreRefusedWithTheirTexts) {
  TDW_AppSettings& settings = GetAppSettings();
  settings.AddOrReplaceWorkspaceLayout(SavedLayout("Alpha", 10));
  settings.AddOrReplaceWorkspaceLayout(SavedLayout("Beta", 20));
  struct Case {
    const char* what;
    std::string name;
    int textId;
  };
  // 256 characters is one more than the longest name accepted; 255 goes in further down.
  const std::vector<Case> cases = {
      {"empty", "", kolt_workspaces::kNoNameText},
      {"overlong", std::string(256, 'w'), kolt_workspaces::kNameTooLongText},
  };
  for (const Case& c : cases) {
    std::vector<std::string> alert;
    SaveAs(c.name, [&](WindowRef) { AnswerAlert(&alert, "ok  "); });
    EXPECT_TRUE(SavedTextsHold(alert, CDW_String(kolt_workspaces::kAlertTitleText).GetText())) << c.what;
    EXPECT_FALSE(alert.empty()) << c.what;
    EXPECT_EQ(SavedNames(settings), "Alpha;Beta;") << c.what;
  }
  // Exactly the longest name is taken.
  SaveAs(std::string(255, 'w'));
  EXPECT_EQ(settings.GetWorkspaceLayoutCount(), 3);

  // Renaming: its own name in any case, another one's, empty and overlong names are refused.
  TDW_WorkspaceLayout* beta = settings.GetWorkspaceLayout(1);
  // "bETA" is the layout's own name in another case and "alpha" is its neighbour's; the last two
  // are empty and longer than 255 characters.
  for (const std::string& refused : {std::string("bETA"), std::string("alpha"), std::string(), std::string(300, 'x')}) {
    CDW_KoltRenameWorkspaceDialog rename(window.get(), beta);
    std::vector<std::string> alert;
    TestQueueModalAnswer([&](WindowRef w) {
      CDW_ControlEditBox box;
      ASSERT_TRUE(box.AttachByControlId(FourCC("eNam"), &w, CDW_KoltRenameWorkspaceDialog::kDialogId));
      EXPECT_EQ(box.GetWholeText(), "Beta");
      box.SetText(refused.c_str(), false);
      AnswerAlert(&alert, "ok  ");
      TestHitControlByID(w, FourCC("ok  "));
      // A refusal leaves the rename window open for another try, so Cancel is needed to end it and
      // gives the cancel result checked below.
      EXPECT_TRUE(IsWindowVisible(w));
      TestHitControlByID(w, FourCC("not!"));
    });
    EXPECT_EQ(rename.DoModal(GetMainNibRef(), CDW_KoltRenameWorkspaceDialog::kNibName, window->GetWindow(),
                             CDW_KoltRenameWorkspaceDialog::kDialogId),
              kDialogResultCancel);
    EXPECT_FALSE(alert.empty()) << refused;
    // The alert has to quote a name that is taken. The empty name is left out because it would be
    // found in any text, and the overlong one is judged by its alert alone.
    if (!refused.empty() && refused.size() < 100) {
      EXPECT_TRUE(SavedTextsHold(alert, refused)) << refused;
    }
  }
  EXPECT_STREQ(beta->name.GetText(), "Beta");
}

TEST_F(SavedWorkspaces, TheManageWindowRenamesAndDeletesOnlyOnTheFirstButton) {
  TDW_AppSettings& settings = GetAppSettings();
  for (const char* name : {"Alpha", "Beta", "Gamma"}) settings.AddOrReplaceWorkspaceLayout(SavedLayout(name, 1));
  // Each layout added becomes the current one, so after three it is Gamma, index 2.
  ASSERT_EQ(settings.currentWorkspace, 102);
  window->UpdateWorkspaceMenu();

  CDW_KoltManageWorkspaceDialog dialog(window.get());
  // All of this runs inside DoModal further down, once the window and its controls exist. The
  // rename and delete steps queue further answers from within it.
  TestQueueModalAnswer([&](WindowRef w) {
    CDW_ControlListView& list = dialog.layoutList;
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_FALSE(dialog.renameButton.IsEnabled());
    EXPECT_FALSE(dialog.deleteButton.IsEnabled());
    // Without a selected row both commands do nothing.
    dialog.RenameSelected();
    dialog.DeleteSelected();
    // Had either command opened a window, it would have had no queued answer of its own.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    list.SelectItem(1, true);
    // The row is selected by code, and the list's command is then sent by hand; the buttons are
    // looked at only after the dialog has handled it.
    dialog.OnCommand(FourCC("lvWn"), nullptr);
    EXPECT_TRUE(dialog.renameButton.IsEnabled());
    EXPECT_TRUE(dialog.deleteButton.IsEnabled());

    // Rename: a name taken in another case is refused, a new one goes in; the row stays selected.
    std::vector<std::string> refusal;
    // One visit with two tries: "GAMMA" is refused because Gamma exists, the window stays open,
    // and "Bee" then closes it with the second OK.
    TestQueueModalAnswer([&](WindowRef r) {
      CDW_ControlEditBox box;
      ASSERT_TRUE(box.AttachByControlId(FourCC("eNam"), &r, CDW_KoltRenameWorkspaceDialog::kDialogId));
      box.SetText("GAMMA", false);
      AnswerAlert(&refusal, "ok  ");
      TestHitControlByID(r, FourCC("ok  "));
      box.SetText("Bee", false);
      TestHitControlByID(r, FourCC("ok  "));
    });
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bWrn")));
    EXPECT_TRUE(SavedTextsHold(refusal, "GAMMA"));
    _DW_LVITEM item;
    // The mask and the row tell GetItem what to fetch, so both are set before the call.
    item.mask = kListItemText;
    item.row = 1;
    ASSERT_TRUE(list.GetItem(item));
    EXPECT_STREQ(item.text, "Bee");
    EXPECT_EQ(list.GetSelectedIndex(), 1);

    // Delete: Cancel and No keep it, only the first button deletes it.
    std::vector<std::string> question;
    // Each pass overwrites the question's texts, so the check after the loop sees those of the
    // second alert.
    for (const char* button : {"not!", "othr"}) {
      AnswerAlert(&question, button);
      EXPECT_TRUE(TestHitControlByID(w, FourCC("bWdl")));
      EXPECT_EQ(list.GetItemCount(), 3) << button;
    }
    EXPECT_TRUE(SavedTextsHold(question, "\"Bee\""));
    AnswerAlert(nullptr, "ok  ");
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bWdl")));
    EXPECT_EQ(list.GetItemCount(), 2);
    // Deleting leaves no row selected, so the button must be off again until another one is
    // chosen.
    EXPECT_FALSE(dialog.deleteButton.IsEnabled());
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_EQ(dialog.DoModal(GetMainNibRef(), CDW_KoltManageWorkspaceDialog::kNibName, window->GetWindow(),
                           CDW_KoltManageWorkspaceDialog::kDialogId),
            kDialogResultOk);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(SavedNames(settings), "Alpha;Gamma;");
  // Gamma moved up one place and is still the current workspace.
  EXPECT_EQ(settings.currentWorkspace, 101);

  // The command runs the same window and then lists what is left in the submenu.
  TestQueueModalHit(FourCC("not!"));
  ASSERT_TRUE(window->OnCommand(FourCC("mWkm"), nullptr));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  // The submenu numbers its items by index, so the two layouts left have 6000 and 6001 although
  // the middle one was deleted.
  EXPECT_EQ(WorkspaceItems(), (std::vector<std::uint32_t>{6000, 6001}));
}

TEST_F(SavedWorkspaces, DeletingRemovesTheKeysRenumbersTheRestAndKeepsTheCurrentLayout) {
  struct Case {
    const char* what;
    std::int32_t current;
    int deleted;
    const char* namesAfter;
    std::int32_t currentAfter;
  };
  // Deleting index 0 while 102 is current gives 101, the same layout one place lower. Deleting the
  // current one falls back to 1, and deleting a later one changes nothing. The numbers 0 and 1 are
  // not indexes and stay as they are.
  const Case cases[] = {
      {"before the current one", 102, 0, "B;C;", 101},
      {"the current one", 101, 1, "A;C;", 1},
      {"after the current one", 100, 2, "A;B;", 100},
      {"with the basic workspace current", 0, 0, "B;C;", 0},
      {"with the advanced workspace current", 1, 2, "A;B;", 1},
  };
  TDW_AppSettings& settings = GetAppSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SavedClearLayouts(settings);
    // Writes the empty list first, so that keys stored by the case before, such as those of "D" at
    // index 2, cannot pass for keys of this one.
    ASSERT_TRUE(settings.Save());
    for (const char* name : {"A", "B", "C"}) {
      TDW_WorkspaceLayout* layout = SavedLayout(name, 7);
      // Three panes give each layout the keys propi0 to propi2 and proph0 to proph2, so there is
      // something to be left behind when a list gets shorter.
      layout->sectionIds = {SavedEntry::kDocument, SavedEntry::kStyle, SavedEntry::kLayers};
      layout->sectionHeights = {100, 100, 100};
      settings.AddOrReplaceWorkspaceLayout(layout);
    }
    // Set after the three layouts are added, since each addition makes itself the current one.
    settings.currentWorkspace = c.current;
    ASSERT_TRUE(settings.Save());
    // Confirms that the key existed before the deletion; otherwise its absence afterwards would
    // prove nothing.
    ASSERT_TRUE(StoredHas("w2_proph2"));

    ASSERT_TRUE(settings.RemoveWorkspaceLayout(settings.GetWorkspaceLayout(c.deleted)));
    EXPECT_EQ(settings.currentWorkspace, c.currentAfter);
    // A shorter pane list leaves no panes of the longer one behind.
    settings.GetWorkspaceLayout(0)->sectionIds = {SavedEntry::kDocument};
    settings.GetWorkspaceLayout(0)->sectionHeights = {300};
    // The panes were changed through the pointer, so the layout is marked by hand as having
    // changes to write.
    settings.GetWorkspaceLayout(0)->modified = true;
    ASSERT_TRUE(settings.Save());
    // With two layouts left, every w2_ key must go, although the layout deleted may have been
    // index 0 or 1: the keys follow the position. The w0_ keys go because that layout now has one
    // pane.
    for (const char* gone : {"w2_id", "w2_name", "w2_mainx", "w2_matWU", "w2_propsplits", "w2_propi0", "w2_proph2",
                             "w0_propi1", "w0_proph2"})
      EXPECT_FALSE(StoredHas(gone)) << gone;
    // Layout 1 still has three panes, so clearing the surplus keys must not reach it.
    EXPECT_TRUE(StoredHas("w1_propi2"));

    TDW_AppSettings reread;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(SavedNames(reread), c.namesAfter);
    EXPECT_EQ(reread.currentWorkspace, c.currentAfter);
    EXPECT_EQ(reread.GetWorkspaceLayout(0)->sectionIds, std::vector<std::int32_t>{SavedEntry::kDocument});
    // A layout added later does not bring back anything of the deleted one.
    settings.AddOrReplaceWorkspaceLayout(SavedLayout("D", 9));
    ASSERT_TRUE(settings.Save());
    // "D" takes index 2 again and with it the key prefix that the deletion had emptied.
    EXPECT_EQ(StoredText("w2_name"), "D");
  }
  EXPECT_FALSE(settings.RemoveWorkspaceLayout(nullptr));
}

TEST_F(SavedWorkspaces, HostileStoredValuesAreReadAndAppliedWithoutHarm) {
  {
    CDW_PreferencesStore store;
    ASSERT_TRUE(store.Open(kSavedDomain, CDW_PreferencesStore::kScopeCurrentUser));
    // The stored count is far above what exists; reading has to stop at the first missing
    // workspace rather than run to this number.
    store.SetInt("total_workspaces", std::numeric_limits<std::int32_t>::max());
    store.SetInt("current_workspace", std::numeric_limits<std::int32_t>::max());
    store.SetInt("w0_id", 0);
    store.SetString("w0_name", "%s%n%s%n");
    store.SetString("w0_matUnits", "parsec");
    store.SetString("w0_matOrientation", "diagonal");
    // Not a number and 1e300 have no counterpart in a 32-bit integer, so they have to be caught
    // before any conversion.
    store.SetDouble("w0_matW", std::numeric_limits<double>::quiet_NaN());
    store.SetDouble("w0_matH", 1e300);
    store.SetString("w0_mainx", "left");
    store.SetInt("w0_mainw", -500);
    store.SetInt("w0_mainh", std::numeric_limits<std::int32_t>::max());
    store.SetInt("w0_shapesw", std::numeric_limits<std::int32_t>::min());
    // The pane count is as large as it can be, but only panes 0 and 1 have keys, and just those
    // two are expected in the layout.
    store.SetInt("w0_propsplits", std::numeric_limits<std::int32_t>::max());
    store.SetInt("w0_propi0", -3);
    store.SetInt("w0_proph0", 99999999);
    store.SetInt("w0_propi1", SavedEntry::kLayers);
    store.SetInt("w0_proph1", -40);
    // Workspace 1 is missing, so 2 is never read.
    store.SetInt("w2_id", 2);
    store.SetString("w2_name", "Unreachable");
    // Closed before the settings are loaded, so that Load finds the values written here.
    ASSERT_TRUE(store.Close());
  }
  TDW_AppSettings& settings = GetAppSettings();
  ASSERT_TRUE(settings.Load());
  ASSERT_EQ(SavedNames(settings), "%s%n%s%n;");
  const TDW_WorkspaceLayout* layout = settings.GetWorkspaceLayout(0);
  // Unknown words for unit and orientation give 0 and 1, the width that is not a number gives
  // 1200, and the text stored for mainx gives 50.
  EXPECT_EQ(layout->matUnits, 0);
  EXPECT_EQ(layout->matOrientation, 1);
  EXPECT_EQ(layout->matWidth, 1200);
  EXPECT_EQ(layout->mainX, 50);
  // An id that belongs to no group is kept when read; it is when the layout is applied that the
  // side bar has to cope with it.
  EXPECT_EQ(layout->sectionIds, (std::vector<std::int32_t>{-3, SavedEntry::kLayers}));

  // The start-up takes the advanced workspace for a number without a layout.
  EXPECT_FALSE(window->ApplyCurrentWorkspaceLayout());
  // The stored current number was the largest integer, which has no layout behind it. The call
  // reports false and puts 1 in its place.
  EXPECT_EQ(settings.currentWorkspace, 1);
  window->UpdateWorkspaceMenu();
  ASSERT_EQ(WorkspaceItems(), std::vector<std::uint32_t>{6000});
  ASSERT_TRUE(window->OnCommand(6000, nullptr));
  EXPECT_EQ(settings.currentWorkspace, 100);
  // Applying the unknown id -3 and the odd heights must still leave the side bar with at least one
  // group.
  EXPECT_FALSE(GroupTops().empty());
  SavedClearLayouts(settings);
}
