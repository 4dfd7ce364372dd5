// A pen record: colour (0x00BBGGRR), pen name, pen-set name and a process-wide unique id.
// Two records name the same pen when their ids are equal.
#pragma once

#include <cstdint>

#include "base/CDW_String.h"

struct TDW_Pen {
  std::uint32_t color = 0;
  CDW_String name;
  CDW_String setName;
  std::int32_t id = 0;

  // Gives the record the next id of the process-wide pen counter (first id 1).
  void Init();
  void Release();
  // True when the records differ in colour, pen name or pen-set name (ids are not compared).
  static bool IsDifferent(const TDW_Pen& a, const TDW_Pen& b);
};

// Looks up the pen nearest to a colour in the pen library with the given id. Registered by the
// engraving library; without a registered finder no library exists.
// Returns -1 when there is no such library, 0 when the library has no pen, 1 with out filled.
using TDW_NearestPenFinder = int (*)(std::int32_t libraryId, std::uint32_t color, TDW_Pen& out);
void RegisterNearestPenFinder(TDW_NearestPenFinder finder);
int FindNearestPenInLibrary(std::int32_t libraryId, std::uint32_t color, TDW_Pen& out);
