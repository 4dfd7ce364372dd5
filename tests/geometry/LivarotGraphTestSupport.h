// Shared helpers of the polygon engine's tests: contour tables into graphs, and GEOS as the
// independent reference. GEOS nodes the linework and polygonizes it; each face is kept or not by
// its winding number, counted here by ray crossing on the original contours.
#pragma once

#include <geos_c.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "geometry/livarot/LivarotGraph.h"

struct LivarotTestPoint {
  double x, y;
};
using LivarotTestRing = std::vector<LivarotTestPoint>;
using LivarotTestRings = std::vector<LivarotTestRing>;

struct LivarotTestSegment {
  double x1, y1, x2, y2;
};

inline void LivarotTestAddRings(LivarotGraph& g, const LivarotTestRings& rings) {
  for (const LivarotTestRing& ring : rings) {
    if (ring.size() < 2) continue;
    const int32_t first = g.PointCount();
    for (const LivarotTestPoint& p : ring) g.AppendPoint(p.x, p.y);
    const int32_t n = static_cast<int32_t>(ring.size());
    for (int32_t i = 0; i < n; ++i) g.AppendEdge(first + i, first + (i + 1) % n);
  }
}

inline std::vector<LivarotTestSegment> LivarotTestSegments(const LivarotTestRings& rings) {
  std::vector<LivarotTestSegment> out;
  for (const LivarotTestRing& ring : rings)
    for (size_t i = 0; i < ring.size(); ++i) {
      const LivarotTestPoint& a = ring[i];
      const LivarotTestPoint& b = ring[(i + 1) % ring.size()];
      out.push_back({a.x, a.y, b.x, b.y});
    }
  return out;
}

inline std::vector<LivarotTestSegment> LivarotTestSegments(const LivarotGraph& g) {
  std::vector<LivarotTestSegment> out;
  for (int32_t e = 0; e < g.EdgeCount(); ++e) {
    const LivarotGraphEdge& r = g.Edge(e);
    out.push_back({g.Point(r.start).x, g.Point(r.start).y, g.Point(r.end).x, g.Point(r.end).y});
  }
  return out;
}

// Counter-clockwise (x right, y up) winding number of the point.
inline int LivarotTestWinding(const std::vector<LivarotTestSegment>& segs, double x, double y) {
  int w = 0;
  for (const LivarotTestSegment& s : segs) {
    if (s.y1 <= y) {
      if (s.y2 > y && (s.x2 - s.x1) * (y - s.y1) - (x - s.x1) * (s.y2 - s.y1) > 0) ++w;
    } else if (s.y2 <= y && (s.x2 - s.x1) * (y - s.y1) - (x - s.x1) * (s.y2 - s.y1) < 0) {
      --w;
    }
  }
  return w;
}

// The engine's winding counts the other way round: the region on an edge's right is one higher.
inline bool LivarotTestFilled(int rule, bool invert, int standardWinding) {
  const int w = -standardWinding;
  switch (rule) {
    case LivarotGraph::kFillEvenOdd: return (w & 1) != 0;
    case LivarotGraph::kFillNonZero: return w != 0;
    default: return invert ? w < 0 : w >= 1;
  }
}

class LivarotGeos {
 public:
  LivarotGeos() : h_(GEOS_init_r()) {}
  ~LivarotGeos() {
    for (GEOSGeometry* g : owned_) GEOSGeom_destroy_r(h_, g);
    GEOS_finish_r(h_);
  }
  LivarotGeos(const LivarotGeos&) = delete;
  LivarotGeos& operator=(const LivarotGeos&) = delete;

  GEOSContextHandle_t handle() const { return h_; }

