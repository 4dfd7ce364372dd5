// The enabling and check marks of every item of the main window's menu bar (its submenus too), read
// as a user sees them after reaching each state through the menus: an empty page, two shapes
// selected, a text selected, an image selected and an image left unselected; and the same rules
// kept through a page change, a group with its undo and redo. Then the commands that were greyed:
// Print and Page Setup without a printer say so, the Bulge, Barrel, Wrapper and Puzzle items open
// their dialogs, so does the page pop-up's Add Page, and the cutter submenu lists the configured
// cutters and makes the chosen one current, also at the program's start.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "cutting/ui/CutterFamilies.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "engrave/ui/EngraverFamilies.h"
#include "framework/ApplicationStartup.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/support/PrintStandIns.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltQuickbarUI.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Packs the first four bytes with the first one highest, so "mCut" gives 0x6D437574. The text must
// hold at least four characters, which is why short codes carry trailing spaces, as in "new ". The
// step through uint8_t keeps a byte above 0x7f from sign-extending over its neighbours.
std::uint32_t Code(const char* text) {
  return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
         std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

// Turns a command back into the key that the rule table uses. 0x20 is the space, the lowest
// printable character, so a value below 0x20000000 cannot start with a printable one and is
// written as a decimal number instead.
std::string CodeText(std::uint32_t code) {
  if (code < 0x20000000) return std::to_string(code);
  return {char(code >> 24), char(code >> 16 & 0xff), char(code >> 8 & 0xff), char(code & 0xff)};
}

// Takes over the caller's reference and releases it, so a caller must not use or release the
// string afterwards. A null string, as when a copy call set nothing, reads as empty text.
std::string Text(CFStringRef text) {
  if (text == nullptr) return "";
  char buffer[256] = "";
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  CFRelease(text);
  return buffer;
}

// Items are numbered from one, as the Menu Manager counts them. The copied string is released
// inside Text.
std::string ItemTitle(MenuRef menu, int item) {
  CFStringRef text = nullptr;
  CopyMenuItemTextAsCFString(menu, MenuItemIndex(item), &text);
  return Text(text);
}

std::string WindowTitle(WindowRef window) {
  CFStringRef text = nullptr;
  CopyWindowTitleAsCFString(window, &text);
  return Text(text);
}

// What a state holds, as the user made it.
struct MenuState {
  const char* name;
  int selected;         // selected objects
  bool multiple;        // two or more objects, or one with two or more children (weld)
  bool ungroupable;     // one group selected
  bool allText;         // every selected object is a text
  bool selectedImage;   // an image among the selected objects
  // Many states fill these two from the undo manager itself, which checks that the menu agrees
  // with it. Where a literal is given, the history itself is pinned too.
  bool undo;
  bool redo;
};

// How the Parts enable an item.
enum class Rule {
  kAlways,
  kAbsent,     // no window or operation in this edition
  kSelected,   // at least one object selected
  kTwoOrMore,  // two or more selected
  kExactlyTwo,
  kWeld,
  kUngroup,
  kEffects,  // the selection carries effects (none here)
  kText,     // the selection is all text
  kNodes,    // selected nodes (none here: the node tool is not used)
  kImage,    // an image selected
  kUndo,
  kRedo,
  kPaste,  // objects copied (none here)
  // Expected to be enabled in each state, because the tests keep a current page throughout.
  kPage,   // a current page
  kSnapObjects,
  kSendToPage,  // a selection and more than one page
};

// Built once, on first use, and keyed by the four characters of the command. CheckMenu looks up
// from the menu to this table: an item without an entry fails the test, while an entry whose item
// is not in the menu bar goes unnoticed. A new menu item therefore needs a rule here.
const std::map<std::string, Rule>& Rules() {
  static const std::map<std::string, Rule> rules = [] {
    std::map<std::string, Rule> r;
    // Assigns rather than inserts, so a code listed twice silently takes the later rule.
    auto set = [&r](std::initializer_list<const char*> codes, Rule rule) {
      for (const char* code : codes) r[code] = rule;
    };
    // File
    set({"new ", "open", "save", "svas", "mImp", "mImg", "mExp", "m2s2", "page", "prnt", "mPrO", "mLct", "quit"},
        Rule::kAlways);
    set({"clos", "mPbC", "mLgI", "mShr"}, Rule::kAbsent);
    // Edit
    set({"undV"}, Rule::kUndo);
    set({"redV"}, Rule::kRedo);
    set({"cut ", "copy", "mDsl"}, Rule::kSelected);
    set({"past", "mPst", "mPsf"}, Rule::kPaste);
    set({"sall", "pref"}, Rule::kAlways);
    // Object, its submenus behind their own rules
    set({"mOaF", "mOaf", "mOab", "mOaB", "mOth", "mOtv", "mOtm", "mOtr", "mOts", "mOtF", "mOlL", "mOlH", "mOlR",
         "mOlT", "mOlV", "mOlB", "mOlC", "mOlP", "mOlS", "mODl", "mODh", "mODr", "mODt", "mODv", "mODb", "mODx",
         "mODy", "mODp", "mODs", "mODB", "mObs", "mObk"},
        Rule::kAlways);
    set({"mObg", "mOmg"}, Rule::kTwoOrMore);
    set({"mObu"}, Rule::kUngroup);
    set({"mObh", "mObl", "mOdu", "mOdr", "mObb", "mO2P"}, Rule::kSelected);
    set({"mOrx"}, Rule::kEffects);
    // Path
    set({"mNun"}, Rule::kWeld);
    set({"mNin", "mNex", "mNab", "mNba"}, Rule::kExactlyTwo);
    set({"mNsm", "mNsp", "mNrv", "mNcl", "mNst", "mNof", "mNdt"}, Rule::kSelected);
    set({"mNjn"}, Rule::kTwoOrMore);
    set({"mNtx", "mFPv"}, Rule::kText);
    set({"mN2C", "mN2S", "mN2E", "mN2P"}, Rule::kNodes);
    // Layer
    set({"mLyf", "mLsw", "mLhd", "mLvt", "mLlk", "mLun", "mLlt"}, Rule::kPage);
    set({"mLyd", "mLyc", "mLy0", "mLy1", "mLy2", "mLy3", "mLyp"}, Rule::kSelected);
    set({"mLyv"}, Rule::kSendToPage);
    // Image
    set({"mTbm", "mIbw", "mIbr", "mIgr", "mIhf"}, Rule::kImage);
    // View
    set({"mZmi", "mZmo", "mZma", "mZmf", "mGrd", "mGrc", "mVSg", "mVSb", "mVSd", "mRu1", "mRu2", "mRu3", "mSrl",
         "mScc", "mMCb", "mMCc", "mMCe", "mMCg", "mMCh", "mMCo", "mMCp", "mMCr", "mMCv", "mMCx", "mMGc", "mMGp",
         "mMKk", "mMKo", "mMUc", "mMVx", "mDou", "mPrv", "mPro"},
        Rule::kAlways);
    set({"mZms"}, Rule::kSelected);
    set({"mVSc", "mVSl"}, Rule::kSnapObjects);
    set({"mVSs", "mVSt"}, Rule::kAbsent);
    // Device
    set({"mSz2", "mSz3", "mSz5", "mSz6", "mSz7", "mSz8", "mSz9", "mSzA", "mSzB", "mSzC", "mMoH", "mMoV", "mCut",
         "mMgC", "mMTt"},
        Rule::kAlways);
    // Text
    set({"mTs1", "mTs2", "mTs3", "mTs4", "mTs5", "mTs6", "mTs7", "mTs8", "mTs9", "mTs0", "mTso", "mTlf"},
        Rule::kAlways);
    // Effects
    set({"mOrh", "mOLt", "mOsh", "mO3r", "mOBr", "mOBl", "mOWv", "mOWr", "mOTc", "mOTu", "mOlf", "mOpc"},
        Rule::kSelected);
    set({"mOKn", "mOOp"}, Rule::kTwoOrMore);
    set({"mOPz"}, Rule::kAlways);
    // Window
    set({"mWlb", "mWka", "mWkb", "mWks", "mWkm", "mWNt"}, Rule::kAlways);
    set({"mDWM", "mBuy", "mSnc"}, Rule::kAbsent);
    // Help
    set({"abou", "help", "mFrm", "mSup", "mUsb", "mSys", "mlD1", "mlEN", "mlZH", "mlNL", "mlFR", "mlDE", "mlIT",
         "mlPT", "mlES"},
        Rule::kAlways);
    set({"mUpd"}, Rule::kAbsent);
    return r;
  }();
  return rules;
}

// The submenus whose item in the parent menu has a rule of its own: Arrange and Transform follow a
// selection, Align needs one object, Distribute two.
const std::map<MenuID, Rule>& SubmenuRules() {
  // Keyed by the ID of the submenu, not by a command. A submenu that is not listed is expected to
  // be enabled in every state.
  static const std::map<MenuID, Rule> rules = {
      {1102, Rule::kSelected}, {1103, Rule::kSelected}, {1104, Rule::kSelected}, {1105, Rule::kTwoOrMore}};
  return rules;
}

// The items this edition removes.
const char* const kRemoved[] = {"mOWd", "mO3d", "mOTl", "mOBg", "mOAr", "mOPr", "mORe", "mOSm", "mP2c", "mClz",
                                "mCtP", "mClb", "mCon", "mClo", "mMTl", "mMTu", "mPra", "mSz1", "mSz4", "mS2C",
                                "mFCM", "mCtS", "mWnf", "mWns", "mWpl", "mVid", "mWh?", "mWif", "mPz1", "mPz7"};

class MenuEnabling : public kolt::test::MainWindowPageTest {
 protected:
  MenuEnabling() : MainWindowPageTest(true) {}
  void SetUp() override {
    // A fatal failure in the base set-up only returns from that function; this macro stops here as
    // well, before the window is used.
    ASSERT_NO_FATAL_FAILURE(MainWindowPageTest::SetUp());
    // Shown, the window is the front one that the menu bar's commands go to.
    ShowWindow(window->GetWindow());
  }

  // Answers from the state given, except for two rules that read live values: kSnapObjects the
  // application settings and kSendToPage the document's page count. With two shapes selected on a
  // single page, kTwoOrMore gives true and kSendToPage false.
  bool Expected(Rule rule, const MenuState& s) const {
    switch (rule) {
      case Rule::kAlways: return true;
      case Rule::kAbsent: return false;
      case Rule::kSelected: return s.selected > 0;
      case Rule::kTwoOrMore: return s.selected > 1;
      case Rule::kExactlyTwo: return s.selected == 2;
      // Not the same as kTwoOrMore: one selected group with two children has selected at 1 and
      // multiple true, so it can be welded but not grouped.
      case Rule::kWeld: return s.multiple;
      case Rule::kUngroup: return s.ungroupable;
      case Rule::kEffects: return false;
      case Rule::kText: return s.allText;
      case Rule::kNodes: return false;
      case Rule::kImage: return s.selectedImage;
      case Rule::kUndo: return s.undo;
      case Rule::kRedo: return s.redo;
      case Rule::kPaste: return false;
      case Rule::kPage: return true;
      case Rule::kSnapObjects: return GetAppSettings().snapObj;
      case Rule::kSendToPage: return s.selected > 0 && document->PageCount() > 1;
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return false;
  }

  // The check mark an item carries by the settings and the document; items without a rule for
  // their mark carry none. The rest (fonts, languages, guides) are not told here.
  bool ExpectedMark(std::uint32_t code, bool& told) const {
    // Starts as told and is withdrawn only for the marks that are not predicted. The caller
    // compares the mark only while this stays true.
    told = true;
    const TDW_AppSettings& settings = GetAppSettings();
    // Must come before the test for numeric codes further down, which would leave cutters untold.
    // The offset from the first command is the index in the configured list, so the first command
    // plus 1 stands for the entry at index 1.
    if (code >= CDW_KoltWorkspaceUI::kFirstCutterCommand && code < CDW_KoltWorkspaceUI::kFirstCutterCommand + 100) {
      // No list or no current cutter means no mark. Without the test of the current one, a null
      // entry would compare equal to a null current cutter and count as marked.
      TDW_CutterList* list = FindCutterList(kConfiguredCutterList);
      return list != nullptr && list->GetCurrent() != nullptr &&
             list->GetAt(int(code - CDW_KoltWorkspaceUI::kFirstCutterCommand)) == list->GetCurrent();
    }
    const std::string c = CodeText(code);
    if (c == "mPrO") return settings.printOutlinesOnly;
    if (c == "mGrd") return settings.showGrid;
    if (c == "mSrl") return settings.showRulers;
    if (c == "mScc") return settings.showMatCakeCircles;
    if (c == "mDou") return settings.outlinesOnly;
    if (c == "mVSg") return settings.snapGrid;
    if (c == "mVSb") return settings.snapObj;
    if (c == "mVSc") return settings.snapObjC;
    if (c == "mVSl") return settings.snapObjL;
    if (c == "mOlP") return CDW_KoltWorkspaceUI::GetAlignReference() == CDW_KoltWorkspaceUI::kAlignToPage;
    if (c == "mOlS") return CDW_KoltWorkspaceUI::GetAlignReference() == CDW_KoltWorkspaceUI::kAlignToSelection;
    if (c == "mODp") return CDW_KoltWorkspaceUI::GetDistributeReference() == 0;
    if (c == "mODs") return CDW_KoltWorkspaceUI::GetDistributeReference() == 1;
    if (c == "mODB") return CDW_KoltWorkspaceUI::GetDistributeReference() == 2;
    // Inches, then centimetres (unit 2) before millimetres (unit 1).
    if (c == "mRu1") return document->units == 0;
    if (c == "mRu2") return document->units == 2;
    if (c == "mRu3") return document->units == 1;
    if (c == "mMoH") return document->orientation == 0;
    if (c == "mMoV") return document->orientation == 1;
    // At most one size item carries the mark, and width and height must match in this order: 12000
    // by 24000 marks mSz3, but 24000 by 12000 matches no pair and falls to mSz5. The other mSz
    // codes are expected unmarked whatever the size.
    if (c.rfind("mSz", 0) == 0) {
      const std::int32_t w = document->matWidth, h = document->matHeight;
      const char* mat = w == 12000 && h == 12000   ? "mSz2"
                        : w == 12000 && h == 24000 ? "mSz3"
                        : w == 11690 && h == 16540 ? "mSz6"
                        : w == 8270 && h == 11690  ? "mSz7"
                                                   : "mSz5";
      return c == mat;
    }
    // The cutter commands were answered above, so the numeric codes that get here are the other
    // generated items. The returned false means nothing once told is false.
    if (c == "mVSd" || c.rfind("ml", 0) == 0 || code < 0x20000000) {
      told = false;
      return false;
    }
    // Here told is still true, so an item that reaches this line must be unchecked; a stray mark
    // fails the test.
    return false;
  }

  // Walks one menu and calls itself for each submenu, extending the path so that a failure names
  // the whole way to the item. The codes found at every depth gather in the one set, which
  // CheckMenuBar examines at the end.
  void CheckMenu(MenuRef menu, const MenuState& state, const std::string& path, std::set<std::string>& seen) {
    const int count = CountMenuItems(menu);
    for (int item = 1; item <= count; ++item) {
      const std::string title = path + " > " + ItemTitle(menu, item);
      MenuRef submenu = nullptr;
      GetMenuItemHierarchicalMenu(menu, MenuItemIndex(item), &submenu);
      const bool enabled = IsMenuItemEnabled(menu, MenuItemIndex(item));
      if (submenu != nullptr) {
        // An item that opens a submenu is judged by the submenu's ID alone; its own command is
        // neither looked up nor recorded.
        const auto rule = SubmenuRules().find(GetMenuID(submenu));
        const bool expected = rule == SubmenuRules().end() || Expected(rule->second, state);
        EXPECT_EQ(enabled, expected) << state.name << ": " << title;
        // Goes in even when the parent item is disabled. The items inside are held to their own
        // rules, so a kAlways item must be enabled behind a greyed parent.
        CheckMenu(submenu, state, title, seen);
        continue;
      }
      MenuCommand command = 0;
      // Separators and other items without a command have nothing to look up, so neither their
      // state nor their mark is checked.
      if (GetMenuItemCommandID(menu, MenuItemIndex(item), &command) != noErr || command == 0) continue;
      const std::string code = CodeText(command);
      // Recorded before the rule is looked up, so that a removed command is still found by the
      // later check even if it has no rule.
      seen.insert(code);
      bool expected = true;
      // Generated commands have numbers instead of four characters, and the table has no entries
      // for them. A numeric command below this range goes to the lookup and is reported as having
      // no rule.
      if (command >= CDW_KoltWorkspaceUI::kFirstRecentCommand && command < 0x20000000) {
        expected = true;  // recent projects, saved workspaces, pages, cutters, custom mats, fonts
      } else {
        const auto rule = Rules().find(code);
        if (rule == Rules().end()) {
          // A non-fatal failure, so one unknown item does not hide the results of those after it.
          ADD_FAILURE() << "no rule for " << code << " (" << title << ")";
          continue;
        }
        expected = Expected(rule->second, state);
      }
      EXPECT_EQ(enabled, expected) << state.name << ": " << title << " '" << code << "'";
      bool told = false;
      const bool mark = ExpectedMark(command, told);
      if (told) {
        EXPECT_EQ(IsMenuItemChecked(menu, MenuItemIndex(item)), mark)
            << state.name << ": " << title << " mark";
      }
    }
  }

  // The state must describe the window as it is at the moment of the call; nothing here changes
  // the selection or the history. A failed ASSERT leaves only this function, and the calling test
  // goes on.
  void CheckMenuBar(const MenuState& state) {
    SCOPED_TRACE(state.name);
    // Fresh for each call and shared by all the menus of the bar, so the counts below speak of the
    // whole bar, submenus included.
    std::set<std::string> seen;
    ASSERT_GT(CountMenuBarMenus(), 5);
    for (UInt16 i = 0; i < CountMenuBarMenus(); ++i) {
      MenuRef menu = GetMenuBarMenu(i);
      CFStringRef title = nullptr;
      CopyMenuTitleAsCFString(menu, &title);
      // Text releases the copied title, so it is not released here.
      CheckMenu(menu, state, Text(title), seen);
    }
    // A set holds a code once at most, so the count is 0 or 1 and says only whether the command is
    // present.
    for (const char* gone : kRemoved) EXPECT_EQ(seen.count(gone), 0u) << gone << " is not in this edition";
    // The commands that were greyed are there.
    for (const char* code : {"prnt", "page", "mOBl", "mOBr", "mOWr", "mOPz", "mWkb", "mWka", "mWks", "mWkm"})
      EXPECT_EQ(seen.count(code), 1u) << code;
  }

  // Asked anew at each call, so the arguments must be evaluated after the step being checked, as
  // they are inside the CheckMenuBar calls.
  bool Undo() const { return document->GetUndoManager()->CanUndo(); }
  bool Redo() const { return document->GetUndoManager()->CanRedo(); }

  // Makes a one by one square with coordinates scaled by 96: AddRect(3, 1) spans 288 to 384 across
  // and 96 to 192 down. The shape goes straight to the page, not through a menu, and is left for
  // the test to select. EXPECT is used because ASSERT cannot return from a function that returns a
  // value.
  CDW_KoltObject* AddRect(double left, double top) {
    CDW_KoltObject* shape = kolt::test::MakeRectShape(left * 96, top * 96, (left + 1) * 96, (top + 1) * 96);
    EXPECT_TRUE(page->AddObject(shape, 0, nullptr));
    return shape;
  }
  // Only the bounds are set and no picture is loaded, as the rule for the image commands depends
  // on the kind of the selected object.
  CDW_KoltObject* AddImage() {
    auto* image = new CDW_KoltObjectImage;
    const TDW_ObjectRect bounds{96, 96, 288, 192};
    image->SetBoundsRects(bounds, bounds);
    EXPECT_TRUE(page->AddObject(image, 0, nullptr));
    return image;
  }
  bool Choose(const char* code) { return TestChooseMenuCommand(Code(code)); }
};

TEST_F(MenuEnabling, AnEmptyPageOffersWhatNeedsNoSelection) {
  CheckMenuBar({"empty page", 0, false, false, false, false, Undo(), Redo()});
  // The page pop-up adds, edits and deletes pages.
  CDW_Menu* pages = window->GetPageMenu();
  ASSERT_NE(pages, nullptr);
  for (const char* code : {"mPgn", "mPgp", "mPgd"}) {
    const int index = pages->IndexOfCommand(Code(code));
    ASSERT_GE(index, 0) << code;
    // IndexOfCommand counts from zero and menu items from one, hence the added 1; for the same
    // reason an index of 0 is a valid find above.
    EXPECT_TRUE(IsMenuItemEnabled(pages->GetMenuRef(), MenuItemIndex(index + 1))) << code;
  }
}

TEST_F(MenuEnabling, TwoShapesSelectedOfferTheObjectPathAndEffectCommands) {
  AddRect(1, 1);
  AddRect(3, 1);
  ASSERT_TRUE(Choose("sall"));
  ASSERT_EQ(page->GetSelection().Count(), 2);
  CheckMenuBar({"two shapes", 2, true, false, false, false, Undo(), Redo()});
  // Deselect All brings the empty state back.
  ASSERT_TRUE(Choose("mDsl"));
  ASSERT_EQ(page->GetSelection().Count(), 0);
  CheckMenuBar({"two shapes, none selected", 0, false, false, false, false, Undo(), Redo()});
}

TEST_F(MenuEnabling, ASelectedTextOffersTextToPathAndTheFontPreview) {
  const std::string fontFile = kolt::test::DejaVuSansFile();
  if (fontFile.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(fontFile.c_str())));
  ASSERT_TRUE(page->AddObject(kolt::test::TypeText(font, U"Hello", 0.5), 0, nullptr));
  ASSERT_TRUE(Choose("sall"));
  ASSERT_EQ(page->GetSelection().Count(), 1);
  ASSERT_TRUE(page->GetSelection().IsAllText());
  // A text's glyphs are its children: the weld and ungroup tests of the selection say what they
  // make of them.
  const TDW_ObjectSelection& selection = page->GetSelection();
  // Multiple and ungroupable are taken from the selection, so for these two the check proves that
  // the menu agrees with the selection, not which answer is right for a text.
  CheckMenuBar({"a text", 1, selection.IsMultiple(), selection.CanUngroup(), true, false, Undo(), Redo()});
}

TEST_F(MenuEnabling, TheImageCommandsWaitForASelectedImage) {
  AddImage();
  // Having an image on the page is not enough: the image commands must still be disabled while
  // nothing is selected.
  CheckMenuBar({"an image, not selected", 0, false, false, false, false, Undo(), Redo()});
  ASSERT_TRUE(Choose("sall"));
  ASSERT_EQ(page->GetSelection().Count(), 1);
  CheckMenuBar({"an image selected", 1, false, false, false, true, Undo(), Redo()});
  // An image beside a shape still counts.
  AddRect(4, 4);
  // Select All is chosen again so that the new shape joins the image; the state below counts both.
  ASSERT_TRUE(Choose("sall"));
  CheckMenuBar({"an image and a shape", 2, true, false, false, true, Undo(), Redo()});
}

TEST_F(MenuEnabling, TheMenusFollowPageChangesGroupingUndoAndRedo) {
  AddRect(1, 1);
  AddRect(3, 1);
  ASSERT_TRUE(Choose("sall"));
  // A second, empty page: its own empty selection.
  TDW_KoltPage* first = page;
  page = new TDW_KoltPage(document);
  ASSERT_TRUE(document->AddPage(page));
  // The window is told of the second page before the command that goes to it.
  window->SetPageListCount(document->PageCount());
  // Page commands count from zero, so plus 1 is the second page. The document now has two pages,
  // yet kSendToPage stays false here because nothing is selected; back on the first page, with two
  // objects selected, it becomes true.
  ASSERT_TRUE(window->OnCommand(CDW_KoltWorkspaceUI::kFirstPageCommand + 1, nullptr));
  ASSERT_EQ(window->GetCurrentPage(), page);
  CheckMenuBar({"second page", 0, false, false, false, false, Undo(), Redo()});
  ASSERT_TRUE(window->OnCommand(CDW_KoltWorkspaceUI::kFirstPageCommand, nullptr));
  page = first;
  ASSERT_EQ(window->GetCurrentPage(), first);
  // The first page must have kept its own selection while the other was shown.
  ASSERT_EQ(page->GetSelection().Count(), 2);
  CheckMenuBar({"first page again", 2, true, false, false, false, Undo(), Redo()});

  // One group of two: weld and ungroup, no longer two objects.
  ASSERT_TRUE(Choose("mObg"));
  ASSERT_EQ(page->GetSelection().Count(), 1);
  ASSERT_TRUE(Undo());
  // Undo and redo are literals: grouping has just added a step, and a new step leaves nothing to
  // redo. Weld is expected although Count gives one object, because the group has two children.
  CheckMenuBar({"grouped", page->GetSelection().CountObjects(nullptr), true, true, false, false, true, false});
  ASSERT_TRUE(Choose("undV"));
  ASSERT_EQ(page->GetSelection().CountObjects(nullptr), 2);
  // Redo must be there after an undo, so it is a literal; whether an earlier step is left to undo
  // is asked of the manager.
  CheckMenuBar({"group undone", 2, true, false, false, false, Undo(), true});
  ASSERT_TRUE(Choose("redV"));
  CheckMenuBar({"group redone", page->GetSelection().CountObjects(nullptr), true, true, false, false, true, Redo()});

  // File > New, without saving: an empty page and no history.
  TestQueueModalAnswer([](WindowRef w) { TestHitControlByID(w, FourCC("othr")); });
  ASSERT_TRUE(Choose("new "));
  // Drops an answer that was not used, so it cannot reply to a dialog opened later.
  TestClearModalAnswers();
  // New replaces what the window shows, so the fixture's pointers are read again; the helpers
  // above work through them and would otherwise still use the earlier document and page.
  document = window->GetDocument();
  page = window->GetCurrentPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetRoot()->GetChildCount(), 0);
  CheckMenuBar({"new document", 0, false, false, false, false, false, false});
}

