// The side bar in a window made offscreen: the seven tabs and their panes, clicks and double
// clicks, grip drags, the tab switches of "auto_prop_tabs", saved layouts under the "w%d_prop..."
// keys, the two reset layouts, the split bar's limits and the strip's picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_PreferencesStore.h"
#include "base/image/CDW_ImagePng.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_WorkspaceLayout.h"
#include "tests/properties/PropertiesTestSupport.h"
#include "windowing/ScrollViews.h"

namespace {

using kolt::test::GroupShape;
using kolt::test::Shapes;
using kolt::test::TestMainWindow;
using Ids = std::vector<int>;
using Entry = CDW_KoltPropSideBarUI_Entry;

// Height of the strip in every window here, and so the sum of the expected group heights wherever
// the groups reach the bottom.
constexpr int kHeight = 700;

// The strip row in the middle of tab k of a group.
int TabY(const TDW_PropSideBarGroup& group, int k) { return group.GetTop() + 22 + 42 * k + 16; }

// Gives 0 for a group without a selection, which no tab uses as its id, so a comparison fails
// cleanly instead of reading through a null pointer.
int SelectedId(const TDW_PropSideBarGroup& group) {
  return group.GetSelected() ? group.GetSelected()->GetId() : 0;
}

// Splits the single group at Layers with a double click, as the user does.
void LayersApart(CDW_KoltPropSideBarUI& strip) {
  // Tab index 5 is id 7, Layers, only while one group holds all seven tabs in order. Call it on
  // such a strip: the result is ids 2 to 6 at 239 and ids 7 and 8 at 461.
  strip.DoubleClickAt(5, TabY(*strip.GetGroups().GetGroup(0), 5));
}

// Adds nothing to the shared fixture but gives these tests a suite name of their own. The fixture
// also supplies temp_, used for the window picture.
class SideBarWindowTest : public kolt::test::SideBarTest {};

TEST_F(SideBarWindowTest, ANewWindowShowsSevenTabsInOneGroup) {
  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  CDW_KoltPropSideBarUI& strip = *window.strip;
  EXPECT_EQ(Shapes(strip.GetGroups()), (std::vector<GroupShape>{{{2, 3, 4, 5, 6, 7, 8}, 0, kHeight}}));
  TDW_PropSideBarGroup* group = strip.GetGroups().GetGroup(0);
  EXPECT_EQ(SelectedId(*group), Entry::kDocument);

  // Every tab carries its section; all but Layers and Hints scroll.
  for (int id = Entry::kDocument; id <= Entry::kHints; ++id) {
    const Entry* entry = strip.GetEntry(id);
    ASSERT_NE(entry->GetSection(), nullptr) << id;
    // Compares two conditions at once: the scroll view must be missing for Layers and Hints and
    // present for the other five.
    EXPECT_EQ(entry->GetScrollView() == nullptr, id == Entry::kLayers || id == Entry::kHints) << id;
    EXPECT_EQ(entry->GetSectionHeight(), entry->GetSection()->GetPaneHeight()) << id;
  }

  // The content pane sits under the title header, over the grip; Document's scroll view fills it.
  HIRect frame;
  // The pane leaves out the 22 pixel header and the 7 pixel grip, so it starts at 22 and is 700 -
  // 29 = 671 high.
  ASSERT_EQ(HIViewGetFrame(group->GetContentPane(), &frame), noErr);
  EXPECT_EQ(int(frame.origin.y), 22);
  EXPECT_EQ(int(frame.size.height), kHeight - 29);
  EXPECT_EQ(int(frame.size.width), kolt::test::kViewWidth);
  const Entry* document = strip.GetEntry(Entry::kDocument);
  EXPECT_EQ(HIViewGetSuperview(document->GetScrollView()), group->GetContentPane());
  // The nesting is section root, scroll content, scroll view, content pane. Switching tabs
  // attaches or detaches at the scroll view, so the section stays inside its scroll content.
  EXPECT_EQ(HIViewGetSuperview(document->GetSection()->GetRootView()), document->GetScrollContent());
  ASSERT_EQ(HIViewGetFrame(document->GetScrollView(), &frame), noErr);
  EXPECT_EQ(int(frame.size.height), kHeight - 29);
  // Tabs not shown are nowhere.
  EXPECT_EQ(HIViewGetSuperview(strip.GetEntry(Entry::kText)->GetScrollView()), nullptr);
  // Layers has no scroll view, so its section's root is the view that would be attached, and the
  // one to check.
  EXPECT_EQ(HIViewGetSuperview(strip.GetEntry(Entry::kLayers)->GetSection()->GetRootView()), nullptr);
  // Natural height: the tallest pane (Text, 320) with header and grip.
  EXPECT_EQ(group->GetNaturalHeight(), 349);
}

// The steps build on one another: each starts from the layout the previous one left. The rows that
// change nothing therefore repeat the shapes above them, and reordering the table would break the
// expectations.
TEST_F(SideBarWindowTest, DoubleClicksSplitAndMerge) {
  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  CDW_KoltPropSideBarUI& strip = *window.strip;
  const TDW_PropSideBarGroupList& groups = strip.GetGroups();

  struct Step {
    const char* name;
    int group;  // where the click goes
    int tab;    // -1: the group's grip, -2: its header margin
    std::vector<GroupShape> expected;
  } steps[] = {
      {"Layers splits off with Hints", 0, 5, {{{2, 3, 4, 5, 6}, 0, 239}, {{7, 8}, 239, 461}}},
      {"a first tab changes nothing", 1, 0, {{{2, 3, 4, 5, 6}, 0, 239}, {{7, 8}, 239, 461}}},
      {"the margin changes nothing", 0, -2, {{{2, 3, 4, 5, 6}, 0, 239}, {{7, 8}, 239, 461}}},
      {"the last grip has nothing below", 1, -1, {{{2, 3, 4, 5, 6}, 0, 239}, {{7, 8}, 239, 461}}},
      {"Appearance splits off", 0, 2, {{{2, 3}, 0, 113}, {{4, 5, 6}, 113, 155}, {{7, 8}, 268, 432}}},
      {"the first grip merges the next group", 0, -1, {{{2, 3, 4, 5, 6}, 0, 268}, {{7, 8}, 268, 432}}},
      {"and again, back to one group in order", 0, -1, {{{2, 3, 4, 5, 6, 7, 8}, 0, 700}}},
  };
  for (const Step& step : steps) {
    // Looked up anew for each step, because the click before may have created or removed groups.
    const TDW_PropSideBarGroup& group = *groups.GetGroup(step.group);
    // The click rows follow from the group's present position: 3 above the bottom lies in the 7
    // pixel grip, and 5 below the top lies in the 22 pixel header margin, where no tab is.
    const int y = step.tab == -1   ? group.GetBottom() - 3
                  : step.tab == -2 ? group.GetTop() + 5
                                   : TabY(group, step.tab);
    strip.ClickAt(5, y, 2);
    EXPECT_EQ(Shapes(groups), step.expected) << step.name;
  }

  // After the first split the new group showed Layers itself, without a scroll view.
  LayersApart(strip);
  // The lower group holds ids 7 and 8 from row 239 down, and shows the tab the split was made at.
  const TDW_PropSideBarGroup& lower = *groups.GetGroup(1);
  EXPECT_EQ(SelectedId(lower), Entry::kLayers);
  HIViewRef layers = strip.GetEntry(Entry::kLayers)->GetSection()->GetRootView();
  EXPECT_EQ(HIViewGetSuperview(layers), lower.GetContentPane());
  HIRect frame;
  ASSERT_EQ(HIViewGetFrame(layers, &frame), noErr);
  // Without a scroll view the section's root sits directly in the content pane and takes its full
  // height, 461 - 29 = 432.
  EXPECT_EQ(int(frame.size.height), 461 - 29);
  // Merging hides it.
  strip.DoubleClickAt(5, groups.GetGroup(0)->GetBottom() - 1);
  // The merged group keeps the upper group's selection, Document, so the view that the lower group
  // was showing has to be detached.
  EXPECT_EQ(HIViewGetSuperview(layers), nullptr);
  EXPECT_EQ(SelectedId(*groups.GetGroup(0)), Entry::kDocument);
}

// Covers three ways to use the strip: a click on a tab, a drag on a grip in the strip, and a drag
// on the split bar under the content pane. Both drags have to lead to the same group resize.
TEST_F(SideBarWindowTest, ClicksSelectTabsAndGripsDragGroups) {
  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  CDW_KoltPropSideBarUI& strip = *window.strip;
  const TDW_PropSideBarGroupList& groups = strip.GetGroups();

  // Index 2 is id 4, Appearance. The old tab's scroll view must leave the pane when the new one
  // enters, or the two would lie on top of each other.
  strip.ClickAt(5, TabY(*groups.GetGroup(0), 2), 1);
  EXPECT_EQ(SelectedId(*groups.GetGroup(0)), Entry::kAppearance);
  EXPECT_EQ(HIViewGetSuperview(strip.GetEntry(Entry::kDocument)->GetScrollView()), nullptr);
  EXPECT_EQ(HIViewGetSuperview(strip.GetEntry(Entry::kAppearance)->GetScrollView()),
            groups.GetGroup(0)->GetContentPane());
  // The first tab ends at row 53 and the second starts at 64, so row 60 hits nothing and the
  // selection stays.
  strip.ClickAt(5, groups.GetGroup(0)->GetTop() + 60, 1);  // a gap between tabs
  EXPECT_EQ(SelectedId(*groups.GetGroup(0)), Entry::kAppearance);

  // A grip dragged with the mouse: 100 pixels down, then 500 up (stops at the minimum).
  LayersApart(strip);
  // Row 236, three above the border at 239. The drag keeps that distance, so moving the pointer by
  // 100 moves the border by exactly 100, to 339.
  const int gripY = groups.GetGroup(0)->GetBottom() - 3;
  // The drag takes window coordinates, unlike ClickAt, which takes a position in the strip. Its
  // points are written vertical first, as in a Carbon Point.
  const int x = kolt::test::kStripLeft + 5;
  ASSERT_TRUE(
      TestSendMouseDrag(window.host.GetWindow(), {{short(gripY), short(x)}, {short(gripY + 100), short(x)}}));
  EXPECT_EQ(Shapes(groups), (std::vector<GroupShape>{{{2, 3, 4, 5, 6}, 0, 339}, {{7, 8}, 339, 361}}));
  EXPECT_FALSE(strip.IsGripDragging());
  // The grip is at row 336 after the first drag, so this one must start there. The 500 pixels up
  // would take the border above the window, and the group stops at its minimum of 239.
  ASSERT_TRUE(TestSendMouseDrag(window.host.GetWindow(),
                                {{short(gripY + 100), short(x)}, {short(gripY - 400), short(x)}}));
  EXPECT_EQ(Shapes(groups), (std::vector<GroupShape>{{{2, 3, 4, 5, 6}, 0, 239}, {{7, 8}, 239, 461}}));

  // The group split bar under a content pane drags the same group.
  CDW_KoltControlPropertiesGroupSplitBar* bar = groups.GetGroup(0)->GetSplitBar();
  ASSERT_NE(bar->GetControl(), nullptr);
  HIRect barFrame;
  ASSERT_EQ(HIViewGetFrame(bar->GetControl(), &barFrame), noErr);
  EXPECT_EQ(int(barFrame.origin.y), 239 - 7);
  // Only the distance between the two positions counts: 285 - 235 = 50 moves the border from 239
  // to 289, and the group below gives the 50, 461 - 50 = 411.
  bar->BeginDrag(235);
  bar->DragTo(285);
  bar->OnMouseUp();
  EXPECT_EQ(Shapes(groups), (std::vector<GroupShape>{{{2, 3, 4, 5, 6}, 0, 289}, {{7, 8}, 289, 411}}));
  // The resize has to move the bar's own control along, or the next drag would begin at the old
  // place.
  ASSERT_EQ(HIViewGetFrame(bar->GetControl(), &barFrame), noErr);
  EXPECT_EQ(int(barFrame.origin.y), 289 - 7);
}

// With the preference on, text brings up the Text tab and an empty selection brings up Document,
// but a first group that still holds Layers is left alone. The swap between Document and Position
// for empty and other selections works in that group as well. With the preference off nothing
// switches.
TEST_F(SideBarWindowTest, AutoPropTabsFollowsTheSelection) {
  // The setting belongs to the whole application and not to a window, so it is put back after the
  // table for the tests that follow.
  const bool saved = GetAppSettings().autoPropTabs;
  struct Case {
    const char* name;
    bool apart;  // Layers and Hints in a second group
    bool on;
    int shown;  // what the first group shows before
    bool empty, allText;
    int expected;
  } cases[] = {
      {"text in the single group stays put", false, true, Entry::kDocument, false, true, Entry::kDocument},
      {"text with Layers apart", true, true, Entry::kDocument, false, true, Entry::kText},
      {"the preference off", true, false, Entry::kDocument, false, true, Entry::kDocument},
      {"no selection turns Position into Document", false, true, Entry::kPosSize, true, false,
       Entry::kDocument},
      {"no selection brings Document when Layers is apart", true, true, Entry::kStyle, true, false,
       Entry::kDocument},
      {"no selection leaves a group that holds Layers", false, true, Entry::kStyle, true, false,
       Entry::kStyle},
      {"other objects turn Document into Position", false, true, Entry::kDocument, false, false,
       Entry::kPosSize},
      {"other objects leave another tab", true, true, Entry::kAppearance, false, false, Entry::kAppearance},
      {"the preference off, no selection", true, false, Entry::kPosSize, true, false, Entry::kPosSize},
  };
  for (const Case& c : cases) {
    TestMainWindow window;
    ASSERT_TRUE(window.Open(kHeight));
    CDW_KoltPropSideBarUI& strip = *window.strip;
    if (c.apart) LayersApart(strip);
    // Sets the starting tab before the preference is switched, so that the call to FollowSelection
    // is the one step that can change the tab under the preference being tested.
    strip.SelectEntryById(c.shown);
    GetAppSettings().autoPropTabs = c.on;
    strip.FollowSelection(c.empty, c.allText);
    EXPECT_EQ(SelectedId(*strip.GetGroups().GetGroup(0)), c.expected) << c.name;
    // The second group shows Layers from the split on, and following the selection must not touch
    // it.
    if (c.apart) {
      EXPECT_EQ(SelectedId(*strip.GetGroups().GetGroup(1)), Entry::kLayers) << c.name;
    }
  }
  GetAppSettings().autoPropTabs = saved;

  // Ids outside 2..8 select Document.
  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  // Style is selected first so that Document afterwards can come only from the fallback and not
  // from the window's opening state.
  window.strip->SelectEntryById(Entry::kStyle);
  window.strip->SelectEntryById(42);
  EXPECT_EQ(SelectedId(*window.strip->GetGroups().GetGroup(0)), Entry::kDocument);
}

// A record lists the first tab of each group and the groups' heights in the same order. Splits
// come first, then heights from the top down. For ids 4 and 7 with 300 each, the first group gets
// its 300 from the last one, 432 - 187 = 245, and the second can then take only 245 - 113 = 132,
// ending at 287.
TEST_F(SideBarWindowTest, LayoutsRestoreFromTheirRecords) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> ids, heights;
    std::vector<GroupShape> expected;
  } cases[] = {
      {"split at Layers, the first 400 high",
       {2, 7},
       {400, 200},
       {{{2, 3, 4, 5, 6}, 0, 400}, {{7, 8}, 400, 300}}},
      {"a height below the minimum", {2, 7}, {100, 200}, {{{2, 3, 4, 5, 6}, 0, 239}, {{7, 8}, 239, 461}}},
      {"heights as far as the groups below give",
       {4, 7},
       {300, 300},
       {{{2, 3}, 0, 300}, {{4, 5, 6}, 300, 287}, {{7, 8}, 587, 113}}},
      {"unknown ids are skipped, heights for missing groups too",
       {2, 42, 7},
       {400, 50, 200},
       {{{2, 3, 4, 5, 6}, 0, 400}, {{7, 8}, 400, 300}}},
      {"empty lists: one group", {}, {}, {{{2, 3, 4, 5, 6, 7, 8}, 0, 700}}},
      {"lists of different lengths are ignored",
       {2, 7},
       {400},
       {{{2, 3}, 0, 113}, {{4, 5, 6, 7, 8}, 113, 587}}},
  };
  for (const Case& c : cases) {
    TestMainWindow window;
    ASSERT_TRUE(window.Open(kHeight));
    CDW_KoltPropSideBarUI& strip = *window.strip;
    // Splits at Appearance into 113 and 587. A record that is applied must wipe this out, while
    // the one with lists of unequal length must leave it as it is, which is what the last row
    // expects.
    strip.DoubleClickAt(5, TabY(*strip.GetGroups().GetGroup(0), 2));  // a layout to replace
    TDW_WorkspaceLayout record;
    record.sectionIds = c.ids;
    record.sectionHeights = c.heights;
    // With ids 2, 42 and 7 the strip ends up with two groups, so the heights go by position: 400
    // to the first, 50 to the last, which reaches the bottom anyway, and 200 to no group.
    strip.RestoreLayout(&record);
    EXPECT_EQ(Shapes(strip.GetGroups()), c.expected) << c.name;
  }

  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  const auto before = Shapes(window.strip->GetGroups());
  // A null record is allowed and leaves the layout alone.
  window.strip->RestoreLayout(nullptr);
  EXPECT_EQ(Shapes(window.strip->GetGroups()), before);
}

