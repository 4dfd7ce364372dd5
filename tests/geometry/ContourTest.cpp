/*
 * Exercises the contour as a linked list of anchors and handles: building, closing, cloning,
 * reversing, trimming, anchor types and transforms. A node carries a point and a local point;
 * ApplyMatrix derives the points from the local ones, and BakeTransform copies the points back
 * into them. LinksConsistent checks the list after structural edits, while SignedArea shows
 * orientation and scale. The stored bounds come in two kinds, one around the nodes and one around
 * the drawn curve.
 */
#include <memory>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPath.h"
#include "tests/geometry/ContourTestSupport.h"

using kolt::test::LinksConsistent;
using kolt::test::MakeCircle;
using kolt::test::MakeRect;
using kolt::test::SignedArea;

namespace {

// Boxes are stored as smallest x, smallest y, largest x, largest y; the point bounds and the curve
// bounds share this order.
void ExpectBox(const double* box, double x0, double y0, double x1, double y1, double eps = 1e-9) {
  EXPECT_NEAR(box[0], x0, eps);
  EXPECT_NEAR(box[1], y0, eps);
  EXPECT_NEAR(box[2], x1, eps);
  EXPECT_NEAR(box[3], y1, eps);
}

TEST(Contour, NewContourIsEmptyAndWhite) {
  CDW_KoltPath p(0);
  EXPECT_EQ(p.colour, 0xFFFFFFu);
  EXPECT_EQ(p.NodeCount(), 0);
  EXPECT_EQ(p.FirstNode(), nullptr);
  EXPECT_EQ(p.NodeAt(0), nullptr);
  p.RecomputeBounds();
  ExpectBox(p.pointBounds, 0, 0, 0, 0);
  // With no current point to start from, the curve builders and Close must leave the contour
  // untouched.
  p.CurveTo(1, 1, 2, 2, 3, 3);
  p.QuadTo(1, 1, 2, 2);
  p.Close();
  EXPECT_EQ(p.NodeCount(), 0);
  EXPECT_EQ(p.closed, 0);
}

TEST(Contour, BuildersKeepKindsLinksAndBounds) {
  CDW_KoltPath p(0);
  p.MoveTo(0, 0);
  p.LineTo(10, 0);
  p.CurveTo(20, -10, 30, 10, 40, 0);
  p.QuadTo(50, 20, 60, 0);
  ASSERT_EQ(p.NodeCount(), 8);
  // Kind 0 is an anchor and 2 a handle. A curve adds two handles and then its anchor, and the
  // quadratic is stored as a cubic, so the count is 1 + 1 + 3 + 3 = 8.
  const int kinds[] = {0, 0, 2, 2, 0, 2, 2, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p.NodeAt(i)->kind, kinds[i]) << i;
  EXPECT_TRUE(LinksConsistent(p));
  // Quadratic as cubic: handles at P + 2/3 (Q - P) and E + 2/3 (Q - E).
  EXPECT_NEAR(p.NodeAt(5)->x, 40 + 2.0 / 3 * 10, 1e-9);
  EXPECT_NEAR(p.NodeAt(5)->y, 2.0 / 3 * 20, 1e-9);
  EXPECT_NEAR(p.NodeAt(6)->x, 60 - 2.0 / 3 * 10, 1e-9);
  // The builders grow by the drawn curve, not the handles: the cubic reaches y = +-2.887.
  EXPECT_GT(p.pointBounds[1], -10);
  EXPECT_LT(p.pointBounds[1], -2.5);
  EXPECT_NEAR(p.pointBounds[3], 10.0, 1e-9);  // the quadratic's peak is at half its control height
  // Recomputed point bounds include the handles; curve bounds stay tight.
  p.RecomputeBounds();
  // The lower edge comes from the raised quadratic: its handles sit at two thirds of the control
  // height 20, beyond the cubic's handle at y = 10.
  ExpectBox(p.pointBounds, 0, -10, 60, 40.0 / 3);
  EXPECT_NEAR(p.curveBounds[3], 10.0, 1e-9);
  EXPECT_EQ(p.AnchorCount(), 4);
}

TEST(Contour, CloseCases) {
  struct Case {
    const char* name;
    std::vector<CDW_PointD> anchors;
    int nodesAfter;
    bool closed;
  };
  const Case cases[] = {
      {"triangle gains a closing anchor", {{0, 0}, {10, 0}, {10, 10}}, 4, true},
      {"coinciding ends add nothing", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 4, true},
      {"single anchor stays open", {{5, 5}}, 1, false},
  };
  for (const Case& c : cases) {
    CDW_KoltPath p(0);
    p.MoveTo(c.anchors[0].x, c.anchors[0].y);
    for (size_t i = 1; i < c.anchors.size(); ++i) p.LineTo(c.anchors[i].x, c.anchors[i].y);
    p.Close();
    EXPECT_EQ(p.NodeCount(), c.nodesAfter) << c.name;
    EXPECT_EQ(p.closed != 0, c.closed) << c.name;
    if (c.closed) {
      // A closed contour repeats its first anchor as its last node, and the two agree in points
      // and local points alike. Code that walks the nodes meets the start twice.
      EXPECT_EQ(p.LastNode()->x, p.FirstNode()->x) << c.name;
      EXPECT_EQ(p.LastNode()->localY, p.FirstNode()->localY) << c.name;
    }
  }
  std::unique_ptr<CDW_KoltPath> square(MakeRect(0, 0, 10, 10));
  // The repeated closing anchor is a node but is not counted as an anchor, hence 4 against 5.
  EXPECT_EQ(square->AnchorCount(), 4);
  EXPECT_EQ(square->NodeCount(), 5);
}

TEST(Contour, CloseIfEndsMeet) {
  struct Case {
    const char* name;
    double endX;
    bool closed;
  };
  // The limit is exclusive: ends 0.4 apart are joined, ends exactly 0.5 apart stay open.
  for (const Case& c : {Case{"0.4 apart", 0.4, true}, Case{"0.5 apart", 0.5, false}}) {
    std::unique_ptr<CDW_KoltPath> p(MakeRect(0, 0, 10, 10, false));
    p->LineTo(c.endX, 0);
    EXPECT_EQ(p->CloseIfEndsMeet(), c.closed) << c.name;
    EXPECT_EQ(p->closed != 0, c.closed) << c.name;
  }
  // Three trailing anchors within 0.1 of the last: the last two are dropped.
  std::unique_ptr<CDW_KoltPath> p(MakeRect(0, 0, 10, 10, false));
  p->LineTo(0.2, 0.05);
  p->LineTo(0.25, 0.05);
  p->LineTo(0.2, 0.1);
  ASSERT_TRUE(p->CloseIfEndsMeet());
  // Four corners and three trailing anchors make 7 nodes, of which 5 remain.
  EXPECT_EQ(p->NodeCount(), 5);
  // Closing here does not move the end onto the start: its x is still 0.2. The shortened list must
  // also end in a null link.
  EXPECT_DOUBLE_EQ(p->LastNode()->x, 0.2);
  EXPECT_EQ(p->LastNode()->next, nullptr);
  EXPECT_TRUE(LinksConsistent(*p));
}

TEST(Contour, CloneAndCloneFromLocalPoints) {
  std::unique_ptr<CDW_KoltPath> p(MakeRect(0, 0, 10, 10));
  p->colour = 0x0000FF;
  p->Translate(5, 0);
  // After the shift node 0 has x = 5; giving it a local x of 100 makes it visible below which of
  // the two a clone has taken.
  p->NodeAt(0)->localX = 100;  // local point differs from the point
  std::unique_ptr<CDW_KoltPath> copy(p->Clone(0));
  ASSERT_NE(copy, nullptr);
  // A plain clone starts out white, whatever the source's colour, but carries the closed state and
  // the local points over.
  EXPECT_EQ(copy->colour, 0xFFFFFFu);
  EXPECT_EQ(copy->closed, 1);
  EXPECT_EQ(copy->NodeCount(), 5);
  EXPECT_EQ(copy->NodeAt(0)->localX, 100);
  EXPECT_TRUE(LinksConsistent(*copy));
  // This flag overwrites the local points with the points, so 100 becomes 5.
  std::unique_ptr<CDW_KoltPath> baked(p->Clone(CDW_KoltPath::kCloneResetLocal));
  EXPECT_EQ(baked->NodeAt(0)->localX, 5);
  // The opposite direction: the points are taken from the local ones, so x becomes 100, and this
  // time the colour is kept.
  std::unique_ptr<CDW_KoltPath> local(p->CloneFromLocalPoints());
  EXPECT_EQ(local->NodeAt(0)->x, 100);
  EXPECT_EQ(local->colour, 0x0000FFu);
  EXPECT_EQ(local->role, 0);
  p->role = CDW_KoltPath::kRoleInner;
  // Null is a regular answer when inner contours are to be skipped, so callers using this flag
  // must test for it.
  EXPECT_EQ(p->Clone(CDW_KoltPath::kCloneSkipInner), nullptr);
}

TEST(Contour, ReverseKeepsCurveAndFlipsOrientation) {
  std::unique_ptr<CDW_KoltPath> circle(MakeCircle(50, 50, 20));
  const double area = SignedArea(*circle);
  const double length = circle->GetLength();
  CDW_KoltPathNode* oldFirst = circle->FirstNode();
  // The nodes are relinked, not recreated: the returned pointer is the node that used to be first
  // and now ends the list.
  EXPECT_EQ(circle->Reverse(), oldFirst);
  EXPECT_TRUE(LinksConsistent(*circle));
  // Reversal negates the area and leaves the length alone, which tells a true reversal from a
  // changed shape.
  EXPECT_NEAR(SignedArea(*circle), -area, 1e-6 * std::fabs(area));
  EXPECT_NEAR(circle->GetLength(), length, 1e-3);
  // A0, H1, H2, A1 becomes A1, H2, H1, A0.
  CDW_KoltPath p(0);
  p.MoveTo(0, 0);
  p.CurveTo(1, 0, 2, 0, 3, 0);
  p.Reverse();
  EXPECT_EQ(p.NodeAt(0)->x, 3);
  EXPECT_EQ(p.NodeAt(1)->x, 2);
  EXPECT_TRUE(p.NodeAt(1)->IsHandle());
  EXPECT_EQ(p.NodeAt(3)->x, 0);
}

TEST(Contour, StructuralEdits) {
  CDW_KoltPath p(0);
  // A stray handle in front of the first anchor makes 6 nodes in all; dropping it leaves the 5
  // expected below.
  p.AppendNode(new CDW_KoltPathNode(9, 9, CDW_KoltPathNode::kHandle, 0));
  p.MoveTo(0, 0);
  p.LineTo(10, 0);
  p.CurveTo(15, 0, 20, 5, 20, 10);
  p.DropLeadingHandles();
  ASSERT_EQ(p.NodeCount(), 5);
  EXPECT_TRUE(LinksConsistent(p));
  EXPECT_TRUE(p.RemoveLastSegment());  // the cubic's three nodes
  EXPECT_EQ(p.NodeCount(), 2);
  EXPECT_TRUE(p.RemoveLastSegment());  // the line's anchor
  EXPECT_EQ(p.NodeCount(), 1);
  // The starting anchor is never removed this way: with one node left the call reports false and
  // changes nothing.
  EXPECT_FALSE(p.RemoveLastSegment());
  EXPECT_TRUE(LinksConsistent(p));
  EXPECT_EQ(p.AnchorAt(0), p.FirstNode());
  // One anchor remains, so asking for another one further from the end gives null.
  EXPECT_EQ(p.AnchorFromEnd(1), nullptr);
}

TEST(Contour, NodeTestsAndTypes) {
  CDW_KoltPathNode n(10, 10, CDW_KoltPathNode::kAnchor, 0);
  // The hit area is a square reaching 3 units along either axis, edge included: (13, 7) is about
  // 4.24 away and still hits, while 13.01 is just outside.
  EXPECT_TRUE(n.HitsPoint(13, 7));
  EXPECT_FALSE(n.HitsPoint(13.01, 10));
  // Rectangle edges count as inside, so even an empty rectangle on the node contains it.
  EXPECT_TRUE(n.IsInRect(10, 10, 0, 0));
  CDW_KoltPath p(0);
  p.MoveTo(0, 0);
  p.CurveTo(5, 0, 10, 5, 10, 10);
  p.CurveTo(10, 15, 5, 20, 0, 20);
  CDW_KoltPathNode* middle = p.NodeAt(3);
  EXPECT_TRUE(middle->HasHandles());
  // The first handle of a curve belongs to the anchor before it and the second to the anchor after
  // it: node 2 goes with node 3, node 1 with node 0.
  EXPECT_EQ(p.NodeAt(2)->OwningAnchor(), middle);
  EXPECT_EQ(p.NodeAt(1)->OwningAnchor(), p.NodeAt(0));
  // Turning an anchor into a corner hides the handles on both sides but keeps them in the list, so
  // the smooth type can show them again.
  middle->SetType(CDW_KoltPathNode::kCorner);
  EXPECT_EQ(p.NodeAt(2)->visible, 0);
  EXPECT_EQ(p.NodeAt(4)->visible, 0);
  middle->SetType(CDW_KoltPathNode::kSmooth);
  EXPECT_EQ(p.NodeAt(4)->visible, 1);
  // A smooth anchor keeps the opposite handle's distance, on the far side.
  CDW_KoltPathNode::SetHandlePoint(p.NodeAt(4), 13, 14);  // handle starting the second cubic
  // The moved handle is offset (3, 4) from the anchor at (10, 10). The opposite one was 5 away and
  // stays so, pointing the other way: (10 - 3, 10 - 4) = (7, 6).
  EXPECT_NEAR(p.NodeAt(2)->x, 7, 1e-9);
  EXPECT_NEAR(p.NodeAt(2)->y, 6, 1e-9);
  // Symmetric: the mirror image of the handle.
  middle->SetType(CDW_KoltPathNode::kSymmetric);
  CDW_KoltPathNode::SetHandlePoint(p.NodeAt(4), 16, 18);
  // The offset (6, 8) is mirrored in full to (4, 2); the smooth rule would have kept the distance
  // of 5 and stayed at (7, 6).
  EXPECT_NEAR(p.NodeAt(2)->x, 4, 1e-9);
  EXPECT_NEAR(p.NodeAt(2)->y, 2, 1e-9);
}

TEST(Contour, TransformsThroughMatrix) {
  struct Case {
    const char* name;
    TDW_Matrix3x3 m;
    double areaFactor;  // determinant
  };
  TDW_Matrix3x3 rotate, skew, mirror, scale;
  const double c = std::cos(0.5), s = std::sin(0.5);
  // The factors follow from the determinants: rotation c^2 + s^2 = 1, skew 1 * 1 - 0 * 0.75 = 1,
  // mirror -1, which flips the orientation, and scale 2 * 3 = 6.
  rotate.SetAffine(c, s, -s, c, 30, 40);
  skew.SetAffine(1, 0, 0.75, 1, 0, 0);
  mirror.SetAffine(-1, 0, 0, 1, 200, 0);
  scale.SetAffine(2, 0, 0, 3, 0, 0);
  const Case cases[] = {{"rotated", rotate, 1}, {"skewed", skew, 1}, {"mirrored", mirror, -1}, {"scaled", scale, 6}};
  for (const Case& cs : cases) {
    std::unique_ptr<CDW_KoltPath> shapes[] = {std::unique_ptr<CDW_KoltPath>(MakeCircle(50, 50, 20)),
                                              std::unique_ptr<CDW_KoltPath>(MakeRect(10, 20, 60, 45))};
    for (auto& p : shapes) {
      const double area = SignedArea(*p);
      p->ApplyMatrix(cs.m);
      EXPECT_NEAR(SignedArea(*p), area * cs.areaFactor, 0.01 * std::fabs(area)) << cs.name;
      // Bounds enclose the transformed curve and are tight.
      std::vector<CDW_PointD> line;
      p->FlattenToList(0.5, 1, false, line);
      double minX = 1e9, maxX = -1e9;
      for (const CDW_PointD& q : line) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        EXPECT_GE(q.y, p->curveBounds[1] - 1e-6) << cs.name;
        EXPECT_LE(q.y, p->curveBounds[3] + 1e-6) << cs.name;
      }
      // Samples can fall just short of an extreme. On the circle of radius 20 a chord of 0.5
      // strays by about 0.0016, well within 0.05.
      EXPECT_NEAR(minX, p->curveBounds[0], 0.05) << cs.name;
      EXPECT_NEAR(maxX, p->curveBounds[2], 0.05) << cs.name;
      // Local points are untouched: identity restores.
      p->ApplyMatrix(TDW_Matrix3x3());
      EXPECT_NEAR(SignedArea(*p), area, 1e-6 * std::fabs(area)) << cs.name;
    }
  }
}