// ---- the commands that were greyed ----

TEST_F(MenuEnabling, PrintAndPageSetupWithoutAPrinterSaySo) {
  kolt::test::TempDir home;
  // Declared after the directory, so it is destroyed before it and HOME does not outlive the
  // folder it names.
  kolt::test::EnvScope homeScope{"HOME", home.path()};
  kolt::test::FakeDestinations fakes{{}};
  kolt::test::StandInLp lp;
  for (const char* code : {"prnt", "page"}) {
    SCOPED_TRACE(code);
    std::vector<std::string> texts;
    // Collects the alert's texts while it is open, then closes it with OK. The locals are captured
    // by reference, which holds because the answer runs inside Choose.
    TestQueueModalAnswer([&](WindowRef alert) {
      texts = TestWindowTexts(alert);
      EXPECT_TRUE(TestHitControlByID(alert, FourCC("ok  ")));
    });
    ASSERT_TRUE(Choose(code));
    // Nothing pending means that the queued answer was used, so an alert really opened.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    bool said = false;
    // Any one of the alert's texts may hold the message, so their order and number are left open.
    for (const std::string& t : texts) said = said || t.find("No printer is set up") != std::string::npos;
    EXPECT_TRUE(said);
  }
  EXPECT_FALSE(lp.WasRun());
  // The window takes its commands again.
  AddRect(1, 1);
  EXPECT_TRUE(Choose("sall"));
  EXPECT_EQ(page->GetSelection().Count(), 1);
}

