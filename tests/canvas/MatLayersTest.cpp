// The canvas's layers: what each refresh puts on the display layer, the preview object lists, the
// previews, the draw modes and the caret.
#include <cairo.h>

#include <cmath>
#include <string>

#include "devices/drivers/TDW_KoltOutputSet.h"
#include "document/ObjectDrawing.h"
#include "tests/canvas/MatTestSupport.h"
#include "windowing/CarbonEvents.h"

using kolt::test::FilledRect;
using kolt::test::MatOwner;
using kolt::test::MatPreferences;
using kolt::test::PixelAt;
using kolt::test::Rgb;
using kolt::test::TestMat;

namespace {

// Object colours hold red in the lowest byte and blue in the third, so 0x0000FF must reach the
// canvas as a high r and 0xFF0000 as a high b.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;
const Rgb kWhite{255, 255, 255};

// The limits are wide on purpose of tolerance: a tinted or softened colour still passes, while
// white fails both tests because its other two channels are 255.
bool IsReddish(const Rgb& c) { return c.r > 200 && c.g < 120 && c.b < 120; }
bool IsBluish(const Rgb& c) { return c.b > 200 && c.r < 120 && c.g < 120; }

class MatLayers : public MatPreferences {
 protected:
  // The settings are shared by the whole program and the mat is cached, so they are changed before
  // SetMatSize. With the grid and the circles off, an empty spot inside the mat reads as plain
  // white, which many tests below rely on.
  void SetUp() override {
    MatPreferences::SetUp();
    GetAppSettings().showGrid = false;
    GetAppSettings().showMatCakeCircles = false;
    GetAppSettings().outlinesOnly = false;
    mat.SetMatSize(3, 2, 1 | 4);
  }
  TDW_KoltPage& Page() { return *owner.GetCurrentPage(); }
  // The display pixel at a point given in inches.
  Rgb DisplayAt(double x, double y) {
    // Points go through the canvas's own mapping, so a test can name inches whatever the zoom and
    // scroll; int() then cuts the result down to a pixel index. Points well inside a shape keep
    // clear of its softened edge.
    double vx, vy;
    mat.DocumentToView(x, y, vx, vy);
    return PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), int(vx), int(vy));
  }

  // Declared before the canvas, which is given its address: members are destroyed in reverse
  // order, so the canvas goes while its owner still exists.
  MatOwner owner;
  TestMat mat{&owner, 420, 320};
};

TEST_F(MatLayers, WithoutADocumentTheCanvasIsDarkGrey) {
  MatOwner empty(false);
  TestMat bare(&empty, 120, 80);
  bare.SetMatSize(12, 6, 1 | 4);
  bare.Refresh(CDW_KoltControlMatUI::kRefreshMat);
  EXPECT_EQ(PixelAt(bare.Layer(CDW_KoltControlMatUI::kDisplayLayer), 60, 60), (Rgb{30, 30, 30}));
  EXPECT_EQ(PixelAt(bare.Layer(CDW_KoltControlMatUI::kMatLayer), 5, 5), (Rgb{30, 30, 30}));
}

TEST_F(MatLayers, ObjectsAreDrawnOverTheCachedMatOnlyIntoTheObjectAndDisplayLayers) {
  Page().AddObject(FilledRect(0.5, 0.5, 1, 1, kRed), 0, nullptr);
  mat.Refresh(0);
  EXPECT_TRUE(IsReddish(DisplayAt(1, 1))) << DisplayAt(1, 1);
  EXPECT_EQ(DisplayAt(2.5, 1.5), kWhite);
  double vx, vy;
  mat.DocumentToView(1, 1, vx, vy);
  EXPECT_EQ(PixelAt(mat.Layer(CDW_KoltControlMatUI::kMatLayer), int(vx), int(vy)), kWhite);
  EXPECT_TRUE(IsReddish(PixelAt(mat.Layer(CDW_KoltControlMatUI::kObjectLayer), int(vx), int(vy))));
  // The scratch layer carries the objects after a refresh as well. Only the mat layer stays free
  // of them, which is what lets the next Refresh(0) start again from it.
  EXPECT_TRUE(IsReddish(PixelAt(mat.Layer(CDW_KoltControlMatUI::kScratchLayer), int(vx), int(vy))));
}

