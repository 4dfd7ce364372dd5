// The weed box's lines against GEOS: each line is intersected with the design's closed outlines,
// flattened here finely, and the segments the box keeps for every line kind must match what GEOS
// says lies inside or outside the shapes.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "printcut/CDW_KoltObjectWeedBox.h"

namespace {

using WeedInterval = std::pair<double, double>;  // along the line, document units

// Each end of a segment is held to this limit on its own. At 96 document units to the inch it is
// about 0.0005 inch.
constexpr double kWeedTolerance = 0.05;  // document units; the flattening's error is far below

// Shapes of the design, document units.
CDW_KoltObjectShape* WeedRectShape(double l, double t, double r, double b) {
  // The shape is returned as an owning raw pointer; each builder passes it on to WeedDesign::Add
  // or to a group's AddChild.
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {l, t, r, b};
  shape->GetPathList()->AddRect(rect);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

// A letter-like shape: an outer rectangle with a rectangular counter.
CDW_KoltObjectShape* WeedRingShape(double l, double t, double r, double b, double inset) {
  // The counter is only a second contour in the same path list. WeedGeos::Area turns it into a
  // hole by symmetric difference, so the direction in which either rectangle runs does not matter
  // to the reference. With 96..240 and an inset of 32 the counter is 128..208.
  auto* shape = WeedRectShape(l, t, r, b);
  const double inner[4] = {l + inset, t + inset, r - inset, b - inset};
  shape->GetPathList()->AddRect(inner);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

CDW_KoltObjectShape* WeedCircleShape(double cx, double cy, double radius) {
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {cx - radius, cy - radius, cx + radius, cy + radius};
  shape->GetPathList()->AddCircle(rect);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

// The outline flattened independently of the code under test: every cubic sampled finely.
std::vector<std::vector<std::pair<double, double>>> WeedFlatten(const CDW_KoltObject& object) {
  // One ring per contour, starting at its first node that is not a handle; a contour made of
  // handles alone, or of nothing, gives no ring.
  std::vector<std::vector<std::pair<double, double>>> rings;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
    const std::vector<CDW_KoltPathNode*>& n = contour->nodes;
    std::vector<std::pair<double, double>> ring;
    std::size_t i = 0;
    while (i < n.size() && n[i]->IsHandle()) ++i;
    if (i >= n.size()) continue;
    ring.emplace_back(n[i]->x, n[i]->y);
    double sx = n[i]->x, sy = n[i]->y;
    for (++i; i < n.size();) {
      // A curve is two handles followed by its end node, so three nodes must remain before it is
      // read as a cubic. Other nodes end a straight side.
      if (n[i]->IsHandle() && i + 2 < n.size()) {
        const double x1 = n[i]->x, y1 = n[i]->y, x2 = n[i + 1]->x, y2 = n[i + 1]->y, x3 = n[i + 2]->x,
                     y3 = n[i + 2]->y;
        // k starts at 1 because the curve's start is already in the ring, and k = 400 gives t = 1,
        // which puts the end node itself in the ring.
        for (int k = 1; k <= 400; ++k) {
          const double t = k / 400.0, u = 1 - t;
          ring.emplace_back(u * u * u * sx + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
                            u * u * u * sy + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
        }
        // The end of this curve is the start of whatever follows, so it must be carried over
        // before the index moves past the three nodes.
        sx = x3, sy = y3;
        i += 3;
      } else {
        sx = n[i]->x, sy = n[i]->y;
        ring.emplace_back(sx, sy);
        ++i;
      }
    }
    // A WKT polygon ring has to end on exactly its first point. The comparison is exact, so an end
    // that differs only in the last bits gets a closing point too.
    if (ring.front() != ring.back()) ring.push_back(ring.front());
    rings.push_back(ring);
  }
  return rings;
}

// Holds one GEOS context and the WKT reader made in it. Read, Area and Line return raw geometries
// that belong to the caller and must go back through Free while this object is still alive,
// because destroying them needs the context.
class WeedGeos {
 public:
  // The reader is created in the context, so h_ has to stay declared before reader_: members are
  // initialised in the order of declaration, not in the order written here.
  WeedGeos() : h_(GEOS_init_r()), reader_(GEOSWKTReader_create_r(h_)) {}
  ~WeedGeos() {
    GEOSWKTReader_destroy_r(h_, reader_);
    GEOS_finish_r(h_);
  }
  // A copy would destroy the same reader and context a second time.
  WeedGeos(const WeedGeos&) = delete;
  WeedGeos& operator=(const WeedGeos&) = delete;

  GEOSGeometry* Read(const std::string& wkt) { return GEOSWKTReader_read_r(h_, reader_, wkt.c_str()); }
  // Null is accepted because the union in the test starts out as null and is freed on each pass,
  // the first included.
  void Free(GEOSGeometry* g) {
    if (g != nullptr) GEOSGeom_destroy_r(h_, g);
  }

  // The object's area, even-odd over its contours (a counter is a hole).
  GEOSGeometry* Area(const CDW_KoltObject& object) {
    // Stays null for an object without rings, so a caller that passes the result on to GEOS needs
    // a design with at least one contour.
    GEOSGeometry* area = nullptr;
    for (const auto& ring : WeedFlatten(object)) {
      std::ostringstream wkt;
      // Seventeen significant digits let a double survive the trip through text unchanged, so the
      // reference does not drift from the flattened points.
      wkt.precision(17);
      wkt << "POLYGON((";
      for (std::size_t i = 0; i < ring.size(); ++i) wkt << (i ? "," : "") << ring[i].first << " " << ring[i].second;
      wkt << "))";
      GEOSGeometry* polygon = Read(wkt.str());
      if (area == nullptr) {
        area = polygon;
      } else {
        // GEOS returns a new geometry and leaves both inputs alone, so they are freed here. For
        // the ring 96..240 with its counter 128..208 the area left is 144 x 144 - 80 x 80 = 14336
        // square units.
        GEOSGeometry* x = GEOSSymDifference_r(h_, area, polygon);
        Free(area);
        Free(polygon);
        area = x;
      }
    }
    return area;
  }

  // For a horizontal line `at` is the y and from..to run along x; for a vertical one the roles
  // swap. All three are document units, unlike the inches the weed box takes.
  GEOSGeometry* Line(bool horizontal, double at, double from, double to) {
    std::ostringstream wkt;
    wkt.precision(17);
    if (horizontal)
      wkt << "LINESTRING(" << from << " " << at << "," << to << " " << at << ")";
    else
      wkt << "LINESTRING(" << at << " " << from << "," << at << " " << to << ")";
    return Read(wkt.str());
  }

  // The line pieces of a GEOS result as intervals along the line, sorted.
  std::vector<WeedInterval> Pieces(const GEOSGeometry* g, bool horizontal) {
    std::vector<WeedInterval> out;
    if (g == nullptr) return out;
    // A single geometry counts as one part and is its own part 0, so plain lines and collections
    // go through the same loop. The parts belong to g and must not be freed here.
    const int count = GEOSGetNumGeometries_r(h_, g);
    for (int i = 0; i < count; ++i) {
      const GEOSGeometry* part = GEOSGetGeometryN_r(h_, g, i);
      const int type = GEOSGeomTypeId_r(h_, part);
      if (type == GEOS_MULTILINESTRING || type == GEOS_GEOMETRYCOLLECTION) {
        auto inner = Pieces(part, horizontal);
        out.insert(out.end(), inner.begin(), inner.end());
        continue;
      }
      // Where a line only touches a corner GEOS yields a point, which has no length and therefore
      // is no segment.
      if (type != GEOS_LINESTRING) continue;
      const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h_, part);
      unsigned int size = 0;
      GEOSCoordSeq_getSize_r(h_, seq, &size);
      // Starting the limits the wrong way round means a line string without points keeps hi below
      // lo and is dropped by the length test below.
      double lo = 1e300, hi = -1e300;
      for (unsigned int k = 0; k < size; ++k) {
        double x = 0, y = 0;
        GEOSCoordSeq_getX_r(h_, seq, k, &x);
        GEOSCoordSeq_getY_r(h_, seq, k, &y);
        lo = std::min(lo, horizontal ? x : y);
        hi = std::max(hi, horizontal ? x : y);
      }
      if (hi - lo > 1e-9) out.emplace_back(lo, hi);
    }
    std::sort(out.begin(), out.end());
    // Touching pieces of one run are one segment.
    std::vector<WeedInterval> merged;
    // Relies on the sort above, so only the last merged piece needs comparing. Pieces [96, 144]
    // and [144, 192] become [96, 192]; taking the larger end keeps a piece that lies inside the
    // previous one from shortening it.
    for (const auto& p : out) {
      if (!merged.empty() && p.first - merged.back().second < 1e-7)
        merged.back().second = std::max(merged.back().second, p.second);
      else
        merged.push_back(p);
    }
    return merged;
  }

  GEOSContextHandle_t h() const { return h_; }

 private:
  GEOSContextHandle_t h_;
  GEOSWKTReader* reader_;
};

// Cut points are read in pairs, each pair one drawn segment, and an odd point at the end is left
// out: {48, 96, 192, 288, 336} gives [48, 96] and [192, 288].
std::vector<WeedInterval> WeedSegments(const TDW_WeedLine& line) {
  std::vector<WeedInterval> out;
  for (std::size_t i = 0; i + 1 < line.cutPoints.size(); i += 2)
    out.emplace_back(line.cutPoints[i], line.cutPoints[i + 1]);
  return out;
}

std::string WeedDescribe(const std::vector<WeedInterval>& v) {
  std::ostringstream s;
  for (const auto& p : v) s << "[" << p.first << ", " << p.second << "] ";
  return s.str();
}

// A different number of segments ends this function at once, so the loop never indexes past the
// shorter list. The fatal assertion returns only from here, and the calling test goes on to its
// next kind or line.
void WeedExpectSame(const std::vector<WeedInterval>& actual, const std::vector<WeedInterval>& expected,
                    const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what << "\n actual " << WeedDescribe(actual) << "\n expected "
                                            << WeedDescribe(expected);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].first, expected[i].first, kWeedTolerance) << what << " segment " << i;
    EXPECT_NEAR(actual[i].second, expected[i].second, kWeedTolerance) << what << " segment " << i;
  }
}

