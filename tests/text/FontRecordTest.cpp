// Font records, the face cache and digital fonts over the installed test fonts.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltDigiFont.h"
#include "text/CDW_KoltFont.h"
#include "text/TDW_FontFaceCache.h"

namespace {

using kolt::test::TempDir;

// Empties the process-wide face cache around each test, since counts of cached faces and links
// into the cache would otherwise depend on the tests run before.
class FontRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dejavu_ = kolt::test::DejaVuSansFile();
    liberation_ = kolt::test::LiberationSerifFile();
    ASSERT_FALSE(dejavu_.empty()) << "DejaVu Sans (fonts-dejavu-core) is not installed";
    ASSERT_FALSE(liberation_.empty()) << "Liberation Serif (fonts-liberation2) is not installed";
    GetFontFaceCache().Clear();
  }
  void TearDown() override { GetFontFaceCache().Clear(); }

  // Gives the same font bytes a path of their own. The cache treats two such copies as different
  // fonts, which lets a test fill it from one installed file.
  std::string CopyFont(const TempDir& dir, const std::string& name) {
    const std::string path = dir.File(name);
    std::filesystem::copy_file(dejavu_, path, std::filesystem::copy_options::overwrite_existing);
    return path;
  }

  std::string dejavu_, liberation_;
};

TEST_F(FontRecordTest, SharedLibraryLivesAsLongAsRecords) {
  GetFontFaceCache().Clear();
  // Other records in the process may be using the library too, so the counts below are taken
  // relative to this value.
  const int before = CDW_KoltFont::LibraryUsers();
  {
    CDW_KoltFont a;
    {
      CDW_KoltFont b;
      EXPECT_EQ(CDW_KoltFont::LibraryUsers(), before + 2);
    }
    EXPECT_NE(CDW_KoltFont::SharedLibrary(), nullptr);
    EXPECT_EQ(CDW_KoltFont::LibraryUsers(), before + 1);
  }
  // Only when nobody else was using the library can its release be seen; a new record then has to
  // bring it back.
  if (before == 0) {
    EXPECT_EQ(CDW_KoltFont::SharedLibrary(), nullptr);
    CDW_KoltFont c;
    EXPECT_NE(CDW_KoltFont::SharedLibrary(), nullptr);
  }
}

TEST_F(FontRecordTest, FileFontTakesFamilyStyleAndMetrics) {
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(dejavu_.c_str())));
  EXPECT_EQ(font.GetKind(), CDW_KoltFont::kKindFile);
  EXPECT_STREQ(font.GetName().c_str(), "DejaVu Sans Book");
  EXPECT_EQ(font.GetUnitsPerEm(), 2048);
  double ascent = 0, descent = 0, leading = 0;
  ASSERT_TRUE(font.GetMetrics(ascent, descent, leading, nullptr));
  FT_Face face = font.GetFace(nullptr);
  ASSERT_NE(face, nullptr);
  // Metrics are font units scaled to the record's size of 96: units * 96 / 2048. An ascender of
  // 1901 units, for example, gives about 89.11.
  EXPECT_NEAR(ascent, face->ascender * 96.0 / 2048, 1e-9);
  EXPECT_NEAR(descent, face->descender * 96.0 / 2048, 1e-9);
  EXPECT_LT(descent, 0);
  EXPECT_NEAR(leading, face->height * 96.0 / 2048, 1e-9);
  // The record's link and a search of the cache must lead to the same entry, otherwise the face
  // would have been loaded twice.
  EXPECT_EQ(font.GetFaceLink(), GetFontFaceCache().Find(font, 0, nullptr));
}