// A page of rings, stars, circles and rounded squares, filled half through and stroked, in a
// grid of cells an eighth of an inch wide: enough leaves for the page to be drawn on several threads.
void AddShapeGrid(TDW_KoltPage& page, int columns, int rows) {
  // At 96 units to the inch a cell is 12 units and a shape 9.6, leaving a gap of 2.4. With 22
  // columns and 15 rows there are 330 shapes, reaching from 20 to 281.6 across and to 197.6 down.
  const double cell = 96 * 0.125;
  for (int i = 0; i < columns * rows; ++i) {
    auto* shape = new CDW_KoltObjectShape();
    CDW_KoltPathList* paths = shape->GetPathList();
    const double x = 20 + (i % columns) * cell, y = 20 + (i / columns) * cell, size = cell * 0.8;
    const double box[4] = {x, y, x + size, y + size};
    switch (i % 4) {
      case 0:
        paths->AddCircle(box);
        break;
      case 1:
        paths->AddRoundedRect(box, size * 0.2);
        break;
      case 2:
        // Ten corners 36 degrees apart, starting straight up because y grows downwards. Even
        // corners lie at half the size and odd ones at a fifth: for a size of 9.6 the radii are
        // 4.8 and 1.92, which makes a five-pointed star.
        for (int k = 0; k < 10; ++k) {
          const double r = (k % 2 == 0 ? 0.5 : 0.2) * size, a = -M_PI / 2 + k * M_PI / 5;
          const double px = x + size / 2 + r * std::cos(a), py = y + size / 2 + r * std::sin(a);
          if (k == 0) {
            paths->MoveTo(px, py, 0);
          } else {
            paths->LineTo(px, py);
          }
        }
        paths->EndPath(CDW_KoltPathList::kEndClose);
        break;
      default: {
        // The remainder 3 gives a ring: the second circle has the same centre and half the width,
        // from 2.4 to 7.2 within a box of 9.6.
        paths->AddCircle(box);
        const double hole[4] = {x + size / 4, y + size / 4, x + size * 3 / 4, y + size * 3 / 4};
        paths->AddCircle(hole);
      }
    }
    // The bounds describe the contours as they are now, so this has to come after the last path
    // call above.
    shape->UpdateBounds();
    shape->SetFillType(kFillColor);
    shape->SetFillColor(0x102030u * (i % 7 + 1));
    // Alpha runs from 0.5 to 0.9 and never reaches 1, so a shape painted twice, or over the wrong
    // background, changes its pixels. An opaque fill would hide such a mistake. The cycles of 4, 7
    // and 5 for shape, colour and alpha repeat together only after 140 shapes.
    shape->SetFillAlpha(0.5 + 0.1 * (i % 5));
    shape->SetStrokeType(kStrokeColor);
    shape->SetStrokeColor(0x203040u * (i % 3));
    // Wide strokes with miter joins reach furthest past a shape's outline.
    shape->SetStrokeWidth(i % 9 == 0 ? 4.0 : 1.0);
    page.AddObject(shape, 0, nullptr);
  }
}

