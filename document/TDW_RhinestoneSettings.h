// TDW_RhinestoneSettings: an object's rhinestone parameters (stone size and spacing in
// millimetres, fill or outline placement, and the stone shape by name).
//
// The object keeps a copy (CDW_KoltObject::SetRhinestoneSettings); project files store it as the
// rhinestone element. The stone is held by the name of its catalogue entry, so a name that no
// loaded stone carries survives a save and an open. Plain values; main thread like the object tree.
#pragma once

#include <string>

#include "document/TDW_ObjectRecord.h"

class TDW_RhinestoneSettings : public TDW_ObjectRecord {
 public:
  static constexpr double kDefaultSizeMm = 1.5;
  static constexpr double kDefaultSpacingMm = 2.0;
  // Smallest size and spacing the rhinestone dialog and the project files accept.
  static constexpr double kMinimumMm = 0.001;
  // Smallest size and spacing that place stones; settings below it (or not finite) place none.
  static constexpr double kPlacementMinimumMm = 0.1;

  double sizeMm = kDefaultSizeMm;        // stone diameter
  double spacingMm = kDefaultSpacingMm;  // spacing between stones
  bool fill = false;                     // true: rows filling the shape; false: along the outline
  bool polyline = false;                 // stones built from straight segments; never stored or compared
  std::string stoneName;                 // the stone's catalogue name; empty: no stone

  TDW_ObjectRecord* Copy() const override { return new TDW_RhinestoneSettings(*this); }
  bool IsDifferent(const TDW_ObjectRecord& other) const override;

  void Assign(const TDW_RhinestoneSettings& other) { *this = other; }
  // Size, spacing, fill or stone differ (doubles compared exactly, so a NaN always differs).
  bool Differs(const TDW_RhinestoneSettings& other) const;
  // Size and spacing are finite and not below kMinimumMm.
  bool IsUsable() const;
  // Size and spacing are finite and not below kPlacementMinimumMm: the settings place stones.
  bool PlacesStones() const;
};

// The record as rhinestone settings, or null when it is none or another kind of record.
const TDW_RhinestoneSettings* AsRhinestoneSettings(const TDW_ObjectRecord* record);
