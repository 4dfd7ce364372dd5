// The properties side bar of the real main window (offscreen): the parts the start-up makes and
// binds, how selection, unit and cutter changes reach the sections, the steps a section's edit
// records, the split bar's range and double clicks over the tab strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_WorkspaceLayout.h"
#include "properties/CDW_KoltPropSideBarUI.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/HIView.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

using Panel = CDW_KoltPropertiesUI4;
using Entry = CDW_KoltPropSideBarUI_Entry;

// Indexed by the section number the panel hands to its factory, so the order has to match the
// panel's own. The first five entries are the sections the fan-out tests expect to hear from;
// Hints and Layers come last so that FiveSections can stop before them.
const char* const kSideBarSectionNames[] = {"Document", "Text", "Appearance", "Style", "Position", "Hints", "Layers"};

// A section that writes the notifications it gets into the window's log.
class LoggingSection : public CDW_KoltPropertiesSectionUI4 {
 public:
  LoggingSection(Panel* panel, std::string name, std::vector<std::string>* log)
      : CDW_KoltPropertiesSectionUI4(panel), name_(std::move(name)), log_(log) {
    paneHeight_ = 120;
  }
  void UpdateFromSelection() override { log_->push_back(name_ + " UpdateFromSelection"); }
  void UpdateUnits() override { log_->push_back(name_ + " UpdateUnits"); }
  void OnCutterChanged() override { log_->push_back(name_ + " OnCutterChanged"); }

 private:
  std::string name_;
  // Borrowed from the window that made the section; every section of one window appends to the
  // same vector, which is what makes the order of calls between sections visible.
  std::vector<std::string>* log_;
};

// The main window with logging sections in its properties panel.
class LoggingWorkspace : public CDW_KoltWorkspaceDialog {
 public:
  // Overrides the start-up's panel maker, so the real window builds its side bar around logging
  // sections. The factory turns the index into a name: index 4 gives a section that logs as
  // "Position".
  Panel* MakePropertiesPanel() override {
    return new Panel(this, [this](int index, Panel* panel) {
      return std::make_unique<LoggingSection>(panel, kSideBarSectionNames[index], &log);
    });
  }
  std::vector<std::string> log;
};

// The log's lines that end with the call's name.
std::vector<std::string> CallsOf(const std::vector<std::string>& log, const std::string& call) {
  std::vector<std::string> found;
  // Compares the tail of each line. For "Document UpdateUnits" (20 characters) and "UpdateUnits"
  // (11) the comparison starts at 9, just after the space. A line that holds nothing but the call
  // is too short to count.
  for (const std::string& line : log)
    if (line.size() > call.size() && line.compare(line.size() - call.size(), call.size(), call) == 0)
      found.push_back(line);
  return found;
}

// Builds the log a complete fan-out leaves, in section order: "Document UpdateUnits", "Text
// UpdateUnits" and so on to "Position UpdateUnits". Comparing with it fails on a missing, repeated
// or reordered call, and on a line from Hints or Layers.
std::vector<std::string> FiveSections(const std::string& call) {
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) lines.push_back(std::string(kSideBarSectionNames[i]) + " " + call);
  return lines;
}

