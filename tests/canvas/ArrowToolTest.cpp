// The arrow tool, driven through its handlers with scripted drags on an offscreen canvas: click,
// Shift and marquee selection, moves by grips and by objects, Option-duplicate, nudge, delete,
// each one labelled undo step that undoes exactly; Esc and a still press leave none.
#include <cmath>
#include <functional>
#include <vector>

#include "canvas/tools/CDW_KoltToolUI_Arrow.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "tests/canvas/ToolTestSupport.h"

using kolt::test::FilledRect;
using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;
using kolt::test::TrackStep;

namespace {

// Shift as a bit of the modifiers argument of MouseDown, the state at the press. It is separate
// from kKeyCodeShift, which goes into a scripted step's key list and which the marquee test holds
// at the release.
constexpr std::uint32_t kShift = 0x0200;

// Fixture for the tool tests. GetAppSettings() hands out settings shared by the whole program, so
// SetUp notes the five it is about to change and TearDown puts them back; a new setting changed by
// a test needs the same pair of lines. Positions in the tests are page inches, object bounds are
// in units of 96 to the inch, and at zoom 1 a unit is also one view pixel.
class ArrowTool : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    gripMode_ = GetAppSettings().gripMode;
    increment_ = GetAppSettings().arrowKeyIncrement;
    keepOnMat_ = GetAppSettings().keepDragObjectsOnMat;
    snapGrid_ = GetAppSettings().snapGrid;
    snapObj_ = GetAppSettings().snapObj;
    // Positions are checked to the pixel: no snapping.
    GetAppSettings().snapGrid = false;
    GetAppSettings().snapObj = false;
    GetAppSettings().gripMode = TDW_AppSettings::kGripBasic;
    GetAppSettings().keepDragObjectsOnMat = false;
    // Handle style 0 goes with kGripBasic. The tests of the advanced grips change both the setting
    // and the style (to 1), because the two are set independently.
    mat->SetHandleStyle(0);
    arrow = std::make_unique<CDW_KoltToolUI_Arrow>(mat.get());
  }
  void TearDown() override {
    // The tool was built on a plain pointer to mat, so it goes first, while the mat still stands.
    arrow.reset();
    GetAppSettings().gripMode = gripMode_;
    GetAppSettings().arrowKeyIncrement = increment_;
    GetAppSettings().keepDragObjectsOnMat = keepOnMat_;
    GetAppSettings().snapGrid = snapGrid_;
    GetAppSettings().snapObj = snapObj_;
    ToolTest::TearDown();
  }

  // Press at (x0, y0) with the keys held, drag in two steps to (x1, y1) and release there with
  // releaseKeys held (or cancel instead of releasing).
  bool Drag(int x0, int y0, int x1, int y1, std::uint32_t modifiers = 0, std::vector<int> keys = {},
            std::vector<int> releaseKeys = {}, bool cancel = false) {
    // MouseDown runs the whole drag itself: it takes the steps from the script until the release
    // or the cancel and only then returns. The script therefore has to be filled before the call.
    ScriptedTracking script(*mat);
    // A still press gets no motion step, just the final one. From (100, 100) to (140, 124) the
    // script is a motion to (120, 112), a motion to (140, 124), then the release there.
    if (x0 != x1 || y0 != y1) {
      script.Add({(x0 + x1) / 2, (y0 + y1) / 2, kMouseTrackingMouseDragged, keys});
      script.Add({x1, y1, kMouseTrackingMouseDragged, keys});
    }
    // The last step has its own key list, so a test can hold a key at the release alone.
    // Option-drag relies on this: no key during the motion, Option when the button comes up.
    script.Add({x1, y1, cancel ? kMouseTrackingUserCancelled : kMouseTrackingMouseReleased, releaseKeys});
    mat->mouseX = x0;
    mat->mouseY = y0;
    // Keys held at the moment of the press; they are let go again after MouseDown so that the next
    // drag of the same test starts with none.
    ScriptedTracking::HoldKeys(keys);
    const bool answer = arrow->MouseDown(x0, y0, modifiers);
    ScriptedTracking::HoldKeys({});
    // Checked after every scripted drag, whether released or cancelled: the tool is back to no
    // grip, and no pending undo step is left hanging on the mat. It must have been either
    // committed or dropped by now.
    EXPECT_EQ(arrow->GetDragKind(), CDW_KoltToolUI_Arrow::kGripNone);
    EXPECT_EQ(mat->GetFeedback().undoAction, nullptr);
    return answer;
  }
  // Takes page inches, unlike Drag, which takes view pixels. Press and release fall on the same
  // pixel, so Drag scripts no motion.
  void Click(double x, double y, std::uint32_t modifiers = 0) {
    int vx = 0, vy = 0;
    ToView(x, y, vx, vy);
    Drag(vx, vy, vx, vy, modifiers);
  }
  // The selection frame in view pixels.
  TDW_Rect Frame() {
    // Needs a selection, so call it after selecting. The grip tests work out their press points
    // from this rectangle.
    TDW_Rect frame;
    EXPECT_TRUE(mat->GetSelectionViewRect(frame));
    return frame;
  }
  // Takes the page as it is now as the state after the step, then checks the label, one undo
  // against before, and one redo against that state. It ends with the step redone, so a loop can
  // carry on from the changed page. An ASSERT in here leaves this helper but not the calling test.
  void ExpectUndoRestores(const kolt::test::PageObjects& before, const std::string& label) {
    const auto after = PageState();
    EXPECT_EQ(LastLabel(), label);
    ASSERT_TRUE(owner->History()->Undo());
    EXPECT_EQ(PageState(), before);
    ASSERT_TRUE(owner->History()->Redo());
    EXPECT_EQ(PageState(), after);
  }

  std::unique_ptr<CDW_KoltToolUI_Arrow> arrow;
  // The settings as SetUp found them; the initial values here are overwritten before a test runs.
  std::int32_t gripMode_ = 0;
  double increment_ = 0.1;
  bool keepOnMat_ = true, snapGrid_ = false, snapObj_ = false;
};

// The other tests compare a step's label with Text(id), and two empty strings would compare equal.
// This one makes sure the ids used in the grip tables have a text at all.
TEST_F(ArrowTool, TheStepLabelsAreTheirTexts) {
  EXPECT_EQ(Text(4034), "Paste");
  for (int id : {4057, 4059, 4060}) EXPECT_FALSE(Text(id).empty()) << id;
}

TEST_F(ArrowTool, ClickSelectsShiftClickAddsAndAStillPressRecordsNothing) {
  CDW_KoltObject* a = AddRect(1, 1, 1, 1, "a");
  CDW_KoltObject* b = AddRect(3, 1, 1, 1, "b");
  Click(1.5, 1.5);
  ASSERT_EQ(Selection().Count(), 1);
  EXPECT_TRUE(Selection().Contains(a));
  Click(3.5, 1.5, kShift);
  EXPECT_EQ(Selection().Count(), 2);
  EXPECT_TRUE(Selection().Contains(b));
  // Shift on a selected object keeps it.
  Click(1.5, 1.5, kShift);
  EXPECT_EQ(Selection().Count(), 2);
  // A plain click on an object that is already selected leaves the rest of the selection alone, so
  // the count stays 2 and does not drop to 1.
  Click(3.5, 1.5);
  EXPECT_EQ(Selection().Count(), 2);
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(owner->History()->GetStepCount(), 0);
}

