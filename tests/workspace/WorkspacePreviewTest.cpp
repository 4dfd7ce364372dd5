// The output preview of the main window, offscreen on the real window: 'mPrv' shows the page as it
// would be output (cropped to the cutting area) with its options window and the floating windows
// hidden; closing the options window, by its button or its close box, ends it all once its handler
// has returned. And 'mPro', the preview options dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/OutputPreparation.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtObjects.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Counts the marks built for the preview.
class PreviewMarks : public CDW_KoltRegMarksBase {
 public:
  using CDW_KoltRegMarksBase::BuildMarks;
  // Notes the page it was asked for and returns false without building anything, so a test can
  // check who was asked and how often. The using-declaration above keeps the base class's other
  // overloads visible, which this override would otherwise hide.
  bool BuildMarks(TDW_KoltDocument* document, TDW_KoltPage* page) override {
    builtFor.push_back(page);
    (void)document;
    return false;
  }
  std::vector<TDW_KoltPage*> builtFor;
};

class PreviewSettings : public CDW_KoltCutterSettings {
 public:
  CDW_KoltRegMarksBase* GetRegMarkSettings() override { return marks; }
  // Null by default, which makes this a cutter without registration marks. The pointer is not
  // owned, so the marks must outlive their use through the settings.
  CDW_KoltRegMarksBase* marks = nullptr;
};

class PreviewCutter : public CDW_KoltCutter {
 public:
  int GetKind() const override { return 10; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  // Hands out the address of a member, so the settings live exactly as long as the cutter.
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  PreviewSettings settings;
};

// The real window with stand-ins for the floating windows and the panels of later parts.
class PreviewWorkspace : public CDW_KoltWorkspaceDialog {
 public:
  // Bit i selects entry i, so 1, 2 and 4 give entries 0, 1 and 2. Any other value gives null.
  WindowRef GetPreviewHidableWindow(std::uint32_t bit) override {
    for (int i = 0; i < 3; ++i)
      if (bit == (1u << i)) return floating[i];
    return nullptr;
  }
  // Keeps every call in order, so a test can tell a missing call from a repeated or reversed one.
  void EnablePreviewPanels(bool enable) override { panels.push_back(enable); }
  void RefreshPropertiesPanel() override { ++propertiesRefreshed; }

  WindowRef floating[3] = {nullptr, nullptr, nullptr};  // library, store, download manager
  std::vector<bool> panels;
  int propertiesRefreshed = 0;
};

// Runs the main loop until done() holds (bounded, so a broken case fails instead of hanging).
bool PreviewRunUntil(const std::function<bool()>& done) {
  // The condition is checked before each turn, so nothing is waited for when it already holds. The
  // limit is 400 turns of 0.025 seconds, about 10 seconds in all.
  for (int i = 0; i < 400 && !done(); ++i) RunCurrentEventLoop(0.025);
  return done();
}

// Corners are given in inches and stored in units of 1/96 inch. The caller gets the shape only for
// comparison; the page holds it.
CDW_KoltObject* PreviewSquare(TDW_KoltPage& page, double left, double top, double right, double bottom) {
  auto* shape = new CDW_KoltObjectShape();
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(left * 96, top * 96);
  contour->LineTo(right * 96, top * 96);
  contour->LineTo(right * 96, bottom * 96);
  contour->LineTo(left * 96, bottom * 96);
  contour->LineTo(left * 96, top * 96);
  contour->closed = 1;
  shape->GetPathList()->AppendPath(contour);
  // The bounds are computed from the paths, so this has to come after the contour has been added.
  shape->UpdateBoundsFromPaths();
  // EXPECT is used because the ASSERT macros return without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(page.AddObject(shape, 0, nullptr));
  return shape;
}

// Sends the close event straight to the window's own target, so its handler runs before this
// function returns. The event is then released, as its creator must do.
void PreviewCloseBox(WindowRef window) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &event);
  SendEventToEventTarget(event, GetWindowEventTarget(window));
  ReleaseEvent(event);
}

