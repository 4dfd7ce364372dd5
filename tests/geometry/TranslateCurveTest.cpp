// The curve warp base: the identity warp against the halving rules (lines by source length,
// cubics by the distance of their mapped ends), contour structure, and hostile coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/CDW_KoltTranslateCurve.h"

namespace {

constexpr double kTcNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTcInf = std::numeric_limits<double>::infinity();

struct TcPoint {
  double x, y;
};

// One source node: 'a' anchor, 'h' handle.
struct TcNode {
  double x, y;
  char kind;
};

CDW_KoltPath* TcContour(const std::vector<TcNode>& nodes, bool closed) {
  auto* contour = new CDW_KoltPath;
  for (const TcNode& n : nodes)
    contour->AppendNode(new CDW_KoltPathNode(n.x, n.y, n.kind == 'h' ? CDW_KoltPathNode::kHandle : CDW_KoltPathNode::kAnchor,
                                             CDW_KoltPathNode::kCusp));
  contour->closed = closed ? 1 : 0;
  contour->UpdateCurveBounds();
  return contour;
}

std::unique_ptr<CDW_KoltPathList> TcList(const std::vector<std::vector<TcNode>>& contours, bool closed = false) {
  auto list = std::make_unique<CDW_KoltPathList>();
  for (const auto& c : contours) list->AppendPath(TcContour(c, closed));
  return list;
}

std::unique_ptr<CDW_KoltPathList> TcTranslate(CDW_KoltTranslateCurve& warp, const CDW_KoltPathList& source) {
  const double bounds[4] = {0, 0, 1, 1};
  return std::unique_ptr<CDW_KoltPathList>(warp.TranslatePathList(&source, bounds));
}

TcPoint TcBezier(const TcPoint c[4], double t) {
  const double u = 1 - t;
  return {u * u * u * c[0].x + 3 * u * u * t * c[1].x + 3 * u * t * t * c[2].x + t * t * t * c[3].x,
          u * u * u * c[0].y + 3 * u * u * t * c[1].y + 3 * u * t * t * c[2].y + t * t * t * c[3].y};
}

// The control points of the part of the cubic between parameters a and b (blossoming).
void TcSubCurve(const TcPoint c[4], double a, double b, TcPoint out[4]) {
  auto blossom = [&](double t1, double t2, double t3) {
    TcPoint q[4] = {c[0], c[1], c[2], c[3]};
    const double ts[3] = {t1, t2, t3};
    for (int level = 0; level < 3; ++level)
      for (int i = 0; i < 3 - level; ++i)
        q[i] = {q[i].x + (q[i + 1].x - q[i].x) * ts[level], q[i].y + (q[i + 1].y - q[i].y) * ts[level]};
    return q[0];
  };
  out[0] = blossom(a, a, a);
  out[1] = blossom(a, a, b);
  out[2] = blossom(a, b, b);
  out[3] = blossom(b, b, b);
}

double TcManhattan(TcPoint a, TcPoint b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y); }