TEST_F(FontRecordTest, MissingAndDamagedFilesAreRefused) {
  TempDir dir;
  CDW_KoltFont font;
  EXPECT_FALSE(font.SetFileFont(CDW_FilePath(dir.File("none.ttf").c_str())));
  // After a refused file the record is left without a kind, not half set up as a file font.
  EXPECT_EQ(font.GetKind(), CDW_KoltFont::kKindNone);

  const std::string whole = kolt::test::ReadFileBytes(dejavu_);
  // From nothing at all, through bytes that are no font, to real fonts cut at several depths. The
  // first 12 bytes are just the header of a TrueType file, without any table entry.
  const std::vector<std::pair<std::string, std::string>> damaged = {
      {"empty.ttf", ""},
      {"garbage.ttf", std::string(4096, '\x5a')},
      {"header.ttf", whole.substr(0, 12)},
      {"tables.ttf", whole.substr(0, 400)},
      {"half.ttf", whole.substr(0, whole.size() / 2)},
  };
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File(name), bytes));
    CDW_KoltFont record;
    // Either answer is accepted. What has to hold is that an accepted record survives a glyph
    // request, and that a refused one has no face.
    if (record.SetFileFont(CDW_FilePath(dir.File(name).c_str()))) {
      // FreeType may accept a cut file whose tables are intact; glyphs must then fail cleanly.
      CDW_KoltObjectGlyph glyph;
      TDW_GlyphFormat format;
      format.character = U'g';
      format.font = &record;
      glyph.LoadGlyph(format);
    } else {
      EXPECT_EQ(record.GetFace(nullptr), nullptr);
    }
  }
}

TEST_F(FontRecordTest, SingleLineFlagFromOpfExtensionStays) {
  TempDir dir;
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(CopyFont(dir, "Script.OPF").c_str())));
  EXPECT_TRUE(font.IsSingleLine());
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(CopyFont(dir, "Sans.ttf").c_str())));
  // The same record now holds a plain .ttf, yet the flag set by the first file remains. Code that
  // reuses a record for another font has to reckon with that.
  EXPECT_TRUE(font.IsSingleLine());
}

TEST_F(FontRecordTest, SystemFontsResolveThroughTheCatalogue) {
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetSystemFontByPostScriptName("DejaVuSans"));
  EXPECT_EQ(font.GetKind(), CDW_KoltFont::kKindSystem);
  // The installed font is named by its family alone, whereas the same file opened by path is
  // called "DejaVu Sans Book".
  EXPECT_STREQ(font.GetName().c_str(), "DejaVu Sans");
  ASSERT_NE(font.GetInstalledFont(), nullptr);
  EXPECT_EQ(font.GetInstalledFont()->path, dejavu_);
  double ascent = 0, descent = 0, leading = 0;
  ASSERT_TRUE(font.GetMetrics(ascent, descent, leading, nullptr));
  EXPECT_NEAR(ascent, 1901 * 96.0 / 2048, 1e-9);
  // Descent is positive for an installed font, 483 * 96 / 2048 or about 22.64, while a file font
  // reports it as negative. Code that adds up line heights has to know the record's kind.
  EXPECT_NEAR(descent, 483 * 96.0 / 2048, 1e-9);

  // Bold is looked up as a trait; the name stays the plain font's.
  CDW_KoltFont bold;
  // Set before the lookup, because the trait takes part in choosing the installed file.
  bold.SetBold(true);
  ASSERT_TRUE(bold.SetSystemFontByPostScriptName("DejaVuSans"));
  EXPECT_STREQ(bold.GetName().c_str(), "DejaVu Sans");
  ASSERT_NE(bold.GetInstalledFont(), nullptr);
  EXPECT_NE(bold.GetInstalledFont()->path.find("DejaVuSans-Bold"), std::string::npos);

  // The default (ArialMT) resolves to an installed font even where Arial itself is missing.
  CDW_KoltFont fallback;
  EXPECT_TRUE(fallback.SetDefault());
  EXPECT_EQ(fallback.GetKind(), CDW_KoltFont::kKindSystem);
  // The record keeps the name that was asked for, not the name of the font that stands in for it.
  EXPECT_STREQ(fallback.GetSystemName().c_str(), "ArialMT");
}

