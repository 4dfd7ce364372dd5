// The gradient dialog on a real document, run modally offscreen with a canned user: the stop strip
// clicked and dragged, the bar drawn, kinds and colours edited, presets picked, added (hostile
// names among them), removed and failing to save, OK as one undo step that undoes to the very page,
// Cancel leaving page and history alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "designtools/CDW_KoltGradientRecord.h"
#include "designtools/DesignToolsStartup.h"
#include "designtools/GradientFactory.h"
#include "designtools/TDW_GradientPresetList.h"
#include "designtools/ui/CDW_KoltGradientDialog.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppData.h"
#include "tests/designtools_ui/DesignToolsHostSupport.h"
#include "tests/support/TempDir.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Page host for the dialog that adds only a counter. RefreshCanvas ignores its argument and counts
// calls, so the OK test can show that applying a gradient asked for at least one redraw.
class GradientFakeHost : public designtoolstest::PageHost {
 public:
  void RefreshCanvas(std::uint32_t) override { ++canvasRefreshes; }
  int canvasRefreshes = 0;
};

// Records what the dialog hands to its fill target. Each call stores a fresh copy of the gradient,
// so the tests can read it after the dialog has closed. A null pointer means ShowGradient was
// never called, which is what the Cancel test checks.
class FillButtonDouble : public CDW_KoltGradientFillTarget {
 public:
  void ShowGradient(const CDW_KoltGradient& gradient) override {
    shown = std::make_unique<CDW_KoltGradientRecord>(0);
    shown->Assign(gradient);
  }
  std::unique_ptr<CDW_KoltGradientRecord> shown;
};

// The colour of a pixel of a drawing context as 0x00RRGGBB.
std::uint32_t GradientPixel(const CDW_DrawContext& context, int x, int y) {
  // GetPixels needs this variable as an out argument; its value is not used here.
  bool flipped = false;
  // The stride is in bytes and a pixel takes four of them, hence the byte pointer and x * 4.
  // Nothing checks x and y, so callers must stay within the context's width and height.
  const unsigned char* row =
      context.GetPixels(flipped) + static_cast<std::ptrdiff_t>(y) * context.GetStride();
  const auto word = *reinterpret_cast<const std::uint32_t*>(row + static_cast<std::ptrdiff_t>(x) * 4);
  // The top byte is dropped so that a pixel compares equal to a plain 0xRRGGBB literal whatever it
  // holds there.
  return word & 0x00FFFFFFu;
}

// Takes one channel out of a GradientPixel result: shift 16 is red, 8 green, 0 blue. Stop colours
// are laid out the other way round, with red in the low byte, so they must not be passed in here.
int GradientChannel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// Stops, kind and base geometry of every object's gradient, for comparing pages.
void DumpGradients(const CDW_KoltObject* object, std::string& out) {
  const CDW_KoltGradient* gradient = nullptr;
  // The pointer stays null for an object without a gradient. Its line is then just the id and a
  // colon, so gaining or losing a gradient always changes the dump.
  object->GetGradient(gradient);
  out += std::to_string(object->GetId()) + ":";
  if (gradient != nullptr) {
    out += " kind=" + std::to_string(gradient->GetKind());
    TDW_KoltGradientStop stop;
    // GetStop doubles as the loop condition: it returns false once i is past the last stop.
    for (int i = 0; gradient->GetStop(i, stop); ++i)
      out += " " + kolt::test::Num(stop.position) + "/" + std::to_string(stop.colour) + "/" +
             kolt::test::Num(stop.opacity);
    TDW_KoltGradientGeometry geometry;
    gradient->GetStoredGeometry(geometry);
    for (const auto& point : geometry.points[TDW_KoltGradientGeometry::kBase])
      out += " (" + kolt::test::Num(point[0]) + "," + kolt::test::Num(point[1]) + ")";
  }
  out += "\n";
  // Children follow their parent depth first, so the gradients inside a group are dumped too.
  for (const CDW_KoltObject* child : object->GetChildren()) DumpGradients(child, out);
}

