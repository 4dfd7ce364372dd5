// The even-odd region of generated rings on a coarse grid (many edges starting at one height,
// nested, touching, crossing and folding rings) against a pairwise check of whether the rings
// keep apart: rings that do are taken as they stand, turned by their nesting; all others are
// simplified.
#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <random>
#include <vector>

#include "shapes/ClipperOperationsSupport.h"

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Whether segment ab meets segment cd anywhere, ends included.
bool Meet(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
  const auto orient = [](const IntPoint& p, const IntPoint& q, const IntPoint& r) {
    const ClipperLib::cInt v = (q.X - p.X) * (r.Y - p.Y) - (q.Y - p.Y) * (r.X - p.X);
    return (v > 0) - (v < 0);
  };
  const auto on = [](const IntPoint& p, const IntPoint& q, const IntPoint& r) {
    return std::min(p.X, q.X) <= r.X && r.X <= std::max(p.X, q.X) && std::min(p.Y, q.Y) <= r.Y &&
           r.Y <= std::max(p.Y, q.Y);
  };
  const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  return (o1 == 0 && on(a, b, c)) || (o2 == 0 && on(a, b, d)) || (o3 == 0 && on(c, d, a)) ||
         (o4 == 0 && on(c, d, b));
}

// Every ring simple and no two rings meet, checked pair by pair: consecutive edges only share
// their common end without folding back over each other; all other edges never meet.
bool KeepApart(const Paths& rings) {
  struct Edge {
    std::size_t ring, index;
    IntPoint a, b;
  };
  std::vector<Edge> edges;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const std::size_t n = rings[r].size();
    if (n < 3) return false;
    for (std::size_t i = 0; i < n; ++i) {
      const IntPoint& a = rings[r][i];
      const IntPoint& b = rings[r][(i + 1) % n];
      if (a == b) return false;
      edges.push_back({r, i, a, b});
    }
  }
  for (std::size_t x = 0; x < edges.size(); ++x)
    for (std::size_t y = x + 1; y < edges.size(); ++y) {
      const Edge& e = edges[x];
      const Edge& f = edges[y];
      const std::size_t n = rings[e.ring].size();
      if (e.ring == f.ring && (f.index == (e.index + 1) % n || e.index == (f.index + 1) % n)) {
        const bool eFirst = f.index == (e.index + 1) % n;
        const IntPoint& shared = eFirst ? e.b : e.a;
        const IntPoint& p = eFirst ? e.a : e.b;
        const IntPoint& q = eFirst ? f.b : f.a;
        const ClipperLib::cInt ux = p.X - shared.X, uy = p.Y - shared.Y, vx = q.X - shared.X, vy = q.Y - shared.Y;
        if (ux * vy - uy * vx == 0 && ux * vx + uy * vy > 0) return false;
        continue;
      }
      if (Meet(e.a, e.b, f.a, f.b)) return false;
    }
  return true;
}

TEST(ClipperEvenOddRegion, RingsKeptAsTheyStandExactlyWhenTheyKeepApart) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> cell(0, 6), size(1, 3), count(1, 7), kind(0, 3);
  int apartSets = 0, meetingSets = 0;
  for (int round = 0; round < 3000; ++round) {
    Paths in;
    const int rings = count(random);
    for (int r = 0; r < rings; ++r) {
      // Corners on a grid of 10: rings start at few heights, and meet, nest or cross often.
      const ClipperLib::cInt x = 10 * cell(random), y = 10 * cell(random), s = 10 * size(random);
      Path ring;
      switch (kind(random)) {
        case 0: ring = {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}; break;
        case 1: ring = {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}}; break;
        case 2: ring = {{x, y}, {x + s, y}, {x, y + s}}; break;
        default: ring = {{x, y}, {x + s, y + s}, {x + s, y}, {x, y + s}}; break;  // a figure of eight
      }
      in.push_back(ring);
    }
    Paths expected;
    if (KeepApart(in)) {
      ++apartSets;
      for (std::size_t i = 0; i < in.size(); ++i) {
        int depth = 0;
        for (std::size_t j = 0; j < in.size(); ++j)
          if (j != i && ClipperLib::PointInPolygon(in[i].front(), in[j]) == 1) ++depth;
        Path ring = in[i];
        if (ClipperLib::Orientation(ring) != (depth % 2 == 0)) std::reverse(ring.begin(), ring.end());
        expected.push_back(ring);
      }
    } else {
      ++meetingSets;
      ASSERT_TRUE(kolt_clipper::SimplifyEvenOdd(in, expected));
    }
    Paths out;
    ASSERT_TRUE(kolt_clipper::EvenOddRegion(in, out));
    ASSERT_EQ(out, expected) << "round " << round;
  }
  EXPECT_GT(apartSets, 300);
  EXPECT_GT(meetingSets, 300);
}

}  // namespace
