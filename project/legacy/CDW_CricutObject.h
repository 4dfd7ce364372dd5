// CDW_CricutObject: base of the legacy design objects that first-generation project files are read
// into. An object keeps its outline in the em units of its source, its placement (position and
// size in inches, angle and skew in degrees, flip), its style with a shadow size, and a parent.
// From these it computes transformed points in legacy units of 1/56 inch; ConvertToDesign hands
// them to the current model as a CDW_KoltObjectShape.
//
// Ownership: an object owns its contours, its attached object (the selection box) and its shadow
// object; the parent is not owned. Legacy objects exist only during one read, on its thread.
// Nothing throws; values a file gives that cannot be used are counted (CountProblems) and left at
// their defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_String.h"

class CDW_KoltObject;
class CDW_XmlAttributes;
class CDW_XmlNode;
class CDW_XmlWriter;
class CDW_CricutObjectLivarot;

// Legacy units per inch.
inline constexpr double kCricutUnitsPerInch = 56.0;

// Points are stored as floats: values beyond a float's range become infinities (a plain cast of
// such a value is undefined) and are left out where points are used.
float CricutFloat(double value);
// Truncation toward zero into 32 bits, saturating; a NaN gives 0.
std::int32_t CricutTrunc(double value);

enum CricutObjectKind : std::int32_t {
  kCricutKindBase = 0,
  kCricutKindGroup = 1,
  kCricutKindShape = 2,
  kCricutKindShapeSvg = 3,
  kCricutKindGlyph = 4,
  kCricutKindSelectionBox = 5,
  kCricutKindLivarot = 6,
};

enum CricutStyle : std::int32_t {
  kCricutStyleNormal = 0,
  kCricutStyleShadow = 1,
  kCricutStyleBlackout = 2,
  kCricutStyleShadowBlackout = 3,
  kCricutStyleMixed = 4,
};

// One outline point. kind: 0 a straight segment follows ("l"), 1 a cubic segment follows ("c"),
// 2 control point of a cubic ("co").
struct TDW_CricutPoint {
  static constexpr std::int32_t kLine = 0;
  static constexpr std::int32_t kCurve = 1;
  static constexpr std::int32_t kControl = 2;

  float x = 0;  // transformed, legacy units relative to the parent's origin
  float y = 0;
  float emX = 0;  // as read, em units of the object
  float emY = 0;
  std::int32_t kind = kLine;
};

// One contour with its box in em units. kind: 0 not classified ("u"), 1 outer ("e"), 2 inner
// ("i"). The box is taken from the first point (or from the file) and widened by every point.
struct TDW_CricutPath {
  std::vector<TDW_CricutPoint> points;
  std::int32_t kind = 0;
  float xmin = 99999, xmax = 0, ymin = 99999, ymax = 0;
  bool boxSet = false;

  void Widen(float x, float y);
};

using TDW_CricutPathList = std::vector<std::unique_ptr<TDW_CricutPath>>;

// Where an element places its object: inches and degrees.
struct TDW_CricutPlacement {
  double x = 0, y = 0, w = 1.0, h = 1.0;
  double angle = 0;
  bool flip = false;
};

class CDW_CricutObject {
 public:
  static constexpr double kDefaultShadowSize = 3.0;
  static constexpr double kMaxShadowSize = 10.0;

  CDW_CricutObject();
  virtual ~CDW_CricutObject();
  CDW_CricutObject(const CDW_CricutObject&) = delete;
  CDW_CricutObject& operator=(const CDW_CricutObject&) = delete;

  // ---- outline and copies ----
  // Frees every contour and the shadow object.
  virtual void ClearOutlines();
  // A new object (owned by the caller) with this outline, em box and reference size.
  virtual CDW_CricutObject* Clone(bool copyAttributes);
  virtual void CopyFrom(CDW_CricutObject* source);
  virtual void CopyAttributesFrom(CDW_CricutObject* source);
  void CopyOutlinesFrom(const CDW_CricutObject* source);

  // ---- conversion into the current model ----
  // Appends the object's design counterpart to target (a shape; a group for groups).
  void ConvertToDesign(CDW_KoltObject* target, int tag);
  // The design counterpart, owned by the caller: one shape of the effective outlines, each point
  // plus 56 times the ancestors' positions; styles blackout and shadow_blackout leave out inner
  // contours. A contour whose points do not give finite coordinates is left out and counted.
  virtual CDW_KoltObject* BuildDesignObject();

