// The bulge effect: bends each side of the selection's box into a cubic curve, outward for a
// positive amount (inches) and inward for a negative one, and drags the design along: a point keeps
// its distance ratio from the box's centre lines, measured to where the line through it meets the
// curve of its side. Each curve's control points sit the side's inset (percent of the side) in
// from its ends and 4/3 of the amount out, so the curve's middle lies exactly the amount away.
// Top and bottom (and left and right) can be linked: 1 the second side takes the negated amount,
// 2 the same amount; both take the first side's inset. Main thread only.
#pragma once

#include <cstdint>

#include "designtools/CDW_KoltFx.h"
#include "geometry/CDW_KoltTranslateCurve.h"
#include "geometry/TDW_BezierSegment.h"

class CDW_KoltFxBulge;

class CDW_KoltFxBulgeSettings : public CDW_KoltFxSettings {
 public:
  enum : std::int32_t { kLinkNone = 0, kLinkOpposite = 1, kLinkSame = 2 };

  // Amounts store any finite value; insets are held to 0 ... 100. A first side's setter also sets
  // the linked side. All answer true but for a non-number (false, nothing stored).
  bool SetTopAmount(double value);
  bool SetTopInset(double value);
  bool SetBottomAmount(double value);
  bool SetBottomInset(double value);
  bool SetLeftAmount(double value);
  bool SetLeftInset(double value);
  bool SetRightAmount(double value);
  bool SetRightInset(double value);
  // Stores the mode and copies the first side to the second by it (mode 0 copies nothing).
  bool SetTopBottomLink(std::int32_t mode);
  bool SetLeftRightLink(std::int32_t mode);

  double topAmount = 0, topInset = 0;
  double bottomAmount = 0, bottomInset = 0;
  double leftAmount = 0, leftInset = 0;
  double rightAmount = 0, rightInset = 0;
  std::int32_t topBottomLink = kLinkNone;
  std::int32_t leftRightLink = kLinkNone;
};

class CDW_KoltTranslateCurve_Bulge : public CDW_KoltTranslateCurve {
 public:
  explicit CDW_KoltTranslateCurve_Bulge(CDW_KoltFxBulge* effect);

  // The effect's MapPoint (the identity without an effect).
  void TranslatePoint(double x, double y, double& outX, double& outY) override;

 private:
  CDW_KoltFxBulge* effect_ = nullptr;  // not owned
};

class CDW_KoltFxBulge : public CDW_KoltFx {
 public:
  // Curve-handle factor that puts a cubic's middle exactly the amount off its side.
  static constexpr double kHandleFactor = 1.3333333333333333;
  // How far past its limit line a probe runs, so that it crosses the curve even at its extreme.
  static constexpr double kProbeReach = 200.0;

  CDW_KoltFxBulge();
  ~CDW_KoltFxBulge() override;

  // Takes the box and limits from the bounds, builds the curves and warps every source. True.
  bool Update() override;
  // The warped shapes and the envelope (the four curves) without fill.
  CDW_KoltObjectGroup* BuildResult() override;

  // The mapping of a point over the curves of the last Update (document units).
  void MapPoint(double x, double y, double& outX, double& outY) const;
  // The envelope of the last Update (owned by the effect), or null.
  const CDW_KoltPathList* GetEnvelope() const { return envelope_; }
  const TDW_BezierSegment& TopCurve() const { return top_; }
  const TDW_BezierSegment& BottomCurve() const { return bottom_; }
  const TDW_BezierSegment& RightCurve() const { return right_; }
  const TDW_BezierSegment& LeftCurve() const { return left_; }

  CDW_KoltFxBulgeSettings settings;
  CDW_KoltTranslateCurve_Bulge warp;

 private:
  void BuildEnvelope();

  TDW_BezierSegment top_, bottom_, right_, left_;
  double boxLeft_ = 0, boxTop_ = 0, boxRight_ = 0, boxBottom_ = 0;
  double leftLimit_ = 0, topLimit_ = 0, rightLimit_ = 0, bottomLimit_ = 0;
  double halfHeight_ = 0, halfWidth_ = 0;
  double centreX_ = 0, centreY_ = 0;
  CDW_KoltPathList* envelope_ = nullptr;  // owned
};