// Saves a layout in one window, writes it through the preference store, and restores it in another
// window from a second store object, so nothing can carry over in memory.
TEST_F(SideBarWindowTest, SavedLayoutsTravelThroughThePreferenceKeys) {
  std::vector<GroupShape> saved;
  {
    TestMainWindow window;
    ASSERT_TRUE(window.Open(kHeight));
    CDW_KoltPropSideBarUI& strip = *window.strip;
    LayersApart(strip);
    // From 239 and 461 to 400 and 300. The Style split then cuts the 400 into 155 for three tabs
    // and 245 for two, so all the heights differ and a swapped pair would show.
    strip.GetGroups().ResizeGroup(strip.GetGroups().GetGroup(0), 400);
    strip.DoubleClickAt(5, TabY(*strip.GetGroups().GetGroup(0), 3));  // Style splits off
    saved = Shapes(strip.GetGroups());
    ASSERT_EQ(saved.size(), 3u);

    TDW_WorkspaceLayout record;
    // Stale entries, to show that SaveLayout replaces the lists. If it appended, the ids would
    // begin with 9, 9.
    record.sectionIds = {9, 9};  // emptied first
    strip.SaveLayout(&record);
    EXPECT_EQ(record.sectionIds, (std::vector<std::int32_t>{2, 5, 7}));
    EXPECT_EQ(record.sectionHeights, (std::vector<std::int32_t>{155, 245, 300}));

    CDW_PreferencesStore store;
    ASSERT_TRUE(store.Open("com.tarnwelde.sidebar-test", CDW_PreferencesStore::kScopeCurrentUser));
    // The 3 is the window number in the key names, "w3_...", and must be the same when loading.
    // That there are also three groups is a coincidence.
    record.Save(store, 3);
    // The count goes under "propsplits", and each group has an id key and a height key numbered
    // from 0.
    const struct {
      const char* key;
      std::int32_t value;
    } keys[] = {{"w3_propsplits", 3}, {"w3_propi0", 2},   {"w3_propi1", 5},  {"w3_propi2", 7},
                {"w3_proph0", 155},   {"w3_proph1", 245}, {"w3_proph2", 300}};
    for (const auto& k : keys) {
      // None of the expected values is -1, so a value that GetInt did not write cannot pass as a
      // stored one.
      std::int32_t value = -1;
      EXPECT_TRUE(store.GetInt(k.key, &value)) << k.key;
      EXPECT_EQ(value, k.value) << k.key;
    }
    store.Close();
  }

  CDW_PreferencesStore store;
  ASSERT_TRUE(store.Open("com.tarnwelde.sidebar-test", CDW_PreferencesStore::kScopeCurrentUser));
  TDW_WorkspaceLayout loaded;
  loaded.Load(store, 3);
  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  // The new window starts with one group of seven tabs, so the three groups can come only from the
  // loaded record.
  window.strip->RestoreLayout(&loaded);
  EXPECT_EQ(Shapes(window.strip->GetGroups()), saved);
}

