// Dashed strokes walk the pattern along the whole outline: a dash runs on round a corner as one
// contour, a corner met in a gap leaves nothing, and the dashes' count and total length are what
// an independent walk along the perimeter gives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectDash.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DashStyle.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

struct PerimeterPoint {
  double x, y;
};

// The dashes an ideal walk lays along a polyline: [start, end] intervals of arc length.
std::vector<std::pair<double, double>> PerimeterDashes(const std::vector<PerimeterPoint>& points,
                                                       const std::vector<double>& pattern) {
  double perimeter = 0;
  for (std::size_t i = 1; i < points.size(); ++i)
    perimeter += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  std::vector<std::pair<double, double>> dashes;
  double at = 0;
  for (std::size_t k = 0; at < perimeter; ++k) {
    const double length = pattern[k % pattern.size()];
    if (k % 2 == 0) dashes.emplace_back(at, std::min(at + length, perimeter));
    at += length;
  }
  return dashes;
}

double PerimeterContourLength(const CDW_KoltPath& contour) {
  double length = 0;
  for (std::size_t i = 1; i < contour.nodes.size(); ++i)
    length += std::hypot(contour.nodes[i]->x - contour.nodes[i - 1]->x, contour.nodes[i]->y - contour.nodes[i - 1]->y);
  return length;
}

// A shape of one polyline contour; closed ones end at their first point, as the outline stores them.
std::unique_ptr<CDW_KoltObjectShape> PerimeterShape(const std::vector<PerimeterPoint>& points, bool closed) {
  auto shape = std::make_unique<CDW_KoltObjectShape>();
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(points[0].x, points[0].y, 0);
  for (std::size_t i = 1; i < points.size(); ++i) list->LineTo(points[i].x, points[i].y);
  list->EndPath(closed ? CDW_KoltPathList::kEndClose : 0);
  shape->UpdateBoundsFromPaths();
  return shape;
}

const TDW_DashStyle* PerimeterStyle(const std::vector<double>& lengths) {
  double all[TDW_DashStyle::kLengths] = {};
  for (std::size_t i = 0; i < lengths.size(); ++i) all[i] = lengths[i];
  TDW_DashStyle style(all);
  style.custom = true;
  return TDW_DashStyleList::Instance().FindOrAdd(style);
}

void ExpectDashesAlongThePerimeter(const std::vector<PerimeterPoint>& polyline, bool closed,
                                   const std::vector<double>& pattern) {
  std::vector<PerimeterPoint> walked = polyline;
  if (closed) walked.push_back(polyline.front());
  const auto expected = PerimeterDashes(walked, pattern);
  auto shape = PerimeterShape(polyline, closed);
  // As the user gives the object a line style: its dash object is made from its outline.
  shape->SetCustomStroke(PerimeterStyle(pattern), true);
  const auto* dash = dynamic_cast<const CDW_KoltObjectDash*>(shape->GetDashObject());
  ASSERT_NE(dash, nullptr);
  const auto& contours = dash->GetPathList()->paths;
  ASSERT_EQ(contours.size(), expected.size());
  double total = 0, expectedTotal = 0;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(contours[i]->NodeCount(), 2);  // no lone points where a gap met a corner
    EXPECT_EQ(contours[i]->closed, 0);
    const double length = PerimeterContourLength(*contours[i]);
    EXPECT_NEAR(length, expected[i].second - expected[i].first, 1e-3);
    total += length;
    expectedTotal += expected[i].second - expected[i].first;
  }
  EXPECT_NEAR(total, expectedTotal, 1e-3 * static_cast<double>(expected.size()));
}

TEST(DashedStrokePerimeter, SquaresWithCornersInDashesAndInGaps) {
  const std::vector<PerimeterPoint> square = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  struct Case {
    const char* name;
    std::vector<double> pattern;
  } cases[] = {
      // Corners at 40, 80, 120: in a gap, in a dash, in a dash.
      {"15 on 7 off", {15, 7}},
      // Corners at the end of a dash and at the end of a gap.
      {"20 on 20 off", {20, 20}},
      {"a dash longer than a side", {55, 5}},
      {"a gap longer than a side", {3, 45}},
      {"two pairs", {9, 2, 4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectDashesAlongThePerimeter(square, true, c.pattern);
  }
  // The dash over the second corner is one contour through it.
  auto shape = PerimeterShape(square, true);
  shape->SetCustomStroke(PerimeterStyle({15, 7}), true);
  const auto* dash = dynamic_cast<const CDW_KoltObjectDash*>(shape->GetDashObject());
  ASSERT_NE(dash, nullptr);
  const CDW_KoltPath& round = *dash->GetPathList()->paths[3];  // 66 to 81 along the outline
  ASSERT_EQ(round.NodeCount(), 3);
  EXPECT_NEAR(round.nodes[0]->y, 36, 1e-4);
  EXPECT_EQ(round.nodes[1]->x, 50);
  EXPECT_EQ(round.nodes[1]->y, 50);
  EXPECT_NEAR(round.nodes[2]->x, 49, 1e-4);
}

TEST(DashedStrokePerimeter, OpenAndClosedPolylinesOfManyCorners) {
  std::mt19937 random(13);
  std::uniform_real_distribution<double> coordinate(0, 200), length(0.5, 30);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::vector<PerimeterPoint> points;
    const int corners = 2 + static_cast<int>(random() % 12);
    for (int i = 0; i < corners; ++i) points.push_back({coordinate(random), coordinate(random)});
    std::vector<double> pattern;
    const int pairs = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < 2 * pairs; ++i) pattern.push_back(length(random));
    ExpectDashesAlongThePerimeter(points, round % 2 == 0, pattern);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