TEST_F(MenuEnabling, TheWarpAndPuzzleItemsOpenTheirDialogs) {
  AddRect(1, 1);
  ASSERT_TRUE(Choose("sall"));
  const struct {
    const char* code;
    const char* title;
  } cases[] = {{"mOBl", "Bulge"}, {"mOBr", "Barrel Distortion"}, {"mOWr", "Wrapper"}, {"mOPz", "Puzzle"}};
  // Taken once, before the loop, so each dialog is compared with the untouched page and a change
  // left by one case also fails those after it.
  const std::string before = kolt::test::DumpPage(page);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    std::string title;
    TestQueueModalAnswer([&](WindowRef w) {
      title = WindowTitle(w);
      // Cancels the dialog, so the page must come out the same.
      EXPECT_TRUE(TestHitControlByID(w, FourCC("not!")));
    });
    ASSERT_TRUE(Choose(c.code));
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(kolt::test::DumpPage(page), before);
  }
}

TEST_F(MenuEnabling, AddPageFromThePagePopUpOpensThePageDialog) {
  CDW_Menu* pages = window->GetPageMenu();
  ASSERT_NE(pages, nullptr);
  std::string title;
  TestQueueModalAnswer([&](WindowRef w) {
    title = WindowTitle(w);
    EXPECT_TRUE(TestHitControlByID(w, FourCC("not!")));
  });
  // The pop-up's own menu is passed because Add Page is chosen there and not from the menu bar.
  ASSERT_TRUE(TestChooseMenuCommand(Code("mPgn"), pages->GetMenuRef()));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(title, "Page");
  EXPECT_EQ(document->PageCount(), 1);  // cancelled
}

