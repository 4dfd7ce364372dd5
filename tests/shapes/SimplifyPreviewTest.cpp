// The simplify preview: which leaves it simplifies, its copies, writing them back (inside an undo
// snapshot when a step is given), and the Clipper layer's simplify step that runs on it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectLivarot.h"
#include "shapes/ClipperOperations.h"
#include "shapes/TDW_KoltSimplifyPreview.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/undo/UndoTestSupport.h"

namespace {

using cliptest::Ring;

// A text group as the text library makes one: kind 8, children are its glyphs.
class SimplifyTestText : public CDW_KoltObjectGroup {
 public:
  SimplifyTestText() { kind_ = kKindText; }
};

Ring DenseCircle(double cx, double cy, double r, int n) {
  Ring ring;
  for (int i = 0; i < n; ++i) ring.push_back({cx + r * std::cos(2 * M_PI * i / n), cy + r * std::sin(2 * M_PI * i / n)});
  return ring;
}

int CountHandles(const CDW_KoltObject& object) {
  int handles = 0;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths)
    for (const CDW_KoltPathNode* node : contour->nodes) handles += node->IsHandle();
  return handles;
}

// Generated curved outlines for the tolerance check: cubic circles and ellipses, a rounded
// rectangle whose corners meet straight sides, and a dense wavy polygon.
CDW_KoltObjectShape* CurvedOutline(int which, double scale) {
  auto* shape = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = shape->GetPathList();
  const double kappa = 0.5522847498;
  switch (which) {
    case 0: {
      const double rect[4] = {10 * scale, 10 * scale, 90 * scale, 90 * scale};
      list->AddCircle(rect);
      break;
    }
    case 1: {
      const double rect[4] = {0, 0, 160 * scale, 30 * scale};
      list->AddEllipse(rect);
      break;
    }
    case 2: {
      // 120 x 70 with corners of radius 18.
      const double r = 120 * scale, b = 70 * scale, c = 18 * scale, k = c * kappa;
      auto* contour = new CDW_KoltPath;
      contour->MoveTo(c, 0);
      contour->LineTo(r - c, 0);
      contour->CurveTo(r - c + k, 0, r, c - k, r, c);
      contour->LineTo(r, b - c);
      contour->CurveTo(r, b - c + k, r - c + k, b, r - c, b);
      contour->LineTo(c, b);
      contour->CurveTo(c - k, b, 0, b - c + k, 0, b - c);
      contour->LineTo(0, c);
      contour->CurveTo(0, c - k, c - k, 0, c, 0);
      contour->Close();
      contour->RecomputeBounds();
      list->AppendPath(contour);
      break;
    }
    default: {
      Ring ring;
      const int n = 1440;
      for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, radius = (45 + 7 * std::sin(9 * a) + 2 * std::cos(23 * a)) * scale;
        ring.push_back({radius * std::cos(a), radius * std::sin(a)});
      }
      list->AppendPath(cliptest::Polyline(ring, true));
      break;
    }
  }
  list->UpdateBounds();
  return shape;
}

double HausdorffDistance(const cliptest::Geos& geos, const Ring& a, const Ring& b) {
  GEOSGeometry* ga = geos.Line(a, true);
  GEOSGeometry* gb = geos.Line(b, true);
  double distance = -1;
  if (GEOSHausdorffDistanceDensify_r(geos.Handle(), ga, gb, 0.1, &distance) != 1) distance = -1;
  GEOSGeom_destroy_r(geos.Handle(), ga);
  GEOSGeom_destroy_r(geos.Handle(), gb);
  return distance;
}

// Every drawn point of the contour lies within the slack of the circle.
void ExpectOnCircle(const CDW_KoltPath& contour, double cx, double cy, double r, double slack) {
  std::vector<CDW_PointD> points;
  contour.FlattenToList(0.02, 1, false, points);
  ASSERT_FALSE(points.empty());
  for (const CDW_PointD& p : points) EXPECT_NEAR(r, std::hypot(p.x - cx, p.y - cy), slack);
}

