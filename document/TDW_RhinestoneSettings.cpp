/*
 * Compares rhinestone settings and tests their size and spacing against two separate minimums, one
 * for acceptable values and one for values that place stones.
 */
#include "document/TDW_RhinestoneSettings.h"

#include <cmath>

bool TDW_RhinestoneSettings::IsDifferent(const TDW_ObjectRecord& other) const {
  const auto* settings = dynamic_cast<const TDW_RhinestoneSettings*>(&other);
  return settings == nullptr || Differs(*settings);
}

bool TDW_RhinestoneSettings::Differs(const TDW_RhinestoneSettings& other) const {
  return sizeMm != other.sizeMm || spacingMm != other.spacingMm || fill != other.fill ||
         stoneName != other.stoneName;
}

bool TDW_RhinestoneSettings::IsUsable() const {
  return std::isfinite(sizeMm) && sizeMm >= kMinimumMm && std::isfinite(spacingMm) && spacingMm >= kMinimumMm;
}

// Stricter than IsUsable: a size of 0.05 with spacing 2.0 is usable but places no stones, because
// 0.05 is below 0.1.
bool TDW_RhinestoneSettings::PlacesStones() const {
  return std::isfinite(sizeMm) && sizeMm >= kPlacementMinimumMm && std::isfinite(spacingMm) &&
         spacingMm >= kPlacementMinimumMm;
}

const TDW_RhinestoneSettings* AsRhinestoneSettings(const TDW_ObjectRecord* record) {
  return dynamic_cast<const TDW_RhinestoneSettings*>(record);
}
