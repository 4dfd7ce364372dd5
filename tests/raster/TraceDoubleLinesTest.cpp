// The tracer's double-line step: an outline drawing traces to two contours per drawn line (one
// on each side of the ink); with a double-line tolerance one of each pair is removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/TDW_TraceParams.h"
#include "tests/raster/TraceTestSupport.h"

namespace {

using tracetest::Picture;

// Two rectangles drawn as 2-pixel lines.
Picture DoubleLinesDrawing() {
  Picture p(80, 50);
  auto frame = [&p](int x0, int y0, int x1, int y1) {
    p.Rect(x0, y0, x1, y1);
    p.Rect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 255);
  };
  frame(5, 5, 35, 40);
  frame(45, 10, 75, 30);
  return p;
}

TEST(TraceDoubleLines, ToleranceRemovesOneContourOfEachLine) {
  struct LinesCase {
    int tolerance;
    int contours;
  };
  for (const LinesCase c : {LinesCase{0, 4}, {1, 4}, {3, 2}}) {
    SCOPED_TRACE(c.tolerance);
    const Picture pic = DoubleLinesDrawing();
    TDW_TraceParams s;
    s.doubleLineTolerance = c.tolerance;
    CDW_TraceBitmap4 tracer;
    ASSERT_EQ(tracer.TracePixels(pic.pixels.data(), pic.width, pic.height, 8, pic.width, CDW_FilePath(), s),
              CDW_TraceBitmap4::kTraceOk);
    std::unique_ptr<CDW_KoltObject> shape(tracer.GetResult());
    ASSERT_NE(shape, nullptr);
    const CDW_KoltPathList& list = *shape->GetPathList();
    ASSERT_EQ(list.PathCount(), c.contours);
    if (c.contours == 2) {
      // The outer side of each line stays: the wider contour of each pair.
      double widths[2];
      for (int i = 0; i < 2; ++i) widths[i] = list.paths[i]->curveBounds[2] - list.paths[i]->curveBounds[0];
      EXPECT_NEAR(std::max(widths[0], widths[1]), 30, 1.0);
      EXPECT_NEAR(std::min(widths[0], widths[1]), 30, 1.0);
      EXPECT_NEAR(shape->GetBounds().right - shape->GetBounds().left, 70, 1.0);
    }
  }
}

}  // namespace