TEST(SimplifyPreview, CollectsLeavesAsTheDialogShowsThem) {
  CDW_KoltObjectShape* a = cliptest::Rect(0, 0, 10, 10);
  a->AddTag(4, true);
  auto* path = new CDW_KoltObjectPath;
  auto* group = new CDW_KoltObjectGroup;
  CDW_KoltObjectShape* b = cliptest::Rect(20, 0, 30, 10);
  auto* inner = new CDW_KoltObjectGroup;
  CDW_KoltObjectShape* c = cliptest::Rect(40, 0, 50, 10);
  inner->AddChild(c);
  group->AddChild(b);
  group->AddChild(inner);
  // A text on a path contributes its glyphs only.
  auto* pair = new CDW_KoltObjectGroup;
  auto* text = new SimplifyTestText;
  CDW_KoltObjectShape* d = cliptest::Rect(60, 0, 70, 10);
  CDW_KoltObjectShape* e = cliptest::Rect(80, 0, 90, 10);
  text->AddChild(d);
  text->AddChild(e);
  auto* guide = cliptest::PolygonShape({{{0, 50}, {100, 50}}}, false);
  pair->AddChild(guide);
  pair->AddChild(text);
  text->SetFollowedGuide(guide);
  std::vector<std::unique_ptr<CDW_KoltObject>> owners;
  for (CDW_KoltObject* o : std::initializer_list<CDW_KoltObject*>{a, path, group, pair}) owners.emplace_back(o);

  TDW_KoltSimplifyPreview preview;
  preview.Build({nullptr, a, path, group, pair}, 0.1, false, nullptr);
  const std::vector<CDW_KoltObject*> expected = {a, b, c, d, e};
  EXPECT_EQ(expected, preview.GetLeaves());
  ASSERT_EQ(expected.size(), preview.GetPairs().size());
  ASSERT_EQ(expected.size(), preview.GetCopies().size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TDW_KoltSimplifyPreview::Pair* p = preview.GetPairs()[i];
    EXPECT_EQ(expected[i], p->leaf);
    EXPECT_EQ(preview.GetCopies()[i], p->copy);
    EXPECT_NE(nullptr, dynamic_cast<const CDW_KoltObjectLivarot*>(p->copy));
    EXPECT_EQ(expected[i]->GetTags(), p->copy->GetTags());
    EXPECT_TRUE(p->copy->GetObjectMatrix().IsIdentity());
    EXPECT_EQ(1, p->copy->GetPathList()->PathCount());
  }
  // Without apply the leaves keep their outlines.
  EXPECT_EQ(5, a->GetPathList()->PathAt(0)->NodeCount());

  // The next build replaces the copies (the sanitizer sees the old ones freed).
  preview.Build({b}, 0.1, false, nullptr);
  EXPECT_EQ(std::vector<CDW_KoltObject*>{b}, preview.GetLeaves());
  EXPECT_EQ(1u, preview.GetCopies().size());
  preview.Build({}, 0.1, false, nullptr);
  EXPECT_TRUE(preview.GetCopies().empty());
  EXPECT_TRUE(preview.GetPairs().empty());
}

// The copies are built from the saved points; applying them puts the leaf's own transform back
// on top, so that a moved object stays where it is.
TEST(SimplifyPreview, ApplyWritesTheSimplifiedOutlineBack) {
  for (double tolerance : {0.0, 0.1, 0.5}) {
    SCOPED_TRACE(tolerance);
    std::unique_ptr<CDW_KoltObjectShape> shape(cliptest::PolygonShape({DenseCircle(50, 50, 40, 500)}));
    TDW_Matrix3x3 move;
    move.SetAffine(1, 0, 0, 1, 200, 0);
    shape->ApplyMatrixToPaths(move, kTransformStore);
    ASSERT_NEAR(290, shape->GetPathList()->PathAt(0)->nodes[0]->x, 1e-9);
    ASSERT_NEAR(90, shape->GetPathList()->PathAt(0)->nodes[0]->localX, 1e-9);
    TDW_KoltSimplifyPreview preview;
    preview.Build({shape.get()}, tolerance, true, nullptr);
    ASSERT_EQ(1, shape->GetPathList()->PathCount());
    const CDW_KoltPath* contour = shape->GetPathList()->PathAt(0);
    EXPECT_LT(contour->NodeCount(), 500);
    EXPECT_GT(CountHandles(*shape), 0);
    const double slack = (tolerance > 0 ? tolerance : 0.01) + 0.05;
    ExpectOnCircle(*contour, 250, 50, 40, slack);
    EXPECT_NEAR(210, shape->GetBounds().left, 0.2);
    EXPECT_NEAR(290, shape->GetBounds().right, 0.2);
  }
}