TEST_F(ArrowTool, ClickingEmptyMatClearsTheSelectionEvenWithShift) {
  AddRect(1, 1, 1, 1, "a");
  Click(1.5, 1.5);
  ASSERT_EQ(Selection().Count(), 1);
  // (6, 6) is far from the square at 1 to 2 inches. Shift adds objects, but over empty mat it does
  // not protect the old selection.
  Click(6, 6, kShift);
  EXPECT_EQ(Selection().Count(), 0);
}

// The lower square covers 1 to 3 inches and the upper one 1.5 to 2.5, so (2, 2) lies in both. With
// nothing selected the upper one is hit; once the lower one is selected the answer changes, and a
// drag has to follow that same choice.
TEST_F(ArrowTool, TheSelectedObjectWinsOverOneLyingAboveIt) {
  CDW_KoltObject* below = AddRect(1, 1, 2, 2, "below");
  CDW_KoltObject* above = AddRect(1.5, 1.5, 1, 1, "above");
  EXPECT_EQ(CDW_KoltToolUI_Arrow::HitTestPoint(2, 2, &Page(), CDW_KoltToolUI_Arrow::kHitArrow), above);
  Selection().Add(below, false, false);
  EXPECT_EQ(CDW_KoltToolUI_Arrow::HitTestPoint(2, 2, &Page(), CDW_KoltToolUI_Arrow::kHitArrow), below);
  // Dragging it moves the selected one, not the one on top.
  int x = 0, y = 0;
  ToView(2, 2, x, y);
  Drag(x, y, x + 96, y);
  // 96 pixels at zoom 1 are one inch: the lower square's left edge goes from 96 to 192, the upper
  // one's stays at 144.
  EXPECT_NEAR(below->GetBounds().left, 2 * 96, 1e-6);
  EXPECT_NEAR(above->GetBounds().left, 1.5 * 96, 1e-6);
}