TEST_F(MenuEnabling, TheStoreButtonIsDisabledAndStaysSoAfterThePreview) {
  CDW_KoltQuickbarUI* bar = window->GetQuickbar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->GetStoreButton().IsEnabled());
  // Disabling and enabling all buttons in turn must not wake the store button.
  bar->SetButtonsEnabled(false);
  bar->SetButtonsEnabled(true);
  EXPECT_FALSE(bar->GetStoreButton().IsEnabled());
  // Shows that the enabling call had an effect; without this, the check above would also pass if
  // the call did nothing.
  EXPECT_TRUE(bar->GetButton(12).IsEnabled());  // the preview beside it
}

// ---- the cutter submenu ----

class NamedCutter : public CDW_KoltCutter {
 public:
  // The one number serves as both kind and company ID, and the name as both company and
  // preferences name, so the tests can tell the two cutters apart by either.
  NamedCutter(const char* name, int companyId) : name_(name), companyId_(companyId) {
    makerCode = companyId;
    companyName.SetText(name);
    prefsName.SetText(name);
  }
  int GetKind() const override { return makerCode; }
  int GetCompanyId() const override { return companyId_; }
  void GetCompanyName(CDW_String& out) override { out.SetText(name_.c_str()); }
  // These tests only list and choose cutters, so there is no device to hand out.
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings_; }
  bool LoadPrefs(const CDW_FilePath&) override { return true; }

 private:
  std::string name_;
  int companyId_;
  CDW_KoltCutterSettings settings_;
};

