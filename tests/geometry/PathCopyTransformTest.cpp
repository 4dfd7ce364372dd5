// The fast paths of outline copying and transforming against the plain rules they replace: curve
// extents without a root list, one walk for points and boxes, contours cloned in one run, a list
// of copies equal to the list its builders made, and nodes recycled across threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/TDW_BezierSegment.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The extent as it was computed with a root list: every root of both axes, duplicates removed,
// each evaluated in power form.
void ReferenceExtent(const TDW_BezierSegment& s, double box[4]) {
  std::vector<double> roots;
  auto addRoots = [&roots](double c0, double c1, double c2, double c3) {
    SolveQuadraticInUnitInterval(3 * c3 - 9 * c2 + 9 * c1 - 3 * c0, 6 * c0 - 12 * c1 + 6 * c2,
                                 3 * c1 - 3 * c0, roots);
  };
  addRoots(s.p0.x, s.p1.x, s.p2.x, s.p3.x);
  addRoots(s.p0.y, s.p1.y, s.p2.y, s.p3.y);
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  box[0] = box[1] = 9999999;
  box[2] = box[3] = -9999999;
  auto widen = [box](double x, double y) {
    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
  };
  widen(s.p0.x, s.p0.y);
  widen(s.p3.x, s.p3.y);
  for (double t : roots) {
    const CDW_PointD b = (s.p1 - s.p0) * 3.0, c = (s.p2 - s.p1 * 2.0 + s.p0) * 3.0;
    const CDW_PointD e = s.p3 - s.p2 * 3.0 + s.p1 * 3.0 - s.p0;
    const CDW_PointD q = s.p0 + b * t + c * (t * t) + e * (t * t * t);
    widen(q.x, q.y);
  }
}

TEST(PathCopyTransform, CurveExtentsEqualTheRootListRule) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-500, 500);
  std::uniform_int_distribution<int> grid(-3, 3);
  for (int i = 0; i < 20000; ++i) {
    double v[8];
    // Half on a coarse grid: repeated roots, flat and degenerate curves, handles on their anchors.
    for (double& value : v) value = i % 2 == 0 ? coordinate(random) : grid(random) * 10.0;
    TDW_BezierSegment s;
    s.Set(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    double fast[4], reference[4];
    s.GetExtent(fast);
    ReferenceExtent(s, reference);
    for (int k = 0; k < 4; ++k)
      ASSERT_TRUE(SameBits(fast[k], reference[k])) << "curve " << i << " side " << k;
  }
}

// A contour with every shape the walks meet: leading handles, lines, cubics, a repeated point
// and a trailing handle pair that ends no segment.
CDW_KoltPath* MixedContour(std::mt19937& random, bool oddEnds) {
  std::uniform_real_distribution<double> coordinate(-300, 300);
  auto* contour = new CDW_KoltPath;
  auto node = [&](std::int32_t kind) {
    auto* n = new CDW_KoltPathNode(coordinate(random), coordinate(random), kind, CDW_KoltPathNode::kCusp);
    n->x = coordinate(random);  // stale points must not matter: transforms start from the local one
    contour->AppendNode(n);
  };
  if (oddEnds) node(CDW_KoltPathNode::kHandle);
  node(CDW_KoltPathNode::kAnchor);
  for (int s = 0; s < 12; ++s) {
    if (s % 3 == 0) {
      node(CDW_KoltPathNode::kAnchor);
    } else {
      node(CDW_KoltPathNode::kHandle);
      node(CDW_KoltPathNode::kHandle);
      node(CDW_KoltPathNode::kAnchor);
    }
  }
  if (oddEnds) {
    node(CDW_KoltPathNode::kHandle);
    node(CDW_KoltPathNode::kHandle);
  }
  return contour;
}

