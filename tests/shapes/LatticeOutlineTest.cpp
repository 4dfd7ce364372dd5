// The lattice outline: bars laid over an object, centred on it and clipped to it or cut out of
// it, checked against GEOS on bars built from the lattice geometry; the effect object through the
// object's setters; damaged records; save, open and undo.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_LatticeSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunV4.h"
#include "shapes/LatticeOutline.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/support/TempDir.h"
#include "tests/undo/UndoTestSupport.h"

namespace {

using cliptest::Geos;
using cliptest::Ring;

constexpr double kInch = 96.0;

TDW_LatticeSettings LatticeOf(double width, double gap, double angle, double rotation, std::int32_t lines,
                              bool inverse) {
  TDW_LatticeSettings s;
  s.lineWidth = width;
  s.gap = gap;
  s.angle = angle;
  s.rotation = rotation;
  s.lines = lines;
  s.inverse = inverse;
  return s;
}

// Turns a point about c by degrees as design objects turn: positive angles counter-clockwise on
// the page, whose y runs down.
CDW_PointD LatticeTurn(const CDW_PointD& p, const CDW_PointD& c, double degrees) {
  const double r = degrees * M_PI / 180.0;
  const double dx = p.x - c.x, dy = p.y - c.y;
  return {c.x + dx * std::cos(r) + dy * std::sin(r), c.y - dx * std::sin(r) + dy * std::cos(r)};
}

// The bars of a lattice over a rectangle (user units) as its geometry describes them, in internal
// units: the working area grown by twice the diagonal when turned, bars every period from its left
// or top, columns turned by the angle and everything by the rotation about the area's centre.
std::vector<Ring> ReferenceBars(const TDW_LatticeSettings& s, double left, double top, double width,
                                double height) {
  double w = width, h = height;
  if (s.angle != 0 || s.rotation != 0) {
    const double d = std::sqrt(static_cast<float>(width * width + height * height));
    w += 2 * d;
    h += 2 * d;
  }
  const double p = s.lineWidth + s.gap;
  const CDW_PointD centre{(left + w / 2) * kInch, (top + h / 2) * kInch};
  std::vector<Ring> bars;
  for (const bool columns : {true, false}) {
    if ((s.lines & (columns ? 2 : 1)) == 0) continue;
    const int n = static_cast<int>(std::floor((columns ? w : h) / p)) + 1;
    for (int i = 0; i < n; ++i) {
      const double a = (columns ? left : top) + i * p, b = a + s.lineWidth;
      Ring ring = columns ? Ring{{a, top}, {b, top}, {b, top + h}, {a, top + h}}
                          : Ring{{left, a}, {left + w, a}, {left + w, b}, {left, b}};
      for (CDW_PointD& point : ring) {
        point = {point.x * kInch, point.y * kInch};
        if (columns) point = LatticeTurn(point, centre, s.angle);
        point = LatticeTurn(point, centre, s.rotation);
      }
      bars.push_back(ring);
    }
  }
  return bars;
}

class LatticeGeos : public Geos {
 public:
  // The union of the rings' areas, each ring one polygon.
  GEOSGeometry* UnionOf(const std::vector<Ring>& rings) const {
    std::vector<GEOSGeometry*> parts;
    for (const Ring& ring : rings) parts.push_back(EvenOdd({ring}));
    GEOSGeometry* collection = GEOSGeom_createCollection_r(Handle(), GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                           static_cast<unsigned>(parts.size()));
    GEOSGeometry* all = GEOSUnaryUnion_r(Handle(), collection);
    GEOSGeom_destroy_r(Handle(), collection);
    return all;
  }
};

// The closed contours of a result, each cubic sampled finely.
std::vector<Ring> LatticeRingsOf(const CDW_KoltObject& shape) {
  std::vector<Ring> rings;
  for (const CDW_KoltPath* contour : shape.GetPathList()->paths)
    if (contour->closed != 0) rings.push_back(cliptest::SampledContour(*contour, 16));
  return rings;
}

struct LatticeComparison {
  double expectedArea = 0;
  double differenceArea = 0;  // of the symmetric difference of the outline and the reference
  double boundaryLength = 0;  // of the reference
};

// The outline against GEOS: the reference bars centred on the object's bounds, intersected with
// the region (or the region minus the bars with inverse).
LatticeComparison CompareWithGeos(const TDW_LatticeSettings& s, const CDW_KoltObject& object,
                                  const std::vector<Ring>& region, const CDW_KoltObject& outline) {
  LatticeGeos geos;
  double left = 0, top = 0, width = 0, height = 0;
  object.GetPosition(left, top);
  object.GetSize(width, height);
  std::vector<Ring> bars = ReferenceBars(s, left, top, width, height);
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const Ring& ring : bars)
    for (const CDW_PointD& p : ring) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  const double dx = (left + width / 2) * kInch - (minX + maxX) / 2;
  const double dy = (top + height / 2) * kInch - (minY + maxY) / 2;
  for (Ring& ring : bars)
    for (CDW_PointD& p : ring) p = {p.x + dx, p.y + dy};
  GEOSContextHandle_t h = geos.Handle();
  GEOSGeometry* pattern = geos.UnionOf(bars);
  GEOSGeometry* area = geos.EvenOdd(region);
  GEOSGeometry* expected =
      s.inverse ? GEOSDifference_r(h, area, pattern) : GEOSIntersection_r(h, pattern, area);
  GEOSGeometry* actual = geos.EvenOdd(LatticeRingsOf(outline));
  GEOSGeometry* difference = GEOSSymDifference_r(h, expected, actual);
  GEOSGeometry* boundary = GEOSBoundary_r(h, expected);
  LatticeComparison result{geos.Area(expected), geos.Area(difference), geos.Length(boundary)};
  for (GEOSGeometry* g : {pattern, area, expected, actual, difference, boundary}) GEOSGeom_destroy_r(h, g);
  return result;
}

