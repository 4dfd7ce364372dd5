// The Text section driven as a user drives it: values typed into its boxes and finished with Tab
// or Return, clicks on its buttons and arrows, choices in its font, view and rotation lists; over
// selections of one text, several texts that agree or differ, a text with a shape, and nothing;
// in inches, millimetres and centimetres. The fonts are font files, so that their samples differ.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "properties/CDW_KoltPropertiesSectionUI4Text.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/properties/PropertiesTestSupport.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltFontManager.h"
#include "text/TDW_FontFaceCache.h"
#include "text/TDW_TextFont.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/MenuItemDrawing.h"

namespace text_section_test {

using Entry = CDW_KoltPropSideBarUI_Entry;
using Section = CDW_KoltPropertiesSectionUI4Text;
using kolt::test::FocusAndSelectAll;
using kolt::test::PressReturn;
using kolt::test::PressTab;

// Packs the first four characters into one code, the first in the highest byte. The text must have
// at least four characters. The cast keeps a character above 127 from spreading its sign over the
// others.
OSType Code(const char* text) {
  OSType code = 0;
  for (int i = 0; i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(text[i]);
  return code;
}

// The main window stand-in with its font lists and the font application the section asks for
// (one undo step on an all-text selection with flag 8, the default text font always).
class TextWindow : public kolt::test::TestMainWindow {
 public:
  CDW_KoltFontManager* GetFontLists() override { return &fonts; }
  // Stands in for the window's font application and records every font it is asked for. With the
  // selection flag and an all-text selection it also sets the font there, as one step. The default
  // font is set in either case, after that.
  bool ApplyFont(CDW_KoltFont* font, int rowIndex, std::uint32_t flags) override {
    if (!font) return false;
    applied.emplace_back(font->GetName().c_str(), flags);
    (void)rowIndex;
    TDW_KoltPage* page = GetCurrentPage();
    if ((flags & Section::kApplyToSelection) && page && page->GetSelection().Count() > 0 &&
        page->GetSelection().IsAllText()) {
      // The counter is cleared before the edit, so that its value afterwards counts this edit's
      // changes alone.
      ResetChangeCounter();
      CDW_UndoAction_Kolt* step = CreateUndoAction(4044, 0);
      step->BeginPageSnapshot(0);
      page->GetSelection().SetFont(font, 0, true, step);
      if (GetChangeCounter(true) == 0) {
        // Nothing changed, so the step is thrown away without being stored or committed and the
        // undo list stays as it was.
        delete step;
      } else {
        step->StoreItems();
        step->EndPageSnapshot(0);
        CommitUndoAction(step);
      }
    }
    CurrentTextFormat().SetFont(*font);
    return true;
  }
  void DefaultTextSizeChanged(double size) override { defaultSizes.push_back(size); }
  void RescanFonts() override { ++rescans; }

  CDW_KoltFontManager fonts;
  // Holds copies of the names, so the entries can still be compared when the shown list has
  // changed.
  std::vector<std::pair<std::string, std::uint32_t>> applied;
  std::vector<double> defaultSizes;
  int rescans = 0;
};

// What a text's glyphs and lines hold.
struct Attributes {
  // Of() fills this by position, so the order here must match its list of getters.
  double size, tracking, width, offset, rotation, skew, leading;
  std::int32_t justify;
};

class TextSectionTest : public kolt::test::SideBarTest {
 protected:
  void SetUp() override {
    SideBarTest::SetUp();
    RegisterTextServices();
    RegisterTextLayouts();
    RegisterTextElementServices();
    // The default text format is shared by the whole program. It is reset before the section
    // exists, so that the first values shown do not come from an earlier test.
    CurrentTextFormat().Assign(TDW_TextFont());
    // The order fixes the numbers the tests use for Font(i) and Name(i): 0 sans, 1 serif, 2
    // monospaced.
    const std::string files[] = {kolt::test::DejaVuSansFile(), kolt::test::LiberationSerifFile(),
                                 kolt::test::InstalledFontFile("DejaVu Sans Mono", "/DejaVuSansMono.ttf")};
    for (int i = 0; i < 3; ++i) {
      ASSERT_FALSE(files[i].empty()) << i;
      auto* font = new CDW_KoltFont;
      ASSERT_TRUE(font->SetFileFont(CDW_FilePath(files[i].c_str())));
      window.fonts.GetFontList(CDW_KoltFontManager::kListAll).push_back(font);
    }
    ASSERT_TRUE(window.Open(700));
    window.AddDocument();
    window.strip->SelectEntryById(Entry::kText);
    ASSERT_NE(S(), nullptr);
    // The fonts were put straight into the manager's list, so the section has to build its own
    // list from them before a test looks at it.
    S()->RebuildFontList(0);
    window.panel->UpdateFromSelection();
  }
  void TearDown() override {
    TestClearModalAnswers();
    SideBarTest::TearDown();
    // Resets the shared format and the cache of font faces, so that nothing loaded for this test's
    // font files is carried into the next test.
    CurrentTextFormat().Assign(TDW_TextFont());
    GetFontFaceCache().Clear();
  }

  Section* S() { return window.panel->GetTextSection(); }
  TDW_KoltPage* Page() { return window.GetCurrentPage(); }
  TDW_ObjectSelection& Selection() { return Page()->GetSelection(); }
  WindowRef Host() { return window.host.GetWindow(); }
  CDW_KoltFont& Font(int i) { return *window.fonts.GetFontList(CDW_KoltFontManager::kListAll)[std::size_t(i)]; }
  // The fonts' own names: 0 the sans face, 1 the serif face, 2 the monospaced face.
  std::string Name(int i) { return Font(i).GetName().c_str(); }

  // A text "Ab" in font i at the size (inches), added to the page (not selected).
  CDW_KoltObjectGroupText* AddText(int font, double size) {
    CDW_KoltObjectGroupText* text = kolt::test::TypeText(Font(font), U"Ab", size);
    EXPECT_TRUE(Page()->AddObject(text, 0, nullptr));
    return text;
  }
  // What the main window does when the selection changed: an all-text selection's attributes
  // become the default text font, then the panel shows them.
  void SelectionChanged() {
    // The format is read from the texts before the panel is updated, because the panel shows the
    // default font. For an empty selection, or one with a shape in it, the default stays as it is.
    if (Selection().Count() > 0 && Selection().IsAllText()) Selection().GetTextFormat(CurrentTextFormat(), true);
    window.panel->UpdateFromSelection();
  }
  // Reads the first glyph alone, so the text must have one, and a difference between its glyphs
  // goes unseen. Line space and justification belong to the text as a whole.
  static Attributes Of(CDW_KoltObjectGroupText* text) {
    const CDW_KoltObjectGlyph* g = text->Glyphs().front();
    return {g->GetFontSize(), g->GetFontTracking(), g->GetFontWidth(), g->GetFontVOffset(),
            g->GetFontRotate(), g->GetFontSkew(),   text->GetLineSpace(), text->GetJustify()};
  }
  // The old text is deleted with its own key press, so that "" leaves an empty box. Return or Tab
  // then finishes the entry, and the tests need both ways to commit.
  void TypeInto(CDW_ControlEditBox& box, const std::string& text, bool withReturn = false) {
    FocusAndSelectAll(Host(), box.GetControl());
    TestSendKey(Host(), u'\b', 51);
    kolt::test::TypeText(Host(), std::u16string(text.begin(), text.end()));
    if (withReturn)
      PressReturn(Host());
    else
      PressTab(Host());
  }
  // Goes into a box and out again without typing, to show that a mere visit applies nothing.
  void Leave(CDW_ControlEditBox& box) {
    FocusAndSelectAll(Host(), box.GetControl());
    PressTab(Host());
  }
  bool Click(const char* code) { return TestHitControlByID(Host(), Code(code)); }
  // Takes the row as shown, counting from 0. While the placeholder is in the font list each font
  // sits one row lower, and the caller must allow for that.
  static void Choose(CDW_ControlDropList& list, int item) {
    ASSERT_TRUE(list.SetSelection(item));
    ASSERT_TRUE(TestHitControl(list.GetControl()));
  }
  // Reads the rows by selecting them one after the other, then restores the selection. No hit is
  // sent, so no choice is made.
  static std::vector<std::string> Items(CDW_ControlDropList& list) {
    std::vector<std::string> items;
    const int selected = list.GetSelection();
    for (int i = 0; i < list.GetCount(); ++i) {
      CDW_String text;
      list.SetSelection(i);
      list.GetSelection(&text);
      items.emplace_back(text.GetText());
    }
    list.SetSelection(selected);
    return items;
  }
  static std::string Text(CDW_ControlEditBox& box) { return box.GetWholeText(); }
  // Unit 0 is inches, 1 millimetres, 2 centimetres. The boxes first learn the unit and are then
  // filled again from the selection.
  void SetUnit(std::int32_t unit) {
    window.document->units = unit;
    window.panel->UpdateUnits();
    window.panel->UpdateFromSelection();
  }
  bool Undo() { return window.document->GetUndoManager()->Undo(); }

  TextWindow window;
};

TEST_F(TextSectionTest, EveryControlAndTextIsInTheInterfaceFileAndStringTable) {
  for (const char* code : {"mTvw", "mTfn", "bTfv", "bTbl", "bTit", "bTrf", "bFld", "bJsl", "bJsc", "bJsr", "eTsz",
                           "eTvo", "eTtk", "eTwd", "eLed", "eTro", "eTra", "eTrs"}) {
    const ControlID id{Code(code), 5004};
    ControlRef view = nullptr;
    GetControlByID(Host(), &id, &view);
    EXPECT_NE(view, nullptr) << code;
  }
  // Each text must be neither empty nor its own number, so a text missing from the table fails in
  // whichever of these two ways it comes back.
  for (int id : {1143, 1144, 1145, 1171, 1172, 4044, 4069, 4070, 4071, 4072, 4074, 4075, 4076, 4077, 2121, 2122, 2123,
                 2124, 2125, 2126, 2127, 2128, 2129, 2130, 2131, 2132, 2133, 2134, 2210, 2211, 2212, 2213}) {
    CDW_String text(id);
    EXPECT_STRNE(text.GetText(), "") << id;
    EXPECT_STRNE(text.GetText(), std::to_string(id).c_str()) << id;
  }
  EXPECT_EQ(Items(S()->FontViewList()), (std::vector<std::string>{"All Fonts", "Favorite Fonts", "Document Fonts"}));
  // The fonts are expected in the order SetUp added them, not sorted by name as in the favourites
  // view.
  EXPECT_EQ(Items(S()->FontList()), (std::vector<std::string>{Name(0), Name(1), Name(2)}));
  EXPECT_EQ(S()->RotationModeList().GetCount(), 2);
  EXPECT_EQ(S()->GetPaneHeight(), Section::kPaneHeight);
  // The icon buttons show their pictures.
  for (const char* code : {"bTfv", "bTbl", "bTit", "bTrf", "bFld", "bJsl", "bJsc", "bJsr"}) {
    const ControlID id{Code(code), 5004};
    ControlRef button = nullptr;
    GetControlByID(Host(), &id, &button);
    bool drawn = false;
    for (int y = 0; y < 16 && !drawn; ++y)
      for (int x = 0; x < 16 && !drawn; ++x) drawn = (TestButtonContentPixel(button, x, y) >> 24) != 0;
    EXPECT_TRUE(drawn) << code;
  }
}

using BoxOf = CDW_ControlEditBox& (*)(Section&);
// These are plain functions so that a table row can name its box and a test can compare the
// pointers, as in c.box == SkewOf.
CDW_ControlEditBox& SizeOf(Section& s) { return s.SizeBox(); }
CDW_ControlEditBox& TrackingOf(Section& s) { return s.TrackingBox(); }
CDW_ControlEditBox& WidthOf(Section& s) { return s.WidthBox(); }
CDW_ControlEditBox& OffsetOf(Section& s) { return s.VerticalOffsetBox(); }
CDW_ControlEditBox& LeadingOf(Section& s) { return s.LeadingBox(); }
CDW_ControlEditBox& RotationOf(Section& s) { return s.RotationBox(); }
CDW_ControlEditBox& SkewOf(Section& s) { return s.SkewBox(); }

TEST_F(TextSectionTest, EachBoxSetsItsAttributeOnTheSelectedTextsAsOneUndoStep) {
  struct Case {
    const char* what;
    std::int32_t unit;
    BoxOf box;
    const char* typed;
    // A pointer to a field: the loop reads the right number out of Of() for any row without a
    // switch.
    double Attributes::*attribute;
    double expected;
    int label;
  };
  // Lengths are stored in inches, percentages as factors, and angles in degrees. So "25.4" in
  // millimetres gives 1, "150" percent gives 1.5, and a size of "0.01" is raised to the least one,
  // 0.05. Angles are not wrapped: -400 stays -400.
  const Case cases[] = {
      {"size in inches", 0, SizeOf, "2", &Attributes::size, 2.0, Section::kSizeText},
      {"size in millimetres", 1, SizeOf, "25.4", &Attributes::size, 1.0, Section::kSizeText},
      {"size in centimetres", 2, SizeOf, "5.08", &Attributes::size, 2.0, Section::kSizeText},
      {"size with another unit typed", 1, SizeOf, "0.5 in", &Attributes::size, 0.5, Section::kSizeText},
      {"the least size", 0, SizeOf, "0.01", &Attributes::size, 0.05, Section::kSizeText},
      {"tracking in percent", 0, TrackingOf, "150", &Attributes::tracking, 1.5, Section::kTrackingText},
      {"width in percent", 0, WidthOf, "50", &Attributes::width, 0.5, Section::kWidthText},
      {"vertical offset in millimetres", 1, OffsetOf, "12.7", &Attributes::offset, 0.5, Section::kVerticalOffsetText},
      {"leading in centimetres", 2, LeadingOf, "2.54", &Attributes::leading, 1.0, Section::kLeadingText},
      {"rotation", 0, RotationOf, "30", &Attributes::rotation, 30.0, Section::kRotationText},
      {"negative rotation past a turn", 0, RotationOf, "-400", &Attributes::rotation, -400.0, Section::kRotationText},
      {"skew", 0, SkewOf, "15", &Attributes::skew, 15.0, Section::kSkewText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for every row, so that page, selection and undo list start empty.
    window.AddDocument();
    CDW_KoltObjectGroupText* first = AddText(0, 1.0);
    CDW_KoltObjectGroupText* second = AddText(0, 1.0);
    Selection().Add(first, false, false);
    Selection().Add(second, false, false);
    // The skew box is there in the turn-and-skew mode.
    if (c.box == SkewOf)
      for (CDW_KoltObjectGroupText* text : {first, second})
        for (CDW_KoltObjectGlyph* g : text->Glyphs()) g->SetRotateTypeValue(1);
    window.document->units = c.unit;
    SelectionChanged();
    const Attributes before = Of(first);
    const int commits = window.commits;
    window.labels.clear();
    TypeInto(c.box(*S()), c.typed);
    EXPECT_NEAR(Of(first).*c.attribute, c.expected, 1e-9);
    EXPECT_NEAR(Of(second).*c.attribute, c.expected, 1e-9);
    EXPECT_EQ(window.commits, commits + 1);
    EXPECT_EQ(window.labels, std::vector<int>{c.label});
    // The two texts are read through their old pointers, so undoing one of these steps must
    // restore them in place.
    ASSERT_TRUE(Undo());
    EXPECT_NEAR(Of(first).*c.attribute, before.*c.attribute, 1e-9);
    EXPECT_NEAR(Of(second).*c.attribute, before.*c.attribute, 1e-9);
  }
}

TEST_F(TextSectionTest, TheBoxesShowTheDefaultFontInTheDocumentsUnit) {
  AddText(0, 1.0);
  CDW_KoltObjectGroupText* text = AddText(0, 1.0);
  Selection().Add(text, false, false);
  SelectionChanged();
  struct Case {
    std::int32_t unit;
    const char *size, *tracking, *width, *rotation;
  } const cases[] = {{0, "1.00 in", "100.00 %", "100.00 %", "0.00"},
                     {1, "25.40 mm", "100.00 %", "100.00 %", "0.00"},
                     {2, "2.54 cm", "100.00 %", "100.00 %", "0.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SetUnit(c.unit);
    EXPECT_EQ(Text(S()->SizeBox()), c.size);
    EXPECT_EQ(Text(S()->TrackingBox()), c.tracking);
    EXPECT_EQ(Text(S()->WidthBox()), c.width);
    EXPECT_EQ(Text(S()->RotationBox()), c.rotation);
    // Leaving the boxes untouched, or typing what they show, leaves no step.
    for (BoxOf box : {SizeOf, TrackingOf, RotationOf, LeadingOf})
      Leave(box(*S()));
    // Typing exactly what is shown, such as "25.40 mm", reads back as 1 inch. That equals the
    // present size, so no step may follow.
    TypeInto(S()->SizeBox(), c.size);
    EXPECT_EQ(window.commits, 0);
    EXPECT_TRUE(window.labels.empty());
  }
  // A unit change alone converts the shown size.
  window.document->units = 0;
  // Just the units are updated here, without filling the boxes from the selection. The shown "2.54
  // cm" must turn into inches all the same.
  window.panel->UpdateUnits();
  EXPECT_EQ(Text(S()->SizeBox()), "1.00 in");
}

// Return in the tracking box makes the first commit, and the two arrow clicks make one each, three
// in all. The rotation goes from 0 to 20, so a click adds 10 degrees.
TEST_F(TextSectionTest, ReturnAndTheArrowsCommitToo) {
  CDW_KoltObjectGroupText* text = AddText(0, 1.0);
  Selection().Add(text, false, false);
  SelectionChanged();
  TypeInto(S()->TrackingBox(), "120", true);
  EXPECT_NEAR(Of(text).tracking, 1.2, 1e-9);
  ASSERT_NE(S()->RotationBox().GetArrows(), nullptr);
  const Point up = TestArrowPoint(S()->RotationBox().GetArrows()->GetControl(), true);
  TestSendMouseClick(Host(), up.h, up.v);
  TestSendMouseClick(Host(), up.h, up.v);
  EXPECT_NEAR(Of(text).rotation, 20.0, 1e-9);
  EXPECT_EQ(Text(S()->RotationBox()), "20.00");
  EXPECT_EQ(window.commits, 3);
}

// Where the texts differ, a box is empty and the font list gets a placeholder as its first row. A
// value typed or a font chosen then goes to both texts.
TEST_F(TextSectionTest, DifferingTextsShowMixedValuesAndTakeTypedOnesAlike) {
  CDW_KoltObjectGroupText* a = AddText(0, 1.0);
  CDW_KoltObjectGroupText* b = AddText(1, 2.0);
  for (CDW_KoltObjectGlyph* g : a->Glyphs()) g->SetFontRotate(10);
  for (CDW_KoltObjectGlyph* g : b->Glyphs()) g->SetFontRotate(20);
  Selection().Add(a, false, false);
  Selection().Add(b, false, false);
  SelectionChanged();
  EXPECT_TRUE(S()->HasPlaceholder());
  EXPECT_EQ(Items(S()->FontList()), (std::vector<std::string>{Section::kPlaceholder, Name(0), Name(1), Name(2)}));
  EXPECT_EQ(S()->FontList().GetSelection(), 0);
  EXPECT_EQ(Text(S()->SizeBox()), "");
  EXPECT_EQ(Text(S()->RotationBox()), "");
  EXPECT_EQ(Text(S()->TrackingBox()), "100.00 %");  // the same in both
  // Leaving an empty box applies nothing.
  Leave(S()->SizeBox());
  Leave(S()->RotationBox());
  EXPECT_EQ(window.commits, 0);
  // The typed rotation reaches both texts, whatever the default font held.
  TypeInto(S()->RotationBox(), "30");
  EXPECT_NEAR(Of(a).rotation, 30, 1e-9);
  EXPECT_NEAR(Of(b).rotation, 30, 1e-9);
  TypeInto(S()->SizeBox(), "3");
  EXPECT_NEAR(Of(a).size, 3, 1e-9);
  EXPECT_NEAR(Of(b).size, 3, 1e-9);
  EXPECT_EQ(window.commits, 2);
  // Choosing a font sets both in it as one step and takes the placeholder away.
  SelectionChanged();
  // The rotation and the size now agree, but the fonts still differ, so the placeholder must still
  // be there.
  ASSERT_TRUE(S()->HasPlaceholder());
  // Row 2 is font 1, since the placeholder takes row 0. Once it is gone the same font is row 1, as
  // checked below.
  Choose(S()->FontList(), 2);  // the serif face, below the placeholder
  ASSERT_EQ(window.applied.size(), 1u);
  EXPECT_EQ(window.applied[0].first, Name(1));
  EXPECT_EQ(window.applied[0].second, Section::kApplyToSelection | Section::kApplyMark);
  EXPECT_FALSE(S()->HasPlaceholder());
  EXPECT_EQ(S()->FontList().GetSelection(), 1);
  EXPECT_EQ(window.labels.back(), 4044);
  EXPECT_FALSE(a->Glyphs().front()->GetFont().DiffersFrom(Font(1)));
  // A fresh look at the selection must confirm what the choice itself left in the list: both texts
  // now have one font, so the placeholder may not come back.
  SelectionChanged();
  EXPECT_FALSE(S()->HasPlaceholder());
  EXPECT_EQ(S()->FontList().GetSelection(), 1);
}

// The skew box is visible because the glyphs have rotate type 1. An edit of the rotation has to
// leave the skew of 15 alone in three places: the default font, the text and the box.
TEST_F(TextSectionTest, RotationKeepsTheDefaultSkew) {
  CDW_KoltObjectGroupText* text = AddText(0, 1.0);
  for (CDW_KoltObjectGlyph* g : text->Glyphs()) {
    g->SetRotateTypeValue(1);
    g->SetFontSkew(15);
  }
  Selection().Add(text, false, false);
  SelectionChanged();
  EXPECT_TRUE(S()->SkewBox().IsVisible());
  EXPECT_EQ(Text(S()->SkewBox()), "15.00");
  TypeInto(S()->RotationBox(), "40");
  EXPECT_DOUBLE_EQ(CurrentTextFormat().GetRotate(), 40);
  EXPECT_DOUBLE_EQ(CurrentTextFormat().GetSkew(), 15);
  EXPECT_NEAR(Of(text).skew, 15, 1e-9);
  EXPECT_EQ(Text(S()->SkewBox()), "15.00");
}

TEST_F(TextSectionTest, NoWidthOrANegativeOneIsRefusedAndNothingRuns) {
  CDW_KoltObjectGroupText* text = AddText(0, 1.0);
  Selection().Add(text, false, false);
  SelectionChanged();
  // Zero, a clear minus, a zero with its percent sign, and a value just below zero. After each one
  // the box must show "100.00 %" again, and neither the text nor the default font may have
  // changed.
  for (const char* typed : {"0", "-50", "0 %", "-0.001"}) {
    SCOPED_TRACE(typed);
    TypeInto(S()->WidthBox(), typed);
    EXPECT_EQ(Text(S()->WidthBox()), "100.00 %");
    EXPECT_NEAR(Of(text).width, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(CurrentTextFormat().GetWidth(), 1.0);
  }
  EXPECT_TRUE(window.labels.empty());
}

TEST_F(TextSectionTest, HostileTextIsRefusedInEveryBox) {
  CDW_KoltObjectGroupText* text = AddText(0, 1.0);
  Selection().Add(text, false, false);
  SelectionChanged();
  const Attributes before = Of(text);
  const char* const typed[] = {"", "abc", "nan", "inf", "-inf", "1e300", "-1e300", "1e400", "100000", "5 in"};
  for (BoxOf box : {SizeOf, TrackingOf, WidthOf, OffsetOf, LeadingOf, RotationOf, SkewOf}) {
    CDW_ControlEditBox& b = box(*S());
    const std::string shown = Text(b);
    for (const char* t : typed) {
      // An angle may be any finite number, and its box takes no letters ("1e300" arrives as 1300);
      // percent boxes refuse lengths.
      const std::string text = t;
      // Skips the texts that are valid for the box at hand. For the two angle boxes these are
      // 100000 and the ones with an "e". The next test skips "5 in" for angles and lengths, which
      // leaves it to tracking and width.
      if ((box == RotationOf || box == SkewOf) && (text == "100000" || text.find('e') != std::string::npos)) continue;
      if ((box == RotationOf || box == SkewOf || box == SizeOf || box == OffsetOf || box == LeadingOf) && text == "5 in")
        continue;
      SCOPED_TRACE(std::string(t) + " into " + shown);
      TypeInto(b, t);
      EXPECT_EQ(Text(b), shown);
    }
  }
  const Attributes after = Of(text);
  // Compared exactly, without a tolerance: a refused text must not write the value back, not even
  // rounded.
  EXPECT_EQ(after.size, before.size);
  EXPECT_EQ(after.rotation, before.rotation);
  EXPECT_EQ(after.skew, before.skew);
  EXPECT_EQ(after.width, before.width);
  EXPECT_TRUE(window.labels.empty());
}

TEST_F(TextSectionTest, WithoutAnAllTextSelectionOnlyTheDefaultsChange) {
  struct Case {
    const char* what;
    bool withShape;
  } const cases[] = {{"nothing selected", false}, {"a text with a shape", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.AddDocument();
    // Needed for each row, since the first one leaves the default size at 2 and the justification
    // at right.
    CurrentTextFormat().Assign(TDW_TextFont());
    CDW_KoltObjectGroupText* text = AddText(0, 1.0);
    if (c.withShape) {
      auto* shape = new CDW_KoltObjectShape;
      const double rect[4] = {0, 0, 96, 96};
      shape->GetPathList()->AddRect(rect);
      ASSERT_TRUE(Page()->AddObject(shape, 0, nullptr));
      Selection().Add(text, false, false);
      Selection().Add(shape, false, false);
    }
    SelectionChanged();
    window.defaultSizes.clear();
    // Without an all-text selection a size goes to the default font, and the window hears of it
    // once. Justification goes there too. Tracking does not: after "150" the default is still 1.
    // The text on the page keeps its values, and no step is made.
    TypeInto(S()->SizeBox(), "2");
    EXPECT_DOUBLE_EQ(CurrentTextFormat().GetSize(), 2.0);
    EXPECT_EQ(window.defaultSizes, std::vector<double>{2.0});
    TypeInto(S()->TrackingBox(), "150");
    EXPECT_DOUBLE_EQ(CurrentTextFormat().GetTracking(), 1.0);
    ASSERT_TRUE(Click("bJsr"));
    EXPECT_EQ(CurrentTextFormat().GetJustify(), 2);
    EXPECT_NEAR(Of(text).size, 1.0, 1e-9);
    EXPECT_EQ(Of(text).justify, 0);
    EXPECT_TRUE(window.labels.empty());
  }
}

TEST_F(TextSectionTest, JustificationPressesOneButtonAndAlignsTheTexts) {
  CDW_KoltObjectGroupText* text = AddText(0, 1.0);
  Selection().Add(text, false, false);
  SelectionChanged();
  EXPECT_TRUE(S()->JustifyButton(0).IsPressed());
  struct Case {
    const char* button;
    int j;
  } const cases[] = {{"bJsc", 1}, {"bJsr", 2}, {"bJsl", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(Click(c.button));
    // The three buttons work as one choice: after each click exactly the clicked one is pressed.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(S()->JustifyButton(k).IsPressed(), k == c.j);
    EXPECT_EQ(Of(text).justify, c.j);
    EXPECT_EQ(CurrentTextFormat().GetJustify(), c.j);
  }
  EXPECT_EQ(window.commits, 3);
  EXPECT_EQ(window.labels.back(), Section::kJustifyText);
  // Choosing what is already set makes no fourth commit, so the undo below takes back the step
  // from right to left and the text is right-aligned, value 2, again.
  ASSERT_TRUE(Click("bJsl"));  // already left
  EXPECT_EQ(window.commits, 3);
  // The page comes back from its snapshot: the text is a new object.
  ASSERT_TRUE(Undo());
  // Do not read the old text pointer after this undo. The page must hold one object, so the
  // restored text replaces the old one and does not join it.
  ASSERT_EQ(Page()->GetRoot()->GetChildCount(), 1);
  auto* restored = dynamic_cast<CDW_KoltObjectGroupText*>(Page()->GetRoot()->GetChildren().front());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(Of(restored).justify, 2);
}

TEST_F(TextSectionTest, BoldAndItalicSetTheDefaultFontAndTheTexts) {
  CDW_KoltObjectGroupText* text = AddText(0, 1.0);
  Selection().Add(text, false, false);
  SelectionChanged();
  ASSERT_TRUE(Click("bTbl"));
  EXPECT_TRUE(S()->BoldButton().IsPressed());
  EXPECT_TRUE(CurrentTextFormat().GetFont().IsBold());
  ASSERT_TRUE(Click("bTit"));
  EXPECT_TRUE(CurrentTextFormat().GetFont().IsItalic());
  ASSERT_TRUE(Click("bTbl"));
  EXPECT_FALSE(S()->BoldButton().IsPressed());
  EXPECT_FALSE(CurrentTextFormat().GetFont().IsBold());
  // Each click is one step with its label.
  EXPECT_EQ(window.labels, (std::vector<int>{Section::kBoldText, Section::kItalicText, Section::kBoldText}));
  EXPECT_EQ(window.commits, 3);
  // Without text selected only the button changes.
  Selection().Clear();
  SelectionChanged();
  const std::size_t steps = window.labels.size();
  ASSERT_TRUE(Click("bTbl"));
  EXPECT_TRUE(S()->BoldButton().IsPressed());
  EXPECT_EQ(window.labels.size(), steps);
}

// The same button adds in the view of all fonts and removes in the favourites view. The test
// follows the list from empty to two entries and back to none.
TEST_F(TextSectionTest, FavouritesAreAddedFromAllFontsAndRemovedFromTheirOwnView) {
  CDW_KoltFontManager& fonts = window.fonts;
  Choose(S()->FontList(), 1);  // the serif face
  ASSERT_TRUE(Click("bTfv"));
  Choose(S()->FontList(), 2);  // the monospaced face
  ASSERT_TRUE(Click("bTfv"));
  ASSERT_TRUE(Click("bTfv"));  // once only
  ASSERT_EQ(fonts.GetFontCount(CDW_KoltFontManager::kListFavorites), 2);
  Choose(S()->FontViewList(), 1);
  EXPECT_EQ(fonts.GetShownKind(), CDW_KoltFontManager::kListFavorites);
  // Sorted by name.
  EXPECT_EQ(Items(S()->FontList()), (std::vector<std::string>{Name(2), Name(1)}));
  window.applied.clear();
  Choose(S()->FontList(), 0);
  ASSERT_TRUE(Click("bTfv"));
  EXPECT_EQ(fonts.GetFontCount(CDW_KoltFontManager::kListFavorites), 1);
  EXPECT_EQ(Items(S()->FontList()), std::vector<std::string>{Name(1)});
  ASSERT_FALSE(window.applied.empty());
  // Removing the shown favourite moves the choice to the font that is left, and that font is
  // applied as if it had been chosen.
  EXPECT_EQ(window.applied.back().first, Name(1));
  EXPECT_EQ(S()->GetShownFonts().size(), 1u);
  // The last one goes too; the empty list chooses nothing.
  ASSERT_TRUE(Click("bTfv"));
  EXPECT_EQ(S()->FontList().GetCount(), 0);
  EXPECT_EQ(fonts.GetFontCount(CDW_KoltFontManager::kListFavorites), 0);
  // A click with no row left to remove. The section must get through it before the other view is
  // chosen.
  ASSERT_TRUE(Click("bTfv"));
  Choose(S()->FontViewList(), 0);
  EXPECT_EQ(S()->FontList().GetCount(), 3);
  ASSERT_TRUE(Click("bTrf"));
  EXPECT_EQ(window.rescans, 1);
  EXPECT_EQ(S()->FontViewList().GetSelection(), 0);
}

TEST_F(TextSectionTest, EachFontItemDrawsTheSampleOfItsOwnFont) {
  constexpr int kWidth = 400, kHeight = 22;
  const TDW_Rect name{4, 0, 120, kHeight};
  // Draws on a new transparent surface and returns its raw bytes. The surface is flushed before
  // the bytes are read, and they are copied before it is destroyed.
  auto render = [&](auto draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* context = cairo_create(surface);
    draw(context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) * kHeight);
    cairo_surface_destroy(surface);
    return pixels;
  };
  // Built from the same fonts but apart from the section, so the expected pictures do not come
  // from the code under test.
  TDW_FontSampleList reference;
  reference.Fill(window.fonts.GetFontList(CDW_KoltFontManager::kListAll));
  auto expected = [&](int font) {
    return render([&](cairo_t* c) { reference.GetAt(font)->Draw(c, kHeight, name, TDW_FontSample::kMenuLayout, nullptr); });
  };
  const std::vector<unsigned char> blank(expected(0).size(), 0);
  // A precondition: if two fonts drew the same sample, the comparison below could not tell a right
  // row from a wrong one.
  ASSERT_NE(expected(0), expected(1));
  MenuRef menu = nullptr;
  ASSERT_TRUE(S()->FontList().GetMenu(menu));
  EXPECT_TRUE(HasMenuItemDrawer(menu));
  for (bool placeholder : {false, true}) {
    SCOPED_TRACE(placeholder ? "with the placeholder" : "without the placeholder");
    if (placeholder) S()->SelectFont(nullptr, false);
    ASSERT_EQ(S()->HasPlaceholder(), placeholder);
    // Menu items count from 1, so the first font is item 1, or item 2 when the placeholder is item
    // 1. The placeholder and the item past the last font must draw nothing.
    const int first = placeholder ? 2 : 1;
    if (placeholder) {
      EXPECT_EQ(render([&](cairo_t* c) { S()->DrawFontItem(c, 1, name, kHeight); }), blank);
    }
    for (int font = 0; font < 3; ++font)
      EXPECT_EQ(render([&](cairo_t* c) { S()->DrawFontItem(c, first + font, name, kHeight); }), expected(font))
          << "font " << font;
    EXPECT_EQ(render([&](cairo_t* c) { S()->DrawFontItem(c, first + 3, name, kHeight); }), blank);
  }
}

// Two texts with different rotate types add a third item, at index 2, and hide the skew box.
// Selecting either text alone must take that item away again, and the skew box appears for type 1
// only.
TEST_F(TextSectionTest, AMixedRotationModeShowsItsOwnItemAndHidesTheSkewBox) {
  CDW_KoltObjectGroupText* a = AddText(0, 1.0);
  CDW_KoltObjectGroupText* b = AddText(0, 1.0);
  for (CDW_KoltObjectGlyph* g : b->Glyphs()) g->SetRotateTypeValue(1);
  Selection().Add(a, false, false);
  Selection().Add(b, false, false);
  SelectionChanged();
  EXPECT_EQ(Items(S()->RotationModeList()).back(), Section::kMixedMode);
  EXPECT_EQ(S()->RotationModeList().GetSelection(), 2);
  EXPECT_FALSE(S()->SkewBox().IsVisible());
  window.panel->UpdateFromSelection();  // no second mixed item
  EXPECT_EQ(S()->RotationModeList().GetCount(), 3);
  struct Case {
    CDW_KoltObjectGroupText* text;
    int mode;
    bool skew;
  } const cases[] = {{b, 1, true}, {a, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Selection().Clear();
    Selection().Add(c.text, false, false);
    SelectionChanged();
    EXPECT_EQ(S()->RotationModeList().GetCount(), 2);
    EXPECT_EQ(S()->RotationModeList().GetSelection(), c.mode);
    EXPECT_EQ(S()->SkewBox().IsVisible(), c.skew);
  }
}

TEST_F(TextSectionTest, SelectingAFontShowsItsRowAndNotifiesOnlyWhenAsked) {
  S()->SelectFont(&Font(2), false);
  EXPECT_EQ(S()->FontList().GetSelection(), 2);
  EXPECT_TRUE(window.applied.empty());
  // A font the list does not hold: the first row stands in, and with notify the window gets it
  // with the font menu's mark only.
  CDW_KoltFont other;
  ASSERT_TRUE(other.SetFileFont(CDW_FilePath(kolt::test::InstalledFontFile("DejaVu Serif", "/DejaVuSerif.ttf").c_str())));
  // Brings the placeholder in first, so that the checks below also show that selecting a font
  // takes it away.
  S()->SelectFont(nullptr, false);
  S()->SelectFont(&other, true);
  EXPECT_FALSE(S()->HasPlaceholder());
  EXPECT_EQ(S()->FontList().GetSelection(), 0);
  ASSERT_EQ(window.applied.size(), 1u);
  // The window is given font 0, the one in the row that stands in, and not the font that was asked
  // for.
  EXPECT_EQ(window.applied[0].first, Name(0));
  EXPECT_EQ(window.applied[0].second, Section::kApplyMark);
  // Without a document the section shows nothing new.
  window.document.reset();
  // A size that was not shown before: if the section still filled its boxes without a document,
  // "5.00 in" would appear.
  CurrentTextFormat().SetSize(5);
  window.panel->UpdateFromSelection();
  EXPECT_NE(Text(S()->SizeBox()), "5.00 in");
}

}  // namespace text_section_test
