// The lattice, shadow layer and extrude dialogs on a real document, run modally offscreen with a
// canned user: previews (live and on request), OK as one undo step that undoes to the very page,
// Cancel leaving page and history alone, refused values reported or ignored without a crash.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltFxExtrudeDialog.h"
#include "designtools/ui/CDW_KoltLatticeDialog.h"
#include "designtools/ui/CDW_KoltShadowLayerDialog.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_LatticeSettings.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/LatticeOutline.h"
#include "tests/designtools_ui/DesignToolsHostSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// The main window as the dialogs see it: a real document with one page and its history and the
// canvas's three overlay lists.
class EffectToolFakeHost : public designtoolstest::PageHost {
 public:
  // The tests have no canvas to paint, so a refresh request is merely counted and its flags are
  // dropped.
  void RefreshCanvas(std::uint32_t) override { ++canvasRefreshes; }

  int canvasRefreshes = 0;
};

// Gives each test a fresh document with two selected boxes and one unselected box, and a way to
// play the user. DoModal blocks, so the user's part is a function queued beforehand and called
// with the open window. The lattice builder and the default shadow size are process-wide, hence
// the saved copies.
class EffectToolDialog : public kolt::test::UndoEnvironmentTest {
 protected:
  // The Qt application and the interface bundle are asserted first because the dialogs need both.
  // A failed assert here makes gtest skip the test body but still call TearDown.
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // Read before the registration on the next line, because TearDown puts this value back into
    // the shared slot.
    savedLattice_ = ObjectServices().buildLattice;
    RegisterLatticeBuilder();
    savedShadowSize_ = GetAppSettings().defaultShadowSize;
    // Pinned so that the shadow test can expect 0.1, and 0.05 for the inside variant, whatever the
    // settings hold.
    GetAppSettings().defaultShadowSize = 0.1;
    BuildPage(0);
  }
  // Queued answers go first: they capture the test's locals by reference, and those are gone by
  // now. The document is dropped before the windows and before the base class tears down the undo
  // environment.
  void TearDown() override {
    TestClearModalAnswers();
    host.DropDocument();
    TestDisposeAllWindows();
    ObjectServices().buildLattice = savedLattice_;
    GetAppSettings().defaultShadowSize = savedShadowSize_;
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // Two red boxes, selected, and a third one that is not, in a document of the unit kind.
  void BuildPage(std::int32_t units) {
    // Dropping the old document first lets a test call BuildPage again for another unit, as the
    // millimetre test does after SetUp has already made an inch page. Pointers kept from the
    // earlier page must not be used afterwards; first and second are set anew below.
    host.DropDocument();
    host.MakeDocument();
    // Set before a dialog is made, since the extrude dialog shows its lengths in this unit: with
    // 1, a length of one inch reads 25.400.
    host.document->units = units;
    first = kolt::test::MakeRectShape(100, 100, 300, 160);
    second = kolt::test::MakeRectShape(100, 200, 200, 300);
    CDW_KoltObject* other = kolt::test::MakeRectShape(500, 100, 560, 160);
    for (CDW_KoltObject* object : {first, second, other}) {
      // Opaque red. The shadow test's expected start colours, 191 and 25 of red, follow from this
      // fill.
      object->SetFillColor(0xFFFF0000u);
      // Added in this order, first is the bottom-most box. The shadow and extrude tests rely on
      // that when they expect the new object at index 0 and first at index 1.
      host.page->AddObject(object, 0, nullptr);
    }
    // The order matters here too: the lattice dialog loads its settings from the first selected
    // object, and the Cancel test gives just that one a lattice of its own.
    host.page->GetSelection().Add(first, false, false);
    host.page->GetSelection().Add(second, false, false);
  }

  // Runs the dialog on its nib; drive works the open window and the dialog is cancelled
  // afterwards when still open.
  std::int32_t Run(CDW_Dialog& dialog, const char* nib, std::int32_t id, const std::function<void(WindowRef)>& drive) {
    // Queued before DoModal, which returns only when the dialog has closed. The function is copied
    // into the answer, while the dialog is captured by reference and has to outlive the run. The
    // closing hit on Cancel keeps a drive that leaves the dialog open from blocking the test; the
    // loop check skips it when drive has already ended the dialog.
    TestQueueModalAnswer([&dialog, drive](WindowRef window) {
      drive(window);
      if (dialog.IsInModalLoop()) TestHitControlByID(window, FourCC("not!"));
    });
    return dialog.DoModal(GetMainNibRef(), nib, nullptr, id);
  }
  // The next alert is read and answered.
  void ExpectAlert(std::vector<std::string>& texts) {
    // Must be called before the action that raises the alert, because the alert is itself modal
    // and runs inside that action. The vector is filled later through the reference, so it has to
    // stay at its address until then; it remains empty if no alert comes.
    TestQueueModalAnswer([&texts](WindowRef alert) {
      texts = TestWindowTexts(alert);
      TestHitControlByID(alert, FourCC("ok  "));
    });
  }
  static bool Type(CDW_Dialog& dialog, CDW_ControlEditBox& box, const char* text) {
    // Plays typing and then leaving the box: the focus change is handed to the dialog directly, so
    // no real keyboard focus is needed offscreen.
    box.SetText(text, false);
    return dialog.OnFocusChange(nullptr, box.GetControl());
  }
  // Tests compare this with a count taken at their start, not with zero, so steps made while
  // building the page would not disturb them.
  int Steps() { return host.document->GetUndoManager()->GetStepCount(); }
  std::string TopLabel() {
    // With no step to undo the label is empty, so a missing step shows up as a failed comparison
    // and not as a null access.
    CDW_UndoAction* step = host.document->GetUndoManager()->GetUndoStep();
    return step != nullptr ? step->GetLabel().GetText() : "";
  }
  bool Undo() { return host.document->GetUndoManager()->Undo(); }
  // The page as text. Equality of two dumps is how the tests decide that nothing on the page has
  // changed.
  std::string Dump() { return kolt::test::DumpPage(host.page); }
  std::vector<CDW_KoltObject*> PageObjects() { return host.page->GetRoot()->GetChildren(); }

  EffectToolFakeHost host;
  // Not owned by the fixture; BuildPage replaces both pointers along with the page.
  CDW_KoltObject* first = nullptr;
  CDW_KoltObject* second = nullptr;

 private:
  CDW_KoltObjectShape* (*savedLattice_)(const TDW_ObjectRecord&, CDW_KoltObject&) = nullptr;
  double savedShadowSize_ = 0;
};

