// CDW_KoltObjectPath (kind 10): a path guide. A flattened copy of one object's single contour,
// kept by that object while a text is laid along it, and measured by the text layout.
//
// Ownership: the guide belongs to the object it was built from (its path guide); owner (the text
// laid along it) and source (the object whose contour it copies) are plain pointers.
// Lengths along the guide and points are internal units; LengthToPoint takes user units.
#pragma once

#include "base/CDW_Point.h"
#include "document/CDW_KoltObjectShape.h"

class CDW_KoltObjectPath : public CDW_KoltObjectShape {
 public:
  CDW_KoltObjectPath();
  ~CDW_KoltObjectPath() override = default;

  bool CanBeCut() const override { return false; }
  CDW_KoltObject* NewSameKind() const override;
  void UpdateParentGroupPath() override {}
  void LeafMatrixHook() override {}
  void SetCustomStroke(const TDW_DashStyle* /*style*/, bool /*rebuildDash*/) override {}
  bool SetRhinestoneSettings(const TDW_ObjectRecord* /*settings*/, bool /*rebuild*/) override { return true; }
  bool SetLatticeSettings(const TDW_ObjectRecord* /*settings*/, bool /*rebuild*/) override { return true; }
  bool SetPatternFill(const TDW_ObjectRecord* /*record*/) override { return true; }

  // Resets the guide (keeping its owner) and copies the source's single output contour,
  // flattened in steps of 5 units. False for a null source or one without exactly one contour.
  bool BuildFromObject(CDW_KoltObject* source);
  void SetOwner(CDW_KoltObject* text) { owner_ = text; }
  CDW_KoltObject* GetOwner() const { return owner_; }
  CDW_KoltObject* GetGuideSource() const { return guideSource_; }
  void SetStartLength(double length) { startLength_ = length; }
  double GetStartLength() const { return startLength_; }

  // Arc length along the guide up to the point nearest (x, y) (user units) when a segment lies
  // within 4 units of it; false otherwise, length then holding the guide's whole length.
  bool LengthToPoint(double x, double y, double& length) const;
  // The point at distance d along the guide and the end of the segment it lies on.
  bool PointAtLength(double d, CDW_PointD& point, CDW_PointD& next) const;

  // The object's path guide made anew (recreate) or kept: false unless its output outline holds
  // exactly one contour; otherwise the build's result.
  static bool BuildGuideFor(CDW_KoltObject& object, bool recreate);
  // The object's path guide as a path object, or null.
  static CDW_KoltObjectPath* GuideOf(const CDW_KoltObject& object);

 private:
  double startLength_ = 0.0;
  CDW_KoltObject* owner_ = nullptr;        // not owned
  CDW_KoltObject* guideSource_ = nullptr;  // not owned
};
