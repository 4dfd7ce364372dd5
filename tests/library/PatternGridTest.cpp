// The pattern grid and the pattern tags dialog: a press chooses the pattern under it (never in a
// gutter or past the last cell) and starts no selection or drag; the tags dialog checks every
// field before storing any, keeps the description read-only and stores only filled keywords.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/ui/CDW_KoltControlMyPatternsThumbnails.h"
#include "library/views/CDW_KoltMyPatternsTagsDialog.h"
#include "library/views/CDW_KoltMyPatternsViewUI.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Checks the pattern grid and the tags dialog without a library on disk. Patterns are entries made
// in memory, and a stub view records which one the grid chose and which one the dialog sent to the
// catalogue. The grid tests call the mouse handlers with points of the grid itself. The dialog
// tests run the real modal dialog, with answers queued beforehand that type, press OK and deal
// with a possible alert.
class GridPattern : public CDW_KoltFileEntry {
 public:
  // Sets the kind directly, so the entry counts as a pattern although no file was read for it.
  explicit GridPattern(const char* title) {
    kind_ = kKoltEntryPattern;
    SetTitle(title);
  }
};

// The owner view: records what was chosen and the catalogue updates.
class GridTestView : public CDW_KoltMyPatternsViewUI {
 public:
  // The stub has no host and no manager, and both pane getters answer null. Code under test must
  // therefore manage with the two recording overrides below.
  GridTestView() : CDW_KoltMyPatternsViewUI(nullptr, nullptr, CDW_String("patterns")) {}
  CDW_KoltMyLibraryTreeView* GetTreeView() override { return nullptr; }
  CDW_KoltMyLibraryThumbView* GetThumbView() override { return nullptr; }
  void ChooseEntry(CDW_KoltFileEntry* entry) override { chosen.push_back(entry); }
  // Answering true reports the catalogue update as done, so the dialog can finish as after a real
  // one.
  bool UpdateCatalogEntry(CDW_KoltFileEntry* entry) override {
    updated.push_back(entry);
    return true;
  }
  std::vector<CDW_KoltFileEntry*> chosen;
  std::vector<CDW_KoltFileEntry*> updated;
};

// One grid of 14 patterns is pressed at points whose cell can be worked out by hand. The stub view
// must receive exactly that file or nothing, and the shared selection must stay empty throughout.
TEST(PatternGrid, APressChoosesTheCellUnderItAndNothingInAGutterOrPastTheEnd) {
  GridTestView view;
  CDW_KoltFileEntrySelection selection;
  CDW_KoltControlMyPatternsThumbnails_MyPatterns grid;
  grid.SetOwnerView(&view);
  grid.SetSelection(&selection);
  grid.SetViewSize(320, 200);
  grid.InitGridState();
  CDW_KoltFileEntryFolder folder("Patterns");
  std::vector<CDW_KoltFileEntry*> files;
  for (int i = 0; i < 14; ++i) {
    files.push_back(new GridPattern(std::string("p").append(std::to_string(i)).c_str()));
    folder.AddChild(files.back(), 0);
  }
  grid.SetFolder(&folder);
  grid.SetZoom(0.5);
  // Cells of 50 points: 6 columns, 3 rows, 150 points of content.
  ASSERT_EQ(grid.GetGeometry().columns, 6);
  int width = 0, height = 0;
  grid.GetContentSize(width, height);
  EXPECT_EQ(height, 150);
  struct PressCase {
    const char* what;
    int x, y;
    int chosen;  // file index, -1 for none
  };
  // The index is row x 6 + column. Point (75, 75) is row 1, column 1, so file 7; (75, 125) is row
  // 2, column 1, so file 13, the last; (175, 125) would be file 15, which does not exist. The
  // gutter points lie 2 or 3 points from a cell's edge, such as x = 52, just inside column 1.
  const PressCase cases[] = {
      {"first cell", 25, 25, 0},          {"second row", 75, 75, 7},
      {"last file", 75, 125, 13},         {"past the last file", 175, 125, -1},
      {"left gutter of a cell", 52, 25, -1}, {"first points of the view", 2, 2, -1},
      {"bottom gutter of a cell", 25, 97, -1},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The view is shared by all rows, so an earlier choice has to be forgotten before each press.
    view.chosen.clear();
    // The press chooses at once; no tracking (selection, band or drag) follows it.
    EXPECT_FALSE(grid.MouseDown(c.x, c.y));
    if (c.chosen < 0) {
      EXPECT_TRUE(view.chosen.empty());
    } else {
      ASSERT_EQ(view.chosen.size(), 1u);
      // Compared by pointer with the files in the order they were added, which is also the order
      // of the cells.
      EXPECT_EQ(view.chosen[0], files[std::size_t(c.chosen)]);
    }
    EXPECT_TRUE(selection.GetEntries().empty());
  }
  // The press has already done the choosing. A double click or a hit that follows must not choose
  // a second time, nor be counted.
  view.chosen.clear();
  grid.DoubleClick();
  EXPECT_FALSE(grid.OnHit(25, 25, 0));
  EXPECT_TRUE(view.chosen.empty());
  EXPECT_EQ(grid.GetDoubleClickCount(), 0);
}

