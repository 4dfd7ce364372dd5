// Shapes and GEOS references for the Clipper layer and boolean utility tests: the operands are
// flattened as the Clipper layer flattens them, their even-odd regions built by GEOS (noded
// linework, polygonized, faces kept by parity) and the areas compared with the results'.
#pragma once

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/CDW_Point.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace cliptest {

using Ring = std::vector<CDW_PointD>;

inline CDW_KoltObjectShape* Rect(double l, double t, double r, double b) {
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {l, t, r, b};
  shape->GetPathList()->AddRect(rect);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

inline CDW_KoltObjectShape* Circle(double cx, double cy, double radius) {
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {cx - radius, cy - radius, cx + radius, cy + radius};
  shape->GetPathList()->AddCircle(rect);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

inline CDW_KoltPath* Polyline(const Ring& points, bool closed) {
  auto* contour = new CDW_KoltPath;
  for (const CDW_PointD& p : points) {
    if (contour->nodes.empty()) {
      contour->MoveTo(p.x, p.y);
    } else {
      contour->LineTo(p.x, p.y);
    }
  }
  if (closed) contour->Close();
  contour->RecomputeBounds();
  return contour;
}

inline CDW_KoltObjectShape* PolygonShape(const std::vector<Ring>& rings, bool closed = true) {
  auto* shape = new CDW_KoltObjectShape;
  for (const Ring& ring : rings) shape->GetPathList()->AppendPath(Polyline(ring, closed));
  shape->GetPathList()->UpdateBounds();
  return shape;
}

// A seeded polygon of n points around (cx, cy): radii vary, and with cross set the angles jump
// about, so that the outline crosses itself.
inline Ring RandomRing(std::mt19937& random, double cx, double cy, double radius, int n, bool cross) {
  std::uniform_real_distribution<double> r(0.3 * radius, radius), jump(0, 2 * M_PI);
  Ring ring;
  for (int i = 0; i < n; ++i) {
    const double angle = cross && i % 3 == 0 ? jump(random) : 2 * M_PI * i / n;
    const double d = r(random);
    ring.push_back({cx + d * std::cos(angle), cy + d * std::sin(angle)});
  }
  return ring;
}

// Flattened closed contours of an object (its effective path list), as the Clipper layer sees them.
inline std::vector<Ring> ClosedRingsOf(const CDW_KoltObject& object) {
  std::vector<Ring> rings;
  for (const CDW_KoltPath* contour : object.GetEffectivePathList(0xFFFF)->paths) {
    if (contour->closed == 0) continue;
    Ring ring;
    contour->FlattenToList(0.4, 1, false, ring);
    if (ring.size() >= 3) rings.push_back(ring);
  }
  return rings;
}

// The nodes of a contour, handles included, in order.
inline Ring NodePointsOf(const CDW_KoltPath& contour) {
  Ring points;
  for (const CDW_KoltPathNode* node : contour.nodes) points.push_back(PointOf(node));
  return points;
}

// The drawn polyline of a contour, each cubic sampled in steps (the node-dropping flattening of
// the contours is too coarse for comparing short arcs).
inline Ring SampledContour(const CDW_KoltPath& contour, int steps) {
  Ring line;
  const std::vector<CDW_KoltPathNode*>& nodes = contour.nodes;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i]->IsHandle()) continue;
    if (line.empty() || i < 2 || !nodes[i - 1]->IsHandle()) {
      line.push_back(PointOf(nodes[i]));
      continue;
    }
    const CDW_PointD p0 = line.back(), p1 = PointOf(nodes[i - 2]), p2 = PointOf(nodes[i - 1]),
                     p3 = PointOf(nodes[i]);
    for (int k = 1; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps, u = 1 - t;
      line.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
    }
  }
  return line;
}

inline double OpenLength(const CDW_KoltObject& object) {
  double length = 0;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
    if (contour->closed != 0) continue;
    Ring line;
    for (const CDW_KoltPathNode* node : contour->nodes) line.push_back({node->x, node->y});
    for (std::size_t i = 1; i < line.size(); ++i)
      length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  }
  return length;
}

