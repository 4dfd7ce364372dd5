// Strokes turned into filled outlines: the outline of closed shapes (a square, a frame with a
// hole, a star) and of open polylines against GEOS's buffer of the same linework, the folder that
// takes the shape's place, and what is left alone (texts, shapes without contours).
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "shapes/StrokePath.h"
#include "tests/shapes/BoolOpTestPage.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/ObjectUtilsTestTrees.h"

namespace {

using cliptest::Ring;

// Set as the stroke colour by Stroked and expected again as the fill of the outline, so the first
// test shows that the colour moves from stroke to fill.
constexpr std::uint32_t kStrokeColour = 0x00336699;

// Changes the shape in place and hands the same pointer back, so a call can wrap a factory call
// and the tests can later compare object identity. The name matters too: the outline's expected
// name is this one plus " (stroke)".
CDW_KoltObjectShape* Stroked(CDW_KoltObjectShape* shape, const char* name, double width) {
  shape->SetName(name);
  shape->SetStrokeColor(kStrokeColour);
  shape->SetStrokeType(kStrokeColor);
  shape->SetStrokeWidth(width);
  return shape;
}

// Mean distance between the outline's even-odd region and GEOS's buffer of the linework: the
// area of their symmetric difference over the buffer's boundary length.
double Stray(const cliptest::Geos& geos, const std::vector<Ring>& lines, bool closed, double halfWidth,
             const CDW_KoltObject& outline) {
  GEOSContextHandle_t h = geos.Handle();
  std::vector<GEOSGeometry*> parts;
  for (const Ring& line : lines) parts.push_back(geos.Line(line, closed));
  // The collection takes over the geometries in parts, so they are freed with linework below and
  // must not be destroyed one by one.
  GEOSGeometry* linework =
      GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts.data(), static_cast<unsigned>(parts.size()));
  // The buffer distance is half the stroke's width because the buffer grows to both sides of the
  // line. Flat caps end an open line exactly at its end points.
  GEOSGeometry* buffer =
      GEOSBufferWithStyle_r(h, linework, halfWidth, 16, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE,
                            10 * CDW_KoltObjectUtilsStrokePath::kMiterFactor);
  std::vector<Ring> rings;
  for (const CDW_KoltPath* contour : outline.GetPathList()->paths)
    rings.push_back(cliptest::SampledContour(*contour, 16));
  // Under the even-odd rule the direction of the contours doesn't matter: an inner contour cuts a
  // hole whichever way it turns.
  GEOSGeometry* actual = geos.EvenOdd(rings);
  GEOSGeometry* difference = GEOSSymDifference_r(h, buffer, actual);
  // The symmetric difference counts missing and surplus area alike, so errors of opposite sign
  // can't cancel. The floor of 1.0 keeps an empty buffer, whose length is 0, from causing a
  // division by zero.
  const double stray = geos.Area(difference) / std::max(1.0, geos.Length(buffer));
  for (GEOSGeometry* g : {linework, buffer, actual, difference}) GEOSGeom_destroy_r(h, g);
  return stray;
}

// The lines of one case become contours of a single shape and share one closed flag and one width.
struct StrokeCase {
  const char* what;
  std::vector<Ring> lines;
  bool closed;
  double width;
};

