/*
 * Compares and checks pierce spacings and hands the making of pierce objects to the registered
 * builder.
 */
#include "document/TDW_PierceSettings.h"

#include <cmath>

#include "document/CDW_KoltObject.h"
#include "document/ObjectServices.h"

bool TDW_PierceSettings::IsDifferent(const TDW_ObjectRecord& other) const {
  // The cast gives null for another kind of record, which then counts as different.
  const auto* settings = dynamic_cast<const TDW_PierceSettings*>(&other);
  return settings == nullptr || Differs(*settings);
}

// Infinity would pass the minimum test alone, hence the finite check.
bool TDW_PierceSettings::IsUsable() const { return std::isfinite(size) && size >= kMinimumSize; }

CDW_KoltObject* TDW_PierceSettings::NewPierceObject(CDW_KoltObject* object) const {
  auto build = ObjectServices().buildPierce;
  if (object == nullptr || build == nullptr) return nullptr;
  return build(*this, *object);
}

const TDW_PierceSettings* AsPierceSettings(const TDW_ObjectRecord* record) {
  return dynamic_cast<const TDW_PierceSettings*>(record);
}
