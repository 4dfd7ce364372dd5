// The Position and size section and its reference point control, driven as a user drives them:
// text typed into the boxes and finished with Tab or Return, clicks on the buttons, the check
// boxes and the nine points. Selections of one object, several, a rotated one, a group and none.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/TDW_AppSettings.h"
#include "properties/CDW_KoltControlPropertiesPosition.h"
#include "properties/CDW_KoltPropertiesSectionUI4PosSize.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/properties/PropertiesTestSupport.h"
#include "windowing/ControlTestHooks.h"

namespace {

using Entry = CDW_KoltPropSideBarUI_Entry;
using PosSize = CDW_KoltPropertiesSectionUI4PosSize;
using RefPoint = CDW_KoltControlPropertiesPosition;
using kolt::test::FocusAndSelectAll;
using kolt::test::PressReturn;
using kolt::test::PressTab;
using kolt::test::TypeText;

// Document units per inch. Rectangles are written in inches in these tests and multiplied by this
// when a shape is built.
constexpr double kPerInch = 96.0;

// Packs four characters into a control or command code, the first in the highest byte. The text
// must have at least four characters, as the loop does not check for its end.
OSType Code(const char* text) {
  OSType code = 0;
  for (int i = 0; i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(text[i]);
  return code;
}
// Tolerance for single values in inches that went through a unit conversion; boxes are compared
// with the wider 1e-4 below.
constexpr double kNear = 1e-6;

// A rectangle in inches given by its edges, not by its size; top is smaller than bottom, as y
// grows downwards.
struct Box {
  double left, top, right, bottom;
};

std::string Describe(const Box& b) {
  return std::string("(").append(std::to_string(b.left)) + ", " + std::to_string(b.top) + ") - (" +
         std::to_string(b.right) + ", " + std::to_string(b.bottom) + ")";
}

// A macro rather than a function, so that a failure names the line of the test. Each argument is
// evaluated once. An expected value written with braces needs parentheses around it, as in (Box{1,
// 1, 3, 2}), or the preprocessor would split it at its commas.
#define EXPECT_BOX_NEAR(actual, expected)                                                            \
  do {                                                                                               \
    const Box a_ = (actual), e_ = (expected);                                                        \
    EXPECT_TRUE(std::fabs(a_.left - e_.left) < 1e-4 && std::fabs(a_.top - e_.top) < 1e-4 &&          \
                std::fabs(a_.right - e_.right) < 1e-4 && std::fabs(a_.bottom - e_.bottom) < 1e-4)    \
        << "actual " << Describe(a_) << ", expected " << Describe(e_);                               \
  } while (0)

// The main window stand-in with the align reference and the flip commands the section asks for.
class PosSizeWindow : public kolt::test::TestMainWindow {
 public:
  // Each flip adds one letter, so the string shows both which flips ran and in what order.
  void FlipSelectionHorizontal() override { flips.push_back('h'); }
  void FlipSelectionVertical() override { flips.push_back('v'); }
  bool IsAlignToPage() override { return alignToPage; }
  void AlignToPage() override { alignToPage = true; }
  void AlignToSelection() override { alignToPage = false; }
  void UpdateAlignMenu() override { ++alignMenuUpdates; }

  bool alignToPage = false;
  int alignMenuUpdates = 0;
  std::string flips;
};

class PosSizeSectionTest : public kolt::test::SideBarTest {
 protected:
  void SetUp() override {
    SideBarTest::SetUp();
    // The settings and the reference point are shared by the whole process and would outlive a
    // test. The increment is saved here and put back in TearDown, and the point is set to the top
    // left at both ends.
    savedNudge_ = GetAppSettings().nudgeIncrement;
    GetAppSettings().nudgeIncrement = 0.01;
    // Set before the window opens, so that the section starts out with the corner the tests
    // expect.
    RefPoint::SetReferencePoint(RefPoint::kTopLeft);
    ASSERT_TRUE(window.Open(700));
    window.AddDocument();
    window.strip->SelectEntryById(Entry::kPosSize);
    ASSERT_NE(Section(), nullptr);
  }
  void TearDown() override {
    GetAppSettings().nudgeIncrement = savedNudge_;
    RefPoint::SetReferencePoint(RefPoint::kTopLeft);
    SideBarTest::TearDown();
  }

  PosSize* Section() { return window.panel->GetPosSizeSection(); }
  TDW_KoltPage* Page() { return window.GetCurrentPage(); }
  TDW_ObjectSelection& Selection() { return Page()->GetSelection(); }
  WindowRef Host() { return window.host.GetWindow(); }

  // A rectangle in inches, added and selected; the panel then shows the selection.
  CDW_KoltObject* AddRect(const Box& b, bool select = true) {
    auto* shape = new CDW_KoltObjectShape;
    // From inches to document units: {1, 1, 3, 2} becomes 96, 96, 288, 192.
    const double rect[4] = {b.left * kPerInch, b.top * kPerInch, b.right * kPerInch, b.bottom * kPerInch};
    shape->GetPathList()->AddRect(rect);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the shape.
    EXPECT_TRUE(Page()->AddObject(shape, 0, nullptr));
    // Adds to what is selected already. A test that wants the new rectangle alone clears the
    // selection first.
    if (select) Selection().Add(shape, false, false);
    window.panel->UpdateFromSelection();
    return shape;
  }
  Box Bounds() {
    double r[4] = {0, 0, 0, 0};
    // Unit 0 is inches whatever the document shows, so the expected boxes stay the same when a
    // test changes the units.
    Selection().GetBoundsInUnits(r, 0);
    return {r[0], r[1], r[2], r[3]};
  }
  static Box BoundsOf(CDW_KoltObject* object) {
    double x = 0, y = 0, w = 0, h = 0;
    // Position and size are turned into edges here, so that a single object can be compared just
    // like the whole selection.
    object->GetPosition(x, y);
    object->GetSize(w, h);
    return {x, y, x + w, y + h};
  }
  // Replaces the box's text by typing and finishes the edit with Tab (or Return).
  void TypeInto(CDW_ControlEditBox& box, const std::string& text, bool withReturn = false) {
    FocusAndSelectAll(Host(), box.GetControl());
    // Backspace removes the selected text first. Without it, typing an empty string would leave
    // the old value in the box and the empty case would not be tested.
    TestSendKey(Host(), u'\b', 51);
    // Each char is widened to one UTF-16 unit, which is right only for plain ASCII text.
    TypeText(Host(), std::u16string(text.begin(), text.end()));
    if (withReturn)
      PressReturn(Host());
    else
      PressTab(Host());
  }
  static std::string Text(CDW_ControlEditBox& box) { return box.GetWholeText(); }
  bool Click(const char* code) { return TestHitControlByID(Host(), Code(code)); }
  // A click on the ninth of the reference point control that holds point.
  void ClickPoint(int point, int button = 1) {
    // The points are numbered row by row from 0 at the top left to 8 at the bottom right. Point 5
    // gives 5 % 3 - 1 = 1 and 5 / 3 - 1 = 0, so the click lands one third right of the centre at
    // the same height.
    const Point centre = TestViewCentre(Section()->ReferencePointControl().GetControl());
    const int third = Section()->ReferencePointControl().GetWidth() / 3;
    TestSendMouseClick(Host(), centre.h + (point % 3 - 1) * third, centre.v + (point / 3 - 1) * third, button);
  }

  PosSizeWindow window;

 private:
  double savedNudge_ = 0.01;
};

// ---- showing selections ----

TEST_F(PosSizeSectionTest, ShowsTheSelectionsBoundsAndEnablesByWhatIsSelected) {
  // One row per kind of selection, with the texts the four boxes must show. Without rectangles the
  // boxes are empty and the controls are off.
  struct Case {
    const char* name;
    std::vector<Box> rects;
    enum { kPlain, kRotated, kGrouped } shape;
    const char *x, *y, *w, *h;
  };
  const Case cases[] = {
      {"one object", {{1, 1, 3, 2}}, Case::kPlain, "1.000 in", "1.000 in", "2.000 in", "1.000 in"},
      {"several objects", {{1, 1, 3, 2}, {4, 0.5, 5, 4}}, Case::kPlain, "1.000 in", "0.500 in", "4.000 in",
       "3.500 in"},
      {"a quarter turn", {{1, 1, 3, 2}}, Case::kRotated, "1.500 in", "0.500 in", "1.000 in", "2.000 in"},
      {"a group", {{1, 1, 2, 2}, {3, 2, 4, 5}}, Case::kGrouped, "1.000 in", "1.000 in", "3.000 in", "4.000 in"},
      {"nothing", {}, Case::kPlain, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Selection().Clear();
    for (const Box& b : c.rects) AddRect(b);
    if (c.shape == Case::kRotated) {
      double x = 0, y = 0;
      Selection().GetCenter(x, y);
      // The turn goes about the selection's own centre, (2, 1.5). The 2 by 1 rectangle becomes 1
      // by 2 around it, which puts its corner at (1.5, 0.5).
      Selection().SetReferencePoint(x, y);
      Selection().Rotate(90);
    } else if (c.shape == Case::kGrouped) {
      ASSERT_TRUE(Page()->GroupSelection());
      ASSERT_EQ(Selection().Count(), 1);
    }
    // Rotating and grouping were done on the selection and the page directly, so the panel has to
    // be told before its boxes are read.
    window.panel->UpdateFromSelection();
    PosSize& s = *Section();
    EXPECT_EQ(Text(s.XBox()), c.x);
    EXPECT_EQ(Text(s.YBox()), c.y);
    EXPECT_EQ(Text(s.WidthBox()), c.w);
    EXPECT_EQ(Text(s.HeightBox()), c.h);
    const bool some = !c.rects.empty();
    for (CDW_Control* control : std::initializer_list<CDW_Control*>{&s.XBox(), &s.YBox(), &s.WidthBox(),
                                                                     &s.HeightBox(), &s.KeepRatioBox(),
                                                                     &s.AlignToPageBox()})
      EXPECT_EQ(control->IsEnabled(), some);
    for (const char* code : {"bNdl", "bNdr", "bNdu", "bNdd", "sHLf", "sHCn", "sHRt", "sVTp", "sVCn", "sVBt", "bRcw",
                             "bRcc", "bFlh", "bFlv"}) {
      const ControlID id{Code(code), 5000};
      ControlRef button = nullptr;
      GetControlByID(Host(), &id, &button);
      // ASSERT, because the button is handed to IsControlEnabled on the next line.
      ASSERT_NE(button, nullptr) << code;
      EXPECT_EQ(IsControlEnabled(button), some) << code;
    }
    // The reference point stays usable.
    EXPECT_TRUE(s.ReferencePointControl().IsClickable());
    EXPECT_TRUE(s.ReferencePointControl().IsEnabled());
  }
}

TEST_F(PosSizeSectionTest, EmptySelectionIgnoresEveryButton) {
  window.panel->UpdateFromSelection();
  for (const char* op : {"bNdl", "sHLf", "bRcw"}) {
    // Once through the command codes and then through the methods themselves, so both ways in are
    // tried with nothing selected.
    Section()->OnCommand(Code(op), nullptr);
  }
  Section()->NudgeDown();
  Section()->RotateCounterClockwise();
  Section()->AlignBottom();
  Section()->CommitX();
  Section()->CommitWidth();
  EXPECT_EQ(window.commits, 0);
  EXPECT_TRUE(window.labels.empty());
  // Committing the empty boxes must not fill them with a value either.
  EXPECT_EQ(Text(Section()->XBox()), "");
}

TEST_F(PosSizeSectionTest, KeepProportionsShowsTheFirstObjectsFlagAndSetsEveryObject) {
  CDW_KoltObject* first = AddRect({1, 1, 2, 2});
  CDW_KoltObject* second = AddRect({3, 1, 4, 2});
  first->SetKeepAspectRatio(true);
  second->SetKeepAspectRatio(false);
  window.panel->UpdateFromSelection();
  // The two objects disagree and the box is checked, so it shows the first object's flag. One
  // click then turns the flag off for both.
  EXPECT_TRUE(Section()->KeepRatioBox().IsChecked());
  ASSERT_TRUE(Click("cRat"));  // off
  EXPECT_FALSE(first->GetKeepAspectRatio());
  EXPECT_FALSE(second->GetKeepAspectRatio());
  // The flag changes nothing that is drawn and is no undo step, so neither count moves.
  EXPECT_EQ(window.commits, 0);
  EXPECT_EQ(window.canvasRefreshes, 0);
}

// ---- typed positions and the reference point ----

TEST_F(PosSizeSectionTest, PositionFollowsTheReferencePoint) {
  // Selection (1, 1) - (3, 2); typing 5 / 4 puts the point there.
  struct Case {
    int point;
    const char *x, *y;
    double left, top;
  };
  const Case cases[] = {{0, "1.000 in", "1.000 in", 5, 4},   {1, "2.000 in", "1.000 in", 4, 4},
                        {2, "3.000 in", "1.000 in", 3, 4},   {3, "1.000 in", "1.500 in", 5, 3.5},
                        {4, "2.000 in", "1.500 in", 4, 3.5}, {5, "3.000 in", "1.500 in", 3, 3.5},
                        {6, "1.000 in", "2.000 in", 5, 3},   {7, "2.000 in", "2.000 in", 4, 3},
                        {8, "3.000 in", "2.000 in", 3, 3}};
  CDW_KoltObject* rect = AddRect({1, 1, 3, 2});
  for (const Case& c : cases) {
    SCOPED_TRACE("point " + std::to_string(c.point));
    // Moved back directly, without an undo step, so that every case starts from the same place
    // whatever the one before typed.
    Selection().MoveTo(1, 1);
    window.panel->UpdateFromSelection();
    ClickPoint(c.point);
    EXPECT_EQ(RefPoint::GetReferencePoint(), c.point);
    EXPECT_EQ(Text(Section()->XBox()), c.x);
    EXPECT_EQ(Text(Section()->YBox()), c.y);
    const int commits = window.commits;
    TypeInto(Section()->XBox(), "5");
    TypeInto(Section()->YBox(), "4", true);
    EXPECT_BOX_NEAR(BoundsOf(rect), (Box{c.left, c.top, c.left + 2, c.top + 1}));
    // One step per box: the first edit is finished with Tab and the second with Return, and both
    // commit.
    EXPECT_EQ(window.commits, commits + 2);
    // The point itself now lies where it was typed, so the boxes repeat the typed numbers for all
    // nine points.
    EXPECT_EQ(Text(Section()->XBox()), "5.000 in");
    EXPECT_EQ(Text(Section()->YBox()), "4.000 in");
  }
  EXPECT_EQ(window.labels.back(), PosSize::kMoveText);
}

TEST_F(PosSizeSectionTest, ReferencePointControlPicksByNinthsAndCanBeSwitchedOff) {
  struct Case {
    int x, y, point;
  };
  // A 48-pixel control: thirds of 16; on or past the far border counts as the last one.
  const Case cases[] = {{0, 0, 0},   {15, 15, 0},  {16, 0, 1},  {31, 47, 7}, {32, 16, 5},
                        {47, 47, 8}, {48, 48, 8},  {200, 0, 2}, {0, 48, 6}, {24, 24, 4}};
  // (31, 47) is column 31 / 16 = 1 and row 47 / 16 = 2, which is point 2 * 3 + 1 = 7. At x = 200
  // the column is held at 2.
  for (const Case& c : cases) EXPECT_EQ(RefPoint::PointAt(c.x, c.y, 48, 48), c.point) << c.x << "," << c.y;

  AddRect({1, 1, 3, 2});
  RefPoint& control = Section()->ReferencePointControl();
  ClickPoint(8);
  EXPECT_EQ(RefPoint::GetReferencePoint(), 8);
  // Point 8 was picked just before, so any other result would mean that this button had picked
  // too.
  ClickPoint(4, 2);  // not the primary button
  EXPECT_EQ(RefPoint::GetReferencePoint(), 8);
  control.Enable(false);
  ClickPoint(0);
  EXPECT_EQ(RefPoint::GetReferencePoint(), 8);
  // The box still measures from the right edge at 3 inches, since the click on the disabled
  // control changed nothing.
  EXPECT_EQ(Text(Section()->XBox()), "3.000 in");
  control.Enable(true);
  ClickPoint(0);
  EXPECT_EQ(RefPoint::GetReferencePoint(), 0);
  EXPECT_EQ(Text(Section()->XBox()), "1.000 in");
  // Choosing a point only changes how the position is shown, so no step is recorded.
  EXPECT_EQ(window.commits, 0);
}

TEST_F(PosSizeSectionTest, ReferencePointControlDrawsDotsAndTheMark) {
  constexpr int kSide = 48;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
  auto pixel = [&](int x, int y) {
    // Pending drawing is flushed before the bytes are read. The row is found with the stride,
    // which may be larger than the width times four.
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  };
  struct Case {
    int point;
    int markX, markY;  // a pixel on the red mark
  };
  // Corner marks run from the corner point (2, 2) along the edges; mid-edge and centre marks cross
  // the middle (24).
  const Case cases[] = {{0, 8, 2}, {2, 40, 2}, {4, 24, 18}, {7, 18, 45}, {3, 2, 30}};
  RefPoint& control = Section()->ReferencePointControl();
  for (const Case& c : cases) {
    SCOPED_TRACE("point " + std::to_string(c.point));
    RefPoint::SetReferencePoint(c.point);
    // A new context for each case but the same surface, so Draw has to paint over the mark of the
    // case before.
    cairo_t* context = cairo_create(surface);
    control.Draw(context, kSide, kSide);
    cairo_destroy(context);
    EXPECT_EQ(pixel(c.markX, c.markY), 0xFF0000u);
    EXPECT_EQ(pixel(kSide - 5, kSide / 2 - 1), c.point == 5 ? 0xFF0000u : 0x000000u);  // right middle dot
    EXPECT_EQ(pixel(20, 34), 0xFFFFFFu);                                            // white between
    EXPECT_NE(pixel(0, 0), 0xFFFFFFu);                                              // grey frame
  }
  cairo_surface_destroy(surface);
}

// ---- typed sizes and units ----

TEST_F(PosSizeSectionTest, SizesKeepTheCornerAndFollowKeepProportions) {
  // The field width tells which box is typed into. With proportions kept, width 4 doubles the 2 by
  // 1 rectangle to 4 by 2, and height 2 gives the same result. The upper left corner stays at (1,
  // 1) because that is the reference point. A typed 25.4 mm is one inch, although the document
  // uses inches.
  struct Case {
    const char* name;
    bool keep;
    bool width;
    const char* typed;
    Box expected;
  };
  const Case cases[] = {
      {"width, proportional", true, true, "4", {1, 1, 5, 3}},
      {"width alone", false, true, "4", {1, 1, 5, 2}},
      {"height, proportional", true, false, "2", {1, 1, 5, 3}},
      {"height alone", false, false, "3", {1, 1, 3, 4}},
      {"zero raises to the least size", false, true, "0", {1, 1, 1.05, 2}},
      {"another unit typed", false, true, "25.4 mm", {1, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier rectangles stay on the page, but Bounds looks at the selection, which holds only the
    // new one.
    Selection().Clear();
    AddRect({1, 1, 3, 2});
    // Has to come after AddRect, whose refresh sets the box from the object's own flag.
    Section()->KeepRatioBox().SetChecked(c.keep, false);
    const int commits = window.commits, layers = window.layerRefreshes;
    TypeInto(c.width ? Section()->WidthBox() : Section()->HeightBox(), c.typed);
    EXPECT_BOX_NEAR(Bounds(), c.expected);
    // Even a proportional change that alters both width and height is a single step.
    EXPECT_EQ(window.commits, commits + 1);
    EXPECT_EQ(window.labels.back(), PosSize::kResizeText);
    EXPECT_GT(window.layerRefreshes, layers);
  }
}

TEST_F(PosSizeSectionTest, UnitsScaleWhatIsShownAndWhatIsTyped) {
  // Units 0, 1 and 2 are inches, millimetres and centimetres. The typed number is read in that
  // unit while the expected width is in inches: 76.2 / 25.4 = 3. A zero in millimetres is raised
  // to the same 0.05 inch as in the test above.
  struct Case {
    std::int32_t unit;
    const char *x, *w;
    const char* typedWidth;
    double width;
  };
  const Case cases[] = {{0, "1.000 in", "2.000 in", "3", 3},
                        {1, "25.400 mm", "50.800 mm", "76.2", 3},
                        {2, "2.540 cm", "5.080 cm", "7.62", 3},
                        {1, "25.400 mm", "50.800 mm", "0", 0.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Selection().Clear();
    AddRect({1, 1, 3, 2});
    window.document->units = c.unit;
    // The boxes take the new unit first and are then filled from the selection, so that number and
    // suffix agree.
    window.panel->UpdateUnits();
    window.panel->UpdateFromSelection();
    EXPECT_EQ(Text(Section()->XBox()), c.x);
    EXPECT_EQ(Text(Section()->WidthBox()), c.w);
    TypeInto(Section()->WidthBox(), c.typedWidth);
    EXPECT_NEAR(Bounds().right - Bounds().left, c.width, kNear);
    // The left edge must not move when only the width is typed.
    EXPECT_NEAR(Bounds().left, 1, kNear);
  }
}

TEST_F(PosSizeSectionTest, HostileOrEmptyTextChangesNothingAndShowsTheValueAgain) {
  // Text that is empty or no number, values that are not finite, and finite ones that are too
  // large in either direction.
  const char* const typed[] = {"", "abc", "nan", "NaN", "inf", "-inf", "1e300", "-1e300", "100000", "-5e6 mm"};
  AddRect({1, 1, 3, 2});
  PosSize& s = *Section();
  for (CDW_ControlEditBoxMeasure* box : {&s.XBox(), &s.YBox(), &s.WidthBox(), &s.HeightBox()}) {
    // Each box is compared with its own text from before, and what it shows again after the edit
    // must match exactly.
    const std::string before = Text(*box);
    for (const char* text : typed) {
      SCOPED_TRACE(std::string(text) + " into " + before);
      TypeInto(*box, text);
      EXPECT_EQ(Text(*box), before);
      EXPECT_BOX_NEAR(Bounds(), (Box{1, 1, 3, 2}));
    }
  }
  // Not one of the forty edits may redraw the canvas; a value that is refused has no effect
  // outside its box.
  EXPECT_EQ(window.canvasRefreshes, 0);
}

TEST_F(PosSizeSectionTest, LeavingABoxUntouchedOrTypingTheSameValueLeavesNoStep) {
  // The boxes show three decimals, so 1.0001 reads as 1.000. Writing the shown text back on
  // leaving would move the rectangle to 1 without the user having typed anything.
  AddRect({1.0001, 1.00004, 3.33333, 2});  // shown rounded
  PosSize& s = *Section();
  for (CDW_ControlEditBoxMeasure* box : {&s.XBox(), &s.YBox(), &s.WidthBox(), &s.HeightBox()}) {
    FocusAndSelectAll(Host(), box->GetControl());
    PressTab(Host());
  }
  EXPECT_EQ(window.commits, 0);
  EXPECT_TRUE(window.labels.empty());
  EXPECT_BOX_NEAR(Bounds(), (Box{1.0001, 1.00004, 3.33333, 2}));
  // The true height is 2 - 1.00004 = 0.99996 although the box shows 1.000. Typing it differs from
  // the shown text but not from the object, so no step may follow.
  TypeInto(s.HeightBox(), "0.99996");
  EXPECT_EQ(window.commits, 0);
  EXPECT_EQ(Text(s.HeightBox()), "1.000 in");
}

TEST_F(PosSizeSectionTest, LittleArrowsCommitEachStep) {
  AddRect({1, 1, 3, 2});
  CDW_ControlLittleArrows* arrows = Section()->XBox().GetArrows();
  // ASSERT, since the next line uses the arrows to find the point to click.
  ASSERT_NE(arrows, nullptr);
  const Point up = TestArrowPoint(arrows->GetControl(), true);
  TestSendMouseClick(Host(), up.h, up.v);
  TestSendMouseClick(Host(), up.h, up.v);
  // Two clicks take the left edge from 1 to 1.5, a quarter inch each, and each click commits on
  // its own.
  EXPECT_NEAR(Bounds().left, 1.5, kNear);
  EXPECT_EQ(window.commits, 2);
  EXPECT_EQ(Text(Section()->XBox()), "1.500 in");
}

TEST_F(PosSizeSectionTest, ResizeIsOneUndoStepThatUndoes) {
  AddRect({1, 1, 3, 2});
  Section()->KeepRatioBox().SetChecked(true, false);
  TypeInto(Section()->WidthBox(), "4");
  // The width went from 2 to 4 and the height followed from 1 to 2. The single undo below has to
  // bring both back.
  EXPECT_BOX_NEAR(Bounds(), (Box{1, 1, 5, 3}));
  ASSERT_EQ(window.commits, 1);
  ASSERT_TRUE(window.document->GetUndoManager()->Undo());
  EXPECT_BOX_NEAR(Bounds(), (Box{1, 1, 3, 2}));
}

// ---- buttons ----

TEST_F(PosSizeSectionTest, NudgesMoveByTheIncrementOneStepEach) {
  // Each nudge changes one axis and leaves the other at 0. Up is negative, because y grows
  // downwards.
  struct Case {
    const char* button;
    double dx, dy;
  };
  const Case cases[] = {{"bNdl", -0.01, 0}, {"bNdr", 0.01, 0}, {"bNdu", 0, -0.01}, {"bNdd", 0, 0.01}};
  AddRect({1, 1, 3, 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Puts the rectangle back without a step, so the four clicks of each case start at (1, 1)
    // again.
    Selection().MoveTo(1, 1);
    window.panel->UpdateFromSelection();
    const int commits = window.commits;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Click(c.button));
    // Four clicks of 0.01 each: to the left the edges go from 1 and 3 to 0.96 and 2.96.
    EXPECT_BOX_NEAR(Bounds(), (Box{1 + 4 * c.dx, 1 + 4 * c.dy, 3 + 4 * c.dx, 2 + 4 * c.dy}));
    EXPECT_EQ(window.commits, commits + 4);
    EXPECT_EQ(window.labels.back(), PosSize::kMoveText);
    // One of the two offsets is 0, so their sum is the one that applies, and the result is 0.96 or
    // 1.04.
    const double moved = 1 + 4 * (c.dx + c.dy);
    EXPECT_EQ(Text(c.dx != 0 ? Section()->XBox() : Section()->YBox()), moved < 1 ? "0.960 in" : "1.040 in");
  }
}

TEST_F(PosSizeSectionTest, AlignToTheSelectionOrToThePage) {
  CDW_KoltObject* a = AddRect({1, 1, 2, 2});
  CDW_KoltObject* b = AddRect({3, 3, 5, 4});
  ASSERT_TRUE(Click("sHLf"));
  // The selection's left edge is 1, so b moves two inches to the left and keeps its size and
  // height on the page. Rectangle a is there already and stays.
  EXPECT_BOX_NEAR(BoundsOf(b), (Box{1, 3, 3, 4}));
  EXPECT_BOX_NEAR(BoundsOf(a), (Box{1, 1, 2, 2}));
  ASSERT_TRUE(Click("sVBt"));
  // The lowest edge is b's at 4, so a moves down by two while its left edge stays at 1.
  EXPECT_BOX_NEAR(BoundsOf(a), (Box{1, 3, 2, 4}));
  const int commits = window.commits;
  ASSERT_TRUE(Click("sHLf"));  // already aligned
  // When no object has to move, the click leaves no step behind.
  EXPECT_EQ(window.commits, commits);

  ASSERT_TRUE(Click("cAlp"));
  // The check box changes the window's setting, which is what the align buttons then go by; the
  // section also has the align menu updated.
  EXPECT_TRUE(window.alignToPage);
  EXPECT_GE(window.alignMenuUpdates, 1);
  TDW_KoltDocument& document = *window.document;
  ASSERT_TRUE(Click("sHLf"));
  ASSERT_TRUE(Click("sVTp"));
  // Vertical mats swap the axes of the page area.
  const double left = document.orientation == 1 ? document.GetCutAreaTop() : document.GetCutAreaLeft();
  const double top = document.orientation == 1 ? document.GetCutAreaLeft() : document.GetCutAreaTop();
  // Both objects now meet the page area's edge, not the left edge of the selection as before.
  EXPECT_NEAR(BoundsOf(a).left, left, kNear);
  EXPECT_NEAR(BoundsOf(b).left, left, kNear);
  EXPECT_NEAR(BoundsOf(a).top, top, kNear);
  EXPECT_NEAR(BoundsOf(b).top, top, kNear);
  ASSERT_TRUE(Click("cAlp"));
  EXPECT_FALSE(window.alignToPage);
  // The main window's setting changed elsewhere shows on the next refresh.
  window.alignToPage = true;
  // The box was off after the click above. The setting was changed without the section, so only
  // this refresh can have checked it.
  window.panel->UpdateFromSelection();
  EXPECT_TRUE(Section()->AlignToPageBox().IsChecked());
}

TEST_F(PosSizeSectionTest, RotateTurnsAboutTheCentreByEighthTurns) {
  AddRect({1, 1, 3, 2});
  ASSERT_TRUE(Click("bRcw"));
  // Two clicks of 45 degrees make a quarter turn about (2, 1.5), so the 2 by 1 rectangle stands
  // upright from (1.5, 0.5) to (2.5, 2.5).
  ASSERT_TRUE(Click("bRcw"));
  EXPECT_BOX_NEAR(Bounds(), (Box{1.5, 0.5, 2.5, 2.5}));
  EXPECT_EQ(window.commits, 2);
  EXPECT_EQ(window.labels.back(), PosSize::kRotateText);
  // The boxes show the bounds as turned, so width and height have changed places.
  EXPECT_EQ(Text(Section()->WidthBox()), "1.000 in");
  EXPECT_EQ(Text(Section()->HeightBox()), "2.000 in");
  ASSERT_TRUE(Click("bRcc"));
  ASSERT_TRUE(Click("bRcc"));
  // Two clicks back give the first bounds again within the tolerance, so the centre did not wander
  // over the four turns.
  EXPECT_BOX_NEAR(Bounds(), (Box{1, 1, 3, 2}));
}

TEST_F(PosSizeSectionTest, MirrorButtonsRunTheMainWindowsFlips) {
  AddRect({1, 1, 3, 2});
  ASSERT_TRUE(Click("bFlh"));
  ASSERT_TRUE(Click("bFlv"));
  // The section does no flipping itself; the letters show that each button reached the right
  // command of the window.
  EXPECT_EQ(window.flips, "hv");
}

TEST_F(PosSizeSectionTest, EveryButtonShowsItsIcon) {
  for (const char* code : {"bNdl", "bNdr", "bNdu", "bNdd", "sHLf", "sHCn", "sHRt", "sVTp", "sVCn", "sVBt", "bRcw",
                           "bRcc", "bFlh", "bFlv"}) {
    const ControlID id{Code(code), 5000};
    ControlRef button = nullptr;
    GetControlByID(Host(), &id, &button);
    ASSERT_NE(button, nullptr) << code;
    // The top byte of a pixel is its opacity. One pixel in the 16 by 16 content that is not fully
    // transparent is enough, and both loops end as soon as it is found.
    bool drawn = false;
    for (int y = 0; y < 16 && !drawn; ++y)
      for (int x = 0; x < 16 && !drawn; ++x) drawn = (TestButtonContentPixel(button, x, y) >> 24) != 0;
    EXPECT_TRUE(drawn) << code;
  }
}

TEST_F(PosSizeSectionTest, AnUnknownUnitShowsInchesAndKeepsTheFactor) {
  AddRect({1, 1, 3, 2});
  window.document->units = 2;
  // This refresh alone takes over the centimetre factor, so there is a known value for the unknown
  // unit to leave in place.
  window.panel->UpdateFromSelection();
  window.document->units = 7;
  window.panel->UpdateUnits();
  // Unit 7 has no factor, so 2.54 stays in force while the boxes fall back to inches for their
  // suffix.
  EXPECT_DOUBLE_EQ(Section()->GetUnitFactor(), 2.54);
  EXPECT_EQ(Section()->WidthBox().GetUnit(), CDW_ControlEditBoxMeasure::kUnitInch);
  EXPECT_EQ(Section()->GetPaneHeight(), PosSize::kPaneHeight);
  EXPECT_TRUE(Section()->OnDocumentChanged());
}

TEST_F(PosSizeSectionTest, RefreshGeometryFollowsACanvasDrag) {
  AddRect({1, 1, 3, 2});
  // The selection is moved directly, as a drag on the canvas would do, and the boxes still hold
  // the old position until the refresh.
  Selection().MoveTo(2, 3);
  window.document->units = 1;
  Section()->RefreshGeometry();
  // The refresh reads the factor from the document again, so the numbers are already millimetres:
  // 2 * 25.4 = 50.8 and 3 * 25.4 = 76.2. It does not change the unit of the boxes, as UpdateUnits
  // was not called.
  EXPECT_DOUBLE_EQ(Section()->GetUnitFactor(), 25.4);
  EXPECT_EQ(Text(Section()->XBox()), "50.800 in");  // the suffix waits for the next unit change
  EXPECT_EQ(Text(Section()->YBox()), "76.200 in");
}

}  // namespace
