// The Position and size section's refresh after select-all on 10,000 objects, beside one plain
// pass over the selection reading the same attributes (bounds and the keep-proportions flag). The
// refresh should stay within three times the plain pass.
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

constexpr int kObjects = 10000;

// A main window with the panes, a document of kObjects rectangles, all selected.
class PosSizeBenchWindow : public CDW_KoltPropertiesOwner {
 public:
  PosSizeBenchWindow() {
    host.CreateWindow(0, 0, 800, 700, 0, nullptr);
    panel = std::make_unique<CDW_KoltPropertiesUI4>(this);
    panel->CreateSections();
    document = std::make_unique<TDW_KoltDocument>();
    document->AddPage(new TDW_KoltPage(document.get()));
    TDW_KoltPage* page = document->GetCurrentPage();
    for (int i = 0; i < kObjects; ++i) {
      auto* shape = new CDW_KoltObjectShape;
      const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
      const double rect[4] = {x, y, x + 15, y + 10};
      shape->GetPathList()->AddRect(rect);
      page->AddObject(shape, 0, nullptr);
    }
    page->SelectAll(true);
  }
  ~PosSizeBenchWindow() override { panel.reset(); }

  CDW_Dialog* GetPropertiesHost() override { return &host; }
  CDW_KoltPropSideBarUI* GetPropSideBar() override { return nullptr; }
  TDW_KoltDocument* GetDocument() override { return document.get(); }
  TDW_KoltPage* GetCurrentPage() override { return document->GetCurrentPage(); }
  CDW_UndoAction_Kolt* CreateUndoAction(int, std::int32_t) override { return nullptr; }
  void CommitUndoAction(CDW_UndoAction_Kolt*) override {}
  void RefreshCanvas(std::uint32_t) override {}
  void RefreshLayersList(bool) override {}

  CDW_Dialog host;
  std::unique_ptr<CDW_KoltPropertiesUI4> panel;
  std::unique_ptr<TDW_KoltDocument> document;
};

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
      mixed = mixed || k != keep;
    }
    benchmark::DoNotOptimize(rect);
    benchmark::DoNotOptimize(mixed);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PosSizeOnePass);

}  // namespace