bool TcNear(TcPoint a, TcPoint b, double tolerance = 1e-9) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Checks that the output cubics are, in order, the dyadic halves of the source cubic that the
// halving rule asks for: every piece's ends lie closer than 2.0 (Manhattan) and its parent
// interval's ends did not. Returns the number of pieces.
int TcCheckCurveHalving(const TcPoint source[4], const CDW_KoltPath& out) {
  int pieces = 0;
  double t = 0;
  const auto& nodes = out.nodes;
  EXPECT_TRUE(TcNear(TcPoint{nodes.front()->x, nodes.front()->y}, source[0]));
  for (size_t i = 1; i + 2 < nodes.size(); i += 3) {
    EXPECT_TRUE(nodes[i]->IsHandle() && nodes[i + 1]->IsHandle() && nodes[i + 2]->IsAnchor());
    const TcPoint piece[4] = {{nodes[i - 1]->x, nodes[i - 1]->y}, {nodes[i]->x, nodes[i]->y},
                        {nodes[i + 1]->x, nodes[i + 1]->y}, {nodes[i + 2]->x, nodes[i + 2]->y}};
    int depth = -1;
    for (int k = 0; k <= CDW_KoltTranslateCurve::kMaxSplitDepth && depth < 0; ++k) {
      const double width = std::ldexp(1.0, -k);
      if (t + width > 1 + 1e-12) continue;
      TcPoint expected[4];
      TcSubCurve(source, t, t + width, expected);
      bool same = true;
      for (int j = 0; j < 4; ++j) same = same && TcNear(expected[j], piece[j], 1e-7);
      if (same) depth = k;
    }
    EXPECT_GE(depth, 0) << "piece " << pieces << " is no halving of the source at t=" << t;
    if (depth < 0) return pieces;
    EXPECT_LT(TcManhattan(piece[0], piece[3]), 2.0);
    if (depth > 0) {
      // The parent interval (this piece and its sibling) must have failed the test.
      const double width = std::ldexp(1.0, -depth);
      const double parentStart = std::floor(t / (2 * width) + 1e-9) * 2 * width;
      EXPECT_GE(TcManhattan(TcBezier(source, parentStart), TcBezier(source, parentStart + 2 * width)), 2.0);
    }
    t += std::ldexp(1.0, -depth);
    ++pieces;
  }
  EXPECT_NEAR(t, 1.0, 1e-12);
  return pieces;
}