// Fixture for all the dialog tests. It gives each one a fresh page, its own gradients folder and
// freshly loaded preset lists, and puts back the process-wide state it changed: the current draw
// style and the gradients folder path.
class GradientDialog : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    RegisterGradientFactory();
    // Kept because OK in the dialog also changes the current draw style, which would otherwise
    // leak into later tests.
    savedStyle_ = CurrentDrawStyle();
    folder_ = std::make_unique<kolt::test::TempDir>();
    TDW_AppData* data = GetOrCreateAppData(0);
    savedFolder_ = data->paths[kAppFolderGradients];
    // The folder must be redirected before InitGradientPresets runs, and the old lists cleared
    // first. Otherwise presets of an earlier test or of the real folder would be in the list, and
    // the tests that count rows would fail.
    data->paths[kAppFolderGradients] = CDW_FilePath(folder_->path().c_str());
    ClearGradientPresetLists();
    InitGradientPresets(data->paths[kAppFolderGradients]);
    BuildPage();
  }
  void TearDown() override {
    // Answers still queued by a test that stopped early are dropped first, so that no later modal
    // window picks them up.
    TestClearModalAnswers();
    host.DropDocument();
    TestDisposeAllWindows();
    ClearGradientPresetLists();
    GetOrCreateAppData(0)->paths[kAppFolderGradients] = savedFolder_;
    CurrentDrawStyle() = savedStyle_;
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // A box and a group of two boxes selected, a third box that is not.
  void BuildPage() {
    // Dropping whatever document is there lets the page be built again within a test; box, group
    // and other are then set to the new objects.
    host.DropDocument();
    host.MakeDocument();
    box = kolt::test::MakeRectShape(100, 100, 300, 160);
    group = new CDW_KoltObjectGroup;
    group->AddChild(kolt::test::MakeRectShape(400, 200, 500, 300));
    // The odd lower edge of 401 is deliberate input for the OK test: the selection spans 100 to
    // 401 down, whose middle is 250.5, and the test expects 250.
    group->AddChild(kolt::test::MakeRectShape(520, 250, 600, 401));
    // The bounds are worked out from the children, so this comes after both have been added.
    group->UpdateBounds();
    other = kolt::test::MakeRectShape(700, 100, 760, 160);
    for (CDW_KoltObject* object : {box, group, other}) host.page->AddObject(object, 0, nullptr);
    // Only box and group are selected. The shape in other is the control that an applied gradient
    // must not touch.
    host.page->GetSelection().Add(box, false, false);
    host.page->GetSelection().Add(group, false, false);
  }

  // Runs the dialog modally and returns its result code. Run blocks until the dialog closes, so
  // the user's actions are queued beforehand and called back with the dialog's window.
  std::int32_t Run(CDW_KoltGradientDialog& dialog, const std::function<void(WindowRef)>& drive) {
    TestQueueModalAnswer([&dialog, drive](WindowRef window) {
      drive(window);
      // Cancels when the actions have not closed the dialog themselves. Without it a test that
      // only looks at the dialog would never return. A failed ASSERT inside drive leaves only that
      // lambda, so this line is still reached.
      if (dialog.IsInModalLoop()) TestHitControlByID(window, FourCC("not!"));
    });
    return dialog.Run(nullptr);
  }
  // A press at a point of the strip (its own pixels), dragged through the further points.
  static void DragOnStrip(WindowRef window, CDW_KoltControlFillGradientSlider& strip,
                          const std::vector<std::pair<int, int>>& points) {
    TDW_Rect bounds;
    // The strip's bounds turn its own pixels into window coordinates, which the mouse hook
    // expects.
    strip.GetBoundsRect(bounds);
    std::vector<Point> path;
    // A Mac Point holds the vertical coordinate first, so y comes before x here although the pairs
    // are given as x, y. A path of one point is a plain click.
    for (const auto& [x, y] : points) path.push_back(Point{SInt16(bounds.top + y), SInt16(bounds.left + x)});
    ASSERT_TRUE(TestSendMouseDrag(window, path));
  }
  // The next name prompt gets the name; a refusal alert that follows is recorded and the prompt,
  // still open, cancelled.
  static void AnswerName(const std::string& name, std::vector<std::string>& alert) {
    // Only queues the answer, so call this before hitting the Add button. The alert vector is
    // captured by reference and must live until the prompt has been answered; it stays empty when
    // no alert is shown.
    TestQueueModalAnswer([name, &alert](WindowRef prompt) {
      ControlRef control = nullptr;
      const ControlID id{FourCC("eNam"), CDW_KoltGradientDialog::kNamePromptId};
      ASSERT_EQ(GetControlByID(prompt, &id, &control), noErr);
      CDW_ControlEditBox field;
      ASSERT_TRUE(field.Attach(control));
      field.SetText(name.c_str(), false);
      // Queued from inside the prompt's answer, before its OK is hit, because a refusal alert
      // opens during that hit. If the name is accepted this answer is left over, which is why
      // callers run TestClearModalAnswers afterwards.
      TestQueueModalAnswer([&alert](WindowRef shown) {
        alert = TestWindowTexts(shown);
        TestHitControlByID(shown, FourCC("ok  "));
      });
      TestHitControlByID(prompt, FourCC("ok  "));
      // After a refusal the prompt is still up and would wait for another name, so it is
      // cancelled. An accepted name has already closed it.
      if (IsWindowVisible(prompt)) TestHitControlByID(prompt, FourCC("not!"));
    });
  }
  // Tells whether one of the window's texts contains the start of a string resource. The full text
  // cannot be compared, since the shown one has its arguments filled in.
  static bool Shows(const std::vector<std::string>& texts, int stringId) {
    // The text up to its first argument.
    const std::string text = CDW_String(stringId).ToStdString();
    // Without a '%' find gives npos, so min picks 20 characters; with a '%' at index 12 only the
    // 12 before it are compared. substr copes with a text shorter than that.
    const std::string wanted = text.substr(0, std::min<std::size_t>(20, text.find('%')));
    for (const std::string& text : texts)
      if (text.find(wanted) != std::string::npos) return true;
    return false;
  }

  // The page as text with every object's gradient appended. Two equal dumps are how the tests show
  // that a page was left alone, or that undo and redo restored it.
  std::string Dump() {
    std::string out = kolt::test::DumpPage(host.page);
    for (const CDW_KoltObject* child : host.page->GetRoot()->GetChildren()) DumpGradients(child, out);
    return out;
  }
  // Number of steps in the document's undo history; tests compare it before and after a dialog
  // run.
  int Steps() { return host.document->GetUndoManager()->GetStepCount(); }

  GradientFakeHost host;
  FillButtonDouble fillButton;
  CDW_KoltObject* box = nullptr;
  CDW_KoltObject* group = nullptr;
  CDW_KoltObject* other = nullptr;
  // Temporary gradients folder of this test, where added presets are written as .grad files.
  std::unique_ptr<kolt::test::TempDir> folder_;

 private:
  TDW_DrawStyle savedStyle_;
  CDW_FilePath savedFolder_;
};

