// The three-dimensional extrusion: the warp's front and side faces against the sweep formulas,
// the traced result against GEOS's union of the shape and its side faces, subtraction of the
// sources, that no file is written or read on the way, and the failures.
#include <geos_c.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "designtools/CDW_KoltFxExtrudeMaker.h"
#include "designtools/CDW_KoltTranslateCurve_Extrude.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "draw/CDW_DrawContext.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "platform/FontCatalog.h"
#include "raster/trace/CDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceWorkFolder.h"
#include "shapes/ClipperOperations.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "tests/raster/TracePageSupport.h"
#include "tests/raster/TraceScratchSupport.h"
#include "tests/shapes/ClipperTestGeometry.h"

namespace {

using ExtrudeRingPoints = cliptest::Ring;

// The sweep of a source point as the options describe it, in document units: parallel moves by
// vector x depth; perspective moves toward the vanishing point v by D / (96 + D) of the way.
CDW_PointD ExtrudeSwept(const CDW_PointD& p, double depth, const CDW_PointD& v, bool perspective) {
  // Depth 0 returns the point itself, so the quadrilaterals built from it collapse exactly onto
  // their edge with no rounding.
  if (depth == 0) return p;
  // The vector counts per 96 units of depth: at depth 48 a vector of (96, 96) moves (200, 150) by
  // 48 each way to (248, 198).
  if (!perspective) return {p.x + v.x * depth / 96.0, p.y + v.y * depth / 96.0};
  // Depth 48 gives 48 / 144, a third of the way: (200, 150) heading for (250, 180) stops near
  // (216.67, 160). The fraction approaches 1 as depth grows, so a point never passes the vanishing
  // point. Depth must not be -96, where the divisor is 0.
  const double f = depth / (96.0 + depth);
  return {p.x + (v.x - p.x) * f, p.y + (v.y - p.y) * f};
}

// A contour's anchors in order.
ExtrudeRingPoints ExtrudeAnchorsOf(const CDW_KoltPath& contour) {
  ExtrudeRingPoints out;
  // Curve handles are skipped, which leaves the corners of a side face or the points an outline
  // passes through.
  for (const CDW_KoltPathNode* node : contour.nodes)
    if (!node->IsHandle()) out.push_back(PointOf(node));
  return out;
}

// Every contour of an object and its children, curves sampled finely, as rings without the
// repeated closing point.
void ExtrudeCollectRings(const CDW_KoltObject& object, std::vector<ExtrudeRingPoints>& out) {
  // An object with children contributes the contours of its children alone, at any nesting depth.
  // Paths are read from leaves only.
  if (object.GetChildCount() > 0) {
    for (const CDW_KoltObject* child : object.GetChildren()) ExtrudeCollectRings(*child, out);
    return;
  }
  for (const CDW_KoltPath* contour : object.GetEffectivePathList(0xFFFF)->paths) {
    ExtrudeRingPoints ring = cliptest::SampledContour(*contour, 24);
    // The users of these rings join the last point back to the first themselves. A repeated
    // closing point would give SweptUnion an edge of zero length and a face without area.
    if (ring.size() >= 2 && ring.front().x == ring.back().x && ring.front().y == ring.back().y)
      ring.pop_back();
    // Fewer than three points enclose nothing and could not form a polygon ring for GEOS.
    if (ring.size() >= 3) out.push_back(ring);
  }
}

std::vector<ExtrudeRingPoints> ExtrudeRingsOf(const CDW_KoltObject& object) {
  std::vector<ExtrudeRingPoints> rings;
  ExtrudeCollectRings(object, rings);
  return rings;
}

bool ExtrudeEvenOddHolds(const std::vector<ExtrudeRingPoints>& rings, double x, double y) {
  bool inside = false;
  // Each ring that holds the point flips the answer, so a point in a hole is flipped twice, by the
  // outer ring and by the hole, and counts as outside.
  for (const ExtrudeRingPoints& ring : rings) inside ^= cliptest::RingHolds(ring, x, y);
  return inside;
}

// The second circle lies inside the first and becomes a hole under the even-odd rule. The bounds
// are refreshed after the path is added, because the tests derive reference rectangles and centres
// from them. The caller owns the returned shape.
CDW_KoltObjectShape* ExtrudeRing(double cx, double cy, double outer, double inner) {
  CDW_KoltObjectShape* shape = cliptest::Circle(cx, cy, outer);
  const double rect[4] = {cx - inner, cy - inner, cx + inner, cy + inner};
  shape->GetPathList()->AddCircle(rect);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

// The children pass to the group: the tests keep and delete the group alone. Bounds are updated
// once the last child is in.
CDW_KoltObject* ExtrudeGroupOf(std::initializer_list<CDW_KoltObject*> children) {
  auto* group = new CDW_KoltObjectGroup;
  for (CDW_KoltObject* child : children) group->AddChild(child);
  group->UpdateBounds();
  return group;
}

// How far apart two regions are: the area where they differ, over the reference's outline length
// (the mean distance between the outlines), and what of that difference is wider than 1.5 units
// (features below a pixel, such as a speck of a hole, the trace cannot hold).
struct ExtrudeRegionGap {
  // Area divided by length gives a distance: around a 100 x 60 rectangle with an outline of 320, a
  // difference of 160 square units means the outlines lie 0.5 apart on average.
  double meanGap = 0;
  // This catches what the mean hides. One missing corner hardly moves an average taken over a long
  // outline, but it survives the erosion and shows up here.
  double wideDifference = 0;
  // The two areas serve the failure messages; no test sets a limit on them.
  double referenceArea = 0;
  double actualArea = 0;
};

// Holds what the region comparisons share: a GEOS context and a temporary folder whose contents
// the scratch-file tests list. Geometries returned by the helpers are raw GEOS pointers, and
// whoever receives one must destroy it or pass it to Compare.
class ExtrudeTest : public ::testing::Test {
 protected:
  GEOSContextHandle_t H() const { return geos_.Handle(); }

  // The reference: the source's even-odd region united with one quadrilateral P, Q, Q', P' per
  // edge of its finely sampled outline.
  GEOSGeometry* SweptUnion(const std::vector<ExtrudeRingPoints>& source, double depth, const CDW_PointD& v,
                           bool perspective) const {
    // The source region goes in first, so at depth 0, where the side quadrilaterals have no area,
    // the union is the source itself. No back face is needed: a point inside the moved copy but
    // outside the source was crossed by the outline on the way, so some side quadrilateral covers
    // it.
    std::vector<GEOSGeometry*> parts = {geos_.EvenOdd(source)};
    for (const ExtrudeRingPoints& ring : source)
      for (size_t i = 0; i < ring.size(); ++i) {
        const CDW_PointD& p = ring[i];
        // The index wraps, so the last point is joined to the first and the closing edge gets its
        // face too.
        const CDW_PointD& q = ring[(i + 1) % ring.size()];
        // Going out along the edge and back along its moved copy keeps the corners in ring order.
        // An edge parallel to the sweep, such as the top of a rectangle moved straight right,
        // gives a flat face without area.
        const ExtrudeRingPoints face = {p, q, ExtrudeSwept(q, depth, v, perspective),
                                        ExtrudeSwept(p, depth, v, perspective)};
        GEOSGeometry* polygon =
            GEOSGeom_createPolygon_r(H(), GEOSGeom_createLinearRing_r(H(), Closed(face)), nullptr, 0);
        // Flat or self-touching faces are not valid polygons, and the union needs valid input. The
        // repair returns a new geometry, so the polygon it was made from is destroyed separately.
        parts.push_back(GEOSMakeValid_r(H(), polygon));
        GEOSGeom_destroy_r(H(), polygon);
      }
    // The collection takes over the geometries in parts, though not the array itself. Destroying
    // the collection below therefore frees them, and they must not be destroyed one by one.
    GEOSGeometry* collection = GEOSGeom_createCollection_r(H(), GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                           static_cast<unsigned>(parts.size()));
    GEOSGeometry* all = GEOSUnaryUnion_r(H(), collection);
    GEOSGeom_destroy_r(H(), collection);
    return all;
  }

  // GEOS wants a linear ring to end on its first point, so one coordinate more is written than the
  // ring has: four corners become five, the last at index 4 % 4 = 0. The ring must not be empty,
  // since the index is taken modulo its size. The returned sequence passes to the linear ring
  // built from it.
  GEOSCoordSequence* Closed(const ExtrudeRingPoints& ring) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(H(), static_cast<unsigned>(ring.size() + 1), 2);
    for (size_t i = 0; i <= ring.size(); ++i) {
      GEOSCoordSeq_setX_r(H(), seq, static_cast<unsigned>(i), ring[i % ring.size()].x);
      GEOSCoordSeq_setY_r(H(), seq, static_cast<unsigned>(i), ring[i % ring.size()].y);
    }
    return seq;
  }

  // Takes ownership of reference.
  ExtrudeRegionGap Compare(GEOSGeometry* reference, const CDW_KoltObject& result) const {
    GEOSGeometry* actual = geos_.EvenOdd(ExtrudeRingsOf(result));
    // The symmetric difference counts both what the result lacks and what it has too much, so
    // errors of the two kinds cannot cancel out as they would in a comparison of areas.
    GEOSGeometry* difference = GEOSSymDifference_r(H(), reference, actual);
    GEOSGeometry* outline = GEOSBoundary_r(H(), reference);
    ExtrudeRegionGap gap;
    gap.referenceArea = geos_.Area(reference);
    gap.actualArea = geos_.Area(actual);
    // The reference must have an outline, as its length is the divisor here.
    gap.meanGap = geos_.Area(difference) / geos_.Length(outline);
    // Parts of the difference wider than the trace's pixel and a half survive this erosion.
    GEOSGeometry* eroded = GEOSBuffer_r(H(), difference, -0.75, 8);
    // The shrink takes 0.75 from either side: a strip 1.5 wide disappears, while one 3 wide leaves
    // a core of 1.5 that is measured.
    gap.wideDifference = geos_.Area(eroded);
    GEOSGeom_destroy_r(H(), eroded);
    // The reference goes here as well, so a caller that compares against the same region twice has
    // to build it twice.
    for (GEOSGeometry* g : {reference, actual, difference, outline}) GEOSGeom_destroy_r(H(), g);
    return gap;
  }

  tracetest::PrivateTemporaryFolder temp_;
  cliptest::Geos geos_;
};

// ---- the warp ------------------------------------------------------------------------------

TEST_F(ExtrudeTest, SideFacesFollowTheSweepAndChainAlongTheOutline) {
  // The warp takes document units, 96 to the inch. The vector is a direction for a parallel sweep
  // and the vanishing point itself for a perspective one.
  struct Case {
    const char* name;
    double depth;
    CDW_PointD vector;
    bool perspective;
  };
  const Case cases[] = {
      {"depth 0", 0, {96, 96}, false},
      {"default options: half an inch right and down", 48, {96, 96}, false},
      {"parallel up and left", 30, {-48, -96}, false},
      {"perspective toward a point inside", 48, {250, 180}, true},
      {"perspective toward a point far outside", 200, {900, -400}, true},
  };
  std::unique_ptr<CDW_KoltObject> rect(cliptest::Rect(200, 150, 300, 210));
  std::unique_ptr<CDW_KoltObject> circle(cliptest::Circle(250, 180, 40));
  // The rectangle has straight edges and real corners, the circle has curves alone, so both ways
  // of cutting an outline into pieces are walked.
  for (const CDW_KoltObject* source : {rect.get(), circle.get()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (source == rect.get() ? " (rectangle)" : " (circle)"));
      CDW_KoltTranslateCurve_Extrude warp;
      warp.SetDepth(c.depth);
      warp.SetVectorX(c.vector.x);
      warp.SetVectorY(c.vector.y);
      warp.SetPerspective(c.perspective);
      ASSERT_TRUE(warp.TranslateObjectToList(const_cast<CDW_KoltObject*>(source)));
      const CDW_KoltPathList* faces = warp.GetSideFaces();
      ASSERT_NE(faces, nullptr);
      // A rectangle with one face per side would have exactly four, so more than four shows that
      // the sides are cut into pieces.
      ASSERT_GT(faces->PathCount(), 4);
      // One closed front face holding the source's own anchors.
      ASSERT_EQ(warp.outlines.PathCount(), 1);
      EXPECT_EQ(warp.outlines.PathAt(0)->closed, 1);
      double length = 0;
      CDW_PointD previous{};
      for (int i = 0; i < faces->PathCount(); ++i) {
        const CDW_KoltPath* face = faces->PathAt(i);
        ExtrudeRingPoints a = ExtrudeAnchorsOf(*face);
        // At depth 0 the face P, Q, Q, P, P closes onto P, Q, Q, P.
        if (c.depth == 0 && a.size() == 4) a.push_back(a[0]);
        // The five anchors are P, Q, Q moved, P moved and P again. The checks below rely on that
        // order.
        ASSERT_EQ(a.size(), 5u) << "face " << i;
        EXPECT_EQ(face->closed, 1);
        // The moved corners are computed afresh from the face's own first two anchors, which tests
        // the sweep without assuming where the warp cuts the outline.
        const CDW_PointD sp = ExtrudeSwept(a[0], c.depth, c.vector, c.perspective);
        const CDW_PointD sq = ExtrudeSwept(a[1], c.depth, c.vector, c.perspective);
        EXPECT_NEAR(a[2].x, sq.x, 1e-9) << "face " << i;
        EXPECT_NEAR(a[2].y, sq.y, 1e-9) << "face " << i;
        EXPECT_NEAR(a[3].x, sp.x, 1e-9) << "face " << i;
        EXPECT_NEAR(a[3].y, sp.y, 1e-9) << "face " << i;
        EXPECT_EQ(a[4].x, a[0].x);
        EXPECT_EQ(a[4].y, a[0].y);
        // Each face starts where the last one ended; pieces are short.
        if (i > 0) {
          EXPECT_NEAR(a[0].x, previous.x, 1e-9) << "face " << i;
          EXPECT_NEAR(a[0].y, previous.y, 1e-9) << "face " << i;
        }
        // A side of 100 units therefore needs at least 50 faces. The small addition absorbs
        // rounding in pieces of exactly 2 units.
        EXPECT_LT(std::hypot(a[1].x - a[0].x, a[1].y - a[0].y), 2.0 + 1e-9) << "face " << i;
        length += std::hypot(a[1].x - a[0].x, a[1].y - a[0].y);
        previous = a[1];
      }
      // The faces walk the whole outline once, back to the start.
      const ExtrudeRingPoints first = ExtrudeAnchorsOf(*faces->PathAt(0));
      EXPECT_NEAR(previous.x, first[0].x, 1e-9);
      EXPECT_NEAR(previous.y, first[0].y, 1e-9);
      // The rectangle measures 2 x (100 + 60) = 320 and the circle about 251.3. The faces of a
      // circle are chords, slightly shorter than their arcs, hence the tolerance of one percent.
      const double perimeter = source == rect.get() ? 320.0 : 2 * M_PI * 40;
      EXPECT_NEAR(length, perimeter, perimeter * 0.01);
    }
  }
}

