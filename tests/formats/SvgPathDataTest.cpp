/*
 * Checks the SVG path code by parsing text into a TDW_SvgPathData, printing the stored operations
 * back as text and comparing that with a literal, so that a failure shows the whole path. Point
 * lists go the same way. Arcs are turned into cubics and measured against an ellipse that is
 * worked out separately from the same end points. The final test plays a parsed path through a
 * table of callbacks that log what they receive. The tests share no state, since each one builds
 * its own paths, curves or recorder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "formats/svg/TDW_SvgPathData.h"
#include "formats/svg/TDW_SvgRenderEngine.h"

namespace {

using namespace dwsvgparser;

// The stored operations as text: "M 10 20", "L 30 40", "C ...", "Q ...", "A ...", "Z".
std::string Dump(const TDW_SvgPathData& path) {
  std::ostringstream out;
  // Arguments lie in one flat array without offsets per operation, so k runs on across operations:
  // in "M 0 0 | L 10 0" the M takes entries 0 and 1 and the L entries 2 and 3. One wrong argument
  // count would shift everything after it.
  std::size_t k = 0;
  for (const SvgPathOp op : path.ops) {
    // The position is 0 until something is written, so the separator comes between operations but
    // not before the first.
    if (out.tellp() > 0) out << " | ";
    switch (op) {
      case SvgPathOp::MoveTo: out << "M"; break;
      case SvgPathOp::LineTo: out << "L"; break;
      case SvgPathOp::CurveTo: out << "C"; break;
      case SvgPathOp::QuadraticCurveTo: out << "Q"; break;
      case SvgPathOp::ArcTo: out << "A"; break;
      case SvgPathOp::ClosePath: out << "Z"; break;
    }
    // The stream's default format prints 10.0 as "10" and 1e308 as "1e+308", which is the spelling
    // the expected strings use.
    for (int i = 0; i < SvgPathOpArgumentCount(op); ++i) out << " " << path.args[k++];
  }
  return out.str();
}

TEST(SvgPathDataTest, PathDataIsStoredAbsolute) {
  struct Case {
    const char* d;
    SvgStatus status;
    // On a ParseError this is what was stored before the bad token: operations already complete
    // stay in the path.
    const char* ops;
  };
  // S and T mirror the last control point about the current point: after "C 0 10 10 10 10 0" the
  // mirrored point is 2*10-10, 2*0-10, that is 10 -10. After an L there is nothing to mirror and
  // the current point itself is used. A group cut short by the end of the text is dropped with
  // Success, while an unknown letter, a non-finite number or a sum that overflows gives
  // ParseError. In "100 14" the first two digits are the flags 1 and 0, leaving 0 and 14 as the
  // end point.
  const Case cases[] = {
      {"M 10 20 30 40", Success, "M 10 20 | L 30 40"},
      {"m 10 10 20 0", Success, "M 10 10 | L 30 10"},
      {"M 0 0 L 10", Success, "M 0 0"},
      {"M 1 2 3", Success, "M 1 2"},
      {"M 0 0 X 1 1", ParseError, "M 0 0"},
      {"M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0", Success, "M 0 0 | C 0 10 10 10 10 0 | C 10 -10 20 -10 20 0"},
      {"M 0 0 L 5 5 S 8 8 10 0", Success, "M 0 0 | L 5 5 | C 5 5 8 8 10 0"},
      {"M 0 0 Q 5 5 10 0 T 20 0", Success, "M 0 0 | Q 5 5 10 0 | Q 15 -5 20 0"},
      {"M 0 0 L 5 5 T 10 0", Success, "M 0 0 | L 5 5 | Q 5 5 10 0"},
      {"M 0 0 h 10 v 10 z", Success, "M 0 0 | L 10 0 | L 10 10 | Z"},
      {"M1,2c1,1,2,2,3,3s1 1 2 2", Success, "M 1 2 | C 2 3 3 4 4 5 | C 5 6 5 6 6 7"},
      {"M1 1q1 1 2 0t2 0", Success, "M 1 1 | Q 2 2 3 1 | Q 4 0 5 1"},
      {"M0 0 A 5 5 0 0 1 10 0", Success, "M 0 0 | A 5 5 0 0 1 10 0"},
      {"M10 10 a 5 6 30 1.9 0.5 10 0", Success, "M 10 10 | A 5 6 30 1 0 20 10"},
      // Flags need no separator: a circle as icon optimisers write it.
      {"M8 1a7 7 0 100 14A7 7 0 008 1z", Success, "M 8 1 | A 7 7 0 1 0 8 15 | A 7 7 0 0 0 8 1 | Z"},
      {"M0 0a5,5,0,1,1,10,0", Success, "M 0 0 | A 5 5 0 1 1 10 0"},
      {"M0 0L10-5", Success, "M 0 0 | L 10 -5"},
      {"M0,0 L10,0 10,10", Success, "M 0 0 | L 10 0 | L 10 10"},
      {"m1 1 2 2 z m 1 1", Success, "M 1 1 | L 3 3 | Z | M 2 2"},
      {"M 5 5 H 1 V 2", Success, "M 5 5 | L 1 5 | L 1 2"},
      {"Z", Success, "Z"},
      {"", Success, ""},
      {"  \t\n", Success, ""},
      {"M0 0 Hinf", ParseError, "M 0 0"},
      {"M0 0 L 0x10 0", ParseError, "M 0 0"},
      {"M0 0 l1e308 0 l1e308 0", ParseError, "M 0 0 | L 1e+308 0"},
  };
  for (const Case& c : cases) {
    TDW_SvgPathData path;
    EXPECT_EQ(ParsePathData(path, c.d), c.status) << c.d;
    EXPECT_EQ(Dump(path), c.ops) << c.d;
    for (double v : path.args) EXPECT_TRUE(std::isfinite(v)) << c.d;
  }
  // Closing must also move the current point back to the start of the subpath, from 10 10 to 0 0
  // here, because a relative command after z counts from there.
  TDW_SvgPathData closed;
  ASSERT_EQ(ParsePathData(closed, "M 0 0 h 10 v 10 z"), Success);
  EXPECT_EQ(closed.current_x, 0);
  EXPECT_EQ(closed.current_y, 0);
}

TEST(SvgPathDataTest, PointLists) {
  struct Case {
    const char* points;
    bool polygon;
    SvgStatus status;
    const char* ops;
  };
  // The first pair becomes the M and later pairs become L; a polygon adds Z, though not when the
  // list is empty. Unlike path data, a coordinate without its partner is a ParseError here, with
  // the earlier pairs kept.
  const Case cases[] = {
      {"0,0 10,0 10,10", false, Success, "M 0 0 | L 10 0 | L 10 10"},
      {"0,0 10,0 10,10", true, Success, "M 0 0 | L 10 0 | L 10 10 | Z"},
      {" 0 0\n10 0 ", true, Success, "M 0 0 | L 10 0 | Z"},
      {"0 0 10", false, ParseError, "M 0 0"},
      {"0 0 nan 1", false, ParseError, "M 0 0"},
      {"", true, Success, ""},
  };
  for (const Case& c : cases) {
    TDW_SvgPathData path;
    EXPECT_EQ(ParsePointList(path, c.points, c.polygon), c.status) << c.points;
    EXPECT_EQ(Dump(path), c.ops) << c.points;
  }
}

// The centre and angles of an arc by the endpoint-to-centre conversion of the SVG implementation
// notes, independent of the unit-circle route under test.
struct EllipseArc {
  // The radii are those after any enlargement, and the angles are in radians. theta1 is the
  // parametric angle of the start point and dtheta the signed sweep, so theta1 + dtheta is the end
  // point.
  double cx, cy, rx, ry, phi, theta1, dtheta;

  void At(double theta, double& x, double& y) const {
    x = cx + rx * std::cos(phi) * std::cos(theta) - ry * std::sin(phi) * std::sin(theta);
    y = cy + rx * std::sin(phi) * std::cos(theta) + ry * std::cos(phi) * std::sin(theta);
  }
  // Distance from the point to the ellipse along its parametric angle (an upper bound).
  double Distance(double x, double y) const {
    const double dx = x - cx, dy = y - cy;
    // Turning the offset back by phi brings it into the ellipse's own axes, where dividing by the
    // radii maps the ellipse to the unit circle.
    const double u = std::cos(phi) * dx + std::sin(phi) * dy;
    const double v = -std::sin(phi) * dx + std::cos(phi) * dy;
    double ex = 0, ey = 0;
    At(std::atan2(v / ry, u / rx), ex, ey);
    return std::hypot(x - ex, y - ey);
  }
};

// Needs non-zero radii and two different end points, otherwise the divisions below have no
// meaning; degenerate arcs are tested separately without it.
EllipseArc CentreOf(double x1, double y1, double rx, double ry, double degrees, int fa, int fs, double x2, double y2) {
  const double pi = std::acos(-1.0);
  const double phi = degrees * pi / 180;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  // Half the chord, seen from its midpoint and turned into the ellipse's axes. For 0,0 to 10,0
  // without rotation this is -5, 0.
  const double xp = std::cos(phi) * (x1 - x2) / 2 + std::sin(phi) * (y1 - y2) / 2;
  const double yp = -std::sin(phi) * (x1 - x2) / 2 + std::cos(phi) * (y1 - y2) / 2;
  const double lambda = xp * xp / (rx * rx) + yp * yp / (ry * ry);
  // Above 1 the ellipse cannot reach both points, so both radii grow by the same factor. With
  // radii 1 and a chord of 100, lambda is 2500 and the radii become 50.
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
  const double den = rx * rx * yp * yp + ry * ry * xp * xp;
  // Two ellipses pass through both points, and the sign picks the centre that suits the flags.
  // Rounding can push num just below zero when the chord is a diameter, and fmax keeps the root
  // real.
  const double coef = (fa != fs ? 1 : -1) * std::sqrt(std::fmax(0.0, num / den));
  const double cxp = coef * rx * yp / ry;
  const double cyp = -coef * ry * xp / rx;
  EllipseArc arc{};
  arc.rx = rx;
  arc.ry = ry;
  arc.phi = phi;
  arc.cx = std::cos(phi) * cxp - std::sin(phi) * cyp + (x1 + x2) / 2;
  arc.cy = std::sin(phi) * cxp + std::cos(phi) * cyp + (y1 + y2) / 2;
  const double ux = (xp - cxp) / rx, uy = (yp - cyp) / ry;
  const double vx = (-xp - cxp) / rx, vy = (-yp - cyp) / ry;
  arc.theta1 = std::atan2(uy, ux);
  // atan2 of the cross and dot products yields the shorter turn, between -pi and pi. The next two
  // lines give it the direction that fs asks for: the large sweeping arc of radius 10 comes out as
  // -60 degrees and becomes 300.
  double d = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  if (fs == 0 && d > 0) d -= 2 * pi;
  if (fs != 0 && d < 0) d += 2 * pi;
  arc.dtheta = d;
  return arc;
}

// A TDW_SvgCubic holds two control points and the end but no start, so the caller passes the end
// of the previous curve, or the start of the arc for the first one.
void CubicAt(double x0, double y0, const TDW_SvgCubic& c, double t, double& x, double& y) {
  const double s = 1 - t;
  x = s * s * s * x0 + 3 * s * s * t * c.x1 + 3 * s * t * t * c.x2 + t * t * t * c.x;
  y = s * s * s * y0 + 3 * s * s * t * c.y1 + 3 * s * t * t * c.y2 + t * t * t * c.y;
}

TEST(SvgPathDataTest, ArcsFollowTheirEllipse) {
  struct Case {
    const char* what;
    double x0, y0, rx, ry, rotation;
    int largeArc, sweep;
    double x, y;
    // Zero means that the count is derived from the sweep angle instead of being written out.
    std::size_t curves;
  };
  const Case cases[] = {
      {"half turn, sweep", 0, 0, 5, 5, 0, 0, 1, 10, 0, 2},
      {"half turn, no sweep", 0, 0, 5, 5, 0, 0, 0, 10, 0, 2},
      {"small arc", 0, 0, 10, 10, 0, 0, 1, 10, 0, 1},
      {"large arc", 0, 0, 10, 10, 0, 1, 1, 10, 0, 4},
      {"large arc, no sweep", 0, 0, 10, 10, 0, 1, 0, 10, 0, 4},
      {"rotated ellipse", 0, 0, 25, 10, 30, 0, 1, 30, 20, 0},
      {"rotated ellipse, large", 0, 0, 25, 10, 30, 1, 0, 30, 20, 0},
      {"radii too small grow", 0, 0, 1, 1, 0, 0, 1, 100, 0, 2},
      {"negative radii", 0, 0, -5, -5, 0, 0, 1, 10, 0, 2},
      {"far from the origin", 1000, 1000, 5, 3, 10, 1, 1, 1008, 1002, 0},
      {"rotation past a turn", 3, 4, 8, 5, 400, 0, 0, -6, 9, 0},
  };
  for (const Case& c : cases) {
    std::vector<TDW_SvgCubic> curves;
    // Fatal on failure, because the code below indexes into curves and would have nothing to read
    // if it were empty.
    ASSERT_EQ(ArcToCurves(c.x0, c.y0, c.rx, c.ry, c.rotation, c.largeArc, c.sweep, c.x, c.y, curves),
              SvgArcShape::Curves)
        << c.what;
    const EllipseArc arc = CentreOf(c.x0, c.y0, c.rx, c.ry, c.rotation, c.largeArc, c.sweep, c.x, c.y);
    // One curve per started quarter turn. The extra 0.001 keeps a half turn that rounds slightly
    // above pi at 2 curves instead of 3, while 300 degrees still needs 4.
    const std::size_t expected =
        c.curves != 0 ? c.curves : static_cast<std::size_t>(std::ceil(std::fabs(arc.dtheta) / (std::acos(-1.0) / 2 + 0.001)));
    EXPECT_EQ(curves.size(), expected) << c.what;
    // The points where the curves meet lie on the ellipse; between them a cubic of at most a
    // quarter turn strays from it by less than 1e-3 of the radius.
    const double tolerance = 1e-3 * std::fmax(arc.rx, arc.ry);
    double px = c.x0, py = c.y0;
    for (const TDW_SvgCubic& cubic : curves) {
      EXPECT_LT(arc.Distance(cubic.x, cubic.y), 1e-3) << c.what << " at " << cubic.x << ", " << cubic.y;
      for (int i = 1; i < 16; ++i) {
        double x = 0, y = 0;
        CubicAt(px, py, cubic, i / 16.0, x, y);
        EXPECT_LT(arc.Distance(x, y), tolerance) << c.what << " at " << x << ", " << y;
      }
      px = cubic.x;
      py = cubic.y;
    }
    EXPECT_DOUBLE_EQ(px, c.x) << c.what;
    EXPECT_DOUBLE_EQ(py, c.y) << c.what;
    // The middle of the drawn arc is the middle of the expected one: right side, right direction.
    const std::size_t n = curves.size();
    // With an even count the middle of the arc is the start of curve n/2, so t is 0; with an odd
    // count it is halfway along the middle curve. For n = 1 that curve starts at the arc's own
    // start. This relies on the curves covering equal angles.
    const double sx = n / 2 == 0 ? c.x0 : curves[n / 2 - 1].x;
    const double sy = n / 2 == 0 ? c.y0 : curves[n / 2 - 1].y;
    double mx = 0, my = 0, ex = 0, ey = 0;
    CubicAt(sx, sy, curves[n / 2], n % 2 == 1 ? 0.5 : 0.0, mx, my);
    arc.At(arc.theta1 + arc.dtheta / 2, ex, ey);
    EXPECT_NEAR(mx, ex, 1e-3) << c.what;
    EXPECT_NEAR(my, ey, 1e-3) << c.what;
  }
}

TEST(SvgPathDataTest, DegenerateArcs) {
  struct Case {
    const char* what;
    double x0, y0, rx, ry, x, y;
    SvgArcShape shape;
  };
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const Case cases[] = {
      {"zero rx is a line", 0, 0, 0, 5, 10, 0, SvgArcShape::Line},
      {"zero ry is a line", 0, 0, 5, 0, 10, 3, SvgArcShape::Line},
      {"both zero", 1, 1, 0, 0, 2, 2, SvgArcShape::Line},
      {"equal end points draw nothing", 4, 4, 5, 5, 4, 4, SvgArcShape::Nothing},
      {"a NaN draws nothing", 0, 0, nan, 5, 10, 0, SvgArcShape::Nothing},
      {"an infinite end draws nothing", 0, 0, 5, 5, inf, 0, SvgArcShape::Nothing},
      {"tiny radii grow to a half turn", 0, 0, 1e-300, 1e-300, 10, 0, SvgArcShape::Curves},
  };
  for (const Case& c : cases) {
    // Starts with three entries so that the check for emptiness shows that old content is cleared,
    // not merely that nothing was added.
    std::vector<TDW_SvgCubic> curves(3);
    EXPECT_EQ(ArcToCurves(c.x0, c.y0, c.rx, c.ry, 0, 0, 1, c.x, c.y, curves), c.shape) << c.what;
    if (c.shape != SvgArcShape::Curves) {
      EXPECT_TRUE(curves.empty()) << c.what;
    }
    for (const TDW_SvgCubic& cubic : curves) {
      // The square of 1e-300 underflows to zero, so a plain division by the squared radius would
      // yield infinity; the coordinates must come out finite all the same.
      for (double v : {cubic.x1, cubic.y1, cubic.x2, cubic.y2, cubic.x, cubic.y}) EXPECT_TRUE(std::isfinite(v)) << c.what;
    }
  }
}

// The callbacks capture nothing and find their recorder through the void pointer they are handed,
// so engine.context must point to a live Recorder during rendering.
struct Recorder {
  std::vector<std::string> calls;
  static Recorder& Of(void* context) { return *static_cast<Recorder*>(context); }
  static std::string Join(const char* name, std::initializer_list<double> values) {
    std::ostringstream out;
    out << name;
    for (double v : values) out << " " << v;
    return out.str();
  }
};

TEST(SvgPathDataTest, RenderReportsEveryOperationThenTheEnd) {
  TDW_SvgPathData path;
  ASSERT_EQ(ParsePathData(path, "M1 2 L3 4 C1 2 3 4 5 6 Q7 8 9 10 A5 5 0 1 0 20 0 Z"), Success);
  Recorder recorder;
  TDW_SvgRenderEngine engine;
  engine.context = &recorder;
  engine.moveTo = [](void* c, double x, double y) {
    Recorder::Of(c).calls.push_back(Recorder::Join("M", {x, y}));
    return Success;
  };
  engine.lineTo = [](void* c, double x, double y) {
    Recorder::Of(c).calls.push_back(Recorder::Join("L", {x, y}));
    return Success;
  };
  engine.curveTo = [](void* c, double x1, double y1, double x2, double y2, double x3, double y3) {
    Recorder::Of(c).calls.push_back(Recorder::Join("C", {x1, y1, x2, y2, x3, y3}));
    return Success;
  };
  engine.quadraticCurveTo = [](void* c, double x1, double y1, double x2, double y2) {
    Recorder::Of(c).calls.push_back(Recorder::Join("Q", {x1, y1, x2, y2}));
    return Success;
  };
  engine.arcTo = [](void* c, double rx, double ry, double rotation, int large, int sweep, double x, double y) {
    // The flags arrive as int, and a braced list of double does not accept a non-constant int
    // without a cast.
    Recorder::Of(c).calls.push_back(Recorder::Join("A", {rx, ry, rotation, double(large), double(sweep), x, y}));
    return Success;
  };
  engine.closePath = [](void* c) {
    Recorder::Of(c).calls.push_back("Z");
    return Success;
  };
  engine.renderPath = [](void* c) {
    Recorder::Of(c).calls.push_back("end");
    return Success;
  };
  EXPECT_EQ(RenderPathData(path, engine), Success);
  const std::vector<std::string> expected = {"M 1 2", "L 3 4", "C 1 2 3 4 5 6", "Q 7 8 9 10", "A 5 5 0 1 0 20 0",
                                             "Z", "end"};
  EXPECT_EQ(recorder.calls, expected);

  // A table with holes skips them.
  TDW_SvgRenderEngine sparse;
  sparse.context = &recorder;
  sparse.renderPath = engine.renderPath;
  // Emptied so that the comparison sees the second run alone: six stored operations with no
  // callback set for them, then the closing call.
  recorder.calls.clear();
  EXPECT_EQ(RenderPathData(path, sparse), Success);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"end"});
}

}  // namespace
