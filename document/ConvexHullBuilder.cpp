/*
 * Sorts the points by x, then y, splits the inner ones by the line between the first and last, and
 * reduces each side with Chain to a strictly convex run. Build then joins the lower run and the
 * reversed upper run into one closed polygon.
 */
#include "document/ConvexHullBuilder.h"

#include <algorithm>

namespace {
using Point = ConvexHullBuilder::Point;

// Twice the signed area of p1, p2, p3 (64-bit: coordinates are pixel-sized integers).
long long Turn(const Point& p1, const Point& p2, const Point& p3) {
  return static_cast<long long>(p2.y - p3.y) * (p1.x - p3.x) - static_cast<long long>(p1.y - p3.y) * (p2.x - p3.x);
}

std::vector<Point> Chain(const Point& a, std::vector<Point> candidates, const Point& b, int direction) {
  candidates.push_back(b);
  std::vector<Point> chain{a};
  for (const Point& p : candidates) {
    chain.push_back(p);
    while (chain.size() >= 3) {
      const std::size_t n = chain.size();
      // A zero turn drops the middle point too: of (0,0), (1,0), (2,0) the ends stay. A direction
      // of -1 mirrors the test for the upper side.
      if (direction * Turn(chain[n - 3], chain[n - 2], chain[n - 1]) > 0) break;
      chain.erase(chain.begin() + static_cast<long>(n - 2));
    }
  }
  return chain;
}
}  // namespace

std::vector<Point> ConvexHullBuilder::Build() const {
  if (input_.size() < 2) return {};
  std::vector<Point> sorted = input_;
  std::sort(sorted.begin(), sorted.end(), [](const Point& l, const Point& r) {
    return l.x != r.x ? l.x < r.x : l.y < r.y;
  });
  const Point a = sorted.front();
  const Point b = sorted.back();
  std::vector<Point> upper, lower;
  for (std::size_t i = 1; i + 1 < sorted.size(); ++i) {
    const Point& p = sorted[i];
    if (static_cast<long long>(p.y - b.y) * (a.x - b.x) < static_cast<long long>(a.y - b.y) * (p.x - b.x)) {
      upper.push_back(p);
    } else {
      lower.push_back(p);
    }
  }
  std::vector<Point> first = Chain(a, lower, b, 1);
  const std::vector<Point> second = Chain(a, upper, b, -1);
  // Skips b, which first already ends with, and finishes on a to close the ring.
  for (std::size_t i = second.size() - 1; i-- > 0;) first.push_back(second[i]);
  return first;
}
