// The canvas's layout, zoom and conversions.
#include <cmath>
#include <limits>

#include "tests/canvas/MatTestSupport.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ScrollViews.h"

using kolt::test::MatOwner;
using kolt::test::MatPreferences;
using kolt::test::TestMat;

namespace {

// Checks the arithmetic that ties together document inches, internal units at 96 to the inch, and
// view pixels. A view position is the mat origin plus inches times 96 times the zoom, less the
// scroll offset, and the expected numbers below are worked out from that rule. The fixture pairs
// an owner that has a one-page document with an 800 x 600 canvas without a window. Both are built
// anew for each test, so a zoom, mat size or scroll offset set in one test does not reach the
// next.
class MatView : public MatPreferences {
 protected:
  // The canvas is constructed with this object's address, so the owner is declared first: members
  // are built in order and destroyed in reverse, which keeps the owner alive as long as the
  // canvas.
  MatOwner owner;
  TestMat mat{&owner, 800, 600};
};

// The content is the mat plus a gap and a frame on both sides. At zoom 1 these add 2 * 12 + 2 * 40
// = 104 pixels, so a 12 inch side gives 104 + 12 * 96 = 1256. The origin is frame plus gap plus 36
// pixels that do not scale: 88 at zoom 1, 62 at 0.5 and 140 at 2.
TEST_F(MatView, LayoutOfTheMatInsideItsContent) {
  struct Case {
    double zoom, width, height;
    int flags;
    int frame, gap, origin, wholeW, wholeH, contentW, contentH;
  };
  // Sides are laid out in whole inches, rounded up with a small tolerance: 8.5 becomes 9 and 12.1
  // becomes 13, but 12.04 stays 12. The content follows the rounded count, so 12.1 takes 13 * 96 =
  // 1248 pixels.
  const Case cases[] = {
      {1.0, 12, 24, 1, 40, 12, 88, 12, 24, 1256, 2408},
      {0.5, 12, 24, 1, 20, 6, 62, 12, 24, 2 * 6 + 2 * 20 + 576, 2 * 6 + 2 * 20 + 1152},
      {1.0, 8.5, 11, 1, 40, 12, 88, 9, 11, 104 + 864, 104 + 1056},
      {1.0, 12.04, 12.1, 1, 40, 12, 88, 12, 13, 104 + 1152, 104 + 1248},
      // A vertical mat exchanges the axes.
      {1.0, 12, 24, 2, 40, 12, 88, 24, 12, 2408, 1256},
      {2.0, 12, 12, 1, 80, 24, 140, 12, 12, 208 + 2304, 208 + 2304},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " mat " << c.width << " x " << c.height);
    mat.SetZoomFactor(c.zoom);
    mat.SetMatSize(c.width, c.height, c.flags);
    EXPECT_EQ(mat.GetFrameX(), c.frame);
    EXPECT_EQ(mat.GetGapX(), c.gap);
    EXPECT_EQ(mat.GetMatOriginX(), c.origin);
    EXPECT_EQ(mat.GetMatOriginY(), c.origin);
    EXPECT_EQ(mat.GetWholeMatWidth(), c.wholeW);
    EXPECT_EQ(mat.GetWholeMatHeight(), c.wholeH);
    EXPECT_EQ(mat.GetContentRect(), (TDW_Rect{0, 0, c.contentW, c.contentH}));
    int w = 0, h = 0;
    mat.GetScrollOffset(w, h);
    EXPECT_EQ(w, c.contentW + 72);
    EXPECT_EQ(h, c.contentH + 72);
  }
}

