#include "devices/drivers/CutOrderIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "devices/drivers/TDW_CutObjectSorter.h"

namespace kolt_cut_order {

namespace {

using Entry = CDW_KoltCutObjectSorterEntry;
constexpr long kNone = -1;

// The bounds of the present entries below a node: the least and greatest value of each of
// min x, min y, max x, max y.
struct Summary {
  double lo[4];
  double hi[4];
  std::size_t count = 0;
};

double Coordinate(const Entry& entry, int k) {
  switch (k) {
    case 0:
      return entry.minX;
    case 1:
      return entry.minY;
    case 2:
      return entry.maxX;
    default:
      return entry.maxY;
  }
}

// A balanced tree over a fixed sequence of slots, each holding an entry that is present or not;
// every node sums up the bounds of the present entries below it. Splits at the middle, so a
// sequence put in k-d order makes it a k-d tree.
class SlotTree {
 public:
  explicit SlotTree(std::vector<Entry*> slots) : slots_(std::move(slots)), present_(slots_.size(), 0) {
    nodes_.resize(std::max<std::size_t>(1, 4 * slots_.size()));
    if (!slots_.empty()) Build(1, 0, slots_.size());
  }

  std::size_t Size() const { return slots_.size(); }
  Entry* At(std::size_t slot) const { return slots_[slot]; }
  bool Present(std::size_t slot) const { return present_[slot] != 0; }

  void SetPresent(std::size_t slot, bool present) {
    present_[slot] = present ? 1 : 0;
    Update(1, 0, slots_.size(), slot);
  }
  // After the entry's bounds changed.
  void Refresh(std::size_t slot) { Update(1, 0, slots_.size(), slot); }

  // The first present slot at or after `from` whose node sums `possible` never rules out and
  // which `accept` takes; kNone when there is none.
  template <typename Possible, typename Accept>
  long FirstFrom(std::size_t from, const Possible& possible, const Accept& accept) const {
    if (slots_.empty()) return kNone;
    return First(1, 0, slots_.size(), from, possible, accept);
  }

  // Every present slot, in order, that the node test does not rule out and `accept` takes.
  template <typename Possible, typename Accept>
  void All(const Possible& possible, const Accept& accept, std::vector<std::size_t>& out) const {
    if (!slots_.empty()) Collect(1, 0, slots_.size(), possible, accept, out);
  }

  // The present entry with the least `distance` to the reference, the least `order` among equal
  // ones; `bound` gives a distance no entry below a node can undercut.
  template <typename Distance, typename Bound, typename Order>
  long Nearest(const Distance& distance, const Bound& bound, const Order& order) const {
    long best = kNone;
    double bestDistance = 0;
    if (!slots_.empty()) Search(1, 0, slots_.size(), distance, bound, order, best, bestDistance);
    return best;
  }

 private:
  void Build(std::size_t node, std::size_t lo, std::size_t hi) {
    if (hi - lo > 1) {
      const std::size_t mid = lo + (hi - lo) / 2;
      Build(2 * node, lo, mid);
      Build(2 * node + 1, mid, hi);
    }
    Pull(node, lo, hi);
  }

  void Pull(std::size_t node, std::size_t lo, std::size_t hi) {
    Summary& s = nodes_[node];
    s.count = 0;
    for (int k = 0; k < 4; ++k) {
      s.lo[k] = 0;
      s.hi[k] = 0;
    }
    auto merge = [&s](const double* lows, const double* highs, std::size_t count) {
      if (count == 0) return;
      for (int k = 0; k < 4; ++k) {
        s.lo[k] = s.count == 0 ? lows[k] : std::min(s.lo[k], lows[k]);
        s.hi[k] = s.count == 0 ? highs[k] : std::max(s.hi[k], highs[k]);
      }
      s.count += count;
    };
    if (hi - lo == 1) {
      if (present_[lo]) {
        double values[4];
        for (int k = 0; k < 4; ++k) values[k] = Coordinate(*slots_[lo], k);
        merge(values, values, 1);
      }
      return;
    }
    const Summary& left = nodes_[2 * node];
    const Summary& right = nodes_[2 * node + 1];
    merge(left.lo, left.hi, left.count);
    merge(right.lo, right.hi, right.count);
  }

