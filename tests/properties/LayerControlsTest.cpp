/*
 * Checks the layer buttons and the layer header strip by drawing them in a real window and reading
 * the pixels back. The fixture creates bare native views with four-character codes, then attaches
 * the control objects to them by those codes, so the views must exist first. Tests send mouse
 * moves and hits to the window and compare colours at fixed places. A WindowPixels object holds
 * the picture of its last Grab(), so every change needs a new grab before its pixels are read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "draw/TDW_Icon.h"
#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "properties/CDW_KoltControlLayerHeader.h"
#include "properties/CDW_KoltLayersButton.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/WindowPixels.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/HIView.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

using kolt::test::HostDialog;
using kolt::test::WindowPixels;

namespace {

constexpr int kButtonSize = 26, kButtonTop = 60;
constexpr int kHeaderLeft = 10, kHeaderTop = 10, kHeaderWidth = 240, kHeaderHeight = 20;

// The button's kind, the code its view is found by and its left edge in the window.
struct ButtonPlace {
  std::int32_t kind;
  std::uint32_t code;
  int left;
};
// Buttons 26 wide at 10, 50 and 90 leave gaps of 14 pixels, so a point 2 pixels left of a button
// always shows the bare window.
constexpr ButtonPlace kButtons[] = {
    {CDW_KoltLayersButton::kDelete, FourCC("bDel"), 10},
    {CDW_KoltLayersButton::kNewLayer, FourCC("bLyr"), 50},
    {CDW_KoltLayersButton::kNewFolder, FourCC("bFld"), 90},
};

// A pane's window with the header strip and the three buttons, bound as the Layers section binds
// its interface-file views.
class LayerControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(host.CreateWindow(100, 100, 300, 120, kDialogFlagShow, nullptr));
    window = host.GetWindow();
    ASSERT_TRUE(AddView(false, FourCC("uLhd"),
                        {kHeaderLeft, kHeaderTop, kHeaderLeft + kHeaderWidth, kHeaderTop + kHeaderHeight}));
    ASSERT_TRUE(header.AttachByControlId(FourCC("uLhd"), &window, 0));
    // Buttons are added in table order, so buttons[i] belongs to kButtons[i]. The tests rely on
    // this.
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
      const ButtonPlace& b = kButtons[i];
      ASSERT_TRUE(
          AddView(true, b.code, {b.left, kButtonTop, b.left + kButtonSize, kButtonTop + kButtonSize}));
      buttons.push_back(std::make_unique<CDW_KoltLayersButton>(nullptr, b.kind));
      ASSERT_TRUE(buttons.back()->AttachByControlId(b.code, &window, 0));
    }
  }
  // Runs while the header and the button objects still exist, since fixture members are destroyed
  // only after TearDown().
  void TearDown() override { TestDisposeAllWindows(); }

  // Makes a bevel button or a plain user pane and gives it the code as its signature with id 0,
  // the same pair AttachByControlId() is called with. Any failed step returns false.
  bool AddView(bool bevel, std::uint32_t code, const TDW_Rect& frame) {
    ControlRef made = nullptr;
    if (bevel) {
      if (NewBevelButton(window, frame, nullptr, kControlBevelButtonNormalBevel, kControlBehaviorPushbutton,
                         &made) != noErr)
        return false;
    } else {
      const Rect bounds = ToQDRect(frame);
      if (CreateUserPaneControl(window, &bounds, 0, &made) != noErr) return false;
    }
    const ControlID id{code, 0};
    return made && SetControlID(made, &id) == noErr;
  }

  // Pixels of the ring between the hover image's inset (3) and the icon's (6), along the left side.
  static std::vector<std::uint32_t> Ring(const WindowPixels& pixels, const ButtonPlace& b) {
    // Rows 6 to 19 and columns 3 to 5 give 42 pixels, in the same order each time, so two rings
    // can be compared directly.
    std::vector<std::uint32_t> ring;
    for (int y = 6; y < kButtonSize - 6; ++y)
      for (int x = 3; x < 6; ++x) ring.push_back(pixels.At(b.left + x, kButtonTop + y));
    return ring;
  }

  HostDialog host;
  WindowRef window = nullptr;
  CDW_KoltControlLayerHeader header{nullptr};
  std::vector<std::unique_ptr<CDW_KoltLayersButton>> buttons;
};

// The picture of a premultiplied icon pixel over an opaque background.
std::uint32_t Over(std::uint32_t argb, std::uint32_t background) {
  const int alpha = int(argb >> 24);
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const int top = int(argb >> shift & 0xFF), bottom = int(background >> shift & 0xFF);
    // The limit of 255 keeps a rounded-up sum from spilling into the next channel.
    out |= std::uint32_t(std::min(255, top + bottom * (255 - alpha) / 255)) << shift;
  }
  return out;
}

// Compares red, green and blue separately and ignores the top byte. A difference equal to the
// tolerance still passes: with 4, 150 matches 154 but not 155.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
  return true;
}

// Blue must exceed red by more than 30, so no grey counts as bluish.
bool Bluish(std::uint32_t c) { return int(c & 0xFF) > int(c >> 16 & 0xFF) + 30; }

TEST_F(LayerControlsTest, EachKindShowsItsIconAndTheStateImagesAreLoaded) {
  struct Case {
    std::int32_t kind;
    const char* file;
  };
  // Kinds 3 and -1 lie outside the known ones and must give a null file name.
  for (const Case& c : {Case{0, "layer_single.icns"}, Case{1, "layer_folderadd.icns"},
                        Case{2, "layer_trash.icns"}, Case{3, nullptr}, Case{-1, nullptr}}) {
    SCOPED_TRACE(c.kind);
    const char* file = CDW_KoltLayersButton::IconFileOfKind(c.kind);
    EXPECT_EQ(file == nullptr, c.file == nullptr);
    if (file && c.file) {
      EXPECT_STREQ(file, c.file);
    }
  }
  for (const auto& button : buttons) {
    SCOPED_TRACE(button->GetKind());
    for (int slot : {CDW_KoltLayersButton::kKindIcon, CDW_KoltLayersButton::kHoverIcon,
                     CDW_KoltLayersButton::kSelectedIcon})
      EXPECT_NE(button->GetIcon(slot).GetDrawImage(), nullptr) << "slot " << slot;
    // A slot past the three images still gives an icon, but one with nothing to draw.
    EXPECT_EQ(button->GetIcon(3).GetDrawImage(), nullptr);
  }
}

TEST_F(LayerControlsTest, HoveringShowsTheHoverImageBehindTheIconAndNeverTheSelectedOne) {
  WindowPixels pixels;
  ASSERT_TRUE(pixels.Grab(window));
  // Unhovered, the ring shows the window behind the button, and the icon stands in the middle.
  std::vector<std::vector<std::uint32_t>> before;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const ButtonPlace& b = kButtons[i];
    // Kept as the reference for each button, to be compared while hovered and after the pointer
    // has left.
    before.push_back(Ring(pixels, b));
    const std::uint32_t background = pixels.At(b.left - 2, kButtonTop + 2);
    for (std::uint32_t c : before.back()) EXPECT_EQ(c, background);
    bool iconShown = false;
    // One differing pixel in the middle column is enough, so clear spots within the icon do no
    // harm.
    for (int y = 8; y < kButtonSize - 8; ++y)
      iconShown |= pixels.At(b.left + kButtonSize / 2, kButtonTop + y) != background;
    EXPECT_TRUE(iconShown) << b.kind;
  }

  // The hover image's own colour over the window's background, in the middle of its left side.
  TDW_Icon hoverImage;
  ASSERT_TRUE(hoverImage.LoadPng(CDW_KoltLayersButton::kHoverIconFile, 0));
  cairo_surface_t* image = hoverImage.GetDrawImage();
  ASSERT_NE(image, nullptr);
  // Cairo needs a flush before its pixels are read directly, so that pending drawing has reached
  // the memory.
  cairo_surface_flush(image);
  const auto* hoverPixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
  // Cairo gives the stride in bytes. Divided by 4 it counts 32-bit pixels, which is what the index
  // below needs.
  const int stride = cairo_image_surface_get_stride(image) / 4;
  const std::uint32_t hoverArgb = hoverPixels[cairo_image_surface_get_height(image) / 2 * stride + 6];

  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const ButtonPlace& b = kButtons[i];
    SCOPED_TRACE(b.kind);
    const Point centre = TestViewCentre(buttons[i]->GetControl());
    TestSendMouseMove(window, centre.h, centre.v);
    EXPECT_TRUE(buttons[i]->IsHovering());
    ASSERT_TRUE(pixels.Grab(window));
    const std::vector<std::uint32_t> hovered = Ring(pixels, b);
    // Inside the hover image's border the ring is the image over the background.
    const std::uint32_t inner = pixels.At(b.left + 5, kButtonTop + kButtonSize / 2);
    // The unhovered ring was one flat colour, so its first pixel serves as the background.
    EXPECT_TRUE(Near(inner, Over(hoverArgb, before[i][0]), 4)) << std::hex << inner;
    EXPECT_NE(hovered, before[i]);
    for (std::uint32_t c : hovered) EXPECT_FALSE(Bluish(c)) << std::hex << c;
    // A press keeps the plain hover look: the selected image is never drawn.
    host.commands.clear();
    // The commands were cleared just before, so the list must hold exactly this button's code,
    // once.
    ASSERT_TRUE(TestHitControl(buttons[i]->GetControl()));
    EXPECT_TRUE(buttons[i]->IsPressed());
    EXPECT_EQ(host.commands, std::vector<std::uint32_t>{b.code});
    ASSERT_TRUE(pixels.Grab(window));
    EXPECT_EQ(Ring(pixels, b), hovered);
    // A point right of and below all the views, since the last button ends at 116, 86. The ring
    // must return to its first look even after a press.
    TestSendMouseMove(window, 290, 110);
    EXPECT_FALSE(buttons[i]->IsHovering());
    ASSERT_TRUE(pixels.Grab(window));
    EXPECT_EQ(Ring(pixels, b), before[i]);
  }
}

TEST_F(LayerControlsTest, TheHeaderShowsItsGreysMarksTitleAndFrame) {
  WindowPixels pixels;
  ASSERT_TRUE(pixels.Grab(window));
  const auto at = [&pixels](int x, int y) { return pixels.At(kHeaderLeft + x, kHeaderTop + y); };
  // Places are relative to the strip. The upper grey is sampled at row 4 and the lower at row 16,
  // the frame is the darker 100, and the last column shows 150 because the right side has no frame
  // line.
  const WindowPixels::GreySpot spots[] = {
      {"top half", 50, 4, 150},
      {"bottom half", 50, kHeaderHeight - 4, 135},
      {"top edge", 150, 0, 100},
      {"bottom edge", 150, kHeaderHeight - 1, 100},
      {"left edge", 0, 1, 100},
      {"no right edge", kHeaderWidth - 1, 4, 150},
      {"beyond the title", kHeaderWidth - 10, kHeaderHeight - 4, 135},
  };
  pixels.ExpectGreys(kHeaderLeft, kHeaderTop, spots);
  // The marks: the eye's dark pupil at the middle of x 0..16, the lock's gold body in x 16..32,
  // both centred on the strip's middle row; nothing but the greys between them and the title.
  EXPECT_LT(WindowPixels::Red(at(8, kHeaderHeight / 2)), 90);
  const std::uint32_t lock = at(24, kHeaderHeight / 2 + 3);
  // Gold has far more red than blue, while the strip's greys have equal amounts of both.
  EXPECT_GT(int(lock >> 16 & 0xFF), int(lock & 0xFF) + 50) << std::hex << lock;
  bool titleInk = false;
  for (int y = 1; y < kHeaderHeight - 1; ++y) {
    for (int x = 34; x < 72; ++x) {
      EXPECT_TRUE(at(x, y) == WindowPixels::Grey(150) || at(x, y) == WindowPixels::Grey(135))
          << x << "," << y;
    }
    // Red below 60 is darker than the frame's 100 and both background greys, so only the title's
    // ink can set the flag.
    for (int x = 72; x < 140; ++x) titleInk |= WindowPixels::Red(at(x, y)) < 60;
  }
  EXPECT_TRUE(titleInk);
  // The pixels prove only that something dark is drawn, so the wording is checked through the text
  // id.
  CDW_String title(CDW_KoltControlLayerHeader::kTitleTextId);
  EXPECT_STREQ(title.GetText(), "Layers");
}

}  // namespace