// ---- the stop strip and the bar ------------------------------------------------------------------

TEST_F(GradientDialog, StripClicksAndDragsSelectAddMoveAndRemoveStops) {
  // One mouse gesture on the strip with the stops before and after it. The press is given either
  // as a stop index or, for a press on no marker, as a strip pixel.
  struct Case {
    const char* what;
    std::vector<float> stops;                // positions before; colours black, grey, white...
    int pressStop;                           // marker pressed (-1: the press is at pressX)
    int pressX;                              // strip pixels, for presses on no marker
    std::vector<std::pair<int, int>> moves;  // offsets from the press point, last one released
    std::vector<float> after;
    int selected;
  };
  CDW_KoltGradientDialog dialog(&host, nullptr, &fillButton);
  Run(dialog, [&](WindowRef window) {
    CDW_KoltControlFillGradientSlider& strip = dialog.SettingsPane().Strip();
    CDW_KoltControlFillGradient& bar = dialog.SettingsPane().Bar();
    const int width = strip.GetInnerRight() - strip.GetInnerLeft();
    const int markerY = 6;
    // Added to markerY, so the release lands 16 pixels under the strip's lower edge.
    const int below = strip.GetHeight() + 10;
    // A dragged stop gets the strip pixel divided by the inner width, with the inner left
    // included. With an inner left of 6 and a width of 200, the stop at 0.5 is pressed at 106,
    // released at 146 and ends at 146 / 200 = 0.73. In the crossing case 0.25 is pressed at 56 and
    // released at 156, giving 0.78; that is past 0.75, so the stop becomes index 2 and the
    // selection goes with it.
    const std::vector<Case> cases = {
        {"a click between two markers adds a stop there", {0, 1}, -1, width / 2, {}, {0, 0.5f, 1}, 1},
        {"a press that moves 2 pixels only selects", {0, 0.5f, 1}, 1, 0, {{2, 0}}, {0, 0.5f, 1}, 1},
        {"a drag moves the stop to x over the inner width",
         {0, 0.5f, 1},
         1,
         0,
         {{20, 0}, {40, 1}},
         {0, static_cast<float>(strip.GetInnerLeft() + width / 2 + 40) / static_cast<float>(width), 1},
         1},
        {"a stop dragged past the right end stays at 1", {0, 1}, 1, 0, {{30, 0}, {200, 0}}, {0, 1}, 1},
        {"a stop dragged past another keeps the order",
         {0, 0.25f, 0.75f, 1},
         1,
         0,
         {{width / 2, 0}},
         {0, 0.75f,
          static_cast<float>(strip.GetInnerLeft() + width / 4 + width / 2) / static_cast<float>(width), 1},
         2},
        {"released below the strip a stop is removed", {0, 0.5f, 1}, 1, 0, {{0, below}}, {0, 1}, 0},
        {"the end stops of two are never removed", {0, 1}, 0, 0, {{0, below}}, {0, 1}, 0},
        {"dragged below and back up nothing is removed",
         {0, 0.5f, 1},
         1,
         0,
         {{0, below}, {0, 0}},
         {0, 0.5f, 1},
         1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      CDW_KoltGradientRecord& gradient = dialog.GetGradient();
      // All cases share one dialog, so each starts by rebuilding the stops and clearing the
      // selection. The redraw brings the controls in line with a gradient that was changed behind
      // their back.
      gradient.ClearStops();
      // The first stop is black and every later one white.
      for (std::size_t i = 0; i < c.stops.size(); ++i)
        gradient.SetStop(c.stops[i], i == 0 ? 0xFF000000u : 0xFFFFFFFFu, 1.0f);
      bar.SelectStop(-1);
      bar.RedrawChain();
      // A marker sits at the inner left plus the width times its position, so pressing there hits
      // that stop.
      const int pressX = c.pressStop >= 0 ? strip.GetInnerLeft() +
                                                static_cast<int>(width * c.stops[std::size_t(c.pressStop)])
                                          : c.pressX;
      std::vector<std::pair<int, int>> path{{pressX, markerY}};
      // The moves are offsets from the press point, not from one another.
      for (const auto& [dx, dy] : c.moves) path.push_back({pressX + dx, markerY + dy});
      DragOnStrip(window, strip, path);
      // Must be an ASSERT: the loop below indexes the stops by the expected count.
      ASSERT_EQ(gradient.GetStopCount(), static_cast<int>(c.after.size()));
      for (std::size_t i = 0; i < c.after.size(); ++i)
        EXPECT_FLOAT_EQ(gradient.GetStops()[i].position, c.after[i]);
      EXPECT_EQ(bar.GetSelectedStop(), c.selected);
      // The mark that a stop is about to be removed must not outlast the release, whichever way
      // the drag ended.
      EXPECT_FALSE(strip.IsRemovePending());
      // The companions follow the selected stop.
      const TDW_KoltGradientStop& stop = gradient.GetStops()[std::size_t(c.selected)];
      // The box shows whole per cent, cut off rather than rounded: a stop at 0.339 reads 33, and
      // one at 0.5 reads 50.
      EXPECT_EQ(dialog.SettingsPane().PositionBox().GetWholeText(),
                std::to_string(static_cast<int>(std::trunc(stop.position * 100.0f))));
      EXPECT_EQ(dialog.SettingsPane().ColourButton().GetColor(), stop.colour);
      EXPECT_TRUE(dialog.SettingsPane().ColourButton().IsEnabled());
    }
    // The added stop took the colour between its neighbours.
    dialog.GetGradient().SetTwoStops(0xFF000000u, 1, 0xFFFFFFFFu, 1);
    DragOnStrip(window, strip, {{width / 2, markerY}});
    // Halfway from 0 to 255 is 127.5, cut off to 127 or 0x7F in each channel. The new stop has
    // index 1 because stops are kept in order of position.
    EXPECT_EQ(dialog.GetGradient().GetStops()[1].colour, 0xFF7F7F7Fu);
  });
}

TEST_F(GradientDialog, BarAndStripDrawTheGradientFrameAndMarkers) {
  CDW_KoltGradientDialog dialog(&host, nullptr, &fillButton);
  Run(dialog, [&](WindowRef) {
    CDW_KoltGradientSettingsPane& pane = dialog.SettingsPane();
    CDW_KoltGradientRecord& gradient = dialog.GetGradient();
    gradient.SetTwoStops(0xFF0000FFu, 1, 0xFFFF0000u, 1);  // red to blue (red in the low byte)
    pane.Bar().SelectStop(1);
    pane.Bar().RedrawChain();
    // A reference to the bar's own canvas, so the pixels read after the later switch to radial
    // come from the redrawn bar.
    const CDW_DrawContext& bar = pane.Bar().GetCanvas();
    const TDW_Rect inner = pane.Bar().GetInnerRect();
    const int middle = (inner.top + inner.bottom) / 2;
    EXPECT_EQ(GradientPixel(bar, 0, 0), 0x828282u);                        // grey outer frame
    EXPECT_EQ(GradientPixel(bar, inner.left - 1, middle), 0x000000u);      // black inner frame
    EXPECT_EQ(GradientPixel(bar, bar.GetWidth() - 1, middle), 0xC3C3C3u);  // light grey outline
    const std::uint32_t left = GradientPixel(bar, inner.left, middle);
    const std::uint32_t right = GradientPixel(bar, inner.right - 1, middle);
    const std::uint32_t centre = GradientPixel(bar, (inner.left + inner.right) / 2, middle);
    // The ends are given a tolerance of 5, as a pixel inside the bar need not have exactly the
    // stop's colour. Halfway, red and blue are each near 128.
    EXPECT_GE(GradientChannel(left, 16), 250);
    EXPECT_LE(GradientChannel(left, 0), 5);
    EXPECT_GE(GradientChannel(right, 0), 250);
    EXPECT_LE(GradientChannel(right, 16), 5);
    EXPECT_NEAR(GradientChannel(centre, 16), 128, 4);
    EXPECT_NEAR(GradientChannel(centre, 0), 128, 4);
    // The preview bar shows the same gradient without markers.
    const CDW_DrawContext& preview = dialog.PreviewBar().GetCanvas();
    const TDW_Rect previewInner = dialog.PreviewBar().GetInnerRect();
    EXPECT_GE(GradientChannel(GradientPixel(preview, previewInner.left, previewInner.top + 3), 16), 250);

    // Radial: dark centre, outer colour at the right edge.
    dialog.SettingsPane().KindList().SetSelection(1);
    TestHitControl(dialog.SettingsPane().KindList().GetControl());
    EXPECT_EQ(gradient.GetKind(), CDW_KoltGradient::kRadial);
    const int cx = inner.left + (inner.right - inner.left) / 2;
    // The first stop, red, is now at the centre and the last one, blue, at the right edge; shifts
    // 16 and 0 pick those channels.
    EXPECT_GE(GradientChannel(GradientPixel(bar, cx, middle), 16), 240);
    EXPECT_GE(GradientChannel(GradientPixel(bar, inner.right - 1, middle), 0), 200);

    // Markers: each triangle in its stop colour, the selected one with a black bar under it.
    const CDW_KoltControlFillGradientSlider& strip = pane.Strip();
    const CDW_DrawContext& marks = strip.GetCanvas();
    const int width = strip.GetInnerRight() - strip.GetInnerLeft();
    // Line the triangles stand on. Two pixels above it is inside a marker, three below it is where
    // the bar of the selected stop is drawn.
    const int base = marks.GetHeight() - CDW_KoltControlFillGradientSlider::kBaseGap;
    EXPECT_EQ(GradientPixel(marks, strip.GetInnerLeft(), base - 2), 0xFF0000u);
    EXPECT_EQ(GradientPixel(marks, strip.GetInnerLeft() + width, base - 2), 0x0000FFu);
    EXPECT_EQ(GradientPixel(marks, strip.GetInnerLeft() + width, base + 3), 0x000000u);
    // Stop 0 is not selected, so the spot under it stays white, as does the strip halfway, where
    // there is no marker.
    EXPECT_EQ(GradientPixel(marks, strip.GetInnerLeft(), base + 3), 0xFFFFFFu);
    EXPECT_EQ(GradientPixel(marks, strip.GetInnerLeft() + width / 2, base - 2), 0xFFFFFFu);
  });
}

// ---- settings ------------------------------------------------------------------------------------

TEST_F(GradientDialog, ReverseKindAndColourEditTheWorkingGradient) {
  CDW_KoltGradientDialog dialog(&host, nullptr, &fillButton);
  Run(dialog, [&](WindowRef window) {
    CDW_KoltGradientSettingsPane& pane = dialog.SettingsPane();
    CDW_KoltGradientRecord& gradient = dialog.GetGradient();
    // Opened with no gradient given, the dialog starts out linear and with no stop selected, so
    // the colour button and position box are disabled.
    EXPECT_EQ(pane.KindList().GetSelection(), 0);
    EXPECT_FALSE(pane.ColourButton().IsEnabled());
    EXPECT_FALSE(pane.PositionBox().IsEnabled());
    ASSERT_TRUE(TestHitControlByID(window, FourCC("bRev")));
    ASSERT_EQ(gradient.GetStopCount(), 2);
    EXPECT_EQ(gradient.GetStops()[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(gradient.GetStops()[1].colour, 0xFF000000u);
    // Reversing mirrors the positions as well as swapping the colours, so the stops still run from
    // 0 to 1.
    EXPECT_EQ(gradient.GetStops()[0].position, 0.0f);
    EXPECT_EQ(gradient.GetStops()[1].position, 1.0f);
    // The colour button changes the selected stop only, from the picker's choice.
    pane.Bar().SelectStop(1);
    // The picker's answer is queued before the button is hit, since the hit opens the picker. Its
    // 16-bit channels FFFF, 8080 and 0 become FF, 80 and 00, and with red in the low byte and a
    // full top byte that is 0xFF0080FF.
    TestQueueColorPickerAnswer(true, RGBColor{0xFFFF, 0x8080, 0});
    ASSERT_TRUE(TestHitControl(pane.ColourButton().GetControl()));
    EXPECT_EQ(gradient.GetStops()[1].colour, 0xFF0080FFu);
    EXPECT_EQ(gradient.GetStops()[0].colour, 0xFFFFFFFFu);
    // Typing a position changes nothing.
    pane.PositionBox().SetText("20", false);
    EXPECT_EQ(gradient.GetStops()[1].position, 1.0f);
  });
}

// ---- OK and Cancel -------------------------------------------------------------------------------

TEST_F(GradientDialog, OkIsOneStepOverTheWholeSelectionThatUndoesToTheVeryPage) {
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltGradientDialog dialog(&host, nullptr, &fillButton);
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    dialog.SettingsPane().KindList().SetSelection(1);
    TestHitControl(dialog.SettingsPane().KindList().GetControl());
    const CDW_KoltControlFillGradientSlider& strip = dialog.SettingsPane().Strip();
    // A click at a quarter of the width adds a third stop, so the applied gradient differs from
    // the default in both kind and stop count.
    DragOnStrip(window, dialog.SettingsPane().Strip(),
                {{(strip.GetInnerRight() - strip.GetInnerLeft()) / 4, 6}});
    EXPECT_EQ(Dump(), before);  // nothing reaches the page before OK
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  ASSERT_EQ(Steps(), steps + 1);
  EXPECT_EQ(host.document->GetUndoManager()->GetUndoStep()->GetLabel().ToStdString(), "Gradient");
  // Union of the selection's bounds: 100..600 across, 100..401 down; one circle around its middle
  // reaching its right edge, the same on every object.
  const CDW_KoltGradient* first = nullptr;
  // The group's children are checked one by one: the gradient has to arrive at the shapes inside a
  // group.
  for (const CDW_KoltObject* object : {box, group->GetChildren()[0], group->GetChildren()[1]}) {
    const CDW_KoltGradient* gradient = nullptr;
    object->GetGradient(gradient);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->GetKind(), CDW_KoltGradient::kRadial);
    ASSERT_EQ(gradient->GetStopCount(), 3);
    for (int i = 0; i < 3; ++i) {
      TDW_KoltGradientStop stop;
      gradient->GetStop(i, stop);
      EXPECT_EQ(stop.position, dialog.GetGradient().GetStops()[std::size_t(i)].position);
      EXPECT_EQ(stop.colour, dialog.GetGradient().GetStops()[std::size_t(i)].colour);
    }
    TDW_KoltGradientGeometry geometry;
    gradient->GetStoredGeometry(geometry);
    const auto& base = geometry.points[TDW_KoltGradientGeometry::kBase];
    // Across, the middle is (100 + 600) / 2 = 350 and the circle's end point lies at the right
    // edge, 600. Down, (100 + 401) / 2 is 250.5 and the expected value is 250.
    EXPECT_DOUBLE_EQ(base[TDW_KoltGradientGeometry::kStart][0], 350);
    EXPECT_DOUBLE_EQ(base[TDW_KoltGradientGeometry::kStart][1], 250);
    EXPECT_DOUBLE_EQ(base[TDW_KoltGradientGeometry::kEndCircle][0], 600);
    // Comparing each object with the one before it is enough to show that all three are the same.
    if (first != nullptr) {
      EXPECT_FALSE(CDW_KoltGradient::IsDifferent(first, gradient));
    }
    first = gradient;
  }
  const CDW_KoltGradient* untouched = nullptr;
  other->GetGradient(untouched);
  EXPECT_EQ(untouched, nullptr);
  ASSERT_NE(fillButton.shown, nullptr);
  EXPECT_EQ(fillButton.shown->GetKind(), CDW_KoltGradient::kRadial);
  // OK also makes the gradient part of the current draw style, not only of the selected objects.
  ASSERT_NE(CurrentDrawStyle().GetGradient(), nullptr);
  EXPECT_EQ(CurrentDrawStyle().GetGradient()->GetStopCount(), 3);
  EXPECT_GT(host.canvasRefreshes, 0);

  // Redo is compared with the page as OK left it, so undo and redo must both be exact in stops and
  // geometry.
  const std::string after = Dump();
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(Dump(), before);
  ASSERT_TRUE(host.document->GetUndoManager()->Redo());
  EXPECT_EQ(Dump(), after);
}

TEST_F(GradientDialog, CancelAndAnEmptySelectionLeavePageAndHistoryAlone) {
  const std::string before = Dump();
  const int steps = Steps();
  {
    CDW_KoltGradientDialog dialog(&host, nullptr, &fillButton);
    EXPECT_EQ(Run(dialog,
                  [&](WindowRef window) {
                    // The working gradient is changed before Cancel, so there is an edit that
                    // could have leaked to the page.
                    TestHitControlByID(window, FourCC("bRev"));
                    TestHitControlByID(window, FourCC("not!"));
                  }),
              kDialogResultCancel);
  }
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(fillButton.shown, nullptr);

  host.page->GetSelection().Clear();
  // Dumped again after clearing the selection, so the comparison holds whether or not the dump
  // shows what is selected.
  const std::string unselected = Dump();
  CDW_KoltGradientDialog dialog(&host, nullptr, &fillButton);
  // With nothing selected OK still closes the dialog with the OK result, but adds no undo step,
  // not even an empty one.
  EXPECT_EQ(Run(dialog, [&](WindowRef window) { TestHitControlByID(window, FourCC("ok  ")); }),
            kDialogResultOk);
  EXPECT_EQ(Dump(), unselected);
  EXPECT_EQ(Steps(), steps);
}

TEST_F(GradientDialog, OpensOnACopyOfTheGivenGradient) {
  CDW_KoltGradientRecord given(0);
  given.SetKind(CDW_KoltGradient::kRadial);
  given.SetStop(0.5f, 0xFF00FF00u, 0.5f);
  // Opened here without a fill target, which the dialog has to accept.
  CDW_KoltGradientDialog dialog(&host, &given, nullptr);
  Run(dialog, [&](WindowRef) {
    EXPECT_EQ(dialog.SettingsPane().KindList().GetSelection(), 1);
    EXPECT_FALSE(dialog.GetGradient().DiffersFrom(given));
    // On a shared gradient this would bring the last stop's colour to the front of the given one;
    // it must still begin with black.
    dialog.GetGradient().Reverse();
  });
  EXPECT_EQ(given.GetStops()[0].colour, 0xFF000000u);
}

// ---- presets ---------------------------------------------------------------------------------------

TEST_F(GradientDialog, PickingAPresetCopiesItAndRemoveIsForUserPresetsOnly) {
  CDW_KoltGradientDialog dialog(&host, nullptr, &fillButton);
  Run(dialog, [&](WindowRef window) {
    dialog.Tabs().ShowPane(1, true);
    CDW_KoltGradientPresetsPane& pane = dialog.PresetsPane();
    CDW_KoltControlGradientPresets& list = pane.Presets();
    TDW_Rect rows;
    list.GetBoundsRect(rows);
    EXPECT_FALSE(pane.RemoveButton().IsEnabled());
    // A stop is selected first so that the check after the click shows the pick clearing it.
    dialog.SettingsPane().Bar().SelectStop(1);
    // Row 1 is "BW Radial".
    TestSendMouseClick(window, rows.left + 50, rows.top + 32 + 10);
    EXPECT_EQ(dialog.SettingsPane().Bar().GetSelectedStop(), -1);
    EXPECT_FALSE(dialog.SettingsPane().ColourButton().IsEnabled());
    EXPECT_EQ(dialog.GetGradient().GetKind(), CDW_KoltGradient::kRadial);
    EXPECT_EQ(dialog.SettingsPane().KindList().GetSelection(), 1);
    // The preview is radial now: black in the middle, white at the right end of the middle row.
    const CDW_DrawContext& preview = dialog.PreviewBar().GetCanvas();
    const TDW_Rect inner = dialog.PreviewBar().GetInnerRect();
    const int middle = (inner.top + inner.bottom) / 2;
    // Black and white have equal channels, so reading green alone is enough. The left end is white
    // as well, which a linear gradient from black would not give.
    EXPECT_LE(GradientChannel(GradientPixel(preview, (inner.left + inner.right) / 2, middle), 8), 8);
    EXPECT_GE(GradientChannel(GradientPixel(preview, inner.right - 1, middle), 8), 245);
    EXPECT_GE(GradientChannel(GradientPixel(preview, inner.left, middle), 8), 245);
    EXPECT_EQ(list.GetSelected(), FindGradientPresetList(0)->GetAt(1));
    // Built-in presets cannot be removed: the button is disabled and a hit on it is not taken.
    EXPECT_FALSE(pane.RemoveButton().IsEnabled());
    EXPECT_FALSE(TestHitControlByID(window, FourCC("bRem")));
    // A click below the last row picks nothing; a right click nothing either.
    TestSendMouseClick(window, rows.left + 50, rows.top + 32 * 4 + 10);
    TestSendMouseClick(window, rows.left + 50, rows.top + 10, 2);
    EXPECT_EQ(list.GetSelected(), FindGradientPresetList(0)->GetAt(1));
    EXPECT_EQ(FindGradientPresetList(0)->GetCount(), 2);

    // Scrolled by whole rows, a click picks the row under it; the pick stays highlighted when it
    // scrolls out of view and back.
    for (int i = 0; i < 8; ++i) FindGradientPresetList(0)->Add(new CDW_KoltGradientRecord(0));
    list.Refresh(true);
    EXPECT_EQ(list.GetVisibleRows(), 4);  // 180 pixels: five whole rows, one fewer for the part row
    list.ScrollTo(0, 3);
    EXPECT_EQ(list.GetFirstRow(), 3);
    // The click is in the top visible row, and with three rows scrolled away that is preset 3.
    TestSendMouseClick(window, rows.left + 50, rows.top + 10);
    EXPECT_EQ(list.GetSelected(), FindGradientPresetList(0)->GetAt(3));
    EXPECT_EQ(GradientPixel(list.GetCanvas(), 2, 2), 0xB5D5FFu);
    // With four visible rows of ten, 6 is the last first row. Preset 3 is out of view, so the top
    // row must have no highlight.
    list.ScrollTo(0, 6);
    EXPECT_EQ(GradientPixel(list.GetCanvas(), 2, 2), 0xFFFFFFu);
    list.ScrollTo(0, 0);
    EXPECT_EQ(list.GetFirstRow(), 0);
    // Scrolled back to the top, preset 3 starts at pixel 96; two pixels into it the highlight is
    // there again.
    EXPECT_EQ(GradientPixel(list.GetCanvas(), 2, 3 * 32 + 2), 0xB5D5FFu);
    EXPECT_TRUE(pane.RemoveButton().IsEnabled());
  });
}

TEST_F(GradientDialog, AnEmptyPresetListDrawsWhiteAndPicksNothing) {
  // Always removes the first entry, as the later ones move up; the id is read before the entry
  // goes.
  while (FindGradientPresetList(0)->GetCount() > 0)
    FindGradientPresetList(0)->RemoveById(FindGradientPresetList(0)->GetAt(0)->GetId());
  CDW_KoltGradientDialog dialog(&host, nullptr, &fillButton);
  Run(dialog, [&](WindowRef window) {
    dialog.Tabs().ShowPane(1, true);
    CDW_KoltControlGradientPresets& list = dialog.PresetsPane().Presets();
    // rows starts at -1 so that the 0 checked below must have come from the call.
    int width = 0, rows = -1;
    list.GetScrollOffset(width, rows);
    EXPECT_EQ(rows, 0);
    const CDW_DrawContext& canvas = list.GetCanvas();
    // Sampling every seventh pixel each way is enough to catch a row, text or highlight drawn by
    // mistake.
    for (int y = 0; y < canvas.GetHeight(); y += 7)
      for (int x = 0; x < canvas.GetWidth(); x += 7) ASSERT_EQ(GradientPixel(canvas, x, y), 0xFFFFFFu);
    TDW_Rect bounds;
    list.GetBoundsRect(bounds);
    TestSendMouseClick(window, bounds.left + 20, bounds.top + 10);
    EXPECT_EQ(list.GetSelected(), nullptr);
    EXPECT_EQ(dialog.GetGradient().GetKind(), CDW_KoltGradient::kLinear);
  });
}

TEST_F(GradientDialog, AddedPresetsAreCheckedNamedFilesThatStayAfterCancelAndCanBeRemoved) {
  struct Case {
    std::string name;
    int refusal;       // 0: accepted
    const char* file;  // written for an accepted name
  };
  // The order matters. "Dawn" has to be accepted before "dAWN" and "Dawn.v2" can clash with it:
  // the first differs only in case, the second only in what follows the dot. A path or a bare dot
  // name is refused as no file name.
  const std::vector<Case> cases = {
      {"", CDW_KoltGradientDialog::kNameEmptyText, nullptr},
      {"Dawn", 0, "Dawn.grad"},
      {"dAWN", CDW_KoltGradientDialog::kNameTakenText, nullptr},
      {"Dawn.v2", CDW_KoltGradientDialog::kNameTakenText, nullptr},  // would write Dawn.grad again
      {"BW Linear", 0, "BW Linear.grad"},
      {"a/b", CDW_KoltGradientDialog::kNameNotFileText, nullptr},
      {"../up", CDW_KoltGradientDialog::kNameNotFileText, nullptr},
      {".", CDW_KoltGradientDialog::kNameNotFileText, nullptr},
      {"..", CDW_KoltGradientDialog::kNameNotFileText, nullptr},
  };
  CDW_KoltGradientDialog dialog(&host, nullptr, &fillButton);
  Run(dialog, [&](WindowRef window) {
    // Radial is not the default, so the kind of an added preset shows that it was copied from the
    // working gradient.
    dialog.GetGradient().SetKind(CDW_KoltGradient::kRadial);
    for (const Case& c : cases) {
      SCOPED_TRACE("name \"" + c.name + "\"");
      const int count = FindGradientPresetList(0)->GetCount();
      std::vector<std::string> alert;
      AnswerName(c.name, alert);
      ASSERT_TRUE(TestHitControlByID(window, FourCC("bAdd")));
      if (c.refusal != 0) {
        EXPECT_TRUE(Shows(alert, c.refusal));
        EXPECT_EQ(FindGradientPresetList(0)->GetCount(), count);
        TestClearModalAnswers();
        continue;
      }
      EXPECT_TRUE(alert.empty());
      // The alert answer was not needed for an accepted name. Left in the queue it would be given
      // to the next prompt in place of the name.
      TestClearModalAnswers();
      ASSERT_EQ(FindGradientPresetList(0)->GetCount(), count + 1);
      // A new preset goes to the end of the list, so its index is the old count.
      const CDW_KoltGradientRecord* added = FindGradientPresetList(0)->GetAt(count);
      EXPECT_EQ(added->GetName().ToStdString(), c.name);
      EXPECT_EQ(added->GetBuiltIn(), 0);
      EXPECT_EQ(added->GetKind(), CDW_KoltGradient::kRadial);
      EXPECT_TRUE(std::filesystem::exists(folder_->File(c.file)));
    }
    // "../up" would have been written to the parent of the gradients folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder_->path()).parent_path() / "up.grad"));
    // Just the two accepted names have files; refused names leave nothing behind, and the built-in
    // presets are not in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_->path()),
                            std::filesystem::directory_iterator()),
              2);
  });
  // Cancelled, the presets and their files stay.
  ASSERT_EQ(FindGradientPresetList(0)->GetCount(), 4);
  EXPECT_TRUE(std::filesystem::exists(folder_->File("Dawn.grad")));

  // A preset added from a picked one is a user preset of its own; removing "Dawn" (row 2) deletes
  // its file only, and the list reloads with nothing picked.
  CDW_KoltGradientDialog again(&host, nullptr, &fillButton);
  Run(again, [&](WindowRef window) {
    again.Tabs().ShowPane(1, true);
    TDW_Rect rows;
    again.PresetsPane().Presets().GetBoundsRect(rows);
    // Row 1 is built in and row 2 is "Dawn". Adding from each gives "Round" at index 4 and "Noon"
    // at index 5.
    TestSendMouseClick(window, rows.left + 50, rows.top + 1 * 32 + 10);
    std::vector<std::string> alert;
    AnswerName("Round", alert);
    ASSERT_TRUE(TestHitControlByID(window, FourCC("bAdd")));
    TestClearModalAnswers();
    TestSendMouseClick(window, rows.left + 50, rows.top + 2 * 32 + 10);
    AnswerName("Noon", alert);
    ASSERT_TRUE(TestHitControlByID(window, FourCC("bAdd")));
    TestClearModalAnswers();
    const TDW_GradientPresetList* list = FindGradientPresetList(0);
    ASSERT_EQ(list->GetCount(), 6);
    for (int i : {4, 5}) {
      EXPECT_EQ(list->GetAt(i)->GetBuiltIn(), 0);
      // i - 3 is the preset each was added from, 4 from 1 and 5 from 2. A copied id would make
      // removal by id ambiguous.
      EXPECT_NE(list->GetAt(i)->GetId(), list->GetAt(i - 3)->GetId());
    }
    EXPECT_TRUE(std::filesystem::exists(folder_->File("Round.grad")));
    EXPECT_TRUE(std::filesystem::exists(folder_->File("Noon.grad")));
    EXPECT_EQ(again.GetGradient().GetKind(), CDW_KoltGradient::kRadial);
    EXPECT_TRUE(again.PresetsPane().RemoveButton().IsEnabled());
    // Adding "Noon" did not move the pick away from "Dawn", so that is the one removed here; "BW
    // Linear" then moves up to index 2.
    ASSERT_TRUE(TestHitControlByID(window, FourCC("bRem")));
    EXPECT_EQ(FindGradientPresetList(0)->GetCount(), 5);
    EXPECT_EQ(list->GetAt(2)->GetName().ToStdString(), "BW Linear");
    EXPECT_TRUE(std::filesystem::exists(folder_->File("Noon.grad")));
    EXPECT_EQ(again.PresetsPane().Presets().GetSelected(), nullptr);
    EXPECT_FALSE(again.PresetsPane().RemoveButton().IsEnabled());
    EXPECT_EQ(again.GetGradient().GetKind(), CDW_KoltGradient::kRadial);  // the working gradient stays
  });
  EXPECT_FALSE(std::filesystem::exists(folder_->File("Dawn.grad")));
  EXPECT_TRUE(std::filesystem::exists(folder_->File("BW Linear.grad")));
}

