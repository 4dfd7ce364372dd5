// Glyph outlines and metrics checked against FreeType's own outline of the same glyph.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <filesystem>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "text/TDW_FontFaceCache.h"

namespace {

struct OraclePoint {
  double x, y;
};

// The oracle: FreeType's decomposition turned into the node sequence a contour stores (anchor per
// move and line, two handles and an anchor per curve), in outline units with the baseline at the
// font's ascent.
struct Oracle {
  // Outline units per font unit: 96 to the em, so a face with 2048 units per em gets 96 / 2048 =
  // 0.046875. The ascent is stored with this factor already applied and must not be scaled again.
  double scale, ascent;
  // The mapped end of the last segment. FreeType hands a callback only the control points and the
  // end, so each callback has to leave its end here for a following conic, which needs its start.
  double cx = 0, cy = 0;
  std::vector<std::vector<OraclePoint>> contours;

  // Font y grows upwards and contour y downwards, hence the minus sign. A point on the baseline (y
  // = 0) maps to the ascent, and one at the ascender height maps to 0.
  OraclePoint Map(const FT_Vector* v) const { return {v->x * scale, -v->y * scale + ascent}; }
  // The four callbacks are static because FreeType takes plain function pointers; the oracle
  // itself arrives through the user pointer. Each returns 0, as any other value would end the
  // decomposition early with that value as its error.
  static int Move(const FT_Vector* to, void* user) {
    auto* o = static_cast<Oracle*>(user);
    const OraclePoint p = o->Map(to);
    o->contours.push_back({p});
    o->cx = p.x, o->cy = p.y;
    return 0;
  }
  // FreeType also closes each contour with a segment back to its start, so the last anchor repeats
  // the first. An outline of six corners joined by straight lines therefore gives seven points
  // here.
  static int Line(const FT_Vector* to, void* user) {
    auto* o = static_cast<Oracle*>(user);
    const OraclePoint p = o->Map(to);
    o->contours.back().push_back(p);
    o->cx = p.x, o->cy = p.y;
    return 0;
  }
  static int Conic(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* o = static_cast<Oracle*>(user);
    const OraclePoint q = o->Map(c), p = o->Map(to);
    // The same curve written as a cubic: each handle lies two thirds of the way from its end of
    // the curve to the conic control point. On one axis, with start 0, control 3 and end 6, h1 is
    // 2 and h2 is 2 + 6 / 3 = 4.
    const OraclePoint h1{o->cx + 2.0 / 3 * (q.x - o->cx), o->cy + 2.0 / 3 * (q.y - o->cy)};
    const OraclePoint h2{h1.x + (p.x - o->cx) / 3, h1.y + (p.y - o->cy) / 3};
    o->contours.back().insert(o->contours.back().end(), {h1, h2, p});
    o->cx = p.x, o->cy = p.y;
    return 0;
  }
  static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* o = static_cast<Oracle*>(user);
    o->contours.back().insert(o->contours.back().end(), {o->Map(c1), o->Map(c2), o->Map(to)});
    const OraclePoint p = o->Map(to);
    o->cx = p.x, o->cy = p.y;
    return 0;
  }
};

struct FontCase {
  const char* label;
  std::string (*file)();
};

