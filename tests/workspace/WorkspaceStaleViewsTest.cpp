// The views of the started main window (offscreen) after the user changes what they show: the
// Position and size section after drags, grip resizes, rotations, arrow-key nudges, menu commands
// and a trace's OK; the zoom boxes after every zoom road; the status bar after File > New and the
// width of its help text.
#include <cairo.h>
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QString>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolZoom.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/TDW_AppSettings.h"
#include "project/CDW_KoltVrunWriter.h"
#include "properties/CDW_KoltPropertiesSectionUI4PosSize.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/NavServices.h"
#include "windowing/QtObjects.h"
#include "windowing/ScrollViewTestHooks.h"
#include "workspace/window/CDW_KoltStatusBarUI.h"

namespace staleviews {

using PosSize = CDW_KoltPropertiesSectionUI4PosSize;

constexpr UInt32 kOptionKey = 0x0800;

std::string Text(const CDW_String& text) { return text.GetText() != nullptr ? text.GetText() : ""; }

std::uint32_t Code(const char* text) {
  std::uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code = code << 8 | static_cast<unsigned char>(text[i]);
  return code;
}

class StaleViews : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    kolt::test::OpenMainWindowResources();
    window = std::make_unique<CDW_KoltWorkspaceDialog>();
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
    ASSERT_NE(window->GetPropertiesUI(), nullptr);
    section = window->GetPropertiesUI()->GetPosSizeSection();
    ASSERT_NE(section, nullptr);
    status = window->GetStatusBar();
    ASSERT_NE(status, nullptr);
    page = window->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    canvas = window->GetCanvas();
  }
  void TearDown() override {
    window.reset();
    kolt::test::CloseMainWindowResources();
    UndoEnvironmentTest::TearDown();
  }

  // A rectangle given in inches on the page, not selected.
  CDW_KoltObject* AddRectangle(double left, double top, double right, double bottom) {
    CDW_KoltObject* shape = kolt::test::MakeRectShape(left * 96, top * 96, right * 96, bottom * 96);
    EXPECT_TRUE(page->AddObject(shape, 0, nullptr));
    canvas->Refresh(0);
    return shape;
  }
  // The window content point over a canvas view point.
  Point AtView(double vx, double vy) {
    Rect bounds{};
    GetControlBounds(canvas->GetViewRef(), &bounds);
    return Point{SInt16(std::lround(bounds.top + vy)), SInt16(std::lround(bounds.left + vx))};
  }
  // The window content point over a document point in inches.
  Point AtInches(double x, double y) {
    double vx = 0, vy = 0;
    canvas->DocumentToView(x, y, vx, vy);
    return AtView(vx, vy);
  }
  // Press at the first point, move through the others, release at the last.
  void Drag(const std::vector<Point>& points) { ASSERT_TRUE(TestSendMouseDrag(window->GetWindow(), points)); }
  // A press and release without a move (the tools track every press).
  void Click(Point at) { Drag({at}); }
  // A straight drag in a few steps.
  std::vector<Point> Steps(Point from, Point to, int count = 4) {
    std::vector<Point> points;
    for (int i = 0; i <= count; ++i)
      points.push_back(Point{SInt16(from.v + (to.v - from.v) * i / count), SInt16(from.h + (to.h - from.h) * i / count)});
    return points;
  }
  // The middle of a grip's box: columns and rows -1 left/top, 0 middle, 1 right/bottom.
  Point Grip(int column, int row) {
    TDW_Rect frame;
    EXPECT_TRUE(canvas->GetSelectionViewRect(frame));
    int size = 0, offset = 0;
    canvas->GetGripMetrics(size, offset);
    const double x = column < 0 ? frame.left - size - offset + size / 2.0
                     : column > 0 ? frame.right + offset + size / 2.0
                                  : (frame.left + frame.right) / 2.0;
    const double y = row < 0 ? frame.top - size - offset + size / 2.0
                     : row > 0 ? frame.bottom + offset + size / 2.0
                               : (frame.top + frame.bottom) / 2.0;
    return AtView(x, y);
  }
  double Bounds(int index) {
    double bounds[4] = {0, 0, 0, 0};
    page->GetSelection().GetBoundsInUnits(bounds, 0);
    return bounds[index];
  }
  // The number a box of the section shows, as the user reads it.
  static double Shown(CDW_ControlEditBoxMeasure& box) {
    const std::string text = kolt::test::ViewText(box.GetControl());
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    EXPECT_NE(end, text.c_str()) << "the box shows no number: \"" << text << "\"";
    return value;
  }
  // The four boxes show the selection's bounds (reference point top-left, inches, three decimals).
  void ExpectSectionShowsSelection(const char* after) {
    SCOPED_TRACE(after);
    ASSERT_GT(page->GetSelection().Count(), 0);
    ASSERT_EQ(window->GetDocument()->units, 0);
    const double left = Bounds(0), top = Bounds(1), right = Bounds(2), bottom = Bounds(3);
    constexpr double kHalfDecimal = 0.0005 + 1e-9;
    EXPECT_NEAR(Shown(section->XBox()), left, kHalfDecimal);
    EXPECT_NEAR(Shown(section->YBox()), top, kHalfDecimal);
    EXPECT_NEAR(Shown(section->WidthBox()), right - left, kHalfDecimal);
    EXPECT_NEAR(Shown(section->HeightBox()), bottom - top, kHalfDecimal);
  }
  std::string StatusZoom() { return kolt::test::ViewText(status->GetZoomBox().GetEditBox().GetControl()); }
  std::string FooterZoom() {
    auto* zoom = dynamic_cast<CDW_KoltFooterSectionUI_ToolZoom*>(
        window->GetFooter()->GetSection(CDW_KoltFooterUI::kSlotZoom));
    return zoom != nullptr ? kolt::test::ViewText(zoom->ZoomBox().GetControl()) : "no zoom section";
  }
  // Both zoom boxes show the document's zoom.
  void ExpectZoomBoxesShowTheZoom(const char* after) {
    SCOPED_TRACE(after);
    const int percent = int(window->GetDocument()->zoom * 100.0 + 1e-7);
    EXPECT_EQ(StatusZoom(), std::to_string(percent) + "%");
    EXPECT_EQ(FooterZoom(), std::to_string(percent) + " %");
  }
  // A black square in the middle of a white 40 x 40 picture, as a PNG file in the test's folder.
  std::string WriteSquarePng() {
    const std::string path = temp_.path() + "/square.png";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 10, 10, 20, 20);
    cairo_fill(cr);
    cairo_destroy(cr);
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    return path;
  }

  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
  PosSize* section = nullptr;
  CDW_KoltStatusBarUI* status = nullptr;
  TDW_KoltPage* page = nullptr;
  CDW_KoltControlMatUI* canvas = nullptr;
};

