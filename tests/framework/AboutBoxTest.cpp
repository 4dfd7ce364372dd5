#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "framework/CDW_XAppAboutBox.h"
#include "framework/CDW_XAppSplashScreen.h"
#include "windowing/MacWindows.h"
#include "tests/framework/NibTestSupport.h"
#include "tests/framework/PictureControlTestSupport.h"

namespace {

constexpr std::uint32_t kPictureColour = 0x503010, kPictureFoot = 0x101060;  // 0x00BBGGRR: dark blue, dark red

// A picture in kPictureColour with its bottom quarter in kPictureFoot, to see it upright.
bool WritePicture(const std::string& path, int width, int height) {
  CDW_ImagePng png;
  if (!png.Create(width, height, 24, nullptr, false)) return false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = y < height * 3 / 4 ? kPictureColour : kPictureFoot;
      unsigned char* p = png.GetPixels() + std::size_t(y) * png.GetRowBytes() + std::size_t(x) * 3;
      p[0] = c & 0xFF;
      p[1] = (c >> 8) & 0xFF;
      p[2] = (c >> 16) & 0xFF;
    }
  return png.SaveToFile(CDW_FilePath(path.c_str()));
}
constexpr UInt32 kEscape = 53, kReturn = 36, kEnter = 76;

bool NearWhite(std::uint32_t c) { return (c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) > 200; }

// Pixels of the rows [top, bottom) that are near white, and how far right the last one lies.
struct WhiteRun {
  int count = 0, right = -1;
};
WhiteRun WhiteIn(const CDW_ImagePng& image, int top, int bottom) {
  WhiteRun run;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (NearWhite(kolt::test::PixelAt(image, x, y))) {
        ++run.count;
        run.right = std::max(run.right, x);
      }
  return run;
}

// A private resources folder whose About picture is one dark colour and whose two text lines under
// the version are empty, so that every light pixel is the version line.
class AboutBoxTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_ABOUT",
             R"(<window name="IDD_ABOUT" kind="modal" title="About" width="300" height="240" closebox="true"/>)");
    WriteNib("English", "IDD_SPLASH",
             R"(<window name="IDD_SPLASH" kind="pane" title="koltbeam" width="300" height="200"/>)");
    ASSERT_TRUE(kolt::test::WriteFileBytes(
        Path("English.lproj/Localizable.strings"),
        "\"11127\" = \"About the program\";\n\"10054\" = \"\";\n\"10055\" = \"\";\n"));
    ReleaseLanguageBundles();
    // Wider than the dialog: shown at 300 x 150, scaled by three quarters.
    ASSERT_TRUE(WritePicture(Path("splash_laser.png"), 400, 200));
    ASSERT_TRUE(OpenInterfaceBundle());
  }

  struct Shown {
    std::unique_ptr<CDW_ImagePng> image;
    std::vector<std::string> texts;
    bool closedByKey = false;
  };
  // Runs the About box; the answer renders it and presses the key (a click closes it when the
  // key did not).
  std::int32_t Run(const TDW_AboutConfig& config, UInt32 key, Shown& shown) {
    CDW_XAppAboutBox about(config);
    TestQueueModalAnswer([&](WindowRef w) {
      shown.image = kolt::test::RenderWindow(w, Path("about.png"));
      shown.texts = TestWindowTexts(w);
      TestSendKey(w, 0, key);
      shown.closedByKey = !IsValidWindowPtr(w);
      if (!shown.closedByKey) TestSendMouseClick(w, 5, 5);
    });
    return about.DoModal(nullptr, "IDD_ABOUT", nullptr, 0);
  }
};

