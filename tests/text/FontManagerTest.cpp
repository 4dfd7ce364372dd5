// The font manager's lists: folder scans, installed fonts, repeated names, favourites.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/FilePathList.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltDigiFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/TDW_FontFaceCache.h"

namespace {

using kolt::test::TempDir;

// Replaces an existing target. A failed copy throws, which ends the test with an error and not
// with a missing file later on.
void Copy(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Copies the names into strings of its own, so the result stays valid when the manager's list is
// sorted, extended or replaced afterwards.
std::vector<std::string> Names(CDW_KoltFontManager& manager, int kind) {
  std::vector<std::string> names;
  for (const CDW_KoltFont* font : manager.GetFontList(kind)) names.emplace_back(font->GetName().c_str());
  return names;
}

TEST(FontManagerTest, FolderScanTakesFontFilesAndDigitalFonts) {
  TempDir dir;
  const std::string dejavu = kolt::test::DejaVuSansFile(), serif = kolt::test::LiberationSerifFile();
  ASSERT_FALSE(dejavu.empty());
  ASSERT_FALSE(serif.empty());
  // The upper-case ending checks that the extension is matched whatever its case.
  Copy(dejavu, dir.File("a.TTF"));
  Copy(serif, dir.File("b.otf"));
  Copy(dejavu, dir.File("c.opf"));  // same face name as a.TTF: one of them stays
  const std::string bytes = kolt::test::ReadFileBytes(serif);
  // The stored name differs from the Liberation Serif bytes inside, so the list shows whether the
  // record took its name from the digital font's header or from the wrapped face.
  ASSERT_TRUE(CDW_KoltDigiFont::WriteFile(CDW_FilePath(dir.File("d.koltfont").c_str()), 7, "Digital Serif", "", "",
                                          std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("e.txt"), "not a font"));
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("f.ttf"), std::string(100, '\0')));  // damaged: skipped
  std::filesystem::create_directory(dir.File("sub"));
  Copy(serif, dir.File("sub/g.ttf"));  // one level only

  CDW_KoltFontManager manager;
  TDW_DigiKeyStore keys;
  ASSERT_TRUE(manager.ScanFolder(CDW_FilePath(dir.path().c_str()), &keys, 0));
  EXPECT_EQ(CDW_KoltFontManager::GetCurrent(), &manager);
  const std::vector<std::string> names = Names(manager, CDW_KoltFontManager::kListAll);
  // a.TTF and c.opf share a name and count once, b.otf and d.koltfont add one each, which makes
  // three.
  ASSERT_EQ(names.size(), 3u);
  // The digital font is sorted in with the files.
  EXPECT_EQ(names[0], "DejaVu Sans Book");
  EXPECT_EQ(names[1], "Digital Serif");
  EXPECT_EQ(names[2], "Liberation Serif Regular");
  EXPECT_EQ(manager.FindFontByName("Digital Serif", 0)->GetTag(), 7);
  // The search is case-sensitive, so the lower-case spelling finds nothing.
  EXPECT_EQ(manager.FindFontByName("dejavu sans book", 0), nullptr);
  // With three fonts the valid indexes are 0 to 2; one step outside at either end gives null.
  EXPECT_EQ(manager.GetFontAt(-1, 0), nullptr);
  EXPECT_EQ(manager.GetFontAt(3, 0), nullptr);
  EXPECT_EQ(manager.IndexOfFont(manager.GetAt(2)), 2);

  // Appending installed fonts keeps the folder's fonts first; the final sort drops repeats.
  ASSERT_TRUE(manager.ScanInstalledFonts(CDW_KoltFontManager::kAppend));
  // Index 2 still holds the folder's last font, so the installed ones went in behind it and the
  // whole list was not sorted again.
  EXPECT_EQ(Names(manager, 0)[2], "Liberation Serif Regular");
  EXPECT_GT(manager.GetFontCount(0), 3);
  ASSERT_TRUE(manager.SortAndRemoveDuplicates());
  const std::vector<std::string> sorted = Names(manager, 0);
  // Comparing neighbours is enough, since equal names stand next to each other in a sorted list.
  for (std::size_t i = 1; i < sorted.size(); ++i) EXPECT_NE(sorted[i], sorted[i - 1]);
  // Installed fonts are named without the style, "DejaVu Sans" against the file's "DejaVu Sans
  // Book", so both records survive the removal of repeats.
  EXPECT_NE(manager.FindFontByName("DejaVu Sans", 0), nullptr);
  EXPECT_NE(manager.FindFontByName("Liberation Serif", 0), nullptr);