TEST(TranslateCurve, IdentityHalvesLinesBySourceLength) {
  struct Case {
    double length;
    int pieces;
  };
  const Case cases[] = {{1.9, 1}, {2.0, 2}, {3.99, 2}, {5.0, 4}, {8.5, 8}, {100.0, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    // A diagonal line: the source length, not a coordinate difference, decides.
    const double dx = c.length * 0.6, dy = c.length * 0.8;
    auto source = TcList({{{10, 20, 'a'}, {10 + dx, 20 + dy, 'a'}}});
    CDW_KoltTranslateCurve warp;
    auto out = TcTranslate(warp, *source);
    ASSERT_EQ(out->PathCount(), 1);
    const CDW_KoltPath* contour = out->PathAt(0);
    ASSERT_EQ(contour->NodeCount(), c.pieces + 1);
    for (int i = 0; i <= c.pieces; ++i) {
      const CDW_KoltPathNode* n = contour->NodeAt(i);
      EXPECT_TRUE(n->IsAnchor());
      EXPECT_NEAR(n->x, 10 + dx * i / c.pieces, 1e-9);
      EXPECT_NEAR(n->y, 20 + dy * i / c.pieces, 1e-9);
    }
    EXPECT_EQ(contour->closed, 0);
  }
}

TEST(TranslateCurve, IdentityHalvesCurvesByMappedEnds) {
  const TcPoint curves[][4] = {
      {{0, 0}, {0, 40}, {40, 40}, {40, 0}},        // an arch
      {{5, 5}, {6, 5}, {6.5, 5.2}, {6.8, 5.1}},    // short: one piece
      {{0, 0}, {90, -30}, {-60, 80}, {120, 100}},  // an S with uneven speed
      {{0, 0}, {10, 0}, {20, 0}, {30, 0}},         // straight, even speed: 16 pieces of 1.875
  };
  for (const auto& c : curves) {
    SCOPED_TRACE("curve to " + std::to_string(c[3].x) + "," + std::to_string(c[3].y));
    auto source = TcList({{{c[0].x, c[0].y, 'a'}, {c[1].x, c[1].y, 'h'}, {c[2].x, c[2].y, 'h'}, {c[3].x, c[3].y, 'a'}}});
    CDW_KoltTranslateCurve warp;
    auto out = TcTranslate(warp, *source);
    ASSERT_EQ(out->PathCount(), 1);
    const int pieces = TcCheckCurveHalving(c, *out->PathAt(0));
    EXPECT_EQ(out->PathAt(0)->NodeCount(), 1 + 3 * pieces);
    if (c[3].x == 30 && c[3].y == 0) {
      EXPECT_EQ(pieces, 16);
    }
    if (c[3].x == 6.8) {
      EXPECT_EQ(pieces, 1);
    }
  }
}

TEST(TranslateCurve, LoopWhoseEndsMeetIsStillSplit) {
  const TcPoint loop[4] = {{0, 0}, {100, -100}, {-100, -100}, {0, 0}};
  auto source = TcList({{{0, 0, 'a'}, {100, -100, 'h'}, {-100, -100, 'h'}, {0, 0, 'a'}}});
  CDW_KoltTranslateCurve warp;
  auto out = TcTranslate(warp, *source);
  ASSERT_EQ(out->PathCount(), 1);
  const CDW_KoltPath* contour = out->PathAt(0);
  const int pieces = (contour->NodeCount() - 1) / 3;
  EXPECT_GT(pieces, 8);
  // Every piece is a part of the loop: its points lie on the source curve.
  for (int i = 0; i + 3 < contour->NodeCount(); i += 3) {
    const TcPoint piece[4] = {{contour->NodeAt(i)->x, contour->NodeAt(i)->y},
                        {contour->NodeAt(i + 1)->x, contour->NodeAt(i + 1)->y},
                        {contour->NodeAt(i + 2)->x, contour->NodeAt(i + 2)->y},
                        {contour->NodeAt(i + 3)->x, contour->NodeAt(i + 3)->y}};
    const TcPoint mid = TcBezier(piece, 0.5);
    double best = 1e9;
    for (int s = 0; s <= 20000; ++s) {
      const TcPoint q = TcBezier(loop, s / 20000.0);
      best = std::fmin(best, std::hypot(q.x - mid.x, q.y - mid.y));
    }
    EXPECT_LT(best, 0.05);
  }
}

// A step of 100 units in y across x = 10: no piece straddling it ever passes the distance test.
class TranslateCurveStep : public CDW_KoltTranslateCurve {
 public:
  void TranslatePoint(double x, double y, double& outX, double& outY) override {
    outX = x;
    outY = y + (x > 10 ? 100 : 0);
  }
  void CurveTo(double x1, double y1, double x2, double y2, double x, double y) override {
    ++curveCalls;
    CDW_KoltTranslateCurve::CurveTo(x1, y1, x2, y2, x, y);
  }
  int curveCalls = 0;
};

TEST(TranslateCurve, SplittingStopsAtTheDepthBoundAndWritesThePieceAsItMaps) {
  auto source = TcList({{{0, 0, 'a'}, {7, 0, 'h'}, {13, 0, 'h'}, {20, 0, 'a'}}});
  TranslateCurveStep warp;
  auto out = TcTranslate(warp, *source);
  EXPECT_EQ(warp.curveCalls, 1);  // an override sees the source curve once, not every piece
  ASSERT_EQ(out->PathCount(), 1);
  const CDW_KoltPath* contour = out->PathAt(0);
  int jumps = 0;
  for (int i = 3; i < contour->NodeCount(); i += 3) {
    const CDW_KoltPathNode* a = contour->NodeAt(i - 3);
    const CDW_KoltPathNode* b = contour->NodeAt(i);
    if (std::fabs(b->y - a->y) < 50) continue;
    ++jumps;
    // The straddling piece is 2^-24 of the parameter range wide (the speed there is about 20).
    EXPECT_LT(std::fabs(b->x - a->x), 40 * std::ldexp(1.0, -24));
    EXPECT_LE(a->x, 10);
    EXPECT_GT(b->x, 10);
  }
  EXPECT_EQ(jumps, 1);
  // A binary search along the step, not 2^24 pieces.
  EXPECT_LT(contour->NodeCount(), 3 * 100);
}

TEST(TranslateCurve, ContourStructureAndBounds) {
  // Closed stays closed; leading handles are skipped; a trailing lone handle is dropped.
  auto source = std::make_unique<CDW_KoltPathList>();
  source->AppendPath(TcContour({{0, 0, 'a'}, {1, 0, 'a'}, {1, 1, 'a'}, {0, 0, 'a'}}, true));
  CDW_KoltPath* open = TcContour({{50, 50, 'a'}, {51, 50, 'a'}, {60, 60, 'h'}}, false);
  source->AppendPath(open);
  CDW_KoltTranslateCurve warp;
  auto out = TcTranslate(warp, *source);
  ASSERT_EQ(out->PathCount(), 2);
  EXPECT_EQ(out->PathAt(0)->closed, 1);
  EXPECT_EQ(out->PathAt(1)->closed, 0);
  EXPECT_EQ(out->PathAt(1)->NodeCount(), 2);
  EXPECT_DOUBLE_EQ(warp.unionBounds[0], 0);
  EXPECT_DOUBLE_EQ(warp.unionBounds[1], 51);
  EXPECT_DOUBLE_EQ(warp.unionBounds[2], 0);
  EXPECT_DOUBLE_EQ(warp.unionBounds[3], 50);

  // Leading handles (as a contour may hold before its list drops them).
  CDW_KoltPath* leading = TcContour({{7, 7, 'h'}, {8, 8, 'h'}, {3, 4, 'a'}, {4, 4, 'a'}}, false);
  EXPECT_TRUE(warp.TranslatePath(nullptr) == false);
  CDW_KoltPathList target;
  warp.outputList = &target;
  EXPECT_TRUE(warp.TranslatePath(leading));
  warp.outputList = nullptr;
  ASSERT_EQ(target.PathCount(), 1);
  EXPECT_EQ(target.PathAt(0)->NodeCount(), 2);
  EXPECT_DOUBLE_EQ(target.PathAt(0)->NodeAt(0)->x, 3);
  delete leading;

  // An empty list: an empty result and the reset bounds.
  CDW_KoltPathList empty;
  auto none = TcTranslate(warp, empty);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->PathCount(), 0);
  EXPECT_DOUBLE_EQ(warp.unionBounds[0], 99999999.0);
  EXPECT_DOUBLE_EQ(warp.unionBounds[1], -99999999.0);
  EXPECT_EQ(warp.TranslatePathList(nullptr, nullptr), nullptr);
  // No object access in this library: no shape.
  EXPECT_EQ(warp.TranslateObject(nullptr, nullptr), nullptr);
}

