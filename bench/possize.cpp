// The side bar's refresh after select-all on 10,000 objects, beside one plain pass over the
// selection reading the same attributes: the Position and size section alone (bounds and the
// keep-proportions flag), and the five sections the selection updates (Document, Text, Appearance,
// Style, Position and size) with every attribute they show. Each refresh should stay within three
// times its plain pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/CDW_Dialog.h"
#include "framework/InterfaceBundle.h"
#include "geometry/CDW_KoltPathList.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "windowing/QtApplication.h"

namespace {

// Times two panel refreshes and two hand-written walks over one shared selection. Window() builds
// the window, panel, document and selected rectangles on first use, outside the timed loops, and
// the four benchmarks reuse them without changing the selection. Each reports objects per second,
// so a refresh and its plain pass can be set side by side. The plain passes keep their results in
// locals and hand them to DoNotOptimize, since nothing else uses them.
constexpr int kObjects = 10000;

// A main window with the panes, a document of kObjects rectangles, all selected.
class PosSizeBenchWindow : public CDW_KoltPropertiesOwner {
 public:
  PosSizeBenchWindow() {
    // The document first: the panes look at it while they are made.
    document = std::make_unique<TDW_KoltDocument>();
    document->AddPage(new TDW_KoltPage(document.get()));
    host.CreateWindow(0, 0, 800, 700, 0, nullptr);
    // The panel receives this window while it is still being constructed; the document and host
    // are ready by now, but the panel member is still null until the constructor returns.
    panel = std::make_unique<CDW_KoltPropertiesUI4>(this);
    panel->CreateSections();
    TDW_KoltPage* page = document->GetCurrentPage();
    for (int i = 0; i < kObjects; ++i) {
      auto* shape = new CDW_KoltObjectShape;
      // A grid of 100 columns with 20 units between origins: object 250 gets x = 1000, y = 40. At
      // 15 by 10 units the rectangles don't overlap.
      const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
      const double rect[4] = {x, y, x + 15, y + 10};
      shape->GetPathList()->AddRect(rect);
      page->AddObject(shape, 0, nullptr);
    }
    // Comes after the loop, so that all the rectangles are on the page when it selects; the
    // refresh benchmarks check the count before they time anything.
    page->SelectAll(true);
  }
  // Members are destroyed in reverse order of declaration, which would free the document before
  // the panel. Resetting the panel here lets it go while both the document and the host still
  // exist.
  ~PosSizeBenchWindow() override { panel.reset(); }

  CDW_Dialog* GetPropertiesHost() override { return &host; }
  CDW_KoltPropSideBarUI* GetPropSideBar() override { return nullptr; }
  TDW_KoltDocument* GetDocument() override { return document.get(); }
  TDW_KoltPage* GetCurrentPage() override { return document ? document->GetCurrentPage() : nullptr; }
  // This and the overrides below do nothing, so no undo recording or canvas refresh by this owner
  // enters the measured time.
  CDW_UndoAction_Kolt* CreateUndoAction(int, std::int32_t) override { return nullptr; }
  void CommitUndoAction(CDW_UndoAction_Kolt*) override {}
  void RefreshCanvas(std::uint32_t) override {}
  void RefreshLayersList(bool) override {}

