// The Style section driven as a user drives it: items chosen in its lists, the weld box clicked,
// shadow sizes typed and finished with Tab. Selections of one object, several that agree or
// differ, a group member and none; a machine with one tool or several.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_ObjectSelection.h"
#include "properties/CDW_KoltPropertiesSectionUI4Style.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/properties/PropertiesTestSupport.h"
#include "windowing/ControlTestHooks.h"

namespace {

using Entry = CDW_KoltPropSideBarUI_Entry;
using Style = CDW_KoltPropertiesSectionUI4Style;
using kolt::test::FocusAndSelectAll;
using kolt::test::PressTab;
using kolt::test::TypeText;

// Scale from inches to page units: a rectangle one inch from the edge starts at 96, and one inch
// wide means 96 units.
constexpr double kPerInch = 96.0;

// A machine whose model has the given number of tools.
class TestCutter : public CDW_KoltCutter {
 public:
  // The tool count is the one setting the tests give. GetSettings hands out the address of the
  // member, so what it returns is valid only as long as the cutter lives.
  explicit TestCutter(int tools) { settings.toolCount = tools; }
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  CDW_KoltCutterSettings settings;
};

// Makes a cutter the current one for a scope. The destructor sets null and not the cutter that was
// current before, so guards must not be nested. Declare the guard after its cutter: locals are
// destroyed in reverse order, so the pointer is cleared before the cutter goes.
class CurrentCutter {
 public:
  explicit CurrentCutter(CDW_KoltCutter* cutter) { SetCurrentCutter(cutter); }
  ~CurrentCutter() { SetCurrentCutter(nullptr); }
};

class StyleWindow : public kolt::test::TestMainWindow {
 public:
  // Each call adds a letter, so the string holds both the number of flips and their order.
  void FlipSelectionHorizontal() override { flips += 'h'; }
  void FlipSelectionVertical() override { flips += 'v'; }
  std::string flips;
};

// What an object carries that the section shows and sets.
struct Attributes {
  // The tests fill this struct by position, as in {kStyleNormal, kShadowRounded, kCutDrawCut, 0,
  // true}, so moving a field silently changes what they set. Fields left out take the defaults
  // here, and {} is a plain, unwelded vector object.
  std::int32_t style = kStyleNormal, shadowType = kShadowRounded, cutDraw = kCutDrawCut, tool = 0;
  bool weld = false;
};

class StyleSectionTest : public kolt::test::SideBarTest {
 protected:
  void SetUp() override {
    SideBarTest::SetUp();
    // Saved before the first assertion on purpose. A fatal failure in SetUp still leads to
    // TearDown, which would otherwise write the initial 0 into the shared drawing style.
    savedDrawStyleType_ = CurrentDrawStyle().listChoice;
    ASSERT_TRUE(window.Open(700));
    window.AddDocument();
    // The Style entry is chosen before the section is asked for. The null check that follows stops
    // the test here, as the test bodies dereference Section() without a check.
    window.strip->SelectEntryById(Entry::kStyle);
    ASSERT_NE(Section(), nullptr);
  }
  void TearDown() override {
    // The drawing style is shared by the whole program, so a value left by one test would show in
    // the output list of the next one.
    CurrentDrawStyle().listChoice = savedDrawStyleType_;
    SideBarTest::TearDown();
  }

  Style* Section() { return window.panel->GetStyleSection(); }
  TDW_KoltPage* Page() { return window.GetCurrentPage(); }
  // Dereferences the current page, so it must not be called while the window has no document or no
  // page.
  TDW_ObjectSelection& Selection() { return Page()->GetSelection(); }
  WindowRef Host() { return window.host.GetWindow(); }

