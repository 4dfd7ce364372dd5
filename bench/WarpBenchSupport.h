// What the warp benchmarks share: a page of about 100,000 nodes in zigzag stars, and the two
// measurements of an effect on it, its whole update and its point function alone over the points
// the update maps. Bench code; main thread only.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "designtools/CDW_KoltFx.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace warpbench {

// 400 zigzag stars of 250 points each, `perRow` to a row 960 / perRow units apart, the rows 48
// units apart; every edge is shorter than the warp's subdivision tolerance, so the nodes are the
// points an update maps.
inline std::vector<std::unique_ptr<CDW_KoltObject>> Stars(int perRow) {
  std::vector<std::unique_ptr<CDW_KoltObject>> stars;
  const double step = 960.0 / perRow;
  for (int i = 0; i < 400; ++i) {
    const double cx = step / 2 + (i % perRow) * step, cy = 24 + (i / perRow) * 48.0;
    auto* shape = new CDW_KoltObjectShape;
    CDW_KoltPathList* list = shape->GetPathList();
    for (int k = 0; k < 250; ++k) {
      const double r = k % 2 == 0 ? 20.0 : 19.0, a = k * 2 * std::numbers::pi / 250;
      if (k == 0)
        list->MoveTo(cx + r * std::cos(a), cy + r * std::sin(a), 0);
      else
        list->LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    list->EndPath(CDW_KoltPathList::kEndClose);
    stars.emplace_back(shape);
  }
  return stars;
}

inline void GiveSources(CDW_KoltFx& effect, const std::vector<std::unique_ptr<CDW_KoltObject>>& stars) {
  TDW_ObjectSelection selection(nullptr);
  for (const auto& star : stars) selection.Add(star.get(), false, false);
  effect.SetSources(selection, CDW_KoltFx::kFlattenSources);
}

// The effect's whole update, again and again.
inline void Update(benchmark::State& state, CDW_KoltFx& effect) {
  long points = 0;
  for (auto _ : state) {
    effect.Update();
    points = 0;
    for (const auto& [object, record] : effect.GetSources()) points += record->warped->CountNodes();
  }
  state.counters["points"] = static_cast<double>(points);
}

// The warp's point function alone over the source points of one update.
template <class Effect>
void PointsOnly(benchmark::State& state, Effect& effect) {
  effect.Update();
  std::vector<double> xs, ys;
  for (const auto& [object, record] : effect.GetSources())
    for (const CDW_KoltPath* contour : record->source->paths)
      for (const CDW_KoltPathNode* node : contour->nodes) {
        xs.push_back(node->x);
        ys.push_back(node->y);
      }
  double sum = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
      double x = 0, y = 0;
      effect.warp.TranslatePoint(xs[i], ys[i], x, y);
      sum += x + y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["points"] = static_cast<double>(xs.size());
}

}  // namespace warpbench
