/*
 * Checks how the contours of a shape become engraving commands: which contours are taken, how they
 * are grouped into closed and open lists, and how their points are rotated, scaled, cut to whole
 * numbers and held in range. BuildEngraveData turns a whole shape into a set of lists,
 * BuildEngravePolyline fills one list from one contour, and the Text helpers flatten the result
 * into a string a table row can compare. The builders depend on process-wide orientation,
 * resolution and mat origin, so the tests set all three before comparing coordinates and the
 * fixture puts the earlier values back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "document/CDW_KoltObjectShape.h"
#include "engrave/output/EngraveOutput.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

// Restores the process-wide output transform after each test.
class EngraveOutputTest : public ::testing::Test {
 protected:
  double angle_ = 0, width_ = 0, height_ = 0, ux_ = 96, uy_ = 96, ox_ = 0, oy_ = 0;
  void SetUp() override {
    GetOutputOrientation(&angle_, &width_, &height_);
    CDW_KoltObject::GetOutputResolution(ux_, uy_);
    CDW_KoltObject::GetMatPixelOrigin(ox_, oy_);
  }
  void TearDown() override {
    SetOutputOrientation(angle_, width_, height_);
    CDW_KoltObject::SetOutputResolution(ux_, uy_);
    CDW_KoltObject::SetMatPixelOrigin(static_cast<int>(ox_), static_cast<int>(oy_));
  }

  // Walks the points rather than the commands, so kinds and points must be the same length. A
  // closed list of colour 255 holding one move and one line reads "closed #255: M0,0 L96,0".
  static std::string Text(const CDW_KoltPrintCommands& list) {
    std::string text = list.closed ? "closed" : "open";
    text += " #" + std::to_string(list.color) + ":";
    EXPECT_EQ(list.kinds.size(), list.points.size());
    int commands = 0;
    for (std::size_t i = 0; i < list.points.size(); ++i) {
      auto point = [&list](std::size_t at) {
        // x must already be whole, otherwise the cast to an integer would hide a fraction from the
        // comparison.
        EXPECT_EQ(list.points[at].x, std::trunc(list.points[at].x));
        return std::to_string(static_cast<long long>(list.points[at].x)) + "," +
               std::to_string(static_cast<long long>(list.points[at].y));
      };
      ++commands;
      switch (list.kinds[i]) {
        case CDW_KoltPrintCommands::kMove:
          text += " M" + point(i);
          break;
        case CDW_KoltPrintCommands::kLine:
          text += " L" + point(i);
          break;
        case CDW_KoltPrintCommands::kCurve:
          text += " C" + point(i) + " " + point(i + 1) + " " + point(i + 2);
          // A curve fills three slots, two control points and the end point; the loop's own step
          // passes the third.
          i += 2;
          break;
        default:
          text += " ?";
          break;
      }
    }
    // commandCount counts commands, not points: a move, a curve and a line make 3 commands but 5
    // points.
    EXPECT_EQ(commands, list.commandCount);
    return text;
  }
  static std::string Text(const TDW_PrintCommandLists& lists) {
    std::string text;
    // No lists at all gives an empty string, which differs from one empty closed list, "closed
    // #255:".
    for (const auto& list : lists) text += (text.empty() ? "" : " | ") + Text(*list);
    return text;
  }
};

// Leaves the contour open because Close is not called. The caller gets a raw pointer: either it
// goes to AppendPath or a unique_ptr holds it.
CDW_KoltPath* OpenPolyline(std::initializer_list<std::pair<double, double>> points) {
  auto* contour = new CDW_KoltPath;
  bool first = true;
  for (const auto& [x, y] : points) {
    if (first)
      contour->MoveTo(x, y);
    else
      contour->LineTo(x, y);
    first = false;
  }
  return contour;
}

// The 255 in the expected texts is the fill colour 0xFF set on each shape. Where a row expects
// lists, the closed one leads even when it is empty, and an open one follows only if the shape has
// open contours.
TEST_F(EngraveOutputTest, ObjectListsTable) {
  struct Case {
    const char* label;
    std::function<void(CDW_KoltObjectShape&)> build;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"closed rectangle: one move, four lines",
       [](CDW_KoltObjectShape& s) {
         const double rect[4] = {0, 0, 96, 48};
         s.GetPathList()->AddRect(rect);
       },
       "closed #255: M0,0 L96,0 L96,48 L0,48 L0,0"},
      {"open polyline and closed curve: closed list first",
       [](CDW_KoltObjectShape& s) {
         // The open contour is added first but expected last: the order follows the kind of list,
         // not the order of insertion.
         s.GetPathList()->AppendPath(OpenPolyline({{0, 0}, {10, 0}, {10, 10}}));
         auto* curve = new CDW_KoltPath;
         curve->MoveTo(0, 0);
         curve->CurveTo(10, 0, 20, 10, 20, 20);
         curve->LineTo(0, 0);
         curve->Close();
         s.GetPathList()->AppendPath(curve);
       },
       "closed #255: M0,0 C10,0 20,10 20,20 L0,0 | open #255: M0,0 L10,0 L10,10"},
      {"only open contours: an empty closed list first",
       [](CDW_KoltObjectShape& s) {
         s.GetPathList()->AppendPath(OpenPolyline({{1, 2}, {3, 4}}));
       },
       "closed #255: | open #255: M1,2 L3,4"},
      {"a curve cut short at the end is dropped",
       [](CDW_KoltObjectShape& s) {
         CDW_KoltPath* contour = OpenPolyline({{0, 0}, {5, 5}});
         // Two handles need an anchor after them to end the curve. None comes, so both are dropped
         // while the line to 5,5 stays.
         contour->AppendNode(new CDW_KoltPathNode(7, 7, CDW_KoltPathNode::kHandle, 0));
         contour->AppendNode(new CDW_KoltPathNode(8, 8, CDW_KoltPathNode::kHandle, 0));
         s.GetPathList()->AppendPath(contour);
       },
       "closed #255: | open #255: M0,0 L5,5"},
      {"points cut toward zero",
       [](CDW_KoltObjectShape& s) {
         // The negative value tells truncation from the alternatives: -1.9 gives -1, where
         // rounding down or to the nearest would give -2.
         s.GetPathList()->AppendPath(OpenPolyline({{1.9, -1.9}, {2.5, 3.99}}));
       },
       "closed #255: | open #255: M1,-1 L2,3"},
      {"hidden object: nothing",
       [](CDW_KoltObjectShape& s) {
         const double rect[4] = {0, 0, 1, 1};
         s.GetPathList()->AddRect(rect);
         s.SetVisible(false);
       },
       ""},
      {"print-and-cut print: nothing",
       [](CDW_KoltObjectShape& s) {
         const double rect[4] = {0, 0, 1, 1};
         s.GetPathList()->AddRect(rect);
         s.SetCutDrawType(kCutDrawPrintCutPrint);
       },
       ""},
      {"a single node is no contour: nothing",
       [](CDW_KoltObjectShape& s) {
         s.GetPathList()->AppendPath(OpenPolyline({{1, 1}}));
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetOutputOrientation(0, 12, 12);
    // With 96 units per inch, no rotation and a zero origin, output coordinates equal document
    // coordinates, so the rows can be read directly.
    CDW_KoltObject::SetOutputResolution(96, 96);
    CDW_KoltObject::SetMatPixelOrigin(0, 0);
    CDW_KoltObjectShape shape;
    shape.SetFillColor(0x000000FFu);
    c.build(shape);
    TDW_PrintCommandLists lists;
    // The result is true for the rows that expect nothing as well: an empty outcome is not a
    // failure.
    EXPECT_TRUE(BuildEngraveData(shape, lists));
    EXPECT_EQ(Text(lists), c.expected);
  }
}

TEST_F(EngraveOutputTest, BlackoutLeavesOutInnerContours) {
  SetOutputOrientation(0, 12, 12);
  CDW_KoltObject::SetOutputResolution(96, 96);
  CDW_KoltObject::SetMatPixelOrigin(0, 0);
  for (std::int32_t style : {kStyleNormal, kStyleBlackout}) {
    SCOPED_TRACE(style);
    CDW_KoltObjectShape shape;
    const double outer[4] = {0, 0, 10, 10};
    const double inner[4] = {2, 2, 4, 4};
    shape.GetPathList()->AddRect(outer);
    shape.GetPathList()->AddRect(inner);
    // The role marks the second rectangle as inner; in blackout style this contour is left out.
    shape.GetPathList()->PathAt(1)->role = CDW_KoltPath::kRoleInner;
    shape.SetStyle(style, false);
    TDW_PrintCommandLists lists;
    BuildEngraveData(shape, lists);
    ASSERT_EQ(lists.size(), 1u);
    // Each rectangle takes five commands, a move and four lines, so both give 10 and the outer one
    // alone gives 5.
    EXPECT_EQ(lists[0]->commandCount, style == kStyleNormal ? 10 : 5);
    // This looks at the room reserved, not the points used, which are only 10 and 5.
    EXPECT_GE(lists[0]->points.capacity(), static_cast<std::size_t>(style == kStyleNormal ? 30 : 25));
  }
}

// The point is rotated within the mat in document units, then scaled by units / 96, then the
// origin is subtracted. In the last row (0, 96) turns into (96, 1920), and times 1016 / 96 that is
// (1016, 20320). With origin (16, 32), the scaled point (1016, 2032) becomes (1000, 2000).
TEST_F(EngraveOutputTest, RotationsAndScalingTable) {
  struct Case {
    double angle;
    double units, originX, originY;
    double x, y;
    long long expectedX, expectedY;
  };
  // Mat 10 x 20 inches: 960 x 1920 document units.
  const Case cases[] = {
      {0, 96, 0, 0, 0, 0, 0, 0},
      {90, 96, 0, 0, 0, 0, 0, 1920},         // (0, 0) maps to (0, 96 H)
      {90, 96, 0, 0, 96, 48, 48, 1824},      // (y, 96 H - x)
      {-90, 96, 0, 0, 96, 48, 912, 96},      // (96 W - y, x)
      {180, 96, 0, 0, 96, 48, 864, 1872},    // (96 W - x, 96 H - y)
      {0, 1016, 0, 0, 96, 192, 1016, 2032},  // one and two inches in HPGL units
      {0, 1016, 16, 32, 96, 192, 1000, 2000},
      {90, 1016, 0, 0, 0, 96, 1016, 20320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.angle) + " at " + std::to_string(c.units));
    SetOutputOrientation(c.angle, 10, 20);
    CDW_KoltObject::SetOutputResolution(c.units, c.units);
    CDW_KoltObject::SetMatPixelOrigin(static_cast<int>(c.originX), static_cast<int>(c.originY));
    CDW_KoltPrintCommands list;
    // The point is given twice to make a move and a line, since a single node does not count as a
    // contour.
    const std::unique_ptr<CDW_KoltPath> contour(OpenPolyline({{c.x, c.y}, {c.x, c.y}}));
    ASSERT_TRUE(BuildEngravePolyline(list, *contour));
    ASSERT_EQ(list.points.size(), 2u);
    EXPECT_EQ(static_cast<long long>(list.points[0].x), c.expectedX);
    EXPECT_EQ(static_cast<long long>(list.points[0].y), c.expectedY);
    EXPECT_EQ(list.currentX, c.expectedX);
  }
}

TEST_F(EngraveOutputTest, PointsOutsideTheRangeAreHeld) {
  SetOutputOrientation(0, 12, 12);
  // At this scale 96 document units become 1e9, which fits in 32 bits, while 1e12 becomes about
  // 1e19 and has to be held at the limit. The last point shows that values in range pass
  // unchanged.
  CDW_KoltObject::SetOutputResolution(1e9, 1e9);
  CDW_KoltObject::SetMatPixelOrigin(0, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  CDW_KoltPrintCommands list;
  const std::unique_ptr<CDW_KoltPath> contour(
      OpenPolyline({{1e12, -1e12}, {inf, -inf}, {nan, 5}, {-96, 96}}));
  ASSERT_TRUE(BuildEngravePolyline(list, *contour));
  ASSERT_EQ(list.points.size(), 4u);
  const double high = std::numeric_limits<std::int32_t>::max();
  const double low = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(list.points[0].x, high);
  EXPECT_EQ(list.points[0].y, low);
  EXPECT_EQ(list.points[1].x, high);
  EXPECT_EQ(list.points[1].y, low);
  EXPECT_EQ(list.points[2].x, 0);  // not a number
  EXPECT_EQ(list.points[3].x, -1e9);
  EXPECT_EQ(list.points[3].y, 1e9);
}

TEST_F(EngraveOutputTest, ListOperations) {
  CDW_KoltPrintCommands list;
  EXPECT_TRUE(list.closed);
  EXPECT_TRUE(list.IsReady());
  // Reserve sets the colour and makes room but adds no command, as the count of 3 below confirms.
  list.Reserve(5, 0x123456);
  EXPECT_EQ(list.color, 0x123456);
  EXPECT_GE(list.points.capacity(), 25u);
  list.MoveTo(1, 2);
  // The first pair is the start of the segment and is not stored again. The move and the line add
  // one point each and the curve three, which makes five, and the current position ends at the
  // curve's end, 9,10.
  list.LineTo(1, 2, 3, 4);
  list.CurveTo(3, 4, 5, 6, 7, 8, 9, 10);
  EXPECT_EQ(list.commandCount, 3);
  EXPECT_EQ(list.points.size(), 5u);
  EXPECT_EQ(list.currentX, 9);
  EXPECT_EQ(list.currentY, 10);
  EXPECT_TRUE(list.Reset());
  EXPECT_EQ(list.commandCount, 0);
  EXPECT_TRUE(list.points.empty());
  EXPECT_TRUE(list.kinds.empty());
  CDW_KoltPath empty;
  EXPECT_FALSE(BuildEngravePolyline(list, empty));
  // Leading handles of an open contour are skipped.
  CDW_KoltPath led;
  led.AppendNode(new CDW_KoltPathNode(1, 1, CDW_KoltPathNode::kHandle, 0));
  led.AppendNode(new CDW_KoltPathNode(2, 2, CDW_KoltPathNode::kAnchor, 0));
  led.AppendNode(new CDW_KoltPathNode(3, 3, CDW_KoltPathNode::kAnchor, 0));
  SetOutputOrientation(0, 12, 12);
  CDW_KoltObject::SetOutputResolution(96, 96);
  CDW_KoltObject::SetMatPixelOrigin(0, 0);
  // The list reads closed although the contour is open: the flag starts as true and this builder
  // does not derive it from the contour. The colour 1193046 is 0x123456 from Reserve, so it
  // outlives Reset.
  ASSERT_TRUE(BuildEngravePolyline(list, led));
  EXPECT_EQ(Text(list), "closed #1193046: M2,2 L3,3");
}

}  // namespace
