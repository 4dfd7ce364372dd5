// TDW_LineFillSettings: an object's line fill (hatching) parameters. The object keeps a copy
// (CDW_KoltObject::SetLineFillSettings); project files store it as the linefill element.
// Units: angle in degrees, spacing in inches. Plain values; main thread like the object tree.
#pragma once

#include <cstdint>

#include "document/TDW_ObjectRecord.h"

class CDW_KoltObject;
class CDW_KoltObjectShape;

class TDW_LineFillSettings : public TDW_ObjectRecord {
 public:
  static constexpr double kDefaultSpacing = 0.05;
  // Smallest spacing the line fill dialog accepts; the hatch loops on less.
  static constexpr double kMinimumSpacing = 0.001;
  // Most lines one hatch direction may have; a larger hatch is refused.
  static constexpr double kMaxHatchLines = 50000;
  // Most extra directions a line fill is built with; more are refused.
  static constexpr std::int32_t kMaxExtraDirections = 36;

  double angle = 0.0;                // direction of the first set of lines; 0 is horizontal
  double spacing = kDefaultSpacing;  // distance between neighbouring lines
  std::int32_t extraDirections = 0;  // n gives n + 1 sets of lines over 180 degrees
  bool alternate = true;             // every second line runs the other way
  bool keepOutline = false;          // the object's own contours are cut beside the lines

  TDW_ObjectRecord* Copy() const override { return new TDW_LineFillSettings(*this); }
  bool IsDifferent(const TDW_ObjectRecord& other) const override;

  void Assign(const TDW_LineFillSettings& other) { *this = other; }
  // Any field differs (doubles compared exactly).
  bool Differs(const TDW_LineFillSettings& other) const;
  // The spacing is finite and not below kMinimumSpacing.
  bool IsUsable() const;

  // The line fill object of the object through the registered builder (the object services'
  // buildLineFill); null without one, for a null object or when nothing can be hatched.
  CDW_KoltObjectShape* BuildLineFill(CDW_KoltObject* object) const;
  // The unclipped lines of one hatch direction (degrees): a square of side the bounds' diagonal
  // plus 40 units centred on the object, one open contour every spacing (every second one
  // reversed with alternate), turned about the centre as CDW_KoltObject::Rotate turns. Internal
  // units; a new shape owned by the caller. Null for a null object, a spacing that is not usable,
  // an angle or bounds that are not finite, or more than kMaxHatchLines lines.
  CDW_KoltObjectShape* BuildHatchLines(const CDW_KoltObject* object, double angle) const;
  // The number of lines BuildHatchLines makes across an extent (internal units); -1 when refused.
  double HatchLineCount(double extent) const;
};

// The record as line fill settings, or null when it is none or another kind of record.
const TDW_LineFillSettings* AsLineFillSettings(const TDW_ObjectRecord* record);
