// What the path, column and arch layouts ask of a glyph (path angle and rotation, the rotate type,
// going back to the loaded transform), the glyph as an empty shape, full code points in the
// stored values, and a font record's character list and character table.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/ChangeCounter.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_TextElements.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/text/TextTestSupport.h"
#include "text/TDW_FontGlyphTable.h"

namespace {

// Checks glyph objects by loading characters from a DejaVu Sans file and comparing the displayed
// points and matrices with values the tests work out themselves. The fixture holds one font record
// that the glyphs are loaded from, and each test gets a fresh fixture, so changing the record's
// source in one test does not reach another. Most tests follow one path: load, change the
// placement or look, have the displayed points recomputed, then compare them with the local
// outline points carried through the expected matrices. The last test runs two identical glyphs
// through the same steps and differs only in when their hilite boxes are read.
class GlyphLayoutMembers : public ::testing::Test {
 protected:
  // A skip raised here also keeps the test body from running, so the tests can use font_ without
  // checking it. The empty path is tested first and never reaches SetFileFont.
  void SetUp() override {
    const std::string file = kolt::test::DejaVuSansFile();
    if (file.empty() || !font_.SetFileFont(CDW_FilePath(file.c_str()))) GTEST_SKIP() << "DejaVu Sans is not installed";
  }

  // The format only points at font_, which stays the fixture's. A failed load is reported without
  // stopping the test, and the glyph is returned either way.
  std::unique_ptr<CDW_KoltObjectGlyph> Load(char32_t c, std::int32_t glyphType, double size = 0.5) {
    auto glyph = std::make_unique<CDW_KoltObjectGlyph>();
    TDW_GlyphFormat format;
    format.character = c;
    format.font = &font_;
    format.size = size;
    format.glyphType = glyphType;
    EXPECT_TRUE(glyph->LoadGlyph(format));
    return glyph;
  }

  // Flattens the nodes to x, y, x, y in contour and node order, which is why the callers step by 2
  // and can compare two results index by index.
  static std::vector<double> Points(const CDW_KoltObject& object, bool local) {
    std::vector<double> out;
    for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
      for (const CDW_KoltPathNode* node : contour->nodes) {
        out.push_back(local ? node->localX : node->x);
        out.push_back(local ? node->localY : node->y);
      }
    }
    return out;
  }

  CDW_KoltFont font_;
};

// Treats the point as a row vector, with the translation in the matrix's third row: (0, 0) lands
// on (m[2][0], m[2][1]). In a product A x B, A therefore acts on the point first.
void GlyphLayoutApply(const TDW_Matrix3x3& m, double x, double y, double& ox, double& oy) {
  ox = x * m.m[0][0] + y * m.m[1][0] + m.m[2][0];
  oy = x * m.m[0][1] + y * m.m[1][1] + m.m[2][1];
}

TEST_F(GlyphLayoutMembers, PathAngleTurnsAboutTheBaselineStart) {
  struct Case {
    std::int32_t glyphType;
    double degrees;
  };
  const Case cases[] = {{2, 90}, {2, -30}, {3, 45}, {0, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyphType);
    auto glyph = Load(U'E', c.glyphType);
    TDW_GlyphFileValues v;
    glyph->GetFileValues(v);
    ASSERT_TRUE(glyph->SetPathAngle(c.degrees));
    EXPECT_DOUBLE_EQ(glyph->GetPathAngle(), c.degrees);
    const TDW_Matrix3x3& p = glyph->GetPathRotationMatrix();
    // The centre: the baseline's left end for path and arched glyphs, the em box's middle else.
    const bool onPath = c.glyphType == 2 || c.glyphType == 3;
    const double mx = onPath ? v.emXMin : (v.emXMin + v.emXMax) / 2;
    // The ascent is scaled by em over font size to bring it into the same coordinates as the em
    // box, since the matrix is applied to outline points.
    const double my = onPath ? v.ascent * v.em / v.fontSize : (v.emYMin + v.emYMax) / 2;
    double x = 0, y = 0;
    GlyphLayoutApply(p, mx, my, x, y);
    EXPECT_NEAR(x, mx, 1e-9);
    EXPECT_NEAR(y, my, 1e-9);
    // A unit step along x turns by the angle, clockwise on screen (y grows downwards).
    GlyphLayoutApply(p, mx + 1, my, x, y);
    // For 90 degrees r is -pi/2, so the expected step is (cos r, -sin r) = (0, 1), straight down
    // on screen.
    const double r = -c.degrees * M_PI / 180;
    EXPECT_NEAR(x - mx, std::cos(r), 1e-9);
    EXPECT_NEAR(y - my, -std::sin(r), 1e-9);

    // Displayed points follow: local x path matrix x transform (no width, offset or rotation).
    glyph->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
    const std::vector<double> local = Points(*glyph, true);
    const std::vector<double> shown = Points(*glyph, false);
    ASSERT_EQ(local.size(), shown.size());
    ASSERT_FALSE(local.empty());
    TDW_Matrix3x3 full;
    TDW_Matrix3x3::Multiply(p, glyph->GetObjectMatrix(), full);
    for (std::size_t i = 0; i < local.size(); i += 2) {
      GlyphLayoutApply(full, local[i], local[i + 1], x, y);
      EXPECT_NEAR(shown[i], x, 1e-6);
      EXPECT_NEAR(shown[i + 1], y, 1e-6);
    }
  }
}

