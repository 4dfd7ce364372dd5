// The tool palette in the started main window, offscreen: its buttons bound from "IDD_TOOLS2" with
// their help tags, presses selecting tools, a family's pop-up opened by the hold timer (fired by the
// test through the button's timer hook, never by waiting) and picking by the row under the
// release, the highlight following every tool change, and the buttons of tools not offered yet.
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "canvas/tools/CDW_KoltToolTable.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "framework/ControlCreation.h"
#include "platform/CoreFoundation.h"
#include "tests/support/TempDir.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/HIView.h"
#include "workspace/window/CDW_KoltToolsExtrasDialog.h"
#include "workspace/window/CDW_KoltToolsUI.h"

namespace toolpalettetest {

// What the press's hold timer does in a test: the hold runs out at once (a long press), never
// (a short click), or whatever the test keeps for later.
std::function<void(CDW_KoltToolsButton&)> gHoldTimer;

void StartTestHoldTimer(CDW_KoltToolsButton& button) {
  if (gHoldTimer) gHoldTimer(button);
}

struct ButtonCase {
  const char* name;
  CDW_KoltToolsButton& (CDW_KoltToolsUI::*get)();
  const char* code;
  int helpTag;
  int toolId;  // the tool it shows first
};

const ButtonCase kButtons[] = {
    {"arrow", &CDW_KoltToolsUI::GetArrowButton, "bArw", 2137, kToolArrow},
    {"node", &CDW_KoltToolsUI::GetNodeButton, "bAro", 2138, kToolArrowNode},
    {"text", &CDW_KoltToolsUI::GetTextButton, "bTxt", 2139, kToolText},
    {"zoom", &CDW_KoltToolsUI::GetZoomButton, "bZmi", 2140, kToolZoom},
    {"hand", &CDW_KoltToolsUI::GetHandButton, "bHnd", 2142, kToolHand},
    {"pen", &CDW_KoltToolsUI::GetPenButton, "bBez", 2143, kToolDraw},
    {"knife", &CDW_KoltToolsUI::GetKnifeButton, "bKnf", 2175, kToolCut},
    {"distort", &CDW_KoltToolsUI::GetDistortButton, "bDst", 2190, kToolDistort},
    {"eyedropper", &CDW_KoltToolsUI::GetEyeDropperButton, "bDrp", 2177, kToolEyeDropper},
    {"gradient", &CDW_KoltToolsUI::GetGradientButton, "bGra", 2182, kToolGradient},
    {"freehand", &CDW_KoltToolsUI::GetFreehandButton, "bFrh", 2178, kToolDrawFreehand},
    {"brush", &CDW_KoltToolsUI::GetBrushButton, "bBsh", 2179, kToolDrawBrush},
    {"lasso", &CDW_KoltToolsUI::GetLassoButton, "bLas", 2181, kToolSelectLasso},
    {"eraser", &CDW_KoltToolsUI::GetEraserButton, "bEra", 2180, kToolErase},
    {"ruler", &CDW_KoltToolsUI::GetRulerButton, "bRul", 2183, kToolRuler},
    {"stencil bridge", &CDW_KoltToolsUI::GetStencilBridgeButton, "bStn", 2191, kToolStencilBridge},
    {"shapes", &CDW_KoltToolsUI::GetShapesButton, "bShS", 2184, kToolShapeRect},
};

std::uint32_t Code(const char* text) {
  std::uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code = code << 8 | static_cast<unsigned char>(text[i]);
  return code;
}

std::string HelpText(ControlRef control) {
  CFStringRef text = HMCopyControlHelpText(control);
  if (text == nullptr) return "";
  char buffer[512] = "";
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  CFRelease(text);
  return buffer;
}

std::string Localized(int id) {
  CDW_String text;
  return LoadLocalizedString(id, text) && text.GetText() != nullptr ? text.GetText() : "";
}

class ToolPalette : public kolt::test::MainWindowPageTest {
 protected:
  ToolPalette() : MainWindowPageTest(true) {}

