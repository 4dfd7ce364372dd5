// Style and shadow of design objects with the offset utility as the registered shadow builder:
// shadow outline areas against GEOS's buffer (also of objects whose matrix scales, turns or
// skews them: the buffer of the outline as it lies on the page), the style, size and type
// setters' rebuild rules, blackout marking, RemoveStyle, style commands undone exactly, and the
// outline made again after a later resize or turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/OffsetTestSupport.h"

namespace shadowstyletest {

using cliptest::Geos;
using cliptest::Ring;

const std::vector<Ring> kRing = {{{0, 0}, {60, 0}, {60, 60}, {0, 60}},
                                 {{20, 20}, {40, 20}, {40, 40}, {20, 40}}};

double ShadowArea(const Geos& geos, const CDW_KoltObject& object) {
  return geos.RegionArea(offsettest::NodeRings(*object.GetShadowObject()->GetPathList()));
}

std::int32_t StyleOf(const CDW_KoltObject& object) {
  std::int32_t style = -1;
  object.GetStyle(style);
  return style;
}

class ShadowStyle : public ::testing::Test {
 protected:
  offsettest::ShadowBuilderScope builder_;
};

TEST_F(ShadowStyle, ShadowOutlineAgreesWithGeosForEachShadowType) {
  Geos geos;
  struct Case {
    std::int32_t type;
    int join;
    double detail;
  };
  // Pointed corners take the point parameter as miter limit.
  for (const Case& c : {Case{kShadowStraight, 0, 1}, Case{kShadowRounded, 1, 1}, Case{kShadowPointed, 2, 4},
                        Case{kShadowPointed, 2, 1.2}}) {
    for (std::int32_t style : {kStyleShadow, kStyleShadowBlackout}) {
      std::unique_ptr<CDW_KoltObjectShape> shape(cliptest::PolygonShape(kRing));
      shape->SetShadowType(c.type, false);
      ASSERT_TRUE(shape->SetShadowDetail(c.detail));
      ASSERT_TRUE(shape->SetShadowSize(0.0625));  // 6 units
      ASSERT_TRUE(shape->SetStyle(style, true));
      ASSERT_NE(nullptr, shape->GetShadowObject());
      // The blackout shadow is made from the outer contour only: the hole is filled over.
      const std::vector<Ring> used = style == kStyleShadowBlackout ? std::vector<Ring>{kRing[0]} : kRing;
      const double limit = std::max(c.detail, 2.0);  // Clipper takes limits below 2 as 2
      const std::string what = "type " + std::to_string(c.type) + " style " + std::to_string(style);
      double perimeter = 0;
      const double reference = offsettest::BufferArea(geos, used, 6, c.join, limit, &perimeter);
      offsettest::ExpectSimplifiedAreaNear(reference, perimeter, ShadowArea(geos, *shape), what.c_str());
      EXPECT_EQ(shape->GetShadowOrOwnPathList(), shape->GetShadowObject()->GetPathList());
    }
  }
}

TEST_F(ShadowStyle, ShadowFollowsTheObjectsMatrix) {
  std::unique_ptr<CDW_KoltObjectShape> shape(cliptest::Rect(0, 0, 20, 20));
  TDW_Matrix3x3 move;
  move.SetAffine(1, 0, 0, 1, 100, 50);
  shape->SetMatrix(move, kTransformStore);
  shape->SetShadowType(kShadowPointed, false);
  ASSERT_TRUE(shape->SetShadowSize(0.125));
  ASSERT_TRUE(shape->SetStyle(kStyleShadow, true));
  const TDW_ObjectRect& b = shape->GetShadowObject()->GetBounds();
  EXPECT_NEAR(88, b.left, 1e-6);
  EXPECT_NEAR(38, b.top, 1e-6);
  EXPECT_NEAR(132, b.right, 1e-6);
  EXPECT_NEAR(82, b.bottom, 1e-6);
  // The object's bounds are those of its shadow outline now.
  EXPECT_NEAR(88, shape->GetBounds().left, 1e-6);
}

TDW_Matrix3x3 Affine(double a, double b, double c, double d, double e, double f) {
  TDW_Matrix3x3 m;
  m.SetAffine(a, b, c, d, e, f);
  return m;
}

TEST_F(ShadowStyle, ShadowIsThePageOffsetOfTheOutlineWhateverTheMatrix) {
  Geos geos;
  const double turn = 30 * std::numbers::pi / 180;
  TDW_Matrix3x3 wideAndTurned;
  TDW_Matrix3x3::Multiply(Affine(3, 0, 0, 0.5, 0, 0),
                          Affine(std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn), 200, 40),
                          wideAndTurned);
  struct Placement {
    const char* what;
    TDW_Matrix3x3 matrix;
    bool inGroup;  // the matrix is the group's, the shape's own stays plain
  };
  const Placement placements[] = {
      {"scaled unevenly and turned", wideAndTurned, false},
      {"skewed", Affine(1, 0, 0.6, 1, 10, 5), false},
      {"mirrored and stretched", Affine(-1, 0, 0, 4, 200, 0), false},
      {"in a resized group", Affine(2.5, 0, 0, 0.4, 30, 30), true},
  };
  struct Corner {
    std::int32_t type;
    int join;
    double detail;
  };
  const double distance = 6;  // units: a shadow size of 0.0625 in
  for (const Placement& placement : placements) {
    for (const Corner& c :
         {Corner{kShadowStraight, 0, 1}, Corner{kShadowRounded, 1, 1}, Corner{kShadowPointed, 2, 4}}) {
      for (std::int32_t style : {kStyleShadow, kStyleShadowBlackout}) {
        SCOPED_TRACE(testing::Message() << placement.what << ", shadow type " << c.type << ", style " << style);
        std::unique_ptr<CDW_KoltObjectGroup> group(new CDW_KoltObjectGroup());
        CDW_KoltObjectShape* shape = cliptest::PolygonShape(kRing);
        ASSERT_TRUE(group->AddChild(shape));
        CDW_KoltObject& styled = placement.inGroup ? static_cast<CDW_KoltObject&>(*group) : *shape;
        styled.SetMatrix(placement.matrix, kTransformStore);
        const std::vector<Ring> page = offsettest::NodeRings(*shape->GetPathList());
        styled.SetShadowType(c.type, false);
        ASSERT_TRUE(styled.SetShadowDetail(c.detail));
        ASSERT_TRUE(styled.SetShadowSize(distance / 96));
        ASSERT_TRUE(styled.SetStyle(style, true));
        ASSERT_NE(nullptr, shape->GetShadowObject());
        // The page outline is where the shape still lies; the blackout shadow leaves the hole out.
        ASSERT_EQ(2u, page.size());
        const std::vector<Ring> used = style == kStyleShadowBlackout ? std::vector<Ring>{page[0]} : page;
        double perimeter = 0;
        const double limit = std::max(c.detail, 2.0);
        const double reference = offsettest::BufferArea(geos, used, distance, c.join, limit, &perimeter);
        const std::vector<Ring> outline = offsettest::NodeRings(*shape->GetShadowObject()->GetPathList());
        // Simplified at 0.1 anywhere along it; square corners are cut a little apart in the two libraries.
        const double slack = 0.1 * perimeter + (c.join == 0 ? 2e-3 * reference + 8 : 2.0);
        EXPECT_LT(offsettest::BufferDifferenceArea(geos, outline, used, distance, c.join, limit), slack)
            << "the buffer's area is " << reference;
        // The shape measures as its shadow outline (flattened within 0.5 of its curves).
        double left = 1e300, bottom = -1e300;
        for (const Ring& ring : outline)
          for (const CDW_PointD& p : ring) left = std::min(left, p.x), bottom = std::max(bottom, p.y);
        EXPECT_NEAR(left, shape->GetBounds().left, 0.5);
        EXPECT_NEAR(bottom, shape->GetBounds().bottom, 0.5);
      }
    }
  }
}