TEST_F(GlyphLayoutMembers, ResetToGlyphTransformUndoesPlacement) {
  auto glyph = Load(U'g', 2);
  glyph->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  const std::vector<double> loaded = Points(*glyph, false);
  const TDW_Matrix3x3 loadedMatrix = glyph->GetObjectMatrix();

  glyph->Translate(1.5, -0.25, kTransformKeepPoints | kTransformStore);
  glyph->SetPathAngle(33);
  glyph->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  // Guards the comparison below: if the placement had moved nothing, getting the loaded points
  // back would prove nothing.
  ASSERT_NE(Points(*glyph, false), loaded);

  // Nothing recomputes the points between this call and the reading below, so the reset has to
  // refresh them as well as the matrices.
  glyph->ResetToGlyphTransform();
  EXPECT_TRUE(glyph->GetPathRotationMatrix().IsIdentity());
  // The index runs over the matrix row by row: 7 is row 2, column 1, the vertical translation.
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(glyph->GetObjectMatrix().m[i / 3][i % 3], loadedMatrix.m[i / 3][i % 3]);
  const std::vector<double> back = Points(*glyph, false);
  ASSERT_EQ(back.size(), loaded.size());
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], loaded[i], 1e-6) << i;
}

TEST_F(GlyphLayoutMembers, ResetToGlyphTransformKeepsWidthAndOffset) {
  auto glyph = Load(U'H', 3);
  glyph->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  // Used only for its length, the number of coordinates expected after the reset.
  const std::vector<double> plain = Points(*glyph, false);
  glyph->SetFontWidth(2.0, false);
  glyph->SetFontVOffset(0.25, false);
  glyph->ResetToGlyphTransform();
  const std::vector<double> local = Points(*glyph, true);
  const std::vector<double> shown = Points(*glyph, false);
  // x doubles about the glyph origin and y rises by the offset (0.25 in = 24 units).
  const TDW_Matrix3x3& t = glyph->GetObjectMatrix();
  ASSERT_EQ(shown.size(), plain.size());
  for (std::size_t i = 0; i < local.size(); i += 2) {
    // The offset is applied before the transform, so it is divided by the size the transform will
    // apply: 0.25 x 96 = 24 units, over 0.5 gives 48, negative because y grows downwards.
    const double lift = -0.25 * 96 / 0.5;  // outline units
    double x = 0, y = 0;
    GlyphLayoutApply(t, local[i] * 2, local[i + 1] + lift, x, y);
    EXPECT_NEAR(shown[i], x, 1e-6);
    EXPECT_NEAR(shown[i + 1], y, 1e-6);
  }
}

TEST_F(GlyphLayoutMembers, RotateTypeDecidesWhetherSkewFollows) {
  auto glyph = Load(U'A', 0);
  CDW_KoltObject& base = *glyph;
  base.SetRotateType(kRotateSkew);
  glyph->SetFontRotate(30);
  // With the skew type a rotation of 30 leaves the skew where it was, at 0.
  EXPECT_DOUBLE_EQ(glyph->GetFontSkew(), 0);
  // A skew unlike the rotation, so that the switch below visibly replaces it: 10 becomes 30.
  glyph->SetFontSkew(10);
  // Passing false must only read the counter; the equality check at the end of this test depends
  // on reads not advancing it.
  const std::int32_t counter = GetChangeCounter(false);
  base.SetRotateType(kRotateAngle);  // through the base: the glyph's own rule applies
  EXPECT_GT(GetChangeCounter(false), counter);
  EXPECT_DOUBLE_EQ(glyph->GetFontRotate(), 30);
  EXPECT_DOUBLE_EQ(glyph->GetFontSkew(), 30);
  std::int32_t type = -1;
  base.GetRotateType(type);
  EXPECT_EQ(type, kRotateAngle);
  const std::int32_t again = GetChangeCounter(false);
  base.SetRotateType(kRotateAngle);
  EXPECT_EQ(GetChangeCounter(false), again) << "the same type changes nothing";
}