  // Union of the faces of the noded segments whose winding (on windingSegs) keep accepts.
  // facesOk, when given, becomes false if any face's winding is refused by check.
  GEOSGeometry* Region(const std::vector<LivarotTestSegment>& linework,
                       const std::vector<LivarotTestSegment>& windingSegs,
                       const std::function<bool(int)>& keep,
                       const std::function<bool(int)>& check = nullptr, bool* facesOk = nullptr) {
    if (facesOk) *facesOk = true;
    std::vector<GEOSGeometry*> lines;
    for (const LivarotTestSegment& s : linework) {
      if (s.x1 == s.x2 && s.y1 == s.y2) continue;
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, 2, 2);
      GEOSCoordSeq_setXY_r(h_, seq, 0, s.x1, s.y1);
      GEOSCoordSeq_setXY_r(h_, seq, 1, s.x2, s.y2);
      lines.push_back(GEOSGeom_createLineString_r(h_, seq));
    }
    if (lines.empty()) return Keep(GEOSGeom_createEmptyPolygon_r(h_));
    GEOSGeometry* multi = GEOSGeom_createCollection_r(h_, GEOS_MULTILINESTRING, lines.data(),
                                                      static_cast<unsigned>(lines.size()));
    GEOSGeometry* noded = GEOSUnaryUnion_r(h_, multi);
    GEOSGeom_destroy_r(h_, multi);
    const GEOSGeometry* input[1] = {noded};
    GEOSGeometry* faces = GEOSPolygonize_r(h_, input, 1);
    GEOSGeom_destroy_r(h_, noded);
    std::vector<GEOSGeometry*> kept;
    const int n = GEOSGetNumGeometries_r(h_, faces);
    for (int i = 0; i < n; ++i) {
      const GEOSGeometry* face = GEOSGetGeometryN_r(h_, faces, i);
      GEOSGeometry* inside = GEOSPointOnSurface_r(h_, face);
      double x = 0, y = 0;
      GEOSGeomGetX_r(h_, inside, &x);
      GEOSGeomGetY_r(h_, inside, &y);
      GEOSGeom_destroy_r(h_, inside);
      const int w = LivarotTestWinding(windingSegs, x, y);
      if (check && facesOk && !check(w)) *facesOk = false;
      if (keep(w)) kept.push_back(GEOSGeom_clone_r(h_, face));
    }
    GEOSGeom_destroy_r(h_, faces);
    if (kept.empty()) return Keep(GEOSGeom_createEmptyPolygon_r(h_));
    GEOSGeometry* all = GEOSGeom_createCollection_r(h_, GEOS_GEOMETRYCOLLECTION, kept.data(),
                                                    static_cast<unsigned>(kept.size()));
    GEOSGeometry* u = GEOSUnaryUnion_r(h_, all);
    GEOSGeom_destroy_r(h_, all);
    return Keep(u);
  }

  // Reference region of raw contours under a fill rule.
  GEOSGeometry* Reference(const LivarotTestRings& rings, int rule, bool invert) {
    const auto segs = LivarotTestSegments(rings);
    return Region(segs, segs, [&](int w) { return LivarotTestFilled(rule, invert, w); });
  }

  // Region of a clean graph: filled on every edge's right, so inside has winding -1 and outside
  // 0; ok becomes false for any other face.
  GEOSGeometry* Result(const LivarotGraph& g, bool* ok) {
    const auto segs = LivarotTestSegments(g);
    return Region(segs, segs, [](int w) { return w == -1; },
                  [](int w) { return w == 0 || w == -1; }, ok);
  }

  GEOSGeometry* Op(GEOSGeometry* a, GEOSGeometry* b, int operation) {
    switch (operation) {
      case LivarotGraph::kIntersection: return Keep(GEOSIntersection_r(h_, a, b));
      case LivarotGraph::kDifference: return Keep(GEOSDifference_r(h_, a, b));
      case LivarotGraph::kSymmetricDifference: return Keep(GEOSSymDifference_r(h_, a, b));
      default: return Keep(GEOSUnion_r(h_, a, b));
    }
  }

  double Area(const GEOSGeometry* g) {
    double a = 0;
    GEOSArea_r(h_, g, &a);
    return a;
  }

  double SymDiffArea(GEOSGeometry* a, GEOSGeometry* b) {
    GEOSGeometry* d = GEOSSymDifference_r(h_, a, b);
    const double area = d ? Area(d) : -1;
    if (d) GEOSGeom_destroy_r(h_, d);
    return area;
  }

  double Length(const GEOSGeometry* g) {
    double l = 0;
    GEOSLength_r(h_, g, &l);
    return l;
  }

 private:
  GEOSGeometry* Keep(GEOSGeometry* g) {
    if (g) owned_.push_back(g);
    return g;
  }
  GEOSContextHandle_t h_;
  std::vector<GEOSGeometry*> owned_;
};

// Tolerance of an area comparison: the engine snaps to 1/32, so a band of that width along the
// boundary may differ, plus a small fraction of the area.
inline double LivarotTestAreaTolerance(double area, double perimeter) {
  return 0.002 * area + perimeter / 32.0 + 1e-6;
}

inline LivarotTestRing LivarotTestRect(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline LivarotTestRing LivarotTestCircle(double cx, double cy, double r, int n, bool reverse = false) {
  LivarotTestRing ring;
  for (int i = 0; i < n; ++i) {
    const double a = (reverse ? -1 : 1) * 2 * M_PI * i / n;
    ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return ring;
}

// A random polygon: points on a grid (so that touching and shared edges occur), self-crossing.
inline LivarotTestRing LivarotTestRandomRing(std::mt19937& rng, int n, double size, bool grid) {
  std::uniform_real_distribution<double> u(0, size);
  std::uniform_int_distribution<int> gi(0, 8);
  LivarotTestRing ring;
  for (int i = 0; i < n; ++i) {
    if (grid) ring.push_back({gi(rng) * size / 8, gi(rng) * size / 8});
    else ring.push_back({u(rng), u(rng)});
  }
  return ring;
}
