// The footer below the canvas on an offscreen window: it takes the window's place for it, makes
// every section and its pane once, shows the section of the selected tool, and each section is
// driven as a user drives it (typing and Tab, the spin arrows, lists, check boxes and sliders):
// values reach the settings the tools read, the shape drawn last is rebuilt in place, and hostile
// typed values are refused or held to their range.
#include <array>
#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/LanguageBundles.h"
#include "canvas/footer/CDW_KoltFooterHost.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolArrow.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolDraw.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolModes.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolRuler.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolShape.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolStencilBridge.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolStroke.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolTextArch.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolTextPath.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolZoom.h"
#include "canvas/footer/CDW_KoltFooterUI4.h"
#include "canvas/tools/CDW_KoltToolUI_Ruler.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/canvas/ShapeToolTestSupport.h"
#include "tests/framework/ControlTestSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::Anchors;
using kolt::test::FocusAndSelectAll;
using kolt::test::PressTab;
using kolt::test::TestMat;
using kolt::test::ToolOwner;
using kolt::test::ToolTest;
using kolt::test::TypeText;

// The main window's side of the footer: its window (from the main window's interface file), the
// canvas, and a record of the zooms and commands it was asked for.
class FooterWindow : public ToolOwner, public CDW_Dialog, public CDW_KoltFooterHost {
 public:
  // The canvas handed to the footer's sections is the one the fixture owns; this class keeps only
  // a raw pointer to it.
  CDW_KoltControlMatUI* GetCanvas() override { return canvas; }
  // The request is recorded before the document gets it, because the document may refuse the
  // value. So zooms holds what the section asked for and document->zoom holds what was taken, and
  // a test can compare the two.
  void SetZoom(double zoom, double x, double y) override {
    zooms.push_back({zoom, x, y});
    if (document != nullptr) document->SetZoom(zoom);
  }
  // Every id is recorded and reported as handled, so a test reads from the list which commands a
  // section's button sent and in which order.
  bool OnCommand(std::uint32_t id, EventRef*) override {
    commands.push_back(id);
    return true;
  }

  // Not owned. SetUp points it at the fixture's mat once that exists.
  CDW_KoltControlMatUI* canvas = nullptr;
  // One row for each request: zoom factor, then the x and y of the point to zoom about. 250 %
  // arrives as 2.5.
  std::vector<std::array<double, 3>> zooms;
  std::vector<std::uint32_t> commands;
};

// Counts how often the sections are built and then builds them as usual, so that a second start-up
// call that made them again would show as a count of 2.
class CountingFooter : public CDW_KoltFooterUI4 {
 public:
  using CDW_KoltFooterUI4::CDW_KoltFooterUI4;
  void CreateSections() override {
    ++creations;
    CDW_KoltFooterUI4::CreateSections();
  }
  int creations = 0;
};

// Runs a real footer in a window loaded from the interface file. The base fixture's owner is
// swapped for a FooterWindow, a new canvas is made on it and the footer is attached. Tests then
// change settings through a section's controls and read the effect in GetAppSettings(), on the
// page or in the window's records. The settings object is shared by all tests, so SetUp copies the
// fields used here and TearDown writes them back.
class Footer : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    const TDW_AppSettings& s = GetAppSettings();
    // Filled by position, so the order must be that of the fields in Saved. Swapping two
    // neighbours of the same type would still compile and would restore each into the other's
    // setting.
    saved_ = {s.shapeStarPts,    s.shapePolyCorners, s.shapeStarRadius, s.shapeRrectRadius, s.spiralTurns,
              s.spiralSpacing,   s.spiralStart,      s.spiralFlag,      s.brushThick,       s.eraseThick,
              s.eraseShape,      s.eraseKeepClosed,  s.freehandSmooth,  s.cropSelection,    s.dropperSample,
              s.gripMode};
    // The canvas is made on a raw owner pointer, so the base fixture's canvas goes before its
    // owner is replaced, and a new one is made on the new owner.
    mat.reset();
    auto made = std::make_unique<FooterWindow>();
    // The plain pointer is taken before the move: owner has the object from then on, under its
    // base type, while the tests need the FooterWindow members.
    window = made.get();
    owner = std::move(made);
    mat = std::make_unique<TestMat>(owner.get(), 900, 700);
    mat->SetMatSize(12, 12, 1 | 4);
    window->canvas = mat.get();
    // A window that exists is enough, even when loading reports false.
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    footer = std::make_unique<CountingFooter>(owner.get());
    ASSERT_TRUE(footer->AttachToWindow());
  }
  void TearDown() override {
    // Before the canvas: the shown section lets go of the canvas's tools.
    footer.reset();
    // Written back field by field through the shared settings object, so values such as 50 corners
    // or a zero radius do not leak into the next test. A setting that a new test changes needs a
    // line here, one in SetUp and a field in Saved.
    TDW_AppSettings& s = GetAppSettings();
    s.shapeStarPts = saved_.shapeStarPts;
    s.shapePolyCorners = saved_.shapePolyCorners;
    s.shapeStarRadius = saved_.shapeStarRadius;
    s.shapeRrectRadius = saved_.shapeRrectRadius;
    s.spiralTurns = saved_.spiralTurns;
    s.spiralSpacing = saved_.spiralSpacing;
    s.spiralStart = saved_.spiralStart;
    s.spiralFlag = saved_.spiralFlag;
    s.brushThick = saved_.brushThick;
    s.eraseThick = saved_.eraseThick;
    s.eraseShape = saved_.eraseShape;
    s.eraseKeepClosed = saved_.eraseKeepClosed;
    s.freehandSmooth = saved_.freehandSmooth;
    s.cropSelection = saved_.cropSelection;
    s.dropperSample = saved_.dropperSample;
    s.gripMode = saved_.gripMode;
    // The windows were built from the interface bundle, so they are disposed of before it is
    // closed; the language tables go last.
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    ToolTest::TearDown();
  }

  // Selecting the section already shown does nothing, so the footer is first set to no section.
  // The wanted one is then really shown again and fills its controls from the current settings.
  // Tests therefore set their values before calling this. A wrong section type throws, since a
  // function returning a reference has nothing to return and cannot use ASSERT.
  template <typename Section>
  Section& Show(int sectionId) {
    footer->SelectSection(CDW_KoltFooterUI::kSectionNone);
    footer->SelectSection(sectionId);
    auto* section = dynamic_cast<Section*>(footer->GetCurrentSection());
    EXPECT_NE(section, nullptr) << sectionId;
    if (section == nullptr) throw std::runtime_error("section not shown");
    return *section;
  }
  // Selects the tool as the window does: the canvas's tool, then the footer's section.
  void UseTool(int id) {
    // Some tools have no section of their own and leave the footer alone. For those SectionForTool
    // answers kSectionUnchanged, which must not be passed on as a section to show.
    mat->SelectToolById(id, true);
    const int section = CDW_KoltFooterUI::SectionForTool(id);
    if (section != CDW_KoltFooterUI::kSectionUnchanged) footer->SelectSection(section);
  }
  // Replaces the box's text as a user does and finishes with Tab.
  void TypeAndTab(CDW_ControlEditBox& box, const std::u16string& text) {
    // Real key events go to the window, so the box's input filter sees each character, and the Tab
    // moves the focus away, which is when the section reads the box. The section has to be the
    // shown one for this to work.
    WindowRef w = window->GetWindow();
    FocusAndSelectAll(w, box.GetControl());
    TestSendKey(w, 0, 51);  // Delete clears the selection
    TypeText(w, text);
    PressTab(w);
  }
  // Text that the input filter would not let through (pasted, say), then the box is left.
  static void Paste(CDW_Dialog& section, CDW_ControlEditBox& box, const char* text) {
    // The qualified call skips any SetText of a derived box and puts the raw text in. The
    // section's focus handler is then called directly, so this also works on a section that is not
    // shown. The handler's result is dropped; tests that need it call OnFocusChange themselves.
    box.CDW_ControlEditBox::SetText(text, false);
    section.OnFocusChange(nullptr, box.GetControl());
  }
  // A press-drag-release of the current tool between two points in inches.
  void DragCurrent(double ax, double ay, double bx, double by) {
    // ASSERT leaves only this helper, not the test that called it. A tool must have been chosen
    // before, usually with UseTool.
    ASSERT_NE(mat->GetCurrentTool(), nullptr);
    DragTool(*mat->GetCurrentTool(), ax, ay, bx, by, {}, false);
  }
  // The newest object is the last child of the page root; null on an empty page. Comparing this
  // pointer before and after a change tells a shape rebuilt in place from one that was replaced.
  CDW_KoltObject* Last() {
    const auto& children = Page().GetRoot()->GetChildren();
    return children.empty() ? nullptr : children.back();
  }
  int ChildCount() { return static_cast<int>(Page().GetRoot()->GetChildren().size()); }
  // Every node of the first contour: kind, type and position.
  static std::string NodesText(const CDW_KoltObject& object) {
    // Control nodes are included as well as anchors, so two equal texts mean the same nodes in the
    // same order, to four decimals. An object without a contour gives an empty text.
    std::string out;
    const CDW_KoltPath* contour = object.GetPathList()->PathAt(0);
    if (contour == nullptr) return out;
    for (const CDW_KoltPathNode* n : contour->nodes) {
      char line[96];
      std::snprintf(line, sizeof line, "%d/%d %.4f %.4f;", int(n->kind), int(n->type), n->x, n->y);
      out += line;
    }
    return out;
  }

  // The settings as they were before the test. The field order is the order of the initializer in
  // SetUp.
  struct Saved {
    std::int32_t shapeStarPts, shapePolyCorners;
    double shapeStarRadius, shapeRrectRadius, spiralTurns, spiralSpacing, spiralStart;
    bool spiralFlag;
    double brushThick, eraseThick;
    std::int32_t eraseShape;
    bool eraseKeepClosed;
    double freehandSmooth;
    bool cropSelection;
    std::int32_t dropperSample, gripMode;
  } saved_{};
  // The same object as owner, seen as a FooterWindow; owner deletes it.
  FooterWindow* window = nullptr;
  std::unique_ptr<CountingFooter> footer;
};