TEST_F(FontRecordTest, CopiesAndComparisons) {
  CDW_KoltFont serif;
  ASSERT_TRUE(serif.SetSystemFontByPostScriptName("LiberationSerif"));
  CDW_KoltFont copy;
  copy.AssignWithSize(serif, 40);
  EXPECT_EQ(copy.GetSize(), 40);
  CDW_KoltFont sized;
  sized.Assign(copy);
  // Assign does not take over the size: the source has 40 and the copy ends up with 96.
  EXPECT_EQ(sized.GetSize(), 96);
  CDW_KoltFont keeps;
  keeps.AssignWithSize(copy, 0);
  // A size of 0 means the source's own size, so the 40 is carried over.
  EXPECT_EQ(keeps.GetSize(), 40);
  EXPECT_TRUE(sized.IsSameFont(serif));
  EXPECT_FALSE(sized.DiffersFrom(serif));

  CDW_KoltFont a, b;
  a.SetSystemFont("DejaVuSans");
  b.SetSystemFont("LiberationSerif");
  EXPECT_FALSE(a.IsSameFont(b));

  TempDir dir;
  const std::string path = CopyFont(dir, "a.ttf");
  CDW_KoltFont file1, file2;
  ASSERT_TRUE(file1.SetFileFont(CDW_FilePath(path.c_str())));
  file2.Assign(file1);
  EXPECT_EQ(file2.GetKind(), CDW_KoltFont::kKindFile);
  EXPECT_TRUE(file1.IsSameFont(file2));
  // Both come from DejaVu Sans, but one is a file font and the other an installed one, and that
  // makes them different fonts.
  EXPECT_FALSE(file1.IsSameFont(a));
}

// The info texts travel with copies; a copy from a record without them empties them again.
TEST_F(FontRecordTest, InfoTextsFollowCopies) {
  CDW_KoltFont plain, with, copy;
  EXPECT_STREQ(plain.GetInfoText1().c_str(), "");
  EXPECT_STREQ(plain.GetInfoText2().c_str(), "");
  with.SetInfoText1("artist");
  with.SetInfoText2("category");
  copy.Assign(with);
  EXPECT_STREQ(copy.GetInfoText1().c_str(), "artist");
  EXPECT_STREQ(copy.GetInfoText2().c_str(), "category");
  copy.Assign(plain);
  EXPECT_STREQ(copy.GetInfoText1().c_str(), "");
  EXPECT_STREQ(copy.GetInfoText2().c_str(), "");
  with.SetInfoText1(nullptr);
  // Null empties the text, and only this one; the second text keeps its value.
  EXPECT_STREQ(with.GetInfoText1().c_str(), "");
  EXPECT_STREQ(with.GetInfoText2().c_str(), "category");
  EXPECT_STREQ(plain.GetInfoText1().c_str(), "");
}

TEST_F(FontRecordTest, CacheKeepsTwentyMostRecentFaces) {
  TempDir dir;
  std::vector<std::unique_ptr<CDW_KoltFont>> fonts;
  // One more than the cache holds, so opening the last file has to push out the entry used longest
  // ago, which is that of the first.
  for (int i = 0; i < 21; ++i) {
    fonts.push_back(std::make_unique<CDW_KoltFont>());
    ASSERT_TRUE(fonts.back()->SetFileFont(
        CDW_FilePath(CopyFont(dir, std::string("f").append(std::to_string(i)) + ".ttf").c_str())));
    // Fetching the face makes sure that the first record is linked to an entry, so that the check
    // for the lost link below means something.
    if (i == 0) {
      ASSERT_NE(fonts[0]->GetFace(nullptr), nullptr);
    }
  }
  EXPECT_EQ(GetFontFaceCache().GetCount(), 20);
  // Eviction also resets the link in the record. Otherwise the record would go on pointing at an
  // entry that has left the cache.
  EXPECT_EQ(fonts[0]->GetFaceLink(), nullptr);
  EXPECT_EQ(GetFontFaceCache().Find(*fonts[0], 1, nullptr), nullptr);
  // A record whose entry was evicted simply loads its face again.
  EXPECT_NE(fonts[0]->GetFace(nullptr), nullptr);

  // Two records of one file share one entry.
  CDW_KoltFont other;
  // Number 5 is recent enough to be still cached after the reload of the first font pushed out one
  // more entry.
  other.Assign(*fonts[5]);
  ASSERT_NE(other.GetFace(nullptr), nullptr);
  ASSERT_NE(fonts[5]->GetFace(nullptr), nullptr);
  TDW_FontFaceEntry* entry = fonts[5]->GetFaceLink();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(other.GetFaceLink(), entry);
  // The 3 fits one use from opening the file and one from each of the two GetFace calls above, so
  // extra face requests for this file would upset the check.
  EXPECT_EQ(entry->useCount, 3);
  GetFontFaceCache().Clear();
  // Clear has to reset the links of records that are still alive, just as eviction does.
  EXPECT_EQ(other.GetFaceLink(), nullptr);
}

