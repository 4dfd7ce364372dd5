// The warp dialogs (the wave first) on a real document, run modally offscreen with a canned user:
// previews with live preview on and off, OK as one undo step "FX" that undoes to the very page,
// Cancel leaving page and history alone, refused values keeping the dialog open, and a text warped
// into a group of glyph outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltFxDialog.h"
#include "designtools/ui/CDW_KoltFxDialog_3dRotate.h"
#include "designtools/ui/CDW_KoltFxDialog_Perspective.h"
#include "designtools/ui/CDW_KoltFxDialog_RandomEdge.h"
#include "designtools/ui/CDW_KoltFxDialog_SphericalMap.h"
#include "designtools/ui/CDW_KoltFxDialog_TitleCrawl.h"
#include "designtools/ui/CDW_KoltFxDialog_TunaCan.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/designtools_ui/DesignToolsHostSupport.h"
#include "tests/designtools_ui/FxDialogTestSupport.h"
#include "tests/text/TextTestSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// The main window as the dialogs see it: a real document with one page and its history, the
// canvas's three overlay lists and a count of the refreshes asked for.
class FxDialogHost : public designtoolstest::PageHost {
 public:
  // Keeps the flags of each request in order, where nothing is painted.
  void RefreshCanvas(std::uint32_t flags) override { canvasRefreshes.push_back(flags); }
  void RefreshLayersList(bool) override { ++layerRefreshes; }

  std::vector<std::uint32_t> canvasRefreshes;
  int layerRefreshes = 0;
};

using FxDialogMaker = CDW_KoltFxDialog* (*)(CDW_KoltDesignToolsUIHost*, TDW_ObjectSelection*);

// Holds the page and up to two dialogs: the wave in dialog and any other warp in warp. They are
// members and not locals because tests read settings and preview counts from a dialog whose window
// is already gone. Live preview is a process-wide setting that the dialogs write too, so it is
// saved and restored around each test.
class FxDialog : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // Saved before any test sets it, since hitting the dialog's live preview box also changes it.
    savedLive_ = GetAppSettings().fxAutoUpdate;
    BuildPage();
  }
  // The dialogs were given the host and the page's selection, so they are destroyed before the
  // document is dropped. Queued answers go even earlier, because they capture the test's locals by
  // reference.
  void TearDown() override {
    TestClearModalAnswers();
    dialog.reset();
    warp.reset();
    host.DropDocument();
    TestDisposeAllWindows();
    GetAppSettings().fxAutoUpdate = savedLive_;
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // Two boxes, selected, and a third one that is not.
  void BuildPage() {
    // May be called repeatedly, and table tests do so for each case. It invalidates pointers into
    // the previous page, and AddBoxes fills in first and second again.
    host.DropDocument();
    host.MakeDocument();
    fxdialogtest::AddBoxes(*host.page, first, second);
  }

  // Makes the wave dialog on the page's selection and runs it; drive works the open window and
  // the dialog is cancelled afterwards when still open.
  std::int32_t Run(const std::function<void(WindowRef)>& drive) {
    // The new dialog is constructed before the assignment destroys the previous one, which is why
    // tests that run several cases reset dialog themselves between them.
    dialog = std::make_unique<CDW_KoltFxDialog_Wave>(&host, &host.page->GetSelection());
    // Queued first, as RunByKind blocks until the dialog has ended. A drive that leaves the window
    // open is followed by a hit on Cancel, so the run comes to an end and answers with the cancel
    // result.
    TestQueueModalAnswer([this, drive](WindowRef window) {
      drive(window);
      if (IsOpen()) TestHitControlByID(window, FourCC("not!"));
    });
    return dialog->RunByKind(nullptr);
  }
  // The next case of a table: no dialog or window left, the page as BuildPage makes it.
  void FreshPage() {
    // The dialog goes before the page does, since it was made on the selection of the page that
    // BuildPage is about to replace.
    warp.reset();
    TestDisposeAllWindows();
    BuildPage();
  }
  // Makes any warp dialog with make on the page's selection and runs it as Run does.
  std::int32_t RunWarp(FxDialogMaker make, const std::function<void(WindowRef)>& drive) {
    // The maker is a plain function pointer, so one table can hold dialogs of different classes.
    // As in Run, the new dialog exists before reset deletes the old one.
    warp.reset(make(&host, &host.page->GetSelection()));
    TestQueueModalAnswer([this, drive](WindowRef window) {
      drive(window);
      // IsOpen would look at the wave dialog, so the window of this one is asked for directly.
      if (warp->GetWindow() != nullptr) TestHitControlByID(window, FourCC("not!"));
    });
    return warp->RunByKind(nullptr);
  }
  // Types the text into a box of the warp dialog and leaves it; the dialog's answer.
  bool TypeWarp(CDW_ControlEditBox& box, const char* text) {
    // The focus change is passed to the dialog by hand, with the box as the control being left.
    // True means that the value was taken.
    box.SetText(text, false);
    return warp->OnFocusChange(nullptr, box.GetControl());
  }
  // Whether the dialog still has its window (EndDialog destroys it).
  bool IsOpen() { return dialog != nullptr && dialog->GetWindow() != nullptr; }
  // Types the text into the box and leaves it; the dialog's answer.
  bool Type(CDW_ControlEditBox& box, const char* text) {
    box.SetText(text, false);
    return dialog->OnFocusChange(nullptr, box.GetControl());
  }
  int Steps() { return fxdialogtest::Steps(host); }
  std::string TopLabel() { return fxdialogtest::TopLabel(host); }
  std::string Dump() { return kolt::test::DumpPage(host.page); }
  // The page differs from before; Undo gives before back and Redo the page again.
  void ExpectUndoneAndRedone(const std::string& before) {
    // The first check matters: if nothing had changed, undo and redo would match without proving
    // anything. The asserts leave this helper only, not the calling test. Afterwards the page is
    // in its redone state.
    const std::string after = Dump();
    EXPECT_NE(after, before);
    ASSERT_TRUE(host.document->GetUndoManager()->Undo());
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(host.document->GetUndoManager()->Redo());
    EXPECT_EQ(Dump(), after);
  }
  // The preview group on the canvas, or null.
  const CDW_KoltObject* PreviewGroup() {
    // The warp dialogs put their preview in list 2 as a single group. A list with no entry or with
    // several gives null, so leftover previews that pile up are not mistaken for one good preview.
    return host.preview[2].size() == 1 ? host.preview[2][0] : nullptr;
  }

  FxDialogHost host;
  std::unique_ptr<CDW_KoltFxDialog_Wave> dialog;
  std::unique_ptr<CDW_KoltFxDialog> warp;
  CDW_KoltObject* first = nullptr;
  CDW_KoltObject* second = nullptr;

 private:
  bool savedLive_ = false;
};

