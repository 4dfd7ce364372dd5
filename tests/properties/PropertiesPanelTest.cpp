// The properties panel and the section base: pane creation from the interface file, the three
// fan-outs, enabling, the base's answers and state, and the one-step edit sequence.
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/ChangeCounter.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using kolt::test::TestMainWindow;
using Panel = CDW_KoltPropertiesUI4;
using Entry = CDW_KoltPropSideBarUI_Entry;

// Indexed by section number, so the order has to match the panel's own. The recording factory, the
// failure messages and the expected log lines all look names up by that index.
const char* const kSectionNames[] = {"Document", "Text",  "Appearance", "Style",
                                     "Position", "Hints", "Layers"};

// A section that writes every call it gets into a shared log.
class RecordingSection : public CDW_KoltPropertiesSectionUI4 {
 public:
  RecordingSection(Panel* panel, std::string name, std::vector<std::string>* log)
      : CDW_KoltPropertiesSectionUI4(panel), name_(std::move(name)), log_(log) {
    paneHeight_ = 150;
  }
  void UpdateFromSelection() override { Log("UpdateFromSelection"); }
  void UpdateUnits() override { Log("UpdateUnits"); }
  void OnCutterChanged() override { Log("OnCutterChanged"); }
  // Log returns nothing, so the comma operator writes the entry first and then yields true as the
  // method's result.
  bool AttachControls() override { return Log("AttachControls"), true; }
  bool PrepareControls() override { return Log("PrepareControls"), true; }
  // The entry is written before the base is asked, so each height request shows up in the log
  // while the answer stays the base's own.
  int GetPaneHeight() override { return Log("GetPaneHeight"), CDW_KoltPropertiesSectionUI4::GetPaneHeight(); }
  bool OnShow() override { return Log("OnShow"), true; }
  bool OnHide() override { return Log("OnHide"), true; }
  bool OnSize(int width, int height) override {
    Log("OnSize " + std::to_string(width) + "x" + std::to_string(height));
    return true;
  }
  // SetState reports through this hook with plain integers carried in the two ControlRef
  // arguments, so they are turned back into numbers and never dereferenced. The pairs are kept
  // apart from the shared log, which therefore holds no focus entries.
  bool OnFocusChange(ControlRef newControl, ControlRef oldControl) override {
    focusChanges.emplace_back(int(reinterpret_cast<std::intptr_t>(newControl)),
                              int(reinterpret_cast<std::intptr_t>(oldControl)));
    return false;
  }
  std::vector<std::pair<int, int>> focusChanges;

 private:
  void Log(const std::string& what) { log_->push_back(name_ + " " + what); }
  std::string name_;
  // Not owned. Each test declares its log before the window or panel, so the log is destroyed
  // after the sections that write to it.
  std::vector<std::string>* log_;
};

Panel::SectionFactory Recording(std::vector<std::string>* log) {
  // Captures the pointer by value, so the factory can be copied into the window and the panel and
  // all sections still write to one log, which keeps the order of calls between sections visible.
  return [log](int index, Panel* panel) {
    return std::make_unique<RecordingSection>(panel, kSectionNames[index], log);
  };
}

class PropertiesPanelTest : public kolt::test::SideBarTest {};

TEST_F(PropertiesPanelTest, FanOutsReachFiveSectionsInOrder) {
  std::vector<std::string> log;
  TestMainWindow window(Recording(&log));
  ASSERT_TRUE(window.Open(700));
  // The name serves twice: it is the suffix expected in the log and the label on a failure, so it
  // must be spelled exactly as RecordingSection logs it.
  const struct {
    const char* name;
    void (Panel::*call)();
  } fanOuts[] = {{"UpdateFromSelection", &Panel::UpdateFromSelection},
                 {"UpdateUnits", &Panel::UpdateUnits},
                 {"OnCutterChanged", &Panel::OnCutterChanged}};
  for (const auto& f : fanOuts) {
    // Drops what opening the window logged, and after the first round the entries of the previous
    // fan-out.
    log.clear();
    (window.panel.get()->*f.call)();
    std::vector<std::string> expected;
    for (const char* section : {"Document", "Text", "Appearance", "Style", "Position"})
      expected.push_back(std::string(section) + " " + f.name);
    // Comparing the whole log checks the order and also that Hints and Layers heard nothing, since
    // an extra entry would make the vectors differ.
    EXPECT_EQ(log, expected) << f.name;
  }
}

TEST_F(PropertiesPanelTest, PanesComeFromTheInterfaceFileAndAttachInOrder) {
  std::vector<std::string> log;
  TestMainWindow window(Recording(&log));
  ASSERT_TRUE(window.Open(700));
  // Each pane: its controls bound, prepared, then its height taken; panes in table order.
  for (int i = 0; i < Panel::kSectionCount; ++i) {
    const std::string name = kSectionNames[i];
    const std::vector<std::string> steps = {name + " AttachControls", name + " PrepareControls",
                                            name + " GetPaneHeight"};
    // Each pane fills three consecutive entries, so pane i owns entries 3i to 3i + 2. For Text, i
    // is 1 and the slice is entries 3, 4 and 5.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 3 * i, log.begin() + 3 * i + 3), steps) << name;
  }
  // Then showing the first tab refreshes Document from the selection.
  EXPECT_EQ(log[3 * Panel::kSectionCount], "Document UpdateFromSelection");
  for (int i = 0; i < Panel::kSectionCount; ++i) {
    // The tab is found by the id in the pane table, not by its place in the strip, so this holds
    // whatever order the tabs have.
    const Entry* entry = window.strip->GetEntry(Panel::kSectionPanes[i].entryId);
    EXPECT_EQ(entry->GetSection(), window.panel->GetSection(i)) << kSectionNames[i];
  }
}

