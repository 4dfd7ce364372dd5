// The stencil bridge dialog on a real document, run modally offscreen with a canned user: the box
// around the selection, lines placed, moved and removed with the mouse in the preview and their
// stretches by type, the mode buttons, Remove All; OK lays the stretches as bridges in one undo
// step that undoes to the very page (GEOS: the stencil sheet stays one piece), Cancel and an OK
// without lines leave page and history alone.
#include <geos_c.h>

#include <string>
#include <vector>

#include "designtools/CDW_KoltObjectStencilBox.h"
#include "designtools/ui/CDW_KoltStencilBridgeDialog.h"
#include "document/CDW_KoltObjectRoot.h"
#include "framework/TDW_AppSettings.h"
#include "tests/designtools_ui/PathToolsTestSupport.h"
#include "tests/shapes/ClipperTestGeometry.h"

namespace {

using pathtoolstest::Box;
using pathtoolstest::kUnitsPerInch;

// A square frame: an outer square with a square hole, inches.
CDW_KoltObjectShape* Frame(double l, double t, double size, double wall, const char* name) {
  CDW_KoltObjectShape* frame = Box(l, t, l + size, t + size, name);
  const double hole[4] = {(l + wall) * kUnitsPerInch, (t + wall) * kUnitsPerInch, (l + size - wall) * kUnitsPerInch,
                          (t + size - wall) * kUnitsPerInch};
  frame->GetPathList()->AddRect(hole);
  frame->UpdateBoundsFromPaths();
  return frame;
}

std::vector<cliptest::Ring> RingsOf(const CDW_KoltObject& object) {
  std::vector<cliptest::Ring> rings;
  if (object.GetChildCount() > 0) {
    for (const CDW_KoltObject* child : object.GetChildren()) {
      std::vector<cliptest::Ring> more = RingsOf(*child);
      rings.insert(rings.end(), more.begin(), more.end());
    }
    return rings;
  }
  return cliptest::ClosedRingsOf(object);
}

// The pieces of a sheet (inches) once the page's objects are cut out of it.
int SheetPieces(const cliptest::Geos& geos, TDW_KoltPage& page, double l, double t, double r, double b) {
  const double u = kUnitsPerInch;
  GEOSContextHandle_t h = geos.Handle();
  GEOSGeometry* sheet = geos.EvenOdd({{{l * u, t * u}, {r * u, t * u}, {r * u, b * u}, {l * u, b * u}}});
  for (const CDW_KoltObject* object : page.GetRoot()->GetChildren()) {
    GEOSGeometry* region = geos.EvenOdd(RingsOf(*object));
    GEOSGeometry* rest = GEOSDifference_r(h, sheet, region);
    GEOSGeom_destroy_r(h, sheet);
    GEOSGeom_destroy_r(h, region);
    sheet = rest;
  }
  const int pieces = GEOSisEmpty_r(h, sheet) ? 0 : GEOSGetNumGeometries_r(h, sheet);
  GEOSGeom_destroy_r(h, sheet);
  return pieces;
}

class BridgeDialog : public pathtoolstest::Bench {
 protected:
  void SetUp() override {
    Bench::SetUp();
    neg_ = GetAppSettings().stencilNeg;
    GetAppSettings().stencilNeg = true;
  }
  void TearDown() override {
    GetAppSettings().stencilNeg = neg_;
    Bench::TearDown();
  }
  // The window point over the document point (inches) in the preview.
  static Point WindowPointOf(CDW_KoltStencilBridgeDialog& dialog, double x, double y) {
    int px = 0, py = 0, cx = 0, cy = 0;
    dialog.Preview().GetPreview().DocumentToPixel(x, y, px, py);
    dialog.Preview().GetPosition(cx, cy);
    return Point{static_cast<short>(cy + py), static_cast<short>(cx + px)};
  }
  static bool DragIn(WindowRef w, CDW_KoltStencilBridgeDialog& dialog, std::vector<std::pair<double, double>> points) {
    std::vector<Point> path;
    for (const auto& p : points) path.push_back(WindowPointOf(dialog, p.first, p.second));
    return TestSendMouseDrag(w, path);
  }
  std::vector<CDW_KoltObject*> Selected() { return host.page->GetSelection().objects; }