  void SetUp() override {
    MainWindowPageTest::SetUp();
    CDW_KoltToolsButton::SetHoldTimerStart(StartTestHoldTimer);
    gHoldTimer = nullptr;
    palette = window->GetToolsPanel();
    ASSERT_NE(palette, nullptr);
  }
  void TearDown() override {
    gHoldTimer = nullptr;
    CDW_KoltToolsButton::SetHoldTimerStart(nullptr);
    MainWindowPageTest::TearDown();
  }

  // The window point at the middle of the button.
  Point Centre(CDW_KoltToolsButton& button) {
    Rect bounds{};
    button.GetBounds(&bounds);
    return Point{SInt16((bounds.top + bounds.bottom) / 2), SInt16((bounds.left + bounds.right) / 2)};
  }
  // The window point over a row of the button's pop-up: the pop-up opens 12 pixels right of the
  // button's top-left corner.
  Point RowPoint(CDW_KoltToolsButton& button, int row, int dx = CDW_KoltToolsExtrasDialog::kWidth / 2) {
    Rect bounds{};
    button.GetBounds(&bounds);
    return Point{SInt16(bounds.top + row * CDW_KoltToolsExtrasDialog::kRowHeight + 14),
                 SInt16(bounds.left + CDW_KoltToolsExtrasDialog::kOffsetX + dx)};
  }
  // Press on the button, move through the points and release at the last one.
  bool PressAndRelease(CDW_KoltToolsButton& button, std::vector<Point> then = {}) {
    std::vector<Point> points{Centre(button)};
    points.insert(points.end(), then.begin(), then.end());
    return TestSendMouseDrag(window->GetWindow(), points);
  }
  int RowOf(CDW_KoltToolsButton& button, int toolId) {
    const auto& entries = button.GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i]->toolId == toolId) return int(i);
    return -1;
  }
  int CurrentTool() const { return document->toolData.currentTool; }
  // Exactly the button is highlighted among the palette's buttons.
  void ExpectOnlyHighlighted(CDW_KoltToolsButton* button) {
    for (const ButtonCase& c : kButtons) {
      CDW_KoltToolsButton& b = (palette->*c.get)();
      EXPECT_EQ(b.IsSelected(), &b == button) << c.name;
    }
    EXPECT_EQ(palette->GetZoomOutButton().IsSelected(), &palette->GetZoomOutButton() == button);
    EXPECT_EQ(palette->GetCurrentButton(), button);
  }

  CDW_KoltToolsPanel* palette = nullptr;
};

TEST_F(ToolPalette, PaneTakesThePlaceholdersPlaceWithEveryButtonBoundAndTagged) {
  HIRect frame{};
  ASSERT_NE(palette->GetRootView(), nullptr);
  HIViewGetFrame(palette->GetRootView(), &frame);
  EXPECT_EQ(int(frame.origin.x), 0);
  EXPECT_EQ(int(frame.size.width), 36);
  EXPECT_TRUE(HIViewIsVisible(palette->GetRootView()));
  const ControlID placeholder{FourCC("vhTl"), 0};
  ControlRef gone = nullptr;
  EXPECT_NE(GetControlByID(window->GetWindow(), &placeholder, &gone), noErr);

  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(c.name);
    CDW_KoltToolsButton& button = (palette->*c.get)();
    ASSERT_NE(button.GetControl(), nullptr);
    EXPECT_EQ(button.GetControlId(), Code(c.code));
    EXPECT_EQ(HelpText(button.GetControl()), Localized(c.helpTag));
    EXPECT_FALSE(Localized(c.helpTag).empty());
    EXPECT_EQ(button.GetToolId(), c.toolId);
    // Tools the canvas does not offer yet are not pressed into service.
    EXPECT_EQ(button.IsEnabled(), CDW_KoltToolsUI::OffersTool(button));
    EXPECT_EQ(&palette->ButtonForTool(c.toolId), &button);
    EXPECT_EQ(button.GetExtras() != nullptr, button.HasFamily());
  }
  // The hidden zoom-out button has no control and no tag.
  EXPECT_EQ(palette->GetZoomOutButton().GetControl(), nullptr);
  EXPECT_EQ(palette->GetZoomOutButton().GetToolId(), kToolZoomOut);
  // The start-up's arrow tool is highlighted.
  ExpectOnlyHighlighted(&palette->GetArrowButton());
}

