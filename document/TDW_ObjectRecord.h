// Base of the records that a design object owns but whose classes live in later libraries: the
// effect settings (rhinestone, lattice, line fill, pierce) and the pattern-fill record. The lattice
// record is TDW_LatticeSettings (document/TDW_LatticeSettings.h).
//
// The object holds them through this interface, copies them with Copy and compares them with
// IsDifferent; the object deletes what it owns through the virtual destructor.
#pragma once

class TDW_ObjectRecord {
 public:
  virtual ~TDW_ObjectRecord() = default;
  // A new record of the same class with the same values; owned by the caller.
  virtual TDW_ObjectRecord* Copy() const = 0;
  // True when any compared value differs (records of different classes always differ).
  virtual bool IsDifferent(const TDW_ObjectRecord& other) const = 0;
};
