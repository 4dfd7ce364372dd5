// What the output set's crop step keeps of outlines that reach past the output area, against GEOS:
// the kept pieces must be exactly the outline's boundary inside the area (its length equal to the
// length of GEOS's intersection of the boundary with the area's rectangle), for concave outlines
// whose inside parts fall apart, outlines with holes, corners, and a welded cluster whose united
// outline crosses an edge.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <cmath>
#include <vector>

#include "devices/drivers/TDW_KoltOutputSet.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/OutputPreparation.h"

namespace {

struct CropGeosPoint {
  double x, y;  // inches
};
using CropGeosRing = std::vector<CropGeosPoint>;

// Lengths of outline boundaries inside a rectangle, from GEOS.
class CropGeosReference {
 public:
  CropGeosReference() : h_(GEOS_init_r()) {}
  ~CropGeosReference() { GEOS_finish_r(h_); }
  CropGeosReference(const CropGeosReference&) = delete;
  CropGeosReference& operator=(const CropGeosReference&) = delete;

  // The boundary of the region the rings enclose (union of the shapes, each given as its outer
  // ring and holes), clipped to the rectangle: its length.
  double BoundaryLengthInside(const std::vector<std::vector<CropGeosRing>>& shapes, double left, double top,
                              double right, double bottom) const {
    GEOSGeometry* region = nullptr;
    for (const std::vector<CropGeosRing>& shape : shapes) {
      std::vector<GEOSGeometry*> holes;
      for (std::size_t i = 1; i < shape.size(); ++i) holes.push_back(Ring(shape[i]));
      GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h_, Ring(shape[0]), holes.data(),
                                                       static_cast<unsigned>(holes.size()));
      if (region == nullptr) {
        region = polygon;
        continue;
      }
      GEOSGeometry* both = GEOSUnion_r(h_, region, polygon);
      GEOSGeom_destroy_r(h_, region);
      GEOSGeom_destroy_r(h_, polygon);
      region = both;
    }
    GEOSGeometry* boundary = GEOSBoundary_r(h_, region);
    GEOSGeometry* box = GEOSGeom_createPolygon_r(
        h_, Ring({{left, top}, {right, top}, {right, bottom}, {left, bottom}}), nullptr, 0);
    GEOSGeometry* inside = GEOSIntersection_r(h_, boundary, box);
    double length = 0;
    GEOSLength_r(h_, inside, &length);
    for (GEOSGeometry* g : {region, boundary, box, inside}) GEOSGeom_destroy_r(h_, g);
    return length;
  }

 private:
  GEOSGeometry* Ring(const CropGeosRing& points) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(points.size() + 1), 2);
    for (std::size_t i = 0; i <= points.size(); ++i) {
      const CropGeosPoint& p = points[i % points.size()];
      GEOSCoordSeq_setXY_r(h_, seq, static_cast<unsigned>(i), p.x, p.y);
    }
    return GEOSGeom_createLinearRing_r(h_, seq);
  }

  GEOSContextHandle_t h_;
};