TEST_F(GlyphLayoutMembers, ToShapeIsAnEmptyShapeWithTheGlyphsLook) {
  auto glyph = Load(U'Q', 0);
  glyph->SetFillColor(0x00336699u);
  glyph->Translate(2, 1, kTransformKeepPoints | kTransformStore);
  glyph->SetFontRotate(20);
  for (bool copyMatrices : {true, false}) {
    // The caller owns the returned shape.
    std::unique_ptr<CDW_KoltObjectShape> shape(glyph->ToShape(copyMatrices));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetKind(), kKindShape);
    EXPECT_EQ(shape->PathCount(), 0);
    std::uint32_t colour = 0;
    shape->GetFillColor(colour);
    // Only the low 24 bits are compared; the top byte is left out of the check.
    EXPECT_EQ(colour & 0xFFFFFFu, 0x336699u);
    const TDW_Matrix3x3& m = shape->GetObjectMatrix();
    if (copyMatrices) {
      EXPECT_DOUBLE_EQ(m.m[2][0], glyph->GetObjectMatrix().m[2][0]);
      EXPECT_DOUBLE_EQ(m.m[2][1], glyph->GetObjectMatrix().m[2][1]);
      EXPECT_FALSE(shape->GetLayoutMatrix(1).IsIdentity()) << "the rotation comes along";
    } else {
      EXPECT_TRUE(m.IsIdentity());
    }
  }
}

TEST_F(GlyphLayoutMembers, StoredValuesKeepFullCodePoints) {
  // This code needs more than 16 bits; cut to 16 it would come back as 0x0300.
  auto glyph = Load(0x10300, 0);
  TDW_GlyphFileValues v;
  glyph->GetFileValues(v);
  EXPECT_EQ(v.character, char32_t{0x10300});
  struct Case {
    char32_t in, out;
    double em;
    double unitFactor;
  };
  // 0x10FFFF is the last Unicode code point and is kept, while one more becomes the replacement
  // character 0xFFFD. The unit factor is 96 / em, 0.09375 for 1024, but an em of zero or less
  // gives 1 instead of a division.
  const Case cases[] = {{0x10FFFF, 0x10FFFF, 1024, 96.0 / 1024}, {0x110000, 0xFFFD, 2048, 96.0 / 2048},
                        {U'a', U'a', 0, 1.0}, {0x1F600, 0x1F600, -5, 1.0}};
  for (const Case& c : cases) {
    CDW_KoltObjectGlyph target;
    TDW_GlyphFileValues values = v;
    values.character = c.in;
    values.em = c.em;
    target.SetFileValues(values);
    EXPECT_EQ(target.GetCharacter(), c.out);
    EXPECT_DOUBLE_EQ(target.GetUnitFactor(), c.unitFactor) << "em " << c.em;
  }
}

TEST_F(GlyphLayoutMembers, FontKeepsCharacterListAndTableOnRequest) {
  TDW_FontCharacterList* list = font_.GetCharacterList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 0) << "created empty";
  // Asking again must answer the same list, not a new one.
  EXPECT_EQ(font_.GetCharacterList(), list);

  EXPECT_EQ(font_.GetGlyphTable(), nullptr);
  EXPECT_TRUE(font_.BuildGlyphTable(nullptr, true));
  TDW_FontGlyphTable* table = font_.GetGlyphTable();
  ASSERT_NE(table, nullptr);
  EXPECT_GT(table->GetSlotCount(), 255) << "the font's own character map";
  bool astral = false;
  for (char32_t code : table->GetCharacterList().GetCodes()) astral = astral || code == 0x10300;
  EXPECT_TRUE(astral);
  EXPECT_TRUE(font_.BuildGlyphTable(nullptr, false));
  // Only the pointer is compared, so this shows that a second build neither replaces the table nor
  // fails.
  EXPECT_EQ(font_.GetGlyphTable(), table) << "an existing table stays";
  EXPECT_TRUE(font_.ReleaseGlyphTable());
  EXPECT_EQ(font_.GetGlyphTable(), nullptr);
  // Releasing when there is no table still answers true.
  EXPECT_TRUE(font_.ReleaseGlyphTable());

  // A table built for one source is not kept for another.
  font_.BuildGlyphTable(nullptr, false);
  ASSERT_NE(font_.GetGlyphTable(), nullptr);
  // The typeface is the same, but the source changes from a font file to an installed font, and
  // that alone must drop the table.
  font_.SetSystemFont("DejaVu Sans");
  EXPECT_EQ(font_.GetGlyphTable(), nullptr);
}

}  // namespace

