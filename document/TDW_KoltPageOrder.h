// Reordering and sorting helpers shared by the page list of a document and the document list of a
// workspace.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kolt_order {

// Moves the entry at from so that, moving forward, it ends just before the entry that was at to
// (to = size puts it last) and, moving backward, it ends at to. Negative values count as 0;
// from == to changes nothing and answers false; a move whose from (or, backward, to) lies past the
// end changes nothing. A forward to past the size is taken as the size so the list stays intact.
template <typename T>
bool MoveEntry(std::vector<T>& list, int from, int to) {
  if (from < 0) from = 0;
  if (to < 0) to = 0;
  if (from == to) return false;
  const int count = static_cast<int>(list.size());
  if (from < to) {
    if (from >= count || to == 0) return true;
    if (to > count) to = count;
    T entry = list[static_cast<std::size_t>(from)];
    list.erase(list.begin() + from);
    list.insert(list.begin() + (to - 1), entry);
  } else {
    if (from >= count || to >= count) return true;
    T entry = list[static_cast<std::size_t>(from)];
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, entry);
  }
  return true;
}

// Sorts ascending as unsigned 32-bit values and removes repeats.
inline void SortUniqueUnsigned(std::vector<std::int32_t>& values) {
  std::sort(values.begin(), values.end(), [](std::int32_t a, std::int32_t b) {
    return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b);
  });
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace kolt_order
