// The arch effect: lays the selection's bottom edge along an ellipse (width x height inches)
// starting at its top point. A point's horizontal distance from the bottom edge's middle becomes
// the distance along the ellipse (clockwise to the right, anticlockwise to the left; lengths are
// the quarter arcs' chord sums, and a design longer than the ellipse wraps round again), and its
// height above the bottom edge the distance outward along the ellipse's normal there. The
// ellipse's centre is the middle of the bounds' bottom edge. The committed result is one group
// centred on the old selection. Offset, position and alignment are kept with the settings only.
// Main thread only.
#pragma once

#include <cstdint>

#include "designtools/CDW_KoltFxWrapper.h"
#include "geometry/CDW_KoltTranslateCurve.h"
#include "geometry/TDW_BezierSegment.h"

class CDW_KoltFxArch;

class CDW_KoltFxArchSettings : public CDW_KoltFxSettings {
 public:
  static constexpr double kDefaultWidth = 3.0;
  static constexpr double kDefaultHeight = 2.0;

  // False (old value kept) for 0 or less, or no finite number.
  bool SetWidth(double value);
  bool SetHeight(double value);
  // Stored without checks but for a non-number offset (false).
  bool SetOffset(double value);
  void SetPosition(std::int32_t value) { position = value; }
  void SetAlignment(std::int32_t value) { alignment = value; }

  double width = kDefaultWidth;
  double height = kDefaultHeight;
  double offset = 0;
  std::int32_t position = 0;
  std::int32_t alignment = 0;
};

class CDW_KoltTranslateCurve_Arch : public CDW_KoltTranslateCurve {
 public:
  explicit CDW_KoltTranslateCurve_Arch(CDW_KoltFxArch* effect);

  // The middle of the bounds' bottom edge.
  void ComputeCenter() override;
  // The effect's MapPoint about the centre (the identity without an effect).
  void TranslatePoint(double x, double y, double& outX, double& outY) override;

 private:
  CDW_KoltFxArch* effect_ = nullptr;  // not owned
};

class CDW_KoltFxArch : public CDW_KoltFxGathered {
 public:
  // Quarter arcs, in this order.
  enum : int { kUpperLeft = 0, kUpperRight = 1, kLowerRight = 2, kLowerLeft = 3 };
  static constexpr double kArcHandle = 0.5522847498;

  CDW_KoltFxArch();
  ~CDW_KoltFxArch() override;

  // Builds the quarter arcs, warps every source and builds the guide ellipse. True.
  bool Update() override;
  // The warped shapes and the guide ellipse (about the bounds' centre), all without fill; not
  // re-centred.
  CDW_KoltObjectGroup* BuildResult() override;
  // One group of the warped shapes in place of the sources, centred on the old selection.
  bool Commit(CDW_UndoAction_Kolt* undoStep) override;
  // Frees the guide ellipse when given a page.
  void ReleaseCache(TDW_KoltPage* page) override;

  // (a, b) relative to the ellipse's centre (b negative above the bottom edge) onto the ellipse.
  void MapPoint(double a, double b, double& outA, double& outB);
  // The circumference as the sum of the quarter arcs' measured lengths.
  double GetCircumference() const;
  const TDW_BezierSegment& Arc(int index) const { return arcs_[index]; }
  const CDW_KoltPathList* GetEllipse() const { return ellipse_; }

  CDW_KoltFxArchSettings settings;
  CDW_KoltTranslateCurve_Arch warp;

 private:
  void BuildArcs();
  void BuildEllipse();
  // Walks distance along the arcs in order (backwards for an anticlockwise walk); false when the
  // walk ends exactly at the end of a lap.
  bool Walk(double distance, const int order[4], bool backwards, double& outA, double& outB, double b);

  TDW_BezierSegment arcs_[4];
  double radiusX_ = 0, radiusY_ = 0;
  CDW_KoltPathList* ellipse_ = nullptr;  // owned
};
