// The stencil bridge tool driven by scripted drags on an offscreen canvas: the strip cut out of or
// joined with what the line crosses as one labelled step that undoes exactly, the 45-degree snap
// with Shift, Esc and empty releases leaving no step; and its footer section in a host window.
#include <cmath>

#include "canvas/footer/CDW_KoltFooterSectionUI_ToolStencilBridge.h"
#include "canvas/footer/CDW_KoltFooterUI.h"
#include "canvas/tools/CDW_KoltToolUI_StencilBridge.h"
#include "framework/InterfaceBundle.h"
#include "base/LanguageBundles.h"
#include "tests/canvas/ToolTestSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;
using kolt::test::TrackStep;

namespace {

using BridgeTool = CDW_KoltToolUI_StencilBridge;

class StencilBridgeTool : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    width_ = GetAppSettings().stencilWidth;
    neg_ = GetAppSettings().stencilNeg;
    GetAppSettings().stencilWidth = 0.1;
    GetAppSettings().stencilNeg = true;
    tool = std::make_unique<BridgeTool>(mat.get());
  }
  void TearDown() override {
    tool.reset();
    GetAppSettings().stencilWidth = width_;
    GetAppSettings().stencilNeg = neg_;
    ToolTest::TearDown();
  }
  // Press at a, drag through the middle to b (inches) and release there, or cancel.
  void Drag(double ax, double ay, double bx, double by, std::vector<int> keys = {}, bool cancel = false) {
    DragTool(*tool, ax, ay, bx, by, keys, cancel);
  }
  // A ring of squares: an outer square with a square hole (an island once cut from a sheet).
  CDW_KoltObject* AddFrame(double x, double y, double size, double wall, const char* name) {
    auto* shape = new CDW_KoltObjectShape();
    const double outer[4] = {x * 96, y * 96, (x + size) * 96, (y + size) * 96};
    const double inner[4] = {(x + wall) * 96, (y + wall) * 96, (x + size - wall) * 96, (y + size - wall) * 96};
    shape->GetPathList()->AddRect(outer);
    shape->GetPathList()->AddRect(inner);
    shape->UpdateBounds();
    shape->SetName(CDW_String(name));
    Page().AddObject(shape, 0, nullptr);
    return shape;
  }

  std::unique_ptr<BridgeTool> tool;
  double width_ = 0.1;
  bool neg_ = true;
};

TEST_F(StencilBridgeTool, ShiftSnapsToTheNearestMultipleOf45Degrees) {
  struct Case {
    CDW_PointD end;
    double degrees;
  };
  const Case cases[] = {{{1, 0.45}, 45}, {{std::cos(-M_PI / 6), std::sin(-M_PI / 6)}, -45}, {{1, 0.1}, 0},
                        {{-1, 0.05}, 180}, {{0.05, 1}, 90}};
  for (const Case& c : cases) {
    const CDW_PointD p = BridgeTool::SnapTo45({0, 0}, c.end);
    EXPECT_NEAR(std::hypot(p.x, p.y), std::hypot(c.end.x, c.end.y), 1e-9) << c.degrees;
    EXPECT_NEAR(p.x, std::hypot(c.end.x, c.end.y) * std::cos(c.degrees * M_PI / 180), 1e-9) << c.degrees;
    EXPECT_NEAR(p.y, std::hypot(c.end.x, c.end.y) * std::sin(c.degrees * M_PI / 180), 1e-9) << c.degrees;
  }
}

TEST_F(StencilBridgeTool, ADragCutsTheStripOutOfWhatItCrossesAsOneStep) {
  AddRect(6, 6, 1, 1, "far");
  AddFrame(1, 1, 2, 0.5, "frame");
  const auto before = PageState();
  Drag(0.5, 2, 3.5, 2);
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), Text(BridgeTool::kStepLabel));
  const auto after = PageState();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(std::get<0>(after[0]), "far");
  // The strip splits the frame into two U-shaped outlines: the island is held by the gaps.
  CDW_KoltObject* cut = Page().GetRoot()->ChildAt(1);
  EXPECT_EQ(cut->GetPathList()->PathCount(), 2);
  EXPECT_EQ(std::get<0>(after[1]), "frame");
  ASSERT_TRUE(owner->History()->Undo());
  EXPECT_EQ(PageState(), before);
  EXPECT_EQ(Page().GetRoot()->ChildAt(1)->GetPathList()->PathCount(), 2);
  ASSERT_TRUE(owner->History()->Redo());
  EXPECT_EQ(PageState(), after);
}

TEST_F(StencilBridgeTool, JoinModeUnitesTheCrossedObjectsWithTheStrip) {
  GetAppSettings().stencilNeg = false;
  AddRect(1, 1, 1, 1, "a");
  AddRect(3, 1, 1, 1, "b");
  const auto before = PageState();
  Drag(0.5, 1.5, 4.5, 1.5);
  ASSERT_EQ(StepCount(), 1);
  const auto after = PageState();
  ASSERT_EQ(after.size(), 1u);
  // One outline along the whole strip, from its start left of a to its end right of b.
  EXPECT_NEAR(std::get<1>(after[0]), 0.5 * 96, 0.5);
  EXPECT_NEAR(std::get<3>(after[0]), 4.5 * 96, 0.5);
  EXPECT_EQ(Page().GetRoot()->ChildAt(0)->GetPathList()->PathCount(), 1);
  ASSERT_TRUE(owner->History()->Undo());
  EXPECT_EQ(PageState(), before);
}