// ---- the Position and size section ----

TEST_F(StaleViews, ThePositionSectionFollowsEveryChangeMadeOnTheCanvas) {
  AddRectangle(1, 1, 3, 2);
  // A click on the rectangle selects it.
  Click(AtInches(2, 1.5));
  ASSERT_EQ(page->GetSelection().Count(), 1);
  ExpectSectionShowsSelection("the click");

  // Drag the rectangle by the middle, about an inch right and half an inch down.
  Drag(Steps(AtInches(2, 1.5), AtInches(3, 2)));
  EXPECT_GT(Bounds(0), 1.5);
  EXPECT_GT(Bounds(1), 1.2);
  ExpectSectionShowsSelection("the move drag");

  // The bottom-right grip scales.
  const double width = Bounds(2) - Bounds(0);
  const Point corner = Grip(1, 1);
  Drag(Steps(corner, Point{SInt16(corner.v + 40), SInt16(corner.h + 60)}));
  EXPECT_GT(Bounds(2) - Bounds(0), width + 0.1);
  ExpectSectionShowsSelection("the grip resize");

  // The top-right grip turns the selection, which changes its bounds.
  const double before[4] = {Bounds(0), Bounds(1), Bounds(2), Bounds(3)};
  const Point turn = Grip(1, -1);
  Drag({turn, Point{SInt16(turn.v + 20), SInt16(turn.h + 10)}, Point{SInt16(turn.v + 60), SInt16(turn.h + 10)},
        Point{SInt16(turn.v + 90), SInt16(turn.h)}});
  EXPECT_GT(std::fabs(Bounds(3) - Bounds(1) - (before[3] - before[1])), 0.05) << "the drag turned nothing";
  ExpectSectionShowsSelection("the rotation");

  // The arrow keys nudge by the arrow key increment.
  const double left = Bounds(0), top = Bounds(1);
  const double step = GetAppSettings().arrowKeyIncrement;
  ASSERT_GT(step, 0);
  ASSERT_TRUE(TestSendKey(window->GetWindow(), 29, 124));  // right
  EXPECT_NEAR(Bounds(0), left + step, 1e-6);
  ExpectSectionShowsSelection("a nudge to the right");
  ASSERT_TRUE(TestSendKey(window->GetWindow(), 31, 125));  // down
  EXPECT_NEAR(Bounds(1), top + step, 1e-6);
  ExpectSectionShowsSelection("a nudge down");

  // Undo takes the last nudge back and the section follows too.
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("undV")));
  EXPECT_NEAR(Bounds(1), top, 1e-6);
  ExpectSectionShowsSelection("undo");
}

