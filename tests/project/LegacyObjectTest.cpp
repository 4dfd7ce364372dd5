// The legacy design objects of first-generation project files: placement, transform, styles,
// shadows and their conversion into shapes, each built from element text as a file holds it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriterMemory.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "project/VrunXml.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/livarot/LivarotGraph.h"
#include "project/legacy/CDW_CricutObject.h"
#include "project/legacy/CDW_CricutObjectGlyph.h"
#include "project/legacy/CDW_CricutObjectGroup.h"
#include "project/legacy/CDW_CricutObjectLivarot.h"
#include "project/legacy/CDW_CricutObjectSelectionBox.h"
#include "project/legacy/CDW_CricutObjectShape.h"

namespace legacyobject {

// One element parsed from text; the node lives as long as the fragment.
class Fragment {
 public:
  // GetRoot runs only if the text was parsed; otherwise root_ stays an empty node and Loaded()
  // answers false. Check Loaded() before relying on Root().
  explicit Fragment(const std::string& text) {
    loaded_ = reader_.LoadMemory(text.data(), static_cast<int>(text.size())) && reader_.GetRoot(root_);
  }
  const CDW_XmlNode& Root() const { return root_; }
  bool Loaded() const { return loaded_; }

 private:
  // Declared before root_, so the reader is destroyed after the node that was taken from it.
  CDW_XmlReader reader_;
  CDW_XmlNode root_;
  bool loaded_ = false;
};

// Em units where a test builds an outline, legacy units where Placed returns a position.
struct Pt {
  double x, y;
};

// An outlines element with one contour per list; kinds default to "l".
std::string Outlines(double emw, double emh, const std::vector<std::vector<Pt>>& contours,
                     const std::vector<std::string>& contourKinds = {}) {
  // std::to_string writes six decimals and no exponent, so fractions below a millionth are lost
  // and 1e30 is written out in full digits.
  std::string text = "<outlines emw=\"" + std::to_string(emw) + "\" emh=\"" + std::to_string(emh) + "\">";
  for (std::size_t c = 0; c < contours.size(); ++c) {
    // A contour without an entry in contourKinds is written as "u"; the points are written as "l"
    // whatever the contour's kind.
    text += "<path t=\"" + (c < contourKinds.size() ? contourKinds[c] : std::string("u")) + "\">";
    for (const Pt& p : contours[c]) text += "<pt x=\"" + std::to_string(p.x) + "\" y=\"" + std::to_string(p.y) + "\" t=\"l\"/>";
    text += "</path>";
  }
  return text + "</outlines>";
}

// A failed ASSERT_TRUE leaves only this helper, not the calling test, which then goes on with an
// object that has no new outlines. The fragment ends on return, so the object must not depend on
// its nodes later.
void ReadOutlinesInto(CDW_CricutObject& object, const std::string& text) {
  Fragment fragment(text);
  ASSERT_TRUE(fragment.Loaded()) << text;
  object.ReadOutlines(fragment.Root());
}

// Returns the position after size, angle and offset are applied, not the stored emX and emY. The
// at() calls throw on a bad index, so a missing contour or point fails the test instead of reading
// past the end.
Pt Placed(const CDW_CricutObject& object, std::size_t contour, std::size_t point) {
  const TDW_CricutPoint& p = object.GetOutlines().at(contour)->points.at(point);
  return {p.x, p.y};
}

::testing::AssertionResult Near(Pt actual, Pt expected, double tolerance = 1e-3) {
  // Each axis is compared by itself. A NaN coordinate fails the comparison and so ends as a
  // failure with both points printed.
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of (" << expected.x
                                       << ", " << expected.y << ")";
}

// The result of ReadXml is not passed on, so a test that needs the refusal itself must call
// ReadXml directly. The fragment is gone when the object is returned.
template <typename T>
std::unique_ptr<T> ReadLegacy(const std::string& text) {
  Fragment fragment(text);
  EXPECT_TRUE(fragment.Loaded()) << text;
  auto object = std::make_unique<T>();
  object->ReadXml(fragment.Root());
  return object;
}

// Box of the points the outline passes through (control points of cubics left out): min x,
// min y, max x, max y in em units.
std::vector<double> OnCurveBox(const TDW_CricutPath& contour) {
  // The start values are turned inside out so that the first point replaces all four. A contour
  // without on-curve points returns them unchanged, and that box matches no real one.
  std::vector<double> box = {1e300, 1e300, -1e300, -1e300};
  for (const TDW_CricutPoint& p : contour.points) {
    if (p.kind == TDW_CricutPoint::kControl) continue;
    box[0] = std::min<double>(box[0], p.emX);
    box[1] = std::min<double>(box[1], p.emY);
    box[2] = std::max<double>(box[2], p.emX);
    box[3] = std::max<double>(box[3], p.emY);
  }
  return box;
}

::testing::AssertionResult BoxNear(const std::vector<double>& actual, const std::vector<double>& expected,
                                   double tolerance) {
  // Both vectors must hold at least four values in the order of OnCurveBox; side 0 in the message
  // is min x and side 3 is max y.
  for (std::size_t i = 0; i < 4; ++i) {
    if (std::fabs(actual[i] - expected[i]) > tolerance)
      return ::testing::AssertionFailure() << "side " << i << ": " << actual[i] << " instead of " << expected[i];
  }
  return ::testing::AssertionSuccess();
}

// Anchor and handle kinds of every node of the contour, e.g. "AAHHAA".
std::string NodeKinds(const CDW_KoltPath* contour) {
  std::string kinds;
  for (const CDW_KoltPathNode* node : contour->nodes) kinds += node->IsHandle() ? 'H' : 'A';
  return kinds;
}

TEST(LegacyObject, BaseTransformPlacesAndTurnsEmPoints) {
  struct Case {
    const char* what;
    double x, angle;
    Pt em, expected;
  };
  // One inch is 56 legacy units, so x = 1 moves em x 1 to 57. A quarter turn takes (x, y) to (-y,
  // x), which is why (0, 1) lands on (-1, 0).
  const Case cases[] = {
      {"at the origin", 0, 0, {1, 2}, {1, 2}},
      {"one inch right", 1, 0, {1, 2}, {57, 2}},
      {"x axis turned 90", 0, 90, {1, 0}, {0, 1}},
      {"y axis turned 90", 0, 90, {0, 1}, {-1, 0}},
      {"turned 450 is 90", 0, 450, {1, 0}, {0, 1}},
  };
  for (const Case& test : cases) {
    CDW_CricutObject object;
    // The outline is read before the position and angle are set, so this also proves that the
    // setters place points again that are already there.
    ReadOutlinesInto(object, Outlines(1024, 1024, {{test.em}}));
    object.SetX(test.x);
    object.SetAngle(test.angle);
    EXPECT_TRUE(Near(Placed(object, 0, 0), test.expected)) << test.what;
  }
}

TEST(LegacyObject, AnglesReduceWithoutLooping) {
  struct Case {
    double in, stored;
  };
  // 450 reduces to 90, while -90 keeps its sign. Taking 360 away in a loop would never end for
  // 1e30, since the difference is lost in rounding; fmod gives the remainder directly. NaN and
  // infinity have no remainder and become 0.
  const Case cases[] = {{450, 90}, {-90, -90}, {360, 0}, {1e30, std::fmod(1e30, 360.0)},
                        {std::numeric_limits<double>::quiet_NaN(), 0},
                        {std::numeric_limits<double>::infinity(), 0}};
  for (const Case& test : cases) {
    CDW_CricutObject object;
    object.SetAngle(test.in);
    EXPECT_DOUBLE_EQ(object.GetAngle(), test.stored) << test.in;
    // Setting the angle sets the skew to the same reduced value.
    EXPECT_DOUBLE_EQ(object.GetSkew(), test.stored) << "linked skew " << test.in;
    // Two more full turns go through the skew's own setter. Only finiteness is checked, because
    // adding 720 to 1e30 or NaN changes nothing.
    object.SetSkew(test.in + 720);
    EXPECT_TRUE(std::isfinite(object.GetSkew())) << test.in;
  }
}

TEST(LegacyObject, ShadowSizeIsClampedBySetterButNotByReader) {
  CDW_CricutObject object;
  // The setter keeps the size within 0 to 10: 25 is stored as 10 and -1 as 0.
  object.SetShadowSize(25);
  EXPECT_EQ(object.GetShadowSize(), 10);
  object.SetShadowSize(-1);
  EXPECT_EQ(object.GetShadowSize(), 0);
  // Four attributes that test the reader's tolerance: a size beyond the setter's limit is kept as
  // it stands, an unknown style word is passed over, "TRUE" counts in capitals, and "yes" is not
  // true.
  Fragment fragment(R"(<glyph shadow_size="25" style="bogus" weld="TRUE" keep_aspect_ratio="yes"/>)");
  CDW_XmlAttributes attributes;
  fragment.Root().GetAttributes(attributes);
  object.ReadAttributes(fragment.Root(), attributes);
  EXPECT_EQ(object.GetShadowSize(), 25);
  EXPECT_EQ(object.GetStyle(), kCricutStyleNormal) << "an unknown style word leaves the style";
  EXPECT_TRUE(object.GetWeld());
  EXPECT_FALSE(object.GetKeepAspectRatio());
}

TEST(LegacyObject, MixedStyleCannotBeChanged) {
  CDW_CricutObject object;
  Fragment fragment(R"(<glyph style="mixed"/>)");
  CDW_XmlAttributes attributes;
  fragment.Root().GetAttributes(attributes);
  object.ReadAttributes(fragment.Root(), attributes);
  // A mixed style read from a file stays: the setter neither replaces it nor builds a shadow.
  object.SetStyle(kCricutStyleShadow);
  EXPECT_EQ(object.GetStyle(), kCricutStyleMixed);
  EXPECT_EQ(object.GetShadowObject(), nullptr);
}

TEST(LegacyObject, ExtentsStartAtTheFirstPoint) {
  CDW_CricutObject object;
  // Every coordinate is negative, so a box that started at 0, 0 instead of at the first point
  // would answer 0 for both maxima, not -10 and -5.
  ReadOutlinesInto(object, Outlines(1024, 1024, {{{-30, -20}, {-10, -5}}}));
  object.Update();
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  object.GetExtents(minX, minY, maxX, maxY);
  EXPECT_EQ(minX, -30);
  EXPECT_EQ(maxX, -10);
  EXPECT_EQ(minY, -20);
  EXPECT_EQ(maxY, -5);
  EXPECT_TRUE(object.HitTestBox(-20, -10));
  EXPECT_FALSE(object.HitTestBox(0, 0)) << "the origin lies outside a box of negative points";
  const TDW_CricutPath& contour = *object.GetOutlines()[0];
  EXPECT_EQ(contour.xmax, -10) << "contour boxes start at their first point too";
}

TEST(LegacyObject, ClassifyMarksContainedContoursAsHoles) {
  struct Case {
    const char* what;
    std::vector<std::vector<Pt>> contours;
    std::vector<std::string> kinds;
    std::vector<std::int32_t> expected;
  };
  // The box of small, 20 to 40 on both axes, lies inside that of big, while apart starts at x 200
  // and touches neither. Containment is what tells the cases below apart.
  const std::vector<Pt> big = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const std::vector<Pt> small = {{20, 20}, {40, 20}, {40, 40}};
  const std::vector<Pt> apart = {{200, 0}, {300, 0}, {300, 50}};
  // Expected kinds by contour: a single contour becomes 1 and a contained one 2; among several,
  // those that are not contained stay 0. In the last case "e" is already kind 1, so it is left as
  // it is and does not make the contour inside it a hole.
  const Case cases[] = {
      {"one contour is outer", {big}, {}, {1}},
      {"hole inside", {big, small}, {}, {0, 2}},
      {"hole listed first", {small, big}, {}, {2, 0}},
      {"equal boxes: the later becomes the hole", {big, big}, {}, {0, 2}},
      {"separate contours", {big, apart}, {}, {0, 0}},
      {"classified contours take no part", {big, small}, {"e", "u"}, {1, 0}},
  };
  for (const Case& test : cases) {
    CDW_CricutObject object;
    ReadOutlinesInto(object, Outlines(1024, 1024, test.contours, test.kinds));
    object.ClassifyPaths(false);
    std::vector<std::int32_t> kinds;
    for (const auto& contour : object.GetOutlines()) kinds.push_back(contour->kind);
    EXPECT_EQ(kinds, test.expected) << test.what;
  }
}

// The first contour has a line, a cubic whose two "co" points are its handles, and an end point.
// The second starts a cubic but has only one control point, and the third has no points at all.
TEST(LegacyObject, ConvertsLinesAndCubicsIntoAClosedContour) {
  CDW_CricutObject object;
  ReadOutlinesInto(object,
                   R"(<outlines emw="1024" emh="1024"><path t="u">
                        <pt x="0" y="0" t="l"/><pt x="10.5" y="0" t="c"/><pt x="10" y="5" t="co"/>
                        <pt x="5" y="10" t="co"/><pt x="0.25" y="10" t="l"/></path>
                        <path t="u"><pt x="3" y="3" t="c"/><pt x="4" y="3" t="co"/></path>
                        <path t="u"></path></outlines>)");
  object.Update();
  CDW_KoltObjectRoot root;
  object.ConvertToDesign(&root, 0);
  ASSERT_EQ(root.GetChildCount(), 1);
  const CDW_KoltPathList* paths = root.ChildAt(0)->GetPathList();
  ASSERT_EQ(paths->PathCount(), 2) << "an empty contour is left out";
  const CDW_KoltPath* first = paths->PathAt(0);
  // Five points give six nodes: start, curve start, two handles, curve end, and one more anchor
  // that ends the closed contour.
  EXPECT_EQ(NodeKinds(first), "AAHHAA");
  EXPECT_TRUE(first->closed);
  EXPECT_DOUBLE_EQ(first->nodes[1]->x, 10.5) << "points keep their fractions";
  EXPECT_DOUBLE_EQ(first->nodes[4]->x, 0.25);
  // A curve point too near the end for a cubic draws a line to what follows.
  EXPECT_EQ(NodeKinds(paths->PathAt(1)), "AAA");
}

TEST(LegacyObject, BlackoutStylesLeaveOutInnerContours) {
  // Neither contour carries a kind in the text, so the inner triangle has to be recognised as a
  // hole before blackout can leave it out.
  const std::string ring = Outlines(1024, 1024, {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{20, 20}, {40, 20}, {40, 40}}});
  struct Case {
    const char* style;
    int contours;
  };
  const Case cases[] = {{"normal", 2}, {"blackout", 1}};
  for (const Case& test : cases) {
    auto shape = ReadLegacy<CDW_CricutObjectShapeSvg>(std::string("<shape_svg style=\"") + test.style + "\">" + ring +
                                                      "</shape_svg>");
    CDW_KoltObjectRoot root;
    shape->ConvertToDesign(&root, 0);
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(root.ChildAt(0)->GetPathList()->PathCount(), test.contours) << test.style;
  }
}

TEST(LegacyObject, ShadowBlackoutOfARingIsAGrownDisc) {
  // The ring's outer edge runs from 0 to 100 and its hole, marked "i", from 30 to 70.
  auto shape = ReadLegacy<CDW_CricutObjectShapeSvg>(
      R"(<shape_svg style="shadow_blackout" shadow_size="10" w="1" h="1">)" +
      Outlines(100, 100, {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{30, 30}, {70, 30}, {70, 70}, {30, 70}}},
               {"u", "i"}) +
      "</shape_svg>");
  const CDW_CricutObjectLivarot* shadow = shape->GetShadowObject();
  ASSERT_NE(shadow, nullptr);
  ASSERT_EQ(shadow->GetOutlines().size(), 1u) << "the hole does not reach the shadow";
  const TDW_CricutPath& disc = *shadow->GetOutlines()[0];
  // The same kind that ClassifyPaths gives a contour standing alone.
  EXPECT_EQ(disc.kind, 1);
  // Offset by (10 / 100 + 0.001) * 100 = 10.1 em units on every side; the outline is refitted
  // within 1 em unit.
  EXPECT_TRUE(BoxNear(OnCurveBox(disc), {-10.1, -10.1, 110.1, 110.1}, 1.1));
  EXPECT_EQ(shape->CountProblems(), 0);
  CDW_KoltObjectRoot root;
  shape->ConvertToDesign(&root, 0);
  ASSERT_EQ(root.GetChildCount(), 1);
  // One contour in all: the ring's own edges are not added beside the grown one.
  EXPECT_EQ(root.ChildAt(0)->GetPathList()->PathCount(), 1);
}

