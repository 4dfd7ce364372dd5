// A point of two coordinates, used across geometry, events and previews.
#pragma once

template <typename T>
struct CDW_Point {
  T x{};
  T y{};

  CDW_Point() = default;
  CDW_Point(T px, T py) : x(px), y(py) {}
  bool operator==(const CDW_Point& other) const { return x == other.x && y == other.y; }
  CDW_Point operator+(const CDW_Point& o) const { return {x + o.x, y + o.y}; }
  CDW_Point operator-(const CDW_Point& o) const { return {x - o.x, y - o.y}; }
  CDW_Point operator*(T s) const { return {x * s, y * s}; }
};

using CDW_PointD = CDW_Point<double>;