TEST_F(ShadowStyle, SetStyleRules) {
  // No nodes: no shadow outline, and nothing failed.
  CDW_KoltObjectShape empty;
  EXPECT_TRUE(empty.SetStyle(kStyleShadow, true));
  EXPECT_EQ(nullptr, empty.GetShadowObject());

  std::unique_ptr<CDW_KoltObjectShape> shape(cliptest::Rect(0, 0, 20, 20));
  ASSERT_TRUE(shape->SetStyle(kStyleShadow, true));
  const CDW_KoltObjectShape* shadow = shape->GetShadowObject();
  ASSERT_NE(nullptr, shadow);
  // Rebuilding the same style keeps the outline there is.
  EXPECT_TRUE(shape->SetStyle(kStyleShadow, true));
  EXPECT_EQ(shadow, shape->GetShadowObject());
  // Normal style drops it.
  EXPECT_TRUE(shape->SetStyle(kStyleNormal, true));
  EXPECT_EQ(nullptr, shape->GetShadowObject());
  EXPECT_EQ(kStyleNormal, StyleOf(*shape));
  // Mixed is never stored on an object and cannot be left either.
  EXPECT_FALSE(shape->SetStyle(kStyleMixed, true));
  EXPECT_EQ(kStyleNormal, StyleOf(*shape));
}

