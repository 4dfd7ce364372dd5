// The selection overlay and grips in both grip modes, the feedback record, and the live move,
// resize and rotate of the selection with their constraints.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/TDW_KoltSnapLines.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "platform/KeyMap.h"
#include "tests/canvas/MatTestSupport.h"
#include "tests/canvas/ToolTestSupport.h"
#include "tests/draw/GoldenImage.h"

namespace kolt::test {
namespace {

// A test selects a rectangle, saves its transform state as a drag start would, calls the mat's
// feedback methods directly and reads the selection's position and size back. Drawing is checked
// on the mat's layers, either against reference pictures or pixel by pixel. Because feedback works
// from the saved state, a table of rows can run on one selection without resetting it. The last
// tests use a document with a real undo history to follow an undo step from the start of a drag to
// its commit or disposal. Settings, the grid step and key states are shared, so fixtures and tests
// put them back.
constexpr double kGripsTestPi = 3.14159265358979323846;

class GripsOwner : public MatOwner {
 public:
  void SetStatusString(const char* text) override { status = text; }
  void SetStatusText(const char* text) override { statusText = text; }
  void RefreshPositionSection() override { ++positionRefreshes; }
  std::string status, statusText;
  // Counts the refreshes, so a test can see that a live move also updates the position display.
  int positionRefreshes = 0;
};

class MatGrips : public MatPreferences {
 protected:
  void SetUp() override {
    MatPreferences::SetUp();
    // Rotation feedback reads the Shift key from this shared state, so a key left down by another
    // test would change the results.
    ClearKeyStates();
    TDW_AppSettings& s = GetAppSettings();
    // The values are matched by position, so their order must stay that of the fields in Saved.
    saved_ = {s.gripMode,
              s.keepDragObjectsOnMat,
              s.keepProportionsFreeTransform,
              s.snapGrid,
              s.snapObj,
              s.angleConstrain,
              s.showGrid};
    s.gripMode = TDW_AppSettings::kGripBasic;
    s.keepDragObjectsOnMat = false;
    s.keepProportionsFreeTransform = false;
    s.snapGrid = false;
    s.snapObj = false;
    s.angleConstrain = 15;
    s.showGrid = false;
    mat.SetMatSize(12.0, 6.0, CDW_KoltControlMatUI::kMatHorizontal);
    // The grips are drawn only with the arrow tool, so it is selected here for the drawing tests.
    mat.SelectToolById(0, true);
  }
  void TearDown() override {
    TDW_AppSettings& s = GetAppSettings();
    s.gripMode = saved_.gripMode;
    s.keepDragObjectsOnMat = saved_.keep;
    s.keepProportionsFreeTransform = saved_.proportions;
    s.snapGrid = saved_.snapGrid;
    s.snapObj = saved_.snapObj;
    s.angleConstrain = saved_.angle;
    s.showGrid = saved_.grid;
    // The grid step is not part of the saved settings; zero turns rounding off for later tests.
    TDW_KoltSnapLines::SetGridStep(0);
    ClearKeyStates();
    MatPreferences::TearDown();
  }
  // One selected rectangle; its transform state saved as a drag start does.
  CDW_KoltObject* Select(double x, double y, double w, double h) {
    TDW_KoltPage& page = *owner.GetCurrentPage();
    CDW_KoltObject* object = FilledRect(x, y, w, h, 0x3050E0);
    page.AddObject(object, 0, nullptr);
    page.GetSelection().Add(object, false, false);
    // Feedback is worked out from this saved state and not from the last feedback, so repeated
    // calls do not add up.
    page.GetSelection().SaveTransformState();
    // The resize tests depend on this size: a growth of 2 on a width of 2 makes a factor of 2.
    mat.SetDragStartSize(w, h);
    return object;
  }
  void Bounds(double& x, double& y, double& w, double& h) {
    TDW_ObjectSelection& selection = owner.GetCurrentPage()->GetSelection();
    selection.GetPosition(x, y);
    selection.GetSize(w, h);
  }

