// The layers list of a page of 5,000 objects scrolled by one page per draw, beside the same rows
// (background, separator, left cell bevel, colour swatch, name) drawn directly with cairo into
// an image of the same size. The list rebuilds its rows from the page at every draw.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>

#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "draw/TDW_Icon.h"
#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "properties/CDW_KoltControlLayersUI.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "windowing/HIView.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Measures the cost of drawing one screenful of layer rows in two ways over the same generated
// document. BenchOwner builds the page and stands in for the properties owner, BenchHost gives the
// list a window and a pane to live in, and BenchList lets the loop choose the first visible row.
// The second benchmark needs no window: it reads the page's objects directly and paints comparable
// rows with cairo. Both advance the first row by the same step, so they walk through the same
// rows.
constexpr int kObjects = 5000;
constexpr int kViewWidth = 300, kViewHeight = 480;
constexpr int kRowHeight = CDW_KoltControlLayersUI::kRowHeight;
// Integer division: a row that would fit only partly at the bottom is not counted.
constexpr int kPageRows = kViewHeight / kRowHeight;

class BenchOwner : public CDW_KoltPropertiesOwner {
 public:
  BenchOwner() {
    document.AddPage(new TDW_KoltPage(&document));
    for (int i = 0; i < kObjects; ++i) {
      auto* shape = new CDW_KoltObjectShape;
      const double rect[4] = {double(i % 50), double(i / 50), double(i % 50 + 20), double(i / 50 + 20)};
      shape->GetPathList()->AddRect(rect);
      shape->SetName(CDW_String(("Shape " + std::to_string(i)).c_str()));
      document.GetCurrentPage()->AddObject(shape, 1, nullptr);
    }
  }
  CDW_Dialog* GetPropertiesHost() override { return nullptr; }
  CDW_KoltPropSideBarUI* GetPropSideBar() override { return nullptr; }
  TDW_KoltDocument* GetDocument() override { return &document; }
  TDW_KoltPage* GetCurrentPage() override { return document.GetCurrentPage(); }
  CDW_UndoAction_Kolt* CreateUndoAction(int, std::int32_t) override { return nullptr; }
  void CommitUndoAction(CDW_UndoAction_Kolt*) override {}
  void RefreshCanvas(std::uint32_t) override {}
  void RefreshLayersList(bool) override {}

  TDW_KoltDocument document;
};

// The list with its first visible row set by the benchmark (there is no scroll view here).
class BenchList : public CDW_KoltControlLayers {
 public:
  using CDW_KoltControlLayers::CDW_KoltControlLayers;
  int GetFirstVisibleRow() override { return first; }
  int first = 0;
};

class BenchHost : public CDW_Dialog {
 public:
  explicit BenchHost(CDW_Control& control) {
    CreateWindow(20, 20, kViewWidth + 20, kViewHeight + 20, kDialogFlagShow, nullptr);
    // Rect holds top, left, bottom, right, so the height comes before the width.
    const Rect bounds{0, 0, kViewHeight, kViewWidth};
    ControlRef pane = nullptr;
    CreateUserPaneControl(GetWindow(), &bounds, 0, &pane);
    const ControlID id{FourCC("uLyv"), 0};
    SetControlID(pane, &id);
    // The code must stay the same as the one in the pane's ControlID above, since it is what links
    // the control to that pane.
    BindControl(FourCC("uLyv"), control);
  }
  ~BenchHost() override { Destroy(); }
};

void BM_LayersListScrollByPage(benchmark::State& state) {
  EnsureQtApplication();
  BenchOwner owner;
  BenchList list(&owner);
  {
    // The inner scope destroys the host, and with it its window, while the list and its owner
    // still exist and before the remaining windows are disposed of.
    BenchHost host(list);
    for (auto _ : state) {
      // The modulus keeps first at or below kObjects - kPageRows - 1, so a full page of rows
      // always follows it and the scroll wraps to the top region instead of running past the end.
      list.first = (list.first + kPageRows) % (kObjects - kPageRows);
      list.DrawRows();
      benchmark::DoNotOptimize(list.GetRowImage().GetSurface());
    }
  }
  TestDisposeAllWindows();
}
BENCHMARK(BM_LayersListScrollByPage)->Unit(benchmark::kMicrosecond);

