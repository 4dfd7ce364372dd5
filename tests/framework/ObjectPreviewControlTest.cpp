// The object preview control that dialogs embed: its grid, where the objects are fitted, the
// degenerate extents, the re-render when its view changes size, clicks, and the helper that draws
// object lists fitted into any context.
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectDrawing.h"
#include "framework/CDW_Dialog.h"
#include "framework/CDW_KoltControlObjectPreview.h"
#include "tests/document/ObjectTestSupport.h"
#include "tests/framework/NibTestSupport.h"
#include "tests/framework/PictureControlTestSupport.h"
#include "windowing/ColorChooser.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"

namespace {

constexpr std::uint32_t kRgbWhite = 0xFFFFFF, kRgbGrid = 0xEEEEEE, kRgbBlack = 0x000000;

// The pixel as 0xRRGGBB.
std::uint32_t SurfacePixel(const CDW_DrawContext& context, int x, int y) {
  cairo_surface_t* surface = context.GetSurface();
  cairo_surface_flush(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

// A filled black rectangle without stroke, internal units.
CDW_KoltObjectShape* BlackRect(double l, double t, double r, double b) {
  CDW_KoltObjectShape* shape = kolt::test::MakeRect(l, t, r, b);
  shape->SetFillColor(0x000000);
  shape->SetStrokeType(kStrokeNone);
  shape->UpdateBounds();
  return shape;
}

class RecordingPreview : public CDW_KoltControlObjectPreview {
 public:
  bool OnClick(int x, int y, std::uint32_t modifiers) override {
    clicks.push_back({x, y});
    (void)modifiers;
    return false;
  }
  std::vector<std::pair<int, int>> clicks;
};

class ObjectPreviewControlTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_PREVIEW_TEST",
             R"(<window name="IDD_PREVIEW_TEST" kind="modal" title="Preview" width="300" height="200">
      <control kind="userpane" sig="uPrv" id="5" frame="10 20 100 80"/>
    </window>)");
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(dialog.CreateFromNib(nullptr, "IDD_PREVIEW_TEST", nullptr, 5));
    ASSERT_TRUE(dialog.BindControl(FourCC("uPrv"), preview));
    ShowWindow(dialog.GetWindow());
  }
  void TearDown() override {
    for (CDW_KoltObject* object : objects) object->DeleteSelf();
    NibFixture::TearDown();
  }
  const CDW_DrawContext& Surface() const { return preview.GetSurface(); }

  CDW_Dialog dialog;
  RecordingPreview preview;
  std::vector<CDW_KoltObject*> objects;
};

}  // namespace

TEST_F(ObjectPreviewControlTest, WithoutObjectsOnlyTheWhiteGridIsDrawn) {
  ASSERT_TRUE(preview.HasSurface());
  EXPECT_EQ(Surface().GetWidth(), 100);
  EXPECT_EQ(Surface().GetHeight(), 80);
  preview.SetObjects(nullptr, 0);
  // Vertical lines at 16 .. 96, horizontal ones at 16 .. 64; a one-pixel line on a whole
  // coordinate shares its grey between the pixels on either side.
  auto nearLine = [](int v) { return v >= 15 && (v % 16 == 0 || v % 16 == 15); };
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 80; ++y) {
      const std::uint32_t c = SurfacePixel(Surface(), x, y);
      if (nearLine(x) || nearLine(y)) {
        ASSERT_LT(c, kRgbWhite) << x << "," << y;
        ASSERT_GE(c & 0xFF, kRgbGrid & 0xFF) << x << "," << y;
      } else {
        ASSERT_EQ(c, kRgbWhite) << x << "," << y;
      }
    }
  double w = 0, h = 0, x = 9, y = 9;
  preview.GetObjectsSize(w, h);
  preview.GetObjectsOrigin(x, y);
  EXPECT_EQ(w, 1.0);
  EXPECT_EQ(h, 1.0);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
}

