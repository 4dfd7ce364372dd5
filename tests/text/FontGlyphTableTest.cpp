// Character tables: codes against fontTools' reading of the character map (DejaVu Sans and a
// built font with characters above U+FFFF), visible glyphs in batches of 80 and 40, empty and
// repeated outlines left out of the visible list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/text/FontToolsSupport.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltFont.h"
#include "text/TDW_FontFaceCache.h"
#include "text/TDW_FontGlyphTable.h"

namespace {

using kolt::test::TempDir;

// Each test gets a fresh fixture and with it its own temporary folder, so two tests can both build
// an astral.ttf. The face cache is shared by the whole process, which is why it is emptied before
// and after each test.
class FontGlyphTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Missing fontTools skips the test, while a missing DejaVu Sans fails it. In both cases SetUp
    // returns early and the test body does not run.
    if (kolt::test::FontToolsPython().empty()) GTEST_SKIP() << "fontTools (python3-fonttools) is not installed";
    dejavu_ = kolt::test::DejaVuSansFile();
    ASSERT_FALSE(dejavu_.empty()) << "DejaVu Sans (fonts-dejavu-core) is not installed";
    GetFontFaceCache().Clear();
  }
  void TearDown() override { GetFontFaceCache().Clear(); }

  // Every visible glyph's character, trying every code.
  static std::vector<char32_t> AllVisible(TDW_FontGlyphTable& table) {
    // Walks the visible numbers from 0 until the first null. That makes the table load all its
    // remaining codes, so GetVisibleCount afterwards gives the real number and no longer an upper
    // bound.
    std::vector<char32_t> out;
    for (int n = 0; CDW_KoltObjectGlyph* glyph = table.GetVisibleGlyph(n); ++n) out.push_back(glyph->GetCharacter());
    return out;
  }

  std::string dejavu_;
  TempDir dir_;
};

TEST_F(FontGlyphTableTest, CodesMatchTheCharacterMapOfFontTools) {
  const std::string built = dir_.File("astral.ttf");
  // Each entry pairs a decimal character code with an outline. 65535 is the last code that fits in
  // 16 bits, so 66560, 128512, 983040 and 1114109 would come back changed if a code were cut to 16
  // bits on the way.
  ASSERT_TRUE(kolt::test::BuildTestFont(built, dir_.File("build.py"),
                                        {"65:1", "66:2", "8364:3", "66560:4", "128512:5", "1114109:6", "983040:box"}));
  for (const std::string& path : {dejavu_, built}) {
    SCOPED_TRACE(path);
    std::vector<unsigned long> expected;
    ASSERT_TRUE(kolt::test::FontToolsCmapCodes(path, dir_.File("cmap.py"), expected));
    // Without this, an empty reading from fontTools and an empty list from Fill would agree and
    // prove nothing.
    ASSERT_FALSE(expected.empty());
    CDW_KoltFont font;
    ASSERT_TRUE(font.SetFileFont(CDW_FilePath(path.c_str())));
    TDW_FontCharacterList list;
    EXPECT_EQ(list.Fill(font), static_cast<int>(expected.size()));
    // Has to stop the test on a mismatch, because the loop below indexes expected with the list's
    // own count.
    ASSERT_EQ(list.GetCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.GetCount(); ++i) {
      ASSERT_EQ(static_cast<unsigned long>(list.GetCode(i)), expected[static_cast<std::size_t>(i)]) << "index " << i;
    }
    // Just outside either end of the list the code is 0, so callers get a value and not an error
    // for a wrong index.
    EXPECT_EQ(list.GetCode(-1), 0u);
    EXPECT_EQ(list.GetCode(list.GetCount()), 0u);
    EXPECT_EQ(std::string(list.GetName().c_str()), std::string(font.GetName().c_str()));
  }
}

TEST_F(FontGlyphTableTest, InstalledFontsGiveTheCodesOfTheirFile) {
  CDW_KoltFont installed, file;
  ASSERT_TRUE(installed.SetSystemFontByPostScriptName("DejaVuSans"));
  ASSERT_TRUE(file.SetFileFont(CDW_FilePath(dejavu_.c_str())));
  TDW_FontCharacterList fromInstalled, fromFile;
  // The lower bound keeps the comparison below from passing on two empty lists or on two lists of
  // 255 fallback codes.
  EXPECT_GT(fromInstalled.Fill(installed), 1000);
  fromFile.Fill(file);
  EXPECT_EQ(fromInstalled.GetCodes(), fromFile.GetCodes());
}

TEST_F(FontGlyphTableTest, AstralCharactersKeepTheirFullCodeInTheVisibleGlyphs) {
  const std::string built = dir_.File("astral.ttf");
  ASSERT_TRUE(kolt::test::BuildTestFont(built, dir_.File("build.py"), {"65:1", "66560:2", "128512:3", "1114109:4"}));
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(built.c_str())));
  TDW_FontGlyphTable table;
  ASSERT_TRUE(table.Fill(font, nullptr, true));
  // The four outlines differ from each other, so none is dropped as a repeat and the visible
  // glyphs follow the order of the codes.
  EXPECT_EQ(AllVisible(table), (std::vector<char32_t>{65, 66560, 128512, 1114109}));
  EXPECT_EQ(table.GetVisibleCount(), 4);
  EXPECT_EQ(std::string(table.GetVisibleGlyph(1)->GetLibraryName().c_str()), std::string(font.GetName().c_str()));
}