// The numbers in this test follow from a ring with radii 40 and 20 around (250, 180), moved 12
// units to the right: depth 12 x vector 96 / 96.
TEST_F(ExtrudeTest, RenderingPaintsSideFacesBlackAndFrontFacesRedWithAMargin) {
  std::unique_ptr<CDW_KoltObject> ring(ExtrudeRing(250, 180, 40, 20));
  CDW_KoltTranslateCurve_Extrude warp;
  CDW_DrawContext context;
  EXPECT_FALSE(warp.RenderToContext(context));  // nothing translated yet
  warp.SetDepth(12);
  warp.SetVectorX(96);
  warp.SetVectorY(0);
  ASSERT_TRUE(warp.TranslateObjectToList(ring.get()));
  ASSERT_TRUE(warp.RenderToContext(context));
  // Bounds 210..302 x 140..220, plus 50 on each side.
  EXPECT_EQ(warp.imageOrigin[0], 160);
  EXPECT_EQ(warp.imageOrigin[1], 90);
  // The width is 302 - 210 = 92 plus two margins of 50, and the height is 80 plus the same 100.
  EXPECT_EQ(context.GetWidth(), 192);
  EXPECT_EQ(context.GetHeight(), 180);
  std::unique_ptr<CDW_Image> image(context.ToImage());
  ASSERT_NE(image, nullptr);
  // Takes document coordinates and subtracts the image origin. The mask drops the top byte, so the
  // comparisons see colour alone; red sits in the lowest byte.
  auto colourAt = [&](int x, int y) {
    std::uint32_t c = 0;
    EXPECT_TRUE(image->GetPixel(x - 160, y - 90, c));
    return c & 0xFFFFFF;
  };
  // The point lies 35 from the centre, between the two radii. The outer left edge sweeps from 210
  // to 222 and passes over it, so it is red only if the front is painted after the sides.
  EXPECT_EQ(colourAt(215, 180), 0x0000FFu) << "front face over its own side faces";
  // The faces are one black area: no seams where neighbours meet.
  EXPECT_EQ(colourAt(297, 180), 0x000000u) << "side faces beyond the front";
  // The hole's left edge sweeps from 230 to 242, which covers 235.
  EXPECT_EQ(colourAt(235, 180), 0x000000u) << "the hole's side faces show through it";
  // Any blended shade along an edge would fail here: the picture handed to the tracer has to
  // consist of pure white, black and red.
  for (int y = 141; y < 220; y += 3)
    for (int x = 226; x < 300; ++x) {
      const std::uint32_t c = colourAt(x, y);
      ASSERT_TRUE(c == 0 || c == 0xFFFFFFu || c == 0x0000FFu) << x << ", " << y << ": " << std::hex << c;
    }
  // Between 242, where the left edge of the hole stops, and 270, where its right edge begins, no
  // side face passes.
  EXPECT_EQ(colourAt(262, 180), 0xFFFFFFu) << "the open part of the hole";
  EXPECT_EQ(colourAt(170, 100), 0xFFFFFFu) << "margin";
}

