/*
 * Checks that a layout moves and stretches controls as their window grows, first through real
 * window resizes and then through offsets passed in directly. Each test builds a dialog from a
 * written interface file, binds controls by four-character code and registers them with move and
 * stretch flags for each axis. A reference size must be set before window sizes are passed on,
 * since the layout works with the difference. Offsets start from the geometry at registration
 * instead.
 */
#include <gtest/gtest.h>

#include "framework/CDW_ControlLayout.h"
#include "framework/InterfaceBundle.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/NibTestSupport.h"

using kolt::test::HostDialog;

namespace {
// Frames give left, top, width and height, while the tests compare edges: "100 10 50 24" for bBot
// becomes left 100, top 10, right 150, bottom 34. The trailing space in "bIn " belongs to its
// four-character code.
const char* kLayoutXml = R"(<window kind="document" title="Layout" width="300" height="200" resizable="true">
  <control kind="push" sig="bFix" id="350" title="Fixed" frame="10 10 80 24"/>
  <control kind="push" sig="bMov" id="350" title="Move" frame="200 160 80 24"/>
  <control kind="edittext" sig="eGro" id="350" frame="10 50 200 24"/>
  <control kind="userpane" sig="" id="351" frame="10 90 200 60">
    <control kind="push" sig="bIn " id="350" title="In" frame="10 10 80 24"/>
  </control>
  <control kind="push" sig="bBot" id="350" title="Both" frame="100 10 50 24"/>
  <control kind="push" sig="bPro" id="350" title="Half" frame="100 120 50 24"/>
</window>)";

class LayoutTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_LAYOUT", kLayoutXml);
    ASSERT_TRUE(OpenInterfaceBundle());
  }
};

TDW_Rect Bounds(CDW_Control& c) {
  TDW_Rect r;
  c.GetBoundsRect(r);
  return r;
}

// A window that follows its size with a layout, as a resizable dialog does.
class LayoutDialog : public HostDialog {
 public:
  CDW_Control fixed, moving, growing, inner, both, half;
  CDW_ControlLayout layout;
  bool OnSize(int width, int height) override {
    layout.Resize(width, height);
    return true;
  }
};

TEST_F(LayoutTest, ResizingTheWindowMovesAndStretchesAnchoredControls) {
  LayoutDialog dialog;
  ASSERT_TRUE(dialog.CreateFromNib(nullptr, "IDD_LAYOUT", nullptr, 350));
  ASSERT_TRUE(dialog.BindControl(FourCC("bFix"), dialog.fixed) && dialog.BindControl(FourCC("bMov"), dialog.moving) &&
              dialog.BindControl(FourCC("eGro"), dialog.growing) && dialog.BindControl(FourCC("bIn "), dialog.inner) &&
              dialog.BindControl(FourCC("bBot"), dialog.both));
  CDW_ControlLayout& layout = dialog.layout;
  layout.AddControl(&dialog.fixed, false, false, false, false);
  layout.AddControl(&dialog.moving, true, true, false, false);
  layout.AddControl(&dialog.growing, false, false, true, false);
  layout.AddControl(&dialog.inner, true, false, false, false);
  layout.AddControl(&dialog.both, true, false, true, false);
  // The window later grows from this size to 340 by 230, so the layout has 40 across and 30 down
  // to apply.
  layout.SetSize(300, 200);
  dialog.Show(true);
  SizeWindow(dialog.GetWindow(), 340, 230, true);
  EXPECT_EQ(Bounds(dialog.fixed), (TDW_Rect{10, 10, 90, 34}));
  EXPECT_EQ(Bounds(dialog.moving), (TDW_Rect{240, 190, 320, 214}));
  EXPECT_EQ(Bounds(dialog.growing), (TDW_Rect{10, 50, 250, 74}));
  EXPECT_EQ(Bounds(dialog.inner), (TDW_Rect{60, 100, 140, 124}));  // in a pane at (10, 90)
  EXPECT_EQ(Bounds(dialog.both), (TDW_Rect{140, 10, 230, 34}));     // left +40, right +80
  // The same size again changes nothing.
  layout.Resize(340, 230);
  EXPECT_EQ(Bounds(dialog.moving), (TDW_Rect{240, 190, 320, 214}));
  EXPECT_EQ(Bounds(dialog.both), (TDW_Rect{140, 10, 230, 34}));
}

TEST_F(LayoutTest, AbsoluteModeStartsFromTheRegisteredGeometry) {
  LayoutDialog dialog;
  ASSERT_TRUE(dialog.CreateFromNib(nullptr, "IDD_LAYOUT", nullptr, 350));
  ASSERT_TRUE(dialog.BindControl(FourCC("bBot"), dialog.both) && dialog.BindControl(FourCC("bPro"), dialog.half));
  CDW_ControlLayout layout;
  layout.AddControl(&dialog.both, true, false, true, false);
  layout.AddControlProportional(&dialog.half, true, true, false, true, 0.5, 0.5);
  EXPECT_NE(layout.AddView(HIViewGetSuperview(dialog.half.GetControl()), false, false, false, false), nullptr);
  // The arguments are growth, not a size. The right edge of bBot gains 11 from moving and 11 from
  // stretching: 150 + 22 = 172. For bPro, 0.5 x 11 is cut to 5 separately for the move and the
  // stretch, so its bottom is 144 + 5 + 5 = 154, not 155.
  layout.ResizeFromOrigin(11, 11);
  EXPECT_EQ(Bounds(dialog.both), (TDW_Rect{111, 10, 172, 34}));
  EXPECT_EQ(Bounds(dialog.half), (TDW_Rect{105, 125, 155, 154}));  // 0.5 x 11 moves by 5
  layout.ResizeFromOrigin(11, 11);  // nothing accumulates
  EXPECT_EQ(Bounds(dialog.both), (TDW_Rect{111, 10, 172, 34}));
  layout.ResizeFromOrigin(0, 0);  // back at the designed layout
  EXPECT_EQ(Bounds(dialog.both), (TDW_Rect{100, 10, 150, 34}));
  EXPECT_EQ(Bounds(dialog.half), (TDW_Rect{100, 120, 150, 144}));
  // Two controls and the view registered through AddView count alike.
  EXPECT_EQ(layout.GetCount(), 3);
  layout.Clear();
  EXPECT_EQ(layout.GetCount(), 0);
}
}  // namespace
