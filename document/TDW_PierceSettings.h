// TDW_PierceSettings: the spacing of an object's pierce points, in inches. The object keeps a copy
// (CDW_KoltObject::SetPierceSettings); project files store it as the pierce element.
// Plain values; main thread like the object tree.
#pragma once

#include "document/TDW_ObjectRecord.h"

class CDW_KoltObject;

class TDW_PierceSettings : public TDW_ObjectRecord {
 public:
  static constexpr double kDefaultSize = 0.05;
  // Smallest spacing the pierce dialog accepts; the walk along the outline loops on less.
  static constexpr double kMinimumSize = 0.001;

  double size = kDefaultSize;

  TDW_ObjectRecord* Copy() const override { return new TDW_PierceSettings(*this); }
  bool IsDifferent(const TDW_ObjectRecord& other) const override;

  void Assign(const TDW_PierceSettings& other) { *this = other; }
  // The spacings differ (compared exactly).
  bool Differs(const TDW_PierceSettings& other) const { return size != other.size; }
  // The spacing is finite and not below kMinimumSize.
  bool IsUsable() const;

  // The pierce object of the object through the registered builder (the object services'
  // buildPierce); null without one, for a null object or when the build fails.
  CDW_KoltObject* NewPierceObject(CDW_KoltObject* object) const;
};

// The record as pierce settings, or null when it is none or another kind of record.
const TDW_PierceSettings* AsPierceSettings(const TDW_ObjectRecord* record);