// Every outline matches GEOS's flat-capped, mitred buffer of the stroke's linework; the folder
// takes the shape's place and holds the shape, stroke removed, then the outline.
TEST(StrokePath, OutlinesFollowGeosBuffersOfTheStroke) {
  Ring star;
  // Ten corners 36 degrees apart, on radii of 100 and 60 in turn around (300, 300). The first is
  // (300, 200), the second about (335.3, 251.5), which gives both protruding and re-entrant
  // corners.
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? 100 : 60;
    star.push_back({300 + r * std::sin(M_PI * i / 5), 300 - r * std::cos(M_PI * i / 5)});
  }
  const std::vector<StrokeCase> cases = {
      {"square", {{{0, 0}, {96, 0}, {96, 96}, {0, 96}}}, true, 4},
      {"frame with a hole",
       {{{0, 0}, {300, 0}, {300, 200}, {0, 200}}, {{50, 50}, {250, 50}, {250, 150}, {50, 150}}},
       true,
       10},
      {"star", {star}, true, 6},
      {"open zigzag", {{{0, 0}, {100, 60}, {200, 0}, {300, 60}}}, false, 8},
      {"two open lines", {{{0, 0}, {200, 0}}, {{0, 100}, {150, 180}}}, false, 3},
  };
  cliptest::Geos geos;
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CDW_KoltObject> layer(objutilstest::Folder("layer"));
    // Neighbours on both sides make the position testable: with three children and the folder at
    // index 1, the shape was replaced in its place and nothing was appended to the layer.
    layer->AddChild(objutilstest::Shape("before", {{-500, -500, -490, -490}}));
    CDW_KoltObjectShape* shape = Stroked(cliptest::PolygonShape(c.lines, c.closed), "Shape", c.width);
    layer->AddChild(shape);
    layer->AddChild(objutilstest::Shape("after", {{900, 900, 910, 910}}));

    CDW_KoltObjectUtilsStrokePath stroke;
    stroke.AddObjects({shape}, 0);
    EXPECT_EQ(0, stroke.Apply());

    ASSERT_EQ(3, layer->GetChildCount());
    CDW_KoltObject* folder = layer->ChildAt(1);
    ASSERT_EQ(kKindFolder, folder->GetKind());
    ASSERT_EQ(2, folder->GetChildCount());
    // Compares pointers: the folder must hold the original object, not a copy.
    EXPECT_EQ(shape, folder->ChildAt(0));
    std::int32_t type = -1;
    shape->GetStrokeType(type);
    EXPECT_EQ(kStrokeNone, type);
    const CDW_KoltObject* outline = folder->ChildAt(1);
    EXPECT_EQ("Shape (stroke)", outline->GetName().ToStdString());
    std::uint32_t fill = 0;
    outline->GetFillColor(fill);
    EXPECT_EQ(kStrokeColour, fill);
    outline->GetStrokeType(type);
    EXPECT_EQ(kStrokeNone, type);
    // For the square, the ring has an area of 100² - 92² = 1536 and a boundary of 400 + 368 = 768,
    // so the limit of 0.02 allows about 15 square units of difference.
    EXPECT_LT(Stray(geos, c.lines, c.closed, c.width / 2, *outline), 0.02);
  }
}

// Checks coordinates directly, without GEOS: a width of 4 on edges at 0 and 96 puts the outer
// contour at -2 and 98 and the inner one at 2 and 94.
TEST(StrokePath, SquareRingLiesHalfTheWidthEitherSide) {
  std::unique_ptr<CDW_KoltObject> layer(objutilstest::Folder("layer"));
  CDW_KoltObjectShape* square = Stroked(objutilstest::Shape("Square", {{0, 0, 96, 96}}), "Square", 4);
  layer->AddChild(square);
  CDW_KoltObjectUtilsStrokePath stroke;
  stroke.AddObjects({square}, 0);
  stroke.Apply();
  const CDW_KoltObject* ring = layer->ChildAt(0)->ChildAt(1);
  ASSERT_EQ(2, ring->GetPathList()->PathCount());
  const TDW_ObjectRect& b = ring->GetBounds();
  EXPECT_NEAR(-2, b.left, 0.02);
  EXPECT_NEAR(98, b.bottom, 0.02);
  // The inner edge: the smaller contour's bounds.
  double inner[4] = {0, 0, 0, 0};
  for (const CDW_KoltPath* contour : ring->GetPathList()->paths) {
    double box[4];
    contour->ComputeCurveBounds(box);
    // The outer contour is 100 wide and the inner one 92, so the square's own 96 tells them apart
    // whatever their order. If neither qualified, inner would stay zero and the check for 2 would
    // fail.
    if (box[2] - box[0] < 96) std::copy(box, box + 4, inner);
  }
  EXPECT_NEAR(2, inner[0], 0.02);
  EXPECT_NEAR(94, inner[3], 0.02);
}