// A parallel sweep paints its side faces as strips of neighbouring faces; the ink must be what
// the faces give as one non-zero path of single faces, whichever way the outline turns against
// the sweep.
TEST_F(ExtrudeTest, ParallelSideFacesPaintTheSameInkAsSingleFaces) {
  // A fixed seed gives the same random outlines on every run, so a failure can be repeated.
  std::mt19937 random(23);
  std::vector<std::unique_ptr<CDW_KoltObject>> sources;
  sources.emplace_back(ExtrudeRing(250, 180, 40, 20));
  sources.emplace_back(cliptest::Rect(200, 150, 300, 210));
  sources.emplace_back(cliptest::PolygonShape({cliptest::RandomRing(random, 240, 170, 60, 40, false)}));
  sources.emplace_back(cliptest::PolygonShape({cliptest::RandomRing(random, 240, 170, 60, 25, true)}));
  // The outline has a notch with its tip at (230, 170), and the small triangle inside it is a
  // hole. Concave corners and an inner contour make the outline turn against the sweep several
  // times.
  sources.emplace_back(cliptest::PolygonShape(
      {{{200, 150}, {260, 150}, {260, 200}, {230, 170}, {200, 200}}, {{210, 160}, {220, 160}, {215, 165}}}));
  // The axis-parallel vectors make edges of the rectangle run along the sweep, where faces have no
  // area. The others reverse which sides of an outline lead and which trail.
  const CDW_PointD vectors[] = {{96, 96}, {96, 0}, {0, -96}, {-48, 96}, {-96, -20}};
  for (size_t s = 0; s < sources.size(); ++s)
    for (const CDW_PointD& v : vectors) {
      SCOPED_TRACE("source " + std::to_string(s) + ", vector " + std::to_string(v.x) + ", " + std::to_string(v.y));
      CDW_KoltTranslateCurve_Extrude warp;
      warp.SetDepth(40);
      warp.SetVectorX(v.x);
      warp.SetVectorY(v.y);
      ASSERT_TRUE(warp.TranslateObjectToList(sources[s].get()));
      CDW_DrawContext painted;
      ASSERT_TRUE(warp.RenderToContext(painted));
      CDW_DrawContext reference;
      ASSERT_TRUE(reference.Create(painted.GetWidth(), painted.GetHeight(), CDW_DrawContext::kKindWindow));
      reference.FillAll(0xFFFFFF);
      // Without smoothing each pixel is either painted or not, which is what allows the two
      // pictures to be compared for exact equality.
      cairo_set_antialias(reference.GetContext(), CAIRO_ANTIALIAS_NONE);
      // The reference uses the warp's own origin, so both pictures sample the plane at the same
      // pixel centres.
      reference.Translate(-warp.imageOrigin[0], -warp.imageOrigin[1]);
      reference.SetColor(0x000000);
      // Every face turned counter-clockwise, all in one non-zero path.
      reference.SetFillRule(0);
      for (const CDW_KoltPath* face : warp.GetSideFaces()->paths) {
        ExtrudeRingPoints a = ExtrudeAnchorsOf(*face);
        // The fifth anchor repeats the first; ClosePath draws that edge instead.
        a.resize(4);
        double twiceArea = 0;
        // The shoelace sum is twice the signed area: the corners (0,0), (10,0), (10,5), (0,5) give
        // +100, and the reverse order gives -100.
        for (size_t i = 0; i < 4; ++i) twiceArea += a[i].x * a[(i + 1) % 4].y - a[(i + 1) % 4].x * a[i].y;
        // Under the non-zero rule two overlapping faces of opposite direction would cancel and
        // leave a white gap. Reversing all but the first corner flips the direction and keeps the
        // starting point.
        if (twiceArea < 0) std::reverse(a.begin() + 1, a.end());
        reference.MoveTo(a[0].x, a[0].y);
        for (size_t i = 1; i < a.size(); ++i) reference.LineTo(a[i].x, a[i].y);
        reference.ClosePath();
      }
      reference.Fill();
      // The front needs the other rule, under which an inner contour stays open whichever way it
      // runs.
      reference.SetFillRule(1);
      reference.SetColor(0x0000FF);
      for (const CDW_KoltPath* outline : warp.outlines.paths) {
        const std::vector<CDW_KoltPathNode*>& n = outline->nodes;
        reference.MoveTo(n[0]->x, n[0]->y);
        // Nodes come either as a single anchor or as two handles followed by their end anchor, so
        // a curve consumes three nodes. The loop relies on handles appearing in such complete
        // groups.
        for (size_t i = 1; i < n.size();) {
          if (!n[i]->IsHandle()) {
            reference.LineTo(n[i]->x, n[i]->y);
            ++i;
          } else {
            reference.CurveTo(n[i]->x, n[i]->y, n[i + 1]->x, n[i + 1]->y, n[i + 2]->x, n[i + 2]->y);
            i += 3;
          }
        }
        reference.ClosePath();
      }
      reference.Fill();
      std::unique_ptr<CDW_Image> got(painted.ToImage()), want(reference.ToImage());
      ASSERT_NE(got, nullptr);
      ASSERT_NE(want, nullptr);
      int differing = 0, black = 0;
      for (int y = 0; y < painted.GetHeight(); ++y)
        for (int x = 0; x < painted.GetWidth(); ++x) {
          std::uint32_t a = 0, b = 0;
          got->GetPixel(x, y, a);
          want->GetPixel(x, y, b);
          if ((a & 0xFFFFFF) != (b & 0xFFFFFF)) ++differing;
          if ((b & 0xFFFFFF) == 0) ++black;
        }
      // Two blank pictures would agree as well, so the reference must hold a real amount of black.
      EXPECT_GT(black, 100);
      EXPECT_EQ(differing, 0);
    }
}

