// The wave dialog on a real document, run modally offscreen with a canned user: previews with live
// preview on and off, OK as one undo step "FX" that undoes to the very page, Cancel leaving page
// and history alone, refused values keeping the dialog open, and a text warped into a group of
// glyph outlines.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltFxDialog.h"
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
#include "tests/undo/UndoTestSupport.h"
#include "tests/text/TextTestSupport.h"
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
  void RefreshCanvas(std::uint32_t flags) override { canvasRefreshes.push_back(flags); }
  void RefreshLayersList(bool) override { ++layerRefreshes; }

  std::vector<std::uint32_t> canvasRefreshes;
  int layerRefreshes = 0;
};

CDW_KoltObjectShape* FxDialogBox(double left, double top, double right, double bottom) {
  auto* shape = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(left, top, 0);
  list->LineTo(right, top);
  list->LineTo(right, bottom);
  list->LineTo(left, bottom);
  list->EndPath(CDW_KoltPathList::kEndClose);
  return shape;
}

class FxDialog : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    savedLive_ = GetAppSettings().fxAutoUpdate;
    BuildPage();
  }
  void TearDown() override {
    TestClearModalAnswers();
    dialog.reset();
    host.DropDocument();
    TestDisposeAllWindows();
    GetAppSettings().fxAutoUpdate = savedLive_;
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // Two boxes, selected, and a third one that is not.
  void BuildPage() {
    host.DropDocument();
    host.MakeDocument();
    first = FxDialogBox(0, 0, 300, 60);
    first->SetName("First");
    second = FxDialogBox(0, 100, 200, 160);
    second->SetName("Second");
    CDW_KoltObject* other = FxDialogBox(400, 0, 450, 50);
    other->SetName("Other");
    host.page->AddObject(first, 1, nullptr);
    host.page->AddObject(second, 1, nullptr);
    host.page->AddObject(other, 1, nullptr);
    host.page->GetSelection().Add(first, false, false);
    host.page->GetSelection().Add(second, false, false);
  }

  // Makes the wave dialog on the page's selection and runs it; drive works the open window and
  // the dialog is cancelled afterwards when still open.
  std::int32_t Run(const std::function<void(WindowRef)>& drive) {
    dialog = std::make_unique<CDW_KoltFxDialog_Wave>(&host, &host.page->GetSelection());
    TestQueueModalAnswer([this, drive](WindowRef window) {
      drive(window);
      if (IsOpen()) TestHitControlByID(window, FourCC("not!"));
    });
    return dialog->RunByKind(nullptr);
  }
  // Whether the dialog still has its window (EndDialog destroys it).
  bool IsOpen() { return dialog != nullptr && dialog->GetWindow() != nullptr; }
  // Types the text into the box and leaves it; the dialog's answer.
  bool Type(CDW_ControlEditBox& box, const char* text) {
    box.SetText(text, false);
    return dialog->OnFocusChange(nullptr, box.GetControl());
  }
  int Steps() { return host.document->GetUndoManager()->GetStepCount(); }
  std::string TopLabel() {
    CDW_UndoAction* step = host.document->GetUndoManager()->GetUndoStep();
    return step != nullptr ? step->GetLabel().GetText() : "";
  }
  std::string Dump() { return kolt::test::DumpPage(host.page); }
  // The preview group on the canvas, or null.
  const CDW_KoltObject* PreviewGroup() {
    return host.preview[2].size() == 1 ? host.preview[2][0] : nullptr;
  }

  FxDialogHost host;
  std::unique_ptr<CDW_KoltFxDialog_Wave> dialog;
  CDW_KoltObject* first = nullptr;
  CDW_KoltObject* second = nullptr;

 private:
  bool savedLive_ = false;
};

// The highest and lowest y of an outline's nodes.
std::pair<double, double> FxDialogYRange(const CDW_KoltObject& object) {
  double low = 1e300, high = -1e300;
  for (const CDW_KoltPath* c : object.GetPathList()->paths)
    for (const CDW_KoltPathNode* n : c->nodes) {
      low = std::min(low, n->y);
      high = std::max(high, n->y);
    }
  return {low, high};
}

TEST_F(FxDialog, LivePreviewFollowsEditsAndOkIsOneUndoStep) {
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
    previewsAtOpen = dialog->GetPreviewCount();
    EXPECT_TRUE(Type(dialog->AmplitudeBox(), "0.5"));
    EXPECT_TRUE(Type(dialog->CyclesBox(), "1"));
    previewsAfterEdit = dialog->GetPreviewCount();
    ASSERT_NE(PreviewGroup(), nullptr);
    previewMembers = PreviewGroup()->GetChildCount();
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
  EXPECT_EQ(host.page->GetSelection().Count(), 0);

  // The two boxes are warped in place (half an inch of amplitude), the third is as it was.
  const auto& children = host.page->GetRoot()->GetChildren();
  ASSERT_EQ(children.size(), 3u);
  EXPECT_STREQ(children[0]->GetName().GetText(), "First");
  EXPECT_STREQ(children[1]->GetName().GetText(), "Second");
  EXPECT_STREQ(children[2]->GetName().GetText(), "Other");
  const auto [low, high] = FxDialogYRange(*children[0]);
  EXPECT_LT(low, -40);
  EXPECT_GT(high, 100);
  EXPECT_EQ(FxDialogYRange(*children[2]), std::make_pair(0.0, 50.0));
  const std::string after = Dump();
  EXPECT_NE(after, before);

  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(Dump(), before);
  ASSERT_TRUE(host.document->GetUndoManager()->Redo());
  EXPECT_EQ(Dump(), after);
}