// Each test gets a fresh main window with at least one page. The interface bundle and menu bar are
// loaded before the window is created, and TearDown destroys the window before it closes the
// bundle.
class WorkspaceSideBar : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    // The application settings outlive the window, so a test that flips this switch would
    // otherwise change the tests that run after it.
    savedAutoTabs = GetAppSettings().autoPropTabs;
    window = std::make_unique<LoggingWorkspace>();
    // Either a true result or an existing window is enough to go on; a false result alone does not
    // fail the set-up.
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    // A page is added only when the start-up left the document without one, so page is set for
    // every test.
    if (document->GetCurrentPage() == nullptr) {
      ASSERT_TRUE(document->AddPage(new TDW_KoltPage(document)));
    }
    page = document->GetCurrentPage();
    strip = window->GetPropSideBar();
    ASSERT_NE(strip, nullptr);
  }
  void TearDown() override {
    window.reset();
    GetAppSettings().autoPropTabs = savedAutoTabs;
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // Puts the shape into the selection object directly. Tests that look at notifications clear the
  // log after this and call SelectionChanged themselves. The check is an EXPECT because gtest's
  // fatal ASSERT cannot be used in a function that returns a value.
  CDW_KoltObject* AddSelectedRect() {
    CDW_KoltObject* shape = kolt::test::MakeRectShape(10, 10, 110, 110);
    EXPECT_TRUE(page->AddObject(shape, 0, nullptr));
    page->GetSelection().Add(shape, false, false);
    return shape;
  }
  // A y inside the tab (strip coordinates) when it is not the first of its group; -1 otherwise.
  int TabY(std::int32_t id) {
    const TDW_PropSideBarGroupList& groups = strip->GetGroups();
    const Entry* entry = strip->GetEntry(id);
    if (entry == nullptr || entry->group == nullptr || entry->group->GetEntries().front() == entry) return -1;
    // Scans down the strip at x 20 until the hit test finds the entry, then steps 4 further in,
    // off the tab's upper edge: a first hit at y 60 returns 64.
    for (int y = 0; y < StripFrame().Height(); ++y)
      if (groups.HitTest(20, y) == entry) return y + 4;
    return -1;
  }
  // Reads the frame anew on each call, so checks made after a resize see the strip's current
  // place.
  TDW_Rect StripFrame() {
    TDW_Rect frame;
    strip->GetFrame(frame);
    return frame;
  }

  bool savedAutoTabs = false;
  std::unique_ptr<LoggingWorkspace> window;
  // This pointer and the two below are borrowed from the window and must not be used once TearDown
  // has reset it.
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
  CDW_KoltPropSideBarUI* strip = nullptr;
};

}  // namespace

TEST_F(WorkspaceSideBar, TheWindowStartsWithSevenTabsEachShowingItsSection) {
  ASSERT_NE(window->GetPropertiesUI(), nullptr);
  EXPECT_EQ(window->GetPropertiesHost(), window.get());
  for (CDW_Control* part : std::initializer_list<CDW_Control*>{strip, window->GetPropertiesView(),
                                                               window->GetPropertiesSplitBar()}) {
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part->GetControl(), nullptr);
  }
  const TDW_PropSideBarGroupList& groups = strip->GetGroups();
  ASSERT_EQ(groups.GetCount(), 1);
  std::vector<std::int32_t> tabs;
  for (const Entry* entry : groups.GetGroup(0)->GetEntries()) {
    // Grips sit in the same entry list as the tabs but are no tabs, so they are left out of the
    // count of seven.
    if (entry->IsGrip()) continue;
    tabs.push_back(entry->GetId());
    EXPECT_NE(entry->GetSection(), nullptr) << entry->GetId();
  }
  EXPECT_EQ(tabs.size(), 7u);
  // Steps through the ids as integers, so it depends on every value from Document to Hints being a
  // tab id.
  for (std::int32_t id = Entry::kDocument; id <= Entry::kHints; ++id)
    EXPECT_NE(std::find(tabs.begin(), tabs.end(), id), tabs.end()) << id;
  // The canvas keeps its place left of the side bar.
  TDW_Rect scroll;
  window->GetMatScrollView().GetFrame(scroll);
  TDW_Rect bar;
  window->GetPropertiesSplitBar()->GetFrame(bar);
  EXPECT_LE(scroll.right, bar.left);
  EXPECT_LT(bar.right, StripFrame().left);
}