// ---- the traced result against GEOS ----------------------------------------------------------

TEST_F(ExtrudeTest, ResultsAgreeWithTheUnionOfShapeAndSideFacesWithinAPixel) {
  struct Options {
    const char* name;
    double depth;
    double vx, vy;
    bool perspective;
  };
  // The maker's options are in inches, unlike the warp's setters: depth 0.5 here is 48 document
  // units there.
  const Options optionCases[] = {
      {"depth 0: the traced front faces", 0, 1, 1, false},
      {"default options", 0.5, 1, 1, false},
      {"parallel left and down", 0.3, -0.5, 1, false},
      {"perspective toward the centre", 0.5, 0, 0, true},
      {"perspective toward a point outside", 1.0, 1.5, -0.8, true},
  };
  struct Source {
    const char* name;
    std::function<CDW_KoltObject*()> make;
  };
  // Functions rather than objects, so that each combination starts from a newly made source and
  // nothing done to one carries into the next.
  const Source sources[] = {
      {"rectangle", [] { return cliptest::Rect(200, 150, 300, 210); }},
      {"circle", [] { return cliptest::Circle(250, 180, 40); }},
      {"ring with a hole", [] { return ExtrudeRing(250, 180, 40, 15); }},
      {"group of a rectangle and a circle",
       [] {
         return ExtrudeGroupOf({cliptest::Rect(100, 100, 160, 130), cliptest::Circle(230, 150, 25)});
       }},
  };
  for (const Source& s : sources) {
    for (const Options& o : optionCases) {
      SCOPED_TRACE(std::string(s.name) + ", " + o.name);
      std::unique_ptr<CDW_KoltObject> source(s.make());
      TDW_ExtrudeOptions options;
      options.depth = o.depth;
      options.vectorX = o.vx;
      options.vectorY = o.vy;
      options.perspective = o.perspective;
      const TDW_ObjectRect& b = source->GetBounds();
      // The bounds are converted to inches. In perspective the vector counts from the centre of
      // this rectangle: for the 200..300 x 150..210 rectangle, a vector of (1.5, -0.8) puts the
      // vanishing point at (250 + 144, 180 - 76.8) = (394, 103.2).
      const double reference[4] = {b.left / 96, b.top / 96, b.right / 96, b.bottom / 96};
      std::copy(reference, reference + 4, options.referenceRect);
      CDW_KoltFxExtrudeMaker maker;
      std::unique_ptr<CDW_KoltObject> result(maker.Build({source.get()}, options));
      ASSERT_NE(result, nullptr);
      // The vector in document units: a direction, or the vanishing point beside the centre.
      const CDW_PointD v = o.perspective ? CDW_PointD{96 * (o.vx + (reference[0] + reference[2]) / 2),
                                                      96 * (o.vy + (reference[1] + reference[3]) / 2)}
                                         : CDW_PointD{96 * o.vx, 96 * o.vy};
      const ExtrudeRegionGap gap =
          Compare(SweptUnion(ExtrudeRingsOf(*source), o.depth * 96, v, o.perspective), *result);
      // The picture has one pixel per document unit, so the outlines may be half a pixel apart on
      // average.
      EXPECT_LT(gap.meanGap, 0.5) << "areas " << gap.referenceArea << " / " << gap.actualArea;
      EXPECT_LT(gap.wideDifference, 0.5);
    }
  }
}