TEST(PathCopyTransform, OneWalkTransformEqualsPointsThenCurveBounds) {
  std::mt19937 random(11);
  TDW_Matrix3x3 turn;
  turn.Set(0.8, 0.6, 0, -0.6, 0.8, 0, 12.5, -3.25, 1);
  TDW_Matrix3x3 scale;
  scale.Set(24, 0, 0, 0, 24, 0, 96, 480, 1);
  TDW_Matrix3x3 skew;
  skew.Set(1, 0, 0, 0.3, 1, 0, -7, 0, 1);
  for (const TDW_Matrix3x3& m : {turn, scale, skew}) {
    for (bool oddEnds : {false, true}) {
      CDW_KoltPath* contour = MixedContour(random, oddEnds);
      // The rule: every node a segment reaches placed and boxed, then the curve box in a second walk.
      std::vector<double> expected;
      double point[4] = {0, 0, 0, 0};
      bool first = true;
      std::vector<bool> reached(contour->nodes.size(), false);
      std::size_t i = oddEnds ? 1 : 0;
      reached[i] = true;
      for (++i; i < contour->nodes.size();) {
        if (contour->nodes[i]->IsHandle()) {
          if (i + 2 >= contour->nodes.size()) break;
          reached[i] = reached[i + 1] = reached[i + 2] = true;
          i += 3;
        } else {
          reached[i++] = true;
        }
      }
      std::vector<std::pair<double, double>> placed;
      for (std::size_t k = 0; k < contour->nodes.size(); ++k) {
        const CDW_KoltPathNode* n = contour->nodes[k];
        double x = n->x, y = n->y;
        if (reached[k]) {
          m.TransformPoint(n->localX, n->localY, x, y);
          if (first) {
            point[0] = point[2] = x, point[1] = point[3] = y;
            first = false;
          } else {
            point[0] = std::min(point[0], x), point[1] = std::min(point[1], y);
            point[2] = std::max(point[2], x), point[3] = std::max(point[3], y);
          }
        }
        placed.emplace_back(x, y);
      }
      // The curve box from the placed points (a copy contour carries them).
      CDW_KoltPath placedCopy;
      for (std::size_t k = 0; k < placed.size(); ++k) {
        placedCopy.AppendNode(new CDW_KoltPathNode(placed[k].first, placed[k].second, contour->nodes[k]->kind,
                                                   CDW_KoltPathNode::kCusp));
      }
      double curve[4];
      placedCopy.ComputeCurveBounds(curve);

      contour->ApplyMatrix(m);
      for (std::size_t k = 0; k < placed.size(); ++k) {
        EXPECT_TRUE(SameBits(contour->nodes[k]->x, placed[k].first)) << "node " << k;
        EXPECT_TRUE(SameBits(contour->nodes[k]->y, placed[k].second)) << "node " << k;
      }
      for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(SameBits(contour->pointBounds[k], point[k])) << "point box " << k;
        EXPECT_TRUE(SameBits(contour->curveBounds[k], curve[k])) << "curve box " << k;
      }
      delete contour;
    }
  }
}

// Every value a contour shows, links checked on the way.
std::vector<double> ContourValues(const CDW_KoltPath& contour) {
  std::vector<double> v = {static_cast<double>(contour.NodeCount()), static_cast<double>(contour.role),
                           static_cast<double>(contour.closed),      static_cast<double>(contour.pierce),
                           static_cast<double>(contour.colour),      contour.scale};
  v.insert(v.end(), contour.pointBounds, contour.pointBounds + 4);
  v.insert(v.end(), contour.curveBounds, contour.curveBounds + 4);
  for (std::size_t k = 0; k < contour.nodes.size(); ++k) {
    const CDW_KoltPathNode* n = contour.nodes[k];
    EXPECT_EQ(n->owner, &contour);
    EXPECT_EQ(n->prev, k == 0 ? nullptr : contour.nodes[k - 1]);
    EXPECT_EQ(n->next, k + 1 == contour.nodes.size() ? nullptr : contour.nodes[k + 1]);
    v.insert(v.end(), {n->x, n->y, n->localX, n->localY, static_cast<double>(n->kind),
                       static_cast<double>(n->type), static_cast<double>(n->visible),
                       static_cast<double>(n->selected), static_cast<double>(n->handleShown)});
  }
  return v;
}

struct RecordingOwner : CDW_KoltPathListOwner {
  const CDW_KoltPathList* list = nullptr;
  int notices = 0;
  double lastCurve[4] = {0, 0, 0, 0};
  int GetStrokeColor(std::uint32_t& out) const override {
    out = 0;
    return 0;
  }
  void UpdateBoundsFromPaths() override {
    ++notices;
    std::copy(list->curveBounds, list->curveBounds + 4, lastCurve);
  }
  void UpdateParentGroupPath() override {}
};