TEST_F(WorkspaceSideBar, ASelectionChangeReachesTheFiveSectionsInOrderAndPicksTheTab) {
  GetAppSettings().autoPropTabs = true;
  struct SelectionCase {
    const char* name;
    bool select;
    std::int32_t shownTab;
    const char* shownSection;
  };
  // Position and size, then Document, each replacing the other: the section coming into view
  // refreshes once more after the fan-out.
  for (const SelectionCase& c : {SelectionCase{"a shape", true, Entry::kPosSize, "Position"},
                                 SelectionCase{"nothing", false, Entry::kDocument, "Document"}}) {
    SCOPED_TRACE(c.name);
    page->GetSelection().Clear();
    if (c.select) AddSelectedRect();
    // Cleared after the selection is prepared, so that the log holds just what the explicit
    // SelectionChanged call causes.
    window->log.clear();
    window->SelectionChanged(&page->GetSelection(), false);
    // Six lines in all: for a shape, Document, Text, Appearance, Style, Position, then Position
    // again because its tab came into view. The second case relies on the first having left
    // Position showing; otherwise Document would not newly appear.
    std::vector<std::string> expected = FiveSections("UpdateFromSelection");
    expected.push_back(std::string(c.shownSection) + " UpdateFromSelection");
    EXPECT_EQ(window->log, expected);
    EXPECT_EQ(strip->GetEntry(c.shownTab)->group->GetSelected(), strip->GetEntry(c.shownTab));
  }
  // Without the switch the tab stays where the user put it.
  GetAppSettings().autoPropTabs = false;
  // Style is neither of the tabs the automatic choice picked above, so an unwanted switch would
  // show both as a sixth log line and as a lost selection.
  strip->SelectEntryById(Entry::kStyle);
  AddSelectedRect();
  window->log.clear();
  window->SelectionChanged(&page->GetSelection(), false);
  EXPECT_EQ(window->log, FiveSections("UpdateFromSelection"));
  EXPECT_TRUE(strip->GetEntry(Entry::kStyle)->IsSelected());
}

TEST_F(WorkspaceSideBar, UnitAndCutterChangesReachTheFiveSections) {
  window->log.clear();
  window->UnitsChanged(1);
  // Filtered by call name, so other notifications sent along with a unit change do not fail the
  // test; the order among the five still counts.
  EXPECT_EQ(CallsOf(window->log, "UpdateUnits"), FiveSections("UpdateUnits"));
  window->log.clear();
  window->CurrentCutterChanged();
  EXPECT_EQ(CallsOf(window->log, "OnCutterChanged"), FiveSections("OnCutterChanged"));
}

TEST_F(WorkspaceSideBar, ASectionEditRecordsAStepOnlyWhenTheDocumentChanged) {
  CDW_KoltPropertiesSectionUI4* section = window->GetPropertiesUI()->GetSection(Panel::kPosSize);
  ASSERT_NE(section, nullptr);
  CDW_UndoManager_Kolt* history = document->GetUndoManager();
  ASSERT_NE(history, nullptr);
  struct EditCase {
    const char* name;
    bool changes;
  };
  for (const EditCase& c : {EditCase{"nothing changed", false}, EditCase{"a shape added", true},
                            EditCase{"nothing changed after a change", false}}) {
    SCOPED_TRACE(c.name);
    // Read again in each round. Starting from n steps, the three cases end at n, n + 1 and n + 1:
    // the last one shows that an edit is judged by its own changes, not by those of the edit
    // before.
    const int before = history->GetStepCount();
    const bool committed = section->ApplyEdit(4032, [&](CDW_UndoAction_Kolt*, TDW_KoltPage* target) {
      if (c.changes) target->AddObject(kolt::test::MakeRectShape(0, 0, 50, 50), 0, nullptr);
    });
    EXPECT_EQ(committed, c.changes);
    EXPECT_EQ(history->GetStepCount(), before + (c.changes ? 1 : 0));
  }
}