class WorkspacePreview : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    // The services are saved before the output preparation registers its own, so that TearDown can
    // put the earlier set back.
    savedServices_ = ObjectServices();
    RegisterOutputPreparationServices();
    const TDW_AppSettings& s = GetAppSettings();
    // The settings are shared by the whole program; the values a preview test may change are
    // remembered here and restored in TearDown.
    savedNodes_ = s.showPreviewNodes;
    savedX_ = s.previewWindowX;
    savedY_ = s.previewWindowY;
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    configured = CreateCutterList(kConfiguredCutterList);
    ASSERT_NE(configured, nullptr);
    window = std::make_unique<PreviewWorkspace>();
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    // The size is in thousandths of an inch, so 12000 is 12 inches. The crop test depends on this
    // width.
    ASSERT_TRUE(document->SetMatSizeThousandths(12000, 12000));
    document->SetMatOrientation(0, false);
    page = new TDW_KoltPage(document);
    ASSERT_TRUE(document->AddPage(page));
    ASSERT_EQ(window->GetCurrentPage(), page);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(floating[i].CreateWindow(40 + 30 * i, 40, 120, 80, 0, nullptr));
      // The workspace only gets the window handles; the dialogs themselves stay with the fixture.
      window->floating[i] = floating[i].GetWindow();
    }
  }
  void TearDown() override {
    // The workspace holds handles to the floating windows, so it is destroyed before them.
    window.reset();
    for (CDW_Dialog& f : floating) f.Destroy();
    configured->Clear(false);
    DeleteCutterLists();
    // Drops any modal answer a failed test left in the queue, which would otherwise reply to a
    // dialog of a later test.
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    TDW_AppSettings& s = GetAppSettings();
    s.showPreviewNodes = savedNodes_;
    s.previewWindowX = savedX_;
    s.previewWindowY = savedY_;
    ObjectServices() = savedServices_;
    UndoEnvironmentTest::TearDown();
  }

  // Library and download manager showing, store hidden.
  void ShowSomeFloatingWindows() {
    // One window is left hidden on purpose: a restore that simply showed all three would be caught
    // by it.
    floating[0].Show(true);
    floating[1].Show(false);
    floating[2].Show(true);
  }
  std::vector<bool> FloatingVisible() {
    std::vector<bool> visible;
    for (CDW_Dialog& f : floating) visible.push_back(IsWindowVisible(f.GetWindow()));
    return visible;
  }

  std::unique_ptr<PreviewWorkspace> window;
  CDW_Dialog floating[3];
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
  TDW_CutterList* configured = nullptr;

 private:
  TDW_ObjectServices savedServices_;
  bool savedNodes_ = false;
  std::int32_t savedX_ = -1, savedY_ = -1;
};