  // Adds a one-inch square with the given attributes to the page and, if asked, to the selection.
  // The panel is not told, so the caller must update it. The returned pointer is for reading the
  // object later; no test deletes it.
  CDW_KoltObject* AddRect(const Attributes& a = {}, bool select = true) {
    auto* shape = new CDW_KoltObjectShape;
    // The place follows the number of selected objects, which keeps selected squares apart: with
    // none selected the square spans 96 to 192, with one selected 288 to 384. Squares added
    // without being selected land on the same spot.
    const double left = 1 + 2 * Page()->GetSelection().Count();
    const double rect[4] = {left * kPerInch, kPerInch, (left + 1) * kPerInch, 2 * kPerInch};
    shape->GetPathList()->AddRect(rect);
    shape->SetStyle(a.style, false);
    shape->SetShadowType(a.shadowType, false);
    shape->SetCutDrawType(a.cutDraw);
    shape->SetTool(a.tool);
    shape->SetWeld(a.weld);
    EXPECT_TRUE(Page()->AddObject(shape, 0, nullptr));
    if (select) Selection().Add(shape, false, false);
    return shape;
  }
  // A fresh selection of objects with these attributes, shown by the panel.
  std::vector<CDW_KoltObject*> Select(const std::vector<Attributes>& objects) {
    // Clears the selection but not the page, so objects from earlier calls stay on the page
    // unselected. The panel is updated once, after the last object is in, and so sees the whole
    // selection.
    Selection().Clear();
    std::vector<CDW_KoltObject*> made;
    for (const Attributes& a : objects) made.push_back(AddRect(a));
    window.panel->UpdateFromSelection();
    return made;
  }
  // An item chosen as a click in the pop-up does.
  void Choose(CDW_ControlDropList& list, int index) {
    // Items count from 0 but the control's value counts from 1, so index 7 becomes value 8. The
    // hit then stands for the click. An assertion that fails in this helper returns from the
    // helper alone; the calling test goes on.
    SetControl32BitValue(list.GetControl(), index + 1);
    ASSERT_TRUE(TestHitControl(list.GetControl()));
  }
  // Replaces the text of a box and leaves it with Tab. The old text is removed with a key press of
  // its own, so typing "" really leaves a blank box instead of the old value. The text is widened
  // character by character, so it must be plain ASCII.
  void TypeInto(CDW_ControlEditBox& box, const std::string& text) {
    FocusAndSelectAll(Host(), box.GetControl());
    TestSendKey(Host(), u'\b', 51);
    TypeText(Host(), std::u16string(text.begin(), text.end()));
    PressTab(Host());
  }
  // Reads the text of any item by selecting it for a moment and then putting the old selection
  // back. No control hit is sent, so this does not stand for a user's choice.
  static std::string Item(CDW_ControlDropList& list, int index) {
    const int keep = list.GetSelection();
    list.SetSelection(index);
    CDW_String text;
    list.GetSelection(&text);
    list.SetSelection(keep);
    return text.GetText();
  }
  static std::string Selected(CDW_ControlDropList& list) {
    CDW_String text;
    list.GetSelection(&text);
    return text.GetText();
  }
  // The getters write to a reference. Their result is not looked at, so a getter that leaves the
  // value alone reads as 0 here. The helpers below work alike.
  static std::int32_t StyleOf(const CDW_KoltObject* o) {
    std::int32_t v = 0;
    o->GetStyle(v);
    return v;
  }
  static std::int32_t ShadowTypeOf(const CDW_KoltObject* o) {
    std::int32_t v = 0;
    o->GetShadowType(v);
    return v;
  }
  static std::int32_t CutDrawOf(const CDW_KoltObject* o) {
    std::int32_t v = 0;
    o->GetCutDrawType(v);
    return v;
  }
  static std::int32_t StrokeTypeOf(const CDW_KoltObject* o) {
    std::int32_t v = 0;
    o->GetStrokeType(v);
    return v;
  }
  static double ShadowSizeOf(const CDW_KoltObject* o) {
    double v = 0;
    o->GetShadowSize(v);
    return v;
  }
  static double ShadowDetailOf(const CDW_KoltObject* o) {
    double v = 0;
    o->GetShadowDetail(v);
    return v;
  }
  // Passes on the manager's result, so that a test can assert that a step was really taken back.
  bool Undo() { return window.document->GetUndoManager()->Undo(); }

  // A new fixture is made for each test, so the commits, labels and flips recorded here start
  // afresh every time.
  StyleWindow window;