// Both resets must work from any layout, so the first one starts from a split at Style and the
// second from the result of the first.
TEST_F(SideBarWindowTest, ResetLayouts) {
  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  CDW_KoltPropSideBarUI& strip = *window.strip;
  strip.DoubleClickAt(5, TabY(*strip.GetGroups().GetGroup(0), 3));
  // The first group gets its natural height of 320 + 29 = 349 instead of its minimum of 239, so
  // the tallest pane fits without scrolling. The second takes the other 351.
  strip.ResetLayoutLayersApart();
  // The first group at its natural height: Text's 320 with header and grip.
  EXPECT_EQ(Shapes(strip.GetGroups()),
            (std::vector<GroupShape>{{{2, 3, 4, 5, 6}, 0, 349}, {{7, 8}, 349, 351}}));
  strip.ResetLayout();
  EXPECT_EQ(Shapes(strip.GetGroups()), (std::vector<GroupShape>{{{2, 3, 4, 5, 6, 7, 8}, 0, 700}}));
}

// The bar may go from 300 left of the strip, but not below 50, up to 7 left of the strip. For a
// strip at 350 that is 50 to 343; at 349 the lower end would be 49 and is held at 50.
TEST_F(SideBarWindowTest, SplitBarLimitsAndDrags) {
  const struct {
    // For a strip at 40 the limits cross, minimum 50 and maximum 33. LimitsForStrip returns them
    // as they are, and the drag further down settles which one counts.
    int stripLeft, minimum, maximum;
  } limits[] = {{750, 450, 743}, {350, 50, 343}, {349, 50, 342}, {1200, 900, 1193}, {40, 50, 33}};
  for (const auto& l : limits) {
    int minimum = 0, maximum = 0;
    CDW_KoltControlPropertiesSplitBar::LimitsForStrip(l.stripLeft, minimum, maximum);
    EXPECT_EQ(minimum, l.minimum) << l.stripLeft;
    EXPECT_EQ(maximum, l.maximum) << l.stripLeft;
  }

  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  CDW_KoltControlPropertiesSplitBar& bar = *window.splitBar;
  bar.SetLimitsForStrip(kolt::test::kStripLeft);
  // Setting the limits does not move the bar: it still touches the view's left edge, although that
  // is below the new minimum of 450.
  ASSERT_EQ(bar.GetX(), kolt::test::kViewLeft - 7);
  const struct {
    // The move is the old position less the new one, so a drag to the right is negative: 450 to
    // 743 gives -293. The first row's -7 comes from the bar starting at 443 and being held at the
    // minimum of 450.
    int pointer, x, moved;  // moved: the canvas boundary's move, 0 for none
  } drags[] = {{300, 450, -7}, {900, 743, -293}, {600, 600, 143}, {600, 600, 0}, {-50, 450, 150}};
  for (const auto& d : drags) {
    // Emptied for each drag so that the comparison sees just that drag's call.
    window.boundaryMoves.clear();
    EXPECT_EQ(bar.DragTo(d.pointer), d.x) << d.pointer;
    EXPECT_EQ(bar.GetX(), d.x) << d.pointer;
    // A drag that ends where the bar already is must not report a move, so the list has to be
    // empty and not hold a 0.
    EXPECT_EQ(window.boundaryMoves, d.moved ? std::vector<int>{d.moved} : std::vector<int>{}) << d.pointer;
  }
  // A strip left of the minimum: the bar stays at the minimum.
  bar.SetLimitsForStrip(40);
  // The limits are crossed here, 50 and 33, and the minimum wins. This also leaves the bar at 50,
  // where the mouse drag below grabs it.
  EXPECT_EQ(bar.DragTo(500), 50);

  // Dragged with the mouse, grabbed 3 pixels inside the bar.
  bar.SetLimitsForStrip(kolt::test::kStripLeft);
  window.boundaryMoves.clear();
  // The points are vertical first, so 53, 400 and 653 are the horizontal positions. The grab
  // offset of 3 is kept: 653 ends at 650. The middle point asks for 397 and is held at 450, hence
  // the moves 50 - 450 = -400 and 450 - 650 = -200.
  ASSERT_TRUE(TestSendMouseDrag(window.host.GetWindow(), {{100, 53}, {100, 400}, {100, 653}}));
  EXPECT_EQ(bar.GetX(), 650);
  EXPECT_EQ(window.boundaryMoves, (std::vector<int>{-400, -200})) << "400 is below the minimum 450";
  EXPECT_FALSE(bar.IsDragging());
}

