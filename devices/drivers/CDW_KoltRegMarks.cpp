/*
 * Places registration marks around a page's cuttable objects and later turns the corner positions
 * found on the machine into an alignment. BuildLayout makes the shapes in design units and stores
 * where each corner should lie in device units; ComputeAlignment compares these expected positions
 * with the found ones, so both must be set before it runs. The two BuildMarks overrides at the end
 * supply only the corner tables and the colour.
 */
#include "devices/drivers/CDW_KoltRegMarks.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQel.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQelVantor.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

constexpr double kRegMarkDesignUnits = 96;
constexpr double kRegMarkDefaultDeviceUnits = 1016;
constexpr double kRegMarkCrossOverhang = 10;  // design units a cross's legs stick out
constexpr double kRegMarkDegreesPerRadian = 57.29577951308232;
// These clockwise numbers index the names and the corner table of BuildLayout. The expected and
// found arrays use another order, with bottom-left before bottom-right.
constexpr int kRegMarkTopLeft = 0;
constexpr int kRegMarkTopRight = 1;
constexpr int kRegMarkBottomRight = 2;
constexpr int kRegMarkBottomLeft = 3;

// Units per inch of the model (one inch of design converted).
double RegMarkUnitsX(CDW_KoltCutter* cutter) {
  return cutter ? cutter->DesignToDeviceX(kRegMarkDesignUnits) : kRegMarkDefaultDeviceUnits;
}
double RegMarkUnitsY(CDW_KoltCutter* cutter) {
  return cutter ? cutter->DesignToDeviceY(kRegMarkDesignUnits) : kRegMarkDefaultDeviceUnits;
}

// Union of the objects' bounds in inches, skipping null entries and objects without bounds.
bool RegMarkUnionOfBounds(const std::vector<CDW_KoltObject*>& objects, double out[4]) {
  // The first usable bounds are copied, so the default rectangle never takes part in the union.
  // With no usable object, out is still written and only the false result tells the caller to
  // ignore it.
  bool any = false;
  TDW_ObjectRect all;
  for (const CDW_KoltObject* object : objects) {
    if (object == nullptr || object->GetBounds().IsZero()) continue;
    if (!any) {
      all = object->GetBounds();
      any = true;
    } else {
      all.Widen(object->GetBounds());
    }
  }
  out[0] = all.left / kRegMarkDesignUnits;
  out[1] = all.top / kRegMarkDesignUnits;
  out[2] = all.right / kRegMarkDesignUnits;
  out[3] = all.bottom / kRegMarkDesignUnits;
  return any;
}

// A mark shape of open contours, each a list of points, unfilled in the set's colour.
struct RegMarkPoint {
  double x, y;
};
CDW_KoltObjectShape* RegMarkShape(std::initializer_list<std::initializer_list<RegMarkPoint>> contours,
                                  std::uint32_t colour) {
  auto* shape = new CDW_KoltObjectShape;
  shape->SetFillType(0);
  shape->SetFillColor(colour);
  shape->SetStrokeColor(colour);
  CDW_KoltPathList* paths = shape->GetPathList();
  for (const auto& contour : contours) {
    bool first = true;
    for (const RegMarkPoint& p : contour) {
      if (first) {
        paths->MoveTo(p.x, p.y, 0);
        first = false;
      } else {
        paths->LineTo(p.x, p.y);
      }
    }
    paths->EndPath(0);
  }
  paths->UpdateBounds();
  return shape;
}

// A corner mark at (x, y); ix and iy (+1 or -1) point into the mark rectangle. Left-hand corners
// start at their vertical leg, right-hand corners at their horizontal one.
CDW_KoltObjectShape* RegMarkCorner(double x, double y, int ix, int iy, double s, bool cross,
                                   std::uint32_t colour) {
  const double o = kRegMarkCrossOverhang;
  // With a corner at (100, 100), ix = iy = 1 and s = 50, the L runs (100, 150), (100, 100), (150,
  // 100). The cross has two strokes, (100, 150) to (100, 90) and (90, 100) to (150, 100), so the
  // extra 10 units point away from the design.
  const bool leftHand = ix > 0;
  if (!cross) {
    if (leftHand) return RegMarkShape({{{x, y + iy * s}, {x, y}, {x + ix * s, y}}}, colour);
    return RegMarkShape({{{x + ix * s, y}, {x, y}, {x, y + iy * s}}}, colour);
  }
  if (leftHand)
    return RegMarkShape({{{x, y + iy * s}, {x, y - iy * o}}, {{x - ix * o, y}, {x + ix * s, y}}}, colour);
  return RegMarkShape({{{x + ix * s, y}, {x - ix * o, y}}, {{x, y - iy * o}, {x, y + iy * s}}}, colour);
}