TEST_F(MatLayers, ALargePageShowsWhatDrawingItsShapesOneByOneShows) {
  AddShapeGrid(Page(), 22, 15);
  struct Case {
    const char* name;
    double zoom;
    int scrollX, scrollY;
    bool outlines;
  };
  // Fractional zooms put the outlines between pixels, where antialiasing turns even a tiny shift
  // into another colour. The scrolled cases also move shapes across the view's edges, so that cut
  // shapes are compared too.
  const Case cases[] = {{"whole mat", 1.0, 0, 0, false},
                        {"zoomed in and scrolled: shapes cut by the view's edges", 2.7, 160, 110, false},
                        {"odd zoom", 1.37, 13, 7, false},
                        {"shapes a few pixels wide", 0.3939759, 0, 0, false},
                        {"shapes a few pixels wide, another zoom", 0.6939759, 0, 0, false},
                        {"outlines only", 1.7, 30, 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetAppSettings().outlinesOnly = c.outlines;
    mat.SetZoomFactor(c.zoom);
    mat.SetScroll(c.scrollX, c.scrollY);
    mat.Refresh(0);
    const CDW_DrawContext& shown = mat.Layer(CDW_KoltControlMatUI::kObjectLayer);
    // One context, the shapes one after the other in the page's order, over the same mat.
    CDW_DrawContext one;
    ASSERT_TRUE(one.Create(shown.GetWidth(), shown.GetHeight(), CDW_DrawContext::kKindWindow));
    cairo_t* cr = one.GetContext();
    // SOURCE copies the mat as it is instead of blending it into the new context. OVER must be set
    // again before the shapes are drawn, or their translucent fills would replace the mat rather
    // than mix with it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, mat.Layer(CDW_KoltControlMatUI::kMatLayer).GetSurface(), 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    one.Save();
    mat.ApplyViewTransform(one);
    // These flags have to match the ones the canvas uses for its page in each mode. If the refresh
    // starts to draw with other flags, this reference must change with it, or every shape will
    // count as differing.
    const std::uint32_t flags = c.outlines ? kDrawStroke | kDrawShowUnstroked : kDrawStroke | kDrawFill | kDrawDimmed;
    for (CDW_KoltObject* object : Page().GetRoot()->GetChildren()) DrawOutline(*object, one, flags, 0, 0);
    one.Restore();
    one.Flush();
    // Cairo may still hold drawing back; the surface is flushed before its memory is read
    // directly, as the reference context was above.
    cairo_surface_flush(shown.GetSurface());
    int differing = 0, first = -1;
    bool flipped = false;
    const unsigned char* a = shown.GetPixels(flipped);
    const unsigned char* b = one.GetPixels(flipped);
    for (int y = 0; y < shown.GetHeight(); ++y)
      for (int x = 0; x < shown.GetWidth(); ++x) {
        const auto* pa = a + y * shown.GetStride() + 4 * x;
        const auto* pb = b + y * one.GetStride() + 4 * x;
        // Only the three colour bytes count; the fourth is alpha or padding and may differ without
        // being seen. Rows are stepped by each context's own stride, since the two need not be
        // equal.
        if (pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2]) {
          if (first < 0) first = y;
          ++differing;
        }
      }
    EXPECT_EQ(differing, 0) << "first differing row " << first;
  }
}

TEST_F(MatLayers, OnlyFlagOneRepaintsTheMat) {
  const int x = 36 + 20, y = 150;  // inside the mat frame
  const Rgb before = PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), x, y);
  EXPECT_EQ(before, (Rgb{195, 218, 234}));
  owner.document->companyId = 3;  // another maker's mat
  // The old colour is the right answer here. Changing the document does not repaint the cached
  // mat, so code that changes how the mat looks has to refresh with kRefreshMat.
  mat.Refresh(0);
  EXPECT_EQ(PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), x, y), before);
  mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
  EXPECT_EQ(PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), x, y), (Rgb{232, 71, 16}));
}

TEST_F(MatLayers, ReplacementListHidesTheSelectedObjects) {
  CDW_KoltObject* selected = FilledRect(0.25, 0.25, 0.5, 0.5, kRed);
  CDW_KoltObject* other = FilledRect(1.25, 0.25, 0.5, 0.5, kRed);
  Page().AddObject(selected, 0, nullptr);
  Page().AddObject(other, 0, nullptr);
  Page().GetSelection().Add(selected, false, false);
  // The blue square lies below the hidden one, not over it, so the white read at (0.5, 0.5) proves
  // that the selected object was left out and not merely covered. The unselected square must stay.
  mat.AddPreviewObject(FilledRect(0.25, 1.25, 0.5, 0.5, kBlue), CDW_KoltControlMatUI::kReplacementList);
  mat.Refresh(0);
  EXPECT_EQ(DisplayAt(0.5, 0.5), kWhite);
  EXPECT_TRUE(IsReddish(DisplayAt(1.5, 0.5)));
  EXPECT_TRUE(IsBluish(DisplayAt(0.5, 1.5)));
  // The selection is still in place; emptying the list is what brings the selected object back.
  // Passing true also destroys the blue square, which the list owned.
  mat.ClearPreviewObjects(true);
  mat.Refresh(0);
  EXPECT_TRUE(IsReddish(DisplayAt(0.5, 0.5)));
  EXPECT_EQ(DisplayAt(0.5, 1.5), kWhite);
}

