// Monotone-chain convex hull of integer points. The result polygon starts and ends with the
// leftmost-lowest point.
#pragma once

#include <vector>

class ConvexHullBuilder {
 public:
  struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
  };

  void AddPoint(int x, int y) { input_.push_back({x, y}); }
  int GetInputCount() const { return static_cast<int>(input_.size()); }
  // The hull of the points added so far (empty for fewer than two points).
  std::vector<Point> Build() const;

 private:
  std::vector<Point> input_;
};