TEST(LegacyObject, ShadowThatCannotBeBuiltKeepsTheOwnOutline) {
  // One point at x 1e30 makes the outline far too large to be offset. The object itself is still
  // read.
  auto shape = ReadLegacy<CDW_CricutObjectShapeSvg>(R"(<shape_svg style="shadow">)" +
                                                    Outlines(100, 100, {{{0, 0}, {1e30, 0}, {0, 100}}}) +
                                                    "</shape_svg>");
  EXPECT_EQ(shape->GetShadowObject(), nullptr);
  EXPECT_GT(shape->CountProblems(), 0);
  // The addresses are compared, so the fallback must be the object's own list and not a copy of
  // it. The failed shadow shows in the problem count, not as a refusal to read.
  EXPECT_EQ(&shape->GetEffectiveOutlines(), &shape->GetOutlines());
}

TEST(LegacyObject, SetYOfAChildIsClampedToTheGroupHeight) {
  auto group = ReadLegacy<CDW_CricutObjectGroup>(R"(<group_data h="2"><glyph advance_width="1024"/></group_data>)");
  ASSERT_EQ(group->GetChildCount(), 1);
  CDW_CricutObject* child = group->ChildAt(0);
  // The group is 2 high, so a child's y is held between -2 and 2. The limit holds for y alone: x
  // takes 1000 unchanged.
  child->SetY(5);
  EXPECT_EQ(child->GetY(), 2);
  child->SetY(-5);
  EXPECT_EQ(child->GetY(), -2);
  child->SetX(1000);
  EXPECT_EQ(child->GetX(), 1000);
}