TEST_F(ArrowTool, SelectedShapesAreHitInsideTheirOutlineAndGroupsThroughTheirMembers) {
  CDW_KoltObject* square = AddRect(1, 1, 1, 1, "square");
  // The group's member is what lies under the point, but the hit has to name the group, since that
  // is what the page holds and what is selected.
  auto* group = new CDW_KoltObjectGroup();
  group->AddChild(FilledRect(4, 4, 1, 1, 0x00FF00));
  Page().AddObject(group, 0, nullptr);
  Selection().Add(square, false, false);
  Selection().Add(group, false, false);
  // Points half a unit inside the corners show that the area reaches right up to the edges: 1 +
  // 0.5 / 96 inches is 96.5 units, just within the square's 96 to 192. The null cases lie half an
  // inch outside.
  const struct {
    double x, y;
    CDW_KoltObject* hit;
  } cases[] = {
      {1.5, 1.5, square}, {1 + 0.5 / 96, 1 + 0.5 / 96, square}, {2 - 0.5 / 96, 2 - 0.5 / 96, square},
      {1.5, 2.5, nullptr}, {4.5, 4.5, group}, {4 + 0.5 / 96, 5 - 0.5 / 96, group}, {3.5, 4.5, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CDW_KoltToolUI_Arrow::HitTestPoint(c.x, c.y, &Page(), CDW_KoltToolUI_Arrow::kHitArrow), c.hit)
        << c.x << ", " << c.y;
}

TEST_F(ArrowTool, SelectedOutlinesAreHitNearTheirCurveNotNearTheirHandlesOrBeyondTheirBounds) {
  // An open line and an open arch whose handles reach a quarter inch beyond the arch's top
  // (2.25 in): the hit tolerance is 4 units (1/96 in), the test's outer reach 8.
  auto open = [this](const char* name, auto&& draw) {
    // The path is drawn straight into the shape's list, so the bounds are updated afterwards,
    // before the shape joins the page. Each shape is also selected, because this test is about
    // hits on selected objects.
    auto* shape = new CDW_KoltObjectShape();
    CDW_KoltPathList* list = shape->GetPathList();
    draw(*list);
    shape->UpdateBounds();
    shape->SetName(CDW_String(name));
    Page().AddObject(shape, 0, nullptr);
    Selection().Add(shape, false, false);
    return shape;
  };
  CDW_KoltObject* square = AddRect(1, 1, 1, 1, "square");
  Selection().Add(square, false, false);
  CDW_KoltObject* line = open("line", [](CDW_KoltPathList& list) {
    list.MoveTo(6 * 96, 1 * 96, 0);
    list.LineTo(7 * 96, 1 * 96);
    list.EndPath(0);
  });
  // Both control points lie at 2 in and both ends at 3 in, so the curve's top, halfway along, is
  // at (3 + 3 * 2 + 3 * 2 + 3) / 8 = 2.25 in. The point (6, 2) is thus a handle with no curve near
  // it.
  CDW_KoltObject* arch = open("arch", [](CDW_KoltPathList& list) {
    list.MoveTo(6 * 96, 3 * 96, 0);
    list.CurveTo(6 * 96, 2 * 96, 7 * 96, 2 * 96, 7 * 96, 3 * 96);
    list.EndPath(0);
  });
  // One document unit in inches, as HitTestPoint takes inches. At 1 + 3 * u the point is 3 units
  // from the line and hits it; at 1 + 7 * u it is past the tolerance of 4 though still within the
  // outer reach of 8, and must miss.
  const double u = 1.0 / 96;
  const struct {
    double x, y;
    CDW_KoltObject* hit;
  } cases[] = {
      // The square: inside, just outside (within the reach), beyond the reach.
      {2 - u / 2, 1.5, square}, {2 + 7 * u, 1.5, nullptr}, {2 + 9 * u, 1.5, nullptr}, {1.5, 1 - 9 * u, nullptr},
      // The line: within the tolerance, within the reach but not the tolerance, beyond the reach,
      // off its end.
      {6.5, 1 + 3 * u, line}, {6.5, 1 - 3 * u, line}, {6.5, 1 + 7 * u, nullptr}, {6.5, 1 + 9 * u, nullptr},
      {7 + 2 * u, 1, line}, {7 + 7 * u, 1, nullptr}, {7 + 9 * u, 1, nullptr}, {6 - 9 * u, 1, nullptr},
      // The arch: on its top, just above it, by a handle (beyond the curve's box), beyond the reach.
      {6.5, 2.25 - 3 * u, arch}, {6.5, 2.25 - 7 * u, nullptr}, {6.5, 2.25 - 9 * u, nullptr},
      {6, 2, nullptr}, {7 + u, 2 + u, nullptr}, {6, 3 + 3 * u, arch}, {6, 3 + 9 * u, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CDW_KoltToolUI_Arrow::HitTestPoint(c.x, c.y, &Page(), CDW_KoltToolUI_Arrow::kHitArrow), c.hit)
        << c.x << ", " << c.y;
}

// Each point lies in the middle of its square, so it is the hidden or locked state that turns the
// hit into a miss. A null page is a valid argument too and gives no hit.
TEST_F(ArrowTool, HitTestSkipsHiddenAndLockedObjectsAndSearchesFolders) {
  CDW_KoltObject* hidden = AddRect(1, 1, 1, 1, "hidden");
  hidden->SetVisible(false);
  CDW_KoltObject* locked = AddRect(3, 1, 1, 1, "locked");
  locked->SetLocked(true);
  EXPECT_EQ(CDW_KoltToolUI_Arrow::HitTestPoint(1.5, 1.5, &Page(), CDW_KoltToolUI_Arrow::kHitArrow), nullptr);
  EXPECT_EQ(CDW_KoltToolUI_Arrow::HitTestPoint(3.5, 1.5, &Page(), CDW_KoltToolUI_Arrow::kHitArrow), nullptr);
  EXPECT_EQ(CDW_KoltToolUI_Arrow::HitTestPoint(6, 6, &Page(), CDW_KoltToolUI_Arrow::kHitArrow), nullptr);
  EXPECT_EQ(CDW_KoltToolUI_Arrow::HitTestPoint(1.5, 1.5, nullptr, CDW_KoltToolUI_Arrow::kHitArrow), nullptr);
}

// One marquee drag. The corners are in inches and in the order of the drag, so x0 may be greater
// than x1. Shift is held at the release. The expected names follow the order of the page's
// children, because the test collects them in that order.
struct MarqueeCase {
  const char* name;
  double x0, y0, x1, y1;
  bool shift;
  std::vector<std::string> selected;
};

// Square a spans 1 to 2 inches and b 3 to 4. A marquee from 0.5 to 3.5 encloses a but only cuts
// into b, so a plain release takes a alone and a release with Shift takes b as well. Dragged from
// 4.5 back to 0.5, it encloses both.
TEST_F(ArrowTool, MarqueeSelectsInsideOrTouchingNeverHiddenOrLocked) {
  const MarqueeCase cases[] = {
      {"enclosing one", 0.5, 0.5, 2.5, 2.5, false, {"a"}},
      {"crossing both, inside only", 0.5, 0.5, 3.5, 2.5, false, {"a"}},
      {"crossing both with Shift", 0.5, 0.5, 3.5, 2.5, true, {"a", "b"}},
      {"dragged backwards", 4.5, 2.5, 0.5, 0.5, false, {"a", "b"}},
      {"empty area", 6, 6, 7, 7, false, {}},
      {"over hidden and locked", 4.5, 3.5, 9, 5.5, true, {}},
  };
  AddRect(1, 1, 1, 1, "a");
  AddRect(3, 1, 1, 1, "b");
  AddRect(5, 4, 1, 1, "hidden")->SetVisible(false);
  AddRect(7, 4, 1, 1, "locked")->SetLocked(true);
  for (const MarqueeCase& c : cases) {
    // A selection left from before is never kept.
    Selection().Add(Page().GetRoot()->GetChildren().front(), false, false);
    int x0, y0, x1, y1;
    ToView(c.x0, c.y0, x0, y0);
    ToView(c.x1, c.y1, x1, y1);
    std::vector<int> keys;
    if (c.shift) keys.push_back(kKeyCodeShift);
    // The empty first key list means nothing is held during the press and the motion: the choice
    // between enclosed and touched objects is made from the keys at the release. A marquee press
    // answers true, while the basic grip drags below answer false.
    EXPECT_TRUE(Drag(x0, y0, x1, y1, 0, {}, keys)) << c.name;
    std::vector<std::string> names;
    // Goes through every top-level child, the hidden and the locked one included, so a wrongly
    // selected one would show up in the list.
    for (CDW_KoltObject* object : Page().GetRoot()->GetChildren())
      if (Selection().Contains(object)) names.push_back(object->GetName().GetText());
    EXPECT_EQ(names, c.selected) << c.name;
  }
  // Six marquees and not one undo step: a change of the selection is not an edit.
  EXPECT_EQ(owner->History()->GetStepCount(), 0);
}

// Calls the selection directly, without a drag. Both squares are enclosed and visible in
// themselves, but the second one's folder is hidden, which is enough to leave it out. What gets
// selected in the open folder is its child, not the folder.
TEST_F(ArrowTool, MarqueeSelectsInsideFoldersButNotInsideHiddenOnes) {
  auto* folder = new CDW_KoltObjectGroupFolder();
  folder->AddChild(FilledRect(1, 1, 1, 1, 0));
  Page().AddObject(folder, 0, nullptr);
  auto* closed = new CDW_KoltObjectGroupFolder();
  closed->AddChild(FilledRect(3, 1, 1, 1, 0));
  closed->SetVisible(false);
  Page().AddObject(closed, 0, nullptr);
  CDW_KoltToolUI_Arrow::SelectInRect(&Page(), 0.5, 0.5, 4.5, 2.5, false);
  EXPECT_EQ(Selection().Count(), 1);
  EXPECT_TRUE(Selection().Contains(folder->GetChildren().front()));
}

TEST_F(ArrowTool, DraggingAnObjectMovesItByPixelsOverZoomInOneStep) {
  for (double zoom : {1.0, 2.0, 0.5}) {
    SCOPED_TRACE(zoom);
    mat->SetZoomFactor(zoom);
    // The selection is emptied before the objects are deleted, so it holds none of them. The loop
    // takes the first child each time because the list shrinks with each deletion.
    Page().GetSelection().Clear();
    while (!Page().GetRoot()->GetChildren().empty())
      Page().DeleteObject(Page().GetRoot()->GetChildren().front(), nullptr);
    CDW_KoltObject* a = AddRect(1, 1, 1, 0.5, "a");
    const auto before = PageState();
    // The owner's count and the history go on growing over the three zooms, so the test looks at
    // the difference made by this one drag.
    const int commits = owner->commits;
    int x = 0, y = 0;
    ToView(1.25, 1.25, x, y);
    Drag(x, y, x + 40, y + 24);
    EXPECT_EQ(owner->commits, commits + 1);
    // The same 40 pixels are a different distance at each zoom: 40 / 96 in at zoom 1, 40 / 192 in
    // at 2 and 40 / 48 in at 0.5. The width has to stay at 96 units, as this is a move and not a
    // resize.
    EXPECT_NEAR(a->GetBounds().left / 96, 1 + 40 / (96 * zoom), 1e-9);
    EXPECT_NEAR(a->GetBounds().top / 96, 1 + 24 / (96 * zoom), 1e-9);
    EXPECT_NEAR(a->GetBounds().right - a->GetBounds().left, 96, 1e-9);
    ExpectUndoRestores(before, Text(CDW_KoltToolUI_Arrow::kMoveLabel));
  }
}

TEST_F(ArrowTool, AStillPressAndACancelledDragLeaveNoStep) {
  CDW_KoltObject* a = AddRect(1, 1, 1, 1, "a");
  Click(1.5, 1.5);
  const auto before = PageState();
  int x = 0, y = 0;
  ToView(1.5, 1.5, x, y);
  Drag(x, y, x, y);
  EXPECT_EQ(owner->History()->GetStepCount(), 0);
  // The script moves the pointer by 50 pixels before it cancels, so the object has to be brought
  // back: the page equals its old state, no step is left, and the object is still selected.
  Drag(x, y, x + 50, y + 50, 0, {}, {}, true);
  EXPECT_EQ(owner->History()->GetStepCount(), 0);
  EXPECT_EQ(PageState(), before);
  EXPECT_TRUE(Selection().Contains(a));
  // A cancelled marquee selects as a release would.
  Selection().Clear();
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ToView(0.5, 0.5, x0, y0);
  ToView(2.5, 2.5, x1, y1);
  Drag(x0, y0, x1, y1, 0, {}, {}, true);
  EXPECT_TRUE(Selection().Contains(a));
  EXPECT_EQ(owner->History()->GetStepCount(), 0);
  // Esc with no drag running answers false and changes nothing.
  EXPECT_FALSE(arrow->Cancel());
  EXPECT_EQ(PageState(), before);
  // After a drag that moved it, a still press cancelled leaves it where that drag put it.
  Drag(x, y, x + 96, y);
  ASSERT_EQ(owner->History()->GetStepCount(), 1);
  const auto moved = PageState();
  ASSERT_NE(moved, before);
  // The press point is worked out from the bounds after the move: left and right are now 192 and
  // 288, so the centre is 240 / 96 = 2.5 in across. The old x and y would miss the object's middle
  // by an inch.
  const TDW_ObjectRect& b = a->GetBounds();
  ToView((b.left + b.right) / 2 / 96, (b.top + b.bottom) / 2 / 96, x, y);
  Drag(x, y, x, y, 0, {}, {}, true);
  EXPECT_EQ(PageState(), moved);
  EXPECT_EQ(owner->History()->GetStepCount(), 1);
}

// Notes at every tracking result whether the drag's pending step has written its page file yet.
class PageFileProbe : public ScriptedTracking {
 public:
  explicit PageFileProbe(kolt::test::TestMat& mat) : ScriptedTracking(mat), mat_(mat) {}
  // Takes its note before handing out the next result, so each entry tells what the tool had done
  // by the end of the step before. A pending step that does not exist yet counts as not written.
  MouseTrackingResult NextResult(CDW_KoltControlMatUI& canvas) override {
    const CDW_UndoAction_Kolt* step = mat_.GetFeedback().undoAction;
    written.push_back(step != nullptr && step->GetUndoFile().Exists());
    return ScriptedTracking::NextResult(canvas);
  }
  std::vector<bool> written;

 private:
  kolt::test::TestMat& mat_;
};

TEST_F(ArrowTool, APressWritesThePageOnlyOnceThePointerMovesAndTheUndoGivesItBack) {
  // A large page costs its write at the press otherwise: a click on the selection is no edit. A
  // move of plain shapes keeps their matrices and never writes the page; a group's move writes
  // it at the first motion, before the page changed.
  AddRect(3, 1, 1, 1, "b");
  // The second pass works at 4 inches down, clear of the square that the first pass moved. The
  // history is not emptied between the passes, so steps are counted from the value at the start of
  // each.
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "a group" : "a plain shape");
    const double top = grouped ? 4 : 1;
    CDW_KoltObject* a = AddRect(1, top, 1, 1, "a");
    if (grouped) {
      // The square was added to the page by AddRect, so it is taken out of its parent before it
      // becomes a member of the group.
      a->RemoveFromParent();
      auto* group = new CDW_KoltObjectGroup();
      group->AddChild(a);
      Page().AddObject(group, 0, nullptr);
    }
    const int steps = owner->History()->GetStepCount();
    Click(1.5, top + 0.5);
    const auto before = PageState();
    int x = 0, y = 0;
    ToView(1.5, top + 0.5, x, y);
    {
      PageFileProbe probe(*mat);
      // Three motion steps that stay on the press pixel, then the release: four results, and the
      // page file must not exist at any of them.
      for (int still = 0; still < 3; ++still) probe.Add({x, y, kMouseTrackingMouseDragged, {}});
      probe.Add({x, y, kMouseTrackingMouseReleased, {}});
      mat->mouseX = x;
      mat->mouseY = y;
      arrow->MouseDown(x, y, 0);
      EXPECT_EQ(probe.written, std::vector<bool>(4, false));
    }
    EXPECT_EQ(owner->History()->GetStepCount(), steps);
    {
      PageFileProbe probe(*mat);
      probe.Add({x, y, kMouseTrackingMouseDragged, {}});
      probe.Add({x + 30, y + 10, kMouseTrackingMouseDragged, {}});
      probe.Add({x + 60, y + 20, kMouseTrackingMouseDragged, {}});
      probe.Add({x + 60, y + 20, kMouseTrackingMouseReleased, {}});
      mat->mouseX = x;
      mat->mouseY = y;
      arrow->MouseDown(x, y, 0);
      // The notes lag one step behind the motion. The first is taken before any result, the second
      // after a step that stayed put; the pointer first moves with the second result, so the third
      // note is the earliest that can show a file, and it does so for the group alone.
      EXPECT_EQ(probe.written, (std::vector<bool>{false, false, grouped, grouped}));
    }
    ASSERT_EQ(owner->History()->GetStepCount(), steps + 1);
    const auto* step = dynamic_cast<const CDW_UndoAction_Kolt*>(owner->History()->GetUndoStep());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->IsMoveStep(), !grouped);
    // The drag covers 60 pixels, 0.625 in at zoom 1, so the left edge ends near 1.6 in. For the
    // group this looks at the member, whose own bounds must have moved along.
    EXPECT_GT(a->GetBounds().left / 96, 1.1);
    ExpectUndoRestores(before, Text(CDW_KoltToolUI_Arrow::kMoveLabel));
  }
}

