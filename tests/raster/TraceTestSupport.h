// Pictures for the tracer tests (8-bit rows, 255 background, 0 foreground) and the contours of a
// traced shape as plain segment lists.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace tracetest {

// Draws pictures in memory and flattens traced shapes into contours that can be compared one by
// one. The drawing methods change one pixel buffer in call order, so a later shape covers an
// earlier one and drawing with 255 cuts a hole. ContoursOf walks an object tree down to its path
// lists, and CompareContours matches two results by position, so the order of contours and
// segments counts as well as their points.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 255) {}
  // Positions outside the picture are ignored, so discs and rectangles may hang over an edge.
  void Ink(int x, int y, uint8_t value = 0) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = value;
  }
  // Does no bounds check, unlike Ink: the caller must stay inside the picture.
  bool IsInk(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] != 255; }
  // A pixel belongs to the disc when its centre does: with cx 12 and r 5, on the row y = cy, x =
  // 16 is in (20.5 <= 25) and x = 17 is out.
  void Disc(double cx, double cy, double r, uint8_t value = 0) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) Ink(x, y, value);
  }
  // The right and bottom bounds are exclusive: Rect(3, 7, 5, 9) inks four pixels.
  void Rect(int x0, int y0, int x1, int y1, uint8_t value = 0) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Ink(x, y, value);
  }
  void Noise(unsigned seed, int percent) {
    // The standard fixes this generator's sequence, so a seed gives the same picture on every run.
    std::mt19937 rng(seed);
    for (uint8_t& p : pixels)
      if (static_cast<int>(rng() % 100) < percent) p = 0;
  }
};

// Kind 'C' (a cubic: two handles and an end) or 'L' (a line to the end).
struct Segment {
  char kind = 'L';
  double pts[6] = {0, 0, 0, 0, 0, 0};
  int count = 0;  // numbers used in pts
};

// A segment does not store where it begins: that is the end of the one before it, or start for the
// first.
struct Contour {
  double start[2] = {0, 0};
  std::vector<Segment> segments;
};

inline std::vector<Contour> ContoursOf(const CDW_KoltPathList& list, double scale = 1.0) {
  std::vector<Contour> out;
  for (const CDW_KoltPath* path : list.paths) {
    Contour c;
    const auto& nodes = path->nodes;
    if (nodes.empty()) continue;
    c.start[0] = nodes[0]->x * scale;
    c.start[1] = nodes[0]->y * scale;
    for (size_t i = 1; i < nodes.size();) {
      Segment s;
      // A cubic needs three nodes from i on: seven nodes give a start and two cubics, at i = 1 and
      // 4. Handles too near the end to fill a group become line ends.
      if (nodes[i]->IsHandle() && i + 2 < nodes.size()) {
        s.kind = 'C';
        for (int k = 0; k < 3; ++k) {
          s.pts[2 * k] = nodes[i + k]->x * scale;
          s.pts[2 * k + 1] = nodes[i + k]->y * scale;
        }
        s.count = 6;
        i += 3;
      } else {
        s.pts[0] = nodes[i]->x * scale;
        s.pts[1] = nodes[i]->y * scale;
        s.count = 2;
        i += 1;
      }
      c.segments.push_back(s);
    }
    out.push_back(c);
  }
  return out;
}

inline std::vector<Contour> ContoursOf(const CDW_KoltObject* object, double scale = 1.0) {
  std::vector<Contour> out;
  if (object == nullptr) return out;
  // An object with children adds only their contours, depth first; its own list is left out.
  if (object->GetPathList() != nullptr && object->GetChildCount() == 0) {
    out = ContoursOf(*object->GetPathList(), scale);
  }
  for (const CDW_KoltObject* child : object->GetChildren()) {
    std::vector<Contour> more = ContoursOf(child, scale);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

// Empty when equal; otherwise the first difference in words.
inline std::string CompareContours(const std::vector<Contour>& got, const std::vector<Contour>& want,
                                   double tolerance) {
  if (got.size() != want.size())
    return "contour count " + std::to_string(got.size()) + " != " + std::to_string(want.size());
  // The negated test makes NaN count as different, while a difference equal to the tolerance
  // passes.
  auto far = [&](double a, double b) { return !(std::abs(a - b) <= tolerance); };
  for (size_t i = 0; i < got.size(); ++i) {
    const std::string at = "contour " + std::to_string(i);
    if (far(got[i].start[0], want[i].start[0]) || far(got[i].start[1], want[i].start[1]))
      return at + " start (" + std::to_string(got[i].start[0]) + "," + std::to_string(got[i].start[1]) + ") != (" +
             std::to_string(want[i].start[0]) + "," + std::to_string(want[i].start[1]) + ")";
    if (got[i].segments.size() != want[i].segments.size())
      return at + " segment count " + std::to_string(got[i].segments.size()) +
             " != " + std::to_string(want[i].segments.size());
    for (size_t s = 0; s < got[i].segments.size(); ++s) {
      const Segment& g = got[i].segments[s];
      const Segment& w = want[i].segments[s];
      // Checked before the numbers, because kinds that agree also use the same count of them.
      if (g.kind != w.kind) return at + " segment " + std::to_string(s) + " kind " + g.kind + " != " + w.kind;
      for (int k = 0; k < g.count; ++k)
        if (far(g.pts[k], w.pts[k]))
          return at + " segment " + std::to_string(s) + " number " + std::to_string(k) + ": " +
                 std::to_string(g.pts[k]) + " != " + std::to_string(w.pts[k]);
    }
  }
  return {};
}

}  // namespace tracetest
