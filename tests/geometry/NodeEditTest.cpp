// Node editing on a contour: node types, deleting anchors, moving nodes and dragging a segment.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/TDW_PathHit.h"
#include "tests/geometry/ContourTestSupport.h"
#include "tests/geometry/NodeEditTestSupport.h"

namespace node_edit_test {

using kolt::test::At;
using kolt::test::BuildContour;
using kolt::test::Collinear;
using kolt::test::DistanceOf;
using kolt::test::Kinds;
using kolt::test::NodeSpec;

// Drag positions go to BeginCurveDrag and DragSegment divided by this factor, while node
// coordinates and FindNearestPoint use the undivided unit. A drag of 3 / kInch therefore moves a
// node by 3.
constexpr double kInch = 96.0;
constexpr int32_t kCusp = CDW_KoltPathNode::kCusp;
constexpr int32_t kCorner = CDW_KoltPathNode::kCorner;
constexpr int32_t kSmooth = CDW_KoltPathNode::kSmooth;
constexpr int32_t kSymmetric = CDW_KoltPathNode::kSymmetric;
const double kRoot2 = std::sqrt(2.0);

// Neighbourhoods of the converted node (the node is at (8, 0) unless it is a seam).
const std::vector<NodeSpec> kTwoLines = {{'A', 0, 0}, {'A', 8, 0}, {'A', 8, 6}};
// The handles beside (8, 0) differ in direction and length, √20 coming in and √40 going out, so
// the cases can tell which of the two a conversion keeps.
const std::vector<NodeSpec> kTwoCurves = {{'A', 0, 0}, {'H', 2, 4},   {'H', 6, 4}, {'A', 8, 0},
                                          {'H', 10, -6}, {'H', 14, 0}, {'A', 16, 0}};
const std::vector<NodeSpec> kLineThenCurve = {{'A', 0, 0}, {'A', 8, 0}, {'H', 11, 4}, {'H', 14, 4}, {'A', 16, 0}};
const std::vector<NodeSpec> kCurveThenLine = {{'A', 0, 0}, {'H', 2, 4}, {'H', 5, 4}, {'A', 8, 0}, {'A', 16, 0}};
// The closed square repeats its start: nodes 0 and 4 are separate nodes at the same place and
// together form the seam.
const std::vector<NodeSpec> kSquare = {{'A', 0, 0}, {'A', 10, 0}, {'A', 10, 10}, {'A', 0, 10}, {'A', 0, 0}};

// An expected position; the index counts the nodes as they stand after the edit, when handles may
// have been added or removed.
struct Expected {
  int index;
  double x, y;
};

// One conversion: the node index counts before it, kinds and points describe the contour after it.
// In kinds, A stands for an anchor and H for a handle.
struct ConvertCase {
  const char* name;
  const std::vector<NodeSpec>* nodes;
  bool closed;
  int node;  // index of the converted anchor
  int32_t type;
  const char* kinds;
  std::vector<Expected> points;
};

// The handles either side of an anchor, taken across the seam of a closed contour.
void HandlesAround(const CDW_KoltPath& contour, const CDW_KoltPathNode* anchor, const CDW_KoltPathNode*& in,
                   const CDW_KoltPathNode*& out) {
  // First and last anchor of a closed contour lie on one another, so the arriving handle hangs on
  // the last node and the leaving one on the first, whichever of the two was passed in.
  const bool seam = contour.closed != 0 && (anchor == contour.FirstNode() || anchor == contour.LastNode());
  in = seam ? contour.LastNode()->prev : anchor->prev;
  out = seam ? contour.FirstNode()->next : anchor->next;
}

// New handles on a line sit at a quarter of its length: 2 of 8 and 1.5 of 6. For smooth they lie
// along the line joining the neighbour anchors, here (8, 6) / 10, giving (8 - 1.6, 0 - 1.2) =
// (6.4, -1.2) and (9.2, 0.9); symmetric uses length 2 on both sides, hence (9.6, 1.2).
TEST(NodeEdit, ConvertNodeByNeighbourhoodAndType) {
  const double d = 2.5 / kRoot2;  // a quarter of the square's side along the diagonal
  // With two curves the incoming handle (6, 4) stays and the outgoing one turns to face it. Smooth
  // keeps its length √40, so the offset is (2, -4) times √2; symmetric takes the mirror point (10,
  // -4). Corner puts both handles onto the anchor. Where one side is a line, its new handle
  // mirrors the existing one: (11, 4) gives (5, -4).
  const ConvertCase cases[] = {
      {"lines, cusp", &kTwoLines, false, 1, kCusp, "AHHAHHA", {{1, 2, 0}, {2, 6, 0}, {3, 8, 0}, {4, 8, 1.5}, {5, 8, 4.5}}},
      {"lines, corner", &kTwoLines, false, 1, kCorner, "AAA", {{1, 8, 0}}},
      {"lines, smooth", &kTwoLines, false, 1, kSmooth, "AHHAHHA", {{1, 0, 0}, {2, 6.4, -1.2}, {4, 9.2, 0.9}, {5, 8, 6}}},
      {"lines, symmetric", &kTwoLines, false, 1, kSymmetric, "AHHAHHA", {{1, 0, 0}, {2, 6.4, -1.2}, {4, 9.6, 1.2}, {5, 8, 6}}},
      {"curves, cusp", &kTwoCurves, false, 3, kCusp, "AHHAHHA", {{2, 6, 4}, {4, 8, 0}}},
      {"curves, corner", &kTwoCurves, false, 3, kCorner, "AHHAHHA", {{2, 8, 0}, {4, 8, 0}}},
      {"curves, smooth", &kTwoCurves, false, 3, kSmooth, "AHHAHHA", {{2, 6, 4}, {4, 8 + 2 * kRoot2, -4 * kRoot2}}},
      {"curves, symmetric", &kTwoCurves, false, 3, kSymmetric, "AHHAHHA", {{2, 6, 4}, {4, 10, -4}}},
      {"line then curve, cusp", &kLineThenCurve, false, 1, kCusp, "AHHAHHA", {{1, 2, 0}, {2, 6, 0}, {4, 8, 0}}},
      {"line then curve, corner", &kLineThenCurve, false, 1, kCorner, "AAHHA", {{2, 8, 0}}},
      {"line then curve, smooth", &kLineThenCurve, false, 1, kSmooth, "AHHAHHA", {{1, 0, 0}, {2, 5, -4}, {4, 11, 4}}},
      {"line then curve, symmetric", &kLineThenCurve, false, 1, kSymmetric, "AHHAHHA", {{1, 0, 0}, {2, 5, -4}, {4, 11, 4}}},
      {"curve then line, cusp", &kCurveThenLine, false, 3, kCusp, "AHHAHHA", {{2, 5, 4}, {4, 10, 0}, {5, 14, 0}}},
      {"curve then line, corner", &kCurveThenLine, false, 3, kCorner, "AHHAA", {{2, 8, 0}}},
      {"curve then line, smooth", &kCurveThenLine, false, 3, kSmooth, "AHHAHHA", {{2, 5, 4}, {4, 11, -4}, {5, 16, 0}}},
      {"curve then line, symmetric", &kCurveThenLine, false, 3, kSymmetric, "AHHAHHA", {{4, 11, -4}, {5, 16, 0}}},
      {"seam by first node, cusp", &kSquare, true, 0, kCusp, "AHHAAAHHA",
       {{1, 2.5, 0}, {2, 7.5, 0}, {6, 0, 7.5}, {7, 0, 2.5}, {8, 0, 0}}},
      {"seam by last node, corner", &kSquare, true, 4, kCorner, "AAAAA", {{4, 0, 0}}},
      {"seam by first node, symmetric", &kSquare, true, 0, kSymmetric, "AHHAAAHHA",
       {{1, d, -d}, {2, 10, 0}, {6, 0, 10}, {7, -d, d}, {8, 0, 0}}},
      {"seam by last node, smooth", &kSquare, true, 4, kSmooth, "AHHAAAHHA", {{1, d, -d}, {7, -d, d}}},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CDW_KoltPath> contour(BuildContour(*c.nodes, c.closed));
    // The pointer is taken before the conversion and stays valid, whereas the index may shift when
    // handles are inserted in front of the node.
    CDW_KoltPathNode* node = contour->NodeAt(c.node);
    // Has to be worked out before ConvertNode, because added handles change NodeCount and with it
    // the index of the last node.
    const bool seam = c.closed && (c.node == 0 || c.node == contour->NodeCount() - 1);
    ASSERT_TRUE(contour->ConvertNode(node, c.type));
    EXPECT_EQ(Kinds(*contour), c.kinds);
    EXPECT_TRUE(kolt::test::LinksConsistent(*contour));
    for (const Expected& e : c.points) EXPECT_TRUE(At(contour->NodeAt(e.index), e.x, e.y, 1e-9)) << "node " << e.index;
    EXPECT_EQ(node->type, c.type);
    // Whichever seam anchor was converted, both must end up with the new type, or the join would
    // behave differently depending on the side it is edited from.
    if (seam) {
      EXPECT_EQ(contour->FirstNode()->type, c.type);
      EXPECT_EQ(contour->LastNode()->type, c.type);
    }
    if (c.type == kSmooth || c.type == kSymmetric) {
      const CDW_KoltPathNode *in = nullptr, *out = nullptr;
      HandlesAround(*contour, node, in, out);
      EXPECT_TRUE(Collinear(in, node, out));
      if (c.type == kSymmetric) {
        EXPECT_NEAR(DistanceOf(in, node), DistanceOf(out, node), 1e-9);
      }
    }
    // Corner handles are hidden, every other type shows them.
    for (const CDW_KoltPathNode* n : {node->prev, node->next})
      if (n != nullptr && n->IsHandle()) {
        EXPECT_EQ(n->visible, c.type == kCorner ? 0 : 1);
      }
  }
}

TEST(NodeEdit, ConvertingLinesToCuspKeepsTheDrawnOutline) {
  std::unique_ptr<CDW_KoltPath> before(BuildContour(kSquare, true));
  std::unique_ptr<CDW_KoltPath> after(BuildContour(kSquare, true));
  ASSERT_TRUE(after->ConvertNode(after->NodeAt(2), kCusp));
  // Corner (10, 10) touches two sides and both become cubics, so four handles appear around the
  // third anchor.
  EXPECT_EQ(Kinds(*after), "AAHHAHHAA");
  EXPECT_NEAR(kolt::test::SignedArea(*after), kolt::test::SignedArea(*before), 1e-6);
  // The new handles lie on the sides of the square, so the curve bounds do not grow beyond 10.
  EXPECT_EQ(after->curveBounds[2], 10);
}

TEST(NodeEdit, EndsOfAnOpenContourConvertAlone) {
  // Only a closed contour has a seam: the far end's segment and type are left alone.
  const std::vector<NodeSpec> open = {{'A', 0, 0}, {'A', 10, 0}, {'H', 12, 4}, {'H', 14, 4}, {'A', 16, 0}};
  // The first segment is a line and the last one a curve, so a conversion that wrongly wrapped
  // round would show at the far handles.
  for (int32_t type : {kCusp, kCorner, kSmooth, kSymmetric}) {
    SCOPED_TRACE(type);
    std::unique_ptr<CDW_KoltPath> contour(BuildContour(open));
    ASSERT_TRUE(contour->ConvertNode(contour->FirstNode(), type));
    EXPECT_EQ(contour->FirstNode()->type, type);
    EXPECT_EQ(contour->LastNode()->type, kCusp);
    EXPECT_TRUE(At(contour->LastNode()->prev, 14, 4));
    EXPECT_TRUE(At(contour->LastNode()->prev->prev, 12, 4));
    // Setting the last anchor to cusp must not reach the first one either; that link exists for
    // closed contours only.
    EXPECT_TRUE(contour->SetCuspAt(contour->LastNode()));
    EXPECT_EQ(contour->FirstNode()->type, type);
  }
}

TEST(NodeEdit, ConvertAndSetCuspRefuseWhatTheyCannotConvert) {
  std::unique_ptr<CDW_KoltPath> curves(BuildContour(kTwoCurves));
  std::unique_ptr<CDW_KoltPath> other(BuildContour(kTwoLines));
  std::unique_ptr<CDW_KoltPath> two(BuildContour({{'A', 0, 0}, {'A', 1, 1}}));
  CDW_KoltPath empty(0);
  EXPECT_FALSE(curves->ConvertNode(curves->NodeAt(1), kSmooth));      // a handle
  EXPECT_FALSE(curves->ConvertNode(other->NodeAt(1), kSmooth));       // not in the contour
  EXPECT_FALSE(curves->ConvertNode(curves->NodeAt(3), 7));            // no such type
  EXPECT_FALSE(two->ConvertNode(two->NodeAt(1), kSmooth));            // fewer than three nodes
  EXPECT_FALSE(empty.ConvertNode(nullptr, kSmooth));
  EXPECT_FALSE(curves->SetCuspAt(curves->NodeAt(2)));
  EXPECT_FALSE(curves->SetCuspAt(other->NodeAt(1)));
  EXPECT_FALSE(two->SetCuspAt(two->NodeAt(0)));
  // None of the refused calls may have inserted or removed a node before giving up.
  EXPECT_EQ(Kinds(*curves), "AHHAHHA");
  // SetCuspAt changes the type only.
  curves->NodeAt(3)->SetType(kSymmetric);
  EXPECT_TRUE(curves->SetCuspAt(curves->NodeAt(3)));
  EXPECT_EQ(curves->NodeAt(3)->type, kCusp);
  // The handle keeps its place although the node was symmetric a moment ago; the handles were not
  // mirrored by SetType and are not touched by SetCuspAt.
  EXPECT_TRUE(At(curves->NodeAt(4), 10, -6));
  std::unique_ptr<CDW_KoltPath> square(BuildContour(kSquare, true));
  square->FirstNode()->SetType(kSmooth);
  square->LastNode()->SetType(kSmooth);
  // Called with the last node, yet the first one must change as well, since the two form the seam.
  EXPECT_TRUE(square->SetCuspAt(square->LastNode()));
  EXPECT_EQ(square->FirstNode()->type, kCusp);
}

// One deletion: the node index counts before it, the expected points after it.
struct DeleteCase {
  const char* name;
  std::vector<NodeSpec> nodes;
  bool closed;
  int node;
  const char* kinds;  // after the deletion
  std::vector<Expected> points;
};

// The deleted anchor takes the handles beside it along. Between two curves the outer handles (1,
// 2) and (7, -2) remain and form one cubic. If either side is a line, the joined segment is a
// line. On a closed contour the partner at the seam moves to the new end, so both seam anchors
// coincide again at (10, 0) or (0, 10).
TEST(NodeEdit, DeleteNodeInEachNeighbourCase) {
  const DeleteCase cases[] = {
      {"between two curves keeps the outer handles",
       {{'A', 0, 0}, {'H', 1, 2}, {'H', 3, 2}, {'A', 4, 0}, {'H', 5, -2}, {'H', 7, -2}, {'A', 8, 0}},
       false, 3, "AHHA", {{1, 1, 2}, {2, 7, -2}, {3, 8, 0}}},
      {"between two lines", {{'A', 0, 0}, {'A', 4, 0}, {'A', 8, 0}}, false, 1, "AA", {{1, 8, 0}}},
      {"line in, curve out", {{'A', 0, 0}, {'A', 4, 0}, {'H', 5, 2}, {'H', 7, 2}, {'A', 8, 0}}, false, 1, "AA",
       {{0, 0, 0}, {1, 8, 0}}},
      {"curve in, line out", {{'A', 0, 0}, {'H', 1, 2}, {'H', 3, 2}, {'A', 4, 0}, {'A', 8, 0}}, false, 3, "AA",
       {{0, 0, 0}, {1, 8, 0}}},
      {"first of an open contour, line", {{'A', 0, 0}, {'A', 4, 0}, {'A', 8, 3}}, false, 0, "AA", {{0, 4, 0}, {1, 8, 3}}},
      {"first of an open contour, curve", {{'A', 0, 0}, {'H', 1, 2}, {'H', 3, 2}, {'A', 4, 0}, {'A', 8, 3}}, false, 0,
       "AA", {{0, 4, 0}, {1, 8, 3}}},
      {"last of an open contour, line", {{'A', 0, 0}, {'A', 4, 0}, {'A', 8, 3}}, false, 2, "AA", {{0, 0, 0}, {1, 4, 0}}},
      {"last of an open contour, curve", {{'A', 0, 0}, {'A', 4, 0}, {'H', 5, 2}, {'H', 7, 2}, {'A', 8, 3}}, false, 4,
       "AA", {{0, 0, 0}, {1, 4, 0}}},
      {"first of a closed contour moves the closing anchor",
       {{'A', 0, 0}, {'A', 10, 0}, {'A', 10, 10}, {'A', 0, 10}, {'A', 0, 0}}, true, 0, "AAAA",
       {{0, 10, 0}, {3, 10, 0}}},
      {"last of a closed contour moves the first anchor",
       {{'A', 0, 0}, {'A', 10, 0}, {'A', 10, 10}, {'A', 0, 10}, {'A', 0, 0}}, true, 4, "AAAA",
       {{0, 0, 10}, {3, 0, 10}}},
      {"lone handle beside the node takes no anchor along",
       {{'A', 0, 0}, {'A', 4, 0}, {'H', 5, 2}, {'A', 8, 0}}, false, 1, "AA", {{1, 8, 0}}},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CDW_KoltPath> contour(BuildContour(c.nodes, c.closed));
    std::vector<const CDW_KoltPathNode*> removed;
    // The callback is told of each node taken out. The pointers are only counted, never followed,
    // because the nodes may be gone once DeleteNode returns.
    ASSERT_TRUE(contour->DeleteNode(contour->NodeAt(c.node), [&](const CDW_KoltPathNode* n) { removed.push_back(n); }));
    EXPECT_EQ(Kinds(*contour), c.kinds);
    // Seven nodes shrinking to four must have given three calls, so handles that go along with the
    // anchor are reported too.
    EXPECT_EQ(removed.size(), c.nodes.size() - contour->nodes.size());
    EXPECT_TRUE(kolt::test::LinksConsistent(*contour));
    for (const Expected& e : c.points) EXPECT_TRUE(At(contour->NodeAt(e.index), e.x, e.y)) << "node " << e.index;
  }
}

TEST(NodeEdit, DeleteNodeRefusesLoneAndForeignNodes) {
  std::unique_ptr<CDW_KoltPath> one(BuildContour({{'A', 1, 1}}));
  std::unique_ptr<CDW_KoltPath> other(BuildContour(kTwoLines));
  CDW_KoltPath empty(0);
  EXPECT_FALSE(one->DeleteNode(one->FirstNode()));
  EXPECT_FALSE(one->DeleteNode(other->FirstNode()));
  EXPECT_FALSE(empty.DeleteNode(nullptr));
  EXPECT_EQ(one->NodeCount(), 1);
  // Deleting down to nothing leaves an empty contour, also when closed.
  std::unique_ptr<CDW_KoltPath> cubic(BuildContour({{'A', 0, 0}, {'H', 1, 1}, {'H', 2, 1}}, true));
  // The only anchor here has two handles and nothing to join to, so all three nodes go. A contour
  // with a single node, by contrast, refuses the deletion.
  EXPECT_TRUE(cubic->DeleteNode(cubic->FirstNode()));
  EXPECT_EQ(cubic->NodeCount(), 0);
}

TEST(NodeEdit, DeletingThePenActiveNodeEndsThePenState) {
  CDW_KoltPath contour(0);
  contour.BeginPenPath(0, 0);
  contour.SetPenEndPoint(20, 0, false);
  contour.AddPenPoint(40, 10, false);
  // The active node is the one the pen would continue from. Deleting it must clear activeNode,
  // which would otherwise point to a removed node.
  CDW_KoltPathNode* active = contour.activeNode;
  ASSERT_NE(active, nullptr);
  ASSERT_TRUE(contour.DeleteNode(active));
  EXPECT_EQ(contour.activeNode, nullptr);
  // With no active node finishing keeps what is left.
  const int left = contour.NodeCount();
  // FinishPenPath normally works from the active node; with none set it must not take further
  // nodes away.
  contour.FinishPenPath(true);
  EXPECT_EQ(contour.NodeCount(), left);
}

// One move: anchorType is given to the anchor at index 3, and the node at index moved is shifted
// by (dx, dy).
struct MoveCase {
  const char* name;
  int32_t anchorType;
  int moved;
  double dx, dy;
  std::vector<Expected> points;
};

TEST(NodeEdit, MoveNodeCarriesPartnersByAnchorType) {
  // A cubic into (8, 0) and one out of it: incoming handle (5, 4), outgoing (11, -4) at 5 each.
  const std::vector<NodeSpec> curves = {{'A', 0, 0}, {'H', 2, 4},   {'H', 5, 4}, {'A', 8, 0},
                                        {'H', 11, -4}, {'H', 14, 0}, {'A', 16, 0}};
  // Dragged to (2, 4), the handle's offset from the anchor is (-6, 4), about 7.21 long. The smooth
  // partner keeps its length 5 and points the opposite way: k is about 0.693, which puts it near
  // (12.16, -2.77). The symmetric partner takes the full length and lands at (14, -4).
  const double k = 5 / std::hypot(6.0, 4.0);  // incoming handle dragged to (2, 4)
  const MoveCase cases[] = {
      {"anchor takes both handles", kCusp, 3, 1, 2, {{2, 6, 6}, {3, 9, 2}, {4, 12, -2}, {1, 2, 4}, {5, 14, 0}}},
      {"cusp handle moves alone", kCusp, 2, -3, 0, {{2, 2, 4}, {4, 11, -4}}},
      {"corner handle moves alone", kCorner, 2, -3, 0, {{2, 2, 4}, {4, 11, -4}}},
      {"smooth partner keeps its length", kSmooth, 2, -3, 0, {{2, 2, 4}, {4, 8 + 6 * k, -4 * k}}},
      {"symmetric partner mirrors", kSymmetric, 2, -3, 0, {{2, 2, 4}, {4, 14, -4}}},
      {"outgoing symmetric handle mirrors back", kSymmetric, 4, 1, 0, {{4, 12, -4}, {2, 4, 4}}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CDW_KoltPath> contour(BuildContour(curves));
    CDW_KoltPathNode* anchor = contour->NodeAt(3);
    // The type is written directly, since ConvertNode would rearrange the handles. The starting
    // offsets (-3, 4) and (3, -4) already suit every type.
    anchor->type = c.anchorType;
    CDW_KoltPathNode::MoveNode(contour->NodeAt(c.moved), c.dx, c.dy);
    for (const Expected& e : c.points) EXPECT_TRUE(At(contour->NodeAt(e.index), e.x, e.y, 1e-9)) << "node " << e.index;
    if (c.anchorType == kSmooth || c.anchorType == kSymmetric) {
      // For the cases that list only a few points, this confirms that the handle pair has not been
      // bent at the anchor.
      EXPECT_TRUE(Collinear(anchor->prev, anchor, anchor->next));
      if (c.anchorType == kSymmetric) {
        EXPECT_NEAR(DistanceOf(anchor->prev, anchor), DistanceOf(anchor->next, anchor), 1e-9);
      }
      if (c.anchorType == kSmooth) {
        // The outgoing handle is the passive one in the smooth case, so its length must still be
        // the original 5.
        EXPECT_NEAR(DistanceOf(anchor->next, anchor), 5, 1e-9);
      }
    }
  }
}

TEST(NodeEdit, MoveNodeOfASmoothNodeBesideALineMovesNoAnchor) {
  std::unique_ptr<CDW_KoltPath> contour(BuildContour(kCurveThenLine));
  // A smooth node with a handle on one side only: the next node is an anchor, and the move must
  // not treat it as a partner handle.
  contour->NodeAt(3)->type = kSmooth;
  CDW_KoltPathNode::MoveNode(contour->NodeAt(2), 0, -2);
  EXPECT_TRUE(At(contour->NodeAt(2), 5, 2));
  EXPECT_TRUE(At(contour->NodeAt(3), 8, 0));
  EXPECT_TRUE(At(contour->NodeAt(4), 16, 0));
  // A line on both sides: the anchor moves alone.
  std::unique_ptr<CDW_KoltPath> lines(BuildContour(kTwoLines));
  // The neighbours are anchors here, so only the moved node may change place.
  CDW_KoltPathNode::MoveNode(lines->NodeAt(1), 1, 1);
  EXPECT_TRUE(At(lines->NodeAt(0), 0, 0));
  EXPECT_TRUE(At(lines->NodeAt(1), 9, 1));
  EXPECT_TRUE(At(lines->NodeAt(2), 8, 6));
}

TEST(NodeEdit, MoveNodeKeepsASmoothSeamInLine) {
  for (int32_t type : {kSmooth, kSymmetric}) {
    SCOPED_TRACE(type);
    std::unique_ptr<CDW_KoltPath> circle(kolt::test::MakeCircle(50, 50, 20));
    // Converting the first node also sets the type of the last, so both ends of the seam follow
    // the same rule during the moves below.
    ASSERT_TRUE(circle->ConvertNode(circle->FirstNode(), type));
    // Measured after the conversion, because converting may itself change handle lengths. Only the
    // drag is then compared.
    const double before = DistanceOf(circle->LastNode()->prev, circle->LastNode());
    // Drag the handle leaving the seam; the handle arriving at it follows across the seam.
    CDW_KoltPathNode::MoveNode(circle->FirstNode()->next, 3, -5);
    // The three points come from both ends of the node list: the arriving handle before the last
    // node, the leaving one after the first.
    EXPECT_TRUE(Collinear(circle->LastNode()->prev, circle->FirstNode(), circle->FirstNode()->next));
    const double after = DistanceOf(circle->LastNode()->prev, circle->LastNode());
    if (type == kSmooth) {
      EXPECT_NEAR(after, before, 1e-9);
    }
    if (type == kSymmetric) {
      EXPECT_NEAR(after, DistanceOf(circle->FirstNode()->next, circle->FirstNode()), 1e-9);
    }
    // And the other way round.
    CDW_KoltPathNode::MoveNode(circle->LastNode()->prev, -4, 1);
    // Now the arriving handle is dragged and the leaving one has to follow, so the link across the
    // seam works in both directions.
    EXPECT_TRUE(Collinear(circle->LastNode()->prev, circle->LastNode(), circle->FirstNode()->next));
  }
}

TEST(NodeEdit, RandomMovesKeepSmoothAndSymmetricNodesInShape) {
  // A closed contour of six cubics whose anchors alternate smooth and symmetric.
  std::unique_ptr<CDW_KoltPath> contour(new CDW_KoltPath(0));
  contour->MoveTo(100, 0);
  // Each cubic spans 60 degrees of a circle of radius 100, with handles 30 long on the tangents.
  // The last one ends at exactly (100, 0) rather than at the computed cosine and sine, so that it
  // meets the start without a rounding gap.
  for (int i = 1; i <= 6; ++i) {
    const double a0 = (i - 1) * M_PI / 3, a1 = i * M_PI / 3;
    contour->CurveTo(100 * std::cos(a0) - 30 * std::sin(a0), 100 * std::sin(a0) + 30 * std::cos(a0),
                     100 * std::cos(a1) + 30 * std::sin(a1), 100 * std::sin(a1) - 30 * std::cos(a1),
                     i == 6 ? 100 : 100 * std::cos(a1), i == 6 ? 0 : 100 * std::sin(a1));
  }
  contour->Close();
  ASSERT_EQ(Kinds(*contour), "AHHAHHAHHAHHAHHAHHA");
  std::vector<CDW_KoltPathNode*> anchors;
  // The last node is left out because it shares the seam with the first; listing both would
  // convert and check the same join twice.
  for (CDW_KoltPathNode* n : contour->nodes)
    if (n->IsAnchor() && n != contour->LastNode()) anchors.push_back(n);
  // Six anchors alternate, beginning with smooth, so the seam is smooth and its neighbours are
  // symmetric.
  for (std::size_t i = 0; i < anchors.size(); ++i)
    ASSERT_TRUE(contour->ConvertNode(anchors[i], i % 2 == 0 ? kSmooth : kSymmetric));
  std::mt19937 random(23);
  // The upper limit leaves out the last node; together with the skip of the first node inside the
  // loop, neither seam anchor is ever moved alone.
  std::uniform_int_distribution<int> pick(0, contour->NodeCount() - 2);
  std::uniform_real_distribution<double> step(-15, 15);
  for (int round = 0; round < 400; ++round) {
    CDW_KoltPathNode* node = contour->NodeAt(pick(random));
    if (node == contour->FirstNode()) continue;  // the seam moves as a pair (the selection's work)
    CDW_KoltPathNode::MoveNode(node, step(random), step(random));
    // Every anchor is checked after every move, not just the one beside the moved node, so a
    // partner that strays elsewhere is found in the round it happens.
    for (std::size_t i = 0; i < anchors.size(); ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + ", anchor " + std::to_string(i));
      // The first anchor has its incoming handle at the other end of the list, before the closing
      // node.
      const CDW_KoltPathNode* in = i == 0 ? contour->LastNode()->prev : anchors[i]->prev;
      const CDW_KoltPathNode* out = anchors[i]->next;
      ASSERT_TRUE(Collinear(in, anchors[i], out));
      if (anchors[i]->type == kSymmetric) {
        ASSERT_NEAR(DistanceOf(in, anchors[i]), DistanceOf(out, anchors[i]), 1e-9);
      }
    }
  }
}

// A grab at t on the cubic, the parameter expected after limiting, and which of the two handles
// may move.
struct DragCase {
  const char* name;
  double t;  // where the cubic is grabbed
  double expectedParameter;
  bool firstMoves, secondMoves;
};

TEST(NodeEdit, DragSegmentBendsACubicThroughItsHandles) {
  const DragCase cases[] = {
      {"middle", 0.5, 0.5, true, true},
      {"near the start moves the first handle only", 0.1, 0.1, true, false},
      {"near the end moves the second handle only", 0.9, 0.9, false, true},
      {"at the start is held at 0.05", 0.0, 0.05, true, false},
      {"just off the start", 0.02, 0.05, true, false},
      {"at the end is held at 0.95", 1.0, 0.95, false, true},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CDW_KoltPath> contour(BuildContour({{'A', 0, 0}, {'H', 0, 30}, {'H', 30, 30}, {'A', 30, 0}}));
    TDW_PathHit hit;
    // The grab point lies on the curve itself, so the nearest-point search should return the same
    // t, apart from the limit at the ends.
    CDW_PointD grab = CDW_KoltPath::EvaluateCubic({0, 0}, {0, 30}, {30, 30}, {30, 0}, static_cast<float>(c.t));
    double distance = 0;
    ASSERT_TRUE(contour->FindNearestPoint(grab.x, grab.y, &hit, 1, &distance));
    // Starting the drag stores a copy of the curve. DragSegment measures from that copy, which is
    // what makes a repeated call harmless.
    hit.BeginCurveDrag(grab.x / kInch, grab.y / kInch);
    ASSERT_NE(hit.curveCopy, nullptr);
    // The parameter is kept within 0.05 to 0.95, so 0.02 becomes 0.05. Close to an end the handles
    // have hardly any influence on the curve, and the shift they would need grows without bound.
    EXPECT_NEAR(hit.parameter, c.expectedParameter, 1e-3);
    const double dx = 3, dy = 6;
    for (int repeat = 0; repeat < 2; ++repeat) {  // measured from the start: a repeat changes nothing
      hit.DragSegment((grab.x + dx) / kInch, (grab.y + dy) / kInch);
      for (const CDW_KoltPathNode* n : contour->nodes) {
        EXPECT_TRUE(std::isfinite(n->x) && std::isfinite(n->y));
        // The local coordinates have to be updated together with the page ones; a drag that wrote
        // only one pair would be caught here.
        EXPECT_EQ(n->localX, n->x);
      }
      // Handle 1 starts at (0, 30) and handle 2 at (30, 30); any difference from those values
      // counts as having moved.
      EXPECT_EQ(contour->NodeAt(1)->x != 0 || contour->NodeAt(1)->y != 30, c.firstMoves);
      EXPECT_EQ(contour->NodeAt(2)->x != 30 || contour->NodeAt(2)->y != 30, c.secondMoves);
      EXPECT_TRUE(At(contour->NodeAt(0), 0, 0));
      EXPECT_TRUE(At(contour->NodeAt(3), 30, 0));
    }
    // At t = 0.5 each handle has a weight of 3/8, together 3/4. Moving both by 4/3 of the drag (3,
    // 6), that is by (4, 8), shifts the curve point by exactly (3, 6) and takes the handles to (4,
    // 38) and (34, 38).
    if (c.t == 0.5) {
      // g = 0.5: both handles move by 4/3 of the drag, so the grabbed point follows the mouse.
      EXPECT_TRUE(At(contour->NodeAt(1), 4, 38, 1e-3));
      EXPECT_TRUE(At(contour->NodeAt(2), 34, 38, 1e-3));
      // Evaluates the bent curve from the nodes, independently of the hit, to confirm that the
      // grabbed point really ended up under the mouse.
      const CDW_PointD moved = CDW_KoltPath::EvaluateCubic(PointOf(contour->NodeAt(0)), PointOf(contour->NodeAt(1)),
                                                           PointOf(contour->NodeAt(2)), PointOf(contour->NodeAt(3)), 0.5f);
      EXPECT_NEAR(moved.x, grab.x + dx, 1e-3);
      EXPECT_NEAR(moved.y, grab.y + dy, 1e-3);
    }
    // Both anchors stay at y 0, so the largest y comes from a handle. The value shows that the
    // drag also refreshed the bounds.
    EXPECT_DOUBLE_EQ(contour->pointBounds[3], std::max({contour->NodeAt(1)->y, contour->NodeAt(2)->y}));
  }
}

TEST(NodeEdit, DragSegmentMovesALineByEachStep) {
  std::unique_ptr<CDW_KoltPath> open(BuildContour(kTwoLines));
  TDW_PathHit hit;
  double distance = 0;
  ASSERT_TRUE(open->FindNearestPoint(4, 0.5, &hit, 1, &distance));
  ASSERT_EQ(hit.kind, TDW_PathHit::kLine);
  // Only this position counts as the start of the drag; the point used for the search was (4,
  // 0.5).
  hit.BeginCurveDrag(4 / kInch, 0);
  // A line has no handles to bend, so no copy is stored and each call shifts both ends by the
  // distance from the previous position.
  EXPECT_EQ(hit.curveCopy, nullptr);
  // From (4, 0) to (6, 3) is a step of (2, 3), which takes the ends from (0, 0) and (8, 0) to (2,
  // 3) and (10, 3).
  hit.DragSegment(6 / kInch, 3 / kInch);
  EXPECT_TRUE(At(open->NodeAt(0), 2, 3, 1e-9));
  EXPECT_TRUE(At(open->NodeAt(1), 10, 3, 1e-9));
  hit.DragSegment(7 / kInch, 3 / kInch);  // one more unit in x since the last call
  EXPECT_TRUE(At(open->NodeAt(0), 3, 3, 1e-9));
  // The third anchor belongs only to the following segment and must not be dragged along.
  EXPECT_TRUE(At(open->NodeAt(2), 8, 6));

  // The first segment of a closed square carries the closing anchor with it.
  std::unique_ptr<CDW_KoltPath> square(BuildContour(kSquare, true));
  TDW_PathHit seam;
  ASSERT_TRUE(square->FindNearestPoint(5, -1, &seam, 1, &distance));
  // Makes sure the hit is on the segment that begins at the seam, otherwise the checks below would
  // say nothing about the closing anchor.
  ASSERT_EQ(seam.start, square->FirstNode());
  seam.BeginCurveDrag(5 / kInch, -1 / kInch);
  // A step of -2 in y. The closing anchor has to take the same step, or the square would open at
  // the seam.
  seam.DragSegment(5 / kInch, -3 / kInch);
  EXPECT_TRUE(At(square->FirstNode(), 0, -2, 1e-9));
  EXPECT_TRUE(At(square->LastNode(), 0, -2, 1e-9));
  // And the last segment carries the first anchor.
  TDW_PathHit last;
  // The square has already been changed by the first drag; its last segment now runs from (0, 10)
  // to (0, -2) and is still the nearest one to (-1, 5).
  ASSERT_TRUE(square->FindNearestPoint(-1, 5, &last, 1, &distance));
  ASSERT_EQ(last.end, square->LastNode());
  last.BeginCurveDrag(-1 / kInch, 5 / kInch);
  // Only x changes, by -1, so both seam anchors go from (0, -2) to (-1, -2).
  last.DragSegment(-2 / kInch, 5 / kInch);
  EXPECT_TRUE(At(square->FirstNode(), -1, -2, 1e-9));
  EXPECT_TRUE(At(square->LastNode(), -1, -2, 1e-9));
}

TEST(NodeEdit, HostileCoordinatesGiveNoCrashAndNoPoisonedNodes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::unique_ptr<CDW_KoltPath> curves(BuildContour(kTwoCurves));
  // A symmetric anchor also moves its partner handle, so a bad step could spread to several nodes
  // at once.
  curves->NodeAt(3)->type = kSymmetric;
  for (double bad : {nan, inf, -inf}) {
    // One bad component is enough to drop the whole step; the node must not move in the other
    // direction either.
    CDW_KoltPathNode::MoveNode(curves->NodeAt(3), bad, 0);
    CDW_KoltPathNode::MoveNode(curves->NodeAt(2), 0, bad);
  }
  CDW_KoltPathNode::MoveNode(nullptr, 1, 1);
  EXPECT_TRUE(At(curves->NodeAt(3), 8, 0));
  EXPECT_TRUE(At(curves->NodeAt(2), 6, 4));

  TDW_PathHit hit;
  double distance = 0;
  ASSERT_TRUE(curves->FindNearestPoint(4, 3, &hit, 1, &distance));
  // An undefined start position must still leave a parameter within the usual limits, because the
  // drag that follows computes with it.
  hit.BeginCurveDrag(nan, nan);
  EXPECT_GE(hit.parameter, 0.05);
  EXPECT_LE(hit.parameter, 0.95);
  hit.DragSegment(1, 1);
  hit.BeginCurveDrag(4 / kInch, 3 / kInch);
  hit.DragSegment(nan, 0);
  // Both values are finite as passed, but 1e308 times 96 is beyond the range of a double, so
  // checking only the arguments would let an infinity reach the nodes.
  hit.DragSegment(1e308, -1e308);
  for (const CDW_KoltPathNode* n : curves->nodes) EXPECT_TRUE(std::isfinite(n->x) && std::isfinite(n->y));

  // Nodes already at extreme or undefined places convert and delete without harm.
  for (double far : {1e300, nan}) {
    // Squaring 1e300 for a length overflows and an undefined coordinate spoils every result it
    // enters. Only structure is checked here, not positions.
    std::unique_ptr<CDW_KoltPath> wild(BuildContour({{'A', -far, far}, {'A', 0, 0}, {'A', far, far}, {'A', 0, far}}));
    CDW_KoltPathNode* middle = wild->NodeAt(1);
    for (int32_t type : {kSymmetric, kSmooth, kCusp, kCorner}) EXPECT_TRUE(wild->ConvertNode(middle, type));
    EXPECT_TRUE(wild->DeleteNode(middle));
    // The conversions gave the middle anchor handles on both sides. Deleting it takes the inner
    // two along, and the outer two remain as one cubic followed by the last line.
    EXPECT_EQ(Kinds(*wild), "AHHAA");
    EXPECT_TRUE(kolt::test::LinksConsistent(*wild));
  }

  // A drag with no segment and a hit on a one-node contour do nothing.
  TDW_PathHit none;
  none.BeginCurveDrag(1, 1);
  none.DragSegment(2, 2);
  std::unique_ptr<CDW_KoltPath> one(BuildContour({{'A', 1, 1}}));
  TDW_PathHit lone;
  // Start and end are the same node. The drag must shift it only once, from (1, 1) to (2, 1), and
  // not once for each end.
  lone.start = lone.end = one->FirstNode();
  lone.BeginCurveDrag(0, 0);
  lone.DragSegment(1 / kInch, 0);
  EXPECT_TRUE(At(one->FirstNode(), 2, 1));
}

}  // namespace node_edit_test