// Checks the type in each slot against a table, then repeats the start-up calls and expects the
// very same section objects.
TEST_F(Footer, TakesTheWindowsPlaceAndMakesEverySectionWithItsPaneOnce) {
  ASSERT_NE(footer->GetRootView(), nullptr);
  EXPECT_TRUE(HIViewIsVisible(footer->GetRootView()));
  HIRect frame{};
  HIViewGetFrame(footer->GetRootView(), &frame);
  EXPECT_EQ(frame.origin.y, 720);
  EXPECT_EQ(frame.size.height, 32);
  EXPECT_EQ(kolt::test::FindView(window->GetWindow(), "vhFt", 0), nullptr) << "the placeholder is gone";

  struct Slot {
    int slot;
    const std::type_info& type;
  };
  // Slots are compared by exact type. A dynamic_cast would be too weak here: the eraser section is
  // also a brush section, so it would pass in the brush slot.
  const Slot table[] = {{CDW_KoltFooterUI::kSlotDefault, typeid(CDW_KoltFooterSectionUI)},
                        {CDW_KoltFooterUI::kSlotArrow, typeid(CDW_KoltFooterSectionUI4_ToolArrow)},
                        {CDW_KoltFooterUI::kSlotNode, typeid(CDW_KoltFooterSectionUI_ToolArrowNode)},
                        {CDW_KoltFooterUI::kSlotZoom, typeid(CDW_KoltFooterSectionUI_ToolZoom)},
                        {CDW_KoltFooterUI::kSlotPen, typeid(CDW_KoltFooterSectionUI_ToolDraw)},
                        {CDW_KoltFooterUI::kSlotFreehand, typeid(CDW_KoltFooterSectionUI_ToolFreehand)},
                        {CDW_KoltFooterUI::kSlotBrush, typeid(CDW_KoltFooterSectionUI_ToolBrush)},
                        {CDW_KoltFooterUI::kSlotEraser, typeid(CDW_KoltFooterSectionUI_ToolErase)},
                        {CDW_KoltFooterUI::kSlotRuler, typeid(CDW_KoltFooterSectionUI_ToolRuler)},
                        {CDW_KoltFooterUI::kSlotStencilBridge, typeid(CDW_KoltFooterSectionUI_ToolStencilBridge)},
                        {CDW_KoltFooterUI::kSlotTextArch, typeid(CDW_KoltFooterSectionUI_ToolTextArch)},
                        {CDW_KoltFooterUI::kSlotTextPath, typeid(CDW_KoltFooterSectionUI_ToolTextPath)},
                        {CDW_KoltFooterUI::kSlotRoundRect, typeid(CDW_KoltFooterSectionUI_ToolShapeRoundRect)},
                        {CDW_KoltFooterUI::kSlotStar, typeid(CDW_KoltFooterSectionUI_ToolShapeStar)},
                        {CDW_KoltFooterUI::kSlotPolygon, typeid(CDW_KoltFooterSectionUI_ToolShapePolygon)},
                        {CDW_KoltFooterUI::kSlotSpiral, typeid(CDW_KoltFooterSectionUI_ToolShapeSpiral)},
                        {CDW_KoltFooterUI::kSlotCrop, typeid(CDW_KoltFooterSectionUI_ToolCrop)},
                        {CDW_KoltFooterUI::kSlotEyeDropper, typeid(CDW_KoltFooterSectionUI_ToolEyeDropper)}};
  // Filled in table order, so made[i] belongs to table[i] in the comparison at the end.
  std::vector<CDW_KoltFooterSectionUI*> made;
  for (const Slot& s : table) {
    CDW_KoltFooterSectionUI* section = footer->GetSection(s.slot);
    ASSERT_NE(section, nullptr) << s.slot;
    EXPECT_EQ(typeid(*section), s.type) << s.slot;
    EXPECT_NE(section->GetRootView(), nullptr) << "pane of slot " << s.slot;
    made.push_back(section);
  }
  EXPECT_EQ(footer->creations, 1);

  // Start-up reaches the footer again (the "Footer" step and showing the workspace): nothing is
  // made a second time and the panes stay.
  EXPECT_TRUE(footer->AttachToWindow());
  footer->CreateSectionsOnce();
  footer->OnInitDialog();
  EXPECT_EQ(footer->creations, 1);
  // Comparing addresses shows that the sections were kept, which the creation count alone would
  // not.
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(footer->GetSection(table[i].slot), made[i]);
}

