// The linear and radial gradient record: stops, geometry copies, fitting, transforms, the
// factory the design objects create their gradients through, and drawing a gradient fill.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/image/CDW_Image.h"
#include "designtools/CDW_KoltGradientRecord.h"
#include "designtools/GradientFactory.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectDrawing.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns one.
std::vector<float> Positions(const CDW_KoltGradient& g) {
  std::vector<float> out;
  for (int i = 0; i < g.GetStopCount(); ++i) {
    TDW_KoltGradientStop s;
    EXPECT_TRUE(g.GetStop(i, s));
    out.push_back(s.position);
  }
  return out;
}

std::uint32_t StopColour(const CDW_KoltGradient& g, int i) {
  TDW_KoltGradientStop s;
  EXPECT_TRUE(g.GetStop(i, s));
  return s.colour;
}

TEST(GradientRecord, FactoryMakesGradientsOfTheAskedKindWithDefaultStops) {
  // Create goes through the registered factory, so registration has to come first.
  RegisterGradientFactory();
  for (int kind : {CDW_KoltGradient::kLinear, CDW_KoltGradient::kRadial}) {
    std::unique_ptr<CDW_KoltGradient> g(CDW_KoltGradient::Create(kind));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetKind(), kind);
    EXPECT_EQ(Positions(*g), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(StopColour(*g, 0), 0xFF000000u);
    EXPECT_EQ(StopColour(*g, 1), 0xFFFFFFFFu);
    TDW_KoltGradientStop s;
    EXPECT_FALSE(g->GetStop(2, s));
    EXPECT_FALSE(g->GetStop(-1, s));
  }
}