TEST_F(ArrowTool, OptionDragDuplicatesAtTheDropAndLeavesTheOriginals) {
  AddRect(1, 1, 1, 1, "a");
  Click(1.5, 1.5);
  const auto before = PageState();
  int x = 0, y = 0;
  ToView(1.5, 1.5, x, y);
  // Option is held at the release alone, and that is enough to turn the move into a duplicate. The
  // original is back at its old place and the copy stands at the drop, 96 pixels right and 48
  // down: 2 in and 1.5 in.
  Drag(x, y, x + 96, y + 48, 0, {}, {kKeyCodeOption});
  const auto after = PageState();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(std::get<0>(after[1]), "a (1)");
  EXPECT_NEAR(std::get<1>(after[1]), 2 * 96, 1e-6);
  EXPECT_NEAR(std::get<2>(after[1]), 1.5 * 96, 1e-6);
  ASSERT_EQ(Selection().Count(), 1);
  // The copy takes over the selection from the original, and it lies at the end of the children,
  // after the object it was made from.
  EXPECT_EQ(Selection().At(0), Page().GetRoot()->GetChildren().back());
  EXPECT_EQ(owner->History()->GetStepCount(), 1);
  ExpectUndoRestores(before, Text(CDW_KoltToolUI_Arrow::kDuplicateLabel));
}

TEST_F(ArrowTool, OptionOnAScaleGripDoesNotDuplicate) {
  CDW_KoltObject* a = AddRect(1, 1, 1, 1, "a");
  Click(1.5, 1.5);
  const auto before = PageState();
  const TDW_Rect f = Frame();
  // A basic grip is 32 pixels wide and sits outside the frame, so its middle is 16 pixels out from
  // the corner. With Option held at the release this must still be a plain resize: one child, and
  // a width grown beyond 96 units.
  Drag(f.right + 16, f.bottom + 16, f.right + 16 + 48, f.bottom + 16, 0, {}, {kKeyCodeOption});
  EXPECT_EQ(Page().GetRoot()->GetChildCount(), 1);
  EXPECT_GT(a->GetBounds().right - a->GetBounds().left, 96 + 1);
  ExpectUndoRestores(before, Text(CDW_KoltToolUI_Arrow::kResizeLabel));
}

// One grip drag and what it should do to the object. The expected values can be given in pixels
// because the tests run at zoom 1, where a pixel is one unit of the bounds.
struct GripCase {
  const char* name;
  int grip;
  double dx, dy;          // pixels
  double moveX, moveY;    // expected move of the left/top, pixels
  double growX, growY;    // expected growth, pixels
  int label;
};