TEST_F(StaleViews, AMovedSelectionTakesTheTypedValueFromItsNewPlace) {
  AddRectangle(1, 1, 3, 2);
  Click(AtInches(2, 1.5));
  Drag(Steps(AtInches(2, 1.5), AtInches(3, 2.5)));
  const double top = Bounds(1);
  ASSERT_GT(top, 1.5);
  // A width typed now keeps the top-left corner where the drag left it.
  kolt::test::FocusAndSelectAll(window->GetWindow(), section->WidthBox().GetControl());
  TestSendKey(window->GetWindow(), u'\b', 51);
  kolt::test::TypeText(window->GetWindow(), u"4");
  kolt::test::PressTab(window->GetWindow());
  EXPECT_NEAR(Bounds(2) - Bounds(0), 4, 1e-6);
  EXPECT_NEAR(Bounds(1), top, 1e-6);
  ExpectSectionShowsSelection("the typed width");
}

TEST_F(StaleViews, MenuCommandsShowTheirResultInThePositionSection) {
  AddRectangle(1, 1, 3, 2);
  AddRectangle(4, 3, 5, 4);
  // A frame dragged over both selects them.
  Drag(Steps(AtInches(0.5, 0.5), AtInches(5.5, 4.5)));
  ASSERT_EQ(page->GetSelection().Count(), 2);
  ExpectSectionShowsSelection("the frame");
  // Object > Align > to the selection, then Left edges: the small one goes to the left edge 1.
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mOlS")));
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mOlL")));
  EXPECT_NEAR(Bounds(2), 3, 1e-6);
  ExpectSectionShowsSelection("Align Left");

  // Copy, a click on empty mat, Paste: the pasted copies are the selection and the boxes take
  // them, usable again.
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("copy")));
  Click(AtInches(6.5, 5.5));
  ASSERT_EQ(page->GetSelection().Count(), 0);
  EXPECT_FALSE(IsControlEnabled(section->XBox().GetControl()));
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("past")));
  ASSERT_EQ(page->GetSelection().Count(), 2);
  ExpectSectionShowsSelection("Paste");
  EXPECT_TRUE(IsControlEnabled(section->XBox().GetControl()));
}

TEST_F(StaleViews, ATracesOkShowsTheTracedSelection) {
  auto* image = new CDW_KoltObjectImage;
  ASSERT_TRUE(image->LoadFromFile(CDW_FilePath(WriteSquarePng().c_str()), nullptr));
  ASSERT_TRUE(window->AddObject(image, 0, 0, 0));
  ASSERT_EQ(page->GetSelection().Count(), 1);
  ExpectSectionShowsSelection("the placed image");
  const double imageWidth = Bounds(2) - Bounds(0);

  bool opened = false;
  TestQueueModalAnswer([&opened](WindowRef w) {
    opened = true;
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
    EXPECT_FALSE(IsValidWindowPtr(w)) << "OK left the trace dialog open";
  });
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mTbm")));
  EXPECT_TRUE(opened);
  ASSERT_EQ(page->GetRoot()->GetChildCount(), 2);
  ASSERT_EQ(page->GetSelection().Count(), 1);
  EXPECT_EQ(page->GetSelection().At(0), page->GetRoot()->ChildAt(1)) << "the trace is the selection";
  // The traced square is half the picture's width.
  EXPECT_NEAR(Bounds(2) - Bounds(0), imageWidth / 2, imageWidth / 20);
  ExpectSectionShowsSelection("the trace's OK");
  // The boxes are usable for the trace.
  EXPECT_TRUE(IsControlEnabled(section->XBox().GetControl()));
}