TEST_F(GradientDialog, APresetWhoseFileCannotBeWrittenIsReportedAndKeptForTheRun) {
  // The gradients folder is a file, so nothing can be written inside it.
  ASSERT_TRUE(kolt::test::WriteFileBytes(folder_->File("plain"), "x"));
  // Changed only after SetUp has loaded the lists, so the two built-in presets are still there.
  // TearDown puts the original path back.
  GetOrCreateAppData(0)->paths[kAppFolderGradients] = CDW_FilePath(folder_->File("plain").c_str());
  CDW_KoltGradientDialog dialog(&host, nullptr, &fillButton);
  Run(dialog, [&](WindowRef window) {
    std::vector<std::string> alert;
    AnswerName("Dusk", alert);
    ASSERT_TRUE(TestHitControlByID(window, FourCC("bAdd")));
    EXPECT_TRUE(Shows(alert, CDW_KoltGradientDialog::kPresetNotSavedText));
    bool named = false;
    // Shows compares only the text before the first argument, so the preset's name in the message
    // is looked for separately.
    for (const std::string& text : alert) named = named || text.find("Dusk") != std::string::npos;
    EXPECT_TRUE(named);
    TestClearModalAnswers();
  });
  // The two built-in presets plus the unsaved one: a failed write does not take the preset out of
  // the list.
  ASSERT_EQ(FindGradientPresetList(0)->GetCount(), 3);
  EXPECT_EQ(FindGradientPresetList(0)->GetAt(2)->GetName().ToStdString(), "Dusk");
}

}  // namespace