inline bool RingHolds(const Ring& ring, double x, double y) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const CDW_PointD& a = ring[i];
    const CDW_PointD& b = ring[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// GEOS with its own context for one test.
class Geos {
 public:
  Geos() : h_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(h_); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;

  GEOSContextHandle_t Handle() const { return h_; }

  GEOSGeometry* Line(const Ring& points, bool close) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(points.size() + (close ? 1 : 0)), 2);
    for (std::size_t i = 0; i <= points.size(); ++i) {
      if (i == points.size() && !close) break;
      const CDW_PointD& p = points[i % points.size()];
      GEOSCoordSeq_setX_r(h_, seq, static_cast<unsigned>(i), p.x);
      GEOSCoordSeq_setY_r(h_, seq, static_cast<unsigned>(i), p.y);
    }
    return GEOSGeom_createLineString_r(h_, seq);
  }

  // The even-odd region of the rings (self-crossing ones included).
  GEOSGeometry* EvenOdd(const std::vector<Ring>& rings) const {
    std::vector<GEOSGeometry*> lines;
    for (const Ring& ring : rings)
      if (ring.size() >= 3) lines.push_back(Line(ring, true));
    if (lines.empty()) return GEOSGeom_createEmptyPolygon_r(h_);
    GEOSGeometry* all = GEOSGeom_createCollection_r(h_, GEOS_MULTILINESTRING, lines.data(),
                                                    static_cast<unsigned>(lines.size()));
    GEOSGeometry* noded = GEOSUnaryUnion_r(h_, all);
    GEOSGeom_destroy_r(h_, all);
    const GEOSGeometry* input[] = {noded};
    GEOSGeometry* faces = GEOSPolygonize_r(h_, input, 1);
    GEOSGeom_destroy_r(h_, noded);
    std::vector<GEOSGeometry*> kept;
    const int count = GEOSGetNumGeometries_r(h_, faces);
    for (int i = 0; i < count; ++i) {
      const GEOSGeometry* face = GEOSGetGeometryN_r(h_, faces, i);
      GEOSGeometry* point = GEOSPointOnSurface_r(h_, face);
      double x = 0, y = 0;
      GEOSGeomGetX_r(h_, point, &x);
      GEOSGeomGetY_r(h_, point, &y);
      GEOSGeom_destroy_r(h_, point);
      int parity = 0;
      for (const Ring& ring : rings) parity ^= RingHolds(ring, x, y) ? 1 : 0;
      if (parity != 0) kept.push_back(GEOSGeom_clone_r(h_, face));
    }
    GEOSGeom_destroy_r(h_, faces);
    if (kept.empty()) return GEOSGeom_createEmptyPolygon_r(h_);
    GEOSGeometry* collection =
        GEOSGeom_createCollection_r(h_, GEOS_GEOMETRYCOLLECTION, kept.data(), static_cast<unsigned>(kept.size()));
    GEOSGeometry* region = GEOSUnaryUnion_r(h_, collection);
    GEOSGeom_destroy_r(h_, collection);
    return region;
  }

  double Area(const GEOSGeometry* g) const {
    double area = 0;
    GEOSArea_r(h_, g, &area);
    return area;
  }

  double Length(const GEOSGeometry* g) const {
    double length = 0;
    GEOSLength_r(h_, g, &length);
    return length;
  }

  // Area of op(a, b) for a boolean code of the Clipper layer (0 to 4).
  double BooleanArea(const std::vector<Ring>& a, const std::vector<Ring>& b, int code) const {
    GEOSGeometry* ga = EvenOdd(a);
    GEOSGeometry* gb = EvenOdd(b);
    GEOSGeometry* r = nullptr;
    switch (code) {
      case 0: r = GEOSUnion_r(h_, ga, gb); break;
      case 1: r = GEOSIntersection_r(h_, ga, gb); break;
      case 2: r = GEOSDifference_r(h_, gb, ga); break;
      case 3: r = GEOSDifference_r(h_, ga, gb); break;
      default: r = GEOSSymDifference_r(h_, ga, gb); break;
    }
    const double area = Area(r);
    GEOSGeom_destroy_r(h_, ga);
    GEOSGeom_destroy_r(h_, gb);
    GEOSGeom_destroy_r(h_, r);
    return area;
  }

  double RegionArea(const std::vector<Ring>& rings) const {
    GEOSGeometry* g = EvenOdd(rings);
    const double area = Area(g);
    GEOSGeom_destroy_r(h_, g);
    return area;
  }

  // The area of the union of every object's even-odd region.
  double UnionArea(const std::vector<std::vector<Ring>>& objects) const {
    std::vector<GEOSGeometry*> parts;
    for (const auto& rings : objects) parts.push_back(EvenOdd(rings));
    GEOSGeometry* collection =
        GEOSGeom_createCollection_r(h_, GEOS_GEOMETRYCOLLECTION, parts.data(), static_cast<unsigned>(parts.size()));
    GEOSGeometry* all = GEOSUnaryUnion_r(h_, collection);
    const double area = Area(all);
    GEOSGeom_destroy_r(h_, collection);
    GEOSGeom_destroy_r(h_, all);
    return area;
  }

 private:
  GEOSContextHandle_t h_;
};

// A result shape's closed contours. Results are straight lines, taken node by node (flattening
// would drop close points).
inline std::vector<Ring> RingsOfResult(const CDW_KoltObject& shape) {
  std::vector<Ring> rings;
  for (const CDW_KoltPath* contour : shape.GetPathList()->paths) {
    if (contour->closed == 0) continue;
    Ring ring;
    for (const CDW_KoltPathNode* node : contour->nodes) ring.push_back({node->x, node->y});
    if (ring.size() >= 3) rings.push_back(ring);
  }
  return rings;
}

// The area of a result shape's closed contours (even-odd), through GEOS.
inline double ResultArea(const Geos& geos, const CDW_KoltObject& shape) {
  return geos.RegionArea(RingsOfResult(shape));
}

// Areas agree when they differ by less than the Clipper grid's rounding along the outlines
// allows, or a small fraction of the reference.
inline void ExpectAreaNear(double reference, double actual, const char* what) {
  EXPECT_NEAR(reference, actual, 1e-3 * reference + 2.0) << what;
}

}  // namespace cliptest
