// The dashed stroke of an object with a non-solid line style: the object's outline cut into the
// pieces of its dash pattern, as open contours. It is drawn, cut or engraved in place of the
// plain outline and rebuilt from scratch whenever the style or the outline changes.
//
// Units: internal units (1/96 inch). Ownership: the source is not owned. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DashStyle.h"

class CDW_KoltPath;

class CDW_KoltObjectDash : public CDW_KoltObjectShape {
 public:
  // No build emits more pieces than this; an outline that would needs more is cut short.
  static constexpr std::size_t kMaxPieces = 4000000;

  CDW_KoltObjectDash();
  CDW_KoltObject* NewSameKind() const override { return new CDW_KoltObjectDash; }

  // Cuts the source's outline by its line style. False without a source, without a style, or for
  // a style that is solid or has a length that is not finite or below the minimum.
  bool Build(CDW_KoltObject* source);
  // Dashes one contour into the own path list; the pattern starts afresh at its first node, at
  // the style's offset.
  void WalkContour(const CDW_KoltPath& contour);

  CDW_KoltObject* GetDashSource() const { return dashSource_; }

 private:
  bool Advance();
  void WalkLine(double px, double py, double ex, double ey);
  void WalkCurve(const double points[8]);
  // A dash starts where its gap (or its contour) began: the output contour opens only when the
  // dash draws, so that a dash walks on round a corner and no gap leaves a lone point.
  void StartDashAt(double x, double y);
  void OpenPendingDash();

  CDW_KoltObject* dashSource_ = nullptr;
  std::int32_t index_ = 0;
  std::int32_t count_ = 0;
  double lengths_[TDW_DashStyle::kLengths] = {};
  std::int32_t startIndex_ = 0;     // where each contour starts in the pattern (the offset)
  double startRemaining_ = 0.0;
  double remaining_ = 0.0;
  bool penDown_ = true;
  bool dashPending_ = false;
  double dashStartX_ = 0.0;
  double dashStartY_ = 0.0;
  std::size_t budget_ = 0;
};

// A new dash object cut from the source's outline by its style (owned by the caller); null when
// the source has no style that dashes.
CDW_KoltObject* BuildDashObject(CDW_KoltObject& source);
