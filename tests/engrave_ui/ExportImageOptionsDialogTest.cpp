// The image export options dialogs opened offscreen from the interface file: the resolution
// list, lengths in the document's unit, refused values, the background choices by file type,
// the shadow controls, the preview, and what OK and cancel leave in the record and settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/LanguageBundles.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "engrave/ui/CDW_KoltExportImageOptionsDialog4.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// The flags decide what a dialog offers. Bit 4 brings the selection box and bit 8 the transparent
// background, so 7 has the first without the second and 15 has both.
constexpr std::int32_t kFlagsPicture = 7;
constexpr std::int32_t kFlagsPng = 7 + 8;
// 23 lacks bit 8, so the older dialog opened with it has no transparent box. A test that needs the
// box adds the bit itself, which gives 31.
constexpr std::int32_t kFlagsSvg = 7 + 16;

class ExportImageOptionsDialogTest : public kolt::test::InterfaceBundleFixture {
 protected:
  // Either generation of the dialog, from its interface file entry.
  template <class Dialog>
  static bool Open(Dialog& dialog) {
    // Window name and dialog id are static members of the dialog type, which lets one helper open
    // both classes. Callers assert the result, because the lines after it read controls that exist
    // once the window has been built.
    return dialog.CreateFromNib(nullptr, Dialog::kWindowName, nullptr, Dialog::kDialogId);
  }
  // The value starts as NAN, so a read that delivers nothing makes the EXPECT_NEAR of the caller
  // fail. A start of 0 could pass for a real reading.
  static double Shown(CDW_ControlEditBox& box) {
    double value = NAN;
    box.GetDoubleChecked(value);
    return value;
  }
  // Types into the box and leaves it.
  static void Type(CDW_KoltExportImageOptionsDialog4& dialog, CDW_ControlEditBox& box, const char* text) {
    // Setting the text does not take the value in. The dialog parses the box when focus leaves it,
    // so the focus change is sent by hand with the box as the control being left.
    box.SetText(text, false);
    dialog.OnFocusChange(nullptr, box.GetControl());
  }
};