// Side marks at every whole step along one edge pair, the first one step in from the start. A
// step under one design unit would never move the counter on, so it places none.
template <class PlacePair>
void RegMarkAlongEdges(double start, double span, double step, PlacePair place) {
  // Negated comparisons, so that a NaN step or span places nothing either.
  if (!(step >= 1) || !(step < span)) return;
  const long long end = static_cast<long long>(span);
  long long k = static_cast<long long>(step);
  double at = start;
  // k is cut to whole units on each round while at keeps the fraction. For a span of 4000 and a
  // step of 1889.76, marks land 1889.76 and 3779.52 past the start; k goes 1889, 3778, 5667 and
  // ends the loop.
  while (k < end) {
    at += step;
    place(at);
    k = static_cast<long long>(static_cast<double>(k) + step);
  }
}

}  // namespace

bool CDW_KoltRegMarks::BuildLayout(TDW_KoltDocument* document, TDW_KoltPage* page,
                                   const TDW_RegMarkCornerLayout& vertical,
                                   const TDW_RegMarkCornerLayout& horizontal, std::uint32_t colour) {
  // Clearing comes first, so each refusal below leaves the set without marks, while markRect,
  // expected and the spans keep their earlier values.
  ClearMarks();
  if (document == nullptr || page == nullptr) return false;
  CDW_KoltCutterSettings* settings = cutter ? cutter->GetSettings() : nullptr;
  const bool selectionOnly = settings != nullptr && settings->cutSelectionOnly;
  const TDW_RegMarkCornerLayout& layout = document->orientation == 1 ? vertical : horizontal;

  // Leg length in inches. The legs point inwards, so the inset is leg plus margin: 15 mm and 5 mm
  // put the corner 20 mm (0.787 inch) outside the design, and the legs end 5 mm short of its
  // bounds.
  const double s = markSize / 25.4;
  double insetLeft = markOffset + s, insetTop = insetLeft, insetRight = insetLeft, insetBottom = insetLeft;
  if (page->regMarkType == 1) {  // the design's own frame: the page keeps left, right, top, bottom
    insetLeft = page->regMarkRect[0];
    insetRight = page->regMarkRect[1];
    insetTop = page->regMarkRect[2];
    insetBottom = page->regMarkRect[3];
  }

  std::vector<CDW_KoltObject*> objects;
  page->CollectCuttable(objects);
  if (selectionOnly) RemoveUnselected(objects);
  double b[4];
  if (!RegMarkUnionOfBounds(objects, b)) return false;
  const double rect[4] = {b[0] - insetLeft, b[1] - insetTop, b[2] + insetRight, b[3] + insetBottom};
  for (double v : rect) {
    if (!std::isfinite(v)) return false;
  }
  for (int i = 0; i < 4; ++i) markRect[i] = rect[i];

  const double u = kRegMarkDesignUnits;
  const double x0 = u * b[0] - u * insetLeft;
  const double y0 = u * b[1] - u * insetTop;
  const double x1 = u * b[2] + u * insetRight;
  const double y1 = u * b[3] + u * insetBottom;
  const double size = u * s;
  // Device units per design unit: without a cutter 1016 / 96 = 10.583, so a corner at x = 96 is
  // expected at 1016.
  const double unitsX = RegMarkUnitsX(cutter) / u;
  const double unitsY = RegMarkUnitsY(cutter) / u;

  struct Corner {
    double x, y;
    int ix, iy;
    CDW_KoltObjectShape** mark;
    double* position;
  };
  // The rows run clockwise so that the row number can be compared with crossCorner, but the
  // position pointers follow the block order of expected: bottom-right at 6, bottom-left at 4.
  const Corner corners[4] = {{x0, y0, 1, 1, &topLeftMark, &expected[0]},
                             {x1, y0, -1, 1, &topRightMark, &expected[2]},
                             {x1, y1, -1, -1, &bottomRightMark, &expected[6]},
                             {x0, y1, 1, -1, &bottomLeftMark, &expected[4]}};
  for (int i = 0; i < 4; ++i) {
    const Corner& c = corners[i];
    c.position[0] = c.x * unitsX;
    c.position[1] = c.y * unitsY;
    *c.mark = RegMarkCorner(c.x, c.y, c.ix, c.iy, size, layout.crossCorner == i, colour);
  }
  horizontalSpan = expected[2] - expected[0];
  verticalSpan = expected[7] - expected[3];

  if (segmentedMarks) {
    // segY spaces the marks down the left and right edges, segX those along the top and bottom.
    // Each is a T: a bar of twice the leg length along the edge and a stem of one leg length
    // inwards.
    RegMarkAlongEdges(y0, y1 - y0, u * segY / 25.4, [&](double y) {
      leftMarks.push_back(
          RegMarkShape({{{x0, y - size}, {x0, y + size}}, {{x0, y}, {x0 + size, y}}}, colour));
      rightMarks.push_back(
          RegMarkShape({{{x1, y - size}, {x1, y + size}}, {{x1, y}, {x1 - size, y}}}, colour));
    });
    RegMarkAlongEdges(x0, x1 - x0, u * segX / 25.4, [&](double x) {
      topMarks.push_back(RegMarkShape({{{x - size, y0}, {x + size, y0}}, {{x, y0}, {x, y0 + size}}}, colour));
      bottomMarks.push_back(
          RegMarkShape({{{x - size, y1}, {x + size, y1}}, {{x, y1}, {x, y1 - size}}}, colour));
    });
  }

  CDW_KoltObjectShape* named[4] = {topLeftMark, topRightMark, bottomRightMark, bottomLeftMark};
  for (int i = 0; i < 4; ++i) named[i]->SetName(layout.names[i]);
  return true;
}