class LatticeOutline : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ObjectServices();
    RegisterLatticeBuilder();
  }
  void TearDown() override { ObjectServices() = saved_; }

  TDW_ObjectServices saved_;
};

struct LatticeShapeCase {
  const char* name;
  std::function<CDW_KoltObjectShape*()> make;
  TDW_LatticeSettings settings;
  bool blackout = false;
};

std::vector<LatticeShapeCase> LatticeShapeCases() {
  const auto rect2x1 = [] { return cliptest::Rect(48, 24, 48 + 2 * kInch, 24 + kInch); };
  const auto square = [] { return cliptest::Rect(0, 0, kInch, kInch); };
  const auto circle = [] { return cliptest::Circle(150, 120, 70); };
  const auto triangle = [] { return cliptest::PolygonShape({{{10, 10}, {250, 40}, {60, 200}}}); };
  const auto ring = [] {
    return cliptest::PolygonShape(
        {{{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {{50, 50}, {150, 50}, {150, 150}, {50, 150}}});
  };
  const auto far = [] { return cliptest::PolygonShape({{{5000, 3000}, {5200, 3050}, {5100, 3190}}}); };
  return {
      {"defaults on a 2 by 1 inch rectangle", rect2x1, TDW_LatticeSettings()},
      {"straight columns on an inch square", square, LatticeOf(0.1, 0.3, 0, 0, 2, false)},
      {"straight rows on an inch square", square, LatticeOf(0.1, 0.3, 0, 0, 1, false)},
      {"rows turned 45 degrees on a circle", circle, LatticeOf(0.05, 0.1, 0, 45, 1, false)},
      {"inverse defaults on a 2 by 1 inch rectangle", rect2x1, LatticeOf(0.1, 0.3, 30, 0, 3, true)},
      {"inverse columns on a circle", circle, LatticeOf(0.08, 0.12, 20, 0, 2, true)},
      {"both turned on a triangle", triangle, LatticeOf(0.07, 0.2, 60, 15, 3, false)},
      {"columns turned the other way on a triangle", triangle, LatticeOf(0.07, 0.2, -35, 0, 2, false)},
      {"wide bars on a square with a hole", ring, LatticeOf(0.3, 0.05, 10, 0, 3, false)},
      {"the same far from the origin", far, LatticeOf(0.07, 0.2, 60, 15, 3, false)},
      {"a blackout ring ignores its hole", ring, LatticeOf(0.1, 0.2, 0, 30, 3, false), true},
      // Two rows 3.1 inches apart, centred on an inch square turned half round: both miss it.
      {"inverse rows that miss the object leave it whole", square, LatticeOf(0.1, 3, 0, 180, 1, true)},
  };
}

TEST_F(LatticeOutline, OutlinesAgreeWithGeos) {
  for (const LatticeShapeCase& c : LatticeShapeCases()) {
    std::unique_ptr<CDW_KoltObjectShape> shape(c.make());
    shape->SetFillColor(0x00336699);
    if (c.blackout) shape->SetStyle(kStyleBlackout, false);
    std::unique_ptr<CDW_KoltObjectShape> outline(BuildLatticeOutline(c.settings, *shape));
    ASSERT_NE(nullptr, outline) << c.name;
    std::vector<Ring> region = cliptest::ClosedRingsOf(*shape);
    if (c.blackout) region.resize(1);
    const LatticeComparison compared = CompareWithGeos(c.settings, *shape, region, *outline);
    EXPECT_GT(compared.expectedArea, 0) << c.name;
    // Clipper's grid and the result's simplification move the outline by a fraction of a unit.
    EXPECT_LT(compared.differenceArea, 0.02 * compared.boundaryLength + 1)
        << c.name << ": reference area " << compared.expectedArea << ", boundary " << compared.boundaryLength;
    std::uint32_t fill = 0;
    outline->GetFillColor(fill);
    EXPECT_EQ(0x00336699u, fill) << c.name;
    EXPECT_EQ(shape.get(), outline->GetSource()) << c.name;
  }
}

// Three bars at 0, 0.4 and 0.8 inch span 0.9 inch: centred on the square they move right by 0.05.
TEST_F(LatticeOutline, StraightColumnsAreCentredOnTheSquare) {
  std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(0, 0, kInch, kInch));
  std::unique_ptr<CDW_KoltObjectShape> outline(
      BuildLatticeOutline(LatticeOf(0.1, 0.3, 0, 0, 2, false), *square));
  ASSERT_NE(nullptr, outline);
  ASSERT_EQ(3, outline->GetPathList()->PathCount());
  std::vector<double> lefts;
  for (const CDW_KoltPath* bar : outline->GetPathList()->paths) {
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    for (const CDW_KoltPathNode* node : bar->nodes) {
      left = std::min(left, node->x), right = std::max(right, node->x);
      top = std::min(top, node->y), bottom = std::max(bottom, node->y);
    }
    EXPECT_NEAR(0.1 * kInch, right - left, 0.02);
    EXPECT_NEAR(0, top, 0.02);
    EXPECT_NEAR(kInch, bottom, 0.02);
    lefts.push_back(left / kInch);
  }
  std::sort(lefts.begin(), lefts.end());
  EXPECT_NEAR(0.05, lefts[0], 1e-3);
  EXPECT_NEAR(0.45, lefts[1], 1e-3);
  EXPECT_NEAR(0.85, lefts[2], 1e-3);
  Geos geos;
  EXPECT_NEAR(0.3 * kInch * kInch, cliptest::ResultArea(geos, *outline), 1.0);
}

// Inverse cuts the bars out: the object's area less the bars', with the bars as holes.
TEST_F(LatticeOutline, InverseLeavesHolesWhereTheBarsWere) {
  std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(0, 0, kInch, kInch));
  TDW_LatticeSettings s = LatticeOf(0.1, 0.3, 0, 0, 3, true);
  std::unique_ptr<CDW_KoltObjectShape> outline(BuildLatticeOutline(s, *square));
  ASSERT_NE(nullptr, outline);
  // Three bars each way cross into a grid: 1 - (0.3 + 0.3 - 0.09) of the square is left.
  Geos geos;
  EXPECT_NEAR(0.49 * kInch * kInch, cliptest::ResultArea(geos, *outline), 2.0);
  // Rows span the whole width and columns the whole height, so the crossed pattern is already
  // centred: bars at 0, 0.4 and 0.8 leave three bands each way, nine pieces.
  EXPECT_EQ(9, outline->GetPathList()->PathCount());
}