// Keys the layers list hands on reach the canvas: Delete removes the selected shape as the
// canvas's own Delete key does; a key without event does nothing.
TEST_F(WorkspaceSideBar, KeysForwardedFromTheLayersListReachTheCanvas) {
  // A lambda cannot name itself, so it receives itself as a second argument to recurse. The object
  // passed in counts too: a root with one childless shape gives 2.
  const auto countObjects = [](const CDW_KoltObject* object, const auto& self) -> int {
    int count = 1;
    for (const CDW_KoltObject* child : object->GetChildren()) count += self(child, self);
    return count;
  };
  const int before = countObjects(page->GetRoot(), countObjects);
  ASSERT_NE(AddSelectedRect(), nullptr);
  ASSERT_EQ(countObjects(page->GetRoot(), countObjects), before + 1);
  // Called through the owner interface rather than the window class, since that is the side the
  // properties sections see.
  CDW_KoltPropertiesOwner& owner = *window;
  EXPECT_FALSE(owner.ForwardCanvasKeyEvent(nullptr));
  EXPECT_EQ(page->GetSelection().Count(), 1);
  owner.ForwardCanvasKeyChar(127);
  EXPECT_EQ(page->GetSelection().Count(), 0);
  EXPECT_EQ(countObjects(page->GetRoot(), countObjects), before);
}

TEST_F(WorkspaceSideBar, TheSideBarKeepsToTheRightEdgeAndTheSplitBarRangeFollowsIt) {
  CDW_KoltControlPropertiesSplitBar* bar = window->GetPropertiesSplitBar();
  ASSERT_NE(bar, nullptr);
  TDW_Rect content;
  ASSERT_TRUE(window->GetSize(content));
  // The distance from the strip's left edge to the window's right edge is measured once and must
  // stay constant at every width tried below.
  const int stripWidth = StripFrame().Width(), fromRight = content.Width() - StripFrame().left;
  struct LimitCase {
    // The maximum is the strip's left edge less 7; the minimum is that edge less 300, but never
    // under 50. A strip at 350 gives 50 and 343; at 349 the difference of 49 is raised to 50, with
    // a maximum of 342. The last case returns to the starting width, which the check after the
    // loop needs.
    int width, minimum, maximum;
  };
  // From a strip at 350 on the properties view may be 300 wide at most; left of that the
  // canvas keeps 50.
  for (const LimitCase& c : {LimitCase{1200, 1200 - fromRight - 300, 1200 - fromRight - 7},
                             LimitCase{fromRight + 350, 50, 343}, LimitCase{fromRight + 349, 50, 342},
                             LimitCase{content.Width(), content.Width() - fromRight - 300,
                                       content.Width() - fromRight - 7}}) {
    SCOPED_TRACE(c.width);
    ASSERT_TRUE(window->SetSize(c.width, content.Height()));
    EXPECT_FALSE(window->OnSize(c.width, content.Height()));
    EXPECT_EQ(StripFrame().left, c.width - fromRight);
    EXPECT_EQ(StripFrame().Width(), stripWidth);
    EXPECT_EQ(bar->GetMinimum(), c.minimum);
    EXPECT_EQ(bar->GetMaximum(), c.maximum);
    TDW_Rect scroll, view;
    window->GetMatScrollView().GetFrame(scroll);
    window->GetPropertiesView()->GetFrame(view);
    EXPECT_EQ(view.right, StripFrame().left);
    EXPECT_LE(scroll.right, view.left);
  }
  // A size of 0 changes nothing.
  EXPECT_FALSE(window->OnSize(0, content.Height()));
  // Still the value from the loop's last round. Had the width of 0 been taken, the maximum would
  // have become negative.
  EXPECT_EQ(bar->GetMaximum(), content.Width() - fromRight - 7);
}

TEST_F(WorkspaceSideBar, DraggingTheSplitBarWidensThePropertiesViewAndNarrowsTheCanvas) {
  TDW_Rect scrollBefore, viewBefore;
  window->GetMatScrollView().GetFrame(scrollBefore);
  window->GetPropertiesView()->GetFrame(viewBefore);
  // A positive amount moves the view's left edge to the left while its right edge stays against
  // the strip: a view from 900 to 1100 would become 840 to 1100, and the canvas area loses the
  // same 60.
  EXPECT_TRUE(window->ResizeSideBar(60));
  TDW_Rect scrollAfter, viewAfter;
  window->GetMatScrollView().GetFrame(scrollAfter);
  window->GetPropertiesView()->GetFrame(viewAfter);
  EXPECT_EQ(scrollAfter.Width(), scrollBefore.Width() - 60);
  EXPECT_EQ(viewAfter.left, viewBefore.left - 60);
  EXPECT_EQ(viewAfter.right, viewBefore.right);
  // The canvas follows its narrower view.
  Rect canvasView;
  window->GetCanvas()->GetBounds(&canvasView);
  EXPECT_EQ(window->GetCanvas()->GetViewWidth(), canvasView.right - canvasView.left);
}