TEST(TranslateCurve, CentreFromInchBounds) {
  CDW_KoltTranslateCurve warp;
  CDW_KoltPathList empty;
  const double bounds[4] = {1, 2, 3, 6};
  std::unique_ptr<CDW_KoltPathList> out(warp.TranslatePathList(&empty, bounds));
  EXPECT_DOUBLE_EQ(warp.center[0], 192);
  EXPECT_DOUBLE_EQ(warp.center[1], 384);
}

// Maps points to nothing usable beyond x = 50 (a warp with a singular region).
class TranslateCurveHole : public CDW_KoltTranslateCurve {
 public:
  void TranslatePoint(double x, double y, double& outX, double& outY) override {
    outX = x > 50 ? kTcNaN : x;
    outY = y;
  }
};

// Scales everything far beyond the usable range.
class TranslateCurveBlowUp : public CDW_KoltTranslateCurve {
 public:
  void TranslatePoint(double x, double y, double& outX, double& outY) override {
    outX = x * 1e12;
    outY = y * 1e12;
  }
};

void TcExpectUsable(const CDW_KoltPathList& out) {
  for (const CDW_KoltPath* contour : out.paths)
    for (const CDW_KoltPathNode* n : contour->nodes) {
      EXPECT_TRUE(std::isfinite(n->x) && std::isfinite(n->y)) << n->x << "," << n->y;
      EXPECT_LE(std::fabs(n->x), CDW_KoltTranslateCurve::kMaxCoordinate);
      EXPECT_LE(std::fabs(n->y), CDW_KoltTranslateCurve::kMaxCoordinate);
    }
}