// The traced pieces of a row of sources (as the letters of a text) are united in one sweep: the
// region is the one the step-by-step union gives, to Clipper's grid.
TEST_F(ExtrudeTest, TracedPiecesUniteInOneSweepAsStepByStep) {
  struct Options {
    const char* name;
    double depth;
    double vx, vy;
    bool perspective;
  };
  const Options optionCases[] = {
      {"default options", 0.5, 1, 1, false},
      {"parallel up and left", 0.3, -1, -0.4, false},
      {"perspective", 0.6, 0.5, 0.2, true},
  };
  std::mt19937 random(11);
  // A negative gap makes neighbours overlap and a positive one leaves space, so the union meets
  // both merged and separate pieces.
  std::uniform_real_distribution<double> size(12, 30), gap(-6, 14);
  std::vector<std::unique_ptr<CDW_KoltObject>> sources;
  double x = 100;
  for (int i = 0; i < 14; ++i) {
    const double s = size(random);
    switch (i % 3) {
      case 0: sources.emplace_back(cliptest::Rect(x, 100, x + s, 100 + 1.5 * s)); break;
      case 1: sources.emplace_back(ExtrudeRing(x + s / 2, 120, s / 2, s / 5)); break;
      default: sources.emplace_back(cliptest::Circle(x + s / 2, 115, s / 2)); break;
    }
    x += s + gap(random);
  }
  for (const Options& o : optionCases) {
    SCOPED_TRACE(o.name);
    TDW_ExtrudeOptions options;
    options.depth = o.depth;
    options.vectorX = o.vx;
    options.vectorY = o.vy;
    options.perspective = o.perspective;
    // One rectangle spans the whole row, so in perspective the sources share a single vanishing
    // point instead of each having its own.
    const double reference[4] = {1, 1, x / 96, 1.5};
    std::copy(reference, reference + 4, options.referenceRect);
    CDW_KoltFxExtrudeMaker maker;
    std::vector<CDW_KoltObject*> pieces;
    for (const auto& source : sources) EXPECT_TRUE(maker.ExtrudeObject(source.get(), options, pieces));
    // ExtrudeObject appends to the list, and here each source is expected to add exactly one
    // piece.
    ASSERT_EQ(pieces.size(), sources.size());
    std::unique_ptr<CDW_KoltObject> stepByStep(UnionOfObjectList(pieces, false));
    std::unique_ptr<CDW_KoltObject> oneSweep(UnionOfObjectListInOneSweep(pieces, false));
    // Both unions read the same pieces, which remain the test's to delete and so must live until
    // the second union is done.
    for (CDW_KoltObject* piece : pieces) delete piece;
    ASSERT_NE(stepByStep, nullptr);
    ASSERT_NE(oneSweep, nullptr);
    // Both sides have already been traced, so the limits below are far tighter than against the
    // sweep formulas: the two results differ in how they were united and not in pixels.
    const ExtrudeRegionGap gap = Compare(geos_.EvenOdd(ExtrudeRingsOf(*stepByStep)), *oneSweep);
    EXPECT_LT(gap.meanGap, 0.01) << "areas " << gap.referenceArea << " / " << gap.actualArea;
    EXPECT_EQ(gap.wideDifference, 0);
    // Build unites the same pieces.
    std::vector<CDW_KoltObject*> all;
    // Build starts from the sources again, not from the deleted pieces, and must reach the same
    // region through its own extrusion and union.
    for (const auto& source : sources) all.push_back(source.get());
    std::unique_ptr<CDW_KoltObject> built(maker.Build(all, options));
    ASSERT_NE(built, nullptr);
    EXPECT_LT(Compare(geos_.EvenOdd(ExtrudeRingsOf(*stepByStep)), *built).meanGap, 0.01);
  }
}