TEST_F(WorkspaceSideBar, ADoubleClickOverATabSplitsItsGroupAndTheCanvasKeepsItsOwn) {
  const TDW_PropSideBarGroupList& groups = strip->GetGroups();
  // Measured before the first click; it stays valid because the click in the canvas must leave the
  // groups, and so the tab positions, unchanged.
  const int tabY = TabY(Entry::kPosSize);
  ASSERT_GE(tabY, 0);
  HIPoint inCanvas{200, 200};
  // The window's double-click handler is given global coordinates, so each point is converted from
  // its own view first.
  ASSERT_EQ(HIViewConvertGlobalPoint(&inCanvas, window->GetCanvas()->GetControl(), true), noErr);
  window->OnDoubleClick(int(inCanvas.x), int(inCanvas.y), 0);
  EXPECT_EQ(groups.GetCount(), 1);

  HIPoint overTab{20, double(tabY)};
  ASSERT_EQ(HIViewConvertGlobalPoint(&overTab, strip->GetControl(), true), noErr);
  EXPECT_TRUE(window->OnDoubleClick(int(overTab.x), int(overTab.y), 0));
  EXPECT_EQ(groups.GetCount(), 2);
}

TEST_F(WorkspaceSideBar, PreviewModeDisablesTheSideBarAndLeavingItEnablesItAgain) {
  // Disabling comes first, so the second round proves a real return to the enabled state and not
  // just the state at start-up.
  for (bool enable : {false, true}) {
    SCOPED_TRACE(enable);
    window->EnablePreviewPanels(enable);
    EXPECT_EQ(strip->IsEnabled(), enable);
    EXPECT_EQ(window->GetPropertiesView()->IsEnabled(), enable);
    for (int i = 0; i < Panel::kSectionCount; ++i) {
      HIViewRef root = window->GetPropertiesUI()->GetSection(i)->GetRootView();
      // Sections without a root view have nothing to query, and Hints is exempt from this check.
      if (root == nullptr || i == Panel::kHints) continue;
      EXPECT_EQ(HIViewIsEnabled(root, nullptr), enable) << kSideBarSectionNames[i];
    }
  }
}

TEST_F(WorkspaceSideBar, TheTabGroupsGoIntoASavedLayoutAndComeBack) {
  const int tabY = TabY(Entry::kStyle);
  ASSERT_GE(tabY, 0);
  strip->DoubleClickAt(20, tabY);
  ASSERT_EQ(strip->GetGroups().GetCount(), 2);
  TDW_WorkspaceLayout layout;
  window->SaveSideBarLayout(&layout);
  ASSERT_EQ(layout.sectionIds.size(), 2u);
  // The layout holds one id for each group here, and the second group is identified by Style, the
  // tab where the split was made.
  EXPECT_EQ(layout.sectionIds[1], Entry::kStyle);
  // Back to a single group, so that the two groups found at the end can only come from the
  // restored layout.
  strip->ResetLayout();
  ASSERT_EQ(strip->GetGroups().GetCount(), 1);
  window->RestoreSideBarLayout(nullptr);  // nothing to restore
  EXPECT_EQ(strip->GetGroups().GetCount(), 1);
  window->RestoreSideBarLayout(&layout);
  ASSERT_EQ(strip->GetGroups().GetCount(), 2);
  EXPECT_EQ(strip->GetEntry(Entry::kStyle)->group, strip->GetGroups().GetGroup(1));
}
