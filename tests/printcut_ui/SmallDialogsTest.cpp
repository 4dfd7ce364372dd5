/*
 * Runs the small print-and-cut dialogs in their real windows and checks the answers and the stored
 * preview preferences. Each case queues a step first and then calls DoModal, which blocks while
 * the step presses controls by their four-character codes. The preview options work on the
 * application-wide settings, so the fixture saves those four flags before a test and puts them
 * back afterwards. Both tests are table-driven, building new dialogs for each row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "printcut/ui/PrintCutSmallDialogs.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

class SmallDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    TDW_AppSettings& s = GetAppSettings();
    // The order here is the index order TearDown uses, so both lists have to change together.
    saved_ = {s.showPreviewRegMarks, s.showPreviewPrintMargins, s.showPreviewPenColors, s.showPreviewNodes};
  }
  void TearDown() override {
    TDW_AppSettings& s = GetAppSettings();
    s.showPreviewRegMarks = saved_[0];
    s.showPreviewPrintMargins = saved_[1];
    s.showPreviewPenColors = saved_[2];
    s.showPreviewNodes = saved_[3];
    // Leftover answers and windows go before the interface bundle is closed, so a failed case does
    // not carry over into the next test.
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  std::vector<bool> saved_;
};

// Each window answers the code of the button pressed; unknown commands leave it up.
TEST_F(SmallDialogs, EachWindowAnswersWithItsButtons) {
  struct Case {
    const char* window;
    std::int32_t id;
    std::uint32_t button;
    std::int32_t answer;
  };
  const Case cases[] = {
      {"IDD_PROGRESS_SCAN_MARKS", CDW_KoltProgressScanMarksDialog::kDialogId, FourCC("bDon"), kDialogResultOk},
      {"IDD_PROGRESS_SCAN_MARKS", CDW_KoltProgressScanMarksDialog::kDialogId, FourCC("bStp"), kDialogResultCancel},
      {"IDD_TEST_CONNECTION", CDW_KoltTestConnectionDialog::kDialogId, FourCC("ok  "), kDialogResultOk},
      {"IDD_TEST_CONNECTION", CDW_KoltTestConnectionDialog::kDialogId, FourCC("not!"), kDialogResultCancel},
      {"IDD_WARN_REGMARK_OUT_BOUNDS", CDW_KoltRegMarksOutBoundsDialog::kDialogId, FourCC("ok  "), kDialogResultOk},
      {"IDD_WARN_REGMARK_OUT_BOUNDS", CDW_KoltRegMarksOutBoundsDialog::kDialogId, FourCC("not!"), kDialogResultCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.button));
    // All three dialogs are built for each row, but only the one matching the id is shown; the
    // casts give the branches a common type.
    CDW_KoltProgressScanMarksDialog scan;
    CDW_KoltTestConnectionDialog test;
    CDW_KoltRegMarksOutBoundsDialog marks;
    CDW_Dialog* dialog = c.id == CDW_KoltProgressScanMarksDialog::kDialogId ? static_cast<CDW_Dialog*>(&scan)
                         : c.id == CDW_KoltTestConnectionDialog::kDialogId  ? static_cast<CDW_Dialog*>(&test)
                                                                              : static_cast<CDW_Dialog*>(&marks);
    TestQueueModalAnswer([&](WindowRef w) {
      // An unknown command must be reported as not handled and must not close the window,
      // otherwise the real button press below would have nothing to hit.
      EXPECT_FALSE(dialog->OnCommand(FourCC("bZzz"), nullptr));
      EXPECT_TRUE(dialog->IsVisible());
      EXPECT_TRUE(TestHitControlByID(w, c.button));
    });
    EXPECT_EQ(dialog->DoModal(GetMainNibRef(), c.window, nullptr, c.id), c.answer);
  }
}

TEST_F(SmallDialogs, PreviewOptionsStoreTheBoxesOnlyOnOk) {
  struct Case {
    const char* name;
    // Boxes are hit in this order, and each hit toggles one, so a code listed twice ends where it
    // began.
    std::vector<std::uint32_t> clicks;
    std::uint32_t end;
    // The settings expected after the window closes, not the state of the boxes: the cancel row
    // toggles all four and still expects the starting values.
    bool regMarks, printMargins, penColors, nodes;
  };
  // Starting from marks and colours on, margins and nodes off.
  const Case cases[] = {
      {"ok unchanged", {}, FourCC("ok  "), true, false, true, false},
      {"ok after toggling all", {FourCC("cRgm"), FourCC("cPma"), FourCC("cPco"), FourCC("cNod")}, FourCC("ok  "),
       false, true, false, true},
      {"ok after toggling one twice", {FourCC("cNod"), FourCC("cNod")}, FourCC("ok  "), true, false, true, false},
      {"cancel after toggling all", {FourCC("cRgm"), FourCC("cPma"), FourCC("cPco"), FourCC("cNod")}, FourCC("not!"),
       true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_AppSettings& s = GetAppSettings();
    // Set again for each row, because a row ending in OK changes the shared settings. This has to
    // come before the dialog opens, as its boxes are filled from them.
    s.showPreviewRegMarks = true;
    s.showPreviewPrintMargins = false;
    s.showPreviewPenColors = true;
    s.showPreviewNodes = false;
    CDW_KoltPreviewOptionsDialog dialog;
    TestQueueModalAnswer([&](WindowRef w) {
      // The boxes show the preferences.
      EXPECT_TRUE(dialog.RegMarks().IsChecked());
      EXPECT_FALSE(dialog.PrintMargins().IsChecked());
      EXPECT_TRUE(dialog.PenColors().IsChecked());
      EXPECT_FALSE(dialog.Nodes().IsChecked());
      for (std::uint32_t box : c.clicks) EXPECT_TRUE(TestHitControlByID(w, box));
      EXPECT_FALSE(dialog.OnCommand(FourCC("bZzz"), nullptr));
      EXPECT_TRUE(TestHitControlByID(w, c.end));
    });
    // The answer is the code of the button that closed the window, so it is compared with the
    // row's end code, cast to the signed type DoModal returns.
    EXPECT_EQ(dialog.DoModal(GetMainNibRef(), "IDD_PREVIEW_OPTIONS", nullptr, CDW_KoltPreviewOptionsDialog::kDialogId),
              std::int32_t(c.end));
    // After OK with all four toggled, true, false, true, false has become false, true, false,
    // true.
    EXPECT_EQ(s.showPreviewRegMarks, c.regMarks);
    EXPECT_EQ(s.showPreviewPrintMargins, c.printMargins);
    EXPECT_EQ(s.showPreviewPenColors, c.penColors);
    EXPECT_EQ(s.showPreviewNodes, c.nodes);
  }
}

}  // namespace
