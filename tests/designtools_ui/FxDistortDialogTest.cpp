// The bulge, arch, barrel distortion and wrapper dialogs on a real document, run modally offscreen
// with a canned user: previews that leave the page alone, OK as one undo step "FX" that undoes to
// the very page, Cancel leaving page and history alone, and each dialog's own boxes, lists, units
// and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltFxDialog_Arch.h"
#include "designtools/ui/CDW_KoltFxDialog_BarrelDistortion.h"
#include "designtools/ui/CDW_KoltFxDialog_Bulge.h"
#include "designtools/ui/CDW_KoltFxDialog_Wrapper.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/designtools_ui/DesignToolsHostSupport.h"
#include "tests/designtools_ui/FxDialogTestSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// The two refresh calls are stubbed out because these tests read the page, the preview lists and
// the undo history directly, so nothing needs to be redrawn.
class FxDistortHost : public designtoolstest::PageHost {
 public:
  void RefreshCanvas(std::uint32_t) override {}
  void RefreshLayersList(bool) override {}
};

using FxDistortMaker = std::function<CDW_KoltFxDialog*(CDW_KoltDesignToolsUIHost*, TDW_ObjectSelection*)>;

// Turns a dialog class into a plain function, so that the table of kinds and Run can build
// different dialogs through the base pointer. The function hands over a raw new object; Run puts
// it into the fixture's unique_ptr, which then owns it.
template <class Dialog>
FxDistortMaker FxDistortMake() {
  return [](CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection) {
    return new Dialog(host, selection);
  };
}