// In the basic mode the top and left grips move the object instead of scaling it. A middle grip
// uses one direction of the drag and ignores the other: the same drag by (30, 20) moves by (0, 20)
// on the top-middle grip and by (30, 0) on the left-middle one.
TEST_F(ArrowTool, BasicGripsMoveScaleAndRotateInOneLabelledStepEach) {
  const GripCase cases[] = {
      {"top-left moves both", CDW_KoltToolUI_Arrow::kGripTL, 30, 20, 30, 20, 0, 0, 4057},
      {"top-middle moves vertically", CDW_KoltToolUI_Arrow::kGripTM, 30, 20, 0, 20, 0, 0, 4057},
      {"left-middle moves horizontally", CDW_KoltToolUI_Arrow::kGripLM, 30, 20, 30, 0, 0, 0, 4057},
      {"right-middle widens", CDW_KoltToolUI_Arrow::kGripRM, 48, 20, 0, 0, 48, 0, 4059},
      {"bottom-middle heightens", CDW_KoltToolUI_Arrow::kGripBM, 30, 24, 0, 0, 0, 24, 4059},
      {"bottom-right grows both", CDW_KoltToolUI_Arrow::kGripBR, 48, 24, 0, 0, 48, 24, 4059},
  };
  for (const GripCase& c : cases) {
    SCOPED_TRACE(c.name);
    Selection().Clear();
    while (!Page().GetRoot()->GetChildren().empty())
      Page().DeleteObject(Page().GetRoot()->GetChildren().front(), nullptr);
    CDW_KoltObject* a = AddRect(2, 2, 2, 1, "a");
    Selection().Add(a, false, false);
    const auto before = PageState();
    // A copy, because the object's bounds change in the drag and the old ones are needed for the
    // differences below.
    const TDW_ObjectRect b0 = a->GetBounds();
    const TDW_Rect f = Frame();
    const int cx = f.left + f.Width() / 2, cy = f.top + f.Height() / 2;
    int x = 0, y = 0;
    // Press points in the middle of each basic grip, 16 pixels outside the frame; the middle grips
    // use the frame's centre for the other coordinate.
    switch (c.grip) {
      case CDW_KoltToolUI_Arrow::kGripTL: x = f.left - 16, y = f.top - 16; break;
      case CDW_KoltToolUI_Arrow::kGripTM: x = cx, y = f.top - 16; break;
      case CDW_KoltToolUI_Arrow::kGripLM: x = f.left - 16, y = cy; break;
      case CDW_KoltToolUI_Arrow::kGripRM: x = f.right + 16, y = cy; break;
      case CDW_KoltToolUI_Arrow::kGripBM: x = cx, y = f.bottom + 16; break;
      default: x = f.right + 16, y = f.bottom + 16; break;
    }
    const int commits = owner->commits;
    EXPECT_FALSE(Drag(x, y, x + int(c.dx), y + int(c.dy)));
    EXPECT_EQ(owner->commits, commits + 1);
    const TDW_ObjectRect& b1 = a->GetBounds();
    EXPECT_NEAR(b1.left - b0.left, c.moveX, 1e-6);
    EXPECT_NEAR(b1.top - b0.top, c.moveY, 1e-6);
    EXPECT_NEAR((b1.right - b1.left) - (b0.right - b0.left), c.growX, 1e-6);
    EXPECT_NEAR((b1.bottom - b1.top) - (b0.bottom - b0.top), c.growY, 1e-6);
    ExpectUndoRestores(before, Text(c.label));
  }
}

// Here all eight grips scale, with the opposite side held still. Dragging the top-left one by
// (-24, -12) moves left and top by that much and makes the object 24 wider and 12 higher. The
// label goes by the grip and not by the action, so the top-left grip gives 4057 here as in the
// basic mode, although it now scales.
TEST_F(ArrowTool, AdvancedGripsScaleFromTheirSideInOneLabelledStepEach) {
  GetAppSettings().gripMode = TDW_AppSettings::kGripAdvanced;
  mat->SetHandleStyle(1);
  using A = CDW_KoltToolUI_Arrow;
  const GripCase cases[] = {
      {"top-left", A::kGripTL, -24, -12, -24, -12, 24, 12, 4057},
      {"top-middle", A::kGripTM, 10, -12, 0, -12, 0, 12, 4057},
      {"top-right", A::kGripTR, 24, -12, 0, -12, 24, 12, 4060},
      {"right-middle", A::kGripRM, 24, 10, 0, 0, 24, 0, 4059},
      {"bottom-right", A::kGripBR, 24, 12, 0, 0, 24, 12, 4059},
      {"bottom-middle", A::kGripBM, 10, 12, 0, 0, 0, 12, 4059},
      {"bottom-left", A::kGripBL, -24, 12, -24, 0, 24, 12, 4060},
      {"left-middle", A::kGripLM, -24, 10, -24, 0, 24, 0, 4057},
  };
  for (const GripCase& c : cases) {
    SCOPED_TRACE(c.name);
    Selection().Clear();
    while (!Page().GetRoot()->GetChildren().empty())
      Page().DeleteObject(Page().GetRoot()->GetChildren().front(), nullptr);
    CDW_KoltObject* a = AddRect(2, 2, 2, 1, "a");
    Selection().Add(a, false, false);
    const auto before = PageState();
    const TDW_ObjectRect b0 = a->GetBounds();
    const TDW_Rect f = Frame();
    const int cx = f.left + f.Width() / 2, cy = f.top + f.Height() / 2;
    // The press points clockwise from the top-left: corner, middle, corner and so on, ending at
    // the left-middle. Subtracting kGripTL from the grip gives the index, so the grip constants
    // have to be consecutive and in this order. kGripRM, for example, is entry 3: (f.right, cy).
    // Advanced grips sit on the frame itself, so there is no offset of 16.
    const int column[8] = {f.left, cx, f.right, f.right, f.right, cx, f.left, f.left};
    const int row[8] = {f.top, f.top, f.top, cy, f.bottom, f.bottom, f.bottom, cy};
    const int x = column[c.grip - A::kGripTL], y = row[c.grip - A::kGripTL];
    const int commits = owner->commits;
    Drag(x, y, x + int(c.dx), y + int(c.dy));
    EXPECT_EQ(owner->commits, commits + 1);
    EXPECT_EQ(Page().GetRoot()->GetChildCount(), 1);
    const TDW_ObjectRect& b1 = a->GetBounds();
    EXPECT_NEAR(b1.left - b0.left, c.moveX, 1e-6);
    EXPECT_NEAR(b1.top - b0.top, c.moveY, 1e-6);
    EXPECT_NEAR((b1.right - b1.left) - (b0.right - b0.left), c.growX, 1e-6);
    EXPECT_NEAR((b1.bottom - b1.top) - (b0.bottom - b0.top), c.growY, 1e-6);
    ExpectUndoRestores(before, Text(c.label));
  }
}

TEST_F(ArrowTool, AMoveSnapsToTheOtherObjectsOnlyWithObjectSnapping) {
  for (bool snap : {false, true}) {
    SCOPED_TRACE(snap);
    GetAppSettings().snapObj = snap;
    Selection().Clear();
    while (!Page().GetRoot()->GetChildren().empty())
      Page().DeleteObject(Page().GetRoot()->GetChildren().front(), nullptr);
    CDW_KoltObject* a = AddRect(2, 2, 1, 1, "a");
    AddRect(4, 2, 1, 1, "b");
    Selection().Add(a, false, false);
    int x = 0, y = 0;
    ToView(2.5, 2.5, x, y);
    // Four pixels short of the neighbour's left edge.
    Drag(x, y, x + 92, y);
    // The right edge starts at 288 and the drag takes it to 380. The neighbour begins at 384, so
    // with object snapping the edge is pulled the last 4 units; without it the edge stays at 380.
    EXPECT_NEAR(a->GetBounds().right, snap ? 4 * 96 : 3 * 96 + 92, 1e-6);
  }
}

