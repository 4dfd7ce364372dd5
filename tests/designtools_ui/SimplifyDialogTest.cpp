// The simplify dialog on a real document, run modally offscreen with a canned user: the simplified
// copies stay within the threshold's tolerance of their sources, OK simplifies the objects in one
// undo step that undoes to the very page, Cancel leaves page and history alone, and refused
// thresholds alert and change nothing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "designtools/ui/CDW_KoltSimplifyDialog.h"
#include "framework/TDW_AppSettings.h"
#include "tests/designtools_ui/PathToolsTestSupport.h"
#include "tests/shapes/ClipperTestGeometry.h"

namespace {

using cliptest::Ring;
using pathtoolstest::Circle;
using pathtoolstest::Polygon;

// A closed polygon of many points along a wavy ring (inches), as traced outlines come.
CDW_KoltObjectShape* SimplifyWavyRing(double cx, double cy, double radius, int points, const char* name) {
  std::vector<std::array<double, 2>> ring;
  for (int i = 0; i < points; ++i) {
    // The last point stops one step short of the first, leaving the closing edge to the polygon.
    // The sine makes five waves in which the radius swings by 15 percent: a radius of 1.5 runs
    // from 1.275 to 1.725.
    const double a = 2 * M_PI * i / points;
    const double r = radius * (1 + 0.15 * std::sin(5 * a));
    ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return Polygon(ring, name);
}

// Projects p onto the line through a and b and clamps the foot to the segment. For a (0, 0), b (4,
// 0) and p (7, 4), t is 28 / 16 = 1.75, clamped to 1, and the distance to b is 5. A segment of no
// length takes t = 0, which avoids a division by zero and measures to a.
double SimplifySegmentDistance(const CDW_PointD& p, const CDW_PointD& a, const CDW_PointD& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The farthest any point of from lies from the closed polyline to.
double SimplifyFarthest(const Ring& from, const Ring& to) {
  double farthest = 0;
  for (const CDW_PointD& p : from) {
    // An empty outline to leaves this infinite, so losing a whole outline fails any tolerance
    // instead of passing as zero.
    double nearest = INFINITY;
    // The modulo joins the last point to the first, which closes the outline.
    for (std::size_t i = 0; i < to.size(); ++i)
      nearest = std::min(nearest, SimplifySegmentDistance(p, to[i], to[(i + 1) % to.size()]));
    farthest = std::max(farthest, nearest);
  }
  return farthest;
}

// Both ways: how far the simplified outline strays from its source.
double SimplifyStray(const CDW_KoltPath& source, const CDW_KoltPath& simplified) {
  // One direction alone would miss a loss: an outline that kept just half of the ring would still
  // lie close to its source, while the source's other half is far from it. Sampling first lets
  // curves be measured as polylines.
  const Ring a = cliptest::SampledContour(source, 16);
  const Ring b = cliptest::SampledContour(simplified, 16);
  return std::max(SimplifyFarthest(a, b), SimplifyFarthest(b, a));
}

// Returns a copy, as the text belongs to a local string that ends with this function.
std::string TextOf(CDW_ControlStaticText& text) {
  CDW_String out;
  text.GetText(out);
  return out.GetText();
}

// The dialog reads and writes the application's settings, which outlive a test. The fixture
// therefore stores known values, threshold 10 and nodes hidden, and puts the old ones back at the
// end. The dialog takes them up when constructed, so a test that wants others must set them before
// that.
class SimplifyDialog : public pathtoolstest::Bench {
 protected:
  void SetUp() override {
    Bench::SetUp();
    savedThreshold_ = GetAppSettings().simplifyThresh;
    savedNodes_ = GetAppSettings().simplifyShowNodes;
    GetAppSettings().simplifyThresh = 10;
    GetAppSettings().simplifyShowNodes = false;
  }
  void TearDown() override {
    GetAppSettings().simplifyThresh = savedThreshold_;
    GetAppSettings().simplifyShowNodes = savedNodes_;
    Bench::TearDown();
  }
  // A wavy ring of 600 points, a circle of cubics and a 300-point ring, all selected.
  void BuildPage() {
    Place({SimplifyWavyRing(2, 2, 1.5, 600, "Wavy"), Circle(5, 2, 1, "Round"),
           SimplifyWavyRing(3, 5, 0.5, 300, "Small")});
  }
  // The page's second object is the circle of cubics.
  static double SimplifySlack(std::size_t index) { return index == 1 ? 0.15 : 0.02; }
  // The selection's own list, not a copy; the dialogs are given its address.
  std::vector<CDW_KoltObject*>& Selected() { return host.page->GetSelection().objects; }
  // The tests compare this sum with the numbers the dialog shows for its input and its output.
  int Anchors(const std::vector<CDW_KoltObject*>& objects) {
    int count = 0;
    for (const CDW_KoltObject* object : objects) count += object->CountOutlineAnchors();
    return count;
  }

 private:
  std::int32_t savedThreshold_ = 10;
  bool savedNodes_ = false;
};

// At every threshold the copies, and then the objects themselves, stay within the tolerance
// (threshold / 100 document units; 0 counts as 0.01) of their sources, with fewer nodes from a
// threshold of 10 on. Outlines of cubics get a slack of 0.15 unit more: where the source's own
// cubics meet, the refitted curve passes up to that far beside them.
TEST_F(SimplifyDialog, CopiesAndResultsStayWithinTheThresholdsTolerance) {
  for (int threshold : {0, 10, 50, 100}) {
    SCOPED_TRACE(threshold);
    // Each threshold gets a new document. The round before ends with its result redone, and those
    // simplified objects would otherwise stay on the page and break the count of three layers.
    host.DropDocument();
    host.MakeDocument();
    BuildPage();
    std::vector<CDW_KoltPath*> sources;
    // Cloned because OK changes the objects themselves, and the result has to be measured against
    // the outlines as they were. The clones belong to the test and are deleted at the end of the
    // round.
    for (CDW_KoltObject* object : Selected()) sources.push_back(object->GetPathList()->PathAt(0)->Clone(0));
    const std::string before = Dump();
    const int steps = Steps();
    // Threshold 50 allows 0.5 unit and 100 a whole one; 0 still allows 0.01.
    const double tolerance = threshold > 0 ? threshold / 100.0 : 0.01;
    CDW_KoltSimplifyDialog dialog(&host, &Selected());
    const std::int32_t answer = Run(dialog, [&](WindowRef window) {
      Put(dialog.thresholdBox, std::to_string(threshold).c_str());
      TestHitControlByID(window, FourCC("bSpr"));
      EXPECT_EQ(threshold, dialog.GetThreshold());
      ASSERT_EQ(3u, dialog.GetCopies().size());
      // Sources, copies and later the page's layers are matched by index, so all three must keep
      // the order in which BuildPage placed the objects.
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_LE(SimplifyStray(*sources[i], *dialog.GetCopies()[i]->GetPathList()->PathAt(0)),
                  tolerance + SimplifySlack(i))
            << i;
      EXPECT_EQ(std::to_string(Anchors(dialog.GetRecord().GetCopies())), TextOf(dialog.outputCountText));
      EXPECT_EQ(std::to_string(Anchors(Selected())), TextOf(dialog.inputCountText));
      // The preview works on copies, so up to OK the page has to be unchanged.
      EXPECT_EQ(before, Dump());
      TestHitControlByID(window, FourCC("ok  "));
    });
    ASSERT_EQ(kDialogResultOk, answer);
    EXPECT_EQ(steps + 1, Steps());
    EXPECT_EQ("Simplify", TopLabel());
    EXPECT_EQ(threshold, GetAppSettings().simplifyThresh);
    const std::vector<CDW_KoltObject*>& layers = host.page->GetRoot()->GetChildren();
    ASSERT_EQ(3u, layers.size());
    for (std::size_t i = 0; i < 3; ++i) {
      const CDW_KoltPath* result = layers[i]->GetPathList()->PathAt(0);
      EXPECT_LE(SimplifyStray(*sources[i], *result), tolerance + SimplifySlack(i)) << i;
      // The circle is left out because it starts with few nodes and has none to spare. For the
      // wavy rings fewer than half must remain, so a ring of 600 nodes has to end below 300.
      if (i != 1 && threshold >= 10) {
        EXPECT_LT(result->NodeCount(), sources[i]->NodeCount() / 2) << i;
      }
    }
    // Taken before the undo, so that redo can be held against the exact result of OK.
    const std::string after = Dump();
    ASSERT_TRUE(host.document->GetUndoManager()->Undo());
    EXPECT_EQ(before, Dump());
    ASSERT_TRUE(host.document->GetUndoManager()->Redo());
    EXPECT_EQ(after, Dump());
    for (CDW_KoltPath* source : sources) delete source;
  }
}

TEST_F(SimplifyDialog, OpensOnTheStoredSettingsAndShowsBothCounts) {
  // Both values differ from what SetUp stores, so finding them in the dialog shows that they were
  // read from the settings.
  GetAppSettings().simplifyThresh = 25;
  GetAppSettings().simplifyShowNodes = true;
  BuildPage();
  CDW_KoltSimplifyDialog dialog(&host, &Selected());
  Run(dialog, [&](WindowRef) {
    EXPECT_EQ("25", dialog.thresholdBox.GetWholeText());
    EXPECT_TRUE(dialog.showNodesBox.IsChecked());
    // Opening runs one preview by itself; no button has been pressed here.
    EXPECT_EQ(1, dialog.GetPreviewCount());
    EXPECT_TRUE(dialog.GetOutputPreview().IsShowingNodes());
    // These lists hold pointers, so equality means that the previews draw the selected objects and
    // the dialog's own copies, not further clones.
    EXPECT_EQ(Selected(), dialog.GetInputPreview().GetObjects());
    EXPECT_EQ(dialog.GetCopies(), dialog.GetOutputPreview().GetObjects());
    const int input = std::stoi(TextOf(dialog.inputCountText));
    const int output = std::stoi(TextOf(dialog.outputCountText));
    EXPECT_EQ(Anchors(Selected()), input);
    EXPECT_GT(output, 0);
    EXPECT_LT(output, input);
  });
  // Stored settings out of range start from the default.
  GetAppSettings().simplifyThresh = 5000;
  // Never run: the threshold is already settled by the constructor.
  CDW_KoltSimplifyDialog second(&host, &Selected());
  EXPECT_EQ(CDW_KoltSimplifyDialog::kDefaultThreshold, second.GetThreshold());
}

TEST_F(SimplifyDialog, ShowingNodesRedrawsWithoutSimplifyingAgain) {
  BuildPage();
  CDW_KoltSimplifyDialog dialog(&host, &Selected());
  Run(dialog, [&](WindowRef) {
    // The pointers are kept, not the shapes. Simplifying again would make new copies and raise the
    // preview count, and both are compared after every click.
    const std::vector<CDW_KoltObject*> copies = dialog.GetCopies();
    const std::string count = TextOf(dialog.outputCountText);
    const int previews = dialog.GetPreviewCount();
    // SetUp stores nodes as hidden, so the first of the three clicks turns them on.
    for (bool expected : {true, false, true}) {
      TestHitControl(dialog.showNodesBox.GetControl());
      EXPECT_EQ(expected, dialog.GetInputPreview().IsShowingNodes());
      EXPECT_EQ(expected, dialog.GetOutputPreview().IsShowingNodes());
      EXPECT_EQ(previews, dialog.GetPreviewCount());
      EXPECT_EQ(copies, dialog.GetCopies());
      EXPECT_EQ(count, TextOf(dialog.outputCountText));
    }
  });
}

TEST_F(SimplifyDialog, RefusedThresholdsAlertAndChangeNothing) {
  BuildPage();
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltSimplifyDialog dialog(&host, &Selected());
  Run(dialog, [&](WindowRef window) {
    const std::vector<CDW_KoltObject*> copies = dialog.GetCopies();
    const std::string count = TextOf(dialog.outputCountText);
    // 100 is accepted in the test above, so 101 is the first value too high. "1e3" must not be
    // read as 1 or as 1000, and the twenty nines overflow even a 64-bit integer, so the number may
    // not wrap into the range.
    for (const char* typed : {"150", "101", "-5", "abc", "1e3", "99999999999999999999"}) {
      SCOPED_TRACE(typed);
      Put(dialog.thresholdBox, typed);
      std::vector<std::string> texts;
      // Queued before the click, since the alert is modal and the click does not return until it
      // is answered.
      AnswerAlert(&texts);
      TestHitControlByID(window, FourCC("bSpr"));
      EXPECT_TRUE(Shows(texts, "threshold")) << testing::PrintToString(texts);
      // The queued answer has been used up, so the alert did appear.
      EXPECT_EQ(0, TestPendingModalAnswers());
      EXPECT_EQ(copies, dialog.GetCopies());
      EXPECT_EQ(count, TextOf(dialog.outputCountText));
      EXPECT_EQ(10, dialog.GetThreshold());
      // OK has to refuse the same text with an alert of its own; its texts do not matter here,
      // only that the dialog stays open.
      AnswerAlert(nullptr);
      TestHitControlByID(window, FourCC("ok  "));
      EXPECT_TRUE(dialog.IsInModalLoop());
    }
    // A refused threshold must not reach the stored settings either, or the next dialog would open
    // on it.
    EXPECT_EQ(10, GetAppSettings().simplifyThresh);
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(steps, Steps());
}

// Cancel leaves the page and history alone, though a previewed threshold is kept in the settings.
TEST_F(SimplifyDialog, CancelLeavesPageAndHistoryButKeepsTheSettings) {
  BuildPage();
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltSimplifyDialog dialog(&host, &Selected());
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    // An empty box counts as 0 and is not refused, unlike text that is no number, so this preview
    // runs without an alert.
    Put(dialog.thresholdBox, "");
    TestHitControl(dialog.showNodesBox.GetControl());
    TestHitControlByID(window, FourCC("bSpr"));
    EXPECT_EQ(0, dialog.GetThreshold());
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(kDialogResultCancel, answer);
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(steps, Steps());
  // The 0 was stored by the preview, as the dialog was cancelled afterwards; the same holds for
  // the nodes box.
  EXPECT_EQ(0, GetAppSettings().simplifyThresh);
  EXPECT_TRUE(GetAppSettings().simplifyShowNodes);
}

TEST_F(SimplifyDialog, AnEmptySelectionLeavesNoStep) {
  // The false leaves the circle unselected: the page has an object, but the dialog gets an empty
  // list.
  Place({Circle(1, 1, 0.5, "Unselected")}, false);
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltSimplifyDialog dialog(&host, &Selected());
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    EXPECT_EQ("0", TextOf(dialog.inputCountText));
    EXPECT_EQ("0", TextOf(dialog.outputCountText));
    // With nothing to simplify OK still closes the dialog as accepted, but it must not leave an
    // empty step in the history.
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(kDialogResultOk, answer);
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(steps, Steps());
}

TEST_F(SimplifyDialog, ResizingSmallerThanOpenedMovesNothing) {
  BuildPage();
  CDW_KoltSimplifyDialog dialog(&host, &Selected());
  Run(dialog, [&](WindowRef) {
    // The checks at the end pick from this list by index: 0 is the OK button and 2 the box around
    // the output.
    std::vector<CDW_Control*> controls = {&dialog.okButton, &dialog.previewButton, &dialog.outputGroup,
                                          &dialog.inputPreview, &dialog.outputPreview, &dialog.settingsGroup};
    std::vector<TDW_Rect> opened;
    for (CDW_Control* control : controls) {
      TDW_Rect rect;
      ASSERT_TRUE(control->GetBoundsRect(rect));
      opened.push_back(rect);
    }
    // Smaller than the opened size of 600 x 420 both ways. The growth must count as zero, not as
    // negative, or the controls would slide over each other.
    dialog.OnSize(300, 200);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      TDW_Rect rect;
      ASSERT_TRUE(controls[i]->GetBoundsRect(rect));
      EXPECT_EQ(opened[i].left, rect.left) << i;
      EXPECT_EQ(opened[i].top, rect.top) << i;
      EXPECT_EQ(opened[i].right, rect.right) << i;
      EXPECT_EQ(opened[i].bottom, rect.bottom) << i;
    }
    // Growing by 100 x 60: the after box moves by half the width, the buttons by all of it.
    dialog.OnSize(700, 480);
    // Measured against the opened positions, not the last size: 700 - 600 gives 100 and 480 - 420
    // gives 60, although the window was 300 x 200 just before.
    TDW_Rect ok, after;
    ASSERT_TRUE(dialog.okButton.GetBoundsRect(ok));
    ASSERT_TRUE(dialog.outputGroup.GetBoundsRect(after));
    EXPECT_EQ(opened[0].left + 100, ok.left);
    EXPECT_EQ(opened[0].top + 60, ok.top);
    // The left edge moves by 50 and the right edge by 100, so the box itself grows 50 wider and
    // the input side gets the other half.
    EXPECT_EQ(opened[2].left + 50, after.left);
    EXPECT_EQ(opened[2].right + 100, after.right);
    EXPECT_EQ(opened[2].bottom + 60, after.bottom);
  });
}

}  // namespace
