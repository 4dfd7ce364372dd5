// The four image effect dialogs on a real document: previews follow the edits when live, OK gives
// the pictures their filtered versions in one undo step "FX", cancel leaves the page and its
// history as they were, and the boxes, sliders and lists keep the settings in range.
#include <functional>
#include <string>
#include <vector>

#include "document/TDW_ObjectSelection.h"
#include "tests/raster_ui/ImageFxTestSupport.h"

namespace {

using kolt::test::ImageFxBench;

// Drives the image effect dialogs on a page holding two selected pictures and a plain shape, and
// checks what reaches the page, the undo history and the dialog's own controls. Run builds a
// dialog, queues the lambda as the canned user, enters the modal loop and returns the result code.
// Checks inside a lambda therefore see the open window, and checks after Run see the closed one. A
// lambda that leaves the dialog open gets it cancelled by the bench. The dialog object outlives
// Run, so a test that opens another one first resets it and disposes the windows.
class ImageFxDialog : public ImageFxBench {};

// One row of the table shared by the apply and cancel tests. The edit has to move a setting away
// from its default, because choosing the value a control already holds causes no preview update
// and both tests count updates.
struct EffectEdit {
  const char* what;
  std::int32_t kind;
  // Changes one setting as a user does.
  std::function<void(CDW_KoltImageFxDialog&)> edit;
};

// The casts are static, so the kind in a row and the class its lambda casts to must agree; Run
// creates the dialog from that same kind. Slide and Choose are public static members of the bench,
// which lets these lambdas call them without a fixture object.
std::vector<EffectEdit> EveryEffect() {
  return {
      {"black and white", CDW_KoltImageFxDialog::kKindBlackWhite,
       [](CDW_KoltImageFxDialog& d) {
         // The threshold starts at 128, so 90 is a real change.
         ImageFxBench::Slide(static_cast<CDW_KoltImageFxDialog_BlackWhite&>(d).ThresholdSlider(), 90);
       }},
      {"brightness", CDW_KoltImageFxDialog::kKindBrightness,
       [](CDW_KoltImageFxDialog& d) {
         ImageFxBench::Slide(static_cast<CDW_KoltImageFxDialog_Brightness&>(d).BrightnessSlider(), 60);
       }},
      {"grayscale", CDW_KoltImageFxDialog::kKindGrayscale,
       [](CDW_KoltImageFxDialog& d) {
         ImageFxBench::Choose(static_cast<CDW_KoltImageFxDialog_Grayscale&>(d).TypeList(), 4);
       }},
      {"halftone", CDW_KoltImageFxDialog::kKindHalftone,
       [](CDW_KoltImageFxDialog& d) {
         // Item 1 is the diffusion type. Choosing it also swaps the matrix and pattern lists for
         // the diffusion list.
         ImageFxBench::Choose(static_cast<CDW_KoltImageFxDialog_Halftone&>(d).TypeList(), 1);
       }},
  };
}

TEST_F(ImageFxDialog, EachEffectPreviewsThenAppliesInOneUndoStep) {
  for (const EffectEdit& c : EveryEffect()) {
    SCOPED_TRACE(c.what);
    // A copy of the stored pixel bytes, so it stays valid for comparison after the dialog has
    // replaced the pictures.
    const auto before = PagePictures();
    ASSERT_EQ(before.size(), 2u);
    // Read again in each round, because BuildPage at the end of the loop replaces the document
    // whose undo manager is counted here.
    const int steps = Steps();
    bool filteredWhileOpen = false;
    int updates = 0;
    const std::int32_t answer = Run(c.kind, [&](WindowRef window) {
      c.edit(*dialog);
      filteredWhileOpen = AllFiltered();
      updates = dialog->GetPreviewUpdateCount();
      // Previews never reach the page.
      EXPECT_EQ(PagePictures(), before);
      // The control code needs exactly four characters, hence the two trailing spaces.
      TestHitControlByID(window, FourCC("ok  "));
    });
    EXPECT_EQ(answer, kDialogResultOk);
    EXPECT_TRUE(filteredWhileOpen);
    EXPECT_GE(updates, 1);
    // Two pictures change but the count rises by one, so a single Undo covers both.
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(TopLabel(), "FX");
    const auto after = PagePictures();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    // The selection was emptied and the canvas told.
    EXPECT_EQ(host.page->GetSelection().Count(), 0);
    EXPECT_GE(host.previewClears, 1);
    // The step takes the page back as it was before OK (the project format does not carry the
    // pictures themselves yet, so only the page's objects are compared here).
    const std::size_t objects = host.page->GetRoot()->GetChildren().size();
    ASSERT_TRUE(host.document->GetUndoManager()->Undo());
    EXPECT_EQ(host.page->GetRoot()->GetChildren().size(), objects);
    // Undo brings back the selection as well: the two pictures and the shape, although the shape
    // was not filtered.
    EXPECT_EQ(host.page->GetSelection().Count(), 3);
    ASSERT_TRUE(host.document->GetUndoManager()->Redo());
    EXPECT_EQ(host.page->GetSelection().Count(), 0);
    // The dialog was created with a pointer to the page's selection, so it goes before BuildPage
    // drops that document.
    dialog.reset();
    BuildPage();
    TestDisposeAllWindows();
  }
}

// No BuildPage is needed between rounds here: a cancelled dialog must leave the page untouched, so
// the same document serves each effect, and damage done by one would show up in the next.
TEST_F(ImageFxDialog, CancelAfterLivePreviewsLeavesPageAndHistory) {
  for (const EffectEdit& c : EveryEffect()) {
    SCOPED_TRACE(c.what);
    const auto before = PagePictures();
    const std::string dump = kolt::test::DumpPage(host.page);
    const CDW_FilePath firstFile = first->GetImagePath();
    const int steps = Steps();
    int updates = 0;
    const std::int32_t answer = Run(c.kind, [&](WindowRef window) {
      c.edit(*dialog);
      // The live edit gives one update and this button gives another even though nothing changed
      // in between, which accounts for the minimum of two checked below.
      TestHitControlByID(window, FourCC("bUpd"));
      TestHitControlByID(window, FourCC("bZmi"));
      updates = dialog->GetPreviewUpdateCount();
      TestHitControlByID(window, FourCC("not!"));
    });
    EXPECT_EQ(answer, kDialogResultCancel);
    EXPECT_GE(updates, 2);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(PagePictures(), before);
    // The very same objects, with the same files, still selected.
    EXPECT_EQ(kolt::test::DumpPage(host.page), dump);
    EXPECT_EQ(first->GetImagePath().GetPathText(), firstFile.GetPathText());
    EXPECT_TRUE(host.page->GetSelection().Contains(first));
    dialog.reset();
    TestDisposeAllWindows();
  }
}

// Each case opens a new dialog, so a refused text is expected to leave the default behind: 0 for
// brightness, 128 for the threshold, 255 for the levels.
TEST_F(ImageFxDialog, EditBoxesRefuseOutOfRangeAndKeepTheirValueWhenEmptied) {
  struct BoxCase {
    const char* what;
    std::int32_t kind;
    const char* typed;
    // The expected return value of OnFocusChange, which also decides whether one preview update or
    // none is expected.
    bool accepted;
    int stored;  // the setting afterwards
  };
  // The rows sit on both sides of the limits: levels 2 is taken while 1 and 256 are refused, and
  // brightness takes -100 but not 150. An empty text counts as accepted and causes one update
  // although the value stays the same, whereas a lone sign is refused and causes none.
  const BoxCase cases[] = {
      {"brightness 150", CDW_KoltImageFxDialog::kKindBrightness, "150", false, 0},
      {"brightness 40", CDW_KoltImageFxDialog::kKindBrightness, "40", true, 40},
      {"brightness -100", CDW_KoltImageFxDialog::kKindBrightness, "-100", true, -100},
      {"brightness empty", CDW_KoltImageFxDialog::kKindBrightness, "", true, 0},
      {"brightness a lone sign", CDW_KoltImageFxDialog::kKindBrightness, "-", false, 0},
      {"threshold 300", CDW_KoltImageFxDialog::kKindBlackWhite, "300", false, 128},
      {"threshold 200", CDW_KoltImageFxDialog::kKindBlackWhite, "200", true, 200},
      {"threshold empty", CDW_KoltImageFxDialog::kKindBlackWhite, "", true, 128},
      {"levels 1", CDW_KoltImageFxDialog::kKindGrayscale, "1", false, 255},
      {"levels 256", CDW_KoltImageFxDialog::kKindGrayscale, "256", false, 255},
      {"levels 2", CDW_KoltImageFxDialog::kKindGrayscale, "2", true, 2},
      {"levels empty", CDW_KoltImageFxDialog::kKindGrayscale, "", true, 255},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    bool answered = true;
    // No row expects -999, so the checks fail if the lambda stops before filling these in.
    int stored = -999, slider = -999, updates = 0;
    std::string shown;
    Run(c.kind, [&](WindowRef) {
      // The updates are counted as a difference, so previews made while opening do not matter.
      const int updatesBefore = dialog->GetPreviewUpdateCount();
      CDW_ControlEditBox* box = nullptr;
      CDW_ControlSlider* bar = nullptr;
      std::function<int()> setting;
      // Finds the box, the slider and the getter by the dialog's real class. A kind without a
      // branch leaves box null, and the assertion below then ends the lambda and Run cancels the
      // dialog.
      if (auto* b = dynamic_cast<CDW_KoltImageFxDialog_Brightness*>(dialog.get())) {
        box = &b->BrightnessBox();
        bar = &b->BrightnessSlider();
        // Captures the pointer by value because b goes out of scope before the getter is called.
        setting = [b] { return int(b->Settings().brightness); };
      } else if (auto* w = dynamic_cast<CDW_KoltImageFxDialog_BlackWhite*>(dialog.get())) {
        box = &w->ThresholdBox();
        bar = &w->ThresholdSlider();
        setting = [w] { return int(w->Settings().threshold); };
      } else if (auto* g = dynamic_cast<CDW_KoltImageFxDialog_Grayscale*>(dialog.get())) {
        box = &g->LevelsBox();
        bar = &g->LevelsSlider();
        setting = [g] { return int(g->Settings().levels); };
      }
      ASSERT_NE(box, nullptr);
      box->SetText(c.typed, false);
      // Called directly instead of through the bench's Type helper, since the returned answer is
      // part of the check. The box's control is passed as the one losing the focus.
      answered = dialog->OnFocusChange(nullptr, box->GetControl());
      stored = setting();
      slider = bar->GetValue();
      shown = box->GetWholeText();
      updates = dialog->GetPreviewUpdateCount() - updatesBefore;
    });
    EXPECT_EQ(answered, c.accepted);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(slider, c.stored);
    // A refused or empty box shows the stored value again, never an empty box or 0.
    EXPECT_EQ(shown, std::to_string(c.stored));
    EXPECT_EQ(updates, c.accepted ? 1 : 0);
    dialog.reset();
    TestDisposeAllWindows();
  }
}

TEST_F(ImageFxDialog, SlidersAndListsStoreOnlyRealChanges) {
  Run(CDW_KoltImageFxDialog::kKindBlackWhite, [&](WindowRef) {
    auto& d = static_cast<CDW_KoltImageFxDialog_BlackWhite&>(*dialog);
    EXPECT_EQ(d.ThresholdBox().GetWholeText(), "128");
    int updates = d.GetPreviewUpdateCount();
    Slide(d.ThresholdSlider(), 77);
    EXPECT_EQ(d.Settings().threshold, 77);
    EXPECT_EQ(d.ThresholdBox().GetWholeText(), "77");
    EXPECT_EQ(d.GetPreviewUpdateCount(), updates + 1);
    // The same value again, and the same list item again, update nothing.
    Slide(d.ThresholdSlider(), 77);
    // Item 0 is already selected at opening, so this must not count as a change.
    Choose(d.MethodList(), 0);
    EXPECT_EQ(d.GetPreviewUpdateCount(), updates + 1);
    // Ordered shows the matrix and pattern controls, Floyd hides them.
    EXPECT_FALSE(d.MatrixList().IsVisible());
    Choose(d.MethodList(), 1);
    EXPECT_EQ(d.Settings().ditherMethod, 1);
    // The default matrix size 8 shows "8x8"; the list takes sizes through the one table.
    EXPECT_EQ(d.MatrixList().GetSelection(), 2);
    // Items 0, 1 and 2 stand for sizes 2, 4 and 8, so the stored value is not the list index. The
    // pattern list below does store its index.
    Choose(d.MatrixList(), 1);
    EXPECT_EQ(d.Settings().matrixSize, 4);
    Choose(d.MatrixList(), 2);
    EXPECT_EQ(d.Settings().matrixSize, 8);
    Choose(d.PatternList(), 3);
    EXPECT_EQ(d.Settings().orderedPattern, 3);
    EXPECT_TRUE(d.MatrixList().IsVisible());
    EXPECT_TRUE(d.PatternList().IsVisible());
    EXPECT_TRUE(d.MatrixLabel().IsVisible());
    EXPECT_TRUE(d.PatternLabel().IsVisible());
    Choose(d.MethodList(), 2);
    EXPECT_FALSE(d.MatrixList().IsVisible());
    EXPECT_FALSE(d.PatternLabel().IsVisible());
  });
  // Ends the first dialog completely before the halftone one opens in the same test.
  dialog.reset();
  TestDisposeAllWindows();
  Run(CDW_KoltImageFxDialog::kKindHalftone, [&](WindowRef) {
    auto& d = static_cast<CDW_KoltImageFxDialog_Halftone&>(*dialog);
    // Halftone opens on type 0, which shows the matrix and pattern lists; type 1 shows the
    // diffusion list in their place.
    EXPECT_FALSE(d.DiffusionList().IsVisible());
    EXPECT_TRUE(d.MatrixList().IsVisible());
    Choose(d.TypeList(), 1);
    EXPECT_EQ(d.Settings().halftoneType, 1);
    EXPECT_TRUE(d.DiffusionList().IsVisible());
    EXPECT_TRUE(d.DiffusionLabel().IsVisible());
    EXPECT_FALSE(d.MatrixList().IsVisible());
    EXPECT_FALSE(d.PatternLabel().IsVisible());
    Choose(d.DiffusionList(), 2);
    EXPECT_EQ(d.Settings().diffusionMethod, 2);
    Choose(d.TypeList(), 0);
    EXPECT_TRUE(d.PatternList().IsVisible());
    Choose(d.MatrixList(), 0);
    EXPECT_EQ(d.Settings().matrixSize, 2);
  });
}

TEST_F(ImageFxDialog, WithLiveUpdateOffOnlyTheUpdateButtonPreviews) {
  // Must be set before Run, since the dialog's box shows the shared setting. The bench restores
  // the saved value in TearDown.
  GetAppSettings().fxAutoUpdate = false;
  Run(CDW_KoltImageFxDialog::kKindBrightness, [&](WindowRef window) {
    auto& d = static_cast<CDW_KoltImageFxDialog_Brightness&>(*dialog);
    EXPECT_FALSE(d.LiveUpdateBox().IsChecked());
    Slide(d.ContrastSlider(), -30);
    Type(d.BrightnessBox(), "25");
    EXPECT_EQ(d.Settings().contrast, -30);
    EXPECT_EQ(d.Settings().brightness, 25);
    // Both settings are stored by now, yet no picture has been filtered.
    EXPECT_EQ(d.GetPreviewUpdateCount(), 0);
    EXPECT_FALSE(AllFiltered());
    TestHitControlByID(window, FourCC("bUpd"));
    EXPECT_EQ(d.GetPreviewUpdateCount(), 1);
    EXPECT_TRUE(AllFiltered());
    // Ticking the box stores the shared setting without an update of its own.
    TestHitControlByID(window, FourCC("cUpd"));
    EXPECT_TRUE(GetAppSettings().fxAutoUpdate);
    EXPECT_EQ(d.GetPreviewUpdateCount(), 1);
  });
}

// The first dialog is changed and then cancelled by Run; the second must show none of those
// values, neither in its settings nor in its controls.
TEST_F(ImageFxDialog, EveryOpeningStartsFromTheDefaults) {
  Run(CDW_KoltImageFxDialog::kKindGrayscale, [&](WindowRef) {
    auto& d = static_cast<CDW_KoltImageFxDialog_Grayscale&>(*dialog);
    Slide(d.LevelsSlider(), 9);
    Choose(d.MethodList(), 3);
  });
  dialog.reset();
  TestDisposeAllWindows();
  Run(CDW_KoltImageFxDialog::kKindGrayscale, [&](WindowRef) {
    auto& d = static_cast<CDW_KoltImageFxDialog_Grayscale&>(*dialog);
    EXPECT_EQ(d.Settings().levels, 255);
    EXPECT_EQ(d.Settings().ditherMethod, 0);
    EXPECT_EQ(d.Settings().matrixSize, 8);
    EXPECT_EQ(d.Settings().orderedPattern, 1);
    EXPECT_EQ(d.LevelsBox().GetWholeText(), "255");
    EXPECT_EQ(d.LevelsSlider().GetValue(), 255);
    EXPECT_EQ(d.TypeList().GetSelection(), 0);
    EXPECT_EQ(d.MethodList().GetSelection(), 0);
    EXPECT_EQ(d.PatternList().GetSelection(), 1);
  });
}

// The pictures stay on the page but are not selected, so the effect has no sources. OK still adds
// a step, and the pictures must stay byte for byte the same.
TEST_F(ImageFxDialog, WithoutImagesOkStillMakesAnEmptyStep) {
  host.page->GetSelection().Clear();
  host.page->GetSelection().Add(shape, false, false);
  const auto before = PagePictures();
  const int steps = Steps();
  const std::int32_t answer = Run(CDW_KoltImageFxDialog::kKindHalftone, [&](WindowRef window) {
    EXPECT_TRUE(dialog->GetEffect()->GetSources().empty());
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(PagePictures(), before);
}

TEST_F(ImageFxDialog, KindsNibsAndUnits) {
  for (std::int32_t kind = 1; kind <= 4; ++kind) {
    // NewImageFxDialog returns a raw pointer that the caller owns. These dialogs are created
    // without a selection and are not run.
    std::unique_ptr<CDW_KoltImageFxDialog> made(NewImageFxDialog(kind, &host, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKind(), kind);
  }
  EXPECT_EQ(NewImageFxDialog(0, &host, nullptr), nullptr);
  EXPECT_STREQ(CDW_KoltImageFxDialog::NibNameOfKind(1), "IDD_IMAGE_FX_BLACKWHITE");
  EXPECT_STREQ(CDW_KoltImageFxDialog::NibNameOfKind(4), "IDD_IMAGE_FX_HALFTONE");
  EXPECT_EQ(CDW_KoltImageFxDialog::NibNameOfKind(5), nullptr);
  CDW_KoltImageFxDialog_Brightness units(&host, nullptr);
  // Indexed by the unit kind passed to SetUnits.
  const double factors[] = {1.0, 25.4, 2.54};
  for (int kind = 0; kind < 3; ++kind) {
    units.SetUnits(kind);
    EXPECT_DOUBLE_EQ(units.GetUnitFactor(), factors[kind]);
  }
}

}  // namespace
