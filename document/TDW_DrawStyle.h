// The drawing tools' current style as design objects take it over (ApplyAttributes). The tools
// own the record and the records it points at; the object copies what it takes.
#pragma once

#include <cstdint>

class CDW_KoltGradient;
class TDW_ObjectRecord;
struct TDW_Pen;

struct TDW_DrawStyle {
  std::int32_t fillType = 1;
  std::uint32_t fillColor = 0xFF888888u;
  const TDW_ObjectRecord* patternFill = nullptr;  // used when fillType is 2
  const CDW_KoltGradient* gradient = nullptr;     // used when fillType is 3
  std::int32_t strokeType = 1;
  std::uint32_t strokeColor = 0xFF888888u;
  const TDW_Pen* pen = nullptr;  // used when strokeType is 2
};