bool CDW_KoltRegMarks::ComputeAlignment(TDW_KoltDocument* document) {
  (void)document;
  const double ux = RegMarkUnitsX(cutter);
  const double uy = RegMarkUnitsY(cutter);
  struct Point {
    double x, y;
  };
  // Dividing by each axis's units per inch brings both sets to inches, so lengths and angles hold
  // even when the axes differ in resolution. Bottom-left takes no part.
  const Point etl{expected[0] / ux, expected[1] / uy};
  const Point etr{expected[2] / ux, expected[3] / uy};
  const Point ebr{expected[6] / ux, expected[7] / uy};
  const Point ftl{found[0][0] / ux, found[0][1] / uy};
  const Point ftr{found[1][0] / ux, found[1][1] / uy};
  const Point fbr{found[3][0] / ux, found[3][1] / uy};
  for (const Point& p : {etl, etr, ebr, ftl, ftr, fbr}) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  const double expectedTop = std::hypot(etl.x - etr.x, etl.y - etr.y);
  const double expectedRight = std::hypot(etr.x - ebr.x, etr.y - ebr.y);
  const double foundTop = std::hypot(ftl.x - ftr.x, ftl.y - ftr.y);
  const double foundRight = std::hypot(ftr.x - fbr.x, ftr.y - fbr.y);
  // Coincident corners leave nothing to scale or turn by: a zero scale would fold every point of
  // the job onto the pivot.
  if (!(expectedTop > 0) || !(expectedRight > 0) || !(foundTop > 0) || !(foundRight > 0)) return false;

  const double scaleX = foundTop / expectedTop;
  const double scaleY = foundRight / expectedRight;
  // Expected angle minus found angle, both taken from top-right towards top-left. A level expected
  // edge gives 180 degrees; a found edge with differences of -10 and 0.1 gives 179.43, so the
  // rotation is 0.57.
  const double rotation = kRegMarkDegreesPerRadian * std::atan2(etl.y - etr.y, etl.x - etr.x) -
                          kRegMarkDegreesPerRadian * std::atan2(ftl.y - ftr.y, ftl.x - ftr.x);
  // The middle of the diagonal from top-left to bottom-right stands for the centre of the marks.
  // Its shift becomes the offset, and the expected centre is handed over as the pivot.
  const Point middleExpected{(etl.x + ebr.x) / 2, (etl.y + ebr.y) / 2};
  const Point middleFound{(ftl.x + fbr.x) / 2, (ftl.y + fbr.y) / 2};
  return SetRegMarkAlignment(middleFound.x - middleExpected.x, middleFound.y - middleExpected.y, scaleX,
                             scaleY, rotation, middleExpected.x, middleExpected.y);
}

// The cross "1" sits bottom-right on a vertical mat and top-right on a horizontal one; the
// numbers run clockwise from it.
bool CDW_KoltRegMarks_AutoScanQel::BuildMarks(TDW_KoltDocument* document, TDW_KoltPage* page) {
  // crossCorner and the place of "1" in names must agree: corner 2 carries the cross and names[2]
  // is "1". A change to one needs the same change to the other.
  static const TDW_RegMarkCornerLayout vertical = {kRegMarkBottomRight, {"3", "4", "1", "2"}};
  static const TDW_RegMarkCornerLayout horizontal = {kRegMarkTopRight, {"4", "1", "2", "3"}};
  return BuildLayout(document, page, vertical, horizontal, 0);
}

// The cross "1" sits top-left on a vertical mat and bottom-left on a horizontal one.
bool CDW_KoltRegMarks_AutoScanQelVantor::BuildMarks(TDW_KoltDocument* document, TDW_KoltPage* page) {
  static const TDW_RegMarkCornerLayout vertical = {kRegMarkTopLeft, {"1", "2", "3", "4"}};
  static const TDW_RegMarkCornerLayout horizontal = {kRegMarkBottomLeft, {"2", "3", "4", "1"}};
  return BuildLayout(document, page, vertical, horizontal, 0xFF000000u);
}
