// The preview of the image effect dialogs: fitting, zoom steps, panning past the dead zone, and the
// white view without images.
#include <algorithm>
#include <cmath>

#include "tests/raster_ui/ImageFxTestSupport.h"

namespace {

using kolt::test::ImageFxBench;

// Checks the geometry and the painted pixels of the effect dialogs' preview while the dialog is
// open. The tests press the dialog's zoom and update buttons or call the tracking methods
// directly, then compare scale, scroll and surface with values worked out from the picture
// positions set up by the bench. Tracking runs in a fixed order: BeginTrack, TrackTo, then
// EndTrack, with the scroll read afterwards.
class ImageFxPreview : public ImageFxBench {
 protected:
  // The colour (0xRRGGBB) of the preview's surface at (x, y).
  static std::uint32_t PixelAt(const CDW_KoltControlImageFxPreview& preview, int x, int y) {
    const CDW_DrawContext& surface = preview.GetSurface();
    bool flipped = false;
    // Pending drawing has to reach the pixel memory before it is read. Flush is not const, hence
    // the cast.
    const_cast<CDW_DrawContext&>(surface).Flush();
    const unsigned char* row = surface.GetPixels(flipped) + std::ptrdiff_t(y) * surface.GetStride();
    const auto* p = reinterpret_cast<const std::uint32_t*>(row) + x;
    // Drops the top byte so that alpha does not affect the comparison.
    return *p & 0xffffff;
  }
  static bool AllWhite(const CDW_KoltControlImageFxPreview& preview) {
    const CDW_DrawContext& surface = preview.GetSurface();
    // Samples every seventh pixel in both directions, which is enough to hit any painted patch of
    // 7 by 7 pixels.
    for (int y = 0; y < surface.GetHeight(); y += 7)
      for (int x = 0; x < surface.GetWidth(); x += 7)
        if (PixelAt(preview, x, y) != 0xffffff) return false;
    return true;
  }
};

TEST_F(ImageFxPreview, FitsZoomsAndPans) {
  Run(CDW_KoltImageFxDialog::kKindBrightness, [&](WindowRef window) {
    CDW_KoltControlImageFxPreview& preview = dialog->Preview();
    ASSERT_TRUE(preview.IsReady());
    // Fitted to the view as it is once shown.
    TestHitControlByID(window, FourCC("bZmf"));
    TDW_Rect client;
    preview.GetClientRect(client);
    ASSERT_EQ(preview.GetSurface().GetWidth(), client.Width());
    ASSERT_EQ(preview.GetSurface().GetHeight(), client.Height());
    const double* content = preview.GetContentRect();
    // The two pictures: (0, 0)-(40, 24) and (96, 48)-(112, 80) document units.
    EXPECT_NEAR(content[0], 0, 1e-6);
    EXPECT_NEAR(content[1], 0, 1e-6);
    // The right edge is 96 + 16 and the bottom is 48 + 32, both set by the second picture.
    EXPECT_NEAR(content[2], 112, 1e-6);
    EXPECT_NEAR(content[3], 80, 1e-6);
    const double w = preview.GetSurface().GetWidth(), h = preview.GetSurface().GetHeight();
    // The tighter direction decides, less a small margin. A 224 by 200 view gives min(2, 2.5) -
    // 0.02 = 1.98.
    const double fitted = std::min(w / 112, h / 80) - 0.02;
    EXPECT_NEAR(preview.GetScale(), fitted, 1e-9);
    // The content is centred: the middle of the first picture is painted, the gap beside it not.
    const int ox = int((w - 112 * fitted) / 2), oy = int((h - 80 * fitted) / 2);
    // Document point (20, 12) is the middle of the 40 by 24 picture, while x = 60 lies in the gap
    // between 40 and 96.
    EXPECT_NE(PixelAt(preview, ox + int(20 * fitted), oy + int(12 * fitted)), 0xffffffu);
    EXPECT_EQ(PixelAt(preview, ox + int(60 * fitted), oy + int(12 * fitted)), 0xffffffu);

    TestHitControlByID(window, FourCC("bZmi"));
    TestHitControlByID(window, FourCC("bZmi"));
    // Each press of the zoom button adds 0.1.
    EXPECT_NEAR(preview.GetScale(), fitted + 0.2, 1e-9);
    int sx = -1, sy = -1;
    preview.GetScroll(sx, sy);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    // A press that stays inside the dead zone moves nothing; past it the content follows.
    preview.BeginTrack(100, 100);
    // Moves of 4 and 5 pixels still count as a press.
    preview.TrackTo(104, 95);
    preview.GetScroll(sx, sy);
    EXPECT_EQ(preview.GetTrackingState(), CDW_KoltControlImageFxPreview::kTrackPressed);
    EXPECT_EQ(sx, 0);
    preview.TrackTo(90, 100);
    EXPECT_EQ(preview.GetTrackingState(), CDW_KoltControlImageFxPreview::kTrackPanning);
    // The distance is measured from the press at 100, not from where panning began, so ending at
    // 80 scrolls by 20.
    preview.TrackTo(80, 100);
    preview.EndTrack();
    preview.GetScroll(sx, sy);
    int range = 0;
    // Gives the extent of the scaled content, not a position; sy merely receives the unused
    // height. Extent less view width is the furthest possible scroll, and it caps the 20 in a wide
    // view.
    preview.GetScrollOffset(range, sy);
    const int maxX = std::max(0, range - int(w));
    EXPECT_EQ(sx, std::min(20, maxX));
    // Dragging back beyond the start stops at the origin.
    preview.BeginTrack(0, 0);
    preview.TrackTo(500, 0);
    preview.EndTrack();
    preview.GetScroll(sx, sy);
    EXPECT_EQ(sx, 0);

    // More presses than are needed to reach the lower limit, so the surplus ones must leave the
    // scale at 0.1.
    for (int i = 0; i < 60; ++i) TestHitControlByID(window, FourCC("bZmo"));
    EXPECT_NEAR(preview.GetScale(), 0.1, 1e-9);
    TestHitControlByID(window, FourCC("bZmf"));
    EXPECT_NEAR(preview.GetScale(), fitted, 1e-9);
    preview.GetScroll(sx, sy);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
  });
}

TEST_F(ImageFxPreview, GrowsWithTheWindowButNeverShrinksBelowItsDesign) {
  Run(CDW_KoltImageFxDialog::kKindGrayscale, [&](WindowRef) {
    CDW_KoltControlImageFxPreview& preview = dialog->Preview();
    CDW_Control& scroll = dialog->PreviewScrollView();
    // The size at opening is the minimum that the last resize is checked against.
    const int width = scroll.GetWidth(), height = scroll.GetHeight();
    TDW_Rect before;
    preview.GetClientRect(before);
    int windowWidth = 0, windowHeight = 0;
    ASSERT_TRUE(dialog->GetWidthHeight(windowWidth, windowHeight));
    dialog->OnSize(windowWidth + 100, windowHeight + 40);
    EXPECT_EQ(scroll.GetWidth(), width + 100);
    EXPECT_EQ(scroll.GetHeight(), height + 40);
    // The preview paints at its new size.
    TDW_Rect client;
    preview.GetClientRect(client);
    EXPECT_EQ(preview.GetSurface().GetWidth(), client.Width());
    EXPECT_EQ(preview.GetSurface().GetHeight(), client.Height());
    EXPECT_EQ(client.Width(), before.Width() + 100);
    // Smaller than the opening window, so the view returns to its first size instead of losing 200
    // and 100.
    dialog->OnSize(windowWidth - 200, windowHeight - 100);
    EXPECT_EQ(scroll.GetWidth(), width);
    EXPECT_EQ(scroll.GetHeight(), height);
  });
}

TEST_F(ImageFxPreview, WithoutImagesTheViewStaysWhite) {
  host.page->GetSelection().Clear();
  host.page->GetSelection().Add(shape, false, false);
  Run(CDW_KoltImageFxDialog::kKindBlackWhite, [&](WindowRef window) {
    CDW_KoltControlImageFxPreview& preview = dialog->Preview();
    EXPECT_EQ(preview.GetContentRect()[2] - preview.GetContentRect()[0], 0);
    // The same 0.02 margin, taken from a scale of 1 because there is no content to fit.
    EXPECT_NEAR(preview.GetScale(), 0.98, 1e-12);
    int width = -1, height = -1;
    preview.GetScrollOffset(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    // An update without sources must still leave a white surface.
    TestHitControlByID(window, FourCC("bUpd"));
    EXPECT_TRUE(AllWhite(preview));
  });
}

}  // namespace