 private:
  std::int32_t savedDrawStyleType_ = 0;
};

// ---- showing the selection ----

TEST_F(StyleSectionTest, StyleListShowsTheSelectionsStyleOrTheMarker) {
  // Checks which row stands for a selection and which boxes go with it. Rows 1, 2 and 3 are the
  // shadow with pointed, rounded and straight corners; rows 6 and 7 are the blackout shadow with
  // rounded and straight corners. The size box belongs to shadows, the detail box to pointed ones.
  struct Case {
    const char* name;
    std::vector<Attributes> objects;
    int item;  // 8: the marker
    bool sizeShown, detailShown;
  };
  // Corners count only when the style has a shadow: two shadows with different corners give the
  // marker, while two blackouts with different corners still show item 4. Style 7 matches no row,
  // so a single object can show the marker too.
  const Case cases[] = {
      {"normal", {{kStyleNormal}}, 0, false, false},
      {"mitred shadow", {{kStyleShadow, kShadowPointed}}, 1, true, true},
      {"round shadow", {{kStyleShadow, kShadowRounded}}, 2, true, false},
      {"blackout", {{kStyleBlackout}}, 4, false, false},
      {"blackout, round shadow", {{kStyleShadowBlackout, kShadowRounded}}, 6, true, false},
      {"blackout, square shadow", {{kStyleShadowBlackout, kShadowStraight}}, 7, true, false},
      {"two that agree", {{kStyleShadow, kShadowStraight}, {kStyleShadow, kShadowStraight}}, 3, true, false},
      {"styles differ", {{kStyleShadow, kShadowPointed}, {kStyleBlackout}}, 8, false, false},
      {"shadow corners differ", {{kStyleShadow, kShadowPointed}, {kStyleShadow, kShadowStraight}}, 8, false, false},
      {"a style with no item", {{7}}, 8, false, false},
      {"no shadow, hidden corners differ", {{kStyleBlackout, kShadowPointed}, {kStyleBlackout, kShadowStraight}}, 4,
       false, false},
  };
  // The cases share one panel, so their order is part of the test: a plain case after a marker
  // case also proves that the marker was taken out again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.objects);
    // Showing the same selection again must not add a second marker.
    window.panel->UpdateFromSelection();
    Style& s = *Section();
    // Eight real items, plus the marker at index 8 while it is needed.
    EXPECT_EQ(s.StyleList().GetCount(), c.item == 8 ? 9 : 8);
    EXPECT_EQ(s.StyleList().GetSelection(), c.item);
    if (c.item == 8) {
      EXPECT_EQ(Selected(s.StyleList()), Style::kMixedMarker);
    }
    EXPECT_EQ(s.SizeBox().IsVisible(), c.sizeShown);
    EXPECT_EQ(s.SizeLabel().IsVisible(), c.sizeShown);
    EXPECT_EQ(s.DetailBox().IsVisible(), c.detailShown);
    EXPECT_EQ(s.DetailLabel().IsVisible(), c.detailShown);
    // The list stays enabled for a mixed selection too, because choosing a real item is how the
    // user gives differing objects one style.
    EXPECT_TRUE(s.StyleList().IsEnabled());
  }
  // Reading the names last also shows that items 0 and 4 kept their places through the marker's
  // coming and going.
  EXPECT_EQ(Item(Section()->StyleList(), 0), "Normal");
  EXPECT_EQ(Item(Section()->StyleList(), 4), "Blackout");
}

// The list has two real items, so the marker, when present, is index 2 and makes the count 3. The
// last case repeats the first one to show that the marker leaves again.
TEST_F(StyleSectionTest, OutputListShowsVectorRasterOrTheMarker) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> types;
    int count, selected;
  };
  // Types without an item of their own show the marker, never "Raster" (the last real item).
  const Case cases[] = {{"vector", {kCutDrawCut}, 2, 0},
                        {"raster", {kCutDrawDraw}, 2, 1},
                        {"both", {kCutDrawCut, kCutDrawDraw}, 3, 2},
                        {"score", {kCutDrawScore}, 3, 2},
                        {"print and cut, cut", {kCutDrawPrintCutCut}, 3, 2},
                        {"print and cut, print", {kCutDrawPrintCutPrint}, 3, 2},
                        {"colour layer key", {kCutDrawColorLayerKeyCut}, 3, 2},
                        {"back to one vector object", {kCutDrawCut}, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Attributes> objects;
    // The type is the third field, so style and shadow type must be written out before it.
    for (std::int32_t t : c.types) objects.push_back(Attributes{kStyleNormal, kShadowRounded, t});
    Select(objects);
    window.panel->UpdateFromSelection();
    EXPECT_EQ(Section()->OutputList().GetCount(), c.count);
    EXPECT_EQ(Section()->OutputList().GetSelection(), c.selected);
  }
  EXPECT_EQ(Item(Section()->OutputList(), 0), "Vector");
  EXPECT_EQ(Item(Section()->OutputList(), 1), "Raster");
}