// ---- zoom boxes ----

TEST_F(StaleViews, EveryZoomRoadShowsInBothZoomBoxes) {
  AddRectangle(1, 1, 2, 1.5);
  Click(AtInches(1.5, 1.25));
  ASSERT_EQ(page->GetSelection().Count(), 1);
  struct Case {
    const char* name;
    const char* code;
  };
  const Case menus[] = {{"View > Actual Size", "mZma"}, {"View > Zoom to Selection", "mZms"},
                        {"View > Zoom In", "mZmi"},     {"View > Zoom Out", "mZmo"},
                        {"View > Fit", "mZmf"},         {"View > Zoom to Selection again", "mZms"}};
  for (const Case& c : menus) {
    const double before = window->GetDocument()->zoom;
    ASSERT_TRUE(TestChooseMenuCommand(Code(c.code))) << c.name;
    if (std::string(c.code) == "mZms" && before == 1.0) {
      EXPECT_NE(window->GetDocument()->zoom, before) << c.name;
    }
    ExpectZoomBoxesShowTheZoom(c.name);
  }

  // The wheel with Option zooms in and out.
  const Point middle = AtInches(1.5, 1.25);
  ASSERT_TRUE(TestSendMouseWheel(window->GetWindow(), middle.h, middle.v, 1, false, kOptionKey));
  ExpectZoomBoxesShowTheZoom("the wheel with Option");
  ASSERT_TRUE(TestSendMouseWheel(window->GetWindow(), middle.h, middle.v, -1, false, kOptionKey));
  ExpectZoomBoxesShowTheZoom("the wheel back");

  // The zoom tool ("z"): a click zooms in by its step, a dragged frame zooms to it.
  ASSERT_TRUE(TestSendKey(window->GetWindow(), 'z', 6));
  ASSERT_EQ(window->GetDocument()->toolData.currentTool, kToolZoom);
  double before = window->GetDocument()->zoom;
  Click(middle);
  EXPECT_NEAR(window->GetDocument()->zoom, before * 1.2, 1e-9);
  ExpectZoomBoxesShowTheZoom("a zoom tool click");
  before = window->GetDocument()->zoom;
  Drag(Steps(AtInches(1.2, 1.1), AtInches(1.8, 1.4)));
  EXPECT_NE(window->GetDocument()->zoom, before);
  ExpectZoomBoxesShowTheZoom("a zoom tool frame");
}

// ---- status bar ----

TEST_F(StaleViews, FileNewLeavesNoMessageOfThePreviousDocument) {
  AddRectangle(1, 1, 3, 2);
  Click(AtInches(2, 1.5));
  // A rotation writes its angle into the message field and the bounds into the first.
  const Point turn = Grip(1, -1);
  Drag({turn, Point{SInt16(turn.v + 30), SInt16(turn.h + 10)}});
  ASSERT_NE(kolt::test::ViewText(status->GetField(1).GetControl()), "");
  window->SaveStatusText();
  // The changed document asks whether to save it first: don't save.
  TestQueueModalHit(FourCC("othr"));
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("new ")));
  TestClearModalAnswers();
  ASSERT_EQ(window->GetCurrentPage()->GetRoot()->GetChildCount(), 0) << "File > New made no new document";
  EXPECT_EQ(kolt::test::ViewText(status->GetField(1).GetControl()), "");
  EXPECT_EQ(Text(window->GetStatusPaneText(1)), "");
  EXPECT_EQ(kolt::test::ViewText(status->GetField(0).GetControl()), Text(CDW_String(1133)))
      << "the arrow tool's description, not the old bounds";
  // Nothing saved from the old document comes back.
  window->RestoreStatusText();
  EXPECT_EQ(kolt::test::ViewText(status->GetField(1).GetControl()), "");
}