CropGeosRing CropGeosSquare(double left, double top, double right, double bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// A star of the given points round (x, y), radii r and r / 2.4: concave, so that the area's edge
// cuts it into several separate pieces.
CropGeosRing CropGeosStar(double x, double y, double r, int points) {
  CropGeosRing ring;
  for (int i = 0; i < 2 * points; ++i) {
    const double angle = 3.14159265358979323846 * i / points + 0.1;
    const double radius = i % 2 == 0 ? r : r / 2.4;
    ring.push_back({x + radius * std::cos(angle), y + radius * std::sin(angle)});
  }
  return ring;
}

class OutputSetCropGeos : public ::testing::Test {
 protected:
  TDW_KoltDocument document;
  TDW_KoltPage page{&document};
  TDW_ObjectServices saved;

  void SetUp() override {
    saved = ObjectServices();
    RegisterOutputPreparationServices();
  }
  void TearDown() override { ObjectServices() = saved; }

  // One shape object of the rings (outer first, holes after), weld-marked or not.
  CDW_KoltObject* Add(const std::vector<CropGeosRing>& rings, bool weld) {
    auto* object = new CDW_KoltObjectShape();
    for (const CropGeosRing& ring : rings) {
      auto* contour = new CDW_KoltPath();
      contour->MoveTo(ring[0].x * 96, ring[0].y * 96);
      for (std::size_t i = 1; i < ring.size(); ++i) contour->LineTo(ring[i].x * 96, ring[i].y * 96);
      contour->LineTo(ring[0].x * 96, ring[0].y * 96);
      contour->closed = 1;
      object->GetPathList()->AppendPath(contour);
    }
    object->UpdateBoundsFromPaths();
    object->SetWeld(weld);
    page.GetRoot()->AddChild(object);
    return object;
  }
  void Clear() {
    while (!page.GetRoot()->GetChildren().empty())
      page.GetRoot()->RemoveChild(page.GetRoot()->GetChildren().back(), true, nullptr);
  }
};

TEST_F(OutputSetCropGeos, TheKeptPiecesAreTheOutlineInsideTheAreaAsGeosClipsIt) {
  // The area: 0..10 inches across, 0..8 down.
  const double left = 0, top = 0, right = 10, bottom = 8;
  struct Case {
    const char* name;
    std::vector<std::vector<CropGeosRing>> objects;  // each object: outer ring, then holes
    bool weld;                                       // every object weld-marked
  } cases[] = {
      {"a triangle over the top-left corner", {{{{-1, 2}, {2, -1}, {3, 3}}}}, false},
      {"a U whose arms cross the bottom edge", {{{{2, 6}, {6, 6}, {6, 9}, {5, 9}, {5, 7}, {3, 7}, {3, 9}, {2, 9}}}},
       false},
      {"a star cut by the right edge into several pieces", {{CropGeosStar(9.8, 4, 1.5, 7)}}, false},
      {"a ring whose outer outline crosses the left edge, hole inside", {{CropGeosSquare(-1, 2, 3, 6),
                                                                           CropGeosSquare(0.5, 3, 2, 5)}},
       false},
      {"a ring whose hole crosses the edge too", {{CropGeosSquare(-2, 2, 3, 6), CropGeosSquare(-1, 3, 1, 5)}},
       false},
      {"reaching past two opposite edges", {{{{-1, 3.5}, {11, 3}, {11, 4.5}, {-1, 5}}}}, false},
      {"a welded cluster crossing the bottom-right corner",
       {{CropGeosSquare(8, 6, 11, 7)}, {{{9.5, 5}, {10.5, 6.5}, {9.5, 9}, {8.5, 6.5}}}},
       true},
  };
  CropGeosReference geos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& rings : c.objects) Add(rings, c.weld);
    TDW_KoltOutputSet set;
    set.AddCuttableObjects(&page);
    TDW_KoltOutputArea area;
    area.left = left, area.top = top, area.right = right, area.bottom = bottom;
    ASSERT_TRUE(set.Build(area));
    // One crop result stands for the case's outline (the cluster's united outline when welded).
    ASSERT_EQ(set.GetOutput().size(), 1u);
    ASSERT_EQ(set.GetCropResults().size(), 1u);
    const CDW_KoltObject* part = set.GetOutput()[0];
    EXPECT_EQ(part, set.GetCropResults()[0]);
    double length = 0;
    for (const CDW_KoltPath* piece : part->GetPathList()->paths) {
      for (std::size_t i = 0; i < piece->nodes.size(); ++i) {
        const double x = piece->nodes[i]->x / 96, y = piece->nodes[i]->y / 96;
        EXPECT_GE(x, left - 1e-9);
        EXPECT_LE(x, right + 1e-9);
        EXPECT_GE(y, top - 1e-9);
        EXPECT_LE(y, bottom + 1e-9);
        if (i > 0)
          length += std::hypot(x - piece->nodes[i - 1]->x / 96, y - piece->nodes[i - 1]->y / 96);
      }
    }
    const double want = geos.BoundaryLengthInside(c.objects, left, top, right, bottom);
    ASSERT_GT(want, 0);
    EXPECT_NEAR(length, want, want * 1e-6);
    Clear();
  }
}

}  // namespace