TEST(LegacyGlyph, AdvanceBoxMapsOntoItsSize) {
  const std::string outline = Outlines(1024, 1024, {{{0, 0}, {512, 0}, {512, 1024}, {0, 1024}}});
  struct Case {
    const char* what;
    const char* attributes;
    Pt expected[4];
  };
  // With w 0.5 and h 1 the advance box of 512 by 1024 em units maps onto 28 by 56. Flipping
  // replaces x by 28 - x. Turned by 90, point (0, 0) lies at (-14, -28) from the middle, goes to
  // (28, -14) and lands on (42, 14). Without a usable advance width the box is 1024 wide, so w 1
  // is needed for the same 28.
  const Case cases[] = {
      {"plain", R"(advance_width="512" w="0.5" h="1")", {{0, 0}, {28, 0}, {28, 56}, {0, 56}}},
      {"flipped", R"(advance_width="512" w="0.5" h="1" flip="true")", {{28, 0}, {0, 0}, {0, 56}, {28, 56}}},
      // Turned about the em point (256, 512): the advance box's middle (14, 28) stays.
      {"turned", R"(advance_width="512" w="0.5" h="1" angle="90")", {{42, 14}, {42, 42}, {-14, 42}, {-14, 14}}},
      {"no advance width: the em", R"(w="1" h="1")", {{0, 0}, {28, 0}, {28, 56}, {0, 56}}},
      {"advance width zero: the em", R"(advance_width="0" w="1" h="1")", {{0, 0}, {28, 0}, {28, 56}, {0, 56}}},
  };
  for (const Case& test : cases) {
    auto glyph = ReadLegacy<CDW_CricutObjectGlyph>(std::string("<glyph ") + test.attributes + ">" + outline + "</glyph>");
    // Points are compared by index, so flipping or turning must move them without changing their
    // order.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(Placed(*glyph, 0, i), test.expected[i])) << test.what << " " << i;
  }
}