void BM_CairoRowsScrollByPage(benchmark::State& state) {
  EnsureQtApplication();
  BenchOwner owner;
  const auto& objects = static_cast<CDW_KoltObject*>(owner.GetCurrentPage()->GetRoot())->GetChildren();
  // The eye and the kind icon, scaled once as the list scales them.
  cairo_surface_t* icons[2];
  const char* const iconFiles[2] = {"layer_eye3.icns", "layer_single.icns"};
  for (int i = 0; i < 2; ++i) {
    TDW_Icon icon;
    icon.LoadPng(iconFiles[i], 0);
    icons[i] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* scaled = cairo_create(icons[i]);
    DrawIconInRect(scaled, icon, 0, 0, 16, 16);
    cairo_destroy(scaled);
  }
  // The image is 400 wide, more than kViewWidth, and the rows below are painted across that whole
  // width.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, kViewHeight + kRowHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 10);
  cairo_set_line_width(cr, 1);
  int first = 0;
  for (auto _ : state) {
    first = (first + kPageRows) % (kObjects - kPageRows);
    cairo_set_source_rgb(cr, 50 / 255.0, 50 / 255.0, 50 / 255.0);
    cairo_paint(cr);
    for (int i = 0; i < kPageRows; ++i) {
      // Rows run from the last child to the first: with first = 0 the top row shows objects[4999].
      // At the largest first and the last i the index is still 1, so it never goes negative.
      const CDW_KoltObject* object = objects[std::size_t(kObjects - 1 - first - i)];
      const double top = i * kRowHeight, bottom = top + kRowHeight;
      cairo_set_source_rgb(cr, 200 / 255.0, 200 / 255.0, 200 / 255.0);
      cairo_rectangle(cr, 0, top, 400, kRowHeight);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
      // A line of width 1 centred on a half coordinate covers exactly one pixel row; on a whole
      // coordinate antialiasing would spread it over two.
      cairo_move_to(cr, 0, bottom - 0.5);
      cairo_line_to(cr, 400, bottom - 0.5);
      cairo_stroke(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_move_to(cr, 0.5, bottom - 0.5);
      cairo_line_to(cr, 0.5, top + 0.5);
      cairo_line_to(cr, 55.5, top + 0.5);
      cairo_stroke(cr);
      cairo_set_source_rgb(cr, 80 / 255.0, 80 / 255.0, 80 / 255.0);
      cairo_move_to(cr, 55.5, top + 0.5);
      cairo_line_to(cr, 55.5, bottom - 0.5);
      // Stopping at 1.5 instead of 0.5 leaves the light left edge of the bevel intact in the
      // corner.
      cairo_line_to(cr, 1.5, bottom - 0.5);
      cairo_stroke(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_move_to(cr, 56.5, top);
      cairo_line_to(cr, 56.5, bottom);
      cairo_stroke(cr);
      // Two small plus marks, one in the middle of each half of the left cell's icon area;
      // kRowHeight / 2 is an integer, so adding 0.5 puts the strokes on pixel centres.
      for (double x : {12.5, 28.5}) {
        const double y = top + kRowHeight / 2 + 0.5;
        cairo_move_to(cr, x, y - 1);
        cairo_line_to(cr, x, y + 1);
        cairo_stroke(cr);
        cairo_move_to(cr, x - 1, y);
        cairo_line_to(cr, x + 1, y);
        cairo_stroke(cr);
      }
      const std::uint32_t colour = object->GetLayerColor();
      // Red is in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue
      // 255.
      cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                           ((colour >> 16) & 0xFF) / 255.0);
      cairo_rectangle(cr, 40, top + 4, 8, kRowHeight - 8);
      // Keeps the rectangle as the current path so that the black stroke below can outline it.
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
      cairo_set_source_surface(cr, icons[0], 4, top + 8);
      cairo_paint(cr);
      cairo_set_source_surface(cr, icons[1], 106, top + 8);
      cairo_paint(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      // cairo_show_text places the text's baseline, not its top, at this point.
      cairo_move_to(cr, 126, bottom - 12);
      cairo_show_text(cr, object->GetName().GetText());
    }
    // Pending drawing must be finished before the pixels are read directly, and doing it inside
    // the loop counts that work in the measured time.
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  for (cairo_surface_t* icon : icons) cairo_surface_destroy(icon);
}
BENCHMARK(BM_CairoRowsScrollByPage)->Unit(benchmark::kMicrosecond);

}  // namespace