  // ---- placement (inches, degrees) ----
  void GetPosition(double& x, double& y) const;
  virtual bool MoveTo(double x, double y);
  double GetX() const { return x_; }
  double GetY() const { return y_; }
  void SetX(double x);
  void SetY(double y);
  bool MoveLeft(double d);
  bool MoveRight(double d);
  bool MoveUp(double d);
  bool MoveDown(double d);
  virtual double GetWidth() const { return w_; }
  virtual bool SetWidth(double w);
  virtual double GetHeight() const { return h_; }
  virtual bool SetHeight(double h);
  void GetSize(double& w, double& h) const;
  bool SetSize(double w, double h);
  virtual void GrowWidth(double d);
  virtual void GrowHeight(double d);
  // Integer rectangles in legacy units: left, top, right, bottom.
  void GetDeviceRect(std::int32_t rect[4]) const;
  void GetAbsoluteRect(std::int32_t rect[4]) const;
  virtual void GetExtents(double& minX, double& minY, double& maxX, double& maxY) const;
  virtual void AccumulateBounds(double& minX, double& minY, double& maxX, double& maxY) const;
  virtual CDW_CricutObject* HitTestAt(std::int32_t x, std::int32_t y);
  virtual bool ContainsPoint(double x, double y);
  double GetAngle() const { return angle_; }
  virtual void SetAngle(double a);
  double GetSkew() const { return skew_; }
  virtual void SetSkew(double a);
  void SetSkewUnlinked(std::int32_t flag);
  bool GetFlip() const { return flip_; }
  virtual void SetFlip(bool flip);
  bool GetWeld() const { return weld_; }
  virtual void SetWeld(bool weld);
  double GetSlant() const { return slant_; }
  bool GetKeepAspectRatio() const { return keepAspectRatio_; }

  // ---- style ----
  virtual std::int32_t GetStyle();
  virtual void SetStyle(std::int32_t style);
  virtual double GetShadowSize() const { return shadowSize_; }
  virtual bool SetShadowSize(double d);
  void SetReserved(double d) { reserved_ = d; }

  // ---- XML ----
  virtual bool ReadXml(const CDW_XmlNode& element);
  virtual bool WriteXml(CDW_XmlWriter& writer);
  // keep_aspect_ratio, style, shadow_size and weld, stored as they are.
  virtual void ReadAttributes(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes);
  // Continues a start tag whose last value is still open; leaves its own last value open.
  virtual void WriteAttributes(CDW_XmlWriter& writer);
  void ReadOutlines(const CDW_XmlNode& element);
  void ReadOutlinePath(const CDW_XmlNode& element);
  void ReadOutlinePoint(const CDW_XmlNode& element);
  void WriteOutlines(CDW_XmlWriter& writer);
  // The same with every em x written as mirrorWidth - x: a flipped object writes its outline as
  // read, since reading it flipped mirrors it again.
  void WriteOutlinesMirrored(CDW_XmlWriter& writer, double mirrorWidth);

  // ---- transform ----
  virtual void Update();
  // Recomputes every transformed point about the pivot (em units), then ApplyParentRotation.
  void ApplyTransform(double pivotX, double pivotY);
  void ApplyParentRotation();
  CDW_CricutObject* GetParent() const { return parent_; }
  virtual void SetParent(CDW_CricutObject* parent);
  virtual void OnMoved() { Update(); }
  virtual void OnRotated() { Update(); }
  virtual void OnResized() { Update(); }
  virtual void ResetTransform();
  // Told by a child whose width changed (a group keeps the sum of its children's widths).
  virtual void ChildWidthChanged(CDW_CricutObject* child, double oldWidth, double newWidth);
  virtual void ResetUnitFactor() { unitFactor_ = 1.0; }
  virtual void CollectIfOutsideMat(double left, double right, double top, double bottom,
                                   std::vector<CDW_CricutObject*>& list);
  virtual void ClassifyPaths(bool shadow);
  virtual void OnFlip(bool) {}
  // Calls VisitPath for every own contour in order; the visit does nothing here.
  virtual void ForEachPath();
  virtual void VisitPath(TDW_CricutPath& contour);
  virtual bool HitTestBox(double x, double y);
  void ExtendBounds(double x, double y);
  bool ContainsPointInOutline(std::int32_t x, std::int32_t y) const;
  double SumAncestorX() const;
  double SumAncestorY() const;