class CutterMenu : public kolt::test::MainWindowPageTest {
 protected:
  CutterMenu() : MainWindowPageTest(true) {}
  void SetUp() override {
    // Configured before the window starts, as the application's start-up does.
    configured = CreateCutterList(kConfiguredCutterList);
    ASSERT_NE(configured, nullptr);
    ASSERT_TRUE(configured->Add(&alpha));
    ASSERT_TRUE(configured->Add(&bravo));
    ASSERT_TRUE(configured->SetCurrent(&alpha));
    ASSERT_NO_FATAL_FAILURE(MainWindowPageTest::SetUp());
    ShowWindow(window->GetWindow());
  }
  // The window is taken down first, while the list it reads still exists. The cutters are members
  // of the fixture, so the list is emptied without deleting them before the lists themselves go.
  void TearDown() override {
    MainWindowPageTest::TearDown();
    if (TDW_CutterList* list = FindCutterList(kConfiguredCutterList)) list->Clear(false);
    DeleteCutterLists();
  }
  // Reads the submenu as it stands now, with " *" after a checked item, so one comparison covers
  // names, order and mark. A menu that cannot be found gives an empty list, like one without
  // items.
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    MenuRef menu = GetMenuHandle(CDW_KoltWorkspaceUI::kCutterMenuId);
    for (int i = 1; menu != nullptr && i <= CountMenuItems(menu); ++i)
      items.push_back(ItemTitle(menu, i) + (IsMenuItemChecked(menu, MenuItemIndex(i)) ? " *" : ""));
    return items;
  }

  NamedCutter alpha{"Alpha", 21}, bravo{"Bravo", 22};
  TDW_CutterList* configured = nullptr;
};

