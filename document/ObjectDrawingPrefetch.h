// Cache warming for loops that draw long runs of objects (a page's layer, a large selection).
//
// Drawing one object reads a chain of small heap blocks: the object, its outline list, the list's
// contour table, each contour and its node table, and the nodes. On a page of thousands of objects
// each link misses the caches, and each miss waits for the one before it. Called once per object
// of a run, Before asks for each link of the objects a few places further on, one link per object
// and call, so that by the time an object is drawn its whole chain has arrived. Hints only: the
// drawing is the same with or without them. One prefetcher a thread; the run must outlive the
// prefetcher and stay unchanged while it is drawn.
#pragma once

#include <cstddef>
#include <vector>

class CDW_KoltObject;
class CDW_KoltPathList;

class TDW_DrawPrefetch {
 public:
  explicit TDW_DrawPrefetch(const std::vector<CDW_KoltObject*>& objects) : objects_(objects) {}
  TDW_DrawPrefetch(const TDW_DrawPrefetch&) = delete;
  TDW_DrawPrefetch& operator=(const TDW_DrawPrefetch&) = delete;

  // Before drawing objects[index], for rising indices.
  void Before(std::size_t index);

 private:
  static constexpr std::size_t kRing = 8;
  const CDW_KoltPathList*& ListAt(std::size_t index) { return lists_[index % kRing]; }

  const std::vector<CDW_KoltObject*>& objects_;
  // The outline lists of the objects after the current one, found once each.
  const CDW_KoltPathList* lists_[kRing] = {};
  std::size_t listsUpTo_ = 0;  // lists_ holds the indices below this
};