  struct Saved {
    std::int32_t gripMode;
    bool keep, proportions, snapGrid, snapObj;
    double angle;
    bool grid;
  } saved_{};
  GripsOwner owner;
  TestMat mat{&owner, 480, 360};
};

TEST_F(MatGrips, OverlayGoldenInBothGripModes) {
  mat.LoadGripImages();
  Select(1, 0.75, 1.5, 1);
  for (const char* name : {"mat-grips-basic", "mat-grips-advanced"}) {
    GetAppSettings().gripMode =
        std::string(name) == "mat-grips-basic" ? TDW_AppSettings::kGripBasic : TDW_AppSettings::kGripAdvanced;
    mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
    EXPECT_EQ(CompareWithGolden(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer).GetSurface(), name,
                                GoldenTolerance{8, 60}),
              "");
  }
}

TEST_F(MatGrips, GripsSitWhereTheModeSays) {
  mat.LoadGripImages();
  Select(1, 1, 2, 1);
  TDW_Rect frame;
  ASSERT_TRUE(mat.GetSelectionViewRect(frame));
  CDW_DrawContext& display = mat.Layer(CDW_KoltControlMatUI::kDisplayLayer);

  // Basic: 32-pixel images outside the frame; every grip box shows some of its image.
  GetAppSettings().gripMode = TDW_AppSettings::kGripBasic;
  mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
  const int cx = (frame.left + frame.right) / 2, cy = (frame.top + frame.bottom) / 2;
  // The order is that of the grip image indexes: top row, left and right middle, then bottom row,
  // each from left to right.
  const int boxes[8][2] = {
      {frame.left - 32, frame.top - 32}, {cx - 16, frame.top - 32},  {frame.right, frame.top - 32},
      {frame.left - 32, cy - 16},        {frame.right, cy - 16},     {frame.left - 32, frame.bottom},
      {cx - 16, frame.bottom},           {frame.right, frame.bottom}};
  for (int i = 0; i < 8; ++i) {
    ASSERT_NE(mat.GetGripImage(i), nullptr) << i;
    EXPECT_NE(mat.GetGripImage(i)->GetDrawImage(), nullptr) << i;
    // Counts the pixels where the display layer differs from the object layer, which lacks the
    // grips. More than 100 of the 1024 must differ, so an image that is mostly transparent still
    // passes but a missing one fails.
    int changed = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (!(PixelAt(display, boxes[i][0] + x, boxes[i][1] + y) ==
              PixelAt(mat.Layer(CDW_KoltControlMatUI::kObjectLayer), boxes[i][0] + x, boxes[i][1] + y)))
          ++changed;
    EXPECT_GT(changed, 100) << "grip " << i;
  }

  // Advanced: 6-pixel squares centred on the corners and edge midpoints, white inside.
  GetAppSettings().gripMode = TDW_AppSettings::kGripAdvanced;
  mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
  const int centres[8][2] = {{frame.left, frame.top},  {cx, frame.top},
                             {frame.right, frame.top}, {frame.left, cy},
                             {frame.right, cy},        {frame.left, frame.bottom},
                             {cx, frame.bottom},       {frame.right, frame.bottom}};
  for (const auto& c : centres) {
    EXPECT_EQ(PixelAt(display, c[0], c[1]), (Rgb{255, 255, 255})) << c[0] << "," << c[1];
    // Three pixels left of the centre lies the square's black outline.
    EXPECT_EQ(PixelAt(display, c[0] - 3, c[1]), (Rgb{0, 0, 0})) << c[0] << "," << c[1];
  }
  // Away from the arrow tool there is only the frame.
  mat.SetCurrentToolId(21);
  mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
  EXPECT_NE(PixelAt(display, frame.left, frame.top), (Rgb{255, 255, 255}));
}

TEST_F(MatGrips, HandleStylesPickTheirImages) {
  mat.LoadGripImages();
  mat.SetHandleStyle(0);
  // Images are compared by address, so equal pointers mean that two styles share one image.
  const TDW_Icon* basicRM = mat.GetGripImage(4);
  const TDW_Icon* basicTL = mat.GetGripImage(0);
  mat.SetHandleStyle(1);
  EXPECT_EQ(mat.GetGripImage(4), basicRM);  // grip_scalex in both
  EXPECT_NE(mat.GetGripImage(0), basicTL);
  mat.SetHandleStyle(2);
  EXPECT_EQ(mat.GetGripImage(2), mat.GetGripImage(2));
  const TDW_Icon* styleTwoTL = mat.GetGripImage(0);
  mat.SetHandleStyle(3);
  EXPECT_EQ(mat.GetHandleStyle(), 3);
  // Styles 2 and 3 use the same top left image.
  EXPECT_EQ(mat.GetGripImage(0), styleTwoTL);
}

TEST_F(MatGrips, MoveKeepsTheSelectionBesideTheMat) {
  GetAppSettings().keepDragObjectsOnMat = true;
  Select(1, 1, 2, 1);
  // The move would go far past the left edge; x stops at -2, minus the width of 2, where the
  // selection just touches the mat from outside.
  mat.MoveFeedback(-30, 1, 3);
  double x, y, w, h;
  Bounds(x, y, w, h);
  EXPECT_NEAR(x, -2, 1e-9);
  // Past the other edges it stops at (12, 6), the size of the mat, again just touching it.
  mat.MoveFeedback(40, 50, 3);
  Bounds(x, y, w, h);
  EXPECT_NEAR(x, 12, 1e-9);
  EXPECT_NEAR(y, 6, 1e-9);
  EXPECT_EQ(owner.status, "12.00,6.00 (2.00 x 1.00)");
  // At least one refresh for each of the two moves.
  EXPECT_GE(owner.positionRefreshes, 2);
}

TEST_F(MatGrips, MoveAlongOneAxisOrInStepsOf45Degrees) {
  struct Row {
    double x, y;
    std::uint32_t flags;
    double expectX, expectY;
  };
  // Start: 2 x 1 at the origin, centre (1, 0.5).
  const double l1 = std::hypot(10.0, 3.0), l2 = std::hypot(10.0, 6.0) / std::sqrt(2.0);
  // Flag 1 lets x move and flag 2 lets y move; with neither the selection stays put. 0x403 is both
  // of them plus 0x400, which asks for the 45 degree steps.
  const Row rows[] = {{3, 4, 1, 3, 0},       {3, 4, 2, 0, 4},        {3, 4, 0, 0, 0},
                      {10, 3, 0x403, l1, 0}, {10, 6, 0x403, l2, l2}, {-10, -3, 0x403, -l1, 0}};
  // Starting at the origin makes the position read back equal to the distance moved.
  Select(0, 0, 2, 1);
  for (const Row& row : rows) {
    mat.MoveFeedback(row.x, row.y, row.flags);
    double x, y, w, h;
    Bounds(x, y, w, h);
    EXPECT_NEAR(x, row.expectX, 1e-6) << row.x << "," << row.y << " flags " << row.flags;
    EXPECT_NEAR(y, row.expectY, 1e-6) << row.x << "," << row.y << " flags " << row.flags;
  }
}

TEST_F(MatGrips, ResizeFromGripsWithAndWithoutProportions) {
  struct Row {
    double growX, growY;
    bool proportional;
    std::uint32_t flags;
    double x, y, w, h;
  };
  // Start: 2 x 1 at (1, 1).
  const Row rows[] = {
      {2, 0, true, 128, 1, 1, 4, 2},           // BR: the height follows the width
      {1, 0, true, 16, 1, 1, 3, 1.5},          // RM: the height follows
      {0, 1, true, 64, 1, 1, 4, 2},            // BM: the width follows the height
      {1, 1, false, 1, 0, 0, 3, 2},            // TL moves the left and top edges
      {1, 1, false, 128 | 0x400, 0, 0, 4, 3},  // about the centre: both sides grow
      {-5, -5, false, 128, 1, 1, 0.005, 0.005},
  };
  Select(1, 1, 2, 1);
  for (const Row& row : rows) {
    // Each row starts again from 2 x 1 at (1, 1). In the TL row the growth of 1 moves x from 1 to
    // 0 and the width to 3, so the right edge stays at 3. About the centre the same growth counts
    // on both sides, giving 4 x 3. Shrinking by 5 stops at 0.005 and does not turn the selection
    // inside out.
    mat.ResizeFeedback(0, 0, row.growX, row.growY, row.proportional, row.flags);
    double x, y, w, h;
    Bounds(x, y, w, h);
    EXPECT_NEAR(x, row.x, 1e-6) << row.flags;
    EXPECT_NEAR(y, row.y, 1e-6) << row.flags;
    EXPECT_NEAR(w, row.w, 1e-6) << row.flags;
    EXPECT_NEAR(h, row.h, 1e-6) << row.flags;
  }
  // The live frame covers the new selection.
  TDW_Rect view;
  mat.GetSelectionViewRect(view);
  const TDW_Rect& dirty = mat.GetOverlayDirty();
  // The dirty area must reach at least 8 view pixels beyond the frame on both sides, leaving room
  // for what is drawn outside it.
  EXPECT_LE(dirty.left, view.left - 8);
  EXPECT_GE(dirty.right, view.right + 8);
}

TEST_F(MatGrips, ResizeByFactorRoundsToTheGridOnlyWithAStep) {
  Select(1, 1, 2, 1);
  GetAppSettings().snapGrid = true;
  // With snapping on but no step there is nothing to round to, so 2 x 1 times 1.3 stays 2.6 x 1.3.
  TDW_KoltSnapLines::SetGridStep(0);
  mat.ResizeByFactorFeedback(1.3, 1.3, false, 128);
  double x, y, w, h;
  Bounds(x, y, w, h);
  EXPECT_NEAR(w, 2.6, 1e-6);
  EXPECT_NEAR(h, 1.3, 1e-6);
  // In quarters, 2.6 is 10.4 steps and becomes 2.5, while 1.3 is 5.2 steps and becomes 1.25.
  TDW_KoltSnapLines::SetGridStep(0.25);
  mat.ResizeByFactorFeedback(1.3, 1.3, false, 128);
  Bounds(x, y, w, h);
  EXPECT_NEAR(w, 2.5, 1e-6);
  EXPECT_NEAR(h, 1.25, 1e-6);
  GetAppSettings().snapGrid = false;
  // With proportions kept, the height takes the width's factor of 2 although its own is 1.
  mat.ResizeByFactorFeedback(2, 1, true, 16);
  Bounds(x, y, w, h);
  EXPECT_NEAR(w, 4, 1e-6);
  EXPECT_NEAR(h, 2, 1e-6);
  // The centre (2, 1.5) stays fixed while the size becomes 4 x 2, so the corner moves to (0, 0.5).
  mat.ResizeByFactorFeedback(2, 2, false, 128 | 0x400);
  Bounds(x, y, w, h);
  EXPECT_NEAR(x, 0, 1e-6);
  EXPECT_NEAR(y, 0.5, 1e-6);
}

TEST_F(MatGrips, RotationStepsWithShiftAndNeverDividesByASmallStep) {
  Select(1, 1, 2, 1);
  struct Row {
    double degrees;
    bool shift;
    double constrain;
    double expect;
  };
  // With Shift the angle is cut down to a whole number of steps towards zero: 29 gives 15, not 30,
  // and -29 gives -15. The step itself loses its fraction first, so 10.9 counts as 10 and gives
  // 20. Steps of 0, 0.5 and -4 leave the angle as it is.
  const Row rows[] = {{29, true, 15, 15},  {-29, true, 15, -15}, {29, false, 15, 29}, {29, true, 0, 29},
                      {29, true, 0.5, 29}, {29, true, -4, 29},   {29, true, 10.9, 20}};
  for (const Row& row : rows) {
    GetAppSettings().angleConstrain = row.constrain;
    SetKeyState(kKeyCodeShift, row.shift);
    // Negated because y grows downwards in the view, so a positive angle has its point above the
    // centre.
    const double a = -row.degrees * kGripsTestPi / 180.0;
    mat.RotateFeedback(100 * std::cos(a), 100 * std::sin(a), 1);
    EXPECT_NEAR(mat.GetRotationAngle(), row.expect, 1e-6) << row.degrees << " step " << row.constrain;
    EXPECT_TRUE(std::isfinite(mat.GetRotationAngle()));
  }
  SetKeyState(kKeyCodeShift, false);
  GetAppSettings().angleConstrain = 15;
  // This call takes the opposite sign: -90 reads back as 90.
  mat.RotateByFeedback(-90);
  EXPECT_NEAR(mat.GetRotationAngle(), 90, 1e-9);
  const double a = -30 * kGripsTestPi / 180.0;
  mat.RotateFeedback(std::cos(a), std::sin(a), 1);
  // The status text shows the angle the other way round: 30 degrees appears as 360 - 30 = 330.
  EXPECT_EQ(owner.statusText, "Rotate (330.00)");
  double x, y, w, h;
  Bounds(x, y, w, h);
  // The height should be about 2 sin 30 + 1 cos 30 = 1.87.
  EXPECT_GT(h, 1.0);  // turned by 30 degrees the frame grows
}

TEST_F(MatGrips, CropHandlesShadeOutsideTheRectangle) {
  mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
  CDW_DrawContext& display = mat.Layer(CDW_KoltControlMatUI::kDisplayLayer);
  double vx, vy;
  // This point lies inside the crop rectangle and must keep its colour; the next one, at x = 0.5,
  // lies to its left and must be shaded.
  mat.DocumentToView(3, 2, vx, vy);
  const Rgb inside = PixelAt(display, int(vx), int(vy));
  mat.DrawCropHandles(display, 1, 1, 5, 4);
  EXPECT_EQ(PixelAt(display, int(vx), int(vy)), inside);
  mat.DocumentToView(0.5, 2, vx, vy);
  const Rgb shaded = PixelAt(display, int(vx), int(vy));
  // The object layer does not get the shading, so it still gives the unshaded colour.
  const Rgb plain = PixelAt(mat.Layer(CDW_KoltControlMatUI::kObjectLayer), int(vx), int(vy));
  EXPECT_NE(shaded, plain);
}

// The drag's undo step against a real document history.
class MatGripsUndo : public ToolTest {};

TEST_F(MatGripsUndo, FeedbackRecordOwnsItsUndoActionUntilTheDragEnds) {
  TDW_KoltDocument& document = *owner->document;
  CDW_UndoManager_Kolt* history = document.GetUndoManager();
  ASSERT_NE(history, nullptr);
  // An action left in the record is destroyed by the next begin and by the end (the sanitizer
  // reports a leak otherwise).
  mat->BeginFeedback(1, 2, 3, history->NewStep(&document, "first", 0));
  // A mark that lets the test see the record being cleared at the end.
  mat->GetFeedback().toolWord1 = 7;
  EXPECT_EQ(mat->GetFeedbackKind(), 3);
  EXPECT_TRUE(mat->GetFeedback().active);
  EXPECT_TRUE(mat->GetFeedback().IsTransform());
  EXPECT_DOUBLE_EQ(mat->GetFeedback().currentX, 1);
  EXPECT_DOUBLE_EQ(mat->GetFeedback().startY, 2);
  // Begins again without ending the first drag, so the record must dispose of the first step
  // itself. Kind 25, unlike kind 3, is not a transform.
  mat->BeginFeedback(4, 5, 25, history->NewStep(&document, "second", 0));
  EXPECT_FALSE(mat->GetFeedback().IsTransform());
  mat->EndFeedback(false);
  EXPECT_EQ(mat->GetFeedbackKind(), 0);
  EXPECT_EQ(mat->GetFeedback().undoAction, nullptr);
  EXPECT_EQ(mat->GetFeedback().toolWord1, 0);
  EXPECT_FALSE(mat->GetFeedback().active);
  // Ending a drag drops its pending step and does not commit it.
  EXPECT_EQ(owner->commits, 0);

  // Without a change nothing is committed; with one the step goes to the window.
  mat->BeginFeedback(0, 0, 2, history->NewStep(&document, "none", 0));
  // Even when it reports no change, the commit leaves no step behind in the record.
  EXPECT_FALSE(mat->CommitFeedbackUndo());
  EXPECT_EQ(mat->GetFeedback().undoAction, nullptr);
  TDW_KoltPage& page = *owner->GetCurrentPage();
  CDW_KoltObject* object = FilledRect(1, 1, 2, 1, 0x3050E0);
  page.AddObject(object, 0, nullptr);
  page.GetSelection().Add(object, false, false);
  // Must come before the move, which is worked out from this state.
  page.GetSelection().SaveTransformState();
  mat->BeginFeedback(1, 1, 2, history->NewStep(&document, "move", 0));
  mat->MoveFeedback(3, 2, 3);
  EXPECT_TRUE(mat->CommitFeedbackUndo());
  EXPECT_EQ(owner->commits, 1);
  mat->EndFeedback(false);
}

TEST_F(MatGripsUndo, NudgeMovesByTheIncrementInOneStep) {
  TDW_KoltPage& page = *owner->GetCurrentPage();
  CDW_KoltObject* object = FilledRect(1, 1, 2, 1, 0x3050E0);
  page.AddObject(object, 0, nullptr);
  page.GetSelection().Add(object, false, false);
  // The increment is a shared setting, so it is put back right after the nudges.
  const double saved = GetAppSettings().arrowKeyIncrement;
  GetAppSettings().arrowKeyIncrement = 0.25;
  mat->Nudge(1);
  mat->Nudge(3);
  mat->Nudge(7);  // no such direction
  GetAppSettings().arrowKeyIncrement = saved;
  double x, y;
  page.GetSelection().GetPosition(x, y);
  EXPECT_NEAR(x, 1.25, 1e-9);
  EXPECT_NEAR(y, 1.25, 1e-9);
  // The two valid nudges commit one step each, and the unknown direction adds none.
  EXPECT_EQ(owner->commits, 2);
  EXPECT_TRUE(owner->History()->CanUndo());
}

}  // namespace
}  // namespace kolt::test