// An object whose style reads mixed, as a file or a container may leave it.
class MixedShape : public CDW_KoltObjectShape {
 public:
  MixedShape() {
    const double rect[4] = {0, 0, 10, 10};
    GetPathList()->AddRect(rect);
    style_ = kStyleMixed;
  }
};

TEST_F(ShadowStyle, MixedStyleIgnoresSetStyle) {
  MixedShape shape;
  EXPECT_FALSE(shape.SetStyle(kStyleNormal, true));
  EXPECT_FALSE(shape.SetStyle(kStyleShadow, true));
  EXPECT_EQ(kStyleMixed, StyleOf(shape));
  EXPECT_EQ(nullptr, shape.GetShadowObject());
}

TEST_F(ShadowStyle, SizeAndTypeSettersRebuildTheShadow) {
  std::unique_ptr<CDW_KoltObjectShape> shape(cliptest::Rect(0, 0, 20, 20));
  ASSERT_TRUE(shape->SetShadowSize(0.125));
  ASSERT_TRUE(shape->SetStyle(kStyleShadow, true));
  const CDW_KoltObjectShape* first = shape->GetShadowObject();
  ASSERT_NE(nullptr, first);
  // The same size: true at once, nothing rebuilt.
  EXPECT_TRUE(shape->SetShadowSize(0.125));
  EXPECT_EQ(first, shape->GetShadowObject());
  // Another size: rebuilt at that size.
  EXPECT_TRUE(shape->SetShadowSize(0.25));
  ASSERT_NE(nullptr, shape->GetShadowObject());
  EXPECT_NEAR(-24, shape->GetShadowObject()->GetBounds().left, 0.1);  // simplified at 0.1
  // Pointed corners at once: the corner node sits on the bounds' corner.
  EXPECT_TRUE(shape->SetShadowType(kShadowPointed, true));
  const CDW_KoltPath* contour = shape->GetShadowObject()->GetPathList()->paths.at(0);
  EXPECT_LE(contour->AnchorCount(), 5);
  bool corner = false;
  for (const CDW_KoltPathNode* node : contour->nodes)
    corner = corner || (std::fabs(node->x + 24) < 1e-6 && std::fabs(node->y + 24) < 1e-6);
  EXPECT_TRUE(corner);
  // Refused values leave everything as it was.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(shape->SetShadowSize(nan));
  EXPECT_FALSE(shape->SetShadowDetail(-1));
  EXPECT_FALSE(shape->SetShadowDetail(nan));
  EXPECT_FALSE(shape->SetShadowType(kShadowMixed, true));
  double size = 0;
  shape->GetShadowSize(size);
  EXPECT_EQ(0.25, size);
  EXPECT_NE(nullptr, shape->GetShadowObject());
}