TEST_F(LatticeOutline, NothingToBuild) {
  struct Case {
    const char* name;
    TDW_LatticeSettings settings;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"lines 0", LatticeOf(0.1, 0.3, 30, 0, 0, false)},
      {"lines 0, inverse", LatticeOf(0.1, 0.3, 30, 0, 0, true)},
      {"NaN width", LatticeOf(nan, 0.3, 30, 0, 3, false)},
      {"infinite gap", LatticeOf(0.1, std::numeric_limits<double>::infinity(), 0, 0, 3, false)},
      {"period 0", LatticeOf(0, 0, 0, 0, 3, false)},
      {"negative period", LatticeOf(0.2, -0.5, 0, 0, 1, false)},
      {"bars closer than the grid", LatticeOf(1e-7, 1e-7, 0, 0, 3, false)},
      {"NaN angle", LatticeOf(0.1, 0.3, nan, 0, 3, false)},
      {"bars of no width", LatticeOf(0, 0.3, 0, 0, 3, false)},
      {"rows that miss the object", LatticeOf(0.1, 3, 0, 180, 1, false)},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(10, 10, 106, 106));
    std::unique_ptr<CDW_KoltObjectShape> outline(BuildLatticeOutline(c.settings, *square));
    EXPECT_EQ(nullptr, outline) << c.name;
  }
}

