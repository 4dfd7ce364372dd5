// The outline hull (tracer mode 3): worked hulls of small point sets, the tracer's shape for it
// and its refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/TDW_HullParams.h"
#include "raster/trace/TDW_TraceParams.h"
#include "tests/raster/TraceTestSupport.h"

namespace {

using tracetest::Picture;
using HullPoints = std::vector<TDW_HullPoint>;

struct HullCase {
  const char* label;
  HullPoints points;
  HullPoints hull;
};

TEST(TraceHull, WorkedHulls) {
  const std::vector<HullCase> cases = {
      {"none", {}, {}},
      {"one point", {{3, 4}}, {}},
      {"two points: larger, smaller, larger", {{0, 0}, {5, 3}}, {{5, 3}, {0, 0}, {5, 3}}},
      {"collinear run keeps its ends", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{3, 0}, {0, 0}, {3, 0}}},
      {"square corners only", {{0, 0}, {20, 0}, {0, 20}, {20, 20}},
       {{20, 20}, {0, 20}, {0, 0}, {20, 0}, {20, 20}}},
      // The left edge digs in to the point near the top once its box has grown a step.
      {"dug from the left edge", {{0, 0}, {20, 0}, {0, 20}, {20, 20}, {10, 2}},
       {{20, 20}, {0, 20}, {10, 2}, {0, 0}, {20, 0}, {20, 20}}},
      // Edges of 9 pixels are too short to dig into.
      {"short edges kept", {{0, 0}, {9, 0}, {0, 9}, {9, 9}, {4, 1}}, {{9, 9}, {0, 9}, {0, 0}, {9, 0}, {9, 9}}},
      // An edge of exactly 10 pixels is dug: the first edge takes the point.
      {"ten-pixel edge dug", {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {5, 1}},
       {{10, 10}, {5, 1}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}},
      // A wide picture: the search must grow to 0.8 x the largest x (80) to reach the middle from
      // the left edge; measured by the smallest point (x 0) it would stop at 32 and miss it.
      {"wide picture searched far enough", {{0, 0}, {100, 0}, {0, 40}, {100, 40}, {50, 20}},
       {{100, 40}, {0, 40}, {50, 20}, {0, 0}, {100, 0}, {100, 40}}},
  };
  for (const HullCase& c : cases) {
    SCOPED_TRACE(c.label);
    HullPoints points = c.points;
    const HullPoints hull = BuildOutlineHull(points, TDW_HullParams());
    ASSERT_EQ(hull.size(), c.hull.size());
    for (size_t i = 0; i < hull.size(); ++i) {
      EXPECT_EQ(hull[i].x, c.hull[i].x) << "point " << i;
      EXPECT_EQ(hull[i].y, c.hull[i].y) << "point " << i;
    }
  }
}

TEST(TraceHull, FixedParameters) {
  const TDW_HullParams p;
  EXPECT_EQ(p.cosineLimit, 6.123233995736766e-17);
  EXPECT_EQ(p.margin, 5);
  EXPECT_EQ(p.boxFactor, 0.8);
}

struct HullRun {
  int32_t code = 0;
  std::unique_ptr<CDW_KoltObject> shape;
};

HullRun HullTrace(const Picture& pic, TDW_TraceParams s, int rowBytes = -1) {
  s.mode = 3;
  CDW_TraceBitmap4 tracer;
  HullRun run;
  run.code = tracer.TracePixels(pic.pixels.data(), pic.width, pic.height, 8, rowBytes < 0 ? pic.width : rowBytes,
                                CDW_FilePath(), s);
  run.shape.reset(tracer.GetResult());
  return run;
}

std::vector<std::pair<double, double>> HullNodes(const CDW_KoltObject& shape) {
  std::vector<std::pair<double, double>> out;
  for (const CDW_KoltPath* path : shape.GetPathList()->paths)
    for (const CDW_KoltPathNode* n : path->nodes) out.push_back({n->x, n->y});
  return out;
}