const TDW_LatticeSettings* EffectLatticeOf(const CDW_KoltObject* object) {
  // Null for an object without a lattice, which the tests use to tell "no lattice" from a lattice
  // with default values.
  return AsLatticeSettings(object->GetLatticeSettings());
}

// ---- lattice ------------------------------------------------------------------------------------

TEST_F(EffectToolDialog, LatticeEditsPreviewOnlyInTheDialogAndOkIsOneStepThatUndoesExactly) {
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltLatticeDialog dialog(&host, &host.page->GetSelection());
  bool untouched = false;
  std::size_t barsAtOpen = 0;
  const std::int32_t answer = Run(dialog, CDW_KoltLatticeDialog::kNibName, CDW_KoltLatticeDialog::kDialogId,
                                  [&](WindowRef window) {
    barsAtOpen = dialog.GetPreviewShapes().size();
    // A find from position 0 that returns 0 is a prefix test, so whatever the box shows after
    // these digits does not matter.
    EXPECT_EQ(dialog.widthBox.GetWholeText().rfind("0.10", 0), 0u) << dialog.widthBox.GetWholeText();
    // The slider counts in tenths, so position 5 stands for 0.5. The hit on the next line plays
    // the user's move and lets the dialog carry the value to the box and the settings.
    dialog.widthSlider.SetValue(5, false);
    TestHitControl(dialog.widthSlider.GetControl());
    EXPECT_EQ(dialog.widthBox.GetWholeText().rfind("0.50", 0), 0u) << dialog.widthBox.GetWholeText();
    EXPECT_DOUBLE_EQ(dialog.GetSettings().lineWidth, 0.5);
    // Angles are brought into one turn: -30 + 360 = 330, and the slider has to follow the
    // corrected text. The rotation below takes off two turns: 725 - 720 = 5.
    Type(dialog, dialog.angleBox, "-30");
    EXPECT_EQ(dialog.angleBox.GetWholeText(), "330");
    EXPECT_EQ(dialog.angleSlider.GetValue(), 330);
    Type(dialog, dialog.rotationBox, "725");
    EXPECT_EQ(dialog.rotationBox.GetWholeText(), "5");
    // Entry 2 stands for columns alone, which leaves one preview shape of the two counted at
    // opening.
    dialog.lineList.SetSelection(2);
    TestHitControl(dialog.lineList.GetControl());
    EXPECT_EQ(dialog.GetSettings().lines, TDW_LatticeSettings::kLinesColumns);
    EXPECT_EQ(dialog.GetPreviewShapes().size(), 1u);
    // Compared while the dialog is still open and has been edited, so a live preview that touched
    // the page's objects would be caught here.
    untouched = Dump() == before;
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(barsAtOpen, 2u);
  EXPECT_TRUE(untouched);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(TopLabel(), "Lattice");
  // One step covers both selected objects, and both must carry the same edited values.
  for (CDW_KoltObject* object : {first, second}) {
    const TDW_LatticeSettings* lattice = EffectLatticeOf(object);
    ASSERT_NE(lattice, nullptr);
    EXPECT_DOUBLE_EQ(lattice->lineWidth, 0.5);
    EXPECT_DOUBLE_EQ(lattice->angle, 330);
    EXPECT_DOUBLE_EQ(lattice->rotation, 5);
  }
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(EffectLatticeOf(first), nullptr);
  EXPECT_EQ(EffectLatticeOf(second), nullptr);
}

TEST_F(EffectToolDialog, LatticeCancelAfterPreviewsPutsEveryObjectBackAndAddsNoStep) {
  // One selected object gets a lattice beforehand and the other has none, so Cancel has two
  // different states to restore. The snapshot and the step count are taken after this change.
  TDW_LatticeSettings own;
  own.gap = 0.5;
  own.lines = TDW_LatticeSettings::kLinesRows;
  first->SetLatticeSettings(&own, true);
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltLatticeDialog dialog(&host, &host.page->GetSelection());
  bool previewed = false;
  Run(dialog, CDW_KoltLatticeDialog::kNibName, CDW_KoltLatticeDialog::kDialogId, [&](WindowRef window) {
    // The first object's settings are loaded.
    EXPECT_DOUBLE_EQ(dialog.GetSettings().gap, 0.5);
    EXPECT_EQ(dialog.lineList.GetSelection(), 1);
    // Two requested previews in a row, which unlike the live one do reach the page's objects. The
    // second must not take the first's result for the original: Cancel has to bring back a gap of
    // 0.5, not 0.2.
    Type(dialog, dialog.gapBox, "0.2");
    TestHitControlByID(window, FourCC("bPrv"));
    Type(dialog, dialog.widthBox, "0.3");
    TestHitControlByID(window, FourCC("bPrv"));
    // The second object is tested for null first, as it had no lattice before the preview. The gap
    // from the first request must still be there next to the width from the second.
    previewed = EffectLatticeOf(second) != nullptr && EffectLatticeOf(first)->gap == 0.2 &&
                EffectLatticeOf(first)->lineWidth == 0.3;
  });
  EXPECT_TRUE(previewed);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Dump(), before);
  ASSERT_NE(EffectLatticeOf(first), nullptr);
  EXPECT_DOUBLE_EQ(EffectLatticeOf(first)->gap, 0.5);
  EXPECT_EQ(EffectLatticeOf(second), nullptr);
}

TEST_F(EffectToolDialog, LatticeTypingErrorsAreShownAndKeepTheValues) {
  const int steps = Steps();
  CDW_KoltLatticeDialog dialog(&host, &host.page->GetSelection());
  struct Case {
    CDW_ControlEditBox* box;
    const char* text;
  };
  // A deque, because the queued answers hold references to its elements; emplace_back on a deque
  // leaves those valid, where a growing vector would move them.
  std::deque<std::vector<std::string>> alerts;
  bool stayedOpen = false;
  Run(dialog, CDW_KoltLatticeDialog::kNibName, CDW_KoltLatticeDialog::kDialogId, [&](WindowRef window) {
    // A copy, as the comparison in the loop needs the values from before any typing.
    const TDW_LatticeSettings start = dialog.GetSettings();
    // What the boxes' filters let through and still is no usable value.
    const std::string huge(400, '9');
    // The 400 nines exceed the largest double, about 1.8e308, so that text is a number in form but
    // not in range. Its string lives as long as the table that points into it.
    const Case cases[] = {{&dialog.widthBox, ""},  {&dialog.widthBox, "0"},
                          {&dialog.widthBox, "."}, {&dialog.angleBox, "-"},
                          {&dialog.angleBox, "99999999999999"}, {&dialog.rotationBox, ""},
                          {&dialog.rotationBox, huge.c_str()}};
    for (const Case& c : cases) {
      alerts.emplace_back();
      ExpectAlert(alerts.back());
      Type(dialog, *c.box, c.text);
      const TDW_LatticeSettings& now = dialog.GetSettings();
      EXPECT_FALSE(now.Differs(start)) << c.text << " " << now.lineWidth << " " << now.gap << " " << now.angle << " "
                                       << now.rotation << " " << now.lines << " " << now.inverse;
    }
    // OK with a refused box says so and does not close.
    dialog.angleBox.SetText("-", false);
    // The eighth alert: seven came from leaving a box, this one comes from OK. It gives the count
    // of 8 refusals checked below.
    alerts.emplace_back();
    ExpectAlert(alerts.back());
    TestHitControlByID(window, FourCC("ok  "));
    // Has to be read here, because Run cancels the dialog as soon as this function returns.
    stayedOpen = dialog.IsInModalLoop();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(dialog.GetRefusals(), 8);
  const std::string said = CDW_String(CDW_KoltLatticeDialog::kValueRefusedText).GetText();
  for (std::size_t i = 0; i < alerts.size(); ++i) {
    bool found = false;
    // The refusal is searched for in whatever texts the alert shows. An empty message is ruled out
    // first, since searching for an empty string succeeds in any text.
    for (const std::string& text : alerts[i])
      if (!said.empty() && text.find(said) != std::string::npos) found = true;
    EXPECT_TRUE(found) << "alert " << i;
  }
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(EffectLatticeOf(first), nullptr);
}

// ---- shadow layer -------------------------------------------------------------------------------

TEST_F(EffectToolDialog, ShadowLayerPreviewsAndOkPlacesItBelowTheSelectionInOneStep) {
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltShadowLayerDialog dialog(&host, host.page);
  std::size_t overlays = 0;
  int previews = 0;
  bool untouched = false;
  const std::int32_t answer =
      Run(dialog, CDW_KoltShadowLayerDialog::kNibName, CDW_KoltShadowLayerDialog::kDialogId, [&](WindowRef window) {
        // Taken before any edit, so it shows that opening the dialog already draws one overlay.
        overlays = host.preview[1].size();
        // A red selection starts at 191 and 25 of red.
        EXPECT_EQ(dialog.GetSettings().firstColor, 0xFFBF0000u);
        EXPECT_EQ(dialog.GetSettings().secondColor, 0xFF190000u);
        // This count comes back after OK as the three children of the placed group.
        Type(dialog, dialog.countBox, "3");
        // A gap of 5 is stored as 3.0: too large a value is held to a limit here, not refused with
        // an alert.
        Type(dialog, dialog.gapBox, "5");
        EXPECT_DOUBLE_EQ(dialog.GetSettings().gap, 3.0);
        EXPECT_TRUE(dialog.gapBox.IsEnabled());
        // A hit turns the box over.
        TestHitControl(dialog.insideBox.GetControl());
        // Inside turns the shadow size of 0.1 into 0.05 and its overlay is then found in list 0;
        // the second hit restores 0.1.
        EXPECT_DOUBLE_EQ(dialog.GetSettings().size, 0.05);
        EXPECT_EQ(host.preview[0].size(), 1u);
        TestHitControl(dialog.insideBox.GetControl());
        EXPECT_DOUBLE_EQ(dialog.GetSettings().size, 0.1);
        previews = dialog.GetPreviewCount();
        untouched = Dump() == before;
        TestHitControlByID(window, FourCC("ok  "));
      });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(overlays, 1u);
  // Count, gap and two hits on the inside box make four previews at the least; the one at opening
  // may add to them.
  EXPECT_GE(previews, 4);
  EXPECT_TRUE(untouched);
  EXPECT_EQ(host.PreviewCount(), 0u);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(TopLabel(), CDW_String(CDW_KoltShadowLayerDialog::kStepText).GetText());
  const std::vector<CDW_KoltObject*> objects = PageObjects();
  // Three boxes and the new group. The assert protects the indexing below.
  ASSERT_EQ(objects.size(), 4u);
  // Below the bottom-most selected object, a group of three layers.
  EXPECT_STREQ(objects[0]->GetName().GetText(), "Shadow Layer");
  EXPECT_EQ(objects[0]->GetChildCount(), 3);
  EXPECT_EQ(objects[1], first);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Dump(), before);
  ASSERT_TRUE(host.document->GetUndoManager()->Redo());
  EXPECT_EQ(PageObjects().size(), 4u);
}

TEST_F(EffectToolDialog, ShadowLayerPrintAndCutTypesAreUndoneWithTheStep) {
  const std::string before = Dump();
  CDW_KoltShadowLayerDialog dialog(&host, host.page);
  Run(dialog, CDW_KoltShadowLayerDialog::kNibName, CDW_KoltShadowLayerDialog::kDialogId, [&](WindowRef window) {
    // With print and cut the work is split: the selected object keeps the printing part, while the
    // shadow placed below it carries the cut line and loses its fill.
    dialog.printCutBox.SetChecked(true, false);
    TestHitControlByID(window, FourCC("ok  "));
  });
  // Starts at -1 so that a call that left it alone would not pass for a real type.
  std::int32_t type = -1;
  first->GetCutDrawType(type);
  EXPECT_EQ(type, kCutDrawPrintCutPrint);
  const CDW_KoltObject* placed = PageObjects().front();
  placed->GetCutDrawType(type);
  EXPECT_EQ(type, kCutDrawPrintCutCut);
  placed->GetFillType(type);
  EXPECT_EQ(type, kFillNone);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Dump(), before);
  // The box is asked directly as well, through the pointer from before, so undo has to restore
  // this very object.
  first->GetCutDrawType(type);
  EXPECT_EQ(type, kCutDrawCut);
}

TEST_F(EffectToolDialog, ShadowLayerCancelAndRefusedValuesLeavePageAndHistoryAlone) {
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltShadowLayerDialog dialog(&host, host.page);
  std::deque<std::vector<std::string>> alerts;
  // Starts true and is combined with each round, so a single OK that closes the dialog turns it
  // false for good.
  bool stayedOpen = true;
  Run(dialog, CDW_KoltShadowLayerDialog::kNibName, CDW_KoltShadowLayerDialog::kDialogId, [&](WindowRef window) {
    const struct {
      CDW_ControlEditBox* box;
      const char* text;
    } refused[] = {{&dialog.countBox, ""}, {&dialog.countBox, "1000000"}, {&dialog.countBox, "0"},
                   {&dialog.mitreBox, "."}};
    for (const auto& c : refused) {
      // The accepted text is put back at the end of each round, so every OK meets just one bad
      // box.
      const std::string good = c.box->GetWholeText();
      // The box is filled but not left, so the check has to come from OK itself.
      c.box->SetText(c.text, false);
      alerts.emplace_back();
      ExpectAlert(alerts.back());
      TestHitControlByID(window, FourCC("ok  "));
      stayedOpen = stayedOpen && dialog.IsInModalLoop();
      c.box->SetText(good.c_str(), false);
    }
    EXPECT_EQ(Dump(), before);
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(alerts.size(), 4u);
  // The number of entries follows from the loop alone; that an alert really appeared shows in its
  // texts having been read.
  for (const auto& alert : alerts) EXPECT_FALSE(alert.empty());
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(host.PreviewCount(), 0u);
}

TEST_F(EffectToolDialog, ShadowLayerWithNothingSelectedShowsNothingAndOkDoesNothing) {
  // Cleared before the dialog is made, so that its colours and first preview are worked out
  // without a selection.
  host.page->GetSelection().Clear();
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltShadowLayerDialog dialog(&host, host.page);
  bool stayedOpen = false;
  Run(dialog, CDW_KoltShadowLayerDialog::kNibName, CDW_KoltShadowLayerDialog::kDialogId, [&](WindowRef window) {
    EXPECT_EQ(host.PreviewCount(), 0u);
    // Black when nothing is selected: 96 and 12.
    EXPECT_EQ(dialog.GetSettings().firstColor, 0xFF606060u);
    TestHitControlByID(window, FourCC("ok  "));
    // With nothing to put a shadow under, OK leaves the dialog open, and Run then cancels it.
    stayedOpen = dialog.IsInModalLoop();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Dump(), before);
}

// ---- extrude ------------------------------------------------------------------------------------

TEST_F(EffectToolDialog, ExtrudeShowsMillimetresAndPreviewsLiveOrOnRequest) {
  // Replaces the inch page from SetUp. The defaults read below are 1 inch for x and 0.5 inch for
  // the depth, shown as 25.4 and 12.7 millimetres.
  BuildPage(1);
  CDW_KoltFxExtrudeDialog dialog(&host, host.page);
  int atOpen = 0, afterLiveEdit = 0, afterQuietEdits = 0, afterRequest = 0;
  Run(dialog, CDW_KoltFxExtrudeDialog::kNibName, CDW_KoltFxExtrudeDialog::kDialogId, [&](WindowRef window) {
    EXPECT_EQ(dialog.xBox.GetWholeText().rfind("25.400", 0), 0u) << dialog.xBox.GetWholeText();
    EXPECT_EQ(dialog.depthBox.GetWholeText().rfind("12.700", 0), 0u) << dialog.depthBox.GetWholeText();
    atOpen = dialog.GetPreviewCount();
    EXPECT_EQ(host.preview[1].size(), 1u);
    // A unit in the text wins over the document's: "2 in" is stored as 2.0 inches on a millimetre
    // page.
    Type(dialog, dialog.depthBox, "2 in");
    EXPECT_DOUBLE_EQ(dialog.GetSettings().depth, 2.0);
    afterLiveEdit = dialog.GetPreviewCount();
    // One hit turns live preview off. The two edits after it are stored but drawn only on request,
    // so the count goes 1, 2, 2, 3.
    TestHitControl(dialog.previewBox.GetControl());
    EXPECT_FALSE(dialog.IsLivePreview());
    Type(dialog, dialog.xBox, "10");
    TestHitControl(dialog.perspectiveBox.GetControl());
    afterQuietEdits = dialog.GetPreviewCount();
    TestHitControlByID(window, FourCC("bPrv"));
    afterRequest = dialog.GetPreviewCount();
    EXPECT_TRUE(dialog.GetSettings().perspective);
  });
  EXPECT_EQ(atOpen, 1);
  EXPECT_EQ(afterLiveEdit, 2);
  EXPECT_EQ(afterQuietEdits, 2);
  EXPECT_EQ(afterRequest, 3);
  EXPECT_EQ(host.PreviewCount(), 0u);
}

TEST_F(EffectToolDialog, ExtrudeOkPutsTheExtrusionBehindTheSelectionAsOneStep) {
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltFxExtrudeDialog dialog(&host, host.page);
  const std::int32_t answer =
      Run(dialog, CDW_KoltFxExtrudeDialog::kNibName, CDW_KoltFxExtrudeDialog::kDialogId,
          [&](WindowRef window) { TestHitControlByID(window, FourCC("ok  ")); });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(TopLabel(), CDW_String(CDW_KoltFxExtrudeDialog::kStepText).GetText());
  const std::vector<CDW_KoltObject*> objects = PageObjects();
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_STREQ(objects[0]->GetName().GetText(), "3D Extrude");
  EXPECT_EQ(objects[1], first);
  // The extrusion reaches past the sources by the sweep (one inch each way per inch of depth).
  EXPECT_GT(objects[0]->GetBounds().right, first->GetBounds().right + 40);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Dump(), before);
}

TEST_F(EffectToolDialog, ExtrudeCancelAndHostileValuesLeavePageAndHistoryAlone) {
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltFxExtrudeDialog dialog(&host, host.page);
  bool stayedOpen = true;
  Run(dialog, CDW_KoltFxExtrudeDialog::kNibName, CDW_KoltFxExtrudeDialog::kDialogId, [&](WindowRef window) {
    // An empty text, a word and a number beyond the range of a double: OK must stay in the dialog
    // for each of them.
    for (const char* text : {"", "abc", "1e999"}) {
      dialog.zBox.SetText(text, false);
      TestHitControlByID(window, FourCC("ok  "));
      stayedOpen = stayedOpen && dialog.IsInModalLoop();
    }
    // A valid value again, so that the depths below are what the previews fail on and not a
    // leftover bad box.
    dialog.zBox.SetText("1", false);
    // Sweeps far beyond any mat build nothing and place nothing, without a long wait.
    const std::string huge(400, '9');
    for (const char* depth : {"100", "99999", huge.c_str()}) {
      Type(dialog, dialog.depthBox, depth);
      TestHitControlByID(window, FourCC("bPrv"));
    }
    EXPECT_EQ(Dump(), before);
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(host.PreviewCount(), 0u);
}

}  // namespace