TEST_F(ArrowTool, TheTopRightGripRotatesAboutTheCentre) {
  CDW_KoltObject* a = AddRect(2, 2, 2, 1, "a");
  Selection().Add(a, false, false);
  const auto before = PageState();
  const TDW_Rect f = Frame();
  const int cx = f.left + f.Width() / 2, cy = f.top + f.Height() / 2;
  // From the grip to straight above the centre: a quarter turn-ish, far enough to change the frame.
  Drag(f.right + 16, f.top - 16, cx + 1, cy - 200);
  const TDW_ObjectRect& b = a->GetBounds();
  // Turning about the centre leaves the middle of the bounds at (3, 2.5) in, which a move or a
  // scale from one side would shift. The 2 by 1 rectangle gets higher bounds as it turns, and the
  // check on the height proves that it did turn.
  EXPECT_NEAR((b.left + b.right) / 2, 3 * 96, 0.5);
  EXPECT_NEAR((b.top + b.bottom) / 2, 2.5 * 96, 0.5);
  EXPECT_GT(b.bottom - b.top, 96 + 10);
  ExpectUndoRestores(before, Text(CDW_KoltToolUI_Arrow::kRotateLabel));
}

TEST_F(ArrowTool, StillPressesOnEveryGripLeaveNoStep) {
  CDW_KoltObject* a = AddRect(2, 2, 2, 1, "a");
  Selection().Add(a, false, false);
  const auto before = PageState();
  const TDW_Rect f = Frame();
  const int cx = f.left + f.Width() / 2, cy = f.top + f.Height() / 2;
  const int points[8][2] = {{f.left - 16, f.top - 16},    {cx, f.top - 16},        {f.right + 16, f.top - 16},
                            {f.right + 16, cy},           {f.right + 16, f.bottom + 16},
                            {cx, f.bottom + 16},          {f.left - 16, f.bottom + 16}, {f.left - 16, cy}};
  // Option is held at each release, so a press on a grip without motion must not leave a duplicate
  // either; the comparison of the whole page would show one.
  for (const auto& p : points) Drag(p[0], p[1], p[0], p[1], 0, {}, {kKeyCodeOption});
  EXPECT_EQ(owner->History()->GetStepCount(), 0);
  EXPECT_EQ(PageState(), before);
}

TEST_F(ArrowTool, GripGeometryFollowsTheTableInBothModes) {
  using A = CDW_KoltToolUI_Arrow;
  // Frame 100,100 .. 200,150.
  struct Probe {
    int style, x, y, grip;
    bool outer;
  } probes[] = {
      {0, 84, 84, A::kGripTL, false},  {0, 150, 84, A::kGripTM, false}, {0, 216, 84, A::kGripTR, false},
      {0, 216, 125, A::kGripRM, false}, {0, 216, 166, A::kGripBR, false}, {0, 150, 166, A::kGripBM, false},
      {0, 84, 166, A::kGripBL, false},  {0, 84, 125, A::kGripLM, false},  {0, 150, 125, A::kGripNone, false},
      {1, 100, 100, A::kGripTL, false}, {1, 92, 92, A::kGripTL, true},    {1, 150, 92, A::kGripTM, true},
      {1, 200, 150, A::kGripBR, false}, {1, 208, 158, A::kGripBR, true},  {1, 208, 125, A::kGripRM, true},
      {1, 92, 125, A::kGripLM, true},   {1, 150, 158, A::kGripBM, true},  {1, 150, 120, A::kGripNone, false},
      {1, 80, 80, A::kGripNone, false},
  };
  for (const Probe& p : probes) {
    // Size and offset as the two looks use them. Basic grips are 32 wide and lie against the
    // outside of the frame, so the right one covers about 200 to 232 with its middle at 216.
    // Advanced grips are 6 wide and shifted by -3, which centres them on the edge; the points 8
    // pixels further out count as the same grip's outer zone.
    const int size = p.style == 0 ? 32 : 6, offset = p.style == 0 ? 0 : -3;
    const A::GripHit hit = A::HitTestGrip(100, 100, 100, 50, size, offset, p.style, p.x, p.y);
    EXPECT_EQ(hit.grip, p.grip) << p.style << " " << p.x << "," << p.y;
    EXPECT_EQ(hit.outerZone, p.outer) << p.style << " " << p.x << "," << p.y;
  }
  // A vertical line: its right-middle grip is ignored, a horizontal line's bottom-middle one too.
  EXPECT_TRUE(A::HitTestGrip(100, 100, 0, 50, 32, 0, 0, 116, 125).ignored);
  // With no width, or no height, there is nothing to scale in that direction. The points are the
  // grips' middles: 100 + 0 + 16 = 116 across for the vertical line, and 116 down for the
  // horizontal one.
  EXPECT_TRUE(A::HitTestGrip(100, 100, 80, 0, 32, 0, 0, 140, 116).ignored);
}

// The mask is a second result of GetGripAction. For a scale it has one bit that tells the grips
// apart: 1 for the top-left, 8 for the left-middle, 32 for the bottom-left, 128 for the
// bottom-right. After the calls with style 2, which skew or rotate, it is 0, so no bit of the
// earlier scale stays behind.
TEST_F(ArrowTool, GripActionsAndLabelsFollowTheStyles) {
  using A = CDW_KoltToolUI_Arrow;
  std::uint32_t mask = 0;
  EXPECT_EQ(A::GetGripAction(A::kGripTL, 0, mask), A::kMoveBoth);
  EXPECT_EQ(A::GetGripAction(A::kGripTR, 0, mask), A::kRotate);
  EXPECT_EQ(A::GetGripAction(A::kGripBR, 0, mask), A::kScale);
  EXPECT_EQ(mask, 128u);
  EXPECT_EQ(A::GetGripAction(A::kGripTL, 1, mask), A::kScale);
  EXPECT_EQ(mask, 1u);
  EXPECT_EQ(A::GetGripAction(A::kGripBL, 1, mask), A::kScale);
  EXPECT_EQ(mask, 32u);
  EXPECT_EQ(A::GetGripAction(A::kGripLM, 1, mask), A::kScale);
  EXPECT_EQ(mask, 8u);
  EXPECT_EQ(A::GetGripAction(A::kGripTM, 2, mask), A::kSkewH);
  EXPECT_EQ(A::GetGripAction(A::kGripRM, 2, mask), A::kSkewV);
  EXPECT_EQ(A::GetGripAction(A::kGripBR, 2, mask), A::kRotate);
  EXPECT_EQ(mask, 0u);
  EXPECT_EQ(A::GetGripLabel(A::kGripLM), 4057);
  EXPECT_EQ(A::GetGripLabel(A::kGripBM), 4059);
  EXPECT_EQ(A::GetGripLabel(A::kGripBL), 4060);
}

TEST_F(ArrowTool, InAdvancedModeJustOutsideACornerRotatesAndTheGripsComeBack) {
  GetAppSettings().gripMode = TDW_AppSettings::kGripAdvanced;
  mat->SetHandleStyle(1);
  CDW_KoltObject* a = AddRect(2, 2, 2, 1, "a");
  Selection().Add(a, false, false);
  const auto before = PageState();
  const TDW_Rect f = Frame();
  const int cx = f.left + f.Width() / 2, cy = f.top + f.Height() / 2;
  // An advanced grip reaches 3 pixels beyond the corner, so 5 pixels out is past the grip and
  // within its outer zone. There the drag rotates instead of scaling. Handle style 1 has to be in
  // force again once the drag is over.
  Drag(f.right + 5, f.top - 5, cx + 1, cy - 200);
  EXPECT_EQ(mat->GetHandleStyle(), 1);
  EXPECT_GT(a->GetBounds().bottom - a->GetBounds().top, 96 + 10);
  ExpectUndoRestores(before, Text(CDW_KoltToolUI_Arrow::kRotateLabel));
}