// Chooses one tool after another, as a user would, and compares the shown section with the table.
TEST_F(Footer, TheShownSectionFollowsTheTool) {
  using F = CDW_KoltFooterUI;
  struct Case {
    int tool;
    int slot;  // -1: the footer stays as it was
  };
  // The order of the rows matters, because a row with -1 expects the section of the row before it.
  // kToolZoomOut keeps the zoom section, and the last three rows, two of them ids without a
  // section, keep the default section that kToolText brought.
  const Case cases[] = {{kToolArrow, F::kSlotArrow},
                        {kToolArrowNode, F::kSlotNode},
                        {kToolZoom, F::kSlotZoom},
                        {kToolZoomOut, -1},
                        {kToolDraw, F::kSlotPen},
                        {kToolDrawFreehand, F::kSlotFreehand},
                        {kToolDrawBrush, F::kSlotBrush},
                        {kToolErase, F::kSlotEraser},
                        {kToolRuler, F::kSlotRuler},
                        {kToolCut, F::kSlotDefault},
                        {kToolCrop, F::kSlotCrop},
                        {kToolEyeDropper, F::kSlotEyeDropper},
                        {kToolGradient, F::kSlotDefault},
                        {kToolShapeStar, F::kSlotStar},
                        {kToolSelectLasso, F::kSlotDefault},
                        {kToolShapePolygon, F::kSlotPolygon},
                        {kToolShapeRect, F::kSlotDefault},
                        {kToolShapeRectRounded, F::kSlotRoundRect},
                        {kToolShapeCircle, F::kSlotDefault},
                        {kToolShapeSpiral, F::kSlotSpiral},
                        {kToolShapeTriangle, F::kSlotDefault},
                        {kToolStencilBridge, F::kSlotStencilBridge},
                        {kToolHand, F::kSlotDefault},
                        {kToolDistort, F::kSlotDefault},
                        {kToolTextArch, F::kSlotTextArch},
                        {kToolTextPath, F::kSlotTextPath},
                        {kToolText, F::kSlotDefault},
                        {kToolTextVert, -1},
                        {5, -1},
                        {99, -1}};
  for (const Case& c : cases) {
    // Read before the switch, since this is the expected answer for a tool that leaves the footer
    // alone.
    CDW_KoltFooterSectionUI* before = footer->GetCurrentSection();
    UseTool(c.tool);
    CDW_KoltFooterSectionUI* want = c.slot < 0 ? before : footer->GetSection(c.slot);
    EXPECT_EQ(footer->GetCurrentSection(), want) << "tool " << c.tool;
    // Without this, a footer that showed nothing before and after would pass the -1 rows.
    ASSERT_NE(footer->GetCurrentSection(), nullptr);
    // Exactly the shown section's view is in the footer.
    int shown = 0;
    // A hidden section's view is taken out of the footer, not just made invisible, so counting the
    // views whose parent is the footer finds one left behind by a switch.
    for (int slot = 0; slot < F::kSlotCount; ++slot) {
      HIViewRef view = footer->GetSection(slot)->GetRootView();
      if (view != nullptr && HIViewGetSuperview(view) == footer->GetRootView()) ++shown;
    }
    EXPECT_EQ(shown, 1) << "tool " << c.tool;
  }
  // None: nothing shown; the same id twice changes nothing.
  footer->SelectSection(F::kSectionNone);
  EXPECT_EQ(footer->GetCurrentSection(), nullptr);
  EXPECT_EQ(footer->GetSectionId(), 0);
  footer->SelectSection(F::kSectionStar);
  CDW_KoltFooterSectionUI* star = footer->GetCurrentSection();
  footer->SelectSection(F::kSectionStar);
  EXPECT_EQ(footer->GetCurrentSection(), star);
}