TEST_F(ObjectPreviewControlTest, ObjectsAreFittedWithAMarginOfAFifthOfTheWidth) {
  // 100 pixels wide: 5 pixels of margin each side, the same 5 from the width at top and bottom.
  const TDW_Rect target = preview.GetTargetRect();
  EXPECT_EQ(target.left, 5);
  EXPECT_EQ(target.top, 5);
  EXPECT_EQ(target.right, 95);
  EXPECT_EQ(target.bottom, 75);
  // A 3 x 2 inch rectangle fills the width of the target: 90 x 60, centred in the 70 rows.
  objects.push_back(BlackRect(96, 96, 96 * 4, 96 * 3));
  preview.SetObjects(&objects, 2);
  EXPECT_EQ(SurfacePixel(Surface(), 50, 40), kRgbBlack);
  EXPECT_EQ(SurfacePixel(Surface(), 6, 40), kRgbBlack);
  EXPECT_EQ(SurfacePixel(Surface(), 93, 40), kRgbBlack);
  EXPECT_EQ(SurfacePixel(Surface(), 3, 40), kRgbWhite);
  EXPECT_EQ(SurfacePixel(Surface(), 97, 40), kRgbWhite);
  EXPECT_EQ(SurfacePixel(Surface(), 50, 8), kRgbWhite);
  EXPECT_EQ(SurfacePixel(Surface(), 50, 11), kRgbBlack);
  EXPECT_EQ(SurfacePixel(Surface(), 50, 68), kRgbBlack);
  EXPECT_EQ(SurfacePixel(Surface(), 50, 72), kRgbWhite);
  double w = 0, h = 0, x = 0, y = 0;
  preview.GetObjectsSize(w, h);
  preview.GetObjectsOrigin(x, y);
  EXPECT_DOUBLE_EQ(w, 3.0);
  EXPECT_DOUBLE_EQ(h, 2.0);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, 1.0);

  // Outlined (flag bit 1 clear) the inside stays white.
  preview.SetObjects(&objects, 0);
  EXPECT_NE(SurfacePixel(Surface(), 50, 40), kRgbBlack);
}

TEST_F(ObjectPreviewControlTest, SeveralObjectsSpanTheirBoundsAndALineCountsAsAnInchTall) {
  objects.push_back(BlackRect(96, 192, 192, 288));
  objects.push_back(BlackRect(288, 96, 384, 192));
  preview.SetObjects(&objects, 2);
  double w = 0, h = 0, x = 0, y = 0;
  preview.GetObjectsSize(w, h);
  preview.GetObjectsOrigin(x, y);
  EXPECT_DOUBLE_EQ(w, 3.0);
  EXPECT_DOUBLE_EQ(h, 2.0);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, 1.0);
  for (CDW_KoltObject* object : objects) object->DeleteSelf();
  objects.clear();

  // A horizontal line of 2 inches (height 0): framed as 2 x 1 inches, drawn without dividing by 0.
  CDW_KoltObjectShape* line = kolt::test::MakeRect(96, 96, 288, 96);
  line->SetStrokeColor(0x000000);
  line->UpdateBounds();
  objects.push_back(line);
  preview.SetObjects(&objects, 0);
  preview.GetObjectsSize(w, h);
  EXPECT_DOUBLE_EQ(w, 2.0);
  EXPECT_DOUBLE_EQ(h, 0.0);
  int drawn = 0;
  for (int px = 0; px < 100; ++px)
    for (int py = 0; py < 80; ++py) {
      const std::uint32_t c = SurfacePixel(Surface(), px, py);
      drawn += c != kRgbWhite && c != kRgbGrid;
    }
  EXPECT_GT(drawn, 40);
}

TEST_F(ObjectPreviewControlTest, AResizedViewIsRedrawnAtItsNewSizeWhenItDraws) {
  objects.push_back(BlackRect(96, 96, 96 * 4, 96 * 3));
  preview.SetObjects(&objects, 2);
  SizeControl(preview.GetControl(), 200, 100);
  // The draw event finds the view larger than the surface and draws again before copying.
  auto shown = kolt::test::RenderWindow(dialog.GetWindow(), Path("preview.png"));
  ASSERT_TRUE(shown);
  EXPECT_EQ(Surface().GetWidth(), 200);
  EXPECT_EQ(Surface().GetHeight(), 100);
  EXPECT_EQ(preview.GetViewRect().right, 200);
  // 200 wide: margin 10; the 3 x 2 object is height-bound in the 80 rows: 120 x 80, from x 40.
  EXPECT_EQ(SurfacePixel(Surface(), 100, 50), kRgbBlack);
  EXPECT_EQ(SurfacePixel(Surface(), 37, 50), kRgbWhite);
  EXPECT_EQ(SurfacePixel(Surface(), 42, 50), kRgbBlack);
  EXPECT_EQ(SurfacePixel(Surface(), 158, 50), kRgbBlack);
  EXPECT_EQ(SurfacePixel(Surface(), 163, 50), kRgbWhite);
  EXPECT_EQ(kolt::test::PixelAt(*shown, 10 + 100, 20 + 50) & 0xFFFFFF, 0u);
  // Clear paints white (the grid goes too) and asks for display.
  preview.Clear();
  EXPECT_EQ(SurfacePixel(Surface(), 100, 50), kRgbWhite);
  EXPECT_EQ(SurfacePixel(Surface(), 16, 50), kRgbWhite);
}