TEST_F(FxDialog, WithoutLivePreviewOnlyUpdateShowsAPreview) {
  GetAppSettings().fxAutoUpdate = false;
  const std::string before = Dump();
  const int steps = Steps();
  struct Seen {
    int atOpen, afterTyping, afterTurningOn, afterUpdate, afterLiveEdit;
    bool flagStored;
  } seen{};
  const std::int32_t answer = Run([&](WindowRef window) {
    EXPECT_FALSE(dialog->PreviewBox().IsChecked());
    seen.atOpen = dialog->GetPreviewCount();
    EXPECT_TRUE(Type(dialog->AmplitudeBox(), "-0.4"));
    seen.afterTyping = dialog->GetPreviewCount();
    TestHitControlByID(window, FourCC("cUpd"));
    seen.flagStored = GetAppSettings().fxAutoUpdate;
    seen.afterTurningOn = dialog->GetPreviewCount();
    TestHitControlByID(window, FourCC("bUpd"));
    seen.afterUpdate = dialog->GetPreviewCount();
    EXPECT_NE(PreviewGroup(), nullptr);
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
  GetAppSettings().fxAutoUpdate = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildPage();
    const std::string before = Dump();
    const int steps = Steps();
    bool open = false;
    double frequency = -1, amplitude = -1;
    const std::int32_t answer = Run([&](WindowRef window) {
      dialog->CyclesBox().SetText(c.cycles, false);
      dialog->AmplitudeBox().SetText(c.amplitude, false);
      TestHitControlByID(window, FourCC("ok  "));
      open = IsOpen();
      frequency = dialog->Wave()->settings.GetFrequency();
      amplitude = dialog->Wave()->settings.GetAmplitude();
    });
    EXPECT_EQ(open, !c.closes);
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
    Run([&](WindowRef) {
      before = dialog->GetPreviewCount();
      answered = Type(c.cycles ? dialog->CyclesBox() : dialog->AmplitudeBox(), c.typed);
      previews = dialog->GetPreviewCount();
      // A control that is neither box is not the dialog's business.
      EXPECT_FALSE(dialog->OnFocusChange(nullptr, dialog->PreviewBox().GetControl()));
    });
    EXPECT_EQ(answered, c.answer);
    EXPECT_EQ(previews, before + (c.answer ? 1 : 0));
    dialog.reset();
    TestDisposeAllWindows();
  }
}

TEST_F(FxDialog, TextBecomesAGroupOfWarpedGlyphOutlines) {
  // A real text typed in DejaVu Sans, so that the page snapshots carry its glyphs.
  const TDW_TextServices savedServices = TextServices();
  RegisterTextServices();
  RegisterTextLayouts();
  RegisterTextElementServices();
  const std::string path = kolt::test::DejaVuSansFile();
  ASSERT_FALSE(path.empty()) << "DejaVu Sans is not installed";
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(path.c_str())));
  BuildPage();
  host.page->GetSelection().Clear();
  CDW_KoltObjectGroupText* text = kolt::test::TypeText(font, U"Wav", 1.0);
  text->SetName("Words");
  host.page->AddObject(text, 1, nullptr);
  host.page->GetSelection().Add(text, false, false);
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
  ASSERT_EQ(children.size(), 4u);
  const CDW_KoltObject* group = children[3];
  EXPECT_EQ(group->GetKind(), kKindGroup);
  EXPECT_STREQ(group->GetName().GetText(), "Words");
  ASSERT_EQ(group->GetChildCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const CDW_KoltObject* glyph = group->ChildAt(i);
    EXPECT_EQ(glyph->GetKind(), kKindShape);
    EXPECT_GT(glyph->GetPathList()->PathCount(), 0);
    // Amplitude 0.2 inch at two waves per inch: each glyph's outline moved off its old span.
    EXPECT_NE(FxDialogYRange(*glyph), glyphRanges[std::size_t(i)]) << i;
  }
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(Dump(), before);
  host.DropDocument();
  SetTextServices(savedServices);
}

TEST_F(FxDialog, EmptySelectionPreviewsNothingAndOkChangesNothing) {
  host.page->GetSelection().Clear();
  GetAppSettings().fxAutoUpdate = true;
  const std::string before = Dump();
  const int steps = Steps();
  std::size_t members = 99;
  const std::int32_t answer = Run([&](WindowRef window) {
    if (PreviewGroup() != nullptr) members = PreviewGroup()->GetChildCount();
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(members, 0u);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(Dump(), before);
}

TEST(FxDialogKinds, NibOfEachKind) {
  struct Case {
    std::int32_t kind;
    const char* nib;
  };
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
    if (c.nib == nullptr) EXPECT_EQ(nib, nullptr) << c.kind;
    else EXPECT_STREQ(nib, c.nib) << c.kind;
  }
}

}  // namespace