// Draws one star, then changes it from the footer by typing, arrows and slider. The object pointer
// and the step count stay the same throughout, which shows that the section rebuilds the star and
// does not draw another.
TEST_F(Footer, StarPointsAndInnerRadiusRebuildTheLastStarInPlace) {
  GetAppSettings().shapeStarPts = 5;
  GetAppSettings().shapeStarRadius = 0.5;
  UseTool(kToolShapeStar);
  DragCurrent(5, 5, 6, 5);
  ASSERT_EQ(ChildCount(), 1);
  CDW_KoltObject* star = Last();
  // A copy, so it still holds the first outline's bounds after the star is rebuilt.
  const TDW_ObjectRect bounds = star->GetBounds();
  // Tips and inner corners alternate, so a star has two anchors for each point: 5 points give 10,
  // 7 give 14 and 8 give 16.
  ASSERT_EQ(Anchors(*star).size(), 10u);
  ASSERT_EQ(StepCount(), 1);

  auto& section = Show<CDW_KoltFooterSectionUI_ToolShapeStar>(CDW_KoltFooterUI::kSectionStar);
  EXPECT_EQ(section.PointsBox().GetWholeText(), "5");
  EXPECT_EQ(section.RadiusBox().GetWholeText(), "50.00 %");
  EXPECT_EQ(section.RadiusSlider().GetValue(), 50);

  // Typed and Tab: the same star, seven points, same outer reach; still the one "Add" step.
  TypeAndTab(section.PointsBox(), u"7");
  EXPECT_EQ(GetAppSettings().shapeStarPts, 7);
  ASSERT_EQ(ChildCount(), 1);
  EXPECT_EQ(Last(), star);
  EXPECT_EQ(Anchors(*star).size(), 14u);
  // The drag ran to the right, so the right edge stands for the outer reach. The other edges may
  // shift when the number of points changes.
  EXPECT_NEAR(star->GetBounds().right, bounds.right, 1e-6);
  EXPECT_EQ(StepCount(), 1);
  // The arrows.
  section.PointsBox().Step(1);
  EXPECT_EQ(GetAppSettings().shapeStarPts, 8);
  EXPECT_EQ(Anchors(*star).size(), 16u);

  // The slider: the box follows, the inner points move in.
  auto innerRatio = [&] {
    // The tips are spread evenly around the centre, and so are the inner corners, so the mean of
    // all anchors is the centre. This holds only while the outline does not repeat its first
    // point.
    const std::vector<CDW_PointD> p = Anchors(*star);
    const int n = static_cast<int>(p.size());
    CDW_PointD c{0, 0};
    for (const CDW_PointD& q : p) c = {c.x + q.x / n, c.y + q.y / n};
    // p[0] is a tip and p[1] the inner corner next to it. Their distances from the centre stand in
    // the ratio that shapeStarRadius stores, 0.3 for a slider at 30.
    return std::hypot(p[1].x - c.x, p[1].y - c.y) / std::hypot(p[0].x - c.x, p[0].y - c.y);
  };
  // The value is set without relying on a notification from the control, and the command that a
  // moved slider would send is given by hand on the next line.
  section.RadiusSlider().SetValue(30, false);
  EXPECT_TRUE(section.OnCommand(CDW_KoltFooterSectionUI_ToolShapeStar::kRadiusSlider, nullptr));
  EXPECT_EQ(section.RadiusBox().GetWholeText(), "30.00 %");
  EXPECT_DOUBLE_EQ(GetAppSettings().shapeStarRadius, 0.3);
  EXPECT_NEAR(innerRatio(), 0.3, 1e-6);
  // The box moves the slider.
  TypeAndTab(section.RadiusBox(), u"75");
  EXPECT_EQ(section.RadiusSlider().GetValue(), 75);
  EXPECT_DOUBLE_EQ(GetAppSettings().shapeStarRadius, 0.75);
  EXPECT_NEAR(innerRatio(), 0.75, 1e-6);
  EXPECT_EQ(Last(), star);
  EXPECT_EQ(StepCount(), 1);
}

// Counts typed or stepped outside 1..50 never reach the tools; text that is no number changes
// nothing.
TEST_F(Footer, StarAndPolygonCountsStayWithinOneToFifty) {
  // 0 can stand for "unchanged" because a stored count is at least 1.
  struct Case {
    const char* pasted;
    int stored;  // 0: unchanged
  };
  // Numbers out of range are held to the nearer end, even 1e300, which fits no integer type; a
  // fraction is cut, so 12.9 gives 12. Text that is not a number, an empty box and "nan" leave the
  // setting alone.
  const Case cases[] = {{"0", 1},   {"-7", 1},          {"51", 50}, {"2000000000000", 50}, {"1e300", 50},
                        {"abc", 0}, {"", 0},            {"nan", 0}, {"12.9", 12},           {"3", 3}};
  auto& star = Show<CDW_KoltFooterSectionUI_ToolShapeStar>(CDW_KoltFooterUI::kSectionStar);
  // Showing the polygon section hides the star section, but the footer keeps both objects, so the
  // star reference stays valid and Paste can still drive it.
  auto& polygon = Show<CDW_KoltFooterSectionUI_ToolShapePolygon>(CDW_KoltFooterUI::kSectionPolygon);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    // Both counts go back to 6 before each row. No row stores a 6, so an unchanged setting cannot
    // be mistaken for a stored one.
    GetAppSettings().shapeStarPts = 6;
    GetAppSettings().shapePolyCorners = 6;
    Paste(star, star.PointsBox(), c.pasted);
    Paste(polygon, polygon.CornersBox(), c.pasted);
    EXPECT_EQ(GetAppSettings().shapeStarPts, c.stored != 0 ? c.stored : 6);
    EXPECT_EQ(GetAppSettings().shapePolyCorners, c.stored != 0 ? c.stored : 6);
  }
  // Typed: the digits filter drops the minus sign.
  Show<CDW_KoltFooterSectionUI_ToolShapePolygon>(CDW_KoltFooterUI::kSectionPolygon);
  // Typed, the sign is filtered out and 4 is stored. The pasted "-7" above kept its sign and was
  // held to 1.
  TypeAndTab(polygon.CornersBox(), u"-4");
  EXPECT_EQ(GetAppSettings().shapePolyCorners, 4);
  TypeAndTab(polygon.CornersBox(), u"999");
  EXPECT_EQ(GetAppSettings().shapePolyCorners, 50);
  // The box is corrected too, so it does not go on showing 999 while 50 is stored.
  EXPECT_EQ(polygon.CornersBox().GetWholeText(), "50");
  // The arrows stop at the ends.
  polygon.CornersBox().Step(1);
  EXPECT_EQ(GetAppSettings().shapePolyCorners, 50);
  TypeAndTab(polygon.CornersBox(), u"1");
  polygon.CornersBox().Step(-1);
  EXPECT_EQ(GetAppSettings().shapePolyCorners, 1);

  // The inner radius stays a share of the outer one; another unit is refused.
  Show<CDW_KoltFooterSectionUI_ToolShapeStar>(CDW_KoltFooterUI::kSectionStar);
  GetAppSettings().shapeStarRadius = 0.5;
  // The radius is a percentage of the outer one, so a length such as "2 in" has no meaning here
  // and is not read as 2.
  for (const char* bad : {"2 in", "abc", "inf"}) {
    Paste(star, star.RadiusBox(), bad);
    EXPECT_DOUBLE_EQ(GetAppSettings().shapeStarRadius, 0.5) << bad;
  }
  Paste(star, star.RadiusBox(), "250");
  // 250 % would be 2.5; it is held to 1.0, and the slider goes to its end with it.
  EXPECT_DOUBLE_EQ(GetAppSettings().shapeStarRadius, 1.0);
  EXPECT_EQ(star.RadiusSlider().GetValue(), 100);
  Paste(star, star.RadiusBox(), "-20");
  EXPECT_DOUBLE_EQ(GetAppSettings().shapeStarRadius, 0.0);
}