TEST_F(ObjectPreviewControlTest, ClicksReachOnClickAndEnableOnlyStores) {
  Rect bounds;
  GetControlBounds(preview.GetControl(), &bounds);
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), bounds.left + 30, bounds.top + 12));
  ASSERT_EQ(preview.clicks.size(), 1u);
  EXPECT_EQ(preview.clicks[0].first, 30);
  EXPECT_EQ(preview.clicks[0].second, 12);
  EXPECT_TRUE(preview.Enable(false));
  EXPECT_FALSE(preview.IsEnabled());
  EXPECT_TRUE(HIViewIsEnabled(preview.GetControl(), nullptr));
  TDW_Rect client;
  ASSERT_TRUE(preview.GetClientRect(client));
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.top, 0);
  EXPECT_EQ(client.right, 100);
  EXPECT_EQ(client.bottom, 80);
}

TEST(ObjectPreviewHelpers, DrawObjectsFittedDrawsTheListCentredInTheRectangle) {
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(120, 100, CDW_DrawContext::kKindImage));
  context.FillAll(0xFFFFFF);
  std::vector<CDW_KoltObject*> list;
  InitObjectList(list);
  AppendObject(list, nullptr);
  EXPECT_TRUE(list.empty());
  // Nothing to draw: the context stays white.
  DrawObjectsFitted(list, context, TDW_Rect{10, 10, 110, 90});
  std::unique_ptr<CDW_KoltObjectShape> square(BlackRect(192, 192, 288, 288));
  AppendObject(list, square.get());
  ASSERT_EQ(list.size(), 1u);
  DrawObjectsFitted(list, context, TDW_Rect{10, 10, 110, 90});
  // The square is fitted to the 80 rows and centred across: x 20 .. 100, y 10 .. 90.
  int outside = 0;
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 100; ++y)
      if (SurfacePixel(context, x, y) != kRgbWhite && !(x >= 19 && x <= 100 && y >= 9 && y <= 90)) ++outside;
  EXPECT_EQ(outside, 0);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{21, 11}, {60, 50}, {98, 88}})
    EXPECT_EQ(SurfacePixel(context, x, y), kRgbBlack) << x << "," << y;
  EXPECT_EQ(SurfacePixel(context, 17, 50), kRgbWhite);
  EXPECT_EQ(SurfacePixel(context, 102, 50), kRgbWhite);
  EXPECT_DOUBLE_EQ(context.scale, 1.0);

  // A rectangle without room draws nothing and leaves the context usable.
  CDW_DrawContext other;
  ASSERT_TRUE(other.Create(20, 20, CDW_DrawContext::kKindImage));
  other.FillAll(0xFFFFFF);
  DrawObjectsFitted(list, other, TDW_Rect{10, 10, 10, 10});
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) ASSERT_EQ(SurfacePixel(other, x, y), kRgbWhite);
  int index = 7;
  SetNoIndex(index);
  EXPECT_EQ(index, -1);
}

TEST(ObjectPreviewHelpers, ChooseColorAnswersOpaqueColourWordsOrNothing) {
  std::uint32_t colour = 0x12345678;
  TestQueueColorPickerAnswer(false, RGBColor{0, 0, 0});
  EXPECT_FALSE(ChooseColor(255, &colour));
  EXPECT_EQ(colour, 0x12345678u);
  // Pure blue: 255 in the top byte and in the blue byte (bits 16 to 23), red and green 0.
  TestQueueColorPickerAnswer(true, RGBColor{0, 0, 65535});
  EXPECT_TRUE(ChooseColor(255, &colour));
  EXPECT_EQ(colour, 0xFFFF0000u);
  // 16-bit channels are divided by 257, rounding down.
  TestQueueColorPickerAnswer(true, RGBColor{257 * 10 + 256, 514, 0});
  EXPECT_TRUE(ChooseColor(0, &colour));
  EXPECT_EQ(colour, 0xFF00020Au);
}