TEST_F(ShadowStyle, BlackoutMarksInnerContours) {
  std::unique_ptr<CDW_KoltObjectShape> blackout(cliptest::PolygonShape(kRing));
  ASSERT_TRUE(blackout->SetStyle(kStyleBlackout, true));
  EXPECT_EQ(nullptr, blackout->GetShadowObject());
  EXPECT_EQ(CDW_KoltPath::kRoleInner, blackout->GetPathList()->paths[1]->role);
  EXPECT_NE(CDW_KoltPath::kRoleInner, blackout->GetPathList()->paths[0]->role);

  // On the shadow: a ring whose shadow keeps a hole (small size) gets that hole marked.
  std::unique_ptr<CDW_KoltObjectShape> both(cliptest::PolygonShape(kRing));
  ASSERT_TRUE(both->SetShadowSize(0.03125));  // 3 units
  both->BuildBlackout(true);                  // builds the shadow outline first
  ASSERT_NE(nullptr, both->GetShadowObject());
  const CDW_KoltPathList* shadow = both->GetShadowObject()->GetPathList();
  ASSERT_EQ(2, shadow->PathCount());
  int inner = 0;
  for (const CDW_KoltPath* contour : shadow->paths)
    inner += contour->role == CDW_KoltPath::kRoleInner ? 1 : 0;
  EXPECT_EQ(1, inner);
  // While blackout-done is set nothing is marked.
  both->GetPathList()->paths[1]->role = CDW_KoltPath::kRoleOrdinary;
  both->SetBlackoutDone(true);
  both->BuildBlackout(false);
  EXPECT_EQ(CDW_KoltPath::kRoleOrdinary, both->GetPathList()->paths[1]->role);
}

// A ring with a narrow slit: one contour, whose shadow closes the slit and so has a hole.
const Ring kSlitRing = {{0, 0},   {29, 0},  {29, 20}, {20, 20}, {20, 40}, {40, 40},
                        {40, 20}, {31, 20}, {31, 0},  {60, 0},  {60, 60}, {0, 60}};

TEST_F(ShadowStyle, RemoveStyleTurnsTheShadowIntoTheOutline) {
  Geos geos;
  struct Case {
    std::int32_t style;
    int contours;
  };
  for (const Case& c : {Case{kStyleShadow, 2}, Case{kStyleShadowBlackout, 1}}) {
    std::unique_ptr<CDW_KoltObjectShape> shape(cliptest::PolygonShape({kSlitRing}));
    ASSERT_TRUE(shape->SetShadowSize(0.03125));  // 3 units
    ASSERT_TRUE(shape->SetStyle(c.style, true));
    ASSERT_EQ(2, shape->GetShadowObject()->GetPathList()->PathCount());
    std::vector<Ring> expected = offsettest::NodeRings(*shape->GetShadowObject()->GetPathList());
    if (c.style == kStyleShadowBlackout) {
      // Only the outer contour: the larger one.
      if (geos.RegionArea({expected[1]}) > geos.RegionArea({expected[0]}))
        std::swap(expected[0], expected[1]);
      expected.resize(1);
    }
    EXPECT_EQ(c.style, shape->RemoveStyle());
    EXPECT_EQ(kStyleNormal, StyleOf(*shape));
    EXPECT_EQ(nullptr, shape->GetShadowObject());
    ASSERT_EQ(c.contours, shape->GetPathList()->PathCount());
    EXPECT_NEAR(-3, shape->GetBounds().left, 0.1);
    cliptest::ExpectAreaNear(geos.RegionArea(expected),
                             geos.RegionArea(offsettest::NodeRings(*shape->GetPathList())),
                             "outline from shadow");
    // The stored points are the current ones: re-applying the matrix keeps them.
    shape->SetMatrix(shape->GetObjectMatrix(), 0);
    EXPECT_NEAR(-3, shape->GetBounds().left, 0.1);
    EXPECT_EQ(0, shape->RemoveStyle());
  }
}

