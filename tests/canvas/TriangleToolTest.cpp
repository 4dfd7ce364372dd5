// The triangle tool driven by scripted drags: the apex at the middle of the box's top edge and the
// base along its bottom whichever way the drag runs, Shift's square, the current draw style, one
// "Add Object" step that undoes exactly, and Esc placing the triangle drawn so far.
#include "document/TDW_DrawStyle.h"
#include "tests/canvas/ShapeToolTestSupport.h"

namespace {

using kolt::test::Anchors;

class TriangleTool : public kolt::test::ShapeToolTest {};

TEST_F(TriangleTool, TheTriangleSpansTheDragBox) {
  struct Case {
    double ax, ay, bx, by;
    bool shift;
    double width, height;  // inches, roughly
  };
  const Case cases[] = {{1, 1, 4, 3, false, 3, 2},  {4, 3, 1, 1, false, 3, 2}, {1, 3, 4, 1, false, 3, 2},
                        {2, 2, 5, 3, true, 3, 3},   {5, 3, 2, 2, true, 3, 3},  {2, 2, 2.5, 5, true, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " to " << c.bx << "," << c.by << (c.shift ? " shift" : ""));
    Fresh();
    Use<CDW_KoltToolUI_ShapeTriangle>();
    const auto before = PageState();
    Drag(c.ax, c.ay, c.bx, c.by, c.shift ? std::vector<int>{kKeyCodeShift} : std::vector<int>{});
    ASSERT_EQ(ChildCount(), 1);
    double l = std::min(start.x, end.x) * 96, t = std::min(start.y, end.y) * 96;
    double r = std::max(start.x, end.x) * 96, b = std::max(start.y, end.y) * 96;
    if (c.shift) {
      if (r - l > b - t)
        b = t + (r - l);
      else
        r = l + (b - t);
    }
    EXPECT_NEAR(r - l, c.width * 96, 2);
    EXPECT_NEAR(b - t, c.height * 96, 2);
    const std::vector<CDW_PointD> points = Anchors(*Last());
    ASSERT_EQ(points.size(), 3u);
    const CDW_PointD want[3] = {{(l + r) / 2, t}, {r, b}, {l, b}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(points[i].x, want[i].x, 1e-6) << i;
      EXPECT_NEAR(points[i].y, want[i].y, 1e-6) << i;
    }
    EXPECT_TRUE(Last()->GetPathList()->PathAt(0)->closed);
    EXPECT_EQ(Pending(), nullptr);
    ExpectOneAddStep(before);
  }
}

TEST_F(TriangleTool, ThePlacedTriangleCarriesTheDrawStyle) {
  TDW_DrawStyle& style = CurrentDrawStyle();
  const std::uint32_t fill = style.fillColor;
  const std::int32_t fillType = style.fillType;
  style.SetFillType(kFillColor);
  style.SetFillColor(0x123456);
  Use<CDW_KoltToolUI_ShapeTriangle>();
  Drag(1, 1, 2, 2);
  style.SetFillColor(fill);
  style.SetFillType(fillType);
  ASSERT_EQ(ChildCount(), 1);
  std::uint32_t colour = 0;
  Last()->GetFillColor(colour);
  EXPECT_EQ(colour & 0xFFFFFF, 0x123456u);
}

TEST_F(TriangleTool, ACancelledDragPlacesTheTriangleAsAReleaseDoes) {
  Use<CDW_KoltToolUI_ShapeTriangle>();
  Drag(1, 1, 3, 3, {}, true);
  ASSERT_EQ(ChildCount(), 1);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), Text(CDW_KoltToolUI_Shape::kAddObjectLabel));
  EXPECT_EQ(Anchors(*Last()).size(), 3u);
  // Esc with no drag running adds nothing.
  tool->Cancel();
  EXPECT_EQ(StepCount(), 1);
}

}  // namespace
