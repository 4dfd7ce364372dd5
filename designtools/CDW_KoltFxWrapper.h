// The wrapper effect: lays a design into the flat pattern of the side of a cup, shade or tumbler so
// that it comes out straight once wrapped. From the top diameter T, the bottom diameter B and the
// slant height S (inches) the side of a cone frustum unrolls into a ring sector about its apex:
// R = max(T, B) / 2, r = min(T, B) / 2, sin(alpha) = (R - r) / S, outer radius Ro = R / sin(alpha),
// inner radius Ri = Ro - S, sector angle 360 * sin(alpha) degrees. Equal diameters give a
// cylinder: a rectangle T * pi wide and S high. Points come out relative to the apex (cylinder:
// to the pattern's middle); the result group is moved onto the old selection afterwards.
//
// A slant height below (R - r) gives no real cone: such settings produce no template and leave
// every point where it is (the dialog refuses them). A cone so flat that its apex would lie beyond
// the coordinate range is laid out as the cylinder it nearly is, so that no point is lost.
//
// Also here: CDW_KoltFxGathered, the base of the warps whose commit gathers the warped shapes into
// one new group centred on the old selection. Main thread only.
#pragma once

#include "designtools/CDW_KoltFx.h"
#include "geometry/CDW_KoltTranslateCurve.h"

// Commit gathers instead of replacing in place: every source with a warped outline becomes a
// shape (with the source's tags and attributes) of one new group; the sources are deleted and the
// containers they leave empty removed; the group goes last onto the first source's page, its
// bounds centred on the effect's bounds.
class CDW_KoltFxGathered : public CDW_KoltFx {
 protected:
  // name: the group's name, or null. last: an extra object added after the shapes (owned from
  // here on), or null. Without any source on a page nothing is added. Returns true.
  bool CommitGathered(const char* name, CDW_KoltObject* last);
  // Moves the object (kTransformStore) by the effect bounds' centre minus (gx, gy), inches.
  void MoveCentreOntoBounds(CDW_KoltObject& object, double gx, double gy) const;
  // The same with the object's own bounds' centre as (gx, gy).
  void CentreOnBounds(CDW_KoltObject& object) const;
};

class CDW_KoltFxWrapperSettings : public CDW_KoltFxSettings {
 public:
  static constexpr double kDefaultTopDiameter = 2.25;
  static constexpr double kDefaultBottomDiameter = 1.5;
  static constexpr double kDefaultSlantHeight = 2.25;

  // Every setter answers false and keeps the old value for a value of 0 or less (or no number).
  bool SetTopDiameter(double value);
  bool SetBottomDiameter(double value);
  bool SetTopRadius(double value);
  bool SetBottomRadius(double value);
  bool SetTopCircumference(double value);
  bool SetBottomCircumference(double value);
  bool SetSlantHeight(double value);
  // Stores sqrt(h^2 + a^2) as the slant height, a = |B / 2 - T / 2|.
  bool SetVerticalHeight(double value);
  void SetTemplateFlag(bool value) { templateFlag = value; }
  // Any finite offset (inches); false for a non-number.
  bool SetOffsetX(double value);
  bool SetOffsetY(double value);
  // Scale factors (1.0 = 100 %); with keep proportions the other axis takes the value too.
  bool SetSizeFactorX(double value);
  bool SetSizeFactorY(double value);

  double GetTopDiameter() const { return topDiameter; }
  double GetTopRadius() const;
  double GetTopCircumference() const;
  double GetBottomDiameter() const { return bottomDiameter; }
  double GetBottomRadius() const;
  double GetBottomCircumference() const;
  double GetSlantHeight() const { return slantHeight; }
  // sqrt(S^2 - a^2); 0 when the slant height is shorter than a (no real cone).
  double GetVerticalHeight() const;
  // Whether the three sizes describe a real cone frustum or cylinder: S >= |B / 2 - T / 2|.
  bool HasRealCone() const;

  double topDiameter = kDefaultTopDiameter;
  double bottomDiameter = kDefaultBottomDiameter;
  double slantHeight = kDefaultSlantHeight;
  bool templateFlag = true;
  double offsetX = 0;
  double offsetY = 0;
  double scaleX = 1.0;
  double scaleY = 1.0;
  bool keepProportions = true;
};

class CDW_KoltFxWrapper;

class CDW_KoltTranslateCurve_Wrapper : public CDW_KoltTranslateCurve {
 public:
  explicit CDW_KoltTranslateCurve_Wrapper(CDW_KoltFxWrapper* effect);

  // Reads the settings and the pattern's derived values of the effect at every point.
  void TranslatePoint(double x, double y, double& outX, double& outY) override;

 private:
  CDW_KoltFxWrapper* effect_ = nullptr;  // not owned
};

class CDW_KoltFxWrapper : public CDW_KoltFxGathered {
 public:
  // The quarter-circle handle factor of the template's arcs.
  static constexpr double kArcHandle = 0.5522847498;

  CDW_KoltFxWrapper();
  ~CDW_KoltFxWrapper() override;

  // Derives the pattern, warps every source and builds the template anew. Returns true.
  bool Update() override;
  // The warped shapes and the template (shown whatever the template flag), the group moved so the
  // template's centre (without one, the group's) is the centre of the effect's bounds; no fill.
  CDW_KoltObjectGroup* BuildResult() override;
  // A group "<wrapper>" of the warped shapes and, with the template flag, the template.
  bool Commit(CDW_UndoAction_Kolt* undoStep) override;

  // Sector angle in degrees (0 for a cylinder); radii in inches (a cylinder's both hold T * pi).
  double GetSectorAngle() const { return sectorAngle_; }
  double GetOuterRadius() const { return outerRadius_; }
  double GetInnerRadius() const { return innerRadius_; }
  // Whether the last Update found a real cone or cylinder.
  bool IsValidPattern() const { return validPattern_; }
  // The template of the last Update (null without one); owned by the effect.
  const CDW_KoltPathList* GetTemplate() const { return template_; }

  CDW_KoltFxWrapperSettings settings;
  CDW_KoltTranslateCurve_Wrapper warp;

 private:
  void DerivePattern();
  void BuildTemplate();
  void BuildConeTemplate();

  double sectorAngle_ = 0;
  double outerRadius_ = 0;
  double innerRadius_ = 0;
  bool validPattern_ = false;
  CDW_KoltPathList* template_ = nullptr;  // owned
};