TEST_F(CutterMenu, ListsTheConfiguredCuttersAndChoosingOneMakesItCurrent) {
  EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha *", "Bravo"}));
  // The document already carries the company ID of the current cutter from the start, before
  // anything is chosen.
  EXPECT_EQ(document->companyId, 21);
  // Plus 1 is the second entry of the list, Bravo.
  ASSERT_TRUE(TestChooseMenuCommand(CDW_KoltWorkspaceUI::kFirstCutterCommand + 1));
  EXPECT_EQ(configured->GetCurrent(), &bravo);
  EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha", "Bravo *"}));
  EXPECT_EQ(document->companyId, 22);
  const int engrave = window->DeviceMenu().IndexOfCommand(FourCC("mCut"));
  ASSERT_GE(engrave, 0);
  // The engraving item's title is string 1340 with the current cutter's name after it, so it must
  // have been rewritten by the choice. The index counts from zero and the item from one.
  EXPECT_EQ(ItemTitle(window->DeviceMenu().GetMenuRef(), engrave + 1),
            std::string(CDW_String(1340).GetText()) + "Bravo");
}

TEST_F(CutterMenu, TheCutterManagerRebuildsTheSubmenu) {
  // Remove All in Device > Cutter Manager..., then OK.
  TestQueueModalAnswer([](WindowRef w) {
    // Both buttons are pressed in a single answer, because they belong to the same dialog and only
    // OK ends it.
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bRma")));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mMgC")));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(window->GetCutterItemCount(), 0);
  // With no cutter left, the document's company ID goes back to 0.
  EXPECT_EQ(document->companyId, 0);
}

