// Remove double lines: of two contours whose four bounds each lie within the tolerance, the
// narrower goes; a partner is the shortest candidate. Checked on tables of rectangles and against
// a plain all-pairs reference on seeded random contours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "shapes/CDW_KoltObjectUtilsRemoveDoubleLines.h"
#include "tests/shapes/ObjectUtilsTestTrees.h"

namespace {

namespace uts = objutilstest;
using DoubleLinesBoxes = std::vector<uts::Box>;
DoubleLinesBoxes DoubleLinesRun(const DoubleLinesBoxes& boxes, double tolerance) {
  CDW_KoltObjectShape* shape = uts::Shape("S", {});
  for (const uts::Box& b : boxes) objutilstest::AddBox(*shape->GetPathList(), b);
  shape->GetPathList()->UpdateBounds();
  CDW_KoltObjectUtilsRemoveDoubleLines u;
  u.AddObject(shape, 0);
  EXPECT_TRUE(u.Apply(tolerance));
  if (!std::isnan(tolerance)) {
    EXPECT_EQ(u.GetTolerance(), tolerance);
  }
  DoubleLinesBoxes out = uts::ContourBoxes(*shape);
  delete shape;
  return out;
}

TEST(RemoveDoubleLines, PairsByAllFourBounds) {
  const uts::Box outer{0, 0, 100, 50};
  const uts::Box inner{1, 1, 99, 49};
  const uts::Box far{300, 0, 400, 50};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct PairCase {
    const char* what;
    DoubleLinesBoxes in;
    double tolerance;
    DoubleLinesBoxes out;
  };
  const PairCase cases[] = {
      {"concentric, inner removed", {outer, inner}, 2, {outer}},
      {"inner first, inner removed", {inner, outer}, 2, {outer}},
      {"tolerance too small", {outer, inner}, 0.5, {outer, inner}},
      {"tolerance exactly the difference", {outer, inner}, 1, {outer}},
      {"close on three sides only", {outer, {1, 1, 99, 60}}, 2, {outer, {1, 1, 99, 60}}},
      {"close on left and right only", {outer, {1, 20, 99, 30}}, 2, {outer, {1, 20, 99, 30}}},
      {"no partner at all", {outer, far}, 2, {outer, far}},
      {"single contour", {outer}, 1000, {outer}},
      {"negative tolerance", {outer, outer}, -1, {outer, outer}},
      {"NaN tolerance", {outer, outer}, nan, {outer, outer}},
      {"two pairs", {outer, far, inner, {301, 1, 399, 49}}, 2, {outer, far}},
      {"infinite tolerance", {inner, far, outer}, std::numeric_limits<double>::infinity(), {outer}},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DoubleLinesRun(c.in, c.tolerance), c.out);
  }
}

TEST(RemoveDoubleLines, IdenticalContoursLoseTheFirst) {
  CDW_KoltObjectShape* shape = uts::Shape("S", {{0, 0, 10, 10}, {0, 0, 10, 10}});
  const CDW_KoltPath* second = shape->GetPathList()->paths[1];
  CDW_KoltObjectUtilsRemoveDoubleLines u;
  u.AddObject(shape, 0);
  u.Apply(0);
  ASSERT_EQ(shape->GetPathList()->PathCount(), 1);
  EXPECT_EQ(shape->GetPathList()->paths[0], second);
  delete shape;
}

TEST(RemoveDoubleLines, ThePartnerIsTheShortestCandidate) {
  // r is 100 wide; q1 is wider and longer, q2 narrower and shorter; q1 and q2 are too far apart
  // to pair with each other. Choosing q2 removes it, after which q1 removes r.
  const uts::Box r{0, 0, 100, 50};
  const uts::Box q1{-1, 0, 101, 50};
  const uts::Box q2{1, 0, 99, 50};
  EXPECT_EQ(DoubleLinesRun({r, q1, q2}, 1.5), (DoubleLinesBoxes{q1}));
  // Equal lengths (102 x 48 and 98 x 52): the first in list order is the partner.
  const uts::Box e1{-1, 1, 101, 49};
  const uts::Box e2{1, -1, 99, 51};
  EXPECT_EQ(DoubleLinesRun({r, e1, e2}, 1.5), (DoubleLinesBoxes{e1, e2}));
  EXPECT_EQ(DoubleLinesRun({r, e2, e1}, 1.5), (DoubleLinesBoxes{e1}));
}

TEST(RemoveDoubleLines, WorksOnEachSourcesOwnOutline) {
  CDW_KoltObject* a = uts::Shape("A", {{0, 0, 100, 50}, {1, 1, 99, 49}});
  CDW_KoltObject* b = uts::Shape("B", {{0, 0, 100, 50}});
  CDW_KoltObject* group = uts::Group("G", {uts::Shape("C", {{0, 0, 10, 10}, {0, 0, 10, 10}})});
  CDW_KoltObjectUtilsRemoveDoubleLines u;
  u.AddObjects({a, b, group}, 0);
  EXPECT_EQ(u.Run(2, 0), 1);
  EXPECT_EQ(a->GetPathList()->PathCount(), 1);
  EXPECT_EQ(b->GetPathList()->PathCount(), 1);
  // A group's own outline is empty; its children are not sources.
  EXPECT_EQ(group->ChildAt(0)->GetPathList()->PathCount(), 2);
  EXPECT_FALSE(u.RemoveDoubles(nullptr));
  // The object's bounds follow the remaining contours.
  CDW_KoltObject* c = uts::Shape("C", {{0, 0, 100, 50}, {-1, -1, 101, 51}});
  CDW_KoltObjectUtilsRemoveDoubleLines v;
  v.AddObject(c, 0);
  v.Apply(2);
  EXPECT_DOUBLE_EQ(c->GetBounds().left, -1);
  EXPECT_EQ(c->GetPathList()->PathCount(), 1);
  delete a;
  delete b;
  delete group;
  delete c;
}

// The rule written as plainly as possible: every contour against every other.
DoubleLinesBoxes DoubleLinesReference(const DoubleLinesBoxes& in, double t) {
  std::vector<bool> alive(in.size(), true);
  auto len = [](const uts::Box& b) { return 2 * ((b[2] - b[0]) + (b[3] - b[1])); };
  for (size_t r = 0; r < in.size(); ++r) {
    if (!alive[r]) continue;
    size_t best = in.size();
    for (size_t q = 0; q < in.size(); ++q) {
      if (q == r || !alive[q]) continue;
      bool near = true;
      for (int k = 0; k < 4; ++k) near = near && std::fabs(in[q][k] - in[r][k]) <= t;
      if (near && (best == in.size() || len(in[q]) < len(in[best]))) best = q;
    }
    if (best == in.size()) continue;
    alive[(in[r][2] - in[r][0]) > (in[best][2] - in[best][0]) ? best : r] = false;
  }
  DoubleLinesBoxes out;
  for (size_t i = 0; i < in.size(); ++i)
    if (alive[i]) out.push_back(in[i]);
  return out;
}

TEST(RemoveDoubleLines, AgreesWithAllPairsOnRandomContours) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pos(0, 40);
    std::uniform_int_distribution<int> size(1, 8);
    DoubleLinesBoxes boxes(static_cast<size_t>(20 + seed * 3));
    for (uts::Box& b : boxes) {
      // Integer corners make many exact ties in bounds and lengths.
      const double x = pos(rng), y = pos(rng);
      b = {x, y, x + size(rng), y + size(rng)};
    }
    const double t = static_cast<double>(seed % 4);
    EXPECT_EQ(DoubleLinesRun(boxes, t), DoubleLinesReference(boxes, t));
  }
}

}  // namespace
