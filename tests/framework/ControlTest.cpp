/*
 * Checks event delegates, and the control wrapper against a window built from a nib. ControlTest
 * makes a dialog with id 7 in SetUp; its tests bind or create CDW_Control objects on that dialog
 * and compare what the wrapper reports with what the window knows of the control. Coordinates and
 * ownership matter most: which origin a rectangle counts from, and whether a control outlives its
 * wrapper.
 */
#include "framework/CDW_Control.h"

#include <gtest/gtest.h>

#include "framework/CDW_Dialog.h"
#include "framework/TDW_Event.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "tests/framework/NibTestSupport.h"

namespace {
struct Counter {
  int calls = 0;
  int sum = 0;
  TDW_Event<int>* event = nullptr;
  void OnValue(int v) {
    ++calls;
    sum += v;
    if (event) event->Fire(v + 100);  // dropped: the event is firing
  }
};
int gPlain = 0;
void Plain(int v) { gPlain += v; }

// Counter a fires 105 from inside Fire(5). Were that let through, a.sum would pass 5 and the
// handler would call itself again without end.
TEST(EventDelegate, FiresEveryHandlerOnceAndDropsReentry) {
  TDW_Event<int> event;
  event.Fire(1);  // no handler: nothing
  Counter a, b;
  a.event = &event;
  event.Add(&a, &Counter::OnValue);
  event.Add(&b, &Counter::OnValue);
  event.Add(&Plain);
  gPlain = 0;
  event.Fire(5);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);
  EXPECT_EQ(a.sum, 5);
  EXPECT_EQ(gPlain, 5);
  event.Enable(false);
  event.Fire(5);
  EXPECT_EQ(a.calls, 1);
}

class ControlTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    // The checkbox sits in the group box, so its frame counts from there: 100 + 10 and 100 + 30
    // put it at 110, 130 in the window. All three controls share id 7, the id the dialog is
    // created with, and are told apart by sig.
    WriteNib("English", "IDD_C", R"(<window name="IDD_C" kind="modal" title="C" width="300" height="200" x="100" y="50">
      <control kind="push" sig="bOne" id="7" title="One" frame="10 20 80 24"/>
      <control kind="groupbox" sig="gBox" id="7" title="Group" frame="100 100 180 90">
        <control kind="checkbox" sig="cIn " id="7" title="Inside" frame="10 30 120 20"/>
      </control>
    </window>)");
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(dialog.CreateFromNib(nullptr, "IDD_C", nullptr, 7));
  }
  CDW_Dialog dialog;
};

TEST_F(ControlTest, GeometryKeepsTheOtherEdge) {
  CDW_Control one, inside;
  ASSERT_TRUE(dialog.BindControl(FourCC("bOne"), one));
  ASSERT_TRUE(dialog.BindControl(FourCC("cIn "), inside));
  TDW_Rect r;
  one.GetBoundsRect(r);
  // A nib frame is x, y, width, height, while the rectangle holds edges: 10 + 80 = 90 and 20 + 24
  // = 44.
  EXPECT_EQ(r, (TDW_Rect{10, 20, 90, 44}));
  one.SetX(30);
  EXPECT_EQ(one.GetY(), 20);
  one.SetY(40);
  EXPECT_EQ(one.GetX(), 30);
  one.SetWidth(100);
  EXPECT_EQ(one.GetHeight(), 24);
  one.SetHeight(30);
  EXPECT_EQ(one.GetWidth(), 100);
  // Bounds are in window coordinates, frames in the parent's.
  inside.GetBoundsRect(r);
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 130);
  inside.GetFrame(r);
  EXPECT_EQ(r, (TDW_Rect{10, 30, 130, 50}));
  TDW_Rect content;
  ASSERT_TRUE(dialog.GetContentBounds(content));
  one.Move(10, 20);
  one.GetScreenRect(r);
  EXPECT_EQ(r.left, content.left + 10);
  EXPECT_EQ(r.top, content.top + 20);
  EXPECT_TRUE(one.Enable(false));
  EXPECT_FALSE(one.IsEnabled());
  EXPECT_FALSE(TestHitControl(one.GetControl()));
  one.Show(false);
  EXPECT_FALSE(one.IsVisible());
}

TEST_F(ControlTest, BoundControlsStayCreatedOnesAreDisposedOnce) {
  WindowRef window = dialog.GetWindow();
  {
    CDW_Control bound;
    ASSERT_TRUE(dialog.BindControl(FourCC("bOne"), bound));
    EXPECT_FALSE(bound.CreateWithText(&dialog, FourCC("xNew"), TDW_Rect{0, 0, 10, 10}, "x"));
  }
  // The wrapper is gone by now; the control it was bound to must still be in the window.
  const ControlID id{FourCC("bOne"), 7};
  ControlRef still = nullptr;
  EXPECT_EQ(GetControlByID(window, &id, &still), noErr);

  CDW_Control created;
  ControlRef view = nullptr;
  // Rect is top, left, bottom, right: a button 80 wide and 20 high.
  const Rect r{5, 5, 25, 85};
  ASSERT_EQ(CreatePushButtonControl(window, &r, nullptr, &view), noErr);
  ASSERT_TRUE(created.Attach(view));
  ASSERT_TRUE(created.AttachToDialog(&dialog, FourCC("bNew")));
  EXPECT_TRUE(created.IsOwning());
  // AttachToDialog is given only the code; the 7 comes from the dialog.
  const ControlID newId{FourCC("bNew"), 7};
  ControlRef found = nullptr;
  EXPECT_EQ(GetControlByID(window, &newId, &found), noErr);
  EXPECT_EQ(GetControlReference(found), &created);
  EXPECT_TRUE(created.DestroyControl());
  EXPECT_EQ(GetControlByID(window, &newId, &found), errUnknownControl);
  EXPECT_TRUE(created.DestroyControl());  // a second call does nothing
  EXPECT_FALSE(created.IsOwning());
}
}  // namespace