// The program itself, started on preferences that name a configured machine.
struct StartedCutterMenu {
  std::vector<std::string> items;
  // Stays false if the timer never ran, so the test can tell that from a menu read as empty.
  bool quitChosen = false;
};
// The window hook has no parameter for user data, so the results travel from the timer to the test
// through this global.
StartedCutterMenu gStartedCutterMenu;

CDW_KoltMainWindow* NewStartedWorkspace() { return new CDW_KoltWorkspaceDialog(); }

// Runs from the event loop of the started program: it reads the submenu first and then chooses
// Quit, which lets RunProgram return to the test.
void ReadCutterMenuThenQuit(EventLoopTimerRef timer, void*) {
  RemoveEventLoopTimer(timer);
  MenuRef menu = GetMenuHandle(CDW_KoltWorkspaceUI::kCutterMenuId);
  for (int i = 1; menu != nullptr && i <= CountMenuItems(menu); ++i)
    gStartedCutterMenu.items.push_back(ItemTitle(menu, i) + (IsMenuItemChecked(menu, MenuItemIndex(i)) ? " *" : ""));
  gStartedCutterMenu.quitChosen = TestChooseMenuCommand(kHICommandQuit);
}

void OnStartedWorkspaceShown(CDW_KoltMainWindow*) {
  EventLoopTimerRef timer = nullptr;
  // An interval of 0 makes the timer fire once, after 0.05 seconds, so the menu is read from the
  // running event loop and not from within the hook.
  InstallEventLoopTimer(GetMainEventLoop(), 0.05, 0, ReadCutterMenuThenQuit, nullptr, &timer);
}