TEST(LegacyGlyph, ReadsMetricsAndSkipsTheFont) {
  auto glyph = ReadLegacy<CDW_CricutObjectGlyph>(
      R"(<glyph id="65601" libname="Lib &amp; Co" ascent="800" descent="-200" leading="10" lsb="5" rsb="6"
                advance_width="600"><font name="x" bold="true"/>)" +
      Outlines(1024, 1024, {{{0, 0}, {10, 10}}}) + "</glyph>");
  // Only the low 16 bits of the id are kept: 65601 is 65536 + 65 and gives 65.
  EXPECT_EQ(glyph->GetCharacterCode(), 65601 & 0xFFFF);
  EXPECT_STREQ(glyph->libraryName.GetText(), "Lib & Co");
  EXPECT_EQ(glyph->ascent, 800);
  EXPECT_EQ(glyph->descent, -200);
  EXPECT_EQ(glyph->GetAdvanceWidth(), 600);
  EXPECT_FALSE(glyph->font.bold) << "the font element is not read";
  EXPECT_EQ(glyph->GetOutlines().size(), 1u);
}

TEST(LegacyGroup, ChildrenKeepTheirOwnPlacement) {
  auto group = ReadLegacy<CDW_CricutObjectGroup>(
      R"(<group_data x="1" y="0.5" w="2" h="1"><glyph x="0" w="1" h="1"/><glyph x="0" w="1" h="1"/><other/></group_data>)");
  // The unknown element is passed over and the two glyphs around it are kept. Their x stays as
  // written and does not take in the group's own x of 1.
  ASSERT_EQ(group->GetChildCount(), 2);
  EXPECT_EQ(group->ChildAt(0)->GetX(), 0);
  EXPECT_EQ(group->ChildAt(1)->GetX(), 0) << "not side by side: each keeps its element's x";
  EXPECT_EQ(group->GetX(), 1);
  EXPECT_EQ(group->GetY(), 0.5);
  EXPECT_EQ(group->GetWidth(), 2);
}