TEST_F(MatView, ViewAndDocumentRoundTripAtEveryZoomAndScroll) {
  const double zooms[] = {0.01, 0.1, 0.5, 1.0, 1.7, 2.0, 13.0, 100.0};
  const int scrolls[][2] = {{0, 0}, {17, 3}, {1000, 2500}};
  const double points[][2] = {{0, 0}, {1.25, 7.5}, {-3.0, 11.999}, {12, 24}};
  mat.SetMatSize(12, 24, 1);
  for (double zoom : zooms)
    for (const auto& scroll : scrolls)
      for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << " scroll " << scroll[0] << "," << scroll[1]);
        mat.SetZoomFactor(zoom);
        mat.SetScroll(scroll[0], scroll[1]);
        double vx, vy, x, y;
        mat.DocumentToView(p[0], p[1], vx, vy);
        mat.ViewToDocument(vx, vy, x, y);
        // At zoom 0.01 an inch is 0.96 pixel, so this tolerance holds only if DocumentToView
        // returns unrounded doubles; rounding to whole pixels could lose about half an inch.
        EXPECT_NEAR(x, p[0], 1e-9);
        EXPECT_NEAR(y, p[1], 1e-9);
        // Half a pixel in the view is at most half a pixel's worth of inches in the document.
        const TDW_Rect r = mat.DocumentRectToView(p[0], p[1], p[0] + 1, p[1] + 1);
        EXPECT_LE(std::abs(r.left - vx), 1.0);
      }
}

TEST_F(MatView, InchZeroLiesAtTheMatOriginAndInternalUnitsFollowTheZoom) {
  mat.SetZoomFactor(2.0);
  mat.SetMatSize(12, 12, 1);
  mat.SetScroll(10, 20);
  double vx, vy;
  mat.DocumentToView(0, 0, vx, vy);
  EXPECT_DOUBLE_EQ(vx, 140 - 10);
  EXPECT_DOUBLE_EQ(vy, 140 - 20);
  EXPECT_EQ(mat.InternalRectToView({0, 0, 96, 48}), (TDW_Rect{130, 120, 130 + 192, 120 + 96}));
  CDW_DrawContext layer;
  ASSERT_TRUE(layer.Create(50, 50, CDW_DrawContext::kKindImage));
  mat.ApplyViewTransform(layer);
  double x = 96, y = 48;
  // The transform maps internal units to view pixels, so the user point (96, 48) must land on
  // (322, 216), the right and bottom edges InternalRectToView gave above. Otherwise cairo drawing
  // would part from rectangles converted by the canvas.
  cairo_user_to_device(layer.GetContext(), &x, &y);
  EXPECT_DOUBLE_EQ(x, 130 + 192);
  EXPECT_DOUBLE_EQ(y, 120 + 96);
  EXPECT_DOUBLE_EQ(layer.scale, 2.0);
}

