// The PDF page chooser opened offscreen from the interface file: stepping and typing pages held to
// the page count, previews imported once per page, and what OK and cancel hand to the main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/LanguageBundles.h"
#include "document/CDW_KoltObjectShape.h"
#include "formats/ui/CDW_KoltImportPdfDialog.h"
#include "framework/InterfaceBundle.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Opens the PDF page chooser without a modal loop and feeds it commands and focus changes
// directly, checking the page box, the current page, the preview and what reaches the host. A
// recording host stands in for the main window and keeps the shapes handed to it, deleting them at
// the end. A table dialog replaces the reading of a file with made-up shapes and counts the
// imports, which makes caching visible. Pages count from 1 in the box and in GetCurrentPage, but
// from 0 in ImportPage and the import counts.
class RecordingHost : public CDW_KoltImportPdfHost {
 public:
  ~RecordingHost() override {
    for (CDW_KoltObject* object : placed) object->DeleteSelf();
  }
  // Returning true takes ownership of the object, which the destructor deletes later. Returning
  // false, when refuse is set, leaves it with the caller and records neither the object nor the
  // flags.
  bool AddImportedObject(CDW_KoltObject* object, std::uint32_t flags) override {
    if (refuse) return false;
    placed.push_back(object);
    lastFlags = flags;
    return true;
  }
  void RefreshCanvas() override { ++refreshes; }
  std::vector<CDW_KoltObject*> placed;
  std::uint32_t lastFlags = 0;
  int refreshes = 0;
  bool refuse = false;
};

// Pages come from a table instead of a file: each import of a page that has content makes a fresh
// shape, and every import is counted.
class TablePdfDialog : public CDW_KoltImportPdfDialog {
 public:
  // The path is only a placeholder, since ImportPage is overridden and opens nothing. The
  // emptyPages numbers are zero-based.
  TablePdfDialog(CDW_KoltImportPdfHost* host, int pageCount, std::vector<int> emptyPages = {})
      : CDW_KoltImportPdfDialog(host, CDW_FilePath("/nonexistent/pages.pdf"), pageCount),
        empty_(std::move(emptyPages)) {}
  std::map<int, int> imports;  // zero-based page -> count
  // Minus one means nothing has been imported yet.
  int lastImported = -1;

 protected:
  // The request is counted before the empty pages are looked up, so a page that gives nothing
  // still adds to its count. The shape returned belongs to the caller.
  CDW_KoltObject* ImportPage(int pageIndex) override {
    ++imports[pageIndex];
    lastImported = pageIndex;
    for (int page : empty_)
      if (page == pageIndex) return nullptr;
    auto* shape = new CDW_KoltObjectShape();
    // The width grows with the page so that shapes differ: page index 0 is 96 wide, index 2 is
    // 288.
    const double rect[4] = {0, 0, 96.0 * (pageIndex + 1), 96};
    shape->GetPathList()->AddRect(rect);
    // The bounds are brought up to date after the path is added, so the shape is handed over with
    // its real size.
    shape->UpdateBounds();
    return shape;
  }

 private:
  std::vector<int> empty_;
};

class ImportPdfDialogTest : public kolt::test::InterfaceBundleFixture {
 protected:
  static bool Open(CDW_KoltImportPdfDialog& dialog) {
    return dialog.CreateFromNib(nullptr, CDW_KoltImportPdfDialog::kWindowName, nullptr,
                                CDW_KoltImportPdfDialog::kDialogId);
  }
  // Gives -1 when the box yields no number, which no valid page can equal.
  static int Box(CDW_KoltImportPdfDialog& dialog) {
    int value = -1;
    dialog.pageBox.GetIntChecked(value);
    return value;
  }
};

TEST_F(ImportPdfDialogTest, OpensOnPageOneWithTheCount) {
  RecordingHost host;
  TablePdfDialog dialog(&host, 5);
  EXPECT_FALSE(dialog.WasOpened());
  ASSERT_TRUE(Open(dialog));
  EXPECT_TRUE(dialog.WasOpened());
  EXPECT_EQ(dialog.GetCurrentPage(), 1);
  EXPECT_EQ(Box(dialog), 1);
  EXPECT_TRUE(dialog.previewBox.IsChecked());
  const std::vector<std::string> texts = TestWindowTexts(dialog.GetWindow());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "of 5"), texts.end());
  // Opening with the preview box checked already imports the first page, and does so once.
  EXPECT_EQ(dialog.imports[0], 1);
  ASSERT_EQ(dialog.preview.GetObjects().size(), 1u);
}