  void Update(std::size_t node, std::size_t lo, std::size_t hi, std::size_t slot) {
    if (hi - lo > 1) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (slot < mid) {
        Update(2 * node, lo, mid, slot);
      } else {
        Update(2 * node + 1, mid, hi, slot);
      }
    }
    Pull(node, lo, hi);
  }

  template <typename Possible, typename Accept>
  long First(std::size_t node, std::size_t lo, std::size_t hi, std::size_t from, const Possible& possible,
             const Accept& accept) const {
    if (hi <= from || nodes_[node].count == 0 || !possible(nodes_[node])) return kNone;
    if (hi - lo == 1) return accept(lo) ? static_cast<long>(lo) : kNone;
    const std::size_t mid = lo + (hi - lo) / 2;
    const long left = First(2 * node, lo, mid, from, possible, accept);
    if (left != kNone) return left;
    return First(2 * node + 1, mid, hi, from, possible, accept);
  }

  template <typename Possible, typename Accept>
  void Collect(std::size_t node, std::size_t lo, std::size_t hi, const Possible& possible, const Accept& accept,
               std::vector<std::size_t>& out) const {
    if (nodes_[node].count == 0 || !possible(nodes_[node])) return;
    if (hi - lo == 1) {
      if (accept(lo)) out.push_back(lo);
      return;
    }
    const std::size_t mid = lo + (hi - lo) / 2;
    Collect(2 * node, lo, mid, possible, accept, out);
    Collect(2 * node + 1, mid, hi, possible, accept, out);
  }

  template <typename Distance, typename Bound, typename Order>
  void Search(std::size_t node, std::size_t lo, std::size_t hi, const Distance& distance, const Bound& bound,
              const Order& order, long& best, double& bestDistance) const {
    if (nodes_[node].count == 0) return;
    if (best != kNone && bound(nodes_[node]) > bestDistance) return;
    if (hi - lo == 1) {
      const double d = distance(lo);
      if (best == kNone || d < bestDistance || (d == bestDistance && order(lo) < order(best))) {
        best = static_cast<long>(lo);
        bestDistance = d;
      }
      return;
    }
    const std::size_t mid = lo + (hi - lo) / 2;
    const double leftBound = nodes_[2 * node].count ? bound(nodes_[2 * node]) : 0;
    const double rightBound = nodes_[2 * node + 1].count ? bound(nodes_[2 * node + 1]) : 0;
    if (leftBound <= rightBound) {
      Search(2 * node, lo, mid, distance, bound, order, best, bestDistance);
      Search(2 * node + 1, mid, hi, distance, bound, order, best, bestDistance);
    } else {
      Search(2 * node + 1, mid, hi, distance, bound, order, best, bestDistance);
      Search(2 * node, lo, mid, distance, bound, order, best, bestDistance);
    }
  }