namespace {

// The hilite box's points are computed when the box is looked at, not on every move of its glyph:
// whatever happened in between, they must be those of a box computed on every move.
std::vector<double> BoxValues(const CDW_KoltObjectGlyph& glyph) {
  // Reading the box is what brings pending points up to date, so a call to this function matters
  // even when its result is dropped.
  const CDW_KoltObjectHiliteBox* box = glyph.GetHiliteBox();
  std::vector<double> out;
  for (const CDW_KoltPath* contour : box->GetPathList()->paths) {
    for (const CDW_KoltPathNode* node : contour->nodes) out.insert(out.end(), {node->x, node->y, node->localX, node->localY});
  }
  const TDW_ObjectRect& b = box->GetBounds();
  // Bounds and right edge are compared along with the nodes, so one that was left stale shows up
  // too.
  out.insert(out.end(), {b.left, b.top, b.right, b.bottom});
  double x0, y0, x1, y1;
  box->GetRightEdge(&x0, &y0, &x1, &y1);
  out.insert(out.end(), {x0, y0, x1, y1});
  return out;
}

TDW_Matrix3x3 Turn() {
  TDW_Matrix3x3 m;
  // A pure rotation plus a shift: 0.8 x 0.8 + 0.6 x 0.6 = 1, so lengths are kept.
  m.SetAffine(0.8, 0.6, -0.6, 0.8, 30, -12);
  return m;
}

}  // namespace

TEST_F(GlyphLayoutMembers, HiliteBoxLookedAtLateEqualsOneComputedOnEveryMove) {
  using Step = void (*)(CDW_KoltObjectGlyph&);
  // The order of steps within a case matters: moves that keep the points are mixed with
  // recomputations, so a pending box has to account for both.
  const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
      {"moved, kept points", {[](CDW_KoltObjectGlyph& g) { g.Translate(0.3, -0.2, kTransformKeepPoints | kTransformStore); }}},
      {"moved, then recomputed",
       {[](CDW_KoltObjectGlyph& g) { g.Translate(0.3, -0.2, kTransformKeepPoints | kTransformStore); },
        [](CDW_KoltObjectGlyph& g) { g.ApplyMatrixToPaths(TDW_Matrix3x3(), kTransformSkipAncestors); }}},
      {"recomputed through a passing matrix, then moved keeping points",
       {[](CDW_KoltObjectGlyph& g) { g.ApplyMatrixToPaths(Turn(), kTransformSkipAncestors); },
        [](CDW_KoltObjectGlyph& g) { g.Translate(1.5, 0, kTransformKeepPoints | kTransformStore); }}},
      {"scaled, resized, widened, rotated",
       {[](CDW_KoltObjectGlyph& g) { g.Scale(1.5, 0.75, 0); },
        [](CDW_KoltObjectGlyph& g) { g.SetFontSize(0.8, false); },
        [](CDW_KoltObjectGlyph& g) { g.SetFontWidth(1.3, true); },
        [](CDW_KoltObjectGlyph& g) { g.Rotate(20, 20, 0, 0, 0); },
        [](CDW_KoltObjectGlyph& g) { g.ApplyMatrixToPaths(TDW_Matrix3x3(), 0); }}},
      {"aligned, put on a path and reset",
       {[](CDW_KoltObjectGlyph& g) { g.SetAlignOffset(0.25, 0); },
        [](CDW_KoltObjectGlyph& g) { g.SetPathAngle(35); },
        [](CDW_KoltObjectGlyph& g) { g.ApplyMatrixToPaths(Turn(), kTransformSkipAncestors | kTransformStore); },
        [](CDW_KoltObjectGlyph& g) { g.ResetToGlyphTransform(); }}},
  };
  for (const auto& [what, steps] : cases) {
    SCOPED_TRACE(what);
    auto late = Load(U'g', 0);
    auto eager = Load(U'g', 0);
    for (Step step : steps) {
      step(*late);
      step(*eager);
      // The result is dropped on purpose; the read leaves this glyph's box with nothing pending
      // before the next step.
      BoxValues(*eager);  // looked at after every step
    }
    // The first look at the late glyph's box. The doubles are compared exactly, without a
    // tolerance, so the late computation must give identical values, not just close ones.
    EXPECT_EQ(BoxValues(*late), BoxValues(*eager));
    // A glyph whose box has points pending clones as one whose box has none.
    late->ApplyMatrixToPaths(Turn(), kTransformSkipAncestors);
    eager->ApplyMatrixToPaths(Turn(), kTransformSkipAncestors);
    // Only the eager box is read before cloning; the late one goes into Clone with its points
    // still pending.
    BoxValues(*eager);
    std::unique_ptr<CDW_KoltObject> lateCopy(late->Clone(kCloneGeometry, 0));
    std::unique_ptr<CDW_KoltObject> eagerCopy(eager->Clone(kCloneGeometry, 0));
    // Clone answers the base type, and the copies are glyphs like their sources, which the casts
    // rely on.
    EXPECT_EQ(BoxValues(*static_cast<CDW_KoltObjectGlyph*>(lateCopy.get())),
              BoxValues(*static_cast<CDW_KoltObjectGlyph*>(eagerCopy.get())));
  }
}