TEST_F(ExportImageOptionsDialogTest, ResolutionListShowsAndStoresTheListedValues) {
  struct Case {
    std::int32_t stored;
    int item;
    std::int32_t afterOk;
  };
  // The last two values are not in the list. 100 and -5 select item 0, and OK then writes that
  // item's 72 over them in the record and the settings.
  const Case cases[] = {{72, 0, 72},   {90, 1, 90},   {96, 2, 96},  {150, 3, 150}, {172, 4, 172},
                        {300, 5, 300}, {600, 6, 600}, {100, 0, 72}, {-5, 0, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    TDW_ExportImageOptions record;
    record.flags = kFlagsPicture;
    record.resolution = c.stored;
    TDW_AppSettings settings;
    CDW_KoltExportImageOptionsDialog4 dialog(&record, nullptr, &settings);
    ASSERT_TRUE(Open(dialog));
    EXPECT_EQ(dialog.resolutionList.GetCount(), 7);
    EXPECT_EQ(dialog.resolutionList.GetSelection(), c.item);
    // OK is sent as a command, without a click. It sets the result code and copies the choice to
    // both the record and the application settings, hence the two checks that follow.
    EXPECT_TRUE(dialog.OnCommand(FourCC("ok  "), nullptr));
    EXPECT_EQ(dialog.GetResultCode(), kDialogResultOk);
    EXPECT_EQ(record.resolution, c.afterOk);
    EXPECT_EQ(settings.exportDpi, c.afterOk);
  }
}

TEST_F(ExportImageOptionsDialogTest, LengthsShowInTheDocumentUnit) {
  struct Case {
    const char* name;
    std::int32_t unit;
    double shown;  // a 0.1-inch border as the box shows it
    const char* typed;
    double stored;  // inches after OK
  };
  // The record keeps inches whatever the unit. 0.1 inch shows as 0.1 * 25.4 = 2.54 mm or 0.254 cm,
  // and on the way back 1.27 cm becomes 1.27 / 2.54 = 0.5 inch. Code 7 matches no unit and is
  // shown unscaled.
  const Case cases[] = {
      {"millimetres", 1, 2.54, "5", 5 / 25.4},
      {"centimetres", 2, 0.254, "1.27", 0.5},
      {"inches", 0, 0.1, "2", 2},
      {"unknown unit reads inches", 7, 0.1, "0.5", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument document;
    document.units = c.unit;
    TDW_ExportImageOptions record;
    record.flags = kFlagsPicture;
    // The border boxes are enabled when crop is on, so the record has to start with it for the box
    // to be usable.
    record.crop = true;
    record.cropBorderX = 0.1;
    TDW_AppSettings settings;
    CDW_KoltExportImageOptionsDialog4 dialog(&record, &document, &settings);
    ASSERT_TRUE(Open(dialog));
    EXPECT_NEAR(Shown(dialog.borderXBox), c.shown, 1e-9);
    EXPECT_TRUE(dialog.borderXBox.IsEnabled());
    Type(dialog, dialog.borderXBox, c.typed);
    EXPECT_EQ(record.cropBorderX, 0.1);  // nothing reaches the record before OK
    EXPECT_TRUE(dialog.OnCommand(FourCC("ok  "), nullptr));
    EXPECT_NEAR(record.cropBorderX, c.stored, 1e-9);
    EXPECT_NEAR(settings.exportCropBx, c.stored, 1e-9);
  }
}

TEST_F(ExportImageOptionsDialogTest, RefusedValuesShowTheStoredOneAgain) {
  using Box = CDW_ControlEditBox& (*)(CDW_KoltExportImageOptionsDialog4&);
  struct Case {
    const char* name;
    Box box;
    const char* typed;
    double shown;
  };
  const Box opacity = [](CDW_KoltExportImageOptionsDialog4& d) -> CDW_ControlEditBox& {
    return d.opacityBox;
  };
  const Box blur = [](CDW_KoltExportImageOptionsDialog4& d) -> CDW_ControlEditBox& { return d.blurBox; };
  // The box shows percent while the record holds a fraction, and a new record has 0.5. Typing 150
  // would mean 1.5, so the box goes back to 50, whereas 25 is accepted and stays.
  const Case cases[] = {
      {"opacity over 100 %", opacity, "150", 50.0},
      {"opacity in range", opacity, "25", 25.0},
      {"blur in range", blur, "2.5", 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_ExportImageOptions record;
    record.flags = kFlagsPicture;
    record.dropShadow = true;
    TDW_AppSettings settings;
    CDW_KoltExportImageOptionsDialog4 dialog(&record, nullptr, &settings);
    ASSERT_TRUE(Open(dialog));
    CDW_ControlEditBox& box = c.box(dialog);
    Type(dialog, box, c.typed);
    EXPECT_NEAR(Shown(box), c.shown, 1e-9);
  }
}

TEST_F(ExportImageOptionsDialogTest, NegativeBordersAndBlurAreRefused) {
  TDW_ExportImageOptions record;
  record.flags = kFlagsPicture;
  // Both switches are turned on so that the border, offset and blur boxes are all live in the one
  // dialog.
  record.crop = record.dropShadow = true;
  record.cropBorderY = 0.25;
  TDW_AppSettings settings;
  CDW_KoltExportImageOptionsDialog4 dialog(&record, nullptr, &settings);
  ASSERT_TRUE(Open(dialog));
  // A refused value does not stay in the box: the accepted 0.25 is written back at once, and OK
  // later stores that same 0.25.
  Type(dialog, dialog.borderYBox, "-1");
  EXPECT_NEAR(Shown(dialog.borderYBox), 0.25, 1e-9);
  Type(dialog, dialog.offsetXBox, "-1.5");  // offsets may be negative
  EXPECT_NEAR(Shown(dialog.offsetXBox), -1.5, 1e-9);
  dialog.blurBox.SetText("", false);  // an empty box is left alone
  // Leaving an empty box reports true and changes nothing, so an empty blur is not read as 0. The
  // OK below still finds the 5.0 that a new record starts with.
  EXPECT_TRUE(dialog.OnFocusChange(nullptr, dialog.blurBox.GetControl()));
  EXPECT_TRUE(dialog.OnCommand(FourCC("ok  "), nullptr));
  EXPECT_EQ(record.cropBorderY, 0.25);
  EXPECT_EQ(record.shadowOffsetX, -1.5);
  EXPECT_EQ(record.shadowBlur, 5.0);
}

TEST_F(ExportImageOptionsDialogTest, BackgroundChoicesFollowTheFileType) {
  struct Case {
    const char* name;
    std::int32_t flags;
    bool transparent;
    int items, selected;
    bool colourShown;
  };
  // The flag outweighs the record. In the last case the record asks for transparency but the flags
  // do not offer it, so the list has its single colour entry and the colour button stays visible.
  const Case cases[] = {
      {"PNG, colour", kFlagsPng, false, 2, 0, true},
      {"PNG, transparent", kFlagsPng, true, 2, 1, false},
      {"BMP, JPEG, TIFF, EPS", kFlagsPicture, false, 1, 0, true},
      {"no transparency offered", kFlagsPicture, true, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_ExportImageOptions record;
    record.flags = c.flags;
    record.transparentBackground = c.transparent;
    TDW_AppSettings settings;
    CDW_KoltExportImageOptionsDialog4 dialog(&record, nullptr, &settings);
    ASSERT_TRUE(Open(dialog));
    EXPECT_EQ(dialog.backgroundList.GetCount(), c.items);
    EXPECT_EQ(dialog.backgroundList.GetSelection(), c.selected);
    EXPECT_EQ(dialog.backgroundButton.IsVisible(), c.colourShown);
  }
}

TEST_F(ExportImageOptionsDialogTest, ChoosingTransparentHidesTheColourAndOkStoresIt) {
  TDW_ExportImageOptions record;
  record.flags = kFlagsPng;
  record.backgroundColor = 0x00112233u;
  TDW_AppSettings settings;
  CDW_KoltExportImageOptionsDialog4 dialog(&record, nullptr, &settings);
  ASSERT_TRUE(Open(dialog));
  dialog.backgroundList.SetSelection(1);
  // The command stands for the user's choice in the list; its handler is what hides the colour
  // button.
  EXPECT_TRUE(dialog.OnCommand(FourCC("mBgt"), nullptr));
  EXPECT_FALSE(dialog.backgroundButton.IsVisible());
  EXPECT_TRUE(dialog.OnCommand(FourCC("ok  "), nullptr));
  EXPECT_TRUE(record.transparentBackground);
  // Hiding the button does not clear the colour. The record carries the colour and the transparent
  // switch side by side, so the colour is still there if transparency is turned off later.
  EXPECT_EQ(record.backgroundColor, 0x00112233u);
  EXPECT_TRUE(settings.exportBgTransparent);
}

TEST_F(ExportImageOptionsDialogTest, UntickedShadowDisablesItsControlsAndKeepsTheValues) {
  TDW_ExportImageOptions record;
  record.flags = kFlagsPicture;
  record.dropShadow = true;
  record.shadowOffsetX = 0.3;
  record.shadowBlur = 4;
  TDW_AppSettings settings;
  CDW_KoltExportImageOptionsDialog4 dialog(&record, nullptr, &settings);
  ASSERT_TRUE(Open(dialog));
  // These are the controls that follow the shadow box. They are checked as a group before and
  // after the command, so one left out of the handler shows up here.
  CDW_Control* controls[] = {&dialog.perLayerBox, &dialog.offsetXBox, &dialog.offsetYBox,
                             &dialog.opacityBox,  &dialog.blurBox,    &dialog.shadowButton};
  for (CDW_Control* control : controls) EXPECT_TRUE(control->IsEnabled());
  // No focus change follows, so the 2 is still pending when the shadow is switched off. OK must
  // then leave the record's 0.3 alone and not pick up the text of a disabled box.
  dialog.offsetXBox.SetText("2", false);  // typed but never taken in
  dialog.shadowBox.SetChecked(false, false);
  EXPECT_TRUE(dialog.OnCommand(FourCC("cShd"), nullptr));
  for (CDW_Control* control : controls) EXPECT_FALSE(control->IsEnabled());
  EXPECT_TRUE(dialog.OnCommand(FourCC("ok  "), nullptr));
  EXPECT_FALSE(record.dropShadow);
  EXPECT_EQ(record.shadowOffsetX, 0.3);
  EXPECT_EQ(record.shadowBlur, 4);
}

TEST_F(ExportImageOptionsDialogTest, CropBoxEnablesTheBorders) {
  TDW_ExportImageOptions record;
  record.flags = kFlagsPicture;
  TDW_AppSettings settings;
  CDW_KoltExportImageOptionsDialog4 dialog(&record, nullptr, &settings);
  ASSERT_TRUE(Open(dialog));
  EXPECT_FALSE(dialog.borderXBox.IsEnabled());
  EXPECT_FALSE(dialog.borderYBox.IsEnabled());
  // Ticking the box from code does not run the handler. The cCrp command that follows is what
  // enables the two border boxes.
  dialog.cropBox.SetChecked(true, false);
  EXPECT_TRUE(dialog.OnCommand(FourCC("cCrp"), nullptr));
  EXPECT_TRUE(dialog.borderXBox.IsEnabled());
  EXPECT_TRUE(dialog.borderYBox.IsEnabled());
}

TEST_F(ExportImageOptionsDialogTest, CancelLeavesRecordAndSettingsAsTheyWere) {
  TDW_KoltDocument document;
  TDW_ExportImageOptions record;
  record.flags = kFlagsPng;
  record.dropShadow = true;
  TDW_AppSettings settings;
  // The settings start at 150 and the record at 72, two values that differ from each other and
  // from the 600 chosen below. A write to either one would be noticed.
  settings.exportDpi = 150;
  settings.exportDropShadowOpacity = 0.5;
  CDW_KoltExportImageOptionsDialog4 dialog(&record, &document, &settings);
  ASSERT_TRUE(Open(dialog));
  dialog.resolutionList.SetSelection(6);
  Type(dialog, dialog.opacityBox, "20");
  dialog.regMarksBox.SetChecked(true, false);
  // Without this step cancel would have little to discard. The preview moves the pending controls
  // into the dialog's working copy, where 20 % is now 0.2, while the record still holds 0.5.
  EXPECT_TRUE(dialog.OnCommand(FourCC("bPrv"), nullptr));  // a preview reads the controls
  EXPECT_EQ(dialog.GetWorking().shadowOpacity, 0.2);
  // The cancel command sets its own result code and drops the working copy; neither the record nor
  // the settings is written.
  EXPECT_TRUE(dialog.OnCommand(FourCC("not!"), nullptr));
  EXPECT_EQ(dialog.GetResultCode(), kDialogResultCancel);
  EXPECT_EQ(record.resolution, 72);
  EXPECT_EQ(record.shadowOpacity, 0.5);
  EXPECT_FALSE(record.regMarks);
  EXPECT_EQ(settings.exportDpi, 150);
  EXPECT_EQ(settings.exportDropShadowOpacity, 0.5);
}

TEST_F(ExportImageOptionsDialogTest, PreviewShowsThePageAndFollowsTheLiveFlag) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  ASSERT_TRUE(document.AddPage(page));
  auto* shape = new CDW_KoltObjectShape();
  const double rect[4] = {96, 96, 480, 480};
  shape->GetPathList()->AddRect(rect);
  // The rectangle was added straight to the path list, so the bounds are brought up to date by
  // hand before the shape goes onto the page.
  shape->UpdateBounds();
  shape->SetFillType(kFillColor);
  shape->SetFillColor(0x000000FFu);
  page->GetRoot()->AddChild(shape);

  TDW_ExportImageOptions record;
  record.flags = kFlagsPng;
  TDW_AppSettings settings;
  CDW_KoltExportImageOptionsDialog4 dialog(&record, &document, &settings);
  ASSERT_TRUE(Open(dialog));
  EXPECT_TRUE(dialog.livePreviewBox.IsChecked());
  // The counter tells a repaint from a command that merely succeeded. It goes 1 on opening, 2
  // after the crop command, stays at 2 while live preview is off, and reaches 3 with the preview
  // button.
  EXPECT_EQ(dialog.GetPreviewCount(), 1);  // opening shows it
  const TDW_Rect shown = dialog.preview.GetShownRect();
  EXPECT_GT(shown.Width(), 0);
  EXPECT_GT(shown.Height(), 0);

  dialog.cropBox.SetChecked(true, false);
  EXPECT_TRUE(dialog.OnCommand(FourCC("cCrp"), nullptr));
  EXPECT_EQ(dialog.GetPreviewCount(), 2);

  // With the live flag off, neither the command that reports the change nor a later option change
  // draws anything. The preview button works regardless of the flag.
  dialog.livePreviewBox.SetChecked(false, false);
  EXPECT_TRUE(dialog.OnCommand(FourCC("cPrv"), nullptr));
  EXPECT_TRUE(dialog.OnCommand(FourCC("cLay"), nullptr));
  EXPECT_EQ(dialog.GetPreviewCount(), 2);
  EXPECT_TRUE(dialog.OnCommand(FourCC("bPrv"), nullptr));
  EXPECT_EQ(dialog.GetPreviewCount(), 3);
  // A command the dialog does not know is answered with false, which sets it apart from the
  // handled ones above.
  EXPECT_FALSE(dialog.OnCommand(FourCC("zzzz"), nullptr));
}

TEST_F(ExportImageOptionsDialogTest, SelectionBoxOnlyWithItsFlag) {
  // 7 & 4 is 4, so the box is offered; 3 & 4 is 0, so it is not.
  const std::int32_t flagsCases[] = {kFlagsPicture, 3};
  for (std::int32_t flags : flagsCases) {
    TDW_ExportImageOptions record;
    record.flags = flags;
    record.selectionOnly = true;
    TDW_AppSettings settings;
    // The settings say the opposite of the record, which shows that the box takes its state from
    // the record.
    settings.exportSelection = false;
    CDW_KoltExportImageOptionsDialog4 dialog(&record, nullptr, &settings);
    ASSERT_TRUE(Open(dialog));
    const bool offered = (flags & 4) != 0;
    EXPECT_EQ(dialog.selectionBox.GetControl() != nullptr, offered);
    if (offered) {
      EXPECT_TRUE(dialog.selectionBox.IsChecked());
    }
    EXPECT_TRUE(dialog.OnCommand(FourCC("ok  "), nullptr));
    // When the box was not offered, OK has no control to read and must keep the record's value
    // instead of storing false.
    EXPECT_TRUE(record.selectionOnly);
  }
}

TEST_F(ExportImageOptionsDialogTest, SvgDialogFixedDpiForces72) {
  TDW_ExportImageOptions record;
  record.flags = kFlagsSvg;
  record.resolution = 300;
  TDW_AppSettings settings;
  settings.exportBgTransparent = true;
  CDW_KoltExportImageOptionsDialog dialog(&record, &settings);
  ASSERT_TRUE(Open(dialog));
  // 300 is item 5. Ticking the fixed resolution box moves the list to item 0, which is 72, and
  // locks it; unticking unlocks it again.
  EXPECT_EQ(dialog.resolutionList.GetSelection(), 5);
  EXPECT_TRUE(dialog.resolutionList.IsEnabled());
  EXPECT_EQ(dialog.transparentBox.GetControl(), nullptr);  // no flag 8
  dialog.fixedDpiBox.SetChecked(true, false);
  EXPECT_TRUE(dialog.OnCommand(FourCC("cDsp"), nullptr));
  EXPECT_EQ(dialog.resolutionList.GetSelection(), 0);
  EXPECT_FALSE(dialog.resolutionList.IsEnabled());
  dialog.fixedDpiBox.SetChecked(false, false);
  EXPECT_TRUE(dialog.OnCommand(FourCC("cDsp"), nullptr));
  EXPECT_TRUE(dialog.resolutionList.IsEnabled());
  // Ticked once more so that OK runs with the fixed resolution on. The 300 the record came with is
  // then replaced by 72 in the record and in the settings.
  dialog.fixedDpiBox.SetChecked(true, false);
  EXPECT_TRUE(dialog.OnCommand(FourCC("cDsp"), nullptr));
  EXPECT_TRUE(dialog.OnCommand(FourCC("ok  "), nullptr));
  EXPECT_EQ(record.resolution, 72);
  EXPECT_TRUE(record.svgDs);
  EXPECT_EQ(settings.exportDpi, 72);
  EXPECT_TRUE(settings.exportSvgDs);
  EXPECT_TRUE(settings.exportBgTransparent);  // the older dialog never stores it
}

TEST_F(ExportImageOptionsDialogTest, SvgDialogShowsStoredFixedDpiAndTransparent) {
  TDW_ExportImageOptions record;
  record.flags = kFlagsSvg | 8;
  record.resolution = 600;
  // The fixed resolution switch wins over the stored number: 600 would be item 6, but the list
  // opens on item 0 and disabled.
  record.svgDs = true;
  record.transparentBackground = true;
  TDW_AppSettings settings;
  settings.exportBgTransparent = false;
  CDW_KoltExportImageOptionsDialog dialog(&record, &settings);
  ASSERT_TRUE(Open(dialog));
  EXPECT_EQ(dialog.resolutionList.GetSelection(), 0);
  EXPECT_FALSE(dialog.resolutionList.IsEnabled());
  EXPECT_TRUE(dialog.transparentBox.IsChecked());
  // The box is changed and the dialog cancelled, so the record must still say transparent.
  dialog.transparentBox.SetChecked(false, false);
  EXPECT_TRUE(dialog.OnCommand(FourCC("not!"), nullptr));
  EXPECT_EQ(dialog.GetResultCode(), kDialogResultCancel);
  EXPECT_TRUE(record.transparentBackground);
}

TEST(ExportImageOptionsSettingsTest, RecordComesFromTheSettingsAndGoesBack) {
  TDW_AppSettings settings;
  settings.exportDpi = 300;
  settings.exportCrop = true;
  settings.exportCropBx = -2;  // a damaged preference is refused by the setter
  settings.exportCropBy = 0.75;
  // Opacity is a fraction, so 3 is out of range. The record keeps the 0.5 it was built with, just
  // as the border of -2 leaves 0.
  settings.exportDropShadowOpacity = 3;
  settings.exportDropShadowBlur = 1.5;
  settings.exportBgColor = 0x00ABCDEFu;
  TDW_ExportImageOptions record;
  record.flags = 15;
  LoadExportImageOptions(settings, record);
  // The flags describe the file type and are not a preference, so loading leaves them as the
  // caller set them.
  EXPECT_EQ(record.flags, 15);
  EXPECT_EQ(record.resolution, 300);
  EXPECT_TRUE(record.crop);
  EXPECT_EQ(record.cropBorderX, 0);
  EXPECT_EQ(record.cropBorderY, 0.75);
  EXPECT_EQ(record.shadowOpacity, 0.5);
  EXPECT_EQ(record.shadowBlur, 1.5);
  EXPECT_EQ(record.backgroundColor, 0x00ABCDEFu);

  // The record is made to disagree with the settings, so that storing or skipping the switch can
  // be told apart.
  record.transparentBackground = !settings.exportBgTransparent;
  record.shadowOffsetY = -0.2;
  // The last argument says whether the transparent switch is stored too. With false the other
  // values, such as the offset of -0.2, still reach the settings; with true the switch follows.
  StoreExportImageOptions(record, settings, false);
  EXPECT_NE(settings.exportBgTransparent, record.transparentBackground);
  EXPECT_EQ(settings.exportDropShadowY, -0.2);
  StoreExportImageOptions(record, settings, true);
  EXPECT_EQ(settings.exportBgTransparent, record.transparentBackground);
}

}  // namespace