TEST_F(WorkspacePreview, ThePreviewShowsThePreparedPageUntilItsOptionsWindowCloses) {
  // Each case pairs a node setting with a way of closing, so both ways out go through the same
  // checks. The second case also shows that a preview can start again on the same window after the
  // first has ended.
  struct Case {
    const char* name;
    bool nodes;                            // the preference "show_preview_nodes"
    std::function<void(WindowRef)> close;  // how the user closes the options window
  } cases[] = {
      {"nodes, closed by its button", true, [](WindowRef w) { TestHitControlByID(w, FourCC("ok  "), -1); }},
      {"no nodes, closed by its close box", false, PreviewCloseBox},
  };
  // The cutting area is the whole 12 x 12 mat without a cutter: one square inside, one across the
  // right edge.
  CDW_KoltObject* inside = PreviewSquare(*page, 1, 1, 3, 3);
  // This square reaches from 11 to 13 inches across a mat 12 inches wide, so its right half lies
  // outside and it has to be cropped.
  CDW_KoltObject* across = PreviewSquare(*page, 11, 1, 13, 3);
  CDW_KoltControlMatUI* canvas = window->GetCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetAppSettings().showPreviewNodes = c.nodes;
    ShowSomeFloatingWindows();
    window->panels.clear();
    // The count keeps growing over both cases, so the check at the end compares against this
    // value.
    const int refreshedBefore = window->propertiesRefreshed;

    EXPECT_TRUE(window->OnCommand(FourCC("mPrv"), nullptr));
    EXPECT_TRUE(canvas->IsPreviewing());
    EXPECT_EQ(canvas->GetPreviewMode(), c.nodes ? 1 : 0);
    const TDW_KoltOutputSet& shown = window->GetPreviewOutputSet(0);
    ASSERT_NE(across->GetCropResult(), nullptr);
    // The inner square is output as it is, while the crossing one is replaced by its crop result.
    // The comparison also fixes their order.
    EXPECT_EQ(shown.GetOutput(), (std::vector<CDW_KoltObject*>{inside, across->GetCropResult()}));
    EXPECT_TRUE(window->GetPreviewOutputSet(1).GetSources().empty());
    CDW_KoltPreviewOptionsDialog4* options = window->GetPreviewOptionsDialog();
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->GetWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(options->GetWindow()));
    EXPECT_EQ(FloatingVisible(), (std::vector<bool>{false, false, false}));
    // The store was not showing, so it must not be recorded as hidden by the preview. Otherwise it
    // would appear when the preview ends.
    EXPECT_EQ(window->GetPreviewHiddenWindows(),
              CDW_KoltWorkspaceUI::kPreviewHidesLibrary | CDW_KoltWorkspaceUI::kPreviewHidesDownloads);
    EXPECT_EQ(window->panels, std::vector<bool>{false});

    c.close(options->GetWindow());
    // The window is deleted only after its own handler has returned.
    EXPECT_EQ(window->GetPreviewOptionsDialog(), options);
    // The actual clean-up happens in a later turn of the event loop, so the loop has to run before
    // the checks below can hold.
    ASSERT_TRUE(PreviewRunUntil([&] { return window->GetPreviewOptionsDialog() == nullptr; }));
    EXPECT_FALSE(canvas->IsPreviewing());
    EXPECT_TRUE(window->GetPreviewOutputSet(0).GetSources().empty()) << "the preview's clones are gone";
    // Exactly the windows that were showing come back.
    EXPECT_EQ(FloatingVisible(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(window->GetPreviewHiddenWindows(), 0u);
    // The panels were switched off once at the start and on once at the end, with no extra calls
    // in between.
    EXPECT_EQ(window->panels, (std::vector<bool>{false, true}));
    EXPECT_EQ(window->propertiesRefreshed, refreshedBefore + 1);
  }
}

TEST_F(WorkspacePreview, ASecondPreviewReplacesTheOptionsWindowAndStillRestoresWhatTheFirstHid) {
  PreviewSquare(*page, 1, 1, 3, 3);
  ShowSomeFloatingWindows();
  window->ShowPreview(false);
  ASSERT_NE(window->GetPreviewOptionsDialog(), nullptr);
  // The first window's widget is watched: a new window may well be made where the old one was.
  const QPointer<KoltWindowWidget> first = window->GetPreviewOptionsDialog()->GetWindow()->widget;
  ASSERT_FALSE(first.isNull());
  window->ShowPreview(true);
  ASSERT_NE(window->GetPreviewOptionsDialog(), nullptr);
  EXPECT_TRUE(PreviewRunUntil([&] { return first.isNull(); })) << "the first options window is gone";
  EXPECT_FALSE(window->GetPreviewOptionsDialog()->GetWindow()->widget.isNull());
  EXPECT_EQ(window->GetCanvas()->GetPreviewMode(), 1);
  // By the time of the second preview the floating windows are already hidden. Recording only what
  // is visible at that moment would lose the library and download windows, so the first record
  // must be kept.
  EXPECT_EQ(window->GetPreviewHiddenWindows(),
            CDW_KoltWorkspaceUI::kPreviewHidesLibrary | CDW_KoltWorkspaceUI::kPreviewHidesDownloads);

  // Ended from the main window (its close flag: the options window is destroyed first).
  window->LeavePreviewMode(true);
  // No event loop runs in between: with true the options window is gone as soon as the call
  // returns.
  EXPECT_EQ(window->GetPreviewOptionsDialog(), nullptr);
  EXPECT_FALSE(window->GetCanvas()->IsPreviewing());
  EXPECT_EQ(FloatingVisible(), (std::vector<bool>{true, false, true}));
  // A second leave changes nothing.
  window->LeavePreviewMode(false);
  EXPECT_EQ(FloatingVisible(), (std::vector<bool>{true, false, true}));
}

