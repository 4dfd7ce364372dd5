// The scan-and-cut dialog on its real window with a fake main window: the corners start at the
// quarter inset, the picture is straightened to the mat size the boxes show, the marks (or the mat
// corners) become the page's reference points, and sizes, corners and steps that cannot work stay
// on their page with a message; going back keeps the corners the user placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/LanguageBundles.h"
#include "base/image/CDW_ImageJpg.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "draw/CDW_DrawContext.h"
#include "framework/InterfaceBundle.h"
#include "printcut/ui/CDW_KoltScanCutDialog.h"
#include "printcut/ui/CDW_KoltScanCutHost.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "tests/support/TempDir.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Stands in for the main window. It answers the dialog from one page and records what the dialog
// asks for: toolResets counts the resets, and placed lists the objects handed over, so a test can
// tell that nothing was placed. The page is held by plain pointer and has to outlive the host.
class ScanCutTestHost : public CDW_KoltScanCutHost {
 public:
  explicit ScanCutTestHost(TDW_KoltPage* page) : page_(page) {}
  TDW_KoltDocument* GetDocument() override { return page_->GetDocument(); }
  // With no main window to give, the dialog has to run without a parent window.
  WindowRef GetMainWindowRef() override { return nullptr; }
  void ResetCanvasTools() override { ++toolResets; }
  // The object is recorded first and then really added to the page, so a test can check both the
  // request and the root's child count.
  bool PlaceObject(CDW_KoltObject* object) override {
    placed.push_back(object);
    return page_->AddObject(object, 0, nullptr);
  }
  int toolResets = 0;
  std::vector<CDW_KoltObject*> placed;

 private:
  TDW_KoltPage* page_;
};

// Each test gets a fresh page, host and temporary folder. A test hands its steps to Run, which
// opens the dialog and plays them inside the modal loop. The dialog object outlives the loop, so
// its state can still be read afterwards.
class ScanCutDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // The registry is process-wide and may already exist. ownRegistry_ remembers whether this
    // fixture made it, so that TearDown destroys only its own.
    if (FindMediaImporterRegistry(nullptr) == nullptr) {
      TDW_MediaImporterRegistry* registry = CreateMediaImporterRegistry(nullptr);
      ASSERT_NE(registry, nullptr);
      RegisterStillImageImporters(*registry, nullptr);
      ownRegistry_ = true;
    }
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((dir.path() + "/").c_str()));
    // Mat sizes are in thousandths of an inch: 12000 appears in the width box as 12.000.
    document.matWidth = 12000;
    document.matHeight = 12000;
    picture = dir.File("mat.png");
    WritePicture(picture, 200, 150);
  }
  // Unused modal answers go first, so none can fire into a later window. The dialog is released
  // before the remaining windows are disposed of, and the bundle is closed after both.
  void TearDown() override {
    TestClearModalAnswers();
    dialog.reset();
    TestDisposeAllWindows();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    if (ownRegistry_) DestroyMediaImporterRegistries();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // A grey picture with a white mat drawn on it.
  static void WritePicture(const std::string& path, int width, int height) {
    // ASSERT needs a function returning void and leaves only this one; called from SetUp, a
    // failure here still keeps the test body from running.
    CDW_DrawContext context;
    ASSERT_TRUE(context.Create(width, height, CDW_DrawContext::kKindImage));
    context.FillAll(0x00808080u);
    // For 200 x 150 the integer divisions give insets of 25 and 18, so the mat spans 25 to 175
    // across and 18 to 132 down.
    context.FillRect(width / 8, height / 8, width - width / 8, height - height / 8, 0x00ffffffu);
    ASSERT_TRUE(context.WritePng(path.c_str()));
  }

  // Runs the dialog (with the picture chosen unless told otherwise); drive works the open window,
  // which is cancelled afterwards when still open.
  std::int32_t Run(const std::function<void(WindowRef)>& drive, bool withPicture = true) {
    // A new dialog replaces the one from an earlier Run, so a test that calls Run in a loop starts
    // each round with untouched corners and sizes.
    dialog = std::make_unique<CDW_KoltScanCutDialog>(&host, &page);
    if (withPicture) dialog->SetPicturePath(picture.c_str());
    dialog->SetRectifiedPath(dir.File("scancut.jpg").c_str());
    // The steps are queued before the dialog opens, because dialog->Run blocks until the window is
    // answered. The loop check matters: steps that already pressed a final button have ended it,
    // and a second press must not follow.
    TestQueueModalAnswer([this, drive](WindowRef window) {
      drive(window);
      if (dialog->IsInModalLoop()) TestHitControlByID(window, FourCC("not!"));
    });
    return dialog->Run(nullptr);
  }
  // Types into a size box without leaving it.
  void Type(CDW_ControlEditBoxMeasure& box, const char* text) { box.SetText(text, false); }
  // Presses 'ok  ' expecting an alert, whose texts are returned.
  std::vector<std::string> PressExpectingAlert(WindowRef window) {
    std::vector<std::string> texts;
    // The press below does not return until the alert is closed, so the answer that reads and
    // dismisses the alert has to be queued beforehand. The texts stay empty when no alert came up.
    TestQueueModalAnswer([&texts](WindowRef alert) {
      texts = TestWindowTexts(alert);
      TestHitControlByID(alert, FourCC("ok  "));
    });
    TestHitControlByID(window, FourCC("ok  "));
    return texts;
  }
  // A substring match, so the alert may carry a title, button texts and further wording around the
  // expected words.
  static bool Mentions(const std::vector<std::string>& texts, const std::string& words) {
    for (const std::string& text : texts)
      if (text.find(words) != std::string::npos) return true;
    return false;
  }
  // The straightened picture's size; 0 x 0 when there is none.
  std::pair<int, int> RectifiedSize() {
    CDW_ImageJpg jpeg;
    // A file that is missing or unreadable counts as 0 x 0, which lets tests check that nothing
    // was written.
    if (!jpeg.LoadFromFile(dir.File("scancut.jpg").c_str())) return {0, 0};
    return {jpeg.GetWidth(), jpeg.GetHeight()};
  }

  // Declaration order matters: the page takes the document's address and the host takes the
  // page's, and destruction in reverse order drops the dialog before the things it points to.
  kolt::test::TempDir dir;
  TDW_KoltDocument document;
  TDW_KoltPage page{&document};
  ScanCutTestHost host{&page};
  std::unique_ptr<CDW_KoltScanCutDialog> dialog;
  std::string picture;
  bool ownRegistry_ = false;
};

