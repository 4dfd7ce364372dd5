#include "document/TDW_LineFillSettings.h"

#include <cmath>

bool TDW_LineFillSettings::IsDifferent(const TDW_ObjectRecord& other) const {
  const auto* settings = dynamic_cast<const TDW_LineFillSettings*>(&other);
  return settings == nullptr || Differs(*settings);
}

bool TDW_LineFillSettings::Differs(const TDW_LineFillSettings& other) const {
  return angle != other.angle || spacing != other.spacing || extraDirections != other.extraDirections ||
         alternate != other.alternate || keepOutline != other.keepOutline;
}

bool TDW_LineFillSettings::IsUsable() const { return std::isfinite(spacing) && spacing >= kMinimumSpacing; }

const TDW_LineFillSettings* AsLineFillSettings(const TDW_ObjectRecord* record) {
  return dynamic_cast<const TDW_LineFillSettings*>(record);
}