// Covers each reason for refusal with an entry of its own: a read-only file, a built-in one, one
// inside a shipped folder, and no entry at all.
TEST(PatternGrid, OnlyPatternsOfTheUsersOwnMayBeChanged) {
  CDW_KoltFileEntryFolder mine("Mine");
  CDW_KoltFileEntryFolder shipped("Shipped");
  shipped.SetFolderType(kKoltFolderKoltLibrary);
  CDW_KoltFileEntryFolder below("Below");
  // The type is set on the outer folder only. Pattern deep sits one level further down, so its
  // refusal shows that the folders above the parent are looked at too.
  shipped.AddChild(&below, 0);
  auto* own = new GridPattern("own");
  auto* locked = new GridPattern("locked");
  locked->SetReadOnly(true);
  auto* builtIn = new GridPattern("built in");
  builtIn->SetBuiltIn(true);
  auto* deep = new GridPattern("deep");
  for (CDW_KoltFileEntry* file : {static_cast<CDW_KoltFileEntry*>(own), static_cast<CDW_KoltFileEntry*>(locked),
                                  static_cast<CDW_KoltFileEntry*>(builtIn)})
    mine.AddChild(file, 0);
  below.AddChild(deep, 0);
  EXPECT_TRUE(CDW_KoltMyPatternsFileCommands::IsEditable(own));
  EXPECT_FALSE(CDW_KoltMyPatternsFileCommands::IsEditable(locked));
  EXPECT_FALSE(CDW_KoltMyPatternsFileCommands::IsEditable(builtIn));
  EXPECT_FALSE(CDW_KoltMyPatternsFileCommands::IsEditable(deep));
  EXPECT_FALSE(CDW_KoltMyPatternsFileCommands::IsEditable(nullptr));
  // Folder below is a local that is destroyed before shipped. Taking it out first keeps shipped
  // from holding a child that no longer exists.
  shipped.RemoveChild(&below, 0);
}

