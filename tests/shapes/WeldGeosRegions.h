// GEOS regions of the weld's tests: the union of simple polygons as the reference, and the region
// of a union's result rings, with the comparison the weld must pass.
#pragma once

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/shapes/ClipperTestGeometry.h"

namespace cliptest {

// GEOS geometry owned for one test, with the area checks of the union.
class GeosRegions {
 public:
  GeosRegions() : h_(geos_.Handle()) {}
  ~GeosRegions() {
    for (GEOSGeometry* g : owned_) GEOSGeom_destroy_r(h_, g);
  }

  GEOSGeometry* Polygon(const Ring& ring) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(ring.size() + 1), 2);
    for (std::size_t i = 0; i <= ring.size(); ++i) {
      const CDW_PointD& p = ring[i % ring.size()];
      GEOSCoordSeq_setXY_r(h_, seq, static_cast<unsigned>(i), p.x, p.y);
    }
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(h_, seq);
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h_, shell, nullptr, 0);
    if (GEOSisValid_r(h_, polygon) == 1) return polygon;
    // A ring that touches itself at a vertex, as Clipper may leave it.
    GEOSGeometry* valid = GEOSMakeValid_r(h_, polygon);
    GEOSGeom_destroy_r(h_, polygon);
    return valid;
  }

  // The union of simple polygons, one per ring.
  GEOSGeometry* UnionOf(const std::vector<Ring>& rings) {
    std::vector<GEOSGeometry*> parts;
    for (const Ring& ring : rings)
      if (ring.size() >= 3) parts.push_back(Polygon(ring));
    if (parts.empty()) return Keep(GEOSGeom_createEmptyPolygon_r(h_));
    GEOSGeometry* collection =
        GEOSGeom_createCollection_r(h_, GEOS_GEOMETRYCOLLECTION, parts.data(), static_cast<unsigned>(parts.size()));
    GEOSGeometry* all = GEOSUnaryUnion_r(h_, collection);
    GEOSGeom_destroy_r(h_, collection);
    return Keep(all);
  }

  // The region of a union's result: its rings never cross, outer rings turn one way and holes
  // the other, and no hole of a union of equal circles can hold an island.
  GEOSGeometry* ResultRegion(const std::vector<Ring>& rings) {
    double largest = 0;
    std::vector<double> areas;
    for (const Ring& ring : rings) {
      double twice = 0;
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const CDW_PointD& a = ring[i];
        const CDW_PointD& b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
      }
      areas.push_back(twice / 2);
      if (std::fabs(twice) > std::fabs(largest)) largest = twice;
    }
    std::vector<Ring> outers, holes;
    for (std::size_t i = 0; i < rings.size(); ++i)
      ((areas[i] > 0) == (largest > 0) ? outers : holes).push_back(rings[i]);
    return Keep(GEOSDifference_r(h_, UnionOf(outers), UnionOf(holes)));
  }

  GEOSGeometry* Keep(GEOSGeometry* g) {
    owned_.push_back(g);
    return g;
  }

  double Area(const GEOSGeometry* g) const { return geos_.Area(g); }

  double SymmetricDifferenceArea(const GEOSGeometry* a, const GEOSGeometry* b) {
    return Area(Keep(GEOSSymDifference_r(h_, a, b)));
  }

  GEOSContextHandle_t Handle() const { return h_; }

 private:
  cliptest::Geos geos_;
  GEOSContextHandle_t h_;
  std::vector<GEOSGeometry*> owned_;
};

// The result's area within 0.1 % of the reference's, and their symmetric difference below 0.05 %.
inline void ExpectSameRegion(GeosRegions& geos, const GEOSGeometry* reference, const GEOSGeometry* result,
                      const std::string& what) {
  const double area = geos.Area(reference);
  ASSERT_GT(area, 0) << what;
  EXPECT_NEAR(geos.Area(result), area, 0.001 * area) << what;
  EXPECT_LT(geos.SymmetricDifferenceArea(reference, result), 0.0005 * area) << what;
}

}  // namespace cliptest