// Holds one host, one document page and one dialog at a time. A test sets the app settings, then
// calls Run with a lambda that plays the user while the window is open, and checks the outcome
// after Run returns. Values are mostly carried out of the lambda in locals whose start values
// would fail the checks if the lambda did not run.
class FxDistortDialog : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    TDW_AppSettings& kept = GetAppSettings();
    // The values are matched to Kept's members by position. Most of them are doubles, so two in
    // the wrong order would still compile and be restored into each other's settings.
    saved_ = {kept.fxAutoUpdate, kept.fxWrapperTd, kept.fxWrapperBd, kept.fxWrapperSh, kept.fxWrapperX,
              kept.fxWrapperY,   kept.fxWrapperW,  kept.fxWrapperH,  kept.fxWrapperAt, kept.fxWrapperKp};
    // The wrapper's kept values start at their defaults.
    Restore({kept.fxAutoUpdate, 2.25, 1.5, 2.25, 0, 0, 1, 1, true, true});
    // Unit kind 0 is the one where lengths show in inches, with a factor of 1.0. Tests that need
    // another unit call BuildPage again.
    BuildPage(0);
  }
  // The order matters. Unused modal answers go first so that none can reach a later test's window.
  // The dialog goes before the document, because it was given a pointer to that page's selection.
  // The settings are global to the process, so they are put back for the tests that follow.
  void TearDown() override {
    TestClearModalAnswers();
    dialog.reset();
    host.DropDocument();
    TestDisposeAllWindows();
    Restore(saved_);
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // A copy of the app settings these tests change. SetUp and Restore depend on the member order,
  // so a new setting has to be added here, in both lists in SetUp and in Restore.
  struct Kept {
    bool live;
    double td, bd, sh, x, y, w, h;
    bool at, kp;
  };
  static void Restore(const Kept& k) {
    TDW_AppSettings& kept = GetAppSettings();
    kept.fxAutoUpdate = k.live;
    kept.fxWrapperTd = k.td;
    kept.fxWrapperBd = k.bd;
    kept.fxWrapperSh = k.sh;
    kept.fxWrapperX = k.x;
    kept.fxWrapperY = k.y;
    kept.fxWrapperW = k.w;
    kept.fxWrapperH = k.h;
    kept.fxWrapperAt = k.at;
    kept.fxWrapperKp = k.kp;
  }

  // Two selected boxes and one that is not, on a document of the unit kind.
  void BuildPage(std::int32_t units) {
    // The dialog holds the selection of the page about to be dropped, so it has to go first.
    // Afterwards first and second point to the new page's boxes, and pointers taken from the
    // earlier page are no longer valid.
    dialog.reset();
    host.DropDocument();
    host.MakeDocument(units);
    fxdialogtest::AddBoxes(*host.page, first, second);
  }

  // Makes the dialog on the page's selection and runs it; drive works the open window and the
  // dialog is cancelled afterwards when still open.
  std::int32_t Run(const FxDistortMaker& make, const std::function<void(WindowRef)>& drive) {
    // The new dialog is built before reset deletes the former one. It then stays alive after Run
    // returns, which lets a test read its settings once the window has closed.
    dialog.reset(make(&host, &host.page->GetSelection()));
    // Queued before RunByKind because that call does not return until the window closes. The
    // answer runs inside the modal loop, with drive copied into it.
    TestQueueModalAnswer([this, drive](WindowRef window) {
      drive(window);
      // Without this a drive that leaves the window open, as those that just read values do, would
      // keep the modal loop running. When drive has already closed it with OK or Cancel, the hit
      // is skipped and the result stands.
      if (IsOpen()) TestHitControlByID(window, FourCC("not!"));
    });
    return dialog->RunByKind(nullptr);
  }
  template <class Dialog>
  Dialog& As() {
    // The cast is unchecked, so Dialog must be the class that the last Run was made with.
    return *static_cast<Dialog*>(dialog.get());
  }
  bool IsOpen() { return dialog != nullptr && dialog->GetWindow() != nullptr; }
  // Types the text into the box and leaves it; the dialog's answer.
  bool Type(CDW_ControlEditBox& box, const char* text) {
    // Setting the text alone does not commit it; the focus change is what makes the dialog read
    // the box. Tests that call SetText without this helper do so on purpose, to leave a value
    // typed but not yet taken over. False means the dialog refused the text.
    box.SetText(text, false);
    return dialog->OnFocusChange(nullptr, box.GetControl());
  }
  // Picks a list's item as the user does.
  void Pick(CDW_ControlDropList& list, int index, const char (&code)[5]) {
    // Selecting the item does not tell the dialog, so the list's command is sent as well, and the
    // code must be the one belonging to that list. The array type takes four characters and the
    // terminator, so a code of another length does not compile.
    list.SetSelection(index);
    dialog->OnCommand(FourCC(code), nullptr);
  }
  // atof stops at the first character that is not part of the number, so "3.000 in" gives 3. Text
  // that does not start with a number gives 0.
  double Number(CDW_ControlEditBox& box) { return std::atof(box.GetWholeText().c_str()); }
  int Steps() { return fxdialogtest::Steps(host); }
  std::string TopLabel() { return fxdialogtest::TopLabel(host); }
  std::string Dump() { return kolt::test::DumpPage(host.page); }
  // Null unless the list holds exactly one object, so a preview left over beside a new one counts
  // as no preview.
  const CDW_KoltObject* PreviewGroup() { return host.preview[2].size() == 1 ? host.preview[2][0] : nullptr; }

  // Declared before the dialog so that it is destroyed after it; the dialog keeps using the host
  // it was made with.
  FxDistortHost host;
  std::unique_ptr<CDW_KoltFxDialog> dialog;
  CDW_KoltObject* first = nullptr;
  CDW_KoltObject* second = nullptr;

 private:
  Kept saved_{};
};

// What one dialog should do to the standard page. A null group means that the sources stay on the
// page as separate objects, and groupMembers is then not looked at.
struct FxDistortKind {
  const char* what;
  FxDistortMaker make;
  int previewMembers;  // warped shapes and guides
  const char* group;   // the committed group's name
  int groupMembers;
};