// A design that owns its objects.
struct WeedDesign {
  // `owned` deletes the objects, while `objects` lists the same pointers in the form whose address
  // SetObjects takes. The tests declare the design before the box, so the box is destroyed first.
  std::vector<std::unique_ptr<CDW_KoltObject>> owned;
  std::vector<CDW_KoltObject*> objects;
  void Add(CDW_KoltObject* object) {
    owned.emplace_back(object);
    objects.push_back(object);
  }
};

// `build` fills an empty design in document units, while the line positions are inches: 1.5 stands
// for 144 units.
struct WeedCase {
  const char* name;
  void (*build)(WeedDesign&);
  std::vector<double> ys;  // horizontal lines, inches
  std::vector<double> xs;  // vertical lines, inches
};

void WeedBuildSquare(WeedDesign& d) { d.Add(WeedRectShape(96, 96, 192, 192)); }
// Gives chords that can be checked by hand: the line y = 1.2 is at 115.2, 28.8 above the centre,
// so the half chord is sqrt(48² - 28.8²) = 38.4 and the inside runs from 105.6 to 182.4.
void WeedBuildCircle(WeedDesign& d) { d.Add(WeedCircleShape(144, 144, 48)); }
// The counter spans 128..208, so y = 1.6 (153.6) crosses it, while 1.2 (115.2) and 2.3 (220.8)
// pass through the solid rim above and below it.
void WeedBuildRing(WeedDesign& d) { d.Add(WeedRingShape(96, 96, 240, 240, 32)); }
// At y = 1.5 the line meets all three shapes and the ring's counter. At 1.2 and 1.9 it meets the
// ring alone, since the circle and the small rectangle reach only from 120 to 168.
void WeedBuildRow(WeedDesign& d) {
  d.Add(WeedCircleShape(120, 144, 24));
  d.Add(WeedRingShape(168, 96, 264, 192, 20));
  d.Add(WeedRectShape(288, 120, 336, 168));
}
// A group is walked into: its children are what the lines meet.
void WeedBuildGroup(WeedDesign& d) {
  auto* group = new CDW_KoltObjectGroup;
  group->AddChild(WeedCircleShape(120, 144, 24));
  group->AddChild(WeedRingShape(168, 96, 264, 192, 20));
  d.Add(group);
}