// Runs every TEST_P once per font. The font under test and the FreeType face are opened separately
// from the same file, so the expected values do not pass through the code being tested.
class GlyphOutlineTest : public ::testing::TestWithParam<FontCase> {
 protected:
  void SetUp() override {
    path_ = GetParam().file();
    ASSERT_FALSE(path_.empty()) << GetParam().label << " is not installed";
    ASSERT_TRUE(font_.SetFileFont(CDW_FilePath(path_.c_str())));
    ASSERT_EQ(FT_Init_FreeType(&library_), 0);
    ASSERT_EQ(FT_New_Face(library_, path_.c_str(), 0, &face_), 0);
  }
  // Runs even when an assertion ended SetUp early, hence the null checks. The face goes first:
  // closing the library also frees the faces opened from it, and the face handle would then be
  // dangling.
  void TearDown() override {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  // Leaves the glyph loaded in the face's slot, where OutlinesMatchFreeType reads its advance
  // afterwards. Unscaled loading keeps both points and metrics in font units and needs no size set
  // on the face.
  Oracle Decompose(char32_t c) {
    const double scale = 96.0 / face_->units_per_EM;
    Oracle oracle{scale, face_->ascender * scale, 0, 0, {}};
    EXPECT_EQ(FT_Load_Glyph(face_, FT_Get_Char_Index(face_, c), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP), 0);
    // Zeroed so that shift and delta are 0 and FreeType passes the coordinates on unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = &Oracle::Move;
    funcs.line_to = &Oracle::Line;
    funcs.conic_to = &Oracle::Conic;
    funcs.cubic_to = &Oracle::Cubic;
    EXPECT_EQ(FT_Outline_Decompose(&face_->glyph->outline, &funcs, &oracle), 0);
    return oracle;
  }

  std::string path_;
  CDW_KoltFont font_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

TEST_P(GlyphOutlineTest, OutlinesMatchFreeType) {
  for (char32_t c : std::u32string(U"Hello&@8gQ")) {
    SCOPED_TRACE(static_cast<char>(c));
    CDW_KoltObjectGlyph glyph;
    TDW_GlyphFormat format;
    format.character = c;
    format.font = &font_;
    ASSERT_TRUE(glyph.LoadGlyph(format));
    const Oracle oracle = Decompose(c);
    const CDW_KoltPathList& list = *glyph.GetPathList();
    // Asserted rather than expected, here and for the node count, because the loops below index
    // the oracle with the glyph's own counts.
    ASSERT_EQ(list.PathCount(), static_cast<int>(oracle.contours.size()));
    for (int k = 0; k < list.PathCount(); ++k) {
      const CDW_KoltPath& contour = *list.PathAt(k);
      const std::vector<OraclePoint>& expected = oracle.contours[static_cast<std::size_t>(k)];
      ASSERT_EQ(contour.NodeCount(), static_cast<int>(expected.size())) << "contour " << k;
      EXPECT_TRUE(contour.closed);
      for (int n = 0; n < contour.NodeCount(); ++n) {
        // Size 1 inch: local outline units and displayed internal units coincide.
        EXPECT_NEAR(contour.nodes[n]->localX, expected[n].x, 1e-9) << "node " << n;
        EXPECT_NEAR(contour.nodes[n]->localY, expected[n].y, 1e-9) << "node " << n;
        EXPECT_NEAR(contour.nodes[n]->x, expected[n].x, 1e-9);
        EXPECT_NEAR(contour.nodes[n]->y, expected[n].y, 1e-9);
      }
    }
    // Metrics are in inches while outlines are in 96ths: an advance of 1024 in a face of 2048
    // units per em is 0.5 here but 48 along the outline. The slot still holds this character from
    // the Decompose call above.
    EXPECT_NEAR(glyph.GetAdvanceWidth(), face_->glyph->metrics.horiAdvance / double(face_->units_per_EM), 1e-12);
    EXPECT_NEAR(glyph.GetAscent(), face_->ascender / double(face_->units_per_EM), 1e-12);
    // FreeType gives the descender as a negative number below the baseline; the glyph reports it
    // as a positive distance.
    EXPECT_NEAR(glyph.GetDescent(), -face_->descender / double(face_->units_per_EM), 1e-12);
    EXPECT_NEAR(glyph.GetLeading(), face_->height / double(face_->units_per_EM), 1e-12);
  }
}

TEST_P(GlyphOutlineTest, SizeScalesOutlineAndMetrics) {
  CDW_KoltObjectGlyph one, two;
  TDW_GlyphFormat format;
  format.character = U'H';
  format.font = &font_;
  ASSERT_TRUE(one.LoadGlyph(format));
  format.size = 2.0;
  ASSERT_TRUE(two.LoadGlyph(format));
  EXPECT_NEAR(two.GetHeight(), 2 * one.GetHeight(), 1e-9);
  EXPECT_NEAR(two.GetAdvanceWidth(), 2 * one.GetAdvanceWidth(), 1e-12);
  EXPECT_NEAR(two.GetAscent(), 2 * one.GetAscent(), 1e-12);

  // Growing the size later keeps the baseline where it was.
  const double baseline = one.GetObjectMatrix().m[2][1] + one.GetAscent() * 96;
  // As the ascent doubles, the vertical translation has to fall by the old ascent times 96. With
  // an ascent of 0.75 it drops by 72, and the sum compared below stays the same.
  one.SetFontSize(2.0, false);
  EXPECT_NEAR(one.GetAdvanceWidth(), two.GetAdvanceWidth(), 1e-12);
  EXPECT_NEAR(one.GetObjectMatrix().m[2][1] + one.GetAscent() * 96, baseline, 1e-9);
  EXPECT_NEAR(one.GetHeight(), two.GetHeight(), 1e-9);
}

TEST_P(GlyphOutlineTest, SpaceHasNoOutlineAndTrackingMovesOnlyTheAdvance) {
  CDW_KoltObjectGlyph space;
  TDW_GlyphFormat format;
  format.character = U' ';
  format.font = &font_;
  ASSERT_TRUE(space.LoadGlyph(format));
  // A glyph without contours still counts as loaded, and its em box takes its width from the
  // advance, converted from inches to 96ths.
  EXPECT_EQ(space.GetPathList()->PathCount(), 0);
  double xmin, xmax, ymin, ymax;
  space.GetEmBox(xmin, xmax, ymin, ymax);
  EXPECT_EQ(xmin, 0);
  EXPECT_NEAR(xmax, space.GetAdvanceWidth() * 96, 1e-9);

  CDW_KoltObjectGlyph h;
  format.character = U'H';
  ASSERT_TRUE(h.LoadGlyph(format));
  const double left = h.GetX(), advance = h.GetAdvanceWidth();
  // Tracking is a factor on the advance, not an added distance. The position is compared exactly
  // because it must not be touched at all.
  h.SetFontTracking(1.5);
  EXPECT_NEAR(h.GetAdvanceWidth(), 1.5 * advance, 1e-12);
  EXPECT_EQ(h.GetX(), left);
}

TEST_P(GlyphOutlineTest, CharactersAboveTheBasicPlaneKeepTheirCodePoint) {
  // A mathematical letter the font covers, else any character past U+FFFF it has.
  char32_t wide = 0;
  FT_UInt index = 0;
  // Character codes come in ascending order, so the first one past U+FFFF is the lowest the font
  // has. The end of the character map is marked by a glyph index of 0, not by the returned code.
  for (FT_ULong c = FT_Get_First_Char(face_, &index); index != 0; c = FT_Get_Next_Char(face_, c, &index)) {
    if (c > 0xFFFF) {
      wide = static_cast<char32_t>(c);
      break;
    }
  }
  CDW_KoltObjectGlyph glyph;
  TDW_GlyphFormat format;
  format.font = &font_;
  // The fallback need not be covered by the font. Loading must succeed and keep the code point all
  // the same, but an outline is required only when the character came from the font's own map.
  format.character = wide != 0 ? wide : U'\U0001F600';
  ASSERT_TRUE(glyph.LoadGlyph(format));
  EXPECT_EQ(glyph.GetCharacter(), format.character);
  EXPECT_STREQ(glyph.GetName().c_str(), CharacterName(format.character).c_str());
  // The length counts UTF-8 bytes, and a code point above U+FFFF takes four. A value cut to 16
  // bits would give at most three.
  EXPECT_EQ(glyph.GetName().GetLength(), 4);
  if (wide != 0) {
    EXPECT_GT(glyph.GetPathList()->PathCount(), 0) << "the glyph of the full code point is loaded";
  }

  EXPECT_STREQ(CharacterName(U'A').c_str(), "A");
  EXPECT_STREQ(CharacterName(U'\u00e9').c_str(), "\xc3\xa9");
  // A lone surrogate and the first value past U+10FFFF are not characters, so both are named by
  // U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_STREQ(CharacterName(0xD800).c_str(), "\xef\xbf\xbd");
  EXPECT_STREQ(CharacterName(0x110000).c_str(), "\xef\xbf\xbd");
}

// Test names may not contain spaces, so the labels cannot serve as they are. The name is picked by
// the label's first letter; a further font needs a branch of its own, since names must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Fonts, GlyphOutlineTest,
                         ::testing::Values(FontCase{"DejaVu Sans", &kolt::test::DejaVuSansFile},
                                           FontCase{"Liberation Serif", &kolt::test::LiberationSerifFile}),
                         [](const auto& info) { return std::string(info.param.label[0] == 'D' ? "DejaVuSans" : "LiberationSerif"); });

// Compares two ways to the same face: a lookup by PostScript name among the installed fonts and a
// direct open of the file.
TEST(GlyphSystemFontTest, InstalledFontLoadsTheSameOutlineAsItsFile) {
  CDW_KoltFont system, file;
  ASSERT_TRUE(system.SetSystemFontByPostScriptName("LiberationSerif"));
  ASSERT_TRUE(file.SetFileFont(CDW_FilePath(kolt::test::LiberationSerifFile().c_str())));
  CDW_KoltObjectGlyph a, b;
  TDW_GlyphFormat format;
  format.character = U'g';
  format.font = &system;
  ASSERT_TRUE(a.LoadGlyph(format));
  format.font = &file;
  ASSERT_TRUE(b.LoadGlyph(format));
  EXPECT_TRUE(a.HasSameOutline(&b));
  EXPECT_NEAR(a.GetAdvanceWidth(), b.GetAdvanceWidth(), 1e-12);
  EXPECT_NEAR(a.GetAscent(), b.GetAscent(), 1e-12);
  EXPECT_NEAR(a.GetDescent(), b.GetDescent(), 1e-12);
}

TEST(GlyphSingleLineTest, StrokeFontContoursStayOpen) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("Stroke.opf");
  // The bytes are those of the DejaVu Sans file whose contours the tests above expect closed. Only
  // the extension differs, so it alone decides that these stay open.
  std::filesystem::copy_file(kolt::test::DejaVuSansFile(), path);
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(path.c_str())));
  CDW_KoltObjectGlyph glyph;
  TDW_GlyphFormat format;
  format.character = U'L';
  format.font = &font;
  ASSERT_TRUE(glyph.LoadGlyph(format));
  ASSERT_EQ(glyph.GetPathList()->PathCount(), 1);
  const CDW_KoltPath& contour = *glyph.GetPathList()->PathAt(0);
  EXPECT_FALSE(contour.closed);
  // L has six corners: the open walk visits each once and adds no closing segment.
  EXPECT_EQ(contour.NodeCount(), 6);
  std::int32_t fill = -1;
  glyph.GetFillType(fill);
  EXPECT_EQ(fill, kFillNone);
}

}  // namespace
