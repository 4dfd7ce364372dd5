// The Document section driven as a user drives it: choices in its lists, clicks on its check boxes
// and slider, text typed into the grid boxes and finished with Tab or Return, clicks on their
// little arrows; documents in inches, millimetres and centimetres, with and without objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltSnapLines.h"
#include "framework/TDW_AppSettings.h"
#include "properties/CDW_KoltPropertiesSectionUI4Document.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/properties/PropertiesTestSupport.h"
#include "windowing/ControlTestHooks.h"

namespace document_section_test {

using Document = CDW_KoltPropertiesSectionUI4Document;
using Entry = CDW_KoltPropSideBarUI_Entry;
using kolt::test::FocusAndSelectAll;
using kolt::test::PressReturn;
using kolt::test::PressTab;
using kolt::test::TypeText;

// Packs the first four characters into one code with the first in the highest byte, so "cGrd"
// becomes 0x63477264. The text must hold at least four characters. The cast to unsigned char keeps
// a character above 127 from sign-extending over the bytes already packed.
OSType Code(const char* text) {
  OSType code = 0;
  for (int i = 0; i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(text[i]);
  return code;
}

// Width and height are thousandths of an inch whatever the unit says; the unit only picks how the
// list writes the size. Its codes are 0 for inches, 1 for centimetres and 2 for millimetres, which
// is not the order of the document's units, where 1 is millimetres and 2 centimetres.
struct CustomMat {
  const char* name;
  std::int32_t unit, width, height;
};

// The main window stand-in with a custom mat list, its mat commands, its grid switch and the
// answers to unit and orientation changes.
class DocumentWindow : public kolt::test::TestMainWindow {
 public:
  // The code is recorded before anything is done with it, so a command that changes nothing here,
  // such as mSz5, can still be checked by a test.
  void RunWindowCommand(std::uint32_t code) override {
    commands.push_back(code);
    if (code == FourCC("mSz2")) document->SetMatSizeThousandths(12000, 12000);
    if (code == FourCC("mSz3")) document->SetMatSizeThousandths(12000, 24000);
    // Custom mats are numbered upwards from kFirstCustomMatCommand. The subtraction is unsigned,
    // so the lower bound is tested first; the four-character codes lie far above the range and
    // fail the size test.
    if (code >= Document::kFirstCustomMatCommand &&
        code - Document::kFirstCustomMatCommand < std::uint32_t(customMats.size())) {
      const CustomMat& mat = customMats[code - Document::kFirstCustomMatCommand];
      // Name and size are set together because the list shows a custom mat only when the
      // remembered name and the document's size both fit it.
      GetAppSettings().lastMatCustom = mat.name;
      document->SetMatSizeThousandths(mat.width, mat.height);
    }
  }
  int GetCustomMatCount() override { return int(customMats.size()); }
  bool GetCustomMat(int index, CDW_String& name, std::int32_t& unit, std::int32_t& width,
                    std::int32_t& height) override {
    // An index outside the list returns false and leaves the output arguments as they were.
    if (index < 0 || index >= int(customMats.size())) return false;
    name = customMats[std::size_t(index)].name;
    unit = customMats[std::size_t(index)].unit;
    width = customMats[std::size_t(index)].width;
    height = customMats[std::size_t(index)].height;
    return true;
  }
  void OrientationChanged(std::int32_t orientation) override { orientations.push_back(orientation); }
  // The unit passed in is ignored: UpdateUnits takes no argument and works from the document's own
  // units, which must therefore be set before this is called.
  void UnitsChanged(std::int32_t) override { panel->UpdateUnits(); }
  // The setting is flipped first because SyncGridCheck brings the check box in line with it. The
  // Document section has to exist by then.
  void ToggleGrid() override {
    GetAppSettings().showGrid = !GetAppSettings().showGrid;
    panel->GetDocumentSection()->SyncGridCheck();
  }
  void RefreshCanvas(std::uint32_t flags) override {
    TestMainWindow::RefreshCanvas(flags);
    refreshFlags.push_back(flags);
  }

  // The position in this list ties three things together: mat i is run by command
  // kFirstCustomMatCommand + i and stands in the pop-up at the fixed mat count + i.
  std::vector<CustomMat> customMats;
  // The three records below keep growing until a test clears them, so a test that wants the effect
  // of one step clears the record just before it.
  std::vector<std::uint32_t> commands;
  std::vector<std::int32_t> orientations;
  std::vector<std::uint32_t> refreshFlags;
};

class DocumentSectionTest : public kolt::test::SideBarTest {
 protected:
  // The old settings are saved before the first assertion, since GoogleTest calls TearDown even
  // when SetUp fails, and TearDown would otherwise write back empty values.
  void SetUp() override {
    SideBarTest::SetUp();
    TDW_AppSettings& settings = GetAppSettings();
    // Filled by position, so the order here must match the fields of Saved.
    saved_ = {settings.showGrid, settings.outlinesOnly, settings.userGridHDistance,
              settings.userGridHSubdivisions, settings.workspaceAlphaFill, settings.lastMatCustom};
    savedAlpha_ = CDW_KoltObject::GetDefaultFillAlpha();
    savedStep_ = TDW_KoltSnapLines::GetGridStep();
    settings.showGrid = true;
    settings.outlinesOnly = false;
    settings.userGridHDistance = 1.0;
    settings.userGridHSubdivisions = 4;
    settings.workspaceAlphaFill = 100;
    settings.lastMatCustom = "";
    // One mat for each unit code, so the list texts cover the three conversions.
    window.customMats = {{"Big", 2, 12000, 24000}, {"Card", 1, 5000, 7000}, {"Square", 0, 10500, 10500}};
    ASSERT_TRUE(window.Open(700));
    window.AddDocument();
    // A 12 by 12 inch mat matches the first item of the mat list, which gives the tests a known
    // starting choice.
    window.document->SetMatSizeThousandths(12000, 12000);
    window.strip->SelectEntryById(Entry::kDocument);
    ASSERT_NE(Section(), nullptr);
    Section()->RebuildCustomMats();
    window.panel->UpdateFromSelection();
  }
  // The default fill alpha and the grid step are kept outside the settings, so they are restored
  // separately. Clearing the modal answers drops any that a test queued without a dialog using it,
  // which would otherwise answer a question in a later test.
  void TearDown() override {
    TDW_AppSettings& settings = GetAppSettings();
    settings.showGrid = saved_.showGrid;
    settings.outlinesOnly = saved_.outlinesOnly;
    settings.userGridHDistance = saved_.distance;
    settings.userGridHSubdivisions = saved_.subdivisions;
    settings.workspaceAlphaFill = saved_.alpha;
    settings.lastMatCustom = saved_.lastMat;
    CDW_KoltObject::SetDefaultFillAlpha(savedAlpha_);
    TDW_KoltSnapLines::SetGridStep(savedStep_);
    TestClearModalAnswers();
    SideBarTest::TearDown();
  }

  Document* Section() { return window.panel->GetDocumentSection(); }
  WindowRef Host() { return window.host.GetWindow(); }
  bool Click(const char* code) { return TestHitControlByID(Host(), Code(code)); }
  // A list choice as a user makes it: the item, then the pop-up's hit.
  static void Choose(CDW_ControlDropList& list, int item) {
    // A failed assertion returns from this helper only; the failure is recorded and the calling
    // test goes on.
    ASSERT_TRUE(list.SetSelection(item));
    ASSERT_TRUE(TestHitControl(list.GetControl()));
  }
  // Item text can be read here only for the selected item, so the items are selected one after the
  // other and the old selection is put back at the end. No hit is sent, unlike in Choose, as this
  // is meant to read the list and not to make a choice.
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
  // Replaces the box's text by typing and finishes the edit with Tab (or Return).
  void TypeInto(CDW_ControlEditBox& box, const std::string& text, bool withReturn = false) {
    FocusAndSelectAll(Host(), box.GetControl());
    // Key code 51 is the Mac's backspace key. Deleting the selected text first matters for an
    // empty string: typing nothing would leave the old text in the box, and the edit would not be
    // tested as empty.
    TestSendKey(Host(), u'\b', 51);
    // Widens character by character, which is right for plain ASCII only.
    TypeText(Host(), std::u16string(text.begin(), text.end()));
    if (withReturn)
      PressReturn(Host());
    else
      PressTab(Host());
  }
  void ClickArrow(CDW_ControlEditBox& box, bool up) {
    ASSERT_NE(box.GetArrows(), nullptr);
    const Point point = TestArrowPoint(box.GetArrows()->GetControl(), up);
    TestSendMouseClick(Host(), point.h, point.v);
  }
  // Sets the unit behind the Units list's back, for tests that need a unit but do not test the
  // choice itself.
  void SetUnit(std::int32_t unit) {
    window.document->units = unit;
    window.panel->UpdateUnits();
  }
  static std::string Text(CDW_ControlEditBox& box) { return box.GetWholeText(); }
  // The selection is cleared so that the page holds an object while none is selected; the
  // orientation question depends on the former.
  CDW_KoltObject* AddObject() {
    auto* shape = new CDW_KoltObjectShape;
    const double rect[4] = {96, 96, 288, 192};
    shape->GetPathList()->AddRect(rect);
    EXPECT_TRUE(window.GetCurrentPage()->AddObject(shape, 0, nullptr));
    window.GetCurrentPage()->GetSelection().Clear();
    return shape;
  }

  DocumentWindow window;

 private:
  struct Saved {
    bool showGrid, outlinesOnly;
    double distance;
    std::int32_t subdivisions, alpha;
    CDW_String lastMat;
  } saved_{};
  double savedAlpha_ = 1.0, savedStep_ = 1.0;
};

TEST_F(DocumentSectionTest, EveryControlAndTextIsInTheInterfaceFileAndStringTable) {
  for (const char* code : {"mDsz", "mDor", "mDun", "cGrd", "eGrd", "eGrs", "slWa", "sWsa", "cOut"}) {
    const ControlID id{Code(code), 5002};
    // Starts as null so that a lookup that finds nothing fails the check, as the returned status
    // is not looked at.
    ControlRef view = nullptr;
    GetControlByID(Host(), &id, &view);
    EXPECT_NE(view, nullptr) << code;
  }
  for (int id : {1128, 1054, 1055, 1318, 1319, 10024, 10025, 2100, 2101, 2103, 2192, 2193, 2194, 2195, 2196}) {
    CDW_String text(id);
    EXPECT_STRNE(text.GetText(), "") << id;
    // A text that is just its own number counts as missing too, not only an empty one.
    EXPECT_STRNE(text.GetText(), std::to_string(id).c_str()) << id;
  }
  EXPECT_EQ(Section()->GetPaneHeight(), Document::kPaneHeight);
  EXPECT_EQ(Items(Section()->OrientationList()), (std::vector<std::string>{"Horizontal", "Vertical"}));
  // The order matters: the item's position is the unit code stored in the document, 0 for inches,
  // 1 for millimetres and 2 for centimetres.
  EXPECT_EQ(Items(Section()->UnitsList()), (std::vector<std::string>{"Inches", "Mm", "Cm"}));
}

TEST_F(DocumentSectionTest, MatListHoldsTheFixedMatsTheCustomOnesAndTheCustomSizeItem) {
  // The sizes are converted from thousandths of an inch: Big is 12000 wide, 12 x 25.4 = 304.80 mm,
  // and Card is 5000 wide, 5 x 2.54 = 12.70 cm. The empty text is the separator, which counts as
  // one of the three fixed items.
  EXPECT_EQ(Items(Section()->MatSizeList()),
            (std::vector<std::string>{"12\" x 12\"", "12\" x 24\"", "", "Big (304.80 x 609.60 mm)",
                                      "Card (12.70 x 17.78 cm)", "Square (10.50 x 10.50\")", "Custom..."}));
  EXPECT_EQ(Section()->GetFixedMatCount(), 3);
  EXPECT_EQ(Section()->GetCustomMatCount(), 3);
  // The window's list changes: the custom part is made again, the fixed part stays.
  window.customMats = {{"Poster", 0, 24000, 36000}};
  Section()->RebuildCustomMats();
  EXPECT_EQ(Items(Section()->MatSizeList()),
            (std::vector<std::string>{"12\" x 12\"", "12\" x 24\"", "", "Poster (24.00 x 36.00\")", "Custom..."}));
  window.customMats.clear();
  Section()->RebuildCustomMats();
  // Three fixed items and "Custom..." remain.
  EXPECT_EQ(Section()->MatSizeList().GetCount(), 4);
  EXPECT_EQ(Section()->GetCustomMatCount(), 0);
}

// A fixed size wins over a remembered custom mat of the same size. A custom item needs both its
// name remembered and its size in the document; otherwise "Custom..." is shown. With three fixed
// and three custom items, Card is 3 + 1 = 4 and "Custom..." is 6.
TEST_F(DocumentSectionTest, TheMatItemShownFollowsTheDocumentsMat) {
  struct Case {
    const char* what;
    std::int32_t width, height;
    const char* lastCustom;
    int item;
  } const cases[] = {
      {"12 by 12", 12000, 12000, "", 0},
      {"12 by 24, also with a custom mat of that size remembered", 12000, 24000, "Big", 1},
      {"the remembered custom mat", 5000, 7000, "Card", 4},
      {"a custom size but another name remembered", 5000, 7000, "Square", 6},
      {"a size no item has", 9000, 9000, "", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.document->SetMatSizeThousandths(c.width, c.height);
    GetAppSettings().lastMatCustom = c.lastCustom;
    window.panel->UpdateFromSelection();
    EXPECT_EQ(Section()->MatSizeList().GetSelection(), c.item);
  }
}

// Custom items map to commands by their distance from the fixed part: item 5 is custom mat 2 and
// runs 6900 + 2 = 6902. The cases are ordered so that each choice differs from the one before it.
TEST_F(DocumentSectionTest, ChoosingAMatRunsTheWindowsMatCommand) {
  struct Case {
    int item;
    std::uint32_t command;
  } const cases[] = {{1, FourCC("mSz3")}, {0, FourCC("mSz2")}, {3, 6900}, {5, 6902}, {4, 6901}, {6, FourCC("mSz5")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    window.commands.clear();
    Choose(Section()->MatSizeList(), c.item);
    EXPECT_EQ(window.commands, std::vector<std::uint32_t>{c.command});
  }
  // The separator runs nothing; the custom mat chosen last is the one shown.
  window.commands.clear();
  Choose(Section()->MatSizeList(), 2);
  EXPECT_TRUE(window.commands.empty());
  Choose(Section()->MatSizeList(), 4);
  window.panel->UpdateFromSelection();
  EXPECT_EQ(Section()->MatSizeList().GetSelection(), 4);
  EXPECT_TRUE(window.labels.empty());
}

// The stored distance stays in inches and the factor multiplies it for display: 1.0 x 2.54 gives
// 2.54 cm. The cases go from centimetres straight to millimetres, so a conversion that started
// from the shown number instead of the stored one would show up.
TEST_F(DocumentSectionTest, UnitsConvertTheGridSizeShownButNotTheOneStored) {
  struct Case {
    int unit;
    const char* shown;
    double factor;
  } const cases[] = {{2, "2.54 cm", 2.54}, {1, "25.40 mm", 25.4}, {0, "1.00 in", 1.0}, {2, "2.54 cm", 2.54}};
  EXPECT_EQ(Text(Section()->GridSizeBox()), "1.00 in");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Choose(Section()->UnitsList(), c.unit);
    EXPECT_EQ(window.document->units, c.unit);
    EXPECT_EQ(Text(Section()->GridSizeBox()), c.shown);
    EXPECT_DOUBLE_EQ(Section()->GetUnitFactor(), c.factor);
    EXPECT_DOUBLE_EQ(GetAppSettings().userGridHDistance, 1.0);
    // Leaving the converted box untouched stores nothing.
    FocusAndSelectAll(Host(), Section()->GridSizeBox().GetControl());
    PressTab(Host());
    EXPECT_DOUBLE_EQ(GetAppSettings().userGridHDistance, 1.0);
  }
  // An unknown unit code shows inches and keeps the factor.
  window.document->units = 7;
  window.panel->UpdateUnits();
  EXPECT_EQ(Section()->GridSizeBox().GetUnit(), CDW_ControlEditBoxMeasure::kUnitInch);
  EXPECT_TRUE(window.labels.empty());
}

// Typed numbers are taken in the box's unit and divided by its factor, 7.62 / 2.54 = 3.0, unless
// the text names a unit: "2 in" typed in a millimetre box stores 2.0 and shows 50.80 mm. The grid
// step is the distance over the subdivisions, 3.0 / 4 = 0.75.
TEST_F(DocumentSectionTest, TypedGridSizesAreStoredInInchesAndSetTheGridStep) {
  struct Case {
    int unit;
    const char* typed;
    double stored;
    const char* shown;
  } const cases[] = {
      {1, "25.4", 1.0, "25.40 mm"}, {1, "2 in", 2.0, "50.80 mm"}, {2, "7.62", 3.0, "7.62 cm"},
      {0, "0.5", 0.5, "0.50 in"},   {0, "30", 30.0, "30.00 in"},  // typed values are not held to the arrows
      {0, "0", 0.0, "0.00 in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUnit(c.unit);
    // Cleared after the unit change so that only the edit's own refresh is counted. The first case
    // types the value already stored and still expects one refresh, as typing counts as an edit.
    window.refreshFlags.clear();
    TypeInto(Section()->GridSizeBox(), c.typed);
    EXPECT_DOUBLE_EQ(GetAppSettings().userGridHDistance, c.stored);
    EXPECT_EQ(Text(Section()->GridSizeBox()), c.shown);
    EXPECT_DOUBLE_EQ(TDW_KoltSnapLines::GetGridStep(), c.stored / 4);
    EXPECT_EQ(window.refreshFlags, std::vector<std::uint32_t>{CDW_KoltControlMatUI::kRefreshMat});
  }
  // Return finishes an edit too.
  SetUnit(0);
  TypeInto(Section()->GridSizeBox(), "2", true);
  EXPECT_DOUBLE_EQ(GetAppSettings().userGridHDistance, 2.0);
  EXPECT_TRUE(window.labels.empty());
}

// Refused text also has to leave the box, which goes back to the stored value. 1e400 is too large
// for a double, and the last two counts do not fit in 32 bits. A size of 0 is accepted, but a
// count of 0 is not, because the step is divided by the count.
TEST_F(DocumentSectionTest, HostileGridTextIsRefusedAndTheStoredValuesStay) {
  const char* const sizes[] = {"", "abc", "nan", "inf", "-inf", "-3", "1e400", "x2"};
  for (const char* text : sizes) {
    SCOPED_TRACE(std::string("size ") + text);
    TypeInto(Section()->GridSizeBox(), text);
    EXPECT_DOUBLE_EQ(GetAppSettings().userGridHDistance, 1.0);
    EXPECT_EQ(Text(Section()->GridSizeBox()), "1.00 in");
  }
  // No subdivisions would leave the grid without a step: refused like text that is no count.
  const char* const counts[] = {"0", "", "00", "99999999999", "4294967300"};
  for (const char* text : counts) {
    SCOPED_TRACE(std::string("subdivisions ") + text);
    TypeInto(Section()->SubdivisionsBox(), text);
    EXPECT_EQ(GetAppSettings().userGridHSubdivisions, 4);
    EXPECT_EQ(Text(Section()->SubdivisionsBox()), "4");
  }
  // A good count after the refused ones shows that the box still takes input; the step becomes 1.0
  // / 8 = 0.125.
  TypeInto(Section()->SubdivisionsBox(), "8");
  EXPECT_EQ(GetAppSettings().userGridHSubdivisions, 8);
  EXPECT_DOUBLE_EQ(TDW_KoltSnapLines::GetGridStep(), 1.0 / 8);
}

TEST_F(DocumentSectionTest, ArrowsStepAnInchInEveryUnitAndNeverReachNoSubdivisions) {
  struct Case {
    int unit;
    const char *before, *after;
    double stored;
  } const cases[] = {{1, "25.40 mm", "50.80 mm", 2.0}, {2, "2.54 cm", "5.08 cm", 2.0}, {0, "1.00 in", "2.00 in", 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // The click in the case before left 2.0 stored, so the distance is put back before the box is
    // refreshed.
    GetAppSettings().userGridHDistance = 1.0;
    SetUnit(c.unit);
    window.panel->UpdateFromSelection();
    EXPECT_EQ(Text(Section()->GridSizeBox()), c.before);
    ClickArrow(Section()->GridSizeBox(), true);
    EXPECT_EQ(Text(Section()->GridSizeBox()), c.after);
    // Compared with a tolerance because the value has been converted to the shown unit and back.
    EXPECT_NEAR(GetAppSettings().userGridHDistance, c.stored, 1e-9);
  }
  // Millimetres stop at 800.
  SetUnit(1);
  // One inch up from 790 would be 815.4 mm, so the arrow stops at the limit of 800, which is
  // stored as about 31.496 inches.
  TypeInto(Section()->GridSizeBox(), "790");
  ClickArrow(Section()->GridSizeBox(), true);
  EXPECT_EQ(Text(Section()->GridSizeBox()), "800.00 mm");
  EXPECT_NEAR(GetAppSettings().userGridHDistance, 800 / 25.4, 1e-9);

  // From 2 the first click reaches 1 and the second has to stay there. The click up then gives 2,
  // so the stop does not block the way back.
  TypeInto(Section()->SubdivisionsBox(), "2");
  ClickArrow(Section()->SubdivisionsBox(), false);
  ClickArrow(Section()->SubdivisionsBox(), false);
  EXPECT_EQ(Text(Section()->SubdivisionsBox()), "1");
  EXPECT_EQ(GetAppSettings().userGridHSubdivisions, 1);
  ClickArrow(Section()->SubdivisionsBox(), true);
  EXPECT_EQ(GetAppSettings().userGridHSubdivisions, 2);
}

// The box shows two decimals, so 1.004 reads as 1.00. Storing the text on every loss of focus
// would turn the setting into 1.0 merely by tabbing through. The refresh record is not cleared
// here, so it covers the set-up as well.
TEST_F(DocumentSectionTest, LeavingAnUntouchedRoundedGridSizeKeepsTheStoredValue) {
  GetAppSettings().userGridHDistance = 1.004;
  window.panel->UpdateFromSelection();
  EXPECT_EQ(Text(Section()->GridSizeBox()), "1.00 in");
  FocusAndSelectAll(Host(), Section()->GridSizeBox().GetControl());
  PressTab(Host());
  FocusAndSelectAll(Host(), Section()->SubdivisionsBox().GetControl());
  PressTab(Host());
  EXPECT_DOUBLE_EQ(GetAppSettings().userGridHDistance, 1.004);
  EXPECT_EQ(GetAppSettings().userGridHSubdivisions, 4);
  EXPECT_TRUE(window.refreshFlags.empty());
}

TEST_F(DocumentSectionTest, TheGridBoxEnablesTheGridBoxesAndAsksTheWindowToToggle) {
  Document& s = *Section();
  EXPECT_TRUE(s.ShowGridBox().IsChecked());
  EXPECT_TRUE(s.GridSizeBox().IsEnabled());
  // The click reaches the window's ToggleGrid, which flips the setting and syncs the check; the
  // section then enables or disables the two boxes to match.
  ASSERT_TRUE(Click("cGrd"));
  EXPECT_FALSE(GetAppSettings().showGrid);
  EXPECT_FALSE(s.ShowGridBox().IsChecked());
  EXPECT_FALSE(s.GridSizeBox().IsEnabled());
  EXPECT_FALSE(s.SubdivisionsBox().IsEnabled());
  ASSERT_TRUE(Click("cGrd"));
  EXPECT_TRUE(GetAppSettings().showGrid);
  EXPECT_TRUE(s.SubdivisionsBox().IsEnabled());
  // The window's menu command toggles too: the box follows.
  window.ToggleGrid();
  // The check follows at once through SyncGridCheck, while the enabled state of the size box is
  // looked at after a full refresh.
  EXPECT_FALSE(s.ShowGridBox().IsChecked());
  window.panel->UpdateFromSelection();
  EXPECT_FALSE(s.GridSizeBox().IsEnabled());
  EXPECT_TRUE(window.labels.empty());
}

TEST_F(DocumentSectionTest, OrientationAsksOnlyWhenThePageHoldsObjects) {
  struct Case {
    const char* what;
    bool objects;
    OSType answer;  // 0: no question expected
    std::int32_t orientation;
    bool turned;
  } const cases[] = {
      {"an empty page", false, 0, 0, false},
      {"objects, turned with the mat", true, FourCC("ok  "), 0, true},
      {"objects, only the mat (the second button)", true, FourCC("not!"), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each case keeps the object of an earlier case off the page. Its
    // orientation is set to 1 so that choosing item 0 is a real change.
    window.AddDocument();
    window.document->orientation = 1;
    CDW_KoltObject* object = c.objects ? AddObject() : nullptr;
    window.panel->UpdateFromSelection();
    window.orientations.clear();
    double x = 0, y = 0;
    if (object) object->GetPosition(x, y);
    int asked = 0;
    // The handler runs only if a dialog opens, so the counter tells whether the question was
    // asked. On the empty page it stays queued and the count stays 0.
    TestQueueModalAnswer([&](WindowRef w) {
      ++asked;
      if (c.answer) TestHitControlByID(w, c.answer);
    });
    Choose(Section()->OrientationList(), 0);
    EXPECT_EQ(asked, c.answer ? 1 : 0);
    EXPECT_EQ(window.document->orientation, c.orientation);
    EXPECT_EQ(window.orientations, std::vector<std::int32_t>{c.orientation});
    if (object) {
      double nx = 0, ny = 0;
      object->GetPosition(nx, ny);
      // A move along either axis counts as turned; the small tolerance ignores rounding.
      EXPECT_EQ(std::fabs(nx - x) > 1e-6 || std::fabs(ny - y) > 1e-6, c.turned);
    }
    // An unused handler must go before the next case: it would answer that case's question, and it
    // refers to this pass's local variables.
    TestClearModalAnswers();
  }
  // The same orientation again asks nothing and changes nothing.
  window.orientations.clear();
  // The document of the last case still holds an object, so the missing question is due to the
  // unchanged orientation and not to an empty page. The window is told the orientation all the
  // same, hence the one entry expected below.
  int asked = 0;
  TestQueueModalAnswer([&](WindowRef) { ++asked; });
  Choose(Section()->OrientationList(), 0);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(window.orientations, std::vector<std::int32_t>{0});
  EXPECT_TRUE(window.labels.empty());
}

TEST_F(DocumentSectionTest, FillOpacityAndOutlinesGoToTheSettingsAndTheCanvas) {
  Document& s = *Section();
  // Setting the value only moves the slider; the hit that follows runs the section's handler, as
  // in Choose. The percentage becomes a fraction for the objects: 37 / 100 = 0.37.
  s.FillOpacitySlider().SetValue(37, false);
  ASSERT_TRUE(TestHitControl(s.FillOpacitySlider().GetControl()));
  CDW_String text;
  s.FillOpacityText().GetText(text);
  EXPECT_STREQ(text.GetText(), "37");
  EXPECT_EQ(GetAppSettings().workspaceAlphaFill, 37);
  EXPECT_DOUBLE_EQ(CDW_KoltObject::GetDefaultFillAlpha(), 0.37);
  ASSERT_TRUE(Click("cOut"));
  EXPECT_TRUE(GetAppSettings().outlinesOnly);
  // One refresh for the slider and one for the outlines box.
  EXPECT_EQ(window.canvasRefreshes, 2);
  // Settings changed elsewhere show on the next refresh.
  GetAppSettings().workspaceAlphaFill = 80;
  GetAppSettings().outlinesOnly = false;
  window.panel->UpdateFromSelection();
  EXPECT_EQ(s.FillOpacitySlider().GetValue(), 80);
  EXPECT_FALSE(s.OutlinesOnlyBox().IsChecked());
  EXPECT_TRUE(window.labels.empty());
}

// The setting is changed to 3.0 after the document is gone, so a box still showing 1.00 in proves
// that neither update touched it. The two choices must also get by without a document, and no
// orientation may reach the window.
TEST_F(DocumentSectionTest, WithoutADocumentNothingIsShownOrChanged) {
  window.document.reset();
  GetAppSettings().userGridHDistance = 3.0;
  window.panel->UpdateFromSelection();
  window.panel->UpdateUnits();
  EXPECT_EQ(Text(Section()->GridSizeBox()), "1.00 in");
  Choose(Section()->UnitsList(), 1);
  Choose(Section()->OrientationList(), 0);
  EXPECT_TRUE(window.orientations.empty());
}

}  // namespace document_section_test