// The preview and the result can differ in size: the arch previews three members but commits two,
// while the wrapper commits all three. The bulge commits no group, so its page still has three
// objects after OK.
const FxDistortKind kFxDistortKinds[] = {
    {"barrel", FxDistortMake<CDW_KoltFxDialog_BarrelDistortion>(), 2, "<barreldistort>", 2},
    {"bulge", FxDistortMake<CDW_KoltFxDialog_Bulge>(), 3, nullptr, 0},
    {"arch", FxDistortMake<CDW_KoltFxDialog_Arch>(), 3, "", 2},
    {"wrapper", FxDistortMake<CDW_KoltFxDialog_Wrapper>(), 3, "<wrapper>", 3},
};

// Runs every kind twice, on a fresh page each time: once through OK, Undo and Redo, and once
// through Update and Cancel.
TEST_F(FxDistortDialog, PreviewThenOkIsOneUndoStepAndCancelChangesNothing) {
  // With automatic update on, the preview must already be there when the window opens; the first
  // run reads it without pressing Update.
  GetAppSettings().fxAutoUpdate = true;
  for (const FxDistortKind& kind : kFxDistortKinds) {
    SCOPED_TRACE(kind.what);
    BuildPage(0);
    const std::string before = Dump();
    const int steps = Steps();
    // Stays at -1 if there is no preview group, so a missing preview fails the count below instead
    // of passing as an empty one.
    int members = -1;
    bool untouched = false;
    EXPECT_EQ(Run(kind.make,
                  [&](WindowRef window) {
                    if (PreviewGroup() != nullptr) members = PreviewGroup()->GetChildCount();
                    // Compared while the preview is showing and before OK, to prove that the
                    // preview is kept apart from the page's own objects.
                    untouched = Dump() == before;
                    TestHitControlByID(window, FourCC("ok  "));
                  }),
              kDialogResultOk);
    EXPECT_EQ(members, kind.previewMembers);
    EXPECT_TRUE(untouched);
    EXPECT_TRUE(host.preview[2].empty());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(TopLabel(), "FX");
    const std::string after = Dump();
    EXPECT_NE(after, before);
    const auto& children = host.page->GetRoot()->GetChildren();
    if (kind.group != nullptr) {
      // The sources gave way to one group after the object that stayed.
      ASSERT_EQ(children.size(), 2u);
      EXPECT_STREQ(children[0]->GetName().GetText(), "Other");
      EXPECT_STREQ(children[1]->GetName().GetText(), kind.group);
      EXPECT_EQ(children[1]->GetChildCount(), kind.groupMembers);
    } else {
      ASSERT_EQ(children.size(), 3u);
      EXPECT_STREQ(children[0]->GetName().GetText(), "First");
    }
    // Undo gives the very page back; Redo the result as the history wrote it (whose numbers the
    // snapshot rounds), every time.
    ASSERT_TRUE(host.document->GetUndoManager()->Undo());
    // Compared with the dump taken before the dialog opened, so names, order and geometry, as far
    // as the dump shows them, must come back exactly. The second round shows that Redo leaves a
    // step that can be undone again.
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(host.document->GetUndoManager()->Redo());
    const std::string redone = Dump();
    ASSERT_TRUE(host.document->GetUndoManager()->Undo());
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(host.document->GetUndoManager()->Redo());
    EXPECT_EQ(Dump(), redone);

    // Cancel after an explicit update: no preview left, the same page and selection, no step.
    BuildPage(0);
    const std::string page = Dump();
    const int history = Steps();
    bool previewed = false;
    EXPECT_EQ(Run(kind.make,
                  [&](WindowRef window) {
                    TestHitControlByID(window, FourCC("bUpd"));
                    previewed = PreviewGroup() != nullptr;
                    TestHitControlByID(window, FourCC("not!"));
                  }),
              kDialogResultCancel);
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(host.preview[2].empty());
    EXPECT_EQ(Dump(), page);
    EXPECT_EQ(Steps(), history);
    // These are the boxes of the page built for this second run. Cancel must leave them selected,
    // so that the user can open another dialog on the same objects.
    EXPECT_TRUE(host.page->GetSelection().Contains(first));
    EXPECT_TRUE(host.page->GetSelection().Contains(second));
  }
}