  CDW_Dialog host;
  std::unique_ptr<CDW_KoltPropertiesUI4> panel;
  std::unique_ptr<TDW_KoltDocument> document;
};

// The application object comes first, as Qt needs it before any widget. The window is held by a
// plain static pointer and is never deleted, so its destructor does not run at exit, when Qt may
// already be gone.
PosSizeBenchWindow& Window() {
  static PosSizeBenchWindow* window = [] {
    EnsureQtApplication();
    OpenInterfaceBundle();
    return new PosSizeBenchWindow;
  }();
  return *window;
}

void BM_PosSizeUpdateFromSelection(benchmark::State& state) {
  PosSizeBenchWindow& window = Window();
  CDW_KoltPropertiesSectionUI4PosSize* section = window.panel->GetPosSizeSection();
  // With another count the rate per object would be wrong; SkipWithError also keeps the loop below
  // from running.
  if (window.GetCurrentPage()->GetSelection().Count() != kObjects) state.SkipWithError("select-all failed");
  for (auto _ : state) section->UpdateFromSelection();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PosSizeUpdateFromSelection);

// The same attributes in one walk: the union of the bounds and whether the objects keep their
// proportions.
void BM_PosSizeOnePass(benchmark::State& state) {
  TDW_ObjectSelection& selection = Window().GetCurrentPage()->GetSelection();
  for (auto _ : state) {
    double rect[4] = {0, 0, 0, 0};
    bool keep = false, mixed = false, first = true;
    for (int i = 0; i < selection.Count(); ++i) {
      const CDW_KoltObject* object = selection.At(i);
      const TDW_ObjectRect& b = object->GetBounds();
      const bool k = object->GetKeepAspectRatio();
      // The first object sets the union and the reference flag. Starting from the zeros instead
      // would stretch the box to the origin: objects from x = 20 to 35 would give 0 to 35.
      if (first) {
        rect[0] = b.left, rect[1] = b.top, rect[2] = b.right, rect[3] = b.bottom;
        keep = k;
        first = false;
        continue;
      }
      rect[0] = std::min(rect[0], b.left);
      rect[1] = std::min(rect[1], b.top);
      rect[2] = std::max(rect[2], b.right);
      rect[3] = std::max(rect[3], b.bottom);
      // Compares with the first object only, which is enough: if all equal the first, they equal
      // each other.
      mixed = mixed || k != keep;
    }
    benchmark::DoNotOptimize(rect);
    benchmark::DoNotOptimize(mixed);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PosSizeOnePass);

void BM_SectionsUpdateFromSelection(benchmark::State& state) {
  PosSizeBenchWindow& window = Window();
  if (window.GetCurrentPage()->GetSelection().Count() != kObjects) state.SkipWithError("select-all failed");
  for (auto _ : state) window.panel->UpdateFromSelection();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SectionsUpdateFromSelection);

// Every attribute the five sections show, read in one walk, each compared with the first
// object's.
void BM_SectionsOnePass(benchmark::State& state) {
  TDW_ObjectSelection& selection = Window().GetCurrentPage()->GetSelection();
  for (auto _ : state) {
    double rect[4] = {0, 0, 0, 0};
    // The lengths 7, 5 and 2 are repeated in the copies and comparisons below, so an added
    // attribute has to change them there too.
    std::int32_t ints[7] = {}, firstInts[7] = {};
    double reals[5] = {}, firstReals[5] = {};
    std::uint32_t colours[2] = {}, firstColours[2] = {};
    bool keep = false, firstKeep = false, allText = true, mixed = false;
    const TDW_DashStyle* dash = nullptr;
    for (int i = 0; i < selection.Count(); ++i) {
      const CDW_KoltObject* object = selection.At(i);
      const TDW_ObjectRect& b = object->GetBounds();
      object->GetFillType(ints[0]);
      object->GetStrokeType(ints[1]);
      object->GetStrokeCap(ints[2]);
      object->GetStrokeJoin(ints[3]);
      object->GetStyle(ints[4]);
      object->GetCutDrawType(ints[5]);
      object->GetFillColor(colours[0]);
      object->GetStrokeColor(colours[1]);
      object->GetStrokeWidth(reals[0]);
      object->GetStrokeMiter(reals[1]);
      object->GetFillAlpha(reals[2]);
      object->GetStrokeAlpha(reals[3]);
      object->GetShadowDetail(reals[4]);
      bool weld = false;
      object->GetWeld(weld);
      // Stored as an integer so that the one comparison of ints covers the weld flag as well.
      ints[6] = weld ? 1 : 0;
      keep = object->GetKeepAspectRatio();
      allText = allText && object->IsTextGroup();
      if (i == 0) {
        rect[0] = b.left, rect[1] = b.top, rect[2] = b.right, rect[3] = b.bottom;
        std::copy(ints, ints + 7, firstInts);
        std::copy(reals, reals + 5, firstReals);
        std::copy(colours, colours + 2, firstColours);
        firstKeep = keep;
        // Dash styles are compared by address, so two equal patterns held in different places
        // count as mixed.
        dash = object->GetCustomStroke();
        continue;
      }
      rect[0] = std::min(rect[0], b.left);
      rect[1] = std::min(rect[1], b.top);
      rect[2] = std::max(rect[2], b.right);
      rect[3] = std::max(rect[3], b.bottom);
      // Once mixed is true the comparisons are skipped, but the attributes of the remaining
      // objects are still read, as the pass is meant to measure that reading.
      mixed = mixed || keep != firstKeep || dash != object->GetCustomStroke() ||
              !std::equal(ints, ints + 7, firstInts) || !std::equal(reals, reals + 5, firstReals) ||
              !std::equal(colours, colours + 2, firstColours);
    }
    benchmark::DoNotOptimize(rect);
    benchmark::DoNotOptimize(mixed);
    benchmark::DoNotOptimize(allText);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SectionsOnePass);

}  // namespace