TEST(StrokePath, GroupsPassOnTextsAndShapesWithoutContoursStay) {
  std::unique_ptr<CDW_KoltObject> layer(objutilstest::Folder("layer"));
  CDW_KoltObjectShape* a = Stroked(objutilstest::Shape("A", {{0, 0, 50, 50}}), "A", 2);
  CDW_KoltObjectShape* b = Stroked(objutilstest::Shape("B", {{100, 0, 150, 50}}), "B", 2);
  CDW_KoltObject* group = objutilstest::Group("Group", {a, b});
  auto* glyph = new objutilstest::TestGlyph({{0, 100, 40, 140}});
  auto* text = new objutilstest::TestText("Text", {glyph});
  // A shape without contours has no outline to make.
  CDW_KoltObjectShape* empty = Stroked(objutilstest::Shape("Empty", {}), "Empty", 2);
  for (CDW_KoltObject* o : {group, static_cast<CDW_KoltObject*>(text), static_cast<CDW_KoltObject*>(empty)})
    layer->AddChild(o);

  CDW_KoltObjectUtilsStrokePath stroke;
  EXPECT_EQ(0, stroke.StrokeObject(nullptr));
  EXPECT_EQ(0, stroke.StrokeObject(text));
  // Only the group is passed, not its shapes, so the folders found below show that the utility
  // descends into groups.
  stroke.AddObjects({group, text}, 0);
  // The 1 doesn't promise an outline: after Apply this shape is still in its old place with its
  // stroke intact.
  EXPECT_EQ(1, stroke.StrokeObject(empty));
  stroke.Apply();

  // Each shape of the group got its own folder inside the group.
  ASSERT_EQ(2, group->GetChildCount());
  for (int i = 0; i < 2; ++i) {
    const CDW_KoltObject* folder = group->ChildAt(i);
    ASSERT_EQ(kKindFolder, folder->GetKind());
    EXPECT_EQ(i == 0 ? a : b, folder->ChildAt(0));
    EXPECT_EQ(std::string(i == 0 ? "A" : "B") + " (stroke)", folder->ChildAt(1)->GetName().ToStdString());
  }
  EXPECT_EQ(1, text->GetChildCount());
  EXPECT_EQ(glyph, text->ChildAt(0));
  EXPECT_EQ(empty, layer->ChildAt(2));
  std::int32_t type = -1;
  empty->GetStrokeType(type);
  EXPECT_EQ(kStrokeColor, type);
}

class StrokePathOnPage : public cliptest::UtilityPageTest {};

TEST_F(StrokePathOnPage, StrokeIsOneExactUndoStep) {
  CDW_KoltObjectShape* square = Add(Stroked(objutilstest::Shape("Square", {{0, 0, 96, 96}}), "Square", 4));
  Add(Stroked(objutilstest::Shape("Other", {{200, 0, 296, 96}}), "Other", 2));
  Select({square});
  const std::string before = Dump();
  // Apply has to run before the parent is read, since it moves the source into the new folder;
  // GetParent then yields that folder.
  CDW_KoltObject* folder = Run<CDW_KoltObjectUtilsStrokePath>([](CDW_KoltObjectUtilsStrokePath& utility) {
    utility.Apply();
    return utility.GetSources().front()->GetParent();
  });
  ASSERT_NE(nullptr, folder);
  EXPECT_EQ(kKindFolder, folder->GetKind());
  // The dump was taken after the shapes were added and selected but before the run, so undoing
  // must restore exactly that state.
  ExpectUndoneExactly(before);
}

}  // namespace