// Does for the polygon and the rounded rectangle what the star test does: each shape is drawn once
// and then rebuilt from its section. The rectangle part also covers a document in millimetres,
// while the setting itself stays in inches.
TEST_F(Footer, PolygonCornersAndRoundedRadiusRebuildTheirLastShape) {
  GetAppSettings().shapePolyCorners = 4;
  UseTool(kToolShapePolygon);
  DragCurrent(8, 8, 8, 9);
  CDW_KoltObject* polygon = Last();
  ASSERT_EQ(Anchors(*polygon).size(), 4u);
  // UseTool has already brought up the section, so it is only cast here. The cast to a reference
  // throws if another section is shown, which fails the test.
  auto& corners = dynamic_cast<CDW_KoltFooterSectionUI_ToolShapePolygon&>(*footer->GetCurrentSection());
  EXPECT_EQ(corners.CornersBox().GetWholeText(), "4");
  TypeAndTab(corners.CornersBox(), u"9");
  EXPECT_EQ(Last(), polygon);
  EXPECT_EQ(Anchors(*polygon).size(), 9u);
  EXPECT_EQ(StepCount(), 1);

  // Rounded rectangle in millimetres: shown, typed in another unit, 0 gives square corners.
  owner->document->units = 1;
  // Set before the tool is chosen, because the section fills its box when it is shown: 0.25 inch
  // times 25.4 gives "6.350 mm".
  GetAppSettings().shapeRrectRadius = 0.25;
  UseTool(kToolShapeRectRounded);
  auto& rounded = dynamic_cast<CDW_KoltFooterSectionUI_ToolShapeRoundRect&>(*footer->GetCurrentSection());
  EXPECT_EQ(rounded.RadiusBox().GetWholeText(), "6.350 mm");
  DragCurrent(1, 1, 3, 2);
  CDW_KoltObject* rect = Last();
  const TDW_ObjectRect b = rect->GetBounds();
  // A typed unit wins over the document's, so this is half an inch although the box shows
  // millimetres.
  TypeAndTab(rounded.RadiusBox(), u"0.5 in");
  EXPECT_NEAR(GetAppSettings().shapeRrectRadius, 0.5, 1e-9);
  bool edgeStart = false;
  // Anchors are in internal units, 96 to the inch, so a radius of 0.5 inch puts the start of the
  // top edge 48 units right of the left side.
  for (const CDW_PointD& p : Anchors(*rect))
    edgeStart |= std::fabs(p.y - b.top) < 1e-6 && std::fabs(p.x - (b.left + 48)) < 1e-6;
  EXPECT_TRUE(edgeStart) << "the corner arcs start half an inch in";
  Paste(rounded, rounded.RadiusBox(), "0");
  EXPECT_EQ(GetAppSettings().shapeRrectRadius, 0.0);
  bool cornerStart = false;
  for (const CDW_PointD& p : Anchors(*rect))
    cornerStart |= std::fabs(p.y - b.top) < 1e-6 && std::fabs(p.x - b.left) < 1e-6;
  EXPECT_TRUE(cornerStart) << "square corners";
  EXPECT_EQ(Last(), rect);
  // One step for the polygon and one for the rectangle. The radius changes added none.
  EXPECT_EQ(StepCount(), 2);
  // A negative radius puts the stored one back; an empty box is not handled.
  GetAppSettings().shapeRrectRadius = 0.1;
  // Unlike the star's radius, a negative value is not held to 0 but refused: the stored 0.1 inch
  // stays and the box shows it again as 2.540 mm.
  Paste(rounded, rounded.RadiusBox(), "-3");
  EXPECT_EQ(GetAppSettings().shapeRrectRadius, 0.1);
  EXPECT_EQ(rounded.RadiusBox().GetWholeText(), "2.540 mm");
  rounded.RadiusBox().CDW_ControlEditBox::SetText("", false);
  EXPECT_FALSE(rounded.OnFocusChange(nullptr, rounded.RadiusBox().GetControl()));
}

// Covers the four spiral values: how they are shown, that a new number of turns rebuilds the
// placed spiral, and which inputs are refused. The inner radius is a length in the document's
// unit; turns and divergence are plain numbers.
TEST_F(Footer, SpiralValuesInTheDocumentUnitAndRefusedValues) {
  GetAppSettings().spiralTurns = 3;
  GetAppSettings().spiralSpacing = 1;
  GetAppSettings().spiralStart = 0.5;
  GetAppSettings().spiralFlag = true;
  owner->document->units = 1;
  UseTool(kToolShapeSpiral);
  auto& spiral = dynamic_cast<CDW_KoltFooterSectionUI_ToolShapeSpiral&>(*footer->GetCurrentSection());
  EXPECT_EQ(spiral.TurnsBox().GetWholeText(), "3.00");
  EXPECT_EQ(spiral.DivergenceBox().GetWholeText(), "1.00");
  EXPECT_EQ(spiral.InnerRadiusBox().GetWholeText(), "12.700 mm");
  EXPECT_TRUE(spiral.ClockwiseBox().IsChecked());

  DragCurrent(6, 2, 8, 2);
  CDW_KoltObject* placed = Last();
  // Only the count is kept, because the outline is rebuilt below. Going from 3 to 8 turns must add
  // anchors, but the exact number is left open.
  const int anchors = placed->GetPathList()->PathAt(0)->AnchorCount();
  TypeAndTab(spiral.TurnsBox(), u"8");
  EXPECT_EQ(GetAppSettings().spiralTurns, 8);
  EXPECT_EQ(Last(), placed);
  EXPECT_GT(placed->GetPathList()->PathAt(0)->AnchorCount(), anchors);
  EXPECT_EQ(StepCount(), 1);

  // A number without a unit is read in the document's unit, so 25.4 is millimetres and stores 1
  // inch. Zero is a valid inner radius, whereas zero turns are refused further down.
  TypeAndTab(spiral.InnerRadiusBox(), u"25.4");
  EXPECT_NEAR(GetAppSettings().spiralStart, 1.0, 1e-12);
  TypeAndTab(spiral.InnerRadiusBox(), u"0");
  EXPECT_EQ(GetAppSettings().spiralStart, 0.0);
  // Refused: the stored value comes back into the box.
  TypeAndTab(spiral.TurnsBox(), u"0");
  EXPECT_EQ(GetAppSettings().spiralTurns, 8);
  EXPECT_EQ(spiral.TurnsBox().GetWholeText(), "8.00");
  Paste(spiral, spiral.DivergenceBox(), "-2");
  EXPECT_EQ(GetAppSettings().spiralSpacing, 1);
  // A divergence that is put back is written with three decimals, while the box opens with two
  // ("1.00" above).
  EXPECT_EQ(spiral.DivergenceBox().GetWholeText(), "1.000");
  Paste(spiral, spiral.InnerRadiusBox(), "-1");
  EXPECT_EQ(GetAppSettings().spiralStart, 0.0);
  // "1e999" is too large for a double, so it is refused along with "nan" and plain text.
  for (const char* bad : {"nan", "1e999", "x"}) {
    Paste(spiral, spiral.DivergenceBox(), bad);
    EXPECT_EQ(GetAppSettings().spiralSpacing, 1) << bad;
  }
  spiral.ClockwiseBox().SetChecked(false, false);
  EXPECT_TRUE(spiral.OnCommand(CDW_KoltFooterSectionUI_ToolShapeSpiral::kClockwiseBox, nullptr));
  EXPECT_FALSE(GetAppSettings().spiralFlag);
}