TEST_F(ScanCutDialogTest, StartsOnTheCornersAtTheQuarterInset) {
  // The expectations sit inside the queued step. Without this flag the test would pass silently if
  // the window never opened and the step never ran.
  bool checked = false;
  Run([&](WindowRef) {
    EXPECT_EQ(dialog->GetPageIndex(), CDW_KoltScanCutDialog::kPageCorners);
    // 200 x 150 pixels: c = int(0.25 x 150) = 37.
    const auto& corners = dialog->Corners();
    EXPECT_EQ(corners[CDW_KoltScanCutDialog::kTopLeft], CDW_PointD(37, 37));
    // The right and lower corners mirror the inset from the far edges: 200 - 37 = 163 and 150 - 37
    // = 113.
    EXPECT_EQ(corners[CDW_KoltScanCutDialog::kTopRight], CDW_PointD(163, 37));
    EXPECT_EQ(corners[CDW_KoltScanCutDialog::kBottomLeft], CDW_PointD(37, 113));
    EXPECT_EQ(corners[CDW_KoltScanCutDialog::kBottomRight], CDW_PointD(163, 113));
    EXPECT_TRUE(dialog->NextButton().IsEnabled());
    EXPECT_FALSE(dialog->BackButton().IsEnabled());
    EXPECT_TRUE(dialog->MarksBox().IsChecked());
    EXPECT_EQ(dialog->SizeList().GetCount(), 6);
    CDW_String custom;
    EXPECT_EQ(dialog->SizeList().GetSelection(&custom), CDW_KoltScanCutDialog::kCustomSizeItem);
    EXPECT_STREQ(custom.GetText(), "Custom");
    // rfind with position 0 is a starts-with test, so whatever follows the number in the box is
    // left open.
    EXPECT_EQ(dialog->WidthBox().GetWholeText().rfind("12.000", 0), 0u) << dialog->WidthBox().GetWholeText();
    EXPECT_NE(dialog->HintView().GetShownFile().GetPosixText().find("ScanCut/intro_EN.html"), std::string::npos);
    checked = true;
  });
  EXPECT_TRUE(checked);
  EXPECT_EQ(host.toolResets, 1);
}