TEST(LegacyGroup, WithoutReadableChildrenGivesNoGroup) {
  for (const char* text : {"<group_data/>", R"(<group_data x="1"><text/><font/></group_data>)"}) {
    // ReadXml is called directly because its answer is what counts here. A group with only unknown
    // elements is refused just like an empty one.
    Fragment fragment(text);
    CDW_CricutObjectGroup group;
    EXPECT_FALSE(group.ReadXml(fragment.Root())) << text;
  }
}

TEST(LegacyGroup, StylesOfChildren) {
  auto group = ReadLegacy<CDW_CricutObjectGroup>(
      R"(<group_data><glyph style="shadow"/><glyph style="blackout"/></group_data>)");
  // The children differ in style, so the group answers mixed.
  EXPECT_EQ(group->GetStyle(), kCricutStyleMixed);
  // Setting mixed on a group changes no child. A real style is taken, unlike on a single object
  // whose file says mixed.
  group->SetStyle(kCricutStyleMixed);
  EXPECT_EQ(group->ChildAt(0)->GetStyle(), kCricutStyleShadow);
  group->SetStyle(kCricutStyleNormal);
  EXPECT_EQ(group->GetStyle(), kCricutStyleNormal);
  // The group clamps the size as a single object does and passes the result, 10, to both children.
  group->SetShadowSize(25);
  EXPECT_EQ(group->GetShadowSize(), 10);
  EXPECT_EQ(group->ChildAt(0)->GetShadowSize(), 10);
  EXPECT_EQ(group->ChildAt(1)->GetShadowSize(), 10);
}