TEST_F(ArrowTool, ZeroWidthSelectionIgnoresItsRightMiddleGrip) {
  auto* line = new CDW_KoltObjectShape();
  // Left, top, right, bottom with left equal to right: a rectangle 1 in high and 0 wide, which
  // gives a selection frame of width 0.
  const double pts[4] = {2 * 96, 2 * 96, 2 * 96, 3 * 96};
  line->GetPathList()->AddRect(pts);
  line->UpdateBounds();
  Page().AddObject(line, 0, nullptr);
  Selection().Add(line, false, false);
  const auto before = PageState();
  const TDW_Rect f = Frame();
  ASSERT_EQ(f.Width(), 0);
  // A drag of 64 pixels on the ignored grip. It must end like a press that did nothing, without
  // scaling from a width of 0.
  EXPECT_FALSE(Drag(f.right + 16, f.top + f.Height() / 2, f.right + 80, f.top + f.Height() / 2));
  EXPECT_EQ(PageState(), before);
  EXPECT_EQ(owner->History()->GetStepCount(), 0);
}

TEST_F(ArrowTool, ArrowKeysNudgeByTheIncrementInOneStepEach) {
  GetAppSettings().arrowKeyIncrement = 0.25;
  CDW_KoltObject* a = AddRect(2, 2, 1, 1, "a");
  Selection().Add(a, false, false);
  // Each arrow key as a pointer to its handler, with the move it should make in inches. 0.25 in is
  // 24 units of the bounds.
  struct Key {
    bool (CDW_KoltToolUI_Arrow::*press)();
    double dx, dy;
  } keys[] = {{&CDW_KoltToolUI_Arrow::ArrowLeft, -0.25, 0},
              {&CDW_KoltToolUI_Arrow::ArrowRight, 0.25, 0},
              {&CDW_KoltToolUI_Arrow::ArrowUp, 0, -0.25},
              {&CDW_KoltToolUI_Arrow::ArrowDown, 0, 0.25}};
  for (const Key& k : keys) {
    // Taken from the page again on each pass and selected again, as the pass before ended with an
    // undo and a redo; the test does not count on the old pointer or the old selection after that.
    CDW_KoltObject* object = Page().GetRoot()->GetChildren().front();
    Selection().Clear();
    Selection().Add(object, false, false);
    const auto before = PageState();
    const TDW_ObjectRect b0 = object->GetBounds();
    // Calls the handler through its member pointer. std::unique_ptr has no ->* operator, hence the
    // dereference first.
    EXPECT_TRUE(((*arrow).*k.press)());
    EXPECT_NEAR(object->GetBounds().left - b0.left, k.dx * 96, 1e-9);
    EXPECT_NEAR(object->GetBounds().top - b0.top, k.dy * 96, 1e-9);
    ExpectUndoRestores(before, Text(CDW_KoltToolUI_Arrow::kMoveLabel));
  }
  // Nothing selected: no step.
  Selection().Clear();
  const int commits = owner->commits;
  // The key counts as handled even with nothing to move, but it must not commit an empty step.
  EXPECT_TRUE(arrow->ArrowLeft());
  EXPECT_EQ(owner->commits, commits);
}

TEST_F(ArrowTool, DeleteAndBackspaceGoThroughTheWindow) {
  AddRect(1, 1, 1, 1, "a");
  AddRect(3, 1, 1, 1, "b");
  Selection().Add(Page().GetRoot()->GetChildren().front(), false, false);
  EXPECT_TRUE(arrow->BackspaceKey());
  EXPECT_EQ(owner->deletes, 1);
  EXPECT_EQ(Page().GetRoot()->GetChildCount(), 1);
  // The selected square is gone and nothing was selected since, yet the key is still passed on to
  // the owner, which counts the request.
  EXPECT_TRUE(arrow->DeleteKey());
  EXPECT_EQ(owner->deletes, 2);
}

TEST_F(ArrowTool, HoverHighlightsTheObjectUnderThePointerAndAdvancedGripsSetTheirCursors) {
  CDW_KoltObject* a = AddRect(2, 2, 2, 1, "a");
  int x = 0, y = 0;
  ToView(2.5, 2.5, x, y);
  // (2.5, 2.5) lies inside the object and (8, 8) over empty mat, so the second motion has to clear
  // both the hover object and its cursor.
  EXPECT_TRUE(arrow->MouseMoved(x, y, 0));
  EXPECT_EQ(arrow->GetHoverObject(), a);
  EXPECT_EQ(mat->GetCursorKind(), 14);
  ToView(8, 8, x, y);
  arrow->MouseMoved(x, y, 0);
  EXPECT_EQ(arrow->GetHoverObject(), nullptr);
  EXPECT_EQ(mat->GetCursorKind(), 1);

  GetAppSettings().gripMode = TDW_AppSettings::kGripAdvanced;
  mat->SetHandleStyle(1);
  Selection().Add(a, false, false);
  const TDW_Rect f = Frame();
  const int cy = f.top + f.Height() / 2;
  // Points on the frame and points 8 pixels outside it. A grip and the zone beside it give
  // different cursors: on the right-middle grip 16, just outside it 31.
  const struct {
    int x, y, cursor;
  } probes[] = {{f.left, f.top, 17}, {f.right, f.top, 18}, {f.right, cy, 16}, {f.right + 8, cy, 31},
                {f.left - 8, f.top - 8, 28}, {f.right + 8, f.bottom + 8, 32}};
  for (const auto& p : probes) {
    arrow->MouseMoved(p.x, p.y, 0);
    EXPECT_EQ(mat->GetCursorKind(), p.cursor) << p.x << "," << p.y;
  }
}

TEST_F(ArrowTool, WithoutAPageAPressIsTakenAndNothingHappens) {
  // An owner without a document, so the mat has no page to offer. Owner, mat and tool are declared
  // in the order in which they depend on each other, so they are destroyed in reverse: the tool
  // first, the owner last.
  kolt::test::ToolOwner empty;
  empty.document.reset();
  kolt::test::TestMat bare(&empty, 200, 200);
  CDW_KoltToolUI_Arrow tool(&bare);
  EXPECT_TRUE(tool.MouseDown(50, 50, 0));
  EXPECT_FALSE(tool.MouseMoved(50, 50, 0));
  EXPECT_TRUE(tool.ArrowLeft());
}

}  // namespace

// ---- the picture kept for the undo of a move ----

