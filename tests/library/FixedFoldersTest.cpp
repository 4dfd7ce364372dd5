// The fixed folders of the library trees (types, names, which are special, which own their files),
// linked folders that follow their link, and the font folder with its font record and glyph set.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "draw/TDW_Icon.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntryFolderFont.h"
#include "library/entries/CDW_KoltFileEntryKoltCanvas.h"
#include "library/entries/CDW_KoltFileEntrySvg.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"

namespace {

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// Each row builds one folder class and reads it back through the base pointer, so the answers have
// to come from the object itself and not from the static type at the call.
TEST(FixedFolders, TypesNamesAndWhichAreSpecial) {
  struct Case {
    // Hands back a raw new object; the loop puts it straight into a unique_ptr, so each entry is
    // deleted through the base class.
    std::function<CDW_KoltFileEntry*()> make;
    std::int32_t type;
    // Expected as both name and title with no path set. It is empty for a shortcut or font folder,
    // which the tests below show taking its name from a link or a font.
    const char* name;
    bool special;
  };
  const Case cases[] = {
      {[] { return new CDW_KoltFileEntryFolder("Plain"); }, kKoltFolderPlain, "Plain", false},
      {[] { return new CDW_KoltFileEntryFolderFavorites(); }, kKoltFolderFavorites, "Favorites", true},
      {[] { return new CDW_KoltFileEntryFolderRecentDownloads(); }, kKoltFolderRecentDownloads,
       "Recent Downloads", true},
      {[] { return new CDW_KoltFileEntryFolderSearchResults(); }, kKoltFolderSearchResults, "Search Results",
       true},
      {[] { return new CDW_KoltFileEntryFolderMyLibrary(); }, kKoltFolderMyLibrary, "My Library", false},
      {[] { return new CDW_KoltFileEntryFolderKoltLibrary(); }, kKoltFolderKoltLibrary, "KOLT Library",
       false},
      {[] { return new CDW_KoltFileEntryFolderTest(); }, kKoltFolderTest, "** Testing **", false},
      {[] { return new CDW_KoltFileEntryFolderMyPatterns(); }, kKoltFolderMyPatterns, "My Patterns", false},
      {[] { return new CDW_KoltFileEntryFolderDownloads("My Downloads"); }, kKoltFolderDownloads,
       "My Downloads", false},
      {[] { return new CDW_KoltFileEntryFolderSvgCuts(); }, kKoltFolderSvgCuts, "SVGCuts", false},
      {[] { return new CDW_KoltFileEntryFolderShortcut(); }, kKoltFolderShortcut, "", false},
      {[] { return new CDW_KoltFileEntryFolderFont(); }, kKoltFolderFont, "", false},
      {[] { return new CDW_KoltFileEntryFolderKoltBundleCanvas(); }, kKoltFolderKoltBundleCanvas, "", true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CDW_KoltFileEntry> folder(c.make());
    // Puts the type number into any failure message, since the checks below are the same lines for
    // each row.
    SCOPED_TRACE(c.type);
    EXPECT_EQ(folder->GetKind(), kKoltEntryFolder);
    EXPECT_EQ(folder->GetFolderType(), c.type);
    EXPECT_STREQ(folder->GetName().GetText(), c.name);
    EXPECT_STREQ(folder->GetTitle().GetText(), c.name);
    EXPECT_EQ(folder->IsSpecialFolder(), c.special);
  }
  // A plain folder class answers false in the first row and true here once its type is changed, so
  // for this class being special follows the current type, not the class.
  CDW_KoltFileEntryFolder bundle;
  bundle.SetFolderType(kKoltFolderKoltBundle);
  EXPECT_TRUE(bundle.IsSpecialFolder());
  CDW_KoltFileEntryRoot root("Fonts");
  EXPECT_EQ(root.GetKind(), kKoltEntryRoot);
  EXPECT_STREQ(root.GetTitle().GetText(), "Fonts");
}

TEST(FixedFolders, ADiskFolderReplacesTheFixedNameAndAFolderUnloadsOnlyItsFiles) {
  TempDir temp;
  const std::string disk = temp.File("Cut Files");
  ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
  ASSERT_TRUE(WriteFileBytes(
      disk + "/a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="9" height="9"/></svg>)"));
  // Starts out named "SVGCuts". Setting a disk path replaces that name with the last part of the
  // path, "Cut Files", while the folder type stays as it was.
  CDW_KoltFileEntryFolderSvgCuts site;
  EXPECT_TRUE(site.SetFromPath(CDW_FilePath((disk + "/").c_str()), 255));
  EXPECT_STREQ(site.GetName().GetText(), "Cut Files");
  EXPECT_EQ(site.GetFolderType(), kKoltFolderSvgCuts);

  // Builds site with a file and a subfolder, and a second file inside the subfolder. Both files
  // read the same a.svg, so a difference in their loaded state later can only come from their
  // place in the tree.
  auto* file = new CDW_KoltFileEntrySvg();
  file->SetFromPath(CDW_FilePath((disk + "/a.svg").c_str()), CDW_KoltFileEntrySvg::kImportNow);
  auto* sub = new CDW_KoltFileEntryFolder("sub");
  auto* deeper = new CDW_KoltFileEntrySvg();
  deeper->SetFromPath(CDW_FilePath((disk + "/a.svg").c_str()), CDW_KoltFileEntrySvg::kImportNow);
  site.AddChild(file, 0);
  site.AddChild(sub, 0);
  sub->AddChild(deeper, 0);
  // Without this, the check after Unload would also pass for a file that had not loaded in the
  // first place.
  ASSERT_TRUE(file->IsLoaded());
  // Unload reaches the files directly in the folder and does not go down into subfolders: file is
  // dropped, deeper keeps its content.
  EXPECT_TRUE(site.Unload());
  EXPECT_FALSE(file->IsLoaded());
  EXPECT_TRUE(deeper->IsLoaded());
}

TEST(FixedFolders, ALinkedFolderFollowsItsLink) {
  TempDir temp;
  const std::string target = temp.File("Real Designs");
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  // The link is named differently from its target, so the checks can tell which of the two
  // supplied the name and which the path.
  const std::string link = temp.File("Shortcut to Designs");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string dangling = temp.File("Dangling");
  // symlink does not check that its target exists, so this succeeds although "gone" is not
  // created.
  ASSERT_EQ(symlink(temp.File("gone").c_str(), dangling.c_str()), 0);

  CDW_KoltFileEntryFolderShortcut linked;
  EXPECT_TRUE(linked.SetFromPath(CDW_FilePath(link.c_str()), 255));
  // The name comes from the link and the path from the target: the user sees "Shortcut to Designs"
  // while the entry works in "Real Designs".
  EXPECT_STREQ(linked.GetName().GetText(), "Shortcut to Designs");
  EXPECT_TRUE(linked.GetPath().IsSame(CDW_FilePath((target + "/").c_str())));
  EXPECT_EQ(linked.GetFolderType(), kKoltFolderShortcut);

  CDW_KoltFileEntryFolderShortcut broken;
  EXPECT_FALSE(broken.SetFromPath(CDW_FilePath(dangling.c_str()), 255));
  // The entry is named after the link even when following it fails, so a false result does not
  // mean that the entry was left untouched.
  EXPECT_STREQ(broken.GetName().GetText(), "Dangling");

  CDW_KoltFileEntryFolderShortcut plain;  // a folder that is no link is taken as it is
  EXPECT_TRUE(plain.SetFromPath(CDW_FilePath(target.c_str()), 255));
  EXPECT_STREQ(plain.GetName().GetText(), "Real Designs");
}

TEST(FolderFont, SystemAndDigitalFontsGiveTheirTexts) {
  TempDir temp;
  CDW_KoltFileEntryFolderFont entry;
  // A null font is refused and leaves the entry without one: no glyphs can be prepared, the design
  // id is 0 and the font does not count as digital. The same entry still accepts a real font
  // afterwards.
  EXPECT_FALSE(entry.SetFont(nullptr));
  EXPECT_FALSE(entry.PrepareGlyphs(nullptr, false));
  EXPECT_EQ(entry.GetDesignId(), 0u);
  EXPECT_FALSE(entry.IsDigitalFont());

  CDW_KoltFont system;
  system.SetName("Some Sans");
  // Set on purpose to show that it is ignored: a system font gives its name as title, but artist
  // and category stay empty.
  system.SetInfoText1("not shown");
  ASSERT_TRUE(entry.SetFont(&system));
  EXPECT_STREQ(entry.GetTitle().GetText(), "Some Sans");
  EXPECT_STREQ(entry.GetArtist().GetText(), "");
  EXPECT_STREQ(entry.GetCategory().GetText(), "");

  const std::string file = temp.File("store.koltfont");
  // One byte is enough for SetDigitalFont here, so the texts checked below come from the setters
  // and not from the file.
  ASSERT_TRUE(WriteFileBytes(file, "x"));
  CDW_KoltFont digital;
  ASSERT_TRUE(digital.SetDigitalFont(CDW_FilePath(file.c_str())));
  digital.SetName("Store Script");
  // For a digital font, info text 1 becomes the artist, info text 2 the category and the tag the
  // design id.
  digital.SetInfoText1("Ann Artist");
  digital.SetInfoText2("Script");
  digital.SetTag(4711);
  CDW_KoltFileEntryFolderFont digitalEntry;
  ASSERT_TRUE(digitalEntry.SetFont(&digital));
  EXPECT_TRUE(digitalEntry.IsDigitalFont());
  EXPECT_STREQ(digitalEntry.GetName().GetText(), "Store Script");
  EXPECT_STREQ(digitalEntry.GetArtist().GetText(), "Ann Artist");
  EXPECT_STREQ(digitalEntry.GetCategory().GetText(), "Script");
  EXPECT_EQ(digitalEntry.GetDesignId(), 4711u);

  // The font's icon is a white square of the asked size.
  std::unique_ptr<TDW_Icon> icon(digitalEntry.CreateIcon(32));
  ASSERT_NE(icon, nullptr);
  cairo_surface_t* image = icon->GetDrawImage();
  ASSERT_NE(image, nullptr);
  // Cairo may still hold pending drawing; the pixel memory must not be read directly before the
  // flush.
  cairo_surface_flush(image);
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
  // The mask drops the top byte of the 32-bit pixel, so only the three colour bytes are compared.
  EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0xFFFFFFu);
  // Index 1023 is the bottom right corner because a 32 pixel row takes exactly 128 bytes, with no
  // padding between rows.
  EXPECT_EQ(pixels[32 * 32 - 1] & 0xFFFFFFu, 0xFFFFFFu);
}

TEST(FolderFont, TheGlyphSetIsBuiltOnceAndFreedByUnload) {
  const std::string path = kolt::test::DejaVuSansFile();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(path.c_str())));
  CDW_KoltFileEntryFolderFont entry;
  ASSERT_TRUE(entry.SetFont(&font));
  // With false the set covers 255 characters; with true it covers all that the font defines. The
  // argument counts only when a set is built, as the next calls show.
  ASSERT_TRUE(entry.PrepareGlyphs(nullptr, false));
  TDW_KoltFontGlyphSet* set = entry.GetGlyphSet();
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(entry.PrepareGlyphs(nullptr, true));
  // The set already exists, so asking for all characters returns the same object, still with 255
  // entries. Getting the larger set takes an Unload first.
  EXPECT_EQ(entry.GetGlyphSet(), set);
  EXPECT_EQ(set->GetCharacters().size(), 255u);

  // Blank codes (controls, the space) are left out: the first glyph drawn is '!'.
  CDW_KoltObjectGlyph* first = set->GetGlyph(0);
  ASSERT_NE(first, nullptr);
  // Asking again gives the same object, so a glyph is kept by its set and not made anew for each
  // call.
  EXPECT_EQ(set->GetGlyph(0), first);
  // An index outside the set gives null at either end, so a caller may probe without checking the
  // range first.
  EXPECT_EQ(set->GetGlyph(-1), nullptr);
  EXPECT_EQ(set->GetGlyph(100000), nullptr);
  EXPECT_LT(set->GetAvailableCount(), 255);

  // From here on set and first point to freed objects and must not be used. The entry keeps its
  // font, which is why PrepareGlyphs works again without another SetFont.
  EXPECT_TRUE(entry.Unload());
  EXPECT_EQ(entry.GetGlyphSet(), nullptr);
  ASSERT_TRUE(entry.PrepareGlyphs(nullptr, true));
  EXPECT_GT(entry.GetGlyphSet()->GetCharacters().size(), 255u);  // every character DejaVu defines
}

}  // namespace