// Lettering: TrueType outlines are quadratics, which reach the design raised to cubics whose
// points are rounded (here to nine decimals, as the glyph in which weed lines used to stop
// mid-letter). The cubic term of such a curve is a rounding residue.
double WeedGlyphRound(double v) { return std::round(v * 1e9) / 1e9; }

// The start point must be the list's current point, because CurveTo receives only the two handles
// and the end. Before rounding, the cubic coefficient x3 - 3·c2 + 3·c1 - x0 vanishes: for 0, 3, 6
// the handles are 2 and 4, and 6 - 12 + 6 - 0 = 0.
void WeedAddRaisedQuadratic(CDW_KoltPathList* list, double x0, double y0, double qx, double qy, double x2, double y2) {
  list->CurveTo(WeedGlyphRound(x0 + 2.0 / 3.0 * (qx - x0)), WeedGlyphRound(y0 + 2.0 / 3.0 * (qy - y0)),
                WeedGlyphRound(x2 + 2.0 / 3.0 * (qx - x2)), WeedGlyphRound(y2 + 2.0 / 3.0 * (qy - y2)),
                WeedGlyphRound(x2), WeedGlyphRound(y2));
}

// An ellipse of eight quadratic arcs, as a font draws the bowl of an "O".
void WeedAddGlyphBowl(CDW_KoltPathList* list, double cx, double cy, double rx, double ry) {
  // The control point of each 45 degree arc lies where the tangents at its two ends meet: at the
  // middle angle, 1 / cos(22.5°) = 1.082 times the radius away.
  const double pi = std::acos(-1.0), reach = 1 / std::cos(pi / 8);
  list->MoveTo(WeedGlyphRound(cx + rx), WeedGlyphRound(cy), 0);
  // The last arc ends at a full turn, where the sine is a tiny residue and not zero; rounding to
  // nine decimals brings that end back onto the MoveTo point.
  for (int k = 0; k < 8; ++k) {
    const double a0 = k * pi / 4, am = a0 + pi / 8, a1 = a0 + pi / 4;
    WeedAddRaisedQuadratic(list, cx + rx * std::cos(a0), cy + ry * std::sin(a0), cx + rx * reach * std::cos(am),
                           cy + ry * reach * std::sin(am), cx + rx * std::cos(a1), cy + ry * std::sin(a1));
  }
  list->EndPath(CDW_KoltPathList::kEndClose);
}

