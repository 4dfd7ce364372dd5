/*
 * Covers the file dialogs from their filter lists up to whole runs. The filter tests work on plain
 * lists and names. The dialog tests queue an answer first and then call Run, during which the
 * answer plays the user by picking filters, confirming or cancelling. Locals captured by reference
 * carry what the answer saw back to the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FilePathList.h"
#include "framework/CDW_FileDialog.h"
#include "tests/support/TempDir.h"

namespace {

TEST(FileDialogFilters, KnownPatternsDescribeAndExpand) {
  struct Case {
    const char* pattern;
    const char* name;
    std::vector<std::string> shown, hidden;
  };
  // A known pattern stands for a family of extensions, so "*.jpg" also shows .JPEG and "*.pct"
  // also shows .pict. The upper-case "*.JPG" matches the same family but gets an empty name.
  const Case cases[] = {
      {"*.jpg", "JPEG (*.jpg)", {"photo.JPEG", "a.jpg"}, {"a.png"}},
      {"*.JPG", "", {"a.jpg", "b.jpeg"}, {"c.png"}},
      {"*.pct", "PICT (*.pict)", {"x.pct", "x.pict"}, {"x.pdf"}},
      {"*.vrun4", "Koltwerk 4 (*.vrun4)", {"card.vrun4"}, {"card.vrun3"}},
  };
  for (const Case& c : cases) {
    TDW_FileFilterList list;
    list.AddKnownFilter(c.pattern, false, 0, 65535);
    const TDW_FileFilter* f = list.GetFilter(0);
    ASSERT_TRUE(f) << c.pattern;
    EXPECT_EQ(f->name, c.name) << c.pattern;
    for (const std::string& s : c.shown)
      EXPECT_TRUE(Matches(*f, CDW_FilePath(s.c_str()).GetExtensionText(false).c_str())) << c.pattern << " " << s;
    for (const std::string& s : c.hidden)
      EXPECT_FALSE(Matches(*f, CDW_FilePath(s.c_str()).GetExtensionText(false).c_str())) << c.pattern << " " << s;
  }
  TDW_FileFilterList all;
  all.AddAllFilesFilter(65535);
  EXPECT_EQ(all.GetFilter(0)->name, "All Files");
  // A file without an extension must pass too.
  EXPECT_TRUE(Matches(*all.GetFilter(0), ""));
  EXPECT_TRUE(Matches(*all.GetFilter(0), "xyz"));
}

TEST(FileDialogFilters, PositionsAndPendingFilters) {
  TDW_FileFilterList list;
  list.AddKnownFilter("*.svg", false, 0, 65535);
  // Position -1 puts PNG ahead of the SVG filter added earlier, while 65535 goes to the end.
  list.AddKnownFilter("*.png", false, 0, -1);
  list.BeginFilter("Mine");
  list.AddFilterPattern("*.a");
  list.AddFilterPattern("*.b");
  // A null pattern adds no group, so the filter keeps the two from above.
  list.AddFilterPattern(nullptr);
  std::vector<std::string> names;
  list.CopyNamesTo(names);
  EXPECT_EQ(names, std::vector<std::string>({"PNG (*.png)", "SVG (*.svg)", "Mine"}));
  EXPECT_EQ(list.GetFilter(2)->groups.size(), 2u);
  EXPECT_EQ(list.GetFilter(3), nullptr);
  // Three cases: an extension is swapped, an empty one removes it together with the dot, and a
  // name without one gains it.
  EXPECT_EQ(ReplaceFileNameExtension("Card.vrun3", "vrun4"), "Card.vrun4");
  EXPECT_EQ(ReplaceFileNameExtension("Card.vrun3", ""), "Card");
  EXPECT_EQ(ReplaceFileNameExtension("Card", "svg"), "Card.svg");
  // One shared type is enough and case is ignored: "PNG" meets "png" although "gif" has no
  // partner. An empty list matches nothing.
  TDW_FileTypeList a, b;
  a.Add("PNG");
  b.Add("png");
  b.Add("gif");
  EXPECT_TRUE(a.MatchesAny(b));
  EXPECT_FALSE(a.MatchesAny(TDW_FileTypeList()));
}

TEST(FileDialog, ChoosingAFormatInTheSaveDialogChangesTheExtension) {
  kolt::test::TempDir dir;
  CDW_KoltSaveFileUI save;
  save.SetExportFilters();
  TDW_FileDialogSettings& s = save.Settings();
  s.flags |= kFileDialogDefaultName | kFileDialogStartFolder;
  s.defaultName = "Card.svg";
  s.startFolder = CDW_FilePath(dir.path().c_str());
  std::vector<std::string> names;
  // Must be queued before Run, which calls it while the dialog is up.
  TestQueueNavAnswer([&](NavDialogRef d) {
    names.push_back(TestNavGetFileName(d));
    EXPECT_TRUE(TestNavChooseFilter(d, 4));  // PNG
    names.push_back(TestNavGetFileName(d));
    TestNavChooseFilter(d, 3);  // JPEG: its first extension
    names.push_back(TestNavGetFileName(d));
    // Only the folder is confirmed; the result's path joins it with the name as last changed,
    // giving Card.jpg.
    TestNavConfirm(d, {dir.path()});
  });
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitSave();
  ASSERT_TRUE(dialog.Run(s, result, nullptr));
  EXPECT_EQ(names, std::vector<std::string>({"Card.svg", "Card.png", "Card.jpg"}));
  EXPECT_EQ(result.count, 1);
  EXPECT_EQ(result.filterIndex, 3);
  EXPECT_EQ(result.first.GetPathText(), dir.path() + "/Card.jpg");
}

TEST(FileDialog, AnOpenDialogListsFoldersAndTheChosenFilesFilesAndReturnsThem) {
  kolt::test::TempDir dir;
  CDW_KoltChooseFileUI open;
  open.SetImageFilters();
  open.settings.flags |= kFileDialogMultiple | kFileDialogTitle;
  open.settings.title = "Import";
  // Each flag starts as the opposite of what is expected, so an answer that did not run fails the
  // checks.
  bool folderListed = false, pngListed = false, svgListed = true, svgListedAll = false;
  std::string title;
  const std::string a = dir.path() + "/a.png", b = dir.path() + "/b.jpeg", c = dir.path() + "/c.gif";
  TestQueueNavAnswer([&](NavDialogRef d) {
    title = TestNavWindowTitle(d);
    folderListed = TestNavIsListed(d, dir.path());
    pngListed = TestNavIsListed(d, a);
    svgListed = TestNavIsListed(d, dir.path() + "/x.svg");
    TestNavChooseFilter(d, 6);  // All Files
    svgListedAll = TestNavIsListed(d, dir.path() + "/x.svg");
    TestNavConfirm(d, {a, b, c});
  });
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitOpen();
  ASSERT_TRUE(dialog.Run(open.settings, result, nullptr));
  EXPECT_EQ(title, "Import");
  EXPECT_TRUE(folderListed);
  EXPECT_TRUE(pngListed);
  EXPECT_FALSE(svgListed);
  EXPECT_TRUE(svgListedAll);
  EXPECT_EQ(result.count, 3);
  FilePathList paths;
  result.GetPaths(paths);
  // Stops the test before items[2] is read from a shorter list. The third entry must be the third
  // file confirmed.
  ASSERT_EQ(paths.GetCount(), 3);
  EXPECT_EQ(paths.items[2]->GetPathText(), c);
  ClearFilePathList(paths);
}

TEST(FileDialog, CancelAnswersFalseWithoutPaths) {
  TDW_FileDialogSettings s;
  TestQueueNavAnswer([](NavDialogRef d) { TestNavCancel(d); });
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitChooseFolder();
  EXPECT_FALSE(dialog.Run(s, result, nullptr));
  EXPECT_FALSE(result.hasPaths);
  // Zero shows that the queued answer was used up, so the false result came from the cancel.
  EXPECT_EQ(TestPendingNavAnswers(), 0);
}

}  // namespace