TEST_F(ShadowStyle, FailuresLeaveNoShadow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::unique_ptr<CDW_KoltObjectShape> bad(cliptest::PolygonShape({{{0, 0}, {nan, 0}, {10, 10}}}));
  EXPECT_FALSE(bad->SetStyle(kStyleShadow, true));
  EXPECT_EQ(nullptr, bad->GetShadowObject());
  std::unique_ptr<CDW_KoltObjectShape> huge(cliptest::PolygonShape({{{0, 0}, {1e300, 0}, {10, 10}}}));
  EXPECT_FALSE(huge->SetStyle(kStyleShadowBlackout, true));
  EXPECT_EQ(nullptr, huge->GetShadowObject());
  // A shadow size no offset can hold.
  std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(0, 0, 10, 10));
  ASSERT_TRUE(square->SetShadowSize(1e300));
  EXPECT_FALSE(square->SetStyle(kStyleShadow, true));
  EXPECT_EQ(nullptr, square->GetShadowObject());
}

TEST(ShadowStyleUnregistered, WithoutTheBuilderAShadowStyleReportsFailure) {
  auto saved = ObjectServices().buildShadow;
  ObjectServices().buildShadow = nullptr;
  std::unique_ptr<CDW_KoltObjectShape> shape(cliptest::Rect(0, 0, 20, 20));
  EXPECT_FALSE(shape->SetStyle(kStyleShadow, true));
  EXPECT_EQ(nullptr, shape->GetShadowObject());
  RegisterShadowOutlineBuilder();
  EXPECT_EQ(&BuildShadowOutline, ObjectServices().buildShadow);
  ObjectServices().buildShadow = saved;
}

// ---- style commands on a page, undone exactly ------------------------------------------------

struct StyleCommand {
  const char* what;
  bool startShadowBlackout;
  void (*edit)(CDW_KoltObject&);
};

void PrintTo(const StyleCommand& command, std::ostream* out) { *out << command.what; }

const StyleCommand kStyleCommands[] = {
    {"shadow", false, [](CDW_KoltObject& o) { o.SetStyle(kStyleShadow, true); }},
    {"shadow blackout", false, [](CDW_KoltObject& o) { o.SetStyle(kStyleShadowBlackout, true); }},
    {"blackout", false, [](CDW_KoltObject& o) { o.SetStyle(kStyleBlackout, true); }},
    {"pointed shadow", false,
     [](CDW_KoltObject& o) {
       o.SetStyle(kStyleShadow, true);
       o.SetShadowType(kShadowPointed, true);
     }},
    {"bigger shadow", true, [](CDW_KoltObject& o) { o.SetShadowSize(0.25); }},
    {"remove style", true, [](CDW_KoltObject& o) { o.RemoveStyle(); }},
};

class ShadowPage : public offsettest::OffsetPageTest, public ::testing::WithParamInterface<StyleCommand> {
 protected:
  offsettest::ShadowBuilderScope builder_;
};

TEST_P(ShadowPage, StyleCommandIsUndoneExactly) {
  const StyleCommand& c = GetParam();
  CDW_KoltObjectShape* shape = Add(cliptest::PolygonShape(kRing));
  shape->SetShadowSize(0.125);
  if (c.startShadowBlackout) {
    ASSERT_TRUE(shape->SetStyle(kStyleShadowBlackout, true));
  }
  Select({shape});
  const std::string before = Dump();
  ASSERT_TRUE(RunEdit([&] { c.edit(*shape); }));
  EXPECT_NE(before, Dump());
  ExpectUndoneExactly(before);
}

// Transforms after the style, made as the side bar's size, angle and position boxes make them
// (one undo step each): a resize or a turn makes the shadow outline again where the shape now
// lies, so that it keeps its page distance (GEOS's buffer of the page outline); a move keeps the
// outline it has; undo gives the old outline back exactly.
struct LaterTransform {
  const char* what;
  bool inGroup;  // the transform is the group's
  bool rebuilds;
  void (*apply)(TDW_ObjectSelection&);
};