void WeedBuildGlyphO(WeedDesign& d) {
  auto* shape = new CDW_KoltObjectShape;
  WeedAddGlyphBowl(shape->GetPathList(), 137.3, 362.9, 31.7, 40.1);
  WeedAddGlyphBowl(shape->GetPathList(), 137.3, 362.9, 19.2, 28.6);  // the counter
  shape->GetPathList()->UpdateBounds();
  d.Add(shape);
}

// The stroke of a letter whose side is the curve that met y = 350 and y = 360 nowhere.
void WeedBuildGlyphStroke(WeedDesign& d) {
  auto* shape = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(124.481445312, 348.139648438, 0);
  // This is a raised quadratic by the rule above, with its control point near (124.48, 366.79). It
  // climbs from y = 348.14 to 377.50, so 350 and 360 both have to cross it exactly once.
  list->CurveTo(124.481445312, 360.571289062, 127.125488281, 370.358886719, 132.413574219, 377.502441406);
  list->LineTo(160.25, 377.502441406);
  list->LineTo(160.25, 348.139648438);
  list->EndPath(CDW_KoltPathList::kEndClose);
  shape->GetPathList()->UpdateBounds();
  d.Add(shape);
}

// GoogleTest finds this overload by argument lookup and prints a failing parameter by its name
// instead of its raw bytes.
void PrintTo(const WeedCase& c, std::ostream* os) { *os << c.name; }

// The positions written as 350 / 96.0 and 360 / 96.0 reach those document heights once multiplied
// by 96. For the glyph O, 3.2 is 307.2, above the bowl's top at 322.8 yet inside the box's margin,
// which covers a line that meets nothing.
const WeedCase kWeedCases[] = {
    {"square", WeedBuildSquare, {1.5, 1.1, 1.99}, {1.25, 1.9}},
    {"circle", WeedBuildCircle, {1.5, 1.2, 1.73}, {1.5, 1.05, 1.91}},
    {"ring with a counter", WeedBuildRing, {1.6, 1.2, 2.3}, {1.7, 2.4}},
    {"row of three", WeedBuildRow, {1.5, 1.2, 1.9}, {1.25, 2.1, 3.2}},
    {"group of two", WeedBuildGroup, {1.5, 1.05}, {1.25, 2.0}},
    {"glyph O", WeedBuildGlyphO, {350 / 96.0, 360 / 96.0, 3.2, 3.9, 4.1}, {1.2, 1.43, 1.6}},
    {"glyph stroke", WeedBuildGlyphStroke, {350 / 96.0, 360 / 96.0, 3.7, 3.9}, {1.31, 1.35, 1.5}},
};

