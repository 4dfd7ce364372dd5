#include "document/TDW_PierceSettings.h"

#include <cmath>

bool TDW_PierceSettings::IsDifferent(const TDW_ObjectRecord& other) const {
  const auto* settings = dynamic_cast<const TDW_PierceSettings*>(&other);
  return settings == nullptr || Differs(*settings);
}

bool TDW_PierceSettings::IsUsable() const { return std::isfinite(size) && size >= kMinimumSize; }

const TDW_PierceSettings* AsPierceSettings(const TDW_ObjectRecord* record) {
  return dynamic_cast<const TDW_PierceSettings*>(record);
}