  // Replacing the list.
  FilePathList files;
  AddToFilePathList(files, CDW_FilePath(dir.File("b.otf").c_str()));
  ASSERT_TRUE(manager.LoadFontFiles(files, 0));
  EXPECT_EQ(Names(manager, 0), std::vector<std::string>{"Liberation Serif Regular"});
  // There is no fixture here to do it, so faces cached from the temporary files are dropped by
  // hand and do not reach the next test.
  GetFontFaceCache().Clear();
}

TEST(FontManagerTest, FavouritesAndDocumentFontsHoldSortedCopies) {
  CDW_KoltFontManager manager;
  CDW_KoltFont serif, sans;
  ASSERT_TRUE(serif.SetSystemFontByPostScriptName("LiberationSerif"));
  ASSERT_TRUE(sans.SetSystemFontByPostScriptName("DejaVuSans"));
  EXPECT_FALSE(manager.AddFavorite(nullptr));
  EXPECT_TRUE(manager.AddFavorite(&serif));
  EXPECT_TRUE(manager.AddFavorite(&sans));
  // A second add of the same font is refused, although the list holds a copy and not this record.
  EXPECT_FALSE(manager.AddFavorite(&serif));
  // Serif was added first but comes second, so the list is kept in name order and not in the order
  // of adding.
  EXPECT_EQ(Names(manager, 1), (std::vector<std::string>{"DejaVu Sans", "Liberation Serif"}));
  EXPECT_NE(manager.GetFontAt(0, 1), &sans);
  EXPECT_EQ(manager.GetFontAt(0, 1)->GetSize(), 96);
  // The font is found through its equal copy. The result 1 fits its place in the sorted list, and
  // -1 means that it is not there.
  EXPECT_EQ(manager.RemoveFavorite(&serif), 1);
  EXPECT_EQ(manager.RemoveFavorite(&serif), -1);
  EXPECT_TRUE(manager.AddDocumentFont(&sans));
  EXPECT_FALSE(manager.AddDocumentFont(&sans));
  EXPECT_EQ(manager.GetFontCount(2), 1);
  manager.ClearDocumentFonts();
  EXPECT_EQ(manager.GetFontCount(2), 0);
  // Kind 3 is none of the lists used here and simply counts as empty.
  EXPECT_EQ(manager.GetFontCount(3), 0);
}

TEST(FontManagerTest, RepeatedNamesKeepTheFirstOfEachRun) {
  CDW_KoltFontManager manager;
  for (const char* name : {"Beta", "alpha", "Alpha", "Beta", "Alpha"}) {
    auto* font = new CDW_KoltFont;
    font->SetName(name);
    // GetFontList hands out the list itself, so the records go in unsorted and with repeats, past
    // the checks of the scans.
    manager.GetFontList(0).push_back(font);
  }
  ASSERT_TRUE(manager.SortAndRemoveDuplicates());
  const std::vector<std::string> names = Names(manager, 0);
  // Names that differ only in case may stay apart; exact repeats next to each other never do.
  EXPECT_GE(names.size(), 3u);
  // Only neighbours are compared, so the result depends on where the sort puts the lower-case
  // name. Between the two "Alpha" it keeps them apart and four names stay; before or after them
  // the pair collapses and three stay.
  EXPECT_LE(names.size(), 4u);
  EXPECT_EQ(names.back(), "Beta");
  EXPECT_EQ(std::count(names.begin(), names.end(), "Beta"), 1);
}

}  // namespace