TEST(CutterMenuAtStart, TheProgramListsTheMachineItsPreferencesConfigure) {
  kolt::test::StartupTestHome home;
  std::filesystem::create_directories(std::filesystem::path(home.PreferencesFile()).parent_path());
  ASSERT_TRUE(kolt::test::WriteFileBytes(
      home.PreferencesFile(), "koltbeam-preferences 1\ni total_cutters 1\ns cutter0_company qelengraver\ns cutter_current qelengraver\n"));
  // Cleared first, because the timer appends to the list and a repeated run in the same process
  // would otherwise find the earlier items in it.
  gStartedCutterMenu = StartedCutterMenu();
  // As the program's main does.
  RegisterCutterFamilies();
  RegisterEngraverFamilies();
  // The factory and the hook must be in place before RunProgram, which returns only after the
  // hook's timer has chosen Quit.
  SetMainWindowFactory(NewStartedWorkspace);
  SetMainWindowShownHook(OnStartedWorkspaceShown);
  // A writable array, as argv takes non-const char pointers; the list ends with a null pointer, as
  // main's does.
  char name[] = "koltbeam";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunProgram(1, argv), 0);
  // The hooks and the factory are global to the process, so they are cleared, along with leftover
  // answers and windows, before another test runs.
  SetMainWindowShownHook(nullptr);
  SetMainWindowFactory(nullptr);
  SetDefaultCuttersHook(nullptr);
  TestClearModalAnswers();
  TestDisposeAllWindows();
  EXPECT_TRUE(gStartedCutterMenu.quitChosen);
  EXPECT_EQ(gStartedCutterMenu.items, std::vector<std::string>{"QEL *"});
}

}  // namespace
