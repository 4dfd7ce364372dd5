/*
 * Runs the colour-job dialog through modal sessions and checks its captions, buttons, zoom,
 * resizing and painted pixels. A test makes its cutter current, queues a callback and then calls
 * DoModal or AskCutColorJob. The callback receives the open window, checks or photographs it and
 * ends the session, so it has to be queued before the blocking call. Screenshots go to a temporary
 * PNG and are measured after the dialog has closed. Document, job list and cutter settings come
 * from the fixture, which is built afresh for each test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "base/image/CDW_Image.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "framework/InterfaceBundle.h"
#include "printcut/ui/CDW_KoltCutColorJobDialog.h"
#include "tests/printcut_ui/PreviewTestSupport.h"
#include "tests/support/TempDir.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::CurrentCutterScope;
using kolt::test::InchRect;
using kolt::test::MakerCutter;
using kolt::test::SetMat;

// Only the job at index 1 holds an object, so a dialog opened on index 1 has a design to preview
// and one opened on another index has none.
class ColorJobDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    SetMat(document, 12, 12, 1);
    // Five jobs; the second is a filled square of an uneven colour.
    for (int i = 0; i < 5; ++i) jobs.Add(new TDW_CutColorJob());
    square = InchRect(1, 1, 2, 2);
    square->SetFillType(kFillColor);
    square->SetFillColor(kJobColour);
    // The fixture's unique_ptr keeps ownership of the square; the job receives the bare pointer.
    jobs.At(1)->objects.push_back(square.get());
    settings.cutMode = 0;
  }
  // Undoes state that lives outside the fixture, since a leftover asker or queued answer would
  // reach the next test. Windows are disposed of while the interface bundle is still open.
  void TearDown() override {
    SetCutColorJobAsker(nullptr);
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  // The swatch colour the job itself draws, as 0xRRGGBB.
  std::uint32_t JobSwatchColour() {
    // Sampling the job's own drawing, not kJobColour, gives the window tests the colour as it is
    // really painted. The swatch has to cover the first pixel, the one that is read.
    CDW_Image image;
    EXPECT_TRUE(image.Create(4, 4, 24, nullptr, false));
    jobs.At(1)->DrawSwatch(image);
    const unsigned char* p = image.GetPixels();
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  }

  // The three channels differ, so an exchange of red and blue would show: 0x2080E0 would become
  // 0xE08020.
  static constexpr std::uint32_t kJobColour = 0x2080E0;
  TDW_KoltDocument document;
  TDW_CutJobList jobs;
  std::unique_ptr<CDW_KoltObject> square;
  MakerCutter cutter{99};
  // An alias into cutter, which must therefore be declared first. Changing settings changes the
  // cutter that CurrentCutterScope installs.
  CDW_KoltCutterSettings& settings = cutter.settings;
  kolt::test::TempDir temp;
};

// QImage::pixel returns alpha in the top byte; the mask drops it so that the result compares with
// plain 0xRRGGBB values.
std::uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xffffff; }

// The share of the rectangle's pixels that have the colour.
double Share(const QImage& image, int left, int top, int width, int height, std::uint32_t rgb) {
  int hits = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) hits += Rgb(image, x, y) == rgb;
  // For the 28 x 28 swatch sample the area is 784 pixels, so a share above 0.95 needs at least 745
  // hits. An empty rectangle has no meaningful share.
  return double(hits) / (width * height);
}

// The caption counts from one and the index is not clamped to the list: index 9 of five jobs reads
// "Job 10 of 5" and previews nothing.
TEST_F(ColorJobDialog, NamesTheJobAndAnswersWithItsButtons) {
  CurrentCutterScope scope(&cutter);
  struct Case {
    std::int32_t index;
    std::uint32_t button;
    const char* caption;
    size_t previewObjects;
  };
  const Case cases[] = {{4, FourCC("bCut"), "Job 5 of 5", 0},
                        {1, FourCC("bSkp"), "Job 2 of 5", 1},
                        {0, FourCC("bStp"), "Job 1 of 5", 0},
                        {9, FourCC("bCut"), "Job 10 of 5", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    CDW_KoltCutColorJobDialog dialog(&document, nullptr, &jobs, c.index, &settings);
    std::vector<std::string> texts;
    // Runs inside DoModal below. The texts are copied out by reference because the window can no
    // longer be asked once the session has ended.
    TestQueueModalAnswer([&](WindowRef w) {
      texts = TestWindowTexts(w);
      // An unknown command is reported as unhandled and leaves the dialog open for the checks that
      // follow.
      EXPECT_FALSE(dialog.OnCommand(FourCC("bZzz"), nullptr));
      EXPECT_EQ(dialog.PreviewData().GetJobList(), &jobs);
      EXPECT_EQ(dialog.PreviewData().GetObjects().size(), c.previewObjects);
      EXPECT_EQ(dialog.Preview().GetData(), &dialog.PreviewData());
      // Comes last because this click ends the session; the button's four-character code becomes
      // DoModal's result.
      EXPECT_TRUE(TestHitControlByID(w, c.button));
    });
    EXPECT_EQ(dialog.DoModal(GetMainNibRef(), "IDD_CUT_COLOR_JOB", nullptr, CDW_KoltCutColorJobDialog::kDialogId),
              std::int32_t(c.button));
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.caption), texts.end());
  }
}

TEST_F(ColorJobDialog, RendersTheSwatchInTheJobsColourBesideTheMatPreview) {
  CurrentCutterScope scope(&cutter);
  const std::uint32_t swatch = JobSwatchColour();
  // A white swatch would also match the white mat, and the shares measured below would prove
  // nothing.
  ASSERT_NE(swatch, 0xffffffu);
  CDW_KoltCutColorJobDialog dialog(&document, nullptr, &jobs, 1, &settings);
  const std::string png = temp.File("colorjob.png");
  TestQueueModalAnswer([&](WindowRef w) {
    EXPECT_TRUE(TestGrabWindowToPng(w, png));
    dialog.Cancel();
  });
  EXPECT_EQ(dialog.DoModal(GetMainNibRef(), "IDD_CUT_COLOR_JOB", nullptr, CDW_KoltCutColorJobDialog::kDialogId),
            kDialogResultCancel);
  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  // The samples below reach x = 440 and y = 340, so a smaller picture would be read outside its
  // bounds.
  ASSERT_GE(image.width(), 460);
  ASSERT_GE(image.height(), 396);
  // The swatch pane (20, 16, 32 x 32) is filled with the job's colour.
  EXPECT_GT(Share(image, 22, 18, 28, 28, swatch), 0.95);
  // Nowhere else does the job's colour appear: the cut preview shows the mat, not the design.
  EXPECT_LT(Share(image, 60, 60, 380, 280, swatch), 0.001);
  // Inside the scroll view (20, 60, 420 x 280): rulers, grey surround, white mat.
  const double rulers = Share(image, 20, 60, 420, 280, 0xdddddd);
  const double grey = Share(image, 20, 60, 420, 280, 0x777777);
  const double white = Share(image, 20, 60, 420, 280, 0xffffff);
  // The view holds 420 x 280 = 117600 pixels, so 0.03 asks for more than 3528 in ruler grey. The
  // limits are loose minimums that show each part was painted, not exact areas.
  EXPECT_GT(rulers, 0.03);
  EXPECT_GT(grey, 0.02);
  EXPECT_GT(white, 0.3);
  // The preview's own picture agrees with what the window shows at the mat's corner.
  EXPECT_EQ(Rgb(image, 20 + 25, 60 + 25), 0xffffffu);
  // 18 pixels in lies past the rulers but before the mat, which starts at 20; the sample at 25
  // above is already on the mat.
  EXPECT_EQ(Rgb(image, 20 + 18, 60 + 18), 0x777777u);
}

TEST_F(ColorJobDialog, ZoomButtonsZoomThePreview) {
  CurrentCutterScope scope(&cutter);
  CDW_KoltCutColorJobDialog dialog(&document, nullptr, &jobs, 1, &settings);
  TestQueueModalAnswer([&](WindowRef w) {
    CDW_KoltControlCutPreview& preview = dialog.Preview();
    struct Step {
      std::uint32_t button;
      double before, after;
    };
    int sx = 0, sy = 0;
    const double fitMat = preview.ComputeZoom(CDW_KoltControlCutPreview::kZoomFitMat, sx, sy);
    // The job's square, 2 x 2 inches, fitted into the view less the margins.
    const CDW_DrawContext& view = preview.GetOffscreen();
    // The margins take 20 pixels on each side and 2 inches are 192 pixels. A 420 x 280 view would
    // give min(380 / 192, 240 / 192) = 1.25, the height being the tighter limit.
    const double fitDesign = std::min((view.GetWidth() - 40.0) / 192, (view.GetHeight() - 40.0) / 192);
    ASSERT_EQ(dialog.PreviewData().GetObjects().size(), 1u);
    // Each step sets its own starting zoom, so the rows are independent. Zooming out from 0.15
    // would reach 0.05 but stops at the lower limit of 0.1.
    const Step steps[] = {{FourCC("bZmi"), 1.0, 1.1},
                          {FourCC("bZmo"), 1.0, 0.9},
                          {FourCC("bZmo"), 0.15, 0.1},
                          {FourCC("bZmf"), 3.0, fitMat},
                          {FourCC("bZms"), 3.0, fitDesign}};
    for (const Step& s : steps) {
      preview.SetZoom(s.before);
      EXPECT_TRUE(TestHitControlByID(w, s.button));
      EXPECT_NEAR(preview.GetZoom(), s.after, 1e-12);
    }
    dialog.Accept();
  });
  EXPECT_EQ(dialog.DoModal(GetMainNibRef(), "IDD_CUT_COLOR_JOB", nullptr, CDW_KoltCutColorJobDialog::kDialogId),
            kDialogResultOk);
}

TEST_F(ColorJobDialog, GrowingTheWindowGrowsThePreviewAndMovesTheZoomButtons) {
  CurrentCutterScope scope(&cutter);
  CDW_KoltCutColorJobDialog dialog(&document, nullptr, &jobs, 1, &settings);
  TestQueueModalAnswer([&](WindowRef w) {
    const int width = dialog.PreviewScroll().GetWidth(), height = dialog.PreviewScroll().GetHeight();
    const int buttonX = dialog.ZoomButton(0).GetX(), buttonY = dialog.ZoomButton(0).GetY();
    struct Case {
      int grow;
      int expected;
    };
    // Expected values are offsets from the first layout, not from the previous case: going from
    // 100 to -50 returns to the original size, as the layout never shrinks below it, and 30 then
    // adds just 30.
    for (const Case& c : {Case{100, 100}, Case{-50, 0}, Case{30, 30}}) {
      SCOPED_TRACE(c.grow);
      EXPECT_TRUE(dialog.OnSize(460 + c.grow, 396 + c.grow));
      EXPECT_EQ(dialog.PreviewScroll().GetWidth(), width + c.expected);
      EXPECT_EQ(dialog.PreviewScroll().GetHeight(), height + c.expected);
      EXPECT_EQ(dialog.ZoomButton(0).GetX(), buttonX + c.expected);
      EXPECT_EQ(dialog.ZoomButton(0).GetY(), buttonY + c.expected);
      // The preview's picture follows the control.
      EXPECT_EQ(dialog.Preview().GetOffscreen().GetWidth(), dialog.Preview().GetWidth());
      EXPECT_EQ(dialog.Preview().GetOffscreen().GetHeight(), dialog.Preview().GetHeight());
    }
    // The window's own resize reaches the same handler.
    SizeWindow(w, 560, 496, true);
    // 408 is this button's place at the base width of 460; the window is now 560 wide, hence the
    // added 100.
    EXPECT_EQ(dialog.ZoomButton(3).GetX(), 408 + 100);
    dialog.Accept();
  });
  dialog.DoModal(GetMainNibRef(), "IDD_CUT_COLOR_JOB", nullptr, CDW_KoltCutColorJobDialog::kDialogId);
}

TEST_F(ColorJobDialog, TheCutRunAsksWithTheInstalledDialog) {
  CurrentCutterScope scope(&cutter);
  const std::uint32_t swatch = JobSwatchColour();
  struct Case {
    bool installed;
    bool swatchShown;
  };
  // Without an asker the question is still put in a window with a bSkp button, but that window
  // shows no swatch in this place. Both ways must return the same answer.
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.installed);
    if (c.installed)
      InstallCutColorJobDialog();
    else
      SetCutColorJobAsker(nullptr);
    const std::string png = temp.File("ask.png");
    TestQueueModalAnswer([&](WindowRef w) {
      EXPECT_TRUE(TestGrabWindowToPng(w, png));
      EXPECT_TRUE(TestHitControlByID(w, FourCC("bSkp")));
    });
    EXPECT_EQ(AskCutColorJob(&document, nullptr, &jobs, 1, &settings), std::int32_t(FourCC("bSkp")));
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    // Comparing the outcome with the flag covers both cases: the swatch has to be there with the
    // dialog installed and absent without it.
    EXPECT_EQ(Share(image, 22, 18, 28, 28, swatch) > 0.95, c.swatchShown);
  }
}

}  // namespace
