// Pierce points: the first node and every whole multiple of the spacing along each outline
// contour, each exactly on the outline (GEOS), on straight lines, squares, circles and shapes with
// holes; short contours give their first node only; refused spacings build nothing; clones keep
// the spacing.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/image/CDW_Image.h"
#include "designtools/CDW_KoltObjectPierce.h"
#include "document/ObjectDrawing.h"
#include "draw/CDW_DrawContext.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace piercetest {

using Points = std::vector<std::array<double, 2>>;

CDW_KoltObjectShape* Polyline(const std::vector<Points>& contours, bool closed) {
  auto* shape = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = shape->GetPathList();
  for (const Points& points : contours) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (i == 0) list->MoveTo(points[i][0] * 96, points[i][1] * 96, 0);
      else list->LineTo(points[i][0] * 96, points[i][1] * 96);
    }
    list->EndPath(closed ? CDW_KoltPathList::kEndClose : 0);
  }
  shape->UpdateBoundsFromPaths();
  return shape;
}

std::vector<std::array<double, 2>> Nodes(const CDW_KoltPath& contour) {
  std::vector<std::array<double, 2>> out;
  for (const CDW_KoltPathNode* node : contour.nodes) out.push_back({node->x / 96, node->y / 96});
  return out;
}

TEST(Pierce, StraightLinesAndSquaresGetPointsAtEveryMultipleOfTheSpacing) {
  struct Case {
    std::vector<Points> contours;
    bool closed;
    double spacing;
    std::vector<Points> expected;  // inches
  } cases[] = {
      {{{{0, 0}, {1, 0}}}, false, 0.25, {{{0, 0}, {0.25, 0}, {0.5, 0}, {0.75, 0}, {1, 0}}}},
      // Several points on one long segment, the rest after the last multiple dropped.
      {{{{0, 0}, {0, 1}}}, false, 0.3, {{{0, 0}, {0, 0.3}, {0, 0.6}, {0, 0.9}}}},
      // A closed square from its first node, points just after each corner included.
      {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
       true,
       0.3,
       {{{0, 0}, {0.3, 0}, {0.6, 0}, {0.9, 0}, {1, 0.2}, {1, 0.5}, {1, 0.8}, {0.9, 1}, {0.6, 1}, {0.3, 1}, {0, 1},
         {0, 0.7}, {0, 0.4}, {0, 0.1}}}},
      // A contour shorter than the spacing gives its first node; each contour starts afresh.
      {{{{0, 0}, {0.1, 0}}, {{2, 0}, {2, 0.5}}}, false, 0.2, {{{0, 0}}, {{2, 0}, {2, 0.2}, {2, 0.4}}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CDW_KoltObjectShape> shape(Polyline(c.contours, c.closed));
    TDW_PierceSettings settings;
    settings.size = c.spacing;
    std::unique_ptr<CDW_KoltObjectPierce> pierce(NewPierceObject(settings, shape.get()));
    ASSERT_TRUE(pierce);
    EXPECT_EQ(kKindPierce, pierce->GetKind());
    EXPECT_EQ(shape.get(), pierce->GetPiercedObject());
    const auto& paths = pierce->GetPathList()->paths;
    ASSERT_EQ(c.expected.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      EXPECT_FALSE(paths[i]->closed);
      EXPECT_EQ(1, paths[i]->pierce);
      const auto nodes = Nodes(*paths[i]);
      ASSERT_EQ(c.expected[i].size(), nodes.size()) << i;
      for (std::size_t k = 0; k < nodes.size(); ++k) {
        EXPECT_NEAR(c.expected[i][k][0], nodes[k][0], 1e-9) << i << " " << k;
        EXPECT_NEAR(c.expected[i][k][1], nodes[k][1], 1e-9) << i << " " << k;
      }
    }
  }
}

TEST(Pierce, PointsOnCurvedOutlinesWithHolesLieOnTheOutlineAtTheSpacing) {
  GEOSContextHandle_t h = GEOS_init_r();
  auto* shape = new CDW_KoltObjectShape;
  std::unique_ptr<CDW_KoltObjectShape> owner(shape);
  const double outer[4] = {0, 0, 3 * 96, 2 * 96};
  const double hole[4] = {96, 48, 2 * 96, 144};
  shape->GetPathList()->AddRect(outer);
  shape->GetPathList()->AddCircle(hole);
  shape->UpdateBoundsFromPaths();
  TDW_PierceSettings settings;
  settings.size = 0.125;
  std::unique_ptr<CDW_KoltObjectPierce> pierce(NewPierceObject(settings, shape));
  ASSERT_TRUE(pierce);
  // The reference outline: the shape flattened as the pierce flattens it.
  CDW_KoltPathList flat;
  flat.AppendCopiesOf(shape->GetPathList(), 0);
  flat.FlattenPaths(5.0, 1.0, false);
  ASSERT_EQ(flat.paths.size(), pierce->GetPathList()->paths.size());
  for (std::size_t c = 0; c < flat.paths.size(); ++c) {
    const CDW_KoltPath& ring = *flat.paths[c];
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, unsigned(ring.nodes.size()), 2);
    for (std::size_t i = 0; i < ring.nodes.size(); ++i) {
      GEOSCoordSeq_setX_r(h, seq, unsigned(i), ring.nodes[i]->x);
      GEOSCoordSeq_setY_r(h, seq, unsigned(i), ring.nodes[i]->y);
    }
    GEOSGeometry* line = GEOSGeom_createLineString_r(h, seq);
    double length = 0;
    GEOSLength_r(h, line, &length);
    const CDW_KoltPath& points = *pierce->GetPathList()->paths[c];
    EXPECT_EQ(int(std::floor(length / 12.0 + 1e-9)) + 1, points.NodeCount()) << c;
    for (int k = 0; k < points.NodeCount(); ++k) {
      GEOSCoordSequence* ps = GEOSCoordSeq_create_r(h, 1, 2);
      GEOSCoordSeq_setX_r(h, ps, 0, points.nodes[std::size_t(k)]->x);
      GEOSCoordSeq_setY_r(h, ps, 0, points.nodes[std::size_t(k)]->y);
      GEOSGeometry* point = GEOSGeom_createPoint_r(h, ps);
      double distance = 1;
      GEOSDistance_r(h, line, point, &distance);
      EXPECT_LT(distance, 1e-9) << c << " " << k;
      // How far along the outline GEOS finds the point: k spacings.
      // (A point at the very end of a closed ring projects onto its start.)
      const double along = GEOSProject_r(h, line, point);
      EXPECT_NEAR(k * 12.0, along == 0 && k > 0 ? length : along, 1e-6) << c << " " << k;
      GEOSGeom_destroy_r(h, point);
    }
    GEOSGeom_destroy_r(h, line);
  }
  GEOS_finish_r(h);
}

TEST(Pierce, RefusedSpacingsBuildNothingAndClonesKeepTheSpacing) {
  std::unique_ptr<CDW_KoltObjectShape> shape(Polyline({{{0, 0}, {1, 0}, {1, 1}}}, true));
  for (double spacing : {0.0, -0.5, 0.0005, double(NAN), double(INFINITY)}) {
    TDW_PierceSettings settings;
    settings.size = spacing;
    EXPECT_EQ(nullptr, NewPierceObject(settings, shape.get())) << spacing;
  }
  TDW_PierceSettings settings;
  EXPECT_EQ(nullptr, NewPierceObject(settings, nullptr));
  settings.size = 0.2;
  std::unique_ptr<CDW_KoltObjectPierce> pierce(NewPierceObject(settings, shape.get()));
  ASSERT_TRUE(pierce);
  std::unique_ptr<CDW_KoltObject> copy(pierce->Clone(kCloneGeometry, 0));
  auto* clone = dynamic_cast<CDW_KoltObjectPierce*>(copy.get());
  ASSERT_NE(nullptr, clone);
  EXPECT_EQ(0.2, clone->GetSettings().size);
  EXPECT_EQ(nullptr, clone->GetPiercedObject());
  EXPECT_EQ(pierce->GetPathList()->CountNodes(), clone->GetPathList()->CountNodes());
  // Uniform resize: the factor that departs more from 1.
  pierce->ResizeUniform(1.0, 2.0);
  double w = 0, h = 0;
  pierce->GetSize(w, h);
  EXPECT_NEAR(2.0, w, 1e-9);
  EXPECT_NEAR(2.0, h, 1e-9);
}

// Anything drawn on the white picture (the cut preview draws in red).
bool Inked(const CDW_DrawContext& context, int x, int y) {
  std::unique_ptr<CDW_Image> image(context.ToImage());
  const unsigned char* p = image->GetPixels() + static_cast<std::size_t>(y) * image->GetRowBytes() + x * 4;
  return p[0] < 128 || p[1] < 128 || p[2] < 128;
}

TEST(Pierce, PointsAreDrawnAsCrossesEightUnitsAcrossAndNothingBetween) {
  // A one-inch line from (10, 20) units with points every quarter inch: five crosses.
  auto* line = new CDW_KoltObjectShape;
  line->GetPathList()->MoveTo(10, 20, 0);
  line->GetPathList()->LineTo(106, 20);
  line->GetPathList()->EndPath(0);
  line->UpdateBoundsFromPaths();
  std::unique_ptr<CDW_KoltObjectShape> shape(line);
  TDW_PierceSettings settings;
  settings.size = 0.25;
  std::unique_ptr<CDW_KoltObjectPierce> pierce(NewPierceObject(settings, shape.get()));
  ASSERT_TRUE(pierce);
  pierce->SetStrokeColor(0x000000);
  pierce->SetStrokeWidth(1.0);
  struct Case {
    const char* name;
    std::uint32_t flags;
    bool drawn;
  } cases[] = {
      {"stroke", kDrawStroke, true},
      {"fill only: still marks, never a filled area", kDrawFill, true},
      {"cut preview", kDrawCutPreview, true},
      {"neither", kDrawChildren, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_DrawContext context;
    ASSERT_TRUE(context.Create(130, 40, CDW_DrawContext::kKindImage));
    context.FillAll(0xFFFFFF);
    DrawOutline(*pierce, context, c.flags, 0, 0);
    for (int k = 0; k < 5; ++k) {
      const int x = 10 + 24 * k;
      // On both arms of the cross, three pixel rows below its middle (pixel centres on the arms).
      EXPECT_EQ(c.drawn, Inked(context, x + 3, 20 + 3)) << k;
      EXPECT_EQ(c.drawn, Inked(context, x - 4, 20 + 3)) << k;
      // Beyond the arms' reach, and halfway to the next point: the line itself is not drawn.
      EXPECT_FALSE(Inked(context, x, 20 + 7)) << k;
      if (k < 4) {
        EXPECT_FALSE(Inked(context, x + 12, 20)) << k;
      }
    }
  }
}

}  // namespace piercetest
