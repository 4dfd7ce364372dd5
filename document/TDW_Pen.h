// A pen record: a named colour (0x00BBGGRR, alpha in the high byte) with the name of the pen set it
// was put into and a process-wide unique id. Design objects and colour jobs keep their own copies.
#pragma once

#include <cstdint>

#include "base/CDW_String.h"

class CDW_XmlNode;

struct TDW_Pen {
  std::int32_t toolNumber = 0;  // kept by Assign: colour jobs keep their tool here
  std::uint32_t color = 0;
  CDW_String name;
  CDW_String setName;
  std::int32_t id = 0;
  std::int32_t setId = 0;  // 0 when the pen is in no set

  // Tool number 0, colour 0, empty texts, set id 0 and the next id of the process-wide pen
  // counter (first id 1; ids are never reused within a run).
  void Init();
  void Release();
  // Copies colour, name, id, set id and set name; the tool number stays.
  TDW_Pen& Assign(const TDW_Pen& other);
  // True when colour, names (case-sensitive), ids or set names differ.
  static bool Differs(const TDW_Pen& a, const TDW_Pen& b);
  // True when the records differ in colour, pen name or pen-set name (ids are not compared).
  static bool IsDifferent(const TDW_Pen& a, const TDW_Pen& b);
  bool SetColorAndName(std::uint32_t newColor, const CDW_String& newName);
  void SetName(const CDW_String& newName);
  // Reads a `pen` element: r, g and b (unsigned decimal, 0 when missing or not a number, low eight
  // bits kept) with alpha 0xFF, and the name (empty when missing). Id and set fields are untouched.
  bool ReadXml(const CDW_XmlNode& element);

  // The next id of the pen counter.
  static std::int32_t NextId();
};

// Looks up the pen nearest to a colour in the pen library with the given id. Registered by the
// engraving library; without a registered finder no library exists.
// Returns -1 when there is no such library, 0 when the library has no pen, 1 with out filled.
using TDW_NearestPenFinder = int (*)(std::int32_t libraryId, std::uint32_t color, TDW_Pen& out);
void RegisterNearestPenFinder(TDW_NearestPenFinder finder);
int FindNearestPenInLibrary(std::int32_t libraryId, std::uint32_t color, TDW_Pen& out);
