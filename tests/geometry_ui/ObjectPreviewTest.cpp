// The framing of small object previews: which objects are listed, how their extent (or the framing
// rectangles) is fitted and centred in a pixel rectangle, and the pixel / user-unit conversions
// that let clicks meet the drawn objects.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltPathCommand.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_ObjectPreview.h"
#include "draw/CDW_DrawContext.h"
#include "tests/document/ObjectTestSupport.h"  // the shape builders of the object tests

namespace {

using kolt::test::MakeRect;

// Packs three bytes of the pixel with byte 0 lowest, the layout the tests use for colours: a fill
// with 0x0000FF reads back as 0x0000FF. The fourth byte is dropped. The image from ToImage is
// owned here and freed on return. Nothing checks x and y, so callers must stay inside the surface.
std::uint32_t PreviewPixel(const CDW_DrawContext& context, int x, int y) {
  std::unique_ptr<CDW_Image> image(context.ToImage());
  const unsigned char* p = image->GetPixels() + static_cast<std::size_t>(y) * image->GetRowBytes() + x * 4;
  return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

// A filled black rectangle without stroke (internal units).
CDW_KoltObjectShape* BlackRect(double l, double t, double r, double b) {
  CDW_KoltObjectShape* shape = MakeRect(l, t, r, b);
  shape->SetFillColor(0x000000);
  // The stroke is switched off before UpdateBounds runs, so the refreshed bounds belong to the
  // bare rectangle. The expected scales count on that: 192 units across 100 pixels must give 100 /
  // 192.
  shape->SetStrokeType(kStrokeNone);
  shape->UpdateBounds();
  return shape;
}

// White makes untouched pixels recognisable as 0xFFFFFF. Creation is checked with EXPECT_TRUE
// because gtest's ASSERT macros return from the function and cannot be used in a constructor.
struct WhiteSurface {
  WhiteSurface(int w, int h) {
    EXPECT_TRUE(context.Create(w, h, CDW_DrawContext::kKindImage));
    context.FillAll(0xFFFFFF);
  }
  CDW_DrawContext context;
};

TEST(ObjectPreviewTest, AWideObjectFillsTheWidthWithEqualBands) {
  std::unique_ptr<CDW_KoltObjectShape> wide(BlackRect(96, 192, 96 + 192, 192 + 96));  // 2 x 1 inch
  TDW_ObjectPreview preview;
  preview.AddObject(wide.get(), false);
  WhiteSurface surface(120, 120);
  preview.FitToRect(surface.context, TDW_Rect{10, 10, 110, 110}, kDrawFill, 0, 0);
  // The width limits the fit, as 100 / 192 is smaller than 100 / 96. The 96 units of height then
  // take 50 pixels, and the 50 left over are split into two margins of 25, which puts the object
  // between y = 35 and y = 85 on the surface.
  EXPECT_DOUBLE_EQ(preview.GetScale(), 100.0 / 192);
  EXPECT_EQ(preview.GetMarginX(), 0);
  EXPECT_EQ(preview.GetMarginY(), 25);
  EXPECT_EQ(PreviewPixel(surface.context, 60, 30), 0xFFFFFFu) << "band above";
  EXPECT_EQ(PreviewPixel(surface.context, 60, 40), 0x000000u);
  EXPECT_EQ(PreviewPixel(surface.context, 60, 80), 0x000000u);
  EXPECT_EQ(PreviewPixel(surface.context, 60, 90), 0xFFFFFFu) << "band below";
  EXPECT_EQ(PreviewPixel(surface.context, 11, 60), 0x000000u) << "full width";
  EXPECT_EQ(PreviewPixel(surface.context, 108, 60), 0x000000u) << "full width";
  // The rectangle's left edge at mid-height is the object's left position.
  double x = 0, y = 0;
  // Row 60 is 25 pixels below the object's top at 35, or 48 internal units at this scale. 192 + 48
  // = 240 units, and 96 units to the inch give 2.5.
  preview.PixelToDocument(10, 60, x, y);
  EXPECT_NEAR(x, 1.0, 1e-9);
  EXPECT_NEAR(y, 2.5, 1e-9);
  // The context's scale field is given back.
  EXPECT_DOUBLE_EQ(surface.context.scale, 1.0);
}

// An extent of zero gives no usable scale, so 96 units are taken for it. The vertical line shows
// the effect: its height alone would allow 96 / 48 = 2, but the width counted as 96 limits the
// scale to 1.
TEST(ObjectPreviewTest, ZeroExtentsAreFramedAsAnInch) {
  struct Case {
    const char* what;
    double l, t, r, b;
    double scale;  // pixels per internal unit in a 96 x 96 rectangle
  };
  const Case cases[] = {
      {"point", 48, 48, 48, 48, 1.0},
      {"horizontal line two inches long", 0, 10, 192, 10, 0.5},
      {"vertical line half an inch long", 10, 0, 10, 48, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CDW_KoltObjectShape> shape(BlackRect(c.l, c.t, c.r, c.b));
    TDW_ObjectPreview preview;
    preview.AddObject(shape.get(), false);
    WhiteSurface surface(96, 96);
    preview.FitToRect(surface.context, TDW_Rect{0, 0, 96, 96}, kDrawStroke, 0, 0);
    EXPECT_DOUBLE_EQ(preview.GetScale(), c.scale);
    EXPECT_EQ(cairo_status(surface.context.GetContext()), CAIRO_STATUS_SUCCESS);
  }
}

TEST(ObjectPreviewTest, TwoObjectsAreFramedByTheirUnion) {
  std::unique_ptr<CDW_KoltObjectShape> left(BlackRect(0, 96, 96, 192));
  std::unique_ptr<CDW_KoltObjectShape> right(BlackRect(192, 48, 288, 144));
  TDW_ObjectPreview preview;
  preview.AddObject(left.get(), false);
  preview.AddObject(right.get(), false);
  WhiteSurface surface(300, 300);
  preview.FitToRect(surface.context, TDW_Rect{0, 0, 300, 300}, kDrawFill, 0, 0);
  // Union 3 x 1.5 inches from (0, 0.5): 100 pixels an inch, centred vertically.
  EXPECT_DOUBLE_EQ(preview.GetScale(), 300.0 / 288);
  int px = 0, py = 0;
  // Truncated: a value a rounding error below a whole pixel gives the pixel before it.
  preview.DocumentToPixel(0, 0.5, px, py);
  EXPECT_NEAR(px, 0, 1);
  EXPECT_NEAR(py, 75, 1);
  preview.DocumentToPixel(3, 2, px, py);
  EXPECT_NEAR(px, 300, 1);
  EXPECT_NEAR(py, 225, 1);
  // With a top margin of 75 pixels, the left shape covers x 0 to 100 and y 125 to 225, the right
  // one x 200 to 300 and y 75 to 175. The samples lie well inside these areas and the gap.
  EXPECT_EQ(PreviewPixel(surface.context, 50, 150), 0x000000u);
  EXPECT_EQ(PreviewPixel(surface.context, 150, 150), 0xFFFFFFu) << "the gap between them";
  EXPECT_EQ(PreviewPixel(surface.context, 250, 100), 0x000000u);
}

TEST(ObjectPreviewTest, ContainersGiveTheirVisibleLeaves) {
  CDW_KoltObjectGroup visible;
  CDW_KoltObjectShape* a = BlackRect(0, 0, 96, 96);
  CDW_KoltObjectShape* b = BlackRect(96, 0, 192, 96);
  visible.AddChild(a);
  visible.AddChild(b);
  b->SetVisible(false);
  CDW_KoltObjectGroup hidden;
  CDW_KoltObjectShape* c = BlackRect(0, 96, 96, 192);
  hidden.AddChild(c);
  hidden.SetVisible(false);

  TDW_ObjectPreview preview;
  // The null entry must be passed over. b is left out for its own flag, c because the group above
  // it is hidden, although c itself was not.
  preview.AddChildren({&visible, &hidden, nullptr}, false);
  EXPECT_EQ(preview.GetObjects(), (std::vector<CDW_KoltObject*>{a}));
  preview.Clear();
  preview.AddChildren({&visible, &hidden}, true);
  EXPECT_EQ(preview.GetObjects(), (std::vector<CDW_KoltObject*>{a, b, c}));
  // Nothing prevents a second listing.
  preview.AddObject(a, false);
  EXPECT_EQ(preview.GetObjects().size(), 4u);
}

TEST(ObjectPreviewTest, ClearKeepsTheLastFitUntilTheNextOne) {
  std::unique_ptr<CDW_KoltObjectShape> small(BlackRect(0, 0, 96, 96));
  std::unique_ptr<CDW_KoltObjectShape> large(BlackRect(0, 0, 384, 384));
  TDW_ObjectPreview preview;
  preview.AddObject(small.get(), false);
  WhiteSurface surface(96, 96);
  preview.FitToRect(surface.context, TDW_Rect{0, 0, 96, 96}, kDrawFill, 0, 0);
  // GetScale reports what the last FitToRect stored, here 96 / 96 = 1. Changing the list does not
  // recompute it; the second fit has 384 units to place in 96 pixels and gives 0.25.
  const double before = preview.GetScale();
  preview.Clear();
  preview.AddChildren({large.get()}, false);
  EXPECT_DOUBLE_EQ(preview.GetScale(), before);
  preview.FitToRect(surface.context, TDW_Rect{0, 0, 96, 96}, kDrawFill, 0, 0);
  EXPECT_DOUBLE_EQ(preview.GetScale(), 0.25);
}

TEST(ObjectPreviewTest, AnEmptyListDrawsNothing) {
  TDW_ObjectPreview preview;
  WhiteSurface surface(40, 40);
  preview.FitToRect(surface.context, TDW_Rect{0, 0, 40, 40}, kDrawFill | kDrawStroke, 0, 0);
  for (int y = 0; y < 40; y += 7)
    for (int x = 0; x < 40; x += 7) EXPECT_EQ(PreviewPixel(surface.context, x, y), 0xFFFFFFu);
  EXPECT_EQ(cairo_status(surface.context.GetContext()), CAIRO_STATUS_SUCCESS);
}

TEST(ObjectPreviewTest, FramingRectanglesReplaceTheObjectsExtent) {
  std::unique_ptr<CDW_KoltObjectShape> shape(BlackRect(0, 0, 96, 96));
  struct Case {
    const char* what;
    std::vector<TDW_Rect> rects;
    double scale;
    double x0, y0;  // user units at the rectangle's top-left pixel
  };
  // The two tiles unite to 192 x 96 units. Scale 0.5 leaves 48 of the 96 rows over, so the top
  // pixel lies 24 rows, or 48 units, above the union and y is -0.5. With zero width, x stays at
  // the left edge, 48 / 96 = 0.5, so the inch runs to the right from there and is not centred on
  // it. The extreme width is 4294967295, more than a 32-bit int holds, so it cannot be computed in
  // int.
  const Case cases[] = {
      {"two tiles", {{0, 0, 96, 96}, {96, 0, 192, 96}}, 0.5, 0, -0.5},
      {"one tile off the origin", {{96, 96, 192, 192}}, 1.0, 1, 1},
      // A union without width or height is framed as one inch, as an object's extent is.
      {"zero width", {{48, 0, 48, 96}}, 1.0, 0.5, 0},
      {"empty list", {}, 1.0, 0, 0},
      {"extreme values", {{-2147483647 - 1, 0, 2147483647, 96}}, 96.0 / 4294967295.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_ObjectPreview preview;
    preview.AddObject(shape.get(), false);
    preview.SetFramingRects(&c.rects);
    WhiteSurface surface(96, 96);
    preview.FitToRect(surface.context, TDW_Rect{0, 0, 96, 96}, kDrawFill, 0, 0);
    EXPECT_TRUE(std::isfinite(preview.GetScale()));
    EXPECT_NEAR(preview.GetScale(), c.scale, 1e-12);
    // The std::string makes this a comparison of text, not of pointers. x0 and y0 are no
    // expectations in the extreme case, whose left edge lies near -22.4 million user units.
    if (c.what != std::string("extreme values")) {
      double x = 0, y = 0;
      preview.PixelToDocument(0, 0, x, y);
      EXPECT_NEAR(x, c.x0, 1e-9);
      EXPECT_NEAR(y, c.y0, 1e-9);
    }
    EXPECT_EQ(cairo_status(surface.context.GetContext()), CAIRO_STATUS_SUCCESS);
  }
}

TEST(ObjectPreviewTest, ConversionsRoundTripWithinAPixel) {
  // The fixed seed repeats the same rounds on each run of a build, so a failing one can be
  // reproduced.
  std::mt19937 random(23);
  std::uniform_real_distribution<double> coordinate(-500, 500);
  std::uniform_real_distribution<double> size(0.5, 400);
  std::uniform_int_distribution<int> pixels(20, 900);
  for (int round = 0; round < 200; ++round) {
    const double l = coordinate(random), t = coordinate(random);
    std::unique_ptr<CDW_KoltObjectShape> shape(BlackRect(l, t, l + size(random), t + size(random)));
    TDW_ObjectPreview preview;
    preview.AddObject(shape.get(), false);
    const int left = pixels(random) / 4, top = pixels(random) / 4;
    const TDW_Rect rect{left, top, left + pixels(random), top + pixels(random)};
    // The rectangle starts at pixel 5 or later, so it lies wholly outside this 4 x 4 surface. The
    // conversions need the fit alone, not any visible drawing.
    WhiteSurface surface(4, 4);
    preview.FitToRect(surface.context, rect, kDrawFill, 0, 0);
    const double s = preview.GetScale();
    // User units to pixels and back: off by at most the one pixel the truncation drops.
    const double ux = (l + size(random) / 2) / 96, uy = (t + size(random) / 2) / 96;
    int px = 0, py = 0;
    preview.DocumentToPixel(ux, uy, px, py);
    double bx = 0, by = 0;
    preview.PixelToDocument(px, py, bx, by);
    EXPECT_LE(std::fabs(bx - ux) * 96 * s, 1.0);
    EXPECT_LE(std::fabs(by - uy) * 96 * s, 1.0);
    // Pixels to user units and back land on the same pixel, or the one before it.
    const int qx = rect.left + (rect.right - rect.left) / 3, qy = rect.top + (rect.bottom - rect.top) / 2;
    preview.PixelToDocument(qx, qy, bx, by);
    preview.DocumentToPixel(bx, by, px, py);
    EXPECT_LE(std::abs(px - qx), 1);
    EXPECT_LE(std::abs(py - qy), 1);
  }
}

TEST(ObjectPreviewTest, ARectangleWithNoRoomLeavesTheContextUsable) {
  std::unique_ptr<CDW_KoltObjectShape> shape(BlackRect(0, 0, 96, 96));
  TDW_ObjectPreview preview;
  preview.AddObject(shape.get(), false);
  WhiteSurface surface(20, 20);
  // Scaling a cairo context by zero would put it into an error state that lasts and turns later
  // drawing calls into no-ops. Both ways of drawing are tried, the second with a rectangle that
  // lacks just its width; the fill afterwards shows that the context still draws.
  preview.FitToRect(surface.context, TDW_Rect{5, 5, 5, 5}, kDrawFill, 0, 0);
  DrawInRect(*shape, surface.context, TDW_Rect{5, 5, 5, 20}, kDrawFill, 0, 0);
  EXPECT_EQ(cairo_status(surface.context.GetContext()), CAIRO_STATUS_SUCCESS);
  surface.context.FillRect(TDW_Rect{0, 0, 4, 4}, 0x0000FF);
  EXPECT_EQ(PreviewPixel(surface.context, 1, 1), 0x0000FFu);
}

TEST(ObjectPreviewTest, DrawCommandLiesOnTheDrawnObjects) {
  std::unique_ptr<CDW_KoltObjectShape> shape(MakeRect(0, 0, 192, 192));
  // Without fill and stroke the square leaves no mark, so any colour that appears comes from
  // DrawCommand.
  shape->SetFillType(kFillNone);
  shape->SetStrokeType(kStrokeNone);
  shape->UpdateBounds();
  TDW_ObjectPreview preview;
  preview.AddObject(shape.get(), false);
  WhiteSurface surface(100, 100);
  const TDW_Rect rect{0, 0, 100, 100};
  preview.FitToRect(surface.context, rect, kDrawFill, 0, 0);
  // The right edge of the square, highlighted: red along x = 100 pixels' last column.
  CDW_KoltPathCommandLine edge(192, 0, 192, 192);
  // Set after the fit and far larger than the square: if DrawCommand used them, the scale would
  // drop to 100 / 9600.
  std::vector<TDW_Rect> ignored{{0, 0, 9600, 9600}};
  preview.SetFramingRects(&ignored);
  preview.DrawCommand(&edge, surface.context, rect);
  EXPECT_DOUBLE_EQ(preview.GetScale(), 100.0 / 192) << "framing rectangles are not consulted";
  // Half the line's pixel width lies inside the surface: red over white.
  const std::uint32_t onEdge = PreviewPixel(surface.context, 99, 50);
  // The low byte holds red, which is full in white and in red alike. The other two fall with
  // coverage: half covered gives about 0x80, and the limit of 0xC0 asks for about a quarter, which
  // leaves room for antialiasing.
  EXPECT_EQ(onEdge & 0xFF, 0xFFu);
  EXPECT_LT((onEdge >> 8) & 0xFF, 0xC0u);
  EXPECT_LT((onEdge >> 16) & 0xFF, 0xC0u);
  EXPECT_EQ(PreviewPixel(surface.context, 50, 50), 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(surface.context.scale, 1.0);
}

TEST(PathCommandTest, ContoursListTheirCommands) {
  CDW_KoltPath square;
  square.MoveTo(0, 0);
  square.LineTo(96, 0);
  square.LineTo(96, 96);
  square.LineTo(0, 96);
  square.Close();
  std::vector<std::unique_ptr<CDW_KoltPathCommand>> list;
  // The returned count is the number of commands added; it equals the list's size here because the
  // list started empty. The size is checked as at least 4, which leaves open whether the closing
  // side has a command of its own.
  const int added = CDW_KoltPathCommand::AppendCommands(square, list);
  EXPECT_EQ(added, static_cast<int>(list.size()));
  ASSERT_GE(list.size(), 4u);
  EXPECT_EQ(list[0]->GetKind(), CDW_KoltPathCommand::kMove);
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_EQ(list[i]->GetKind(), CDW_KoltPathCommand::kLine);

  // A cubic takes two handles and an anchor. After (30, 30) comes one handle and then an anchor,
  // which completes no curve, so the walk stops there and (50, 30) is not listed. One move and one
  // cubic remain.
  CDW_KoltPath curve;
  curve.AppendNode(new CDW_KoltPathNode(1, 1, CDW_KoltPathNode::kHandle, 0));  // leading handle: skipped
  curve.AppendNode(new CDW_KoltPathNode(0, 0, CDW_KoltPathNode::kAnchor, 0));
  curve.AppendNode(new CDW_KoltPathNode(10, 0, CDW_KoltPathNode::kHandle, 0));
  curve.AppendNode(new CDW_KoltPathNode(20, 10, CDW_KoltPathNode::kHandle, 0));
  curve.AppendNode(new CDW_KoltPathNode(30, 30, CDW_KoltPathNode::kAnchor, 0));
  curve.AppendNode(new CDW_KoltPathNode(40, 30, CDW_KoltPathNode::kHandle, 0));  // incomplete cubic: ends
  curve.AppendNode(new CDW_KoltPathNode(50, 30, CDW_KoltPathNode::kAnchor, 0));
  list.clear();
  EXPECT_EQ(CDW_KoltPathCommand::AppendCommands(curve, list), 2);
  ASSERT_EQ(list.size(), 2u);
  const auto* move = dynamic_cast<const CDW_KoltPathCommandMove*>(list[0].get());
  const auto* cubic = dynamic_cast<const CDW_KoltPathCommandCubic*>(list[1].get());
  ASSERT_TRUE(move && cubic);
  EXPECT_EQ(move->x, 0);
  EXPECT_EQ(cubic->x1, 10);
  EXPECT_EQ(cubic->y2, 10);
  EXPECT_EQ(cubic->x3, 30);

  // A contour without an anchor has no starting point, so it adds nothing, just like an empty one.
  CDW_KoltPath handlesOnly;
  handlesOnly.AppendNode(new CDW_KoltPathNode(1, 1, CDW_KoltPathNode::kHandle, 0));
  list.clear();
  EXPECT_EQ(CDW_KoltPathCommand::AppendCommands(handlesOnly, list), 0);
  CDW_KoltPath empty;
  EXPECT_EQ(CDW_KoltPathCommand::AppendCommands(empty, list), 0);
}

}  // namespace
