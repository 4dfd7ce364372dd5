// Scrolling the library's thumbnail grid: a scroll by one row must render the thumbnails of the
// row that came into view and no other; the rows a scroll renders are reported as a counter.
#include <benchmark/benchmark.h>

#include <vector>

#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbnailsUI.h"

namespace {

// A thumbnail with some drawing work in it: a gradient of bands, as a design preview has.
class BenchGridFile : public CDW_KoltFileEntry {
 public:
  explicit BenchGridFile(int index) : index_(index) { kind_ = kKoltEntrySvg; }
  bool DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) override {
    for (int band = 0; band < 20; ++band) {
      const std::uint32_t shade = std::uint32_t((index_ * 7 + band * 11) % 256);
      context.FillRect(TDW_Rect{rect.left, rect.top + band * 5, rect.right, rect.top + band * 5 + 5},
                       shade | shade << 8 | 0x300000u);
    }
    return true;
  }

 private:
  int index_;
};

class BenchGrid : public CDW_KoltControlMyLibraryThumbnailsUI {};

// A view of 600 x 500 points at zoom 0.5: 12 columns, 12 rows rendered; 2,400 files.
void BM_GridScrollOneRow(benchmark::State& state) {
  CDW_KoltFileEntryFolder folder("Bench");
  for (int i = 0; i < 2400; ++i) folder.AddChild(new BenchGridFile(i), 0);
  CDW_KoltFileEntrySelection selection;
  BenchGrid grid;
  grid.SetSelection(&selection);
  grid.SetViewSize(600, 500);
  grid.InitGridState();
  grid.SetFolder(&folder);
  const int cell = 50;
  const int lastRow = grid.GetGeometry().rows - grid.GetGeometry().visibleRows;
  int row = 0;
  const std::uint64_t rowsBefore = grid.GetRowsRendered();
  const std::uint64_t thumbsBefore = grid.GetThumbnailsRendered();
  std::uint64_t scrolls = 0;
  for (auto _ : state) {
    row = row < lastRow ? row + 1 : 0;
    grid.ScrollToOffset(row * cell);
    ++scrolls;
  }
  const double wraps = double(scrolls / std::uint64_t(lastRow + 1));
  // A wrap back to the top renders a whole page; every other scroll one row.
  state.counters["rows_drawn_per_scroll"] =
      benchmark::Counter(double(grid.GetRowsRendered() - rowsBefore), benchmark::Counter::kAvgIterations);
  state.counters["thumbnails_per_scroll"] =
      benchmark::Counter(double(grid.GetThumbnailsRendered() - thumbsBefore), benchmark::Counter::kAvgIterations);
  state.counters["full_redraws"] = wraps;
}
BENCHMARK(BM_GridScrollOneRow)->Unit(benchmark::kMicrosecond);

// The same scroll when every visible thumbnail is drawn again, for comparison.
void BM_GridRedrawAllRows(benchmark::State& state) {
  CDW_KoltFileEntryFolder folder("Bench");
  for (int i = 0; i < 2400; ++i) folder.AddChild(new BenchGridFile(i), 0);
  CDW_KoltFileEntrySelection selection;
  BenchGrid grid;
  grid.SetSelection(&selection);
  grid.SetViewSize(600, 500);
  grid.InitGridState();
  grid.SetFolder(&folder);
  const std::uint64_t rowsBefore = grid.GetRowsRendered();
  for (auto _ : state) grid.Layout(false, true);
  state.counters["rows_drawn_per_scroll"] =
      benchmark::Counter(double(grid.GetRowsRendered() - rowsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GridRedrawAllRows)->Unit(benchmark::kMicrosecond);

}  // namespace
