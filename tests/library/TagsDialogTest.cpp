// The tags dialog: what it shows of an entry, the checks behind OK (every field is checked before
// the entry takes any, so a refusal changes nothing), the tags written into an SVG file and its
// catalogue row, and the read-only dialog of every other kind of file, whose tags could not be
// kept.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntrySvg.h"
#include "library/ui/CDW_KoltMyLibraryTagsDialog.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "tests/support/TempDir.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::WriteFileBytes;

// The drawing holds a comment and a rectangle so that the OK test can look for both after the
// write. It carries no tags of its own, so the preset ones stay in memory until OK writes them.
// Tests in which nothing may be written compare the file with this text byte for byte.
constexpr const char* kTagsSvg =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><!-- a leaf --><rect x="2" y="2" width="9" height="9"/></svg>
)";

// The owner view: counts the catalogue updates.
class TagsTestView : public CDW_KoltMyLibraryViewUI {
 public:
  TagsTestView() : CDW_KoltMyLibraryViewUI(nullptr, nullptr, CDW_String("tags")) {}
  CDW_KoltMyLibraryTreeView* GetTreeView() override { return nullptr; }
  CDW_KoltMyLibraryThumbView* GetThumbView() override { return nullptr; }
  // Returns true throughout, so the catalogue side gives the dialog no reason to fail. The pointer
  // is recorded as it is, which lets a test check that the very entry it opened was passed.
  bool UpdateCatalogEntry(CDW_KoltFileEntry* entry) override {
    updated.push_back(entry);
    return true;
  }
  std::vector<CDW_KoltFileEntry*> updated;
};

// An entry of any kind with preset tags.
class TagsTestEntry : public CDW_KoltFileEntry {
 public:
  // Sets the kind directly, so one class can stand for several kinds of file without a file on
  // disk.
  explicit TagsTestEntry(std::int32_t kind) { kind_ = kind; }
};

// The values differ from the defaults of TagsTyped except for the category, so a field taken by
// mistake shows up in TagsOf. Keywords are cleared first because AddKeyword appends.
void TagsPreset(CDW_KoltFileEntry& entry) {
  entry.SetTitle("Old title");
  entry.SetArtist("Old artist");
  entry.SetCategory("Flowers");
  entry.SetDescription("Old description");
  entry.ClearKeywords();
  entry.AddKeyword(new CDW_String("old"));
}

// Joins all five tags into one string so that a single comparison covers the whole entry. After
// TagsPreset it gives "Old title|Old artist|Flowers|Old description|old"; several keywords come
// out separated by a space.
std::string TagsOf(const CDW_KoltFileEntry& entry) {
  CDW_String keywords;
  entry.GetKeywordsText(keywords);
  return std::string(entry.GetTitle().GetText()) + "|" + entry.GetArtist().GetText() + "|" +
         entry.GetCategory().GetText() + "|" + entry.GetDescription().GetText() + "|" + keywords.GetText();
}

// What the user types; category is an index of the pop-up.
struct TagsTyped {
  // The defaults form a complete set that OK accepts, so a test that spoils one field knows which
  // field caused the refusal.
  std::string title = "Daisy";
  std::string artist = "Ann";
  // Index 16 is "Flowers"; index 0 is the prompt, which OK refuses.
  int category = 16;
  std::string keywords[4] = {"petal", "", "", ""};
  std::string description = "A daisy";
};

