// The Appearance section driven as a user drives it: values typed into the boxes and finished with
// Tab, clicks on the cap and join buttons and the swatches (with the colour picker answered ahead),
// items chosen in the lists, the sliders moved. Selections of one object, of agreeing and of
// disagreeing objects, and none.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "properties/CDW_KoltPropertiesSectionUI4Appearance.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/properties/PropertiesTestSupport.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/MenuItemDrawing.h"

namespace appearance_section_test {

using Appearance = CDW_KoltPropertiesSectionUI4Appearance;
using Entry = CDW_KoltPropSideBarUI_Entry;
using kolt::test::FocusAndSelectAll;
using kolt::test::PressTab;
using kolt::test::TypeText;

// Page units per inch, used to place the test rectangles.
constexpr double kPerInch = 96.0;
// Object colours keep red in the lowest byte and blue in the third, so kRed is 0xFF0000FF. Pixels
// read from a button have red and blue the other way round, and the same red is 0xFFFF0000 there.
constexpr std::uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u, kGreen = 0xFF00FF00u;

// Packs four characters into one number with the first in the highest byte: "bEnr" becomes
// 0x62456E72. The text must have at least four characters, and the cast keeps a negative char from
// spreading its sign into the higher bytes.
OSType Code(const char* text) {
  OSType code = 0;
  for (int i = 0; i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(text[i]);
  return code;
}

// The main window with a pattern chooser that the test scripts: OK gives every selected object
// a pattern fill kind in a step of its own, Cancel changes nothing.
class AppearanceWindow : public kolt::test::TestMainWindow {
 public:
  bool RunPatternChooser() override {
    // Counted before the answer is looked at, so a cancelled run counts too.
    ++chooserRuns;
    if (!chooserApplies) return false;
    TDW_KoltPage* page = GetCurrentPage();
    CDW_UndoAction_Kolt* step = CreateUndoAction(kChooserLabel, 0);
    // The attributes are recorded while the objects still have their old fill kind; recorded after
    // SetFillType, the step would hold the new kind and Undo would have nothing to give back.
    page->GetSelection().RecordAttributeUndo(step, 1);
    step->BeginPageSnapshot(0);
    page->GetSelection().SetFillType(kFillPattern);
    step->StoreItems();
    step->EndPageSnapshot(0);
    CommitUndoAction(step);
    return true;
  }

  // A label of its own lets a test tell the chooser's step from one that the section makes.
  static constexpr int kChooserLabel = 4107;
  // The scripted answer: true stands for OK, false for Cancel. It must be set before the pattern
  // item is chosen, because the chooser runs during that choice.
  bool chooserApplies = false;
  int chooserRuns = 0;
};

// Opens a window with one document and the Appearance section showing. Rectangles made by AddRect
// gather in the selection until a test clears it, which is how the tables build selections of
// several objects. The current drawing style is shared beyond the window, so it is saved and put
// back around each test.
class AppearanceSectionTest : public kolt::test::SideBarTest {
 protected:
  void SetUp() override {
    SideBarTest::SetUp();
    savedStyle_ = CurrentDrawStyle();
    // Starting from a reset style keeps values set by an earlier test from reaching this one.
    CurrentDrawStyle().Reset();
    ASSERT_TRUE(window.Open(700));
    window.AddDocument();
    window.strip->SelectEntryById(Entry::kAppearance);
    ASSERT_NE(Section(), nullptr);
  }
  // Answers still queued for the colour picker are dropped here, since a later test would
  // otherwise receive them. The saved style goes back before the base class cleans up.
  void TearDown() override {
    TestClearControlAnswers();
    CurrentDrawStyle() = savedStyle_;
    SideBarTest::TearDown();
  }

 public:
  // Public for the tables' steps.
  Appearance* Section() { return window.panel->GetAppearanceSection(); }
  TDW_KoltPage* Page() { return window.GetCurrentPage(); }
  TDW_ObjectSelection& Selection() { return Page()->GetSelection(); }
  WindowRef Host() { return window.host.GetWindow(); }

  // A rectangle filled and stroked with the colours, added and selected; the panel then shows
  // the selection.
  CDW_KoltObject* AddRect(std::uint32_t fill = kRed, std::uint32_t stroke = kBlue) {
    auto* shape = new CDW_KoltObjectShape;
    // The counter goes up before use, so rectangles are numbered from 1. Each is half an inch wide
    // and starts a whole inch after the one before: the first spans 96 to 144 across, the second
    // 192 to 240, so they do not overlap.
    const double n = static_cast<double>(++made_);
    const double rect[4] = {n * kPerInch, kPerInch, (n + 0.5) * kPerInch, 2 * kPerInch};
    shape->GetPathList()->AddRect(rect);
    shape->SetFillColor(fill);
    shape->SetStrokeColor(stroke);
    EXPECT_TRUE(Page()->AddObject(shape, 0, nullptr));
    // Adds to what is already selected, so two calls in a row leave two objects selected.
    Selection().Add(shape, false, false);
    window.panel->UpdateFromSelection();
    return shape;
  }
  // Replaces the whole content of a box and leaves it with Tab, which is what makes the section
  // take the value. The backspace is needed for empty text: with nothing typed over the selection,
  // the old content would stay.
  void TypeInto(CDW_ControlEditBox& box, const std::string& text) {
    FocusAndSelectAll(Host(), box.GetControl());
    TestSendKey(Host(), u'\b', 51);
    // Widens the text character by character, which is right for plain ASCII such as the numbers
    // used here.
    TypeText(Host(), std::u16string(text.begin(), text.end()));
    PressTab(Host());
  }
  bool Click(const char* code) { return TestHitControlByID(Host(), Code(code)); }
  // Setting the item changes the list, and the simulated hit then reports it to the section as a
  // user's choice would be.
  void Choose(CDW_ControlDropList& list, int item) {
    list.SetSelection(item);
    ASSERT_TRUE(TestHitControl(list.GetControl()));
  }
  // As with the lists, the value is set first so that the hit finds it in place.
  void Slide(CDW_ControlSlider& slider, int value) {
    slider.SetValue(value, false);
    ASSERT_TRUE(TestHitControl(slider.GetControl()));
  }
  static std::string Text(CDW_ControlEditBox& box) { return box.GetWholeText(); }
  static std::string Item(CDW_ControlDropList& list) {
    CDW_String text;
    list.GetSelection(&text);
    return text.GetText();
  }
  // One flag for each button, in button order. For joins that order is miter, round, bevel, so
  // {false, false, true} means bevel; for caps the second button is the round one.
  static std::vector<bool> Pressed(Appearance& s, bool caps) {
    std::vector<bool> pressed;
    for (int i = 0; i < 3; ++i) pressed.push_back(caps ? s.CapButton(i).IsPressed() : s.JoinButton(i).IsPressed());
    return pressed;
  }
  static std::uint32_t FillOf(CDW_KoltObject* o) {
    std::uint32_t c = 0;
    o->GetFillColor(c);
    return c;
  }
  static std::int32_t FillTypeOf(CDW_KoltObject* o) {
    std::int32_t t = 0;
    o->GetFillType(t);
    return t;
  }
  // A pixel of what the button shows (0xAARRGGBB).
  static std::uint32_t Pixel(CDW_Control& button, int x, int y) {
    return TestButtonContentPixel(button.GetControl(), x, y);
  }

  AppearanceWindow window;

 private:
  TDW_DrawStyle savedStyle_;
  // Not reset when the selection is cleared, so rectangles from later table rows keep moving to
  // the right of the earlier ones, which stay on the page.
  int made_ = 0;
};

// ---- showing selections ----

TEST_F(AppearanceSectionTest, ShowsTheSelectionsValuesAndMarksDisagreement) {
  struct Case {
    const char* name;
    // May change objects after AddRect has already refreshed the panel, so the loop refreshes once
    // more before it checks the controls.
    std::function<void(AppearanceSectionTest&)> build;
    const char* fillItem;
    bool fillButtonShown, fillMixedLook;
    const char* strokeItem;
    const char* fillAlpha;
    const char* width;
    std::vector<bool> caps, joins;
    bool miterEnabled;
  };
  const Case cases[] = {
      {"one object",
       [](AppearanceSectionTest& t) {
         // The join is set to bevel, so the miter box is expected to be disabled in this row.
         CDW_KoltObject* o = t.AddRect(kRed);
         o->SetFillAlpha(0.4);
         o->SetStrokeWidth(2.5);
         o->SetStrokeCap(1);
         o->SetStrokeJoin(2);
       },
       "Color", true, false, "Color", "40 %", "2.50", {false, true, false}, {false, false, true}, false},
      {"red and blue",
       [](AppearanceSectionTest& t) {
         t.AddRect(kRed);
         t.AddRect(kBlue);
       },
       "Color", true, true, "Color", "100 %", "1.00", {true, false, false}, {true, false, false}, true},
      {"colour and none",
       [](AppearanceSectionTest& t) {
         t.AddRect();
         t.AddRect()->SetFillType(kFillNone);
       },
       "---------", false, false, "Color", "100 %", "1.00", {true, false, false}, {true, false, false}, true},
      {"caps, joins and widths differ",
       [](AppearanceSectionTest& t) {
         // AddRect showed this rectangle's width of 1 before it became 3. The next AddRect then
         // finds widths 3 and 1, which disagree, so the box still reads 1.00.
         t.AddRect()->SetStrokeWidth(3);
         CDW_KoltObject* o = t.AddRect();
         o->SetStrokeCap(2);
         o->SetStrokeJoin(1);
         // One stroke has a colour and the other has none, which puts the marker in the stroke
         // list. The differing joins leave no join button pressed and disable the miter box.
         o->SetStrokeType(kStrokeNone);
       },
       // The widths differ: the box keeps what it showed before.
       "Color", true, false, "---------", "100 %", "1.00", {false, false, false}, {false, false, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Objects of earlier rows remain on the page, but without being selected they do not affect
    // what the section shows.
    Selection().Clear();
    c.build(*this);
    window.panel->UpdateFromSelection();
    Appearance& s = *Section();
    EXPECT_EQ(Item(s.FillKindList()), c.fillItem);
    // The list has four kinds, and the dashes are a fifth item that exists while the selected
    // kinds disagree.
    EXPECT_EQ(s.FillKindList().GetCount(), std::string(c.fillItem) == "---------" ? 5 : 4);
    EXPECT_EQ(s.FillButton().IsVisible(), c.fillButtonShown);
    if (c.fillButtonShown) {
      // The mixed look is checked just for a visible button, since differing kinds hide it
      // altogether.
      EXPECT_EQ(s.FillButton().IsMixed(), c.fillMixedLook);
    }
    EXPECT_EQ(Item(s.StrokeKindList()), c.strokeItem);
    EXPECT_EQ(s.StrokeButton().IsVisible(), std::string(c.strokeItem) != "---------");
    EXPECT_EQ(Text(s.FillAlphaBox()), c.fillAlpha);
    EXPECT_EQ(Text(s.WidthBox()), c.width);
    EXPECT_EQ(Pressed(s, true), c.caps);
    EXPECT_EQ(Pressed(s, false), c.joins);
    EXPECT_EQ(s.MiterBox().IsEnabled(), c.miterEnabled);
    EXPECT_TRUE(s.DashStyleList().IsEnabled());
  }
}

// Reads the same button twice. With one red object its pixels are the fill colour; after a blue
// one joins the selection it turns white with a grey line through the middle.
TEST_F(AppearanceSectionTest, MixedLookIsAGreyLineAndTheColourLookIsTheColour) {
  AddRect(kRed);
  CDW_KoltControlFillButton4& button = Section()->FillButton();
  EXPECT_EQ(Pixel(button, 3, 3), 0xFFFF0000u);  // red, as 0xAARRGGBB
  AddRect(kBlue);
  const int w = button.GetWidth(), h = button.GetHeight();
  ASSERT_TRUE(button.IsMixed());
  EXPECT_EQ(Pixel(button, w / 2, h / 2), 0xFF888888u);
  // Same column as the grey pixel but near the top edge, so the grey is a line and not the whole
  // face.
  EXPECT_EQ(Pixel(button, w / 2, 2), 0xFFFFFFFFu);
  // The colour is still the first object's.
  EXPECT_EQ(button.GetColor(), kRed);
}

TEST_F(AppearanceSectionTest, NothingSelectedShowsAndEditsTheDrawingStyleOnly) {
  TDW_DrawStyle& style = CurrentDrawStyle();
  // The percentage is cut, not rounded: 0.555 is 55.5 percent and is shown as 55 %.
  style.SetFillAlpha(0.555);
  style.SetStrokeWidth(3.25);
  // Join 1 is the round one, so the miter box has to be disabled even without an object.
  style.SetStrokeJoin(1);
  window.panel->UpdateFromSelection();
  Appearance& s = *Section();
  EXPECT_EQ(Text(s.FillAlphaBox()), "55 %");
  EXPECT_EQ(Text(s.WidthBox()), "3.25");
  EXPECT_FALSE(s.MiterBox().IsEnabled());
  EXPECT_FALSE(s.DashStyleList().IsEnabled());

  // With an empty selection, the click and the typed width go into the drawing style. No object
  // changes, so no undo step may be made.
  ASSERT_TRUE(Click("bEnr"));
  EXPECT_EQ(Pressed(s, true), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(style.strokeCap, 1);
  TypeInto(s.WidthBox(), "4");
  EXPECT_DOUBLE_EQ(style.strokeWidth, 4.0);
  EXPECT_EQ(window.commits, 0);
  EXPECT_TRUE(window.labels.empty());
}

// ---- edits ----

TEST_F(AppearanceSectionTest, EachEditIsOneLabelledUndoStepAndRepeatingItAddsNone) {
  // A row gives an edit, the label its step must have and a test for whether an object now has the
  // new value. The same test runs after Undo, where it must fail.
  struct Case {
    const char* name;
    std::function<void(AppearanceSectionTest&)> edit;
    int label;
    std::function<bool(CDW_KoltObject*)> applied;
  };
  const TDW_DashStyle* dash = TDW_DashStyleList::Instance().GetAt(2);
  const Case cases[] = {
      {"round cap", [](AppearanceSectionTest& t) { t.Click("bEnr"); }, Appearance::kStrokeText,
       [](CDW_KoltObject* o) {
         // Starts at a value other than the one looked for, so a getter that left it alone could
         // not pass.
         std::int32_t v = 0;
         o->GetStrokeCap(v);
         return v == 1;
       }},
      {"bevel join", [](AppearanceSectionTest& t) { t.Click("bJnb"); }, Appearance::kStrokeText,
       [](CDW_KoltObject* o) {
         std::int32_t v = 0;
         o->GetStrokeJoin(v);
         return v == 2;
       }},
      {"stroke width", [](AppearanceSectionTest& t) { t.TypeInto(t.Section()->WidthBox(), "2.5"); },
       Appearance::kStrokeText,
       [](CDW_KoltObject* o) {
         double v = 0;
         o->GetStrokeWidth(v);
         // 2.5 is exact in binary, so plain equality works here; the opacities come from
         // percentages such as 40 and are compared with a small tolerance.
         return v == 2.5;
       }},
      {"miter limit", [](AppearanceSectionTest& t) { t.TypeInto(t.Section()->MiterBox(), "4"); },
       Appearance::kStrokeText,
       [](CDW_KoltObject* o) {
         double v = 0;
         o->GetStrokeMiter(v);
         return v == 4;
       }},
      {"typed fill opacity", [](AppearanceSectionTest& t) { t.TypeInto(t.Section()->FillAlphaBox(), "40"); },
       Appearance::kFillText,
       [](CDW_KoltObject* o) {
         double v = 0;
         o->GetFillAlpha(v);
         return std::fabs(v - 0.4) < 1e-9;
       }},
      {"stroke opacity slider", [](AppearanceSectionTest& t) { t.Slide(t.Section()->StrokeSlider(), 30); },
       Appearance::kStrokeText,
       [](CDW_KoltObject* o) {
         double v = 0;
         o->GetStrokeAlpha(v);
         return std::fabs(v - 0.3) < 1e-9;
       }},
      {"fill kind none", [](AppearanceSectionTest& t) { t.Choose(t.Section()->FillKindList(), 0); },
       Appearance::kFillText, [](CDW_KoltObject* o) { return FillTypeOf(o) == kFillNone; }},
      {"stroke kind none", [](AppearanceSectionTest& t) { t.Choose(t.Section()->StrokeKindList(), 0); },
       Appearance::kStrokeText,
       [](CDW_KoltObject* o) {
         std::int32_t v = 0;
         o->GetStrokeType(v);
         return v == kStrokeNone;
       }},
      {"picked fill colour",
       [](AppearanceSectionTest& t) {
         // The answer has to be queued before the click, because the click opens the picker, which
         // takes it. Channels have 16 bits, so 65535 is full green and must arrive as kGreen. The
         // edit runs twice, and queues a fresh answer each time.
         TestQueueColorPickerAnswer(true, RGBColor{0, 65535, 0});
         t.Click("bFco");
       },
       Appearance::kFillColorText, [](CDW_KoltObject* o) { return FillOf(o) == kGreen; }},
      {"picked stroke colour",
       [](AppearanceSectionTest& t) {
         TestQueueColorPickerAnswer(true, RGBColor{65535, 0, 0});
         t.Click("bSco");
       },
       Appearance::kStrokeColorText,
       [](CDW_KoltObject* o) {
         std::uint32_t v = 0;
         o->GetStrokeColor(v);
         return v == kRed;
       }},
      {"dash style", [](AppearanceSectionTest& t) { t.Choose(t.Section()->DashStyleList(), 2); },
       Appearance::kDashText, [dash](CDW_KoltObject* o) { return o->GetCustomStroke() == dash; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Selection().Clear();
    CDW_KoltObject* first = AddRect();
    CDW_KoltObject* second = AddRect();
    // The counter runs on through the table, so each row compares with its own starting point.
    const int commits = window.commits;
    c.edit(*this);
    EXPECT_TRUE(c.applied(first));
    EXPECT_TRUE(c.applied(second));
    // Two objects changed, yet the count goes up by one: a single step covers the whole selection.
    ASSERT_EQ(window.commits, commits + 1);
    EXPECT_EQ(window.labels.back(), c.label);
    // The same value again changes nothing and leaves no step.
    window.panel->UpdateFromSelection();
    c.edit(*this);
    EXPECT_EQ(window.commits, commits + 1);
    // Undo gives back what the objects had.
    ASSERT_TRUE(window.document->GetUndoManager()->Undo());
    // This also proves that a new rectangle did not have the value from the start, which would
    // have made the earlier checks pass for nothing.
    EXPECT_FALSE(c.applied(first));
    EXPECT_FALSE(c.applied(second));
  }
}

TEST_F(AppearanceSectionTest, PickerCancelledChangesNothing) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> fills;
  };
  const Case cases[] = {{"one colour", {kRed}}, {"mixed colours", {kRed, kBlue}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Selection().Clear();
    std::vector<CDW_KoltObject*> objects;
    for (std::uint32_t fill : c.fills) objects.push_back(AddRect(fill));
    const int commits = window.commits;
    // The colour in a refused answer is black, so applying it by mistake would show in the fills.
    TestQueueColorPickerAnswer(false, RGBColor{});
    ASSERT_TRUE(Click("bFco"));
    // The queued answer is gone, so the picker really was asked. Without this check, unchanged
    // colours could just mean that the click did nothing.
    EXPECT_EQ(TestPendingControlAnswers(), 0);
    EXPECT_EQ(window.commits, commits);
    for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(FillOf(objects[i]), c.fills[i]);
  }
}

// The join buttons work as a group with one pressed at a time, and the miter box is enabled while
// the miter join is chosen. Going bevel, miter, round makes the box switch on and then off again.
TEST_F(AppearanceSectionTest, JoinsRadioAndTheMiterBoxFollowsTheMiterJoin) {
  AddRect();
  Appearance& s = *Section();
  ASSERT_TRUE(Click("bJnb"));
  EXPECT_EQ(Pressed(s, false), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(s.MiterBox().IsEnabled());
  ASSERT_TRUE(Click("bJnm"));
  EXPECT_EQ(Pressed(s, false), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(s.MiterBox().IsEnabled());
  ASSERT_TRUE(Click("bJnr"));
  EXPECT_FALSE(s.MiterBox().IsEnabled());
  // Clicking the pressed button keeps it pressed.
  ASSERT_TRUE(Click("bJnr"));
  EXPECT_EQ(Pressed(s, false), (std::vector<bool>{false, true, false}));
}

// ---- typed values ----

TEST_F(AppearanceSectionTest, EmptyBoxesChangeNothingAndShowTheirValueAgain) {
  CDW_KoltObject* o = AddRect();
  // Values set straight on the object make no undo steps, so the commit count can be expected to
  // be 0 at the end. Opacity and width also differ from a new rectangle's 100 % and 1.00, so a box
  // that fell back to those would be noticed.
  o->SetFillAlpha(0.5);
  o->SetStrokeAlpha(0.25);
  o->SetStrokeMiter(4);
  o->SetStrokeWidth(2);
  window.panel->UpdateFromSelection();
  Appearance& s = *Section();
  struct Case {
    CDW_ControlEditBox* box;
    const char* shown;
  };
  const Case cases[] = {{&s.FillAlphaBox(), "50 %"},
                        {&s.StrokeAlphaBox(), "25 %"},
                        {&s.MiterBox(), "4.0"},
                        {&s.WidthBox(), "2.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The box is emptied and left, and must fill itself from the object again, in its own format:
    // one decimal for the miter limit, two for the width.
    TypeInto(*c.box, "");
    EXPECT_EQ(Text(*c.box), c.shown);
  }
  EXPECT_EQ(window.commits, 0);
  double v = 0;
  o->GetFillAlpha(v);
  EXPECT_EQ(v, 0.5);
  o->GetStrokeAlpha(v);
  EXPECT_EQ(v, 0.25);
  o->GetStrokeMiter(v);
  EXPECT_EQ(v, 4);
  o->GetStrokeWidth(v);
  EXPECT_EQ(v, 2);
}

// The two boxes treat odd input differently. An opacity that is a number is held to 0 to 100
// percent, so 150 gives 1.0 and -20 gives 0. Text without a number is refused, and so are a width
// of 0 and one too long to represent: the box then shows the old value and no step is made.
TEST_F(AppearanceSectionTest, TypedValuesOutsideTheirRangeAreHeldOrRefused) {
  struct Case {
    const char* name;
    bool fillBox;  // else the stroke width box
    // Two rows type 400 nines, far beyond the largest double of about 1.8e308. Opacity ends at its
    // upper limit, while the width box keeps 2.00.
    std::string typed;
    const char* shown;
    double value;  // fill opacity or stroke width afterwards
    bool committed;
  };
  const Case cases[] = {
      {"opacity above 100", true, "150", "100 %", 1.0, true},
      {"opacity of many digits", true, std::string(400, '9'), "100 %", 1.0, true},
      {"opacity without a number", true, "abc", "50 %", 0.5, false},
      {"opacity spelled as infinity", true, "inf", "50 %", 0.5, false},
      {"opacity spelled as not a number", true, "nan", "50 %", 0.5, false},
      {"negative opacity", true, "-20", "0 %", 0.0, true},
      {"width below the arrows", false, "0.05", "0.05", 0.05, true},
      {"width of 0", false, "0", "2.00", 2, false},
      {"width of a lone point", false, ".", "2.00", 2, false},
      {"width too long to be a number", false, std::string(400, '9'), "2.00", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Selection().Clear();
    CDW_KoltObject* o = AddRect();
    // Both starting values differ from the limits, so a refused entry and one held to a limit give
    // different results.
    o->SetFillAlpha(0.5);
    o->SetStrokeWidth(2);
    window.panel->UpdateFromSelection();
    const int commits = window.commits;
    // The cast brings the opacity box to the base type so that both branches of the choice agree.
    CDW_ControlEditBox& box = c.fillBox ? static_cast<CDW_ControlEditBox&>(Section()->FillAlphaBox())
                                        : Section()->WidthBox();
    TypeInto(box, c.typed);
    EXPECT_EQ(Text(box), c.shown);
    double v = 0;
    if (c.fillBox)
      o->GetFillAlpha(v);
    else
      o->GetStrokeWidth(v);
    EXPECT_DOUBLE_EQ(v, c.value);
    EXPECT_EQ(window.commits, commits + (c.committed ? 1 : 0));
  }
}

TEST_F(AppearanceSectionTest, StrokeWidthIsTheSameNumberInEveryDocumentUnit) {
  // The width box has no unit: a typed width is stored as typed whatever the measuring unit.
  for (std::int32_t unit : {0, 1, 2}) {
    SCOPED_TRACE(unit);
    window.document->units = unit;
    // The panel has to be told about the new unit; changing the document's field alone does not go
    // through it.
    window.panel->UpdateUnits();
    Selection().Clear();
    CDW_KoltObject* o = AddRect();
    // A good number for this check: converting between inches and centimetres would turn 2.54 into
    // 1 or about 6.45, either of which is easy to notice.
    TypeInto(Section()->WidthBox(), "2.54");
    double v = 0;
    o->GetStrokeWidth(v);
    EXPECT_DOUBLE_EQ(v, 2.54);
    EXPECT_EQ(Text(Section()->WidthBox()), "2.54");
  }
}

TEST_F(AppearanceSectionTest, WidthArrowsStepAndStopAtTheirEnds) {
  struct Case {
    double width;
    bool up;
    double after;
  };
  // A click moves the width by 1 and holds it between 0.1 and 100: 99.5 up would be 100.5 and
  // becomes 100, 0.5 down would be -0.5 and becomes 0.1. From 0.05, which can be typed, the down
  // arrow raises the width to 0.1.
  const Case cases[] = {{2, true, 3}, {99.5, true, 100}, {0.5, false, 0.1}, {0.05, false, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Selection().Clear();
    CDW_KoltObject* o = AddRect();
    o->SetStrokeWidth(c.width);
    window.panel->UpdateFromSelection();
    const int commits = window.commits;
    CDW_ControlLittleArrows* arrows = Section()->WidthBox().GetArrows();
    ASSERT_TRUE(arrows && arrows->GetControl());
    // Finds the point inside the upper or the lower arrow, so the click goes through the window as
    // a real one would.
    const Point at = TestArrowPoint(arrows->GetControl(), c.up);
    TestSendMouseClick(Host(), at.h, at.v);
    double v = 0;
    o->GetStrokeWidth(v);
    EXPECT_NEAR(v, c.after, 1e-9);
    EXPECT_EQ(window.commits, commits + 1);
  }
}

// The third argument holds flags: 0 previews the source, 2 returns to showing the selection, 1
// applies the source to it. Preview and return touch just the controls; applying records its items
// in a step that the caller creates and commits.
TEST_F(AppearanceSectionTest, TheEyeDropperShowsOrAppliesAnObjectsFillAndStroke) {
  CDW_KoltObject* target = AddRect(kRed, kBlue);
  auto* source = new CDW_KoltObjectShape;
  source->SetFillColor(kGreen);
  source->SetStrokeColor(kGreen);
  // No fill makes the preview visible in the button's kind, while the target has to keep its
  // colour fill.
  source->SetFillType(kFillNone);
  Appearance& s = *Section();
  // A preview only shows the object.
  ASSERT_TRUE(s.ApplyFillFrom(source, Point{}, 0, nullptr));
  EXPECT_EQ(s.FillButton().GetKind(), kFillNone);
  EXPECT_EQ(FillTypeOf(target), kFillColor);
  // Bit 1 shows the selection again.
  ASSERT_TRUE(s.ApplyFillFrom(nullptr, Point{}, 2, nullptr));
  EXPECT_EQ(s.FillButton().GetKind(), kFillColor);
  // Applying needs an object to take the fill from, so a null source is refused.
  EXPECT_FALSE(s.ApplyFillFrom(nullptr, Point{}, 1, nullptr));
  // Bit 0 applies, with the items in the caller's step.
  CDW_UndoAction_Kolt* step = window.CreateUndoAction(Appearance::kFillText, 0);
  ASSERT_NE(step, nullptr);
  // The source gets a colour fill again, so that applying it has a green to hand over.
  source->SetFillType(kFillColor);
  ASSERT_TRUE(s.ApplyFillFrom(source, Point{}, 1, step));
  // Fill and stroke go into the same step, which is why one Undo below brings back both colours.
  ASSERT_TRUE(s.ApplyStrokeFrom(source, 1, step));
  EXPECT_EQ(FillOf(target), kGreen);
  std::uint32_t stroke = 0;
  target->GetStrokeColor(stroke);
  EXPECT_EQ(stroke, kGreen);
  // Applying also makes the source's fill colour the current drawing colour.
  EXPECT_EQ(CurrentDrawStyle().fillColor, kGreen);
  step->BeginPageSnapshot(0);
  step->StoreItems();
  step->EndPageSnapshot(0);
  window.CommitUndoAction(step);
  ASSERT_TRUE(window.document->GetUndoManager()->Undo());
  EXPECT_EQ(FillOf(target), kRed);
  target->GetStrokeColor(stroke);
  EXPECT_EQ(stroke, kBlue);
  // The source was never added to a page, so the test has to free it.
  delete source;
}

// When values disagree, a box can still show an older number that fits none of the objects.
// Passing through it with Tab must not write that number to them.
TEST_F(AppearanceSectionTest, UntouchedBoxOfDisagreeingObjectsChangesNothing) {
  CDW_KoltObject* a = AddRect();
  a->SetStrokeWidth(3);
  CDW_KoltObject* b = AddRect();
  b->SetStrokeWidth(5);
  window.panel->UpdateFromSelection();
  // Set after a refresh and followed by another, so the opacity box also meets two values that
  // disagree.
  a->SetFillAlpha(0.2);
  b->SetFillAlpha(0.7);
  window.panel->UpdateFromSelection();
  // Tab through the boxes without typing.
  for (CDW_ControlEditBox* box :
       std::initializer_list<CDW_ControlEditBox*>{&Section()->WidthBox(), &Section()->FillAlphaBox()}) {
    FocusAndSelectAll(Host(), box->GetControl());
    PressTab(Host());
  }
  double v = 0;
  b->GetStrokeWidth(v);
  EXPECT_EQ(v, 5);
  b->GetFillAlpha(v);
  EXPECT_EQ(v, 0.7);
  EXPECT_EQ(window.commits, 0);
}

// ---- fill and stroke kinds ----

TEST_F(AppearanceSectionTest, ChoosingColourAgainKeepsMixedColoursAndWritesTheFirstToTheStyle) {
  CDW_KoltObject* red = AddRect(kRed);
  CDW_KoltObject* blue = AddRect(kBlue);
  // Item 1 is the colour kind, which both objects already have. Nothing on them changes, so there
  // is no step and the button keeps its mixed look.
  Choose(Section()->FillKindList(), 1);
  EXPECT_TRUE(Section()->FillButton().IsMixed());
  // The drawing style has room for one colour and takes that of the first selected object.
  EXPECT_EQ(CurrentDrawStyle().fillColor, kRed);
  EXPECT_EQ(FillOf(red), kRed);
  EXPECT_EQ(FillOf(blue), kBlue);
  EXPECT_EQ(window.commits, 0);
}

// The marker is an item of the list while the kinds disagree. Choosing it has no effect, while
// choosing a real kind gives that kind to the whole selection and removes the marker.
TEST_F(AppearanceSectionTest, ChoosingAKindForMixedKindsDropsTheMarker) {
  CDW_KoltObject* a = AddRect();
  CDW_KoltObject* b = AddRect();
  b->SetFillType(kFillNone);
  window.panel->UpdateFromSelection();
  Appearance& s = *Section();
  ASSERT_EQ(s.FillKindList().GetCount(), 5);
  // Choosing the marker itself changes nothing.
  Choose(s.FillKindList(), Appearance::kFillMixedKind);
  EXPECT_EQ(window.commits, 0);
  EXPECT_FALSE(s.FillButton().IsVisible());
  Choose(s.FillKindList(), 1);
  // Back to four items, because both objects now have the same kind.
  EXPECT_EQ(s.FillKindList().GetCount(), 4);
  EXPECT_TRUE(s.FillButton().IsVisible());
  EXPECT_EQ(FillTypeOf(a), kFillColor);
  EXPECT_EQ(FillTypeOf(b), kFillColor);
  EXPECT_EQ(window.labels.back(), Appearance::kFillText);
}

TEST_F(AppearanceSectionTest, ThePatternChooserMakesItsOwnStepOrRevertsTheControls) {
  struct Case {
    const char* name;
    bool applies;
    bool mixedBefore;
    // Null in the OK row, where the list's text is not compared.
    const char* itemAfter;  // after Cancel
    // Describes the first object; the second is checked separately because it starts without a
    // fill in the mixed row.
    std::int32_t typeAfter;
  };
  const Case cases[] = {{"OK", true, false, nullptr, kFillPattern},
                        {"Cancel", false, false, "Color", kFillColor},
                        {"Cancel over mixed kinds", false, true, "---------", kFillColor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Selection().Clear();
    CDW_KoltObject* a = AddRect();
    CDW_KoltObject* b = AddRect();
    if (c.mixedBefore) b->SetFillType(kFillNone);
    window.panel->UpdateFromSelection();
    window.chooserApplies = c.applies;
    const int commits = window.commits, runs = window.chooserRuns;
    // The kind constant doubles as the item's position in the list.
    Choose(Section()->FillKindList(), kFillPattern);
    EXPECT_EQ(window.chooserRuns, runs + 1);
    EXPECT_EQ(FillTypeOf(a), c.typeAfter);
    if (c.applies) {
      // Only the chooser's own step; the section adds none around it.
      ASSERT_EQ(window.commits, commits + 1);
      EXPECT_EQ(window.labels.back(), AppearanceWindow::kChooserLabel);
      ASSERT_TRUE(window.document->GetUndoManager()->Undo());
      // One Undo must return both objects to a colour fill, since the chooser recorded the whole
      // selection in its single step.
      EXPECT_EQ(FillTypeOf(a), kFillColor);
      EXPECT_EQ(FillTypeOf(b), kFillColor);
    } else {
      // Cancel puts the list back to what it showed before the choice, which in the mixed row is
      // the marker and not the kind of either object.
      EXPECT_EQ(Item(Section()->FillKindList()), c.itemAfter);
      EXPECT_EQ(window.commits, commits);
      EXPECT_EQ(FillTypeOf(b), c.mixedBefore ? kFillNone : kFillColor);
    }
  }
}

TEST_F(AppearanceSectionTest, FillButtonShowingAPatternOpensTheChooser) {
  AddRect();
  // The kind is set on the button alone and the rectangle keeps its colour fill, so it is the kind
  // shown by the button that decides what a click opens.
  Section()->FillButton().SetKind(kFillPattern);
  ASSERT_TRUE(Click("bFco"));
  EXPECT_EQ(window.chooserRuns, 1);
  // The scripted chooser answers Cancel by default, so opening it leaves no step.
  EXPECT_EQ(window.commits, 0);
  // No colour picker was asked for.
  TestQueueColorPickerAnswer(false, RGBColor{});
  EXPECT_EQ(TestPendingControlAnswers(), 1);
}

TEST_F(AppearanceSectionTest, StrokeKindNoneShowsTheNoneLook) {
  AddRect();
  Choose(Section()->StrokeKindList(), 0);
  CDW_KoltControlStrokeButton4& button = Section()->StrokeButton();
  EXPECT_EQ(button.GetKind(), 0);
  const std::uint32_t corner = Pixel(button, 0, 0);  // the red line starts there
  // The pixel is 0xAARRGGBB: red must be full and green below half. The loose limit on green
  // leaves room for a softened edge of the line.
  EXPECT_EQ(corner & 0x00FF0000u, 0x00FF0000u);
  EXPECT_LT(corner & 0x0000FF00u, 0x00008000u);
  // The top right corner stays white, so the red is a line that starts at the left corner and not
  // a filled face.
  EXPECT_EQ(Pixel(button, button.GetWidth() - 1, 0), 0xFFFFFFFFu);
}

TEST_F(AppearanceSectionTest, DashStyleListHoldsEveryStyleAndShowsTheCommonOne) {
  TDW_DashStyleList& styles = TDW_DashStyleList::Instance();
  CDW_KoltObject* a = AddRect();
  CDW_KoltObject* b = AddRect();
  a->SetCustomStroke(styles.GetAt(3), false);
  b->SetCustomStroke(styles.GetAt(3), false);
  window.panel->UpdateFromSelection();
  Appearance& s = *Section();
  EXPECT_EQ(s.DashStyleList().GetCount(), styles.GetCount());
  // The list has the same order as the shared style list, so item 3 is style 3.
  EXPECT_EQ(s.DashStyleList().GetSelection(), 3);
  EXPECT_EQ(s.GetShownDashStyle(), styles.GetAt(3));
  b->SetCustomStroke(styles.GetAt(1), false);
  window.panel->UpdateFromSelection();
  // With styles 3 and 1 the list falls back to item 0, which is also the position of a real style.
  // GetShownDashStyle is what tells the two situations apart: it returns null when the objects
  // disagree.
  EXPECT_EQ(s.DashStyleList().GetSelection(), 0);
  EXPECT_EQ(s.GetShownDashStyle(), nullptr);
  // The edit button asks the window for the line style dialog on the chosen style.
  EXPECT_TRUE(s.EditDashButton().IsEnabled());
}

// Drives a picker that is not part of the panel, linked by hand to the section's list. Selecting a
// kind before that link is made must leave the list alone.
TEST_F(AppearanceSectionTest, KindPickersSelectTheItemOfAKind) {
  CDW_ControlDropList& list = Section()->FillKindList();
  CDW_KoltControlColorPickerFill picker;
  list.SetSelection(1);
  picker.SelectKind(2);  // not linked yet: nothing
  EXPECT_EQ(list.GetSelection(), 1);
  picker.SetKindList(&list);
  struct Case {
    std::int32_t kind;
    int item;
  };
  // Kinds outside the list are held to its ends: -1 selects item 0 and 9 selects item 3, the last
  // one.
  for (const Case& c : {Case{2, 2}, Case{-1, 0}, Case{3, 3}, Case{9, 3}}) {
    picker.SelectKind(c.kind);
    EXPECT_EQ(list.GetSelection(), c.item) << c.kind;
  }
}

TEST_F(AppearanceSectionTest, DashSamplesFollowTheirPattern) {
  // Style 1 is 6 on, 6 off; style 0 is solid. A 2-pixel line along row 5 of a 60 x 10 picture.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 10);
  cairo_t* context = cairo_create(surface);
  // Tells whether the pixel at x in row 5 is more than half opaque. The surface is flushed first
  // so that pending drawing reaches memory, and the row is found through the stride, which may be
  // larger than the visible width.
  auto inked = [&](int x) {
    cairo_surface_flush(surface);
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                             5 * cairo_image_surface_get_stride(surface));
    // In this format alpha is the top byte of the pixel. The picture starts out transparent, so
    // alpha alone shows where the line was drawn.
    return (row[x] >> 24) > 0x80;
  };
  TDW_DashStyleList& styles = TDW_DashStyleList::Instance();
  // Drawn from 0 with 6 on and 6 off, the line covers 0 to 6 and 12 to 18. So 2 and 14 lie in
  // dashes and 8 lies in the first gap.
  Appearance::DrawDashSample(context, *styles.GetAt(1), 0, 60, 5);
  EXPECT_TRUE(inked(2));
  EXPECT_FALSE(inked(8));
  EXPECT_TRUE(inked(14));
  // The solid sample goes over the dashed one without clearing. Position 8 was empty until now, so
  // ink there can just come from this second line.
  Appearance::DrawDashSample(context, *styles.GetAt(0), 0, 60, 5);
  EXPECT_TRUE(inked(8));
  cairo_destroy(context);
  cairo_surface_destroy(surface);
  MenuRef menu = nullptr;
  ASSERT_TRUE(Section()->DashStyleList().GetMenu(menu));
  // The samples in the list are painted by a drawer attached to its menu, so the menu has to have
  // one.
  EXPECT_TRUE(HasMenuItemDrawer(menu));
}

// Commands may still arrive when there is no document. Known codes count as handled though nothing
// is applied, an unknown code is passed on with false, and the pattern dialog refuses to open.
TEST_F(AppearanceSectionTest, WithoutAPageNothingIsApplied) {
  AddRect();
  // Destroys the document, which is why the rectangle added above is not used again after this
  // line.
  window.document.reset();
  Appearance& s = *Section();
  s.UpdateFromSelection();
  // Covers cap and join buttons, lists, sliders and both colour buttons, so each kind of control
  // is tried without a page.
  for (const char* code : {"bEnr", "bJnb", "mFil", "mSil", "mLns", "slFa", "slSa", "bFco", "bSco"})
    EXPECT_TRUE(s.OnCommand(Code(code), nullptr)) << code;
  EXPECT_FALSE(s.OnCommand(Code("zzzz"), nullptr));
  EXPECT_FALSE(s.ShowPatternsDialog(nullptr, 1));
  EXPECT_EQ(window.chooserRuns, 0);
  EXPECT_EQ(window.commits, 0);
}

}  // namespace appearance_section_test