TEST_F(MatLayers, OverlayAndUnderlayListsDrawAroundThePage) {
  Page().AddObject(FilledRect(0.5, 0.5, 1, 1, kRed), 0, nullptr);
  // The squares overlap in steps along the diagonal: underlay 0.25 to 1.25, page 0.5 to 1.5,
  // overlay 1.25 to 1.75. So 0.35 meets the underlay alone, 1.0 the underlay and the page, and 1.4
  // the page and the overlay.
  mat.AddPreviewObject(FilledRect(0.25, 0.25, 1, 1, kBlue), CDW_KoltControlMatUI::kUnderlayList);
  mat.AddPreviewObject(FilledRect(1.25, 1.25, 0.5, 0.5, kBlue), CDW_KoltControlMatUI::kOverlayList);
  mat.Refresh(0);
  EXPECT_TRUE(IsBluish(DisplayAt(0.35, 0.35)));  // underlay alone
  EXPECT_TRUE(IsReddish(DisplayAt(1.0, 1.0)));   // the page covers the underlay
  EXPECT_TRUE(IsBluish(DisplayAt(1.4, 1.4)));    // the overlay covers the page
}

TEST_F(MatLayers, OutlinesOnlyLeavesTheInsideUnfilled) {
  Page().AddObject(FilledRect(0.5, 0.5, 1, 1, kRed), 0, nullptr);
  // The setting is read when the objects are drawn, so a plain Refresh(0) is enough and the mat
  // need not be repainted.
  GetAppSettings().outlinesOnly = true;
  mat.Refresh(0);
  EXPECT_EQ(DisplayAt(1, 1), kWhite);
}

TEST_F(MatLayers, SelectionOverlayIsLeftOutByFlagTwoAndDuringPreviewLists) {
  // Overrides the canvas's overlay hook to count the calls and draw nothing, so the test sees
  // whether a refresh reaches that step without judging pixels.
  struct CountingMat : TestMat {
    using TestMat::TestMat;
    void DrawSelectionOverlay(CDW_DrawContext&) override { ++overlays; }
    int overlays = 0;
  } counting(&owner, 120, 90);
  struct Case {
    std::uint32_t flags;
    bool withPreview;
    int overlays;
  };
  for (const Case& c : {Case{0, false, 1}, Case{CDW_KoltControlMatUI::kRefreshNoSelection, false, 0},
                        Case{CDW_KoltControlMatUI::kRefreshMat, true, 0}, Case{0, true, 0}}) {
    // Each case starts from zero, since earlier refreshes have added to the count. The last two
    // cases show that a filled preview list alone suppresses the overlay, whatever the flags say.
    counting.overlays = 0;
    if (c.withPreview)
      counting.AddPreviewObject(FilledRect(0, 0, 1, 1, kRed), CDW_KoltControlMatUI::kUnderlayList);
    counting.Refresh(c.flags);
    EXPECT_EQ(counting.overlays, c.overlays) << "flags " << c.flags << " preview " << c.withPreview;
    counting.ClearPreviewObjects(true);
  }
}

TEST_F(MatLayers, PreviewListsOwnWhatTheyAreGiven) {
  // An object for no list is destroyed (the leak checker watches); null is ignored.
  mat.AddPreviewObject(FilledRect(0, 0, 1, 1, kRed), 7);
  mat.AddPreviewObject(FilledRect(0, 0, 1, 1, kRed), -1);
  mat.AddPreviewObject(nullptr, 0);
  EXPECT_FALSE(mat.HasPreviewObjects());
  // A list number out of range gives an empty list instead of reading past the real ones.
  EXPECT_TRUE(mat.GetPreviewObjects(9).empty());
  CDW_KoltObject* kept = FilledRect(0, 0, 1, 1, kRed);
  mat.AddPreviewObject(kept, CDW_KoltControlMatUI::kOverlayList);
  ASSERT_EQ(mat.GetPreviewObjects(0).size(), 1u);
  // False empties the lists without destroying the objects, so ownership returns to the caller,
  // who must delete what was listed. True would have destroyed the object and made the delete
  // below a second one.
  mat.ClearPreviewObjects(false);
  EXPECT_FALSE(mat.HasPreviewObjects());
  delete kept;
  // What is still listed when the canvas goes is destroyed with it.
  mat.AddPreviewObject(FilledRect(0, 0, 1, 1, kRed), CDW_KoltControlMatUI::kUnderlayList);
}