TEST_F(ToolPalette, ShortPressSelectsTheToolTheButtonShowsWithoutAPopUp) {
  for (const ButtonCase& c : kButtons) {
    CDW_KoltToolsButton& button = (palette->*c.get)();
    if (!button.IsEnabled()) continue;
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PressAndRelease(button));
    EXPECT_EQ(CurrentTool(), c.toolId);
    EXPECT_EQ(window->GetCanvas()->GetCurrentToolId(), c.toolId);
    ExpectOnlyHighlighted(&button);
    EXPECT_FALSE(button.IsPressed());
    if (button.GetExtras() != nullptr) {
      EXPECT_FALSE(button.GetExtras()->IsVisible());
    }
  }
}

TEST_F(ToolPalette, HoldOpensTheFamilyAndTheReleasedRowPicksItsTool) {
  struct Case {
    const char* name;
    CDW_KoltToolsButton& (CDW_KoltToolsUI::*get)();
    int picked;
  };
  for (const Case& c : {Case{"rounded rectangle", &CDW_KoltToolsUI::GetShapesButton, kToolShapeRectRounded},
                        Case{"star", &CDW_KoltToolsUI::GetShapesButton, kToolShapeStar},
                        Case{"arched text", &CDW_KoltToolsUI::GetTextButton, kToolTextArch},
                        Case{"vertical text", &CDW_KoltToolsUI::GetTextButton, kToolTextVert}}) {
    SCOPED_TRACE(c.name);
    CDW_KoltToolsButton& button = (palette->*c.get)();
    const int shownBefore = button.GetToolId();
    const int row = RowOf(button, c.picked);
    ASSERT_GE(row, 0);
    CDW_KoltToolsExtrasDialog* popUp = button.GetExtras();
    ASSERT_NE(popUp, nullptr);
    // The hold runs out before the pointer moves: the pop-up opens beside the button, the tool
    // the button showed is already selected and marked.
    bool opened = false;
    int toolWhenOpened = -1;
    gHoldTimer = [&](CDW_KoltToolsButton& held) {
      held.OnHoldTimer();
      opened = popUp->IsVisible();
      toolWhenOpened = CurrentTool();
      Rect buttonScreen{}, content{};
      held.GetScreenBounds(&buttonScreen);
      popUp->GetContentRect(&content);
      // The offscreen platform may add a frame of a pixel or two around the window.
      EXPECT_NEAR(content.left, buttonScreen.left + CDW_KoltToolsExtrasDialog::kOffsetX, 2);
      EXPECT_NEAR(content.top, buttonScreen.top, 2);
      EXPECT_EQ(content.right - content.left, CDW_KoltToolsExtrasDialog::kWidth);
      EXPECT_EQ(content.bottom - content.top,
                CDW_KoltToolsExtrasDialog::kRowHeight * int(held.GetEntries().size()));
    };
    ASSERT_TRUE(PressAndRelease(button, {RowPoint(button, 0), RowPoint(button, row)}));
    EXPECT_TRUE(opened);
    EXPECT_EQ(toolWhenOpened, shownBefore);
    EXPECT_FALSE(popUp->IsVisible());
    EXPECT_EQ(popUp->GetHoveredToolId(), c.picked);
    EXPECT_EQ(CurrentTool(), c.picked);
    EXPECT_EQ(window->GetCanvas()->GetCurrentToolId(), c.picked);
    EXPECT_EQ(button.GetToolId(), c.picked);
    ASSERT_NE(button.GetCurrentEntry(), nullptr);
    EXPECT_EQ(button.GetCurrentEntry()->toolId, c.picked);
    ExpectOnlyHighlighted(&button);
    // A later short press selects what the button now shows.
    gHoldTimer = nullptr;
    ASSERT_TRUE(PressAndRelease(palette->GetArrowButton()));
    ASSERT_TRUE(PressAndRelease(button));
    EXPECT_EQ(CurrentTool(), c.picked);
  }
}

