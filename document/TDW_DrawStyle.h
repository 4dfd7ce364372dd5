// TDW_DrawStyle: the style that new objects take when the user draws them: fill kind, colour and
// alpha, gradient or pattern, stroke kind, colour, alpha, width, cap, join and miter limit, and the
// laser pen. One process-wide record (CurrentDrawStyle) lives from start-up to exit; the side bar
// changes it through the setters while nothing is selected, the drawing tools apply it to each
// object they create (ApplyTo, ApplyStrokeTo; CDW_KoltObject::ApplyAttributes takes its fill or
// stroke half).
//
// The style owns its pattern, gradient and pen; objects take copies. Colours are the objects' own
// words, red in the low byte (0xAABBGGRR), with 0xFF in the top byte as the tools write them.
// Main thread only.
#pragma once

#include <cstdint>

class CDW_KoltGradient;
class CDW_KoltObject;
class TDW_PatternFill;
struct TDW_Pen;

struct TDW_DrawStyle {
  TDW_DrawStyle();
  ~TDW_DrawStyle();
  TDW_DrawStyle(const TDW_DrawStyle& other);
  TDW_DrawStyle& operator=(const TDW_DrawStyle& other);

  // Every value to its default; the pattern and pen are deleted, the gradient becomes black (0)
  // to white (1), both stops opaque.
  void Reset();

  void SetFillType(std::int32_t type) { fillType = type; }
  void SetFillColor(std::uint32_t color) { fillColor = color; }
  void SetFillAlpha(double alpha) { fillAlpha = alpha; }
  void SetStrokeType(std::int32_t type) { strokeType = type; }
  void SetStrokeColor(std::uint32_t color) { strokeColor = color; }
  void SetStrokeAlpha(double alpha) { strokeAlpha = alpha; }
  void SetStrokeWidth(double width) { strokeWidth = width; }
  void SetStrokeCap(std::int32_t cap) { strokeCap = cap; }
  void SetStrokeJoin(std::int32_t join) { strokeJoin = join; }
  void SetStrokeMiter(double miter) { miterLimit = miter; }
  void SetListChoice(std::int32_t value) { listChoice = value; }
  // Copies the gradient into the style's own; null changes nothing.
  void SetGradient(const CDW_KoltGradient* source);
  // The style keeps a copy when the pattern is not null and its picture file exists; otherwise
  // it has no pattern.
  void SetPattern(const TDW_PatternFill* source);
  // A copy of the pen (new id), or no pen for null.
  void SetPen(const TDW_Pen* source);

  const TDW_PatternFill* GetPattern() const { return pattern_; }
  // Null only when no gradient factory was registered at construction.
  const CDW_KoltGradient* GetGradient() const { return gradient_; }
  const TDW_Pen* GetPen() const { return pen_; }

  // Stroke values (and the pen for stroke type 2), then fill values (the gradient for fill type
  // 3, the pattern for fill type 2) through the object's setters.
  void ApplyTo(CDW_KoltObject& object) const;
  // The stroke half of ApplyTo.
  void ApplyStrokeTo(CDW_KoltObject& object) const;

  // Values, in the record's order. The two leading integers are carried, not used.
  std::int32_t reserved1 = 0;
  std::int32_t reserved2 = 2;
  std::int32_t listChoice = 0;  // shown by the style section; not applied
  std::int32_t fillType = 1;    // 2 pattern, 3 gradient
  std::uint32_t fillColor = 0xFF000000u;
  double fillAlpha = 1.0;
  std::int32_t strokeType = 1;  // 2 pen
  std::uint32_t strokeColor = 0xFF000000u;
  double strokeAlpha = 1.0;
  double strokeWidth = 1.0;
  std::int32_t strokeCap = 0;
  std::int32_t strokeJoin = 0;
  double miterLimit = 10.0;

 private:
  void CopyOwned(const TDW_DrawStyle& other);

  TDW_PatternFill* pattern_ = nullptr;    // owned
  CDW_KoltGradient* gradient_ = nullptr;  // owned
  TDW_Pen* pen_ = nullptr;                // owned
};

// The process-wide current drawing style (created on first use, kept until exit).
TDW_DrawStyle& CurrentDrawStyle();