TEST_F(StencilBridgeTool, ShiftDragsAlongTheSnappedLine) {
  // The snapped line runs straight down through "below"; the line as pulled would cross "off".
  AddRect(1.9, 3, 0.2, 0.2, "below");
  AddRect(2.25, 3.4, 0.2, 0.4, "off");
  Drag(2, 1, 2.4, 4, {kKeyCodeShift});
  ASSERT_EQ(StepCount(), 1);
  const auto after = PageState();
  EXPECT_EQ(std::get<0>(after[1]), "off");
  EXPECT_EQ(Page().GetRoot()->ChildAt(1)->GetPathList()->PathCount(), 1);
  EXPECT_EQ(Page().GetRoot()->ChildAt(0)->GetPathList()->PathCount(), 2);
}

TEST_F(StencilBridgeTool, EscapeAndEmptyReleasesLeaveNoStep) {
  AddFrame(1, 1, 2, 0.5, "frame");
  const auto before = PageState();
  Drag(0.5, 2, 3.5, 2, {}, true);
  EXPECT_EQ(PageState(), before);
  EXPECT_EQ(StepCount(), 0);
  Drag(5, 5, 7, 5);
  EXPECT_EQ(PageState(), before);
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(owner->History()->GetStepCount(), 0);
  // Cancel without a drag is harmless.
  EXPECT_TRUE(tool->Cancel());
}

class StencilBridgeFooter : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    width_ = GetAppSettings().stencilWidth;
    neg_ = GetAppSettings().stencilNeg;
    ASSERT_TRUE(host_.CreateWindow(0, 0, 900, 40, 0, nullptr));
    footer_ = std::make_unique<CDW_KoltFooterUI>(owner.get());
    const TDW_Rect frame{0, 0, 900, 32};
    ASSERT_TRUE(footer_->CreateEmbedded(nullptr, "IDD_FOOTER", CDW_KoltFooterUI::kFooterViewCode, &frame, &host_,
                                        HIViewGetRoot(host_.GetWindow()), CDW_KoltFooterUI::kFooterPaneId));
    section_ = dynamic_cast<CDW_KoltFooterSectionUI_ToolStencilBridge*>(
        footer_->GetSection(CDW_KoltFooterUI::kSlotStencilBridge));
    ASSERT_NE(section_, nullptr);
    ASSERT_NE(section_->GetRootView(), nullptr);
  }
  void TearDown() override {
    footer_.reset();
    GetAppSettings().stencilWidth = width_;
    GetAppSettings().stencilNeg = neg_;
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    ToolTest::TearDown();
  }
  void Enter(const char* text) {
    section_->WidthBox().CDW_ControlEditBox::SetText(text, false);
    section_->OnFocusChange(nullptr, section_->WidthBox().GetControl());
  }

  CDW_Dialog host_;
  std::unique_ptr<CDW_KoltFooterUI> footer_;
  CDW_KoltFooterSectionUI_ToolStencilBridge* section_ = nullptr;
  double width_ = 0.1;
  bool neg_ = true;
};

TEST_F(StencilBridgeFooter, TheWidthShowsInTheDocumentUnitAndTypedWidthsAreStored) {
  struct Case {
    std::int32_t unit;
    const char* shown;
    const char* typed;
    double stored;
  };
  const Case cases[] = {{1, "2.540 mm", "5", 5 / 25.4}, {0, "0.100 in", "0.25", 0.25}, {2, "0.254 cm", "1", 1 / 2.54}};
  for (const Case& c : cases) {
    GetAppSettings().stencilWidth = 0.1;
    owner->document->units = c.unit;
    footer_->SelectSection(0);
    footer_->SelectSection(24);
    ASSERT_EQ(footer_->GetCurrentSection(), section_);
    EXPECT_EQ(section_->WidthBox().GetWholeText(), c.shown) << c.unit;
    Enter(c.typed);
    EXPECT_NEAR(GetAppSettings().stencilWidth, c.stored, 1e-9) << c.unit;
  }
  // Text that is no number is ignored; a number below the arrows' range is held to it.
  for (const char* bad : {"", "abc"}) {
    Enter(bad);
    EXPECT_NEAR(GetAppSettings().stencilWidth, 1 / 2.54, 1e-9) << bad;
  }
  Enter("-1");
  EXPECT_NEAR(GetAppSettings().stencilWidth, 0.1 / 2.54, 1e-9);
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(StencilBridgeFooter, TheModeBoxIsHiddenAndFollowsTheStoredMode) {
  GetAppSettings().stencilNeg = false;
  footer_->SelectSection(24);
  EXPECT_FALSE(section_->ModeBox().IsChecked());
  EXPECT_FALSE(HIViewIsVisible(section_->ModeBox().GetControl()));
  section_->ModeBox().SetChecked(true, false);
  EXPECT_TRUE(section_->OnCommand(CDW_KoltFooterSectionUI_ToolStencilBridge::kModeBox, nullptr));
  EXPECT_TRUE(GetAppSettings().stencilNeg);
  EXPECT_FALSE(section_->OnCommand(FourCC("xxxx"), nullptr));
}

}  // namespace