// Each case types a page into a fresh dialog and then sends a step command. For next and previous
// the typed page counts, not the current one, and the result is held to the page count: "9" of 3
// with next gives 3, "0" with previous gives 1, and "7" of 4 with previous gives 4, not 6.
TEST_F(ImportPdfDialogTest, StepsStayWithinThePages) {
  struct Case {
    const char* name;
    int count;
    const char* typed;  // the box before the command
    std::uint32_t command;
    int page;  // box and current page afterwards
  };
  const Case cases[] = {
      {"next from the last page stays", 3, "3", FourCC("bNxt"), 3},
      {"previous from the first page stays", 3, "1", FourCC("bPrv"), 1},
      {"next", 3, "1", FourCC("bNxt"), 2},
      {"previous", 3, "3", FourCC("bPrv"), 2},
      {"next past a typed page beyond the count", 3, "9", FourCC("bNxt"), 3},
      {"previous from zero", 3, "0", FourCC("bPrv"), 1},
      {"previous from beyond the count", 4, "7", FourCC("bPrv"), 4},
      {"first", 4, "3", FourCC("bBeg"), 1},
      {"last", 4, "2", FourCC("bLst"), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    TablePdfDialog dialog(&host, c.count);
    ASSERT_TRUE(Open(dialog));
    dialog.pageBox.SetText(c.typed, false);
    EXPECT_TRUE(dialog.OnCommand(c.command, nullptr));
    // Box and current page are checked together, because a clamped step must also correct the text
    // the user typed.
    EXPECT_EQ(Box(dialog), c.page);
    EXPECT_EQ(dialog.GetCurrentPage(), c.page);
  }
}

TEST_F(ImportPdfDialogTest, EmptyBoxLeavesThePageOnPreviousAndNext) {
  RecordingHost host;
  TablePdfDialog dialog(&host, 4);
  ASSERT_TRUE(Open(dialog));
  // Moves to page 2 first, so that a wrong fall back to page 1 would show below.
  EXPECT_TRUE(dialog.OnCommand(FourCC("bNxt"), nullptr));
  dialog.pageBox.SetText("", false);
  EXPECT_TRUE(dialog.OnCommand(FourCC("bNxt"), nullptr));
  EXPECT_TRUE(dialog.OnCommand(FourCC("bPrv"), nullptr));
  EXPECT_EQ(dialog.GetCurrentPage(), 2);
  // A command the dialog does not know is reported as not handled.
  EXPECT_FALSE(dialog.OnCommand(FourCC("zzzz"), nullptr));
}

TEST_F(ImportPdfDialogTest, TypedPagesAreClampedWhenTheBoxIsLeft) {
  struct Case {
    int count;
    const char* typed;
    int page;
  };
  // The last entry is too large for 32 bits and must still end at the last page, not wrap round to
  // some other one.
  const Case cases[] = {{5, "0", 1}, {5, "99", 5}, {5, "3", 3}, {1, "2", 1}, {5, "99999999999", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RecordingHost host;
    TablePdfDialog dialog(&host, c.count);
    ASSERT_TRUE(Open(dialog));
    dialog.pageBox.SetText(c.typed, false);
    // The second argument is the control losing the focus; with the page box there, its text is
    // read, clamped and written back.
    EXPECT_TRUE(dialog.OnFocusChange(nullptr, dialog.pageBox.GetControl()));
    EXPECT_EQ(Box(dialog), c.page);
    EXPECT_EQ(dialog.GetCurrentPage(), c.page);
  }
  RecordingHost host;
  TablePdfDialog dialog(&host, 3);
  ASSERT_TRUE(Open(dialog));
  // The page box is now the one gaining the focus, so nothing is committed and the change is not
  // claimed.
  EXPECT_FALSE(dialog.OnFocusChange(dialog.pageBox.GetControl(), nullptr));  // another control
}

TEST_F(ImportPdfDialogTest, PreviewsImportEachPageOnce) {
  RecordingHost host;
  // Page index 2, the third and last page, is set up to give no shape.
  TablePdfDialog dialog(&host, 3, {2});
  ASSERT_TRUE(Open(dialog));
  dialog.previewBox.SetChecked(false, false);
  // The box is changed from code, so the command a click would bring is sent by hand to make the
  // dialog take notice.
  EXPECT_TRUE(dialog.OnCommand(FourCC("cPrv"), nullptr));
  EXPECT_TRUE(dialog.OnCommand(FourCC("bNxt"), nullptr));
  // Uses count because indexing the map would add an entry for the page and spoil the check.
  EXPECT_EQ(dialog.imports.count(1), 0u);  // preview off: nothing imported
  dialog.previewBox.SetChecked(true, false);
  EXPECT_TRUE(dialog.OnCommand(FourCC("cPrv"), nullptr));
  // Switching the preview back on imports the page now selected, page 2, without another step.
  EXPECT_EQ(dialog.imports[1], 1);
  EXPECT_TRUE(dialog.OnCommand(FourCC("bPrv"), nullptr));
  EXPECT_TRUE(dialog.OnCommand(FourCC("bNxt"), nullptr));
  EXPECT_EQ(dialog.imports[0], 1);  // both taken from the cache
  EXPECT_EQ(dialog.imports[1], 1);
  ASSERT_EQ(dialog.preview.GetObjects().size(), 1u);
  // A page that gives nothing shows nothing and is tried again.
  EXPECT_TRUE(dialog.OnCommand(FourCC("bLst"), nullptr));
  EXPECT_TRUE(dialog.preview.GetObjects().empty());
  EXPECT_TRUE(dialog.OnCommand(FourCC("bBeg"), nullptr));
  EXPECT_TRUE(dialog.OnCommand(FourCC("bLst"), nullptr));
  // Two visits, two imports: an empty result is not cached, unlike the shapes of the first two
  // pages.
  EXPECT_EQ(dialog.imports[2], 2);
}

TEST_F(ImportPdfDialogTest, OkImportsTheTypedPageFreshly) {
  RecordingHost host;
  TablePdfDialog dialog(&host, 5);
  ASSERT_TRUE(Open(dialog));
  // 42 of 5 pages is clamped to page 5, which is index 4. OK does this itself; no focus change
  // comes first.
  dialog.pageBox.SetText("42", false);
  EXPECT_TRUE(dialog.OnCommand(FourCC("ok  "), nullptr));
  EXPECT_EQ(dialog.GetResultCode(), kDialogResultOk);
  EXPECT_EQ(dialog.GetCurrentPage(), 5);
  EXPECT_EQ(dialog.lastImported, 4);
  ASSERT_EQ(host.placed.size(), 1u);
  EXPECT_EQ(host.lastFlags, 0x50u);
  // OK leaves the canvas alone; the refresh belongs to cancel.
  EXPECT_EQ(host.refreshes, 0);
}

TEST_F(ImportPdfDialogTest, OkOnAnEmptyPageKeepsTheDialogOpen) {
  RecordingHost host;
  TablePdfDialog dialog(&host, 2, {1});
  ASSERT_TRUE(Open(dialog));
  EXPECT_TRUE(dialog.OnCommand(FourCC("bLst"), nullptr));
  // Page 2 is index 1, the empty one, so there is nothing to hand over. The command still counts
  // as handled, although the window does not close.
  EXPECT_TRUE(dialog.OnCommand(FourCC("ok  "), nullptr));
  EXPECT_NE(dialog.GetResultCode(), kDialogResultOk);
  EXPECT_TRUE(host.placed.empty());
  // A page the main window does not take is not leaked and keeps the dialog open as well.
  host.refuse = true;
  // Page 1 does have a shape, so this time the import succeeds and it is the host that turns it
  // down.
  EXPECT_TRUE(dialog.OnCommand(FourCC("bBeg"), nullptr));
  EXPECT_TRUE(dialog.OnCommand(FourCC("ok  "), nullptr));
  EXPECT_NE(dialog.GetResultCode(), kDialogResultOk);
  EXPECT_TRUE(host.placed.empty());
  EXPECT_TRUE(dialog.OnCommand(FourCC("not!"), nullptr));
}

TEST_F(ImportPdfDialogTest, CancelRefreshesAndInsertsNothing) {
  RecordingHost host;
  TablePdfDialog dialog(&host, 3);
  ASSERT_TRUE(Open(dialog));
  EXPECT_TRUE(dialog.OnCommand(FourCC("not!"), nullptr));
  EXPECT_EQ(dialog.GetResultCode(), kDialogResultCancel);
  // The refresh happens once, even though the page shown at opening was only a preview.
  EXPECT_EQ(host.refreshes, 1);
  EXPECT_TRUE(host.placed.empty());
}

TEST_F(ImportPdfDialogTest, UnreadableFileImportsNothing) {
  RecordingHost host;
  // The real dialog class is used here, so its own import runs against a path that does not exist.
  CDW_KoltImportPdfDialog dialog(&host, CDW_FilePath("/nonexistent/missing.pdf"), 3);
  // The window opens all the same; the page count is passed in and not read from the file.
  ASSERT_TRUE(Open(dialog));
  EXPECT_TRUE(dialog.preview.GetObjects().empty());
  EXPECT_FALSE(dialog.ImportSelectedPage());
  EXPECT_TRUE(host.placed.empty());
}

}  // namespace