// Gives each test an entry with all its tags filled, so that a field changed by mistake is
// visible, and runs the tags dialog on it through RunOk.
class PatternTags : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    entry.SetTitle("Old title");
    entry.SetArtist("Old artist");
    entry.SetCategory("Flowers");
    entry.SetDescription("Old description");
    entry.AddKeyword(new CDW_String("old"));
  }
  void TearDown() override {
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  // Joins all tags into one text, so that a single comparison covers every field, for example
  // "Daisy|Ann|Flowers|Old description|petal stem".
  std::string Tags() const {
    CDW_String keywords;
    entry.GetKeywordsText(keywords);
    return std::string(entry.GetTitle().GetText()) + "|" + entry.GetArtist().GetText() + "|" +
           entry.GetCategory().GetText() + "|" + entry.GetDescription().GetText() + "|" + keywords.GetText();
  }
  // Opens the dialog, lets drive type, presses OK and reads the alert that follows (if any).
  std::int32_t RunOk(const std::function<void(CDW_KoltMyPatternsTagsDialog&)>& drive,
                     std::vector<std::string>& alert) {
    CDW_KoltMyPatternsTagsDialog dialog(&view, &entry);
    // Queued before DoModal, which does not return until the dialog closes. The handler runs
    // inside that loop and does all the typing and pressing.
    TestQueueModalAnswer([&](WindowRef w) {
      drive(dialog);
      // A second answer is queued before OK is pressed, because a refusal opens its alert while
      // that press is still being handled.
      TestQueueModalAnswer([&alert](WindowRef a) {
        alert = TestWindowTexts(a);
        TestHitControlByID(a, FourCC("ok  "));
      });
      TestHitControlByID(w, FourCC("ok  "));
      // An empty alert means that none opened, so the unused answer is removed before it can catch
      // some later window. This relies on the caller passing in an empty list.
      if (alert.empty()) TestClearModalAnswers();
      // After a refusal the dialog stays open. Cancelling it here lets DoModal return, which is
      // why a refused field ends in the cancel result.
      if (dialog.IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog.DoModal(GetMainNibRef(), CDW_KoltMyPatternsTagsDialog::kWindowName, nullptr,
                          CDW_KoltMyPatternsTagsDialog::kDialogId);
  }
  static bool Shows(const std::vector<std::string>& texts, int stringId) {
    const std::string wanted = CDW_String(stringId).GetText();
    for (const std::string& t : texts)
      if (t.find(wanted) != std::string::npos) return true;
    return false;
  }

  GridTestView view;
  GridPattern entry{"Old title"};
};

// Each row has one field that is refused and otherwise good ones. The alert must be the right one,
// and all tags must read as before.
TEST_F(PatternTags, ARefusedFieldShowsItsAlertAndChangesNothing) {
  struct RefusedCase {
    const char* what;
    std::string title;
    std::string artist;
    int category;
    int alert;
  };
  // The last row is the telling one: title and category are good and come first, so storing each
  // field as soon as it passes would leave them changed.
  const RefusedCase cases[] = {
      {"no category", "Daisy", "Ann", 0, 3108},
      {"a 65-byte title", std::string(65, 't'), "Ann", 16, 3111},
      {"an empty artist after a good title and category", "Daisy", "", 16, 3110},
  };
  const std::string before = Tags();
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    // New for each row, as RunOk takes an empty list to mean that no alert was shown.
    std::vector<std::string> alert;
    const std::int32_t code = RunOk(
        [&](CDW_KoltMyPatternsTagsDialog& dialog) {
          dialog.TitleBox().SetText(c.title.c_str(), false);
          dialog.ArtistBox().SetText(c.artist.c_str(), false);
          dialog.CategoryList().SetSelection(c.category);
          dialog.KeywordBox(0).SetText("new", false);
        },
        alert);
    EXPECT_EQ(code, kDialogResultCancel);
    EXPECT_TRUE(Shows(alert, c.alert));
    EXPECT_EQ(Tags(), before);
  }
  // A refused dialog must not touch the catalogue either; this covers all three rows at once.
  EXPECT_TRUE(view.updated.empty());
}

// Fills the dialog with good values and writes into the description as well, then checks the
// result, the tags and the single catalogue update.
TEST_F(PatternTags, OkStoresTheFieldsButNeverTheReadOnlyDescription) {
  std::vector<std::string> alert;
  bool descriptionEnabled = true;
  std::string source;
  const std::int32_t code = RunOk(
      [&](CDW_KoltMyPatternsTagsDialog& dialog) {
        CDW_String text;
        dialog.SourceText().GetText(text);
        source = text.GetText();
        descriptionEnabled = dialog.DescriptionBox().IsEnabled();
        dialog.TitleBox().SetText("Daisy", false);
        dialog.ArtistBox().SetText("Ann", false);
        dialog.CategoryList().SetSelection(16);
        // Boxes 1 and 3 are filled and box 0 is emptied. The old keyword disappears and the gaps
        // close, which gives "petal stem".
        dialog.KeywordBox(0).SetText("", false);
        dialog.KeywordBox(1).SetText("petal", false);
        dialog.KeywordBox(3).SetText("stem", false);
        // Setting the text from code works even though the user cannot type there, so the old
        // description must survive because it is not stored and not just because the box is
        // disabled.
        dialog.DescriptionBox().SetText("New description", false);
      },
      alert);
  EXPECT_EQ(code, kDialogResultOk);
  EXPECT_TRUE(alert.empty());
  EXPECT_FALSE(descriptionEnabled);
  EXPECT_EQ(source, entry.GetName().GetText());
  EXPECT_EQ(Tags(), "Daisy|Ann|Flowers|Old description|petal stem");
  ASSERT_EQ(view.updated.size(), 1u);
  EXPECT_EQ(view.updated[0], &entry);
}

}  // namespace
