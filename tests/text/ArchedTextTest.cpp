// Arched text: the ink middle of every glyph's baseline lies on the arc's circle, turned about the
// centre by its distance along the straight line over the radius.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/ChangeCounter.h"
#include "document/TDW_TextElements.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltObjectGroupTextArch.h"

namespace {

// Checks arched text by working out independently where each glyph should sit on the circle and
// comparing that with the glyph's own matrices, path angle and outline nodes. Lengths are given in
// inches and drawn at 96 units to the inch, so a radius of 1.0 is a circle of 96 units. Type 0 has
// its centre at y = +radius and type 1 at y = -radius, both at x = 0. Most tests use made-up
// glyphs with simple metrics, and the parameterised one loads real glyphs from a font. The
// remaining tests cover setters, copying, deletion and reinsertion.
CDW_KoltObjectGlyph* ArchTestGlyph(double advance, double size = 1.0) {
  auto* glyph = new CDW_KoltObjectGlyph;
  TDW_GlyphFileValues values;
  values.character = 'a';
  values.advanceWidth = advance;
  values.fontSize = size;
  // Ascent and descent add up to the size, so ArchInkMiddle finds the baseline at 0.75 * 96 = 72
  // whatever the size.
  values.ascent = 0.75 * size;
  values.descent = 0.25 * size;
  values.em = 96;
  values.glyphType = 3;
  values.glyphTransform.m[0][0] = values.glyphTransform.m[1][1] = size;
  glyph->SetFileValues(values);
  glyph->ResetToGlyphTransform();
  return glyph;
}

TDW_Matrix3x3 ArchMul(const TDW_Matrix3x3& a, const TDW_Matrix3x3& b) {
  TDW_Matrix3x3 out;
  TDW_Matrix3x3::Multiply(a, b, out);
  return out;
}

// The glyph's displayed map of outline points, from its own matrices (width/offset, path,
// rotation, transform, sixth; the text at the identity).
TDW_Matrix3x3 ArchGlyphMap(const CDW_KoltObjectGlyph* glyph) {
  // Matrix products do not commute, so the sequence 0, 2, 1, object, 3 is part of what is tested
  // and must not be sorted.
  return ArchMul(ArchMul(ArchMul(ArchMul(glyph->GetLayoutMatrix(0), glyph->GetLayoutMatrix(2)),
                                 glyph->GetLayoutMatrix(1)),
                         glyph->GetObjectMatrix()),
                 glyph->GetLayoutMatrix(3));
}

// Where the ink middle of the glyph's baseline is drawn (internal units).
void ArchInkMiddle(const CDW_KoltObjectGlyph* glyph, double& x, double& y) {
  TDW_GlyphFileValues values;
  glyph->GetFileValues(values);
  const double s = glyph->GetFontSize();
  const double lb = std::fabs(values.leftBearing);
  // The middle lies halfway between the two bearings. With an advance of 0.5 and no bearings it is
  // 0.25 * 96 = 24 units from the glyph's origin.
  const double c = ((glyph->GetAdvanceWidth() - lb - std::fabs(values.rightBearing)) * 0.5 + lb) * 96;
  const double baseline = glyph->GetAscent() * 96 / s;
  // Both coordinates are divided by the font size because the glyph's map scales by it again.
  ArchGlyphMap(glyph).TransformPoint(c / s, baseline, x, y);
}

TEST(ArchedTextTest, OneGlyphOfHalfAnInchOnACircleOfOneInch) {
  struct OneGlyphCase {
    std::int32_t type, justify;
    double angle;  // expected path angle, degrees
    double x, y;   // expected ink middle, internal units
  };
  // Half the advance of 0.5 over a radius of 1 is 0.25 radians, or about 14.32 degrees. For type 0
  // that puts the ink middle near (23.75, 2.98); type 1 mirrors y and the sign of the angle.
  const double t = 0.25;
  const OneGlyphCase cases[] = {
      {0, 0, -t * 180 / M_PI, 96 * std::sin(t), 96 - 96 * std::cos(t)},
      {1, 0, t * 180 / M_PI, 96 * std::sin(t), -96 + 96 * std::cos(t)},
  };
  for (const OneGlyphCase& c : cases) {
    CDW_KoltObjectGroupTextArch text(1.0, c.type);
    text.SetAlignMode(c.justify);
    ASSERT_TRUE(text.InsertCharacter(ArchTestGlyph(0.5), nullptr));
    const CDW_KoltObjectGlyph* glyph = text.Glyphs()[0];
    EXPECT_NEAR(glyph->GetPathAngle(), c.angle, 1e-9) << c.type;
    // Pins the formula in the table to a literal number of degrees.
    EXPECT_NEAR(c.angle, c.type == 0 ? -14.32394487827058 : 14.32394487827058, 1e-9);
    double x = 0, y = 0;
    ArchInkMiddle(glyph, x, y);
    EXPECT_NEAR(x, c.x, 1e-9) << c.type;
    EXPECT_NEAR(y, c.y, 1e-9) << c.type;
  }
}

// Justify is 0 for left, 1 for centre and 2 for right; the angle is in whole degrees and the
// radius in inches.
struct ArchCase {
  const char* label;
  std::int32_t type, justify, angle;
  double radius;
};

class ArchedTextCases : public ::testing::TestWithParam<ArchCase> {};

TEST_P(ArchedTextCases, InkMiddlesLieOnTheCircleTurnedByArcLength) {
  const ArchCase& c = GetParam();
  const std::string file = kolt::test::DejaVuSansFile();
  ASSERT_FALSE(file.empty()) << "DejaVu Sans is not installed";
  // Declared before the text, so it is destroyed after it; the glyph formats below hold its
  // address.
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(file.c_str())));
  CDW_KoltObjectGroupTextArch text(c.radius, c.type);
  text.SetAlignMode(c.justify);
  EXPECT_TRUE(text.SetArchAngle(c.angle, true));
  for (char32_t ch : std::u32string(U"Arc of text")) {
    auto* glyph = new CDW_KoltObjectGlyph;
    TDW_GlyphFormat format;
    format.character = ch;
    format.font = &font;
    format.size = 0.5;
    format.glyphType = 3;
    ASSERT_TRUE(glyph->LoadGlyph(format));
    ASSERT_TRUE(text.InsertCharacter(glyph, nullptr));
  }
  const auto glyphs = text.Glyphs();
  const double r = c.radius * 96;
  // The straight line's width: from the first glyph's ink to the last one's, by the advances.
  double left = 1e300, right = -1e300, x = 0;
  for (const CDW_KoltObjectGlyph* glyph : glyphs) {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    glyph->GetEmBox(xmin, xmax, ymin, ymax);
    // A space has no outline, so it cannot set an edge of the ink, but its advance still moves the
    // glyphs after it.
    if (glyph->GetPathList()->PathCount() > 0) {
      left = std::min(left, x * 96 + xmin * glyph->GetFontSize());
      right = std::max(right, x * 96 + xmax * glyph->GetFontSize());
    }
    x += glyph->GetAdvanceWidth();
  }
  const double width = right - left;
  // Centred text is turned back by half its width along the arc, right-aligned text by its full
  // width, and left-aligned text stays where it starts.
  const double turn = c.justify == 1 ? width / (2 * r) : c.justify == 2 ? width / r : 0;
  const double centreY = c.type == 0 ? r : -r;
  double distance = 0;
  int nodes = 0;
  for (const CDW_KoltObjectGlyph* glyph : glyphs) {
    TDW_GlyphFileValues values;
    glyph->GetFileValues(values);
    const double middle = (distance + (glyph->GetAdvanceWidth() - std::fabs(values.leftBearing)) * 0.5 +
                           std::fabs(values.leftBearing)) *
                          96;
    // Arc length over radius gives radians. The text's own angle and the distance along the line
    // turn one way, the alignment the other.
    const double theta = -c.angle * M_PI / 180 - middle / r + turn;
    double px = 0, py = 0;
    ArchInkMiddle(glyph, px, py);
    EXPECT_NEAR(std::hypot(px, py - centreY), r, 1e-6) << c.label;
    const double phi = c.type == 0 ? theta : -theta;
    // Both branches come to -r * sin(theta), because type 1 negates theta as well as the factor.
    // Only the reported path angle changes sign between the types.
    EXPECT_NEAR(px, c.type == 0 ? -r * std::sin(phi) : r * std::sin(phi), 1e-6) << c.label;
    EXPECT_NEAR(glyph->GetPathAngle(), phi * 180 / M_PI, 1e-6) << c.label;
    // The drawn outline is the one this map gives.
    const TDW_Matrix3x3 map = ArchGlyphMap(glyph);
    const CDW_KoltPathList* list = glyph->GetPathList();
    for (int p = 0; p < list->PathCount(); ++p) {
      for (const CDW_KoltPathNode* node : list->PathAt(p)->nodes) {
        double nx = 0, ny = 0;
        map.TransformPoint(node->localX, node->localY, nx, ny);
        EXPECT_NEAR(node->x, nx, 1e-6);
        EXPECT_NEAR(node->y, ny, 1e-6);
        ++nodes;
      }
    }
    distance += glyph->GetAdvanceWidth();
  }
  // Without this, empty path lists would let the node comparison pass without comparing anything.
  EXPECT_GT(nodes, 50);
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Arcs, ArchedTextCases,
                         ::testing::Values(ArchCase{"outside_left", 0, 0, 0, 2.0},
                                           ArchCase{"outside_centre", 0, 1, 0, 3.0},
                                           ArchCase{"outside_right_turned", 0, 2, 30, 1.5},
                                           ArchCase{"inside_centre", 1, 1, 0, 2.5},
                                           ArchCase{"inside_left_turned_back", 1, 0, -45, 4.0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ArchedTextTest, SettersKeepTheirRules) {
  CDW_KoltObjectGroupTextArch text(2.0, 0);
  std::int32_t angle = 0;
  // Whole turns are dropped and the sign stays: 725 - 720 = 5 and -370 + 360 = -10. The last entry
  // leaves 359 in place for the check after the loop.
  const struct { std::int32_t given, kept; } angles[] = {{725, 5}, {-370, -10}, {-720, 0}, {359, 359}};
  for (const auto& a : angles) {
    EXPECT_TRUE(text.SetArchAngle(a.given, true));
    text.GetArchAngle(angle);
    EXPECT_EQ(angle, a.kept) << a.given;
  }
  // Setting the value already held succeeds but must not count as a change to the document.
  const std::int32_t before = GlobalChangeCounter;
  EXPECT_TRUE(text.SetArchAngle(359, true));
  EXPECT_EQ(GlobalChangeCounter, before);
  double radius = 0;
  // Zero, negative, NaN and infinite radii are refused and the former radius stays.
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    EXPECT_FALSE(text.SetArchRadius(bad, true)) << bad;
    text.GetArchRadius(radius);
    EXPECT_EQ(radius, 2.0);
  }
  EXPECT_TRUE(text.SetArchRadius(2.0, true));
  EXPECT_TRUE(text.SetArchRadius(1.25, true));
  EXPECT_EQ(text.GetArchRadius(), 1.25);
  // A radius that is not usable never reaches a new text.
  CDW_KoltObjectGroupTextArch hostile(NAN, 9);
  // The unusable radius and the unknown type 9 fall back to 3.0 and 0.
  EXPECT_EQ(hostile.GetArchRadius(), 3.0);
  EXPECT_EQ(hostile.GetArchType(), 0);
  hostile.LayoutArch();  // empty: nothing to lay out
  double x0 = 4, y0 = 4, x1 = 4, y1 = 4;
  // An empty text leaves the caller's values alone, so four times 4 still adds up to 16.
  hostile.GetCaretRect(x0, y0, x1, y1);
  EXPECT_EQ(x0 + y0 + x1 + y1, 16);
  EXPECT_EQ(hostile.DeleteAtCaret(1, nullptr), 0);
}