TEST_F(MatLayers, OutputPreviewHidesTheGridAndKeepsThePreferences) {
  GetAppSettings().showGrid = true;
  GetAppSettings().showMatCakeCircles = true;
  // The grid is part of the cached mat, so switching it on shows only after a refresh with
  // kRefreshMat. The pixel read next is kept, to be compared once the preview has ended.
  mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
  double vx, vy;
  mat.DocumentToView(1, 0.5, vx, vy);  // on the one-inch grid line
  const Rgb gridLine = PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), int(vx), int(vy));
  EXPECT_NE(gridLine, kWhite);
  TDW_KoltOutputSet a, b;
  a.AddVisibleObjects(owner.GetCurrentPage());
  mat.ShowOutputPreview(&a, &b, 3);
  EXPECT_TRUE(mat.IsPreviewing());
  EXPECT_EQ(mat.GetPreviewMode(), 3);
  EXPECT_EQ(PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), int(vx), int(vy)), kWhite);
  // The preview leaves the grid out of its picture only; the user's settings must read the same
  // during the preview as before it.
  EXPECT_TRUE(GetAppSettings().showGrid);
  EXPECT_TRUE(GetAppSettings().showMatCakeCircles);
  // A refresh during the preview keeps showing the preview.
  mat.Refresh(0);
  EXPECT_EQ(PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), int(vx), int(vy)), kWhite);

  std::string png;
  ASSERT_TRUE(mat.WritePreviewPng(png));
  ASSERT_GT(png.size(), 8u);
  // The comparison starts at the second byte because a PNG signature opens with a non-ASCII byte
  // before the letters.
  EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
  // A read position over the PNG bytes. Cairo asks for the data in pieces, so the position has to
  // survive from one callback to the next.
  struct Reader {
    const std::string* data;
    std::size_t at = 0;
  } reader{&png};
  cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* out, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        // Cairo needs exactly the length it asked for. A request past the end is refused, so a
        // truncated picture fails to decode and the size checks below fail with it.
        if (r->at + length > r->data->size()) return CAIRO_STATUS_READ_ERROR;
        r->data->copy(reinterpret_cast<char*>(out), length, r->at);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  EXPECT_EQ(cairo_image_surface_get_width(decoded), 240);
  // The width sets the scale: 240 / 420 is about 0.571, and 320 times that is 182.86, which is cut
  // down to 182 and not rounded to 183.
  EXPECT_EQ(cairo_image_surface_get_height(decoded), 182);  // 420 x 320 scaled to fit 240 x 240
  cairo_surface_destroy(decoded);

  mat.EndOutputPreview();
  EXPECT_FALSE(mat.IsPreviewing());
  // Ending the preview redraws the normal view by itself: the grid line is back without a refresh
  // from the caller.
  EXPECT_EQ(PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), int(vx), int(vy)), gridLine);
}

TEST_F(MatLayers, PrintPreviewShowsTheLegend) {
  mat.ShowPrintPreview(0);
  EXPECT_TRUE(mat.IsPreviewing());
  // The legend is found from the bottom right corner of the view, here at (340, 268) for the red
  // sample and (340, 280) for the blue one. Moving or resizing the legend means changing these
  // offsets.
  const Rgb swatch = PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), 420 - 80, 320 - 52);
  EXPECT_GT(swatch.r, 200);
  EXPECT_LT(swatch.g, 100);
  const Rgb draw = PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), 420 - 80, 320 - 40);
  EXPECT_GT(draw.b, 200);
  EXPECT_LT(draw.r, 100);
}