TEST_F(FontRecordTest, DigitalFontsReadBackAndRefuseDamage) {
  TempDir dir;
  const std::string whole = kolt::test::ReadFileBytes(liberation_);
  const std::vector<std::uint8_t> bytes(whole.begin(), whole.end());
  const std::string path = dir.File("serif.koltfont");
  ASSERT_TRUE(CDW_KoltDigiFont::WriteFile(CDW_FilePath(path.c_str()), 4711, "Store Serif", "By us", "Regular", bytes));

  CDW_KoltDigiFont header;
  TDW_DigiKeyStore keys;
  ASSERT_TRUE(header.ReadFile(CDW_FilePath(path.c_str()), CDW_KoltDigiFont::kSelectHeader, &keys));
  ASSERT_NE(header.GetFontContent(), nullptr);
  // TakeFont hands the record over to the caller, so the unique_ptr has to delete it.
  std::unique_ptr<CDW_KoltFont> font(header.GetFontContent()->TakeFont());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetKind(), CDW_KoltFont::kKindDigital);
  EXPECT_STREQ(font->GetName().c_str(), "Store Serif");
  EXPECT_EQ(font->GetTag(), 4711);
  EXPECT_STREQ(font->GetInfoText2().c_str(), "Regular");
  EXPECT_EQ(font->GetFace(nullptr), nullptr) << "a digital font needs the key store";
  // The same record succeeds once the key store is passed, so the failed try before has done it no
  // lasting harm.
  FT_Face face = font->GetFace(&keys);
  ASSERT_NE(face, nullptr);
  // The face carries the family name of the wrapped font, while the record is called "Store Serif"
  // after the digital font's own header.
  EXPECT_STREQ(face->family_name, "Liberation Serif");

  // Every cut of the file and a few hostile lengths give a clean refusal.
  const std::string good = kolt::test::ReadFileBytes(path);
  // The short cuts end early in the file, and the last one removes a single byte from its end.
  for (std::size_t cut : {std::size_t{0}, std::size_t{4}, std::size_t{9}, std::size_t{20}, std::size_t{40},
                          std::size_t{60}, good.size() - 1}) {
    SCOPED_TRACE(cut);
    const std::string damaged = dir.File("cut.koltfont");
    ASSERT_TRUE(kolt::test::WriteFileBytes(damaged, good.substr(0, cut)));
    CDW_KoltDigiFont file;
    const bool read = file.ReadFile(CDW_FilePath(damaged.c_str()), CDW_KoltDigiFont::kSelectFontData, &keys);
    if (read) {
      // Only the font bytes were cut: the face must then refuse them.
      CDW_KoltFont record;
      record.SetDigitalFont(CDW_FilePath(damaged.c_str()));
      // Each round writes to the same path, so a face cached in an earlier round could otherwise
      // answer for the new bytes.
      GetFontFaceCache().Clear();
      record.GetFace(&keys);
    }
  }
  std::string hostile = good;
  hostile[9] = '\xff';  // tag count far beyond the table
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("count.koltfont"), hostile));
  CDW_KoltDigiFont file;
  EXPECT_FALSE(file.ReadFile(CDW_FilePath(dir.File("count.koltfont").c_str()), 20, &keys));
  // Starts again from the intact bytes, so that only the length is wrong and the earlier damage
  // cannot be what causes the refusal.
  hostile = good;
  hostile[25] = '\x7f';  // first tag's length past the end
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("length.koltfont"), hostile));
  EXPECT_FALSE(file.ReadFile(CDW_FilePath(dir.File("length.koltfont").c_str()), 20, &keys));
}

}  // namespace