TEST_F(StyleSectionTest, EmptySelectionShowsTheDrawingStylesOutputAndDisablesThePane) {
  // Starts from a selected raster object, so the disabled and hidden controls checked below are a
  // change and not merely the starting state.
  Select({{kStyleNormal, kShadowRounded, kCutDrawDraw}});
  for (const auto& [type, selected, count] : std::vector<std::tuple<std::int32_t, int, int>>{
           {kCutDrawDraw, 1, 2}, {kCutDrawCut, 0, 2}, {kCutDrawPrintCutPrint, 2, 3}}) {
    // With nothing selected the output list takes its value from here, so it must be set before
    // the panel is updated. A type without an item, such as kCutDrawPrintCutPrint, gives the
    // marker: index 2 of 3.
    CurrentDrawStyle().listChoice = type;
    Selection().Clear();
    window.panel->UpdateFromSelection();
    Style& s = *Section();
    EXPECT_EQ(s.OutputList().GetSelection(), selected) << type;
    EXPECT_EQ(s.OutputList().GetCount(), count) << type;
    for (CDW_Control* control : std::initializer_list<CDW_Control*>{&s.StyleList(), &s.SizeBox(), &s.WeldBox(),
                                                                     &s.OutputList(), &s.ToolList()})
      EXPECT_FALSE(control->IsEnabled());
    EXPECT_FALSE(s.SizeBox().IsVisible());
    EXPECT_FALSE(s.DetailBox().IsVisible());
  }
  // Clicks on a disabled pane's lists change nothing.
  Section()->OnStyleChanged();
  // Called directly and not through a control hit, so it is the handlers' own check for an empty
  // selection that is tested, not the disabled state of the controls.
  Section()->OnCutDrawTypeChanged();
  Section()->OnWeldChanged();
  // An entry in labels stands for an undo step, so an empty list means that none of the three
  // handlers started one.
  EXPECT_TRUE(window.labels.empty());
}

// Runs the handlers in the two states where there is nothing to edit: no document at all, then a
// document whose current page is null. In between, a real object shows that the pane comes back to
// life.
TEST_F(StyleSectionTest, WithoutDocumentOrPageNothingFails) {
  window.document.reset();
  window.panel->UpdateFromSelection();
  window.panel->UpdateUnits();
  Section()->OnStyleChanged();
  Section()->ApplyShadowSize();
  window.AddDocument();
  AddRect();
  window.panel->UpdateFromSelection();
  EXPECT_TRUE(Section()->StyleList().IsEnabled());
  // Kept because Page() returns null after the next line. The test puts this page back at its end.
  TDW_KoltPage* page = Page();
  window.document->SetCurrentPage(nullptr);
  window.panel->UpdateFromSelection();
  EXPECT_FALSE(Section()->StyleList().IsEnabled());
  Section()->OnToolChanged();
  Section()->OnWeldChanged();
  EXPECT_TRUE(window.labels.empty());
  window.document->SetCurrentPage(page);
}

// ---- style edits ----

TEST_F(StyleSectionTest, ChoosingAStyleIsOneUndoStepAndTheSameChoiceNone) {
  // Starts at item 6. Going to 7 changes just the corners, going to 1 changes style and corners,
  // going to 4 drops the shadow. Those are three commits, and the repeated choice of 7 adds none.
  CDW_KoltObject* object = Select({{kStyleShadowBlackout, kShadowRounded}}).front();
  ASSERT_EQ(Section()->StyleList().GetSelection(), 6);
  Choose(Section()->StyleList(), 7);
  EXPECT_EQ(StyleOf(object), kStyleShadowBlackout);
  EXPECT_EQ(ShadowTypeOf(object), kShadowStraight);
  EXPECT_EQ(window.commits, 1);
  EXPECT_EQ(window.labels, std::vector<int>{Style::kStyleText});
  EXPECT_TRUE(Section()->SizeBox().IsVisible());
  EXPECT_FALSE(Section()->DetailBox().IsVisible());

  Choose(Section()->StyleList(), 7);  // what it already is
  EXPECT_EQ(window.commits, 1);

  Choose(Section()->StyleList(), 1);
  EXPECT_EQ(StyleOf(object), kStyleShadow);
  EXPECT_EQ(ShadowTypeOf(object), kShadowPointed);
  EXPECT_TRUE(Section()->DetailBox().IsVisible());
  Choose(Section()->StyleList(), 4);
  EXPECT_EQ(StyleOf(object), kStyleBlackout);
  EXPECT_FALSE(Section()->SizeBox().IsVisible());
  EXPECT_EQ(window.commits, 3);

  // The same object pointer is read after each undo, so undoing a style step must restore the
  // attributes in place and not swap the object. The first undo takes back item 4, the second
  // takes back item 1.
  ASSERT_TRUE(Undo());
  EXPECT_EQ(StyleOf(object), kStyleShadow);
  EXPECT_EQ(ShadowTypeOf(object), kShadowPointed);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(StyleOf(object), kStyleShadowBlackout);
  EXPECT_EQ(ShadowTypeOf(object), kShadowStraight);
}