TEST(LegacyGroup, WidthSpreadsOverTheChildren) {
  auto group = ReadLegacy<CDW_CricutObjectGroup>(
      R"(<group_data w="2" h="1"><glyph x="0" w="1" h="1"/><glyph x="1" w="1" h="1"/></group_data>)");
  ASSERT_EQ(group->GetWidth(), 2);
  // Going from 2 to 3 scales by 1.5: both widths become 1.5 and the second x moves from 1 to 1.5,
  // so the children still meet without a gap.
  EXPECT_TRUE(group->SetWidth(3));
  EXPECT_DOUBLE_EQ(group->ChildAt(0)->GetWidth(), 1.5);
  EXPECT_DOUBLE_EQ(group->ChildAt(1)->GetWidth(), 1.5);
  EXPECT_DOUBLE_EQ(group->ChildAt(0)->GetX(), 0);
  EXPECT_DOUBLE_EQ(group->ChildAt(1)->GetX(), 1.5);
  EXPECT_DOUBLE_EQ(group->GetWidth(), 3);
  // Zero and NaN give no usable scale and are refused with false.
  EXPECT_FALSE(group->SetWidth(0));
  EXPECT_FALSE(group->SetWidth(std::numeric_limits<double>::quiet_NaN()));
}

TEST(LegacyGroup, AddChildLinesUpFromLeftToRight) {
  CDW_CricutObjectGroup group;
  for (int i = 0; i < 3; ++i) {
    // Handed over as a raw pointer and not deleted here.
    auto* glyph = new CDW_CricutObjectGlyph();
    glyph->SetSize(0.5 + i, 1);
    group.AddChild(glyph);
  }
  // A null child is ignored, so the count below stays at 3.
  group.AddChild(nullptr);
  ASSERT_EQ(group.GetChildCount(), 3);
  // Widths 0.5, 1.5 and 2.5 put end to end: the children start at 0, 0.5 and 2, and the group is
  // 4.5 wide.
  EXPECT_EQ(group.ChildAt(0)->GetX(), 0);
  EXPECT_EQ(group.ChildAt(1)->GetX(), 0.5);
  EXPECT_EQ(group.ChildAt(2)->GetX(), 2);
  EXPECT_EQ(group.GetWidth(), 4.5);
}