TEST_F(MatLayers, DrawEventsPaintTheDisplayLayerAndResetTheMode) {
  Page().AddObject(FilledRect(0.5, 0.5, 1, 1, kRed), 0, nullptr);
  mat.Refresh(0);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 420, 320);
  cairo_t* cr = cairo_create(target);
  mat.RequestDisplay();
  // The request only marks what the next draw event has to do; OnDrawEvent carries it out and sets
  // the mode back to 0.
  EXPECT_EQ(mat.GetDrawMode(), 3);
  mat.OnDrawEvent(cr);
  EXPECT_EQ(mat.GetDrawMode(), 0);
  cairo_surface_flush(target);
  const CDW_DrawContext& display = mat.Layer(CDW_KoltControlMatUI::kDisplayLayer);
  const unsigned char* a = cairo_image_surface_get_data(target);
  bool flipped = false;
  const unsigned char* b = display.GetPixels(flipped);
  ASSERT_NE(b, nullptr);
  int differing = 0;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 420; ++x) {
      const auto pa =
          *reinterpret_cast<const std::uint32_t*>(a + y * cairo_image_surface_get_stride(target) + x * 4);
      const auto pb = *reinterpret_cast<const std::uint32_t*>(b + y * display.GetStride() + x * 4);
      // The top byte of an RGB24 pixel is unused and may hold anything, so it is masked off before
      // the comparison.
      differing += (pa & 0xffffff) != (pb & 0xffffff);
    }
  EXPECT_EQ(differing, 0);
  cairo_destroy(cr);
  cairo_surface_destroy(target);
}

TEST_F(MatLayers, CaretLineRectangleAndBlinkTimer) {
  mat.SetCaretLine(30, 40, 10, 90);
  // The ends may come in any order: x runs from 10 to 30 and y from 40 to 90, and 8 pixels are
  // added on each side, giving 2, 32, 38 and 98.
  EXPECT_EQ(mat.GetCaretRect(), (TDW_Rect{2, 32, 38, 98}));
  mat.SetCaretLine(std::nan(""), 1e300, 0, 0);  // no undefined conversion
  // The left edge is 0 less the margin of 8, so the NaN does not find its way into the rectangle.
  EXPECT_EQ(mat.GetCaretRect().left, -8);

  MatOwner empty(false);
  TestMat bare(&empty);
  bare.SetCaretBlinking(true);  // nothing without a page
  EXPECT_FALSE(bare.IsCaretTimerRunning());

  mat.SetCaretBlinking(true);
  EXPECT_TRUE(mat.IsCaretTimerRunning());
  EXPECT_TRUE(Page().GetSelection().textCaret);
  // The timer fires at once: wait for the blink's draw mode, bounded.
  for (int i = 0; i < 200 && mat.GetDrawMode() != 4; ++i) RunCurrentEventLoop(0.05);
  // The wait above ends after 200 rounds of 0.05 seconds, about ten seconds at most, so a timer
  // that never fires fails here instead of hanging the test.
  EXPECT_EQ(mat.GetDrawMode(), 4);
  mat.SetCaretBlinking(false);
  EXPECT_FALSE(mat.IsCaretTimerRunning());
  EXPECT_FALSE(mat.GetCaretPhase());
  // Stopping the timer does not withdraw the redraw it asked for. The mode stays at 4 because no
  // draw event has run in this test to reset it.
  EXPECT_EQ(mat.GetDrawMode(), 4);
}


// A picture's colour words, row by row (alpha and padding left out).
struct Words {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

Words WordsOf(cairo_surface_t* surface) {
  Words words;
  // A missing surface gives an empty picture of size zero, which DifferingPixels reports as -1 and
  // never as a match.
  if (surface == nullptr) return words;
  cairo_surface_flush(surface);
  words.width = cairo_image_surface_get_width(surface);
  words.height = cairo_image_surface_get_height(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < words.height; ++y)
    for (int x = 0; x < words.width; ++x)
      words.pixels.push_back(*reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xffffff);
  return words;
}

// Pixels in which two pictures differ; -1 for pictures of other sizes.
int DifferingPixels(const Words& a, const Words& b) {
  // Two empty pictures also give -1, so a comparison that expects 0 cannot pass merely because
  // both layers were missing.
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return -1;
  int differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
  return differing;
}

// What the view shows: the canvas's draw event painted into a window-like picture.
Words Shown(CDW_KoltControlMatUI& canvas) {
  cairo_surface_t* target =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, canvas.GetViewWidth(), canvas.GetViewHeight());
  cairo_t* cr = cairo_create(target);
  canvas.OnDrawEvent(cr);
  cairo_destroy(cr);
  Words words = WordsOf(target);
  cairo_surface_destroy(target);
  return words;
}