TEST_F(FontGlyphTableTest, EmptyAndRepeatedOutlinesAreLeftOut) {
  // Two runs of missing-character boxes, an empty glyph and distinct squares between them.
  const std::string built = dir_.File("boxes.ttf");
  ASSERT_TRUE(kolt::test::BuildTestFont(built, dir_.File("build.py"),
                                        {"32:empty", "65:1", "66:box", "67:box", "68:box", "69:2", "70:box",
                                         "71:box", "72:empty", "73:3"}));
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(built.c_str())));
  TDW_FontGlyphTable table;
  ASSERT_TRUE(table.Fill(font, nullptr, true));
  // A glyph is compared only with the visible one before it, not with all earlier ones. 67 and 68
  // repeat the box of 66 and go; 69 is a new square, so the box at 70 counts again; 71 repeats 70,
  // and 72 draws nothing.
  EXPECT_EQ(AllVisible(table), (std::vector<char32_t>{65, 66, 69, 70, 73}));
  EXPECT_EQ(table.GetVisibleCount(), 5);
  EXPECT_NE(table.GetGlyph(0), nullptr);  // the space loads, it only draws nothing
  EXPECT_EQ(table.GetGlyph(-1), nullptr);
  EXPECT_EQ(table.GetGlyph(table.GetSlotCount()), nullptr);
}

TEST_F(FontGlyphTableTest, WithoutCoverageTheCodesAreTheFirst255) {
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(dejavu_.c_str())));
  TDW_FontGlyphTable table;
  ASSERT_TRUE(table.Fill(font, nullptr, false));
  // The codes run from 0 to 254, so slot number and code are the same here, and code 255 is not
  // among them.
  EXPECT_EQ(table.GetSlotCount(), 255);
  EXPECT_EQ(table.GetCharacterList().GetCode(254), 254u);
  const std::vector<char32_t> visible = AllVisible(table);
  // The space has a slot but no outline, so it never reaches the visible list; the letter A shows
  // up exactly once.
  EXPECT_EQ(std::count(visible.begin(), visible.end(), U' '), 0);
  EXPECT_EQ(std::count(visible.begin(), visible.end(), U'A'), 1);
  EXPECT_EQ(table.GetVisibleCount(), static_cast<int>(visible.size()));
}

TEST_F(FontGlyphTableTest, VisibleGlyphsComeIn80ThenBatchesOf40) {
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(dejavu_.c_str())));
  TDW_FontGlyphTable table;
  ASSERT_TRUE(table.Fill(font, nullptr, true));
  ASSERT_GT(table.GetSlotCount(), 1000);
  // Fill has already loaded the first 80 visible glyphs, before anyone asks for one.
  EXPECT_EQ(table.GetLoadedVisibleCount(), 80);
  EXPECT_EQ(table.GetVisibleCount(), table.GetSlotCount());  // an upper bound until the end
  // Number 79 is the last of the first batch, so asking for it must not load more.
  EXPECT_NE(table.GetVisibleGlyph(79), nullptr);
  EXPECT_EQ(table.GetLoadedVisibleCount(), 80);
  struct Step {
    int ask;
    int loadedAfter;
  };
  // Asking for a glyph already loaded adds nothing: 119 leaves the count at 120, while 120 is one
  // past the end and brings 40 more. A negative number gives null and loads nothing. For 300 a
  // batch of 40 would only reach 200, so loading goes on just far enough to include it, 301
  // glyphs.
  const Step steps[] = {{100, 120}, {119, 120}, {120, 160}, {-1, 160}, {300, 301}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.ask);
    CDW_KoltObjectGlyph* glyph = table.GetVisibleGlyph(step.ask);
    EXPECT_EQ(glyph != nullptr, step.ask >= 0);
    EXPECT_EQ(table.GetLoadedVisibleCount(), step.loadedAfter);
  }
  // Visible glyphs have outlines and never repeat the one before them.
  for (int n = 1; n < table.GetLoadedVisibleCount(); ++n) {
    CDW_KoltObjectGlyph* previous = table.GetVisibleGlyph(n - 1);
    CDW_KoltObjectGlyph* glyph = table.GetVisibleGlyph(n);
    ASSERT_GT(glyph->GetPathList()->PathCount(), 0);
    EXPECT_FALSE(previous->HasSameOutline(glyph)) << n;
  }
  // Running out of codes: the count becomes the real number of visible glyphs.
  EXPECT_EQ(table.GetVisibleGlyph(1000000), nullptr);
  EXPECT_EQ(table.GetVisibleCount(), table.GetLoadedVisibleCount());
  EXPECT_LE(table.GetVisibleCount(), table.GetSlotCount());
}

TEST_F(FontGlyphTableTest, AFontThatCannotBeOpenedGetsTheFirst255Codes) {
  const std::string broken = dir_.File("broken.ttf");
  ASSERT_TRUE(kolt::test::WriteFileBytes(broken, std::string(4000, '\x5a')));
  CDW_KoltFont font;
  // The result is left unchecked on purpose of the test's subject: what matters is what the list
  // and the table make of this record afterwards.
  font.SetFileFont(CDW_FilePath(broken.c_str()));
  TDW_FontCharacterList list;
  EXPECT_EQ(list.Fill(font), 255);
  EXPECT_EQ(list.GetCode(200), 200u);
  TDW_FontGlyphTable table;
  // Fill still succeeds, because the fallback codes give the table its slots. No glyph can be
  // loaded for them, so the first request runs through all codes and the visible count drops to 0.
  ASSERT_TRUE(table.Fill(font, nullptr, true));
  EXPECT_EQ(table.GetVisibleGlyph(0), nullptr);
  EXPECT_EQ(table.GetVisibleCount(), 0);
}

}  // namespace
