// The path details dialog opened directly from the interface file: the rows it lists for a
// rectangle, a circle and a group, rows that stay whole whatever the coordinates, the highlight of
// the chosen row in the preview (against a reference picture), the preview's picture after a
// resize, and a window shrunk below its designed size.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltPathCommand.h"
#include "framework/InterfaceBundle.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/ui/CDW_KoltPathDetailDialog.h"
#include "tests/document/ObjectTestSupport.h"  // the shape builders of the object tests
#include "tests/draw/GoldenImage.h"
#include "tests/support/TempDir.h"
#include "windowing/DataBrowser.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::CompareWithGolden;
using kolt::test::GoldenTolerance;
using kolt::test::MakeRect;

// The caller owns the returned shape. In these tests it goes into the fixture's objects_, which
// TearDown deletes.
CDW_KoltObjectShape* Circle(double l, double t, double r, double b) {
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {l, t, r, b};
  shape->GetPathList()->AddCircle(rect);
  shape->UpdateBounds();
  return shape;
}

// The stride counts bytes, so the row is found on a byte pointer before it is read as 32-bit
// pixels. This suits cairo's four-byte formats, whose top byte is alpha or unused; callers mask
// with 0xFFFFFF to leave it out.
std::uint32_t PathDetailPixel(cairo_surface_t* surface, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// Owns the dialog and the objects it shows. SetUp and TearDown are also called by hand between
// cases, so they must work as a pair more than once within a test.
class PathDetailDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
  }
  void TearDown() override {
    // The dialog goes first because it was built on the objects deleted next, and the windows are
    // disposed of before the interface bundle closes. dialog_ may be null, as in a test that makes
    // its own dialog.
    dialog_.reset();
    for (CDW_KoltObject* object : objects_) delete object;
    objects_.clear();
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // Takes over the objects, which TearDown later deletes. A second call needs a TearDown before
  // it, since assigning objects_ drops the old pointers without deleting them.
  CDW_KoltPathDetailDialog& Open(std::vector<CDW_KoltObject*> objects) {
    objects_ = std::move(objects);
    dialog_ = std::make_unique<CDW_KoltPathDetailDialog>(objects_);
    EXPECT_TRUE(dialog_->CreateFromNib(nullptr, CDW_KoltPathDetailDialog::kWindowName, nullptr,
                                       CDW_KoltPathDetailDialog::kDialogId));
    return *dialog_;
  }

  // Reads the texts back through the list control, so the tests see what the list holds. Each text
  // is copied before the next GetItem, and a null text becomes an empty string so that the row
  // count still matches.
  static std::vector<std::string> Rows(CDW_KoltPathDetailDialog& dialog) {
    std::vector<std::string> rows;
    for (int i = 0; i < dialog.GetList().GetRowCount(); ++i) {
      _DW_LVITEM item;
      item.mask = kListItemText;
      item.row = i;
      EXPECT_TRUE(dialog.GetList().GetItem(item));
      rows.emplace_back(item.text != nullptr ? item.text : "");
    }
    return rows;
  }

  std::vector<CDW_KoltObject*> objects_;
  std::unique_ptr<CDW_KoltPathDetailDialog> dialog_;
};

