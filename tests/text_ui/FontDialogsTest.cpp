// The font size dialog, the missing-font dialog and the font menu opened offscreen from the
// interface file and driven through their commands.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/TDW_FontFaceCache.h"
#include "text/TDW_TextFont.h"
#include "text/ui/CDW_KoltFontMenu.h"
#include "text/ui/CDW_KoltFontMissingDialog.h"
#include "text/ui/CDW_KoltFontSizeDialog.h"
#include "windowing/MenuItemDrawing.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Fixture for the font dialogs and the font menu, built on the interface file that its base class
// sets up. A dialog test creates the window, reads or fills its controls and sends four-character
// commands, then checks the result code and the data behind the dialog. A menu test creates the
// menu, fills it from a manager's font list and installs the sample handler, which needs a created
// menu. Font records with a name alone are enough except where a sample is really drawn.
class FontDialogsTest : public kolt::test::InterfaceBundleFixture {
 protected:
  void TearDown() override {
    InterfaceBundleFixture::TearDown();
    // The face cache is shared by the whole program, so faces opened for one test's samples would
    // otherwise stay for the next.
    GetFontFaceCache().Clear();
  }
  // A manager whose all-fonts list holds records of these names, in this order.
  static void AddNames(CDW_KoltFontManager& manager, const std::vector<const char*>& names) {
    for (const char* name : names) {
      auto* font = new CDW_KoltFont;
      font->SetName(name);
      manager.GetFontList(CDW_KoltFontManager::kListAll).push_back(font);
    }
  }
};

