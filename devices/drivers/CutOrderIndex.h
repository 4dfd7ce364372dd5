// Indexes that let the cut order handle pages of tens of thousands of letters in n log n while
// keeping exactly the order of the plain scans: every query answers what the scan in list order
// would have found (the first match in list order, the strictly nearest with the earliest of equal
// ones), the trees only skip parts of the list that cannot hold the answer.
#pragma once

#include <cstddef>
#include <vector>

class CDW_KoltCutObjectSorterEntry;
class TDW_CutEntryList;

namespace kolt_cut_order {

// Whether every entry's bounds are finite numbers; the indexes rely on ordered comparisons.
bool HasFiniteBounds(const std::vector<CDW_KoltCutObjectSorterEntry*>& entries);

// Whether candidate c comes before the best so far b in a sweep.
using SweepRule = bool (*)(const CDW_KoltCutObjectSorterEntry& c, const CDW_KoltCutObjectSorterEntry& b, double band);

// The sweep walk of one list with the indexes; kind is the strategy code (0..3) whose rule
// `before` is. The list stays as it was when the walk runs out of entries before its last step,
// as the scan's does.
void WalkSweepIndexed(TDW_CutEntryList& list, SweepRule before, int kind, bool acrossIsVertical, double jumpLimit);

// Places compounds into an empty top-level list in their order exactly as AddCompound one by one
// would (the first compound in list order whose bounds hold the new one takes it, else it is
// appended and adopts every compound it holds).
void AddCompoundsIndexed(TDW_CutEntryList& list, const std::vector<CDW_KoltCutObjectSorterEntry*>& compounds);

}  // namespace kolt_cut_order