  std::vector<Entry*> slots_;
  std::vector<std::uint8_t> present_;
  std::vector<Summary> nodes_;
};

// Positions 0..n-1 in k-d order of their box centres, split at the middle as SlotTree splits.
void KdOrder(const std::vector<Entry*>& entries, std::vector<std::size_t>& order, std::size_t lo, std::size_t hi) {
  if (hi - lo <= 1) return;
  double spread[2][2] = {{HUGE_VAL, -HUGE_VAL}, {HUGE_VAL, -HUGE_VAL}};
  for (std::size_t i = lo; i < hi; ++i) {
    const Entry& e = *entries[order[i]];
    const double cx = (e.minX + e.maxX) / 2, cy = (e.minY + e.maxY) / 2;
    spread[0][0] = std::min(spread[0][0], cx);
    spread[0][1] = std::max(spread[0][1], cx);
    spread[1][0] = std::min(spread[1][0], cy);
    spread[1][1] = std::max(spread[1][1], cy);
  }
  const bool alongX = spread[0][1] - spread[0][0] >= spread[1][1] - spread[1][0];
  const std::size_t mid = lo + (hi - lo) / 2;
  std::nth_element(order.begin() + static_cast<std::ptrdiff_t>(lo), order.begin() + static_cast<std::ptrdiff_t>(mid),
                   order.begin() + static_cast<std::ptrdiff_t>(hi), [&](std::size_t a, std::size_t b) {
                     const Entry& ea = *entries[a];
                     const Entry& eb = *entries[b];
                     return alongX ? ea.minX + ea.maxX < eb.minX + eb.maxX : ea.minY + ea.maxY < eb.minY + eb.maxY;
                   });
  KdOrder(entries, order, lo, mid);
  KdOrder(entries, order, mid, hi);
}

// Whether some entry summed up in s may come before b by the sweep of `kind` (never false when
// one does; the rule itself decides at the entries).
bool MayComeBefore(int kind, const Summary& s, const Entry& b, double band) {
  // Two values whose truncated difference is below the band differ by less than band + 1.
  const double near = band + 1;
  switch (kind) {
    case TDW_CutObjectSorter::kOrderByMinY:
      return s.lo[1] < b.minY || (s.lo[0] < b.minX && s.lo[1] < b.minY + near && s.hi[1] > b.minY - near);
    case TDW_CutObjectSorter::kOrderByMaxY:
      return s.hi[3] > b.maxY || (s.hi[2] > b.maxX && s.lo[3] < b.maxY + near && s.hi[3] > b.maxY - near);
    case TDW_CutObjectSorter::kOrderByMinX:
      return s.lo[0] < b.minX;
    default:
      return s.hi[2] > b.maxX;
  }
}

// No entry summed up in s lies nearer to r by BoxDistance than the plain gap between the boxes:
// BoxDistance is at least the gap across separated sides, and the overlap cases measure at
// least as far.
double LeastBoxDistance(const Summary& s, const Entry& r) {
  const double gapX = std::max({0.0, s.lo[0] - r.maxX, r.minX - s.hi[2]});
  const double gapY = std::max({0.0, s.lo[1] - r.maxY, r.minY - s.hi[3]});
  const double least = std::sqrt(gapX * gapX + gapY * gapY);
  // A hair below, so that rounding never hides an entry at the same distance.
  return least - 1e-9 * (1 + least);
}

}  // namespace

bool HasFiniteBounds(const std::vector<Entry*>& entries) {
  for (const Entry* e : entries) {
    if (!std::isfinite(e->minX) || !std::isfinite(e->minY) || !std::isfinite(e->maxX) || !std::isfinite(e->maxY))
      return false;
  }
  return true;
}

