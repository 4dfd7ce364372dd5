/*
 * Checks an image control by rendering its window and reading single pixels back, next to direct
 * checks of its rectangles. The fixture builds a dialog with one 100 by 100 control at (10, 20),
 * and those offsets turn control coordinates into window ones throughout. The tests cover scaling
 * and centring, row flipping, refused pictures, solid fills, click delivery and a control made in
 * code.
 */
#include <gtest/gtest.h>

#include "base/image/CDW_Image.h"
#include "framework/CDW_ControlImage.h"
#include "framework/CDW_Dialog.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "tests/framework/NibTestSupport.h"
#include "tests/framework/PictureControlTestSupport.h"

namespace {

// Red is in the low byte and blue in the third, the order in which MakePicture splits a colour
// into bytes.
constexpr std::uint32_t kBlack = 0x000000, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// A picture whose top half is red and bottom half green, with a blue right column.
void MakePicture(CDW_Image& image, int width, int height, int depth) {
  ASSERT_TRUE(image.Create(width, height, depth, nullptr, false));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Rows are stepped by GetRowBytes rather than width times pixel size, since a row may carry
      // padding.
      unsigned char* p =
          image.GetPixels() + std::size_t(y) * image.GetRowBytes() + std::size_t(x) * (depth / 8);
      // The last column is tested first, so it is blue over the full height. It reveals horizontal
      // placement, and the red and green halves reveal a flip.
      const std::uint32_t c = x == width - 1 ? kBlue : y < height / 2 ? kRed : kGreen;
      p[0] = c & 0xFF;
      p[1] = (c >> 8) & 0xFF;
      p[2] = (c >> 16) & 0xFF;
      if (depth == 32) p[3] = 0xFF;
    }
}

// -1 is outside the control's coordinates, so it can't pass for a delivered click.
struct Clicks {
  int count = 0, x = -1, y = -1;
};
void OnClick(int x, int y, void* user) {
  auto* clicks = static_cast<Clicks*>(user);
  ++clicks->count;
  clicks->x = x;
  clicks->y = y;
}

class ImageControlTest : public NibFixture {
 protected:
  // The order matters: the interface file must exist before the bundle is opened, the dialog
  // before the control can be bound, and the window is shown last.
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_IMAGE_TEST",
             R"(<window name="IDD_IMAGE_TEST" kind="modal" title="Image" width="260" height="140">
      <control kind="userpane" sig="iImg" id="5" frame="10 20 100 100"/>
    </window>)");
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(dialog.CreateFromNib(nullptr, "IDD_IMAGE_TEST", nullptr, 5));
    ASSERT_TRUE(dialog.BindControl(FourCC("iImg"), control));
    ShowWindow(dialog.GetWindow());
  }
  // The colour shown at (x, y) of the control.
  std::uint32_t Shown(int x, int y) {
    // Renders the window anew on each call. If that fails, the answer is 0xFFFFFFFF, which equals
    // none of the test colours.
    auto image = kolt::test::RenderWindow(dialog.GetWindow(), Path("image.png"));
    return image ? kolt::test::PixelAt(*image, 10 + x, 20 + y) : 0xFFFFFFFFu;
  }
  // Declared before the control, so the control is destroyed first.
  CDW_Dialog dialog;
  CDW_ControlImage control;
};

TEST_F(ImageControlTest, FitRectCentresAndShrinksButEnlargesOnlyToTheWidth) {
  struct Case {
    int width, height;
    std::uint32_t flags;
    TDW_Rect dest;
  };
  // Without flags a picture shrinks to fit but isn't enlarged: 200x100 becomes 100x50, centred
  // from 25 to 75. Halves round up: 50x200 becomes 25 wide, so left is 37.5, hence 38, and right
  // is 63. Flag 2 fills the width: 3x2 becomes 100x67, from 17 to 84.
  const Case cases[] = {
      {200, 100, 0, {0, 25, 100, 75}}, {50, 50, 0, {25, 25, 75, 75}},   {50, 50, 2, {0, 0, 100, 100}},
      {50, 200, 0, {38, 0, 63, 100}},  {300, 600, 0, {25, 0, 75, 100}}, {100, 100, 0, {0, 0, 100, 100}},
      {3, 2, 2, {0, 17, 100, 84}},
  };
  for (const Case& c : cases) {
    // FitRect returns the bottom edge of the rectangle it stores.
    EXPECT_EQ(control.FitRect(0, c.width, c.height, c.flags), c.dest.bottom) << c.width << "x" << c.height;
    const TDW_Rect& d = control.GetDestRect();
    EXPECT_TRUE(d == c.dest) << c.width << "x" << c.height << " flags " << c.flags << ": " << d.left << ","
                             << d.top << "," << d.right << "," << d.bottom;
  }
}

TEST_F(ImageControlTest, StartsBlackAndShowsAPictureAtItsOwnSizeCentred) {
  EXPECT_EQ(Shown(50, 50), kBlack);
  CDW_Image picture;
  MakePicture(picture, 20, 10, 24);
  ASSERT_TRUE(control.SetImage(picture, 0));
  // The 20x10 picture stays unscaled: (100 - 20) / 2 = 40 and (100 - 10) / 2 = 45.
  EXPECT_TRUE(control.GetDestRect() == (TDW_Rect{40, 45, 60, 55}));
  EXPECT_TRUE(control.GetSourceRect() == (TDW_Rect{0, 0, 20, 10}));
  auto image = kolt::test::RenderWindow(dialog.GetWindow(), Path("own.png"));
  ASSERT_TRUE(image);
  auto at = [&](int x, int y) { return kolt::test::PixelAt(*image, 10 + x, 20 + y); };
  // y 46 is picture row 1, in the red half, and 53 is row 8, in the green one. x 59 is the last
  // column, and 39 lies just outside the picture.
  EXPECT_EQ(at(45, 46), kRed);
  EXPECT_EQ(at(45, 53), kGreen);
  EXPECT_EQ(at(59, 47), kBlue);
  EXPECT_EQ(at(39, 50), kBlack);
  EXPECT_EQ(at(5, 5), kBlack);
}