TEST_F(MatView, HostileZoomsLeaveASoundZoom) {
  struct Case {
    double asked, kept;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{0.0, 1.0},   {-2.0, 1.0}, {std::nan(""), 1.0}, {inf, 1.0},   {-inf, 1.0},
                        {1e-9, 0.01}, {1e9, 100},  {0.25, 0.25},        {99.5, 99.5}, {100, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.asked);
    // Starting again from 1 keeps the cases independent. Zero, negative and non-finite zooms then
    // leave 1, while finite positive ones beyond the range are pulled to its ends, 0.01 and 100.
    mat.SetZoomFactor(1.0);
    mat.SetZoomFactor(c.asked);
    EXPECT_DOUBLE_EQ(mat.GetZoom(), c.kept);
    double x, y;
    mat.ViewToDocument(400, 300, x, y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
  }
}

TEST_F(MatView, ZoomToRectCentresTheRectangleAndRefusesAnEmptyOne) {
  mat.SetMatSize(12, 12, 1);
  EXPECT_DOUBLE_EQ(mat.ZoomToRect({0, 0, 0, 0}), 1.0);
  // The right edge, 50, lies before the left, 100, so this counts as empty although its height is
  // positive.
  EXPECT_DOUBLE_EQ(mat.ZoomToRect({100, 100, 50, 300}), 1.0);
  const double zoom = mat.ZoomToRect({0, 0, 400, 150});  // 800 / 400 and 600 / 150: 2
  EXPECT_DOUBLE_EQ(zoom, 2.0);
  EXPECT_DOUBLE_EQ(owner.document->zoom, 2.0);
  // The origin at zoom 2 is 140, the rectangle's middle is 200 * 2 = 400 pixels further, and half
  // the view width is taken off.
  EXPECT_EQ(mat.GetScrollX(), 140 + 400 - 400);
  EXPECT_EQ(mat.GetScrollY(), 0);  // 140 + 150 - 300 is negative
  // The document keeps only zooms strictly inside its range; the canvas applies the nearest.
  EXPECT_DOUBLE_EQ(mat.ZoomToRect({0, 0, 1, 1}), 100.0);
  EXPECT_DOUBLE_EQ(owner.document->zoom, 2.0);
}

TEST_F(MatView, FitZoomLeavesTheCanvasAtOneAndStaysPositive) {
  mat.SetZoomFactor(3.0);
  mat.SetMatSize(12, 12, 1);
  const double fit = mat.GetFitZoom();
  EXPECT_DOUBLE_EQ(mat.GetZoom(), 1.0);
  // The height decides, being the shorter side of the view: 564 / 1328 is about 0.425. The layout
  // is measured at zoom 1, which is why the call leaves the canvas there.
  EXPECT_NEAR(fit, (600.0 - 36) / (72 + 104 + 1152), 1e-12);
  mat.SetViewSize(10, 10);  // smaller than the margins
  EXPECT_GT(mat.GetFitZoom(), 0.0);
}

TEST_F(MatView, ZoomAroundPointPutsThePointInTheMiddle) {
  mat.SetMatSize(24, 24, 1);
  mat.ZoomAroundPoint(2.0, 6.0, 3.0);
  EXPECT_DOUBLE_EQ(mat.GetZoom(), 2.0);
  double vx, vy;
  mat.DocumentToView(6.0, 3.0, vx, vy);
  // Inch 6 lies at 140 + 6 * 192 = 1292, which needs a scroll offset of 892. Offsets are whole
  // pixels, hence the tolerance of one.
  EXPECT_NEAR(vx, 400, 1.0);
  EXPECT_NEAR(vy, 300, 1.0);
}

TEST_F(MatView, UnitFactorByDisplayUnit) {
  // The factor converts inches to the display unit: 25.4 for millimetres, 2.54 for centimetres.
  // Values outside the known units, negative ones included, fall back to 1.
  const std::pair<int, double> cases[] = {{0, 1.0}, {1, 25.4}, {2, 2.54}, {3, 1.0}, {-1, 1.0}, {99, 1.0}};
  for (const auto& [unit, factor] : cases) {
    owner.document->units = unit;
    EXPECT_DOUBLE_EQ(mat.GetUnitFactor(), factor) << "unit " << unit;
  }
  MatOwner empty(false);
  TestMat bare(&empty);
  EXPECT_DOUBLE_EQ(bare.GetUnitFactor(), 1.0);
}

TEST_F(MatView, PointsOnTheMatAndInTheView) {
  mat.SetMatSize(12, 12, 1);
  struct Case {
    double vx, vy;
    bool onMat;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Both edges belong to the mat: 88 and 88 + 1152 = 1240 are on it, 87 and 1241 are not.
  // IsPointOnMat takes view pixels, whereas IsPointInView below takes inches.
  const Case cases[] = {{88, 88, true},          {87, 88, false},    {88 + 1152, 88 + 1152, true},
                        {89 + 1152, 100, false}, {1e12, 100, false}, {std::nan(""), 100, false},
                        {-inf, 100, false}};
  for (const Case& c : cases) EXPECT_EQ(mat.IsPointOnMat(c.vx, c.vy), c.onMat) << c.vx << ", " << c.vy;
  EXPECT_TRUE(mat.IsPointInView(0, 0));
  double x, y;
  mat.ViewToDocument(800, 600, x, y);
  EXPECT_TRUE(mat.IsPointInView(x, y));
  EXPECT_FALSE(mat.IsPointInView(x + 0.01, y));
}

TEST_F(MatView, AnchorsAndPlacementPoints) {
  mat.SetMatSize(2, 2, 1);  // 192 pixels: fits in the view
  double x, y;
  mat.GetZoomAnchor(x, y);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, 1.0);
  mat.GetPlacementPoint(x, y);
  EXPECT_DOUBLE_EQ(x, 0.5);
  mat.SetMatSize(24, 24, 1);  // larger than the view: view middle and a quarter of the view
  mat.GetZoomAnchor(x, y);
  EXPECT_DOUBLE_EQ(x, (400.0 - 88) / 96);
  mat.GetPlacementPoint(x, y);
  EXPECT_DOUBLE_EQ(x, (200.0 - 88) / 96);
  EXPECT_DOUBLE_EQ(y, (150.0 - 88) / 96);
  mat.SetViewSize(100, 100);  // a quarter of the view lies before origin + 0.3 inch
  mat.GetPlacementPoint(x, y);
  // A quarter of the view is now pixel 25, which is (25 - 88) / 96, or about -0.66 inch, and so
  // off the mat; the result is raised to 0.3.
  EXPECT_NEAR(x, 0.3, 1e-12);
}

TEST_F(MatView, HostileMatSizesLayOutAnEmptyOrBoundedMat) {
  const double inf = std::numeric_limits<double>::infinity();
  const double sizes[][2] = {{0, 0}, {-5, 12}, {std::nan(""), 12}, {inf, inf}, {1e12, 2}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1]);
    mat.SetMatSize(s[0], s[1], 1 | 4);
    EXPECT_GE(mat.GetWholeMatWidth(), 0);
    EXPECT_LE(mat.GetWholeMatWidth(), 1001);
    EXPECT_GE(mat.GetContentRect().right, 0);
    // Nothing is compared here: the point is that drawing a mat of degenerate size runs to its
    // end.
    mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
  }
}