class WeedBoxGeosTest : public ::testing::TestWithParam<WeedCase> {};

// GEOS supplies one area per leaf and their union. Each line is cut against these to get the
// expected segments, and the same box then places that line once for every kind, emptied in
// between so that front() is the line just added.
TEST_P(WeedBoxGeosTest, SegmentsOfEveryKindMatchGeos) {
  const WeedCase& c = GetParam();
  WeedDesign design;
  c.build(design);
  WeedGeos geos;
  // Leaves of the design and their areas.
  std::vector<CDW_KoltObject*> leaves;
  // Groups are opened one level deep, which is enough for designs whose groups hold shapes only.
  for (CDW_KoltObject* o : design.objects) {
    if (o->GetChildCount() > 0)
      for (CDW_KoltObject* child : o->GetChildren()) leaves.push_back(child);
    else
      leaves.push_back(o);
  }
  std::vector<GEOSGeometry*> areas;
  GEOSGeometry* all = nullptr;
  for (CDW_KoltObject* leaf : leaves) {
    areas.push_back(geos.Area(*leaf));
    // The first area is cloned, not reused, so that `all` and the entries of `areas` can each be
    // freed once at the end.
    GEOSGeometry* u = all == nullptr ? GEOSGeom_clone_r(geos.h(), areas.back()) : GEOSUnion_r(geos.h(), all, areas.back());
    geos.Free(all);
    all = u;
  }

  CDW_KoltObjectWeedBox box;
  ASSERT_TRUE(box.SetObjects(&design.objects, 0.25, 0.25));
  double l = 0, t = 0, r = 0, b = 0;
  box.GetBox(l, t, r, b);

  auto check = [&](bool horizontal, double at) {
    // The box reports inches and GEOS works in document units, hence the factor 96 here and on the
    // line's position.
    const double from = (horizontal ? l : t) * 96, to = (horizontal ? r : b) * 96;
    GEOSGeometry* line = geos.Line(horizontal, at * 96, from, to);
    GEOSGeometry* inside = GEOSIntersection_r(geos.h(), line, all);
    GEOSGeometry* outside = GEOSDifference_r(geos.h(), line, all);
    const std::vector<WeedInterval> in = geos.Pieces(inside, horizontal);
    const std::vector<WeedInterval> out = geos.Pieces(outside, horizontal);
    // Normal lines stop at each object's outermost crossings: the line minus each object's span.
    std::vector<WeedInterval> spans;
    for (GEOSGeometry* area : areas) {
      GEOSGeometry* piece = GEOSIntersection_r(geos.h(), line, area);
      const auto p = geos.Pieces(piece, horizontal);
      if (!p.empty()) spans.emplace_back(p.front().first, p.back().second);
      geos.Free(piece);
    }
    std::sort(spans.begin(), spans.end());
    // Walks the sorted spans and keeps the gaps. For the row at y = 1.5 the box runs 72..360 and
    // the spans are [96, 144], [168, 264] and [288, 336], so [72, 96], [144, 168], [264, 288] and
    // [336, 360] remain; the ring's counter adds nothing.
    std::vector<WeedInterval> normal;
    double cursor = from;
    for (const auto& s : spans) {
      if (s.first > cursor) normal.emplace_back(cursor, s.first);
      // The larger end is kept so that a span lying within an earlier one cannot move the cursor
      // back.
      cursor = std::max(cursor, s.second);
    }
    if (to > cursor) normal.emplace_back(cursor, to);

    const std::string where = std::string(c.name) + (horizontal ? " y=" : " x=") + std::to_string(at);
    // For the row at y = 1.5 the click falls at 72 + 288 x 0.37 = 178.56, in the ring's left rim,
    // so the short line there must be [168, 188].
    const double clickAlong = from + (to - from) * 0.37;
    const double click = clickAlong / 96;
    const struct {
      std::int32_t kind;
      std::vector<WeedInterval> expected;
    } kinds[] = {{TDW_WeedLine::kNormal, normal}, {TDW_WeedLine::kInvert, in}, {TDW_WeedLine::kDetail, out}};
    for (const auto& k : kinds) {
      box.RemoveAllLines();
      ASSERT_TRUE(horizontal ? box.AddHorizontalLine(click, at, k.kind) : box.AddVerticalLine(at, click, k.kind));
      const TDW_WeedLine& placed = horizontal ? *box.GetHorizontalLines().front() : *box.GetVerticalLines().front();
      WeedExpectSame(WeedSegments(placed), k.expected, where + " kind " + std::to_string(k.kind));
    }
    // Short: the one piece between neighbouring breaks (box ends and crossings) under the click.
    std::vector<double> breaks{from, to};
    for (const auto& p : in) breaks.insert(breaks.end(), {p.first, p.second});
    std::sort(breaks.begin(), breaks.end());
    WeedInterval piece{0, 0};
    // The breaks are sorted, so the first one beyond the click closes the piece and its
    // predecessor opens it.
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
      if (breaks[i + 1] > clickAlong) {
        piece = {breaks[i], breaks[i + 1]};
        break;
      }
    box.RemoveAllLines();
    ASSERT_TRUE(horizontal ? box.AddHorizontalLine(click, at, TDW_WeedLine::kShort)
                           : box.AddVerticalLine(at, click, TDW_WeedLine::kShort));
    const TDW_WeedLine& placed = horizontal ? *box.GetHorizontalLines().front() : *box.GetVerticalLines().front();
    WeedExpectSame(WeedSegments(placed), {piece}, where + " short");
    geos.Free(inside);
    geos.Free(outside);
    geos.Free(line);
  };
  for (double y : c.ys) check(true, y);
  for (double x : c.xs) check(false, x);
  // The areas and their union must be released before `geos` goes out of scope and finishes the
  // context.
  for (GEOSGeometry* a : areas) geos.Free(a);
  geos.Free(all);
}