TEST(PathCopyTransform, CopiesOfABuiltListEqualTheBuiltList) {
  // Built the way glyph outlines are: contours finished by the next move, ends that meet closed
  // (dropping the repeated end), quadratic and cubic segments, an empty contour.
  RecordingOwner builtOwner;
  CDW_KoltPathList built(&builtOwner);
  builtOwner.list = &built;
  const int ifEndsMeet = CDW_KoltPathList::kEndCloseIfEndsMeet;
  built.MoveTo(0, 0, ifEndsMeet);
  built.LineTo(40, 0);
  built.QuadTo(60, 30, 40, 60);
  built.CurveTo(30, 70, 10, 70, 0, 60);
  built.LineTo(0, 0);
  built.MoveTo(10, 10, ifEndsMeet);
  built.QuadTo(20, 5, 30, 10);
  built.QuadTo(25, 30, 10, 10.05);
  built.MoveTo(-5, -5, ifEndsMeet);
  built.LineTo(-20, -5);
  built.MoveTo(100, 100, ifEndsMeet);
  built.EndPath(ifEndsMeet);
  ASSERT_EQ(built.PathCount(), 4);

  RecordingOwner copyOwner;
  CDW_KoltPathList copy(&copyOwner);
  copyOwner.list = &copy;
  EXPECT_EQ(copy.AppendCopiesOf(&built, 0), 4);
  ASSERT_EQ(copy.PathCount(), built.PathCount());
  for (int k = 0; k < built.PathCount(); ++k) {
    SCOPED_TRACE(k);
    const std::vector<double> a = ContourValues(*built.PathAt(k)), b = ContourValues(*copy.PathAt(k));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(SameBits(a[i], b[i])) << "value " << i;
    EXPECT_EQ(copy.PathAt(k)->ownerList, &copy);
  }
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(SameBits(built.pointBounds[k], copy.pointBounds[k]));
    EXPECT_TRUE(SameBits(built.curveBounds[k], copy.curveBounds[k]));
    EXPECT_TRUE(SameBits(copyOwner.lastCurve[k], built.curveBounds[k]));
  }
  EXPECT_EQ(copy.rolesStale, built.rolesStale);
  EXPECT_EQ(copy.currentPath, nullptr);
  EXPECT_GT(copyOwner.notices, 0);

  // Local points kept or reset as asked.
  built.PathAt(0)->ApplyMatrix([] {
    TDW_Matrix3x3 m;
    m.Set(2, 0, 0, 0, 2, 0, 5, 5, 1);
    return m;
  }());
  CDW_KoltPath* kept = built.PathAt(0)->Clone(0);
  CDW_KoltPath* reset = built.PathAt(0)->Clone(CDW_KoltPath::kCloneResetLocal);
  for (int n = 0; n < kept->NodeCount(); ++n) {
    EXPECT_EQ(kept->nodes[n]->localX, built.PathAt(0)->nodes[n]->localX);
    EXPECT_EQ(reset->nodes[n]->localX, built.PathAt(0)->nodes[n]->x);
    EXPECT_EQ(reset->nodes[n]->localY, built.PathAt(0)->nodes[n]->y);
  }
  delete kept;
  delete reset;
}

TEST(PathCopyTransform, NodesFreedOnAnotherThreadAreReusedSafely) {
  // Made here, freed on a worker (which then ends), made again on both: every node stays whole.
  for (int round = 0; round < 3; ++round) {
    std::vector<CDW_KoltPathNode*> nodes;
    for (int i = 0; i < 5000; ++i) nodes.push_back(new CDW_KoltPathNode(i, -i, CDW_KoltPathNode::kAnchor, 0));
    std::vector<CDW_KoltPathNode*> made;
    std::thread worker([&nodes, &made] {
      for (CDW_KoltPathNode* n : nodes) delete n;
      for (int i = 0; i < 3000; ++i) made.push_back(new CDW_KoltPathNode(i, i, CDW_KoltPathNode::kHandle, 0));
    });
    worker.join();
    std::vector<CDW_KoltPathNode*> again;
    for (int i = 0; i < 6000; ++i)
      again.push_back(new CDW_KoltPathNode(2.0 * i, 0.5, CDW_KoltPathNode::kAnchor, 1));
    for (int i = 0; i < 3000; ++i) {
      ASSERT_EQ(made[i]->x, i);
      ASSERT_TRUE(made[i]->IsHandle());
    }
    for (int i = 0; i < 6000; ++i) {
      ASSERT_EQ(again[i]->x, 2.0 * i);
      ASSERT_EQ(again[i]->type, 1);
      ASSERT_EQ(again[i]->next, nullptr);
    }
    // No slot is handed out twice.
    std::vector<CDW_KoltPathNode*> all = made;
    all.insert(all.end(), again.begin(), again.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (CDW_KoltPathNode* n : all) delete n;
  }
}

}  // namespace