// Reads a group with a flipped, turned, shadowed glyph and a flipped blackout shape, writes it,
// and reads the result into a second group for comparison. The quotes in the library name test the
// escaping in both directions.
TEST(LegacyGroup, WrittenFormReadsBackTheSameObjects) {
  auto group = ReadLegacy<CDW_CricutObjectGroup>(
      R"(<group_data x="0.5" y="1" w="3" h="1.5" angle="30" keep_aspect_ratio="true">
           <glyph id="66" libname="L &quot;1&quot;" x="0" y="0" w="1" h="1" flip="true" angle="10" style="shadow"
                  shadow_size="4" advance_width="700" ascent="800">)" +
      Outlines(1024, 1024, {{{0, 0}, {600, 0}, {600, 900}}, {{100, 100}, {200, 100}, {200, 200}}}) +
      R"(</glyph><shape_svg x="1.5" w="1.5" h="1" flip="true" style="blackout">)" +
      Outlines(200, 100, {{{0, 0}, {200, 0}, {200, 100}, {0, 100}}, {{50, 25}, {150, 25}, {150, 75}}}) +
      "</shape_svg></group_data>");
  ASSERT_EQ(group->GetChildCount(), 2);
  CDW_XmlWriterMemory writer;
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  ASSERT_TRUE(writer.OpenMemory(options));
  group->WriteXml(writer);
  // Close comes before the buffer is read, so that the text is complete. Its extent is taken from
  // GetLength, not from a terminator.
  ASSERT_TRUE(writer.Close());
  const std::string text(writer.GetBuffer(), static_cast<std::size_t>(writer.GetLength()));
  EXPECT_NE(text.find("<group_data total_obj=\"2\" x=\"0.5\""), std::string::npos) << text;
  // A glyph writes a font element with default values, as reading does not fill the font.
  EXPECT_NE(text.find("<font name=\"\" bold=\"false\" italic=\"false\" >"), std::string::npos) << text;

  Fragment fragment(text);
  ASSERT_TRUE(fragment.Loaded()) << text;
  CDW_XmlNode element;
  // The group element is a child of the written root. Returning false stops after the first child,
  // and the node copied out is used with the fragment still alive.
  vrunxml::ForEachChild(fragment.Root(), [&](const std::string&, const CDW_XmlNode& child) {
    element = child;
    return false;
  });
  CDW_CricutObjectGroup again;
  ASSERT_TRUE(again.ReadXml(element)) << text;
  ASSERT_EQ(again.GetChildCount(), 2);
  EXPECT_DOUBLE_EQ(again.GetAngle(), group->GetAngle());
  for (int i = 0; i < 2; ++i) {
    const CDW_CricutObject* a = group->ChildAt(i);
    const CDW_CricutObject* b = again.ChildAt(i);
    EXPECT_DOUBLE_EQ(b->GetX(), a->GetX()) << i;
    EXPECT_DOUBLE_EQ(b->GetWidth(), a->GetWidth()) << i;
    ASSERT_EQ(b->GetOutlines().size(), a->GetOutlines().size()) << i;
    for (std::size_t c = 0; c < a->GetOutlines().size(); ++c) {
      ASSERT_EQ(b->GetOutlines()[c]->points.size(), a->GetOutlines()[c]->points.size());
      // Comparing placed points covers position, size, flip and angle of the child together; one
      // of them lost in writing would move the points.
      for (std::size_t k = 0; k < a->GetOutlines()[c]->points.size(); ++k)
        EXPECT_TRUE(Near(Placed(*b, c, k), Placed(*a, c, k))) << "child " << i << " contour " << c << " point " << k;
    }
  }
  EXPECT_STREQ(again.ChildAt(0)->libraryName.GetText(), "L \"1\"");
  EXPECT_EQ(again.ChildAt(0)->GetStyle(), kCricutStyleShadow);
  EXPECT_NE(again.ChildAt(0)->GetShadowObject(), nullptr);
}

TEST(LegacyShapeSvg, EmBoxMapsOntoItsSizeAndTurnsAboutTheEmSizeMiddle) {
  struct Case {
    const char* what;
    double emw, emh;
    const char* attributes;
    Pt em, expected;
  };
  // The factor is 112 / 200 = 56 / 100 = 0.56 legacy units per em unit. Turned by 90 about (112,
  // 56), the origin lies at (-112, -56) from the pivot, goes to (56, -112) and lands on (168,
  // -56). Flipped, x 0 goes to the right edge at 56 and y becomes 30 * 0.56 = 16.8.
  const Case cases[] = {
      {"wide box, far corner", 200, 100, R"(w="2" h="1")", {200, 100}, {112, 56}},
      // Pivot (200, 100) in em units, (112, 56) in legacy units: the far corner stays.
      {"wide box turned about (200, 100)", 200, 100, R"(w="2" h="1" angle="90")", {200, 100}, {112, 56}},
      {"wide box origin turned", 200, 100, R"(w="2" h="1" angle="90")", {0, 0}, {168, -56}},
      {"square box turned about its middle", 100, 100, R"(w="1" h="1" angle="90")", {50, 50}, {28, 28}},
      {"flipped: left edge lands on the right", 100, 100, R"(w="1" h="1" flip="true")", {0, 30}, {56, 16.8}},
  };
  for (const Case& test : cases) {
    // Both element names are read by the same class and must place the point alike.
    for (const char* name : {"shape", "shape_svg"}) {
      auto shape = ReadLegacy<CDW_CricutObjectShapeSvg>(std::string("<") + name + " " + test.attributes + ">" +
                                                        Outlines(test.emw, test.emh, {{test.em}}) + "</" + name + ">");
      EXPECT_TRUE(Near(Placed(*shape, 0, 0), test.expected)) << test.what << " as " << name;
    }
  }
}

TEST(LegacyShapeSvg, WithoutOutlinesKeepsItsEmSize) {
  auto shape = ReadLegacy<CDW_CricutObjectShapeSvg>(R"(<shape_svg x="1" w="2"/>)");
  EXPECT_EQ(shape->GetEmSize(), 72);
  EXPECT_EQ(shape->GetUnitFactor(), 1.0);
  // Reading leaves the factor at 1 when there are no outlines; it is derived from the em size only
  // on this call, as 56 units per inch over 72.
  shape->ResetUnitFactor();
  EXPECT_DOUBLE_EQ(shape->GetUnitFactor(), 56.0 / 72);
  CDW_KoltObjectRoot root;
  shape->ConvertToDesign(&root, 0);
  ASSERT_EQ(root.GetChildCount(), 1);
  // The shape still arrives in the design, as one object with an empty path list.
  EXPECT_EQ(root.ChildAt(0)->GetPathList()->PathCount(), 0);
}

