// The fill and stroke swatch buttons and the kind pickers on their own, in a plain window: the
// colour picker's channel conversions, the looks (colour, mixed, none, pattern fitted to the
// button) and what a click does.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/image/CDW_Image.h"
#include "document/TDW_Pen.h"
#include "properties/CDW_KoltControlFillButton4.h"
#include "tests/properties/PropertiesTestSupport.h"
#include "windowing/ControlTestHooks.h"

namespace {

// The buttons need a parent window, so each test gets a plain dialog. The buttons are locals of
// the tests and are destroyed before it.
class SwatchButtonTest : public kolt::test::SideBarTest {
 protected:
  void SetUp() override {
    SideBarTest::SetUp();
    ASSERT_TRUE(dialog.CreateWindow(0, 0, 300, 200, 0, nullptr));
  }
  void TearDown() override {
    // Queued picker answers outlive a test that did not use them and would be given to the next
    // test's picker.
    TestClearControlAnswers();
    SideBarTest::TearDown();
  }
  template <typename Button>
  void Make(Button& button, int width, int height, std::uint32_t id) {
    ASSERT_TRUE(button.CreateWithText(&dialog, id, TDW_Rect{10, 10, 10 + width, 10 + height}, ""));
  }
  // Coordinates count from the button's own corner. The result has alpha in the top byte, then
  // red, green and blue.
  static std::uint32_t Pixel(CDW_Control& button, int x, int y) {
    return TestButtonContentPixel(button.GetControl(), x, y);
  }
  // An opaque image of one colour.
  static void Fill(CDW_Image& image, int width, int height) {
    ASSERT_TRUE(image.Create(width, height, 32, nullptr, false));
    image.Fill(0xFF00FF00u);
  }

