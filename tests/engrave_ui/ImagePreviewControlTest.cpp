// The picture box of the export image options dialog and the Stamp pane: where a picture lands,
// the grid behind it, the notification when the view changed size, and the degenerate cases.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "engrave/ui/CDW_KoltControlPreview.h"
#include "framework/CDW_Dialog.h"
#include "tests/framework/NibTestSupport.h"
#include "tests/framework/PictureControlTestSupport.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"

namespace {

constexpr std::uint32_t kRgbBackground = 0xEEEEEE, kRgbGrid = 0xAAAAAA, kRgbWhite = 0xFFFFFF;
constexpr std::uint32_t kRgbRed = 0xFF0000;

// A one-pixel grid line on a whole coordinate shares its grey with the pixel before it.
bool IsGridGrey(std::uint32_t c) { return c != kRgbBackground && (c & 0xFF) >= (kRgbGrid & 0xFF) && (c & 0xFF) < 0xEE; }

std::uint32_t SurfacePixel(const CDW_DrawContext& context, int x, int y) {
  cairo_surface_t* surface = context.GetSurface();
  cairo_surface_flush(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

class ImagePreviewControlTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_PICTURE_TEST",
             R"(<window name="IDD_PICTURE_TEST" kind="modal" title="Picture" width="300" height="200">
      <control kind="userpane" sig="uPrv" id="5" frame="10 20 200 100"/>
    </window>)");
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(dialog.CreateFromNib(nullptr, "IDD_PICTURE_TEST", nullptr, 5));
    ASSERT_TRUE(dialog.BindControl(FourCC("uPrv"), preview));
    ShowWindow(dialog.GetWindow());
  }
  // A red picture of the size.
  static void MakePicture(CDW_DrawContext& picture, int width, int height) {
    ASSERT_TRUE(picture.Create(width, height, CDW_DrawContext::kKindImage));
    picture.FillAll(0x0000FF);
  }
  // The red area of the surface as left, top, right, bottom (exclusive).
  TDW_Rect RedArea() const {
    TDW_Rect r{1 << 20, 1 << 20, -1, -1};
    const CDW_DrawContext& s = preview.GetBuffer();
    for (int x = 0; x < s.GetWidth(); ++x)
      for (int y = 0; y < s.GetHeight(); ++y)
        if (SurfacePixel(s, x, y) == kRgbRed) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          r.right = std::max(r.right, x + 1);
          r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
  }

  CDW_Dialog dialog;
  CDW_KoltControlPreview preview;
};

}  // namespace

