// The pierce object (kind 20): the pierce points of its source object's outline, one open
// contour per source contour whose nodes are the contour's first point and every point at a whole
// multiple of the spacing along it. Its contours are flagged as pierce contours, so output takes
// single points from them. Attached to its source through the object services' buildPierce.
//
// Units: the spacing in inches, points in internal units. Ownership: the source is not owned.
// Main thread only, like the object tree.
#pragma once

#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_PierceSettings.h"

class CDW_KoltObjectPierce : public CDW_KoltObjectShape {
 public:
  // Most points one pierce object may hold; a longer walk fails the build.
  static constexpr double kMaxPoints = 1000000;

  CDW_KoltObjectPierce();

  CDW_KoltObject* NewSameKind() const override { return new CDW_KoltObjectPierce; }
  // Keeps the pierce settings beside what the base copies; the link to the source is not copied.
  CDW_KoltObject* Clone(int flags, int attrFlags) const override;
  bool IsPlainShape() const override { return false; }

  // Records the object as its source and walks its outline (its effective outline without line
  // fill or pierce, flattened in steps of 5 units). False, geometry cleared, for a null object,
  // null or unusable settings (spacing not finite or below TDW_PierceSettings::kMinimumSize) or
  // more than kMaxPoints points.
  bool Build(CDW_KoltObject* object, const TDW_PierceSettings* settings);
  // Scales about the origin by one factor: the one departing more from 1 (sy on a tie).
  void ResizeUniform(double sx, double sy);

  const TDW_PierceSettings& GetSettings() const { return settings_; }
  CDW_KoltObject* GetPiercedObject() const { return pierced_; }

 private:
  TDW_PierceSettings settings_;
  CDW_KoltObject* pierced_ = nullptr;  // not owned
};

// A new pierce object built for the object, or null for a null object or a failed build.
CDW_KoltObjectPierce* NewPierceObject(const TDW_PierceSettings& settings, CDW_KoltObject* object);

// Registers NewPierceObject as the object services' buildPierce. Called once at start-up.
void RegisterPierceBuilder();
