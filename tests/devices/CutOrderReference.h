// The cut order as it was built first, kept as the reference that the indexed one must match:
// compounds placed one by one into the top-level lists, and every level walked by scanning the
// whole list twice per step.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "devices/drivers/TDW_CutObjectSorter.h"
#include "document/CDW_KoltObject.h"

namespace kolt_cut_reference {

using Entry = CDW_KoltCutObjectSorterEntry;
using Rule = bool (*)(const Entry& c, const Entry& b, double band);

// Fractions are dropped, not rounded: differences of 2.7 and -2.7 both give 2, and edges less than
// one unit apart have a gap of 0.
inline double Gap(double difference) { return std::fabs(std::trunc(difference)); }

// With a band of 100, corners at (20, 0), (10, 60) and (0, 120) beat one another in a circle: the
// third goes before the second, the second before the first, and the first before the third. The
// rule is therefore no valid order for std::sort, and what a scan picks can depend on the order of
// the list.
inline bool RowsFromTop(const Entry& c, const Entry& b, double band) {
  double gap = Gap(c.minY - b.minY);
  return (c.minY < b.minY && gap >= band) || (gap < band && c.minX < b.minX);
}
inline bool RowsFromBottom(const Entry& c, const Entry& b, double band) {
  double gap = Gap(c.maxY - b.maxY);
  return (c.maxY > b.maxY && gap >= band) || (gap < band && c.maxX > b.maxX);
}
inline bool ColumnsFromLeft(const Entry& c, const Entry& b, double) { return c.minX < b.minX; }
inline bool ColumnsFromRight(const Entry& c, const Entry& b, double) { return c.maxX > b.maxX; }

// The best is replaced only when the rule holds for the candidate, so of two tied entries the
// earlier one stays. Null means that every entry is visited.
inline Entry* FirstBySweep(const std::vector<Entry*>& entries, Rule before, double band) {
  Entry* best = nullptr;
  for (Entry* candidate : entries) {
    if (candidate->visited) continue;
    if (!best || before(*candidate, *best, band)) best = candidate;
  }
  return best;
}

// The comparison is strict, so at equal distances the earlier entry in the list wins.
inline Entry* NearestTo(const std::vector<Entry*>& entries, const Entry& current) {
  Entry* best = nullptr;
  double bestDistance = 0;
  for (Entry* candidate : entries) {
    if (candidate->visited) continue;
    double h = 0, v = 0;
    double distance = BoxDistance(*candidate, current, &h, &v);
    if (!best || distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

inline void WalkSweep(std::vector<Entry*>& entries, Rule before, bool acrossIsVertical, double jumpLimit,
                      double band) {
  if (entries.empty()) return;
  Entry* current = FirstBySweep(entries, before, band);
  if (!current) return;
  current->visited = 1;
  std::vector<Entry*> result{current};
  // The list keeps its order during the walk, because both scans settle ties by it; the new order
  // grows in result.
  for (size_t step = 1; step < entries.size(); ++step) {
    Entry* nearest = NearestTo(entries, *current);
    Entry* sweep = FirstBySweep(entries, before, band);
    Entry* taken = nullptr;
    // Leaving before the final move keeps the list whole, with no entry dropped.
    if (!nearest && !sweep) return;
    if (!nearest || !sweep || nearest == sweep) {
      taken = nearest ? nearest : sweep;
    } else {
      double h = 0, v = 0, ignoredH = 0, ignoredV = 0;
      double nearDistance = BoxDistance(*nearest, *current, &h, &v);
      double sweepDistance = BoxDistance(*sweep, *current, &ignoredH, &ignoredV);
      double across = acrossIsVertical ? v : h;
      // With a limit of 296, a nearest entry 150 away across the sweep beats a sweep entry 175
      // away; at 400 across it is refused and the sweep goes on. At equal distances the sweep
      // entry is taken.
      taken = (sweepDistance > nearDistance && across < jumpLimit) ? nearest : sweep;
    }
    taken->visited = 1;
    result.push_back(taken);
    current = taken;
  }
  entries = std::move(result);
}

inline void Order(TDW_CutEntryList& list, const TDW_CutObjectSorter& sorter, int depth) {
  if (depth == 0) {
    for (Entry* entry : list.entries) entry->ResetVisited();
  }
  for (Entry* entry : list.entries) Order(entry->children, sorter, depth + 1);
  switch (sorter.strategy) {
    case 0:
      WalkSweep(list.entries, RowsFromTop, true, sorter.verticalJumpLimit, list.band);
      break;
    case 1:
      WalkSweep(list.entries, RowsFromBottom, true, sorter.verticalJumpLimit, list.band);
      break;
    case 2:
      WalkSweep(list.entries, ColumnsFromLeft, false, sorter.horizontalJumpLimit, list.band);
      break;
    case 3:
      WalkSweep(list.entries, ColumnsFromRight, false, sorter.horizontalJumpLimit, list.band);
      break;
    default:
      break;
  }
  // The partition is stable, so compounds and plain entries each keep the order just walked. It
  // runs at every level of the tree.
  if (sorter.flags & TDW_CutObjectSorter::kFlagCompoundsFirst) {
    std::stable_partition(list.entries.begin(), list.entries.end(),
                          [](const Entry* entry) { return entry->IsCompound() != 0; });
  }
}

// Sort as it was: AddObject outside Sort places every compound at once with AddCompound.
inline void Sort(TDW_CutObjectSorter& sorter, int strategy, int flags) {
  // Emptied first, so that sorting the same sorter again does not add its objects to the earlier
  // tree.
  sorter.cutList.Clear();
  sorter.drawList.Clear();
  sorter.strategy = strategy;
  sorter.flags = flags;
  for (CDW_KoltObject* object : sorter.objects) sorter.AddObject(object);
  Order(sorter.drawList, sorter, 0);
  Order(sorter.cutList, sorter, 0);
}

}  // namespace kolt_cut_reference