TEST_F(StyleSectionTest, ChoosingTheMarkerKeepsEveryObjectsStyle) {
  const std::vector<CDW_KoltObject*> objects = Select({{kStyleShadow, kShadowPointed}, {kStyleBlackout}});
  ASSERT_EQ(Section()->StyleList().GetCount(), 9);
  // Index 8 is the marker. Choosing it must not be taken for a style, or the two objects would
  // lose their differing ones.
  Choose(Section()->StyleList(), 8);
  EXPECT_EQ(StyleOf(objects[0]), kStyleShadow);
  EXPECT_EQ(StyleOf(objects[1]), kStyleBlackout);
  EXPECT_TRUE(window.labels.empty());
  // A real item applies to both and takes the marker away.
  Choose(Section()->StyleList(), 0);
  EXPECT_EQ(StyleOf(objects[0]), kStyleNormal);
  EXPECT_EQ(StyleOf(objects[1]), kStyleNormal);
  // No update is asked for here: the choice itself must bring the list back to its eight items.
  EXPECT_EQ(Section()->StyleList().GetCount(), 8);
  EXPECT_EQ(window.commits, 1);
}

// Both squares are made unselected, then grouped, and one member is selected alone. Choosing a
// shadow must move the selection up to the group and reach the other member too, all in one
// commit.
TEST_F(StyleSectionTest, AShadowStyleGoesToTheWholeGroupOfASelectedMember) {
  CDW_KoltObject* a = AddRect({}, false);
  CDW_KoltObject* b = AddRect({}, false);
  Selection().Add(a, false, false);
  Selection().Add(b, false, false);
  ASSERT_TRUE(Page()->GroupSelection());
  // Taken while the group is still selected, because the selection is cleared next and the test
  // needs the pointer for the comparison at the end.
  CDW_KoltObject* group = Selection().At(0);
  Selection().Clear();
  Selection().Add(a, false, false);  // the member alone
  window.panel->UpdateFromSelection();
  Choose(Section()->StyleList(), 2);
  ASSERT_EQ(Selection().Count(), 1);
  EXPECT_EQ(Selection().At(0), group);
  EXPECT_EQ(StyleOf(a), kStyleShadow);
  EXPECT_EQ(StyleOf(b), kStyleShadow);
  EXPECT_EQ(ShadowTypeOf(b), kShadowRounded);
  EXPECT_EQ(window.commits, 1);
}

// ---- shadow size and detail ----