// The simplified outline never strays further from its source than the tolerance, in either
// direction: along the cubics, across their joins and where curves meet straight sides. Both
// outlines are sampled densely, so only a tiny flattening allowance is added.
TEST(SimplifyPreview, SimplifiedOutlinesStayWithinTheirTolerance) {
  struct Case {
    int which;
    const char* name;
    double scale;
    std::vector<double> tolerances;
  };
  // Large outlines give long cubics whose fit strayed between its samples.
  const Case cases[] = {
      {0, "circle", 1, {0.02, 0.1, 0.5, 2.0}},  {1, "ellipse", 1, {0.02, 0.1, 0.5, 2.0}},
      {2, "rounded rectangle", 1, {0.02, 0.1, 0.5, 2.0}}, {3, "wavy contour", 1, {0.02, 0.1, 0.5, 2.0}},
      {0, "large circle", 30, {0.03}}, {1, "large ellipse", 30, {0.07, 0.15}},
      {2, "large rounded rectangle", 30, {0.03}},
  };
  cliptest::Geos geos;
  for (const Case& c : cases) {
    std::unique_ptr<CDW_KoltObjectShape> source(CurvedOutline(c.which, c.scale));
    const Ring sourceLine = cliptest::SampledContour(*source->GetPathList()->PathAt(0), 64);
    for (double tolerance : c.tolerances) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(tolerance));
      TDW_KoltSimplifyPreview preview;
      preview.Build({source.get()}, tolerance, false, nullptr);
      ASSERT_EQ(1u, preview.GetCopies().size());
      const CDW_KoltPathList* result = preview.GetCopies()[0]->GetPathList();
      ASSERT_EQ(1, result->PathCount());
      const Ring resultLine = cliptest::SampledContour(*result->PathAt(0), 64);
      ASSERT_GE(resultLine.size(), 3u);
      const double distance = HausdorffDistance(geos, sourceLine, resultLine);
      ASSERT_GE(distance, 0);
      EXPECT_LE(distance, tolerance + 1e-3);
    }
  }
}

class SimplifyPreviewPage : public kolt::test::UndoEnvironmentTest {};

TEST_F(SimplifyPreviewPage, ApplyInsideAnUndoSnapshotIsUndoneExactly) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  CDW_KoltObjectShape* shape = cliptest::PolygonShape({DenseCircle(100, 100, 60, 300)});
  page->AddObject(shape, 0, nullptr);
  auto* group = new CDW_KoltObjectGroup;
  group->AddChild(cliptest::PolygonShape({DenseCircle(300, 100, 30, 200)}));
  page->AddObject(group, 0, nullptr);
  const std::string before = kolt::test::DumpPage(page);

  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  CDW_UndoAction_Kolt* step = manager->NewStep(&document, "Simplify", 0);
  TDW_KoltSimplifyPreview preview;
  preview.Build({shape, group}, 0.2, true, step);
  manager->AddStep(step);
  const std::string after = kolt::test::DumpPage(page);
  ASSERT_NE(before, after);
  ExpectOnCircle(*group->ChildAt(0)->GetPathList()->PathAt(0), 300, 100, 30, 0.3);

  ASSERT_TRUE(manager->Undo());
  EXPECT_EQ(before, kolt::test::DumpPage(page));
  ASSERT_TRUE(manager->Redo());
  EXPECT_EQ(after, kolt::test::DumpPage(page));
}

