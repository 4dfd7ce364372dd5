// The PLT export options window run modally from the interface file: the record shown in the
// controls, OK reading them back (values that are no usable number keep the record's), and cancel
// leaving the record untouched.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/LanguageBundles.h"
#include "formats/CDW_KoltObjectExporter.h"
#include "formats/ui/CDW_KoltExportPltOptionsDialog.h"
#include "framework/InterfaceBundle.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Opens the PLT export options window modally on an options record and checks how values travel
// between the two. Opening copies the record into the text boxes and lists, OK copies usable
// values back, and cancel copies nothing. Run queues a callback that works the controls while
// DoModal is waiting, then returns the dialog's answer, so a test can compare the record
// afterwards. Text boxes are judged one by one: a bad entry leaves its own field as it was while
// the others are still taken.
class ExportPltOptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
  }
  void TearDown() override {
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  // Runs the dialog on options; drive sees it open and presses a button (cancel when it does not).
  static std::int32_t Run(TDW_ExportOptions& options,
                          const std::function<void(WindowRef, CDW_KoltExportPltOptionsDialog&)>& drive) {
    // The dialog gets the record's address, so its changes show in the caller's options after the
    // run.
    CDW_KoltExportPltOptionsDialog dialog(&options);
    TestQueueModalAnswer([&](WindowRef w) {
      drive(w, dialog);
      // Reached with the window still up when drive pressed nothing, as in the test that only
      // looks at the controls. If drive pressed OK the loop has already ended and the click is
      // skipped, so the answer stays OK.
      if (dialog.IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog.DoModal(GetMainNibRef(), CDW_KoltExportPltOptionsDialog::kWindowName, nullptr,
                          CDW_KoltExportPltOptionsDialog::kDialogId);
  }
};

TEST_F(ExportPltOptionsDialogTest, ShowsTheRecord) {
  TDW_ExportOptions options;
  options.originCorner = TDW_ExportOptions::kOriginBottomLeft;
  options.quality = TDW_ExportOptions::kQualityHigh;
  options.unitsPerInch = 254;
  options.penWidth = 0.5;
  options.velocity = 12;
  std::string units, pen, velocity;
  // Minus one is no list position, so a callback that did not run cannot pass for a selection of
  // the first entry.
  int origin = -1, quality = -1, origins = 0, qualities = 0;
  CDW_String originText, qualityText;
  Run(options, [&](WindowRef, CDW_KoltExportPltOptionsDialog& d) {
    // Everything is copied into locals here, because the dialog and its controls are gone once Run
    // returns.
    units = d.unitsBox.GetWholeText();
    pen = d.penWidthBox.GetWholeText();
    velocity = d.velocityBox.GetWholeText();
    origin = d.originList.GetSelection(&originText);
    quality = d.qualityList.GetSelection(&qualityText);
    origins = d.originList.GetCount();
    qualities = d.qualityList.GetCount();
  });
  EXPECT_EQ(units, "254");
  // The pen width is shown with three decimals, so 0.5 reads "0.500"; the two whole numbers carry
  // none.
  EXPECT_EQ(pen, "0.500");
  EXPECT_EQ(velocity, "12");
  // List positions count from zero, so 2 is the third of the four corners.
  EXPECT_EQ(origin, 2);
  EXPECT_STREQ(originText.GetText(), "Bottom Left");
  EXPECT_EQ(quality, 2);
  EXPECT_STREQ(qualityText.GetText(), "High");
  EXPECT_EQ(origins, 4);
  EXPECT_EQ(qualities, 3);
}

// Each case types three texts and names the three numbers the record must hold after OK. Units are
// accepted from 1 to 100000: "100000" is stored, while "0" and "100001" both leave 1016. "12.5"
// also leaves 1016 and is not cut down to 12.
TEST_F(ExportPltOptionsDialogTest, OkReadsTheControlsAndKeepsUnusableValues) {
  struct Case {
    const char* name;
    const char* units;
    const char* pen;
    const char* velocity;
    std::int32_t wantUnits;
    double wantPen;
    std::int32_t wantVelocity;
  };
  // The record starts at the defaults: 1016, 0.35, 32.
  const Case cases[] = {
      {"all typed", "400", "0.25", "10", 400, 0.25, 10},
      {"lowest units", "1", "1", "1", 1, 1.0, 1},
      {"highest units", "100000", "0.35", "32", 100000, 0.35, 32},
      {"units zero keeps the old value", "0", "0.35", "32", 1016, 0.35, 32},
      {"units above the limit keep the old value", "100001", "0.35", "32", 1016, 0.35, 32},
      {"units far above 32 bits", "99999999999", "0.35", "32", 1016, 0.35, 32},
      {"units not a number", "abc", "0.35", "32", 1016, 0.35, 32},
      {"units with a fraction", "12.5", "0.35", "32", 1016, 0.35, 32},
      {"empty boxes keep everything", "", "", "", 1016, 0.35, 32},
      {"pen width not a number", "1016", "wide", "32", 1016, 0.35, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case, so a kept value is the default and not something left by the
    // case before.
    TDW_ExportOptions options;
    const std::int32_t answer = Run(options, [&](WindowRef w, CDW_KoltExportPltOptionsDialog& d) {
      d.unitsBox.SetText(c.units, false);
      d.penWidthBox.SetText(c.pen, false);
      d.velocityBox.SetText(c.velocity, false);
      // The lists are set the same way in each case, so the checks on them also show that a
      // refused text does not stop the rest of the record from being stored.
      d.originList.SetSelection(3);
      d.qualityList.SetSelection(0);
      TestHitControlByID(w, FourCC("ok  "));
    });
    // OK is the answer even for unusable text: the window closes and does not ask again.
    EXPECT_EQ(answer, kDialogResultOk);
    EXPECT_EQ(options.unitsPerInch, c.wantUnits);
    EXPECT_DOUBLE_EQ(options.penWidth, c.wantPen);
    EXPECT_EQ(options.velocity, c.wantVelocity);
    EXPECT_EQ(options.originCorner, 3);
    EXPECT_EQ(options.quality, 0);
  }
}

// The typed 500 and 3 would both be accepted by OK, so it is the cancel that keeps them out of the
// record.
TEST_F(ExportPltOptionsDialogTest, CancelLeavesTheRecord) {
  TDW_ExportOptions options;
  const std::int32_t answer = Run(options, [&](WindowRef w, CDW_KoltExportPltOptionsDialog& d) {
    d.unitsBox.SetText("500", false);
    d.velocityBox.SetText("3", false);
    d.originList.SetSelection(1);
    TestHitControlByID(w, FourCC("not!"));
  });
  EXPECT_EQ(answer, kDialogResultCancel);
  // Compared with a fresh record, so the test still holds when the defaults change.
  const TDW_ExportOptions defaults;
  EXPECT_EQ(options.unitsPerInch, defaults.unitsPerInch);
  EXPECT_EQ(options.velocity, defaults.velocity);
  EXPECT_EQ(options.originCorner, defaults.originCorner);
  EXPECT_EQ(options.quality, defaults.quality);
  // Neither this field nor the quality was touched in the window; they must stay unchanged too.
  EXPECT_EQ(options.penWidth, defaults.penWidth);
  // Other commands are not the dialog's.
  CDW_KoltExportPltOptionsDialog dialog(&options);
  // This dialog has no window, so the check covers the command handling alone. False tells the
  // caller that the command was not handled.
  EXPECT_FALSE(dialog.OnCommand(FourCC("xxxx"), nullptr));
}

}  // namespace