void PrintTo(const LaterTransform& transform, std::ostream* out) { *out << transform.what; }

void Resize(TDW_ObjectSelection& selection, double sx, double sy) {
  double w = 0, h = 0;
  selection.GetSize(w, h);
  selection.SetSize(w * sx, h * sy, false);
}

const LaterTransform kLaterTransforms[] = {
    {"resized unevenly", false, true, [](TDW_ObjectSelection& s) { Resize(s, 3, 0.5); }},
    {"turned", false, true, [](TDW_ObjectSelection& s) { s.Rotate(30); }},
    {"group resized", true, true, [](TDW_ObjectSelection& s) { Resize(s, 2.5, 0.4); }},
    {"turned then resized", false, true,
     [](TDW_ObjectSelection& s) {
       s.Rotate(40);
       Resize(s, 1, 2);
     }},
    {"moved", false, false, [](TDW_ObjectSelection& s) { s.MoveTo(3, 2); }},
};

class ShadowAfterTransform : public offsettest::OffsetPageTest,
                             public ::testing::WithParamInterface<LaterTransform> {
 protected:
  offsettest::ShadowBuilderScope builder_;
};

TEST_P(ShadowAfterTransform, OutlineKeepsItsPageDistance) {
  const LaterTransform& t = GetParam();
  Geos geos;
  CDW_KoltObjectShape* shape = cliptest::PolygonShape(kRing);
  CDW_KoltObject* top = shape;
  if (t.inGroup) {
    top = new CDW_KoltObjectGroup();
    ASSERT_TRUE(top->AddChild(shape));
  }
  Add(top);
  const double distance = 6;
  // The point parameter stays at its default (a miter limit of 2): projects do not keep another,
  // and undo and redo go through the project's form.
  top->SetShadowType(kShadowPointed, false);
  ASSERT_TRUE(top->SetShadowSize(distance / 96));
  ASSERT_TRUE(top->SetStyle(kStyleShadowBlackout, true));
  const CDW_KoltObjectShape* first = shape->GetShadowObject();
  ASSERT_NE(nullptr, first);
  Select({top});
  const std::string before = Dump();
  ASSERT_TRUE(RunEdit([&] {
    TDW_ObjectSelection& selection = page_->GetSelection();
    selection.SaveTransformState();
    t.apply(selection);
    selection.EndTransform();
  }));
  ASSERT_NE(nullptr, shape->GetShadowObject());
  if (!t.rebuilds) EXPECT_EQ(first, shape->GetShadowObject());
  const std::vector<Ring> page = offsettest::NodeRings(*shape->GetPathList());
  ASSERT_EQ(2u, page.size());
  const std::vector<Ring> outer = {page[0]};
  double perimeter = 0;
  const double reference = offsettest::BufferArea(geos, outer, distance, 2, 2, &perimeter);
  const std::vector<Ring> outline = offsettest::NodeRings(*shape->GetShadowObject()->GetPathList());
  // Simplified at 0.1 along it; a corner sharper than the limit is cut a little apart in the two
  // libraries.
  const double slack = 0.1 * perimeter + 2e-3 * reference + 8;
  EXPECT_LT(offsettest::BufferDifferenceArea(geos, outline, outer, distance, 2, 2), slack)
      << "the buffer's area is " << reference;
  ExpectUndoneExactly(before);
}

INSTANTIATE_TEST_SUITE_P(Transforms, ShadowAfterTransform, ::testing::ValuesIn(kLaterTransforms),
                         [](const ::testing::TestParamInfo<LaterTransform>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

INSTANTIATE_TEST_SUITE_P(Commands, ShadowPage, ::testing::ValuesIn(kStyleCommands),
                         [](const ::testing::TestParamInfo<StyleCommand>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

}  // namespace shadowstyletest