TEST_F(StaleViews, FileOpenAndClosingTheDocumentLeaveNoMessageOfThePreviousDocument) {
  // A project on disk to open: one rectangle.
  const std::string project = temp_.path() + "/opened.vrun4";
  {
    TDW_KoltDocument other;
    auto* sheet = new TDW_KoltPage(&other);
    other.AddPage(sheet);
    sheet->AddObject(kolt::test::MakeRectShape(0, 0, 30, 30), 0, nullptr);
    CDW_KoltVrunWriter writer;
    ASSERT_TRUE(writer.Write(CDW_FilePath(project.c_str()), &other, 1));
  }
  const auto rotateForAMessage = [&] {
    // An open puts pages of its own in place of the document's.
    page = window->GetCurrentPage();
    AddRectangle(1, 1, 3, 2);
    Click(AtInches(2, 1.5));
    const Point turn = Grip(1, -1);
    Drag({turn, Point{SInt16(turn.v + 30), SInt16(turn.h + 10)}});
    ASSERT_NE(kolt::test::ViewText(status->GetField(1).GetControl()), "");
    window->SaveStatusText();
  };
  const auto expectNoOldMessage = [&](const char* after) {
    EXPECT_EQ(kolt::test::ViewText(status->GetField(1).GetControl()), "") << after;
    EXPECT_EQ(Text(window->GetStatusPaneText(1)), "") << after;
    EXPECT_EQ(kolt::test::ViewText(status->GetField(0).GetControl()), Text(CDW_String(1133)))
        << after << ": the arrow tool's description, not the old bounds";
    window->RestoreStatusText();
    EXPECT_EQ(kolt::test::ViewText(status->GetField(1).GetControl()), "") << after << ": a saved message came back";
  };

  rotateForAMessage();
  // File > Open: don't save the changed document, then the project in the open dialog.
  TestQueueModalHit(FourCC("othr"));
  TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {project}); });
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("open")));
  TestClearModalAnswers();
  ASSERT_EQ(window->GetDocument()->filePath.GetPosixText(), project) << "File > Open opened nothing";
  expectNoOldMessage("File > Open");

  // A project that cannot be read leaves the document, and its messages, as they were.
  rotateForAMessage();
  const std::string message = kolt::test::ViewText(status->GetField(1).GetControl());
  const std::string damaged = temp_.path() + "/damaged.vrun4";
  std::FILE* out = std::fopen(damaged.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("not a project", out);
  std::fclose(out);
  TestQueueModalHit(FourCC("othr"));
  TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {damaged}); });
  TestQueueModalHit(FourCC("ok  "));
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("open")));
  TestClearModalAnswers();
  EXPECT_EQ(kolt::test::ViewText(status->GetField(1).GetControl()), message);

  // Closing the document (File > Close has no command in this edition: the window's close action).
  TestQueueModalHit(FourCC("othr"));
  window->RequestDocumentAction(CDW_KoltWorkspaceUI::kActionCloseDocument, nullptr, 0);
  TestClearModalAnswers();
  expectNoOldMessage("closing the document");
}

TEST_F(StaleViews, TheToolHelpTextsFitTheirField) {
  QWidget* field = status->GetField(0).GetControl()->widget;
  QWidget* messages = status->GetField(1).GetControl()->widget;
  QWidget* zoom = status->GetZoomBox().GetEditBox().GetControl()->widget;
  ASSERT_NE(field, nullptr);
  ASSERT_NE(messages, nullptr);
  ASSERT_NE(zoom, nullptr);
  // The fields lie side by side within the bar, before the zoom box.
  const QRect first = field->geometry(), second = messages->geometry();
  EXPECT_LE(first.right(), second.left());
  EXPECT_LE(second.right(), zoom->mapTo(field->parentWidget(), QPoint(0, 0)).x());
  const QFontMetrics metrics(field->font());
  EXPECT_LE(metrics.height(), field->contentsRect().height());
  for (int tool : {kToolArrow, kToolArrowNode, kToolText, kToolTextVert, kToolZoom, kToolZoomOut, kToolHand,
                   kToolDraw}) {
    window->SelectTool(tool, false);
    const std::string shown = kolt::test::ViewText(status->GetField(0).GetControl());
    SCOPED_TRACE(shown);
    ASSERT_FALSE(shown.empty());
    EXPECT_LE(metrics.horizontalAdvance(QString::fromUtf8(shown.c_str())), field->contentsRect().width());
  }
  // The longest message the canvas writes into the second field fits there.
  const QFontMetrics messageMetrics(messages->font());
  EXPECT_LE(messageMetrics.horizontalAdvance(QStringLiteral("Rotate (359.99)")), messages->contentsRect().width());
  // So does the bounds text of a drag in the first.
  EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("-9999.99,-9999.99 (9999.99 x 9999.99)")),
            field->contentsRect().width());
}

}  // namespace staleviews