// Narrows the view by moving its left edge 50 to the right while the right edge stays at the
// strip. The new width has to reach the content panes, the split bars, a scroll view and a section
// without one.
TEST_F(SideBarWindowTest, TheViewsFollowThePropertiesViewWidth) {
  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  // Two groups, so that both ways of filling a pane are on show at once: Document through its
  // scroll view, Layers directly.
  LayersApart(*window.strip);
  window.view->SetBounds(TDW_Rect{kolt::test::kViewLeft + 50, 0, kolt::test::kStripLeft, kHeight});
  for (int i = 0; i < 2; ++i) {
    const TDW_PropSideBarGroup& group = *window.strip->GetGroups().GetGroup(i);
    int width = 0, height = 0;
    group.GetContentSize(width, height);
    EXPECT_EQ(width, 250) << i;
    EXPECT_EQ(group.GetSplitBar()->GetWidth(), 250) << i;
  }
  HIRect frame;
  ASSERT_EQ(HIViewGetFrame(window.strip->GetEntry(Entry::kDocument)->GetScrollView(), &frame), noErr);
  EXPECT_EQ(int(frame.size.width), 250);
  ASSERT_EQ(HIViewGetFrame(window.strip->GetEntry(Entry::kLayers)->GetSection()->GetRootView(), &frame),
            noErr);
  EXPECT_EQ(int(frame.size.width), 250);
}