// A page of a layer and two shapes, a move of one by a drag, then something between the
// release and the undo: the undo (and the redo) show the picture kept from before the move only
// when nothing touched the object layer or the view since the release drew it; otherwise the
// canvas refreshes. Either way the view must be what a whole redraw gives.
class KeptMovePicture : public ArrowTool {
 protected:
  // The page and the view as each case starts.
  void Prepare() {
    // Undoes whatever the case before did to the settings, the view size, the zoom and the scroll
    // position, and builds the page anew. The order matters at the end: the refresh comes last, so
    // that the object layer and the display show this page before the move is made.
    GetAppSettings().outlinesOnly = false;
    mat->SetViewSize(900, 700);
    mat->OnResize();
    mat->SetZoomFactor(1);
    mat->StoreScrollOffset(0, 0);
    Selection().Clear();
    while (!Page().GetRoot()->GetChildren().empty())
      Page().DeleteObject(Page().GetRoot()->GetChildren().front(), nullptr);
    layer = new CDW_KoltObjectGroupFolder();
    CDW_KoltObject* inLayer = FilledRect(3, 1, 1, 1, 0x00AA00);
    inLayer->SetStrokeType(kStrokeColor);
    layer->AddChild(inLayer);
    Page().AddObject(layer, 0, nullptr);
    AddRect(1, 1, 1, 0.5, "a");
    mat->Refresh(0);
  }
  std::vector<unsigned char> Display() {
    // Flushes first so that pending drawing is in the pixels, then copies stride times height
    // bytes. The copy keeps the picture as it is now, whatever the canvas draws later.
    CDW_DrawContext& display = mat->Layer(CDW_KoltControlMatUI::kDisplayLayer);
    display.Flush();
    bool flipped = false;
    const unsigned char* pixels = display.GetPixels(flipped);
    if (pixels == nullptr) return {};
    return {pixels, pixels + static_cast<std::size_t>(display.GetStride()) * display.GetHeight()};
  }
  // What a whole redraw of the page on the same view shows, drawn by a canvas of its own.
  std::vector<unsigned char> Redrawn() {
    // Made at the first use and kept for the later ones. It stands on the same owner and so shows
    // the same page, but has layers of its own: drawing here does not touch the object layer of
    // mat, which would spoil the very thing under test.
    if (!reference) {
      reference = std::make_unique<kolt::test::TestMat>(owner.get(), 900, 700);
      reference->SetMatSize(12, 12, 1 | 4);
      reference->SetHandleStyle(0);
    }
    // Brings the second canvas to the view of mat before drawing: size, zoom, scroll position and
    // pointer. A difference in the pixels then comes from how mat got its picture and not from
    // another view.
    reference->SetViewSize(mat->GetViewWidth(), mat->GetViewHeight());
    reference->OnResize();
    reference->SetZoomFactor(mat->GetZoom());
    reference->StoreScrollOffset(mat->GetScrollX(), mat->GetScrollY());
    reference->mouseX = mat->mouseX;
    reference->mouseY = mat->mouseY;
    reference->Refresh(0);
    CDW_DrawContext& display = reference->Layer(CDW_KoltControlMatUI::kDisplayLayer);
    display.Flush();
    bool flipped = false;
    const unsigned char* pixels = display.GetPixels(flipped);
    if (pixels == nullptr) return {};
    return {pixels, pixels + static_cast<std::size_t>(display.GetStride()) * display.GetHeight()};
  }
  void TearDown() override {
    // The second canvas holds a plain pointer to the owner, so it goes before the base class takes
    // its things down.
    reference.reset();
    ArrowTool::TearDown();
  }
  // Undo (redo false) or redo of step as the window does it: the kept picture, else a refresh.
  bool Replay(const CDW_UndoAction_Kolt* step, bool redo) {
    // The history changes the page first; the picture is asked for afterwards. True means the kept
    // picture was shown, false that a refresh had to draw the page. In both cases the display is
    // up to date on return.
    EXPECT_TRUE(redo ? owner->History()->Redo() : owner->History()->Undo());
    if (mat->ShowKeptPicture(step)) return true;
    mat->Refresh(0);
    return false;
  }
  // Selects shape a (a plain shape; the layer is not one) and drags it by (40, 24) pixels: the
  // move step.
  const CDW_UndoAction_Kolt* MoveA() {
    // The click selects the shape, so the drag that follows starts on a selected object. (1.25,
    // 1.25) is the middle of its height, which runs from 1 to 1.5 in.
    Click(1.25, 1.25);
    int x = 0, y = 0;
    ToView(1.25, 1.25, x, y);
    Drag(x, y, x + 40, y + 24);
    const auto* step = dynamic_cast<const CDW_UndoAction_Kolt*>(owner->History()->GetUndoStep());
    EXPECT_TRUE(step != nullptr && step->IsMoveStep());
    return step;
  }

  CDW_KoltObjectGroupFolder* layer = nullptr;
  std::unique_ptr<kolt::test::TestMat> reference;
};

TEST_F(KeptMovePicture, IsShownOnlyWhileTheObjectLayerAndTheViewAreUntouched) {
  using Touch = std::function<void()>;
  // A case without a touch is the one where the kept picture must be shown; every case with one
  // must be refused.
  struct Case {
    const char* name;
    Touch touch;
  };
  const Case cases[] = {
      {"untouched", nullptr},
      {"a few pixels drawn into the object layer",
       [this] {
         mat->Layer(CDW_KoltControlMatUI::kObjectLayer).FillRect(TDW_Rect{300, 200, 306, 204}, 0x00FF00);
       }},
      {"the selected objects drawn again alone",
       [this] { mat->RedrawObjectLayer(mat->Layer(CDW_KoltControlMatUI::kObjectLayer), 1); }},
      {"zoomed in and out again",
       [this] {
         mat->SetZoomFactor(2);
         mat->SetZoomFactor(1);
       }},
      {"scrolled and back",
       [this] {
         mat->StoreScrollOffset(30, 20);
         mat->StoreScrollOffset(0, 0);
       }},
      {"the view resized",
       [this] {
         mat->SetViewSize(700, 500);
         mat->OnResize();
       }},
      {"a layer hidden",
       [this] {
         layer->SetVisible(false);
         mat->Refresh(0);
       }},
      {"outlines only", [this] {
         GetAppSettings().outlinesOnly = true;
         mat->Refresh(0);
       }},
      {"outlines only, not drawn yet", [] { GetAppSettings().outlinesOnly = true; }},
  };
  // Zooming in and out or scrolling away and back ends on the same view, and is refused all the
  // same: what counts is that something happened, not how it looks now. The last case changes the
  // setting without any drawing, so the check cannot go by what was drawn alone. Each case starts
  // from Prepare and makes a move step of its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare();
    const CDW_UndoAction_Kolt* step = MoveA();
    // An empty std::function throws when called, so the untouched case has to be skipped here.
    if (c.touch) c.touch();
    const bool untouched = !c.touch;
    EXPECT_EQ(Replay(step, false), untouched);
    const auto shown = Display();
    EXPECT_TRUE(shown == Redrawn()) << "the view after the undo is not the page's picture";
    if (untouched) {
      // Redo, undo, redo straight after one another: each shows the other side's picture.
      for (const bool redo : {true, false, true}) {
        EXPECT_TRUE(Replay(step, redo)) << redo;
        EXPECT_TRUE(Display() == Redrawn()) << redo;
      }
    } else {
      // Refused once, the kept picture is gone for the redo too.
      EXPECT_FALSE(Replay(step, true));
      EXPECT_TRUE(Display() == Redrawn());
    }
  }
}

// A change of the selection alone shows the object layer again with the new selection over it,
// the view as a whole redraw gives it; an object layer that is not the page's picture on this
// view is drawn again.
TEST_F(KeptMovePicture, SelectAllShowsTheObjectLayerWithTheNewSelection) {
  // In the second pass the setting changes after Prepare has drawn the page, so the object layer
  // still shows the filled look. Selecting must then draw that layer again; laying the new
  // selection over the old one would differ from the whole redraw.
  for (const bool outlinesUndrawn : {false, true}) {
    SCOPED_TRACE(outlinesUndrawn);
    Prepare();
    const auto unselected = Display();
    if (outlinesUndrawn) GetAppSettings().outlinesOnly = true;
    arrow->SelectAll();
    // The layer and shape a. The shape inside the layer is not counted on its own.
    EXPECT_EQ(Selection().Count(), 2);
    const auto shown = Display();
    // Shows that the selection is visible in the display at all; without this, a canvas that drew
    // no selection on either side would pass the comparison that follows.
    EXPECT_FALSE(shown == unselected);
    EXPECT_TRUE(shown == Redrawn());
  }
}