TEST_F(ExtrudeTest, SubtractingTheSourcesLeavesHolesWhereTheyWere) {
  // The function hands over raw pointers. Build does not take them, so they are deleted at the end
  // of each pass.
  struct Case {
    const char* name;
    std::function<std::vector<CDW_KoltObject*>()> make;
  };
  // One source of one piece (the source itself cuts), two sources (their union cuts), a source
  // of two pieces.
  const Case cases[] = {
      {"one rectangle", [] { return std::vector<CDW_KoltObject*>{cliptest::Rect(200, 150, 300, 210)}; }},
      {"two sources",
       [] {
         return std::vector<CDW_KoltObject*>{cliptest::Rect(100, 100, 160, 130),
                                             cliptest::Circle(230, 150, 25)};
       }},
      {"a group of two",
       [] {
         return std::vector<CDW_KoltObject*>{
             ExtrudeGroupOf({cliptest::Rect(100, 100, 160, 130), cliptest::Circle(230, 150, 25)})};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CDW_KoltObject*> sources = c.make();
    std::vector<ExtrudeRingPoints> sourceRings;
    for (CDW_KoltObject* s : sources) ExtrudeCollectRings(*s, sourceRings);
    TDW_ExtrudeOptions options;
    // The other options keep their defaults. The reference below spells them out in document units
    // as depth 48 and vector (96, 96).
    options.subtractSources = true;
    CDW_KoltFxExtrudeMaker maker;
    std::unique_ptr<CDW_KoltObject> result(maker.Build(sources, options));
    ASSERT_NE(result, nullptr);
    const std::vector<ExtrudeRingPoints> rings = ExtrudeRingsOf(*result);
    // Every source piece's inside is open.
    std::vector<const CDW_KoltObject*> pieces;
    for (const CDW_KoltObject* s : sources) {
      // A source without children is its own piece; a group is represented by its children. One
      // level is enough for the sources used here.
      if (s->GetChildCount() == 0) pieces.push_back(s);
      for (const CDW_KoltObject* child : s->GetChildren()) pieces.push_back(child);
    }
    for (const CDW_KoltObject* piece : pieces) {
      const TDW_ObjectRect& b = piece->GetBounds();
      const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
      // Each centre lies inside its piece, for example (130, 115) in the first small rectangle. It
      // must be open even where a neighbour's sweep might reach.
      EXPECT_FALSE(ExtrudeEvenOddHolds(rings, cx, cy)) << "source centre " << cx << ", " << cy;
    }
    // The reference: the swept union with the sources' region taken away.
    GEOSGeometry* swept = SweptUnion(sourceRings, 48, {96, 96}, false);
    // Even-odd equals the union here because the pieces do not overlap: the rectangle ends at x =
    // 160 and the circle starts at 205.
    GEOSGeometry* front = geos_.EvenOdd(sourceRings);
    GEOSGeometry* expected = GEOSDifference_r(H(), swept, front);
    GEOSGeom_destroy_r(H(), swept);
    GEOSGeom_destroy_r(H(), front);
    const ExtrudeRegionGap gap = Compare(expected, *result);
    EXPECT_LT(gap.meanGap, 0.5) << "areas " << gap.referenceArea << " / " << gap.actualArea;
    EXPECT_LT(gap.wideDifference, 0.5);
    for (CDW_KoltObject* s : sources) delete s;
  }
}

// ---- scratch files and failures ---------------------------------------------------------------

TEST_F(ExtrudeTest, NoScratchFileIsLeftBehind) {
  std::unique_ptr<CDW_KoltObject> group(
      ExtrudeGroupOf({cliptest::Rect(100, 100, 160, 130), ExtrudeRing(250, 180, 40, 15)}));
  TDW_ExtrudeOptions options;
  CDW_KoltFxExtrudeMaker maker;
  // Subtraction takes additional steps after the trace, so the folder is checked after runs with
  // and without it.
  for (bool subtract : {false, true}) {
    options.subtractSources = subtract;
    std::unique_ptr<CDW_KoltObject> result(maker.Build({group.get()}, options));
    EXPECT_NE(result, nullptr);
  }
  EXPECT_EQ(tracetest::FilesBelow(temp_.Dir().path()), std::vector<std::string>{});
}

TEST_F(ExtrudeTest, FilesOfTheOldFixedNamesAreNeitherReadNorTouched) {
  // Files of the old fixed names, as another run would leave them (links to a file of the user's
  // included), are neither read, followed nor removed.
  std::unique_ptr<CDW_KoltObject> rect(cliptest::Rect(200, 150, 300, 210));
  TDW_ExtrudeOptions options;
  CDW_KoltFxExtrudeMaker maker;
  // This result, made before the old names exist, is the one the second run is measured against.
  std::unique_ptr<CDW_KoltObject> first(maker.Build({rect.get()}, options));
  ASSERT_NE(first, nullptr);
  CDW_FilePath working;
  ASSERT_TRUE(SetToTraceWorkingFile("fx.png", working));  // makes the working folder
  const std::string folder = temp_.WorkFolder();
  const std::string victim = temp_.Dir().File("precious.txt");
  // The links below lead to this file, so writing through either of them would change its
  // contents.
  ASSERT_TRUE(kolt::test::WriteFileBytes(victim, "keep me"));
  ASSERT_EQ(symlink(victim.c_str(), (folder + "/fx.png").c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), (folder + "/tmp_bmp.bmp").c_str()), 0);
  // An ordinary file this time, holding an SVG without any shapes. A run that read it in place of
  // its own page could not reproduce the first result.
  ASSERT_TRUE(kolt::test::WriteFileBytes(folder + "/fx.svg", "<svg/>"));
  std::unique_ptr<CDW_KoltObject> second(maker.Build({rect.get()}, options));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(kolt::test::ReadFileBytes(victim), "keep me");
  // The exact list shows that the three entries are still there and that no other file joined
  // them.
  EXPECT_EQ(tracetest::FolderEntries(folder), (std::vector<std::string>{"fx.png", "fx.svg", "tmp_bmp.bmp"}));
  const ExtrudeRegionGap gap = Compare(geos_.EvenOdd(ExtrudeRingsOf(*first)), *second);
  EXPECT_LT(gap.meanGap, 1e-9);
}

TEST_F(ExtrudeTest, AFullDiskOrAMissingTemporaryFolderCannotStopIt) {
  // The picture and the traced page stay in memory, so neither a disk that takes no more bytes
  // nor a temporary folder that cannot be made changes the result, and nothing is written.
  std::unique_ptr<CDW_KoltObject> rect(cliptest::Rect(200, 150, 300, 210));
  TDW_ExtrudeOptions options;
  CDW_KoltFxExtrudeMaker maker;
  std::unique_ptr<CDW_KoltObject> normal(maker.Build({rect.get()}, options));
  ASSERT_NE(normal, nullptr);
  {
    // The limit is confined to this block, so the run with the blocked folder below is a separate
    // experiment.
    tracetest::FileSizeLimit limit(100);
    std::vector<CDW_KoltObject*> results;
    // This calls the tracing step directly. With a single source its one piece must match what
    // Build returned.
    EXPECT_TRUE(maker.ExtrudeObject(rect.get(), options, results));
    ASSERT_EQ(results.size(), 1u);
    std::unique_ptr<CDW_KoltObject> full(results.front());
    EXPECT_LT(Compare(geos_.EvenOdd(ExtrudeRingsOf(*normal)), *full).meanGap, 1e-9);
  }
  const std::string blocker = temp_.Dir().File("blocker");
  ASSERT_TRUE(kolt::test::WriteFileBytes(blocker, "x"));
  // TMPDIR now names an ordinary file, so no folder can be created beneath it.
  setenv("TMPDIR", blocker.c_str(), 1);
  std::unique_ptr<CDW_KoltObject> blocked(maker.Build({rect.get()}, options));
  ASSERT_NE(blocked, nullptr);
  EXPECT_LT(Compare(geos_.EvenOdd(ExtrudeRingsOf(*normal)), *blocked).meanGap, 1e-9);
  // The blocker was put there by the test itself; nothing else may have appeared.
  EXPECT_EQ(tracetest::FilesBelow(temp_.Dir().path()), std::vector<std::string>{"blocker"});
}

TEST_F(ExtrudeTest, HostileSourcesAndOptionsGiveNoResultAndNoCrash) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::unique_ptr<CDW_KoltObject> rect(cliptest::Rect(200, 150, 300, 210));
  std::unique_ptr<CDW_KoltObject> empty(new CDW_KoltObjectShape);
  // At one pixel per unit this would need a picture of more than 200000 pixels each way.
  std::unique_ptr<CDW_KoltObject> huge(cliptest::Rect(0, 0, 200000, 200000));
  CDW_KoltFxExtrudeMaker maker;
  TDW_ExtrudeOptions options;
  EXPECT_EQ(maker.Build({}, options), nullptr);
  // A null entry in the list is tolerated and leaves nothing to extrude, just as the empty list
  // and the shape without contours do.
  EXPECT_EQ(maker.Build({nullptr}, options), nullptr);
  EXPECT_EQ(maker.Build({empty.get()}, options), nullptr);
  EXPECT_EQ(maker.Build({huge.get()}, options), nullptr) << "an image beyond the size limits";
  struct Case {
    const char* name;
    double depth, vx, vy;
    bool perspective;
  };
  // The third case is in perspective, so its NaN lands in the vanishing point and not in a
  // direction.
  for (const Case& c : {Case{"NaN depth", nan, 1, 1, false}, Case{"infinite vector", 0.5, inf, 1, false},
                        Case{"NaN vanishing point", 0.5, 1, nan, true}}) {
    // One options object serves all the cases, so each pass sets the four fields that vary and no
    // bad value remains from the pass before.
    options.depth = c.depth;
    options.vectorX = c.vx;
    options.vectorY = c.vy;
    options.perspective = c.perspective;
    EXPECT_EQ(maker.Build({rect.get()}, options), nullptr) << c.name;
  }
  // Sweeps that run off the usable plane add no side faces: what is left is the front face.
  for (const Case& c : {Case{"perspective at depth -1 inch (divides by 0)", -1, 1, 1, true},
                        Case{"a sweep of a million inches", 1e6, 1, 1, false}}) {
    // Minus one inch is -96 units, which makes 96 + D zero. A million inches is 96 million units,
    // far beyond any picture that could be painted.
    options.depth = c.depth;
    options.vectorX = c.vx;
    options.vectorY = c.vy;
    options.perspective = c.perspective;
    std::unique_ptr<CDW_KoltObject> result(maker.Build({rect.get()}, options));
    ASSERT_NE(result, nullptr) << c.name;
    // With no side faces left, the reference is the plain source region, measured with the same
    // limits as an ordinary trace.
    const ExtrudeRegionGap gap = Compare(geos_.EvenOdd(ExtrudeRingsOf(*rect)), *result);
    EXPECT_LT(gap.meanGap, 0.5) << c.name;
    EXPECT_LT(gap.wideDifference, 0.5) << c.name;
  }
  EXPECT_EQ(tracetest::FilesBelow(temp_.Dir().path()), std::vector<std::string>{});
}