// The object's setters build the effect object through the registered builder; output then uses
// its contours. Damaged records are kept but give no effect object.
TEST_F(LatticeOutline, ObjectsBuildTheirLatticeThroughTheirSetters) {
  std::unique_ptr<CDW_KoltObjectShape> shape(cliptest::Rect(0, 0, 2 * kInch, kInch));
  shape->SetFillColor(0x00112233);
  const TDW_LatticeSettings s;
  ASSERT_TRUE(shape->SetLatticeSettings(&s, true));
  CDW_KoltObjectShape* lattice = shape->GetLatticeObject();
  ASSERT_NE(nullptr, lattice);
  EXPECT_EQ(shape.get(), lattice->GetSource());
  EXPECT_EQ(lattice->GetPathList(), shape->GetEffectivePathList(2));
  const TDW_LatticeSettings* kept = AsLatticeSettings(shape->GetLatticeSettings());
  ASSERT_NE(nullptr, kept);
  EXPECT_FALSE(kept->Differs(s));
  // The record's own BuildOutline goes through the same builder, leaving the object as it was.
  std::unique_ptr<CDW_KoltObjectShape> direct(s.BuildOutline(shape.get()));
  ASSERT_NE(nullptr, direct);
  EXPECT_EQ(lattice, shape->GetLatticeObject());
  Geos geos;
  EXPECT_NEAR(cliptest::ResultArea(geos, *lattice), cliptest::ResultArea(geos, *direct), 1e-6);

  // Moving the object and rebuilding lays the lattice over it again.
  shape->Translate(1, 0, kTransformStore);
  shape->SetLatticeUpdateMode(2);
  shape->RebuildEffects();
  ASSERT_NE(nullptr, shape->GetLatticeObject());
  double x = 0, y = 0;
  shape->GetLatticeObject()->GetPosition(x, y);
  EXPECT_NEAR(1.0, x, 0.01);

  TDW_LatticeSettings damaged;
  damaged.gap = -damaged.lineWidth;
  ASSERT_TRUE(shape->SetLatticeSettings(&damaged, true));
  EXPECT_EQ(nullptr, shape->GetLatticeObject());
  EXPECT_NE(nullptr, shape->GetLatticeSettings());
  shape->RebuildLattice();
  EXPECT_EQ(nullptr, shape->GetLatticeObject());

  // A huge damaged object asks for hundreds of thousands of bars: none are built.
  std::unique_ptr<CDW_KoltObjectShape> huge(cliptest::Rect(0, 0, 1e7, 1e7));
  ASSERT_TRUE(huge->SetLatticeSettings(&s, true));
  EXPECT_EQ(nullptr, huge->GetLatticeObject());
}