TEST(TraceHull, TracerModeThreeGivesOneOpenContourInPixels) {
  Picture pic(30, 25);
  for (auto [x, y] : {std::pair{0, 0}, {20, 0}, {0, 20}, {20, 20}, {10, 2}}) pic.Ink(x, y);
  TDW_TraceParams s;
  s.resolution = 144;  // not applied to the hull
  s.invertInput = 1;   // nor is the input inverted: only bytes of 0 count
  const HullRun run = HullTrace(pic, s);
  ASSERT_EQ(run.code, CDW_TraceBitmap4::kTraceOk);
  ASSERT_NE(run.shape, nullptr);
  ASSERT_EQ(run.shape->GetPathList()->PathCount(), 1);
  const CDW_KoltPath* contour = run.shape->GetPathList()->paths[0];
  EXPECT_EQ(contour->closed, 0);
  const std::vector<std::pair<double, double>> want = {{20, 20}, {0, 20}, {10, 2}, {0, 0}, {20, 0}, {20, 20}};
  EXPECT_EQ(HullNodes(*run.shape), want);
  for (const CDW_KoltPathNode* n : contour->nodes) EXPECT_FALSE(n->IsHandle());

  // Grey and white bytes are not black pixels.
  Picture grey(12, 12);
  grey.Rect(0, 0, 12, 12, 1);
  grey.Ink(2, 3);
  const HullRun lone = HullTrace(grey, TDW_TraceParams());
  ASSERT_EQ(lone.code, CDW_TraceBitmap4::kTraceOk);
  ASSERT_NE(lone.shape, nullptr);
  EXPECT_EQ(lone.shape->GetPathList()->PathCount(), 0);

  // Two pixels: a degenerate outline there and back.
  grey.Ink(7, 9);
  const HullRun two = HullTrace(grey, TDW_TraceParams());
  const std::vector<std::pair<double, double>> twoWant = {{7, 9}, {2, 3}, {7, 9}};
  EXPECT_EQ(HullNodes(*two.shape), twoWant);
}

TEST(TraceHull, RowBytesAreHonouredAndShortRowsRefused) {
  // Rows of 16 bytes for a width of 10: the padding is never read as pixels.
  Picture padded(16, 12);
  padded.Rect(10, 0, 16, 12);  // black padding
  padded.Ink(1, 1);
  padded.Ink(8, 10);
  Picture view = padded;
  view.width = 10;
  const HullRun run = HullTrace(view, TDW_TraceParams(), 16);
  ASSERT_EQ(run.code, CDW_TraceBitmap4::kTraceOk);
  const std::vector<std::pair<double, double>> want = {{8, 10}, {1, 1}, {8, 10}};
  EXPECT_EQ(HullNodes(*run.shape), want);

  CDW_TraceBitmap4 tracer;
  TDW_TraceParams s;
  s.mode = 3;
  EXPECT_EQ(tracer.TracePixels(padded.pixels.data(), 16, 12, 8, 8, CDW_FilePath(), s),
            CDW_TraceBitmap4::kTraceBitmapFailed);
  EXPECT_EQ(tracer.GetResult(), nullptr);
  EXPECT_EQ(tracer.TracePixels(nullptr, 16, 12, 8, 16, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceNoPixels);
  EXPECT_EQ(tracer.GetResult(), nullptr);
}

TEST(TraceHull, SameInputSameOutlineAndPointsFromThePicture) {
  Picture pic(120, 90);
  pic.Disc(40, 45, 30);
  pic.Disc(85, 30, 20);
  pic.Noise(7, 3);
  const HullRun first = HullTrace(pic, TDW_TraceParams());
  const HullRun second = HullTrace(pic, TDW_TraceParams());
  ASSERT_NE(first.shape, nullptr);
  ASSERT_NE(second.shape, nullptr);
  const auto nodes = HullNodes(*first.shape);
  EXPECT_EQ(nodes, HullNodes(*second.shape));
  ASSERT_GE(nodes.size(), 3u);
  EXPECT_EQ(nodes.front(), nodes.back());
  for (const auto& [x, y] : nodes) EXPECT_TRUE(pic.IsInk(static_cast<int>(x), static_cast<int>(y)));
}

}  // namespace