TEST_F(ToolPalette, PopUpShowsTheHoveredRowHighlightedAndTheCurrentToolMarked) {
  CDW_KoltToolsButton& shapes = palette->GetShapesButton();
  CDW_KoltToolsExtrasDialog* popUp = shapes.GetExtras();
  ASSERT_NE(popUp, nullptr);
  kolt::test::TempDir temp;
  const std::string png = temp.File("popup.png");
  const int starRow = RowOf(shapes, kToolShapeStar);
  bool grabbed = false;
  gHoldTimer = [&](CDW_KoltToolsButton& held) {
    held.OnHoldTimer();
    // What the shown pop-up has pending first (the pointer resting over its first row), then the
    // pointer onto the star's row, then the picture.
    RunCurrentEventLoop(0);
    int x = 0, y = 0;
    ASSERT_TRUE(popUp->GetRowCentre(starRow, x, y));
    popUp->OnMouseMove(x, y, 0);
    grabbed = TestGrabWindowToPng(popUp->GetWindow(), png);
  };
  // Released outside the rows: nothing is picked.
  ASSERT_TRUE(PressAndRelease(shapes, {Point{SInt16(Centre(shapes).v), SInt16(Centre(shapes).h + 400)}}));
  ASSERT_TRUE(grabbed);
  EXPECT_FALSE(popUp->IsVisible());
  EXPECT_EQ(CurrentTool(), kToolShapeRect);

  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  auto pixel = [&](int x, int y) {
    const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    return *reinterpret_cast<const std::uint32_t*>(row + 4 * x) & 0xFFFFFF;
  };
  const int h = CDW_KoltToolsExtrasDialog::kRowHeight;
  EXPECT_EQ(cairo_image_surface_get_width(image), CDW_KoltToolsExtrasDialog::kWidth);
  EXPECT_EQ(cairo_image_surface_get_height(image), h * int(shapes.GetEntries().size()));
  // Right of the labels: the star's row is the highlight grey, the others are not.
  for (int row = 0; row < int(shapes.GetEntries().size()); ++row) {
    SCOPED_TRACE(row);
    const bool grey = pixel(190, row * h + 6) == 0x787878;
    EXPECT_EQ(grey, row == starRow);
  }
  // The black mark sits on the row of the tool the button shows (the rectangle).
  EXPECT_EQ(pixel(3, h / 2), 0x000000u);
  EXPECT_NE(pixel(3, starRow * h + h / 2), 0x000000u);
  cairo_surface_destroy(image);
}

TEST_F(ToolPalette, ReleaseAboveOrBesideTheRowsAndALateTimerPickNothing) {
  CDW_KoltToolsButton& shapes = palette->GetShapesButton();
  CDW_KoltToolsExtrasDialog* popUp = shapes.GetExtras();
  ASSERT_NE(popUp, nullptr);
  gHoldTimer = [](CDW_KoltToolsButton& held) { held.OnHoldTimer(); };
  const int last = int(shapes.GetEntries().size()) - 1;
  struct Case {
    const char* name;
    Point release;
  };
  Point above = RowPoint(shapes, 0);
  // Three pixels above the first row: a row number rounded towards zero would be the first row.
  above.v = SInt16(above.v - CDW_KoltToolsExtrasDialog::kRowHeight / 2 - 3);
  for (const Case& c : {Case{"just above the first row", above}, Case{"below the last row", RowPoint(shapes, last + 1)},
                        Case{"right of the rows", RowPoint(shapes, 1, CDW_KoltToolsExtrasDialog::kWidth + 5)}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PressAndRelease(shapes, {RowPoint(shapes, 2), c.release}));
    EXPECT_FALSE(popUp->IsVisible());
    EXPECT_EQ(CurrentTool(), kToolShapeRect);
    EXPECT_EQ(shapes.GetToolId(), kToolShapeRect);
  }
  // A timer that fires once the button is let go opens nothing.
  CDW_KoltToolsButton* kept = nullptr;
  gHoldTimer = [&](CDW_KoltToolsButton& held) { kept = &held; };
  ASSERT_TRUE(PressAndRelease(shapes));
  ASSERT_EQ(kept, &shapes);
  kept->OnHoldTimer();
  EXPECT_FALSE(popUp->IsVisible());
  // A single-tool button has no pop-up to open.
  ASSERT_TRUE(PressAndRelease(palette->GetNodeButton()));
  EXPECT_EQ(CurrentTool(), kToolArrowNode);
}