Words LayerWords(CDW_KoltControlMatUI& canvas, CDW_KoltControlMatUI::LayerId id) {
  // Asking for a layer has a side effect: a canvas that keeps no object or display layer makes
  // one. Checks of HasObjectLayer and HasDisplayLayer, and a reading by Shown, have to come first.
  return WordsOf(canvas.Layer(id).GetSurface());
}

// A page that puts nothing on the mat keeps no object layer and its display draws on the mat's
// pixels; what the view shows must be what the full drawing gives, which a page holding only a
// hidden object still takes.
class MatWithoutObjects : public MatLayers {
 protected:
  void SetUp() override {
    MatLayers::SetUp();
    GetAppSettings().showGrid = true;
    CDW_KoltObject* hidden = FilledRect(0.5, 0.5, 1, 1, kRed);
    // The hidden object paints nothing but still counts as an object, so this canvas keeps all its
    // layers and its pictures serve as the reference for the empty page.
    hidden->SetVisible(false);
    other.GetCurrentPage()->AddObject(hidden, 0, nullptr);
    for (TestMat* m : {&mat, &full}) {
      m->SetMatSize(3, 2, 1 | 4);
      m->Refresh(CDW_KoltControlMatUI::kRefreshMat);
    }
  }
  // Both canvases after the same step: the view shows the same pixels, and so does the display
  // layer when asked for (which makes it a picture of its own again).
  void ExpectSameDisplay(const char* step, bool shared = true) {
    SCOPED_TRACE(step);
    // The layer checks come before any reading, because LayerWords further down gives the canvas a
    // display layer of its own and would spoil them.
    EXPECT_FALSE(mat.HasObjectLayer());
    EXPECT_EQ(mat.HasDisplayLayer(), !shared);
    EXPECT_TRUE(full.HasObjectLayer());
    EXPECT_TRUE(full.HasDisplayLayer());
    const Words expected = LayerWords(full, CDW_KoltControlMatUI::kDisplayLayer);
    EXPECT_EQ(DifferingPixels(Shown(mat), expected), 0);
    EXPECT_EQ(DifferingPixels(Shown(full), expected), 0);
    EXPECT_EQ(DifferingPixels(LayerWords(mat, CDW_KoltControlMatUI::kDisplayLayer), expected), 0);
    EXPECT_TRUE(mat.HasDisplayLayer());
    // The mat got its pixels under the rulers back.
    EXPECT_EQ(DifferingPixels(LayerWords(mat, CDW_KoltControlMatUI::kMatLayer),
                              LayerWords(full, CDW_KoltControlMatUI::kMatLayer)),
              0);
    // A refresh of the empty page shares the mat again, whatever the tool.
    mat.Refresh(0);
    // Both canvases are refreshed together so that they enter the next step in the same state.
    full.Refresh(0);
    EXPECT_FALSE(mat.HasDisplayLayer());
    EXPECT_EQ(DifferingPixels(Shown(mat), LayerWords(full, CDW_KoltControlMatUI::kDisplayLayer)), 0);
  }

  MatOwner other;
  // It has the same view size as the other canvas, since pictures of different sizes cannot be
  // compared; the resize step below is likewise run on both.
  TestMat full{&other, 420, 320};
};