TEST_F(ImageControlTest, FlagsTurnThePictureOverAndFitItToTheWidth) {
  CDW_Image picture;
  MakePicture(picture, 20, 10, 32);
  ASSERT_TRUE(control.SetImage(picture, CDW_ControlImage::kFlipRows));
  EXPECT_EQ(Shown(45, 46), kGreen);
  EXPECT_EQ(Shown(45, 53), kRed);

  // Width 20 grows to 100, a factor of 5, so the height becomes 50 and leaves 25 black above and
  // below.
  ASSERT_TRUE(control.SetImage(picture, CDW_ControlImage::kFitToWidth));
  EXPECT_TRUE(control.GetDestRect() == (TDW_Rect{0, 25, 100, 75}));
  auto image = kolt::test::RenderWindow(dialog.GetWindow(), Path("wide.png"));
  ASSERT_TRUE(image);
  EXPECT_EQ(kolt::test::PixelAt(*image, 10 + 2, 20 + 30), kRed);
  EXPECT_EQ(kolt::test::PixelAt(*image, 10 + 2, 20 + 70), kGreen);
  // At that factor the blue column covers x 95 to 99.
  EXPECT_EQ(kolt::test::PixelAt(*image, 10 + 98, 20 + 50), kBlue);
  EXPECT_EQ(kolt::test::PixelAt(*image, 10 + 50, 20 + 10), kBlack);
}

TEST_F(ImageControlTest, EmptyOrUnsupportedPicturesChangeNothing) {
  CDW_Image picture;
  MakePicture(picture, 20, 10, 24);
  ASSERT_TRUE(control.SetImage(picture, 0));
  const TDW_Rect dest = control.GetDestRect();
  CDW_Image empty;
  // Flag 2 is passed with the refused pictures so that a flag stored too early would show up as
  // something other than 0.
  EXPECT_FALSE(control.SetImage(empty, 2));
  CDW_Image grey;
  ASSERT_TRUE(grey.Create(4, 4, 8, nullptr, false));
  EXPECT_FALSE(control.SetImage(grey, 2));
  EXPECT_TRUE(control.GetDestRect() == dest);
  EXPECT_EQ(control.GetFlags(), 0u);
  EXPECT_EQ(Shown(45, 46), kRed);
}

TEST_F(ImageControlTest, FillColorAndClear) {
  control.FillColor(kGreen);
  EXPECT_EQ(Shown(1, 1), kGreen);
  EXPECT_EQ(Shown(98, 98), kGreen);
  control.Clear();
  EXPECT_EQ(Shown(50, 50), kBlack);
}

TEST_F(ImageControlTest, ClicksReachTheCallbackInControlCoordinates) {
  Clicks clicks;
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), 40, 60));  // no callback yet: nothing
  control.SetClickHandler(OnClick, &clicks);
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), 40, 60));
  EXPECT_EQ(clicks.count, 1);
  // The window position less the control's origin: 40 - 10 = 30, and 60 - 20 = 40 for y.
  EXPECT_EQ(clicks.x, 30);
  EXPECT_EQ(clicks.y, 40);
  // The control ends at x 110, so this click must leave the count alone.
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), 200, 60));  // outside the control
  EXPECT_EQ(clicks.count, 1);
}

TEST_F(ImageControlTest, MadeInCodeItIsOwnedAndMadeOnce) {
  CDW_ControlImage made;
  ASSERT_TRUE(made.CreateWithText(&dialog, FourCC("iCod"), {150, 20, 230, 80}, ""));
  EXPECT_TRUE(made.IsOwning());
  EXPECT_EQ(made.GetWidth(), 80);
  // Before a picture is set, the destination covers the whole control, here 80 by 60.
  EXPECT_TRUE(made.GetDestRect() == (TDW_Rect{0, 0, 80, 60}));
  // The signature given above, with the id 5 that the dialog was created with.
  const ControlID id{FourCC("iCod"), 5};
  ControlRef found = nullptr;
  EXPECT_EQ(GetControlByID(dialog.GetWindow(), &id, &found), noErr);
  EXPECT_EQ(found, made.GetControl());
  EXPECT_FALSE(made.CreateWithText(&dialog, FourCC("iCod"), {150, 20, 230, 80}, ""));
  made.FillColor(kBlue);
  auto image = kolt::test::RenderWindow(dialog.GetWindow(), Path("made.png"));
  ASSERT_TRUE(image);
  // Window coordinates this time: (190, 50) is the middle of the new control.
  EXPECT_EQ(kolt::test::PixelAt(*image, 190, 50), kBlue);
  EXPECT_TRUE(made.DestroyControl());
  EXPECT_EQ(made.GetControl(), nullptr);
  // Destroying the control also takes it out of the window's lookup by id.
  EXPECT_NE(GetControlByID(dialog.GetWindow(), &id, &found), noErr);
}

}  // namespace