// The highest and lowest y of an outline's nodes.
std::pair<double, double> FxDialogYRange(const CDW_KoltObject& object) {
  // The limits start far outside any drawing so that the first node replaces both. An outline
  // without nodes returns them as they are, with low above high. Just the nodes are measured, not
  // the line between them.
  double low = 1e300, high = -1e300;
  for (const CDW_KoltPath* c : object.GetPathList()->paths)
    for (const CDW_KoltPathNode* n : c->nodes) {
      low = std::min(low, n->y);
      high = std::max(high, n->y);
    }
  return {low, high};
}

TEST_F(FxDialog, LivePreviewFollowsEditsAndOkIsOneUndoStep) {
  // Set before the dialog is made, because its preview box takes its state from this setting.
  GetAppSettings().fxAutoUpdate = true;
  const std::string before = Dump();
  const int steps = Steps();
  int previewsAtOpen = 0, previewsAfterEdit = 0;
  bool pageUntouched = true;
  std::size_t previewMembers = 0;
  const std::int32_t answer = Run([&](WindowRef window) {
    EXPECT_TRUE(dialog->PreviewBox().IsChecked());
    EXPECT_EQ(dialog->CyclesBox().GetWholeText(), "0.1");
    EXPECT_EQ(dialog->AmplitudeBox().GetWholeText(), "0.2");
    // The later count is compared with this one, as opening may draw more than one preview.
    previewsAtOpen = dialog->GetPreviewCount();
    // Two accepted values, each left once, must add exactly two previews.
    EXPECT_TRUE(Type(dialog->AmplitudeBox(), "0.5"));
    EXPECT_TRUE(Type(dialog->CyclesBox(), "1"));
    previewsAfterEdit = dialog->GetPreviewCount();
    // A failed assert leaves only this function. The dialog is then still open, Run's answer
    // cancels it, and the check for the OK result fails as well.
    ASSERT_NE(PreviewGroup(), nullptr);
    previewMembers = PreviewGroup()->GetChildCount();
    // Read while the preview is showing: the warped copies belong to the overlay, and the page's
    // own boxes must not have moved yet.
    pageUntouched = Dump() == before;
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_GE(previewsAtOpen, 1);
  EXPECT_EQ(previewsAfterEdit, previewsAtOpen + 2);
  EXPECT_EQ(previewMembers, 2u);
  EXPECT_TRUE(pageUntouched);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(TopLabel(), "FX");
  EXPECT_TRUE(host.preview[2].empty());
  // OK leaves nothing selected, in contrast to Cancel, which keeps the selection as it was.
  EXPECT_EQ(host.page->GetSelection().Count(), 0);

  // The two boxes are warped in place (half an inch of amplitude), the third is as it was.
  const auto& children = host.page->GetRoot()->GetChildren();
  // Guards the indexing below and shows that the warped boxes took the old ones' places instead of
  // being added to them.
  ASSERT_EQ(children.size(), 3u);
  EXPECT_STREQ(children[0]->GetName().GetText(), "First");
  EXPECT_STREQ(children[1]->GetName().GetText(), "Second");
  EXPECT_STREQ(children[2]->GetName().GetText(), "Other");
  // Half an inch is 48 units at 96 to the inch. The limits are loose because the exact height
  // depends on where along the wave the nodes fall.
  const auto [low, high] = FxDialogYRange(*children[0]);
  EXPECT_LT(low, -40);
  EXPECT_GT(high, 100);
  // An exact comparison is right here, since no arithmetic may have touched this box.
  EXPECT_EQ(FxDialogYRange(*children[2]), std::make_pair(0.0, 50.0));
  ExpectUndoneAndRedone(before);
}

TEST_F(FxDialog, WithoutLivePreviewOnlyUpdateShowsAPreview) {
  GetAppSettings().fxAutoUpdate = false;
  const std::string before = Dump();
  const int steps = Steps();
  // The counts are collected while the dialog runs and compared after it has closed, so the whole
  // sequence 0, 0, 0, 1, 2 can be read in one place.
  struct Seen {
    int atOpen, afterTyping, afterTurningOn, afterUpdate, afterLiveEdit;
    bool flagStored;
  } seen{};
  const std::int32_t answer = Run([&](WindowRef window) {
    EXPECT_FALSE(dialog->PreviewBox().IsChecked());
    seen.atOpen = dialog->GetPreviewCount();
    // A negative amplitude is a valid value. It is stored without drawing anything while live
    // preview is off.
    EXPECT_TRUE(Type(dialog->AmplitudeBox(), "-0.4"));
    seen.afterTyping = dialog->GetPreviewCount();
    // The hit writes the setting at once, without waiting for OK. That is also why the later
    // Cancel does not take it back.
    TestHitControlByID(window, FourCC("cUpd"));
    seen.flagStored = GetAppSettings().fxAutoUpdate;
    seen.afterTurningOn = dialog->GetPreviewCount();
    // The update button draws on request, whatever the state of the live preview box.
    TestHitControlByID(window, FourCC("bUpd"));
    seen.afterUpdate = dialog->GetPreviewCount();
    EXPECT_NE(PreviewGroup(), nullptr);
    // Now that live preview is on, leaving a box draws again by itself.
    EXPECT_TRUE(Type(dialog->CyclesBox(), "2.5"));
    seen.afterLiveEdit = dialog->GetPreviewCount();
    EXPECT_EQ(Dump(), before);
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(answer, kDialogResultCancel);
  EXPECT_EQ(seen.atOpen, 0);
  EXPECT_EQ(seen.afterTyping, 0);
  EXPECT_TRUE(seen.flagStored);
  EXPECT_EQ(seen.afterTurningOn, 0);  // turning live preview on draws nothing by itself
  EXPECT_EQ(seen.afterUpdate, 1);
  EXPECT_EQ(seen.afterLiveEdit, 2);
  // Cancel: no preview left, the same page with the same objects still selected, no new step.
  EXPECT_TRUE(host.preview[2].empty());
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(Steps(), steps);
  // Cancel has to keep the very objects and not equal copies, so pointers are compared and not
  // only dumps.
  EXPECT_TRUE(host.page->GetSelection().Contains(first));
  EXPECT_TRUE(host.page->GetSelection().Contains(second));
  EXPECT_EQ(host.page->GetRoot()->ChildAt(0), first);
  // The setting stays as the box left it, for the next dialog.
  EXPECT_TRUE(GetAppSettings().fxAutoUpdate);
}

TEST_F(FxDialog, RefusedValuesKeepTheDialogOpen) {
  struct Case {
    const char* what;
    const char* cycles;
    const char* amplitude;
    bool closes;
    double frequency, amplitudeValue;  // the settings afterwards
  };
  // The two boxes are judged separately: with "abc" for the cycles the amplitude of 0.3 is still
  // stored, though the dialog stays open. Cycles may be 0 but not negative, while the amplitude
  // may have either sign. An empty box means "no change", which leaves 0.1 and 0.2. Text after a
  // number is refused, blanks around it are not, and 1e999 exceeds the range of a double.
  const Case cases[] = {
      {"negative cycles", "-1", "0.2", false, 0.1, 0.2},
      {"amplitude -100", "0.1", "-100", true, 0.1, -100},
      {"cycles 0", "0", "0.3", true, 0, 0.3},
      {"cycles not a number", "abc", "0.3", false, 0.1, 0.3},
      {"amplitude infinite", "0.1", "1e999", false, 0.1, 0.2},
      {"amplitude with trailing text", "0.1", "2x", false, 0.1, 0.2},
      {"empty boxes keep the values", "", "", true, 0.1, 0.2},
      {"surrounding blanks", " 0.7 ", " -0.6", true, 0.7, -0.6},
  };
  // With live preview off, nothing but OK reacts to the texts set below.
  GetAppSettings().fxAutoUpdate = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new page for each case, because the accepted ones change it.
    BuildPage();
    const std::string before = Dump();
    const int steps = Steps();
    bool open = false;
    // No row expects -1, so a run that never reached the dialog cannot pass.
    double frequency = -1, amplitude = -1;
    const std::int32_t answer = Run([&](WindowRef window) {
      // The boxes are filled without being left, so OK must read and check both by itself.
      dialog->CyclesBox().SetText(c.cycles, false);
      dialog->AmplitudeBox().SetText(c.amplitude, false);
      TestHitControlByID(window, FourCC("ok  "));
      open = IsOpen();
      // Still valid after a successful OK: the window is destroyed then, but the dialog object and
      // its wave remain.
      frequency = dialog->Wave()->settings.GetFrequency();
      amplitude = dialog->Wave()->settings.GetAmplitude();
    });
    EXPECT_EQ(open, !c.closes);
    // A refused OK leaves the dialog open, Run cancels it, and so the final answer is the cancel
    // result.
    EXPECT_EQ(answer, c.closes ? kDialogResultOk : kDialogResultCancel);
    EXPECT_DOUBLE_EQ(frequency, c.frequency);
    EXPECT_DOUBLE_EQ(amplitude, c.amplitudeValue);
    EXPECT_EQ(Steps(), steps + (c.closes ? 1 : 0));
    if (!c.closes) {
      EXPECT_EQ(Dump(), before);
    }
    dialog.reset();
    TestDisposeAllWindows();
  }
}

TEST_F(FxDialog, LeavingABoxAcceptsOrRefusesItsValue) {
  struct Case {
    const char* what;
    bool cycles;  // which box
    const char* typed;
    bool answer;
  };
  // Shows which values let the focus go. An empty box counts as accepted, and a lone minus sign is
  // no number.
  const Case cases[] = {
      {"cycles -1", true, "-1", false},  {"cycles 3", true, "3", true},
      {"cycles empty", true, "", true},  {"amplitude -100", false, "-100", true},
      {"amplitude -", false, "-", false}, {"amplitude 7.25", false, "7.25", true},
  };
  GetAppSettings().fxAutoUpdate = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool answered = false;
    int previews = 0, before = 0;
    // Run cancels each of these dialogs, so the same page serves all the cases without being
    // rebuilt.
    Run([&](WindowRef) {
      before = dialog->GetPreviewCount();
      answered = Type(c.cycles ? dialog->CyclesBox() : dialog->AmplitudeBox(), c.typed);
      previews = dialog->GetPreviewCount();
      // A control that is neither box is not the dialog's business.
      EXPECT_FALSE(dialog->OnFocusChange(nullptr, dialog->PreviewBox().GetControl()));
    });
    EXPECT_EQ(answered, c.answer);
    // An accepted value draws one preview, even the empty text, which changes no setting. A
    // refused one draws none.
    EXPECT_EQ(previews, before + (c.answer ? 1 : 0));
    dialog.reset();
    TestDisposeAllWindows();
  }
}

TEST_F(FxDialog, TextBecomesAGroupOfWarpedGlyphOutlines) {
  // A real text typed in DejaVu Sans, so that the page snapshots carry its glyphs.
  const TDW_TextServices savedServices = TextServices();
  // The services are process-wide. The copy taken above is put back at the end, after the document
  // that holds the text has been dropped.
  RegisterTextServices();
  RegisterTextLayouts();
  RegisterTextElementServices();
  const std::string path = kolt::test::DejaVuSansFile();
  ASSERT_FALSE(path.empty()) << "DejaVu Sans is not installed";
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(path.c_str())));
  BuildPage();
  // The boxes must stay out of the selection, so that the text is the only thing warped.
  host.page->GetSelection().Clear();
  CDW_KoltObjectGroupText* text = kolt::test::TypeText(font, U"Wav", 1.0);
  text->SetName("Words");
  host.page->AddObject(text, 1, nullptr);
  host.page->GetSelection().Add(text, false, false);
  // Measured before the dialog runs, because the glyphs belong to the text object, which OK
  // replaces by a group.
  std::vector<std::pair<double, double>> glyphRanges;
  for (const CDW_KoltObject* glyph : text->GetChildren()) glyphRanges.push_back(FxDialogYRange(*glyph));
  const std::string before = Dump();
  GetAppSettings().fxAutoUpdate = true;
  const std::int32_t answer = Run([&](WindowRef window) {
    EXPECT_TRUE(Type(dialog->CyclesBox(), "2"));
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  const auto& children = host.page->GetRoot()->GetChildren();
  // Three boxes and one object for the text, so the group stands in place of the text and not
  // beside it. Being last, it also keeps the text's position.
  ASSERT_EQ(children.size(), 4u);
  const CDW_KoltObject* group = children[3];
  // The result is a plain group and can no longer be edited as text, but it keeps the text's name.
  EXPECT_EQ(group->GetKind(), kKindGroup);
  EXPECT_STREQ(group->GetName().GetText(), "Words");
  // One outline for each letter of "Wav".
  ASSERT_EQ(group->GetChildCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const CDW_KoltObject* glyph = group->ChildAt(i);
    EXPECT_EQ(glyph->GetKind(), kKindShape);
    EXPECT_GT(glyph->GetPathList()->PathCount(), 0);
    // Amplitude 0.2 inch at two waves per inch: each glyph's outline moved off its old span.
    EXPECT_NE(FxDialogYRange(*glyph), glyphRanges[std::size_t(i)]) << i;
  }
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  // Equality with the first dump means that undo has brought back the text itself, not just a
  // group of similar outlines.
  EXPECT_EQ(Dump(), before);
  // After the undo the page holds the text again, so the document goes while the text services it
  // was made with are still registered.
  host.DropDocument();
  SetTextServices(savedServices);
}

TEST_F(FxDialog, EmptySelectionPreviewsNothingAndOkChangesNothing) {
  host.page->GetSelection().Clear();
  GetAppSettings().fxAutoUpdate = true;
  const std::string before = Dump();
  const int steps = Steps();
  // Starts at an impossible 99 and is written only when a preview group exists. Ending at 0
  // therefore proves that there was a group and that it was empty.
  std::size_t members = 99;
  const std::int32_t answer = Run([&](WindowRef window) {
    if (PreviewGroup() != nullptr) members = PreviewGroup()->GetChildCount();
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(members, 0u);
  // OK adds a step even though there was nothing to warp; undoing it would change nothing on the
  // page.
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(Dump(), before);
}

TEST(FxDialogKinds, NibOfEachKind) {
  struct Case {
    std::int32_t kind;
    const char* nib;
  };
  // Kinds without a dialog, here 0, 4, 16 and -1, give null and not some default nib.
  const Case cases[] = {{1, "IDD_TOOLS_FX_3DROTATE"},  {2, "IDD_TOOLS_FX_ARCH"},
                        {3, "IDD_TOOLS_FX_BARREL_DISTORTION"}, {5, "IDD_TOOLS_FX_BULGE"},
                        {8, "IDD_TOOLS_FX_PERSPECTIVE"}, {10, "IDD_TOOLS_FX_RANDOMEDGE"},
                        {11, "IDD_TOOLS_FX_SPHERICALMAP"}, {12, "IDD_TOOLS_FX_TITLECRAWL"},
                        {13, "IDD_TOOLS_FX_TUNACAN"},    {14, "IDD_TOOLS_FX_WAVE"},
                        {15, "IDD_TOOLS_FX_WRAPPER"},    {0, nullptr},
                        {4, nullptr},                    {16, nullptr},
                        {-1, nullptr}};
  for (const Case& c : cases) {
    const char* nib = CDW_KoltFxDialog::NibNameOfKind(c.kind);
    // Null is compared as a pointer, and the names by their characters, since equal texts need not
    // share an address.
    if (c.nib == nullptr) EXPECT_EQ(nib, nullptr) << c.kind;
    else EXPECT_STREQ(nib, c.nib) << c.kind;
  }
}

// What the warp dialogs share in the tests below: how to make each one and a value to type that
// changes the artwork.
struct WarpDialogCase {
  const char* name;
  FxDialogMaker make;
  // A plain function pointer taking the base class, so that one table serves all the dialogs. The
  // function casts to the class that make has built.
  CDW_ControlEditBox& (*box)(CDW_KoltFxDialog& dialog);
  const char* typed;
  std::size_t previewMembers;  // the tuna can shows its can as well
};

template <typename Dialog>
Dialog& As(CDW_KoltFxDialog& dialog) {
  // The cast is unchecked: Dialog must be the class the dialog was really made as. The tables keep
  // to this by naming the same class in a row's maker and in its box function.
  return static_cast<Dialog&>(dialog);
}

// The typed values lie within their settings' ranges, so each row gives exactly one more preview
// in the live test.
const WarpDialogCase kWarpDialogs[] = {
    {"3D rotate", &CDW_KoltFxDialog::Make<CDW_KoltFxDialog_3dRotate>,
     [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
       return As<CDW_KoltFxDialog_3dRotate>(d).ValueBox(CDW_KoltFxDialog_3dRotate::kAngleZ);
     },
     "30", 2},
    {"perspective", &CDW_KoltFxDialog::Make<CDW_KoltFxDialog_Perspective>,
     [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
       return As<CDW_KoltFxDialog_Perspective>(d).AngleBox(0);
     },
     "60", 2},
    {"random edge", &CDW_KoltFxDialog::Make<CDW_KoltFxDialog_RandomEdge>,
     [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
       return As<CDW_KoltFxDialog_RandomEdge>(d).MaximumBox();
     },
     "12", 2},
    {"title crawl", &CDW_KoltFxDialog::Make<CDW_KoltFxDialog_TitleCrawl>,
     [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& { return As<CDW_KoltFxDialog_TitleCrawl>(d).AngleBox(); },
     "-30", 2},
    {"spherical map", &CDW_KoltFxDialog::Make<CDW_KoltFxDialog_SphericalMap>,
     [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
       return As<CDW_KoltFxDialog_SphericalMap>(d).StrengthBox();
     },
     "80", 2},
    {"tuna can", &CDW_KoltFxDialog::Make<CDW_KoltFxDialog_TunaCan>,
     [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& { return As<CDW_KoltFxDialog_TunaCan>(d).TiltBox(); },
     "-20", 3},
};

TEST_F(FxDialog, EveryWarpDialogPreviewsAndCommitsOneUndoStep) {
  GetAppSettings().fxAutoUpdate = true;
  for (const WarpDialogCase& c : kWarpDialogs) {
    SCOPED_TRACE(c.name);
    // Removes the dialog and the warped page of the previous row, so steps and dumps start anew.
    FreshPage();
    const std::string before = Dump();
    const int steps = Steps();
    int previewsAtOpen = 0, previewsAfterEdit = 0;
    std::size_t members = 0;
    bool accepted = false, pageUntouched = false;
    const std::int32_t answer = RunWarp(c.make, [&](WindowRef window) {
      // Taken as a base, since only the difference made by the edit is exact; opening may draw
      // more than once.
      previewsAtOpen = warp->GetPreviewCount();
      accepted = TypeWarp(c.box(*warp), c.typed);
      previewsAfterEdit = warp->GetPreviewCount();
      if (PreviewGroup() != nullptr) members = PreviewGroup()->GetChildCount();
      pageUntouched = Dump() == before;
      TestHitControlByID(window, FourCC("ok  "));
    });
    EXPECT_EQ(answer, kDialogResultOk);
    EXPECT_TRUE(accepted);
    EXPECT_GE(previewsAtOpen, 1);
    EXPECT_EQ(previewsAfterEdit, previewsAtOpen + 1);
    // Two boxes, and for the tuna can its guide as a third member. The page check below shows that
    // the guide is not committed with them.
    EXPECT_EQ(members, c.previewMembers);
    EXPECT_TRUE(pageUntouched);
    EXPECT_TRUE(host.preview[2].empty());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(TopLabel(), "FX");
    // Only the two selected boxes changed; the page holds no preview outline.
    const auto& children = host.page->GetRoot()->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_STREQ(children[0]->GetName().GetText(), "First");
    EXPECT_STREQ(children[2]->GetName().GetText(), "Other");
    EXPECT_EQ(FxDialogYRange(*children[2]), std::make_pair(0.0, 50.0));
    ExpectUndoneAndRedone(before);
  }
}

TEST_F(FxDialog, CancellingAWarpDialogLeavesPageAndHistory) {
  // Off, so that typing draws nothing and the two hits on the update button account for both
  // previews.
  GetAppSettings().fxAutoUpdate = false;
  for (const WarpDialogCase& c : kWarpDialogs) {
    SCOPED_TRACE(c.name);
    FreshPage();
    const std::string before = Dump();
    const int steps = Steps();
    int previews = 0;
    const std::int32_t answer = RunWarp(c.make, [&](WindowRef window) {
      EXPECT_TRUE(TypeWarp(c.box(*warp), c.typed));
      TestHitControlByID(window, FourCC("bUpd"));
      // The second request has to replace the first one's preview; anything left over would be
      // found in the overlay list after Cancel.
      TestHitControlByID(window, FourCC("bUpd"));
      previews = warp->GetPreviewCount();
      TestHitControlByID(window, FourCC("not!"));
    });
    EXPECT_EQ(answer, kDialogResultCancel);
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(host.preview[2].empty());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Steps(), steps);
    // The objects from before the dialog are still the selected ones, which rules out a Cancel
    // that swaps in copies.
    EXPECT_TRUE(host.page->GetSelection().Contains(first));
    EXPECT_TRUE(host.page->GetSelection().Contains(second));
  }
}

// Leaving a box with a value its setting refuses answers false and previews nothing; OK with
// such a value keeps the dialog open and the page as it was.
TEST_F(FxDialog, WarpDialogsRefuseWhatTheirSettingsRefuse) {
  using Rotate = CDW_KoltFxDialog_3dRotate;
  // A row names a box, a text for it and the setting behind it. accepted tells whether the box may
  // be left; warps tells whether the warp can then be carried out. Only rows with both end in a
  // preview and an undo step.
  struct Case {
    const char* what;
    FxDialogMaker make;
    CDW_ControlEditBox& (*box)(CDW_KoltFxDialog& dialog);
    const char* typed;
    bool accepted;
    double (*stored)(CDW_KoltFxDialog& dialog);
    double expected;    // the setting afterwards
    const char* shown;  // the box's text afterwards, null to skip
    // False where the setting is taken but the selection reaches the warp's vanishing line: OK
    // is then refused with an alert and nothing is previewed or committed.
    bool warps = true;
  };
  // These functions capture nothing, which lets them convert to the plain function pointers in the
  // table.
  const auto maximum = [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
    return As<CDW_KoltFxDialog_RandomEdge>(d).MaximumBox();
  };
  const auto maximumValue = [](CDW_KoltFxDialog& d) {
    return As<CDW_KoltFxDialog_RandomEdge>(d).Effect()->settings.GetAmount();
  };
  const auto crawlAngle = [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
    return As<CDW_KoltFxDialog_TitleCrawl>(d).AngleBox();
  };
  const auto crawlAngleValue = [](CDW_KoltFxDialog& d) {
    return As<CDW_KoltFxDialog_TitleCrawl>(d).Effect()->settings.angle;
  };
  const auto crawlHeight = [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
    return As<CDW_KoltFxDialog_TitleCrawl>(d).HeightBox();
  };
  const auto crawlHeightValue = [](CDW_KoltFxDialog& d) {
    return As<CDW_KoltFxDialog_TitleCrawl>(d).Effect()->settings.GetHeight();
  };
  const auto strength = [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
    return As<CDW_KoltFxDialog_SphericalMap>(d).StrengthBox();
  };
  const auto strengthValue = [](CDW_KoltFxDialog& d) {
    // The conversion to a function pointer needs a return type of exactly double, whatever type
    // the strength itself has.
    return double(As<CDW_KoltFxDialog_SphericalMap>(d).Effect()->settings.strength);
  };
  const auto diameter = [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
    return As<CDW_KoltFxDialog_TunaCan>(d).DiameterBox();
  };
  const auto diameterValue = [](CDW_KoltFxDialog& d) {
    return As<CDW_KoltFxDialog_TunaCan>(d).Effect()->settings.diameter;
  };
  const auto tilt = [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
    return As<CDW_KoltFxDialog_TunaCan>(d).TiltBox();
  };
  const auto tiltValue = [](CDW_KoltFxDialog& d) {
    return As<CDW_KoltFxDialog_TunaCan>(d).Effect()->settings.tilt;
  };
  const auto perspective = [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
    return As<Rotate>(d).ValueBox(Rotate::kPerspective);
  };
  const auto perspectiveValue = [](CDW_KoltFxDialog& d) {
    return As<Rotate>(d).Effect()->settings.perspective;
  };
  const auto angleX = [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
    return As<Rotate>(d).ValueBox(Rotate::kAngleX);
  };
  const auto angleXValue = [](CDW_KoltFxDialog& d) { return As<Rotate>(d).Effect()->settings.angleX; };
  const auto flatX = [](CDW_KoltFxDialog& d) -> CDW_ControlEditBox& {
    return As<CDW_KoltFxDialog_Perspective>(d).AngleBox(0);
  };
  const auto flatXValue = [](CDW_KoltFxDialog& d) {
    return As<CDW_KoltFxDialog_Perspective>(d).Effect()->settings.angleX;
  };
  const FxDialogMaker randomEdge = &CDW_KoltFxDialog::Make<CDW_KoltFxDialog_RandomEdge>;
  const FxDialogMaker titleCrawl = &CDW_KoltFxDialog::Make<CDW_KoltFxDialog_TitleCrawl>;
  const FxDialogMaker spherical = &CDW_KoltFxDialog::Make<CDW_KoltFxDialog_SphericalMap>;
  const FxDialogMaker tunaCan = &CDW_KoltFxDialog::Make<CDW_KoltFxDialog_TunaCan>;
  const FxDialogMaker rotate = &CDW_KoltFxDialog::Make<Rotate>;
  const FxDialogMaker flat = &CDW_KoltFxDialog::Make<CDW_KoltFxDialog_Perspective>;
  // Whole turns are taken off before an angle is judged: 725 becomes 5 and -725 becomes -5, while
  // -540 is half a turn and is refused like 180. The 3D angle drops its fraction towards zero, so
  // -12.8 gives -12 and not -13, whereas the perspective angle keeps 45.5. Lengths are held to at
  // least 0.01, but a strength or a perspective of 101 is refused and the old value stays.
  const Case cases[] = {
      {"random edge maximum below 1", randomEdge, maximum, "0.5", false, maximumValue, 10, nullptr},
      {"random edge maximum 1", randomEdge, maximum, "1", true, maximumValue, 1, nullptr},
      {"random edge maximum not a number", randomEdge, maximum, "x", false, maximumValue, 10, nullptr},
      {"title crawl angle 0", titleCrawl, crawlAngle, "0", false, crawlAngleValue, -45, nullptr},
      {"title crawl angle 180", titleCrawl, crawlAngle, "180", false, crawlAngleValue, -45, nullptr},
      {"title crawl angle -540", titleCrawl, crawlAngle, "-540", false, crawlAngleValue, -45, nullptr},
      // The selection is 160 units (1.67 in) tall: a vanishing line 0.26 in from its middle cuts it.
      {"title crawl angle 725 is 5, shown as typed", titleCrawl, crawlAngle, "725", true, crawlAngleValue, 5,
       "725", false},
      // A length box holds what is typed to its arrows' range: 0 never reaches the setter.
      {"title crawl height 0 is held to 0.01", titleCrawl, crawlHeight, "0", true, crawlHeightValue, 0.01, nullptr,
       false},
      {"title crawl height 2", titleCrawl, crawlHeight, "2", true, crawlHeightValue, 2, nullptr},
      {"spherical map strength 101 shows the old one", spherical, strength, "101", false, strengthValue, 1,
       "1"},
      {"spherical map strength -100", spherical, strength, "-100", true, strengthValue, -100, "-100"},
      {"spherical map strength huge", spherical, strength, "1e30", false, strengthValue, 1, "1"},
      {"tuna can diameter -2 is held to 0.01", tunaCan, diameter, "-2", true, diameterValue, 0.01, nullptr},
      {"tuna can tilt -725", tunaCan, tilt, "-725", true, tiltValue, -5, nullptr},
      {"3D perspective 101", rotate, perspective, "101", false, perspectiveValue, 0, nullptr},
      {"3D perspective 100", rotate, perspective, "100", true, perspectiveValue, 100, nullptr},
      {"3D angle 725 is 5", rotate, angleX, "725", true, angleXValue, 5, nullptr},
      {"3D angle -12.8 is whole", rotate, angleX, "-12.8", true, angleXValue, -12, nullptr},
      {"perspective angle 45.5", flat, flatX, "45.5", true, flatXValue, 45.5, nullptr},
  };
  // On, so that a refused value can be told from an accepted one by the missing preview.
  GetAppSettings().fxAutoUpdate = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshPage();
    const std::string before = Dump();
    const int steps = Steps();
    // Starts as the opposite of what is expected, so the check fails if the drive function never
    // ran.
    bool answered = !c.accepted, open = false;
    int previews = 0, previewsBefore = 0;
    double stored = -1;
    std::string shown;
    std::vector<std::string> alert;
    RunWarp(c.make, [&](WindowRef window) {
      previewsBefore = warp->GetPreviewCount();
      answered = TypeWarp(c.box(*warp), c.typed);
      previews = warp->GetPreviewCount();
      // The stored value and the shown text are read before the box is filled again below, as both
      // belong to leaving it.
      stored = c.stored(*warp);
      shown = c.box(*warp).GetWholeText();
      // Typed a second time because a refusal may have put the old value back: after 101 the
      // strength box shows "1". Without this, OK would meet a valid text and close.
      c.box(*warp).SetText(c.typed, false);
      if (!c.warps) {
        // Queued just for the rows where the warp cannot be done, and before OK is hit, because
        // the alert runs inside that hit.
        TestQueueModalAnswer([&alert](WindowRef a) {
          alert = TestWindowTexts(a);
          TestHitControlByID(a, FourCC("ok  "));
        });
      }
      TestHitControlByID(window, FourCC("ok  "));
      open = warp->GetWindow() != nullptr;
    });
    // A value can be taken and still commit nothing: a title crawl at 5 degrees is stored, but OK
    // then refuses to warp.
    const bool commits = c.accepted && c.warps;
    EXPECT_EQ(answered, c.accepted);
    EXPECT_EQ(previews, previewsBefore + (commits ? 1 : 0));
    EXPECT_NEAR(stored, c.expected, 1e-9);
    if (c.shown != nullptr) {
      EXPECT_EQ(shown, c.shown);
    }
    // A dialog that did not commit must still have its window at this point; Run's closing Cancel
    // comes later.
    EXPECT_EQ(open, !commits);
    EXPECT_EQ(Steps(), steps + (commits ? 1 : 0));
    if (!commits) {
      EXPECT_EQ(Dump(), before);
    }
    if (!c.warps) {
      const std::string said = CDW_String(5220).GetText();
      // The alert's window holds other texts as well, so finding the message in one of them is
      // enough.
      EXPECT_TRUE(std::any_of(alert.begin(), alert.end(),
                              [&](const std::string& text) { return text.find(said) != std::string::npos; }))
          << "OK past the vanishing line was not refused in words";
    }
  }
}

// Lengths show and take the document's unit; angles stay degrees whatever it is.
TEST_F(FxDialog, WarpLengthsFollowTheDocumentUnit) {
  struct Case {
    std::int32_t units;
    const char* typedDiameter;
    double diameter;  // inches
  };
  // The same diameter in three units: 2 inches are 50.8 millimetres, and 7.62 centimetres are 3
  // inches. The settings hold inches in each case.
  const Case cases[] = {{0, "2", 2.0}, {1, "50.8", 2.0}, {2, "7.62", 3.0}};
  GetAppSettings().fxAutoUpdate = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    host.DropDocument();
    // The unit is given when the document is made, so the dialogs below find it in place when they
    // open.
    host.MakeDocument(c.units);
    host.page->AddObject(fxdialogtest::Box(0, 0, 300, 60), 1, nullptr);
    host.page->GetSelection().Add(host.page->GetRoot()->ChildAt(0), false, false);
    double opened = 0, typed = 0, height = 0, angle = 0;
    // Each of the three dialogs is cancelled by RunWarp, so the box and its selection serve them
    // one after the other.
    RunWarp(&CDW_KoltFxDialog::Make<CDW_KoltFxDialog_TunaCan>, [&](WindowRef) {
      auto& can = As<CDW_KoltFxDialog_TunaCan>(*warp);
      // The can starts 10 % wider than the selection, shown in the document's unit.
      opened = can.DiameterBox().GetDouble() / can.GetUnitFactor();
      EXPECT_TRUE(TypeWarp(can.DiameterBox(), c.typedDiameter));
      typed = can.Effect()->settings.diameter;
    });
    // 300 units are 3.125 inches at 96 to the inch, and a tenth more makes 3.4375. The tolerance
    // is wider than for typed values because this one is read back from the text in the box.
    EXPECT_NEAR(opened, 300.0 / 96 * 1.1, 1e-3);
    EXPECT_NEAR(typed, c.diameter, 1e-9);
    RunWarp(&CDW_KoltFxDialog::Make<CDW_KoltFxDialog_TitleCrawl>, [&](WindowRef) {
      auto& crawl = As<CDW_KoltFxDialog_TitleCrawl>(*warp);
      EXPECT_TRUE(TypeWarp(crawl.HeightBox(), c.typedDiameter));
      height = crawl.Effect()->settings.GetHeight();
    });
    EXPECT_NEAR(height, c.diameter, 1e-9);
    RunWarp(&CDW_KoltFxDialog::Make<CDW_KoltFxDialog_Perspective>, [&](WindowRef) {
      auto& flat = As<CDW_KoltFxDialog_Perspective>(*warp);
      // Were the angle treated as a length, 45 would be divided by 25.4 on the millimetre page.
      EXPECT_TRUE(TypeWarp(flat.AngleBox(2), "45"));
      angle = flat.Effect()->settings.angleZ;
    });
    EXPECT_EQ(angle, 45);
    // Ends the last dialog before the next case drops the document it was made on.
    warp.reset();
    TestDisposeAllWindows();
  }
}

// A selection without width keeps the can's diameter (a can of diameter 0 has no image); the can
// is drawn in the preview but never reaches the page.
TEST_F(FxDialog, TunaCanOfAFlatSelectionAndItsGuide) {
  host.DropDocument();
  host.MakeDocument();
  auto* upright = new CDW_KoltObjectShape;
  // A vertical line at x = 50: its width is 0, and a tenth more than 0 is still 0, so the can
  // cannot take its size from the selection.
  upright->GetPathList()->MoveTo(50, 0, 0);
  upright->GetPathList()->LineTo(50, 200);
  upright->GetPathList()->EndPath(0);
  host.page->AddObject(upright, 1, nullptr);
  host.page->GetSelection().Add(upright, false, false);
  GetAppSettings().fxAutoUpdate = true;
  double diameter = 0;
  std::size_t members = 0;
  const std::int32_t answer =
      RunWarp(&CDW_KoltFxDialog::Make<CDW_KoltFxDialog_TunaCan>, [&](WindowRef window) {
        // Read before OK, to show that the default was already in place when the dialog opened.
        diameter = As<CDW_KoltFxDialog_TunaCan>(*warp).Effect()->settings.diameter;
        if (PreviewGroup() != nullptr) members = PreviewGroup()->GetChildCount();
        TestHitControlByID(window, FourCC("ok  "));
      });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(diameter, CDW_KoltFxTunaCanSettings::kDefaultDiameter);
  // The line and the can. After OK the page has the line alone.
  EXPECT_EQ(members, 2u);
  EXPECT_EQ(host.page->GetRoot()->GetChildCount(), 1);
  // A division by a zero diameter would leave infinite or undefined coordinates, so the committed
  // nodes are checked one by one.
  for (const CDW_KoltPath* contour : host.page->GetRoot()->ChildAt(0)->GetPathList()->paths)
    for (const CDW_KoltPathNode* node : contour->nodes)
      EXPECT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
}

// The 3D rotate's sliders and boxes follow one another; a slider move previews like a typed value.
TEST_F(FxDialog, RotateSlidersAndBoxesFollowEachOther) {
  using Rotate = CDW_KoltFxDialog_3dRotate;
  GetAppSettings().fxAutoUpdate = true;
  RunWarp(&CDW_KoltFxDialog::Make<Rotate>, [&](WindowRef) {
    auto& rotate = As<Rotate>(*warp);
    const int previews = rotate.GetPreviewCount();
    // Setting the slider is not enough: the command sent on the next line is what makes the dialog
    // read it.
    rotate.ValueSlider(Rotate::kAngleY).SetValue(-150, false);
    EXPECT_TRUE(rotate.OnCommand(FourCC("sOfy"), nullptr));
    EXPECT_EQ(rotate.ValueBox(Rotate::kAngleY).GetWholeText(), "-150");
    EXPECT_EQ(rotate.Effect()->settings.angleY, -150);
    // One move gives one preview. Bringing the box into line with the slider must not set off a
    // second one.
    EXPECT_EQ(rotate.GetPreviewCount(), previews + 1);
    rotate.ValueSlider(Rotate::kPerspective).SetValue(35, false);
    EXPECT_TRUE(rotate.OnCommand(FourCC("sPer"), nullptr));
    EXPECT_EQ(rotate.Effect()->settings.perspective, 35);
    // The box is the source this time: two turns are added to -725, and the slider must land on
    // -5.
    EXPECT_TRUE(TypeWarp(rotate.ValueBox(Rotate::kAngleZ), "-725"));
    EXPECT_EQ(rotate.ValueSlider(Rotate::kAngleZ).GetValue(), -5);
    EXPECT_TRUE(TypeWarp(rotate.ValueBox(Rotate::kPerspective), "62.5"));
    // The slider stands on whole numbers, so 62.5 puts it at 62.
    EXPECT_EQ(rotate.ValueSlider(Rotate::kPerspective).GetValue(), 62);
    // An empty box keeps its value but still refreshes the preview.
    const int beforeEmpty = rotate.GetPreviewCount();
    EXPECT_TRUE(TypeWarp(rotate.ValueBox(Rotate::kAngleX), ""));
    EXPECT_EQ(rotate.GetPreviewCount(), beforeEmpty + 1);
    // A command that belongs to none of the dialog's controls is answered with false.
    EXPECT_FALSE(rotate.OnCommand(FourCC("zzzz"), nullptr));
  });
}

}  // namespace