TEST_F(ToolPalette, HighlightFollowsTheToolHoweverItIsSelected) {
  struct Case {
    int toolId;
    CDW_KoltToolsButton& (CDW_KoltToolsUI::*get)();
    int shown;  // the tool the button shows afterwards
  };
  for (const Case& c : {Case{kToolCrop, &CDW_KoltToolsUI::GetKnifeButton, kToolCrop},
                        Case{kToolShapeStar, &CDW_KoltToolsUI::GetShapesButton, kToolShapeStar},
                        Case{kToolTextPath, &CDW_KoltToolsUI::GetTextButton, kToolTextPath},
                        Case{kToolZoomOut, &CDW_KoltToolsUI::GetZoomOutButton, kToolZoomOut},
                        Case{kToolHand, &CDW_KoltToolsUI::GetHandButton, kToolHand},
                        Case{12, &CDW_KoltToolsUI::GetArrowButton, kToolArrow},
                        Case{99, &CDW_KoltToolsUI::GetArrowButton, kToolArrow}}) {
    SCOPED_TRACE(c.toolId);
    window->SelectTool(c.toolId);
    CDW_KoltToolsButton& button = (palette->*c.get)();
    ExpectOnlyHighlighted(&button);
    EXPECT_EQ(button.GetToolId(), c.shown);
  }
  // Zoom out has no visible button: no bound button is highlighted.
  window->SelectTool(kToolZoomOut);
  for (const ButtonCase& c : kButtons) EXPECT_FALSE((palette->*c.get)().IsSelected()) << c.name;

  // The canvas's tool keys go through the window too.
  struct KeyCase {
    char16_t key;
    CDW_KoltToolsButton& (CDW_KoltToolsUI::*get)();
  };
  for (const KeyCase& k : {KeyCase{u'a', &CDW_KoltToolsUI::GetNodeButton}, KeyCase{u'z', &CDW_KoltToolsUI::GetZoomButton},
                           KeyCase{u'v', &CDW_KoltToolsUI::GetArrowButton}}) {
    SCOPED_TRACE(char(k.key));
    ASSERT_TRUE(TestSendKey(window->GetWindow(), k.key));
    ExpectOnlyHighlighted(&(palette->*k.get)());
  }
}

TEST_F(ToolPalette, EnableAllGreysEveryButtonAndRestoresOnlyOfferedTools) {
  palette->EnableAll(false);
  for (const ButtonCase& c : kButtons) EXPECT_FALSE((palette->*c.get)().IsEnabled()) << c.name;
  // A disabled button takes no press.
  window->SelectTool(kToolHand);
  PressAndRelease(palette->GetArrowButton());
  EXPECT_EQ(CurrentTool(), kToolHand);
  palette->EnableAll(true);
  for (const ButtonCase& c : kButtons) {
    CDW_KoltToolsButton& button = (palette->*c.get)();
    EXPECT_EQ(button.IsEnabled(), CDW_KoltToolsUI::OffersTool(button)) << c.name;
  }
  EXPECT_TRUE(palette->GetArrowButton().IsEnabled());
  // The window's preview mode goes through the same switch.
  window->EnablePreviewPanels(false);
  EXPECT_FALSE(palette->GetShapesButton().IsEnabled());
  window->EnablePreviewPanels(true);
  EXPECT_TRUE(palette->GetShapesButton().IsEnabled());
}

TEST_F(ToolPalette, OnlyTheTextButtonsCommandIsClaimed) {
  EXPECT_TRUE(palette->OnCommand(FourCC("bTxt"), nullptr));
  for (const ButtonCase& c : kButtons) {
    if (std::string(c.code) == "bTxt") continue;
    EXPECT_FALSE(palette->OnCommand(Code(c.code), nullptr)) << c.name;
  }
  EXPECT_FALSE(palette->OnMouseMove(10, 10, 0));
}

}  // namespace toolpalettetest