// The traced page is placed by one matrix; its points must be exactly those of the scale followed
// by the move, for pages at many origins (the importer's own flip and 96 / 72 scale included).
TEST(ExtrudePlacementTest, OneMatrixPlacesThePageExactlyAsScaleThenTranslate) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(0.0, 300.0);
  // Origins are whole pixels, as the warp reports them. Divided by 96 below, they reach about 52
  // inches in either direction.
  std::uniform_int_distribution<int> origin(-5000, 5000);
  std::string svg =
      "<?xml version=\"1.0\" standalone=\"no\"?>\n<svg version=\"1.0\" xmlns=\"http://www.w3.org/2000/svg\"\n"
      " width=\"300pt\" height=\"300pt\" viewBox=\"0 0 300 300\">\n"
      "<g transform=\"translate(0,300) scale(1.000000,-1.000000)\"\nfill=\"#000000\" stroke=\"none\">\n<path d=\"";
  // Each ring is a start point, four pairs of a line and a cubic curve, and a close, so that the
  // page holds both anchors and handles.
  for (int ring = 0; ring < 20; ++ring) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "M%.3f %.3f ", coordinate(random), coordinate(random));
    svg += buf;
    for (int k = 0; k < 4; ++k) {
      std::snprintf(buf, sizeof buf, "l%.3f %.3f ", coordinate(random) - 150, coordinate(random) - 150);
      svg += buf;
      // The language does not fix the order in which the arguments draw their random numbers. That
      // does no harm, since both pages are imported from the same finished text.
      std::snprintf(buf, sizeof buf, "c%.3f %.3f %.3f %.3f ", coordinate(random) - 150, coordinate(random) - 150,
                    coordinate(random) - 150, coordinate(random) - 150);
      svg += buf;
      // Completes the curve command begun above with its end point. Splitting it keeps each part
      // well inside the 64-byte buffer.
      std::snprintf(buf, sizeof buf, "%.3f %.3f ", coordinate(random) - 150, coordinate(random) - 150);
      svg += buf;
    }
    svg += "z ";
  }
  svg += "\"/>\n</g>\n</svg>\n";
  const std::uint32_t flags = CDW_KoltObjectImporterSvg::kKeepPosition | CDW_KoltObjectImporterSvg::kRead96Dpi;
  // Lists the coordinates of all nodes, handles included, in tree order, so two pages can be
  // compared value by value. The inner function is a std::function captured by reference because
  // it calls itself.
  const auto nodesOf = [](const CDW_KoltObject& page) {
    std::vector<double> out;
    std::function<void(const CDW_KoltObject&)> walk = [&](const CDW_KoltObject& o) {
      for (const CDW_KoltObject* child : o.GetChildren()) walk(*child);
      if (o.GetChildCount() > 0) return;
      for (const CDW_KoltPath* contour : o.GetEffectivePathList(0xFFFF)->paths)
        for (const CDW_KoltPathNode* node : contour->nodes) out.insert(out.end(), {node->x, node->y});
    };
    walk(page);
    return out;
  };
  for (int round = 0; round < 50; ++round) {
    CDW_KoltObjectImporterSvg importer;
    // Placing changes a page, so each round imports two new ones from the same text.
    std::unique_ptr<CDW_KoltObject> stepwise(importer.ImportFromMemory(svg.data(), svg.size(), flags));
    std::unique_ptr<CDW_KoltObject> placed(importer.ImportFromMemory(svg.data(), svg.size(), flags));
    ASSERT_NE(stepwise, nullptr);
    ASSERT_NE(placed, nullptr);
    const double dx = origin(random) / 96.0, dy = origin(random) / 96.0;
    // The factor 0.75 comes first and the move second, so the offsets dx and dy are not scaled
    // themselves.
    stepwise->Scale(72.0 / 96.0, 72.0 / 96.0, kTransformStore);
    stepwise->Translate(dx, dy, kTransformStore);
    CDW_KoltFxExtrudeMaker::PlaceTracedPage(*placed, 72.0 / 96.0, dx, dy);
    const std::vector<double> a = nodesOf(*stepwise), b = nodesOf(*placed);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    // The comparison is exact on purpose: a matrix that rounded differently in the last bit would
    // fail at some of the fifty origins.
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "value " << i << " at round " << round;
    double boundsA[4], boundsB[4];
    // The bounds are compared too, since they could differ or be out of date even when the nodes
    // agree.
    stepwise->GetBoundsEdges(boundsA[0], boundsA[1], boundsA[2], boundsA[3]);
    placed->GetBoundsEdges(boundsB[0], boundsB[1], boundsB[2], boundsB[3]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(boundsA[i], boundsB[i]);
  }
}