TEST(TranslateCurve, HostileCoordinatesGiveUsableOutput) {
  struct Case {
    const char* name;
    std::vector<TcNode> nodes;
    int expectedContours;  // -1: any
  };
  const Case cases[] = {
      {"nan corner", {{0, 0, 'a'}, {10, 0, 'a'}, {kTcNaN, 10, 'a'}, {0, 10, 'a'}, {0, 0, 'a'}}, 1},
      {"nan start", {{kTcNaN, kTcNaN, 'a'}, {10, 0, 'a'}, {10, 10, 'a'}}, 1},
      {"all nan", {{kTcNaN, 0, 'a'}, {kTcNaN, 1, 'a'}, {2, kTcNaN, 'h'}, {3, kTcNaN, 'h'}, {kTcNaN, 4, 'a'}}, 0},
      {"infinite", {{0, 0, 'a'}, {kTcInf, 0, 'a'}, {-kTcInf, kTcInf, 'h'}, {1, 1, 'h'}, {5, 5, 'a'}}, 1},
      {"huge", {{0, 0, 'a'}, {1e300, 1e300, 'a'}, {-1e300, 0, 'a'}, {0, 0, 'a'}}, 1},
      {"far line", {{-1e12, 0, 'a'}, {1e12, 0, 'a'}}, 0},
      {"huge curve", {{0, 0, 'a'}, {1e15, -1e15, 'h'}, {-1e15, 1e15, 'h'}, {3, 3, 'a'}}, 1},
      {"nan handle", {{0, 0, 'a'}, {kTcNaN, 5, 'h'}, {10, 10, 'h'}, {20, 0, 'a'}}, 1},
      {"one node", {{4, 4, 'a'}}, 1},
      {"only handles", {{4, 4, 'h'}, {5, 5, 'h'}}, 0},
      {"no nodes", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = std::make_unique<CDW_KoltPathList>();
    auto* contour = TcContour(c.nodes, false);
    source->paths.push_back(contour);  // as read, leading handles kept
    contour->ownerList = source.get();
    CDW_KoltTranslateCurve warp;
    auto out = TcTranslate(warp, *source);
    ASSERT_NE(out, nullptr);
    TcExpectUsable(*out);
    if (c.expectedContours >= 0) {
      EXPECT_EQ(out->PathCount(), c.expectedContours);
    }
  }
}

TEST(TranslateCurve, UnusableMappedPointsAreDroppedAndTheContourGoesOn) {
  // A line and an arch across x = 50, where the warp maps to no number.
  auto source = TcList({{{0, 0, 'a'}, {100, 0, 'a'}, {100, 30, 'h'}, {0, 30, 'h'}, {0, 10, 'a'}}});
  TranslateCurveHole warp;
  auto out = TcTranslate(warp, *source);
  TcExpectUsable(*out);
  ASSERT_EQ(out->PathCount(), 1);
  const CDW_KoltPath* contour = out->PathAt(0);
  // The part left of x = 50 survives on both sides of the hole, joined into one contour.
  double maxX = 0;
  for (const CDW_KoltPathNode* n : contour->nodes) maxX = std::fmax(maxX, n->x);
  EXPECT_LE(maxX, 50);
  EXPECT_GT(maxX, 48);
  EXPECT_DOUBLE_EQ(contour->FirstNode()->x, 0);
  EXPECT_DOUBLE_EQ(contour->LastNode()->x, 0);
  EXPECT_DOUBLE_EQ(contour->LastNode()->y, 10);

  TranslateCurveBlowUp blowUp;
  auto square = TcList({{{0, 0, 'a'}, {10, 0, 'a'}, {10, 10, 'h'}, {0, 10, 'h'}, {0, 0, 'a'}}}, true);
  auto nothing = TcTranslate(blowUp, *square);
  TcExpectUsable(*nothing);
  // Only the origin maps into the usable range.
  for (const CDW_KoltPath* c : nothing->paths) EXPECT_LE(c->NodeCount(), 2);
}


// Lines within a hair of the tolerance: halved exactly when hypot says they are not shorter.
TEST(TranslateCurve, LinesAtTheToleranceAreHalvedAsTheirLengthSays) {
  std::vector<TcPoint> steps;
  for (double length : {2.0, std::nextafter(2.0, 0.0), std::nextafter(2.0, 3.0), 2.0 * (1 - 1e-12),
                        2.0 * (1 + 1e-12), 2.0 * (1 - 2e-9), 2.0 * (1 + 2e-9), 1.0, 3.0})
    for (double angle : {0.0, 0.3, 0.6435011087932844, 0.7853981633974483, 1.2, 1.5707963267948966, 2.5, 4.0})
      steps.push_back({length * std::cos(angle), length * std::sin(angle)});
  steps.push_back({1.2, 1.6});
  steps.push_back({-1.6, 1.2});
  for (const TcPoint& step : steps) {
    SCOPED_TRACE(testing::Message() << step.x << ", " << step.y);
    auto source = TcList({{{5, 7, 'a'}, {5 + step.x, 7 + step.y, 'a'}}});
    CDW_KoltTranslateCurve warp;
    auto out = TcTranslate(warp, *source);
    ASSERT_EQ(out->PathCount(), 1);
    const bool shorter = std::hypot((5 + step.x) - 5, (7 + step.y) - 7) < warp.tolerance;
    EXPECT_EQ(out->PathAt(0)->NodeCount(), shorter ? 2 : 3);
  }
}

void TcExpectSameList(const CDW_KoltPathList& a, const CDW_KoltPathList& b) {
  ASSERT_EQ(a.PathCount(), b.PathCount());
  for (int i = 0; i < a.PathCount(); ++i) {
    const CDW_KoltPath* p = a.PathAt(i);
    const CDW_KoltPath* q = b.PathAt(i);
    EXPECT_EQ(p->closed, q->closed);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(p->pointBounds[k], q->pointBounds[k]);
      EXPECT_EQ(p->curveBounds[k], q->curveBounds[k]);
    }
    ASSERT_EQ(p->NodeCount(), q->NodeCount());
    for (int k = 0; k < p->NodeCount(); ++k) {
      const CDW_KoltPathNode* m = p->NodeAt(k);
      const CDW_KoltPathNode* n = q->NodeAt(k);
      EXPECT_EQ(m->x, n->x);
      EXPECT_EQ(m->y, n->y);
      EXPECT_EQ(m->localX, n->localX);
      EXPECT_EQ(m->localY, n->localY);
      EXPECT_EQ(m->kind, n->kind);
      EXPECT_EQ(m->type, n->type);
      EXPECT_EQ(m->selected, n->selected);
      EXPECT_EQ(m->handleShown, n->handleShown);
      EXPECT_EQ(m->visible, n->visible);
      EXPECT_EQ(m->owner, p);
      EXPECT_EQ(m->prev, k > 0 ? p->NodeAt(k - 1) : nullptr);
      EXPECT_EQ(m->next, k + 1 < p->NodeCount() ? p->NodeAt(k + 1) : nullptr);
    }
  }
}