TEST(Contour, PerspectiveRebaseTranslateBake) {
  std::unique_ptr<CDW_KoltPath> p(MakeRect(0, 0, 10, 10));
  TDW_Matrix3x3 m;
  m.Set(1, 0, 0, 0, 1, 0, 0, 0, 2);  // w = 2 halves everything
  p->ApplyPerspective(m);
  EXPECT_DOUBLE_EQ(p->NodeAt(2)->x, 5);
  EXPECT_DOUBLE_EQ(p->curveBounds[2], 5);
  // Moves the origin to (2, 3) and, with the flag set, mirrors y in the height of 20, so (0, 0)
  // becomes (-2, 23).
  p->Rebase(2, 3, 20, true);
  EXPECT_DOUBLE_EQ(p->NodeAt(0)->localX, -2);
  EXPECT_DOUBLE_EQ(p->NodeAt(0)->y, 20 - (0 - 3));
  p->Translate(1, 1);
  // Translate shifts local points and stored bounds along with the points, so a later matrix does
  // not lose the move.
  EXPECT_DOUBLE_EQ(p->NodeAt(0)->localX, -1);
  EXPECT_DOUBLE_EQ(p->pointBounds[0], -1);
  // Changes the point alone; baking must then carry it into the local point.
  p->NodeAt(0)->x = 77;
  p->BakeTransform();
  EXPECT_DOUBLE_EQ(p->NodeAt(0)->localX, 77);
}

TEST(Contour, CircleIsRoundAndBoundsAreCurveExtremes) {
  CDW_KoltPath p(0);
  p.AddCircle(0, 0, 100, 40);  // height not used for the radius
  p.Close();
  // One start anchor and four cubics of three nodes each. The last cubic already ends at the
  // start, so Close adds nothing.
  EXPECT_EQ(p.NodeCount(), 13);
  p.RecomputeBounds();
  // The width gives the radius of 50, while the height still places the centre at y = 20, so the
  // circle spans y from -30 to 70.
  ExpectBox(p.curveBounds, 0, -30, 100, 70, 1e-6);
  EXPECT_NEAR(std::fabs(SignedArea(p)), M_PI * 50 * 50, 0.002 * M_PI * 2500);
}

}  // namespace