TEST_F(PathDetailDialog, ShapesListTheirCommandsInInches) {
  struct Case {
    const char* what;
    std::vector<CDW_KoltObject*> (*make)();
    std::vector<std::string> rows;
  };
  // Positions are internal units divided by 96, so 288 gives 3.0000. The circle has a radius of
  // one inch and handles 0.5523 inches from its anchors, hence 2 - 0.5523 = 1.4477; it starts at
  // its leftmost point.
  const Case cases[] = {
      {"rectangle",
       [] { return std::vector<CDW_KoltObject*>{MakeRect(96, 96, 288, 192)}; },
       {"M (1.0000, 1.0000)", "L (3.0000, 1.0000)", "L (3.0000, 2.0000)", "L (1.0000, 2.0000)",
        "L (1.0000, 1.0000) close"}},
      {"circle",
       [] { return std::vector<CDW_KoltObject*>{Circle(96, 96, 288, 288)}; },
       {"M (1.0000, 2.0000)", "C (1.0000, 1.4477), (1.4477, 1.0000), (2.0000, 1.0000)",
        "C (2.5523, 1.0000), (3.0000, 1.4477), (3.0000, 2.0000)",
        "C (3.0000, 2.5523), (2.5523, 3.0000), (2.0000, 3.0000)",
        "C (1.4477, 3.0000), (1.0000, 2.5523), (1.0000, 2.0000) close"}},
      {"group, leaves in tree order",
       [] {
         // Groups add no rows of their own. The nested rectangle follows the first child and the
         // loose one comes last, which makes three contours of five rows.
         auto* group = new CDW_KoltObjectGroup;
         group->AddChild(MakeRect(0, 0, 48, 48));
         auto* inner = new CDW_KoltObjectGroup;
         inner->AddChild(MakeRect(96, 0, 144, 24));
         group->AddChild(inner);
         return std::vector<CDW_KoltObject*>{group, MakeRect(0, 96, 24, 120)};
       },
       {"M (0.0000, 0.0000)", "L (0.5000, 0.0000)", "L (0.5000, 0.5000)", "L (0.0000, 0.5000)",
        "L (0.0000, 0.0000) close", "M (1.0000, 0.0000)", "L (1.5000, 0.0000)", "L (1.5000, 0.2500)",
        "L (1.0000, 0.2500)", "L (1.0000, 0.0000) close", "M (0.0000, 1.0000)", "L (0.2500, 1.0000)",
        "L (0.2500, 1.2500)", "L (0.0000, 1.2500)", "L (0.0000, 1.0000) close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltPathDetailDialog& dialog = Open(c.make());
    EXPECT_EQ(Rows(dialog), c.rows);
    EXPECT_EQ(dialog.GetCommands().size(), c.rows.size());
    EXPECT_EQ(dialog.GetList().GetColumnCount(), 1);
    // Gives the next case a new dialog and deletes this case's objects. SetUp must come last,
    // because gtest runs TearDown once more after the test.
    TearDown();
    SetUp();
  }
}

TEST_F(PathDetailDialog, RowsAreWholeWhateverTheCoordinates) {
  const double huge = 1e300;
  struct Case {
    const char* what;
    double x, y;
  };
  const Case cases[] = {
      {"huge", huge, -huge},
      {"largest", 1.7976931348623157e308, 1.0},
      {"tiny", 1e-300, -1e-300},
      {"long integers", 123456789012345.0, -987654321098.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltPathCommandLine line(0, 0, c.x, c.y);
    const std::string text = CDW_KoltPathDetailDialog::FormatCommand(line, 96.0);
    ASSERT_EQ(text.rfind("L (", 0), 0u) << text;
    ASSERT_EQ(text.back(), ')') << text;
    const std::size_t comma = text.find(", ");
    ASSERT_NE(comma, std::string::npos) << text;
    // Both numbers read back whole, with their four decimals.
    const std::string first = text.substr(3, comma - 3);
    const std::string second = text.substr(comma + 2, text.size() - comma - 3);
    EXPECT_EQ(first.substr(first.size() - 5, 1), ".");
    EXPECT_EQ(second.substr(second.size() - 5, 1), ".");
    // The tolerance has two parts: a relative one for the huge values and 1e-4 for the tiny ones,
    // which show as zero with four decimals.
    EXPECT_NEAR(std::strtod(first.c_str(), nullptr), c.x / 96, std::fabs(c.x / 96) * 1e-12 + 1e-4);
    EXPECT_NEAR(std::strtod(second.c_str(), nullptr), c.y / 96, std::fabs(c.y / 96) * 1e-12 + 1e-4);
  }
  // Every value of a cubic row, each of them as long as a double allows, and the " close".
  CDW_KoltPath contour;
  contour.MoveTo(0, 0);
  contour.CurveTo(huge, huge, -huge, huge, huge, -huge);
  // Setting the field marks the contour closed without adding a side, so two rows are expected and
  // the cubic itself carries the " close", although it ends away from the start.
  contour.closed = 1;
  CDW_KoltPathDetailDialog& dialog = Open({});
  dialog.AddPathCommands(contour);
  const std::vector<std::string> rows = Rows(dialog);
  ASSERT_EQ(rows.size(), 2u);
  // 1e300 / 96 is about 1.04e298, which takes 299 digits, a point and four decimals: 304
  // characters. Six such numbers make 1824, so a row cut to a shorter fixed length would fail
  // here.
  EXPECT_GT(rows[1].size(), 6u * 300u);
  EXPECT_EQ(rows[1].rfind("C (", 0), 0u);
  EXPECT_EQ(rows[1].substr(rows[1].size() - 7), ") close");
}

TEST_F(PathDetailDialog, HighlightingASecondRowClearsTheFirst) {
  auto* square = MakeRect(96, 96, 288, 288);
  square->UpdateBounds();
  CDW_KoltPathDetailDialog& dialog = Open({square, Circle(144, 144, 240, 240)});
  dialog.Show(true);
  CDW_KoltControlObjectPathPreview& preview = dialog.GetPreview();
  const CDW_DrawContext& visible = preview.GetVisibleSurface();
  ASSERT_TRUE(visible.IsValid());
  const GoldenTolerance tolerance{8, 40};
  EXPECT_EQ(CompareWithGolden(visible.GetSurface(), "path-details-objects", tolerance), "");

  // Rows 2 (the square's first line) and then 7 (the circle's first cubic), clicked as a user does.
  ASSERT_TRUE(TestDataBrowserClickItem(dialog.GetList().GetControl(), 2));
  // Item ids count from 1 and the selected index from 0. The square fills items 1 to 5 and the
  // circle's move is item 6, so item 7 is the first cubic.
  EXPECT_EQ(dialog.GetList().GetSelectedIndex(), 1);
  EXPECT_EQ(CompareWithGolden(visible.GetSurface(), "path-details-first-row", tolerance), "");
  ASSERT_TRUE(TestDataBrowserClickItem(dialog.GetList().GetControl(), 7));
  EXPECT_EQ(dialog.GetList().GetSelectedIndex(), 6);
  EXPECT_EQ(CompareWithGolden(visible.GetSurface(), "path-details-second-row", tolerance), "");
  // The picture without highlight never changes.
  EXPECT_EQ(CompareWithGolden(preview.GetCachedSurface().GetSurface(), "path-details-objects", tolerance), "");

  // The window shows the control's own painting of the visible picture, and a click on it changes
  // nothing.
  TDW_Rect frame;
  preview.GetBoundsRect(frame);
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), frame.left + 40, frame.top + 40));
  kolt::test::TempDir temp;
  const std::string png = temp.File("window.png");
  ASSERT_TRUE(TestGrabWindowToPng(dialog.GetWindow(), png));
  cairo_surface_t* shown = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(shown), CAIRO_STATUS_SUCCESS);
  cairo_surface_t* drawn = visible.GetSurface();
  // Cairo may hold back drawing, so the surface is flushed before its bytes are read directly. It
  // belongs to the preview; just the picture loaded from the file is destroyed below.
  cairo_surface_flush(drawn);
  int different = 0;
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      if ((PathDetailPixel(shown, frame.left + x, frame.top + y) & 0xFFFFFF) != (PathDetailPixel(drawn, x, y) & 0xFFFFFF))
        ++different;
    }
  }
  EXPECT_EQ(different, 0);
  cairo_surface_destroy(shown);
  EXPECT_EQ(CompareWithGolden(visible.GetSurface(), "path-details-second-row", tolerance), "");
}