// The eraser section is a brush section with two more controls, so one loop checks the width box
// of both, and the rest covers the shape list and the check box that only the eraser has.
TEST_F(Footer, BrushAndEraserWidthsShapeAndKeepClosed) {
  struct Case {
    const char* typed;
    double stored;  // inches; negative: refused
  };
  // The document is in inches, so a bare 0.5 is stored as it is, and the other units are
  // converted: 2 mm is about 0.0787 inch and 0.1 cm about 0.0394.
  const Case cases[] = {{"0.5", 0.5}, {"2 mm", 2 / 25.4}, {"0", -1}, {"-1", -1}, {"1e999", -1}, {"0.1 cm", 0.1 / 2.54}};
  for (int eraser = 0; eraser < 2; ++eraser) {
    // A reference to the live setting, so the checks below read what the section has just written,
    // for the brush in the first round and the eraser in the second.
    double& setting = eraser ? GetAppSettings().eraseThick : GetAppSettings().brushThick;
    setting = 0.25;
    owner->document->units = 0;
    auto& section = Show<CDW_KoltFooterSectionUI_ToolBrush>(eraser ? CDW_KoltFooterUI::kSectionEraser
                                                                   : CDW_KoltFooterUI::kSectionBrush);
    EXPECT_EQ(section.WidthBox().GetWholeText(), "0.250 in");
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (eraser ? "eraser " : "brush ") << c.typed);
      // A refused row is measured against the value the row before it left. After "2 mm", the "0"
      // row must keep 0.0787 and show "0.079 in".
      const double before = setting;
      Paste(section, section.WidthBox(), c.typed);
      if (c.stored < 0) {
        EXPECT_EQ(setting, before);
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.3f in", before);
        EXPECT_EQ(section.WidthBox().GetWholeText(), shown);
      } else {
        EXPECT_NEAR(setting, c.stored, 1e-12);
      }
    }
    // The arrows never go below their minimum.
    setting = 0.25;
    // Shown again so that the box holds 0.25 before the arrow is pressed; changing the setting
    // alone does not update the box.
    Show<CDW_KoltFooterSectionUI_ToolBrush>(eraser ? CDW_KoltFooterUI::kSectionEraser : CDW_KoltFooterUI::kSectionBrush);
    // The step down from 0.25 stops at 0.1. That limit belongs to the arrows alone, as the typed 2
    // mm above is smaller and was accepted.
    section.WidthBox().Step(-1);
    EXPECT_NEAR(setting, 0.1, 1e-12);
  }
  EXPECT_EQ(StepCount(), 0);

  GetAppSettings().eraseShape = 1;
  GetAppSettings().eraseKeepClosed = false;
  auto& eraser = Show<CDW_KoltFooterSectionUI_ToolErase>(CDW_KoltFooterUI::kSectionEraser);
  EXPECT_EQ(eraser.ShapeList().GetCount(), 2);
  EXPECT_EQ(eraser.ShapeList().GetSelection(), 1);
  EXPECT_FALSE(eraser.KeepClosedBox().IsChecked());
  eraser.ShapeList().SetSelection(0);
  EXPECT_TRUE(eraser.OnCommand(CDW_KoltFooterSectionUI_ToolErase::kShapeList, nullptr));
  EXPECT_EQ(GetAppSettings().eraseShape, 0);
  eraser.KeepClosedBox().SetChecked(true, false);
  EXPECT_TRUE(eraser.OnCommand(CDW_KoltFooterSectionUI_ToolErase::kKeepClosedBox, nullptr));
  EXPECT_TRUE(GetAppSettings().eraseKeepClosed);
  // An id that the section does not know is reported as not handled.
  EXPECT_FALSE(eraser.OnCommand(FourCC("xxxx"), nullptr));
}

// Takes four small sections in turn. In each, a setting is given first, the section is shown and
// must display it, and then the control is changed and the setting read back.
TEST_F(Footer, FreehandCropEyeDropperAndGripChoices) {
  // The fraction is cut for display, not rounded: 20.7 shows as "20".
  GetAppSettings().freehandSmooth = 20.7;
  auto& freehand = Show<CDW_KoltFooterSectionUI_ToolFreehand>(CDW_KoltFooterUI::kSectionFreehand);
  EXPECT_EQ(freehand.SmoothBox().GetWholeText(), "20");
  TypeAndTab(freehand.SmoothBox(), u"35");
  EXPECT_EQ(GetAppSettings().freehandSmooth, 35);
  Paste(freehand, freehand.SmoothBox(), "100000");
  EXPECT_EQ(GetAppSettings().freehandSmooth, 100);
  freehand.SmoothBox().CDW_ControlEditBox::SetText("", false);
  // Leaving an empty box is reported as not handled and keeps the stored 100.
  EXPECT_FALSE(freehand.OnFocusChange(nullptr, freehand.SmoothBox().GetControl()));
  EXPECT_EQ(GetAppSettings().freehandSmooth, 100);

  GetAppSettings().cropSelection = false;
  auto& crop = Show<CDW_KoltFooterSectionUI_ToolCrop>(CDW_KoltFooterUI::kSectionCrop);
  EXPECT_FALSE(crop.SelectionBox().IsChecked());
  crop.SelectionBox().SetChecked(true, false);
  EXPECT_TRUE(crop.OnCommand(CDW_KoltFooterSectionUI_ToolCrop::kSelectionBox, nullptr));
  EXPECT_TRUE(GetAppSettings().cropSelection);

  // The list index is the stored value, so the order of the items must follow the dropperSample
  // constants: 2 selects "Stroke", and choosing item 1 stores kDropperFill.
  GetAppSettings().dropperSample = 2;
  auto& dropper = Show<CDW_KoltFooterSectionUI_ToolEyeDropper>(CDW_KoltFooterUI::kSectionEyeDropper);
  ASSERT_EQ(dropper.SampleList().GetCount(), 3);
  CDW_String item;
  EXPECT_EQ(dropper.SampleList().GetSelection(&item), 2);
  EXPECT_STREQ(item.GetText(), "Stroke");
  dropper.SampleList().SetSelection(1);
  EXPECT_TRUE(dropper.OnCommand(CDW_KoltFooterSectionUI_ToolEyeDropper::kSampleList, nullptr));
  EXPECT_EQ(GetAppSettings().dropperSample, TDW_AppSettings::kDropperFill);

  GetAppSettings().gripMode = 0;
  auto& arrow = Show<CDW_KoltFooterSectionUI4_ToolArrow>(CDW_KoltFooterUI::kSectionArrow);
  ASSERT_EQ(arrow.GripList().GetCount(), 2);
  EXPECT_EQ(arrow.GripList().GetSelection(), 0);
  // The base window counts refreshes. Only a rise is asked for below, not an exact number.
  const int refreshes = window->refreshes;
  arrow.GripList().SetSelection(1);
  EXPECT_TRUE(arrow.OnCommand(CDW_KoltFooterSectionUI4_ToolArrow::kGripList, nullptr));
  EXPECT_EQ(GetAppSettings().gripMode, 1);
  // The choice reaches the canvas at once, without the tool being chosen again.
  EXPECT_EQ(mat->GetHandleStyle(), 1);
  EXPECT_GT(window->refreshes, refreshes);
  arrow.GripList().SetSelection(0);
  arrow.OnCommand(CDW_KoltFooterSectionUI4_ToolArrow::kGripList, nullptr);
  EXPECT_EQ(mat->GetHandleStyle(), 0);
  EXPECT_FALSE(arrow.OnCommand(FourCC("bFAp"), nullptr));
}