// The format holds inches whatever the box shows. Confirming converts the typed number back and
// stores it, or leaves the format alone and the dialog unconfirmed.
TEST_F(FontDialogsTest, FontSizeShowsAndTakesTheSizeInTheDocumentUnit) {
  struct Case {
    const char* what;
    std::int32_t unit;
    const char* typed;
    double shown;       // the current 1 inch, as the box shows it
    bool ends;
    double sizeAfter;   // inches
  };
  // An inch is 25.4 mm or 2.54 cm, so 12.7 mm is stored as 0.5 and 5.08 cm as 2. In the two
  // refused cases the size stays at 1 inch.
  const Case cases[] = {
      {"millimetres", CDW_KoltFontSizeDialog::kUnitMillimetres, "12.7", 25.4, true, 0.5},
      {"centimetres", CDW_KoltFontSizeDialog::kUnitCentimetres, "5.08", 2.54, true, 2.0},
      {"inches", CDW_KoltFontSizeDialog::kUnitInches, "3", 1.0, true, 3.0},
      {"unknown unit reads inches", 9, "2", 1.0, true, 2.0},
      {"zero is refused", CDW_KoltFontSizeDialog::kUnitInches, "0", 1.0, false, 1.0},
      {"empty box does nothing", CDW_KoltFontSizeDialog::kUnitMillimetres, "", 25.4, false, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_TextFont format;
    ASSERT_TRUE(format.SetSize(1.0));
    CDW_KoltFontSizeDialog dialog(c.unit, &format);
    ASSERT_TRUE(dialog.CreateFromNib(nullptr, CDW_KoltFontSizeDialog::kWindowName, nullptr,
                                     CDW_KoltFontSizeDialog::kDialogId));
    double shown = 0;
    ASSERT_TRUE(dialog.GetSizeBox().GetDoubleChecked(shown));
    EXPECT_NEAR(shown, c.shown, 1e-9);
    dialog.GetSizeBox().SetText(c.typed, false);
    // The command counts as handled even when the number is refused; only the result code tells
    // the two apart.
    EXPECT_TRUE(dialog.OnCommand(FourCC("ok  "), nullptr));
    EXPECT_EQ(dialog.GetResultCode() == kDialogResultOk, c.ends);
    EXPECT_NEAR(format.GetSize(), c.sizeAfter, 1e-9);
    // A refused size leaves the dialog unconfirmed, so it is cancelled here before it goes out of
    // scope.
    if (!c.ends) dialog.OnCommand(FourCC("not!"), nullptr);
  }
}

TEST_F(FontDialogsTest, LeavingTheSizeBoxShowsItsNumberAgain) {
  TDW_TextFont format;
  ASSERT_TRUE(format.SetSize(1.0));
  CDW_KoltFontSizeDialog dialog(CDW_KoltFontSizeDialog::kUnitMillimetres, &format);
  ASSERT_TRUE(dialog.CreateFromNib(nullptr, CDW_KoltFontSizeDialog::kWindowName, nullptr,
                                   CDW_KoltFontSizeDialog::kDialogId));
  CDW_ControlEditBoxMeasure& box = dialog.GetSizeBox();
  box.SetText("12.7", false);
  // The second argument is the control that loses the focus.
  EXPECT_TRUE(dialog.OnFocusChange(nullptr, box.GetControl()));
  double value = 0;
  ASSERT_TRUE(box.GetDoubleChecked(value));
  EXPECT_NEAR(value, 12.7, 1e-9);
  // The number is written back with three decimals, so the typed 12.7 becomes 12.700.
  EXPECT_NE(box.GetWholeText().find("12.700"), std::string::npos) << box.GetWholeText();
  // Other controls losing the focus are not this dialog's business.
  EXPECT_FALSE(dialog.OnFocusChange(box.GetControl(), nullptr));
  EXPECT_NEAR(format.GetSize(), 1.0, 1e-12);  // nothing is set before confirming
  dialog.OnCommand(FourCC("not!"), nullptr);
}

TEST_F(FontDialogsTest, MissingFontPreselectsTheNextNameAndReportsTheChoice) {
  struct Case {
    const char* missing;
    int selected;
  };
  // The first name sorting after the missing one is selected: Times for Helvetica Neue, and
  // Helvetica for Courier, because an equal name does not count as after. Nothing follows zzz, so
  // the selection falls back to the first entry.
  const Case cases[] = {{"Helvetica Neue", 3}, {"zzz", 0}, {"Courier", 2}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    CDW_KoltFontManager manager;
    // The names are in alphabetical order, which the expected indices rely on.
    AddNames(manager, {"Arial", "Courier", "Helvetica", "Times"});
    CDW_KoltFontMissingDialog dialog(&manager, nullptr, c.missing);
    ASSERT_TRUE(dialog.CreateFromNib(nullptr, CDW_KoltFontMissingDialog::kWindowName, nullptr,
                                     CDW_KoltFontMissingDialog::kDialogId));
    EXPECT_EQ(dialog.GetFontList().GetCount(), 4);
    EXPECT_EQ(dialog.GetSamples().GetCount(), 4);
    EXPECT_EQ(dialog.GetFontList().GetSelection(), c.selected);
    const std::vector<std::string> texts = TestWindowTexts(dialog.GetWindow());
    // The window shows the missing name as a text of its own; with an empty name there is nothing
    // to look for.
    if (c.missing[0] != '\0') {
      EXPECT_NE(std::find(texts.begin(), texts.end(), c.missing), texts.end());
    }
    // The test selects nothing itself, so the name reported is the preselected one.
    EXPECT_TRUE(dialog.OnCommand(FourCC("bRep"), nullptr));
    EXPECT_EQ(dialog.GetResultCode(), kDialogResultOk);
    EXPECT_EQ(std::string(dialog.GetChosenName().c_str()),
              std::string(manager.GetFontAt(c.selected, CDW_KoltFontManager::kListAll)->GetName().c_str()));
  }
}

TEST_F(FontDialogsTest, CancellingTheMissingFontLeavesNoChoice) {
  CDW_KoltFontManager manager;
  AddNames(manager, {"Arial"});
  // The last argument turns the samples off.
  CDW_KoltFontMissingDialog dialog(&manager, nullptr, "Gone", false);
  ASSERT_TRUE(dialog.CreateFromNib(nullptr, CDW_KoltFontMissingDialog::kWindowName, nullptr,
                                   CDW_KoltFontMissingDialog::kDialogId));
  EXPECT_TRUE(dialog.OnCommand(FourCC("not!"), nullptr));
  EXPECT_EQ(dialog.GetResultCode(), kDialogResultCancel);
  // The list holds a font, yet its name must not come back as the choice after cancelling.
  EXPECT_TRUE(dialog.GetChosenName().IsEmpty());
  // Samples off: items are not drawn by the dialog.
  EXPECT_FALSE(dialog.DrawItemSample(nullptr, 1, TDW_Rect{0, 0, 10, 10}, 10));
}

// Asking for the panel has no effect here: the call returns 0 and the panel stays invisible.
TEST(FontPanel, DoesNotExistHere) {
  EXPECT_EQ(ShowHideFontPanel(), 0);
  EXPECT_FALSE(IsFontPanelVisible());
}

TEST_F(FontDialogsTest, FontMenuHasOneLiteralItemPerFont) {
  CDW_KoltFontManager manager;
  // Parentheses and hyphens can act as control characters in the Menu Manager's item strings; here
  // they have to arrive as plain text.
  AddNames(manager, {"Alpha (Bold)", "Beta-Light", "Gamma"});
  CDW_KoltFontMenu menu;
  ASSERT_TRUE(menu.Create(1115, "Font"));
  menu.Fill(manager.GetFontList(CDW_KoltFontManager::kListAll));
  ASSERT_EQ(menu.CountItems(), 3);
  EXPECT_EQ(menu.GetFirstCommand(), 7000u);
  for (int i = 0; i < 3; ++i) {
    MenuCommand command = 0;
    ASSERT_EQ(GetMenuItemCommandID(menu.GetMenuRef(), MenuItemIndex(i + 1), &command), noErr);
    // Commands count from 0 while menu items count from 1, so item 1 carries 7000 and item 3
    // carries 7002.
    EXPECT_EQ(command, 7000u + static_cast<unsigned>(i));
  }
  CFStringRef text = nullptr;
  ASSERT_EQ(CopyMenuItemTextAsCFString(menu.GetMenuRef(), 1, &text), noErr);
  char name[64] = {};
  CFStringGetCString(text, name, sizeof name, kCFStringEncodingUTF8);
  EXPECT_STREQ(name, "Alpha (Bold)");
  // The text came from a Copy function, so the caller owns it and has to release it.
  CFRelease(text);
  // Without the sample handler the menu asks for no width of its own; once it is installed, the
  // width is 400.
  EXPECT_EQ(menu.MeasureItemWidth(), 0);
  EXPECT_TRUE(menu.InstallSampleHandler());
  EXPECT_FALSE(menu.InstallSampleHandler());  // once
  EXPECT_EQ(menu.MeasureItemWidth(), 400);
  UInt32 attributes = 0;
  ASSERT_EQ(GetMenuItemAttributes(menu.GetMenuRef(), 2, &attributes), noErr);
  // Installing the handler also marks the items that were filled in before as custom drawn.
  EXPECT_NE(attributes & kMenuItemAttrCustomDraw, 0u);
  // Items beyond the list draw nothing and succeed.
  EXPECT_TRUE(menu.DrawItemSample(nullptr, 9, TDW_Rect{0, 0, 100, 20}, 20));
}

// The menu must exist before the handler can be installed. An attempt made too early fails without
// blocking the later one, and no fonts need to be filled in first.
TEST_F(FontDialogsTest, FontMenuWaitsForItsMenuBeforeDrawingSamples) {
  CDW_KoltFontMenu menu;
  EXPECT_FALSE(menu.InstallSampleHandler());  // not bound yet
  ASSERT_TRUE(menu.Create(1115, "Font"));
  EXPECT_TRUE(menu.InstallSampleHandler());
  EXPECT_TRUE(HasMenuItemDrawer(menu.GetMenuRef()));
}

// With samples off the handler refuses to install, even though the menu exists and is filled, so
// the items keep the standard width and drawing.
TEST_F(FontDialogsTest, FontMenuWithSamplesOffKeepsNamesOnly) {
  CDW_KoltFontManager manager;
  AddNames(manager, {"Alpha"});
  CDW_KoltFontMenu menu;
  ASSERT_TRUE(menu.Create(1115, "Font"));
  menu.SetSamplesEnabled(false);
  menu.Fill(manager.GetFontList(CDW_KoltFontManager::kListAll));
  EXPECT_FALSE(menu.InstallSampleHandler());
  EXPECT_EQ(menu.MeasureItemWidth(), 0);
  UInt32 attributes = 0;
  ASSERT_EQ(GetMenuItemAttributes(menu.GetMenuRef(), 1, &attributes), noErr);
  EXPECT_EQ(attributes & kMenuItemAttrCustomDraw, 0u);
}

TEST_F(FontDialogsTest, FontMenuDrawsTheSampleRightOfTheName) {
  const std::string dejavu = kolt::test::DejaVuSansFile();
  ASSERT_FALSE(dejavu.empty());
  CDW_KoltFontManager manager;
  auto* font = new CDW_KoltFont;
  // A real font file this time, because a sample needs a face to draw with.
  ASSERT_TRUE(font->SetFileFont(CDW_FilePath(dejavu.c_str())));
  manager.GetFontList(CDW_KoltFontManager::kListAll).push_back(font);
  CDW_KoltFontMenu menu;
  ASSERT_TRUE(menu.Create(1115, "Font"));
  menu.Fill(manager.GetFontList(CDW_KoltFontManager::kListAll));
  ASSERT_TRUE(menu.InstallSampleHandler());
  // A new image surface starts fully transparent, so an alpha of 0 later proves that a pixel was
  // not drawn on.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 20);
  cairo_t* cr = cairo_create(surface);
  ASSERT_TRUE(menu.DrawItemSample(cr, 1, TDW_Rect{20, 0, 120, 20}, 20));
  // Pending drawing must reach the memory before the pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels. ARGB32
  // keeps alpha in the top eight bits.
  auto alphaAt = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] >> 24; };
  EXPECT_EQ(alphaAt(131, 10), 0u);   // the name's area and the gap stay untouched
  // The name's area ends at x = 120, so the box begins at 120 + 12 = 132 and 131 is the last pixel
  // of the gap.
  EXPECT_EQ(alphaAt(132, 10), 255u); // the sample's white box starts 12 right of the name area
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