TEST(ArchedTextTest, TypesTwoAndThreeKeepThePlacement) {
  CDW_KoltObjectGroupTextArch text(1.0, 0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(text.InsertCharacter(ArchTestGlyph(0.5), nullptr));
  const auto glyphs = text.Glyphs();
  std::vector<double> angles;
  for (const CDW_KoltObjectGlyph* glyph : glyphs) angles.push_back(glyph->GetPathAngle());
  text.SetArchType(2, true);
  EXPECT_EQ(text.GetArchType(), 2);
  text.SetAlignMode(2);
  // Compared exactly, not within a tolerance: under type 2 neither the type change nor the new
  // alignment may move a glyph.
  for (std::size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(glyphs[i]->GetPathAngle(), angles[i]) << i;
  text.SetArchType(1, true);
  double x = 0, y = 0;
  for (const CDW_KoltObjectGlyph* glyph : glyphs) {
    ArchInkMiddle(glyph, x, y);
    // Going to type 1 does lay the glyphs out again, now about the centre at (0, -96).
    EXPECT_NEAR(std::hypot(x, y + 96), 96, 1e-9);
    EXPECT_GT(glyph->GetPathAngle(), 0);  // right justified: the text ends at the bottom
  }
  text.SetArchType(7, true);  // unknown: ignored
  EXPECT_EQ(text.GetArchType(), 1);
}

TEST(ArchedTextTest, CopiesKeepRadiusAngleAndType) {
  CDW_KoltObjectGroupTextArch text(2.5, 1);
  text.SetArchAngle(40, false);
  ASSERT_TRUE(text.InsertCharacter(ArchTestGlyph(0.5), nullptr));
  // Covers two ways to a copy: a new object of the same kind that then receives the attributes,
  // and a clone. The caller owns both results.
  std::unique_ptr<CDW_KoltObject> same(text.NewSameKind());
  text.CopyAttributesTo(*same, 0xFFFF);
  std::unique_ptr<CDW_KoltObject> clone(text.Clone(kCloneGeometry, 0xFFFF));
  for (CDW_KoltObject* copy : {same.get(), clone.get()}) {
    auto* arch = dynamic_cast<CDW_KoltObjectGroupTextArch*>(copy);
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(arch->GetArchRadius(), 2.5);
    EXPECT_EQ(arch->GetArchAngle(), 40);
    EXPECT_EQ(arch->GetArchType(), 1);
    EXPECT_EQ(arch->GetLayoutKind(), 3);
  }
  // Only the clone is expected to bring the glyph along.
  EXPECT_EQ(static_cast<CDW_KoltObjectGroupText*>(clone.get())->Glyphs().size(), 1u);
  // The project file's view stores and lays out on request.
  TDW_ArchedTextFields* fields = &text;
  // The stored values obey the setters' rules: radius -2 is refused, so 2.5 stays, and 725 degrees
  // becomes 5.
  fields->StoreArchFields(0, -2, 725);
  EXPECT_EQ(text.GetArchType(), 0);
  EXPECT_EQ(text.GetArchRadius(), 2.5);
  EXPECT_EQ(text.GetArchAngle(), 5);
  fields->LayoutArchAfterRead();
  // Deleting the last glyph leaves an empty text whose caret segment writes nothing.
  text.SetCaretIndex(1);
  // An argument of 1 removes the glyph before the caret; the next test passes 0 to remove the one
  // after it.
  EXPECT_EQ(text.DeleteAtCaret(1, nullptr), 1);
  double x0 = 3, y0 = 3, x1 = 3, y1 = 3;
  text.GetCaretRect(x0, y0, x1, y1);
  EXPECT_EQ(x0 + y0 + x1 + y1, 12);
}

TEST(ArchedTextTest, RebuildAndUndoReinsertionLayOutOnce) {
  CDW_KoltObjectGroupTextArch text(1.0, 0);
  text.SetAlignMode(0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(text.InsertCharacter(ArchTestGlyph(0.5), nullptr));
  text.SetCaretIndex(1);
  EXPECT_EQ(text.DeleteAtCaret(0, nullptr), 1);  // the middle glyph
  // A fresh glyph with the same metrics stands for the one an undo would put back.
  CDW_KoltObjectGlyph* back = ArchTestGlyph(0.5);
  ASSERT_TRUE(text.InsertGlyph(back));
  text.RebuildGuide();
  EXPECT_EQ(text.GetCaretIndex(), 3);
  const auto glyphs = text.Glyphs();
  for (int i = 0; i < 3; ++i) {
    // Glyph middles lie at 24, 72 and 120 units on a radius of 96, so the angles are -0.25, -0.75
    // and -1.25 radians. A glyph laid out twice or left out of the line would break this even
    // spacing.
    EXPECT_NEAR(glyphs[i]->GetPathAngle(), -(24 + 48.0 * i) / 96 * 180 / M_PI, 1e-9) << i;
  }
}

}  // namespace