// Spare nodes handed to the warp come out as new ones: the output is the one built without them,
// node for node, whatever state the spares were left in, and it takes only what it needs.
TEST(TranslateCurve, SpareNodesBuildTheSameOutput) {
  auto source = TcList({{{0, 0, 'a'}, {30, 0, 'a'}, {30, 30, 'h'}, {0, 30, 'h'}, {0, 10, 'a'}, {0, 0, 'a'}},
                        {{100, 100, 'a'}, {101, 100, 'a'}},
                        {{7, 7, 'h'}, {50, 50, 'a'}, {90, 60, 'a'}, {60, 60, 'h'}}},
                       true);
  CDW_KoltTranslateCurve plain;
  auto expected = TcTranslate(plain, *source);
  int expectedNodes = 0;
  for (const CDW_KoltPath* c : expected->paths) expectedNodes += c->NodeCount();
  for (std::size_t spares : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{10000}}) {
    SCOPED_TRACE(spares);
    std::vector<CDW_KoltPathNode*> stock;
    CDW_KoltPath junk;
    for (std::size_t i = 0; i < spares; ++i) {
      auto* node = new CDW_KoltPathNode(-1, -2, CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kSymmetric);
      node->localX = 1e6;
      node->selected = 1;
      node->handleShown = 1;
      node->visible = 0;
      node->prev = node->next = node;
      node->owner = &junk;
      stock.push_back(node);
    }
    CDW_KoltTranslateCurve warp;
    warp.SetNodeStock(&stock);
    auto out = TcTranslate(warp, *source);
    warp.SetNodeStock(nullptr);
    TcExpectSameList(*out, *expected);
    // What the output took is its own now; what is left stays with the caller.
    EXPECT_LE(spares - stock.size(), static_cast<std::size_t>(expectedNodes));
    if (spares > 0) {
      EXPECT_LT(stock.size(), spares);
    }
    for (CDW_KoltPathNode* node : stock) delete node;
  }
}

}  // namespace