TEST_F(PropertiesPanelTest, TheStandardSectionsHaveTheirPaneHeights) {
  TestMainWindow window;
  ASSERT_TRUE(window.Open(700));
  Panel& panel = *window.panel;
  // Rows follow the section index, because each named getter is compared with GetSection(i) below.
  const struct {
    CDW_KoltPropertiesSectionUI4* section;
    int height;
  } cases[] = {{panel.GetDocumentSection(), 220},   {panel.GetTextSection(), 320},
               {panel.GetAppearanceSection(), 218}, {panel.GetStyleSection(), 218},
               {panel.GetPosSizeSection(), 270},    {panel.GetHintsSection(), 100},
               {panel.GetLayersSection(), 100}};
  for (int i = 0; i < Panel::kSectionCount; ++i) {
    CDW_KoltPropertiesSectionUI4* section = cases[i].section;
    ASSERT_NE(section, nullptr) << kSectionNames[i];
    EXPECT_EQ(section, panel.GetSection(i));
    // The height the section reports and the height of its pane in the interface file are set in
    // two places. Both are checked against the same number, so changing one alone fails here.
    EXPECT_EQ(section->GetPaneHeight(), cases[i].height) << kSectionNames[i];
    ASSERT_NE(section->GetRootView(), nullptr) << kSectionNames[i];
    HIRect frame;
    ASSERT_EQ(HIViewGetFrame(section->GetRootView(), &frame), noErr);
    EXPECT_EQ(int(frame.size.height), cases[i].height)
        << "the pane in the interface file, " << kSectionNames[i];
    // The base's own answers.
    EXPECT_TRUE(section->OnShow());
    EXPECT_TRUE(section->OnHide());
    EXPECT_TRUE(section->OnDocumentChanged());
    EXPECT_TRUE(section->IsActive());
    EXPECT_FALSE(section->OnCommand(FourCC("xxxx"), nullptr));
    EXPECT_FALSE(section->OnDoubleClick(1, 1, 0));
    EXPECT_FALSE(section->PreTranslateEvent(nullptr));
    EXPECT_EQ(section->GetPropertiesUI(), &panel);
    EXPECT_EQ(section->GetMainWindow(), &window);
  }
  EXPECT_EQ(panel.GetSection(-1), nullptr);
  EXPECT_EQ(panel.GetSection(Panel::kSectionCount), nullptr);
}

TEST_F(PropertiesPanelTest, DisablingLeavesHintsEnabled) {
  TestMainWindow window;
  ASSERT_TRUE(window.Open(700));
  // Disabling comes first, so the second round proves that the sections come back from the
  // disabled state.
  for (bool enable : {false, true}) {
    window.panel->EnableSections(enable);
    for (int i = 0; i < Panel::kSectionCount; ++i) {
      const bool expected = enable || i == Panel::kHints;
      EXPECT_EQ(HIViewIsEnabled(window.panel->GetSection(i)->GetRootView(), nullptr), expected)
          << kSectionNames[i] << (enable ? " enabled" : " disabled");
    }
  }
}

TEST_F(PropertiesPanelTest, SetStateReportsOnlyNewValues) {
  std::vector<std::string> log;
  // State needs no window: the sections exist once the panel is constructed, so there is no owner
  // and no Open.
  Panel panel(nullptr, Recording(&log));
  auto& section = static_cast<RecordingSection&>(*panel.GetSection(Panel::kStyle));
  EXPECT_EQ(section.GetState(), 0);
  // The steps build on each other, and each pair is the new value, then the old. From 0, setting 0
  // reports nothing, 5 reports (5, 0), 5 again nothing, -2 reports (-2, 5) and 0 reports (0, -2).
  const struct {
    int value;
    std::vector<std::pair<int, int>> reported;
  } steps[] = {{0, {}}, {5, {{5, 0}}}, {5, {}}, {-2, {{-2, 5}}}, {0, {{0, -2}}}};
  for (const auto& step : steps) {
    section.focusChanges.clear();
    section.SetState(step.value);
    EXPECT_EQ(section.focusChanges, step.reported) << step.value;
    EXPECT_EQ(section.GetState(), step.value);
  }
}