// The section sends a zoom request to the window and then shows the zoom the document really has.
// That is why a refused value disappears from the box without any handling of its own.
TEST_F(Footer, ZoomSectionZoomsAboutTheAnchorAndShowsWhatTheDocumentTook) {
  owner->document->SetZoom(1.0);
  auto& zoom = Show<CDW_KoltFooterSectionUI_ToolZoom>(CDW_KoltFooterUI::kSectionZoom);
  EXPECT_EQ(zoom.ZoomBox().GetWholeText(), "100 %");
  EXPECT_EQ(zoom.Slider().GetValue(), 100);
  double ax = 0, ay = 0;
  // Read before the zoom, because the request must carry the anchor as it was at that moment.
  mat->GetZoomAnchor(ax, ay);

  zoom.Slider().SetValue(250, false);
  EXPECT_TRUE(zoom.OnCommand(CDW_KoltFooterSectionUI_ToolZoom::kZoomSlider, nullptr));
  ASSERT_EQ(window->zooms.size(), 1u);
  // Exact comparison works because 250 / 100 is exactly 2.5 in binary. The 5 % below is compared
  // with a tolerance, since 0.05 has no exact form.
  EXPECT_EQ(window->zooms[0], (std::array<double, 3>{2.5, ax, ay}));
  EXPECT_EQ(zoom.ZoomBox().GetWholeText(), "250 %");
  EXPECT_EQ(owner->document->zoom, 2.5);

  TypeAndTab(zoom.ZoomBox(), u"5");
  ASSERT_EQ(window->zooms.size(), 2u);
  EXPECT_DOUBLE_EQ(window->zooms[1][0], 0.05);
  EXPECT_EQ(zoom.ZoomBox().GetWholeText(), "5 %");
  // 0.29 * 100 comes out just under 29 in doubles, so a box that cut the fraction would show 28 %.
  // This value proves the rounding.
  TypeAndTab(zoom.ZoomBox(), u"29");
  EXPECT_EQ(zoom.ZoomBox().GetWholeText(), "29 %");
  // The document refuses these; the box shows the zoom it kept.
  for (const char* refused : {"0", "", "100000", "99999999999999999999"}) {
    Paste(zoom, zoom.ZoomBox(), refused);
    // 0.29 is the last zoom the document accepted, from the "29" typed above, so all four rows
    // expect the same value.
    EXPECT_DOUBLE_EQ(owner->document->zoom, 0.29) << refused;
    EXPECT_EQ(zoom.ZoomBox().GetWholeText(), "29 %") << refused;
  }
  // The buttons are the window's zoom commands.
  window->commands.clear();
  for (std::uint32_t id : {CDW_KoltFooterSectionUI_ToolZoom::kZoomInButton, CDW_KoltFooterSectionUI_ToolZoom::kZoomOutButton,
                           CDW_KoltFooterSectionUI_ToolZoom::kZoomSelectionButton,
                           CDW_KoltFooterSectionUI_ToolZoom::kZoomPageButton})
    EXPECT_TRUE(zoom.OnCommand(id, nullptr));
  // The section changes no zoom itself for these buttons. It translates each button's id into a
  // window command, and the list checks both the pairing and the order.
  EXPECT_EQ(window->commands,
            (std::vector<std::uint32_t>{FourCC("mZmi"), FourCC("mZmo"), FourCC("mZms"), FourCC("mZmf")}));

  // The node section's buttons are the window's node-kind commands.
  auto& node = Show<CDW_KoltFooterSectionUI_ToolArrowNode>(CDW_KoltFooterUI::kSectionNode);
  window->commands.clear();
  for (std::uint32_t id : {CDW_KoltFooterSectionUI_ToolArrowNode::kCornerButton, CDW_KoltFooterSectionUI_ToolArrowNode::kCuspButton,
                           CDW_KoltFooterSectionUI_ToolArrowNode::kSmoothButton,
                           CDW_KoltFooterSectionUI_ToolArrowNode::kSymmetricButton})
    EXPECT_TRUE(node.OnCommand(id, nullptr));
  EXPECT_FALSE(node.OnCommand(FourCC("bFDc"), nullptr));
  EXPECT_EQ(window->commands,
            (std::vector<std::uint32_t>{FourCC("mN2C"), FourCC("mN2P"), FourCC("mN2S"), FourCC("mN2E")}));
}

// Follows the link between tool and section: the shown section is the tool's sink, a drag fills
// its four texts, and hiding the section cuts the link.
TEST_F(Footer, TheRulerSectionShowsWhatTheRulerToolMeasures) {
  owner->document->units = 1;
  UseTool(kToolRuler);
  auto& ruler = dynamic_cast<CDW_KoltFooterSectionUI_ToolRuler&>(*footer->GetCurrentSection());
  // This pointer is used again after the switch to the arrow tool, so it depends on the canvas
  // keeping its tool objects when another one is chosen.
  auto* tool = dynamic_cast<CDW_KoltToolUI_Ruler*>(mat->GetCurrentTool());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GetMeasurementSink(), &ruler);
  auto texts = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < 4; ++i) {
      CDW_String text;
      ruler.Text(i).GetText(text);
      // A text without content may come back as null, which counts as empty here.
      out.push_back(text.GetText() != nullptr ? text.GetText() : "");
    }
    return out;
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"", "", "", ""}));
  DragCurrent(1, 1, 2, 1);
  const std::vector<std::string> measured = texts();
  EXPECT_EQ(measured[0], tool->GetReadout().position);
  EXPECT_EQ(measured[2], tool->GetReadout().distance);
  // Without this, a tool and a section that both produced empty texts would pass the two
  // comparisons above.
  EXPECT_NE(measured[0], "");
  // The section's own entry point formats the same way.
  ruler.ShowMeasurement(1, 1, 2, 1);
  // One inch to the right in millimetres. The position is that of the start point (1, 1), as the
  // end point would read 50.80 in x.
  EXPECT_EQ(texts(), (std::vector<std::string>{"25.40, 25.40 mm", "25.40 x 0.00 mm", "25.40 mm", "0.00"}));
  EXPECT_EQ(StepCount(), 0);
  // Shown again: empty. Hidden: the tool reports to nobody.
  UseTool(kToolArrow);
  // The section must detach when it is hidden; otherwise the tool would go on reporting to a
  // section that is not on screen.
  EXPECT_EQ(tool->GetMeasurementSink(), nullptr);
  UseTool(kToolRuler);
  EXPECT_EQ(texts(), (std::vector<std::string>{"", "", "", ""}));
}