TEST_F(WorkspacePreview, RegistrationMarksOnlyForACutterWithASet) {
  // The marks and cutters are local objects that the list and settings only point to, so the list
  // is cleared at the end, before they go out of scope.
  PreviewMarks marks;
  PreviewCutter withMarks, withoutMarks;
  withMarks.settings.marks = &marks;
  ASSERT_TRUE(configured->Add(&withMarks));
  ASSERT_TRUE(configured->Add(&withoutMarks));
  TDW_AppSettings& settings = GetAppSettings();
  const bool savedRegMarks = settings.showPreviewRegMarks;
  settings.showPreviewRegMarks = true;
  struct Case {
    const char* name;
    CDW_KoltCutter* cutter;
    bool marked;
  } cases[] = {{"no cutter", nullptr, false},
               {"a cutter without a set", &withoutMarks, false},
               {"a cutter with a set", &withMarks, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(configured->SetCurrent(c.cutter));
    marks.builtFor.clear();
    window->ShowPreview(false);
    // The nodes are off in every case, so the mode depends on the marks alone: 2 when the current
    // cutter has a set, 0 otherwise.
    EXPECT_EQ(window->GetCanvas()->GetPreviewMode(), c.marked ? 2 : 0);
    EXPECT_EQ((window->GetPreviewFlags() & kPreviewFlagRegMarks) != 0, c.marked);
    // With a set, the marks are built exactly once and for the current page. Without one they must
    // not be asked for at all, even though the setting is on.
    EXPECT_EQ(marks.builtFor, c.marked ? std::vector<TDW_KoltPage*>{page} : std::vector<TDW_KoltPage*>{});
    // Each case ends its preview at once, so the next cutter starts from the normal view.
    window->LeavePreviewMode(true);
  }
  settings.showPreviewRegMarks = savedRegMarks;
  configured->Clear(false);
}

TEST_F(WorkspacePreview, ThePreviewOptionsCommandRunsItsDialogOverTheWindow) {
  struct Case {
    const char* name;
    std::uint32_t button;
    bool nodesAfter;
  } cases[] = {{"OK stores the boxes", FourCC("ok  "), true}, {"Cancel keeps the settings", FourCC("not!"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases start with the box off and tick it, so only the closing button decides whether
    // the setting becomes true.
    GetAppSettings().showPreviewNodes = false;
    std::vector<std::string> texts;
    // The answer must be queued before the command, because the dialog is modal and the command
    // does not return until it has been closed. The captured references stay valid for that time.
    TestQueueModalAnswer([&](WindowRef w) {
      texts = TestWindowTexts(w);
      EXPECT_TRUE(TestHitControlByID(w, FourCC("cNod"), -1));
      EXPECT_TRUE(TestHitControlByID(w, c.button, -1));
    });
    EXPECT_TRUE(window->OnCommand(FourCC("mPro"), nullptr));
    // Zero answers left proves that the dialog really opened and used the queued one; otherwise
    // the Cancel case could pass without any dialog.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Show nodes"), texts.end());
    EXPECT_EQ(GetAppSettings().showPreviewNodes, c.nodesAfter);
  }
}

}  // namespace