// Asks the tab's scroll content what the scroll view asks it.
struct ScrollInfo {
  // The size of the whole pane, the size of the part in view, and the offset scrolled to. They
  // start at zero, so a parameter the handler does not set reads as 0.
  HISize image{}, view{};
  HIPoint origin{};
};
// Sends the Carbon event by which an HIScrollView asks its content for its extent. The handler
// answers by setting parameters on the event itself, so they are read after the send and before
// the release.
ScrollInfo AskScrollInfo(HIViewRef content) {
  ScrollInfo info;
  EventRef event = nullptr;
  EXPECT_EQ(CreateEvent(nullptr, kEventClassScrollable, kEventScrollableGetInfo, 0, 0, &event), noErr);
  EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(content)), noErr);
  GetEventParameter(event, kEventParamImageSize, typeHISize, nullptr, sizeof info.image, nullptr,
                    &info.image);
  GetEventParameter(event, kEventParamViewSize, typeHISize, nullptr, sizeof info.view, nullptr, &info.view);
  GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof info.origin, nullptr,
                    &info.origin);
  ReleaseEvent(event);
  return info;
}

TEST_F(SideBarWindowTest, TallPanesScrollInsideTheirGroup) {
  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  CDW_KoltPropSideBarUI& strip = *window.strip;
  // Text (320 high) in a first group of 239 - 29 = 210 visible rows.
  LayersApart(strip);
  strip.SelectEntryById(Entry::kText);
  const Entry* text = strip.GetEntry(Entry::kText);
  ScrollInfo info = AskScrollInfo(text->GetScrollContent());
  EXPECT_EQ(int(info.image.height), 320);
  EXPECT_EQ(int(info.image.width), 240);
  EXPECT_EQ(int(info.view.height), 210);
  EXPECT_EQ(int(info.origin.y), 0);

  // Plays the scroll view's part by sending the scroll request straight to the content. The pane
  // has 320 - 210 = 110 rows out of view, so an offset of 60 is within reach.
  EventRef event = nullptr;
  ASSERT_EQ(CreateEvent(nullptr, kEventClassScrollable, kEventScrollableScrollTo, 0, 0, &event), noErr);
  const HIPoint origin{0, 60};
  SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof origin, &origin);
  EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(text->GetScrollContent())), noErr);
  ReleaseEvent(event);
  HIRect frame;
  ASSERT_EQ(HIViewGetFrame(text->GetSection()->GetRootView(), &frame), noErr);
  // Scrolling moves the pane up inside its content view, so an offset of 60 puts its frame at -60.
  // The next query must report the same 60.
  EXPECT_EQ(int(frame.origin.y), -60);
  EXPECT_EQ(int(frame.size.height), 320) << "the pane keeps its own height";
  EXPECT_EQ(int(AskScrollInfo(text->GetScrollContent()).origin.y), 60);
}