TEST_F(AboutBoxTest, ShowsThePictureWithTheVersionLineAndClosesOnEscapeReturnAndEnter) {
  TDW_AboutConfig config;
  config.textOffset = 20;
  for (UInt32 key : {kEscape, kReturn, kEnter}) {
    Shown shown;
    EXPECT_EQ(Run(config, key, shown), kDialogResultOk) << key;
    EXPECT_TRUE(shown.closedByKey) << key;
    ASSERT_TRUE(shown.image) << key;
    const CDW_ImagePng& image = *shown.image;
    ASSERT_EQ(image.GetWidth(), 300);
    // The picture fills the top 150 rows upright, scaled to the dialog's width; the window shows
    // below it.
    EXPECT_EQ(kolt::test::PixelAt(image, 290, 2), kPictureColour);
    EXPECT_EQ(kolt::test::PixelAt(image, 150, 108), kPictureColour);
    EXPECT_EQ(kolt::test::PixelAt(image, 150, 116), kPictureFoot);  // upright: its foot at the bottom
    EXPECT_EQ(kolt::test::PixelAt(image, 150, 146), kPictureFoot);
    const std::uint32_t below = kolt::test::PixelAt(image, 150, 154);
    EXPECT_TRUE(below != kPictureColour && below != kPictureFoot);
    // The version line in white, its baseline 20 pixels from the top, starting 10 from the left.
    const WhiteRun version = WhiteIn(image, 0, 24);
    EXPECT_GT(version.count, 15) << key;
    EXPECT_GT(version.right, 40) << key;
    EXPECT_LT(version.right, 200) << key;
    EXPECT_EQ(WhiteIn(image, 0, 8).count, 0);
    EXPECT_EQ(WhiteIn(image, 24, 150).count, 0);  // nothing else on the picture
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_FALSE(NearWhite(kolt::test::PixelAt(image, x, y))) << x << "," << y;
    EXPECT_EQ(shown.texts.front(), "About the program");
  }
}

TEST_F(AboutBoxTest, TheVersionLineShowsTheVersionNumbers) {
  // The same box with another version differs only in the version line.
  TDW_AboutConfig config, other;
  config.textOffset = other.textOffset = 20;
  other.versionMajor = 7;
  other.versionMinor = 345;
  Shown a, b;
  Run(config, kEscape, a);
  Run(other, kEscape, b);
  ASSERT_TRUE(a.image && b.image);
  int differing = 0, outside = 0;
  for (int y = 0; y < a.image->GetHeight(); ++y)
    for (int x = 0; x < a.image->GetWidth(); ++x)
      if (kolt::test::PixelAt(*a.image, x, y) != kolt::test::PixelAt(*b.image, x, y)) ++(y < 24 ? differing : outside);
  EXPECT_GT(differing, 10);
  EXPECT_EQ(outside, 0);
}

TEST_F(AboutBoxTest, AClickAnywhereClosesItAndAMissingPictureOpensNothing) {
  CDW_XAppAboutBox about{TDW_AboutConfig()};
  TestQueueModalAnswer([](WindowRef w) { TestSendMouseClick(w, 200, 200); });
  EXPECT_EQ(about.DoModal(nullptr, "IDD_ABOUT", nullptr, 0), kDialogResultOk);

  TDW_AboutConfig missing;
  missing.imageName = "no_such_picture.png";
  CDW_XAppAboutBox none(missing);
  EXPECT_EQ(none.DoModal(nullptr, "IDD_ABOUT", nullptr, 0), -1);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
}

TEST_F(AboutBoxTest, TheSplashWindowShowsItsPicture) {
  TDW_SplashConfig config;
  CDW_XAppSplashScreen splash(config);
  ASSERT_TRUE(splash.CreateFromNib(nullptr, "IDD_SPLASH", nullptr, 0));
  splash.Show(true);
  auto image = kolt::test::RenderWindow(splash.GetWindow(), Path("splash.png"));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->GetWidth(), 400);
  EXPECT_EQ(kolt::test::PixelAt(*image, 390, 10), kPictureColour);
  EXPECT_EQ(kolt::test::PixelAt(*image, 390, 190), kPictureFoot);
  EXPECT_GT(WhiteIn(*image, 0, 24).count, 15);  // the version line
}

}  // namespace
