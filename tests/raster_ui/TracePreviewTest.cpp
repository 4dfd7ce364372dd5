// The trace dialog's preview: zoom limits and fit, the crop handles and their drags (dead zone,
// swapped edges, image borders, never an empty rectangle), a drag with the real mouse, and colour
// picking.
#include "tests/raster_ui/Autotrace4TestSupport.h"
#include "tests/support/WhenReady.h"

namespace {

using Trace4Preview = CDW_KoltControlAutotrace4Preview;
using kolt::test::TestPicture;

// Exercises the trace dialog's preview on a 40 by 40 picture with a black square from 10 to 30:
// zooming, finding and dragging the crop handles, and picking a colour. The tests think in image
// pixels; ViewX and ViewY turn these into view points using the current origin and zoom, and
// WindowPoint turns view points into window points for real mouse events. The crop rectangle
// belongs to the dialog and the drag state to the preview, so a drag is checked on both. Set the
// zoom before converting points, since the conversion depends on it.
class TracePreview : public kolt::test::AutotraceBench {
 protected:
  // The view point of an image point.
  int ViewX(int px) {
    return dialog->GetPreview().GetImageOriginX() + int(px * dialog->GetPreview().GetZoom());
  }
  int ViewY(int py) {
    return dialog->GetPreview().GetImageOriginY() + int(py * dialog->GetPreview().GetZoom());
  }
  // The window point of a view point of the preview.
  Point WindowPoint(int x, int y) {
    CDW_KoltControlAutotrace4Preview& preview = dialog->GetPreview();
    // Half the preview's size taken from its centre gives its top left corner in the window. Point
    // holds v before h, so the vertical value comes first.
    const Point centre = TestViewCentre(preview.GetControl());
    return Point{SInt16(centre.v - preview.GetHeight() / 2 + y),
                 SInt16(centre.h - preview.GetWidth() / 2 + x)};
  }
  std::string file;
  void SetUp() override {
    AutotraceBench::SetUp();
    // Written after the base SetUp; each test passes this file to Run as the picture to open.
    file = WritePng("square.png", TestPicture{40, 40, {{10, 10, 30, 30, 0x000000}}}, 0);
  }
};

TEST_F(TracePreview, ZoomFitsWithAMarginStopsAtATenthAndHasNoUpperLimit) {
  Run(
      [&](WindowRef) {
        Trace4Preview& preview = dialog->GetPreview();
        const CDW_DrawContext& view = preview.GetViewSurface();
        // The image's 40 pixels plus 20 for the margin make 60. A 300 by 240 view gives min(5, 4)
        // - 0.02 = 3.98.
        const double fit = std::min(view.GetWidth() / 60.0, view.GetHeight() / 60.0) - 0.02;
        EXPECT_NEAR(preview.GetZoom(), fit, 1e-9);
        // More steps than needed, so the zoom must hold at 0.1 once it gets there.
        for (int i = 0; i < 200; ++i) dialog->OnCommand(FourCC("bZmo"), nullptr);
        EXPECT_NEAR(preview.GetZoom(), 0.1, 1e-9);
        for (int i = 0; i < 300; ++i) dialog->OnCommand(FourCC("bZmi"), nullptr);
        // Three hundred steps of 0.1 on top of 0.1. The tolerance is wider here because rounding
        // errors add up over that many additions.
        EXPECT_NEAR(preview.GetZoom(), 30.1, 1e-6);
        int width = 0, height = 0;
        preview.GetScrollOffset(width, height);
        EXPECT_EQ(width, int(60 * preview.GetZoom()));
        dialog->OnCommand(FourCC("bZmf"), nullptr);
        EXPECT_NEAR(preview.GetZoom(), fit, 1e-9);
        int ox = -1, oy = -1;
        // Fitting also has to bring the view back to the origin.
        preview.GetScrollOrigin(ox, oy);
        EXPECT_EQ(ox, 0);
        EXPECT_EQ(oy, 0);
      },
      file);
}

TEST_F(TracePreview, HandlesAreFoundInTheirOrder) {
  Run(
      [&](WindowRef) {
        Trace4Preview& preview = dialog->GetPreview();
        preview.SetZoom(Trace4Preview::kZoomOne, 0, true);
        // With this rectangle the corner handles sit at 10 and 30 and the edge handles at 20,
        // halfway along each side.
        dialog->GetCropRect() = {10, 10, 30, 30};
        struct HitCase {
          int x, y, state;
        };
        // The points are image points, passed without the view origin. A point 3 pixels off a
        // corner, (33, 13), and one 4 pixels off the left edge, (6, 20), still hit; (15, 15), 5
        // pixels from the corner both ways, does not.
        for (const HitCase& c :
             {HitCase{10, 10, Trace4Preview::kDragTopLeft}, HitCase{20, 10, Trace4Preview::kDragTop},
              HitCase{33, 13, Trace4Preview::kDragTopRight}, HitCase{30, 20, Trace4Preview::kDragRight},
              HitCase{30, 30, Trace4Preview::kDragBottomRight}, HitCase{20, 30, Trace4Preview::kDragBottom},
              HitCase{10, 30, Trace4Preview::kDragBottomLeft}, HitCase{6, 20, Trace4Preview::kDragLeft},
              HitCase{20, 20, 0}, HitCase{15, 10 + 5, 0}})
          EXPECT_EQ(preview.HitTestCropHandles(c.x, c.y), c.state) << c.x << "," << c.y;
        // Handles closer than their size: the earlier one wins.
        dialog->GetCropRect() = {10, 10, 12, 12};
        // The rectangle is 2 pixels wide, so its handles overlap at this point and the test order
        // decides.
        EXPECT_EQ(preview.HitTestCropHandles(11, 11), Trace4Preview::kDragTopLeft);
      },
      file);
}

TEST_F(TracePreview, CropDragsKeepARectangleInsideTheImage) {
  struct DragCase {
    const char* what;
    int state;  // Trace4Preview::kDragMove moves the whole rectangle
    int fromX, fromY, toX, toY;
    TDW_PixelRect expected;
    bool changed;
  };
  // Left dragged to 35 passes right at 30, so the edges swap and give 30 to 35. Right dropped on
  // left would be empty and is widened to 10 to 11. A whole move keeps the 20 by 20 size: 50 to
  // the left would put left at -40, so it stops at 0 with right at 20.
  const DragCase cases[] = {
      {"within the dead zone", Trace4Preview::kDragLeft, 10, 20, 12, 22, {10, 10, 30, 30}, false},
      {"left past right", Trace4Preview::kDragLeft, 10, 20, 35, 20, {30, 10, 35, 30}, true},
      {"right beyond the image", Trace4Preview::kDragRight, 30, 20, 90, 20, {10, 10, 40, 30}, true},
      {"top above the image", Trace4Preview::kDragTop, 20, 10, 20, -50, {10, 0, 30, 30}, true},
      {"right onto left", Trace4Preview::kDragRight, 30, 20, 10, 20, {10, 10, 11, 30}, true},
      {"bottom-left onto the corner", Trace4Preview::kDragBottomLeft, 10, 30, 40, 10, {30, 10, 40, 11}, true},
      {"moved against the left border", Trace4Preview::kDragMove, 20, 20, -30, 20, {0, 10, 20, 30}, true},
      {"moved against the bottom border", Trace4Preview::kDragMove, 20, 20, 20, 90, {10, 20, 30, 40}, true},
  };
  Run(
      [&](WindowRef) {
        Trace4Preview& preview = dialog->GetPreview();
        // Turns cropping on before the drags begin.
        EXPECT_TRUE(dialog->OnCommand(FourCC("bCrp"), nullptr));
        preview.SetZoom(Trace4Preview::kZoomOne, 0, true);
        for (const DragCase& c : cases) {
          SCOPED_TRACE(c.what);
          dialog->GetCropRect() = {10, 10, 30, 30};
          // Cleared in each round, so a true value afterwards comes from this drag.
          dialog->SetCropChanged(false);
          if (c.state == Trace4Preview::kDragMove)
            preview.BeginCropMove(ViewX(c.fromX), ViewY(c.fromY));
          else
            preview.BeginHandleDrag(c.state, ViewX(c.fromX), ViewY(c.fromY));
          EXPECT_EQ(preview.GetDragState(), c.state);
          if (c.state == Trace4Preview::kDragMove)
            preview.MoveCrop(ViewX(c.toX), ViewY(c.toY));
          else
            preview.MoveHandle(ViewX(c.toX), ViewY(c.toY));
          // The rectangle and the state are read after the drag has ended, when the state must be
          // idle again.
          preview.EndCropDrag();
          const TDW_PixelRect& r = dialog->GetCropRect();
          EXPECT_EQ(r.left, c.expected.left);
          EXPECT_EQ(r.top, c.expected.top);
          EXPECT_EQ(r.right, c.expected.right);
          EXPECT_EQ(r.bottom, c.expected.bottom);
          EXPECT_EQ(dialog->IsCropChanged(), c.changed);
          EXPECT_EQ(preview.GetDragState(), Trace4Preview::kDragIdle);
        }
      },
      file);
}

TEST_F(TracePreview, TheMouseDragsAHandle) {
  Run(
      [&](WindowRef w) {
        Trace4Preview& preview = dialog->GetPreview();
        EXPECT_TRUE(dialog->OnCommand(FourCC("bCrp"), nullptr));
        preview.SetZoom(Trace4Preview::kZoomOne, 0, true);
        dialog->GetCropRect() = {10, 10, 30, 30};
        // The middle of the right edge, where the right handle sits.
        const Point grab = WindowPoint(ViewX(30), ViewY(20));
        const Point to = WindowPoint(ViewX(22), ViewY(20));
        // Runs inside the drag's tracking loop: a move and the release (away from every control).
        kolt::test::WhenReady([&] { return preview.GetDragState() == Trace4Preview::kDragRight; },
                              [w, to] {
                                TestSendMouseMove(w, to.h, to.v);
                                TestSendMouseClick(w, 4, 4);
                              });
        ASSERT_TRUE(TestSendMouseClick(w, grab.h, grab.v));
        // The edge follows the mouse from 30 to 22, and the opposite edge stays where it was.
        EXPECT_EQ(dialog->GetCropRect().right, 22);
        EXPECT_EQ(dialog->GetCropRect().left, 10);
        EXPECT_EQ(preview.GetDragState(), Trace4Preview::kDragIdle);
      },
      file);
}

TEST_F(TracePreview, PickingTakesTheColourUnderAClickAndAClickOutsideKeepsIt) {
  Run(
      [&](WindowRef w) {
        ChooseMode(2);
        Trace4Preview& preview = dialog->GetPreview();
        // A colour that does not occur in the picture, so an unwanted pick would show.
        host.traceParams.pickedColor = 0x123456;
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bCol")));
        EXPECT_EQ(preview.GetPickMode(), 1);
        // Hovering updates the colour readout but leaves the stored colour alone.
        preview.OnMouseMoved(ViewX(20), ViewY(20));
        CDW_String rgb;
        dialog->RgbText().GetText(rgb);
        EXPECT_STREQ(rgb.GetText(), "R: 0; G: 0; B: 0");
        EXPECT_EQ(host.traceParams.pickedColor, 0x123456);
        // Outside the image: picking ends without taking a colour, and the button has to be
        // pressed again for the next attempt.
        preview.OnMouseDown(ViewX(-5), ViewY(-5));
        EXPECT_EQ(preview.GetPickMode(), 0);
        EXPECT_EQ(host.traceParams.pickedColor, 0x123456);
        EXPECT_TRUE(dialog->ModeValueBox().IsVisible());
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bCol")));
        preview.OnMouseDown(ViewX(20), ViewY(20));
        EXPECT_EQ(std::uint32_t(host.traceParams.pickedColor) & 0xFFFFFFu, 0u);
        EXPECT_EQ(dialog->ColorButton().GetColor() & 0xFFFFFFu, 0u);
        // The picked colour marks the square black in the prepared bitmap.
        const CDW_Image& prepared = dialog->GetPreparedBitmap();
        // The byte offsets below hold for one byte per pixel, so the depth is asserted first.
        ASSERT_EQ(prepared.GetBitsPerPixel(), 8);
        // Row 20, column 20 at 40 bytes a row lies inside the square; (2, 2) lies in the border
        // around it.
        EXPECT_EQ(prepared.GetPixels()[20 * 40 + 20], 0);
        EXPECT_EQ(prepared.GetPixels()[2 * 40 + 2], 255);
      },
      file);
}

}  // namespace