// Contours the engine cannot take pass through unchanged, so applying loses nothing; the other
// leaves are simplified as usual.
TEST(SimplifyPreview, HostileLeavesDoNotStopTheOthers) {
  const double nan = std::nan("");
  std::unique_ptr<CDW_KoltObjectShape> bad(cliptest::PolygonShape({{{0, 0}, {nan, 5}, {10, 10}}}));
  std::unique_ptr<CDW_KoltObjectShape> huge(cliptest::PolygonShape({{{0, 0}, {1e15, 0}, {1e15, 1e15}}}));
  std::unique_ptr<CDW_KoltObjectShape> empty(new CDW_KoltObjectShape);
  std::unique_ptr<CDW_KoltObjectShape> good(cliptest::PolygonShape({DenseCircle(0, 0, 20, 100)}));
  TDW_KoltSimplifyPreview preview;
  preview.Build({bad.get(), huge.get(), empty.get(), good.get()}, 0.1, true, nullptr);
  ASSERT_EQ(4u, preview.GetCopies().size());
  EXPECT_EQ(0, preview.GetCopies()[2]->GetPathList()->PathCount());
  for (CDW_KoltObjectShape* shape : {bad.get(), huge.get(), good.get()}) {
    ASSERT_EQ(1, shape->GetPathList()->PathCount());
    EXPECT_NE(0, shape->GetPathList()->PathAt(0)->closed);
  }
  EXPECT_EQ(4, bad->GetPathList()->PathAt(0)->NodeCount());
  EXPECT_TRUE(std::isnan(bad->GetPathList()->PathAt(0)->nodes[1]->x));
  EXPECT_DOUBLE_EQ(1e15, huge->GetPathList()->PathAt(0)->nodes[2]->y);
  EXPECT_LT(good->GetPathList()->PathAt(0)->NodeCount(), 100);
}

// The Clipper layer simplifies its results through the preview: curves come back as cubics within
// the tolerance, each contour once however many contours the result has.
TEST(SimplifyPreview, ClipperResultsAreSimplifiedOnce) {
  std::vector<std::unique_ptr<CDW_KoltObjectShape>> owners;
  std::vector<CDW_KoltObject*> circles;
  for (int i = 0; i < 12; ++i) {
    owners.emplace_back(cliptest::Circle(100 * i, 0, 30));
    circles.push_back(owners.back().get());
  }
  for (bool simplify : {true, false}) {
    SCOPED_TRACE(simplify);
    std::unique_ptr<CDW_KoltObjectShape> united(UnionOfObjectList(circles, simplify));
    ASSERT_NE(nullptr, united);
    ASSERT_EQ(12, united->GetPathList()->PathCount());
    EXPECT_EQ(simplify, CountHandles(*united) > 0);
    for (const CDW_KoltPath* contour : united->GetPathList()->paths) {
      const double cx = 100 * std::round(contour->pointBounds[0] / 100 + 0.3);
      // Clipper's flattening at 0.4 and its grid, plus the simplification's 0.1.
      ExpectOnCircle(*contour, cx, 0, 30, 0.55);
    }
  }
  cliptest::Geos geos;
  std::unique_ptr<CDW_KoltObjectShape> a(cliptest::Circle(0, 0, 50));
  std::unique_ptr<CDW_KoltObjectShape> b(cliptest::Circle(40, 0, 50));
  std::unique_ptr<CDW_KoltObjectShape> sum(BooleanOfObjects(a.get(), b.get(), kClipperUnion, true));
  ASSERT_NE(nullptr, sum);
  std::vector<Ring> rings = cliptest::ClosedRingsOf(*sum);
  const double reference = geos.BooleanArea(cliptest::ClosedRingsOf(*a), cliptest::ClosedRingsOf(*b), 0);
  EXPECT_NEAR(reference, geos.RegionArea(rings), 2e-3 * reference);
}

}  // namespace
