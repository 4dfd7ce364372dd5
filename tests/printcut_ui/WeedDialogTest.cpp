// The weeding window driven as a user would: the box around the selection, the margin in the
// document's unit, lines placed, moved and dropped with the mouse in the preview, the tool
// buttons, Remove All and the two answers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "framework/InterfaceBundle.h"
#include "printcut/CDW_KoltObjectWeedBox.h"
#include "printcut/ui/CDW_KoltWeedDialog.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "windowing/QtTestHooks.h"

namespace {

CDW_KoltObjectShape* WeedDialogSquare(double l, double t, double r, double b) {
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {l * 96, t * 96, r * 96, b * 96};
  shape->GetPathList()->AddRect(rect);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

// A pixel of the window surface as 0x00RRGGBB.
std::uint32_t WeedDialogPixel(const CDW_DrawContext& surface, int x, int y) {
  bool flipped = false;
  const unsigned char* pixels = surface.GetPixels(flipped);
  if (pixels == nullptr || x < 0 || y < 0 || x >= surface.GetWidth() || y >= surface.GetHeight()) return 0;
  std::uint32_t value = 0;
  std::memcpy(&value, pixels + static_cast<std::ptrdiff_t>(y) * surface.GetStride() + x * 4, sizeof value);
  return value;
}

class WeedDialog : public kolt::test::InterfaceBundleFixture {
 protected:
  void SetUp() override {
    InterfaceBundleFixture::SetUp();
    owned.emplace_back(WeedDialogSquare(1, 1, 2, 2));
    owned.emplace_back(WeedDialogSquare(3, 1, 4, 2));
    for (auto& o : owned) objects.push_back(o.get());
  }

  // Runs the window with the drive step inside its modal loop; the step may end it, else Cancel.
  std::int32_t Run(CDW_KoltWeedDialog& dialog, const std::function<void(WindowRef)>& drive) {
    TestQueueModalAnswer([&](WindowRef w) {
      drive(w);
      if (dialog.IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog.DoModal(GetMainNibRef(), CDW_KoltWeedDialog::kNibName, nullptr, CDW_KoltWeedDialog::kDialogId);
  }

  // The window point over the document point (inches) in the preview.
  static Point WindowPointOf(CDW_KoltWeedDialog& dialog, double x, double y) {
    int px = 0, py = 0, cx = 0, cy = 0;
    dialog.Preview().GetPreview().DocumentToPixel(x, y, px, py);
    dialog.Preview().GetPosition(cx, cy);
    return Point{static_cast<short>(cy + py), static_cast<short>(cx + px)};
  }
  static bool DragIn(WindowRef w, CDW_KoltWeedDialog& dialog, std::vector<std::pair<double, double>> points) {
    std::vector<Point> path;
    for (const auto& p : points) path.push_back(WindowPointOf(dialog, p.first, p.second));
    return TestSendMouseDrag(w, path);
  }

  std::vector<std::unique_ptr<CDW_KoltObject>> owned;
  std::vector<CDW_KoltObject*> objects;
};

TEST_F(WeedDialog, OpensWithTheBoxAroundTheSelectionAndTheMarginInTheDocumentsUnit) {
  const struct {
    std::int32_t unit;
    double factor;
    const char* shown;
  } cases[] = {{0, 1.0, "0.200"}, {1, 25.4, "5.080"}, {2, 2.54, "0.508"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    CDW_KoltWeedDialog dialog(nullptr, &objects, c.unit);
    std::string shown;
    Run(dialog, [&](WindowRef) { shown = dialog.MarginBox().GetWholeText(); });
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    EXPECT_DOUBLE_EQ(dialog.GetUnitFactor(), c.factor);
    ASSERT_NE(dialog.TakeWeedBox(), nullptr);
    double l = 0, t = 0, r = 0, b = 0;
    dialog.TakeWeedBox()->GetBox(l, t, r, b);
    EXPECT_NEAR(l, 0.8, 1e-9);
    EXPECT_NEAR(t, 0.8, 1e-9);
    EXPECT_NEAR(r, 4.2, 1e-9);
    EXPECT_NEAR(b, 2.2, 1e-9);
    EXPECT_STREQ(dialog.TakeWeedBox()->GetName().GetText(), "<Weeding>");
    // The hint page of the resources, in English without a page for the language.
    const std::string hint = dialog.HintView().GetShownFile().GetPosixText();
    EXPECT_NE(hint.find("Hints/Weeding/weeding_EN.html"), std::string::npos) << hint;
  }
}

TEST_F(WeedDialog, ClicksPlaceLinesOfTheChosenToolAndDragsMoveOrDropThem) {
  CDW_KoltWeedDialog dialog(nullptr, &objects, 0);
  const std::int32_t answer = Run(dialog, [&](WindowRef w) {
    CDW_KoltObjectWeedBox* box = dialog.TakeWeedBox();
    // The first tool is pressed: a normal horizontal line.
    EXPECT_TRUE(dialog.ToolButton(0).IsPressed());
    ASSERT_TRUE(DragIn(w, dialog, {{2.5, 1.5}}));
    ASSERT_EQ(box->GetHorizontalLines().size(), 1u);
    EXPECT_NEAR(box->GetHorizontalLines()[0]->y, 1.5, 0.03);
    EXPECT_EQ(box->GetHorizontalLines()[0]->flags, TDW_WeedLine::kNormal | TDW_WeedLine::kHorizontal);
    // Through both squares: box edge to the first, the gap, the second to the other edge.
    EXPECT_EQ(box->GetHorizontalLines()[0]->cutPoints.size(), 6u);

    // Every tool button selects its tool and releases the others.
    const struct {
      char code[5];
      int tool;
      std::int32_t kind;
      bool horizontal;
    } tools[] = {{"bWih", 1, TDW_WeedLine::kInvert, true}, {"bWdh", 2, TDW_WeedLine::kDetail, true},
                 {"bWsh", 3, TDW_WeedLine::kShort, true},  {"bWnv", 4, TDW_WeedLine::kNormal, false},
                 {"bWsv", 7, TDW_WeedLine::kShort, false}, {"bWdv", 6, TDW_WeedLine::kDetail, false},
                 {"bWiv", 5, TDW_WeedLine::kInvert, false}};
    for (const auto& t : tools) {
      ASSERT_TRUE(TestHitControlByID(w, FourCC(t.code))) << t.code;
      EXPECT_EQ(dialog.GetTool(), t.tool);
      EXPECT_EQ(dialog.GetToolKind(), t.kind);
      EXPECT_EQ(dialog.IsToolHorizontal(), t.horizontal);
      for (int i = 0; i < CDW_KoltWeedDialog::kToolCount; ++i)
        EXPECT_EQ(dialog.ToolButton(i).IsPressed(), i == t.tool) << t.code << " " << i;
    }
    // Vertical invert through the first square.
    ASSERT_TRUE(DragIn(w, dialog, {{1.5, 1.2}}));
    ASSERT_EQ(box->GetVerticalLines().size(), 1u);
    EXPECT_EQ(box->GetVerticalLines()[0]->flags, TDW_WeedLine::kInvert | TDW_WeedLine::kVertical);
    ASSERT_EQ(box->GetVerticalLines()[0]->cutPoints.size(), 2u);
    EXPECT_NEAR(box->GetVerticalLines()[0]->cutPoints[0], 96, 1e-6);
    EXPECT_NEAR(box->GetVerticalLines()[0]->cutPoints[1], 192, 1e-6);

    // Pressing on the vertical line and releasing further right moves it.
    ASSERT_TRUE(DragIn(w, dialog, {{1.5, 1.2}, {2.0, 1.3}, {3.5, 1.3}}));
    ASSERT_EQ(box->GetVerticalLines().size(), 1u);
    EXPECT_NEAR(box->GetVerticalLines()[0]->x, 3.5, 0.03);
    // Released outside the box, it is gone.
    ASSERT_TRUE(DragIn(w, dialog, {{3.5, 1.3}, {5.5, 1.3}}));
    EXPECT_TRUE(box->GetVerticalLines().empty());
    // A click outside the box adds nothing.
    ASSERT_TRUE(DragIn(w, dialog, {{4.5, 1.3}}));
    EXPECT_TRUE(box->GetVerticalLines().empty());
    ASSERT_EQ(box->GetHorizontalLines().size(), 1u);

    ASSERT_TRUE(TestHitControlByID(w, FourCC("bRst")));
    EXPECT_TRUE(box->GetHorizontalLines().empty());
    ASSERT_TRUE(DragIn(w, dialog, {{2.5, 1.9}}));  // a vertical invert line in the gap meets nothing
    ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  ASSERT_NE(dialog.TakeWeedBox(), nullptr);
  ASSERT_EQ(dialog.TakeWeedBox()->GetVerticalLines().size(), 1u);
  EXPECT_TRUE(dialog.TakeWeedBox()->GetVerticalLines()[0]->cutPoints.empty());
  // The box can be taken over by the caller.
  std::unique_ptr<CDW_KoltObjectWeedBox> taken(dialog.TakeWeedBox(true));
  EXPECT_NE(taken, nullptr);
  EXPECT_EQ(dialog.TakeWeedBox(), nullptr);
}

TEST_F(WeedDialog, MarginEditsMoveTheBoxAndUnreadableTextIsIgnored) {
  CDW_KoltWeedDialog dialog(nullptr, &objects, 1);  // millimetres
  const std::int32_t answer = Run(dialog, [&](WindowRef w) {
    CDW_KoltObjectWeedBox* box = dialog.TakeWeedBox();
    ASSERT_TRUE(DragIn(w, dialog, {{2.5, 1.5}}));
    const struct {
      const char* typed;
      double margin;  // inches afterwards
    } edits[] = {{"25.4", 1.0}, {"abc", 1.0}, {"", 1.0}, {"0.5 in", 0.5}, {"2 cm", 2 / 2.54}};
    for (const auto& e : edits) {
      dialog.MarginBox().SetTitle(e.typed);
      EXPECT_TRUE(dialog.OnFocusChange(nullptr, dialog.MarginBox().GetControl())) << e.typed;
      EXPECT_NEAR(dialog.GetMargin(), e.margin, 1e-9) << e.typed;
      double l = 0, t = 0, r = 0, b = 0;
      box->GetBox(l, t, r, b);
      EXPECT_NEAR(l, 1 - e.margin, 1e-9) << e.typed;
      EXPECT_NEAR(r, 4 + e.margin, 1e-9) << e.typed;
      // The line keeps its place and its ends follow the box.
      ASSERT_EQ(box->GetHorizontalLines().size(), 1u);
      EXPECT_NEAR(box->GetHorizontalLines()[0]->cutPoints.front(), (1 - e.margin) * 96, 1e-6) << e.typed;
    }
    // Another box losing the focus is none of the margin's business.
    EXPECT_FALSE(dialog.OnFocusChange(nullptr, nullptr));
    ASSERT_TRUE(TestHitControlByID(w, FourCC("not!")));
  });
  EXPECT_EQ(answer, kDialogResultCancel);
}

TEST_F(WeedDialog, AnEmptySelectionGivesAPointBoxThatBuildsNothing) {
  std::vector<CDW_KoltObject*> none;
  CDW_KoltWeedDialog dialog(nullptr, &none, 0);
  const std::int32_t answer = Run(dialog, [&](WindowRef w) {
    ASSERT_TRUE(DragIn(w, dialog, {{0.5, 0.5}}));
    ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  ASSERT_NE(dialog.TakeWeedBox(), nullptr);
  EXPECT_EQ(dialog.TakeWeedBox()->BuildWeedShape(), nullptr);
}

TEST_F(WeedDialog, ThePreviewDrawsTheGridTheDesignAndRedLines) {
  CDW_KoltWeedDialog dialog(nullptr, &objects, 0);
  Run(dialog, [&](WindowRef w) {
    ASSERT_TRUE(DragIn(w, dialog, {{2.5, 1.5}}));
    const CDW_DrawContext& surface = dialog.Preview().GetSurface();
    ASSERT_TRUE(surface.IsValid());
    // Along the placed line, between the squares, the surface shows the line's red.
    int px = 0, py = 0;
    dialog.Preview().GetPreview().DocumentToPixel(2.5, dialog.TakeWeedBox()->GetHorizontalLines()[0]->y, px, py);
    bool red = false;
    // The line may fall between two pixel rows: either shows clearly more red than green or blue.
    for (int dy = -2; dy <= 2 && !red; ++dy) {
      const std::uint32_t c = WeedDialogPixel(surface, px, py + dy);
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      red = r > g + 60 && r > b + 60;
    }
    EXPECT_TRUE(red);
  });
}

}  // namespace