TEST(LegacyShapeSvg, UnusableEmBoxKeepsTheDefault) {
  // Zero, negative and non-finite sizes. The factor divides by the em size, so taking them over
  // would place points at infinite, mirrored or undefined positions; the default is kept and the
  // problem counted.
  for (const char* box : {R"(emw="0" emh="100")", R"(emw="100" emh="-3")", R"(emw="nan" emh="inf")"}) {
    auto shape = ReadLegacy<CDW_CricutObjectShapeSvg>(std::string(R"(<shape_svg w="1" h="1"><outlines )") + box +
                                                      R"(><path><pt x="10" y="10"/></path></outlines></shape_svg>)");
    EXPECT_GT(shape->GetEmWidth(), 0) << box;
    EXPECT_GT(shape->GetEmHeight(), 0) << box;
    const Pt p = Placed(*shape, 0, 0);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << box;
    EXPECT_GT(shape->CountProblems(), 0) << box;
  }
}

TEST(LegacySelectionBox, NinePointsAndGripsOutsideTheOwner) {
  CDW_CricutObjectSelectionBox box;
  box.BuildOutline(1, 1);
  ASSERT_EQ(box.GetOutlines().size(), 1u);
  // The outline goes round the em box and returns to its start: points 0 and 8 are both the
  // origin, and point 4, halfway, is the opposite corner.
  const auto& points = box.GetOutlines()[0]->points;
  ASSERT_EQ(points.size(), 9u);
  EXPECT_EQ(box.GetGrips().size(), 9u);
  EXPECT_TRUE(Near({points.front().emX, points.front().emY}, {0, 0}));
  EXPECT_TRUE(Near({points.back().emX, points.back().emY}, {0, 0}));
  EXPECT_TRUE(Near({points[4].emX, points[4].emY}, {1024, 1024}));

  auto group = ReadLegacy<CDW_CricutObjectGroup>(
      R"(<group_data w="4" h="3"><shape_svg x="1" y="1" w="2" h="1"><outlines emw="100" emh="100"/></shape_svg></group_data>)");
  ASSERT_EQ(group->GetChildCount(), 1);
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  // The child covers x 56 to 168 and y 56 to 112. The attached box lies 11.2 units, a fifth of an
  // inch, outside it on every side: 56 - 11.2 = 44.8, 168 + 11.2 = 179.2 and 112 + 11.2 = 123.2.
  group->ChildAt(0)->GetAttachedObject()->GetExtents(minX, minY, maxX, maxY);
  EXPECT_NEAR(minX, 44.8, 1e-3);
  EXPECT_NEAR(minY, 44.8, 1e-3);
  EXPECT_NEAR(maxX, 179.2, 1e-3);
  EXPECT_NEAR(maxY, 123.2, 1e-3);
}

TEST(LegacyLivarot, OffsetAnswersTheFirstNonEmptyAttempt) {
  CDW_CricutObject square;
  ReadOutlinesInto(square, Outlines(100, 100, {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}));
  CDW_CricutObjectLivarot livarot;
  ASSERT_TRUE(livarot.LoadOutline(&square, 1));
  EXPECT_EQ(livarot.GetOutlines().size(), 1u);
  // The result is a separate graph owned by the caller. The loaded outline keeps its size, as the
  // check against 0 to 100 below shows, so further offsets start from the same square.
  std::unique_ptr<LivarotGraph> offset = livarot.OffsetOutline(5);
  ASSERT_NE(offset, nullptr);
  CDW_CricutObjectLivarot grown;
  EXPECT_TRUE(grown.SetOutlineFromShape(offset.get()));
  ASSERT_EQ(grown.GetOutlines().size(), 1u);
  EXPECT_TRUE(BoxNear(OnCurveBox(*grown.GetOutlines()[0]), {-5, -5, 105, 105}, 1.1));
  EXPECT_TRUE(BoxNear(OnCurveBox(*livarot.GetOutlines()[0]), {0, 0, 100, 100}, 1.1));
  // An infinite distance gives no graph, and a null graph is refused in turn by
  // SetOutlineFromShape, so a failed offset can be passed on and still be noticed.
  EXPECT_EQ(livarot.OffsetOutline(std::numeric_limits<double>::infinity()), nullptr);
  EXPECT_FALSE(grown.SetOutlineFromShape(nullptr));

  // LoadOutline has to come first; without it there is nothing to offset and the answer is null.
  CDW_CricutObjectLivarot unloaded;
  EXPECT_EQ(unloaded.OffsetOutline(5), nullptr) << "no outline was loaded";
}

}  // namespace legacyobject