TEST_F(MatWithoutObjects, EveryRedrawShowsWhatTheFullDrawingShows) {
  struct Step {
    const char* name;
    void (*run)(TestMat&);
    bool shared;  // the display draws on the mat's pixels after it
  };
  // The steps build on one another: the zoom of 2.5, the scroll and the smaller view stay in force
  // for those that follow. The node tool makes the display a picture of its own, and going back to
  // the arrow tool lets it share the mat again. Inserting a step changes the state of all later
  // ones.
  const Step steps[] = {
      {"refresh", [](TestMat& m) { m.Refresh(0); }, true},
      {"refresh with the mat", [](TestMat& m) { m.Refresh(CDW_KoltControlMatUI::kRefreshMat); }, true},
      {"rebuild", [](TestMat& m) { m.RebuildDisplay(); }, true},
      {"zoom", [](TestMat& m) { m.SetZoomFactor(2.5); }, true},
      {"scroll", [](TestMat& m) { m.StoreScrollOffset(130, 70); }, true},
      {"pointer guides",
       [](TestMat& m) {
         m.mouseX = 150;
         m.mouseY = 90;
         m.Flush(true);
       },
       true},
      {"resize",
       [](TestMat& m) {
         m.SetViewSize(380, 300);
         m.OnResize();
       },
       true},
      {"rulers hidden",
       [](TestMat& m) {
         m.SetRulersVisible(false, true);
         m.Refresh(0);
       },
       true},
      {"rulers shown",
       [](TestMat& m) {
         m.SetRulersVisible(true, true);
         m.Refresh(0);
       },
       true},
      {"node tool", [](TestMat& m) { m.SelectToolById(CDW_KoltControlMatUI::kNodeToolId, true); }, false},
      {"node tool scrolled", [](TestMat& m) { m.StoreScrollOffset(40, 20); }, false},
      {"arrow tool", [](TestMat& m) { m.SelectToolById(0, true); }, true},
  };
  ExpectSameDisplay("start");
  for (const Step& step : steps) {
    step.run(mat);
    step.run(full);
    ExpectSameDisplay(step.name, step.shared);
  }
}

TEST_F(MatWithoutObjects, TheLayerComesWithTheFirstObjectOrPreviewAndGoesWithTheLast) {
  CDW_KoltObject* first = FilledRect(0.5, 0.5, 1, 1, kRed);
  Page().AddObject(first, 0, nullptr);
  mat.Refresh(0);
  EXPECT_TRUE(mat.HasObjectLayer());
  EXPECT_TRUE(IsReddish(DisplayAt(1, 1)));
  ASSERT_TRUE(Page().DeleteObject(first, nullptr));
  mat.Refresh(0);
  // The reference canvas had no object to remove, but it is refreshed too so that both have just
  // been redrawn when they are compared.
  full.Refresh(0);
  ExpectSameDisplay("last object deleted");

  mat.AddPreviewObject(FilledRect(0.25, 0.25, 1, 1, kBlue), CDW_KoltControlMatUI::kUnderlayList);
  mat.Refresh(0);
  EXPECT_TRUE(mat.HasObjectLayer());
  EXPECT_TRUE(IsBluish(DisplayAt(0.5, 0.5)));
  mat.ClearPreviewObjects(true);
  mat.Refresh(0);
  full.Refresh(0);
  ExpectSameDisplay("preview cleared");

  // A tool that asks for the object layer gets the mat as the full drawing has it.
  EXPECT_EQ(DifferingPixels(LayerWords(mat, CDW_KoltControlMatUI::kObjectLayer),
                            LayerWords(full, CDW_KoltControlMatUI::kObjectLayer)),
            0);
  // The layer made on request lasts only until the next refresh of the empty page, so its pixels
  // must not be counted on beyond that.
  EXPECT_TRUE(mat.HasObjectLayer());
  mat.Refresh(0);
  EXPECT_FALSE(mat.HasObjectLayer());
}

TEST_F(MatWithoutObjects, PreviewsOfAnEmptyPageMatchTheFullDrawing) {
  // Each canvas gets its own pair of sets, filled from its own page. The second set of each pair
  // stays empty.
  TDW_KoltOutputSet a, b, c, d;
  a.AddVisibleObjects(owner.GetCurrentPage());
  c.AddVisibleObjects(other.GetCurrentPage());
  mat.ShowOutputPreview(&a, &b, 3);
  full.ShowOutputPreview(&c, &d, 3);
  // The empty page is read through Shown, as asking for its display layer could build a new
  // picture and hide a fault in the shared one.
  EXPECT_EQ(DifferingPixels(Shown(mat), LayerWords(full, CDW_KoltControlMatUI::kDisplayLayer)), 0);
  mat.EndOutputPreview();
  full.EndOutputPreview();
  ExpectSameDisplay("output preview ended");
  mat.ShowPrintPreview(0);
  full.ShowPrintPreview(0);
  EXPECT_EQ(DifferingPixels(Shown(mat), LayerWords(full, CDW_KoltControlMatUI::kDisplayLayer)), 0);
}

}  // namespace