TEST_F(ImagePreviewControlTest, PicturesAreShrunkToFitNeverEnlargedAndCentred) {
  struct Case {
    int width, height;
    TDW_Rect shown;
  };
  const Case cases[] = {
      {100, 50, {50, 25, 150, 75}},   // scale 1
      {400, 100, {0, 25, 200, 75}},   // scale 0.5
      {100, 400, {87, 0, 112, 100}},  // scale 0.25; the odd 175 halved toward zero
      {200, 100, {0, 0, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    CDW_DrawContext picture;
    MakePicture(picture, c.width, c.height);
    EXPECT_TRUE(preview.ShowImage(picture));
    EXPECT_TRUE(preview.GetShownRect() == c.shown);
    // Scaled edges may blend into the background by a pixel.
    const TDW_Rect red = RedArea();
    EXPECT_NEAR(red.left, c.shown.left, 1);
    EXPECT_NEAR(red.top, c.shown.top, 1);
    EXPECT_NEAR(red.right, c.shown.right, 1);
    EXPECT_NEAR(red.bottom, c.shown.bottom, 1);
    EXPECT_EQ(SurfacePixel(preview.GetBuffer(), (c.shown.left + c.shown.right) / 2,
                           (c.shown.top + c.shown.bottom) / 2),
              kRgbRed);
  }
  // Around a small picture: the light grey background with its grey grid lines.
  CDW_DrawContext picture;
  MakePicture(picture, 10, 10);
  EXPECT_TRUE(preview.ShowImage(picture));
  EXPECT_EQ(SurfacePixel(preview.GetBuffer(), 8, 8), kRgbBackground);
  EXPECT_TRUE(IsGridGrey(SurfacePixel(preview.GetBuffer(), 16, 8)));
  EXPECT_TRUE(IsGridGrey(SurfacePixel(preview.GetBuffer(), 8, 96)));
  EXPECT_EQ(SurfacePixel(preview.GetBuffer(), 199, 8), kRgbBackground);
}

TEST_F(ImagePreviewControlTest, PicturesWithoutAreaLeaveTheBackground) {
  CDW_DrawContext none;
  EXPECT_TRUE(preview.ShowImage(none));
  EXPECT_FALSE(preview.ShowDrawing(none));
  EXPECT_EQ(preview.GetShownRect().Width(), 0);
  EXPECT_EQ(SurfacePixel(preview.GetBuffer(), 8, 8), kRgbBackground);
  EXPECT_TRUE(preview.Clear());
  EXPECT_EQ(SurfacePixel(preview.GetBuffer(), 16, 8), kRgbWhite);
}

TEST_F(ImagePreviewControlTest, RefreshNotifiesOwnersOnceAndNeverFromInsideItself) {
  struct Owner {
    CDW_KoltControlPreview* preview = nullptr;
    int calls = 0;
    void OnRefresh(CDW_KoltControlPreview* control) {
      ++calls;
      EXPECT_EQ(control, preview);
      // Refreshing again from the handler repaints but does not notify a second time.
      if (calls == 1) control->Refresh();
    }
  } owner;
  owner.preview = &preview;
  // Without handlers only the background is painted.
  preview.Refresh();
  EXPECT_TRUE(IsGridGrey(SurfacePixel(preview.GetBuffer(), 16, 8)));
  preview.GetEvent().Add(&owner, &Owner::OnRefresh);
  preview.Refresh();
  EXPECT_EQ(owner.calls, 1);
  preview.GetEvent().Enable(false);
  preview.Refresh();
  EXPECT_EQ(owner.calls, 1);
  preview.GetEvent().Enable(true);

  // A view that grew is repainted and the owners told before the surface is copied.
  SizeControl(preview.GetControl(), 40, 30);
  auto shown = kolt::test::RenderWindow(dialog.GetWindow(), Path("picture.png"));
  ASSERT_TRUE(shown);
  EXPECT_EQ(owner.calls, 2);
  EXPECT_EQ(preview.GetBuffer().GetWidth(), 40);
  // 40 wide: vertical lines at 16 and 32 only (each shading the pixel before it too).
  std::vector<int> lines;
  for (int x = 0; x < 40; ++x)
    if (IsGridGrey(SurfacePixel(preview.GetBuffer(), x, 5))) lines.push_back(x);
  EXPECT_EQ(lines, (std::vector<int>{15, 16, 31, 32}));
  EXPECT_TRUE(IsGridGrey(kolt::test::PixelAt(*shown, 10 + 16, 20 + 5) & 0xFFFFFF));

  // Narrower than 16 pixels: no vertical line.
  SizeControl(preview.GetControl(), 12, 30);
  preview.Refresh();
  for (int x = 0; x < 12; ++x) EXPECT_EQ(SurfacePixel(preview.GetBuffer(), x, 5), kRgbBackground) << x;
}

TEST(ImagePreviewControlUnbound, WithoutAViewOnlyTheSizeIsKept) {
  CDW_KoltControlPreview preview;
  CDW_DrawContext picture;
  ASSERT_TRUE(picture.Create(10, 10, CDW_DrawContext::kKindImage));
  EXPECT_TRUE(preview.ShowImage(picture));
  EXPECT_FALSE(preview.HasSurface());
  EXPECT_FALSE(preview.ShowDrawing(picture));
  preview.Refresh();
  EXPECT_TRUE(preview.Clear());
  EXPECT_TRUE(preview.Enable(false));
  EXPECT_FALSE(preview.IsEnabled());
}
