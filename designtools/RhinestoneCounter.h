// Counting the stones of the rhinestone effects in a design: per stone colour and size for the
// project information (one count map per page, merged over all pages), and as one total for the
// selection's rhinestone command.
//
// The colour of an object's stones is the object's fill colour word; their size is the stone size
// (millimetres) of the rhinestone effect's own settings; their count is the number of stones laid
// out. Main thread only, like the object tree.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>

#include "shapes/CDW_KoltObjectUtilsBase.h"

class TDW_KoltPage;

// Sizes are compared exactly; a size that is not a number sorts after every other (so a damaged
// value cannot break the map's order).
struct TDW_StoneSizeOrder {
  bool operator()(double a, double b) const { return a < b || (!std::isnan(a) && std::isnan(b)); }
};

// Stone counts: colour word -> (stone size in millimetres -> number of stones).
struct TDW_RhinestoneCount {
  using SizeCounts = std::map<double, std::int32_t, TDW_StoneSizeOrder>;
  std::map<std::uint32_t, SizeCounts> colours;

  // Adds count stones of the colour and size (sums held at the largest 32-bit count).
  void Add(std::uint32_t colour, double size, std::int64_t count);
  // The count of one colour and size; 0 when absent.
  std::int32_t Get(std::uint32_t colour, double size) const;
  // All stones of the map.
  std::int64_t Total() const;
};

class CDW_KoltObjectUtilsRhinestoneCounter : public CDW_KoltObjectUtilsBase {
 public:
  CDW_KoltObjectUtilsRhinestoneCounter() = default;
  ~CDW_KoltObjectUtilsRhinestoneCounter() override;

  // Adds the stones of every childless object of the page's tree into counts. False (counts
  // unchanged) without a page or counts.
  static bool CountPage(const TDW_KoltPage* page, TDW_RhinestoneCount* counts);
  // Adds the source map's counts into the target's.
  static void Merge(TDW_RhinestoneCount& target, const TDW_RhinestoneCount& source);
  // Empties the map.
  static void Free(TDW_RhinestoneCount& counts);
  // The number of stones of the sources: groups, folders and texts sum their children; an object
  // with a rhinestone effect gives its stones; anything else 0.
  std::int32_t CountStones() const;

  // The stones the object's own rhinestone effect holds (0 without one), and its stone size.
  static std::int64_t StonesOf(const CDW_KoltObject& object, double* sizeMm);
};