INSTANTIATE_TEST_SUITE_P(Designs, WeedBoxGeosTest, ::testing::ValuesIn(kWeedCases),
                         [](const ::testing::TestParamInfo<WeedCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "ring with a counter" becomes "ring_with_a_counter".
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(WeedBox, BoxIsTheBoundsGrownByTheMarginAndFollowsMarginChanges) {
  WeedDesign design;
  design.Add(WeedRectShape(96, 192, 288, 240));
  CDW_KoltObjectWeedBox box;
  // The first margin widens the box sideways and the second up and down: 96 / 96 - 0.2 = 0.8 on
  // the left, 192 / 96 - 0.5 = 1.5 at the top.
  ASSERT_TRUE(box.SetObjects(&design.objects, 0.2, 0.5));
  double l = 0, t = 0, r = 0, b = 0;
  box.GetBox(l, t, r, b);
  EXPECT_NEAR(l, 0.8, 1e-9);
  EXPECT_NEAR(t, 1.5, 1e-9);
  EXPECT_NEAR(r, 3.2, 1e-9);
  EXPECT_NEAR(b, 3.0, 1e-9);
  // The outline is the rectangle, with no fill.
  ASSERT_EQ(box.GetPathList()->PathCount(), 1);
  EXPECT_NEAR(box.GetBounds().left, 0.8 * 96, 1e-9);
  EXPECT_NEAR(box.GetBounds().bottom, 3.0 * 96, 1e-9);
  std::int32_t fill = -1;
  box.GetFillType(fill);
  EXPECT_EQ(fill, kFillNone);

  ASSERT_TRUE(box.AddHorizontalLine(1.0, 2.25, TDW_WeedLine::kNormal));
  ASSERT_TRUE(box.AddVerticalLine(0.9, 2.0, TDW_WeedLine::kNormal));  // beside the square
  ASSERT_TRUE(box.SetMargin(0.1, 0.1));
  box.GetBox(l, t, r, b);
  EXPECT_NEAR(l, 0.9, 1e-9);
  EXPECT_NEAR(b, 2.6, 1e-9);
  // The horizontal line's ends follow the new box; the vertical one, now on the box edge, keeps its
  // place and its points are recomputed from the new top and bottom.
  const TDW_WeedLine& h = *box.GetHorizontalLines().front();
  // The line at y = 216 crosses the rectangle, so its four points are the new box ends 86.4 and
  // 297.6 around the crossings 96 and 288.
  ASSERT_EQ(h.cutPoints.size(), 4u);
  EXPECT_NEAR(h.cutPoints.front(), 0.9 * 96, 1e-9);
  EXPECT_NEAR(h.cutPoints.back(), 3.1 * 96, 1e-9);
  const TDW_WeedLine& v = *box.GetVerticalLines().front();
  EXPECT_NEAR(v.x, 0.9, 1e-12);
  ASSERT_EQ(v.cutPoints.size(), 2u);
  EXPECT_NEAR(v.cutPoints.front(), 1.9 * 96, 1e-9);
  EXPECT_NEAR(v.cutPoints.back(), 2.6 * 96, 1e-9);
}

TEST(WeedBox, EmptyOrMissingDesignLeavesTheBoxEmptyAndTakesNoMargin) {
  CDW_KoltObjectWeedBox box;
  std::vector<CDW_KoltObject*> none;
  EXPECT_FALSE(box.SetObjects(&none, 0.2, 0.2));
  EXPECT_FALSE(box.SetObjects(nullptr, 0.2, 0.2));
  EXPECT_FALSE(box.SetMargin(1, 1));
  // Starting from 1 shows that GetBox writes zeros for an empty box and does not merely leave its
  // arguments alone.
  double l = 1, t = 1, r = 1, b = 1;
  box.GetBox(l, t, r, b);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(r, 0);
  // Only a line on the zero box is accepted, and nothing is built from a point.
  EXPECT_FALSE(box.AddHorizontalLine(0.5, 0.5, TDW_WeedLine::kNormal));
  EXPECT_EQ(box.BuildWeedShape(), nullptr);
}

TEST(WeedBox, LinesOutsideTheBoxAreRefusedAndHitsFindTheNearestKindFirst) {
  WeedDesign design;
  design.Add(WeedRectShape(96, 96, 192, 192));
  CDW_KoltObjectWeedBox box;
  ASSERT_TRUE(box.SetObjects(&design.objects, 0.25, 0.25));  // box 0.75..2.25
  const struct {
    bool horizontal;
    double x, y;
    bool accepted;
  } placements[] = {{true, 1.0, 0.74, false}, {true, 1.0, 0.75, true}, {true, 5.0, 2.25, true},
                    {true, 1.0, 2.26, false}, {false, 0.7, 1.0, false}, {false, 2.25, 9.0, true}};
  // Only the coordinate across the line decides: y = 2.25 is accepted with x = 5.0 far outside the
  // box. The edges themselves count as inside, while 0.01 inch beyond them is refused.
  for (const auto& p : placements) {
    const bool added = p.horizontal ? box.AddHorizontalLine(p.x, p.y, TDW_WeedLine::kNormal)
                                    : box.AddVerticalLine(p.x, p.y, TDW_WeedLine::kNormal);
    EXPECT_EQ(added, p.accepted) << p.horizontal << " " << p.x << " " << p.y;
  }
  ASSERT_EQ(box.GetHorizontalLines().size(), 2u);
  ASSERT_EQ(box.GetVerticalLines().size(), 1u);
  TDW_WeedLine* top = box.GetHorizontalLines()[0];
  TDW_WeedLine* right = box.GetVerticalLines()[0];
  // Within 3 document units (1/32 inch) a line is hit; horizontal lines are tested first.
  EXPECT_EQ(box.FindLineAt(1.5, 0.75 + 2.9 / 96), top);
  EXPECT_EQ(box.FindLineAt(1.5, 0.75 + 3.1 / 96), nullptr);
  // This point is 0.96 units from the top line and 2 from the right one, so both are within reach.
  // At y = 1.5 on the next line only the right one is.
  EXPECT_EQ(box.FindLineAt(2.25 - 2.0 / 96, 0.76), top);
  EXPECT_EQ(box.FindLineAt(2.25 - 2.0 / 96, 1.5), right);
  box.RemoveLine(top);
  EXPECT_EQ(box.GetHorizontalLines().size(), 1u);
  box.RemoveLine(nullptr);
  box.RemoveAllLines();
  EXPECT_TRUE(box.GetHorizontalLines().empty());
  EXPECT_TRUE(box.GetVerticalLines().empty());
}

TEST(WeedBox, CrossingsAtOneCoordinateCollapseAndShiftThePairing) {
  // Two squares that share an edge: the shared x is one cut point, not two.
  WeedDesign design;
  design.Add(WeedRectShape(96, 96, 192, 192));
  design.Add(WeedRectShape(192, 96, 288, 192));
  CDW_KoltObjectWeedBox box;
  ASSERT_TRUE(box.SetObjects(&design.objects, 0.5, 0.5));  // x 0.5..3.5
  ASSERT_TRUE(box.AddHorizontalLine(1.0, 1.5, TDW_WeedLine::kDetail));
  // The box ends are 48 and 336. With 192 held once, the pairs become [48, 96] and [192, 288], so
  // the second one runs through the right-hand square and 336 is left over.
  const std::vector<double> expected{48, 96, 192, 288, 336};
  EXPECT_EQ(box.GetHorizontalLines().front()->cutPoints, expected);
  // An odd point count draws the first two pairs only.
  std::unique_ptr<CDW_KoltObjectShape> shape(box.BuildWeedShape());
  ASSERT_NE(shape, nullptr);
  // The rectangle and the two paired segments.
  EXPECT_EQ(shape->GetPathList()->PathCount(), 3);
}

TEST(WeedBox, ShortLineClickedBeforeTheFirstPointKeepsAllPoints) {
  WeedDesign design;
  design.Add(WeedRectShape(96, 96, 192, 192));
  CDW_KoltObjectWeedBox box;
  ASSERT_TRUE(box.SetObjects(&design.objects, 0.5, 0.5));  // x 0.5..2.5
  // The click is at 48, equal to the first cut point, so no point lies before it and the list is
  // expected whole. The click at 0.7 (67.2) falls between 48 and 96 and keeps just that pair.
  ASSERT_TRUE(box.AddHorizontalLine(0.5, 1.5, TDW_WeedLine::kShort));  // on the box edge itself
  EXPECT_EQ(box.GetHorizontalLines().front()->cutPoints, (std::vector<double>{48, 96, 192, 240}));
  ASSERT_TRUE(box.AddHorizontalLine(0.7, 1.6, TDW_WeedLine::kShort));  // left of the design
  EXPECT_EQ(box.GetHorizontalLines().back()->cutPoints, (std::vector<double>{48, 96}));
}

TEST(WeedBox, ShapeHoldsTheRectangleThenVerticalThenHorizontalSegments) {
  WeedDesign design;
  design.Add(WeedRectShape(96, 96, 192, 192));
  CDW_KoltObjectWeedBox box;
  CDW_String name;
  name.SetText("<Weeding>");
  box.SetName(name);
  ASSERT_TRUE(box.SetObjects(&design.objects, 0.5, 0.5));
  ASSERT_TRUE(box.AddHorizontalLine(1.0, 1.5, TDW_WeedLine::kNormal));  // two segments
  ASSERT_TRUE(box.AddVerticalLine(1.5, 1.0, TDW_WeedLine::kInvert));    // one segment
  // The caller owns the shape that BuildWeedShape returns, so each result goes into a unique_ptr,
  // and the later reset deletes the previous shape.
  std::unique_ptr<CDW_KoltObjectShape> shape(box.BuildWeedShape());
  ASSERT_NE(shape, nullptr);
  EXPECT_STREQ(shape->GetName().GetText(), "<Weeding>");
  std::int32_t fill = -1, stroke = -1;
  std::uint32_t colour = 0;
  shape->GetFillType(fill);
  shape->GetStrokeType(stroke);
  shape->GetStrokeColor(colour);
  EXPECT_EQ(fill, kFillNone);
  EXPECT_EQ(stroke, kStrokeColor);
  EXPECT_EQ(colour, 0xFF888888u);
  const auto& paths = shape->GetPathList()->paths;
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_NE(paths[0]->closed, 0);
  // The vertical segment comes first although its line was added second. As an invert line it
  // covers the square from 96 to 192, while the normal line fills the margins 48..96 and 192..240
  // on either side.
  const struct {
    double x1, y1, x2, y2;
  } open[] = {{144, 96, 144, 192}, {48, 144, 96, 144}, {192, 144, 240, 144}};
  for (int i = 0; i < 3; ++i) {
    const CDW_KoltPath& c = *paths[i + 1];
    ASSERT_EQ(c.nodes.size(), 2u) << i;
    EXPECT_EQ(c.closed, 0) << i;
    EXPECT_DOUBLE_EQ(c.nodes[0]->x, open[i].x1) << i;
    EXPECT_DOUBLE_EQ(c.nodes[0]->y, open[i].y1) << i;
    EXPECT_DOUBLE_EQ(c.nodes[1]->x, open[i].x2) << i;
    EXPECT_DOUBLE_EQ(c.nodes[1]->y, open[i].y2) << i;
  }
  // Without the rectangle only the lines remain; without lines either, nothing.
  box.SetDrawBox(false);
  shape.reset(box.BuildWeedShape());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetPathList()->PathCount(), 3);
  box.RemoveAllLines();
  EXPECT_EQ(box.BuildWeedShape(), nullptr);
}

}  // namespace