  bool neg_ = true;
  cliptest::Geos geos_;
};

TEST_F(BridgeDialog, TheBoxSurroundsTheSelectionAndLinesKeepTheStretchesOfTheirType) {
  Place({Frame(1, 1, 2, 0.5, "frame"), Box(4, 1, 5, 2, "square")});
  CDW_KoltStencilBridgeDialog dialog(&host, Selected());
  Run(dialog, [&](WindowRef w) {
    CDW_KoltObjectStencilBox* box = dialog.GetBox();
    ASSERT_NE(box, nullptr);
    double l = 0, t = 0, r = 0, b = 0;
    box->GetBox(l, t, r, b);
    EXPECT_NEAR(l, 0.8, 1e-9);
    EXPECT_NEAR(t, 0.8, 1e-9);
    EXPECT_NEAR(r, 5.2, 1e-9);
    EXPECT_NEAR(b, 3.2, 1e-9);
    EXPECT_STREQ(box->GetName().GetText(), "<Stencil>");
    // Opening mode: horizontal invert, its button alone pressed.
    EXPECT_EQ(dialog.GetMode(), 1);
    for (int i = 0; i < CDW_KoltStencilBridgeDialog::kModeCount; ++i) EXPECT_EQ(dialog.ModeButton(i).IsPressed(), i == 1);
    EXPECT_NE(dialog.HelpView().GetShownFile().GetPosixText().find("Hints/Weeding/weeding"), std::string::npos);

    struct Case {
      char button[5];
      std::int32_t mode;
      double x, y;
      std::vector<double> stretches;  // inches along the line
    };
    const Case cases[] = {
        // Inside the frame's walls and across the square.
        {"bWih", 1, 2, 2, {1, 1.5, 2.5, 3, 4, 5}},
        // Outside every object: box edge, between the objects, other box edge.
        {"bWnh", 0, 2, 1.2, {0.8, 1, 3, 4, 5, 5.2}},
        // The one stretch around the click: the frame's hole.
        {"bWsh", 3, 2, 2, {1.5, 2.5}},
        {"bWnv", 4, 4.5, 2, {0.8, 1, 2, 3.2}},
    };
    for (const Case& c : cases) {
      box->ClearLines();
      ASSERT_TRUE(TestHitControlByID(w, FourCC(c.button))) << c.button;
      EXPECT_EQ(dialog.GetMode(), c.mode);
      ASSERT_TRUE(DragIn(w, dialog, {{c.x, c.y}})) << c.button;
      std::vector<double> along;
      for (const auto& [a, b] : box->GetStretches()) {
        along.push_back(c.mode < 4 ? a.x : a.y);
        along.push_back(c.mode < 4 ? b.x : b.y);
      }
      ASSERT_EQ(along.size(), c.stretches.size()) << c.button;
      for (std::size_t i = 0; i < along.size(); ++i) EXPECT_NEAR(along[i], c.stretches[i], 1e-6) << c.button << " " << i;
    }
  });
}

TEST_F(BridgeDialog, ClicksPlaceMoveAndRemoveLinesAndResetClearsThem) {
  Place({Box(1, 1, 2, 2, "square")});
  CDW_KoltStencilBridgeDialog dialog(&host, Selected());
  Run(dialog, [&](WindowRef w) {
    CDW_KoltObjectStencilBox* box = dialog.GetBox();
    // Below the box: refused.
    ASSERT_TRUE(DragIn(w, dialog, {{1.5, 2.6}}));
    EXPECT_TRUE(box->GetHorizontalLines().empty());
    ASSERT_TRUE(DragIn(w, dialog, {{1.5, 1.5}}));
    ASSERT_EQ(box->GetHorizontalLines().size(), 1u);
    const double y = box->GetHorizontalLines()[0]->y;
    // Pressing on it and releasing lower moves it.
    ASSERT_TRUE(DragIn(w, dialog, {{1.5, y}, {1.5, 1.6}, {1.5, 1.8}}));
    ASSERT_EQ(box->GetHorizontalLines().size(), 1u);
    EXPECT_NEAR(box->GetHorizontalLines()[0]->y, 1.8, 0.03);
    // A click on it in a remove mode deletes it.
    ASSERT_TRUE(TestHitControlByID(w, FourCC("bWrm")));
    EXPECT_EQ(dialog.GetMode(), 9);
    ASSERT_TRUE(DragIn(w, dialog, {{1.5, box->GetHorizontalLines()[0]->y}}));
    EXPECT_TRUE(box->GetHorizontalLines().empty());
    // Remove All.
    ASSERT_TRUE(TestHitControlByID(w, FourCC("bWiv")));
    ASSERT_TRUE(DragIn(w, dialog, {{1.5, 1.5}}));
    ASSERT_TRUE(TestHitControlByID(w, FourCC("bWih")));
    ASSERT_TRUE(DragIn(w, dialog, {{1.2, 1.5}}));
    EXPECT_EQ(box->GetStretches().size(), 2u);
    ASSERT_TRUE(TestHitControlByID(w, FourCC("bRst")));
    EXPECT_TRUE(box->GetStretches().empty());
  });
}

TEST_F(BridgeDialog, OkLaysTheBridgesInOneStepThatUndoesExactly) {
  Place({Frame(1, 1, 2, 0.5, "frame"), Frame(4, 1, 2, 0.5, "other")});
  EXPECT_EQ(SheetPieces(geos_, *host.page, 0, 0, 7, 4), 3);
  const std::string before = Dump();
  CDW_KoltStencilBridgeDialog dialog(&host, Selected());
  const std::int32_t answer = Run(dialog, [&](WindowRef w) {
    Put(dialog.BandBox(), "0.2");
    dialog.OnFocusChange(nullptr, dialog.BandBox().GetControl());
    // One invert line through both frames' walls.
    ASSERT_TRUE(DragIn(w, dialog, {{3.5, 2}}));
    ASSERT_EQ(dialog.GetBox()->GetStretches().size(), 4u);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_EQ(answer, static_cast<std::int32_t>(FourCC("ok  ")));
  EXPECT_DOUBLE_EQ(dialog.GetBandWidth(), 0.2);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(TopLabel(), CDW_String(CDW_KoltStencilBridgeDialog::kStepLabel).GetText());
  EXPECT_EQ(SheetPieces(geos_, *host.page, 0, 0, 7, 4), 1);
  const std::string after = Dump();
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(Dump(), before);
  ASSERT_TRUE(host.document->GetUndoManager()->Redo());
  EXPECT_EQ(Dump(), after);
}

TEST_F(BridgeDialog, JoinModeUnitesTheObjectsAlongTheStretches) {
  GetAppSettings().stencilNeg = false;
  Place({Box(1, 1, 2, 2, "a"), Box(3, 1, 4, 2, "b")});
  CDW_KoltStencilBridgeDialog dialog(&host, Selected());
  Run(dialog, [&](WindowRef w) {
    Put(dialog.BandBox(), "0.2");
    dialog.OnFocusChange(nullptr, dialog.BandBox().GetControl());
    ASSERT_TRUE(TestHitControlByID(w, FourCC("bWnh")));
    ASSERT_TRUE(DragIn(w, dialog, {{2.5, 1.5}}));
    TestHitControlByID(w, FourCC("ok  "));
  });
  ASSERT_EQ(Steps(), 1);
  // The two squares and the stretches between and beside them: one outline.
  ASSERT_EQ(host.page->GetRoot()->GetChildCount(), 1);
  const CDW_KoltObject* united = host.page->GetRoot()->ChildAt(0);
  EXPECT_EQ(united->GetPathList()->PathCount(), 1);
  EXPECT_NEAR(united->GetBounds().left, 0.8 * kUnitsPerInch, 0.5);
  EXPECT_NEAR(united->GetBounds().right, 4.2 * kUnitsPerInch, 0.5);
}

TEST_F(BridgeDialog, CancelAndAnOkWithoutLinesChangeNothing) {
  Place({Frame(1, 1, 2, 0.5, "frame")});
  const std::string before = Dump();
  for (const OSType answer : {FourCC("not!"), FourCC("ok  ")}) {
    CDW_KoltStencilBridgeDialog dialog(&host, Selected());
    const std::int32_t code = Run(dialog, [&](WindowRef w) {
      if (answer == FourCC("not!")) {
        ASSERT_TRUE(DragIn(w, dialog, {{2, 2}}));
      }
      TestHitControlByID(w, answer);
    });
    EXPECT_EQ(code, static_cast<std::int32_t>(answer));
    EXPECT_EQ(Dump(), before) << answer;
    EXPECT_EQ(Steps(), 0) << answer;
  }
}

}  // namespace