// The record survives a project file (valid XML) and the outline is built again on opening.
TEST_F(LatticeOutline, LatticesSurviveSaveAndOpen) {
  kolt::test::TempDir folder;
  TDW_LatticeSettings s = LatticeOf(0.125, 0.25, 45, 10, 2, true);
  TDW_KoltDocument original;
  auto* page = new TDW_KoltPage(&original);
  original.AddPage(page);
  CDW_KoltObjectShape* shape = cliptest::Circle(100, 100, 80);
  page->AddObject(shape, 1, nullptr);
  ASSERT_TRUE(shape->SetLatticeSettings(&s, true));
  ASSERT_NE(nullptr, shape->GetLatticeObject());
  Geos geos;
  const double before = cliptest::ResultArea(geos, *shape->GetLatticeObject());

  const std::string file = folder.File("lattice.vrun4");
  CDW_KoltVrunV4 writer;
  ASSERT_TRUE(writer.Write(CDW_FilePath(file.c_str()), &original, 0));
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    EXPECT_EQ(0, std::system(("xmllint --noout '" + file + "'").c_str()));
  }
  TDW_KoltDocument reopened;
  CDW_KoltVrunV4 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &reopened, 0));
  ASSERT_EQ(1, reopened.PageCount());
  ASSERT_EQ(1, reopened.PageAt(0)->GetRoot()->GetChildCount());
  CDW_KoltObject* back = reopened.PageAt(0)->GetRoot()->ChildAt(0);
  const TDW_LatticeSettings* record = AsLatticeSettings(back->GetLatticeSettings());
  ASSERT_NE(nullptr, record);
  EXPECT_FALSE(record->Differs(s));
  ASSERT_NE(nullptr, back->GetLatticeObject());
  EXPECT_EQ(back, back->GetLatticeObject()->GetSource());
  EXPECT_NEAR(before, cliptest::ResultArea(geos, *back->GetLatticeObject()), 1e-3 * before + 1);
}

class LatticeUndo : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    saved_ = ObjectServices();
    RegisterLatticeBuilder();
  }
  void TearDown() override {
    ObjectServices() = saved_;
    UndoEnvironmentTest::TearDown();
  }

  TDW_ObjectServices saved_;
};

// Setting a lattice in a page-snapshot step: undo takes it away, redo brings the record and its
// outline back; changing it is undone to the earlier record.
TEST_F(LatticeUndo, UndoAndRedoPutTheLatticeBack) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  page->AddObject(cliptest::Rect(0, 0, 2 * kInch, kInch), 1, nullptr);
  auto shape = [&] { return page->GetRoot()->ChildAt(0); };
  const TDW_LatticeSettings first = LatticeOf(0.1, 0.2, 15, 0, 3, false);
  const TDW_LatticeSettings second = LatticeOf(0.2, 0.2, 0, 90, 1, true);
  ASSERT_TRUE(kolt::test::RunSnapshotEdit(
      document, "Lattice", [&](CDW_UndoAction_Kolt*) { shape()->SetLatticeSettings(&first, true); }));
  ASSERT_TRUE(kolt::test::RunSnapshotEdit(
      document, "Lattice", [&](CDW_UndoAction_Kolt*) { shape()->SetLatticeSettings(&second, true); }));
  Geos geos;
  const double secondArea = cliptest::ResultArea(geos, *shape()->GetLatticeObject());
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();

  ASSERT_TRUE(manager->Undo());
  const TDW_LatticeSettings* record = AsLatticeSettings(shape()->GetLatticeSettings());
  ASSERT_NE(nullptr, record);
  EXPECT_FALSE(record->Differs(first));
  ASSERT_NE(nullptr, shape()->GetLatticeObject());

  ASSERT_TRUE(manager->Undo());
  EXPECT_EQ(nullptr, shape()->GetLatticeSettings());
  EXPECT_EQ(nullptr, shape()->GetLatticeObject());

  ASSERT_TRUE(manager->Redo());
  ASSERT_TRUE(manager->Redo());
  record = AsLatticeSettings(shape()->GetLatticeSettings());
  ASSERT_NE(nullptr, record);
  EXPECT_FALSE(record->Differs(second));
  ASSERT_NE(nullptr, shape()->GetLatticeObject());
  EXPECT_NEAR(secondArea, cliptest::ResultArea(geos, *shape()->GetLatticeObject()), 1e-3 * secondArea + 1);
}

}  // namespace