TEST_F(PathDetailDialog, ThePreviewFollowsTheWindowButNeverShrinksItsControls) {
  CDW_KoltPathDetailDialog& dialog = Open({MakeRect(0, 0, 96, 48)});
  dialog.Show(true);
  CDW_KoltControlObjectPathPreview& preview = dialog.GetPreview();
  TDW_Rect designed, bounds, listDesigned, list;
  preview.GetBoundsRect(designed);
  dialog.GetList().GetBoundsRect(listDesigned);

  // The window grows by 60 and 80 pixels over its design. The preview takes up both, while the
  // list grows in height alone and keeps its width.
  SizeWindow(dialog.GetWindow(), 740, 520, true);
  preview.GetBoundsRect(bounds);
  EXPECT_EQ(bounds.Width(), designed.Width() + 60);
  EXPECT_EQ(bounds.Height(), designed.Height() + 80);
  EXPECT_EQ(preview.GetVisibleRect(), (TDW_Rect{0, 0, bounds.Width(), bounds.Height()}));
  EXPECT_GE(preview.GetVisibleSurface().GetWidth(), bounds.Width());
  dialog.GetList().GetBoundsRect(list);
  EXPECT_EQ(list.Width(), listDesigned.Width());
  EXPECT_EQ(list.Height(), listDesigned.Height() + 80);

  // This is smaller than the design, and the controls were enlarged just before. They must return
  // exactly to their designed rectangles and not follow the window further down.
  SizeWindow(dialog.GetWindow(), 300, 200, true);
  preview.GetBoundsRect(bounds);
  EXPECT_EQ(bounds, designed);
  dialog.GetList().GetBoundsRect(list);
  EXPECT_EQ(list, listDesigned);
}

TEST_F(PathDetailDialog, OkEndsTheModalRun) {
  // The objects go straight into objects_ so that TearDown deletes them. The local dialog is
  // destroyed at the end of the test body, before that happens.
  objects_ = {MakeRect(0, 0, 96, 96)};
  CDW_KoltPathDetailDialog dialog(objects_);
  // DoModal does not return until the dialog is ended, so the answer that presses the button is
  // queued beforehand. The control's code needs four characters, hence the two spaces after "ok".
  TestQueueModalAnswer([](WindowRef window) { EXPECT_TRUE(TestHitControlByID(window, FourCC("ok  "))); });
  EXPECT_EQ(dialog.DoModal(nullptr, CDW_KoltPathDetailDialog::kWindowName, nullptr, CDW_KoltPathDetailDialog::kDialogId),
            kDialogResultOk);
  EXPECT_EQ(dialog.GetCommands().size(), 5u);
}

}  // namespace