  // ---- outline builder (selection box and Livarot object) ----
  void AddPoint(double x, double y, std::int32_t kind);
  void LineTo(double x, double y);
  void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);

  // The shadow object's contours for the shadow styles when there is one, else the own ones.
  TDW_CricutPathList& GetEffectiveOutlines();
  const TDW_CricutPathList& GetEffectiveOutlines() const;
  void BuildShadow();

  // Values this object (and, for groups, its children) could not use.
  virtual std::int32_t CountProblems() const { return problems_; }
  void NoteProblem() { ++problems_; }

  std::int32_t GetKind() const { return kind_; }
  double GetUnitFactor() const { return unitFactor_; }
  TDW_CricutPathList& GetOutlines() { return outlines_; }
  const TDW_CricutPathList& GetOutlines() const { return outlines_; }
  CDW_CricutObject* GetAttachedObject() const { return attached_.get(); }
  CDW_CricutObjectLivarot* GetShadowObject() const { return shadow_.get(); }
  void SetEmBox(double emw, double emh);
  double GetEmWidth() const { return emW_; }
  double GetEmHeight() const { return emH_; }
  void GetEmAspect(double& w, double& h) const;
  bool IsOutsideMat() const { return outsideMat_; }
  void GetHullBox(double box[4]) const;

  CDW_String name;
  CDW_String libraryName;

 protected:
  // The extents start again from the next point extended.
  void ResetExtents();
  // Every change of w goes through here, so that the parent hears of it.
  void StoreWidth(double w);
  void WriteOutlinesImpl(CDW_XmlWriter& writer, bool mirror, double mirrorWidth);
  void SetAttachedObject(CDW_CricutObject* object);
  void DeleteShadow();
  // A finite attribute value, or false (and a counted problem) for one that is not a number.
  bool ReadFiniteDouble(const CDW_XmlAttributes& attributes, const char* name, double& out);
  // Angles are reduced below 360 with fmod: huge values never loop, a NaN becomes 0.
  static double ReduceAngle(double a);
  // The element's attributes (read into attributes): the common ones (ReadAttributes), slant and
  // skew (stored), and x, y, w, h, angle and flip (into placement; the defaults are the current
  // position and size, no angle, no flip). False, with nothing read, for an element without any.
  bool ReadElementAttributes(const CDW_XmlNode& element, CDW_XmlAttributes& attributes,
                             TDW_CricutPlacement& placement);
  // Places an object whose outline was just read where its element says, then restyles it.
  void ApplyReadPlacement(const TDW_CricutPlacement& placement);
  // Gives the object its own selection box, attached and parented to it.
  void AttachSelectionBox();
  // Mirrors every em x of the outline and of the shadow as width - x.
  void MirrorOutlines(double width);

  std::unique_ptr<CDW_CricutObject> attached_;
  double unitFactor_ = 1.0;
  TDW_CricutPathList outlines_;
  TDW_CricutPath* currentContour_ = nullptr;  // builder cursor, not yet in the outlines
  std::unique_ptr<TDW_CricutPath> pendingContour_;
  double penX_ = 0, penY_ = 0;
  double pendingStartX_ = 0, pendingStartY_ = 0;
  bool pending_ = false;
  // Extents of the transformed points: max x, min x, max y, min y (legacy units).
  double extMaxX_ = 0, extMinX_ = 9999, extMaxY_ = 0, extMinY_ = 9999;
  bool extentsSet_ = false;
  std::int32_t style_ = kCricutStyleNormal;
  std::int32_t kind_ = kCricutKindBase;
  double x_ = 0, y_ = 0;
  double w_ = 1.0, h_ = 1.0;
  double emAspectW_ = 1.0, emAspectH_ = 1.0;
  double slant_ = 0;
  double angle_ = 0;
  double skew_ = 0;
  double reserved_ = 0;
  std::int32_t skewUnlinked_ = 0;
  double refW_ = 1.0, refH_ = 1.0;
  bool keepAspectRatio_ = false;
  double emW_ = 1024, emH_ = 1024;
  bool flip_ = false;
  bool weld_ = false;
  bool outsideMat_ = false;
  CDW_CricutObject* parent_ = nullptr;
  double hullMinX_ = 0, hullMaxX_ = 0, hullMinY_ = 0, hullMaxY_ = 0;
  std::unique_ptr<CDW_CricutObjectLivarot> shadow_;
  double shadowSize_ = kDefaultShadowSize;
  std::int32_t problems_ = 0;
};
