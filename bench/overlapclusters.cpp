// Overlap clusters of an output set: a design-like layout of small shapes in clumps (letters of a
// word, parts of a motif) with the clumps apart, plus some long strokes crossing several clumps.
// Run from 1,000 to 100,000 objects with a complexity report: the fitted curve should be n log n
// (RMS small), and clustering 100,000 objects should take at most 15 times as long as 10,000; the
// counter "ratio_to_10k" of the 100,000 run reports the measured ratio in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "devices/drivers/TDW_OverlapClusters.h"
#include "document/CDW_KoltObject.h"

namespace {

std::vector<std::unique_ptr<CDW_KoltObject>> MakeLayout(int count) {
  std::mt19937 random(2026);
  std::uniform_real_distribution<double> jitter(0, 30), size(4, 14), stroke(40, 160);
  std::vector<std::unique_ptr<CDW_KoltObject>> objects;
  objects.reserve(static_cast<std::size_t>(count));
  const int perClump = 8;
  const int clumps = count / perClump + 1;
  const int perRow = static_cast<int>(std::sqrt(clumps)) + 1;
  for (int i = 0; i < count; ++i) {
    const int clump = i / perClump;
    const double baseX = (clump % perRow) * 60.0, baseY = (clump / perRow) * 60.0;
    double x = baseX + jitter(random), y = baseY + jitter(random);
    double w = size(random), h = size(random);
    if (i % 97 == 0) w = stroke(random);  // a long stroke reaching over to the next clumps
    objects.push_back(std::make_unique<CDW_KoltObject>());
    const TDW_ObjectRect rect{x, y, x + w, y + h};
    objects.back()->SetBoundsRects(rect, rect);
  }
  // Interleave the clumps in the object list as a page's stacking order would.
  std::shuffle(objects.begin(), objects.end(), random);
  return objects;
}

double SecondsToCluster(const std::vector<CDW_KoltObject*>& list, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < repeats; ++r) {
    TDW_OverlapClusterList clusters;
    BuildOverlapClusters(clusters, list);
    benchmark::DoNotOptimize(clusters.data());
    FreeClusters(clusters);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

void BM_BuildOverlapClusters(benchmark::State& state) {
  const auto owned = MakeLayout(static_cast<int>(state.range(0)));
  std::vector<CDW_KoltObject*> list;
  for (const auto& object : owned) list.push_back(object.get());
  std::size_t clusterCount = 0;
  for (auto _ : state) {
    TDW_OverlapClusterList clusters;
    BuildOverlapClusters(clusters, list);
    clusterCount = clusters.size();
    benchmark::DoNotOptimize(clusters.data());
    FreeClusters(clusters);
  }
  state.counters["clusters"] = static_cast<double>(clusterCount);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
  if (state.range(0) == 100000) {
    // The ratio in this run, against a 10,000-object layout of the same kind.
    const auto smallOwned = MakeLayout(10000);
    std::vector<CDW_KoltObject*> small;
    for (const auto& object : smallOwned) small.push_back(object.get());
    const double smallTime = SecondsToCluster(small, 10);
    const double largeTime = SecondsToCluster(list, 2);
    state.counters["ratio_to_10k"] = largeTime / smallTime;
  }
}

BENCHMARK(BM_BuildOverlapClusters)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
