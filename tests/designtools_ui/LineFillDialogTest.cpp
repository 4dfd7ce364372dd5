// The line fill and pierce dialogs on a real document, run modally offscreen: previews set the
// effect on the selection at once, OK commits one undo step that undoes to the very page, Cancel
// puts back the appearance and effects of before (the other effect included), refused spacings
// keep the dialog open, angles wrap.
#include <string>

#include "designtools/CDW_KoltObjectPierce.h"
#include "designtools/LineFill.h"
#include "designtools/ui/CDW_KoltLineFillDialog.h"
#include "designtools/ui/CDW_KoltPierceDialog.h"
#include "document/ObjectServices.h"
#include "tests/designtools_ui/PathToolsTestSupport.h"

namespace linefilldialogtest {

using pathtoolstest::Box;

// Fixture for the line fill and pierce dialogs, with one square on the page whose corners are at
// 1,1 and 2,2. Each test takes a Dump and a step count, drives the dialog from a lambda while it
// is modal, then compares both again. Effects are read straight from the square, so a preview can
// be checked before the dialog has been answered.
class LineFillDialog : public pathtoolstest::Bench {
 protected:
  // The services are copied after Bench has set up and before the two builders are registered, so
  // TearDown can assign back a table without them. The fixture's square is placed last.
  void SetUp() override {
    Bench::SetUp();
    saved_ = ObjectServices();
    RegisterLineFillBuilder();
    RegisterPierceBuilder();
    square = Box(1, 1, 2, 2, "Square");
    Place({square});
  }
  void TearDown() override {
    Bench::TearDown();
    ObjectServices() = saved_;
  }
  // Fetches the settings afresh on each call, so a check made after a preview, Cancel or Undo sees
  // the present state. Null means the square carries no line fill.
  const TDW_LineFillSettings* Fill() { return AsLineFillSettings(square->GetLineFillSettings()); }

