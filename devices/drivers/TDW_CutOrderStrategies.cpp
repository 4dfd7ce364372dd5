// The four sweep strategies of the cut order: greedy walks that take either the sweep's next entry
// or the entry nearest to the one just taken, the nearest only when it is strictly nearer and does
// not lie too far across the sweep.
#include <algorithm>
#include <cmath>

#include "devices/drivers/CutOrderIndex.h"
#include "devices/drivers/TDW_CutObjectSorter.h"

namespace {

using Entry = CDW_KoltCutObjectSorterEntry;
// Whether candidate c comes before the best so far b in the sweep.
using SweepRule = bool (*)(const Entry& c, const Entry& b, double band);

// The fraction is dropped before the band test: with a band of 96, a difference of 95.9 counts as
// 95 and stays in the same row, while 96 starts another.
double TruncatedGap(double difference) { return std::fabs(std::trunc(difference)); }

double PlainLength(double a, double b) { return std::sqrt(a * a + b * b); }

// Within a band the smaller x wins, even if that entry lies lower. The rule is not transitive:
// with (x, y) of A (200, 0), B (100, 60) and C (0, 120), B precedes A, C precedes B, yet A
// precedes C. It therefore serves a scan and cannot be a std::sort comparator, and list order can
// affect the result.
bool RowsFromTop(const Entry& c, const Entry& b, double band) {
  double gap = TruncatedGap(c.minY - b.minY);
  return (c.minY < b.minY && gap >= band) || (gap < band && c.minX < b.minX);
}

// The mirror image of RowsFromTop: rows run from the largest maxY downwards and, within a band,
// from the largest maxX.
bool RowsFromBottom(const Entry& c, const Entry& b, double band) {
  double gap = TruncatedGap(c.maxY - b.maxY);
  return (c.maxY > b.maxY && gap >= band) || (gap < band && c.maxX > b.maxX);
}

bool ColumnsFromLeft(const Entry& c, const Entry& b, double) { return c.minX < b.minX; }

bool ColumnsFromRight(const Entry& c, const Entry& b, double) { return c.maxX > b.maxX; }

// Returns null once all entries are visited. Under the column rules, ties keep the entry that
// comes first in the list.
Entry* FirstBySweep(const std::vector<Entry*>& entries, SweepRule before, double band) {
  Entry* best = nullptr;
  for (Entry* candidate : entries) {
    if (candidate->visited) continue;
    if (!best || before(*candidate, *best, band)) best = candidate;
  }
  return best;
}

// The current entry is already marked visited, so it cannot be its own nearest neighbour. Equal
// distances keep the earlier entry.
Entry* NearestTo(const std::vector<Entry*>& entries, const Entry& current) {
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

// Below this many entries the plain scans are quicker than building the indexes.
constexpr std::size_t kIndexedWalkFrom = 48;

// acrossIsVertical: the row sweeps limit the vertical jump, the column sweeps the horizontal one.
// Each step of the plain walk scans the list twice; long lists take the indexed walk, which gives
// the same order.
void WalkSweep(TDW_CutEntryList& list, SweepRule before, int kind, bool acrossIsVertical, double jumpLimit) {
  std::vector<Entry*>& entries = list.entries;
  if (entries.empty()) return;
  if (entries.size() >= kIndexedWalkFrom && kolt_cut_order::HasFiniteBounds(entries)) {
    kolt_cut_order::WalkSweepIndexed(list, before, kind, acrossIsVertical, jumpLimit);
    return;
  }
  // The walk relies on cleared visited marks, which Order provides at depth 0.
  Entry* current = FirstBySweep(entries, before, list.band);
  if (!current) return;
  current->visited = 1;
  std::vector<Entry*> result{current};
  for (size_t step = 1; step < entries.size(); ++step) {
    Entry* nearest = NearestTo(entries, *current);
    Entry* sweep = FirstBySweep(entries, before, list.band);
    Entry* taken = nullptr;
    // The list keeps its former order here, because the result has not been stored yet.
    if (!nearest && !sweep) return;
    if (!nearest || !sweep || nearest == sweep) {
      taken = nearest ? nearest : sweep;
    } else {
      double h = 0, v = 0, ignoredH = 0, ignoredV = 0;
      double nearDistance = BoxDistance(*nearest, *current, &h, &v);
      double sweepDistance = BoxDistance(*sweep, *current, &ignoredH, &ignoredV);
      double across = acrossIsVertical ? v : h;
      // With a limit of 296, a nearest entry at distance 20 beats a sweep entry at 50 if it lies
      // 100 across, but not if it lies 300 across. Equal distances go to the sweep.
      taken = (sweepDistance > nearDistance && across < jumpLimit) ? nearest : sweep;
    }
    taken->visited = 1;
    result.push_back(taken);
    current = taken;
  }
  // The list is replaced only after a full walk, when the result holds as many entries as before,
  // so no owned pointer is lost.
  entries = std::move(result);
}

// The corner-to-corner or edge-to-edge distance along one axis pair; see BoxDistance.
double PickNearerEdge(double gap, double along1, double along2, double* along) {
  double d1 = PlainLength(gap, along1);
  double d2 = PlainLength(gap, along2);
  // A gap of 30 with offsets of 40 and 0 gives lengths 50 and 30, so 30 is returned with the
  // offset 0. Equal lengths take the second offset.
  if (d2 > d1) {
    *along = along1;
    return d1;
  }
  *along = along2;
  return d2;
}

}  // namespace

double BoxDistance(const CDW_KoltCutObjectSorterEntry& c, const CDW_KoltCutObjectSorterEntry& r,
                   double* horizontalGap, double* verticalGap) {
  double dx = 0, dy = 0, distance = 0;
  const bool left = c.maxX <= r.minX;
  const bool right = !left && c.minX >= r.maxX;
  if (left || right) {
    dx = left ? c.maxX - r.minX : c.minX - r.maxX;
    // Boxes apart on both axes are measured corner to corner: dx of -30 and dy of -40 give
    // distance 50 and gaps of 30 and 40.
    if (c.maxY <= r.minY) {
      dy = c.maxY - r.minY;
      distance = PlainLength(dx, dy);
    } else if (c.minY >= r.maxY) {
      dy = c.minY - r.maxY;
      distance = PlainLength(dx, dy);
    } else {
      distance = PickNearerEdge(dx, c.minY - r.minY, c.maxY - r.maxY, &dy);
    }
  } else {
    dy = c.maxY <= r.minY ? c.maxY - r.minY : c.minY - r.maxY;
    // Here the x ranges overlap, so the sideways offset is taken between the left edges or the
    // right edges, whichever gives the shorter distance.
    distance = PickNearerEdge(dy, c.minX - r.minX, c.maxX - r.maxX, &dx);
  }
  if (horizontalGap) *horizontalGap = TruncatedGap(dx);
  if (verticalGap) *verticalGap = TruncatedGap(dy);
  return distance;
}

void CDW_KoltCutObjectSorterEntry::ResetVisited() {
  visited = 0;
  for (CDW_KoltCutObjectSorterEntry* child : children.entries) child->ResetVisited();
}

// The increased depth keeps nested lists from clearing marks again; the reset at depth 0 has
// already reached them.
void CDW_KoltCutObjectSorterEntry::OrderChildren(const TDW_CutObjectSorter& sorter, int depth) {
  children.Order(sorter, depth + 1);
}

void TDW_CutEntryList::Order(const TDW_CutObjectSorter& sorter, int depth) {
  if (depth == 0) {
    for (CDW_KoltCutObjectSorterEntry* entry : entries) entry->ResetVisited();
  }
  for (CDW_KoltCutObjectSorterEntry* entry : entries) entry->OrderChildren(sorter, depth);
  switch (sorter.strategy) {
    case TDW_CutObjectSorter::kOrderByMinY:
      OrderByMinY(sorter);
      break;
    case TDW_CutObjectSorter::kOrderByMaxY:
      OrderByMaxY(sorter);
      break;
    case TDW_CutObjectSorter::kOrderByMinX:
      OrderByMinX(sorter);
      break;
    case TDW_CutObjectSorter::kOrderByMaxX:
      OrderByMaxX(sorter);
      break;
    // An unknown strategy leaves the level in the order in which it was built.
    default:
      break;
  }
  // The stable partition keeps the sweep order within both groups: plain p1, compound C1, plain
  // p2, compound C2 becomes C1, C2, p1, p2. Among a compound's children this puts nested objects
  // ahead of its own contours.
  if (sorter.flags & TDW_CutObjectSorter::kFlagCompoundsFirst) {
    std::stable_partition(entries.begin(), entries.end(),
                          [](const CDW_KoltCutObjectSorterEntry* entry) { return entry->IsCompound() != 0; });
  }
}

// The rule and the strategy code passed along must describe the same sweep, since the indexed walk
// receives both.
void TDW_CutEntryList::OrderByMinY(const TDW_CutObjectSorter& sorter) {
  WalkSweep(*this, RowsFromTop, TDW_CutObjectSorter::kOrderByMinY, true, sorter.verticalJumpLimit);
}

void TDW_CutEntryList::OrderByMaxY(const TDW_CutObjectSorter& sorter) {
  WalkSweep(*this, RowsFromBottom, TDW_CutObjectSorter::kOrderByMaxY, true, sorter.verticalJumpLimit);
}

void TDW_CutEntryList::OrderByMinX(const TDW_CutObjectSorter& sorter) {
  WalkSweep(*this, ColumnsFromLeft, TDW_CutObjectSorter::kOrderByMinX, false, sorter.horizontalJumpLimit);
}

void TDW_CutEntryList::OrderByMaxX(const TDW_CutObjectSorter& sorter) {
  WalkSweep(*this, ColumnsFromRight, TDW_CutObjectSorter::kOrderByMaxX, false, sorter.horizontalJumpLimit);
}