  CDW_Dialog dialog;
};

// Colours are stored with red in the lowest byte, so 0x00336699 has red 0x99. An 8-bit channel is
// widened by 257: 0x99 becomes 0x9999. On the way back 256 gives 0, while 257 and 513 give 1, and
// the top byte becomes FF.
TEST_F(SwatchButtonTest, PickerChannelsConvertBothWays) {
  const RGBColor start = CDW_KoltControlSwatchButton::PickerColorOf(0x00336699u);
  EXPECT_EQ(start.red, 0x9999);
  EXPECT_EQ(start.green, 0x6666);
  EXPECT_EQ(start.blue, 0x3333);
  struct Case {
    RGBColor picked;
    std::uint32_t colour;
  };
  const Case cases[] = {{{65535, 0, 0}, 0xFF0000FFu},
                        {{0, 0, 65535}, 0xFFFF0000u},
                        {{256, 257, 513}, 0xFF010100u},  // v / 257 rounded down
                        {{0x9999, 0x6666, 0x3333}, 0xFF336699u}};
  for (const Case& c : cases) EXPECT_EQ(CDW_KoltControlSwatchButton::ColorOfPicked(c.picked), c.colour);
}

TEST_F(SwatchButtonTest, AConfirmedPickerStoresTheColourACancelledOneKeepsIt) {
  CDW_KoltControlFillButton4 button;
  Make(button, 40, 26, FourCC("bFco"));
  button.SetColor(0x00336699u, true);
  // The cancelled picker comes first: both the colour, with its 00 top byte, and the mixed state
  // must survive it.
  TestQueueColorPickerAnswer(false, RGBColor{});
  ASSERT_TRUE(TestHitControl(button.GetControl()));
  EXPECT_EQ(button.GetColor(), 0x00336699u);
  EXPECT_TRUE(button.IsMixed());
  TestQueueColorPickerAnswer(true, RGBColor{65535, 0, 0});
  ASSERT_TRUE(TestHitControl(button.GetControl()));
  EXPECT_EQ(button.GetColor(), 0xFF0000FFu);
  EXPECT_FALSE(button.IsMixed());
  // The same red has its channels the other way round here: 0xFF0000FF as a stored colour is
  // 0xFFFF0000 as a pixel.
  EXPECT_EQ(Pixel(button, 5, 5), 0xFFFF0000u);
}

TEST_F(SwatchButtonTest, AButtonThatIsNotClickableIgnoresClicks) {
  CDW_KoltControlFillButton4 fill;
  CDW_KoltControlStrokeButton4 stroke;
  Make(fill, 40, 26, FourCC("bFco"));
  Make(stroke, 40, 26, FourCC("bSco"));
  for (CDW_KoltControlSwatchButton* button : std::vector<CDW_KoltControlSwatchButton*>{&fill, &stroke}) {
    button->SetClickable(false);
    TestQueueColorPickerAnswer(true, RGBColor{65535, 0, 0});
    TestHitControl(button->GetControl());
    // The answer is still waiting, which proves that no picker was opened at all. It is then
    // cleared so the second button also starts with exactly one.
    EXPECT_EQ(TestPendingControlAnswers(), 1);
    EXPECT_EQ(button->GetColor(), 0u);
    TestClearControlAnswers();
  }
}

TEST_F(SwatchButtonTest, LooksOfTheKinds) {
  CDW_KoltControlFillButton4 fill;
  CDW_KoltControlStrokeButton4 stroke;
  Make(fill, 40, 20, FourCC("bFco"));
  Make(stroke, 40, 20, FourCC("bSco"));
  fill.SetNone(false);
  EXPECT_EQ(fill.GetKind(), 0);
  EXPECT_EQ(Pixel(fill, 20, 10) & 0x00FFFFFFu, 0x00FF0000u);  // on the red diagonal
  EXPECT_EQ(Pixel(fill, 38, 1), 0xFFFFFFFFu);
  // A mixed stroke is drawn in grey, whatever its colour, but GetColor still returns the stored
  // value.
  stroke.SetColor(0x000000FFu, true);
  EXPECT_EQ(Pixel(stroke, 20, 10), 0xFF888888u);
  EXPECT_EQ(Pixel(stroke, 20, 3), 0xFFFFFFFFu);
  EXPECT_EQ(stroke.GetColor(), 0x000000FFu);
  // A pen gives its colour; no pen changes nothing.
  TDW_Pen pen;
  pen.Init();
  pen.color = 0x0000FF00u;
  stroke.SetPen(&pen, false);
  EXPECT_EQ(stroke.GetKind(), 2);
  EXPECT_EQ(stroke.GetColor(), 0x0000FF00u);
  EXPECT_EQ(Pixel(stroke, 20, 10), 0xFF00FF00u);
  // With a null pen the whole call is ignored, the mixed argument included: true is passed, yet
  // the button does not become mixed.
  stroke.SetPen(nullptr, true);
  EXPECT_EQ(stroke.GetKind(), 2);
  EXPECT_FALSE(stroke.IsMixed());
}

TEST_F(SwatchButtonTest, PatternImagesAreFittedToTheButton) {
  struct Case {
    int width, height, fittedWidth, fittedHeight;
  };
  // The longer side is scaled to 40 and the other follows: 200 by 100 becomes 40 by 20. For 1 by
  // 4000 the width would come out as 0.01 and is kept at 1.
  const Case cases[] = {{200, 100, 40, 20}, {100, 200, 20, 40}, {40, 40, 40, 40}, {1, 4000, 1, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width * 10000 + c.height);
    CDW_KoltControlFillButton4 button;
    Make(button, 40, 40, FourCC("bFco"));
    CDW_Image image;
    Fill(image, c.width, c.height);
    button.SetPatternImage(&image, false);
    EXPECT_EQ(button.GetKind(), 2);
    EXPECT_EQ(button.GetPatternImage().GetWidth(), c.fittedWidth);
    EXPECT_EQ(button.GetPatternImage().GetHeight(), c.fittedHeight);
    EXPECT_EQ(Pixel(button, 0, 0), 0xFF00FF00u);
  }
}

}  // namespace
