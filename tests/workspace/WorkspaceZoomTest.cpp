/*
 * Checks zooming in a main window that is never shown, where the document and the canvas each keep
 * a zoom of their own. The fixture gives the canvas a fixed mat size, so that scroll extents can
 * be compared between zooms. The tests set a zoom directly or send a four-character command, then
 * read back the extent or both zooms. Outside its range the document refuses a zoom, while the
 * canvas limits a positive finite one and ignores the rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "base/LanguageBundles.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/InterfaceBundle.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "windowing/Menus.h"
#include "workspace/window/CDW_KoltControlMatScrollView.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

class WorkspaceZoom : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    window = std::make_unique<CDW_KoltWorkspaceDialog>();
    window->GetCanvas()->SetMatSize(12, 12, 0);
  }
  // Runs against the order of SetUp: the window goes while the interface bundle is still open, and
  // the undo environment, set up first, goes last.
  void TearDown() override {
    window.reset();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
};

struct ZoomCommandCase {
  const char* name;
  const char* code;
  double from;
  double expected;
};

// Packs four characters with the first in the highest byte: "mZmi" gives 0x6D5A6D69. The code must
// have at least four characters. The cast to uint8 keeps a negative char from spreading its sign
// over the higher bytes.
std::uint32_t ZoomCode(const char* code) {
  return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
         (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

struct ScrollExtentCase {
  const char* name;
  double zoom;
  bool grows;  // the extent is larger than at zoom 1
  bool kept;   // the zoom is refused: the extent stays as at zoom 1
};

}  // namespace

TEST_F(WorkspaceZoom, TheScrollViewAnswersTheCanvasExtentAtEveryZoom) {
  CDW_KoltControlMatUI* canvas = window->GetCanvas();
  canvas->SetZoomFactor(1.0);
  int baseW = 0, baseH = 0;
  window->GetMatScrollView().GetScrollOffset(baseW, baseH);
  ASSERT_GT(baseW, 0);
  ASSERT_GT(baseH, 0);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const ScrollExtentCase cases[] = {
      {"half", 0.5, false, false},
      {"double", 2.0, true, false},
      {"smallest", CDW_KoltControlMatUI::kMinZoom, false, false},
      {"below the smallest", 0.001, false, false},
      {"largest", CDW_KoltControlMatUI::kMaxZoom, true, false},
      {"beyond the largest", 1e6, true, false},
      {"zero", 0.0, false, true},
      {"negative", -2.0, false, true},
      {"not a number", nan, false, true},
      {"infinite", inf, false, true},
  };
  for (const ScrollExtentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to 1 first, so that a refused zoom is measured against the base extent and not against
    // the previous case.
    canvas->SetZoomFactor(1.0);
    canvas->SetZoomFactor(c.zoom);
    int w = -1, h = -1;
    window->GetMatScrollView().GetScrollOffset(w, h);
    // These start unlike w and h, so if neither call wrote its results, -1 against -2 would fail
    // the comparison.
    int cw = -2, ch = -2;
    canvas->GetScrollOffset(cw, ch);
    EXPECT_EQ(w, cw);
    EXPECT_EQ(h, ch);
    if (c.kept) {
      EXPECT_EQ(w, baseW);
      EXPECT_EQ(h, baseH);
    } else if (c.grows) {
      EXPECT_GT(w, baseW);
      EXPECT_GT(h, baseH);
    } else {
      EXPECT_LE(w, baseW);
      EXPECT_LE(h, baseH);
    }
  }
  // Beyond the range the canvas keeps to, the extent is the limit's.
  int maxW = 0, maxH = 0, farW = 0, farH = 0;
  canvas->SetZoomFactor(CDW_KoltControlMatUI::kMaxZoom);
  window->GetMatScrollView().GetScrollOffset(maxW, maxH);
  canvas->SetZoomFactor(1e6);
  window->GetMatScrollView().GetScrollOffset(farW, farH);
  EXPECT_EQ(farW, maxW);
  EXPECT_EQ(farH, maxH);
}

TEST_F(WorkspaceZoom, AScrollViewWithoutAWindowAnswersNoExtent) {
  CDW_KoltControlMatScrollView orphan(nullptr);
  int w = -1, h = -1;
  orphan.GetScrollOffset(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // Not bound to a view: the base operations answer without one.
  EXPECT_EQ(orphan.GetControl(), nullptr);
}

TEST_F(WorkspaceZoom, ZoomCommandsStepWithinTheDocumentsRange) {
  TDW_KoltDocument* document = window->GetDocument();
  ASSERT_NE(document, nullptr);
  // The steps are 0.1 and the two ends behave differently: 0.15 - 0.1 = 0.05 is raised to 0.1, but
  // 99.95 + 0.1 = 100.05 is dropped and the zoom stays at 99.95.
  const ZoomCommandCase cases[] = {
      {"in from 1", "mZmi", 1.0, 1.1},
      {"out from 1", "mZmo", 1.0, 0.9},
      {"out from 0.15 stops at 0.1", "mZmo", 0.15, 0.1},
      {"out at 0.1 stays", "mZmo", 0.1, 0.1},
      {"in at 99.95 is refused", "mZmi", 99.95, 99.95},
      {"actual size", "mZma", 3.0, 1.0},
  };
  for (const ZoomCommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(document->SetZoom(c.from));
    window->GetCanvas()->SetZoomFactor(c.from);
    ASSERT_TRUE(window->OnCommand(ZoomCode(c.code), nullptr));
    EXPECT_NEAR(document->zoom, c.expected, 1e-9);
    EXPECT_NEAR(window->GetCanvas()->GetZoom(), c.expected, 1e-9);
  }
}

TEST_F(WorkspaceZoom, ARefusedZoomKeepsTheDocumentsZoomOnTheCanvas) {
  TDW_KoltDocument* document = window->GetDocument();
  ASSERT_TRUE(document->SetZoom(2.0));
  // The canvas starts away from the document's 2.0, so a refusal has to bring it back; a canvas
  // merely left alone would stay at 0.5 and fail.
  window->GetCanvas()->SetZoomFactor(0.5);
  for (double refused : {0.01, 100.0, 1e9, -1.0}) {
    window->ApplyZoom(refused, 0, 0);
    EXPECT_DOUBLE_EQ(document->zoom, 2.0) << refused;
    EXPECT_DOUBLE_EQ(window->GetCanvas()->GetZoom(), 2.0) << refused;
  }
}

TEST_F(WorkspaceZoom, ZoomToSelectionOfALineWithoutWidthFitsTheMat) {
  TDW_KoltDocument* document = window->GetDocument();
  auto* page = new TDW_KoltPage(document);
  document->AddPage(page);
  // Left and right are both 96, so the selection has no width to derive a scale from; the zoom
  // expected is the one ZoomToFit gives.
  CDW_KoltObject* line = kolt::test::MakeRectShape(96, 0, 96, 192);
  ASSERT_TRUE(page->AddObject(line, 0, nullptr));
  page->GetSelection().Add(line, false, false);

  ASSERT_TRUE(document->SetZoom(3.0));
  window->GetCanvas()->SetZoomFactor(3.0);
  window->ZoomToFit();
  const double fit = document->zoom;

  // Moved away from the fitted zoom again, so that the command cannot pass by leaving the earlier
  // result in place.
  ASSERT_TRUE(document->SetZoom(3.0));
  window->GetCanvas()->SetZoomFactor(3.0);
  ASSERT_TRUE(window->OnCommand(ZoomCode("mZms"), nullptr));
  EXPECT_DOUBLE_EQ(document->zoom, fit);
}

TEST_F(WorkspaceZoom, ZoomCommandsAreOfferedInTheMenus) {
  for (const char* code : {"mZmi", "mZmo", "mZmf", "mZma", "mZms"})
    EXPECT_FALSE(CDW_KoltWorkspaceUI::IsAbsentCommand(ZoomCode(code))) << code;
}