TEST_F(PropertiesPanelTest, PanesWithoutScrollViewsHearShowSizeAndHide) {
  std::vector<std::string> log;
  TestMainWindow window(Recording(&log));
  ASSERT_TRUE(window.Open(700));
  CDW_KoltPropSideBarUI& strip = *window.strip;
  strip.GetGroups().SplitOff(strip.GetEntry(Entry::kLayers));
  // Cleared after the split, so only the two selections below are compared.
  log.clear();
  strip.SelectEntryById(Entry::kHints);
  strip.SelectEntryById(Entry::kAppearance);
  // Layers (461 - 29 high, 300 wide) leaves, Hints comes; Appearance scrolls and gets neither.
  EXPECT_EQ(log, (std::vector<std::string>{"Layers OnHide", "Hints UpdateFromSelection", "Hints OnShow",
                                           "Hints OnSize 300x432", "Appearance UpdateFromSelection"}));
}

TEST_F(PropertiesPanelTest, AnEditIsOneStepOnlyWhenTheCounterMoved) {
  std::vector<std::string> log;
  struct Case {
    const char* name;
    bool document;
    bool changes;
    bool refreshPanel;
    bool committed;
  } cases[] = {
      {"a change", true, true, false, true},
      {"no change: the step is dropped", true, false, false, false},
      {"a change that other sections show", true, true, true, true},
      {"no document", false, true, false, false},
  };
  // A new window for each case starts the labels, commits and refresh counts from zero.
  for (const Case& c : cases) {
    TestMainWindow window(Recording(&log));
    ASSERT_TRUE(window.Open(700));
    if (c.document) window.AddDocument();
    CDW_KoltPropertiesSectionUI4& section = *window.panel->GetSection(Panel::kStyle);
    // Counts from before the edit must not make an unchanged edit look changed.
    AddToChangeCounter(7);
    log.clear();
    TDW_KoltPage* seen = nullptr;
    const bool result = section.ApplyEdit(
        4070,
        [&](CDW_UndoAction_Kolt* step, TDW_KoltPage* page) {
          EXPECT_NE(step, nullptr);
          seen = page;
          if (c.changes) AddToChangeCounter(1);
        },
        c.refreshPanel);
    // In the case without a document the counter stays at 7 rather than 8, which also shows that
    // the edit callback never ran. With a document it ends at 0, whether or not the edit added its
    // 1.
    EXPECT_EQ(result, c.committed) << c.name;
    // Without a page nothing starts, so the counter is left alone.
    EXPECT_EQ(GetChangeCounter(true), c.document ? 0 : 7) << c.name;
    EXPECT_EQ(window.commits, c.committed ? 1 : 0) << c.name;
    EXPECT_EQ(window.canvasRefreshes, c.committed ? 1 : 0) << c.name;
    EXPECT_EQ(window.layerRefreshes, c.committed ? 1 : 0) << c.name;
    if (c.document) {
      // The label is recorded when the step is created, before the edit runs, so it is there even
      // for a step that is later dropped. Only the commit count and the history tell the two
      // outcomes apart.
      EXPECT_EQ(window.labels, std::vector<int>{4070}) << c.name;
      EXPECT_EQ(seen, window.GetCurrentPage()) << c.name;
      EXPECT_EQ(window.document->GetUndoManager()->GetStepCount(), c.committed ? 1 : 0) << c.name;
    } else {
      EXPECT_TRUE(window.labels.empty()) << c.name;
      EXPECT_EQ(seen, nullptr) << c.name;
    }
    // Five entries are one for each section a fan-out reaches. A dropped step refreshes nothing.
    EXPECT_EQ(log.size(), c.refreshPanel && c.committed ? 5u : 0u) << c.name;
  }
}

TEST_F(PropertiesPanelTest, TheTestPatternIsACircle) {
  Panel panel(nullptr);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 100);
  cairo_t* context = cairo_create(surface);
  // White everywhere first, so a pixel the pattern leaves alone is known to read 0xFFFFFF.
  cairo_set_source_rgb(context, 1, 1, 1);
  cairo_paint(context);
  EXPECT_TRUE(panel.GetSection(Panel::kDocument)->DrawTestPattern(context));
  EXPECT_FALSE(panel.GetSection(Panel::kDocument)->DrawTestPattern(nullptr));
  // Cairo requires a flush before the pixel memory is read directly, as pending drawing might not
  // be there yet.
  cairo_surface_flush(surface);
  // Rows are stride bytes apart and a pixel takes 4 bytes: with a stride of 800, (50, 3) is at
  // byte 3 * 800 + 50 * 4 = 2600. The mask drops the top byte, which RGB24 leaves unused.
  auto pixel = [&](int x, int y) {
    return *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                   y * cairo_image_surface_get_stride(surface) + x * 4) &
           0xFFFFFF;
  };
  // The surface is twice as wide as high. The samples are the middle of the left square, a point
  // near its top edge, and the middle of the right square, which has to stay white.
  const std::uint32_t centre = pixel(50, 50), edge = pixel(50, 3), outside = pixel(150, 50);
  EXPECT_GT((centre >> 16) & 0xFF, 200u) << "red inside";
  EXPECT_LT(centre & 0xFF, 80u);
  EXPECT_GT(edge & 0xFF, 150u) << "blue on the outline";
  EXPECT_EQ(outside, 0xFFFFFFu);
  cairo_destroy(context);
  cairo_surface_destroy(surface);
}

}  // namespace