// The buttons act on selected nodes only while the node tool lies over the pen as a temporary
// tool. The test first tries the cases where nothing may happen, then the one that converts, and
// finally undoes it.
TEST_F(Footer, PenButtonsConvertTheNodesOfTheEditedPathInOneStep) {
  auto& pen = Show<CDW_KoltFooterSectionUI_ToolDraw>(CDW_KoltFooterUI::kSectionPen);
  CDW_KoltObject* rect = AddRect(2, 2, 2, 1, "rect");
  // Neither a pen path nor an edited path: nothing, no step.
  EXPECT_TRUE(pen.OnCommand(CDW_KoltFooterSectionUI_ToolDraw::kSmoothButton, nullptr));
  EXPECT_EQ(StepCount(), 0);

  CDW_KoltPath* contour = rect->GetPathList()->PathAt(0);
  ASSERT_NE(contour, nullptr);
  // Pointers to the nodes themselves. They are used after the conversion, which adds nodes to the
  // contour but must change the existing anchors in place.
  std::vector<CDW_KoltPathNode*> anchors;
  for (CDW_KoltPathNode* n : contour->nodes)
    if (n->IsAnchor()) anchors.push_back(n);
  ASSERT_GE(anchors.size(), 4u);
  // The node tool's state: the edited path and its selected node (tool switches may reset it).
  auto arm = [&] {
    // Toggle would take a node that is already selected out of the selection, so it is called only
    // when the node is missing. That makes it safe to call arm twice.
    if (!Selection().nodes.Contains(anchors[1])) Selection().nodes.Toggle(rect, anchors[1], contour, 0);
    owner->document->toolData.editedPath = rect;
  };
  // The node tool alone (not over the pen): nothing.
  mat->SelectToolById(kToolArrowNode, true);
  arm();
  EXPECT_TRUE(pen.OnCommand(CDW_KoltFooterSectionUI_ToolDraw::kSmoothButton, nullptr));
  EXPECT_EQ(StepCount(), 0);

  // The pen is chosen first and the node tool pushed over it, so that the canvas has a temporary
  // tool. Choosing the node tool directly, as above, does not give this state.
  mat->SelectToolById(kToolDraw, true);
  ASSERT_TRUE(mat->PushTool(kToolArrowNode));
  // Taken before the conversion, as the text that undo must bring back.
  const std::string before = NodesText(*rect);
  ASSERT_TRUE(mat->HasTemporaryTool());
  arm();
  const int nodesBefore = contour->NodeCount();
  EXPECT_TRUE(pen.OnCommand(CDW_KoltFooterSectionUI_ToolDraw::kSmoothButton, nullptr));
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), Text(CDW_KoltFooterSectionUI_ToolDraw::kConvertLabel));
  EXPECT_EQ(anchors[1]->type, CDW_KoltPathNode::kSmooth);
  EXPECT_GT(contour->NodeCount(), nodesBefore) << "lines became curves";
  // The same kind again changes nothing and leaves no step.
  EXPECT_TRUE(pen.OnCommand(CDW_KoltFooterSectionUI_ToolDraw::kSmoothButton, nullptr));
  EXPECT_EQ(StepCount(), 1);
  // Undo gives the rectangle back exactly: every node as it was, nothing lost.
  Selection().nodes.Clear();
  // Undo puts a snapshot of the page back, after which rect and its nodes must not be used any
  // more. The node selection and the edited path are therefore cleared first, and the rectangle is
  // fetched again with Last().
  owner->document->toolData.editedPath = nullptr;
  ASSERT_TRUE(owner->History()->Undo());
  ASSERT_EQ(ChildCount(), 1);
  EXPECT_EQ(NodesText(*Last()), before);
}

// Here the path is still being drawn, so the button changes the pen's current anchor directly. No
// undo step and no window refresh are expected.
TEST_F(Footer, PenButtonsConvertThePensCurrentAnchorWithoutAStep) {
  UseTool(kToolDraw);
  auto& pen = dynamic_cast<CDW_KoltFooterSectionUI_ToolDraw&>(*footer->GetCurrentSection());
  // Three clicks of the pen: a path under construction.
  for (const auto& [x, y] : {std::pair{2.0, 2.0}, std::pair{4.0, 2.0}, std::pair{4.0, 4.0}}) {
    int vx = 0, vy = 0;
    ToView(x, y, vx, vy);
    // The script has to be in place before MouseDown, which does its tracking inside the call. A
    // single release at the pressed point makes it a click without a drag, and each click gets a
    // script of its own.
    kolt::test::ScriptedTracking script(*mat);
    script.Add({vx, vy, kMouseTrackingMouseReleased, {}});
    mat->mouseX = vx;
    mat->mouseY = vy;
    // The pen tracks the press itself and finishes it at the release.
    mat->GetCurrentTool()->MouseDown(vx, vy, 0);
  }
  // The unfinished path is found through the document's tool data, and its last anchor through the
  // contour's active node.
  CDW_KoltObject* path = owner->document->toolData.penObject;
  ASSERT_NE(path, nullptr);
  CDW_KoltPath* contour = path->GetPathList()->currentPath;
  ASSERT_NE(contour, nullptr);
  CDW_KoltPathNode* active = contour->activeNode;
  ASSERT_NE(active, nullptr);
  // Taken after the three clicks, so that only what the button does is measured, whatever steps
  // the clicks left.
  const int steps = StepCount();
  const int refreshes = window->refreshes;
  EXPECT_TRUE(pen.OnCommand(CDW_KoltFooterSectionUI_ToolDraw::kSmoothButton, nullptr));
  EXPECT_EQ(active->type, CDW_KoltPathNode::kSmooth);
  EXPECT_EQ(StepCount(), steps);
  EXPECT_EQ(window->refreshes, refreshes);
  EXPECT_FALSE(pen.OnCommand(FourCC("bFEc"), nullptr));
}

}  // namespace
