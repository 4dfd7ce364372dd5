// Outline decomposition: paths, signs, areas, speckle removal, turn policies at diagonal contacts
// and the nesting tree; path inversion; curve fitting orientation and corner rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/trace/TDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceOutline.h"
#include "tests/raster/TraceTestSupport.h"

namespace {

using tracetest::Picture;

// Draws small pictures and checks each step from pixels to curves against hand-worked results. A
// picture is packed by OutlineBitmap and passed to DecomposeTraceBitmap, which fills a path list;
// the curve tests then run ProcessTracePaths on that same list, which needs the decomposed paths.
// The list is linked two ways: OutlineTree follows children and sibling to show nesting, while
// OutlineCount follows next through all levels. OutlineBitmap reports a failed pack with
// EXPECT_TRUE, since gtest's ASSERT macros cannot be used in a function that returns a value.
TDW_TraceBitmap OutlineBitmap(const Picture& p) {
  TDW_TraceBitmap bm;
  EXPECT_TRUE(PackTracePixels(p.pixels.data(), p.width, p.height, 8, p.width, false, bm));
  return bm;
}

// Signs of the paths in list order, nesting shown by brackets: "+(-(+))".
std::string OutlineTree(const TDW_TracePath* chain) {
  std::string s;
  for (const TDW_TracePath* p = chain; p != nullptr; p = p->sibling) {
    s += p->sign;
    // Brackets are added only where there are children, so a plain outline gives "+" and a ring
    // gives "+(-)".
    if (p->children != nullptr) {
      s += '(';
      s += OutlineTree(p->children) + ")";
    }
  }
  return s;
}

// Following next alone reaches nested paths too: the ring with a dot counts 3, although only one
// path is at the top level.
int OutlineCount(const TDW_TracePathList& list) {
  int n = 0;
  for (const TDW_TracePath* p = list.first; p != nullptr; p = p->next) ++n;
  return n;
}

TEST(TraceOutline, SinglePixelAndSpeckleSize) {
  Picture pic(3, 3);
  pic.Ink(1, 1);
  const TDW_TraceBitmap bm = OutlineBitmap(pic);
  for (int speckle : {0, 1, 2}) {
    TDW_TraceParams s;
    s.speckleSize = speckle;
    TDW_TracePathList list;
    ASSERT_TRUE(DecomposeTraceBitmap(bm, s, list));
    // The limit is inclusive: the lone pixel has area 1, so a speckle size of 1 already removes it
    // and only 0 keeps it.
    if (speckle > 0) {
      EXPECT_TRUE(list.Empty()) << speckle;
      continue;
    }
    ASSERT_FALSE(list.Empty());
    const TDW_TracePath& p = *list.first;
    EXPECT_EQ(p.sign, '+');
    EXPECT_EQ(p.area, 1);
    ASSERT_EQ(p.data->n, 4);
    EXPECT_EQ(p.data->pt[0].x, 1);
    EXPECT_EQ(p.data->pt[0].y, 2);  // the walk starts at the lower left corner of the pixel
    EXPECT_EQ(p.next, nullptr);
  }
  // A picture without ink is a success with an empty list, not a failure.
  TDW_TracePathList empty;
  ASSERT_TRUE(DecomposeTraceBitmap(OutlineBitmap(Picture(40, 5)), TDW_TraceParams(), empty));
  EXPECT_TRUE(empty.Empty());
}

TEST(TraceOutline, NestingTreeOfRingsDotsAndNeighbours) {
  struct TreeCase {
    const char* name;
    std::string tree;
    int count;
  };
  Picture ring(30, 30);
  ring.Rect(2, 2, 28, 28);
  ring.Rect(6, 6, 24, 24, 255);
  ring.Rect(12, 12, 16, 16);
  Picture two(30, 30);
  two.Rect(1, 1, 13, 13);
  two.Rect(4, 4, 10, 10, 255);
  two.Rect(16, 1, 29, 29);
  two.Rect(18, 3, 22, 8, 255);
  two.Rect(18, 12, 22, 20, 255);
  // The dot lies in the lower hole of the right-hand outline (rows 12 to 19), which is why the
  // first "-" in the expected tree carries the inner "(+)".
  two.Rect(19, 14, 20, 16);
  const struct {
    const Picture& pic;
    TreeCase want;
  } cases[] = {
      {ring, {"ring with a dot", "+(-(+))", 3}},
      // Rows are searched from the bottom up, so the taller outline and its lower hole come first.
      {two, {"two outlines with holes", "+(-(+)-)+(-)", 6}},
  };
  for (const auto& c : cases) {
    TDW_TraceParams s;
    s.speckleSize = 0;
    TDW_TracePathList list;
    ASSERT_TRUE(DecomposeTraceBitmap(OutlineBitmap(c.pic), s, list));
    EXPECT_EQ(OutlineTree(list.first), c.want.tree) << c.want.name;
    EXPECT_EQ(OutlineCount(list), c.want.count) << c.want.name;
    // The linear list puts each outline's holes right after it.
    ASSERT_NE(list.first, nullptr);
    // Needed because next and children must agree: code that walks the flat list meets an
    // outline's first hole directly after the outline itself.
    if (list.first->children != nullptr) {
      EXPECT_EQ(list.first->next, list.first->children) << c.want.name;
    }
  }
}

// The two pixels touch only at the corner point (2, 2). A policy either passes through that point
// and gives one joined outline, or turns back and gives two. An entry of -1 in the table means
// that no count is expected, only that two runs agree.
TEST(TraceOutline, DiagonalContactFollowsTheTurnPolicy) {
  Picture pic(4, 4);
  pic.Ink(1, 1);
  pic.Ink(2, 2);
  const TDW_TraceBitmap bm = OutlineBitmap(pic);
  // 0 black, 1 white, 2 left, 3 right, 4 minority, 5 majority, 6 random
  const int joinedPaths[] = {1, 2, 2, 1, -1, -1, -1};
  for (int policy = 0; policy < 7; ++policy) {
    TDW_TraceParams s;
    s.speckleSize = 0;
    s.turnPolicy = policy;
    TDW_TracePathList a, b;
    ASSERT_TRUE(DecomposeTraceBitmap(bm, s, a));
    ASSERT_TRUE(DecomposeTraceBitmap(bm, s, b));
    if (joinedPaths[policy] > 0) {
      EXPECT_EQ(OutlineCount(a), joinedPaths[policy]) << policy;
    }
    // Every policy, the random one included, gives the same result on every run.
    ASSERT_EQ(OutlineCount(a), OutlineCount(b)) << policy;
    // Only p is tested for null; q can be stepped blindly because the counts were asserted equal
    // just before.
    for (const TDW_TracePath *p = a.first, *q = b.first; p != nullptr; p = p->next, q = q->next)
      EXPECT_EQ(p->data->n, q->data->n) << policy;
  }
}

// A width of 33 leaves a single pixel column beyond a multiple of 32. The upright bar fills
// columns 31 and 32, so it straddles that boundary, and its right edge is the picture's edge in
// one case and has blank columns beside it in the other. Both must give the same points in the
// same order.
TEST(TraceOutline, WidthThirtyThreeTracesLikeThePaddedBitmap) {
  Picture narrow(33, 6), wide(64, 6);
  for (Picture* p : {&narrow, &wide}) {
    p->Rect(0, 1, 33, 3);
    p->Rect(31, 0, 33, 6);
  }
  TDW_TraceParams s;
  TDW_TracePathList a, b;
  ASSERT_TRUE(DecomposeTraceBitmap(OutlineBitmap(narrow), s, a));
  ASSERT_TRUE(DecomposeTraceBitmap(OutlineBitmap(wide), s, b));
  ASSERT_EQ(OutlineCount(a), 1);
  ASSERT_EQ(OutlineCount(b), 1);
  ASSERT_EQ(a.first->data->n, b.first->data->n);
  for (int i = 0; i < a.first->data->n; ++i) {
    EXPECT_EQ(a.first->data->pt[i].x, b.first->data->pt[i].x);
    EXPECT_EQ(a.first->data->pt[i].y, b.first->data->pt[i].y);
  }
}

TEST(TraceOutline, InvertingAPathFlipsExactlyItsInterior) {
  Picture pic(70, 9);
  pic.Rect(3, 2, 66, 7);
  pic.Rect(30, 4, 40, 6, 255);
  TDW_TraceBitmap bm = OutlineBitmap(pic);
  TDW_TraceParams s;
  TDW_TracePathList list;
  ASSERT_TRUE(DecomposeTraceBitmap(bm, s, list));
  ASSERT_EQ(OutlineTree(list.first), "+(-)");
  // The path encloses columns 3 to 65 and rows 2 to 6, with the hole inside. Flipping all of that
  // clears the ink and sets the hole's 10 x 2 pixels, which is what leaves the hole ready to be
  // found as an outline of its own.
  InvertTracePathInterior(bm, list.first->data->pt);
  // Outer region gone; the hole is now foreground, nothing else changed.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 70; ++x)
      EXPECT_EQ(bm.Get(x, y), x >= 30 && x < 40 && y >= 4 && y < 6) << x << "," << y;
}

TEST(TraceCurves, HolesTurnTheOtherWayAndCornerThresholdDecides) {
  Picture pic(40, 40);
  pic.Disc(20, 20, 16);
  pic.Disc(20, 20, 8, 255);
  for (double alphaMax : {0.0, 1.0, 1.334}) {
    TDW_TraceParams s;
    s.cornerThreshold = alphaMax;
    // Joining is off so that the curve keeps one segment per polygon vertex, and each tag can be
    // checked against the alpha0 of its own vertex.
    s.optimizeCurves = 0;
    TDW_TracePathList list;
    ASSERT_TRUE(DecomposeTraceBitmap(OutlineBitmap(pic), s, list));
    ASSERT_EQ(ProcessTracePaths(list, s), 0);
    double area[2] = {0, 0};
    int k = 0;
    // The limit on k keeps the index inside area; the outline comes first and its hole second.
    for (const TDW_TracePath* p = list.first; p != nullptr && k < 2; p = p->next, ++k) {
      const TDW_TracePrivateCurve& cv = *p->data->fcurve;
      EXPECT_EQ(p->curve.n, cv.n);
      EXPECT_EQ(p->curve.tag, cv.tag.data());  // the public curve shares the arrays
      for (int i = 0; i < cv.n; ++i) {
        const int j = (i + 1) % cv.n;
        // Adds up the cross products of neighbouring vertices, which gives twice the signed area.
        // The sign depends on the direction of travel, so opposite directions make the product of
        // the two sums negative.
        area[k] += cv.vertex[i].x * cv.vertex[j].y - cv.vertex[j].x * cv.vertex[i].y;
        const bool corner = cv.alpha0[i] >= alphaMax;
        EXPECT_EQ(cv.tag[i], corner ? kTraceSegmentCorner : kTraceSegmentCurve) << alphaMax << " " << i;
        // alpha0 decides between corner and curve, while alpha is the limited value. With a
        // threshold of 1.334, an alpha0 of 1.2 is still a curve, but its alpha may not exceed 1.
        if (!corner) {
          EXPECT_GE(cv.alpha[i], 0.55);
          EXPECT_LE(cv.alpha[i], 1.0);
        }
      }
    }
    ASSERT_EQ(k, 2);
    EXPECT_LT(area[0] * area[1], 0) << "outline and hole must run in opposite directions";
  }
}

TEST(TraceCurves, OptimisationJoinsTheCurvesOfADisc) {
  Picture pic(120, 120);
  pic.Disc(60, 60, 50);
  int counts[2] = {0, 0};
  int vertices = 0;
  for (int optimise = 0; optimise < 2; ++optimise) {
    TDW_TraceParams s;
    s.optimizeCurves = static_cast<uint8_t>(optimise);
    TDW_TracePathList list;
    ASSERT_TRUE(DecomposeTraceBitmap(OutlineBitmap(pic), s, list));
    ASSERT_EQ(ProcessTracePaths(list, s), 0);
    counts[optimise] = list.first->curve.n;
    // Keeps the value of the last pass. Both passes trace the same disc, so it also serves for the
    // comparison with the count of the first.
    vertices = list.first->data->m;
  }
  EXPECT_EQ(counts[0], vertices);
  EXPECT_LT(counts[1], 10);
  EXPECT_GE(counts[1], 2);
}

}  // namespace