TEST_F(MatView, ScrollInfoClampsTheOriginAndScrollToStoresIt) {
  mat.SetMatSize(12, 12, 1);  // 1256 + 72 wide, 800 view
  // The horizontal limit is 1328 - 800 = 528, so 5000 comes back as 528 and -3 as 0. The query
  // also stores the clamped offset in the canvas, as the GetScrollX check shows.
  mat.SetScroll(5000, -3);
  EventRef event = nullptr;
  ASSERT_EQ(CreateEvent(nullptr, kEventClassScrollable, kEventScrollableGetInfo, 0, 0, &event), noErr);
  ASSERT_EQ(mat.OnScrollableGetInfo(event), noErr);
  HISize image{}, view{}, line{};
  HIPoint origin{};
  GetEventParameter(event, kEventParamImageSize, typeHISize, nullptr, sizeof image, nullptr, &image);
  GetEventParameter(event, kEventParamViewSize, typeHISize, nullptr, sizeof view, nullptr, &view);
  GetEventParameter(event, kEventParamLineSize, typeHISize, nullptr, sizeof line, nullptr, &line);
  GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof origin, nullptr, &origin);
  ReleaseEvent(event);
  EXPECT_DOUBLE_EQ(image.width, 1328);
  EXPECT_DOUBLE_EQ(view.width, 800);
  EXPECT_DOUBLE_EQ(line.width, 10);
  EXPECT_DOUBLE_EQ(origin.x, 1328 - 800);
  EXPECT_DOUBLE_EQ(origin.y, 0);
  EXPECT_EQ(mat.GetScrollX(), 528);

  // Content narrower than the view: the horizontal offset is forced to 0.
  mat.SetViewSize(2000, 600);
  mat.SetScroll(40, 40);
  // The clamping does not depend on having an event to answer, so a null one still updates the
  // stored offset.
  mat.OnScrollableGetInfo(nullptr);
  EXPECT_EQ(mat.GetScrollX(), 0);
  EXPECT_EQ(mat.GetScrollY(), 40);

  ASSERT_EQ(CreateEvent(nullptr, kEventClassScrollable, kEventScrollableScrollTo, 0, 0, &event), noErr);
  const HIPoint to{123.9, -7};
  SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof to, &to);
  EXPECT_EQ(mat.OnScrollableScrollTo(event), noErr);
  ReleaseEvent(event);
  // The fraction is cut off, not rounded, and a negative offset becomes 0. The value is stored
  // even though the content is narrower than the view; the upper limit is applied by the
  // information query.
  EXPECT_EQ(mat.GetScrollX(), 123);
  EXPECT_EQ(mat.GetScrollY(), 0);
}

}  // namespace