TEST_F(ScanCutDialogTest, WithoutAPictureNextStaysOff) {
  Run([&](WindowRef) { EXPECT_FALSE(dialog->NextButton().IsEnabled()); }, false);
}

TEST_F(ScanCutDialogTest, MarksBecomeThePagesReferencePoints) {
  // Filled while the marks page is open, so it proves that the straightening happens on the first
  // press and not at the end.
  std::pair<int, int> size;
  const std::int32_t answer = Run([&](WindowRef window) {
    // Sizes typed and not yet left: the straightening still takes them.
    Type(dialog->WidthBox(), "4");
    Type(dialog->HeightBox(), "3");
    TestHitControlByID(window, FourCC("ok  "));
    // A failed ASSERT leaves only this lambda; Run then cancels the window, so the test cannot
    // hang.
    ASSERT_EQ(dialog->GetPageIndex(), CDW_KoltScanCutDialog::kPageMarks);
    size = RectifiedSize();
    EXPECT_FALSE(dialog->WidthBox().IsEnabled());
    EXPECT_TRUE(dialog->BackButton().IsEnabled());
    EXPECT_NE(dialog->HintView().GetShownFile().GetPosixText().find("ScanCut/marks_EN.html"), std::string::npos);
    // The marks start at the quarter inset of the straightened picture (216 high: 54).
    EXPECT_EQ(dialog->Marks()[CDW_KoltScanCutDialog::kTopLeft], CDW_PointD(54, 54));
    // The straightened picture has 72 pixels per inch, as 4 x 3 inches gave 288 x 216. These marks
    // therefore lie at 36 / 72 = 0.5, 252 / 72 = 3.5 and 180 / 72 = 2.5 inches.
    dialog->Marks() = {CDW_PointD(36, 36), CDW_PointD(252, 36), CDW_PointD(36, 180), CDW_PointD(252, 180)};
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(size, std::make_pair(288, 216));
  ASSERT_EQ(host.placed.size(), 1u);
  EXPECT_EQ(page.GetRoot()->GetChildCount(), 1);
  EXPECT_EQ(page.regMarkType, 2);
  // The page's points run round the outline: top left, top right, bottom right, bottom left. The
  // dialog's own array has bottom left before bottom right, so the last two change places on the
  // way.
  const double points[8] = {0.5, 0.5, 3.5, 0.5, 3.5, 2.5, 0.5, 2.5};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(page.regMarkPoints[i], points[i]) << i;
  EXPECT_DOUBLE_EQ(page.regMarkRect[0], 0.5);  // left, right, top, bottom
  EXPECT_DOUBLE_EQ(page.regMarkRect[1], 3.5);
  EXPECT_DOUBLE_EQ(page.regMarkRect[2], 0.5);
  EXPECT_DOUBLE_EQ(page.regMarkRect[3], 2.5);
}

TEST_F(ScanCutDialogTest, WithoutMarksTheMatCornersAreTheReference) {
  const std::int32_t answer = Run([&](WindowRef window) {
    // With the marks box off, the single press of 'ok  ' below both straightens the picture and
    // ends the dialog; the marks page is not stopped at.
    TestHitControlByID(window, FourCC("cMrk"));
    EXPECT_FALSE(dialog->MarksBox().IsChecked());
    CDW_ControlDropList& sizes = dialog->SizeList();
    sizes.SetSelection(0);  // 8.5 x 11
    // Hitting the control after setting the selection lets the dialog react to the choice; a
    // listed size then locks the width box.
    TestHitControl(sizes.GetControl());
    EXPECT_FALSE(dialog->WidthBox().IsEnabled());
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  // 8.5 x 72 = 612 and 11 x 72 = 792 pixels.
  EXPECT_EQ(RectifiedSize(), std::make_pair(612, 792));
  EXPECT_EQ(page.regMarkType, 2);
  const double points[8] = {0, 0, 8.5, 0, 8.5, 11, 0, 11};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(page.regMarkPoints[i], points[i]) << i;
  EXPECT_DOUBLE_EQ(page.regMarkRect[1], 8.5);
  EXPECT_DOUBLE_EQ(page.regMarkRect[3], 11);
}

TEST_F(ScanCutDialogTest, StepsThatCannotWorkStayWithAMessage) {
  struct Case {
    const char* name;
    // The change receives the dialog as an argument because Run creates it only after the table
    // has been built.
    std::function<void(CDW_KoltScanCutDialog&)> change;
    const char* words;
  };
  const Case cases[] = {
      {"mat under an inch", [](CDW_KoltScanCutDialog& d) { d.WidthBox().SetText("0.5", false); }, "1 to 72 inches"},
      {"mat over 72 inches", [](CDW_KoltScanCutDialog& d) { d.HeightBox().SetText("73", false); }, "1 to 72 inches"},
      {"no size", [](CDW_KoltScanCutDialog& d) { d.HeightBox().SetText("0", false); }, "1 to 72 inches"},
      {"corners on one point",
       [](CDW_KoltScanCutDialog& d) { d.Corners().fill(CDW_PointD(50, 50)); }, "do not outline the mat"},
      {"corners crossed",
       [](CDW_KoltScanCutDialog& d) {
         // The outline now runs (37, 37), (163, 113), (163, 37), (37, 113), so two of its sides
         // cross in the middle.
         std::swap(d.Corners()[CDW_KoltScanCutDialog::kTopRight], d.Corners()[CDW_KoltScanCutDialog::kBottomRight]);
       },
       "do not outline the mat"},
      {"straightened file cannot be written",
       [this](CDW_KoltScanCutDialog& d) {
         // A plain file stands where the path needs a folder, so the picture cannot be written
         // below it.
         ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("blocker"), "x"));
         d.SetRectifiedPath(dir.File("blocker/scancut.jpg").c_str());
       },
       "could not be straightened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> alert;
    const std::int32_t answer = Run([&](WindowRef window) {
      c.change(*dialog);
      alert = PressExpectingAlert(window);
      EXPECT_EQ(dialog->GetPageIndex(), CDW_KoltScanCutDialog::kPageCorners);
    });
    // Cancel comes from Run's own fallback, which shows that the refused step left the window
    // open.
    EXPECT_EQ(answer, kDialogResultCancel);
    EXPECT_TRUE(Mentions(alert, c.words)) << (alert.empty() ? "no alert" : alert.back());
    EXPECT_EQ(RectifiedSize(), std::make_pair(0, 0));
    EXPECT_TRUE(host.placed.empty());
    // Page and host are shared by the cases, so a trace left by one would also show up in those
    // after it.
    EXPECT_EQ(page.regMarkType, 0);
  }
}

TEST_F(ScanCutDialogTest, GoingBackKeepsTheCornersTheUserPlaced) {
  // An uneven outline that differs from the 37 pixel inset at each corner, so corners reset to
  // their start could not pass for kept ones.
  const std::array<CDW_PointD, 4> placed = {CDW_PointD(20, 15), CDW_PointD(180, 18), CDW_PointD(22, 140),
                                            CDW_PointD(178, 133)};
  Run([&](WindowRef window) {
    dialog->Corners() = placed;
    TestHitControlByID(window, FourCC("ok  "));
    ASSERT_EQ(dialog->GetPageIndex(), CDW_KoltScanCutDialog::kPageMarks);
    TestHitControlByID(window, FourCC("bPrv"));
    EXPECT_EQ(dialog->GetPageIndex(), CDW_KoltScanCutDialog::kPageCorners);
    EXPECT_EQ(dialog->Corners(), placed);
    EXPECT_TRUE(dialog->WidthBox().IsEnabled());
  });
}

TEST_F(ScanCutDialogTest, TheMouseDragsAHandleInTheWindow) {
  Run([&](WindowRef window) {
    CDW_KoltControlScanCutPreview& preview = dialog->Preview();
    preview.Redraw(true);  // the picture where the window's layout has put it
    const double zoom = preview.GetZoom();
    // The preview sits at (16, 16) in the window, inside its scroll view.
    const CDW_PointD handle = preview.PictureToView(dialog->Corners()[CDW_KoltScanCutDialog::kBottomLeft]);
    const short x = short(16 + handle.x), y = short(16 + handle.y);
    // Point takes the vertical value first. The drag presses on the handle, passes one point on
    // the way and releases 40 right and 30 down.
    ASSERT_TRUE(TestSendMouseDrag(window, {Point{y, x}, Point{short(y + 5), short(x + 5)},
                                           Point{short(y + 30), short(x + 40)}}));
    const CDW_PointD moved = dialog->Corners()[CDW_KoltScanCutDialog::kBottomLeft];
    // Window pixels become picture pixels through division by the zoom. The tolerance is 1.5
    // window pixels, as the handle's position was cut to whole ones.
    EXPECT_NEAR(moved.x, 37 + 40 / zoom, 1.5 / zoom);
    EXPECT_NEAR(moved.y, 113 + 30 / zoom, 1.5 / zoom);
    EXPECT_EQ(preview.GetDragState(), CDW_KoltControlScanCutPreview::kDragNone);
  });
}

TEST_F(ScanCutDialogTest, CancelLeavesThePageAlone) {
  const std::int32_t answer = Run([&](WindowRef window) { TestHitControlByID(window, FourCC("not!")); });
  EXPECT_EQ(answer, kDialogResultCancel);
  EXPECT_TRUE(host.placed.empty());
  EXPECT_EQ(page.regMarkType, 0);
}

TEST_F(ScanCutDialogTest, ZoomStepsAndNeverBelowATenth) {
  Run([&](WindowRef window) {
    CDW_KoltControlScanCutPreview& preview = dialog->Preview();
    const double fitted = preview.GetZoom();
    EXPECT_GT(fitted, 0);
    TestHitControlByID(window, FourCC("bZmi"));
    EXPECT_NEAR(preview.GetZoom(), fitted + 0.1, 1e-9);
    // Forty steps of 0.1 ask for 4.0 less, so the zoom runs into its floor and has to stop at
    // exactly 0.1.
    for (int i = 0; i < 40; ++i) TestHitControlByID(window, FourCC("bZmo"));
    EXPECT_DOUBLE_EQ(preview.GetZoom(), 0.1);
    TestHitControlByID(window, FourCC("bZmf"));
    // Fitted: the picture and its margins fill the view's shorter way, less a little.
    const double w = preview.GetView().GetWidth(), h = preview.GetView().GetHeight();
    // The smaller ratio wins so that both directions fit: a 660 x 340 view would give min(3, 2) -
    // 0.02 = 1.98.
    EXPECT_DOUBLE_EQ(preview.GetZoom(), std::min(w / (200 + 20), h / (150 + 20)) - 0.02);
  });
}

TEST_F(ScanCutDialogTest, DraggingAHandleMovesItsCorner) {
  Run([&](WindowRef) {
    CDW_KoltControlScanCutPreview& preview = dialog->Preview();
    preview.Redraw(true);
    const double zoom = preview.GetZoom();
    const CDW_PointD start = preview.PictureToView(dialog->Corners()[CDW_KoltScanCutDialog::kTopRight]);
    // A press within the handle takes it; a move under the threshold does nothing.
    ASSERT_TRUE(preview.BeginDrag(int(start.x) + 3, int(start.y) - 3));
    EXPECT_EQ(preview.GetDragState(), CDW_KoltControlScanCutPreview::kDragTopRight);
    // One pixel from the press point is too little to start a move, so the corner keeps its exact
    // value.
    preview.DragTo(int(start.x) + 4, int(start.y) - 3, false);
    EXPECT_EQ(dialog->Corners()[CDW_KoltScanCutDialog::kTopRight], CDW_PointD(163, 37));
    // The travel counts from the press point at (+3, -3), not from the handle's centre: 23 - 3 =
    // 20 across and 17 + 3 = 20 down. The corner therefore does not jump to the pointer.
    preview.DragTo(int(start.x) + 23, int(start.y) + 17, false);
    preview.EndDrag();
    const CDW_PointD moved = dialog->Corners()[CDW_KoltScanCutDialog::kTopRight];
    EXPECT_NEAR(moved.x, 163 + 20 / zoom, 1.5 / zoom);
    EXPECT_NEAR(moved.y, 37 + 20 / zoom, 1.5 / zoom);
    // Away from every handle nothing is taken.
    EXPECT_FALSE(preview.BeginDrag(int(start.x) - 60, int(start.y) + 40));
  });
}

}  // namespace