  TDW_ObjectServices saved_;
  CDW_KoltObject* square = nullptr;
};

TEST_F(LineFillDialog, PreviewSetsTheFillAndOkIsOneUndoStep) {
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltLineFillDialog dialog(&host, &host.page->GetSelection());
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    EXPECT_EQ("0.050 in", dialog.spacingBox.GetWholeText());
    EXPECT_TRUE(dialog.alternateBox.IsChecked());
    Put(dialog.spacingBox, "0.1");
    // One full turn is taken off the angle: 370 is stored as 10.
    Put(dialog.angleBox, "370");
    Put(dialog.directionsBox, "1");
    TestHitControlByID(window, FourCC("bPrv"));
    ASSERT_NE(nullptr, Fill());
    EXPECT_EQ(0.1, Fill()->spacing);
    EXPECT_EQ(10.0, Fill()->angle);
    EXPECT_EQ(1, Fill()->extraDirections);
    EXPECT_NE(nullptr, square->GetLineFillObject());
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(kDialogResultOk, answer);
  EXPECT_EQ(steps + 1, Steps());
  EXPECT_EQ("Line Fill", TopLabel());
  std::int32_t fill = -1;
  square->GetFillType(fill);
  EXPECT_EQ(kFillNone, fill);
  // A single Undo has to reach the dump taken before the dialog opened, which shows that the
  // preview left no step of its own behind.
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(nullptr, Fill());
}

TEST_F(LineFillDialog, CancelAfterPreviewsPutsBackWhatWasThere) {
  // The square carries a pierce before: the previews' line fill removes it, Cancel brings it back.
  TDW_PierceSettings pierce;
  square->SetPierceSettings(&pierce, true);
  // Taken after the pierce is set, so the pierce is part of the state that Cancel has to restore.
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltLineFillDialog dialog(&host, &host.page->GetSelection());
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    // Ticking live preview applies the fill at once; the Preview button is never hit in this test.
    TestHitControl(dialog.livePreviewBox.GetControl());
    EXPECT_TRUE(dialog.IsLivePreview());
    EXPECT_NE(nullptr, Fill());
    EXPECT_EQ(nullptr, square->GetPierceObject());
    Put(dialog.angleBox, "45");
    // The focus change is sent by hand after the text is put in, and the live preview then carries
    // the 45 without a button.
    dialog.OnFocusChange(nullptr, dialog.angleBox.GetControl());
    EXPECT_EQ(45.0, Fill()->angle);
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(kDialogResultCancel, answer);
  EXPECT_EQ(steps, Steps());
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(nullptr, Fill());
  EXPECT_NE(nullptr, square->GetPierceObject());
}

TEST_F(LineFillDialog, SpacingsBelowTheSmallestAreRefused) {
  const std::string before = Dump();
  CDW_KoltLineFillDialog dialog(&host, &host.page->GetSelection());
  Run(dialog, [&](WindowRef window) {
    // Zero, a value just under the limit, a negative number and text that is no number. Both
    // buttons are tried on each, and the dialog must stay in its modal loop or the next value
    // would have no window to act on.
    for (const char* typed : {"0", "0.0009", "-1", "abc"}) {
      Put(dialog.spacingBox, typed);
      TestHitControlByID(window, FourCC("bPrv"));
      EXPECT_EQ(nullptr, Fill()) << typed;
      TestHitControlByID(window, FourCC("ok  "));
      EXPECT_TRUE(dialog.IsInModalLoop()) << typed;
    }
    // The limit itself is accepted: 0.001 gives a fill where 0.0009 gave none.
    Put(dialog.spacingBox, "0.001");
    TestHitControlByID(window, FourCC("bPrv"));
    ASSERT_NE(nullptr, Fill());
    EXPECT_EQ(0.001, Fill()->spacing);
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(before, Dump());
}

// The pierce dialog shares the line fill dialog's bench.
class PierceDialog : public LineFillDialog {};

TEST_F(PierceDialog, OkSetsThePierceInOneUndoStepAndRefusedSpacingsKeepItOpen) {
  // Set before the dialog is built, so its boxes work in millimetres: the spacing shown is 0.05
  // inch times 25.4, or 1.270 mm.
  host.document->units = 1;
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltPierceDialog dialog(&host, &host.page->GetSelection());
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    EXPECT_EQ("1.270 mm", dialog.spacingBox.GetWholeText());
    for (const char* typed : {"0", "-3"}) {
      Put(dialog.spacingBox, typed);
      TestHitControlByID(window, FourCC("ok  "));
      EXPECT_TRUE(dialog.IsInModalLoop());
      EXPECT_EQ(nullptr, square->GetPierceObject());
    }
    // 6.35 mm divided by 25.4 is 0.25 inch, the size expected below. It is compared with a
    // tolerance because it has gone through a unit conversion.
    Put(dialog.spacingBox, "6.35");
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(kDialogResultOk, answer);
  EXPECT_EQ(steps + 1, Steps());
  EXPECT_EQ("Pierce", TopLabel());
  const auto* pierce = dynamic_cast<const CDW_KoltObjectPierce*>(square->GetPierceObject());
  ASSERT_NE(nullptr, pierce);
  EXPECT_NEAR(0.25, pierce->GetSettings().size, 1e-12);
  // Four inches of outline at a quarter inch: 17 points, both ends included.
  EXPECT_EQ(17, pierce->GetPathList()->CountNodes());
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(nullptr, square->GetPierceObject());
}

TEST_F(PierceDialog, CancelAfterAPreviewPutsBackTheLineFill) {
  TDW_LineFillSettings fill;
  // The reverse of the line fill test's Cancel case: here a line fill is in place first, the
  // pierce preview removes it, and Cancel must bring it back without adding an undo step.
  square->SetLineFillSettings(&fill, true);
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltPierceDialog dialog(&host, &host.page->GetSelection());
  Run(dialog, [&](WindowRef window) {
    TestHitControlByID(window, FourCC("bPrv"));
    EXPECT_NE(nullptr, square->GetPierceObject());
    EXPECT_EQ(nullptr, square->GetLineFillObject());
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(steps, Steps());
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(nullptr, square->GetPierceObject());
  EXPECT_NE(nullptr, square->GetLineFillObject());
}

}  // namespace linefilldialogtest