TEST_F(SideBarWindowTest, TheDocumentIconFollowsTheProjectNotes) {
  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  const Entry* document = window.strip->GetEntry(Entry::kDocument);
  // Must cope with a window that has no document yet, in which case the icon is the plain one,
  // index 0.
  window.strip->UpdateDocumentIcon();
  EXPECT_EQ(document->GetImageIndex(), 0) << "no document";
  window.AddDocument();
  CDW_KoltProjectNotes& notes = window.document->projectNotes;
  struct Case {
    // A pointer to member, so that each row can fill one field of the notes through the same loop.
    CDW_String CDW_KoltProjectNotes::*field;
    int index;
  } cases[] = {{&CDW_KoltProjectNotes::title, 1},   {&CDW_KoltProjectNotes::author, 1},
               {&CDW_KoltProjectNotes::email, 1},   {&CDW_KoltProjectNotes::website, 1},
               {&CDW_KoltProjectNotes::notes, 1},   {&CDW_KoltProjectNotes::category, 0},
               {&CDW_KoltProjectNotes::helpText, 0}};
  for (const Case& c : cases) {
    // Cleared first so that a single field is filled at a time. Otherwise the title from the first
    // row would keep the index at 1 and hide that category and help text do not count.
    notes.Clear();
    notes.*c.field = CDW_String("x");
    window.strip->UpdateDocumentIcon();
    EXPECT_EQ(document->GetImageIndex(), c.index);
  }
  notes.Clear();
  // The icon has to return to index 0 when the notes become empty, not just change when they are
  // filled.
  window.strip->UpdateDocumentIcon();
  EXPECT_EQ(document->GetImageIndex(), 0);
}