// The old way to the traced page: the faces painted in colour, traced into SVG text with short
// numbers, the text imported and the page placed. The extrusion must give the very same objects.
CDW_KoltObject* ExtrudeThroughSvgText(CDW_KoltObject* object, const TDW_ExtrudeOptions& options) {
  CDW_KoltTranslateCurve_Extrude warp;
  warp.SetDepth(options.depth * 96.0);
  warp.SetPerspective(options.perspective);
  const double* r = options.referenceRect;
  // In perspective the vector is an offset from the centre of the reference rectangle. For {1, 1,
  // 4, 1.5} and an offset of 0.5 across, the vanishing point is at 96 x (0.5 + 2.5) = 288.
  warp.SetVectorX(96.0 * (options.vectorX + (options.perspective ? (r[0] + r[2]) * 0.5 : 0)));
  warp.SetVectorY(96.0 * (options.vectorY + (options.perspective ? (r[1] + r[3]) * 0.5 : 0)));
  warp.SetFocalValue(96.0 * options.thirdValue);
  CDW_DrawContext context;
  // The order matters: rendering has nothing to paint until an object has been translated.
  if (!warp.TranslateObjectToList(object) || !warp.RenderToContext(context)) return nullptr;
  // Drawing has to be complete in memory before the pixels are read directly.
  context.Flush();
  bool flipped = false;
  // The pixels belong to the context, which therefore has to outlive the trace.
  const unsigned char* pixels = context.GetPixels(flipped);
  TDW_TraceParams params;
  params.SetCornerThresholdPercent(60);
  CDW_TraceBitmap tracer;
  tracer.SetShortSvgNumbers(true);
  std::string svg;
  if (tracer.TracePixelsToText(pixels, context.GetWidth(), context.GetHeight(), 32, context.GetStride(), svg,
                               params) != CDW_TraceBitmap::kTraceOk)
    return nullptr;
  CDW_KoltObjectImporterSvg importer;
  CDW_KoltObject* page = importer.ImportFromMemory(
      svg.data(), svg.size(), CDW_KoltObjectImporterSvg::kKeepPosition | CDW_KoltObjectImporterSvg::kRead96Dpi);
  if (page == nullptr) return nullptr;
  page->SetName("fx.svg");
  // The image origin is in pixels and the placement in inches: an origin of 160 moves the page by
  // about 1.67. The returned page belongs to the caller.
  CDW_KoltFxExtrudeMaker::PlaceTracedPage(*page, 72.0 / 96.0, warp.imageOrigin[0] / 96.0, warp.imageOrigin[1] / 96.0);
  return page;
}

TEST(ExtrudeTracedPageTest, PiecesAreTheObjectsOfTheTracedSvgText) {
  std::vector<std::unique_ptr<CDW_KoltObject>> sources;
  sources.emplace_back(cliptest::Circle(250, 180, 40));
  sources.emplace_back(cliptest::Rect(100, 100, 160, 130));
  sources.emplace_back(ExtrudeRing(300, 220, 30, 12));
  // Real letters when the font is there: serifs, counters, thin joins.
  CDW_KoltFont font;
  std::vector<TDW_InstalledFont> fonts;
  ListInstalledFonts(fonts);
  // Stays empty when the font is not installed. The test then runs on the three plain shapes alone
  // instead of failing.
  std::string fontFile;
  for (const TDW_InstalledFont& f : fonts)
    if (f.family == "DejaVu Sans" && f.path.ends_with("/DejaVuSans.ttf")) fontFile = f.path;
  if (!fontFile.empty() && font.SetFileFont(CDW_FilePath(fontFile.c_str()))) {
    for (const char32_t c : std::u32string(U"ThreeDimensionalgQ&@%")) {
      auto glyph = std::make_unique<CDW_KoltObjectGlyph>();
      TDW_GlyphFormat format;
      format.character = c;
      format.font = &font;
      format.size = 0.5;
      glyph->LoadGlyph(format);
      // Brings the letter to the corner (1, 1), where the reference rectangle used below begins.
      glyph->Translate(1.0, 1.0, kTransformStore);
      sources.push_back(std::move(glyph));
    }
  }
  struct Options {
    const char* name;
    double depth, vx, vy;
    bool perspective;
  };
  for (const Options& o : {Options{"default", 0.5, 1, 1, false}, Options{"up and left", 0.3, -1, -0.4, false},
                           Options{"perspective", 0.6, 0.5, 0.2, true}, Options{"depth 0", 0, 1, 1, false}}) {
    TDW_ExtrudeOptions options;
    options.depth = o.depth;
    options.vectorX = o.vx;
    options.vectorY = o.vy;
    options.perspective = o.perspective;
    // The rectangle is the same for all sources, so its centre (2.5, 1.25) is the point from which
    // the perspective case measures its offset.
    const double reference[4] = {1, 1, 4, 1.5};
    std::copy(reference, reference + 4, options.referenceRect);
    for (size_t i = 0; i < sources.size(); ++i) {
      SCOPED_TRACE(std::string(o.name) + ", source " + std::to_string(i));
      CDW_KoltFxExtrudeMaker maker;
      std::vector<CDW_KoltObject*> pieces;
      ASSERT_TRUE(maker.ExtrudeObject(sources[i].get(), options, pieces));
      // The reference path yields a single page object, so the extrusion has to yield a single
      // piece for the two to be comparable.
      ASSERT_EQ(pieces.size(), 1u);
      std::unique_ptr<CDW_KoltObject> piece(pieces.front());
      std::unique_ptr<CDW_KoltObject> reference(ExtrudeThroughSvgText(sources[i].get(), options));
      ASSERT_NE(reference, nullptr);
      // The object trees themselves are compared here, not their regions, so an equal area built
      // from different objects is not enough.
      EXPECT_TRUE(tracetest::SameObjectTree(reference.get(), piece.get()));
    }
  }
}

}  // namespace