// Each test gets its own folder, SVG file, entry and view, so nothing written or recorded carries
// over. A test goes through Run, which opens the dialog and hands it to a callback; the callback
// fills the fields with Type and presses OK with PressOk while the modal loop is running.
class TagsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    svgPath = dir.File("leaf.svg");
    ASSERT_TRUE(WriteFileBytes(svgPath, kTagsSvg));
    // The file is read before the preset tags are set, so the presets are what the entry holds
    // when the dialog opens.
    svg.SetFromPath(CDW_FilePath(svgPath.c_str()), CDW_KoltFileEntrySvg::kReadMetadata);
    TagsPreset(svg);
  }
  void TearDown() override {
    // Drops answers that were queued but not used, which could otherwise reach a window of the
    // next test.
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // Opens the dialog on the entry, which may be null, and returns the modal result. The dialog
  // lives only as long as this call, so a callback must copy out whatever the test checks
  // afterwards.
  std::int32_t Run(CDW_KoltFileEntry* entry,
                   const std::function<void(WindowRef, CDW_KoltMyLibraryTagsDialog&)>& drive) {
    CDW_KoltMyLibraryTagsDialog dialog(&view, entry);
    // Queued before DoModal because that call does not return until the dialog is closed.
    TestQueueModalAnswer([&](WindowRef w) {
      drive(w, dialog);
      // A dialog still open after the callback is cancelled, or DoModal would not return. A
      // refused OK therefore ends in kDialogResultCancel.
      if (dialog.IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog.DoModal(GetMainNibRef(), CDW_KoltMyLibraryTagsDialog::kWindowName, nullptr,
                          CDW_KoltMyLibraryTagsDialog::kDialogId);
  }
  // Writes every field, empty keywords included, so nothing the dialog loaded from the entry
  // remains. It sets the controls directly, which also works on the disabled ones of the read-only
  // dialog.
  static void Type(CDW_KoltMyLibraryTagsDialog& dialog, const TagsTyped& typed) {
    dialog.TitleBox().SetText(typed.title.c_str(), false);
    dialog.ArtistBox().SetText(typed.artist.c_str(), false);
    dialog.CategoryList().SetSelection(typed.category);
    for (int i = 0; i < 4; ++i) dialog.KeywordBox(i).SetText(typed.keywords[i].c_str(), false);
    dialog.DescriptionBox().SetText(typed.description.c_str(), false);
  }
  // Presses OK and answers the alert that follows; its texts go to alert (empty: no alert came).
  static void PressOk(WindowRef w, std::vector<std::string>& alert) {
    // The alert runs inside the press of OK below, so its answer has to be queued first.
    TestQueueModalAnswer([&alert](WindowRef a) {
      alert = TestWindowTexts(a);
      TestHitControlByID(a, FourCC("ok  "));
    });
    TestHitControlByID(w, FourCC("ok  "));
    // Without an alert the answer is still queued and holds a reference to the caller's vector, so
    // it is removed here. The vector must be empty on entry for this test to work.
    if (alert.empty()) TestClearModalAnswers();
  }
  // Looks for the string inside each text, since an alert may put more around it.
  static bool Shows(const std::vector<std::string>& texts, int stringId) {
    const std::string wanted = CDW_String(stringId).GetText();
    for (const std::string& t : texts)
      if (t.find(wanted) != std::string::npos) return true;
    return false;
  }

  kolt::test::TempDir dir;
  std::string svgPath;
  CDW_KoltFileEntrySvg svg;
  TagsTestView view;
};

TEST_F(TagsDialog, ShowsTheEntrysTagsAndOnlyAnExactCategory) {
  struct ShowCase {
    const char* category;
    int selected;
  };
  for (const ShowCase c :
       {ShowCase{"Flowers", 16}, ShowCase{"flowers", 0}, ShowCase{"No such category", 0}}) {
    SCOPED_TRACE(c.category);
    svg.SetCategory(c.category);
    svg.AddKeyword(new CDW_String("two"));
    // Starts at a value no case expects, so the check fails if the callback did not run.
    int selected = -1;
    std::string source, title, artist, description, keyword1, keyword2, keyword3;
    Run(&svg, [&](WindowRef, CDW_KoltMyLibraryTagsDialog& dialog) {
      CDW_String text;
      dialog.SourceText().GetText(text);
      source = text.GetText();
      selected = dialog.CategoryList().GetSelection();
      title = dialog.TitleBox().GetWholeText();
      artist = dialog.ArtistBox().GetWholeText();
      description = dialog.DescriptionBox().GetWholeText();
      keyword1 = dialog.KeywordBox(0).GetWholeText();
      keyword2 = dialog.KeywordBox(1).GetWholeText();
      keyword3 = dialog.KeywordBox(2).GetWholeText();
      EXPECT_TRUE(dialog.OkButton().IsEnabled());
    });
    EXPECT_EQ(source, svgPath);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(title, "Old title");
    EXPECT_EQ(artist, "Old artist");
    EXPECT_EQ(description, "Old description");
    EXPECT_EQ(keyword1, "old");
    EXPECT_EQ(keyword2, "two");
    EXPECT_EQ(keyword3, "");
    // Back to one keyword for the next case. Otherwise the second round would hold "old", "two",
    // "two" and the third field would not be empty.
    svg.ClearKeywords();
    svg.AddKeyword(new CDW_String("old"));
  }
}

TEST_F(TagsDialog, ARefusedFieldLeavesTheEntryTheFileAndTheCatalogueAsTheyWere) {
  struct RefusalCase {
    const char* what;
    std::function<void(TagsTyped&)> change;
    int alert;
  };
  // Each case spoils one field of an otherwise valid set. The 65-byte title is one byte over the
  // 64 that the OK test has accepted. With the empty artist the title "Daisy" is valid, so an
  // unchanged entry shows that it was not stored ahead of the refusal.
  const RefusalCase cases[] = {
      {"category prompt", [](TagsTyped& t) { t.category = 0; }, 3108},
      {"empty title", [](TagsTyped& t) { t.title = ""; }, 3111},
      {"65-byte title", [](TagsTyped& t) { t.title = std::string(65, 't'); }, 3111},
      {"600-byte title", [](TagsTyped& t) { t.title = std::string(600, 't'); }, 3111},
      {"empty artist after a valid title", [](TagsTyped& t) { t.artist = ""; }, 3110},
      {"65-byte artist", [](TagsTyped& t) { t.artist = std::string(65, 'a'); }, 3110},
      {"empty description", [](TagsTyped& t) { t.description = ""; }, 3140},
      {"256-byte description", [](TagsTyped& t) { t.description = std::string(256, 'd'); }, 3140},
  };
  const std::string before = TagsOf(svg);
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    TagsTyped typed;
    c.change(typed);
    std::vector<std::string> alert;
    bool stayedOpen = false;
    const std::int32_t answer = Run(&svg, [&](WindowRef w, CDW_KoltMyLibraryTagsDialog& dialog) {
      Type(dialog, typed);
      PressOk(w, alert);
      // Read inside the callback, before Run cancels the dialog.
      stayedOpen = dialog.IsInModalLoop();
      // The fields stay as typed.
      EXPECT_EQ(dialog.TitleBox().GetWholeText(), typed.title);
      EXPECT_EQ(dialog.CategoryList().GetSelection(), typed.category);
    });
    EXPECT_EQ(answer, kDialogResultCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(Shows(alert, c.alert));
    // String 10001 is expected in every refusal, next to the one that names the field.
    EXPECT_TRUE(Shows(alert, 10001));
    EXPECT_EQ(TagsOf(svg), before);
  }
  EXPECT_EQ(ReadFileBytes(svgPath), kTagsSvg);
  EXPECT_TRUE(view.updated.empty());
}

TEST_F(TagsDialog, OkWritesTheTagsIntoTheSvgFileAndItsCatalogueRow) {
  TagsTyped typed;
  typed.title = std::string(64, 'T');  // the longest title taken
  typed.keywords[0] = "petal";
  typed.keywords[2] = "stem";  // fields 1 and 3 only: two keywords
  std::vector<std::string> alert;
  const std::int32_t answer = Run(&svg, [&](WindowRef w, CDW_KoltMyLibraryTagsDialog& dialog) {
    Type(dialog, typed);
    PressOk(w, alert);
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_TRUE(alert.empty());
  // The empty second and fourth keyword fields leave no gap: "petal" and "stem" are joined by one
  // space.
  const std::string expected = typed.title + "|Ann|Flowers|A daisy|petal stem";
  EXPECT_EQ(TagsOf(svg), expected);
  ASSERT_EQ(view.updated.size(), 1u);
  EXPECT_EQ(view.updated[0], &svg);
  // The file carries them: a fresh entry reads them back, and the drawing is still there.
  CDW_KoltFileEntrySvg reread;
  reread.SetFromPath(CDW_FilePath(svgPath.c_str()), CDW_KoltFileEntrySvg::kReadMetadata);
  EXPECT_EQ(TagsOf(reread), expected);
  // Looks for fragments instead of comparing whole files, because the tags have been added to the
  // text.
  const std::string written = ReadFileBytes(svgPath);
  EXPECT_NE(written.find("<rect"), std::string::npos);
  EXPECT_NE(written.find("a leaf"), std::string::npos);
}

TEST_F(TagsDialog, AFileThatCannotBeWrittenKeepsTheDialogOpen) {
  // The entry names a file that is not there: nothing can be written back.
  ASSERT_EQ(std::remove(svgPath.c_str()), 0);
  std::vector<std::string> alert;
  bool stayedOpen = false;
  Run(&svg, [&](WindowRef w, CDW_KoltMyLibraryTagsDialog& dialog) {
    Type(dialog, TagsTyped());
    PressOk(w, alert);
    stayedOpen = dialog.IsInModalLoop();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(Shows(alert, 3113));
  // The failed write must stop the catalogue update as well, or the row would show tags the file
  // lacks.
  EXPECT_TRUE(view.updated.empty());
}

TEST_F(TagsDialog, TagsThatCannotBeKeptAreReadOnly) {
  struct KindCase {
    const char* what;
    std::int32_t kind;
  };
  for (const KindCase c :
       {KindCase{"digital design", kKoltEntryKolt}, KindCase{"project", kKoltEntryVrun},
        KindCase{"image pattern", kKoltEntryPattern}, KindCase{"mat template", kKoltEntryKoltCanvas}}) {
    SCOPED_TRACE(c.what);
    TagsTestEntry entry(c.kind);
    TagsPreset(entry);
    const std::string before = TagsOf(entry);
    // Starts as true, so only a press that was really turned away can make it false.
    bool okHit = true;
    std::vector<bool> enabled;
    std::string shownTitle;
    const std::int32_t answer = Run(&entry, [&](WindowRef w, CDW_KoltMyLibraryTagsDialog& dialog) {
      shownTitle = dialog.TitleBox().GetWholeText();
      enabled = {dialog.TitleBox().IsEnabled(),     dialog.ArtistBox().IsEnabled(),
                 dialog.CategoryList().IsEnabled(), dialog.KeywordBox(0).IsEnabled(),
                 dialog.KeywordBox(3).IsEnabled(),  dialog.DescriptionBox().IsEnabled(),
                 dialog.OkButton().IsEnabled()};
      // Puts new values into the disabled fields first, so the unchanged entry at the end proves
      // they were not taken.
      Type(dialog, TagsTyped());
      okHit = TestHitControlByID(w, FourCC("ok  "));
      // Even if OK were reached, nothing would be taken.
      EXPECT_FALSE(dialog.StoreFields());
    });
    EXPECT_EQ(answer, kDialogResultCancel);
    EXPECT_EQ(shownTitle, "Old title");
    // Comparing with seven false values also fails on an empty vector, so a callback that did not
    // run cannot pass.
    EXPECT_EQ(enabled, std::vector<bool>(7, false));
    EXPECT_FALSE(okHit);
    EXPECT_EQ(TagsOf(entry), before);
  }
  EXPECT_TRUE(view.updated.empty());
}

TEST_F(TagsDialog, WithoutAnEntryOkIsRefused) {
  std::vector<std::string> alert;
  // No field is typed here: the alert must be the one for the missing entry, 3109.
  Run(nullptr, [&](WindowRef w, CDW_KoltMyLibraryTagsDialog&) { PressOk(w, alert); });
  EXPECT_TRUE(Shows(alert, 3109));
}

TEST_F(TagsDialog, CancelChangesNothing) {
  const std::string before = TagsOf(svg);
  const std::int32_t answer = Run(&svg, [&](WindowRef w, CDW_KoltMyLibraryTagsDialog& dialog) {
    // Gives Cancel something to discard; without it an unchanged entry would prove nothing.
    Type(dialog, TagsTyped());
    TestHitControlByID(w, FourCC("not!"));
  });
  EXPECT_EQ(answer, kDialogResultCancel);
  EXPECT_EQ(TagsOf(svg), before);
  EXPECT_EQ(ReadFileBytes(svgPath), kTagsSvg);
}

}  // namespace