TEST_F(SideBarWindowTest, TheStripDrawsTabsAndGripBands) {
  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  LayersApart(*window.strip);
  for (int id = Entry::kDocument; id <= Entry::kHints; ++id)
    EXPECT_EQ(window.strip->GetEntry(id)->GetImage(0).GetWidth(), 32) << "icon of " << id;
  ASSERT_NE(window.strip->GetSelectedBackground(), nullptr);
  const CDW_OffscreenContext& picture = window.strip->GetPicture();
  int width = 0, height = 0;
  picture.GetSize(width, height);
  ASSERT_EQ(width, kolt::test::kStripWidth);
  ASSERT_EQ(height, kHeight);
  // cairo's RGB24 words: 0x00RRGGBB.
  auto pixel = [&](int x, int y) {
    // Rows are found by the picture's own bytes per row, which can be more than width * 4. The
    // mask drops the top byte, which cairo leaves undefined in this format.
    return *reinterpret_cast<const std::uint32_t*>(picture.GetPixels() + y * picture.GetBytesPerRow() +
                                                   x * 4) &
           0xFFFFFF;
  };
  const struct {
    // Rows 232 to 238 are the first group's grip, drawn as light and dark lines on the strip
    // colour, and 240 is already the second group. Rows 698 and 699 show the same dark lines at
    // the end of the last grip. Row 25 lies in the first tab, 22 to 53, and rows 67 and 74 in the
    // second, 64 to 95.
    int x, y;
    std::uint32_t rgb;
  } pixels[] = {{0, 100, 0x000000},
                {5, 5, 0xBFBAA5},
                {5, 232, 0xE3E3E3},
                {5, 233, 0xFFFFFF},
                {5, 235, 0xBFBAA5},
                {5, 237, 0xA0A0A0},
                {5, 238, 0x696969},
                {5, 240, 0xBFBAA5},
                {5, 699, 0x696969},
                {5, 698, 0xA0A0A0},
                // The selected Document tab over the selection background, Position's icon on the strip.
                {5, 25, 0xFAFAFA},
                {0, 30, 0x969696},
                {5, 67, 0xBFBAA5},
                {16, 74, 0x3C3C46}};
  for (const auto& p : pixels) EXPECT_EQ(pixel(p.x, p.y), p.rgb) << p.x << ", " << p.y;
}