TEST(GradientRecord, SetStopReplacesEqualPositionsAndKeepsOrder) {
  struct Case {
    const char* name;
    std::vector<float> inserted;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"existing end", {1.0f}, {0.0f, 1.0f}},
      {"out of order", {0.75f, 0.25f, 0.5f}, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
      {"repeated middle", {0.5f, 0.5f}, {0.0f, 0.5f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_KoltGradientRecord g;
    // Each record starts with its default stops at 0 and 1, so the expected lists hold those ends
    // as well as what is inserted here.
    for (float p : c.inserted) g.SetStop(p, 0xFF00FF00u, 0.5f);
    EXPECT_EQ(Positions(g), c.expected);
  }
  CDW_KoltGradientRecord g;
  g.SetStop(1.0f, 0xFF0000FFu, 0.25f);
  TDW_KoltGradientStop s;
  ASSERT_TRUE(g.GetStop(1, s));
  EXPECT_EQ(s.colour, 0xFF0000FFu);
  EXPECT_EQ(s.opacity, 0.25f);
  g.ClearStops();
  EXPECT_EQ(g.GetStopCount(), 0);
  // The defaults do not come back after clearing: the first new stop stands alone.
  g.SetStop(0.3f, 1, 1);
  EXPECT_EQ(g.GetStopCount(), 1);
}

TEST(GradientRecord, ReverseInterpolateAndRemoveStops) {
  CDW_KoltGradientRecord g;
  g.SetStop(0.25f, 0xFF112233u, 1.0f);
  g.Reverse();
  // A position p becomes 1 - p and the order flips with it, so 0.25 moves to 0.75 and the white
  // end comes first.
  EXPECT_EQ(Positions(g), (std::vector<float>{0.0f, 0.75f, 1.0f}));
  EXPECT_EQ(StopColour(g, 0), 0xFFFFFFFFu);
  EXPECT_EQ(StopColour(g, 1), 0xFF112233u);
  EXPECT_EQ(StopColour(g, 2), 0xFF000000u);

  CDW_KoltGradientRecord bw;
  const int at = bw.AddInterpolatedStop(0.5f);
  EXPECT_EQ(at, 1);
  // Halfway between 0x00 and 0xFF is 127.5, and the fraction is dropped, which gives 0x7F.
  EXPECT_EQ(StopColour(bw, 1), 0xFF7F7F7Fu);
  EXPECT_EQ(StopColour(bw, bw.AddInterpolatedStop(1.5f)), 0xFFFFFFFFu);  // past the end: last colour

  // The stop at 1.5 was added as a fourth one and not folded into the end, so removing one here
  // leaves three.
  EXPECT_EQ(bw.RemoveStop(1), 0);
  EXPECT_EQ(bw.GetStopCount(), 3);
  bw.RemoveStop(2);
  EXPECT_EQ(bw.GetStopCount(), 2);
  // A refused removal returns 0 as well, so the result alone does not tell whether a stop went;
  // the count does. An index out of range gives -1.
  EXPECT_EQ(bw.RemoveStop(0), 0);
  EXPECT_EQ(bw.GetStopCount(), 2);  // never fewer than two
  EXPECT_EQ(bw.RemoveStop(5), -1);
}

TEST(GradientRecord, FitToBoundsSpreadsOverTheRectangle) {
  struct Case {
    int kind;
    double rect[4];
    double start[2], end[2];
    double r0, r1;
  };
  // Centres are cut to whole numbers: 101 by 51 has its middle at 50.5, 25.5 and gives 50, 25. The
  // outer radius then runs from that cut centre to the right edge, 101 - 50 = 51. For the linear
  // case the middle height 30.95 becomes 30.
  const Case cases[] = {
      {CDW_KoltGradient::kRadial, {0, 0, 101, 51}, {50, 25}, {50, 25}, 0, 51},
      {CDW_KoltGradient::kLinear, {10, 20, 110, 41.9}, {10, 30}, {110, 30}, 0, 0},
      {CDW_KoltGradient::kRadial, {-10, -7, 10, 7}, {0, 0}, {0, 0}, 0, 10},
  };
  for (const Case& c : cases) {
    CDW_KoltGradientRecord g;
    g.SetKind(c.kind);
    g.SetRadialCircles(1, 2, 3, 4, 5, 6);  // replaced by the fit
    g.FitToBounds(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
    double x0, y0, x1, y1, r0, r1;
    g.GetLinearPoints(x0, y0, x1, y1);
    EXPECT_DOUBLE_EQ(x0, c.start[0]);
    EXPECT_DOUBLE_EQ(y0, c.start[1]);
    EXPECT_DOUBLE_EQ(x1, c.end[0]);
    EXPECT_DOUBLE_EQ(y1, c.end[1]);
    if (c.kind == CDW_KoltGradient::kRadial) {
      g.GetRadii(r0, r1);
      EXPECT_DOUBLE_EQ(r0, c.r0);
      EXPECT_DOUBLE_EQ(r1, c.r1);
      // The point on the outer circle lies on the right edge of the rectangle, which ties it to
      // the radius checked above.
      EXPECT_DOUBLE_EQ(g.GetBasePoint(CDW_KoltGradientRecord::kEndCircle).x, c.rect[2]);
    }
  }
}

TEST(GradientRecord, TransformsMoveDrawnPointsAndCommitOnlyWhenStored) {
  CDW_KoltGradientRecord g;
  g.SetKind(CDW_KoltGradient::kRadial);
  g.SetRadialCircles(10, 20, 5, 30, 40, 15);
  double r0, r1;
  g.GetRadii(r0, r1);
  EXPECT_DOUBLE_EQ(r0, 5);
  EXPECT_DOUBLE_EQ(r1, 15);

  // The shift sits in the third row, so x becomes 2x + 100 and y becomes 2y: the start x of 10 is
  // drawn at 120, the end y of 40 at 80.
  TDW_Matrix3x3 t;  // scale 2, then move by (100, 0)
  t.m[0][0] = 2;
  t.m[1][1] = 2;
  t.m[2][0] = 100;
  // Has to come before the live transform, since the restore below goes back to what is saved
  // here.
  g.SaveGeometry();
  g.ApplyGradientTransform(t, 0);  // live: drawn only
  double x0, y0, x1, y1;
  g.GetLinearPoints(x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x0, 120);
  EXPECT_DOUBLE_EQ(y1, 80);
  EXPECT_DOUBLE_EQ(g.GetCurrentPoint(CDW_KoltGradientRecord::kStart).x, 10);
  g.RestoreGeometry();
  g.GetLinearPoints(x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x0, 10);

  // Three sets of points are told apart: the drawn and current ones move, 30 * 2 + 100 = 160,
  // while the base point stays at 30. The radius takes the scale only, 15 * 2 = 30.
  g.ApplyGradientTransform(t, 4);  // stored: matrix and current points follow
  TDW_Matrix3x3 m;
  g.GetMatrix(m);
  EXPECT_DOUBLE_EQ(m.m[0][0], 2);
  EXPECT_DOUBLE_EQ(g.GetCurrentPoint(CDW_KoltGradientRecord::kEnd).x, 160);
  EXPECT_DOUBLE_EQ(g.GetBasePoint(CDW_KoltGradientRecord::kEnd).x, 30);
  g.GetRadii(r0, r1);
  EXPECT_DOUBLE_EQ(r1, 30);
  // The moved points become the new base and the matrix goes back to identity; were it kept, the
  // same transform would count twice.
  g.CommitGeometry();
  EXPECT_DOUBLE_EQ(g.GetBasePoint(CDW_KoltGradientRecord::kEnd).x, 160);
  g.GetMatrix(m);
  EXPECT_TRUE(m.IsIdentity());
}

TEST(GradientRecord, CopiesCompareEqualWhateverTheirNames) {
  CDW_KoltGradientRecord a;
  a.SetKind(CDW_KoltGradient::kRadial);
  a.SetRadialCircles(0, 0, 1, 2, 2, 9);
  a.SetStop(0.4f, 0xFF445566u, 0.7f);
  a.SetName("preset");
  CDW_KoltGradientRecord b;
  b.Assign(a);
  b.SetName("copy");
  EXPECT_FALSE(b.DiffersFrom(a));
  EXPECT_FALSE(CDW_KoltGradient::IsDifferent(&a, &b));
  // Assigning carries the id over too, so a copy cannot be told from its source by id.
  EXPECT_EQ(b.GetId(), a.GetId());
  // One step in a single colour byte is enough to differ. The second Assign below undoes it, so
  // that the changed radius is tested alone.
  b.SetStop(0.4f, 0xFF445567u, 0.7f);
  EXPECT_TRUE(b.DiffersFrom(a));
  b.Assign(a);
  b.SetRadialCircles(0, 0, 1, 2, 2, 8);
  EXPECT_TRUE(b.DiffersFrom(a));
}

TEST(GradientRecord, ObjectsTakeFittedCopiesAndDrawThem) {
  RegisterGradientFactory();
  CDW_KoltGradientRecord red;
  red.SetTwoStops(0xFF0000FFu, 1.0f, 0xFFFF0000u, 1.0f);  // red to blue (0x00BBGGRR)
  CDW_KoltObjectShape shape;
  const double rect[4] = {0, 0, 100, 20};
  shape.GetPathList()->AddRect(rect);
  shape.UpdateBounds();
  shape.SetFillType(kFillGradient);
  ASSERT_TRUE(shape.SetGradient(&red, rect));
  const CDW_KoltGradient* own = nullptr;
  shape.GetGradient(own);
  ASSERT_NE(own, nullptr);
  // The shape must hold a copy of its own: fitting it to the rectangle must not touch the gradient
  // passed in.
  ASSERT_NE(own, &red);
  double x0, y0, x1, y1;
  own->GetLinearPoints(x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x0, 0);
  EXPECT_DOUBLE_EQ(x1, 100);
  // A linear fit runs level through the middle of the rectangle, here at half of 20.
  EXPECT_DOUBLE_EQ(y0, 10);

  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(100, 20, CDW_DrawContext::kKindImage));
  context.FillAll(0xFFFFFF);
  DrawOutline(shape, context, kDrawFill, 0, 0);
  std::unique_ptr<CDW_Image> image(context.ToImage());
  // Samples from the middle row, two pixels in from either end, where the colour is still close to
  // the pure end stop.
  const unsigned char* left = image->GetPixels() + (10 * 100 + 2) * 4;
  const unsigned char* right = image->GetPixels() + (10 * 100 + 97) * 4;
  // Red at the start, blue at the end (drawing may blend the fill over the white ground).
  EXPECT_GT(left[0], left[2] + 150);
  EXPECT_GT(right[2], right[0] + 150);
}

}  // namespace