void WalkSweepIndexed(TDW_CutEntryList& list, SweepRule before, int kind, bool acrossIsVertical, double jumpLimit) {
  std::vector<Entry*>& entries = list.entries;
  const std::size_t n = entries.size();
  if (n == 0) return;
  const double band = list.band;

  SlotTree inOrder(entries);
  std::vector<std::size_t> kd(n);
  for (std::size_t i = 0; i < n; ++i) kd[i] = i;
  KdOrder(entries, kd, 0, n);
  std::vector<Entry*> kdEntries(n);
  std::vector<std::size_t> kdSlotOf(n);
  for (std::size_t s = 0; s < n; ++s) {
    kdEntries[s] = entries[kd[s]];
    kdSlotOf[kd[s]] = s;
  }
  SlotTree inSpace(kdEntries);
  for (std::size_t i = 0; i < n; ++i) {
    if (entries[i]->visited) continue;
    inOrder.SetPresent(i, true);
    inSpace.SetPresent(kdSlotOf[i], true);
  }

  // The scan for the sweep's first entry keeps a running best; `path` holds every position where
  // the best changed. Taking an entry off the path resumes the scan where it was taken; taking
  // any other entry leaves the scan's answer as it was.
  std::vector<std::size_t> path;
  std::vector<long> pathIndex(n, kNone);
  auto resume = [&](std::size_t from, long best) {
    if (best == kNone) {
      best = inOrder.FirstFrom(
          from, [](const Summary&) { return true; }, [](std::size_t) { return true; });
      if (best == kNone) return;
      pathIndex[static_cast<std::size_t>(best)] = static_cast<long>(path.size());
      path.push_back(static_cast<std::size_t>(best));
      from = static_cast<std::size_t>(best) + 1;
    }
    for (;;) {
      const Entry& b = *entries[static_cast<std::size_t>(best)];
      const long next = inOrder.FirstFrom(
          from, [&](const Summary& s) { return MayComeBefore(kind, s, b, band); },
          [&](std::size_t slot) { return before(*entries[slot], b, band); });
      if (next == kNone) return;
      pathIndex[static_cast<std::size_t>(next)] = static_cast<long>(path.size());
      path.push_back(static_cast<std::size_t>(next));
      best = next;
      from = static_cast<std::size_t>(next) + 1;
    }
  };
  auto take = [&](std::size_t position) {
    entries[position]->visited = 1;
    inOrder.SetPresent(position, false);
    inSpace.SetPresent(kdSlotOf[position], false);
    const long at = pathIndex[position];
    if (at == kNone) return;
    for (std::size_t i = static_cast<std::size_t>(at); i < path.size(); ++i) pathIndex[path[i]] = kNone;
    path.resize(static_cast<std::size_t>(at));
    resume(position + 1, path.empty() ? kNone : static_cast<long>(path.back()));
  };

  resume(0, kNone);
  if (path.empty()) return;
  std::size_t current = path.back();
  take(current);
  std::vector<Entry*> result{entries[current]};
  result.reserve(n);
  for (std::size_t step = 1; step < n; ++step) {
    const Entry& here = *entries[current];
    const long nearestSlot = inSpace.Nearest(
        [&](std::size_t slot) {
          double h = 0, v = 0;
          return BoxDistance(*kdEntries[slot], here, &h, &v);
        },
        [&](const Summary& s) { return LeastBoxDistance(s, here); }, [&](long slot) { return kd[slot]; });
    const long nearest = nearestSlot == kNone ? kNone : static_cast<long>(kd[static_cast<std::size_t>(nearestSlot)]);
    const long sweep = path.empty() ? kNone : static_cast<long>(path.back());
    long taken = kNone;
    if (nearest == kNone && sweep == kNone) return;
    if (nearest == kNone || sweep == kNone || nearest == sweep) {
      taken = nearest != kNone ? nearest : sweep;
    } else {
      double h = 0, v = 0, ignoredH = 0, ignoredV = 0;
      const double nearDistance = BoxDistance(*entries[static_cast<std::size_t>(nearest)], here, &h, &v);
      const double sweepDistance = BoxDistance(*entries[static_cast<std::size_t>(sweep)], here, &ignoredH, &ignoredV);
      const double across = acrossIsVertical ? v : h;
      taken = (sweepDistance > nearDistance && across < jumpLimit) ? nearest : sweep;
    }
    current = static_cast<std::size_t>(taken);
    take(current);
    result.push_back(entries[current]);
  }
  entries = std::move(result);
}

void AddCompoundsIndexed(TDW_CutEntryList& list, const std::vector<Entry*>& compounds) {
  SlotTree slots(compounds);
  for (std::size_t k = 0; k < compounds.size(); ++k) {
    Entry* entry = compounds[k];
    if (entry == nullptr) continue;
    if (entry->IsCompound()) {
      // The first compound in list order whose bounds hold the new one takes it.
      const long holder = slots.FirstFrom(
          0,
          [&](const Summary& s) {
            return s.lo[0] <= entry->minX && s.lo[1] <= entry->minY && s.hi[2] >= entry->maxX &&
                   s.hi[3] >= entry->maxY;
          },
          [&](std::size_t slot) { return slots.At(slot)->IsCompound() && slots.At(slot)->Contains(entry); });
      if (holder != kNone) {
        auto* compound = static_cast<CDW_KoltCutObjectSorterEntryCompound*>(slots.At(static_cast<std::size_t>(holder)));
        compound->InsertCompound(entry);
        slots.Refresh(static_cast<std::size_t>(holder));  // its bounds may have been recomputed
        continue;
      }
    }
    slots.SetPresent(k, true);
    if (!entry->IsCompound()) continue;
    std::vector<std::size_t> held;
    slots.All(
        [&](const Summary& s) {
          return s.hi[0] >= entry->minX && s.lo[2] <= entry->maxX && s.hi[1] >= entry->minY && s.lo[3] <= entry->maxY;
        },
        [&](std::size_t slot) {
          return slot != k && slots.At(slot)->IsCompound() && entry->Contains(slots.At(slot));
        },
        held);
    for (std::size_t slot : held) {
      slots.SetPresent(slot, false);
      entry->children.Append(slots.At(slot));
    }
  }
  for (std::size_t k = 0; k < compounds.size(); ++k) {
    if (slots.Present(k)) list.Append(slots.At(k));
  }
}

}  // namespace kolt_cut_order