// Checks what reaches the window itself, where the previous test reads the strip's own picture:
// the window is grabbed to a PNG, loaded again and sampled.
TEST_F(SideBarWindowTest, TheViewsPaintTheirBackgrounds) {
  TestMainWindow window;
  ASSERT_TRUE(window.Open(kHeight));
  CDW_KoltControlPlaceholder placeholder;
  ASSERT_TRUE(window.BindView(&placeholder, FourCC("vhFt"), {10, 600, 210, 640}));
  // Shown before the grab, so that the views have been put on screen when the picture is taken.
  ShowWindow(window.host.GetWindow());
  const std::string png = temp_.File("sidebar.png");
  ASSERT_TRUE(TestGrabWindowToPng(window.host.GetWindow(), png));
  CDW_ImagePng image;
  ASSERT_TRUE(image.LoadPngFile(CDW_FilePath(png.c_str())));
  // Colours as 0xFF000000 | blue << 16 | green << 8 | red.
  const struct {
    const char* what;
    int x, y;
    // Red is the lowest byte here, the reverse of the strip picture's words: the strip's 0xBFBAA5
    // appears as 0xFFA5BABF, and 0xFF0000FF is pure red.
    std::uint32_t colour;
  } pixels[] = {
      {"the placeholder", 100, 620, 0xFF0000FF},
      {"the header's upper band", kolt::test::kViewLeft + 250, 5, 0xFFFBE9D2},
      {"the header's lower band", kolt::test::kViewLeft + 250, 16, 0xFFFBCAB2},
      {"the strip", kolt::test::kStripLeft + 36, 5, 0xFFA5BABF},
      {"the selected tab", kolt::test::kStripLeft + 5, 25, 0xFFFAFAFA},
  };
  for (const auto& p : pixels) {
    std::uint32_t colour = 0;
    ASSERT_TRUE(image.GetPixel(p.x, p.y, colour)) << p.what;
    EXPECT_EQ(colour, p.colour) << p.what;
  }
}

}  // namespace