// A refused strength leaves the stored value alone, puts it back into the box and makes no
// preview; an accepted one makes exactly one preview.
TEST_F(FxDistortDialog, BarrelStrengthOutsideTheRangeIsRefusedAndShownAgain) {
  GetAppSettings().fxAutoUpdate = true;
  struct Case {
    const char* typed;
    bool accepted;
    int strength;
    const char* shown;
  };
  // Each case gets a new dialog, so the strength starts at 10 again and "abc" expects 10 although
  // "-100" was accepted before it. -100 is the last value taken at the lower end and -101 the
  // first one refused. Text that is no number is refused, not read as 0.
  const Case cases[] = {{"150", false, 10, "10"}, {"-100", true, -100, "-100"}, {"abc", false, 10, "10"},
                        {"", true, 10, ""},       {"-101", false, 10, "10"},    {"55", true, 55, "55"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Starts as the opposite of what is expected, so the case fails if the lambda does not run.
    bool answered = !c.accepted;
    int strength = 0, previews = 0, before = 0;
    std::string shown;
    Run(FxDistortMake<CDW_KoltFxDialog_BarrelDistortion>(), [&](WindowRef) {
      auto& barrel = As<CDW_KoltFxDialog_BarrelDistortion>();
      // Opening the dialog with automatic update on may already have counted previews, so only the
      // difference from here is checked.
      before = barrel.GetPreviewCount();
      answered = Type(barrel.StrengthBox(), c.typed);
      previews = barrel.GetPreviewCount();
      strength = barrel.Barrel()->settings.GetStrength();
      shown = barrel.StrengthBox().GetWholeText();
    });
    EXPECT_EQ(answered, c.accepted);
    EXPECT_EQ(strength, c.strength);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(previews, before + (c.accepted ? 1 : 0));
  }
}

// A level line has a width of 360 and a height of 0, so the warp has no vertical extent to work
// with. The result must stay on y = 300 and between x = 20 and x = 380. A division by the height
// that gave NaN would fail these checks too, since comparisons with NaN are false.
TEST_F(FxDistortDialog, BarrelLeavesASelectionWithoutHeightAsItIs) {
  // The boxes stay on the page but drop out of the selection, so the dialog works on the line
  // alone.
  host.page->GetSelection().Clear();
  auto* line = new CDW_KoltObjectShape;
  line->GetPathList()->MoveTo(20, 300, 0);
  line->GetPathList()->LineTo(380, 300);
  line->GetPathList()->EndPath(0);
  line->SetName("Line");
  host.page->AddObject(line, 1, nullptr);
  host.page->GetSelection().Add(line, false, false);
  GetAppSettings().fxAutoUpdate = true;
  EXPECT_EQ(Run(FxDistortMake<CDW_KoltFxDialog_BarrelDistortion>(),
                [&](WindowRef window) {
                  EXPECT_TRUE(Type(As<CDW_KoltFxDialog_BarrelDistortion>().StrengthBox(), "100"));
                  TestHitControlByID(window, FourCC("ok  "));
                }),
            kDialogResultOk);
  // The result is added at the end of the root's children, behind the three boxes, so the last
  // child is the committed group.
  const CDW_KoltObject* result = host.page->GetRoot()->ChildAt(host.page->GetRoot()->GetChildCount() - 1);
  ASSERT_EQ(result->GetChildCount(), 1);
  int nodes = 0;
  for (const CDW_KoltPath* contour : result->ChildAt(0)->GetPathList()->paths)
    for (const CDW_KoltPathNode* node : contour->nodes) {
      ++nodes;
      EXPECT_NEAR(node->y, 300, 1e-9);
      EXPECT_GE(node->x, 20 - 1e-9);
      EXPECT_LE(node->x, 380 + 1e-9);
    }
  // The checks in the loop pass trivially when there are no nodes, so at least the line's two ends
  // must have survived.
  EXPECT_GE(nodes, 2);
}

// Follows a refused width through to a successful OK: the zero makes no preview, blocks OK and
// leaves the stored width at 3, yet choices made meanwhile are kept.
TEST_F(FxDistortDialog, ArchRefusesAZeroWidthAndKeepsItsChoices) {
  GetAppSettings().fxAutoUpdate = true;
  const std::string before = Dump();
  const int steps = Steps();
  bool refused = false, open = false;
  int previewsBefore = 0, previewsAfter = 0, previewsAfterPick = 0;
  std::string widthShown;
  Run(FxDistortMake<CDW_KoltFxDialog_Arch>(), [&](WindowRef window) {
    auto& arch = As<CDW_KoltFxDialog_Arch>();
    widthShown = arch.WidthBox().GetWholeText();
    previewsBefore = arch.GetPreviewCount();
    refused = !Type(arch.WidthBox(), "0");
    previewsAfter = arch.GetPreviewCount();
    // The picks are stored at once but make no preview while the width is still refused, so the
    // count must not move.
    Pick(arch.PositionList(), 2, "mPos");
    Pick(arch.AlignmentList(), 1, "mAli");
    previewsAfterPick = arch.GetPreviewCount();
    // This first OK has to fail and leave the window open, and the width in the settings must
    // still be the 3.0 it started with.
    TestHitControlByID(window, FourCC("ok  "));
    open = IsOpen();
    EXPECT_DOUBLE_EQ(arch.Arch()->settings.width, 3.0);
    // Corrected, the same OK goes through and keeps the choices.
    EXPECT_TRUE(Type(arch.WidthBox(), "5"));
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(widthShown, "3.000 in");
  EXPECT_TRUE(refused);
  EXPECT_EQ(previewsAfter, previewsBefore);
  EXPECT_EQ(previewsAfterPick, previewsAfter);
  EXPECT_TRUE(open);
  // OK was pressed twice, but the refused attempt must not leave a step in the history.
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_NE(Dump(), before);
  EXPECT_EQ(As<CDW_KoltFxDialog_Arch>().Arch()->settings.position, 2);
  EXPECT_EQ(As<CDW_KoltFxDialog_Arch>().Arch()->settings.alignment, 1);
}

// The settings keep lengths in inches and the boxes show them in the document's unit. With unit 1
// the factor is 25.4: a stored 1 shows as about 25.4, and a typed 1.5 is stored as 1.5 / 25.4,
// about 0.059. The three dialogs can share a page because Run cancels each of them.
TEST_F(FxDistortDialog, LengthsFollowTheDocumentUnit) {
  struct Case {
    std::int32_t units;
    double factor;
  };
  for (const Case& c : {Case{0, 1.0}, Case{1, 25.4}, Case{2, 2.54}}) {
    SCOPED_TRACE(c.units);
    BuildPage(c.units);
    double bulgeAmount = 0, archWidth = 0, wrapperTop = 0, storedAmount = 0;
    Run(FxDistortMake<CDW_KoltFxDialog_Bulge>(), [&](WindowRef) {
      auto& bulge = As<CDW_KoltFxDialog_Bulge>();
      bulge.Bulge()->settings.topAmount = 1;
      // The amount was set behind the dialog's back, so the boxes have to be written again before
      // the shown value is read.
      bulge.WriteControls();
      bulgeAmount = Number(bulge.AmountBox(CDW_KoltFxDialog_Bulge::kTop));
      Type(bulge.AmountBox(CDW_KoltFxDialog_Bulge::kLeft), "1.5");
      storedAmount = bulge.Bulge()->settings.leftAmount * c.factor;
    });
    Run(FxDistortMake<CDW_KoltFxDialog_Arch>(),
        [&](WindowRef) { archWidth = Number(As<CDW_KoltFxDialog_Arch>().WidthBox()); });
    Run(FxDistortMake<CDW_KoltFxDialog_Wrapper>(),
        [&](WindowRef) { wrapperTop = Number(As<CDW_KoltFxDialog_Wrapper>().TopBox()); });
    EXPECT_NEAR(bulgeAmount, c.factor, 0.05);
    EXPECT_NEAR(storedAmount, 1.5, 1e-9);
    EXPECT_NEAR(archWidth, 3 * c.factor, 1e-3);
    EXPECT_NEAR(wrapperTop, 2.25 * c.factor, 1e-3);
  }
}

// Link 1 makes the bottom the opposite of the top, link 2 makes it equal, and 0 leaves it free.
// With 0.5 at the top the bottom shows -0.5, then 0.5, and keeps 0.5 once unlinked.
TEST_F(FxDistortDialog, BulgeLinksDisableTheFollowingSide) {
  GetAppSettings().fxAutoUpdate = false;
  struct Seen {
    bool bottomEnabled[3];
    double bottomShown[3];
    double insetStored;
    double bottomAfterOk;
  } seen{};
  Run(FxDistortMake<CDW_KoltFxDialog_Bulge>(), [&](WindowRef window) {
    auto& bulge = As<CDW_KoltFxDialog_Bulge>();
    using B = CDW_KoltFxDialog_Bulge;
    EXPECT_TRUE(Type(bulge.AmountBox(B::kTop), "0.5"));
    // The unlinked state comes last so that it follows a linked one; taken first, it could not
    // show that unlinking keeps the value.
    for (int link : {1, 2, 0}) {
      Pick(bulge.TopBottomList(), link, "mTop");
      seen.bottomEnabled[link] =
          bulge.AmountBox(B::kBottom).IsEnabled() && bulge.InsetBox(B::kBottom).IsEnabled();
      seen.bottomShown[link] = Number(bulge.AmountBox(B::kBottom));
    }
    // An inset beyond the range is accepted and limited, 150 being stored as 100, whereas the
    // barrel's strength is refused in the same situation.
    EXPECT_TRUE(Type(bulge.InsetBox(B::kLeft), "150"));
    seen.insetStored = bulge.Bulge()->settings.leftInset;
    // Linked the same way, a top amount typed but not yet left still reaches the bottom on OK.
    Pick(bulge.TopBottomList(), 2, "mTop");
    // Set without leaving the box, so OK itself has to read the top amount and carry it over the
    // link before it commits.
    bulge.AmountBox(B::kTop).SetText("2", false);
    TestHitControlByID(window, FourCC("ok  "));
    seen.bottomAfterOk = bulge.Bulge()->settings.bottomAmount;
  });
  EXPECT_FALSE(seen.bottomEnabled[1]);
  EXPECT_FALSE(seen.bottomEnabled[2]);
  EXPECT_TRUE(seen.bottomEnabled[0]);
  EXPECT_NEAR(seen.bottomShown[1], -0.5, 1e-9);
  EXPECT_NEAR(seen.bottomShown[2], 0.5, 1e-9);
  EXPECT_NEAR(seen.bottomShown[0], 0.5, 1e-9);  // unlinking keeps the values
  EXPECT_DOUBLE_EQ(seen.insetStored, 100);
  EXPECT_DOUBLE_EQ(seen.bottomAfterOk, 2);
}

// The settings hold diameters, a slant height and scale factors whatever the mode lists say; the
// modes change just how the boxes show and read them. The steps build on each other, so a changed
// number alters the later expectations.
TEST_F(FxDistortDialog, WrapperSizesInEveryMode) {
  GetAppSettings().fxAutoUpdate = false;
  using W = CDW_KoltFxDialog_Wrapper;
  struct Seen {
    double radiusShown, diameterStored, circumferenceShown, slantStored, verticalShown, slantShown;
    double scaleY, scaleAfterZero;
    bool zeroRefused, flatRefused, emptyKeepsOpen;
  } seen{};
  Run(FxDistortMake<W>(), [&](WindowRef window) {
    auto& w = As<W>();
    // A reference into the live dialog, so each read below sees what the step before it has
    // stored.
    CDW_KoltFxWrapperSettings& s = w.Wrapper()->settings;
    // The top diameter of 2.25 shows as a radius of 1.125. Typing 1 then stores a diameter of 2,
    // which shows as a circumference of 2 * pi, about 6.283.
    Pick(w.TopModeList(), W::kRadius, "mDit");
    seen.radiusShown = Number(w.TopBox());
    EXPECT_TRUE(Type(w.TopBox(), "1"));
    seen.diameterStored = s.topDiameter;
    Pick(w.TopModeList(), W::kCircumference, "mDit");
    seen.circumferenceShown = Number(w.TopBox());
    // A value typed and the mode changed before leaving the box counts in the old mode.
    Pick(w.BottomModeList(), W::kRadius, "mDib");
    w.BottomBox().SetText("0.8", false);
    Pick(w.BottomModeList(), W::kDiameter, "mDib");
    EXPECT_DOUBLE_EQ(s.bottomDiameter, 1.6);
    EXPECT_NEAR(Number(w.BottomBox()), 1.6, 1e-9);
    // With diameters 2 and 1.6 the radii differ by 0.2, so a vertical height of 3 is stored as a
    // slant height of sqrt(9 + 0.04), about 3.007.
    Pick(w.HeightModeList(), W::kVerticalHeight, "mHei");
    EXPECT_TRUE(Type(w.HeightBox(), "3"));
    seen.slantStored = s.slantHeight;
    seen.verticalShown = Number(w.HeightBox());
    Pick(w.HeightModeList(), W::kSlantHeight, "mHei");
    seen.slantShown = Number(w.HeightBox());
    // The scales are linked by default, so the vertical box follows to 150. The settings keep
    // factors, hence 1.5 below, and the refused 0 must leave that factor alone.
    EXPECT_TRUE(Type(w.ScaleXBox(), "150"));
    seen.scaleY = Number(w.ScaleYBox());
    seen.zeroRefused = !Type(w.ScaleXBox(), "0");
    seen.scaleAfterZero = s.scaleX;
    // A side shorter than half the diameters' difference: kept for correcting, but refused.
    seen.flatRefused = !Type(w.HeightBox(), "0.1");
    // The radii still differ by 0.2, so a slant height of 0.1 cannot span them and OK must keep
    // the window open. 2.5 is long enough and is accepted.
    TestHitControlByID(window, FourCC("ok  "));
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(Type(w.HeightBox(), "2.5"));
    w.TopBox().SetText("", false);
    TestHitControlByID(window, FourCC("ok  "));
    seen.emptyKeepsOpen = IsOpen();
  });
  EXPECT_NEAR(seen.radiusShown, 1.125, 1e-9);
  EXPECT_DOUBLE_EQ(seen.diameterStored, 2);
  EXPECT_NEAR(seen.circumferenceShown, 2 * std::numbers::pi, 1e-3);
  EXPECT_NEAR(seen.slantStored, std::sqrt(9 + 0.2 * 0.2), 1e-9);
  EXPECT_NEAR(seen.verticalShown, 3, 1e-3);
  EXPECT_NEAR(seen.slantShown, std::sqrt(9 + 0.2 * 0.2), 1e-3);
  EXPECT_NEAR(seen.scaleY, 150, 1e-9);
  EXPECT_TRUE(seen.zeroRefused);
  EXPECT_DOUBLE_EQ(seen.scaleAfterZero, 1.5);
  EXPECT_TRUE(seen.flatRefused);
  EXPECT_TRUE(seen.emptyKeepsOpen);
}

TEST_F(FxDistortDialog, WrapperLinkedScaleTypedButNotLeftIsKept) {
  GetAppSettings().fxAutoUpdate = false;
  double scaleX = 0, scaleY = 0;
  Run(FxDistortMake<CDW_KoltFxDialog_Wrapper>(), [&](WindowRef window) {
    auto& w = As<CDW_KoltFxDialog_Wrapper>();
    // The vertical box still shows 100 %: it must not undo the new horizontal scale.
    w.ScaleXBox().SetText("120", false);
    // Update has to find which of the linked boxes was edited. Reading both in turn would store
    // 1.2 and then overwrite it with the 1.0 still shown in the vertical box.
    TestHitControlByID(window, FourCC("bUpd"));
    scaleX = w.Wrapper()->settings.scaleX;
    scaleY = w.Wrapper()->settings.scaleY;
  });
  EXPECT_DOUBLE_EQ(scaleX, 1.2);
  EXPECT_DOUBLE_EQ(scaleY, 1.2);
}

// The wrapper loads its values from the app settings when it is made and writes them back once
// Update has checked them.
TEST_F(FxDistortDialog, WrapperKeepsItsValuesInTheSettings) {
  GetAppSettings().fxAutoUpdate = false;
  TDW_AppSettings& kept = GetAppSettings();
  kept.fxWrapperTd = 3;
  kept.fxWrapperBd = 2;
  kept.fxWrapperSh = 4;
  kept.fxWrapperX = 0.5;
  kept.fxWrapperW = 1.2;
  // Width and height scales may differ here because fxWrapperKp is switched off below. For the
  // same reason, typing 90 for the horizontal scale later leaves the vertical one at 0.8.
  kept.fxWrapperH = 0.8;
  kept.fxWrapperAt = false;
  kept.fxWrapperKp = false;
  double top = 0, scaleY = 0;
  bool templateShown = true;
  Run(FxDistortMake<CDW_KoltFxDialog_Wrapper>(), [&](WindowRef window) {
    auto& w = As<CDW_KoltFxDialog_Wrapper>();
    top = Number(w.TopBox());
    scaleY = Number(w.ScaleYBox());
    templateShown = w.TemplateBox().IsChecked();
    // Neither box is left, so Update must read both before it can store 5 and 0.9.
    w.HeightBox().SetText("5", false);
    w.ScaleXBox().SetText("90", false);
    TestHitControlByID(window, FourCC("bUpd"));
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_NEAR(top, 3, 1e-9);
  EXPECT_NEAR(scaleY, 80, 1e-9);
  EXPECT_FALSE(templateShown);
  // Update checked the values: they stay, though the dialog was cancelled.
  EXPECT_DOUBLE_EQ(kept.fxWrapperSh, 5);
  EXPECT_DOUBLE_EQ(kept.fxWrapperW, 0.9);
  EXPECT_DOUBLE_EQ(kept.fxWrapperH, 0.8);
  // Damaged kept values fall back to the defaults.
  kept.fxWrapperTd = -4;
  kept.fxWrapperSh = 1e300;
  // NaN compares false with any limit, so a test for "too small or too large" would let it
  // through; it needs a check that fails on NaN. Each damaged value falls back by itself: the two
  // lengths to 2.25, the scale to 1.
  kept.fxWrapperW = std::nan("");
  double slant = 0, scaleX = 0;
  Run(FxDistortMake<CDW_KoltFxDialog_Wrapper>(), [&](WindowRef) {
    auto& w = As<CDW_KoltFxDialog_Wrapper>();
    slant = w.Wrapper()->settings.slantHeight;
    scaleX = w.Wrapper()->settings.scaleX;
    EXPECT_DOUBLE_EQ(w.Wrapper()->settings.topDiameter, 2.25);
  });
  EXPECT_DOUBLE_EQ(slant, 2.25);
  EXPECT_DOUBLE_EQ(scaleX, 1);
}

}  // namespace