TEST_F(StyleSectionTest, ShadowSizeFollowsTheUnitBothWays) {
  // Sizes are stored in inches and shown in the document's unit: 0 is inches, 1 millimetres, 2
  // centimetres. So 0.1 shows as "2.540 mm", and typing "5.08" stores 5.08 / 25.4 = 0.2. In the
  // last case the typed "in" wins over the document's millimetres, and 0.5 is stored.
  struct Case {
    std::int32_t unit;
    const char* shown;
    const char* typed;
    double inches;
  };
  const Case cases[] = {{1, "2.540 mm", "5.08", 0.2}, {2, "0.254 cm", "0.762", 0.3}, {0, "0.100 in", "0.4", 0.4},
                        {1, "2.540 mm", "0.5 in", 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    CDW_KoltObject* object = Select({{kStyleShadow, kShadowRounded}}).front();
    // Set directly on the object, which makes no undo step. That is why the undo at the end of the
    // test comes back to 0.1.
    object->SetShadowSize(0.1);
    window.document->units = c.unit;
    window.panel->UpdateUnits();
    window.panel->UpdateFromSelection();
    EXPECT_EQ(Section()->SizeBox().GetWholeText(), c.shown);
    // The commits add up over the cases, so each case compares with the count just before its own
    // typing.
    const int commits = window.commits;
    TypeInto(Section()->SizeBox(), c.typed);
    EXPECT_NEAR(ShadowSizeOf(object), c.inches, 1e-9);
    EXPECT_EQ(window.commits, commits + 1);
    EXPECT_EQ(window.labels.back(), Style::kShadowSizeText);
  }
  ASSERT_TRUE(Undo());
  EXPECT_NEAR(ShadowSizeOf(Selection().At(0)), 0.1, 1e-9);
}

// Where the objects differ the boxes show "?". Tabbing through such a box must not apply the mark,
// while a typed number goes to both objects in one commit.
TEST_F(StyleSectionTest, MixedShadowValuesShowAQuestionMarkThatChangesNothing) {
  const std::vector<CDW_KoltObject*> objects =
      Select({{kStyleShadow, kShadowPointed}, {kStyleShadow, kShadowPointed}});
  objects[0]->SetShadowSize(0.1);
  objects[1]->SetShadowSize(0.2);
  objects[0]->SetShadowDetail(1);
  objects[1]->SetShadowDetail(3);
  window.panel->UpdateFromSelection();
  EXPECT_EQ(Section()->SizeBox().GetWholeText(), "?");
  EXPECT_EQ(Section()->DetailBox().GetWholeText(), "?");
  FocusAndSelectAll(Host(), Section()->SizeBox().GetControl());
  PressTab(Host());
  FocusAndSelectAll(Host(), Section()->DetailBox().GetControl());
  PressTab(Host());
  EXPECT_TRUE(window.labels.empty());
  EXPECT_NEAR(ShadowSizeOf(objects[1]), 0.2, 1e-9);
  // One typed value reaches both.
  TypeInto(Section()->SizeBox(), "0.25");
  EXPECT_NEAR(ShadowSizeOf(objects[0]), 0.25, 1e-9);
  EXPECT_NEAR(ShadowSizeOf(objects[1]), 0.25, 1e-9);
  EXPECT_EQ(window.commits, 1);
}

TEST_F(StyleSectionTest, HostileOrBlankShadowTextIsRefusedWithoutAStep) {
  CDW_KoltObject* object = Select({{kStyleShadow, kShadowPointed}}).front();
  object->SetShadowSize(0.1);
  object->SetShadowDetail(1);
  window.panel->UpdateFromSelection();
  // Covers the mixed mark itself, blanks, words, values that are not finite, and finite ones that
  // are too large: even 99999 is refused in both boxes. Each text must leave both boxes showing
  // the old values, so every pass starts from the same state.
  const char* const typed[] = {"?", "", "  ", "abc", "nan", "inf", "-inf", "1e300", "-1e300", "99999"};
  for (const char* text : typed) {
    SCOPED_TRACE(text);
    TypeInto(Section()->SizeBox(), text);
    TypeInto(Section()->DetailBox(), text);
    EXPECT_NEAR(ShadowSizeOf(object), 0.1, 1e-12);
    EXPECT_NEAR(ShadowDetailOf(object), 1, 1e-12);
    // The boxes show what the object has again.
    EXPECT_EQ(Section()->SizeBox().GetWholeText(), "0.100 in");
    EXPECT_EQ(Section()->DetailBox().GetWholeText(), "1.000");
  }
  // A minus sign is tried for the detail box alone; the object's detail of 1 has to stay.
  TypeInto(Section()->DetailBox(), "-2");  // no negative detail
  EXPECT_NEAR(ShadowDetailOf(object), 1, 1e-12);
  EXPECT_TRUE(window.labels.empty());
}

TEST_F(StyleSectionTest, ShadowDetailIsOneStepAndTheSameValueNone) {
  CDW_KoltObject* object = Select({{kStyleShadow, kShadowPointed}}).front();
  object->SetShadowDetail(1);
  window.panel->UpdateFromSelection();
  EXPECT_EQ(Section()->DetailBox().GetWholeText(), "1.000");
  TypeInto(Section()->DetailBox(), "2.5");
  EXPECT_NEAR(ShadowDetailOf(object), 2.5, 1e-12);
  // Typing 2.5 once more must be seen as no change. The commit count stays 1, and the single undo
  // below goes straight back to the detail set before the first edit.
  TypeInto(Section()->DetailBox(), "2.5");
  EXPECT_EQ(window.commits, 1);
  EXPECT_EQ(window.labels.back(), Style::kShadowDetailText);
  ASSERT_TRUE(Undo());
  EXPECT_NEAR(ShadowDetailOf(object), 1, 1e-12);
}

// Two clicks on the upper arrow take 0.1 to 0.2, so one click adds 0.05 inches. Each click is an
// undo step of its own; they are not merged.
TEST_F(StyleSectionTest, LittleArrowsStepTheShadowSizeOneStepEach) {
  CDW_KoltObject* object = Select({{kStyleShadow, kShadowRounded}}).front();
  object->SetShadowSize(0.1);
  window.panel->UpdateFromSelection();
  CDW_ControlLittleArrows* arrows = Section()->SizeBox().GetArrows();
  ASSERT_NE(arrows, nullptr);
  const Point up = TestArrowPoint(arrows->GetControl(), true);
  TestSendMouseClick(Host(), up.h, up.v);
  TestSendMouseClick(Host(), up.h, up.v);
  EXPECT_NEAR(ShadowSizeOf(object), 0.2, 1e-9);
  EXPECT_EQ(window.commits, 2);
}

// ---- weld, output and tools ----

TEST_F(StyleSectionTest, WeldBoxShowsMixedAndSetsEveryObjectInOneStep) {
  const std::vector<CDW_KoltObject*> objects =
      Select({{kStyleNormal, kShadowRounded, kCutDrawCut, 0, true}, {kStyleNormal, kShadowRounded, kCutDrawCut, 0, false}});
  // Value 2 is the box's mixed state, shown because one object is welded and the other is not.
  EXPECT_EQ(GetControl32BitValue(Section()->WeldBox().GetControl()), 2);
  Section()->WeldBox().SetChecked(true, false);
  ASSERT_TRUE(TestHitControlByID(Host(), FourCC("cWld")));
  bool weld = false;
  // The expected state is read from the box after the hit, so the test does not depend on whether
  // the hit toggles the box. What counts is that both objects agree with it.
  const bool checked = Section()->WeldBox().IsChecked();
  for (CDW_KoltObject* o : objects) {
    o->GetWeld(weld);
    EXPECT_EQ(weld, checked);
  }
  EXPECT_EQ(window.commits, 1);
  EXPECT_EQ(window.labels.back(), Style::kWeldOrToolText);
  // The same state again changes nothing.
  Section()->OnWeldChanged();
  EXPECT_EQ(window.commits, 1);
  // One undo must give each object its own former state, true and false, and not one common value.
  ASSERT_TRUE(Undo());
  objects[0]->GetWeld(weld);
  EXPECT_TRUE(weld);
  objects[1]->GetWeld(weld);
  EXPECT_FALSE(weld);
}

TEST_F(StyleSectionTest, RasterSetsPenStrokeOnEveryObjectAndUndoesBoth) {
  const std::vector<CDW_KoltObject*> objects = Select({{}, {}, {}});
  // A precondition: the objects start with a colour stroke, so the pen stroke checked below can
  // only come from the choice of "Raster".
  for (CDW_KoltObject* o : objects) ASSERT_EQ(StrokeTypeOf(o), kStrokeColor);
  Choose(Section()->OutputList(), 1);
  for (CDW_KoltObject* o : objects) {
    EXPECT_EQ(CutDrawOf(o), kCutDrawDraw);
    EXPECT_EQ(StrokeTypeOf(o), kStrokePen);
  }
  // The output type and the stroke type of three objects change, yet that is one commit with one
  // label. A single undo therefore has to bring back both attributes.
  EXPECT_EQ(window.commits, 1);
  EXPECT_EQ(window.labels, std::vector<int>{Style::kOutputText});
  Choose(Section()->OutputList(), 1);
  EXPECT_EQ(window.commits, 1);
  ASSERT_TRUE(Undo());
  for (CDW_KoltObject* o : objects) {
    EXPECT_EQ(CutDrawOf(o), kCutDrawCut);
    EXPECT_EQ(StrokeTypeOf(o), kStrokeColor);
  }
}

TEST_F(StyleSectionTest, TheOutputMarkerLeavesMixedTypesAlone) {
  // Remembered to prove that a choice made with objects selected goes to those objects and leaves
  // the drawing style for new ones alone.
  const std::int32_t drawStyleType = CurrentDrawStyle().listChoice;
  const std::vector<CDW_KoltObject*> objects = Select({{kStyleNormal, kShadowRounded, kCutDrawCut},
                                                       {kStyleNormal, kShadowRounded, kCutDrawScore}});
  // Index 2 is the marker behind the two real items. It must leave a cut and a score object as
  // they are, even though the score type has no item that could bring it back.
  Choose(Section()->OutputList(), 2);
  EXPECT_EQ(CutDrawOf(objects[0]), kCutDrawCut);
  EXPECT_EQ(CutDrawOf(objects[1]), kCutDrawScore);
  EXPECT_TRUE(window.labels.empty());
  Choose(Section()->OutputList(), 0);
  EXPECT_EQ(CutDrawOf(objects[1]), kCutDrawCut);
  EXPECT_EQ(Section()->OutputList().GetCount(), 2);
  EXPECT_EQ(CurrentDrawStyle().listChoice, drawStyleType);  // the drawing style is not changed
}

TEST_F(StyleSectionTest, ToolListFollowsTheMachine) {
  {
    // The inner block ends the life of the first cutter and clears the current one before the
    // three-tool machine is set. A machine with one tool hides the list and its label and leaves
    // the list empty.
    TestCutter one(1);
    CurrentCutter current(&one);
    window.panel->OnCutterChanged();
    EXPECT_FALSE(Section()->ToolList().IsVisible());
    EXPECT_FALSE(Section()->ToolLabel().IsVisible());
    EXPECT_EQ(Section()->ToolList().GetCount(), 0);
  }
  TestCutter three(3);
  CurrentCutter current(&three);
  window.panel->OnCutterChanged();
  EXPECT_TRUE(Section()->ToolList().IsVisible());
  EXPECT_TRUE(Section()->ToolLabel().IsVisible());
  ASSERT_EQ(Section()->ToolList().GetCount(), 3);
  EXPECT_EQ(Section()->ToolList().GetSelection(), 0);
  EXPECT_EQ(Item(Section()->ToolList(), 2), "Tool 3");

  struct Case {
    const char* name;
    std::vector<std::int32_t> tools;
    int count, selected;
  };
  // Tools are stored from 0 and named from 1, so stored 1 selects "Tool 2". The marker comes after
  // the machine's tools, at index 3 of 4, both when the objects differ and when a stored tool,
  // here 7, does not exist on the machine.
  const Case cases[] = {{"tool 2", {1}, 3, 1},
                        {"tools differ", {0, 2}, 4, 3},
                        {"a tool the machine lacks", {7}, 4, 3},
                        {"agree again", {2, 2}, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Attributes> objects;
    for (std::int32_t t : c.tools) objects.push_back(Attributes{kStyleNormal, kShadowRounded, kCutDrawCut, t});
    Select(objects);
    window.panel->UpdateFromSelection();
    EXPECT_EQ(Section()->ToolList().GetCount(), c.count);
    EXPECT_EQ(Section()->ToolList().GetSelection(), c.selected);
  }

  const std::vector<CDW_KoltObject*> objects = Select({{kStyleNormal, kShadowRounded, kCutDrawCut, 0},
                                                       {kStyleNormal, kShadowRounded, kCutDrawCut, 1}});
  Choose(Section()->ToolList(), 3);  // the marker
  EXPECT_TRUE(window.labels.empty());
  Choose(Section()->ToolList(), 2);
  std::int32_t tool = 0;
  for (CDW_KoltObject* o : objects) {
    o->GetTool(tool);
    EXPECT_EQ(tool, 2);
  }
  // A single label for two choices: the marker made no step, the real item made one. Weld and tool
  // edits share this label.
  EXPECT_EQ(window.labels, std::vector<int>{Style::kWeldOrToolText});
  EXPECT_EQ(Section()->ToolList().GetCount(), 3);

  // No machine: the list stays as it is.
  SetCurrentCutter(nullptr);
  window.panel->OnCutterChanged();
  EXPECT_EQ(Section()->ToolList().GetCount(), 3);
}

TEST_F(StyleSectionTest, MirrorButtonsRunTheMainWindowsFlipsAndShowTheirIcons) {
  Select({{}});
  ASSERT_TRUE(TestHitControlByID(Host(), FourCC("bFlh")));
  ASSERT_TRUE(TestHitControlByID(Host(), FourCC("bFlv")));
  EXPECT_EQ(window.flips, "hv");
  for (ControlRef button : {kolt::test::FindView(Host(), "bFlh", 5001), kolt::test::FindView(Host(), "bFlv", 5001)}) {
    ASSERT_NE(button, nullptr);
    bool drawn = false;
    // Looks through the top left 16 by 16 pixels for one whose top byte, the alpha, is not zero,
    // and stops at the first. A button without its icon would have none.
    for (int y = 0; y < 16 && !drawn; ++y)
      for (int x = 0; x < 16 && !drawn; ++x) drawn = (TestButtonContentPixel(button, x, y) >> 24) != 0;
    EXPECT_TRUE(drawn);
  }
  EXPECT_EQ(Section()->GetPaneHeight(), Style::kPaneHeight);
}

}  // namespace
